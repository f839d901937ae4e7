#include "income/common/record_list.h"

#include "platform/db.h"
#include "platform/list_pages.h"

namespace income {

namespace {

QString searchColumn(const ListSource& s, ListSearch search)
{
    switch (search) {
        case ListSearch::RefNo:
            return s.refNoColumn;
        case ListSearch::FileNo:
            return s.fileNoColumn;
        case ListSearch::YA:
            return s.yaColumn;
        case ListSearch::All:
            break;
    }
    return {};
}

taxpayer::Refusal warning(const char* text, const QString& control = {})
{
    taxpayer::Refusal r;
    r.message = QLatin1String(text);
    r.style = msgbox::vbExclamation;
    r.control = control;
    return r;
}

}  // namespace

std::unique_ptr<db::RowPages> RecordListPages(db::Connection& conn, const ListSource& source, ListSearch search,
                                              const QString& searchText, const taxpayer::VisibleCheck& visible)
{
    const QString text = searchText.trimmed();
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
    QString keys = QStringLiteral("SELECT %1 FROM %2").arg(key, source.table);
    db::Params params;
    if (search != ListSearch::All) {
        if (text.isEmpty())
            return std::make_unique<db::KeyedPages>(conn, QString(), db::Params{}, rows, key, cells);
        // "Begins with" compared on the leading characters, so that the search text is never
        // read as a pattern.
        keys += QStringLiteral(" WHERE SUBSTR(%1, 1, ?) = ?").arg(searchColumn(source, search));
        params << static_cast<int>(text.size()) << text;
    }
    keys += QStringLiteral(" ORDER BY ") +
            (search == ListSearch::All && !source.allOrderBy.isEmpty() ? source.allOrderBy : source.orderBy);
    return std::make_unique<db::KeyedPages>(conn, keys, params, rows, key, cells);
}

ListRows QueryRecordList(db::Connection& conn, const ListSource& source, ListSearch search, const QString& searchText,
                         const taxpayer::VisibleCheck& visible)
{
    const std::unique_ptr<db::RowPages> pages = RecordListPages(conn, source, search, searchText, visible);
    ListRows out;
    out.found = pages->selected() > 0;
    out.rows = pages->rest();
    return out;
}

std::optional<taxpayer::Refusal> CheckRecordSearch(db::Connection& conn, const ListSource& source, ListSearch search,
                                                   const QString& searchText)
{
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(source.table)).toLongLong() == 0)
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
