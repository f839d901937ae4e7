/*
 * Shows and edits the reinvestment or exports allowance of one worksheet source, and the items
 * behind the reinvestment figures. frmRA and frmEA build a model from the worksheet's selected
 * row, create their boxes and bind the two together as the last step. frmRA opens frmRAITA under a
 * mode string, gives it the model's item vector by reference and gets the total back through a
 * callback. frmRAITADetail enters one item through the list's model and has the list redraw
 * itself. Form_Load must run before a window is used, because it supplies the model or list the
 * other methods work on.
 */
#include "computation/windows/frmRA.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/statutory_state.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "platform/amount.h"
#include "platform/msgbox.h"
#include "shell/Questions.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordListRights.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- frmRA -----------------------------------------------------------------------------------------

frmRA::frmRA() : ModelDialog(QStringLiteral("frmRA"), QStringLiteral("Reinvestment Allowance")) {}

// Run once per window: it creates the layout, and a widget takes only one. The model comes first
// because the caption, the lock on the year's allowance and the bound boxes are all taken from it.
void frmRA::Form_Load(frmIncomeCalculationEdit* worksheet, const QString& fRAMode, const QString& fCaptionName)
{
    // Whatever is not exactly "Partnership" is treated as a business source when the list is
    // chosen.
    const bool partnership = fRAMode == QLatin1String("Partnership");
    // The selected row is read here, once; selecting another row on the worksheet later does not
    // change the source of an open dialog.
    model_ = std::make_unique<computation::RADialog>(
        worksheet->model(), fRAMode, fCaptionName,
        dialogs::selectedRowOf(worksheet, QLatin1String(partnership ? "lstRAPartnership" : "lstRABusiness")));
    auto* g = new QGridLayout(this);
    dialogs::Rows rows(g, forms::twipsToPixels(3200));
    auto shown = [this](const char* name) { return dialogs::shownBox(this, QLatin1String(name)); };
    dialogs::sourceRows(this, rows, QStringLiteral("Business Source"));
    lblCaption = dialogs::label(this, model_->lblCaption(), false, QStringLiteral("lblCaption"));
    dialogs::makeBold(lblCaption);
    g->addWidget(lblCaption, rows.row(), 0);
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), rows.row(), 2, Qt::AlignRight);
    rows.skip();
    // A null entry leaves its place in the row empty. Balances thus stand in the second place,
    // with typed or utilised figures in the first.
    rows.add(QStringLiteral("Balance b/f"), {nullptr, shown("txtRABalbf")});
    cmdWithdraw = tpui::NewButton(this, QStringLiteral("cmdWithdraw"), QStringLiteral("Add"));
    AmountBox* withdrawal = dialogs::amountBox(this, QStringLiteral("txtRAWithdraw"));
    rows.add(QStringLiteral("Less: Withdrawal"), {withdrawal, nullptr, cmdWithdraw});
    rows.addAt(2, {shown("txtRATotalWith")});
    AmountBox* reinvest = dialogs::amountBox(this, QStringLiteral("txtRAReinvest"));
    rows.add(QStringLiteral("Add : Reinvestment Allowance for the year"), {nullptr, reinvest});
    rows.add(QStringLiteral("Total"), {nullptr, shown("txtRABalReIn")});
    rows.add(QStringLiteral("Less : Utilised during the year"), {shown("txtRAUtilised")});
    cmdAdjustment = tpui::NewButton(this, QStringLiteral("cmdAdjustment"), QStringLiteral("Add"));
    AmountBox* adjustment = dialogs::amountBox(this, QStringLiteral("txtRAAdjustment"), true);
    rows.add(QStringLiteral("Adjustment"), {adjustment, nullptr, cmdAdjustment});
    // The typed figures show in whole ringgit once entered.
    for (AmountBox* b : {withdrawal, reinvest, adjustment})
        b->setShownDecimals(0);
    rows.addAt(2, {shown("txtRATotalAdj")});
    rows.add(QStringLiteral("Balance c/f"), {nullptr, shown("txtRABalcf")});
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, rows.row(), 2, 1, 2, Qt::AlignRight);
    // The allowance for the year of a partnership source is entered here; that of a business
    // source comes from its Schedule 7A computation.
    dialogs::setLocked(reinvest, !model_->isReinvestEditable());

    connect(cmdWithdraw, &QPushButton::clicked, this, &frmRA::cmdWithdraw_Click);
    connect(cmdAdjustment, &QPushButton::clicked, this, &frmRA::cmdAdjustment_Click);
    // Save goes to the handler inherited from LineDialog; only the two item buttons have handlers
    // of their own here.
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    // Binding comes last, because it is given just the dialog and the model's boxes: the widgets
    // have to exist by then.
    dialogs::bindBoxes(this, model_->boxes());
}

// The mode travels twice: to the list, whose model is built with it, and back with the total, so
// that setItemTotal knows which figure changed.
void frmRA::openItems(const QString& mode)
{
    auto* w = forms::form<frmRAITA>();
    // The callback holds a QPointer, which turns null when this dialog is destroyed; a total that
    // arrives later is then dropped instead of reaching a dead object. The mode is captured by
    // value because the callback outlives this call.
    w->Form_Load(this, mode, model_->lvWithdrawal, [self = QPointer<frmRA>(this), mode](const QString& total) {
        if (self)
            self->model_->setItemTotal(mode, total);
    });
    forms::showModeless(w);
}

void frmRA::cmdWithdraw_Click()
{
    openItems(QStringLiteral("RAWITHDRAW"));
}

void frmRA::cmdAdjustment_Click()
{
    openItems(QStringLiteral("RAADJUSTED"));
}

// The close is accepted without a question and nothing is saved from here; entries are kept only
// through Save.
void frmRA::closeEvent(QCloseEvent* event)
{
    event->accept();
}

// --- frmEA -----------------------------------------------------------------------------------------

frmEA::frmEA() : ModelDialog(QStringLiteral("frmEA"), QString()) {}

// Follows the same order as frmRA::Form_Load: model, widgets, then binding. It too creates the
// layout and so runs once per window.
void frmEA::Form_Load(frmIncomeCalculationEdit* worksheet, const QString& fEAMode)
{
    const bool partnership = fEAMode == QLatin1String("Partnership");
    model_ = std::make_unique<computation::EADialog>(
        worksheet->model(), fEAMode,
        dialogs::selectedRowOf(worksheet, QLatin1String(partnership ? "lstEAPartnership" : "lstEABusiness")));
    // The title is taken from the model, so it can be set only after the model has been built for
    // the mode.
    setWindowTitle(model_->caption());
    auto* g = new QGridLayout(this);
    dialogs::Rows rows(g, forms::twipsToPixels(3200));
    auto shown = [this](const char* name) { return dialogs::shownBox(this, QLatin1String(name)); };
    dialogs::sourceRows(this, rows, QStringLiteral("Business Source"));
    QLabel* caption = dialogs::label(this, QStringLiteral("Exports Allowance"), false, QStringLiteral("lblCaption"));
    dialogs::makeBold(caption);
    g->addWidget(caption, rows.row(), 0);
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), rows.row(), 1, Qt::AlignRight);
    rows.skip();
    rows.add(QStringLiteral("Balance b/f"), {shown("txtEABalbf")});
    AmountBox* year = dialogs::amountBox(this, QStringLiteral("txtEAReinvest"));
    year->setShownDecimals(0);
    rows.add(QStringLiteral("Add : Exports Allowance for the year"), {year});
    rows.add(QStringLiteral("Total"), {shown("txtEABalReIn")});
    rows.add(QStringLiteral("Less : Utilised during the year"), {shown("txtEAUtilised")});
    rows.add(QStringLiteral("Balance c/f"), {shown("txtEABalcf")});
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, rows.row(), 1, Qt::AlignRight);
    // A business source's export allowance is worked out from its statutory income: shown only.
    dialogs::setLocked(year, !model_->isSaveEnabled());
    // One test governs both the entry box and Save, so a source whose figure is locked cannot be
    // saved either. In frmRA only the box is locked and Save stays usable.
    cmdSave->setEnabled(model_->isSaveEnabled());
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    dialogs::bindBoxes(this, model_->boxes());
}

void frmEA::closeEvent(QCloseEvent* event)
{
    event->accept();
}

// --- frmRAITA -------------------------------------------------------------------------------------

frmRAITA::frmRAITA() : ModelWindow(QStringLiteral("frmRAITA"), QStringLiteral("Withdrawal of RA/ITA"))
{
    auto* top = new QVBoxLayout(this);
    lstViewRAITA = dialogs::list(
        this, QStringLiteral("lstViewRAITA"),
        {QStringLiteral("No."), QStringLiteral("Description"), QStringLiteral("Amount"), QStringLiteral("Note")}, 2);
    // Column 3 is the note, which is text and reads from the left. The header is set once here;
    // the rows are set in showItems.
    lstViewRAITA->headerItem()->setTextAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);
    lstViewRAITA->setColumnWidth(1, 240);
    lstViewRAITA->setColumnWidth(3, 200);
    lstViewRAITA->setMinimumSize(560, 200);
    top->addWidget(lstViewRAITA);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(dialogs::label(this, QStringLiteral("Total Amount")));
    bottom->addWidget(dialogs::label(this, QStringLiteral("RM")));
    txtTotalAmount = dialogs::shownBox(this, QStringLiteral("txtTotalAmount"));
    bottom->addWidget(txtTotalAmount);
    bottom->addStretch();
    dialogs::addLineButtons(this, bottom, true);
    top->addLayout(bottom);
    // Double-click and the Delete key go through the button handlers, so the model's checks and
    // the delete question apply to them as well.
    OnDoubleClick(lstViewRAITA, [this] { cmdEdit_Click(); });
    forms::OnDeleteKey(lstViewRAITA, [this] { cmdDelete_Click(); });
}

// The widgets already exist from the constructor, so this only attaches the data. The items come
// by reference from the calling dialog's model.
void frmRAITA::Form_Load(QWidget* caller, const QString& gRADetailMode, std::vector<computation::WithdrawalItem>& items,
                         std::function<void(const QString&)> setTotal)
{
    model_ = std::make_unique<computation::RAITAList>(gRADetailMode, items, std::move(setTotal));
    // The model has no message box of its own; it speaks through this hook, which is therefore set
    // before the list can be used.
    model_->told.show = [](const msgbox::Box& box) { msgbox::Show(box); };
    setWindowTitle(model_->caption());
    forms::disableCallerWhileOpen(this, caller);
    showItems();
}

// Redraws everything from the model and must follow each change to the items. The total is the
// model's text too, not a sum made from the rows.
void frmRAITA::showItems()
{
    std::vector<QStringList> rows;
    for (const computation::RAITAList::Item& i : model_->lstViewRAITA())
        rows.push_back({i.no, i.description, i.amount, i.note});
    dialogs::fillList(lstViewRAITA, rows, 2);
    // Alignment belongs to the single tree item and not to the column, so it is set again after
    // each refill.
    for (int i = 0; i < lstViewRAITA->topLevelItemCount(); ++i)
        lstViewRAITA->topLevelItem(i)->setTextAlignment(3, Qt::AlignLeft | Qt::AlignVCenter);
    txtTotalAmount->setText(model_->txtTotalAmount());
}

// With false the detail window keeps no row number, which marks its entry as a new item.
void frmRAITA::cmdAdd_Click()
{
    auto* w = forms::form<frmRAITADetail>();
    w->Form_Load(this, false);
    forms::showModeless(w);
}

// The model decides first whether there is something to edit; if it refuses, no detail window is
// opened.
void frmRAITA::cmdEdit_Click()
{
    if (!model_->canEdit())
        return;
    auto* w = forms::form<frmRAITADetail>();
    w->Form_Load(this, true);
    forms::showModeless(w);
}

void frmRAITA::cmdDelete_Click()
{
    const int row = dialogs::selectedRow(lstViewRAITA);
    // A negative row means no selection and becomes an empty optional; row 0 becomes the valid
    // index 0.
    const std::optional<size_t> selected = row < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(row));
    // The question is asked only after the model has agreed. mayDelete must refuse an empty
    // selection, because deleteItem below dereferences it.
    if (!model_->mayDelete(selected) || msgbox::Show(questions::DeleteQuestion()) != msgbox::vbYes) {
        showItems();
        return;
    }
    model_->deleteItem(*selected);
    showItems();
}

void frmRAITA::closeEvent(QCloseEvent* event)
{
    // The list has no cancel: closing hands the items back.
    handBackOnClose(event);
}

// --- frmRAITADetail --------------------------------------------------------------------------------

frmRAITADetail::frmRAITADetail() : EntryLineDialog(false)
{
    dialogs::setUpWindow(this, QStringLiteral("frmRAITADetail"));
    auto* g = new QGridLayout(this);
    txtDesc = dialogs::textBox(this, QStringLiteral("txtDesc"));
    txtDesc->setMinimumWidth(300);
    txtAmount = dialogs::amountBox(this, QStringLiteral("txtAmount"), true);
    txtAmount->setShownDecimals(0);
    txtNote = forms::namedChild<QPlainTextEdit>(this, QStringLiteral("txtNote"));
    txtNote->setMinimumHeight(80);
    g->addWidget(dialogs::label(this, QStringLiteral("Description")), 0, 0);
    g->addWidget(txtDesc, 0, 1, 1, 2);
    g->addWidget(dialogs::label(this, QStringLiteral("Amount")), 1, 0);
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), 1, 1);
    g->addWidget(txtAmount, 1, 2);
    g->addWidget(dialogs::label(this, QStringLiteral("Note")), 2, 0, Qt::AlignTop);
    g->addWidget(txtNote, 2, 1, 1, 2);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    g->addWidget(cmdSave, 3, 2, Qt::AlignRight);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
}

// Sets the window up for one list and one purpose. The amount rule is applied before any text goes
// into the box.
void frmRAITADetail::Form_Load(frmRAITA* list, bool edit)
{
    list_ = list;
    edit_ = edit;
    forms::disableCallerWhileOpen(this, list);
    // A withdrawal is never negative; an adjustment may be.
    txtAmount->setRule({list->model().acceptsNegative(), false});
    setWindowTitle(list->model().detailCaption() + (edit ? QStringLiteral(" - Edit") : QStringLiteral(" - Add")));
    // Clearing comes before filling, for edits too, so that nothing from an earlier entry remains
    // if the row turns out not to exist.
    clearFields();
    row_.reset();
    if (edit) {
        // Without a selection selectedRow is negative, and max turns it into 0: the first item is
        // edited.
        const int row = std::max(0, dialogs::selectedRow(list->lstViewRAITA));
        row_ = static_cast<size_t>(row);
        const auto& items = list->model().lstViewRAITA();
        // With no items, row 0 fails the test 0 < 0 and the fields keep their cleared state.
        if (*row_ < items.size()) {
            txtDesc->setText(items[*row_].description);
            txtAmount->setText(items[*row_].amount);
            txtNote->setPlainText(items[*row_].note);
        }
    }
}

void frmRAITADetail::clearFields()
{
    txtDesc->clear();
    // The amount starts as "0" and not blank, the same text handBack puts back after a refused
    // amount.
    txtAmount->setText(QStringLiteral("0"));
    txtNote->clear();
}

// Returns true only once the model has taken the entry and the list shows it; on false the entry
// stays in the fields to be corrected.
bool frmRAITADetail::handBack()
{
    if (!list_)
        return false;
    // row_ tells the model which item is meant; it is empty for a new one.
    if (!list_->model().saveDetail(row_, txtDesc->text(), txtAmount->text(), txtNote->toPlainText())) {
        // The cause of a refusal is worked out here. A description of only spaces puts the focus
        // there and keeps an amount of 50 as typed; with a description present the amount is taken
        // as the cause and goes back to 0.
        if (txtDesc->text().trimmed().isEmpty()) {
            txtDesc->setFocus();
        } else {
            txtAmount->setText(QStringLiteral("0"));
            txtAmount->setFocus();
        }
        return false;
    }
    list_->showItems();
    return true;
}

// After adding, the fields are emptied and row_ is still unset, so the next save is another new
// item. After an edit the saved values stay visible.
void frmRAITADetail::readyForNext()
{
    if (!row_)
        clearFields();
}
