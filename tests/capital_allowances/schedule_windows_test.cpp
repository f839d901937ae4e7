// The schedule windows as the staff use them: each opened from its own menu item, the selection
// made, View pressed and the schedule shown in the preview; the run checks, a taxpayer without a
// profile, a selection without assets, and a failing run that leaves the window usable.

#include "TestText.h"
#include "TaxpayerUiTest.h"

#include "StoreAnswers.h"
#include "capital_allowances/addition_store.h"
#include "capital_allowances/frmCapitalAllowancesSummary.h"
#include "computation/ComputationContext.h"
#include "platform/report/report.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/forms/MenuWindows.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace taxpayer_ui;
using namespace capital_allowances;

namespace {

void leave(QWidget* w)
{
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &left);
}

class ScheduleWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerCAScheduleWindows();
        recorded = std::make_shared<report::RecordingPresenter>();
        previous_ = report::installPresenter(recorded);
        addTaxpayer(S("1001"), S(""), S(""), S("Aminah"), S("SG"));
        mainDb().insertRow(S("CA_CATEGORY"), {{S("CA_CODE"), S("C1")}, {S("CA_CATEGORY"), S("Machinery")}});
        mainDb().insertRow(S("BUSINESS_SOURCE"), {{S("BC_KEY"), S("1001")},
                                                  {S("BC_YA"), S("2012")},
                                                  {S("BC_COMPANY"), S("1")},
                                                  {S("BC_SOURCENO"), 1},
                                                  {S("BC_BUSINESSSOURCE"), S("1-1")},
                                                  {S("BC_CODE"), S("B01")},
                                                  {S("BC_TYPE"), S("Trading")},
                                                  {S("BC_BUS_ENTITY"), S("AMINAH TRANSPORT")}});
        Addition a;
        a.prefix = S("SG");
        a.refNo = S("1001");
        a.ya = S("2011");
        a.sourceNo = S("1-1");
        a.rate = S("20");
        a.iaRate = S("20");
        a.assets = S("Lorry");
        a.purchaseDate = QDate(2011, 3, 1);
        a.amount = S("30,000.00");
        a.qualifyingCost = S("10,000.00");
        a.category = S("C1");
        a.hpCode = S("HP7");
        computation::ComputationContext ctx(mainDb());
        StoredOrThrow(AddAddition(ctx, a, nullptr));
        gCurRefNo = S("1001");
        gCurYA = S("2012");
    }

    void TearDown() override
    {
        report::installPresenter(previous_);
        TaxpayerUiTest::TearDown();
    }

    CAScheduleWindow* open(int moduleNo, const char* entry)
    {
        openedAs(moduleNo);
        const menu::ComponentWindowFactory f = menu::findComponentWindow(S("CapitalAllowanceForm"), S(entry));
        EXPECT_TRUE(f);
        return f ? static_cast<CAScheduleWindow*>(f({})) : nullptr;
    }

    std::shared_ptr<report::RecordingPresenter> recorded;
    std::shared_ptr<report::Presenter> previous_;
};

}  // namespace

TEST_F(ScheduleWindows, EachScheduleOpensFromItsMenuItemAndPrintsItsReport)
{
    struct Case {
        int module;
        const char* entry;
        const char* caption;
        const char* report;
        const char* sourceType;
    };
    const Case cases[] = {
        {217, "SUMMARY", "Capital Allowances Summary Report", "CA_Summary.rpt", "Trading"},
        {218, "DETAIL", "Capital Allowances Detail Report", "CA_SummaryDetail.rpt", "Trading"},
        {219, "FAREC", "Fixed Assets Reconciliation Report", "CA_FixedAssetsRec.rpt", "1-1   Trading"},
        {220, "HPREPORT", "Hire Purchase Report", "CA_FixedAssetsRec_SubCategory.rpt", "1-1   Trading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        CAScheduleWindow* w = open(c.module, c.entry);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), S(c.caption));
        EXPECT_EQ(w->cboRefNo->currentText(), S("1001"));
        EXPECT_EQ(w->lblPrefix->text(), S("SG"));
        EXPECT_EQ(w->cboYA->currentText(), S("2012"));
        EXPECT_TRUE(w->cmdView->isEnabled());

        // Without a source the run does not start.
        w->cmdView_Click();
        EXPECT_TRUE(boxes->sawText(S("Source No. expected !")));
        w->cboSourceNo->setEditText(S("1-1"));
        if (c.module == 217 || c.module == 218) {
            w->cmdView_Click();
            EXPECT_TRUE(boxes->sawText(S("Rate expected !")));
            // A rate the table lacks is refused on leaving the box.
            type(w, S("cboRateFrom"), S("33"));
            leave(w->cboRateFrom);
            EXPECT_EQ(w->cboRateFrom->currentText(), QString());
            type(w, S("cboRateFrom"), S("020"));
            leave(w->cboRateFrom);
            EXPECT_EQ(w->cboRateFrom->currentText(), S("20"));
        } else if (c.module == 219) {
            w->cmdView_Click();
            EXPECT_TRUE(boxes->sawText(S("Category Code expected !")));
            w->chkCategoryAll->setChecked(true);
        } else {
            w->chkSubCategoryAll->setChecked(true);
        }
        const size_t before = recorded->shown.size();
        w->cmdView_Click();
        ASSERT_EQ(recorded->shown.size(), before + 1);
        const auto& shown = recorded->shown.back();
        EXPECT_EQ(shown.request.file, S(c.report));
        EXPECT_EQ(shown.request.parameterFields,
                  (QStringList{S("PrintYear;2012;TRUE"), S("Company;Aminah;TRUE"),
                               S("SourceType;") + S(c.sourceType) + S(";TRUE"),
                               S("BusinessEntity;AMINAH TRANSPORT;TRUE")}));
        EXPECT_TRUE(shown.document.plainText().contains(S("10,000.00"))) << shown.document.plainText().toStdString();
        EXPECT_TRUE(w->cmdView->isEnabled());
        EXPECT_EQ(w->ProgressBar1->value(), 0);
        w->close();
        processEvents();
    }
}

TEST_F(ScheduleWindows, AFailingRunIsReportedAndTheWindowStaysUsable)
{
    CAScheduleWindow* w = open(218, "DETAIL");
    ASSERT_NE(w, nullptr);
    w->cboSourceNo->setEditText(S("1-1"));
    w->chkAll->setChecked(true);
    EXPECT_FALSE(w->cboRateFrom->isEnabled());

    // No assets up to 2010.
    w->cboYA->setEditText(S("2010"));
    w->cmdView_Click();
    EXPECT_TRUE(boxes->sawText(S("No Record Found !")));
    EXPECT_TRUE(w->cmdView->isEnabled());

    // The report file is gone: the engine's failure is shown, View comes back.
    w->cboYA->setEditText(S("2012"));
    QFile::remove(report::reportPath(S("CA_SummaryDetail.rpt")));
    const size_t boxesBefore = boxes->shown.size();
    w->cmdView_Click();
    ASSERT_EQ(boxes->shown.size(), boxesBefore + 1);
    EXPECT_EQ(boxes->shown.back().title, S("Caution"));
    EXPECT_TRUE(boxes->shown.back().text.contains(S("CA_SummaryDetail.rpt"))) << boxes->shown.back().text.toStdString();
    EXPECT_TRUE(w->cmdView->isEnabled());
    EXPECT_EQ(w->ProgressBar1->value(), 0);

    // A taxpayer without a profile leaves View off until the reference number changes.
    w->cboRefNo->setEditText(S("9999"));
    w->cmdView_Click();
    EXPECT_TRUE(boxes->sawText(S("Tax Payer Profile not entered.")));
    EXPECT_FALSE(w->cmdView->isEnabled());
    w->cboRefNo->setEditText(S("1001"));
    EXPECT_TRUE(w->cmdView->isEnabled());
    w->close();
    processEvents();
}
