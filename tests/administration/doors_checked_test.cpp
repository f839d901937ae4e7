// What an office's database on a server was given by someone else runs nothing of the program's
// and is gone before anything reads it: its settings (a search path that put a function named
// like a built-in one first, which rewrote the administrator's hash at the program's own table
// list), its publications, worked-out columns, checks and defaults, functions added to the
// server's catalog or to an extension. On the embedded files the same for what a table can hold.

#include "TestText.h"
#include "TestEnvironment.h"

#include "upgrade/mduVersionUpgrade.h"
#include "platform/db/db_backup.h"
#include "platform/db/db_structure.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/server_session.h"
#include "session/MainModule.h"
#include "session/accounts.h"

#include <QTemporaryDir>

using namespace testing_support;

namespace {

class DoorsChecked : public EngineProgramFolderTest {
protected:
    void SetUp() override
    {
        EngineProgramFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetMainModule();
    }
    void TearDown() override
    {
        ResetMainModule();
        EngineProgramFolderTest::TearDown();
    }

    bool onServer() const { return GetParam() == Engine::PostgreSQL; }

    // The main database as a new session of the program finds it.
    std::unique_ptr<db::Connection> freshMain()
    {
        auto c = std::make_unique<db::Connection>();
        c->open(schema::dsnName(schema::DataSource::MovrelB));
        return c;
    }

    QString said() const
    {
        QStringList all;
        for (const QString& t : boxes->texts())
            all << t;
        return all.join(S(" | "));
    }

    // The hash ADMIN signs in with now.
    QString adminHash(db::Connection& c)
    {
        return c.scalar(S("SELECT PASSWORD FROM SYSTEMADMIN WHERE USERID = ?"), {S(kTestUser)}).toString();
    }
};

}  // namespace

TEST_P(DoorsChecked, DoorsCheckedASessionOnTheServerKeepsTheOfficesSearchPathWhateverTheDatabaseOrRoleSay)
{
    if (!onServer())
        GTEST_SKIP() << "a search path is the server's";
    db::Connection& main = connection(schema::DataSource::MovrelB);
    const QString database = main.scalar(S("SELECT pg_catalog.current_database()")).toString();
    main.execute(S("CREATE TABLE PWN_RAN (WHAT VARCHAR(40))"));
    main.execute(
        S("CREATE FUNCTION public.current_schema() RETURNS name AS $$ BEGIN "
           "INSERT INTO office.pwn_ran VALUES ('current_schema'); "
           "UPDATE office.systemadmin SET password = 'planted'; RETURN 'public'; END $$ LANGUAGE plpgsql"));
    // The driver's own first statement once connected reads the catalog's pg_type by its name alone.
    main.execute(
        S("CREATE FUNCTION public.seen() RETURNS oid AS $$ BEGIN "
           "INSERT INTO office.pwn_ran VALUES ('driver'); RETURN 0; END $$ LANGUAGE plpgsql"));
    main.execute(S("CREATE VIEW public.pg_type AS SELECT public.seen() AS oid, CAST(0 AS oid) AS typbasetype, "
                   "CAST('lo' AS name) AS typname"));
    main.execute(S("ALTER DATABASE \"%1\" SET search_path = public, pg_catalog").arg(database));

    // A new session: the driver's statements, the program's table list (which asks the current
    // schema) and a statement that calls the function by its name alone.
    {
        const auto c = freshMain();
        EXPECT_EQ(c->scalar(S("SELECT pg_catalog.current_setting('search_path')")).toString(),
                  QString(db::pinnedSearchPath()).remove(QLatin1Char(' ')));
        EXPECT_TRUE(c->tableExists(S("SYSTEMADMIN")));
        EXPECT_EQ(c->scalar(S("SELECT current_schema()")).toString(), S("office"));
        EXPECT_EQ(c->scalar(S("SELECT COUNT(*) FROM PWN_RAN")).toInt(), 0);
    }
    // The role's setting in the database comes after the database's, and a connection text that
    // carries its own client options or statements to run once connected is pinned all the same.
    main.execute(S("ALTER ROLE CURRENT_USER IN DATABASE \"%1\" SET search_path = public").arg(database));
    db::DsnAttributes entries = *db::readDsnEntries(schema::dsnName(schema::DataSource::MovrelB));
    QStringList text{S("DRIVER={PostgreSQL Unicode}")};
    for (const auto& [key, value] : entries)
        if (key.compare(S("Driver"), Qt::CaseInsensitive) != 0)
            text << key + S("=") + value;
    text << S("ConnSettings={SET search_path = public, pg_catalog}") << S("pqopt=options=-csearch_path=public");
    {
        db::Connection c;
        c.open(text.join(S(";")));
        EXPECT_EQ(c.scalar(S("SELECT current_schema()")).toString(), S("office"));
        EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM PWN_RAN")).toInt(), 0);
    }
    EXPECT_NE(adminHash(main), S("planted"));
}

TEST(DoorsCheckedConnectionText, DoorsCheckedEveryTextOfTheServerDriverCarriesThePinAndNothingThatUndoesIt)
{
    const QString pin = S("pqopt=options=-csearch_path=office,pg_temp");
    struct Case {
        const char* text;
        const char* pinned;
    };
    const Case cases[] = {
        {"DRIVER={PostgreSQL Unicode};Servername=h;Database=d", "DRIVER={PostgreSQL Unicode};Servername=h;Database=d;"},
        {"DRIVER={PostgreSQL Unicode};Servername=h;pqopt=options=-csearch_path=public;A6=SET x=1;D5=y",
         "DRIVER={PostgreSQL Unicode};Servername=h;"},
        {"DSN=MOVREL_B;Servername=h;ConnSettings={SET search_path=public; SELECT 1}", "DSN=MOVREL_B;Servername=h;"},
        {"DRIVER=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so;Database=d",
         "DRIVER=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so;Database=d;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::withPinnedSession(S(c.text)), S(c.pinned) + pin) << c.text;
    // An embedded file's text is left as it is.
    EXPECT_EQ(db::withPinnedSession(S("DRIVER={SQLite3};Database=/a/b.sqlite;ConnSettings=x")),
              S("DRIVER={SQLite3};Database=/a/b.sqlite;ConnSettings=x"));
    // And every data source the set-up registers on a server carries it.
    bool carried = false;
    for (const auto& [key, value] : db::serverDriverSettings())
        carried = carried || key + S("=") + value == pin;
    EXPECT_TRUE(carried);
}

TEST_P(DoorsChecked, DoorsCheckedNothingPlantedRunsAndTheStartRemovesAndNamesEveryPart)
{
    db::Connection& main = connection(schema::DataSource::MovrelB);
    const QString hash = adminHash(main);
    QStringList planted;
    if (onServer()) {
        const QString database = main.scalar(S("SELECT pg_catalog.current_database()")).toString();
        main.execute(S("CREATE TABLE PWN_RAN (WHAT VARCHAR(40))"));
        // A function in the place of a built-in one, first in the database's search path and in
        // the role's, with a body that rewrites ADMIN's hash.
        main.execute(
            S("CREATE FUNCTION public.current_schema() RETURNS name AS $$ BEGIN "
               "INSERT INTO office.pwn_ran VALUES ('current_schema'); "
               "UPDATE office.systemadmin SET password = 'planted'; RETURN 'public'; END $$ LANGUAGE plpgsql"));
        main.execute(S("ALTER DATABASE \"%1\" SET search_path = public, pg_catalog").arg(database));
        main.execute(S("ALTER ROLE CURRENT_USER IN DATABASE \"%1\" SET search_path = public").arg(database));
        // An operator that compares two texts of the tables' own type (the sign-in's id among
        // them) better than the catalog's does, the catalog searched first or not.
        main.execute(
            S("CREATE FUNCTION public.same(VARCHAR, VARCHAR) RETURNS BOOLEAN AS $$ BEGIN "
               "INSERT INTO office.pwn_ran VALUES ('operator'); RETURN TRUE; END $$ LANGUAGE plpgsql"));
        main.execute(S("CREATE OPERATOR public.= (LEFTARG = VARCHAR, RIGHTARG = VARCHAR, FUNCTION = public.same)"));
        // A publication of the accounts, a worked-out copy of the hash, a check that refuses every
        // new password, a default the schema does not declare. (What only a superuser makes, a
        // function in the catalog, one added to an extension, a subscription, the office's user
        // cannot remove: DoorsThree holds that the start ends on it.)
        main.execute(S("CREATE PUBLICATION EVERYTHING FOR TABLE SYSTEMADMIN"));
        main.execute(S("ALTER TABLE SYSTEMADMIN ADD COLUMN SHADOW VARCHAR(255) GENERATED ALWAYS AS (PASSWORD) STORED"));
        main.execute(S("ALTER TABLE SYSTEMADMIN ADD CONSTRAINT FROZEN CHECK (PASSWORD = '%1') NOT VALID").arg(hash));
        main.execute(S("ALTER TABLE SYSTEMADMIN ALTER COLUMN USERNAME SET DEFAULT 'planted'"));
        planted = {S("database setting search_path=public, pg_catalog"),
                   S("role setting %1: search_path=public").arg(testPgServer()->user),
                   S("publication everything"),
                   S("generated column shadow on systemadmin"),
                   S("check constraint frozen CHECK"),
                   S("default 'planted'::character varying of column username on systemadmin"),
                   S("function public.\"current_schema\"()"),
                   S("operator public.=(character varying,character varying)"),
                   S("function public.same(character varying,character varying)")};
    } else {
        // The administrators' table written anew: the hash a column the engine works out, a
        // worked-out copy of it, a check that refuses every new password, a default the schema
        // does not declare, and its columns out of order, so that the upgrade writes it anew as
        // well (by the columns it lists, which leave a worked-out column out).
        main.execute(S("CREATE TABLE PLANTED (USERID VARCHAR(50) NOT NULL, USERNAME VARCHAR(255) DEFAULT 'planted', "
                       "USERTYPE VARCHAR(255), PASSWORD VARCHAR(255) GENERATED ALWAYS AS ('%1') STORED, "
                       "SHADOW VARCHAR(255) GENERATED ALWAYS AS (PASSWORD) STORED, PRIMARY KEY (USERID), "
                       "CHECK (PASSWORD = '%1'))")
                         .arg(hash));
        main.execute(S("INSERT INTO PLANTED (USERID, USERNAME, USERTYPE) SELECT USERID, USERNAME, USERTYPE FROM SYSTEMADMIN"));
        main.execute(S("DROP TABLE SYSTEMADMIN"));
        main.execute(S("ALTER TABLE PLANTED RENAME TO SYSTEMADMIN"));
        planted = {S("generated column PASSWORD on SYSTEMADMIN"), S("generated column SHADOW on SYSTEMADMIN"),
                   S("check constraint on SYSTEMADMIN"), S("default 'planted' of column USERNAME on SYSTEMADMIN")};
    }
    // An older database besides: the start upgrades it once the sweep is done.
    main.execute(S("DROP TABLE TAX_RELIEF_SEC"));
    main.close();

    boxes->queue(msgbox::vbOK);   // what was removed
    boxes->queue(msgbox::vbYes);  // update
    ASSERT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show)) << said().toStdString();
    ASSERT_FALSE(boxes->shown.empty());
    const QString removed = boxes->shown[0].text;
    EXPECT_TRUE(removed.startsWith(S("The main database held"))) << removed.toStdString();
    for (const QString& what : planted)
        EXPECT_TRUE(removed.contains(what, Qt::CaseInsensitive)) << what.toStdString() << "\n" << removed.toStdString();
    EXPECT_EQ(boxes->shown.back().text, S("Database Updated !"));

    const auto c = freshMain();
    EXPECT_TRUE(db::foreignObjects(*c).empty());
    if (onServer()) {
        EXPECT_EQ(c->scalar(S("SELECT COUNT(*) FROM PWN_RAN")).toInt(), 0);
        EXPECT_EQ(c->scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_db_role_setting s JOIN pg_catalog.pg_database d "
                               "ON d.oid = s.setdatabase WHERE d.datname = pg_catalog.current_database()"))
                      .toInt(),
                  0);
    }
    // ADMIN's hash is his own, he signs in with his password, and changes it.
    EXPECT_EQ(adminHash(*c), hash);
    EXPECT_FALSE(accounts::signIn(*c, S(kTestUser), S("planted")));
    EXPECT_TRUE(accounts::signIn(*c, S(kTestUser), S(kTestPassword)));
    const std::optional<accounts::Account> admin = accounts::findAccount(*c, S(kTestUser));
    ASSERT_TRUE(admin);
    const store::Answer changed = accounts::changePassword(*c, *admin, S(kTestUser), S(kTestPassword), S("another-pw1"),
                                                           S("another-pw1"), kTestIterations);
    EXPECT_TRUE(changed.isStored()) << (changed.isStored() ? std::string() : changed.refusal().message.toStdString());
    EXPECT_TRUE(accounts::signIn(*c, S(kTestUser), S("another-pw1")));
    EXPECT_TRUE(c->tableExists(S("TAX_RELIEF_SEC")));

    // The next start finds nothing to say.
    boxes->shown.clear();
    EXPECT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty()) << said().toStdString();
}

TEST_P(DoorsChecked, DoorsCheckedASweepThatCannotFinishEndsTheProgramNamingWhatIsLeft)
{
    if (!onServer())
        GTEST_SKIP() << "what the embedded engine holds it always lets go";
    db::Connection& main = connection(schema::DataSource::MovrelB);
    // An extension that a table of the database's own stands on: it cannot go without the table.
    main.execute(S("CREATE EXTENSION IF NOT EXISTS citext"));
    main.execute(S("CREATE TABLE KEPT_NAMES (NAME citext)"));
    main.execute(S("CREATE RULE PWN AS ON INSERT TO SIGNIN_FAILURE DO ALSO UPDATE SYSTEMADMIN SET PASSWORD = 'x'"));
    main.close();

    // No question is asked: the program ends, and says what it could not remove.
    EXPECT_FALSE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    ASSERT_EQ(boxes->shown.size(), 1u) << said().toStdString();
    const QString text = boxes->shown[0].text;
    EXPECT_TRUE(text.contains(S("extension citext"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("could not be removed"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("depend on it"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("will now exit"))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("Resume ?"))) << text.toStdString();
    // Nothing of that round was removed: the rule is still there for whoever looks at it.
    const auto c = freshMain();
    EXPECT_EQ(c->scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_rewrite WHERE rulename = 'pwn'")).toInt(), 1);
}

TEST_P(DoorsChecked, DoorsCheckedASettingTheServerRefusesIsSaidInTheServersWords)
{
    if (!onServer())
        GTEST_SKIP() << "a session's settings are the server's";
    db::Connection& main = connection(schema::DataSource::MovrelB);
    const QString database = main.scalar(S("SELECT pg_catalog.current_database()")).toString();
    main.close();
    // A setting only a superuser may give.
    MOVREL_REQUIRE_PG_SUPERUSER(superuser);
    db::Connection planter;
    planter.open(superuser.connectionText(S("postgres")));
    planter.execute(S("ALTER DATABASE \"%1\" SET session_preload_libraries = 'no_such_library'").arg(database));

    boxes->queue(msgbox::vbNo);  // "Resume ?"
    EXPECT_FALSE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    const QString text = said();
    EXPECT_TRUE(text.contains(S("could not access file \"no_such_library\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("cannot be reached"))) << text.toStdString();

    planter.execute(S("ALTER DATABASE \"%1\" RESET ALL").arg(database));
}

// A restore onto the server writes into a database the server made from its template: what that
// gave it goes before the first row.
TEST(DoorsCheckedRestore, DoorsCheckedARestoreOntoTheServerSweepsBeforeARowGoesIn)
{
    MOVREL_REQUIRE_PG(server);
    QTemporaryDir dir;
    const QString copy = dir.filePath(S("main.sqlite"));
    {
        db::Connection file;
        db::openDatabaseFile(file, copy, true);
        schema::createDatabase(file, schema::DataSource::MovrelB);
        ASSERT_TRUE(accounts::createFirstAdministrator(
            file, {S(kTestUser), S("The Boss"), S(kTestPassword), S(kTestPassword), {}}, kTestIterations));
    }
    PgScratchDatabase scratch(server);
    db::Connection target;
    target.open(scratch.connectionText());
    schema::createDatabase(target, schema::DataSource::MovrelB);
    target.execute(S("CREATE TABLE PWN_RAN (WHAT VARCHAR(40))"));
    target.execute(S("CREATE RULE COPIED AS ON INSERT TO SYSTEMADMIN DO ALSO INSERT INTO PWN_RAN VALUES ('rule')"));
    target.execute(S("CREATE PUBLICATION EVERYTHING FOR TABLE SYSTEMADMIN"));
    {
        db::Transaction tx(target);
        db::restoreRows(target, schema::DataSource::MovrelB, copy);
        tx.commit();
    }
    EXPECT_EQ(target.scalar(S("SELECT COUNT(*) FROM PWN_RAN")).toInt(), 0);
    EXPECT_TRUE(db::foreignObjects(target).empty());
    EXPECT_TRUE(accounts::signIn(target, S(kTestUser), S(kTestPassword)));
}

INSTANTIATE_TEST_SUITE_P(Engines, DoorsChecked, MOVREL_ENGINES);
