// Reports as a restricted user: whatever window prints a report, the locks of the data it prints
// count (a lock of the computation's printing, set on F.1, holds in the reports window of G.5),
// and a layout that reads taxpayers' records without naming their taxpayer is refused; on both
// engines.

#include "TestText.h"
#include "LockedUserFixture.h"
#include "ReportsFixture.h"

#include "computation/windows/WorksheetWindows.h"
#include "income/employment/frmEmploymentIncome.h"
#include "income/employment/frmEmploymentIncomeEntry.h"
#include "platform/files.h"
#include "reports/ReportWindows.h"
#include "reports/frmReports.h"
#include "shell/MenuData.h"
#include "session/locks.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using reports_test::kResident;

class LockedUserReports : public locked_user::LockedUserWindows {
protected:
    void SetUp() override
    {
        LockedUserWindows::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerTaxpayerWindows();
        reports::registerReportWindows();
        computation::registerComputationWindows();
        reports_test::seedSampleOffice(db());
        addYears({S("2008")});
        recorded = std::make_shared<report::RecordingPresenter>();
        previous_ = report::installPresenter(recorded);
    }
    void TearDown() override
    {
        report::installPresenter(previous_);
        computation::clearComputationDialogs();
        LockedUserWindows::TearDown();
    }

    // The income calculation of the resident of 2008, printed from G.5 as the staff print it:
    // the report highlighted and ticked, Print, Yes.
    // G.5 as the menu opens it, on the resident and 2008.
    frmReports* openReportsWindow()
    {
        gCurRefNo = kResident;
        gCurYA = S("2008");
        mainWindow->ModuleNo = 705;
        QWidget* opened = menu::findMenuWindow(menu::FindCaption(S("G.5   Printing Reports"))->name)();
        forms::ShowMenuForm(opened);
        return qobject_cast<frmReports*>(opened);
    }
    void printIncomeCalculation()
    {
        frmReports* w = openReportsWindow();
        ASSERT_NE(w, nullptr);
        w->lstView->setCurrentItem(w->lstView->topLevelItem(0));
        w->lstView->topLevelItem(0)->setCheckState(0, Qt::Checked);
        boxes->queue(msgbox::vbYes);
        w->cmdPrint->click();
        w->close();
        processEvents();
    }
    QString printedText(const char* title)
    {
        for (const auto& shown : recorded->shown)
            if (shown.request.title == QLatin1String(title))
                return shown.document.plainText();
        ADD_FAILURE() << "not printed: " << title;
        return {};
    }

    std::shared_ptr<report::RecordingPresenter> recorded;

private:
    std::shared_ptr<report::Presenter> previous_;
};

TEST_P(LockedUserReports, TheReportsWindowMeetsTheLockOfTheComputationsPrinting)
{
    const locks::Flags printOnly{false, false, false, true, false, false};
    printIncomeCalculation();
    EXPECT_TRUE(printedText("Report : Income Calculation").contains(S("TAN AH KOW")));

    // The administrator locks the printing of F.1 for the resident's 2008: G.5 leaves him out.
    locks::saveModuleLocks(db(), locked_user::kClerk, kResident, S("2008"), {{S("F.1"), printOnly}}, true);
    gSecurity.forgetLocks();
    recorded->shown.clear();
    printIncomeCalculation();
    const QString text = printedText("Report : Income Calculation");
    EXPECT_FALSE(text.contains(S("TAN AH KOW"))) << text.toStdString();
    EXPECT_TRUE(text.contains(S("Records of 1 taxpayer(s) that you may not print are left out."))) << text.toStdString();
}

TEST_P(LockedUserReports, ALayoutThatDoesNotNameItsTaxpayerIsRefusedWhenItLoads)
{
    // An office's edit of the layout lost its taxpayer statement.
    const QString file = report::reportPath(S("rptIncomeCalculation.rpt"));
    QStringList lines = files::readLines(file);
    lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("taxpayer ")); });
    files::writeLines(file, lines);

    printIncomeCalculation();
    for (const auto& shown : recorded->shown)
        EXPECT_NE(shown.request.title, S("Report : Income Calculation"));
    bool refused = false;
    for (const QString& t : boxes->texts())
        refused = refused || (t.contains(S("rptIncomeCalculation.rpt reads taxpayers' records (TAX_COMPUTATION")) &&
                              t.contains(S("it cannot be printed")));
    EXPECT_TRUE(refused) << boxes->texts().back().toStdString();
}

// A button that a lock greys says which lock: in its tool tip, and in the main window's status
// line while the pointer rests on it. G.5's Print and Table of Content for a taxpayer and year
// whose printing is locked, and the Save of an entry window whose adding is locked; a year the
// lock does not cover enables them and says nothing.
TEST_P(LockedUserReports, AButtonALockGreysNamesTheLock)
{
    locks::saveTaxpayerLocks(db(), locked_user::kClerk, S("2008"),
                             {{kResident, locks::Flags{true, false, false, true, false, false}}}, true);
    gSecurity.forgetLocks();
    frmReports* g5 = openReportsWindow();
    ASSERT_NE(g5, nullptr);
    const QString printLock =
        S("Locked: Reference No. %1 is locked for you in Y/A 2008 (Print is not allowed).").arg(kResident);
    for (QPushButton* b : {g5->cmdPrint, g5->cmdContent}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), printLock);
    }
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(g5->cmdContent, &enter);
    EXPECT_EQ(mainWindow->sbPanel[0]->text(), printLock);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(g5->cmdContent, &leave);
    EXPECT_EQ(mainWindow->sbPanel[0]->text(), S("Ready"));
    g5->CheckPrintRight(S("2009"), kResident);
    for (QPushButton* b : {g5->cmdPrint, g5->cmdContent}) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->toolTip(), QString());
    }
    g5->close();
    processEvents();

    registerEmploymentWindows();
    mainWindow->ModuleNo = 401;
    QWidget* list = menu::findMenuWindow(S("frmEmploymentIncome"))();
    forms::ShowMenuForm(list);
    static_cast<frmEmploymentIncome*>(list)->cmdAdd_Click();
    auto* add = forms::loaded<frmEmploymentIncomeAdd>();
    ASSERT_NE(add, nullptr);
    add->cboYA->setEditText(S("2008"));
    add->cboRefNo->setEditText(kResident);
    add->cboRefNo_Change();
    EXPECT_FALSE(add->cmdSave->isEnabled());
    EXPECT_EQ(add->cmdSave->toolTip(),
              S("Locked: Reference No. %1 is locked for you in Y/A 2008 (Add is not allowed).").arg(kResident));
    add->cboYA->setEditText(S("2009"));
    add->cboRefNo_Change();
    EXPECT_TRUE(add->cmdSave->isEnabled());
    EXPECT_EQ(add->cmdSave->toolTip(), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedUserReports, MOVREL_ENGINES);

}  // namespace
