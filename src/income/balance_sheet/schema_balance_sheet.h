#pragma once
// The table of balance sheets, and the columns that say which sheet a row is and whose.

#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kBalanceSheet{"BALANCE_SHEET", "BS_KEY",     "BS_YA",  "BS_REF_NO",
                                                     "BS_REF_PREFIX", "BS_FILE_NO", "BS_NAME"};

}  // namespace income_schema
