// On a server the office is its own role's alone. Each road in (the set-up, the start, the restore)
// is tried as the server's superuser plants what another role of the same server would: a role
// with rights beyond the office's and a membership of the office's role, a role of the office's
// name made beforehand, databases of the prefix copied by another office's role, a schema `office`
// made first by another role, a password file that leads elsewhere. Each is refused, naming what
// it found and what mends it, and nothing of it is taken for the office's.

#include "TestText.h"
#include "TestEnvironment.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "administration/restore_mark.h"
#include "platform/db/db_backup.h"
#include "platform/db/db_copy.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "platform/db/server_session.h"
#include "platform/files.h"
#include "session/MainModule.h"
#include "session/accounts.h"
#include "upgrade/mduVersionUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <unistd.h>

#include <functional>

using namespace testing_support;

namespace {

using schema::DataSource;

// A server office of the test's own (every role and database of it named "df4_<pid>..."), set up
// and worked on as a workstation does, its password file in the test's folder.
class DoorsFour : public IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        if (HasFatalFailure())
            return;
        server_ = testPgServer();
        superuser_ = testPgSuperuser();
        if (!server_ || !superuser_)
            GTEST_SKIP() << "no PostgreSQL server and superuser for the tests (MOVREL_TEST_PG, "
                            "MOVREL_TEST_PG_SUPERUSER; scripts/test sets them)";
        qputenv("PGPASSFILE", passwords().toLocal8Bit());
        admin_.open(superuser_->connectionText(S("postgres")));
        accounts::setHashIterations(kTestIterations);
    }

    void TearDown() override
    {
        setup::setStepHookForTests({});
        accounts::setHashIterations(0);
        gConnMain.close();
        if (admin_.isOpen()) {
            try {
                db::Recordset dbs = admin_.query(S("SELECT datname FROM pg_database WHERE datname LIKE ?"), {name(S("%"))});
                QStringList names;
                while (dbs.next())
                    names << dbs.text(0);
                for (const QString& d : names)
                    admin_.execute(S("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d));
                db::Recordset roles = admin_.query(S("SELECT rolname FROM pg_roles WHERE rolname LIKE ?"), {name(S("%"))});
                QStringList rs;
                while (roles.next())
                    rs << roles.text(0);
                for (const QString& r : rs)
                    admin_.execute(S("DROP ROLE IF EXISTS %1").arg(r));
            } catch (const db::DbError& e) {
                ADD_FAILURE() << "clean-up: " << e.description().toStdString();
            }
        }
        qunsetenv("PGPASSFILE");
        IsolatedTest::TearDown();
    }

    // A name of this test's own on the server.
    static QString name(const QString& tag) { return S("df4_%1_%2").arg(::getpid()).arg(tag); }
    QString passwords() const { return path(S("pgpass")); }

    // The address of the server as `user`, for the prefix `tag`.
    setup::ServerOptions address(const QString& user, const QString& tag) const
    {
        setup::ServerOptions o;
        o.host = server_->host;
        o.port = server_->port;
        o.user = user;
        o.prefix = name(tag);
        return o;
    }
    setup::ServerOptions asSuperuser(const QString& tag) const { return address(superuser_->user, tag); }
    static QString officeRole(const QString& tag) { return name(tag + S("_office")); }

    // Sets `folder` up; what it said, or the refusal's words prefixed "refused: ".
    QString setUp(const QString& folder, const std::optional<setup::ServerOptions>& o, const QString& restore = {})
    {
        QStringList said;
        try {
            setup::setUpProgramFolder(folder, o, [&](const QString& line) { said << line; }, restore);
        } catch (const setup::SetupError& e) {
            return S("refused: ") + e.message() + S("\n") + said.join(S("\n"));
        }
        return said.join(S("\n"));
    }

    bool roleExists(const QString& role)
    {
        return admin_.scalar(S("SELECT COUNT(*) FROM pg_roles WHERE rolname = ?"), {role}).toInt() == 1;
    }
    int databasesOf(const QString& tag)
    {
        return admin_.scalar(S("SELECT COUNT(*) FROM pg_database WHERE datname LIKE ?"), {name(tag) + S("\\_%")}).toInt();
    }
    QString ownerOf(const QString& database)
    {
        return admin_.scalar(S("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {database}).toString();
    }
    QString keptPasswords()
    {
        QFile f(passwords());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // What the office's databases let other roles do: none may connect, none make temporary
    // tables, and the office's own role may not make databases.
    void expectTheOfficeItsRolesAlone(const QString& tag)
    {
        const QString role = officeRole(tag);
        EXPECT_EQ(admin_.scalar(S("SELECT CAST(rolcreatedb AS int) FROM pg_roles WHERE rolname = ?"), {role}).toInt(), 0);
        db::Recordset rs = admin_.query(S("SELECT datname, pg_get_userbyid(datdba), "
                                          "has_database_privilege('public', oid, 'CONNECT'), "
                                          "has_database_privilege('public', oid, 'TEMPORARY') FROM pg_database "
                                          "WHERE datname LIKE ?"),
                                        {name(tag) + S("\\_%")});
        int seen = 0;
        while (rs.next()) {
            ++seen;
            EXPECT_EQ(rs.text(1), role) << rs.text(0).toStdString();
            EXPECT_FALSE(rs.value(2).toBool()) << rs.text(0).toStdString();
            EXPECT_FALSE(rs.value(3).toBool()) << rs.text(0).toStdString();
        }
        EXPECT_GE(seen, static_cast<int>(schema::allDataSources().size()));
        const QString other = name(tag + S("_outsider"));
        admin_.execute(S("CREATE ROLE %1 LOGIN").arg(other));
        PgServer as = *server_;
        as.user = other;
        db::Connection c;
        try {
            c.open(as.connectionText(address(role, tag).databaseName(S("MOVREL_B"))));
            ADD_FAILURE() << "another role connected to the office's database";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.description().contains(S("permission denied for database"))) << e.description().toStdString();
        }
        admin_.execute(S("DROP ROLE %1").arg(other));
    }

    std::optional<PgServer> server_;
    std::optional<PgServer> superuser_;
    db::Connection admin_;
};

void expectSays(const QString& said, const QStringList& words, const char* what)
{
    for (const QString& w : words)
        EXPECT_TRUE(said.contains(w)) << what << ": expected \"" << w.toStdString() << "\" in\n" << said.toStdString();
}

}  // namespace

// The set-up takes the office's databases, and works on them, only as the office's own role: no
// role of more rights, no role another login shares, no database another role made, no password
// file that is not this account's own plain file. Each case is refused before it makes anything,
// and what the set-up made itself (a role, its password's line) goes again when it is refused.
TEST_F(DoorsFour, DoorsFourTheSetUpTakesTheOfficeOnlyAsItsOwnRole)
{
    // The office every case is tried against, set up as the server's administrator would.
    const QString made = setUp(path(S("a")), asSuperuser(S("a")));
    ASSERT_TRUE(made.contains(S("is ready"))) << made.toStdString();
    expectTheOfficeItsRolesAlone(S("a"));
    const QString office = officeRole(S("a"));

    struct Case {
        const char* what;
        // Plants as the server's superuser; answers the address the set-up is given.
        std::function<setup::ServerOptions()> plant;
        QStringList said;
        QString tag;  // the prefix the case sets up
        std::function<void()> after = {};
    };
    const QString outside = path(S("elsewhere"));
    // A file of another user's: made so by the server's administrator where the tests run as it,
    // else one of the machine's own.
    const bool root = ::geteuid() == 0;
    const QString othersFile = root ? passwords() : S("/etc/passwd");
    const Case cases[] = {
        {"a role that runs programs on the server's machine, granted the office's role",
         [&] {
             admin_.execute(S("CREATE ROLE %1 LOGIN").arg(name(S("x"))));
             admin_.execute(S("GRANT pg_execute_server_program TO %1").arg(name(S("x"))));
             admin_.execute(S("GRANT %1 TO %2").arg(office, name(S("x"))));
             return address(name(S("x")), S("a"));
         },
         {S("holds rights beyond the office's"), S("it is a member of pg_execute_server_program, which runs programs"),
          S("REVOKE \"pg_execute_server_program\" FROM \"%1\"").arg(name(S("x")))},
         S("a"),
         [&] { admin_.execute(S("REVOKE %1 FROM %2").arg(office, name(S("x")))); }},
        {"a role that makes roles",
         [&] {
             admin_.execute(S("CREATE ROLE %1 LOGIN CREATEDB CREATEROLE").arg(name(S("y"))));
             return address(name(S("y")), S("b"));
         },
         {S("makes and changes roles (CREATEROLE)"), S("ALTER ROLE \"%1\" NOCREATEROLE").arg(name(S("y")))},
         S("b")},
        {"a member of the superuser's role",
         [&] {
             admin_.execute(S("CREATE ROLE %1 LOGIN CREATEDB").arg(name(S("z"))));
             admin_.execute(S("GRANT %1 TO %2").arg(superuser_->user, name(S("z"))));
             return address(name(S("z")), S("c"));
         },
         {S("it is a member of %1, which is a superuser").arg(superuser_->user)},
         S("c")},
        {"a member, through a group, of the role that reads every table",
         [&] {
             admin_.execute(S("CREATE ROLE %1 NOLOGIN").arg(name(S("readers"))));
             admin_.execute(S("GRANT pg_read_all_data TO %1").arg(name(S("readers"))));
             admin_.execute(S("CREATE ROLE %1 LOGIN CREATEDB").arg(name(S("w"))));
             admin_.execute(S("GRANT %1 TO %2").arg(name(S("readers")), name(S("w"))));
             return address(name(S("w")), S("d"));
         },
         {S("it is a member of pg_read_all_data (through %1), which reads every table").arg(name(S("readers"))),
          S("REVOKE \"%1\" FROM \"%2\"").arg(name(S("readers")), name(S("w")))},
         S("d")},
        {"databases of the prefix that another office's role copied from its own",
         [&] {
             const setup::ServerOptions from = address(office, S("a"));
             const setup::ServerOptions into = asSuperuser(S("e"));
             // A copy needs its template alone for a moment: the server's own workers visit it too.
             for (DataSource ds : schema::allDataSources())
                 for (int attempt = 0;; ++attempt) {
                     try {
                         admin_.execute(S("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                                            .arg(into.databaseName(schema::dsnName(ds)),
                                                 from.databaseName(schema::dsnName(ds)), office));
                         break;
                     } catch (const db::DbError&) {
                         if (attempt == 20)
                             throw;
                         ::usleep(100000);
                     }
                 }
             return into;
         },
         {S("belong to %1, not to %2, the office's own user").arg(office, officeRole(S("e")))},
         S("e"),
         [&] { EXPECT_FALSE(roleExists(officeRole(S("e")))); }},
        {"a role of the new office's name made beforehand and granted to another login",
         [&] {
             admin_.execute(S("CREATE ROLE %1 LOGIN").arg(officeRole(S("f"))));
             admin_.execute(S("CREATE ROLE %1 LOGIN").arg(name(S("f_other"))));
             admin_.execute(S("GRANT %1 TO %2").arg(officeRole(S("f")), name(S("f_other"))));
             return asSuperuser(S("f"));
         },
         {S("holds a role %1 already").arg(officeRole(S("f"))), S("but no database of that office"),
          S("It is granted to %1").arg(name(S("f_other"))), S("DROP ROLE \"%1\"").arg(officeRole(S("f")))},
         S("f"),
         [&] {
             EXPECT_TRUE(roleExists(officeRole(S("f"))));  // not the set-up's to drop
             EXPECT_FALSE(keptPasswords().contains(officeRole(S("f"))));
         }},
        {"the office's own role, granted to another login since",
         [&] {
             admin_.execute(S("CREATE ROLE %1 LOGIN").arg(name(S("g_other"))));
             admin_.execute(S("GRANT %1 TO %2").arg(office, name(S("g_other"))));
             return asSuperuser(S("a"));
         },
         {S("is granted to %1").arg(name(S("g_other"))),
          S("REVOKE \"%1\" FROM \"%2\"").arg(office, name(S("g_other")))},
         S("a"),
         [&] { admin_.execute(S("REVOKE %1 FROM %2").arg(office, name(S("g_other")))); }},
        {"a password file that is a symbolic link",
         [&] {
             files::writeText(outside, S("kept as it is\n"));
             QFile::remove(passwords());
             EXPECT_TRUE(QFile::link(outside, passwords()));
             return asSuperuser(S("h"));
         },
         {S("The password file %1").arg(passwords()), S("is a symbolic link (to %1)").arg(outside)},
         S("h"),
         [&] { EXPECT_EQ(files::readFirstLine(outside), S("kept as it is")); }},
        {"a password file of another user's",
         [&] {
             if (root) {
                 QFile::remove(passwords());
                 files::writeText(passwords(), S("kept as it is\n"));
                 EXPECT_EQ(::chown(QFile::encodeName(passwords()).constData(), 65534, 65534), 0);
             } else {
                 qputenv("PGPASSFILE", othersFile.toLocal8Bit());
             }
             return asSuperuser(S("i"));
         },
         {S("The password file %1").arg(othersFile), S("belongs to another user")},
         S("i"),
         [&] { qputenv("PGPASSFILE", passwords().toLocal8Bit()); }},
        {"a folder where the password file would be",
         [&] {
             QFile::remove(passwords());
             QDir().mkpath(passwords());
             return asSuperuser(S("j"));
         },
         {S("The password file %1").arg(passwords()), S("is no plain file")},
         S("j"),
         [] {}},
        {"a set-up refused once it made the office's role",
         [&] {
             files::writeText(passwords(), keptPasswords() + S("elsewhere:5432:*:someone:kept\n"));
             // Another workstation's restore, unfinished: refused after the role is made.
             admin_.execute(S("CREATE DATABASE %1").arg(setup::restoreMarkDatabase(asSuperuser(S("l")))));
             return asSuperuser(S("l"));
         },
         {S("has not finished")},
         S("l"),
         [&] { EXPECT_TRUE(keptPasswords().endsWith(S("\nelsewhere:5432:*:someone:kept\n"))); }},
    };
    for (const Case& c : cases) {
        const QString before = keptPasswords();
        const setup::ServerOptions o = c.plant();
        const int held = databasesOf(c.tag);
        const QString folder = path(S("case-%1").arg(c.tag) + QString::number(qHash(QString::fromLatin1(c.what))));
        const QString said = setUp(folder, o);
        EXPECT_TRUE(said.startsWith(S("refused: "))) << c.what << "\n" << said.toStdString();
        expectSays(said, c.said, c.what);
        EXPECT_FALSE(said.contains(S("is ready"))) << c.what;
        EXPECT_EQ(databasesOf(c.tag), held) << c.what;
        if (c.tag != S("a") && c.tag != S("f")) {
            EXPECT_FALSE(roleExists(officeRole(c.tag))) << c.what;
        }
        EXPECT_FALSE(QFileInfo::exists(folder + S("/MovrelB.ini"))) << c.what;
        if (c.after)
            c.after();
        else
            EXPECT_EQ(keptPasswords(), before) << c.what;
        // The office's password file as it was before the case.
        QDir(passwords()).removeRecursively();
        QFile::remove(passwords());
        files::writeText(passwords(), before);
        QFile::setPermissions(passwords(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The office as it was: a further workstation set up as its administrator works as its role.
    const QString further = setUp(path(S("further")), asSuperuser(S("a")));
    EXPECT_TRUE(further.contains(S("as its own user %1").arg(office))) << further.toStdString();
    EXPECT_TRUE(further.contains(S("is ready"))) << further.toStdString();
}

namespace {

// The office's databases on the server, started as the program starts them, through data
// sources that name one role or another.
class DoorsFourStart : public DoorsFour {
protected:
    // Registers every data source of the folder again, naming `role` as its user.
    void dataSourcesAs(const QString& role)
    {
        QStringList dsns{QString::fromLatin1(schema::kReportDsn)};
        for (DataSource ds : schema::allDataSources())
            dsns << schema::dsnName(ds);
        for (const QString& dsn : dsns) {
            const std::optional<db::DsnAttributes> entries = db::readDsnEntries(dsn);
            ASSERT_TRUE(entries.has_value()) << dsn.toStdString();
            db::DsnAttributes attributes;
            for (const auto& [key, value] : *entries)
                if (key.compare(S("Driver"), Qt::CaseInsensitive) != 0)
                    attributes.push_back({key, key.compare(S("Username"), Qt::CaseInsensitive) == 0 ? role : value});
            QString error;
            ASSERT_TRUE(db::registerDsn(dsn, S("PostgreSQL Unicode"), attributes, &error)) << error.toStdString();
        }
    }

    // The start's first step, as `role`: whether it went on, and what it said.
    std::pair<bool, QString> startAs(const QString& role)
    {
        dataSourcesAs(role);
        boxes->shown.clear();
        const bool started = UpgradeMainDatabase(files::readFirstLine(folder_ + S("/MovrelB.ini")), msgbox::Show);
        QStringList said;
        for (const auto& box : boxes->shown)
            said << box.text;
        return {started, said.join(S("\n"))};
    }

    QString folder_;
};

}  // namespace

// The start works on the office's databases only as the office's own role: one that is a member
// of it, or the office's role itself once given more rights, is refused before anything runs, and
// a schema `office` that another role made on an older database is refused before a table moves.
TEST_F(DoorsFourStart, DoorsFourTheStartWorksOnlyAsTheOfficesOwnRole)
{
    folder_ = path(S("office"));
    const QString made = setUp(folder_, asSuperuser(S("s")));
    ASSERT_TRUE(made.contains(S("is ready"))) << made.toStdString();
    files::setProgramFolder(folder_);
    const QString office = officeRole(S("s"));
    const QString mainDb = asSuperuser(S("s")).databaseName(S("MOVREL_B"));
    {
        db::Connection main;
        main.open(S("MOVREL_B"));
        ASSERT_TRUE(accounts::createFirstAdministrator(
            main, {S(kTestUser), S("Test Administrator"), S(kTestPassword), S(kTestPassword), {}}, kTestIterations));
    }
    {
        const auto [started, said] = startAs(office);
        ASSERT_TRUE(started) << said.toStdString();
    }

    struct Case {
        const char* what;
        std::function<QString()> plant;  // answers the role the data sources name
        QStringList said;
        std::function<void()> unplant;
    };
    const Case cases[] = {
        {"a role that runs programs on the server's machine, granted the office's role",
         [&] {
             admin_.execute(S("CREATE ROLE %1 LOGIN").arg(name(S("x"))));
             admin_.execute(S("GRANT pg_execute_server_program TO %1").arg(name(S("x"))));
             admin_.execute(S("GRANT %1 TO %2").arg(office, name(S("x"))));
             return name(S("x"));
         },
         {S("as the role %1, which is not the office's own").arg(name(S("x"))),
          S("belong to the role %1, not to %2").arg(office, name(S("x"))), S("member of pg_execute_server_program"),
          S("--server postgresql://%1@HOST:PORT/PREFIX").arg(office)},
         [&] {}},
        {"a plain login granted the office's role",
         [&] {
             admin_.execute(S("CREATE ROLE %1 LOGIN").arg(name(S("y"))));
             admin_.execute(S("GRANT %1 TO %2").arg(office, name(S("y"))));
             return name(S("y"));
         },
         {S("the schema office of the database %1 and tables in it belong to the role %2, not to %3")
              .arg(mainDb, office, name(S("y")))},
         [&] {}},
        {"the office's own role, given the server's files to write",
         [&] {
             admin_.execute(S("GRANT pg_write_server_files TO %1").arg(office));
             return office;
         },
         {S("which holds rights beyond the office's"), S("member of pg_write_server_files, which writes the files"),
          S("REVOKE \"pg_write_server_files\" FROM \"%1\"").arg(office)},
         [&] { admin_.execute(S("REVOKE pg_write_server_files FROM %1").arg(office)); }},
        {"the office's own role, given the right to stream the server out",
         [&] {
             admin_.execute(S("ALTER ROLE %1 REPLICATION").arg(office));
             return office;
         },
         {S("streams out everything the server holds (REPLICATION)"), S("ALTER ROLE \"%1\" NOREPLICATION").arg(office)},
         [&] { admin_.execute(S("ALTER ROLE %1 NOREPLICATION").arg(office)); }},
        {"an older database's tables in public, and a schema office another role made first",
         [&] {
             db::bulk::ServerLink asOffice(address(office, S("s")).connectionText(mainDb));
             db::Connection su;
             su.open(superuser_->connectionText(mainDb));
             db::Recordset tables = su.query(S("SELECT tablename FROM pg_tables WHERE schemaname = 'office'"));
             while (tables.next())
                 asOffice.exec(S("ALTER TABLE office.%1 SET SCHEMA public").arg(tables.text(0)));
             asOffice.exec(S("DROP SCHEMA office CASCADE"));
             admin_.execute(S("CREATE ROLE %1 LOGIN").arg(name(S("intruder"))));
             admin_.execute(S("GRANT CONNECT, CREATE ON DATABASE %1 TO %2").arg(mainDb, name(S("intruder"))));
             db::bulk::ServerLink asIntruder(address(name(S("intruder")), S("s")).connectionText(mainDb));
             asIntruder.exec(S("CREATE SCHEMA office"));
             asIntruder.exec(S("GRANT USAGE, CREATE ON SCHEMA office TO PUBLIC"));
             boxes->queue(msgbox::vbNo);  // "Resume ?"
             return office;
         },
         {S("holds a schema office that the role %1 owns, not the role %2").arg(name(S("intruder")), office),
          S("DROP SCHEMA office CASCADE"), S("moved nothing")},
         [&] {
             // Asked in a session of its own: every session of the program is refused there now.
             db::bulk::ServerLink su(superuser_->connectionText(mainDb));
             EXPECT_NO_THROW(su.exec(S("DO $$ BEGIN IF (SELECT count(*) FROM pg_tables WHERE schemaname = 'public') "
                                       "<> %1 THEN RAISE EXCEPTION 'tables moved'; END IF; END $$")
                                         .arg(schema::registry().tables(DataSource::MovrelB).size())));
             su.exec(S("DROP SCHEMA office CASCADE"));
         }},
    };
    for (const Case& c : cases) {
        const QString role = c.plant();
        const auto [started, said] = startAs(role);
        EXPECT_FALSE(started) << c.what;
        expectSays(said, c.said, c.what);
        c.unplant();
        dataSourcesAs(office);
    }
    // The office's own role starts again, its tables moved into its own schema.
    const auto [started, said] = startAs(office);
    EXPECT_TRUE(started) << said.toStdString();
    db::Connection su;
    su.open(superuser_->connectionText(mainDb));
    EXPECT_EQ(su.scalar(S("SELECT COUNT(*) FROM pg_tables WHERE schemaname = 'office' AND tablename = 'systemadmin'")).toInt(), 1);
}

namespace {

// A backup of an office on the embedded files whose accounts were brought from an older office:
// its only administrator without a password, a clerk whose plain password is only blanks, two
// ids that differ only in case.
QString broughtOfficeBackup(const QString& office, const QString& backup)
{
    setup::setUpProgramFolder(office, std::nullopt);
    std::vector<db::OfficeDatabase> databases;
    for (const setup::DataSourceBinding& b : setup::officeDatabases(office))
        for (DataSource ds : schema::allDataSources())
            if (schema::dsnName(ds) == b.dsn)
                databases.push_back({ds, setup::connectionText(b), b.describe()});
    {
        db::Connection main;
        main.open(*setup::folderConnectionText(office, S("MOVREL_B")));
        const auto add = [&](const char* id, const QVariant& password, const char* type) {
            main.insertRow(S("SYSTEMADMIN"), {{S("USERID"), S(id)},
                                              {S("USERNAME"), S(id)},
                                              {S("PASSWORD"), password},
                                              {S("USERTYPE"), S(type)}});
        };
        add("ADMIN", S(""), "Admin");
        add("CLERK2", S("   "), "User");
        add("CLERK1", accounts::hashPassword(S("upper-case-1"), kTestIterations), "User");
        add("Clerk1", accounts::hashPassword(S("mixed-case-1"), kTestIterations), "User");
    }
    db::backupOffice(databases, backup);
    return backup;
}

}  // namespace

// A restore onto the server as its administrator makes the office's databases through that
// session, for a role of the office's own that may make none, and one killed half-way is finished
// through the administrator's session again; the restore through the office's role is refused
// before anything is made, and one refused once it made the office's role takes it back. What
// the accounts brought over lack is named, and the office whose administrator has no password is
// given one: at its first start, or the set-up's.
TEST_F(DoorsFour, DoorsFourTheRestoreMakesTheDatabasesThroughTheAdministratorsSession)
{
    const QString backup = broughtOfficeBackup(path(S("older")), path(S("older.zip")));
    files::writeText(path(S("garbage.zip")), S("no backup at all"));
    files::writeText(path(S("admin-password")), S("given-admin-1\n"));

    // Killed once it made its first database, and finished without the address: through the
    // administrator's session, as it began.
    struct Killed {};
    setup::setStepHookForTests([](const QString& step) {
        if (step.startsWith(S("made ")))
            throw Killed{};
    });
    const QString ra = path(S("ra"));
    EXPECT_THROW(setup::setUpProgramFolder(ra, asSuperuser(S("ra")), {}, backup), Killed);
    setup::setStepHookForTests({});
    EXPECT_TRUE(roleExists(officeRole(S("ra"))));
    const QString restored = setUp(ra, std::nullopt);
    ASSERT_TRUE(restored.contains(S("is ready"))) << restored.toStdString();
    expectTheOfficeItsRolesAlone(S("ra"));
    expectSays(restored,
               {S("Accounts brought over: The password stored for ADMIN, CLERK2 is empty or only blanks"),
                S("The user ids CLERK1 and Clerk1 differ only in case")},
               "restore");

    // No password for its administrator at the set-up: the first start asks for one, and the
    // administrator brought over is given it.
    QStringList later;
    setup::createFirstAdministrator({}, [&](const QString& line) { later << line; });
    expectSays(later.join(S("\n")), {S("the program asks for one at its first start")}, "no terminal");
    gConnMain.open(S("MOVREL_B"));
    signIn->administrators = {signin::FirstAdministrator{S("admin"), S("The Boss"), S("chosen-at-1"), S("chosen-at-1")}};
    signIn->credentials = {signin::Credentials{S("ADMIN"), S("chosen-at-1")}};
    EXPECT_TRUE(signin::SignIn(S("ADMIN")));
    ASSERT_FALSE(signIn->told.empty());
    EXPECT_TRUE(signIn->told.front().text.contains(S("No administrator of this office can sign in")))
        << signIn->told.front().text.toStdString();
    EXPECT_EQ(gConnMain.scalar(S("SELECT COUNT(*) FROM SYSTEMADMIN WHERE UPPER(USERTYPE) = 'ADMIN'")).toInt(), 1);
    EXPECT_EQ(gConnMain.scalar(S("SELECT USERNAME FROM SYSTEMADMIN WHERE USERID = 'ADMIN'")).toString(), S("The Boss"));

    // The same office as it was brought over, its administrator's password given to the set-up.
    gConnMain.execute(S("UPDATE SYSTEMADMIN SET PASSWORD = '' WHERE USERID = 'ADMIN'"));
    gConnMain.close();
    QStringList administrator;
    setup::createFirstAdministrator(path(S("admin-password")), [&](const QString& line) { administrator << line; });
    expectSays(administrator.join(S("\n")), {S("ADMIN is given the password of this set-up's administrator")},
               "administrator");
    {
        db::Connection main;
        main.open(S("MOVREL_B"));
        EXPECT_TRUE(accounts::signIn(main, S("ADMIN"), S("given-admin-1")));
        EXPECT_FALSE(accounts::signIn(main, S("CLERK2"), S("   ")));
        EXPECT_FALSE(accounts::signIn(main, S("CLERK2"), S("")));
        EXPECT_TRUE(accounts::signIn(main, S("CLERK1"), S("upper-case-1")));
        EXPECT_TRUE(accounts::signIn(main, S("Clerk1"), S("mixed-case-1")));
    }

    struct Case {
        const char* what;
        QString tag;
        setup::ServerOptions address;
        QString backup;
        QStringList said;
    };
    const Case cases[] = {
        {"through the office's own role, which may make no database",
         S("rb"),
         address(officeRole(S("ra")), S("rb")),
         backup,
         {S("may not make databases"), S("--server postgresql://postgres@")}},
        {"of a file that is no backup, once the set-up made the office's role",
         S("rc"),
         asSuperuser(S("rc")),
         path(S("garbage.zip")),
         {S("garbage.zip")}},
    };
    for (const Case& c : cases) {
        const QString before = keptPasswords();
        const QString said = setUp(path(c.tag), c.address, c.backup);
        EXPECT_TRUE(said.startsWith(S("refused: "))) << c.what << "\n" << said.toStdString();
        expectSays(said, c.said, c.what);
        EXPECT_EQ(databasesOf(c.tag), 0) << c.what;
        EXPECT_FALSE(roleExists(officeRole(c.tag))) << c.what;
        EXPECT_EQ(keptPasswords(), before) << c.what;
    }
}
