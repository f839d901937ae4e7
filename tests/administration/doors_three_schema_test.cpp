// An older office database on a server holds its tables in `public`: the first start moves them
// into the office's schema, made owned by the role that owns the tables, whichever role starts
// first. A role that may not move them or make the schema is told which role or which statement
// can; a schema another role owns is given back or named; two workstations starting at once move
// them once.

#include "TestText.h"
#include "TestEnvironment.h"

#include "session/ServerOptions.h"
#include "administration/restore_mark.h"
#include "platform/db/db.h"
#include "platform/db/db_copy.h"
#include "platform/db/schema.h"
#include "platform/db/server_session.h"

#include <QThread>

#include <unistd.h>

#include <atomic>
#include <thread>

using namespace testing_support;

namespace {

const QString kSchema = QString::fromLatin1(db::kOfficeSchema);

// Two ordinary roles of the server, dropped with what they own at the end.
struct Roles {
    db::Connection& admin;
    QString owner = S("doors_three_owner_%1").arg(::getpid());
    QString other = S("doors_three_other_%1").arg(::getpid());
    explicit Roles(db::Connection& a) : admin(a)
    {
        for (const QString& r : {owner, other}) {
            drop(r);
            admin.execute(S("CREATE ROLE %1 LOGIN").arg(r));
        }
    }
    ~Roles()
    {
        for (const QString& r : {owner, other})
            drop(r);
    }
    void drop(const QString& r)
    {
        if (admin.scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_roles WHERE rolname = ?"), {r}).toInt() == 0)
            return;
        // Its objects are in scratch databases, dropped with them; those of this one go here.
        admin.execute(S("DROP OWNED BY %1").arg(r));
        try {
            admin.execute(S("DROP ROLE %1").arg(r));
        } catch (const db::DbError&) {
        }
    }
};

// A main database as the program made it before the office had a schema: its tables in public,
// owned by `owner`, the database itself the server's administrator's.
void makeOlderOffice(db::Connection& admin, const QString& owner)
{
    schema::createDatabase(admin, schema::DataSource::MovrelB);
    for (const QString& t : admin.tableNames()) {
        admin.execute(S("ALTER TABLE %1 SET SCHEMA public").arg(t));
        admin.execute(S("ALTER TABLE public.%1 OWNER TO %2").arg(t, owner));
    }
    admin.execute(S("DROP SCHEMA %1").arg(kSchema));
}

int tablesIn(db::Connection& admin, const QString& schemaName)
{
    return admin.scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_tables WHERE schemaname = ?"), {schemaName}).toInt();
}

QString schemaOwner(db::Connection& admin)
{
    return admin
        .scalar(S("SELECT pg_catalog.pg_get_userbyid(nspowner) FROM pg_catalog.pg_namespace WHERE nspname = ?"),
                {kSchema})
        .toString();
}

QString refusal(const PgServer& as, const QString& database)
{
    db::Connection c;
    try {
        c.open(as.connectionText(database));
    } catch (const db::DbError& e) {
        EXPECT_FALSE(c.isOpen());
        return e.message();
    }
    return QString();
}

// The role's own session finds the office's tables and works on them.
void worksAs(const PgServer& as, const QString& database)
{
    db::Connection c;
    c.open(as.connectionText(database));
    EXPECT_TRUE(c.tableExists(S("SYSTEMADMIN")));
    EXPECT_NO_THROW(c.scalar(S("SELECT COUNT(*) FROM SYSTEMADMIN")));
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_class WHERE relpersistence = 't'")).toInt(), 0);
}

}  // namespace

// The server's administrator starts first: the schema it makes is the tables' owner's, and that
// role's workstations find them. A schema another role owns is never used, by any session: it is
// named with the statement that gives it back, and once that has run the owner works again.
TEST(DoorsThreeSchema, DoorsThreeAnAdministratorsFirstStartLeavesTheSchemaToTheTablesOwner)
{
    // The server's administrator: it makes the roles and the older office, and starts first.
    MOVREL_REQUIRE_PG_SUPERUSER(server);
    PgScratchDatabase scratch(server);
    db::Connection admin;
    admin.open(scratch.connectionText());
    Roles roles(admin);
    makeOlderOffice(admin, roles.owner);
    admin.close();
    PgServer asOwner = server;
    asOwner.user = roles.owner;

    admin.open(scratch.connectionText());
    EXPECT_EQ(schemaOwner(admin), roles.owner);
    EXPECT_EQ(tablesIn(admin, S("public")), 0);
    worksAs(asOwner, scratch.name());

    admin.execute(S("ALTER SCHEMA %1 OWNER TO CURRENT_USER").arg(kSchema));
    const QString mending = S("ALTER SCHEMA %1 OWNER TO \"%2\"").arg(kSchema, roles.owner);
    for (const PgServer& as : {asOwner, server}) {
        const QString said = refusal(as, scratch.name());
        EXPECT_TRUE(said.contains(mending)) << said.toStdString();
    }
    admin.close();
    // The statement the refusal names, run as the server's administrator would (in a session of
    // its own, which no start of the program settles).
    db::bulk::ServerLink(scratch.connectionText()).exec(mending);
    worksAs(asOwner, scratch.name());
    admin.open(scratch.connectionText());
    EXPECT_EQ(schemaOwner(admin), roles.owner);
}

// A role that owns none of the tables but was given rights on them, and the owner in a database
// whose owner it is not: neither can move them, and each is told who or what can. Then the owner
// moves them into a schema made for it, and the other role is told what lets it in.
TEST(DoorsThreeSchema, DoorsThreeARoleThatCannotMoveTheTablesIsToldWhoCan)
{
    // The server's administrator: it makes the roles and the older office, and starts first.
    MOVREL_REQUIRE_PG_SUPERUSER(server);
    PgScratchDatabase scratch(server);
    db::Connection admin;
    admin.open(scratch.connectionText());
    Roles roles(admin);
    makeOlderOffice(admin, roles.owner);
    admin.execute(S("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(roles.other));
    PgServer asOwner = server;
    asOwner.user = roles.owner;
    PgServer asOther = server;
    asOther.user = roles.other;

    QString said = refusal(asOther, scratch.name());
    EXPECT_TRUE(said.contains(S("Start the program once as the role %1, which owns them").arg(roles.owner)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(S("SYSTEMADMIN"), Qt::CaseInsensitive)) << said.toStdString();
    said = refusal(asOwner, scratch.name());
    EXPECT_TRUE(said.contains(S("CREATE SCHEMA %1 AUTHORIZATION \"%2\"").arg(kSchema, roles.owner)))
        << said.toStdString();
    EXPECT_EQ(tablesIn(admin, S("public")), static_cast<int>(schema::registry().tables(schema::DataSource::MovrelB).size()));

    // What it says, done: the owner's next start moves them into the empty schema.
    admin.execute(S("CREATE SCHEMA %1 AUTHORIZATION %2").arg(kSchema, roles.owner));
    worksAs(asOwner, scratch.name());
    EXPECT_EQ(tablesIn(admin, S("public")), 0);
    said = refusal(asOther, scratch.name());
    EXPECT_TRUE(said.contains(S("GRANT USAGE ON SCHEMA %1 TO \"%2\"").arg(kSchema, roles.other))) << said.toStdString();
    admin.execute(S("GRANT USAGE ON SCHEMA %1 TO %2").arg(kSchema, roles.other));
    worksAs(asOther, scratch.name());

    // A role that may not make tables in the schema never makes one that vanishes at its session's end.
    db::Connection c;
    c.open(asOther.connectionText(scratch.name()));
    {
        db::Transaction tx(c);
        EXPECT_THROW(db::createOfficeSchema(c), db::DbError);
    }
    EXPECT_ANY_THROW(c.execute(S("CREATE TABLE RESTORE_UNFINISHED (ID VARCHAR(64))")));
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_class WHERE relpersistence = 't'")).toInt(), 0);
}

// Two workstations starting together on an older database: both wait for the one moving, and the
// second finds nothing left to move.
TEST(DoorsThreeSchema, DoorsThreeTwoWorkstationsStartingTogetherMoveTheTablesOnce)
{
    MOVREL_REQUIRE_PG(server);
    PgScratchDatabase scratch(server);
    // A third session, opened before the tables go back to public, holds the lock until both have
    // found them there.
    db::Connection holder;
    holder.open(scratch.connectionText());
    schema::createDatabase(holder, schema::DataSource::MovrelB);
    for (const QString& t : holder.tableNames())
        holder.execute(S("ALTER TABLE %1 SET SCHEMA public").arg(t));
    holder.execute(S("DROP SCHEMA %1").arg(kSchema));
    auto tx = std::make_unique<db::Transaction>(holder);
    db::lockOfficeSchema(holder);
    std::atomic<int> waiting{0};
    QString failed[2];
    std::vector<std::thread> starts;
    for (int i = 0; i < 2; ++i)
        starts.emplace_back([&, i] {
            try {
                ++waiting;
                db::Connection c;
                c.open(scratch.connectionText());
                EXPECT_TRUE(c.tableExists(S("SYSTEMADMIN")));
                c.close();
            } catch (const db::DbError& e) {
                failed[i] = e.message() + S(" ") + e.description();
            }
        });
    while (waiting < 2)
        QThread::msleep(10);
    // Both sessions wait on the lock, each having found the tables in public. Only this database's
    // waits count (other tests share the server), and a loaded machine may take its time.
    bool bothWait = false;
    for (int i = 0; i < 1500 && !bothWait; ++i) {
        bothWait = holder.scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND NOT granted "
                                   "AND database = (SELECT oid FROM pg_catalog.pg_database "
                                   "WHERE datname = pg_catalog.current_database())"))
                       .toInt() == 2;
        if (!bothWait)
            QThread::msleep(20);
    }
    tx.reset();
    EXPECT_TRUE(bothWait);
    for (std::thread& t : starts)
        t.join();
    EXPECT_TRUE(failed[0].isEmpty()) << failed[0].toStdString();
    EXPECT_TRUE(failed[1].isEmpty()) << failed[1].toStdString();
    EXPECT_EQ(tablesIn(holder, S("public")), 0);
    EXPECT_EQ(tablesIn(holder, kSchema), static_cast<int>(schema::registry().tables(schema::DataSource::MovrelB).size()));
}

// The mark an unfinished restore left in public, from before the office had a schema, is read
// whole: the backup, the folder and the workstation it names.
TEST(DoorsThreeSchema, DoorsThreeAnOlderRestoreMarkInPublicIsReadWhole)
{
    MOVREL_REQUIRE_PG(server);
    setup::ServerOptions options;
    options.host = server.host;
    options.port = server.port;
    options.user = server.user;
    options.prefix = S("doors_three_%1").arg(::getpid());
    const QString name = setup::restoreMarkDatabase(options);
    db::Connection admin;
    admin.open(server.connectionText(S("postgres")));
    admin.execute(S("DROP DATABASE IF EXISTS %1").arg(name));
    admin.execute(S("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
    {
        db::Connection m;
        m.open(server.connectionText(name));
        m.execute(S("CREATE TABLE public.RESTORE_UNFINISHED (ID VARCHAR(64), NOTE_HASH VARCHAR(64), BACKUP TEXT, "
                    "FOLDER TEXT, HOST VARCHAR(255), BEGUN VARCHAR(32))"));
        m.execute(S("INSERT INTO public.RESTORE_UNFINISHED VALUES ('1', 'h', 'OFFICE.zip', '/srv/movrel', 'desk-2', "
                    "'2026-12-29 09:00')"));
    }
    const std::optional<setup::ServerRestoreMark> mark = setup::readRestoreMark(admin, options);
    admin.execute(S("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->backup, S("OFFICE.zip"));
    EXPECT_EQ(mark->folder, S("/srv/movrel"));
    EXPECT_EQ(mark->host, S("desk-2"));
}
