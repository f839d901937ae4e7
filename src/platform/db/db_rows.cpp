// Rows and values: each column of a result read from the statement as the plug-in would read it,
// the rows a statement returns gathered into a Recordset and found again by column name, and the
// values statements are built with (a typed NULL, the session's mark, identifiers, LIKE patterns).

#include "platform/db/db.h"
#include "platform/db/db_embedded.h"
#include "platform/db/db_internal.h"

#include <QCoreApplication>
#include <QDateTime>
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
#include <cstring>
#include <new>

namespace db {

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

// A value of a fixed size read as `T`, given as `Out`; a null of `nullType` for SQL NULL.
template <typename T, typename Out>
QVariant readAs(SQLHANDLE stmt, SQLUSMALLINT column, SQLSMALLINT cType, QMetaType nullType)
{
    T v = 0;
    const QVariant got = readFixed(stmt, column, cType, v, nullType);
    return got.isNull() ? got : QVariant(Out(v));
}

enum class Pieces { Read, Null, Failed };

// A value of no fixed size read in pieces of `N` units of `cType`, each handed to `take` (the last
// with `last` set); a text's pieces keep a unit back for the terminator the driver writes.
template <typename Unit, qsizetype N, typename Take>
Pieces readPieces(SQLHANDLE stmt, SQLUSMALLINT column, SQLSMALLINT cType, bool terminated, Take take)
{
    Unit buf[N];
    const qsizetype room = terminated ? N - 1 : N;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(stmt, column, cType, buf, sizeof(buf), &indicator);
        if (r == SQL_NO_DATA)
            return Pieces::Read;
        if (!SQL_SUCCEEDED(r))
            return Pieces::Failed;
        if (indicator == SQL_NULL_DATA)
            return Pieces::Null;
        if (indicator != SQL_NO_TOTAL && indicator <= SQLLEN(room * qsizetype(sizeof(Unit)))) {
            take(buf, indicator / qsizetype(sizeof(Unit)), true);
            return Pieces::Read;
        }
        take(buf, room, false);
    }
}

// A text in pieces of a small buffer: the embedded engine's as its UTF-8 bytes, the server
// driver's as UTF-16, each as the driver keeps it (no conversion by the driver manager).
QVariant readText(SQLHANDLE stmt, SQLUSMALLINT column, bool wide)
{
    if (wide) {
        QString text;
        const Pieces read =
            readPieces<char16_t, 256>(stmt, column, SQL_C_WCHAR, true,
                                      [&](const char16_t* p, qsizetype n, bool) { text.append(QStringView(p, n)); });
        return read == Pieces::Read ? QVariant(text) : QVariant();
    }
    QByteArray bytes;
    QString whole;  // a text read in one piece, taken as it is
    bool inOnePiece = false;
    const Pieces read =
        readPieces<char, 512>(stmt, column, SQL_C_CHAR, true, [&](const char* p, qsizetype n, bool last) {
            if (last && bytes.isEmpty()) {
                whole = QString::fromUtf8(p, n);
                inOnePiece = true;
            } else {
                bytes.append(p, n);
            }
        });
    if (read != Pieces::Read)
        return QVariant();
    return inOnePiece ? whole : QString::fromUtf8(bytes);
}

// Binary data in pieces; no piece is kept back for a terminator.
QVariant readBytes(SQLHANDLE stmt, SQLUSMALLINT column)
{
    QByteArray bytes;
    const Pieces read = readPieces<char, 4096>(stmt, column, SQL_C_BINARY, false,
                                               [&](const char* p, qsizetype n, bool) { bytes.append(p, n); });
    return read == Pieces::Null ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
}

QVariant readColumn(SQLHANDLE stmt, SQLUSMALLINT column, ColumnRead read, bool wide)
{
    switch (read) {
        case ColumnRead::Int: {
            SQLINTEGER v = 0;
            return readFixed(stmt, column, SQL_C_SLONG, v, QMetaType::fromType<int>());
        }
        case ColumnRead::UInt:
            return readAs<SQLUINTEGER, uint>(stmt, column, SQL_C_ULONG, QMetaType::fromType<int>());
        case ColumnRead::LongLong:
            return readAs<SQLBIGINT, qlonglong>(stmt, column, SQL_C_SBIGINT, QMetaType::fromType<qlonglong>());
        case ColumnRead::ULongLong:
            return readAs<SQLUBIGINT, qulonglong>(stmt, column, SQL_C_UBIGINT, QMetaType::fromType<qlonglong>());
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

}  // namespace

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

namespace {

// Whether a cell is null as `!isValid() || isNull()` says, without a call into QVariant for the
// values of the kinds a row holds: one of no type or made null is; one that holds a pointer is
// left to isNull(); any other value is not.
inline bool nullCell(const QVariant& v)
{
    const QVariant::Private& d = v.data_ptr();
    if (d.is_null || !d.typeInterface())
        return true;
    if (d.type().flags() & QMetaType::IsPointer)
        return v.isNull();
    return false;
}

// The column a name was last asked for under the very text it is asked by now (see
// Recordset::Columns::asked): -1 for a name found in none, kNotAsked when that text was not asked
// for lately.
constexpr int kNotAsked = -2;

inline int askedBefore(const Recordset::Columns& columns, const QString& column)
{
    const QChar* at = column.constData();
    const Recordset::Columns::Asked* pair = &columns.asked[detail::slotOf(at, columns.asked.size()) & ~size_t(1)];
    const qsizetype size = column.size();
    if (size == 0)
        return kNotAsked;
    if (pair[0].name.constData() == at && pair[0].name.size() == size)
        return pair[0].column;
    if (pair[1].name.constData() == at && pair[1].name.size() == size)
        return pair[1].column;
    return kNotAsked;
}

// The index of a column by name, as Recordset::columnIndex gives it.
inline int indexOf(const Recordset::Columns* columns, const QString& column)
{
    if (!columns)
        return -1;
    const int known = askedBefore(*columns, column);
    return known != kNotAsked ? known : columns->find(column);
}

[[noreturn, gnu::cold, gnu::noinline]] void noSuchColumn(const QString& column)
{
    throw DbError(QStringLiteral("Item cannot be found in the collection: %1").arg(column));
}

[[noreturn, gnu::cold, gnu::noinline]] void noCurrentRow()
{
    throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
}

[[noreturn, gnu::cold, gnu::noinline]] void noSuchColumnNumber(int column)
{
    throw DbError(QStringLiteral("Item cannot be found in the collection: column %1").arg(column));
}

}  // namespace

int Recordset::columnIndex(const QString& column) const
{
    return indexOf(columns_.get(), column);
}

void Recordset::Columns::add(const QString& name)
{
    const QString key = name.toUpper();
    const int column = int(names.size());
    names.push_back(name);
    upper.push_back(key);
    // The first column of a name is the one found.
    if (findUpper(key) >= 0)
        return;
    // At most half full, a power of two in size: rebuilt twice as large when it would be fuller.
    const auto place = [this](int kept) {
        const size_t mask = slots.size() - 1;
        size_t at = SampledTextHash{}(upper[kept - 1]) & mask;
        while (slots[at] != 0)
            at = (at + 1) & mask;
        slots[at] = kept;
    };
    if (slots.size() < 2 * static_cast<size_t>(upper.size())) {
        const std::vector<int> old = std::move(slots);
        slots.assign(std::max<size_t>(16, 2 * old.size()), 0);
        for (const int kept : old)
            if (kept != 0)
                place(kept);
    }
    place(column + 1);
}

int Recordset::Columns::findUpper(const QString& name) const
{
    if (slots.empty())
        return -1;
    const size_t mask = slots.size() - 1;
    const qsizetype size = name.size();
    const QChar* const chars = name.constData();
    for (size_t at = SampledTextHash{}(name) & mask; slots[at] != 0; at = (at + 1) & mask) {
        // The same characters, unit for unit, as QString's == compares them.
        const QString& kept = upper[slots[at] - 1];
        if (kept.size() == size && std::memcmp(kept.constData(), chars, static_cast<size_t>(size) * sizeof(QChar)) == 0)
            return slots[at] - 1;
    }
    return -1;
}

int Recordset::Columns::find(const QString& column) const
{
    // Two places a text may be kept in, the one found last in front: the few names a loop asks
    // for in turn do not push one another out.
    const int known = askedBefore(*this, column);
    if (known != kNotAsked)
        return known;
    // Callers mostly name a column in capitals as the schema does: that name is found without
    // making an upper-case copy of it.
    int found = findUpper(column);
    if (found < 0)
        found = findUpper(column.toUpper());
    Asked* pair = &asked[detail::slotOf(column.constData(), asked.size()) & ~size_t(1)];
    pair[1] = std::move(pair[0]);
    pair[0] = {column, found};
    return found;
}

int Recordset::requireColumn(const QString& column) const
{
    const int i = indexOf(columns_.get(), column);
    if (i < 0)
        noSuchColumn(column);
    return i;
}

const QVariant& Recordset::current(int column) const
{
    if (eof())
        noCurrentRow();
    if (column < 0 || column >= columnCount())
        noSuchColumnNumber(column);
    return at(pos_, column);
}

inline const QVariant& Recordset::named(const QString& column) const
{
    const int i = indexOf(columns_.get(), column);
    if (i < 0)
        noSuchColumn(column);
    if (pos_ < 0 || pos_ >= rowCount_)
        noCurrentRow();
    if (i >= width_)
        noSuchColumnNumber(i);
    return cells_.constData()[static_cast<qsizetype>(pos_) * width_ + i];
}

QVariant Recordset::value(const QString& column) const
{
    return named(column);
}

QVariant Recordset::value(int column) const
{
    return current(column);
}

bool Recordset::isNull(const QString& column) const
{
    return nullCell(named(column));
}

namespace {

// A cell's text as Recordset::text gives it.
inline QString textOfCell(const QVariant& v)
{
    // Most columns read are texts: given as they are, not converted (a typed NULL as none).
    if (v.data_ptr().type() == QMetaType::fromType<QString>())
        return v.data_ptr().is_null ? QString() : *static_cast<const QString*>(v.constData());
    if (nullCell(v))
        return QString();
    return v.toString();
}

}  // namespace

QString Recordset::text(const QString& column) const
{
    return textOfCell(named(column));
}

QString Recordset::text(int column) const
{
    return textOfCell(current(column));
}

qint64 Recordset::integer(const QString& column, qint64 ifNull) const
{
    const QVariant& v = named(column);
    if (nullCell(v))
        return ifNull;
    // A whole number of the kinds a row holds is itself, as toLongLong() gives it.
    const QMetaType type = v.data_ptr().type();
    if (type == QMetaType::fromType<int>())
        return *static_cast<const int*>(v.constData());
    if (type == QMetaType::fromType<qlonglong>())
        return *static_cast<const qlonglong*>(v.constData());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    return static_cast<qint64>(v.toDouble());
}

double Recordset::number(const QString& column, double ifNull) const
{
    const QVariant& v = named(column);
    if (nullCell(v))
        return ifNull;
    return v.toDouble();
}

ResultColumns& detail::embeddedColumns(sqlite3_stmt* h, std::vector<ResultColumns>& results)
{
    if (results.empty())
        results.resize(1);
    ResultColumns& d = results[0];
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
    return d;
}

namespace {

// The `n` columns of a result of the ODBC driver: their names, and how each is read.
void describeOdbc(SQLHANDLE h, SQLSMALLINT n, ResultColumns& d)
{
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

}  // namespace

Recordset Connection::readRows(Statement& st, size_t result, const QString& sql)
{
    if (serverLibrary())
        return readServerRows(st, result, sql);
    if (st.native)
        return readEmbeddedRows(st, sql);
    if (st.viaPlugin)
        return readPluginRows(st, sql);
    return readOdbcRows(st, result, sql);
}

Recordset Connection::readEmbeddedRows(Statement& st, const QString& sql)
{
    Recordset rs;
    if (!st.cursor)
        return rs;
    sqlite3_stmt* h = st.native;
    // Described once, from the first run's first row, and read so from then on, as the
    // driver kept the description of a statement it kept (a table another connection
    // changed meanwhile is read in the columns it had; one this connection changes makes
    // every statement prepared again).
    ResultColumns& d = detail::embeddedColumns(h, st.results);
    rs.columns_ = d.columns;
    rs.width_ = d.count;
    const int n = d.count;
    const int present = sqlite3_column_count(h);
    int rc = st.stepped;
    if (rc == SQLITE_ROW)
        rs.cells_.reserve(std::max<qsizetype>(n, std::min<qsizetype>(qsizetype(n) * d.lastRows, 1024)));
    const int given = std::min(n, present);
    embedded::Column* how = d.embedded.data();
    while (rc == SQLITE_ROW) {
        // The row's cells made in place: each value read is made where its cell lies, over the
        // empty value the block was grown with (a value of no type, which holds nothing to undo),
        // so that no value is moved and no emptied one is undone after it.
        const qsizetype at = rs.cells_.size();
        rs.cells_.resize(at + n);
        QVariant* cell = rs.cells_.data() + at;
        for (int i = 0; i < given; ++i)
            ::new (static_cast<void*>(cell + i)) QVariant(embedded::read(h, i, how[i]));
        for (int i = given; i < n; ++i)
            ::new (static_cast<void*>(cell + i)) QVariant(embedded::nothing(how[i]));
        ++rs.rowCount_;
        rc = sqlite3_step(h);
    }
    d.lastRows = rs.rowCount_;
    st.stepped = rc;
    if (rc != SQLITE_DONE) {
        const QString text = embedded::failureText(cache_->file.db, rc);
        closeCursor(st);
        throw DbError(QStringLiteral("Reading the rows failed"), sql, text);
    }
    return rs;
}

Recordset Connection::readPluginRows(Statement& st, const QString& sql)
{
    Recordset rs;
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
        const QString text = detail::driverText(q.lastError());
        q.finish();
        throw DbError(QStringLiteral("Reading the rows failed"), sql, text);
    }
    return rs;
}

Recordset Connection::readOdbcRows(Statement& st, size_t result, const QString& sql)
{
    Recordset rs;
    SQLHANDLE h = st.handle;
    SQLSMALLINT n = 0;
    if (!st.cursor || !SQL_SUCCEEDED(SQLNumResultCols(h, &n)) || n <= 0)
        return rs;
    // The columns are described once a statement; a statement whose table changed under it
    // (another connection's change of structure) returns another number of them.
    if (st.results.size() <= result)
        st.results.resize(result + 1);
    ResultColumns& d = st.results[result];
    if (!d.known || d.count != n)
        describeOdbc(h, n, d);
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
        const QString text = detail::callFailure(cache_->dbc, h, "Unable to fetch next");
        closeCursor(st);
        throw DbError(QStringLiteral("Reading the rows failed"), sql, text);
    }
    return rs;
}

}  // namespace db
