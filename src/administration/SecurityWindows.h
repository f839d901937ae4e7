#pragma once
// The restriction windows of an administrator: the list of restricted users with its add and edit
// windows (user and lock kind), and the three lock windows (years; taxpayers of a year; modules
// of a taxpayer and year). They are an administrator's only: each checks it when it opens and
// when it saves. The work lives in administration/locks.h.

#include "platform/record_version.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tpui {
class LookupBar;
}

// The six function boxes and Check All of the lock windows, bound to the flag columns of a list:
// a click on a row shows its flags, a box edits the selected row's flag, Check All sets all six.
class FunctionLockBoxes : public QObject {
public:
    FunctionLockBoxes(QWidget* parent, QTreeWidget* list, int firstFlagColumn);
    QWidget* frame() const { return frame_; }
    void showRow(QTreeWidgetItem* item);

    std::array<QCheckBox*, 6> boxes{};
    QCheckBox* CheckAllCheck = nullptr;

private:
    void rowTicked(QTreeWidgetItem* item);
    void boxChanged(int index, bool ticked);
    void checkAllChanged(bool ticked);
    void syncCheckAll();

    QWidget* frame_ = nullptr;
    QTreeWidget* list_ = nullptr;
    int first_ = 0;
    bool showing_ = false;
};

class frmSystemSecurity : public QWidget {
public:
    frmSystemSecurity();
    void Form_Load(QWidget* caller);
    void RefreshSecurityUserList();
    void cmdSearch_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();

    QRadioButton* OptUserID = nullptr;
    QRadioButton* optAllRecord = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QTreeWidget* ListView1 = nullptr;

private:
    void fill(const QStringList& users);
};

// The add window (a user from the accounts, or typed) and the edit window (the listed user): a
// lock kind opens its lock window.
class frmSystemSecurityAdd : public QWidget {
public:
    frmSystemSecurityAdd();
    void Form_Load(QWidget* caller);
    void optLockedType1_Click(int index);

    QComboBox* cboUserID = nullptr;
    std::array<QRadioButton*, 2> optLockedType1{};
};

class frmSystemSecurityEdit : public QWidget {
public:
    frmSystemSecurityEdit();
    void Form_Load(QWidget* caller);
    void optLockedType1_Click(int index);

    QLineEdit* txtUSERIDEdit = nullptr;
    std::array<QRadioButton*, 2> optLockedType1{};
};

class frmSystemSecurityLockYearOfAssessment1 : public QWidget {
public:
    frmSystemSecurityLockYearOfAssessment1();
    void Form_Load(QWidget* caller);
    void display();
    void LockBt2_Click();

    QLineEdit* txtUSERID = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* LockBt2 = nullptr;

private:
    bool editMode_ = false;
    db::RecordVersion version_;  // of the year locks as shown
};

class frmSystemSecurityLockYearReferenceNo1 : public QWidget {
public:
    frmSystemSecurityLockYearReferenceNo1();
    void Form_Load(QWidget* caller);
    void cboYear_Change();
    void cmdlock_Click();
    void cmdModule_Click();
    // The year look-up: a typed year that no year of assessment begins with is emptied, then
    // "Search" opens the year look-up into cboYear.
    void Toolbar2_ButtonClick(const QString& key);

    // The selected taxpayer: reference text with prefix, and the number without it.
    QString selectedReference() const;
    QString selectedCompany() const;

    QLineEdit* txtUSERID = nullptr;
    QComboBox* cboYear = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    FunctionLockBoxes* functions = nullptr;
    QPushButton* cmdlock = nullptr;
    QPushButton* cmdModule = nullptr;

private:
    void FillTaxpayerList();
    void loadStored();
    // The year chosen, when it is a year of assessment; otherwise says so and answers nothing.
    std::optional<QString> checkedYear();
    bool editMode_ = false;
    bool loading_ = false;
    db::RecordVersion version_;  // of the taxpayer locks of the year shown
};

class frmSystemSecurityLockModule : public QWidget {
public:
    frmSystemSecurityLockModule();
    void Form_Load(QWidget* caller, const QString& year, const QString& reference, const QString& company);
    void cmdSave_Click();

    QLineEdit* txtUSERID = nullptr;
    QLineEdit* txtyear = nullptr;
    QLineEdit* txtReferenceNo = nullptr;
    QTreeWidget* ListView1 = nullptr;
    FunctionLockBoxes* functions = nullptr;
    QPushButton* cmdSave = nullptr;

private:
    QString company_;
    bool editMode_ = false;
    db::RecordVersion version_;  // of the module locks as shown
};

void registerSecurityWindows();
