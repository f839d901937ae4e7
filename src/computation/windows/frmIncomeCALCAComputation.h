#pragma once
// The unabsorbed capital allowances of one business source ("Computation of Unabsorbed Capital
// Allowances (Business)") or one partnership source ("... (Partnership)"): windows over the
// models of income_dialogs.h. Their saves hand the figures to the worksheet.

#include "computation/dialog_models/income_dialogs.h"
#include "shell/forms/LineDialog.h"

#include <memory>

class QPushButton;
class QTreeWidget;
class frmIncomeCalculationEdit;

class frmIncomeCALCAComputation : public forms::LineDialog {
public:
    frmIncomeCALCAComputation();
    ~frmIncomeCALCAComputation() override;

    // The source is the worksheet's selected capital-allowance row; `adjustedKey` its
    // adjusted-income key.
    void Form_Load(frmIncomeCalculationEdit* worksheet, qint64 adjustedKey);
    computation::CAComputationDialog& model() { return *model_; }
    void cmdAddNotionalAllowance_Click();

    QPushButton* cmdAddNotionalAllowance = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lvOther = nullptr;

protected:
    // The allowances to the worksheet; the model says what it did.
    bool handBack() override;
    QString handedMessage() const override { return {}; }

private:
    std::unique_ptr<computation::CAComputationDialog> model_;
};

class frmIncomeCALCAPartnership : public forms::LineDialog {
public:
    frmIncomeCALCAPartnership();
    ~frmIncomeCALCAPartnership() override;

    void Form_Load(frmIncomeCalculationEdit* worksheet);
    computation::CAPartnershipDialog& model() { return *model_; }

    QPushButton* cmdSave = nullptr;

protected:
    // The allowances to the worksheet; the model says what it did.
    bool handBack() override;
    QString handedMessage() const override { return {}; }

private:
    std::unique_ptr<computation::CAPartnershipDialog> model_;
};
