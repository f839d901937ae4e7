#include "computation/schema/line_columns.h"

#include "computation/schema/employment_lines_columns.h"
#include "computation/schema/other_source_columns.h"

#include <stdexcept>

namespace source_columns {

schema::Table tableOf(const LineDeclaration& lines, schema::DataSource dataSource, int owner)
{
    schema::Table t;
    t.source = dataSource;
    t.owner = owner;
    t.name = QLatin1String(lines.table);
    t.columns.reserve(lines.columns.size());
    for (const SourceColumn& c : lines.columns)
        t.columns.push_back({QLatin1String(c.name), sqlType(c)});
    return t;
}

const SourceColumn& column(const LineDeclaration& lines, const char* name)
{
    for (const SourceColumn& c : lines.columns)
        if (qstrcmp(c.name, name) == 0)
            return c;
    throw std::logic_error(std::string(lines.table) + " declares no column " + name);
}

QStringList differences(const LineDeclaration& lines, const schema::Table& table)
{
    // The columns are compared as a record table's are, the record's key standing for the
    // lines' key, which they have none of.
    schema::Table keyed = table;
    keyed.key = QStringList{QLatin1String(lines.parentKey())};
    const SourceDeclaration asRecord{{lines.table, lines.parentKey(), nullptr, nullptr}, lines.columns};
    QStringList found = differences(asRecord, keyed);
    const QString name = QLatin1String(lines.table);
    if (!table.key.isEmpty())
        found << QStringLiteral("%1 is declared without a key of its own, and the table is keyed by %2")
                     .arg(name, table.key.join(QLatin1Char(',')));
    if (lines.columns.empty() || qstrcmp(lines.columns.front().name, lines.parentKey()) != 0)
        found << QStringLiteral("%1 is declared without the key of its record, %2, first")
                     .arg(name, QLatin1String(lines.parentKey()));
    return found;
}

QString linesOfRecord(const LineDeclaration& lines, const char* order)
{
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                      .arg(QLatin1String(lines.table), QLatin1String(lines.parentKey()));
    if (order)
        sql += QStringLiteral(" ORDER BY ") + QLatin1String(order);
    return sql;
}

std::span<const LineDeclaration* const> lineDeclarations()
{
    static const LineDeclaration* const all[] = {
        &kOtherSourceDividends,   &kOtherSourceOthers,      &kOtherSourceRentals, &kOtherSourceRentalExpenses,
        &kOtherSourceSec110,      &kEmploymentSecondPart,   &kEmploymentReceipts, &kEmploymentReceiptDetails,
        &kEmploymentGratuity,     &kEmploymentTaxAllowance, &kEmploymentBenefits, &kEmploymentBenefitDetails,
        &kEmploymentAccommodation};
    return all;
}

}  // namespace source_columns
