#include "form_export/ReturnExportDialog.h"

#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using formexport::Residence;

namespace {

// The declarer's identity: letters, digits and the characters above them, the comma, the full
// stop and backspace; anything else beeps.
void FilterIdentityKey(int& key)
{
    if (key >= 48 || key == 44 || key == 46 || key == 8)
        return;
    key = kRefusedKey;
    msgbox::Beep();
}

}  // namespace

ReturnExportDialog::ReturnExportDialog(formfill::FormKind form, const QString& name, const QString& caption,
                                       Residence residents, const QString& finderCaller)
    : ExportDialogBase(form, name, caption), residents_(residents), finderCaller_(finderCaller)
{
    addRow(QStringLiteral("Reference No."), referenceField());
    addRow(QStringLiteral("File No"), txtFileNo);
    addRow(QStringLiteral("Name"), txtName);
    addRow(QStringLiteral("Current Y/A"), yearField());
    addTaxAgentRow();

    fraDeclaration =
        forms::namedChild<QGroupBox>(this, QStringLiteral("fraDeclaration"), QStringLiteral("Declaration"));
    auto* d = new QGridLayout(fraDeclaration);
    optAkuan[0] = new QRadioButton(QStringLiteral("This return form is made on my own behalf"), fraDeclaration);
    optAkuan[1] = new QRadioButton(QStringLiteral("This return form is made on behalf of the above"), fraDeclaration);
    for (int i = 0; i < 2; ++i) {
        optAkuan[static_cast<size_t>(i)]->setObjectName(QStringLiteral("optAkuan%1").arg(i));
        connect(optAkuan[static_cast<size_t>(i)], &QRadioButton::clicked, this, [this, i] { optAkuan_Click(i); });
    }
    optAkuan[0]->setChecked(true);
    txtBy = tpui::NewBox(fraDeclaration, QStringLiteral("txtBy"));
    txtIdentity = tpui::NewBox(fraDeclaration, QStringLiteral("txtIdentity"));
    txtBy->setEnabled(false);
    txtIdentity->setEnabled(false);
    InstallKeyFilter(txtIdentity, FilterIdentityKey);
    dtpDeclaration = newDatePicker(QStringLiteral("dtpDeclaration"));
    dtpDeclaration->setParent(fraDeclaration);
    chkKeepRecord =
        forms::namedChild<QCheckBox>(fraDeclaration, QStringLiteral("chkKeepRecord"), QStringLiteral("Record-keeping"));
    chkKeepRecord->setChecked(true);
    d->addWidget(optAkuan[0], 0, 0, 1, 3);
    d->addWidget(optAkuan[1], 1, 0, 1, 3);
    d->addWidget(tpui::NewLabel(fraDeclaration, QStringLiteral("By")), 2, 0);
    d->addWidget(txtBy, 2, 1, 1, 2);
    d->addWidget(tpui::NewLabel(fraDeclaration, QStringLiteral("Identity")), 3, 0);
    d->addWidget(txtIdentity, 3, 1, 1, 2);
    d->addWidget(tpui::NewLabel(fraDeclaration, QStringLiteral("Date")), 4, 0);
    d->addWidget(dtpDeclaration, 4, 1);
    d->addWidget(chkKeepRecord, 4, 2);
    d->setColumnStretch(2, 1);
    addWholeRow(fraDeclaration);
    finish(QStringLiteral("Refresh"));

    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
    FillOnDropDown(cboRefNo, [this] {
        if (residents_ == Residence::NonResident)
            FillNonResidentRefNoCombo(cboRefNo);
        else
            FillResidentRefNoCombo(cboRefNo);
    });
    connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Change(); });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    connect(cboYA, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
    FillOnDropDown(cboYA, [this] { FillYearCombo(cboYA); });
    OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
}

void ReturnExportDialog::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
    // Form M serves non-residents: it opens on the working taxpayer when he is one, and empty
    // otherwise rather than on a number it would refuse as not found.
    QString working = gCurRefNo.trimmed();
    if (residents_ == Residence::NonResident && !working.isEmpty()) {
        std::optional<formexport::Taxpayer> t;
        if (!forms::Reported([&] { t = formexport::FindReturnTaxpayer(gConnMain, working, residents_); }) || !t)
            working.clear();
    }
    cboRefNo->setEditText(working);
    cboYA->setEditText(gCurYA.trimmed());
    dtpDeclaration->setDate(QDate::currentDate());
    // The rights of the working taxpayer and year decide the buttons from the start.
    ApplyExportRights(gCurYA.trimmed(), working);
    // The tax agents are offered, or said to be missing, before a year is chosen.
    FillTaxAgentCombo();
}

bool ReturnExportDialog::boxesReady() const
{
    const bool ref = !cboRefNo->currentText().isEmpty();
    const bool year = !cboYA->currentText().isEmpty();
    return residents_ == Residence::NonResident ? ref && year : ref || year;
}

void ReturnExportDialog::showTaxpayer(const std::optional<formexport::Taxpayer>& t)
{
    lblPrefix->clear();
    txtName->clear();
    txtFileNo->clear();
    if (!t)
        return;
    lblPrefix->setText(t->prefix);
    txtFileNo->setText(t->fileNo);
    txtName->setText(t->name);
}

void ReturnExportDialog::cboRefNo_Change()
{
    const QString text = cboRefNo->currentText();
    std::optional<formexport::Taxpayer> t;
    if (!text.isEmpty()) {
        forms::Reported([&] { t = formexport::FindReturnTaxpayer(gConnMain, text, residents_); });
    }
    showTaxpayer(t);
    if (boxesReady())
        ApplyExportRights(cboYA->currentText(), text);
}

void ReturnExportDialog::cboRefNo_LostFocus()
{
    const QString text = cboRefNo->currentText();
    if (!text.isEmpty()) {
        std::optional<formexport::Taxpayer> t;
        if (!forms::Reported([&] {
                // Forms B and BE complete any taxpayer's number; Form M a non-resident's.
                t = formexport::FirstTaxpayerStartingWith(
                    gConnMain, text, residents_ == Residence::NonResident ? Residence::NonResident : Residence::Any);
            }))
            return;
        if (!t) {
            showTaxpayer(std::nullopt);
            exportui::SayNotFound(notfound::Kind::Taxpayer, text, cboRefNo);
            return;
        }
        cboRefNo->setEditText(t->refNo);
        showTaxpayer(t);
    }
    if (boxesReady()) {
        ApplyExportRights(cboYA->currentText(), cboRefNo->currentText());
        SetFormTemplatePath();
    }
}

void ReturnExportDialog::cboYA_Change()
{
    if (!boxesReady())
        return;
    ApplyExportRights(cboYA->currentText(), cboRefNo->currentText());
    showRemarkFor(cboYA->currentText());
    SetFormTemplatePath();
    FillTaxAgentCombo();
}

void ReturnExportDialog::cboYA_LostFocus()
{
    if (!cboYA->currentText().isEmpty()) {
        std::optional<QString> year;
        if (!forms::Reported([&] { year = formexport::FirstYearStartingWith(gConnMain, cboYA->currentText()); }))
            return;
        if (!year) {
            exportui::SayNotFound(notfound::Kind::Year, cboYA->currentText(), cboYA);
            return;
        }
        cboYA->setEditText(*year);
    }
    if (boxesReady())
        ApplyExportRights(cboYA->currentText(), cboRefNo->currentText());
}

void ReturnExportDialog::Toolbar1_ButtonClick(const QString& key)
{
    if (!forms::Reported([&] {
            if (!cboRefNo->currentText().isEmpty() &&
                !formexport::FirstTaxpayerStartingWith(gConnMain, cboRefNo->currentText(), Residence::Any))
                cboRefNo->setEditText(QString());
        }))
        return;
    if (key == QLatin1String("Search")) {
        gFinderTarget = cboRefNo;
        FindTaxpayer(QString(), finderCaller_);
    }
}

void ReturnExportDialog::optAkuan_Click(int index)
{
    if (index == 1 && optAkuan[1]->isChecked()) {
        txtBy->setEnabled(true);
        txtIdentity->setEnabled(true);
    } else if (index == 0 && optAkuan[0]->isChecked()) {
        txtBy->clear();
        txtIdentity->clear();
        txtBy->setEnabled(false);
        txtIdentity->setEnabled(false);
    }
}

formexport::PostInput ReturnExportDialog::postInput()
{
    formexport::PostInput in = ExportDialogBase::postInput();
    formfill::ExportRequest& r = in.request;
    r.declarationDate = dtpDeclaration->date();
    r.declarationKind = optAkuan[0]->isChecked() ? 1 : optAkuan[1]->isChecked() ? 2 : 0;
    r.declarerName = txtBy->text();
    r.declarerIdentity = txtIdentity->text();
    r.keepRecord = chkKeepRecord->isChecked() ? 1 : 0;
    in.onBehalf = optAkuan[1]->isChecked();
    return in;
}

frmExportToPDF2::frmExportToPDF2()
    : ReturnExportDialog(formfill::FormKind::B, QStringLiteral("frmExportToPDF2"),
                         QStringLiteral("Form B - Export to PDF"), Residence::Resident,
                         QStringLiteral("Borang B Integration"))
{
}

frmExportToPDF::frmExportToPDF()
    : ReturnExportDialog(formfill::FormKind::BE, QStringLiteral("frmExportToPDF"),
                         QStringLiteral("Form BE - Export to PDF"), Residence::Resident,
                         QStringLiteral("Borang BE Integration"))
{
}

frmExportToFormM::frmExportToFormM()
    : ReturnExportDialog(formfill::FormKind::M, QStringLiteral("frmExportToFormM"),
                         QStringLiteral("Form M - Export to PDF"), Residence::NonResident,
                         QStringLiteral("Borang M Integration"))
{
}
