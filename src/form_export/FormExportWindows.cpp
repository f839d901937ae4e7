#include "form_export/FormExportWindows.h"

#include "form_export/ReturnExportDialog.h"
#include "form_export/frmEFiling.h"
#include "form_export/form_ea/frmExportToEA.h"
#include "form_export/integration/frmIntegration.h"
#include "shell/forms/CallerWindow.h"

void registerFormExportWindows()
{
    menu::registerCallerWindow<frmExportToPDF2>("frmExportToPDF2");
    menu::registerCallerWindow<frmExportToPDF>("frmExportToPDF");
    menu::registerCallerWindow<frmExportToFormM>("frmExportToFormM");
    menu::registerCallerWindow<frmEFilingB>("frmEFilingB");
    menu::registerCallerWindow<frmEFilingBE>("frmEFilingBE");
    menu::registerCallerWindow<frmExportToEA>("frmExportToEA");
    registerIntegrationWindow();
}
