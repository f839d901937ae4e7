#pragma once
// The foreign-income lines of the relief under section 132 or 133 ("Tax Relief S132" / "Tax
// Relief S133") with their line dialog: windows over TaxReliefList (income_dialogs.h). Closing
// the list hands the lines and the relief claimed to the worksheet.

#include "computation/dialog_models/income_dialogs.h"
#include "computation/windows/dialog_widgets.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class frmIncomeCalculationEdit;

class frmIncomeCALTaxRelief : public dialogs::ModelWindow<computation::TaxReliefList>, public forms::ListButtons {
public:
    frmIncomeCALTaxRelief();

    // `setting1` "132" or "133".
    void Form_Load(frmIncomeCalculationEdit* worksheet, const QString& setting1);
    void showLines();
    QTreeWidget* list() const;
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    QTreeWidget* lstViewS132 = nullptr;
    QTreeWidget* lstViewS133 = nullptr;
    QLineEdit* txtX = nullptr;
    QLineEdit* txtTaxDeducted = nullptr;
    QLineEdit* txtZ = nullptr;
    QLineEdit* txtU = nullptr;
    QLineEdit* txtReliefClaim = nullptr;
    QLabel* lblX = nullptr;
    QLabel* lblZ = nullptr;
    QLabel* lblClaim = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openDetails(const QString& mode);
};

class frmIncomeCALTaxReliefDetails : public forms::LineDialog {
public:
    frmIncomeCALTaxReliefDetails();

    // `setting` "Add" or "Edit" (the list's selected line).
    void Form_Load(frmIncomeCALTaxRelief* list, const QString& setting);
    // The dialog's save, under the name of its button.
    void cmdConfirm_Click() { cmdSave_Click(); }
    void cboIncomeCode_Click();

    QComboBox* cboIncomeCode = nullptr;
    QLineEdit* txtIncomeDesc = nullptr;
    QLineEdit* txtGrossIncome = nullptr;
    QLabel* lblStatIncome = nullptr;
    QLineEdit* txtStatIncome = nullptr;
    QLineEdit* txtTaxDeducted = nullptr;
    QPushButton* cmdConfirm = nullptr;

protected:
    // The line into the list, after "Income Code expected !" without a code; a changed line
    // closes the dialog with "Record Saved !", an added one leaves it cleared for the next.
    // Closing asks only after an edit not yet confirmed, and Yes presses "Confirm".
    bool handBack() override;
    QString handedMessage() const override;
    void readyForNext() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void clearLine();
    QPointer<frmIncomeCALTaxRelief> list_;
    bool edited_ = false;  // edits not yet confirmed
    bool loading_ = false;
    int row_ = -1;
};
