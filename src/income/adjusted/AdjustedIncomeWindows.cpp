/*
 * Registers the adjusted-income form with the menu under its class name.
 */
#include "income/adjusted/AdjustedIncomeWindows.h"

#include "income/adjusted/frmAdjustedIncome.h"
#include "shell/forms/CallerWindow.h"

void registerAdjustedIncomeWindows()
{
    menu::registerCallerWindow<frmAdjustedIncome>("frmAdjustedIncome");
}
