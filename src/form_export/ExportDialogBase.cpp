#include "form_export/ExportDialogBase.h"

#include "form_export/export_lookups.h"
#include "form_export/export_road.h"
#include "law/forms.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/WhyDisabled.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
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
#include <QVBoxLayout>

namespace {

const QString kPdfFilter = QStringLiteral("Portable Document Format (*.pdf)");

}  // namespace

namespace exportui {

void SayNotFound(notfound::Kind kind, const QString& typed, QWidget* box)
{
    msgbox::MsgBox(notfound::Message(kind, typed), msgbox::vbExclamation, msgbox::kCaution);
    box->setFocus();
}

std::optional<std::pair<QString, QString>> ChosenReferenceAndYear(const QComboBox* refNo, const QComboBox* ya)
{
    const QString r = refNo->currentText().trimmed();
    const QString y = ya->currentText().trimmed();
    if (r.isEmpty() || y.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please select a Reference No and Year of Assessment to proceed !"),
                       msgbox::vbCritical, msgbox::kCaution);
        return std::nullopt;
    }
    return std::pair{r, y};
}

QString TemplateProposal(const QLineEdit* box, const QString& pattern)
{
    return box->text().trimmed().isEmpty()
               ? QDir::toNativeSeparators(files::programPath(QStringLiteral("Template/") + pattern))
               : box->text();
}

}  // namespace exportui

ExportDialogBase::ExportDialogBase(formfill::FormKind form, const QString& name, const QString& caption) : form_(form)
{
    forms::setUpDialog(this, name, caption);
    auto* v = new QVBoxLayout(this);
    grid_ = new QGridLayout;
    grid_->setColumnMinimumWidth(1, forms::twipsToPixels(6200));
    v->addLayout(grid_);

    lblPrefix = tpui::NewPrefixLabel(this);
    cboRefNo = NewDropDownCombo(this, QStringLiteral("cboRefNo"), 2400);
    Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"), false);
    cboYA = NewDropDownCombo(this, QStringLiteral("cboYA"), 1200);
    Toolbar2 = new tpui::LookupBar(this, QStringLiteral("Toolbar2"), false);
    txtFileNo = tpui::NewBox(this, QStringLiteral("txtFileNo"));
    tpui::Lock(txtFileNo);
    txtName = tpui::NewBox(this, QStringLiteral("txtName"));
    tpui::Lock(txtName);
    buildExportFrame();
    buildRemark(form);
    cmdRefresh = tpui::NewButton(this, QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"));
    cmdPost = tpui::NewButton(this, QStringLiteral("cmdPost"), QStringLiteral("&Post"));
    connect(cmdPost, &QPushButton::clicked, this, &ExportDialogBase::cmdPost_Click);
    connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { followSubject(); });
    connect(cboYA, &QComboBox::editTextChanged, this, [this] { followSubject(); });
    connect(cmdRefresh, &QPushButton::clicked, this, &ExportDialogBase::cmdRefresh_Click);
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
}

void ExportDialogBase::buildExportFrame()
{
    fraExport = forms::namedChild<QGroupBox>(this, QStringLiteral("fraExport"), QStringLiteral("Export"));
    auto* g = new QGridLayout(fraExport);
    // A file's path is typed, pasted or chosen with "...".
    txtOpenFile = tpui::NewBox(fraExport, QStringLiteral("txtOpenFile"));
    txtSaveAs = tpui::NewBox(fraExport, QStringLiteral("txtSaveAs"));
    lblSaveAs = tpui::NewLabel(fraExport, QStringLiteral("Save As"));
    lblSaveAs->setObjectName(QStringLiteral("lblSaveAs"));
    for (int i = 0; i < 2; ++i) {
        cmdBrowse[static_cast<size_t>(i)] =
            tpui::NewButton(fraExport, QStringLiteral("cmdBrowse%1").arg(i), QStringLiteral("..."));
        cmdBrowse[static_cast<size_t>(i)]->setFixedWidth(forms::twipsToPixels(400));
        connect(cmdBrowse[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { cmdBrowse_Click(i); });
    }
    g->addWidget(tpui::NewLabel(fraExport, QStringLiteral("Open File ")), 0, 0);
    g->addWidget(txtOpenFile, 0, 1);
    g->addWidget(cmdBrowse[0], 0, 2);
    g->addWidget(lblSaveAs, 1, 0);
    g->addWidget(txtSaveAs, 1, 1);
    g->addWidget(cmdBrowse[1], 1, 2);
    g->setColumnStretch(1, 1);
}

namespace {

QString remarkOfCompanionPdf(formfill::FormKind form)
{
    return QStringLiteral("Remark: YA %1 and onwards, %2 PDF format is not for submission to LHDNM by Tax Agent")
        .arg(law::firstCompanionYear())
        .arg(formfill::FormName(form));
}

}  // namespace

void ExportDialogBase::showRemarkFor(const QString& ya)
{
    if (!formfill::RequestRoad(ya)) {
        lblRemark->hide();
        return;
    }
    if (!formexport::CompanionProgram().isEmpty()) {
        lblRemark->setText(remarkOfCompanionPdf(form_));
        lblRemark->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        lblRemark->setText(QStringLiteral("Y/A %1: %2 is made by the form-filling program MovrelOmbri, which is not "
                                          "in the program folder: Post writes no PDF.")
                               .arg(ya.trimmed(), formfill::FormName(form_)));
        lblRemark->setStyleSheet(QString());
    }
    lblRemark->show();
}

void ExportDialogBase::buildRemark(formfill::FormKind form)
{
    lblRemark = forms::namedChild<QLabel>(this, QStringLiteral("lblRemark"));
    lblRemark->setText(remarkOfCompanionPdf(form));
    lblRemark->setStyleSheet(QStringLiteral("color: red;"));
    lblRemark->setWordWrap(true);
    // Its place is kept while it is hidden: choosing a year neither grows the window nor moves
    // Post from under the pointer.
    QSizePolicy keep = lblRemark->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    // Its two lines are kept as a height of its own: a height worked out from the width the
    // window happens to get is not counted in the window's smallest size, and the boxes above it
    // would be squeezed under one another (a list under its buttons).
    keep.setHeightForWidth(false);
    lblRemark->setSizePolicy(keep);
    lblRemark->setMinimumHeight(2 * lblRemark->fontMetrics().lineSpacing());
    lblRemark->hide();
}

QWidget* ExportDialogBase::referenceField()
{
    return tpui::InRow(this, {lblPrefix, cboRefNo, Toolbar1});
}

QWidget* ExportDialogBase::yearField()
{
    return tpui::InRow(this, {cboYA, Toolbar2});
}

void ExportDialogBase::addRow(const QString& caption, QWidget* field)
{
    if (!caption.isEmpty())
        grid_->addWidget(tpui::NewLabel(this, caption), row_, 0);
    grid_->addWidget(field, row_++, 1);
}

void ExportDialogBase::addWholeRow(QWidget* w)
{
    grid_->addWidget(w, row_++, 0, 1, 2);
}

void ExportDialogBase::addTaxAgentRow()
{
    cboTaxAgent = forms::namedChild<QComboBox>(this, QStringLiteral("cboTaxAgent"));
    cboTaxAgent->setEditable(true);
    addRow(QStringLiteral("Tax Agent"), cboTaxAgent);
    OnLostFocus(cboTaxAgent, [this] { cboTaxAgent_LostFocus(); });
    connect(cboTaxAgent, &QComboBox::activated, this, [this] { cboTaxAgent_LostFocus(); });
}

QDateEdit* ExportDialogBase::newDatePicker(const QString& name)
{
    auto* d = new QDateEdit(this);
    d->setObjectName(name);
    d->setLocale(QLocale::c());
    d->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    d->setCalendarPopup(true);
    TypeDatesInDigits(d);
    d->setDate(QDate::currentDate());
    return d;
}

void ExportDialogBase::finish(const QString& refreshCaption)
{
    auto* v = static_cast<QVBoxLayout*>(layout());
    v->addWidget(fraExport);
    v->addWidget(lblRemark);
    cmdRefresh->setText(refreshCaption);
    cmdRefresh->setMinimumWidth(cmdRefresh->sizeHint().width());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(cmdPost);
    v->addLayout(buttons);
}

void ExportDialogBase::SetFormTemplatePath()
{
    txtOpenFile->setText(QDir::toNativeSeparators(formexport::TemplatePath(form_, cboYA->currentText())));
}

void ExportDialogBase::Toolbar2_ButtonClick(const QString& key)
{
    if (!forms::Reported([&] {
            if (!cboYA->currentText().isEmpty() && !formexport::FirstYearStartingWith(gConnMain, cboYA->currentText()))
                cboYA->setEditText(QString());
        }))
        return;
    if (key == QLatin1String("Search")) {
        gFinderTarget = cboYA;
        FindYearOfAssessment(yearFinderCaller());
    }
}

void ExportDialogBase::FillTaxAgentCombo()
{
    if (!cboTaxAgent)
        return;
    cboTaxAgent->clear();
    std::vector<formexport::TaxAgent> agents;
    if (!forms::Reported([&] { agents = formexport::TaxAgents(gConnMain); }))
        return;
    // An empty list says where its firms come from.
    const QString none = agents.empty()
                             ? QStringLiteral("None yet: enter the firm in \"A.6   Tax Agent Information\" first")
                             : QString();
    cboTaxAgent->lineEdit()->setPlaceholderText(none);
    cboTaxAgent->setToolTip(none);
    if (agents.empty())
        return;
    taxAgentKeys_.clear();
    for (const formexport::TaxAgent& a : agents) {
        cboTaxAgent->addItem(a.name);
        taxAgentKeys_.push_back(a.key);
        if (a.isDefault) {
            taxAgentName_ = a.name;
            taxAgentKey_ = a.key;
        }
    }
    const int at = cboTaxAgent->findText(taxAgentName_);
    cboTaxAgent->setCurrentIndex(at);
    cboTaxAgent->setEditText(taxAgentName_);
}

void ExportDialogBase::cboTaxAgent_LostFocus()
{
    taxAgentName_ = cboTaxAgent->currentText();
    const int i = cboTaxAgent->currentIndex();
    // A typed name that is no entry of the list keeps the agent chosen before.
    if (i >= 0 && i < static_cast<int>(taxAgentKeys_.size()) && cboTaxAgent->itemText(i) == taxAgentName_)
        taxAgentKey_ = taxAgentKeys_[static_cast<size_t>(i)];
}

void ExportDialogBase::cmdBrowse_Click(int index)
{
    const auto chosenKey = exportui::ChosenReferenceAndYear(cboRefNo, cboYA);
    if (!chosenKey)
        return;
    const auto& [refNo, year] = *chosenKey;
    if (index == 0) {
        const QString proposal = exportui::TemplateProposal(txtOpenFile, QStringLiteral("*.pdf"));
        const std::optional<QString> chosen = files::getOpenFileName(QString(), proposal, kPdfFilter);
        txtOpenFile->setText(chosen ? QDir::toNativeSeparators(*chosen) : proposal);
    } else {
        const QString proposal = QDir::toNativeSeparators(proposedOutput(refNo, year));
        const std::optional<QString> chosen = files::getSaveFileName(QString(), proposal, kPdfFilter, {}, msgbox::Show);
        if (chosen)
            files::rememberSavingFolder(*chosen);
        saveAsPath_ = chosen ? QDir::toNativeSeparators(*chosen) : proposal;
        txtSaveAs->setText(saveAsPath_);
        saveAsFor_ = outputSubject();
    }
}

QString ExportDialogBase::proposedOutput(const QString& refNo, const QString& ya) const
{
    return formexport::ProposedOutput(form_, lblPrefix->text(), refNo, ya);
}

QString ExportDialogBase::outputSubject() const
{
    return cboRefNo->currentText().trimmed() + QLatin1Char('|') + cboYA->currentText().trimmed();
}

void ExportDialogBase::followSubject()
{
    const QString refNo = cboRefNo->currentText().trimmed();
    const QString year = cboYA->currentText().trimmed();
    if (saveAsFor_.isEmpty() || txtSaveAs->text().trimmed().isEmpty() || refNo.isEmpty() || year.isEmpty())
        return;
    const QString subject = outputSubject();
    if (subject == saveAsFor_)
        return;
    const QString folder = QFileInfo(QDir::fromNativeSeparators(txtSaveAs->text().trimmed())).absolutePath();
    const QString name = QFileInfo(proposedOutput(refNo, year)).fileName();
    saveAsPath_ = QDir::toNativeSeparators(QDir(folder).filePath(name));
    txtSaveAs->setText(saveAsPath_);
    saveAsFor_ = subject;
}

formexport::PostInput ExportDialogBase::postInput()
{
    formexport::PostInput in;
    formfill::ExportRequest& r = in.request;
    r.form = form_;
    r.prefix = lblPrefix->text();
    r.refNo = cboRefNo->currentText();
    r.ya = cboYA->currentText();
    r.templatePath = txtOpenFile->text();
    r.outputPath = txtSaveAs->text();
    r.taxAgentKey = taxAgentKey_;
    in.allowed = [this] { return mayPost(); };
    in.whyRefused = [this] {
        return forms::WhyRefused(moduleNo_, cboYA->currentText(), cboRefNo->currentText(), profile().postRight);
    };
    in.main = &gConnMain;
    in.ask = msgbox::Show;
    return in;
}

void ExportDialogBase::focusControl(const QString& name)
{
    if (name.isEmpty())
        return;
    if (auto* w = findChild<QWidget*>(name))
        w->setFocus();
}

RightAnswer ExportDialogBase::mayPost() const
{
    return tpui::AskAllowed(moduleNo_, cboYA->currentText(), cboRefNo->currentText(), profile().postRight);
}

RightAnswer ExportDialogBase::mayRefresh() const
{
    if (profile().refreshRight.isEmpty())
        return RightAnswer::Allowed;
    return tpui::AskAllowed(moduleNo_, cboYA->currentText(), cboRefNo->currentText(), profile().refreshRight);
}

void ExportDialogBase::ApplyExportRights(const QString& ya, const QString& refNo)
{
    tpui::EnableForRight(cmdPost, moduleNo_, ya, refNo, profile().postRight);
    if (!profile().refreshRight.isEmpty())
        tpui::EnableForRight(cmdRefresh, moduleNo_, ya, refNo, profile().refreshRight);
}

void ExportDialogBase::cmdPost_Click()
{
    formexport::PostInput in = postInput();
    const bool wasEnabled = cmdPost->isEnabled();
    cmdPost->setEnabled(false);
    const formexport::PostResult result = formexport::Post(profile(), in);
    cmdPost->setEnabled(wasEnabled);
    focusControl(result.focus);
}

void ExportDialogBase::cmdRefresh_Click()
{
    focusControl(formexport::Refresh(
        profile(), cboYA->currentText(), [this] { return mayRefresh(); }, msgbox::Show));
}
