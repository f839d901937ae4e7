#pragma once
// The columns of an employment record (INCOME_EMPLOYMENT): the receipts of paragraph 13(1), the
// expenses and the statutory employment income, as the entry window shows them. The six columns
// after EI_5 came later and keep their place after the first ones.

#include "computation/schema/source_columns.h"

namespace source_columns {

// The amount boxes of the record, in the order of the working sheet (A1 to M) and of the table.
enum class EmploymentAmount {
    CashReceipt,         // A1
    Gratuity,            // A2
    TaxAllowance,        // A3
    Total,               // A4 = A1 + A2 + A3
    BenefitInKind,       // B
    BenefitAccom,        // C
    ProvidentRefund,     // D
    LossOfJob,           // E
    Gross,               // F = A4 + B + C + D + E
    Subscription,        // G
    Entertainment,       // H
    Travelling,          // J
    HouseHold,           // K1(a)
    BenefitAccom2,       // K1(b)
    TotalK,              // K1(c) = K1(a) + K1(b)
    HouseRental,         // K2
    QuitRentAndEtc,      // K3
    TotalExpenses,       // K4 = K2 + K3
    ExpEligibleToClaim,  // K5 = the lower of K1(c) and K4
    TotalL,              // L = G + H + J + K5
    StatutoryIncome,     // M = F - L
};
inline constexpr int kEmploymentAmounts = 21;

// The columns that the store, the windows and the computation name one by one.
namespace employment {
inline constexpr const char* kSourceNo = "EI_SOURCE_NO";
inline constexpr const char* kSource = "EI_SOURCE";  // the employer's name
inline constexpr const char* kSpares[] = {"EI_1", "EI_2", "EI_3", "EI_4", "EI_5"};
inline constexpr const char* kTaxExempt = "EI_TAX_AXEMPT";
inline constexpr const char* kTaxExemptNote = "EI_TAX_AXEMPT_NOTE";
inline constexpr const char* kSchedule1Apply = "EI_SCHEDULE1_APPLY";
inline constexpr const char* kCommencedDay = "EI_COMMENCED_DAY";
inline constexpr const char* kSchedule1 = "EI_SCHEDULE1";
inline constexpr const char* kYearEnd = "EI_YE_DATE";
}  // namespace employment

inline constexpr SourceColumn kEmploymentColumns[] = {
    {"EI_KEY", Value::Key, 0, Feeds::Nothing, "No."},
    {"EI_YA", Value::Text, 0, Feeds::Nothing, "Y/A"},
    {"EI_REF_PREFIX", Value::Text, 0, Feeds::Nothing, "OG/SG"},
    {"EI_REF_NO", Value::Text, 0, Feeds::Nothing, "Reference No"},
    {"EI_FILENO", Value::Text, 0, Feeds::Nothing, "File No"},
    {"EI_NAME", Value::Text, 0, Feeds::Nothing, "Name"},
    {"EI_IC", Value::Text, 0, Feeds::Nothing, "IC No"},
    {employment::kSourceNo, Value::Number, 0, Feeds::Nothing, "Employment Source"},
    {employment::kSource, Value::Text, 0, Feeds::Nothing, "Desc"},
    // The amounts, A1 to M.
    {"EI_CASH_RECEIPT", Value::Amount, 0, Feeds::Nothing, "Cash Receipt", "txtCashReceipt"},
    {"EI_GRATUITY", Value::Amount, 0, Feeds::Nothing, "Gratuity", "txtGranuity"},
    {"EI_TAX_ALLOWANCE", Value::Amount, 0, Feeds::Nothing, "Tax Allowance / Tax Borne by Employer", "txtTaxAllowance"},
    {"EI_TOTAL1", Value::Amount, 0, Feeds::Nothing, "Total Receipt", "txtTotal"},
    {"EI_BENEFIT", Value::Amount, 0, Feeds::Nothing, "Value of Benefit in Kind", "txtBenefitInKind"},
    {"EI_BENEFIT_ACCOM", Value::Amount, 0, Feeds::Nothing, "Benefit in Kind on Accommodation", "txtBenefitAccom"},
    {"EI_PROVIDENT_REFUND", Value::Amount, 0, Feeds::Nothing, "Refund from Provident Fund / Unapproved Pension Scheme",
     "txtProvidentRefund"},
    {"EI_LOSSONJOB", Value::Amount, 0, Feeds::Nothing, "Compensation for Loss of Job", "txtLossOfJob"},
    {"EI_GROSS", Value::Amount, 0, Feeds::GrossIncome, "Gross Income", "txtGross"},
    {"EI_SUBSCRIPTION", Value::Amount, 0, Feeds::Nothing, "Subscription to Professional Body", "txtSubscription"},
    {"EI_ENTERTAINMENT", Value::Amount, 0, Feeds::Nothing, "Entertainment Expenses", "txtEntertainment"},
    {"EI_TRAVELLING", Value::Amount, 0, Feeds::Nothing, "Travelling Expenses", "txtTravelling"},
    {"EI_HOUSEHOLD", Value::Amount, 0, Feeds::Nothing, "Household Benefits related to accom", "txtHouseHold"},
    {"EI_BENEFIT_ACCOM2", Value::Amount, 0, Feeds::Nothing, "Benefit in Kind on Accom", "txtBenefitAccom2"},
    {"EI_TOTAL2", Value::Amount, 0, Feeds::Nothing, "Total Value of Accom Computed", "txtTotalK"},
    {"EI_HOUSERENTAL", Value::Amount, 0, Feeds::Nothing, "House Rental and Furniture Paid", "txtHouseRental"},
    {"EI_QUITRENT_ETC", Value::Amount, 0, Feeds::Nothing, "Quit Rent and etc", "txtQuitRentAndEtc"},
    {"EI_TOTAL_EXPENSES", Value::Amount, 0, Feeds::Nothing, "Total Expenses", "txtTotalExpenses"},
    {"EI_EXP_ELIGIBLE", Value::Amount, 0, Feeds::Nothing, "Expenses Eligible to Claim", "txtExpEligibleToClaim"},
    {"EI_TOTAL_TOLESS", Value::Amount, 0, Feeds::Nothing, "Total Less", "txtTotalL"},
    {"EI_STATUTORY_INCOME", Value::Amount, 0, Feeds::EmploymentIncome, "Statutory Employment Income",
     "txtStatutoryIncome"},
    // Spare columns no window writes but a new record's row.
    {employment::kSpares[0], Value::Text},
    {employment::kSpares[1], Value::Text},
    {employment::kSpares[2], Value::Text},
    {employment::kSpares[3], Value::Text},
    {employment::kSpares[4], Value::Text},
    // Kept for the employer's statement and Schedule 1.
    {employment::kTaxExempt, Value::Amount, 25},
    {employment::kTaxExemptNote, Value::Text, 255},
    {employment::kSchedule1Apply, Value::Text, 3},
    {employment::kCommencedDay, Value::Text, 25},
    {employment::kSchedule1, Value::Amount, 25, Feeds::Schedule1Employment},
    {employment::kYearEnd, Value::Text, 4},
};

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr SourceDeclaration kEmployment{
    {"INCOME_EMPLOYMENT", "EI_KEY", "EI_YA", "EI_REF_NO", "EI_REF_PREFIX", "EI_FILENO", "EI_NAME", "EI_IC"},
    kEmploymentColumns};
// The amounts stand together in the table, A1 first.
inline constexpr int kFirstEmploymentAmount = 9;
static_assert(kEmploymentColumns[kFirstEmploymentAmount].box != nullptr &&
              kEmploymentColumns[kFirstEmploymentAmount - 1].box == nullptr &&
              kEmploymentColumns[kFirstEmploymentAmount + kEmploymentAmounts - 1].box != nullptr &&
              kEmploymentColumns[kFirstEmploymentAmount + kEmploymentAmounts].box == nullptr);

// The column of an amount box.
constexpr const SourceColumn& employmentAmount(EmploymentAmount a)
{
    return kEmploymentColumns[kFirstEmploymentAmount + static_cast<int>(a)];
}

}  // namespace source_columns
