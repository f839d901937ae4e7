#include "administration/restore_mark.h"

#include "administration/office_user.h"

#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/server_session.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <optional>

namespace setup {

namespace {

const QString kMarkTable = QString::fromLatin1(db::kRestoreMarkTable);

std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

}  // namespace

QString restoreMarkDatabase(const ServerOptions& server)
{
    return server.databaseName(QStringLiteral("RESTORING"));
}

std::optional<ServerRestoreMark> readRestoreMark(db::Connection& conn, const ServerOptions& server)
{
    const QString name = restoreMarkDatabase(server);
    if (!db::serverHasDatabase(conn, name))
        return std::nullopt;
    ServerRestoreMark mark;
    try {
        db::Connection m;
        m.open(server.connectionText(name));
        if (!m.tableNames().contains(kMarkTable, Qt::CaseInsensitive))
            return mark;
        db::Recordset rs = m.query(
            QStringLiteral("SELECT ID, NOTE_HASH, BACKUP, FOLDER, HOST, BEGUN FROM %1").arg(kMarkTable));
        if (rs.next()) {
            mark.id = rs.text(0);
            mark.noteHash = rs.text(1);
            mark.backup = rs.text(2);
            mark.folder = rs.text(3);
            mark.host = rs.text(4);
            mark.begun = rs.text(5);
        }
    } catch (const db::DbError&) {
        // A mark that cannot be read is a mark all the same: the restore it stands for is not known.
    }
    return mark;
}

void writeRestoreMark(db::Connection& admin, const ServerOptions& server, const ServerRestoreMark& mark)
{
    const QString name = restoreMarkDatabase(server);
    if (!db::serverHasDatabase(admin, name)) {
        admin.execute(QStringLiteral("CREATE DATABASE %1%2 TEMPLATE template0 ENCODING 'UTF8'").arg(name, server.ownerClause()));
        closeDatabaseToOthers(admin, name, server.user);
    }
    db::Connection m;
    m.open(server.connectionText(name));
    db::Transaction tx(m);
    db::createOfficeSchema(m);
    if (!m.tableNames().contains(kMarkTable, Qt::CaseInsensitive))
        m.execute(QStringLiteral("CREATE TABLE %1 (ID VARCHAR(64), NOTE_HASH VARCHAR(64), BACKUP TEXT, FOLDER TEXT, "
                                 "HOST VARCHAR(255), BEGUN VARCHAR(32))")
                      .arg(kMarkTable));
    m.execute(QStringLiteral("DELETE FROM %1").arg(kMarkTable));
    m.insertRow(kMarkTable, {{QStringLiteral("ID"), mark.id},
                             {QStringLiteral("NOTE_HASH"), mark.noteHash},
                             {QStringLiteral("BACKUP"), mark.backup},
                             {QStringLiteral("FOLDER"), mark.folder},
                             {QStringLiteral("HOST"), mark.host.left(255)},
                             {QStringLiteral("BEGUN"), mark.begun}});
    tx.commit();
}

void removeRestoreMark(db::Connection& admin, const ServerOptions& server)
{
    const QString drop = QStringLiteral("DROP DATABASE IF EXISTS %1").arg(restoreMarkDatabase(server));
    // A start on another workstation may be reading the mark at this moment: its session goes
    // (FORCE). But FORCE refuses outright while a process that the office's role may not signal is
    // on the database, such as the server's own autovacuum worker, which visits each database now
    // and then and leaves by itself: the restore would then fail at its very end. A plain DROP ends
    // such a worker itself and waits a few seconds for any other session to leave; a workstation's
    // session that stays is ended by the next FORCE.
    std::optional<db::DbError> last;
    for (int attempt = 0; attempt < 3; ++attempt) {
        for (const QString& sql : {drop + QStringLiteral(" WITH (FORCE)"), drop}) {
            try {
                admin.execute(sql);
                return;
            } catch (const db::DbError& e) {
                last = e;
            }
        }
    }
    throw *last;
}

QString unfinishedRestoreMessage(const ServerRestoreMark& mark, const ServerOptions& server, const QString& here)
{
    const QString begun =
        mark.folder.isEmpty()
            ? QString()
            : QStringLiteral(" (begun by the program folder %1 on the workstation %2, at %3)")
                  .arg(db::visibleText(mark.folder), db::visibleText(mark.host), db::visibleText(mark.begun));
    // An office brought over from Access files is finished where its checked copies are: on the
    // workstation that began it.
    if (mark.backup.startsWith(QLatin1String(kAccessMark))) {
        const QString access = db::visibleText(mark.backup.mid(QLatin1String(kAccessMark).size()));
        QString text = QStringLiteral("Bringing an office over from the Access files in %1 onto the server %2%3 has not "
                                      "finished: the office's databases there are not whole, and no workstation may "
                                      "work on them until it is.")
                           .arg(access, server.url(), begun);
        if (!mark.folder.isEmpty())
            text += QStringLiteral(" Finish it on that workstation with: movrel --setup %1 --from-access %2")
                        .arg(db::visibleText(mark.folder), access);
        return text;
    }
    const QString backup = mark.backup.isEmpty() ? QStringLiteral("BACKUP.zip") : db::visibleText(mark.backup);
    QString text = QStringLiteral("A restore of the backup %1 onto the server %2%3 has not finished: the office's "
                                  "databases there are not whole, and no workstation may work on them until it is. ")
                       .arg(backup, server.url(), begun);
    if (!mark.folder.isEmpty())
        text += QStringLiteral("Finish it on that workstation with: movrel --setup %1").arg(db::visibleText(mark.folder));
    if (!here.isEmpty())
        text += QStringLiteral("%1 on this one, from the same backup, with: movrel --setup %2 --server %3 --restore %4")
                    .arg(mark.folder.isEmpty() ? QStringLiteral("Finish it") : QStringLiteral(" - or"), here,
                         server.url(), backup);
    return text;
}

QString noteHash(const QStringList& note)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(note.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

void setStepHookForTests(std::function<void(const QString& step)> hook)
{
    stepHook() = std::move(hook);
}

void stepDone(const QString& step)
{
    if (stepHook())
        stepHook()(step);
}

}  // namespace setup
