#include "administration/setup_run.h"

#include "administration/office_user.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db_structure.h"
#include "platform/db/server_session.h"
#include "session/office_role.h"

#include <QRandomGenerator>

namespace setup::detail {

namespace {

// The owner of the server's database of that name; nothing where there is none.
std::optional<QString> ownerOfDatabase(db::Connection& admin, const QString& database, bool* superuser = nullptr)
{
    const db::CatalogPath path(admin);
    const db::Recordset rs = admin.query(
        QStringLiteral("SELECT CAST(r.rolname AS pg_catalog.text), CAST(r.rolsuper AS pg_catalog.int4) FROM "
                       "pg_catalog.pg_database d JOIN pg_catalog.pg_roles r ON r.oid OPERATOR(pg_catalog.=) d.datdba "
                       "WHERE d.datname OPERATOR(pg_catalog.=) CAST(? AS pg_catalog.name)"),
        {database});
    if (rs.isEmpty())
        return std::nullopt;
    if (superuser)
        *superuser = rs.at(0, 1).toInt() != 0;
    return rs.at(0, 0).toString();
}

// A restore onto the server that has not finished, this folder's own or another workstation's:
// its mark is on the server. Another's is taken over from the same backup; one finished from
// elsewhere leaves this workstation sharing its databases.
void settleUnfinishedRestore(SetupRun& s)
{
    std::optional<ServerRestoreMark> unfinished;
    try {
        unfinished = readRestoreMark(*s.admin, *s.server);
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot read the server %1: %2").arg(s.server->url(), e.description()));
    }
    Marker& marker = s.marker;
    if (unfinished && !marker.restoreId.isEmpty() && (unfinished->id == marker.restoreId || unfinished->id.isEmpty())) {
        // This folder's own restore: finished below from its backup.
    } else if (unfinished) {
        if (s.restore.isEmpty())
            refuse(unfinishedRestoreMessage(*unfinished, *s.server, s.folder));
        // Taken over from the same backup: every database of the prefix is the restore's.
        s.takeOver = unfinished;
        for (const Target& t : s.targets)
            if (!marker.created.contains(t.location))
                marker.created << t.location;
        s.say(QStringLiteral("Finishing the restore onto the server %1 that %2 began.")
                  .arg(s.server->url(), db::visibleText(unfinished->folder)));
    } else if (!marker.restoreId.isEmpty() && !marker.created.isEmpty()) {
        // The mark is gone: the restore this folder began was finished, from another workstation.
        s.say(QStringLiteral("The restore of %1 onto the server %2 was finished from another workstation: this "
                             "workstation shares its databases.")
                  .arg(s.restore, s.server->url()));
        s.restore.clear();
        marker.restore.clear();
        marker.restoreId.clear();
        marker.created.clear();
    }
}

// Why the server's database `t` may not serve as it is; nothing when it is current. What runs
// statements, and the settings every session would start with, go before the first row is read
// (a further workstation's set-up reads the marks).
std::optional<QString> whyServerDatabaseNotCurrent(const SetupRun& s, const Target& t)
{
    try {
        db::Connection conn;
        conn.open(s.server->connectionText(t.location));
        // Nothing of it is read where the office's own user does not own its schema and tables.
        if (const std::optional<QString> why = notOwnedBySession(conn))
            refuse(QStringLiteral("In the server's database %1, %2: Movrel Ombri works on an office's databases only "
                                  "as the user that owns them and everything in them. Have the server's administrator "
                                  "give them to %3 (ALTER SCHEMA %4 OWNER TO %5; ALTER TABLE ... OWNER TO %5), or "
                                  "remove what another role made there, then set up again.")
                       .arg(t.location, *why, s.server->user, QLatin1String(db::kOfficeSchema),
                            quotedRoleName(s.server->user)));
        if (holdsTablesOf(conn, t.source)) {
            QStringList removed;
            for (const db::ForeignObject& o : db::dropForeignObjects(conn))
                removed << o.description();
            if (!removed.isEmpty()) {
                const QString text = QStringLiteral("Removed from %1 (%2) what Movrel Ombri does not make "
                                                    "(it could change data behind its back): %3")
                                         .arg(t.dsn, t.location, removed.join(QStringLiteral("; ")));
                s.say(text);
            }
        }
        return whyNotCurrent(conn, t.source);
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot read the database %1: %2").arg(t.location, e.description()));
    }
}

// Which of the server's databases are kept and which the set-up makes; one it may not touch
// refuses the set-up.
void sortServerDatabases(SetupRun& s)
{
    int kept = 0;
    for (const Target& t : s.targets) {
        std::optional<QString> owner;
        try {
            owner = ownerOfDatabase(*s.admin, t.location);
        } catch (const db::DbError& e) {
            fail(QStringLiteral("Cannot read the server %1: %2").arg(s.server->url(), e.description()));
        }
        if (!owner) {
            s.toCreate.push_back(&t);
            continue;
        }
        // A database of the prefix that another role owns is not the office's, whoever made it.
        if (*owner != s.server->user)
            refuse(QStringLiteral("The server's database %1 belongs to the role %2, not to %3, the office's own user "
                                  "as whom the set-up works: the set-up does not take it for the office's. Where %2 "
                                  "is the office's own user, set up with its address (--server "
                                  "postgresql://%2@%4:%5/%6); otherwise have the server's administrator remove it, "
                                  "or set up under another prefix.")
                       .arg(t.location, *owner, s.server->user, s.server->host)
                       .arg(s.server->port)
                       .arg(s.server->prefix));
        const std::optional<QString> why = whyServerDatabaseNotCurrent(s, t);
        if (!why && s.bringsOver() && !s.marker.created.contains(t.location)) {
            refuse(QStringLiteral("The server holds the database %1 already: %2 only into databases that the set-up "
                                  "makes. Set up with a prefix of its own (--server postgresql://USER@HOST:PORT/PREFIX).")
                       .arg(t.location, s.restore.isEmpty() ? QStringLiteral("an office is brought over from its Access files")
                                                            : QStringLiteral("a backup is restored")));
        } else if (!why && !s.bringsOver()) {
            ++kept;
            s.say(QStringLiteral("Keeping %1 (%2): the server holds it already.").arg(t.dsn, t.location));
        } else if (s.marker.created.contains(t.location)) {
            s.toCreate.push_back(&t);  // begun by the unfinished set-up of this folder
        } else {
            refuse(QStringLiteral("The server's database %1 %2; set-up leaves it alone. (A set-up that another "
                                  "workstation has not finished yet may have left it: finish that one first.)")
                       .arg(t.location, *why));
        }
    }
    if (kept == static_cast<int>(s.targets.size()))
        s.say(QStringLiteral("The server holds every database of this system already: this workstation shares them."));
}

// The server's advisory lock that stands for a prefix: held by one set-up at a time, in a session
// of its own, so that two workstations never set up or restore the same office at once.
QString prefixLockKey(const ServerOptions& server)
{
    QString prefix = server.prefix.toLower();
    prefix.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("1297239378, pg_catalog.hashtext('movrel prefix %1')").arg(prefix);
}

// Who holds the prefix, as far as the server tells: the restore it marked, or the session.
QString holderOfPrefix(SetupRun& s)
{
    try {
        if (const std::optional<ServerRestoreMark> mark = readRestoreMark(*s.admin, *s.server); mark && !mark->folder.isEmpty())
            return QStringLiteral("the restore of the backup %1 that the program folder %2 on the workstation %3 began "
                                  "at %4")
                .arg(db::visibleText(mark->backup), db::visibleText(mark->folder), db::visibleText(mark->host),
                     db::visibleText(mark->begun));
        db::Recordset rs = s.admin->query(
            QStringLiteral("SELECT COALESCE(pg_catalog.host(a.client_addr), 'this server''s own machine'), "
                           "pg_catalog.to_char(a.backend_start, 'YYYY-MM-DD HH24:MI:SS') FROM pg_catalog.pg_locks l "
                           "JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND "
                           "l.granted AND l.classid = 1297239378 AND l.objid::pg_catalog.int8 = (pg_catalog.hashtext(?)::bigint & "
                           "4294967295)"),
            {QStringLiteral("movrel prefix ") + s.server->prefix.toLower()});
        if (rs.next())
            return QStringLiteral("a set-up from %1, running since %2").arg(rs.text(0), rs.text(1));
    } catch (const db::DbError&) {
    }
    return QStringLiteral("a set-up on another workstation");
}

// Claims the prefix for this set-up, or refuses it while another holds it.
void claimPrefix(SetupRun& s)
{
    try {
        s.claim = std::make_unique<db::bulk::ServerLink>(s.server->connectionText(QStringLiteral("postgres")));
        s.claim->exec(QStringLiteral("DO $$ BEGIN IF NOT pg_catalog.pg_try_advisory_lock(%1) THEN RAISE EXCEPTION "
                                     "'movrel: prefix held'; END IF; END $$")
                          .arg(prefixLockKey(*s.server)));
        return;
    } catch (const db::DbError& e) {
        const QString text = e.description() + QLatin1Char(' ') + e.driverText();
        if (!text.contains(QLatin1String("movrel: prefix held")))
            fail(QStringLiteral("Cannot reach the PostgreSQL server %1:%2: %3")
                     .arg(s.server->host)
                     .arg(s.server->port)
                     .arg(e.description()));
    }
    s.claim.reset();
    refuse(QStringLiteral("The office under the prefix %1 on the server %2 is being set up or restored right now, by "
                          "%3: one set-up or restore of an office runs at a time. Nothing was made. Wait until it has "
                          "ended, then run this set-up again.")
               .arg(s.server->prefix, s.server->url(), holderOfPrefix(s)));
}

// The statements that take the role from each of the roles it is granted to.
QString revokesFromMembers(const RoleStanding& role)
{
    QStringList revokes;
    for (const QString& m : role.members)
        revokes << QStringLiteral("REVOKE %1 FROM %2").arg(quotedRoleName(role.role), quotedRoleName(m));
    return revokes.join(QStringLiteral("; "));
}

// A role of the office's name that the server holds before the set-up made it for this office.
// Taken only where it owns the office's databases already, no other role is a member of it (each
// would act as the office) and it holds no right beyond the office's; otherwise refused, naming
// it, its members and its rights. `ownsTheDatabases`: the server holds the office's databases,
// and they are its.
void refuseAnUnfitOfficeRole(const SetupRun& s, const RoleStanding& role, bool ownsTheDatabases)
{
    const QString grantedTo =
        role.members.isEmpty() ? QString()
                               : QStringLiteral(" It is granted to %1, which may act as it.").arg(role.members.join(QStringLiteral(", ")));
    if (!ownsTheDatabases)
        refuse(QStringLiteral("The server holds a role %1 already, the name the set-up gives the office's own user for "
                              "the prefix %2, but no database of that office: it was not made by a set-up of this "
                              "office, or by one that stopped before it made the databases, and the set-up does not "
                              "give the office to it.%3 Have the server's administrator drop it (DROP ROLE %4), or set "
                              "up under another prefix.")
                   .arg(role.role, s.server->prefix, grantedTo, quotedRoleName(role.role)));
    if (role.superuser)
        refuse(QStringLiteral("The server's user %1, which the office's databases belong to, is a superuser: Movrel "
                              "Ombri does not work as one. Have %1 made an ordinary user (ALTER ROLE %2 NOSUPERUSER), "
                              "then set up again.")
                   .arg(role.role, quotedRoleName(role.role)));
    if (!role.members.isEmpty())
        refuse(QStringLiteral("The office's own user %1 is granted to %2: each may act as it, and read and change "
                              "everything of the office (its accounts' passwords among it). The office is its own "
                              "user's alone. Have the server's administrator revoke it (%3), then set up again.")
                   .arg(role.role, role.members.join(QStringLiteral(", ")), revokesFromMembers(role)));
    if (!role.holdsNoMoreThanTheOffice())
        refuse(QStringLiteral("The office's own user %1 holds rights beyond the office's: %2. Whatever a database of the "
                              "office was made to run would run with them. Have the server's administrator take them "
                              "from it, then set up again.")
                   .arg(role.role, rightsInWords(role)));
}

// Makes the office's own user for a new office: no superuser, and no right to make databases,
// roles or anything beyond the office's databases (the superuser's session makes those), with a
// password of its own kept in this workstation's password file, which is looked at first.
void makeOfficeRole(SetupRun& s, const QString& user)
{
    if (const std::optional<QString> why = whyPasswordFileCannotBeWritten())
        refuse(*why);
    QByteArray secret(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secret.data()), secret.size() / 4);
    const QString password = QString::fromLatin1(secret.toHex());
    try {
        // The password goes to the server in the form the server keeps it in, never in the
        // clear: a server that logs its statements would keep it there.
        QString kept = s.claim->encryptedPassword(user, password);
        kept.replace(QLatin1Char('\''), QStringLiteral("''"));
        s.admin->execute(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION "
                                        "NOBYPASSRLS PASSWORD '%2'")
                             .arg(quotedRoleName(user), kept));
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot make the office's user %1 on the server: %2").arg(user, e.description()));
    }
    s.madeRole = user;
    s.keptPasswordLine = keepPassword(*s.server, user, password);
    s.say(QStringLiteral("Made the office's own user %1 on the server; its password is kept in %2. Every "
                         "further workstation is set up with --server postgresql://%1@%3:%4/%5 and that "
                         "line in its own password file (~/.pgpass).")
              .arg(user, passwordFilePath(), s.server->host)
              .arg(s.server->port)
              .arg(s.server->prefix));
}

// Given a superuser's address, the set-up works on the office's databases as the office's own user,
// which owns them and is no superuser: for the prefix, the user of that name and "_office", made
// for a new office with a password of its own kept in this workstation's password file, or found
// owning the office's databases already. Databases of the prefix that another role owns are not
// the office's (any role that may make databases can make them, from another office's as their
// template). The superuser's session on the server's maintenance database only makes the
// databases and gives them to that user; every session on them, and every data source
// registered, is that user's.
void settleOfficeUser(SetupRun& s)
{
    QStringList owners;
    bool ownedBySuperuser = false;
    for (const Target& t : s.targets) {
        bool superuser = false;
        const std::optional<QString> owner = ownerOfDatabase(*s.admin, t.location, &superuser);
        if (!owner)
            continue;
        if (!owners.contains(*owner))
            owners << *owner;
        ownedBySuperuser = ownedBySuperuser || superuser;
    }
    if (ownedBySuperuser)
        refuse(QStringLiteral("The office's databases on the server %1 belong to the superuser %2: Movrel Ombri does "
                              "not work on them as one. Have the server's administrator give the databases and "
                              "everything in them to an ordinary user of the office's own (ALTER DATABASE ... OWNER "
                              "TO, ALTER TABLE ... OWNER TO), then set up with that user's address.")
                   .arg(s.server->url(), owners.join(QStringLiteral(", "))));
    const QString superuser = s.server->user;
    const QString user = (s.server->prefix + QStringLiteral("_office")).toLower();
    QStringList others;
    for (const QString& owner : owners)
        if (owner != user)
            others << owner;
    if (!others.isEmpty())
        refuse(QStringLiteral("The server's databases of the prefix %1 belong to %2, not to %3, the office's own user "
                              "for that prefix: any role that may make databases can make them (from another "
                              "office's, as their template), and the set-up does not take them for this office's. "
                              "Where %4 is this office's own user, set up with its address (--server "
                              "postgresql://%4@%5:%6/%1, its password in ~/.pgpass); otherwise have the server's "
                              "administrator remove those databases, or set up under another prefix.")
                   .arg(s.server->prefix, others.join(QStringLiteral(", ")), user, others.front(), s.server->host)
                   .arg(s.server->port));
    RoleStanding role;
    try {
        role = standingOf(*s.admin, user);
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot read the server %1: %2").arg(s.server->url(), e.description()));
    }
    if (role.exists)
        refuseAnUnfitOfficeRole(s, role, !owners.isEmpty());
    else
        makeOfficeRole(s, user);
    s.server->user = user;
    s.superuser = superuser;
    try {
        db::Connection probe;
        probe.open(s.server->connectionText(QStringLiteral("postgres")));
    } catch (const db::DbError& e) {
        refuse(QStringLiteral("The office's databases on the server belong to its own user %1, as whom this workstation "
                              "cannot sign in (%2). Copy the line for %1 from ~/.pgpass of the workstation that set "
                              "the office up into this workstation's ~/.pgpass (mode 600), then set up with --server "
                              "%3.")
                   .arg(user, e.description(), s.server->url()));
    }
    s.say(QStringLiteral("The server's user %1 is a superuser: the office works on its databases as its own user %2.")
              .arg(superuser, user));
}

// Given an ordinary user's address, the set-up works as that user: one with rights beyond the
// office's, or one other roles are members of, is refused, with what to do. Its standing is
// returned.
RoleStanding checkTheGivenRole(SetupRun& s)
{
    RoleStanding role;
    try {
        role = standingOf(*s.admin);
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot read the server %1: %2").arg(s.server->url(), e.description()));
    }
    if (!role.holdsNoMoreThanTheOffice())
        refuse(QStringLiteral("The server's user %1, whose address the set-up was given, holds rights beyond the "
                              "office's: %2. Movrel Ombri works on an office's databases only as a user of the office's "
                              "own that holds none: whatever a database was made to run would run with them. Have the "
                              "server's administrator take them from it, or set up with the address of the server's "
                              "administrator (--server postgresql://postgres@HOST:PORT/PREFIX), which makes a user of "
                              "the office's own for a new office.")
                   .arg(role.role, rightsInWords(role)));
    if (!role.members.isEmpty())
        refuse(QStringLiteral("The server's user %1, whose address the set-up was given, is granted to %2: each may "
                              "act as it, and read and change everything of the office. The office is its own user's "
                              "alone. Have the server's administrator revoke it (%3), then set up again.")
                   .arg(role.role, role.members.join(QStringLiteral(", ")), revokesFromMembers(role)));
    return role;
}

// The databases the set-up makes are made through its own session on the server: a user without
// the right to make databases (the office's own, as a superuser's set-up makes it) is told to set
// up with the address of one that may, before anything is made. `given`: the standing of the user
// whose address was given, where it is no superuser (a superuser's session makes the databases).
void checkTheDatabasesCanBeMade(const SetupRun& s, const std::optional<RoleStanding>& given)
{
    if (s.toCreate.empty() || !given || given->mayCreateDatabases)
        return;
    const RoleStanding& role = *given;
    refuse(QStringLiteral("The server's user %1 may not make databases (it was made without CREATEDB), and the set-up "
                          "is to make %2 on the server: nothing was made. Set up with the address of the server's "
                          "administrator (--server postgresql://postgres@%3:%4/%5), whose session makes the databases "
                          "and gives them to the office's own user.")
               .arg(role.role, s.toCreate.front()->location, s.server->host)
               .arg(s.server->port)
               .arg(s.server->prefix));
}

}  // namespace

void surveyServer(SetupRun& s)
{
    s.admin = std::make_unique<db::Connection>();
    try {
        s.admin->open(s.server->connectionText(QStringLiteral("postgres")));
    } catch (const db::DbError& e) {
        // A password refused says so itself, with the line that gives it: the server was reached.
        if (db::isPasswordRefusal(e.driverText()))
            refuse(e.description());
        fail(QStringLiteral("Cannot reach the PostgreSQL server %1:%2: %3").arg(s.server->host).arg(s.server->port).arg(e.description()));
    }
    claimPrefix(s);
    bool superuser = false;
    try {
        superuser = isSuperuser(*s.admin);
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot read the server %1: %2").arg(s.server->url(), e.description()));
    }
    std::optional<RoleStanding> given;
    if (superuser)
        settleOfficeUser(s);
    else
        given = checkTheGivenRole(s);
    settleUnfinishedRestore(s);
    sortServerDatabases(s);
    checkTheDatabasesCanBeMade(s, given);
}

void takeBackTheRoleMade(SetupRun& s)
{
    if (s.madeRole.isEmpty() || !s.admin)
        return;
    try {
        const db::CatalogPath path(*s.admin);
        if (s.admin->scalar(QStringLiteral("SELECT pg_catalog.count(*) FROM pg_catalog.pg_database d JOIN "
                                           "pg_catalog.pg_roles r ON r.oid OPERATOR(pg_catalog.=) d.datdba WHERE "
                                           "r.rolname OPERATOR(pg_catalog.=) CAST(? AS pg_catalog.name)"),
                            {s.madeRole})
                .toLongLong() > 0)
            return;
        s.admin->execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(quotedRoleName(s.madeRole)));
        if (!s.keptPasswordLine.isEmpty())
            forgetPassword(s.keptPasswordLine);
        s.say(QStringLiteral("The set-up did not finish: the office's user %1 it made is gone again, and its line in "
                             "%2 with it.")
                  .arg(s.madeRole, passwordFilePath()));
    } catch (const db::DbError& e) {
        s.say(QStringLiteral("The set-up did not finish, and the office's user %1 it made could not be removed: %2")
                  .arg(s.madeRole, e.description()));
    } catch (const SetupError& e) {
        s.say(QStringLiteral("The set-up did not finish, and the line of the office's user %1 could not be taken out of "
                             "the password file: %2")
                  .arg(s.madeRole, e.message()));
    }
    s.madeRole.clear();
}

}  // namespace setup::detail
