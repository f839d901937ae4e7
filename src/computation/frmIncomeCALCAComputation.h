#pragma once
// The unabsorbed capital allowances of one business source ("Computation of Unabsorbed Capital
// Allowances (Business)") or one partnership source ("... (Partnership)"): windows over the
// models of income_dialogs.h. Their saves hand the figures to the worksheet.

#include "computation/income_dialogs.h"

#include <QWidget>

#include <memory>

class QPushButton;
class QTreeWidget;
class frmIncomeCalculationEdit;

class frmIncomeCALCAComputation : public QWidget {
public:
    frmIncomeCALCAComputation();
    ~frmIncomeCALCAComputation() override;

    // The source is the worksheet's selected capital-allowance row; `adjustedKey` its
    // adjusted-income key.
    void Form_Load(frmIncomeCalculationEdit* worksheet, qint64 adjustedKey);
    computation::CAComputationDialog& model() { return *model_; }
    void cmdAddNotionalAllowance_Click();
    void cmdSave_Click();

    QPushButton* cmdAddNotionalAllowance = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lvOther = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<computation::CAComputationDialog> model_;
};

class frmIncomeCALCAPartnership : public QWidget {
public:
    frmIncomeCALCAPartnership();
    ~frmIncomeCALCAPartnership() override;

    void Form_Load(frmIncomeCalculationEdit* worksheet);
    computation::CAPartnershipDialog& model() { return *model_; }
    void cmdSave_Click();

    QPushButton* cmdSave = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<computation::CAPartnershipDialog> model_;
};
