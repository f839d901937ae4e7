#include "computation/windows/frmIncomeCALPartnershipIncomeView.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// --- frmIncomeCALPartnershipIncomeView ---------------------------------------------------------

frmIncomeCALPartnershipIncomeView::frmIncomeCALPartnershipIncomeView()
    : ModelWindow(QStringLiteral("frmIncomeCALPartnershipIncomeView"),
                  QStringLiteral("Income Calculation - Statutory Income (Partnership) "))
{
}

void frmIncomeCALPartnershipIncomeView::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    model_ = std::make_unique<computation::PartnershipIncomeView>(worksheet->model());
    const computation::ComputationRecord& rec = worksheet->model().gCurComputation;
    auto* top = new QVBoxLayout(this);
    top->addWidget(
        dialogs::taxpayerHeader(this, {rec.YA, rec.RefPrefix, rec.RefNo, rec.IcNo, rec.TaxpayerName, rec.FileNo}));
    lstView = dialogs::list(
        this, QStringLiteral("lstView"),
        {QStringLiteral("No."), QStringLiteral("Source No."), QStringLiteral("Reference No."), QStringLiteral("Y/A"),
         QStringLiteral("Name"), QStringLiteral("File No."), QStringLiteral("Business Type"),
         QStringLiteral("Business Reg. No."), QStringLiteral("File No."), QStringLiteral("Adj. Business Income"),
         QStringLiteral("Balancing Charges"), QStringLiteral("Total "), QStringLiteral("Capital Allowance"),
         QStringLiteral("Statutory Income"), QStringLiteral("Allowance Sch 7A"),
         QStringLiteral("Statutory Income after deducting Allowances"), QStringLiteral("Adj. Business Loss"),
         QStringLiteral("Exports Allowance")},
        9);
    lstView->setMinimumSize(forms::twipsToPixels(11000), forms::twipsToPixels(2600));
    top->addWidget(lstView);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(dialogs::label(this, QStringLiteral("Total Statutory Income (Partnership)")));
    txtStatutoryIncome = dialogs::shownBox(this, QStringLiteral("txtStatutoryIncome"));
    total->addWidget(txtStatutoryIncome);
    top->addLayout(total);
    OnDoubleClick(lstView, [this] { lstView_DblClick(); });
    showRows();
}

void frmIncomeCALPartnershipIncomeView::showRows()
{
    std::vector<QStringList> rows;
    for (const computation::PartnershipRow& r : model_->rows) {
        QStringList cells;
        for (int c = 0; c < computation::PartnershipRow::Shown; ++c)
            cells << r[c];
        rows.push_back(cells);
    }
    dialogs::fillList(lstView, rows, 9);
    txtStatutoryIncome->setText(model_->total());
}

void frmIncomeCALPartnershipIncomeView::lstView_DblClick()
{
    if (model_->rows.empty() || forms::loaded<frmIncomeCALPartnershipIncome>())
        return;
    const int row = std::max(0, dialogs::selectedRow(lstView));
    auto* w = forms::form<frmIncomeCALPartnershipIncome>();
    if (!forms::Reported([&] { w->Form_Load(this, static_cast<size_t>(row)); })) {
        w->close();
        return;
    }
    forms::disableCallerWhileOpen(w, this);
    forms::showModeless(w);
}

void frmIncomeCALPartnershipIncomeView::closeEvent(QCloseEvent* event)
{
    // The view has no cancel: what was updated in it goes to the worksheet when it closes.
    if (model_)
        forms::Reported([&] { model_->close(); });
    event->accept();
}

// --- frmIncomeCALPartnershipIncome ---------------------------------------------------------------

frmIncomeCALPartnershipIncome::frmIncomeCALPartnershipIncome()
    : ModelDialog(QStringLiteral("frmIncomeCALPartnershipIncome"),
                  QStringLiteral("Income Calculation - Statutory Income (Partnership) - View Detail"))
{
}

void frmIncomeCALPartnershipIncome::Form_Load(frmIncomeCALPartnershipIncomeView* view, size_t row)
{
    view_ = view;
    model_ = std::make_unique<computation::PartnershipIncomeDialog>(view->model(), row);
    auto* g = new QGridLayout(this);
    dialogs::Rows rows(g, forms::twipsToPixels(4400));
    auto shown = [this](const char* name, bool left = false) {
        return dialogs::shownBox(this, QLatin1String(name), left);
    };
    dialogs::sourceRows(this, rows, QStringLiteral("Source No."), QStringLiteral("Business Type"));
    rows.add(QStringLiteral("File No"), {shown("txtFileNo", true)});
    QLineEdit* businessName = shown("txtName", true);
    businessName->setMinimumWidth(260);
    rows.add(QStringLiteral("Business Name"), {businessName});
    g->addWidget(dialogs::label(this, QStringLiteral("RM")), rows.row(), 1, Qt::AlignRight);
    rows.skip();
    rows.add(QStringLiteral("Adjusted Business Income (Partnership)"), {shown("txtAdjustedBsIn")});
    rows.add(QStringLiteral("Add : Balancing Charges"), {shown("txtBalCharge")});
    rows.add(QStringLiteral("Total"), {shown("txtABIBalCharge")});
    rows.add(QStringLiteral("Less : Capital Allowance / Balancing Allowance Utilised"), {shown("txtCapitalAllow")});
    rows.add(QStringLiteral("Statutory Income"), {shown("txtStatBsIn")});
    // The allowances are written in whole ringgit once left: one typed with sen is refused.
    auto whole = [this](const char* name) { return dialogs::wholeRinggitBox(this, QLatin1String(name)); };
    rows.add(QStringLiteral("Less : Allowance SCH 7A (Restrict to 70 % of Statutory Income)"),
             {whole("txtAllowanceSCH7A")});
    rows.add(QStringLiteral("Increased Exports Allowance for Qualifying Services (Restrict to 70% of Statutory "
                            "Income)"),
             {whole("txtExportsAllowance")});
    rows.add(QStringLiteral("Statutory Income after deducting Allowances"), {shown("txtNetStat")});
    rows.add(QStringLiteral("Adjusted Business Loss (Partnership)"), {shown("txtAdjustedBsLs")});
    // What the source brings from the years before and carries to the next, read only.
    rows.add(QStringLiteral("Capital Allowance brought forward"), {shown("txtCABroughtForward")});
    rows.add(QStringLiteral("Capital Allowance for the year"), {shown("txtCAForTheYear")});
    rows.add(QStringLiteral("Capital Allowance absorbed"), {shown("txtCAAbsorbed")});
    rows.add(QStringLiteral("Capital Allowance carried forward"), {shown("txtCACarriedForward")});
    rows.add(QStringLiteral("Business Loss brought forward"), {shown("txtLossBroughtForward")});
    rows.add(QStringLiteral("Business Loss absorbed"), {shown("txtLossAbsorbed")});
    rows.add(QStringLiteral("Business Loss carried forward"), {shown("txtLossCarriedForward")});
    cmdSave = dialogs::saveRowAndBind(this, g, rows.row(), QStringLiteral("&Update"), model_->boxes(),
                                      [this](const std::string& name) { model_->leave(name); });
}

bool frmIncomeCALPartnershipIncome::handBack()
{
    if (!model_->update()) {
        dialogs::focusBox(this, model_->focusBox);
        return false;
    }
    if (view_)
        view_->showRows();
    return true;
}
