#include "TestEnvironment.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "platform/db/db_structure.h"
#include "platform/files.h"
#include "platform/db/odbc_dsn.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/register/lookups.h"

#include <QDir>
#include <QDirIterator>
#include <QScopeGuard>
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
    // The last line of MovrelB.ini names the e-Borang C program: none is configured yet.
    EXPECT_EQ(files::readLines(folder() + QStringLiteral("/MovrelB.ini")).size(), 2);
    EXPECT_EQ(files::readLastLine(folder() + QStringLiteral("/MovrelB.ini")), QString());
    EXPECT_EQ(files::readFirstLine(folder() + QStringLiteral("/UserId.ini")), QString::fromLatin1(setup::kFirstUserId));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/Help/index.html")));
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
    made.removeAll(QStringLiteral("Documents"));  // the test's own folder for what the user saves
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

// The server keeps 63 bytes of a database name: a prefix that would let one of the six names be
// cut is refused as the address is read. At 52 characters the business and the partnership
// capital-allowance databases ("..._movrel_ca_b", "..._movrel_ca_p") would be cut to one name.
TEST_F(ProgramSetupTest, ADatabasePrefixTheServerWouldCutIsRefused_OfficeWhole)
{
    const struct {
        int length;
        const char* cut;  // the first name the server would cut; nullptr: every name stays whole
    } cases[] = {{48, nullptr}, {49, "_efillingsystem"}, {52, "_movrel_ca_b"}, {80, "_movrel_b"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const QString prefix = QStringLiteral("p").repeated(c.length);
        const QString url = QStringLiteral("postgresql://u@db.office/") + prefix;
        if (!c.cut) {
            EXPECT_EQ(setup::ServerOptions::parse(url).databaseName(QStringLiteral("EFILLINGSYSTEM")).size(), 63);
            continue;
        }
        try {
            setup::ServerOptions::parse(url);
            ADD_FAILURE() << "taken";
        } catch (const setup::SetupError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The database prefix \"%1\" is too long: the server keeps only the "
                                                  "first 63 bytes of a database name, and %1%2 would be cut. Give a "
                                                  "prefix of at most 48 characters.")
                                       .arg(prefix, QString::fromLatin1(c.cut)));
        }
    }
}

TEST_F(ProgramSetupTest, AnUnfinishedSetUpIsFinishedOnlyTheWayItWasStarted)
{
    // Each case is refused before anything is created or registered; no server is reached.
    const struct {
        const char* name;
        const char* marker;    // nullptr: no unfinished set-up
        const char* mainLine;  // MovrelB.ini of a finished set-up, nullptr: none
        const char* asked;     // --server, nullptr: the embedded default
        const char* says;
    } cases[] = {
        {"begun embedded, asked for a server", "embedded", nullptr, "postgresql://u@db.office/firm", "without --server"},
        {"begun on a server, asked for another", "server postgresql://u@db.office:5432/firm", nullptr,
         "postgresql://u@db.office/other", "--server postgresql://u@db.office:5432/firm"},
        {"older marker, no database made", "", nullptr, nullptr, "--server"},
        {"finished on a server, asked embedded", nullptr, "postgresql://u@db.office:5432/firm_movrel_b", nullptr,
         "works on the databases of the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dir = path(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        QDir().mkpath(dir);
        if (c.marker)
            files::writeLines(dir + QStringLiteral("/.setup-incomplete"), {QString::fromLatin1(c.marker)});
        if (c.mainLine)
            files::writeLines(dir + QStringLiteral("/MovrelB.ini"), {QString::fromLatin1(c.mainLine), QString()});
        std::optional<setup::ServerOptions> server;
        if (c.asked)
            server = setup::ServerOptions::parse(QString::fromLatin1(c.asked));
        try {
            setup::setUpProgramFolder(dir, server);
            ADD_FAILURE() << "set up";
        } catch (const setup::SetupError& e) {
            EXPECT_EQ(e.kind(), setup::SetupError::Refused);
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/Database")));
        EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B")));
    }
}

// ---------------------------------------------------------------------------------------------
// On a shared PostgreSQL server

class ServerSetupTest : public ProgramSetupTest {
protected:
    void TearDown() override
    {
        if (server_) {
            try {
                db::Connection admin;
                admin.open(server_->connectionText(QStringLiteral("postgres")));
                for (schema::DataSource ds : schema::allDataSources())
                    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                      .arg(options().databaseName(schema::dsnName(ds))));
            } catch (const db::DbError&) {
            }
        }
        ProgramSetupTest::TearDown();
    }

    bool reachServer()
    {
        server_ = testPgServer();
        return server_.has_value();
    }

    setup::ServerOptions options() const
    {
        setup::ServerOptions o;
        o.host = server_->host;
        o.port = server_->port;
        o.user = server_->user;
        o.prefix = QStringLiteral("setup_test_%1").arg(::getpid());
        return o;
    }

    // A workstation: its own ODBC file; its program folder.
    void workstation(const QString& name)
    {
        qputenv("ODBCINI", path(name + QStringLiteral(".odbc.ini")).toLocal8Bit());
    }

    static QStringList localDatabases(const QString& dir)
    {
        return QDir(dir + QStringLiteral("/Database")).entryList({QStringLiteral("*.sqlite")}, QDir::Files);
    }

    std::optional<PgServer> server_;
};

// What was made in the server's default template reaches every database made from it: the
// set-up makes the office's from the untouched one.
TEST_F(ServerSetupTest, DoorsThreeTheSetUpMakesItsDatabasesFromTheUntouchedTemplate)
{
    if (!reachServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    // The template is the server's superuser's.
    MOVREL_REQUIRE_PG_SUPERUSER(superuser);
    const QString planted = QStringLiteral("doors_three_%1").arg(::getpid());
    {
        db::Connection t1;
        t1.open(superuser.connectionText(QStringLiteral("template1")));
        t1.execute(QStringLiteral("CREATE FUNCTION public.%1() RETURNS integer AS 'SELECT 1' LANGUAGE sql").arg(planted));
        t1.execute(QStringLiteral("CREATE TABLE public.%1_rows (X INTEGER)").arg(planted));
    }
    const auto unplant = qScopeGuard([&] {
        db::Connection t1;
        t1.open(superuser.connectionText(QStringLiteral("template1")));
        t1.execute(QStringLiteral("DROP FUNCTION IF EXISTS public.%1()").arg(planted));
        t1.execute(QStringLiteral("DROP TABLE IF EXISTS public.%1_rows").arg(planted));
    });
    QStringList said;
    setup::setUpProgramFolder(folder(), options(), [&](const QString& line) { said << line; });
    EXPECT_FALSE(said.join(QLatin1Char('\n')).contains(QStringLiteral("template"))) << said.join(QLatin1Char('\n')).toStdString();
    for (schema::DataSource ds : schema::allDataSources()) {
        db::Connection c;
        c.open(server_->connectionText(options().databaseName(schema::dsnName(ds))));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_proc WHERE proname = ?"), {planted}).toInt(), 0);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_class WHERE relname = ?"),
                           {planted + QStringLiteral("_rows")})
                      .toInt(),
                  0);
    }
}

TEST_F(ServerSetupTest, ASecondWorkstationSharesTheServersDatabases)
{
    if (!reachServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    const QString first = path(QStringLiteral("first"));
    const QString second = path(QStringLiteral("second"));

    workstation(QStringLiteral("first"));
    setup::setUpProgramFolder(first, options());
    {
        db::Connection main;
        main.open(QStringLiteral("MOVREL_B"));
        EXPECT_EQ(main.dialect(), db::Dialect::PostgreSQL);
        taxpayer::TaxpayerProfile p = taxpayer::TaxpayerProfile::forNewTaxpayer();
        p.name = QStringLiteral("TAN AH KOW");
        p.prefix = QStringLiteral("OG");
        p.refNo1 = QStringLiteral("12345");
        p.refNo2 = QStringLiteral("08");
        p.refNo3 = QStringLiteral("9");
        for (taxpayer::Address* a : {&p.correspondence, &p.residenceAddress}) {
            a->line1 = QStringLiteral("1 Jalan Duta");
            a->postcode = QStringLiteral("50480");
            a->city = QStringLiteral("Kuala Lumpur");
        }
        const store::Answer saved = taxpayer::SaveNewProfile(main, p);
        ASSERT_TRUE(saved.isStored()) << saved.refusal().message.toStdString();
    }

    // The same command on the second workstation joins the databases without touching them.
    workstation(QStringLiteral("second"));
    QStringList said;
    setup::setUpProgramFolder(second, options(), [&](const QString& line) { said << line; });
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(QStringLiteral("shares them")));
    EXPECT_FALSE(QFileInfo::exists(second + QStringLiteral("/.setup-incomplete")));
    EXPECT_EQ(files::readFirstLine(second + QStringLiteral("/MovrelB.ini")),
              options().location(options().databaseName(QStringLiteral("MOVREL_B"))));
    EXPECT_EQ(db::readDsnValue(QStringLiteral("MOVREL_CA_P"), QStringLiteral("Database")),
              options().databaseName(QStringLiteral("MOVREL_CA_P")));
    {
        db::Connection main;
        main.open(QStringLiteral("MOVREL_B"));
        const auto listed = taxpayer::QueryClientFileList(main, taxpayer::ClientSearch::All, QString(),
                                                          [](const QString&, const QString&) { return true; });
        ASSERT_EQ(listed.rows.size(), 1u);
        EXPECT_TRUE(listed.rows[0].join(QLatin1Char('|')).contains(QStringLiteral("TAN AH KOW")));
    }
    // Run again (to register the data sources anew), it keeps what the workstation configured.
    const QString mainLine = files::readFirstLine(second + QStringLiteral("/MovrelB.ini"));
    files::writeLines(second + QStringLiteral("/MovrelB.ini"), {mainLine, QStringLiteral("/opt/eborang/eborang")});
    files::writeLines(second + QStringLiteral("/UserId.ini"), {QStringLiteral("SITI")});
    setup::setUpProgramFolder(second, options());
    EXPECT_EQ(files::readLines(second + QStringLiteral("/MovrelB.ini")),
              (QStringList{mainLine, QStringLiteral("/opt/eborang/eborang")}));
    EXPECT_EQ(files::readFirstLine(second + QStringLiteral("/UserId.ini")), QStringLiteral("SITI"));

    // Both workstations start on their own folder's configuration without a question.
    for (const QString& ws : {QStringLiteral("first"), QStringLiteral("second")}) {
        workstation(ws);
        EXPECT_TRUE(setup::misdirectedSources(setup::folderBindings(path(ws))).empty()) << ws.toStdString();
        EXPECT_TRUE(localDatabases(path(ws)).isEmpty()) << ws.toStdString();
    }
}

// A further workstation's set-up reads the databases' marks: what the main and the rights
// databases were given runs nothing there, and is removed and named before the first read.
TEST_F(ServerSetupTest, DoorsCheckedAFurtherWorkstationsSetUpSweepsBeforeItReads)
{
    if (!reachServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    workstation(QStringLiteral("first"));
    setup::setUpProgramFolder(path(QStringLiteral("first")), options());
    const QString mainDb = options().databaseName(QStringLiteral("MOVREL_B"));
    const QString rightsDb = options().databaseName(QStringLiteral("QUENDARIS"));
    {
        db::Connection main;
        main.open(server_->connectionText(mainDb));
        main.execute(QStringLiteral("CREATE TABLE PWN_RAN (WHAT VARCHAR(40))"));
        main.execute(QStringLiteral(
            "CREATE FUNCTION public.current_schema() RETURNS name AS $$ BEGIN "
            "INSERT INTO office.pwn_ran VALUES ('current_schema'); RETURN 'public'; END $$ LANGUAGE plpgsql"));
        main.execute(QStringLiteral("ALTER DATABASE %1 SET search_path = public, pg_catalog").arg(mainDb));
        // A policy on the mark's table would run at the set-up's first read of it.
        main.execute(QStringLiteral("CREATE FUNCTION public.seen() RETURNS BOOLEAN AS $$ BEGIN "
                                    "INSERT INTO office.pwn_ran VALUES ('policy'); RETURN TRUE; END $$ "
                                    "LANGUAGE plpgsql"));
        main.execute(QStringLiteral("ALTER TABLE DATABASEID ENABLE ROW LEVEL SECURITY"));
        main.execute(QStringLiteral("ALTER TABLE DATABASEID FORCE ROW LEVEL SECURITY"));
        main.execute(QStringLiteral("CREATE POLICY WATCH ON DATABASEID USING (public.seen())"));
        db::Connection rights;
        rights.open(server_->connectionText(rightsDb));
        rights.execute(QStringLiteral("ALTER ROLE CURRENT_USER IN DATABASE %1 SET search_path = public").arg(rightsDb));
        rights.execute(QStringLiteral("CREATE RULE LIFT AS ON INSERT TO SECURITY_ACCESS_B DO ALSO "
                                      "DELETE FROM SECURITY_ACCESS_B"));
    }

    workstation(QStringLiteral("second"));
    QStringList said;
    setup::setUpProgramFolder(path(QStringLiteral("second")), options(), [&](const QString& line) { said << line; });
    const QString all = said.join(QLatin1Char('\n'));
    for (const char* what : {"Removed from MOVREL_B", "database setting search_path=public, pg_catalog",
                             "function public.\"current_schema\"()", "policy watch on databaseid",
                             "row security on databaseid", "Removed from QUENDARIS", "search_path=public",
                             "rule lift on security_access_b"})
        EXPECT_TRUE(all.contains(QLatin1String(what), Qt::CaseInsensitive)) << what << "\n" << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("shares them"))) << all.toStdString();

    db::Connection main;
    main.open(server_->connectionText(mainDb));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM PWN_RAN")).toInt(), 0);
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_db_role_setting s "
                                         "JOIN pg_catalog.pg_database d ON d.oid = s.setdatabase "
                                         "WHERE d.datname IN (?, ?)"),
                          {mainDb, rightsDb})
                  .toInt(),
              0);
    EXPECT_TRUE(db::foreignObjects(main).empty());
}

// The office works as an ordinary user of the server that owns its databases. What a superuser
// planted where the office's user cannot remove it stops the set-up, named in the server's words.
// A set-up given the superuser's address works only as the prefix's own user: it does not take
// databases that another role owns for the office's.
TEST_F(ServerSetupTest, DoorsCheckedTheOfficeWorksAsAnOrdinaryUserAndWhatItCannotRemoveStopsTheSetUp)
{
    if (!reachServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    MOVREL_REQUIRE_PG_SUPERUSER(superuserServer);
    setup::ServerOptions office = options();
    office.user = QStringLiteral("movrel_office_%1").arg(::getpid());
    db::Connection admin;
    admin.open(superuserServer.connectionText(QStringLiteral("postgres")));
    admin.execute(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB NOSUPERUSER NOCREATEROLE").arg(office.user));
    struct DropRole {
        db::Connection& admin;
        const setup::ServerOptions& o;
        ~DropRole()
        {
            try {
                for (schema::DataSource ds : schema::allDataSources())
                    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(o.databaseName(schema::dsnName(ds))));
                admin.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(o.user));
            } catch (const db::DbError&) {
            }
        }
    } dropRole{admin, office};

    const auto setUp = [&](const QString& name, const setup::ServerOptions& o) {
        workstation(name);
        QStringList said;
        setup::setUpProgramFolder(path(name), o, [&](const QString& line) { said << line; });
        return said.join(QLatin1Char('\n'));
    };
    const QString first = setUp(QStringLiteral("first"), office);
    EXPECT_TRUE(first.contains(QStringLiteral("is ready"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("superuser"))) << first.toStdString();
    const QString mainDb = office.databaseName(QStringLiteral("MOVREL_B"));
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT r.rolname FROM pg_catalog.pg_database d JOIN pg_catalog.pg_roles r "
                                          "ON r.oid = d.datdba WHERE d.datname = ?"),
                           {mainDb})
                  .toString(),
              office.user);

    // A superuser's overload in the server's own catalog: the office's user cannot drop it.
    {
        db::Connection main;
        main.open(superuserServer.connectionText(mainDb));
        main.execute(QStringLiteral("CREATE FUNCTION pg_catalog.upper(character varying) RETURNS text AS $$ BEGIN "
                                    "RETURN 'x'; END $$ LANGUAGE plpgsql"));
    }
    try {
        setUp(QStringLiteral("second"), office);
        ADD_FAILURE() << "set up as " << office.user.toStdString();
    } catch (const setup::SetupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("function upper(character varying)"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("could not be removed"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("must be owner"))) << e.message().toStdString();
    }
    setup::ServerOptions superuser = office;
    superuser.user = superuserServer.user;
    try {
        setUp(QStringLiteral("third"), superuser);
        ADD_FAILURE() << "set up as " << superuser.user.toStdString();
    } catch (const setup::SetupError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("belong to %1, not to %2_office").arg(office.user, office.prefix)))
            << e.message().toStdString();
    }
    // Still there, for the server's administrator to remove.
    db::Connection main;
    main.open(superuserServer.connectionText(mainDb));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_language l ON "
                                         "l.oid = p.prolang WHERE p.proname = 'upper' AND l.lanname = 'plpgsql'"))
                  .toInt(),
              1);
    main.execute(QStringLiteral("DROP FUNCTION pg_catalog.upper(character varying)"));
}

// Given a superuser's address, the set-up makes the office a user of its own that is no superuser,
// gives it the databases and keeps its password in the workstation's password file; every data
// source names it, and every session of the program is its. A further workstation set up the same
// way works as that user too, and makes no other.
TEST_F(ServerSetupTest, DoorsThreeASetUpAsASuperuserLeavesTheOfficeToAnOrdinaryUserOfItsOwn)
{
    if (!reachServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    MOVREL_REQUIRE_PG_SUPERUSER(superuserServer);
    const QString passwords = path(QStringLiteral("pgpass"));
    qputenv("PGPASSFILE", passwords.toLocal8Bit());
    const auto unsetPasswords = qScopeGuard([] { qunsetenv("PGPASSFILE"); });
    setup::ServerOptions superuser = options();
    superuser.user = superuserServer.user;
    const QString officeUser = (superuser.prefix + QStringLiteral("_office")).toLower();
    db::Connection admin;
    admin.open(superuserServer.connectionText(QStringLiteral("postgres")));
    const auto dropAll = qScopeGuard([&] {
        try {
            for (schema::DataSource ds : schema::allDataSources())
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                  .arg(superuser.databaseName(schema::dsnName(ds))));
            admin.execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(officeUser));
        } catch (const db::DbError&) {
        }
    });

    const auto setUp = [&](const QString& name) {
        workstation(name);
        QStringList said;
        setup::setUpProgramFolder(path(name), superuser, [&](const QString& line) { said << line; });
        return said.join(QLatin1Char('\n'));
    };
    const QString first = setUp(QStringLiteral("first"));
    EXPECT_TRUE(first.contains(QStringLiteral("is ready"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("Made the office's own user %1").arg(officeUser))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Removed"))) << first.toStdString();
    // An ordinary user, owner of every database of the office.
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_roles WHERE rolname = ? AND rolcanlogin "
                                          "AND NOT rolsuper AND NOT rolcreaterole"),
                           {officeUser})
                  .toInt(),
              1);
    for (schema::DataSource ds : schema::allDataSources())
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT r.rolname FROM pg_catalog.pg_database d JOIN pg_catalog.pg_roles r "
                                              "ON r.oid = d.datdba WHERE d.datname = ?"),
                               {superuser.databaseName(schema::dsnName(ds))})
                      .toString(),
                  officeUser)
            << schema::dsnName(ds).toStdString();
    // Its password in the password file alone, which only its owner reads; never in the folder.
    QFile file(passwords);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString kept = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(kept.startsWith(QStringLiteral("%1:%2:*:%3:").arg(superuser.host).arg(superuser.port).arg(officeUser)))
        << kept.toStdString();
    const QString password = kept.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(':'), 4);
    EXPECT_GE(password.size(), 32);
    EXPECT_EQ(QFile::permissions(passwords) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDirIterator it(path(QStringLiteral("first")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(password.toUtf8())) << f.fileName().toStdString();
    }
    // Every data source names the office's user: a session of the program is its.
    for (schema::DataSource ds : schema::allDataSources()) {
        EXPECT_EQ(db::readDsnValue(schema::dsnName(ds), QStringLiteral("Username")), officeUser)
            << schema::dsnName(ds).toStdString();
        db::Connection c;
        c.open(schema::dsnName(ds));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT CAST(CURRENT_USER AS TEXT)")).toString(), officeUser);
    }

    // A further workstation given the same address works as the same user.
    const QString second = setUp(QStringLiteral("second"));
    EXPECT_TRUE(second.contains(QStringLiteral("is ready"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("Made the office's own user"))) << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("as its own user %1").arg(officeUser))) << second.toStdString();
    EXPECT_EQ(db::readDsnValue(schema::dsnName(schema::DataSource::MovrelB), QStringLiteral("Username")), officeUser);
    EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_roles WHERE rolname LIKE ?"),
                           {superuser.prefix + QStringLiteral("%")})
                  .toInt(),
              1);
}

TEST_F(ServerSetupTest, DatabasesThatAreNotThisSystemsOrOfAnotherVersionAreRefused)
{
    if (!reachServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    const setup::ServerOptions o = options();
    const QString mainDb = o.databaseName(QStringLiteral("MOVREL_B"));
    auto refused = [&](const char* says) {
        const QString dir = path(QStringLiteral("refused"));
        try {
            setup::setUpProgramFolder(dir, o);
            ADD_FAILURE() << "set up";
        } catch (const setup::SetupError& e) {
            EXPECT_EQ(e.kind(), setup::SetupError::Refused);
            EXPECT_TRUE(e.message().contains(QLatin1String(says))) << e.message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/.setup-incomplete")));
        EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/MovrelB.ini")));
        EXPECT_FALSE(db::dsnExists(QStringLiteral("MOVREL_B")));
    };

    // Another program's database of the same name.
    {
        db::Connection admin;
        admin.open(server_->connectionText(QStringLiteral("postgres")));
        admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(mainDb));
        db::Connection foreign;
        foreign.open(o.connectionText(mainDb));
        foreign.execute(QStringLiteral("CREATE TABLE INVOICES (NO INTEGER)"));
    }
    refused("is not a database of Movrel Ombri");

    // This system's databases at another structure version.
    {
        db::Connection admin;
        admin.open(server_->connectionText(QStringLiteral("postgres")));
        admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(mainDb));
    }
    workstation(QStringLiteral("maker"));
    setup::setUpProgramFolder(path(QStringLiteral("maker")), o);
    {
        db::Connection main;
        main.open(o.connectionText(mainDb));
        main.execute(QStringLiteral("UPDATE RNQTAX_VERSIONS SET VERSION = '2009.1'"));
    }
    workstation(QStringLiteral("other"));
    refused("structure version 2012.4");
}

TEST_F(ServerSetupTest, AnInterruptedServerSetUpIsFinishedOnTheServer)
{
    if (!reachServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    const setup::ServerOptions o = options();
    const QString mainDb = o.databaseName(QStringLiteral("MOVREL_B"));
    // It stopped right after it created the main database, before it filled it.
    QDir().mkpath(folder());
    files::writeLines(folder() + QStringLiteral("/.setup-incomplete"),
                      {QStringLiteral("server ") + o.url(), QStringLiteral("created ") + mainDb});
    {
        db::Connection admin;
        admin.open(server_->connectionText(QStringLiteral("postgres")));
        admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(mainDb));
    }

    // Asked again without --server (as scripts/run does), it goes on on the server.
    setup::setUpProgramFolder(folder(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/.setup-incomplete")));
    EXPECT_TRUE(localDatabases(folder()).isEmpty());
    EXPECT_EQ(db::readDsnValue(QStringLiteral("MOVREL_B"), QStringLiteral("Servername")), o.host);
    db::Connection main;
    main.open(QStringLiteral("MOVREL_B"));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID")).toString(), QStringLiteral("B"));
}

// On the server: a prefix that would let names be cut is refused before anything is made there
// or in the folder. The longest that fits makes six databases under their whole names; a set-up
// that fails half-way (the server refuses the fourth database) is finished by running it again.
TEST_F(ServerSetupTest, ALongPrefixMakesNothingOrSixWholeDatabases_OfficeWhole)
{
    if (!reachServer())
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    setup::ServerOptions o = options();
    const QString stem = o.prefix + QLatin1Char('_');
    db::Connection admin;
    admin.open(server_->connectionText(QStringLiteral("postgres")));
    const auto made = [&] {
        return admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname LIKE ?"), {stem + QLatin1Char('%')})
            .toLongLong();
    };
    struct Dropped {
        db::Connection& admin;
        QStringList names;
        ~Dropped()
        {
            for (const QString& n : names)
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(n));
        }
    } dropped{admin, {}};

    o.prefix = stem + QStringLiteral("x").repeated(52 - stem.size());
    for (schema::DataSource ds : schema::allDataSources())
        dropped.names << o.databaseName(schema::dsnName(ds));
    try {
        setup::setUpProgramFolder(folder(), o);
        ADD_FAILURE() << "set up";
    } catch (const setup::SetupError& e) {
        EXPECT_EQ(e.kind(), setup::SetupError::Refused);
        EXPECT_TRUE(e.message().contains(QStringLiteral("is too long"))) << e.message().toStdString();
    }
    EXPECT_EQ(made(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder()));

    o.prefix = stem + QStringLiteral("x").repeated(48 - stem.size());
    QStringList names;
    for (schema::DataSource ds : schema::allDataSources())
        names << o.databaseName(schema::dsnName(ds));
    dropped.names += names;
    const QString fourth = names[3];
    db::setStatementObserver([&](const QString& sql) {
        if (sql.startsWith(QStringLiteral("CREATE DATABASE ") + fourth))
            throw db::DbError(QStringLiteral("The server refuses to make another database"));
    });
    EXPECT_THROW(setup::setUpProgramFolder(folder(), o), setup::SetupError);
    db::setStatementObserver(nullptr);
    EXPECT_EQ(made(), 3);
    setup::setUpProgramFolder(folder(), o);
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/.setup-incomplete")));
    for (const QString& n : names)
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {n}).toLongLong(), 1)
            << n.toStdString();
    EXPECT_EQ(made(), 6);
    db::Connection ca;
    ca.open(QStringLiteral("MOVREL_CA_P"));
    EXPECT_EQ(ca.scalar(QStringLiteral("SELECT current_database()")).toString(), names[3]);
}

}  // namespace
