#pragma once
// An office brought over from the Access files it kept its databases in (.mdb, .accdb): the
// set-up of a program folder whose databases are made from them.

#include "session/ServerOptions.h"

#include <QString>

#include <functional>
#include <optional>

namespace setup {

// Access's lock file beside a file (it may be open on a workstation) and a database password
// refuse the set-up, naming them, unless `consent` says to go on all the same.
struct AccessConsent {
    bool evenIfOpen = false;
    bool evenWithPassword = false;
};
// Sets up `folder` (setUpProgramFolder) with the databases of the Access files in
// `accessFolder`, on the embedded default or on `server`, whose prefix must be new. Each file is
// taken for the database its DATABASEID mark names, one without a mark by its file name and
// tables; a file that is no database of this program, or a further copy of one whose own file is
// there, is named and left out; a database with no file is made new. Every file is read whole into
// a checked copy of the current structure, all before anything is made: each value as its column
// keeps it on either engine (a date without its time of day, named), the structure judged by the
// file's version mark, an older one brought to the current one, the copy checked as a restore
// checks a backup's database, and each plain password kept as its hash to be changed at the first
// sign-in. A file that fails is refused by its name, its table, column, row and key, and nothing
// is made or registered. The databases are then made from the copies directly, all or nothing, as
// a restore; a set-up killed half-way is finished by the same command (or, once the copies are
// checked, by a plain set-up of the folder). What the files hold that the program does not
// declare is named in `log` and Movrel.log, and left out. The Access files are only read. Throws
// SetupError.
void setUpFromAccessFiles(const QString& folder, const std::optional<ServerOptions>& server,
                          const std::function<void(const QString&)>& log, const QString& accessFolder,
                          const AccessConsent& consent = {});

// An Access file offered as the partnership database (Form P's System Configuration): what it
// holds, as the clerk is told before it is brought over ("Jet 4; code page 1252: 60 tables, 3400
// rows"), read whole. Refuses (SetupError::Refused) a file that is not the partnership database
// or cannot be read, with the reason.
QString describePartnershipAccessFile(const QString& file);
// Makes the partnership database file `target` (which must not exist) from the Access file: its
// declared tables copied, an older structure upgraded, checked as a restore checks a backup's
// member, then written whole in one step. Refuses as above; nothing is left of a refused one.
// Answers what was left out (tables and columns the program does not declare).
QStringList bringPartnershipDatabaseOver(const QString& file, const QString& target);

}  // namespace setup
