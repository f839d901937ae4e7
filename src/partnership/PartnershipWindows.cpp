#include "partnership/PartnershipWindows.h"

#include "partnership/frmPartnershipIncomeP.h"
#include "partnership/frmPartnershipInfoChangeRefNo.h"
#include "partnership/frmPartnershipInformation.h"
#include "partnership/frmPartnershipSystemConf.h"
#include "partnership/frmPartnershipTransfer.h"
#include "partnership/partnership_register.h"
#include "platform/msgbox.h"
#include "shell/CallerWindow.h"
#include "shell/FormHelpers.h"
#include "shell/MenuWindows.h"
#include "shell/PartnershipConnection.h"

#include <QComboBox>
#include <QScrollArea>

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
    registerPartnershipTransferWindow();
}

void FillPartnerRefNoCombo(QComboBox* combo, const QString& ya, const QString& partnershipRefNo)
{
    combo->clear();
    combo->addItems(partnership::PartnerRefNoItems(gConnP, ya, partnershipRefNo));
}

void FillPartnerSourceNoCombo(QComboBox* combo, const QString& refNo, const QString& ya, qint64 partnershipKey)
{
    combo->clear();
    combo->addItems(partnership::PartnerSourceNoItems(gConnP, partnershipKey, refNo, ya));
}

void RefreshPartnershipProfileList(bool reportNotFound)
{
    if (frmPartnershipInformation* list = forms::loaded<frmPartnershipInformation>())
        list->RefreshPartnershipProfileList(reportNotFound);
}

QWidget* ScrolledPage(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}
