/*
 * Collects one rented property with its direct expenses, and shows a separate list of statutory
 * rental figures by asset. The rental dialog builds its boxes once in the constructor; one
 * Form_Load starts a blank property and the other fills the boxes from a stored one. As amounts
 * change, the gross, expense and net boxes are worked out again. Notes and other expense items
 * live in two hidden lists, which the note and item dialogs share with this one. checkLine tests
 * the entry, handBack passes the property and its lines to the caller's callback, and readyForNext
 * clears the boxes for another.
 */
#include "income/other_source/frmOtherSourceIncomeRental.h"

#include "income/common/entry_boxes.h"
#include "income/common/header_controls.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmNote.h"
#include "shell/dialogs/frmOther.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/BasisDates.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QDateTimeEdit>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace other_source;

namespace {

// The label is both the caption beside the amount box and the title given to the note dialog; the
// button text is the object name of the Note button, not its caption.
struct ExpenseKind {
    const char* label;
    const char* button;
};
// The six fixed kinds in the order of their codes.
const ExpenseKind kKinds[kFixedExpenseKinds] = {
    {"Interest expenses to finance rental property / asset", "cmdInterest"},
    {"Assessment", "cmdAssessment"},
    {"Quit rent", "cmdQuitRent"},
    {"Insurance", "cmdInsurance"},
    {"Upkeep & Maintenance", "cmdUpKeep"},
    {"Renewal of tenancy agreement", "cmdRenewal"},
};

}  // namespace

OtherSourceRentalDialog::OtherSourceRentalDialog(bool edit) : forms::LineDialog(edit)
{
    income_ui::NameForMode(this, edit, QStringLiteral("frmOtherSourceIncomeRental"), QStringLiteral("Rental Details"));
    setWindowFlag(Qt::Dialog);

    // The tab widget must exist before the two build methods run, since each ends by adding its
    // page to it.
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    buildPropertyTab();
    buildExpensesTab();
    QGridLayout* totals = buildTotals();

    // The hidden lists are the dialog's store for lines that have no box of their own. In lvNote
    // the ID is the number of the fixed kind, so a note on quit rent has ID 3; in lvOther it is
    // the code kOtherExpense. expenses() reads both by column position, so the column order must
    // stay as it is.
    lvNote = tpui::NewList(this, QStringLiteral("lvNote"), {QStringLiteral("ID"), QStringLiteral("Note")}, {600, 3000});
    lvNote->hide();
    lvOther = tpui::NewList(this, QStringLiteral("lvOther"),
                            {QStringLiteral("ID"), QStringLiteral("No"), QStringLiteral("Item"),
                             QStringLiteral("Amount"), QStringLiteral("Rate")},
                            {600, 600, 3000, 1200, 600});
    lvOther->hide();

    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1, 1);
    v->addLayout(totals);
    resize(forms::twipsToPixels(8400), forms::twipsToPixels(6600));

    // Connected last, because it uses boxes and buttons that the build methods create.
    connectRules();
}

// The rented property or asset: its type, address, date and rent.
void OtherSourceRentalDialog::buildPropertyTab()
{
    // The page has no parent until addTab takes it over. The boxes are created on the dialog, and
    // the page's layout moves them onto the page.
    auto* page0 = new QWidget;
    auto* g0 = new QGridLayout(page0);
    txtNo = tpui::NewBox(this, QStringLiteral("txtNo"));
    tpui::Lock(txtNo);
    cboType = new DropDownCombo(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->setEditable(true);
    cboType->setInsertPolicy(QComboBox::NoInsert);
    txtAddress = new QPlainTextEdit(this);
    txtAddress->setObjectName(QStringLiteral("txtAddress"));
    txtAddress->setTabChangesFocus(true);
    DTPDate = new tpui::DatePicker(this, QStringLiteral("DTPDate"), QStringLiteral("dd MMM yyyy"));
    txtAmount = entryboxes::NewAmountBox(this, QStringLiteral("txtAmount"), false);
    txtAmount->setMaxLength(25);
    g0->addWidget(new QLabel(QStringLiteral("No")), 0, 0);
    g0->addWidget(txtNo, 0, 2);
    g0->addWidget(new QLabel(QStringLiteral("Type of Property /Asset")), 1, 0);
    g0->addWidget(cboType, 1, 2, 1, 2);
    g0->addWidget(new QLabel(QStringLiteral("Address of Property / Address of Landlord")), 2, 0, Qt::AlignTop);
    g0->addWidget(txtAddress, 2, 2, 1, 2);
    g0->addWidget(new QLabel(QStringLiteral("Date  Of Rental")), 3, 0);
    g0->addWidget(DTPDate, 3, 2);
    g0->addWidget(new QLabel(QStringLiteral("Rent Amount")), 4, 0);
    g0->addWidget(new QLabel(QStringLiteral("RM")), 4, 1);
    g0->addWidget(txtAmount, 4, 2);
    g0->setColumnStretch(3, 1);
    g0->setRowStretch(5, 1);
    SSTab1->addTab(page0, QStringLiteral("Rented Property / Asset"));
}

// The direct expenses, each with its note, and the others with their lines.
void OtherSourceRentalDialog::buildExpensesTab()
{
    auto* page1 = new QWidget;
    auto* g1 = new QGridLayout(page1);
    int row = 0;
    // Kinds count from 1, as their stored codes do, while kKinds counts from 0, hence the k - 1.
    // Kinds 1 to 4 take rows 0 to 3, the heading takes row 4, kinds 5 and 6 take rows 5 and 6, and
    // the Others line follows in row 7.
    for (int k = 1; k <= kFixedExpenseKinds; ++k) {
        if (k == 5) {
            QLabel* heading = tpui::NewLabel(page1, QStringLiteral("Other direct expenses"), true);
            g1->addWidget(heading, row++, 0, 1, 4);
        }
        txtDE[k] = entryboxes::NewAmountBox(this, QStringLiteral("txtDE(%1)").arg(k), false);
        txtDE[k]->setMaxLength(25);
        cmdNote[k] = tpui::NewButton(this, QString::fromLatin1(kKinds[k - 1].button), QStringLiteral("Note"));
        g1->addWidget(new QLabel(QString::fromLatin1(kKinds[k - 1].label)), row, 0);
        g1->addWidget(new QLabel(QStringLiteral("RM")), row, 1);
        g1->addWidget(txtDE[k], row, 2);
        g1->addWidget(cmdNote[k], row++, 3);
    }
    txtOthers = entryboxes::NewAmountBox(this, QStringLiteral("txtOthers"), true);
    cmdOthers = tpui::NewButton(this, QStringLiteral("cmdOthers"), QStringLiteral("Add"));
    g1->addWidget(new QLabel(QStringLiteral("Others")), row, 0);
    g1->addWidget(new QLabel(QStringLiteral("RM")), row, 1);
    g1->addWidget(txtOthers, row, 2);
    g1->addWidget(cmdOthers, row++, 3);
    g1->setRowStretch(row, 1);
    g1->setColumnStretch(0, 1);
    SSTab1->addTab(page1, QStringLiteral("Direct Expenses"));
}

// The gross rent, the expenses and the net rent, with Save under them.
QGridLayout* OtherSourceRentalDialog::buildTotals()
{
    txtRentalGross = entryboxes::NewAmountBox(this, QStringLiteral("txtRentalGross"), true);
    txtTotalExpenses = entryboxes::NewAmountBox(this, QStringLiteral("txtTotalExpenses"), true);
    txtRentalNet = entryboxes::NewAmountBox(this, QStringLiteral("txtRentalNet"), true);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* totals = new QGridLayout;
    const std::pair<const char*, QLineEdit*> rows[] = {
        {"Gross Rental Income", txtRentalGross}, {"Total Expenses", txtTotalExpenses}, {"Net Rental Income", txtRentalNet}};
    int r = 0;
    for (const auto& [caption, box] : rows) {
        totals->addWidget(new QLabel(QString::fromLatin1(caption)), r, 1);
        totals->addWidget(new QLabel(QStringLiteral("RM")), r, 2);
        totals->addWidget(box, r++, 3);
    }
    // The empty first column takes the spare width, which keeps the totals at the right edge.
    totals->setColumnStretch(0, 1);
    totals->addWidget(cmdSave, r, 3);
    return totals;
}

void OtherSourceRentalDialog::connectRules()
{
    // The totals follow each key that leaves an amount; once left, an amount shows in whole
    // ringgit.
    txtAmount->setShownDecimals(0);
    txtAmount->setFollowsKeys(true);
    connect(txtAmount, &AmountBox::figureEntered, this, [this] { rentChanged(); });
    for (int k = 1; k <= kFixedExpenseKinds; ++k) {
        // The pointer is a local of each turn of the loop and is captured by value, so each
        // handler keeps its own box after the loop has ended.
        AmountBox* box = txtDE[k];
        box->setShownDecimals(0);
        box->setFollowsKeys(true);
        connect(box, &AmountBox::figureEntered, this, [this, box] { expenseChanged(box); });
        connect(cmdNote[k], &QPushButton::clicked, this, [this, k] { cmdNote_Click(k); });
    }
    // This box follows textChanged, which also fires when the program sets the text, so a new sum
    // of the other items reaches the totals without the user typing here.
    connect(txtOthers, &QLineEdit::textChanged, this, [this] { expenseChanged(txtOthers); });
    connect(cmdOthers, &QPushButton::clicked, this, &OtherSourceRentalDialog::cmdOthers_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    // Only the add mode fills the type list while loading. In edit mode the list is filled when it
    // is dropped down, and the type already shown must survive that.
    if (edit_)
        cboType->onDropDown = [this] { cboType_DropDown(); };
}

void OtherSourceRentalDialog::cboType_DropDown()
{
    RefillKeepingText(cboType, &FillPropertyTypeCombo);
}

void OtherSourceRentalDialog::Form_Load(QWidget* caller, const QString& ya, NextNumber next, Saved saved)
{
    // The year and the number callback are stored first because clearEntry needs both: the year
    // for the starting date, the callback for the property number.
    caller_ = caller;
    ya_ = ya;
    next_ = std::move(next);
    saved_ = std::move(saved);
    forms::disableCallerWhileOpen(this, caller);
    forms::Reported([&] { FillPropertyTypeCombo(cboType); });
    clearEntry();
    // Taken after the boxes are filled, so that the starting values count as the unchanged state.
    // A snapshot taken earlier would make an untouched form look edited.
    SnapshotFormValues(this);
}

void OtherSourceRentalDialog::Form_Load(QWidget* caller, const QString& ya, const RentalProperty& p,
                                        const std::vector<RentalExpense>& lines, Saved saved)
{
    caller_ = caller;
    ya_ = ya;
    saved_ = std::move(saved);
    forms::disableCallerWhileOpen(this, caller);
    SSTab1->setCurrentIndex(0);
    // No box shows this flag. It is kept here so that rentalProperty can give it back unchanged
    // with the edited property.
    sec4a_ = p.sec4a;
    txtNo->setText(p.no);
    cboType->setEditText(p.type);
    txtAddress->setPlainText(p.address);
    if (const auto d = entryboxes::DateOf(p.date)) {
        DTPDate->setDate(*d);
    } else {
        // No date: ticking the box starts it in the basis year of the record.
        DTPDate->setDate(forms::StartDateOfBasisYear(ya_));
        DTPDate->setDate(std::nullopt);
    }
    txtAmount->setText(p.rent);
    lvOther->clear();
    lvNote->clear();
    // The Others amount is summed from the item lines, not read from the property. Two items of
    // 120 and 80 show as 200.
    double others = 0;
    for (const RentalExpense& e : lines) {
        if (e.id.trimmed() == kOtherExpense) {
            new QTreeWidgetItem(lvOther, QStringList{kOtherExpense, e.no, e.item, e.amount, QStringLiteral("0")});
            others += amount::parse(e.amount);
        } else if (e.id.trimmed() == kFixedExpense) {
            // Text that is not a number becomes 0 and is skipped by the range test. The test also
            // protects txtDE, which is indexed by this value.
            const int kind = e.no.trimmed().toInt();
            if (kind < 1 || kind > kFixedExpenseKinds)
                continue;
            // For a fixed kind the item field carries the note. Blank notes get no row, and
            // expenses() later gives such a kind an empty note.
            if (!e.item.trimmed().isEmpty())
                new QTreeWidgetItem(lvNote, QStringList{QString::number(kind), e.item});
            txtDE[kind]->setText(e.amount);
        }
    }
    txtOthers->setText(amount::formatWhole(others));
    // Called outright so that the gross box and the totals match the loaded figures before the
    // snapshot is taken.
    rentChanged();
    SnapshotFormValues(this);
}

void OtherSourceRentalDialog::clearEntry()
{
    // The number is asked for at each clearing, so every further property in add mode gets its
    // own. Without a callback the number is 1.
    txtNo->setText(next_ ? next_() : QStringLiteral("1"));
    cboType->setEditText(QString());
    txtAddress->clear();
    // A new property starts in the basis year of the record, not at a date of another year that
    // only happens to be today's.
    DTPDate->setDate(forms::StartDateOfBasisYear(ya_));
    txtAmount->setText(QStringLiteral("0"));
    for (int k = 1; k <= kFixedExpenseKinds; ++k)
        txtDE[k]->setText(QStringLiteral("0"));
    txtOthers->setText(QStringLiteral("0"));
    txtTotalExpenses->setText(QStringLiteral("0"));
    lvOther->clear();
    lvNote->clear();
    RecalcRentalTotals();
    SSTab1->setCurrentIndex(0);
}

void OtherSourceRentalDialog::rentChanged()
{
    // A box the program emptied shows 0; the user's own empty box counts as 0 until he leaves it.
    if (txtAmount->text().trimmed().isEmpty() && !txtAmount->isBeingEdited()) {
        txtAmount->setText(QStringLiteral("0"));
        return;
    }
    // The gross box is a copy of the rent in whole ringgit; RecalcRentalTotals does not write it,
    // so it has to be set here.
    txtRentalGross->setText(amount::formatWhole(amount::parse(FigureOf(txtAmount))));
    RecalcRentalTotals();
}

void OtherSourceRentalDialog::expenseChanged(AmountBox* box)
{
    if (box->text().isEmpty() && !box->isBeingEdited()) {
        // For the Others box, setting the text raises textChanged and brings control back here
        // with "0"; that second call works out the totals, so this one can stop.
        box->setText(QStringLiteral("0"));
        return;
    }
    RecalcRentalTotals();
}

// Works from the rent, the six fixed amounts in the order of their kinds, and the Others sum. It
// writes only the expense total and the net, so changes to these boxes do not start another round.
void OtherSourceRentalDialog::RecalcRentalTotals()
{
    QStringList fixed;
    for (int k = 1; k <= kFixedExpenseKinds; ++k)
        fixed << FigureOf(txtDE[k]);  // the totals follow the typing only as an amount
    const PropertyFigures f = PropertyTotals(FigureOf(txtAmount), fixed, FigureOf(txtOthers));
    txtTotalExpenses->setText(f.totalExpenses);
    txtRentalNet->setText(f.net);
}

// A note needs an amount to belong to: 0, a negative figure or unreadable text is refused, and the
// user is taken to the box on the expenses tab.
bool OtherSourceRentalDialog::CheckNoteAmount(int kind)
{
    bool ok = false;
    const double v = amount::parse(txtDE[kind]->text(), &ok);
    if (ok && v > 0)
        return true;
    msgbox::MsgBox(QStringLiteral("Please enter a valid amount first !"), msgbox::vbCritical);
    SSTab1->setCurrentIndex(1);
    txtDE[kind]->setFocus();
    return false;
}

void OtherSourceRentalDialog::cmdNote_Click(int kind)
{
    if (!CheckNoteAmount(kind))
        return;
    // The note dialog is passed only this window; the title and the kind travel in globals, which
    // must be set before it is shown. The kind is the same number that lvNote holds as ID.
    gDetailTitle = QString::fromLatin1(kKinds[kind - 1].label);
    gDetailIndex = QString::number(kind);
    frmNote::Show(this);
}

void OtherSourceRentalDialog::cmdOthers_Click()
{
    // The item dialog also takes its task from globals: the title, the code of the lines and the
    // box for their sum, all set before it is shown.
    gItemTitle = QStringLiteral("Other Direct Expenses");
    gItemType = kOtherExpense;
    gItemTargetBox = txtOthers;
    frmOther::Show(this);
}

// Stops at the first fault, shows its message and moves to the box concerned. Expenses are tested
// before the rent and the type. Zero passes, so a kind without expense needs no special entry;
// empty, unreadable and negative amounts do not. The address is not required.
bool OtherSourceRentalDialog::ValidateRentalEntry()
{
    auto invalid = [](const QString& text) {
        bool ok = false;
        const double v = amount::parse(text, &ok);
        return !ok || text.trimmed().isEmpty() || v < 0;
    };
    for (int k = 1; k <= kFixedExpenseKinds; ++k) {
        if (invalid(txtDE[k]->text())) {
            msgbox::MsgBox(QStringLiteral("Valid sum expected !"), msgbox::vbOKOnly, msgbox::kCaution);
            SSTab1->setCurrentIndex(1);
            txtDE[k]->setFocus();
            return false;
        }
    }
    if (invalid(txtAmount->text())) {
        msgbox::MsgBox(QStringLiteral("Valid sum expected !"), msgbox::vbOKOnly, msgbox::kCaution);
        SSTab1->setCurrentIndex(0);
        txtAmount->setFocus();
        return false;
    }
    if (cboType->currentText().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Type of Property expected !"), edit_ ? msgbox::vbOKOnly : msgbox::vbCritical,
                       msgbox::kCaution);
        SSTab1->setCurrentIndex(0);
        cboType->setFocus();
        return false;
    }
    return true;
}

RentalProperty OtherSourceRentalDialog::rentalProperty() const
{
    RentalProperty p;
    p.no = txtNo->text().trimmed();
    p.type = cboType->currentText();
    p.address = txtAddress->toPlainText();
    // An unticked date is handed back as empty text, which the edit Form_Load turns into an
    // unticked box again.
    p.date = DTPDate->date() ? entryboxes::DateText(*DTPDate->date()) : QString();
    p.rent = txtAmount->text();
    p.directExpenses = txtTotalExpenses->text();
    // The total is the net rent after expenses, not the gross.
    p.total = txtRentalNet->text();
    // A property entered in add mode never carries the flag; an edited one keeps what it was
    // loaded with.
    p.sec4a = edit_ && sec4a_;
    return p;
}

std::vector<RentalExpense> OtherSourceRentalDialog::expenses() const
{
    // Every line carries the property's number, which ties it to the property handed back beside
    // it.
    const QString no = txtNo->text().trimmed();
    std::vector<RentalExpense> out;
    // Every property has a line of each fixed kind, also without an amount or a note.
    for (int k = 1; k <= kFixedExpenseKinds; ++k) {
        // If a kind has several rows in lvNote, the last one wins, since the search does not stop
        // at a match.
        QString note;
        for (int i = 0; i < lvNote->topLevelItemCount(); ++i)
            if (lvNote->topLevelItem(i)->text(0).trimmed().toInt() == k)
                note = lvNote->topLevelItem(i)->text(1);
        out.push_back({kFixedExpense, QString::number(k), note, txtDE[k]->text(), no});
    }
    // The other items follow the fixed lines, so a property with two of them gives eight lines.
    // The Rate column is not handed back.
    for (int i = 0; i < lvOther->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvOther->topLevelItem(i);
        if (item->text(0).trimmed() == kOtherExpense)
            out.push_back({kOtherExpense, item->text(1), item->text(2), item->text(3), no});
    }
    return out;
}

std::optional<store::Refusal> OtherSourceRentalDialog::checkLine()
{
    if (!ValidateRentalEntry())
        return store::Refusal{};
    // A date of another year is not taken without a word.
    if (DTPDate->date() && !forms::DateFitsBasisYear(DTPDate->edit, QStringLiteral("Date Of Rental"), ya_)) {
        SSTab1->setCurrentIndex(0);
        DTPDate->edit->setFocus();
        return store::Refusal{};
    }
    return std::nullopt;
}

bool OtherSourceRentalDialog::handBack()
{
    // Without a callback nothing is passed on, yet the step still counts as done. The property and
    // its lines go in one call, so the caller receives them together.
    if (saved_)
        saved_(rentalProperty(), expenses());
    return true;
}

void OtherSourceRentalDialog::readyForNext()
{
    // Clearing also returns to the first tab, where the type box is, so the focus lands on a
    // visible box.
    clearEntry();
    cboType->setFocus();
}

// ---------------------------------------------------------------------------------------------

frmOtherSourceIncomeRentalBreakdown::frmOtherSourceIncomeRentalBreakdown()
{
    setObjectName(QStringLiteral("frmOtherSourceIncomeRentalBreakdown"));
    setWindowTitle(QStringLiteral("Statutory Rental Income - Breakdown"));
    setWindowFlag(Qt::Dialog);
    lstView1 = tpui::NewList(this, QStringLiteral("lstView1"),
                             {QStringLiteral("No."), QStringLiteral("Type of Asset"), QStringLiteral("Total Income"),
                              QStringLiteral("Statutory Income")},
                             {600, 3000, 1600, 1600});
    lstView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lstView1->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    forms::fitColumnsToHeaders(lstView1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lstView1);
    resize(forms::twipsToPixels(7400), forms::twipsToPixels(3600));
}

// Replaces the rows with those given and shows their texts as they come; no figure is worked out
// here. Alignment is set on each row because that of the header item covers the captions only.
void frmOtherSourceIncomeRentalBreakdown::Form_Load(QWidget* caller, const std::vector<BreakdownRow>& rows)
{
    forms::disableCallerWhileOpen(this, caller);
    lstView1->clear();
    for (const BreakdownRow& r : rows) {
        auto* item = new QTreeWidgetItem(lstView1, QStringList{r.no, r.type, r.total, r.statutory});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
}
