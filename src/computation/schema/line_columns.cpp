/*
 * Turns a line table's declaration into its catalogue table, its stored rows and its SQL.
 * Structure work is lent to the record-table functions: asRecord() presents the lines as a record
 * table keyed by the parent's key, and the callers then correct for the key that the lines lack.
 * Rows and queries take the parent's key as their first value or parameter.
 */
#include "computation/schema/line_columns.h"

#include <stdexcept>

namespace source_columns {

namespace {

// The lines' declaration as that of a record table keyed by the record's key, for what the two
// have alike.
SourceDeclaration asRecord(const LineDeclaration& lines)
{
    // Year and reference number stay null, so the result suits the structural functions but not
    // recordsOfYear(), which puts both names into its SQL.
    return {{lines.table, lines.parentKey(), nullptr, nullptr}, lines.columns, lines.parent->database};
}

}  // namespace

schema::Table tableOf(const LineDeclaration& lines, int owner)
{
    // The argument is a SourceDeclaration, so this picks the record overload and does not recurse.
    schema::Table t = tableOf(asRecord(lines), owner);
    // Several lines may share one record's key, so it cannot remain the table's key.
    t.key.clear();
    return t;
}

const SourceColumn& column(const LineDeclaration& lines, const char* name)
{
    return column(asRecord(lines), name);
}

QStringList differences(const LineDeclaration& lines, const schema::Table& table)
{
    // The columns are compared as a record table's are, the record's key standing for the
    // lines' key, which they have none of.
    schema::Table keyed = table;
    // Set on a copy so that the record comparison finds the key it expects; the table's real key
    // is tested below.
    keyed.key = QStringList{QLatin1String(lines.parentKey())};
    QStringList found = differences(asRecord(lines), keyed);
    const QString name = QLatin1String(lines.table);
    if (!table.key.isEmpty())
        found << QStringLiteral("%1 is declared without a key of its own, and the table is keyed by %2")
                     .arg(name, table.key.join(QLatin1Char(',')));
    if (lines.columns.empty() || qstrcmp(lines.columns.front().name, lines.parentKey()) != 0)
        found << QStringLiteral("%1 is declared without the key of its record, %2, first")
                     .arg(name, QLatin1String(lines.parentKey()));
    return found;
}

db::Row lineRow(const LineDeclaration& lines, const QVariant& key, std::initializer_list<QVariant> values)
{
    // Must precede the pointer walk below: OPENING_BALANCE_DE declares six columns, so exactly
    // five values pass. An empty declaration always throws.
    if (values.size() + 1 != lines.columns.size())
        throw std::logic_error(std::string(lines.table) + " is written with another count of columns than it declares");
    db::Row row;
    row.reserve(lines.columns.size());
    row.emplace_back(QLatin1String(lines.parentKey()), key);
    const SourceColumn* c = lines.columns.data() + 1;
    for (const QVariant& v : values)
        row.emplace_back(QLatin1String((c++)->name), v);
    return row;
}

void insertLine(db::Connection& conn, const LineDeclaration& lines, const QVariant& key,
                std::initializer_list<QVariant> values)
{
    conn.insertRow(QLatin1String(lines.table), lineRow(lines, key, values));
}

QString recordsOfYear(const SourceDeclaration& source, const char* columns)
{
    const schema::RecordColumns& r = source.record;
    // Bind the year first, then the reference number.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? ORDER BY %5")
        .arg(QLatin1String(columns), QLatin1String(r.table), QLatin1String(r.year), QLatin1String(r.refNo),
             QLatin1String(r.key));
}

void registerWithLines(schema::Registry& r, const SourceDeclaration& record,
                       std::span<const LineDeclaration* const> details, std::span<const LineDeclaration* const> order,
                       int owner)
{
    r.add(tableOf(record, owner));
    std::vector<schema::Table::Detail> lines;
    for (const LineDeclaration* l : details)
        lines.push_back({QLatin1String(l->table), QLatin1String(l->parentKey())});
    // Only `details` reach the taxpayer's rows, and only `order` adds line tables, so a table
    // needing both must be in both.
    r.taxpayerRows(record.database, record.record, schema::TaxpayerRows::Records, std::move(lines));
    for (const LineDeclaration* l : order)
        r.add(tableOf(*l, owner));
}

QString linesOfRecord(const LineDeclaration& lines, const LineQuery& query)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                      .arg(QLatin1String(query.columns), QLatin1String(lines.table), QLatin1String(lines.parentKey()));
    // Appended without parentheses: a condition containing OR must bring its own, or it would
    // reach other records' lines. Its parameters bind after the key.
    if (query.condition)
        sql += QStringLiteral(" AND ") + QLatin1String(query.condition);
    if (query.order)
        sql += QStringLiteral(" ORDER BY ") + QLatin1String(query.order);
    return sql;
}

QString linesOfRecord(const LineDeclaration& lines, const char* order)
{
    return linesOfRecord(lines, LineQuery{.order = order});
}

}  // namespace source_columns
