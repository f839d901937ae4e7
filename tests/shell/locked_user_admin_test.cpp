// The locks an administrator sets on the restricted user CLERK, through the K.2 windows, and the
// sign-in CLERK meets: every restricted user listed, the year of a taxpayer lock looked up and
// checked, a module lock stored and shown as ticked; passwords of 8 characters taken as typed,
// a wait after five failed sign-ins, PBKDF2 rounds, an older plain password changed before
// anything opens. On both engines.

#include "TestText.h"
#include "LockedUserFixture.h"

#include "administration/AccountWindows.h"
#include "administration/SecurityWindows.h"
#include "platform/msgbox.h"
#include "session/SignIn.h"
#include "session/accounts.h"
#include "shell/dialogs/frmFinderB.h"
#include "session/locks.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

using locked_user::kClerk;

class LockedUserAdministration : public locked_user::LockedUserWindows {
protected:
    void SetUp() override
    {
        LockedUserWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerAccountWindows();
        registerSecurityWindows();
        addYears({S("2009"), S("2010")});
        addTaxpayer(S("7000"), S("0"), S("1"), S("LIM AH SENG"));
    }
    void asAdministrator()
    {
        gUserId = gAdminUserId = S("ADMIN");
        gAdminUserType = S("Admin");
    }
    QTreeWidgetItem* row(QTreeWidget* list, int column, const QString& text)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(column).trimmed() == text)
                return list->topLevelItem(i);
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }
    // The taxpayer-and-year lock window for CLERK, opened from K.2's add window.
    frmSystemSecurityLockYearReferenceNo1* taxpayerLocks()
    {
        auto* add = forms::form<frmSystemSecurityAdd>();
        add->Form_Load(nullptr);
        add->cboUserID->setEditText(kClerk);
        add->optLockedType1[1]->click();
        return forms::loaded<frmSystemSecurityLockYearReferenceNo1>();
    }
    void addAccount(const char* id, const char* password, const char* type = "User")
    {
        ASSERT_TRUE(accounts::addAccount(db(), {S("ADMIN"), {}, S("Admin")},
                                         {S(id), S(id), S(password), S(password), S(type)}));
    }
    QString storedPassword(const char* id)
    {
        return db().scalar(S("SELECT PASSWORD FROM SYSTEMADMIN WHERE UPPER(USERID) = UPPER(?)"), {S(id)}).toString();
    }
    bool signInAs(const char* id, const char* password)
    {
        signIn->credentials = {signin::Credentials{S(id), S(password)}};
        signIn->fallback = std::nullopt;
        gUserId.clear();
        return signin::SignIn(QString());
    }
};

TEST_P(LockedUserAdministration, TheRestrictedUserListShowsAUserWhoseLocksAreAllModuleLocks)
{
    locks::saveModuleLocks(db(), kClerk, S("700001"), S("2010"), {{S("A.7"), locks::kAllLocked}}, true);
    asAdministrator();
    auto* list = open<frmSystemSecurity>("frmSystemSecurity", 1004);
    ASSERT_NE(list, nullptr);
    list->optAllRecord->click();
    ASSERT_EQ(list->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(list->ListView1->topLevelItem(0)->text(0).trimmed(), kClerk);
    list->OptUserID->click();
    list->txtSearch->setText(S("cle"));
    list->cmdSearch->click();
    EXPECT_EQ(list->ListView1->topLevelItemCount(), 1);
}

TEST_P(LockedUserAdministration, TheAccountListLeavesAddToAdministratorsAndRefillsAfterASaveOrDelete)
{
    addAccount("boss", "a fair password", "Admin");
    addAccount("clerk", "the right one");

    // A user may not add an account, and may not edit another's, whichever row is current.
    auto* list = open<frmSystemAdmin>("frmSystemAdmin", 1004);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->cmdPrint->isVisible());
    list->optAll->click();
    const int listed = list->lstView->topLevelItemCount();
    ASSERT_GE(listed, 2);
    EXPECT_FALSE(list->cmdAdd->isEnabled());
    boxes->shown.clear();
    list->cmdAdd_Click();
    EXPECT_EQ(boxes->texts(), std::vector<QString>{QString::fromLatin1(accounts::kPermissionDenied)});
    list->lstView->setCurrentItem(row(list->lstView, 0, S("boss")));
    boxes->shown.clear();
    list->cmdEdit->click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].title, S("Caution"));
    EXPECT_EQ(forms::loaded<frmSystemAdminEdit>(), nullptr);
    list->close();
    processEvents();

    // An administrator: Edit and Delete on an empty list say so, each under its own title.
    asAdministrator();
    list = open<frmSystemAdmin>("frmSystemAdmin", 1004);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->cmdAdd->isEnabled());
    list->txtSearch->setText(S("nobody"));
    list->RefreshSystemAdminList();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 0);
    boxes->shown.clear();
    list->cmdEdit->click();
    list->cmdDelete->click();
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].text, S("No record is listed !"));
    EXPECT_EQ(boxes->shown[0].title, S("Caution"));
    EXPECT_EQ(boxes->shown[1].text, S("No record is listed !"));
    EXPECT_EQ(boxes->shown[1].title, msgbox::appTitle());

    // A saved account shows in the list at once; a deleted one leaves it.
    list->optAll->click();
    list->cmdAdd->click();
    auto* add = forms::loaded<frmSystemAdminAdd>();
    ASSERT_NE(add, nullptr);
    add->txtUSERID->setText(S("newbie"));
    add->txtUserName->setText(S("The Newcomer"));
    add->txtPassword->setText(S("a fair password"));
    add->txtConfirmPassword->setText(S("a fair password"));
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    add->close();
    processEvents();
    EXPECT_EQ(list->lstView->topLevelItemCount(), listed + 1);
    ASSERT_NE(row(list->lstView, 0, S("newbie")), nullptr);
    list->lstView->setCurrentItem(row(list->lstView, 0, S("newbie")));
    boxes->queue(msgbox::vbYes);
    list->cmdDelete->click();
    EXPECT_FALSE(accounts::findAccount(db(), S("newbie")));
    EXPECT_EQ(list->lstView->topLevelItemCount(), listed);
}

TEST_P(LockedUserAdministration, TheTaxpayerLockWindowLooksUpItsYearAndRefusesOneThatIsNone)
{
    asAdministrator();
    auto* w = taxpayerLocks();
    ASSERT_NE(w, nullptr);
    // A mistyped year is refused, and nothing is stored.
    w->cboYear->setEditText(S("2O10"));
    row(w->ListView1, 0, S("OG700001"))->setCheckState(0, Qt::Checked);
    boxes->shown.clear();
    w->cmdlock->click();
    EXPECT_EQ(boxes->texts(), std::vector<QString>{S("2O10 is not a Year Of Assessment !")});
    EXPECT_EQ(count(S("SECURITY_ACCESS"), S("1 = 1")), 0);
    w->cmdModule->click();
    EXPECT_EQ(boxes->texts().back(), S("2O10 is not a Year Of Assessment !"));
    EXPECT_EQ(forms::loaded<frmSystemSecurityLockModule>(), nullptr);

    // The look-up empties a text that no year begins with, keeps the beginning of one, and opens
    // the year look-up for the box.
    w->Toolbar2->click(S("Search"));
    EXPECT_EQ(w->cboYear->currentText(), QString());
    ASSERT_NE(forms::loaded<frmFinderB>(), nullptr);
    forms::loaded<frmFinderB>()->close();
    processEvents();
    w->cboYear->setEditText(S("201"));
    w->Toolbar2->click(S("Search"));
    EXPECT_EQ(w->cboYear->currentText(), S("201"));
    ASSERT_NE(forms::loaded<frmFinderB>(), nullptr);
    forms::loaded<frmFinderB>()->close();
    processEvents();

    // A year of assessment is stored.
    w->cboYear->setEditText(S("2010"));
    row(w->ListView1, 0, S("OG700001"))->setCheckState(0, Qt::Checked);
    w->cmdlock->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    EXPECT_EQ(locks::taxpayerLocks(db(), kClerk, S("2010")).size(), 1u);
}

TEST_P(LockedUserAdministration, AModuleLockStoresAndShowsWhatWasTicked)
{
    asAdministrator();
    auto* w = taxpayerLocks();
    ASSERT_NE(w, nullptr);
    w->cboYear->setEditText(S("2010"));
    w->ListView1->setCurrentItem(row(w->ListView1, 0, S("OG700001")));
    w->cmdModule->click();
    auto* m = forms::loaded<frmSystemSecurityLockModule>();
    ASSERT_NE(m, nullptr);

    // Nothing is locked yet: no row shows a flag, and the groups show as the tree names them.
    QTreeWidgetItem* a7 = row(m->ListView1, 1, S("A.7   Tax Payer Information"));
    ASSERT_NE(a7, nullptr);
    EXPECT_EQ(a7->text(0).trimmed(), S("A.   Master Data"));
    for (int i = 0; i < m->ListView1->topLevelItemCount(); ++i)
        for (int c = 2; c < 8; ++c)
            ASSERT_EQ(m->ListView1->topLevelItem(i)->text(c), QString()) << "row " << i << " column " << c;

    // The administrator sets the boxes to Lock Delete alone, then ticks A.7 (another row is the
    // selected one meanwhile): A.7 locks Delete alone.
    m->ListView1->setCurrentItem(m->ListView1->topLevelItem(0));
    m->functions->CheckAllCheck->click();
    m->functions->boxes[2]->click();
    a7->setCheckState(0, Qt::Checked);
    EXPECT_EQ(a7->text(4), S("1"));
    EXPECT_EQ(a7->text(2), S("0"));
    EXPECT_EQ(m->ListView1->topLevelItem(0)->text(2), QString()) << "the selected row is not ticked";
    m->cmdSave->click();
    const auto stored = locks::moduleLocks(db(), kClerk, S("700001"), S("2010"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].module, S("A.7"));
    EXPECT_EQ(stored[0].flags, (locks::Flags{false, false, true, false, false, false}));
    m->close();
    processEvents();

    // Opened again, the stored lock shows; an unticked row shows nothing.
    w->cmdModule->click();
    m = forms::loaded<frmSystemSecurityLockModule>();
    ASSERT_NE(m, nullptr);
    a7 = row(m->ListView1, 1, S("A.7   Tax Payer Information"));
    EXPECT_EQ(a7->checkState(0), Qt::Checked);
    QStringList flags;
    for (int c = 2; c < 8; ++c)
        flags << a7->text(c);
    EXPECT_EQ(flags, (QStringList{S("0"), S("0"), S("1"), S("0"), S("0"), S("0")}));

    // For the clerk: his delete of the taxpayer is refused, his edit is not.
    gUserId = kClerk;
    gSecurity.forgetLocks();
    EXPECT_FALSE(gSecurity.SecAll(kClerk, S("2010"), S("700001"), S("107"), S("Delete")));
    EXPECT_TRUE(gSecurity.SecAll(kClerk, S("2010"), S("700001"), S("107"), S("Edit")));
}

// A pasted id kept a control character that no one could type again at the sign-in, and an id
// longer than its column was stored by one engine and refused by the other in its own words.
TEST_P(LockedUserAdministration, HostileTextPastedIntoAnAccountIsTakenWithoutItsControlsOrRefusedByItsBox)
{
    asAdministrator();
    auto* add = forms::form<frmSystemAdminAdd>();
    add->Form_Load(nullptr);
    add->show();
    processEvents();
    add->txtUSERID->insert(S("clerk\x0B"));
    add->txtUserName->insert(S("The\tClerk\r\n"));
    EXPECT_EQ(add->txtUSERID->text(), S("clerk"));
    EXPECT_EQ(add->txtUserName->text(), S("The Clerk "));
    add->txtPassword->setText(S("pass\x01word"));
    EXPECT_EQ(add->txtPassword->text(), S("pass\x01word")) << "a password is taken as typed";
    add->txtConfirmPassword->setText(S("pass\x01word"));
    add->optUser->setChecked(true);
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    EXPECT_TRUE(signInAs("clerk", "pass\x01word"));

    asAdministrator();
    add->txtUSERID->setText(QString(60, QLatin1Char('A')));
    add->txtUserName->setText(S("Long"));
    add->txtPassword->setText(S("password"));
    add->txtConfirmPassword->setText(S("password"));
    add->optUser->setChecked(true);
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("User ID is too long: at most 50 characters !"));
    EXPECT_EQ(QApplication::focusWidget(), add->txtUSERID);
    EXPECT_FALSE(accounts::findAccount(db(), QString(60, QLatin1Char('A'))));
    boxes->queue(msgbox::vbNo);  // "Do you want to save changes?"
    add->close();
    processEvents();
}

TEST_P(LockedUserAdministration, ANewPasswordHasEightCharactersTakenAsTyped)
{
    asAdministrator();
    auto* add = forms::form<frmSystemAdminAdd>();
    add->Form_Load(nullptr);
    auto enter = [&](const char* password) {
        add->txtUSERID->setText(kClerk);
        add->txtUserName->setText(S("The Clerk"));
        add->txtPassword->setText(S(password));
        add->txtConfirmPassword->setText(S(password));
        add->optUser->setChecked(true);
        add->cmdSave->click();
    };
    enter("seven77");
    EXPECT_EQ(boxes->texts().back(), S("A password needs at least 8 characters !"));
    EXPECT_FALSE(accounts::findAccount(db(), kClerk));
    enter(" pass 1 ");
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));

    // The blanks are part of it.
    EXPECT_FALSE(signInAs("clerk", "pass 1"));
    EXPECT_TRUE(signInAs("clerk", " pass 1 "));
    EXPECT_EQ(gUserId, kClerk);
    EXPECT_EQ(gAdminUserType, S("User"));

    // His own change of password follows the same rule.
    auto* change = forms::form<frmChangePassword>();
    change->Form_Load(nullptr);
    change->txtPassword->setText(S(" pass 1 "));
    change->txtNewPassword->setText(S("short"));
    change->txtConfirmNewPassword->setText(S("short"));
    change->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("A password needs at least 8 characters !"));
    EXPECT_TRUE(signInAs("clerk", " pass 1 "));
}

TEST_P(LockedUserAdministration, FiveFailedSignInsInARowMakeTheNextTryWaitAcrossStarts)
{
    addAccount("clerk", "the right one");
    QDateTime clock = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
    accounts::setClock([&clock] { return clock; });
    const QString invalid = QString::fromLatin1(accounts::kInvalidSignIn);

    // Five failures over two starts (three tries a start).
    signIn->fallback = std::nullopt;
    signIn->credentials = {signin::Credentials{S("clerk"), S("a")}, signin::Credentials{S("CLERK"), S("b")},
                           signin::Credentials{S("clerk"), S("c")}};
    EXPECT_FALSE(signin::SignIn(QString()));
    clock = clock.addSecs(5);
    signIn->credentials = {signin::Credentials{S("clerk"), S("d")}, signin::Credentials{S("clerk"), S("e")},
                           signin::Credentials{S("clerk"), S("the right one")}};
    boxes->shown.clear();
    EXPECT_FALSE(signin::SignIn(QString())) << "the right password during the wait";
    const std::vector<QString> said = boxes->texts();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0], invalid);
    EXPECT_EQ(said[1], invalid);
    // The third refusal says also that the program ends with it.
    EXPECT_TRUE(said[2].startsWith(S("Too many failed sign-ins for clerk: try again in 30 second(s)."))) << said[2].toStdString();

    // An administrator sees the record.
    asAdministrator();
    auto* list = open<frmSystemAdmin>("frmSystemAdmin", 0);
    ASSERT_NE(list, nullptr);
    list->optAll->click();
    QTreeWidgetItem* clerk = row(list->lstView, 0, S("clerk"));
    ASSERT_NE(clerk, nullptr);
    EXPECT_EQ(clerk->text(3), S("5"));
    EXPECT_EQ(clerk->text(4), clock.toLocalTime().toString(S("dd MMM yyyy hh:mm:ss")));

    // After the wait a sixth failure doubles it; then the right password signs in and clears it.
    clock = clock.addSecs(31);
    EXPECT_FALSE(signInAs("clerk", "f"));
    clock = clock.addSecs(31);
    boxes->shown.clear();
    EXPECT_FALSE(signInAs("clerk", "the right one"));
    EXPECT_EQ(boxes->texts().front(), S("Too many failed sign-ins for clerk: try again in 29 second(s)."));
    clock = clock.addSecs(30);
    EXPECT_TRUE(signInAs("clerk", "the right one"));
    EXPECT_EQ(count(S("SIGNIN_FAILURE"), S("1 = 1")), 0);
}

TEST_P(LockedUserAdministration, NewHashesTake600000RoundsAndOlderOnesAreRehashedAtSignIn)
{
    accounts::setHashIterations(0);
    EXPECT_EQ(accounts::hashIterations(), 600000);
    EXPECT_EQ(accounts::iterationsOf(accounts::hashPassword(S("a fair password"))), 600000);

    // A hash of an earlier version keeps its rounds until its owner signs in.
    addAccount("clerk", "placeholder");
    db().execute(S("UPDATE SYSTEMADMIN SET PASSWORD = ? WHERE USERID = 'clerk'"),
                 {accounts::hashPassword(S("a fair password"), 100000)});
    EXPECT_EQ(accounts::iterationsOf(storedPassword("clerk")), 100000);
    EXPECT_TRUE(signInAs("clerk", "a fair password"));
    EXPECT_EQ(accounts::iterationsOf(storedPassword("clerk")), 600000);
    EXPECT_TRUE(signInAs("clerk", "a fair password"));
}

TEST_P(LockedUserAdministration, AnOlderPlainPasswordSignsInOnceThenANewOneComesFirst)
{
    // An older database: a plain password, and its administrator's type in capitals.
    db().execute(S("DELETE FROM SYSTEMADMIN"));
    const char* const older[][3] = {{"BOSS", "boss-pw", "ADMIN"}, {"CLERK", "old", "USER"}};
    for (const auto& r : older)
        db().insertRow(S("SYSTEMADMIN"),
                       {{S("USERID"), S(r[0])}, {S("USERNAME"), S(r[0])}, {S("PASSWORD"), S(r[1])}, {S("USERTYPE"), S(r[2])}});
    EXPECT_TRUE(accounts::hasAdministrator(db())) << "\"ADMIN\" is an administrator";

    // Cancel at the new password: nothing opens, and the plain password has left the database.
    signIn->newPasswords = {std::nullopt};
    EXPECT_FALSE(signInAs("clerk", "old"));
    EXPECT_NE(storedPassword("clerk"), S("old"));
    EXPECT_GT(accounts::iterationsOf(storedPassword("clerk")), 0) << "kept as a hash";

    // The old password leads to the new one again; a short one is refused, then one is chosen.
    signIn->newPasswords = {signin::NewPassword{S("new"), S("new")},
                            signin::NewPassword{S("a new password"), S("a new password")}};
    boxes->shown.clear();
    EXPECT_TRUE(signInAs("clerk", "old"));
    EXPECT_EQ(signIn->newPasswordRequests, 3);
    EXPECT_TRUE(boxes->sawText(S("A password needs at least 8 characters !")));
    EXPECT_EQ(gUserId, S("CLERK"));
    EXPECT_FALSE(signInAs("clerk", "old"));
    EXPECT_TRUE(signInAs("clerk", "a new password"));
    EXPECT_EQ(signIn->newPasswordRequests, 3) << "no further change asked";

    // The administrator of the older database signs in as one.
    signIn->newPasswords = {signin::NewPassword{S("boss password"), S("boss password")}};
    EXPECT_TRUE(signInAs("boss", "boss-pw"));
    EXPECT_EQ(gAdminUserType, S("Admin"));
}

// The account list as an administrator keeps it: an account whose type an older database wrote
// in capitals opens with that type ticked (as the rights read it), and the Delete key on the
// list, without Shift, Ctrl or Alt, deletes the selected account after the question.
TEST_P(LockedUserAdministration, TheAccountListOpensEveryTypeTickedAndDeletesOnTheDeleteKey)
{
    const char* const older[][2] = {{"BOSS", "ADMIN"}, {"CLERK", "user"}, {"TEMP", "Guest"}};
    for (const auto& r : older)
        db().insertRow(S("SYSTEMADMIN"),
                       {{S("USERID"), S(r[0])}, {S("USERNAME"), S(r[0])}, {S("PASSWORD"), S("x")}, {S("USERTYPE"), S(r[1])}});
    asAdministrator();
    auto* list = open<frmSystemAdmin>("frmSystemAdmin", 1004);
    ASSERT_NE(list, nullptr);
    list->optAll->click();
    struct Ticked {
        const char* id;
        bool admin;
        bool user;
    };
    for (const Ticked t : {Ticked{"BOSS", true, false}, Ticked{"CLERK", false, true}, Ticked{"TEMP", false, false}}) {
        SCOPED_TRACE(t.id);
        list->lstView->setCurrentItem(row(list->lstView, 0, S(t.id)));
        list->cmdEdit->click();
        auto* edit = forms::loaded<frmSystemAdminEdit>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->optAdmin->isChecked(), t.admin);
        EXPECT_EQ(edit->optUser->isChecked(), t.user);
        edit->close();
        processEvents();
    }

    list->lstView->setCurrentItem(row(list->lstView, 0, S("TEMP")));
    boxes->shown.clear();
    for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::ShiftModifier),
                                             Qt::KeyboardModifiers(Qt::ControlModifier),
                                             Qt::KeyboardModifiers(Qt::AltModifier)}) {
        QKeyEvent withHeld(QEvent::KeyPress, Qt::Key_Delete, held);
        QApplication::sendEvent(list->lstView, &withHeld);
    }
    EXPECT_TRUE(boxes->shown.empty());
    boxes->queue(msgbox::vbYes);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list->lstView, &plain);
    EXPECT_EQ(boxes->texts(), std::vector<QString>{S("Do you really want to delete this record ?")});
    EXPECT_EQ(count(S("SYSTEMADMIN"), S("USERID = 'TEMP'")), 0);
    EXPECT_EQ(count(S("SYSTEMADMIN"), S("USERID = 'BOSS'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedUserAdministration, MOVREL_ENGINES);

}  // namespace
