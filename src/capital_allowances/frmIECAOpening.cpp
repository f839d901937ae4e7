#include "capital_allowances/frmIECAOpening.h"

#include "capital_allowances/ca_window_support.h"
#include "capital_allowances/opening_workbook.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/taxpayer_identity.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "platform/workbook.h"
#include "session/MainModule.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace capital_allowances;

namespace {

std::function<void()>& openingBalancesImported()
{
    static std::function<void()> handler;
    return handler;
}

const QString kCaller = QStringLiteral("Capital Allowance - Export/Import");
const QString kFilter = QStringLiteral("Microsoft Excel Files (*.xlsx)");
const QString kExtension = QStringLiteral(".xlsx");
const QString kOpenSetting = QStringLiteral("CAOpeningOpenWorkbook");

void caution(const QString& text)
{
    msgbox::MsgBox(text, msgbox::vbExclamation, msgbox::kCaution);
}

}  // namespace

frmIECAOpening::frmIECAOpening()
{
    setObjectName(QStringLiteral("frmIECAOpening"));
    setWindowTitle(QStringLiteral("Import / Export Capital Allowances Opening"));

    buildImportFrame();
    buildExportFrame();
    chkOpenWorkbook =
        forms::namedChild<QCheckBox>(this, QStringLiteral("chkOpenWorkbook"),
                                     QStringLiteral("Open the workbook in the spreadsheet program when done"));
    cmdNew = tpui::NewButton(this, QStringLiteral("cmdNew"), QStringLiteral("&New Template"));
    cmdImport = tpui::NewButton(this, QStringLiteral("cmdImport"), QStringLiteral("&Import"));
    cmdExport = tpui::NewButton(this, QStringLiteral("cmdExport"), QStringLiteral("&Export"));
    sbStatus = forms::namedChild<QStatusBar>(this, QStringLiteral("sbStatus"));
    sbStatus->setSizeGripEnabled(false);
    panel1_ = new QLabel(sbStatus);
    // A long text (an error naming a long path) stays in the status bar, not widening the window.
    panel1_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sbStatus->addWidget(panel1_, 1);

    layOut();
    connectRules();
}

// Import: the workbook to read.
void frmIECAOpening::buildImportFrame()
{
    optImport = forms::namedChild<QRadioButton>(this, QStringLiteral("optImport"));
    frImport = forms::namedChild<QGroupBox>(this, QStringLiteral("frImport"), QStringLiteral("Import"));
    txtFilePath = tpui::NewBox(frImport, QStringLiteral("txtFilePath"));
    cmdBrowse = tpui::NewButton(frImport, QStringLiteral("cmdBrowse"), QStringLiteral("..."));
    cmdBrowse->setFixedWidth(forms::twipsToPixels(400));
    {
        auto* h = new QHBoxLayout(frImport);
        h->addWidget(tpui::NewLabel(frImport, QStringLiteral("File To Import")));
        h->addWidget(txtFilePath, 1);
        h->addWidget(cmdBrowse);
    }
}

// Export: the taxpayer and, or not, the year whose balances are written.
void frmIECAOpening::buildExportFrame()
{
    optExport = forms::namedChild<QRadioButton>(this, QStringLiteral("optExport"));
    frExport = forms::namedChild<QGroupBox>(this, QStringLiteral("frExport"), QStringLiteral("Export"));
    lblPrefix = tpui::NewPrefixLabel(frExport);
    cboRefNo = ca_ui::NewCodeCombo(frExport, "cboRefNo");
    cboYA = ca_ui::NewCodeCombo(frExport, "cboYA");
    Toolbar1 = new tpui::LookupBar(frExport, QStringLiteral("Toolbar1"), false);
    Toolbar3 = new tpui::LookupBar(frExport, QStringLiteral("Toolbar3"), false);
    {
        auto* g = new QGridLayout(frExport);
        g->addWidget(tpui::NewLabel(frExport, QStringLiteral("Reference No")), 0, 0);
        g->addWidget(lblPrefix, 0, 1);
        g->addWidget(cboRefNo, 0, 2);
        g->addWidget(Toolbar1, 0, 3);
        g->addWidget(tpui::NewLabel(frExport, QStringLiteral("Year")), 1, 0);
        g->addWidget(cboYA, 1, 2);
        g->addWidget(Toolbar3, 1, 3);
        // The reference number is required; only the year may be left blank.
        g->addWidget(tpui::NewLabel(frExport, QStringLiteral("(Leave the year blank for all years)")), 2, 2);
        g->setColumnStretch(2, 1);
    }
}

void frmIECAOpening::layOut()
{
    auto* modes = new QGridLayout;
    modes->addWidget(optImport, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    modes->addWidget(frImport, 0, 1);
    modes->addWidget(optExport, 1, 0, Qt::AlignTop | Qt::AlignLeft);
    modes->addWidget(frExport, 1, 1);
    modes->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNew);
    buttons->addStretch(1);
    buttons->addWidget(cmdImport);
    buttons->addStretch(1);
    buttons->addWidget(cmdExport);
    auto* v = new QVBoxLayout(this);
    v->addLayout(modes);
    v->addWidget(
        tpui::NewLabel(this, QStringLiteral("Note : Close all related files before import / export operation.")));
    v->addWidget(chkOpenWorkbook);
    v->addStretch(1);
    v->addLayout(buttons);
    v->addWidget(sbStatus);
    resize(forms::twipsToPixels(7800), forms::twipsToPixels(4600));
}

void frmIECAOpening::connectRules()
{
    connect(optImport, &QRadioButton::clicked, this, &frmIECAOpening::optImport_Click);
    connect(optExport, &QRadioButton::clicked, this, &frmIECAOpening::optExport_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmIECAOpening::cmdBrowse_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmIECAOpening::cmdNew_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmIECAOpening::cmdImport_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmIECAOpening::cmdExport_Click);
    connect(chkOpenWorkbook, &QCheckBox::toggled, this, [](bool on) {
        settings::SaveSetting(QStringLiteral("Settings"), kOpenSetting, on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(cboRefNo, &QComboBox::currentTextChanged, this, [this] {
        refNoChanged();
        comboChanged();
    });
    connect(cboYA, &QComboBox::currentTextChanged, this, [this] { comboChanged(); });
    OnLostFocus(cboRefNo, [this] { completeOnLeave(cboRefNo, false); });
    OnLostFocus(cboYA, [this] { completeOnLeave(cboYA, true); });
    Toolbar1->onButton = [this](const QString& key) {
        tpui::ClearUnlessListed(cboRefNo, taxpayer::LookupList::ReferenceNumber);
        if (key != QLatin1String("Search"))
            return;
        gFinderTarget = cboRefNo;
        FindTaxpayer(cboYA->currentText(), kCaller);
    };
    Toolbar3->onButton = [this](const QString& key) {
        tpui::ClearUnlessListed(cboYA, taxpayer::LookupList::Year);
        if (key != QLatin1String("Search"))
            return;
        gFinderTarget = cboYA;
        FindYearOfAssessment(kCaller);
    };
}

void frmIECAOpening::Form_Load(QWidget* caller, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    forms::disableCallerWhileOpen(this, caller);
    forms::Reported([&] {
        FillRefNoCombo(cboRefNo);
        FillYearCombo(cboYA);
    });
    for (QComboBox* c : {cboRefNo, cboYA}) {
        const QSignalBlocker quiet(c);
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    lblPrefix->clear();
    {
        const QSignalBlocker quiet(chkOpenWorkbook);
        chkOpenWorkbook->setChecked(settings::GetSetting(QStringLiteral("Settings"), kOpenSetting) ==
                                    QLatin1String("1"));
    }
    exportAllowed_ = true;
    cmdNew->setEnabled(true);
    optImport->setChecked(true);
    optImport_Click();
}

QString frmIECAOpening::statusText() const
{
    return panel1_->text();
}

void frmIECAOpening::setStatus(const QString& text)
{
    panel1_->setText(text);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmIECAOpening::applyMode()
{
    const bool importing = optImport->isChecked();
    frImport->setEnabled(importing);
    cmdImport->setEnabled(importing);
    frExport->setEnabled(!importing);
    cmdExport->setEnabled(!importing && exportAllowed_);
    setStatus(QStringLiteral("Ready"));
}

void frmIECAOpening::optImport_Click()
{
    optImport->setChecked(true);
    applyMode();
}

void frmIECAOpening::optExport_Click()
{
    optExport->setChecked(true);
    applyMode();
}

void frmIECAOpening::refNoChanged()
{
    const QString ref = cboRefNo->currentText().trimmed();
    if (ref.isEmpty())
        return;
    forms::Reported([&] {
        if (const auto who = income::FindTaxpayerIdentity(gConnMain, ref))
            lblPrefix->setText(who->prefix.trimmed());
    });
}

void frmIECAOpening::comboChanged()
{
    if (!cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty())
        ApplyImportExportRight(cboYA->currentText(), cboRefNo->currentText());
}

void frmIECAOpening::ApplyImportExportRight(const QString& ya, const QString& refNo)
{
    const RightAnswer answer = tpui::AskAllowed(moduleNo_, ya, refNo, QStringLiteral("ImportExport"));
    if (answer == RightAnswer::Unanswered)
        return;  // the failure was said; the buttons keep their state
    exportAllowed_ = answer == RightAnswer::Allowed;
    cmdNew->setEnabled(exportAllowed_);
    cmdExport->setEnabled(exportAllowed_ && optExport->isChecked());
}

void frmIECAOpening::completeOnLeave(QComboBox* box, bool years)
{
    ca_ui::CompleteFromList(box, years ? taxpayer::LookupList::Year : taxpayer::LookupList::ReferenceNumber);
}

void frmIECAOpening::cmdBrowse_Click()
{
    txtFilePath->clear();
    if (const auto path = files::getOpenFileName(windowTitle(), QString(), kFilter))
        txtFilePath->setText(*path);
}

QString frmIECAOpening::chooseSaveName()
{
    // The extension is added before the question whether to replace a file of that name.
    const auto chosen = files::getSaveFileName(windowTitle(), QString(), kFilter, kExtension, msgbox::Show);
    if (!chosen || chosen->trimmed().isEmpty())
        return {};
    return *chosen;
}

bool frmIECAOpening::VerifyDataRequest()
{
    if (cboRefNo->currentText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Please select Reference No"), msgbox::vbOKOnly);
        return false;
    }
    int disposed = 0;
    if (OpeningRowsToExport(gConnMain, cboRefNo->currentText(), cboYA->currentText(), &disposed).empty()) {
        // The list window shows balances whose assets are gone; the workbook takes only what is
        // left to claim on, and says so rather than that there is nothing.
        msgbox::MsgBox(disposed > 0 ? QStringLiteral("No Record Found: the assets of the opening balances have all "
                                                     "been disposed of, and disposed assets are left out of the "
                                                     "export.")
                                    : QStringLiteral("No Record Found"),
                       msgbox::vbOKOnly);
        return false;
    }
    return true;
}

void frmIECAOpening::cmdNew_Click()
{
    if (!cmdNew->isEnabled())
        return;
    const QString name = chooseSaveName();
    if (name.isEmpty())
        return;
    try {
        NewOpeningWorkbook().saveAs(name);
        setStatus(QStringLiteral("New Template Created"));
    } catch (const workbook::WorkbookError& e) {
        caution(e.description());
        setStatus(QStringLiteral("Error - ") + e.description());
    }
}

void frmIECAOpening::cmdExport_Click()
{
    if (!cmdExport->isEnabled())
        return;
    try {
        if (!VerifyDataRequest())
            return;
        const QString name = chooseSaveName();
        if (name.isEmpty())
            return;
        setStatus(QStringLiteral("Preparing To Export"));
        workbook::Workbook wb = NewOpeningWorkbook();
        setStatus(QStringLiteral("Exporting..."));
        const std::vector<QStringList> rows =
            OpeningRowsToExport(gConnMain, cboRefNo->currentText(), cboYA->currentText());
        WriteOpeningRows(wb, rows, [this](int n) { setStatus(QStringLiteral("Exporting Record No : %1").arg(n)); });
        wb.saveAs(name);
        setStatus(QStringLiteral("Export completed"));
        offerWorkbook(name);
    } catch (const workbook::WorkbookError& e) {
        caution(e.description());
        setStatus(QStringLiteral("Error - ") + e.description());
    } catch (const db::DbError& e) {
        caution(e.description());
        setStatus(QStringLiteral("Error - ") + e.description());
    }
}

void frmIECAOpening::offerWorkbook(const QString& path)
{
    if (chkOpenWorkbook->isChecked())
        shell::OpenDocument(path);
}

void frmIECAOpening::cmdImport_Click()
{
    if (!cmdImport->isEnabled())
        return;
    const QString path = txtFilePath->text().trimmed();
    if (path.isEmpty())
        return;
    // One run at a time: the recomputation lets window events through.
    cmdImport->setEnabled(false);
    const auto done = qScopeGuard([this] { cmdImport->setEnabled(optImport->isChecked()); });
    setStatus(QStringLiteral("Preparing To Read From Source..."));
    QString failure;
    try {
        const Ask ask = [](const QString& prompt) {
            return msgbox::MsgBox(prompt, msgbox::vbYesNo | msgbox::vbCritical, msgbox::kCaution) == msgbox::vbYes;
        };
        computation::ComputationContext ctx = computation::ProgramContext();
        const OpeningImport outcome = ImportOpeningWorkbookFile(ctx, path, ask, tpui::Rights(moduleNo_),
                                                                [this](const QString& s) { setStatus(s); });
        if (outcome.imported > 0)
            if (const auto& shown = openingBalancesImported())
                shown();
        const QString message = OpeningImportMessage(outcome);
        if (!outcome.saveFailure.isEmpty()) {
            // Posted: the run has not failed, only the file could not take the keys.
            setStatus(QStringLiteral("Import Completed - the workbook was not saved"));
            caution(message);
            return;
        }
        setStatus(outcome.imported > 0 ? QStringLiteral("Import Completed") : QStringLiteral("No Data Imported"));
        if (!message.isEmpty())
            caution(message);
        if (!outcome.formulaCells.isEmpty()) {
            QStringList cells = outcome.formulaCells.mid(0, 10);
            if (outcome.formulaCells.size() > 10)
                cells << QStringLiteral("%1 more").arg(outcome.formulaCells.size() - 10);
            msgbox::MsgBox(QStringLiteral("Cells with formulas were imported with the values the spreadsheet program "
                                          "last worked out for them: %1.")
                               .arg(cells.join(QStringLiteral(", "))),
                           msgbox::vbInformation, msgbox::kCaution);
        }
        if (outcome.headerMatches)
            offerWorkbook(path);
        return;
    } catch (const workbook::WorkbookError& e) {
        failure = e.description();
    } catch (const platform::Failure& f) {
        failure = f.description();
    } catch (const Refused& r) {
        failure = r.refusal().message;
    }
    // Nothing was posted and the workbook on disk is as it was.
    caution(failure);
    setStatus(QStringLiteral("Error - ") + failure);
}

void OnOpeningBalancesImported(std::function<void()> handler)
{
    openingBalancesImported() = std::move(handler);
}

void OpenCAWorkbookWindow(QWidget* opener, const QString& moduleNo)
{
    if (auto* open = forms::loaded<frmIECAOpening>()) {
        forms::showModeless(open);
        return;
    }
    auto* w = forms::form<frmIECAOpening>();
    w->Form_Load(opener, moduleNo);
    forms::ShowListForm(w);
}
