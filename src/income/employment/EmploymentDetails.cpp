#include "income/employment/EmploymentDetails.h"

namespace employment {

namespace {

const char* const kReceiptNames[kReceiptTypes] = {
    "Gross Salary", "Wages",          "Leave Pay",       "Overtime",   "Fee",
    "Commission",   "Bonus",          "Gross Tips",      "Perquisite", "Gratuitous Receipts",
    "Allowances",   "Other Receipts", "Telephone Bills", "Membership"};

const char* const kPerquisiteNames[kPerquisiteLines] = {"Perquisites",
                                                        "Past achievement",
                                                        "Service excellent award",
                                                        "Long service award",
                                                        "Innovation and Productivity Award",
                                                        "Perquisites (ESOS)"};

const char* const kBenefitNames[kBenefitTypes] = {
    "Car Value and Fuel",   "Driver Value",         "Electric, Telephone and other Facilities",
    "Household Benefits 1", "Household Benefits 2", "Household Benefits 3",
    "Household Benefits 4", "Domestic Servant",     "Gardener",
    "Leave Passage",        "Other Benefits",       "Mobile Hardware",
    "Mobile Bills",         "Telephone Bills",      "Membership"};

}  // namespace

QString receiptTypeName(int r)
{
    return r >= 1 && r <= kReceiptTypes ? QLatin1String(kReceiptNames[r - 1]) : QString();
}

QString perquisiteName(int p)
{
    return p >= 1 && p <= kPerquisiteLines ? QLatin1String(kPerquisiteNames[p - 1]) : QString();
}

QString benefitTypeName(int b)
{
    return b >= 1 && b <= kBenefitTypes ? QLatin1String(kBenefitNames[b - 1]) : QString();
}

EmploymentDetails EmploymentDetails::reset(const QDate& today)
{
    EmploymentDetails d;
    for (int r = 1; r <= kReceiptTypes; ++r)
        d.ReceiptItems[r - 1].name = receiptTypeName(r);
    for (int p = 1; p <= kPerquisiteLines; ++p)
        d.PerquisiteItems[p - 1].name = perquisiteName(p);
    for (int b = 1; b <= kBenefitTypes; ++b) {
        d.BenefitItems[b - 1].name = benefitTypeName(b);
        d.BenefitItems[b - 1].number = QString::number(b);
    }
    d.clearGratuity(today);
    d.clearCompensation(today);
    return d;
}

void EmploymentDetails::clearGratuity(const QDate& today)
{
    GratuityAmount = 0;
    GratuityPaymentDate = ServiceFrom = ServiceTo = today;
    ServiceYears = ServiceMonths = GratuityMethod = 0;
    CompletedDays = 0;
    GratuityLines = {};
}

void EmploymentDetails::clearCompensation(const QDate& today)
{
    CompensationCommenced = CompensationCeased = today;
    CompensationYears = CompensationAmount = CompensationTaxable = CompensationExemption = CompensationExemptionFlag =
        QStringLiteral("0");
}

}  // namespace employment
