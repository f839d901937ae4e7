// The System menu as a restricted user: the e-filing database export asks the export right of the
// e-filing modules for the taxpayer and year it replaces (and refuses while the rights cannot be
// read), and the partnership database's configuration is an administrator's; on both engines.

#include "TestText.h"
#include "LockedUserFixture.h"

#include "form_export/FormExportWindows.h"
#include "form_export/integration/frmIntegration.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipSystemConf.h"
#include "platform/files.h"
#include "shell/forms/ComboFillers.h"
#include "session/locks.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kCompany = S("2345678901");

class LockedUserSystemMenu : public locked_user::LockedUserWindows {
protected:
    void SetUp() override
    {
        LockedUserWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerFormExportWindows();
        registerPartnershipWindows();
        db().insertRow(S("TAXP_PROFILE"), {{S("TP_REF_NO_PREFIX"), S("OG")},
                                            {S("TP_REF_NO1"), kCompany.left(8)},
                                            {S("TP_REF_NO2"), kCompany.mid(8)},
                                            {S("TP_REF_NO3"), QString()},
                                            {S("TP_NAME"), S("SYARIKAT SATU")},
                                            {S("TP_NONRESIDENT"), S("No")}});
        db().insertRow(S("BALANCE_SHEET"), {{S("BS_KEY"), 1}, {S("BS_REF_NO"), kCompany}, {S("BS_YA"), S("2009")},
                                            {S("BS_CASH"), S("1,000")}, {S("BS_CAPITAL"), S("100")}});
        addYears({S("2009")});
    }
    QAction* item(const char* name) { return mainWindow->findChild<QAction*>(S(name)); }
    qint64 exported() { return connection(schema::DataSource::EFilingSystem).scalar(S("SELECT COUNT(*) FROM EFILLING4")).toLongLong(); }
};

TEST_P(LockedUserSystemMenu, TheDatabaseExportNeedsTheExportRightOnTheTaxpayerAndYear)
{
    const locks::Flags exportOnly{false, false, false, false, true, false};
    struct Case {
        const char* what;
        std::function<void()> lock;
        bool exports;
    };
    const std::vector<Case> cases = {
        {"his lock of 2009, Import/Export", [&] { locks::saveTaxpayerLocks(db(), locked_user::kClerk, S("2009"), {{kCompany, exportOnly}}, true); }, false},
        {"a module lock of e-Filing - Form B", [&] { locks::saveModuleLocks(db(), locked_user::kClerk, kCompany, S("2009"), {{S("H.4"), exportOnly}}, true); }, false},
        {"a year lock of 2009", [&] { locks::saveYearLocks(db(), locked_user::kClerk, {S("2009")}, true); }, false},
        {"no lock", [] {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute(S("DELETE FROM SECURITY_ACCESS"));
        db().execute(S("DELETE FROM MODULE_LOCK"));
        c.lock();
        gSecurity.forgetLocks();
        item("mnuIntegration")->trigger();
        auto* w = forms::loaded<frmIntegration>();
        ASSERT_NE(w, nullptr);
        w->cboRefNo->setEditText(kCompany);
        w->txtYA->setText(S("2009"));
        boxes->shown.clear();
        w->cmdExport_Click();
        if (c.exports) {
            EXPECT_EQ(boxes->texts().back(), S("Process Complete !"));
            EXPECT_EQ(exported(), 1);
        } else {
            EXPECT_EQ(boxes->texts(), std::vector<QString>{S("You have no right to export Reference No. 2345678901 "
                                                             "for Y/A 2009 !")});
            EXPECT_EQ(exported(), 0);
        }
        w->close();
        processEvents();
    }

    // Without the rights database nothing can be checked: the window does not open, and the
    // failure is said as what it is, not as a missing right.
    gSecurity.DBF.close();
    boxes->shown.clear();
    item("mnuIntegration")->trigger();
    EXPECT_EQ(forms::loaded<frmIntegration>(), nullptr);
    ASSERT_EQ(boxes->texts().size(), 1u);
    EXPECT_FALSE(boxes->texts().back().contains(S("no right"))) << boxes->texts().back().toStdString();
}

TEST_P(LockedUserSystemMenu, ThePartnershipDatabasesConfigurationIsAnAdministrators)
{
    const QByteArray before = files::readText(files::programPath(S("MovrelP.ini"))).toUtf8();
    EXPECT_FALSE(item("mnuConfiguration")->isVisible());
    item("mnuConfiguration")->trigger();
    EXPECT_EQ(boxes->texts(), std::vector<QString>{S("You have no right to access to this module !")});
    EXPECT_EQ(forms::loaded<frmPartnershipSystemConf>(), nullptr);

    // The window's own OK refuses him too, whatever opened it.
    auto* w = forms::form<frmPartnershipSystemConf>();
    w->Form_Load(mainWindow);
    w->txtServer->setText(path(S("elsewhere.sqlite")));
    boxes->shown.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes->texts(), std::vector<QString>{S("You have no right to access to this module !")});
    EXPECT_EQ(files::readText(files::programPath(S("MovrelP.ini"))).toUtf8(), before);
    w->close();
    processEvents();

    // An administrator opens it.
    gAdminUserType = S("Admin");
    item("mnuConfiguration")->trigger();
    EXPECT_NE(forms::loaded<frmPartnershipSystemConf>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedUserSystemMenu, MOVREL_ENGINES);

}  // namespace
