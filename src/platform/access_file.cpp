#include "platform/access_file.h"

#include "platform/access_frames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>

#include "platform/access_confine.h"

#include <QList>
#include <QPair>

#include <algorithm>
#include <cstdint>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace accessdb {

namespace {

namespace fr = access_frames;

QString& readerOverride()
{
    static QString program;
    return program;
}

std::optional<Limits>& limitsOverride()
{
    static std::optional<Limits> limits;
    return limits;
}

// The reader process, in a process group of its own: the group is ended whatever way the reading
// stops, and the reader reaped.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child()
    {
        end();
        for (int fd : {out, err})
            if (fd >= 0)
                ::close(fd);
    }
    void end()
    {
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            pid = -1;
        }
    }
    // The way it ended, once its output is closed. Whatever else its group still holds is ended
    // before the reader is reaped, while its id still names the group.
    int wait()
    {
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        ::kill(-pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
        return status;
    }
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

void setLimit(int resource, rlim_t value)
{
    struct rlimit l;
    l.rlim_cur = value;
    l.rlim_max = value;
    ::setrlimit(resource, &l);
}

[[noreturn]] void cannotStart(const QString& file, int err)
{
    throw ReadError(file, QStringLiteral("its reader cannot be started (%1)").arg(QString::fromLocal8Bit(strerror(err))));
}

// The file the reader is given: opened here, read only, and handed on as its standard input.
// Answers the descriptor and what the file takes on the disk.
struct OpenedFile {
    int fd = -1;
    qint64 size = 0;       // its length
    qint64 allocated = 0;  // the bytes its blocks hold: a file made sparse holds less than its length
    OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    ~OpenedFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void openForReader(const QString& file, OpenedFile& opened)
{
    // Not blocking: a FIFO given for a file is refused below instead of waiting for a writer.
    opened.fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (opened.fd < 0)
        throw ReadError(file, QStringLiteral("it cannot be opened (%1)").arg(QString::fromLocal8Bit(strerror(errno))));
    struct stat st {};
    if (::fstat(opened.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw ReadError(file, QStringLiteral("there is no such file"));
    ::fcntl(opened.fd, F_SETFL, 0);
    opened.size = st.st_size;
    opened.allocated = std::min<qint64>(st.st_size, qint64(st.st_blocks) * 512);
}

// What the reader may reach, besides the file it is given: Landlock, where the kernel has it,
// lets it read and run only the system's programs and libraries (and the reader itself), reach
// no network port, signal no process outside its own; the seccomp filter (access_confine.h)
// leaves it no socket, no new process, no file written, removed or renamed, wherever it runs.
// Built before the fork, so that the child only hands them to the kernel.
namespace landlock {

// The kernel's interface (linux/landlock.h), spelled here for the kernels whose headers lack its
// later parts.
constexpr unsigned kVersion = 1u << 0;
constexpr std::uint64_t kExecute = 1ull << 0, kReadFile = 1ull << 2, kReadDir = 1ull << 3;
constexpr int kPathBeneath = 1;

struct RulesetAttr {
    std::uint64_t fs;
    std::uint64_t net;
    std::uint64_t scoped;
};

struct PathBeneath {
    std::uint64_t allowed;
    std::int32_t parentFd;
} __attribute__((packed));

int abi()
{
    const long v = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, kVersion);
    return v < 0 ? 0 : static_cast<int>(v);
}

// Every right over files the kernel of `abi` knows: each is refused unless a rule gives it.
std::uint64_t fileRights(int abi)
{
    std::uint64_t rights = (1ull << 13) - 1;  // execute, write, read, read a folder, remove, make
    if (abi >= 2)
        rights |= 1ull << 13;  // link or rename a file into another folder
    if (abi >= 3)
        rights |= 1ull << 14;  // truncate
    if (abi >= 5)
        rights |= 1ull << 15;  // ioctl on a device
    return rights;
}

}  // namespace landlock

class Confinement {
public:
    explicit Confinement(const QString& program)
    {
        buildFilter();
        buildRuleset(program);
    }
    ~Confinement()
    {
        if (ruleset_ >= 0)
            ::close(ruleset_);
    }
    Confinement(const Confinement&) = delete;
    Confinement& operator=(const Confinement&) = delete;

    // In the child, between fork and exec, nothing that allocates: first the files it may reach
    // (while the ruleset is open), last, once it is ready to run the reader, the calls it may make.
    bool limitFiles()
    {
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            return false;
        return ruleset_ < 0 || ::syscall(SYS_landlock_restrict_self, ruleset_, 0) == 0;
    }
    bool limitCalls()
    {
        filter_.ownPid(static_cast<std::uint32_t>(::getpid()));
        return filter_.install();
    }

    int landlockAbi() const { return ruleset_ >= 0 ? abi_ : 0; }

private:
    void buildFilter()
    {
        access_confine::Filter& f = filter_;
        const auto own = access_confine::Filter::kOwnPid;
        // Loading the program and its libraries, and what the C library does as it starts.
        for (long nr : {SYS_execve, SYS_brk, SYS_mmap, SYS_mprotect, SYS_munmap, SYS_mremap, SYS_madvise, SYS_read,
                        SYS_pread64, SYS_readv, SYS_close, SYS_fstat, SYS_newfstatat, SYS_statx, SYS_lseek,
                        SYS_faccessat, SYS_faccessat2, SYS_readlinkat, SYS_getdents64, SYS_set_tid_address,
                        SYS_set_robust_list, SYS_rseq, SYS_getrandom, SYS_futex, SYS_exit_group, SYS_exit,
                        SYS_rt_sigaction, SYS_rt_sigprocmask, SYS_rt_sigreturn, SYS_sigaltstack, SYS_getpid,
                        SYS_gettid, SYS_getppid, SYS_getuid, SYS_geteuid, SYS_getgid, SYS_getegid, SYS_getpgid,
                        SYS_uname, SYS_sysinfo, SYS_getcwd, SYS_fcntl, SYS_dup, SYS_dup3, SYS_clock_gettime,
                        SYS_clock_nanosleep, SYS_nanosleep, SYS_gettimeofday, SYS_sched_yield, SYS_sched_getaffinity,
                        SYS_wait4})
            f.allow(nr);
#ifdef SYS_arch_prctl
        f.allow(SYS_arch_prctl);
#endif
#ifdef SYS_stat
        for (long nr : {SYS_stat, SYS_lstat, SYS_access, SYS_readlink, SYS_dup2, SYS_getpgrp, SYS_time})
            f.allow(nr);
#endif
        // Files are opened to be read only: nothing is made, written, emptied or added to.
        const std::uint32_t writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;
        f.allowIf(SYS_openat, 2, 0, writing);
#ifdef SYS_open
        f.allowIf(SYS_open, 1, 0, writing);
#endif
        // Its output and its messages, the descriptors it is given to write.
        for (std::uint32_t fd : {1u, 2u}) {
            f.allowIf(SYS_write, 0, fd);
            f.allowIf(SYS_writev, 0, fd);
        }
        // Whether its output is a terminal; its own limits, read or lowered.
        f.allowIf(SYS_ioctl, 1, TCGETS);
        f.allowIf(SYS_prlimit64, 0, 0);
        // A signal to itself alone (an abort).
        f.allowIf(SYS_kill, 0, own);
        f.allowIf(SYS_tgkill, 0, own);
        f.allowIf(SYS_tkill, 0, own);
        // The reader narrows itself further.
        f.allowIf(SYS_prctl, 0, PR_SET_NO_NEW_PRIVS);
        f.allowIf(SYS_prctl, 0, PR_SET_SECCOMP);
    }

    void buildRuleset(const QString& program)
    {
        abi_ = landlock::abi();
        if (abi_ < 1)
            return;
        landlock::RulesetAttr attr{landlock::fileRights(abi_), 0, 0};
        std::size_t size = sizeof(std::uint64_t);
        if (abi_ >= 4) {
            attr.net = 1 | 2;  // bind and connect a TCP port
            size = 2 * sizeof(std::uint64_t);
        }
        if (abi_ >= 6) {
            attr.scoped = 1 | 2;  // abstract Unix sockets and signals outside its own domain
            size = sizeof attr;
        }
        const long fd = ::syscall(SYS_landlock_create_ruleset, &attr, size, 0);
        if (fd < 0)
            return;
        ruleset_ = static_cast<int>(fd);
        const std::uint64_t folder = landlock::kExecute | landlock::kReadFile | landlock::kReadDir;
        const std::uint64_t file = landlock::kExecute | landlock::kReadFile;
        QList<QPair<QByteArray, std::uint64_t>> reachable = {
            {"/usr", folder}, {"/lib", folder}, {"/lib64", folder}, {"/bin", folder}, {"/sbin", folder},
            {"/etc/ld.so.cache", landlock::kReadFile}, {QFile::encodeName(program), file}};
#ifdef MOVREL_READER_SANITIZED
        // The sanitizers read the process's own maps as they start and as they report.
        reachable.append({"/proc", folder});
#endif
        for (const auto& [path, rights] : reachable) {
            const int at = ::open(path.constData(), O_PATH | O_CLOEXEC);
            if (at < 0)
                continue;
            struct stat st {};
            landlock::PathBeneath rule{rights, at};
            if (::fstat(at, &st) == 0 && !S_ISDIR(st.st_mode))
                rule.allowed &= landlock::kExecute | landlock::kReadFile;
            ::syscall(SYS_landlock_add_rule, ruleset_, landlock::kPathBeneath, &rule, 0);
            ::close(at);
        }
    }

    access_confine::Filter filter_;
    int ruleset_ = -1;
    int abi_ = 0;
};

void start(Child& child, const QString& program, const QString& file, int fileFd, bool rows, const Limits& limits)
{
    const QByteArray prog = QFile::encodeName(program);
    const QByteArray tablesOnly = QByteArrayLiteral("--tables");
    char* argv[3] = {const_cast<char*>(prog.constData()), rows ? nullptr : const_cast<char*>(tablesOnly.constData()),
                     nullptr};
    // No environment: nothing of the program's (a server's password among it) reaches the reader,
    // and nothing in it steers libmdb. A build under the sanitizers keeps their options.
    QList<QByteArray> kept;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            kept << QByteArray(name) + '=' + qgetenv(name);
#ifdef MOVREL_READER_SANITIZED
    // The leak check at the end stops the process's threads from a thread of its own, which the
    // reader may no longer make: the reader is checked for memory faults, not for leaks.
    bool asan = false;
    for (QByteArray& k : kept)
        if (k.startsWith("ASAN_OPTIONS=")) {
            k += ":detect_leaks=0";
            asan = true;
        }
    if (!asan)
        kept << QByteArrayLiteral("ASAN_OPTIONS=detect_leaks=0");
#endif
    std::vector<char*> envp;
    for (QByteArray& k : kept)
        envp.push_back(k.data());
    envp.push_back(nullptr);
    Confinement confinement(program);
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        cannotStart(file, errno);
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        const int err = errno;
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        cannotStart(file, err);
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only what is safe between fork and exec in a program that runs threads.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!confinement.limitFiles())
            ::_exit(access_frames::kExitUnconfined);
        // The file is its standard input; it has nothing else open but its output and messages.
        if (::dup2(fileFd, 0) != 0 || ::dup2(outPipe[1], 1) != 1 || ::dup2(errPipe[1], 2) != 2)
            ::_exit(access_frames::kExitUnconfined);
        ::syscall(SYS_close_range, 3u, ~0u, 0u);
        if (::chdir("/") != 0)
            ::_exit(access_frames::kExitUnconfined);
        if (limits.memoryBytes > 0)
            setLimit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryBytes));
        if (limits.cpuSeconds > 0)
            setLimit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds));
        // It writes no file and leaves no core.
        setLimit(RLIMIT_FSIZE, 0);
        setLimit(RLIMIT_CORE, 0);
        if (!confinement.limitCalls())
            ::_exit(access_frames::kExitUnconfined);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    const int forkErrno = errno;
    // Both sides put it in its group, so that it is there before either goes on.
    if (pid > 0)
        ::setpgid(pid, pid);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    child.out = outPipe[0];
    child.err = errPipe[0];
    if (pid < 0)
        cannotStart(file, forkErrno);
    child.pid = pid;
}

quint32 get32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

qint64 get64(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    quint64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | u[i];
    return static_cast<qint64>(v);
}

double getDouble(const char* p)
{
    const qint64 bits = get64(p);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Reads the frames as they come and hands each table and row on.
// What an Access file can hold, which bounds what the program keeps of the tables and columns its
// reader names: 255 columns a table, names of 64 characters, a few thousand tables; and, for a
// file that says far more than it holds, its bytes on the disk: each table's definition takes a
// page of its own (2,048 bytes at the least) and each column a description of 18 bytes at the least.
constexpr int kMostColumns = 255;
constexpr int kMostNameLetters = 64;
constexpr qsizetype kMostTables = 4096;
constexpr qint64 kLeastTableBytes = 2048;
constexpr qint64 kLeastColumnBytes = 18;
// The longest text of a format or a reason that is kept.
constexpr quint32 kMostSaidBytes = 4096;

class StreamReader {
public:
    // `fileBytes`: the bytes the file holds on the disk.
    StreamReader(const QString& file, qint64 fileBytes, const TableVisitor& onTable, const RowVisitor& onRow)
        : file_(file), fileBytes_(fileBytes), onTable_(onTable), onRow_(onRow)
    {
    }

    [[noreturn]] void bad(const QString& why) const { throw ReadError(file_, why); }

    // Takes what came; answers once the End frame has come.
    void take(const char* data, qsizetype n)
    {
        buffer_.append(data, n);
        qsizetype at = 0;
        if (!magicSeen_) {
            if (buffer_.size() < qsizetype(sizeof fr::kMagic))
                return;
            if (std::memcmp(buffer_.constData(), fr::kMagic, sizeof fr::kMagic) != 0)
                bad(QStringLiteral("its reader sent what is not a reading of it"));
            magicSeen_ = true;
            at = sizeof fr::kMagic;
        }
        while (!ended_ && buffer_.size() - at >= 5) {
            const char kind = buffer_.at(at);
            const quint32 length = get32(buffer_.constData() + at + 1);
            if (length > fr::kMostFrameBytes)
                bad(QStringLiteral("its reader sent a frame of %1 bytes").arg(length));
            if (buffer_.size() - at - 5 < qsizetype(length))
                break;
            frame(static_cast<unsigned char>(kind), buffer_.constData() + at + 5, length);
            at += 5 + length;
        }
        if (ended_ && buffer_.size() > at)
            bad(QStringLiteral("its reader sent more after its end"));
        buffer_.remove(0, at);
    }

    bool ended() const { return ended_; }
    const QString& error() const { return error_; }
    FileShape& shape() { return shape_; }

private:
    void frame(unsigned char kind, const char* p, quint32 n)
    {
        switch (kind) {
        case fr::Format:
            if (n > kMostSaidBytes)
                bad(QStringLiteral("its reader sent a format of %1 bytes").arg(n));
            shape_.format = QString::fromUtf8(p, n);
            return;
        case fr::Table: {
            if (inTable_)
                bad(QStringLiteral("its reader began a table inside another"));
            const qsizetype most = std::min<qint64>(kMostTables, std::max<qint64>(1, fileBytes_ / kLeastTableBytes));
            if (qsizetype(shape_.tables.size()) >= most)
                bad(QStringLiteral("its reader names more than %1 tables, more than a file of %2 KB on the disk holds")
                        .arg(most)
                        .arg((fileBytes_ + 1023) >> 10));
            shape_.tables.push_back({name(p, n), {}, 0});
            inTable_ = true;
            announced_ = false;
            return;
        }
        case fr::Column: {
            if (!inTable_ || announced_ || n < 7)
                bad(QStringLiteral("its reader sent a column out of place"));
            if (shape_.tables.back().columns.size() >= size_t(kMostColumns))
                bad(QStringLiteral("its reader names more than %1 columns in the table %2, more than an Access table holds")
                        .arg(kMostColumns)
                        .arg(shape_.tables.back().name));
            if (++columns_ * kLeastColumnBytes > fileBytes_)
                bad(QStringLiteral("its reader names %1 columns, more than a file of %2 KB on the disk holds")
                        .arg(columns_)
                        .arg((fileBytes_ + 1023) >> 10));
            accessdb::Column c;
            c.type = static_cast<unsigned char>(p[0]);
            c.width = static_cast<int>(get32(p + 1));
            c.precision = static_cast<unsigned char>(p[5]);
            c.scale = static_cast<unsigned char>(p[6]);
            c.name = name(p + 7, n - 7);
            shape_.tables.back().columns.push_back(c);
            return;
        }
        case fr::Row:
            if (!inTable_)
                bad(QStringLiteral("its reader sent a row outside a table"));
            announce();
            row(p, n);
            ++shape_.tables.back().rows;
            return;
        case fr::TableEnd:
            if (!inTable_ || n != 8 || get64(p) != shape_.tables.back().rows)
                bad(QStringLiteral("its reader ended a table out of place"));
            announce();
            inTable_ = false;
            return;
        case fr::Error:
            error_ = QString::fromUtf8(p, static_cast<qsizetype>(std::min(n, kMostSaidBytes)));
            ended_ = true;
            return;
        case fr::End:
            if (inTable_ || n != 0)
                bad(QStringLiteral("its reader ended inside a table"));
            ended_ = true;
            return;
        default:
            bad(QStringLiteral("its reader sent a frame of an unknown kind"));
        }
    }

    // A table's or a column's name, no longer than an Access file's names are.
    QString name(const char* p, quint32 n) const
    {
        // Four bytes at most a letter in UTF-8: a longer name is not decoded to be measured.
        const QString text = n > 4 * kMostNameLetters ? QString() : QString::fromUtf8(p, n);
        if (n > 4 * kMostNameLetters || text.size() > kMostNameLetters)
            bad(QStringLiteral("its reader sent a name of %1 bytes, longer than the %2 letters of a name in an Access file")
                    .arg(n)
                    .arg(kMostNameLetters));
        return text;
    }

    void announce()
    {
        if (!announced_) {
            announced_ = true;
            if (onTable_)
                onTable_(shape_.tables.back());
        }
    }

    void row(const char* p, quint32 n)
    {
        const accessdb::Table& table = shape_.tables.back();
        values_.clear();
        quint32 at = 0;
        while (at < n) {
            if (n - at < 5)
                bad(QStringLiteral("its reader sent a value cut short"));
            const unsigned char tag = static_cast<unsigned char>(p[at]);
            const quint32 len = get32(p + at + 1);
            at += 5;
            if (len > n - at)
                bad(QStringLiteral("its reader sent a value cut short"));
            const char* v = p + at;
            at += len;
            Value value;
            auto fixed = [&](quint32 want) {
                if (len != want)
                    bad(QStringLiteral("its reader sent a value of the wrong size"));
            };
            switch (tag) {
            case fr::Null: fixed(0); break;
            case fr::Text: value.kind = Kind::Text; value.text = QString::fromUtf8(v, len); break;
            case fr::Decimal: value.kind = Kind::Decimal; value.text = QString::fromLatin1(v, len); break;
            case fr::Whole: fixed(8); value.kind = Kind::Whole; value.whole = get64(v); break;
            case fr::Money: fixed(8); value.kind = Kind::Money; value.whole = get64(v); break;
            case fr::Double: fixed(8); value.kind = Kind::Double; value.real = getDouble(v); break;
            case fr::Date: fixed(8); value.kind = Kind::Date; value.real = getDouble(v); break;
            case fr::Binary: value.kind = Kind::Binary; value.bytes = QByteArray(v, len); break;
            case fr::Boolean:
                fixed(1);
                value.kind = Kind::Boolean;
                value.whole = v[0] ? 1 : 0;
                break;
            default: bad(QStringLiteral("its reader sent a value of an unknown kind"));
            }
            values_.push_back(std::move(value));
        }
        if (values_.size() != table.columns.size())
            bad(QStringLiteral("its reader sent a row of %1 values in the table %2 of %3 columns")
                    .arg(values_.size())
                    .arg(table.name)
                    .arg(table.columns.size()));
        if (onRow_)
            onRow_(table, values_);
    }

    QString file_;
    qint64 fileBytes_;
    qint64 columns_ = 0;
    const TableVisitor& onTable_;
    const RowVisitor& onRow_;
    QByteArray buffer_;
    bool magicSeen_ = false;
    bool ended_ = false;
    bool inTable_ = false;
    bool announced_ = false;
    QString error_;
    FileShape shape_;
    std::vector<Value> values_;
};

QString signalName(int sig)
{
    const char* name = sigabbrev_np(sig);
    return name ? QStringLiteral("SIG") + QString::fromLatin1(name) : QString::number(sig);
}

FileShape readStream(const QString& file, Child& child, const Limits& limits, qint64 fileBytes,
                     const TableVisitor& onTable, const RowVisitor& onRow, QByteArray& errTail);

FileShape read(const QString& file, bool rows, const TableVisitor& onTable, const RowVisitor& onRow)
{
    const QFileInfo info(file);
    if (!info.isFile())
        throw ReadError(file, QStringLiteral("there is no such file"));
    if (!info.isReadable())
        throw ReadError(file, QStringLiteral("it may not be read"));
    if (!looksLikeAccessFile(file))
        throw ReadError(file, QStringLiteral("it is not an Access database"));
    OpenedFile opened;
    openForReader(file, opened);
    const Limits limits = limitsOverride() ? *limitsOverride() : limitsFor(opened.size);
    Child child;
    start(child, readerProgram(), file, opened.fd, rows, limits);
    ::close(opened.fd);
    opened.fd = -1;
    QByteArray errTail;
    try {
        return readStream(file, child, limits, opened.allocated, onTable, onRow, errTail);
    } catch (const ReadError& e) {
        child.end();
        throw ReadError(e.file(), e.why(), QString::fromUtf8(errTail));
    }
}

FileShape readStream(const QString& file, Child& child, const Limits& limits, qint64 fileBytes,
                     const TableVisitor& onTable, const RowVisitor& onRow, QByteArray& errTail)
{
    StreamReader stream(file, fileBytes, onTable, onRow);
    qint64 received = 0;
    bool outOpen = true;
    bool errOpen = true;
    std::vector<char> chunk(1 << 16);
    QElapsedTimer sinceOutput;
    sinceOutput.start();
    while (outOpen || errOpen) {
        pollfd fds[2];
        int count = 0;
        if (outOpen)
            fds[count++] = {child.out, POLLIN, 0};
        if (errOpen)
            fds[count++] = {child.err, POLLIN, 0};
        // Only what it sends on its output counts against its silence: a reader that loops
        // writing warnings is as silent as one that loops writing nothing.
        int wait = -1;
        if (limits.silenceMs > 0) {
            wait = static_cast<int>(qMax<qint64>(0, limits.silenceMs - sinceOutput.elapsed()));
            if (wait == 0)
                throw ReadError(file, QStringLiteral("its reader sent nothing for %1 seconds").arg(limits.silenceMs / 1000.0));
        }
        const int ready = ::poll(fds, count, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        for (int i = 0; i < count; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = ::read(fds[i].fd, chunk.data(), chunk.size());
            if (got < 0 && errno == EINTR)
                continue;
            const bool isOut = fds[i].fd == child.out;
            if (got <= 0) {
                (isOut ? outOpen : errOpen) = false;
                continue;
            }
            if (isOut) {
                sinceOutput.restart();
                received += got;
                if (limits.mostBytes > 0 && received > limits.mostBytes)
                    throw ReadError(file, QStringLiteral("its reader sent more than %1 MB").arg(limits.mostBytes >> 20));
                stream.take(chunk.data(), got);
            } else {
                errTail.append(chunk.data(), got);
                if (errTail.size() > 4096)
                    errTail = errTail.right(4096);
            }
        }
    }
    const int status = child.wait();
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGXCPU || sig == SIGKILL)
            throw ReadError(file, QStringLiteral("its reader went beyond its time (%1)").arg(signalName(sig)));
        throw ReadError(file, QStringLiteral("its reader stopped on %1").arg(signalName(sig)));
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == access_frames::kExitMemory)
        throw ReadError(file, limits.memoryBytes > 0
                                  ? QStringLiteral("it needs more memory than a reading may take (%1 MB)")
                                        .arg(limits.memoryBytes >> 20)
                                  : QStringLiteral("it needs more memory than a reading may take"));
    if (!stream.error().isEmpty())
        throw ReadError(file, stream.error());
    if (code == access_frames::kExitUnconfined && received == 0)
        throw ReadError(file, QStringLiteral("its reader cannot be held, on this machine, to what a reading needs"));
    if (code == 127 && !stream.ended() && received == 0)
        throw ReadError(file, QStringLiteral("its reader %1 cannot be run").arg(readerProgram()));
    if (code != 0 || !stream.ended())
        throw ReadError(file, QStringLiteral("its reader stopped before the end (exit code %1)").arg(code));
    return std::move(stream.shape());
}

}  // namespace

ReadError::ReadError(QString file, QString why, QString readerSaid)
    : file_(std::move(file)), why_(std::move(why)), readerSaid_(std::move(readerSaid))
{
}

QString ReadError::description() const
{
    return QStringLiteral("The file %1 cannot be read: %2.").arg(file_, why_);
}

QString Column::typeName() const
{
    switch (type) {
    case fr::Bool: return QStringLiteral("Yes/No");
    case fr::Byte: return QStringLiteral("Byte");
    case fr::Int: return QStringLiteral("Integer");
    case fr::LongInt: return QStringLiteral("Long Integer");
    case fr::Currency: return QStringLiteral("Currency");
    case fr::Single: return QStringLiteral("Single");
    case fr::Real: return QStringLiteral("Double");
    case fr::DateTime: return QStringLiteral("Date/Time");
    case fr::Bytes: return QStringLiteral("Binary");
    case fr::Chars: return QStringLiteral("Text");
    case fr::Ole: return QStringLiteral("OLE Object");
    case fr::Memo: return QStringLiteral("Memo");
    case fr::ReplicationId: return QStringLiteral("Replication ID");
    case fr::Numeric: return QStringLiteral("Decimal");
    case fr::Complex: return QStringLiteral("Attachment");
    default: return QStringLiteral("type %1").arg(type);
    }
}

FileShape readFile(const QString& file, const TableVisitor& onTable, const RowVisitor& onRow)
{
    return read(file, true, onTable, onRow);
}

FileShape tablesOf(const QString& file)
{
    return read(file, false, {}, {});
}

bool looksLikeAccessFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(20);
    return head.size() == 20 && head.at(0) == 0 &&
           (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") || head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"));
}

std::optional<QDateTime> dateOfDayNumber(double days)
{
    if (!std::isfinite(days))
        return std::nullopt;
    const double whole = std::trunc(days);
    // 1 January 100 and 31 December 9999 as day numbers.
    if (whole < -657434.0 || whole > 2958465.0)
        return std::nullopt;
    qint64 ms = std::llround(std::fabs(days - whole) * 86400000.0);
    qint64 day = static_cast<qint64>(whole);
    if (ms >= 86400000) {
        // A fraction a hair below one rounds to the next midnight, in the direction it counts.
        ms = 0;
        day += whole < 0 ? -1 : 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(day);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return std::nullopt;
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)), QTimeZone::utc());
}

QString moneyText(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(tenThousandths) : static_cast<quint64>(tenThousandths);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

Limits limitsFor(qint64 fileBytes)
{
    Limits l;
#ifndef MOVREL_READER_UNBOUNDED_MEMORY
    // libmdb holds a few pages and one row's values; a long value is bounded by the reader.
    l.memoryBytes = qint64(1) << 30;
#endif
    l.cpuSeconds = static_cast<int>(30 + fileBytes / (1 << 20));
    l.silenceMs = 60000;
    // What a file's pages can give, with a text's bytes doubled by their UTF-8 and long values
    // read out: well beyond any real reading, far below a reader that goes on for ever.
    l.mostBytes = 16 * fileBytes + (qint64(64) << 20);
    return l;
}

bool readerKeptFromTheAccountsFiles()
{
    return landlock::abi() >= 1;
}

void setReaderForTests(const QString& program)
{
    readerOverride() = program;
}

void setLimitsForTests(std::optional<Limits> limits)
{
    limitsOverride() = limits;
}

QString readerProgram()
{
    if (!readerOverride().isEmpty())
        return readerOverride();
    const QString env = QString::fromLocal8Bit(qgetenv("MOVREL_ACCESS_READER"));
    if (!env.isEmpty())
        return env;
    const QString name = QStringLiteral("movrel-access-reader");
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
        if (QFileInfo(beside).isExecutable())
            return beside;
    }
#ifdef MOVREL_ACCESS_READER_BUILT
    return QStringLiteral(MOVREL_ACCESS_READER_BUILT);
#else
    return name;
#endif
}

}  // namespace accessdb
