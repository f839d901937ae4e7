#include "partnership/schema/schema_tables.h"

using schema::DataSource;
using schema::Role;

namespace partnership_schema {

namespace {

const DataSource P = DataSource::MovrelP;

// The detail lines of an item: deleted with their item, in the database itself.
std::vector<schema::ForeignKey> linesOf(const QString& detailTable, const QString& itemTable, const QString& itemKey)
{
    return {{itemKey, itemTable, itemKey, QStringLiteral("FK_") + detailTable + QLatin1Char('_') + itemKey}};
}

// Adjusted-income item lists: key, header key, description and a whole-number amount (these
// amounts are numbers, unlike the text amounts elsewhere).
void adjustmentItems(schema::Registry& r, const char* table, const char* prefix)
{
    const QString p = QString::fromLatin1(prefix);
    addTable(r, P, 36, QString::fromLatin1(table), p + QStringLiteral("_KEY"),
             Columns()
                 .add(p + QStringLiteral("_KEY"), kLong)
                 .add("ADJ_PI_KEY", kLong)
                 .add(p + QStringLiteral("_DESCRIPTION"), kText)
                 .add(p + QStringLiteral("_AMOUNT"), kLong));
}

// A profit-and-loss item list and its detail lines, by item prefix I and detail prefix D.
void profitAndLossItems(schema::Registry& r, const char* itemTable, const char* i, const char* detailTable,
                        const char* d, bool withTypeNo)
{
    const QString ip = QString::fromLatin1(i);
    const QString dp = QString::fromLatin1(d);
    Columns item;
    item.add(ip + QStringLiteral("_KEY"), kLong)
        .add("PPL_KEY", kLong)
        .add(ip + QStringLiteral("_SOURCENO"), kLong)
        .add(ip + QStringLiteral("_DESC"), kText)
        .add(ip + QStringLiteral("_AMOUNT"), kAmount)
        .add(ip + QStringLiteral("_NOTE"), kMemo)
        .add(ip + QStringLiteral("_DEDUCTIBLE"), "VARCHAR(25)")
        .add(ip + QStringLiteral("_DETAIL"), "VARCHAR(25)");
    if (withTypeNo)
        item.add(ip + QStringLiteral("_TYPENO"), kLong);
    addTable(r, P, 36, QString::fromLatin1(itemTable), ip + QStringLiteral("_KEY"), item);

    addTable(r, P, 36, QString::fromLatin1(detailTable), dp + QStringLiteral("_KEY"),
             Columns()
                 .add(dp + QStringLiteral("_KEY"), kLong)
                 .add(ip + QStringLiteral("_KEY"), kLong)
                 .add(dp + QStringLiteral("_DESC"), kText)
                 .add(dp + QStringLiteral("_AMOUNT"), kAmount)
                 .add(dp + QStringLiteral("_NOTE"), kMemo)
                 .add(dp + QStringLiteral("_DEDUCTIBLE"), "VARCHAR(25)"),
             linesOf(QString::fromLatin1(detailTable), QString::fromLatin1(itemTable), ip + QStringLiteral("_KEY")));
}

void adjustedIncomeTables(schema::Registry& r)
{
    // Header of a partnership's adjusted income; the last ten columns were appended later.
    addTable(r, P, 36, QStringLiteral("ADJ_P_BUSINESS_INCOME"), QStringLiteral("ADJ_PI_KEY"),
             Columns()
                 .add("P_KEY", kLong)
                 .add("ADJ_PI_KEY", kLong)
                 .add("ADJ_PI_REF_PREFIX", "VARCHAR(25)")
                 .add("ADJ_PI_REF_NO", "VARCHAR(25)")
                 .add("ADJ_PI_SOURCENO", kLong)
                 .each({"ADJ_PI_ADJ_INCOME_LOSS", "ADJ_PI_INCOME_LOSS", "ADJ_PI_P_BENEFIT", "ADJ_PI_BAL_CHARGE",
                        "ADJ_PI_BALANCE_ALLOWANCE", "ADJ_PI_CAPITAL_ALLOWANCE", "ADJ_PI_BAL_ALLOWANCE",
                        "ADJ_PI_7A_ALLOWANCE", "ADJ_PI_EXP_ALLOWANCE", "ADJ_PI_PIONEER_INCOME", "ADJ_PI_TYPE"},
                       kAmount)
                 .numbered(QStringLiteral("ADJ_PI_P_BENEFIT_"), 1, 10, kAmount)
                 .each({"ADJ_PI_PNL_BAL", "ADJ_PI_DIVIDEND", "ADJ_PI_INTEREST", "ADJ_PI_RENTAL", "ADJ_PI_ROYALTY",
                        "ADJ_PI_OTHER", "ADJ_PI_NA_LOSS_PNL", "ADJ_PI_NT_INC_PNL", "ADJ_PI_INT_RES", "ADJ_PI_NA_EXP"},
                       kAmount));

    adjustmentItems(r, "ADJ_BS_NON_TAXABLE_INCOME", "ADJ_BS_NON_TAX_INC");
    adjustmentItems(r, "ADJ_CLAIM_EXPENDITURE", "ADJ_CLAIM_EXP");
    adjustmentItems(r, "ADJ_MINING_ALLOWANCE", "ADJ_MIN_ALLOW");
    adjustmentItems(r, "ADJ_NON_ALLOWABLE_LOSS", "ADJ_NON_ALLOW_LOSS");
    adjustmentItems(r, "ADJ_OTHER_DEDUCTION", "ADJ_OTH_DED");
    adjustmentItems(r, "ADJ_REVENUE_EXPENDITURE", "ADJ_REV_EXP");
    adjustmentItems(r, "ADJ_SUR_MINING_EXPENSES", "ADJ_SUR_MIN_EXP");
    adjustmentItems(r, "ADJ_SUR_REC_MINING_EXPENDITURE", "ADJ_SUR_REC_MIN_EXP");

    addTable(r, P, 36, QStringLiteral("ADJ_PARTNER_BENEFIT"), QStringLiteral("ADJ_PART_BENEFIT_KEY"),
             Columns()
                 .add("ADJ_PART_BENEFIT_KEY", kLong)
                 .add("ADJ_PI_KEY", kLong)
                 .add("ADJ_PART_BENEFIT_DESCRIPTION", kText)
                 .add("ADJ_PART_BENEFIT_TYPE", kText)
                 .add("ADJ_PART_BENEFIT_AMOUNT", kLong));
}

void profitAndLossTables(schema::Registry& r)
{
    profitAndLossItems(r, "COGS_ITEM", "COGSI", "COGS_ITEM_DETAIL", "COGSID", true);
    profitAndLossItems(r, "EXPENSES_ITEM", "EXPI", "EXPENSES_ITEM_DETAIL", "EXPID", true);
    profitAndLossItems(r, "NON_TAX_INC_ITEM", "NTII", "NON_TAX_INC_ITEM_DETAIL", "NTIID", true);
    profitAndLossItems(r, "OTHER_BUS_INC_ITEM", "OBII", "OTHER_BUS_INC_ITEM_DETAIL", "OBIID", false);
    profitAndLossItems(r, "OTHER_EXPENSES_ITEM", "OEXPI", "OTHER_EXPENSES_ITEM_DETAIL", "OEXPID", true);
    profitAndLossItems(r, "OTHER_NON_BUS_INC_ITEM", "ONBII", "OTHER_NON_BUS_INC_ITEM_DETAIL", "ONBIID", true);

    addTable(r, P, 36, QStringLiteral("DONATION_APPROVED"), QStringLiteral("DA_KEY"),
             Columns()
                 .add("DA_KEY", kLong)
                 .add("PPL_KEY", kLong)
                 .add("DA_SOURCENO", kLong)
                 .add("DA_DESC", kText)
                 .add("DA_AMOUNT", kAmount)
                 .add("DA_DEDUCTIBLE", "VARCHAR(25)")
                 .add("DA_NOTE", kMemo)
                 .add("DA_DETAIL", "VARCHAR(25)")
                 .add("DA_TYPE", kText));
    addTable(r, P, 36, QStringLiteral("DONATION_APPROVED_DETAIL"), QStringLiteral("DAD_KEY"),
             Columns()
                 .add("DAD_KEY", kLong)
                 .add("DA_KEY", kLong)
                 .add("DAD_DESC", kText)
                 .add("DAD_AMOUNT", kAmount)
                 .add("DAD_DEDUCTIBLE", "VARCHAR(25)")
                 .add("DAD_NOTE", kMemo)
                 .add("DAD_TYPE", "VARCHAR(25)"),
             linesOf(QStringLiteral("DONATION_APPROVED_DETAIL"), QStringLiteral("DONATION_APPROVED"),
                     QStringLiteral("DA_KEY")));

    addTable(r, P, 36, QStringLiteral("SALES_TURNOVER"), QStringLiteral("ST_KEY"),
             Columns()
                 .add("ST_KEY", kLong)
                 .add("PPL_KEY", kLong)
                 .add("ST_SOURCENO", kLong)
                 .add("ST_DESC", kText)
                 .add("ST_AMOUNT", kAmount)
                 .add("ST_NOTE", kMemo)
                 .add("ST_DETAIL", "VARCHAR(25)")
                 .add("ST_TYPE", "VARCHAR(25)"));
    addTable(r, P, 36, QStringLiteral("SALES_TURNOVER_DETAIL"), QStringLiteral("STD_KEY"),
             Columns()
                 .add("STD_KEY", kLong)
                 .add("ST_KEY", kLong)
                 .add("STD_DESC", kText)
                 .add("STD_AMOUNT", kAmount)
                 .add("STD_NOTE", kMemo));

    // DI_COMPANY holds a company's full name (widened from 25 characters).
    addTable(r, P, 36, QStringLiteral("DIVIDEND_INCOME"), QStringLiteral("DI_KEY"),
             Columns()
                 .add("DI_KEY", kLong)
                 .add("PPL_KEY", kLong)
                 .add("DI_DATE", kDate)
                 .add("DI_COMPANY", "VARCHAR(255)")
                 .each({"DI_GROSS", "DI_TAX", "DI_NET", "DI_WARRANT_NO", "DI_CHKREGROSS", "DI_TAXRATE", "DI_REGROSS",
                        "DI_TAXDEDUCTION", "DI_NETDIVIDEND"},
                       "VARCHAR(25)")
                 .add("DI_ENDDATE", kDate)
                 .add("DI_TRATE", "VARCHAR(25)")
                 .add("DI_SOURCENO", kLong)
                 .add("DI_DISCLOSE", "VARCHAR(25)")
                 .add("DI_TRANSFER", "VARCHAR(25)"));

    addTable(r, P, 36, QStringLiteral("RENTAL_INCOME"), QStringLiteral("RI_KEY"),
             Columns()
                 .add("RI_KEY", kLong)
                 .add("PPL_KEY", kLong)
                 .add("RI_TYPE", "VARCHAR(25)")
                 .add("RI_ADDRESS", kText)
                 .add("RI_DATE", kDate)
                 .add("RI_AMOUNT", kAmount)
                 .add("RI_SOURCENO", kLong)
                 .add("RI_STATUS", "VARCHAR(25)"));
}

void interestRestrictionTables(schema::Registry& r)
{
    addTable(r, P, 36, QStringLiteral("INTEREST_RESTRICT"), QStringLiteral("IR_KEY"),
             Columns()
                 .add("IR_KEY", kLong)
                 .add("PPL_KEY", kLong)
                 .add("IR_SOURCENO", kLong)
                 .add("IR_AMOUNT", kAmount)
                 .add("IR_DESC", kText)
                 .each({"IR_DEDUCTIBLE", "IR_DETAIL", "IR_YEAREND", "IR_STATUS"}, "VARCHAR(25)"));

    Columns monthly;
    monthly.add("IRMONTH_KEY", kLong).add("IR_KEY", kLong).add("IRRD_KEY", kLong);
    for (const char* month : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"})
        monthly.add(QStringLiteral("IRMONTH_") + QLatin1String(month), kAmount);
    addTable(r, P, 36, QStringLiteral("INTEREST_RESTRICT_MONTHLY"), QStringLiteral("IRMONTH_KEY"), monthly);

    addTable(r, P, 36, QStringLiteral("INTEREST_RESTRICT_YEARLY"), QStringLiteral("IRYEAR_KEY"),
             Columns()
                 .add("IRYEAR_KEY", kLong)
                 .add("IR_KEY", kLong)
                 .add("IRYEAR_DESC", kText)
                 .add("IRYEAR_TYPE", "VARCHAR(25)")
                 .add("IRYEAR_AMOUNT", kAmount)
                 .add("IRYEAR_INCOME", "VARCHAR(25)")
                 .add("IRYEAR_NOTE", kMemo),
             linesOf(QStringLiteral("INTEREST_RESTRICT_YEARLY"), QStringLiteral("INTEREST_RESTRICT"),
                     QStringLiteral("IR_KEY")));

    // A partnership's interest-restriction reference per year and source.
    addTable(r, P, 36, QStringLiteral("INTEREST_RESTRICT_REFERENCE"), QStringLiteral("IRREF_KEY"),
             Columns()
                 .add("IRREF_KEY", kLong)
                 .add("PT_KEY", kLong)
                 .add("IRREF_YA", "VARCHAR(25)")
                 .add("IRREF_SOURCENO", kLong)
                 .add("IRREF_BASIS_PERIOD", kDate)
                 .add("IRREF_DURATION", kLong));
    addTable(r, P, 36, QStringLiteral("INTEREST_RESTRICT_REF_DETAIL"), QStringLiteral("IRRD_KEY"),
             Columns()
                 .add("IRRD_KEY", kLong)
                 .add("IRREF_KEY", kLong)
                 .add("IRRD_DESC", kText)
                 .add("IRRD_TYPE", "VARCHAR(50)")
                 .add("IRRD_INCOME", "VARCHAR(50)"));
}

// A partnership's shares of income from other partnerships, per partner, for the CP30.
void otherPartnershipIncomeTables(schema::Registry& r)
{
    addTable(
        r, P, 36, QStringLiteral("CP30_OTH_P_INCOME"), {},
        Columns()
            .recordReference()
            .add("P_BUSINESS_CODE", "VARCHAR(20)")
            .add("OP_INC_CP_KEY", kLong)
            .add("OP_INC_CP_PREFIX", "VARCHAR(3)")
            .add("OP_INC_CP_REF_NO", "VARCHAR(20)")
            .add("OP_INC_CP_B_PIONEER_INCOME", "VARCHAR(1)")
            .add("OP_INC_CP_B_DIV_INCOME_LOSS", kAmount)
            .numbered(QStringLiteral("OP_INC_CP_B_P_BENEFIT"), 1, 10, kAmount)
            .each(
                {"OP_INC_CP_B_P_BENEFIT_TOTAL", "OP_INC_CP_B_ADJ_INCOMELOSS", "OP_INC_CP_B_BAL_CHARGE",
                 "OP_INC_CP_B_BAL_ALLOWANCE", "OP_INC_CP_B_7A_ALLOWANCE", "OP_INC_CP_B_EXP_ALLOWANCE",
                 "OP_INC_CP_DIV_MALDIV", "OP_INC_CP_TAX_MALDIV", "OP_INC_CP_DIV_CTRY_W_AVDANCE",
                 "OP_INC_CP_TAX_CTRY_W_AVDANCE", "OP_INC_CP_DIV_CTRY_WTOUT_AVDANCE", "OP_INC_CP_TAX_CTRY_WTOUT_AVDANCE",
                 "OP_INC_CP_DIVISIBLE_INT_DIS", "OP_INC_CP_DIVISIBLE_RENT_ROY_PRE", "OP_INC_CP_DIVISIBLE_NOTLISTED",
                 "OP_INC_CP_DIVISIBLE_ADD_43", "OP_INC_CP_TAXDED_110", "OP_INC_CP_TAXDED_132", "OP_INC_CP_TAXDED_133"},
                kAmount)
            .numbered(QStringLiteral("OP_INC_CP_DIVS_EXP_"), 1, 9, kAmount)
            .each({"OP_INC_CP_WITHTAX_107A_GROSS", "OP_INC_CP_WITHTAX_107A_TAX", "OP_INC_CP_WITHTAX_109_GROSS",
                   "OP_INC_CP_WITHTAX_109_TAX", "OP_INC_CP_WITHTAX_109A_GROSS", "OP_INC_CP_WITHTAX_109A_TAX",
                   "OP_INC_CP_WITHTAX_109B_GROSS", "OP_INC_CP_WITHTAX_109B_TAX", "OP_INC_CP_B_BALANCE_ALLOWANCE",
                   "OP_INC_CP_B_CAPITAL_ALLOWANCE"},
                  kAmount)
            .add("PI_KEY", kLong));
    // The component writes these rows; the engine numbers their key.
    r.numberRows(P, QStringLiteral("CP30_OTH_P_INCOME"), QStringLiteral("OP_INC_ROW_KEY"));
    r.taxpayerRows(DataSource::MovrelP, QStringLiteral("CP30_OTH_P_INCOME"), schema::TaxpayerRows::AsPartner,
                   {{Role::RefNo, "OP_INC_CP_REF_NO"}, {Role::Prefix, "OP_INC_CP_PREFIX"}});

    addTable(r, P, 36, QStringLiteral("CP30_PRECEDING_YEAR_OTH_P_INCOME"), {},
             Columns()
                 .recordReference()
                 .add("OP_INC_CP_KEY", kLong)
                 .add("OP_INC_PY_DKEY", kLong)
                 .each({"OP_INC_PY_INCOME_TYPE", "OP_INC_PY_PAYMENT_YEAR", "OP_INC_PY_AMOUNT", "OP_INC_PY_EPF"},
                       "VARCHAR(25)")
                 .add("OP_INC_PY_MODE", "VARCHAR(1)")
                 .add("PI_KEY", kLong));
}

}  // namespace

// Tables held for the outside partnership component (its profit and loss items, adjusted
// income and interest restriction). This program does not fill them; the reference-number
// change renames the reference numbers they hold. The detail lines of the profit and loss items,
// of the approved donations and of the interest restrictions are deleted with the row they
// belong to, by the database; every other link between them is by column name only.
void registerComponentTables(schema::Registry& r)
{
    adjustedIncomeTables(r);
    profitAndLossTables(r);
    interestRestrictionTables(r);
    otherPartnershipIncomeTables(r);
}

}  // namespace partnership_schema
