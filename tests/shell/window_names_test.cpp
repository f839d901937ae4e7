// Every window that the program opens by name is registered: the menu items' windows, the
// windows the menu bar opens, and the dialogs of the computation worksheet and the computation
// list. A name that nothing registers is a window the user is told "is not available".

#include "TestEnvironment.h"

#include "app/registerWindows.h"
#include "computation/windows/WorksheetWindows.h"
#include "shell/MainModule.h"
#include "shell/MenuData.h"
#include "shell/forms/MenuWindows.h"

namespace {

class WindowNamesTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        menu::clearRegistrations();
        computation::clearComputationDialogs();
        registerWindows();
    }
    void TearDown() override
    {
        menu::clearRegistrations();
        computation::clearComputationDialogs();
        ProgramFolderTest::TearDown();
    }
};

}  // namespace

TEST_F(WindowNamesTest, EveryWindowLookedUpByNameIsRegistered)
{
    QStringList missing;
    for (const menu::MenuEntry& e : menu::CaptionTable())
        if (e.target == menu::Target::Window && !menu::findMenuWindow(e.name))
            missing << e.caption + QStringLiteral(" -> ") + e.name;
    const QStringList menuNames = menu::declaredWindowNames(menu::WindowName::Registry::Menu);
    for (const QString& name : menuNames)
        if (!menu::findMenuWindow(name))
            missing << name;
    const QStringList worksheetDialogs = menu::declaredWindowNames(menu::WindowName::Registry::Worksheet);
    for (const QString& name : worksheetDialogs)
        if (!computation::findComputationDialog(name))
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
    // The names of the menu bar and of the worksheet's buttons are among those asked for.
    EXPECT_TRUE(menuNames.contains(QStringLiteral("frmSystemSecurity")));
    EXPECT_TRUE(worksheetDialogs.contains(QStringLiteral("frmIncomeCALReliefsAdd")));
    EXPECT_TRUE(worksheetDialogs.contains(QStringLiteral("frmReportIncomeCalculation")));
}
