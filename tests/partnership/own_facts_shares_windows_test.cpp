// The partners' shares of a year as a clerk meets them in the windows, on both engines of the main
// database: the Form P save of a year no year divided before gives shares for asks them first,
// naming the year and the shares; the register's change of shares for a year already divided and
// linked says first that it will be divided again, at which shares and whose computations follow;
// a register window another workstation saved meanwhile is refused before any question.
//
// Lim & Tan Trading, D1001, basis 100, calendar-year accounts (the basis period of a year of
// assessment is the calendar year, ITA 1967 s.21A). Each Form P has an own business of 10,000 of
// adjusted income and nothing else: each partner's share of that divisible income is his
// partnership income of the year (ITA 1967 s.55(1)). At 50/50: 5,000 each; at 40/40/20: 4,000,
// 4,000 and 2,000.

#include "TestText.h"
#include "TaxpayerUiTest.h"
#include "partnership_facts.h"
#include "partnership_windows_fixture.h"

#include "computation/ComputationContext.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partner_years.h"
#include "partnership/register/partnership_register.h"
#include "partnership/windows/PartnershipProfileWindow.h"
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
#include <QTreeWidget>

namespace own_facts_shares_windows_test {

using namespace taxpayer_ui;

class OwnFactsSharesWindows : public partnership_facts::PartnershipWindowsBothEnginesTest {
protected:
    using Partner = partnership_facts::Partner;
    static std::vector<partnership::PartnerRow> rows(const std::vector<Partner>& partners)
    {
        return partnership_facts::RowsOf(partners, "OG");
    }

    // The partnership with its source 1 in YA 2010 and 2011.
    void registerFirm(const std::vector<Partner>& partners)
    {
        partnership::PartnershipRecord firm;
        firm.profile.name = S("Lim & Tan Trading");
        firm.profile.refNo = S("1001");
        firm.profile.fileNo = S("F/12");
        int n = 0;
        for (const char* ya : {"2010", "2011"}) {
            partnership::SourceRow source;
            source.no = QString::number(++n);
            source.year = S(ya);
            source.refNo = S("1001");
            source.sourceNo = S("1");
            source.code = S("46100");
            source.type = S("Wholesale");
            firm.sources.push_back(source);
        }
        firm.partners = rows(partners);
        ASSERT_TRUE(partnership::InsertPartnership(gConnP, firm));
    }
    qint64 firmKey() { return partnership::GetPartnershipKey(gConnP, S("1001")); }

    static formp::FormPRecord formP(const char* ya)
    {
        return partnership_facts::OwnBusinessFormP(S("1001"), S(ya), S("10,000"));
    }

    // Every partner's CP30 share of the divisible income of a year, "7001 5,000/7002 5,000".
    QString divided(const char* ya)
    {
        QStringList out;
        db::Recordset rs = gConnP.query(
            S("SELECT CP_REF_NO, CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_YA = ? ORDER BY CP_KEY"), {S(ya)});
        while (rs.next())
            out << rs.text(0).trimmed() + S(" ") + rs.text(1).trimmed();
        return out.join(QLatin1Char('/'));
    }
    void link(const char* refNo)
    {
        partnership::LinkTaxpayer t;
        t.refNo = S(refNo);
        t.prefix = S("OG");
        computation::ComputationContext ctx = computation::ProgramContext();
        EXPECT_TRUE(
            partnership::LinkPartnership(ctx, gConnP, t, partnership::PartnerSourcesOfClient(gConnP, t.refNo, t.prefix), {})
                .clean());
    }
    QString partnershipIncome(const char* refNo, const char* ya)
    {
        return stored(S("TAX_COMPUTATION"), S("TC_PARTNERSHIP"), S("TC_REF_NO = ? AND TC_YA = ?"), {S(refNo), S(ya)})
            .toString();
    }

    // The register's edit window with the partner list changed to `partners`.
    frmPartnershipInformationEdit* editPartners(const std::vector<Partner>& partners)
    {
        auto* edit = frmPartnershipInformationEdit::Open(mainWindow, firmKey());
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return nullptr;
        type(edit, S("txtNumberOfPartners"), QString::number(partners.size()));
        tpui::SetRows(edit->lstViewPartner, rows(partners));
        return edit;
    }
};

// C, D and E at 40/40/20 divided YA 2010; E leaves on 31 December 2010 and the list is changed
// to C 50 / D 50 without a year for it. The Form P of YA 2011 is added in its window: YA 2011's basis period had C and D,
// the nearest year divided C, D and E, so the save asks. No saves nothing; Yes saves and divides
// at the shares it named: C 5,000, D 5,000.
TEST_P(OwnFactsSharesWindows, OwnFactsTheFormPSaveAsksTheSharesNoYearGives)
{
    registerFirm({{"7001", "40"}, {"7002", "40"}, {"7003", "20"}});
    ASSERT_TRUE(formp::SaveNewFormP(gConnP, formP("2010")));
    partnership::LoadedPartnership loaded = partnership::LoadPartnership(gConnP, firmKey());
    loaded.record.partners = rows({{"7001", "50"}, {"7002", "50"}, {"7003", "0", "", "31 Dec 2010"}});
    ASSERT_TRUE(partnership::UpdatePartnership(gConnP, loaded.record));

    QWidget* listWindow = menu::findComponentWindow(S("PartnershipForm"), S("PartnershipIncomeCalculation"))({});
    ASSERT_NE(listWindow, nullptr);
    forms::ShowMenuForm(listWindow);
    auto* list = static_cast<frmPartnershipIncomeP*>(listWindow);
    list->cmdAdd->click();
    auto* add = forms::loaded<frmPartnershipIncomePAdd>();
    ASSERT_NE(add, nullptr);
    add->cboYA->setEditText(S("2011"));
    add->cboRefNo->setEditText(S("1001"));
    add->cmdAdd->click();
    auto* detail = forms::loaded<frmPartnershipIncomePDetailsAdd>();
    ASSERT_NE(detail, nullptr);
    detail->cboSourceNo->setEditText(S("1"));
    detail->txtDivIncLoss->setText(S("10,000"));
    detail->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Added !"));
    detail->close();
    processEvents();

    boxes->queue(msgbox::vbNo);
    add->cmdSave->click();
    const QString question = boxes->texts().back();
    EXPECT_TRUE(question.startsWith(S("Y/A 2011 of partnership D1001 has not been divided among its partners before.")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(S("   OG 7001   Partner 7001   50 of 100\r   OG 7002   Partner 7002   50 of 100\r")))
        << question.toStdString();
    EXPECT_EQ(formp::FormPKey(gConnP, S("1001"), S("2011")), 0);
    EXPECT_EQ(divided("2011"), QString());

    boxes->queue(msgbox::vbYes);
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), S("Record Saved !"));
    EXPECT_EQ(divided("2011"), S("7001 5,000/7002 5,000"));
    EXPECT_EQ(divided("2010"), S("7001 4,000/7002 4,000/7003 2,000"));
    add->close();
    list->close();
    processEvents();
}

// C and D at 50/50 divided YA 2010 and are linked: 5,000 each. E joins on 1 January 2010 at C 40 /
// D 40 / E 20 and the clerk names YA 2010 for the new shares. He is told first that YA 2010 will
// be divided again, at 40/40/20, and that the computations of C and D follow: No leaves all as it
// was; Yes divides it again, and once linked again C and D have 4,000 each and E 2,000.
TEST_P(OwnFactsSharesWindows, OwnFactsAYearNamedAgainSaysSoFirst)
{
    registerFirm({{"7001", "50"}, {"7002", "50"}});
    ASSERT_TRUE(formp::SaveNewFormP(gConnP, formP("2010")));
    addTaxpayer(S("7001"), QString(), QString(), S("CHAN AH KOW"));
    addTaxpayer(S("7002"), QString(), QString(), S("DEVI A/P RAMU"));
    addTaxpayer(S("7003"), QString(), QString(), S("EE BOON HOCK"));
    link("7001");
    link("7002");
    EXPECT_EQ(partnershipIncome("7001", "2010"), S("5,000"));
    const std::vector<Partner> joined = {{"7001", "40"}, {"7002", "40"}, {"7003", "20", "01 Jan 2010"}};

    auto* edit = editPartners(joined);
    ASSERT_NE(edit, nullptr);
    for (const msgbox::Answer answer : {msgbox::vbNo, msgbox::vbYes}) {
        const size_t before = boxes->shown.size();
        boxes->queueInput(S("2010"));
        boxes->queue(answer);
        edit->cmdSave->click();
        processEvents();
        ASSERT_GT(boxes->shown.size(), before);
        const QString asked = boxes->shown[before].text;
        EXPECT_TRUE(asked.startsWith(S("Y/A 2010 was divided at 50/50 of 100 and the computations of these partners "
                                       "are linked from it:\r   OG 7001   CHAN AH KOW\r   OG 7002   DEVI A/P RAMU\r\r"
                                       "It will be divided again at these shares:\r"
                                       "   OG 7001   Partner 7001   40 of 100\r   OG 7002   Partner 7002   40 of 100\r"
                                       "   OG 7003   Partner 7003   20 of 100\r\r")))
            << asked.toStdString();
        EXPECT_TRUE(asked.endsWith(S("Divide Y/A 2010 again at the new shares?"))) << asked.toStdString();
        if (answer == msgbox::vbNo) {
            EXPECT_EQ(divided("2010"), S("7001 5,000/7002 5,000"));
            EXPECT_EQ(gConnP.scalar(S("SELECT PN_SHARE FROM TAXP_PARTNERS WHERE PN_KEY = 1")).toString(), S("50"));
        }
    }
    EXPECT_EQ(divided("2010"), S("7001 4,000/7002 4,000/7003 2,000"));
    for (const char* partner : {"7001", "7002", "7003"})
        link(partner);
    EXPECT_EQ(partnershipIncome("7001", "2010"), S("4,000"));
    EXPECT_EQ(partnershipIncome("7002", "2010"), S("4,000"));
    EXPECT_EQ(partnershipIncome("7003", "2010"), S("2,000"));
}

// The register's window read before another workstation saved the partnership: a change of
// shares in it is refused as stale before the year is asked, and nothing is stored.
TEST_P(OwnFactsSharesWindows, OwnFactsAStaleRegisterWindowIsRefusedBeforeAnyQuestion)
{
    registerFirm({{"7001", "50"}, {"7002", "50"}});
    ASSERT_TRUE(formp::SaveNewFormP(gConnP, formP("2010")));
    auto* edit = editPartners({{"7001", "60"}, {"7002", "40"}});
    ASSERT_NE(edit, nullptr);
    partnership::LoadedPartnership elsewhere = partnership::LoadPartnership(gConnP, firmKey());
    elsewhere.record.profile.tel1 = S("03-1234567");
    ASSERT_TRUE(partnership::UpdatePartnership(gConnP, elsewhere.record));

    const size_t prompts = boxes->prompts.size();
    boxes->queue(msgbox::vbNo);  // the entry stays in the window
    edit->cmdSave->click();
    processEvents();
    EXPECT_EQ(boxes->prompts.size(), prompts);
    EXPECT_TRUE(boxes->sawTextBeginning(S("This record was changed at another workstation or in another window after "
                                          "it was opened here. Nothing was saved.")));
    EXPECT_EQ(gConnP.scalar(S("SELECT PN_SHARE FROM TAXP_PARTNERS WHERE PN_KEY = 1")).toString(), S("50"));
    EXPECT_EQ(divided("2010"), S("7001 5,000/7002 5,000"));
}

INSTANTIATE_TEST_SUITE_P(Engines, OwnFactsSharesWindows, MOVREL_ENGINES);

}  // namespace own_facts_shares_windows_test
