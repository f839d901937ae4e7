#pragma once
// The columns that say which record a row of each kind of income record is and whose: the
// catalogue declares their roles from here (income/schema_*.cpp) and each store reads its own
// table's (income::RecordTable). Constant data that nothing has to build: the catalogue's own
// building reads the stores' lists.

#include "platform/schema.h"

namespace income_schema {

// clang-format off
//                                                        table                   key         year       ref. no.       prefix            file no.       name         identity card
inline constexpr schema::RecordColumns kEmployment       {"INCOME_EMPLOYMENT",    "EI_KEY",   "EI_YA",   "EI_REF_NO",   "EI_REF_PREFIX",  "EI_FILENO",   "EI_NAME",   "EI_IC"};
inline constexpr schema::RecordColumns kOtherSource      {"INCOME_OTHERSOURCE",   "OS_KEY",   "OS_YA",   "OS_REF_NO",   "OS_REF_PREFIX",  "OS_FILENO",   "OS_NAME",   "OS_IC"};
inline constexpr schema::RecordColumns kProfitLoss       {"PROFIT_LOSS_ACCOUNT",  "PL_KEY",   "PL_YA",   "PL_REF_NO",   "PL_REF_PREFIX",  "PL_FILENO",   "PL_NAME"};
inline constexpr schema::RecordColumns kBalanceSheet     {"BALANCE_SHEET",        "BS_KEY",   "BS_YA",   "BS_REF_NO",   "BS_REF_PREFIX",  "BS_FILE_NO",  "BS_NAME"};
inline constexpr schema::RecordColumns kAdjustedIncome   {"INCOME_ADJUSTED",      "ADJ_KEY",  "ADJ_YA",  "ADJ_REF_NO",  "ADJ_PREFIX",     "ADJ_FILENO",  "ADJ_NAME",  "ADJ_IC"};
inline constexpr schema::RecordColumns kOpeningBalance   {"OPENING_BALANCE",      "OB_KEY",   "OB_YA",   "OB_REF_NO",   "OB_PREFIX",      "OB_FILE_NO",  "OB_NAME"};
inline constexpr schema::RecordColumns kPartnershipIncome{"INCOME_PARTNERSHIP",   "PN_KEY",   "PN_YA",   "PN_REF_NO",   "PN_PREFIX",      "PN_FILENO",   "PN_NAME"};
inline constexpr schema::RecordColumns kInstalment       {"TAX_INSTALMENT",       "IN_KEY",   "IN_YA",   "IN_REF_NO",   "IN_PREFIX",      "IN_FILENO",   "IN_NAME",   "IN_IC"};
inline constexpr schema::RecordColumns kNonResident      {"NON_RESIDENT",         "NR_KEY",   "NR_YA",   "NR_REF_NO",   "NR_PREFIX",      "NR_FILENO",   "NR_NAME",   "NR_IC"};
inline constexpr schema::RecordColumns kPrecedingYear    {"PRECEDING_YEAR",       "PY_KEY",   "PY_YA",   "PY_REF_NO",   "PY_PREFIX",      "PY_FILENO"};
inline constexpr schema::RecordColumns kDisposal         {"DISPOSAL",             "DP_KEY",   "DP_YA",   "DP_REF_NO",   "DP_PREFIX",      "DP_FILENO"};
// clang-format on

}  // namespace income_schema
