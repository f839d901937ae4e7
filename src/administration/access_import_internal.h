#pragma once
// What the parts of bringing an office over from its Access files share: access_files.cpp finds
// which file is which database (and what stands in the way of reading it), access_copy.cpp copies
// one file into a checked database file of the program's structure, access_import.cpp runs the
// set-up from the copies.

#include "administration/ProgramSetup.h"
#include "platform/access_file.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace setup {
struct AccessConsent;  // access_import.h
}

namespace setup::access_detail {

// A refusal of one Access file, in the set-up's own words: "The Access file FILE cannot be brought
// over: WHY. Nothing was made."
[[noreturn]] void refuseFile(const QString& file, const QString& why);

// An Access file of the folder, and the database it is taken for.
struct Found {
    QString file;
    schema::DataSource source = schema::DataSource::MovrelB;
    accessdb::FileShape shape;
};

// The table of the file's shape named `name` (as Access compares names: whatever their case), or
// nothing.
const accessdb::Table* shapeTable(const accessdb::FileShape& shape, const QString& name);

// The database of this program a single Access file is: the one its mark names, or the one whose
// name it bears and whose tables it holds. Refuses (SetupError) any other file.
schema::DataSource databaseOf(const QString& file, const accessdb::FileShape& shape);

// The Access files of `accessFolder` that are the office's databases, one for each at most, the
// main database among them. A file that is no database of this program, or a second copy of one
// whose own file is there, is left out and named in `leftOut`; two files that could each be one
// database, a main database missing, a file that cannot be read, one that Access may hold open or
// one with a database password (unless consented to) are refused, nothing made. Throws SetupError.
std::vector<Found> survey(const QString& accessFolder, const AccessConsent& consent, QStringList& leftOut,
                          QStringList& said);

// The database password an Access file's header holds (masked as Access masks it), or an empty
// text for none; nothing for a file too short to hold a header.
std::optional<QString> databasePasswordOf(const QString& file);
// The workstations Access's lock file beside `file` (.ldb, .laccdb) names, or nothing when there
// is no lock file; an empty list for one that names none.
std::optional<QStringList> lockHoldersOf(const QString& file);

// What bringing a file over tells beside the copy.
struct CopyNotes {
    QStringList leftOut;        // tables and columns that no database of the program declares
    QStringList timesLeftOut;   // the rows whose time of day a date column does not keep
    QStringList said;           // what the upgrade of an older structure says
};

// Copies the Access file into a new database file `copy` of the program's structure: every table
// and column the program declares, each value converted as its column holds it on either engine
// (or the file refused by its table, column, row and key), the structure judged by the file's
// version mark, an older one brought to the current one, a plain password kept as its hash that
// must be changed, and the copy checked as a restore checks a backup's database. Throws
// SetupError (Refused: the file, with nothing of it kept; Failed: the copy could not be written).
void copyAccessFile(const Found& f, const QString& copy, CopyNotes& notes);

// A failure to write the copies, in the set-up's words: the disk full, or the write failed.
[[noreturn]] void failToWriteCopy(const QString& copy, const QString& why);

}  // namespace setup::access_detail
