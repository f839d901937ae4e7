#pragma once
// The columns of a balance sheet (BALANCE_SHEET): one sheet of a taxpayer, year and business
// source, its amounts as the entry window's boxes showed them. The key is the first column: the
// year end numbers new balance sheets from it by position.

#include "computation/schema/source_columns.h"

namespace source_columns {

namespace balance_sheet {
inline constexpr const char* kSourceNo = "BS_SOURCENO";
}  // namespace balance_sheet

inline constexpr SourceColumn kBalanceSheetColumns[] = {
    {"BS_KEY", Value::Key, 0, Feeds::Nothing, "No."},
    {"BS_REF_PREFIX", Value::Text, 0, Feeds::Nothing, "OG/SG"},
    {"BS_REF_NO", Value::Text, 0, Feeds::Nothing, "Reference No."},
    {"BS_YA", Value::Text, 0, Feeds::Nothing, "Y/A"},
    {"BS_NAME", Value::Text, 0, Feeds::Nothing, "Name"},
    {"BS_FILE_NO", Value::Text, 0, Feeds::Nothing, "File No"},
    // The amounts, each under its heading in the list of sheets and the box that shows it.
    {"BS_LAND", Value::Amount, 0, Feeds::Nothing, "Building", "txtBuilding"},
    {"BS_MACHINERY", Value::Amount, 0, Feeds::Nothing, "Machinery", "txtMachinery"},
    {"BS_TRANSPORT", Value::Amount, 0, Feeds::Nothing, "Vehicle", "txtVehicle"},
    {"BS_OTH_FA", Value::Amount, 0, Feeds::Nothing, "Other Fixed Assets", "txtOtherFA"},
    {"BS_TOT_FA", Value::Amount, 0, Feeds::Nothing, "Total Fixed Assets", "txtTotalFA"},
    {"BS_INVESTMENT", Value::Amount, 0, Feeds::Nothing, "Investment", "txtInvestment"},
    {"BS_STOCK", Value::Amount, 0, Feeds::Nothing, "Stock", "txtStock"},
    {"BS_TRADE_DEBTORS", Value::Amount, 0, Feeds::Nothing, "Trade Debtors", "txtTradeDebtors"},
    {"BS_OTH_DEBTORS", Value::Amount, 0, Feeds::Nothing, "Other Debtors", "txtOtherDebtors"},
    {"BS_CASH", Value::Amount, 0, Feeds::Nothing, "Cash", "txtCashBank"},
    {"BS_BANK", Value::Amount, 0, Feeds::Nothing, "Bank", "txtBank"},
    {"BS_OTH_CA", Value::Amount, 0, Feeds::Nothing, "Other Current Assets", "txtOtherCA"},
    {"BS_TOT_CA", Value::Amount, 0, Feeds::Nothing, "Total Current Assets", "txtTotalCA"},
    {"BS_TOT_ASSETS", Value::Amount, 0, Feeds::Nothing, "Total Assets", "txtTotalAssets"},
    {"BS_LOAN", Value::Amount, 0, Feeds::Nothing, "Borrowing", "txtBorrowing"},
    {"BS_TRADE_CR", Value::Amount, 0, Feeds::Nothing, "Trade Creditor", "txtTradeCreditor"},
    {"BS_OTHER_CR", Value::Amount, 0, Feeds::Nothing, "Other Creditor", "txtOtherCreditor"},
    {"BS_OTH_LIAB", Value::Amount, 0, Feeds::Nothing, "Other Current Liability", "txtOtherCL"},
    {"BS_TOT_CUR_LIAB", Value::Amount, 0, Feeds::Nothing, "Total Current Liability", "txtTotalCL"},
    {"BS_LT_LIAB", Value::Amount, 0, Feeds::Nothing, "Long Term Liability", "txtLongTerm"},
    {"BS_TOT_LIAB", Value::Amount, 0, Feeds::Nothing, "Total Liability", "txtTotalLiability"},
    {"BS_BROUGHT_FORWARD", Value::Amount, 0, Feeds::Nothing, "Balance Brought Forward", "txtTotalEquity"},
    {"BS_CAP_CONTRIBUTION", Value::Amount, 0, Feeds::Nothing, "Capital Contribution", "txtPaidUp"},
    {"BS_CY_PROFITLOSS", Value::Amount, 0, Feeds::Nothing, "Current year Profit/Loss", "txtAppropriation"},
    {"BS_DRAWING", Value::Amount, 0, Feeds::Nothing, "Drawing", "txtReserves"},
    {"BS_CARRIED_FORWARD", Value::Amount, 0, Feeds::Nothing, "Balance Carried Forward", "txtTotalLE"},
    // Came later: the business source and the capital account.
    {balance_sheet::kSourceNo, Value::Text, 12, Feeds::Nothing, "Business Source"},
    {"BS_CAPITALACCOUNT", Value::Amount, 25, Feeds::Nothing, "Capital account", "txtCapiitalaccount"},
    // Figures the e-filing export reads; no window writes them yet.
    {"BS_LOAN_DIRECTOR", Value::Amount},
    {"BS_LOAN_FR_DIR", Value::Amount},
    {"BS_CAPITAL", Value::Amount},
    {"BS_PNL_APPR_ACC", Value::Amount},
    {"BS_RESERVE_ACC", Value::Amount},
    {"BS_TOT_EQUITY", Value::Amount},
    {"BS_TOT_LIAB_EQ", Value::Amount},
};

// Table, key, year, reference number, prefix, file number, name.
inline constexpr SourceDeclaration kBalanceSheet{
    {"BALANCE_SHEET", "BS_KEY", "BS_YA", "BS_REF_NO", "BS_REF_PREFIX", "BS_FILE_NO", "BS_NAME"}, kBalanceSheetColumns};

// A partnership's balance sheet (P_BALANCE_SHEET), in the partnership database: the one sheet of
// its Form P record of a year, under the record's key (with the partnership's reference and year),
// the figures of a taxpayer's sheet as wide as the partnership database's amounts, and the
// sheet's own key last, given as the highest plus one.
namespace partnership_balance_sheet {
inline constexpr const char* kRecord = "P_KEY";  // the Form P record's key
inline constexpr const char* kSourceNo = "BS_SOURCENO";
inline constexpr const char* kKey = "BS_KEY";
constexpr SourceColumn amount(const char* name)
{
    return {name, Value::Amount, 25};
}
}  // namespace partnership_balance_sheet

inline constexpr SourceColumn kPartnershipBalanceSheetColumns[] = {
    {partnership_balance_sheet::kRecord, Value::Number},
    {"P_REF_PREFIX", Value::Text, 3},
    {"P_REF_NO", Value::Text, 20},
    {"P_YA", Value::Text, 5},
    {partnership_balance_sheet::kSourceNo, Value::Text},
    partnership_balance_sheet::amount("BS_LAND"),
    partnership_balance_sheet::amount("BS_MACHINERY"),
    partnership_balance_sheet::amount("BS_TRANSPORT"),
    partnership_balance_sheet::amount("BS_OTH_FA"),
    partnership_balance_sheet::amount("BS_TOT_FA"),
    partnership_balance_sheet::amount("BS_INVESTMENT"),
    partnership_balance_sheet::amount("BS_STOCK"),
    partnership_balance_sheet::amount("BS_TRADE_DEBTORS"),
    partnership_balance_sheet::amount("BS_OTH_DEBTORS"),
    partnership_balance_sheet::amount("BS_CASH"),
    partnership_balance_sheet::amount("BS_BANK"),
    partnership_balance_sheet::amount("BS_OTH_CA"),
    partnership_balance_sheet::amount("BS_TOT_CA"),
    partnership_balance_sheet::amount("BS_TOT_ASSETS"),
    partnership_balance_sheet::amount("BS_LOAN"),
    partnership_balance_sheet::amount("BS_TRADE_CR"),
    partnership_balance_sheet::amount("BS_OTHER_CR"),
    partnership_balance_sheet::amount("BS_OTH_LIAB"),
    partnership_balance_sheet::amount("BS_TOT_CUR_LIAB"),
    partnership_balance_sheet::amount("BS_LT_LIAB"),
    partnership_balance_sheet::amount("BS_TOT_LIAB"),
    partnership_balance_sheet::amount("BS_CAPITALACCOUNT"),
    partnership_balance_sheet::amount("BS_BROUGHT_FORWARD"),
    partnership_balance_sheet::amount("BS_CAP_CONTRIBUTION"),
    partnership_balance_sheet::amount("BS_CY_PROFITLOSS"),
    partnership_balance_sheet::amount("BS_DRAWING"),
    partnership_balance_sheet::amount("BS_CARRIED_FORWARD"),
    {partnership_balance_sheet::kKey, Value::Key},
};

// Table, key, year, the partnership's reference number and prefix; in the partnership database.
inline constexpr SourceDeclaration kPartnershipBalanceSheet{
    {"P_BALANCE_SHEET", partnership_balance_sheet::kKey, "P_YA", "P_REF_NO", "P_REF_PREFIX"},
    kPartnershipBalanceSheetColumns,
    schema::DataSource::MovrelP};

}  // namespace source_columns
