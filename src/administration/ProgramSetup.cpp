#include "administration/ProgramSetup.h"
#include "administration/office_user.h"

#include "administration/DataSources.h"
#include "upgrade/mduVersionUpgrade.h"
#include "administration/restore_checks.h"
#include "administration/restore_mark.h"
#include "platform/access_file.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/db_copy.h"
#include "platform/db/db_structure.h"
#include "platform/db/server_session.h"
#include "platform/files.h"
#include "platform/files_leftovers.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "reference/reloads.h"
#include "session/PartnershipConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QDateTime>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QUuid>
#include <QUrl>

#include <memory>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace setup {

namespace {

constexpr const char* kIncompleteMarker = ".setup-incomplete";

QString markerPath(const QString& folder)
{
    return folder + QLatin1Char('/') + QLatin1String(kIncompleteMarker);
}

[[noreturn]] void fail(const QString& message)
{
    throw SetupError(SetupError::Failed, message);
}

// Copies the shipped files into the folder; with `replace` false, a file the folder holds
// already is kept as the office may have adjusted it.
void copyTree(const QString& from, const QString& to, bool replace)
{
    QDir source(from);
    if (!source.exists())
        fail(QStringLiteral("The shipped data folder %1 does not exist.").arg(from));
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = source.relativeFilePath(path);
        if (QFileInfo(rel).fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString target = to + QLatin1Char('/') + rel;
        if (!replace && QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(path, target))
            fail(QStringLiteral("Cannot copy %1 to %2.").arg(path, target));
    }
}

// Writes one of the folder's files whole (beside itself, then renamed over it) and reads it back:
// the set-up is ready only once what it wrote is what the program will read.
void writeLines(const QString& path, const QStringList& lines)
{
    try {
        files::writeLines(path, lines);
        if (files::readLines(path, files::kLineFileLimit) != lines)
            fail(QStringLiteral("Cannot write %1: it does not read back as it was written.").arg(path));
    } catch (const files::FileError& e) {
        fail(e.description());
    }
}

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

// The folder's path goes into connection texts and into the ODBC ini file, each database's
// path beside it: characters that cannot travel there are refused before anything is made.
std::optional<QString> unusableFolder(const QString& folder)
{
    const auto refusal = [&](const QString& why) {
        return QStringLiteral(
                   "The folder %1 cannot be a program folder: %2. Choose a folder whose name has no "
                   "\";\", \"{\", \"}\", line end or letters beyond Western European ones.")
            .arg(folder, why);
    };
    if (const auto reason = db::unsafeConnectionValue(folder))
        return refusal(*reason);
    // MovrelB.ini, which names the main database for every start, is a Windows-1252 file: a
    // folder it cannot spell would set up a program that never starts.
    if (files::fromCp1252(files::toCp1252(folder)) != folder)
        return refusal(QStringLiteral("its name has characters outside the Windows-1252 code page, in which the "
                                      "program's own files are written"));
    return std::nullopt;
}

struct Target {
    schema::DataSource source;
    QString dsn;
    QString location;  // file path, or database name on the server
};

}  // namespace

QString shippedDataFolder()
{
    const QString env = QString::fromLocal8Bit(qgetenv("MOVREL_DATA_DIR"));
    if (!env.isEmpty())
        return env;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return QStringLiteral(MOVREL_SOURCE_DATA_DIR);
}

QString databaseFilePath(const QString& folder, const QString& dsn)
{
    return folder + QStringLiteral("/Database/") + dsn + QStringLiteral(".sqlite");
}

namespace {

// What an unfinished set-up left in its marker: how it was started, and which databases on a
// server it created itself (those, and only those, it may make again).
struct Marker {
    bool present = false;
    bool known = false;  // a marker of an older set-up is empty: the way is not known
    std::optional<ServerOptions> server;
    QStringList created;
    QString restore;  // the backup the set-up restores, when it does
    QString restoreId;  // that restore's own id, as its mark on a server holds it
};

Marker readMarker(const QString& folder)
{
    Marker m;
    if (!QFileInfo::exists(markerPath(folder)))
        return m;
    m.present = true;
    QStringList lines;
    try {
        lines = files::readLines(markerPath(folder));
    } catch (const files::FileError& e) {
        fail(e.description());
    }
    for (const QString& line : lines) {
        if (line == QLatin1String("embedded")) {
            m.known = true;
        } else if (line.startsWith(QLatin1String("server "))) {
            m.known = true;
            m.server = ServerOptions::parse(line.mid(7));
        } else if (line.startsWith(QLatin1String("created "))) {
            m.created << line.mid(8);
        } else if (line.startsWith(QLatin1String("restore "))) {
            m.restore = line.mid(8);
        } else if (line.startsWith(QLatin1String("restore-id "))) {
            m.restoreId = line.mid(11);
        }
    }
    return m;
}

void writeMarker(const QString& folder, const Marker& m)
{
    QStringList lines{m.server ? QStringLiteral("server ") + m.server->url() : QStringLiteral("embedded")};
    for (const QString& c : m.created)
        lines << QStringLiteral("created ") + c;
    if (!m.restore.isEmpty())
        lines << QStringLiteral("restore ") + m.restore;
    if (!m.restoreId.isEmpty())
        lines << QStringLiteral("restore-id ") + m.restoreId;
    try {
        files::writeLines(markerPath(folder), lines);
    } catch (const files::FileError& e) {
        fail(QStringLiteral("Cannot write in the program folder %1: %2").arg(folder, e.description()));
    }
}

[[noreturn]] void refuse(const QString& message)
{
    throw SetupError(SetupError::Refused, message);
}

// Why a database is not one of this system's at the current structure; nothing when it is.
// Whether the server's database holds one of the tables of this system's database `source`, by
// its catalog alone: one that does is swept before the set-up reads a row of it; one that does not
// is no database of this system and is left as it is.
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

// What a restore that failed says: on a full disk, that it is full, what was made and what to do,
// as a save says it; otherwise the failure's own words.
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
    return removed;
}

// The way an unfinished set-up was started decides how it is finished.
std::optional<ServerOptions> settleWay(const QString& folder, const Marker& marker,
                                       const std::optional<ServerOptions>& asked,
                                       const std::function<void(const QString&)>& say)
{
    if (!marker.present)
        return asked;
    if (!marker.known) {
        // Left by an older set-up, which did not say how it was started; its database files
        // tell when it was started on the embedded default.
        bool anyFile = false;
        for (schema::DataSource ds : schema::allDataSources())
            anyFile = anyFile || QFileInfo::exists(databaseFilePath(folder, schema::dsnName(ds)));
        if (anyFile && !asked)
            return std::nullopt;
        if (anyFile)
            refuse(QStringLiteral("An earlier set-up of %1 stopped half-way on the embedded databases; finish it "
                                  "without --server.")
                       .arg(folder));
        if (!asked)
            refuse(QStringLiteral("An earlier set-up of %1 stopped before it made any database, and it is not known "
                                  "whether it was meant for a server. Run the set-up again with --server and the "
                                  "server's address, or remove %2 to set up the embedded databases.")
                       .arg(folder, markerPath(folder)));
        return asked;
    }
    if (marker.server && !asked) {
        say(QStringLiteral("Finishing the earlier set-up of %1 on the server %2.").arg(folder, marker.server->url()));
        return marker.server;
    }
    if (marker.server && !marker.server->sameDatabases(*asked))
        refuse(QStringLiteral("An earlier set-up of %1 stopped half-way on the server %2; finish it with --server %2.")
                   .arg(folder, marker.server->url()));
    if (!marker.server && asked)
        refuse(QStringLiteral("An earlier set-up of %1 stopped half-way on the embedded databases; finish it without "
                              "--server.")
                   .arg(folder));
    return asked;
}

// A folder that a finished set-up made keeps the way it was made.
void refuseAnotherWay(const QString& folder, const std::optional<ServerOptions>& server)
{
    QString database;
    QString line;
    try {
        line = files::readFirstLine(folder + QStringLiteral("/MovrelB.ini")).trimmed();
    } catch (const files::FileError&) {
        return;  // not set up yet
    }
    const auto onServer = ServerOptions::fromLocation(line, &database);
    if (onServer && !server)
        refuse(QStringLiteral("%1 works on the databases of the server %2; set-up leaves it as it is.")
                   .arg(folder, onServer->location(database)));
    if (!onServer && server && QFileInfo::exists(line))
        refuse(QStringLiteral("%1 works on its own database files (%2); set up another folder for the server.")
                   .arg(folder, line));
}

}  // namespace

namespace {

// What one set-up works with, from the folder's marker to the databases it makes.
struct SetupRun {
    QString folder;
    std::function<void(const QString&)> say;
    Marker marker;
    std::optional<ServerOptions> server;
    QString restore;  // the backup restored, when one is
    std::vector<Target> targets;
    std::unique_ptr<db::Connection> admin;  // on a server: its maintenance database
    // On a server: the session that holds the prefix for this set-up, from the survey to the end;
    // a set-up killed on the way lets it go with the session.
    std::unique_ptr<db::bulk::ServerLink> claim;
    std::vector<const Target*> toCreate;  // on a server: the databases the set-up makes
    std::optional<ServerRestoreMark> takeOver;
    std::unique_ptr<db::OfficeBackup> backup;
    QStringList leftOut;
    bool setUpBefore = false;

    QString copyOf(schema::DataSource source) const { return backup ? backup->fileOf(source) : QString(); }
};

// The backup a set-up restores: the one asked for, or the one an unfinished set-up began with.
QString settleRestore(const QString& folder, const Marker& marker, const QString& restoreArg,
                      const std::function<void(const QString&)>& say)
{
    // A set-up that stopped half-way is finished with the backup it began with, or without one.
    QString restore = restoreArg.trimmed().isEmpty() ? QString() : QFileInfo(restoreArg.trimmed()).absoluteFilePath();
    if (marker.present && marker.known && restore != marker.restore) {
        if (restore.isEmpty() && !marker.restore.isEmpty()) {
            restore = marker.restore;
            say(QStringLiteral("Finishing the earlier restore of %1 into %2.").arg(restore, folder));
        } else if (marker.restore.isEmpty()) {
            refuse(QStringLiteral("An earlier set-up of %1 stopped half-way without a backup; finish it without "
                                  "--restore, or remove the folder and set it up again.")
                       .arg(folder));
        } else {
            refuse(QStringLiteral("An earlier set-up of %1 stopped half-way restoring %2; finish it with --restore %2.")
                       .arg(folder, marker.restore));
        }
    }
    if (!restore.isEmpty() && !QFileInfo(restore).isFile())
        refuse(QStringLiteral("The backup %1 does not exist.").arg(db::visibleText(restore)));
    // The backup's name is kept in the folder's marker and on the server, a line each.
    if (db::visibleText(restore) != restore)
        refuse(QStringLiteral("The backup %1 cannot be restored under that name: it holds a control character. Rename "
                              "it, then restore it.")
                   .arg(db::visibleText(restore)));
    return restore;
}

// Every database of the system, where the set-up puts it.
std::vector<Target> targetsOf(const QString& folder, const std::optional<ServerOptions>& server)
{
    std::vector<Target> targets;
    for (schema::DataSource ds : schema::allDataSources()) {
        const QString dsn = schema::dsnName(ds);
        targets.push_back({ds, dsn, server ? server->databaseName(dsn) : databaseFilePath(folder, dsn)});
    }
    return targets;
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
        if (!why && !s.restore.isEmpty() && !s.marker.created.contains(t.location)) {
            refuse(QStringLiteral("The server holds the database %1 already: a backup is restored only into "
                                  "databases that the set-up makes. Set up with a prefix of its own "
                                  "(--server postgresql://USER@HOST:PORT/PREFIX).")
                       .arg(t.location));
        } else if (!why && s.restore.isEmpty()) {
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

// On a server, what it holds is found out first, before anything is written anywhere.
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

// The folder and its databases hold the accounts' password hashes and the taxpayers: a folder
// made here is its owner's alone (an office that shares it gives it to a group, README). Gives
// the folders it made, the innermost first.
QStringList makeProgramFolders(const QString& folder, bool onServer)
{
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QStringList madeFolders;
    for (const QString& f : onServer ? QStringList{folder} : QStringList{folder, folder + QStringLiteral("/Database")}) {
        const bool made = !QFileInfo::exists(f);
        if (!QDir().mkpath(f))
            fail(QStringLiteral("Cannot create the program folder %1.").arg(folder));
        if (made) {
            QFile::setPermissions(f, ownerOnly);
            madeFolders.prepend(f);
        }
    }
    return madeFolders;
}

// The backup's databases are taken out of it and checked whole before anything is made: a
// backup that fails is refused with the folder as it was (one made for it is gone again).
void openBackup(SetupRun& s, const QStringList& madeFolders)
{
    MemberChecks checks;
    try {
        try {
            s.backup = std::make_unique<db::OfficeBackup>(
                s.restore, s.folder + QStringLiteral("/restore"),
                [&](const QStringList& note, schema::DataSource source, const QString& file) {
                    checks.check(s.restore, note, source, file);
                });
        } catch (const db::DbError& e) {
            refuse(restoreFailure(e.description(), s.folder, false));
        }
        checkBackupBeforeRestore(*s.backup, s.server ? QString() : s.folder + QStringLiteral("/Database"), &checks);
        if (s.takeOver && !s.takeOver->noteHash.isEmpty() && s.takeOver->noteHash != noteHash(s.backup->note()))
            refuse(QStringLiteral("The backup %1 is not the one whose restore onto the server has not finished. %2")
                       .arg(s.restore, unfinishedRestoreMessage(*s.takeOver, *s.server, s.folder)));
    } catch (const SetupError&) {
        s.backup.reset();
        for (const QString& f : madeFolders)
            QDir().rmdir(f);
        throw;
    }
    s.say(QStringLiteral("Restoring the backup %1: %2").arg(s.restore, db::visibleText(s.backup->note().value(1))));
}

// The marker says from here on that a set-up is under way, and how; on a server the restore's
// mark is written before it makes any database, and removed last.
void markSetUpBegun(SetupRun& s)
{
    Marker& marker = s.marker;
    marker.present = marker.known = true;
    marker.server = s.server;
    marker.restore = s.restore;
    if (!s.restore.isEmpty() && marker.restoreId.isEmpty())
        marker.restoreId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    writeMarker(s.folder, marker);
    if (s.server && s.backup) {
        try {
            writeRestoreMark(*s.admin, *s.server,
                             {marker.restoreId, noteHash(s.backup->note()), s.restore, s.folder,
                              QSysInfo::machineHostName(), QDateTime::currentDateTime().toString(Qt::ISODate)});
        } catch (const db::DbError& e) {
            fail(QStringLiteral("Cannot mark the restore on the server %1: %2").arg(s.server->url(), e.description()));
        }
    }
}

void sayCreating(const SetupRun& s, const Target& t, const QString& copy)
{
    s.say(QString::fromLatin1(copy.isEmpty() ? "Creating %1 (%2)" : "Restoring %1 (%2) from the backup")
              .arg(t.dsn, t.location));
}

[[noreturn]] void failToCreate(const SetupRun& s, const Target& t, const db::DbError& e)
{
    fail(restoreFailure(QStringLiteral("Cannot create the database %1: %2").arg(t.location, e.description()), s.folder,
                        true));
}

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
                s.leftOut << copyDatabaseFile(copy, t.location, t.source);
                stepDone(QStringLiteral("made ") + t.dsn);
                continue;
            }
            QFile::remove(t.location);
            db::Connection conn;
            db::openDatabaseFile(conn, t.location, true);
            fillDatabase(conn, t.source, s.folder);
        } catch (const db::DbError& e) {
            failToCreate(s, t, e);
        }
    }
}

void sayWhatTheBackupLacked(const SetupRun& s)
{
    for (schema::DataSource ds : schema::allDataSources())
        if (s.copyOf(ds).isEmpty())
            s.say(QStringLiteral("The backup holds no copy of %1: it is a new database.").arg(schema::dsnName(ds)));
    if (!s.leftOut.isEmpty())
        s.say(QStringLiteral("Not restored (no part of this program's databases): %1")
                  .arg(db::visibleText(s.leftOut.join(QStringLiteral("; ")))));
}

// The data sources, and the folder's files that name them.
void registerTheDataSources(const SetupRun& s)
{
    const QString& folder = s.folder;
    s.say(QStringLiteral("Registering the ODBC data sources in %1").arg(db::userOdbcIniPath()));
    auto binding = [&](const QString& dsn, const QString& location) {
        DataSourceBinding b;
        b.dsn = dsn;
        b.server = s.server;
        b.location = location;
        return b;
    };
    std::vector<DataSourceBinding> bindings;
    for (const Target& t : s.targets)
        bindings.push_back(binding(t.dsn, t.location));
    bindings.push_back(binding(QString::fromLatin1(schema::kReportDsn), s.targets.front().location));
    registerDataSources(bindings);

    auto lineOf = [&](schema::DataSource ds) {
        for (const Target& t : s.targets)
            if (t.source == ds)
                return binding(t.dsn, t.location).describe();
        return QString();
    };
    // MovrelB.ini: the main database on the first line, the e-Borang C program on the last.
    // No such program comes with the system, so the last line stays empty until the office
    // enters its path.
    QString eBorang;
    if (s.setUpBefore) {
        try {
            const QStringList lines = files::readLines(folder + QStringLiteral("/MovrelB.ini"));
            if (lines.size() > 1)
                eBorang = lines.last();
        } catch (const files::FileError&) {
        }
    }
    writeLines(folder + QStringLiteral("/MovrelB.ini"), {lineOf(schema::DataSource::MovrelB), eBorang});
    writeLines(folder + QStringLiteral("/MovrelP.ini"), {lineOf(schema::DataSource::MovrelP)});
    if (!s.setUpBefore || !QFileInfo::exists(folder + QStringLiteral("/UserId.ini")))
        writeLines(folder + QStringLiteral("/UserId.ini"), {QString::fromLatin1(kFirstUserId)});

    // The rights checker's set-up reads Quenda.ini in the folder above the program folder; it
    // may be shared by several program folders, so an existing one is kept.
    const QString quenda = QFileInfo(folder + QStringLiteral("/../Quenda.ini")).absoluteFilePath();
    if (!QFileInfo::exists(quenda)) {
        writeLines(quenda, {QStringLiteral("QUENDARIS")});
        s.say(QStringLiteral("Wrote %1 (read by the rights checker).").arg(quenda));
    }
}

// The restore's mark on the server goes once every database is whole, before this workstation
// registers anything: a set-up that fails before the end leaves the account's data sources as they
// were.
void finishServerRestore(const SetupRun& s)
{
    if (s.server && !s.restore.isEmpty()) {
        try {
            removeRestoreMark(*s.admin, *s.server);
        } catch (const db::DbError& e) {
            fail(QStringLiteral("Cannot finish the restore on the server %1: %2").arg(s.server->url(), e.description()));
        }
    }
    stepDone(QStringLiteral("restore mark removed"));
}

// The folder's marker goes last.
void finishSetUp(const SetupRun& s)
{
    if (!QFile::remove(markerPath(s.folder)))
        fail(QStringLiteral("Cannot finish the set-up of %1.").arg(s.folder));
    s.say(QStringLiteral("Program folder %1 is ready; user id %2.").arg(s.folder, QString::fromLatin1(kFirstUserId)));
}

}  // namespace

namespace {

// The working copies of the files a set-up writes (the account's ODBC file, the folder's ini
// files, Quenda.ini above it) that a set-up killed before its rename left beside them.
void removeAbandonedWorkingCopies(const QString& folder)
{
    QString odbc = db::userOdbcIniPath();
    if (const QString target = QFileInfo(odbc).canonicalFilePath(); !target.isEmpty())
        odbc = target;
    for (const QString& file : {odbc, folder + QStringLiteral("/MovrelB.ini"), folder + QStringLiteral("/MovrelP.ini"),
                                folder + QStringLiteral("/UserId.ini"), folder + QStringLiteral("/../Quenda.ini")})
        files::removeAbandonedWorkingCopies(file);
}

}  // namespace

void setUpProgramFolder(const QString& folderArg, const std::optional<ServerOptions>& serverArg,
                        const std::function<void(const QString&)>& log, const QString& restoreArg)
{
    SetupRun s;
    s.say = [&](const QString& line) {
        if (log)
            log(line);
    };
    s.folder = QDir(folderArg).absolutePath();
    const QString& folder = s.folder;
    if (const auto reason = unusableFolder(folder))
        throw SetupError(SetupError::Refused, *reason);
    removeAbandonedWorkingCopies(folder);
    s.marker = readMarker(folder);
    // What a killed set-up left of its work (the databases it took out of a backup) goes first.
    if (s.marker.present)
        db::removeAbandonedCopies(folder);
    s.server = settleWay(folder, s.marker, serverArg, s.say);
    if (s.server)
        if (const auto why = s.server->unusablePrefix())
            refuse(*why);
    if (!s.marker.present)
        refuseAnotherWay(folder, s.server);
    s.restore = settleRestore(folder, s.marker, restoreArg, s.say);
    s.targets = targetsOf(folder, s.server);

    // Never overwrite databases that a finished set-up made.
    if (!s.marker.present && !s.server) {
        for (const Target& t : s.targets)
            if (QFileInfo::exists(t.location))
                refuse(QStringLiteral("%1 already holds the database %2; set-up leaves existing databases alone.")
                           .arg(folder, t.location));
    }
    if (s.server)
        surveyServer(s);

    const QStringList madeFolders = makeProgramFolders(folder, s.server.has_value());
    if (!s.restore.isEmpty())
        openBackup(s, madeFolders);

    const bool repairing = s.marker.present;
    // A folder set up before (a workstation registering its data sources on the server again)
    // keeps its own files: adjusted code lists, the e-Borang C path, this workstation's user.
    s.setUpBefore = !repairing && QFileInfo::exists(folder + QStringLiteral("/MovrelB.ini"));
    markSetUpBegun(s);
    if (repairing)
        s.say(QStringLiteral("An earlier set-up of %1 stopped half-way: finishing it.").arg(folder));

    s.say(QStringLiteral("Copying the shipped data from %1").arg(shippedDataFolder()));
    copyTree(shippedDataFolder(), folder, !s.setUpBefore);

    if (s.server)
        createServerDatabases(s);
    else
        createDatabaseFiles(s);
    if (s.backup)
        sayWhatTheBackupLacked(s);
    finishServerRestore(s);
    registerTheDataSources(s);
    finishSetUp(s);
}

std::optional<QString> accessFileInsteadOfDatabase(const QString& folder, const QString& iniFile, const QString& file)
{
    const QString path = QFileInfo(file).isRelative() ? folder + QLatin1Char('/') + file : file;
    if (!accessdb::looksLikeAccessFile(path) && !path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".accdb"), Qt::CaseInsensitive))
        return std::nullopt;
    return QStringLiteral("%1 names %2, an Access database, which the program does not open as its own. Bring the "
                          "office over from its Access files into a new program folder with: movrel --setup NEWFOLDER "
                          "--from-access %3")
        .arg(iniFile, path, QFileInfo(path).absolutePath());
}

std::optional<QString> whyFolderCannotStart(const QString& folderArg)
{
    const QString folder = QDir(folderArg).absolutePath();
    removeAbandonedWorkingCopies(folder);
    if (QFileInfo::exists(markerPath(folder))) {
        // What the set-up that stopped left of its work (the databases it took out of a backup, a
        // full copy of them) goes now: the set-up that finishes it takes them out again.
        db::removeAbandonedCopies(folder);
        db::removeAbandonedBackups();
        Marker m;
        try {
            m = readMarker(folder);
        } catch (const SetupError&) {
        }
        if (!m.restore.isEmpty())
            return QStringLiteral("The restore of the backup %1 into %2 stopped before it was finished: the program "
                                  "cannot start on a half-restored office. Finish the restore with: movrel --setup %2")
                .arg(db::visibleText(m.restore), folder);
        return QStringLiteral("The set-up of %1 stopped before it was finished: the program cannot start on it. "
                              "Finish the set-up with: movrel --setup %1")
            .arg(folder);
    }
    // A folder brought as it was from an office that kept its databases in Access files: the
    // program never opens one as its own.
    for (const QString& ini : {QStringLiteral("MovrelB.ini"), QStringLiteral("MovrelP.ini")}) {
        try {
            const QString named = files::readFirstLine(folder + QLatin1Char('/') + ini).trimmed();
            if (QString database; !named.isEmpty() && !ServerOptions::fromLocation(named, &database))
                if (auto why = accessFileInsteadOfDatabase(folder, ini, named))
                    return why;
        } catch (const files::FileError&) {
        }
    }
    // A restore onto the server that has not finished, begun from any workstation.
    QString line;
    try {
        line = files::readFirstLine(folder + QStringLiteral("/MovrelB.ini")).trimmed();
    } catch (const files::FileError&) {
        return std::nullopt;  // the start says what is missing
    }
    QString database;
    std::optional<ServerOptions> server = ServerOptions::fromLocation(line, &database);
    const QString suffix = QLatin1Char('_') + schema::dsnName(schema::DataSource::MovrelB).toLower();
    if (!server || !database.endsWith(suffix))
        return std::nullopt;
    server->prefix = database.left(database.size() - suffix.size());
    for (const QString& through : {database, QStringLiteral("postgres")}) {
        try {
            db::Connection conn;
            conn.open(server->connectionText(through));
            // Nothing is read as a superuser: the start refuses one, saying what to do.
            if (isSuperuser(conn))
                return std::nullopt;
            if (const auto mark = readRestoreMark(conn, *server))
                return unfinishedRestoreMessage(*mark, *server);
            return std::nullopt;
        } catch (const db::DbError& e) {
            // The main database may not be made yet: the server is asked through its own. A
            // server that cannot be reached is the start's to report.
            if (!e.description().contains(QLatin1String("does not exist")))
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace setup
