#pragma once
// The employment income list ("Employment Income", menu item D.1): the employment records the
// user may see, searched by reference number, file number or year of assessment; Add and Edit
// open the entry window, Delete removes a record with its details and its own preceding-year
// arrears and recomputes the taxpayer's computation of the year, Print opens the report dialog.

#include "income/common/IncomeListWindow.h"

class frmEmploymentIncome : public income::IncomeListWindow {
public:
    frmEmploymentIncome();

protected:
    void addRecord() override;
    void editRecord(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
};

// Registers the list window with the menu (called once at start-up).
void registerEmploymentWindows();
