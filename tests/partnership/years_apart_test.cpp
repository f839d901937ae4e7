// Each year of a partnership is divided at the shares it was divided at: a change of the
// partners' shares reaches the year it is made for and the later years the clerk applies it to,
// never an earlier one, and a save or a refresh of an earlier year divides it at its own shares
// again. The main database on both engines.
//
// The partnership D71000000-01 with partners SG 7001 and SG 7002, basis 100, an own business of
// 150,000 of adjusted income in each of YA 2008, 2009 and 2010 and nothing else; neither partner
// has any other income. Each partner's statutory income is his share of 150,000; his only relief
// is the individual's own, RM 8,000 to YA 2009 and RM 9,000 from YA 2010 (ITA 1967 s.46(1)(a), as
// amended by the Finance Act 2010; IRB "Tax reliefs" tables for YA 2008, 2009 and 2010). No
// chargeable income below is within RM 35,000, so no rebate. The scales (ITA 1967 Sch. 1 Part I;
// the Budget 2009 speech cut the 35,001-50,000 band from 13 % to 12 % from YA 2009; the scale of
// YA 2010 is that of 2009 up to RM 100,000):
//   YA 2008: 2,500 at 0, 2,500 at 1 %, 15,000 at 3 %, 15,000 at 7 %, 15,000 at 13 %, 20,000 at
//            19 %, 30,000 at 24 %: 3,475.00 on the first 50,000, 7,275.00 on the first 70,000.
//   YA 2009 and 2010: the same with 12 % on 35,001-50,000: 3,325.00 on the first 50,000, 7,125.00
//            on the first 70,000.
// At 60/40, SG 7001 90,000 and SG 7002 60,000:
//   YA 2008: 90,000 - 8,000 = 82,000: 7,275 + 12,000 x 24 % = 10,155.00;
//            60,000 - 8,000 = 52,000: 3,475 + 2,000 x 19 % = 3,855.00.
//   YA 2009: 82,000: 7,125 + 12,000 x 24 % = 10,005.00; 52,000: 3,325 + 2,000 x 19 % = 3,705.00.
//   YA 2010: 81,000: 7,125 + 11,000 x 24 % = 9,765.00; 51,000: 3,325 + 1,000 x 19 % = 3,515.00.
//   (Divided at 50/50 instead, each would have 75,000 - 8,000 = 67,000: 3,475 + 17,000 x 19 % =
//   6,705.00.)
// At 50/50, each 75,000:
//   YA 2009: 75,000 - 8,000 = 67,000: 3,325 + 17,000 x 19 % = 6,555.00.
//   YA 2010: 75,000 - 9,000 = 66,000: 3,325 + 16,000 x 19 % = 6,365.00.
// At 70/30 in YA 2010: SG 7001 105,000 - 9,000 = 96,000: 7,125 + 26,000 x 24 % = 13,365.00;
// SG 7002 45,000 - 9,000 = 36,000: 1,525 + 1,000 x 12 % = 1,645.00.

#include "TestText.h"
#include "engine_fixture.h"

#include "YearEndAnswered.h"
#include "yearend/yearend.h"
#include "computation/dialog_models/income_dialogs.h"
#include "form_export/export_lookups.h"
#include "income/partnership/partnership_figures.h"
#include "partnership/cp30/cp30_statement.h"
#include "partnership/cp30/partners_carry.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partner_years.h"
#include "partnership/register/partnership_register.h"
#include "platform/db/db.h"
#include "platform/document.h"
#include "platform/msgbox.h"
#include "platform/report/report.h"
#include "platform/db/store_answer.h"
#include "reports/report_runs.h"

#include <gtest/gtest.h>

using namespace partnership;
using schema::DataSource;

namespace {

const char* const kFirm = "7100000001";

// A partner's share of a source is worked down one way, whether the link carries it from his CP30
// statement or he enters it in the partnership income window of a stored record (whose
// allowances follow C and E down): the same C, E and J for the same share. YA 2009, Schedule 7A
// within 70 % of E (ITA 1967 Sch. 7A para 2; law/partner_incentives).
//   income 10,000, charges 2,000, allowance 3,000, Sch. 7A 1,000: C 12,000, E 9,000, J 8,000;
//   a loss of 5,000, charges 3,000, allowance 500: C 3,000 (the loss is set against the
//   aggregate income, ITA 1967 s.44(2)), E 2,500, J 2,500;
//   income 1,000, allowance 4,000: C 1,000, E 0 (the allowance within C), J 0.
TEST(YearsApartShare, YearsApartTheLinkAndTheWindowWorkAShareAlike)
{
    struct Case {
        const char *income, *charges, *allowance, *sch7A;
        const char *c, *e, *j;
    };
    const Case cases[] = {
        {"10,000", "2,000", "3,000", "1,000", "12,000", "9,000", "8,000"},
        {"-5,000", "3,000", "500", "0", "3,000", "2,500", "2,500"},
        {"1,000", "0", "4,000", "0", "1,000", "0", "0"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.income);
        CP30Figures cp30;
        cp30.adjustedIncomeLoss = S(k.income);
        cp30.balancingCharge = S(k.charges);
        cp30.balancingAllowance = S(k.allowance);
        cp30.allowance7A = S(k.sch7A);
        cp30.exportAllowance = S("0");
        std::map<QString, QString> linked;
        for (const auto& [column, value] : IncomeAmounts(cp30, BroughtForward{}))
            linked[column] = value;
        EXPECT_EQ(linked[S("PS_TOTAL")], S(k.c));
        EXPECT_EQ(linked[S("PS_STAT_INCOME")], S(k.e));
        EXPECT_EQ(linked[S("PS_SCH_7A_STAT_INCOME")], S(k.j));

        partnership_income::Figures typed;
        const bool loss = S(k.income).startsWith(QLatin1Char('-'));
        typed.a1 = loss ? S("0") : S(k.income);
        typed.a2 = loss ? S(k.income).mid(1) : S("0");
        typed.b = S(k.charges);
        partnership_income::Recalc(typed, partnership_income::Box::B,
                                   partnership_income::Caps{S(k.allowance), S(k.sch7A), S("0"), S("2009")});
        EXPECT_EQ(typed.c, S(k.c));
        EXPECT_EQ(typed.e, S(k.e));
        EXPECT_EQ(typed.j, S(k.j));
    }
}

class YearsApart : public engine_test::BothEnginesTest {
protected:
    db::Connection& p() { return connection(DataSource::MovrelP); }
    const QString a = S("7001"), b = S("7002");

    LinkTaxpayer taxpayer(const QString& refNo)
    {
        LinkTaxpayer t;
        t.refNo = refNo;
        t.prefix = S("SG");
        t.fileNo = S("F-") + refNo;
        t.name = S("Taxpayer ") + refNo;
        t.ic = S("IC-") + refNo;
        return t;
    }
    void link(const QString& refNo)
    {
        LinkPartnership(ctx(), p(), taxpayer(refNo), taxpayer::PartnershipSourcesOfClient(p(), refNo, S("SG")),
                        taxpayer::RightCheck{});
    }

    // The partnership, 60/40, with a source in each of the years.
    void addFirm()
    {
        addProfile(a);
        addProfile(b);
        PartnershipRecord r;
        r.profile.name = S("Kongsi Tiga");
        r.profile.refNo = S(kFirm);
        r.profile.registerNo = S("REG-7100");
        r.profile.apportionment = S("100");
        int n = 0;
        for (const char* ya : {"2008", "2009", "2010"}) {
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
        int no = 0;
        for (const auto& [ref, share] : {std::pair{a, S("60")}, std::pair{b, S("40")}}) {
            PartnerRow pr;
            pr.no = QString::number(++no);
            pr.name = S("Partner ") + pr.no;
            pr.prefix = S("SG");
            pr.refNo = ref;
            pr.share = share;
            r.partners.push_back(pr);
        }
        ASSERT_TRUE(InsertPartnership(p(), r));
    }

    static formp::FormPRecord formP(const char* ya)
    {
        formp::FormPRecord r;
        r.refNo = S(kFirm);
        r.ya = S(ya);
        formp::BusinessLine line;
        line.type = S("Yes");
        line.pioneer = S("0");
        line.refNo = S(kFirm);
        line.sourceNo = S("1");
        line.incomeLoss = S("150,000");
        line.benefitTotal = line.balancingCharge = line.balancingAllowance = line.allowance7A =
            line.exportAllowance = S("0");
        line.benefits.fill(S("0"));
        r.business = {line};
        return r;
    }
    qint64 addFormP(const char* ya)
    {
        const store::Answer added = formp::SaveNewFormP(p(), formP(ya));
        EXPECT_TRUE(added);
        return added.key();
    }

    // Today's shares of the partner list, as the register window saves them.
    void shareToday(const QString& first, const QString& second)
    {
        LoadedPartnership loaded = LoadPartnership(p(), GetPartnershipKey(p(), S(kFirm)));
        loaded.record.partners[0].share = first;
        loaded.record.partners[1].share = second;
        ASSERT_TRUE(UpdatePartnership(p(), loaded.record));
    }

    QString cp30(const QString& partner, const char* ya)
    {
        return p()
            .scalar(S("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE CP_REF_NO = ? AND P_YA = ?"), {partner, S(ya)})
            .toString();
    }
    QString tax(const QString& partner, const char* ya) { return stored(keyOf(S(ya), partner), S("TC_TOTAL_INCOME_TAX")); }
    // Every partner's tax of every year, "2008 10,155.00/3,855.00 ...".
    QString taxes()
    {
        QStringList out;
        for (const char* ya : {"2008", "2009", "2010"})
            out << S("%1 %2/%3").arg(S(ya), tax(a, ya), tax(b, ya));
        return out.join(QLatin1Char(' '));
    }
    // The shares the CP30 list shows beside a year.
    QString listedShares(const char* ya)
    {
        QStringList out;
        for (const QStringList& row : formexport::CP30PartnerRows(p(), formp::FormPKey(p(), S(kFirm), S(ya)), S(kFirm)))
            out << row[4] + S(" of ") + row[5];
        return out.join(QLatin1Char('/'));
    }
};

TEST_P(YearsApart, YearsApartAnEarlierYearSavedAndRefreshedKeepsItsOwnShares)
{
    addFirm();
    const qint64 y2008 = addFormP("2008");
    addFormP("2009");
    addFormP("2010");
    link(a);
    link(b);
    EXPECT_EQ(taxes(), S("2008 10,155.00/3,855.00 2009 10,005.00/3,705.00 2010 9,765.00/3,515.00"));

    // The shares become 50/50 from YA 2009: the clerk applies the change to 2009 and 2010. A year
    // before the one it is made for is never reached, even when named.
    shareToday(S("50"), S("50"));
    EXPECT_EQ(YearsAfter(p(), S(kFirm), S("2009")), QStringList{S("2010")});
    EXPECT_EQ(ApplySharesToYears(p(), S(kFirm), S("2009"), {S("2010"), S("2008")}),
              (QStringList{S("2009"), S("2010")}));
    EXPECT_EQ(cp30(a, "2008"), S("90,000"));
    EXPECT_EQ(cp30(a, "2009"), S("75,000"));
    EXPECT_EQ(cp30(b, "2010"), S("75,000"));
    link(a);
    link(b);
    const QString linked = S("2008 10,155.00/3,855.00 2009 6,555.00/6,555.00 2010 6,365.00/6,365.00");
    EXPECT_EQ(taxes(), linked);
    EXPECT_EQ(listedShares("2008"), S("60 of 100/40 of 100"));
    EXPECT_EQ(listedShares("2009"), S("50 of 100/50 of 100"));
    const CP30Statement statement =
        LoadCP30Statement(p(), y2008, p().scalar(S("SELECT MIN(CP_KEY) FROM CP30 WHERE P_KEY = ?"), {y2008}).toLongLong(),
                          S(kFirm));
    EXPECT_EQ(statement.share, S("60"));
    EXPECT_EQ(statement.basis, S("100"));

    // YA 2008 opened and saved with nothing changed: divided at 60/40 again, nobody asked,
    // nobody left behind.
    formp::FormPRecord record = *formp::LoadFormP(p(), y2008);
    int asked = 0;
    PartnersOfChange partners;
    ASSERT_TRUE(SaveFormPWithPartners(
        ctx(), p(), record, nullptr, nullptr,
        [&asked](const std::vector<LinkTaxpayer>&) {
            ++asked;
            return true;
        },
        {}, &partners));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(partners.differing.empty());
    EXPECT_TRUE(partners.carried.empty());
    EXPECT_EQ(cp30(a, "2008"), S("90,000"));
    EXPECT_EQ(cp30(b, "2008"), S("60,000"));

    // D.2's "Refresh Partner's Income" of YA 2008 divides it at its own shares too.
    GenerateCP30Rows(p(), y2008, S("2008"), S(kFirm));
    EXPECT_EQ(cp30(a, "2008"), S("90,000"));
    EXPECT_TRUE(PartnersDiffering(db(), p(), S(kFirm), S("2008")).empty());
    link(a);
    link(b);
    EXPECT_EQ(taxes(), linked);

    // A later change made for YA 2010 alone: 70/30 there, the years before as they were.
    shareToday(S("70"), S("30"));
    EXPECT_EQ(ApplySharesToYears(p(), S(kFirm), S("2010"), {}), QStringList{S("2010")});
    link(a);
    link(b);
    EXPECT_EQ(taxes(), S("2008 10,155.00/3,855.00 2009 6,555.00/6,555.00 2010 13,365.00/1,645.00"));
    EXPECT_EQ(DescribeShares(YearShares(p(), S(kFirm), S("2009")).partners), S("50/50 of 100"));

    // SG 7001 leaves and the list numbers SG 7002 first: the years before are still divided
    // between the two of them, each at his own share.
    LoadedPartnership loaded = LoadPartnership(p(), GetPartnershipKey(p(), S(kFirm)));
    PartnerRow stays = loaded.record.partners[1];
    stays.no = S("1");
    stays.share = S("100");
    loaded.record.partners = {stays};
    ASSERT_TRUE(UpdatePartnership(p(), loaded.record));
    GenerateCP30Rows(p(), y2008, S("2008"), S(kFirm));
    EXPECT_EQ(cp30(a, "2008"), S("90,000"));
    EXPECT_EQ(cp30(b, "2008"), S("60,000"));
    link(b);
    EXPECT_EQ(tax(b, "2008"), S("3,855.00"));
    EXPECT_EQ(tax(b, "2009"), S("6,555.00"));
    // D.2 lists both of YA 2008's partners, each as he is, at his share of the year; the one who
    // left is not taken for the one the list now numbers first.
    const std::vector<QStringList> listed = formexport::CP30PartnerRows(p(), y2008, S(kFirm));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0][2] + S(" ") + listed[0][3] + S(" ") + listed[0][4], S("7001 Partner 1 60"));
    EXPECT_EQ(listed[1][2] + S(" ") + listed[1][3] + S(" ") + listed[1][4], S("7002 Partner 2 40"));
    const CP30Statement left = LoadCP30Statement(p(), y2008, 1, S(kFirm));
    EXPECT_EQ(left.refNo + S(" ") + left.name + S(" ") + left.share, S("7001 Partner 1 60"));
}

// A partner's capital allowance of a partnership source and his loss from it, each year as the
// year has them, on the worksheet's "View Detail" of the source and on the printed computation.
// Partnership D41000000-01, 50/50; Form P YA 2006: a loss of 100,000 and a capital allowance of
// 20,000; YA 2007: an income of 200,000 and an allowance of 10,000. The partner's employment is
// 30,000 in each year; the year end of YA 2006 carries his balances into YA 2007.
//   YA 2006: his share is a loss of 50,000 and an allowance of 10,000. No income of the source
//   absorbs the allowance: 10,000 carried forward (ITA 1967 Sch. 3 para 75). The loss is set
//   against his aggregate income, the employment's 30,000, and 20,000 is carried forward
//   (s.44(2), s.43(2)).
//   YA 2007: his share is 100,000 with an allowance of 5,000: 10,000 brought forward and 5,000
//   for the year, all 15,000 absorbed by the 100,000, nothing carried forward; the 20,000 of loss
//   brought forward is absorbed by the statutory income from business, nothing carried forward.
TEST_P(YearsApart, YearsApartAPartnersCarriedAllowanceAndLossShownAndPrinted)
{
    addProfile(a);
    addProfile(b);
    PartnershipRecord r;
    r.profile.name = S("Kongsi Dua");
    r.profile.refNo = S("4100000001");
    r.profile.apportionment = S("100");
    for (const char* ya : {"2006", "2007"}) {
        SourceRow s;
        s.no = QString::number(r.sources.size() + 1);
        s.year = S(ya);
        s.refNo = r.profile.refNo;
        s.sourceNo = S("1");
        s.code = S("46100");
        s.name = r.profile.name;
        r.sources.push_back(s);
    }
    for (const QString& ref : {a, b}) {
        PartnerRow n;
        n.no = QString::number(r.partners.size() + 1);
        n.name = ref;
        n.prefix = S("SG");
        n.refNo = ref;
        n.share = S("50");
        r.partners.push_back(n);
    }
    ASSERT_TRUE(InsertPartnership(p(), r));
    addEmployment(S("2006"), a, S("30,000"));
    addEmployment(S("2007"), a, S("30,000"));
    formp::FormPRecord y2006 = formP("2006");
    y2006.refNo = y2006.business[0].refNo = r.profile.refNo;
    y2006.business[0].incomeLoss = S("-100,000");
    y2006.business[0].balancingAllowance = S("20,000");
    ASSERT_TRUE(formp::SaveNewFormP(p(), y2006));
    link(a);
    yearend::Request end;
    end.refNo = a;
    end.ya = S("2006");
    end.options.currentYear = true;
    end.allowed = [](const QString&, const QString&, const QString&) { return true; };
    boxes->queue(msgbox::vbYes);  // the next year's partnership sources are replaced
    boxes->queue(msgbox::vbYes);  // "Are you sure you want to update the current year ..."
    ASSERT_EQ(yearendtest::RunAnswered(ctx(), end).outcome, yearend::Outcome::Done);
    formp::FormPRecord y2007 = y2006;
    y2007.ya = S("2007");
    y2007.business[0].incomeLoss = S("200,000");
    y2007.business[0].balancingAllowance = S("10,000");
    ASSERT_TRUE(formp::SaveNewFormP(p(), y2007));
    link(a);

    struct Year {
        const char* ya;
        const char* allowance;  // brought forward, for the year, absorbed, carried forward
        const char* loss;       // brought forward, absorbed, carried forward
        const char* printedAllowance;
        const char* printedLoss;
    };
    const Year years[] = {
        {"2006", "0/10,000/0/10,000", "0/30,000/20,000", "D41000000-01 Kongsi Dua 0 10,000 0 10,000",
         "D41000000-01 Kongsi Dua 0 50,000 30,000 20,000"},
        {"2007", "10,000/5,000/15,000/0", "20,000/20,000/0", "D41000000-01 Kongsi Dua 10,000 5,000 15,000 0",
         "D41000000-01 Kongsi Dua 20,000 0 20,000 0"},
    };
    for (const Year& y : years) {
        SCOPED_TRACE(y.ya);
        const std::unique_ptr<computation::Worksheet> ws = load(keyOf(S(y.ya), a));
        computation::PartnershipIncomeView view(*ws);
        ASSERT_EQ(view.rows.size(), 1u);
        const computation::PartnershipIncomeDialog detail(view, 0);
        QStringList allowance, loss;
        for (const char* box : {"txtCABroughtForward", "txtCAForTheYear", "txtCAAbsorbed", "txtCACarriedForward"})
            allowance << detail.text(box);
        for (const char* box : {"txtLossBroughtForward", "txtLossAbsorbed", "txtLossCarriedForward"})
            loss << detail.text(box);
        EXPECT_EQ(allowance.join(QLatin1Char('/')), S(y.allowance));
        EXPECT_EQ(loss.join(QLatin1Char('/')), S(y.loss));

        reports::IncomeCalculationChoice choice;
        choice.partnership = true;
        report::Request print;
        print.file = S("rptIncomeCalculation.rpt");
        print.parameterFields = reports::IncomeCalculationParameters(choice);
        print.selection =
            S("{TAX_COMPUTATION.TC_REF_NO} = \"%1\" and {TAX_COMPUTATION.TC_YA} = \"%2\"").arg(a, S(y.ya));
        print.connection = &db();
        print.printDate = QDate(2008, 4, 30);
        const QString text = report::build(print).plainText().simplified();
        EXPECT_TRUE(text.contains(S("Partnership capital allowance Brought forward For the year Absorbed Carried "
                                    "forward ") +
                                  S(y.printedAllowance)))
            << text.toStdString();
        // The loss is named by its partnership, as the allowance is.
        EXPECT_TRUE(text.contains(S("Partnership loss Brought forward For the year Absorbed Carried "
                                    "forward ") +
                                  S(y.printedLoss)))
            << text.toStdString();
    }
}

MOVREL_ON_BOTH_ENGINES(YearsApart);

}  // namespace
