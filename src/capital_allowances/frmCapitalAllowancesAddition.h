#pragma once
// The capital-allowance additions: the list window "Capital Allowances - Addition during the
// year" (each addition's qualifying cost under the column of its rate, with a totals strip), the
// entry window "Addition - Add" (stays open for the next asset of the same pool) and the
// amendment window "Addition - Edit" (the fields that place the addition in its pool cannot
// change; closes after its save). The work is the store's (addition_store.h).

#include "capital_allowances/addition_store.h"
#include "capital_allowances/ca_window_support.h"
#include "shell/RecordEntryWindow.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace tpui {
class LookupBar;
}

class frmCapitalAllowancesAddition : public ca_ui::RecordList {
public:
    frmCapitalAllowancesAddition();

    void Form_Load(QWidget* caller);
    void RefreshCapitalAllowancesAdditionList();
    void SearchCapitalAllowancesAdditionList();

    void cmdIE_Click();

    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optYA = nullptr;
    QRadioButton* optAll = nullptr;

protected:
    // Fills both lists from the selection; false when the selection holds no row at all.
    bool fillList(bool searching) override;
    void addRecord() override;
    void editRecord(const Selection& row) override;

private:
    void buildColumns();

    std::vector<double> rates_;
};

// The entry and the amendment window share their layout and their field rules.
class CapitalAllowancesAdditionEntry : public forms::RecordEntryWindow {
public:
    bool isEdit() const { return edit_; }
    capital_allowances::Addition addition() const;
    void cmdSave_Click();

    QLabel* lblPrefix = nullptr;
    QComboBox* cboRefNo = nullptr;
    QLineEdit* txtRefNo = nullptr;
    QLineEdit* txtFileNo = nullptr;
    QLineEdit* txtName = nullptr;
    QComboBox* cboYA = nullptr;
    QLineEdit* txtYA = nullptr;
    QComboBox* cboSourceNo = nullptr;
    QLineEdit* txtSourceNo = nullptr;
    QLineEdit* txtBusiness = nullptr;
    QComboBox* cboRate = nullptr;
    QLineEdit* txtRate = nullptr;
    QLineEdit* txtIARate = nullptr;
    QLineEdit* txtAssets = nullptr;
    QComboBox* cboCategory = nullptr;
    QLineEdit* txtCategory = nullptr;
    QLineEdit* txtHPCode = nullptr;
    QDateEdit* DTPDate = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtQC = nullptr;
    QPlainTextEdit* txtNote = nullptr;
    QPushButton* cmdSave = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;  // reference number
    tpui::LookupBar* Toolbar4 = nullptr;  // year
    tpui::LookupBar* Toolbar3 = nullptr;  // business source
    tpui::LookupBar* Toolbar2 = nullptr;  // rate
    tpui::LookupBar* Toolbar5 = nullptr;  // category

protected:
    explicit CapitalAllowancesAdditionEntry(bool edit);
    void closeEvent(QCloseEvent* event) override;
    void loadCommon(QWidget* caller);

    bool edit_;
    QString moduleNo_;
    qint64 key_ = 0;
    db::RecordVersion version_;  // edit: of the addition as opened
    bool SkipSourceCheck = false;

    void refNoChanged();

private:
    void refNoLeft();
    void yearLeft();
    void sourceLeft();
    void rateChanged();
    void rateLeft();
    void categoryLeft();
    void amountLeft(QLineEdit* box);
    void iaRateLeft();
    void ApplySaveRight(const QString& ya, const QString& refNo);
    void Toolbar_ButtonClick(tpui::LookupBar* bar, const QString& key);
};

class frmCapitalAllowancesAdditionAdd : public CapitalAllowancesAdditionEntry {
public:
    frmCapitalAllowancesAdditionAdd();
    void Form_Load(QWidget* caller, const QString& moduleNo);
};

class frmCapitalAllowancesAdditionEdit : public CapitalAllowancesAdditionEntry {
public:
    frmCapitalAllowancesAdditionEdit();
    // False (and a message shown) when the addition is no longer stored.
    bool Form_Load(QWidget* caller, qint64 key, const QString& moduleNo);
};

// Refills the additions list when it is open.
void RefreshCapitalAllowancesAdditionList();

void registerCapitalAllowanceAdditionWindows();
