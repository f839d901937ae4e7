#include "income/balance_sheet/schema_balance_sheet.h"

#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

void registerBalanceSheetTables(schema::Registry& r)
{
    constexpr int owner = 13;

    // One balance sheet of a taxpayer, year and business source, its columns as the declaration
    // gives them.
    r.add(source_columns::tableOf(source_columns::kBalanceSheet, owner));
    r.taxpayerRows(DataSource::MovrelB, kBalanceSheet, schema::TaxpayerRows::Records);
    r.index(DataSource::MovrelB, QLatin1String(kBalanceSheet.table),
            {QLatin1String(kBalanceSheet.refNo), QLatin1String(kBalanceSheet.year)});
}

}  // namespace income_schema
