// A database that someone brings may carry triggers and views of its own. A trigger planted in an
// older database survived the upgrade and, at one failed sign-in, set the administrator's password
// to a known text. The upgrade and the start-up drop every trigger and view (the program makes
// none) and name them.

#include "TestText.h"
#include "TestEnvironment.h"

#include "administration/ProgramSetup.h"
#include "administration/mduVersionUpgrade.h"
#include "administration/upgrade.h"
#include "platform/db_structure.h"
#include "platform/odbc_dsn.h"
#include "shell/MainModule.h"
#include "shell/accounts.h"

#include <QFile>

using namespace testing_support;

namespace {

// What someone plants: a trigger that sets every password at the next failed sign-in, and a
// view.
void plant(db::Connection& conn)
{
    if (conn.dialect() == db::Dialect::PostgreSQL) {
        conn.execute(
            S("CREATE FUNCTION PWN_FN() RETURNS TRIGGER AS $$ BEGIN "
               "UPDATE SYSTEMADMIN SET PASSWORD = 'known'; RETURN NEW; END $$ LANGUAGE plpgsql"));
        conn.execute(S("CREATE TRIGGER PWN AFTER INSERT ON SIGNIN_FAILURE FOR EACH ROW EXECUTE FUNCTION PWN_FN()"));
    } else {
        conn.execute(
            S("CREATE TRIGGER PWN AFTER INSERT ON SIGNIN_FAILURE BEGIN "
               "UPDATE SYSTEMADMIN SET PASSWORD = 'known'; END"));
    }
    conn.execute(S("CREATE VIEW \"ALL \"\"ACCOUNTS\"\"\" AS SELECT USERID, PASSWORD FROM SYSTEMADMIN"));
}

using HostileDatabase = FreshMainDatabaseTest;

}  // namespace

TEST_P(HostileDatabase, TheUpgradeDropsAndNamesTheTriggersAndViewsThatAreNotThePrograms)
{
    ASSERT_TRUE(accounts::createFirstAdministrator(
        conn_, {S("Boss"), S("The Boss"), S("boss-pw1"), S("boss-pw1"), {}}, kTestIterations));
    plant(conn_);
    ASSERT_EQ(db::triggersAndViews(conn_).size(), 2u);
    upgrade::Options o;
    o.evenWhenCurrent = true;
    const upgrade::Outcome out = upgrade::run(conn_, o);
    EXPECT_TRUE(out.removed.contains(S("trigger PWN on SIGNIN_FAILURE"), Qt::CaseInsensitive))
        << out.removed.join(S("; ")).toStdString();
    EXPECT_TRUE(out.removed.contains(S("view ALL \"ACCOUNTS\""), Qt::CaseInsensitive))
        << out.removed.join(S("; ")).toStdString();
    EXPECT_TRUE(db::triggersAndViews(conn_).empty());
    // The failed sign-in the trigger waited for changes nothing now.
    EXPECT_FALSE(accounts::signIn(conn_, S("boss"), S("wrong-pw")));
    EXPECT_FALSE(accounts::signIn(conn_, S("boss"), S("known")));
    EXPECT_TRUE(accounts::signIn(conn_, S("boss"), S("boss-pw1")));
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileDatabase, MOVREL_ENGINES);

namespace {

class HostileStartUp : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ResetMainModule();
    }
    void TearDown() override
    {
        ResetMainModule();
        ProgramFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(HostileStartUp, ACurrentDatabaseBroughtInIsOpenedOnlyWithoutItsTriggersAndViews)
{
    const QString main = setup::databaseFilePath(folder(), schema::dsnName(schema::DataSource::MovrelB));
    {
        db::Connection c;
        db::openDatabaseFile(c, main);
        plant(c);
    }
    connection(schema::DataSource::MovrelCaB)
        .execute(S("CREATE TRIGGER CA_PWN AFTER INSERT ON CA BEGIN DELETE FROM CA; END"));
    // The rights database: a trigger that lifts every denial as soon as another one is given.
    connection(schema::DataSource::Quendaris)
        .execute(S("CREATE TRIGGER RIGHTS_PWN AFTER INSERT ON SECURITY_ACCESS_B BEGIN "
                    "DELETE FROM SECURITY_ACCESS_B; END"));
    connection(schema::DataSource::EFilingSystem).execute(S("CREATE VIEW EXPORTED AS SELECT * FROM EFILLING10"));
    EXPECT_TRUE(UpgradeMainDatabase(main));
    ASSERT_EQ(boxes->shown.size(), 4u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("The main database held triggers or views")));
    EXPECT_TRUE(boxes->shown[0].text.contains(S("trigger PWN on SIGNIN_FAILURE")));
    EXPECT_TRUE(boxes->shown[1].text.contains(S("trigger CA_PWN on CA")));
    EXPECT_TRUE(boxes->shown[2].text.startsWith(S("The rights database held triggers or views")));
    EXPECT_TRUE(boxes->shown[2].text.contains(S("trigger RIGHTS_PWN on SECURITY_ACCESS_B")));
    EXPECT_TRUE(boxes->shown[3].text.startsWith(S("The e-filing database held triggers or views")));
    EXPECT_TRUE(boxes->shown[3].text.contains(S("view EXPORTED")));
    for (const auto source :
         {schema::DataSource::MovrelCaB, schema::DataSource::Quendaris, schema::DataSource::EFilingSystem})
        EXPECT_TRUE(db::triggersAndViews(connection(source)).empty()) << schema::dsnName(source).toStdString();
    QFile log(files::logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("trigger PWN on SIGNIN_FAILURE"));
    db::Connection c;
    db::openDatabaseFile(c, main);
    EXPECT_TRUE(db::triggersAndViews(c).empty());
    // The next start finds nothing to say.
    boxes->shown.clear();
    EXPECT_TRUE(UpgradeMainDatabase(main));
    EXPECT_TRUE(boxes->shown.empty());
}
