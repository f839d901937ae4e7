#include "computation/windows/frmIncomeCALOtherSourceView.h"

#include "computation/ComputationContext.h"
#include "computation/dialog_models/source_views.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

QLineEdit* shown(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* b = new QLineEdit(QStringLiteral("0"), parent);
    b->setObjectName(QLatin1String(name));
    forms::setReadOnlyBox(b);
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    forms::placeTwips(b, left, top, width, 315);
    return b;
}

QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headers, int rightFrom)
{
    auto* t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setRootIsDecorated(false);
    t->setAllColumnsShowFocus(true);
    t->setHeaderLabels(headers);
    for (int c = rightFrom; c < headers.size(); ++c)
        t->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

void fill(QTreeWidget* t, const std::vector<QStringList>& rows, int rightFrom)
{
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(t, r);
        for (int c = rightFrom; c < r.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

frmIncomeCalculationEdit* worksheetOf(QWidget* opener)
{
    if (auto* ws = qobject_cast<frmIncomeCalculationEdit*>(opener))
        return ws;
    return forms::loaded<frmIncomeCalculationEdit>();
}

}  // namespace

frmIncomeCALOtherSourceView::frmIncomeCALOtherSourceView()
{
    setObjectName(QStringLiteral("frmIncomeCALOtherSourceView"));
    forms::sizeTwips(this, 6360, 4440);
    lstView = list(this, "lstView", {QStringLiteral("No"), QStringLiteral("Item"), QStringLiteral("Amount")}, 2);
    forms::placeTwips(lstView, 120, 120, 6120, 3480);
    lvwTaxDeducted = list(
        this, "lvwTaxDeducted",
        {QStringLiteral("No."), QStringLiteral("Code"), QStringLiteral("Name of payer"), QStringLiteral("Receipt No"),
         QStringLiteral("Date of Payment"), QStringLiteral("Gross Income"), QStringLiteral("Tax Deducted")},
        5);
    forms::placeTwips(lvwTaxDeducted, 120, 120, 9495, 3480);
    lvwTaxDeducted->hide();
    lblView = forms::placedTwips<QLabel>(this, QStringLiteral("lblView"), {120, 3780, 4200, 255},
                                         QStringLiteral("Statutory Income"));
    txtTotal = shown(this, "txtTotal", 4380, 3720, 1860);
    lblcode = forms::placedTwips<QLabel>(this, QStringLiteral("lblcode"), {120, 3720, 5280, 1320});
    lblcode->hide();
}

frmIncomeCALOtherSourceView* frmIncomeCALOtherSourceView::Show(QWidget* opener, const QString& setting,
                                                               const QString& caption, const QString& mStatus)
{
    return forms::OpenEntryForm<frmIncomeCALOtherSourceView>([&](frmIncomeCALOtherSourceView* w) {
        w->Form_Load(worksheetOf(opener), setting, caption, mStatus);
        if (opener)
            forms::disableCallerWhileOpen(w, opener);
    });
}

void frmIncomeCALOtherSourceView::Form_Load(frmIncomeCalculationEdit* worksheet, const QString& setting,
                                            const QString& caption, const QString& mStatus)
{
    worksheet_ = worksheet;
    mStatus_ = mStatus;
    if (setting == QLatin1String("sec110"))
        ArrangeTaxDeductedLayout();
    lblView->setText(caption);
    setWindowTitle(caption + QStringLiteral(" - View "));
    forms::Reported([this] { LoadOtherSourceView(); });
}

void frmIncomeCALOtherSourceView::ArrangeTaxDeductedLayout()
{
    lvwTaxDeducted->show();
    lstView->hide();
    lblcode->show();
    lblcode->setText(
        QStringLiteral("Income Code :-  3 = Interest,\n"
                       "                           5 = Royalty,\n"
                       "                           6 = Sec 4A Income\n"
                       "                           7 = Income from trust body\n"
                       "                           8 = Other Income"));
    // Beside the code list there is room for the caption on two lines only.
    lblView->setWordWrap(true);
    lblView->setAlignment(Qt::AlignRight | Qt::AlignTop);
    forms::placeTwips(lblView, 5520, 3720, 2400, 480);
    forms::placeTwips(txtTotal, 8040, 3720, 1575, 315);
    forms::sizeTwips(this, 9735, 5340);
}

void frmIncomeCALOtherSourceView::LoadOtherSourceView()
{
    if (!worksheet_)
        return;
    const computation::ComputationRecord& rec = worksheet_->model().gCurComputation;
    const computation::views::OtherSourceView view =
        computation::views::otherSourceView(worksheet_->model().db(), rec.YA, rec.RefNo, lblView->text(), mStatus_);
    if (!view.found)
        return;
    lblView->setText(view.caption);
    if (view.total)
        txtTotal->setText(*view.total);
    fill(lstView, view.lines, 2);
    fill(lvwTaxDeducted, view.taxDeducted, 5);
}

// ---------------------------------------------------------------------------------------------

frmIncomeCALInterestIncome::frmIncomeCALInterestIncome()
{
    setObjectName(QStringLiteral("frmIncomeCALInterestIncome"));
    setWindowTitle(QStringLiteral("Income Calculation - Interest Income - View"));
    forms::sizeTwips(this, 7800, 2400);
    int top = 120;
    auto row = [&](const char* caption, const char* name, int left = 120) {
        auto* l = new QLabel(QLatin1String(caption), this);
        l->setWordWrap(true);
        forms::placeTwips(l, left, top, 5400 - left, 420);
        QLineEdit* b = shown(this, name, 5640, top, 1935);
        top += 420;
        return b;
    };
    txtInterestLoan = row("Loan to outsider to obtain interest", "txtInterestLoan");
    txtInterestExpenses = row("less : Interest expenses on borrowing", "txtInterestExpenses");
    txtInterestGross = row("Interest Income", "txtInterestGross");
    txtInterestGrossInterest100 =
        row("Add : Gross Interest Income Received from Financial Institution (Tax Deducted under section 110)",
            "txtInterestGrossInterest100");
    txtInterestIncome = row("Statutory Interest Income", "txtInterestIncome");
}

frmIncomeCALInterestIncome* frmIncomeCALInterestIncome::Show(frmIncomeCalculationEdit* worksheet)
{
    return forms::OpenEntryFormFor<frmIncomeCALInterestIncome>(worksheet);
}

void frmIncomeCALInterestIncome::Form_Load(frmIncomeCalculationEdit* worksheet)
{
    worksheet_ = worksheet;
    forms::disableCallerWhileOpen(this, worksheet);
    forms::Reported([this] { LoadInterestIncomeFigures(); });
}

void frmIncomeCALInterestIncome::LoadInterestIncomeFigures()
{
    const computation::ComputationRecord& rec = worksheet_->model().gCurComputation;
    const auto figures = computation::views::interestIncomeFigures(worksheet_->model().db(), rec.YA, rec.RefNo);
    if (!figures)
        return;
    txtInterestLoan->setText(figures->value(QStringLiteral("OS_INT_LOAN")));
    txtInterestExpenses->setText(figures->value(QStringLiteral("OS_INT_INTEREST_EXP")));
    txtInterestGross->setText(figures->value(QStringLiteral("OS_INT_GROSS_INTEREST")));
    txtInterestGrossInterest100->setText(figures->value(QStringLiteral("OS_INT_GROSS_RECEIVED")));
    txtInterestIncome->setText(figures->value(QStringLiteral("OS_INT_NET_INTEREST")));
}
