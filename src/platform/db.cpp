#include "platform/db.h"
#include "platform/db_embedded.h"
#include "platform/db_trace.h"
#include "platform/odbc_ini.h"
#include "platform/text_chars.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSysInfo>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace db {

namespace {

QString describe(const QString& message, const QString& driverText)
{
    if (driverText.isEmpty())
        return message;
    // The server's driver indents its hints with a tab ("\tIs the server running ..."), which a
    // message box draws as a wide gap: blanks show the indent as the driver meant it.
    const QString shown = QString(driverText).replace(QLatin1Char('\t'), QStringLiteral("    "));
    if (message.isEmpty())
        return shown;
    // The message says what happened and what to do; the driver's own words follow apart.
    return message + QStringLiteral("\n\n") + shown;
}

// Whether a server driver's text says that the server cannot be reached: the connection was
// lost (the server stopped or restarted, the network went down) or cannot be made.
bool serverGone(const QString& text)
{
    static const char* const signs[] = {
        "connection lost",  // the driver, after it noticed
        "connection has been lost",
        "server closed the connection",  // the socket closed under a statement
        "terminating connection",        // the server's own word as it stops
        "could not connect to server",   // older clients' refusal
        "connection to server at",       // newer clients' refusal ("... failed: ...")
        "connection refused",
        "could not receive data from server",
        "could not send data to server",
        "no connection to the server",
        "the database system is starting up",
        "the database system is shutting down",
        "the database system is in recovery mode",
        "connection dead",
        "communication link failure",
    };
    for (const char* sign : signs)
        if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    return false;
}

QString driverText(const QSqlError& e)
{
    // The driver's own text carries the SQLSTATE-like details; Qt's own part only says which
    // call failed.
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.driverText().trimmed();
    return t;
}

}  // namespace

// Reading a row's values straight from the statement: the SQL plug-in reads each text column
// into a buffer of the column's declared size (64 KB for the embedded engine's TEXT), clears
// that buffer first, and has the driver manager convert every text from UTF-8 to UTF-16 one
// character at a time; for the few short texts of a row that was most of a recomputation's
// time. The values come out as the plug-in gives them: the same types; for SQL NULL a null of
// the column's type, or no value at all for a text. (ColumnRead, in db_embedded.h: a
// connection's statements keep how each of their columns is read.)

namespace {

// How the SQL plug-in reads a result column of an ODBC type (the driver says whether it is
// unsigned): small and whole numbers as int or uint, a tiny one as uint, big ones as qlonglong or
// qulonglong, decimals and doubles as double, a single-precision number as its text, texts as
// QString, binary and unknown types as QByteArray.
ColumnRead columnRead(SQLSMALLINT sqlType, bool isSigned)
{
    switch (sqlType) {
        case SQL_DECIMAL:
        case SQL_NUMERIC:
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return ColumnRead::Double;
        case SQL_REAL:
            return ColumnRead::NarrowText;
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIT:
            return isSigned ? ColumnRead::Int : ColumnRead::UInt;
        case SQL_TINYINT:
            return ColumnRead::UInt;
        case SQL_BIGINT:
            return isSigned ? ColumnRead::LongLong : ColumnRead::ULongLong;
        case SQL_DATE:
        case SQL_TYPE_DATE:
            return ColumnRead::Date;
        case SQL_TIME:
        case SQL_TYPE_TIME:
            return ColumnRead::Time;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            return ColumnRead::DateTime;
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_GUID:
        case SQL_LONGVARCHAR:
            return ColumnRead::Text;
        default:
            return ColumnRead::Bytes;
    }
}

// Reads a value of a fixed size into `value`: false for SQL NULL and for a value that could not
// be read.
template <typename T>
bool readInto(SQLHANDLE stmt, SQLUSMALLINT column, SQLSMALLINT cType, T& value)
{
    SQLLEN indicator = 0;
    return SQL_SUCCEEDED(SQLGetData(stmt, column, cType, &value, sizeof(value), &indicator)) &&
           indicator != SQL_NULL_DATA;
}

template <typename T>
QVariant readFixed(SQLHANDLE stmt, SQLUSMALLINT column, SQLSMALLINT cType, T& value, QMetaType type)
{
    SQLLEN indicator = 0;
    const SQLRETURN r = SQLGetData(stmt, column, cType, &value, sizeof(value), &indicator);
    if (!SQL_SUCCEEDED(r))
        return QVariant();
    if (indicator == SQL_NULL_DATA)
        return QVariant(type);
    return QVariant::fromValue(value);
}

// A text in pieces of a small buffer: the embedded engine's as its UTF-8 bytes, the server
// driver's as UTF-16, each as the driver keeps it (no conversion by the driver manager).
QVariant readText(SQLHANDLE stmt, SQLUSMALLINT column, bool wide)
{
    if (wide) {
        char16_t buf[256];
        QString text;
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN r = SQLGetData(stmt, column, SQL_C_WCHAR, buf, sizeof(buf), &indicator);
            if (r == SQL_NO_DATA)
                return text;
            if (!SQL_SUCCEEDED(r))
                return QVariant();
            if (indicator == SQL_NULL_DATA)
                return QVariant();
            const qsizetype room = qsizetype(std::size(buf)) - 1;
            if (indicator != SQL_NO_TOTAL && indicator <= SQLLEN(room * qsizetype(sizeof(char16_t)))) {
                text.append(QStringView(buf, indicator / qsizetype(sizeof(char16_t))));
                return text;
            }
            text.append(QStringView(buf, room));
        }
    }
    char buf[512];
    QByteArray bytes;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(stmt, column, SQL_C_CHAR, buf, sizeof(buf), &indicator);
        if (r == SQL_NO_DATA)
            return QString::fromUtf8(bytes);
        if (!SQL_SUCCEEDED(r))
            return QVariant();
        if (indicator == SQL_NULL_DATA)
            return QVariant();
        const qsizetype room = qsizetype(sizeof(buf)) - 1;
        if (indicator != SQL_NO_TOTAL && indicator <= SQLLEN(room)) {
            if (bytes.isEmpty())
                return QString::fromUtf8(buf, indicator);
            bytes.append(buf, indicator);
            return QString::fromUtf8(bytes);
        }
        bytes.append(buf, room);
    }
}

// Binary data in pieces; no piece is kept back for a terminator.
QVariant readBytes(SQLHANDLE stmt, SQLUSMALLINT column)
{
    char buf[4096];
    QByteArray bytes;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(stmt, column, SQL_C_BINARY, buf, sizeof(buf), &indicator);
        if (r == SQL_NO_DATA)
            return bytes;
        if (!SQL_SUCCEEDED(r))
            return bytes;
        if (indicator == SQL_NULL_DATA)
            return QVariant(QMetaType::fromType<QByteArray>());
        if (indicator != SQL_NO_TOTAL && indicator <= SQLLEN(sizeof(buf))) {
            bytes.append(buf, indicator);
            return bytes;
        }
        bytes.append(buf, sizeof(buf));
    }
}

QVariant readColumn(SQLHANDLE stmt, SQLUSMALLINT column, ColumnRead read, bool wide)
{
    switch (read) {
        case ColumnRead::Int: {
            SQLINTEGER v = 0;
            return readFixed(stmt, column, SQL_C_SLONG, v, QMetaType::fromType<int>());
        }
        case ColumnRead::UInt: {
            SQLUINTEGER v = 0;
            const QVariant got = readFixed(stmt, column, SQL_C_ULONG, v, QMetaType::fromType<int>());
            return got.isNull() ? got : QVariant(uint(v));
        }
        case ColumnRead::LongLong: {
            SQLBIGINT v = 0;
            const QVariant got = readFixed(stmt, column, SQL_C_SBIGINT, v, QMetaType::fromType<qlonglong>());
            return got.isNull() ? got : QVariant(qlonglong(v));
        }
        case ColumnRead::ULongLong: {
            SQLUBIGINT v = 0;
            const QVariant got = readFixed(stmt, column, SQL_C_UBIGINT, v, QMetaType::fromType<qlonglong>());
            return got.isNull() ? got : QVariant(qulonglong(v));
        }
        case ColumnRead::Double: {
            SQLDOUBLE v = 0;
            return readFixed(stmt, column, SQL_C_DOUBLE, v, QMetaType::fromType<double>());
        }
        case ColumnRead::Text:
            return readText(stmt, column, wide);
        case ColumnRead::NarrowText:
            return readText(stmt, column, false);
        case ColumnRead::Date: {
            DATE_STRUCT d{};
            if (readInto(stmt, column, SQL_C_DATE, d))
                return QVariant(QDate(d.year, d.month, d.day));
            return QVariant(QMetaType::fromType<QDate>());
        }
        case ColumnRead::Time: {
            TIME_STRUCT t{};
            if (readInto(stmt, column, SQL_C_TIME, t))
                return QVariant(QTime(t.hour, t.minute, t.second));
            return QVariant(QMetaType::fromType<QTime>());
        }
        case ColumnRead::DateTime: {
            TIMESTAMP_STRUCT t{};
            if (readInto(stmt, column, SQL_C_TIMESTAMP, t))
                return QVariant(QDateTime(QDate(t.year, t.month, t.day),
                                          QTime(t.hour, t.minute, t.second, static_cast<int>(t.fraction / 1000000))));
            return QVariant(QMetaType::fromType<QDateTime>());
        }
        case ColumnRead::Bytes:
            return readBytes(stmt, column);
    }
    return QVariant();
}

// The driver's diagnostics of a handle, as the SQL plug-in joins them: each record's message
// once, separated by spaces.
QString diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QString result;
    std::vector<SQLWCHAR> message(SQL_MAX_MESSAGE_LENGTH);
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1];
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN r = SQLGetDiagRecW(handleType, handle, i, state, &native, nullptr, 0, &length);
        if (SQL_SUCCEEDED(r) && length > 0)
            message.resize(static_cast<size_t>(length) + 1);
        r = SQLGetDiagRecW(handleType, handle, i, state, &native, message.data(), SQLSMALLINT(message.size()), &length);
        if (SQL_SUCCEEDED(r)) {
            qsizetype size = std::min<qsizetype>(length, qsizetype(message.size()));
            if (size > 0 && message[static_cast<size_t>(size - 1)] == 0)
                --size;
            const QString one = QString::fromUtf16(reinterpret_cast<const char16_t*>(message.data()), size);
            if (result != one) {
                if (!result.isEmpty())
                    result += QLatin1Char(' ');
                result += one;
            }
        } else if (r == SQL_ERROR || r == SQL_INVALID_HANDLE || r == SQL_NO_DATA) {
            return result;
        }
    }
}

// The text a failed call leaves, as driverText() takes it from the SQL plug-in's error: the
// connection's and the statement's diagnostics, or else which call failed.
QString callFailure(SQLHANDLE dbc, SQLHANDLE stmt, const char* what)
{
    QString text;
    if (dbc) {
        const QString onConnection = diagnostics(SQL_HANDLE_DBC, dbc);
        if (!onConnection.isEmpty())
            text += onConnection + QLatin1Char(' ');
    }
    if (stmt)
        text += diagnostics(SQL_HANDLE_STMT, stmt);
    text = text.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("QODBC: ") + QLatin1String(what);
    return text;
}

// A value as the SQL plug-in binds it: NULL for a null of its type (a null text, an invalid
// date), each type as the same C and SQL type.
bool isNullValue(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
        case QMetaType::QString:
            return static_cast<const QString*>(v.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(v.constData())->isNull();
        case QMetaType::QDateTime:
            return static_cast<const QDateTime*>(v.constData())->isNull();
        case QMetaType::QDate:
            return static_cast<const QDate*>(v.constData())->isNull();
        case QMetaType::QTime:
            return static_cast<const QTime*>(v.constData())->isNull();
        default:
            return false;
    }
}

// True for a value bound here (a value without a type goes as a null text).
bool bindsDirectly(const QVariant& v)
{
    if (!v.isValid())
        return true;
    switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::Bool:
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
        case QMetaType::QByteArray:
            return true;
        default:
            return false;
    }
}

QString requireIdentifier(const QString& name)
{
    if (!isIdentifier(name))
        throw DbError(QStringLiteral("Invalid table or column name \"%1\"").arg(name));
    return name;
}

QVariant bindable(const QVariant& v)
{
    if (!v.isValid())
        return Null();
    // An empty but null QString would be stored as NULL by some drivers; store '' as written.
    if (v.metaType().id() == QMetaType::QString && !v.isNull()) {
        const QString s = v.toString();
        if (s.isNull())
            return QVariant(QStringLiteral(""));
    }
    return v;
}

// The connection's ODBC handle, which the driver hands out as an opaque pointer.
SQLHANDLE connectionHandle(const QSqlDatabase& db)
{
    QVariant h = db.driver()->handle();
    if (h.isValid() && (qstrcmp(h.typeName(), "SQLHANDLE") == 0 || qstrcmp(h.typeName(), "void*") == 0))
        return *static_cast<SQLHANDLE*>(h.data());
    return nullptr;
}

Dialect detectDialect(SQLHANDLE hdbc)
{
    SQLCHAR name[128] = {0};
    SQLSMALLINT len = 0;
    if (hdbc && SQL_SUCCEEDED(SQLGetInfoA(hdbc, SQL_DBMS_NAME, name, sizeof(name), &len))) {
        const QString dbms = QString::fromLatin1(reinterpret_cast<const char*>(name)).toLower();
        if (dbms.contains(QLatin1String("sqlite")))
            return Dialect::SQLite;
        if (dbms.contains(QLatin1String("postgres")))
            return Dialect::PostgreSQL;
    }
    return Dialect::Other;
}

// The column size of the driver's timestamps (19, whole seconds, when it does not say).
int timestampColumnSize(SQLHANDLE dbc)
{
    int size = 19;
    SQLHANDLE stmt = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return size;
    if (SQL_SUCCEEDED(SQLGetTypeInfo(stmt, SQL_TIMESTAMP)) && SQL_SUCCEEDED(SQLFetch(stmt))) {
        SQLINTEGER columnSize = 0;
        if (SQLGetData(stmt, 3, SQL_C_SLONG, &columnSize, sizeof(columnSize), nullptr) == SQL_SUCCESS)
            size = int(columnSize);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return size;
}

QAtomicInt gConnectionSeq;
std::atomic<bool> gEmbeddedThroughDriver{false};
std::atomic<quint64> gStatements{0};
std::function<void(const QString&)> gObserver;
// Every connection object of the process (open or not), in the order they were made.
std::mutex gConnectionsLock;
std::vector<Connection*> gConnections;
std::function<void(Connection&)> gWriteGate;
StatementTracer gTracer;
// Set while the queries sent together are passed on one by one, so that the text that carries
// them all is not passed on as well.
bool gTracedApart = false;

void countStatement(const QString& sql)
{
    gStatements.fetch_add(1, std::memory_order_relaxed);
    if (gObserver)
        gObserver(sql);
}

}  // namespace

DbError::DbError(const QString& message, const QString& statement, const QString& driverText)
    : platform::Failure(describe(message, driverText)),
      message_(message),
      statement_(statement),
      driverText_(driverText)
{
}

ValueTooLong::ValueTooLong(const QString& table, const QString& column, const QString& field, int width,
                           const QString& value)
    : DbError(QStringLiteral("%1 is too long: at most %2 characters !")
                  .arg(field.isEmpty() ? FieldNames::of(table, column) : field)
                  .arg(width)),
      table_(table),
      column_(column),
      field_(field.isEmpty() ? FieldNames::of(table, column) : field),
      width_(width),
      value_(value)
{
}

namespace {

ColumnWidthOf& columnWidths()
{
    static ColumnWidthOf widths;
    return widths;
}

std::vector<const std::function<QString(const QString&, const QString&)>*>& fieldNameScopes()
{
    thread_local std::vector<const std::function<QString(const QString&, const QString&)>*> scopes;
    return scopes;
}

// "EI_EMPLOYER_NAME" -> "Employer Name": the words of a column's name after its table's prefix.
QString wordsOf(const QString& column)
{
    QStringList words = column.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (words.size() > 1)
        words.removeFirst();
    for (QString& w : words)
        w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.isEmpty() ? column : words.join(QLatin1Char(' '));
}

}  // namespace

namespace {
std::atomic<quint64> gWidthsGeneration{1};
}  // namespace

void setColumnWidths(ColumnWidthOf widthOf)
{
    columnWidths() = std::move(widthOf);
    ++gWidthsGeneration;
}

FieldNames::FieldNames(std::function<QString(const QString& table, const QString& column)> nameOf)
    : nameOf_(std::move(nameOf))
{
    fieldNameScopes().push_back(&nameOf_);
}

FieldNames::~FieldNames()
{
    auto& scopes = fieldNameScopes();
    scopes.erase(std::remove(scopes.begin(), scopes.end(), &nameOf_), scopes.end());
}

QString FieldNames::of(const QString& table, const QString& column)
{
    const auto& scopes = fieldNameScopes();
    for (auto it = scopes.rbegin(); it != scopes.rend(); ++it) {
        if (!**it)
            continue;
        const QString name = (**it)(table, column);
        if (!name.isEmpty())
            return name;
    }
    return wordsOf(column);
}

QVariant Null()
{
    return QVariant(QMetaType(QMetaType::QString));
}

QString sessionId()
{
    // At most 50 characters, the width of the work tables' SESSION_ID.
    static const QString id = QStringLiteral("%1-%2-%3")
                                  .arg(QSysInfo::machineHostName().left(24))
                                  .arg(QCoreApplication::applicationPid())
                                  .arg(QDateTime::currentMSecsSinceEpoch());
    return id;
}

bool isIdentifier(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

QString likeLiteral(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return escaped;
}

QString likeBeginsWith(const QString& text)
{
    return likeLiteral(text) + QLatin1Char('%');
}

namespace {
// The slot of a table of `size` (a power of two) that a text's characters are kept under: texts
// a caller keeps lie close together, and their addresses are spread over the whole table.
size_t slotOf(const QChar* at, size_t size)
{
    const auto mixed = static_cast<quint64>(reinterpret_cast<quintptr>(at)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(mixed >> 40) & (size - 1);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Recordset

bool Recordset::next()
{
    if (pos_ < recordCount())
        ++pos_;
    return pos_ < recordCount();
}

bool Recordset::hasColumn(const QString& column) const
{
    return columnIndex(column) >= 0;
}

const QStringList& Recordset::columnNames() const
{
    static const QStringList none;
    return columns_ ? columns_->names : none;
}

int Recordset::columnIndex(const QString& column) const
{
    return columns_ ? columns_->find(column) : -1;
}

void Recordset::Columns::add(const QString& name)
{
    const QString key = name.toUpper();
    if (!index.contains(key))
        index.insert(key, int(names.size()));
    names.push_back(name);
}

int Recordset::Columns::find(const QString& column) const
{
    // Two places a text may be kept in, the one found last in front: the few names a loop asks
    // for in turn do not push one another out.
    Asked* pair = &asked[slotOf(column.constData(), asked.size()) & ~size_t(1)];
    for (int k = 0; k < 2; ++k)
        if (pair[k].name.constData() == column.constData() && pair[k].name.size() == column.size() &&
            !column.isEmpty())
            return pair[k].column;
    // Callers mostly name a column in capitals as the schema does: that name is found without
    // making an upper-case copy of it.
    const auto exact = index.constFind(column);
    const int found = exact != index.constEnd() ? *exact : index.value(column.toUpper(), -1);
    pair[1] = std::move(pair[0]);
    pair[0] = {column, found};
    return found;
}

int Recordset::requireColumn(const QString& column) const
{
    const int i = columnIndex(column);
    if (i < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(column));
    return i;
}

const QVariant& Recordset::current(int column) const
{
    if (eof())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (column < 0 || column >= columnCount())
        throw DbError(QStringLiteral("Item cannot be found in the collection: column %1").arg(column));
    return at(pos_, column);
}

QVariant Recordset::value(const QString& column) const
{
    return current(requireColumn(column));
}

QVariant Recordset::value(int column) const
{
    return current(column);
}

bool Recordset::isNull(const QString& column) const
{
    const QVariant& v = current(requireColumn(column));
    return !v.isValid() || v.isNull();
}

QString Recordset::text(const QString& column) const
{
    return text(requireColumn(column));
}

QString Recordset::text(int column) const
{
    const QVariant& v = current(column);
    if (!v.isValid() || v.isNull())
        return QString();
    return v.toString();
}

qint64 Recordset::integer(const QString& column, qint64 ifNull) const
{
    const QVariant& v = current(requireColumn(column));
    if (!v.isValid() || v.isNull())
        return ifNull;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    return static_cast<qint64>(v.toDouble());
}

double Recordset::number(const QString& column, double ifNull) const
{
    const QVariant& v = current(requireColumn(column));
    if (!v.isValid() || v.isNull())
        return ifNull;
    return v.toDouble();
}

// ---------------------------------------------------------------------------------------------
// Connection

// What the columns of one result of a statement are, read from the driver once: the names and
// their index as every Recordset of it has them, and how each column is read.
struct ResultColumns {
    bool known = false;
    SQLSMALLINT count = 0;
    std::shared_ptr<Recordset::Columns> columns = std::make_shared<Recordset::Columns>();
    std::vector<ColumnRead> reads;
    std::vector<embedded::Column> embedded;  // on an embedded file, how the driver described each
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
    int stepped = SQLITE_OK;
    bool nothing = false;  // a text of blanks and comments alone
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement()
    {
        if (handle)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
        if (native)
            sqlite3_finalize(native);
    }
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
};

namespace {
// The text of a query with its "?" numbered "$1", "$2", ... as the server's own prepared
// statements take them (a "?" inside a quoted text stays). Sets `count` to their number.
QString numberedMarkers(const QString& sql, int& count)
{
    QString out;
    out.reserve(sql.size() + 8);
    bool quoted = false;
    count = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += QLatin1Char('$') + QString::number(++count);
        else
            out += c;
    }
    return out;
}
}  // namespace

Connection::Connection()
    : name_(QStringLiteral("movrel-conn-%1").arg(gConnectionSeq.fetchAndAddRelaxed(1))),
      cache_(std::make_unique<Cache>())
{
    const std::lock_guard<std::mutex> lock(gConnectionsLock);
    gConnections.push_back(this);
}

Connection::~Connection()
{
    {
        const std::lock_guard<std::mutex> lock(gConnectionsLock);
        std::erase(gConnections, this);
    }
    close();
}

void setEmbeddedFilesThroughDriver(bool throughDriver)
{
    gEmbeddedThroughDriver = throughDriver;
}

void setWriteGate(std::function<void(Connection&)> gate)
{
    gWriteGate = std::move(gate);
}

std::vector<Connection*> openConnections()
{
    std::vector<Connection*> all;
    {
        const std::lock_guard<std::mutex> lock(gConnectionsLock);
        all = gConnections;
    }
    std::erase_if(all, [](const Connection* c) { return !c->isOpen(); });
    return all;
}

void Connection::open(const QString& dataSource)
{
    close();
    // A data source is opened on the database it stands for in this program folder, as its
    // registration reads now where that leads there (not as the driver manager may remember it
    // from a registration before, re-registered since within this process).
    const std::optional<QString> located =
        dataSource.contains(QLatin1Char('=')) ? std::nullopt : connectionTextOf(dataSource);
    const QString connectionText = located.value_or(dataSource);
    // A file of the file driver is opened through SQLite's own library, as the driver would open it.
    const std::optional<embedded::FileSettings> file =
        gEmbeddedThroughDriver ? std::nullopt : embedded::fileSettings(connectionText, fileDriverName());
    if (file) {
        QString error;
        embedded::open(cache_->file, *file, error);
        if (!cache_->file.db)
            throw DbError(QStringLiteral("Cannot open the data source %1").arg(dataSource), {}, error);
        dataSource_ = dataSource;
        dialect_ = Dialect::SQLite;
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
        db.setDatabaseName(connectionText);
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10;SQL_ATTR_CONNECTION_TIMEOUT=10"));
        if (!db.open()) {
            const QString text = driverText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            // Connecting stores nothing: a save that needed the connection says so itself
            // (reconnect).
            if (serverGone(text))
                throw DbError(QString::fromLatin1(kServerGoneReadMessage), {}, text);
            throw DbError(QStringLiteral("Cannot open the data source %1").arg(dataSource), {}, text);
        }
        dataSource_ = dataSource;
        cache_->dbc = connectionHandle(db);
        dialect_ = detectDialect(cache_->dbc);
    }
    // A server lets a statement wait for another workstation's lock for ever; give up after the
    // time the embedded database waits, so that the user hears the same on both.
    if (dialect_ == Dialect::PostgreSQL) {
        try {
            execute(QStringLiteral("SET lock_timeout = %1").arg(kLockTimeoutMs));
        } catch (const DbError& e) {
            close();
            throw DbError(QStringLiteral("The data source %1 is not a usable database").arg(dataSource), e.statement(),
                          e.driverText());
        }
    }
    // The driver may open a file that is not a database without complaint: ask it something.
    // The embedded engine keeps the links between tables (rows deleted with the row they belong
    // to) only on a connection that asks for them, as a server always does.
    try {
        if (dialect_ == Dialect::SQLite) {
            scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
            execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } else {
            scalar(QStringLiteral("SELECT 1"));
        }
    } catch (const DbError& e) {
        close();
        throw DbError(QStringLiteral("The data source %1 is not a usable database").arg(dataSource), e.statement(),
                      e.driverText());
    }
}

void Connection::close()
{
    lost_ = false;
    recorder_ = nullptr;
    cache_->dropStatements();
    cache_->serverNames.clear();
    cache_->dbc = nullptr;
    cache_->datetimePrecision = -1;
    embedded::close(cache_->file);
    txDepth_ = 0;
    txStatements_ = 0;
    heldNames_.clear();
    txDoomed_ = false;
    txEnded_.clear();
    if (QSqlDatabase::contains(name_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    dataSource_.clear();
    dialect_ = Dialect::Other;
}

bool Connection::isOpen() const
{
    return lost_ || embedded() || (QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen());
}

bool Connection::embedded() const
{
    return cache_->file.db != nullptr;
}

void Connection::reconnect(bool read)
{
    const QString source = dataSource_;
    const Dialect dialect = dialect_;
    const int depth = txDepth_;
    StatementLog* recorder = recorder_;
    close();
    try {
        open(source);
    } catch (const DbError& e) {
        // Still away: the next statement tries again. The transaction guards still open end
        // the transaction.
        dataSource_ = source;
        dialect_ = dialect;
        lost_ = true;
        txDepth_ = depth;
        recorder_ = recorder;
        if (e.message() == QLatin1String(kServerGoneReadMessage))
            throw DbError(QString::fromLatin1(serverGoneMessage(read)), e.statement(), e.driverText());
        throw;
    }
    if (depth > 0) {
        // The transaction had run nothing: it begins again on the new connection.
        openTransaction();
        txDepth_ = depth;
    }
    recorder_ = recorder;
}

template <class Work>
auto Connection::revived(bool read, Work&& work) -> decltype(work())
{
    // Nothing runs outside the transaction the engine ended: it would be stored on its own.
    if (txDepth_ > 0 && !txEnded_.isEmpty())
        throw DbError(QString::fromLatin1(kTransactionEndedMessage), {}, txEnded_);
    if (lost_) {
        if (txDepth_ > 0 && txStatements_ > 0)
            throw DbError(QString::fromLatin1(kServerGoneMessage));
        reconnect(read);
    }
    const bool again = txDepth_ > 0 ? txStatements_ == 0 : read;
    const auto once = [&]() -> decltype(work()) {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            if (txDepth_ > 0)
                ++txStatements_;
        } else {
            auto result = work();
            if (txDepth_ > 0)
                ++txStatements_;
            return result;
        }
    };
    try {
        return once();
    } catch (const DbError&) {
        if (!lost_ || !again)
            throw;
    }
    reconnect(read);
    return once();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name_, false);
}

Connection::Statement& Connection::prepared(const QString& sql)
{
    if (!isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."), sql);
    // Two places a text may be kept in, the one found last in front.
    Cache::Recent* pair = &cache_->recent[slotOf(sql.constData(), cache_->recent.size()) & ~size_t(1)];
    for (int k = 0; k < 2; ++k)
        if (pair[k].generation == cache_->generation && pair[k].sql.constData() == sql.constData() &&
            pair[k].sql.size() == sql.size())
            return *pair[k].statement;
    pair[1] = std::move(pair[0]);
    Cache::Recent& recent = pair[0] = Cache::Recent{};
    auto it = cache_->statements.find(sql);
    if (it != cache_->statements.end()) {
        recent = {sql, it->second.get(), cache_->generation};
        return *it->second;
    }
    // Room for every statement of the longest operation (a year-end copies a taxpayer's rows
    // of many tables and computes his new year, some 150 texts in all): were they to come round
    // after the cache was emptied, each would be prepared again every time.
    if (cache_->statements.size() >= 512)
        cache_->dropStatements();
    auto st = std::make_unique<Statement>();
    if (embedded()) {
        prepareEmbedded(*st, sql);
    } else if (dialect_ == Dialect::Other || !cache_->dbc) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(QStringLiteral("Cannot prepare the statement"), sql, driverText(q.lastError()));
        st->plugin.emplace(std::move(q));
    } else {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, cache_->dbc, &st->handle))) {
            st->handle = nullptr;
            throw failure(sql, callFailure(cache_->dbc, nullptr, "Unable to allocate statement"),
                          QStringLiteral("Cannot prepare the statement"));
        }
        SQLSetStmtAttr(st->handle, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY),
                       SQL_IS_UINTEGER);
        if (!SQL_SUCCEEDED(SQLPrepareW(st->handle, reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(sql.utf16())),
                                       SQLINTEGER(sql.size()))))
            throw failure(sql, callFailure(cache_->dbc, st->handle, "Unable to prepare statement"),
                          QStringLiteral("Cannot prepare the statement"));
    }
    Statement& made = *cache_->statements.emplace(sql, std::move(st)).first->second;
    recent = {sql, &made, cache_->generation};
    return made;
}

quint64 statementCount()
{
    return gStatements.load(std::memory_order_relaxed);
}

void setStatementObserver(std::function<void(const QString& sql)> observer)
{
    gObserver = std::move(observer);
}

void setStatementTracer(StatementTracer tracer)
{
    gTracer = std::move(tracer);
}

void Connection::bindAndExec(Statement& st, const QString& sql, const Params& params)
{
    // Both engines' drivers cut a text at a NUL without a word: what follows it would be lost
    // from a row written, and a row looked for by a text cut short could be another's. Such a
    // value (from a file or a database brought from elsewhere) is refused, before it is bound.
    for (const QVariant& v : params) {
        if (v.metaType().id() != QMetaType::QString)
            continue;
        const QString text = v.toString();
        if (const qsizetype at = text.indexOf(QChar(0)); at >= 0)
            throw DbError(QStringLiteral("The text \"%1\" is followed by the character U+0000 (NUL), which a database "
                                         "cannot keep: everything after it would be lost. Take the character out of "
                                         "the text.")
                              .arg(text::leftWhole(text, std::min<qsizetype>(at, 60))),
                          sql);
    }
    countStatement(sql);
    if (gTracer && !gTracedApart)
        gTracer(*this, sql, params);
    closeCursor(st);
    if (embedded()) {
        execEmbedded(st, sql, params);
        return;
    }
    st.viaPlugin = !st.handle || !std::all_of(params.begin(), params.end(), bindsDirectly);
    if (st.handle && st.viaPlugin) {
        // A kind of value not bound here: the plug-in runs this one (on a handle of its own).
        if (!st.plugin) {
            QSqlQuery q(database());
            q.setForwardOnly(true);
            if (!q.prepare(sql))
                throw DbError(QStringLiteral("Cannot prepare the statement"), sql, driverText(q.lastError()));
            st.plugin.emplace(std::move(q));
        }
    } else if (st.handle) {
        SQLHANDLE h = st.handle;
        // The values as the SQL plug-in binds them (the same C and SQL types, so that the
        // engines see the same values), except that the embedded engine's driver gets its texts
        // as the UTF-8 it keeps them in, not as UTF-16 that it would convert.
        const bool wide = dialect_ != Dialect::SQLite;
        st.bound.resize(static_cast<size_t>(params.size()));
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QVariant v = bindable(params[i]);
            BoundValue& b = st.bound[static_cast<size_t>(i)];
            const bool null = isNullValue(v);
            b.indicator = null ? SQL_NULL_DATA : 0;
            SQLLEN* nullIndicator = null ? &b.indicator : nullptr;
            const auto number = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN r = SQL_ERROR;
            switch (v.typeId()) {
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    b.date = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_DATE, SQL_DATE, 0, 0, &b.date, 0,
                                         nullIndicator);
                    break;
                }
                case QMetaType::QTime: {
                    const QTime t = v.toTime();
                    b.time = {SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_TIME, SQL_TIME, 0, 0, &b.time, 0,
                                         nullIndicator);
                    break;
                }
                case QMetaType::QDateTime: {
                    if (cache_->datetimePrecision < 0)
                        cache_->datetimePrecision = timestampColumnSize(cache_->dbc);
                    const QDateTime at = v.toDateTime();
                    const QDate d = at.date();
                    const QTime t = at.time();
                    // The digits of a second beyond the 20 characters up to the seconds' point.
                    const int digits = cache_->datetimePrecision - 20;
                    SQLUINTEGER fraction = 0;
                    if (digits > 0) {
                        fraction = SQLUINTEGER(t.msec()) * 1000000;
                        SQLUINTEGER keep = 1;
                        for (int k = 0; k < 9 - std::min(9, digits); ++k)
                            keep *= 10;
                        fraction = (fraction / keep) * keep;
                    }
                    b.stamp = {SQLSMALLINT(d.year()),
                               SQLUSMALLINT(d.month()),
                               SQLUSMALLINT(d.day()),
                               SQLUSMALLINT(t.hour()),
                               SQLUSMALLINT(t.minute()),
                               SQLUSMALLINT(t.second()),
                               fraction};
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_TIMESTAMP, SQL_TIMESTAMP,
                                         SQLULEN(cache_->datetimePrecision), SQLSMALLINT(std::max(0, digits)), &b.stamp,
                                         0, nullIndicator);
                    break;
                }
                case QMetaType::Int:
                    b.integer = v.toInt();
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &b.integer, 0,
                                         nullIndicator);
                    break;
                case QMetaType::UInt:
                    b.unsignedInteger = v.toUInt();
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_ULONG, SQL_NUMERIC, 15, 0,
                                         &b.unsignedInteger, 0, nullIndicator);
                    break;
                case QMetaType::LongLong:
                    b.big = v.toLongLong();
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.big, 0,
                                         nullIndicator);
                    break;
                case QMetaType::Double:
                    b.number = v.toDouble();
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &b.number, 0,
                                         nullIndicator);
                    break;
                case QMetaType::Bool:
                    b.bit = v.toBool() ? 1 : 0;
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 0, 0, &b.bit, 0,
                                         nullIndicator);
                    break;
                case QMetaType::QString: {
                    b.text = v.toString();
                    // The plug-in's size: the UTF-16 bytes with a terminator; longer texts than
                    // 254 bytes go as long texts.
                    const SQLULEN size = SQLULEN(b.text.size() + 1) * sizeof(char16_t);
                    const SQLSMALLINT sqlType = size > 254 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
                    if (wide) {
                        if (!null)
                            b.indicator = SQLLEN(b.text.size()) * SQLLEN(sizeof(char16_t));
                        r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType, size, 0,
                                             const_cast<ushort*>(b.text.utf16()), SQLLEN(size), &b.indicator);
                    } else {
                        b.bytes = b.text.toUtf8();
                        if (!null)
                            b.indicator = SQLLEN(b.bytes.size());
                        r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType, size, 0,
                                             const_cast<char*>(b.bytes.constData()), SQLLEN(b.bytes.size() + 1),
                                             &b.indicator);
                    }
                    break;
                }
                case QMetaType::QByteArray:
                    b.bytes = v.toByteArray();
                    if (!null)
                        b.indicator = SQLLEN(b.bytes.size());
                    r = SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                         SQLULEN(b.bytes.size()), 0, const_cast<char*>(b.bytes.constData()),
                                         SQLLEN(b.bytes.size()), &b.indicator);
                    break;
                default:
                    break;
            }
            if (!SQL_SUCCEEDED(r))
                throw failure(sql, callFailure(cache_->dbc, h, "Unable to bind variable"));
        }
        const SQLRETURN r = SQLExecute(h);
        if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
            const QString text = callFailure(cache_->dbc, h, "Unable to execute statement");
            SQLFreeStmt(h, SQL_CLOSE);
            throw failure(sql, text);
        }
        SQLSMALLINT columns = 0;
        SQLNumResultCols(h, &columns);
        st.cursor = columns > 0;
        return;
    }
    QSqlQuery& q = *st.plugin;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params[i]));
    if (!q.exec()) {
        const QString text = driverText(q.lastError());
        q.finish();
        throw failure(sql, text);
    }
}

void Connection::prepareEmbedded(Statement& st, const QString& sql)
{
    st.kind = embedded::kindOf(sql);
    st.markers = embedded::markers(sql);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* h = nullptr;
    const char* tail = nullptr;
    sqlite3* db = cache_->file.db;
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &h, &tail);
    if (rc != SQLITE_OK) {
        // The driver prepares a query when it is prepared, and anything else when it runs.
        if (st.kind == embedded::Kind::Query)
            throw failure(sql, embedded::failureText(db, rc), QStringLiteral("Cannot prepare the statement"));
        return;
    }
    if (!h) {
        st.nothing = true;
        return;
    }
    if (st.kind != embedded::Kind::Structure && tail) {
        const char* rest = tail;
        while (*rest == ';' || (*rest && std::isspace(static_cast<unsigned char>(*rest))))
            ++rest;
        if (*rest) {
            sqlite3_finalize(h);
            throw failure(sql, embedded::driverText("only one SQL statement allowed"),
                          QStringLiteral("Cannot prepare the statement"));
        }
    }
    if (st.kind == embedded::Kind::Query && sqlite3_bind_parameter_count(h) != st.markers) {
        sqlite3_finalize(h);
        throw failure(sql, embedded::driverText("parameter marker count incorrect"),
                      QStringLiteral("Cannot prepare the statement"));
    }
    st.native = h;
}

void Connection::execEmbedded(Statement& st, const QString& sql, const Params& params)
{
    sqlite3* db = cache_->file.db;
    st.cursor = false;
    st.stepped = SQLITE_DONE;
    if (st.nothing)
        return;
    if (!st.native) {
        // A change the engine could not prepare before (its table made since, say) is prepared
        // again at each run, as the driver does.
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st.native, nullptr);
        if (rc != SQLITE_OK || !st.native) {
            const QString failed = embedded::failureText(db, rc);
            if (st.native)
                sqlite3_finalize(st.native);
            st.native = nullptr;
            throw failure(sql, failed);
        }
    }
    if (params.size() < st.markers)
        throw failure(sql, embedded::driverText("unbound parameters in query"));
    sqlite3_stmt* h = st.native;
    if (st.texts.size() < static_cast<size_t>(params.size()))
        st.texts.resize(static_cast<size_t>(params.size()));
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int number = static_cast<int>(i + 1);
        // As bindable() makes them: a value of no type is a NULL, a null text an empty one.
        if (!v.isValid() || (v.typeId() != QMetaType::QString && isNullValue(v)) ||
            (v.typeId() == QMetaType::QString && v.isNull())) {
            sqlite3_bind_null(h, number);
        } else if (!embedded::bind(h, number, v, st.texts[static_cast<size_t>(i)])) {
            throw failure(sql, embedded::driverText("unsupported parameter type"));
        }
    }
    const int rc = embedded::step(cache_->file, h, st.kind);
    st.stepped = rc;
    if (rc == SQLITE_ROW) {
        st.cursor = true;
    } else if (rc == SQLITE_DONE) {
        st.cursor = st.kind == embedded::Kind::Query && sqlite3_column_count(h) > 0;
    } else {
        const QString failed = embedded::failureText(db, rc);
        sqlite3_reset(h);
        throw failure(sql, failed);
    }
}

int Connection::runDirectlyEmbedded(const QString& sql)
{
    const QString head = sql.trimmed().left(10).toUpper();
    // The parts of a transaction a run takes again and again are kept prepared like the rest.
    if (head.startsWith(QLatin1String("SAVEPOINT")) || head.startsWith(QLatin1String("RELEASE")) ||
        head.startsWith(QLatin1String("ROLLBACK"))) {
        Statement& st = prepared(sql);
        execEmbedded(st, sql, {});
        closeCursor(st);
        return 0;
    }
    sqlite3* db = cache_->file.db;
    const embedded::Kind kind = embedded::kindOf(sql);
    const QByteArray text = sql.toUtf8();
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end) {
        sqlite3_stmt* h = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db, p, static_cast<int>(end - p), &h, &tail);
        if (rc != SQLITE_OK)
            throw failure(sql, embedded::failureText(db, rc));
        if (!h)
            break;
        rc = embedded::step(cache_->file, h, kind);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(h);
        if (rc != SQLITE_DONE) {
            const QString failed = embedded::failureText(db, rc);
            sqlite3_finalize(h);
            throw failure(sql, failed);
        }
        sqlite3_finalize(h);
        p = tail ? tail : end;
    }
    return 0;
}

void Connection::closeCursor(Statement& st)
{
    if (st.native) {
        // A statement left unfinished would keep the file locked for reading.
        sqlite3_reset(st.native);
        st.cursor = false;
        return;
    }
    if (st.plugin)
        st.plugin->finish();
    if (st.handle && st.cursor) {
        SQLFreeStmt(st.handle, SQL_CLOSE);
        st.cursor = false;
    }
}

// After some failures (a full disk, an I/O error, no memory) the embedded engine rolls the whole
// transaction back by itself; the statements that followed would then run, and commit, each on
// its own. BEGIN tells: the engine refuses it within a transaction.
bool Connection::engineEndedTransaction()
{
    // The file reached through the engine's own library says so itself.
    if (embedded())
        return sqlite3_get_autocommit(cache_->file.db) != 0;
    QSqlQuery probe(database());
    if (!probe.exec(QStringLiteral("BEGIN")))
        return !driverText(probe.lastError()).contains(QLatin1String("within a transaction"), Qt::CaseInsensitive);
    probe.exec(QStringLiteral("ROLLBACK"));
    return true;
}

const char* Connection::serverGoneMessage(bool read) const
{
    return read && txDepth_ == 0 ? kServerGoneReadMessage : kServerGoneMessage;
}

DbError Connection::failure(const QString& sql, const QString& text, const QString& otherwise)
{
    if (dialect_ == Dialect::SQLite && txDepth_ > 0 && txEnded_.isEmpty() && engineEndedTransaction())
        txEnded_ = text.isEmpty() ? otherwise : text;
    // A disk that is full or failing: the user is told first that nothing was saved and what to
    // do, then the engine's words.
    const bool full = dialect_ == Dialect::SQLite
                          ? text.contains(QLatin1String("disk is full"), Qt::CaseInsensitive)
                          : text.contains(QLatin1String("53100")) ||
                                text.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive);
    if (full)
        return DbError(QString::fromLatin1(kDiskFullMessage), sql, text);
    const bool diskFailed = dialect_ == Dialect::SQLite ? text.contains(QLatin1String("disk I/O error"), Qt::CaseInsensitive)
                                                         : text.contains(QLatin1String("58030"));
    if (diskFailed)
        return DbError(QString::fromLatin1(kDiskFailedMessage), sql, text);
    if (dialect_ == Dialect::PostgreSQL && serverGone(text)) {
        lost_ = true;
        const QString head = sql.trimmed().left(6).toUpper();
        const bool read = head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"));
        return DbError(QString::fromLatin1(serverGoneMessage(read)), sql, text);
    }
    // Another workstation held a lock for longer than the lock timeout (the embedded database's
    // write lock, a row or a name on the server), or the server broke a deadlock between two
    // saves by stopping this one: say so plainly, so the user knows nothing was saved and can
    // try again.
    const bool busy = dialect_ == Dialect::SQLite
                          ? text.contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
                                text.contains(QLatin1String("busy"), Qt::CaseInsensitive)
                          : (text.contains(QLatin1String("lock timeout"), Qt::CaseInsensitive) ||
                             text.contains(QLatin1String("deadlock detected"), Qt::CaseInsensitive) ||
                             text.contains(QLatin1String("55P03")) || text.contains(QLatin1String("40P01")));
    if (busy)
        return DbError(QString::fromLatin1(kBusyMessage), sql, text);
    // The engine calls a database file that was deleted or moved away while it was open
    // "readonly": name the file and what became of it.
    if (dialect_ == Dialect::SQLite && text.contains(QLatin1String("readonly"), Qt::CaseInsensitive)) {
        QString file;
        if (embedded()) {
            if (const char* name = sqlite3_db_filename(cache_->file.db, "main"))
                file = QString::fromUtf8(name);
        } else {
            try {
                QSqlQuery where(database());
                if (where.exec(QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'")) &&
                    where.next())
                    file = where.value(0).toString();
            } catch (...) {
            }
        }
        if (!file.isEmpty() && !QFileInfo::exists(file))
            return DbError(QStringLiteral("The database file %1 has been deleted or moved while the program was using "
                                          "it. Nothing was saved; restore the file (from its backup) and start the "
                                          "program again.")
                               .arg(QDir::toNativeSeparators(file)),
                           sql, text);
        if (!file.isEmpty())
            return DbError(QStringLiteral("The database file %1 cannot be written (it or its folder is read-only). "
                                          "Nothing was saved.")
                               .arg(QDir::toNativeSeparators(file)),
                           sql, text);
    }
    return DbError(otherwise, sql, text);
}

Recordset Connection::query(const QString& sql, const Params& params)
{
    return revived(true, [&] {
        Statement& st = prepared(sql);
        bindAndExec(st, sql, params);
        Recordset rs = readRows(st, 0, sql);
        closeCursor(st);
        return rs;
    });
}

std::vector<Recordset> Connection::queryMany(const std::vector<Query>& queries)
{
    if (dialect_ != Dialect::PostgreSQL || queries.size() < 2) {
        std::vector<Recordset> sets;
        for (const Query& one : queries)
            sets.push_back(query(one.sql, one.params));
        return sets;
    }
    return revived(true, [&] { return queryTogether(queries); });
}

std::vector<Recordset> Connection::queryTogether(const std::vector<Query>& queries)
{
    std::vector<Recordset> sets;
    sets.reserve(queries.size());
    // The driver sends several statements as one text, its values written in by the driver,
    // which the server would parse and plan afresh each time: each query runs instead as a
    // statement prepared on the server once per connection (its plan kept), executed by name.
    QString prepare;
    std::vector<std::pair<QString, QString>> named;
    QString sql;
    Params params;
    for (const Query& one : queries) {
        // Our own texts only; a ";" inside one would split it where the driver counts statements.
        if (one.sql.contains(QLatin1Char(';')))
            throw DbError(QStringLiteral("A query sent with others holds a \";\""), one.sql);
        int markers = 0;
        const QString numbered = numberedMarkers(one.sql, markers);
        if (markers != one.params.size())
            throw DbError(QStringLiteral("The query takes %1 values, not %2").arg(markers).arg(one.params.size()),
                          one.sql);
        QString name = cache_->serverNames.count(one.sql) ? cache_->serverNames.at(one.sql) : QString();
        if (name.isEmpty()) {
            for (const auto& [text, given] : named)
                if (text == one.sql)
                    name = given;
        }
        if (name.isEmpty()) {
            name = QStringLiteral("movrel_q%1").arg(++cache_->serverSeq);
            if (!prepare.isEmpty())
                prepare += QLatin1String(";\n");
            prepare += QStringLiteral("PREPARE %1 AS %2").arg(name, numbered);
            named.emplace_back(one.sql, name);
        }
        if (!sql.isEmpty())
            sql += QLatin1String(";\n");
        sql += QLatin1String("EXECUTE ") + name;
        if (markers > 0) {
            sql += QLatin1String("(?");
            for (int i = 1; i < markers; ++i)
                sql += QLatin1String(", ?");
            sql += QLatin1Char(')');
        }
        params += one.params;
    }
    if (!prepare.isEmpty()) {
        QSqlQuery p(database());
        countStatement(prepare);
        if (!p.exec(prepare))
            throw failure(prepare, driverText(p.lastError()));
        for (const auto& [text, name] : named)
            cache_->serverNames.emplace(text, name);
    }
    if (gTracer)
        for (const Query& one : queries)
            gTracer(*this, one.sql, one.params);
    Statement& st = prepared(sql);
    gTracedApart = true;
    try {
        bindAndExec(st, sql, params);
    } catch (...) {
        gTracedApart = false;
        throw;
    }
    gTracedApart = false;
    for (size_t i = 0; i < queries.size(); ++i) {
        if (i > 0) {
            QString text;
            bool more = true;
            if (st.viaPlugin) {
                more = st.plugin->nextResult();
                if (!more)
                    text = driverText(st.plugin->lastError());
            } else {
                const SQLRETURN r = SQLMoreResults(st.handle);
                if (r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO) {
                    SQLSMALLINT columns = 0;
                    SQLNumResultCols(st.handle, &columns);
                    st.cursor = columns > 0;
                } else {
                    more = false;
                    st.cursor = true;  // whatever is left is closed below
                    if (r != SQL_NO_DATA)
                        text = callFailure(cache_->dbc, st.handle, "Unable to fetch last");
                }
            }
            if (!more) {
                closeCursor(st);
                throw DbError(QStringLiteral("The rows of query %1 of %2 did not come").arg(i + 1).arg(queries.size()),
                              queries[i].sql, text);
            }
        }
        sets.push_back(readRows(st, i, queries[i].sql));
    }
    closeCursor(st);
    return sets;
}


Recordset Connection::readRows(Statement& st, size_t result, const QString& sql)
{
    Recordset rs;
    if (st.native) {
        if (!st.cursor)
            return rs;
        sqlite3_stmt* h = st.native;
        if (st.results.empty())
            st.results.resize(1);
        ResultColumns& d = st.results[0];
        // Described once, from the first run's first row, and read so from then on, as the
        // driver kept the description of a statement it kept (a table another connection
        // changed meanwhile is read in the columns it had; one this connection changes makes
        // every statement prepared again).
        if (!d.known) {
            const int columns = sqlite3_column_count(h);
            d = ResultColumns();
            d.count = static_cast<SQLSMALLINT>(columns);
            d.columns->names.reserve(columns);
            for (int i = 0; i < columns; ++i) {
                embedded::Column c = embedded::describe(h, i);
                d.columns->add(c.name);
                d.embedded.push_back(std::move(c));
            }
            d.known = true;
        }
        rs.columns_ = d.columns;
        rs.width_ = d.count;
        const int n = d.count;
        const int present = sqlite3_column_count(h);
        int rc = st.stepped;
        // Most queries return one row or a few: room for one from the start.
        if (rc == SQLITE_ROW)
            rs.cells_.reserve(static_cast<size_t>(n));
        while (rc == SQLITE_ROW) {
            for (int i = 0; i < n; ++i)
                rs.cells_.push_back(i < present ? embedded::read(h, i, d.embedded[static_cast<size_t>(i)])
                                                : embedded::nothing(d.embedded[static_cast<size_t>(i)]));
            ++rs.rowCount_;
            rc = sqlite3_step(h);
        }
        st.stepped = rc;
        if (rc != SQLITE_DONE) {
            const QString text = embedded::failureText(cache_->file.db, rc);
            closeCursor(st);
            throw DbError(QStringLiteral("Reading the rows failed"), sql, text);
        }
        return rs;
    }
    if (st.viaPlugin) {
        QSqlQuery& q = *st.plugin;
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        auto columns = std::make_shared<Recordset::Columns>();
        for (int i = 0; i < n; ++i)
            columns->add(rec.fieldName(i));
        rs.columns_ = std::move(columns);
        rs.width_ = n;
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                rs.cells_.push_back(q.value(i));
            ++rs.rowCount_;
        }
        if (q.lastError().isValid()) {
            const QString text = driverText(q.lastError());
            q.finish();
            throw DbError(QStringLiteral("Reading the rows failed"), sql, text);
        }
        return rs;
    }
    SQLHANDLE h = st.handle;
    SQLSMALLINT n = 0;
    if (!st.cursor || !SQL_SUCCEEDED(SQLNumResultCols(h, &n)) || n <= 0)
        return rs;
    // The columns are described once a statement; a statement whose table changed under it
    // (another connection's change of structure) returns another number of them.
    if (st.results.size() <= result)
        st.results.resize(result + 1);
    ResultColumns& d = st.results[result];
    if (!d.known || d.count != n) {
        d = ResultColumns();
        d.count = n;
        d.columns->names.reserve(n);
        for (SQLSMALLINT i = 0; i < n; ++i) {
            SQLWCHAR name[256];
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT scale = 0;
            SQLSMALLINT nullable = 0;
            QString column;
            ColumnRead read = ColumnRead::NarrowText;  // what the plug-in reads a column it cannot describe as
            const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
            if (SQLDescribeColW(h, number, name, SQLSMALLINT(std::size(name)), &nameLength, &type, &size, &scale,
                                &nullable) == SQL_SUCCESS) {
                SQLLEN isUnsigned = SQL_FALSE;
                SQLColAttributeW(h, number, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
                qsizetype length = std::min<qsizetype>(nameLength, qsizetype(std::size(name)));
                if (length > 0 && name[length - 1] == 0)
                    --length;
                column = QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length);
                read = columnRead(type, isUnsigned == SQL_FALSE);
            }
            d.columns->add(column);
            d.reads.push_back(read);
        }
        d.known = true;
    }
    rs.columns_ = d.columns;
    rs.width_ = d.count;
    const bool wide = dialect_ == Dialect::PostgreSQL;
    const auto columns = static_cast<size_t>(n);
    SQLRETURN r;
    while (SQL_SUCCEEDED(r = SQLFetch(h))) {
        for (size_t i = 0; i < columns; ++i)
            rs.cells_.push_back(readColumn(h, static_cast<SQLUSMALLINT>(i + 1), d.reads[i], wide));
        ++rs.rowCount_;
    }
    if (r != SQL_NO_DATA) {
        const QString text = callFailure(cache_->dbc, h, "Unable to fetch next");
        closeCursor(st);
        throw DbError(QStringLiteral("Reading the rows failed"), sql, text);
    }
    return rs;
}

namespace {
// Statements that change the structure or steer the transaction run directly, unprepared:
// some drivers only describe a prepared statement until it is executed with parameters, and a
// change of structure outdates what was prepared before it.
bool runsDirectly(const QString& sql)
{
    const QString head = sql.trimmed().left(10).toUpper();
    for (const char* word : {"CREATE", "ALTER", "DROP", "SAVEPOINT", "RELEASE", "ROLLBACK", "SET "})
        if (head.startsWith(QLatin1String(word)))
            return true;
    return false;
}
}  // namespace

namespace {
bool identifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether the word at `at` of `sql` is `word` (any case), standing alone.
bool wordAt(const QString& sql, qsizetype at, QLatin1String word)
{
    if (at > 0 && identifierChar(sql.at(at - 1)))
        return false;
    const qsizetype end = at + word.size();
    return end <= sql.size() && QStringView(sql).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
           (end == sql.size() || !identifierChar(sql.at(end)));
}

// The table of an "UPDATE <table> SET a = ?, b = ? WHERE ..." and, for each marker of its SET
// list that is a column's whole new value, the marker's number and the column: the texts that
// the statement writes as they were bound. A marker inside an expression (COALESCE(?, A)), or
// after the SET list, writes no column as it stands. Nothing for any other statement.
struct UpdatedColumns {
    QString table;
    std::vector<std::pair<qsizetype, QString>> markers;
    // The widths of the marked columns in the data source last asked about, as the catalogue
    // given last gave them.
    QString widthsSource;
    quint64 widthsGeneration = 0;
    std::vector<int> widths;
};
UpdatedColumns updatedColumns(const QString& sql)
{
    UpdatedColumns out;
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < sql.size() && sql.at(i).isSpace())
            ++i;
    };
    const auto identifier = [&] {
        const qsizetype from = i;
        while (i < sql.size() && identifierChar(sql.at(i)))
            ++i;
        return sql.mid(from, i - from);
    };
    skipBlanks();
    if (!wordAt(sql, i, QLatin1String("UPDATE")))
        return out;
    i += 6;
    skipBlanks();
    const QString table = identifier();
    skipBlanks();
    if (table.isEmpty() || !wordAt(sql, i, QLatin1String("SET")))
        return out;
    i += 3;
    out.table = table;
    qsizetype marker = 0;
    for (;;) {
        // One assignment: "column = ?" as it stands, or anything else, whose markers are counted.
        skipBlanks();
        const QString column = identifier();
        skipBlanks();
        bool plain = false;
        if (!column.isEmpty() && i < sql.size() && sql.at(i) == QLatin1Char('=')) {
            ++i;
            skipBlanks();
            if (i < sql.size() && sql.at(i) == QLatin1Char('?')) {
                ++i;
                skipBlanks();
                plain = i == sql.size() || sql.at(i) == QLatin1Char(',') || wordAt(sql, i, QLatin1String("WHERE")) ||
                        wordAt(sql, i, QLatin1String("FROM")) || wordAt(sql, i, QLatin1String("RETURNING"));
                if (plain)
                    out.markers.emplace_back(marker, column);
                ++marker;
            }
        }
        // To the end of the assignment: a comma, or the end of the SET list, outside brackets and
        // quoted texts.
        int depth = 0;
        QChar quote;  // the quote a text or a name is open with (a doubled one closes and opens)
        for (; i < sql.size(); ++i) {
            const QChar c = sql.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            else if (c == QLatin1Char('?'))
                ++marker;
            else if (depth == 0 &&
                     (c == QLatin1Char(',') || wordAt(sql, i, QLatin1String("WHERE")) ||
                      wordAt(sql, i, QLatin1String("FROM")) || wordAt(sql, i, QLatin1String("RETURNING"))))
                break;
        }
        if (i >= sql.size() || sql.at(i) != QLatin1Char(','))
            return out;
        ++i;
    }
}
}  // namespace

void Connection::requireUpdateFits(const QString& sql, const Params& params) const
{
    if (!columnWidths())
        return;
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    if (!QStringView(sql).mid(start).startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive))
        return;
    // Most statements bind no text longer than the narrowest column: no need to read them.
    if (std::none_of(params.begin(), params.end(),
                     [](const QVariant& v) { return v.typeId() == QMetaType::QString && v.toString().size() > 1; }))
        return;
    // A save runs the same few texts again and again: each is read once.
    thread_local std::unordered_map<QString, UpdatedColumns> known;
    auto it = known.find(sql);
    if (it == known.end()) {
        if (known.size() >= 512)
            known.clear();
        it = known.emplace(sql, updatedColumns(sql)).first;
    }
    UpdatedColumns& updated = it->second;
    if (updated.widthsGeneration != gWidthsGeneration || updated.widthsSource != dataSource_) {
        updated.widths.clear();
        for (const auto& [marker, column] : updated.markers)
            updated.widths.push_back(columnWidths()(dataSource_, updated.table, column));
        updated.widthsSource = dataSource_;
        updated.widthsGeneration = gWidthsGeneration;
    }
    for (size_t m = 0; m < updated.markers.size(); ++m) {
        const auto& [marker, column] = updated.markers[m];
        if (marker >= params.size())
            continue;
        const QVariant& value = params.at(marker);
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString& text = *static_cast<const QString*>(value.constData());
        const int width = updated.widths[m];
        if (width > 0 && text.size() > width)
            throw ValueTooLong(updated.table.toUpper(), column.toUpper(), QString(), width, text);
    }
}

int Connection::execute(const QString& sql, const Params& params)
{
    // A text typed into a box reaches a column through a plain UPDATE as well as through a
    // whole-row write: each is held to the width of the column it writes.
    requireUpdateFits(sql, params);
    if (gWriteGate && txDepth_ == 0)
        gWriteGate(*this);
    return revived(false, [&] { return run(sql, params); });
}

int Connection::run(const QString& sql, const Params& params)
{
    if (params.isEmpty() && runsDirectly(sql)) {
        if (!isOpen())
            throw DbError(QStringLiteral("Operation is not allowed when the object is closed."), sql);
        const QString head = sql.trimmed().toUpper();
        if (!head.startsWith(QLatin1String("SAVEPOINT")) && !head.startsWith(QLatin1String("RELEASE")) &&
            !head.startsWith(QLatin1String("ROLLBACK")) && !head.startsWith(QLatin1String("SET "))) {
            cache_->dropStatements();
            // Prepared again under new names: a changed table may change what they return.
            cache_->serverNames.clear();
        }
        countStatement(sql);
        if (gTracer)
            gTracer(*this, sql, {});
        if (recorder_)
            recorder_->before(*this, sql, params);
        int affected = 0;
        if (embedded()) {
            affected = runDirectlyEmbedded(sql);
        } else {
            QSqlQuery q(database());
            if (!q.exec(sql))
                throw failure(sql, driverText(q.lastError()));
            affected = q.numRowsAffected();
        }
        if (recorder_)
            recorder_->ran(sql, params);
        return affected;
    }
    if (recorder_)
        recorder_->before(*this, sql, params);
    Statement& st = prepared(sql);
    bindAndExec(st, sql, params);
    int affected = -1;
    if (st.native) {
        affected = st.kind == embedded::Kind::Change ? sqlite3_changes(cache_->file.db) : 0;
        closeCursor(st);
    } else if (st.viaPlugin) {
        affected = st.plugin->numRowsAffected();
    } else {
        SQLLEN count = 0;
        if (SQLRowCount(st.handle, &count) == SQL_SUCCESS)
            affected = int(count);
    }
    // A statement that returns no rows leaves no cursor to close; one that does would keep
    // the database file locked for reading until closed.
    if (st.viaPlugin ? st.plugin->isSelect() : st.cursor)
        closeCursor(st);
    if (recorder_)
        recorder_->ran(sql, params);
    return affected;
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    Recordset rs = query(sql, params);
    if (!rs.next() || rs.columnCount() == 0)
        return QVariant();
    const QVariant v = rs.value(0);
    return v.isNull() ? QVariant() : v;
}

namespace {
// The statement that inserts a whole row, its values put into `params`.
QString insertSql(const QString& table, const Row& row, Params& params)
{
    if (row.empty())
        throw DbError(QStringLiteral("Nothing to insert into %1").arg(table));
    QString cols;
    QString marks;
    params.reserve(static_cast<qsizetype>(row.size()));
    for (const auto& [col, val] : row) {
        if (!cols.isEmpty()) {
            cols += QLatin1String(", ");
            marks += QLatin1String(", ");
        }
        cols += requireIdentifier(col);
        marks += QLatin1Char('?');
        params.push_back(val);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(requireIdentifier(table), cols, marks);
}
}  // namespace

void Connection::requireFits(const QString& table, const QString& column, const QVariant& value) const
{
    if (!columnWidths() || value.typeId() != QMetaType::QString)
        return;
    const QString text = value.toString();
    // A text no longer than the narrowest column the program has needs no look-up.
    if (text.size() <= 1)
        return;
    const int width = columnWidths()(dataSource_, table, column);
    if (width > 0 && text.size() > width)
        throw ValueTooLong(table.toUpper(), column.toUpper(), QString(), width, text);
}

namespace {

size_t partsHash(const std::vector<QString>& parts)
{
    size_t h = parts.size();
    for (const QString& p : parts)
        h = h * 1000003u ^ qHash(p);
    return h;
}

// The same by where the parts' characters lie.
size_t placesHash(const std::vector<QString>& parts)
{
    quint64 h = parts.size();
    for (const QString& p : parts)
        h = (h ^ static_cast<quint64>(reinterpret_cast<quintptr>(p.constData())) ^
             (static_cast<quint64>(p.size()) << 48)) *
            0x100000001B3ULL;
    return static_cast<size_t>(h);
}

bool samePlaces(const std::vector<QString>& a, const std::vector<QString>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].constData() != b[i].constData() || a[i].size() != b[i].size())
            return false;
    return true;
}

}  // namespace

QString Connection::madeText(const std::vector<QString>& parts, const std::function<QString()>& make,
                                    qsizetype widthColumns, const std::vector<int>** widths)
{
    // Parts whose characters lie where those of a text made before lie (the same constants and
    // column names, held by that text's entry) are that text's, their characters unread.
    const size_t places = placesHash(parts);
    Cache::Made* found = nullptr;
    if (const auto p = cache_->madeByPlaces.find(places);
        p != cache_->madeByPlaces.end() && samePlaces(p->second->parts, parts))
        found = p->second;
    if (!found) {
        std::vector<std::unique_ptr<Cache::Made>>& bucket = cache_->made[partsHash(parts)];
        auto it = std::find_if(bucket.begin(), bucket.end(), [&](const auto& m) { return m->parts == parts; });
        if (it != bucket.end()) {
            found = it->get();
        } else {
            if (cache_->made.size() > 1024) {
                cache_->madeByPlaces.clear();
                cache_->made.clear();
            }
            auto m = std::make_unique<Cache::Made>();
            m->sql = make();
            m->parts = parts;
            found = m.get();
            cache_->made[partsHash(found->parts)].push_back(std::move(m));
        }
        cache_->madeByPlaces[placesHash(found->parts)] = found;
    }
    if (widths) {
        // The columns' widths, read from the catalogue again when it was given anew.
        if (found->widthsGeneration != gWidthsGeneration) {
            found->widths.clear();
            for (qsizetype c = 0; c < widthColumns; ++c)
                found->widths.push_back(
                    columnWidths() ? columnWidths()(dataSource_, found->parts[2], found->parts[3 + c]) : 0);
            found->widthsGeneration = gWidthsGeneration;
        }
        *widths = &found->widths;
    }
    return found->sql;
}

void Connection::requireFitsIn(const QString& table, const std::vector<QString>& columns, const std::vector<int>& widths,
                               qsizetype first, const Params& values) const
{
    for (qsizetype c = 0; c < values.size(); ++c) {
        const QVariant& value = values[c];
        const int width = widths[static_cast<size_t>(c)];
        if (width <= 0 || value.typeId() != QMetaType::QString)
            continue;
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text.size() > width)
            throw ValueTooLong(table.toUpper(), columns[static_cast<size_t>(first + c)].toUpper(), QString(), width, text);
    }
}

QString Connection::madeInsert(const QString& kind, const QString& table, const Row& row, const QString& tail,
                               std::vector<QString>& parts, const std::vector<int>*& widths)
{
    parts = {kind, QString(), table};
    parts.reserve(row.size() + 3);
    for (const auto& [col, val] : row)
        parts.push_back(col);
    return madeText(
        parts,
        [&] {
            Params unused;
            return insertSql(table, row, unused) + tail;
        },
        static_cast<qsizetype>(row.size()), &widths);
}

void Connection::insertRow(const QString& table, const Row& row)
{
    if (row.empty())
        throw DbError(QStringLiteral("Nothing to insert into %1").arg(table));
    std::vector<QString> parts;
    const std::vector<int>* widths = nullptr;
    const QString sql = madeInsert(QStringLiteral("I"), table, row, QString(), parts, widths);
    Params params;
    params.reserve(static_cast<qsizetype>(row.size()));
    for (const auto& [col, val] : row)
        params.push_back(val);
    requireFitsIn(table, parts, *widths, 3, params);
    execute(sql, params);
}

void Connection::insertRows(const QString& table, const QStringList& columns, const std::vector<Params>& rows)
{
    if (columns.isEmpty())
        throw DbError(QStringLiteral("Nothing to insert into %1").arg(table));
    // The embedded engine takes at most 999 bound values a statement in its older releases.
    const size_t perStatement = std::max<size_t>(1, 999 / static_cast<size_t>(columns.size()));
    const std::vector<QString> names(columns.begin(), columns.end());
    for (size_t first = 0; first < rows.size(); first += perStatement) {
        const size_t n = std::min(perStatement, rows.size() - first);
        std::vector<QString> parts{QStringLiteral("R"), QString::number(n), table};
        parts.insert(parts.end(), names.begin(), names.end());
        const std::vector<int>* widths = nullptr;
        const QString sql = madeText(
            parts,
            [&] {
                QString cols;
                QString marks = QStringLiteral("(");
                for (const QString& col : columns) {
                    if (!cols.isEmpty()) {
                        cols += QLatin1String(", ");
                        marks += QLatin1String(", ");
                    }
                    cols += requireIdentifier(col);
                    marks += QLatin1Char('?');
                }
                marks += QLatin1Char(')');
                QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(requireIdentifier(table), cols);
                for (size_t r = 0; r < n; ++r) {
                    if (r > 0)
                        text += QLatin1String(", ");
                    text += marks;
                }
                return text;
            },
            columns.size(), &widths);
        Params params;
        params.reserve(static_cast<qsizetype>(n) * columns.size());
        for (size_t r = first; r < first + n; ++r) {
            if (rows[r].size() != columns.size())
                throw DbError(QStringLiteral("A row of %1 values for the %2 columns of %3")
                                  .arg(rows[r].size())
                                  .arg(columns.size())
                                  .arg(table));
            requireFitsIn(table, names, *widths, 0, rows[r]);
            params += rows[r];
        }
        execute(sql, params);
    }
}

namespace {
QString whereClause(const Row& where, Params& params)
{
    QString clause;
    for (const auto& [col, val] : where) {
        clause += clause.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        if (!val.isValid() || val.isNull()) {
            clause += requireIdentifier(col) + QLatin1String(" IS NULL");
        } else {
            clause += requireIdentifier(col) + QLatin1String(" = ?");
            params.push_back(val);
        }
    }
    return clause;
}

// The parts a whole-row write's WHERE clause is made of: each column, and whether it is matched
// with NULL.
void whereParts(std::vector<QString>& parts, const Row& where)
{
    parts.push_back(QStringLiteral("WHERE"));
    for (const auto& [col, val] : where) {
        parts.push_back(col);
        parts.push_back(!val.isValid() || val.isNull() ? QStringLiteral("N") : QString());
    }
}
}  // namespace

int Connection::updateRow(const QString& table, const Row& values, const Row& where)
{
    if (values.empty())
        return 0;
    // Its texts are held to their columns' widths by execute(), as every UPDATE's are.
    std::vector<QString> parts{QStringLiteral("U"), QString(), table};
    Params params;
    for (const auto& [col, val] : values) {
        parts.push_back(col);
        params.push_back(val);
    }
    whereParts(parts, where);
    Params matched;
    const QString sql = madeText(parts, [&] {
        QString sets;
        for (const auto& [col, val] : values) {
            if (!sets.isEmpty())
                sets += QLatin1String(", ");
            sets += requireIdentifier(col) + QLatin1String(" = ?");
        }
        Params unused;
        const QString clause = whereClause(where, unused);
        return QStringLiteral("UPDATE %1 SET %2%3").arg(requireIdentifier(table), sets, clause);
    });
    for (const auto& [col, val] : where)
        if (val.isValid() && !val.isNull())
            params.push_back(val);
    return execute(sql, params);
}

int Connection::deleteRows(const QString& table, const Row& where)
{
    std::vector<QString> parts{QStringLiteral("D"), QString(), table};
    whereParts(parts, where);
    const QString sql = madeText(parts, [&] {
        Params unused;
        return QStringLiteral("DELETE FROM %1%2").arg(requireIdentifier(table), whereClause(where, unused));
    });
    Params params;
    for (const auto& [col, val] : where)
        if (val.isValid() && !val.isNull())
            params.push_back(val);
    return execute(sql, params);
}

qint64 Connection::nextKey(const QString& table, const QString& keyColumn)
{
    const QVariant v =
        scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(requireIdentifier(keyColumn), requireIdentifier(table)));
    if (!v.isValid() || v.isNull())
        return 1;
    return v.toLongLong() + 1;
}

qint64 Connection::insertWithNewKey(const QString& table, const QString& keyColumn, Row row)
{
    Transaction tx(*this);
    // Workstations on one server choose keys one at a time per table: a key another transaction
    // has inserted but not yet committed is invisible to MAX(), so without this lock two savers
    // pick the same key and the later one fails. The lock lasts until the transaction ends.
    // (The embedded database needs none: its transactions take the write lock when they begin.)
    if (dialect_ == Dialect::PostgreSQL)
        scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {table.toUpper()});
    qint64 key = nextKey(table, keyColumn);
    auto slot = std::find_if(row.begin(), row.end(),
                             [&](const auto& p) { return text::sameButCase(p.first, keyColumn); });
    if (slot == row.end()) {
        row.insert(row.begin(), {keyColumn, QVariant()});
        slot = row.begin();
    }
    // A key that another workstation took meanwhile (one that inserted without the lock above)
    // leaves the row out instead of failing: a failed statement would spoil the whole transaction
    // on a server, and a savepoint around each insert to recover from it would cost every new row
    // two more round trips. Any other fault (a value too long, a missing value) fails as a plain
    // insert does.
    std::vector<QString> parts;
    const std::vector<int>* widths = nullptr;
    const QString sql =
        madeInsert(QStringLiteral("K"), table, row, QStringLiteral(" ON CONFLICT DO NOTHING"), parts, widths);
    for (int attempt = 0;; ++attempt) {
        slot->second = key;
        Params params;
        params.reserve(static_cast<qsizetype>(row.size()));
        for (const auto& [col, val] : row)
            params.push_back(val);
        if (attempt == 0)
            requireFitsIn(table, parts, *widths, 3, params);
        if (execute(sql, params) > 0)
            break;
        if (attempt >= 20)
            throw DbError(QStringLiteral("No free key could be found for a new row of %1").arg(table), sql);
        key = std::max(key + 1, nextKey(table, keyColumn));
    }
    tx.commit();
    return key;
}

void Connection::lockName(const QString& name)
{
    if (txDepth_ == 0)
        throw DbError(QStringLiteral("A lock on \"%1\" is held only within a transaction").arg(name));
    if (dialect_ != Dialect::PostgreSQL || heldNames_.contains(name))
        return;
    // Names live in a key space of their own (two keys), apart from the per-table key locks.
    scalar(QStringLiteral("SELECT pg_advisory_xact_lock(2, hashtext(?))"), {name});
    heldNames_ << name;
}

bool Connection::tableExists(const QString& table)
{
    const QString wanted = table.toUpper();
    for (const QString& t : tableNames())
        if (t.toUpper() == wanted)
            return true;
    return false;
}

QStringList Connection::tableNames()
{
    if (!isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    if (dialect_ == Dialect::SQLite) {
        QStringList names;
        Recordset rs = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (rs.next())
            names << rs.text(0);
        return names;
    }
    if (dialect_ == Dialect::PostgreSQL) {
        QStringList names;
        Recordset rs =
            query(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                 "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                                 "ORDER BY table_name"));
        while (rs.next())
            names << rs.text(0);
        return names;
    }
    return database().tables(QSql::Tables);
}

QStringList Connection::columnNames(const QString& table)
{
    Recordset rs = query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(requireIdentifier(table)));
    return rs.columnNames();
}

void Connection::beginScope()
{
    if (txDepth_ == 0) {
        if (gWriteGate)
            gWriteGate(*this);
        if (lost_)
            reconnect(false);
        openTransaction();
    }
    ++txDepth_;
}

void Connection::openTransaction()
{
    QSqlDatabase db = database();
    if (!embedded() && !db.isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    if (dialect_ == Dialect::SQLite) {
        // Take the write lock when the transaction begins, waiting up to the data source's
        // timeout: a transaction that starts as a reader and later writes can be refused at
        // once, halfway through a save, when another workstation writes meanwhile.
        run(QStringLiteral("BEGIN IMMEDIATE"), {});
    } else {
        countStatement(QStringLiteral("BEGIN"));
        if (!db.transaction())
            throw failure({}, driverText(db.lastError()), QStringLiteral("Cannot start a transaction"));
    }
    txDoomed_ = false;
    txEnded_.clear();
    txStatements_ = 0;
}

// Ends the outermost transaction. The embedded database's transactions are begun by statement
// (see openTransaction), so they end by statement too; the driver's own calls would not see them.
bool Connection::endTransaction(QSqlDatabase& db, bool commit, QString* failure)
{
    if (dialect_ != Dialect::SQLite) {
        countStatement(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
        if (!commit)
            return db.rollback();
        if (db.commit())
            return true;
        if (failure)
            *failure = driverText(db.lastError());
        return false;
    }
    try {
        run(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), {});
        return true;
    } catch (const DbError& e) {
        if (failure)
            *failure = e.driverText();
        return false;
    }
}

void Connection::commitScope()
{
    if (txDepth_ <= 0)
        return;
    if (txDepth_ > 1) {
        --txDepth_;
        return;
    }
    QSqlDatabase db = database();
    heldNames_.clear();
    if (!txEnded_.isEmpty()) {
        const QString why = txEnded_;
        txDepth_ = 0;
        txDoomed_ = false;
        txEnded_.clear();
        throw DbError(QString::fromLatin1(kTransactionEndedMessage), {}, why);
    }
    if (txDoomed_) {
        txDepth_ = 0;
        endTransaction(db, false);
        txDoomed_ = false;
        throw DbError(QStringLiteral("The transaction was rolled back because a part of it failed"));
    }
    txDepth_ = 0;
    QString text;
    if (!endTransaction(db, true, &text)) {
        DbError e = failure({}, text, QStringLiteral("Cannot commit the transaction"));
        if (lost_)
            throw DbError(QString::fromLatin1(kServerGoneAtCommitMessage), {}, text);
        endTransaction(db, false);
        throw e;
    }
}

void Connection::rollbackScope()
{
    if (txDepth_ <= 0)
        return;
    if (txDepth_ > 1) {
        --txDepth_;
        txDoomed_ = true;
        return;
    }
    txDepth_ = 0;
    txDoomed_ = false;
    heldNames_.clear();
    // A transaction the engine ended has nothing left to roll back.
    const bool ended = !txEnded_.isEmpty();
    txEnded_.clear();
    QSqlDatabase db = database();
    if ((embedded() || db.isOpen()) && !ended)
        endTransaction(db, false);
}

// ---------------------------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Connection& conn) : conn_(conn)
{
    conn_.beginScope();
}

Transaction::~Transaction()
{
    if (open_) {
        try {
            conn_.rollbackScope();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (!open_)
        throw DbError(QStringLiteral("The transaction is already finished"));
    open_ = false;
    conn_.commitScope();
}

void Transaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    conn_.rollbackScope();
}

// ---------------------------------------------------------------------------------------------
// Savepoint

Savepoint::Savepoint(Connection& conn) : conn_(conn)
{
    if (conn_.txDepth_ == 0)
        throw DbError(QStringLiteral("A part of a transaction is made only within a transaction"));
    depth_ = conn_.txDepth_;
    doomedBefore_ = conn_.txDoomed_;
    name_ = QStringLiteral("MOVREL_PART_%1").arg(depth_);
    conn_.execute(QStringLiteral("SAVEPOINT ") + name_);
    // The guards inside the part nest in the transaction as they would without it.
    ++conn_.txDepth_;
}

Savepoint::~Savepoint()
{
    if (!open_)
        return;
    try {
        rollback();
    } catch (...) {
    }
}

void Savepoint::rollback()
{
    open_ = false;
    conn_.txDepth_ = depth_;
    conn_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    conn_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
    conn_.txDoomed_ = doomedBefore_;
}

void Savepoint::release()
{
    if (!open_)
        throw DbError(QStringLiteral("The part of the transaction is already finished"));
    if (conn_.txDoomed_ && !doomedBefore_) {
        rollback();
        throw DbError(QStringLiteral("The part of the transaction was rolled back because a part of it failed"));
    }
    open_ = false;
    conn_.txDepth_ = depth_;
    conn_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

}  // namespace db
