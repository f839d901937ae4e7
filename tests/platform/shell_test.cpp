// Opening a document with the desktop: an opener that finds no program for it (no web browser)
// is reported to the caller instead of only on the terminal.

#include "TestEnvironment.h"

#include "platform/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

class OpenDocumentTest : public testing_support::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        previous_ = shell::install(nullptr);  // the real opener
        path_ = qgetenv("PATH");
        QDir().mkpath(path(QStringLiteral("bin")));
        qputenv("PATH", path(QStringLiteral("bin")).toLocal8Bit() + ':' + path_);
        document_ = path(QStringLiteral("guide.html"));
        QFile f(document_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }

    void TearDown() override
    {
        qputenv("PATH", path_);
        shell::install(previous_);
        IsolatedTest::TearDown();
    }

    // The desktop's opener, as a script that ends with `code` after `seconds`.
    void opener(int code, int seconds = 0)
    {
        QFile f(path(QStringLiteral("bin/xdg-open")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("#!/bin/sh\necho \"$1\" > \"") + path(QStringLiteral("opened")).toLocal8Bit() +
                "\"\nsleep " + QByteArray::number(seconds) + "\nexit " + QByteArray::number(code) + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::shared_ptr<shell::Starter> previous_;
    QByteArray path_;
    QString document_;
};

TEST_F(OpenDocumentTest, AnOpenerWithoutAProgramForTheDocumentIsAFailure)
{
    opener(3);  // what the desktop's opener answers when no web browser is installed
    EXPECT_FALSE(shell::OpenDocument(document_));
    opener(0);
    EXPECT_TRUE(shell::OpenDocument(document_));
    QFile opened(path(QStringLiteral("opened")));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(opened.readAll().trimmed()), document_);
    EXPECT_FALSE(shell::OpenDocument(path(QStringLiteral("missing.html"))));
}

// An opener that gives up only after the program went on still reaches the user.
TEST_F(OpenDocumentTest, ALateFailureReachesItsHandler)
{
    QString failed;
    shell::setLateFailureHandler([&](const QString& p) { failed = p; });
    opener(3, 3);
    EXPECT_TRUE(shell::OpenDocument(document_));  // still working when the caller goes on
    QElapsedTimer waited;
    waited.start();
    while (failed.isEmpty() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(failed, document_);
    shell::setLateFailureHandler(nullptr);
}

// The opener's shell outlives the program; it must not keep the program's output open, or
// whatever reads that output (a terminal's pipe, a script) waits minutes for its end.
TEST_F(OpenDocumentTest, TheOpenersShellLetsGoOfTheProgramsOutput)
{
    opener(0);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    const int savedOut = dup(1);
    const int savedErr = dup(2);
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    const bool opened = shell::OpenDocument(document_);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    close(fds[1]);
    EXPECT_TRUE(opened);

    // The end of the output comes once no process holds the pipe any more.
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    while (!ended && waited.elapsed() < 10000) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buffer[256];
            ended = read(fds[0], buffer, sizeof buffer) == 0;
        }
    }
    close(fds[0]);
    EXPECT_TRUE(ended) << "the pipe was still held after " << waited.elapsed() << " ms";
}

}  // namespace
