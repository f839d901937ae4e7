#pragma once
// The columns of a taxpayer's opening balances: one header per taxpayer and year
// (OPENING_BALANCE; key first: the year end reads it by position) and one line per kind and
// source under the header's key (OPENING_BALANCE_DE), the amount each brings forward into the
// year.

#include "computation/schema/source_columns.h"
#include "computation/schema/line_columns.h"

namespace source_columns {

inline constexpr SourceColumn kOpeningBalanceColumns[] = {
    {"OB_KEY", Value::Key}, {"OB_PREFIX", Value::Text}, {"OB_REF_NO", Value::Text},
    {"OB_YA", Value::Text}, {"OB_NAME", Value::Text},   {"OB_FILE_NO", Value::Text},
};

// Table, key, year, reference number, prefix, file number, name.
inline constexpr SourceDeclaration kOpeningBalance{
    {"OPENING_BALANCE", "OB_KEY", "OB_YA", "OB_REF_NO", "OB_PREFIX", "OB_FILE_NO", "OB_NAME"}, kOpeningBalanceColumns};

// The columns that the store and the readers of the balances name one by one.
namespace opening_balance {
inline constexpr const char* kKind = "OBD_ID";  // the kind of balance brought forward
inline constexpr const char* kLine = "OBD_LINE";
inline constexpr const char* kSourceNo = "OBD_SOURCENO";
inline constexpr const char* kAmount = "OBD_AMOUNT";
}  // namespace opening_balance

inline constexpr SourceColumn kOpeningBalanceLineColumns[] = {
    {"OB_KEY", Value::Number},
    {opening_balance::kKind, Value::Number},
    {"OBD_TYPE", Value::Text},
    {opening_balance::kLine, Value::Number},
    {opening_balance::kSourceNo, Value::Text, 12},
    {opening_balance::kAmount, Value::Amount},
};
inline constexpr LineDeclaration kOpeningBalanceLines{"OPENING_BALANCE_DE", &kOpeningBalance, kOpeningBalanceLineColumns};

}  // namespace source_columns
