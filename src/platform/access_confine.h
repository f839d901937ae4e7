#pragma once
// The system calls the Access reader may make, as seccomp filters. The reader reads files from
// outside through libmdb, C code that a file made for it may lead astray: whatever runs in the
// reader is held to what a reading needs. Two filters, each a list of the calls it allows (every
// other call fails with EPERM, a call of another machine's kind ends the process):
//   - the program's, handed to the kernel between fork and exec (access_file.cpp): enough to load
//     a program and its libraries, read files (Landlock says which), write to its own output and
//     end; no socket, no new process, nothing removed, renamed or made, no signal to another;
//   - the reader's own, taken on once it has loaded what it needs from the system's files and
//     before it reads a byte of the file it is given (access_reader_main.cpp): reading that file,
//     writing its frames and messages, memory, its own end.
// Filters stack: a call must pass both. Nothing here allocates, so that a child of a program
// that runs threads may use a filter built before the fork.

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace access_confine {

#if defined(__x86_64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "the Access reader's filters know the calls of x86-64 and AArch64 only"
#endif

class Filter {
public:
    // Stands for the process's own id in a rule; ownPid() puts the id in its place.
    static constexpr std::uint32_t kOwnPid = 0xfffffffeu;

    Filter()
    {
        // Another machine's calls (x32's among them) have other numbers: they end the process.
        put(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
        put(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
        put(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
#if defined(__x86_64__)
        put(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        put(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1));
        put(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
#endif
    }

    // The call, whatever its arguments.
    void allow(long nr)
    {
        head(nr, 1);
        put(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }

    // The call when its argument `arg` (counted from 0; its low 32 bits, which are all an int or
    // a flag word has), masked by `mask`, is `value`. Several rules may name one call.
    void allowIf(long nr, int arg, std::uint32_t value, std::uint32_t mask = 0xffffffffu)
    {
        const bool masked = mask != 0xffffffffu;
        head(nr, masked ? 4 : 3);
        // The low half of a 64-bit argument comes first on these little-endian machines.
        put(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                     static_cast<std::uint32_t>(offsetof(seccomp_data, args) + 8 * static_cast<std::size_t>(arg))));
        if (masked)
            put(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, mask));
        put(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1));
        put(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    }

    // Puts the process's own id where a rule names kOwnPid: once, in the process itself.
    void ownPid(std::uint32_t pid)
    {
        for (unsigned short i = 0; i < length_; ++i)
            if (code_[i].code == (BPF_JMP | BPF_JEQ | BPF_K) && code_[i].k == kOwnPid)
                code_[i].k = pid;
    }

    // Hands the filter to the kernel for this process and every process it becomes or starts,
    // with no new privileges from then on (a program that sets its user's id is run as any
    // other). Answers false with errno when the kernel refuses it or the filter grew too long.
    bool install()
    {
        if (overflow_) {
            errno = E2BIG;
            return false;
        }
        code_[length_] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA));
        sock_fprog program{static_cast<unsigned short>(length_ + 1), code_};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
            return false;
        return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0;
    }

private:
    static constexpr unsigned short kMost = 400;

    void head(long nr, unsigned char body)
    {
        put(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
        put(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, body));
    }

    void put(sock_filter instruction)
    {
        // One place is kept for the last instruction, the refusal.
        if (length_ + 1 >= kMost) {
            overflow_ = true;
            return;
        }
        code_[length_++] = instruction;
    }

    sock_filter code_[kMost]{};
    unsigned short length_ = 0;
    bool overflow_ = false;
};

// The reader's own filter, from the moment it has what it loads from the system's files (its
// libraries, the conversions libmdb opens) and before it reads a byte of the file: it reads the
// file it is given (`file`, its descriptor), writes its output and messages, takes and gives back
// memory (none of it to run), and ends; it may signal itself alone (an abort) and return from the
// handler of a fault.
inline bool narrowToReading(int file)
{
    Filter f;
    f.allowIf(SYS_pread64, 0, static_cast<std::uint32_t>(file));
    for (std::uint32_t fd : {1u, 2u}) {
        f.allowIf(SYS_write, 0, fd);
        f.allowIf(SYS_writev, 0, fd);
    }
    for (long nr : {SYS_brk, SYS_munmap, SYS_mremap, SYS_madvise, SYS_futex, SYS_exit_group, SYS_exit,
                    SYS_rt_sigprocmask, SYS_rt_sigaction, SYS_rt_sigreturn, SYS_getpid, SYS_gettid})
        f.allow(nr);
    f.allowIf(SYS_mmap, 2, 0, PROT_EXEC);
    f.allowIf(SYS_mprotect, 2, 0, PROT_EXEC);
    f.allowIf(SYS_tgkill, 0, Filter::kOwnPid);
#ifdef MOVREL_READER_SANITIZED
    // The address sanitizer looks at the signal stack before every call that does not return (an
    // exit, a throw) and on a fault; it reads the process's own maps, opened to be read only, as it
    // reports one.
    f.allow(SYS_sigaltstack);
    f.allowIf(SYS_openat, 2, 0, O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND);
    for (long nr : {SYS_read, SYS_close})
        f.allow(nr);
#endif
    f.ownPid(static_cast<std::uint32_t>(::getpid()));
    return f.install();
}

}  // namespace access_confine
