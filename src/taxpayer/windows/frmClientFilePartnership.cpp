#include "taxpayer/windows/frmClientFilePartnership.h"

#include "platform/msgbox.h"
#include "platform/db/schema.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "session/MainModule.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace taxpayer;

PartnershipSourceWindow::PartnershipSourceWindow(bool edit) : SourceKindDialog(edit)
{
    int r = 0;
    QGridLayout* g = beginGrid(QStringLiteral("frmClientFilePartnership"),
                               QStringLiteral("Tax Payer Information - Partnership Source - Add"),
                               QStringLiteral("Tax Payer Information - Partnership - Edit"), r);
    lblFileNo1 = tpui::NewLabel(this, QStringLiteral("D"), true);
    lblFileNo1->setObjectName(QStringLiteral("lblFileNo1"));
    txtFileNo1 = tpui::NewBox(this, QStringLiteral("txtFileNo1"), 20);
    txtFileNo2 = tpui::NewBox(this, QStringLiteral("txtFileNo2"), 2);
    txtFileNo2->setMaximumWidth(forms::twipsToPixels(500));
    g->addWidget(caption(QStringLiteral("File No"), QStringLiteral("File No.")), r, 0);
    g->addWidget(tpui::InRow(this, {lblFileNo1, txtFileNo1, tpui::NewLabel(this, QStringLiteral("-")), txtFileNo2}), r++, 1,
                 1, 2);
    txtType = tpui::NewBox(this, QStringLiteral("txtType"), 255);
    g->addWidget(caption(QStringLiteral("Type of Business"), QStringLiteral("Type of Business")), r, 0);
    g->addWidget(txtType, r++, 1, 1, 2);
    txtRegNo = tpui::NewBox(this, QStringLiteral("txtRegNo"), 20);
    g->addWidget(caption(QStringLiteral("Business Registration No"), QStringLiteral("Business Reg. No.")), r, 0);
    g->addWidget(txtRegNo, r++, 1);
    txtCompanyName = tpui::NewBox(this, QStringLiteral("txtCompanyName"), 255);
    g->addWidget(caption(QStringLiteral("Business Name"), QStringLiteral("Business Name")), r, 0);
    g->addWidget(txtCompanyName, r++, 1, 1, 2);
    addSaveButton(g, r);
}

tpui::TextBoxes<PartnershipEntry> PartnershipSourceWindow::textBoxes() const
{
    return {{txtFileNo1, &PartnershipEntry::fileNo1},
            {txtFileNo2, &PartnershipEntry::fileNo2},
            {txtType, &PartnershipEntry::type},
            {txtRegNo, &PartnershipEntry::regNo},
            {txtCompanyName, &PartnershipEntry::companyName}};
}

void PartnershipSourceWindow::showSource(const PartnershipSourceRow& source)
{
    const PartnershipEntry e = PartnershipEntryOfRow(source);
    tpui::ShowTexts(textBoxes(), e);
}

PartnershipEntry PartnershipSourceWindow::entry() const
{
    PartnershipEntry e;
    e.sourceNo = txtSourceNo->text();
    tpui::ReadTexts(textBoxes(), e);
    return e;
}

void PartnershipSourceWindow::clearEntry()
{
    txtSourceNo->clear();
    tpui::ClearTexts(textBoxes());
}
