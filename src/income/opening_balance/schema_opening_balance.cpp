#include "income/opening_balance/schema_opening_balance.h"

#include "income/common/column_types.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

void registerOpeningBalanceTables(schema::Registry& r)
{
    // Amounts a taxpayer brings forward into a year: one header per taxpayer and year (key
    // first: the year-end roll-forward reads it by position) and one line per kind and source.
    r.table(DataSource::MovrelB, 17, kOpeningBalance.table, kOpeningBalance.key,
            {{"OB_KEY", kKey},
             {"OB_PREFIX", kText},
             {"OB_REF_NO", kText},
             {"OB_YA", kText},
             {"OB_NAME", kText},
             {"OB_FILE_NO", kText}});
    r.taxpayerRows(DataSource::MovrelB, kOpeningBalance, schema::TaxpayerRows::Records, QStringLiteral("OB_KEY"),
                   {"OPENING_BALANCE_DE"});
    // The year end finds a taxpayer's opening balances by his number trimmed.
    r.expressionIndex(DataSource::MovrelB, QStringLiteral("OPENING_BALANCE"), {QStringLiteral("TRIM(OB_REF_NO)"), QStringLiteral("OB_YA")},
                      {QStringLiteral("OB_REF_NO"), QStringLiteral("OB_YA")});
    r.table(DataSource::MovrelB, 17, QStringLiteral("OPENING_BALANCE_DE"), {},
            {{"OB_KEY", kNumber},
             {"OBD_ID", kNumber},
             {"OBD_TYPE", kText},
             {"OBD_LINE", kNumber},
             {"OBD_SOURCENO", "VARCHAR(12)"},
             {"OBD_AMOUNT", kAmount}});
}

}  // namespace income_schema
