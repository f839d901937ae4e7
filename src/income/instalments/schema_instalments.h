#pragma once
// The tables of tax settled (employer deductions, instalments, other payments) and of payments
// to non-residents, each record with its lines, and the columns that say which record a row is
// and whose.

#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kInstalment{"TAX_INSTALMENT", "IN_KEY",    "IN_YA",   "IN_REF_NO",
                                                   "IN_PREFIX",      "IN_FILENO", "IN_NAME", "IN_IC"};
inline constexpr schema::RecordColumns kNonResident{"NON_RESIDENT", "NR_KEY",    "NR_YA",   "NR_REF_NO",
                                                    "NR_PREFIX",    "NR_FILENO", "NR_NAME", "NR_IC"};

}  // namespace income_schema
