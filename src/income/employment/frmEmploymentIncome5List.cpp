/*
 * Keeps the accommodation lines of an employment in a list window and edits one line at a time in
 * a three-page dialog. The list works on its own copy, lines_, and the dialog on a further copy,
 * line_, so typing changes nothing in the list until handBack() calls lineSaved(). After a save or
 * a delete the list redraws its rows, totals them and passes lines and total to onChanged_. In the
 * dialog the post, type and occupancy select a case, and the case, periods, defined value, income
 * shares and portions give the taxable value. load() shows the stored case and value; later
 * changes work them out again.
 */
#include "income/employment/EmploymentItemDialogs.h"

#include "income/common/entry_lines.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "shell/Questions.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QButtonGroup>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace employment_ui {

using namespace employment;

frmEmploymentIncome5List::frmEmploymentIncome5List()
{
    setObjectName(QStringLiteral("frmEmploymentIncome5List"));
    setWindowTitle(QStringLiteral("Benefit / Value of Accommodation"));
    forms::sizeTwips(this, 10200, 5400);
    lstViewAccom = tpui::NewList(
        this, QStringLiteral("lstViewAccom"),
        {QStringLiteral("No"), QStringLiteral("POST"), QStringLiteral("Type of Accommodation"),
         QStringLiteral("Occupancy"), QStringLiteral("Period Occupancy Provided"), QStringLiteral("Employment Period"),
         QStringLiteral("Monthly Rate"), QStringLiteral("Defined Value"), QStringLiteral("Amount Received"),
         QStringLiteral("Value of Accommodation")},
        {500, 2400, 2400, 1800, 1300, 1300, 1200, 1200, 1300, 1400});
    forms::placeTwips(lstViewAccom, 120, 1080, 9960, 3120);
    // A tree widget receives its mouse events on the viewport, so a filter on the list itself
    // would miss clicks in the empty area.
    lstViewAccom->viewport()->installEventFilter(this);
    caption(this, QStringLiteral("Total Value of Accommodation"), 4800, 4320, 2600);
    txtAccomTotal = amountBox(this, QStringLiteral("txtAccomTotal"), false);
    forms::placeTwips(txtAccomTotal, 7440, 4320, 1800, 315);
    cmdAdd = button(this, QStringLiteral("cmdAdd"), QStringLiteral("Add"), 120, 4800);
    cmdEdit = button(this, QStringLiteral("cmdEdit"), QStringLiteral("Edit"), 1200, 4800);
    cmdDelete = button(this, QStringLiteral("cmdDelete"), QStringLiteral("Delete"), 2280, 4800);
    connect(cmdAdd, &QPushButton::clicked, this, &frmEmploymentIncome5List::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmEmploymentIncome5List::cmdEdit_Click);
    // The lambda drops the item and column that the signal carries; cmdEdit_Click goes by the
    // current row.
    connect(lstViewAccom, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmEmploymentIncome5List::cmdDelete_Click);
    forms::growWithWindow(this, {lstViewAccom});
}

// Takes over the caller's lines and shows them. The total is the one passed in, not a sum of the
// lines, and stays until the first save or delete runs calculatetotalaccom(). Opening does not
// call onChanged.
frmEmploymentIncome5List* frmEmploymentIncome5List::Open(QWidget* caller, const EntryHeader& header,
                                                         std::vector<AccommodationLine> lines, const QString& receipts,
                                                         const QString& esosPerquisite, const QString& total,
                                                         Changed onChanged)
{
    auto* w = forms::form<frmEmploymentIncome5List>();
    w->header_ = header;
    w->lines_ = std::move(lines);
    w->receipts_ = receipts;
    w->esos_ = esosPerquisite;
    w->onChanged_ = std::move(onChanged);
    addHeader(w, header, 120, HeaderKind::WithFileNo);
    // Needs lines_ and receipts_ in place, because both go into the rows.
    w->showLines();
    w->txtAccomTotal->setText(amount::formatWhole(amount::parse(total)));
    showFor(w, caller);
    return w;
}

// Rebuilds the rows from lines_ in the same order, so a row index is also an index into lines_.
// The Amount Received column is the window's receipts_, the same in each row, and is not part of a
// line.
void frmEmploymentIncome5List::showLines()
{
    lstViewAccom->clear();
    for (const AccommodationLine& l : lines_) {
        auto* item =
            new QTreeWidgetItem(lstViewAccom, {l.id, accommodationPostText(l.post), accommodationTypeText(l.type),
                                               accommodationOccupancyText(l.occupancy), l.periodOccu, l.periodEmp,
                                               l.monthRate, l.defineValue, receipts_, l.amount});
        // Columns 6 to 9 hold the money figures: monthly rate, defined value, amount received and
        // value.
        for (int c = 6; c < 10; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Gives Edit and Delete a current row to work on straight after a rebuild.
    if (lstViewAccom->topLevelItemCount() > 0)
        lstViewAccom->setCurrentItem(lstViewAccom->topLevelItem(0));
}

// Gives an index into lines_, found by comparing the number in the first column with the line ids,
// or -1 when no row is current or no id matches. Callers have to test for -1 before using it as an
// index.
int frmEmploymentIncome5List::selectedLine() const
{
    const QTreeWidgetItem* item = lstViewAccom->currentItem();
    if (!item)
        return -1;
    // The last line that carries the selected number.
    int found = -1;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].id == item->text(0))
            found = static_cast<int>(i);
    return found;
}

// Writes the total and then reports the lines with the total as displayed. Run it after each
// change to lines_, or the caller keeps the earlier lines.
void frmEmploymentIncome5List::calculatetotalaccom()
{
    txtAccomTotal->setText(lines_.empty() ? QStringLiteral("0") : amount::formatWhole(accommodationTotal(lines_)));
    // Calling an empty std::function throws, so a window opened without a callback skips the
    // report.
    if (onChanged_)
        onChanged_(lines_, txtAccomTotal->text());
}

void frmEmploymentIncome5List::cmdAdd_Click()
{
    AccommodationLine fresh;
    // "0" stands for no choice: load() turns a code into an index by taking 1 off, gets -1 and
    // leaves the three groups unchecked. The line joins lines_ only when lineSaved() receives it.
    fresh.post = fresh.type = fresh.occupancy = QStringLiteral("0");
    fresh.periodOccu = fresh.periodEmp = fresh.monthRate = fresh.defineValue = fresh.amount = QStringLiteral("0");
    frmEmploymentIncome5Add::Open(this, fresh, true);
}

void frmEmploymentIncome5List::cmdEdit_Click()
{
    const int i = selectedLine();
    if (lstViewAccom->topLevelItemCount() == 0 || i < 0)
        return;
    // The dialog copies the line, so closing it without saving leaves lines_ as it was.
    frmEmploymentIncome5Add::Open(this, lines_[static_cast<size_t>(i)], false);
}

void frmEmploymentIncome5List::cmdDelete_Click()
{
    // Looked up before the question is asked, so that with nothing selected the user is not asked
    // to confirm.
    const int i = selectedLine();
    if (lstViewAccom->topLevelItemCount() == 0 || i < 0)
        return;
    if (msgbox::Show(questions::DeleteQuestion()) != msgbox::vbYes)
        return;
    lines_.erase(lines_.begin() + i);
    // Has to come before showLines(), since the rows show the ids and selectedLine() searches by
    // them. It also matters for the next new line, which takes the line count as its id: ids left
    // as 1 and 3 after a delete would give that line a second 3.
    renumberAccommodation(lines_);
    showLines();
    calculatetotalaccom();
    msgbox::MsgBox(QStringLiteral("Record deleted !"), msgbox::vbInformation);
}

// Receives a line from the dialog. A new one is appended with the new line count as its id, so the
// third line becomes "3"; an edited one replaces the line with its id, which is why the dialog
// must hand the id back unchanged.
void frmEmploymentIncome5List::lineSaved(const AccommodationLine& line, bool isNew)
{
    int select = 0;
    if (isNew) {
        lines_.push_back(line);
        lines_.back().id = QString::number(lines_.size());
        select = static_cast<int>(lines_.size()) - 1;
    } else {
        for (size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].id == line.id)
                select = static_cast<int>(i);
        lines_[static_cast<size_t>(select)] = line;
    }
    showLines();
    // showLines() has just made the first row current, so the saved line is selected again here.
    lstViewAccom->setCurrentItem(lstViewAccom->topLevelItem(select));
    calculatetotalaccom();
}

// Reports an empty list when the user clicks in it. The event still goes on to the base class, so
// the list handles the click as usual.
bool frmEmploymentIncome5List::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstViewAccom->viewport() && event->type() == QEvent::MouseButtonRelease &&
        lstViewAccom->topLevelItemCount() == 0)
        income_ui::SayNoRecordListed();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

frmEmploymentIncome5Add::frmEmploymentIncome5Add() : forms::LineDialog(false)
{
    setObjectName(QStringLiteral("frmEmploymentIncome5Add"));
    setWindowTitle(QStringLiteral("Benefit / Value of Accommodation"));
    forms::sizeTwips(this, 9000, 7020);
    const std::vector<QWidget*> pages =
        tabPages(this, SSTab1, 120, 1440, 8760, 4860, {"Page 1", "Page 2", "Value of Accommodation"});
    // The pages create the controls that connectRules() refers to, so they are built first.
    buildCasePage(pages[0]);
    buildAmountsPage(pages[1]);
    buildValuePage(pages[2]);

    cmdSave = button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), 7740, 6420, 1140);
    connectRules();
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

// Page 1: the post, the type of accommodation and the occupancy with its portions.
void frmEmploymentIncome5Add::buildCasePage(QWidget* page1)
{
    auto frame = [&](const QString& title, int top, int height) {
        auto* f = new QGroupBox(title, page1);
        forms::placeTwips(f, 120, top, 8400, height);
        return f;
    };
    // Fills a frame with radio buttons, 340 apart, and stores them through out, which must have
    // room for as many pointers as there are texts. The position in texts plus 1 is the code saved
    // with the line, so the order of the texts must not change.
    auto options = [&](QGroupBox* f, const QStringList& texts, const char* name, QRadioButton** out) {
        auto* group = new QButtonGroup(f);
        for (int i = 0; i < texts.size(); ++i) {
            out[i] = new QRadioButton(texts[i], f);
            out[i]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
            forms::placeTwips(out[i], 240, 300 + 340 * i, 7900, 255);
            group->addButton(out[i]);
        }
    };
    QGroupBox* post = frame(QStringLiteral("A.   POST *"), 60, 1320);
    options(post,
            {QStringLiteral(" 1.   Government Officer"), QStringLiteral(" 2.   Normal Employee /Service Director"),
             QStringLiteral(" 3.   Controlled Company Director")},
            "optPost", optPost.data());
    QGroupBox* type = frame(QStringLiteral("B.   TYPE OF ACCOMMODATION *"), 1440, 1000);
    options(type,
            {QStringLiteral(" 1.   Normal Accommodation"),
             QStringLiteral(" 2.   Hotel, hostel, premises on plantation / in forest and similar premises")},
            "optType", optType.data());
    QGroupBox* occupancy = frame(QStringLiteral("C.   OCCUPANCY *"), 2500, 1560);
    options(occupancy,
            {QStringLiteral(" 1.   Self"), QStringLiteral(" 2.   Shared"),
             QStringLiteral(" 3.   Accommodation for company purpose")},
            "optOccupancy", optOccupancy.data());
    // Narrows the occupancy buttons from the width options() gave them. They now end at 240 + 4140
    // = 4380, just left of the portion captions at 4440.
    for (int i = 0; i < 3; ++i)
        forms::placeTwips(optOccupancy[i], 240, 300 + 340 * i, 4140, 255);
    auto portion = [&](const char* name, int i, int left, int top) {
        QLineEdit* box = numberBox(occupancy, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i), 5);
        box->setAlignment(Qt::AlignCenter);
        forms::placeTwips(box, left, top, 600, 285);
        return box;
    };
    // Rows 1 and 2 stand beside the Shared and company purpose buttons: 300 + 340 * row gives 640
    // and 980, the same tops the portion boxes use below.
    for (int row = 1; row <= 2; ++row) {
        const int top = 300 + 340 * row;
        caption(occupancy, QStringLiteral("Portion"), 4440, top - 30, 700);
        caption(occupancy, QStringLiteral("( X )"), 5160, top - 30, 500);
        caption(occupancy, QStringLiteral("( Y )"), 6360, top - 30, 500);
    }
    // Index 0 is X, the portion provided, and index 1 is Y, the whole portion. The rest of the
    // dialog relies on this order.
    for (int i = 0; i < 2; ++i) {
        txtPortionShared[i] = portion("txtPortionShared", i, i == 0 ? 5640 : 6840, 640);
        txtPortionAccom[i] = portion("txtPortionAccom", i, i == 0 ? 5640 : 6840, 980);
    }
    caption(occupancy, QStringLiteral("X is portion provided"), 4440, 1260, 2200);
    caption(occupancy, QStringLiteral("Y is whole portion"), 6660, 1260, 1700);
    caption(page1, QStringLiteral("* Click on the relevant check box"), 120, 4110, 4000);
}

// Page 2: the periods, the monthly rate and the amounts the value is measured against.
void frmEmploymentIncome5Add::buildAmountsPage(QWidget* page2)
{
    // Adds one row and stores its box in the member passed by reference. Typed rows get a number
    // box and the others an amount box for figures the dialog fills in; a row without a unit is
    // money and gets "RM" before it.
    auto row2 = [&](const QString& text, QLineEdit*& box, const char* name, bool typed, int top, const char* unit) {
        caption(page2, text, 120, top, 5300);
        if (!unit)
            caption(page2, QStringLiteral("RM"), 5460, top, 360);
        box =
            typed ? numberBox(page2, QLatin1String(name), unit ? 5 : 0) : amountBox(page2, QLatin1String(name), false);
        forms::placeTwips(box, 5820, top, 1500, 315);
        if (unit)
            caption(page2, QLatin1String(unit), 7380, top, 1200);
    };
    row2(QStringLiteral("D.   Period occupancy provided"), txtOccupPeriod, "txtOccupPeriod", true, 180, "Month   (n)");
    row2(QStringLiteral("E.   Employment period in current year"), txtEmpPeriod, "txtEmpPeriod", true, 600,
         "Month   (m)");
    row2(QStringLiteral("Monthly Rate"), txtMonthlyRate, "txtMonthlyRate", true, 1020, nullptr);
    // The monthly rate is money, written in whole ringgit once left: a rate typed with sen is
    // refused rather than rounded.
    static_cast<AmountBox*>(txtMonthlyRate)->setRule({});
    // Both casts hold only while numberBox creates an AmountBox, as static_cast makes no check at
    // run time.
    static_cast<AmountBox*>(txtMonthlyRate)->setShownDecimals(0);
    row2(QStringLiteral("F.   Defined value (monthly rate * (m) )"), txtDefineValue, "txtDefineValue", false, 1440,
         nullptr);
    row2(QStringLiteral("G.   Amount received under para 13 (1) (a)"), txtAmountReceived, "txtAmountReceived", false,
         1860, nullptr);
    caption(page2, QStringLiteral("(shift from A4 working paper HK-2)"), 480, 2120, 4000);
    caption(page2, QStringLiteral("H"), 120, 2520, 360);
    row2(QStringLiteral("     1.   30% from Gross Income ( Gross Income * 30 / 100 )"), txt30Income, "txt30Income",
         false, 2520, nullptr);
    row2(QStringLiteral("     2.   3% from Gross Income ( Gross Income * 3 / 100 )"), txt3Income, "txt3Income", false,
         2940, nullptr);
}

// The value of the accommodation that is taxed, with how it was worked out.
void frmEmploymentIncome5Add::buildValuePage(QWidget* page3)
{
    heading(page3, QStringLiteral("J.   Value of Accommodation Subject to Tax"), 120, 180);
    lblDesc = caption(page3, QString(), 120, 600, 8400, 800);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setWordWrap(true);
    lblFormula = caption(page3, QString(), 120, 1500, 8400);
    lblFormula->setObjectName(QStringLiteral("lblFormula"));
    caption(page3, QStringLiteral("Value of Accommodation Z"), 120, 2100, 3000);
    txtValueOfAccom = amountBox(page3, QStringLiteral("txtValueOfAccom"), false);
    forms::placeTwips(txtValueOfAccom, 5580, 2100, 1500, 315);
}

// Each choice and box works the case and the value out again as it changes.
void frmEmploymentIncome5Add::connectRules()
{
    for (int i = 0; i < 3; ++i) {
        connect(optPost[i], &QRadioButton::clicked, this, [this] {
            // The case is set before the value is worked out, because ShowAccommodationValue()
            // reads case_.
            case_ = SelectAccommodationCase();
            ShowAccommodationValue();
        });
        connect(optOccupancy[i], &QRadioButton::clicked, this, [this, i] {
            // Comes first because it switches and refills the boxes that the value reads X and Y
            // from.
            SetPortionBoxes(i);
            case_ = SelectAccommodationCase();
            ShowAccommodationValue();
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(optType[i], &QRadioButton::clicked, this, [this] {
            case_ = SelectAccommodationCase();
            ShowAccommodationValue();
        });
        OnLostFocus(txtPortionShared[i],
                    [this, i] { portionLeft(txtPortionShared[i], i == 0 ? line_.sharedPortion : line_.sharedFull); });
        OnLostFocus(txtPortionAccom[i],
                    [this, i] { portionLeft(txtPortionAccom[i], i == 0 ? line_.accomPortion : line_.accomFull); });
    }
    // Passes false because the occupancy period has no part in the defined value, unlike the
    // employment period below.
    OnLostFocus(txtOccupPeriod, [this] {
        periodLeft(txtOccupPeriod, line_.periodOccu, "Period Occupancy Provided cannot be greater than 12 !", false);
    });
    OnLostFocus(txtEmpPeriod, [this] {
        periodLeft(txtEmpPeriod, line_.periodEmp, "Employment Period in current year cannot be greater than 12 !",
                   true);
    });
    // Follows each change of the rate. The defined value goes first, since the taxable value is
    // worked out from the text of its box.
    connect(txtMonthlyRate, &QLineEdit::textChanged, this, [this] {
        ComputeDefinedValue();
        ShowAccommodationValue();
    });
    // Runs once the box took an amount (an emptied box is 0).
    OnLostFocus(txtMonthlyRate, [this] {
        // If this changes the text, textChanged fires and the handler above brings both figures up
        // to date.
        txtMonthlyRate->setText(amount::formatWhole(amount::parse(txtMonthlyRate->text())));
        ComputeDefinedValue();
    });
}

// Opens the dialog on a copy of the line. list_ and line_ are set before load(), which reads the
// receipts, the ESOS perquisite and the year from the list and the rest from the line.
frmEmploymentIncome5Add* frmEmploymentIncome5Add::Open(frmEmploymentIncome5List* list, const AccommodationLine& line,
                                                       bool isNew)
{
    auto* w = forms::form<frmEmploymentIncome5Add>();
    w->list_ = list;
    w->line_ = line;
    w->isNew_ = isNew;
    addHeader(w, list->header(), 120);
    w->load();
    showFor(w, list);
    // Taken after load(), so it records the loaded line and not empty boxes.
    SnapshotFormValues(w);
    return w;
}

void frmEmploymentIncome5Add::load()
{
    // A line already held by a government officer keeps that post; a new one cannot take it
    // from the year it was withdrawn.
    optPost[0]->setEnabled(law::hasGovernmentOfficerPost(list_->header().ya));
    // The amount received and the two income shares are not stored with the line. They are worked
    // out from the list's figures at each opening, while the value below is shown as it was
    // stored.
    const AccommodationBase base = accommodationBase(amount::parse(list_->receipts()), list_->esosPerquisite());
    txtAmountReceived->setText(amount::formatWhole(base.received));
    txt30Income->setText(amount::formatWhole(base.h1));
    txt3Income->setText(amount::formatWhole(base.h2));
    // Checks the button for a stored code: "2" gives index 1. "0", an empty text or one that is no
    // number converts to 0, gives index -1 and checks nothing.
    auto choose = [](QRadioButton* const* opts, int n, const QString& code) {
        const int i = code.toInt() - 1;
        if (i >= 0 && i < n)
            opts[i]->setChecked(true);
    };
    // setChecked also works on a disabled button, so a stored post "1" is shown even when it can
    // no longer be picked.
    choose(optPost.data(), 3, line_.post);
    choose(optType.data(), 2, line_.type);
    choose(optOccupancy.data(), 3, line_.occupancy);
    txtOccupPeriod->setText(line_.periodOccu);
    txtEmpPeriod->setText(line_.periodEmp);
    {
        // The stored rate and defined value are shown as stored.
        const QSignalBlocker quiet(txtMonthlyRate);
        // With signals on, this would run ComputeDefinedValue() and ShowAccommodationValue()
        // before this line's case and defined value are in place.
        txtMonthlyRate->setText(line_.monthRate);
    }
    txtDefineValue->setText(line_.defineValue);
    case_ = line_.caseNo;
    const AccommodationCaseText texts = AccomCaseTexts(case_);
    lblDesc->setText(texts.description);
    lblFormula->setText(texts.formula);
    txtValueOfAccom->setText(amount::formatWhole(amount::parse(line_.amount)));
    // Occupancy "0" gives -1, which matches neither pair and leaves both switched off and empty.
    SetPortionBoxes(line_.occupancy.toInt() - 1);
    SSTab1->setCurrentIndex(0);
}

// Gives the 1-based number of the checked button, the form in which choices are stored, or 0 when
// none is checked.
int frmEmploymentIncome5Add::chosen(const QRadioButton* const* options, int n) const
{
    for (int i = 0; i < n; ++i)
        if (options[i]->isChecked())
            return i + 1;
    return 0;
}

// Works out the case from the three choices and shows its texts, but leaves case_ to the caller,
// which must assign the result.
QString frmEmploymentIncome5Add::SelectAccommodationCase()
{
    // The qualifier is needed because this method has the same name and would hide the free
    // function. A group without a choice goes in as 0.
    const QString c = employment::SelectAccommodationCase(chosen(optPost.data(), 3), chosen(optType.data(), 2),
                                                          chosen(optOccupancy.data(), 3));
    const AccommodationCaseText texts = AccomCaseTexts(c);
    lblDesc->setText(texts.description);
    lblFormula->setText(texts.formula);
    return c;
}

// Works out the taxable value from the boxes as they stand, so the case, defined value and
// portions have to be up to date before it is called.
void frmEmploymentIncome5Add::ShowAccommodationValue()
{
    // An emptied period is written back as "0", so the box shows the figure the calculation uses.
    for (QLineEdit* period : {txtOccupPeriod, txtEmpPeriod})
        if (period->text().isEmpty())
            period->setText(QStringLiteral("0"));
    // Self occupancy, or none chosen, counts as the whole: 1 of 1. With Shared chosen and boxes
    // holding 1 and 2, x is 1 and y is 2.
    double x = 1;
    double y = 1;
    if (optOccupancy[1]->isChecked()) {
        x = amount::parse(txtPortionShared[0]->text());
        y = amount::parse(txtPortionShared[1]->text());
    } else if (optOccupancy[2]->isChecked()) {
        x = amount::parse(txtPortionAccom[0]->text());
        y = amount::parse(txtPortionAccom[1]->text());
    }
    txtValueOfAccom->setText(
        LivingAccommodationValue(case_, amount::parse(txt30Income->text()), amount::parse(txt3Income->text()),
                                 amount::parse(txtOccupPeriod->text()), amount::parse(txtEmpPeriod->text()),
                                 amount::parse(txtDefineValue->text()), x, y));
}

// Switches on the pair that belongs to the occupancy, index 1 for shared and 2 for company
// purpose, and empties the other. The texts come from line_, with "1" for a blank one, so a new
// shared line starts at 1 of 1. Portions typed since the dialog opened are not kept when an
// occupancy button is clicked.
void frmEmploymentIncome5Add::SetPortionBoxes(int occupancyIndex)
{
    auto set = [](std::array<QLineEdit*, 2>& boxes, bool on, const QString& x, const QString& y) {
        boxes[0]->setEnabled(on);
        boxes[1]->setEnabled(on);
        boxes[0]->setText(!on ? QString() : x.trimmed().isEmpty() ? QStringLiteral("1") : x);
        boxes[1]->setText(!on ? QString() : y.trimmed().isEmpty() ? QStringLiteral("1") : y);
    };
    set(txtPortionShared, occupancyIndex == 1, line_.sharedPortion, line_.sharedFull);
    set(txtPortionAccom, occupancyIndex == 2, line_.accomPortion, line_.accomFull);
}

// Multiplies the months of employment by the monthly rate: 12 months at 1500 make 18000. It does
// not touch the taxable value, which needs ShowAccommodationValue() afterwards.
void frmEmploymentIncome5Add::ComputeDefinedValue()
{
    txtDefineValue->setText(
        amount::formatWhole(amount::parse(FigureOf(txtEmpPeriod)) * amount::parse(FigureOf(txtMonthlyRate))));
}

// Runs when a period box is left. A number above 12 brings up the message, puts the stored period
// back and returns the focus; text that is no number is replaced without a message. Typing 13 over
// a stored 6 ends with 6 in the box, while 12 is accepted.
void frmEmploymentIncome5Add::periodLeft(QLineEdit* box, const QString& stored, const char* message, bool definedValue)
{
    if (amount::isNumeric(box->text()) && amount::parse(box->text()) > 12) {
        msgbox::MsgBox(QLatin1String(message), msgbox::vbCritical, msgbox::kCaution);
        box->setText(stored);
        box->setFocus();
    } else if (!amount::isNumeric(box->text())) {
        box->setText(stored);
    }
    // Done on each path, so a restored period is written in the same form as a typed one and the
    // figures below follow what the box finally shows.
    box->setText(amount::format(amount::parse(box->text()), 0, false));
    if (definedValue)
        ComputeDefinedValue();
    ShowAccommodationValue();
}

void frmEmploymentIncome5Add::portionLeft(QLineEdit* box, const QString& stored)
{
    // SetPortionBoxes() empties the boxes it switches off. Going on here would write a figure back
    // into a pair that has to stay empty.
    if (!box->isEnabled())
        return;
    if (!amount::isNumeric(box->text())) {
        msgbox::MsgBox(QStringLiteral("Numeric Data expected !"), msgbox::vbCritical);
        // A new line has no stored portion: the box starts again from a whole portion.
        box->setText(stored.trimmed().isEmpty() ? QStringLiteral("1") : stored);
        box->setFocus();
    }
    // Also reached after a refused entry, so the value is worked out from the restored portion.
    box->setText(amount::format(amount::parse(box->text()), 0, false));
    ShowAccommodationValue();
}

// Stops at the first failure, in page order: case, post, type, the portions of the chosen
// occupancy, then the periods and the rate. Each refusal turns to the page concerned, 0 for the
// choices and 1 for the amounts.
bool frmEmploymentIncome5Add::ValidateAccommodationEntry()
{
    // Gives false so that a check can report and leave in one statement. The tab is turned before
    // the focus is set, so the box is on the page in view.
    auto refuse = [&](const char* message, int tab, QWidget* focus = nullptr) {
        msgbox::MsgBox(QLatin1String(message), msgbox::vbCritical, msgbox::kCaution);
        SSTab1->setCurrentIndex(tab);
        if (focus)
            focus->setFocus();
        return false;
    };
    if (case_.trimmed().isEmpty())
        return refuse("Incompleted Data Entry !", 0);
    if (!chosen(optPost.data(), 3))
        return refuse("Please select a POST !", 0);
    if (!chosen(optType.data(), 2))
        return refuse("Please select a TYPE OF ACCOMMODATION !", 0);
    // Blank is tested before numeric, so that a missing portion gets the message naming it and not
    // the general one.
    auto portions = [&](std::array<QLineEdit*, 2>& boxes, const char* emptyX, const char* emptyY) {
        if (boxes[0]->text().trimmed().isEmpty())
            return refuse(emptyX, 0, boxes[0]);
        if (!amount::isNumeric(boxes[0]->text()))
            return refuse("Numeric Data Expected !", 0, boxes[0]);
        if (boxes[1]->text().trimmed().isEmpty())
            return refuse(emptyY, 0, boxes[1]);
        if (!amount::isNumeric(boxes[1]->text()))
            return refuse("Numeric Data Expected !", 0, boxes[1]);
        return true;
    };
    // Just the pair in use is checked, as the other is empty by design and would fail.
    if (optOccupancy[1]->isChecked() && !portions(txtPortionShared, "Portion X expected !", "Portion Y expected !"))
        return false;
    if (optOccupancy[2]->isChecked() && !portions(txtPortionAccom, "Portion R expected !", "Portion S expected !"))
        return false;
    // Tests only that the boxes hold numbers; the limit of 12 months is applied in periodLeft()
    // when a box is left.
    for (QLineEdit* box : {txtOccupPeriod, txtEmpPeriod, txtMonthlyRate})
        if (!amount::isNumeric(box->text()))
            return refuse("Numeric Data Expected !", 1, box);
    return true;
}

// std::nullopt lets the line through. The Refusal is left empty because
// ValidateAccommodationEntry() has already shown its message. list_ is tested here since
// handBack() calls it without a test of its own.
std::optional<store::Refusal> frmEmploymentIncome5Add::checkLine()
{
    if (!list_ || !ValidateAccommodationEntry())
        return store::Refusal{};
    return std::nullopt;
}

bool frmEmploymentIncome5Add::handBack()
{
    // Starts from the loaded line, so the id that lineSaved() searches by goes back unchanged.
    AccommodationLine l = line_;
    l.post = QString::number(chosen(optPost.data(), 3));
    l.type = QString::number(chosen(optType.data(), 2));
    // Case "1" is stored without occupancy, whatever the buttons show: with Shared and 1 of 2
    // chosen, the line still gets "0" and four empty portions. When it is opened again, both pairs
    // of boxes are off.
    if (case_ != QLatin1String("1")) {
        l.occupancy = QString::number(chosen(optOccupancy.data(), 3));
        l.sharedPortion = txtPortionShared[0]->text();
        l.sharedFull = txtPortionShared[1]->text();
        l.accomPortion = txtPortionAccom[0]->text();
        l.accomFull = txtPortionAccom[1]->text();
    } else {
        l.occupancy = QStringLiteral("0");
        l.sharedPortion = l.sharedFull = l.accomPortion = l.accomFull = QString();
    }
    l.periodOccu = txtOccupPeriod->text();
    l.periodEmp = txtEmpPeriod->text();
    l.defineValue = txtDefineValue->text();
    l.monthRate = txtMonthlyRate->text();
    // Stored along with the value, because load() shows this case and does not select it again
    // from the choices.
    l.caseNo = case_;
    l.amount = txtValueOfAccom->text();
    // isNew_ decides whether the list appends the line or replaces the one it was opened from.
    list_->lineSaved(l, isNew_);
    return true;
}

}  // namespace employment_ui
