/*
 * Builds two windows that work on one TaxReliefList: the list of foreign-income lines with the
 * relief figures, and the dialog that adds or edits a line. Form_Load creates the model for
 * section 132 or 133, and the section decides which of two tree lists is live and which captions
 * show. Each change goes into the model first, and showLines then repaints the rows and all
 * figures from it. The line dialog holds no data of its own; it reads and saves through the model
 * of the list that opened it. Closing the list calls the model's close.
 */
#include "computation/windows/frmIncomeCALTaxRelief.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/Questions.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- frmIncomeCALTaxRelief -----------------------------------------------------------------------

frmIncomeCALTaxRelief::frmIncomeCALTaxRelief()
    : ModelWindow(QStringLiteral("frmIncomeCALTaxRelief"), QStringLiteral("Tax Relief S132"))
{
    auto* top = new QVBoxLayout(this);
    lstViewS132 =
        dialogs::list(this, QStringLiteral("lstViewS132"),
                      {QStringLiteral("No"), QStringLiteral("Income Code"), QStringLiteral("Gross Amount"),
                       QStringLiteral("Statutory Income"), QStringLiteral("Tax Deducted in The Foreign Country")},
                      2);
    lstViewS133 = dialogs::list(this, QStringLiteral("lstViewS133"),
                                {QStringLiteral("No"), QStringLiteral("Income Code"), QStringLiteral("Gross Amount"),
                                 QStringLiteral("Tax Deducted in The Foreign Country")},
                                2);
    // Both lists are built and wired here because the section is not known before Form_Load, which
    // shows one and hides the other. Double-clicking an empty list does nothing, since
    // cmdEdit_Click returns when there are no lines.
    for (QTreeWidget* t : {lstViewS132, lstViewS133}) {
        t->setMinimumSize(forms::twipsToPixels(8400), forms::twipsToPixels(2200));
        top->addWidget(t);
        OnDoubleClick(t, [this] { cmdEdit_Click(); });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    dialogs::addLineButtons(this, buttons, false);
    top->addLayout(buttons);
    auto* g = new QGridLayout;
    top->addLayout(g);
    txtX = dialogs::shownBox(this, QStringLiteral("txtX"));
    txtTaxDeducted = dialogs::shownBox(this, QStringLiteral("txtTaxDeducted"));
    txtZ = dialogs::shownBox(this, QStringLiteral("txtZ"));
    txtU = dialogs::shownBox(this, QStringLiteral("txtU"));
    txtReliefClaim = dialogs::shownBox(this, QStringLiteral("txtReliefClaim"));
    lblX = dialogs::label(this, QString(), false, QStringLiteral("lblX"));
    lblZ = dialogs::label(this, QStringLiteral("Z = Y / 2"), false, QStringLiteral("lblZ"));
    lblClaim = dialogs::label(this, QString(), false, QStringLiteral("lblClaim"));
    g->addWidget(lblX, 0, 0);
    g->addWidget(txtX, 0, 1);
    g->addWidget(dialogs::label(this, QStringLiteral("Y = Tax Deducted in the Foreign Country")), 1, 0);
    g->addWidget(txtTaxDeducted, 1, 1);
    g->addWidget(lblZ, 2, 0);
    g->addWidget(txtZ, 2, 1);
    g->addWidget(dialogs::label(this,
                                QStringLiteral("U = ( X ) / Total Income from all sources  X  Total Income Tax "
                                               "before set off or relief"),
                                true),
                 3, 0);
    g->addWidget(txtU, 3, 1);
    g->addWidget(lblClaim, 4, 0);
    g->addWidget(txtReliefClaim, 4, 1);
    g->setColumnStretch(0, 1);
}

void frmIncomeCALTaxRelief::Form_Load(frmIncomeCalculationEdit* worksheet, const QString& setting1)
{
    // The model comes first: is133, list() and showLines all depend on it. Z appears for section
    // 133 only, because there the claim is the lower of U and Z, while section 132 compares U with
    // Y.
    model_ = std::make_unique<computation::TaxReliefList>(worksheet->model(), setting1);
    const bool s133 = model_->is133();
    setWindowTitle(s133 ? QStringLiteral("Tax Relief S133") : QStringLiteral("Tax Relief S132"));
    lstViewS132->setVisible(!s133);
    lstViewS133->setVisible(s133);
    lblZ->setVisible(s133);
    txtZ->setVisible(s133);
    lblX->setText(s133 ? QStringLiteral("X = Total Gross Income") : QStringLiteral("X = Total Statutory Income"));
    lblClaim->setText(s133 ? QStringLiteral("Relief Claim (U or Z whichever is the lower)")
                           : QStringLiteral("Relief Claim (U or Y whichever is the lower)"));
    showLines();
}

// The list that belongs to the loaded section. Before Form_Load there is no model and the S132
// list is returned.
QTreeWidget* frmIncomeCALTaxRelief::list() const
{
    return model_ && model_->is133() ? lstViewS133 : lstViewS132;
}

void frmIncomeCALTaxRelief::showLines()
{
    std::vector<QStringList> rows;
    int n = 0;
    for (const computation::TaxReliefList::Line& l : model_->lines()) {
        // The cells must follow the column order set in the constructor. The S133 list has no
        // statutory income column, so that cell is left out there: the second line gives "2",
        // code, gross, tax under section 133, and five cells with statutory income before the tax
        // under section 132.
        QStringList r{QString::number(++n), l.code, l.gross};
        if (!model_->is133())
            r << l.statutoryIncome;
        r << l.taxDeducted;
        rows.push_back(r);
    }
    dialogs::fillList(list(), rows, 2);
    // The figures are taken as the model holds them; nothing is computed in the window, so they
    // have to be shown again after each change of the lines.
    txtX->setText(model_->x);
    txtTaxDeducted->setText(model_->y);
    txtZ->setText(model_->z);
    txtU->setText(model_->u);
    txtReliefClaim->setText(model_->claim);
}

void frmIncomeCALTaxRelief::cmdAdd_Click()
{
    openDetails(QStringLiteral("Add"));
}

void frmIncomeCALTaxRelief::cmdEdit_Click()
{
    if (model_->lines().empty())
        return;
    openDetails(QStringLiteral("Edit"));
}

// The line dialog in `mode` ("Add" or "Edit").
void frmIncomeCALTaxRelief::openDetails(const QString& mode)
{
    // The dialog is loaded before it is shown, and for "Edit" it takes the selected row of this
    // list during loading, so the selection must still stand at this point.
    auto* w = forms::form<frmIncomeCALTaxReliefDetails>();
    w->Form_Load(this, mode);
    forms::showModeless(w);
}

void frmIncomeCALTaxRelief::cmdDelete_Click()
{
    if (model_->lines().empty())
        return;
    // Without a selected line the first one is meant.
    const int row = std::max(0, dialogs::selectedRow(list()));
    // The range is tested before the question is put, so no confirmation appears for a row the
    // model does not have. With nothing selected, -1 becomes 0 and the first line is deleted after
    // Yes.
    if (static_cast<size_t>(row) >= model_->lines().size() ||
        msgbox::Show(questions::DeleteQuestion()) != msgbox::vbYes)
        return;
    if (model_->deleteLine(static_cast<size_t>(row)))
        showLines();
}

// A window closed before Form_Load has no model and so nothing to hand back.
void frmIncomeCALTaxRelief::closeEvent(QCloseEvent* event)
{
    // The list has no cancel: its lines go back to the worksheet.
    if (model_)
        forms::Reported([&] { model_->close(); });
    event->accept();
}

// --- frmIncomeCALTaxReliefDetails ----------------------------------------------------------------

frmIncomeCALTaxReliefDetails::frmIncomeCALTaxReliefDetails() : forms::LineDialog(false)
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALTaxReliefDetails"));
    auto* g = new QGridLayout(this);
    cboIncomeCode = forms::namedChild<QComboBox>(this, QStringLiteral("cboIncomeCode"));
    // Only the code goes into the box; its description is looked up by code whenever it is needed.
    for (const auto& [code, description] : computation::TaxReliefList::incomeCodes())
        cboIncomeCode->addItem(code);
    txtIncomeDesc = dialogs::shownBox(this, QStringLiteral("txtIncomeDesc"), true);
    txtIncomeDesc->setMinimumWidth(200);
    // Ringgit and sen, as leaving a box writes them: a figure with more decimals is refused.
    auto twoDecimals = [this](const char* name) {
        AmountBox* b = dialogs::amountBox(this, QLatin1String(name));
        b->setShownDecimals(2);
        return b;
    };
    txtGrossIncome = twoDecimals("txtGrossIncome");
    txtStatIncome = twoDecimals("txtStatIncome");
    txtTaxDeducted = twoDecimals("txtTaxDeducted");
    lblStatIncome = dialogs::label(this, QStringLiteral("Statutory Income (RM)"));
    forms::addGridRow(g, 0, {dialogs::label(this, QStringLiteral("Income Code")), cboIncomeCode, txtIncomeDesc});
    forms::addGridRow(g, 1, {dialogs::label(this, QStringLiteral("Gross Income (RM)")), txtGrossIncome});
    forms::addGridRow(g, 2, {lblStatIncome, txtStatIncome});
    forms::addGridRow(
        g, 3, {dialogs::label(this, QStringLiteral("Tax Deducted in the Foreign Country (RM)")), txtTaxDeducted});
    cmdConfirm = tpui::NewButton(this, QStringLiteral("cmdConfirm"), QStringLiteral("Confirm"));
    g->addWidget(cmdConfirm, 4, 2, Qt::AlignRight);
    connect(cmdConfirm, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex.
    // Form_Load therefore fills in the description itself.
    connect(cboIncomeCode, &QComboBox::activated, this, [this] { cboIncomeCode_Click(); });
    for (QLineEdit* b : {txtGrossIncome, txtStatIncome, txtTaxDeducted}) {
        // Leaving a box rewrites its text through the model's lineAmount, so the line is saved in
        // the form the model gives amounts.
        OnLostFocus(b, [b] { b->setText(computation::TaxReliefList::lineAmount(b->text())); });
        // textChanged also fires when the program sets the text, so loading_ keeps the filling of
        // the dialog from counting as an edit.
        connect(b, &QLineEdit::textChanged, this, [this] {
            if (!loading_)
                edited_ = true;
        });
    }
    // Choosing a code is noticed as an edit through the description it writes; the code box itself
    // sets no flag.
    connect(txtIncomeDesc, &QLineEdit::textChanged, this, [this] {
        if (!loading_)
            edited_ = true;
    });
}

// Prepares the dialog for one line of the list. It is blanked before an edited line is filled in,
// so a row the model does not have leaves empty fields rather than those of an earlier line.
void frmIncomeCALTaxReliefDetails::Form_Load(frmIncomeCALTaxRelief* list, const QString& setting)
{
    list_ = list;
    edit_ = setting == QLatin1String("Edit");
    forms::disableCallerWhileOpen(this, list);
    const bool s133 = list->model().is133();
    setWindowTitle((s133 ? QStringLiteral("Tax Relief S133") : QStringLiteral("Tax Relief S132")) +
                   (edit_ ? QStringLiteral(" - Edit ") : QStringLiteral(" - Add")));
    lblStatIncome->setVisible(!s133);
    txtStatIncome->setVisible(!s133);
    loading_ = true;
    clearLine();
    // The code of an existing line cannot be changed; it can be chosen only while adding.
    cboIncomeCode->setEnabled(!edit_);
    if (edit_) {
        // As with deleting, no selection means the first line. The row is kept from here until the
        // save, which replaces that line.
        row_ = std::max(0, dialogs::selectedRow(list->list()));
        const auto& lines = list->model().lines();
        if (static_cast<size_t>(row_) < lines.size()) {
            const computation::TaxReliefList::Line& l = lines[static_cast<size_t>(row_)];
            const int i = cboIncomeCode->findText(l.code.trimmed());
            cboIncomeCode->setCurrentIndex(i);
            if (i < 0)
                cboIncomeCode->setEditText(l.code);
            txtIncomeDesc->setText(computation::TaxReliefList::incomeDescription(l.code));
            txtGrossIncome->setText(l.gross);
            txtStatIncome->setText(l.statutoryIncome);
            txtTaxDeducted->setText(l.taxDeducted);
        }
    }
    // Both flags are reset only after the last box is filled, so the dialog starts out unedited.
    loading_ = false;
    edited_ = false;
}

void frmIncomeCALTaxReliefDetails::cboIncomeCode_Click()
{
    txtIncomeDesc->setText(computation::TaxReliefList::incomeDescription(cboIncomeCode->currentText()));
}

// Puts the dialog in the state of a new line: no code, no description and "0" in the three
// amounts. It leaves edited_ false whatever the boxes signalled meanwhile.
void frmIncomeCALTaxReliefDetails::clearLine()
{
    cboIncomeCode->setCurrentIndex(-1);
    txtIncomeDesc->clear();
    for (QLineEdit* b : {txtGrossIncome, txtStatIncome, txtTaxDeducted})
        b->setText(QStringLiteral("0"));
    edited_ = false;
}

bool frmIncomeCALTaxReliefDetails::handBack()
{
    // The pointer becomes null when the list window is destroyed; there is then no model to save
    // into.
    if (!list_)
        return false;
    computation::TaxReliefList::Line l;
    // Without a chosen code the line carries an empty one, which is left to the model to refuse.
    l.code = cboIncomeCode->currentIndex() >= 0 ? cboIncomeCode->currentText() : QString();
    l.gross = txtGrossIncome->text();
    l.statutoryIncome = txtStatIncome->text();
    l.taxDeducted = txtTaxDeducted->text();
    // An edit passes the row, an addition passes nothing: with row_ at 2 the third line is meant,
    // with nullopt a new one.
    if (!list_->model().saveLine(isEdit() ? std::optional<size_t>(static_cast<size_t>(row_)) : std::nullopt, l)) {
        if (list_->model().refusal)
            msgbox::Show(*list_->model().refusal);
        // After a refusal the entries stay as typed, edited_ stays set and the focus goes to the
        // code.
        cboIncomeCode->setFocus();
        return false;
    }
    // The list is repainted at once, since the saved line also changes the relief figures.
    // Clearing edited_ keeps closeEvent from asking about a line already saved.
    list_->showLines();
    edited_ = false;
    return true;
}

QString frmIncomeCALTaxReliefDetails::handedMessage() const
{
    return isEdit() ? QStringLiteral("Record Saved !") : QString();
}

// After an added line the boxes go back to zero, and closing the dialog at that point asks
// nothing.
void frmIncomeCALTaxReliefDetails::readyForNext()
{
    loading_ = true;
    clearLine();
    loading_ = false;
}

void frmIncomeCALTaxReliefDetails::closeEvent(QCloseEvent* event)
{
    // The question is put only when something was edited. When it returns true the closing is
    // called off and the dialog stays as it is; otherwise the event is accepted.
    if (edited_ && ConfirmSaveChangesConfirm(this)) {
        event->ignore();
        return;
    }
    event->accept();
}
