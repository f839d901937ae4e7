#pragma once
// Per-user ODBC data sources (unixODBC's user ini file: $ODBCINI, else ~/.odbc.ini).

#include "platform/db/odbc_ini.h"
#include "platform/msgbox.h"

#include <QString>

#include <vector>
#include <optional>

namespace db {

// Request codes of the ODBC installer, as callers pass them.
constexpr int ODBC_ADD_DSN_REQUEST = 1;
constexpr int ODBC_REMOVE_DSN_REQUEST = 3;

// Value of one key of a registered user data source, read from the ini file itself (unixODBC
// caches what it read for a while within one process). Empty when absent.
QString readDsnValue(const QString& dsnName, const QString& key);
bool dsnExists(const QString& dsnName);

// Registers (or re-registers, its entry replaced whole) a user data source with the given driver
// and attributes. The ODBC file is written whole beside itself and renamed over the old one, every
// other entry in it kept; the registration is read back. Returns false with `error` set when a
// value cannot stand in the file, the file cannot be written (it is then as it was) or does not
// read back.
bool registerDsn(const QString& dsnName, const QString& driverName, const DsnAttributes& attributes,
                 QString* error = nullptr);
// The same for several data sources in one write of the file: afterwards every one of them is
// registered as given, or the file is as it was.
struct DsnRegistration {
    QString dsn;
    QString driver;
    DsnAttributes attributes;
};
bool registerDsns(const std::vector<DsnRegistration>& registrations, QString* error = nullptr);
// Removes a user data source's entry, as registerDsn writes the file.
bool removeDsn(const QString& dsnName, QString* error = nullptr);

// The attributes of a data source on an embedded database file.
DsnAttributes fileDsnAttributes(const QString& databasePath);

// The driver settings of every connection to a PostgreSQL server, in a data source and in a
// DSN-less connection text alike. "Protocol=7.4-0": after a failed statement the driver leaves
// the transaction to the db layer, which runs its own transactions and savepoints (a failed
// insert of a new key is rolled back to its savepoint and retried). The driver's default level
// wraps every statement in a savepoint of its own, a round trip or two more per statement; the
// level that rolls back the whole transaction would end the caller's transaction behind its back.
// "pqopt": the session's search path, pinned as it starts (server_session.h).
const DsnAttributes& serverDriverSettings();

class Connection;

// Opens the embedded database file at `path` without a registered data source of its own; a
// missing file is refused, unless `create`. Throws DbError, also for a path that
// unsafeConnectionValue refuses.
void openDatabaseFile(Connection& conn, const QString& path, bool create = false);
// The connection text openDatabaseFile opens `path` by (not checked).
QString databaseFileConnectionText(const QString& path, bool create = false);

// Makes sure that the user data source `dsnName` points at the database file `databasePath`
// (request 1) or removes it (request 3). Acts only when the registration must change. What went
// wrong comes back as the box its window shows: a missing file "Database file doesn't exist !"
// (and nothing changed), a registration the ini file refused with its cause; nothing when done.
[[nodiscard]] std::optional<msgbox::Box> RegisterAccessDsn(const QString& dsnName, const QString& driverName,
                                                           const QString& databasePath, int request);

}  // namespace db
