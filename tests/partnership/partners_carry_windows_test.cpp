// A partnership's Form P changed in its window after the partners were linked, as a clerk does it:
// the save asks whether to carry the change to the partners it leaves behind, names them when it
// does not, and each partner's worksheet says so until he is linked again; on both engines of the
// main database.

#include "TestText.h"
#include "TaxpayerUiTest.h"
#include "lim_tan_trading.h"
#include "partnership_windows_fixture.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipIncomeP.h"
#include "partnership/windows/frmPartnershipIncomePDetailsAdd.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/sources/source_lists.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace partners_carry_windows_test {

using namespace taxpayer_ui;

// Lim & Tan Trading, D12345678-01, YA 2010: partners 7001 (60%) and 7002 (40%); its own business
// 10,000 with a balancing charge of 500 and a capital allowance of 2,000.
class PartnersCarryWindows : public partnership_facts::PartnershipWindowsBothEnginesTest {
protected:
    void SetUp() override
    {
        PartnershipWindowsBothEnginesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        computation::registerComputationWindows();
        lim_tan::Register(gConnP, {{"1", "7001", "60"}, {"2", "7002", "40"}});
        ASSERT_TRUE(formp::SaveNewFormP(gConnP, lim_tan::FormP("500", "2,000")));
        addTaxpayer(S("7001"), QString(), QString(), S("LIM AH KOW"));
        addTaxpayer(S("7002"), QString(), QString(), S("TAN AH MOI"));
        for (const char* partner : {"7001", "7002"})
            link(S(partner));
    }
    void link(const QString& refNo)
    {
        partnership::LinkTaxpayer t;
        t.refNo = refNo;
        t.prefix = S("OG");
        computation::ComputationContext ctx = computation::ProgramContext();
        partnership::LinkPartnership(ctx, gConnP, t, taxpayer::PartnershipSourcesOfClient(gConnP, refNo, t.prefix), {});
    }
    QString partnershipIncome(const char* refNo)
    {
        return stored(S("TAX_COMPUTATION"), S("TC_PARTNERSHIP"), S("TC_REF_NO = ? AND TC_YA = ?"),
                      {S(refNo), S("2010")})
            .toString();
    }
    // The partner's worksheet of 2010 as it opens: the notice it shows, empty when it shows none.
    QString worksheetNotice(const char* refNo)
    {
        const qint64 key =
            stored(S("TAX_COMPUTATION"), S("TC_KEY"), S("TC_REF_NO = ? AND TC_YA = ?"), {S(refNo), S("2010")})
                .toLongLong();
        auto* ws = forms::form<frmIncomeCalculationEdit>();
        EXPECT_TRUE(ws->Form_Load(key, nullptr));
        auto* notice = ws->findChild<QLabel*>(S("lblLinkNotice"));
        EXPECT_NE(notice, nullptr);
        const QString text = notice && !notice->isHidden() ? notice->text() : QString();
        ws->close();
        processEvents();
        return text;
    }
    // The partnership's capital allowance changed in the Form P window and saved, the question of
    // the partners answered with `answer`; the texts of the boxes the save showed.
    std::vector<QString> changeAllowance(const char* allowance, msgbox::Answer answer)
    {
        QWidget* listWindow = menu::findComponentWindow(S("PartnershipForm"), S("PartnershipIncomeCalculation"))({});
        EXPECT_NE(listWindow, nullptr);
        forms::ShowMenuForm(listWindow);
        auto* list = static_cast<frmPartnershipIncomeP*>(listWindow);
        list->optAll->click();
        list->lstView->setCurrentItem(list->lstView->topLevelItem(0));
        list->cmdEdit->click();
        auto* edit = forms::loaded<frmPartnershipIncomePEdit>();
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return {};
        edit->lstView_P->setCurrentItem(edit->lstView_P->topLevelItem(0));
        edit->cmdEdit->click();
        auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
        EXPECT_NE(detail, nullptr);
        if (detail) {
            detail->txtBalCapAllowance->setText(S(allowance));
            detail->cmdSave->click();
            processEvents();
        }
        const size_t before = boxes->shown.size();
        boxes->queue(answer);
        edit->cmdSave->click();
        processEvents();
        list->close();
        processEvents();
        std::vector<QString> texts;
        for (size_t i = before; i < boxes->shown.size(); ++i)
            texts.push_back(boxes->shown[i].text);
        return texts;
    }
};

// The allowance of 2,000 first: partner 7001 60% of 10,000 and of 500 less 60% of 2,000 = 5,100;
// 7002 40%: 4,000 + 200 - 800 = 3,400. Changed to 3,000: 6,000 + 300 - 1,800 = 4,500 and
// 4,000 + 200 - 1,200 = 3,000; to 2,500: 6,000 + 300 - 1,500 = 4,800 and 4,000 + 200 - 1,000 =
// 3,200 (the partner's share of the capital allowance set against his share of the adjusted
// income, ITA 1967 Sch. 3; IRB Public Ruling "Taxation of Partnerships Part II").
TEST_P(PartnersCarryWindows, ClerkDayAFormPChangedAfterTheLinkFiguresCarriedToItsPartners)
{
    EXPECT_EQ(partnershipIncome("7001"), S("5,100"));
    EXPECT_EQ(partnershipIncome("7002"), S("3,400"));
    EXPECT_EQ(worksheetNotice("7001"), QString());

    // No: the figures are saved alone, and the save names the partners left behind.
    std::vector<QString> shown = changeAllowance("3,000", msgbox::vbNo);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(
        shown[0].startsWith(S("The computations of these partners were linked from other figures of "
                              "partnership D1234567801 for Y/A 2010 than those saved now:\r   OG 7001   LIM AH "
                              "KOW\r   OG 7002   TAN AH MOI\r\rCarry the new figures")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(S("Record Saved !\r\rThe computations of these partners linked to it now differ")))
        << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith(S("(A.17 Link to Partnership):\r   OG 7001   LIM AH KOW\r   OG 7002   TAN AH MOI")))
        << shown[1].toStdString();
    EXPECT_EQ(gConnP.scalar(S("SELECT CP_B_BAL_ALLOWANCE FROM CP30 WHERE CP_REF_NO = '7001'")).toString(), S("1,800"));
    EXPECT_EQ(partnershipIncome("7001"), S("5,100"));
    EXPECT_EQ(worksheetNotice("7001"),
              S("The partnership figures of D12345678-01 (Y/A 2010) have changed since they were linked: this "
                "computation does not follow them until the partner is linked again (A.17 Link to Partnership)."));
    // Linked again, his worksheet follows the figures and says nothing more; the other's still
    // says so.
    link(S("7001"));
    EXPECT_EQ(partnershipIncome("7001"), S("4,500"));
    EXPECT_EQ(worksheetNotice("7001"), QString());
    EXPECT_FALSE(worksheetNotice("7002").isEmpty());

    // Yes: the change is carried to every partner it leaves behind, with the save.
    shown = changeAllowance("2,500", msgbox::vbYes);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], S("Record Saved !\r\rCarried to the computations of the partners linked to it (each linked "
                          "again):\r   OG 7001   LIM AH KOW\r   OG 7002   TAN AH MOI"));
    EXPECT_EQ(partnershipIncome("7001"), S("4,800"));
    EXPECT_EQ(partnershipIncome("7002"), S("3,200"));
    EXPECT_EQ(worksheetNotice("7001"), QString());
    EXPECT_EQ(worksheetNotice("7002"), QString());
}

INSTANTIATE_TEST_SUITE_P(Engines, PartnersCarryWindows, MOVREL_ENGINES);

}  // namespace partners_carry_windows_test
