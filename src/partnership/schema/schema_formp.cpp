#include "partnership/schema/schema_tables.h"

#include "computation/schema/balance_sheet_columns.h"

using schema::DataSource;

namespace partnership_schema {

// The Form P record: one header row per partnership and year, with its lines, claims,
// preceding-year income, profit and loss account and balance sheet. Columns that the structure
// upgrades appended to a table come after its first columns, in the order the
// upgrades append them, so that an upgraded file and a new one have the same layout.
void registerFormPTables(schema::Registry& r)
{
    const DataSource P = DataSource::MovrelP;

    // Header. P_KEY stays first: the key generator takes the first column.
    Columns income;
    income.recordReference()
        .each(
            {"P_DIV_MALDIV", "P_TAX_MALDIV", "P_DIV_CTRY_W_AVDANCE", "P_TAX_CTRY_W_AVDANCE", "P_DIV_CTRY_WTOUT_AVDANCE",
             "P_TAX_CTRY_WTOUT_AVDANCE", "P_DIVISIBLE_INT_DIS", "P_DIVISIBLE_RENT_ROY_PRE", "P_DIVISIBLE_NOTLISTED",
             "P_DIVISIBLE_ADD_43", "P_TAXDED_110", "P_TAXDED_132", "P_TAXDED_133"},
            kAmount)
        .numbered(QStringLiteral("P_DIVS_EXP_"), 1, 9, kAmount)
        .each({"P_WITHTAX_107A_GROSS", "P_WITHTAX_107A_TAX", "P_WITHTAX_109_GROSS", "P_WITHTAX_109_TAX",
               "P_WITHTAX_109A_GROSS", "P_WITHTAX_109A_TAX", "P_WITHTAX_109B_GROSS", "P_WITHTAX_109B_TAX"},
              kAmount)
        .add("P_CP30_ASAL", kText)
        .add("P_CP30_ASAL_DATE", kDate)
        .add("P_CP30_PINDAAN", kText)
        .add("P_CP30_PINDAAN_DATE", kDate)
        .add("P_DP_DISPOSAL", kText)
        .add("P_DP_DECLARE", kText)
        .each({"P_WITHTAX_109F_GROSS", "P_WITHTAX_109F_TAX"}, kAmount);
    addTable(r, P, 37, QStringLiteral("PARTNERSHIP_INCOME"), QStringLiteral("P_KEY"), income);

    // Business income lines, numbered 1..n within the record (PI_KEY). PI_SOURCENO is a
    // number: its readers compare it with numbers.
    addTable(r, P, 37, QStringLiteral("P_BUSINESS_INCOME"), QStringLiteral("P_KEY, PI_KEY"),
             Columns()
                 .add("P_KEY", kLong)
                 .add("PI_KEY", kLong)
                 .add("PI_TYPE", kText)
                 .add("PI_PIONEER_INCOME", kText)
                 .add("PI_REF_PREFIX", "VARCHAR(3)")
                 .add("PI_REF_NO", "VARCHAR(20)")
                 .add("PI_SOURCENO", kLong)
                 .each({"PI_INCOME_LOSS", "PI_P_BEBEFIT", "PI_BAL_CHARGE", "PI_BAL_ALLOWANCE", "PI_7A_ALLOWANCE",
                        "PI_EXP_ALLOWANCE"},
                       kAmount)
                 .numbered(QStringLiteral("PI_P_BENEFIT_"), 1, 10, kAmount)
                 .each({"PI_ADJ_INCOME_LOSS", "PI_BALANCE_ALLOWANCE", "PI_CAPITAL_ALLOWANCE"}, kAmount));

    // Other claims, numbered 1..n within the record (PC_KEY); the amount keeps two decimals.
    addTable(r, P, 37, QStringLiteral("P_OTHER_CLAIMS"), QStringLiteral("P_KEY, PC_KEY"),
             Columns()
                 .add("P_KEY", kLong)
                 .add("PC_KEY", kLong)
                 .add("PC_CL_CODE", "VARCHAR(25)")
                 .add("PC_CLAIM", kText)
                 .add("PC_DESC", kText)
                 .add("PC_AMOUNT", kAmount));

    // Preceding-year income lines, numbered 1..n within the record (PY_DKEY); the partnership
    // database's own table, not the main database's one of the same name.
    Columns preceding;
    preceding.recordReference()
        .add("PY_DKEY", kLong)
        .each({"PY_INCOME_TYPE", "PY_PAYMENT_YEAR"}, "VARCHAR(25)")
        .each({"PY_AMOUNT", "PY_EPF"}, kAmount)
        .add("PY_MODE", "VARCHAR(1)");
    addTable(r, P, 37, QStringLiteral("PRECEDING_YEAR"), QStringLiteral("P_KEY, PY_DKEY"), preceding);

    // Profit and loss account, one row per record. PPL_KEY is the row's own key; the saves
    // must give it (highest plus one), since the portable schema has no self-numbering column.
    Columns pnl;
    pnl.recordReference()
        .add("PPL_MAIN_BUSINESS", kText)
        .each({"PPL_SALES",
               "PPL_OP_STK",
               "PPL_PURCHASES_COST",
               "PPL_CLS_STK",
               "PPL_COGS",
               "PPL_GROSS_PROFIT",
               "PPL_GROSS_LOSS",
               "PPL_OTH_BSIN",
               "PPL_OTH_IN_DIVIDEND",
               "PPL_OTH_IN_INTEREST",
               "PPL_OTH_IN_RENTAL_ROYALTY",
               "PPL_OTH_IN_OTHER",
               "PPL_OTH_IN",
               "PPL_EXP_LOANINTEREST",
               "PPL_EXP_SALARY",
               "PPL_EXP_RENTAL",
               "PPL_EXP_CONTRACT",
               "PPL_EXP_COMMISSION",
               "PPL_BAD_DEBTS",
               "PPL_TRAVEL",
               "PPL_OTHER_EXP",
               "PPL_TOT_EXP",
               "PPL_NET_PROFIT",
               "PPL_NET_LOSS",
               "PPL_DISALLOWED_EXP"},
              kAmount)
        .each({"PPL_EXP_REPAIR_MAINT", "PPL_EXP_PRO_ADV"}, kAmount)
        .add("PPL_KEY", kLong)
        .each({"PPL_PURCHASE",          "PPL_PRO_COST_DPC",      "PPL_PRO_COST_OAE",
               "PPL_PRO_COST_ONAE",     "PPL_PRODUCT",           "PPL_OTH_IN_RENTAL",
               "PPL_OTH_IN_ROYALTY",    "PPL_NONTAX_IN_FA_DISP", "PPL_NONTAX_IN_INV_DISP",
               "PPL_NONTAX_IN_EXM_DIV", "PPL_NONTAX_IN_FIR",     "PPL_NONTAX_IN_FE",
               "PPL_NONTAX_IN_OTHERS",  "PPL_NONTAX_IN_TOTAL",   "PPL_EXP_INT_RES",
               "PPL_LAWYER_COST",       "PPL_OTH_EXP_DPC",       "PPL_OTH_EXP_DNT_APP",
               "PPL_OTH_EXP_DNT_NAPP",  "PPL_OTH_EXP_FA_DISP",   "PPL_OTH_EXP_FE",
               "PPL_OTH_EXP_INV",       "PPL_OTH_EXP_ZAKAT",     "PPL_OTHER_EXP_BALANCE",
               "PPL_OTH_OTHER_EXP"},
              kAmount)
        .add("PPL_CHECK", kAmount);
    addTable(r, P, 37, QStringLiteral("P_PROFIT_AND_LOSS"), QStringLiteral("PPL_KEY"), pnl);

    // Balance sheet, one row per record, its columns as the declaration gives them.
    r.add(source_columns::tableOf(source_columns::kPartnershipBalanceSheet, 37));
}

}  // namespace partnership_schema
