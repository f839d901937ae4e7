#pragma once
// What a backup of an office (db_backup.h) is checked for before anything is restored from it:
// the room its members take, and each database it holds, read within bounds so that a backup
// made to harm (a member that unpacks to gigabytes, a value of hundreds of megabytes, a column
// that computes one) is refused by name, having taken neither the disk nor the memory.

#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {

// The free space, in bytes, that this account may fill on the disk that holds `folder`; the
// largest number when the disk does not say.
qint64 freeSpaceIn(const QString& folder);
// The most bytes a database file of `source` holding `rows` rows in all can take: each row as wide
// as the widest row its columns allow (a value of a column without a width within the bound the
// check reads it by), with its indexes, pages half full, and a margin for the structure and the
// pages the engine keeps free. A backup's member that unpacks to more is made to fill the disk.
qint64 mostBytesOfRows(schema::DataSource source, qint64 rows);
// Tests set what freeSpaceIn answers (nothing: the disk's own answer again).
void setFreeSpaceForTests(std::optional<qint64> bytes);
// Tests set what the check of a backup's values takes as worth a thread of its own (nothing: its
// own measure again), so that a small fixture is read on several threads.
void setBytesAThreadForTests(std::optional<qint64> bytes);

// A database that a backup's note lists: "MOVREL_B.sqlite: the data source MOVREL_B, 12 tables,
// 2168 rows, from /office/Database/MOVREL_B.sqlite".
struct NotedDatabase {
    QString member;
    QString dsn;
    int tables = 0;
    qint64 rows = 0;
    QString location;  // where it lay (a file, or postgresql://...)
    bool fromServer() const;
};
// Every database the note lists; a line of that form that cannot be read answers it in `unread`.
std::vector<NotedDatabase> notedDatabases(const QStringList& note, QString* unread = nullptr);

// The mark by which a database says whose it is and of which structure version: a row of
// `kindTable` whose column of that name holds `kind`, and a row of `versionTable` whose VERSION
// holds `version`.
struct DatabaseMark {
    QString kindTable;
    QString kind;
    QString versionTable;
    QString version;
};

// What a database of a backup holds, counted as the backup counted it.
struct HeldCounts {
    int tables = 0;
    qint64 rows = 0;
};

// Why the database file `file`, a member of a backup, is not one that the restore takes as the
// database of `source`: no database file (empty, encrypted, another program's), one that fails
// the engine's integrity check, one without `mark`, one that lacks a table or a column of the
// structure or holds one that computes its values, a value beyond its column's type or width or
// holding a NUL. Nothing when it is; `counts` then holds what it holds (`fromServer`: as a
// backup of a server's database counts it, the structure's tables only). Never holds more than a
// value's bound in memory.
std::optional<QString> whyNotRestorable(schema::DataSource source, const QString& file,
                                        const std::optional<DatabaseMark>& mark, bool fromServer, HeldCounts& counts);

// The same for several files at once, read side by side (each file's integrity check and the
// values of each of its tables on a connection of its own, as many at a time as the machine runs
// threads); each answer is the one the file alone would give.
struct RestorableFile {
    schema::DataSource source;
    QString file;
    std::optional<DatabaseMark> mark;
    bool fromServer = false;
    // Restored onto a server: a date or a time stamp in the form the server takes them (the embedded
    // files' own, "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss[.zzz]"), where the embedded files take any
    // text that begins as a date.
    bool ontoServer = false;
};
struct Restorability {
    std::optional<QString> why;
    HeldCounts counts;  // when there is no why
};
std::vector<Restorability> whyNotRestorable(const std::vector<RestorableFile>& files);

// A line of a backup's note as it may be shown: every control character made visible (a
// terminal's escape sequence among them), never passed on as it stands.
QString visibleText(const QString& line);

}  // namespace db
