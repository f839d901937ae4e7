/*
 * Shows how the losses of a company's business sources or of a partnership source are brought
 * forward, used, carried back and carried forward; the carry-back is the one figure the user
 * types. Form_Load makes the model from the worksheet and its selected loss row, then the widgets,
 * and binds the two at the end. There is no save button: the model is closed with the window, so
 * closeEvent is where a bad carry-back is stopped. For a company, a second window lists the
 * loss-making sources, copied from a hidden list of the first.
 */
#include "computation/windows/frmIncomeCALAdjustedLoss.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- frmIncomeCALAdjustedLoss ----------------------------------------------------------------------

frmIncomeCALAdjustedLoss::frmIncomeCALAdjustedLoss()
    : ModelWindow(QStringLiteral("frmIncomeCALAdjustedLoss"), QStringLiteral("Adjusted Loss"))
{
}

// Any `LossType` other than "Business" is handled as a partnership. Meant to run once per window:
// it installs the grid, and a QWidget takes only one layout.
void frmIncomeCALAdjustedLoss::Form_Load(frmIncomeCalculationEdit* worksheet, const QString& LossType)
{
    const bool business = LossType == QLatin1String("Business");
    auto* list = qobject_cast<QTreeWidget*>(worksheet->control(business ? QStringLiteral("lstViewAdjLossBuss")
                                                                        : QStringLiteral("lstViewAdjLossPartnership")));
    // selectedRow answers -1 without a selection; max turns that into 0 before the cast to size_t,
    // where -1 would become a huge index.
    const int row = list ? std::max(0, dialogs::selectedRow(list)) : 0;
    model_ = std::make_unique<computation::AdjustedLossDialog>(worksheet->model(), business, static_cast<size_t>(row));
    setWindowTitle(model_->caption());

    auto* g = new QGridLayout(this);
    dialogs::Rows rows(g, forms::twipsToPixels(3600));
    auto shown = [this](const char* name, bool left = false) {
        return dialogs::shownBox(this, QLatin1String(name), left);
    };
    lblSource =
        rows.add(business ? QStringLiteral("Company Code") : QStringLiteral("Source No"), {shown("txtSource", true)});
    lblSource->setObjectName(QStringLiteral("lblSource"));
    rows.add(QStringLiteral("Business Registration No"), {shown("txtRegNo", true)});
    // Placed straight into the grid, which does not move `rows` on; without the skip() the next
    // caption would land in this same row.
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), rows.row(), 2, Qt::AlignRight);
    rows.skip();
    rows.add(QStringLiteral("Balance b/f"), {nullptr, shown("txtULBalbf")});
    rows.add(QStringLiteral("Less : Losses utilised for Statutory Income"), {nullptr, shown("txtULUtilised")});
    rows.add(QStringLiteral("Balance of Unabsorbed Loss"), {nullptr, shown("txtULBalUtil")});
    // The empty list leaves the caption alone in its row, as a heading for the three numbered
    // rows. Their two parts stand in column 1 and their total in column 2.
    rows.add(QStringLiteral("Current year's Business Loss"), {});
    cmdView = tpui::NewButton(this, QStringLiteral("cmdView"), QStringLiteral("..."));
    rows.add(QStringLiteral("1.  Business"), {shown("txtCYBusinessLoss"), nullptr, cmdView});
    rows.add(QStringLiteral("2.  Partnership"), {shown("txtCYPartnershipLoss")});
    rows.add(QStringLiteral("3.  Total"), {nullptr, shown("txtCurrentYrLoss")});
    rows.add(QStringLiteral("Less : Current year adjusted loss utilised"), {nullptr, shown("txtULUtilisedCurr")});
    AmountBox* carryBack = dialogs::amountBox(this, QStringLiteral("txtCBL"));
    carryBack->setShownDecimals(0);  // whole ringgit once left
    QLabel* cbl = rows.add(QStringLiteral("Carry back losses"), {nullptr, carryBack});
    cbl->setObjectName(QStringLiteral("lblCBL"));
    rows.add(QStringLiteral("Unabsorbed current year losses"), {nullptr, shown("txtUBL")});
    rows.add(QStringLiteral("Balance c/f"), {nullptr, shown("txtULBalcf")});
    lstView = dialogs::list(this, QStringLiteral("lstView"),
                            {QStringLiteral("Source No."), QStringLiteral("Current year's Business Loss")}, 1);
    // The list is in no layout, so if it were visible it would lie over the dialog's top left
    // corner. It only holds the rows that cmdView's window copies.
    lstView->hide();
    dialogs::fillList(lstView, model_->lossSources, 1);
    cmdView->setEnabled(business);
    connect(cmdView, &QPushButton::clicked, this, &frmIncomeCALAdjustedLoss::cmdView_Click);
    // Comes after the boxes are made, as they are found by name. A true from leaveCarryBack sends
    // the focus back to txtCBL; for another name the && stops before the model is asked.
    dialogs::bindBoxes(this, model_->boxes(),
                       [this](const std::string& name) { return name == "txtCBL" && model_->leaveCarryBack(); });
}

// The list window is loaded before it is shown, and this dialog is disabled while it is open, so
// the carry-back cannot be edited behind it.
void frmIncomeCALAdjustedLoss::cmdView_Click()
{
    auto* w = forms::form<frmIncomeCALAdjustedLossView>();
    w->Form_Load(this);
    forms::disableCallerWhileOpen(w, this);
    forms::showModeless(w);
}

void frmIncomeCALAdjustedLoss::closeEvent(QCloseEvent* event)
{
    // Closing hands the carry-back to the worksheet: a text that is no amount keeps the dialog
    // open, named, rather than leave the figure before it in place unnoticed.
    if (!AmountBoxesReadable(this)) {
        event->ignore();
        return;
    }
    // Starts as true, so a dialog closed before Form_Load made a model is not held open; only a
    // false from the model's close() does that here.
    bool closed = true;
    forms::Reported([&] { closed = !model_ || model_->close(); });
    // A carry-back above what the law or the loss allows keeps the dialog open.
    if (!closed) {
        event->ignore();
        return;
    }
    event->accept();
}

// --- frmIncomeCALAdjustedLossView ------------------------------------------------------------------

frmIncomeCALAdjustedLossView::frmIncomeCALAdjustedLossView()
{
    dialogs::setUpWindow(this, QStringLiteral("frmIncomeCALAdjustedLossView"),
                         QStringLiteral("Current year's Business Loss"));
    auto* top = new QVBoxLayout(this);
    lstViewAdjLossBuss =
        dialogs::list(this, QStringLiteral("lstViewAdjLossBuss"),
                      {QStringLiteral("Source No."), QStringLiteral("Current year's Business Loss")}, 1);
    // Replaces the width that list() worked out from the caption.
    lstViewAdjLossBuss->setColumnWidth(1, 220);
    lstViewAdjLossBuss->setMinimumSize(380, 160);
    top->addWidget(lstViewAdjLossBuss);
    // A stored loss that cannot be read, named beside the sources whose loss could.
    lblUnreadable = new QLabel(this);
    lblUnreadable->setObjectName(QStringLiteral("lblUnreadable"));
    lblUnreadable->setWordWrap(true);
    lblUnreadable->setStyleSheet(QStringLiteral("color: #b00000"));
    top->addWidget(lblUnreadable);
}

// Takes the rows from the caller's hidden list and the message from its model, so the caller's
// Form_Load must have run. The layout is made in the constructor, so this can run again on the
// same window.
void frmIncomeCALAdjustedLossView::Form_Load(frmIncomeCALAdjustedLoss* caller)
{
    dialogs::fillList(lstViewAdjLossBuss, dialogs::rowsOf(caller->lstView), 1);
    lblUnreadable->setText(caller->model().unreadableLosses);
    // An empty message hides the label, so its space goes to the list.
    lblUnreadable->setVisible(!lblUnreadable->text().isEmpty());
}
