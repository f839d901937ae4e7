#pragma once
// Backups of a database: a consistent copy of what was committed, checked before it replaces
// the destination. A plain copy of a live file is not one: it misses what still waits in the
// write-ahead log and can be torn by a commit halfway through the copy.

#include <QString>
#include <QStringList>

#include <optional>

namespace db {

// Why writing `destination` would overwrite one of the live databases (each file with its
// -wal, -shm and -journal companions), judged by the resolved path and by the file's identity
// on the disk, never by the text typed; nothing when it would not.
std::optional<QString> overwritesLiveDatabase(const QString& destination, const QStringList& databaseFiles);

// Copies the last committed state of the embedded database file `source` to `destination`,
// which it replaces when it exists. The copy is written beside the destination under another
// name, checked (the engine's integrity check, and the same tables as the source) and only then
// renamed over it; on any failure the destination is as it was and no partial file remains.
// Throws DbError.
void backupDatabaseFile(const QString& source, const QString& destination);

// A database on a server, as the data source registration names it.
struct ServerDatabase {
    QString host;
    int port = 5432;
    QString user;
    QString database;
};

// The same for a database on a server, through pg_dump's own archive format. The password is
// never handed over: pg_dump takes it from the account's password file (~/.pgpass, or the file
// $PGPASSFILE names) and never asks for one. The archive is checked with pg_restore --list
// before it replaces the destination. Throws DbError.
void backupServerDatabase(const ServerDatabase& server, const QString& destination);

// The arguments of the pg_dump run that writes `file`.
QStringList pgDumpArguments(const ServerDatabase& server, const QString& file);

// A copy is written to a hidden ".<name>.<id>.partial" file beside its destination, held locked
// while it is written. One that a killed program left behind (a full-size copy of a database)
// is removed, with its journal, by the next start: this removes those in `folder` that no
// running copy holds, and answers their names.
QStringList removeAbandonedCopies(const QString& folder);

// The same for every copy a backup began, wherever its destination lies (a folder the user
// chose): each is recorded in the user's settings before it is made and forgotten when it ends,
// so that one a killed program left is removed by the next start or the next backup. Answers
// the paths removed.
QStringList removeAbandonedBackups();

}  // namespace db
