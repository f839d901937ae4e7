#include "income/employment/employment_amounts.h"

#include "platform/amount.h"

#include <algorithm>

namespace employment {

namespace {

double value(const Amounts& a, Amount which)
{
    return amount::parse(a[which]);
}

}  // namespace

const std::array<AmountField, kAmounts>& amountFields()
{
    static const std::array<AmountField, kAmounts> fields = [] {
        std::array<AmountField, kAmounts> out{};
        for (int i = 0; i < kAmounts; ++i) {
            const auto a = static_cast<Amount>(i);
            out[static_cast<size_t>(i)] = {a, source_columns::employmentAmount(a).box,
                                           source_columns::employmentAmount(a).name};
        }
        return out;
    }();
    return fields;
}

const AmountField& field(Amount a)
{
    return amountFields()[static_cast<size_t>(a)];
}

void RecalcTotals(Amounts& a)
{
    using A = Amount;
    a[A::Total] = amount::formatWhole(value(a, A::CashReceipt) + value(a, A::Gratuity) + value(a, A::TaxAllowance));
    a[A::BenefitAccom] = amount::formatWhole(value(a, A::BenefitAccom));
    a[A::Gross] = amount::formatWhole(value(a, A::Total) + value(a, A::BenefitInKind) + value(a, A::BenefitAccom) +
                                      value(a, A::ProvidentRefund) + value(a, A::LossOfJob));
    a[A::TotalK] = amount::formatWhole(value(a, A::HouseHold) + value(a, A::BenefitAccom2));
    a[A::TotalExpenses] = amount::formatWhole(value(a, A::HouseRental) + value(a, A::QuitRentAndEtc));
    // The lower of the two; on equal values the expenses' own text.
    a[A::ExpEligibleToClaim] = amount::formatWhole(
        value(a, A::TotalExpenses) > value(a, A::TotalK) ? value(a, A::TotalK) : value(a, A::TotalExpenses));
    a[A::TotalL] = amount::formatWhole(value(a, A::Subscription) + value(a, A::Entertainment) +
                                       value(a, A::Travelling) + value(a, A::ExpEligibleToClaim));
    a[A::StatutoryIncome] = amount::formatWhole(value(a, A::Gross) - value(a, A::TotalL));
}

void ReceiptsChanged(Amounts& a, std::vector<AccommodationLine>& lines, const QString& esosPerquisite)
{
    using A = Amount;
    a[A::Total] = amount::formatWhole(value(a, A::CashReceipt) + value(a, A::Gratuity) + value(a, A::TaxAllowance));
    const double benefit = RecalcAccommodationBenefit(lines, accommodationBase(value(a, A::Total), esosPerquisite));
    a[A::BenefitAccom] = amount::formatWhole(benefit);
    RecalcTotals(a);
}

std::optional<QString> NegativeIncomeRefusal(const Amounts& a)
{
    if (value(a, Amount::StatutoryIncome) < 0)
        return QString::fromLatin1(kNegativeIncome);
    return std::nullopt;
}

bool amountsAreZero(const Amounts& a)
{
    return std::all_of(a.text.begin(), a.text.end(), [](const QString& t) { return amount::parse(t) == 0; });
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInYear(int year)
{
    return IsLeapYear(year) ? 366 : 365;
}

std::optional<QString> commencedDaysRefusal(const QString& days, int year)
{
    if (days.trimmed().isEmpty())
        return std::nullopt;
    const int limit = daysInYear(year);
    if (amount::parse(days) > limit)
        return QStringLiteral("Number of days commenced cannot more than %1 !").arg(limit);
    return std::nullopt;
}

std::optional<QString> Schedule1Value(const QString& days, int year, const QString& gross)
{
    if (days.isEmpty())
        return std::nullopt;
    const double inYear = daysInYear(year);
    const double counted = std::clamp(amount::parse(days), 0.0, inYear);
    return amount::formatWhole(counted / inYear * amount::parse(gross));
}

}  // namespace employment
