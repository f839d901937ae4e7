// The link window opened from "A.17   Link to Partnership" on a partner with real CP30 figures,
// and the partnership reports dialog opened by Print of the Form P list, its report read back
// from the PDF it renders.

#include "TestText.h"
#include "TaxpayerUiTest.h"
#include "lim_tan_trading.h"

#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipIncomeP.h"
#include "partnership/windows/frmPartnershipIncomePDetailsAdd.h"
#include "partnership/windows/frmPartnershipReport.h"
#include "partnership/windows/frmPartnershipTransfer.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "platform/report/report_render.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/dialogs/frmFinderB.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QCheckBox>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QRadioButton>

using namespace taxpayer_ui;

namespace {

class LinkAndReportWindows : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerPartnershipWindows();
        gConnP.open(S("MOVREL_P"));
        gConnCAP.open(S("MOVREL_CA_P"));
        presenter = std::make_shared<report::RecordingPresenter>();
        previous = report::installPresenter(presenter);

        lim_tan::Register(gConnP, {{"1", "7001", "60"}, {"2", "7002", "40"}});
        ASSERT_TRUE(formp::SaveNewFormP(gConnP, lim_tan::FormP("500", "2,000",
                                                               {{S("PPL_SALES"), S("1,000")},
                                                                {S("PPL_OP_STK"), S("200")},
                                                                {S("PPL_PURCHASES_COST"), S("500")},
                                                                {S("PPL_CLS_STK"), S("100")}})));
    }
    void TearDown() override
    {
        report::installPresenter(previous);
        TaxpayerUiTest::TearDown();
        gConnP.close();
        gConnCAP.close();
    }

    std::shared_ptr<report::RecordingPresenter> presenter;
    std::shared_ptr<report::Presenter> previous;
};

TEST_F(LinkAndReportWindows, LinkCarriesThePartnersCP30Figures)
{
    addTaxpayer(S("7001"), QString(), QString(), S("LIM AH KOW"));
    gCurRefNo = S("7001");
    const menu::WindowFactory open = menu::findMenuWindow(S("frmPartnershipTransfer"));
    ASSERT_TRUE(open);
    auto* w = static_cast<frmPartnershipTransfer*>(open());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), S("Link to Partnership"));
    EXPECT_EQ(w->lblPrefix->text(), S("OG"));
    EXPECT_EQ(w->txtName->text(), S("LIM AH KOW"));
    ASSERT_EQ(w->lstViewPartnership->topLevelItemCount(), 1);
    EXPECT_EQ(w->lstViewPartnership->topLevelItem(0)->text(3), S("D12345678-01"));

    // Answering No changes nothing.
    boxes->queue(msgbox::vbNo);
    w->cmdTransfer->click();
    EXPECT_TRUE(boxes->texts().back().contains(S("Y/A 2010 (0 stored) are replaced by the 1 listed")));
    EXPECT_EQ(count(S("TAXP_PARTNERSHIP"), S("PS_KEY = ?"), {S("7001")}), 0);

    boxes->queue(msgbox::vbYes);
    w->cmdTransfer->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Transferred!"));
    EXPECT_EQ(stored(S("TAXP_PARTNERSHIP"), S("PS_COM_NAME"), S("PS_KEY = ?"), {S("7001")}).toString(),
              S("Lim & Tan Trading"));
    // 60% of 10,000 and of 500 less 60% of 2,000 is 5,100.
    EXPECT_EQ(stored(S("INCOME_PARTNERSHIP"), S("PS_STAT_INCOME"), S("PN_REF_NO = ?"), {S("7001")}).toString(),
              S("5,100"));
    EXPECT_EQ(count(S("TAX_COMPUTATION"), S("TC_REF_NO = ? AND TC_YA = ?"), {S("7001"), S("2010")}), 1);

    // A number that names no taxpayer is refused before anything is asked.
    w->cboRefNo->setEditText(S("9999"));
    w->cmdTransfer->click();
    EXPECT_TRUE(boxes->texts().back().startsWith(S("Record not found !"))) << boxes->texts().back().toStdString();
    w->close();
    processEvents();
}

TEST_F(LinkAndReportWindows, PrintOfTheFormPListOpensTheReportsDialog)
{
    QWidget* listWindow = menu::findComponentWindow(S("PartnershipForm"), S("PartnershipIncomeCalculation"))({});
    ASSERT_NE(listWindow, nullptr);
    forms::ShowMenuForm(listWindow);
    auto* list = static_cast<frmPartnershipIncomeP*>(listWindow);
    list->optAll->click();
    ASSERT_GE(list->lstView->topLevelItemCount(), 1);
    list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
    list->cmdPrint->click();
    auto* dialog = forms::loaded<frmPartnershipReport>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), S("Partnership Income Printing"));
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(dialog->cboRefNo->currentText(), S("1234567801"));
    EXPECT_EQ(dialog->cboYA->currentText(), S("2010"));

    // No: nothing prints. A year with no record: nothing to print.
    boxes->queue(msgbox::vbNo);
    dialog->cmdPrint->click();
    EXPECT_TRUE(presenter->shown.empty());
    dialog->cboRefNo->setEditText(S("0000000001"));
    dialog->cboYA->setEditText(S("2001"));
    dialog->cboYATo->setEditText(S("2002"));
    boxes->queue(msgbox::vbYes);
    dialog->cmdPrint->click();
    EXPECT_EQ(boxes->texts().back(), S("No Record Found !"));
    EXPECT_TRUE(presenter->shown.empty());

    // The To box's look-up empties a number no partnership's begins with and writes the
    // finder's choice into the To box, the From box kept.
    dialog->cboRefNo->setEditText(S("1234567801"));
    dialog->cboRefNoTo->setEditText(S("99"));
    dialog->Toolbar2->click(S("Search"));
    EXPECT_EQ(dialog->cboRefNoTo->currentText(), QString());
    auto* finder = forms::loaded<frmFinderB>();
    ASSERT_NE(finder, nullptr);
    ASSERT_GE(finder->lstView->topLevelItemCount(), 1);
    finder->lstView->setCurrentItem(finder->lstView->topLevelItem(0));
    finder->cmdSelect_Click();
    processEvents();
    EXPECT_FALSE(dialog->cboRefNoTo->currentText().isEmpty());
    EXPECT_EQ(dialog->cboRefNo->currentText(), S("1234567801"));
    dialog->cboRefNoTo->setEditText(QString());

    dialog->cboYA->setEditText(S("2010"));
    dialog->cboYATo->setEditText(QString());
    boxes->queue(msgbox::vbYes);
    dialog->cmdPrint->click();
    ASSERT_EQ(presenter->shown.size(), 1u) << boxes->texts().back().toStdString();
    EXPECT_EQ(presenter->shown[0].request.title, S("Partnership Income"));

    const QString pdf = path(S("income.pdf"));
    report::writePdf(presenter->shown[0].document, pdf);
    QPdfDocument read;
    ASSERT_EQ(read.load(pdf), QPdfDocument::Error::None);
    ASSERT_GE(read.pageCount(), 1);
    const QString text = read.getAllText(0).text();
    for (const char* expected :
         {"Partnership Income", "Lim & Tan Trading", "D1234567801", "2010", "Gross profit", "400"})
        EXPECT_TRUE(text.contains(S(expected))) << expected << " not in:\n" << text.toStdString();

    dialog->close();
    processEvents();
    EXPECT_TRUE(list->isEnabled());
    list->close();
    processEvents();
}

// The lookup buttons of the figures window and of its business-line dialog open the shared
// lookup dialog, after emptying a box that no stored value begins with.
TEST_F(LinkAndReportWindows, SearchButtonsOfTheFiguresWindow)
{
    QWidget* listWindow = menu::findComponentWindow(S("PartnershipForm"), S("PartnershipIncomeCalculation"))({});
    ASSERT_NE(listWindow, nullptr);
    forms::ShowMenuForm(listWindow);
    auto* list = static_cast<frmPartnershipIncomeP*>(listWindow);
    list->cmdAdd->click();
    auto* add = forms::loaded<frmPartnershipIncomePAdd>();
    ASSERT_NE(add, nullptr);
    add->cboRefNo->setEditText(S("99"));
    add->Toolbar1->click(S("Search"));
    EXPECT_EQ(add->cboRefNo->currentText(), QString());
    auto* finder = forms::loaded<frmFinderB>();
    ASSERT_NE(finder, nullptr);
    EXPECT_GE(finder->lstView->topLevelItemCount(), 1);  // every partnership
    finder->close();
    processEvents();

    add->cboYA->setEditText(S("2010"));
    add->cboRefNo->setEditText(S("1234567801"));
    add->cmdAdd->click();
    auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    // The partnership's own business: its number is fixed, and so is its lookup button.
    EXPECT_FALSE(detail->Toolbar1->isEnabled());
    detail->Toolbar3->click(S("Search"));
    finder = forms::loaded<frmFinderB>();
    ASSERT_NE(finder, nullptr);
    ASSERT_EQ(finder->lstView->topLevelItemCount(), 1);  // the partnership's source of 2010
    finder->close();
    processEvents();
    detail->close();
    processEvents();
    boxes->queue(msgbox::vbNo);  // the window's own "save changes?" when it closes, if asked
    add->close();
    processEvents();
    list->close();
    processEvents();
}

}  // namespace
