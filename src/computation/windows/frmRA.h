#pragma once
// The reinvestment allowance (frmRA) and the export allowance (frmEA) of one source row of the
// worksheet, and the list of withdrawal or adjustment items (frmRAITA with its detail
// frmRAITADetail) that frmRA and the business statutory income dialog open: windows over the
// models of allowance_dialogs.h.

#include "computation/dialog_models/allowance_dialogs.h"
#include "computation/windows/dialog_widgets.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class frmIncomeCalculationEdit;

class frmRA : public dialogs::ModelDialog<computation::RADialog> {
public:
    frmRA();

    // `fRAMode` "Business" or "Partnership"; the row is the worksheet list's selected row.
    void Form_Load(frmIncomeCalculationEdit* worksheet, const QString& fRAMode, const QString& fCaptionName);
    void cmdWithdraw_Click();
    void cmdAdjustment_Click();

    QLabel* lblCaption = nullptr;
    QPushButton* cmdWithdraw = nullptr;
    QPushButton* cmdAdjustment = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // The figures and items back into the worksheet's row; the model says what it did. Closing
    // without Save drops them without a question.
    bool handBack() override { return model_->save(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void openItems(const QString& mode);
};

class frmEA : public dialogs::ModelDialog<computation::EADialog> {
public:
    frmEA();

    void Form_Load(frmIncomeCalculationEdit* worksheet, const QString& fEAMode);

    QPushButton* cmdSave = nullptr;

protected:
    // A partnership row's allowance back into the worksheet's row; the model says what it did.
    // Closing without Save drops it without a question.
    bool handBack() override { return model_->save(); }
    void closeEvent(QCloseEvent* event) override;
};

class frmRAITA : public dialogs::ModelWindow<computation::RAITAList>, public forms::ListButtons {
public:
    frmRAITA();

    // The items of `gRADetailMode` among the caller's; closing hands them back with their total.
    void Form_Load(QWidget* caller, const QString& gRADetailMode, std::vector<computation::WithdrawalItem>& items,
                   std::function<void(const QString&)> setTotal);
    void showItems();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    QTreeWidget* lstViewRAITA = nullptr;
    QLineEdit* txtTotalAmount = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
};

class frmRAITADetail : public dialogs::EntryLineDialog {
public:
    frmRAITADetail();

    void Form_Load(frmRAITA* list, bool edit);

    QLineEdit* txtDesc = nullptr;
    AmountBox* txtAmount = nullptr;
    QPlainTextEdit* txtNote = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // The item into the list, which the model says; the dialog stays open, an added item's
    // boxes cleared for the next (an edited item's stay). What was saved stays in the list.
    bool handBack() override;
    bool closesAfterHandBack() const override { return false; }
    void readyForNext() override;

private:
    void clearFields() override;
    QPointer<frmRAITA> list_;
    std::optional<size_t> row_;
};
