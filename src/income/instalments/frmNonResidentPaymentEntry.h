#pragma once
// The window of a record of payments to non-residents, in its add mode ("Basis Year Payment to
// Non-Resident (Withholding Tax) - Add": choose the year, taxpayer and section; the window
// stays open for the next record) and its edit mode ("... - Edit": the section fixed, the lines
// changed; the window closes after its save). The payment lines are added and changed in the
// line dialogs, which are handed a line and give it back; the four totals follow every change.

#include "income/instalments/NonResidentRecord.h"
#include "shell/RecordEntryWindow.h"

#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace income_ui {
class TaxpayerYearHeader;
}

class NonResidentPaymentWindow : public forms::RecordEntryWindow {
public:
    bool isEdit() const { return edit_; }
    non_resident::NonResidentRecord record() const;
    const std::vector<non_resident::PaymentLine>& lines() const { return lines_; }
    // The code of the section chosen ("1" to "6"); empty when none is.
    QString sectionCode() const;

    // Works out the four totals from the lines.
    void Calculate_Total();
    // Add mode: the choice of a section (0 to 5), refused when the taxpayer has a record of that
    // section in the year.
    void optSelect_Click(int index);
    // Add mode: a year, a reference number and a section are chosen, and they have no record.
    bool ValidateNonResidentEntry();

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdSave_Click();

    income_ui::TaxpayerYearHeader* header = nullptr;
    QLineEdit* txtYA = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtIC = nullptr;
    std::array<QRadioButton*, non_resident::kSections> optSelect{};
    QTreeWidget* lstView = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLineEdit* txtGrandTotal = nullptr;
    QLineEdit* txtWithHoldIRB = nullptr;
    QLineEdit* txtWithHoldIRB107A = nullptr;
    QLineEdit* txtNetPayment = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit NonResidentPaymentWindow(bool edit);
    bool eventFilter(QObject* watched, QEvent* event) override;

    void showLines();
    void showTotals(const non_resident::PaymentTotals& t);
    // Clears the section and the lines (the totals show "0").
    void resetEntries();
    void clearSection();

    QString moduleNo_;
    non_resident::NonResidentRecord loaded_;
    std::vector<non_resident::PaymentLine> lines_;

private:
    // Throws the entry away after a refusal of the taxpayer, year and section chosen.
    void refuseDuplicate();
    void saveNew();
    void saveEdited();

    bool edit_;
};

class frmNonResidentPaymentAdd : public NonResidentPaymentWindow {
public:
    frmNonResidentPaymentAdd();
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key = 0);
};

class frmNonResidentPaymentEdit : public NonResidentPaymentWindow {
public:
    frmNonResidentPaymentEdit();
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key);
    qint64 key() const { return loaded_.key; }
};
