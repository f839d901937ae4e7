/*
 * Runs three nested windows for the breakdown of one profit and loss item: the list of its lines,
 * the dialog for one line, and the dialog for one sub-line of that line. Each level works on its
 * own copy of the data and disables its opener while it is open. A dialog's save builds a new line
 * and hands it to its opener, which numbers it and redraws; an edit puts it at the index read when
 * the dialog loaded. The account gets nothing until the list window closes and passes all lines to
 * the callback given to Open.
 */
#include "income/profit_loss/frmLessGeneral.h"

#include "income/common/entry_lines.h"
#include "income/common/header_controls.h"
#include "income/common/record_refused.h"
#include "income/profit_loss/ProfitLossItemNames.h"
#include "income/profit_loss/pl_store.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordListRights.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace {

bool confirmDelete()
{
    return msgbox::Show(questions::DeleteQuestion()) == msgbox::vbYes;
}

// An amount box of a line or of its breakdown: it may be negative, and once left it shows in
// whole ringgit.
AmountBox* amountEntry(QWidget* parent)
{
    // Shared by the line and the sub-line dialog, so both take and show amounts by the same rules.
    // The box starts at 0, which their checks refuse as a missing amount.
    auto* box = new AmountBox(parent, QStringLiteral("txtAmount"), {true, false});
    box->setText(QStringLiteral("0"));
    box->setShownDecimals(0);
    return box;
}

void setLocked(QLineEdit* box, bool locked)
{
    forms::setReadOnlyBox(box, locked);
}

QRadioButton* option(QWidget* parent, const char* name, const char* caption)
{
    auto* o = new QRadioButton(QLatin1String(caption), parent);
    o->setObjectName(QLatin1String(name));
    return o;
}

// The flag choice of a line or sub-line in `parent`: the frame with Yes and No, and its label.
std::tuple<QGroupBox*, QRadioButton*, QRadioButton*, QLabel*> newFlagChoice(QWidget* parent)
{
    // Radio buttons exclude each other among the children of one parent. The frame of its own
    // keeps this Yes/No pair from switching off the separate Detail pair in the line dialog.
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(QStringLiteral("fraDeduct"));
    QRadioButton* yes = option(frame, "optYes", "Yes");
    QRadioButton* no = option(frame, "optNo", "No");
    auto* row = new QHBoxLayout(frame);
    row->addWidget(yes);
    row->addWidget(no);
    QLabel* label = tpui::NewLabel(parent, QStringLiteral("Deductible"));
    label->setObjectName(QStringLiteral("lblDeduct"));
    return {frame, yes, no, label};
}

// Sets the flag choice by the item's class: fixed for "DED" and "NONDED", and for the items
// whose lines are deductible as a rule, "Yes" to start with.
void applyClass(int item, QRadioButton* yes, QRadioButton* no, QGroupBox* frame, QLabel* label, bool editing)
{
    // An item without a kind is treated as non-deductible: Yes is disabled and No is chosen.
    // LessGeneralContext::flagText falls back to No in the same way, so the two must stay in step.
    const auto kind = pl::itemKind(item);
    const pl::ItemClass c = kind ? kind->itemClass : pl::ItemClass::NonDeductible;
    yes->setEnabled(c != pl::ItemClass::NonDeductible);
    no->setEnabled(c != pl::ItemClass::Deductible);
    // Where the class allows both, Yes is preset only for a new entry. In edit mode this starts at
    // No, and the Form_Load that called it then sets the stored choice.
    const bool startYes =
        c == pl::ItemClass::Deductible || (c == pl::ItemClass::Both && !editing && pl::defaultFlag(item) == pl::kYes);
    (startYes ? yes : no)->setChecked(true);
    frame->setVisible(pl::flagShown(item));
    label->setVisible(pl::flagShown(item));
    label->setText(pl::flagIsTaxable(item) ? QStringLiteral("Taxable") : QStringLiteral("Deductible"));
}

// The list of lines a window shows (the breakdown's lines, a line's sub-lines), and the Add, Edit
// and Delete buttons over it: Add and Edit open the line dialog of that mode for `owner` (one of
// each at a time), Delete removes the selected line after the question.

// The line the buttons work on: the selected one, else the first; -1 for an empty list.
int selectedRow(const QTreeWidget* list)
{
    // Callers use the returned row as an index into their vector of lines, so the rows must stay
    // in the vector's order.
    if (list->topLevelItemCount() == 0)
        return -1;
    const int i = list->indexOfTopLevelItem(list->currentItem());
    return i < 0 ? 0 : i;
}

template <class Dialog, class Owner>
Dialog* openLineDialog(Owner* owner, const QString& title)
{
    // Returns null when a dialog of this type is already open, so a caller that wants to use the
    // new window must test the result.
    if (forms::loaded<Dialog>())
        return nullptr;
    auto* w = forms::form<Dialog>();
    w->setWindowTitle(title);
    // The dialog loads from its owner before it is shown. In edit mode this is when it reads the
    // owner's selected row.
    w->Form_Load(owner);
    forms::ShowListForm(w);
    return w;
}

template <class Dialog, class Owner, class Line>
void editLine(Owner* owner, const std::vector<Line>& lines, const QString& title)
{
    // An edit dialog reads the selected line with at() while loading, so an empty list has to be
    // stopped here, before the dialog is created.
    if (lines.empty()) {
        income_ui::SayNoRecordListed();
        return;
    }
    openLineDialog<Dialog>(owner, title);
}

// Removes line `index` once the user confirms; the lines that follow move up (keys stay 1 to n).
template <class Line>
bool deleteLine(std::vector<Line>& lines, int index)
{
    // This test also protects the erase below: selectedRow gives -1 for an empty list, which would
    // point before the first element.
    if (lines.empty()) {
        income_ui::SayNoRecordListed();
        return false;
    }
    if (!confirmDelete())
        return false;
    lines.erase(lines.begin() + index);
    pl::renumber(lines);
    return true;
}

// A line handed back: added at the end (numbered after the others), or in place of line `index`
// with that line's key. Returns the index of the line, -1 for an index that is not there.
template <class Line>
int appendLine(std::vector<Line>& lines, Line line)
{
    // Whatever key the new line carries does not matter, since renumbering follows. With keys 1
    // and 2 present, the new line becomes 3 and the returned index is 2.
    lines.push_back(std::move(line));
    pl::renumber(lines);
    return static_cast<int>(lines.size()) - 1;
}

template <class Line>
int replaceLineAt(std::vector<Line>& lines, int index, Line line)
{
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return -1;
    // The dialogs build a fresh line and set no key, so the old key is copied over before the old
    // line is overwritten.
    line.key = lines[static_cast<size_t>(index)].key;
    lines[static_cast<size_t>(index)] = std::move(line);
    return index;
}

store::Refusal lineRefusal(const QString& message, const QString& control)
{
    // Used for the sub-line dialog's checks; `control` is the object name of the box the message
    // is about.
    return income::RefusalBox(message, msgbox::vbInformation, control);
}

}  // namespace

QString LessGeneralContext::caption() const
{
    // The names are filled on first use, when the list is still too short to hold the last item.
    // An item number outside the list gives an empty caption.
    if (gPLLineNames.size() <= pl::kLastItem)
        InitProfitLossItemNames();
    return item >= 0 && item < gPLLineNames.size() ? gPLLineNames.at(item) : QString();
}

QString LessGeneralContext::flagText() const
{
    // The flag for a line that has sub-lines: the fixed word where the item's class allows one
    // answer, else "Yes/No", because the sub-lines may differ. It is both shown in the list and
    // stored as the line's flag by LessGeneralLine::handBack.
    const auto kind = pl::itemKind(item);
    const QString fixed = kind ? pl::fixedFlag(kind->itemClass) : pl::kNo;
    return fixed.isEmpty() ? QStringLiteral("Yes/No") : fixed;
}

// ---------------------------------------------------------------------------------------------
// The breakdown list

frmLessGeneral::frmLessGeneral()
{
    setObjectName(QStringLiteral("frmLessGeneral"));
    // Other code addresses these columns by number: 3 is the right-aligned amount, and 4 is the
    // flag column that Open retitles or hides. The texts that refresh builds for a row follow the
    // same order.
    lstView = tpui::NewList(this, QStringLiteral("lstView"),
                            {"No.", "Business Source", "Description", "Amount", "Deductible", "Note", "Detail"},
                            {600, 1000, 2000, 1200, 1200, 2000, 1000});
    lstView->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    cmdAdd = tpui::NewButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(lstView, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    for (QPushButton* p : {cmdAdd, cmdEdit, cmdDelete})
        b->addWidget(p);
    v->addLayout(b);
    resize(forms::twipsToPixels(10200), forms::twipsToPixels(3900));
    connect(cmdAdd, &QPushButton::clicked, this, &frmLessGeneral::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmLessGeneral::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmLessGeneral::cmdDelete_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    forms::OnDeleteKey(lstView, [this] { cmdDelete_Click(); });
}

frmLessGeneral* frmLessGeneral::Open(QWidget* caller, const LessGeneralContext& context,
                                     const std::vector<pl::Line>& lines, Done done)
{
    // An open breakdown is brought forward as it stands, with its own item, lines and callback;
    // the arguments of this call are not used.
    if (auto* open = forms::loaded<frmLessGeneral>()) {
        forms::showModeless(open);
        return open;
    }
    auto* w = forms::form<frmLessGeneral>();
    w->context_ = context;
    w->lines_ = lines;
    w->done_ = std::move(done);
    w->caller_ = caller;
    // closeEvent enables the caller again, after the lines have been handed over.
    if (caller)
        forms::disableCallerWhileOpen(w, caller);
    w->setWindowTitle(QStringLiteral("Profit and Loss - ") + context.caption());
    // The flag column: hidden for the sales, stock and non-business income kinds.
    w->lstView->headerItem()->setText(
        4, pl::flagIsTaxable(context.item) ? QStringLiteral("Taxable") : QStringLiteral("Deductible"));
    // The column is hidden by item number: item 4 shows it, while item 3 or 48 does not. The rows
    // still carry the flag text underneath.
    const bool shown = context.item != 1 && context.item != 2 && context.item != 3 && context.item != 5 &&
                       !(context.item >= 47 && context.item <= 51);
    w->lstView->setColumnHidden(4, !shown);
    // Needs context_ and lines_ set above, since the rows take their flag text from the context.
    w->refresh(0);
    forms::ShowListForm(w);
    return w;
}

void frmLessGeneral::refresh(int select)
{
    lstView->clear();
    for (const pl::Line& l : lines_) {
        // A line with sub-lines shows the combined flag text and an empty note, because the single
        // flags and notes belong to its sub-lines. The last column tells the two kinds of line
        // apart.
        auto* row = new QTreeWidgetItem(
            lstView, QStringList{QString::number(l.key), l.source, l.description, l.amount,
                                 l.hasDetails() ? context_.flagText() : l.flag, l.hasDetails() ? QString() : l.note,
                                 l.hasDetails() ? pl::kYes : pl::kNo});
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The wanted row may be gone after a delete: removing index 2 of three lines leaves rows 0 and
    // 1, so row 1 is selected. An empty list is skipped because the upper bound would be -1, below
    // the lower one.
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(std::clamp(select, 0, lstView->topLevelItemCount() - 1)));
}

int frmLessGeneral::selectedIndex() const
{
    return selectedRow(lstView);
}

void frmLessGeneral::addLine(pl::Line line)
{
    // appendLine returns the new line's index, so the line just added ends up selected.
    refresh(appendLine(lines_, std::move(line)));
}

void frmLessGeneral::replaceLine(int index, pl::Line line)
{
    if (replaceLineAt(lines_, index, std::move(line)) >= 0)
        refresh(index);
}

void frmLessGeneral::cmdAdd_Click()
{
    // The result is null while an Add dialog is already open, and then there is no new box to
    // focus.
    if (auto* w = openLineDialog<frmLessGeneralAdd>(this, context_.caption() + QStringLiteral(" - Add")))
        w->cboSourceNo->setFocus();
}

void frmLessGeneral::cmdEdit_Click()
{
    editLine<frmLessGeneralEdit>(this, lines_, context_.caption() + QStringLiteral(" - Edit"));
}

void frmLessGeneral::cmdDelete_Click()
{
    // A line goes with its sub-lines.
    const int n = selectedIndex();
    // After the delete, index n holds the line that followed, so the selection moves on to it;
    // refresh falls back to the last row when there is none.
    if (deleteLine(lines_, n))
        refresh(n);
}

void frmLessGeneral::closeEvent(QCloseEvent* event)
{
    // The lines go back on every close, changed or not. The callback is moved out and cleared
    // before it runs, so a second close event cannot hand the lines over again.
    if (done_) {
        Done done = std::move(done_);
        done_ = nullptr;
        done(lines_);
    }
    if (caller_)
        caller_->setEnabled(true);
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// What a line's and a sub-line's dialogs share

QString LessGeneralDialog::handedMessage() const
{
    // An edit gives an empty text in place of the base dialog's message; only an added line uses
    // that one.
    return isEdit() ? QString() : LineDialog::handedMessage();
}

bool LessGeneralDialog::openerOpen(const QString& closed) const
{
    // Both handBack methods ask this first, because they go on to call through the opener's
    // pointer. When it is null the user is told with the text in `closed`, and nothing is handed
    // over or emptied.
    if (opener())
        return true;
    msgbox::MsgBox(closed, msgbox::vbExclamation, msgbox::kCaution);
    return false;
}

void LessGeneralDialog::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the window may close. If it refuses the event, this
    // dialog stays open and its opener must stay disabled.
    LineDialog::closeEvent(event);
    if (QWidget* w = opener(); event->isAccepted() && w)
        w->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// A line

LessGeneralLine::LessGeneralLine(Mode mode) : LessGeneralDialog(mode == Mode::Edit)
{
    income_ui::NameForMode(this, mode != Mode::Add, QStringLiteral("frmLessGeneral"), QStringLiteral("Less General"));

    auto* v = new QVBoxLayout(this);
    v->addLayout(entryRows());
    v->addWidget(buildPlainPanel());
    v->addWidget(buildSubLinePanel(), 1);
    resize(forms::twipsToPixels(8400), forms::twipsToPixels(5400));
    // Comes last because it connects buttons and boxes that the three builders above create.
    connectControls();
}

QGridLayout* LessGeneralLine::entryRows()
{
    cboSourceNo = income_ui::NewEntryCombo(this, QStringLiteral("cboSourceNo"));
    txtDesc = tpui::NewBox(this, QStringLiteral("txtDesc"));
    auto* Frame3 = new QGroupBox(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    optYesD = option(Frame3, "optYesD", "Yes");
    optNoD = option(Frame3, "optNoD", "No");
    auto* f3 = new QHBoxLayout(Frame3);
    f3->addWidget(optYesD);
    f3->addWidget(optNoD);
    // One box serves both kinds of line. For a plain line the user types in it; for a line with
    // sub-lines it is locked and CalculateTotal fills it with their sum.
    txtAmount = amountEntry(this);

    auto* top = new QGridLayout;
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Business Source")), 0, 0);
    top->addWidget(cboSourceNo, 0, 1);
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Description")), 1, 0);
    top->addWidget(txtDesc, 1, 1, 1, 3);
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Detail")), 2, 0);
    top->addWidget(Frame3, 2, 1);
    top->addWidget(tpui::NewLabel(this, QStringLiteral("Amount")), 3, 0);
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(tpui::NewLabel(this, QStringLiteral("RM")));
    amountRow->addWidget(txtAmount);
    top->addLayout(amountRow, 3, 1);
    top->setColumnStretch(3, 1);
    return top;
}

QGroupBox* LessGeneralLine::buildPlainPanel()
{
    // The panel for a line without sub-lines, with the flag, the note and a Save button of its
    // own. The Detail choice shows either this panel or the sub-line panel.
    Frame7 = new QGroupBox(this);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    std::tie(fraDeduct, optYes, optNo, lblDeduct) = newFlagChoice(Frame7);
    txtNote = tpui::NewBox(Frame7, QStringLiteral("txtNote"));
    cmdSave = tpui::NewButton(Frame7, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* f7 = new QGridLayout(Frame7);
    f7->addWidget(lblDeduct, 0, 0);
    f7->addWidget(fraDeduct, 0, 1);
    f7->addWidget(tpui::NewLabel(Frame7, QStringLiteral("Note")), 1, 0);
    f7->addWidget(txtNote, 1, 1, 1, 2);
    f7->addWidget(cmdSave, 2, 2, Qt::AlignRight);
    f7->setColumnStretch(2, 1);
    return Frame7;
}

QGroupBox* LessGeneralLine::buildSubLinePanel()
{
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    cmdAddD = tpui::NewButton(Frame4, QStringLiteral("cmdAddD"), QStringLiteral("&Add"));
    cmdEditD = tpui::NewButton(Frame4, QStringLiteral("cmdEditD"), QStringLiteral("&Edit"));
    cmdDeleteD = tpui::NewButton(Frame4, QStringLiteral("cmdDeleteD"), QStringLiteral("&Delete"));
    // Columns 2 and 3 hold the same amount split by the sub-line's flag. Form_Load sets their
    // headings for the item, and CalculateTotal fills them.
    lstView =
        tpui::NewList(Frame4, QStringLiteral("lstView"), {"No", "Desciption", "Deductible", "Non Deductible", "Note"},
                      {450, 2000, 1100, 1100, 2000});
    txtAmountD = tpui::NewBox(Frame4, QStringLiteral("txtAmountD"));
    txtAmountDN = tpui::NewBox(Frame4, QStringLiteral("txtAmountDN"));
    // These boxes show the totals of the two amount columns and are only ever written by the code.
    for (QLineEdit* b : {txtAmountD, txtAmountDN}) {
        tpui::Lock(b);
        b->setAlignment(Qt::AlignRight);
    }
    cmdSaveD = tpui::NewButton(Frame4, QStringLiteral("cmdSaveD"), QStringLiteral("&Save"));
    auto* f4 = new QVBoxLayout(Frame4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* p : {cmdAddD, cmdEditD, cmdDeleteD})
        buttons->addWidget(p);
    buttons->addStretch(1);
    f4->addLayout(buttons);
    f4->addWidget(lstView, 1);
    auto* sums = new QHBoxLayout;
    sums->addStretch(1);
    sums->addWidget(txtAmountD);
    sums->addWidget(txtAmountDN);
    sums->addWidget(cmdSaveD);
    f4->addLayout(sums);
    return Frame4;
}

void LessGeneralLine::connectControls()
{
    connect(optYesD, &QRadioButton::clicked, this, &LessGeneralLine::optYesD_Click);
    connect(optNoD, &QRadioButton::clicked, this, &LessGeneralLine::optNoD_Click);
    connect(cmdAddD, &QPushButton::clicked, this, &LessGeneralLine::cmdAddD_Click);
    connect(cmdEditD, &QPushButton::clicked, this, &LessGeneralLine::cmdEditD_Click);
    connect(cmdDeleteD, &QPushButton::clicked, this, &LessGeneralLine::cmdDeleteD_Click);
    // Each panel has its own Save button, but both run the same save; handBack looks at the Detail
    // choice to see which kind of line to build.
    for (QPushButton* save : {cmdSave, cmdSaveD})
        connect(save, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEditD_Click(); });
    forms::OnDeleteKey(lstView, [this] { cmdDeleteD_Click(); });
    // Checks the source as soon as its box is left. An empty box is let through here, so the user
    // can move about freely; ValidateLineEntry refuses it at the save.
    OnLostFocus(cboSourceNo, [this] {
        const QString s = cboSourceNo->currentText().trimmed();
        if (s.isEmpty())
            return;
        if (!sourceOfCompany(s)) {
            msgbox::MsgBox(pl::SourceNotFound(context_.refNo, context_.ya, context_.company, s), msgbox::vbExclamation,
                           msgbox::kCaution);
            cboSourceNo->setFocus();
            return;
        }
        // Puts the trimmed text back in the box, and only when it differs, so the box is not
        // rewritten without need.
        if (cboSourceNo->currentText() != s)
            cboSourceNo->setEditText(s);
    });
}

void LessGeneralLine::Form_Load(frmLessGeneral* breakdown)
{
    breakdown_ = breakdown;
    context_ = breakdown->context();
    forms::disableCallerWhileOpen(this, breakdown);
    const int item = context_.item;
    // Sets the default flag for the item's class; the edit branch below replaces it with the
    // stored one, so it has to run later.
    applyClass(item, optYes, optNo, fraDeduct, lblDeduct, isEdit());
    // The sub-line columns by item.
    const bool taxable = pl::flagIsTaxable(item);
    lstView->headerItem()->setText(2, taxable ? QStringLiteral("Taxable") : QStringLiteral("Deductible"));
    // Tested in order, so items 1, 2 and 5 get "Amount" whatever flagIsTaxable says about them.
    lstView->headerItem()->setText(3, item == 1 || item == 2 || item == 5 ? QStringLiteral("Amount")
                                      : taxable                           ? QStringLiteral("Non Taxable")
                                                                          : QStringLiteral("Non Deductible"));
    lstView->setColumnHidden(2, !pl::flagShown(item));
    forms::Reported([&] { FillBusinessSourceCombo(context_.ya, context_.refNo, cboSourceNo, context_.company); });
    // The panel handlers hang on the clicked signal, which setChecked does not send. A choice made
    // in code therefore has to call its handler itself, or the wrong panel would stay on view.
    optNoD->setChecked(true);
    optNoD_Click();
    if (isEdit()) {
        // The index is read once and used again at the save. It stays valid because the breakdown
        // is disabled meanwhile; at() needs a list that is not empty, which editLine has checked.
        index_ = breakdown->selectedIndex();
        const pl::Line& l = breakdown->lines().at(static_cast<size_t>(index_));
        cboSourceNo->setEditText(l.source);
        cboSourceNo->setEnabled(false);
        txtDesc->setText(l.description);
        if (l.hasDetails()) {
            // A copy: changes to the sub-lines stay in this dialog until handBack, so closing
            // without a save leaves the breakdown's line as it was.
            subs_ = l.details;
            optYesD->setChecked(true);
            optYesD_Click();
        } else {
            // The stored Yes is taken only where the class leaves that button enabled, so a
            // non-deductible item shows No whatever the line holds.
            txtAmount->setText(l.amount);
            (l.flag.trimmed() == pl::kYes && optYes->isEnabled() ? optYes : optNo)->setChecked(true);
            txtNote->setText(l.note);
        }
    }
    CalculateTotal();
    // Taken after everything is filled in, so that the loaded values count as the starting state
    // and not as changes by the user.
    SnapshotFormValues(this);
}

void LessGeneralLine::optYesD_Click()
{
    Frame7->hide();
    Frame4->show();
    // CalculateTotal looks at optYesD, which must be checked by now for the sum to reach the
    // amount box. With no sub-lines yet, an amount typed before stays visible, but the save
    // refuses the line.
    CalculateTotal();
    setLocked(txtAmount, true);
    setLocked(txtNote, true);
}

void LessGeneralLine::optNoD_Click()
{
    // The sub-lines are kept, so switching back to Yes lists them again. The amount box also keeps
    // their sum, which the user can now change.
    Frame7->show();
    Frame4->hide();
    setLocked(txtAmount, false);
    setLocked(txtNote, false);
}

void LessGeneralLine::CalculateTotal()
{
    // Rebuilds the list and all totals from subs_, so it must follow every change to that vector.
    // Sub-lines of 100 Yes, 40 No and 10 Yes give 110 and 40 in the two total boxes and 150 as the
    // line's amount.
    lstView->clear();
    double d = 0;
    double n = 0;
    for (const pl::SubLine& s : subs_) {
        // The amount goes into one of the two columns and "0" into the other. The totals below add
        // the parsed amounts, not these whole-ringgit texts.
        const QString value = amount::formatWhole(amount::parse(s.amount));
        auto* row = new QTreeWidgetItem(
            lstView, QStringList{QString::number(s.key), s.description, s.yes ? value : QStringLiteral("0"),
                                 s.yes ? QStringLiteral("0") : value, s.note});
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        (s.yes ? d : n) += amount::parse(s.amount);
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
    // Without sub-lines the amount box is left alone, as it may hold the typed amount of a plain
    // line. Code that removes the last sub-line has to reset that box itself.
    if (subs_.empty()) {
        if (optYesD->isChecked()) {
            txtAmountD->setText(QStringLiteral("0"));
            txtAmountDN->setText(QStringLiteral("0"));
        }
        return;
    }
    txtAmountD->setText(amount::formatWhole(d));
    txtAmountDN->setText(amount::formatWhole(n));
    // Only a line kept by sub-lines takes its amount from them; a plain line's typed amount
    // survives even when sub-lines are still listed.
    if (optYesD->isChecked())
        txtAmount->setText(amount::formatWhole(d + n));
}

int LessGeneralLine::selectedSubLine() const
{
    return selectedRow(lstView);
}

void LessGeneralLine::addSubLine(pl::SubLine sub)
{
    const int index = appendLine(subs_, std::move(sub));
    CalculateTotal();
    // Selected after CalculateTotal, which rebuilds the list and puts the selection on the first
    // row.
    lstView->setCurrentItem(lstView->topLevelItem(index));
}

void LessGeneralLine::replaceSubLine(int index, pl::SubLine sub)
{
    // An index that is not there changes nothing, so the list and totals need no redraw.
    if (replaceLineAt(subs_, index, std::move(sub)) < 0)
        return;
    CalculateTotal();
    lstView->setCurrentItem(lstView->topLevelItem(index));
}

void LessGeneralLine::cmdAddD_Click()
{
    openLineDialog<frmLessGeneralDetailAdd>(this, context_.caption() + QStringLiteral(" Detail - Add"));
}

void LessGeneralLine::cmdEditD_Click()
{
    editLine<frmLessGeneralDetailEdit>(this, subs_, context_.caption() + QStringLiteral(" Detail - Edit"));
}

void LessGeneralLine::cmdDeleteD_Click()
{
    if (!deleteLine(subs_, selectedSubLine()))
        return;
    // CalculateTotal does not touch the amount box once no sub-lines are left. Without this reset,
    // deleting the only sub-line of 80 would leave 80 showing as the amount.
    txtAmount->setText(QStringLiteral("0"));
    txtAmountD->setText(QStringLiteral("0"));
    txtAmountDN->setText(QStringLiteral("0"));
    CalculateTotal();
}

bool LessGeneralLine::sourceOfCompany(const QString& source)
{
    // Starts as false, so a lookup that does not complete counts as a source that is not there,
    // and the line is not accepted.
    bool found = false;
    forms::Reported([&] {
        found = pl::CompanySources(gConnMain, context_.refNo, context_.ya, context_.company).contains(source.trimmed());
    });
    return found;
}

bool LessGeneralLine::ValidateLineEntry()
{
    // Shows the message, moves the focus if a box is given and returns false, so that each check
    // can refuse in one statement.
    auto refuse = [](const char* message, QWidget* focus) {
        msgbox::MsgBox(QLatin1String(message), msgbox::vbInformation, msgbox::kCaution);
        if (focus)
            focus->setFocus();
        return false;
    };
    const QString source = cboSourceNo->currentText().trimmed();
    if (source.isEmpty())
        return refuse("Source No. expected !", cboSourceNo);
    // A line belongs to one of the account's company's sources, never another company's.
    if (!sourceOfCompany(source)) {
        msgbox::MsgBox(pl::SourceNotFound(context_.refNo, context_.ya, context_.company, source), msgbox::vbExclamation,
                       msgbox::kCaution);
        cboSourceNo->setFocus();
        return false;
    }
    // Only a plain line needs an amount other than 0. Sub-lines of 50 and -50 make a valid line
    // with a sum of 0.
    if (optNoD->isChecked() && amount::parse(txtAmount->text()) == 0)
        return refuse("Amount expected !", txtAmount);
    if (optYesD->isChecked() && subs_.empty()) {
        txtAmount->setText(QStringLiteral("0"));
        return refuse("Detail expected !", nullptr);
    }
    if (txtDesc->text().trimmed().isEmpty())
        return refuse("Description expected !", txtDesc);
    return true;
}

std::optional<store::Refusal> LessGeneralLine::checkLine()
{
    // ValidateLineEntry has already told the user what is wrong, so the refusal passed on carries
    // no message of its own.
    return forms::SilentRefusalUnless(ValidateLineEntry());
}

bool LessGeneralLine::handBack()
{
    if (!openerOpen(QStringLiteral("The list this line belongs to is closed: the line cannot be saved. Close this "
                                   "window and add the line again from the list.")))
        return false;
    pl::Line l;
    // The note stays empty for a line with sub-lines, which carry their own. The details are set
    // before takeSumOfDetails, which takes the amount from them.
    if (optYesD->isChecked()) {
        l.details = subs_;
        l.flag = context_.flagText();
        l.takeSumOfDetails();
    } else {
        l.amount = amount::formatWhole(amount::parse(txtAmount->text()));
        l.flag = optYes->isChecked() ? pl::kYes : pl::kNo;
        l.note = txtNote->text().trimmed();
    }
    l.source = cboSourceNo->currentText().trimmed();
    l.description = txtDesc->text().trimmed();
    if (isEdit()) {
        // The new line carries no key; the breakdown gives it the key of the line it replaces.
        breakdown_->replaceLine(index_, std::move(l));
        return true;
    }
    breakdown_->addLine(std::move(l));
    // Empty for the next line before the message. A plain line's save keeps the sub-lines listed
    // and their totals; a line of sub-lines starts the next without.
    cboSourceNo->setEditText(QString());
    txtDesc->clear();
    txtNote->clear();
    txtAmount->setText(QStringLiteral("0"));
    if (optYesD->isChecked()) {
        subs_.clear();
        txtAmountD->clear();
        txtAmountDN->clear();
        // The Detail choice is still Yes, so this empties the list and puts "0" into the two total
        // boxes cleared just above.
        CalculateTotal();
    } else {
        optNoD->setChecked(true);
    }
    return true;
}

void LessGeneralLine::readyForNext()
{
    cboSourceNo->setFocus();
}

QWidget* LessGeneralLine::opener() const
{
    return breakdown_;
}

// ---------------------------------------------------------------------------------------------
// A sub-line

LessGeneralDetail::LessGeneralDetail(Mode mode) : LessGeneralDialog(mode == Mode::Edit)
{
    setObjectName(mode == Mode::Add ? QStringLiteral("frmLessGeneralDetailAdd")
                                    : QStringLiteral("frmLessGeneralDetailEdit"));
    txtDesc = tpui::NewBox(this, QStringLiteral("txtDesc"));
    txtAmount = amountEntry(this);
    // The same flag choice as in the line dialog, so applyClass can set up both by the item's
    // class.
    std::tie(fraDeduct, optYes, optNo, lblDeduct) = newFlagChoice(this);
    txtNote = tpui::NewBox(this, QStringLiteral("txtNote"));
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    auto* g = new QGridLayout(this);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Description")), 0, 0);
    g->addWidget(txtDesc, 0, 1, 1, 2);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Amount")), 1, 0);
    g->addWidget(txtAmount, 1, 1);
    g->addWidget(lblDeduct, 2, 0);
    g->addWidget(fraDeduct, 2, 1);
    g->addWidget(tpui::NewLabel(this, QStringLiteral("Note")), 3, 0);
    g->addWidget(txtNote, 3, 1, 1, 2);
    g->addWidget(cmdSave, 4, 2, Qt::AlignRight);
    g->setColumnStretch(2, 1);
    resize(forms::twipsToPixels(6000), forms::twipsToPixels(2600));
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

void LessGeneralDetail::Form_Load(LessGeneralLine* line)
{
    line_ = line;
    forms::disableCallerWhileOpen(this, line);
    // The item comes from the line's context, so a sub-line is bound to the same flag rules as its
    // line.
    applyClass(line->context().item, optYes, optNo, fraDeduct, lblDeduct, isEdit());
    if (isEdit()) {
        // Read once at loading and used again by handBack; the line dialog is disabled meanwhile,
        // so the position does not shift.
        index_ = line->selectedSubLine();
        const pl::SubLine& s = line->subLines().at(static_cast<size_t>(index_));
        txtDesc->setText(s.description);
        txtAmount->setText(amount::formatWhole(amount::parse(s.amount)));
        (s.yes && optYes->isEnabled() ? optYes : optNo)->setChecked(true);
        txtNote->setText(s.note);
    }
    SnapshotFormValues(this);
}

std::optional<store::Refusal> LessGeneralDetail::checkLine()
{
    // Unlike the line dialog's check, this shows nothing itself: it returns the message with the
    // name of the box concerned. A negative amount passes; only 0 is refused.
    if (txtDesc->text().trimmed().isEmpty())
        return lineRefusal(QStringLiteral("Description expected !"), QStringLiteral("txtDesc"));
    if (amount::parse(txtAmount->text()) == 0)
        return lineRefusal(QStringLiteral("Amount expected !"), QStringLiteral("txtAmount"));
    return std::nullopt;
}

bool LessGeneralDetail::handBack()
{
    if (!openerOpen(QStringLiteral("The line this detail belongs to is closed: the detail cannot be saved. Close "
                                   "this window and add the detail again from the line.")))
        return false;
    pl::SubLine s;
    s.description = txtDesc->text().trimmed();
    s.amount = amount::formatWhole(amount::parse(txtAmount->text()));
    s.yes = optYes->isChecked();
    s.note = txtNote->text().trimmed();
    if (isEdit()) {
        // The line keeps the sub-line's key and works out its totals again.
        line_->replaceSubLine(index_, s);
        return true;
    }
    // The line numbers the sub-line and adds it to its totals. The Yes/No choice is not reset
    // afterwards, so the next sub-line starts with the flag of the one just saved.
    line_->addSubLine(s);
    // Empty for the next sub-line before the message.
    txtAmount->setText(QStringLiteral("0"));
    txtDesc->clear();
    txtNote->clear();
    return true;
}

void LessGeneralDetail::readyForNext()
{
    txtDesc->setFocus();
}

QWidget* LessGeneralDetail::opener() const
{
    return line_;
}
