// The report windows as the staff use them: the reports window of the menu, the working-sheet
// dialog with its HK-2 and appendix H dialogs, and the Print buttons of the list windows.

#include "ReportsFixture.h"
#include "TaxpayerUiTest.h"

#include "app/frmMainMenu.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/frmIncomeCalculation.h"
#include "platform/files.h"
#include "reference/windows/ReferenceWindows.h"
#include "reference/windows/frmTaxAgentDetails.h"
#include "reports/ReportWindows.h"
#include "reports/frmReportHelaianKerja.h"
#include "reports/frmReportHelaianKerjaHK2.h"
#include "reports/frmReportHelaianKerjaLampiranH.h"
#include "reports/frmReportIncomeCalculation.h"
#include "reports/frmReportPrinter.h"
#include "reports/frmReports.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/frmClientFileDetails.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace reports_test {

namespace {

// A report presenter that records takes the place of the installed one, so a print ends as an
// entry in recorded->shown, where a test reads its title, parameters and text. Message boxes are
// answered from a queue, so the answer has to be queued before the click that asks the question.
class ReportWindows : public taxpayer_ui::TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the seeding below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The windows have to be registered before a test looks one up, because openFromMenu calls
        // what findMenuWindow returns straight away.
        reports::registerReportWindows();
        computation::registerComputationWindows();
        registerReferenceWindows();
        seedSampleOffice(mainDb());
        recorded = std::make_shared<report::RecordingPresenter>();
        // The presenter in force before is kept, as the replacement would otherwise stay installed
        // after the test.
        previous_ = report::installPresenter(recorded);
    }

    void TearDown() override
    {
        // The presenter and the dialogs go first and the base fixture last, the reverse of SetUp.
        report::installPresenter(previous_);
        computation::clearComputationDialogs();
        TaxpayerUiTest::TearDown();
    }

    // Goes from the caption to the menu entry, from the entry's name to its window factory, and
    // shows the result as the menu would. The caption must be one the menu has, since the entry is
    // dereferenced at once. A window of another class comes back as null, which the callers assert
    // on.
    template <class W>
    W* openFromMenu(const char* caption)
    {
        QWidget* w = menu::findMenuWindow(menu::FindCaption(QLatin1String(caption))->name)();
        forms::ShowMenuForm(w);
        return qobject_cast<W*>(w);
    }

    // Titles come in print order and cover what was shown since recorded->shown was last cleared.
    QStringList titles() const
    {
        QStringList t;
        for (const auto& s : recorded->shown)
            t << s.request.title;
        return t;
    }

    // The row of the computation list that holds a taxpayer's reference number.
    static QTreeWidgetItem* rowOf(const frmIncomeCalculation* computations, const QString& refNo)
    {
        // Column 2 is matched by containment, so the cell may hold more than the bare number. The
        // first match wins, and null means that no row has it.
        for (int i = 0; i < computations->lstView->topLevelItemCount(); ++i)
            if (computations->lstView->topLevelItem(i)->text(2).contains(refNo))
                return computations->lstView->topLevelItem(i);
        return nullptr;
    }

    // Shared with the installed presenter: what a print adds there is seen here, and clearing
    // shown here starts a fresh count.
    std::shared_ptr<report::RecordingPresenter> recorded;

private:
    std::shared_ptr<report::Presenter> previous_;
};

}  // namespace

TEST_F(ReportWindows, ReportsWindowListsPicksAndPrints)
{
    // The window takes its taxpayer and year from these globals when it opens, so they are set
    // first; the name checked below is this taxpayer's.
    gCurRefNo = kResident;
    gCurYA = QStringLiteral("2008");
    openedAs(705);
    auto* w = openFromMenu<frmReports>("G.5   Printing Reports");
    ASSERT_NE(w, nullptr);
    // The menu's window is disabled as long as the reports window is open; the end of the test
    // checks that closing gives it back.
    EXPECT_FALSE(mainWindow->isEnabled());
    ASSERT_EQ(w->lstView->topLevelItemCount(), 13);
    EXPECT_EQ(taxpayer_ui::textOf(w, QStringLiteral("txtName")), QStringLiteral("TAN AH KOW"));
    EXPECT_EQ(w->refNo->prefix->text(), QStringLiteral("SG"));

    // The source picker shows for the capital-allowance schedules only: highlighted or ticked.
    w->lstView->setCurrentItem(w->lstView->topLevelItem(6));
    EXPECT_FALSE(w->cboSourceNo->isHidden());
    w->lstView->setCurrentItem(w->lstView->topLevelItem(4));
    EXPECT_TRUE(w->cboSourceNo->isHidden());
    // Row 4 is still highlighted and does not call for the picker, so here the tick alone brings
    // it up, and removing the tick hides it again.
    w->lstView->topLevelItem(9)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(w->cboSourceNo->isHidden());
    w->lstView->topLevelItem(9)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(w->cboSourceNo->isHidden());
    // A new year empties the source; a new taxpayer does not.
    w->cboSourceNo->setEditText(QStringLiteral("1-1"));
    taxpayer_ui::type(w, QStringLiteral("cboRefNo"), kNonResident);
    EXPECT_EQ(w->cboSourceNo->currentText(), QStringLiteral("1-1"));
    taxpayer_ui::type(w, QStringLiteral("cboYA"), QStringLiteral("2007"));
    EXPECT_EQ(w->cboSourceNo->currentText(), QString());

    // Ticks: "Select All" follows the rows and the rows follow it.
    w->chkSelectAll->setChecked(true);
    // Unticking one row must clear "Select All" without that change running back over the rows;
    // row 4 still being ticked proves it. Clearing the box directly, further down, does untick the
    // rows.
    w->lstView->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(w->chkSelectAll->isChecked());
    EXPECT_EQ(w->lstView->topLevelItem(4)->checkState(0), Qt::Checked);
    w->lstView->topLevelItem(3)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(w->chkSelectAll->isChecked());
    w->chkSelectAll->setChecked(false);
    EXPECT_EQ(w->lstView->topLevelItem(0)->checkState(0), Qt::Unchecked);

    // The steps above left the non-resident and 2007 in the boxes. With no row ticked, Print falls
    // back to the highlighted row, and row 0 yields two reports from one question.
    taxpayer_ui::type(w, QStringLiteral("cboRefNo"), kResident);
    taxpayer_ui::type(w, QStringLiteral("cboYA"), QStringLiteral("2008"));
    w->lstView->setCurrentItem(w->lstView->topLevelItem(0));
    boxes->queue(msgbox::vbYes);
    w->cmdPrint->click();
    EXPECT_THAT(titles(), ElementsAre("Report : Income Calculation", "Report : Income Calculation - Reliefs"));
    EXPECT_TRUE(w->cmdPrint->isEnabled());

    // With rows ticked, Print prints every ticked report after one question, whichever row is
    // highlighted; a schedule among them takes the source from the picker it shows.
    recorded->shown.clear();
    w->lstView->topLevelItem(1)->setCheckState(0, Qt::Checked);
    w->lstView->topLevelItem(5)->setCheckState(0, Qt::Checked);
    w->lstView->setCurrentItem(w->lstView->topLevelItem(11));
    ASSERT_FALSE(w->cboSourceNo->isHidden());
    // The source is entered again because the change of year above emptied it.
    w->cboSourceNo->setEditText(QStringLiteral("1-1"));
    // Earlier questions are dropped so that the count of one below covers this print alone.
    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    w->cmdPrint->click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_THAT(boxes->shown[0].text.toStdString(), HasSubstr("Confirm print of the 2 ticked reports ?"));
    // Rows 1 and 5 were ticked and row 11 only highlighted, so its report must not appear here.
    EXPECT_THAT(titles(), ElementsAre("Tax Computation Summary Report", "Capital Allowances Summary Report"));
    EXPECT_TRUE(w->cmdPrint->isEnabled());
    // Only row 1 stays ticked, so the table of contents is made for a single report.
    w->lstView->topLevelItem(5)->setCheckState(0, Qt::Unchecked);

    // The table of contents of the ticked reports, written and shown in a preview that names the
    // file.
    recorded->shown.clear();
    boxes->queue(msgbox::vbYes);
    w->cmdContent->click();
    const QString contents = files::programPath(QStringLiteral("CONTENT/Content.pdf"));
    EXPECT_TRUE(QFileInfo::exists(contents));
    EXPECT_THAT(titles(),
                ElementsAre(QStringLiteral("Table of Contents - saved as ") + QDir::toNativeSeparators(contents)));
    EXPECT_THAT(recorded->shown[0].document.plainText().toStdString(), HasSubstr("Tax Computation Summary"));
    // The preview goes through the presenter; no call to the starter is made for the file.
    EXPECT_TRUE(starter->calls.empty());

    w->close();
    // Lets the work posted by the close run before the main window's state is checked.
    processEvents();
    EXPECT_TRUE(mainWindow->isEnabled());
}

// The right is denied for the non-resident's number alone and before the window opens. Print is
// off when the window opens on him and comes on once the resident is typed, so the right must be
// looked up again at each change of taxpayer, not just on opening.
TEST_F(ReportWindows, PrintRightFollowsTheTaxpayer)
{
    ::reports_test::deny(suiteDb(), QStringLiteral("P"), QVariant(), QString(), kNonResident);
    gCurRefNo = kNonResident;
    gCurYA = QStringLiteral("2008");
    openedAs(705);
    auto* w = openFromMenu<frmReports>("G.5   Printing Reports");
    EXPECT_FALSE(w->cmdPrint->isEnabled());
    EXPECT_FALSE(w->cmdContent->isEnabled());
    taxpayer_ui::type(w, QStringLiteral("cboRefNo"), kResident);
    EXPECT_TRUE(w->cmdPrint->isEnabled());
}

// One Print button takes different paths by the highlighted sheet: HK-2 and Lampiran H open
// dialogs of their own, which print from there, while HK-8 asks its question and prints directly.
TEST_F(ReportWindows, WorkingSheetsHK2AndAppendixH)
{
    gCurRefNo = kResident;
    gCurYA = QStringLiteral("2008");
    openedAs(703);
    auto* w = openFromMenu<frmReportHelaianKerja>("G.3   Lampiran & Helaian Kerja");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->lstView->topLevelItemCount(), 17);

    // Finds a sheet by its exact code in column 0, so the test does not depend on row order. A
    // code that matches nothing leaves the highlight where it was.
    const auto select = [&](const char* code) {
        for (int i = 0; i < w->lstView->topLevelItemCount(); ++i)
            if (w->lstView->topLevelItem(i)->text(0) == QLatin1String(code))
                w->lstView->setCurrentItem(w->lstView->topLevelItem(i));
    };
    select("HK-2");
    w->cmdPrint->click();
    auto* hk2 = forms::loaded<frmReportHelaianKerjaHK2>();
    ASSERT_NE(hk2, nullptr);
    EXPECT_EQ(hk2->fromReferenceNo, kResident);
    EXPECT_EQ(hk2->toYearAssess, QStringLiteral("2008"));
    // Only the end of the path is compared, as the folder in front depends on where the program
    // runs.
    EXPECT_TRUE(hk2->HKReportName.endsWith(QLatin1String("rptHK2_MAL.rpt")));
    hk2->lstView->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    hk2->cmdPrint->click();
    ASSERT_EQ(recorded->shown.size(), 1u);
    // Rows count from 0 and the PrintDetail parameters from 1: unticking row 2 changes
    // PrintDetail3, found at index 2 of the fields, to 0.
    EXPECT_EQ(recorded->shown[0].request.parameterFields[2], QStringLiteral("PrintDetail3; 0;TRUE"));
    hk2->Command1->click();
    processEvents();

    // Appendix H of a taxpayer who does not comply with every ruling: the answers dialog.
    select("Lampiran H");
    EXPECT_FALSE(w->panel->chkAllReferenceNO->isEnabled());
    w->cmdPrint->click();
    auto* h = forms::loaded<frmReportHelaianKerjaLampiranH>();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->lstView->topLevelItemCount(), 3);
    EXPECT_EQ(h->lstView->topLevelItem(1)->text(5), QStringLiteral("X"));
    h->lstView->setCurrentItem(h->lstView->topLevelItem(1));
    // The handler is called directly and works on the current row, so the row is selected first.
    // Row 1 starts with its X in column 5; after the double click and the print, TP_PR_YES of
    // ruling 2 holds the X.
    h->lstView_DblClick();
    h->cmdPrint->click();
    EXPECT_EQ(
        mainDb()
            .scalar(QStringLiteral("SELECT TP_PR_YES FROM TAXP_PUBLIC_RULINGS WHERE TP_REF_NO = ? AND PR_KEY = 2"),
                    {kResident})
            .toString(),
        QStringLiteral("X"));
    // The list was not cleared after the HK-2 print, so the newest title is read from its end.
    EXPECT_EQ(titles().last(), QStringLiteral("Lampiran H : Ketetapan Umum Ketua Pengarah"));
    h->close();
    processEvents();

    // An English sheet with its confirmation and data check.
    w->optEnglish->setChecked(true);
    select("HK-8");
    boxes->queue(msgbox::vbYes);
    w->cmdPrint->click();
    EXPECT_EQ(titles().last(), QStringLiteral("HK-8: Tax Relief - Section 132"));
    EXPECT_THAT(recorded->shown.back().request.parameterFields, ElementsAre("LANG;false;true"));
}

TEST_F(ReportWindows, PrintButtonsOfTheListWindows)
{
    // The taxpayer list: the taxpayer records dialog for the client file.
    openedAs(201);
    // Looked up by window name, not by caption. The static_cast does not check the class, so the
    // assertion below only guards against null.
    QWidget* listWindow = menu::findMenuWindow(QStringLiteral("frmClientFileDetails"))();
    auto* list = static_cast<frmClientFileDetails*>(listWindow);
    ASSERT_NE(list, nullptr);
    forms::ShowMenuForm(list);
    list->cmdPrint_Click();
    auto* printer = forms::loaded<frmReportPrinter>();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->windowTitle(), QStringLiteral("Client File Details Printing"));
    EXPECT_FALSE(printer->panel->chkAllYa->isEnabled());
    boxes->queue(msgbox::vbYes);
    printer->cmdPrint->click();
    EXPECT_THAT(titles(), ElementsAre("Client File Details"));
    printer->close();
    list->close();
    processEvents();

    // The computation list: the income calculation dialog with the selected row.
    recorded->shown.clear();
    auto* computations = openFromMenu<frmIncomeCalculation>("F.1   Income Calculation");
    ASSERT_NE(computations, nullptr);
    // The list is refreshed after the choice of "all", so that it has a row 0 to select whatever
    // the earlier filter was.
    computations->optAll->setChecked(true);
    computations->RefreshComputationList();
    ASSERT_GT(computations->lstView->topLevelItemCount(), 0);
    computations->lstView->setCurrentItem(computations->lstView->topLevelItem(0));
    computations->cmdPrint_Click();
    auto* calc = forms::loaded<frmReportIncomeCalculation>();
    ASSERT_NE(calc, nullptr);
    EXPECT_FALSE(calc->panel->ref[0]->text().isEmpty());
    // click() emits clicked as a mouse would, which setChecked() does not. The non-resident choice
    // changes the caption to S133 and turns the reliefs box off.
    calc->optResidence2->click();
    EXPECT_EQ(calc->chkPrintTaxRelief->text(), QStringLiteral("Print Tax Relief S133 details"));
    EXPECT_FALSE(calc->chkPrintReliefs->isEnabled());
    taxpayer_ui::type(calc, QStringLiteral("cboYA0"), QStringLiteral("2007"));
    // For 2007 the tax relief box is off; the refresh is called here so that its state matches the
    // year just typed.
    calc->RefreshTaxReliefOption();
    EXPECT_FALSE(calc->chkPrintTaxRelief->isEnabled());

    // The tax agent's details print at once.
    recorded->shown.clear();
    auto* agent = forms::form<frmTaxAgentDetails>();
    // The form is never shown here, so its load step is called by hand before printing.
    agent->Form_Load(mainWindow);
    boxes->queue(msgbox::vbYes);
    agent->cmdPrint_Click();
    EXPECT_THAT(titles(), ElementsAre("Tax Agent Details"));
    EXPECT_THAT(recorded->shown[0].document.plainText().toStdString(), HasSubstr("TA/1234"));

    // The entry point of the data windows' Print buttons.
    EXPECT_NE(
        reports::OpenReportDialog(mainWindow, QStringLiteral("Other Source Income"), kResident, QStringLiteral("2008")),
        nullptr);
    // A name without a report gives null and a message box in place of a dialog.
    EXPECT_EQ(reports::OpenReportDialog(mainWindow, QStringLiteral("Nothing"), {}, {}), nullptr);
    EXPECT_THAT(boxes->texts().back().toStdString(), HasSubstr("no report"));
}

// "Report : Income Calculation" stays open after a print, as the other printing dialogs do: its
// Close, beside Print, closes it and gives the computation list back.
TEST_F(ReportWindows, ClerkRoundTheIncomeCalculationDialogHasAClose)
{
    auto* computations = openFromMenu<frmIncomeCalculation>("F.1   Income Calculation");
    ASSERT_NE(computations, nullptr);
    computations->optAll->setChecked(true);
    computations->RefreshComputationList();
    // The row is found by reference number, since its place in the list is not fixed by this test.
    QTreeWidgetItem* resident = rowOf(computations, kResident);
    ASSERT_NE(resident, nullptr);
    computations->lstView->setCurrentItem(resident);
    computations->cmdPrint_Click();
    auto* calc = forms::loaded<frmReportIncomeCalculation>();
    ASSERT_NE(calc, nullptr);
    calc->show();
    boxes->queue(msgbox::vbYes);
    calc->cmdPrint->click();
    EXPECT_THAT(titles(), ElementsAre("Report : Income Calculation"));
    EXPECT_TRUE(calc->isVisible());
    // The list behind stays disabled after the print, because the dialog is still open.
    EXPECT_FALSE(computations->isEnabled());
    auto* close = calc->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("&Close"));
    // Geometry is relative to the parent, so equal tops put the two buttons on one line only if
    // they share a parent.
    EXPECT_EQ(close->parentWidget(), calc->cmdPrint->parentWidget());
    EXPECT_EQ(close->geometry().top(), calc->cmdPrint->geometry().top());
    close->click();
    processEvents();
    // After the close and the pending events the form is no longer loaded, not merely hidden.
    EXPECT_EQ(forms::loaded<frmReportIncomeCalculation>(), nullptr);
    EXPECT_TRUE(computations->isEnabled());
    computations->close();
    processEvents();
}

// The print window opened from a computation's row prints the report of the taxpayer's
// residence: a non-resident's row chooses "Non-Resident", and the print is his computation, his
// income at the flat rate of YA 2008 (28 %): 20,000 x 28 % = 5,600.00.
TEST_F(ReportWindows, FiguresCarriedThePrintOfAComputationsRowFollowsTheResidence)
{
    auto* computations = openFromMenu<frmIncomeCalculation>("F.1   Income Calculation");
    ASSERT_NE(computations, nullptr);
    computations->optAll->setChecked(true);
    computations->RefreshComputationList();
    // The non-resident comes first, so the resident's pass also shows that the earlier choice of
    // residence is not carried over.
    const std::pair<QString, bool> rows[] = {{kNonResident, true}, {kResident, false}};
    for (const auto& [ref, nonResident] : rows) {
        // Names the taxpayer in any failure message, as both passes run the same lines.
        SCOPED_TRACE(ref.toStdString());
        QTreeWidgetItem* row = rowOf(computations, ref);
        ASSERT_NE(row, nullptr);
        computations->lstView->setCurrentItem(row);
        computations->cmdPrint_Click();
        auto* calc = forms::loaded<frmReportIncomeCalculation>();
        ASSERT_NE(calc, nullptr);
        EXPECT_EQ(calc->optResidence2->isChecked(), nonResident);
        EXPECT_EQ(calc->optResidence1->isChecked(), !nonResident);
        EXPECT_EQ(calc->chkPrintReliefs->isEnabled(), !nonResident);
        // Cleared in each pass, so that shown[0] is this row's print.
        recorded->shown.clear();
        boxes->queue(msgbox::vbYes);
        calc->cmdPrint->click();
        // If nothing was printed, the failure quotes the last message box, the likeliest place for
        // the reason.
        ASSERT_FALSE(recorded->shown.empty()) << boxes->texts().back().toStdString();
        // Runs of spaces and line breaks become single spaces, so figures from separate cells can
        // be matched as one string.
        const QString text = recorded->shown[0].document.plainText().simplified();
        if (nonResident)
            EXPECT_THAT(text.toStdString(), HasSubstr("Tax at 28% 20,000 5,600.00 Total income tax 5,600.00"));
        else
            EXPECT_THAT(text.toStdString(), HasSubstr("Computation of Income Tax Tax Payer : TAN AH KOW"));
        // Closed within the pass, so the next call to forms::loaded finds the dialog of the next
        // row and not this one.
        calc->close();
        processEvents();
    }
}

}  // namespace reports_test
