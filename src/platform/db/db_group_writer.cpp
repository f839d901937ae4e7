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
#include <QRegularExpression>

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

// The place of `name` among the columns of `t` (compared without case), none when it has no such
// column.
std::optional<size_t> placeIn(const schema::Table& t, const QString& name)
{
    const schema::Column* c = t.column(name);
    if (!c)
        return std::nullopt;
    return static_cast<size_t>(c - t.columns.data());
}

// The type a read of a column gives its values as.
enum class ReadAs : char { Text, Whole, Real, Date, Stamp };

ReadAs readAsOf(const schema::Column& c)
{
    if (typeIs(c, "INTEGER") || typeIs(c, "SMALLINT"))
        return ReadAs::Whole;
    if (typeIs(c, "DOUBLE"))
        return ReadAs::Real;
    if (typeIs(c, "DATE"))
        return ReadAs::Date;
    if (typeIs(c, "TIMESTAMP"))
        return ReadAs::Stamp;
    return ReadAs::Text;
}

// A held value as a read of its column gives it back (the type the column is read as).
QVariant asRead(ReadAs as, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (as) {
        case ReadAs::Whole:
            return v.toInt();
        case ReadAs::Real:
            return v.toDouble();
        case ReadAs::Date:
            return v.typeId() == QMetaType::QDate ? v : QVariant(QDate::fromString(v.toString(), Qt::ISODate));
        case ReadAs::Stamp:
            return v.typeId() == QMetaType::QDateTime ? v : QVariant(v.toDateTime());
        case ReadAs::Text:
            break;
    }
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

// A value as the text a statement binds for it, into `into`: 1; 0 for NULL; -1 for a value no
// text carries as bound (bytes). As the insert binds it: a null of a text's type as NULL, a null
// text as an empty one.
int boundText(const QVariant& v, QByteArray& into)
{
    // Emptied, its room kept for the next value.
    into.resize(0);
    if (v.typeId() == QMetaType::QString) {
        if (v.data_ptr().is_null)
            return 0;
        embedded::utf8Into(*static_cast<const QString*>(v.constData()), into);
        return 1;
    }
    const QVariant bound = detail::boundValue(v);
    if (detail::nullValue(bound))
        return 0;
    unsigned int type = 0;
    if (!server::text(bound, into, type) || type != 0)
        return -1;
    return 1;
}

// The two characters COPY's text form writes for `c` (backslash, tab, newline, carriage return);
// null for a character written as it is.
const char* copyEscape(char c)
{
    switch (c) {
        case '\\':
            return "\\\\";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            return nullptr;
    }
}

// A value written into a row of COPY's text form: backslash, tab, newline and carriage return
// escaped; NULL as \N. False for a value COPY's text cannot carry as the insert binds it (bytes).
bool copyText(const QVariant& v, QByteArray& line, QByteArray& scratch)
{
    if (v.typeId() == QMetaType::QString && !v.data_ptr().is_null) {
        // Most texts are of ASCII alone: written into the line as they are read, each character
        // that is escaped as it comes (two bytes at most a character). A text with any other
        // character (or a NUL) goes the whole way below.
        const QString& text = *static_cast<const QString*>(v.constData());
        const qsizetype start = line.size();
        line.resize(start + 2 * text.size());
        char* out = line.data() + start;
        bool plain = true;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= 0x80 || u == 0) {
                plain = false;
                break;
            }
            const char c = static_cast<char>(u);
            if (const char* escaped = copyEscape(c)) {
                *out++ = escaped[0];
                *out++ = escaped[1];
            } else {
                *out++ = c;
            }
        }
        if (plain) {
            line.resize(out - line.constData());
            return true;
        }
        line.resize(start);
    }
    const int bound = boundText(v, scratch);
    if (bound < 0)
        return false;
    if (bound == 0) {
        line += "\\N";
        return true;
    }
    // The text between the characters to escape goes in whole: most values have none.
    const char* at = scratch.constData();
    const char* const end = at + scratch.size();
    const char* plain = at;
    for (; at != end; ++at) {
        if (*at == '\0')
            return false;
        const char* escaped = copyEscape(*at);
        if (!escaped)
            continue;
        line.append(plain, at - plain);
        line.append(escaped, 2);
        plain = at + 1;
    }
    line.append(plain, end - plain);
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
    : conn_(conn), source_(source), byCopy_(byCopy)
{
    if (conn_.writer_)
        throw DbError(QStringLiteral("A connection takes one group writer at a time"));
    for (const QString& name : tables) {
        const schema::Table* t = schema::registry().find(source, name);
        if (!t)
            throw DbError(QStringLiteral("The group writer was given %1, which is no registered table").arg(name));
        Held& h = tables_[t->name.toUpper()];
        h.table = t;
        h.named = {t->name.toUpper()};
        for (const schema::Column& c : t->columns) {
            h.defaults.push_back(defaultOf(c));
            h.widths.push_back(c.width());
            h.readAs.push_back(static_cast<char>(readAsOf(c)));
        }
        if (t->key.size() == 1)
            if (const std::optional<size_t> at = placeIn(*t, t->key.front()))
                h.keyAt = static_cast<int>(*at);
    }
    conn_.writer_ = this;
}

GroupWriter::~GroupWriter()
{
    // Held statements are dropped with the rows.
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

std::optional<size_t> GroupWriter::placeOf(const Held& h, const QString& name)
{
    auto it = h.places.constFind(name);
    if (it == h.places.constEnd()) {
        const std::optional<size_t> at = placeIn(*h.table, name);
        it = h.places.insert(name, at ? static_cast<int>(*at) : -1);
    }
    if (*it < 0)
        return std::nullopt;
    return static_cast<size_t>(*it);
}

std::optional<std::optional<size_t>> GroupWriter::rowByKey(const Held& h, qint64 key)
{
    if (h.keyAt < 0)
        return std::nullopt;
    if (!h.rowOfKeyMade) {
        h.rowOfKey.clear();
        h.rowOfKeyUsable = true;
        h.rowOfKeyMade = true;
        for (size_t r = 0; r < h.rows.size() && h.rowOfKeyUsable; ++r)
            if (h.alive[r])
                keyRow(h, r);
    }
    if (!h.rowOfKeyUsable)
        return std::nullopt;
    const auto it = h.rowOfKey.find(key);
    return it == h.rowOfKey.end() ? std::optional<size_t>() : std::optional<size_t>(it->second);
}

void GroupWriter::keyRow(const Held& h, size_t r)
{
    bool whole = false;
    const qint64 key = h.rows[r][static_cast<size_t>(h.keyAt)].toLongLong(&whole);
    if (!whole || !h.rowOfKey.emplace(key, r).second)
        h.rowOfKeyUsable = false;
}

void GroupWriter::keysMoved(Held& h)
{
    h.rowOfKeyMade = false;
    h.rowOfKey.clear();
}

size_t GroupWriter::held() const
{
    size_t n = 0;
    for (const auto& [name, h] : tables_)
        n += h.liveRows;
    for (const auto& [text, st] : statements_)
        n += st.values.size();
    return n;
}

std::vector<QString> GroupWriter::tablesNamed(const QString& sql) const
{
    // Kept for the process (the catalogue does not change once filled): every group's writer
    // meets the same few texts.
    static thread_local std::map<std::pair<int, QString>, std::vector<QString>> named;
    std::pair<int, QString> key{static_cast<int>(source_), sql};
    if (const auto it = named.find(key); it != named.end())
        return it->second;
    if (named.size() >= 4096)
        named.clear();
    std::vector<QString> out;
    const QString upper = sql.toUpper();
    const auto wordChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == QLatin1Char('_'); };
    for (const schema::Table* t : schema::registry().tables(source_)) {
        const QString name = t->name.toUpper();
        for (qsizetype at = upper.indexOf(name); at >= 0; at = upper.indexOf(name, at + 1)) {
            const qsizetype end = at + name.size();
            if ((at == 0 || !wordChar(upper[at - 1])) && (end >= upper.size() || !wordChar(upper[end]))) {
                out.push_back(name);
                break;
            }
        }
    }
    named.emplace(std::move(key), out);
    return out;
}

size_t GroupWriter::placeFor(int at, const std::vector<QString>& tables)
{
    if (at < 0 || !holdStatements_)
        return static_cast<size_t>(at);
    // A later write of this unit that meets one of the tables: what is held goes first, so that
    // this write follows it.
    for (const auto& [place, named] : unitWrote_) {
        if (place <= static_cast<size_t>(at))
            continue;
        for (const QString& t : *named)
            if (std::find(tables.begin(), tables.end(), t) != tables.end()) {
                send();
                return static_cast<size_t>(-1);
            }
    }
    return static_cast<size_t>(at);
}

size_t GroupWriter::channelOf(Held& h)
{
    const std::vector<QString>& name = h.named;
    // (A later write of this unit that meets the table sends what is held first; the place stays.)
    if (h.channel >= 0)
        placeFor(h.channel, name);
    if (h.channel < 0) {
        h.channel = static_cast<int>(channels_.size());
        channels_.push_back({&h, nullptr});
    }
    if (holdStatements_)
        noteWrote(static_cast<size_t>(h.channel), &name);
    return static_cast<size_t>(h.channel);
}

void GroupWriter::noteWrote(size_t place, const std::vector<QString>* tables)
{
    for (const auto& [at, named] : unitWrote_)
        if (at == place)
            return;
    unitWrote_.emplace_back(place, tables);
}

void GroupWriter::holdStatements(bool on)
{
    if (!on && holdStatements_)
        send();
    holdStatements_ = on;
    unitWrote_.clear();
}

void GroupWriter::beginUnit()
{
    unitWrote_.clear();
}

QString GroupWriter::valueFor(const schema::Column& column, int p)
{
    // A text of a limited width is read as a text: the column it goes into holds it to its width
    // (a cast to the width would cut it short).
    const QString type = column.type.startsWith(QLatin1String("VARCHAR"), Qt::CaseInsensitive) ? QStringLiteral("TEXT")
                                                                                               : column.type.toUpper();
    return QStringLiteral("CAST(movrel_u.movrel_p%1 AS %2)").arg(p).arg(type);
}

std::optional<QString> GroupWriter::eachUnitsValues(const QString& text,
                                                    const std::vector<const schema::Table*>& tables, int& p)
{
    QString out;
    out.reserve(text.size() * 2);
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (ch != QLatin1Char('?') || quoted) {
            out += ch;
            continue;
        }
        // The column compared: "COL = ?" or "x.COL = ?".
        qsizetype k = out.size() - 1;
        while (k >= 0 && out[k].isSpace())
            --k;
        if (k < 0 || out[k] != QLatin1Char('='))
            return std::nullopt;
        --k;
        while (k >= 0 && out[k].isSpace())
            --k;
        const qsizetype end = k + 1;
        while (k >= 0 && (out[k].isLetterOrNumber() || out[k] == QLatin1Char('_')))
            --k;
        const QString column = out.mid(k + 1, end - k - 1);
        if (column.isEmpty() ||
            (k >= 0 && out[k] != QLatin1Char('.') && !out[k].isSpace() && out[k] != QLatin1Char('(')))
            return std::nullopt;
        const schema::Column* found = nullptr;
        for (const schema::Table* t : tables)
            if ((found = t->column(column)))
                break;
        if (!found)
            return std::nullopt;
        out += valueFor(*found, p++);
    }
    return out;
}

bool GroupWriter::hold(const QString& single, Params values, const QString& grouped)
{
    if (!holdStatements_ || conn_.dialect() != Dialect::PostgreSQL)
        return false;
    QString all = grouped;
    if (all.isEmpty()) {
        auto form = forms_.find(single);
        if (form == forms_.end()) {
            if (forms_.size() >= 4096)
                forms_.clear();
            // A DELETE (or a WITH of DELETEs) or an UPDATE whose every value is compared with a
            // column of a table it names: each reads its unit's values from movrel_u.
            std::optional<QString> made;
            const QString upper = single.trimmed().toUpper();
            const bool update = upper.startsWith(QLatin1String("UPDATE "));
            const bool deletes =
                upper.startsWith(QLatin1String("DELETE FROM ")) || upper.startsWith(QLatin1String("WITH "));
            if ((update || deletes) && !upper.contains(QLatin1String("INSERT")) &&
                upper.count(QLatin1String("UPDATE")) == (update ? 1 : 0) && !upper.contains(QLatin1Char(';'))) {
                std::vector<const schema::Table*> tables;
                for (const QString& name : tablesNamed(single))
                    if (const schema::Table* t = schema::registry().find(source_, name))
                        tables.push_back(t);
                int p = 1;
                if (std::optional<QString> body = eachUnitsValues(single, tables, p)) {
                    static const QRegularExpression deleteFrom(
                        QStringLiteral("DELETE FROM ([A-Za-z_][A-Za-z0-9_]*) WHERE "),
                        QRegularExpression::CaseInsensitiveOption);
                    QString text = *body;
                    text.replace(deleteFrom, QStringLiteral("DELETE FROM \\1 USING movrel_u WHERE "));
                    if (update) {
                        const qsizetype where = text.lastIndexOf(QLatin1String(" WHERE "), -1, Qt::CaseInsensitive);
                        const QString tail = text.mid(where);
                        if (where > 0 && tail.count(QLatin1Char('(')) == tail.count(QLatin1Char(')')))
                            made = text.left(where) + QStringLiteral(" FROM movrel_u") + text.mid(where);
                    } else if (text.count(QStringLiteral("USING movrel_u")) ==
                               upper.count(QLatin1String("DELETE FROM "))) {
                        made = text;
                    }
                }
            }
            form = forms_.emplace(single, made).first;
        }
        if (!form->second)
            return false;
        all = *form->second;
    }
    conn_.requireUpdateFits(single, values);
    const std::vector<QString> tables = tablesNamed(single);
    auto it = statements_.find(all);
    if (it != statements_.end())
        placeFor(static_cast<int>(it->second.channel), tables);
    else {
        it = statements_.emplace(all, HeldStatement{single, all, tables, {}, channels_.size()}).first;
        channels_.push_back({nullptr, &it->second});
    }
    HeldStatement& st = it->second;
    st.values.push_back(std::move(values));
    journal_.push_back({Entry::Statement, nullptr, st.values.size() - 1, {}, {}, false, &st});
    noteWrote(st.channel, &st.tables);
    return true;
}

void GroupWriter::readKeyBase(Held& h, const QString& keyColumn)
{
    if (h.nextKey)
        return;
    // What is held that names the table goes first: the highest key is read as the writes
    // before it left the table.
    const QString name = h.table->name.toUpper();
    bool named = h.liveRows > 0;
    for (const auto& [text, st] : statements_)
        if (std::find(st.tables.begin(), st.tables.end(), name) != st.tables.end())
            named = true;
    if (named)
        send();
    // Once a group, under the lock every saver of the table takes before its key.
    aside(conn_.writer_, [&] {
        lockNewKeys(conn_, h.table->name);
        journal_.push_back({Entry::KeyBase, &h, 0, {}, h.nextKey});
        h.nextKey = conn_.nextKey(h.table->name, keyColumn);
        h.keyBase = *h.nextKey;
        h.rangesAlone.clear();
    });
    h.keyColumn = keyColumn.toUpper();
}

bool GroupWriter::keysAloneFrom(Held& h, qint64 from, qint64 count)
{
    // The keys are looked at in ranges counted from the highest read, each range once: a few
    // looks a group, each one the index of its column over those keys alone (where a look at every
    // key above would walk the entries of rows removed there before).
    constexpr qint64 kRange = 128;
    bool alone = true;
    for (qint64 range = (from - h.keyBase) / kRange;
         range <= (from + std::max<qint64>(count, 1) - 1 - h.keyBase) / kRange; ++range) {
        const auto [at, added] = h.rangesAlone.emplace(range, true);
        if (added)
            at->second = !rowsUnderKeys(h, h.keyBase + range * kRange, h.keyBase + (range + 1) * kRange);
        alone = alone && at->second;
    }
    return alone;
}

bool GroupWriter::rowsUnderKeys(const Held& h, qint64 from, qint64 to)
{
    // The held tables whose changes and reads by a key given in that column meet their held rows
    // alone, in one statement.
    QStringList any;
    Params params;
    for (const auto& [name, held] : tables_) {
        if (held.table == h.table)
            continue;
        const schema::Column* column = held.table->column(h.keyColumn);
        if (!column)
            continue;
        any.push_back(QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 >= ? AND %2 < ?)")
                          .arg(detail::requireIdentifier(held.table->name), detail::requireIdentifier(column->name)));
        params << from << to;
    }
    if (any.isEmpty())
        return false;
    const QString sql = QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END").arg(any.join(QLatin1String(" OR ")));
    return aside(conn_.writer_, [&] { return conn_.scalar(sql, params).toInt() != 0; });
}

qint64 GroupWriter::keyFor(Held& h, const QString& keyColumn)
{
    readKeyBase(h, keyColumn);
    const qint64 key = *h.nextKey;
    journal_.push_back({Entry::KeyGiven, &h, 0, {}, h.nextKey});
    h.nextKey = key + 1;
    if (keysAloneFrom(h, key, 1))
        givenKeys_[h.keyColumn].insert(key);
    return key;
}

GroupWriter::Held& GroupWriter::keyTable(const QString& table)
{
    if (Held* h = find(table))
        return *h;
    const schema::Table* t = schema::registry().find(source_, table);
    if (!t)
        throw DbError(QStringLiteral("A new key was asked of %1, which is no registered table").arg(table));
    Held& h = keyTables_[t->name.toUpper()];
    h.table = t;
    h.named = {t->name.toUpper()};
    return h;
}

qint64 GroupWriter::newKey(const QString& table, const QString& keyColumn)
{
    return keyFor(keyTable(table), keyColumn);
}

qint64 GroupWriter::nextNewKey(const QString& table, const QString& keyColumn)
{
    Held& h = keyTable(table);
    readKeyBase(h, keyColumn);
    return *h.nextKey;
}

bool GroupWriter::keysHeldAlone(const QString& table, const QString& keyColumn, qint64 count)
{
    Held& h = keyTable(table);
    readKeyBase(h, keyColumn);
    return keysAloneFrom(h, *h.nextKey, count);
}

bool GroupWriter::gave(const QString& keyColumn, qint64 key) const
{
    const auto given = givenKeys_.find(keyColumn.toUpper());
    return given != givenKeys_.end() && given->second.count(key) > 0;
}

std::optional<Recordset> GroupWriter::heldRows(const QString& table, const Row& where) const
{
    Held* h = find(table);
    if (!h)
        return std::nullopt;
    const std::optional<std::vector<size_t>> picked = pickedByGivenKey(*h, where);
    if (!picked)
        return std::nullopt;
    return rowsAsRead(*h, *picked);
}

Recordset GroupWriter::rowsAsRead(const Held& h, const std::vector<size_t>& rows)
{
    Recordset rs;
    if (!h.asRead) {
        auto columns = std::make_shared<Recordset::Columns>();
        for (const schema::Column& c : h.table->columns)
            columns->add(c.name);
        h.asRead = std::move(columns);
    }
    rs.columns_ = h.asRead;
    rs.width_ = static_cast<int>(h.table->columns.size());
    rs.cells_.reserve(static_cast<qsizetype>(rows.size() * h.table->columns.size()));
    for (const size_t r : rows)
        for (size_t c = 0; c < h.table->columns.size(); ++c)
            rs.cells_.push_back(asRead(static_cast<ReadAs>(h.readAs[c]), h.rows[r][c]));
    rs.rowCount_ = static_cast<int>(rows.size());
    return rs;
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
    channelOf(h);
    h.rows.push_back(std::move(row));
    h.alive.push_back(true);
    ++h.liveRows;
    if (h.rowOfKeyMade && h.rowOfKeyUsable && h.keyAt >= 0)
        keyRow(h, h.rows.size() - 1);
    journal_.push_back({Entry::Added, &h, h.rows.size() - 1});
}

void GroupWriter::add(const QString& table, const QStringList& columns, const QVariant* values, size_t rows)
{
    Held& h = *find(table);
    std::vector<int> at;
    for (const QString& name : columns) {
        const std::optional<size_t> c = placeOf(h, name);
        if (!c)
            throw DbError(QStringLiteral("%1 has no column %2").arg(h.table->name, name));
        at.push_back(static_cast<int>(*c));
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
    const qint64 key = keyFor(h, keyColumn);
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
        const std::optional<size_t> c = placeOf(h, column);
        if (!c)
            return std::nullopt;
        at.push_back(static_cast<int>(*c));
    }
    std::vector<size_t> picked;
    // By the row's own key, looked up.
    if (where.size() == 1 && at.front() == h.keyAt) {
        const QVariant& bound = where.front().second;
        if (const std::optional<std::optional<size_t>> r = rowByKey(h, bound.toLongLong())) {
            if (*r && sameValue(h.rows[**r][static_cast<size_t>(h.keyAt)], bound))
                picked.push_back(**r);
            return picked;
        }
    }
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
        const std::optional<size_t> c = placeOf(h, column);
        if (!c)
            throw DbError(QStringLiteral("%1 has no column %2").arg(h.table->name, column));
        const size_t i = *c;
        if (static_cast<int>(i) == h.keyAt)
            keysMoved(h);
        if (h.widths[i] > 0 && value.typeId() == QMetaType::QString && value.toString().size() > h.widths[i])
            throw ValueTooLong(h.table->name.toUpper(), h.table->columns[i].name.toUpper(), QString(), h.widths[i],
                               value.toString());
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
    if (!picked->empty())
        keysMoved(h);
    return static_cast<int>(picked->size());
}

void GroupWriter::beforeStatement(const QString& sql, bool read)
{
    if (read && !holdStatements_)
        return;
    for (auto& [name, h] : tables_)
        if (h.liveRows > 0 && sql.contains(name, Qt::CaseInsensitive)) {
            send();
            return;
        }
    for (const auto& [text, st] : statements_)
        for (const QString& t : st.tables)
            if (sql.contains(t, Qt::CaseInsensitive)) {
                send();
                return;
            }
}

void GroupWriter::sendIfHeld(const QString& table, const QString& column, const QStringList& values)
{
    Held* h = find(table);
    if (!h || h->liveRows == 0)
        return;
    const std::optional<size_t> c = placeIn(*h->table, column);
    if (!c)
        return;
    const size_t i = *c;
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
    if (const std::optional<std::optional<size_t>> r = rowByKey(*h, key)) {
        if (!*r)
            return std::nullopt;
        return rowsAsRead(*h, {**r});
    }
    for (size_t r = 0; r < h->rows.size(); ++r)
        if (h->alive[r] && h->rows[r][static_cast<size_t>(h->keyAt)].toLongLong() == key)
            return rowsAsRead(*h, {r});
    return std::nullopt;
}

void GroupWriter::backTo(qsizetype mark)
{
    while (static_cast<qsizetype>(journal_.size()) > mark) {
        Entry e = std::move(journal_.back());
        journal_.pop_back();
        const bool sent = e.sent;
        if (e.kind == Entry::Statement) {
            if (!sent && e.statement && !e.statement->values.empty())
                e.statement->values.pop_back();
            continue;
        }
        Held& h = *e.held;
        keysMoved(h);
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
            case Entry::Statement:
                if (!sent && e.statement && !e.statement->values.empty())
                    e.statement->values.pop_back();
                break;
        }
    }
}

void GroupWriter::send()
{
    // Each table's rows and each statement in the order each was first held. The order stays for
    // what is held after: the next units' writes then come in it as the first one's did.
    unitWrote_.clear();
    for (const Channel& ch : channels_) {
        if (ch.rows)
            sendTable(*ch.rows);
        else
            sendStatement(*ch.statement);
    }
    for (auto& [name, h] : tables_)
        if (h.liveRows > 0)
            sendTable(h);
    // Every row is in the database now: a key given before is no longer held alone, and a change
    // by it goes to the database.
    givenKeys_.clear();
}

void GroupWriter::sendStatement(HeldStatement& st)
{
    for (Entry& e : journal_)
        if (e.statement == &st) {
            e.sent = true;
            e.statement = nullptr;
        }
    if (st.values.empty())
        return;
    const qsizetype n = st.values.front().size();
    bool together = st.values.size() > 1 && n > 0;
    // Each value's p-th place in one array, as the server reads a text[] written out.
    std::vector<QByteArray> arrays(static_cast<size_t>(n), QByteArray("{"));
    QByteArray scratch;
    for (size_t u = 0; u < st.values.size() && together; ++u) {
        if (st.values[u].size() != n) {
            together = false;
            break;
        }
        for (qsizetype p = 0; p < n && together; ++p) {
            QByteArray& a = arrays[static_cast<size_t>(p)];
            if (u > 0)
                a += ',';
            const int bound = boundText(st.values[u][p], scratch);
            if (bound < 0 || scratch.contains('\0')) {
                together = false;
            } else if (bound == 0) {
                a += "NULL";
            } else {
                // Quoted, its '"' and "\\" escaped; the text between them goes in whole.
                a += '"';
                qsizetype plain = 0;
                for (qsizetype at = 0; at < scratch.size(); ++at) {
                    if (scratch[at] != '"' && scratch[at] != '\\')
                        continue;
                    a.append(scratch.constData() + plain, at - plain);
                    a += '\\';
                    plain = at;
                }
                a.append(scratch.constData() + plain, scratch.size() - plain);
                a += '"';
            }
        }
    }
    aside(conn_.writer_, [&] {
        if (!together) {
            for (const Params& values : st.values)
                conn_.execute(st.single, values);
            return;
        }
        QString unnest, names;
        Params arraysBound;
        for (qsizetype p = 0; p < n; ++p) {
            unnest +=
                (p > 0 ? QStringLiteral(", ") : QString()) + QStringLiteral("pg_catalog.unnest(CAST(? AS text[]))");
            names += QStringLiteral("movrel_p%1, ").arg(p + 1);
            arrays[static_cast<size_t>(p)] += '}';
            arraysBound.push_back(QString::fromUtf8(arrays[static_cast<size_t>(p)]));
        }
        const QString with = QStringLiteral(
                                 "WITH movrel_u AS (SELECT * FROM ROWS FROM (%1) WITH ORDINALITY AS "
                                 "movrel_v(%2movrel_n))")
                                 .arg(unnest, names);
        const QString sql = st.grouped.startsWith(QLatin1String("WITH "), Qt::CaseInsensitive)
                                ? with + QStringLiteral(", ") + st.grouped.mid(5)
                                : with + QLatin1Char(' ') + st.grouped;
        conn_.execute(sql, arraysBound);
    });
    ++sent_;
    st.values.clear();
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
    keysMoved(h);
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
    // Room for the rows at a guess of a few characters a value, taken once.
    data.reserve(static_cast<qsizetype>(h.liveRows * h.table->columns.size() * 8));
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
