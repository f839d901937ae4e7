#pragma once
// Tax deducted at source under section 110, one kind of income at a time: the list dialog
// ("Tax Deduction under Section 110") with its two totals, and the entry dialog of one line.
// The list dialog is handed the kind's lines and gives them back when the user saves; closing
// without saving leaves the caller's lines as they were.

#include "income/other_source/OtherSourceRecord.h"
#include "shell/AmountBox.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmOtherSourceIncomeTaxDeduction : public QWidget {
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
    void cmdSave_Click();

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
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString code_;
    Saved saved_;
};

// The entry dialog of one line: a new line, or the list dialog's selected line.
class frmOtherSourceIncomeTaxDeductionAdd : public QWidget {
public:
    frmOtherSourceIncomeTaxDeductionAdd();

    void Form_Load(frmOtherSourceIncomeTaxDeduction* list, bool newLine);
    void cmdConfirm_Click();

    QLineEdit* txtCode = nullptr;
    QLineEdit* txtPayer = nullptr;
    QLineEdit* txtReceiptNo = nullptr;
    QDateEdit* dtpPaymentDate = nullptr;
    AmountBox* txtGrossIncome = nullptr;
    AmountBox* txtTaxDeducted = nullptr;
    QPushButton* cmdConfirm = nullptr;

private:
    QPointer<frmOtherSourceIncomeTaxDeduction> list_;
    bool newLine_ = true;
};
