#pragma once
// The tables of tax settled (employer deductions, instalments, other payments) and of payments
// to non-residents, each record with its lines, and the columns that say which record a row is
// and whose.

#include "computation/schema/instalment_columns.h"
#include "computation/schema/non_resident_columns.h"
#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kInstalment = source_columns::kInstalment.record;
inline constexpr schema::RecordColumns kNonResident = source_columns::kNonResident.record;

}  // namespace income_schema
