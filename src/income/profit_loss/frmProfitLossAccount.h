#pragma once
// "Profit & Loss Account" (menu item B.2): the accounts the user may see, searched by
// reference number, file number or year; opens the entry window to add an account or edit the
// selected one, deletes an account with everything derived from it, and opens the profit and
// loss report dialog.

#include "income/common/IncomeListWindow.h"

class frmProfitLossAccount : public income::IncomeListWindow {
public:
    frmProfitLossAccount();

protected:
    bool deleteRecord(const Selection& row) override;
};

// Registers the account list with the menu (once at start-up).
void registerProfitLossWindows();
