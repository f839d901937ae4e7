#include "platform/db/group_writer.h"

#include "platform/db/db_embedded.h"
#include "platform/db/db_error.h"
#include "platform/db/db_internal.h"
#include "platform/db/db_server.h"
#include "platform/db/new_keys.h"
#include "platform/text_chars.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <utility>

namespace db {

namespace {

// A declared default (an SQL literal: a number, or a single-quoted text) as the value an insert
// that leaves its column out stores; NULL for none.
QVariant defaultOf(const schema::Column& c)
{
    const QString d = c.defaultValue.trimmed();
    if (d.isEmpty())
        return QVariant();
    if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\'')))
        return d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return d;
}

bool typeIs(const schema::Column& c, const char* begins)
{
    return c.type.startsWith(QLatin1String(begins), Qt::CaseInsensitive);
}

// A held value as a read of its column gives it back (the type the column is read as).
QVariant asRead(const schema::Column& c, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (typeIs(c, "INTEGER") || typeIs(c, "SMALLINT"))
        return v.toInt();
    if (typeIs(c, "DOUBLE"))
        return v.toDouble();
    if (typeIs(c, "DATE"))
        return v.typeId() == QMetaType::QDate ? v : QVariant(QDate::fromString(v.toString(), Qt::ISODate));
    if (typeIs(c, "TIMESTAMP"))
        return v.typeId() == QMetaType::QDateTime ? v : QVariant(v.toDateTime());
    return v.typeId() == QMetaType::QString ? v : QVariant(v.toString());
}

// Whether a held value equals the value a condition binds for its column, as the engines compare
// a column with a bound value (a key of a whole number beside a text of it, say).
bool sameValue(const QVariant& held, const QVariant& bound)
{
    if (!held.isValid() || held.isNull() || !bound.isValid() || bound.isNull())
        return false;
    return held.toString() == bound.toString();
}

// A value written into a row of COPY's text form: backslash, tab, newline and carriage return
// escaped; NULL as \N. False for a value COPY's text cannot carry as the insert binds it (bytes).
bool copyText(const QVariant& v, QByteArray& line, QByteArray& scratch)
{
    // As the insert binds it: a null of a text's type as NULL, a null text as an empty one.
    if (v.typeId() == QMetaType::QString) {
        if (v.data_ptr().is_null) {
            line += "\\N";
            return true;
        }
        embedded::utf8Into(*static_cast<const QString*>(v.constData()), scratch);
    } else {
        const QVariant bound = detail::boundValue(v);
        if (detail::nullValue(bound)) {
            line += "\\N";
            return true;
        }
        unsigned int type = 0;
        if (!server::text(bound, scratch, type) || type != 0)
            return false;
    }
    for (const char ch : scratch) {
        switch (ch) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            case '\0':
                return false;
            default:
                line += ch;
        }
    }
    return true;
}

// Runs `work` with the writer taken off its connection: the statements it sends go as any other.
template <class Work>
auto aside(GroupWriter*& attached, Work&& work)
{
    GroupWriter* const was = attached;
    attached = nullptr;
    struct Back {
        GroupWriter*& at;
        GroupWriter* was;
        ~Back() { at = was; }
    } back{attached, was};
    return work();
}

}  // namespace

GroupWriter::GroupWriter(Connection& conn, schema::DataSource source, const QStringList& tables, bool byCopy)
    : conn_(conn), byCopy_(byCopy)
{
    if (conn_.writer_)
        throw DbError(QStringLiteral("A connection takes one group writer at a time"));
    for (const QString& name : tables) {
        const schema::Table* t = schema::registry().find(source, name);
        if (!t)
            throw DbError(QStringLiteral("The group writer was given %1, which is no registered table").arg(name));
        Held& h = tables_[t->name.toUpper()];
        h.table = t;
        for (const schema::Column& c : t->columns) {
            h.defaults.push_back(defaultOf(c));
            h.widths.push_back(c.width());
        }
        if (t->key.size() == 1)
            for (size_t i = 0; i < t->columns.size(); ++i)
                if (text::sameButCase(t->columns[i].name, t->key.front()))
                    h.keyAt = static_cast<int>(i);
    }
    conn_.writer_ = this;
}

GroupWriter::~GroupWriter()
{
    if (conn_.writer_ == this)
        conn_.writer_ = nullptr;
}

GroupWriter::Held* GroupWriter::find(const QString& table) const
{
    if (tables_.empty())
        return nullptr;
    const auto it = tables_.find(table.toUpper());
    return it == tables_.end() ? nullptr : const_cast<Held*>(&it->second);
}

size_t GroupWriter::held() const
{
    size_t n = 0;
    for (const auto& [name, h] : tables_)
        n += h.liveRows;
    return n;
}

void GroupWriter::append(Held& h, std::vector<QVariant> row)
{
    // Texts held to their columns' widths as every whole-row write holds them.
    for (size_t c = 0; c < row.size(); ++c) {
        const QVariant& v = row[c];
        if (h.widths[c] > 0 && v.typeId() == QMetaType::QString && v.toString().size() > h.widths[c])
            throw ValueTooLong(h.table->name.toUpper(), h.table->columns[c].name.toUpper(), QString(), h.widths[c],
                               v.toString());
    }
    if (!h.inOrder) {
        h.inOrder = true;
        h.order = firstHeld_++;
    }
    h.rows.push_back(std::move(row));
    h.alive.push_back(true);
    ++h.liveRows;
    journal_.push_back({Entry::Added, &h, h.rows.size() - 1});
}

void GroupWriter::add(const QString& table, const QStringList& columns, const QVariant* values, size_t rows)
{
    Held& h = *find(table);
    std::vector<int> at;
    for (const QString& name : columns) {
        const auto c = std::find_if(h.table->columns.begin(), h.table->columns.end(),
                                    [&](const schema::Column& col) { return text::sameButCase(col.name, name); });
        if (c == h.table->columns.end())
            throw DbError(QStringLiteral("%1 has no column %2").arg(h.table->name, name));
        at.push_back(static_cast<int>(c - h.table->columns.begin()));
    }
    for (size_t r = 0; r < rows; ++r) {
        std::vector<QVariant> row = h.defaults;
        for (size_t k = 0; k < at.size(); ++k)
            row[static_cast<size_t>(at[k])] = values[r * at.size() + k];
        append(h, std::move(row));
    }
}

void GroupWriter::add(const QString& table, const Row& row)
{
    QStringList columns;
    Params values;
    for (const auto& [name, value] : row) {
        columns.push_back(name);
        values.push_back(value);
    }
    add(table, columns, values.constData(), 1);
}

std::optional<qint64> GroupWriter::addWithNewKey(const QString& table, const QString& keyColumn, Row row)
{
    Held& h = *find(table);
    if (h.keyAt < 0 || !text::sameButCase(h.table->columns[static_cast<size_t>(h.keyAt)].name, keyColumn))
        return std::nullopt;
    if (!h.nextKey) {
        // Once a group, under the lock every saver of the table takes before its key.
        aside(conn_.writer_, [&] {
            lockNewKeys(conn_, h.table->name);
            journal_.push_back({Entry::KeyBase, &h, 0, {}, h.nextKey});
            h.nextKey = conn_.nextKey(h.table->name, keyColumn);
        });
        h.keyColumn = keyColumn.toUpper();
    }
    const qint64 key = *h.nextKey;
    journal_.push_back({Entry::KeyGiven, &h, 0, {}, h.nextKey});
    h.nextKey = key + 1;
    givenKeys_[h.keyColumn].insert(key);
    auto slot =
        std::find_if(row.begin(), row.end(), [&](const auto& p) { return text::sameButCase(p.first, keyColumn); });
    if (slot == row.end())
        row.insert(row.begin(), {keyColumn, key});
    else
        slot->second = key;
    add(table, row);
    return key;
}

std::optional<std::vector<size_t>> GroupWriter::pickedByGivenKey(Held& h, const Row& where) const
{
    bool byKey = false;
    for (const auto& [column, value] : where) {
        const auto given = givenKeys_.find(column.toUpper());
        if (given != givenKeys_.end() && value.isValid() && !value.isNull() &&
            given->second.count(value.toLongLong()) > 0 && value.toString() == QString::number(value.toLongLong()))
            byKey = true;
    }
    if (!byKey)
        return std::nullopt;
    std::vector<int> at;
    for (const auto& [column, value] : where) {
        const auto c = std::find_if(h.table->columns.begin(), h.table->columns.end(),
                                    [&](const schema::Column& col) { return text::sameButCase(col.name, column); });
        if (c == h.table->columns.end())
            return std::nullopt;
        at.push_back(static_cast<int>(c - h.table->columns.begin()));
    }
    std::vector<size_t> picked;
    for (size_t r = 0; r < h.rows.size(); ++r) {
        if (!h.alive[r])
            continue;
        bool all = true;
        for (size_t k = 0; k < where.size() && all; ++k) {
            const QVariant& bound = where[k].second;
            const QVariant& held = h.rows[r][static_cast<size_t>(at[k])];
            all = (!bound.isValid() || bound.isNull()) ? (!held.isValid() || held.isNull()) : sameValue(held, bound);
        }
        if (all)
            picked.push_back(r);
    }
    return picked;
}

std::optional<int> GroupWriter::update(const QString& table, const Row& values, const Row& where)
{
    Held& h = *find(table);
    const std::optional<std::vector<size_t>> picked = pickedByGivenKey(h, where);
    if (!picked) {
        if (h.liveRows > 0)
            send();
        return std::nullopt;
    }
    std::vector<std::pair<size_t, QVariant>> set;
    for (const auto& [column, value] : values) {
        const auto c = std::find_if(h.table->columns.begin(), h.table->columns.end(),
                                    [&](const schema::Column& col) { return text::sameButCase(col.name, column); });
        if (c == h.table->columns.end())
            throw DbError(QStringLiteral("%1 has no column %2").arg(h.table->name, column));
        const auto i = static_cast<size_t>(c - h.table->columns.begin());
        if (h.widths[i] > 0 && value.typeId() == QMetaType::QString && value.toString().size() > h.widths[i])
            throw ValueTooLong(h.table->name.toUpper(), c->name.toUpper(), QString(), h.widths[i], value.toString());
        set.emplace_back(i, value);
    }
    for (const size_t r : *picked) {
        journal_.push_back({Entry::Changed, &h, r, h.rows[r]});
        for (const auto& [i, value] : set)
            h.rows[r][i] = value;
    }
    return static_cast<int>(picked->size());
}

std::optional<int> GroupWriter::remove(const QString& table, const Row& where)
{
    Held& h = *find(table);
    const std::optional<std::vector<size_t>> picked = pickedByGivenKey(h, where);
    if (!picked) {
        if (h.liveRows > 0)
            send();
        return std::nullopt;
    }
    for (const size_t r : *picked) {
        journal_.push_back({Entry::Removed, &h, r});
        h.alive[r] = false;
        --h.liveRows;
    }
    return static_cast<int>(picked->size());
}

void GroupWriter::beforeStatement(const QString& sql)
{
    for (auto& [name, h] : tables_)
        if (h.liveRows > 0 && sql.contains(name, Qt::CaseInsensitive)) {
            send();
            return;
        }
}

void GroupWriter::sendIfHeld(const QString& table, const QString& column, const QStringList& values)
{
    Held* h = find(table);
    if (!h || h->liveRows == 0)
        return;
    const auto c = std::find_if(h->table->columns.begin(), h->table->columns.end(),
                                [&](const schema::Column& col) { return text::sameButCase(col.name, column); });
    if (c == h->table->columns.end())
        return;
    const auto i = static_cast<size_t>(c - h->table->columns.begin());
    for (size_t r = 0; r < h->rows.size(); ++r) {
        if (!h->alive[r])
            continue;
        const QString held = h->rows[r][i].toString().trimmed();
        for (const QString& v : values)
            if (held == v.trimmed()) {
                send();
                return;
            }
    }
}

std::optional<Recordset> GroupWriter::heldRow(const QString& table, qint64 key) const
{
    Held* h = find(table);
    if (!h || h->keyAt < 0)
        return std::nullopt;
    for (size_t r = 0; r < h->rows.size(); ++r) {
        if (!h->alive[r] || h->rows[r][static_cast<size_t>(h->keyAt)].toLongLong() != key)
            continue;
        Recordset rs;
        auto columns = std::make_shared<Recordset::Columns>();
        for (const schema::Column& c : h->table->columns)
            columns->add(c.name);
        rs.columns_ = std::move(columns);
        rs.width_ = static_cast<int>(h->table->columns.size());
        for (size_t c = 0; c < h->table->columns.size(); ++c)
            rs.cells_.push_back(asRead(h->table->columns[c], h->rows[r][c]));
        rs.rowCount_ = 1;
        return rs;
    }
    return std::nullopt;
}

void GroupWriter::backTo(qsizetype mark)
{
    while (static_cast<qsizetype>(journal_.size()) > mark) {
        Entry e = std::move(journal_.back());
        journal_.pop_back();
        const bool sent = e.sent;
        Held& h = *e.held;
        switch (e.kind) {
            case Entry::KeyBase:
            case Entry::KeyGiven:
                // The server gives the lock on the new keys back with the part: read again next.
                if (e.kind == Entry::KeyGiven && h.nextKey)
                    givenKeys_[h.keyColumn].erase(*h.nextKey - 1);
                h.nextKey = e.nextBefore;
                break;
            case Entry::Added:
                if (!sent) {
                    if (h.alive[e.row])
                        --h.liveRows;
                    h.rows.pop_back();
                    h.alive.pop_back();
                }
                break;
            case Entry::Changed:
                if (!sent)
                    h.rows[e.row] = std::move(e.before);
                break;
            case Entry::Removed:
                if (!sent) {
                    h.alive[e.row] = true;
                    ++h.liveRows;
                }
                break;
        }
    }
}

void GroupWriter::send()
{
    std::vector<Held*> order;
    for (auto& [name, h] : tables_)
        if (h.liveRows > 0)
            order.push_back(&h);
    std::sort(order.begin(), order.end(), [](const Held* a, const Held* b) { return a->order < b->order; });
    for (Held* h : order)
        sendTable(*h);
    // Every row is in the database now: a key given before is no longer held alone, and a change
    // by it goes to the database.
    givenKeys_.clear();
    for (auto& [name, h] : tables_)
        h.inOrder = false;
}

void GroupWriter::sendTable(Held& h)
{
    if (h.liveRows > 0) {
        aside(conn_.writer_, [&] {
            if (!byCopy_ || conn_.dialect() != Dialect::PostgreSQL || !conn_.serverLibrary())
                sendByInserts(h);
            else
                sendByCopy(h);
        });
        ++sent_;
    }
    h.rows.clear();
    h.alive.clear();
    h.liveRows = 0;
    // What was held is in the database now: a part rolled back takes it back there.
    for (Entry& e : journal_)
        if (e.held == &h && (e.kind == Entry::Added || e.kind == Entry::Changed || e.kind == Entry::Removed)) {
            e.sent = true;
            e.before.clear();
        }
}

void GroupWriter::sendByInserts(Held& h)
{
    QStringList columns;
    for (const schema::Column& c : h.table->columns)
        columns.push_back(c.name);
    Params values;
    values.reserve(static_cast<qsizetype>(h.liveRows * columns.size()));
    for (size_t r = 0; r < h.rows.size(); ++r)
        if (h.alive[r])
            for (const QVariant& v : h.rows[r])
                values.push_back(v);
    conn_.insertRowValues(h.table->name, columns, values);
}

void GroupWriter::sendByCopy(Held& h)
{
    QString columns;
    for (const schema::Column& c : h.table->columns)
        columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + detail::requireIdentifier(c.name);
    QByteArray data, scratch;
    for (size_t r = 0; r < h.rows.size(); ++r) {
        if (!h.alive[r])
            continue;
        for (size_t c = 0; c < h.rows[r].size(); ++c) {
            if (c > 0)
                data += '\t';
            if (!copyText(h.rows[r][c], data, scratch)) {
                // A value COPY's text would not carry as bound: the rows go as inserts.
                sendByInserts(h);
                return;
            }
        }
        data += '\n';
    }
    const QString sql =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(detail::requireIdentifier(h.table->name), columns);
    // Told with its rows, so that a replay of the statements sends the same.
    if (detail::tracing())
        detail::trace(conn_, sql, {QVariant(data)});
    detail::countStatement(sql);
    const bool linked = conn_.withServerLink([&](pg_conn* link) {
        const auto fail = [&](const QString& why) {
            throw DbError(QStringLiteral("The rows of %1 could not be written: %2").arg(h.table->name, why), sql);
        };
        PGresult* started = PQexec(link, sql.toUtf8().constData());
        const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
        const QString startError = QString::fromUtf8(PQerrorMessage(link)).trimmed();
        PQclear(started);
        if (!copying)
            fail(startError);
        if (PQputCopyData(link, data.constData(), static_cast<int>(data.size())) != 1 ||
            PQputCopyEnd(link, nullptr) != 1)
            fail(QString::fromUtf8(PQerrorMessage(link)).trimmed());
        QString error;
        while (PGresult* result = PQgetResult(link)) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK && error.isEmpty())
                error = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
            PQclear(result);
        }
        if (!error.isEmpty())
            fail(error);
    });
    if (!linked)
        sendByInserts(h);
}

}  // namespace db
