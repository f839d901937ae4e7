#pragma once
// The shared state of the whole run and the procedures of the shell that need no window: the
// connections, the working taxpayer and year, the configuration files, the caption rule and
// the end of the program.

#include "platform/msgbox.h"
#include "session/connections.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}
class Security;

// The data source last given to the main or capital-allowance connection.
extern QString gConnString;
// The one rights checker.
extern Security& gSecurity;

extern QString gUserId;         // the signed-in user (UserId.ini only presets the sign-in)
extern QString gAdminUserId;    // the signed-in user, as the account windows name him
extern QString gAdminUserType;  // his type: "Admin" or "User"
extern QString gSecurityUserId; // the user the next lock window works on
extern QString gSecurityMode;   // "Add" or "Edit": how the next lock window was opened
extern QString gPasswordUserId; // the account whose password the password window changes
extern QString gDbPath;       // first line of MovrelB.ini, as read
extern QString gEBorangPath;  // last line of MovrelB.ini, cut to 100 characters and trimmed
extern QString gCurRefNo;     // working taxpayer (default account)
extern QString gCurYA;        // working year of assessment (default account)
extern QString gScheduleYA;   // year that the tax-charge scale window opens on
extern QString gMenuNodeKey;  // key of the menu tree node last clicked
extern bool gSaveOK;          // whether the last save stored its record

// Itemised-amount and note dialogs: set by the calling window before it opens them.
extern QString gItemTitle;
extern QString gItemType;
extern QString gItemRefNo;
extern QString gAmountOnFocus;
extern QString gDetailTitle;
extern QString gDetailIndex;

// The product's own name, which the main caption shows.
inline constexpr const char* kProductTitle = "Movrel Ombri";

// Ending the program. Code that ends it returns at once afterwards; the start-up checks
// ProgramEnded() after each step that may end it. The hook does the ending (the program quits
// its event loop; tests record the call).
void EndProgram(int exitCode = 0);
bool ProgramEnded();
int ProgramExitCode();
void setEndProgramHook(std::function<void(int)> hook);
// Closes every connection of the run, the partnership ones included, each with its statements
// finished first. The program calls it when it ends: the connections live for the whole run
// and are never destroyed, so nothing else would close them before the driver goes away.
void CloseConnections();
// Forgets every value of the run and closes the connections (tests start each case afresh).
void ResetMainModule();

// Configuration files of the program folder.
QString ProgramFile(const QString& name);

// What the openings below say and ask, they put to `ask`: the window that runs them (the start,
// an export) shows the box and gives the answer.
// The box of a connection that could not be made: "Connection Failed", critical.
msgbox::Box ConnectionFailedBox();
// Opens gConnMain on MOVREL_B after reading gDbPath and setting up the rights checker. Tells
// the connection failure and answers false when either cannot be opened (the start-up then
// ends the program).
[[nodiscard]] bool OpenMainConnection(const msgbox::Ask& ask);
// Opens gConnCA on MOVREL_CA_B; the same failure.
[[nodiscard]] bool OpenCAConnection(const msgbox::Ask& ask);
// Opens gConnEFiling; a failure asks whether to try again (No ends the program).
void OpenEFilingConnection(const msgbox::Ask& ask);
// Reads gEBorangPath from the last line of MovrelB.ini; a failure asks whether to try again.
void ReadEBorangPath(const msgbox::Ask& ask);
// (Re)opens the partnership connections: the start-up passes "LOGIN" (a failure is a notice),
// the partnership configuration window an empty mode (a failure comes with its cause); the
// window shows the box given back.
[[nodiscard]] std::optional<msgbox::Box> ConnectPartnershipDatabases(const QString& mode);

// Completes, in the databases open now, a change of several databases that the program stopped
// between their commits the last time (see platform/db/transaction_group.h). What cannot be
// completed yet (a database not connected) is said in one box and waits for the next start;
// rows the change no longer found as it found them are named in another. The boxes come back
// in the order the start shows them.
[[nodiscard]] std::vector<msgbox::Box> FinishInterruptedChanges();

// The e-Borang C path as the file's last line gives it: cut to 100 characters, then trimmed.
QString EBorangPathOfLine(const QString& lastLine);

// Whether this copy of the program writes the default-account files (DefaultAcc.ini,
// DefaultAccP.ini): the copy that owns the program folder does; a second copy opened on the
// same folder leaves them to it (see shell/SingleCopy.h). True unless set otherwise.
void SetWritesDefaultAccountFiles(bool writes);
bool WritesDefaultAccountFiles();

// Overwrites a default-account file of the program folder with one empty line; a missing
// file stays missing and nothing is ever reported. Nothing when this copy does not write them.
void ClearDefaultAccountFile(const QString& name);
// Writes the line into a default-account file of the program folder; nothing when this copy
// does not write them. Throws files::FileError.
void WriteDefaultAccountFile(const QString& name, const QString& line);

// Main caption: the default tax agent's name (trimmed), " - " and the product title; the
// product title alone without a default agent. The names leave out the characters no text holds
// (text_chars.h), a control of the direction among them. Throws db::DbError.
QString MainCaption(db::Connection& conn);
// The caption of RefreshFormCaption: MainCaption, then " - " and the name of the taxpayer
// whose reference number is `refNo` (trimmed) when one is found. Throws db::DbError.
QString CaptionWithTaxpayer(db::Connection& conn, const QString& refNo);

// SQL of a taxpayer's reference number: the three parts joined (a null part counts as empty).
QString RefNoSql(const QString& alias = {});

// The text before the first "-", without leading blanks (trailing blanks stay); a text without
// "-" comes back whole, without its leading blanks.
QString TextBeforeDash(const QString& text);

// Version text of the About box: "3", "3 SU1" or "3 SU1.2".
QString VersionText(int major, int minor, int revision);
