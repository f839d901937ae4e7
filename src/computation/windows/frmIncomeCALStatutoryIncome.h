#pragma once
// The statutory income of one business source ("Income Calculation - Statutory Income
// (Business)") with its computations of the reinvestment allowance under Schedule 7A and of the
// increased export allowance: windows over the models of income_dialogs.h. "&Update" hands the
// figures to the worksheet.

#include "computation/dialog_models/income_dialogs.h"
#include "computation/windows/dialog_widgets.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QPushButton;
class frmIncomeCalculationEdit;

class frmIncomeCALStatutoryIncome : public dialogs::ModelDialog<computation::StatutoryIncomeDialog> {
public:
    frmIncomeCALStatutoryIncome();

    void Form_Load(frmIncomeCalculationEdit* worksheet, size_t row);
    frmIncomeCalculationEdit* worksheet() const { return worksheet_; }

    void cmdSCH7A_Click();
    void cmdExportAllowance_Click();
    void cmdWithdrawal_Click();

    QCheckBox* chkIncomeExcempt = nullptr;
    QPushButton* cmdSCH7A = nullptr;
    QPushButton* cmdExportAllowance = nullptr;
    QPushButton* cmdWithdrawal = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // "&Update": the figures to the worksheet; refused, the reinvestment allowance takes the
    // focus. The model says what it did. A row that is only shown asks nothing on closing.
    bool handBack() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<frmIncomeCalculationEdit> worksheet_;
};

class frmIncomeCALStatutoryIncomeSCH7A : public dialogs::ModelDialog<computation::Sch7ADialog> {
public:
    frmIncomeCALStatutoryIncomeSCH7A();

    void Form_Load(frmIncomeCALStatutoryIncome* parent);
    void cmdLoad_Click();

    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // "&Update": the allowance absorbed to the statutory income; the model says what it did.
    bool handBack() override { return model_->update(); }
};

class frmIncomeCALStatutoryIncomeExportAllowance : public dialogs::ModelDialog<computation::ExportAllowanceDialog> {
public:
    frmIncomeCALStatutoryIncomeExportAllowance();

    void Form_Load(frmIncomeCALStatutoryIncome* parent);

    QPushButton* cmdSave = nullptr;

protected:
    // "&Update": the allowance absorbed to the statutory income; the model says what it did.
    bool handBack() override { return model_->update(); }
};
