#include "income/employment/item_rules.h"

#include "law/law.h"
#include "platform/amount.h"

#include <algorithm>

namespace employment {

PerquisiteFigures perquisiteFigures(const std::array<QString, kPerquisiteLines>& lines)
{
    PerquisiteFigures f;
    const double awards =
        amount::parse(lines[1]) + amount::parse(lines[2]) + amount::parse(lines[3]) + amount::parse(lines[4]);
    f.awards = amount::formatWhole(awards);
    f.perquisite =
        amount::formatWhole(amount::parse(lines[0]) + amount::parse(lines[kEsosLine - 1]) - amount::parse(f.awards));
    return f;
}

QString shownWithItsDecimals(double value, bool separators)
{
    const QString digits = amount::plain(value, 6);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    // Sen as sen are written, in two places at least.
    const int decimals = point < 0 ? 0 : std::max(2, static_cast<int>(digits.size() - point - 1));
    return amount::format(value, decimals, separators);
}

QString receiptTotal(const std::array<QString, kReceiptTypes>& receipts)
{
    double sum = 0;
    for (const QString& r : receipts)
        sum += amount::parse(r);
    // Whole ringgit as the lines are entered; a line stored with sen keeps them in the total.
    return shownWithItsDecimals(amount::round(sum, 6), true);
}

std::optional<AwardRefusal> checkAwardLimits(const QString& ya, const QString& perquisiteJ, const QString& awardsJ5)
{
    const double limit = law::perquisiteAwardLimit(ya);
    const bool withInnovation = law::hasInnovationAward(ya);
    const QString awards = withInnovation ? QStringLiteral("J1 + J2 + J3 + J4") : QStringLiteral("J1 + J2 + J3");
    const double j5 = amount::parse(awardsJ5);
    if (j5 > limit)
        return AwardRefusal{QStringLiteral("%1 is restricted to RM%2!").arg(awards, amount::formatWhole(limit)), 2};
    if (amount::parse(perquisiteJ) < j5)
        return AwardRefusal{QStringLiteral("%1 must not exceeds Perquisites!").arg(awards), 0};
    return std::nullopt;
}

BenefitTotals benefitTotals(const std::array<QString, kBenefitTypes>& amounts)
{
    double sum = 0;
    for (const QString& a : amounts)
        sum += amount::parse(a);
    return {amount::formatWhole(sum), amount::formatWhole(amount::parse(amounts[11]) + amount::parse(amounts[12]))};
}

std::optional<QString> refundRefusal(const QString& text)
{
    bool ok = false;
    const double v = amount::parse(text, &ok);
    if (!ok || text.trimmed().isEmpty())
        return QStringLiteral("Numeric Data expected !");
    if (v < 0)
        return QStringLiteral("Negative amount is not allowed !");
    return std::nullopt;
}

QString refundIncome(const QString& employer)
{
    return amount::formatWhole(amount::parse(employer));
}

QString refundTotal(const QString& employer, const QString& employee)
{
    return amount::formatWhole(amount::parse(employer) + amount::parse(employee));
}

QString renumberTaxAllowance(std::vector<TaxAllowanceLine>& lines)
{
    double total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].number = QString::number(i + 1);
        // Each step of the running total is written in whole ringgit, as the list shows it.
        total = amount::parse(amount::formatWhole(total + amount::parse(lines[i].amount)));
    }
    return amount::formatWhole(total);
}

bool taxAllowanceYearListed(const std::vector<TaxAllowanceLine>& lines, const QString& ya)
{
    for (const TaxAllowanceLine& l : lines)
        if (l.ya.trimmed() == ya.trimmed())
            return true;
    return false;
}

std::optional<QString> taxAllowanceAmountRefusal(const QString& text)
{
    bool ok = false;
    const double v = amount::parse(text, &ok);
    if (!ok || text.trimmed().isEmpty())
        return QStringLiteral("Numeric Data expected !");
    if (v == 0)
        return QStringLiteral("Invalid Tax Allowance / Additional Tax amount !");
    return std::nullopt;
}

}  // namespace employment
