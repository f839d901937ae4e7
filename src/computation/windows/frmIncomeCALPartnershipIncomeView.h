#pragma once
// The partnership sources of a computation ("Income Calculation - Statutory Income
// (Partnership)") and the allowances claimed against one of them: windows over the models of
// income_dialogs.h. Closing the view hands the allowances to the worksheet.

#include "computation/dialog_models/income_dialogs.h"
#include "shell/forms/LineDialog.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class frmIncomeCalculationEdit;

class frmIncomeCALPartnershipIncomeView : public QWidget {
public:
    frmIncomeCALPartnershipIncomeView();
    ~frmIncomeCALPartnershipIncomeView() override;

    void Form_Load(frmIncomeCalculationEdit* worksheet);
    computation::PartnershipIncomeView& model() { return *model_; }
    void showRows();
    void lstView_DblClick();

    QTreeWidget* lstView = nullptr;
    QLineEdit* txtStatutoryIncome = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<computation::PartnershipIncomeView> model_;
};

class frmIncomeCALPartnershipIncome : public forms::LineDialog {
public:
    frmIncomeCALPartnershipIncome();
    ~frmIncomeCALPartnershipIncome() override;

    void Form_Load(frmIncomeCALPartnershipIncomeView* view, size_t row);
    computation::PartnershipIncomeDialog& model() { return *model_; }

    QPushButton* cmdSave = nullptr;

protected:
    // "&Update": the allowances into the view's row; refused, the box at fault takes the focus.
    // The model says what it did.
    bool handBack() override;
    QString handedMessage() const override { return {}; }

private:
    std::unique_ptr<computation::PartnershipIncomeDialog> model_;
    QPointer<frmIncomeCALPartnershipIncomeView> view_;
};
