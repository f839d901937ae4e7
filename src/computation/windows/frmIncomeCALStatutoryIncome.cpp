/*
 * Builds the window for the statutory income of a business source and two further windows opened
 * from it, for the SCH 7A allowance and the exports allowance. The windows do no arithmetic: each
 * makes its dialog model, lays out boxes by name, binds them to the model, and passes a box that
 * is left to the model's leave(). Both further windows build their models on the statutory income
 * window's own model, so that window must be loaded first. The withdrawal list is opened
 * differently and hands its total back through a callback.
 */
#include "computation/windows/frmIncomeCALStatutoryIncome.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "computation/windows/frmRA.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// --- frmIncomeCALStatutoryIncome -----------------------------------------------------------------

frmIncomeCALStatutoryIncome::frmIncomeCALStatutoryIncome()
    : ModelDialog(QStringLiteral("frmIncomeCALStatutoryIncome"),
                  QStringLiteral("Income Calculation - Statutory Income (Business)"))
{
}

// Expects a live worksheet and runs once for a window, because it installs the layout and creates
// every child widget. The model has to exist before the boxes are bound, and the boxes before the
// model's figures can be shown in them.
void frmIncomeCALStatutoryIncome::Form_Load(frmIncomeCalculationEdit* worksheet, size_t row)
{
    worksheet_ = worksheet;
    model_ = std::make_unique<computation::StatutoryIncomeDialog>(worksheet->model(), row);
    auto* g = new QGridLayout(this);
    // A twip is 1/1440 inch, so 4800 twips are three and a third inches, or 320 pixels at 96 dpi.
    dialogs::Rows rows(g, forms::twipsToPixels(4800));
    auto shown = [this](const char* name) { return dialogs::shownBox(this, QLatin1String(name)); };
    auto typed = [this](const char* name) { return dialogs::amountBox(this, QLatin1String(name)); };
    // The figures that leaving their box writes in whole ringgit: a typed figure with sen is
    // refused rather than written rounded.
    auto whole = [this](const char* name) { return dialogs::wholeRinggitBox(this, QLatin1String(name)); };

    dialogs::sourceRows(this, rows, QStringLiteral("Business Source"));
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), rows.row(), 1, Qt::AlignRight);
    rows.skip();
    rows.add(QStringLiteral("Total Business Income"), {shown("txtTotBsIn")});
    rows.add(QStringLiteral("Adjustments for Business Income"), {shown("txtAdjustBsIn")});
    rows.add(QStringLiteral("Adjustments for Business Expenditure"), {shown("txtAdjustBsExp")});
    rows.add(QStringLiteral("Adjusted Income"), {shown("txtAdjustedIn")});
    rows.add(QStringLiteral("Adjusted Loss"), {shown("txtAdjustedLoss")});
    rows.add(QStringLiteral("Adjusted Business Income"), {shown("txtAdjustedBsIn")});
    // Kept in a variable because the end of the load may lock this box.
    QLineEdit* balancing = whole("txtBalCharge");
    rows.add(QStringLiteral("Add : Balancing Charge"), {balancing});
    rows.add(QStringLiteral("Total"), {shown("txtABIBalCharge")});
    rows.add(QStringLiteral("Less : Capital Allowances Utilised"), {shown("txtCapitalAllow")});
    rows.add(QStringLiteral("Statutory Business Income"), {shown("txtStatBsIn")});
    QLineEdit* exempted = whole("txtIncomeExcempt");
    chkIncomeExcempt = forms::namedChild<QCheckBox>(this, QStringLiteral("chkIncomeExcempt"));
    rows.add(QStringLiteral("Less: Income Exemption for Approved Food Production Project"),
             {exempted, chkIncomeExcempt});
    cmdSCH7A = tpui::NewButton(this, QStringLiteral("cmdSCH7A"), QStringLiteral("Add"));
    rows.add(QStringLiteral("Less : Reinvestment Allowance (SCH 7A) Utilised"), {whole("txtRA"), cmdSCH7A});
    cmdExportAllowance = tpui::NewButton(this, QStringLiteral("cmdExportAllowance"), QStringLiteral("Add"));
    rows.add(QStringLiteral("Less : Increased Exports Allowance for Qualifying Services"),
             {whole("txtExportAllowance"), cmdExportAllowance});
    cmdWithdrawal = tpui::NewButton(this, QStringLiteral("cmdWithdrawal"), QStringLiteral("Add"));
    // The one figure typed here that is made without the whole-ringgit check. It can also be
    // filled by the callback in cmdWithdrawal_Click, under this same name.
    rows.add(QStringLiteral("Add : Withdrawal of RA"), {typed("txtWithdrawal"), cmdWithdrawal});
    rows.add(QStringLiteral("Net Statutory Business Income"), {shown("txtNetStat")});
    g->addWidget(dialogs::separator(this), rows.row(), 0, 1, 3);
    rows.skip();
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Update"));
    g->addWidget(cmdSave, rows.row(), 1, 1, 2, Qt::AlignRight);

    connect(cmdSCH7A, &QPushButton::clicked, this, &frmIncomeCALStatutoryIncome::cmdSCH7A_Click);
    connect(cmdExportAllowance, &QPushButton::clicked, this, &frmIncomeCALStatutoryIncome::cmdExportAllowance_Click);
    connect(cmdWithdrawal, &QPushButton::clicked, this, &frmIncomeCALStatutoryIncome::cmdWithdrawal_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    // Comes after all the rows, so that every named box exists when it is bound. The lambda reads
    // model_ at the time a box is left, so the model must live as long as the bindings.
    dialogs::bindBoxes(this, model_->boxes(), [this](const std::string& name) { return model_->leave(name); });
    // Set before the signal is connected, so showing the stored state does not call
    // setIncomeExempt as if the user had ticked the box.
    chkIncomeExcempt->setChecked(model_->incomeExempt());
    connect(chkIncomeExcempt, &QCheckBox::toggled, this, [this](bool on) { model_->setIncomeExempt(on); });

    // The row of section 4(a) rental income is only shown.
    if (!model_->isSourceRow()) {
        // With the save button disabled along with the three that open other windows, such a row
        // cannot be updated from its button. The balancing charge is locked as well.
        for (QWidget* b : {cmdSCH7A, cmdExportAllowance, cmdSave, cmdWithdrawal})
            b->setEnabled(false);
        dialogs::setLocked(balancing, true);
    }
    // Taken last, so that the figures and the tick filled in by the load belong to the starting
    // state and are not taken for the user's changes.
    SnapshotFormValues(this);
}

// prepareSch7A must run before the window's Form_Load, which builds its own model from this one
// and would otherwise start from the unprepared state. The window is modeless, so this handler
// returns while it is still open and nothing can be read back here.
void frmIncomeCALStatutoryIncome::cmdSCH7A_Click()
{
    model_->prepareSch7A();
    auto* w = forms::form<frmIncomeCALStatutoryIncomeSCH7A>();
    w->Form_Load(this);
    forms::disableCallerWhileOpen(w, this);
    forms::showModeless(w);
}

// Needs no preparing step: the allowance window builds its model straight from this window's
// model.
void frmIncomeCALStatutoryIncome::cmdExportAllowance_Click()
{
    auto* w = forms::form<frmIncomeCALStatutoryIncomeExportAllowance>();
    w->Form_Load(this);
    forms::disableCallerWhileOpen(w, this);
    forms::showModeless(w);
}

void frmIncomeCALStatutoryIncome::cmdWithdrawal_Click()
{
    auto* w = forms::form<frmRAITA>();
    // The total arrives later, when this handler has long returned. The QPointer turns null if
    // this window has been destroyed by then, and the total is dropped instead of being written
    // through a dangling pointer.
    w->Form_Load(this, QStringLiteral("WITHDRAWRAITA"), model_->lvWithdrawal,
                 [self = QPointer<frmIncomeCALStatutoryIncome>(this)](const QString& total) {
                     if (self)
                         self->model_->set("txtWithdrawal", total);
                 });
    forms::showModeless(w);
}

// A refused update puts the focus on txtRA whichever figure caused it, as only success or failure
// is looked at here. The false result tells the caller that nothing was handed back.
bool frmIncomeCALStatutoryIncome::handBack()
{
    if (model_->update())
        return true;
    dialogs::focusBox(this, "txtRA");
    return false;
}

// When saving is not allowed the event is accepted directly, so the window closes without the base
// class's handling of a close.
void frmIncomeCALStatutoryIncome::closeEvent(QCloseEvent* event)
{
    if (saveAllowed())
        forms::LineDialog::closeEvent(event);
    else
        event->accept();
}

namespace {

// The restriction of an allowance to a part of the statutory business income: the rate (`rate`,
// in `column`) times the income, and the restriction, on row `r` and the caption below.
void addRestrictionRows(QWidget* w, QGridLayout* g, int& r, int column, QWidget* rate)
{
    // Takes two grid rows and leaves r on the next free one, since r is a reference. With column 2
    // the rate is in column 2, the income in 4, the equals sign in 6 and the restriction in 7.
    // Column + 3 stays free on the first row because the caption below spans it.
    g->addWidget(rate, r, column);
    g->addWidget(dialogs::label(w, QStringLiteral("%    X")), r, column + 1);
    g->addWidget(dialogs::shownBox(w, QStringLiteral("txtStatutoryIncome")), r, column + 2);
    g->addWidget(dialogs::label(w, QStringLiteral("=")), r, column + 4);
    g->addWidget(dialogs::shownBox(w, QStringLiteral("txtRestriction")), r++, column + 5);
    g->addWidget(dialogs::label(w, QStringLiteral("(Statutory Business Income)")), r++, column + 2, 1, 2);
}

}  // namespace

// --- frmIncomeCALStatutoryIncomeSCH7A ------------------------------------------------------------

frmIncomeCALStatutoryIncomeSCH7A::frmIncomeCALStatutoryIncomeSCH7A()
    : ModelDialog(QStringLiteral("frmIncomeCALStatutoryIncomeSCH7A"),
                  QStringLiteral("Income Calculation - Computation of Reinvestment Allowance (SCH 7A)"))
{
}

// The parent must be loaded and its worksheet still open: the model is built from the parent's
// model together with the capital allowances of the worksheet's context.
void frmIncomeCALStatutoryIncomeSCH7A::Form_Load(frmIncomeCALStatutoryIncome* parent)
{
    computation::Worksheet& ws = parent->worksheet()->model();
    model_ = std::make_unique<computation::Sch7ADialog>(parent->model(), ws.context().capitalAllowance);
    auto* g = new QGridLayout(this);
    auto shown = [this](const char* name) { return dialogs::shownBox(this, QLatin1String(name)); };
    // The figures are worked in whole ringgit and whole percentages: a typed figure with sen, or a
    // rate with a fraction, is refused rather than written rounded.
    auto typed = [this](const char* name) { return dialogs::wholeRinggitBox(this, QLatin1String(name)); };
    auto rate = [this](const char* name) { return dialogs::amountBox(this, QLatin1String(name), false, true); };
    auto text = [this](const char* t, bool wrap = false) { return dialogs::label(this, QLatin1String(t), wrap); };
    cmdLoad = tpui::NewButton(this, QStringLiteral("cmdLoad"), QStringLiteral("Load"));
    // r is the current grid row; the last widget of a row advances it with r++, so a widget added
    // after that one lands on the next row.
    int r = 0;
    g->addWidget(text("A"), r, 0);
    g->addWidget(text("1."), r, 1);
    // By the captions, with 50% of 100,000 and 5,000 brought forward, A3 is 55,000. If B is 60% of
    // an income of 80,000, that is 48,000, then C takes the lower figure, 48,000, and D leaves
    // 32,000.
    g->addWidget(rate("txtRate1"), r, 2);
    g->addWidget(text("%    X"), r, 3);
    g->addWidget(typed("txtQlfCapExp"), r, 4);
    g->addWidget(cmdLoad, r, 5);
    g->addWidget(text("="), r, 6);
    g->addWidget(shown("txtTotal1"), r++, 7);
    g->addWidget(text("Qualifying Capital Expenditure"), r++, 4, 1, 2);
    g->addWidget(text("Add : "), r, 0);
    g->addWidget(text("2.  Balance b/f"), r, 1, 1, 4);
    g->addWidget(shown("txtBalancingAllowance"), r++, 7);
    g->addWidget(text("3.  Total (A1 + A2)"), r, 1, 1, 4);
    g->addWidget(shown("txtTotal2"), r++, 7);
    g->addWidget(text("B"), r, 0);
    g->addWidget(text("Restriction On Statutory Income"), r, 1, 1, 6);
    ++r;
    // Column 2 puts the rate, income and restriction under the boxes of section A, with the
    // results in column 7.
    addRestrictionRows(this, g, r, 2, rate("txtRate2"));
    g->addWidget(text("C"), r, 0);
    g->addWidget(text("Reinvestment Allowance SCH 7A (A3 or B) whichever is lower", true), r, 1, 1, 6);
    g->addWidget(shown("txtSCH7A"), r++, 7);
    g->addWidget(text("D"), r, 0);
    g->addWidget(text("Statutory Income Subject to Tax (Statutory Business Income - C)", true), r, 1, 1, 6);
    g->addWidget(shown("txtSCH7A_StatutoryIncome"), r++, 7);
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Update"));
    g->addWidget(cmdSave, r, 7);
    connect(cmdLoad, &QPushButton::clicked, this, &frmIncomeCALStatutoryIncomeSCH7A::cmdLoad_Click);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    dialogs::bindBoxes(this, model_->boxes(), [this](const std::string& name) { return model_->leave(name); });
    SnapshotFormValues(this);
}

void frmIncomeCALStatutoryIncomeSCH7A::cmdLoad_Click()
{
    // The handler writes no box itself; figures changed by the load reach the window through the
    // bindings made in Form_Load.
    forms::Reported([&] { model_->load(); });
}

// --- frmIncomeCALStatutoryIncomeExportAllowance --------------------------------------------------

frmIncomeCALStatutoryIncomeExportAllowance::frmIncomeCALStatutoryIncomeExportAllowance()
    : ModelDialog(QStringLiteral("frmIncomeCALStatutoryIncomeExportAllowance"),
                  QStringLiteral("Increased Exports Allowance for Qualifying Services"))
{
}

// Works on the parent's model alone, so the parent must be loaded, but unlike the SCH 7A window it
// does not ask for the worksheet.
void frmIncomeCALStatutoryIncomeExportAllowance::Form_Load(frmIncomeCALStatutoryIncome* parent)
{
    model_ = std::make_unique<computation::ExportAllowanceDialog>(parent->model());
    auto* g = new QGridLayout(this);
    auto shown = [this](const char* name) { return dialogs::shownBox(this, QLatin1String(name)); };
    auto typed = [this](const char* name) { return dialogs::amountBox(this, QLatin1String(name)); };
    auto text = [this](const char* t, bool wrap = false) { return dialogs::label(this, QLatin1String(t), wrap); };
    int r = 0;
    // Lays out one captioned line and moves r on by one, as r is captured by reference. The
    // caption spans columns 1 to 5 and the box sits in column 6; a null letter leaves column 0
    // empty.
    auto row = [&](const char* letter, const char* caption, QWidget* box) {
        if (letter)
            g->addWidget(text(letter), r, 0);
        g->addWidget(text(caption, true), r, 1, 1, 5);
        g->addWidget(box, r++, 6);
    };
    row("A", "1. Balance b/f", shown("txtBalbf"));
    // The incomes are written in whole ringgit once left: one typed with sen is refused.
    auto income = [this](const char* name) { return dialogs::wholeRinggitBox(this, QLatin1String(name)); };
    row(nullptr, "2. Current Year income from Exports of Qualifying Services", income("txtCurrentIncome"));
    row("Less:", "3. Previous year income from Exports of Qualifying Services", income("txtPreviousIncome"));
    row(nullptr, "4. Value of Increased Exports of Qualifying Services (A2 - A3)", shown("txtValue1"));
    // Written without the row helper because the line's figures need a grid row of their own below
    // the caption. For example, incomes of 90,000 and 50,000 give 40,000 in A4, and a rate of 50%
    // makes the allowance 20,000.
    g->addWidget(text("5. Increased Exports Allowance for Qualifying Services", true), r++, 1, 1, 5);
    g->addWidget(typed("txtRate1"), r, 1);
    g->addWidget(text("%    X"), r, 2);
    g->addWidget(shown("txtValue2"), r, 3);
    g->addWidget(text("="), r, 5);
    g->addWidget(shown("txtExportsAllowance"), r++, 6);
    g->addWidget(text("(A4)"), r++, 3);
    row(nullptr, "6. Total (A1 + A5)", shown("txtTotal"));
    g->addWidget(text("B"), r, 0);
    g->addWidget(text("Restriction on Statutory Income"), r++, 1, 1, 5);
    // Starting at column 1 brings the restriction to column 6, in line with the boxes placed by
    // the row helper. The call moves r past both of its rows, so line C follows directly.
    addRestrictionRows(this, g, r, 1, typed("txtRate2"));
    row("C", "Increased Exports Allowance for Qualifying Services absorbed (A6 or B) whichever is lower",
        shown("txtExportsAllowanceAbsorbed"));
    cmdSave = tpui::NewButton(this, QStringLiteral("cmdSave"), QStringLiteral("&Update"));
    g->addWidget(cmdSave, r, 6);
    connect(cmdSave, &QPushButton::clicked, this, &forms::LineDialog::cmdSave_Click);
    dialogs::bindBoxes(this, model_->boxes(), [this](const std::string& name) { return model_->leave(name); });
    SnapshotFormValues(this);
}
