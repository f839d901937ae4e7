#pragma once
// The columns that say which record a row of each kind of income record is and whose: the
// catalogue declares their roles from here (income/schema_*.cpp) and each store reads its own
// table's (income::RecordTable). Constant data that nothing has to build: the catalogue's own
// building reads the stores' lists.

#include "platform/schema.h"

namespace income_schema {

inline constexpr schema::RecordColumns kEmployment{.table = "INCOME_EMPLOYMENT",
                                                   .key = "EI_KEY",
                                                   .year = "EI_YA",
                                                   .refNo = "EI_REF_NO",
                                                   .prefix = "EI_REF_PREFIX",
                                                   .fileNo = "EI_FILENO",
                                                   .name = "EI_NAME",
                                                   .identityCard = "EI_IC"};
inline constexpr schema::RecordColumns kOtherSource{.table = "INCOME_OTHERSOURCE",
                                                    .key = "OS_KEY",
                                                    .year = "OS_YA",
                                                    .refNo = "OS_REF_NO",
                                                    .prefix = "OS_REF_PREFIX",
                                                    .fileNo = "OS_FILENO",
                                                    .name = "OS_NAME",
                                                    .identityCard = "OS_IC"};
inline constexpr schema::RecordColumns kProfitLoss{.table = "PROFIT_LOSS_ACCOUNT",
                                                   .key = "PL_KEY",
                                                   .year = "PL_YA",
                                                   .refNo = "PL_REF_NO",
                                                   .prefix = "PL_REF_PREFIX",
                                                   .fileNo = "PL_FILENO",
                                                   .name = "PL_NAME"};
inline constexpr schema::RecordColumns kBalanceSheet{.table = "BALANCE_SHEET",
                                                     .key = "BS_KEY",
                                                     .year = "BS_YA",
                                                     .refNo = "BS_REF_NO",
                                                     .prefix = "BS_REF_PREFIX",
                                                     .fileNo = "BS_FILE_NO",
                                                     .name = "BS_NAME"};
inline constexpr schema::RecordColumns kAdjustedIncome{.table = "INCOME_ADJUSTED",
                                                       .key = "ADJ_KEY",
                                                       .year = "ADJ_YA",
                                                       .refNo = "ADJ_REF_NO",
                                                       .prefix = "ADJ_PREFIX",
                                                       .fileNo = "ADJ_FILENO",
                                                       .name = "ADJ_NAME",
                                                       .identityCard = "ADJ_IC"};
inline constexpr schema::RecordColumns kOpeningBalance{.table = "OPENING_BALANCE",
                                                       .key = "OB_KEY",
                                                       .year = "OB_YA",
                                                       .refNo = "OB_REF_NO",
                                                       .prefix = "OB_PREFIX",
                                                       .fileNo = "OB_FILE_NO",
                                                       .name = "OB_NAME"};
inline constexpr schema::RecordColumns kPartnershipIncome{.table = "INCOME_PARTNERSHIP",
                                                          .key = "PN_KEY",
                                                          .year = "PN_YA",
                                                          .refNo = "PN_REF_NO",
                                                          .prefix = "PN_PREFIX",
                                                          .fileNo = "PN_FILENO",
                                                          .name = "PN_NAME"};
inline constexpr schema::RecordColumns kInstalment{.table = "TAX_INSTALMENT",
                                                   .key = "IN_KEY",
                                                   .year = "IN_YA",
                                                   .refNo = "IN_REF_NO",
                                                   .prefix = "IN_PREFIX",
                                                   .fileNo = "IN_FILENO",
                                                   .name = "IN_NAME",
                                                   .identityCard = "IN_IC"};
inline constexpr schema::RecordColumns kNonResident{.table = "NON_RESIDENT",
                                                    .key = "NR_KEY",
                                                    .year = "NR_YA",
                                                    .refNo = "NR_REF_NO",
                                                    .prefix = "NR_PREFIX",
                                                    .fileNo = "NR_FILENO",
                                                    .name = "NR_NAME",
                                                    .identityCard = "NR_IC"};
inline constexpr schema::RecordColumns kPrecedingYear{.table = "PRECEDING_YEAR",
                                                      .key = "PY_KEY",
                                                      .year = "PY_YA",
                                                      .refNo = "PY_REF_NO",
                                                      .prefix = "PY_PREFIX",
                                                      .fileNo = "PY_FILENO"};
inline constexpr schema::RecordColumns kDisposal{.table = "DISPOSAL",
                                                 .key = "DP_KEY",
                                                 .year = "DP_YA",
                                                 .refNo = "DP_REF_NO",
                                                 .prefix = "DP_PREFIX",
                                                 .fileNo = "DP_FILENO"};

}  // namespace income_schema
