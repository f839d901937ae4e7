#pragma once
// "Claim for Exemption Under": the exemption of a non-resident's employment income under
// paragraph 21 of Schedule 6 or a double-taxation agreement, kept in the loaded computation;
// the worksheet then shows the employment income less the amount exempted.

#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>

#include <array>

class frmIncomeCalculationEdit;

class frmIncomeCALEmpExemption : public forms::LineDialog {
public:
    frmIncomeCALEmpExemption();

    static frmIncomeCALEmpExemption* Show(frmIncomeCalculationEdit* worksheet);

    void Form_Load(frmIncomeCalculationEdit* worksheet);
    void ApplyExemptionOption();
    void cboCountry_DropDown();
    void cboCountry_LostFocus();
    void Toolbar6_Click();

    std::array<QRadioButton*, 3> optUnder{};
    DropDownCombo* cboCountry = nullptr;
    QToolButton* Toolbar6 = nullptr;
    QLineEdit* txtAmount = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // "&Confirm": the claim into the loaded computation, the employment income shown less it;
    // the dialog closes without a message.
    bool handBack() override;
    QString handedMessage() const override { return {}; }

private:
    int chosenOption() const;
    QPointer<frmIncomeCalculationEdit> worksheet_;
};
