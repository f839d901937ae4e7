#include "income/employment/frmEmploymentIncomeEntry.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/employment/EmploymentItemDialogs.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/employment_store.h"
#include "law/year.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "session/MainModule.h"
#include "shell/NotFound.h"
#include "shell/dialogs/frmNote.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace employment;
using employment_ui::caption;

namespace {

const QString kNoteTitle = QStringLiteral("Tax exempt allowances/perquisites/gift/benefits");

struct Line {
    Amount amount;
    const char* caption;
    bool typed;
};

// The receipts of the first tab (A1 to F) and the expenses of the second (G to M), with the
// headings between them (amount -1).
const Line kReceipts[] = {
    {Amount::CashReceipt, "1. Cash Receipt", false},
    {Amount::Gratuity, "2. Gratuity", false},
    {Amount::TaxAllowance, "3. Tax Allowance / Tax Borne by Employer", false},
    {Amount::Total, "4. Total ( A1 to A3 )", false},
    {Amount::BenefitInKind, "B.   Value of Benefit in Kind [ Paragraph 13 (1) (b) ]", false},
    {Amount::BenefitAccom, "C.   Benefit in Kind on Accommodation [ Paragraph 13 (1) (c) ]", false},
    {Amount::ProvidentRefund,
     "D.   Refund from Provident Fund / Unapproved pension scheme (Employer Portion only) [ Paragraph 13 (1) (d) ]",
     false},
    {Amount::LossOfJob, "E.   Compensation for Loss of Job [ Paragraph 13 (1) (e) ]", false},
    {Amount::Gross, "F.   Gross Employment Income ( A to E )", false},
};

const Line kExpenses[] = {
    {Amount::Subscription, "G.   Subscription to Professional Body", true},
    {Amount::Entertainment, "H.   Entertainment Expenses", true},
    {Amount::Travelling, "J.   Travelling Expenses", true},
    {Amount::HouseHold, "(a)  Household benefits related to accommodation", true},
    {Amount::BenefitAccom2, "(b)  Benefit in kind on Accommodation ( Amount from C )", true},
    {Amount::TotalK, "(c)  Total [ K1(a) + K1(b) ]", false},
    {Amount::HouseRental, "2.  House Rental and Furniture Paid [ Paragraph 38 (1) (a) ]", true},
    {Amount::QuitRentAndEtc,
     "3.  Quit Rent, Assessment, Insurance Premium & upkeep of Premise       [ Paragraph 38 (1) (b) ]", true},
    {Amount::TotalExpenses, "4.  Total Expenses ( K2 + k3 )", false},
    {Amount::ExpEligibleToClaim, "5.  Expenses Eligible to Claim [ K1 (c) or K4 whichever is lower ]", false},
    {Amount::TotalL, "L.   Total ( G to K5 )", false},
    {Amount::StatutoryIncome, "M.   Statutory Employment Income ( F less L )", false},
};

// The boxes that only the arithmetic writes.
bool computed(Amount a)
{
    switch (a) {
        case Amount::Total:
        case Amount::BenefitAccom:
        case Amount::Gross:
        case Amount::TotalK:
        case Amount::TotalExpenses:
        case Amount::ExpEligibleToClaim:
        case Amount::TotalL:
        case Amount::StatutoryIncome:
            return true;
        default:
            return false;
    }
}

// The item buttons, the box each fills.
const Amount kItemTargets[7] = {Amount::CashReceipt,   Amount::Gratuity,     Amount::TaxAllowance,
                                Amount::BenefitInKind, Amount::BenefitAccom, Amount::ProvidentRefund,
                                Amount::LossOfJob};

QLineEdit* locked(QWidget* parent, const char* name, int left, int top, int width)
{
    QLineEdit* box = tpui::NewBox(parent, QLatin1String(name));
    tpui::Lock(box);
    forms::placeTwips(box, left, top, width, 315);
    return box;
}

// An editable combo box of the add mode's header at `left`, `top`, with its look-up bar beside
// it at `barLeft`.
DropDownCombo* keyCombo(QWidget* parent, const char* name, int left, int top, int width, tpui::LookupBar*& bar,
                        const char* barName, int barLeft)
{
    auto* c = new DropDownCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    forms::placeTwips(c, left, top, width, 315);
    bar = new tpui::LookupBar(parent, QLatin1String(barName));
    forms::placeTwips(bar, barLeft, top - 30, 960, 375);
    return c;
}

}  // namespace

frmEmploymentIncomeEntry::frmEmploymentIncomeEntry(Mode mode) : mode_(mode)
{
    const bool add = mode == Mode::Add;
    income_ui::NameForMode(this, !add, QStringLiteral("frmEmploymentIncome"), QStringLiteral("Employment Income"));
    forms::sizeTwips(this, 10200, 9420);
    buildHeader();
    const std::vector<QWidget*> pages =
        employment_ui::tabPages(this, SSTab1, 120, 1260, 9960, 7500, {"&Employment Income 1", "&Employment Income 2"});
    buildFirstTab(pages[0]);
    buildSecondTab(pages[1]);
    cmdSave = employment_ui::button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), 8940, 8880, 1140);
    lvNote = tpui::NewList(this, QStringLiteral("lvNote"), {QStringLiteral("ID"), QStringLiteral("Note")}, {600, 3000});
    lvNote->hide();
    connectAmounts();
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    connect(cmdNote, &QPushButton::clicked, this, &frmEmploymentIncomeEntry::cmdNote_Click);
    connect(chkSchedule1Apply, &QCheckBox::toggled, this, &frmEmploymentIncomeEntry::chkSchedule1Apply_Click);
    for (int i = 0; i < 7; ++i)
        connect(cmdAdd[i], &QPushButton::clicked, this, [this, i] { cmdAdd_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(cmdClear[i], &QPushButton::clicked, this, [this, i] { cmdClear_Click(i); });
    chkSchedule1Apply_Click();
    if (mode_ == Mode::Add) {
        connect(cboRefNo, &QComboBox::editTextChanged, this, [this] { cboRefNo_Change(); });
        connect(cboRefNo, &QComboBox::activated, this, [this] { cboRefNo_Click(); });
        cboRefNo->onDropDown = [this] { cboRefNo_DropDown(); };
        OnLostFocus(cboRefNo, [this] { cboRefNo_LostFocus(); });
        connect(cboYA, &QComboBox::editTextChanged, this, [this] { cboYA_Change(); });
        connect(cboYA, &QComboBox::activated, this, [this] { cboYA_Click(); });
        cboYA->onDropDown = [this] { cboYA_DropDown(); };
        OnLostFocus(cboYA, [this] { cboYA_LostFocus(); });
        connect(cboSourceNo, &QComboBox::editTextChanged, this, [this] { cboSourceNo_Change(); });
        connect(cboSourceNo, &QComboBox::activated, this, [this] { cboSourceNo_Click(); });
        cboSourceNo->onDropDown = [this] { cboSourceNo_DropDown(); };
        OnLostFocus(cboSourceNo, [this] { cboSourceNo_LostFocus(); });
        Toolbar1->onButton = [this](const QString& k) { Toolbar1_ButtonClick(k); };
        Toolbar2->onButton = [this](const QString& k) { Toolbar2_ButtonClick(k); };
        Toolbar3->onButton = [this](const QString& k) { Toolbar3_ButtonClick(k); };
    }
}

void frmEmploymentIncomeEntry::buildHeader()
{
    caption(this, QStringLiteral("Year of Assessment"), 120, 120, 1800);
    caption(this, QStringLiteral("Reference No"), 4320, 120, 1290);
    if (mode_ == Mode::Add) {
        cboYA = keyCombo(this, "cboYA", 1980, 120, 1200, Toolbar2, "Toolbar2", 3240);
        cboRefNo = keyCombo(this, "cboRefNo", 5985, 120, 2040, Toolbar1, "Toolbar1", 8085);
    } else {
        txtYA = locked(this, "txtYA", 1980, 120, 1200);
        txtRefNo = locked(this, "txtRefNo", 5985, 120, 2040);
    }
    lblPrefix = caption(this, QString(), 5640, 120, 330);
    lblPrefix->setObjectName(QStringLiteral("lblPrefix"));
    caption(this, QStringLiteral("File No"), 120, 480, 1800);
    txtFileNo = locked(this, "txtFileNo", 1980, 480, 2040);
    caption(this, QStringLiteral("IC No"), 4320, 480, 1200);
    txtIc = locked(this, "txtIc", 5940, 480, 2040);
    caption(this, QStringLiteral("Name"), 120, 840, 1800);
    txtName = locked(this, "txtName", 1980, 840, 6000);
}

void frmEmploymentIncomeEntry::buildFirstTab(QWidget* page)
{
    employment_ui::heading(page, QStringLiteral("Computation of Statutory Employment Income"), 120, 60);
    caption(page, QStringLiteral("Employment Source"), 120, 420, 1850);
    if (mode_ == Mode::Add) {
        cboSourceNo = keyCombo(page, "cboSourceNo", 1980, 420, 900, Toolbar3, "Toolbar3", 2940);
    } else {
        txtSourceNo = locked(page, "txtSourceNo", 1980, 420, 900);
    }
    txtSource = locked(page, "txtSource", 3960, 420, 5700);
    caption(page, QStringLiteral("A.   Receipt Under Paragraph 13 (1)(a)"), 120, 840, 6000);

    int top = addReceiptLines(page, 1140);
    top = addTaxExemptRow(page, top + 120);
    addSchedule1(page, top);
}

// The receipts under paragraph 13 (1)(a), line by line from `top`: each amount's box, and the
// buttons of those entered in a window of their own. Gives the top below them.
int frmEmploymentIncomeEntry::addReceiptLines(QWidget* page, int top)
{
    int item = 0;
    int clear = 0;
    for (const Line& l : kReceipts) {
        const bool indented = l.amount <= Amount::Total;
        const bool twoLines = QLatin1String(l.caption).size() > 80;
        QLabel* c = caption(page, QString::fromLatin1(l.caption), indented ? 480 : 120, top, indented ? 5880 : 6240,
                            twoLines ? 510 : 255);
        c->setWordWrap(true);
        AmountBox* box = employment_ui::amountBox(page, QLatin1String(field(l.amount).box), false);
        forms::placeTwips(box, 6480, top, 1695, 315);
        amounts_[static_cast<size_t>(l.amount)] = box;
        if (!computed(l.amount) || l.amount == Amount::BenefitAccom) {
            cmdAdd[item] = employment_ui::button(page, QStringLiteral("cmdAdd(%1)").arg(item), QStringLiteral("Add"),
                                                 8280, top, 660, 315);
            ++item;
        }
        if (l.amount == Amount::Gratuity || l.amount == Amount::BenefitAccom || l.amount == Amount::LossOfJob) {
            cmdClear[clear] = employment_ui::button(page, QStringLiteral("cmdClear(%1)").arg(clear),
                                                    QStringLiteral("Clear"), 9000, top, 660, 315);
            ++clear;
        }
        top += twoLines ? 560 : 380;
    }
    return top;
}

// The tax-exempt allowances for the EA form, with their note. Gives the top below them.
int frmEmploymentIncomeEntry::addTaxExemptRow(QWidget* page, int top)
{
    QLabel* exempt =
        caption(page, QStringLiteral("Tax exempt allowances/perquisites/gift/benefits (for EA Form purposes)"), 120,
                top, 6240, 510);
    exempt->setWordWrap(true);
    txtTaxAxempt = employment_ui::amountBox(page, QStringLiteral("txtTaxAxempt"), true);
    forms::placeTwips(txtTaxAxempt, 6480, top, 1695, 315);
    cmdNote = employment_ui::button(page, QStringLiteral("cmdNote"), QStringLiteral("Note"), 8280, top, 660, 315);
    return top + 640;
}

// Employment income under Schedule 1: the days commenced over the days of the year, times the
// gross income.
void frmEmploymentIncomeEntry::addSchedule1(QWidget* page, int top)
{
    chkSchedule1Apply = new QCheckBox(QStringLiteral("Employment Income subject to Schedule 1,Part XlV of ITA"), page);
    chkSchedule1Apply->setObjectName(QStringLiteral("chkSchedule1Apply"));
    forms::placeTwips(chkSchedule1Apply, 120, top, 6000, 255);
    top += 300;
    frmSchedule1 = new QGroupBox(page);
    frmSchedule1->setObjectName(QStringLiteral("frmSchedule1"));
    forms::placeTwips(frmSchedule1, 120, top, 9540, 1080);
    caption(frmSchedule1, QStringLiteral("Number of days commenced    :"), 120, 120, 2940);
    txtCommencedDay = employment_ui::amountBox(frmSchedule1, QStringLiteral("txtCommencedDay"), true);
    forms::placeTwips(txtCommencedDay, 3060, 120, 840, 315);
    caption(frmSchedule1, mode_ == Mode::Add ? QStringLiteral("Year ended ") : QStringLiteral("Year ended    :"), 120,
            600, 1500);
    DTPYearEnd = employment_ui::datePicker(frmSchedule1, QStringLiteral("DTPYearEnd"), QStringLiteral("yyyy"));
    // The year of the Schedule 1 days starts at the basis year of the record's year of
    // assessment (showYearEndOf), whose days the value divides by.
    DTPYearEnd->setDate(QDate(QDate::currentDate().year(), 12, 31));
    forms::placeTwips(DTPYearEnd, 1680, 600, 900, 315);
    caption(frmSchedule1, QStringLiteral(":"), 2640, 600, 120);
    txtYearEndDay = employment_ui::amountBox(frmSchedule1, QStringLiteral("txtYearEndDay"), false);
    forms::placeTwips(txtYearEndDay, 3060, 600, 840, 315);
    caption(frmSchedule1, QStringLiteral("X"), 4020, 360, 240);
    caption(frmSchedule1, QStringLiteral("Gross Income"), 4380, 120, 1500);
    lblGross = caption(frmSchedule1, QStringLiteral("0"), 4380, 480, 1500);
    lblGross->setObjectName(QStringLiteral("lblGross"));
    lblGross->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption(frmSchedule1, QStringLiteral("="), 6060, 360, 240);
    caption(frmSchedule1, QStringLiteral("Value"), 6480, 120, 1500);
    txtSchedule1 = employment_ui::amountBox(frmSchedule1, QStringLiteral("txtSchedule1"), false);
    forms::placeTwips(txtSchedule1, 6480, 480, 1695, 315);
}

void frmEmploymentIncomeEntry::buildSecondTab(QWidget* page)
{
    caption(page, QStringLiteral("Less:"), 120, 120, 1200);
    int top = 480;
    for (const Line& l : kExpenses) {
        if (l.amount == Amount::HouseHold) {
            caption(page, QStringLiteral("K.   Expenses related to Accommodation Provided by Employer"), 120, top,
                    7000);
            top += 340;
            caption(page, QStringLiteral("1.  Value of Accommodation Computed :"), 480, top, 5000);
            top += 340;
        }
        const bool k = l.amount >= Amount::HouseHold && l.amount <= Amount::ExpEligibleToClaim;
        const bool sub = l.amount >= Amount::HouseHold && l.amount <= Amount::TotalK;
        const bool twoLines = QLatin1String(l.caption).size() > 80;
        QLabel* c = caption(page, QString::fromLatin1(l.caption),
                            sub ? 840
                            : k ? 480
                                : 120,
                            top, sub ? 5520 : 5880, twoLines ? 510 : 255);
        c->setWordWrap(true);
        AmountBox* box = employment_ui::amountBox(page, QLatin1String(field(l.amount).box), l.typed);
        forms::placeTwips(box, 6480, top, 1695, 315);
        amounts_[static_cast<size_t>(l.amount)] = box;
        top += twoLines ? 560 : 380;
    }
}

void frmEmploymentIncomeEntry::connectAmounts()
{
    // The totals follow each key that leaves an amount in a box; a text that is not yet one
    // changes nothing.
    for (const AmountField& f : amountFields()) {
        AmountBox* box = amounts_[static_cast<size_t>(f.amount)];
        if (f.amount == Amount::StatutoryIncome)
            continue;
        box->setFollowsKeys(true);
        connect(box, &AmountBox::figureEntered, this, [this, a = f.amount] { amountChanged(a); });
    }
    for (Amount a : {Amount::Subscription, Amount::Entertainment, Amount::Travelling, Amount::HouseHold,
                     Amount::BenefitAccom2, Amount::HouseRental, Amount::QuitRentAndEtc})
        amountBox(a)->setShownDecimals(0);
    txtTaxAxempt->setShownDecimals(0);
    txtCommencedDay->setRule({false, true});
    txtCommencedDay->setShownDecimals(0);
    txtCommencedDay->setFollowsKeys(true);
    connect(txtCommencedDay, &AmountBox::figureEntered, this, [this] {
        if (computing_)
            return;
        checkCommencedDays();
        RecalcSchedule1Value();
    });
    OnLostFocus(txtCommencedDay, [this] { RecalcSchedule1Value(); });
    // A year with fewer days is checked against the days already entered.
    connect(DTPYearEnd, &QDateEdit::dateChanged, this, [this] {
        checkCommencedDays();
        RecalcSchedule1Value();
    });
}

// --- loading -------------------------------------------------------------------------------------

void frmEmploymentIncomeEntry::Form_Load(QWidget* list, qint64 key)
{
    if (list)
        forms::disableCallerWhileOpen(this, list);
    if (mode_ == Mode::Add) {
        module_ = tpui::ModuleNoText();
        cboRefNo->clear();
        txtFileNo->clear();
        txtName->clear();
        txtIc->clear();
        cboSourceNo->setEditText(QString());
        acceptedSourceNo_.clear();
        ResetEmploymentIncomeForm();
        lblPrefix->clear();
        cboRefNo->setEditText(gCurRefNo.trimmed());
        cboYA->setEditText(gCurYA.trimmed());

        cboRefNo_Change();
    } else {
        module_ = tpui::ModuleNoText();
        key_ = key;
        ResetEmploymentIncomeForm();
        forms::Reported([&] { loadRecord(key); });
    }
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
}

void frmEmploymentIncomeEntry::loadRecord(qint64 key)
{
    version_ = EmploymentVersion(gConnMain, key);
    const std::optional<EmploymentRecord> found = LoadEmploymentRecord(gConnMain, key);
    if (!found)
        return;
    const EmploymentRecord& r = *found;
    // The stored texts are shown as they were saved; nothing is worked out again on the way.
    computing_ = true;
    txtYA->setText(r.ya);
    lblPrefix->setText(r.prefix);
    txtRefNo->setText(r.refNo);
    txtFileNo->setText(r.fileNo);
    txtName->setText(r.name);
    txtIc->setText(r.ic);
    txtSourceNo->setText(r.sourceNo);
    txtSource->setText(r.source);
    for (const AmountField& f : amountFields())
        amountBox(f.amount)->setText(r.amounts[f.amount]);
    txtTaxAxempt->setText(r.taxExempt);
    new QTreeWidgetItem(lvNote, {QStringLiteral("1"), r.taxExemptNote});
    chkSchedule1Apply->setChecked(r.schedule1Apply);
    chkSchedule1Apply_Click();
    lblGross->setText(r.schedule1Apply ? r.amounts[Amount::Gross] : QStringLiteral("0"));
    txtCommencedDay->setText(r.commencedDay);
    txtSchedule1->setText(r.schedule1);
    bool ok = false;
    const int year = r.yearEnd.toInt(&ok);
    if (ok && year > 0)
        DTPYearEnd->setDate(QDate(year, DTPYearEnd->date().month(), DTPYearEnd->date().day()));
    else
        showYearEndOf(r.ya);
    txtYearEndDay->setText(r.schedule1Apply ? QString::number(daysInYear(yearEnd())) : QStringLiteral("0"));
    details_ = r.details;
    accommodation_ = r.accommodation;
    computing_ = false;
}

// --- amounts -------------------------------------------------------------------------------------

Amounts frmEmploymentIncomeEntry::amounts() const
{
    Amounts a;
    for (const AmountField& f : amountFields())
        a[f.amount] = amountBox(f.amount)->figure();  // as far as typed as an amount
    return a;
}

void frmEmploymentIncomeEntry::amountChanged(Amount which)
{
    if (computing_)
        return;
    // A text the program wrote that reads as no number shows as 0 (and runs this again); what
    // the user types comes here only as an amount.
    AmountBox* box = amountBox(which);
    if (!box->isBeingEdited() && !amount::isNumeric(box->text())) {
        box->setText(QStringLiteral("0"));
        return;
    }
    Amounts a = amounts();
    if (which == Amount::CashReceipt || which == Amount::Gratuity || which == Amount::TaxAllowance)
        ReceiptsChanged(a, accommodation_, details_.EsosPerquisite);
    else
        RecalcTotals(a);
    showComputed(a);
}

void frmEmploymentIncomeEntry::showComputed(const Amounts& a)
{
    computing_ = true;
    for (const AmountField& f : amountFields())
        if (computed(f.amount) && amountBox(f.amount)->text() != a[f.amount])
            amountBox(f.amount)->setText(a[f.amount]);
    computing_ = false;
    const QString gross = chkSchedule1Apply->isChecked() ? amountBox(Amount::Gross)->text() : QStringLiteral("0");
    if (lblGross->text() != gross) {
        lblGross->setText(gross);
        RecalcSchedule1Value();
    }
}

int frmEmploymentIncomeEntry::yearEnd() const
{
    return DTPYearEnd->date().year();
}

void frmEmploymentIncomeEntry::checkCommencedDays()
{
    if (computing_)
        return;
    if (const auto refused = commencedDaysRefusal(txtCommencedDay->text(), yearEnd())) {
        msgbox::MsgBox(*refused, msgbox::vbCritical);
        txtCommencedDay->setText(QStringLiteral("0"));
    }
}

void frmEmploymentIncomeEntry::RecalcSchedule1Value()
{
    if (computing_ || txtCommencedDay->text().isEmpty())
        return;
    txtYearEndDay->setText(QString::number(daysInYear(yearEnd())));
    if (const auto value = Schedule1Value(txtCommencedDay->text(), yearEnd(), lblGross->text()))
        txtSchedule1->setText(*value);
}

void frmEmploymentIncomeEntry::chkSchedule1Apply_Click()
{
    const bool on = chkSchedule1Apply->isChecked();
    frmSchedule1->setEnabled(on);
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtCommencedDay, DTPYearEnd, lblGross, txtSchedule1, txtYearEndDay})
        w->setEnabled(on);
    if (computing_)
        return;
    if (on) {
        lblGross->setText(amountBox(Amount::Gross)->text());
        RecalcSchedule1Value();
        return;
    }
    txtCommencedDay->setText(QStringLiteral("0"));
    txtSchedule1->setText(QStringLiteral("0"));
    lblGross->setText(QStringLiteral("0"));
    txtYearEndDay->setText(QStringLiteral("0"));
}

void frmEmploymentIncomeEntry::ResetEmploymentIncomeForm()
{
    computing_ = true;
    for (const AmountField& f : amountFields())
        amountBox(f.amount)->setText(QStringLiteral("0"));
    computing_ = false;
    details_ = EmploymentDetails::reset();
    if (lblGross->text() != QLatin1String("0")) {
        lblGross->setText(QStringLiteral("0"));
        RecalcSchedule1Value();
    }
}

// --- the record -------------------------------------------------------------------------------------

QString frmEmploymentIncomeEntry::yaText() const
{
    return mode_ == Mode::Add ? cboYA->currentText() : txtYA->text();
}

QString frmEmploymentIncomeEntry::refNoText() const
{
    return mode_ == Mode::Add ? cboRefNo->currentText() : txtRefNo->text();
}

QString frmEmploymentIncomeEntry::sourceNoText() const
{
    return mode_ == Mode::Add ? cboSourceNo->currentText() : txtSourceNo->text();
}

EmploymentRecord frmEmploymentIncomeEntry::record() const
{
    EmploymentRecord r;
    r.key = key_;
    r.ya = yaText();
    r.prefix = lblPrefix->text();
    r.refNo = refNoText();
    r.fileNo = txtFileNo->text();
    r.name = txtName->text();
    r.ic = txtIc->text();
    r.sourceNo = sourceNoText();
    r.source = txtSource->text();
    r.amounts = amounts();
    r.taxExempt = txtTaxAxempt->text();
    if (lvNote->topLevelItemCount() > 0)
        r.taxExemptNote = lvNote->topLevelItem(0)->text(1);
    r.schedule1Apply = chkSchedule1Apply->isChecked();
    r.commencedDay = txtCommencedDay->text();
    r.schedule1 = txtSchedule1->text();
    r.yearEnd = QString::number(yearEnd());
    r.details = details_;
    r.accommodation = accommodation_;
    return r;
}

employment_ui::EntryHeader frmEmploymentIncomeEntry::entryHeader() const
{
    return {yaText(),        lblPrefix->text(), refNoText(),    txtFileNo->text(),
            txtName->text(), txtIc->text(),     sourceNoText(), txtSource->text()};
}

bool frmEmploymentIncomeEntry::ValidateEmploymentEntry()
{
    std::optional<store::Refusal> refused;
    if (!forms::Reported(
            [&] { refused = employment::ValidateEmploymentEntry(gConnMain, record(), tpui::PayerVisible()); }))
        return false;
    if (refused) {
        showRefusal(*refused);
        return false;
    }
    return true;
}

// --- save --------------------------------------------------------------------------------------------

store::Answer frmEmploymentIncomeEntry::store()
{
    const EmploymentRecord r = record();
    computation::ComputationContext ctx = computation::ProgramContext();
    try {
        return mode_ == Mode::Add ? AddEmploymentRecord(ctx, r, tpui::Rights(module_), tpui::PayerVisibleToSave())
                                  : UpdateEmploymentRecord(ctx, r, tpui::Rights(module_), &version_);
    } catch (const EmploymentError& e) {
        store::Refusal refused;
        refused.message =
            QStringLiteral("The employment income was not saved; nothing was stored.\n%1").arg(e.description());
        refused.style = msgbox::vbCritical;
        return store::Answer::refused(refused);
    }
}

void frmEmploymentIncomeEntry::showRefusal(const store::Refusal& refusal)
{
    forms::RecordEntryWindow::showRefusal(refusal);
    if (mode_ == Mode::Add && refusal.message == QLatin1String(" Record existed !"))
        cboSourceNo->setEditText(QString());
}

void frmEmploymentIncomeEntry::reloadStored()
{
    forms::Reported([&] {
        ResetEmploymentIncomeForm();
        lvNote->clear();
        loadRecord(key_);
    });
}

void frmEmploymentIncomeEntry::readyForNext()
{
    clearAfterAdd();
    cboYA->setFocus();
    SSTab1->setCurrentIndex(0);
}

void frmEmploymentIncomeEntry::clearAfterAdd()
{
    cboRefNo->clear();
    cboRefNo->setEditText(QString());
    txtFileNo->clear();
    txtName->clear();
    txtIc->clear();
    cboSourceNo->setEditText(QString());
    txtCommencedDay->setText(QStringLiteral("0"));
    chkSchedule1Apply->setChecked(false);
    accommodation_.clear();
    ResetEmploymentIncomeForm();
}

// --- item buttons, clear buttons, note ----------------------------------------------------------------

void frmEmploymentIncomeEntry::itemSaved(const EmploymentDetails& d, Amount target, const QString& total)
{
    if (!(d == details_))
        MarkFormChanged(this);
    details_ = d;
    amountBox(target)->setText(total);
}

void frmEmploymentIncomeEntry::cmdAdd_Click(int index)
{
    if (mode_ == Mode::Add && !ValidateEmploymentEntry())
        return;
    using namespace employment_ui;
    const EntryHeader header = entryHeader();
    const Amount target = kItemTargets[index];
    auto saved = [this, target](const EmploymentDetails& d, const QString& total) { itemSaved(d, target, total); };
    switch (index) {
        case 0:
            ItemDialog::Open<frmEmploymentIncome1Add>(this, header, details_, saved);
            break;
        case 1:
            ItemDialog::Open<frmEmploymentIncome2Add>(this, header, details_, saved);
            break;
        case 2:
            ItemDialog::Open<frmEmploymentIncome3Add>(this, header, details_, saved);
            break;
        case 3:
            ItemDialog::Open<frmEmploymentIncome4Add>(this, header, details_, saved);
            break;
        case 4:
            frmEmploymentIncome5List::Open(this, header, accommodation_, amountBox(Amount::Total)->text(),
                                           details_.EsosPerquisite, amountBox(Amount::BenefitAccom)->text(),
                                           [this](const std::vector<AccommodationLine>& lines, const QString& total) {
                                               if (!(lines == accommodation_))
                                                   MarkFormChanged(this);
                                               accommodation_ = lines;
                                               amountBox(Amount::BenefitAccom)->setText(total);
                                           });
            break;
        case 5:
            ItemDialog::Open<frmEmploymentIncome6Add>(this, header, details_, saved);
            break;
        case 6: {
            EmploymentDetails details = details_;
            details.CompensationTaxable = amountBox(Amount::LossOfJob)->text();
            ItemDialog::Open<frmEmploymentIncome7Add>(this, header, details, saved);
            break;
        }
        default:
            break;
    }
}

void frmEmploymentIncomeEntry::cmdClear_Click(int index)
{
    static const char* const questions[3] = {"Confirm Delete Gratuity record updated !",
                                             "Confirm Delete Benefit / Value of Accommodation record updated !",
                                             "Confirm Delete Compensation for Loss of Job record updated !"};
    if (msgbox::MsgBox(QLatin1String(questions[index]), msgbox::vbYesNo | msgbox::vbQuestion) != msgbox::vbYes)
        return;
    MarkFormChanged(this);
    switch (index) {
        case 0:
            details_.clearGratuity();
            amountBox(Amount::Gratuity)->setText(QStringLiteral("0"));
            break;
        case 1:
            accommodation_.clear();
            amountBox(Amount::BenefitAccom)->setText(QStringLiteral("0"));
            break;
        default:
            details_.clearCompensation();
            amountBox(Amount::LossOfJob)->setText(QStringLiteral("0"));
            break;
    }
}

void frmEmploymentIncomeEntry::cmdNote_Click()
{
    gDetailTitle = kNoteTitle;
    gDetailIndex = QStringLiteral("1");
    frmNote::Show(this);
}

// --- the header of the add mode -----------------------------------------------------------------------

void frmEmploymentIncomeEntry::fillTaxpayer()
{
    lblPrefix->clear();
    txtFileNo->clear();
    txtName->clear();
    txtIc->clear();
    const QString ref = cboRefNo->currentText().trimmed();
    if (ref.isEmpty())
        return;
    forms::Reported([&] {
        // A taxpayer the user may not see shows nothing.
        if (!tpui::PayerVisible()(QString(), ref))
            return;
        if (const auto t = lookupTaxpayer(gConnMain, ref)) {
            lblPrefix->setText(t->prefix);
            txtFileNo->setText(t->fileNo);
            txtName->setText(t->name);
            txtIc->setText(t->ic);
        }
    });
}

void frmEmploymentIncomeEntry::EnableSaveByRight(const QString& ya, const QString& refNo)
{
    if (mode_ == Mode::Add)
        tpui::EnableForRight(cmdSave, module_, ya, refNo, QStringLiteral("Add"));
}

void frmEmploymentIncomeEntry::cboRefNo_Change()
{
    fillTaxpayer();
    EnableSaveByRight(cboYA->currentText(), cboRefNo->currentText());
}

void frmEmploymentIncomeEntry::cboRefNo_Click()
{
    if (!cboRefNo->currentText().trimmed().isEmpty())
        cboRefNo_Change();
}

void frmEmploymentIncomeEntry::cboRefNo_DropDown()
{
    forms::Reported([&] { FillRefNoCombo(cboRefNo); });
}

bool frmEmploymentIncomeEntry::ConfirmHeaderChange(const QString& confirmed, const QString& changed)
{
    if (changed == confirmed)
        return false;
    if (!amountsAreZero(amounts()) &&
        msgbox::MsgBox(QStringLiteral("Delete all items associate to this Reference No / Assesment Year ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) != msgbox::vbYes)
        return false;
    ResetEmploymentIncomeForm();
    return true;
}

void frmEmploymentIncomeEntry::ClearEmploymentSource()
{
    cboSourceNo->setEditText(QString());
    txtSource->clear();
}

void frmEmploymentIncomeEntry::StoreEntryRefNoAndYear(const QString& refNo, const QString& ya)
{
    ClearEmploymentSource();
    if (!refNo.trimmed().isEmpty() && !ya.trimmed().isEmpty()) {
        acceptedRefNo_ = refNo.trimmed();
        acceptedYA_ = ya.trimmed();
    }
}

void frmEmploymentIncomeEntry::cboRefNo_LostFocus()
{
    const QString typed = cboRefNo->currentText().trimmed();
    if (typed.isEmpty()) {
        lblPrefix->clear();
        txtFileNo->clear();
        txtName->clear();
        txtIc->clear();
    }
    if (!ConfirmHeaderChange(acceptedRefNo_, typed)) {
        cboRefNo->setEditText(acceptedRefNo_);
        return;
    }
    ClearEmploymentSource();
    if (!typed.isEmpty()) {
        std::optional<QString> found;
        if (!forms::Reported([&] {
                // Only the taxpayers the user may see complete a typed number.
                found = completeRefNo(gConnMain, typed, tpui::PayerVisible());
            }))
            return;
        if (!found) {
            msgbox::MsgBox(notfound::Message(notfound::Kind::Taxpayer, typed), msgbox::vbExclamation, msgbox::kCaution);
            cboRefNo->clear();
            cboRefNo->setEditText(QString());
            lblPrefix->clear();
            txtName->clear();
            txtFileNo->clear();
            cboRefNo->setFocus();
            return;
        }
        cboRefNo->setEditText(*found);
    }
    StoreEntryRefNoAndYear(cboRefNo->currentText(), cboYA->currentText());
}

bool frmEmploymentIncomeEntry::headerRecordExists()
{
    if (yaText().trimmed().isEmpty() || refNoText().trimmed().isEmpty() || sourceNoText().trimmed().isEmpty())
        return false;
    bool exists = false;
    forms::Reported([&] { exists = recordExists(gConnMain, yaText(), refNoText(), sourceNoText()); });
    return exists;
}

void frmEmploymentIncomeEntry::cboYA_Change()
{
    if (!cboYA->currentText().isEmpty() || !cboRefNo->currentText().isEmpty())
        EnableSaveByRight(cboYA->currentText(), cboRefNo->currentText());
    showYearEndOf(cboYA->currentText());
}

void frmEmploymentIncomeEntry::showYearEndOf(const QString& ya)
{
    if (const auto basis = law::basisYearDates(ya))
        DTPYearEnd->setDate(basis->to);
}

void frmEmploymentIncomeEntry::cboYA_Click()
{
    if (headerRecordExists()) {
        msgbox::MsgBox(QStringLiteral("Y/A already exists for the selected Reference No. and source no !"),
                       msgbox::vbCritical);
        cboYA->setEditText(QString());
        cboYA->setFocus();
    }
    cboYA_Change();
}

void frmEmploymentIncomeEntry::cboYA_DropDown()
{
    forms::Reported([&] { FillYearCombo(cboYA); });
}

void frmEmploymentIncomeEntry::cboYA_LostFocus()
{
    const QString typed = cboYA->currentText().trimmed();
    if (!ConfirmHeaderChange(acceptedYA_, typed) && !acceptedYA_.isEmpty()) {
        cboYA->setEditText(acceptedYA_);
        return;
    }
    ClearEmploymentSource();
    if (!typed.isEmpty()) {
        std::optional<QString> found;
        if (!forms::Reported([&] { found = completeYear(gConnMain, typed); }))
            return;
        if (!found) {
            msgbox::MsgBox(notfound::Message(notfound::Kind::Year, typed), msgbox::vbExclamation, msgbox::kCaution);
            cboYA->setEditText(QString());
            cboYA->setFocus();
            return;
        }
        cboYA->setEditText(*found);
    }
    cboYA_Click();
    StoreEntryRefNoAndYear(cboRefNo->currentText(), cboYA->currentText());
}

void frmEmploymentIncomeEntry::cboSourceNo_Change()
{
    txtSource->clear();
    if (cboSourceNo->currentText().trimmed().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto name = employerName(gConnMain, refNoText(), yaText(), sourceNoText()))
            txtSource->setText(*name);
    });
}

void frmEmploymentIncomeEntry::cboSourceNo_Click()
{
    cboSourceNo_Change();
    if (headerRecordExists()) {
        msgbox::MsgBox(QStringLiteral("Source no already exists for the selected year and reference no !"),
                       msgbox::vbCritical);
        cboSourceNo->setEditText(QString());
        cboSourceNo->setFocus();
    }
}

void frmEmploymentIncomeEntry::cboSourceNo_DropDown()
{
    forms::Reported([&] {
        const QStringList numbers = employmentSourceNumbers(gConnMain, refNoText(), yaText());
        cboSourceNo->clear();
        cboSourceNo->addItems(numbers);
        cboSourceNo->setEditText(QString());
    });
}

void frmEmploymentIncomeEntry::cboSourceNo_LostFocus()
{
    const QString typed = cboSourceNo->currentText().trimmed();
    if (!ConfirmHeaderChange(acceptedSourceNo_, typed) && !acceptedSourceNo_.isEmpty()) {
        cboSourceNo->setEditText(acceptedSourceNo_);
        return;
    }
    txtSource->clear();
    if (typed.isEmpty() || refNoText().trimmed().isEmpty() || yaText().trimmed().isEmpty())
        return;
    if (!forms::Reported([&] {
            if (const auto name = employerName(gConnMain, refNoText(), yaText(), sourceNoText())) {
                txtSource->setText(*name);
            } else {
                msgbox::MsgBox(notfound::SourceMessage(notfound::SourceTab::Employment, typed, refNoText(), yaText()),
                               msgbox::vbExclamation, msgbox::kCaution);
                cboSourceNo->setFocus();
            }
        }))
        return;
    if (headerRecordExists()) {
        msgbox::MsgBox(QStringLiteral("Source no already exists for the selected year and reference no !"),
                       msgbox::vbCritical);
        cboSourceNo->setEditText(QString());
        cboSourceNo->setFocus();
    }
    acceptedSourceNo_ = cboSourceNo->currentText();
}

void frmEmploymentIncomeEntry::Toolbar1_ButtonClick(const QString& key)
{
    cboRefNo->setEditText(acceptedRefNo_);
    income_ui::OpenRefNoLookup(cboRefNo, cboYA->currentText(), this, QStringLiteral("Employment Income"), key);
}

void frmEmploymentIncomeEntry::Toolbar2_ButtonClick(const QString& key)
{
    cboYA->setEditText(acceptedYA_);
    income_ui::OpenYearLookup(cboYA, this, QStringLiteral("Employment Income"), key);
}

void frmEmploymentIncomeEntry::Toolbar3_ButtonClick(const QString& key)
{
    if (yaText().trimmed().isEmpty() || refNoText().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year of Assessment and Reference No expected !"), msgbox::vbCritical);
        return;
    }
    if (!forms::Reported([&] {
            if (!sourceNoText().trimmed().isEmpty() && !employerName(gConnMain, refNoText(), yaText(), sourceNoText()))
                ClearEmploymentSource();
        }))
        return;
    if (key == QLatin1String("New")) {
        OpenEmploymentSourceAdd(this);
    } else if (key == QLatin1String("Search")) {
        gFinderTarget = cboSourceNo;
        FindEmploymentSource(QStringLiteral("Employment Income"), yaText(), refNoText());
    }
}
