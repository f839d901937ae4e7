#include "income/balance_sheet/schema_balance_sheet.h"

#include "income/common/column_types.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;

namespace income_schema {

void registerBalanceSheetTables(schema::Registry& r)
{
    constexpr int owner = 13;

    // One balance sheet of a taxpayer, year and business source. The key is the first column:
    // the year-end roll-forward numbers new balance sheets from it by position.
    r.table(DataSource::MovrelB, owner, kBalanceSheet.table, kBalanceSheet.key,
            {{"BS_KEY", kKey},
             {"BS_REF_PREFIX", kText},
             {"BS_REF_NO", kText},
             {"BS_YA", kText},
             {"BS_NAME", kText},
             {"BS_FILE_NO", kText},
             {"BS_LAND", kAmount},
             {"BS_MACHINERY", kAmount},
             {"BS_TRANSPORT", kAmount},
             {"BS_OTH_FA", kAmount},
             {"BS_TOT_FA", kAmount},
             {"BS_INVESTMENT", kAmount},
             {"BS_STOCK", kAmount},
             {"BS_TRADE_DEBTORS", kAmount},
             {"BS_OTH_DEBTORS", kAmount},
             {"BS_CASH", kAmount},
             {"BS_BANK", kAmount},
             {"BS_OTH_CA", kAmount},
             {"BS_TOT_CA", kAmount},
             {"BS_TOT_ASSETS", kAmount},
             {"BS_LOAN", kAmount},
             {"BS_TRADE_CR", kAmount},
             {"BS_OTHER_CR", kAmount},
             {"BS_OTH_LIAB", kAmount},
             {"BS_TOT_CUR_LIAB", kAmount},
             {"BS_LT_LIAB", kAmount},
             {"BS_TOT_LIAB", kAmount},
             {"BS_BROUGHT_FORWARD", kAmount},
             {"BS_CAP_CONTRIBUTION", kAmount},
             {"BS_CY_PROFITLOSS", kAmount},
             {"BS_DRAWING", kAmount},
             {"BS_CARRIED_FORWARD", kAmount},
             {"BS_SOURCENO", "VARCHAR(12)"},
             {"BS_CAPITALACCOUNT", "VARCHAR(25)"},
             // Figures the e-filing export reads; no window writes them yet.
             {"BS_LOAN_DIRECTOR", kAmount},
             {"BS_LOAN_FR_DIR", kAmount},
             {"BS_CAPITAL", kAmount},
             {"BS_PNL_APPR_ACC", kAmount},
             {"BS_RESERVE_ACC", kAmount},
             {"BS_TOT_EQUITY", kAmount},
             {"BS_TOT_LIAB_EQ", kAmount}});
    r.taxpayerRows(DataSource::MovrelB, kBalanceSheet, schema::TaxpayerRows::Records);
    r.index(DataSource::MovrelB, QStringLiteral("BALANCE_SHEET"),
            {QStringLiteral("BS_REF_NO"), QStringLiteral("BS_YA")});
}

}  // namespace income_schema
