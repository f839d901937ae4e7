// Bringing an office over from its Access files, beside mdbtools' own tools: the program's set-up
// from the Access files (movrel --setup NEWDIR --from-access FOLDER), on the embedded files or on a
// server, beside mdb-export of every table to CSV and sqlite3's .import of each into a new database
// file, in turns, in one run.
//
//   bench_access [--taxpayers N] [--turns K] [--server postgresql://USER@HOST:PORT/PREFIX]
//                [--cache DIR] [--access-writer DIR]
//
// --taxpayers N   the office's size (20,000 when not given)
// --turns K       the turns of each (3 when not given); the medians are compared
// --server URL    the set-up makes its databases on that server, under PREFIX and the turn's number
//                 (dropped after each turn); a durable one is how an office runs it
//                 (scripts/test-postgres start DIR durable)
// --cache DIR     where the generated office and its Access files are kept from one run to the next
//                 ($MOVREL_BENCH_CACHE, else ~/.cache/movrel-bench, when not given): the office is
//                 generated with bench_computation --generate and written as Access files by the
//                 access writer once, into DIR/access-N/office and DIR/access-N/access
// --access-writer DIR  the access writer's folder (../shared/tools/access-writer beside the
//                 project when not given; $ACCESS_WRITER too), compiled into the cache once; it
//                 runs on java and Debian's libcommons-lang3-java, libcommons-logging-java and
//                 libxerial-sqlite-jdbc-java
//
// It prints each turn with the machine's load, the medians, their ratio against the goal (within
// 1.3 times on the embedded files, 2 times on a server) and the peak memory of the set-up (this
// process, each turn's own) against 100 MB.

#include "bench_goals.h"
#include "bench_support.h"

#include "administration/ProgramSetup.h"
#include "administration/access_import.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/files.h"
#include "session/ServerOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

QString load()
{
    QFile f(S("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return S("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

bool run(const QString& program, const QStringList& args, const QString& what, int timeoutMs = -1)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "bench_access: %s failed (%s %s)\n", qPrintable(what), qPrintable(program),
                     qPrintable(args.join(QLatin1Char(' '))));
        return false;
    }
    return true;
}

// The generated office of `taxpayers` and its Access files, made once into `folder`.
bool prepare(const QString& folder, int taxpayers, const QString& writerFolder)
{
    const QString office = folder + S("/office");
    const QString access = folder + S("/access");
    if (!QFileInfo::exists(office + S("/Database/MOVREL_B.sqlite"))) {
        QDir(office).removeRecursively();
        std::printf("Generating an office of %d taxpayers into %s (once)\n", taxpayers, qPrintable(office));
        std::fflush(stdout);
        if (!run(S(MOVREL_BENCH_COMPUTATION), {S("--generate"), office, S("--taxpayers"), QString::number(taxpayers)},
                 S("the office's generation")))
            return false;
    }
    if (QFileInfo::exists(access + S("/.written")))
        return true;
    const QString classes = folder + S("/writer-classes");
    const QStringList jars{writerFolder + S("/jackcess.jar"), S("/usr/share/java/commons-lang3.jar"),
                           S("/usr/share/java/commons-logging.jar"), S("/usr/share/java/sqlite-jdbc.jar")};
    for (const QString& jar : jars)
        if (!QFileInfo::exists(jar)) {
            std::fprintf(stderr, "bench_access: %s is missing (the access writer's README says what it needs)\n",
                         qPrintable(jar));
            return false;
        }
    QDir().mkpath(classes);
    const QString classPath = jars.join(QLatin1Char(':'));
    if (!run(S("javac"), {S("-cp"), classPath, S("-d"), classes, writerFolder + S("/SqliteToAccess.java")},
             S("the access writer's compilation")))
        return false;
    QDir(access).removeRecursively();
    QDir().mkpath(access);
    std::printf("Writing the office as Access files into %s (once)\n", qPrintable(access));
    std::fflush(stdout);
    for (const QString& name : QDir(office + S("/Database")).entryList({S("*.sqlite")}, QDir::Files)) {
        const QString out = access + QLatin1Char('/') + QFileInfo(name).completeBaseName() + S(".mdb");
        if (!run(S("java"), {S("-cp"), classPath + QLatin1Char(':') + classes, S("SqliteToAccess"),
                             office + S("/Database/") + name, out, S("V2000")},
                 S("the access writer")))
            return false;
    }
    QFile done(access + S("/.written"));
    return done.open(QIODevice::WriteOnly);
}

// mdb-export of every table of every file to CSV, and sqlite3's .import of each into a new
// database file of its own; false when a tool fails.
bool exportAndImport(const QString& access, const QString& into)
{
    QDir().mkpath(into);
    for (const QString& name : QDir(access).entryList({S("*.mdb")}, QDir::Files)) {
        const QString file = access + QLatin1Char('/') + name;
        QProcess tables;
        tables.start(S("mdb-tables"), {S("-1"), file});
        if (!tables.waitForFinished(-1) || tables.exitCode() != 0)
            return false;
        QStringList commands{S(".mode csv")};
        for (const QString& t : QString::fromUtf8(tables.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString csv = into + QLatin1Char('/') + t + S(".csv");
            QProcess exporter;
            exporter.setStandardOutputFile(csv);
            exporter.start(S("mdb-export"), {file, t});
            if (!exporter.waitForFinished(-1) || exporter.exitCode() != 0)
                return false;
            commands << S(".import %1 %2").arg(csv, t);
        }
        QProcess sqlite;
        sqlite.start(S("sqlite3"), {into + QLatin1Char('/') + QFileInfo(name).completeBaseName() + S(".sqlite")});
        sqlite.write((commands.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        sqlite.closeWriteChannel();
        if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0)
            return false;
    }
    return true;
}

void dropPrefix(const setup::ServerOptions& server)
{
    try {
        db::Connection admin;
        admin.open(server.connectionText(S("postgres")));
        for (schema::DataSource ds : schema::allDataSources())
            admin.execute(S("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(server.databaseName(schema::dsnName(ds))));
        admin.execute(S("DROP DATABASE IF EXISTS %1_restoring WITH (FORCE)").arg(server.prefix.toLower()));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "bench_access: cannot drop the turn's databases: %s\n", qPrintable(e.description()));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int taxpayers = 20000;
    int turns = 3;
    QString serverUrl;
    QString cache = qEnvironmentVariable("MOVREL_BENCH_CACHE", QDir::homePath() + S("/.cache/movrel-bench"));
    QString writer = qEnvironmentVariable("ACCESS_WRITER", S(MOVREL_SOURCE_DIR "/../shared/tools/access-writer"));
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == S("--taxpayers"))
            taxpayers = args[i + 1].toInt();
        else if (args[i] == S("--turns"))
            turns = std::max(1, args[i + 1].toInt());
        else if (args[i] == S("--server"))
            serverUrl = args[i + 1];
        else if (args[i] == S("--cache"))
            cache = args[i + 1];
        else if (args[i] == S("--access-writer"))
            writer = args[i + 1];
    }
    const QString folder = QDir(cache).absoluteFilePath(S("access-%1").arg(taxpayers));
    if (!prepare(folder, taxpayers, QDir(writer).absolutePath()))
        return 1;
    const QString access = folder + S("/access");
    qint64 accessBytes = 0;
    for (const QFileInfo& f : QDir(access).entryInfoList({S("*.mdb")}, QDir::Files))
        accessBytes += f.size();
    std::optional<setup::ServerOptions> server;
    if (!serverUrl.isEmpty())
        server = setup::ServerOptions::parse(serverUrl);
    std::printf("The office of %d taxpayers as Access files: %s, %.0f MB; the set-up on %s\n", taxpayers, qPrintable(access),
                static_cast<double>(accessBytes) / (1 << 20),
                server ? qPrintable(S("the server ") + server->url()) : "the embedded files");

    QTemporaryDir work;
    // The set-ups register their data sources in files of this run's own.
    bench::isolate(work.path());
    std::vector<double> ours;
    std::vector<double> theirs;
    double peak = 0;
    for (int turn = 1; turn <= turns; ++turn) {
        const QString office = work.filePath(S("office%1").arg(turn));
        std::optional<setup::ServerOptions> on = server;
        if (on)
            on->prefix += S("_t%1").arg(turn);
        const QString loadBefore = load();
        bench::restartPeakMemory();
        QElapsedTimer t;
        t.start();
        try {
            setup::setUpFromAccessFiles(office, on, {}, access);
        } catch (const setup::SetupError& e) {
            std::fprintf(stderr, "bench_access: %s\n", qPrintable(e.message()));
            if (on)
                dropPrefix(*on);
            return 1;
        }
        ours.push_back(static_cast<double>(t.elapsed()));
        peak = std::max(peak, bench::peakMegabytesSinceRestart());
        QDir(office).removeRecursively();
        if (on)
            dropPrefix(*on);
        const QString loadBetween = load();
        t.restart();
        const QString exported = work.filePath(S("export%1").arg(turn));
        if (!exportAndImport(access, exported)) {
            std::fprintf(stderr, "bench_access: mdb-export or sqlite3 failed (scripts/install-deps installs them)\n");
            return 1;
        }
        theirs.push_back(static_cast<double>(t.elapsed()));
        QDir(exported).removeRecursively();
        std::printf("turn %d: set-up from the Access files %.0f ms (load %s); mdb-export + sqlite3 .import %.0f ms "
                    "(load %s)\n",
                    turn, ours.back(), qPrintable(loadBefore), theirs.back(), qPrintable(loadBetween));
        std::fflush(stdout);
    }
    const double a = bench::median(ours);
    const double b = bench::median(theirs);
    std::printf("Load at the end: %s\n", qPrintable(load()));
    bench::ratioGoal(S("bringing the office over %1 %2").arg(bench::atTaxpayers(taxpayers), server ? S("onto the server") : S("onto the embedded files")),
                     "ms", a, S("(the set-up's median)"), b, S("of mdb-export + sqlite3 .import (its median)"),
                     server ? 2.0 : 1.3);
    bench::limitGoal(S("the set-up's peak memory"), peak, 100, "MB");
    return 0;
}
