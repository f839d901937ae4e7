#pragma once
// "Tax Computation - Partnership Income" (menu item C.1): the partnership income records the user
// may see, searched by reference number, file number or year of assessment; Add and Edit open
// the entry windows, Delete removes a record and works the taxpayer's stored computation of the
// year out again, Print opens the report dialog preset to the selected row.

#include "income/common/IncomeListWindow.h"

class frmPartnershipIncome : public income::IncomeListWindow {
public:
    frmPartnershipIncome();

protected:
    bool deleteRecord(const Selection& row) override;
};

// Registers the list window with the menu (called once at start-up).
void registerPartnershipIncomeWindows();
