#include "income/opening_balance/schema_opening_balance.h"

#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

void registerOpeningBalanceTables(schema::Registry& r)
{
    // Amounts a taxpayer brings forward into a year: one header per taxpayer and year (key
    // first: the year-end roll-forward reads it by position) and one line per kind and source.
    r.add(source_columns::tableOf(source_columns::kOpeningBalance, 17));
    r.taxpayerRows(DataSource::MovrelB, kOpeningBalance, schema::TaxpayerRows::Records,
                   QLatin1String(source_columns::kOpeningBalanceLines.parentKey()),
                   {source_columns::kOpeningBalanceLines.table});
    // The year end finds a taxpayer's opening balances by his number trimmed.
    const QString refNo = QLatin1String(kOpeningBalance.refNo);
    const QString year = QLatin1String(kOpeningBalance.year);
    r.expressionIndex(DataSource::MovrelB, QLatin1String(kOpeningBalance.table),
                      {QStringLiteral("TRIM(%1)").arg(refNo), year}, {refNo, year});
    r.add(source_columns::tableOf(source_columns::kOpeningBalanceLines, 17));
}

}  // namespace income_schema
