// What keeps a user's work when the office does something unplanned: a second copy of the
// program on the same folder, and an error that leaves an event handler.

#include "TestText.h"
#include "ShellFixture.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "shell/forms/EventGuard.h"
#include "session/MainModule.h"
#include "shell/forms/SingleCopy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSysInfo>

#include <csignal>
#include <new>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace shelltest;

namespace {

class ProgramGuardTest : public ShellTest {};

// The first copy owns the folder; a second copy of the same account does not open, and when the
// user asks, the first one comes forward. Once the first has gone, the next copy owns the folder.
TEST_F(ProgramGuardTest, ASecondCopyOnTheFolderDoesNotOpenAndBringsTheFirstForward)
{
    int broughtForward = 0;
    auto first = std::make_unique<single_copy::ProgramFolderClaim>();
    ASSERT_EQ(first->claim(folder(), [&] { ++broughtForward; }), single_copy::Start::Owner);
    EXPECT_TRUE(QFile::exists(single_copy::ProgramFolderClaim::lockPath(folder())));

    for (const msgbox::Answer answer : {msgbox::vbNo, msgbox::vbYes}) {
        boxes->shown.clear();
        boxes->queue(answer);
        single_copy::ProgramFolderClaim second;
        EXPECT_EQ(second.claim(folder(), [] {}), single_copy::Start::End);
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.contains(S("is already running on the program folder"))) << boxes->shown[0].text.toStdString();
        EXPECT_TRUE(boxes->shown[0].text.contains(folder()));
    }
    // The request reaches the first copy through its event loop.
    QElapsedTimer waited;
    waited.start();
    while (broughtForward == 0 && waited.elapsed() < 5000)
        processEvents();
    EXPECT_EQ(broughtForward, 1);  // asked once: the "No" asked nothing

    first.reset();
    single_copy::ProgramFolderClaim next;
    boxes->shown.clear();
    EXPECT_EQ(next.claim(folder(), [] {}), single_copy::Start::Owner);
    EXPECT_TRUE(boxes->shown.empty());
}

// A lock left by a copy that was killed does not keep the folder; one held on another
// workstation does: this copy opens only when the user asks, and then leaves the working
// taxpayer files alone, so that closing it does not blank the first copy's.
TEST_F(ProgramGuardTest, ACopyBesideAnotherWorkstationsLeavesTheWorkingTaxpayerFilesToIt)
{
    const QString lock = single_copy::ProgramFolderClaim::lockPath(folder());
    const auto writeLock = [&](const QByteArray& pid, const QByteArray& host) {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(pid + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' + host + '\n');
    };
    // Killed on this workstation: its process is gone.
    writeLock("999999999", QSysInfo::machineHostName().toUtf8());
    {
        single_copy::ProgramFolderClaim claim;
        EXPECT_EQ(claim.claim(folder(), [] {}), single_copy::Start::Owner);
        EXPECT_TRUE(boxes->shown.empty());
    }

    writeIni(S("DefaultAcc.ini"), "OG123456789,2013\r\n");
    writeLock("4242", "elsewhere.example");
    for (const msgbox::Answer answer : {msgbox::vbNo, msgbox::vbYes}) {
        boxes->shown.clear();
        boxes->queue(answer);
        single_copy::ProgramFolderClaim claim;
        const single_copy::Start start = claim.claim(folder(), [] {});
        EXPECT_EQ(start, answer == msgbox::vbYes ? single_copy::Start::Guest : single_copy::Start::End);
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.contains(S("elsewhere.example"))) << boxes->shown[0].text.toStdString();
    }
    SetWritesDefaultAccountFiles(false);
    ClearDefaultAccountFile(S("DefaultAcc.ini"));
    WriteDefaultAccountFile(S("DefaultAcc.ini"), S("OG999,2014"));
    EXPECT_EQ(readIni(S("DefaultAcc.ini")), QByteArray("OG123456789,2013\r\n"));
    SetWritesDefaultAccountFiles(true);
    ClearDefaultAccountFile(S("DefaultAcc.ini"));
    EXPECT_EQ(readIni(S("DefaultAcc.ini")).trimmed(), QByteArray());
}

// A copy that cannot make the folder's lock file, though no copy holds it, says what failed and
// what to do, and does not open: not that the program is "already running" somewhere.
TEST_F(ProgramGuardTest, AFolderThatIsMissingOrCannotBeWrittenIsNamedForWhatItIs)
{
    {
        single_copy::ProgramFolderClaim claim;
        EXPECT_EQ(claim.claim(folder() + S("/no-such-folder"), [] {}), single_copy::Start::End);
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.contains(S("the program folder ") + folder() + S("/no-such-folder does not exist")))
            << boxes->shown[0].text.toStdString();
        EXPECT_FALSE(boxes->shown[0].text.contains(S("already running")));
    }
    // No file can grow in this process (as on a full disk): the lock file cannot be written.
    boxes->shown.clear();
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit none = before;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    single_copy::Start start;
    {
        single_copy::ProgramFolderClaim claim;
        start = claim.claim(folder(), [] {});
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(start, single_copy::Start::End);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains(S("cannot write its lock file in the program folder ") + folder()))
        << boxes->shown[0].text.toStdString();
    EXPECT_FALSE(boxes->shown[0].text.contains(S("already running")));
    EXPECT_FALSE(QFile::exists(single_copy::ProgramFolderClaim::lockPath(folder())));
}

// An error that leaves an event handler is reported and written to the program folder's log;
// the program goes on, and what the handler had begun to save is rolled back.
TEST_F(ProgramGuardTest, AnErrorLeavingAHandlerIsReportedAndLoggedAndItsSaveRolledBack)
{
    db::Connection& conn = mainDb();
    conn.execute(S("CREATE TABLE T_GUARD (K INTEGER)"));
    QObject receiver;
    receiver.setObjectName(S("cmdSave"));
    QEvent click(QEvent::MouseButtonRelease);
    struct Case {
        const char* what;
        std::function<void()> fail;
        const char* says;
    };
    const Case cases[] = {
        {"a database error", [] { throw db::DbError(S("The statement failed"), S("UPDATE X"), S("no such table")); },
         "The statement failed"},
        {"memory that ran out", [] { throw std::bad_alloc(); }, "There was not enough memory"},
        {"an error of no known kind", [] { throw 42; }, "An error of an unknown kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes->shown.clear();
        const bool handled = event_guard::Deliver(&receiver, &click, [&] {
            db::Transaction tx(conn);
            conn.execute(S("INSERT INTO T_GUARD VALUES (1)"));
            c.fail();
            tx.commit();
            return true;
        });
        EXPECT_FALSE(handled);
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.contains(S(c.says))) << boxes->shown[0].text.toStdString();
        EXPECT_TRUE(boxes->shown[0].text.contains(files::logPath()));
        EXPECT_EQ(conn.scalar(S("SELECT COUNT(*) FROM T_GUARD")).toLongLong(), 0);
        EXPECT_EQ(conn.transactionDepth(), 0);
    }
    const QStringList log = files::readLines(files::logPath());
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].contains(S("(QObject \"cmdSave\", event MouseButtonRelease): The statement failed"))) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains(S("[statement: UPDATE X]"))) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(S("There was not enough memory"))) << log[1].toStdString();
    // An event that goes through without an error is delivered as it was.
    EXPECT_TRUE(event_guard::Deliver(&receiver, &click, [] { return true; }));
}

// The log (which names the accounts whose sign-in was refused) and the lock file were readable by
// every account of the machine: they take the mode of the folder's other files, their owner's
// alone, or the group's as well in a folder an office shares with its group.
TEST_F(ProgramGuardTest, HostileRoundTheLogAndTheLockAreTheFoldersOwn)
{
    const mode_t previousMask = ::umask(022);
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 07777u;
    };
    const QByteArray name = QFile::encodeName(folder());
    const struct {
        mode_t folder;
        mode_t file;
    } cases[] = {{0700, 0600}, {0770, 0660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ::chmod(name.constData(), c.folder);
        QFile::remove(files::logPath());
        files::appendToLog(S("sign-in of BOSS refused"));
        EXPECT_EQ(modeOf(files::logPath()), c.file);
        {
            single_copy::ProgramFolderClaim claim;
            ASSERT_EQ(claim.claim(folder(), [] {}), single_copy::Start::Owner);
            EXPECT_EQ(modeOf(single_copy::ProgramFolderClaim::lockPath(folder())), c.file);
        }
    }
    // A log an older version left readable by everyone is no longer, once written to.
    ::chmod(QFile::encodeName(files::logPath()).constData(), 0644);
    files::appendToLog(S("sign-in of BOSS refused"));
    EXPECT_EQ(modeOf(files::logPath()), 0640u);
    EXPECT_EQ(files::readLines(files::logPath()).size(), 2);
    ::chmod(name.constData(), 0700);
    ::umask(previousMask);
}

}  // namespace
