#pragma once
// Program folders set up as offices, on the embedded files or on the PostgreSQL test server
// (databases under prefixes of the test's own, dropped at its end), with connections to their
// databases reached without the account's registrations: for the tests of an office's backup
// and restore.

#include "TestEnvironment.h"
#include "TestText.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "platform/db/db_backup.h"
#include "session/accounts.h"

#include <unistd.h>

#include <map>
#include <memory>

namespace testing_support {

class OfficeFoldersTest : public IsolatedTest, public ::testing::WithParamInterface<Engine> {
protected:
    // `tag` begins the test's own prefixes on the server.
    explicit OfficeFoldersTest(const char* tag) : tag_(QString::fromLatin1(tag)) {}

    void SetUp() override
    {
        IsolatedTest::SetUp();
        server_ = testPgServer();
        if (GetParam() == Engine::PostgreSQL && !server_)
            GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    }
    void TearDown() override
    {
        connections_.clear();
        if (server_) {
            try {
                db::Connection admin;
                admin.open(server_->connectionText(QStringLiteral("postgres")));
                // One database that cannot be dropped leaves the others to be dropped still.
                for (const QString& prefix : prefixes_)
                    for (schema::DataSource ds : schema::allDataSources())
                        try {
                            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1_%2 WITH (FORCE)")
                                              .arg(prefix, schema::dsnName(ds).toLower()));
                        } catch (const db::DbError&) {
                        }
            } catch (const db::DbError&) {  // no server to reach: nothing of ours to drop there
            }
        }
        IsolatedTest::TearDown();
    }

    // A program folder's databases on the server under a prefix of this test's own, or nothing on
    // the embedded files.
    std::optional<setup::ServerOptions> on(Engine engine, const char* name)
    {
        if (engine == Engine::SQLite)
            return std::nullopt;
        setup::ServerOptions o;
        o.host = server_->host;
        o.port = server_->port;
        o.user = server_->user;
        // A name is one prefix within a test, numbered by the test within the process: a test run
        // after another in the same process never meets databases the earlier one could not drop.
        static int tests = 0;
        if (number_ == 0)
            number_ = ++tests;
        o.prefix = QStringLiteral("%1_%2_%3_%4").arg(tag_).arg(::getpid()).arg(number_).arg(QString::fromLatin1(name));
        if (!prefixes_.contains(o.prefix))
            prefixes_ << o.prefix;
        return o;
    }

    // A program folder set up as an office is: its first administrator made.
    void setUpOffice(const QString& folder, const std::optional<setup::ServerOptions>& server)
    {
        setup::setUpProgramFolder(folder, server);
        ASSERT_TRUE(accounts::createFirstAdministrator(
            open(folder, schema::DataSource::MovrelB),
            {QStringLiteral("ADMIN"), QStringLiteral("Admin"), QStringLiteral("admin-pw1"), QStringLiteral("admin-pw1"),
             QString()},
            1000));
    }

    // A connection to a database of a folder, reached without the account's registrations.
    db::Connection& open(const QString& folder, schema::DataSource ds)
    {
        auto& c = connections_[{folder, ds}];
        if (!c) {
            c = std::make_unique<db::Connection>();
            c->open(*setup::folderConnectionText(folder, schema::dsnName(ds)));
        }
        return *c;
    }

    std::vector<db::OfficeDatabase> databasesOf(const QString& folder)
    {
        std::vector<db::OfficeDatabase> out;
        for (const setup::DataSourceBinding& b : setup::officeDatabases(folder))
            for (schema::DataSource ds : schema::allDataSources())
                if (schema::dsnName(ds) == b.dsn)
                    out.push_back({ds, setup::connectionText(b), b.describe()});
        return out;
    }

    std::optional<PgServer> server_;
    QStringList prefixes_;
    std::map<std::pair<QString, schema::DataSource>, std::unique_ptr<db::Connection>> connections_;

private:
    QString tag_;
    int number_ = 0;
};

}  // namespace testing_support
