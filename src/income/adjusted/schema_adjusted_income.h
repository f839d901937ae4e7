#pragma once
// The tables of adjusted income: the record with its adjustment and further-deduction lines, the
// non-allowable losses and non-taxable income of its source, and the columns that say which
// record a row is and whose.

#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kAdjustedIncome{"INCOME_ADJUSTED", "ADJ_KEY",    "ADJ_YA",   "ADJ_REF_NO",
                                                       "ADJ_PREFIX",      "ADJ_FILENO", "ADJ_NAME", "ADJ_IC"};

}  // namespace income_schema
