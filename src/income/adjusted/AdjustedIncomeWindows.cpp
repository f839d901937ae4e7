#include "income/adjusted/AdjustedIncomeWindows.h"

#include "income/adjusted/frmAdjustedIncome.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"

void registerAdjustedIncomeWindows()
{
    menu::registerMenuWindow(QStringLiteral("frmAdjustedIncome"), []() -> QWidget* {
        if (frmAdjustedIncome* open = forms::loaded<frmAdjustedIncome>())
            return open;
        frmAdjustedIncome* w = forms::form<frmAdjustedIncome>();
        w->Form_Load(mainwindow::window());
        return w;
    });
}
