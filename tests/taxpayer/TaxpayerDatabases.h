#pragma once
// Fresh databases for the taxpayer tests: the main, capital-allowance, suite and partnership
// databases of the current structure, on the embedded engine or on the PostgreSQL test server.
// Instantiate with MOVREL_ENGINES.

#include "TestEnvironment.h"
#include "taxpayer/register/taxpayer_records.h"

#include <QDate>
#include <QDateTime>

#include <map>
#include <memory>

// Texts in failure messages as texts.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace taxpayer_test {

using testing_support::Engine;

class TaxpayerDatabases : public testing_support::IsolatedTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens (and creates) the database of a data source; main is always open.
    db::Connection& open(schema::DataSource ds);
    db::Connection& main() { return open(schema::DataSource::MovrelB); }
    // What opens a second connection to the database of a data source (opened first).
    QString connectionText(schema::DataSource ds);

    // Every store open, and the default-account file in the test's folder.
    taxpayer::TaxpayerStores stores();
    QString defaultAccountFile() const { return path(QStringLiteral("DefaultAcc.ini")); }

    // Rows of a table matching `where` (SQL with ? placeholders).
    qint64 count(db::Connection& c, const QString& table, const QString& where, const db::Params& params);

private:
    std::map<schema::DataSource, std::unique_ptr<testing_support::PgScratchDatabase>> pg_;
    std::map<schema::DataSource, std::unique_ptr<db::Connection>> conn_;
};

// A value comparable across engines: dates as dates, whole numbers as numbers, the rest as text.
QString comparable(const QVariant& v);

// Every column of a table's rows that match `where`, each row as "COLUMN=value|...", sorted.
QStringList snapshot(db::Connection& c, const QString& table, const QString& where, const db::Params& params);

}  // namespace taxpayer_test
