#include "administration/setup_run.h"

#include "administration/office_user.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db_structure.h"
#include "platform/db/server_session.h"

#include <QRandomGenerator>

namespace setup::detail {

namespace {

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
        const bool exists =
            db::serverHasDatabase(*s.admin, t.location);
        if (!exists) {
            s.toCreate.push_back(&t);
            continue;
        }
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

// Given a superuser's address, the set-up works on the office's databases as the office's own user,
// which owns them and is no superuser: the owner of the databases where the office has them
// already, or for a new office a user made for it (the prefix and "_office"), with a password of
// its own kept in this workstation's password file. The superuser's session on the server's
// maintenance database only makes the databases and gives them to that user; every session on
// them, and every data source registered, is that user's.
void settleOfficeUser(SetupRun& s)
{
    const db::CatalogPath path(*s.admin);
    QStringList owners;
    bool ownedBySuperuser = false;
    for (const Target& t : s.targets) {
        const db::Recordset rs = s.admin->query(
            QStringLiteral("SELECT r.rolname, CAST(r.rolsuper AS pg_catalog.int4) FROM pg_catalog.pg_database d JOIN "
                           "pg_catalog.pg_roles r ON r.oid OPERATOR(pg_catalog.=) d.datdba WHERE d.datname "
                           "OPERATOR(pg_catalog.=) CAST(? AS pg_catalog.name)"),
            {t.location});
        if (rs.isEmpty())
            continue;
        if (!owners.contains(rs.at(0, 0).toString()))
            owners << rs.at(0, 0).toString();
        ownedBySuperuser = ownedBySuperuser || rs.at(0, 1).toInt() != 0;
    }
    if (ownedBySuperuser)
        refuse(QStringLiteral("The office's databases on the server %1 belong to the superuser %2: Movrel Ombri does "
                              "not work on them as one. Have the server's administrator give the databases and "
                              "everything in them to an ordinary user of the office's own (ALTER DATABASE ... OWNER "
                              "TO, ALTER TABLE ... OWNER TO), then set up with that user's address.")
                   .arg(s.server->url(), owners.join(QStringLiteral(", "))));
    if (owners.size() > 1)
        refuse(QStringLiteral("The office's databases on the server %1 belong to several users (%2): give them to one "
                              "of the office's own, then set up with that user's address.")
                   .arg(s.server->url(), owners.join(QStringLiteral(", "))));
    const QString superuser = s.server->user;
    QString user = owners.isEmpty() ? (s.server->prefix + QStringLiteral("_office")).toLower() : owners.front();
    if (owners.isEmpty()) {
        const db::Recordset role = s.admin->query(
            QStringLiteral("SELECT CAST(r.rolsuper AS pg_catalog.int4) FROM pg_catalog.pg_roles r WHERE r.rolname "
                           "OPERATOR(pg_catalog.=) CAST(? AS pg_catalog.name)"),
            {user});
        if (!role.isEmpty() && role.at(0, 0).toInt() != 0)
            refuse(QStringLiteral("The server's user %1, which the set-up gives a new office, is a superuser: Movrel "
                                  "Ombri does not work as one. Set up with the address of an ordinary user of the "
                                  "office's own, or have %1 made an ordinary user.")
                       .arg(user));
        if (role.isEmpty()) {
            QByteArray secret(24, Qt::Uninitialized);
            QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(secret.data()), secret.size() / 4);
            const QString password = QString::fromLatin1(secret.toHex());
            try {
                // The password goes to the server in the form the server keeps it in, never in the
                // clear: a server that logs its statements would keep it there.
                QString kept = s.claim->encryptedPassword(user, password);
                kept.replace(QLatin1Char('\''), QStringLiteral("''"));
                s.admin->execute(QStringLiteral("CREATE ROLE %1 LOGIN NOSUPERUSER CREATEDB NOCREATEROLE NOREPLICATION "
                                                "NOBYPASSRLS PASSWORD '%2'")
                                     .arg(quotedRoleName(user), kept));
            } catch (const db::DbError& e) {
                fail(QStringLiteral("Cannot make the office's user %1 on the server: %2").arg(user, e.description()));
            }
            keepPassword(*s.server, user, password);
            s.say(QStringLiteral("Made the office's own user %1 on the server; its password is kept in %2. Every "
                                 "further workstation is set up with --server postgresql://%1@%3:%4/%5 and that "
                                 "line in its own password file (~/.pgpass).")
                      .arg(user, passwordFilePath(), s.server->host)
                      .arg(s.server->port)
                      .arg(s.server->prefix));
        }
    }
    s.server->user = user;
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

}  // namespace

void surveyServer(SetupRun& s)
{
    s.admin = std::make_unique<db::Connection>();
    try {
        s.admin->open(s.server->connectionText(QStringLiteral("postgres")));
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot reach the PostgreSQL server %1:%2: %3").arg(s.server->host).arg(s.server->port).arg(e.description()));
    }
    claimPrefix(s);
    if (isSuperuser(*s.admin))
        settleOfficeUser(s);
    settleUnfinishedRestore(s);
    sortServerDatabases(s);
}

}  // namespace setup::detail
