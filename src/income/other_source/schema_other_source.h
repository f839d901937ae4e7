#pragma once
// The tables of other-source income: the record with its dividend, rental, other-gains and
// section 110 lines, and the columns that say which record a row is and whose.

#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kOtherSource{"INCOME_OTHERSOURCE", "OS_KEY",    "OS_YA",   "OS_REF_NO",
                                                    "OS_REF_PREFIX",      "OS_FILENO", "OS_NAME", "OS_IC"};

}  // namespace income_schema
