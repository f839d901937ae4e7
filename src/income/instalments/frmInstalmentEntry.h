#pragma once
// The window of a record of tax settled, in its add mode ("Deduction / Tax Instalment Settled -
// Add": choose the taxpayer and year; the window stays open after each save for the next
// taxpayer of the year) and its edit mode ("... - Edit": a stored record, taxpayer and year
// fixed; the window closes after its save). The employer deduction lines are added and changed
// through the deduction dialogs, which are handed a line and give it back; the totals of the
// three kinds and the grand total follow every change. Save stores the record and works the
// taxpayer's stored computation of the year out again, in one go.

#include "income/instalments/InstalmentRecord.h"
#include "platform/record_version.h"
#include "shell/RecordEntryWindow.h"

#include <QPointer>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace income_ui {
class TaxpayerYearHeader;
}

class InstalmentWindow : public forms::RecordEntryWindow {
public:
    bool isEdit() const { return edit_; }
    // The record as the window shows it.
    instalments::InstalmentRecord record() const;
    const std::vector<instalments::DeductionLine>& lines() const { return lines_; }

    // Works out the three totals from the lines, and the grand total with them.
    void Calculate_Total();
    void RecalcGrandTotal();

    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdSave_Click();

    // Add mode: the taxpayer and year choice.
    income_ui::TaxpayerYearHeader* header = nullptr;
    // Edit mode: the stored taxpayer and year.
    QLineEdit* txtYA = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLabel* lblPrefix = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtIC = nullptr;

    QTreeWidget* lstView = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLineEdit* txtTotalSTD = nullptr;
    QLineEdit* txtTotalCP38 = nullptr;
    QLineEdit* txtTotalZakat = nullptr;
    QLineEdit* txtPayment = nullptr;
    QLineEdit* txtOtherPayment = nullptr;
    QLineEdit* txtGrandTotal = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    explicit InstalmentWindow(bool edit);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The lines as the list shows them, the totals worked out again.
    void showLines();
    void resetEntries();
    bool isEntryEmpty() const;
    QString yearText() const;

    QString moduleNo_;
    instalments::InstalmentRecord loaded_;  // edit mode: the key and identity of the opened record
    db::RecordVersion version_;             // edit mode: of the record as it was opened
    std::vector<instalments::DeductionLine> lines_;

private:
    // Add mode: a year and a reference number are chosen, and they have no record yet.
    bool checkYearAndRefNo();
    void paymentBox(QLineEdit* box);
    void saveNew();
    void saveEdited();

    bool edit_;
};

class frmInstalmentAdd : public InstalmentWindow {
public:
    frmInstalmentAdd();
    // Opens the window from the list window (disabled while it is open), presetting the working
    // taxpayer and year.
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key = 0);
    void ApplySaveRight(const QString& ya, const QString& refNo);
};

class frmInstalmentEdit : public InstalmentWindow {
public:
    frmInstalmentEdit();
    // Opens the stored record of that key; false (and the window closed) when it cannot be read.
    bool Form_Load(QWidget* list, const QString& moduleNo, qint64 key);
    qint64 key() const { return loaded_.key; }
};
