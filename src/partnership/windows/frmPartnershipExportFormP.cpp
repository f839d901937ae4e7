#include "partnership/windows/frmPartnershipExportFormP.h"

#include "form_export/export_lookups.h"
#include "partnership/register/partner_years.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPartnershipExportFormP::frmPartnershipExportFormP()
    : PartnershipExportDialog(formfill::FormKind::P, QStringLiteral("frmPartnershipExportFormP"),
                              QStringLiteral("Form P - Export to PDF"))
{
    addRow(QStringLiteral("Reference No."), referenceField());
    addRow(QStringLiteral("File No"), txtFileNo);
    addRow(QStringLiteral("Name"), txtName);
    addRow(QStringLiteral("Current Y/A"), yearField());
    addTaxAgentRow();
    chkKeepRecord =
        forms::namedChild<QCheckBox>(this, QStringLiteral("chkKeepRecord"), QStringLiteral("Record-keeping"));
    chkKeepRecord->setChecked(true);
    addRow(QString(), chkKeepRecord);

    QGridLayout* d = positionFrame(fraDeclaration, "fraDeclaration", "Declaration", txtPositionAkuan,
                                   "txtPositionAkuan", "Position");
    dtpDeclaration = newDatePicker(QStringLiteral("dtpDeclaration"));
    dtpDeclaration->setParent(fraDeclaration);
    d->addWidget(tpui::NewLabel(fraDeclaration, QStringLiteral("Date")), 1, 0);
    d->addWidget(dtpDeclaration, 1, 1, Qt::AlignLeft);
    addWholeRow(fraDeclaration);

    positionFrame(fraTaxAgent, "fraTaxAgent", "Tax Agent", txtPositionFirma, "txtPositionFirma", "Position");
    addWholeRow(fraTaxAgent);
    finish(QStringLiteral("Refresh Form &P"));

    connect(cboYA, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
    connect(cboYA, &QComboBox::activated, this, [this] { cboYA_Click(); });
    OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
}

void frmPartnershipExportFormP::Form_Load(QWidget* caller)
{
    loadDefaults(caller);
    dtpDeclaration->setDate(QDate::currentDate());
}

void frmPartnershipExportFormP::cboYA_Change()
{
    if (cboRefNo->currentText().isEmpty() && cboYA->currentText().isEmpty())
        return;
    ApplyExportRights(cboYA->currentText(), cboRefNo->currentText());
    showRemarkFor(cboYA->currentText());
    SetFormTemplatePath();
    FillTaxAgentCombo();
}

void frmPartnershipExportFormP::cboYA_Click()
{
    if (acceptYear())
        cboYA_Change();
}

void frmPartnershipExportFormP::cboYA_LostFocus()
{
    if (completeYear())
        cboYA_Click();
}

formexport::PostInput frmPartnershipExportFormP::postInput()
{
    formexport::PostInput in = ExportDialogBase::postInput();
    formfill::ExportRequest& r = in.request;
    r.declarationDate = dtpDeclaration->date();
    r.positionAkuan = txtPositionAkuan->text();
    r.positionFirma = txtPositionFirma->text();
    r.keepRecord = chkKeepRecord->isChecked() ? 1 : 0;
    r.declarationKind = 0;
    in.main = nullptr;
    return in;
}

void frmPartnershipExportFormP::cmdPost_Click()
{
    const QString refNo = cboRefNo->currentText().trimmed();
    const QString ya = cboYA->currentText().trimmed();
    if (!refNo.isEmpty() && !ya.isEmpty() && IsPartnershipConnected()) {
        bool unconfirmed = false;
        if (!forms::Reported([&] { unconfirmed = partnership::YearShares(gConnP, refNo, ya).needsConfirming(); }))
            return;
        if (unconfirmed) {
            msgbox::MsgBox(partnership::UnconfirmedFormPMessage(ya), msgbox::vbExclamation, msgbox::kCaution);
            cboYA->setFocus();
            return;
        }
    }
    PartnershipExportDialog::cmdPost_Click();
}
