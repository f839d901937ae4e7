#pragma once
// The columns of an adjusted-income record (INCOME_ADJUSTED): the adjusted income or loss of one
// business source of a taxpayer in one year as the entry window works it out, the statutory
// income that follows, and the allowance accounts the computation keeps up to date; with the
// tables of its lines (the adjustments and the further deductions, under the record's key) and
// of the non-allowable losses and non-taxable income kept by the taxpayer, year and source.

#include "computation/schema/source_columns.h"
#include "computation/schema/line_columns.h"

namespace source_columns {

// The columns that the store, the computation and the views name one by one.
namespace adjusted {
inline constexpr const char* kBusiness = "ADJ_BUSINESS";       // the source: company code, "-", number
inline constexpr const char* kIncomeLoss = "ADJ_INCOME_LOSS";  // the adjusted income, negative for a loss
inline constexpr const char* kCompany = "ADJ_02";              // the company code of the source
inline constexpr const char* kMainBusiness = "ADJ_03";         // "1" for the company's main business
}  // namespace adjusted

inline constexpr SourceColumn kAdjustedIncomeColumns[] = {
    {"ADJ_KEY", Value::Key},
    {"ADJ_YA", Value::Text},
    {"ADJ_PREFIX", Value::Text},
    {"ADJ_REF_NO", Value::Text},
    {"ADJ_NAME", Value::Text},
    {"ADJ_FILENO", Value::Text},
    {"ADJ_IC", Value::Text},
    {adjusted::kBusiness, Value::Text, 12},
    // The adjusted income as the entry window works it out.
    {"ADJ_PNL_BAL", Value::Amount},
    {"ADJ_DIVIDEND", Value::Amount},
    {"ADJ_RENTAL", Value::Amount},
    {"ADJ_ROYALTY", Value::Amount},
    {"ADJ_INTEREST", Value::Amount},
    {"ADJ_SEC4A", Value::Amount},
    {"ADJ_TOT_NONBS_IN", Value::Amount},
    {"ADJ_OTHER_BUS_SOURCE", Value::Amount},
    {"ADJ_TOT_BS_IN", Value::Amount},
    {"ADJ_BI_NON_ALLOW_LOS_PL", Value::Amount},
    {"ADJ_BI_NON_ALLOW_LOS", Value::Amount},
    {"ADJ_BI_SUR_MINING", Value::Amount},
    {"ADJ_BI_TAXABLE_NIPNL", Value::Amount},
    {"ADJ_BI_TOTAL_BS_IN_ADD", Value::Amount},
    {"ADJ_BI_NON_TAXABLE_PNL", Value::Amount},
    {"ADJ_BI_NON_TAXABLE", Value::Amount},
    {"ADJ_BI_TOTAL_BS_IN2", Value::Amount},
    {"ADJ_BI_BUSINESS_INCOME", Value::Amount},
    {"ADJ_BE_NON_ALLOW_EXP", Value::Amount},
    {"ADJ_BE_MINING", Value::Amount},
    {"ADJ_BE_SURPLUS_MINING_EXP", Value::Amount},
    {"ADJ_BE_FURTHER_DEDUCT", Value::Amount},
    {"ADJ_BE_TOTAL", Value::Amount},
    {"ADJ_BE_TOTAL_ADJ", Value::Amount},
    {adjusted::kIncomeLoss, Value::Amount, 0, Feeds::AdjustedLoss},
    // The statutory income that follows, and the allowance accounts the computation keeps.
    {"ADJSI_ADJUSTED_BUS_INCOME", Value::Amount},
    {"ADJSI_BALANCING_CHARGES", Value::Amount},
    {"ADJSI_TOTAL", Value::Amount},
    {"ADJSI_CA_UTILISED", Value::Amount},
    {"ADJSI_STAT_BUSINESS_INCOME", Value::Amount},
    {"ADJSI_REV_ALL_SCH7A", Value::Amount},
    {"ADJSI_NET_STAT_INCOME", Value::Amount},
    {"ADJSI_7A_RATE1", Value::Amount},
    {"ADJSI_7A_QUL_CAP_EXP", Value::Amount},
    {"ADJSI_7A_QUL_CAP_EXP_TOT", Value::Amount},
    {"ADJSI_7A_BAL_ALLOWANCE", Value::Amount},
    {"ADJSI_7A_TOTAL1", Value::Amount},
    {"ADJSI_7A_REST_RATE", Value::Amount},
    {"ADJSI_7A_RESTRICT", Value::Amount},
    {"ADCA_BAL_BF", Value::Amount},
    {"ADCA_AA", Value::Amount},
    {"ADCA_IA", Value::Amount},
    {"ADCA_NA", Value::Amount},
    {"ADCA_CA_CURR", Value::Amount},
    {"ADCA_BA", Value::Amount},
    {"ADCA_CURR_BA", Value::Amount},
    {"ADCA_UTIL", Value::Amount},
    {"ADCA_BAL_CF", Value::Amount},
    // Other business income, the company code and the main business of the company.
    {"ADJ_01", Value::Amount},
    {adjusted::kCompany, Value::Text},
    {adjusted::kMainBusiness, Value::Text},
    // Came later, each with a width of its own: other adjustment, exempt income, the Schedule 7A
    // balances, balancing charge, export allowance, then the withdrawal and adjustment figures.
    {"ADJ_OTHER", Value::Amount, 25},
    {"ADJ_INCOME_EXCEMPTED", Value::Amount, 25},
    {"ADJ_B7A_BF", Value::Amount, 25},
    {"ADJ_B7A_CURR_CLAIM", Value::Amount, 25},
    {"ADJ_B7A_TOTAL", Value::Amount, 25},
    {"ADJ_B7A_CURR_CLAIM_UTIL", Value::Amount, 25},
    {"ADJ_B7A_CF", Value::Amount, 25},
    {"ADCA_BC", Value::Amount, 25},
    {"ADJSI_EA_BAL_BF", Value::Amount, 25},
    {"ADJSI_EA_CURR", Value::Amount, 25},
    {"ADJSI_EA_PREVIOUS", Value::Amount, 25},
    {"ADJSI_EA_RATE1", Value::Amount, 25},
    {"ADJSI_EA_ALLOWANCE", Value::Amount, 25},
    {"ADJSI_EA_TOTAL", Value::Amount, 25},
    {"ADJSI_EA_RATE2", Value::Amount, 25},
    {"ADJSI_EA_RESTRICT", Value::Amount, 25},
    {"ADJSI_EA_ABSORBED", Value::Amount, 25},
    {"ADJ_EA_BF", Value::Amount, 25},
    {"ADJ_EA_CURR_CLAIM", Value::Amount, 25},
    {"ADJ_EA_TOTAL", Value::Amount, 25},
    {"ADJ_EA_CURR_CLAIM_UTIL", Value::Amount, 25},
    {"ADJ_EA_CF", Value::Amount, 25},
    {"ADJ_B7A_RA_WITHDRAWAL", Value::Amount, 25},
    {"ADJ_B7A_RA_ADJUSTMENT", Value::Amount, 25},
    {"ADJSI_EA_WITHDRAWAL", Value::Amount, 25},
};

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr SourceDeclaration kAdjustedIncome{
    {"INCOME_ADJUSTED", "ADJ_KEY", "ADJ_YA", "ADJ_REF_NO", "ADJ_PREFIX", "ADJ_FILENO", "ADJ_NAME", "ADJ_IC"},
    kAdjustedIncomeColumns};

// The adjustment lines of a record (surplus mining, taxable gains not in the account, mining
// allowance, surplus mining expenses, other adjustments), told apart by category and number.
inline constexpr SourceColumn kAdjustmentLineColumns[] = {
    {"ADJ_KEY", Value::Number}, {"ADJD_ID", Value::Text},       {"ADJD_TYPE", Value::Text}, {"ADJD_NO", Value::Text},
    {"ADJD_ITEM", Value::Text}, {"ADJD_AMOUNT", Value::Amount}, {"ADJD_1", Value::Text},
};
inline constexpr LineDeclaration kAdjustmentLines{"INCOME_ADJ_DETAILS", &kAdjustedIncome, kAdjustmentLineColumns};

// The further-deduction lines of a record, each under a claim code.
inline constexpr SourceColumn kFurtherDeductionLineColumns[] = {
    {"ADJ_KEY", Value::Number}, {"ADJD_ID", Value::Text},         {"ADJD_TYPE", Value::Text},
    {"ADJD_NO", Value::Text},   {"ADJD_CLAIM_CODE", Value::Text}, {"ADJD_CLAIM", Value::Text},
    {"ADJD_ITEM", Value::Text}, {"ADJD_AMOUNT", Value::Amount},   {"ADJD_1", Value::Text},
};
inline constexpr LineDeclaration kFurtherDeductionLines{"INCOME_ADJ_FURTHER", &kAdjustedIncome, kFurtherDeductionLineColumns};

// The non-allowable losses and the non-taxable income of a taxpayer, year and source: lines
// entered with the adjusted income ("OTHER") and lines posted from the profit and loss account
// ("PNL", "PNLOTHER"). The key is the first column: the year end numbers the lines it copies
// from it by position. The prefix of the non-taxable income is spelt NT_PREFIT.
inline constexpr SourceColumn kNonAllowableLossColumns[] = {
    {"NL_KEY", Value::Key},          {"NL_PREFIX", Value::Text},
    {"NL_REF_NO", Value::Text},      {"NL_YA", Value::Text},
    {"NL_DESC", Value::Text},        {"NL_AMOUNT", Value::Amount},
    {"NL_CATEGORIZED", Value::Text}, {"NL_SOURCENO", Value::Text, 12},
    {"NL_1", Value::Text},           {"NL_2", Value::Text},
    {"NL_3", Value::Text},
};
inline constexpr SourceDeclaration kNonAllowableLoss{
    {"INCOME_ADJ_NON_ALLOW_LOSS", "NL_KEY", "NL_YA", "NL_REF_NO", "NL_PREFIX"}, kNonAllowableLossColumns};

inline constexpr SourceColumn kNonTaxableIncomeColumns[] = {
    {"NT_KEY", Value::Key},          {"NT_PREFIT", Value::Text},     {"NT_REF_NO", Value::Text},
    {"NT_YA", Value::Text},          {"NT_DESC", Value::Text},       {"NT_AMOUNT", Value::Amount},
    {"NT_CATEGORIZED", Value::Text}, {"NT_SOURCE", Value::Text, 12}, {"NT_1", Value::Text},
    {"NT_2", Value::Text},           {"NT_3", Value::Text},
};
inline constexpr SourceDeclaration kNonTaxableIncome{
    {"INCOME_ADJ_NON_TAXABLE_INCOME", "NT_KEY", "NT_YA", "NT_REF_NO", "NT_PREFIT"}, kNonTaxableIncomeColumns};

}  // namespace source_columns
