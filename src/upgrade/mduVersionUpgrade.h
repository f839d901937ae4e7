#pragma once
// Bringing a main database to the current structure at start-up.

#include "platform/msgbox.h"
#include "upgrade/upgrade.h"

#include <QString>

// Checks the main database named by `path` (the first line of MovrelB.ini: a database file, or
// a postgresql:// location for a database on a server, reached through MOVREL_B) before the
// start-up opens its connections. True when the start-up may go on. First the hidden copies
// that a killed backup or upgrade left in the file's folder are removed. A current database
// passes without a word, once what it holds that runs statements (db::foreignObjects: triggers,
// rules, views, functions), and what the capital-allowance, rights and e-filing databases beside
// it hold, are dropped (RemoveForeignObjects). A database that is not this system's main
// database is refused (false) with its message, before anything is asked or created. An older
// main database is upgraded once the user agrees (a refusal answers false): a file is first
// copied to automaticBackupPath (a copy that fails asks whether to go on without one; only Yes
// does), then the whole upgrade runs in one transaction (the capital-allowance
// database beside it first, in one of its own). A failure rolls it all back and asks "Resume ?":
// Yes tries again, No answers false. The caller ends the program on false. A failure before the
// user agreed (the database could not be read; nothing was changed) asks the same: Yes lets the
// start-up go on to its own opening of the database, No answers false. Every box on the way,
// told or asked, is put to `ask` in turn (the start shows it and answers), and the run goes on
// from the answer.
[[nodiscard]] bool UpgradeMainDatabase(const QString& path, const msgbox::Ask& ask,
                                       const upgrade::Options& options = {});

// Drops the triggers, rules, views and functions (db::foreignObjects) of a database the program is
// about to work on: it makes none, so each was put there by someone else, and would run
// statements of its own inside the program's. What was dropped is named in a box and in the
// program folder's log, under `database` ("the main database"). What cannot be removed is said
// (with the server's words) and logged, and db::SweepError thrown: the caller ends the program.
// The boxes are put to `ask`.
void RemoveForeignObjects(db::Connection& conn, const QString& database, const msgbox::Ask& ask);

// The end of an upgrade: the rows it could not carry as they were (named under `skippedIntro`),
// never dropped without a word, then "Database Updated !".
void SayDatabaseUpdated(const upgrade::Outcome& outcome, const QString& skippedIntro, const msgbox::Ask& ask);
// After an upgrade failed (and was rolled back): its description and "Resume ?"; true on Yes.
bool AskResumeUpgrade(const QString& description, const msgbox::Ask& ask);

// Where the upgrade keeps the copy of a database file as it stood before the upgrade.
QString automaticBackupPath(const QString& databaseFile);
