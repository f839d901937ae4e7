/*
 * Filters a caller's account lines down to one kind and lists them in a window of its own. Open
 * puts the kind and the lines on the window, then FillViewList adds a row for each line that
 * shows() lets through. The kind is one of three caption strings, so one text serves both as
 * filter and as window title.
 */
#include "income/adjusted/frmAdjustedIncomeView.h"

#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

const QString frmAdjustedIncomeView::kNonAllowableLoss = QStringLiteral("Non Allowable Loss taken up in P/L");
const QString frmAdjustedIncomeView::kNonTaxableIncome = QStringLiteral("Non Taxable Income taken up in P/L");
const QString frmAdjustedIncomeView::kNonAllowableExpenditure =
    QStringLiteral("Non-allowable Expenditure and Charges taken up in P/L");

namespace {

// One width for each heading given to NewList in the constructor, in the same order.
const int kWidths[] = {700, 2600, 900, 1700, 2600, 1300, 1200};

bool shows(const QString& mode, const QString& type)
{
    static const QStringList losses = {"21", "22", "23", "24"};
    static const QStringList gains = {"7", "8", "9", "10"};
    if (mode == frmAdjustedIncomeView::kNonAllowableLoss)
        return losses.contains(type);
    if (mode == frmAdjustedIncomeView::kNonTaxableIncome)
        return gains.contains(type);
    // The third kind is the remainder: a type in neither list lands here, an empty one included,
    // and so does every line when the mode is none of the three texts. Type "21" is a loss, "7" a
    // gain, "30" falls through to this line.
    return !losses.contains(type) && !gains.contains(type);
}

}  // namespace

QString frmAdjustedIncomeView::ViewModeOf(int index)
{
    switch (index) {
        case 0:
            return kNonAllowableLoss;
        case 1:
            return kNonTaxableIncome;
        default:
            return kNonAllowableExpenditure;
    }
}

frmAdjustedIncomeView::frmAdjustedIncomeView()
{
    setObjectName(QStringLiteral("frmAdjustedIncomeView"));
    setWindowFlag(Qt::Dialog);
    forms::sizeTwips(this, 11400, 4200);
    lvView = tpui::NewList(this, QStringLiteral("lvView"),
                           {"Type", "Item", "Line No", "Business Source", "Desc", "Amount", "Deductable"},
                           std::vector<int>(std::begin(kWidths), std::end(kWidths)));
    lvView->headerItem()->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvView);
}

frmAdjustedIncomeView* frmAdjustedIncomeView::Open(QWidget* caller, const QString& viewMode,
                                                   const std::vector<adjusted::TakenUpLine>& lines)
{
    frmAdjustedIncomeView* w = forms::form<frmAdjustedIncomeView>();
    // The kind and the lines have to be in place before FillViewList, which reads both from the
    // window and takes no arguments.
    w->ViewMode = viewMode;
    w->callerLines = lines;
    if (caller)
        forms::disableCallerWhileOpen(w, caller);
    w->setWindowTitle(viewMode);
    w->FillViewList();
    forms::showModeless(w);
    return w;
}

void frmAdjustedIncomeView::FillViewList()
{
    // Every kind keeps its source and description: the lines are the source's own lines of
    // the account, and those two columns tell them apart.
    lvView->clear();
    for (const adjusted::TakenUpLine& l : callerLines) {
        if (!shows(ViewMode, l.type.trimmed()))
            continue;
        auto* item = new QTreeWidgetItem(lvView, l.cells());
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
    }
}
