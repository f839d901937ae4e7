#include "administration/access_import.h"

#include "administration/ProgramSetup.h"
#include "administration/access_import_internal.h"
#include "administration/setup_run.h"
#include "administration/restore_checks.h"
#include "upgrade/upgrade.h"
#include "platform/access_file.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "platform/files.h"
#include "session/accounts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QSet>

#include <map>

namespace setup {

using access_detail::CopyNotes;
using access_detail::Found;
using access_detail::refuseFile;
using schema::DataSource;

namespace {

// What the set-up tells of the rows whose time of day a date column does not keep: a few, by
// table, column, row and key, and how many more (every one is in Movrel.log).
void sayTimesLeftOut(const std::function<void(const QString&)>& say, const QStringList& rows)
{
    if (rows.isEmpty())
        return;
    constexpr int kShown = 5;
    QString text = QStringLiteral("Dates brought over without their time of day, which the program's date columns do "
                                  "not keep: %1")
                       .arg(rows.mid(0, kShown).join(QStringLiteral("; ")));
    if (rows.size() > kShown)
        text += QStringLiteral("; and %1 more rows, each named in Movrel.log").arg(rows.size() - kShown);
    say(text);
}

// Movrel.log keeps what the set-up left out, and the dates it kept without their time of day, every
// row of them in one entry, which the log keeps whole however many there are; the log gives each
// entry its time.
void writeToLog(const QString& folder, const QStringList& leftOut, const QStringList& timesLeftOut)
{
    if (leftOut.isEmpty() && timesLeftOut.isEmpty())
        return;
    const QString previous = files::programFolder();
    files::setProgramFolder(folder);
    if (!leftOut.isEmpty())
        files::appendToLog(QStringLiteral("Brought over from Access files, without what the program does not declare: %1")
                               .arg(db::visibleText(leftOut.join(QStringLiteral("; ")))));
    if (!timesLeftOut.isEmpty())
        files::appendToLog(QStringLiteral("Dates brought over from Access files without their time of day (%1): %2")
                               .arg(timesLeftOut.size())
                               .arg(db::visibleText(timesLeftOut.join(QStringLiteral("; ")))));
    files::setProgramFolder(previous);
}

}  // namespace

void setUpFromAccessFiles(const QString& folderArg, const std::optional<ServerOptions>& server,
                          const std::function<void(const QString&)>& log, const QString& accessFolderArg,
                          const AccessConsent& consent)
{
    const auto say = [&](const QString& line) {
        if (log)
            log(line);
    };
    detail::SetupRun s;
    s.say = say;
    s.folder = QDir(folderArg).absolutePath();
    const QString& folder = s.folder;
    const QString accessFolder = QDir(accessFolderArg).absolutePath();
    const QString work = detail::accessWorkFolder(folder);
    s.marker = detail::readMarker(folder);
    if (s.marker.present && s.marker.access.isEmpty())
        throw SetupError(SetupError::Refused,
                         QStringLiteral("An earlier set-up of %1 stopped half-way; finish it with: movrel --setup %1").arg(folder));
    // Killed once its copies were checked: the databases are made from them.
    if (s.marker.present && s.marker.accessRead) {
        if (s.marker.access != accessFolder)
            throw SetupError(SetupError::Refused, detail::accessStoppedMessage(folder, s.marker));
        setUpProgramFolder(folder, server, log);
        QDir(work).removeRecursively();
        return;
    }
    // Killed while it read the files: nothing was made from them, and they are read again.
    const bool readBefore = s.marker.present;
    if (readBefore) {
        say(QStringLiteral("Bringing the office over from the Access files in %1 stopped while it read them: reading "
                           "them again.")
                .arg(s.marker.access));
        QDir(work).removeRecursively();
    } else {
        detail::refuseBeforeBringingOver(folder, server);
    }
    const bool madeFolder = !QFileInfo::exists(folder) || (readBefore && s.marker.accessFiles.contains(QStringLiteral("-")));
    QStringList leftOut;
    QStringList said;
    const std::vector<Found> found = access_detail::survey(accessFolder, consent, leftOut, said);
    for (const QString& line : said)
        say(line);

    // From here on the folder says that an office is being brought over into it, from where.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    try {
        files::makeFolders(work);
    } catch (const files::FileError& e) {
        throw SetupError(SetupError::Failed, e.description());
    }
    if (madeFolder)
        QFile::setPermissions(folder, ownerOnly);
    QFile::setPermissions(work, ownerOnly);
    s.marker.present = s.marker.known = true;
    s.marker.server = server;
    s.marker.access = accessFolder;
    s.marker.accessRead = false;
    // A folder this set-up made goes again with a refusal, also one a stopped reading made.
    s.marker.accessFiles = madeFolder ? QStringList{QStringLiteral("-")} : QStringList{};
    detail::writeMarker(folder, s.marker);
    const auto undo = [&] {
        QDir(work).removeRecursively();
        QFile::remove(detail::markerPath(folder));
        if (madeFolder)
            QDir(folder).removeRecursively();
    };
    CopyNotes notes;
    notes.leftOut = leftOut;
    QStringList copied;
    try {
        for (const Found& f : found) {
            say(QStringLiteral("Reading %1 (%2) as the database %3").arg(f.file, f.shape.format, schema::dsnName(f.source)));
            const QString copy = work + QLatin1Char('/') + schema::fileName(f.source);
            try {
                access_detail::copyAccessFile(f, copy, notes);
            } catch (const accessdb::ReadError& e) {
                throw SetupError(SetupError::Refused, e.description() + QStringLiteral(" Nothing was made."));
            } catch (const db::DbError& e) {
                refuseFile(f.file, e.description());
            }
            for (const QString& line : notes.said)
                say(line);
            notes.said.clear();
            copied << schema::dsnName(f.source) + QLatin1Char(' ') + f.file;
            stepDone(QStringLiteral("read ") + schema::dsnName(f.source));
        }
    } catch (const SetupError&) {
        // A file refused, or a copy that could not be written: nothing of the office was made.
        undo();
        throw;
    }
    if (!notes.leftOut.isEmpty())
        say(QStringLiteral("Not brought over (no part of this program's databases): %1")
                .arg(db::visibleText(notes.leftOut.join(QStringLiteral("; ")))));
    sayTimesLeftOut(say, notes.timesLeftOut);
    writeToLog(folder, notes.leftOut, notes.timesLeftOut);
    // The copies are whole and checked: a set-up stopped from here on is finished from them.
    s.marker.accessRead = true;
    s.marker.accessFiles = copied;
    detail::writeMarker(folder, s.marker);
    stepDone(QStringLiteral("copies checked"));
    try {
        detail::setUpFromCopies(s, server);
    } catch (const SetupError& e) {
        // Refused before it made anything: nothing is left. Stopped once begun: the copies stay
        // for the command that finishes it.
        if (e.kind() == SetupError::Refused)
            undo();
        throw;
    }
    writeToLog(folder, s.leftOut, {});
}

namespace {

// An Access file that must be the partnership database.
Found partnershipFile(const QString& file)
{
    Found f;
    f.file = QFileInfo(file).absoluteFilePath();
    try {
        f.shape = accessdb::tablesOf(f.file);
    } catch (const accessdb::ReadError& e) {
        throw SetupError(SetupError::Refused, e.description());
    }
    try {
        f.source = access_detail::databaseOf(f.file, f.shape);
    } catch (const SetupError&) {
        throw SetupError(SetupError::Refused,
                         QStringLiteral("The Access file %1 is not a partnership database of this program: it has no "
                                        "DATABASEID mark \"P\".")
                             .arg(f.file));
    }
    if (f.source != DataSource::MovrelP)
        throw SetupError(SetupError::Refused,
                         QStringLiteral("The Access file %1 is the database %2, not the partnership database.")
                             .arg(f.file, schema::dsnName(f.source)));
    return f;
}

}  // namespace

QString describePartnershipAccessFile(const QString& file)
{
    const Found f = partnershipFile(file);
    accessdb::FileShape read;
    try {
        read = accessdb::readFile(f.file, {}, {});
    } catch (const accessdb::ReadError& e) {
        throw SetupError(SetupError::Refused, e.description());
    }
    qint64 rows = 0;
    for (const accessdb::Table& t : read.tables)
        rows += t.rows;
    return QStringLiteral("%1: %2 tables, %3 rows").arg(read.format).arg(read.tables.size()).arg(rows);
}

QStringList bringPartnershipDatabaseOver(const QString& file, const QString& target)
{
    const Found f = partnershipFile(file);
    if (QFileInfo::exists(target))
        throw SetupError(SetupError::Refused, QStringLiteral("The file %1 exists already.").arg(target));
    QTemporaryDir work(QFileInfo(target).absolutePath() + QStringLiteral("/.access-import-XXXXXX"));
    if (!work.isValid())
        throw SetupError(SetupError::Failed, QStringLiteral("Cannot write in %1.").arg(QFileInfo(target).absolutePath()));
    const QString copy = work.filePath(schema::fileName(DataSource::MovrelP));
    QStringList leftOut;
    const QString partial = target + QStringLiteral(".partial");
    // Whatever stops it leaves no half-written database file.
    auto removePartial = qScopeGuard([&] { QFile::remove(partial); });
    try {
        CopyNotes notes;
        access_detail::copyAccessFile(f, copy, notes);
        leftOut = notes.leftOut;
        QFile::remove(partial);
        {
            db::Connection conn;
            db::openDatabaseFile(conn, partial, true);
            db::Transaction tx(conn);
            schema::createDatabase(conn, DataSource::MovrelP);
            leftOut << db::restoreRows(conn, DataSource::MovrelP, copy, db::CopyChecked::Whole);
            tx.commit();
        }
        if (!QFile::rename(partial, target))
            throw SetupError(SetupError::Failed, QStringLiteral("Cannot write the database file %1.").arg(target));
        // The new name is on the disk before the office is told the database is there.
        files::syncFolder(QFileInfo(target).absolutePath());
    } catch (const files::FileError& e) {
        QFile::remove(target);
        throw SetupError(SetupError::Failed, e.description());
    } catch (const accessdb::ReadError& e) {
        throw SetupError(SetupError::Refused, e.description());
    } catch (const db::DbError& e) {
        throw SetupError(SetupError::Failed, e.description());
    }
    removePartial.dismiss();
    writeToLog(QFileInfo(files::programFolder()).absoluteFilePath(), leftOut, {});
    return leftOut;
}

}  // namespace setup
