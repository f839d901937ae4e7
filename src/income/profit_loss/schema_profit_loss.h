#pragma once
// The tables of profit and loss accounts: the account with its item and detail lines and the
// other business income of its sources, and the columns that say which account a row is and
// whose.

#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kProfitLoss{"PROFIT_LOSS_ACCOUNT", "PL_KEY",    "PL_YA",  "PL_REF_NO",
                                                   "PL_REF_PREFIX",       "PL_FILENO", "PL_NAME"};

}  // namespace income_schema
