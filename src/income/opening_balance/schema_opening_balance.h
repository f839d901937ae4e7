#pragma once
// The tables of opening balances: the header of a taxpayer's year with its lines, and the
// columns that say which record a row is and whose.

#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kOpeningBalance{"OPENING_BALANCE", "OB_KEY",     "OB_YA",  "OB_REF_NO",
                                                       "OB_PREFIX",       "OB_FILE_NO", "OB_NAME"};

}  // namespace income_schema
