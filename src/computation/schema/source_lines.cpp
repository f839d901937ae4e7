#include "computation/schema/source_lines.h"

namespace source_columns {

namespace {

// The lines as a record keyed by the column of its record's key, so that a record's checks
// serve them.
SourceDeclaration asRecord(const LineDeclaration& lines)
{
    return {{lines.table, lines.parentKey, nullptr, nullptr}, lines.columns};
}

}  // namespace

schema::Table tableOf(const LineDeclaration& lines, schema::DataSource dataSource, int owner)
{
    schema::Table t = tableOf(asRecord(lines), dataSource, owner);
    t.key.clear();
    return t;
}

const SourceColumn& column(const LineDeclaration& lines, const char* name)
{
    return column(asRecord(lines), name);
}

QStringList differences(const LineDeclaration& lines, const schema::Table& table)
{
    const QString name = QLatin1String(lines.table);
    const QString parentKey = QLatin1String(lines.parentKey);
    QStringList found;
    if (!table.key.isEmpty())
        found << QStringLiteral("%1 is declared without a key of its own, and the table is keyed by %2")
                     .arg(name, table.key.join(QLatin1Char(',')));
    bool declaresParent = false;
    for (const SourceColumn& c : lines.columns)
        declaresParent = declaresParent || qstrcmp(c.name, lines.parentKey) == 0;
    if (!declaresParent)
        found << QStringLiteral("%1 declares no column %2 for its record's key").arg(name, parentKey);
    schema::Table keyed = table;
    keyed.key = QStringList{parentKey};
    found << differences(asRecord(lines), keyed);
    return found;
}

}  // namespace source_columns
