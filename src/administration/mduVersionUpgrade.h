#pragma once
// Bringing a main database to the current structure at start-up.

#include <QString>

// The structure version of a current main database.
inline constexpr const char* kMainDatabaseVersion = "2012.4";

// Checks the main database named by `path` (the first line of MovrelB.ini: a database file, or
// a postgresql:// location for a database on a server, reached through MOVREL_B) before the
// start-up opens its connections. True when the start-up may go on: a current database passes
// without a word. Otherwise the user is asked first (a refusal answers false); a file that is
// not a main database of the system answers false after its own message. The steps that bring
// an older main database up to date are not part of this program yet: such a database is
// refused (false), rather than worked on in a structure the program does not know. Any other
// failure asks whether to go on (No answers false). The caller ends the program on false.
[[nodiscard]] bool UpgradeMainDatabase(const QString& path);
