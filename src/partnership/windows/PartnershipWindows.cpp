#include "partnership/windows/PartnershipWindows.h"

#include "partnership/register/partnership_register.h"
#include "partnership/windows/frmPartnershipInformation.h"
#include "platform/msgbox.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/FormHelpers.h"

#include <QComboBox>
#include <QScrollArea>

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
