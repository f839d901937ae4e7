#include "TestEnvironment.h"

#include "administration/ProgramSetup.h"
#include "platform/files.h"
#include "platform/odbc_dsn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace testing_support;

namespace {

class ProgramSetupTest : public IsolatedTest {
protected:
    QString folder() const { return path(QStringLiteral("prog")); }
};

TEST_F(ProgramSetupTest, MakesAWorkingProgramFolder)
{
    setup::setUpProgramFolder(folder(), std::nullopt);

    EXPECT_EQ(files::readFirstLine(folder() + QStringLiteral("/MovrelB.ini")),
              setup::databaseFilePath(folder(), QStringLiteral("MOVREL_B")));
    EXPECT_EQ(files::readFirstLine(folder() + QStringLiteral("/MovrelP.ini")),
              setup::databaseFilePath(folder(), QStringLiteral("MOVREL_P")));
    EXPECT_EQ(files::readFirstLine(folder() + QStringLiteral("/UserId.ini")), QString::fromLatin1(setup::kFirstUserId));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Quenda.ini"))));  // one folder up

    // Every data source answers by name; the report source shares the main file.
    for (const char* dsn : {"MOVREL_B", "MOVREL_CA_B", "MOVREL_P", "MOVREL_CA_P", "QUENDARIS", "EFILLINGSYSTEM", "TAXSYSTEM"}) {
        db::Connection c;
        EXPECT_NO_THROW(c.open(QString::fromLatin1(dsn))) << dsn;
    }
    db::Connection main;
    main.open(QStringLiteral("MOVREL_B"));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID")).toString(), QStringLiteral("B"));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT VERSION FROM RNQTAX_VERSIONS")).toString(), QStringLiteral("2012.4"));
    db::Connection partnership;
    partnership.open(QStringLiteral("MOVREL_P"));
    EXPECT_EQ(partnership.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID")).toString(), QStringLiteral("P"));
    // The shipped code lists are loaded into both databases that keep them.
    for (db::Connection* c : {&main, &partnership}) {
        EXPECT_GT(c->scalar(QStringLiteral("SELECT COUNT(*) FROM BUSINESS")).toLongLong(), 1000);
        EXPECT_GT(c->scalar(QStringLiteral("SELECT COUNT(*) FROM COUNTRY")).toLongLong(), 200);
    }
    EXPECT_GT(main.scalar(QStringLiteral("SELECT COUNT(*) FROM PUBLIC_RULINGS")).toLongLong(), 0);
    EXPECT_GT(main.scalar(QStringLiteral("SELECT COUNT(*) FROM BANK_CODE")).toLongLong(), 0);
    EXPECT_EQ(db::readDsnValue(QStringLiteral("TAXSYSTEM"), QStringLiteral("Database")),
              setup::databaseFilePath(folder(), QStringLiteral("MOVREL_B")));
}

TEST_F(ProgramSetupTest, RefusesToOverwriteButRepairsAHalfMadeFolder)
{
    setup::setUpProgramFolder(folder(), std::nullopt);
    {
        db::Connection main;
        main.open(QStringLiteral("MOVREL_B"));
        main.execute(QStringLiteral("INSERT INTO YEAR_ASSESSMENT (YA) VALUES ('2099')"));
    }
    try {
        setup::setUpProgramFolder(folder(), std::nullopt);
        FAIL() << "a second set-up overwrote the databases";
    } catch (const setup::SetupError& e) {
        EXPECT_EQ(e.kind(), setup::SetupError::Refused);
    }
    db::Connection main;
    main.open(QStringLiteral("MOVREL_B"));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = '2099'")).toLongLong(), 1);
    main.close();

    // A set-up that stopped half-way leaves its mark; the next one finishes the job.
    QFile marker(folder() + QStringLiteral("/.setup-incomplete"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QFile::remove(setup::databaseFilePath(folder(), QStringLiteral("EFILLINGSYSTEM")));
    EXPECT_NO_THROW(setup::setUpProgramFolder(folder(), std::nullopt));
    EXPECT_FALSE(marker.exists());
    db::Connection efiling;
    EXPECT_NO_THROW(efiling.open(QStringLiteral("EFILLINGSYSTEM")));
}

TEST_F(ProgramSetupTest, AFolderThatCannotBeWrittenIsReported)
{
    QFile blocker(path(QStringLiteral("file-not-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        setup::setUpProgramFolder(path(QStringLiteral("file-not-folder/prog")), std::nullopt);
        FAIL() << "set up inside a file";
    } catch (const setup::SetupError& e) {
        EXPECT_EQ(e.kind(), setup::SetupError::Failed);
        EXPECT_TRUE(e.message().contains(QStringLiteral("Cannot create the program folder")));
    }
}

TEST_F(ProgramSetupTest, ServerAddressesAreCheckedAndCarryNoPassword)
{
    const auto o = setup::ServerOptions::parse(QStringLiteral("postgresql://tax@db.office:5433/firm"));
    EXPECT_EQ(o.host, QStringLiteral("db.office"));
    EXPECT_EQ(o.port, 5433);
    EXPECT_EQ(o.user, QStringLiteral("tax"));
    EXPECT_EQ(o.databaseName(QStringLiteral("MOVREL_CA_B")), QStringLiteral("firm_movrel_ca_b"));
    for (const char* bad : {"http://db", "postgresql://u:secret@db/x", "postgresql://db/bad-name", "db.office"})
        EXPECT_THROW(setup::ServerOptions::parse(QString::fromLatin1(bad)), setup::SetupError) << bad;
}

TEST_F(ProgramSetupTest, ServerAddressesThatCannotBeUsedAreRefusedWithoutShowingAPassword)
{
    struct Case {
        const char* address;
        const char* reason;  // a part of the message
    };
    const Case cases[] = {
        {"postgresql://tax:s3cret@db office:5432/firm", "expected postgresql://"},  // malformed, with a password
        {"postgresql://tax:s3cret@db:99999/firm", "expected postgresql://"},
        {"postgresql://tax;Driver=x@db/firm", "\";\""},
        {"postgresql://tax%7Bx@db/firm", "\"{\""},
        {"postgresql://tax%0Ax@db/firm", "control character"},
        {"postgresql://tax@db/firm?password=s3cret", "no options"},
        {"postgresql://tax@db/firm#s3cret", "no options"},
        {"postgresql://tax@db:0/firm", "port"},
    };
    for (const Case& c : cases) {
        try {
            setup::ServerOptions::parse(QString::fromLatin1(c.address));
            ADD_FAILURE() << c.address << " was taken";
        } catch (const setup::SetupError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("s3cret"))) << e.message().toStdString();
        }
    }
}

TEST_F(ProgramSetupTest, AFolderAConnectionCannotCarryIsRefusedBeforeAnythingIsMade)
{
    // The last is a name MovrelB.ini, a Windows-1252 file, could not spell for the start-up.
    for (const QString& name : {QStringLiteral("prog;x"), QStringLiteral("prog{x}"), QStringLiteral("prog\nDriver=x"),
                                QStringLiteral("Pejabat \u7a0e\u52a1")}) {
        const QString bad = path(name);
        try {
            setup::setUpProgramFolder(bad, std::nullopt);
            ADD_FAILURE() << name.toStdString() << " was set up";
        } catch (const setup::SetupError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("cannot be a program folder")))
                << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(bad)) << name.toStdString();
    }
    // Nothing was made anywhere: no database beside the folders, no data source registered.
    QStringList made = QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    made.removeAll(QStringLiteral("settings"));
    EXPECT_EQ(made, QStringList());
    EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B")));

    // A folder with letters beyond ASCII that the program's files can spell works, and the
    // start-up finds the main database through MovrelB.ini.
    const QString wide = path(QStringLiteral("Pejabat \u00e9t\u00e9 \u20ac"));
    setup::setUpProgramFolder(wide, std::nullopt);
    EXPECT_TRUE(QFileInfo(files::readFirstLine(wide + QStringLiteral("/MovrelB.ini")).trimmed()).isFile());
    db::Connection main;
    main.open(QStringLiteral("MOVREL_B"));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID")).toString(), QStringLiteral("B"));
}

TEST_F(ProgramSetupTest, SetsUpOnAPostgreSQLServer)
{
    MOVREL_REQUIRE_PG(server);
    setup::ServerOptions o;
    o.host = server.host;
    o.port = server.port;
    o.user = server.user;
    o.prefix = QStringLiteral("setup_test_%1").arg(::getpid());
    setup::setUpProgramFolder(folder(), o);
    db::Connection main;
    main.open(QStringLiteral("MOVREL_B"));
    EXPECT_EQ(main.dialect(), db::Dialect::PostgreSQL);
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID")).toString(), QStringLiteral("B"));
    main.close();
    // The second set-up on the same server refuses.
    EXPECT_THROW(setup::setUpProgramFolder(path(QStringLiteral("prog2")), o), setup::SetupError);

    db::Connection admin;
    admin.open(server.connectionText(QStringLiteral("postgres")));
    for (schema::DataSource ds : schema::allDataSources())
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(o.databaseName(schema::dsnName(ds))));
}

}  // namespace
