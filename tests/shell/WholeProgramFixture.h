#pragma once
// The whole program as it starts over a program folder set up as the installer does: every
// subsystem's windows registered, the main window loaded and shown with the shipped menu, the end
// of the program recorded instead of done and every box answered with its default button.

#include "TestEnvironment.h"

#include "app/frmMainMenu.h"
#include "app/registerWindows.h"
#include "session/MainModule.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QCoreApplication>

namespace shelltest {

class WholeProgramTest : public testing_support::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        ResetMainModule();
        menu::clearRegistrations();
        setEndProgramHook([](int) {});
        // Questions on the way (a header changed, a window closed) take their default answer.
        boxes->onUnexpected = nullptr;
        registerWindows();
        main_ = forms::form<frmMainMenu>();
        ASSERT_TRUE(main_->Form_Load());
        main_->show();
    }

    // After the case has closed the windows it opened; the main window and whatever a failed case
    // left open go too, so the next case's main window loads afresh.
    void TearDown() override
    {
        for (QWidget* w : forms::loadedForms()) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        QCoreApplication::processEvents();
        ResetMainModule();
        menu::clearRegistrations();
        setEndProgramHook(nullptr);
        ProgramFolderTest::TearDown();
    }

    frmMainMenu* main_ = nullptr;
};

}  // namespace shelltest
