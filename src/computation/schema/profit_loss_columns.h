#pragma once
// The columns of a profit and loss account (PROFIT_LOSS_ACCOUNT): one account of a taxpayer,
// year and company, with the total of every item kind as its box showed it. The report's work
// table of one row per business source carries the same figures (accountFigures), so that the
// two stay alike.

#include "computation/schema/source_columns.h"

namespace source_columns {

// The columns that the store and the computation name one by one.
namespace profit_loss {
inline constexpr const char* kSales = "PL_SALES";
inline constexpr const char* kCompany = "PL_COMPANY";
inline constexpr const char* kMainCompany = "PL_MAINCOMPANY";  // "1" for the taxpayer's main company
}  // namespace profit_loss

inline constexpr SourceColumn kProfitLossColumns[] = {
    {"PL_KEY", Value::Key},
    {"PL_REF_PREFIX", Value::Text, 3},
    {"PL_REF_NO", Value::Text, 20},
    {"PL_FILENO", Value::Text, 20},
    {"PL_NAME", Value::Text, 255},
    {"PL_YA", Value::Text, 5},
    {"PL_MAIN_BUSINESS", Value::Text, 12},
    // The total of every item kind as its box showed it, whole ringgit.
    {profit_loss::kSales, Value::Amount, 25},
    {"PL_OP_STK", Value::Amount, 25},
    {"PL_PURCHASES", Value::Amount, 25},
    {"PL_PRO_COST", Value::Amount, 25},
    {"PL_PRO_COST_DPC", Value::Amount, 25},
    {"PL_PRO_COST_OAE", Value::Amount, 25},
    {"PL_PRO_COST_ONAE", Value::Amount, 25},
    {"PL_PURCHASES_PRO_COST", Value::Amount, 25},
    {"PL_CLS_STK", Value::Amount, 25},
    {"PL_COGS", Value::Amount, 25},
    {"PL_GROSS_PROFIT", Value::Amount, 25},
    {"PL_OTH_BSIN", Value::Amount, 25},
    {"PL_OTH_IN", Value::Amount, 25},
    {"PL_OTH_IN_DIVIDEND", Value::Amount, 25},
    {"PL_OTH_IN_INTEREST", Value::Amount, 25},
    {"PL_OTH_IN_RENTAL_ROYALTY", Value::Amount, 25},
    {"PL_OTH_IN_OTHER", Value::Amount, 25},
    {"PL_NT_INCOME", Value::Amount, 25},
    {"PL_NT_GAIN_DISPOSAL", Value::Amount, 25},
    {"PL_NT_GAIN_FOREXCHANGE", Value::Amount, 25},
    {"PL_NT_GAIN_INVEST", Value::Amount, 25},
    {"PL_NT_OTHERS", Value::Amount, 25},
    {"PL_EXP_LOANINTEREST", Value::Amount, 25},
    {"PL_EXP_SALARY", Value::Amount, 25},
    {"PL_EXP_RENTAL", Value::Amount, 25},
    {"PL_EXP_CONTRACT", Value::Amount, 25},
    {"PL_EXP_COMMISSION", Value::Amount, 25},
    {"PL_BAD_DEBTS", Value::Amount, 25},
    {"PL_TRAVEL", Value::Amount, 25},
    {"PL_NAE_EPF_PER", Value::Amount, 25},
    {"PL_NAE_EPF_STAFF", Value::Amount, 25},
    {"PL_NAE_LEGALFEE", Value::Amount, 25},
    {"PL_NON_ALLOW_LOSS", Value::Amount, 25},
    {"PL_NAL_LOSS_DISPOSAL", Value::Amount, 25},
    {"PL_NAL_LOSS_FOREXCHANGE", Value::Amount, 25},
    {"PL_NAL_LOSS_INVEST", Value::Amount, 25},
    {"PL_NAL_OTHERS", Value::Amount, 25},
    {"PL_NAE_DEPERECIATION", Value::Amount, 25},
    {"PL_NAE_ENTERTAINMENT", Value::Amount, 25},
    {"PL_NAE_GIFT", Value::Amount, 25},
    {"PL_NAE_DONATION", Value::Amount, 25},
    {"PL_NAE_PENALTY", Value::Amount, 25},
    {"PL_NAE_STOCKDRAWING", Value::Amount, 25},
    {"PL_NAE_CASHDRAWING", Value::Amount, 25},
    {"PL_NAE_PROVISION", Value::Amount, 25},
    {"PL_NAE_PRELIMINARY", Value::Amount, 25},
    {"PL_NAE_CAPITALEXP", Value::Amount, 25},
    {"PL_NAE_INTERESTEXP", Value::Amount, 25},
    {"PL_NAE_ASSETWOFF", Value::Amount, 25},
    {"PL_NAEP_MOTORVEH", Value::Amount, 25},
    {"PL_NAEP_RESIDENTIAL", Value::Amount, 25},
    {"PL_NAEP_TEL", Value::Amount, 25},
    {"PL_NAEP_SUBSCRIPTION", Value::Amount, 25},
    {"PL_NAEP_SEMILAR", Value::Amount, 25},
    {"PL_NAEP_MEDICALEXP", Value::Amount, 25},
    {"PL_NAE_OTHEREXP", Value::Amount, 25},
    {"PL_NAE_TOTALEXP", Value::Amount, 25},
    {"PL_TOT_EXP", Value::Amount, 25},
    {"PL_NET_PROFIT_LOSS", Value::Amount, 25},
    {"PL_DISALLOWED_EXP", Value::Amount, 25},
    {"PL_TOTALX", Value::Amount, 25},
    {"PL_TOTALY", Value::Amount, 25},
    // Spare columns.
    {"PL_1", Value::Text, 50},
    {"PL_2", Value::Text, 50},
    {"PL_3", Value::Text, 50},
    {"PL_4", Value::Text, 50},
    {"PL_5", Value::Text, 50},
    // Came later: the company, its main-company mark, the repair and promotion totals.
    {profit_loss::kCompany, Value::Text, 8},
    {profit_loss::kMainCompany, Value::Text, 1},
    {"PL_REP_MAINT", Value::Amount, 25},
    {"PL_PRO_ADV", Value::Amount, 25},
    // Figures the e-filing export reads; no window writes them yet.
    {"PL_NONTAX_IN", Value::Amount},
    {"PL_EXP_INT", Value::Amount},
    {"PL_LAWYER_COST", Value::Amount},
    {"PL_CONTRACT_EXP", Value::Amount},
    {"PL_ROYALTY", Value::Amount},
    {"PL_EXP_RENT", Value::Amount},
    {"PL_EXP_MAINTENANCE", Value::Amount},
    {"PL_RND", Value::Amount},
    {"PL_ADVERT", Value::Amount},
    {"PL_OTHER_EXP", Value::Amount},
};

// Table, key, year, reference number, prefix, file number, name.
inline constexpr SourceDeclaration kProfitLoss{
    {"PROFIT_LOSS_ACCOUNT", "PL_KEY", "PL_YA", "PL_REF_NO", "PL_REF_PREFIX", "PL_FILENO", "PL_NAME"},
    kProfitLossColumns};
// The figures after the key that the report's work table copies: all but the e-filing's last ten.
inline constexpr int kProfitLossExportFigures = 10;
inline constexpr std::span<const SourceColumn> profitLossAccountFigures()
{
    return std::span<const SourceColumn>(kProfitLossColumns)
        .subspan(1, std::size(kProfitLossColumns) - 1 - kProfitLossExportFigures);
}

}  // namespace source_columns
