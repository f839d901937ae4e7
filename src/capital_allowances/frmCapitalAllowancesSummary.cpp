#include "capital_allowances/frmCapitalAllowancesSummary.h"

#include "capital_allowances/ca_window_support.h"
#include "capital_allowances/opening_store.h"
#include "income/common/taxpayer_identity.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "reference/ReferenceCombos.h"
#include "session/MainModule.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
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
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace capital_allowances;

namespace {

void information(const QString& text)
{
    msgbox::MsgBox(text, msgbox::vbInformation, msgbox::kCaution);
}

void exclamation(const QString& text)
{
    msgbox::MsgBox(text, msgbox::vbExclamation, msgbox::kCaution);
}

// Each schedule's window: its name, and how the finders it opens name it.
struct ScheduleWindow {
    const char* name;
    const char* callerTitle;
};
ScheduleWindow scheduleWindow(ScheduleKind kind)
{
    switch (kind) {
        case ScheduleKind::Summary:
            return {"frmCapitalAllowancesSummary", "Capital Allowance - Summary Report"};
        case ScheduleKind::Detail:
            return {"frmCapitalAllowancesSummaryDetail", "Capital Allowance - Detail Report"};
        case ScheduleKind::Reconciliation:
            return {"frmCapitalAllowancesSummaryDetail2", "Capital Allowance - FA Rec Report"};
        default:
            return {"frmCapitalAllowancesSummaryDetail3", "Capital Allowance - Hire Purchase Report"};
    }
}

QString windowName(ScheduleKind kind)
{
    return QLatin1String(scheduleWindow(kind).name);
}

QString caption(ScheduleKind kind)
{
    return kind == ScheduleKind::HirePurchase ? QStringLiteral("Hire Purchase Report") : ScheduleTitle(kind);
}

QCheckBox* tick(QWidget* parent, const char* name, const char* text)
{
    auto* box = new QCheckBox(QLatin1String(text), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A range's From and To row.
void rangeRow(QGridLayout* grid, int row, QWidget* parent, QWidget* from, QWidget* fromBar, QWidget* to, QWidget* toBar)
{
    grid->addWidget(tpui::NewLabel(parent, QStringLiteral("From")), row, 0);
    grid->addWidget(from, row, 1);
    if (fromBar)
        grid->addWidget(fromBar, row, 2);
    grid->addWidget(tpui::NewLabel(parent, QStringLiteral("To")), row, 3);
    grid->addWidget(to, row, 4);
    if (toBar)
        grid->addWidget(toBar, row, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
}

}  // namespace

CAScheduleWindow::CAScheduleWindow(ScheduleKind kind) : SourceChoiceWindow("Print"), kind_(kind)
{
    setObjectName(windowName(kind));
    setWindowTitle(caption(kind));

    // Taxpayer, year and source.
    auto* Frame3 = forms::namedChild<QGroupBox>(this, QStringLiteral("Frame3"));
    makeSourceBoxes(Frame3, new QGridLayout(Frame3),
                    kind == ScheduleKind::Summary ? QStringLiteral("Reference No.") : QStringLiteral("Reference No"));

    buildRateFrame();
    buildCategoryFrame();
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame3);
    v->addWidget(Frame4);
    v->addWidget(chkByCategory);
    v->addWidget(fraCategory);

    if (reconciliation())
        buildSubCategoryFrame(v);
    buildFooter(v);
    setTabOrders();
    connectRules();
}

// The rates to print, from one to another or all; not asked for a reconciliation.
void CAScheduleWindow::buildRateFrame()
{
    Frame4 = forms::namedChild<QGroupBox>(this, QStringLiteral("Frame4"));
    chkByRate = tick(Frame4, "chkByRate", "Print By Rates");
    chkByRate->setChecked(true);
    chkByRate->setEnabled(false);
    chkAll = tick(Frame4, "chkAll", "All &Rates");
    cboRateFrom = ca_ui::NewCodeCombo(Frame4, "cboRateFrom");
    cboRateTo = ca_ui::NewCodeCombo(Frame4, "cboRateTo");
    auto* rates = new QGridLayout(Frame4);
    rates->addWidget(chkByRate, 0, 0, 1, 3);
    rates->addWidget(chkAll, 0, 3, 1, 3);
    rangeRow(rates, 1, Frame4, cboRateFrom, nullptr, cboRateTo, nullptr);
    Frame4->setVisible(!reconciliation());
}

// The categories to print, from one to another or all.
void CAScheduleWindow::buildCategoryFrame()
{
    chkByCategory = tick(this, "chkByCategory", "&Print By Category");
    fraCategory = forms::namedChild<QGroupBox>(this, QStringLiteral("fraCategory"));
    chkCategoryAll = tick(fraCategory, "chkCategoryAll", "All &Category");
    cboCategoryFrom = ca_ui::NewCodeCombo(fraCategory, "cboCategoryFrom");
    cboCategoryTo = ca_ui::NewCodeCombo(fraCategory, "cboCategoryTo");
    Toolbar4 = new tpui::LookupBar(fraCategory, QStringLiteral("Toolbar4"), false);
    Toolbar5 = new tpui::LookupBar(fraCategory, QStringLiteral("Toolbar5"), false);
    auto* categories = new QGridLayout(fraCategory);
    categories->addWidget(chkCategoryAll, 0, 0, 1, 6);
    rangeRow(categories, 1, fraCategory, cboCategoryFrom, Toolbar4, cboCategoryTo, Toolbar5);
    if (reconciliation()) {
        chkByCategory->setChecked(true);
        chkByCategory->setEnabled(false);
    }
    if (kind_ == ScheduleKind::HirePurchase)
        chkCategoryAll->setChecked(true);
}

// A reconciliation's hire-purchase codes, from one to another or all.
void CAScheduleWindow::buildSubCategoryFrame(QVBoxLayout* v)
{
    chkBySubCategory = tick(this, "chkBySubCategory", "Print By &Hire Purchase Code");
    chkBySubCategory->setChecked(true);
    fraSubCategory = forms::namedChild<QGroupBox>(this, QStringLiteral("fraSubCategory"));
    chkSubCategoryAll = tick(fraSubCategory, "chkSubCategoryAll", "&All Hire Purchase Code");
    txtSubCategoryFrom = forms::namedChild<QLineEdit>(fraSubCategory, QStringLiteral("txtSubCategoryFrom"));
    txtSubCategoryTo = forms::namedChild<QLineEdit>(fraSubCategory, QStringLiteral("txtSubCategoryTo"));
    auto* codes = new QGridLayout(fraSubCategory);
    codes->addWidget(chkSubCategoryAll, 0, 0, 1, 6);
    rangeRow(codes, 1, fraSubCategory, txtSubCategoryFrom, nullptr, txtSubCategoryTo, nullptr);
    if (kind_ == ScheduleKind::HirePurchase)
        chkBySubCategory->setEnabled(false);
    v->addWidget(chkBySubCategory);
    v->addWidget(fraSubCategory);
    connect(chkSubCategoryAll, &QCheckBox::toggled, this, [this] { chkSubCategoryAll_Click(); });
    connect(chkBySubCategory, &QCheckBox::toggled, this, [this](bool on) { fraSubCategory->setEnabled(on); });
}

// The progress bar and View below a line.
void CAScheduleWindow::buildFooter(QVBoxLayout* v)
{
    auto* Frame1 = forms::namedChild<QFrame>(this, QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    ProgressBar1 = forms::namedChild<QProgressBar>(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    cmdView = tpui::NewButton(this, QStringLiteral("cmdView"), QStringLiteral("&View"));
    action_ = cmdView;
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar1, 1);
    bottom->addWidget(cmdView);
    v->addStretch(1);
    v->addWidget(Frame1);
    v->addLayout(bottom);
    resize(forms::twipsToPixels(6600), sizeHint().height());
}

// Tab order: the boxes, the selection, View.
void CAScheduleWindow::setTabOrders()
{
    QWidget* previous = cboRefNo;
    for (QWidget* w : std::initializer_list<QWidget*>{cboYA, cboSourceNo, chkAll, cboRateFrom, cboRateTo, chkByCategory,
                                                      chkCategoryAll, cboCategoryFrom, cboCategoryTo}) {
        setTabOrder(previous, w);
        previous = w;
    }
    if (reconciliation())
        for (QWidget* w : std::initializer_list<QWidget*>{chkBySubCategory, chkSubCategoryAll, txtSubCategoryFrom,
                                                          txtSubCategoryTo}) {
            setTabOrder(previous, w);
            previous = w;
        }
    setTabOrder(previous, cmdView);
}

void CAScheduleWindow::connectRules()
{
    wireSourceBoxes(true);
    OnGotFocus(cboRefNo, [this] { oldText_ = cboRefNo->currentText().trimmed(); });
    OnLostFocus(cboRefNo, [this] { refNoLeft(); });
    OnGotFocus(cboYA, [this] { oldText_ = cboYA->currentText().trimmed(); });
    OnLostFocus(cboYA, [this] { yearLeft(); });
    OnLostFocus(cboRateFrom, [this] { rateLeft(cboRateFrom); });
    OnLostFocus(cboRateTo, [this] { rateLeft(cboRateTo); });
    OnLostFocus(cboCategoryFrom, [this] { categoryLeft(cboCategoryFrom); });
    OnLostFocus(cboCategoryTo, [this] { categoryLeft(cboCategoryTo); });
    for (tpui::LookupBar* bar : {Toolbar4, Toolbar5})
        bar->onButton = [this, bar](const QString& key) {
            if (key == QLatin1String("Search"))
                searchClicked(bar);
        };
    connect(chkAll, &QCheckBox::toggled, this, [this] { chkAll_Click(); });
    connect(chkCategoryAll, &QCheckBox::toggled, this, [this] { chkCategoryAll_Click(); });
    connect(chkByCategory, &QCheckBox::toggled, this, [this](bool on) { fraCategory->setEnabled(on); });
    connect(cmdView, &QPushButton::clicked, this, &CAScheduleWindow::cmdView_Click);
}

bool CAScheduleWindow::reconciliation() const
{
    return kind_ == ScheduleKind::Reconciliation || kind_ == ScheduleKind::HirePurchase;
}

QString CAScheduleWindow::callerTitle() const
{
    return QLatin1String(scheduleWindow(kind_).callerTitle);
}

void CAScheduleWindow::Form_Load(QWidget* caller)
{
    beginSourceLoad(caller);
    forms::Reported([&] {
        FillRefNoCombo(cboRefNo);
        FillYearCombo(cboYA);
        FillCARateCombo(cboRateFrom);
        FillCARateCombo(cboRateTo);
        FillCACategoryCombo(cboCategoryFrom);
        FillCACategoryCombo(cboCategoryTo);
    });
    for (QComboBox* box : {cboRateFrom, cboRateTo, cboCategoryFrom, cboCategoryTo})
        box->setEditText(QString());
    cboRefNo->setCurrentText(gCurRefNo.trimmed());
    refNoChanged();
    cboYA->setCurrentText(gCurYA.trimmed());
    if (kind_ == ScheduleKind::Summary || kind_ == ScheduleKind::Detail) {
        chkByCategory->setChecked(false);
        fraCategory->setEnabled(false);
    } else if (kind_ == ScheduleKind::Reconciliation) {
        chkBySubCategory->setChecked(false);
        fraSubCategory->setEnabled(false);
    }
    ApplyPrintRight(cboYA->currentText(), cboRefNo->currentText());
}

// A taxpayer or a year left that the lists hold: the print right follows the two boxes, and the
// source chosen goes when `box` names another than the one it was chosen for.
void CAScheduleWindow::choiceLeft(QComboBox* box)
{
    if (cboRefNo->currentText().isEmpty() && cboYA->currentText().isEmpty())
        return;
    applyRightIfGiven();
    if (!oldText_.isEmpty() && oldText_ != box->currentText().trimmed()) {
        cboSourceNo->clear();
        cboSourceNo->setEditText(QString());
    }
}

void CAScheduleWindow::refNoLeft()
{
    if (!ca_ui::CompleteFromList(cboRefNo, taxpayer::LookupList::ReferenceNumber)) {
        cboRefNo->setEditText(QString());
        return;
    }
    // The source belonged to the previous taxpayer.
    choiceLeft(cboRefNo);
}

void CAScheduleWindow::yearLeft()
{
    skipSourceCheck_ = false;
    bool found = true;
    if (kind_ == ScheduleKind::HirePurchase) {
        // Only a whole year is taken here.
        const QString typed = cboYA->currentText().trimmed();
        if (!typed.isEmpty() && !taxpayer::LookupValues(gConnMain, taxpayer::LookupList::Year).contains(typed)) {
            ca_ui::RecordNotFound(notfound::Message(notfound::Kind::Year, typed, notfound::Match::Whole));
            cboYA->setFocus();
            found = false;
        }
    } else {
        found = ca_ui::CompleteFromList(cboYA, taxpayer::LookupList::Year);
    }
    if (!found) {
        // The source box, left next, does not say it again.
        skipSourceCheck_ = true;
        cboYA->setEditText(QString());
        return;
    }
    choiceLeft(cboYA);
}

void CAScheduleWindow::rateLeft(QComboBox* box)
{
    if (box->currentText().isEmpty())
        return;
    forms::Reported([&] {
        const QString typed = box->currentText().trimmed();
        bool number = false;
        const double rate = typed.toDouble(&number);
        const QVariant found =
            number ? gConnMain.scalar(QStringLiteral("SELECT CA_RATE FROM CA_RATE WHERE CA_RATE = ? ORDER BY CA_RATE"),
                                      {rate})
                   : QVariant();
        if (!found.isNull()) {
            box->setEditText(QString::number(found.toDouble()));
            return;
        }
        exclamation(notfound::Message(
            notfound::Kind::CARate, typed, notfound::Match::Whole,
            kind_ == ScheduleKind::Summary ? QStringLiteral("Rate not found !") : notfound::kRecordNotFound));
        box->setEditText(QString());
        box->setFocus();
    });
}

namespace {

QVariant categoryCode(const QString& text)
{
    return gConnMain.scalar(QStringLiteral("SELECT CA_CODE FROM CA_CATEGORY WHERE CA_CODE = ? ORDER BY CA_CODE"),
                            {text.trimmed()});
}

}  // namespace

void CAScheduleWindow::categoryLeft(QComboBox* box)
{
    if (box->currentText().isEmpty())
        return;
    forms::Reported([&] {
        const QVariant found = categoryCode(box->currentText());
        if (!found.isNull()) {
            box->setEditText(found.toString().trimmed());
            return;
        }
        exclamation(notfound::Message(
            notfound::Kind::CACategory, box->currentText(), notfound::Match::Whole,
            kind_ == ScheduleKind::Summary ? QStringLiteral("Category not found !") : notfound::kRecordNotFound));
        if (kind_ != ScheduleKind::HirePurchase)
            box->setEditText(QString());
        box->setFocus();
    });
}

void CAScheduleWindow::categorySearch(QComboBox* box)
{
    if (!box->currentText().isEmpty() && categoryCode(box->currentText()).isNull())
        box->setEditText(QString());
    gFinderTarget = box;
    FindCACategory();
}

void CAScheduleWindow::searchClicked(tpui::LookupBar* bar)
{
    if (bar == Toolbar4 || bar == Toolbar5)
        forms::Reported([&] { categorySearch(bar == Toolbar4 ? cboCategoryFrom : cboCategoryTo); });
    else
        searchSourceBoxes(bar, callerTitle());
}

void CAScheduleWindow::chkAll_Click()
{
    const bool all = chkAll->isChecked();
    for (QComboBox* box : {cboRateFrom, cboRateTo}) {
        box->setEnabled(!all);
        if (all)
            box->setEditText(QString());
    }
}

void CAScheduleWindow::chkCategoryAll_Click()
{
    const bool all = chkCategoryAll->isChecked();
    for (QComboBox* box : {cboCategoryFrom, cboCategoryTo}) {
        box->setEnabled(!all);
        if (all)
            box->setEditText(QString());
    }
    Toolbar4->setEnabled(!all);
    Toolbar5->setEnabled(!all);
}

void CAScheduleWindow::chkSubCategoryAll_Click()
{
    const bool all = chkSubCategoryAll->isChecked();
    for (QLineEdit* box : {txtSubCategoryFrom, txtSubCategoryTo}) {
        box->setEnabled(!all);
        if (all)
            box->clear();
    }
}

ScheduleSelection CAScheduleWindow::selection() const
{
    ScheduleSelection s;
    s.refNo = cboRefNo->currentText();
    s.ya = cboYA->currentText();
    s.sourceNo = cboSourceNo->currentText();
    s.prefix = lblPrefix->text();
    s.allRates = chkAll->isChecked();
    s.rates = {cboRateFrom->currentText(), cboRateTo->currentText()};
    s.byCategory = chkByCategory->isChecked();
    s.allCategories = chkCategoryAll->isChecked();
    s.categories = {cboCategoryFrom->currentText(), cboCategoryTo->currentText()};
    if (chkBySubCategory) {
        s.bySubCategory = chkBySubCategory->isChecked();
        s.allSubCategories = chkSubCategoryAll->isChecked();
        s.subCategories = {txtSubCategoryFrom->text(), txtSubCategoryTo->text()};
    }
    return s;
}

bool CAScheduleWindow::CheckScheduleSelection()
{
    const auto failure = capital_allowances::CheckScheduleSelection(kind_, selection());
    if (!failure)
        return true;
    information(failure->message);
    switch (failure->focus) {
        case ScheduleControl::RefNo:
            cboRefNo->setFocus();
            break;
        case ScheduleControl::SourceNo:
            cboSourceNo->setFocus();
            break;
        case ScheduleControl::RateTo:
            cboRateTo->setFocus();
            break;
        case ScheduleControl::CategoryFrom:
            cboCategoryFrom->setFocus();
            break;
        case ScheduleControl::SubCategoryFrom:
            txtSubCategoryFrom->setFocus();
            break;
    }
    return false;
}

void CAScheduleWindow::cmdView_Click()
{
    if (!cmdView->isEnabled() || !CheckScheduleSelection())
        return;
    ProgressBar1->setRange(0, 100);
    cmdView->setEnabled(false);
    QString failure;
    ScheduleRun run;
    {
        forms::WaitCursor wait;
        try {
            run = RunSchedule(gConnMain, kind_, selection(), [this](int p) { ProgressBar1->setValue(p); });
        } catch (const platform::Failure& f) {
            failure = f.description();
        } catch (const std::runtime_error& e) {
            failure = QString::fromStdString(e.what());
        }
    }
    if (!failure.isEmpty()) {
        // The rows written so far stay until the next run replaces them; the window stays usable.
        exclamation(failure);
        ProgressBar1->setValue(0);
        cmdView->setEnabled(true);
        return;
    }
    if (run.outcome == ScheduleRun::NoProfile) {
        ProgressBar1->setValue(0);
        msgbox::MsgBox(QStringLiteral("Tax Payer Profile not entered."), msgbox::vbOKOnly);
        return;
    }
    if (run.outcome == ScheduleRun::NoRecord) {
        ProgressBar1->setValue(0);
        msgbox::MsgBox(QStringLiteral("No Record Found !"), msgbox::vbCritical, msgbox::kCaution);
        cmdView->setEnabled(true);
        return;
    }
    if (!run.removalFailure.isEmpty())
        exclamation(run.removalFailure);
    QApplication::processEvents();
    if (const report::Printed printed = report::Print(ScheduleReportRequest(run, reports::PrintRights{moduleNo_}));
        printed.failure)
        msgbox::Show(*printed.failure);
    cmdView->setEnabled(true);
    ProgressBar1->setValue(0);
}

frmCapitalAllowancesSummary::frmCapitalAllowancesSummary() : CAScheduleWindow(ScheduleKind::Summary) {}
frmCapitalAllowancesSummaryDetail::frmCapitalAllowancesSummaryDetail() : CAScheduleWindow(ScheduleKind::Detail) {}
frmCapitalAllowancesSummaryDetail2::frmCapitalAllowancesSummaryDetail2()
    : CAScheduleWindow(ScheduleKind::Reconciliation)
{
}
frmCapitalAllowancesSummaryDetail3::frmCapitalAllowancesSummaryDetail3() : CAScheduleWindow(ScheduleKind::HirePurchase)
{
}

// Each schedule has a menu item of its own (an entry of the component stand-in), with its own
// module number for the rights.
void registerCAScheduleWindows()
{
    ca_ui::RegisterComponentWindow<frmCapitalAllowancesSummary>("SUMMARY");
    ca_ui::RegisterComponentWindow<frmCapitalAllowancesSummaryDetail>("DETAIL");
    ca_ui::RegisterComponentWindow<frmCapitalAllowancesSummaryDetail2>("FAREC");
    ca_ui::RegisterComponentWindow<frmCapitalAllowancesSummaryDetail3>("HPREPORT");
}
