#pragma once
// What every test of the worksheet's windows starts and ends with: the computation's windows
// registered (and nothing else of the menu), the current user, the main and suite connections
// open, and every box that was not expected reported; at the end every loaded window gone.

#include "computation/windows/WorksheetWindows.h"
#include "platform/msgbox.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"
#include "session/Security.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace window_test {

inline void StartWindows(msgbox::ScriptedProvider& boxes)
{
    ResetMainModule();
    menu::clearRegistrations();
    computation::clearComputationDialogs();
    computation::registerComputationWindows();
    gUserId = QStringLiteral("ADMIN");
    gConnMain.open(QStringLiteral("MOVREL_B"));
    gSecurity.DBF.open(QStringLiteral("QUENDARIS"));
    boxes.onUnexpected = [](const QString& text) { ADD_FAILURE() << "unexpected box: " << text.toStdString(); };
}

inline void EndWindows()
{
    for (QWidget* w : forms::loadedForms()) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
    }
    QApplication::processEvents();
    ResetMainModule();
    menu::clearRegistrations();
    computation::clearComputationDialogs();
}

}  // namespace window_test
