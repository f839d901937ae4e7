// The sign-in's password verification, and the rights check of a 5,000-taxpayer list: the
// suite's table alone (the check as it was before the locks) against the check that also reads
// the user's locks.

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "session/Security.h"
#include "session/accounts.h"
#include "session/locks.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kTaxpayers = 5000;
const QString kUser = QStringLiteral("CLERK");

QTemporaryDir* gDir = nullptr;
db::Connection* gMain = nullptr;
db::Connection* gSuite = nullptr;

QString refNo(int i)
{
    return QStringLiteral("%1").arg(100000 + i);
}

void setUp()
{
    gMain = new db::Connection;
    gMain->open(QStringLiteral("DRIVER={SQLite3};Database=%1/main.sqlite").arg(gDir->path()));
    schema::createDatabase(*gMain, schema::DataSource::MovrelB);
    gSuite = new db::Connection;
    gSuite->open(QStringLiteral("DRIVER={SQLite3};Database=%1/suite.sqlite").arg(gDir->path()));
    schema::createDatabase(*gSuite, schema::DataSource::Quendaris);
    // A few denials of the suite and a year of locks for the user: 50 taxpayers locked, one year
    // closed.
    for (int i = 0; i < 20; ++i)
        gSuite->insertRow(QStringLiteral("SECURITY_ACCESS_B"), {{QStringLiteral("USERID"), kUser},
                                                                {QStringLiteral("MODE"), QStringLiteral("P")},
                                                                {QStringLiteral("REFERENCENO"), refNo(i * 100)},
                                                                {QStringLiteral("FUNCTION1"), QStringLiteral("X")}});
    std::vector<locks::TaxpayerLock> payers;
    for (int i = 0; i < 50; ++i)
        payers.push_back({refNo(i * 7), i % 2 ? locks::kAllLocked : locks::Flags{false, true}});
    locks::saveTaxpayerLocks(*gMain, kUser, QStringLiteral("2009"), payers, false);
    locks::saveYearLocks(*gMain, kUser, {QStringLiteral("2005")}, false);
}

void PasswordVerification(benchmark::State& state)
{
    const QString stored = accounts::hashPassword(QStringLiteral("a fair password"));
    for (auto _ : state)
        benchmark::DoNotOptimize(accounts::verifyPassword(QStringLiteral("a fair password"), stored));
}

// The list check as it stood: one question to the suite's table per row.
void ListCheckSuiteOnly(benchmark::State& state)
{
    for (auto _ : state) {
        int shown = 0;
        for (int i = 0; i < kTaxpayers; ++i)
            shown += gSuite
                         ->scalar(QStringLiteral("SELECT COUNT(*) FROM SECURITY_ACCESS_B WHERE (UPPER(YEAROFASSESSMENT) = "
                                                 "UPPER(?) OR UPPER(REFERENCENO) = UPPER(?)) AND UPPER(USERID) = UPPER(?) "
                                                 "AND UPPER(FUNCTION1) = 'X'"),
                                  {QStringLiteral("2009"), refNo(i), kUser})
                         .toLongLong() == 0;
        benchmark::DoNotOptimize(shown);
    }
}

// The same list through the rights checker, which also reads the user's locks (once per action).
void ListCheckWithLocks(benchmark::State& state)
{
    Security s;
    s.DBF.open(QStringLiteral("DRIVER={SQLite3};Database=%1/suite.sqlite").arg(gDir->path()));
    s.locksConn = gMain;
    for (auto _ : state) {
        int shown = 0;
        for (int i = 0; i < kTaxpayers; ++i)
            shown += s.SecListView(kUser, QStringLiteral("2009"), refNo(i));
        benchmark::DoNotOptimize(shown);
        state.PauseTiming();
        QCoreApplication::processEvents();  // the action ends: the locks are read afresh next time
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(PasswordVerification)->Unit(benchmark::kMillisecond);
BENCHMARK(ListCheckSuiteOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(ListCheckWithLocks)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
