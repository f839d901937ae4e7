/*
 * Carries a year of assessment forward to the next, for one taxpayer or for the whole office, from
 * a single window. The taxpayer, the year and the ticked options are read into a request.
 * Questions are put and answered before the run writes, and the run reports back through callbacks
 * that move the bar. The Update button follows the user's Posting right for the taxpayer and year
 * shown, so each path that changes those boxes, or disables the button, ends by applying the right
 * again. Two flags, one for a running office run and one for a cancel asked, link the buttons, the
 * close event and that run.
 */
#include "yearend/frmUpdateYear.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/taxpayer_identity.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace {

const QString kCaller = QStringLiteral("Year End Processing");

// The object name is what findChild and the focus of a stopped run go by. The caption is read as
// Latin-1, and a "&&" in it shows as one ampersand, since a single one would mark a shortcut key.
QCheckBox* option(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The steps of a run that the bar counts, with their weights.
int weight(yearend::Step s)
{
    // Only the proportions matter. A run with just the current year ticked counts 1 for the year,
    // 3 for the computation and 1 for the sources, 5 in all, so the computation takes three fifths
    // of the bar.
    switch (s) {
        case yearend::Step::ProfitLoss:
            return 6;
        case yearend::Step::Computation:
            return 3;
        default:
            return 1;
    }
}

// A box left with the start of a value is completed to the first value found; one that starts
// none is said, and keeps the focus.
void completeOrSayNotFound(QComboBox* box, notfound::Kind kind,
                           const std::function<std::optional<QString>(const QString&)>& firstStartingWith)
{
    const QString text = box->currentText().trimmed();
    // An empty box is left alone, so the user can tab through without being stopped.
    if (text.isEmpty())
        return;
    std::optional<QString> found;
    // A lookup that failed ends here: it must not be told as a value that was not found.
    if (!forms::Reported([&] { found = firstStartingWith(text); }))
        return;
    if (found) {
        // Setting the text fires the box's change handler, so the prefix and the Update button
        // follow the completed value.
        box->setEditText(*found);
        return;
    }
    msgbox::MsgBox(notfound::Message(kind, text), msgbox::vbExclamation, msgbox::kCaution);
    // The focus is given back after the message closes, so that the user lands in the box to be
    // corrected.
    box->setFocus();
}

}  // namespace

// The order matters: the layout needs the controls made, and the handlers are connected last so
// that setting the controls up does not run them.
frmUpdateYear::frmUpdateYear()
{
    makeControls();
    layOutControls();
    connectControls();
}

// The object names given here are part of the contract with the run, which names the control to
// focus by such a name when it stops.
void frmUpdateYear::makeControls()
{
    setObjectName(QStringLiteral("frmUpdateYear"));
    setWindowTitle(QStringLiteral("Year End Processing"));
    Label1 = tpui::NewLabel(this, QStringLiteral("Reference No."));
    Label1->setObjectName(QStringLiteral("Label1"));
    lblPrefix = tpui::NewPrefixLabel(this);
    cboRefNo = NewDropDownCombo(this, QStringLiteral("cboRefNo"));
    // Text typed by the user is a search or a value for the run, never a new entry of the list.
    cboRefNo->setInsertPolicy(QComboBox::NoInsert);
    Toolbar1 = new tpui::LookupBar(this, QStringLiteral("Toolbar1"), false);
    Label2 = tpui::NewLabel(this, QStringLiteral("Current Y/A"));
    Label2->setObjectName(QStringLiteral("Label2"));
    cboYA = forms::namedChild<QComboBox>(this, QStringLiteral("cboYA"));
    cboYA->setEditable(true);
    cboYA->setInsertPolicy(QComboBox::NoInsert);
    Toolbar2 = new tpui::LookupBar(this, QStringLiteral("Toolbar2"), false);
    chkCurrYear = option(this, "chkCurrYear", "Update Current Y/A to next year");
    chkCurrBS = option(this, "chkCurrBS", "Carry forward Balance Sheet to next year");
    chkCurrPL = option(this, "chkCurrPL", "Carry forward Profit && Loss Account to next year");
    chkCurrRent = option(this, "chkCurrRent", "Carry forward Rental to next year");
    chkCurrDiv = option(this, "chkCurrDiv", "Carry forward Dividend to next year");
    chkCurrEmp = option(this, "chkCurrEmp", "Carry Forward Employment Income to next year");
    chkAllTaxpayers = option(this, "chkAllTaxpayers", "Every taxpayer with a computation of the Y/A");
    ProgressBar1 = forms::namedChild<QProgressBar>(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    lblProgress = tpui::NewLabel(this, QString());
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    cmdUpdate = tpui::NewButton(this, QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    cmdCancel = tpui::NewButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    // Cancel is enabled by the first progress report of an office run and disabled again when that
    // run ends.
    cmdCancel->setEnabled(false);
    // Cancel stops a run of the whole office; Close leaves the window between runs.
    cmdClose = tpui::NewButton(this, QStringLiteral("cmdClose"), QStringLiteral("C&lose"));
}

void frmUpdateYear::layOutControls()
{
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(lblPrefix, 0, 1);
    grid->addWidget(cboRefNo, 0, 2);
    grid->addWidget(Toolbar1, 0, 3);
    grid->addWidget(chkAllTaxpayers, 1, 2);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(cboYA, 2, 2);
    grid->addWidget(Toolbar2, 2, 3);
    grid->setColumnStretch(2, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    for (QCheckBox* box : {chkCurrYear, chkCurrBS, chkCurrPL, chkCurrRent, chkCurrDiv, chkCurrEmp})
        v->addWidget(box);
    v->addStretch(1);
    v->addWidget(ProgressBar1);
    v->addWidget(lblProgress);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdUpdate);
    bottom->addWidget(cmdCancel);
    bottom->addWidget(cmdClose);
    v->addLayout(bottom);
    resize(forms::twipsToPixels(6000), forms::twipsToPixels(4400));
}

void frmUpdateYear::connectControls()
{
    // The list is filled when it is dropped down, and the typed text is put back afterwards
    // because filling a combo can replace it.
    cboRefNo->onDropDown = [this] {
        forms::Reported([&] {
            const QString typed = cboRefNo->currentText();
            FillRefNoCombo(cboRefNo);
            cboRefNo->setEditText(typed);
        });
    };
    // This fires for text set by code as well as for typing, so a value put in by the finder or by
    // completion is handled alike.
    connect(cboRefNo, &QComboBox::currentTextChanged, this, [this] { cboRefNo_Change(); });
    OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
    connect(cboYA, &QComboBox::currentTextChanged, this, [this] { applyRightIfGiven(); });
    OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
    for (tpui::LookupBar* bar : {Toolbar1, Toolbar2})
        bar->onButton = [this, bar](const QString& key) {
            if (key == QLatin1String("Search"))
                Toolbar_ButtonClick(bar);
        };
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUpdateYear::cmdUpdate_Click);
    // The click only raises a flag. The run reads it at the end of the progress call whose event
    // loop delivered the click.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(chkAllTaxpayers, &QCheckBox::toggled, this, [this] { chkAllTaxpayers_Click(); });
}

void frmUpdateYear::Form_Load(QWidget* caller)
{
    // The module number comes first: every later question about the Posting right is asked with
    // it.
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
    forms::Reported([&] { FillYearCombo(cboYA); });
    // The window opens with "Update Current Y/A to next year" alone ticked: the sources and the
    // balances they bring forward are what every year end carries. The run asks before it
    // replaces anything the next year holds.
    yearend::Options opening;
    opening.currentYear = true;
    setOptions(opening);
    chkAllTaxpayers->setChecked(false);
    // The window opens on the working taxpayer and year (the default account) or on nothing: a
    // taxpayer made the working one by his new profile, with no working year, or the newest year
    // of the list, would be carried by an Update pressed without looking.
    const bool working = !gCurRefNo.trimmed().isEmpty() && !gCurYA.trimmed().isEmpty();
    cboRefNo->setEditText(working ? gCurRefNo.trimmed() : QString());
    // Filling the list may have selected an entry. The selection is cleared before the text is
    // set, so that the box shows only what is given here.
    cboYA->setCurrentIndex(-1);
    cboYA->setEditText(working ? gCurYA.trimmed() : QString());
    // Applied directly, because applyRightIfGiven does nothing when both boxes are empty and
    // unchanged text sends no signal.
    ApplyPostingRight(cboYA->currentText(), cboRefNo->currentText());
}

yearend::Options frmUpdateYear::options() const
{
    yearend::Options o;
    o.currentYear = chkCurrYear->isChecked();
    o.balanceSheet = chkCurrBS->isChecked();
    o.profitLoss = chkCurrPL->isChecked();
    o.rental = chkCurrRent->isChecked();
    o.dividend = chkCurrDiv->isChecked();
    o.employment = chkCurrEmp->isChecked();
    return o;
}

// The counterpart of options(): a new option has to be added to both, or a run's answer would not
// show in the window.
void frmUpdateYear::setOptions(const yearend::Options& o)
{
    chkCurrYear->setChecked(o.currentYear);
    chkCurrBS->setChecked(o.balanceSheet);
    chkCurrPL->setChecked(o.profitLoss);
    chkCurrRent->setChecked(o.rental);
    chkCurrDiv->setChecked(o.dividend);
    chkCurrEmp->setChecked(o.employment);
}

void frmUpdateYear::ApplyPostingRight(const QString& ya, const QString& refNo)
{
    tpui::EnableForRight(cmdUpdate, moduleNo_, ya.trimmed(), refNo.trimmed(), QStringLiteral("Posting"));
}

// With both boxes empty in a single-taxpayer run, the button stays as it was. Otherwise the right
// is asked with whatever is filled in, even if one of the two is empty.
void frmUpdateYear::applyRightIfGiven()
{
    // The office-wide run asks each taxpayer's right as it comes to him: the button follows the
    // year's.
    if (chkAllTaxpayers->isChecked())
        ApplyPostingRight(cboYA->currentText(), QString());
    else if (!cboRefNo->currentText().isEmpty() || !cboYA->currentText().isEmpty())
        ApplyPostingRight(cboYA->currentText(), cboRefNo->currentText());
}

// Unlike applyRightIfGiven, this asks the right even with both boxes empty, since the meaning of
// the button has just changed. The taxpayer's text is kept while disabled and counts again once
// the box is unticked.
void frmUpdateYear::chkAllTaxpayers_Click()
{
    const bool all = chkAllTaxpayers->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, lblPrefix, cboRefNo, Toolbar1})
        w->setEnabled(!all);
    if (all)
        ApplyPostingRight(cboYA->currentText(), QString());
    else
        ApplyPostingRight(cboYA->currentText(), cboRefNo->currentText());
}

// While an office run is on the stack, closing the window becomes a request to cancel and the
// window stays, as the run's callback still uses its controls. The user closes it again once the
// run has ended.
void frmUpdateYear::closeEvent(QCloseEvent* event)
{
    if (officeRunning_) {
        cancelRequested_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The taxpayer controls are not among those locked and unlocked here: the ticked office box
// already has them disabled, and they must stay so afterwards.
void frmUpdateYear::runOffice()
{
    yearend::OfficeRequest request;
    request.ya = cboYA->currentText();
    request.options = options();
    request.allowed = tpui::Rights(moduleNo_);
    // Only Cancel acts while the run goes on: the events between two taxpayers reach it.
    const std::vector<QWidget*> locked = {cboYA,     Toolbar2,    chkAllTaxpayers, chkCurrYear, chkCurrBS,
                                          chkCurrPL, chkCurrRent, chkCurrDiv,      chkCurrEmp,  cmdUpdate,
                                          cmdClose};
    request.progress = [&](const yearend::OfficeProgress& p) {
        // The first report marks the start of the run, so the controls are locked only once the
        // question has been answered. A cancel flag left from an earlier run is cleared at the
        // same moment.
        if (!officeRunning_) {
            officeRunning_ = true;
            cancelRequested_ = false;
            for (QWidget* w : locked)
                w->setEnabled(false);
            cmdCancel->setEnabled(true);
        }
        // With 3 of 8 taxpayers done the bar stands at 37, the fraction being cut off. The maximum
        // guards against a total of zero, and the 100LL keeps the product from overflowing an int.
        ProgressBar1->setValue(static_cast<int>(100LL * p.done / std::max(1, p.total)));
        lblProgress->setText(p.text());
        // User input is let through here, unlike in the single run: without it a click on Cancel
        // would not arrive until the run was over.
        QApplication::processEvents();
        return !cancelRequested_;
    };
    computation::ComputationContext ctx = computation::ProgramContext();
    yearend::OfficeResult result;
    // The answer holds either a refusal, which ends the matter, or a question. Only a Yes starts
    // the run, and the same answer object is handed on to it.
    const yearend::OfficeQuestion asked = yearend::AskOffice(ctx.main, request);
    if (asked.refusal) {
        msgbox::Show(*asked.refusal);
    } else if (msgbox::Show(*asked.question) == msgbox::vbYes) {
        result = yearend::runOffice(ctx, request, asked);
        if (result.told)
            msgbox::Show(*result.told);
    }
    // Reached after a refusal or a No as well, where nothing was locked and these resets change
    // nothing. The flag has to fall, or the window could not be closed.
    officeRunning_ = false;
    for (QWidget* w : locked)
        w->setEnabled(true);
    cmdCancel->setEnabled(false);
    lblProgress->clear();
    ProgressBar1->setValue(0);
    // The run goes on to the next year when it went through to its end.
    if (result.outcome == yearend::Outcome::Done && !result.cancelled && result.stoppedBy.isEmpty())
        cboYA->setEditText(result.nextYear);
    // The unlocking above enabled Update without asking, so the right is applied last, for the
    // year now shown.
    applyRightIfGiven();
}

// Runs at each change of the text, so the prefix appears as soon as the typed number is a
// taxpayer's.
void frmUpdateYear::cboRefNo_Change()
{
    const QString ref = cboRefNo->currentText().trimmed();
    if (!ref.isEmpty()) {
        forms::Reported([&] {
            if (const auto who = income::FindTaxpayerIdentity(gConnMain, ref))
                lblPrefix->setText(who->prefix.trimmed());
        });
    }
    applyRightIfGiven();
}

void frmUpdateYear::cboRefNo_LostFocus()
{
    completeOrSayNotFound(cboRefNo, notfound::Kind::Taxpayer, [](const QString& text) -> std::optional<QString> {
        // Only a taxpayer the user may see completes the text.
        const taxpayer::VisibleCheck visible = tpui::PayerVisible();
        // The first match in the list's order wins, and case counts. If "100" is hidden from the
        // user and "105" is not, typing "10" gives "105". If every match is hidden, the message is
        // the same as for a number that does not exist.
        for (const QString& ref : taxpayer::LookupValues(gConnMain, taxpayer::LookupList::ReferenceNumber))
            if (ref.startsWith(text) && visible(QString(), ref))
                return ref;
        return std::nullopt;
    });
}

void frmUpdateYear::cboYA_LostFocus()
{
    completeOrSayNotFound(cboYA, notfound::Kind::Year, [](const QString& text) {
        return taxpayer::FirstStartingWith(gConnMain, taxpayer::LookupList::Year, text);
    });
}

void frmUpdateYear::Toolbar_ButtonClick(tpui::LookupBar* bar)
{
    forms::Reported([&] {
        if (bar == Toolbar1) {
            tpui::ClearUnlessListed(cboRefNo, taxpayer::LookupList::ReferenceNumber);
            // The target is set before the finder is called, because the call itself does not say
            // which box is to take the chosen value.
            gFinderTarget = cboRefNo;
            // The lookup lists only the taxpayers the user may see.
            FindTaxpayer(QString(), kCaller);
        } else {
            tpui::ClearUnlessListed(cboYA, taxpayer::LookupList::Year);
            gFinderTarget = cboYA;
            FindYearOfAssessment(kCaller);
        }
    });
}

void frmUpdateYear::cmdUpdate_Click()
{
    // A disabled button sends no click of its own, but the slot can still be called directly, and
    // the right must hold then too.
    if (!cmdUpdate->isEnabled())
        return;
    if (chkAllTaxpayers->isChecked()) {
        runOffice();
        return;
    }
    yearend::Request request;
    request.refNo = cboRefNo->currentText();
    request.ya = cboYA->currentText();
    request.options = options();
    request.allowed = tpui::Rights(moduleNo_);
    int total = 0, done = 0;
    request.beforeStep = [&](yearend::Step s) {
        // A total of zero marks the first step. Once set it is at least 4, the year and the
        // computation being counted in every run, so the division below cannot be by zero.
        if (total == 0) {
            // The bar's total is fixed when the writing begins, by the options still ticked.
            const yearend::Options& t = request.options;
            total = weight(yearend::Step::YearOfAssessment) + weight(yearend::Step::Computation);
            total += (t.currentYear ? weight(yearend::Step::Sources) : 0) +
                     (t.profitLoss ? weight(yearend::Step::ProfitLoss) : 0) +
                     (t.balanceSheet ? weight(yearend::Step::BalanceSheet) : 0) +
                     (t.dividend ? weight(yearend::Step::Dividends) : 0) +
                     (t.rental ? weight(yearend::Step::Rental) : 0) +
                     (t.employment ? weight(yearend::Step::Employment) : 0);
            cmdUpdate->setEnabled(false);
        }
        // The bar shows the weight of the steps before this one, whose own weight is added
        // afterwards. In a run of total 5, a step that follows one of weight 1 begins at 20.
        ProgressBar1->setValue(100 * done / total);
        done += weight(s);
        // The window repaints, but clicks and keys wait, so that nothing the user does can change
        // the boxes in the middle of the writing.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Each step moves the bar as it begins: the end of the last one is the whole run.
    request.written = [&] {
        ProgressBar1->setValue(ProgressBar1->maximum());
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    computation::ComputationContext ctx = computation::ProgramContext();
    yearend::Result result;
    {
        forms::WaitCursor wait;
        // The checks and questions first, each box in turn; then the run they let through.
        yearend::Questions asked(ctx.main, request);
        // Each answer is given back before the next box is asked for, so that a later question can
        // depend on an earlier answer.
        while (const std::optional<msgbox::Box> box = asked.next())
            asked.answer(msgbox::Show(*box));
        // The run takes the same questions object, and so knows what was answered. It is called
        // even when the questions ended in a stop, and the outcome then says so.
        result = yearend::run(ctx, request, asked);
    }
    if (result.told)
        msgbox::Show(*result.told);
    // Options a check or a No left out show unticked.
    setOptions(request.options);
    switch (result.outcome) {
        case yearend::Outcome::Stopped:
            // The focus is the object name of a control of this window; where none bears it, the
            // focus stays where it is.
            if (QWidget* w = findChild<QWidget*>(result.focus))
                w->setFocus();
            break;
        case yearend::Outcome::Done:
            // The window moves on to the year just made, so that another Update would carry that
            // one.
            cboYA->setEditText(result.nextYear);
            break;
        case yearend::Outcome::Failed:
            break;
    }
    ProgressBar1->setValue(0);
    // Reached for every outcome: the first step disabled Update, and this gives it back if the
    // right allows it for the year now shown.
    ApplyPostingRight(cboYA->currentText(), cboRefNo->currentText());
}

void registerYearEndWindow()
{
    menu::registerCallerWindow<frmUpdateYear>("frmUpdateYear");
}
