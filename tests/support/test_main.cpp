// Test programs start here: windows are drawn offscreen unless the caller chose a platform, on a
// screen of 1024 x 768 pixels, the smallest the program is made for.
#include "law/report_functions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#ifdef MOVREL_TEST_WITH_WIDGETS
#include "shell/forms/TextEntry.h"

#include <QApplication>
using App = QApplication;
#else
#include <QCoreApplication>
using App = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
#ifdef MOVREL_TEST_SCREEN
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" MOVREL_TEST_SCREEN);
#else
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    }
    ::testing::InitGoogleTest(&argc, argv);
    // What a test writes by a relative path lands in a folder of this run's own, removed when the
    // run ends, never in the folder the program was started from.
    QTemporaryDir workFolder(QDir::tempPath() + QStringLiteral("/movrel-tests-XXXXXX"));
    if (workFolder.isValid())
        QDir::setCurrent(workFolder.path());
    App app(argc, argv);
    // The report layouts' functions of the law, registered as the program's start registers them.
    law::registerReportFunctions();
#ifdef MOVREL_TEST_WITH_WIDGETS
    // The boxes follow the program's rule for what they take, as in the program.
    forms::InstallTextEntryRules();
#endif
    const int result = RUN_ALL_TESTS();
    QDir::setCurrent(QDir::tempPath());
    return result;
}
