#pragma once
// "COMPUTATION OF TAX CHARGEABLE": a non-resident's chargeable income divided by the rate that
// applies to each part, with the tax of each part. It works on the rate rows of the loaded
// computation and hands the worksheet the total income tax.

#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>

#include <array>

class frmIncomeCalculationEdit;

class frmIncomeCalculationChargeableIncome : public forms::LineDialog {
public:
    frmIncomeCalculationChargeableIncome();

    static frmIncomeCalculationChargeableIncome* Show(frmIncomeCalculationEdit* worksheet);

    void Form_Load(frmIncomeCalculationEdit* worksheet);
    void RecalcRateRow(int row);
    void SumRateRowTax();

    QLineEdit* txtChargeableIncome = nullptr;
    std::array<QLineEdit*, 7> txtChargeable{};
    std::array<QLineEdit*, 7> txtIncome{};
    QLabel* Label7 = nullptr;
    QLineEdit* txtOtherRate = nullptr;
    QLineEdit* txtTotalIncomeTax = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // The total income tax to the worksheet with all that follows from it, then the rows and the
    // further rate into the computation; a failure keeps the dialog open with the user's rows,
    // and the worksheet as it was.
    bool handBack() override;
    QString handedMessage() const override { return QStringLiteral("Record Saved !"); }

private:
    QPointer<frmIncomeCalculationEdit> worksheet_;
    bool Loading = false;
};
