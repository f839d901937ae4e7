// The Access reader held to what a reading needs: a stand-in put where the reader goes
// (access_stand_in.cpp) tries what a file made for libmdb could lead the reader to do (read a
// file of the user's, write to a database server, remove a file, leave a process running) and
// is refused, or ended with its group; the reader given a file of more tables, columns or longer
// names than an Access file of its size holds is refused; a reader that reaches its limit on
// memory is said to need more than a reading may take.

#include "platform/access_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace {

// The first bytes of a Jet 3 file, which the program looks for before it starts the reader.
const QByteArray kJetHeader("\0\1\0\0Standard Jet DB\0", 20);

class Listener {
public:
    explicit Listener(int family, const QString& path = {})
    {
        fd_ = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (family == AF_INET) {
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
            socklen_t size = sizeof at;
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
            port_ = ntohs(at.sin_port);
        } else {
            sockaddr_un at{};
            at.sun_family = AF_UNIX;
            std::strncpy(at.sun_path, QFile::encodeName(path).constData(), sizeof at.sun_path - 1);
            ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        }
        ::listen(fd_, 4);
    }
    ~Listener() { ::close(fd_); }
    int port() const { return port_; }
    // Whether anything connected.
    bool reached() const
    {
        const int got = ::accept(fd_, nullptr, nullptr);
        if (got >= 0)
            ::close(got);
        return got >= 0;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Whether the process is gone (or only waits to be reaped).
bool ended(qint64 pid)
{
    for (int i = 0; i < 100; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close > 0 && line.mid(close + 2, 1) == "Z")
            return true;
        QThread::msleep(20);
    }
    return false;
}

class DoorsFourReader : public ::testing::Test {
protected:
    void TearDown() override
    {
        accessdb::setReaderForTests({});
        accessdb::setLimitsForTests(std::nullopt);
        qunsetenv("MOVREL_TEST_SECRET");
    }

    // What the stand-in said, having tried `lines`.
    QString standInSays(const QStringList& lines)
    {
        const QString file = dir.filePath(QStringLiteral("office.mdb"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kJetHeader + '\n' + lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        f.close();
        accessdb::setReaderForTests(QStringLiteral(MOVREL_ACCESS_STAND_IN));
#if defined(__SANITIZE_ADDRESS__)
        // The address sanitizer maps more than any limit on the memory as it starts.
        accessdb::setLimitsForTests(accessdb::Limits{0, 5, 5000, qint64(1) << 20});
#else
        accessdb::setLimitsForTests(accessdb::Limits{qint64(512) << 20, 5, 5000, qint64(1) << 20});
#endif
        try {
            accessdb::readFile(file, {}, {});
            ADD_FAILURE() << "the stand-in's reading was taken";
        } catch (const accessdb::ReadError& e) {
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("The file %1 cannot be read: ").arg(file)));
            return e.readerSaid();
        }
        return {};
    }

    QTemporaryDir dir;
};

TEST_F(DoorsFourReader, AStandInReaderReadsNoFileOfTheUsersReachesNoServerRemovesNothingAndLeavesNothingRunning)
{
    const QString secret = QStringLiteral("localhost:5432:*:movrel:s3cret-word");
    const QString pgpass = dir.filePath(QStringLiteral(".pgpass"));
    const QString kept = dir.filePath(QStringLiteral("kept.txt"));
    const QString made = dir.filePath(QStringLiteral("made.txt"));
    for (const QString& path : {pgpass, kept}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(secret.toUtf8());
    }
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    qputenv("MOVREL_TEST_SECRET", secret.toUtf8());

    struct Case {
        const char* name;
        bool narrowed;  // as the reader holds itself before it reads, or only as the program starts it
    };
    for (const Case& c : {Case{"as the program starts it", false}, Case{"narrowed as the reader narrows itself", true}}) {
        SCOPED_TRACE(c.name);
        const Listener tcp(AF_INET);
        const QString socketPath = dir.filePath(QStringLiteral("server-%1.sock").arg(c.narrowed));
        const Listener local(AF_UNIX, socketPath);
        QStringList lines;
        if (c.narrowed)
            lines << QStringLiteral("narrow");
        lines << QStringLiteral("env") << QStringLiteral("fds") << QStringLiteral("read ") + pgpass
              << QStringLiteral("create ") + made << QStringLiteral("remove ") + kept
              << QStringLiteral("tcp %1").arg(tcp.port()) << QStringLiteral("unix ") + socketPath
              << QStringLiteral("signal %1").arg(other.processId()) << QStringLiteral("fork");
        const QString said = standInSays(lines);
        if (c.narrowed) {
            EXPECT_TRUE(said.contains(QLatin1String("narrow: done"))) << said.toStdString();
        }

        // Nothing of the program's but the file: no environment (a password among it), no descriptor.
        EXPECT_FALSE(said.contains(QLatin1String("env MOVREL_TEST_SECRET"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("env HOME"))) << said.toStdString();
        if (!c.narrowed) {
            EXPECT_TRUE(said.contains(QLatin1String("fds 0"))) << said.toStdString();
        }
        // A file of the user's is not read, where the machine can keep it from the reader; it is
        // never sent anywhere.
        if (c.narrowed || accessdb::readerKeptFromTheAccountsFiles()) {
            EXPECT_TRUE(said.contains(QLatin1String("read: refused"))) << said.toStdString();
            EXPECT_FALSE(said.contains(secret)) << said.toStdString();
        }
        EXPECT_TRUE(said.contains(QLatin1String("create: refused"))) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(made));
        EXPECT_TRUE(said.contains(QLatin1String("remove: refused"))) << said.toStdString();
        EXPECT_TRUE(QFileInfo::exists(kept));
        EXPECT_TRUE(said.contains(QLatin1String("tcp: refused"))) << said.toStdString();
        EXPECT_FALSE(tcp.reached());
        EXPECT_TRUE(said.contains(QLatin1String("unix: refused"))) << said.toStdString();
        EXPECT_FALSE(local.reached());
        EXPECT_TRUE(said.contains(QLatin1String("signal: refused"))) << said.toStdString();
        EXPECT_EQ(other.state(), QProcess::Running);
        // A process it started is ended with it, if it could start one at all.
        const qsizetype at = said.indexOf(QLatin1String("grandchild "));
        if (at >= 0) {
            const qint64 grandchild = said.mid(at + 11).section(QLatin1Char('\n'), 0, 0).toLongLong();
            EXPECT_TRUE(ended(grandchild)) << "the stand-in's process " << grandchild << " runs on";
        } else {
            EXPECT_TRUE(said.contains(QLatin1String("fork: refused"))) << said.toStdString();
        }
    }
    other.kill();
    other.waitForFinished();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// What the program keeps of the tables and columns a reader names is what an Access file of the
// file's size on the disk can hold: a reader that names more (libmdb led astray by a file made
// for it) is refused before the program holds it, also for a file made sparse to look large.
TEST_F(DoorsFourReader, TablesColumnsAndNamesBeyondWhatTheFileCanHoldAreRefused)
{
    const QByteArray office = bytesOf(QStringLiteral(MOVREL_TEST_DATA_DIR "/access/testV1997.mdb"));
    const QString small = dir.filePath(QStringLiteral("small.mdb"));
    const QString sparse = dir.filePath(QStringLiteral("sparse.mdb"));
    for (const QString& path : {small, sparse}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(office);
    }
    // Two gigabytes to look at, the office's few kilobytes on the disk.
    ASSERT_TRUE(QFile(sparse).resize(qint64(2) << 30));

    const QString magic = QStringLiteral("printf 'MVACC1\\r\\n'; ");
    const QString table = QStringLiteral("printf 'T\\001\\000\\000\\000A'; ");
    const QString column = QStringLiteral("printf 'C\\010\\000\\000\\000\\012\\062\\000\\000\\000\\000\\000c'; ");
    const QString tableEnd = QStringLiteral("printf 'X\\010\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000'; ");
    // A loop of the shell's own, each of its own count (nested ones apart).
    int loops = 0;
    const auto times = [&](int n, const QString& what) {
        const QString i = QStringLiteral("i%1").arg(loops++);
        return QStringLiteral("%1=0; while [ $%1 -lt %2 ]; do %3 %1=$((%1+1)); done; ").arg(i).arg(n).arg(what);
    };
    struct Case {
        const char* name;
        QString file;
        QString frames;
        const char* says;
    };
    const Case cases[] = {
        {"a table of 256 columns", small, table + times(256, column) + tableEnd, "more than 255 columns in the table A"},
        {"a table's name of 65 letters", small, QStringLiteral("printf 'T\\101\\000\\000\\000%065d' 0; "),
         "longer than the 64 letters"},
        {"a column's name of 200 bytes", small,
         table + QStringLiteral("printf 'C\\317\\000\\000\\000\\012\\062\\000\\000\\000\\000\\000%0200d' 0; "),
         "longer than the 64 letters"},
        // The office's 116 KB hold 58 tables' pages at the most, and 6,599 columns.
        {"more tables than its pages hold", small, times(100, table + tableEnd), "more than 58 tables, more than a file of 116 KB"},
        {"more tables than the pages a sparse file holds", sparse, times(100, table + tableEnd),
         "more than 58 tables, more than a file of 116 KB"},
        {"more columns than its bytes hold", small, times(40, table + times(200, column) + tableEnd),
         "names 6600 columns, more than a file of 116 KB"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = dir.filePath(QStringLiteral("reader%1").arg(n++));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + (magic + c.frames + QStringLiteral("exit 0")).toUtf8() + '\n');
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        accessdb::setReaderForTests(script);
        accessdb::setLimitsForTests(accessdb::Limits{0, 10, 10000, qint64(64) << 20});
        try {
            accessdb::readFile(c.file, {}, {});
            ADD_FAILURE() << "read without refusal";
        } catch (const accessdb::ReadError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.says))) << e.description().toStdString();
        }
    }
    // The office's own file is read as before.
    accessdb::setReaderForTests({});
    EXPECT_EQ(accessdb::tablesOf(small).tables.size(), 4u);
}

// A reader that reaches its limit on memory, wherever in its reading, is said to need more memory
// than a reading may take; never that it stopped on a signal. Limits from too little to load the
// reader at all to enough for the whole file.
TEST(ClerkFifthReader, AReaderStoppedByItsMemoryLimitIsSaidToNeedMoreMemoryThanAReadingMayTake)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' reader maps more than any of these limits";
#endif
    const QString file = QStringLiteral(MOVREL_TEST_DATA_DIR "/access/overflowTestV2003.mdb");
    int needed = 0;
    int read = 0;
    for (int megabytes = 4; megabytes <= 40; ++megabytes) {
        SCOPED_TRACE(megabytes);
        accessdb::setLimitsForTests(accessdb::Limits{qint64(megabytes) << 20, 10, 10000, qint64(64) << 20});
        try {
            accessdb::readFile(file, {}, {});
            ++read;
        } catch (const accessdb::ReadError& e) {
            const QString why = e.why();
            if (why.startsWith(QLatin1String("it needs more memory than a reading may take (")))
                ++needed;
            else
                EXPECT_TRUE(why.endsWith(QLatin1String("cannot be run"))) << e.description().toStdString();
        }
    }
    accessdb::setLimitsForTests(std::nullopt);
    EXPECT_GT(needed, 0);
    EXPECT_GT(read, 0);
}

}  // namespace
