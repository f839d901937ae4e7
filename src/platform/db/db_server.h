#pragma once
// The database server reached through its own client library (libpq), for the connection's own files alone.
//
// The data sources stay registered for the server's ODBC driver as before: their entries say
// where each database is (the server, its port, the database, the user), and a connection reads
// them from there. Its statements run through the client library, each kept prepared on its
// connection under a name of its own, and the queries sent together travel in one pipeline.
// Everything the program sees stays as the driver gave it: the values bound reach the server as
// the driver sent them (as texts of no declared type, which the server reads as the column or the
// expression they meet), the values read come back of the types the driver gave each kind of
// column, and a failure carries the driver's words.

#include "platform/db/db_embedded.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db::server {

// The option every connection to the server takes before its first statement: the search path
// every session of the office is pinned to (db::serverSessionOptions, which the driver's road
// takes too), as a libpq "options" value.
QByteArray pinnedSearchPathOption();

// What a connection text that names the server's ODBC driver asks for, as the client library's
// connection settings (host, port, dbname, user, password, sslmode, the time-out and the session's
// settings). None for a text of another driver or with a setting that is not reproduced here
// (any that changes what the driver does beyond these): it is left to the driver.
struct ServerSettings {
    std::vector<std::pair<std::string, std::string>> keywords;
};
std::optional<ServerSettings> serverSettings(const QString& connectionText);

// Connects; on failure gives back null and says why in `error` (never the password).
pg_conn* connect(const ServerSettings& settings, QString& error);

// The statement's text with its value marks ("?" outside quoted texts, quoted names and
// comments) numbered "$1", "$2", ... as the server's prepared statements take them; `count` is
// their number.
QByteArray numbered(const QString& sql, int& count);

// The driver's text of a failed statement: the server's message (with its detail) and what the
// driver was doing when it failed, preparing the statement or running it; for a connection that
// failed, the client library's own words. A long message is given whole, where the driver cut it
// short or gave its code alone.
QString failureText(pg_conn* conn, const pg_result* result, bool preparing);

// How a result column of a server type is read, as the driver described that type.
ColumnRead readOf(unsigned int type);
// The value of a column of a row (its text as the server sent it), as the driver converts it.
QVariant read(const char* text, int length, bool null, ColumnRead how, unsigned int type);

// The same cell read without a value made, each as read() gives it: whether a cell of a column
// read `how` from a server type `type` gives the server's text as it stands (a text of a column
// of texts, read() of it embedded::textOfBytes of those characters); and a cell of a column of
// whole numbers (Int, UInt, LongLong, ULongLong) not NULL as QVariant::toLongLong gives read()'s
// value of it.
bool readsStoredText(ColumnRead how, unsigned int type);
qint64 whole(const char* text, int length, ColumnRead how);

// A value to bind as the text the driver sent for it: false for a NULL. `type` is set to the
// server's type for a value that goes as binary data (bytea), 0 for the rest.
bool text(const QVariant& value, QByteArray& into, unsigned int& type);

// The rows a command changed, as the driver counts them (-1 when it says nothing).
int affectedRows(const pg_result* result);

}  // namespace db::server
