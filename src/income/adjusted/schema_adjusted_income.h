#pragma once
// The tables of adjusted income: the record with its adjustment and further-deduction lines, the
// non-allowable losses and non-taxable income of its source, and the columns that say which
// record a row is and whose.

#include "computation/schema/adjusted_columns.h"
#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kAdjustedIncome = source_columns::kAdjustedIncome.record;

}  // namespace income_schema
