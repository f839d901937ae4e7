// The sign-in and the accounts against what someone may type, paste or plant in the database:
// the time a refusal takes tells nothing about which ids exist, a stored hash of rounds far
// beyond the program's is not worked through, and an id that cannot be typed or stored is
// refused by name. On both engines.

#include "TestText.h"
#include "TestEnvironment.h"

#include "platform/db/db.h"
#include "session/accounts.h"

using namespace testing_support;

namespace {

class HostileAccounts : public FreshMainDatabaseTest {
protected:
    void SetUp() override
    {
        FreshMainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(accounts::createFirstAdministrator(
            conn_, {S("Boss"), S("The Boss"), S("boss-pw1"), S("boss-pw1"), {}}, kTestIterations));
    }
    // The rounds of hashing one sign-in costs.
    quint64 roundsOf(const QString& id, const QString& password)
    {
        const quint64 before = accounts::roundsHashed();
        accounts::signIn(conn_, id, password);
        return accounts::roundsHashed() - before;
    }
    void storePassword(const QString& id, const QString& stored)
    {
        conn_.execute(S("UPDATE SYSTEMADMIN SET PASSWORD = ? WHERE USERID = ?"), {stored, id});
    }
    int accountCount() { return conn_.scalar(S("SELECT COUNT(*) FROM SYSTEMADMIN")).toInt(); }
};

}  // namespace

TEST_P(HostileAccounts, ASignInCostsOneHashWhetherTheIdExistsOrNot)
{
    const quint64 one = static_cast<quint64>(accounts::hashIterations());
    conn_.insertRow(S("SYSTEMADMIN"), {{S("USERID"), S("old")},
                                         {S("USERNAME"), S("Old")},
                                         {S("PASSWORD"), S("plain-pw")},
                                         {S("USERTYPE"), S("User")}});
    ASSERT_TRUE(accounts::addAccount(conn_, *accounts::findAccount(conn_, S("boss")),
                                     {S("few"), S("Few"), S("few-rounds"), S("few-rounds"), S("User")}, 10));
    // A wrong password of an account, an id no account has, a plain password of an older
    // database and a hash of fewer rounds: the same work each time.
    EXPECT_EQ(roundsOf(S("boss"), S("wrong-pw")), one);
    EXPECT_EQ(roundsOf(S("nobody"), S("wrong-pw")), one);
    EXPECT_EQ(roundsOf(S("old"), S("wrong-pw")), one);
    EXPECT_EQ(roundsOf(S("few"), S("wrong-pw")), one);
    EXPECT_EQ(roundsOf(S("boss"), S("boss-pw1")), one);
}

TEST_P(HostileAccounts, AStoredHashOfRoundsFarBeyondTheProgramsIsNotWorkedThrough)
{
    // The program never writes more than four times the rounds it takes now, whatever a test
    // lowered them to.
    EXPECT_EQ(accounts::mostStoredIterations(), 4 * accounts::kIterations);
    const QString salt = QString::fromLatin1(QByteArray("0123456789abcdef").toBase64());
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    const QString longKey = QString::fromLatin1(QByteArray(150, 'k').toBase64());
    const std::vector<QString> planted = {
        S("pbkdf2-sha256$2147483647$") + salt + S("$") + key,
        S("pbkdf2-sha256$20000000$") + salt + S("$") + key,
        // A key of 150 bytes would take its rounds five times over.
        S("pbkdf2-sha256$1000$") + salt + S("$") + longKey,
    };
    for (const QString& stored : planted) {
        storePassword(S("Boss"), stored);
        const quint64 before = accounts::roundsHashed();
        const accounts::SignInOutcome out = accounts::signIn(conn_, S("boss"), S("boss-pw1"));
        EXPECT_FALSE(out) << stored.left(40).toStdString();
        EXPECT_EQ(accounts::roundsHashed() - before, static_cast<quint64>(accounts::hashIterations()))
            << stored.left(40).toStdString();
    }
    storePassword(S("Boss"), planted[0]);
    const accounts::SignInOutcome out = accounts::signIn(conn_, S("boss"), S("boss-pw1"));
    EXPECT_TRUE(out.unusableHash.contains(S("2147483647 rounds"))) << out.unusableHash.toStdString();
    EXPECT_TRUE(out.unusableHash.contains(S("An administrator sets a new password")));
    // It counts as a failed sign-in: a guess at a planted account waits as every other does.
    EXPECT_EQ(accounts::failedSignIns(conn_, S("boss")).count, 4);
}

TEST_P(HostileAccounts, AnIdThatCannotBeTypedOrStoredIsRefusedByName)
{
    const accounts::Account boss = *accounts::findAccount(conn_, S("boss"));
    struct Case {
        QString id;
        QString name;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {S("ann\x0B"), S("Ann"), "The User ID holds the character U+000B, which cannot be typed: take it out !",
         "txtUSERID"},
        {S("ann"), S("Ann\x01"), "The User Name holds the character U+0001, which cannot be typed: take it out !",
         "txtUserName"},
        {S("ann") + QChar(0xFFFE), S("Ann"),
         "The User ID holds the character U+FFFE, which cannot be typed: take it out !", "txtUSERID"},
        // Stored whole on the embedded engine, refused by the server in its own words: refused by
        // the box's name on both, before anything is written.
        {QString(60, QLatin1Char('A')), S("Ann"), "User ID is too long: at most 50 characters !", ""},
    };
    for (const Case& c : cases) {
        const store::Answer a = accounts::addAccount(
            conn_, boss, {c.id, c.name, S("password"), S("password"), QString::fromLatin1(accounts::kUser)},
            kTestIterations);
        ASSERT_EQ(a.kind(), store::Answer::Kind::Refused) << c.message;
        EXPECT_EQ(a.refusal().message, QString::fromLatin1(c.message));
        EXPECT_EQ(a.refusal().control, QString::fromLatin1(c.focus)) << c.message;
    }
    EXPECT_EQ(accountCount(), 1);
    // At the sign-in a character that cannot be typed is left out of the id; an id longer than
    // any account's is refused as any unknown one, and its failure recorded.
    EXPECT_TRUE(accounts::signIn(conn_, S("BO\x0BSS"), S("boss-pw1")));
    EXPECT_FALSE(accounts::signIn(conn_, QString(80, QLatin1Char('B')), S("boss-pw1")));
    EXPECT_EQ(accounts::failedSignIns(conn_, QString(80, QLatin1Char('B'))).count, 1);
}

// "NIMDA" behind a right-to-left override shows as "ADMIN", and so do "ADMIN" with a zero-width
// space, with a Cyrillic or a full-width "A" or a blank that never breaks: none is made, and one that a database
// brought from elsewhere holds never signs in, neither as itself nor as the account it looks like.
TEST_P(HostileAccounts, HostileRoundAnIdThatCouldPassForAnotherIsNoAccountsId)
{
    const accounts::Account boss = *accounts::findAccount(conn_, S("boss"));
    ASSERT_TRUE(accounts::addAccount(conn_, boss,
                                     {S("ADMIN"), S("Admin"), S("admin-pw1"), S("admin-pw1"),
                                      QString::fromLatin1(accounts::kAdmin)},
                                     kTestIterations));
    const struct {
        QString id;
        const char* character;
    } lookalikes[] = {
        {S("\u202ENIMDA"), "U+202E"},
        {S("ADMIN\u200B"), "U+200B"},
        {S("\u0410DMIN"), "U+0410"},
        {S("\uFF21DMIN"), "U+FF21"},
        {S("AD\u00A0MIN"), "U+00A0"},
    };
    for (const auto& l : lookalikes) {
        SCOPED_TRACE(l.character);
        const store::Answer a = accounts::addAccount(
            conn_, boss, {l.id, S("Spoof"), S("spoof-pw1"), S("spoof-pw1"), QString::fromLatin1(accounts::kAdmin)},
            kTestIterations);
        ASSERT_EQ(a.kind(), store::Answer::Kind::Refused);
        EXPECT_TRUE(a.refusal().message.contains(QString::fromLatin1(l.character))) << a.refusal().message.toStdString();
        EXPECT_EQ(a.refusal().control, S("txtUSERID"));
    }
    EXPECT_EQ(accountCount(), 2);

    for (const auto& l : lookalikes)
        conn_.insertRow(S("SYSTEMADMIN"), {{S("USERID"), l.id},
                                             {S("USERNAME"), S("Spoof")},
                                             {S("PASSWORD"), accounts::hashPassword(S("spoof-pw1"), kTestIterations)},
                                             {S("USERTYPE"), QString::fromLatin1(accounts::kAdmin)}});
    for (const auto& l : lookalikes) {
        SCOPED_TRACE(l.character);
        EXPECT_FALSE(accounts::signIn(conn_, l.id, S("spoof-pw1")));
        EXPECT_FALSE(accounts::signIn(conn_, l.id, S("admin-pw1")));
    }
    EXPECT_FALSE(accounts::signIn(conn_, S("ADMIN"), S("spoof-pw1")));
    const accounts::SignInOutcome admin = accounts::signIn(conn_, S("admin"), S("admin-pw1"));
    ASSERT_TRUE(admin);
    EXPECT_EQ(admin.account->id, S("ADMIN"));
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileAccounts, MOVREL_ENGINES);
