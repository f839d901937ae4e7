#pragma once
// Seeds the business and partnership sources of a taxpayer (adjusted income, registered
// sources, partnership income, opening balances, capital-allowance pools and asset records)
// on top of the engine's fixture, with the capital-allowance database in the context.

#include "engine_fixture.h"

#include "computation/engine/statutory_state.h"
#include "computation/engine/statutory_steps.h"

#include <map>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

// Texts in test failures as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace statutory_test {

using Fields = std::map<QString, QString>;

// The seeding helpers on any pair of connections (main, capital-allowance database).
qint64 addAdjusted(db::Connection& main, const QString& ya, const QString& refNo, const QString& business,
                   const Fields& fields = {});
void addBusinessSource(db::Connection& main, const QString& ya, const QString& refNo, const QString& company,
                       int sourceNo, const QString& type);
qint64 addPartnership(db::Connection& main, const QString& ya, const QString& refNo, int source,
                      const Fields& fields = {}, bool registered = true);
qint64 addOpeningBalance(db::Connection& main, const QString& ya, const QString& refNo,
                         const std::vector<std::tuple<int, QString, QString>>& lines);
qint64 addAsset(db::Connection& ca, const QString& refNo, const QString& company, int sourceNo, const QString& ya,
                const QString& purchaseYear, double cost, double writtenDown, double rateIA, double rateAA,
                const QVariant& hpCode = QString());
void addAssetDisposal(db::Connection& ca, qint64 asset, const QString& ya, double cost, double writtenDown,
                      double balance = 0, double adjustment = 0);

class StatutoryTest : public engine_test::EngineTest {
protected:
    void SetUp() override;

    db::Connection& caDb() { return connection(schema::DataSource::MovrelCaB); }

    // An adjusted-income record as the adjusted-income window adds it (every amount "0"),
    // with `fields` over it. Returns its key.
    qint64 addAdjusted(const QString& ya, const QString& refNo, const QString& business, const Fields& fields = {});
    void addBusinessSource(const QString& ya, const QString& refNo, const QString& company, int sourceNo,
                           const QString& type);
    // A partnership-income record (every amount "0" unless given) and its registered source.
    qint64 addPartnership(const QString& ya, const QString& refNo, int source, const Fields& fields = {},
                          bool registered = true);
    // An opening balance of the taxpayer and year with lines (kind, source, amount).
    qint64 addOpeningBalance(const QString& ya, const QString& refNo,
                             const std::vector<std::tuple<int, QString, QString>>& lines);
    // An asset record of the capital-allowance database; returns its key.
    qint64 addAsset(const QString& refNo, const QString& company, int sourceNo, const QString& ya,
                    const QString& purchaseYear, double cost, double writtenDown, double rateIA, double rateAA,
                    const QVariant& hpCode = QString());
    void addAssetDisposal(qint64 asset, const QString& ya, double cost, double writtenDown, double balance = 0,
                          double adjustment = 0);

    // A worksheet of the taxpayer and year with nothing loaded, for running one step alone.
    std::unique_ptr<computation::Worksheet> sheet(const QString& ya, const QString& refNo);
};

// Cells of a list row from a table of texts (cell 0 first); unnamed cells are "0".
template <class Row>
Row row(std::initializer_list<const char*> cells)
{
    Row r;
    r.cells.fill(QStringLiteral("0"));
    int i = 0;
    for (const char* c : cells)
        r[i++] = QString::fromUtf8(c);
    return r;
}

}  // namespace statutory_test
