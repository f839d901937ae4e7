#include "computation/windows/WorksheetWindows.h"

#include "computation/windows/frmIncomeCalculation.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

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
