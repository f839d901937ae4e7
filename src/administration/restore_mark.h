#pragma once
// The mark of a restore onto a server that has not finished. It is kept on the server itself, in
// a database of its own beside the office's, written before the restore makes any database and
// removed once every one is whole: every workstation's set-up and start sees it, wherever the
// restore began, and none takes a half-restored office for a whole one.

#include "session/ServerOptions.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace setup {

// The mark of an office brought over from its Access files names their folder after this, where a
// restore's names its backup.
inline constexpr const char* kAccessMark = "Access files: ";

struct ServerRestoreMark {
    QString id;        // the restore's own, also in the marker of the folder that runs it
    QString noteHash;  // which backup it restores: its note, hashed
    QString backup;    // the backup as the workstation that began it named it
    QString folder;    // the program folder that began it, and its workstation
    QString host;
    QString begun;     // when
};

// The database that holds the mark: "<prefix>_restoring".
QString restoreMarkDatabase(const ServerOptions& server);
// The mark on the server, read through `conn` (a connection to any database of the server); one
// whose row was never written answers with an empty id. Throws db::DbError.
std::optional<ServerRestoreMark> readRestoreMark(db::Connection& conn, const ServerOptions& server);
// Writes the mark (replacing one there), its database made when it is not. Throws db::DbError.
void writeRestoreMark(db::Connection& admin, const ServerOptions& server, const ServerRestoreMark& mark);
// Removes the mark. Throws db::DbError.
void removeRestoreMark(db::Connection& admin, const ServerOptions& server);
// What a set-up (of the folder `here`) or a start says of an unfinished restore: what it is, and
// the commands that finish it.
QString unfinishedRestoreMessage(const ServerRestoreMark& mark, const ServerOptions& server, const QString& here = {});
// The hash of a backup's note, by which a restore knows its backup under any path.
QString noteHash(const QStringList& note);

// Tests stop the set-up at one of its steps ("restored MOVREL_B", ...) as a kill would, by
// throwing from the hook.
void setStepHookForTests(std::function<void(const QString& step)> hook);
void stepDone(const QString& step);

}  // namespace setup
