#include "income/adjusted/AdjustedIncomeWindows.h"

#include "income/adjusted/frmAdjustedIncome.h"
#include "shell/FormHelpers.h"
#include "shell/MenuWindows.h"
#include "shell/frmMainMenu.h"

void registerAdjustedIncomeWindows()
{
    menu::registerMenuWindow(QStringLiteral("frmAdjustedIncome"), []() -> QWidget* {
        if (frmAdjustedIncome* open = forms::loaded<frmAdjustedIncome>())
            return open;
        frmAdjustedIncome* w = forms::form<frmAdjustedIncome>();
        w->Form_Load(forms::loaded<frmMainMenu>());
        return w;
    });
}
