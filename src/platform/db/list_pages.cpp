#include "platform/db/list_pages.h"

#include <QHash>

#include <algorithm>

namespace db {

namespace {

// The keys of one page's rows statement: as many as the engines take as values of one statement
// with room.
constexpr size_t kKeysPerStatement = 200;

// The text that follows every text beginning with `text` in the order of characters' codes
// (its last character one higher), or nothing when there is none to write.
std::optional<QString> followingPrefix(const QString& text)
{
    QList<uint> codes = text.toUcs4();
    while (!codes.isEmpty()) {
        uint& last = codes.last();
        // The next character, over the surrogates (no character of their own).
        uint next = last + 1;
        if (next >= 0xD800 && next <= 0xDFFF)
            next = 0xE000;
        if (next <= 0x10FFFF) {
            last = next;
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
        }
        codes.removeLast();
    }
    return std::nullopt;
}

bool isAscii(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

QString joinedTerms(const QStringList& terms)
{
    return terms.join(QStringLiteral(", "));
}

}  // namespace

QString listTermSql(Dialect dialect, const ListTerm& term, const QString& alias)
{
    const QString column = alias.isEmpty() ? term.column : alias + QLatin1Char('.') + term.column;
    if (term.kind == ListTerm::Plain)
        return column;
    if (term.kind == ListTerm::Number)
        return QStringLiteral("COALESCE(%1, 0)").arg(column);
    QString sql = QStringLiteral("COALESCE(%1, '')").arg(column);
    if (term.kind == ListTerm::Caseless)
        sql = QStringLiteral("UPPER(%1)").arg(sql);
    // The server orders texts by its collation unless told to order them by their codes, as the
    // embedded engine does.
    if (dialect == Dialect::PostgreSQL)
        sql += QStringLiteral(" COLLATE \"C\"");
    return sql;
}

QString listCondition(Dialect dialect, const ListQuery& query)
{
    if (query.where.isEmpty() || query.order.empty())
        return query.where;
    QString where = query.where;
    // A search's own term stands first in the order.
    return where.replace(QStringLiteral("%T"), listTermSql(dialect, query.order.front(), query.alias));
}

ListQuery BeginsWith(ListQuery all, const ListTerm& searched, const QString& text)
{
    ListQuery q = std::move(all);
    if (text.isEmpty()) {
        q.nothing = true;
        return q;
    }
    // The term searched first, then the others but the same column's (the key stays last).
    std::vector<ListTerm> order{searched};
    for (size_t i = 0; i < q.order.size(); ++i)
        if (i + 1 == q.order.size() || q.order[i].column.compare(searched.column, Qt::CaseInsensitive) != 0)
            order.push_back(q.order[i]);
    q.order = std::move(order);
    // The placeholder %T stands for the term until the engine is known.
    QStringList conditions;
    if (!q.where.isEmpty())
        conditions << QLatin1Char('(') + q.where + QLatin1Char(')');
    const bool caseless = searched.kind == ListTerm::Caseless;
    const QString bound = caseless ? text.toUpper() : text;
    // The range of the texts that begin with the text finds them through the index; a caseless
    // text whose capitals the engines may write otherwise than here is found by its condition
    // alone.
    if (!caseless || isAscii(text)) {
        conditions << QStringLiteral("%T >= ?");
        q.params << bound;
        if (const auto following = followingPrefix(bound)) {
            conditions << QStringLiteral("%T < ?");
            q.params << *following;
        }
    }
    // The condition itself, so that the range never decides alone.
    if (caseless) {
        conditions << QStringLiteral("%T LIKE UPPER(?) %1").arg(QLatin1String(kLikeEscape));
        q.params << likeBeginsWith(text);
    } else {
        conditions << QStringLiteral("SUBSTR(%T, 1, ?) = ?");
        q.params << static_cast<int>(text.size()) << text;
    }
    q.where = conditions.join(QStringLiteral(" AND "));
    return q;
}

std::vector<std::vector<ListTerm>> ListShape::orders() const
{
    std::vector<std::vector<ListTerm>> out;
    std::vector<ListTerm> every = order;
    every.push_back(key);
    out.push_back(every);
    for (const ListTerm& s : searches) {
        const ListQuery q = search(s, QStringLiteral("x"));
        out.push_back(q.order);
    }
    return out;
}

ListQuery ListShape::all() const
{
    ListQuery q;
    q.table = table;
    q.order = order;
    q.order.push_back(key);
    return q;
}

ListQuery ListShape::search(const ListTerm& searched, const QString& text) const
{
    ListQuery q;
    q.table = table;
    q.order = searchOrder.empty() ? order : searchOrder;
    for (size_t i = 0; i < searches.size() && i < searchOrders.size(); ++i)
        if (searches[i] == searched)
            q.order = searchOrders[i];
    q.order.push_back(key);
    return BeginsWith(std::move(q), searched, text);
}

std::vector<QStringList> RowPages::rest()
{
    std::vector<QStringList> rows;
    while (!atEnd())
        for (QStringList& r : next(500))
            rows.push_back(std::move(r));
    return rows;
}

KeyedPages::KeyedPages(Connection& conn, ListQuery keys, QString rowsSql, QString keyColumn, Cells cells)
    : KeyedPages(conn, std::move(keys), std::move(rowsSql), {}, std::move(keyColumn), std::move(cells))
{
}

KeyedPages::KeyedPages(Connection& conn, ListQuery keys, QString rowsSql, Params rowsParams, QString keyColumn,
                       Cells cells)
    : conn_(conn),
      keys_(std::move(keys)),
      rowsSql_(std::move(rowsSql)),
      rowsParams_(std::move(rowsParams)),
      keyColumn_(std::move(keyColumn)),
      cells_(std::move(cells))
{
    if (keys_.nothing || keys_.order.empty()) {
        keysEnded_ = true;
        return;
    }
    for (const ListTerm& t : keys_.order)
        terms_ << listTermSql(conn_.dialect(), t, keys_.alias);
    keys_.where = listCondition(conn_.dialect(), keys_);
    readAhead(1);
    anySelected_ = !ahead_.empty();
}

namespace {

// A term's value read back, bound as the term compares: the embedded engine's driver may describe
// an expression's column as text (as when the statement was first read from an empty table), and
// the engine never finds a number equal to a text, so the page after would skip the rows equal to
// the last one in that term.
QVariant boundAs(const ListTerm& term, const QVariant& value)
{
    if (value.isNull())
        return value;
    switch (term.kind) {
        case ListTerm::Number:
            return value.typeId() == QMetaType::QString ? QVariant(value.toDouble()) : value;
        case ListTerm::Text:
        case ListTerm::Caseless:
            return value.toString();
        case ListTerm::Plain:
            break;
    }
    return value;
}

}  // namespace

size_t KeyedPages::readKeys(const QString& after, const Params& params, size_t wanted)
{
    const QString from = keys_.alias.isEmpty() ? keys_.table : keys_.table + QLatin1Char(' ') + keys_.alias;
    QStringList conditions;
    if (!keys_.where.isEmpty())
        conditions << QLatin1Char('(') + keys_.where + QLatin1Char(')');
    if (!after.isEmpty())
        conditions << after;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(joinedTerms(terms_), from);
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY %1 LIMIT ?").arg(joinedTerms(terms_));
    Params all = keys_.params;
    all += params;
    all << static_cast<qint64>(wanted);
    const Recordset rs = conn_.query(sql, all);
    for (int r = 0; r < rs.recordCount(); ++r) {
        std::vector<QVariant> values;
        values.reserve(terms_.size());
        for (int c = 0; c < static_cast<int>(terms_.size()); ++c)
            values.push_back(rs.at(r, c));
        ahead_.push_back(values);
        last_ = std::move(values);
    }
    return static_cast<size_t>(rs.recordCount());
}

void KeyedPages::readAhead(size_t count)
{
    if (keysEnded_ || ahead_.size() >= count)
        return;
    const size_t n = static_cast<size_t>(terms_.size());
    while (ahead_.size() < count && !keysEnded_) {
        const size_t wanted = count - ahead_.size();
        if (!last_) {
            if (readKeys(QString(), {}, wanted) < wanted)
                keysEnded_ = true;
            continue;
        }
        // After the last key read: the keys equal to it in every term but the last and later in
        // that one, then those equal in every term but the last two and later in the one before,
        // and so on to those later in the first term. Each statement finds its keys through the
        // index in its order, as far as it needs to.
        const std::vector<QVariant> after = *last_;
        bool full = false;
        for (size_t depth = n; depth-- > 0;) {
            QStringList condition;
            Params params;
            for (size_t i = 0; i < depth; ++i) {
                condition << terms_[static_cast<qsizetype>(i)] + QStringLiteral(" = ?");
                params << boundAs(keys_.order[i], after[i]);
            }
            condition << terms_[static_cast<qsizetype>(depth)] + QStringLiteral(" > ?");
            params << boundAs(keys_.order[depth], after[depth]);
            const size_t still = count - ahead_.size();
            if (readKeys(condition.join(QStringLiteral(" AND ")), params, still) == still) {
                full = true;
                break;
            }
        }
        if (!full)
            keysEnded_ = true;
    }
}

std::vector<QStringList> KeyedPages::next(int count)
{
    std::vector<QStringList> rows;
    // A page whose rows the user may not see reads the next.
    while (static_cast<int>(rows.size()) < count && !atEnd()) {
        const size_t wanted = std::min(static_cast<size_t>(count) - rows.size(), kKeysPerStatement);
        // One key more than the page takes, so that the list knows whether more follow.
        readAhead(wanted + 1);
        const size_t n = std::min(wanted, ahead_.size());
        if (n == 0)
            break;
        const int keyTerm = static_cast<int>(terms_.size()) - 1;
        QString marks = QStringLiteral("?");
        Params params = rowsParams_;
        params << ahead_[0][keyTerm];
        for (size_t i = 1; i < n; ++i) {
            marks += QStringLiteral(", ?");
            params << ahead_[i][keyTerm];
        }
        const Recordset rs = conn_.query(rowsSql_.arg(marks), params);
        const int keyColumn = rs.columnIndex(keyColumn_);
        if (keyColumn < 0)
            throw DbError(QStringLiteral("The rows of the list hold no column %1").arg(keyColumn_), rowsSql_);
        QHash<QString, std::vector<int>> rowsOf;
        for (int r = 0; r < rs.recordCount(); ++r)
            rowsOf[rs.at(r, keyColumn).toString()].push_back(r);
        for (size_t i = 0; i < n; ++i) {
            // A row deleted since its key was read is left out; a key met again (its rows given
            // where it first came) too.
            const QString key = ahead_[i][keyTerm].toString();
            const auto found = rowsOf.constFind(key);
            if (found == rowsOf.constEnd() || handedOut_.contains(key))
                continue;
            handedOut_.insert(key);
            for (int r : *found)
                if (std::optional<QStringList> cells = cells_(rs, r))
                    rows.push_back(std::move(*cells));
        }
        ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return rows;
}

}  // namespace db
