#pragma once
// The tables of a partner's partnership income: the record with the partnership's claims he
// shares, and the columns that say which record a row is and whose.

#include "computation/schema/partnership_columns.h"
#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name.
inline constexpr schema::RecordColumns kPartnershipIncome = source_columns::kPartnership.record;

}  // namespace income_schema
