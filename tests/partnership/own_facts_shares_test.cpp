// A year of a partnership divided for the first time after a change of partners is divided among
// the partners of its own basis period, never at today's list without a word: a partner who joined
// after it or left before it has no part of it, no CP30 row, no source of it in the link's list
// and no computation of it. Both databases on each engine.
//
// The partnership D7200000001 with partners C (SG 7201), D (SG 7202) and E (SG 7203), basis 100,
// accounts to 31 December (the basis period of a year of assessment from YA 2000 is the calendar
// year, ITA 1967 s.21A). Each Form P has an own business of 10,000 of adjusted income and nothing
// else, so the divisible income is 10,000, and each partner's share of it is his share of the
// divisible income for the basis period (ITA 1967 s.55(1)): his partnership income of the year,
// his computation's statutory income from partnerships (TC_PARTNERSHIP).
//   At 50/50: C 5,000, D 5,000. At 40/40/20: C 4,000, D 4,000, E 2,000.

#include "TestText.h"
#include "form_boxes.h"
#include "partnership_engines.h"
#include "partnership_facts.h"

#include "form_export/engine/layout_file.h"
#include "partnership/form_p/FillFormP.h"
#include "partnership/cp30/partners_carry.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partner_years.h"
#include "partnership/register/partnership_register.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/db/store_answer.h"
#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <memory>

using namespace partnership;
using schema::DataSource;

namespace {

const char* const kFirm = "7200000001";
const char* const kC = "7201";
const char* const kD = "7202";
const char* const kE = "7203";

class OwnFactsShares : public partnership_facts::PartnershipEnginesTest {
protected:
    void SetUp() override
    {
        PartnershipEnginesTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char* partner : {kC, kD, kE})
            addProfile(S(partner));
    }

    using Partner = partnership_facts::Partner;
    static PartnerRow row(int no, const Partner& n) { return partnership_facts::RowOf(no, n, "SG"); }

    // The partnership with a source in each of YA 2007 to 2010 and these partners.
    void addFirm(const std::vector<Partner>& partners)
    {
        PartnershipRecord r;
        r.profile.name = S("Kongsi Baru");
        r.profile.refNo = S(kFirm);
        r.profile.registerNo = S("REG-7200");
        r.profile.apportionment = S("100");
        int n = 0;
        for (const char* ya : {"2007", "2008", "2009", "2010"}) {
            SourceRow s;
            s.no = QString::number(++n);
            s.year = S(ya);
            s.refNo = S(kFirm);
            s.sourceNo = S("1");
            s.code = S("46100");
            s.type = S("Wholesale");
            s.regNo = r.profile.registerNo;
            s.name = r.profile.name;
            r.sources.push_back(s);
        }
        for (size_t i = 0; i < partners.size(); ++i)
            r.partners.push_back(row(static_cast<int>(i + 1), partners[i]));
        ASSERT_TRUE(InsertPartnership(p(), r));
    }

    // The partner list as the register window saves it, the new shares for year `ya` (none: for
    // no stored year).
    void changePartners(const std::vector<Partner>& partners, const char* ya = "")
    {
        LoadedPartnership loaded = LoadPartnership(p(), GetPartnershipKey(p(), S(kFirm)));
        loaded.record.partners.clear();
        for (size_t i = 0; i < partners.size(); ++i)
            loaded.record.partners.push_back(row(static_cast<int>(i + 1), partners[i]));
        ASSERT_TRUE(UpdatePartnershipWithShares(p(), loaded.record, nullptr, S(ya), {}));
    }

    static formp::FormPRecord formP(const char* ya)
    {
        return partnership_facts::OwnBusinessFormP(S(kFirm), S(ya), S("10,000"));
    }
    store::Answer saveFormP(const char* ya) { return formp::SaveNewFormP(p(), formP(ya)); }

    // Every partner's CP30 share of the divisible income of a year, "7201 5,000/7202 5,000".
    QString divided(const char* ya)
    {
        QStringList out;
        db::Recordset rs = p().query(S("SELECT CP_REF_NO, CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_YA = ? ORDER BY CP_KEY"),
                                     {S(ya)});
        while (rs.next())
            out << rs.text(0).trimmed() + S(" ") + rs.text(1).trimmed();
        return out.join(QLatin1Char('/'));
    }
    // The shares the year keeps.
    QString kept(const char* ya)
    {
        QStringList out;
        db::Recordset rs = p().query(
            S("SELECT PNY_REF_NO, PNY_SHARE FROM TAXP_PARTNER_YEAR WHERE PNY_YA = ? ORDER BY PN_KEY"), {S(ya)});
        while (rs.next())
            out << rs.text(0).trimmed() + S(" ") + rs.text(1).trimmed();
        return out.join(QLatin1Char('/'));
    }
    // The years of the sources the link lists for a partner.
    QString listedYears(const char* partner)
    {
        QStringList out;
        for (const taxpayer::PartnershipSourceRow& r : PartnerSourcesOfClient(p(), S(partner), S("SG")))
            out << r.year.trimmed();
        return out.join(QLatin1Char(' '));
    }
    LinkOutcome link(const char* partner)
    {
        LinkTaxpayer t;
        t.refNo = S(partner);
        t.prefix = S("SG");
        t.fileNo = S("F-") + t.refNo;
        t.name = S("Taxpayer ") + t.refNo;
        t.ic = S("IC-") + t.refNo;
        return LinkPartnership(ctx(), p(), t, PartnerSourcesOfClient(p(), t.refNo, t.prefix), taxpayer::RightCheck{});
    }
    // A partner's statutory income from partnerships of each year he has a computation of,
    // "2007 5,000 2008 5,000".
    QString computed(const char* partner)
    {
        QStringList out;
        for (const char* ya : {"2007", "2008", "2009", "2010"})
            if (const qint64 key = keyOf(S(ya), S(partner)); key != 0)
                out << S(ya) + S(" ") + stored(key, S("TC_PARTNERSHIP"));
        return out.join(QLatin1Char(' '));
    }

    // Every text the printed Form P of a year lays on its pages (the last layout held, YA 2007's,
    // serves the later years).
    QString printedFormP(const char* ya)
    {
        const QString base = QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms/P/2007");
        const formfill::FormYear config = formfill::FormYear::load(base + QStringLiteral(".conf"));
        formfill::FormFill fill(config, formfill::Layout::load(base + QStringLiteral(".tsv"), config));
        formfill::ExportRequest r;
        r.form = formfill::FormKind::P;
        r.prefix = S("D");
        r.refNo = S(kFirm);
        r.ya = S(ya);
        formp_form::FillFormP(fill, r, p(), db(), QDate(2008, 4, 30));
        QStringList texts;
        for (const document::TextBox& b : fill.document().boxes())
            texts << b.text;
        return texts.join(QLatin1Char('|'));
    }
};

// The issue's own case: C and D at 50/50 for YA 2008; E joins on 1 January 2009 at C 40 / D 40 /
// E 20 for YA 2009; then YA 2007 is entered. YA 2007's basis period (2007) had C and D alone, and
// the nearest year divided, YA 2008, had the same two: C 5,000, D 5,000, E nothing, without a
// question. YA 2010 takes YA 2009's three partners and shares.
TEST_P(OwnFactsShares, OwnFactsAPartnerJoiningHasNoPartOfTheYearsBefore)
{
    addFirm({{kC, "50"}, {kD, "50"}});
    ASSERT_TRUE(saveFormP("2008"));
    EXPECT_EQ(divided("2008"), S("7201 5,000/7202 5,000"));
    changePartners({{kC, "40"}, {kD, "40"}, {kE, "20", "01 Jan 2009"}}, "2009");
    ASSERT_TRUE(saveFormP("2009"));
    EXPECT_EQ(divided("2009"), S("7201 4,000/7202 4,000/7203 2,000"));

    const size_t before = boxes->shown.size();
    const SharesOfYear y2007 = YearShares(p(), S(kFirm), S("2007"));
    EXPECT_EQ(y2007.from, SharesOfYear::From::NearestYear);
    EXPECT_EQ(y2007.nearestYear, S("2008"));
    ASSERT_TRUE(saveFormP("2007"));
    EXPECT_EQ(boxes->shown.size(), before);
    EXPECT_EQ(divided("2007"), S("7201 5,000/7202 5,000"));
    EXPECT_EQ(kept("2007"), S("7201 50/7202 50"));
    ASSERT_TRUE(saveFormP("2010"));
    EXPECT_EQ(divided("2010"), S("7201 4,000/7202 4,000/7203 2,000"));

    // The printed Form P of YA 2007 names C and D alone; that of YA 2009 E as well.
    const QString printed2007 = printedFormP("2007");
    EXPECT_TRUE(printed2007.contains(S("7201"))) << printed2007.toStdString();
    EXPECT_FALSE(printed2007.contains(S("7203"))) << printed2007.toStdString();
    EXPECT_TRUE(printedFormP("2009").contains(S("7203")));

    // The link lists E's sources of the years he was a partner in, and gives him those alone.
    EXPECT_EQ(listedYears(kC), S("2007 2008 2009 2010"));
    EXPECT_EQ(listedYears(kE), S("2009 2010"));
    for (const char* partner : {kC, kD, kE})
        EXPECT_TRUE(link(partner).clean()) << partner;
    EXPECT_EQ(computed(kC), S("2007 5,000 2008 5,000 2009 4,000 2010 4,000"));
    EXPECT_EQ(computed(kD), S("2007 5,000 2008 5,000 2009 4,000 2010 4,000"));
    EXPECT_EQ(computed(kE), S("2009 2,000 2010 2,000"));
}

// E leaves on 31 December 2008: C, D and E at 40/40/20 for YA 2008, C 50 / D 50 for YA 2009.
// YA 2010 (C and D, as YA 2009) and YA 2007, entered before the years already divided (C, D and
// E, as YA 2008), each take the nearest year's partners and shares.
TEST_P(OwnFactsShares, OwnFactsAPartnerLeavingHasNoPartOfTheYearsAfter)
{
    addFirm({{kC, "40"}, {kD, "40"}, {kE, "20"}});
    ASSERT_TRUE(saveFormP("2008"));
    changePartners({{kC, "50"}, {kD, "50"}, {kE, "0", "", "31 Dec 2008"}}, "2009");
    EXPECT_EQ(kept("2009"), S("7201 50/7202 50"));
    ASSERT_TRUE(saveFormP("2009"));
    ASSERT_TRUE(saveFormP("2010"));
    ASSERT_TRUE(saveFormP("2007"));
    EXPECT_EQ(divided("2007"), S("7201 4,000/7202 4,000/7203 2,000"));
    EXPECT_EQ(divided("2008"), S("7201 4,000/7202 4,000/7203 2,000"));
    EXPECT_EQ(divided("2009"), S("7201 5,000/7202 5,000"));
    EXPECT_EQ(divided("2010"), S("7201 5,000/7202 5,000"));

    EXPECT_EQ(listedYears(kE), S("2007 2008"));
    for (const char* partner : {kC, kD, kE})
        EXPECT_TRUE(link(partner).clean()) << partner;
    EXPECT_EQ(computed(kC), S("2007 4,000 2008 4,000 2009 5,000 2010 5,000"));
    EXPECT_EQ(computed(kE), S("2007 2,000 2008 2,000"));
}

// E leaves on 31 December 2008 and the list is changed to C 50 / D 50 without naming a year. YA
// 2009's basis period had C and D, the nearest year divided (YA 2008) C, D and E: no year gives
// its shares. Saved without a word it is refused and nothing is stored; the question names the
// year and the shares, No stores nothing, Yes divides it at them: C 5,000, D 5,000.
TEST_P(OwnFactsShares, OwnFactsSharesNoYearGivesAreConfirmedFirst)
{
    addFirm({{kC, "40"}, {kD, "40"}, {kE, "20"}});
    ASSERT_TRUE(saveFormP("2008"));
    changePartners({{kC, "50"}, {kD, "50"}, {kE, "0", "", "31 Dec 2008"}});
    EXPECT_EQ(YearShares(p(), S(kFirm), S("2009")).from, SharesOfYear::From::Confirm);

    const store::Answer unasked = saveFormP("2009");
    ASSERT_EQ(unasked.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(unasked.refusal().message, UnconfirmedSharesMessage(S("2009")));
    EXPECT_EQ(formp::FormPKey(p(), S(kFirm), S("2009")), 0);
    EXPECT_EQ(kept("2009"), QString());

    // The question is the window's to ask: the core says it and shows nothing.
    const SharesToConfirm asked = ConfirmYearShares(p(), S(kFirm), S("2009"));
    ASSERT_TRUE(asked.question);
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(asked.question->title, S("Partners' Shares"));
    EXPECT_EQ(asked.question->style, msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2);
    const QString question = asked.question->text;
    EXPECT_TRUE(question.startsWith(S("Y/A 2009 of partnership D7200000001 has not been divided among its partners "
                                      "before. The nearest year divided, Y/A 2008, was divided among other partners.")))
        << question.toStdString();
    EXPECT_TRUE(question.contains(S("   SG 7201   Partner 7201   50 of 100\r   SG 7202   Partner 7202   50 of 100\r")))
        << question.toStdString();
    EXPECT_FALSE(question.contains(S("7203")));

    // Yes takes the shares the question named.
    formp::FormPRecord record = formP("2009");
    record.sharesConfirmed = asked.partners;
    ASSERT_TRUE(formp::SaveNewFormP(p(), record));
    EXPECT_EQ(divided("2009"), S("7201 5,000/7202 5,000"));
    EXPECT_EQ(kept("2009"), S("7201 50/7202 50"));
    // Kept from now on: saved again, nobody is asked.
    EXPECT_EQ(YearShares(p(), S(kFirm), S("2009")).from, SharesOfYear::From::Kept);
    EXPECT_TRUE(link(kC).clean());
    EXPECT_EQ(computed(kC), S("2008 4,000 2009 5,000"));
}

// OwnFacts: the Form P of a year whose shares need confirming is not made at today's shares; the
// refusal names the year, and nothing is kept. Once the year's Form P is saved at the confirmed
// shares, its form names the partners it was divided among.
TEST_P(OwnFactsShares, OwnFactsAFormPOfSharesNobodyConfirmedIsNotMade)
{
    addFirm({{kC, "40"}, {kD, "40"}, {kE, "20"}});
    ASSERT_TRUE(saveFormP("2008"));
    changePartners({{kC, "50"}, {kD, "50"}, {kE, "0", "", "31 Dec 2008"}});
    ASSERT_TRUE(YearShares(p(), S(kFirm), S("2009")).needsConfirming());

    try {
        printedFormP("2009");
        ADD_FAILURE() << "Form P of YA 2009 was made at shares nobody confirmed";
    } catch (const store::Refused& refused) {
        EXPECT_EQ(refused.refusal().message, UnconfirmedFormPMessage(S("2009")));
        EXPECT_TRUE(refused.refusal().message.contains(S("Y/A 2009")));
    }
    EXPECT_EQ(kept("2009"), QString());

    const SharesToConfirm confirmed = ConfirmYearShares(p(), S(kFirm), S("2009"));
    ASSERT_TRUE(confirmed.question);
    formp::FormPRecord record = formP("2009");
    record.sharesConfirmed = confirmed.partners;
    ASSERT_TRUE(formp::SaveNewFormP(p(), record));
    const QString printed = printedFormP("2009");
    EXPECT_TRUE(printed.contains(S("7201"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(S("7203"))) << printed.toStdString();
}

MOVREL_ON_BOTH_ENGINES(OwnFactsShares);

}  // namespace
