// The session's rules put their boxes to the window that runs them, as values:
// a test reads each question and answers it, and no box is shown below the windows.

#include "AskedBoxes.h"
#include "ShellFixture.h"
#include "TestText.h"

#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "session/SignIn.h"
#include "session/accounts.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <functional>

using namespace shelltest;
using namespace testing_support;

namespace {

class CoreAsks : public ShellTest {};

const msgbox::Box kConnectionFailedBox{QString::fromLatin1(kConnectionFailed), msgbox::vbCritical,
                                       QString::fromLatin1(kConnectionFailedTitle)};

// A database or file the start needs is gone: each opening puts its box to the window, a
// failure to go on past is asked "Resume ?" (No ends the program), a connection that cannot be
// made is told. The cases run in turn, each taking away one more thing.
TEST_F(CoreAsks, HouseFourTheSessionsOpeningsPutTheirBoxesToTheWindow)
{
    const auto resume = [](const msgbox::Box& b) {
        return b.text.endsWith(S(" !\n\nResume ?")) && b.style == (msgbox::vbYesNo | msgbox::vbCritical) &&
               b.title == msgbox::kError;
    };
    const struct {
        const char* what;
        std::function<void()> takeAway;
        std::function<bool(const msgbox::Ask&)> open;  // whether it opened
        std::function<bool(const msgbox::Box&)> expected;
        int endings;  // the program's ends after No
    } cases[] = {
        {"the e-filing database", [&] { removeDatabaseOf(S("EFILLINGSYSTEM")); },
         [](const msgbox::Ask& ask) {
             OpenEFilingConnection(ask);
             return gConnEFiling.isOpen();
         },
         resume, 1},
        {"MovrelB.ini, for the e-Borang path", [&] { ASSERT_TRUE(QFile::remove(folder() + S("/MovrelB.ini"))); },
         [](const msgbox::Ask& ask) {
             ReadEBorangPath(ask);
             return !gEBorangPath.isEmpty();
         },
         resume, 2},
        {"the capital-allowance database", [&] { removeDatabaseOf(S("MOVREL_CA_B")); },
         [](const msgbox::Ask& ask) { return OpenCAConnection(ask); },
         [](const msgbox::Box& b) { return b == kConnectionFailedBox; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.takeAway();
        AskedBoxes window;
        window.answers = {msgbox::vbNo};
        EXPECT_FALSE(c.open(window.ask()));
        ASSERT_EQ(window.asked.size(), 1u);
        EXPECT_TRUE(c.expected(window.asked[0])) << window.asked[0].text.toStdString();
        EXPECT_EQ(endings, c.endings);
    }
    EXPECT_TRUE(boxes->shown.empty()) << "nothing shown below the window";
}

// The partnership side's connections say what failed as the box their window shows: a notice at
// the start, the cause from the configuration window, and a refusal from a partnership window.
TEST_F(CoreAsks, HouseFourThePartnershipConnectionsGiveTheirBoxesBack)
{
    EXPECT_FALSE(ConnectPartnershipDatabases(S("LOGIN")).has_value());
    EXPECT_FALSE(PartnershipNotConnected().has_value());
    removeDatabaseOf(S("MOVREL_P"));
    const auto login = ConnectPartnershipDatabases(S("LOGIN"));
    ASSERT_TRUE(login.has_value());
    EXPECT_EQ(*login, (msgbox::Box{S("Connection to Partnership database need to be re-configure !"),
                                   msgbox::vbInformation, QString()}));
    const auto configured = ConnectPartnershipDatabases(QString());
    ASSERT_TRUE(configured.has_value());
    EXPECT_TRUE(configured->text.startsWith(S("Connection error to Partnership database, please re-configure !\n\n")));
    EXPECT_TRUE(configured->text.endsWith(S(" !")));
    EXPECT_EQ(configured->style, msgbox::vbCritical);
    EXPECT_EQ(configured->title, msgbox::kError);
    EXPECT_EQ(PartnershipNotConnected(),
              (msgbox::Box{S("Connection error to Partnership (Form P) Database, please re-configure !"),
                           msgbox::vbCritical, msgbox::kError}));
    EXPECT_TRUE(boxes->shown.empty());
}

// A rights check the database could not answer gives its box once for the action under way, as
// the critical box with the database's words: a value the window that asked shows, none shown by
// the checker itself; the next action is given it again.
TEST_F(CoreAsks, HouseFourARightsFailureIsToldOnceAnAction)
{
    const db::DbError lost(S("The server closed the connection"));
    const msgbox::Box told{S("The server closed the connection"), msgbox::vbCritical, QString()};
    const auto failing = [&]() -> bool { throw lost; };
    const RightAsked first = AskRight(failing);
    EXPECT_EQ(first.answer, RightAnswer::Unanswered);
    EXPECT_EQ(first.failure, std::optional<msgbox::Box>(told));
    // The rows asked after it in the same action: denied, nothing more to tell.
    const RightAsked again = AskRight(failing);
    EXPECT_EQ(again.answer, RightAnswer::Unanswered);
    EXPECT_FALSE(again.failure);
    EXPECT_EQ(RightFailure(lost), std::nullopt);
    // An answer the database gives carries no box.
    EXPECT_EQ(AskRight([] { return true; }).answer, RightAnswer::Allowed);
    EXPECT_FALSE(AskRight([] { return false; }).failure);
    processEvents();  // the action ends
    EXPECT_EQ(RightFailure(lost), std::optional<msgbox::Box>(told));
    EXPECT_TRUE(boxes->shown.empty());
}

// The failure's box is shown in an event loop of its own (a modal box), a while: the action that
// asked goes on once it is closed and is not told again (its later rows), and the next action is.
TEST_F(CoreAsks, HouseFourARightsFailureShownInABoxOfItsOwnIsNotToldAgainToItsAction)
{
    const db::DbError lost(S("The server closed the connection"));
    std::vector<bool> given;
    QEventLoop action;  // the loop the action is asked from, as the main window's
    QTimer::singleShot(0, &action, [&] {
        given.push_back(RightFailure(lost).has_value());
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
        given.push_back(RightFailure(lost).has_value());
        action.quit();
    });
    action.exec();
    EXPECT_EQ(given, (std::vector<bool>{true, false}));
    QEventLoop next;  // the window waits for the next action
    QTimer::singleShot(300, &next, &QEventLoop::quit);
    next.exec();
    EXPECT_TRUE(RightFailure(lost).has_value());
}

// Three refused sign-ins: each refusal is told to the sign-in's window, the last saying that the
// program ends; an id that failed five times in a row is told to wait.
TEST_F(CoreAsks, HouseFourTheSignInTellsItsRefusalsToItsWindow)
{
    openShared();
    signIn->onTold = nullptr;
    signIn->fallback = std::nullopt;
    signIn->credentials = {signin::Credentials{S("ADMIN"), S("a")}, signin::Credentials{S("ADMIN"), S("b")},
                           signin::Credentials{S("ADMIN"), S("c")}};
    EXPECT_FALSE(signin::SignIn(S("ADMIN")));
    const QString invalid = QString::fromLatin1(accounts::kInvalidSignIn);
    ASSERT_EQ(signIn->told.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const msgbox::Box& b = signIn->told[i];
        EXPECT_EQ(b.text == invalid, i < 2) << b.text.toStdString();
        EXPECT_TRUE(b.text.startsWith(invalid));
        EXPECT_EQ(b.style, msgbox::vbCritical);
        EXPECT_EQ(b.title, msgbox::kCaution);
    }
    EXPECT_TRUE(signIn->told[2].text.contains(S("the program ends")));

    // Two more failures make five in a row: the next try, with the right password, waits.
    signIn->told.clear();
    signIn->credentials = {signin::Credentials{S("ADMIN"), S("d")}, signin::Credentials{S("ADMIN"), S("e")},
                           signin::Credentials{S("ADMIN"), QString::fromLatin1(kTestPassword)}};
    EXPECT_FALSE(signin::SignIn(S("ADMIN")));
    ASSERT_EQ(signIn->told.size(), 3u);
    EXPECT_TRUE(signIn->told[2].text.startsWith(S("Too many failed sign-ins for ADMIN: try again in ")))
        << signIn->told[2].text.toStdString();
    EXPECT_EQ(signIn->told[2].style, msgbox::vbCritical);
    EXPECT_EQ(signIn->told[2].title, msgbox::kCaution);
    EXPECT_TRUE(boxes->shown.empty());
}

}  // namespace
