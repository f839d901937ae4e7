#pragma once
// A set-up program folder with helpers to seed a taxpayer's records and read back the stored
// computation.

#include "TestEnvironment.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/engine/Worksheet.h"
#include "computation/save/computation_store.h"

#include <map>
#include <memory>

namespace engine_test {

class EngineTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the test on a main database of the PostgreSQL test server instead of the program
    // folder's embedded one; false (and the test skipped) when no server is reachable.
    bool usePostgres();

    db::Connection& db() { return pgConnection_ ? *pgConnection_ : connection(schema::DataSource::MovrelB); }
    computation::ComputationContext& ctx() { return *ctx_; }

    // The scale of tax charged of a year, from the shipped scale file. (Every load makes the
    // scale of its year current by itself; this is for tests that look the scale up directly.)
    void seedScale(const QString& year);
    // A taxpayer profile; `fields` are further TAXP_PROFILE columns.
    void addProfile(const QString& refNo, const std::map<QString, QString>& fields = {});
    // A married couple assessed together in the husband's name, each profile naming the other.
    void addCombinedCouple(const QString& husband, const QString& wife);
    void addSpouseOther(const QString& refNo, const QString& spouseRefNo);
    void addEmployment(const QString& ya, const QString& refNo, const QString& statutoryIncome);
    // An other-source record; returns its key.
    qint64 addOtherSource(const QString& ya, const QString& refNo, const std::map<QString, QString>& fields);
    void addInstalment(const QString& ya, const QString& refNo, const QString& total);
    // A relief line of a computation.
    void addRelief(qint64 key, int line, const QString& amount, int lineNo = 1, const QString& note = {});

    // Creates the computation of a year with UpdateComputation; returns its key.
    qint64 update(const QString& ya, const QString& refNo);
    qint64 keyOf(const QString& ya, const QString& refNo);
    // A stored column of a computation.
    QString stored(qint64 key, const QString& column);
    void setStored(qint64 key, const QString& column, const QVariant& value);
    // A worksheet of a stored computation, loaded without storing it.
    std::unique_ptr<computation::Worksheet> load(qint64 key);
    // A worksheet of no stored computation: the settings of a year and the scale of tax of that
    // year, every figure at its initial text, for driving the chain's rules directly.
    std::unique_ptr<computation::Worksheet> blank(const QString& ya);

private:
    std::unique_ptr<computation::ComputationContext> ctx_;
    std::unique_ptr<testing_support::PgScratchDatabase> pg_;  // outlives its connection
    std::unique_ptr<db::Connection> pgConnection_;
};

// The same test on the embedded database and on the PostgreSQL test server (skipped, saying
// so, when none is reachable).
enum class Engine { SQLite, PostgreSQL };

class BothEnginesTest : public EngineTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override;
};

std::string engineName(const ::testing::TestParamInfo<Engine>& p);

}  // namespace engine_test

#define MOVREL_ON_BOTH_ENGINES(fixture)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, fixture,                                                                    \
                             ::testing::Values(::engine_test::Engine::SQLite, ::engine_test::Engine::PostgreSQL), \
                             ::engine_test::engineName)
