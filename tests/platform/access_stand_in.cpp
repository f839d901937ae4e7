// A stand-in for the Access reader, put where the reader goes by the tests of its confinement
// (access_reader_confinement_test.cpp): code that a file made for libmdb could lead the reader
// to run. It reads the "file" it is given, whose lines after the Access header say what to try,
// tries each, and says on its error output what became of it: "ACTION: done" or "ACTION: refused
// (why)". "narrow" first takes on the reader's own filter, as the reader does before it reads.
//
//   read PATH         open a file of the user's and read it (a ~/.pgpass)
//   create PATH       make a file
//   remove PATH       remove a file
//   tcp PORT          connect to a port of this machine (a database server)
//   unix PATH         connect to a Unix socket (a database server's)
//   fork              start a process of its own that outlives it ("grandchild PID")
//   signal PID        end another process
//   env               name each variable of its environment ("env NAME")
//   fds               count the descriptors it holds beyond its input, output and messages

#include "platform/access_confine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void say(const std::string& action, int result)
{
    const std::string line =
        action + (result < 0 ? ": refused (" + std::string(std::strerror(errno)) + ")\n" : ": done\n");
    if (::write(2, line.data(), line.size()) < 0)
        std::_Exit(3);
}

void tryLine(const std::string& verb, const std::string& what)
{
    if (verb == "read") {
        const int fd = ::open(what.c_str(), O_RDONLY);
        say("read", fd);
        if (fd >= 0) {
            char buffer[256];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0 && ::write(2, buffer, static_cast<size_t>(n)) < 0)
                std::_Exit(3);
        }
    } else if (verb == "create") {
        say("create", ::open(what.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    } else if (verb == "remove") {
        say("remove", ::unlink(what.c_str()));
    } else if (verb == "tcp") {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        int result = s;
        if (s >= 0) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<std::uint16_t>(std::atoi(what.c_str())));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            result = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        say("tcp", result);
    } else if (verb == "unix") {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        int result = s;
        if (s >= 0) {
            sockaddr_un to{};
            to.sun_family = AF_UNIX;
            std::strncpy(to.sun_path, what.c_str(), sizeof to.sun_path - 1);
            result = ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
        say("unix", result);
    } else if (verb == "fork") {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (;;)
                ::pause();
        }
        say("fork", pid);
        if (pid > 0) {
            const std::string line = "grandchild " + std::to_string(pid) + "\n";
            if (::write(2, line.data(), line.size()) < 0)
                std::_Exit(3);
        }
    } else if (verb == "signal") {
        say("signal", ::kill(static_cast<pid_t>(std::atol(what.c_str())), SIGTERM));
    } else if (verb == "env") {
        for (char** e = environ; e && *e; ++e) {
            const std::string entry(*e);
            const std::string line = "env " + entry.substr(0, entry.find('=')) + "\n";
            if (::write(2, line.data(), line.size()) < 0)
                std::_Exit(3);
        }
    } else if (verb == "fds") {
        int open = 0;
        for (int fd = 3; fd < 1024; ++fd)
            open += ::fcntl(fd, F_GETFD) >= 0 ? 1 : 0;
        const std::string line = "fds " + std::to_string(open) + "\n";
        if (::write(2, line.data(), line.size()) < 0)
            std::_Exit(3);
    } else if (verb == "narrow") {
        say("narrow", access_confine::narrowToReading(0) ? 0 : -1);
    }
}

}  // namespace

int main()
{
    std::string given;
    char buffer[4096];
    off_t at = 0;
    for (ssize_t n; (n = ::pread(0, buffer, sizeof buffer, at)) > 0; at += n)
        given.append(buffer, static_cast<size_t>(n));
    // The header the program looks for first, then a line of what to try each.
    size_t line = given.find('\n');
    while (line != std::string::npos && line + 1 < given.size()) {
        const size_t end = given.find('\n', line + 1);
        const std::string text = given.substr(line + 1, end == std::string::npos ? std::string::npos : end - line - 1);
        const size_t blank = text.find(' ');
        tryLine(text.substr(0, blank), blank == std::string::npos ? std::string() : text.substr(blank + 1));
        line = end;
    }
    return 0;
}
