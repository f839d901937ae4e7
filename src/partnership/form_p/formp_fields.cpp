#include "partnership/form_p/formp_record.h"

namespace formp {

namespace {
constexpr FieldKind W = FieldKind::Whole;
constexpr FieldKind D = FieldKind::TwoDecimals;
constexpr FieldKind T = FieldKind::Total;
}  // namespace

const std::vector<Field>& HeaderFields()
{
    static const std::vector<Field> fields = {
        {"P_DIV_MALDIV", "txtMalaysianDiv", "Malaysian Dividend", W},
        {"P_TAX_MALDIV", "txtMalaysianTax", "Malaysian Dividend", D},
        {"P_DIV_CTRY_W_AVDANCE", "txtCountryWithDblDiv",
         "Dividends from Countries WITH avoidance of Double Taxation Agreement", W},
        {"P_TAX_CTRY_W_AVDANCE", "txtCountryWithDblTax",
         "Dividends from Countries WITH avoidance of Double Taxation Agreement", D},
        {"P_DIV_CTRY_WTOUT_AVDANCE", "txtCountryWithoutDblDiv",
         "Dividends from Countries WITHOUT avoidance of Double Taxation Agreement", W},
        {"P_TAX_CTRY_WTOUT_AVDANCE", "txtCountryWithoutDblTax",
         "Dividends from Countries WITHOUT avoidance of Double Taxation Agreement", D},
        {"P_DIVISIBLE_INT_DIS", "txtInterestAndDiscDiv", "Interest and Discount", W},
        {"P_DIVISIBLE_RENT_ROY_PRE", "txtRentRoyPreDiv", "Rents, Royalties and Premiums", W},
        {"P_DIVISIBLE_NOTLISTED", "txtOthNotListedDiv", "Other Income Not Listed", W},
        {"P_DIVISIBLE_ADD_43", "txtParagraph43", "Additions Pursuant to Paragraph 43(1)(c)", W},
        {"P_TAXDED_110", "txtInterestAndDiscTax", "Section 110 (Others)", D},
        {"P_TAXDED_132", "txtRentRoyPreTax", "Section 132", D},
        {"P_TAXDED_133", "txtOthNotListedTax", "Section 133", D},
        {"P_DIVS_EXP_1", "txtDivisibleExpenses_0", "Qualifying Prospecting Expenditure", W},
        {"P_DIVS_EXP_2", "txtDivisibleExpenses_1", "Qualifying Farm Expenditure", W},
        {"P_DIVS_EXP_3", "txtDivisibleExpenses_2",
         "Gift of Money to the Government / State Government, local authorities or approved institutions and "
         "organizations",
         W},
        {"P_DIVS_EXP_4", "txtDivisibleExpenses_3", "Gift of artifacts, manuscripts or painting", W},
        {"P_DIVS_EXP_5", "txtDivisibleExpenses_4", "Gift of money to libraries", W},
        {"P_DIVS_EXP_6", "txtDivisibleExpenses_5",
         "Gift of money or contribution in kind for the provision of facilities in public places for the benefits "
         "of disabled persons",
         W},
        {"P_DIVS_EXP_7", "txtDivisibleExpenses_6",
         "Gift of money or medical equipment to any healthcare facility approved by the Ministry of Health", W},
        {"P_DIVS_EXP_8", "txtDivisibleExpenses_7",
         "Gift of paintings to the National Art Gallery or any state art gallery", W},
        {"P_DIVS_EXP_9", "txtDivisibleExpenses_8", "Other Deduction", W},
        {"P_WITHTAX_107A_GROSS", "txtGross107A", "Section 107A", W},
        {"P_WITHTAX_107A_TAX", "txtWithTax107A", "Section 107A", W},
        {"P_WITHTAX_109_GROSS", "txtGross109", "Section 109", W},
        {"P_WITHTAX_109_TAX", "txtWithTax109", "Section 109", W},
        {"P_WITHTAX_109A_GROSS", "txtGross109A", "Section 109A", W},
        {"P_WITHTAX_109A_TAX", "txtWithTax109A", "Section 109A", W},
        {"P_WITHTAX_109B_GROSS", "txtGross109B", "Section 109B", W},
        {"P_WITHTAX_109B_TAX", "txtWithTax109B", "Section 109B", W},
        {"P_WITHTAX_109F_GROSS", "txtGross109F", "Section 109F", W},
        {"P_WITHTAX_109F_TAX", "txtWithTax109F", "Section 109F", W},
    };
    return fields;
}

const std::vector<std::vector<Field>>& ProfitLossPages()
{
    static const std::vector<std::vector<Field>> pages = {
        {
            {"PPL_SALES", "txtPNLSales", "Sales / Turnover", W},
            {"PPL_OP_STK", "txtPNLOpeningStock", "Opening Stock", W},
            {"PPL_PURCHASES_COST", "txtPNLPurchaseProCost", "Purchases and Cost of Production", W},
            {"PPL_CLS_STK", "txtPNLClosingStock", "Closing Stock", W},
            {"PPL_COGS", "txtPNLCostOfSales", "Cost of Sales ", T},
            {"PPL_GROSS_PROFIT", "txtPNLGrossLoss", "Gross Profit / Gross Loss ", T},
        },
        {
            {"PPL_OTH_BSIN", "txtPNLOtherBusiness", "Other Business", W},
            {"PPL_OTH_IN_DIVIDEND", "txtPNLDividends", "Dividends", W},
            {"PPL_OTH_IN_INTEREST", "txtPNLInterestDisc", "Interest and Discount", W},
            {"PPL_OTH_IN_RENTAL_ROYALTY", "txtPNLRentRoytPrem", "Rents, Royalties and Premiums", W},
            {"PPL_OTH_IN_OTHER", "txtPNLOtherIncome", "Other Income", W},
            {"PPL_OTH_IN", "txtPNLTotalIncome", "TOTAL", T},
        },
        {
            {"PPL_EXP_LOANINTEREST", "txtPNLLoanInterest", "Loan Interest", W},
            {"PPL_EXP_SALARY", "txtPNLSalaryWages", "Salaries and Wages", W},
            {"PPL_EXP_RENTAL", "txtPNLRentalLease", "Rental / Lease", W},
            {"PPL_EXP_CONTRACT", "txtPNLContract", "Contracts and Sub-Contracts", W},
            {"PPL_EXP_COMMISSION", "txtPNLCommission", "Comissions", W},
            {"PPL_BAD_DEBTS", "txtPNLBadDebts", "Bad Debts", W},
            {"PPL_TRAVEL", "txtPNLTravelling", "Travelling and Transportation", W},
            {"PPL_EXP_REPAIR_MAINT", "txtPNLRepairMaint", "Repair and Maintenance", W},
            {"PPL_EXP_PRO_ADV", "txtPNLProAdv", "Promotion and Advertisement", W},
            {"PPL_OTHER_EXP", "txtPNLOtherExpenses", "Other Expenses", W},
            {"PPL_TOT_EXP", "txtTotalExpenses", "Total Expenses", T},
        },
        {
            {"PPL_NET_PROFIT", "txtPNLNetProfitLoss", "NET PROFIT / LOSS", T},
            {"PPL_DISALLOWED_EXP", "txtPNLNonAllowExpenses", "Non-Allowable Expenses", W},
        },
    };
    return pages;
}

const std::vector<std::vector<Field>>& BalanceSheetPages()
{
    static const std::vector<std::vector<Field>> pages = {
        {
            {"BS_LAND", "txtBSBuilding", "Land && Building", W},
            {"BS_MACHINERY", "txtBSMachinery", "Plant && Machinery", W},
            {"BS_TRANSPORT", "txtBSVehicle", "Motor Vehicle", W},
            {"BS_OTH_FA", "txtBSOtherFA", "Other Fixed Assets", W},
            {"BS_TOT_FA", "txtBSTotalFA", "TOTAL FIXED ASSETS", T},
            {"BS_INVESTMENT", "txtBSInvestment", "Investment", W},
        },
        {
            {"BS_STOCK", "txtBSStock", "Stock", W},
            {"BS_TRADE_DEBTORS", "txtBSTradeDebtors", "Trade Debtors", W},
            {"BS_OTH_DEBTORS", "txtBSOtherDebtors", "Other Debtors", W},
            {"BS_CASH", "txtBSCashBank", "Cash ", W},
            {"BS_BANK", "txtBSBank", "Bank", W},
            {"BS_OTH_CA", "txtBSOtherCA", "Other Current Assets", W},
            {"BS_TOT_CA", "txtBSTotalCA", "TOTAL CURRENT ASSETS", T},
            {"BS_TOT_ASSETS", "txtBSTotalAssets", "TOTAL ASSETS", T},
        },
        {
            {"BS_LOAN", "txtBSBorrowing", "Loans", W},
            {"BS_TRADE_CR", "txtBSTradeCreditor", "Trade Creditors", W},
            {"BS_OTHER_CR", "txtBSOtherCreditor", "Other Creditors", W},
            {"BS_TOT_LIAB", "txtBSTotalCL", "TOTAL LIABILITIES", T},
        },
        {
            {"BS_CAPITALACCOUNT", "txtBSCapitalAccount", "Capital Account", W},
            {"BS_BROUGHT_FORWARD", "txtBSBalanceBF", "Balance Brought Forward", W},
            {"BS_CY_PROFITLOSS", "txtBSPNL", "Current year profit /loss", W},
            {"BS_DRAWING", "txtBSDrawing", "Drawing / Advances", W},
            {"BS_CARRIED_FORWARD", "txtBSBalanceCF", "Balance Carried Forward", T},
        },
    };
    return pages;
}

}  // namespace formp
