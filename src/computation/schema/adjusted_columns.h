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
inline constexpr const char* kBusinessIncome = "ADJ_TOT_BS_IN";
inline constexpr const char* kIncomeAdjustments = "ADJ_BI_TOTAL_BS_IN2";
inline constexpr const char* kExpenditureAdjustments = "ADJ_BE_TOTAL_ADJ";
inline constexpr const char* kAdjustedBusinessIncome = "ADJSI_ADJUSTED_BUS_INCOME";  // "0" for a loss
// The statutory income that follows the adjusted income, with its Schedule 7A and export
// allowance figures (the worksheet's list of the business sources writes them back).
inline constexpr const char* kBalancingCharges = "ADJSI_BALANCING_CHARGES";
inline constexpr const char* kTotal = "ADJSI_TOTAL";
inline constexpr const char* kCapitalAllowances = "ADJSI_CA_UTILISED";
inline constexpr const char* kStatutoryIncome = "ADJSI_STAT_BUSINESS_INCOME";
inline constexpr const char* kRAUtilised = "ADJSI_REV_ALL_SCH7A";
inline constexpr const char* kNetStatutoryIncome = "ADJSI_NET_STAT_INCOME";
inline constexpr const char* kRARate = "ADJSI_7A_RATE1";
inline constexpr const char* kQCExpenditure = "ADJSI_7A_QUL_CAP_EXP";
inline constexpr const char* kQCExpenditureAmount = "ADJSI_7A_QUL_CAP_EXP_TOT";
inline constexpr const char* kRABalance = "ADJSI_7A_BAL_ALLOWANCE";
inline constexpr const char* kRATotal1 = "ADJSI_7A_TOTAL1";
inline constexpr const char* kRARestrictionRate = "ADJSI_7A_REST_RATE";
inline constexpr const char* kRARestriction = "ADJSI_7A_RESTRICT";
inline constexpr const char* kIncomeExempted = "ADJ_INCOME_EXCEMPTED";
inline constexpr const char* kEABalanceBF = "ADJSI_EA_BAL_BF";
inline constexpr const char* kEACurrent = "ADJSI_EA_CURR";
inline constexpr const char* kEAPrevious = "ADJSI_EA_PREVIOUS";
inline constexpr const char* kEARate1 = "ADJSI_EA_RATE1";
inline constexpr const char* kEAAllowance = "ADJSI_EA_ALLOWANCE";
inline constexpr const char* kEATotal = "ADJSI_EA_TOTAL";
inline constexpr const char* kEARate2 = "ADJSI_EA_RATE2";
inline constexpr const char* kEARestriction = "ADJSI_EA_RESTRICT";
inline constexpr const char* kEAAbsorbed = "ADJSI_EA_ABSORBED";
inline constexpr const char* kEAWithdrawal = "ADJSI_EA_WITHDRAWAL";
// The capital allowance account of the source.
inline constexpr const char* kCABalanceBF = "ADCA_BAL_BF";
inline constexpr const char* kCAAnnual = "ADCA_AA";
inline constexpr const char* kCAInitial = "ADCA_IA";
inline constexpr const char* kCANotional = "ADCA_NA";
inline constexpr const char* kCAForTheYear = "ADCA_CA_CURR";
inline constexpr const char* kCABalancing = "ADCA_BA";
inline constexpr const char* kCABalancingCharge = "ADCA_BC";
inline constexpr const char* kCATotal = "ADCA_CURR_BA";
inline constexpr const char* kCAUtilised = "ADCA_UTIL";
inline constexpr const char* kCABalanceCF = "ADCA_BAL_CF";
// The Schedule 7A account: brought forward, claimed for the year, total, utilised, carried
// forward, withdrawn and adjusted.
inline constexpr const char* k7ABroughtForward = "ADJ_B7A_BF";
inline constexpr const char* k7AForTheYear = "ADJ_B7A_CURR_CLAIM";
inline constexpr const char* k7ATotal = "ADJ_B7A_TOTAL";
inline constexpr const char* k7AUtilised = "ADJ_B7A_CURR_CLAIM_UTIL";
inline constexpr const char* k7ACarried = "ADJ_B7A_CF";
inline constexpr const char* k7AWithdrawal = "ADJ_B7A_RA_WITHDRAWAL";
inline constexpr const char* k7AAdjustment = "ADJ_B7A_RA_ADJUSTMENT";
// The export allowance account: brought forward, claimed for the year, total, utilised, carried
// forward.
inline constexpr const char* kExportsBroughtForward = "ADJ_EA_BF";
inline constexpr const char* kExportsForTheYear = "ADJ_EA_CURR_CLAIM";
inline constexpr const char* kExportsTotal = "ADJ_EA_TOTAL";
inline constexpr const char* kExportsUtilised = "ADJ_EA_CURR_CLAIM_UTIL";
inline constexpr const char* kExportsCarried = "ADJ_EA_CF";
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
    {adjusted::kBusinessIncome, Value::Amount},
    {"ADJ_BI_NON_ALLOW_LOS_PL", Value::Amount},
    {"ADJ_BI_NON_ALLOW_LOS", Value::Amount},
    {"ADJ_BI_SUR_MINING", Value::Amount},
    {"ADJ_BI_TAXABLE_NIPNL", Value::Amount},
    {"ADJ_BI_TOTAL_BS_IN_ADD", Value::Amount},
    {"ADJ_BI_NON_TAXABLE_PNL", Value::Amount},
    {"ADJ_BI_NON_TAXABLE", Value::Amount},
    {adjusted::kIncomeAdjustments, Value::Amount},
    {"ADJ_BI_BUSINESS_INCOME", Value::Amount},
    {"ADJ_BE_NON_ALLOW_EXP", Value::Amount},
    {"ADJ_BE_MINING", Value::Amount},
    {"ADJ_BE_SURPLUS_MINING_EXP", Value::Amount},
    {"ADJ_BE_FURTHER_DEDUCT", Value::Amount},
    {"ADJ_BE_TOTAL", Value::Amount},
    {adjusted::kExpenditureAdjustments, Value::Amount},
    {adjusted::kIncomeLoss, Value::Amount, 0, Feeds::AdjustedLoss},
    // The statutory income that follows, and the allowance accounts the computation keeps.
    {adjusted::kAdjustedBusinessIncome, Value::Amount},
    {adjusted::kBalancingCharges, Value::Amount},
    {adjusted::kTotal, Value::Amount},
    {adjusted::kCapitalAllowances, Value::Amount},
    {adjusted::kStatutoryIncome, Value::Amount},
    {adjusted::kRAUtilised, Value::Amount},
    {adjusted::kNetStatutoryIncome, Value::Amount},
    {adjusted::kRARate, Value::Amount},
    {adjusted::kQCExpenditure, Value::Amount},
    {adjusted::kQCExpenditureAmount, Value::Amount},
    {adjusted::kRABalance, Value::Amount},
    {adjusted::kRATotal1, Value::Amount},
    {adjusted::kRARestrictionRate, Value::Amount},
    {adjusted::kRARestriction, Value::Amount},
    {adjusted::kCABalanceBF, Value::Amount},
    {adjusted::kCAAnnual, Value::Amount},
    {adjusted::kCAInitial, Value::Amount},
    {adjusted::kCANotional, Value::Amount},
    {adjusted::kCAForTheYear, Value::Amount},
    {adjusted::kCABalancing, Value::Amount},
    {adjusted::kCATotal, Value::Amount},
    {adjusted::kCAUtilised, Value::Amount},
    {adjusted::kCABalanceCF, Value::Amount},
    // Other business income, the company code and the main business of the company.
    {"ADJ_01", Value::Amount},
    {adjusted::kCompany, Value::Text},
    {adjusted::kMainBusiness, Value::Text},
    // Came later, each with a width of its own: other adjustment, exempt income, the Schedule 7A
    // balances, balancing charge, export allowance, then the withdrawal and adjustment figures.
    {"ADJ_OTHER", Value::Amount, 25},
    {adjusted::kIncomeExempted, Value::Amount, 25},
    {adjusted::k7ABroughtForward, Value::Amount, 25},
    {adjusted::k7AForTheYear, Value::Amount, 25},
    {adjusted::k7ATotal, Value::Amount, 25},
    {adjusted::k7AUtilised, Value::Amount, 25},
    {adjusted::k7ACarried, Value::Amount, 25},
    {adjusted::kCABalancingCharge, Value::Amount, 25},
    {adjusted::kEABalanceBF, Value::Amount, 25},
    {adjusted::kEACurrent, Value::Amount, 25},
    {adjusted::kEAPrevious, Value::Amount, 25},
    {adjusted::kEARate1, Value::Amount, 25},
    {adjusted::kEAAllowance, Value::Amount, 25},
    {adjusted::kEATotal, Value::Amount, 25},
    {adjusted::kEARate2, Value::Amount, 25},
    {adjusted::kEARestriction, Value::Amount, 25},
    {adjusted::kEAAbsorbed, Value::Amount, 25},
    {adjusted::kExportsBroughtForward, Value::Amount, 25},
    {adjusted::kExportsForTheYear, Value::Amount, 25},
    {adjusted::kExportsTotal, Value::Amount, 25},
    {adjusted::kExportsUtilised, Value::Amount, 25},
    {adjusted::kExportsCarried, Value::Amount, 25},
    {adjusted::k7AWithdrawal, Value::Amount, 25},
    {adjusted::k7AAdjustment, Value::Amount, 25},
    {adjusted::kEAWithdrawal, Value::Amount, 25},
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
