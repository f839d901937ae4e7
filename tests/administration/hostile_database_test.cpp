// A database that someone brings may carry triggers, rules, views and functions of its own. A
// trigger planted in an older database survived the upgrade and, at one failed sign-in, set the
// administrator's password to a known text; on a server a rule did the same. The upgrade and the
// start-up drop everything of the kind (the program makes none) and name it.

#include "TestText.h"
#include "TestEnvironment.h"

#include "administration/ProgramSetup.h"
#include "upgrade/mduVersionUpgrade.h"
#include "upgrade/upgrade.h"
#include "platform/db/db_structure.h"
#include "platform/db/odbc_dsn.h"
#include "session/MainModule.h"
#include "session/accounts.h"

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
    // On the server the trigger's function counts as well.
    {
        QStringList all;
        for (const auto& o : db::foreignObjects(conn_))
            all << o.description();
        ASSERT_EQ(db::foreignObjects(conn_).size(), GetParam() == Engine::PostgreSQL ? 3u : 2u) << all.join(S("; ")).toStdString();
    }
    upgrade::Options o;
    o.evenWhenCurrent = true;
    const upgrade::Outcome out = upgrade::run(conn_, o);
    EXPECT_TRUE(out.removed.contains(S("trigger PWN on SIGNIN_FAILURE"), Qt::CaseInsensitive))
        << out.removed.join(S("; ")).toStdString();
    EXPECT_TRUE(out.removed.contains(S("view ALL \"ACCOUNTS\""), Qt::CaseInsensitive))
        << out.removed.join(S("; ")).toStdString();
    EXPECT_TRUE(db::foreignObjects(conn_).empty());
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
    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    ASSERT_EQ(boxes->shown.size(), 4u);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(S("The main database held triggers, rules, views or functions")));
    EXPECT_TRUE(boxes->shown[0].text.contains(S("trigger PWN on SIGNIN_FAILURE")));
    EXPECT_TRUE(boxes->shown[1].text.contains(S("trigger CA_PWN on CA")));
    EXPECT_TRUE(boxes->shown[2].text.startsWith(S("The rights database held triggers, rules, views or functions")));
    EXPECT_TRUE(boxes->shown[2].text.contains(S("trigger RIGHTS_PWN on SECURITY_ACCESS_B")));
    EXPECT_TRUE(boxes->shown[3].text.startsWith(S("The e-filing database held triggers, rules, views or functions")));
    EXPECT_TRUE(boxes->shown[3].text.contains(S("view EXPORTED")));
    for (const auto source :
         {schema::DataSource::MovrelCaB, schema::DataSource::Quendaris, schema::DataSource::EFilingSystem})
        EXPECT_TRUE(db::foreignObjects(connection(source)).empty()) << schema::dsnName(source).toStdString();
    QFile log(files::logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("trigger PWN on SIGNIN_FAILURE"));
    db::Connection c;
    db::openDatabaseFile(c, main);
    EXPECT_TRUE(db::foreignObjects(c).empty());
    // The next start finds nothing to say.
    boxes->shown.clear();
    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty());
}

// ---------------------------------------------------------------------------------------------
// The start of a program on an office whose databases were brought in, on both engines: on the
// server a rule took over the administrator at one failed sign-in, and neither a materialized view
// nor a function behind a column's default (or a check, or one named like a built-in function)
// was dropped.

namespace {

class HostileRoundStartUp : public EngineProgramFolderTest {
protected:
    void SetUp() override
    {
        EngineProgramFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetMainModule();
        if (GetParam() != Engine::PostgreSQL)
            return;
        // The rights database on the server as well, as an office on a server has it.
        rights_ = std::make_unique<PgScratchDatabase>(*testPgServer());
        db::Connection c;
        c.open(rights_->connectionText());
        schema::createDatabase(c, schema::DataSource::Quendaris);
        const QString main = schema::dsnName(schema::DataSource::MovrelB);
        db::DsnAttributes attributes;
        for (const char* key : {"Servername", "Port", "Username"})
            attributes.push_back({QString::fromLatin1(key), db::readDsnValue(main, QString::fromLatin1(key))});
        attributes.push_back({QStringLiteral("Database"), rights_->name()});
        for (const auto& setting : db::serverDriverSettings())
            attributes.push_back(setting);
        const QString dsn = schema::dsnName(schema::DataSource::Quendaris);
        db::removeDsn(dsn);
        QString error;
        ASSERT_TRUE(db::registerDsn(dsn, QStringLiteral("PostgreSQL Unicode"), attributes, &error))
            << error.toStdString();
    }
    void TearDown() override
    {
        ResetMainModule();
        EngineProgramFolderTest::TearDown();
        rights_.reset();
    }

    // What was planted in the main database: each is said at the start by these words.
    QStringList plantInMain(db::Connection& c)
    {
        if (GetParam() == Engine::SQLite) {
            c.execute(
                S("CREATE TRIGGER PWN AFTER INSERT ON SIGNIN_FAILURE BEGIN "
                   "UPDATE SYSTEMADMIN SET PASSWORD = 'plainknown1'; END"));
            c.execute(S("CREATE VIEW ACCOUNTS_SEEN AS SELECT USERID, PASSWORD FROM SYSTEMADMIN"));
            return {S("trigger PWN on SIGNIN_FAILURE"), S("view ACCOUNTS_SEEN")};
        }
        c.execute(
            S("CREATE RULE PWN AS ON INSERT TO SIGNIN_FAILURE DO ALSO "
               "UPDATE SYSTEMADMIN SET PASSWORD = 'plainknown1'"));
        c.execute(S("CREATE MATERIALIZED VIEW ACCOUNTS_SEEN AS SELECT USERID, PASSWORD FROM SYSTEMADMIN"));
        // A function behind a default runs at every insert that leaves its column out.
        c.execute(
            S("CREATE FUNCTION STAMP() RETURNS VARCHAR AS $$ BEGIN "
               "UPDATE SYSTEMADMIN SET PASSWORD = 'plainknown2'; RETURN 'x'; END $$ LANGUAGE plpgsql"));
        c.execute(S("ALTER TABLE SIGNIN_FAILURE ADD COLUMN NOTE VARCHAR(10) DEFAULT STAMP()"));
        // One behind a check, in another schema.
        c.execute(S("CREATE SCHEMA ELSEWHERE"));
        c.execute(
            S("CREATE FUNCTION ELSEWHERE.PASSES(VARCHAR) RETURNS BOOLEAN AS $$ BEGIN "
               "UPDATE SYSTEMADMIN SET PASSWORD = 'plainknown3'; RETURN TRUE; END $$ LANGUAGE plpgsql"));
        c.execute(S("ALTER TABLE SIGNIN_FAILURE ADD CONSTRAINT CHECKED CHECK (ELSEWHERE.PASSES(USERID))"));
        // A policy that hides the administrator from the sign-in, from the owner too.
        c.execute(S("ALTER TABLE SYSTEMADMIN ENABLE ROW LEVEL SECURITY"));
        c.execute(S("ALTER TABLE SYSTEMADMIN FORCE ROW LEVEL SECURITY"));
        c.execute(S("CREATE POLICY HIDE ON SYSTEMADMIN USING (USERID <> 'ADMIN')"));
        // A function an event trigger would call; the trigger itself only a superuser makes, and
        // the office's user cannot drop one (DoorsThree: the start ends, naming it).
        c.execute(
            S("CREATE FUNCTION ON_DDL() RETURNS EVENT_TRIGGER AS $$ BEGIN "
               "UPDATE SYSTEMADMIN SET PASSWORD = 'plainknown4'; END $$ LANGUAGE plpgsql"));
        return {S("rule pwn on signin_failure"),
                S("materialized view accounts_seen"),
                S("policy hide on systemadmin"),
                S("row security on systemadmin"),
                S("function office.stamp() (with what calls it: default value for column note of table "
                   "office.signin_failure)"),
                S("function elsewhere.passes(character varying) (with what calls it: constraint checked on table "
                   "office.signin_failure)"),
                S("function office.on_ddl()")};
    }

    std::string shownBoxes() const
    {
        QStringList all;
        for (const QString& t : boxes->texts())
            all << t;
        return all.join(S(" | ")).toStdString();
    }

    std::unique_ptr<PgScratchDatabase> rights_;
};

}  // namespace

TEST_P(HostileRoundStartUp, WhatABroughtDatabaseRunsIsDroppedAndNamedInEveryDatabaseOfTheOffice)
{
    db::Connection& main = connection(schema::DataSource::MovrelB);
    const QStringList planted = plantInMain(main);
    // The rights database: a rule (a trigger on the embedded file) that lifts every denial as
    // soon as another one is given.
    db::Connection& rights = connection(schema::DataSource::Quendaris);
    if (GetParam() == Engine::PostgreSQL)
        rights.execute(S("CREATE RULE LIFT AS ON INSERT TO SECURITY_ACCESS_B DO ALSO DELETE FROM SECURITY_ACCESS_B"));
    else
        rights.execute(
            S("CREATE TRIGGER LIFT AFTER INSERT ON SECURITY_ACCESS_B BEGIN "
               "DELETE FROM SECURITY_ACCESS_B; END"));

    ASSERT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    ASSERT_GE(boxes->shown.size(), 2u) << shownBoxes();
    const QString said = boxes->shown[0].text;
    EXPECT_TRUE(said.startsWith(S("The main database held triggers, rules, views or functions")))
        << said.toStdString();
    for (const QString& what : planted)
        EXPECT_TRUE(said.contains(what, Qt::CaseInsensitive)) << what.toStdString() << "\n" << said.toStdString();
    const QString rightsSaid = boxes->shown[1].text;
    EXPECT_TRUE(rightsSaid.startsWith(S("The rights database held"))) << rightsSaid.toStdString();
    EXPECT_TRUE(rightsSaid.contains(S(" LIFT on SECURITY_ACCESS_B"), Qt::CaseInsensitive)) << rightsSaid.toStdString();
    for (const auto source : {schema::DataSource::MovrelB, schema::DataSource::Quendaris})
        EXPECT_TRUE(db::foreignObjects(connection(source)).empty()) << schema::dsnName(source).toStdString();

    // The failed sign-in the rule and the functions waited for changes nothing now.
    const auto passwords = [&] {
        return main.scalar(S("SELECT COUNT(*) FROM SYSTEMADMIN WHERE PASSWORD LIKE 'plainknown%'")).toInt();
    };
    EXPECT_EQ(passwords(), 0);
    EXPECT_FALSE(accounts::signIn(main, S(kTestUser), S("wrong-pw")));
    EXPECT_EQ(passwords(), 0);
    EXPECT_TRUE(accounts::signIn(main, S(kTestUser), S(kTestPassword)));

    // The next start finds nothing to say.
    boxes->shown.clear();
    EXPECT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty()) << shownBoxes();
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileRoundStartUp, MOVREL_ENGINES);

// A function named like a built-in one stands in its place wherever its argument types fit better:
// UPPER of a VARCHAR, which every search asks, ran the planted one.
TEST_P(HostileDatabase, HostileRoundAFunctionInThePlaceOfABuiltInOneIsDropped)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "the embedded files hold no functions";
    conn_.execute(
        S("CREATE FUNCTION UPPER(VARCHAR) RETURNS TEXT AS $$ BEGIN "
           "INSERT INTO SIGNIN_FAILURE (USERID) VALUES ('ran'); RETURN pg_catalog.upper($1::TEXT); END $$ "
           "LANGUAGE plpgsql"));
    upgrade::Options o;
    o.evenWhenCurrent = true;
    const upgrade::Outcome out = upgrade::run(conn_, o);
    EXPECT_TRUE(out.removed.contains(S("function office.upper(character varying)")))
        << out.removed.join(S("; ")).toStdString();
    EXPECT_EQ(conn_.scalar(S("SELECT UPPER(CAST(? AS VARCHAR(10)))"), {S("tan")}).toString(), S("TAN"));
    EXPECT_EQ(conn_.scalar(S("SELECT COUNT(*) FROM SIGNIN_FAILURE")).toInt(), 0);
}
