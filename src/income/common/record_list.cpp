#include "income/common/record_list.h"

#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/db/schema.h"

namespace income {

namespace {

taxpayer::Refusal warning(const char* text, const QString& control = {})
{
    taxpayer::Refusal r;
    r.message = QLatin1String(text);
    r.style = msgbox::vbExclamation;
    r.control = control;
    return r;
}

}  // namespace

db::ListShape ListShapeOf(const ListSource& source, const schema::Registry& registry)
{
    const auto terms = [&](const QString& columns) {
        std::vector<db::ListTerm> out;
        for (const QString& c : columns.split(QLatin1Char(','), Qt::SkipEmptyParts))
            out.push_back(registry.listTerm(schema::DataSource::MovrelB, source.table, c.trimmed()));
        return out;
    };
    const QString key = QLatin1String(source.columns.front().column);
    db::ListShape shape;
    shape.table = source.table;
    shape.key = registry.listTerm(schema::DataSource::MovrelB, source.table, key);
    shape.order = terms(source.allOrderBy.isEmpty() ? source.orderBy : source.allOrderBy);
    if (!source.allOrderBy.isEmpty())
        shape.searchOrder = terms(source.orderBy);
    // A list ordered by its key alone needs no further term.
    const auto withoutKey = [&key](std::vector<db::ListTerm>& order) {
        std::erase_if(order, [&key](const db::ListTerm& t) { return t.column.compare(key, Qt::CaseInsensitive) == 0; });
    };
    withoutKey(shape.order);
    withoutKey(shape.searchOrder);
    for (const QString& c : {source.refNoColumn, source.fileNoColumn, source.yaColumn})
        shape.searches.push_back(registry.listTerm(schema::DataSource::MovrelB, source.table, c));
    return shape;
}

std::unique_ptr<db::RowPages> RecordListPages(db::Connection& conn, const ListSource& source, ListSearch search,
                                              const QString& searchText, const taxpayer::VisibleCheck& visible)
{
    QStringList names;
    for (const ListColumn& c : source.columns)
        names << QLatin1String(c.column);
    for (const QString& n : {source.refNoColumn, source.yaColumn})
        if (!names.contains(n))
            names << n;
    for (const QString& n : names + QStringList{source.table})
        if (!db::isIdentifier(n))
            throw db::DbError(QStringLiteral("Not a column name: %1").arg(n));
    const QString key = names.front();
    const QString rows = QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                             .arg(names.join(QStringLiteral(", ")), source.table, key, QStringLiteral("%1"));
    auto cells = [source, visible](const db::Recordset& rs, int r) -> std::optional<QStringList> {
        const auto stored = [&rs, r](const QString& column) {
            const QVariant& v = rs.at(r, rs.columnIndex(column));
            return v.isNull() ? QString() : v.toString();
        };
        if (visible && !visible(stored(source.yaColumn), stored(source.refNoColumn)))
            return std::nullopt;
        QStringList out;
        for (const ListColumn& c : source.columns) {
            const QString value = stored(QLatin1String(c.column));
            out << (c.shown ? c.shown(value) : value);
        }
        return out;
    };
    const db::ListShape shape = ListShapeOf(source, schema::registry());
    // "Begins with" the trimmed text, taken literally.
    const db::ListQuery keys = search == ListSearch::All
                                   ? shape.all()
                                   : shape.search(shape.searches[static_cast<size_t>(search)], searchText.trimmed());
    return std::make_unique<db::KeyedPages>(conn, keys, rows, key, cells);
}

ListRows QueryRecordList(db::Connection& conn, const ListSource& source, ListSearch search, const QString& searchText,
                         const taxpayer::VisibleCheck& visible)
{
    return RowsOf(*RecordListPages(conn, source, search, searchText, visible));
}

ListRows RowsOf(db::RowPages& pages)
{
    ListRows out;
    out.found = pages.anySelected();
    out.rows = pages.rest();
    return out;
}

std::optional<taxpayer::Refusal> CheckRecordSearch(db::Connection& conn, const ListSource& source, ListSearch search,
                                                   const QString& searchText)
{
    // Whether the table holds a row at all: one row read, not all of them counted.
    if (conn.query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(source.table)).isEmpty())
        return warning(source.emptyTable);
    if (search == ListSearch::All || !searchText.trimmed().isEmpty())
        return std::nullopt;
    const char* message = search == ListSearch::RefNo    ? source.refNoExpected
                          : search == ListSearch::FileNo ? source.fileNoExpected
                                                         : source.yaExpected;
    return warning(message, QStringLiteral("txtSearch"));
}

taxpayer::Refusal RecordNotFound(const ListSource& source)
{
    return warning(source.notFound);
}

}  // namespace income
