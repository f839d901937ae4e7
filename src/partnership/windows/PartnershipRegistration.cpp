#include "partnership/windows/PartnershipWindows.h"

#include "partnership/windows/frmPartnershipExportFormCP30.h"
#include "partnership/windows/frmPartnershipExportFormP.h"
#include "partnership/windows/frmPartnershipIncomeP.h"
#include "partnership/windows/frmPartnershipInfoChangeRefNo.h"
#include "partnership/windows/frmPartnershipInformation.h"
#include "partnership/windows/frmPartnershipSystemConf.h"
#include "partnership/windows/frmPartnershipTransfer.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "session/PartnershipConnection.h"

// The registrations sit apart from the shared helpers of PartnershipWindows.cpp, which the
// windows registered here use: neither file needs the other's windows.
void registerPartnershipWindows()
{
    // The menu item "A.1   Partnership Information" starts the partnership component with this
    // entry; the component keeps the main window disabled while the register is open.
    menu::registerComponentWindow(QStringLiteral("PartnershipForm"), QStringLiteral("PartnershipInformation"),
                                  [](const QStringList&) { return PartnershipWindow<frmPartnershipInformation>(); });
    menu::registerCallerWindow<frmPartnershipInfoChangeRefNo>("frmPartnershipInfoChangeRefNo");
    menu::registerCallerWindow<frmPartnershipSystemConf>("frmPartnershipSystemConf");
    registerFormPWindows();
    // Form P and the partners' CP30, under the menu's form export group.
    menu::registerCallerWindow<frmPartnershipExportFormP>("frmPartnershipExportFormP");
    menu::registerCallerWindow<frmPartnershipExportFormCP30>("frmPartnershipExportFormCP30");
    registerPartnershipTransferWindow();
}
