// Whole-row writes: an insert, many rows inserted in as few statements as the engines take, an
// update and a delete by key, and a row inserted under a new key, each text made once and kept.

#include "platform/db/db.h"
#include "platform/db/group_writer.h"
#include "platform/db/db_internal.h"
#include "platform/db/new_keys.h"
#include "platform/text_chars.h"

#include <algorithm>
#include <unordered_map>

namespace db {

namespace detail {

QString requireIdentifier(const QString& name)
{
    if (!isIdentifier(name))
        throw DbError(QStringLiteral("Invalid table or column name \"%1\"").arg(name));
    return name;
}

}  // namespace detail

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
        cols += detail::requireIdentifier(col);
        marks += QLatin1Char('?');
        params.push_back(val);
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(detail::requireIdentifier(table), cols, marks);
}

size_t partsHash(const std::vector<QString>& parts)
{
    size_t h = parts.size();
    for (const QString& p : parts)
        h = h * 1000003u ^ qHash(p);
    return h;
}

// The same by where the parts' characters lie, part by part.
struct Places {
    quint64 h;
    explicit Places(size_t parts) : h(parts) {}
    void add(const QString& p)
    {
        h = (h ^ static_cast<quint64>(reinterpret_cast<quintptr>(p.constData())) ^
             (static_cast<quint64>(p.size()) << 48)) *
            0x100000001B3ULL;
    }
};

size_t placesHash(const std::vector<QString>& parts)
{
    Places h(parts.size());
    for (const QString& p : parts)
        h.add(p);
    return static_cast<size_t>(h.h);
}

bool samePlace(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

bool samePlaces(const std::vector<QString>& a, const std::vector<QString>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!samePlace(a[i], b[i]))
            return false;
    return true;
}

// Throws ValueTooLong for the first text of `values` that the width given for it cannot hold;
// `nameOf` names the column of a value.
template <class NameOf>
void requireFitsIn(const QString& table, const std::vector<int>& widths, const QVariant* values, qsizetype count,
                   NameOf&& nameOf)
{
    for (qsizetype c = 0; c < count; ++c) {
        const QVariant& value = values[c];
        const int width = widths[static_cast<size_t>(c)];
        if (width <= 0 || typeOf(value) != QMetaType::QString)
            continue;
        const QString& text = *static_cast<const QString*>(value.constData());
        if (text.size() > width)
            throw ValueTooLong(table.toUpper(), nameOf(c).toUpper(), QString(), width, text);
    }
}

template <class NameOf>
void requireFitsIn(const QString& table, const std::vector<int>& widths, const Params& values, NameOf&& nameOf)
{
    requireFitsIn(table, widths, values.constData(), values.size(), std::forward<NameOf>(nameOf));
}

// The number of rows of a many-row insert as one text per number for the thread's life: a
// text made anew at each call would never be found by where it lies (madeText).
const QString& countText(size_t n)
{
    thread_local std::vector<QString> texts;
    if (texts.size() <= n)
        texts.resize(n + 1);
    if (texts[n].isNull())
        texts[n] = QString::number(n);
    return texts[n];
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
    if (widths)
        *widths = &found->widthsIn(dataSource_, widthColumns);
    return found->sql;
}

QString Connection::madeInsert(const QString& kind, const QString& table, const Row& row, const QString& tail,
                               const std::vector<int>*& widths)
{
    // The same table and columns as a row written before (each held where that row's names were,
    // as a caller's constants are) find its text without a list of their names being made.
    Places places(row.size() + 3);
    places.add(kind);
    places.add(QString());
    places.add(table);
    for (const auto& [col, val] : row)
        places.add(col);
    if (const auto p = cache_->madeByPlaces.find(static_cast<size_t>(places.h)); p != cache_->madeByPlaces.end()) {
        Cache::Made& m = *p->second;
        bool same = m.parts.size() == row.size() + 3 && samePlace(m.parts[0], kind) && m.parts[1].isNull() &&
                    samePlace(m.parts[2], table);
        for (size_t c = 0; same && c < row.size(); ++c)
            same = samePlace(m.parts[3 + c], row[c].first);
        if (same) {
            widths = &m.widthsIn(dataSource_, static_cast<qsizetype>(row.size()));
            return m.sql;
        }
    }
    std::vector<QString> parts{kind, QString(), table};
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
    if (writer_ && writer_->takes(table)) {
        writer_->add(table, row);
        return;
    }
    const std::vector<int>* widths = nullptr;
    const QString sql = madeInsert(QStringLiteral("I"), table, row, QString(), widths);
    Params params;
    params.reserve(static_cast<qsizetype>(row.size()));
    for (const auto& [col, val] : row)
        params.push_back(val);
    requireFitsIn(table, *widths, params, [&](qsizetype c) -> const QString& { return row[static_cast<size_t>(c)].first; });
    execute(sql, params);
}

QString Connection::insertRowsText(const QString& table, const QStringList& columns, size_t n,
                                   const std::vector<int>*& widths)
{
    std::vector<QString> parts{QStringLiteral("R"), countText(n), table};
    parts.insert(parts.end(), columns.begin(), columns.end());
    return madeText(
        parts,
        [&] {
            QString cols;
            QString marks = QStringLiteral("(");
            for (const QString& col : columns) {
                if (!cols.isEmpty()) {
                    cols += QLatin1String(", ");
                    marks += QLatin1String(", ");
                }
                cols += detail::requireIdentifier(col);
                marks += QLatin1Char('?');
            }
            marks += QLatin1Char(')');
            QString text = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(detail::requireIdentifier(table), cols);
            for (size_t r = 0; r < n; ++r) {
                if (r > 0)
                    text += QLatin1String(", ");
                text += marks;
            }
            return text;
        },
        columns.size(), &widths);
}

void Connection::insertRows(const QString& table, const QStringList& columns, const std::vector<Params>& rows)
{
    if (columns.isEmpty())
        throw DbError(QStringLiteral("Nothing to insert into %1").arg(table));
    if (writer_ && writer_->takes(table)) {
        for (const Params& row : rows) {
            if (row.size() != columns.size())
                throw DbError(QStringLiteral("A row of %1 values for the %2 columns of %3")
                                  .arg(row.size())
                                  .arg(columns.size())
                                  .arg(table));
            writer_->add(table, columns, row.constData(), 1);
        }
        return;
    }
    // The embedded engine takes at most 999 bound values a statement in its older releases.
    const size_t perStatement = std::max<size_t>(1, 999 / static_cast<size_t>(columns.size()));
    for (size_t first = 0; first < rows.size(); first += perStatement) {
        const size_t n = std::min(perStatement, rows.size() - first);
        const std::vector<int>* widths = nullptr;
        const QString sql = insertRowsText(table, columns, n, widths);
        Params params;
        params.reserve(static_cast<qsizetype>(n) * columns.size());
        for (size_t r = first; r < first + n; ++r) {
            if (rows[r].size() != columns.size())
                throw DbError(QStringLiteral("A row of %1 values for the %2 columns of %3")
                                  .arg(rows[r].size())
                                  .arg(columns.size())
                                  .arg(table));
            requireFitsIn(table, *widths, rows[r], [&](qsizetype c) -> const QString& { return columns[c]; });
            params += rows[r];
        }
        execute(sql, params);
    }
}

void Connection::insertRowValues(const QString& table, const QStringList& columns, const Params& values)
{
    if (columns.isEmpty())
        throw DbError(QStringLiteral("Nothing to insert into %1").arg(table));
    const auto width = static_cast<size_t>(columns.size());
    if (static_cast<size_t>(values.size()) % width != 0)
        throw DbError(QStringLiteral("%1 values for rows of the %2 columns of %3")
                          .arg(values.size())
                          .arg(columns.size())
                          .arg(table));
    const size_t rows = static_cast<size_t>(values.size()) / width;
    if (writer_ && writer_->takes(table)) {
        writer_->add(table, columns, values.constData(), rows);
        return;
    }
    // As many rows to a statement as insertRows puts in one.
    const size_t perStatement = std::max<size_t>(1, 999 / width);
    for (size_t first = 0; first < rows; first += perStatement) {
        const size_t n = std::min(perStatement, rows - first);
        const std::vector<int>* widths = nullptr;
        const QString sql = insertRowsText(table, columns, n, widths);
        for (size_t r = first; r < first + n; ++r)
            requireFitsIn(table, *widths, values.constData() + r * width, columns.size(),
                          [&](qsizetype c) -> const QString& { return columns[c]; });
        if (n == rows)
            execute(sql, values);
        else
            execute(sql, values.mid(static_cast<qsizetype>(first * width), static_cast<qsizetype>(n * width)));
    }
}

namespace {

QString whereClause(const Row& where, Params& params)
{
    QString clause;
    for (const auto& [col, val] : where) {
        clause += clause.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        if (!val.isValid() || val.isNull()) {
            clause += detail::requireIdentifier(col) + QLatin1String(" IS NULL");
        } else {
            clause += detail::requireIdentifier(col) + QLatin1String(" = ?");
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

Rows Connection::updateRow(const QString& table, const Row& values, const Row& where)
{
    if (values.empty())
        return 0;
    if (writer_ && writer_->takes(table))
        if (const std::optional<int> changed = writer_->update(table, values, where))
            return *changed;
    // Its texts are held to their columns' widths by execute(), as every UPDATE's are.
    std::vector<QString> parts{QStringLiteral("U"), QString(), table};
    parts.reserve(values.size() + 2 * where.size() + 4);
    Params params;
    params.reserve(static_cast<qsizetype>(values.size() + where.size()));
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
            sets += detail::requireIdentifier(col) + QLatin1String(" = ?");
        }
        Params unused;
        const QString clause = whereClause(where, unused);
        return QStringLiteral("UPDATE %1 SET %2%3").arg(detail::requireIdentifier(table), sets, clause);
    });
    for (const auto& [col, val] : where)
        if (val.isValid() && !val.isNull())
            params.push_back(val);
    return execute(sql, params);
}

Rows Connection::deleteRows(const QString& table, const Row& where)
{
    if (writer_ && writer_->takes(table))
        if (const std::optional<int> removed = writer_->remove(table, where))
            return *removed;
    std::vector<QString> parts{QStringLiteral("D"), QString(), table};
    whereParts(parts, where);
    const QString sql = madeText(parts, [&] {
        Params unused;
        return QStringLiteral("DELETE FROM %1%2").arg(detail::requireIdentifier(table), whereClause(where, unused));
    });
    Params params;
    for (const auto& [col, val] : where)
        if (val.isValid() && !val.isNull())
            params.push_back(val);
    return execute(sql, params);
}

void lockNewKeys(Connection& conn, const QString& table)
{
    if (conn.dialect() != Dialect::PostgreSQL)
        return;
    // Reached through the server's client library within a transaction, the lock goes with the
    // statement that follows it (the one that takes the key), as BEGIN does: one round trip for
    // both, the lock taken first.
    if (conn.holdNewKeysLock(table))
        return;
    conn.scalar(QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext(?))"), {table.toUpper()});
}

bool Connection::holdNewKeysLock(const QString& table)
{
    if (!takesNewKeysInStatement() || lost_)
        return false;
    // A table's name is an identifier: quoted as a literal, it is the same text as the value bound
    // to the statement above.
    cache_->held.push_back({QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('%1'))")
                                .arg(detail::requireIdentifier(table).toUpper()),
                            std::nullopt});
    return true;
}

bool Connection::takesNewKeysInStatement() const
{
    return detail::gNewKeysInStatement && serverLibrary() && !recorder_ && txDepth_ > 0;
}

qint64 Connection::nextKey(const QString& table, const QString& keyColumn)
{
    const QString sql = madeText({QStringLiteral("N"), QString(), table, keyColumn}, [&] {
        return QStringLiteral("SELECT MAX(%1) FROM %2")
            .arg(detail::requireIdentifier(keyColumn), detail::requireIdentifier(table));
    });
    // The highest key read from its row as it lies, without a set of rows made for it: a whole
    // number as the value's toLongLong() gives it, anything else through its value; none (a NULL,
    // an empty table) gives 1.
    qint64 next = 1;
    bool first = true;
    eachRow(sql, {}, [&](const RowCells& row) {
        if (!first || row.columnCount() == 0)
            return;
        first = false;
        if (row.isWhole(0)) {
            if (const std::optional<qint64> highest = row.whole(0))
                next = *highest + 1;
            return;
        }
        const QVariant v = row.value(0);
        if (v.isValid() && !v.isNull())
            next = v.toLongLong() + 1;
    });
    return next;
}

qint64 Connection::insertWithNewKey(const QString& table, const QString& keyColumn, Row row)
{
    if (writer_ && writer_->takes(table))
        if (const std::optional<qint64> key = writer_->addWithNewKey(table, keyColumn, row))
            return *key;
    Transaction tx(*this);
    // Without the lock two savers on one server pick the same key and the later one fails.
    lockNewKeys(*this, table);
    auto slot =
        std::find_if(row.begin(), row.end(), [&](const auto& p) { return text::sameButCase(p.first, keyColumn); });
    if (slot == row.end()) {
        row.insert(row.begin(), {keyColumn, QVariant()});
        slot = row.begin();
    }
    if (takesNewKeysInStatement() && detail::wholeNumberColumns() && detail::wholeNumberColumns()(table, keyColumn)) {
        if (const std::optional<qint64> key =
                insertTakingKey(table, keyColumn, row, static_cast<size_t>(slot - row.begin()))) {
            tx.commit();
            return *key;
        }
    }
    qint64 key = nextKey(table, keyColumn);
    // A key that another workstation took meanwhile (one that inserted without the lock above)
    // leaves the row out instead of failing: a failed statement would spoil the whole transaction
    // on a server, and a savepoint around each insert to recover from it would cost every new row
    // two more round trips. Any other fault (a value too long, a missing value) fails as a plain
    // insert does.
    const std::vector<int>* widths = nullptr;
    const QString sql = madeInsert(QStringLiteral("K"), table, row, QStringLiteral(" ON CONFLICT DO NOTHING"), widths);
    // The row is ours: its values are moved into those bound, its key's set at each attempt.
    const auto keyAt = static_cast<qsizetype>(slot - row.begin());
    Params params;
    params.reserve(static_cast<qsizetype>(row.size()));
    for (auto& [col, val] : row)
        params.push_back(std::move(val));
    for (int attempt = 0;; ++attempt) {
        params[keyAt] = key;
        if (attempt == 0)
            requireFitsIn(table, *widths, params,
                          [&](qsizetype c) -> const QString& { return row[static_cast<size_t>(c)].first; });
        if (execute(sql, params) > 0)
            break;
        if (attempt >= 20)
            throw DbError(QStringLiteral("No free key could be found for a new row of %1").arg(table), sql);
        key = std::max(key + 1, nextKey(table, keyColumn));
    }
    tx.commit();
    return key;
}

// On the server, the key of a whole-number key column is taken inside the statement that inserts
// the row: the highest there is plus one, as nextKey gives it, read back from the row inserted
// (RETURNING). One round trip (with the lock held back before it) where reading the highest key
// first took two more. A key another workstation took meanwhile leaves the row out, as above:
// nothing is returned then, and the caller goes on key by key.
std::optional<qint64> Connection::insertTakingKey(const QString& table, const QString& keyColumn, const Row& row, size_t keyAt)
{
    const std::vector<int>* widths = nullptr;
    std::vector<QString> parts{QStringLiteral("KS"), keyColumn, table};
    parts.reserve(row.size() + 3);
    for (const auto& [col, val] : row)
        parts.push_back(col);
    const QString sql = madeText(
        parts,
        [&] {
            QString cols, marks;
            for (size_t c = 0; c < row.size(); ++c) {
                if (c > 0) {
                    cols += QLatin1String(", ");
                    marks += QLatin1String(", ");
                }
                cols += detail::requireIdentifier(row[c].first);
                marks += c == keyAt ? QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)")
                                          .arg(detail::requireIdentifier(keyColumn), detail::requireIdentifier(table))
                                    : QStringLiteral("?");
            }
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT DO NOTHING RETURNING %4")
                .arg(detail::requireIdentifier(table), cols, marks, detail::requireIdentifier(keyColumn));
        },
        static_cast<qsizetype>(row.size()), &widths);
    Params params;
    params.reserve(static_cast<qsizetype>(row.size()));
    for (const auto& [col, val] : row)
        params.push_back(val);
    requireFitsIn(table, *widths, params,
                  [&](qsizetype c) -> const QString& { return row[static_cast<size_t>(c)].first; });
    params.removeAt(static_cast<qsizetype>(keyAt));
    const Recordset taken = query(sql, params);
    if (taken.isEmpty())
        return std::nullopt;
    return taken.at(0, 0).toLongLong();
}

namespace detail {

WholeNumberColumnOf& wholeNumberColumns()
{
    static WholeNumberColumnOf of;
    return of;
}

}  // namespace detail

}  // namespace db
