#pragma once
// What the files of a connection share and nothing else includes: a prepared statement with its
// bound values and the columns of its results, the connection's cache of statements and texts, and
// the helpers more than one of them calls.

#include "platform/db/db.h"
#include "platform/db/db_embedded.h"
#include "platform/db/db_server.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>
#include <libpq-fe.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

namespace detail {

// The widths texts are checked against (setColumnWidths).
ColumnWidthOf& columnWidths();

// Moves on whenever the widths are given again, so that the widths kept with a text are read again.
extern std::atomic<quint64> gWidthsGeneration;

// What a statement run without values begins with, where it is one that runs directly (a change
// of structure, a part of a transaction, a setting): its first word past its blanks, in any case.
enum class Head { Other, Create, Alter, Drop, Savepoint, Release, Rollback, Set };
Head headOf(const QString& sql);

}  // namespace detail

// The lock on a name a transaction holds on the server (Connection::lockName): names live in a
// key space of their own (two keys), apart from the per-table key locks.
inline constexpr char kNameLockStatement[] = "SELECT pg_catalog.pg_advisory_xact_lock(2, pg_catalog.hashtext(?))";

// What the columns of one result of a statement are, read from the driver once: the names and
// their index as every Recordset of it has them, and how each column is read.
struct ResultColumns {
    bool known = false;
    SQLSMALLINT count = 0;
    std::shared_ptr<Recordset::Columns> columns = std::make_shared<Recordset::Columns>();
    std::vector<ColumnRead> reads;
    std::vector<embedded::Column> embedded;  // on an embedded file, how the driver described each
    std::vector<Oid> serverTypes;             // on the server, the type of each
    // On the server, the last value read from each column and the text it was read from: the
    // rows of a statement repeat many values (a reference, a year, an amount left as it was),
    // each given again as the value before it, unmade.
    struct LastRead {
        bool known = false;
        std::string text;
        QVariant value;
    };
    std::vector<LastRead> serverLast;
    // On the server, what a NULL of each column reads as.
    std::vector<QVariant> serverNulls;
    // The rows its last run returned: room for as many is made at the next (most statements of a
    // run return as many rows each time).
    int lastRows = 1;
};

// One value bound to a statement, kept until the statement runs again.
struct BoundValue {
    SQLLEN indicator = 0;
    union {
        SQLINTEGER integer;
        SQLUINTEGER unsignedInteger;
        SQLBIGINT big;
        SQLDOUBLE number;
        unsigned char bit;
        DATE_STRUCT date;
        TIME_STRUCT time;
        TIMESTAMP_STRUCT stamp;
    };
    QString text;
    QByteArray bytes;
};

// A prepared statement: on the engines we know, a statement handle of the connection's own that
// we run ourselves; on others (and for the rare value of a type not bound here) the SQL
// plug-in's query.
struct Connection::Statement {
    SQLHANDLE handle = nullptr;
    std::optional<QSqlQuery> plugin;
    std::vector<ResultColumns> results;  // by result, in the order the statement returns them
    std::vector<BoundValue> bound;
    bool cursor = false;     // a result of the handle is open
    bool viaPlugin = false;  // the last run went through the plug-in's query
    // On an embedded file: the engine's statement (none while a change that could not be
    // prepared waits for its next run), how the driver sorts it, the marks it counts, the bytes
    // of the texts bound to it, and the outcome of its last step.
    sqlite3_stmt* native = nullptr;
    embedded::Kind kind = embedded::Kind::Change;
    int markers = 0;
    std::vector<QByteArray> texts;
    // What the engine holds at each mark, as it was last bound there: a reset keeps the values
    // bound, so a mark that is to hold the same again is not bound again. A text is held by its
    // bytes in `texts` (SQLite reads them where they lie), known the same only while they are the
    // bytes it was bound with, in the same place; None for anything else.
    struct AtMark {
        enum class Kind : char { None, Null, Integer, Real, Text };
        Kind kind = Kind::None;
        qint64 bits = 0;  // an integer, or a real's bits
        const char* at = nullptr;
        qsizetype length = 0;
    };
    std::vector<AtMark> atMarks;
    int boundNow = 0;  // this run's values bound as they were looked at (1), or one refused (-1)
    int stepped = SQLITE_OK;
    bool live = false;     // stepped since it was last reset
    bool nothing = false;  // a text of blanks and comments alone
    // On the server reached through its client library: the name it is prepared under (empty
    // until it is), the types it was prepared with (0 for a value of no declared type, as the
    // driver sends them), and the rows of its last run.
    QByteArray serverName;
    std::vector<Oid> serverTypes;
    PGresult* serverResult = nullptr;
    int serverRow = 0;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement()
    {
        if (handle)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
        if (native)
            sqlite3_finalize(native);
        if (serverResult)
            PQclear(serverResult);
    }
};

// A statement sent to the server through its client library, with the texts of its values.
struct Connection::ServerCall {
    Statement* statement = nullptr;
    const QString* sql = nullptr;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
    bool prepare = false;
    QByteArray name;
    PGresult* result = nullptr;
};

namespace detail {

// A write sent to the server ahead of its answer (see Rows): the rows it changed once answered,
// or the failure it met; the connection that owes the answer until then.
struct SentWrite {
    Connection* conn = nullptr;
    bool answered = false;
    int rows = -1;
    std::optional<DbError> error;
};

}  // namespace detail

// What was sent to the server in its pipeline and is still to be answered, in order: the
// transaction's BEGIN, a savepoint, a statement's preparation, a write (with its count).
struct Connection::SentStep {
    enum class Kind { Plain, Prepare, Write } kind = Kind::Plain;
    QString sql;
    Statement* statement = nullptr;
    std::shared_ptr<detail::SentWrite> write;
    bool begin = false;
    // The preparation of the statement of the locks on names, under this name.
    QByteArray lockStatement;
};

// A statement held back to go with the next one (a savepoint, its release, a lock on a name):
// its text as the server would run it, and for a lock the name, bound instead to the lock's
// statement kept prepared on the connection (the text stays for what is shown of it).
struct Connection::Held {
    QString sql;
    std::optional<QByteArray> lockedName;
};

struct Connection::Cache {
    // Freed before the connection closes: closing it frees its statements behind our back.
    std::unordered_map<QString, std::unique_ptr<Statement>, SampledTextHash> statements;
    // The statements last found by text, each under the very text it was found by: a text of the
    // same characters (a constant the caller keeps, or a text this connection made and keeps) is
    // found again without reading it through. The entry keeps its text, so that no other text
    // can come to stand where it stood. `generation` moves on whenever statements are dropped.
    struct Recent {
        QString sql;
        Statement* statement = nullptr;
        quint64 generation = 0;
    };
    std::array<Recent, 256> recent;
    quint64 generation = 1;
    // The texts of the whole-row writes made before, by what they are made of (the kind of
    // write, the table and its columns): made again they would be new texts, read through again
    // to find their statements. With each, the widths of the columns its values go into.
    struct Made {
        std::vector<QString> parts;
        QString sql;
        std::vector<int> widths;
        quint64 widthsGeneration = 0;
        // The widths of its first `columns` columns (parts from the fourth) in `dataSource`, read
        // from the catalogue again when it was given anew.
        const std::vector<int>& widthsIn(const QString& dataSource, qsizetype columns)
        {
            if (widthsGeneration != detail::gWidthsGeneration) {
                widths.clear();
                for (qsizetype c = 0; c < columns; ++c)
                    widths.push_back(detail::columnWidths()
                                         ? detail::columnWidths()(dataSource, parts[2], parts[3 + static_cast<size_t>(c)])
                                         : 0);
                widthsGeneration = detail::gWidthsGeneration;
            }
            return widths;
        }
    };
    std::unordered_map<size_t, std::vector<std::unique_ptr<Made>>> made;
    // The same entries by where the characters of their parts lie.
    std::unordered_map<size_t, Made*> madeByPlaces;
    void dropStatements()
    {
        statements.clear();
        ++generation;
    }
    // The queries prepared on the server for queryMany, by text: the name each runs under.
    std::unordered_map<QString, QString> serverNames;
    int serverSeq = 0;
    SQLHANDLE dbc = nullptr;
    // The column size the driver gives its timestamps, which says how many digits of a second a
    // bound date and time keeps (read when one is first bound).
    int datetimePrecision = -1;
    // An embedded file reached through SQLite's library (its `db` null otherwise).
    embedded::File file;
    // The server reached through its client library (null otherwise), the number of the last
    // statement prepared on it, and whether statements prepared on it were dropped since its
    // names were last given up.
    PGconn* server = nullptr;
    // The one statement sent at a time, kept with the room of its values.
    std::vector<ServerCall> serverCall = std::vector<ServerCall>(1);
    // The queries last sent together, kept with the room of their values for the next.
    std::vector<ServerCall> togetherCalls;
    std::vector<std::vector<QByteArray>> togetherTexts;
    int serverStatements = 0;
    bool serverNamesLeft = false;
    // Sent in the pipeline and not yet answered (the connection is in pipeline mode while any).
    std::vector<SentStep> sent;
    // The write being run is sent ahead (set by run() for execServer).
    bool sendWriteAhead = false;
    // The savepoints the caller set itself in the transaction (from the first on no write is sent
    // ahead), the parts of it open (Savepoint), and the savepoints and releases not yet sent: each
    // goes with the next statement, and a savepoint released or rolled back before any statement
    // ran inside it costs nothing.
    int savepoints = 0;
    int parts = 0;
    std::vector<Held> held;
    // What was held back and went with the round trips of the open transaction before any of its
    // statements was answered (the locks on names and on a table's new keys, a part begun): when
    // the connection is made again and the transaction begins again on it, they go again first,
    // before the statement that is run again.
    std::vector<Held> heldBeforeFirst;
    // The name the statement of the locks on names is prepared under on the server (empty
    // until it is).
    QByteArray lockStatement;
};

// What the files of a connection share.
namespace detail {

// Whether a server driver's text says that the server cannot be reached: the connection was
// lost (the server stopped or restarted, the network went down) or cannot be made.
bool serverGone(const QString& text);

// The driver's own text of a failure the SQL plug-in reports (its SQLSTATE-like details).
QString driverText(const QSqlError& e);

// The text a failed call leaves, as driverText() takes it from the SQL plug-in's error: the
// connection's and the statement's diagnostics, or else which call failed.
QString callFailure(SQLHANDLE dbc, SQLHANDLE stmt, const char* what);

// The slot of a table of `size` (a power of two) that a text's characters are kept under: texts
// a caller keeps lie close together, and their addresses are spread over the whole table.
inline size_t slotOf(const QChar* at, size_t size)
{
    const auto mixed = static_cast<quint64>(reinterpret_cast<quintptr>(at)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(mixed >> 40) & (size - 1);
}

// Counts a statement sent to a database and shows it to the observer (setStatementObserver).
void countStatement(const QString& sql);
// Whether an observer is set: a text made only to be shown to it need not be made otherwise.
bool observed();
// Counts a wait of the connection for its server's answer (roundTripCount) and tells the
// observer (setRoundTripObserver).
void countRoundTrip(Connection& conn);

// What the statements of every road share (db_statements.cpp): whether a value binds as NULL,
// a value as it is bound, the refusal of a text holding a NUL, and the statement tracer
// (db_trace.h), with whether one is set and whether the queries sent together are being passed
// on one by one.
bool nullValue(const QVariant& v);
QVariant boundValue(const QVariant& v);
void requireNoNul(const QString& sql, const Params& params);
void trace(Connection& conn, const QString& sql, const Params& params);
bool tracing();
bool tracedApart();

// The columns of the first result of an embedded statement (`results` its statement's), described
// from its current row the first time and kept so for its later runs.
ResultColumns& embeddedColumns(sqlite3_stmt* h, std::vector<ResultColumns>& results);

// The name itself, or DbError when it is no plain identifier (it is pasted into a statement).
QString requireIdentifier(const QString& name);

// What completes a change left unfinished before a connection writes (setWriteGate).
extern std::function<void(Connection&)> gWriteGate;

// Whether a write inside a part of a transaction (Savepoint) is sent ahead of its answer
// (setPartWritesSentAhead).
extern std::atomic<bool> gPartWritesAhead;
// Whether a new row's key is taken inside the statement that inserts it on the server
// (setNewKeysTakenInStatement).
extern std::atomic<bool> gNewKeysInStatement;

// Whether a table's column holds whole numbers by the catalogue (INTEGER, SMALLINT): a new key of
// such a column is taken inside the statement that inserts its row. None until the catalogue sets it.
using WholeNumberColumnOf = std::function<bool(const QString& table, const QString& column)>;
WholeNumberColumnOf& wholeNumberColumns();

}  // namespace detail

}  // namespace db
