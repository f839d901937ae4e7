// The About box and the progress dialog.

#include "ShellFixture.h"

#include "platform/settings.h"
#include "shell/forms/FormHelpers.h"
#include "shell/Progress.h"
#include "shell/dialogs/frmAbout.h"
#include "shell/dialogs/frmProcessing.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

using namespace shelltest;

namespace {

// Drives the About box and the progress dialog and checks what they show, while boxes records the
// message boxes and starter the programs started. Both lists run on through a test, so each step
// is judged by what it adds to the count.
class SmallWindowsTest : public ShellTest {};

TEST_F(SmallWindowsTest, TheAboutBoxShowsTheVersionAndFindsNoSystemInformation)
{
    // The version is set before frmAbout is built, since the captions are checked straight after
    // construction: 3.1.0 reads as 3 SU1, with a trailing blank.
    QApplication::setApplicationVersion(QStringLiteral("3.1.0"));
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Movrel Ombri v3 SU1 "));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 3 SU1 "));
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("Movrel Ombri"));

    about.StartSysInfo();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("System Information Is Unavailable At This Time"));

    // A program named but missing, then one that is there.
    const QString section = QStringLiteral("HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Shared Tools/MSINFO");
    settings::SaveSetting(section, QStringLiteral("PATH"), path(QStringLiteral("msinfo32")));
    about.StartSysInfo();
    EXPECT_EQ(boxes->shown.size(), 2u);
    // The temporary QFile creates an empty file and closes it at the end of the statement, so the
    // third StartSysInfo() finds the path: the box count stays at 2 and one start is recorded.
    QFile(path(QStringLiteral("msinfo32"))).open(QIODevice::WriteOnly);
    about.StartSysInfo();
    EXPECT_EQ(boxes->shown.size(), 2u);
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].target, path(QStringLiteral("msinfo32")));
}

TEST_F(SmallWindowsTest, TheProgressDialogFollowsItsCallerAndLeavesNothingBehind)
{
    installProgressDialog();
    progress::Show(QStringLiteral("Updating Database"));
    frmProcessing* w = forms::loaded<frmProcessing>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Updating Database"));
    EXPECT_EQ(w->ProgressBar1->maximum(), 100);
    for (double v : {15.0, 45.0, 100.0})
        progress::SetValue(v);
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    progress::Close();
    processEvents();
    EXPECT_EQ(forms::loaded<frmProcessing>(), nullptr);

    progress::Show(QStringLiteral("Calculating TWDV"));
    ASSERT_NE(forms::loaded<frmProcessing>(), nullptr);
    // The run before ended at 100; a new one has to begin at 0 again.
    EXPECT_EQ(forms::loaded<frmProcessing>()->ProgressBar1->value(), 0);
    progress::Close();
    progress::install(nullptr);
}

}  // namespace
