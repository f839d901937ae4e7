// Statements: each text prepared once and kept for the connection, its values bound and run on
// the server's handle, the plug-in's query or an embedded file's own statement, queries sent
// together, and every statement counted and passed on to whoever observes them.

#include "platform/db/db.h"
#include "platform/db/group_writer.h"
#include "platform/db/db_embedded.h"
#include "platform/db/db_internal.h"
#include "platform/db/db_trace.h"
#include "platform/text_chars.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>

namespace db {

namespace {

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

// Whether a text holds the character U+0000: four characters at a time, most texts bound being
// short ones.
bool holdsNul(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype k = 0;
    for (; k + 4 <= n; k += 4) {
        quint64 w;
        std::memcpy(&w, p + k, sizeof w);
        // Non-zero when one of the four 16-bit characters is zero.
        if ((w - 0x0001000100010001ULL) & ~w & 0x8000800080008000ULL)
            return true;
    }
    for (; k < n; ++k)
        if (p[k] == 0)
            return true;
    return false;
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

// Both engines' drivers cut a text at a NUL without a word: what follows it would be lost from a
// row written, and a row looked for by a text cut short could be another's. Such a value (from a
// file or a database brought from elsewhere) is refused, before it is bound.
void refuseNulIn(const QString& sql, const QString& text)
{
    if (const qsizetype at = text.indexOf(QChar(0)); at >= 0)
        throw DbError(QStringLiteral("The text \"%1\" is followed by the character U+0000 (NUL), which a database "
                                     "cannot keep: everything after it would be lost. Take the character out of "
                                     "the text.")
                          .arg(text::leftWhole(text, std::min<qsizetype>(at, 60))),
                      sql);
}

void refuseNul(const QString& sql, const Params& params)
{
    for (const QVariant& v : params) {
        if (typeOf(v) != QMetaType::QString)
            continue;
        const QString& text = *static_cast<const QString*>(v.constData());
        if (holdsNul(text))
            refuseNulIn(sql, text);
    }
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

std::atomic<quint64> gStatements{0};
std::atomic<quint64> gRoundTrips{0};
std::function<void(Connection&)> gRoundTripObserver;

std::function<void(const QString&)> gObserver;

StatementTracer gTracer;

// Set while the queries sent together are passed on one by one, so that the text that carries
// them all is not passed on as well.
bool gTracedApart = false;

}  // namespace

namespace detail {

bool nullValue(const QVariant& v)
{
    return isNullValue(v);
}

QVariant boundValue(const QVariant& v)
{
    return bindable(v);
}

void requireNoNul(const QString& sql, const Params& params)
{
    refuseNul(sql, params);
}

void trace(Connection& conn, const QString& sql, const Params& params)
{
    if (gTracer)
        gTracer(conn, sql, params);
}

bool tracing()
{
    return static_cast<bool>(gTracer);
}

bool tracedApart()
{
    return gTracedApart;
}

bool observed()
{
    return static_cast<bool>(gObserver);
}

void countStatement(const QString& sql)
{
    gStatements.fetch_add(1, std::memory_order_relaxed);
    if (gObserver)
        gObserver(sql);
}

void countRoundTrip(Connection& conn)
{
    gRoundTrips.fetch_add(1, std::memory_order_relaxed);
    if (gRoundTripObserver)
        gRoundTripObserver(conn);
}

}  // namespace detail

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

Connection::Statement& Connection::prepared(const QString& sql)
{
    if (!isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."), sql);
    // Two places a text may be kept in, the one found last in front.
    Cache::Recent* pair = &cache_->recent[detail::slotOf(sql.constData(), cache_->recent.size()) & ~size_t(1)];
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
        forgetServerStatements();
    auto st = std::make_unique<Statement>();
    if (embedded()) {
        prepareEmbedded(*st, sql);
    } else if (serverLibrary()) {
        // Prepared on the server when it first runs, with the types of the values it is given.
    } else if (dialect_ == Dialect::Other || !cache_->dbc) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(QStringLiteral("Cannot prepare the statement"), sql, detail::driverText(q.lastError()));
        st->plugin.emplace(std::move(q));
    } else {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, cache_->dbc, &st->handle))) {
            st->handle = nullptr;
            throw failure(sql, detail::callFailure(cache_->dbc, nullptr, "Unable to allocate statement"),
                          QStringLiteral("Cannot prepare the statement"));
        }
        SQLSetStmtAttr(st->handle, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY),
                       SQL_IS_UINTEGER);
        if (!SQL_SUCCEEDED(SQLPrepareW(st->handle, reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(sql.utf16())),
                                       SQLINTEGER(sql.size()))))
            throw failure(sql, detail::callFailure(cache_->dbc, st->handle, "Unable to prepare statement"),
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

quint64 roundTripCount()
{
    return gRoundTrips.load(std::memory_order_relaxed);
}

void setRoundTripObserver(std::function<void(Connection& conn)> observer)
{
    gRoundTripObserver = std::move(observer);
}

void setStatementObserver(std::function<void(const QString& sql)> observer)
{
    gObserver = std::move(observer);
}

void setStatementTracer(StatementTracer tracer)
{
    gTracer = std::move(tracer);
}

namespace {

// Binds a date and time as the SQL plug-in does: to the fraction of a second the column keeps.
SQLRETURN bindOdbcTimestamp(SQLHANDLE h, SQLUSMALLINT number, const QDateTime& at, BoundValue& b, int precision,
                            SQLLEN* nullIndicator)
{
    const QDate d = at.date();
    const QTime t = at.time();
    // The digits of a second beyond the 20 characters up to the seconds' point.
    const int digits = precision - 20;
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
    return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_TIMESTAMP, SQL_TIMESTAMP, SQLULEN(precision),
                            SQLSMALLINT(std::max(0, digits)), &b.stamp, 0, nullIndicator);
}

// Binds a text as the SQL plug-in does, as UTF-16 (`wide`) or as the UTF-8 the embedded engine's
// driver keeps.
SQLRETURN bindOdbcText(SQLHANDLE h, SQLUSMALLINT number, const QString& text, BoundValue& b, bool wide, bool null)
{
    b.text = text;
    // The plug-in's size: the UTF-16 bytes with a terminator; longer texts than
    // 254 bytes go as long texts.
    const SQLULEN size = SQLULEN(b.text.size() + 1) * sizeof(char16_t);
    const SQLSMALLINT sqlType = size > 254 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    if (wide) {
        if (!null)
            b.indicator = SQLLEN(b.text.size()) * SQLLEN(sizeof(char16_t));
        return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_WCHAR, sqlType, size, 0,
                                const_cast<ushort*>(b.text.utf16()), SQLLEN(size), &b.indicator);
    }
    b.bytes = b.text.toUtf8();
    if (!null)
        b.indicator = SQLLEN(b.bytes.size());
    return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_CHAR, sqlType, size, 0,
                            const_cast<char*>(b.bytes.constData()), SQLLEN(b.bytes.size() + 1), &b.indicator);
}

// Binds the `number`-th value as the SQL plug-in binds it (the same C and SQL types); a kind of
// value not bound here gives SQL_ERROR.
SQLRETURN bindOdbcValue(SQLHANDLE h, SQLUSMALLINT number, const QVariant& v, BoundValue& b, bool wide,
                        int precision)
{
    const bool null = isNullValue(v);
    b.indicator = null ? SQL_NULL_DATA : 0;
    SQLLEN* nullIndicator = null ? &b.indicator : nullptr;
    switch (v.typeId()) {
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            b.date = {SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())};
            return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_DATE, SQL_DATE, 0, 0, &b.date, 0,
                                    nullIndicator);
        }
        case QMetaType::QTime: {
            const QTime t = v.toTime();
            b.time = {SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())};
            return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_TIME, SQL_TIME, 0, 0, &b.time, 0,
                                    nullIndicator);
        }
        case QMetaType::QDateTime:
            return bindOdbcTimestamp(h, number, v.toDateTime(), b, precision, nullIndicator);
        case QMetaType::Int:
            b.integer = v.toInt();
            return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &b.integer, 0,
                                    nullIndicator);
        case QMetaType::UInt:
            b.unsignedInteger = v.toUInt();
            return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_ULONG, SQL_NUMERIC, 15, 0,
                                    &b.unsignedInteger, 0, nullIndicator);
        case QMetaType::LongLong:
            b.big = v.toLongLong();
            return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &b.big, 0,
                                    nullIndicator);
        case QMetaType::Double:
            b.number = v.toDouble();
            return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &b.number, 0,
                                    nullIndicator);
        case QMetaType::Bool:
            b.bit = v.toBool() ? 1 : 0;
            return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 0, 0, &b.bit, 0,
                                    nullIndicator);
        case QMetaType::QString:
            return bindOdbcText(h, number, v.toString(), b, wide, null);
        case QMetaType::QByteArray:
            b.bytes = v.toByteArray();
            if (!null)
                b.indicator = SQLLEN(b.bytes.size());
            return SQLBindParameter(h, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                    SQLULEN(b.bytes.size()), 0, const_cast<char*>(b.bytes.constData()),
                                    SQLLEN(b.bytes.size()), &b.indicator);
        default:
            return SQL_ERROR;
    }
}

}  // namespace

void Connection::bindAndExec(Statement& st, const QString& sql, const Params& params)
{
    // On an embedded file a text is looked at for a NUL as it is narrowed for the engine, and
    // each value bound as it is looked at, on the statement reset first.
    const bool file = embedded();
    if (file) {
        closeCursor(st);
        narrowEmbedded(st, sql, params);
    } else {
        refuseNul(sql, params);
    }
    if (beginPending_ && serverLibrary())
        detail::countStatement(QStringLiteral("BEGIN"));
    detail::countStatement(sql);
    if (gTracer && !gTracedApart)
        gTracer(*this, sql, params);
    if (file) {
        execEmbedded(st, sql, params);
        return;
    }
    closeCursor(st);
    if (serverLibrary()) {
        execServer(st, sql, params);
        return;
    }
    st.viaPlugin = !st.handle || !std::all_of(params.begin(), params.end(), bindsDirectly);
    if (st.handle && !st.viaPlugin) {
        execOdbc(st, sql, params);
        return;
    }
    if (st.handle && !st.plugin) {
        // A kind of value not bound here: the plug-in runs this one (on a handle of its own).
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(QStringLiteral("Cannot prepare the statement"), sql, detail::driverText(q.lastError()));
        st.plugin.emplace(std::move(q));
    }
    QSqlQuery& q = *st.plugin;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params[i]));
    if (!q.exec()) {
        const QString text = detail::driverText(q.lastError());
        q.finish();
        throw failure(sql, text);
    }
}

void Connection::execOdbc(Statement& st, const QString& sql, const Params& params)
{
    SQLHANDLE h = st.handle;
    // The values as the SQL plug-in binds them (the same C and SQL types, so that the engines
    // see the same values), except that the embedded engine's driver gets its texts as the
    // UTF-8 it keeps them in, not as UTF-16 that it would convert.
    const bool wide = dialect_ != Dialect::SQLite;
    st.bound.resize(static_cast<size_t>(params.size()));
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QVariant v = bindable(params[i]);
        if (v.typeId() == QMetaType::QDateTime && cache_->datetimePrecision < 0)
            cache_->datetimePrecision = timestampColumnSize(cache_->dbc);
        const SQLRETURN r = bindOdbcValue(h, static_cast<SQLUSMALLINT>(i + 1), v, st.bound[static_cast<size_t>(i)],
                                          wide, cache_->datetimePrecision);
        if (!SQL_SUCCEEDED(r))
            throw failure(sql, detail::callFailure(cache_->dbc, h, "Unable to bind variable"));
    }
    const SQLRETURN r = SQLExecute(h);
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
        const QString text = detail::callFailure(cache_->dbc, h, "Unable to execute statement");
        SQLFreeStmt(h, SQL_CLOSE);
        throw failure(sql, text);
    }
    SQLSMALLINT columns = 0;
    SQLNumResultCols(h, &columns);
    st.cursor = columns > 0;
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
    const int boundNow = st.boundNow;
    st.boundNow = 0;
    st.cursor = false;
    st.stepped = SQLITE_DONE;
    if (st.nothing)
        return;
    if (!st.native) {
        // A change the engine could not prepare before (its table made since, say) is prepared
        // again at each run, as the driver does. It holds nothing bound yet.
        st.atMarks.assign(st.atMarks.size(), {});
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
    if (boundNow < 0)
        throw failure(sql, embedded::driverText("unsupported parameter type"));
    if (boundNow == 0)
        bindEmbedded(st, sql, params);
    sqlite3_stmt* h = st.native;
    st.live = true;
    const int rc = embedded::step(cache_->file, h, st.kind);
    st.stepped = rc;
    if (rc == SQLITE_ROW) {
        st.cursor = true;
    } else if (rc == SQLITE_DONE) {
        st.cursor = st.kind == embedded::Kind::Query && sqlite3_column_count(h) > 0;
    } else {
        const QString failed = embedded::failureText(db, rc);
        sqlite3_reset(h);
        st.live = false;
        throw failure(sql, failed);
    }
}

[[gnu::always_inline]] inline bool Connection::bindOneEmbedded(Statement& st, qsizetype i, const QVariant& v, int type)
{
    using Kept = Statement::AtMark::Kind;
    sqlite3_stmt* h = st.native;
    const int number = static_cast<int>(i + 1);
    Statement::AtMark& mark = st.atMarks[static_cast<size_t>(i)];
    // The kinds nearly every value is of are bound here, as embedded::bind binds them; a value of
    // no type, or one made null, is a NULL. A mark that holds the value already (the same NULL,
    // number, or text's bytes where the engine reads them) is left as it is.
    const bool plain = type == QMetaType::QString || type == QMetaType::LongLong || type == QMetaType::Int ||
                       type == QMetaType::Double;
    if (type == QMetaType::UnknownType || (plain && v.data_ptr().is_null)) {
        if (mark.kind != Kept::Null) {
            sqlite3_bind_null(h, number);
            mark.kind = Kept::Null;
        }
        return true;
    }
    int rc = SQLITE_OK;
    qint64 bits = 0;
    switch (type) {
        case QMetaType::QString: {
            const QByteArray& text = st.texts[static_cast<size_t>(i)];
            if (mark.kind == Kept::Text && mark.at == text.constData() && mark.length == text.size())
                return true;
            mark.kind = Kept::None;
            rc = sqlite3_bind_text(h, number, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
            if (rc == SQLITE_OK)
                mark = {Kept::Text, 0, text.constData(), text.size()};
            break;
        }
        case QMetaType::LongLong:
        case QMetaType::Int:
            bits = type == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                          : *static_cast<const qlonglong*>(v.constData());
            if (mark.kind == Kept::Integer && mark.bits == bits)
                return true;
            mark.kind = Kept::None;
            rc = sqlite3_bind_int64(h, number, bits);
            if (rc == SQLITE_OK)
                mark = {Kept::Integer, bits, nullptr, 0};
            break;
        case QMetaType::Double: {
            const double d = *static_cast<const double*>(v.constData());
            std::memcpy(&bits, &d, sizeof bits);
            if (mark.kind == Kept::Real && mark.bits == bits)
                return true;
            mark.kind = Kept::None;
            rc = sqlite3_bind_double(h, number, d);
            if (rc == SQLITE_OK)
                mark = {Kept::Real, bits, nullptr, 0};
            break;
        }
        default: {
            // Any other kind is bound each time, its bytes (if any) made anew. As bindable()
            // makes them: a value of a plain type is null when it was made so (what isNull()
            // reads of it).
            mark.kind = Kept::None;
            bool null = false;
            switch (type) {
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                case QMetaType::Float:
                case QMetaType::Bool:
                    null = v.data_ptr().is_null;
                    break;
                default:
                    null = isNullValue(v);
                    break;
            }
            if (null) {
                sqlite3_bind_null(h, number);
                return true;
            }
            return embedded::bind(h, number, v, st.texts[static_cast<size_t>(i)]);
        }
    }
    // A value for a mark the statement does not have is given and ignored, as the driver does.
    return rc == SQLITE_OK || rc == SQLITE_RANGE;
}

void Connection::narrowEmbedded(Statement& st, const QString& sql, const Params& params)
{
    const auto n = static_cast<size_t>(params.size());
    if (st.texts.size() < n)
        st.texts.resize(n);
    if (st.atMarks.size() < n)
        st.atMarks.resize(n);
    // Each value is bound as it is looked at, where it can be now: on a statement prepared that
    // counts no more marks than it is given values (one that counts more fails before anything is
    // bound). A value the engine cannot take is said so when the statement runs.
    bool binding = st.native && !st.nothing && params.size() >= st.markers;
    st.boundNow = binding ? 1 : 0;
    // The bytes kept for each mark lie apart, each in a block of its own that a run of other
    // statements has mostly pushed out of the processor's cache: each block is asked for ahead,
    // so that the waits for them overlap rather than follow one another.
    for (size_t i = 0; i < n; ++i)
        if (const void* kept = st.texts[i].data_ptr().d_ptr())
            __builtin_prefetch(kept, 1);
    for (size_t i = 0; i < n; ++i) {
        const QVariant& v = params[static_cast<qsizetype>(i)];
        const int type = typeOf(v);
        if (type == QMetaType::QString && !v.data_ptr().is_null) {
            const QString& text = *static_cast<const QString*>(v.constData());
            const embedded::Narrowed narrowed = embedded::utf8Over(text, st.texts[i]);
            // Bytes written over those the engine holds at the mark leave it to be bound again.
            if (!narrowed.same)
                st.atMarks[i].kind = Statement::AtMark::Kind::None;
            if (narrowed.nul) {
                // Nothing of this run is taken as bound by a later run that does not look again.
                st.boundNow = 0;
                refuseNulIn(sql, text);
            }
        }
        if (binding && !bindOneEmbedded(st, static_cast<qsizetype>(i), v, type)) {
            binding = false;
            st.boundNow = -1;
        }
    }
}

void Connection::bindEmbedded(Statement& st, const QString& sql, const Params& params)
{
    for (qsizetype i = 0; i < params.size(); ++i)
        if (!bindOneEmbedded(st, i, params[i], typeOf(params[i])))
            throw failure(sql, embedded::driverText("unsupported parameter type"));
}

int Connection::runDirectlyEmbedded(const QString& sql)
{
    const detail::Head head = detail::headOf(sql);
    // The parts of a transaction a run takes again and again are kept prepared like the rest.
    if (head == detail::Head::Savepoint || head == detail::Head::Release || head == detail::Head::Rollback) {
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
    if (st.serverResult) {
        PQclear(st.serverResult);
        st.serverResult = nullptr;
        st.cursor = false;
        return;
    }
    if (st.native) {
        // A statement left unfinished would keep the file locked for reading. One reset since it
        // last ran is enough.
        if (st.live)
            sqlite3_reset(st.native);
        st.live = false;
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

Recordset Connection::query(const QString& sql, const Params& params)
{
    // While a group writer holds statements, a read meets what it holds of the tables it names.
    if (writer_ && writer_->holdsStatements() && writer_->held() > 0)
        writer_->beforeStatement(sql, true);
    return revived(true, [&] {
        Statement& st = prepared(sql);
        bindAndExec(st, sql, params);
        Recordset rs = readRows(st, 0, sql);
        closeCursor(st);
        return rs;
    });
}

void Connection::eachRow(const QString& sql, const Params& params, const std::function<void(const RowCells&)>& each)
{
    // Run again where query() would be; the rows are handed over once the statement has run.
    Statement* st = revived(true, [&] {
        Statement* s = &prepared(sql);
        bindAndExec(*s, sql, params);
        return s;
    });
    handRows(*st, sql, each);
}

std::vector<Recordset> Connection::queryMany(const std::vector<Query>& queries)
{
    if (writer_ && writer_->holdsStatements())
        for (const Query& one : queries)
            if (writer_->held() > 0)
                writer_->beforeStatement(one.sql, true);
    if (dialect_ != Dialect::PostgreSQL || queries.size() < 2) {
        std::vector<Recordset> sets;
        for (const Query& one : queries)
            sets.push_back(query(one.sql, one.params));
        return sets;
    }
    if (serverLibrary())
        return revived(true, [&] { return queryTogetherServer(queries); });
    return revived(true, [&] { return queryTogether(queries); });
}

std::vector<Recordset> Connection::queryTogether(const std::vector<Query>& queries)
{
    std::vector<Recordset> sets;
    sets.reserve(queries.size());
    Params params;
    const QString sql = togetherText(queries, params);
    if (gTracer)
        for (const Query& one : queries)
            gTracer(*this, one.sql, one.params);
    Statement& st = prepared(sql);
    gTracedApart = true;
    {
        const auto traced = qScopeGuard([] { gTracedApart = false; });
        bindAndExec(st, sql, params);
    }
    for (size_t i = 0; i < queries.size(); ++i) {
        if (i > 0)
            nextTogetherResult(st, i, queries);
        sets.push_back(readRows(st, i, queries[i].sql));
    }
    closeCursor(st);
    return sets;
}

QString Connection::togetherText(const std::vector<Query>& queries, Params& params)
{
    // The driver sends several statements as one text, its values written in by the driver,
    // which the server would parse and plan afresh each time: each query runs instead as a
    // statement prepared on the server once per connection (its plan kept), executed by name.
    QString prepare;
    std::vector<std::pair<QString, QString>> named;
    QString sql;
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
        detail::countStatement(prepare);
        if (!p.exec(prepare))
            throw failure(prepare, detail::driverText(p.lastError()));
        for (const auto& [text, name] : named)
            cache_->serverNames.emplace(text, name);
    }
    return sql;
}

void Connection::nextTogetherResult(Statement& st, size_t i, const std::vector<Query>& queries)
{
    QString text;
    bool more = true;
    if (st.viaPlugin) {
        more = st.plugin->nextResult();
        if (!more)
            text = detail::driverText(st.plugin->lastError());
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
                text = detail::callFailure(cache_->dbc, st.handle, "Unable to fetch last");
        }
    }
    if (!more) {
        closeCursor(st);
        throw DbError(QStringLiteral("The rows of query %1 of %2 did not come").arg(i + 1).arg(queries.size()),
                      queries[i].sql, text);
    }
}

namespace detail {

// Statements that change the structure or steer the transaction run directly, unprepared: some
// drivers only describe a prepared statement until it is executed with parameters, and a change
// of structure outdates what was prepared before it.
Head headOf(const QString& sql)
{
    // The text's first characters past its blanks (as trimmed() takes them off), matched in any
    // case; a word that ends in a blank ("SET ") is followed by more than blanks. No text is made:
    // every statement without values run (a savepoint, its release) is looked at so.
    const qsizetype n = sql.size();
    qsizetype from = 0;
    while (from < n && sql.at(from).isSpace())
        ++from;
    qsizetype to = n;
    while (to > from && sql.at(to - 1).isSpace())
        --to;
    const QStringView text = QStringView(sql).mid(from, to - from);
    static constexpr std::pair<const char*, Head> kHeads[] = {
        {"CREATE", Head::Create},       {"ALTER", Head::Alter},     {"DROP", Head::Drop},
        {"SAVEPOINT", Head::Savepoint}, {"RELEASE", Head::Release}, {"ROLLBACK", Head::Rollback},
        {"SET ", Head::Set}};
    for (const auto& [word, head] : kHeads)
        if (text.startsWith(QLatin1String(word), Qt::CaseInsensitive))
            return head;
    return Head::Other;
}

}  // namespace detail

Rows Connection::execute(const QString& sql, const Params& params)
{
    // A text typed into a box reaches a column through a plain UPDATE as well as through a
    // whole-row write: each is held to the width of the column it writes.
    requireUpdateFits(sql, params);
    if (detail::gWriteGate && txDepth_ == 0)
        detail::gWriteGate(*this);
    // A statement of a table whose new rows a group writer holds meets them where it would have.
    if (writer_ && writer_->held() > 0)
        writer_->beforeStatement(sql);
    return revived(false, [&] { return run(sql, params); });
}

Rows Connection::run(const QString& sql, const Params& params)
{
    using detail::Head;
    const Head head = params.isEmpty() ? detail::headOf(sql) : Head::Other;
    const bool direct = head != Head::Other;
    // A savepoint the caller sets itself is there to recover from a failed statement: from then
    // on in the transaction no write is sent ahead of its answer (see Rows).
    if (head == Head::Savepoint && txDepth_ > 0)
        ++cache_->savepoints;
    const bool structure = head == Head::Create || head == Head::Alter || head == Head::Drop;
    // On the server reached through its client library the parts of a transaction a run takes
    // again and again (a savepoint, its release or rollback) are kept prepared like the rest.
    if (direct && (structure || !serverLibrary()))
        return runDirect(sql, params, structure);
    if (recorder_)
        recorder_->before(*this, sql, params);
    Statement& st = prepared(sql);
    const bool ahead = sendsAhead(sql);
    cache_->sendWriteAhead = ahead;
    {
        // A statement that fails sends nothing ahead of the next.
        auto notAhead = qScopeGuard([&] { cache_->sendWriteAhead = false; });
        bindAndExec(st, sql, params);
        notAhead.dismiss();
    }
    if (ahead)
        return Rows(cache_->sent.back().write);
    const int affected = affectedBy(st);
    if (recorder_)
        recorder_->ran(sql, params);
    return affected;
}

int Connection::runDirect(const QString& sql, const Params& params, bool structure)
{
    if (!isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."), sql);
    if (structure) {
        forgetServerStatements();
        // Prepared again under new names: a changed table may change what they return.
        cache_->serverNames.clear();
    }
    if (beginPending_ && serverLibrary())
        detail::countStatement(QStringLiteral("BEGIN"));
    detail::countStatement(sql);
    if (gTracer)
        gTracer(*this, sql, {});
    if (recorder_)
        recorder_->before(*this, sql, params);
    int affected = 0;
    if (embedded()) {
        affected = runDirectlyEmbedded(sql);
    } else if (serverLibrary()) {
        affected = runDirectlyServer(sql);
    } else {
        QSqlQuery q(database());
        if (!q.exec(sql))
            throw failure(sql, detail::driverText(q.lastError()));
        affected = q.numRowsAffected();
    }
    if (recorder_)
        recorder_->ran(sql, params);
    return affected;
}

int Connection::affectedBy(Statement& st)
{
    int affected = -1;
    if (st.native) {
        affected = st.kind == embedded::Kind::Change ? sqlite3_changes(cache_->file.db) : 0;
        closeCursor(st);
    } else if (serverLibrary()) {
        affected = st.serverResult ? server::affectedRows(st.serverResult) : -1;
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

}  // namespace db
