#pragma once
// Tax deducted at source under section 110, one kind of income at a time: the list dialog
// ("Tax Deduction under Section 110") with its two totals, and the entry dialog of one line.
// The list dialog is handed the kind's lines and gives them back when the user saves; closing
// without saving leaves the caller's lines as they were.

#include "income/other_source/OtherSourceRecord.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/LineDialog.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>

#include <functional>
#include <vector>

class frmOtherSourceIncomeTaxDeduction : public forms::LineDialog {
public:
    using Saved = std::function<void(const std::vector<other_source::Sec110Line>&)>;
    struct Heading {
        QString prefix;
        QString refNo;
        QString name;
        QString ya;
    };

    frmOtherSourceIncomeTaxDeduction();

    // `code` is the kind of income, `heading` the caption of the kind.
    void Form_Load(QWidget* caller, const QString& code, const QString& heading, const Heading& header,
                   const std::vector<other_source::Sec110Line>& lines, Saved saved);

    void CalculateTotal();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    // The lines as the dialog lists them.
    std::vector<other_source::Sec110Line> lines() const;
    const QString& code() const { return code_; }

    QLabel* lblPrefix = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtYA = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLineEdit* txtGrossIncome = nullptr;
    QLineEdit* txtTaxDeducted = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    // Save gives the kind's lines back to the caller and closes the dialog, without a message.
    bool handBack() override;
    QString handedMessage() const override { return {}; }
    bool closesAfterHandBack() const override { return true; }

private:
    void createBoxes();
    void layOut();

    QString code_;
    Saved saved_;
};

// The entry dialog of one line: a new line, or the list dialog's selected line. Confirm puts the
// line into the list dialog and closes the dialog, without a message; closing it otherwise asks
// nothing and drops what was typed.
class frmOtherSourceIncomeTaxDeductionAdd : public forms::LineDialog {
public:
    frmOtherSourceIncomeTaxDeductionAdd();

    void Form_Load(frmOtherSourceIncomeTaxDeduction* list, bool newLine);
    void cmdConfirm_Click() { cmdSave_Click(); }

    QLineEdit* txtCode = nullptr;
    QLineEdit* txtPayer = nullptr;
    QLineEdit* txtReceiptNo = nullptr;
    QDateEdit* dtpPaymentDate = nullptr;
    AmountBox* txtGrossIncome = nullptr;
    AmountBox* txtTaxDeducted = nullptr;
    QPushButton* cmdConfirm = nullptr;

protected:
    // A payer and a receipt number.
    std::optional<store::Refusal> checkLine() override;
    bool handBack() override;
    QString handedMessage() const override { return {}; }
    bool closesAfterHandBack() const override { return true; }
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<frmOtherSourceIncomeTaxDeduction> list_;
    bool newLine_ = true;
};
