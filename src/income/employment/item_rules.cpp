#include "income/employment/item_rules.h"

#include "computation/year_rules.h"
#include "platform/amount.h"

namespace employment {

namespace {

double value(const QString& text)
{
    bool ok = false;
    const double v = amount::parse(text, &ok);
    return ok ? v : 0.0;
}

QString whole(double v)
{
    return amount::formatWhole(v);
}

}  // namespace

PerquisiteFigures perquisiteFigures(const std::array<QString, kPerquisiteLines>& lines)
{
    PerquisiteFigures f;
    const double awards = value(lines[1]) + value(lines[2]) + value(lines[3]) + value(lines[4]);
    f.awards = whole(awards);
    f.perquisite = whole(value(lines[0]) + value(lines[kEsosLine - 1]) - value(f.awards));
    return f;
}

QString receiptTotal(const std::array<QString, kReceiptTypes>& receipts)
{
    double sum = 0;
    for (const QString& r : receipts)
        sum += value(r);
    return whole(sum);
}

std::optional<AwardRefusal> checkAwardLimits(const QString& ya, const QString& perquisiteJ, const QString& awardsJ5)
{
    const double limit = computation::year_rules::perquisiteAwardLimit(ya);
    const bool withInnovation = computation::year_rules::hasInnovationAward(ya);
    const QString awards = withInnovation ? QStringLiteral("J1 + J2 + J3 + J4") : QStringLiteral("J1 + J2 + J3");
    const double j5 = value(awardsJ5);
    if (j5 > limit)
        return AwardRefusal{QStringLiteral("%1 is restricted to RM%2!").arg(awards, whole(limit)), 2};
    if (value(perquisiteJ) < j5)
        return AwardRefusal{QStringLiteral("%1 must not exceeds Perquisites!").arg(awards), 0};
    return std::nullopt;
}

BenefitTotals benefitTotals(const std::array<QString, kBenefitTypes>& amounts)
{
    double sum = 0;
    for (const QString& a : amounts)
        sum += value(a);
    return {whole(sum), whole(value(amounts[11]) + value(amounts[12]))};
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
    return whole(value(employer));
}

QString refundTotal(const QString& employer, const QString& employee)
{
    return whole(value(employer) + value(employee));
}

QString renumberTaxAllowance(std::vector<TaxAllowanceLine>& lines)
{
    double total = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].number = QString::number(i + 1);
        // Each step of the running total is written in whole ringgit, as the list shows it.
        total = amount::parse(whole(total + value(lines[i].amount)));
    }
    return whole(total);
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

std::optional<QString> wholeOnLeave(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const double v = amount::parse(text, &ok);
    if (!ok)
        return std::nullopt;
    return whole(v);
}

}  // namespace employment
