#include "partnership/PartnershipWindows.h"

#include "partnership/frmPartnershipExportFormCP30.h"
#include "partnership/frmPartnershipExportFormP.h"
#include "partnership/frmPartnershipIncomeP.h"
#include "partnership/frmPartnershipInfoChangeRefNo.h"
#include "partnership/frmPartnershipInformation.h"
#include "partnership/frmPartnershipSystemConf.h"
#include "partnership/frmPartnershipTransfer.h"
#include "shell/CallerWindow.h"
#include "shell/FormHelpers.h"
#include "shell/MenuWindows.h"
#include "shell/PartnershipConnection.h"

// The registrations sit apart from the shared helpers of PartnershipWindows.cpp, which the
// windows registered here use: neither file needs the other's windows.
void registerPartnershipWindows()
{
    // The menu item "A.1   Partnership Information" starts the partnership component with this
    // entry; the component keeps the main window disabled while the register is open.
    menu::registerComponentWindow(QStringLiteral("PartnershipForm"), QStringLiteral("PartnershipInformation"),
                                  [](const QStringList&) -> QWidget* {
                                      if (!CheckPartnershipConnection())
                                          return nullptr;
                                      if (auto* open = forms::loaded<frmPartnershipInformation>())
                                          return open;
                                      auto* w = forms::form<frmPartnershipInformation>();
                                      w->Form_Load();
                                      return w;
                                  });
    menu::registerCallerWindow<frmPartnershipInfoChangeRefNo>("frmPartnershipInfoChangeRefNo");
    menu::registerCallerWindow<frmPartnershipSystemConf>("frmPartnershipSystemConf");
    registerFormPWindows();
    // Form P and the partners' CP30, under the menu's form export group.
    menu::registerCallerWindow<frmPartnershipExportFormP>("frmPartnershipExportFormP");
    menu::registerCallerWindow<frmPartnershipExportFormCP30>("frmPartnershipExportFormCP30");
    registerPartnershipTransferWindow();
}
