#pragma once
// The unabsorbed capital allowances of one business source ("Computation of Unabsorbed Capital
// Allowances (Business)") or one partnership source ("... (Partnership)"): windows over the
// models of income_dialogs.h. Their saves hand the figures to the worksheet.

#include "computation/dialog_models/income_dialogs.h"
#include "computation/windows/dialog_widgets.h"

#include <memory>

class QPushButton;
class QTreeWidget;
class frmIncomeCalculationEdit;

class frmIncomeCALCAComputation : public dialogs::ModelDialog<computation::CAComputationDialog> {
public:
    frmIncomeCALCAComputation();

    // The source is the worksheet's selected capital-allowance row; `adjustedKey` its
    // adjusted-income key.
    void Form_Load(frmIncomeCalculationEdit* worksheet, qint64 adjustedKey);
    void cmdAddNotionalAllowance_Click();

    QPushButton* cmdAddNotionalAllowance = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lvOther = nullptr;

protected:
    // The allowances to the worksheet; the model says what it did.
    bool handBack() override;
};

class frmIncomeCALCAPartnership : public dialogs::ModelDialog<computation::CAPartnershipDialog> {
public:
    frmIncomeCALCAPartnership();

    void Form_Load(frmIncomeCalculationEdit* worksheet);

    QPushButton* cmdSave = nullptr;

protected:
    // The allowances to the worksheet; the model says what it did.
    bool handBack() override;
};
