// The backup of a whole office and its restore, beside the engines' own tools, on a generated
// office (bench_computation's): on a PostgreSQL server, the program's backup beside pg_dump -Fc of
// the same six databases and its restore into a new program folder beside pg_restore of those
// dumps into six new databases; on the embedded files, the program's backup beside sqlite3's
// .backup of each file and zip of the copies. Each pair is measured in turns, in one run. The most
// memory the process holds while it backs up and while it restores is measured too (a limit of
// 100 MB on a server, the goal at 100,000 taxpayers).
//
//   bench_backup [--taxpayers N] [--turns K] [--row-by-row yes] [--staged yes]
//   bench_backup --folder DIR --server postgresql://USER@HOST:PORT/PREFIX [--turns K] [--row-by-row yes]
//                [--staged yes]
//   bench_backup --make DIR --taxpayers N --server postgresql://USER@HOST:PORT/PREFIX
//   bench_backup --folder DIR --server postgresql://USER@HOST:PORT/PREFIX --backup-to FILE
//   bench_backup --restore-alone FILE --into DIR --server postgresql://USER@HOST:PORT/PREFIX
//
// --taxpayers N    the office's size (500 when not given)
// --folder DIR     on the server only, the office that bench_computation --generate DIR --server ...
//                  made there (kept)
// --turns K        the turns of each pair (3 when not given); the medians are compared
// --row-by-row yes also the server's backup and restore a row at a time, as before they moved
//                  the rows in bulk (once each)
// --staged yes     also the restore through a stage of its own on the server, as it moved the rows
//                  before it wrote them straight into the tables, in turns with the others
// --make DIR       makes the program folder DIR of N taxpayers on that server and keeps it, for
//                  --folder of this and the other benchmarks: generated on the embedded files,
//                  backed up and restored onto the server, which takes minutes where generating
//                  it on the server takes hours at 100,000
// --backup-to FILE backs the office of --folder up into FILE, and does nothing more
// --restore-alone FILE  restores the backup FILE into the program folder DIR on that server and
//                  prints the most memory the process held meanwhile (in MB), for a profile
// Every line on a server is measured twice: on the server as it is set, and durable (fsync and
// synchronous_commit on, as an office's server runs) where its superuser is known (a server this
// run started, or MOVREL_TEST_PG_SUPERUSER).
// The server is the one MOVREL_TEST_PG names, else a throw-away one (scripts/test-postgres).

#include "bench_goals.h"
#include "bench_server.h"
#include "generated_folder.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "platform/db/db_backup.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using schema::DataSource;

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// The CPU time this process's finished children have used, in seconds.
double childrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// One measured run: its wall-clock time, and the CPU time of this process and of the tools it ran.
struct Timing {
    double seconds = 0;
    double cpuSeconds = 0;
};

Timing timed(const std::function<void()>& work)
{
    // What the step before wrote (a restore's gigabytes, say) goes to the disk first: each step
    // is measured from a settled disk, not slowed by the writes of the one before it.
    ::sync();
    const double cpuBefore = bench::processCpuMs() / 1e3 + childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    work();
    Timing t;
    t.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    t.cpuSeconds = bench::processCpuMs() / 1e3 + childrenCpuSeconds() - cpuBefore;
    return t;
}

// The same, the most memory this process held meanwhile kept in `peak` when it is more (in
// megabytes; left as it is where the system does not say). What an earlier turn freed is given
// back to the system first: the figure is what this work holds, beside what the process holds
// anyway.
Timing timedWithPeak(const std::function<void()>& work, double& peak)
{
    malloc_trim(0);
    const bool restarted = bench::restartPeakMemory();
    const Timing t = timed(work);
    if (restarted)
        peak = std::max(peak, bench::peakMegabytesSinceRestart());
    return t;
}

// The most memory the process held while it backed up the office on a server and while it restored
// it (what it held before each began included), each against its limit: the backup's in its first
// turn, before any restore in this process (which keeps some of what it took), as a workstation
// backs up; and in every turn.
// `firstOfProcess` false: an earlier pass ran in this process, and its backup's figure is not a
// first backup's; the backup's goal is then the earlier pass's.
void memoryFigures(const QString& size, double firstBackupPeak, double backupPeak, double restorePeak,
                   double alonePeak, bool firstOfProcess)
{
    if (firstBackupPeak < 0 || backupPeak < 0 || restorePeak < 0 || alonePeak < 0) {
        std::printf("  The system does not say how much memory the process held: no figure of memory.\n");
        return;
    }
    std::printf("  %-58s %8.1f MB\n",
                firstOfProcess ? "the most memory the process held while it backed up first"
                               : "the same in this pass's first turn, after the earlier pass",
                firstBackupPeak);
    std::printf("  %-58s %8.1f MB\n", "the same in any turn, after restores in the same process", backupPeak);
    std::printf("  %-58s %8.1f MB\n", "the same, after backups in the same process", restorePeak);
    std::printf("  %-58s %8.1f MB\n", "the most memory a process held while it restored alone", alonePeak);
    if (firstOfProcess)
        bench::limitGoal(QStringLiteral("the most memory held for the office's backup on a server (%1)").arg(size),
                         firstBackupPeak, 100, "MB");
    else
        std::printf("  (The backup's memory goal is the first pass's: this process backed up before.)\n");
    bench::limitGoal(QStringLiteral("the most memory held for the office's restore onto a server, in a process of "
                                    "its own as the set-up restores (%1)")
                         .arg(size),
                     alonePeak, 100, "MB");
}

// The most memory a process of its own held while it restored `archive` into the program folder
// `folder` on `server`, as the set-up restores it (nothing of a backup before it in the process):
// this benchmark run again to do that alone; -1 where it failed or the system does not say.
double restorePeakAlone(const QString& archive, const QString& folder, const setup::ServerOptions& server)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {S("--restore-alone"), archive, S("--into"), folder, S("--server"), server.url()});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    bool ok = false;
    const double peak = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1)
                            .toDouble(&ok);
    return ok ? peak : -1;
}

// --restore-alone: the restore of restorePeakAlone, in this process; prints the most memory held.
int restoreAlone(int argc, char** argv)
{
    const QString folder = bench::optionValue(argc, argv, "--into");
    const auto server = setup::ServerOptions::parse(bench::optionValue(argc, argv, "--server"));
    bench::isolate(folder + S("-odbc"));
    db::setServerRestoreStaged(bench::optionValue(argc, argv, "--staged") == QLatin1String("yes"));
    const bool restarted = bench::restartPeakMemory();
    setup::setUpProgramFolder(folder, server, {}, bench::optionValue(argc, argv, "--restore-alone"));
    std::printf("%.1f\n", restarted ? bench::peakMegabytesSinceRestart() : -1.0);
    return 0;
}

// Runs a tool; false (and says why) when it fails.
bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed: %s\n", qPrintable(program), qPrintable(args.join(QLatin1Char(' '))),
                     p.readAllStandardOutput().constData());
        return false;
    }
    return true;
}

std::vector<db::OfficeDatabase> databasesOf(const QString& folder)
{
    std::vector<db::OfficeDatabase> out;
    for (const setup::DataSourceBinding& b : setup::officeDatabases(folder))
        for (DataSource ds : schema::allDataSources())
            if (schema::dsnName(ds) == b.dsn)
                out.push_back({ds, setup::connectionText(b), b.describe()});
    return out;
}

double medianOf(const std::vector<Timing>& runs, bool cpu = false)
{
    std::vector<double> v;
    for (const Timing& t : runs)
        v.push_back(cpu ? t.cpuSeconds : t.seconds);
    return bench::median(v);
}

double megabytes(const QString& file)
{
    return static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

void figure(const char* what, const std::vector<Timing>& runs)
{
    std::printf("  %-58s %8.2f s wall, %8.2f s CPU (median of %zu)\n", what, medianOf(runs), medianOf(runs, true),
                runs.size());
    if (runs.size() < 2)
        return;
    QStringList turns;
    for (const Timing& t : runs)
        turns << QString::number(t.seconds, 'f', 2);
    std::printf("  %-58s %s s\n", "  each turn", qPrintable(turns.join(QStringLiteral(", "))));
}

// The ODBC file and settings of the restores, apart from the generated office's.
class Apart {
public:
    explicit Apart(const QString& folder)
        : ini_(qgetenv("ODBCINI")), settings_(qgetenv("MOVREL_SETTINGS_DIR"))
    {
        bench::isolate(folder);
    }
    ~Apart()
    {
        qputenv("ODBCINI", ini_);
        qputenv("MOVREL_SETTINGS_DIR", settings_);
    }

private:
    QByteArray ini_;
    QByteArray settings_;
};

// The embedded files: the program's backup beside sqlite3 .backup of each file plus zip.
void onTheFiles(int argc, char** argv, const QTemporaryDir& root, const QString& taxpayers, int turns)
{
    const bench::GeneratedOffice office(argc, argv, root, taxpayers, S("files"), QString());
    if (office.folder.isEmpty())
        return;
    const QString sqlite3 = QStandardPaths::findExecutable(S("sqlite3"));
    const QString zip = QStandardPaths::findExecutable(S("zip"));
    const std::vector<db::OfficeDatabase> databases = databasesOf(office.folder);
    const QString backup = root.path() + S("/files-backup.zip");
    std::vector<Timing> ours;
    std::vector<Timing> tools;
    double peak = -1;
    for (int turn = 0; turn < turns; ++turn) {
        QFile::remove(backup);
        ours.push_back(timedWithPeak([&] { db::backupOffice(databases, backup); }, peak));
        if (sqlite3.isEmpty() || zip.isEmpty())
            continue;
        const QString copies = root.path() + S("/files-tools");
        QDir(copies).removeRecursively();
        QDir().mkpath(copies);
        const QString archive = root.path() + S("/files-tools.zip");
        QFile::remove(archive);
        bool ok = true;
        tools.push_back(timed([&] {
            QStringList members;
            for (const db::OfficeDatabase& d : databases) {
                const QString to = copies + QLatin1Char('/') + schema::fileName(d.source);
                ok = ok && run(sqlite3, {d.location, S(".backup '%1'").arg(to)});
                members << to;
            }
            ok = ok && run(zip, QStringList{S("-q"), S("-1"), S("-j"), archive} + members);
        }));
        if (!ok)
            tools.pop_back();
    }
    std::printf("On the embedded files (%s taxpayers, six database files, %.1f MB of backup):\n",
                qPrintable(QLocale::c().toString(taxpayers.toLongLong())), megabytes(backup));
    figure("the program's backup of the office", ours);
    if (peak >= 0)
        std::printf("  %-58s %8.1f MB\n", "the most memory the process held while it backed up", peak);
    if (sqlite3.isEmpty() || zip.isEmpty()) {
        std::printf("  %s is not installed: no comparison with sqlite3 .backup plus zip (scripts/install-deps "
                    "installs it).\n",
                    sqlite3.isEmpty() ? "sqlite3" : "zip");
        return;
    }
    figure("sqlite3 .backup of each file, then zip -1 of the copies", tools);
    const double ratio = medianOf(tools) > 0 ? medianOf(ours) / medianOf(tools) : 0;
    std::printf("  The embedded backup beside sqlite3 .backup plus zip, measured side by side: %.2f s by the program, "
                "%.2f s by the tools, %.2f times.\n",
                medianOf(ours), medianOf(tools), ratio);
}

// A server: the program's backup beside pg_dump -Fc, its restore beside pg_restore.
void onTheServer(int argc, char** argv, const QTemporaryDir& root, const setup::ServerOptions& given,
                 const QString& taxpayers, int turns, bool rowByRow, bool staged, bool durable)
{
    setup::ServerOptions server = given;
    server.prefix = S("bb%1%2").arg(durable ? S("d") : QString()).arg(QCoreApplication::applicationPid());
    const QByteArray url = server.url().toUtf8();
    const QByteArray option = "--server";
    char* args[] = {nullptr, const_cast<char*>(option.constData()), const_cast<char*>(url.constData()), nullptr};
    const QString madeBefore = bench::optionValue(argc, argv, "--folder");
    const auto office = madeBefore.isEmpty()
                            ? std::make_unique<bench::GeneratedOffice>(3, args, root, taxpayers, S("server"), QString())
                            : std::make_unique<bench::GeneratedOffice>(argc, argv, root);
    if (office->folder.isEmpty())
        return;
    const std::vector<db::OfficeDatabase> databases = databasesOf(office->folder);
    const auto nameOf = [&](const db::OfficeDatabase& d) {
        return office->engine.server->databaseName(schema::dsnName(d.source));
    };
    const QString pgDump = QStandardPaths::findExecutable(S("pg_dump"));
    const QString pgRestore = QStandardPaths::findExecutable(S("pg_restore"));
    const QStringList address{S("-h"), server.host, S("-p"), QString::number(server.port)};
    const QStringList who = server.user.isEmpty() ? QStringList() : QStringList{S("-U"), server.user};
    const QString backup = root.path() + S("/server-backup.zip");
    const QString dumps = root.path() + S("/dumps");
    QDir().mkpath(dumps);
    const QString dumpOf = dumps + S("/%1.dump");

    std::vector<Timing> ours, dump, restore, pgRestored, stagedRestore;
    int restores = 0;
    const auto restoreTarget = [&] {
        setup::ServerOptions t = server;
        t.prefix = S("bbr%1x%2").arg(QCoreApplication::applicationPid()).arg(++restores);
        return t;
    };
    db::Connection admin;
    admin.open(server.connectionText(S("postgres")));
    double backupPeak = -1;
    double firstBackupPeak = -1;
    double restorePeak = -1;
    for (int turn = 0; turn < turns; ++turn) {
        QFile::remove(backup);
        ours.push_back(timedWithPeak([&] { db::backupOffice(databases, backup); }, backupPeak));
        if (turn == 0)
            firstBackupPeak = backupPeak;
        if (!pgDump.isEmpty()) {
            bool ok = true;
            dump.push_back(timed([&] {
                for (const db::OfficeDatabase& d : databases) {
                    const QString name = nameOf(d);
                    ok = ok && run(pgDump, QStringList{S("-Fc")} + address + who +
                                               QStringList{S("-f"), dumpOf.arg(name), name});
                }
            }));
            if (!ok)
                dump.pop_back();
        }
        {
            const setup::ServerOptions target = restoreTarget();
            const QString folder = root.path() + S("/restored-%1").arg(restores);
            const Apart apart(folder + S("-odbc"));
            restore.push_back(
                timedWithPeak([&] { setup::setUpProgramFolder(folder, target, {}, backup); }, restorePeak));
            bench::dropDatabases(target);
            QDir(folder).removeRecursively();
        }
        if (staged) {
            const setup::ServerOptions target = restoreTarget();
            const QString folder = root.path() + S("/restored-%1").arg(restores);
            const Apart apart(folder + S("-odbc"));
            db::setServerRestoreStaged(true);
            stagedRestore.push_back(timed([&] { setup::setUpProgramFolder(folder, target, {}, backup); }));
            db::setServerRestoreStaged(false);
            bench::dropDatabases(target);
            QDir(folder).removeRecursively();
        }
        if (!pgRestore.isEmpty() && !dump.empty()) {
            const setup::ServerOptions target = restoreTarget();
            bool ok = true;
            pgRestored.push_back(timed([&] {
                for (const db::OfficeDatabase& d : databases) {
                    const QString name = target.databaseName(schema::dsnName(d.source));
                    admin.execute(S("CREATE DATABASE %1 ENCODING 'UTF8'").arg(name));
                    ok = ok && run(pgRestore, address + who +
                                                  QStringList{S("-d"), name,
                                                              dumpOf.arg(nameOf(d))});
                }
            }));
            if (!ok)
                pgRestored.pop_back();
            bench::dropDatabases(target);
        }
    }
    qint64 dumpBytes = 0;
    for (const db::OfficeDatabase& d : databases)
        dumpBytes += QFileInfo(dumpOf.arg(nameOf(d))).size();

    const QString size = (madeBefore.isEmpty() ? QLocale::c().toString(taxpayers.toLongLong()) + S(" taxpayers")
                                               : S("the office of --folder")) +
                         (durable ? S(", durable server") : QString());
    std::printf("On a PostgreSQL server%s (%s, six databases; the backup %.1f MB, the dumps %.1f MB):\n",
                durable ? ", durable (fsync and synchronous_commit on)" : "", qPrintable(size), megabytes(backup),
                static_cast<double>(dumpBytes) / (1024.0 * 1024.0));
    figure("the program's backup of the office", ours);
    if (!dump.empty())
        figure("pg_dump -Fc of the six databases", dump);
    figure("the program's restore into a new program folder", restore);
    if (!stagedRestore.empty())
        figure("the same through a stage on the server (as before)", stagedRestore);
    if (!pgRestored.empty())
        figure("pg_restore of the six dumps into six new databases", pgRestored);
    double alonePeak = -1;
    {
        const setup::ServerOptions target = restoreTarget();
        alonePeak = restorePeakAlone(backup, root.path() + S("/restored-alone"), target);
        bench::dropDatabases(target);
    }
    memoryFigures(size, firstBackupPeak, backupPeak, restorePeak, alonePeak, !durable);
    if (rowByRow) {
        db::setServerRowsInBulk(false);
        std::vector<Timing> slowBackup, slowRestore;
        QFile::remove(backup);
        slowBackup.push_back(timed([&] { db::backupOffice(databases, backup); }));
        const setup::ServerOptions target = restoreTarget();
        const QString folder = root.path() + S("/restored-rows");
        {
            const Apart apart(folder + S("-odbc"));
            slowRestore.push_back(timed([&] { setup::setUpProgramFolder(folder, target, {}, backup); }));
        }
        bench::dropDatabases(target);
        db::setServerRowsInBulk(true);
        figure("the program's backup, a row at a time (as before)", slowBackup);
        figure("the program's restore, a row at a time (as before)", slowRestore);
    }
    if (pgDump.isEmpty())
        std::printf("pg_dump is not installed: the backup on a server is not compared (scripts/install-deps "
                    "installs it with postgresql).\n");
    else
        bench::ratioGoal(S("the office's backup on a server (%1)").arg(size), "s", medianOf(ours),
                         S("by the program"), medianOf(dump), S("by pg_dump -Fc of the same six databases"), 2.0);
    if (pgRestore.isEmpty())
        std::printf("pg_restore is not installed: the restore onto a server is not compared (scripts/install-deps "
                    "installs it with postgresql).\n");
    else
        bench::ratioGoal(S("the office's restore onto a server (%1)").arg(size), "s", medianOf(restore),
                         S("by the program"), medianOf(pgRestored),
                         S("by pg_restore of the same six databases' dumps"), 2.0);
}

// The program folder `folder` of `taxpayers` on the server: generated on the embedded files,
// backed up, and restored onto the server as an office restores a backup; the statistics of its
// tables gathered as the generator gathers them. Kept, with its data sources registered beside it.
int makeOnTheServer(int argc, char** argv, const QTemporaryDir& root, const QString& folder, const QString& taxpayers)
{
    const auto server = setup::ServerOptions::parse(bench::optionValue(argc, argv, "--server"));
    QElapsedTimer clock;
    clock.start();
    QString backup;
    {
        char* none[] = {argv[0], nullptr};
        const bench::GeneratedOffice office(1, none, root, taxpayers, S("files"), QString());
        if (office.folder.isEmpty())
            return 1;
        std::printf("Generated on the embedded files in %.1f s.\n", static_cast<double>(clock.elapsed()) / 1e3);
        backup = root.path() + S("/made.zip");
        db::backupOffice(databasesOf(office.folder), backup);
        std::printf("Backed up in %.1f s (%.1f MB).\n", static_cast<double>(clock.elapsed()) / 1e3, megabytes(backup));
    }
    bench::isolate(QDir(folder).absolutePath() + S("-odbc"));
    setup::setUpProgramFolder(QDir(folder).absolutePath(), server, {}, backup);
    for (const db::OfficeDatabase& d : databasesOf(QDir(folder).absolutePath())) {
        db::Connection c;
        c.open(d.connection);
        c.execute(S("ANALYZE"));
    }
    std::printf("Restored onto the server in %s after %.1f s: --folder %s --server %s\n", qPrintable(server.url()),
                static_cast<double>(clock.elapsed()) / 1e3, qPrintable(QDir(folder).absolutePath()),
                qPrintable(server.url()));
    return 0;
}

// The server's lines on the server as it is, then durable where its superuser is known.
void onTheServerBothWays(int argc, char** argv, const QTemporaryDir& root, const setup::ServerOptions& server,
                         const std::optional<setup::ServerOptions>& superuser, const QString& taxpayers, int turns,
                         bool rowByRow, bool staged)
{
    onTheServer(argc, argv, root, server, taxpayers, turns, rowByRow, staged, false);
    if (!superuser) {
        std::printf("(No superuser of the server is known: no line on a durable server.)\n");
        return;
    }
    if (!bench::setDurable(superuser, true))
        return;
    try {
        onTheServer(argc, argv, root, server, taxpayers, turns, rowByRow, staged, true);
    } catch (...) {
        bench::setDurable(superuser, false);
        throw;
    }
    bench::setDurable(superuser, false);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString taxpayers = bench::optionValue(argc, argv, "--taxpayers");
    if (taxpayers.isEmpty())
        taxpayers = S("500");
    const int turns = std::max(1, bench::optionValue(argc, argv, "--turns").isEmpty()
                                      ? 3
                                      : bench::optionValue(argc, argv, "--turns").toInt());
    const bool rowByRow = bench::optionValue(argc, argv, "--row-by-row") == QLatin1String("yes");
    const bool staged = bench::optionValue(argc, argv, "--staged") == QLatin1String("yes");
    QTemporaryDir root(QDir::tempPath() + S("/movrel-bench-XXXXXX"));
    // Each part's lines as they come, also into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    try {
        if (!bench::optionValue(argc, argv, "--restore-alone").isEmpty())
            return restoreAlone(argc, argv);
        if (!bench::optionValue(argc, argv, "--make").isEmpty())
            return makeOnTheServer(argc, argv, root, bench::optionValue(argc, argv, "--make"), taxpayers);
        if (!bench::optionValue(argc, argv, "--backup-to").isEmpty()) {
            const bench::GeneratedOffice office(argc, argv, root);
            db::backupOffice(databasesOf(office.folder), bench::optionValue(argc, argv, "--backup-to"));
            return 0;
        }
        if (!bench::optionValue(argc, argv, "--folder").isEmpty()) {
            const auto server = setup::ServerOptions::parse(bench::optionValue(argc, argv, "--server"));
            onTheServerBothWays(argc, argv, root, server,
                                bench::serverFrom(qEnvironmentVariable("MOVREL_TEST_PG_SUPERUSER")), taxpayers, turns,
                                rowByRow, staged);
            std::printf("The office of --folder is on the server: the embedded files are not measured.\n");
            return 0;
        }
        bench::BenchServer pg(root.path());
        if (pg.server())
            onTheServerBothWays(argc, argv, root, *pg.server(), pg.superuser(), taxpayers, turns, rowByRow, staged);
        else
            std::printf("No PostgreSQL server: the backup on a server is not measured.\n");
        char* none[] = {argv[0], nullptr};
        onTheFiles(1, none, root, taxpayers, turns);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const setup::SetupError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
