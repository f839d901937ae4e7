#include "administration/ProgramSetup.h"

#include "administration/DataSources.h"
#include "administration/restore_checks.h"
#include "administration/setup_run.h"
#include "platform/access_file.h"
#include "platform/db/backup_checks.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/server_session.h"
#include "platform/files.h"
#include "platform/files_leftovers.h"
#include "session/office_role.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>

namespace setup::detail {

constexpr const char* kIncompleteMarker = ".setup-incomplete";

QString markerPath(const QString& folder)
{
    return folder + QLatin1Char('/') + QLatin1String(kIncompleteMarker);
}

[[noreturn]] void fail(const QString& message)
{
    throw SetupError(SetupError::Failed, message);
}

[[noreturn]] void refuse(const QString& message)
{
    throw SetupError(SetupError::Refused, message);
}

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
        } else if (line.startsWith(QLatin1String("access "))) {
            m.access = line.mid(7);
        } else if (line == QLatin1String("access-read")) {
            m.accessRead = true;
        } else if (line.startsWith(QLatin1String("access-file "))) {
            m.accessFiles << line.mid(12);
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
    if (!m.access.isEmpty())
        lines << QStringLiteral("access ") + m.access;
    if (m.accessRead)
        lines << QStringLiteral("access-read");
    for (const QString& f : m.accessFiles)
        lines << QStringLiteral("access-file ") + f;
    try {
        files::writeLines(markerPath(folder), lines);
    } catch (const files::FileError& e) {
        fail(QStringLiteral("Cannot write in the program folder %1: %2").arg(folder, e.description()));
    }
}

namespace {

// Copies the shipped files into the folder; with `replace` false, a file the folder holds
// already is kept as the office may have adjusted it. Each file copied, and each folder it lies
// in, is on the disk before the set-up goes on: a set-up that says it is ready has them.
void copyTree(const QString& from, const QString& to, bool replace)
{
    QDir source(from);
    if (!source.exists())
        fail(QStringLiteral("The shipped data folder %1 does not exist.").arg(from));
    QStringList written;
    try {
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = source.relativeFilePath(path);
            if (QFileInfo(rel).fileName().startsWith(QLatin1Char('.')))
                continue;
            const QString target = to + QLatin1Char('/') + rel;
            if (!replace && QFileInfo::exists(target))
                continue;
            const QString folder = QFileInfo(target).absolutePath();
            files::makeFolders(folder);
            QFile::remove(target);
            if (!QFile::copy(path, target))
                fail(QStringLiteral("Cannot copy %1 to %2.").arg(path, target));
            files::syncFile(target);
            if (!written.contains(folder))
                written << folder;
        }
        // The innermost first, the program folder last.
        std::sort(written.begin(), written.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& folder : written)
            files::syncFolder(folder);
        files::syncFolder(to);
    } catch (const files::FileError& e) {
        fail(e.description());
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

// The folder and its databases hold the accounts' password hashes and the taxpayers: a folder
// made here is its owner's alone (an office that shares it gives it to a group, README). Gives
// the folders it made, the innermost first.
QStringList makeProgramFolders(const QString& folder, bool onServer)
{
    QStringList madeFolders;
    for (const QString& f : onServer ? QStringList{folder} : QStringList{folder, folder + QStringLiteral("/Database")}) {
        try {
            for (const QString& made : files::makeFolders(f))
                madeFolders.prepend(made);
        } catch (const files::FileError& e) {
            fail(QStringLiteral("Cannot create the program folder %1: %2").arg(folder, e.description()));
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
                    checks.check(s.restore, note, source, file, s.server.has_value());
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
    // Finished through the superuser's session where it was begun through one: the office's own
    // user may not make databases.
    if (marker.server && !s.superuser.isEmpty())
        marker.server->user = s.superuser;
    marker.restore = s.restore;
    if (s.bringsOver() && marker.restoreId.isEmpty())
        marker.restoreId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    writeMarker(s.folder, marker);
    if (s.server && s.bringsOver()) {
        // An office brought over from Access files is marked as a restore is, under words of its own.
        const QStringList note = s.backup ? s.backup->note() : QStringList{QString::fromLatin1(kAccessMark) + s.access};
        const QString from = s.backup ? s.restore : QString::fromLatin1(kAccessMark) + s.access;
        try {
            writeRestoreMark(*s.admin, *s.server,
                             {marker.restoreId, noteHash(note), from, s.folder, QSysInfo::machineHostName(),
                              QDateTime::currentDateTime().toString(Qt::ISODate)});
        } catch (const db::DbError& e) {
            fail(QStringLiteral("Cannot mark the %1 on the server %2: %3")
                     .arg(s.backup ? QStringLiteral("restore") : QStringLiteral("bringing over of the office"),
                          s.server->url(), e.description()));
        }
    }
}

void sayWhatTheBackupLacked(const SetupRun& s)
{
    for (schema::DataSource ds : schema::allDataSources()) {
        if (!s.copyOf(ds).isEmpty())
            continue;
        if (s.backup)
            s.say(QStringLiteral("The backup holds no copy of %1: it is a new database.").arg(schema::dsnName(ds)));
        else
            s.say(QStringLiteral("%1 holds no Access file of %2: it is a new database.").arg(s.access, schema::dsnName(ds)));
    }
    if (!s.leftOut.isEmpty())
        s.say(QStringLiteral("%1 (no part of this program's databases): %2")
                  .arg(s.backup ? QStringLiteral("Not restored") : QStringLiteral("Not brought over"),
                       db::visibleText(s.leftOut.join(QStringLiteral("; ")))));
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
    if (s.server && s.bringsOver()) {
        try {
            removeRestoreMark(*s.admin, *s.server);
        } catch (const db::DbError& e) {
            fail(QStringLiteral("Cannot finish the %1 on the server %2: %3")
                     .arg(s.backup ? QStringLiteral("restore") : QStringLiteral("bringing over of the office"),
                          s.server->url(), e.description()));
        }
    }
    stepDone(QStringLiteral("restore mark removed"));
}

// The folder's marker goes last.
void finishSetUp(const SetupRun& s)
{
    if (!QFile::remove(markerPath(s.folder)))
        fail(QStringLiteral("Cannot finish the set-up of %1.").arg(s.folder));
    // Ready only once the marker is gone from the disk, not only from the folder's list.
    try {
        files::syncFolder(s.folder);
    } catch (const files::FileError& e) {
        fail(QStringLiteral("Cannot finish the set-up of %1: %2").arg(s.folder, e.description()));
    }
    s.say(QStringLiteral("Program folder %1 is ready; user id %2.").arg(s.folder, QString::fromLatin1(kFirstUserId)));
}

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

}  // namespace setup::detail

namespace setup {

using namespace detail;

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

// The set-up of `s.folder`, whose marker `s.marker` holds: from the way it is settled to the
// folder's last file. `resumed`: a set-up that an earlier run began and this one finishes.
void runSetUp(SetupRun& s, const std::optional<ServerOptions>& serverArg, const QString& restoreArg, bool resumed)
{
    const QString& folder = s.folder;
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
    // A set-up that fails takes back the office's user it made while that user owns nothing yet.
    auto takeBack = qScopeGuard([&] { takeBackTheRoleMade(s); });
    if (s.server)
        surveyServer(s);

    const QStringList madeFolders = makeProgramFolders(folder, s.server.has_value());
    if (!s.restore.isEmpty())
        openBackup(s, madeFolders);

    // A folder set up before (a workstation registering its data sources on the server again)
    // keeps its own files: adjusted code lists, the e-Borang C path, this workstation's user.
    s.setUpBefore = !s.marker.present && QFileInfo::exists(folder + QStringLiteral("/MovrelB.ini"));
    markSetUpBegun(s);
    if (resumed && !s.access.isEmpty())
        s.say(QStringLiteral("Bringing the office over from the Access files in %1 into %2 stopped half-way: "
                             "finishing it from the copies it checked.")
                  .arg(s.access, folder));
    else if (resumed)
        s.say(QStringLiteral("An earlier set-up of %1 stopped half-way: finishing it.").arg(folder));

    s.say(QStringLiteral("Copying the shipped data from %1").arg(shippedDataFolder()));
    copyTree(shippedDataFolder(), folder, !s.setUpBefore);

    if (s.server)
        createServerDatabases(s);
    else
        createDatabaseFiles(s);
    if (s.bringsOver()) {
        sayWhatTheBackupLacked(s);
        sayWhatTheBroughtAccountsLack(s);
    }
    finishServerRestore(s);
    registerTheDataSources(s);
    finishSetUp(s);
    takeBack.dismiss();
    // The checked copies of Access files go once the folder's marker has: none of them is needed
    // any more (one a kill left between the two goes at the next start).
    if (!s.access.isEmpty())
        QDir(accessWorkFolder(folder)).removeRecursively();
}

// The copies an Access road's marker names, each with the file it was made from.
void takeCopies(SetupRun& s)
{
    s.access = s.marker.access;
    for (const QString& line : s.marker.accessFiles) {
        const QString dsn = line.section(QLatin1Char(' '), 0, 0);
        const QString file = line.section(QLatin1Char(' '), 1);
        for (schema::DataSource ds : schema::allDataSources())
            if (schema::dsnName(ds) == dsn) {
                s.copies[ds] = accessWorkFolder(s.folder) + QLatin1Char('/') + schema::fileName(ds);
                s.accessFileOf[ds] = file;
            }
    }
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
    // An office brought over from Access files that stopped: finished from its checked copies,
    // or, stopped while it read the files, by reading them again.
    if (s.marker.present && !s.marker.access.isEmpty()) {
        if (!s.marker.accessRead || !restoreArg.trimmed().isEmpty())
            refuse(accessStoppedMessage(folder, s.marker));
        takeCopies(s);
    }
    runSetUp(s, serverArg, restoreArg, s.marker.present);
}

namespace detail {

QString accessWorkFolder(const QString& folder)
{
    return folder + QStringLiteral("/.access-import");
}

void refuseBeforeBringingOver(const QString& folder, const std::optional<ServerOptions>& server)
{
    if (const auto reason = unusableFolder(folder))
        refuse(*reason);
    if (server)
        if (const auto why = server->unusablePrefix())
            refuse(*why);
    refuseAnotherWay(folder, server);
    for (const Target& t : targetsOf(folder, server))
        if (!server && QFileInfo::exists(t.location))
            refuse(QStringLiteral("%1 already holds the database %2; set-up leaves existing databases alone.")
                       .arg(folder, t.location));
    if (!server)
        return;
    // The server is asked first, before a file is read: a prefix whose databases it holds already
    // is refused as a restore refuses it.
    try {
        db::Connection admin;
        admin.open(server->connectionText(QStringLiteral("postgres")));
        for (const Target& t : targetsOf(folder, server))
            if (db::serverHasDatabase(admin, t.location))
                refuse(QStringLiteral("The server holds the database %1 already: an office is brought over from its "
                                      "Access files only into databases that the set-up makes. Nothing was made. Set "
                                      "up with a prefix of its own (--server postgresql://USER@HOST:PORT/PREFIX).")
                           .arg(t.location));
    } catch (const db::DbError& e) {
        fail(QStringLiteral("Cannot reach the PostgreSQL server %1:%2: %3").arg(server->host).arg(server->port).arg(e.description()));
    }
}

void setUpFromCopies(SetupRun& s, const std::optional<ServerOptions>& server)
{
    takeCopies(s);
    runSetUp(s, server, QString(), false);
}

QString accessStoppedMessage(const QString& folder, const Marker& m)
{
    const QString command = QStringLiteral("movrel --setup %1 --from-access %2").arg(folder, db::visibleText(m.access));
    if (!m.accessRead)
        return QStringLiteral("Bringing the office over from the Access files in %1 into %2 stopped while it read the "
                              "files: nothing of the office is in use, and the program cannot start on the folder. Run "
                              "it again with: %3")
            .arg(db::visibleText(m.access), folder, command);
    return QStringLiteral("Bringing the office over from the Access files in %1 into %2 stopped before it was "
                          "finished: the program cannot start on a half-made office. Finish it with: %3")
        .arg(db::visibleText(m.access), folder, command);
}

}  // namespace detail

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
        if (!m.access.isEmpty())
            return accessStoppedMessage(folder, m);
        if (!m.restore.isEmpty())
            return QStringLiteral("The restore of the backup %1 into %2 stopped before it was finished: the program "
                                  "cannot start on a half-restored office. Finish the restore with: movrel --setup %2")
                .arg(db::visibleText(m.restore), folder);
        return QStringLiteral("The set-up of %1 stopped before it was finished: the program cannot start on it. "
                              "Finish the set-up with: movrel --setup %1")
            .arg(folder);
    }
    // The checked copies of Access files that a set-up killed after its end left behind.
    QDir(accessWorkFolder(folder)).removeRecursively();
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
            // Nothing is read as a role other than the office's own: the start refuses one,
            // saying what to do.
            if (officeRoleRefusal(conn, folder))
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
