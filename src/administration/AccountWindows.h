#pragma once
// The sign-in windows and the account windows: the account list, its add and edit windows, and
// the change of password. The work lives in session/accounts.h; the windows read their
// controls, call it, and show what it answers.

#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/RecordListWindow.h"
#include "session/SignIn.h"
#include "session/accounts.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The sign-in: user id and password.
class frmLogin : public QDialog {
public:
    frmLogin();
    QLineEdit* txtUserId = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// The first administrator of a database that has none.
class frmFirstAdministrator : public QDialog {
public:
    frmFirstAdministrator();
    QLineEdit* txtUSERID = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirmPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// The new password of a user whose old one may no longer be used.
class frmNewPassword : public QDialog {
public:
    explicit frmNewPassword(const QString& id);
    QLineEdit* txtUSERID = nullptr;
    QLineEdit* txtNewPassword = nullptr;
    QLineEdit* txtConfirmNewPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// The program's sign-in prompts: the dialogs above, modal.
class LoginDialogPrompt : public signin::Prompt {
public:
    std::optional<signin::Credentials> askCredentials(const QString& presetId) override;
    std::optional<signin::FirstAdministrator> askFirstAdministrator() override;
    std::optional<signin::NewPassword> askNewPassword(const QString& id) override;
    void tell(const msgbox::Box& box) override;
};

// The signed-in user as the account rules see him.
accounts::Account SignedInAccount();

// The account list: searched by user id or name, or all of them; Add is an administrator's, Edit
// and Delete ask whether the signed-in user may manage the selected account.
class frmSystemAdmin : public forms::RecordListWindow {
public:
    frmSystemAdmin();
    void Form_Load(QWidget* caller);
    void RefreshSystemAdminList();
    void cmdSearch_Click() override;
    void refreshListed() override { RefreshSystemAdminList(); }
    QString selectedId() const;

    QRadioButton* optAll = nullptr;
    QRadioButton* OptUserID = nullptr;
    QRadioButton* optUserName = nullptr;

protected:
    void addRecord() override;
    void editRecord(const Selection& row) override;
    bool mayDelete(const Selection& row) override;
    bool deleteRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>&) override {}
    void applyRowRights(const QString& year, const QString& refNo) override;
    void nothingListed(QPushButton* button) override;

private:
    void fill(const std::vector<accounts::Account>& rows);
    std::vector<accounts::Account> selection();
};

// A new account; the window stays open, emptied, for the next one.
class frmSystemAdminAdd : public forms::RecordEntryWindow {
public:
    frmSystemAdminAdd();
    void Form_Load(QWidget* caller);

    QLineEdit* txtUSERID = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirmPassword = nullptr;
    QRadioButton* optAdmin = nullptr;
    QRadioButton* optUser = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    bool editsStored() const override { return false; }
    store::Answer store() override;
    void readyForNext() override;
};

// The name and type of a stored account; the window closes after its save.
class frmSystemAdminEdit : public forms::RecordEntryWindow {
public:
    frmSystemAdminEdit();
    void Form_Load(QWidget* caller, const QString& id);
    void cmdChangePassword_Click();

    QLineEdit* txtUSERID = nullptr;
    QLineEdit* txtUserName = nullptr;
    QRadioButton* optAdmin = nullptr;
    QRadioButton* optUser = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdChangePassword = nullptr;

protected:
    bool editsStored() const override { return true; }
    store::Answer store() override;
    void reloadStored() override;
    QString storedMessage() const override { return QStringLiteral("Record Updated !"); }

private:
    db::RecordVersion version_;  // of the account as loaded
};

// A new password for an account; the window closes after its save. Its refusals and its
// confirmation warn.
class frmChangePassword : public forms::RecordEntryWindow {
public:
    frmChangePassword();
    // Serves gPasswordUserId when set (the edit window's button), else the signed-in user.
    void Form_Load(QWidget* caller);

    QLineEdit* txtUSERID = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtNewPassword = nullptr;
    QLineEdit* txtConfirmNewPassword = nullptr;
    QPushButton* cmdSave = nullptr;

protected:
    bool editsStored() const override { return true; }
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void showRefusal(const store::Refusal& refusal) override;
    QString storedMessage() const override { return {}; }
    void afterStored() override;
};

void registerAccountWindows();
