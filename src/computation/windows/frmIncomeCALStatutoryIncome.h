#pragma once
// The statutory income of one business source ("Income Calculation - Statutory Income
// (Business)") with its computations of the reinvestment allowance under Schedule 7A and of the
// increased export allowance: windows over the models of income_dialogs.h. "&Update" hands the
// figures to the worksheet.

#include "computation/dialog_models/income_dialogs.h"
#include "shell/forms/LineDialog.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class frmIncomeCalculationEdit;

class frmIncomeCALStatutoryIncome : public forms::LineDialog {
public:
    frmIncomeCALStatutoryIncome();
    ~frmIncomeCALStatutoryIncome() override;

    void Form_Load(frmIncomeCalculationEdit* worksheet, size_t row);
    computation::StatutoryIncomeDialog& model() { return *model_; }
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
    QString handedMessage() const override { return {}; }
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<computation::StatutoryIncomeDialog> model_;
    QPointer<frmIncomeCalculationEdit> worksheet_;
};

class frmIncomeCALStatutoryIncomeSCH7A : public forms::LineDialog {
public:
    frmIncomeCALStatutoryIncomeSCH7A();
    ~frmIncomeCALStatutoryIncomeSCH7A() override;

    void Form_Load(frmIncomeCALStatutoryIncome* parent);
    computation::Sch7ADialog& model() { return *model_; }
    void cmdLoad_Click();

    QPushButton* cmdLoad = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // "&Update": the allowance absorbed to the statutory income; the model says what it did.
    bool handBack() override { return model_->update(); }
    QString handedMessage() const override { return {}; }

private:
    std::unique_ptr<computation::Sch7ADialog> model_;
};

class frmIncomeCALStatutoryIncomeExportAllowance : public forms::LineDialog {
public:
    frmIncomeCALStatutoryIncomeExportAllowance();
    ~frmIncomeCALStatutoryIncomeExportAllowance() override;

    void Form_Load(frmIncomeCALStatutoryIncome* parent);
    computation::ExportAllowanceDialog& model() { return *model_; }

    QPushButton* cmdSave = nullptr;

protected:
    // "&Update": the allowance absorbed to the statutory income; the model says what it did.
    bool handBack() override { return model_->update(); }
    QString handedMessage() const override { return {}; }

private:
    std::unique_ptr<computation::ExportAllowanceDialog> model_;
};
