// The sign-in at start-up, and the locks of the lock windows as the rights checker enforces them.

#include "TestText.h"
#include "ShellFixture.h"

#include "administration/AccountWindows.h"
#include "administration/SecurityWindows.h"
#include "app/frmMainMenu.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "session/SignIn.h"
#include "session/accounts.h"
#include "shell/forms/FormHelpers.h"
#include "session/locks.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace shelltest;
using namespace testing_support;

namespace {

signin::Credentials as(const char* id, const char* password)
{
    return {S(id), S(password)};
}

class SignInTest : public ShellTest {
protected:
    frmMainMenu* main() { return forms::form<frmMainMenu>(); }
    QString invalid() const { return QString::fromLatin1(accounts::kInvalidSignIn); }
    // Counts the boxes that begin with the refusal message, so text that follows the message does
    // not matter.
    int invalidBoxes() const
    {
        int n = 0;
        for (const QString& t : boxes->texts())
            n += t.startsWith(invalid());
        return n;
    }
};

// The ini file decides which id is offered, not who is signed in. The administrator's id with a
// wrong password is refused, and the clerk's own password signs in as the clerk, with the clerk's
// rights.
TEST_F(SignInTest, TheUserSignsInWithHisPasswordAndUserIdIniOnlyPresetsTheId)
{
    ASSERT_TRUE(accounts::addAccount(mainDb(), {S("ADMIN"), {}, S("Admin")},
                                     {S("clerk"), S("Clerk"), S("clerk-pw"), S("clerk-pw"), S("User")},
                                     kTestIterations));
    // Someone edits UserId.ini by hand to become the administrator.
    writeIni(S("UserId.ini"), "ADMIN\r\n");
    // The first pair fails and the second succeeds, so exactly one refusal is expected. "Clerk" is
    // typed with a capital to show that the id is matched whatever its case and the stored
    // spelling is what gUserId gets.
    signIn->credentials = {as("ADMIN", "guess"), as("Clerk", "clerk-pw")};
    ASSERT_TRUE(main()->Form_Load());
    EXPECT_EQ(signIn->lastPresetId, S("ADMIN")) << "then the id typed last";
    EXPECT_EQ(invalidBoxes(), 1);
    EXPECT_EQ(gUserId, S("clerk")) << "the stored id, not the file's";
    EXPECT_EQ(gAdminUserType, S("User"));
    EXPECT_FALSE(main()->findChild<QAction*>(S("mnuSystemSecurity"))->isVisible());
    EXPECT_EQ(endings, 0);
}

// The third refusal ends the program without a fourth request. An unknown id gets the same message
// as a wrong password, which is why all three boxes are counted alike.
TEST_F(SignInTest, ThreeFailuresOrCancelEndTheProgram)
{
    signIn->credentials = {as("ADMIN", "a"), as("ADMIN", "b"), as("nobody", "test-password")};
    EXPECT_FALSE(main()->Form_Load());
    EXPECT_EQ(invalidBoxes(), 3);
    EXPECT_EQ(signIn->credentialRequests, 3);
    EXPECT_EQ(endings, 1);
    EXPECT_TRUE(gUserId.isEmpty());

    // Puts the session state and the count of endings back, so that the second half is a start of
    // its own. The empty optional stands for Cancel, which ends the program at once.
    ResetMainModule();
    endings = 0;
    signIn->credentials = {std::nullopt};
    EXPECT_FALSE(forms::form<frmMainMenu>()->Form_Load());
    EXPECT_EQ(endings, 1);
}

TEST_F(SignInTest, AnAdministratorSeesTheSecurityItem)
{
    ASSERT_TRUE(main()->Form_Load());
    EXPECT_EQ(gAdminUserType, S("Admin"));
    EXPECT_TRUE(main()->findChild<QAction*>(S("mnuSystemSecurity"))->isVisible());
    EXPECT_TRUE(main()->findChild<QAction*>(S("mnuChangePassword"))->isVisible());
}

// With no account left, an administrator has to be created before anybody can sign in. Creating
// one does not sign him in: the credentials are still asked for afterwards.
TEST_F(SignInTest, ADatabaseWithoutAnAdministratorAsksForOneFirst)
{
    mainDb().execute(S("DELETE FROM SYSTEMADMIN"));
    // The first entry's two passwords differ, so it is refused with a box and the question is
    // asked again; the second entry is accepted.
    signIn->administrators = {signin::FirstAdministrator{S("boss"), S("Boss"), S("first-one"), S("first-two")},
                              signin::FirstAdministrator{S("boss"), S("Boss"), S("first-one"), S("first-one")}};
    signIn->credentials = {as("BOSS", "first-one")};
    ASSERT_TRUE(main()->Form_Load());
    EXPECT_EQ(boxes->texts(), std::vector<QString>{S("Password does not match !")});
    EXPECT_EQ(gUserId, S("boss"));
    EXPECT_EQ(gAdminUserType, S("Admin"));

    // Cancel at the first administrator ends the program before any sign-in.
    ResetMainModule();
    mainDb().execute(S("DELETE FROM SYSTEMADMIN"));
    // The count includes the sign-in above, so it is noted here and must not have grown after the
    // cancelled start.
    const int asked = signIn->credentialRequests;
    EXPECT_FALSE(forms::form<frmMainMenu>()->Form_Load());
    EXPECT_EQ(signIn->credentialRequests, asked);
    EXPECT_EQ(endings, 1);
}

// ---------------------------------------------------------------------------------------------
// Locks set through the windows, then asked of the rights checker.

class LockWindowsTest : public ShellTest {
protected:
    // Gives each lock test an administrator, two years, one module and two taxpayers. Module
    // number 131 is the one that the helper below asks about, and ALI's parts join to 123456,
    // BAKAR's to 7701.
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal failure in the base set-up returns from that function alone, so it has to be
        // looked for here before the databases are used.
        if (HasFatalFailure())
            return;
        openShared();
        gAdminUserId = S("ADMIN");
        gAdminUserType = S("Admin");
        for (const char* y : {"2009", "2010"})
            mainDb().insertRow(S("YEAR_ASSESSMENT"), {{S("YA"), S(y)}});
        mainDb().insertRow(S("MODULE"), {{S("CHILD"), S("EmploymentOtherIncome")},
                                         {S("MODULENAME"), S("D.1   Employment Income")},
                                         {S("NO"), 131}});
        addTaxpayer(S("123"), S("45"), S("6"), S("ALI"));
        addTaxpayer(S("77"), S("0"), S("1"), S("BAKAR"));
    }
    // Deletes the windows still open before the base class takes down what they work on. The
    // delete-on-close attribute is cleared first, so that this loop is the one place where they
    // are deleted.
    void TearDown() override
    {
        for (QWidget* w : forms::loadedForms()) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        ShellTest::TearDown();
    }
    // Finds a row by its first cell, blanks around it ignored. A missing row is recorded as a
    // failure and gives null.
    QTreeWidgetItem* row(QTreeWidget* list, const QString& text)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).trimmed() == text)
                return list->topLevelItem(i);
        ADD_FAILURE() << "no row " << text.toStdString();
        return nullptr;
    }
    // Opens the lock window for the user "clerk" through the add window: kind 0 leads to the year
    // locks, kind 1 to the taxpayer locks. The tests then pick up the opened window from the
    // loaded forms.
    void lockKind(int kind)
    {
        auto* add = forms::form<frmSystemSecurityAdd>();
        add->Form_Load(nullptr);
        add->cboUserID->setEditText(S("clerk"));
        add->optLockedType1[static_cast<size_t>(kind)]->click();
    }
    // Asks the checker afresh about module 131. The locks it remembers are dropped first, or a
    // lock saved a moment ago could be missed. The id is given as "CLERK" while the locks are
    // stored for "clerk", so each answer also shows that case does not matter.
    bool allowed(const char* year, const char* company, const char* function)
    {
        gSecurity.forgetLocks();
        return gSecurity.SecAll(S("CLERK"), S(year), S(company), S("131"), S(function));
    }
};

TEST_F(LockWindowsTest, AYearLockedForAUserVanishesFromHisYearLists)
{
    lockKind(0);
    auto* w = forms::loaded<frmSystemSecurityLockYearOfAssessment1>();
    ASSERT_TRUE(w);
    row(w->ListView1, S("2009"))->setCheckState(0, Qt::Checked);
    w->LockBt2->click();
    w->LockBt2->click();  // a second save replaces, never duplicates
    EXPECT_EQ(boxes->texts(), (std::vector<QString>{S("Record Saved !"), S("Record Saved !")}));
    EXPECT_EQ(locks::yearLocks(mainDb(), S("clerk")), QStringList{S("2009")});

    EXPECT_FALSE(gSecurity.SecListViewMaster(S("clerk"), S("2009"), {}));
    EXPECT_TRUE(gSecurity.SecListViewMaster(S("clerk"), S("2010"), {}));
    EXPECT_TRUE(gSecurity.SecListViewMaster(S("ADMIN"), S("2009"), {})) << "another user";
    // The year lock reaches the button check too, for a taxpayer who has no lock of his own.
    EXPECT_FALSE(allowed("2009", "123456", "Print"));

    // Ticks not saved are dropped when the window closes, without a question.
    row(w->ListView1, S("2010"))->setCheckState(0, Qt::Checked);
    // Noted before closing, so that any question asked by the close would show as a larger count.
    const size_t shown = boxes->texts().size();
    w->close();
    EXPECT_EQ(boxes->texts().size(), shown);
    EXPECT_EQ(locks::yearLocks(mainDb(), S("clerk")), QStringList{S("2009")});

    // The add window refuses a second set of year locks for the same user.
    lockKind(0);
    EXPECT_EQ(boxes->texts().back(), S("the user already exist, cannot add new record !"));
}

// Each lock is checked both ways: the locked function is refused, and a neighbouring function,
// year or taxpayer is still allowed.
TEST_F(LockWindowsTest, ATaxpayerAndModuleLockRefuseTheLockedFunction)
{
    lockKind(1);
    auto* w = forms::loaded<frmSystemSecurityLockYearReferenceNo1>();
    ASSERT_TRUE(w);
    w->cboYear->setEditText(S("2009"));
    QTreeWidgetItem* ali = row(w->ListView1, S("OG123456"));
    ASSERT_TRUE(ali);
    ali->setCheckState(0, Qt::Checked);
    // The row is ticked and also made current, because the function boxes belong to the selected
    // taxpayer.
    w->ListView1->setCurrentItem(ali);
    w->functions->CheckAllCheck->click();  // untick all six
    w->functions->boxes[1]->click();       // lock Edit alone
    w->cmdlock->click();
    const auto stored = locks::taxpayerLocks(mainDb(), S("clerk"), S("2009"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].company, S("123456")) << "the joined parts, without prefix";
    // The flags follow the order of the boxes, so clicking the box with index 1 sets the second
    // flag and no other.
    EXPECT_EQ(stored[0].flags, (locks::Flags{false, true, false, false, false, false}));

    EXPECT_FALSE(allowed("2009", "123456", "Edit")) << "Edit of the taxpayer's year is refused";
    // The check that the data windows' saves make.
    gUserId = S("clerk");
    EXPECT_FALSE(tpui::Rights(S("131"))(S("2009"), S("123456"), S("Edit")));
    EXPECT_TRUE(tpui::Rights(S("131"))(S("2009"), S("123456"), S("Add")));
    // Each of these three differs from the locked combination in one part: the function, the year,
    // the taxpayer.
    EXPECT_TRUE(allowed("2009", "123456", "Add"));
    EXPECT_TRUE(allowed("2010", "123456", "Edit"));
    EXPECT_TRUE(allowed("2009", "7701", "Edit"));

    // The module window, for the selected taxpayer and year: D.1 gets its own lock of Print.
    w->cmdModule->click();
    auto* m = forms::loaded<frmSystemSecurityLockModule>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->txtReferenceNo->text(), S("OG123456"));
    QTreeWidgetItem* d1 = m->ListView1->topLevelItem(0);
    d1->setCheckState(0, Qt::Checked);
    m->ListView1->setCurrentItem(d1);
    m->functions->CheckAllCheck->click();
    m->functions->boxes[3]->click();
    m->cmdSave->click();
    // Saving twice must leave one module lock, which the count below confirms.
    m->cmdSave->click();
    EXPECT_EQ(locks::moduleLocks(mainDb(), S("clerk"), S("123456"), S("2009")).size(), 1u);
    EXPECT_FALSE(allowed("2009", "123456", "Print"));
    // The taxpayer's lock of Edit is still stored, yet Edit is allowed in module 131: once a
    // module has a lock of its own for the taxpayer and year, that one is used in place of the
    // taxpayer's and the two are not added together.
    EXPECT_TRUE(allowed("2009", "123456", "Edit")) << "the module's own locks decide for it";
}

TEST_F(LockWindowsTest, OnlyAnAdministratorOpensTheLockWindows)
{
    // Overrides the administrator type from the set-up; the load must then answer with the refusal
    // and no other box.
    gAdminUserType = S("User");
    auto* w = forms::form<frmSystemSecurityLockYearOfAssessment1>();
    w->Form_Load(nullptr);
    EXPECT_EQ(boxes->texts(), std::vector<QString>{QString::fromLatin1(accounts::kPermissionDenied)});
}

}  // namespace
