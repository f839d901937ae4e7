#pragma once
// The PostgreSQL server of the two-engine benchmarks: the one MOVREL_TEST_PG names, else a
// throw-away one started with scripts/test-postgres. The including program defines
// MOVREL_SOURCE_DIR.

#include "bench_support.h"

#include "administration/ProgramSetup.h"
#include "platform/db.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace bench {

// Reads "host=... port=... user=..." (as scripts/test-postgres prints it) into a server.
inline std::optional<setup::ServerOptions> serverFrom(const QString& settings)
{
    setup::ServerOptions server;
    for (const QString& part : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        const QString value = part.section(QLatin1Char('='), 1);
        if (key == QLatin1String("host"))
            server.host = value;
        else if (key == QLatin1String("port"))
            server.port = value.toInt();
        else if (key == QLatin1String("user"))
            server.user = value;
    }
    if (server.host.isEmpty() || server.port <= 0)
        return std::nullopt;
    return server;
}

// A throw-away PostgreSQL server as the tests use (scripts/test-postgres), stopped when the
// object goes; or the server MOVREL_TEST_PG names, when set.
class BenchServer {
public:
    explicit BenchServer(const QString& root)
    {
        const QString given = qEnvironmentVariable("MOVREL_TEST_PG");
        if (!given.isEmpty()) {
            server_ = serverFrom(given);
            return;
        }
        dir_ = root + QStringLiteral("/pg");
        // The server runs as its own account, which must reach the folder of its socket.
        QFile::setPermissions(root, QFile::permissions(root) | QFileDevice::ExeOther | QFileDevice::ReadOther);
        QProcess p;
        p.start(QStringLiteral(MOVREL_SOURCE_DIR "/scripts/test-postgres"), {QStringLiteral("start"), dir_});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            std::fprintf(stderr, "No PostgreSQL server could be started: %s\n", p.readAllStandardError().constData());
            return;
        }
        started_ = true;
        server_ = serverFrom(QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().section(QLatin1Char('='), 1));
    }
    ~BenchServer()
    {
        if (started_)
            QProcess::execute(QStringLiteral(MOVREL_SOURCE_DIR "/scripts/test-postgres"), {QStringLiteral("stop"), dir_});
    }
    const std::optional<setup::ServerOptions>& server() const { return server_; }

private:
    QString dir_;
    bool started_ = false;
    std::optional<setup::ServerOptions> server_;
};

// Drops the databases a run made on a server that outlives it.
inline void dropDatabases(const setup::ServerOptions& server)
{
    db::Connection admin;
    admin.open(server.connectionText(QStringLiteral("postgres")));
    db::Recordset rs = admin.query(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? ") + QLatin1String(db::kLikeEscape),
                                   {db::likeBeginsWith(server.prefix.toLower() + QLatin1Char('_'))});
    while (rs.next())
        if (db::isIdentifier(rs.text(0)))
            admin.execute(QStringLiteral("DROP DATABASE ") + rs.text(0));
}

// Runs `measure` on the server's engine when a server is reachable and adds its figures to
// `runs` under "PostgreSQL"; the databases the run made are dropped whether it ends well or not.
template <class Figures, class Measure>
void measureOnServer(const BenchServer& pg, const char* prefix, std::vector<std::pair<QString, Figures>>& runs,
                     Measure&& measure)
{
    if (!pg.server())
        return;
    Engine engine;
    engine.name = QStringLiteral("PostgreSQL");
    engine.server = pg.server();
    engine.server->prefix = QLatin1String(prefix) + QString::number(QCoreApplication::applicationPid());
    try {
        runs.emplace_back(engine.name, measure(engine));
    } catch (...) {
        dropDatabases(*engine.server);
        throw;
    }
    dropDatabases(*engine.server);
}

}  // namespace bench
