// One read sent once for several keys: a run over many taxpayers that reads the same rows of each
// of them (his profile, his year's records) sends each read once for a group of them, where each
// statement's own cost on the server (its portal, its executor started and ended, its answer sent)
// is most of what such a small read costs.

#include "platform/db/db_internal.h"

#include <algorithm>

namespace db {

namespace {

// What a value of a group's read is: the same for every key, or the key itself, as a text or as
// a whole number (a computation's key bound as the number whose digits the key's text holds).
enum class Bound { Same, TextKey, NumberKey };

bool isNumber(const QVariant& v)
{
    const int type = typeOf(v);
    return !v.isNull() && (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                           type == QMetaType::ULongLong);
}

// The kind of `v` bound for `key`: the key as a text, as a number, or neither.
Bound boundOf(const QVariant& v, const QString& key)
{
    if (typeOf(v) == QMetaType::QString && !v.isNull() && v.toString() == key)
        return Bound::TextKey;
    if (isNumber(v) && QString::number(v.toLongLong()) == key)
        return Bound::NumberKey;
    return Bound::Same;
}

// Where a group's read may go as one statement: the texts alike, and each value either the same
// for every key or the key itself for every key (each time a text, or each time a whole number).
// Gives what each value is.
std::optional<std::vector<Bound>> keyPlaces(const GroupedQuery& group)
{
    const std::vector<Query>& each = group.each;
    if (each.size() < 2 || static_cast<size_t>(group.keys.size()) != each.size())
        return std::nullopt;
    const Query& first = each.front();
    if (first.sql.contains(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype n = first.params.size();
    std::vector<Bound> places(static_cast<size_t>(n), Bound::Same);
    for (qsizetype p = 0; p < n; ++p)
        places[static_cast<size_t>(p)] = boundOf(first.params[p], group.keys.front());
    for (size_t i = 0; i < each.size(); ++i) {
        if (each[i].sql != first.sql || each[i].params.size() != n)
            return std::nullopt;
        const QString& key = group.keys[static_cast<qsizetype>(i)];
        for (qsizetype p = 0; p < n; ++p) {
            Bound& place = places[static_cast<size_t>(p)];
            if (place != Bound::Same && boundOf(each[i].params[p], key) != place)
                place = Bound::Same;
        }
    }
    bool any = false;
    for (qsizetype p = 0; p < n; ++p) {
        if (places[static_cast<size_t>(p)] != Bound::Same) {
            any = true;
            continue;
        }
        // A value that is not the key is bound once for all of them.
        const QVariant& v = first.params[p];
        for (size_t i = 1; i < each.size(); ++i) {
            const QVariant& w = each[i].params[p];
            if (typeOf(w) != typeOf(v) || w.isNull() != v.isNull() || w != v)
                return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    return places;
}

// The array of the keys as the server reads a text[] written out: each quoted, its "\" and '"'
// escaped, so that blanks, commas and braces in a key stay in it.
QString keysArray(const QStringList& keys)
{
    QString out;
    out.reserve(keys.size() * 16 + 2);
    out += QLatin1Char('{');
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += QLatin1Char('"');
        const QStringView key(keys[i]);
        qsizetype plain = 0;
        for (qsizetype at = 0; at < key.size(); ++at) {
            if (key[at] != QLatin1Char('"') && key[at] != QLatin1Char('\\'))
                continue;
            out += key.sliced(plain, at - plain);
            out += QLatin1Char('\\');
            plain = at;
        }
        out += key.sliced(plain);
        out += QLatin1Char('"');
    }
    out += QLatin1Char('}');
    return out;
}

// The read run once for every key of an array: each marker of the key read from the key's row,
// the key's ordinal added as the last column. The lateral join runs the read once for each key in
// the array's order, its rows in the read's own order; the client checks that they come so.
// Markers are counted as the connection counts them (a "?" outside single quotes); none when the
// values are not as many as the markers.
std::optional<Query> groupedQuery(const GroupedQuery& group, const std::vector<Bound>& places)
{
    const Query& first = group.each.front();
    QString inner;
    inner.reserve(first.sql.size() + 16);
    Query out;
    out.params.push_back(keysArray(group.keys));
    bool quoted = false;
    size_t marker = 0;
    // The text between the markers goes over in whole.
    const QStringView sql(first.sql);
    qsizetype plain = 0;
    for (qsizetype at = 0; at < sql.size(); ++at) {
        const QChar c = sql[at];
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c != QLatin1Char('?') || quoted)
            continue;
        inner += sql.sliced(plain, at - plain);
        plain = at + 1;
        if (marker >= places.size())
            return std::nullopt;
        if (places[marker] == Bound::TextKey) {
            inner += QLatin1String("g.movrel_key");
        } else if (places[marker] == Bound::NumberKey) {
            inner += QLatin1String("CAST(g.movrel_key AS bigint)");
        } else {
            inner += QLatin1Char('?');
            out.params.push_back(first.params[static_cast<qsizetype>(marker)]);
        }
        ++marker;
    }
    inner += sql.sliced(plain);
    if (marker != places.size())
        return std::nullopt;
    // The read sits behind an OFFSET 0, which the planner does not pull up into the join: it runs
    // as a key's own read does, on its indexes, once for each key in turn. Pulled up, a read
    // without an ORDER BY could be joined to the keys by a scan of its whole table and a hash.
    // The keys' LIMIT (their number, which it never cuts) lets the plan kept for the statement
    // count them as they are: without it the server takes an array of keys for a hundred, finds
    // that plan dearer than one made for the keys given, and plans the statement afresh at every
    // execution.
    out.sql = QStringLiteral("SELECT q.*, g.movrel_n FROM (SELECT * FROM pg_catalog.unnest(CAST(? AS text[])) WITH "
                             "ORDINALITY AS u(movrel_key, movrel_n) LIMIT %2) AS g CROSS JOIN LATERAL (SELECT * "
                             "FROM (%1) AS movrel_read OFFSET 0) AS q")
                  .arg(inner)
                  .arg(group.keys.size());
    return out;
}

}  // namespace

bool Connection::cutGrouped(const Recordset& whole, size_t keys, std::vector<Recordset>& into)
{
    into.clear();
    const int width = whole.columnCount() - 1;
    if (width < 1)
        return false;
    const int rows = whole.recordCount();
    // Every row's ordinal, checked to run from 1 to the keys' number without going back.
    std::vector<int> starts(keys + 1, rows);
    qint64 last = 0;
    for (int row = 0; row < rows; ++row) {
        const QVariant& n = whole.at(row, width);
        bool ok = false;
        const qint64 ordinal = n.toLongLong(&ok);
        if (!ok || ordinal < last || ordinal < 1 || ordinal > static_cast<qint64>(keys))
            return false;
        for (qint64 k = last; k < ordinal; ++k)
            starts[static_cast<size_t>(k)] = row;
        last = ordinal;
    }
    for (size_t k = static_cast<size_t>(last); k < keys; ++k)
        starts[k] = rows;
    starts[keys] = rows;
    std::shared_ptr<const Recordset::Columns> columns = whole.columns_->lessLast;
    if (!columns) {
        auto made = std::make_shared<Recordset::Columns>();
        const QStringList& names = whole.columnNames();
        for (int c = 0; c < width; ++c)
            made->add(names[c]);
        whole.columns_->lessLast = made;
        columns = std::move(made);
    }
    into.resize(keys);
    for (size_t k = 0; k < keys; ++k) {
        Recordset& rs = into[k];
        rs.columns_ = columns;
        rs.width_ = width;
        const int from = starts[k];
        const int to = starts[k + 1];
        rs.cells_.reserve(static_cast<qsizetype>(to - from) * width);
        for (int row = from; row < to; ++row)
            for (int c = 0; c < width; ++c)
                rs.cells_.push_back(whole.at(row, c));
        rs.rowCount_ = to - from;
    }
    return true;
}

std::vector<std::vector<Recordset>> Connection::queryGrouped(const std::vector<GroupedQuery>& groups)
{
    // Each group sent as one statement where it can go so, else as its reads; all in one queryMany.
    std::vector<Query> sent;
    struct Place {
        size_t at = 0;         // its first statement among those sent
        bool grouped = false;  // one statement for all its keys
    };
    std::vector<Place> places(groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        const GroupedQuery& group = groups[g];
        places[g].at = sent.size();
        if (dialect_ == Dialect::PostgreSQL) {
            if (const auto bound = keyPlaces(group)) {
                if (auto one = groupedQuery(group, *bound)) {
                    places[g].grouped = true;
                    sent.push_back(std::move(*one));
                    continue;
                }
            }
        }
        for (const Query& q : group.each)
            sent.push_back(q);
    }
    std::vector<Recordset> read = queryMany(sent);
    std::vector<std::vector<Recordset>> out(groups.size());
    std::vector<size_t> again;
    for (size_t g = 0; g < groups.size(); ++g) {
        const size_t n = groups[g].each.size();
        if (!places[g].grouped) {
            out[g].reserve(n);
            for (size_t i = 0; i < n; ++i)
                out[g].push_back(std::move(read[places[g].at + i]));
        } else if (!cutGrouped(read[places[g].at], n, out[g])) {
            again.push_back(g);
        }
    }
    // Rows that came back out of their keys' order: each key read alone, as it would have been.
    if (!again.empty()) {
        std::vector<Query> alone;
        for (const size_t g : again)
            for (const Query& q : groups[g].each)
                alone.push_back(q);
        std::vector<Recordset> readAlone = queryMany(alone);
        size_t at = 0;
        for (const size_t g : again) {
            out[g].clear();
            for (size_t i = 0; i < groups[g].each.size(); ++i)
                out[g].push_back(std::move(readAlone[at++]));
        }
    }
    return out;
}

void Connection::tookNameLock(const QString& name)
{
    if (txDepth_ == 0)
        throw DbError(QStringLiteral("A lock on \"%1\" is held only within a transaction").arg(name));
    if (dialect_ == Dialect::PostgreSQL && !heldNames_.contains(name))
        heldNames_ << name;
}

}  // namespace db
