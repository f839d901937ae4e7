#pragma once
// The table of balance sheets, and the columns that say which sheet a row is and whose.

#include "computation/schema/balance_sheet_columns.h"
#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kBalanceSheet = source_columns::kBalanceSheet.record;

}  // namespace income_schema
