#include "income/other_source/frmOtherSourceIncomeEntry.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/schema/other_source_columns.h"
#include "income/common/TaxpayerYearHeader.h"
#include "income/common/entry_boxes.h"
#include "income/common/entry_lines.h"
#include "income/common/record_windows.h"
#include "income/other_source/frmOtherSourceIncomeDividend.h"
#include "income/other_source/frmOtherSourceIncomeRental.h"
#include "income/other_source/frmOtherSourceIncomeTaxDeduction.h"
#include "income/other_source/other_source_rules.h"
#include "income/other_source/other_source_store.h"
#include "law/law.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/dialogs/frmOther.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace other_source;

namespace {

// The boxes the user types into; every other amount box is worked out or filled by a dialog.
bool editable(const QString& name)
{
    return name == QLatin1String("txtDividendInterest") || name == QLatin1String("txtInterestLoan") ||
           name == QLatin1String("txtInterestExpenses") || name == QLatin1String("txtRoyaltyGross");
}

QLabel* heading(QWidget* parent, const char* text)
{
    return tpui::NewLabel(parent, QString::fromLatin1(text), true);
}

QLabel* rm(QWidget* parent)
{
    return new QLabel(QStringLiteral("RM"), parent);
}

void alignRight(QTreeWidget* list, std::initializer_list<int> columns)
{
    for (int c : columns)
        list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

// A list with its buttons in a column beside it.
QHBoxLayout* listBesideButtons(QTreeWidget* list, std::initializer_list<QPushButton*> buttons)
{
    auto* column = new QVBoxLayout;
    for (QPushButton* b : buttons)
        column->addWidget(b);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addWidget(list, 1);
    row->addLayout(column);
    return row;
}

}  // namespace

OtherSourceIncomeWindow::OtherSourceIncomeWindow(bool edit) : edit_(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmOtherSourceIncome"), QStringLiteral("Other Source Income"));

    auto* v = new QVBoxLayout(this);
    v->addLayout(income_ui::EntryHeaderRows(this, edit, QStringLiteral("Other Source Income"), header, txtYA, lblPrefix,
                                            txtRefNo, txtFileNo, txtName, txtIc, false, QStringLiteral("txtIc")));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(dividendTab(), QStringLiteral("Dividend"));
    SSTab1->addTab(rentalTab(), QStringLiteral("Rental"));
    SSTab1->addTab(interestTab(), QStringLiteral("Interest Income"));
    SSTab1->addTab(royaltyTab(), QStringLiteral("Royalty Income and Others"));
    v->addWidget(SSTab1, 1);

    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    v->addWidget(cmdSave, 0, Qt::AlignRight);

    buildHiddenLists();

    resize(forms::twipsToPixels(12600), forms::twipsToPixels(9600));
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    connectRules();
}

void OtherSourceIncomeWindow::buildHiddenLists()
{
    lvOther = tpui::NewList(
        this, QStringLiteral("lvOther"),
        {QStringLiteral("ID"), QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Amount"),
         QStringLiteral("Rate"), QStringLiteral("Emp_Prefix"), QStringLiteral("Emp_No"), QStringLiteral("Post_EA")},
        {});
    lvOther2 = tpui::NewList(
        this, QStringLiteral("lvOther2"),
        {QStringLiteral("ID"), QStringLiteral("No"), QStringLiteral("Payer"), QStringLiteral("Receipt No"),
         QStringLiteral("Date"), QStringLiteral("Gross"), QStringLiteral("Tax")},
        {});
    lvNote = tpui::NewList(this, QStringLiteral("lvNote"),
                           {QStringLiteral("ID"), QStringLiteral("No"), QStringLiteral("Item"),
                            QStringLiteral("Amount"), QStringLiteral("Rent ID")},
                           {});
    for (QTreeWidget* hidden : {lvOther, lvOther2, lvNote})
        hidden->hide();
}

void OtherSourceIncomeWindow::connectRules()
{
    for (const QString& name : boxes_.keys())
        if (editable(name))
            amountBoxRules(boxes_.value(name));
    // The itemised-amount dialog writes its total into these.
    for (const char* name : {"txtOtherPayment", "txtOtherGainProfit"})
        connect(box(QString::fromLatin1(name)), &QLineEdit::textChanged, this, [this] {
            if (!showing_)
                recalcGains();
        });
    // The year chosen, or the one of the record opened, says whether its dividends are exempt.
    if (header)
        connect(header->cboYA, &QComboBox::currentTextChanged, this, [this] { showDividendRegime(); });
    if (txtYA)
        connect(txtYA, &QLineEdit::textChanged, this, [this] { showDividendRegime(); });
    if (header) {
        header->recordExists = [](const QString& ya, const QString& refNo) {
            return RecordExists(gConnMain, ya.trimmed(), refNo.trimmed());
        };
        header->isEntryEmpty = [this] { return IsEntryEmpty(); };
        header->resetEntries = [this] { ResetEntries(); };
        header->SaveFollowsAddRight(cmdSave, moduleNo_);
    }
}

QLineEdit* OtherSourceIncomeWindow::newBox(QWidget* parent, const char* name, bool isEditable)
{
    AmountBox* b = entryboxes::NewAmountBox(parent, QString::fromLatin1(name), !isEditable);
    boxes_.insert(b->objectName(), b);
    return b;
}

QWidget* OtherSourceIncomeWindow::dividendTab()
{
    auto* page = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("List of Dividend Income"), page);
    lstView1 = tpui::NewList(
        frame, QStringLiteral("lstView1"),
        {QStringLiteral("No."), QStringLiteral("Payment Date"), QStringLiteral("Warant No /Serial No"),
         QStringLiteral("Company Name"), QStringLiteral("Gross Dividend"), QStringLiteral("Tax Deduction"),
         QStringLiteral("Nett Dividend"), QStringLiteral("Re-Gross"), QStringLiteral("Re-gross Tax Rate"),
         QStringLiteral("Total Re-Gross Dividend"), QStringLiteral("Total Tax Deduction"),
         QStringLiteral("Total Nett Dividend"), QStringLiteral("For The Year Ended"), QStringLiteral("Tax Rate")},
        {500, 1300, 1700, 2600, 1400, 1400, 1400, 900, 1400, 2000, 1700, 1700, 1600, 900});
    alignRight(lstView1, {4, 5, 6, 8, 9, 10, 11, 13});
    forms::fitColumnsToHeaders(lstView1);
    lstView1->installEventFilter(this);
    cmdDividendAdd = tpui::NewButton(frame, QStringLiteral("cmdDividendAdd"), QStringLiteral("&Add"));
    cmdDividendEdit = tpui::NewButton(frame, QStringLiteral("cmdDividendEdit"), QStringLiteral("&Edit"));
    cmdDividendDelete = tpui::NewButton(frame, QStringLiteral("cmdDividendDelete"), QStringLiteral("&Delete"));
    cmdDividendDelete->installEventFilter(this);

    QGridLayout* totals = dividendTotals(frame);
    auto* fv = new QVBoxLayout(frame);
    fv->addLayout(listBesideButtons(lstView1, {cmdDividendAdd, cmdDividendEdit, cmdDividendDelete}), 1);
    fv->addLayout(totals);

    QGridLayout* comp = dividendComputation(page);
    lblDividendExempt = new QLabel(page);
    lblDividendExempt->setObjectName(QStringLiteral("lblDividendExempt"));
    lblDividendExempt->setWordWrap(true);
    lblDividendExempt->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblDividendExempt->hide();

    auto* v = new QVBoxLayout(page);
    v->addWidget(frame, 1);
    v->addLayout(comp);
    v->addWidget(lblDividendExempt);

    connect(cmdDividendAdd, &QPushButton::clicked, this, &OtherSourceIncomeWindow::cmdDividendAdd_Click);
    connect(cmdDividendEdit, &QPushButton::clicked, this, &OtherSourceIncomeWindow::cmdDividendEdit_Click);
    connect(lstView1, &QTreeWidget::itemDoubleClicked, this, [this] { cmdDividendEdit_Click(); });
    connect(cmdDividendDelete, &QPushButton::clicked, this, &OtherSourceIncomeWindow::cmdDividendDelete_Click);
    return page;
}

// The totals of the dividends listed, as received and re-grossed.
QGridLayout* OtherSourceIncomeWindow::dividendTotals(QWidget* frame)
{
    auto* totals = new QGridLayout;
    auto* reGross = tpui::NewLabel(frame, QStringLiteral("Re-Gross"), true);
    reGross->setObjectName(QStringLiteral("lblReGross"));
    totals->addWidget(reGross, 0, 4, 1, 3);
    const char* left[][2] = {{"Total Gross Dividend", "txtTotalX"},
                             {"Total Tax Deduction", "txtTotalY"},
                             {"Total Nett Dividend", "txtTotalNet"}};
    const char* right[][2] = {{"Total Re-Gross Dividend", "txtReGrossDividend"},
                              {"Total Tax Deduction", "txtTaxDeduction"},
                              {"Total Nett Dividend", "txtNetDividend"}};
    for (int i = 0; i < 3; ++i) {
        totals->addWidget(new QLabel(QString::fromLatin1(left[i][0]), frame), i + 1, 0);
        totals->addWidget(rm(frame), i + 1, 1);
        totals->addWidget(newBox(frame, left[i][1], false), i + 1, 2);
        totals->addWidget(new QLabel(QString::fromLatin1(right[i][0]), frame), i + 1, 4);
        totals->addWidget(rm(frame), i + 1, 5);
        totals->addWidget(newBox(frame, right[i][1], false), i + 1, 6);
    }
    totals->setColumnMinimumWidth(3, 24);
    totals->setColumnStretch(2, 1);
    totals->setColumnStretch(6, 1);
    return totals;
}

// The statutory dividend income: the gross, less the interest on borrowing to finance it.
QGridLayout* OtherSourceIncomeWindow::dividendComputation(QWidget* page)
{
    auto* comp = new QGridLayout;
    comp->addWidget(heading(page, "Computation of Statutory Dividend Income"), 0, 0, 1, 3);
    const std::pair<const char*, const char*> rows[] = {
        {"Gross Dividend ", "txtDividendGross"},
        {"Less : Interest on borrowing to finance dividend income stated", "txtDividendInterest"},
        {"Statutory Dividend Income", "txtDividendIncome"}};
    int r = 1;
    for (const auto& [caption, name] : rows) {
        comp->addWidget(new QLabel(QString::fromLatin1(caption), page), r, 0);
        comp->addWidget(rm(page), r, 1);
        comp->addWidget(newBox(page, name, editable(QString::fromLatin1(name))), r++, 2);
    }
    comp->setColumnStretch(0, 1);
    comp->setColumnStretch(2, 1);
    return comp;
}

// The rented properties with their buttons, and the notes under them.
QGroupBox* OtherSourceIncomeWindow::rentalList(QWidget* page)
{
    auto* frame = new QGroupBox(QStringLiteral("List of Rented Property / Asset"), page);
    lstView2 = tpui::NewList(
        frame, QStringLiteral("lstView2"),
        {QStringLiteral("No."), QStringLiteral("Type of Property / Asset"),
         QStringLiteral("Address of Property / Address of Landlord"), QStringLiteral("Rental Date"),
         QStringLiteral("Rent Received"), QStringLiteral("Direct Expenses"), QStringLiteral("Total Rent Income")},
        {800, 2200, 3600, 1300, 1400, 1400, 1600});
    alignRight(lstView2, {4, 5, 6});
    forms::fitColumnsToHeaders(lstView2);
    lstView2->installEventFilter(this);
    cmdRentalAdd = tpui::NewButton(frame, QStringLiteral("cmdRentalAdd"), QStringLiteral("&Add"));
    cmdRentalEdit = tpui::NewButton(frame, QStringLiteral("cmdRentalEdit"), QStringLiteral("&Edit"));
    cmdRentalDelete = tpui::NewButton(frame, QStringLiteral("cmdRentalDelete"), QStringLiteral("&Delete"));
    auto* notes = new QGridLayout;
    notes->addWidget(new QLabel(QStringLiteral("Click on the check box for Sec 4 (a) rental income"), frame), 0, 0, 1,
                     2);
    notes->addWidget(tpui::NewLabel(frame, QStringLiteral("Note : "), true), 1, 0, Qt::AlignTop);
    notes->addWidget(
        new QLabel(QStringLiteral("Property refers to house, factory, land and other immovable property."), frame), 1,
        1);
    notes->addWidget(
        new QLabel(QStringLiteral("Assets refer to plant, machinery, furniture and others not stated above."), frame),
        2, 1);
    notes->setColumnStretch(1, 1);
    auto* fv = new QVBoxLayout(frame);
    fv->addLayout(listBesideButtons(lstView2, {cmdRentalAdd, cmdRentalEdit, cmdRentalDelete}), 1);
    fv->addLayout(notes);
    return frame;
}

// The computation of the statutory rental income, with the button to its breakdown.
QGridLayout* OtherSourceIncomeWindow::rentalComputation(QWidget* page)
{
    cmdBreakdown = tpui::NewButton(page, QStringLiteral("cmdBreakdown"), QStringLiteral("Breakdown"));
    auto* comp = new QGridLayout;
    comp->addWidget(heading(page, "Computation of Statutory Rental Income"), 0, 0, 1, 4);
    const std::pair<const char*, const char*> rows[] = {{"Total Rent Received", "txtRentReceived"},
                                                        {"Total Direct Expenses", "txtDirectExpenses"},
                                                        {"Statutory Rental Income", "txtRentalIncome"},
                                                        {"Sec 4(a) Rental Income", "txtSec4A"}};
    int r = 1;
    for (const auto& [caption, name] : rows) {
        comp->addWidget(new QLabel(QString::fromLatin1(caption), page), r, 0);
        comp->addWidget(rm(page), r, 1);
        comp->addWidget(newBox(page, name, false), r, 2);
        if (QLatin1String(name) == QLatin1String("txtRentalIncome"))
            comp->addWidget(cmdBreakdown, r, 3);
        ++r;
    }
    comp->setColumnStretch(0, 1);
    comp->setColumnStretch(2, 1);
    return comp;
}

QWidget* OtherSourceIncomeWindow::rentalTab()
{
    auto* page = new QWidget;
    QGroupBox* frame = rentalList(page);
    QGridLayout* comp = rentalComputation(page);

    auto* v = new QVBoxLayout(page);
    v->addWidget(frame, 1);
    v->addLayout(comp);

    connect(cmdRentalAdd, &QPushButton::clicked, this, &OtherSourceIncomeWindow::cmdRentalAdd_Click);
    connect(cmdRentalEdit, &QPushButton::clicked, this, &OtherSourceIncomeWindow::cmdRentalEdit_Click);
    connect(lstView2, &QTreeWidget::itemDoubleClicked, this, [this] { cmdRentalEdit_Click(); });
    connect(cmdRentalDelete, &QPushButton::clicked, this, &OtherSourceIncomeWindow::cmdRentalDelete_Click);
    connect(cmdBreakdown, &QPushButton::clicked, this, &OtherSourceIncomeWindow::cmdBreakdown_Click);
    connect(lstView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { rentalItemChanged(item); });
    return page;
}

QWidget* OtherSourceIncomeWindow::interestTab()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    g->addWidget(heading(page, "Interest Income"), 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Loan to outsider to obtain interest"), page), 1, 0, 1, 2);
    g->addWidget(rm(page), 1, 2);
    g->addWidget(newBox(page, "txtInterestLoan", true), 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Less : Interest expenses on borrowing"), page), 2, 0, 1, 2);
    g->addWidget(rm(page), 2, 2);
    g->addWidget(newBox(page, "txtInterestExpenses", true), 2, 3);
    g->addWidget(new QLabel(QStringLiteral("Gross Interest Income"), page), 3, 0, 1, 2);
    g->addWidget(rm(page), 3, 2);
    g->addWidget(newBox(page, "txtInterestGross", false), 3, 3);
    cmdGrossInterest = tpui::NewButton(page, QStringLiteral("cmdGrossInterest"), QStringLiteral("Add"));
    auto* sec110 = new QLabel(
        QStringLiteral("Gross Interest Income Received from Financial Institution (Tax Deducted under section 110)"),
        page);
    sec110->setWordWrap(true);
    g->addWidget(new QLabel(QStringLiteral("Add : "), page), 4, 0, Qt::AlignTop);
    auto* row = new QHBoxLayout;
    row->addWidget(sec110, 1);
    row->addWidget(cmdGrossInterest, 0, Qt::AlignTop);
    g->addLayout(row, 4, 1);
    g->addWidget(rm(page), 4, 2, Qt::AlignTop);
    g->addWidget(newBox(page, "txtInterestGrossInterest100", false), 4, 3, Qt::AlignTop);
    g->addWidget(tpui::NewLabel(page, QStringLiteral("Statutory Interest Income"), true), 5, 0, 1, 2);
    g->addWidget(rm(page), 5, 2);
    g->addWidget(newBox(page, "txtInterestIncome", false), 5, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(6, 1);
    connect(cmdGrossInterest, &QPushButton::clicked, this, [this] { cmdSec110_Click(QStringLiteral("3")); });
    return page;
}

QWidget* OtherSourceIncomeWindow::royaltyTab()
{
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    int r = 0;
    auto line = [&](const char* caption, QPushButton* button, const char* name) {
        auto* l = new QLabel(QString::fromLatin1(caption), page);
        l->setWordWrap(true);
        g->addWidget(l, r, 0);
        if (button)
            g->addWidget(button, r, 1);
        g->addWidget(rm(page), r, 2);
        g->addWidget(newBox(page, name, editable(QString::fromLatin1(name))), r, 3);
        ++r;
    };
    auto button = [&](const char* name) {
        return tpui::NewButton(page, QString::fromLatin1(name), QStringLiteral("Add"));
    };
    cmdRoyalty110 = button("cmdRoyalty110");
    cmdOtherSec4A = button("cmdOtherSec4A");
    cmdOtherPayment = button("cmdOtherPayment");
    cmdOtherGainProfit = button("cmdOtherGainProfit");
    cmdOtherGainProfit110 = button("cmdOtherGainProfit110");
    cmdIncomeTrust110 = button("cmdIncomeTrust110");

    g->addWidget(heading(page, "Royalty Income"), r++, 0, 1, 4);
    line("Royalty Income", nullptr, "txtRoyaltyGross");
    line("Add : Gross Royalty Income (under section 110)", cmdRoyalty110, "txtRoyalty110");
    line("Statutory Royalty Income", nullptr, "txtRoyaltyIncome");
    g->addWidget(new QLabel(QString(), page), r++, 0);
    line("Sec 4A Income", cmdOtherSec4A, "txtOtherSec4A");
    line("Pension, Annuities or Other Periodic Payments", cmdOtherPayment, "txtOtherPayment");
    g->addWidget(new QLabel(QString(), page), r++, 0);
    g->addWidget(heading(page, "Any Other Gains or Profits"), r++, 0, 1, 4);
    line("Any Other Gains or Profits", cmdOtherGainProfit, "txtOtherGainProfit");
    line("Any Other Gains or Profits (Under section 110)", cmdOtherGainProfit110, "txtOtherGainProfit110");
    line("Income from Trust Body (Under section 110)", cmdIncomeTrust110, "txtIncomeTrust110");
    g->addWidget(rm(page), r, 2);
    g->addWidget(newBox(page, "txtOtherGainsProfitTotal", false), r++, 3);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(r, 1);

    connect(cmdRoyalty110, &QPushButton::clicked, this, [this] { cmdSec110_Click(QStringLiteral("5")); });
    connect(cmdOtherSec4A, &QPushButton::clicked, this, [this] { cmdSec110_Click(QStringLiteral("6")); });
    connect(cmdIncomeTrust110, &QPushButton::clicked, this, [this] { cmdSec110_Click(QStringLiteral("7")); });
    connect(cmdOtherGainProfit110, &QPushButton::clicked, this, [this] { cmdSec110_Click(QStringLiteral("8")); });
    connect(cmdOtherPayment, &QPushButton::clicked, this, [this] { cmdOtherItems_Click(QStringLiteral("2")); });
    connect(cmdOtherGainProfit, &QPushButton::clicked, this, [this] { cmdOtherItems_Click(QStringLiteral("3")); });
    return page;
}

// Runs once every box exists: the rules of the boxes the user types into, and the boxes the
// itemised-amount dialog writes its total into.
void OtherSourceIncomeWindow::amountBoxRules(QLineEdit* b)
{
    OnGotFocus(b, [this, b] {
        if (!edit_ && !header->RequireTaxpayerAndYear())
            return;
        QTimer::singleShot(0, b, [b] { b->selectAll(); });
    });
    // The figures follow each key that leaves an amount; once left, it shows with two decimals.
    auto* box = static_cast<AmountBox*>(b);
    box->setShownDecimals(2);
    box->setFollowsKeys(true);
    connect(box, &AmountBox::figureEntered, this, [this, box] { editableChanged(box); });
}

void OtherSourceIncomeWindow::editableChanged(AmountBox* b)
{
    if (showing_)
        return;
    // An emptied box the program wrote shows 0; the user's own empty box counts as 0 until he
    // leaves it.
    if (b->text().isEmpty() && !b->isBeingEdited()) {
        b->setText(edit_ ? QStringLiteral("0.00") : QStringLiteral("0"));
        return;
    }
    // The figures follow what the box stands for: after a text it refused, the figure it held
    // before.
    const QString figure = FigureOf(b);
    if (!figure.isEmpty() && !amount::isNumeric(figure))
        return;
    const QString name = b->objectName();
    if (name == QLatin1String("txtDividendInterest"))
        recalcDividends();
    else if (name == QLatin1String("txtRoyaltyGross"))
        recalcRoyalty();
    else
        recalcInterest();
}

// ---- the record ------------------------------------------------------------------------------

Header OtherSourceIncomeWindow::amounts(bool asTyped) const
{
    Header h;
    for (auto it = boxes_.constBegin(); it != boxes_.constEnd(); ++it)
        h.amounts.insert(it.key(), asTyped ? FigureOf(it.value()) : it.value()->text());
    return h;
}

void OtherSourceIncomeWindow::showAmounts(const Header& h)
{
    const bool was = showing_;
    showing_ = true;
    // A box the user is typing in keeps his text until he leaves it.
    for (auto it = h.amounts.constBegin(); it != h.amounts.constEnd(); ++it)
        if (QLineEdit* b = boxes_.value(it.key()); b && b->text() != it.value()) {
            if (auto* a = qobject_cast<AmountBox*>(b))
                a->showFigure(it.value());
            else
                b->setText(it.value());
        }
    showing_ = was;
}

void OtherSourceIncomeWindow::showDividendRegime()
{
    const QString notice = law::exemptDividendsNotice(yearText());
    lblDividendExempt->setText(notice);
    lblDividendExempt->setVisible(!notice.isEmpty());
}

QString OtherSourceIncomeWindow::yearText() const
{
    return edit_ ? txtYA->text() : header->cboYA->currentText();
}

QString OtherSourceIncomeWindow::refNoText() const
{
    return edit_ ? txtRefNo->text() : header->cboRefNo->currentText();
}

Record OtherSourceIncomeWindow::record() const
{
    Record r;
    r.header = amounts();
    if (edit_) {
        r.header.key = loaded_.key;
        income_ui::SetTaxpayerAndYear(r.header, income_ui::TaxpayerAndYearOf(loaded_));
    } else {
        income_ui::SetTaxpayerAndYear(r.header, header->chosen());
    }
    r.dividends = dividends_;
    r.properties = properties_;
    r.expenses = expenses_;
    r.others = others_;
    r.sec110 = sec110_;
    return r;
}

void OtherSourceIncomeWindow::showLines()
{
    const bool was = showing_;
    showing_ = true;
    std::vector<QStringList> rows;
    for (const DividendLine& d : dividends_)
        rows.push_back(d.cells());
    tpui::SetListRows(lstView1, rows);
    for (int i = 0; i < lstView1->topLevelItemCount(); ++i)
        for (int c : {4, 5, 6, 8, 9, 10, 11, 13})
            lstView1->topLevelItem(i)->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

    rows.clear();
    for (const RentalProperty& p : properties_)
        rows.push_back(p.cells());
    tpui::SetListRows(lstView2, rows);
    for (int i = 0; i < lstView2->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstView2->topLevelItem(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, properties_[static_cast<size_t>(i)].sec4a ? Qt::Checked : Qt::Unchecked);
        for (int c : {4, 5, 6})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }

    rows.clear();
    for (const OtherIncomeLine& o : others_)
        rows.push_back(o.cells());
    tpui::SetListRows(lvOther, rows);
    rows.clear();
    for (const Sec110Line& s : sec110_)
        rows.push_back(s.cells());
    tpui::SetListRows(lvOther2, rows);
    rows.clear();
    for (const RentalExpense& e : expenses_)
        rows.push_back(e.cells());
    tpui::SetListRows(lvNote, rows);
    showing_ = was;
}

void OtherSourceIncomeWindow::showRecord(const Record& r)
{
    dividends_ = r.dividends;
    dividendsAsStored_ = edit_ && r.dividends.empty();
    properties_ = r.properties;
    expenses_ = r.expenses;
    others_ = r.others;
    sec110_ = r.sec110;
    showAmounts(r.header);
    showLines();
}

void OtherSourceIncomeWindow::ResetEntries()
{
    Record empty;
    empty.header = emptyHeader();
    showRecord(empty);
}

bool OtherSourceIncomeWindow::IsEntryEmpty() const
{
    return other_source::IsEntryEmpty(record());
}

bool OtherSourceIncomeWindow::requireTaxpayerAndYear()
{
    return edit_ || header->RequireTaxpayerAndYear();
}

// ---- dividends -------------------------------------------------------------------------------

void OtherSourceIncomeWindow::recalcDividends()
{
    if (dividends_.empty() && dividendsAsStored_)
        return;
    dividendsAsStored_ = false;
    Header h = amounts(true);
    ApplyDividendTotals(h, dividends_);
    showAmounts(h);
}

int OtherSourceIncomeWindow::selectedDividend() const
{
    const int i = tpui::SelectedIndex(lstView1);
    return i < 0 && !dividends_.empty() ? 0 : i;
}

void OtherSourceIncomeWindow::cmdDividendAdd_Click()
{
    if (!requireTaxpayerAndYear())
        return;
    QPointer<OtherSourceIncomeWindow> self = this;
    income_ui::ShowLineDialog<frmOtherSourceIncomeDividendAdd>([&](frmOtherSourceIncomeDividendAdd* w) {
        w->Form_Load(this, yearText(), [self](const DividendLine& line) {
            if (!self)
                return;
            DividendLine l = line;
            l.no = NextNumber(self->dividends_);
            self->dividends_.push_back(l);
            self->recalcDividends();
            self->showLines();
        });
    });
}

void OtherSourceIncomeWindow::cmdDividendEdit_Click()
{
    const int i = selectedDividend();
    if (i < 0)
        return;
    QPointer<OtherSourceIncomeWindow> self = this;
    income_ui::ShowEditDialog<frmOtherSourceIncomeDividendEdit>([&](frmOtherSourceIncomeDividendEdit* w) {
        w->Form_Load(this, yearText(), dividends_[static_cast<size_t>(i)], [self, i](const DividendLine& line) {
            if (!self || i >= static_cast<int>(self->dividends_.size()))
                return;
            DividendLine l = line;
            l.no = self->dividends_[static_cast<size_t>(i)].no;
            self->dividends_[static_cast<size_t>(i)] = l;
            self->recalcDividends();
            self->showLines();
        });
    });
}

void OtherSourceIncomeWindow::cmdDividendDelete_Click()
{
    if (!income_ui::LineDeleteAsked(!dividends_.empty()))
        return;
    const int i = selectedDividend();
    dividends_.erase(dividends_.begin() + i);
    for (size_t k = 0; k < dividends_.size(); ++k)
        dividends_[k].no = QString::number(k + 1);
    recalcDividends();
    showLines();
    if (!dividends_.empty())
        lstView1->setCurrentItem(lstView1->topLevelItem(std::min(i, static_cast<int>(dividends_.size()) - 1)));
}

// ---- rentals ---------------------------------------------------------------------------------

void OtherSourceIncomeWindow::RecalcRentalTotals()
{
    Header h = amounts(true);
    ApplyRentalTotals(h, properties_, yearText());
    showAmounts(h);
}

int OtherSourceIncomeWindow::selectedProperty() const
{
    const int i = tpui::SelectedIndex(lstView2);
    return i < 0 && !properties_.empty() ? 0 : i;
}

void OtherSourceIncomeWindow::rentalItemChanged(QTreeWidgetItem* item)
{
    if (showing_)
        return;
    const int i = lstView2->indexOfTopLevelItem(item);
    if (i < 0 || i >= static_cast<int>(properties_.size()))
        return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (properties_[static_cast<size_t>(i)].sec4a == ticked)
        return;
    properties_[static_cast<size_t>(i)].sec4a = ticked;
    RecalcRentalTotals();
}

void OtherSourceIncomeWindow::cmdRentalAdd_Click()
{
    if (!requireTaxpayerAndYear())
        return;
    QPointer<OtherSourceIncomeWindow> self = this;
    income_ui::ShowLineDialog<frmOtherSourceIncomeRentalAdd>([&](frmOtherSourceIncomeRentalAdd* w) {
        w->Form_Load(
            this, yearText(), [self] { return self ? NextNumber(self->properties_) : QStringLiteral("1"); },
            [self](const RentalProperty& p, const std::vector<RentalExpense>& lines) {
                if (!self)
                    return;
                PutProperty(self->properties_, self->expenses_, p, lines);
                self->RecalcRentalTotals();
                self->showLines();
            });
    });
}

void OtherSourceIncomeWindow::cmdRentalEdit_Click()
{
    const int i = selectedProperty();
    if (i < 0)
        return;
    const RentalProperty& p = properties_[static_cast<size_t>(i)];
    QPointer<OtherSourceIncomeWindow> self = this;
    income_ui::ShowEditDialog<frmOtherSourceIncomeRentalEdit>([&](frmOtherSourceIncomeRentalEdit* w) {
        w->Form_Load(this, yearText(), p, ExpensesOf(expenses_, p.no),
                     [self](const RentalProperty& edited, const std::vector<RentalExpense>& lines) {
                         if (!self)
                             return;
                         PutProperty(self->properties_, self->expenses_, edited, lines);
                         self->RecalcRentalTotals();
                         self->showLines();
                     });
    });
}

void OtherSourceIncomeWindow::cmdRentalDelete_Click()
{
    if (!income_ui::LineDeleteAsked(!properties_.empty()))
        return;
    // Only the window's lines change: the stored record keeps the property until it is saved.
    const int i = selectedProperty();
    DeleteProperty(properties_, expenses_, i);
    RecalcRentalTotals();
    showLines();
    if (!properties_.empty())
        lstView2->setCurrentItem(lstView2->topLevelItem(std::min(i, static_cast<int>(properties_.size()) - 1)));
}

void OtherSourceIncomeWindow::cmdBreakdown_Click()
{
    if (forms::loaded<frmOtherSourceIncomeRentalBreakdown>())
        return;
    auto* w = forms::form<frmOtherSourceIncomeRentalBreakdown>();
    w->Form_Load(this, RentalBreakdown(properties_, yearText()));
    forms::showModeless(w);
}

// ---- interest, royalty, section 4A, pensions, other gains ------------------------------------

void OtherSourceIncomeWindow::recalcInterest()
{
    Header h = amounts(true);
    ApplyInterest(h);
    showAmounts(h);
}

void OtherSourceIncomeWindow::recalcRoyalty()
{
    Header h = amounts(true);
    ApplyRoyalty(h);
    showAmounts(h);
}

void OtherSourceIncomeWindow::recalcGains()
{
    Header h = amounts(true);
    ApplyOtherGains(h);
    showAmounts(h);
}

void OtherSourceIncomeWindow::cmdSec110_Click(const QString& code)
{
    if (!requireTaxpayerAndYear() || forms::loaded<frmOtherSourceIncomeTaxDeduction>())
        return;
    QPointer<OtherSourceIncomeWindow> self = this;
    auto* w = forms::form<frmOtherSourceIncomeTaxDeduction>();
    w->Form_Load(this, code, Sec110Heading(code), {lblPrefix->text(), refNoText(), txtName->text(), yearText()},
                 LinesOfCode(sec110_, code), [self, code](const std::vector<Sec110Line>& lines) {
                     if (!self)
                         return;
                     self->sec110_ = ReplaceLinesOfCode(self->sec110_, code, lines);
                     Header h = self->amounts();
                     h.amounts[Sec110Box(code)] = TotalsOf(lines).gross;
                     self->showAmounts(h);
                     if (code == QLatin1String("3"))
                         self->recalcInterest();
                     else if (code == QLatin1String("5"))
                         self->recalcRoyalty();
                     else if (code != QLatin1String("6"))
                         self->recalcGains();
                     self->showLines();
                 });
    forms::showModeless(w);
}

void OtherSourceIncomeWindow::cmdOtherItems_Click(const QString& type)
{
    if (forms::loaded<frmOther>())
        return;
    showLines();
    gItemTitle = type == QLatin1String("2") ? QString::fromLatin1(itemised::kPensionTitle)
                                            : QString::fromLatin1(itemised::kRateTitle);
    gItemType = type;
    gItemTargetBox =
        box(type == QLatin1String("2") ? QStringLiteral("txtOtherPayment") : QStringLiteral("txtOtherGainProfit"));
    frmOther* w = frmOther::Show(this);
    QPointer<OtherSourceIncomeWindow> self = this;
    forms::whenClosed(w, [self] {
        if (self)
            self->readOtherLines();
    });
}

void OtherSourceIncomeWindow::readOtherLines()
{
    others_.clear();
    for (int i = 0; i < lvOther->topLevelItemCount(); ++i) {
        const QStringList c = tpui::Cells(lvOther->topLevelItem(i), 8);
        OtherIncomeLine l{c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), false, {}, {}, {}};
        // The dialog leaves the employment cells empty on lines that have none.
        if (!c.value(5).isEmpty() || !c.value(6).isEmpty() || !c.value(7).isEmpty()) {
            l.withEmployment = true;
            l.empPrefix = c.value(5);
            l.empNo = c.value(6);
            l.postEA = c.value(7);
        }
        others_.push_back(l);
    }
    recalcGains();
}

// ---- saving ----------------------------------------------------------------------------------

std::optional<store::Refusal> OtherSourceIncomeWindow::checkEntries()
{
    const Header h = record().header;
    return edit_ ? CheckAmounts(h) : CheckNewRecord(h);
}

store::Answer OtherSourceIncomeWindow::store()
{
    const Record r = record();
    const RightCheck rights = tpui::Rights(moduleNo_);
    computation::ComputationContext ctx = computation::ProgramContext();
    store::Answer answer = edit_ ? SaveRecord(ctx, r, rights, &version_) : SaveNewRecord(ctx, r, rights);
    if (answer.isStored())
        storedRefNo_ = r.header.refNo;
    return answer;
}

void OtherSourceIncomeWindow::reloadStored()
{
    forms::Reported([&] {
        const qint64 key = loaded_.key;
        version_ = RecordVersionOf(gConnMain, key);
        if (const std::optional<Record> fresh = LoadRecord(gConnMain, key, IsNonResident(gConnMain, loaded_.refNo)))
            showRecord(*fresh);
    });
}

void OtherSourceIncomeWindow::readyForNext()
{
    ResetEntries();
    header->clear();
}

bool OtherSourceIncomeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (tpui::IsPlainDeleteKey(event)) {
        if (watched == lstView1 || watched == cmdDividendDelete) {
            cmdDividendDelete_Click();
            return true;
        }
        if (watched == lstView2) {
            cmdRentalDelete_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the two modes ---------------------------------------------------------------------------

frmOtherSourceIncomeAdd::frmOtherSourceIncomeAdd() : OtherSourceIncomeWindow(false)
{
    setTabOrder(header->cboYA, header->cboRefNo);
}

void frmOtherSourceIncomeAdd::Form_Load(QWidget* list, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    forms::disableCallerWhileOpen(this, list);
    ResetEntries();
    header->preset(gCurRefNo, gCurYA);
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
}

void frmOtherSourceIncomeAdd::ApplyAddRight(const QString& ya, const QString& refNo)
{
    tpui::EnableForRight(cmdSave, moduleNo_, ya, refNo, QStringLiteral("Add"));
}

const QString& frmOtherSourceIncomeAdd::refNo() const
{
    return header->refNo();
}

const QString& frmOtherSourceIncomeAdd::ya() const
{
    return header->ya();
}

frmOtherSourceIncomeEdit::frmOtherSourceIncomeEdit() : OtherSourceIncomeWindow(true) {}

bool frmOtherSourceIncomeEdit::Form_Load(QWidget* list, qint64 key, const QString& moduleNo)
{
    moduleNo_ = moduleNo;
    forms::disableCallerWhileOpen(this, list);
    std::optional<Record> r = income_ui::LoadForEdit(this, [this, key] {
        const QVariant refNo = gConnMain.scalar(QStringLiteral("SELECT OS_REF_NO FROM %1 WHERE OS_KEY = ?")
                                                    .arg(QLatin1String(source_columns::kOtherSource.table())),
                                                {key});
        version_ = RecordVersionOf(gConnMain, key);
        return LoadRecord(gConnMain, key, IsNonResident(gConnMain, refNo.toString()));
    });
    if (!r)
        return false;
    loaded_ = r->header;
    PrepareForEdit(r->header, !r->dividends.empty());
    income_ui::ShowTaxpayerAndYear(income_ui::TaxpayerAndYearOf(loaded_), txtYA, lblPrefix, txtRefNo, txtFileNo,
                                   txtName, txtIc);
    showRecord(*r);
    SSTab1->setCurrentIndex(0);
    SnapshotFormValues(this);
    return true;
}
