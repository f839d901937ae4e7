#pragma once
// The columns of a record of the tax settled for a year (TAX_INSTALMENT): the totals of the
// employer's deductions (STD, CP38, zakat) over its lines, the instalments paid and the other
// payments, and their grand total, which the computation sets off against the tax. The other
// payments came later and stand last.

#include "computation/schema/source_columns.h"

namespace source_columns {

// The columns that the store and the computation name one by one.
namespace instalment {
inline constexpr const char* kTotalStd = "IN_TOTAL_STD";
inline constexpr const char* kTotalCp38 = "IN_TOTAL_CP38";
inline constexpr const char* kTotalZakat = "IN_TOTAL_ZAKAT";
inline constexpr const char* kPayment = "IN_INT_PAYMENT_DEDUCT";
inline constexpr const char* kGrandTotal = "IN_GRAND_TOTAL";
inline constexpr const char* kOtherPayment = "IN_OTH_PAYMENT";
}  // namespace instalment

inline constexpr SourceColumn kInstalmentColumns[] = {
    {"IN_KEY", Value::Key, 0, Feeds::Nothing, "No"},
    {"IN_YA", Value::Text, 0, Feeds::Nothing, "Y/A"},
    {"IN_PREFIX", Value::Text, 0, Feeds::Nothing, "OG/SG"},
    {"IN_REF_NO", Value::Text, 0, Feeds::Nothing, "Reference No"},
    {"IN_NAME", Value::Text, 0, Feeds::Nothing, "Name"},
    {"IN_FILENO", Value::Text, 0, Feeds::Nothing, "File No"},
    {"IN_IC", Value::Text, 0, Feeds::Nothing, "IC"},
    {instalment::kTotalStd, Value::Amount, 0, Feeds::Nothing, "STD Deduction"},
    {instalment::kTotalCp38, Value::Amount, 0, Feeds::Nothing, "CP38 Deduction"},
    {instalment::kTotalZakat, Value::Amount, 0, Feeds::Nothing, "Zakat Deduction"},
    {instalment::kPayment, Value::Amount, 0, Feeds::Nothing, "Instalment Payment Deduction"},
    {instalment::kGrandTotal, Value::Amount, 0, Feeds::TaxSettled, "Grand Total"},
    {instalment::kOtherPayment, Value::Amount, 25, Feeds::Nothing, "Other Payment made"},
};

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr SourceDeclaration kInstalment{
    {"TAX_INSTALMENT", "IN_KEY", "IN_YA", "IN_REF_NO", "IN_PREFIX", "IN_FILENO", "IN_NAME", "IN_IC"},
    kInstalmentColumns};

}  // namespace source_columns
