#include "administration/AccountWindows.h"

#include "administration/window_parts.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using adminui::button;
using adminui::labelledRows;
using adminui::layOutForm;
using adminui::lineEdit;
using adminui::readOnlyBox;

namespace {

QRadioButton* option(QWidget* parent, const char* name, const QString& caption)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QString::fromLatin1(name));
    return o;
}

QString typeOf(const QRadioButton* admin, const QRadioButton* user)
{
    if (admin->isChecked())
        return QString::fromLatin1(accounts::kAdmin);
    if (user->isChecked())
        return QString::fromLatin1(accounts::kUser);
    return {};
}

QGroupBox* typeFrame(QWidget* parent, QRadioButton*& admin, QRadioButton*& user)
{
    auto* frame = new QGroupBox(QStringLiteral("User Type"), parent);
    admin = option(frame, "optAdmin", QStringLiteral("Admin"));
    user = option(frame, "optUser", QStringLiteral("User"));
    auto* l = new QHBoxLayout(frame);
    l->addWidget(admin);
    l->addWidget(user);
    return frame;
}

// The boxes of a new account: its id, name, password and the password again.
void makeNewAccountBoxes(QWidget* w, QLineEdit*& id, QLineEdit*& name, QLineEdit*& password, QLineEdit*& confirm)
{
    id = lineEdit(w, "txtUSERID");
    name = lineEdit(w, "txtUserName");
    password = lineEdit(w, "txtPassword", true);
    confirm = lineEdit(w, "txtConfirmPassword", true);
}

// The rows of a new account's boxes.
QFormLayout* newAccountRows(QLineEdit* id, QLineEdit* name, QLineEdit* password, QLineEdit* confirm)
{
    return labelledRows({{QStringLiteral("User ID"), id},
                         {QStringLiteral("User Name"), name},
                         {QStringLiteral("Password"), password},
                         {QStringLiteral("Confirm Password"), confirm}});
}

// A note above a form, OK and Cancel at the bottom right: the layout of the account dialogs.
void layOutNoteFormAndButtons(QDialog* d, QLabel* note, QFormLayout* form, QPushButton* ok, QPushButton* cancel)
{
    auto* l = new QVBoxLayout(d);
    l->addWidget(note);
    l->addLayout(form);
    l->addLayout(adminui::buttonRow({ok, cancel}));
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sign-in

frmLogin::frmLogin()
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Sign In - ") + msgbox::appTitle());
    txtUserId = lineEdit(this, "txtUserId");
    txtPassword = lineEdit(this, "txtPassword", true);
    cmdOK = button(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdOK->setDefault(true);
    auto* l = new QVBoxLayout(this);
    l->addLayout(labelledRows({{QStringLiteral("User ID"), txtUserId}, {QStringLiteral("Password"), txtPassword}}));
    l->addLayout(adminui::buttonRow({cmdOK, cmdCancel}));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(360);
}

frmFirstAdministrator::frmFirstAdministrator()
{
    setObjectName(QStringLiteral("frmFirstAdministrator"));
    setWindowTitle(QStringLiteral("Create the first administrator"));
    makeNewAccountBoxes(this, txtUSERID, txtUserName, txtPassword, txtConfirmPassword);
    cmdOK = button(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdOK->setDefault(true);
    auto* note =
        new QLabel(QStringLiteral("No administrator of this database can sign in yet. The administrator manages the\n"
                                  "accounts and the locks of the other users."),
                   this);
    layOutNoteFormAndButtons(this, note, newAccountRows(txtUSERID, txtUserName, txtPassword, txtConfirmPassword), cmdOK,
                             cmdCancel);
}

frmNewPassword::frmNewPassword(const QString& id)
{
    setObjectName(QStringLiteral("frmNewPassword"));
    setWindowTitle(QStringLiteral("Choose a New Password"));
    txtUSERID = lineEdit(this, "txtUSERID");
    txtUSERID->setText(id);
    adminui::greyReadOnly(txtUSERID);
    txtNewPassword = lineEdit(this, "txtNewPassword", true);
    txtConfirmNewPassword = lineEdit(this, "txtConfirmNewPassword", true);
    cmdOK = button(this, "cmdOK", QStringLiteral("&OK"));
    cmdCancel = button(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdOK->setDefault(true);
    auto* note = new QLabel(QStringLiteral("The old password may no longer be used. The new one needs at least %1 "
                                           "characters;\nblanks count.")
                                .arg(accounts::kMinPasswordLength),
                            this);
    layOutNoteFormAndButtons(this, note,
                             labelledRows({{QStringLiteral("User ID"), txtUSERID},
                                           {QStringLiteral("New Password"), txtNewPassword},
                                           {QStringLiteral("Confirm New Password"), txtConfirmNewPassword}}),
                             cmdOK, cmdCancel);
    txtNewPassword->setFocus();
}

std::optional<signin::NewPassword> LoginDialogPrompt::askNewPassword(const QString& id)
{
    frmNewPassword d(id);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return signin::NewPassword{d.txtNewPassword->text(), d.txtConfirmNewPassword->text()};
}

std::optional<signin::Credentials> LoginDialogPrompt::askCredentials(const QString& presetId)
{
    frmLogin d;
    d.txtUserId->setText(presetId);
    (presetId.isEmpty() ? d.txtUserId : d.txtPassword)->setFocus();
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return signin::Credentials{d.txtUserId->text(), d.txtPassword->text()};
}

std::optional<signin::FirstAdministrator> LoginDialogPrompt::askFirstAdministrator()
{
    frmFirstAdministrator d;
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return signin::FirstAdministrator{d.txtUSERID->text(), d.txtUserName->text(), d.txtPassword->text(),
                                      d.txtConfirmPassword->text()};
}

void LoginDialogPrompt::tell(const msgbox::Box& box)
{
    msgbox::Show(box);
}

accounts::Account SignedInAccount()
{
    return {gAdminUserId, {}, gAdminUserType};
}

// ---------------------------------------------------------------------------------------------
// Account list

frmSystemAdmin::frmSystemAdmin()
    : RecordListWindow(QStringLiteral("frmSystemAdmin"), QStringLiteral("System Admin"),
                       {{"optAll", "All Record"}, {"OptUserID", "User ID"}, {"optUserName", "User Name"}}, 0, 0,
                       forms::RecordListRights::AllowEveryone)
{
    optAll = option(0);
    OptUserID = option(1);
    optUserName = option(2);
    OptUserID->setChecked(true);
    setColumns({QStringLiteral("User ID"), QStringLiteral("User Name"), QStringLiteral("User Type"),
                QStringLiteral("Failed Sign-ins"), QStringLiteral("Last Failed Sign-in")},
               {});
    lstView->header()->setSectionResizeMode(QHeaderView::Stretch);
    // Accounts are not printed, and a click on the list does nothing of its own; the Delete key
    // (without Shift, Ctrl or Alt) deletes as the Delete button does.
    cmdPrint->hide();
    rights_->onClick = nullptr;
    arrangeSearchInRow();
    placeInColumn({}, {});
    resize(760, 380);

    connect(optAll, &QRadioButton::clicked, this, &frmSystemAdmin::RefreshSystemAdminList);
}

void frmSystemAdmin::Form_Load(QWidget* caller)
{
    beginLoad(caller, QString());
    txtSearch->setText(gAdminUserId.trimmed());
    RefreshSystemAdminList();
    endLoad();
}

void frmSystemAdmin::applyRowRights(const QString& year, const QString& refNo)
{
    RecordListWindow::applyRowRights(year, refNo);
    cmdAdd->setEnabled(SignedInAccount().isAdmin());
}

void frmSystemAdmin::nothingListed(QPushButton* button)
{
    // Edit says it under the caution title, Delete under the program's own.
    if (button == cmdEdit)
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation, msgbox::kCaution);
    else
        RecordListWindow::nothingListed(button);
}

std::vector<accounts::Account> frmSystemAdmin::selection()
{
    if (optAll->isChecked())
        return accounts::listAccounts(gConnMain);
    const QString column = optUserName->isChecked() ? QStringLiteral("USERNAME") : QStringLiteral("USERID");
    return accounts::listAccounts(gConnMain, column, txtSearch->text());
}

void frmSystemAdmin::fill(const std::vector<accounts::Account>& rows)
{
    lstView->clear();
    for (const accounts::Account& a : rows) {
        // The failed sign-ins since the last successful one, in the workstation's own time.
        const accounts::FailedSignIns failed = accounts::failedSignIns(gConnMain, a.id);
        const QString last = failed.last.isValid()
                                 ? failed.last.toLocalTime().toString(QStringLiteral("dd MMM yyyy hh:mm:ss"))
                                 : QString();
        auto* item = new QTreeWidgetItem(
            lstView, {a.id, a.name, a.type, failed.count > 0 ? QString::number(failed.count) : QString(), last});
        item->setData(0, Qt::UserRole, a.id);
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

void frmSystemAdmin::RefreshSystemAdminList()
{
    forms::Reported([&] {
        if (!optAll->isChecked() && txtSearch->text().trimmed().isEmpty()) {
            lstView->clear();
            return;
        }
        fill(selection());
    });
}

void frmSystemAdmin::cmdSearch_Click()
{
    forms::Reported([&] {
        if (accounts::listAccounts(gConnMain).empty()) {
            msgbox::MsgBox(QStringLiteral("No record in the database  !"), msgbox::vbExclamation, msgbox::kCaution);
            return;
        }
        if (optAll->isChecked()) {
            RefreshSystemAdminList();
            return;
        }
        if (txtSearch->text().trimmed().isEmpty()) {
            msgbox::MsgBox(optUserName->isChecked() ? QStringLiteral("User Name expected !")
                                                    : QStringLiteral("User ID expected !"),
                           msgbox::vbExclamation, msgbox::kCaution);
            txtSearch->setFocus();
            return;
        }
        const auto rows = selection();
        if (rows.empty()) {
            msgbox::MsgBox(searchNotFound(QStringLiteral("Record not found  !")), msgbox::vbExclamation, msgbox::kCaution);
            return;
        }
        fill(rows);
    });
}

QString frmSystemAdmin::selectedId() const
{
    QTreeWidgetItem* item = lstView->currentItem();
    if (!item && lstView->topLevelItemCount() > 0)
        item = lstView->topLevelItem(0);
    return item ? item->data(0, Qt::UserRole).toString().trimmed() : QString();
}

void frmSystemAdmin::addRecord()
{
    if (!SignedInAccount().isAdmin()) {
        msgbox::MsgBox(QString::fromLatin1(accounts::kPermissionDenied), msgbox::vbCritical, msgbox::kCaution);
        return;
    }
    auto* w = forms::form<frmSystemAdminAdd>();
    forms::RefillOnSave(w, this, &frmSystemAdmin::RefreshSystemAdminList);
    w->Form_Load(this);
    forms::showModeless(w);
}

void frmSystemAdmin::editRecord(const Selection&)
{
    if (const auto r = accounts::mayManage(SignedInAccount(), selectedId())) {
        msgbox::MsgBox(r->message, msgbox::vbCritical, msgbox::kCaution);
        return;
    }
    auto* w = forms::form<frmSystemAdminEdit>();
    forms::RefillOnSave(w, this, &frmSystemAdmin::RefreshSystemAdminList);
    w->Form_Load(this, selectedId());
    forms::showModeless(w);
}

bool frmSystemAdmin::mayDelete(const Selection&)
{
    if (const auto r = accounts::mayManage(SignedInAccount(), selectedId())) {
        msgbox::MsgBox(r->message, msgbox::vbCritical, msgbox::kCaution);
        return false;
    }
    return true;
}

bool frmSystemAdmin::deleteRecord(const Selection&)
{
    store::Answer deleted;
    if (!forms::Reported([&] { deleted = accounts::deleteAccount(gConnMain, SignedInAccount(), selectedId()); }))
        return false;
    if (!deleted) {
        msgbox::MsgBox(deleted.refusal().message, msgbox::vbCritical, msgbox::kCaution);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Add

frmSystemAdminAdd::frmSystemAdminAdd()
{
    setObjectName(QStringLiteral("frmSystemAdminAdd"));
    setWindowTitle(QStringLiteral("System Admin - Add"));
    makeNewAccountBoxes(this, txtUSERID, txtUserName, txtPassword, txtConfirmPassword);
    QGroupBox* type = typeFrame(this, optAdmin, optUser);
    optUser->setChecked(true);
    cmdSave = button(this, "cmdSave", QStringLiteral("&Save"));
    layOutForm(this, newAccountRows(txtUSERID, txtUserName, txtPassword, txtConfirmPassword), type,
               adminui::buttonRow({cmdSave}), QSize(380, 240));
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

void frmSystemAdminAdd::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
    SnapshotFormValues(this);
}

store::Answer frmSystemAdminAdd::store()
{
    return accounts::addAccount(gConnMain, SignedInAccount(),
                                {txtUSERID->text(), txtUserName->text(), txtPassword->text(),
                                 txtConfirmPassword->text(), typeOf(optAdmin, optUser)});
}

void frmSystemAdminAdd::readyForNext()
{
    for (QLineEdit* e : {txtUSERID, txtUserName, txtPassword, txtConfirmPassword})
        e->clear();
}

// ---------------------------------------------------------------------------------------------
// Edit

frmSystemAdminEdit::frmSystemAdminEdit()
{
    setObjectName(QStringLiteral("frmSystemAdminEdit"));
    setWindowTitle(QStringLiteral("System Admin - Edit"));
    txtUSERID = readOnlyBox(this, "txtUSERID");
    txtUserName = lineEdit(this, "txtUserName");
    QGroupBox* type = typeFrame(this, optAdmin, optUser);
    cmdSave = button(this, "cmdSave", QStringLiteral("&Save"));
    cmdChangePassword = button(this, "cmdChangePassword", QStringLiteral("&Change Password"));
    layOutForm(this, labelledRows({{QStringLiteral("User ID"), txtUSERID}, {QStringLiteral("User Name"), txtUserName}}),
               type, adminui::buttonRow({cmdChangePassword, cmdSave}), QSize(380, 200));
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    connect(cmdChangePassword, &QPushButton::clicked, this, &frmSystemAdminEdit::cmdChangePassword_Click);
}

void frmSystemAdminEdit::Form_Load(QWidget* caller, const QString& id)
{
    forms::disableCallerWhileOpen(this, caller);
    forms::Reported([&] {
        version_ = accounts::accountVersion(gConnMain, id);
        if (const auto a = accounts::findAccount(gConnMain, id)) {
            txtUSERID->setText(a->id);
            txtUserName->setText(a->name);
            // The type as the rights read it: "ADMIN" is an administrator too.
            optAdmin->setChecked(a->isAdmin());
            optUser->setChecked(a->type.trimmed().compare(QLatin1String(accounts::kUser), Qt::CaseInsensitive) == 0);
        }
    });
    const bool admin = SignedInAccount().isAdmin();
    optAdmin->setEnabled(admin);
    optUser->setEnabled(admin);
    SnapshotFormValues(this);
}

store::Answer frmSystemAdminEdit::store()
{
    const QString type = typeOf(optAdmin, optUser);
    return accounts::updateAccount(gConnMain, SignedInAccount(), txtUSERID->text(), txtUserName->text(),
                                   type.isEmpty() ? std::nullopt : std::optional<QString>(type), &version_);
}

void frmSystemAdminEdit::reloadStored()
{
    // The stored account in place of the entry; the window stays open on it.
    Form_Load(nullptr, txtUSERID->text());
}

void frmSystemAdminEdit::cmdChangePassword_Click()
{
    gPasswordUserId = txtUSERID->text().trimmed();
    auto* w = forms::form<frmChangePassword>();
    w->Form_Load(this);
    forms::showModeless(w);
}

// ---------------------------------------------------------------------------------------------
// Change of password

frmChangePassword::frmChangePassword()
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("Change Password"));
    txtUSERID = readOnlyBox(this, "txtUSERID");
    txtName = readOnlyBox(this, "txtName");
    txtPassword = lineEdit(this, "txtPassword", true);
    txtNewPassword = lineEdit(this, "txtNewPassword", true);
    txtConfirmNewPassword = lineEdit(this, "txtConfirmNewPassword", true);
    txtNewPassword->setMaxLength(64);
    txtConfirmNewPassword->setMaxLength(64);
    cmdSave = button(this, "cmdSave", QStringLiteral("&Save"));
    layOutForm(this,
               labelledRows({{QStringLiteral("User ID"), txtUSERID},
                             {QStringLiteral("Name"), txtName},
                             {QStringLiteral("Old Password"), txtPassword},
                             {QStringLiteral("New Password"), txtNewPassword},
                             {QStringLiteral("Confirm New Password"), txtConfirmNewPassword}}),
               nullptr, adminui::buttonRow({cmdSave}), QSize(380, 220));
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

void frmChangePassword::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
    const bool fromEdit = caller && caller == forms::loaded<frmSystemAdminEdit>() && !gPasswordUserId.isEmpty();
    const QString id = (fromEdit ? gPasswordUserId : gAdminUserId).trimmed();
    forms::Reported([&] {
        if (const auto a = accounts::findAccount(gConnMain, id)) {
            txtUSERID->setText(a->id);
            txtName->setText(a->name);
        }
    });
    // One's own password needs the old one; an administrator resets another's without it.
    const bool own = txtUSERID->text().compare(gAdminUserId.trimmed(), Qt::CaseInsensitive) == 0;
    adminui::greyReadOnly(txtPassword, !own);
    SnapshotFormValues(this);
}

std::optional<store::Refusal> frmChangePassword::checkEntries()
{
    if (!txtUSERID->text().trimmed().isEmpty())
        return std::nullopt;
    return store::Refusal{.message = QStringLiteral("Record not found !")};
}

store::Answer frmChangePassword::store()
{
    return accounts::changePassword(gConnMain, SignedInAccount(), txtUSERID->text(), txtPassword->text(),
                                    txtNewPassword->text(), txtConfirmNewPassword->text());
}

void frmChangePassword::showRefusal(const store::Refusal& refusal)
{
    store::Refusal warning = refusal;
    warning.style = msgbox::vbExclamation;
    forms::RecordEntryWindow::showRefusal(warning);
}

void frmChangePassword::afterStored()
{
    msgbox::MsgBox(QStringLiteral("Record saved !"), msgbox::vbExclamation, msgbox::kCaution);
    for (QLineEdit* e : {txtPassword, txtNewPassword, txtConfirmNewPassword})
        e->clear();
}

// ---------------------------------------------------------------------------------------------

void registerAccountWindows()
{
    menu::registerCallerWindow<frmSystemAdmin>("frmSystemAdmin");
    menu::registerCallerWindow<frmChangePassword>("frmChangePassword");
}
