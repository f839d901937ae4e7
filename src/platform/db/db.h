#pragma once
// Database access by ODBC data-source name.
//
// Every value that comes from a user, a file or another row travels as a bound parameter;
// the only names pasted into SQL text are table and column names, and those are checked to be
// plain identifiers first. Errors are thrown as DbError, carrying the statement and the
// driver's own text (db_error.h).

#include "platform/db/db_error.h"

#include <QByteArrayView>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QSqlQuery;
struct pg_conn;

namespace db {

// The declared width of a text column of the data source a connection is open on (its name, or
// its connection text), 0 for none. The schema catalogue gives it; every whole-row write
// (insertRow, insertRows, updateRow, insertWithNewKey) and every UPDATE run by execute() (each
// "column = ?" of its SET list) checks each of its texts against it before anything is sent, and
// throws ValueTooLong. Without it nothing is checked.
using ColumnWidthOf = std::function<int(const QString& dataSource, const QString& table, const QString& column)>;
void setColumnWidths(ColumnWidthOf widthOf);

// The type of a value as the QVariant keeps it, read in place: typeId() calls into the library
// for every value bound, read or compared.
inline int typeOf(const QVariant& v) noexcept
{
    return v.data_ptr().typeId();
}

// A typed NULL for a bound parameter (QVariant() alone has no type and some drivers refuse it).
QVariant Null();

// Ordered column/value pairs: a whole row to insert, the values of an update, a key to match.
using Row = std::vector<std::pair<QString, QVariant>>;
using Params = QVariantList;

// This workstation's session: the mark that work tables carry on the rows one run of the program
// wrote, so that two workstations filling the same work table never read or delete each other's
// rows. The same text for the whole run, different for every run (host, process, start time).
QString sessionId();

// True for a plain SQL identifier (letters, digits, underscore, not starting with a digit).
bool isIdentifier(const QString& name);

// A text the user typed, as the value of "LIKE ? ESCAPE '!'": "%", "_" and "!" in it match
// themselves, so that a search finds what was typed and no more. likeLiteral matches the text
// alone, likeBeginsWith every text that begins with it.
inline constexpr const char* kLikeEscape = "ESCAPE '!'";
QString likeLiteral(const QString& text);
QString likeBeginsWith(const QString& text);

enum class Dialect { SQLite, PostgreSQL, Other };

// How many statements this process has sent to its databases, over every connection: each
// query and each other statement, and each begin, commit and rollback of a transaction. On a
// server several travel together where no answer is needed in between: db_trace.h counts the
// round trips.
quint64 statementCount();
// Called with the text of each statement as it is counted (a begin, commit or rollback of a
// transaction reads "BEGIN", "COMMIT", "ROLLBACK"), so that a benchmark can show where the
// statements of an operation go; none by default. Not for the program's own use.
void setStatementObserver(std::function<void(const QString& sql)> observer);

// The embedded database files are reached through SQLite's own library, their data sources
// registered for the file driver as before: every statement a connection runs is kept prepared,
// where the driver prepared each change and each begin and commit of a transaction again at every
// execution; what the program sees of them is what the driver gave. True sends them through the
// driver again, for a comparison of the two (a test, a benchmark's replay); not for the program's
// own use. Takes effect at the next opening of a connection.
void setEmbeddedFilesThroughDriver(bool throughDriver);

// The database server is reached through its own client library, its data sources registered for
// its ODBC driver as before (their entries say where each database is): every statement a
// connection runs is kept prepared on it, and what needs no answer in between travels together;
// what the program sees of it is what the driver gave. True sends its statements through the
// driver again, for a comparison of the two (a test, a benchmark); so does the setting
// "ServerThroughDriver" in section "Odbc" set to 1, for an office whose server the client library
// cannot serve. Takes effect at the next opening of a connection.
void setServerThroughDriver(bool throughDriver);

class Connection;
// Called with a connection before it begins its outermost transaction, and before it runs a
// statement outside one (execute()): the place where a change this program left unfinished in
// that database is completed first (transaction_group.cpp). Not for other use.
void setWriteGate(std::function<void(Connection&)> gate);

// Every connection of this process that is open at this moment, in the order they were made: a
// change left unfinished by another workstation is completed through them (transaction_group.h).
std::vector<Connection*> openConnections();

// A long text hashed by its length and its first and last characters only (forty at each end,
// read four at a time): texts that begin and end alike (the statements of a run, the keys of the
// queries a load reads) are told apart when compared, and a text made anew for each use is not
// read through twice to be found.
struct SampledTextHash {
    size_t operator()(const QString& text) const noexcept
    {
        constexpr quint64 kMix = 0x9E3779B97F4A7C15ULL;
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype n = text.size();
        quint64 h = static_cast<quint64>(n) * kMix;
        if (n < 4) {
            for (qsizetype k = 0; k < n; ++k)
                h = (h ^ p[k]) * kMix;
        } else {
            const qsizetype words = n / 4 < 10 ? n / 4 : 10;
            for (qsizetype i = 0; i < words; ++i) {
                quint64 front;
                quint64 back;
                std::memcpy(&front, p + 4 * i, sizeof front);
                std::memcpy(&back, p + n - 4 * (i + 1), sizeof back);
                h = (((h ^ front) * kMix) ^ back) * kMix;
            }
        }
        return static_cast<size_t>(h ^ (h >> 32));
    }
};

// The rows of one query, read into memory: the column names are matched without regard to
// letter case (PostgreSQL folds unquoted names to lower case). A NULL reads as an empty text
// through text(), and as a null QVariant through value().
class Recordset {
public:
    Recordset() = default;

    int recordCount() const { return rowCount_; }
    bool isEmpty() const { return rowCount_ == 0; }

    // Cursor over the rows: starts before the first row, so `while (rs.next())` walks them all.
    bool next();
    void moveFirst() { pos_ = rowCount_ == 0 ? -1 : 0; }
    bool eof() const { return pos_ < 0 || pos_ >= recordCount(); }
    int position() const { return pos_; }
    void seek(int row) { pos_ = row; }

    int columnCount() const { return width_; }
    const QStringList& columnNames() const;
    bool hasColumn(const QString& column) const;
    int columnIndex(const QString& column) const;  // -1 when absent

    // Values of the current row. An unknown column throws DbError.
    QVariant value(const QString& column) const;
    QVariant value(int column) const;
    bool isNull(const QString& column) const;
    QString text(const QString& column) const;
    QString text(int column) const;
    qint64 integer(const QString& column, qint64 ifNull = 0) const;
    double number(const QString& column, double ifNull = 0) const;

    // Direct access by row and column index, for bulk readers.
    const QVariant& at(int row, int column) const
    {
        return cells_.constData()[static_cast<qsizetype>(row) * width_ + column];
    }

    // The names of a result's columns and how each is found, shared by every set of rows the same
    // statement returns (for Connection).
    struct Columns;

private:
    friend class Connection;
    friend class GroupWriter;
    const QVariant& current(int column) const;
    int requireColumn(const QString& column) const;
    // The current row's cell in the column of that name: a column not there and a row not there
    // refused as requireColumn() and current() refuse them (for the look-ups by name, in db_rows.cpp).
    inline const QVariant& named(const QString& column) const;

    std::shared_ptr<const Columns> columns_;
    int width_ = 0;
    // The values row by row, every row as wide as the columns: one block for all of them, shared
    // by the copies of the set (its rows never change once read).
    QVariantList cells_;
    int rowCount_ = 0;
    int pos_ = -1;
};

struct Recordset::Columns {
    QStringList names;
    // The names in capitals, and the first column of each such name in an open table (each slot
    // the column plus one, 0 for none) by SampledTextHash: a name asked for in capitals, as the
    // schema writes them, is found without an upper-case copy of it being made.
    QStringList upper;
    std::vector<int> slots;
    // The columns last asked for, each under the very text it was asked by: the same text (a
    // constant the caller keeps) is found again without reading it through. The entry keeps its
    // text, so that no other text can come to stand where it stood.
    struct Asked {
        QString name;
        int column = -1;
    };
    mutable std::array<Asked, 64> asked;
    // The same columns but the last, for the sets of rows cut out of a grouped read (whose last
    // column is each row's key's ordinal): made at the first cut and kept with the statement's
    // columns, so that every later read of the statement finds its columns as quickly as one
    // read alone does.
    mutable std::shared_ptr<const Columns> lessLast;
    // Appends a column: its name as the driver gives it, and its index under the name in capitals
    // (the first column of a name wins).
    void add(const QString& name);
    int find(const QString& column) const;
    // The column of a name in capitals; -1 when absent.
    int findUpper(const QString& name) const;
};

namespace detail {
struct RowSource;
}

// One row of a query whose rows are handed over one at a time (Connection::eachRow), read where
// the engine keeps them: a cell becomes a value only when it is asked for, and a whole number of a
// column of whole numbers, or a text of a column of texts, is read without one being made. Each
// gives what the same cell of a Recordset of the query gives. Valid only while it is handed over.
class RowCells {
public:
    int columnCount() const;
    // The cell, as Recordset::value gives it.
    QVariant value(int column) const;
    // Its text, as Recordset::text gives it (a NULL as none).
    QString text(int column) const;
    // Whether the cell's value is null, as value(column).isNull() says (a NULL, or a date the
    // driver could not read).
    bool isNull(int column) const;
    // Whether the cell holds a whole number (an int, uint, qlonglong or qulonglong, or a NULL of
    // one); then whole() is the number as QVariant::toLongLong gives it, none for a NULL.
    bool isWhole(int column) const;
    std::optional<qint64> whole(int column) const;
    // As Recordset::integer gives it.
    qint64 integer(int column, qint64 ifNull = 0) const;
    // The cell's characters as the engine keeps them (UTF-8), for a cell of a column of texts whose
    // text() is exactly those characters: none for a NULL and for any other cell (ask text() or
    // value() then). Valid only while the row is handed over.
    std::optional<QByteArrayView> utf8(int column) const;
    // What utf8() and isNull() together say of a cell, its column checked once and the engine
    // asked once: Text (`text` set as utf8() gives it), Null (utf8() none and isNull() true) or
    // Other (ask value()).
    enum class Stored { Text, Null, Other };
    Stored stored(int column, QByteArrayView& text) const;

private:
    friend class Connection;
    explicit RowCells(detail::RowSource& source) : source_(source) {}
    detail::RowSource& source_;
};

// Reads columns of the current row into the members of `into` named beside them: the text of
// each column (a NULL as empty) with readTexts, its number (a NULL as 0) with readNumbers.
template <class T>
void readTexts(const Recordset& rs, T& into, std::initializer_list<std::pair<QString T::*, const char*>> columns)
{
    for (const auto& [member, column] : columns)
        into.*member = rs.text(QString::fromLatin1(column));
}
template <class T>
void readNumbers(const Recordset& rs, T& into, std::initializer_list<std::pair<double T::*, const char*>> columns)
{
    for (const auto& [member, column] : columns)
        into.*member = rs.number(QString::fromLatin1(column));
}

class Transaction;
class GroupWriter;

namespace detail {
struct SentWrite;
}

// The rows a write changed, read as an int. On the server a write inside a transaction travels
// with the statement that follows it (one round trip for both) unless its count is read first:
// reading it waits for the server's answer. A write that failed throws its DbError at the first
// of the two places its connection is used next or its count is read, and nothing sent after it
// in the transaction runs.
class Rows {
public:
    Rows(int rows = 0) : rows_(rows) {}
    operator int() const;

private:
    friend class Connection;
    explicit Rows(std::shared_ptr<detail::SentWrite> sent) : sent_(std::move(sent)) {}
    int rows_ = 0;
    std::shared_ptr<detail::SentWrite> sent_;
};

// One query of several sent together: its text (one statement, without ";") and its values.
struct Query {
    QString sql;
    Params params;
};

// One read made for several keys (Connection::queryGrouped): `each` the read of each key of `keys`,
// in their order, all of one text, their values the same but where a value is the key itself.
struct GroupedQuery {
    std::vector<Query> each;
    QStringList keys;
};

// What is told of the writes of a connection that records them (Connection::recordStatements).
class StatementLog {
public:
    virtual ~StatementLog() = default;
    // Before the statement runs, within its transaction: the rows it is about to change can
    // still be read.
    virtual void before(Connection& conn, const QString& sql, const Params& params) = 0;
    // Once it has run.
    virtual void ran(const QString& sql, const Params& params) = 0;
};

// One open connection to a named ODBC data source. Not copyable; closing it (or destroying it)
// releases every statement it prepared.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the data source by name (or a full "DRIVER=...;" connection text), never prompting,
    // with a 10-second log-in time-out, and checks that the database answers. Throws DbError.
    void open(const QString& dataSource);
    void close();
    // Open, or lost and to be connected again at its next use (see kServerGoneMessage).
    bool isOpen() const;
    const QString& dataSource() const { return dataSource_; }
    Dialect dialect() const { return dialect_; }

    // Runs a query with bound parameters and returns all its rows.
    Recordset query(const QString& sql, const Params& params = {});
    // Runs a statement with bound parameters; returns the number of rows it affected (see Rows:
    // on the server a write inside a transaction is answered with the next statement unless the
    // count is read first).
    Rows execute(const QString& sql, const Params& params = {});
    // Runs several queries and returns the rows of each, in the order given. On a server they
    // travel together, one round trip for all (the driver binds the values into the text it
    // sends); the embedded engine runs them one by one. Each counts as a statement.
    std::vector<Recordset> queryMany(const std::vector<Query>& queries);
    // The rows of each read of each group, as queryMany of all of them gives them, sent together. On
    // the server a group of two keys or more travels as one statement: the read as it stands,
    // every value that is the key (the key's text, or a whole number whose digits it is) read from
    // a list of the keys bound as one array, run once a key, its rows cut into each key's on the
    // client (the same columns, values and order). A group that
    // cannot go so (one key, texts or values that differ elsewhere, a value that is the key for
    // some and not for others) is read key by key, as are all of them on the embedded files; a
    // grouped read whose rows come back out of its keys' order is read again key by key.
    std::vector<std::vector<Recordset>> queryGrouped(const std::vector<GroupedQuery>& groups);
    // Tells the connection that the open transaction holds the lock on `name`, taken by a
    // statement of the caller's own as lockName takes it: a later lockName of it sends nothing.
    // Inside a part of the transaction it is forgotten with the part, as lockName's are.
    void tookNameLock(const QString& name);
    // Runs a query with bound parameters and hands its rows to `each` one at a time, in the order
    // query() gives them, with no value made for a cell that is not asked for (RowCells).
    void eachRow(const QString& sql, const Params& params, const std::function<void(const RowCells&)>& each);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});

    // Whole-row writes. Table and column names must be plain identifiers.
    void insertRow(const QString& table, const Row& row);
    // Inserts rows of the same columns (each row one value per column, in that order) in as few
    // statements as the engines take: many rows to a statement, each a round trip on a server.
    void insertRows(const QString& table, const QStringList& columns, const std::vector<Params>& rows);
    // The same with the rows' values one after another, row by row (as many values as columns to a
    // row): the same statements, the values bound as they stand where one statement takes them all.
    void insertRowValues(const QString& table, const QStringList& columns, const Params& values);
    Rows updateRow(const QString& table, const Row& values, const Row& where);
    Rows deleteRows(const QString& table, const Row& where);

    // The highest key plus one (1 on an empty table).
    qint64 nextKey(const QString& table, const QString& keyColumn);
    // Inserts `row` under a new key (the highest plus one), read and written in one
    // transaction. When another workstation took that key in between, the insert is retried
    // with the next one. Returns the key used.
    qint64 insertWithNewKey(const QString& table, const QString& keyColumn, Row row);

    // Makes the transactions that take the same name run one at a time: the first holds the
    // name until it ends, the others wait here for it. A save that reads what it then rewrites
    // (a taxpayer's computation, say) takes the name before it reads, so that it never works on
    // figures another workstation is changing at that moment. Held only within a transaction
    // (DbError outside one). The embedded database needs no more: its write transactions
    // already run one at a time. A name the transaction already holds costs nothing more.
    void lockName(const QString& name);

    bool tableExists(const QString& table);
    QStringList tableNames();
    QStringList columnNames(const QString& table);

    // Depth of the open transaction scopes (0: autocommit).
    int transactionDepth() const { return txDepth_; }
    // Whether the open transaction can no longer go on: the embedded engine rolled it back by
    // itself when a statement failed (a full disk, an I/O error), or the server connection was
    // lost after it had run statements. Every later statement of it fails without running (so
    // that none runs, and commits, outside it), and its commit throws.
    bool transactionEnded() const { return txDepth_ > 0 && (!txEnded_.isEmpty() || (lost_ && txStatements_ > 0)); }

    // While a log is given, every statement that execute() runs (and every whole-row write, which
    // goes through it) is shown to it before it runs and once it has succeeded, with its values:
    // the writes of a transaction that must be repeatable on this database later (see
    // transaction_group.h). nullptr stops it.
    void recordStatements(StatementLog* log) { recorder_ = log; }
    // The writer holding this connection's new rows of a group, if one is attached (group_writer.h).
    GroupWriter* groupWriter() const { return writer_; }
    // For the new keys of a table (lockNewKeys): on the server reached through its client library,
    // within a transaction, the lock on the table's new keys held back to go with the next
    // statement (true), else nothing done (false); and whether a new row's key is taken inside the
    // statement that inserts it there.
    bool holdNewKeysLock(const QString& table);
    bool takesNewKeysInStatement() const;
    // On the server reached through its client library, within a transaction: runs `work` with the
    // connection's own link to the server, everything sent before answered and the transaction
    // begun on it, for rows moved in bulk inside that transaction (COPY). False, with nothing run,
    // on any other road. A failure of `work` that lost the connection ends the transaction (every
    // later statement of it fails, its commit throws).
    bool withServerLink(const std::function<void(pg_conn*)>& work);

    QSqlDatabase database() const;

private:
    friend class Transaction;
    friend class Savepoint;
    friend class Rows;
    friend class GroupWriter;
    struct Statement;
    Statement& prepared(const QString& sql);
    // Throws ValueTooLong for the first text that its column cannot hold.
    void requireFits(const QString& table, const QString& column, const QVariant& value) const;
    // The text of a whole-row write made of `parts` (its kind, a detail, the table, its columns
    // and what else tells it apart), made by `make` the first time and the same text from then
    // on; with `widths`, the widths of its first `widthColumns` columns (parts from the fourth).
    QString madeText(const std::vector<QString>& parts, const std::function<QString()>& make,
                            qsizetype widthColumns = 0, const std::vector<int>** widths = nullptr);
    // The text of an INSERT of a whole row (`tail` after it) of the kind `kind`, and the widths of
    // its columns: the text made before for the same table and columns, found by where their
    // characters lie without a list of its parts being made.
    // The text of an INSERT of `n` rows of `columns` into `table`, and the widths of the columns.
    QString insertRowsText(const QString& table, const QStringList& columns, size_t n, const std::vector<int>*& widths);
    // On the server reached through its client library within a transaction: the key of a new row
    // taken inside the statement that inserts it (insertWithNewKey), and its value returned.
    std::optional<qint64> insertTakingKey(const QString& table, const QString& keyColumn, const Row& row, size_t keyAt);
    QString madeInsert(const QString& kind, const QString& table, const Row& row, const QString& tail,
                       const std::vector<int>*& widths);
    // The same for each text an UPDATE statement binds as a column's whole new value.
    void requireUpdateFits(const QString& sql, const Params& params) const;
    // Counts and passes on the statement, binds its values and runs it; throws DbError.
    void bindAndExec(Statement& st, const QString& sql, const Params& params);
    // The same through the ODBC driver on the statement's own handle.
    void execOdbc(Statement& st, const QString& sql, const Params& params);
    // The error of a statement that failed with the driver's text: a lock waited for too long
    // and a deadlock say that the database is busy, a database file that has gone says so, a
    // server that has gone says so (and the connection is marked lost). `otherwise` is the
    // message of any other failure.
    DbError failure(const QString& sql, const QString& driverText,
                    const QString& otherwise = QStringLiteral("The statement failed"));
    // Runs `work`, a statement, on a connection that is usable: a lost connection is connected
    // again first when no transaction is open, and when the connection turns out lost at the
    // statement it is connected again and the statement run once more where nothing can be lost
    // by it: a read outside a transaction (`read`), or the first statement of a transaction.
    template <class Work>
    auto revived(bool read, Work&& work) -> decltype(work());
    // Connects a lost connection again; throws DbError (kServerGoneMessage, or
    // kServerGoneReadMessage for a read outside a transaction) when the server cannot be
    // reached yet. Within a transaction that has run nothing yet, begins it again.
    void reconnect(bool read);
    // What a server that cannot be reached is said as: a read outside a transaction stored
    // nothing and was to store nothing; anything else says that nothing was saved.
    const char* serverGoneMessage(bool read) const;
    Rows run(const QString& sql, const Params& params);
    // The steps of that: a statement run directly, unprepared (`structure` when it changes the
    // structure), and the count of rows a prepared one changed (its cursor closed).
    int runDirect(const QString& sql, const Params& params, bool structure);
    int affectedBy(Statement& st);
    // The same on an embedded file reached through SQLite's library.
    bool embedded() const;
    void prepareEmbedded(Statement& st, const QString& sql);
    void execEmbedded(Statement& st, const QString& sql, const Params& params);
    // The texts of a statement's values narrowed for the engine, each looked at for a NUL on the
    // way (refused, as refuseNul refuses it), before the statement is counted and run; the values
    // bound on the way where the statement can take them now.
    void narrowEmbedded(Statement& st, const QString& sql, const Params& params);
    bool bindOneEmbedded(Statement& st, qsizetype i, const QVariant& v, int type);
    void bindEmbedded(Statement& st, const QString& sql, const Params& params);
    int runDirectlyEmbedded(const QString& sql);
    // The same on the server reached through its client library: a statement (prepared on the
    // server the first time, the transaction's BEGIN sent with it while it waits), and several
    // sent together in one pipeline.
    struct ServerCall;
    struct SentStep;
    struct Held;
    bool serverLibrary() const;
    void execServer(Statement& st, const QString& sql, const Params& params);
    // Sends what waits (the BEGIN, the savepoints and releases held back) and `calls`, and reads
    // their answers after those of the writes sent ahead.
    void exchangeServer(std::vector<ServerCall>& calls);
    // The steps of that: names the calls (true when one is to be prepared first), runs one call
    // alone, sends the pipeline (false when the connection took not all of it), and reads its
    // answers in the order sent.
    struct PipelineAnswers;
    bool nameServerCalls(std::vector<ServerCall>& calls);
    void execServerAlone(ServerCall& one);
    bool sendPipeline(bool begin, const std::vector<Held>& held, std::vector<ServerCall>& calls,
                      std::vector<SentStep>& steps);
    void readPipeline(PipelineAnswers& answers, std::vector<SentStep>& steps, std::vector<ServerCall>& calls);
    // Whether a write may travel with the next statement: on the server, inside a transaction
    // that has run a statement already, outside every savepoint, behind nothing held back to go
    // first, not recorded.
    bool sendsAhead(const QString& sql) const;
    // Sends a write without waiting for its answer (see Rows).
    void sendAhead(ServerCall& call);
    // Reads the answers of the writes sent ahead (throws the DbError of one that failed).
    void settleSent();
    // Gives up the answers of the writes sent ahead, unread (the transaction ends without them).
    void dropSent(const QString& why);
    int runDirectlyServer(const QString& sql);
    // Answers what waits, then sends the open transaction's BEGIN if it still waits: the
    // connection's own work done before a statement goes to the server out of its pipeline.
    void settleThenBeginServer();
    std::vector<Recordset> queryTogetherServer(const std::vector<Query>& queries);
    Recordset readServerRows(Statement& st, size_t result, const QString& sql);
    // Gives up every statement prepared on the server (their names are made anew).
    void forgetServerStatements();
    void openTransaction();
    bool endTransaction(QSqlDatabase& db, bool commit, QString* failure = nullptr);
    // Whether the embedded engine has left the transaction it was in (see transactionEnded).
    bool engineEndedTransaction();
    std::vector<Recordset> queryTogether(const std::vector<Query>& queries);
    // The rows of `whole`, a grouped read's result whose last column is each row's key's ordinal
    // (1 for the first), cut into `keys` sets without it; false when the ordinals are not in order.
    static bool cutGrouped(const Recordset& whole, size_t keys, std::vector<Recordset>& into);
    // The steps of that: the text that executes each query by the name it is prepared under
    // (preparing those not prepared yet) with all their values in `params`, and the move to
    // the result of the `i`-th query.
    QString togetherText(const std::vector<Query>& queries, Params& params);
    void nextTogetherResult(Statement& st, size_t i, const std::vector<Query>& queries);
    // The rows of a statement that has run, handed to `each` (eachRow); its cursor closed after.
    void handRows(Statement& st, const QString& sql, const std::function<void(const RowCells&)>& each);
    // The rows of the statement's current result (the `result`-th of those it returns).
    Recordset readRows(Statement& st, size_t result, const QString& sql);
    // The same from each way a statement runs: the embedded engine's own interface, the SQL
    // plug-in, the ODBC driver.
    Recordset readEmbeddedRows(Statement& st, const QString& sql);
    Recordset readPluginRows(Statement& st, const QString& sql);
    Recordset readOdbcRows(Statement& st, size_t result, const QString& sql);
    // Opens `connectionText` through the ODBC driver manager (open names `dataSource` to the user).
    void openThroughDriver(const QString& dataSource, const QString& connectionText);
    // Closes the statement's open result, if any.
    void closeCursor(Statement& st);
    void beginScope();
    void commitScope();
    void rollbackScope();

    QString name_;
    QString dataSource_;
    Dialect dialect_ = Dialect::Other;
    struct Cache;
    std::unique_ptr<Cache> cache_;
    int txDepth_ = 0;
    int txStatements_ = 0;  // statements run in the open transaction
    bool txDoomed_ = false;
    QString txEnded_;        // why the engine ended the open transaction by itself; empty while it goes on
    bool lost_ = false;      // the server connection was lost (dataSource_ kept to connect again)
    bool beginPending_ = false;  // the open transaction's BEGIN waits for its first statement
    QStringList heldNames_;  // taken by lockName in the open transaction
    StatementLog* recorder_ = nullptr;
    GroupWriter* writer_ = nullptr;
};

// Scope guard for a transaction: rolls back unless commit() is called. Guards nest: only the
// outermost one opens and commits; an inner guard that rolls back dooms the outer one, whose
// commit then throws.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& conn_;
    bool open_ = true;
};

// A part of the open transaction that is undone alone: unless release() is called, its writes
// are rolled back when it ends and the transaction goes on without them, as if the part had
// never run (an inner Transaction that rolled back inside it no longer dooms the transaction).
// A run over many taxpayers keeps each taxpayer's writes whole this way while several of them
// share one commit. Needs an open transaction (DbError otherwise); a part nests in another.
class Savepoint {
public:
    explicit Savepoint(Connection& conn);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the part's writes in the transaction. A part in which an inner Transaction rolled
    // back is rolled back instead, and DbError says so.
    void release();

private:
    void rollback();
    // On the server: closes the part's count, and takes its savepoint back when it was never
    // sent (nothing ran inside it); true then.
    bool heldBack();

    Connection& conn_;
    QString name_;
    bool doomedBefore_ = false;
    int depth_ = 0;
    // How many names the transaction held when the part began: the server lets go of the locks
    // on names taken inside a part that is rolled back, so the connection forgets them too.
    qsizetype namesBefore_ = 0;
    // Where the connection's group writer stood when the part began (-1: none attached).
    qsizetype writerMark_ = -1;
    bool open_ = true;
};

}  // namespace db
