// A partnership's year divided whole among the partners of its basis period, as a clerk meets it
// in the C.3.1 Partnership Income window, on both engines of the main database.
//
// Partners A (2), B (5) and C (5) of a basis of 12, accounts to 31 December; A ceased on 30 June
// 2009. YA 2010's basis period (2010) had B and C alone, whose shares make up 10 of 12: the whole
// divisible income of 40,000 goes to them (ITA 1967 s.55(1), (2)), at 6 of 12 each: 20,000 and
// 20,000. At their 5 and 5 of 12, 40,000 x 2/12 = 6,666.67, so 6,667, would be on no partner's
// return.

#include "TestText.h"
#include "TaxpayerUiTest.h"
#include "partnership_facts.h"
#include "partnership_windows_fixture.h"

#include "partnership/form_p/formp_record.h"
#include "partnership/register/partner_years.h"
#include "partnership/register/partnership_register.h"
#include "partnership/windows/PartnershipWindows.h"
#include "partnership/windows/frmPartnershipIncomeP.h"
#include "partnership/windows/frmPartnershipIncomePDetailsAdd.h"
#include "platform/msgbox.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace partners_whole_windows_test {

using namespace taxpayer_ui;

class PartnersWholeWindows : public partnership_facts::PartnershipWindowsBothEnginesTest {
protected:
    using Partner = partnership_facts::Partner;

    // The partnership D1001 with its source 1 in YA 2009 and 2010.
    void registerFirm(const std::vector<Partner>& partners, const char* basis)
    {
        partnership::PartnershipRecord firm;
        firm.profile.name = S("Lim & Tan Trading");
        firm.profile.refNo = S("1001");
        firm.profile.apportionment = S(basis);
        firm.profile.basisFrom = QDate(2009, 1, 1);
        firm.profile.basisTo = QDate(2009, 12, 31);
        int n = 0;
        for (const char* ya : {"2009", "2010"}) {
            partnership::SourceRow source;
            source.no = QString::number(++n);
            source.year = S(ya);
            source.refNo = S("1001");
            source.sourceNo = S("1");
            source.code = S("46100");
            source.type = S("Wholesale");
            firm.sources.push_back(source);
        }
        firm.partners = partnership_facts::RowsOf(partners, "OG");
        ASSERT_TRUE(partnership::InsertPartnership(gConnP, firm));
    }

    QString divided(const char* ya)
    {
        QStringList out;
        db::Recordset rs = gConnP.query(
            S("SELECT CP_REF_NO, CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_YA = ? ORDER BY CP_KEY"), {S(ya)});
        while (rs.next())
            out << rs.text(0).trimmed() + S(" ") + rs.text(1).trimmed();
        return out.join(QLatin1Char('/'));
    }

    // C.3.1's add window for YA 2010 with its own business line of `income`.
    frmPartnershipIncomePAdd* addWindow(const char* income)
    {
        QWidget* listWindow = menu::findComponentWindow(S("PartnershipForm"), S("PartnershipIncomeCalculation"))({});
        EXPECT_NE(listWindow, nullptr);
        if (!listWindow)
            return nullptr;
        forms::ShowMenuForm(listWindow);
        auto* list = static_cast<frmPartnershipIncomeP*>(listWindow);
        list->cmdAdd->click();
        auto* add = forms::loaded<frmPartnershipIncomePAdd>();
        EXPECT_NE(add, nullptr);
        if (!add)
            return nullptr;
        add->cboYA->setEditText(S("2010"));
        add->cboRefNo->setEditText(S("1001"));
        add->cmdAdd->click();
        auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
        EXPECT_NE(detail, nullptr);
        if (!detail)
            return add;
        detail->cboSourceNo->setEditText(S("1"));
        detail->txtDivIncLoss->setText(S(income));
        detail->cmdSave->click();
        detail->close();
        processEvents();
        return add;
    }
};

// The save asks to divide the year at the shares scaled to the whole, naming what was left to
// nobody. No saves nothing; Yes divides it whole: 20,000 and 20,000.
TEST_P(PartnersWholeWindows, PartnersWholeTheFormPSaveDividesTheWholeOnceConfirmed)
{
    registerFirm({{"7001", "2", "", "30 Jun 2009"}, {"7002", "5"}, {"7003", "5"}}, "12");
    formp::FormPRecord y2009;
    y2009.refNo = S("1001");
    y2009.ya = S("2009");
    formp::BusinessLine line;
    line.type = S("Yes");
    line.pioneer = S("0");
    line.refNo = S("1001");
    line.sourceNo = S("1");
    line.incomeLoss = S("36,000");
    line.benefitTotal = line.balancingCharge = line.balancingAllowance = line.allowance7A = line.exportAllowance =
        S("0");
    line.benefits.fill(S("0"));
    y2009.business = {line};
    ASSERT_TRUE(formp::SaveNewFormP(gConnP, y2009));
    EXPECT_EQ(divided("2009"), S("7001 6,000/7002 15,000/7003 15,000"));

    auto* add = addWindow("40,000");
    ASSERT_NE(add, nullptr);
    for (const msgbox::Answer answer : {msgbox::vbNo, msgbox::vbYes}) {
        const size_t before = boxes->shown.size();
        boxes->queue(answer);
        add->cmdSave->click();
        ASSERT_GT(boxes->shown.size(), before);
        const QString asked = boxes->shown[before].text;
        EXPECT_TRUE(asked.contains(S("the other 2 of 12 of its income (6,667 of the divisible income of 40,000) would "
                                     "be on no partner's return")))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains(S("   OG 7002   Partner 7002   6 of 12 (in place of 5 of 12)\r"
                                     "   OG 7003   Partner 7003   6 of 12 (in place of 5 of 12)")))
            << asked.toStdString();
        if (answer == msgbox::vbNo) {
            EXPECT_EQ(boxes->shown.size(), before + 1);
            EXPECT_EQ(formp::FormPKey(gConnP, S("1001"), S("2010")), 0);
        }
    }
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    EXPECT_EQ(divided("2010"), S("7002 20,000/7003 20,000"));
    add->close();
    processEvents();
}

// Partners appointed after every year (their dates left at the day they were entered): the save
// says that the year cannot be divided, naming them and their dates, asks nothing and stores
// nothing.
TEST_P(PartnersWholeWindows, PartnersWholeTheFormPSaveOfAYearWithoutItsPartnersIsRefused)
{
    registerFirm({{"7001", "50", "15 Mar 2012"}, {"7002", "50", "15 Mar 2012"}}, "100");
    auto* add = addWindow("40,000");
    ASSERT_NE(add, nullptr);
    const size_t before = boxes->shown.size();
    add->cmdSave->click();
    ASSERT_EQ(boxes->shown.size(), before + 1);
    const QString said = boxes->shown.back().text;
    EXPECT_TRUE(said.startsWith(S("Y/A 2010 of partnership D1001 cannot be divided among the partners of its basis "
                                  "period (01 Jan 2010 to 31 Dec 2010)")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(S("   OG 7001   Partner 7001   appointed 15 Mar 2012\r"
                                "   OG 7002   Partner 7002   appointed 15 Mar 2012")))
        << said.toStdString();
    EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Exclamation);
    EXPECT_EQ(formp::FormPKey(gConnP, S("1001"), S("2010")), 0);
    EXPECT_EQ(gConnP.scalar(S("SELECT COUNT(*) FROM CP30")).toLongLong(), 0);
    EXPECT_EQ(gConnP.scalar(S("SELECT COUNT(*) FROM TAXP_PARTNER_YEAR")).toLongLong(), 0);
    boxes->queue(msgbox::vbNo);  // the entry is dropped
    add->close();
    processEvents();
}

INSTANTIATE_TEST_SUITE_P(Engines, PartnersWholeWindows, MOVREL_ENGINES);

}  // namespace partners_whole_windows_test
