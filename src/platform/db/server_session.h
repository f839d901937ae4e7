#pragma once
// What every session on a database server starts with, whichever road reaches the server (the
// ODBC driver, the server's own client library): its search path, pinned in the connection's own
// options so that the server applies it as the session starts, before the first statement (the
// driver's own among them), over whatever the database or the role were given with ALTER DATABASE
// or ALTER ROLE ... SET.
//
// The path names the office's own schema alone, never `public`: the server searches its own
// catalog (pg_catalog) before it, and chooses among every function and operator the path shows the
// one whose argument types fit best, whichever schema comes first. A function or an operator in
// `public` (where the owner of a database, or on older servers anyone, may make one, and where a
// dump of another database brings its own) is then never seen by the program's statements: an
// `upper(varchar)` or a `= (varchar, varchar)` made there, which fits a column of the tables' text
// type better than the catalog's own, is never chosen. The office's schema is made by the program
// with the office's tables, and no one but the role that owns the office may make anything in it.
// A table the program creates without a schema is made in it (with pg_catalog named first it would
// be made in the catalog, and refused). The session's temporary schema, which the server would
// search first for tables, is searched last.

#include <QString>

#include <optional>
#include <utility>

namespace db {

class Connection;

// The schema that holds the office's tables in each of its databases on a server.
inline constexpr const char* kOfficeSchema = "office";

// The search path of every session: "office, pg_temp" (pg_catalog searched before it).
QString pinnedSearchPath();

// The server's session options that pin it, as the client library's "options" connection
// parameter takes them: "-csearch_path=office,pg_temp".
QString serverSessionOptions();

// The same as an attribute of the ODBC driver's connection text or data source: the driver hands
// its "pqopt" to the client library ("pqopt", "options=-csearch_path=office,pg_temp").
std::pair<QString, QString> serverSessionAttribute();

// A connection text of the ODBC driver with the attribute above in place of any "pqopt" it held,
// and without "ConnSettings" (statements the driver would run after the pin). A text that names
// no server driver (an embedded file's) is answered as it is.
QString withPinnedSession(const QString& connectionText);

// Makes the office's schema in the database of the session, if it is not there, owned by `owner`
// (the session's role where it is empty), under the lock below; refuses, saying what to do, where
// the session then may not make tables in it.
void createOfficeSchema(Connection& conn, const QString& owner = QString());

// The key of the transaction's advisory lock under which a session makes the office's schema or
// moves an older database's tables into it.
inline constexpr const char* kOfficeSchemaLock = "7881739113";

// Takes that lock, held to the end of the session's transaction.
void lockOfficeSchema(Connection& conn);

// Where the server's client library reads this workstation's passwords: PGPASSFILE, or ~/.pgpass.
QString passwordFilePath();

// A name (a role's, a schema's) as a statement takes it: in double quotes, each one in it doubled.
QString quotedIdentifier(const QString& name);

// Whether the client library's words (`driverText`) say that the server refused the session for
// its password: none was given (no line in the password file, or a file the library ignores), or
// the one given was wrong.
bool isPasswordRefusal(const QString& driverText);

// The words for such a refusal, naming the server, the user the connection text (`connectionText`,
// the driver's attributes) signs in as, the line of the password file that gives its password and
// the file's mode the library reads it at; nothing for another failure.
std::optional<QString> passwordRefusal(const QString& driverText, const QString& connectionText);

// The table in which an unfinished restore leaves its mark, in a database of its own.
inline constexpr const char* kRestoreMarkTable = "RESTORE_UNFINISHED";

// Whether the server holds a database of that name (asked under the catalog's path, below).
bool serverHasDatabase(Connection& conn, const QString& name);

// The search path a question to the server's catalog runs under: "pg_catalog, pg_temp". Nothing
// outside the catalog is then seen by the server's choice of an operator or a function: one of
// the database's own (an operator `!~ (name, name)` in the office's schema, made by whoever owns
// the database) fits a catalog query's `name !~ unknown` better than the catalog's own and would
// be chosen over it, whatever the order of a path that names the office's schema.
QString catalogSearchPath();

// The office's schema as a typed literal of a catalog query ("CAST('public' AS pg_catalog.name)"):
// under the catalog's path the session's current schema is the catalog itself.
QString officeSchemaLiteral();

// While it lives, a session on a server runs under the catalog's search path; the office's path is
// set back at its end (or, where the transaction it was set in fails, by that transaction's end).
// Nested ones on one connection leave it to the outermost; on an embedded file it does nothing.
class CatalogPath {
public:
    explicit CatalogPath(Connection& conn);
    ~CatalogPath();
    CatalogPath(const CatalogPath&) = delete;
    CatalogPath& operator=(const CatalogPath&) = delete;

private:
    Connection& conn_;
    bool set_ = false;
};

}  // namespace db
