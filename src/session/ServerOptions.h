#pragma once
// Where a program folder's databases live when not in embedded files (a PostgreSQL server), and
// the error the set-up and the data-source checks report.

#include <QString>

#include <optional>
#include <stdexcept>

namespace setup {

// A shared PostgreSQL server instead of the embedded database files. The password, when one
// is needed, is read by the driver from ~/.pgpass: it is never written into the ODBC ini.
struct ServerOptions {
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    // Database names on the server are this prefix, an underscore and the data source's
    // name in lower case ("movrel_movrel_b", ...).
    QString prefix = QStringLiteral("movrel");
    QString driver = QStringLiteral("PostgreSQL Unicode");

    // Parses "postgresql://[user@]host[:port][/prefix]". Throws SetupError, also for a prefix
    // that unusablePrefix refuses.
    static ServerOptions parse(const QString& url);
    // Why the prefix cannot name this system's databases: a name longer than the server keeps
    // whole (it would be cut, and two databases could become one). Nothing when it can.
    std::optional<QString> unusablePrefix() const;
    // The address in that form: how the set-up was called.
    QString url() const;
    // Whether both name the same databases (host, port, user and prefix).
    bool sameDatabases(const ServerOptions& other) const;
    QString databaseName(const QString& dsn) const;
    // DSN-less connection text for one database of the server.
    QString connectionText(const QString& database) const;

    // "postgresql://[user@]host:port/<database>": how MovrelB.ini and MovrelP.ini name a
    // database on the server.
    QString location(const QString& database) const;
    // Reads such a line into the server (prefix left at its default) and `database`; nothing
    // when the line is not a server location (a file path).
    static std::optional<ServerOptions> fromLocation(const QString& line, QString* database);
    // " OWNER \"user\"" for a CREATE DATABASE that gives the database to the user, whoever makes it;
    // empty without a user (the one who makes it owns it).
    QString ownerClause() const;
};

}  // namespace setup

namespace db {
class Connection;
}

namespace setup {

// Why the program does not work as the connection's user: it is one of the server's superusers,
// as whom whatever a database of the office was made to run (a function, a setting, a library to
// load) would run with every right on the server, its files and programs included. The words say
// what to do instead: set the workstation up with the address of the office's own user, which the
// set-up makes when it is given a superuser's. Nothing for an ordinary user, and on the embedded
// engine. Throws db::DbError.
std::optional<QString> superuserRefusal(db::Connection& conn, const QString& folder);

// Whether the connection's user is one of the server's superusers. Throws db::DbError.
bool isSuperuser(db::Connection& conn);

class SetupError : public std::runtime_error {
public:
    enum Kind { Failed = 2, Refused = 3 };
    SetupError(Kind kind, const QString& message);
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

}  // namespace setup
