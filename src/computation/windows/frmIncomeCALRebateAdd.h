#pragma once
// The rebates of a computation ("Income Calculation - Rebate - Add") and its gifts and donations
// ("Income Calculation - Donation and Gifts - Add"): windows over the dialogs' models
// (relief_dialogs.h), whose saves hand the lines and totals to the worksheet.

#include "computation/dialog_models/relief_dialogs.h"
#include "computation/windows/dialog_widgets.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>

#include <array>
#include <memory>

class frmIncomeCalculationEdit;

class frmIncomeCALRebateAdd : public dialogs::ModelDialog<computation::RebatesDialog> {
public:
    frmIncomeCALRebateAdd();

    void Form_Load(frmIncomeCalculationEdit* worksheet);

    void cmdZakatFitrah_Click();
    void cmdPurPerComputer_Click();
    void cmdLevy_Click();

    std::array<QLabel*, 5> lblRebate{};
    QLabel* Label21 = nullptr;  // the individual rebate of the year
    QLabel* Label3 = nullptr;   // the husband's or wife's rebate of the year
    QLabel* Label5 = nullptr;   // the personal computer's limit
    QLineEdit* txtRebateIndividual = nullptr;
    QLineEdit* txtRebateHW = nullptr;
    QLineEdit* txtZakatFitrah = nullptr;
    QLineEdit* txtPurPerComputer = nullptr;
    QLineEdit* txtLevy = nullptr;
    QLineEdit* txtTotal = nullptr;
    QPushButton* cmdZakatFitrah = nullptr;
    QPushButton* cmdPurPerComputer = nullptr;
    QPushButton* cmdLevy = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lvOther = nullptr;

protected:
    // The lines and the total to the worksheet; refused, the computer's items open for
    // correction. The model says what it did.
    bool handBack() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createLines();
    void placeLines(QGridLayout* g);
    void openItems(const QString& title, const QString& type, QLineEdit* target);
};

class frmIncomeCALGiftAndDonationAdd : public dialogs::ModelDialog<computation::GiftsDialog> {
public:
    frmIncomeCALGiftAndDonationAdd();

    void Form_Load(frmIncomeCalculationEdit* worksheet);

    void cmdNote_Click(int index);

    std::array<QLabel*, 9> lblGift{};
    std::array<QLineEdit*, 9> txtAmount{};
    std::array<QPushButton*, 9> cmdNote{};
    QLineEdit* txtTotal = nullptr;
    QPushButton* cmdSave = nullptr;
    QTreeWidget* lvNote = nullptr;

protected:
    // The lines with their notes to the worksheet; the model says what it did.
    bool handBack() override;
    void closeEvent(QCloseEvent* event) override;
};
