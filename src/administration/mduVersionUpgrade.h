#pragma once
// Bringing a main database to the current structure at start-up.

#include <QString>

// The structure version of a current main database.
inline constexpr const char* kMainDatabaseVersion = "2012.4";

// Checks the main database named by `path` (the first line of MovrelB.ini: a database file, or
// a postgresql:// location for a database on a server, reached through MOVREL_B) before the
// start-up opens its connections. A current database passes without a word. Otherwise the
// user is asked first (a refusal ends the program); a file that is not a main database of the
// system ends the program with its own message. The steps that bring an older main database up
// to date are not part of this program yet: such a database is refused and the program ends,
// rather than working on a structure it does not know. Any other failure asks whether to go
// on (No ends the program).
void UpgradeMainDatabase(const QString& path);
