#pragma once
// "COMPUTATION OF TAX CHARGEABLE": a non-resident's chargeable income divided by the rate that
// applies to each part, with the tax of each part. It works on the rate rows of the loaded
// computation and hands the worksheet the total income tax.

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class frmIncomeCalculationEdit;

class frmIncomeCalculationChargeableIncome : public QWidget {
public:
    frmIncomeCalculationChargeableIncome();

    static frmIncomeCalculationChargeableIncome* Show(frmIncomeCalculationEdit* worksheet);

    void Form_Load(frmIncomeCalculationEdit* worksheet);
    void RecalcRateRow(int row);
    void SumRateRowTax();
    void cmdSave_Click();

    QLineEdit* txtChargeableIncome = nullptr;
    std::array<QLineEdit*, 7> txtChargeable{};
    std::array<QLineEdit*, 7> txtIncome{};
    QLabel* Label7 = nullptr;
    QLineEdit* txtOtherRate = nullptr;
    QLineEdit* txtTotalIncomeTax = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<frmIncomeCalculationEdit> worksheet_;
    bool Loading = false;
};
