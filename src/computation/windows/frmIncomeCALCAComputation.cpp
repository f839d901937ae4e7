/*
 * Edits the unabsorbed capital allowances of one source picked on the worksheet, in one dialog for
 * a business source and one for a partnership source. Each Form_Load makes a model from the
 * worksheet and the selected list row, lays out the boxes by name and binds them, after which the
 * model works out totals as the user types. The figures go back when handBack saves the model. The
 * business dialog also keeps a hidden list of notional allowance items, edited in a window of its
 * own, and its rows must be kept in step with the model's items.
 */
#include "computation/windows/frmIncomeCALCAComputation.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// --- frmIncomeCALCAComputation -------------------------------------------------------------------

frmIncomeCALCAComputation::frmIncomeCALCAComputation()
    : ModelDialog(QStringLiteral("frmIncomeCALCAComputation"),
                  QStringLiteral("Computation of Unabsorbed Capital Allowances (Business)"))
{
}

// `adjustedKey` goes to the model together with the row selected in lstViewCA, or row 0 when none
// is selected. Like the partnership version it installs a grid, so it is meant to run once per
// window.
void frmIncomeCALCAComputation::Form_Load(frmIncomeCalculationEdit* worksheet, qint64 adjustedKey)
{
    model_ = std::make_unique<computation::CAComputationDialog>(
        worksheet->model(), dialogs::selectedRowOf(worksheet, QLatin1String("lstViewCA")), adjustedKey);
    auto* g = new QGridLayout(this);
    dialogs::Rows rows(g, forms::twipsToPixels(3800));
    auto shown = [this](const char* name, bool left = false) {
        return dialogs::shownBox(this, QLatin1String(name), left);
    };
    dialogs::sourceRows(this, rows, QStringLiteral("Business Source"));
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), rows.row(), 1, Qt::AlignRight);
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), rows.row(), 2, Qt::AlignRight);
    rows.skip();
    // Column 1 holds the separate allowances and column 2 the balances and totals; the nullptr
    // keeps column 1 empty in this row.
    rows.add(QStringLiteral("Balance b/f"), {nullptr, shown("txtUCABalbf")});
    rows.add(QStringLiteral("Add : Annual Allowance"), {shown("txtUCAAA")});
    rows.add(QStringLiteral("Initial Allowance"), {shown("txtUCAIA")});
    // The typed allowances are written in whole ringgit once left: one typed with sen is refused.
    auto whole = [this](const char* name, bool minus = false) {
        return dialogs::wholeRinggitBox(this, QLatin1String(name), minus);
    };
    rows.add(QStringLiteral("Balancing Allowance"), {whole("txtUCABalAllow")});
    cmdAddNotionalAllowance = tpui::NewButton(this, QStringLiteral("cmdAddNotionalAllowance"), QStringLiteral("Add"));
    // The notional allowance is the total of its items.
    rows.add(QStringLiteral("Less : Notional Allowance / Adjustment"),
             {shown("txtUCANA"), nullptr, cmdAddNotionalAllowance});
    rows.add(QStringLiteral("CA for the year"), {nullptr, shown("txtUCAYear")});
    rows.add(QStringLiteral("Total"), {nullptr, shown("txtUCAYrBalAllow")});
    rows.add(QStringLiteral("Less : Utilised during the year (Limited to Adjusted Business Income)"),
             {nullptr, shown("txtUCAUtilised")});
    rows.add(QStringLiteral("Balance c/f"), {nullptr, shown("txtUCABalcf")});
    g->addWidget(dialogs::separator(this), rows.row(), 0, 1, 4);
    rows.skip();
    // The balancing charge is set against the statutory income, not shown here.
    QLineEdit* charge = whole("txtUCABalCharge");
    // In no layout and hidden, but still a child of the window under its name, so bindBoxes can
    // find it like the boxes on view.
    charge->hide();
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    // Spans columns 2 and 3, so the button lines up with the right edge of the Add button's
    // column.
    g->addWidget(cmdSave, rows.row(), 2, 1, 2, Qt::AlignRight);
    lvOther =
        dialogs::list(this, QStringLiteral("lvOther"),
                      {QStringLiteral("ID"), QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Amount")});
    lvOther->hide();
    // Puts the model's items into the hidden list before the user can press Add, since editItems
    // reads the list and not the model.
    dialogs::fillList(lvOther, model_->items);
    connect(cmdAddNotionalAllowance, &QPushButton::clicked, this,
            &frmIncomeCALCAComputation::cmdAddNotionalAllowance_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    // Here the model's answer is passed on: when leave() says true, the box just left takes the
    // focus back. The partnership dialog does not do this.
    dialogs::bindBoxes(this, model_->boxes(), [this](const std::string& name) { return model_->leave(name); });
    // Must follow bindBoxes, so that the remembered values are the model's figures and not the
    // starting "0" of the boxes.
    SnapshotFormValues(this);
}

// The item type handed over is the adjusted-income key written as text, so a key of 42 gives "42".
// When the item dialog closes, its rows replace the model's items as a whole. Capturing `this` is
// sound because editItems does not call back once the window is gone.
void frmIncomeCALCAComputation::cmdAddNotionalAllowance_Click()
{
    dialogs::editItems(this, lvOther, QStringLiteral("Notional Allowance / Adjustment"),
                       QString::number(model_->adjustedKey()), findChild<QLineEdit*>(QStringLiteral("txtUCANA")),
                       [this](std::vector<QStringList> rows) { model_->items = std::move(rows); });
}

// Answers true whatever save() does, so a failure can leave here only as an exception. The model
// is used without a check, so Form_Load must have run.
bool frmIncomeCALCAComputation::handBack()
{
    model_->save();
    return true;
}

// --- frmIncomeCALCAPartnership --------------------------------------------------------------------

frmIncomeCALCAPartnership::frmIncomeCALCAPartnership()
    : ModelDialog(QStringLiteral("frmIncomeCALCAPartnership"),
                  QStringLiteral("Computation of Unabsorbed Capital Allowances (Partnership)"))
{
}

// Takes its source from the row selected in lstViewCAPI, or row 0 when none is selected; no
// adjusted-income key is passed. The figures all stand in column 1, so there is a single RM
// heading.
void frmIncomeCALCAPartnership::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    model_ = std::make_unique<computation::CAPartnershipDialog>(
        worksheet->model(), dialogs::selectedRowOf(worksheet, QLatin1String("lstViewCAPI")));
    auto* g = new QGridLayout(this);
    dialogs::Rows rows(g, forms::twipsToPixels(3800));
    auto shown = [this](const char* name, bool left = false) {
        return dialogs::shownBox(this, QLatin1String(name), left);
    };
    dialogs::sourceRows(this, rows, QStringLiteral("Source No."));
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), rows.row(), 1, Qt::AlignRight);
    rows.skip();
    rows.add(QStringLiteral("Balance b/f"), {shown("txtUCABalbf")});
    // The typed allowances are written in whole ringgit once left: one typed with sen is refused.
    auto whole = [this](const char* name, bool minus = false) {
        return dialogs::wholeRinggitBox(this, QLatin1String(name), minus);
    };
    // The `true` lets the year's allowance be negative; the balancing allowance below keeps the
    // default and is not given that option.
    rows.add(QStringLiteral("Add : CA for the year"), {whole("txtUCAYear", true)});
    rows.add(QStringLiteral("Balancing Allowance"), {whole("txtUCABalAllow")});
    rows.add(QStringLiteral("Total"), {shown("txtUCAYrBalAllow")});
    rows.add(QStringLiteral("Less : Utilised during the year (Limited to Adjusted Partnership Income)"),
             {shown("txtUCAUtilised")});
    rows.add(QStringLiteral("Balance c/f"), {shown("txtUCABalcf")});
    // Three columns wide, against four in the business dialog, which has a button in its last one.
    g->addWidget(dialogs::separator(this), rows.row(), 0, 1, 3);
    rows.skip();
    // Called after the other rows because it also binds the boxes and remembers their values. The
    // model still hears of each box left, but cannot hold the focus there.
    cmdSave = dialogs::saveRowAndBind(this, g, rows.row(), QStringLiteral("&Save"), model_->boxes(),
                                      [this](const std::string& name) { model_->leave(name); });
}

// As in the business dialog, the answer is true unless save() throws, and the model must already
// have been made.
bool frmIncomeCALCAPartnership::handBack()
{
    model_->save();
    return true;
}
