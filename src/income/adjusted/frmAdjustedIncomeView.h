#pragma once
// The lines of the profit and loss account behind one figure of the adjusted income: the
// non-allowable losses, the non-taxable income or the non-allowable expenditure taken up. The
// caller hands it the lines it took up; the view shows those of its kind, read-only.

#include "income/adjusted/adjusted_income.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QTreeWidget;

class frmAdjustedIncomeView : public QWidget {
public:
    // The three kinds, which are also the window's captions.
    static const QString kNonAllowableLoss;
    static const QString kNonTaxableIncome;
    static const QString kNonAllowableExpenditure;
    // The kind shown by the view button of that index (0 to 2).
    static QString ViewModeOf(int index);

    frmAdjustedIncomeView();

    // Shows the lines of `viewMode` among `lines` for `caller`, which stays disabled while the
    // view is open.
    static frmAdjustedIncomeView* Open(QWidget* caller, const QString& viewMode,
                                       const std::vector<adjusted::TakenUpLine>& lines);

    void FillViewList();

    QString ViewMode;
    std::vector<adjusted::TakenUpLine> callerLines;
    QTreeWidget* lvView = nullptr;
};
