#include "administration/SecurityWindows.h"

#include "administration/window_parts.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/NotFound.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "session/Security.h"
#include "session/accounts.h"
#include "session/locks.h"
#include "shell/dialogs/mduFinderB.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using adminui::button;
using adminui::lineEdit;
using adminui::readOnlyBox;

namespace {

const QString kIndent = QStringLiteral("   ");
constexpr int kCompanyRole = Qt::UserRole;

const char* const kFunctionBoxes[6][3] = {
    {"AddCheck", "Lock Add", "lock add function"},
    {"EditCheck", "Lock Edit", "lock edit function"},
    {"DeleteCheck", "Lock Delete", "lock delete function"},
    {"PrintCheck", "Lock Print", "lock print function"},
    {"ImportExportCheck", "Lock Import/Export", "lock import/export function"},
    {"PostingCheck", "Lock Posting", "lock posting function"},
};
const QStringList kFlagHeaders{QStringLiteral("Lock Add"),    QStringLiteral("Lock Edit"),
                               QStringLiteral("Lock Delete"), QStringLiteral("Lock Print"),
                               QStringLiteral("Lock Import/Export"), QStringLiteral("Posting")};

QTreeWidget* checkList(QWidget* parent, const QStringList& headers)
{
    auto* l = forms::namedChild<QTreeWidget>(parent, QStringLiteral("ListView1"));
    l->setRootIsDecorated(false);
    l->setHeaderLabels(headers);
    return l;
}

bool isAdministrator()
{
    return gAdminUserType == QLatin1String(accounts::kAdmin);
}

// The restriction windows are an administrator's: refused (and the window closed) for anyone else.
bool refuseNonAdministrator(QWidget* window)
{
    if (isAdministrator())
        return false;
    msgbox::MsgBox(QString::fromLatin1(accounts::kPermissionDenied), msgbox::vbCritical, msgbox::kCaution);
    if (window)
        window->close();
    return true;
}

locks::Flags flagsOfRow(const QTreeWidgetItem* item, int first)
{
    locks::Flags f{};
    for (int i = 0; i < locks::kFunctions; ++i)
        f[static_cast<size_t>(i)] = item->text(first + i) == QLatin1String("1");
    return f;
}

void setFlagsOfRow(QTreeWidgetItem* item, int first, const locks::Flags& f)
{
    for (int i = 0; i < locks::kFunctions; ++i)
        item->setText(first + i, f[static_cast<size_t>(i)] ? QStringLiteral("1") : QStringLiteral("0"));
}

// Opens the lock window of a kind for gSecurityUserId, with `caller` disabled meanwhile.
void openLockWindow(int kind, QWidget* caller)
{
    if (kind == 0) {
        auto* w = forms::form<frmSystemSecurityLockYearOfAssessment1>();
        w->Form_Load(caller);
        forms::showModeless(w);
    } else {
        auto* w = forms::form<frmSystemSecurityLockYearReferenceNo1>();
        w->Form_Load(caller);
        forms::showModeless(w);
    }
}

QStringList allYears()
{
    QStringList years;
    db::Recordset rs = gConnMain.query(QStringLiteral("SELECT YA FROM YEAR_ASSESSMENT ORDER BY YA"));
    while (rs.next())
        years << rs.text(0).trimmed();
    return years;
}

// A lock window: its form above the list of locks, the function boxes under the list, then its
// buttons.
void layOutLocks(QWidget* w, QFormLayout* form, QTreeWidget* list, FunctionLockBoxes* functions, QHBoxLayout* buttons,
                 QSize size)
{
    auto* l = new QVBoxLayout(w);
    l->addLayout(form);
    l->addWidget(list, 1);
    l->addWidget(functions->frame());
    l->addLayout(buttons);
    w->resize(size);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

FunctionLockBoxes::FunctionLockBoxes(QWidget* parent, QTreeWidget* list, int firstFlagColumn)
    : QObject(parent), list_(list), first_(firstFlagColumn)
{
    auto* frame = forms::namedChild<QGroupBox>(parent, QStringLiteral("FunctionLockFrame"),
                                               QStringLiteral("Lock Accessibility by Functions"));
    auto* l = new QHBoxLayout(frame);
    for (int i = 0; i < locks::kFunctions; ++i) {
        auto* b = new QCheckBox(QString::fromLatin1(kFunctionBoxes[i][1]), frame);
        b->setObjectName(QString::fromLatin1(kFunctionBoxes[i][0]));
        b->setToolTip(QString::fromLatin1(kFunctionBoxes[i][2]));
        b->setChecked(true);
        boxes[static_cast<size_t>(i)] = b;
        l->addWidget(b);
        connect(b, &QCheckBox::toggled, this, [this, i](bool on) { boxChanged(i, on); });
    }
    CheckAllCheck = forms::namedChild<QCheckBox>(frame, QStringLiteral("CheckAllCheck"), QStringLiteral("Check All"));
    CheckAllCheck->setToolTip(QStringLiteral("lock all function"));
    CheckAllCheck->setChecked(true);
    l->addWidget(CheckAllCheck);
    connect(CheckAllCheck, &QCheckBox::clicked, this, &FunctionLockBoxes::checkAllChanged);
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { showRow(item); });
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 0)
            rowTicked(item);
    });
    frame_ = frame;
}

void FunctionLockBoxes::rowTicked(QTreeWidgetItem* item)
{
    // A row that is ticked locks what the boxes show at that moment; an unticked row locks
    // nothing and shows no flags.
    const bool ticked = item->checkState(0) == Qt::Checked;
    if (ticked && !item->text(first_).isEmpty())
        return;  // its flags are there already
    if (!ticked && item->text(first_).isEmpty())
        return;
    for (int i = 0; i < locks::kFunctions; ++i)
        item->setText(first_ + i, !ticked ? QString()
                                          : (boxes[static_cast<size_t>(i)]->isChecked() ? QStringLiteral("1")
                                                                                        : QStringLiteral("0")));
}

void FunctionLockBoxes::showRow(QTreeWidgetItem* item)
{
    // The boxes show the flags of a ticked row; on an unticked one they keep what is ticked in
    // them, for the row that is ticked next.
    if (!item || item->checkState(0) != Qt::Checked)
        return;
    showing_ = true;
    for (int i = 0; i < locks::kFunctions; ++i)
        boxes[static_cast<size_t>(i)]->setChecked(item->text(first_ + i) == QLatin1String("1"));
    showing_ = false;
    syncCheckAll();
}

void FunctionLockBoxes::boxChanged(int index, bool ticked)
{
    if (!showing_)
        if (QTreeWidgetItem* item = list_->currentItem(); item && item->checkState(0) == Qt::Checked)
            item->setText(first_ + index, ticked ? QStringLiteral("1") : QStringLiteral("0"));
    syncCheckAll();
}

void FunctionLockBoxes::checkAllChanged(bool ticked)
{
    for (QCheckBox* b : boxes)
        b->setChecked(ticked);
}

void FunctionLockBoxes::syncCheckAll()
{
    bool all = true;
    for (QCheckBox* b : boxes)
        all = all && b->isChecked();
    CheckAllCheck->setChecked(all);
}

// ---------------------------------------------------------------------------------------------
// Restricted-user list

frmSystemSecurity::frmSystemSecurity()
{
    setObjectName(QStringLiteral("frmSystemSecurity"));
    setWindowTitle(QStringLiteral("System Security"));
    auto* search = new QGroupBox(QStringLiteral("Search"), this);
    OptUserID = forms::namedChild<QRadioButton>(search, QStringLiteral("OptUserID"), QStringLiteral("User ID"));
    OptUserID->setChecked(true);
    optAllRecord =
        forms::namedChild<QRadioButton>(search, QStringLiteral("optAllRecord"), QStringLiteral("All Record"));
    txtSearch = forms::namedChild<QLineEdit>(search, QStringLiteral("txtSearch"));
    cmdSearch = button(search, "cmdSearch", QStringLiteral("..."));
    auto* sl = new QHBoxLayout(search);
    sl->addWidget(OptUserID);
    sl->addWidget(optAllRecord);
    sl->addWidget(txtSearch, 1);
    sl->addWidget(cmdSearch);
    ListView1 = checkList(this, {QStringLiteral("USER ID")});
    cmdAdd = button(this, "cmdAdd", QStringLiteral("&Add"));
    cmdEdit = button(this, "cmdEdit", QStringLiteral("&Edit"));
    cmdDelete = button(this, "cmdDelete", QStringLiteral("&Delete"));
    auto* bl = adminui::buttonRow({cmdAdd, cmdEdit, cmdDelete});
    auto* l = new QVBoxLayout(this);
    l->addWidget(search);
    l->addWidget(ListView1, 1);
    l->addLayout(bl);
    resize(460, 360);
    connect(optAllRecord, &QRadioButton::clicked, this, &frmSystemSecurity::RefreshSecurityUserList);
    connect(cmdSearch, &QPushButton::clicked, this, &frmSystemSecurity::cmdSearch_Click);
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmSystemSecurity::cmdSearch_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmSystemSecurity::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSystemSecurity::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSystemSecurity::cmdDelete_Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &frmSystemSecurity::cmdEdit_Click);
}

void frmSystemSecurity::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
}

void frmSystemSecurity::fillUsers(const QStringList& users)
{
    ListView1->clear();
    for (const QString& u : users)
        new QTreeWidgetItem(ListView1, {kIndent + u});
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

void frmSystemSecurity::listUsers(bool keepShown)
{
    if (!keepShown)
        ListView1->clear();
    const bool all = optAllRecord->isChecked();
    if (!all && txtSearch->text().trimmed().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("User ID expected !"), msgbox::vbExclamation, msgbox::kCaution);
        txtSearch->setFocus();
        return;
    }
    const QStringList users = locks::restrictedUsers(gConnMain, all ? QString() : txtSearch->text());
    if (users.isEmpty()) {
        const QString lookedFor =
            all ? QStringLiteral("No user has restrictions yet.")
                : QStringLiteral("No user ID with restrictions begins with \"%1\".").arg(txtSearch->text().trimmed());
        msgbox::MsgBox(
            notfound::Message(lookedFor, QStringLiteral("A user's restrictions are added with this window's Add "
                                                        "button, for an account entered first in the menu System, "
                                                        "\"System Admin (User Accounts)\".")),
            msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    fillUsers(users);
}

void frmSystemSecurity::RefreshSecurityUserList()
{
    forms::Reported([&] { listUsers(false); });
}

void frmSystemSecurity::cmdSearch_Click()
{
    forms::Reported([&] {
        if (locks::restrictedUsers(gConnMain).isEmpty()) {
            msgbox::MsgBox(QStringLiteral("No record in the database !"), msgbox::vbExclamation, msgbox::kCaution);
            return;
        }
        // A search by user id keeps the rows shown when it finds nothing.
        listUsers(!optAllRecord->isChecked());
    });
}

QString frmSystemSecurity::listedUser(const QString& title) const
{
    if (ListView1->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbExclamation, title);
        return {};
    }
    QTreeWidgetItem* item = ListView1->currentItem() ? ListView1->currentItem() : ListView1->topLevelItem(0);
    return item->text(0).trimmed();
}

void frmSystemSecurity::cmdAdd_Click()
{
    if (refuseNonAdministrator(nullptr))
        return;
    gSecurityMode = QStringLiteral("Add");
    auto* w = forms::form<frmSystemSecurityAdd>();
    w->Form_Load(this);
    forms::showModeless(w);
}

void frmSystemSecurity::cmdEdit_Click()
{
    const QString user = listedUser(QString());
    if (user.isEmpty())
        return;
    gSecurityMode = QStringLiteral("Edit");
    gSecurityUserId = user;
    auto* w = forms::form<frmSystemSecurityEdit>();
    w->Form_Load(this);
    forms::showModeless(w);
}

void frmSystemSecurity::cmdDelete_Click()
{
    const QString user = listedUser(msgbox::kCaution);
    if (user.isEmpty() || refuseNonAdministrator(nullptr))
        return;
    if (msgbox::MsgBox(QStringLiteral("are you confirm to delete all the record that related to this user ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution) != msgbox::vbYes)
        return;
    if (!forms::Reported([&] {
            locks::deleteUserLocks(gConnMain, user);
            gSecurity.forgetLocks();
        }))
        return;
    RefreshSecurityUserList();
}

// ---------------------------------------------------------------------------------------------
// Add and edit: the user and the lock kind

void RestrictedUserWindow::build(const char* name, const QString& title, QWidget* userBox)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID "), userBox);
    auto* frame = new QGroupBox(QStringLiteral("Lock Type"), this);
    optLockedType1[0] = new QRadioButton(QStringLiteral("Lock Accessibility by Year of Assessment "), frame);
    optLockedType1[1] =
        new QRadioButton(QStringLiteral("Lock Accessibility by Year of Assessment and Reference No"), frame);
    auto* kinds = new QVBoxLayout(frame);
    for (int i = 0; i < 2; ++i) {
        QRadioButton* o = optLockedType1[static_cast<size_t>(i)];
        o->setObjectName(QStringLiteral("optLockedType1_%1").arg(i));
        kinds->addWidget(o);
        connect(o, &QRadioButton::clicked, this, [this, i] { optLockedType1_Click(i); });
    }
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(frame);
}

void RestrictedUserWindow::optLockedType1_Click(int index)
{
    const QString user = chosenUser(index);
    if (user.isEmpty())
        return;
    gSecurityUserId = user;
    gSecurityMode = mode();
    openLockWindow(index, this);
}

void RestrictedUserWindow::clearLockKinds()
{
    for (QRadioButton* o : optLockedType1) {
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
    }
}

frmSystemSecurityAdd::frmSystemSecurityAdd()
{
    cboUserID = forms::namedChild<QComboBox>(this, QStringLiteral("cboUserID"));
    cboUserID->setEditable(true);
    build("frmSystemSecurityAdd", QStringLiteral("System Security - Add"), cboUserID);
}

void frmSystemSecurityAdd::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
    cboUserID->clear();
    forms::Reported([&] {
        for (const accounts::Account& a : accounts::listAccounts(gConnMain))
            cboUserID->addItem(a.id);
    });
    cboUserID->setCurrentIndex(-1);
    cboUserID->setEditText(QString());
}

QString frmSystemSecurityAdd::chosenUser(int kind)
{
    const QString user = cboUserID->currentText().trimmed();
    if (user.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("User ID expected !"), msgbox::vbExclamation, msgbox::kCaution);
        cboUserID->setFocus();
        clearLockKinds();
        return {};
    }
    bool has = false;
    if (!forms::Reported(
            [&] { has = kind == 0 ? locks::hasYearLocks(gConnMain, user) : locks::hasTaxpayerLocks(gConnMain, user); }))
        return {};
    if (has) {
        msgbox::MsgBox(QStringLiteral("the user already exist, cannot add new record !"), msgbox::vbCritical);
        cboUserID->setEditText(QString());
        cboUserID->setFocus();
        clearLockKinds();
        return {};
    }
    return user;
}

frmSystemSecurityEdit::frmSystemSecurityEdit()
{
    txtUSERIDEdit = readOnlyBox(this, "txtUSERIDEdit");
    build("frmSystemSecurityEdit", QStringLiteral("System Security - Edit"), txtUSERIDEdit);
}

void frmSystemSecurityEdit::Form_Load(QWidget* caller)
{
    forms::disableCallerWhileOpen(this, caller);
    txtUSERIDEdit->setText(gSecurityUserId.trimmed());
}

QString frmSystemSecurityEdit::chosenUser(int)
{
    return txtUSERIDEdit->text().trimmed();
}

// ---------------------------------------------------------------------------------------------
// What the lock windows share

LockWindow::LockWindow(const char* name, const QString& title)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    txtUSERID = readOnlyBox(this, "txtUSERID");
}

bool LockWindow::beginLoad(QWidget* caller)
{
    if (refuseNonAdministrator(this))
        return false;
    forms::disableCallerWhileOpen(this, caller);
    // The opener's lock kinds are cleared, so that the same kind can be chosen again.
    for (RestrictedUserWindow* opener : {static_cast<RestrictedUserWindow*>(forms::loaded<frmSystemSecurityAdd>()),
                                         static_cast<RestrictedUserWindow*>(forms::loaded<frmSystemSecurityEdit>())})
        if (opener)
            opener->clearLockKinds();
    txtUSERID->setText(gSecurityUserId.trimmed());
    return true;
}

bool LockWindow::saveAllowed() const
{
    return !refuseNonAdministrator(nullptr);
}

void LockWindow::recordStored(const store::Answer&)
{
    // The rights checker reads the new locks at its next question.
    gSecurity.forgetLocks();
}

void LockWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Year locks

frmSystemSecurityLockYearOfAssessment1::frmSystemSecurityLockYearOfAssessment1()
    : LockWindow("frmSystemSecurityLockYearOfAssessment1", QStringLiteral("System Security - Lock Year of Assessment"))
{
    ListView1 = checkList(this, {QStringLiteral("Year Of Assessment")});
    LockBt2 = button(this, "LockBt2", QStringLiteral("Save"));
    LockBt2->setToolTip(QStringLiteral("lock"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID"), txtUSERID);
    auto* bl = adminui::buttonRow({LockBt2});
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(ListView1, 1);
    l->addLayout(bl);
    resize(380, 420);
    connect(LockBt2, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

void frmSystemSecurityLockYearOfAssessment1::Form_Load(QWidget* caller)
{
    if (!beginLoad(caller))
        return;
    forms::Reported([&] {
        display();
        // What is stored is shown (in add mode the add window made sure there is none), so that
        // every save replaces the year locks it shows.
        version_ = locks::yearLocksVersion(gConnMain, txtUSERID->text());
        const QStringList stored = locks::yearLocks(gConnMain, txtUSERID->text());
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ListView1->topLevelItem(i);
            if (stored.contains(item->text(0).right(4)))
                item->setCheckState(0, Qt::Checked);
        }
    });
}

void frmSystemSecurityLockYearOfAssessment1::display()
{
    ListView1->clear();
    for (const QString& y : allYears()) {
        auto* item = new QTreeWidgetItem(ListView1, {kIndent + y});
        item->setCheckState(0, Qt::Unchecked);
    }
}

store::Answer frmSystemSecurityLockYearOfAssessment1::store()
{
    QStringList years;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
            years << ListView1->topLevelItem(i)->text(0).trimmed().right(4);
    return locks::saveYearLocks(gConnMain, txtUSERID->text(), years, true, &version_);
}

void frmSystemSecurityLockYearOfAssessment1::reloadStored()
{
    // The stored locks in place of the ticks; the window stays open on them.
    Form_Load(nullptr);
}

void frmSystemSecurityLockYearOfAssessment1::recordStored(const store::Answer& answer)
{
    LockWindow::recordStored(answer);
    gSecurityMode = QStringLiteral("Edit");
}

// ---------------------------------------------------------------------------------------------
// Taxpayer-and-year locks

frmSystemSecurityLockYearReferenceNo1::frmSystemSecurityLockYearReferenceNo1()
    : LockWindow("frmSystemSecurityLockYearReferenceNo1",
                 QStringLiteral("System Security - Lock Year of Assessment and Reference No"))
{
    cboYear = forms::namedChild<QComboBox>(this, QStringLiteral("cboYear"));
    cboYear->setEditable(true);
    Toolbar2 = new tpui::LookupBar(this, QStringLiteral("Toolbar2"), false);
    ListView1 = checkList(this, QStringList{QStringLiteral("Reference No"), QStringLiteral("Name")} + kFlagHeaders);
    ListView1->setColumnWidth(0, 150);
    ListView1->setColumnWidth(1, 240);
    functions = new FunctionLockBoxes(this, ListView1, 2);
    cmdlock = button(this, "cmdlock", QStringLiteral("Save"));
    cmdModule = button(this, "cmdModule", QStringLiteral("Select Modules"));
    cmdModule->setToolTip(QStringLiteral("Click the Button to select modules that you need to Lock"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID"), txtUSERID);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(cboYear);
    yearRow->addWidget(Toolbar2);
    yearRow->addStretch(1);
    form->addRow(QStringLiteral("Year Of Assessment"), yearRow);
    layOutLocks(this, form, ListView1, functions, adminui::buttonRow({cmdModule, cmdlock}), QSize(1000, 520));
    connect(cboYear, &QComboBox::currentTextChanged, this, &frmSystemSecurityLockYearReferenceNo1::cboYear_Change);
    connect(cmdlock, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
    connect(cmdModule, &QPushButton::clicked, this, &frmSystemSecurityLockYearReferenceNo1::cmdModule_Click);
    Toolbar2->onButton = [this](const QString& key) { Toolbar2_ButtonClick(key); };
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        item->setCheckState(0, Qt::Checked);
        cmdModule_Click();
    });
}

void frmSystemSecurityLockYearReferenceNo1::Form_Load(QWidget* caller)
{
    if (!beginLoad(caller))
        return;
    loading_ = true;
    forms::Reported([&] {
        cboYear->clear();
        cboYear->addItems(allYears());
        // The latest year with stored locks opens; without any, no year is chosen.
        const QString latest = locks::latestTaxpayerLockYear(gConnMain, txtUSERID->text());
        cboYear->setCurrentIndex(-1);
        cboYear->setEditText(latest);
        FillTaxpayerList();
        loadStored();
    });
    loading_ = false;
}

void frmSystemSecurityLockYearReferenceNo1::FillTaxpayerList()
{
    ListView1->clear();
    db::Recordset rs = gConnMain.query(
        QStringLiteral("SELECT TP_REF_NO_PREFIX, TP_REF_NO1, TP_REF_NO2, TP_REF_NO3, TP_NAME, %1 AS COMPANY "
                       "FROM TAXP_PROFILE ORDER BY TP_REF_NO1, TP_REF_NO2, TP_REF_NO3")
            .arg(RefNoSql()));
    while (rs.next()) {
        QString reference;
        for (int c = 0; c < 4; ++c)
            reference += rs.text(c).trimmed();
        auto* item = new QTreeWidgetItem(ListView1, {kIndent + reference, rs.text(4)});
        item->setData(0, kCompanyRole, rs.text(QStringLiteral("COMPANY")).trimmed());
        item->setCheckState(0, Qt::Unchecked);
    }
    for (QCheckBox* b : functions->boxes)
        b->setChecked(true);
    functions->CheckAllCheck->setChecked(true);
}

void frmSystemSecurityLockYearReferenceNo1::loadStored()
{
    const QString year = cboYear->currentText().trimmed();
    version_ = db::RecordVersion();
    if (year.isEmpty())
        return;
    version_ = locks::taxpayerLocksVersion(gConnMain, txtUSERID->text(), year);
    for (const locks::TaxpayerLock& t : locks::taxpayerLocks(gConnMain, txtUSERID->text(), year))
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ListView1->topLevelItem(i);
            if (item->data(0, kCompanyRole).toString() == t.company) {
                item->setCheckState(0, Qt::Checked);
                setFlagsOfRow(item, 2, t.flags);
            }
        }
    functions->showRow(ListView1->currentItem());
}

void frmSystemSecurityLockYearReferenceNo1::cboYear_Change()
{
    if (loading_)
        return;
    forms::Reported([&] {
        FillTaxpayerList();
        loadStored();
    });
}

QString frmSystemSecurityLockYearReferenceNo1::selectedReference() const
{
    QTreeWidgetItem* item = ListView1->currentItem();
    return item ? item->text(0).trimmed() : QString();
}

QString frmSystemSecurityLockYearReferenceNo1::selectedCompany() const
{
    QTreeWidgetItem* item = ListView1->currentItem();
    return item ? item->data(0, kCompanyRole).toString() : QString();
}

void frmSystemSecurityLockYearReferenceNo1::Toolbar2_ButtonClick(const QString& key)
{
    const QString typed = cboYear->currentText().trimmed();
    if (!typed.isEmpty() && !forms::Reported([&] {
            bool begins = false;
            for (const QString& y : allYears())
                begins = begins || y.startsWith(typed);
            if (!begins)
                cboYear->setEditText(QString());
        }))
        return;
    if (key == QLatin1String("Search")) {
        gFinderTarget = cboYear;
        FindYearOfAssessment(QStringLiteral("System Security"));
    }
}

std::optional<QString> frmSystemSecurityLockYearReferenceNo1::checkedYear()
{
    const QString year = cboYear->currentText().trimmed();
    if (year.isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Year Of assessment expected !"), msgbox::vbExclamation, msgbox::kCaution);
        cboYear->setFocus();
        return std::nullopt;
    }
    // A lock of a year that does not exist would lock nothing the user can reach, and hide the
    // mistake: the year must be a year of assessment.
    bool known = false;
    if (!forms::Reported([&] { known = allYears().contains(year); }))
        return std::nullopt;
    if (!known) {
        msgbox::MsgBox(QStringLiteral("%1 is not a Year Of Assessment !").arg(year), msgbox::vbExclamation, msgbox::kCaution);
        cboYear->setFocus();
        return std::nullopt;
    }
    return year;
}

std::optional<store::Refusal> frmSystemSecurityLockYearReferenceNo1::checkEntries()
{
    // The year's check says its refusal itself.
    if (!checkedYear())
        return store::Refusal{};
    return std::nullopt;
}

store::Answer frmSystemSecurityLockYearReferenceNo1::store()
{
    std::vector<locks::TaxpayerLock> marked;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            marked.push_back({item->data(0, kCompanyRole).toString(), flagsOfRow(item, 2)});
    }
    // The stored locks of the year were loaded into the list, so the save replaces them.
    return locks::saveTaxpayerLocks(gConnMain, txtUSERID->text(), cboYear->currentText().trimmed(), marked, true,
                                    &version_);
}

void frmSystemSecurityLockYearReferenceNo1::cmdModule_Click()
{
    if (!checkedYear())
        return;
    if (selectedCompany().isEmpty()) {
        msgbox::MsgBox(QStringLiteral("Reference No. expected !"), msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    auto* w = forms::form<frmSystemSecurityLockModule>();
    w->Form_Load(this, cboYear->currentText().trimmed(), selectedReference(), selectedCompany());
    forms::showModeless(w);
}

// ---------------------------------------------------------------------------------------------
// Module locks

frmSystemSecurityLockModule::frmSystemSecurityLockModule()
    : LockWindow("frmSystemSecurityLockModule", QStringLiteral("System Security - Lock Module"))
{
    txtyear = readOnlyBox(this, "txtyear");
    txtReferenceNo = readOnlyBox(this, "txtReferenceNo");
    ListView1 = checkList(this, QStringList{QStringLiteral("Child"), QStringLiteral("Module ")} + kFlagHeaders);
    ListView1->setColumnWidth(0, 290);
    ListView1->setColumnWidth(1, 300);
    functions = new FunctionLockBoxes(this, ListView1, 2);
    cmdSave = button(this, "cmdSave", QStringLiteral("Lock"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User ID"), txtUSERID);
    form->addRow(QStringLiteral("Year Of Assessment"), txtyear);
    form->addRow(QStringLiteral("Reference No"), txtReferenceNo);
    layOutLocks(this, form, ListView1, functions, adminui::buttonRow({cmdSave}), QSize(1190, 560));
    connect(cmdSave, &QPushButton::clicked, this, &forms::RecordEntryWindow::cmdSave_Click);
}

void frmSystemSecurityLockModule::Form_Load(QWidget* caller, const QString& year, const QString& reference,
                                            const QString& company)
{
    if (!beginLoad(caller))
        return;
    txtyear->setText(year.trimmed());
    txtReferenceNo->setText(reference.trimmed());
    company_ = company.trimmed();
    forms::Reported([&] {
        ListView1->clear();
        // The Child column names the menu group as the tree shows it, not its internal key.
        QHash<QString, QString> groups;
        {
            db::Recordset tree = gConnMain.query(QStringLiteral("SELECT CHILD, CAPTION FROM TREEVIEW"));
            while (tree.next())
                if (!tree.text(1).trimmed().isEmpty())
                    groups.insert(tree.text(0).trimmed(), tree.text(1).trimmed());
        }
        db::Recordset rs = gConnMain.query(QStringLiteral("SELECT CHILD, MODULENAME FROM MODULE ORDER BY MODULENAME"));
        while (rs.next()) {
            const QString child = rs.text(0).trimmed();
            auto* item = new QTreeWidgetItem(ListView1, {kIndent + groups.value(child, child), rs.text(1)});
            item->setCheckState(0, Qt::Unchecked);
        }
        // The taxpayer's stored module locks of the year: every item with the stored code.
        version_ = locks::moduleLocksVersion(gConnMain, txtUSERID->text(), company_, year);
        for (const locks::ModuleLock& m : locks::moduleLocks(gConnMain, txtUSERID->text(), company_, year))
            for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = ListView1->topLevelItem(i);
                if (locks::menuCode(item->text(1)).compare(m.module, Qt::CaseInsensitive) == 0) {
                    item->setCheckState(0, Qt::Checked);
                    setFlagsOfRow(item, 2, m.flags);
                }
            }
    });
}

store::Answer frmSystemSecurityLockModule::store()
{
    std::vector<locks::ModuleLock> ticked;
    QStringList codes;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        const QString code = locks::menuCode(item->text(1));
        // Items of different trees share a code: one row per code, as the code is what locks.
        if (item->checkState(0) == Qt::Checked && !codes.contains(code)) {
            codes << code;
            ticked.push_back({code, flagsOfRow(item, 2)});
        }
    }
    return locks::saveModuleLocks(gConnMain, txtUSERID->text(), company_, txtyear->text(), ticked, true, &version_);
}

void frmSystemSecurityLockModule::reloadStored()
{
    // The stored locks in place of the ticks; the window stays open on them.
    Form_Load(nullptr, txtyear->text(), txtReferenceNo->text(), company_);
}

// ---------------------------------------------------------------------------------------------

void registerSecurityWindows()
{
    menu::registerMenuWindow(QStringLiteral("frmSystemSecurity"), []() -> QWidget* {
        if (auto* open = forms::loaded<frmSystemSecurity>())
            return open;
        if (!isAdministrator()) {
            msgbox::MsgBox(QString::fromLatin1(accounts::kPermissionDenied), msgbox::vbCritical, msgbox::kCaution);
            return nullptr;
        }
        auto* w = forms::form<frmSystemSecurity>();
        w->Form_Load(mainwindow::window());
        return w;
    });
}
