#include "income/preceding_year/PrecedingYearRecord.h"

#include "platform/amount.h"

namespace preceding_year {

QStringList IncomeLine::cells() const
{
    return {no, type, paymentYear, amount, epf, mode, empPrefix, empNo, stdDeduction};
}

IncomeLine IncomeLine::fromCells(const QStringList& c)
{
    return {c.value(0), c.value(1), c.value(2), c.value(3), c.value(4),
            c.value(5), c.value(6), c.value(7), c.value(8)};
}

void Renumber(std::vector<IncomeLine>& lines)
{
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i].no = QString::number(i + 1);
}

bool ContributionExceedsAmount(const QString& amountText, const QString& contribution)
{
    const double c = amount::parse(contribution);
    return c != 0 && amount::parse(amountText) < c;
}

}  // namespace preceding_year
