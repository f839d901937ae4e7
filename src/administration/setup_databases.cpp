#include "administration/setup_run.h"

#include "administration/office_user.h"

#include "platform/db/backup_checks.h"
#include "platform/db/db_structure.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/server_session.h"
#include "platform/files.h"
#include "reference/reloads.h"
#include "session/PartnershipConnection.h"
#include "upgrade/mduVersionUpgrade.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace setup::detail {

namespace {

// A new database gets the code lists that ship beside the program, as an upgraded one got them
// from its upgrade: the combos and look-ups are usable from the first start.
void loadCodeLists(db::Connection& conn, schema::DataSource source, const QString& folder)
{
    using Reload = reference::Reloaded (*)(db::Connection&);
    std::vector<Reload> reloads;
    if (source == schema::DataSource::MovrelB)
        reloads = {reference::ReloadBusinessCodeTable, reference::ReloadCountries, reference::ReloadClaimCodes,
                   reference::ReloadBankCodes, reference::ImportPublicRulings};
    else if (source == schema::DataSource::MovrelP)
        reloads = {reference::ReloadBusinessCodeTable, reference::ReloadCountries, reference::ReloadClaimCodes};
    if (reloads.empty())
        return;
    // The lists are read from the program folder being set up.
    struct FolderScope {
        QString previous = files::programFolder();
        explicit FolderScope(const QString& f) { files::setProgramFolder(f); }
        ~FolderScope() { files::setProgramFolder(previous); }
    } scope(folder);
    // Each list is tried; what stopped those that failed is said with the set-up's failure.
    QStringList failures;
    for (Reload reload : reloads)
        if (const reference::Reloaded reloaded = reload(conn); !reloaded)
            failures << reloaded.failure->text;
    if (!failures.isEmpty())
        fail(QStringLiteral("The code lists in %1 could not all be loaded.\n\n%2")
                 .arg(folder, failures.join(QLatin1Char('\n'))));
}

// Creates the tables, shipped rows and code lists of a new database in one transaction: a
// database is either empty or complete, whatever stops the set-up.
void fillDatabase(db::Connection& conn, schema::DataSource source, const QString& folder)
{
    db::Transaction tx(conn);
    schema::createDatabase(conn, source);
    loadCodeLists(conn, source, folder);
    tx.commit();
}

// The same with the rows of a backup's copy of the database instead of the shipped ones, in one
// transaction; answers what the copy holds that this program's databases do not. The copy is one
// that openBackup has checked whole.
QStringList fillDatabaseFromBackup(db::Connection& conn, schema::DataSource source, const QString& copy)
{
    db::Transaction tx(conn);
    schema::createDatabase(conn, source);
    const QStringList leftOut = db::restoreRows(conn, source, copy, db::CopyChecked::Whole);
    tx.commit();
    return leftOut;
}

// Whether a failure's text says that a disk is full (the file system's words, or the engines').
bool diskFull(const QString& text)
{
    return text.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("Disk quota exceeded"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("disk is full"), Qt::CaseInsensitive);
}

}  // namespace

bool holdsTablesOf(db::Connection& conn, schema::DataSource source)
{
    QSet<QString> present;
    for (const QString& t : conn.tableNames())
        present.insert(t.toUpper());
    for (const schema::Table* t : schema::registry().tables(source))
        if (present.contains(t->name.toUpper()))
            return true;
    return false;
}

std::optional<QString> whyNotCurrent(db::Connection& conn, schema::DataSource source)
{
    QStringList present;
    for (const QString& t : conn.tableNames())
        present << t.toUpper();
    auto mark = [&](const QString& kind, const QString& versionTable, const QString& version) -> std::optional<QString> {
        if (!present.contains(QStringLiteral("DATABASEID")) ||
            !conn.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID WHERE DATABASEID = ?"), {kind}).isValid())
            return QStringLiteral("is not a database of Movrel Ombri");
        if (!present.contains(versionTable) ||
            !conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(QStringLiteral("VERSION"), versionTable), {version})
                 .isValid())
            return QStringLiteral("is not at the structure version %1 that this program works with").arg(version);
        return std::nullopt;
    };
    std::optional<QString> why;
    if (source == schema::DataSource::MovrelB)
        why = mark(QStringLiteral("B"), QStringLiteral("RNQTAX_VERSIONS"), QString::fromLatin1(kMainDatabaseVersion));
    else if (source == schema::DataSource::MovrelP)
        why = mark(QStringLiteral("P"), QStringLiteral("VERSION"), QString::fromLatin1(kPartnershipVersion));
    if (why)
        return why;
    int found = 0;
    QString missing;
    for (const schema::Table* t : schema::registry().tables(source)) {
        if (present.contains(t->name.toUpper()))
            ++found;
        else if (missing.isEmpty())
            missing = t->name;
    }
    if (found == 0)
        return QStringLiteral("is not a database of Movrel Ombri");
    if (!missing.isEmpty())
        return QStringLiteral("lacks the table %1 of this program's structure").arg(missing);
    return std::nullopt;
}

QString restoreFailure(const QString& text, const QString& folder, bool begun)
{
    if (!diskFull(text))
        return text;
    if (!begun)
        return QStringLiteral("The backup cannot be restored into %1: the disk that holds it is full. Nothing was "
                              "restored. Make room on that disk, then restore again. (%2)")
            .arg(folder, text);
    return QStringLiteral("The restore into %1 stopped: the disk that holds its databases is full. The office is not "
                          "in use yet. Make room on that disk, then finish the restore with: movrel --setup %1 (%2)")
        .arg(folder, text);
}

QString restoreFailure(const SetupRun& s, const QString& text, bool begun)
{
    if (s.access.isEmpty())
        return restoreFailure(text, s.folder, begun);
    if (!diskFull(text))
        return text;
    if (!begun)
        return QStringLiteral("The office cannot be brought over into %1: the disk that holds it is full. Nothing was "
                              "made. Make room on that disk, then run the set-up again. (%2)")
            .arg(s.folder, text);
    return QStringLiteral("Bringing the office over into %1 stopped: the disk that holds its databases is full. The "
                          "office is not in use yet. Make room on that disk, then finish it with: movrel --setup %1 "
                          "--from-access %2 (%3)")
        .arg(s.folder, s.access, text);
}

namespace {

// Copies a file byte for byte; a write that fails says why (the disk is full, above all).
void copyWhole(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly))
        throw db::DbError(QStringLiteral("Cannot read %1: %2").arg(from, in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw db::DbError(QStringLiteral("Cannot write the database file %1: %2").arg(to, out.errorString()));
    QString failed;
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            break;
        if (const int err = files::writeFaultFor(to)) {
            failed = QString::fromLocal8Bit(strerror(err));
            break;
        }
        if (out.write(chunk) != chunk.size()) {
            failed = out.errorString();
            break;
        }
    }
    if (failed.isEmpty() && in.error() != QFileDevice::NoError)
        failed = in.errorString();
    if (failed.isEmpty() && !out.flush())
        failed = out.errorString();
    if (failed.isEmpty() && ::fsync(out.handle()) != 0)
        failed = QString::fromLocal8Bit(strerror(errno));
    out.close();
    if (!failed.isEmpty()) {
        QFile::remove(to);
        throw db::DbError(QStringLiteral("Cannot write the database file %1: %2").arg(to, failed));
    }
}

// Removes from a database file what this program's structure does not declare: a table (a virtual
// one with the tables it keeps, first), a view, a trigger. Answers what it removed, as a restore onto
// a server names what it leaves out; refuses a virtual table the engine cannot remove.
QStringList removeUndeclared(db::Connection& c, schema::DataSource source)
{
    QStringList known;
    for (const schema::Table* t : schema::registry().tables(source))
        known << t->name.toUpper();
    QStringList removed;
    for (const bool virtualTables : {true, false}) {
        db::Recordset rs = c.query(QStringLiteral(
            "SELECT type, name, COALESCE(sql, '') FROM sqlite_master WHERE type IN ('table', 'view', 'trigger') "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        while (rs.next()) {
            const QString type = rs.text(0);
            const QString name = rs.text(1);
            const bool isVirtual = rs.text(2).trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
            if ((type == QLatin1String("table") && known.contains(name.toUpper())) || isVirtual != virtualTables)
                continue;
            const QString quoted = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                   QLatin1Char('"');
            try {
                c.execute(QStringLiteral("DROP %1 IF EXISTS %2").arg(type.toUpper(), quoted));
            } catch (const db::DbError& e) {
                throw db::DbError(QStringLiteral("The backup's copy of %1 holds the %2 %3, which is no part of this "
                                                 "program's databases and cannot be removed: %4")
                                      .arg(schema::dsnName(source), type, db::visibleText(name), e.description()));
            }
            removed << QStringLiteral("%1: the %2 %3").arg(schema::dsnName(source), type, name);
        }
    }
    return removed;
}

// An embedded database file made from a backup's copy: the copy, checked by the engine, moved into
// place whole, without what the structure does not declare (answered).
QStringList copyDatabaseFile(const QString& copy, const QString& target, schema::DataSource source)
{
    QStringList removed;
    {
        db::Connection c;
        db::openDatabaseFile(c, copy);
        const QString verdict = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (verdict != QLatin1String("ok"))
            throw db::DbError(QStringLiteral("The backup's copy is damaged: %1").arg(verdict));
    }
    const QString partial = target + QStringLiteral(".restoring");
    QFile::remove(partial);
    copyWhole(copy, partial);
    QFile::setPermissions(partial, files::newFileMode(QFileInfo(target).absolutePath()));
    // The copy keeps the journal mode of the database it was made from (a write-ahead log, say);
    // the office's connections name none, and a restored file keeps its changes as a new one does.
    try {
        db::Connection c;
        db::openDatabaseFile(c, partial);
        const QString mode = c.scalar(QStringLiteral("PRAGMA journal_mode = DELETE")).toString();
        if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            throw db::DbError(QStringLiteral("Cannot write the database file %1: its journal mode stays %2.").arg(target, mode));
        removed = removeUndeclared(c, source);
    } catch (const db::DbError&) {
        QFile::remove(partial);
        throw;
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw db::DbError(QStringLiteral("Cannot write the database file %1.").arg(target));
    }
    try {
        files::syncFolder(QFileInfo(target).absolutePath());
    } catch (const files::FileError& e) {
        throw db::DbError(e.description());
    }
    return removed;
}

void sayCreating(const SetupRun& s, const Target& t, const QString& copy)
{
    if (copy.isEmpty())
        s.say(QStringLiteral("Creating %1 (%2)").arg(t.dsn, t.location));
    else if (s.backup)
        s.say(QStringLiteral("Restoring %1 (%2) from the backup").arg(t.dsn, t.location));
    else
        s.say(QStringLiteral("Making %1 (%2) from the Access file %3")
                  .arg(t.dsn, t.location, s.accessFileOf.count(t.source) ? s.accessFileOf.at(t.source) : copy));
}

[[noreturn]] void failToCreate(const SetupRun& s, const Target& t, const db::DbError& e)
{
    fail(restoreFailure(s, QStringLiteral("Cannot create the database %1: %2").arg(t.location, e.description()), true));
}

// An embedded database file made from an Access road's checked copy: the copy itself, without what
// the structure does not declare (answered), moved into place whole. A copy moved there by a set-up
// that stopped afterwards is the database already.
QStringList moveCopyIntoPlace(const QString& copy, const QString& target, schema::DataSource source)
{
    if (!QFileInfo::exists(copy)) {
        if (QFileInfo::exists(target))
            return {};
        throw db::DbError(QStringLiteral("The checked copy %1 is gone: bring the office over again from its Access files.")
                              .arg(copy));
    }
    QStringList removed;
    {
        db::Connection c;
        db::openDatabaseFile(c, copy);
        removed = removeUndeclared(c, source);
    }
    QFile::setPermissions(copy, files::newFileMode(QFileInfo(target).absolutePath()));
    try {
        files::syncFile(copy);
        QFile::remove(target);
        if (!QFile::rename(copy, target))
            throw db::DbError(QStringLiteral("Cannot write the database file %1.").arg(target));
        files::syncFolder(QFileInfo(target).absolutePath());
    } catch (const files::FileError& e) {
        throw db::DbError(e.description());
    }
    return removed;
}

}  // namespace

void createServerDatabases(SetupRun& s)
{
    for (const Target* t : s.toCreate) {
        const QString copy = s.copyOf(t->source);
        sayCreating(s, *t, copy);
        // Recorded before it exists: a set-up stopped from here on may make it again.
        if (!s.marker.created.contains(t->location)) {
            s.marker.created << t->location;
            writeMarker(s.folder, s.marker);
        }
        try {
            s.admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(t->location));
            // The office's user owns it, however the set-up reached the server.
            s.admin->execute(QStringLiteral("CREATE DATABASE %1%2 TEMPLATE template0 ENCODING 'UTF8'")
                                 .arg(t->location, s.server->ownerClause()));
            closeDatabaseToOthers(*s.admin, t->location, s.server->user);
            db::Connection conn;
            conn.open(s.server->connectionText(t->location));
            // A new database is a copy of the server's untouched template (template0): what was
            // made in the template the server copies by default (template1) would come with it.
            // Swept all the same, as every database the program works on.
            QStringList removed;
            for (const db::ForeignObject& o : db::dropForeignObjects(conn))
                removed << o.description();
            if (!removed.isEmpty())
                s.say(QStringLiteral("Removed from the new %1 (%2) what Movrel Ombri does not make, which the "
                                     "server's template gave it: %3")
                          .arg(t->dsn, t->location, removed.join(QStringLiteral("; "))));
            if (!copy.isEmpty()) {
                s.leftOut << fillDatabaseFromBackup(conn, t->source, copy);
            } else {
                fillDatabase(conn, t->source, s.folder);
            }
            stepDone(QStringLiteral("made ") + t->dsn);
        } catch (const db::DbError& e) {
            failToCreate(s, *t, e);
        }
    }
}

void createDatabaseFiles(SetupRun& s)
{
    for (const Target& t : s.targets) {
        const QString copy = s.copyOf(t.source);
        sayCreating(s, t, copy);
        try {
            if (!copy.isEmpty()) {
                s.leftOut << (s.backup ? copyDatabaseFile(copy, t.location, t.source)
                                       : moveCopyIntoPlace(copy, t.location, t.source));
                stepDone(QStringLiteral("made ") + t.dsn);
                continue;
            }
            QFile::remove(t.location);
            db::Connection conn;
            db::openDatabaseFile(conn, t.location, true);
            fillDatabase(conn, t.source, s.folder);
            stepDone(QStringLiteral("made ") + t.dsn);
        } catch (const db::DbError& e) {
            failToCreate(s, t, e);
        }
    }
}

}  // namespace setup::detail
