// The figures window of Form P laid out: its tabs, boxes and lists. Its rules, its reading and
// showing of a stored Form P and its saving are in frmPartnershipIncomeP.cpp.

#include "partnership/windows/frmPartnershipIncomeP.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "form_export/PartnershipRefNoBox.h"
#include "form_export/export_lookups.h"
#include "income/adjusted/frmAdjustedIncomeFurtherDeduct.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/preceding_year/frmPrecedingYearDetail.h"
#include "partnership/cp30/partners_carry.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/partnership_text.h"
#include "partnership/register/partnership_register.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipIncomePDetailsAdd.h"
#include "partnership/windows/frmPartnershipReport.h"
#include "partnership/windows/frmPartnershipTransfer.h"
#include "platform/amount.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/db/schema.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/Questions.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ChangedRecord.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/StoreWork.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/register/lookups.h"
#include "taxpayer/sources/source_lists.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace formp;

namespace {

using partnership_text::S;

// A caption as the window shows it (a doubled ampersand is one ampersand).
QString caption(const char* text)
{
    // The bytes are read as Latin-1, one character each, so a caption in the field tables must not
    // hold UTF-8. "Gifts && Claims" comes out as "Gifts & Claims". Tab titles are not passed
    // through here: QTabWidget takes a single ampersand as a shortcut mark and needs the doubled
    // one.
    return QString::fromLatin1(text).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Used for the long captions of the field pages, so that a caption breaks over several lines
// instead of pushing the amount columns aside.
QLabel* wrappedLabel(QWidget* parent, const QString& text)
{
    QLabel* l = tpui::NewLabel(parent, text);
    l->setWordWrap(true);
    return l;
}

QLabel* heading(QWidget* parent, const QString& text)
{
    return tpui::NewLabel(parent, text, true);
}

// A date that may be none: the earliest date of the picker stands for none and shows blank.
QDateEdit* optionalDate(QWidget* parent, const QString& name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    // The C locale keeps the month names of "MMM" in English whatever language the machine is set
    // to.
    d->setLocale(QLocale::c());
    d->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    TypeDatesInDigits(d);
    d->setCalendarPopup(true);
    d->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text in place of the date while the date equals the minimum. It has to hold at
    // least one character to take effect, hence the space.
    d->setSpecialValueText(QStringLiteral(" "));
    // A new QDateEdit starts at 1 January 2000, so without this line the box would open with a
    // real date instead of blank. Code that reads the box must compare with minimumDate() before
    // using the date, and 1 January 1900 itself cannot be entered as a date.
    d->setDate(d->minimumDate());
    return d;
}

// Lines up finished buttons at the right, behind a stretch at layout index 0. The buttons move
// from their old parent to the new row. None may be null, so a list's buttons have to be created
// by listButtons before they are passed here. buildOtherDeductions relies on the layout being a
// QHBoxLayout with the stretch first.
QWidget* buttonRow(QWidget* parent, std::initializer_list<QPushButton*> buttons)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addStretch(1);
    for (QPushButton* b : buttons) {
        b->setParent(w);
        h->addWidget(b);
    }
    return w;
}

// The column order is a contract with the code that uses column numbers: buildIncomePage narrows
// columns 0 and 3 and right-aligns 6 to 11. The twelve named columns take 0 to 11 and b1 to b10
// take 12 to 21, 22 in all, the size of the width list there. The list is built once, on first
// use.
const QStringList& businessHeaders()
{
    static const QStringList h = [] {
        QStringList l{S("No"),
                      S("Main Business Income"),
                      S("Pioneer Business"),
                      S("-"),
                      S("Reference No"),
                      S("Source No"),
                      S("Income /Loss"),
                      S("Partner's Benefit"),
                      S("Balancing Charges"),
                      S("Balancing/Capital Allowance"),
                      S("Schedule 7A Allowance"),
                      S("Increased Exports Allowance")};
        for (int i = 1; i <= 10; ++i)
            l << QStringLiteral("b%1").arg(i);
        return l;
    }();
    return h;
}

}  // namespace

// ---- the figures window ----

PartnershipIncomePWindow::PartnershipIncomePWindow(Mode mode) : mode_(mode)
{
    // One class serves both the add and the edit window; in this constructor the mode changes just
    // the object name and the title. The build functions return pages without a parent, and the
    // tab widgets take ownership when the pages are added. By the end each field box has been
    // entered in boxes_ and byControl_ by amountBox.
    const bool edit = mode == Mode::Edit;
    setObjectName(edit ? S("frmPartnershipIncomePEdit") : S("frmPartnershipIncomePAdd"));
    setWindowTitle(edit ? S("Form P - Partnership Income - Edit") : S("Form P - Partnership Income - Add"));
    auto* v = new QVBoxLayout(this);

    lblPrefix = tpui::NewLabel(this, partnership::kRefPrefix, true);
    lblPrefix->setObjectName(S("lblPrefix"));
    txtFileNo = tpui::NewBox(this, S("txtFileNo"));
    tpui::Lock(txtFileNo);
    txtName = tpui::NewBox(this, S("txtName"));
    tpui::Lock(txtName);
    // An empty widget that keeps the place above the tabs. The prefix label and the two locked
    // boxes are created before it but are not put into a layout here.
    header_ = new QWidget(this);
    v->addWidget(header_);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(S("SSTab1"));
    SSTab1->addTab(buildIncomePage(), S("Partnership Income"));
    // The pages pick their fields from this list by position: 0 to 12 are "Other Income", 13 to 21
    // "Divisible Expenses" and 22 to 31 the withholding tax rows of buildOtherDeductions.
    // Inserting or moving a field shifts every later one, so these ranges must change with it. The
    // slices are temporary copies, which is fine because amountBox keeps no reference to a Field.
    const auto& header = HeaderFields();
    SSTab1->addTab(ScrolledPage(buildFieldsPage({header.begin(), header.begin() + 13},
                                            S("Divisible Income from Original Partnership and Other Partnerships"))),
                   S("Other Income"));
    SSTab1->addTab(ScrolledPage(buildFieldsPage({header.begin() + 13, header.begin() + 22},
                                            S("Divisible Expenses /Gifts /Claims"))),
                   S("Divisible Expenses"));
    SSTab1->addTab(ScrolledPage(buildOtherDeductions()), S("Other Deductions"));
    // Created without a parent: buildAccountPages fills it and returns the same widget, and SSTab1
    // then takes it over. The member stays valid as long as SSTab1 keeps the tab.
    ssTab_PNL = new QTabWidget;
    ssTab_PNL->setObjectName(S("ssTab_PNL"));
    SSTab1->addTab(buildAccountPages(ProfitLossPages(), ssTab_PNL,
                                     {S("P && L 1"), S("P && L 2"), S("P && L 3"), S("P && L 4")}, true),
                   S("Profit and Loss"));
    ssTab_BS = new QTabWidget;
    ssTab_BS->setObjectName(S("ssTab_BS"));
    SSTab1->addTab(buildAccountPages(BalanceSheetPages(), ssTab_BS,
                                     {S("Balance Sheet 1"), S("Balance Sheet 2"), S("Balance Sheet 3"),
                                      S("Balance Sheet 4")},
                                     false),
                   S("Balance Sheet"));
    SSTab1->addTab(buildDisposal(), S("Disposal of Shares or Real Property"));
    SSTab1->addTab(buildPreceding(), S("Preceding Year's Income"));
    SSTab1->addTab(buildCP30(), S("CP30"));
    v->addWidget(SSTab1, 1);

    cmdSave = tpui::NewButton(this, S("cmdSave"), S("&Save"));
    v->addWidget(buttonRow(this, {cmdSave}));
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    // Sizes are in twips, 1440 to the inch: 16800 by 8400 is about 11.7 by 5.8 inches.
    resize(forms::twipsToPixels(16800), forms::twipsToPixels(8400));
}

// Creates the box of one field and registers it twice, by database column and by control name.
// Both names must be unique over all pages: a second field with the same name would replace the
// first in the map, while its box stayed on the page out of reach of a lookup.
QLineEdit* PartnershipIncomePWindow::amountBox(QWidget* parent, const Field& f)
{
    auto* b = new AmountBox(parent, S(f.control), {true, false});
    boxes_[S(f.column)] = b;
    byControl_[S(f.control)] = b;
    // A total is locked and leaves early, so it has no entry in zeroText_, no shown decimals and
    // no selecting on focus. Code that looks up zeroText_ has to allow for a total not being
    // there.
    if (f.kind == FieldKind::Total) {
        tpui::Lock(b);
        b->setText(S("0"));
        return b;
    }
    // TwoDecimals gives 2 and a starting text of "0.00"; the other kinds that get this far give 0
    // and "0". The text is kept per box so that the same zero can be put back later.
    const int decimals = f.kind == FieldKind::TwoDecimals ? 2 : 0;
    zeroText_[b] = decimals == 2 ? S("0.00") : S("0");
    b->setText(zeroText_[b]);
    b->setShownDecimals(decimals);
    // The content is selected, ready to be typed over, only if CheckYAAndRefNo returns true. The
    // check runs each time the box gets the focus.
    OnGotFocus(b, [this, b] {
        if (CheckYAAndRefNo())
            b->selectAll();
    });
    return b;
}

// Returns null for a name that amountBox did not register, so callers must test the result. Boxes
// made in other ways, such as txtTotalClaims and txtCP30Revised, are not found here. find is used
// because operator[] would add an empty entry and cannot be called in a const method.
QLineEdit* PartnershipIncomePWindow::box(const QString& control) const
{
    const auto it = byControl_.find(control);
    return it == byControl_.end() ? nullptr : it->second;
}

// The Add, Edit and Delete buttons of a list (named "cmdAdd" and so on with the list's suffix),
// each connected to its handler; a double click on the list edits its row.
void PartnershipIncomePWindow::listButtons(QWidget* parent, QTreeWidget* list, const char* suffix, ListButton add,
                                           ListButton edit, ListButton remove)
{
    // Each ListButton holds the address of one of the window's button members, and the loop stores
    // the new button through it. With the suffix "Claims", "Add" gives a button named cmdAddClaims
    // with the text "&Add". Until this has run the members are not set, so buttonRow must come
    // after it.
    const std::pair<ListButton*, const char*> buttons[] = {{&add, "Add"}, {&edit, "Edit"}, {&remove, "Delete"}};
    for (const auto& [button, caption] : buttons) {
        *button->button = tpui::NewButton(parent, S("cmd") + S(caption) + S(suffix), S("&") + S(caption));
        connect(*button->button, &QPushButton::clicked, this, button->click);
    }
    // The handler is copied into the lambda because the parameter is gone when a double click
    // arrives. The clicked item is not passed on, so the edit handler has to find the current row
    // itself. It is called directly and not through the button, so disabling the Edit button does
    // not stop a double click.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, click = edit.click] { (this->*click)(); });
}

QWidget* PartnershipIncomePWindow::buildIncomePage()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(page, S("Partnership Incomes")));
    // One width for each of the 22 entries of businessHeaders; a column added there needs a width
    // here. The "No" and "-" columns are made narrow.
    std::vector<int> widths(22, 1200);
    widths[0] = 500;
    widths[3] = 300;
    lstView_P = tpui::NewList(page, S("lstView_P"), businessHeaders(), widths);
    // Columns 6 to 11 hold the amounts, "Income /Loss" to "Increased Exports Allowance". This
    // aligns the headings alone; the cells of each row need their own alignment when the list is
    // filled.
    for (int c = 6; c <= 11; ++c)
        lstView_P->headerItem()->setTextAlignment(c, Qt::AlignRight);
    v->addWidget(lstView_P, 1);
    listButtons(page, lstView_P, "", {&cmdAdd, &PartnershipIncomePWindow::cmdAdd_Click},
                {&cmdEdit, &PartnershipIncomePWindow::cmdEdit_Click},
                {&cmdDelete, &PartnershipIncomePWindow::cmdDelete_Click});
    v->addWidget(buttonRow(page, {cmdAdd, cmdEdit, cmdDelete}));
    return page;
}

// The "Other Income" and "Divisible Expenses" pages: one row per caption, the amount (and,
// on "Other Income", the tax beside it) in columns.
QWidget* PartnershipIncomePWindow::buildFieldsPage(const std::vector<Field>& fields, const QString& title)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(heading(page, title), 0, 0, 1, 3);
    // The number of fields chooses the layout: 13 gives the dividend and tax layout, any other
    // number one plain row per field. Adding a field to the income slice without changing this
    // test would quietly switch that page to the plain layout.
    const bool income = fields.size() == 13;
    int row = 1;
    if (income) {
        grid->addWidget(heading(page, S("Divisible Dividends")), row, 1);
        grid->addWidget(heading(page, S("Tax Deducted")), row, 2);
        ++row;
        // Fields 0 to 5 are pairs of an amount and its tax, giving three rows: 0 with 1, 2 with 3,
        // 4 with 5. The row shows the caption of the amount; that of the tax field is not shown.
        for (int i = 0; i < 6; i += 2, ++row) {
            grid->addWidget(wrappedLabel(page, caption(fields[i].caption)), row, 0);
            grid->addWidget(amountBox(page, fields[i]), row, 1);
            grid->addWidget(amountBox(page, fields[i + 1]), row, 2);
        }
        grid->addWidget(heading(page, S("Other Income")), row++, 0);
        grid->addWidget(heading(page, S("Divisible Dividends")), row, 1);
        grid->addWidget(heading(page, S("Tax Deduction For")), row, 2, 1, 2);
        ++row;
        for (int i = 6; i < 10; ++i, ++row) {
            grid->addWidget(wrappedLabel(page, caption(fields[i].caption)), row, 0);
            grid->addWidget(amountBox(page, fields[i]), row, 1);
            // The tax fields follow the four amounts, so the tax of amount i is at i + 4: 6 goes
            // with 10 and 8 with 12. Amount 9 has no tax, and without this test it would read
            // index 13, past the end of the 13 fields.
            if (i < 9) {
                const Field& tax = fields[static_cast<size_t>(i + 4)];
                grid->addWidget(tpui::NewLabel(page, caption(tax.caption)), row, 2);
                grid->addWidget(amountBox(page, tax), row, 3);
            }
        }
    } else {
        for (const Field& f : fields) {
            grid->addWidget(wrappedLabel(page, caption(f.caption)), row, 0);
            grid->addWidget(amountBox(page, f), row, 1);
            ++row;
        }
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    // row is now the first unused row. Giving it the stretch lets it take the spare height and
    // keeps the rows above together at the top.
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* PartnershipIncomePWindow::buildOtherDeductions()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* claims = new QGroupBox(S("Claims"), page);
    auto* cv = new QVBoxLayout(claims);
    lstView = tpui::NewList(claims, S("lstView"),
                            {S("No"), S("Claim Code"), S("Claim"), S("Deduction"), S("Amount")},
                            {500, 1200, 3000, 3000, 1500});
    lstView->headerItem()->setTextAlignment(4, Qt::AlignRight);
    lstView->setMinimumHeight(forms::twipsToPixels(1500));
    cv->addWidget(lstView, 1);
    listButtons(claims, lstView, "Claims", {&cmdAddClaims, &PartnershipIncomePWindow::cmdAddClaims_Click},
                {&cmdEditClaims, &PartnershipIncomePWindow::cmdEditClaims_Click},
                {&cmdDeleteClaims, &PartnershipIncomePWindow::cmdDeleteClaims_Click});
    txtTotalClaims = tpui::NewBox(claims, S("txtTotalClaims"));
    txtTotalClaims->setAlignment(Qt::AlignRight);
    tpui::Lock(txtTotalClaims);
    // The total is set by code and not typed. It is created outside amountBox, so its starting
    // text is set here and it has no entry in zeroText_.
    txtTotalClaims->setText(S("0.00"));
    auto* row = buttonRow(claims, {cmdAddClaims, cmdEditClaims, cmdDeleteClaims});
    // The cast holds because buttonRow always gives its widget a QHBoxLayout. Inserting at 0 and 1
    // puts the label and the total ahead of the stretch, so they stand at the left and the buttons
    // stay at the right.
    auto* rl = static_cast<QHBoxLayout*>(row->layout());
    rl->insertWidget(0, tpui::NewLabel(row, S("Total Amount of Claims")));
    rl->insertWidget(1, txtTotalClaims);
    cv->addWidget(row);
    v->addWidget(claims, 1);

    auto* grid = new QGridLayout;
    forms::addGridRow(grid, 0,
                      {heading(page, S("Withholding Tax")), heading(page, S("Total Gross Amount")),
                       heading(page, S("Withholding Tax"))});
    const auto& header = HeaderFields();
    // The Tab key visits the gross column first, then the tax column.
    std::vector<QLineEdit*> gross, tax;
    // Each row takes two neighbouring fields, gross first and then tax: row 0 uses 22 and 23, row
    // 4 uses 30 and 31. HeaderFields must therefore hold at least 32 fields, in this order.
    for (int i = 0; i < 5; ++i) {
        const Field& g = header[static_cast<size_t>(22 + 2 * i)];
        QLabel* l = tpui::NewLabel(page, caption(g.caption));
        if (i == 4)
            l->setObjectName(S("lblSec109F"));
        grid->addWidget(l, i + 1, 0);
        gross.push_back(amountBox(page, g));
        tax.push_back(amountBox(page, header[static_cast<size_t>(23 + 2 * i)]));
        grid->addWidget(gross.back(), i + 1, 1);
        grid->addWidget(tax.back(), i + 1, 2);
    }
    // The boxes are created row by row, and Qt's default Tab order follows creation, which would
    // go across each row. The chain built here runs down the five gross boxes, from the last of
    // them to the first tax box, and then down the tax boxes.
    for (size_t i = 1; i < gross.size(); ++i)
        setTabOrder(gross[i - 1], gross[i]);
    setTabOrder(gross.back(), tax.front());
    for (size_t i = 1; i < tax.size(); ++i)
        setTabOrder(tax[i - 1], tax[i]);
    v->addLayout(grid);

    return page;
}

QWidget* PartnershipIncomePWindow::buildAccountPages(const std::vector<std::vector<Field>>& pages, QTabWidget* tabs,
                                                     const QStringList& captions, bool profitAndLoss)
{
    // Headings and captions are picked by page number, so neither account may have more than four
    // pages, and captions needs an entry for each page.
    static const char* const pnlHeadings[] = {"Business Income", "Income", "Expenses", ""};
    static const char* const bsHeadings[] = {"Fixed Asset (NBV)", "Current Asset", "Liability", "Capital"};
    for (size_t p = 0; p < pages.size(); ++p) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        int row = 0;
        // The business source chooser belongs to the first profit and loss page alone; the balance
        // sheet pages do not get one.
        if (profitAndLoss && p == 0) {
            cboPNLSourceNo = new DropDownCombo(page);
            cboPNLSourceNo->setObjectName(S("cboPNLSourceNo"));
            cboPNLSourceNo->setEditable(true);
            txtSource = tpui::NewBox(page, S("txtSource"));
            tpui::Lock(txtSource);
            txtPSource = tpui::NewBox(page, S("txtPSource"));
            tpui::Lock(txtPSource);
            grid->addWidget(tpui::NewLabel(page, S("Business Source")), row, 0);
            grid->addWidget(cboPNLSourceNo, row, 1);
            grid->addWidget(txtSource, row++, 2, 1, 2);
            grid->addWidget(txtPSource, row++, 1, 1, 3);
            cboPNLSourceNo->onDropDown = [this] { cboPNLSourceNo_DropDown(); };
            // This fires for typing and also when code changes the text, so cboPNLSourceNo_Change
            // runs while a record is being shown too.
            connect(cboPNLSourceNo, &QComboBox::editTextChanged, this, [this] { cboPNLSourceNo_Change(); });
            connect(cboPNLSourceNo, qOverload<int>(&QComboBox::activated), this, [this] { cboPNLSourceNo_Click(); });
            // Leaving the box runs the same handler as picking from the list, so that a typed
            // source number is dealt with as well. After a pick the handler runs again on leaving,
            // so it must bear being run twice for one choice.
            OnLostFocus(cboPNLSourceNo, [this] { cboPNLSourceNo_Click(); });
        }
        if (!profitAndLoss && p == 2)
            grid->addWidget(heading(page, S("LIABILITY AND OWNERS' EQUITY")), row++, 0, 1, 2);
        const char* h = profitAndLoss ? pnlHeadings[p] : bsHeadings[p];
        if (*h)
            grid->addWidget(heading(page, S(h)), row++, 0, 1, 2);
        for (const Field& f : pages[p]) {
            QString text = caption(f.caption);
            // The column names are compared as QLatin1String because == on two char pointers would
            // compare addresses and not text. Renaming one of these columns in the field tables
            // would drop its extra label without an error.
            if (QLatin1String(f.column) == QLatin1String("PPL_OP_STK"))
                grid->addWidget(tpui::NewLabel(page, S("Less:")), row++, 0);
            if (QLatin1String(f.column) == QLatin1String("BS_DRAWING"))
                text += S(" (deducted from the balance)");
            grid->addWidget(tpui::NewLabel(page, text), row, 0);
            QLineEdit* b = amountBox(page, f);
            grid->addWidget(b, row, 1);
            if (QLatin1String(f.column) == QLatin1String("PPL_COGS"))
                grid->addWidget(
                    tpui::NewLabel(page, S("(Opening Stock + Purchases and Cost Production - Closing Stock)")), row,
                    2, 1, 2);
            // Connected after amountBox has set the starting zero, so building the pages does not
            // start a recalculation while later boxes are still missing. Totals are left out, so
            // writing a total does not start another one. textChanged also fires when code sets a
            // box, so filling in a stored record recalculates for each box whose text changes.
            if (f.kind != FieldKind::Total)
                connect(b, &QLineEdit::textChanged, this, [this] { recalculate(); });
            ++row;
        }
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        grid->setRowStretch(row, 1);
        tabs->addTab(page, captions[static_cast<int>(p)]);
    }
    return tabs;
}

QWidget* PartnershipIncomePWindow::buildDisposal()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(heading(page, S("Disposal of Shares or Real Property")), 0, 0, 1, 3);
    // Radio buttons with the same parent exclude each other. Each question has its own holder
    // widget, because with all four buttons directly on the page an answer to the second question
    // would clear the first. No button is checked here, so both questions start unanswered.
    auto* disposal = new QWidget(page);
    auto* dl = new QHBoxLayout(disposal);
    optDisposalYes = new QRadioButton(S(" 1 = Yes"), disposal);
    optDisposalYes->setObjectName(S("optDisposalYes"));
    optDisposalNo = new QRadioButton(S(" 2 = No"), disposal);
    optDisposalNo->setObjectName(S("optDisposalNo"));
    dl->addWidget(optDisposalYes);
    dl->addWidget(optDisposalNo);
    auto* declare = new QWidget(page);
    auto* cl = new QHBoxLayout(declare);
    optDeclareYes = new QRadioButton(S(" 1 = Yes"), declare);
    optDeclareYes->setObjectName(S("optDeclareYes"));
    optDeclareNo = new QRadioButton(S(" 2 = No"), declare);
    optDeclareNo->setObjectName(S("optDeclareNo"));
    cl->addWidget(optDeclareYes);
    cl->addWidget(optDeclareNo);
    forms::addGridRow(grid, 1, {tpui::NewLabel(page, S("Any disposal of shares and/or real property?")), disposal});
    forms::addGridRow(grid, 2, {tpui::NewLabel(page, S("Has disposal been declared to IRB?")), declare});
    grid->addWidget(tpui::NewLabel(page, S("( If Disposal of Shares and/or real property = 1 (Yes) )")), 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    // clicked comes from the user's click and not from setChecked. Code that shows a stored answer
    // must therefore bring about the effects of optDisposal_Click itself.
    connect(optDisposalYes, &QRadioButton::clicked, this, &PartnershipIncomePWindow::optDisposal_Click);
    connect(optDisposalNo, &QRadioButton::clicked, this, &PartnershipIncomePWindow::optDisposal_Click);
    return page;
}

QWidget* PartnershipIncomePWindow::buildPreceding()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(heading(page, S("Preceding Year's Income")));
    lstView_PrecIncome = tpui::NewList(page, S("lstView_PrecIncome"),
                                       {S("No"), S("Type of Income"), S("Payment for Year"), S("Gross Amount"),
                                        S("Tax Deduction"), S("Mode")},
                                       {500, 3000, 1600, 1600, 1600, 700});
    // Columns 3 and 4 are the gross amount and the tax deduction; as in the other lists, this
    // aligns the headings and not the cells.
    lstView_PrecIncome->headerItem()->setTextAlignment(3, Qt::AlignRight);
    lstView_PrecIncome->headerItem()->setTextAlignment(4, Qt::AlignRight);
    v->addWidget(lstView_PrecIncome, 1);
    listButtons(page, lstView_PrecIncome, "2", {&cmdAdd2, &PartnershipIncomePWindow::cmdAdd2_Click},
                {&cmdEdit2, &PartnershipIncomePWindow::cmdEdit2_Click},
                {&cmdDelete2, &PartnershipIncomePWindow::cmdDelete2_Click});
    v->addWidget(buttonRow(page, {cmdAdd2, cmdEdit2, cmdDelete2}));
    return page;
}

QWidget* PartnershipIncomePWindow::buildCP30()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(heading(page, S("CP 30 Particulars")), 0, 0, 1, 4);
    auto* original = new QWidget(page);
    auto* ol = new QHBoxLayout(original);
    for (int i = 0; i < 2; ++i) {
        optCP30Original[i] = new QRadioButton(i == 0 ? S("1 = Yes") : S("2 = No"), original);
        optCP30Original[i]->setObjectName(QStringLiteral("optCP30Original_%1").arg(i));
        ol->addWidget(optCP30Original[i]);
        connect(optCP30Original[i], &QRadioButton::clicked, this, &PartnershipIncomePWindow::optCP30Original_Click);
    }
    // "Yes" is preset, unlike on the disposal page. setChecked does not emit clicked, so
    // optCP30Original_Click does not run here; connected to toggled, it would run before
    // dtpCP30Original is created on the next line.
    optCP30Original[0]->setChecked(true);
    dtpCP30Original = optionalDate(page, S("dtpCP30Original"));
    // Made directly and not by amountBox, so it is in neither boxes_ nor byControl_, and code that
    // goes through those maps to clear, fill or read the fields has to handle this box separately.
    txtCP30Revised = new AmountBox(page, S("txtCP30Revised"));
    txtCP30Revised->setMaximumWidth(forms::twipsToPixels(600));
    LimitTyping(txtCP30Revised, 1);
    OnGotFocus(txtCP30Revised, [this] {
        if (CheckYAAndRefNo())
            txtCP30Revised->selectAll();
    });
    dtpCP30Revised = optionalDate(page, S("dtpCP30Revised"));
    forms::addGridRow(grid, 1,
                      {tpui::NewLabel(page, S("Original CP30 issued ?")), original, tpui::NewLabel(page, S("Date")),
                       dtpCP30Original});
    forms::addGridRow(grid, 2,
                      {tpui::NewLabel(page, S("Revised CP30 Issued")), txtCP30Revised, tpui::NewLabel(page, S("Date")),
                       dtpCP30Revised});
    grid->setRowStretch(3, 1);
    // The rows use columns 0 to 3; the empty column 4 takes the spare width and keeps them
    // together at the left.
    grid->setColumnStretch(4, 1);
    return page;
}
