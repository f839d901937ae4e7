#include "computation/WorksheetWindows.h"

#include "computation/frmIncomeCalculation.h"
#include "shell/FormHelpers.h"
#include "shell/MenuWindows.h"

// The registrations sit apart from the dialog register of WorksheetWindows.cpp, which the
// computation list uses: neither file needs the other's windows.
namespace computation {

void registerComputationWindows()
{
    menu::registerMenuWindow(QStringLiteral("frmIncomeCalculation"), []() -> QWidget* {
        if (frmIncomeCalculation* open = forms::loaded<frmIncomeCalculation>())
            return open;
        frmIncomeCalculation* w = forms::form<frmIncomeCalculation>();
        w->Form_Load();
        return w;
    });
    registerWorksheetDialogs();
}

}  // namespace computation
