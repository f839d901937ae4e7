#include "income/adjusted/schema_adjusted_income.h"

#include "income/common/column_types.h"
#include "income/common/schema_parts.h"
#include "platform/db/schema.h"

using schema::DataSource;
using schema::Role;

namespace income_schema {

namespace {

constexpr int kAdjustedIncomeOwner = 14;

// The record, and the tables of its lines that go with it.
void registerAdjustedIncomeRecord(schema::Registry& r)
{
    // The adjusted income or loss of one business source of a taxpayer in one year, with the
    // statutory income that follows and the allowance accounts that the tax computation keeps
    // up to date. Columns that came later (other adjustment, exempt income, Schedule 7A
    // balances, balancing charge, export allowance, then the withdrawal and adjustment figures)
    // stand after the first ones in that order.
    r.table(DataSource::MovrelB, kAdjustedIncomeOwner, kAdjustedIncome.table, kAdjustedIncome.key,
            {{"ADJ_KEY", kKey},
             {"ADJ_YA", kText},
             {"ADJ_PREFIX", kText},
             {"ADJ_REF_NO", kText},
             {"ADJ_NAME", kText},
             {"ADJ_FILENO", kText},
             {"ADJ_IC", kText},
             {"ADJ_BUSINESS", "VARCHAR(12)"},
             {"ADJ_PNL_BAL", kAmount},
             {"ADJ_DIVIDEND", kAmount},
             {"ADJ_RENTAL", kAmount},
             {"ADJ_ROYALTY", kAmount},
             {"ADJ_INTEREST", kAmount},
             {"ADJ_SEC4A", kAmount},
             {"ADJ_TOT_NONBS_IN", kAmount},
             {"ADJ_OTHER_BUS_SOURCE", kAmount},
             {"ADJ_TOT_BS_IN", kAmount},
             {"ADJ_BI_NON_ALLOW_LOS_PL", kAmount},
             {"ADJ_BI_NON_ALLOW_LOS", kAmount},
             {"ADJ_BI_SUR_MINING", kAmount},
             {"ADJ_BI_TAXABLE_NIPNL", kAmount},
             {"ADJ_BI_TOTAL_BS_IN_ADD", kAmount},
             {"ADJ_BI_NON_TAXABLE_PNL", kAmount},
             {"ADJ_BI_NON_TAXABLE", kAmount},
             {"ADJ_BI_TOTAL_BS_IN2", kAmount},
             {"ADJ_BI_BUSINESS_INCOME", kAmount},
             {"ADJ_BE_NON_ALLOW_EXP", kAmount},
             {"ADJ_BE_MINING", kAmount},
             {"ADJ_BE_SURPLUS_MINING_EXP", kAmount},
             {"ADJ_BE_FURTHER_DEDUCT", kAmount},
             {"ADJ_BE_TOTAL", kAmount},
             {"ADJ_BE_TOTAL_ADJ", kAmount},
             {"ADJ_INCOME_LOSS", kAmount},
             {"ADJSI_ADJUSTED_BUS_INCOME", kAmount},
             {"ADJSI_BALANCING_CHARGES", kAmount},
             {"ADJSI_TOTAL", kAmount},
             {"ADJSI_CA_UTILISED", kAmount},
             {"ADJSI_STAT_BUSINESS_INCOME", kAmount},
             {"ADJSI_REV_ALL_SCH7A", kAmount},
             {"ADJSI_NET_STAT_INCOME", kAmount},
             {"ADJSI_7A_RATE1", kAmount},
             {"ADJSI_7A_QUL_CAP_EXP", kAmount},
             {"ADJSI_7A_QUL_CAP_EXP_TOT", kAmount},
             {"ADJSI_7A_BAL_ALLOWANCE", kAmount},
             {"ADJSI_7A_TOTAL1", kAmount},
             {"ADJSI_7A_REST_RATE", kAmount},
             {"ADJSI_7A_RESTRICT", kAmount},
             {"ADCA_BAL_BF", kAmount},
             {"ADCA_AA", kAmount},
             {"ADCA_IA", kAmount},
             {"ADCA_NA", kAmount},
             {"ADCA_CA_CURR", kAmount},
             {"ADCA_BA", kAmount},
             {"ADCA_CURR_BA", kAmount},
             {"ADCA_UTIL", kAmount},
             {"ADCA_BAL_CF", kAmount},
             {"ADJ_01", kAmount},
             {"ADJ_02", kText},
             {"ADJ_03", kText},
             {"ADJ_OTHER", kAmount25},
             {"ADJ_INCOME_EXCEMPTED", kAmount25},
             {"ADJ_B7A_BF", kAmount25},
             {"ADJ_B7A_CURR_CLAIM", kAmount25},
             {"ADJ_B7A_TOTAL", kAmount25},
             {"ADJ_B7A_CURR_CLAIM_UTIL", kAmount25},
             {"ADJ_B7A_CF", kAmount25},
             {"ADCA_BC", kAmount25},
             {"ADJSI_EA_BAL_BF", kAmount25},
             {"ADJSI_EA_CURR", kAmount25},
             {"ADJSI_EA_PREVIOUS", kAmount25},
             {"ADJSI_EA_RATE1", kAmount25},
             {"ADJSI_EA_ALLOWANCE", kAmount25},
             {"ADJSI_EA_TOTAL", kAmount25},
             {"ADJSI_EA_RATE2", kAmount25},
             {"ADJSI_EA_RESTRICT", kAmount25},
             {"ADJSI_EA_ABSORBED", kAmount25},
             {"ADJ_EA_BF", kAmount25},
             {"ADJ_EA_CURR_CLAIM", kAmount25},
             {"ADJ_EA_TOTAL", kAmount25},
             {"ADJ_EA_CURR_CLAIM_UTIL", kAmount25},
             {"ADJ_EA_CF", kAmount25},
             {"ADJ_B7A_RA_WITHDRAWAL", kAmount25},
             {"ADJ_B7A_RA_ADJUSTMENT", kAmount25},
             {"ADJSI_EA_WITHDRAWAL", kAmount25}});
    r.taxpayerRows(
        DataSource::MovrelB, kAdjustedIncome, schema::TaxpayerRows::Records,
        {{"INCOME_ADJ_DETAILS", "ADJ_KEY"}, {"INCOME_ADJ_FURTHER", "ADJ_KEY"}, {"NOTIONAL_ALLOWANCE", "ADCA_KEY"}});
}

// The lines kept under a record's key: its adjustments and its further deductions.
void registerAdjustmentLines(schema::Registry& r)
{
    // Adjustment lines of a record (surplus mining, taxable gains not in the account, mining
    // allowance, surplus mining expenses, other adjustments), told apart by category and number.
    r.table(DataSource::MovrelB, kAdjustedIncomeOwner, QStringLiteral("INCOME_ADJ_DETAILS"), {},
            {{"ADJ_KEY", kNumber},
             {"ADJD_ID", kText},
             {"ADJD_TYPE", kText},
             {"ADJD_NO", kText},
             {"ADJD_ITEM", kText},
             {"ADJD_AMOUNT", kAmount},
             {"ADJD_1", kText}});

    // Further-deduction lines of a record, each under a claim code.
    r.table(DataSource::MovrelB, kAdjustedIncomeOwner, QStringLiteral("INCOME_ADJ_FURTHER"), {},
            {{"ADJ_KEY", kNumber},
             {"ADJD_ID", kText},
             {"ADJD_TYPE", kText},
             {"ADJD_NO", kText},
             {"ADJD_CLAIM_CODE", kText},
             {"ADJD_CLAIM", kText},
             {"ADJD_ITEM", kText},
             {"ADJD_AMOUNT", kAmount},
             {"ADJD_1", kText}});

    // Non-allowable losses and non-taxable income of a taxpayer, year and source: lines entered
    // with the adjusted income ("OTHER") and lines posted from the profit and loss account
    // ("PNL", "PNLOTHER"). The key is the first column: the year-end roll-forward numbers the
    // lines it copies from it by position.
}

// The lines kept by the record's taxpayer and year: the non-allowable losses and the
// non-taxable income.
void registerOwnersLines(schema::Registry& r)
{
    r.table(DataSource::MovrelB, kAdjustedIncomeOwner, QStringLiteral("INCOME_ADJ_NON_ALLOW_LOSS"),
            QStringLiteral("NL_KEY"),
            {{"NL_KEY", kKey},
             {"NL_PREFIX", kText},
             {"NL_REF_NO", kText},
             {"NL_YA", kText},
             {"NL_DESC", kText},
             {"NL_AMOUNT", kAmount},
             {"NL_CATEGORIZED", kText},
             {"NL_SOURCENO", "VARCHAR(12)"},
             {"NL_1", kText},
             {"NL_2", kText},
             {"NL_3", kText}});
    r.taxpayerRows(DataSource::MovrelB, QStringLiteral("INCOME_ADJ_NON_ALLOW_LOSS"), schema::TaxpayerRows::Records,
                   {{Role::RefNo, "NL_REF_NO"}, {Role::Prefix, "NL_PREFIX"}, {Role::Year, "NL_YA"}});
    r.table(DataSource::MovrelB, kAdjustedIncomeOwner, QStringLiteral("INCOME_ADJ_NON_TAXABLE_INCOME"),
            QStringLiteral("NT_KEY"),
            {{"NT_KEY", kKey},
             {"NT_PREFIT", kText},
             {"NT_REF_NO", kText},
             {"NT_YA", kText},
             {"NT_DESC", kText},
             {"NT_AMOUNT", kAmount},
             {"NT_CATEGORIZED", kText},
             {"NT_SOURCE", "VARCHAR(12)"},
             {"NT_1", kText},
             {"NT_2", kText},
             {"NT_3", kText}});
    r.taxpayerRows(DataSource::MovrelB, QStringLiteral("INCOME_ADJ_NON_TAXABLE_INCOME"), schema::TaxpayerRows::Records,
                   {{Role::RefNo, "NT_REF_NO"}, {Role::Prefix, "NT_PREFIT"}, {Role::Year, "NT_YA"}});
}

// The indexes by which the lines are found.
void registerAdjustmentLineIndexes(schema::Registry& r)
{
    // The lines of a record by its key; the lines kept apart by taxpayer and year, as the
    // account's postings write them and, trimmed, as the adjusted income reads them.
    r.index(DataSource::MovrelB, QStringLiteral("INCOME_ADJ_DETAILS"), {QStringLiteral("ADJ_KEY")});
    r.index(DataSource::MovrelB, QStringLiteral("INCOME_ADJ_FURTHER"), {QStringLiteral("ADJ_KEY")});
    r.index(DataSource::MovrelB, QStringLiteral("INCOME_ADJ_NON_ALLOW_LOSS"), {QStringLiteral("NL_REF_NO"), QStringLiteral("NL_YA")});
    r.index(DataSource::MovrelB, QStringLiteral("INCOME_ADJ_NON_TAXABLE_INCOME"),
            {QStringLiteral("NT_REF_NO"), QStringLiteral("NT_YA")});
    r.expressionIndex(DataSource::MovrelB, QStringLiteral("INCOME_ADJ_NON_ALLOW_LOSS"),
                      {QStringLiteral("TRIM(NL_REF_NO)"), QStringLiteral("TRIM(NL_YA)")},
                      {QStringLiteral("NL_REF_NO"), QStringLiteral("NL_YA")});
    r.expressionIndex(DataSource::MovrelB, QStringLiteral("INCOME_ADJ_NON_TAXABLE_INCOME"),
                      {QStringLiteral("TRIM(NT_REF_NO)"), QStringLiteral("TRIM(NT_YA)")},
                      {QStringLiteral("NT_REF_NO"), QStringLiteral("NT_YA")});
}

}  // namespace

void registerAdjustedIncomeTables(schema::Registry& r)
{
    registerAdjustedIncomeRecord(r);
    registerAdjustmentLines(r);
    registerOwnersLines(r);
    registerAdjustmentLineIndexes(r);
}

}  // namespace income_schema
