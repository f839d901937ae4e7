#pragma once
// Set-up of a program folder: what an installer does. Copies the shipped data, creates every
// database with its current structure and shipped rows, registers their ODBC data sources and
// writes the configuration files the program reads at start-up.

#include "session/ServerOptions.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace setup {

// The folder that holds the shipped data files (data/): $MOVREL_DATA_DIR, else data/ beside
// the program, else the source tree's data/.
QString shippedDataFolder();

// The user id that the set-up writes into UserId.ini.
inline constexpr const char* kFirstUserId = "ADMIN";

// Sets up `folder`.
// - On the embedded default: creates one database file per data source in the folder. Refuses
//   (SetupError::Refused) a folder whose database files exist already.
// - On a server: creates the databases that the server does not hold yet. Databases that hold
//   this system's current structure are kept untouched, so that a second workstation set up
//   against the same server shares them; a database that is not this system's or of another
//   structure version is refused.
// An earlier set-up of the folder that stopped half-way is finished the way it was started
// (on the same server, or on the embedded default): without `server` a set-up begun on a
// server goes on there, and asking for another way is refused. Only the databases that the
// unfinished set-up itself created and could not complete are made again. Reports progress
// lines through `log` when given.
// With `restore`, a backup of an office (db::backupOffice): the databases are the backup's, every
// row of them, instead of new ones (a database the backup holds no copy of is made new). It is
// restored only into databases that the set-up makes: a server that holds databases of the
// prefix already is refused. A restore that stopped half-way is finished by running the set-up
// again, with the same backup or without --restore. Throws SetupError.
void setUpProgramFolder(const QString& folder, const std::optional<ServerOptions>& server,
                        const std::function<void(const QString&)>& log = {}, const QString& restore = {});

// After the set-up: creates the first administrator (user id kFirstUserId) of the main database
// when it has none. The password is the first line of `passwordFile` when one is given, else it
// is typed at the terminal (twice, not shown). Without a file and without a terminal nothing is
// created and the program asks for the first administrator at its first start. Answers the exit
// code of the set-up. Throws SetupError.
int createFirstAdministrator(const QString& passwordFile, const std::function<void(const QString&)>& log = {});

// What stops the program from starting on `folder`, or nothing: a set-up or a restore of the
// folder that stopped half-way (what it left of its work is removed), or a restore onto the
// folder's server that has not finished, whichever workstation began it. Says what stopped and
// the command that finishes it.
std::optional<QString> whyFolderCannotStart(const QString& folder);

// What an Access file named as a database of a program folder (the first line of `iniFile`,
// MovrelB.ini or MovrelP.ini, names `file`) is, and the command that brings the office over from
// it; nothing when `file` is no Access file.
std::optional<QString> accessFileInsteadOfDatabase(const QString& folder, const QString& iniFile, const QString& file);

// The database file of a data source in a program folder set up on the embedded default.
QString databaseFilePath(const QString& folder, const QString& dsn);

}  // namespace setup
