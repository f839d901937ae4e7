#pragma once

// The tables of other-source income: the record with its dividend, rental, other-gains and
// section 110 lines, and the columns that say which record a row is and whose.

#include "computation/schema/other_source_columns.h"
#include "platform/db/schema.h"

namespace income_schema {

inline constexpr schema::RecordColumns kOtherSource = source_columns::kOtherSource.record;

}  // namespace income_schema
