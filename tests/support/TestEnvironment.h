#pragma once
// Fixtures shared by every test program: a private program folder with its own ODBC ini
// files and settings, scripted message boxes, file dialogs and program starter, and fresh
// databases of the current structure.

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/db/schema.h"
#include "platform/shell.h"
#include "session/SignIn.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace testing_support {

// The administrator that ProgramFolderTest creates; the scripted sign-in answers with him unless
// a test queues other answers.
inline constexpr const char* kTestUser = "ADMIN";
inline constexpr const char* kTestPassword = "test-password";
inline constexpr int kTestIterations = 1000;

// Points ODBCINI, ODBCSYSINI and the settings at a temporary folder, and installs the scripted
// providers. Every box that offers a choice must have a queued answer.
class IsolatedTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary folder that holds everything of this test.
    QString root() const { return tmp_->path(); }
    // A path inside root().
    QString path(const QString& name) const { return root() + QLatin1Char('/') + name; }

    std::shared_ptr<msgbox::ScriptedProvider> boxes;
    std::shared_ptr<files::ScriptedDialogs> dialogs;
    std::shared_ptr<shell::ScriptedStarter> starter;
    std::shared_ptr<signin::ScriptedPrompt> signIn;

private:
    std::unique_ptr<QTemporaryDir> tmp_;
    std::shared_ptr<msgbox::Provider> previousBoxes_;
    std::shared_ptr<files::DialogProvider> previousDialogs_;
    std::shared_ptr<shell::Starter> previousStarter_;
    std::shared_ptr<signin::Prompt> previousSignIn_;
};

// An isolated test with a program folder set up as the installer does (shipped data,
// every database of the current structure with its shipped rows, data sources, ini files).
class ProgramFolderTest : public IsolatedTest {
protected:
    void SetUp() override;

    QString folder() const { return folder_; }
    // A connection to one of the program folder's data sources.
    db::Connection& connection(schema::DataSource ds);

    // Whether SetUp creates the test administrator in the main database (a fixture that moves
    // the main database first creates him there itself).
    bool withTestAdministrator_ = true;

private:
    QString folder_;
    std::map<schema::DataSource, std::unique_ptr<db::Connection>> connections_;
};

// Settings of the test PostgreSQL server (MOVREL_TEST_PG, "host=... port=... user=..."), or
// nothing when none is configured or it does not answer.
struct PgServer {
    QString host;
    int port = 5432;
    QString user;
    QString connectionText(const QString& database) const;
};
std::optional<PgServer> testPgServer();
// The same server's superuser (MOVREL_TEST_PG_SUPERUSER), with which a test plants what only a
// superuser can make (an event trigger, a function in the server's catalog, a subscription), or
// shows that the program refuses to work as one; nothing when none is given. The tests, like an
// office, work as the ordinary user of MOVREL_TEST_PG.
std::optional<PgServer> testPgSuperuser();

// A throw-away database on the test server, dropped when the object goes.
class PgScratchDatabase {
public:
    explicit PgScratchDatabase(const PgServer& server);
    ~PgScratchDatabase();
    const QString& name() const { return name_; }
    QString connectionText() const { return server_.connectionText(name_); }

private:
    PgServer server_;
    QString name_;
};

// The two kinds of database every statement must run on.
enum class Engine { SQLite, PostgreSQL };
void PrintTo(Engine e, std::ostream* os);
std::string engineName(const ::testing::TestParamInfo<Engine>& param);

// A fresh main database with the current schema, on the embedded engine or on the PostgreSQL
// test server (where column types and widths are enforced); skipped, saying so, without a
// server. Instantiate with MOVREL_ENGINES.
class FreshMainDatabaseTest : public IsolatedTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<PgScratchDatabase> pg_;  // outlives the connection
    db::Connection conn_;
};

// A program folder (ProgramFolderTest) whose main database, behind the data sources MOVREL_B and
// TAXSYSTEM, lies on the embedded engine or on a scratch database of the PostgreSQL test server,
// so that windows and start-up paths run on both engines; skipped, saying so, without a server.
// Instantiate with MOVREL_ENGINES.
class EngineProgramFolderTest : public ProgramFolderTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    // What MovrelB.ini would name for the main database: its file, or the server location behind
    // MOVREL_B (as the upgrade at start-up takes it).
    QString mainDatabaseLocation() const;

private:
    std::unique_ptr<PgScratchDatabase> pg_;
};

// Registers a user data source on an SQLite file (created empty when `create`).
void registerSqliteDsn(const QString& dsn, const QString& file, int timeoutMs = 5000);

}  // namespace testing_support

#define MOVREL_ENGINES                                                                           \
    ::testing::Values(::testing_support::Engine::SQLite, ::testing_support::Engine::PostgreSQL), \
        ::testing_support::engineName

// Skips the test, saying why, when the test server's superuser is not given or does not answer.
#define MOVREL_REQUIRE_PG_SUPERUSER(var)                                                                    \
    const auto var##_opt = ::testing_support::testPgSuperuser();                                            \
    if (!var##_opt)                                                                                         \
        GTEST_SKIP() << "no superuser of the PostgreSQL test server (set MOVREL_TEST_PG_SUPERUSER; scripts/test does)"; \
    const ::testing_support::PgServer& var = *var##_opt

// Skips the test, saying why, when no PostgreSQL server is reachable.
#define MOVREL_REQUIRE_PG(var)                                                                        \
    const auto var##_opt = ::testing_support::testPgServer();                                         \
    if (!var##_opt)                                                                                   \
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)"; \
    const ::testing_support::PgServer& var = *var##_opt
