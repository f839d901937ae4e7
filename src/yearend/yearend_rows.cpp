#include "yearend/yearend.h"
#include "yearend/yearend_internal.h"

#include "platform/db/db_error.h"
#include "platform/db/new_keys.h"
#include "platform/text_chars.h"
#include "taxpayer/common.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

// The rows the year end copies by the registered columns, the texts of its statements, and what
// a run keeps from one taxpayer to the next and from one step of a taxpayer to the next.

namespace yearend::internal {

// What the year end finds again for the same texts (a statement made of names, the columns a
// set of names gives values), by where those texts lie (Places). Each entry holds a copy of every
// text it was found for, so that their characters stay where they are and no other text can come
// to lie there while the entry lasts; no entry pushes out another, so that two found by turns
// never make each other again (the year end finds a few dozen in all).
template <typename Found>
using FoundByPlaces = std::unordered_map<Places, Found, PlacesHash>;

// The entry of `found` for `key`, made by `make` when there is none. A memo that has grown past
// what the year end's own texts need (texts made anew for each use would grow it without end) is
// emptied and begins again, so that what it holds stays bounded.
template <typename Found, typename Make>
const Found& foundFor(FoundByPlaces<Found>& found, const Places& key, Make&& make)
{
    auto it = found.find(key);
    if (it == found.end()) {
        if (found.size() >= 4096)
            found.clear();
        it = found.emplace(key, make()).first;
    }
    return it->second;
}

// The year end names its statements, columns and tables by constants, each again for every
// taxpayer: the text of each is made once and the same text given from then on, so that the
// connection finds its statement and a result its column by the text kept, unread. The text kept
// under a place is checked against the characters there, so that a text of the same place made
// anew is never taken for another.
QString S(const char* text)
{
    thread_local std::unordered_map<const char*, QString> made;
    const QLatin1StringView chars(text);
    if (made.size() >= 4096 && !made.count(text))
        made.clear();
    QString& m = made[text];
    if (m != chars)
        m = QString(chars);
    return m;
}

// A statement of the year end made of a pattern (a constant) and the names put into it: made
// once for the same names, and the same text given from then on (see S). An entry keeps the names
// it was made of, so that no other text can come to stand where they stood.
QString statement(const char* pattern, std::initializer_list<QString> names)
{
    struct Made {
        std::vector<QString> names;
        QString text;
    };
    thread_local FoundByPlaces<Made> made;
    thread_local Places key;
    key.clear();
    key.add(pattern);
    for (const QString& n : names)
        key.add(n);
    return foundFor(made, key, [&] {
        // Each "%1" to "%9" of the pattern the name of its number, the names put in as they stand.
        const std::vector<QString> given(names);
        QString text;
        for (const char* p = pattern; *p; ++p) {
            const int at = p[0] == '%' && p[1] >= '1' && p[1] <= '9' ? p[1] - '1' : -1;
            if (at >= 0 && at < static_cast<int>(given.size())) {
                text += given[static_cast<size_t>(at)];
                ++p;
            } else {
                text += QLatin1Char(*p);
            }
        }
        return Made{given, std::move(text)};
    }).text;
}

// --- copying rows by the registered columns -------------------------------------------------------

const schema::Table& tableOf(const QString& name)
{
    const schema::Table* t = schema::registry().find(schema::DataSource::MovrelB, name);
    if (!t)
        throw std::logic_error("year end: table " + name.toStdString() + " is not registered");
    return *t;
}

QVariant storedValue(const Recordset& rs, const QString& column)
{
    if (!rs.hasColumn(column) || rs.isNull(column))
        return db::Null();
    return rs.value(column);
}

// The result column of each of a table's columns (-1 for none) in the rows of `rs`: found once for
// the columns of a statement's rows, not again for every row copied. An entry keeps the names it
// was found for, so that no other names can come to stand where they stood.
const std::vector<int>& resultColumnsOf(const schema::Table& t, const Recordset& rs)
{
    struct Found {
        QStringList result;
        std::vector<QString> columns;
        std::vector<int> at;
    };
    thread_local FoundByPlaces<Found> found;
    thread_local Places key;
    const QStringList& result = rs.columnNames();
    key.clear();
    key.add(&t);
    key.add(result.constData());
    key.add(static_cast<quintptr>(result.size()));
    for (const schema::Column& c : t.columns)
        key.add(c.name);
    return foundFor(found, key, [&] {
        Found f;
        f.result = result;
        for (const schema::Column& c : t.columns) {
            f.columns.push_back(c.name);
            f.at.push_back(rs.columnIndex(c.name));
        }
        return f;
    }).at;
}

// For each registered column of `t`, the value `set` gives it (the first entry that names it), or
// null where the column keeps the value stored. The column each entry names is found once for the
// same table and names (each held where the names found it lay, as constants are), not again at
// every copy; an entry keeps the names it was found for, so that no other can come to stand there.
std::vector<const QVariant*> givenBy(const schema::Table& t, const Overrides& set)
{
    std::vector<const QVariant*> given;
    givenBy(t, set, given);
    return given;
}

// The same, into `into` (its room kept).
void givenBy(const schema::Table& t, const Overrides& set, std::vector<const QVariant*>& into)
{
    struct Found {
        std::vector<QString> names;
        std::vector<int> at;  // the column of each name; -1 for none, or one an earlier name took
    };
    thread_local FoundByPlaces<Found> found;
    thread_local Places key;
    key.clear();
    key.add(&t);
    for (const auto& entry : set)
        key.add(entry.first);
    const Found& f = foundFor(found, key, [&] {
        Found made;
        std::vector<bool> taken(t.columns.size(), false);
        for (const auto& [name, value] : set) {
            made.names.push_back(name);
            int at = -1;
            for (size_t i = 0; i < t.columns.size(); ++i)
                if (!taken[i] && text::sameButCase(name, t.columns[i].name)) {
                    taken[i] = true;
                    at = static_cast<int>(i);
                    break;
                }
            made.at.push_back(at);
        }
        return made;
    });
    into.assign(t.columns.size(), nullptr);
    for (size_t k = 0; k < set.size(); ++k)
        if (f.at[k] >= 0)
            into[static_cast<size_t>(f.at[k])] = &set[k].second;
}

namespace {

// What a copy of the current row of `rs` holds in a column: the value given to it, else the value
// stored at `at` (NULL where the row has none there, or lacks the column: `at` < 0).
QVariant copiedValue(const Recordset& rs, int at, const QVariant* given)
{
    if (given)
        return *given;
    const QVariant* v = at < 0 ? nullptr : &rs.at(rs.position(), at);
    return !v || !v->isValid() || v->isNull() ? db::Null() : *v;
}

}  // namespace

// Appends the copy of the current row of `rs` into the registered columns of `t`, in their order.
// `found` holds each column's place in the rows (resultColumnsOf).
void appendCopy(const schema::Table& t, const Recordset& rs, const std::vector<int>& found,
                const std::vector<const QVariant*>& given, Params& values)
{
    if (rs.eof())
        throw std::logic_error("year end: a copy of no row");
    values.reserve(values.size() + static_cast<qsizetype>(t.columns.size()));
    for (size_t i = 0; i < t.columns.size(); ++i)
        values.push_back(copiedValue(rs, found[i], given[i]));
}

// The current row of `rs` copied into the columns of `t` as a whole row to write.
Row copyOf(const schema::Table& t, const Recordset& rs, const std::vector<int>& found,
           const std::vector<const QVariant*>& given)
{
    if (rs.eof())
        throw std::logic_error("year end: a copy of no row");
    Row row;
    row.reserve(t.columns.size());
    for (size_t i = 0; i < t.columns.size(); ++i)
        row.emplace_back(t.columns[i].name, copiedValue(rs, found[i], given[i]));
    return row;
}

Row copyOf(const schema::Table& t, const Recordset& rs, const std::vector<const QVariant*>& given)
{
    return copyOf(t, rs, resultColumnsOf(t, rs), given);
}

Row copyOf(const schema::Table& t, const Recordset& rs, const Overrides& set)
{
    return copyOf(t, rs, givenBy(t, set));
}

// --- what a run keeps -----------------------------------------------------------------------------

namespace {

// The statement that copies rows of `t` that `where` picks inside the engine, each registered
// column as stored but those `given` a value, which are bound.
// With `takenAt` (a column's place), that column takes the table's highest value there plus one,
// worked out by the statement itself.
Run::EngineCopy engineCopyOf(const Copied& t, const QString& where, const std::vector<const QVariant*>& given,
                             int takenAt = -1)
{
    Run::EngineCopy copy;
    copy.where = where;
    QString columns, values;
    for (size_t i = 0; i < t.table->columns.size(); ++i) {
        const schema::Column& column = t.table->columns[i];
        if (i > 0) {
            columns += QLatin1String(", ");
            values += QLatin1String(", ");
        }
        columns += column.name;
        if (static_cast<int>(i) == takenAt) {
            values += QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)").arg(column.name, t.table->name);
            continue;
        }
        if (!given[i]) {
            values += column.name;
            continue;
        }
        // Bound: the column it goes into gives it its type, on either engine.
        values += QLatin1Char('?');
        if (const int width = column.width(); width > 0)
            copy.widths.emplace_back(i, width);
    }
    copy.sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4").arg(t.table->name, columns, values, where);
    // For a group's taxpayers together: each taxpayer's values read from his row of movrel_u, his
    // rows copied in his turn and in the order of his own copy.
    if (takenAt < 0 && !where.contains(QLatin1String(" ON CONFLICT"), Qt::CaseInsensitive) &&
        !where.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive)) {
        QString each;
        int p = 1;
        for (size_t i = 0; i < t.table->columns.size(); ++i) {
            if (i > 0)
                each += QLatin1String(", ");
            each += given[i] ? db::GroupWriter::valueFor(t.table->columns[i], p++) : t.table->columns[i].name;
        }
        const qsizetype orderAt = where.indexOf(QLatin1String(" ORDER BY "), 0, Qt::CaseInsensitive);
        const QString order = orderAt < 0 ? QString() : QStringLiteral(", ") + where.mid(orderAt + 10);
        if (const std::optional<QString> condition =
                db::GroupWriter::eachUnitsValues(orderAt < 0 ? where : where.left(orderAt), {t.table}, p))
            copy.grouped =
                QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1, movrel_u WHERE %4 ORDER BY movrel_u.movrel_n%5")
                    .arg(t.table->name, columns, each, *condition, order);
    }
    return copy;
}

}  // namespace

// Copies, inside the engine and in one statement, every row of `t` that `where` picks (a condition
// on its columns with a "?" for each of `whereValues`, and an ORDER BY after it where the rows'
// order counts), each registered column as stored but those `set` gives a value: INSERT INTO t
// (columns) SELECT ... FROM t WHERE .... The rows never pass through the program, so nothing is
// read, converted and written back; the values given are bound, never put into the text, and a
// text given is held to its column's width as a whole-row write holds it. Returns the rows copied:
// on a server, within a transaction, a count not read is not waited for, and the copy travels with
// the statement that follows it.
db::Rows copyInEngine(Connection& c, Run& run, const Copied& t, const QString& where, const Params& whereValues,
                      const Overrides& set)
{
    return copyInEngine(c, run, t, where, whereValues, givenBy(*t.table, set));
}

namespace {

// Which columns are given a value, into the key of a statement made of them.
void addGiven(Places& key, const std::vector<const QVariant*>& given)
{
    quintptr bits = 0;
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i])
            bits |= quintptr(1) << (i % 64);
        if (i % 64 == 63 || i + 1 == given.size()) {
            key.add(bits);
            bits = 0;
        }
    }
}

// The statement of copyInEngine for `t`, `where` and the columns `given` values (with `takenAt`,
// the column whose value the statement takes), made once for them, and the values it binds, in
// the list the run keeps (so that its room is not made again for every copy): the given values
// held to their columns' widths, then `whereValues`.
const Run::EngineCopy& engineCopy(Run& run, const Copied& t, const QString& where, const Params& whereValues,
                                  const std::vector<const QVariant*>& given, int takenAt)
{
    Places& key = run.copyKey;
    key.clear();
    key.add(t.table);
    key.add(where);
    key.add(static_cast<quintptr>(takenAt + 1));
    addGiven(key, given);
    const Run::EngineCopy& copy =
        foundFor(run.engineCopies, key, [&] { return engineCopyOf(t, where, given, takenAt); });
    for (const auto& [at, width] : copy.widths) {
        const QVariant& value = *given[at];
        if (value.typeId() == QMetaType::QString && value.toString().size() > width)
            throw db::ValueTooLong(t.table->name.toUpper(), t.table->columns[at].name.toUpper(), QString(), width,
                                   value.toString());
    }
    Params& params = run.bound;
    params.clear();
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i] && static_cast<int>(i) != takenAt)
            params.push_back(*given[i]);
    params += whereValues;
    return copy;
}

}  // namespace

db::GroupWriter* heldBy(Connection& c)
{
    db::GroupWriter* w = c.groupWriter();
    return w && w->holdsStatements() ? w : nullptr;
}

void write(Connection& c, const QString& sql, const Params& params)
{
    if (db::GroupWriter* w = heldBy(c); w && w->hold(sql, params))
        return;
    c.execute(sql, params);
}

// The same, with the value given to each registered column of `t` (null for the value stored).
db::Rows copyInEngine(Connection& c, Run& run, const Copied& t, const QString& where, const Params& whereValues,
                      const std::vector<const QVariant*>& given)
{
    const Run::EngineCopy& copy = engineCopy(run, t, where, whereValues, given, -1);
    if (db::GroupWriter* w = heldBy(c); w && !copy.grouped.isEmpty() && w->hold(copy.sql, run.bound, copy.grouped)) {
        run.bound.clear();
        return db::Rows();
    }
    const db::Rows copied = c.execute(copy.sql, run.bound);
    run.bound.clear();
    return copied;
}

// Copies the row of `t` whose `keyColumn` holds `oldKey` inside the engine under a new key, chosen
// as Connection::insertWithNewKey chooses one: the highest there is plus one, under the server's
// lock on the table's new keys; a key another workstation took meanwhile leaves the copy out (ON
// CONFLICT DO NOTHING) and the next free one is tried. `set` gives the other columns the carry
// sets. Returns the new key.
qint64 copyWithNewKey(Connection& c, Run& run, const Copied& t, const QString& keyColumn, qint64 oldKey,
                      const Overrides& set)
{
    return copyWithNewKey(c, run, t, keyColumn, oldKey, givenBy(*t.table, set));
}

// The same, with the value given to each registered column of `t` (null for the value stored);
// the key column's is the new key.
qint64 copyWithNewKey(Connection& c, Run& run, const Copied& t, const QString& keyColumn, qint64 oldKey,
                      std::vector<const QVariant*> given)
{
    const auto keyAt =
        std::find_if(t.table->columns.begin(), t.table->columns.end(),
                     [&](const schema::Column& column) { return text::sameButCase(column.name, keyColumn); });
    if (keyAt == t.table->columns.end())
        throw std::logic_error("year end: " + keyColumn.toStdString() + " is no column of " +
                               t.table->name.toStdString());
    const auto at = static_cast<size_t>(keyAt - t.table->columns.begin());
    if (db::GroupWriter* w = heldBy(c)) {
        // Held for the group: the key the writer gives, as the highest plus one would be at this
        // turn, bound into the copy.
        const qint64 key = w->newKey(t.table->name, keyColumn);
        const QVariant newKey = key;
        given[at] = &newKey;
        copyInEngine(c, run, t, statement("%1 = ?", {keyColumn}), {oldKey}, given);
        return key;
    }
    db::Transaction tx(c);
    db::lockNewKeys(c, t.table->name);
    const QString& keyType = keyAt->type;
    if (c.takesNewKeysInStatement() && (text::sameButCase(keyType, QStringLiteral("INTEGER")) ||
                                        text::sameButCase(keyType, QStringLiteral("SMALLINT")))) {
        // On the server the copy of a whole-number key takes its key itself and gives it back: one
        // round trip, with the lock held back before it, where reading the highest key first took
        // two more. A key taken meanwhile by another workstation leaves the copy out: then key by
        // key, as below.
        const QVariant* keyGiven = given[at];
        given[at] = nullptr;
        const Run::EngineCopy& copy =
            engineCopy(run, t, statement("%1 = ? ON CONFLICT DO NOTHING RETURNING %1", {keyColumn}), {oldKey}, given,
                       static_cast<int>(at));
        const Recordset taken = c.query(copy.sql, run.bound);
        run.bound.clear();
        given[at] = keyGiven;
        if (!taken.isEmpty()) {
            tx.commit();
            return taken.at(0, 0).toLongLong();
        }
    }
    qint64 key = c.nextKey(t.table->name, keyColumn);
    QVariant newKey;
    given[at] = &newKey;
    const QString where = statement("%1 = ? ON CONFLICT DO NOTHING", {keyColumn});
    for (int attempt = 0;; ++attempt) {
        newKey = key;
        if (copyInEngine(c, run, t, where, {oldKey}, given) > 0)
            break;
        if (attempt >= 20)
            throw db::DbError(QStringLiteral("No free key could be found for a new row of %1").arg(t.table->name));
        key = std::max(key + 1, c.nextKey(t.table->name, keyColumn));
    }
    tx.commit();
    return key;
}

// Copies every row of `table` whose `keyColumn` holds `oldKey`, under `newKey`, inside the engine.
void copyChildren(Connection& c, Run& run, const QString& table, const QString& keyColumn, qint64 oldKey, qint64 newKey,
                  Overrides set)
{
    const Copied& t = run.copied(table);
    // The lists the run keeps, filled as the call's own would be: the columns given, then the key.
    Overrides& given = run.childSet;
    given.clear();
    for (auto& entry : set)
        given.push_back(std::move(entry));
    given.emplace_back(keyColumn, newKey);
    givenBy(*t.table, given, run.childGiven);
    run.childKey.clear();
    run.childKey.push_back(oldKey);
    copyInEngine(c, run, t, statement("%1 = ?", {keyColumn}), run.childKey, run.childGiven);
    given.clear();
}

namespace {

bool gDetailsWithHeader = true;

// The place of `column` among the registered columns of `t`.
size_t placeOf(const schema::Table& t, const QString& column)
{
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (text::sameButCase(t.columns[i].name, column))
            return i;
    throw std::logic_error("year end: " + column.toStdString() + " is no column of " + t.name.toStdString());
}

// One part of the statement of copyWithDetails: the copy of `t`'s rows that `where` picks (read
// under `from`, named `row` there), `keyAt` taking `keyValue`, the columns given a value bound.
QString joinedPart(Run::JoinedCopy& copy, size_t part, const schema::Table& t,
                   const std::vector<const QVariant*>& given, size_t keyAt, const QString& keyValue,
                   const QString& from, const QString& row, const QString& where)
{
    QString columns, values;
    for (size_t i = 0; i < t.columns.size(); ++i) {
        const schema::Column& column = t.columns[i];
        if (i > 0) {
            columns += QLatin1String(", ");
            values += QLatin1String(", ");
        }
        columns += column.name;
        if (i == keyAt) {
            values += keyValue;
        } else if (!given[i]) {
            values += row + column.name;
        } else {
            values += QLatin1Char('?');
            if (const int width = column.width(); width > 0)
                copy.widths.emplace_back(part, i, width);
        }
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5").arg(t.name, columns, values, from, where);
}

// The header's copy (under the key it takes itself, as copyWithNewKey's on the server) and its
// detail rows' copies, each under the key the header's copy returns, in one statement: the copies
// of the details read the key from the header's (an empty copy, when another workstation took
// the key meanwhile, copies no detail either). Nothing, then; else the key taken.
std::optional<qint64> copyJoined(Connection& c, Run& run, const Copied& t, size_t keyAt, qint64 oldKey,
                                 const Overrides& set, const std::vector<DetailCopy>& details)
{
    std::vector<const Copied*> parts{&t};
    std::vector<size_t> keys{keyAt};
    std::vector<std::vector<const QVariant*>> given{givenBy(*t.table, set)};
    given[0][keyAt] = nullptr;
    for (const DetailCopy& d : details) {
        const Copied& detail = run.copied(d.detail->table);
        parts.push_back(&detail);
        keys.push_back(placeOf(*detail.table, d.detail->column));
        given.push_back(givenBy(*detail.table, d.set));
        given.back()[keys.back()] = nullptr;
    }
    Places key;
    for (size_t p = 0; p < parts.size(); ++p) {
        key.add(parts[p]->table);
        key.add(static_cast<quintptr>(keys[p]));
        addGiven(key, given[p]);
    }
    const Run::JoinedCopy& copy = foundFor(run.joinedCopies, key, [&] {
        Run::JoinedCopy made;
        const schema::Table& h = *t.table;
        const QString& k = h.columns[keyAt].name;
        QString sql =
            QStringLiteral("WITH movrel_header AS (") +
            joinedPart(made, 0, h, given[0], keyAt,
                       QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)").arg(k, h.name), h.name, QString(),
                       QStringLiteral("%1 = ? ON CONFLICT DO NOTHING RETURNING %1 AS movrel_key").arg(k)) +
            QLatin1Char(')');
        for (size_t p = 1; p < parts.size(); ++p) {
            const schema::Table& d = *parts[p]->table;
            sql += QStringLiteral(", movrel_detail_%1 AS (").arg(p) +
                   joinedPart(made, p, d, given[p], keys[p], QStringLiteral("movrel_header.movrel_key"),
                              d.name + QStringLiteral(" movrel_row, movrel_header"), QStringLiteral("movrel_row."),
                              QStringLiteral("movrel_row.%1 = ?").arg(d.columns[keys[p]].name)) +
                   QLatin1Char(')');
        }
        made.sql = sql + QStringLiteral(" SELECT movrel_key FROM movrel_header");
        return made;
    });
    for (const auto& [part, at, width] : copy.widths) {
        const QVariant& value = *given[part][at];
        if (value.typeId() == QMetaType::QString && value.toString().size() > width) {
            const schema::Table& p = *parts[part]->table;
            throw db::ValueTooLong(p.name.toUpper(), p.columns[at].name.toUpper(), QString(), width, value.toString());
        }
    }
    Params params;
    for (size_t p = 0; p < parts.size(); ++p) {
        for (const QVariant* v : given[p])
            if (v)
                params.push_back(*v);
        params.push_back(oldKey);
    }
    const Recordset taken = c.query(copy.sql, params);
    if (taken.isEmpty())
        return std::nullopt;
    return taken.at(0, 0).toLongLong();
}

}  // namespace

// Copies the row of `t` whose `keyColumn` holds `oldKey` under a new key, as copyWithNewKey, and
// the rows of each of `details` that hang on it under the new key, as copyChildren copies them.
// On the server, one statement does it all (see setDetailsWrittenWithHeader). Returns the new key.
qint64 copyWithDetails(Connection& c, Run& run, const Copied& t, const QString& keyColumn, qint64 oldKey,
                       const Overrides& set, const std::vector<DetailCopy>& details)
{
    const size_t keyAt = placeOf(*t.table, keyColumn);
    const QString& keyType = t.table->columns[keyAt].type;
    if (heldBy(c)) {
        // Held for the group: the header under the key the writer gives, its details under it.
        const qint64 newKey = copyWithNewKey(c, run, t, keyColumn, oldKey, set);
        for (const DetailCopy& d : details)
            copyChildren(c, run, d.detail->table, d.detail->column, oldKey, newKey, d.set);
        return newKey;
    }
    if (gDetailsWithHeader && !details.empty() && c.takesNewKeysInStatement() &&
        (text::sameButCase(keyType, QStringLiteral("INTEGER")) ||
         text::sameButCase(keyType, QStringLiteral("SMALLINT")))) {
        db::Transaction tx(c);
        db::lockNewKeys(c, t.table->name);
        const std::optional<qint64> newKey = copyJoined(c, run, t, keyAt, oldKey, set, details);
        tx.commit();
        if (newKey)
            return *newKey;
    }
    const qint64 newKey = copyWithNewKey(c, run, t, keyColumn, oldKey, set);
    for (const DetailCopy& d : details)
        copyChildren(c, run, d.detail->table, d.detail->column, oldKey, newKey, d.set);
    return newKey;
}

// Deletes a row of `header` by its key, with the rows of every detail table the catalogue hangs on
// it: on a server in one statement (see setDetailsWrittenWithHeader), which goes without waiting
// for its answer as the deletes one by one do.
void deleteWithDetails(Connection& c, const schema::Table& header, qint64 key)
{
    if (gDetailsWithHeader && c.dialect() == db::Dialect::PostgreSQL && !header.details.empty()) {
        thread_local std::unordered_map<const schema::Table*, QString> made;
        QString& sql = made[&header];
        if (sql.isEmpty()) {
            QStringList parts;
            for (size_t d = 0; d < header.details.size(); ++d)
                parts << QStringLiteral("movrel_detail_%1 AS (DELETE FROM %2 WHERE %3 = ?)")
                             .arg(QString::number(d + 1), header.details[d].table, header.details[d].column);
            sql = QStringLiteral("WITH %1 DELETE FROM %2 WHERE %3 = ?")
                      .arg(parts.join(QStringLiteral(", ")), header.name, header.key.first());
        }
        Params keys;
        keys.reserve(static_cast<qsizetype>(header.details.size() + 1));
        for (size_t d = 0; d <= header.details.size(); ++d)
            keys.push_back(key);
        write(c, sql, keys);
        return;
    }
    for (const schema::Table::Detail& d : header.details)
        write(c, statement("DELETE FROM %1 WHERE %2 = ?", {d.table, d.column}), {key});
    write(c, statement("DELETE FROM %1 WHERE %2 = ?", {header.name, header.key.first()}), {key});
}

// A date of a carried line, moved on one calendar year (29 February becomes 28 February). A
// line without a date keeps none; a text that reads as no date is kept as it stands.
QVariant shiftDateOneYear(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QVariant(QMetaType(QMetaType::QDate));
    QDate d;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.toString().trimmed().isEmpty())
        return QVariant(QMetaType(QMetaType::QDate));
    else if (const auto read = taxpayer::ListDateFromText(v.toString()))
        d = *read;
    return d.isValid() ? QVariant(d.addYears(1)) : v;
}

// --- the run's identity -----------------------------------------------------------------------------

// The current year's records of the kinds that a carry copies with their details, by their keys,
// with what the carry works out of them: the rows themselves are copied inside the engine.
const QString kAccountsSql =
    QStringLiteral("SELECT PL_KEY FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = ? ORDER BY PL_KEY");
const QString kBalanceSheetsSql = QStringLiteral(
    "SELECT BS_KEY, BS_CARRIED_FORWARD, BS_CAP_CONTRIBUTION, BS_CY_PROFITLOSS, BS_DRAWING, BS_SOURCENO "
    "FROM BALANCE_SHEET WHERE BS_REF_NO = ? AND BS_YA = ? ORDER BY BS_KEY");
const QString kEmploymentSql = QStringLiteral(
    "SELECT EI_KEY, EI_YE_DATE FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ? AND EI_YA = ? ORDER BY EI_KEY");

// The rows `read` holds, taken from it, else those `sql` reads now.
Recordset readOnce(Carry& r, std::optional<Recordset>& read, const QString& sql)
{
    if (!read)
        return readNow(r, sql, {r.ref, r.ya});
    Recordset rs = std::move(*read);
    read.reset();
    return rs;
}

std::optional<Recordset> ReadAhead::take(const QString& sql, const Params& params)
{
    for (auto it = rows.begin(); it != rows.end(); ++it)
        if (it->first.sql == sql && it->first.params == params) {
            Recordset taken = std::move(it->second);
            rows.erase(it);
            return taken;
        }
    return std::nullopt;
}

std::vector<Recordset> readMany(Carry& r, const std::vector<db::Query>& reads)
{
    std::vector<Recordset> out(reads.size());
    std::vector<db::Query> now;
    std::vector<size_t> nowAt;
    for (size_t k = 0; k < reads.size(); ++k) {
        std::optional<Recordset> taken = r.ahead ? r.ahead->take(reads[k].sql, reads[k].params) : std::nullopt;
        if (taken) {
            out[k] = std::move(*taken);
        } else {
            now.push_back(reads[k]);
            nowAt.push_back(k);
        }
    }
    if (!now.empty()) {
        std::vector<Recordset> read = r.c.queryMany(now);
        for (size_t k = 0; k < nowAt.size(); ++k)
            out[nowAt[k]] = std::move(read[k]);
    }
    return out;
}

Recordset readNow(Carry& r, const QString& sql, const Params& params)
{
    if (r.ahead)
        if (std::optional<Recordset> taken = r.ahead->take(sql, params))
            return std::move(*taken);
    return r.c.query(sql, params);
}

// A new opening-balance header of the next year.
qint64 addOpeningBalance(Carry& r)
{
    r.openingBalance = r.c.insertWithNewKey(QStringLiteral("OPENING_BALANCE"), QStringLiteral("OB_KEY"),
                                            {{QStringLiteral("OB_KEY"), QVariant()},
                                             {QStringLiteral("OB_PREFIX"), r.prefix},
                                             {QStringLiteral("OB_REF_NO"), r.ref},
                                             {QStringLiteral("OB_YA"), r.next},
                                             {QStringLiteral("OB_NAME"), r.name},
                                             {QStringLiteral("OB_FILE_NO"), r.fileNo}});
    return *r.openingBalance;
}

// The next year's opening-balance header: the first there is, or a new one.
qint64 findOrAddOpeningBalance(Carry& r)
{
    if (r.openingBalance)
        return *r.openingBalance;
    const QVariant key = r.c.scalar(
        QStringLiteral("SELECT OB_KEY FROM OPENING_BALANCE WHERE TRIM(OB_REF_NO) = ? AND OB_YA = ? ORDER BY OB_KEY"),
        {r.ref, r.next});
    if (!key.isValid() || key.isNull())
        return addOpeningBalance(r);
    r.openingBalance = key.toLongLong();
    return *r.openingBalance;
}

}  // namespace yearend::internal

namespace yearend {

void setDetailsWrittenWithHeader(bool together)
{
    internal::gDetailsWithHeader = together;
}

}  // namespace yearend
