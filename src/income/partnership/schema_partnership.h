#pragma once
// The tables of a partner's partnership income: the record with the partnership's claims he
// shares, and the columns that say which record a row is and whose.

#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kPartnershipIncome{"INCOME_PARTNERSHIP", "PN_KEY",    "PN_YA",  "PN_REF_NO",
                                                          "PN_PREFIX",          "PN_FILENO", "PN_NAME"};

}  // namespace income_schema
