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
    static const std::array<AmountField, kAmounts> fields = {{
        {Amount::CashReceipt, "txtCashReceipt", "EI_CASH_RECEIPT"},
        {Amount::Gratuity, "txtGranuity", "EI_GRATUITY"},
        {Amount::TaxAllowance, "txtTaxAllowance", "EI_TAX_ALLOWANCE"},
        {Amount::Total, "txtTotal", "EI_TOTAL1"},
        {Amount::BenefitInKind, "txtBenefitInKind", "EI_BENEFIT"},
        {Amount::BenefitAccom, "txtBenefitAccom", "EI_BENEFIT_ACCOM"},
        {Amount::ProvidentRefund, "txtProvidentRefund", "EI_PROVIDENT_REFUND"},
        {Amount::LossOfJob, "txtLossOfJob", "EI_LOSSONJOB"},
        {Amount::Gross, "txtGross", "EI_GROSS"},
        {Amount::Subscription, "txtSubscription", "EI_SUBSCRIPTION"},
        {Amount::Entertainment, "txtEntertainment", "EI_ENTERTAINMENT"},
        {Amount::Travelling, "txtTravelling", "EI_TRAVELLING"},
        {Amount::HouseHold, "txtHouseHold", "EI_HOUSEHOLD"},
        {Amount::BenefitAccom2, "txtBenefitAccom2", "EI_BENEFIT_ACCOM2"},
        {Amount::TotalK, "txtTotalK", "EI_TOTAL2"},
        {Amount::HouseRental, "txtHouseRental", "EI_HOUSERENTAL"},
        {Amount::QuitRentAndEtc, "txtQuitRentAndEtc", "EI_QUITRENT_ETC"},
        {Amount::TotalExpenses, "txtTotalExpenses", "EI_TOTAL_EXPENSES"},
        {Amount::ExpEligibleToClaim, "txtExpEligibleToClaim", "EI_EXP_ELIGIBLE"},
        {Amount::TotalL, "txtTotalL", "EI_TOTAL_TOLESS"},
        {Amount::StatutoryIncome, "txtStatutoryIncome", "EI_STATUTORY_INCOME"},
    }};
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
