#pragma once
// The tables of opening balances: the header of a taxpayer's year with its lines, and the
// columns that say which record a row is and whose.

#include "computation/schema/opening_balance_columns.h"
#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kOpeningBalance = source_columns::kOpeningBalance.record;

}  // namespace income_schema
