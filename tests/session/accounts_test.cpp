// User accounts: the password hash, the sign-in, and the checks of the account windows, on both
// engines.

#include "TestText.h"
#include "StoreAnswers.h"
#include "TestEnvironment.h"

#include "platform/db/db.h"
#include "session/accounts.h"

#include <functional>

using namespace testing_support;
using accounts::Account;
using accounts::NewAccount;

namespace {

constexpr int kFast = 1000;

NewAccount na(const char* id, const char* name, const char* password, const char* confirm, const char* type)
{
    return {S(id), S(name), S(password), S(confirm), S(type)};
}

TEST(PasswordHash, MatchesThePublishedPbkdf2Sha256Vectors)
{
    // RFC 7914, section 11.
    EXPECT_EQ(accounts::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(accounts::pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
}

TEST(PasswordHash, StoresASaltedHashAndKnowsAPlainValue)
{
    const QString a = accounts::hashPassword(QStringLiteral("secret"), kFast);
    const QString b = accounts::hashPassword(QStringLiteral("secret"), kFast);
    EXPECT_TRUE(accounts::isHashForm(a));
    EXPECT_NE(a, b) << "a new salt for every write";
    EXPECT_FALSE(a.contains(QStringLiteral("secret")));
    EXPECT_TRUE(accounts::verifyPassword(QStringLiteral("secret"), a));
    EXPECT_FALSE(accounts::verifyPassword(QStringLiteral("Secret"), a));
    EXPECT_TRUE(accounts::verifyPassword(QStringLiteral("plain"), QStringLiteral("plain")));
    EXPECT_FALSE(accounts::verifyPassword(QString(), QString())) << "an empty stored value never matches";
    EXPECT_FALSE(accounts::verifyPassword(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$0$$")));
}

class AccountsTest : public FreshMainDatabaseTest {
protected:
    void SetUp() override
    {
        FreshMainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(
            accounts::createFirstAdministrator(conn_, na("Boss", "The Boss", "boss-pw1", "boss-pw1", ""), kFast));
    }
    Account boss() { return *accounts::findAccount(conn_, QStringLiteral("BOSS")); }
    store::Answer add(const NewAccount& a) { return accounts::addAccount(conn_, boss(), a, kFast); }
    QString storedPassword(const QString& id)
    {
        return conn_.scalar(QStringLiteral("SELECT PASSWORD FROM SYSTEMADMIN WHERE USERID = ?"), {id}).toString();
    }
};

TEST_P(AccountsTest, AddChecksRunInOrderAndWriteNothingOnFailure)
{
    struct Case {
        NewAccount account;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {na(" ", "n", "password", "password", "User"), "User ID expected !", "txtUSERID"},
        {na("u", " ", "password", "password", "User"), "User Name expected !", "txtUserName"},
        {na("u", "n", "        ", "password", "User"), "Password expected !", "txtPassword"},
        {na("u", "n", "password", "", "User"), "Please Confirm Password .", "txtConfirmPassword"},
        {na("u", "n", "password", "password", ""), "Please select a User Type !", "optUser"},
        // A duplicate is found whatever the case, and before the passwords are compared.
        {na("bOSS", "n", "password", "q", "User"), "User ID already exists !", "txtUSERID"},
        {na("u", "n", "password", "q", "User"), "Password does not match !", "txtConfirmPassword"},
        // Blanks are part of a password, and it has at least 8 characters.
        {na("u", "n", " password", "password", "User"), "Password does not match !", "txtConfirmPassword"},
        {na("u", "n", "seven77", "seven77", "User"), "A password needs at least 8 characters !", "txtPassword"},
    };
    for (const Case& c : cases) {
        const store::Answer r = add(c.account);
        ASSERT_EQ(r.kind(), store::Answer::Kind::Refused) << c.message;
        EXPECT_EQ(r.refusal().message, QString::fromLatin1(c.message));
        EXPECT_EQ(r.refusal().control, QString::fromLatin1(c.focus)) << c.message;
    }
    EXPECT_EQ(conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSTEMADMIN")).toInt(), 1);

    EXPECT_TRUE(add(na("  ann ", " Ann ", " ann-pw ", " ann-pw ", "User")));
    const auto ann = accounts::findAccount(conn_, QStringLiteral("ANN"));
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->id, QStringLiteral("ann"));
    EXPECT_EQ(ann->name, QStringLiteral("Ann"));
    EXPECT_TRUE(accounts::isHashForm(storedPassword(QStringLiteral("ann"))));

    // Only an administrator adds accounts.
    EXPECT_EQ(accounts::addAccount(conn_, *ann, na("v", "n", "password", "password", "Admin"), kFast).refusal().message,
              QString::fromLatin1(accounts::kPermissionDenied));
}

TEST_P(AccountsTest, SignInVerifiesThePasswordAndHashesAPlainOne)
{
    EXPECT_TRUE(accounts::signIn(conn_, QStringLiteral("boss"), QStringLiteral("boss-pw1")));
    EXPECT_FALSE(accounts::signIn(conn_, QStringLiteral("boss"), QStringLiteral("BOSS-PW1")));
    EXPECT_FALSE(accounts::signIn(conn_, QStringLiteral("nobody"), QStringLiteral("boss-pw1")));
    EXPECT_FALSE(accounts::signIn(conn_, QString(), QString()));

    conn_.insertRow(QStringLiteral("SYSTEMADMIN"), {{QStringLiteral("USERID"), QStringLiteral("old")},
                                                    {QStringLiteral("USERNAME"), QStringLiteral("Old")},
                                                    {QStringLiteral("PASSWORD"), QStringLiteral("plain1")},
                                                    {QStringLiteral("USERTYPE"), QStringLiteral("User")}});
    EXPECT_FALSE(accounts::signIn(conn_, QStringLiteral("old"), QStringLiteral("plain2")));
    EXPECT_EQ(storedPassword(QStringLiteral("old")), QStringLiteral("plain1"));
    const auto a = accounts::signIn(conn_, QStringLiteral("OLD"), QStringLiteral("plain1"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.account->id, QStringLiteral("old")) << "the stored id, however it was typed";
    EXPECT_TRUE(a.mustChoosePassword);
    // The plain value is gone; it still leads to the choice of a new one.
    EXPECT_NE(storedPassword(QStringLiteral("old")), QStringLiteral("plain1"));
    EXPECT_GT(accounts::iterationsOf(storedPassword(QStringLiteral("old"))), 0);
    EXPECT_TRUE(accounts::signIn(conn_, QStringLiteral("old"), QStringLiteral("plain1")).mustChoosePassword);
    EXPECT_TRUE(accounts::chooseNewPassword(conn_, QStringLiteral("old"), QStringLiteral("plain1"),
                                            QStringLiteral("new one!"), QStringLiteral("new one!"), kFast));
    const auto b = accounts::signIn(conn_, QStringLiteral("old"), QStringLiteral("new one!"));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b.mustChoosePassword);
}

TEST_P(AccountsTest, EditDeleteAndPasswordChangeFollowTheUserType)
{
    ASSERT_TRUE(add(na("ann", "Ann", "ann-pw-1", "ann-pw-1", "User")));
    ASSERT_TRUE(add(na("bob", "Bob", "bob-pw-1", "bob-pw-1", "User")));
    const Account ann = *accounts::findAccount(conn_, QStringLiteral("ann"));
    const QString denied = QString::fromLatin1(accounts::kPermissionDenied);

    struct Case {
        const char* what;
        std::function<store::Answer()> run;
        QString message;  // empty: allowed
    };
    const std::vector<Case> cases = {
        {"a user edits his own name",
         [&] { return accounts::updateAccount(conn_, ann, S("ANN"), S("Ann B"), QStringLiteral("Admin")); },
         {}},
        {"a user edits another account",
         [&] { return accounts::updateAccount(conn_, ann, S("bob"), S("X"), std::nullopt); }, denied},
        {"a user deletes another account", [&] { return accounts::deleteAccount(conn_, ann, S("bob")); }, denied},
        {"own password without the old one",
         [&] { return accounts::changePassword(conn_, ann, S("ann"), S(""), S("ann-pw-2"), S("ann-pw-2"), kFast); },
         QString::fromLatin1(accounts::kWrongOldPassword)},
        {"own password, a confirmation with blanks",
         [&] {
             return accounts::changePassword(conn_, ann, S("ann"), S("ann-pw-1"), S("ann-pw-2"), S(" ann-pw-2 "),
                                             kFast);
         },
         S("Password does not match !")},
        {"own password too short",
         [&] { return accounts::changePassword(conn_, ann, S("ann"), S("ann-pw-1"), S("ann-2"), S("ann-2"), kFast); },
         QString::fromLatin1(accounts::kPasswordTooShort)},
        {"own password with the old one",
         [&] {
             return accounts::changePassword(conn_, ann, S("ann"), S("ann-pw-1"), S("ann-pw-2"), S("ann-pw-2"), kFast);
         },
         {}},
        {"a user resets another's password",
         [&] {
             return accounts::changePassword(conn_, ann, S("bob"), S("bob-pw-1"), S("xxxxxxxx"), S("xxxxxxxx"), kFast);
         },
         denied},
        {"an administrator resets another's password",
         [&] { return accounts::changePassword(conn_, boss(), S("bob"), S(""), S("bob-pw-2"), S("bob-pw-2"), kFast); },
         {}},
        {"the last administrator is not deleted", [&] { return accounts::deleteAccount(conn_, boss(), S("boss")); },
         QString::fromLatin1(accounts::kLastAdministrator)},
        {"nor made a user",
         [&] { return accounts::updateAccount(conn_, boss(), S("boss"), S("B"), QStringLiteral("User")); },
         QString::fromLatin1(accounts::kLastAdministratorType)},
        {"an administrator promotes bob",
         [&] { return accounts::updateAccount(conn_, boss(), S("bob"), S("Bob"), QStringLiteral("Admin")); },
         {}},
        {"then the first administrator may go",
         [&] { return accounts::deleteAccount(conn_, *accounts::findAccount(conn_, S("bob")), S("boss")); },
         {}},
    };
    for (const Case& c : cases) {
        const store::Answer r = c.run();
        EXPECT_EQ(r.isStored() ? QString() : r.refusal().message, c.message) << c.what;
    }
    EXPECT_EQ(accounts::findAccount(conn_, QStringLiteral("ann"))->type, QStringLiteral("User"))
        << "a user's own save keeps his type";
    EXPECT_TRUE(accounts::signIn(conn_, QStringLiteral("ann"), QStringLiteral("ann-pw-2")));
    EXPECT_TRUE(accounts::signIn(conn_, QStringLiteral("bob"), QStringLiteral("bob-pw-2")));
    EXPECT_FALSE(accounts::findAccount(conn_, QStringLiteral("boss")));
}

// An edit window open on an account: a new password or a failed sign-in meanwhile leaves its save
// standing; a name or type changed in another window refuses it, storing nothing.
TEST_P(AccountsTest, StaleSaveOfAnAccountIsRefusedOnlyWhenItsNameOrTypeChanged)
{
    ASSERT_TRUE(add(na("ann", "Ann", "ann-pw-1", "ann-pw-1", "User")));
    db::RecordVersion version = accounts::accountVersion(conn_, S("ann"));
    ASSERT_TRUE(accounts::changePassword(conn_, boss(), S("ann"), S(""), S("ann-pw-2"), S("ann-pw-2"), kFast));
    EXPECT_FALSE(accounts::signIn(conn_, S("ann"), S("wrong")));
    EXPECT_TRUE(accounts::updateAccount(conn_, boss(), S("ann"), S("Ann Lee"), std::nullopt, &version));

    ASSERT_TRUE(accounts::updateAccount(conn_, boss(), S("ann"), S("Ann Lee"), QStringLiteral("Admin")));
    EXPECT_THROW(StoredOrThrow(accounts::updateAccount(conn_, boss(), S("ann"), S("Ann Tan"), std::nullopt, &version)),
                 db::RecordChanged);
    const Account stored = *accounts::findAccount(conn_, S("ann"));
    EXPECT_EQ(stored.name, S("Ann Lee"));
    EXPECT_EQ(stored.type, S("Admin"));
}

TEST_P(AccountsTest, FirstAdministratorOnlyWhileThereIsNone)
{
    EXPECT_EQ(
        accounts::createFirstAdministrator(conn_, na("x", "X", "password", "password", ""), kFast).refusal().message,
        QString::fromLatin1(accounts::kAdministratorExists));
    EXPECT_TRUE(accounts::hasAdministrator(conn_));
}

TEST_P(AccountsTest, SearchMatchesTheTypedTextLiterally)
{
    ASSERT_TRUE(add(na("a%'b", "Odd", "password", "password", "User")));
    ASSERT_TRUE(add(na("axb", "Plain", "password", "password", "User")));
    const auto found = accounts::listAccounts(conn_, QStringLiteral("USERID"), QStringLiteral("a%'"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, QStringLiteral("a%'b"));
    EXPECT_EQ(accounts::listAccounts(conn_).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Engines, AccountsTest, MOVREL_ENGINES);

}  // namespace
