#pragma once
// The rows of a server's tables read and written in bulk (COPY) through the server's own client
// library, between the server and an embedded database file: what the backup of an office and its
// restore move. A row costs the parsing of its text and nothing else: no statement per row, no
// value made for each of its columns.
//
// The connection is opened on the database that a data source (or a connection text) of the
// office leads to, with the entries its registration holds (server, port, database, user, and a
// password when one is registered, else the user's password file). It pins its search path from
// its first statement, so that nothing a server's own settings name runs, reads dates and numbers
// in one form whatever the server's settings say, and names nothing of the password anywhere.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct pg_conn;
struct sqlite3;

namespace db::bulk {

// How a column's values travel: as the embedded files keep them (an integer, a number, a text, a
// date "yyyy-MM-dd", a time stamp "yyyy-MM-dd hh:mm:ss.zzz").
enum class Kind { Integer, Number, Text, Date, Stamp };

// The kind of a column of the structure by its declared type; false for a type not moved in bulk.
bool kindOfType(const QString& declaredType, Kind& kind);

// An open connection to a server through its client library. Throws DbError; a connection lost in
// the middle of a statement says so (kServerGoneMessage's words, for the work `what` names).
class ServerLink {
public:
    // Opens the connection that `dataSource` (a data source's name, or a connection text) leads
    // to. Throws DbError when the server cannot be reached, or when it leads to no server.
    explicit ServerLink(const QString& dataSource);
    // The link of a connection opened elsewhere (Connection::withServerLink): used, and left open
    // to its owner.
    explicit ServerLink(pg_conn* borrowed);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Runs a statement that returns no rows.
    void exec(const QString& sql);
    // The form in which the server keeps `password` of its user `user` (its password_encryption,
    // worked out here), so that a statement that gives a user a password never carries it in the
    // clear into the server's logs.
    QString encryptedPassword(const QString& user, const QString& password);
    // Begins a read-only transaction that sees exactly what the transaction which exported
    // `snapshot` (pg_export_snapshot()) sees, on the same database.
    void beginInSnapshot(const QString& snapshot);

    // The kinds of `columns` of `table` as the server holds them; false when one of them is of a
    // type this copy does not move as the row-by-row read would have (the caller reads the
    // table that way then).
    bool serverKinds(const QString& table, const QStringList& columns, std::vector<Kind>& kinds);

    // Writes every row of `columns` of the server's `table`, as the open transaction sees it,
    // into the table of the same name and columns of the embedded database `into`, within its
    // open transaction. Answers the rows written.
    qint64 copyToFile(const QString& table, const QStringList& columns, const std::vector<Kind>& kinds, sqlite3* into);

    // Writes every row of `columns` of `table` of the embedded database `from` (a backup's copy),
    // in the order the file keeps them, into the server's table `serverTable` (the same columns),
    // each value as its column's `kinds` says. A text with a NUL character, binary data in a text,
    // a text that is no number in a number's column, a fraction in an integer's and a text that
    // is no date in a date's are refused by table and column: the server could not hold them, or
    // would hold other values. `databaseName` names the copy in those messages. Answers the rows.
    qint64 copyFromFile(sqlite3* from, const QString& table, const QStringList& columns,
                        const std::vector<Kind>& kinds, const QString& serverTable, const QString& databaseName);

private:
    [[noreturn]] void fail(const QString& what, const QString& statement);
    // Starts the stream of `sql` (COPY ... TO STDOUT, or FROM STDIN when `intoServer`); fails as
    // `what` when the server does not start it.
    void startCopy(const QString& sql, bool intoServer, const QString& what);
    pg_conn* conn_ = nullptr;
    bool owned_ = true;
    QString database_;
};

// An embedded database file opened to be written in bulk, a new one thrown away whole on any
// failure: one transaction from the opening on, committed by commit(); without a journal, so that
// a failed one leaves the file to be removed. Throws DbError.
class FileWriter {
public:
    // `cacheMegabytes`: the most memory the engine keeps of the file's pages (and of an index's
    // rows being sorted) while it writes it; beyond that it goes to the disk.
    FileWriter(const QString& path, int cacheMegabytes);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    sqlite3* handle() const { return db_; }
    // Runs a statement of the engine's (an index made once the rows are in).
    void exec(const QString& sql);
    // Attaches another file under `name`, to move its tables' rows in; and lets it go again.
    void attach(const QString& path, const QString& name);
    void detach(const QString& name);
    void commit();
    // Begins the next transaction after a commit.
    void begin();

private:
    sqlite3* db_ = nullptr;
    bool open_ = false;
};

// An embedded database file opened to be read: a backup's copy.
class FileReader {
public:
    explicit FileReader(const QString& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;
    sqlite3* handle() const { return db_; }
    // The engine's check of every page and record of the file, without matching each index to its
    // table's rows (a copy whose indexes were made from its rows once they were in): "ok", or what
    // it found damaged.
    QString quickCheck();

private:
    sqlite3* db_ = nullptr;
};

// Called before each table's rows travel, and after every 10,000 rows of it, with the table and
// the rows moved so far: for a test that cuts the connection in the middle. None by default. The
// databases of a backup stream in threads of their own: it is called from those, one call at a
// time.
void setProgressObserver(std::function<void(const QString& table, qint64 rows)> observer);

}  // namespace db::bulk
