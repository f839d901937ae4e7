#pragma once
// What the office's own role on a server may be, and what it may not. Every session of the
// program on an office's database is that role's: it owns the schema `office` and the office's
// tables, and holds no right beyond them. Whatever a database was made to run (a function that a
// statement of the program picks, a trigger, a default) runs with the rights of the role that
// works on it, so a role that may also run programs on the server's machine, read or write its
// files or every table, pass by row security, stream the server out or make roles would hand all
// of that to whoever could plant something in the office's database; and a role that is a member
// of the office's (or of which another role is a member) shares the office with another login.

#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

namespace setup {

// A role of the server as the office sees it.
struct RoleStanding {
    QString role;
    bool exists = false;
    bool superuser = false;
    bool mayCreateDatabases = false;  // CREATEDB
    // The rights beyond the office's, each in words ("it is a member of pg_execute_server_program,
    // which runs programs on the server's machine"), and the statements that take them away.
    QStringList rights;
    QStringList mending;
    // The roles that are members of it: each may act as it.
    QStringList members;
    bool holdsNoMoreThanTheOffice() const { return !superuser && rights.isEmpty(); }
};

// The standing of `role` (the session's own where it is empty), from the server's catalog.
// Throws db::DbError.
RoleStanding standingOf(db::Connection& conn, const QString& role = {});

// The rights of a standing and the statements that take them away, as a message says them.
QString rightsInWords(const RoleStanding& standing);

// Who owns the office's schema in the session's database, and its tables, where that is not the
// session's own role: "the schema office of the database x and the office's tables in it belong
// to the role y". Nothing where the session's role owns them all, or the database has no such
// schema. `owner` gets the owner of the schema (or of the tables, without one). Throws db::DbError.
std::optional<QString> notOwnedBySession(db::Connection& conn, QString* owner = nullptr);

// Why the program does not work on the office's database the connection is open on as the
// connection's role: a superuser (superuserRefusal's words), a role with rights beyond the
// office's, or one that does not own the office's schema and tables. The words say what to do
// instead, with the set-up of `folder`. Nothing for the office's own role, and on the embedded
// engine. Throws db::DbError.
std::optional<QString> officeRoleRefusal(db::Connection& conn, const QString& folder);

}  // namespace setup
