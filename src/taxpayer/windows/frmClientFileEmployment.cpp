#include "taxpayer/windows/frmClientFileEmployment.h"

#include "platform/msgbox.h"
#include "platform/db/schema.h"
#include "reference/ReferenceCombos.h"
#include "session/MainModule.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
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

EmploymentSourceWindow::EmploymentSourceWindow(bool edit) : SourceKindDialog(edit)
{
    int r = 0;
    QGridLayout* g = beginGrid(QStringLiteral("frmClientFileEmployment"),
                               QStringLiteral("Tax Payer Information - Employment Source - Add"),
                               QStringLiteral("Tax Payer Information - Employment - Edit"), r);
    txtEmpName = tpui::NewBox(this, QStringLiteral("txtEmpName"), 255);
    g->addWidget(caption(QStringLiteral("Employer Name"), QStringLiteral("Employer Name")), r, 0);
    g->addWidget(txtEmpName, r++, 1, 1, 2);
    txtStaffNo = tpui::NewBox(this, QStringLiteral("txtStaffNo"), 20);
    g->addWidget(caption(QStringLiteral("Staff No /Salary No"), QStringLiteral("Staff / Salary No.")), r, 0);
    g->addWidget(txtStaffNo, r++, 1);
    lblEmpNo = tpui::NewLabel(this, QStringLiteral("E"), true);
    lblEmpNo->setObjectName(QStringLiteral("lblEmpNo"));
    txtEmpNo1 = tpui::NewBox(this, QStringLiteral("txtEmpNo1"), 20);
    txtEmpNo2 = tpui::NewBox(this, QStringLiteral("txtEmpNo2"), 2);
    txtEmpNo2->setMaximumWidth(forms::twipsToPixels(500));
    g->addWidget(caption(QStringLiteral("Employer's No"), QStringLiteral("Employer's No.")), r, 0);
    g->addWidget(tpui::InRow(this, {lblEmpNo, txtEmpNo1, tpui::NewLabel(this, QStringLiteral("-")), txtEmpNo2}), r++, 1,
                 1, 2);
    txtEmpTel1 = tpui::NewBox(this, QStringLiteral("txtEmpTel1"), 3);
    txtEmpTel2 = tpui::NewBox(this, QStringLiteral("txtEmpTel2"), 10);
    txtEmpTel1->setMaximumWidth(forms::twipsToPixels(600));
    g->addWidget(caption(QStringLiteral("Employer Tel No"), QStringLiteral("Employer's Tel No.")), r, 0);
    g->addWidget(tpui::InRow(this, {txtEmpTel1, tpui::NewLabel(this, QStringLiteral("-")), txtEmpTel2}), r++, 1, 1, 2);
    txtDesignation = tpui::NewBox(this, QStringLiteral("txtDesignation"));
    g->addWidget(caption(QStringLiteral("Designation"), QStringLiteral("Designation")), r, 0);
    g->addWidget(txtDesignation, r++, 1, 1, 2);
    const QString format = edit ? QStringLiteral("dd MMM yyyy") : QStringLiteral("dd-MMM-yyyy");
    dtpCommence = new tpui::DatePicker(this, QStringLiteral("dtpCommence"), format);
    dtpCessation = new tpui::DatePicker(this, QStringLiteral("dtpCessation"), format);
    g->addWidget(caption(QStringLiteral("Date of commencement"), QStringLiteral("Date of commencement")), r, 0);
    g->addWidget(dtpCommence, r++, 1);
    g->addWidget(caption(QStringLiteral("Date of cessation"), QStringLiteral("Date of cessation")), r, 0);
    g->addWidget(dtpCessation, r++, 1);
    addCorrespondenceRows(g, r);
    addSaveButton(g, r);
    // An employer's name and address lines show whole (40 characters, as the address lines
    // hold), not cut at the width of the shorter boxes.
    const int wide = txtEmpName->fontMetrics().averageCharWidth() * 40;
    for (QLineEdit* b : {txtEmpName, txtCorrAdd1, txtCorrAdd2, txtCorrAdd3})
        b->setMinimumWidth(wide);
}

// The employment's correspondence address: three lines, postal code, city and state.
void EmploymentSourceWindow::addCorrespondenceRows(QGridLayout* g, int& r)
{
    txtCorrAdd1 = tpui::NewBox(this, QStringLiteral("txtCorrAdd1"));
    txtCorrAdd2 = tpui::NewBox(this, QStringLiteral("txtCorrAdd2"));
    txtCorrAdd3 = tpui::NewBox(this, QStringLiteral("txtCorrAdd3"));
    g->addWidget(caption(QStringLiteral("Correspondence Address"), QStringLiteral("Correspondence Address")), r, 0);
    g->addWidget(txtCorrAdd1, r++, 1, 1, 2);
    g->addWidget(txtCorrAdd2, r++, 1, 1, 2);
    g->addWidget(txtCorrAdd3, r++, 1, 1, 2);
    txtCorrAddPost = tpui::NewBox(this, QStringLiteral("txtCorrAddPost"));
    g->addWidget(caption(QStringLiteral("Postal Code"), QStringLiteral("Postal Code")), r, 0);
    g->addWidget(txtCorrAddPost, r++, 1);
    txtCorrAddCity = tpui::NewBox(this, QStringLiteral("txtCorrAddCity"));
    g->addWidget(caption(QStringLiteral("City"), QStringLiteral("City")), r, 0);
    g->addWidget(txtCorrAddCity, r++, 1);
    cboCorrAddState = NewDropDownCombo(this, QStringLiteral("cboCorrAddState"));
    g->addWidget(caption(QStringLiteral("State"), QStringLiteral("State")), r, 0);
    g->addWidget(cboCorrAddState, r++, 1);
    cboCorrAddState->onDropDown = [this] {
        forms::Reported([&] { RefillKeepingText(cboCorrAddState, FillStateCombo); });
    };
}

void EmploymentSourceWindow::startAdd()
{
    dtpCessation->clearToToday();
    dtpCommence->clearToToday();
}

tpui::TextBoxes<EmploymentEntry> EmploymentSourceWindow::textBoxes() const
{
    return {{txtEmpName, &EmploymentEntry::employerName},
            {txtStaffNo, &EmploymentEntry::staffNo},
            {txtEmpNo1, &EmploymentEntry::empNo1},
            {txtEmpNo2, &EmploymentEntry::empNo2},
            {txtEmpTel1, &EmploymentEntry::tel1},
            {txtEmpTel2, &EmploymentEntry::tel2},
            {txtDesignation, &EmploymentEntry::designation},
            {txtCorrAdd1, &EmploymentEntry::address1},
            {txtCorrAdd2, &EmploymentEntry::address2},
            {txtCorrAdd3, &EmploymentEntry::address3},
            {txtCorrAddPost, &EmploymentEntry::postcode},
            {txtCorrAddCity, &EmploymentEntry::city}};
}

void EmploymentSourceWindow::showSource(const EmploymentSourceRow& source)
{
    const EmploymentEntry e = EmploymentEntryOfRow(source);
    tpui::ShowTexts(textBoxes(), e);
    dtpCommence->setDate(e.commenced);
    dtpCessation->setDate(e.ceased);
    cboCorrAddState->setEditText(e.state);
}

EmploymentEntry EmploymentSourceWindow::entry() const
{
    EmploymentEntry e;
    e.sourceNo = txtSourceNo->text();
    tpui::ReadTexts(textBoxes(), e);
    e.commenced = dtpCommence->date();
    e.ceased = dtpCessation->date();
    e.state = cboCorrAddState->currentText();
    return e;
}

void EmploymentSourceWindow::clearEntry()
{
    txtSourceNo->clear();
    tpui::ClearTexts(textBoxes());
    cboCorrAddState->setEditText(QString());
}
