#include "income/common/record_list.h"

#include "platform/db.h"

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

ListRows QueryRecordList(db::Connection& conn, const ListSource& source, ListSearch search, const QString& searchText,
                         const taxpayer::VisibleCheck& visible)
{
    ListRows out;
    const QString text = searchText.trimmed();
    QStringList names;
    for (const ListColumn& c : source.columns)
        names << QLatin1String(c.column);
    for (const QString& n : {source.refNoColumn, source.yaColumn})
        if (!names.contains(n))
            names << n;
    names << source.table;
    for (const QString& n : names)
        if (!db::isIdentifier(n))
            throw db::DbError(QStringLiteral("Not a column name: %1").arg(n));
    names.removeLast();
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), source.table);
    db::Params params;
    if (search != ListSearch::All) {
        if (text.isEmpty())
            return out;
        // "Begins with" compared on the leading characters, so that the search text is never
        // read as a pattern.
        sql += QStringLiteral(" WHERE SUBSTR(%1, 1, ?) = ?").arg(searchColumn(source, search));
        params << static_cast<int>(text.size()) << text;
    }
    sql += QStringLiteral(" ORDER BY ") +
           (search == ListSearch::All && !source.allOrderBy.isEmpty() ? source.allOrderBy : source.orderBy);
    db::Recordset rs = conn.query(sql, params);
    out.found = !rs.isEmpty();
    while (rs.next()) {
        if (visible && !visible(rs.text(source.yaColumn), rs.text(source.refNoColumn)))
            continue;
        QStringList cells;
        for (const ListColumn& c : source.columns) {
            const QString stored = rs.text(QLatin1String(c.column));
            cells << (c.shown ? c.shown(stored) : stored);
        }
        out.rows.push_back(std::move(cells));
    }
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
