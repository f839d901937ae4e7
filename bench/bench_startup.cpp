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
//   [--law-changes L]      then L starts on each (3 when not given) after a law change that leaves
//                          every stored year's law as it was: the office's mark of the law it was
//                          last checked against is removed before each, so that the start checks
//                          every stored computation again (the goal: under 1 s at 100,000)
//   [--law-check-shares S] the check run in S shares of the computations side by side (1: on the
//                          one connection, as before; not given: as the program sets it)
//   (generated_folder.h says more of the options)
//
// The program run by a launch is this one with --child: the program's own start, its sign-in
// replaced by one that says when the sign-in window shows and ends the program there. A launch
// that meets a message box on the way says what it says and ends at once, and the run stops with
// it (as it does after 180 s without the sign-in); the counts given are those the offices' databases
// hold. Ended by SIGTERM, SIGINT or SIGHUP, the run ends its launch and removes its temporary
// folder first.

#include "bench_goals.h"
#include "generated_folder.h"

#include "administration/AccountWindows.h"
#include "administration/ProgramSetup.h"
#include "platform/db/db.h"
#include "platform/db/odbc_ini.h"
#include "platform/files.h"
#include "app/registerWindows.h"
#include "session/SignIn.h"
#include "upgrade/upgrade.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

const char* const kLaunchedVar = "MOVREL_BENCH_LAUNCHED_NS";
const char* const kSharesVar = "MOVREL_BENCH_LAW_CHECK_SHARES";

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
    void tell(const msgbox::Box& box) override { msgbox::Show(box); }
};

// A message box met on the way to the sign-in would wait for an answer nobody gives: the launch
// says what it says and ends at once, so that the run stops with it.
void watchForMessageBoxes()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        std::printf("MESSAGE BOX %s\n", qPrintable(box->text().simplified()));
        std::fflush(stdout);
        std::_Exit(3);
    });
    timer->start(100);
}

int child(int argc, char** argv)
{
    qAddPreRoutine(watchForMessageBoxes);
    if (const QByteArray shares = qgetenv(kSharesVar); !shares.isEmpty())
        upgrade::setLawCheckShares(shares.toInt());
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--child") != 0)
            args.push_back(argv[i]);
    args.push_back(nullptr);
    return runProgram(static_cast<int>(args.size()) - 1, args.data(), std::make_shared<Arrival>());
}

// The shares of the law's check the launches are run with (--law-check-shares), none: as the
// program sets it.
QString gShares;

struct Launch {
    double ms = -1;
    double mb = -1;
};

// The launch under way, and the run's temporary folder: a SIGTERM, SIGINT or SIGHUP ends the one
// (or the generator at work) and removes the other (the generated offices, the administrator's
// password file) before the run ends as the signal would have ended it.
volatile sig_atomic_t gLaunched = 0;
char gRoot[4096] = {};

void onSignal(int signal)
{
    // The launch or the generator goes first, so that nothing writes into the folder once it is
    // removed.
    for (const qint64 child : {static_cast<qint64>(gLaunched), bench::gGenerator.load()})
        if (child > 0) {
            ::kill(static_cast<pid_t>(child), SIGKILL);
            ::waitpid(static_cast<pid_t>(child), nullptr, 0);
        }
    if (gRoot[0] != '\0') {
        const pid_t rm = ::fork();
        if (rm == 0) {
            ::execl("/bin/rm", "rm", "-rf", gRoot, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (rm > 0)
            while (::waitpid(rm, nullptr, 0) < 0 && errno == EINTR) {
            }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void removeOnSignal(const QString& root)
{
    const QByteArray path = QFile::encodeName(root);
    if (path.isEmpty() || path.size() >= static_cast<qsizetype>(sizeof gRoot))
        return;
    std::memcpy(gRoot, path.constData(), static_cast<size_t>(path.size()) + 1);
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// One launch of the program on an office, to its sign-in window; none (a negative time) when it
// did not reach it, with what it said told.
Launch launch(const bench::GeneratedOffice& office)
{
    const QString& folder = office.folder;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ODBCINI"), office.odbcIni);
    env.insert(QStringLiteral("MOVREL_SETTINGS_DIR"), office.settingsDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!gShares.isEmpty())
        env.insert(QString::fromLatin1(kSharesVar), gShares);
    env.insert(QString::fromLatin1(kLaunchedVar), QString::number(monotonicNs()));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QStringLiteral("--folder"), folder});
    gLaunched = p.waitForStarted() ? static_cast<sig_atomic_t>(p.processId()) : 0;
    // A start takes seconds: one that takes minutes hangs.
    const bool ended = p.waitForFinished(180000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    gLaunched = 0;
    const QString out = QString::fromLocal8Bit(p.readAll());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("SIGN-IN ([0-9.]+) ([0-9.]+)")).match(out);
    if (!m.hasMatch()) {
        const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("MESSAGE BOX ([^\n]*)")).match(out);
        if (box.hasMatch())
            std::fprintf(stderr, "The launch on %s stopped at a message box before the sign-in: \"%s\"\n",
                         qPrintable(folder), qPrintable(box.captured(1)));
        else
            std::fprintf(stderr, "The launch on %s did not reach the sign-in%s:\n%s\n", qPrintable(folder),
                         ended ? "" : " in 180 s (ended)", qPrintable(out));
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
    const bool made = setup::createFirstAdministrator(passwordFile) == 0;
    // The password is needed no longer.
    QFile::remove(passwordFile);
    return made;
}

// The main database of an office, opened as the program launched on it opens it: the one its own
// ODBC file registers. Two folders made before on one server each hold a prefix of their own,
// which the run's --server does not name.
void openMainDatabase(db::Connection& c, const bench::GeneratedOffice& office)
{
    const QByteArray odbcIni = qgetenv("ODBCINI");
    if (!office.odbcIni.isEmpty())
        qputenv("ODBCINI", office.odbcIni.toLocal8Bit());
    const std::optional<QString> registered = db::registeredConnectionText(QStringLiteral("MOVREL_B"));
    qputenv("ODBCINI", odbcIni);
    c.open(registered ? *registered : office.dataSource("MOVREL_B"));
}

// The taxpayers of an office, as its database holds them.
qint64 taxpayersOf(const bench::GeneratedOffice& office)
{
    try {
        db::Connection c;
        openMainDatabase(c, office);
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "The taxpayers of %s could not be counted: %s\n", qPrintable(office.folder),
                     qPrintable(e.description()));
        return -1;
    }
}

// The office as a build whose law differs finds it: the mark of the law its computations were last
// checked against is another than this build's (here: none), while every year keeps the mark of
// its own law (a law change that leaves the stored years' law as it was, as a year added does). The
// next start checks every stored computation against the law once, and works none out again that
// the check does not name.
bool forgetLawCheck(const bench::GeneratedOffice& office)
{
    try {
        db::Connection c;
        openMainDatabase(c, office);
        c.execute(QStringLiteral("DELETE FROM RNQTAX_VERSIONS WHERE VERSION LIKE 'L%'"));
        return true;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "The law's mark of %s could not be removed: %s\n", qPrintable(office.folder),
                     qPrintable(e.description()));
        return false;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--child") == 0)
            return child(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    removeOnSignal(root.path());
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
    gShares = bench::optionValue(argc, argv, "--law-check-shares");
    const QString lawChangesOption = bench::optionValue(argc, argv, "--law-changes");
    const int lawChanges = std::max(0, lawChangesOption.isEmpty() ? 3 : lawChangesOption.toInt());
    std::vector<double> ms[2], mb[2], afterLawChange[2];
    Launch first[2];
    for (int o = 0; o < 2; ++o) {
        first[o] = launch(*both[o]);
        if (first[o].ms < 0)
            return 1;
    }
    for (int k = 0; k < lawChanges; ++k)
        for (int o = 0; o < 2; ++o) {
            if (!forgetLawCheck(*both[o]))
                return 1;
            const Launch l = launch(*both[o]);
            if (l.ms < 0)
                return 1;
            afterLawChange[o].push_back(l.ms);
        }
    for (int k = 0; k < launches; ++k)
        for (int o = 0; o < 2; ++o) {
            const Launch l = launch(*both[o]);
            if (l.ms < 0)
                return 1;
            ms[o].push_back(l.ms);
            mb[o].push_back(l.mb);
        }
    // Counted in the offices themselves: a folder made before holds what it holds.
    const qint64 taxpayers = taxpayersOf(*both[1]);
    const qint64 beside = taxpayersOf(*both[0]);
    if (taxpayers < 0 || beside < 0)
        return 1;
    const QString count = QLocale::c().toString(taxpayers);
    const QString besideCount = QLocale::c().toString(beside);
    std::printf("The first start on each office (its stored computations checked against the law once): %.0f ms at "
                "%s taxpayers, %.0f ms at %s.\n",
                first[0].ms, qPrintable(besideCount), first[1].ms, qPrintable(count));
    if (lawChanges > 0) {
        for (int o = 0; o < 2; ++o)
            std::printf(
                "The first start after a law change that leaves every stored year's law as it was (every "
                "stored computation checked against the law once) at %s taxpayers (%s): median %.0f ms, worst "
                "%.0f ms, over %d launches\n",
                o == 0 ? qPrintable(besideCount) : qPrintable(count), qPrintable(both[o]->engine.name),
                bench::median(afterLawChange[o]), *std::max_element(afterLawChange[o].begin(), afterLawChange[o].end()),
                lawChanges);
        const double median = bench::median(afterLawChange[1]);
        std::printf(
            "Goal: the first start after a law change under 1,000 ms %s (%s, the law's check in %s): median %.0f ms "
            "(%.0f ms %s, measured in turns): %s.\n",
            qPrintable(bench::atTaxpayers(taxpayers)), qPrintable(both[1]->engine.name),
            gShares.isEmpty() ? "the program's shares" : qPrintable(gShares + QStringLiteral(" share(s)")), median,
            bench::median(afterLawChange[0]), qPrintable(bench::atTaxpayers(beside)),
            median < 1000 ? "met" : "not met");
    }
    for (int o = 0; o < 2; ++o)
        std::printf("From the launch to the sign-in window at %s taxpayers (%s): median %.0f ms, worst %.0f ms, %.1f MB "
                    "held (median), over %d launches\n",
                    o == 0 ? qPrintable(besideCount) : qPrintable(count), qPrintable(both[o]->engine.name),
                    bench::median(ms[o]), *std::max_element(ms[o].begin(), ms[o].end()), bench::median(mb[o]), launches);
    bench::officeGoal(QStringLiteral("the start to the sign-in window"), "ms", taxpayers, bench::median(ms[1]), beside,
                      bench::median(ms[0]));
    bench::officeGoal(QStringLiteral("the memory the program holds at the sign-in window"), "MB", taxpayers,
                      bench::median(mb[1]), beside, bench::median(mb[0]));
    return 0;
}
