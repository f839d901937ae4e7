#pragma once
// "Tax Computation - Opening Balance" (menu item A.11): the opening balances the user may see,
// with the amounts of their lines summed by kind, searched by reference number, file number or
// year of assessment. Add and Edit open the entry windows; Delete removes an opening balance that
// no balance sheet uses and works the computation of its year out again; Print opens the report
// dialog preset to the selected row.

#include "income/common/IncomeListWindow.h"

class frmOpeningBalance : public income::IncomeListWindow {
public:
    frmOpeningBalance();

protected:
    bool mayDelete(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
    std::unique_ptr<db::RowPages> listPages(income::ListSearch search, const QString& text, bool searching) override;
};

// Registers the list window with the menu (called once at start-up).
void registerOpeningBalanceWindows();
