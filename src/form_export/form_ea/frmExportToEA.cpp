#include "form_export/form_ea/frmExportToEA.h"
#include "law/forms.h"

#include "form_export/ExportDialogBase.h"
#include "form_export/export_lookups.h"
#include "form_export/form_ea/ea_fill.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

using formexport::Residence;

namespace {

const QString kFilter = QStringLiteral("Excel Workbook (*.xlsx)");

// Runs a lookup of the selectors; a failing database is reported and gives nothing.
template <class F>
auto lookup(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return std::nullopt;
    }
}

}  // namespace

frmExportToEA::frmExportToEA()
{
    forms::setUpDialog(this, QStringLiteral("frmExportToEA"), QStringLiteral("Form EA - Export To Excel"));
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(1, forms::twipsToPixels(6200));
    v->addLayout(grid);

    lblPrefix = tpui::NewPrefixLabel(this);
    cboRefNo = NewDropDownCombo(this, QStringLiteral("cboRefNo"), 2400);
    Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"), false);
    txtName = tpui::NewBox(this, QStringLiteral("txtName"));
    tpui::Lock(txtName);
    cboYA = NewDropDownCombo(this, QStringLiteral("cboYA"), 1200);
    Toolbar2 = new tpui::LookupBar(this, QStringLiteral("Toolbar2"), false);
    cboEmpNo = NewDropDownCombo(this, QStringLiteral("cboEmpNo"), 2400);
    OptEng = forms::namedChild<QRadioButton>(this, QStringLiteral("OptEng"), QStringLiteral("English"));
    OptMal = forms::namedChild<QRadioButton>(this, QStringLiteral("OptMal"), QStringLiteral("Bahasa Malaysia"));

    int row = 0;
    auto addRow = [&](const QString& caption, QWidget* field) {
        grid->addWidget(tpui::NewLabel(this, caption), row, 0);
        grid->addWidget(field, row++, 1);
    };
    addRow(QStringLiteral("Reference No."), tpui::InRow(this, {lblPrefix, cboRefNo, Toolbar1}));
    addRow(QStringLiteral("Name"), txtName);
    addRow(QStringLiteral("Current Y/A"), tpui::InRow(this, {cboYA, Toolbar2}));
    addRow(QStringLiteral("Employment File No"),
           tpui::InRow(this, {tpui::NewLabel(this, QStringLiteral("E"), true), cboEmpNo}));
    addRow(QStringLiteral("Language"), tpui::InRow(this, {OptEng, OptMal}));
    v->addWidget(buildDeclaration());
    v->addWidget(buildExport());
    connectEvents();
}

QGroupBox* frmExportToEA::buildDeclaration()
{
    auto* fraDeclaration =
        forms::namedChild<QGroupBox>(this, QStringLiteral("fraDeclaration"), QStringLiteral("Declaration"));
    auto* d = new QGridLayout(fraDeclaration);
    txtBy = tpui::NewBox(fraDeclaration, QStringLiteral("txtBy"));
    txtIdentity = tpui::NewBox(fraDeclaration, QStringLiteral("txtIdentity"));
    dtpDeclaration = forms::namedChild<QDateEdit>(fraDeclaration, QStringLiteral("dtpDeclaration"));
    dtpDeclaration->setLocale(QLocale::c());
    dtpDeclaration->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    dtpDeclaration->setCalendarPopup(true);
    TypeDatesInDigits(dtpDeclaration);
    d->addWidget(tpui::NewLabel(fraDeclaration, QStringLiteral("Name of Officer")), 0, 0);
    d->addWidget(txtBy, 0, 1, 1, 2);
    d->addWidget(tpui::NewLabel(fraDeclaration, QStringLiteral("Designation")), 1, 0);
    d->addWidget(txtIdentity, 1, 1, 1, 2);
    d->addWidget(tpui::NewLabel(fraDeclaration, QStringLiteral("Date")), 2, 0);
    d->addWidget(dtpDeclaration, 2, 1);
    d->setColumnStretch(2, 1);
    return fraDeclaration;
}

QGroupBox* frmExportToEA::buildExport()
{
    auto* fraExport = forms::namedChild<QGroupBox>(this, QStringLiteral("fraExport"), QStringLiteral("Export"));
    auto* g = new QGridLayout(fraExport);
    txtOpenFile = tpui::NewBox(fraExport, QStringLiteral("txtOpenFile"));
    txtSaveAs = tpui::NewBox(fraExport, QStringLiteral("txtSaveAs"));
    for (int i = 0; i < 2; ++i) {
        cmdBrowse[i] = tpui::NewButton(fraExport, QStringLiteral("cmdBrowse%1").arg(i), QStringLiteral("..."));
        cmdBrowse[i]->setFixedWidth(forms::twipsToPixels(400));
        connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
    }
    g->addWidget(tpui::NewLabel(fraExport, QStringLiteral("Open File ")), 0, 0);
    g->addWidget(txtOpenFile, 0, 1);
    g->addWidget(cmdBrowse[0], 0, 2);
    g->addWidget(tpui::NewLabel(fraExport, QStringLiteral("Save As")), 1, 0);
    g->addWidget(txtSaveAs, 1, 1);
    g->addWidget(cmdBrowse[1], 1, 2);
    cmdPost = tpui::NewButton(fraExport, QStringLiteral("cmdPost"), QStringLiteral("&Post"));
    g->addWidget(cmdPost, 2, 2);
    g->setColumnStretch(1, 1);
    connect(cmdPost, &QPushButton::clicked, this, &frmExportToEA::cmdPost_Click);
    return fraExport;
}

void frmExportToEA::connectEvents()
{
    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
    connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Change(); });
    FillOnDropDown(cboRefNo, [this] { FillResidentRefNoCombo(cboRefNo); });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    connect(cboYA, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
    connect(cboYA, &QComboBox::activated, this, [this] { cboYA_Change(); });
    FillOnDropDown(cboYA, [this] { FillYearCombo(cboYA); });
    OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
    connect(cboEmpNo, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
    FillOnDropDown(cboEmpNo, [this] { FillEmployerNoCombo(cboRefNo->currentText(), cboYA->currentText(), cboEmpNo); });
    OnLostFocus(cboEmpNo, [this] { cboEmpNo_LostFocus(); });
    connect(OptEng, &QRadioButton::clicked, this, [this] { SetEATemplatePath(); });
    connect(OptMal, &QRadioButton::clicked, this, [this] { SetEATemplatePath(); });
    Toolbar1->onButton = [this](const QString& key) { Toolbar1_ButtonClick(key); };
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
}

void frmExportToEA::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
    OptMal->setChecked(true);
    SetEATemplatePath();
    cboRefNo->setEditText(gCurRefNo.trimmed());
    cboYA->setEditText(gCurYA.trimmed());
    dtpDeclaration->setDate(QDate::currentDate());
    tpui::EnableForRight(cmdPost, moduleNo_, QString(), QString(), QStringLiteral("Posting"));
}

bool frmExportToEA::selectorsSet() const
{
    return !cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty();
}

void frmExportToEA::CheckPostRight(const QString& ya, const QString& refNo)
{
    tpui::EnableForRight(cmdPost, moduleNo_, ya, refNo, QStringLiteral("Posting"));
}

void frmExportToEA::SetEATemplatePath()
{
    if (cboYA->currentText().trimmed().isEmpty()) {
        txtOpenFile->clear();
        return;
    }
    txtOpenFile->setText(QDir::toNativeSeparators(formea::TemplatePath(
        OptMal->isChecked() ? QStringLiteral("MAL") : QStringLiteral("ENG"), cboYA->currentText())));
}

void frmExportToEA::cboRefNo_Change()
{
    lblPrefix->clear();
    txtName->clear();
    const QString text = cboRefNo->currentText().trimmed();
    if (!text.isEmpty()) {
        if (const auto t =
                lookup([&] { return formexport::FindReturnTaxpayer(gConnMain, text, Residence::Resident); })) {
            lblPrefix->setText(t->prefix.trimmed());
            txtName->setText(t->name.trimmed());
        }
    }
    if (selectorsSet())
        CheckPostRight(cboYA->currentText(), cboRefNo->currentText());
}

void frmExportToEA::cboRefNo_LostFocus()
{
    lblPrefix->clear();
    txtName->clear();
    if (!cboRefNo->currentText().isEmpty()) {
        const auto t = lookup(
            [&] { return formexport::FirstTaxpayerStartingWith(gConnMain, cboRefNo->currentText(), Residence::Any); });
        if (!t) {
            exportui::SayNotFound(notfound::Kind::Taxpayer, cboRefNo->currentText(), cboRefNo);
            return;
        }
        cboRefNo->setEditText(t->refNo.trimmed());
        lblPrefix->setText(t->prefix);
        txtName->setText(t->name.trimmed());
    }
    if (selectorsSet()) {
        CheckPostRight(cboYA->currentText(), cboRefNo->currentText());
        SetEATemplatePath();
    }
}

void frmExportToEA::cboYA_Change()
{
    if (!selectorsSet())
        return;
    CheckPostRight(cboYA->currentText(), cboRefNo->currentText());
    SetEATemplatePath();
}

void frmExportToEA::cboYA_LostFocus()
{
    if (!cboYA->currentText().isEmpty()) {
        const auto year = lookup([&] { return formexport::FirstYearStartingWith(gConnMain, cboYA->currentText()); });
        if (!year) {
            exportui::SayNotFound(notfound::Kind::Year, cboYA->currentText(), cboYA);
            return;
        }
        cboYA->setEditText(year->trimmed());
    }
    if (selectorsSet())
        CheckPostRight(cboYA->currentText(), cboRefNo->currentText());
}

void frmExportToEA::cboEmpNo_LostFocus()
{
    if (!cboEmpNo->currentText().isEmpty()) {
        const auto no = lookup([&] {
            return formea::FirstEmployerNoStartingWith(gConnMain, cboRefNo->currentText(), cboYA->currentText(),
                                                       StoredEmployerNo(cboEmpNo->currentText()));
        });
        if (!no) {
            msgbox::MsgBox(
                notfound::Message(QStringLiteral("Taxpayer %1 has no employment source whose employer's number begins "
                                                 "with \"%2\" for YA %3.")
                                      .arg(cboRefNo->currentText().trimmed(), cboEmpNo->currentText().trimmed(),
                                           cboYA->currentText().trimmed()),
                                  notfound::SourceEnteredIn(notfound::SourceTab::Employment, cboRefNo->currentText(),
                                                            cboYA->currentText())),
                msgbox::vbExclamation, msgbox::kCaution);
            cboRefNo->setFocus();
            return;
        }
        cboEmpNo->setEditText(ShownEmployerNo(cboRefNo->currentText(), cboYA->currentText(), *no));
    }
    SetEATemplatePath();
}

void frmExportToEA::Toolbar1_ButtonClick(const QString& key)
{
    if (!cboRefNo->currentText().isEmpty() && !lookup([&] {
            return formexport::FirstTaxpayerStartingWith(gConnMain, cboRefNo->currentText(), Residence::Any);
        }))
        cboRefNo->setEditText(QString());
    if (key == QLatin1String("Search")) {
        gFinderTarget = cboRefNo;
        FindTaxpayer(QString(), QStringLiteral("Borang EA Integration"));
    }
}

void frmExportToEA::Toolbar2_ButtonClick(const QString& key)
{
    if (!cboYA->currentText().isEmpty() &&
        !lookup([&] { return formexport::FirstYearStartingWith(gConnMain, cboYA->currentText()); }))
        cboYA->setEditText(QString());
    if (key == QLatin1String("Search")) {
        gFinderTarget = cboYA;
        FindYearOfAssessment(QStringLiteral("Borang EA Integration"));
    }
}

void frmExportToEA::cmdBrowse_Click(int index)
{
    const auto chosenKey = exportui::ChosenReferenceAndYear(cboRefNo, cboYA);
    if (!chosenKey)
        return;
    const auto& [refNo, year] = *chosenKey;
    // A cancelled dialog leaves the box as it was.
    if (index == 0) {
        const QString proposal = exportui::TemplateProposal(txtOpenFile, QStringLiteral("*.xlsx"));
        if (const auto chosen = files::getOpenFileName(QString(), proposal, kFilter))
            txtOpenFile->setText(QDir::toNativeSeparators(*chosen));
    } else {
        const QString proposal = QDir::toNativeSeparators(formea::ProposedOutput(lblPrefix->text(), refNo, year));
        if (const auto chosen = files::getSaveFileName(QString(), proposal, kFilter, {}, msgbox::Show)) {
            files::rememberSavingFolder(*chosen);
            txtSaveAs->setText(QDir::toNativeSeparators(*chosen));
        }
    }
}

bool frmExportToEA::choicesReady()
{
    // The template shipped is the statement of YA 2010 onward: an earlier year is refused, never
    // written on a later year's statement.
    if (const QString ya = cboYA->currentText().trimmed(); !ya.isEmpty() && !law::hasFormEaWorkbook(ya)) {
        msgbox::MsgBox(QStringLiteral("Form EA is filled here for the years of assessment from 2010, on the templates "
                                      "Template/FormEA_2010_MAL.xlsx and Template/FormEA_2010_ENG.xlsx: YA %1 has no "
                                      "Form EA template in this version, and nothing was written.")
                           .arg(ya),
                       msgbox::vbExclamation, msgbox::kCaution);
        return false;
    }
    if (cboEmpNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please select a Employee File No to proceed !"), msgbox::vbCritical,
                       msgbox::kCaution);
        return false;
    }
    const QString saveAs = txtSaveAs->text().trimmed();
    if (saveAs.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please select a Save As file !"), msgbox::vbExclamation, msgbox::kCaution);
        cmdBrowse[1]->setFocus();
        return false;
    }
    if (!saveAs.endsWith(QLatin1String(".xlsx"))) {
        msgbox::MsgBox(QStringLiteral("Invalid File Name !"), msgbox::vbExclamation, msgbox::kCaution);
        cmdBrowse[1]->setFocus();
        return false;
    }
    return true;
}

bool frmExportToEA::postingAllowed()
{
    // The button follows the last change of the selectors; the right counts now.
    const RightAnswer posting =
        tpui::AskAllowed(moduleNo_, cboYA->currentText(), cboRefNo->currentText(), QStringLiteral("Posting"));
    if (posting == RightAnswer::Unanswered)
        return false;  // the failure was said
    if (posting == RightAnswer::Refused) {
        const QString why =
            forms::WhyRefused(moduleNo_, cboYA->currentText(), cboRefNo->currentText(), QStringLiteral("Posting"));
        msgbox::MsgBox(
            QStringLiteral("You have no right to export this form for the reference number and year chosen !") +
                (why.isEmpty() ? QString() : QStringLiteral("\r\r") + why),
            msgbox::vbExclamation, msgbox::kCaution);
        return false;
    }
    return true;
}

std::optional<std::pair<QString, QString>> frmExportToEA::chosenFiles()
{
    const QString saveAs = txtSaveAs->text().trimmed();
    const QString templatePath = QDir::fromNativeSeparators(txtOpenFile->text().trimmed());
    if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile()) {
        msgbox::MsgBox(QStringLiteral("Template file not found: %1 !").arg(txtOpenFile->text().trimmed()),
                       msgbox::vbExclamation, msgbox::kCaution);
        cmdBrowse[0]->setFocus();
        return std::nullopt;
    }
    const QString target = QDir::fromNativeSeparators(saveAs);
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(templatePath).canonicalFilePath()) {
        msgbox::MsgBox(QStringLiteral("The filled statement cannot be saved over its template: choose another Save As "
                                      "file !"),
                       msgbox::vbExclamation, msgbox::kCaution);
        cmdBrowse[1]->setFocus();
        return std::nullopt;
    }
    if (QFileInfo::exists(target) &&
        msgbox::MsgBox(QStringLiteral("%1 already exists. Do you want to replace it?").arg(saveAs),
                       msgbox::vbYesNo | msgbox::vbQuestion, QStringLiteral("Save As")) != msgbox::vbYes)
        return std::nullopt;
    return std::pair{templatePath, target};
}

void frmExportToEA::writeStatement(const QString& templatePath, const QString& target)
{
    formea::Request r;
    r.refNo = cboRefNo->currentText();
    r.ya = cboYA->currentText();
    r.employerNo = StoredEmployerNo(cboEmpNo->currentText());
    r.prefix = lblPrefix->text();
    r.name = txtName->text();
    r.officer = txtBy->text();
    r.designation = txtIdentity->text();
    r.layout = OptMal->isChecked() ? formea::Layout::Malay : formea::Layout::English;
    cmdPost->setEnabled(false);
    try {
        formea::ExportStatement(gConnMain, r, templatePath, target);
    } catch (const formea::FillError& e) {
        cmdPost->setEnabled(true);
        msgbox::MsgBox(e.description(), msgbox::vbCritical, msgbox::kError);
        return;
    }
    cmdPost->setEnabled(true);
    if (!shell::OpenDocument(target))
        msgbox::MsgBox(QStringLiteral("The statement was saved as %1, but no program could be started to show it.")
                           .arg(txtSaveAs->text().trimmed()),
                       msgbox::vbInformation);
}

void frmExportToEA::cmdPost_Click()
{
    if (!choicesReady() || !postingAllowed())
        return;
    if (const auto files = chosenFiles())
        writeStatement(files->first, files->second);
}
