#include "income/profit_loss/ProfitLossItemNames.h"

QStringList gPLLineNames;

void InitProfitLossItemNames()
{
    static const char* const names[] = {
        "Sales / Turnover",
        "Opening Stock",
        "Purchases",
        "",
        "Closing Stock",
        "Other Business Income",
        "Gain on Disposal of Fixed Assets",
        "Gain on Foreign Exchange",
        "Gain on Investment",
        "Other non Taxable Income",
        "Loan Interest",
        "Salary",
        "Rental and Mortgage",
        "Contract and Sub-Contract",
        "Commission",
        "Bad Debts",
        "Travelling, Transportation and Accommodation",
        "EPF (Personal)",
        "EPF (Staff)",
        "Legal Fee",
        "Loss on Disposal of Fixed Assets",
        "Loss on Foreign Exchange",
        "Loss on Investment",
        "Other non Allowable Loss",
        "Depreciation",
        "Entertainment",
        "Gift",
        "Donation",
        "Penalty / Fines / Compound",
        "Drawing in P/L (Stock)",
        "Drawing in P/L (Cash)",
        "Provision for Doubtful Debt",
        "Preliminary / Cessation Expenses",
        "Capital Expenditure",
        "Assets Written Off",
        "Motor Vehicle Usage",
        "Residential Benefit",
        "Telephone",
        "Subscription (not related to Business)",
        "Seminar",
        "Medical Expenses",
        "Other Non Allowable Expenditure",
        "Production Cost - Depreciation",
        "Production Cost - Other Allowable Expenses",
        "Production Cost - Other Non Allowable Expenses",
        "Other Expenses",
        "Dividend Income",
        "Rental Income",
        "Royalty Income",
        "Interest Income",
        "Other Non Business Income",
        "Repair and Maintenance",
        "Promotion and Advertisement",
    };
    static_assert(sizeof(names) / sizeof(names[0]) == 53);
    gPLLineNames.clear();
    gPLLineNames << QString();  // slot 0 is never used
    for (const char* n : names)
        gPLLineNames << QString::fromLatin1(n);
}
