#pragma once
// The partnership sources of a computation ("Income Calculation - Statutory Income
// (Partnership)") and the allowances claimed against one of them: windows over the models of
// income_dialogs.h. Closing the view hands the allowances to the worksheet.

#include "computation/dialog_models/income_dialogs.h"
#include "computation/windows/dialog_widgets.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class frmIncomeCalculationEdit;

class frmIncomeCALPartnershipIncomeView : public dialogs::ModelWindow<computation::PartnershipIncomeView> {
public:
    frmIncomeCALPartnershipIncomeView();

    void Form_Load(frmIncomeCalculationEdit* worksheet);
    void showRows();
    void lstView_DblClick();

    QTreeWidget* lstView = nullptr;
    QLineEdit* txtStatutoryIncome = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

class frmIncomeCALPartnershipIncome : public dialogs::ModelDialog<computation::PartnershipIncomeDialog> {
public:
    frmIncomeCALPartnershipIncome();

    void Form_Load(frmIncomeCALPartnershipIncomeView* view, size_t row);

    QPushButton* cmdSave = nullptr;

protected:
    // "&Update": the allowances into the view's row; refused, the box at fault takes the focus.
    // The model says what it did.
    bool handBack() override;

private:
    QPointer<frmIncomeCALPartnershipIncomeView> view_;
};
