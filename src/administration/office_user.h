#pragma once
// The office's own user on a server, which the set-up makes when it is given a superuser's
// address: its name quoted for a statement, and its password kept for this workstation.

#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace setup {

struct ServerOptions;

// A role's name as a statement takes it, quoted.
QString quotedRoleName(const QString& name);
// Where the server's client library reads this workstation's passwords: PGPASSFILE, or ~/.pgpass.
QString passwordFilePath();
// Why the password file cannot take the office's line, as the server's client library would not
// read it or the set-up would write elsewhere than it says: a symbolic link, a file of another
// user's, something that is no file (a folder of that name), a file or a folder that cannot be
// written. Nothing when it can; looked at before the office's user is made, so that no user is
// left with a password nobody has.
std::optional<QString> whyPasswordFileCannotBeWritten();
// Puts the user's password for the server first in the password file, read by the owner alone,
// and answers the line it wrote; throws SetupError (Refused) for a file that
// whyPasswordFileCannotBeWritten refuses, (Failed) when the file cannot be read or written.
QString keepPassword(const ServerOptions& server, const QString& user, const QString& password);
// Takes the line keepPassword wrote out of the password file again (a set-up that failed after
// it made the office's user). Throws SetupError (Failed).
void forgetPassword(const QString& line);

// Shuts a database the set-up made to every role but the office's own and the server's
// superusers: PUBLIC keeps no right to connect to it or make temporary tables in it, and the
// office's role alone is given the right to connect. Throws db::DbError.
void closeDatabaseToOthers(db::Connection& admin, const QString& database, const QString& role);

}  // namespace setup
