// The rows of a query handed over one at a time, each cell read where the engine keeps it
// (Connection::eachRow): on an embedded file straight from the engine's row, on the server from
// its client library's result, on the other roads from the rows read as query() reads them.

#include "platform/db/db_internal.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace db {

namespace detail {

// Where the cells of the row handed over are.
struct RowSource {
    enum class From { File, Server, Rows };
    From from = From::Rows;
    int width = 0;
    // An embedded file: the statement stepped to the row, how the driver described each column,
    // and how many of them the statement still returns.
    sqlite3_stmt* stmt = nullptr;
    embedded::Column* how = nullptr;
    int present = 0;
    // The server: its result, the row, how each column is read and what a NULL of it reads as.
    const PGresult* result = nullptr;
    int row = 0;
    std::vector<ColumnRead> reads;
    std::vector<Oid> types;
    std::vector<QVariant> nulls;
    // Any other road: the rows read.
    const Recordset* rows = nullptr;
};

}  // namespace detail

namespace {

void requireCell(const detail::RowSource& s, int column)
{
    if (column < 0 || column >= s.width)
        throw DbError(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                     "ordinal."),
                      {}, QStringLiteral("column %1 of %2").arg(column).arg(s.width));
}

bool wholeType(const QVariant& v)
{
    const int t = typeOf(v);
    return t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::LongLong || t == QMetaType::ULongLong;
}

// A cell's text as Recordset::text gives it.
QString textOfValue(const QVariant& v)
{
    if (typeOf(v) == QMetaType::QString)
        return v.isNull() ? QString() : *static_cast<const QString*>(v.constData());
    if (v.isNull())
        return QString();
    return v.toString();
}

bool readsWholeOnServer(ColumnRead how)
{
    return how == ColumnRead::Int || how == ColumnRead::UInt || how == ColumnRead::LongLong ||
           how == ColumnRead::ULongLong;
}

// A server's cell is NULL: it is given as a text of no characters, and a text of some is none.
bool nullOnServer(const detail::RowSource& s, int column, int length)
{
    return length == 0 && PQgetisnull(s.result, s.row, column);
}

}  // namespace

int RowCells::columnCount() const
{
    return source_.width;
}

QVariant RowCells::value(int column) const
{
    requireCell(source_, column);
    detail::RowSource& s = source_;
    switch (s.from) {
        case detail::RowSource::From::File:
            return column < s.present ? embedded::read(s.stmt, column, s.how[column]) : embedded::nothing(s.how[column]);
        case detail::RowSource::From::Server: {
            const auto c = static_cast<size_t>(column);
            const int length = PQgetlength(s.result, s.row, column);
            if (length == 0 && PQgetisnull(s.result, s.row, column))
                return s.nulls[c];
            return server::read(PQgetvalue(s.result, s.row, column), length, false, s.reads[c], s.types[c]);
        }
        case detail::RowSource::From::Rows:
            break;
    }
    return s.rows->at(s.row, column);
}

QString RowCells::text(int column) const
{
    requireCell(source_, column);
    detail::RowSource& s = source_;
    if (s.from == detail::RowSource::From::File && column < s.present && embedded::readsText(s.how[column]))
        return embedded::text(s.stmt, column, s.how[column]);
    if (s.from == detail::RowSource::From::Server) {
        const auto c = static_cast<size_t>(column);
        if (server::readsStoredText(s.reads[c], s.types[c])) {
            const int length = PQgetlength(s.result, s.row, column);
            if (nullOnServer(s, column, length))
                return QString();
            return embedded::textOfBytes(PQgetvalue(s.result, s.row, column), length);
        }
    }
    return textOfValue(value(column));
}

bool RowCells::isNull(int column) const
{
    requireCell(source_, column);
    const detail::RowSource& s = source_;
    if (s.from == detail::RowSource::From::File && column < s.present && embedded::readsText(s.how[column])) {
        // A text column's cell is a null value for a NULL alone, a text for a text.
        const int type = sqlite3_column_type(s.stmt, column);
        if (type == SQLITE_NULL || type == SQLITE_TEXT)
            return type == SQLITE_NULL;
    }
    if (s.from == detail::RowSource::From::Server) {
        // A NULL is a null value of every column; a value read as a text or a whole number never is.
        const ColumnRead how = s.reads[static_cast<size_t>(column)];
        if (how == ColumnRead::Text || how == ColumnRead::NarrowText || readsWholeOnServer(how))
            return nullOnServer(s, column, PQgetlength(s.result, s.row, column));
    }
    return value(column).isNull();
}

std::optional<QByteArrayView> RowCells::utf8(int column) const
{
    requireCell(source_, column);
    const detail::RowSource& s = source_;
    switch (s.from) {
        case detail::RowSource::From::File: {
            // A text stored as one (a number or bytes in the column are read otherwise), to its
            // first zero byte as the engine's text of it is read.
            if (column >= s.present || !embedded::readsText(s.how[column]) ||
                sqlite3_column_type(s.stmt, column) != SQLITE_TEXT)
                return std::nullopt;
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, column));
            if (!text)
                return std::nullopt;
            return QByteArrayView(text, static_cast<qsizetype>(std::strlen(text)));
        }
        case detail::RowSource::From::Server: {
            const auto c = static_cast<size_t>(column);
            if (!server::readsStoredText(s.reads[c], s.types[c]))
                return std::nullopt;
            const int length = PQgetlength(s.result, s.row, column);
            if (nullOnServer(s, column, length))
                return std::nullopt;
            return QByteArrayView(PQgetvalue(s.result, s.row, column), length);
        }
        case detail::RowSource::From::Rows:
            break;
    }
    return std::nullopt;
}

RowCells::Stored RowCells::stored(int column, QByteArrayView& text) const
{
    requireCell(source_, column);
    const detail::RowSource& s = source_;
    if (s.from == detail::RowSource::From::Server) {
        const auto c = static_cast<size_t>(column);
        if (server::readsStoredText(s.reads[c], s.types[c])) {
            const int length = PQgetlength(s.result, s.row, column);
            if (nullOnServer(s, column, length))
                return Stored::Null;
            text = QByteArrayView(PQgetvalue(s.result, s.row, column), length);
            return Stored::Text;
        }
    } else if (s.from == detail::RowSource::From::File && column < s.present && embedded::readsText(s.how[column])) {
        const int type = sqlite3_column_type(s.stmt, column);
        if (type == SQLITE_NULL)
            return Stored::Null;
        if (type == SQLITE_TEXT) {
            if (const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, column))) {
                text = QByteArrayView(t, static_cast<qsizetype>(std::strlen(t)));
                return Stored::Text;
            }
        }
    }
    return isNull(column) ? Stored::Null : Stored::Other;
}

bool RowCells::isWhole(int column) const
{
    requireCell(source_, column);
    const detail::RowSource& s = source_;
    if (s.from == detail::RowSource::From::File && column < s.present)
        return embedded::readsWhole(s.how[column]);
    if (s.from == detail::RowSource::From::Server)
        return readsWholeOnServer(s.reads[static_cast<size_t>(column)]);
    return wholeType(value(column));
}

std::optional<qint64> RowCells::whole(int column) const
{
    requireCell(source_, column);
    const detail::RowSource& s = source_;
    if (s.from == detail::RowSource::From::File && column < s.present && embedded::readsWhole(s.how[column]))
        return embedded::whole(s.stmt, column, s.how[column]);
    if (s.from == detail::RowSource::From::Server) {
        const ColumnRead how = s.reads[static_cast<size_t>(column)];
        if (!readsWholeOnServer(how))
            return std::nullopt;
        const int length = PQgetlength(s.result, s.row, column);
        if (nullOnServer(s, column, length))
            return std::nullopt;
        return server::whole(PQgetvalue(s.result, s.row, column), length, how);
    }
    const QVariant v = value(column);
    if (!wholeType(v) || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

qint64 RowCells::integer(int column, qint64 ifNull) const
{
    requireCell(source_, column);
    const detail::RowSource& s = source_;
    if (s.from == detail::RowSource::From::File && column < s.present && embedded::readsWhole(s.how[column]))
        return embedded::whole(s.stmt, column, s.how[column]).value_or(ifNull);
    if (s.from == detail::RowSource::From::Server && readsWholeOnServer(s.reads[static_cast<size_t>(column)])) {
        const int length = PQgetlength(s.result, s.row, column);
        if (nullOnServer(s, column, length))
            return ifNull;
        return server::whole(PQgetvalue(s.result, s.row, column), length, s.reads[static_cast<size_t>(column)]);
    }
    const QVariant v = value(column);
    if (v.isNull())
        return ifNull;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return ok ? n : static_cast<qint64>(v.toDouble());
}

void Connection::handRows(Statement& st, const QString& sql, const std::function<void(const RowCells&)>& each)
{
    const auto closed = qScopeGuard([&] { closeCursor(st); });
    detail::RowSource source;
    const RowCells cells(source);
    if (st.native && !serverLibrary()) {
        if (!st.cursor)
            return;
        sqlite3_stmt* h = st.native;
        // Described as readRows describes it, once, from the first run's first row.
        ResultColumns& d = detail::embeddedColumns(h, st.results);
        source.from = detail::RowSource::From::File;
        source.width = d.count;
        source.stmt = h;
        source.how = d.embedded.data();
        source.present = std::min<int>(d.count, sqlite3_column_count(h));
        int rc = st.stepped;
        int rows = 0;
        while (rc == SQLITE_ROW) {
            each(cells);
            ++rows;
            rc = sqlite3_step(h);
        }
        d.lastRows = rows;
        st.stepped = rc;
        if (rc != SQLITE_DONE)
            throw DbError(QStringLiteral("Reading the rows failed"), sql, embedded::failureText(cache_->file.db, rc));
        return;
    }
    if (serverLibrary()) {
        const PGresult* r = st.serverResult;
        if (!st.cursor || !r || PQnfields(r) <= 0)
            return;
        source.from = detail::RowSource::From::Server;
        source.width = PQnfields(r);
        source.result = r;
        for (int i = 0; i < source.width; ++i) {
            source.types.push_back(PQftype(r, i));
            source.reads.push_back(server::readOf(source.types.back()));
            source.nulls.push_back(server::read("", 0, true, source.reads.back(), source.types.back()));
        }
        const int rows = PQntuples(r);
        for (source.row = 0; source.row < rows; ++source.row)
            each(cells);
        return;
    }
    const Recordset rs = readRows(st, 0, sql);
    source.width = rs.columnCount();
    source.rows = &rs;
    for (source.row = 0; source.row < rs.recordCount(); ++source.row)
        each(cells);
}

}  // namespace db
