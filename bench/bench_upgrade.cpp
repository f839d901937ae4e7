// The start-up's question "is the main database current?" on a new main database: the version row
// and the catalog check of every registered table and column, asked on every start (with, in
// OpenAndCheck, the read of the menu's completion mark that follows it). Also the
// backup of the main database file with VACUUM INTO, and the backup of an office of that one
// database (K.1), with the database grown to the size given by MOVREL_BENCH_BACKUP_MB (default
// 20 MB, so that the default run stays short).

#include "upgrade/upgrade.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "shell/menu_rows.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* gDir = nullptr;

QString mainDatabase()
{
    static const QString file = [] {
        const QString f = gDir->path() + QStringLiteral("/b.sqlite");
        db::Connection c;
        db::openDatabaseFile(c, f, true);
        schema::createDatabase(c, schema::DataSource::MovrelB);
        // As after its first start-up: the menu completed, so each start only reads the mark.
        menu_rows::completeOnce(c);
        return f;
    }();
    return file;
}

void IsCurrent(benchmark::State& state)
{
    db::Connection conn;
    db::openDatabaseFile(conn, mainDatabase());
    for (auto _ : state)
        benchmark::DoNotOptimize(upgrade::isCurrent(conn));
}
BENCHMARK(IsCurrent)->Unit(benchmark::kMillisecond);

// The whole check as the start-up makes it: opening the file, then asking.
void OpenAndCheck(benchmark::State& state)
{
    for (auto _ : state) {
        db::Connection conn;
        db::openDatabaseFile(conn, mainDatabase());
        benchmark::DoNotOptimize(upgrade::databaseKind(conn));
        benchmark::DoNotOptimize(upgrade::isCurrent(conn));
        benchmark::DoNotOptimize(menu_rows::completeOnce(conn));
    }
}
BENCHMARK(OpenAndCheck)->Unit(benchmark::kMillisecond);

int backupMegabytes()
{
    return qEnvironmentVariableIsSet("MOVREL_BENCH_BACKUP_MB") ? qEnvironmentVariableIntValue("MOVREL_BENCH_BACKUP_MB")
                                                               : 20;
}

// A database file grown to the size asked.
QString bigDatabase()
{
    static const QString file = [] {
        const QString f = gDir->path() + QStringLiteral("/big.sqlite");
        db::Connection c;
        db::openDatabaseFile(c, f, true);
        c.execute(QStringLiteral("CREATE TABLE T (N INTEGER PRIMARY KEY, V TEXT)"));
        const QString filler(1000, QLatin1Char('x'));
        db::Transaction tx(c);
        for (int i = 0; i < backupMegabytes() * 1000; ++i)
            c.execute(QStringLiteral("INSERT INTO T (N, V) VALUES (?, ?)"), {i, filler});
        tx.commit();
        return f;
    }();
    return file;
}

void Backup(benchmark::State& state)
{
    const QString file = bigDatabase();
    for (auto _ : state)
        db::backupDatabaseFile(file, gDir->path() + QStringLiteral("/copy.sqlite"));
    state.counters["MB"] = backupMegabytes();
}
BENCHMARK(Backup)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file as the backup of an office (K.1): copied under its read lock, checked, counted
// and packed into the archive.
void OfficeBackup(benchmark::State& state)
{
    const QString file = bigDatabase();
    const std::vector<db::OfficeDatabase> office{
        {schema::DataSource::MovrelB, QStringLiteral("DRIVER={%1};Database=%2").arg(db::fileDriverName(), file), file}};
    for (auto _ : state)
        db::backupOffice(office, gDir->path() + QStringLiteral("/office.zip"));
    state.counters["MB"] = backupMegabytes();
}
BENCHMARK(OfficeBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
