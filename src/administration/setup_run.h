#pragma once
// What the parts of a program folder's set-up share: the folder's marker of a set-up under way,
// the databases it makes and what one run works with. ProgramSetup.cpp runs the set-up (the
// folder, its marker, the backup, the data sources and the folder's files), setup_databases.cpp
// makes the databases (on the embedded files or on a server, new or from a backup) and
// setup_server.cpp finds out what a server holds before anything is made.

#include "administration/restore_mark.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/db_copy.h"
#include "platform/db/schema.h"
#include "session/ServerOptions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace setup::detail {

// The file whose presence says that a set-up of `folder` has not finished.
QString markerPath(const QString& folder);

// A set-up that cannot go on (SetupError::Failed), and one that is not made (SetupError::Refused).
[[noreturn]] void fail(const QString& message);
[[noreturn]] void refuse(const QString& message);

// What an unfinished set-up left in its marker: how it was started, and which databases on a
// server it created itself (those, and only those, it may make again).
struct Marker {
    bool present = false;
    bool known = false;  // a marker of an older set-up is empty: the way is not known
    std::optional<ServerOptions> server;
    QStringList created;
    QString restore;  // the backup the set-up restores, when it does
    QString restoreId;  // that restore's own id, as its mark on a server holds it
    // An office brought over from its Access files: their folder, whether the copies of them are
    // whole and checked (the databases are made from them then; before, the files are read
    // again), and the file each copy is of ("MOVREL_B /office/MOVREL_B.mdb").
    QString access;
    bool accessRead = false;
    QStringList accessFiles;
};

Marker readMarker(const QString& folder);
void writeMarker(const QString& folder, const Marker& m);

struct Target {
    schema::DataSource source;
    QString dsn;
    QString location;  // file path, or database name on the server
};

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
    // On a server reached as one of its superusers: that superuser, whose address the folder's
    // marker keeps (a set-up that stopped is finished through a session that may make databases);
    // the office's role this set-up made, and the line of its password it kept, both taken back
    // where the set-up fails while the role owns nothing yet.
    QString superuser;
    QString madeRole;
    QString keptPasswordLine;
    std::optional<ServerRestoreMark> takeOver;
    std::unique_ptr<db::OfficeBackup> backup;
    // An office brought over from its Access files: their folder, and the checked copy of each
    // database that has a file there, with that file.
    QString access;
    std::map<schema::DataSource, QString> copies;
    std::map<schema::DataSource, QString> accessFileOf;
    QStringList leftOut;
    bool setUpBefore = false;

    QString copyOf(schema::DataSource source) const
    {
        if (backup)
            return backup->fileOf(source);
        const auto it = copies.find(source);
        return it == copies.end() ? QString() : it->second;
    }
    // Whether the databases are made from another office's (a backup's, or Access files'), only
    // into databases the set-up makes itself.
    bool bringsOver() const { return !restore.isEmpty() || !access.isEmpty(); }
};

// Where a set-up from Access files keeps its checked copies until the databases are made: inside
// the program folder, so that a set-up killed half-way finds them again.
QString accessWorkFolder(const QString& folder);
// Refuses what a set-up of `folder` (on `server`, or the embedded files) would refuse before it
// makes anything, before anything is read: a folder that cannot be one, one set up another way,
// database files there already, a prefix the server cannot take or whose databases it holds
// already.
void refuseBeforeBringingOver(const QString& folder, const std::optional<ServerOptions>& server);
// Makes the databases of the office brought over into `s.folder` from the checked copies of
// `s.marker` (its Access files read whole), then registers them, as a restore does. Throws
// SetupError.
void setUpFromCopies(SetupRun& s, const std::optional<ServerOptions>& server);
// What a set-up or a start says of a bringing over from Access files that stopped: what stopped,
// and the command that finishes it.
QString accessStoppedMessage(const QString& folder, const Marker& m);

// Made by setup_databases.cpp.
// Whether the server's database holds one of the tables of this system's database `source`, by
// its catalog alone: one that does is swept before the set-up reads a row of it; one that does not
// is no database of this system and is left as it is.
bool holdsTablesOf(db::Connection& conn, schema::DataSource source);
// Why a database is not one of this system's at the current structure; nothing when it is.
std::optional<QString> whyNotCurrent(db::Connection& conn, schema::DataSource source);
// What a restore that failed says: on a full disk, that it is full, what was made and what to do,
// as a save says it; otherwise the failure's own words.
QString restoreFailure(const QString& text, const QString& folder, bool begun);
QString restoreFailure(const SetupRun& s, const QString& text, bool begun);
// The databases the set-up makes on the server (those the survey left to make), each from the
// backup's copy or new; and the same as database files of the folder.
void createServerDatabases(SetupRun& s);
void createDatabaseFiles(SetupRun& s);

// Made by brought_accounts.cpp.
// Of an office brought over (a backup restored, Access files): the accounts whose stored password
// signs in no one, and the user ids that differ only in case, said once its databases are made.
void sayWhatTheBroughtAccountsLack(const SetupRun& s);

// Made by setup_server.cpp.
// On a server, what it holds is found out first, before anything is written anywhere.
// The prefix is claimed for this set-up, a superuser's address gives way to the office's own user,
// an unfinished restore is settled and each database is found kept or to be made.
void surveyServer(SetupRun& s);
// After a set-up that failed: the office's role it made, and that role's line in the password
// file, go again, unless the role owns a database by now (the set-up that finishes it works as
// that role). Throws nothing.
void takeBackTheRoleMade(SetupRun& s);

}  // namespace setup::detail
