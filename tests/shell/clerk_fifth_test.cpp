// What a clerk meets in the fifth round of trying the program as a new office: the program started
// where there is no graphical desktop says so in its own words before it asks or opens anything.

#include "TestEnvironment.h"
#include "TestText.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace clerk_fifth {

namespace {

class ClerkFifthTest : public testing_support::IsolatedTest {
protected:
    struct Ran {
        int exitCode = -1;
        bool crashed = false;
        QString out;
        QString err;
    };

    // The program as a clerk starts it, on a folder of its own, with the display variables as
    // given (unset where empty).
    Ran run(const QStringList& arguments, const QString& display, const QString& platform = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(S(name));
        if (!display.isEmpty())
            env.insert(S("DISPLAY"), display);
        if (!platform.isEmpty())
            env.insert(S("QT_QPA_PLATFORM"), platform);
        env.insert(S("HOME"), path(S("home")));
        QDir().mkpath(path(S("home")));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(S(MOVREL_PROGRAM), arguments);
        p.closeWriteChannel();  // a question at the terminal would find no answer
        EXPECT_TRUE(p.waitForFinished(60000));
        Ran r;
        r.exitCode = p.exitCode();
        r.crashed = p.exitStatus() != QProcess::NormalExit;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
};

}  // namespace

// Started without a display (over a plain SSH connection), and with a display that no longer
// answers: the program ends at once with its own words, naming what it needs and why none is
// there, never by the toolkit's abort, and asks nothing first (no password of a first
// administrator for a folder not yet set up). --check-display, which scripts/run asks before its
// set-up, says the same; the help and a platform without a display (the tests' own) need none.
TEST_F(ClerkFifthTest, ClerkFifthWithoutADisplayTheProgramSaysItNeedsADesktopBeforeAnyQuestion)
{
    const QString folder = path(S("office"));
    const struct {
        const char* what;
        QStringList arguments;
        const char* display;
        const char* why;
    } cases[] = {
        {"no display", {S("--folder"), folder}, "", "none was found (DISPLAY is not set)"},
        {"a display that does not answer", {S("--folder"), folder}, ":987", "the display :987 that DISPLAY names"},
        {"the check alone", {S("--check-display")}, "", "none was found (DISPLAY is not set)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = run(c.arguments, S(c.display));
        EXPECT_FALSE(r.crashed) << r.err.toStdString();
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(S("Movrel Ombri is a desktop program: it needs a graphical desktop session")))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(S(c.why))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(S("Reinstalling"))) << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains(S("Password"))) << r.out.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder + S("/MovrelB.ini")));
    }

    const Ran help = run({S("--help")}, QString());
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains(S("--check-display"))) << help.out.toStdString();
    const Ran offscreen = run({S("--check-display")}, QString(), S("offscreen"));
    EXPECT_EQ(offscreen.exitCode, 0) << offscreen.err.toStdString();
    EXPECT_TRUE(offscreen.err.isEmpty()) << offscreen.err.toStdString();
}

}  // namespace clerk_fifth
