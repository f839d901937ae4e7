#pragma once
// The tables of employment income: the record with its item lines, and the columns that say
// which record a row is and whose.

#include "computation/schema/employment_columns.h"
#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kEmployment = source_columns::kEmployment.record;

void registerEmploymentTables(schema::Registry& r);

}  // namespace income_schema
