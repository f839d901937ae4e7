#pragma once
// The adjusted losses of one company's business sources or of one partnership source, with the
// current-year loss carried back ("Adjusted Loss for Business" / "Adjusted Loss for
// Partnership"), and the company's loss-making sources ("Current year's Business Loss").

#include "computation/dialog_models/income_dialogs.h"
#include "computation/windows/dialog_widgets.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class frmIncomeCalculationEdit;

class frmIncomeCALAdjustedLoss : public dialogs::ModelWindow<computation::AdjustedLossDialog> {
public:
    frmIncomeCALAdjustedLoss();

    // `LossType` "Business" or "Partnership"; the row is the loss list's selected row.
    void Form_Load(frmIncomeCalculationEdit* worksheet, const QString& LossType);
    void cmdView_Click();

    QLabel* lblSource = nullptr;
    QPushButton* cmdView = nullptr;
    QTreeWidget* lstView = nullptr;  // the company's loss-making sources, hidden

protected:
    void closeEvent(QCloseEvent* event) override;
};

class frmIncomeCALAdjustedLossView : public QWidget {
public:
    frmIncomeCALAdjustedLossView();
    void Form_Load(frmIncomeCALAdjustedLoss* caller);

    QTreeWidget* lstViewAdjLossBuss = nullptr;
    QLabel* lblUnreadable = nullptr;
};
