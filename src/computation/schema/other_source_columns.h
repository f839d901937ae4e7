#pragma once
// The columns of an other-source record (INCOME_OTHERSOURCE): one record per taxpayer and year
// with the totals of dividends, rents, interest, royalties, section 4A income, pensions and other
// gains, as the entry window shows them; and of its lines: the dividend vouchers, the rented
// properties with their expenses, the itemised other income and the section 110 vouchers. The
// other-gains columns of section 110 and the re-gross dividend totals came later, in that order,
// and stand after the first columns.

#include "computation/schema/line_columns.h"
#include "computation/schema/source_columns.h"

namespace source_columns {

// The columns that the forms and the computation name one by one.
namespace os {
inline constexpr const char* kGrossDividend = "OS_DV_GROSS_DIVIDEND";
inline constexpr const char* kSec4ARental = "OS_RT_SEC4A_RENTAL";  // rent taxed as business income
}  // namespace os

inline constexpr SourceColumn kOtherSourceColumns[] = {
    {"OS_KEY", Value::Key, 0, Feeds::Nothing, "No."},
    {"OS_YA", Value::Text, 0, Feeds::Nothing, "Y/A"},
    {"OS_REF_PREFIX", Value::Text, 0, Feeds::Nothing, "OG/SG"},
    {"OS_REF_NO", Value::Text, 0, Feeds::Nothing, "Reference No."},
    {"OS_FILENO", Value::Text, 0, Feeds::Nothing, "File No."},
    {"OS_NAME", Value::Text, 0, Feeds::Nothing, "Name"},
    {"OS_IC", Value::Text, 0, Feeds::Nothing, "IC No."},
    // Dividends.
    {"OS_DV_NET_DIVIDEND", Value::Amount, 0, Feeds::Nothing, nullptr, "txtTotalNet"},
    {"OS_DV_REGROSS_X", Value::Amount, 0, Feeds::Nothing, nullptr, "txtTotalX"},
    {"OS_DV_REGROSS_Y", Value::Amount, 0, Feeds::Nothing, nullptr, "txtTotalY"},
    {os::kGrossDividend, Value::Amount, 0, Feeds::Nothing, nullptr, "txtDividendGross"},
    {"OS_DV_INTEREST", Value::Amount, 0, Feeds::Nothing, nullptr, "txtDividendInterest"},
    {"OS_DV_STAT_INCOME", Value::Amount, 0, Feeds::Dividends, "Dividend Income", "txtDividendIncome"},
    // Rents.
    {"OS_RT_GROSS_RENTAL", Value::Amount, 0, Feeds::Nothing, nullptr, "txtRentReceived"},
    {"OS_RT_DIRECT_EXP", Value::Amount, 0, Feeds::Nothing, nullptr, "txtDirectExpenses"},
    {"OS_RT_RENTAL_BF", Value::Amount, 0, Feeds::RentalIncome, "Rental Income", "txtRentalIncome"},
    {os::kSec4ARental, Value::Amount, 0, Feeds::Nothing, nullptr, "txtSec4A"},
    // Interest.
    {"OS_INT_LOAN", Value::Amount, 0, Feeds::Nothing, nullptr, "txtInterestLoan"},
    {"OS_INT_INTEREST_EXP", Value::Amount, 0, Feeds::Nothing, nullptr, "txtInterestExpenses"},
    {"OS_INT_GROSS_INTEREST", Value::Amount, 0, Feeds::Nothing, nullptr, "txtInterestGross"},
    {"OS_INT_GROSS_RECEIVED", Value::Amount, 0, Feeds::Nothing, nullptr, "txtInterestGrossInterest100"},
    {"OS_INT_NET_INTEREST", Value::Amount, 0, Feeds::Interest, "Interest Income", "txtInterestIncome"},
    // Royalties.
    {"OS_RY_ROYALTY_INCOME", Value::Amount, 0, Feeds::Nothing, nullptr, "txtRoyaltyGross"},
    {"OS_RY_GROSS_ROYALTY110", Value::Amount, 0, Feeds::Nothing, nullptr, "txtRoyalty110"},
    {"OS_RY_GROSS_ROYALTY", Value::Amount, 0, Feeds::Royalties, "Royalty Income", "txtRoyaltyIncome"},
    // Section 4A income, pensions and other gains.
    {"OS_SEC4A", Value::Amount, 0, Feeds::Sec4AIncome, "Section 4A Income", "txtOtherSec4A"},
    {"OS_PENSION_AND_ETC", Value::Amount, 0, Feeds::Pensions, "Pension Income", "txtOtherPayment"},
    {"OS_OTHER_GAINS", Value::Amount, 0, Feeds::Nothing, "Other Gain / Loss", "txtOtherGainProfit"},
    {"OS_OTHER_GAINS110", Value::Amount, 25, Feeds::Nothing, nullptr, "txtOtherGainProfit110"},
    {"OS_OTHER_GAINS_TRUSTBODY110", Value::Amount, 25, Feeds::Nothing, nullptr, "txtIncomeTrust110"},
    {"OS_OTHER_GAINS_TOTAL", Value::Amount, 25, Feeds::OtherGains, nullptr, "txtOtherGainsProfitTotal"},
    // The re-gross dividend totals.
    {"OS_DV_REGROSS_DIVIDEND", Value::Amount, 25, Feeds::Nothing, nullptr, "txtReGrossDividend"},
    {"OS_DV_TAX_DEDUCTION", Value::Amount, 25, Feeds::DividendTaxDeducted, nullptr, "txtTaxDeduction"},
    {"OS_DV_TOTAL_NET_DIVIDEND", Value::Amount, 25, Feeds::Nothing, nullptr, "txtNetDividend"},
};

// Table, key, year, reference number, prefix, file number, name, identity card.
inline constexpr SourceDeclaration kOtherSource{
    {"INCOME_OTHERSOURCE", "OS_KEY", "OS_YA", "OS_REF_NO", "OS_REF_PREFIX", "OS_FILENO", "OS_NAME", "OS_IC"},
    kOtherSourceColumns};

// The gross income of the record that Schedule 1 shares the tax by, besides its gross dividends
// (none in a year whose dividends are exempt).
inline constexpr const char* kOtherSourceGrossColumns[] = {
    "OS_RT_GROSS_RENTAL",     "OS_INT_LOAN", "OS_INT_GROSS_RECEIVED", "OS_RY_ROYALTY_INCOME",
    "OS_RY_GROSS_ROYALTY110", "OS_SEC4A",    "OS_PENSION_AND_ETC",    "OS_OTHER_GAINS_TOTAL"};

// Dividend vouchers of a record, numbered 1..n in the order of the entry window's list.
inline constexpr SourceColumn kOtherSourceDividendColumns[] = {
    {"OS_KEY", Value::Number},
    {"DIV_DIVIDENDKEY", Value::Number},
    {"DIV_DATE", Value::Date},
    {"DIV_SERIALNO", Value::Text},
    {"DIV_COMPANY", Value::Text},
    {"DIV_GROSS", Value::Amount},
    {"DIV_TAX", Value::Amount},
    {"DIV_NET", Value::Amount},
    {"DIV_REGROSS", Value::Text, 5},
    {"DIV_TAX_RATE", Value::Text, 3},
    {"DIV_REGROSS_DIVIDEND", Value::Amount, 25},
    {"DIV_TAX_DEDUCTION", Value::Amount, 25},
    {"DIV_NET_DEDUCTION", Value::Amount, 25},
    {"DIV_YEAR_END", Value::Date},
    {"DIV_RATE", Value::Text, 3},
};
inline constexpr LineDeclaration kOtherSourceDividends{"INCOME_OS_DIVIDEND", &kOtherSource,
                                                       kOtherSourceDividendColumns};

// Rented properties or assets of a record; RT_1 marks section 4(a) rental income.
inline constexpr SourceColumn kOtherSourceRentalColumns[] = {
    {"OS_KEY", Value::Number},        {"RT_KEY", Value::Number},   {"RT_TYPE", Value::Text},
    {"RT_ADDRESS", Value::Text},      {"RT_DATE", Value::Date},    {"RT_AMOUNT", Value::Amount},
    {"RT_DIRECT_EXP", Value::Amount}, {"RT_TOTAL", Value::Amount}, {"RT_1", Value::Text},
};
inline constexpr LineDeclaration kOtherSourceRentals{"INCOME_OS_RENTAL", &kOtherSource, kOtherSourceRentalColumns};

// Direct-expense lines of a rented property (kinds 1 to 6 fixed, 7 itemised others).
inline constexpr SourceColumn kOtherSourceRentalExpenseColumns[] = {
    {"OS_KEY", Value::Number}, {"RT_KEY", Value::Number}, {"RTE_KEY", Value::Number},    {"RTE_TYPE", Value::Text},
    {"RTE_NO", Value::Number}, {"RTE_NOTE", Value::Text}, {"RTE_AMOUNT", Value::Amount},
};
inline constexpr LineDeclaration kOtherSourceRentalExpenses{"INCOME_OS_RENTAL_DE", &kOtherSource,
                                                            kOtherSourceRentalExpenseColumns};

// Itemised section 4A income (OSD_KEY 1), pensions (2) and other gains (3); the employment
// columns say in which employer's statement a pension line is reported.
inline constexpr SourceColumn kOtherSourceOtherColumns[] = {
    {"OS_KEY", Value::Number},
    {"OSD_KEY", Value::Number},
    {"OSD_LINENO", Value::Number},
    {"OSD_TYPE", Value::Text},
    {"OSD_ITEM", Value::Text},
    {"OSD_AMOUNT", Value::Amount},
    {"OSD_1", Value::Text},  // a non-resident's rate
    {"OSD_EMP_PREFIX", Value::Text, 3},
    {"OSD_EMP_NO", Value::Text, 20},
    {"OSD_EMP_POST_EA", Value::Text, 3},
};
inline constexpr LineDeclaration kOtherSourceOthers{"INCOME_OS_OTHERS", &kOtherSource, kOtherSourceOtherColumns};

// Vouchers of income from which tax was deducted under section 110, by kind of income (SEC_KEY).
inline constexpr SourceColumn kOtherSourceSec110Columns[] = {
    {"OS_KEY", Value::Number},        {"SEC_KEY", Value::Number},         {"SEC_LINENO", Value::Number},
    {"SEC_PAYER", Value::Text},       {"SEC_RECEIPTNO", Value::Text, 30}, {"SEC_DATE", Value::Text, 20},
    {"SEC_GROSS", Value::Amount, 25}, {"SEC_AMOUNT", Value::Amount, 25},
};
inline constexpr LineDeclaration kOtherSourceSec110{"INCOME_OS_SEC110", &kOtherSource, kOtherSourceSec110Columns};

// The tables of a record's lines, which a save writes anew and a delete takes with it.
inline constexpr const LineDeclaration* kOtherSourceLines[] = {&kOtherSourceDividends, &kOtherSourceOthers,
                                                               &kOtherSourceRentals, &kOtherSourceRentalExpenses,
                                                               &kOtherSourceSec110};

}  // namespace source_columns
