#pragma once
// An office brought over from the Access files it kept its databases in (.mdb, .accdb): the
// set-up of a program folder whose databases are made from them.

#include "session/ServerOptions.h"

#include <QString>

#include <functional>
#include <optional>

namespace setup {

// Sets up `folder` (setUpProgramFolder) with the databases of the Access files in
// `accessFolder`, on the embedded default or on `server`. Each file is taken for the database its
// DATABASEID mark names, one without a mark by its file name and tables; a database with no file
// is made new. Every file is read whole, its declared tables and columns copied, an older
// structure brought to the current one by the upgrade, and the copies checked as a restore checks
// a backup's members, all before anything is made: a file that fails is refused by its name, its
// table, column and row, and nothing is made or registered. The copies then go into the new
// databases all or nothing, as a restore; a set-up killed half-way is finished by the same
// command. What the files hold that the program does not declare is named in `log` and
// Movrel.log, and left out. The Access files are only read. Throws SetupError.
void setUpFromAccessFiles(const QString& folder, const std::optional<ServerOptions>& server,
                          const std::function<void(const QString&)>& log, const QString& accessFolder);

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
