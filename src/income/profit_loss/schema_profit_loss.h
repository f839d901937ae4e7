#pragma once
// The tables of profit and loss accounts: the account with its item and detail lines and the
// other business income of its sources, and the columns that say which account a row is and
// whose.

#include "computation/schema/profit_loss_columns.h"
#include "platform/db/schema.h"

namespace income_schema {

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr schema::RecordColumns kProfitLoss = source_columns::kProfitLoss.record;

}  // namespace income_schema
