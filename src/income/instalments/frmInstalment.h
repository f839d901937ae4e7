#pragma once
// The list windows of subsystem "tax settled": "Deduction / Tax Instalment Settled" (menu item
// G.1) lists the records of tax settled, opens their add and edit windows and deletes a record
// with its deduction lines, after which the taxpayer's computation of the year is worked out
// again; "Basis Year Payment to Non-Resident (Withholding Tax) " (G.2) does the same for the
// payments to non-residents, which feed no computation. Neither has a report.

#include "income/common/IncomeListWindow.h"

class frmInstalment : public income::IncomeListWindow {
public:
    frmInstalment();

protected:
    bool deleteRecord(const Selection& row) override;
};

class frmNonResidentPayment : public income::IncomeListWindow {
public:
    frmNonResidentPayment();

protected:
    bool deleteRecord(const Selection& row) override;
};

// Registers both list windows with the menu (called once at start-up).
void registerInstalmentWindows();
