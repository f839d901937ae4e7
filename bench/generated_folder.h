#pragma once
// What the benchmarks of one taxpayer's work share: the program folder of a generated office (the
// database of bench_computation), on the embedded files or on a PostgreSQL server, and its size.
//
// Their options:
//   --folder DIR          a program folder made by bench_computation --generate DIR (its
//                         databases on the server that --server names, when given)
//   --taxpayers N         the number of taxpayers to generate (500 when not given)
//   --beside M            the size of the office a two-office run sets beside it (500 when not
//                         given); --beside-folder DIR that office made before
//   --server postgresql://USER@HOST:PORT/PREFIX
//                         the databases on that server (scripts/test-postgres starts one); those
//                         the run generates there are dropped when it ends

#include "bench_support.h"

#include "session/ServerOptions.h"
#include "platform/db/db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace bench {

// The value of the option `name` on the command line, or an empty text.
inline QString optionValue(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

// The generator at work (its process id, 0 when none), for a signal handler that ends the run
// before it removes the folder the generator writes into.
inline std::atomic<qint64> gGenerator{0};

// The generated office a benchmark runs on.
class GeneratedOffice {
public:
    GeneratedOffice(int argc, char** argv, const QTemporaryDir& root)
        : GeneratedOffice(argc, argv, root, optionValue(argc, argv, "--taxpayers"), QStringLiteral("program"),
                          optionValue(argc, argv, "--folder"))
    {
    }
    // An office of `taxpayers` (500 when empty) generated in `name` under `root` (its databases on
    // the run's server, under a prefix of their own), or the program folder `given` made before.
    // `serverUrl`, when given, puts its databases on that server whatever the command line says.
    GeneratedOffice(int argc, char** argv, const QTemporaryDir& root, const QString& taxpayers, const QString& name,
                    const QString& given, const QString& serverUrl = QString())
    {
        QString server = serverUrl.isEmpty() ? optionValue(argc, argv, "--server") : serverUrl;
        if (!server.isEmpty()) {
            engine.name = QStringLiteral("PostgreSQL");
            engine.server = setup::ServerOptions::parse(server);
            if (given.isEmpty()) {
                // Two offices of one run keep their databases apart.
                engine.server->prefix += QLatin1Char('_') + name.toLower();
                server = engine.server->url();
            }
        }
        folder = given;
        if (!folder.isEmpty()) {
            folder = QDir(folder).absolutePath();
            // The generator registered the folder's data sources in the ODBC file beside it.
            const QString beside = folder + QStringLiteral("-odbc");
            const bool registeredBeside = QFile::exists(beside + QStringLiteral("/odbc.ini"));
            odbcIni = registeredBeside ? beside + QStringLiteral("/odbc.ini") : qEnvironmentVariable("ODBCINI");
            settingsDir = registeredBeside ? beside + QStringLiteral("/settings")
                                           : qEnvironmentVariable("MOVREL_SETTINGS_DIR");
            qputenv("ODBCINI", odbcIni.toLocal8Bit());
            qputenv("MOVREL_SETTINGS_DIR", settingsDir.toLocal8Bit());
            settle();
            return;
        }
        // Each office registers its data sources in an ODBC file of its own, beside its folder (the
        // program opens them by name).
        const QString made = root.path() + QLatin1Char('/') + name;
        odbcIni = made + QStringLiteral("-odbc/odbc.ini");
        settingsDir = made + QStringLiteral("-odbc/settings");
        qputenv("ODBCINI", odbcIni.toLocal8Bit());
        qputenv("MOVREL_SETTINGS_DIR", settingsDir.toLocal8Bit());
        QStringList args{QStringLiteral("--generate"), made};
        if (!taxpayers.isEmpty())
            args << QStringLiteral("--taxpayers") << taxpayers;
        if (engine.server)
            args << QStringLiteral("--server") << server;
        std::printf("Generating the database (%s taxpayers, %s) with bench_computation...\n",
                    taxpayers.isEmpty() ? "500" : qPrintable(taxpayers), qPrintable(engine.name));
        std::fflush(stdout);
        generated_ = engine.server.has_value();
        QProcess generator;
        generator.setProcessChannelMode(QProcess::ForwardedChannels);
        generator.start(QStringLiteral(MOVREL_BENCH_COMPUTATION), args);
        generator.waitForStarted(-1);
        gGenerator = generator.processId();
        generator.waitForFinished(-1);
        gGenerator = 0;
        if (generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0) {
            std::fprintf(stderr, "The generator failed.\n");
            return;
        }
        folder = made;
        settle();
    }
    ~GeneratedOffice()
    {
        if (!generated_)
            return;
        // The databases this run made on the server go with it.
        try {
            db::Connection admin;
            admin.open(engine.server->connectionText(QStringLiteral("postgres")));
            const db::Recordset rs = admin.query(
                QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? ") + QLatin1String(db::kLikeEscape),
                {db::likeBeginsWith(engine.server->prefix.toLower() + QLatin1Char('_'))});
            for (int r = 0; r < rs.recordCount(); ++r)
                if (db::isIdentifier(rs.at(r, 0).toString()))
                    admin.execute(QStringLiteral("DROP DATABASE ") + rs.at(r, 0).toString());
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "The generated databases could not be dropped: %s\n", qPrintable(e.description()));
        }
    }
    GeneratedOffice(const GeneratedOffice&) = delete;
    GeneratedOffice& operator=(const GeneratedOffice&) = delete;

    // The connection text of one of its data sources ("MOVREL_B", ...).
    QString dataSource(const char* dsn) const { return engine.dataSource(folder, dsn); }

    QString folder;  // empty when the generator failed
    Engine engine;
    // The ODBC file that registers its data sources, and the folder of its settings.
    QString odbcIni;
    QString settingsDir;

private:
    // The files of an office just generated or copied are written to the disk before anything is
    // measured: otherwise the first commits' flushes write the whole folder's pages, and a save
    // seems to take longer the larger the office.
    static void settle()
    {
        std::fflush(stdout);
        ::sync();
    }

    bool generated_ = false;
};

// The offices a one-taxpayer figure is measured on side by side: one of 500 taxpayers (or of
// --beside M) and the one the run asks for (--taxpayers N, 20,000 when not given), generated in
// turn. One office alone when N is the other's size, or when --folder names a program folder
// and no --beside-folder DIR names the other one made before.
class OfficePair {
public:
    OfficePair(int argc, char** argv, const QTemporaryDir& root)
    {
        QString taxpayers = optionValue(argc, argv, "--taxpayers");
        if (taxpayers.isEmpty())
            taxpayers = QStringLiteral("20000");
        QString beside = optionValue(argc, argv, "--beside");
        if (beside.isEmpty())
            beside = QStringLiteral("500");
        const QString given = optionValue(argc, argv, "--folder");
        const QString givenBeside = optionValue(argc, argv, "--beside-folder");
        large_ = std::make_unique<GeneratedOffice>(argc, argv, root, taxpayers, QStringLiteral("office"), given);
        if (!givenBeside.isEmpty())
            small_ = std::make_unique<GeneratedOffice>(argc, argv, root, beside, QStringLiteral("officebeside"),
                                                       givenBeside);
        else if (given.isEmpty() && taxpayers.toInt() != beside.toInt())
            small_ = std::make_unique<GeneratedOffice>(argc, argv, root, beside, QStringLiteral("office") + beside,
                                                       QString());
    }
    bool ok() const { return !large_->folder.isEmpty() && (!small_ || !small_->folder.isEmpty()); }
    // The office asked for, and the one of 500 beside it (null when there is none).
    GeneratedOffice& large() { return *large_; }
    GeneratedOffice* small() { return small_.get(); }

private:
    std::unique_ptr<GeneratedOffice> large_;
    std::unique_ptr<GeneratedOffice> small_;
};

// Whether the run asks for no server; says so when it does.
inline bool onEmbeddedFiles(int argc, char** argv)
{
    if (optionValue(argc, argv, "--server").isEmpty())
        return true;
    std::fprintf(stderr, "This benchmark runs on the embedded database files only.\n");
    return false;
}

// The program folder of a generated office on the embedded files, for the benchmarks that take
// --folder DIR and --taxpayers N only. Empty when the generator failed.
inline QString generatedProgramFolder(int argc, char** argv, const QTemporaryDir& root)
{
    if (!onEmbeddedFiles(argc, argv))
        return {};
    const GeneratedOffice office(argc, argv, root);
    return office.folder;
}

}  // namespace bench
