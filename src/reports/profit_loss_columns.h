#pragma once
// The figures of a profit and loss account, every column after its key in their stored order but
// the e-filing's, as its declaration gives them (computation/schema/profit_loss_columns.h): the
// report's work table of one row per business source carries the same columns as the account.

#include "platform/db/schema.h"

#include <vector>

namespace reports {

const std::vector<schema::Column>& ProfitLossAccountColumns();

}  // namespace reports
