#pragma once
// The list windows of preceding-year income ("Preceding Year's Income ", menu item E.1) and of
// disposal declarations ("Tax Computation - Disposal of Shares or Real Property", E.2): the
// records the user may see, searched by reference number, file number or year; their add and
// edit windows; the delete. Deleting a preceding-year record removes the lines entered in its
// window and keeps the record while the taxpayer's employment arrears still hang under it.
// Neither kind feeds the tax computation, and neither list has a report.

#include "income/common/IncomeListWindow.h"

class frmPrecedingYear : public income::IncomeListWindow {
public:
    frmPrecedingYear();

protected:
    bool deleteRecord(const Selection& row) override;
};

class frmDisposal : public income::IncomeListWindow {
public:
    frmDisposal();

protected:
    bool deleteRecord(const Selection& row) override;
};

// Registers both list windows with the menu (called once at start-up).
void registerPrecedingYearWindows();
