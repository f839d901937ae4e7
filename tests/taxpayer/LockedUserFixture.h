#pragma once
// Windows driven by a restricted user, CLERK, whose locks an administrator set: a program folder
// with its main database on either engine (EngineProgramFolderTest), the shared connections and
// the rights checker open, the main window loaded. A fixture derived from it registers the windows
// it opens. Instantiate with MOVREL_ENGINES.

#include "TestEnvironment.h"

#include "app/frmMainMenu.h"
#include "platform/db/db.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"
#include "session/Security.h"

#include <QApplication>
#include <QCoreApplication>

namespace locked_user {

inline const QString kClerk = QStringLiteral("CLERK");

class LockedUserWindows : public testing_support::EngineProgramFolderTest {
protected:
    void SetUp() override
    {
        EngineProgramFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetMainModule();
        menu::clearRegistrations();
        gConnMain.open(QStringLiteral("MOVREL_B"));
        gConnCA.open(QStringLiteral("MOVREL_CA_B"));
        gSecurity.DBF.open(QStringLiteral("QUENDARIS"));
        gSecurity.forgetLocks();
        mainWindow = forms::form<frmMainMenu>();
        gUserId = kClerk;
        gAdminUserId = kClerk;
        gAdminUserType = QStringLiteral("User");
        boxes->onUnexpected = [](const QString& text) { ADD_FAILURE() << "unexpected box: " << text.toStdString(); };
    }
    void TearDown() override
    {
        for (QWidget* w : forms::loadedForms()) {
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            delete w;
        }
        processEvents();
        gSecurity.DBF.close();
        ResetMainModule();
        menu::clearRegistrations();
        EngineProgramFolderTest::TearDown();
    }

    db::Connection& db() { return connection(schema::DataSource::MovrelB); }
    qint64 count(const QString& table, const QString& where, const db::Params& params = {})
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), params).toLongLong();
    }
    void addYears(const QStringList& years)
    {
        for (const QString& y : years)
            if (count(QStringLiteral("YEAR_ASSESSMENT"), QStringLiteral("YA = ?"), {y}) == 0)
                db().insertRow(QStringLiteral("YEAR_ASSESSMENT"), {{QStringLiteral("YA"), y}});
    }
    void addTaxpayer(const QString& ref1, const QString& ref2, const QString& ref3, const QString& name)
    {
        db().insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("OG")},
                                                        {QStringLiteral("TP_REF_NO1"), ref1},
                                                        {QStringLiteral("TP_REF_NO2"), ref2},
                                                        {QStringLiteral("TP_REF_NO3"), ref3},
                                                        {QStringLiteral("TP_NAME"), name},
                                                        {QStringLiteral("TP_GENDER"), QStringLiteral("1")},
                                                        {QStringLiteral("TP_STATUS"), QStringLiteral("1")},
                                                        {QStringLiteral("TP_NONRESIDENT"), QStringLiteral("No")}});
    }
    // Opens a menu window as the menu item of `moduleNo` would.
    template <class W>
    W* open(const char* window, int moduleNo)
    {
        mainWindow->ModuleNo = moduleNo;
        const menu::WindowFactory factory = menu::findMenuWindow(QLatin1String(window));
        EXPECT_TRUE(factory) << window;
        QWidget* w = factory ? factory() : nullptr;
        if (w)
            forms::ShowMenuForm(w);
        return static_cast<W*>(w);
    }
    static void processEvents()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    frmMainMenu* mainWindow = nullptr;
};

}  // namespace locked_user
