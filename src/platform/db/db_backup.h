#pragma once
// Backups of a database, and of every database of an office: a consistent copy of what was
// committed, checked before it replaces the destination. A plain copy of a live file is not one:
// it misses what still waits in the write-ahead log and can be torn by a commit halfway through
// the copy.

#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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

// --- The backup of a whole office ---------------------------------------------------------------
//
// One archive (zip) holds a copy of every database of the office, each an embedded database file
// named after its data source ("MOVREL_B.sqlite", ...), and a note, BACKUP.txt, of what it holds.
// Any zip program lists and unpacks it, and any SQLite tool reads its databases; the set-up of a
// program folder restores it (setup::setUpProgramFolder).

// The name of a backup's note, and its first line, by which a restore knows a backup.
inline constexpr const char* kBackupNote = "BACKUP.txt";
inline constexpr const char* kBackupTitle = "Movrel Ombri: backup of every database of an office";

// One database of an office, as a backup takes it: its data source, the connection that reads it
// (the data source's name, or a connection text) and where it lies, as the note names it.
struct OfficeDatabase {
    schema::DataSource source = schema::DataSource::MovrelB;
    QString connection;
    QString location;
};

// What a backup holds of one database.
struct BackedUpDatabase {
    schema::DataSource source = schema::DataSource::MovrelB;
    QString location;  // where it lay when it was backed up
    int tables = 0;
    qint64 rows = 0;
};

// Writes the backup of an office, every database of `databases`, into one archive at
// `destination`, which it replaces when it exists (the caller asks first). All databases are
// read at one moment, so that a change over several of them is in the backup in all of them or
// in none (or, caught between its commits, with its journal, which the first start of the
// restored office completes): the embedded databases are copied through the engine, page by
// page, while this program holds a lock on every one of them that lets no commit through until
// each is copied (a read lock; the write lock of one that keeps a write-ahead log, which commits
// pass a read), so that a copy holds every row committed before, wherever the engine keeps it
// (each copy in a rollback journal's mode); the databases on a server are read each in one transaction that sees what was
// committed when it began, begun again until every one began at the same point of the server's
// commits. Other workstations' saves wait while the files are copied (a server's do not). The
// archive is written under a hidden name beside the destination, checked, and only then moved
// over it; on any failure the destination is as it was and nothing is left behind. Answers what
// it holds. Throws DbError.
std::vector<BackedUpDatabase> backupOffice(const std::vector<OfficeDatabase>& databases, const QString& destination);

// A backup of an office opened to be restored: its databases taken out of the archive into a
// hidden folder beside `workBeside` (removed with the object, or at the next start when the
// program is killed), one at a time, each handed to `taken` (with the backup's note) once it is out
// and before the next is written: a check that throws there stops the restore with nothing more
// written. Throws DbError for a file that is not such a backup.
class OfficeBackup {
public:
    using Taken = std::function<void(const QStringList& note, schema::DataSource source, const QString& file)>;
    OfficeBackup(const QString& archive, const QString& workBeside, const Taken& taken = {});
    ~OfficeBackup();
    OfficeBackup(const OfficeBackup&) = delete;
    OfficeBackup& operator=(const OfficeBackup&) = delete;

    const QString& archive() const { return archive_; }
    // The note's lines, as the backup wrote them.
    const QStringList& note() const { return note_; }
    // The database file of `source` taken out of the archive; empty when the backup holds none.
    QString fileOf(schema::DataSource source) const;

private:
    struct Work;
    QString archive_;
    QStringList note_;
    std::unique_ptr<Work> work_;
};

// Replaces every row of `target`, a database of `source` at the current structure, with the rows
// of the database file `copy` (a database of a backup), table by table and column by column as
// both have them, within the caller's transaction. Answers what the copy holds that the structure
// does not (tables and columns), which is not restored. The copy is put to the engine's integrity
// check first, unless the caller has checked it whole (whyNotRestorable) and says so. Throws
// DbError.
enum class CopyChecked { No, Whole };
QStringList restoreRows(Connection& target, schema::DataSource source, const QString& copy,
                        CopyChecked checked = CopyChecked::No);

// The rows of a server's databases travel in bulk, a table's rows in one stream through the
// server's own client library, in a backup (in the backup's read of the database) and in a restore
// onto a server (in the restore's transaction). False reads and writes them a row at a time through
// the ODBC layer, for a comparison of the two (a test, a benchmark); not for the program's own use.
void setServerRowsInBulk(bool bulk);
// The restore onto a server streams the rows of each database into tables of their own first, a few
// streams side by side, and moves them from there into its tables, as it did before it wrote them
// straight into its tables on its own connection. For a comparison of the two (a test, a
// benchmark); not for the program's own use.
void setServerRestoreStaged(bool staged);
// A server's database whose tables take at least `pages` pages (512 unless told: 4 MB) streams
// its tables in three groups side by side, each through a connection of its own in the same read.
// For a test of that on a small office; not for the program's own use.
void setServerTablesInGroupsFrom(qint64 pages);

// A copy is written to a hidden ".<name>.<id>.partial" file (a backup of an office: a folder)
// beside its destination, held locked while it is written. One that a killed program left behind
// (a full-size copy of a database) is removed, with its journal, by the next start: this removes
// those in `folder` that no running copy holds, and answers their names.
QStringList removeAbandonedCopies(const QString& folder);

// The same for every copy a backup began, wherever its destination lies (a folder the user
// chose): each is recorded in the user's settings before it is made and forgotten when it ends,
// so that one a killed program left is removed by the next start or the next backup. Answers
// the paths removed.
QStringList removeAbandonedBackups();

}  // namespace db
