#pragma once
// The partnership sources of a computation ("Income Calculation - Statutory Income
// (Partnership)") and the allowances claimed against one of them: windows over the models of
// income_dialogs.h. Closing the view hands the allowances to the worksheet.

#include "computation/income_dialogs.h"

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

class frmIncomeCALPartnershipIncome : public QWidget {
public:
    frmIncomeCALPartnershipIncome();
    ~frmIncomeCALPartnershipIncome() override;

    void Form_Load(frmIncomeCALPartnershipIncomeView* view, size_t row);
    computation::PartnershipIncomeDialog& model() { return *model_; }
    void cmdSave_Click();

    QPushButton* cmdSave = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<computation::PartnershipIncomeDialog> model_;
    QPointer<frmIncomeCALPartnershipIncomeView> view_;
};
