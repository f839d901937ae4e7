/*
 * Keeps a caller's further-deduction lines in a list dialog and edits them one at a time in a
 * second dialog. The list rows themselves are the working copy: they are filled from the caller's
 * lines on loading, changed through callbacks from the line dialog, and handed back as a whole
 * when the list closes. Nothing here writes to the database; it is read only to offer, complete
 * and describe claim codes. The line dialog has an add mode with a code combo and an edit mode
 * with a locked code, and each has its own Form_Load, which must match the mode it was built with.
 */
#include "income/adjusted/frmAdjustedIncomeFurtherDeduct.h"

#include "computation/windows/WorksheetWindows.h"
#include "income/adjusted/adjusted_store.h"
#include "income/common/entry_lines.h"
#include "income/common/header_controls.h"
#include "income/common/record_refused.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/code_tables/CodeFamilies.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/dialogs/mduFinderB.h"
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
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

void caution(const char* text)
{
    msgbox::MsgBox(QLatin1String(text), msgbox::vbCritical, msgbox::kCaution);
}

// The control is passed by its object name, so the names given here must match those set when the
// dialog is built.
store::Refusal refusal(const char* text, const char* control)
{
    return income::RefusalBox(QLatin1String(text), msgbox::vbCritical, QLatin1String(control));
}

// The order is that of the list's columns. lines and cmdEdit_Click read the cells back by the same
// positions, so a change here must be made there too.
QStringList cellsOf(const adjusted::FurtherDeduction& d)
{
    return {d.number, d.claimCode, d.claim, d.deduction, d.amount};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list dialog

frmAdjustedIncomeFurtherDeduct::frmAdjustedIncomeFurtherDeduct()
{
    setObjectName(QStringLiteral("frmAdjustedIncomeFurtherDeduct"));
    setWindowTitle(QStringLiteral("Further Deduction"));
    setWindowFlag(Qt::Dialog);
    forms::sizeTwips(this, 9400, 4600);
    lstView = tpui::NewList(this, QStringLiteral("lstView"), {"No", "Claim Code", "Claim", "Deduction", "Amount"},
                            {600, 1300, 2800, 2800, 1500});
    lstView->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    forms::OnDeleteKey(lstView, [this] { cmdDelete_Click(); });
    cmdAdd = tpui::NewButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = tpui::NewButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstView);
    layout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, &frmAdjustedIncomeFurtherDeduct::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAdjustedIncomeFurtherDeduct::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAdjustedIncomeFurtherDeduct::cmdDelete_Click);
    OnDoubleClick(lstView, [this] { cmdEdit_Click(); });
}

// Only one list dialog is open at a time. When one is already loaded it is merely brought up, and
// the title, lines and callback of the new call are not used.
frmAdjustedIncomeFurtherDeduct* frmAdjustedIncomeFurtherDeduct::Open(QWidget* caller, const QString& title,
                                                                     const Lines& lines, Done done)
{
    if (auto* open = forms::loaded<frmAdjustedIncomeFurtherDeduct>()) {
        forms::showModeless(open);
        return open;
    }
    auto* w = forms::form<frmAdjustedIncomeFurtherDeduct>();
    w->Form_Load(caller, title, lines, std::move(done));
    forms::showModeless(w);
    return w;
}

void frmAdjustedIncomeFurtherDeduct::Form_Load(QWidget* caller, const QString& title, const Lines& lines, Done done)
{
    caller_ = caller;
    title_ = title;
    done_ = std::move(done);
    forms::disableCallerWhileOpen(this, caller);
    setWindowTitle(title);
    lstView->clear();
    for (const adjusted::FurtherDeduction& d : lines)
        addLine(d);
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

void frmAdjustedIncomeFurtherDeduct::addLine(adjusted::FurtherDeduction line)
{
    auto* item = new QTreeWidgetItem(lstView, cellsOf(line));
    item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
}

// Rebuilds the lines from the cells in display order. Each text is trimmed, so blanks around a
// stored value do not survive a pass through the dialog.
frmAdjustedIncomeFurtherDeduct::Lines frmAdjustedIncomeFurtherDeduct::lines() const
{
    Lines out;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lstView->topLevelItem(i);
        out.push_back({item->text(0).trimmed(), item->text(1).trimmed(), item->text(2).trimmed(),
                       item->text(3).trimmed(), item->text(4).trimmed()});
    }
    return out;
}

void frmAdjustedIncomeFurtherDeduct::cmdAdd_Click()
{
    if (auto* open = forms::loaded<frmAdjustedIncomeFurtherDeductAdd>()) {
        forms::showModeless(open);
        return;
    }
    auto* w = forms::form<frmAdjustedIncomeFurtherDeductAdd>();
    w->setWindowTitle(title_ + QStringLiteral(" - Add"));
    // Runs when the line dialog hands a line back. The number is taken from the list at that
    // moment, not from the dialog: with three lines listed the new one becomes 4, and the next one
    // 5.
    w->Form_Load(this, [this](const adjusted::FurtherDeduction& line) {
        adjusted::FurtherDeduction numbered = line;
        numbered.number = QString::number(lstView->topLevelItemCount() + 1);
        addLine(numbered);
    });
    forms::ShowListForm(w);
}

// Gives null in two cases: on an empty list, after a message, and without a message when rows
// exist but none is current. Callers need only stop on null.
QTreeWidgetItem* frmAdjustedIncomeFurtherDeduct::chosenLine() const
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation, msgbox::kCaution);
        return nullptr;
    }
    return lstView->currentItem();
}

void frmAdjustedIncomeFurtherDeduct::cmdEdit_Click()
{
    QTreeWidgetItem* row = chosenLine();
    if (!row)
        return;  // no line chosen: nothing to edit
    if (auto* open = forms::loaded<frmAdjustedIncomeFurtherDeductEdit>()) {
        forms::showModeless(open);
        return;
    }
    const adjusted::FurtherDeduction line{row->text(0), row->text(1), row->text(2), row->text(3), row->text(4)};
    auto* w = forms::form<frmAdjustedIncomeFurtherDeductEdit>();
    w->setWindowTitle(title_ + QStringLiteral(" - Edit"));
    // The callback keeps the row's position and a guarded pointer to the list, not the row itself.
    // If the list has gone, or is now too short for that position, the change is dropped instead
    // of touching a deleted object.
    QPointer<QTreeWidget> list = lstView;
    const int index = lstView->indexOfTopLevelItem(row);
    w->Form_Load(this, line, [list, index](const adjusted::FurtherDeduction& changed) {
        if (!list || index >= list->topLevelItemCount())
            return;
        QTreeWidgetItem* item = list->topLevelItem(index);
        // Only the description and amount are written back, since the number and claim cannot be
        // changed in edit mode.
        item->setText(3, changed.deduction);
        item->setText(4, changed.amount);
    });
    forms::ShowListForm(w);
}

void frmAdjustedIncomeFurtherDeduct::cmdDelete_Click()
{
    QTreeWidgetItem* row = chosenLine();
    if (!row)
        return;
    if (msgbox::Show(questions::DeleteQuestion()) != msgbox::vbYes)
        return;
    delete row;
    for (int i = 0; i < lstView->topLevelItemCount(); ++i)
        lstView->topLevelItem(i)->setText(0, QString::number(i + 1));
}

void frmAdjustedIncomeFurtherDeduct::closeEvent(QCloseEvent* event)
{
    // Closing always hands the lines back; there is nothing to save here.
    if (done_) {
        // The callback is taken out of the member and the member set to null before the call, so a
        // further close event cannot hand the lines back a second time.
        Done done = std::move(done_);
        done_ = nullptr;
        done(lines());
    }
    if (caller_)
        caller_->setEnabled(true);
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// The line dialog

FurtherDeductionLine::FurtherDeductionLine(bool edit) : LineDialog(edit)
{
    // The mode decides which claim control exists: a locked text box when editing, a combo with
    // its lookup bar when adding. Code shared by both modes must ask for the code through
    // claimCode or test the mode first.
    income_ui::NameForMode(this, edit, QStringLiteral("frmAdjustedIncomeFurtherDeduct"),
                           QStringLiteral("Further Deduction"));
    setWindowFlag(Qt::Dialog);

    auto* grid = new QGridLayout(this);
    grid->addWidget(tpui::NewLabel(this, QStringLiteral("Claim Code")), 0, 0);
    if (edit) {
        txtClaimCode = tpui::NewBox(this, QStringLiteral("txtClaimCode"));
        tpui::Lock(txtClaimCode);
        grid->addWidget(txtClaimCode, 0, 1);
    } else {
        cboClaim = new DropDownCombo(this);
        cboClaim->setObjectName(QStringLiteral("cboClaim"));
        cboClaim->setEditable(true);
        cboClaim->setInsertPolicy(QComboBox::NoInsert);
        grid->addWidget(cboClaim, 0, 1);
        Toolbar3 = new tpui::LookupBar(this, QStringLiteral("Toolbar3"), true);
        grid->addWidget(Toolbar3, 0, 2);
    }
    txtClaim = tpui::NewBox(this, QStringLiteral("txtClaim"));
    tpui::Lock(txtClaim);
    txtClaim->setMinimumWidth(forms::twipsToPixels(4200));
    grid->addWidget(txtClaim, 1, 1, 1, 2);
    grid->addWidget(tpui::NewLabel(this, QStringLiteral("Description")), 2, 0);
    // A description is typed in at most 255 characters; one stored longer is shown whole.
    txtDesc = tpui::NewBox(this, QStringLiteral("txtDesc"));
    LimitTyping(txtDesc, 255);
    grid->addWidget(txtDesc, 2, 1, 1, 2);
    grid->addWidget(tpui::NewLabel(this, QStringLiteral("Amount (RM)")), 3, 0);
    auto* amountBox = new AmountBox(this, QStringLiteral("txtAmount"));
    // Ringgit and sen, as leaving writes them: an amount with more decimals is refused.
    amountBox->setShownDecimals(2);
    txtAmount = amountBox;
    grid->addWidget(txtAmount, 3, 1);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    grid->addWidget(cmdSave, 4, 2);
    grid->setColumnStretch(1, 1);

    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    if (cboClaim) {
        cboClaim->onDropDown = [this] { cboClaim_DropDown(); };
        // Typing and picking from the list both refresh the claim text. Leaving the box goes
        // further and completes or refuses the code.
        connect(cboClaim, &QComboBox::editTextChanged, this, [this] { cboClaim_Change(); });
        connect(cboClaim, &QComboBox::activated, this, [this] { cboClaim_Change(); });
        OnLostFocus(cboClaim, [this] { cboClaim_LostFocus(); });
        Toolbar3->onButton = [this](const QString& key) { Toolbar3_ButtonClick(key); };
    }
    SelectAllOnFocus(txtDesc);
    OnGotFocus(txtAmount, [this] { txtAmount_GotFocus(); });
    OnLostFocus(txtAmount, [this] { txtAmount_LostFocus(); });
}

// Starts an empty line and belongs to add mode, as it uses the combo. The snapshot comes last, so
// that the starting values, including the amount 0.00, are the ones later changes are measured
// against.
void FurtherDeductionLine::Form_Load(QWidget* caller, Saved saved)
{
    caller_ = caller;
    saved_ = std::move(saved);
    forms::disableCallerWhileOpen(this, caller);
    cboClaim->clear();
    cboClaim->setEditText(QString());
    txtClaim->clear();
    txtDesc->clear();
    txtAmount->setText(QStringLiteral("0.00"));
    SnapshotFormValues(this);
}

void FurtherDeductionLine::Form_Load(QWidget* caller, const adjusted::FurtherDeduction& line, Saved saved)
{
    caller_ = caller;
    saved_ = std::move(saved);
    // The whole line is kept because handBack starts from it; its number is not shown in any box
    // and would otherwise be lost.
    line_ = line;
    forms::disableCallerWhileOpen(this, caller);
    txtClaimCode->setText(line.claimCode);
    txtClaim->setText(line.claim);
    txtDesc->setText(line.deduction);
    txtAmount->setText(line.amount);
    SnapshotFormValues(this);
}

QString FurtherDeductionLine::claimCode() const
{
    return edit_ ? txtClaimCode->text() : cboClaim->currentText();
}

void FurtherDeductionLine::cboClaim_DropDown()
{
    // The typed text is saved first because clearing the combo wipes it, and it is put back once
    // the codes are in.
    const QString text = cboClaim->currentText();
    try {
        const QStringList codes = adjusted::ActiveClaimCodes(gConnMain);
        // Without the block, clearing and refilling would run cboClaim_Change, which empties the
        // claim text and queries the table for each change.
        cboClaim->blockSignals(true);
        cboClaim->clear();
        cboClaim->addItems(codes);
        cboClaim->setEditText(text);
        cboClaim->blockSignals(false);
    } catch (const platform::Failure& f) {
        // The failure may come after signals were blocked, and a combo left blocked would no
        // longer update the claim text.
        cboClaim->blockSignals(false);
        forms::ReportFailure(f);
    }
}

void FurtherDeductionLine::cboClaim_Change()
{
    // Cleared first, so that a code that is unfinished or unknown shows no claim text left over
    // from the one before. No message is given here, as the user may still be typing.
    txtClaim->clear();
    const QString code = cboClaim->currentText();
    if (code.trimmed().isEmpty())
        return;
    forms::Reported([&] {
        if (const auto desc = adjusted::ClaimDescription(gConnMain, code))
            txtClaim->setText(*desc);
    });
}

// Completes a partly typed code to the first claim that begins with it: "A1" can become "A12". An
// empty box is left alone, so the user may leave it without choosing; checkLine asks for the code
// on saving.
void FurtherDeductionLine::cboClaim_LostFocus()
{
    txtClaim->clear();
    const QString code = cboClaim->currentText();
    if (code.trimmed().isEmpty())
        return;
    forms::Reported([&] {
        const auto found = adjusted::FirstClaimStartingWith(gConnMain, code);
        if (!found) {
            caution("Invalid Claim Code !");
            // Emptied before the focus returns, so that leaving the box again is accepted instead
            // of repeating the message.
            cboClaim->setEditText(QString());
            cboClaim->setFocus();
            return;
        }
        // The code is set before the claim text. Changing the code runs cboClaim_Change, which
        // clears the claim text, so the opposite order could lose the text just found.
        cboClaim->setEditText(found->first);
        txtClaim->setText(found->second);
    });
}

void FurtherDeductionLine::Toolbar3_ButtonClick(const QString& key)
{
    // A code the claim table does not begin with is dropped before the lookup; the code is
    // compared as typed ("A12" stays "A12").
    const QString text = cboClaim->currentText().trimmed();
    if (!text.isEmpty()) {
        // A failed query has been reported by then, and the button's action is given up. A code
        // that is merely unknown is dropped and the action goes on.
        if (!forms::Reported([&] {
                if (!adjusted::FirstClaimStartingWith(gConnMain, text)) {
                    cboClaim->setEditText(QString());
                    txtClaim->clear();
                }
            }))
            return;
    }
    if (key == QLatin1String("New")) {
        codetable::ShowEntry<frmClaimCodeAdd>(this);
    } else if (key == QLatin1String("Search")) {
        // The target is set before the finder is called, so that it points at this dialog's combo
        // and not at one from an earlier lookup.
        gFinderTarget = cboClaim;
        FindClaimCode();
    }
}

void FurtherDeductionLine::txtAmount_GotFocus()
{
    // Remembered in edit mode only, where txtAmount_LostFocus falls back on it; adding falls back
    // on zero.
    if (edit_)
        amountOnFocus_ = txtAmount->text();
}

// Rewrites the amount with two decimals: "12.5" becomes "12.50". Text that is no number, such as
// "abc", returns to the amount held on entering the box when editing, and becomes 0.00 when
// adding. If the remembered text is not a number either, it is put back unformatted.
void FurtherDeductionLine::txtAmount_LostFocus()
{
    QString text = txtAmount->text();
    if (!amount::isNumeric(text))
        text = edit_ ? amountOnFocus_ : QStringLiteral("0");
    if (amount::isNumeric(text))
        text = amount::formatTwo(amount::parse(text));
    else if (!edit_)
        text = QStringLiteral("0.00");
    txtAmount->setText(text);
}

// Checks from the top box down and stops at the first problem. No value means the line may be
// handed back; a refusal with text is still to be shown; an empty refusal stops the save where the
// user has already been told.
std::optional<store::Refusal> FurtherDeductionLine::checkLine()
{
    if (!edit_) {
        if (cboClaim->currentText().trimmed().isEmpty())
            return refusal("Claim Code expected !", "cboClaim");
        // A code typed and saved without leaving its box is completed as leaving it would.
        bool known = false;
        // The known flag means something only if the query worked, so a failure ends the check
        // before the flag is read.
        if (!forms::Reported(
                [&] { known = adjusted::ClaimDescription(gConnMain, cboClaim->currentText()).has_value(); }))
            return store::Refusal{};
        if (!known) {
            cboClaim_LostFocus();
            // An invalid code has been emptied by cboClaim_LostFocus with a message, so an empty
            // box here means refused. A code that was completed remains and the check goes on.
            if (cboClaim->currentText().trimmed().isEmpty())
                return store::Refusal{};  // said so
        }
    }
    if (txtDesc->text().trimmed().isEmpty())
        return refusal("Description expected !", "txtDesc");
    if (!amount::isNumeric(txtAmount->text())) {
        caution("Amount expected !");
        // The reset value is not accepted either: saving again without typing an amount fails the
        // test for a positive amount below.
        txtAmount->setText(QStringLiteral("0.00"));
        txtAmount->setFocus();
        return store::Refusal{};
    }
    // Zero and negative amounts are both refused, so the 0.00 an added line starts with has to be
    // replaced.
    if (amount::parse(txtAmount->text()) <= 0)
        return refusal("Invalid Amount value !", "txtAmount");
    return std::nullopt;
}

bool FurtherDeductionLine::handBack()
{
    // When editing, this copy carries the line's number through. When adding, no line was loaded
    // and the list dialog assigns the number itself.
    adjusted::FurtherDeduction line = line_;
    line.claimCode = claimCode().trimmed();
    line.claim = txtClaim->text().trimmed();
    line.deduction = txtDesc->text().trimmed();
    line.amount = txtAmount->text().trimmed();
    if (saved_)
        saved_(line);
    if (!edit_) {
        // Empty for the next line before the message.
        cboClaim->setEditText(QString());
        // The claim text is not cleared here because emptying the code has already done so through
        // cboClaim_Change.
        txtDesc->clear();
        txtAmount->setText(QStringLiteral("0.00"));
        cboClaim->setFocus();
    }
    return true;
}

QString FurtherDeductionLine::handedMessage() const
{
    return edit_ ? QStringLiteral("Record updated !") : QStringLiteral("Record Added !");
}

void FurtherDeductionLine::closeEvent(QCloseEvent* event)
{
    // The base class decides first whether the dialog may close. The caller is enabled again only
    // if it does, since a refused close leaves this dialog open in front of it.
    LineDialog::closeEvent(event);
    if (event->isAccepted() && caller_)
        caller_->setEnabled(true);
}
