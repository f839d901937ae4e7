// The start of the program, from its launch to the sign-in window on the screen, and the memory it
// holds then, on a generated office of N taxpayers beside one of 500: each launch a process of its
// own running the program's start as `movrel` runs it, the two offices launched in turns so that
// whatever else the machine does weighs on both alike.
//
//   bench_startup [--taxpayers N] [--server URL] [--launches K]
//                          generate an office of N taxpayers (20,000 when not given) and one of
//                          500 in a temporary folder, their databases on that PostgreSQL server
//                          when given, and launch the program K times on each (7 when not given),
//                          after one launch on each that is reported apart: the first start on an
//                          office, which checks its stored computations against the law once
//   (generated_folder.h says more of the options)
//
// The program run by a launch is this one with --child: the program's own start, its sign-in
// replaced by one that says when the sign-in window shows and ends the program there.

#include "bench_goals.h"
#include "generated_folder.h"

#include "administration/AccountWindows.h"
#include "administration/ProgramSetup.h"
#include "platform/files.h"
#include "app/registerWindows.h"
#include "shell/SignIn.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const char* const kLaunchedVar = "MOVREL_BENCH_LAUNCHED_NS";

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The sign-in of a launch: the sign-in window is shown as the program shows it, and once it is on
// the screen the time since the launch and the memory the process has held are told; Cancel then.
class Arrival : public signin::Prompt {
public:
    std::optional<signin::Credentials> askCredentials(const QString& presetId) override
    {
        frmLogin d;
        d.txtUserId->setText(presetId);
        d.show();
        QApplication::processEvents();
        const double ms = static_cast<double>(monotonicNs() - qEnvironmentVariable(kLaunchedVar).toLongLong()) / 1e6;
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::printf("SIGN-IN %.3f %.1f\n", ms, static_cast<double>(u.ru_maxrss) / 1024.0);
        std::fflush(stdout);
        d.hide();
        return std::nullopt;
    }
    std::optional<signin::FirstAdministrator> askFirstAdministrator() override
    {
        std::printf("NO ADMINISTRATOR\n");
        std::fflush(stdout);
        return std::nullopt;
    }
    std::optional<signin::NewPassword> askNewPassword(const QString&) override { return std::nullopt; }
};

int child(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--child") != 0)
            args.push_back(argv[i]);
    args.push_back(nullptr);
    return runProgram(static_cast<int>(args.size()) - 1, args.data(), std::make_shared<Arrival>());
}

struct Launch {
    double ms = -1;
    double mb = -1;
};

// One launch of the program on an office, to its sign-in window.
Launch launch(const bench::GeneratedOffice& office)
{
    const QString& folder = office.folder;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ODBCINI"), office.odbcIni);
    env.insert(QStringLiteral("MOVREL_SETTINGS_DIR"), office.settingsDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(kLaunchedVar), QString::number(monotonicNs()));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("--folder"), folder});
    if (!p.waitForFinished(600000)) {
        p.kill();
        p.waitForFinished();
    }
    const QString out = QString::fromLocal8Bit(p.readAll());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("SIGN-IN ([0-9.]+) ([0-9.]+)")).match(out);
    if (!m.hasMatch()) {
        std::fprintf(stderr, "The launch on %s did not reach the sign-in:\n%s\n", qPrintable(folder), qPrintable(out));
        return {};
    }
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

// The office's first administrator, so that the start goes to the sign-in window.
bool withAdministrator(const bench::GeneratedOffice& office, const QString& root)
{
    const QString passwordFile = root + QStringLiteral("/password.txt");
    QFile f(passwordFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write("bench-password-1\n");
    f.close();
    qputenv("ODBCINI", office.odbcIni.toLocal8Bit());
    qputenv("MOVREL_SETTINGS_DIR", office.settingsDir.toLocal8Bit());
    files::setProgramFolder(office.folder);
    return setup::createFirstAdministrator(passwordFile) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--child") == 0)
            return child(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    bench::OfficePair offices(argc, argv, root);
    if (!offices.ok() || !offices.small()) {
        std::fprintf(stderr, "Two generated offices are needed: one of 500 taxpayers beside the one asked for.\n");
        return 1;
    }
    const int launches = std::max(1, bench::optionValue(argc, argv, "--launches").isEmpty()
                                         ? 7
                                         : bench::optionValue(argc, argv, "--launches").toInt());
    bench::GeneratedOffice* both[] = {offices.small(), &offices.large()};
    for (bench::GeneratedOffice* o : both)
        if (!withAdministrator(*o, root.path())) {
            std::fprintf(stderr, "No administrator could be made in %s.\n", qPrintable(o->folder));
            return 1;
        }
    std::vector<double> ms[2], mb[2];
    Launch first[2];
    for (int o = 0; o < 2; ++o)
        first[o] = launch(*both[o]);
    for (int k = 0; k < launches; ++k)
        for (int o = 0; o < 2; ++o) {
            const Launch l = launch(*both[o]);
            if (l.ms < 0)
                return 1;
            ms[o].push_back(l.ms);
            mb[o].push_back(l.mb);
        }
    const qint64 taxpayers = bench::optionValue(argc, argv, "--taxpayers").isEmpty()
                                 ? 20000
                                 : bench::optionValue(argc, argv, "--taxpayers").toLongLong();
    const QString count = QLocale::c().toString(taxpayers);
    std::printf("The first start on each office (its stored computations checked against the law once): %.0f ms at "
                "500 taxpayers, %.0f ms at %s.\n",
                first[0].ms, first[1].ms, qPrintable(count));
    for (int o = 0; o < 2; ++o)
        std::printf("From the launch to the sign-in window at %s taxpayers (%s): median %.0f ms, worst %.0f ms, %.1f MB "
                    "held (median), over %d launches\n",
                    o == 0 ? "500" : qPrintable(count), qPrintable(both[o]->engine.name), bench::median(ms[o]),
                    *std::max_element(ms[o].begin(), ms[o].end()), bench::median(mb[o]), launches);
    bench::officeGoal(QStringLiteral("the start to the sign-in window"), "ms", taxpayers, bench::median(ms[1]),
                      bench::median(ms[0]));
    bench::officeGoal(QStringLiteral("the memory the program holds at the sign-in window"), "MB", taxpayers,
                      bench::median(mb[1]), bench::median(mb[0]));
    return 0;
}
