#include "computation/engine/source_amounts.h"

#include "computation/ComputationContext.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <QStringList>

namespace computation {

std::optional<double> SourceAmounts::read(const db::Recordset& rs, const SourceTable& source, const char* column)
{
    // The column found once for both reads of its cell, its name made only where a failure names
    // it (a load reads a few dozen amounts a computation this way).
    const int at = loading::columnOf(rs, column);
    if (loading::nullAt(rs, at))
        return std::nullopt;
    const QString text = rs.text(at);
    if (amount::isBlank(text))
        return std::nullopt;
    bool ok = false;
    const double v = amount::parse(text, &ok);
    if (ok)
        return v;
    const QString name = QLatin1String(column);
    const QString keyColumn = QLatin1String(source.keyColumn);
    const int keyAt = rs.columnIndex(keyColumn);
    // The row named by its key, as the table's own windows and a query find it.
    unreadable_.push_back({QLatin1String(source.table),
                           keyAt < 0 ? QStringLiteral("without %1").arg(keyColumn) : keyColumn + QLatin1Char(' ') + rs.text(keyAt),
                           name, text});
    return std::nullopt;
}

void SourceAmounts::check(const db::Recordset& rs, const SourceTable& source,
                          std::initializer_list<const char*> columns)
{
    for (const char* column : columns)
        (void)read(rs, source, column);
}

QString SourceAmounts::notice() const
{
    QStringList lines;
    for (const UnreadableAmount& u : unreadable_)
        lines << QStringLiteral("%1 row %2: %3 holds \"%4\", which is not an amount").arg(u.table, u.key, u.column, u.text);
    return lines.join(QLatin1Char('\n'));
}

void SourceAmounts::refuseUnreadable() const
{
    if (unreadable_.empty())
        return;
    throw ComputationError(QStringLiteral("A stored amount cannot be read, and the computation is not worked out "
                                          "from it until it is entered again:\n%1")
                               .arg(notice()));
}

double employmentIncomeOf(db::Recordset& rs, SourceAmounts& amounts,
                          const std::function<void(const db::Recordset&)>& eachRow)
{
    static const char* const income =
        source_columns::feeding(source_columns::kEmployment, source_columns::Feeds::EmploymentIncome).name;
    double sum = 0;
    while (rs.next()) {
        if (eachRow)
            eachRow(rs);
        if (const auto v = amounts.read(rs, kEmploymentSource, income))
            sum += *v;
    }
    return sum;
}

const char* otherSourceColumn(source_columns::Feeds figure)
{
    return source_columns::feeding(source_columns::kOtherSource, figure).name;
}

std::optional<double> otherSourceIncomeOf(const db::Recordset& os, SourceAmounts& amounts,
                                          std::initializer_list<source_columns::Feeds> figures)
{
    std::optional<double> sum;
    for (const source_columns::Feeds figure : figures)
        if (const auto v = amounts.read(os, kOtherSourceTable, otherSourceColumn(figure)))
            sum = sum.value_or(0) + *v;
    return sum;
}

std::map<QString, double> companyLossesOf(db::Recordset& rs, SourceAmounts& amounts,
                                          const std::function<void(const db::Recordset&, double)>& eachLoss)
{
    using source_columns::kAdjustedIncome;
    static const char* const loss = source_columns::feeding(kAdjustedIncome, source_columns::Feeds::AdjustedLoss).name;
    static const QString company = QLatin1String(source_columns::adjusted::kCompany);
    std::map<QString, double> losses;
    while (rs.next()) {
        const std::optional<double> v = amounts.read(rs, kAdjustedIncomeSource, loss);
        if (!v || *v >= 0)
            continue;
        losses[rs.text(company)] += *v;
        if (eachLoss)
            eachLoss(rs, *v);
    }
    return losses;
}

}  // namespace computation
