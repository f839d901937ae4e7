#pragma once
// The restriction windows of an administrator: the list of restricted users with its add and edit
// windows (user and lock kind), and the three lock windows (years; taxpayers of a year; modules
// of a taxpayer and year). They are an administrator's only: each checks it when it opens and
// when it saves. The work lives in session/locks.h.

#include "platform/db/record_version.h"
#include "shell/forms/ListButtons.h"
#include "shell/forms/RecordEntryWindow.h"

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

class frmSystemSecurity : public QWidget, public forms::ListButtons {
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
    QTreeWidget* ListView1 = nullptr;

private:
    // Lists the users the option and the search box choose; `keepShown`: a refusal, or a search
    // that finds nothing, leaves the rows shown before.
    void listUsers(bool keepShown);
    void fillUsers(const QStringList& users);
    // The user of the selected row (the first without a selection); empty, after saying so under
    // `title`, when nothing is listed.
    QString listedUser(const QString& title) const;
};

// The add window (a user from the accounts, or typed) and the edit window (the listed user): a
// lock kind opens its lock window for the user, in the window's mode.
class RestrictedUserWindow : public QWidget {
public:
    void optLockedType1_Click(int index);
    // Neither lock kind chosen, so that the same kind can be chosen again.
    void clearLockKinds();

    std::array<QRadioButton*, 2> optLockedType1{};

protected:
    // Lays the window out: the user's box, then the lock kinds.
    void build(const char* name, const QString& title, QWidget* userBox);
    // The user the lock window of `kind` opens for, in the mode `mode`; empty when the window
    // refuses (after saying why).
    virtual QString chosenUser(int kind) = 0;
    virtual QString mode() const = 0;
};

class frmSystemSecurityAdd : public RestrictedUserWindow {
public:
    frmSystemSecurityAdd();
    void Form_Load(QWidget* caller);

    QComboBox* cboUserID = nullptr;

protected:
    QString chosenUser(int kind) override;
    QString mode() const override { return QStringLiteral("Add"); }
};

class frmSystemSecurityEdit : public RestrictedUserWindow {
public:
    frmSystemSecurityEdit();
    void Form_Load(QWidget* caller);

    QLineEdit* txtUSERIDEdit = nullptr;

protected:
    QString chosenUser(int kind) override;
    QString mode() const override { return QStringLiteral("Edit"); }
};

// What the three lock windows share: the user (gSecurityUserId) they edit the locks of, an
// administrator's only, checked when the window opens and when it saves; a save through the
// entry window's flow that replaces the locks the window shows, tells the rights checker, says
// "Record Saved !" and leaves the window open; and no question on closing (locks not saved are
// dropped).
class LockWindow : public forms::RecordEntryWindow {
public:
    QLineEdit* txtUSERID = nullptr;

protected:
    // A user's locks are saved as a whole, and the window stays open on them.
    bool editsStored() const override { return false; }
    LockWindow(const char* name, const QString& title);
    // The start of every load: refused, and the window closed, for anyone but an administrator;
    // else the caller disabled (when given), the lock kinds of the opener cleared and the user
    // shown. False when refused.
    bool beginLoad(QWidget* caller);

    bool saveAllowed() const override;
    void recordStored(const store::Answer& answer) override;
    void closeEvent(QCloseEvent* event) override;

    db::RecordVersion version_;  // of the locks as shown
};

class frmSystemSecurityLockYearOfAssessment1 : public LockWindow {
public:
    frmSystemSecurityLockYearOfAssessment1();
    void Form_Load(QWidget* caller);
    void display();

    QTreeWidget* ListView1 = nullptr;
    QPushButton* LockBt2 = nullptr;

protected:
    store::Answer store() override;
    void reloadStored() override;
    void recordStored(const store::Answer& answer) override;
};

class frmSystemSecurityLockYearReferenceNo1 : public LockWindow {
public:
    frmSystemSecurityLockYearReferenceNo1();
    void Form_Load(QWidget* caller);
    void cboYear_Change();
    void cmdModule_Click();
    // The year look-up: a typed year that no year of assessment begins with is emptied, then
    // "Search" opens the year look-up into cboYear.
    void Toolbar2_ButtonClick(const QString& key);

    // The selected taxpayer: reference text with prefix, and the number without it.
    QString selectedReference() const;
    QString selectedCompany() const;

    QComboBox* cboYear = nullptr;
    tpui::LookupBar* Toolbar2 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    FunctionLockBoxes* functions = nullptr;
    QPushButton* cmdlock = nullptr;
    QPushButton* cmdModule = nullptr;

protected:
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void reloadStored() override { cboYear_Change(); }

private:
    void FillTaxpayerList();
    void loadStored();
    // The year chosen, when it is a year of assessment; otherwise says so and answers nothing.
    std::optional<QString> checkedYear();
    bool loading_ = false;
};

class frmSystemSecurityLockModule : public LockWindow {
public:
    frmSystemSecurityLockModule();
    void Form_Load(QWidget* caller, const QString& year, const QString& reference, const QString& company);

    QLineEdit* txtyear = nullptr;
    QLineEdit* txtReferenceNo = nullptr;
    QTreeWidget* ListView1 = nullptr;
    FunctionLockBoxes* functions = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    store::Answer store() override;
    void reloadStored() override;

private:
    QString company_;
};

void registerSecurityWindows();
