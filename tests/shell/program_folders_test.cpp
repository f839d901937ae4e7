// Two program folders set up on one account: the account's data sources carry one set of names,
// which the later set-up registers on its own databases. A program running on the first folder
// goes on working on that folder's databases with every connection it opens later.

#include "TestEnvironment.h"
#include "TestText.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "app/frmMainMenu.h"
#include "platform/files.h"
#include "platform/db/odbc_dsn.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "session/accounts.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QWidget>

#include <unistd.h>

using namespace testing_support;

namespace program_folders {

// The second folder's program, run by the test below as a process of its own: the folder, the
// server's prefix (empty on the embedded files), the account's ODBC file and settings folder.
const char* const kSecondFolderVar = "MOVREL_SECOND_PROGRAM_FOLDER";

const char* const kReportDsn = schema::kReportDsn;

// Every data source a program reaches by name.
QStringList dataSources()
{
    QStringList out;
    for (schema::DataSource ds : schema::allDataSources())
        out << schema::dsnName(ds);
    return out << QString::fromLatin1(kReportDsn);
}

// Writes "<who>:<data source>" into the database that a connection leads to.
void mark(db::Connection& conn, const QString& who, const QString& dsn)
{
    conn.execute(S("CREATE TABLE IF NOT EXISTS OFFICE_MARK (WHO VARCHAR(40))"));
    conn.insertRow(S("OFFICE_MARK"), {{S("WHO"), who + QLatin1Char(':') + dsn}});
}

std::optional<setup::ServerOptions> serverOf(const QString& prefix)
{
    if (prefix.isEmpty())
        return std::nullopt;
    const auto pg = testPgServer();
    setup::ServerOptions o;
    o.host = pg->host;
    o.port = pg->port;
    o.user = pg->user;
    o.prefix = prefix;
    return o;
}

// Sets up a program folder and gives it the test's administrator, as the set-up's command does.
void setUp(const QString& folder, const QString& prefix)
{
    setup::setUpProgramFolder(folder, serverOf(prefix));
    db::Connection main;
    main.open(*setup::folderConnectionText(folder, S("MOVREL_B")));
    ASSERT_TRUE(accounts::createFirstAdministrator(main,
                                                   {QString::fromLatin1(kTestUser),
                                                    S("Test Administrator"),
                                                    QString::fromLatin1(kTestPassword),
                                                    QString::fromLatin1(kTestPassword),
                                                    {}},
                                                   kTestIterations));
}

// Starts the program of a folder as the main window does; the rights, main, capital-allowance and
// partnership connections are open afterwards.
void start(const QString& folder)
{
    files::setProgramFolder(folder);
    ResetMainModule();
    ASSERT_TRUE(forms::form<frmMainMenu>()->Form_Load());
    ASSERT_TRUE(gConnMain.isOpen() && gConnCA.isOpen() && gSecurity.DBF.isOpen() && IsPartnershipConnected());
}

// Every connection of the running program, by the data source it was opened on; the e-filing
// database is opened as its first export opens it, and the report data source as a report does.
void markEveryDatabase(const QString& who, db::Connection& report)
{
    OpenEFilingConnection(msgbox::Show);
    mark(gConnMain, who, S("MOVREL_B"));
    mark(gConnCA, who, S("MOVREL_CA_B"));
    mark(gConnP, who, S("MOVREL_P"));
    mark(gConnCAP, who, S("MOVREL_CA_P"));
    mark(gSecurity.DBF, who, S("QUENDARIS"));
    mark(gConnEFiling, who, S("EFILLINGSYSTEM"));
    report.open(QString::fromLatin1(kReportDsn));
    mark(report, who, QString::fromLatin1(kReportDsn));
}

class OfficeWholeFolders : public IsolatedTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        if (GetParam() == Engine::PostgreSQL && !testPgServer())
            GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
        ResetMainModule();
        setEndProgramHook([this](int) { ++endings; });
    }
    void TearDown() override
    {
        for (QWidget* w : forms::loadedForms()) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        ResetMainModule();
        menu::clearRegistrations();
        setEndProgramHook(nullptr);
        if (const auto pg = testPgServer(); pg && GetParam() == Engine::PostgreSQL) {
            try {
                db::Connection admin;
                admin.open(pg->connectionText(S("postgres")));
                for (const QString& prefix : {prefix(S("a")), prefix(S("b"))})
                    for (schema::DataSource ds : schema::allDataSources())
                        admin.execute(
                            S("DROP DATABASE IF EXISTS %1_%2 WITH (FORCE)").arg(prefix, schema::dsnName(ds).toLower()));
            } catch (const db::DbError&) {
            }
        }
        IsolatedTest::TearDown();
    }

    QString prefix(const QString& folder) const
    {
        return GetParam() == Engine::PostgreSQL ? S("owf_%1_%2").arg(::getpid()).arg(folder) : QString();
    }

    // Who wrote into each database of a folder, reached by the folder's own locations.
    std::map<std::string, std::string> marksIn(const QString& folder)
    {
        std::map<std::string, std::string> out;
        for (const setup::DataSourceBinding& b : setup::officeDatabases(folder)) {
            db::Connection c;
            c.open(setup::connectionText(b));
            QStringList who;
            if (c.tableExists(S("OFFICE_MARK"))) {
                db::Recordset rs = c.query(S("SELECT WHO FROM OFFICE_MARK"));
                while (rs.next())
                    who << rs.text(S("WHO"));
            }
            who.sort();
            out[b.dsn.toStdString()] = who.join(QStringLiteral(", ")).toStdString();
        }
        return out;
    }

    int endings = 0;
};

// The program of the first folder keeps running while the second folder is set up and its
// program writes; then the first one opens the connections a running program opens later (the
// e-filing database at its first export, the partnership databases once their configuration is
// confirmed, the main and rights connections again, a server connection after the server was
// lost) and writes through every one of them. Each folder's databases hold what its own program
// wrote, and nothing of the other's.
TEST_P(OfficeWholeFolders, TwoFoldersOnOneAccountEachWriteOnlyIntoTheirOwnDatabases)
{
    const QString a = path(S("office-a"));
    const QString b = path(S("office-b"));
    ASSERT_NO_FATAL_FAILURE(setUp(a, prefix(S("a"))));
    ASSERT_NO_FATAL_FAILURE(start(a));

    // The second folder is set up, and its program runs and writes, as a process of its own.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSecondFolderVar), QStringList{b, prefix(S("b")), qEnvironmentVariable("ODBCINI"),
                                                                  qEnvironmentVariable("MOVREL_SETTINGS_DIR")}
                                                          .join(QLatin1Char('\n')));
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(), {S("--gtest_filter=OfficeWholeSecondFolder.RunsItsProgram")});
    ASSERT_TRUE(second.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(second.readAll());
    ASSERT_EQ(second.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains(S("[       OK ]"))) << output.toStdString();
    // The account's data sources lead to the second folder's databases now, every one of them.
    ASSERT_EQ(setup::misdirectedSources(setup::folderBindings(a)).size(), size_t(7));

    // What the first program opens later.
    OpenEFilingConnection(msgbox::Show);
    EXPECT_FALSE(ConnectPartnershipDatabases(QString()).has_value());
    ASSERT_TRUE(IsPartnershipConnected());
    gConnMain.close();
    ASSERT_TRUE(OpenMainConnection(msgbox::Show));
    if (GetParam() == Engine::PostgreSQL) {
        // The server loses the capital-allowance connection: the next statement connects again.
        const auto pg = testPgServer();
        db::Connection admin;
        admin.open(pg->connectionText(S("postgres")));
        admin.query(S("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ?"),
                    {prefix(S("a")) + S("_movrel_ca_b")});
        // The next read finds the connection lost and connects again, by the data source's name.
        EXPECT_EQ(gConnCA.scalar(S("SELECT 1")).toInt(), 1);
    }
    db::Connection report;
    markEveryDatabase(S("A"), report);
    report.close();

    std::map<QString, QStringList> expected;
    for (const QString& dsn : dataSources())
        if (dsn != QLatin1String(kReportDsn))
            expected[dsn] = QStringList{S("%1:") + dsn};
    expected[S("MOVREL_B")] << S("%1:") + QString::fromLatin1(kReportDsn);
    const auto of = [&](const QString& who) {
        std::map<std::string, std::string> out;
        for (const auto& [dsn, marks] : expected) {
            QStringList filled;
            for (const QString& m : marks)
                filled << m.arg(who);
            filled.sort();
            out[dsn.toStdString()] = filled.join(QStringLiteral(", ")).toStdString();
        }
        return out;
    };
    EXPECT_EQ(marksIn(a), of(S("A")));
    EXPECT_EQ(marksIn(b), of(S("B")));
    EXPECT_EQ(endings, 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, OfficeWholeFolders, MOVREL_ENGINES);

// The second folder's program of the test above: set up on the account the test's first folder
// uses, started, and writing into each of its databases. Runs only as that test's process.
TEST(OfficeWholeSecondFolder, RunsItsProgram)
{
    const QStringList job = qEnvironmentVariable(kSecondFolderVar).split(QLatin1Char('\n'));
    if (job.size() != 4)
        GTEST_SKIP() << "runs only as the second program of the test of two program folders";
    qputenv("ODBCINI", job[2].toLocal8Bit());
    qputenv("MOVREL_SETTINGS_DIR", job[3].toLocal8Bit());
    auto signIn = std::make_shared<signin::ScriptedPrompt>();
    signIn->fallback = signin::Credentials{QString::fromLatin1(kTestUser), QString::fromLatin1(kTestPassword)};
    signin::setPrompt(signIn);
    auto boxes = std::make_shared<msgbox::ScriptedProvider>();
    boxes->onUnexpected = [](const QString& what) { ADD_FAILURE() << "message box: " << what.toStdString(); };
    msgbox::install(boxes);
    accounts::setHashIterations(kTestIterations);
    setEndProgramHook([](int) { ADD_FAILURE() << "the program ended"; });

    ASSERT_NO_FATAL_FAILURE(setUp(job[0], job[1]));
    ASSERT_NO_FATAL_FAILURE(start(job[0]));
    db::Connection report;
    markEveryDatabase(S("B"), report);
    report.close();
    for (QWidget* w : forms::loadedForms()) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
    ResetMainModule();
}

}  // namespace program_folders
