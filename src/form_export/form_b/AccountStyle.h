#pragma once
// How a return form reads the profit and loss account for its layout year: what Form B's fill
// and the section steps that Forms B and BE share both need.

namespace formb {

// How the profit and loss account is read for a layout year.
struct AccountStyle {
    // Up to 2004 the trading figures are the account's own stored totals, and the other
    // accounts of the year enter through their stored gross profits; later the figures are
    // summed from the account's lines, and the other accounts enter through the gross profits
    // of their businesses of other companies.
    bool storedTrading = false;
    // From 2006 repairs and promotion have lines of their own; before they are other expenses.
    bool separateRepairs = false;
    // The account shows its own figures only: the other accounts' gross profits stay out of its
    // other business income, so that its income, expenses and net result add up as printed.
    bool ownIncomeOnly = false;
    // The other expenses (provident fund, legal fees, the rest) count as not allowable as a
    // whole, whatever their lines say.
    bool otherExpensesNotAllowable = false;
};

}  // namespace formb
