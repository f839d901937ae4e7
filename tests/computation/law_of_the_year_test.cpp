// The law of each year where it differs from one year to the next: which gifts are limited to
// 7 % of the aggregate income, the special relief, the premiums and annuities, the child reliefs,
// single-tier dividends, the relief lines a year does not have, and a year whose law the program
// does not hold. The expected figures are worked out by hand from the law of the year (the
// comments beside each case, with their published sources), on both engines.
//
// The scale of tax charged on a resident individual:
//   YA 2008 and 2009: first 2,500 nil; next 2,500 at 1% (25); next 5,000 at 3% (175 on
//   10,000); next 10,000 at 3% (475 on 20,000); next 15,000 at 7% (1,525 on 35,000).
//   YA 2013: first 5,000 nil; next 5,000 at 2% (100); next 10,000 at 2% (300 on 20,000); next
//   15,000 at 6% (1,200 on 35,000); next 15,000 at 11% (2,850 on 50,000); next 20,000 at 19%
//   (6,650 on 70,000); next 30,000 at 24%.
// The individual's own relief: 8,000 up to YA 2009, 9,000 from YA 2010. The individual's rebate
// where the chargeable income is at most 35,000: 350 up to YA 2008, 400 from YA 2009.

#include "TestText.h"
#include "engine_fixture.h"
#include "statutory_fixture.h"

#include "HeldYears.h"
#include "StoreAnswers.h"

#include "YearEndAnswered.h"
#include "yearend/yearend.h"
#include "computation/dialog_models/relief_dialogs.h"
#include "computation/engine/chain.h"
#include "computation/save/recompute.h"
#include "computation/save/worksheet_save.h"
#include "income/other_source/other_source_rules.h"
#include "law/law.h"
#include "law/reliefs.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/report/report.h"
#include "reference/reloads.h"
#include "reference/tax_scale.h"
#include "reports/report_runs.h"
#include "reports/work_tables.h"
#include "session/connections.h"

#include <map>

namespace law_of_the_year_test {

using namespace engine_test;
using testing_support::lastHeldYa;
using testing_support::noticeOfYaNotHeld;
using testing_support::yaNotHeld;

class LawOfTheYear : public BothEnginesTest {
protected:
    // A resident assessed alone, with one employment of the year.
    qint64 taxpayer(const QString& ref, const QString& ya, const QString& employment)
    {
        addProfile(ref);
        addEmployment(ya, ref, employment);
        return update(ya, ref);
    }
    void setEmployment(const QString& ref, const QString& ya, const QString& employment)
    {
        db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = ? WHERE EI_REF_NO = ? AND EI_YA = ?"),
                     {employment, ref, ya});
        computation::RecalcComputation(ctx(), ya, S("SG"), ref);
    }
    // Types the gifts into the gifts dialog of the worksheet and saves both, as the user does; the
    // boxes the dialog told.
    std::vector<msgbox::Box> enterGifts(qint64 key, const std::map<int, const char*>& lines)
    {
        const auto ws = load(key);
        computation::GiftsDialog dialog(*ws);
        for (const auto& [line, amount] : lines)
            dialog.set(computation::GiftsDialog::amountBox(line - 1), S(amount));
        dialog.save();
        computation::SaveComputation(*ws);
        return dialog.boxes().told.boxes;
    }
    QString giftLine(qint64 key, int line)
    {
        return db()
            .scalar(S("SELECT TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_KEY = ?"), {key, line})
            .toString();
    }
    // The income calculation of one taxpayer and year, or the reliefs report printed with it.
    QString printed(const QString& ref, const QString& ya, const char* file = "rptIncomeCalculation.rpt")
    {
        reports::IncomeCalculationChoice choice;
        report::Request r;
        r.file = S(file);
        r.parameterFields = reports::IncomeCalculationParameters(choice);
        r.selection = S("{TAX_COMPUTATION.TC_REF_NO} = \"%1\" and {TAX_COMPUTATION.TC_YA} = \"%2\"").arg(ref, ya);
        r.connection = &db();
        r.printDate = QDate(2014, 4, 30);
        return report::build(r).plainText().simplified();
    }
    // Types the amounts of relief lines into the reliefs dialog, each left as the user leaves it,
    // and saves it and the worksheet. False when a box was refused.
    bool enterReliefs(computation::Worksheet& ws, const std::vector<std::pair<int, const char*>>& lines)
    {
        computation::ReliefsDialog dialog(ws);
        bool refused = false;
        for (const auto& [line, amount] : lines) {
            dialog.set(computation::ReliefsDialog::amountBox(line), S(amount));
            refused = dialog.leaveAmount(line) || refused;
        }
        EXPECT_TRUE(dialog.save());
        StoredOrThrow(computation::SaveComputation(ws));
        return !refused;
    }
    // The tax computation summary of one taxpayer and year, as the reports window prints it.
    QString summary(const QString& ref, const QString& ya, bool nonResident = false)
    {
        reports::FillTaxSummaryTables(db(), ref, ya);
        report::Request r;
        r.file = S("rptTaxComputationSummary.rpt");
        r.parameterFields = {S("Search_ReferenceNo;%1;TRUE").arg(ref), S("SearchYA;%1;TRUE").arg(ya),
                             S("Resident_Type;%1;TRUE").arg(nonResident ? 1 : 0)};
        r.connection = &db();
        r.printDate = QDate(2014, 4, 30);
        return report::build(r).plainText().simplified();
    }
};

// Gifts entered while the aggregate income was one figure, deducted after it became another:
// from YA 2009 gifts of money to approved institutions (line 1, "(C)") count with the approved
// sports (line 7, "(A)") and projects of national interest (line 8, "(B)") towards 7 % of the
// aggregate income; up to YA 2008 only (A) and (B) do. The amounts typed stay as typed.
TEST_P(LawOfTheYear, GiftsWithinSevenPercentOfTheAggregateIncomeOfTheYear)
{
    struct Case {
        const char* what;
        const char* ya;
        const char* incomeAtEntry;
        std::map<int, const char*> gifts;
        const char* income;      // when the computation is worked out again
        const char* deducted;    // TC_DONATION_GIFT
        const char* aboveLimit;  // TC_DONATION_GIFT_ABOVE_LIMIT
        const char* chargeable;
        const char* tax;      // TC_TOTAL_INCOME_TAX
        const char* charged;  // TC_INCOME_TAX_CHARGED, after the rebate
    };
    const Case cases[] = {
        // 48,000 - 5,000 - 8,000 = 35,000: 1,525; less 350.
        {"YA 2008: a gift to an approved institution is not limited",
         "2008",
         "48,000",
         {{1, "5,000"}},
         "48,000",
         "5,000",
         "0",
         "35,000",
         "1,525.00",
         "1,175.00"},
        // Limit 7% of 30,000 = 2,100 for (A)+(B)+(C) = 6,000: 500 + 2,100 deducted, 3,900 not.
        // 30,000 - 2,600 - 8,000 = 19,400: 175 + 9,400 x 3% = 457; less 400.
        {"YA 2009: (A)+(B)+(C) held to 7% of the aggregate income that fell",
         "2009",
         "100,000",
         {{1, "5,000"}, {7, "1,000"}, {2, "500"}},
         "30,000",
         "2,600",
         "3,900",
         "19,400",
         "457.00",
         "57.00"},
        // The same gifts in YA 2008: (A) of 1,000 is within 2,100, (C) is not limited.
        // 30,000 - 6,500 - 8,000 = 15,500: 175 + 5,500 x 3% = 340; the rebate of 350 takes it all.
        {"YA 2008: (C) outside the limit",
         "2008",
         "100,000",
         {{1, "5,000"}, {7, "1,000"}, {2, "500"}},
         "30,000",
         "6,500",
         "0",
         "15,500",
         "340.00",
         "0.00"},
        // (A)+(B) = 5,000 held to 2,100. 30,000 - 2,100 - 8,000 = 19,900: 175 + 9,900 x 3% = 472;
        // less 350.
        {"YA 2008: (A)+(B) held to 7% of the aggregate income",
         "2008",
         "100,000",
         {{7, "3,000"}, {8, "2,000"}},
         "30,000",
         "2,100",
         "2,900",
         "19,900",
         "472.00",
         "122.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = QString::number(6001 + n++);
        const QString ya = S(c.ya);
        const qint64 key = taxpayer(ref, ya, S(c.incomeAtEntry));
        // Only the dialog's own confirmation: no amount was refused.
        EXPECT_EQ(enterGifts(key, c.gifts),
                  (std::vector<msgbox::Box>{{S("Record updated !"), msgbox::vbInformation, {}}}));
        setEmployment(ref, ya, S(c.income));

        EXPECT_EQ(stored(key, S("TC_AGGREGATE_INCOME")), S(c.income));
        EXPECT_EQ(stored(key, S("TC_DONATION_GIFT")), S(c.deducted));
        EXPECT_EQ(stored(key, S("TC_DONATION_GIFT_ABOVE_LIMIT")), S(c.aboveLimit));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S(c.chargeable));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
        EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S(c.charged));
        for (const auto& [line, amount] : c.gifts)
            EXPECT_EQ(giftLine(key, line), S(amount)) << "gift line " << line;
    }

    // The printed computation lists the gifts as given and says what was not deducted.
    const QString text = printed(S("6002"), S("2009"));
    EXPECT_TRUE(
        text.contains(S("Approved gifts above 7% of aggregate income, not deductible 3,900 "
                        "Less: Gifts and donations 2,600")))
        << text.toStdString();
}

// The special relief of YA 2013 (2,000 where the aggregate income is at most 96,000) comes off
// the chargeable income that is stored, taxed and printed.
TEST_P(LawOfTheYear, SpecialReliefOfYa2013IsAReliefOfItsOwnBeforeTheTax)
{
    struct Case {
        const char* employment;
        const char* specialRelief;
        const char* chargeable;
        const char* tax;
    };
    const Case cases[] = {
        // 50,000 - 9,000 = 41,000, less 2,000: 39,000: 1,200 + 4,000 x 11% = 1,640.
        {"50,000", "2,000", "39,000", "1,640.00"},
        // Exactly at the limit: 96,000 - 9,000 - 2,000 = 85,000: 6,650 + 15,000 x 24% = 10,250.
        {"96,000", "2,000", "85,000", "10,250.00"},
        // Above it, no special relief: 87,001: 6,650 + 17,001 x 24% = 10,730.24.
        {"96,001", "0", "87,001", "10,730.24"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.employment);
        const QString ref = QString::number(7001 + n++);
        const qint64 key = taxpayer(ref, S("2013"), S(c.employment));
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S("9,000"));
        EXPECT_EQ(stored(key, S("TC_SPECIAL_RELIEF")), S(c.specialRelief));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S(c.chargeable));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
        // A worksheet loaded again shows the same.
        const auto ws = load(key);
        EXPECT_EQ(ws->text(computation::Fig::txtAggIncomeSR), S(c.specialRelief));
        EXPECT_EQ(ws->text(computation::Fig::txtChargeableIncome_1), S(c.chargeable));
    }

    // The income calculation and the tax computation summary print the relief as a line of its
    // own, and the chargeable income after it beside the tax worked out on it.
    const QString text = printed(S("7001"), S("2013"));
    EXPECT_TRUE(text.contains(S("Less: Personal reliefs 9,000 Less: Special relief 2,000 Chargeable income 39,000")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(S("Total income tax 1,640.00"))) << text.toStdString();
    EXPECT_FALSE(printed(S("7003"), S("2013")).contains(S("Special relief")));
    const QString reliefs = printed(S("7001"), S("2013"), "rptReliefs.rpt");
    EXPECT_TRUE(reliefs.contains(S("Total relief 9,000 Special relief (aggregate income up to RM96,000) 2,000")))
        << reliefs.toStdString();
    EXPECT_FALSE(printed(S("7003"), S("2013"), "rptReliefs.rpt").contains(S("Special relief")));
    const QString brief = summary(S("7001"), S("2013"));
    EXPECT_TRUE(
        brief.contains(S("Statutory income from employment 50,000 Statutory income from other sources 0 "
                         "Aggregate income 50,000")))
        << brief.toStdString();
    EXPECT_TRUE(
        brief.contains(S("Less: Personal reliefs 9,000 Less: Special relief 2,000 Chargeable income 39,000 "
                         "Income tax 1,640.00")))
        << brief.toStdString();
    EXPECT_FALSE(summary(S("7003"), S("2013")).contains(S("Special relief")));
}

// A taxpayer of YA 2013 given the special relief as a resident, then found to be a non-resident:
// a non-resident has no special relief (nor personal reliefs), and none stays stored or printed.
// His 50,000 is chargeable whole, at the rate of YA 2013 for a non-resident, 26%: 13,000.00.
TEST_P(LawOfTheYear, NoSpecialReliefStaysWithANonResident)
{
    const QString ref = S("7101");
    const qint64 key = taxpayer(ref, S("2013"), S("50,000"));
    ASSERT_EQ(stored(key, S("TC_SPECIAL_RELIEF")), S("2,000"));
    db().execute(S("UPDATE TAXP_PROFILE SET TP_NONRESIDENT = 'Yes', TP_COUNTRY = 'SG' WHERE TP_REF_NO1 = ?"), {ref});
    computation::RecalcComputation(ctx(), S("2013"), S("SG"), ref);

    EXPECT_EQ(stored(key, S("TC_RELIEF")), S("0"));
    EXPECT_EQ(stored(key, S("TC_SPECIAL_RELIEF")), S("0"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("50,000"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("13,000.00"));
    const QString brief = summary(ref, S("2013"), true);
    EXPECT_FALSE(brief.contains(S("Special relief"))) << brief.toStdString();
    EXPECT_TRUE(brief.contains(S("Chargeable income 50,000 Income tax 13,000.00"))) << brief.toStdString();
}

// The special relief of YA 2015: 2,000 for a resident whose aggregate income is at most 96,000,
// given again by the recalibrated Budget 2016 (28 January 2016; Form BE 2015 explanatory notes,
// item A10a "Special Deduction RM2,000"; the BE 2016 notes: "Special Relief RM2,000 removed").
TEST_P(LawOfTheYear, SpecialReliefOfYa2015OnBothSidesOfItsEdge)
{
    struct Case {
        const char* employment;
        const char* specialRelief;
        const char* chargeable;
        const char* tax;
    };
    const Case cases[] = {
        // 50,000 - 9,000 - 2,000 = 39,000: 900 + 4,000 x 10% = 1,300.00.
        {"50,000", "2,000", "39,000", "1,300.00"},
        // At the edge: 96,000 - 9,000 - 2,000 = 85,000: 5,600 + 15,000 x 21% = 8,750.00.
        {"96,000", "2,000", "85,000", "8,750.00"},
        // Above it, none: 96,001 - 9,000 = 87,001: 5,600 + 17,001 x 21% = 9,170.21.
        {"96,001", "0", "87,001", "9,170.21"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.employment);
        const QString ref = QString::number(7501 + n++);
        const qint64 key = taxpayer(ref, S("2015"), S(c.employment));
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S("9,000"));
        EXPECT_EQ(stored(key, S("TC_SPECIAL_RELIEF")), S(c.specialRelief));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S(c.chargeable));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
        EXPECT_EQ(load(key)->text(computation::Fig::txtAggIncomeSR), S(c.specialRelief));
    }
    const QString text = printed(S("7502"), S("2015"));
    EXPECT_TRUE(text.contains(S("Less: Personal reliefs 9,000 Less: Special relief 2,000 Chargeable income 85,000")))
        << text.toStdString();
    EXPECT_FALSE(printed(S("7503"), S("2015")).contains(S("Special relief")));
}

// YA 2015: life insurance and EPF are limited to 6,000 together (ITA s.49(1)), the private
// retirement scheme and the deferred annuity to 3,000 of their own (s.49(1D), Finance Act 2012
// s.10): 3,000 of the one leaves the 6,000 of the other whole.
// Employment 60,000 - (9,000 + 6,000 + 3,000) - 2,000 special relief = 40,000:
// 900 + 5,000 x 10% = 1,400.00.
TEST_P(LawOfTheYear, EpfAndLifeInsuranceOfYa2015BesideTheRetirementScheme)
{
    const qint64 key = taxpayer(S("7601"), S("2015"), S("60,000"));
    const auto ws = load(key);
    {
        computation::ReliefsDialog dialog(*ws);
        dialog.set(computation::ReliefsDialog::amountBox(24), S("3,000"));
        EXPECT_FALSE(dialog.leaveAmount(24));
        computation::PremiumList life(dialog, computation::PremiumKind::Life);
        EXPECT_EQ(life.limit(), 6000);
        computation::PremiumList::Line epf;
        epf.name = S("EPF");
        epf.restriction = S("6,000");
        epf.annual = S("6,000");
        EXPECT_TRUE(life.saveLine(std::nullopt, epf));
        life.close();
        EXPECT_TRUE(dialog.save());
    }
    StoredOrThrow(computation::SaveComputation(*ws));
    EXPECT_EQ(stored(key, S("TC_RELIEF")), S("18,000"));
    EXPECT_EQ(stored(key, S("TC_SPECIAL_RELIEF")), S("2,000"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("40,000"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("1,400.00"));
}

// YA 2010 (and 2011): the deferred annuity counts within 7,000 together with life insurance and
// EPF, 1,000 above their 6,000 (ITA s.49(1)(a) and (1A)(a), until the Finance Act 2012 s.10
// gave it a limit of its own): 6,000 and 1,500 are refused (1,000 of it counts), 6,000 and 1,000
// taken.
// Employment 60,000 - (9,000 + 6,000 + 1,000) = 44,000: 1,525 on 35,000 + 9,000 x 12% = 2,605.00.
TEST_P(LawOfTheYear, DeferredAnnuityOfYa2010CountsWithinSevenThousand)
{
    const qint64 key = taxpayer(S("7701"), S("2010"), S("60,000"));
    const auto ws = load(key);
    {
        computation::ReliefsDialog dialog(*ws);
        computation::PremiumList life(dialog, computation::PremiumKind::Life);
        computation::PremiumList::Line epf;
        epf.name = S("EPF");
        epf.restriction = S("6,000");
        ASSERT_TRUE(life.saveLine(std::nullopt, epf));
        life.close();
        dialog.set(computation::ReliefsDialog::amountBox(24), S("1,500"));
        EXPECT_TRUE(dialog.leaveAmount(24));
        ASSERT_FALSE(dialog.boxes().told.boxes.empty());
        EXPECT_EQ(dialog.boxes().told.boxes.back().text.section(QLatin1Char('\n'), 0, 0),
                  S("Amount of Life Insurance and EPF + Deferred Annuity is limited to RM 7,000 only !"));
        // The box is given the 1,000 that counts.
        EXPECT_EQ(dialog.text(computation::ReliefsDialog::amountBox(24)), S("1,000"));
        dialog.set(computation::ReliefsDialog::amountBox(24), S("1,000"));
        EXPECT_FALSE(dialog.leaveAmount(24));
        EXPECT_TRUE(dialog.save());
    }
    StoredOrThrow(computation::SaveComputation(*ws));
    EXPECT_EQ(stored(key, S("TC_RELIEF")), S("16,000"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("44,000"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("2,605.00"));
}

// The child reliefs before YA 2004: 800 a child (ITA s.48(2)(a), Finance Act 1991 s.15), four
// times that, 3,200, for a child of 18 or more in higher education (s.48(3), Finance Act 1994
// s.9); a disabled child 5,000, the further relief for higher education only from YA 2006.
// YA 2003, employment 40,000 - (8,000 + 800 + 800 + 3,200) = 27,200: 475 on 20,000 + 7,200 x 7%
// = 979.00, less the rebate of 350: 629.00.
TEST_P(LawOfTheYear, ChildReliefsBeforeYa2004)
{
    EXPECT_EQ(law::childReliefAmounts(2, S("2005")), QStringList{S("5,000")});
    const qint64 key = taxpayer(S("7801"), S("2003"), S("40,000"));
    const auto ws = load(key);
    {
        computation::ReliefsDialog dialog(*ws);
        auto child = [&](computation::ChildKind kind, const char* name, int offered) {
            computation::ChildEntry e;
            e.name = S(name);
            e.dateOfBirth = QDate(1990, 1, 1);
            e.choice = law::childReliefAmounts(computation::childAmountKind(kind), S("2003")).at(offered);
            dialog.addChild(kind, *computation::ChildCells(e, dialog.boxes().told));
        };
        child(computation::ChildKind::Below18, "Ali", 0);
        child(computation::ChildKind::Below18, "Abu", 0);
        child(computation::ChildKind::Studying, "Aminah", 1);
        EXPECT_EQ(dialog.text(computation::ReliefsDialog::amountBox(13)), S("1,600"));
        EXPECT_EQ(dialog.text("txtQAmtBelow18_100"), S("1,600"));
        EXPECT_EQ(dialog.text(computation::ReliefsDialog::amountBox(14)), S("3,200"));
        EXPECT_TRUE(dialog.save());
    }
    StoredOrThrow(computation::SaveComputation(*ws));
    EXPECT_EQ(stored(key, S("TC_RELIEF")), S("12,800"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("27,200"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("979.00"));
    EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S("629.00"));
}

// Dividends paid from 1 January 2014 are single-tier (Finance Act 2007, ss.38 to 57: the
// imputation system, and the transition for a company with a section 108 balance, ended on 31
// December 2013): exempt in the shareholder's hands (Income Tax Act 1967, Schedule 6 paragraph
// 12B; Conventus Law, "Dividend Tax", 2025, on the exemption paragraph 12B gives until the
// dividend tax of YA 2025; Wolters Kluwer, "The new 2% Dividend Tax", 2024: under the single-tier
// system "dividends are tax exempted in the hands of shareholders"), neither re-grossed nor set
// off under section 110. The return asks for none of them: the Form BE
// guidebook of YA 2015 (LHDNM, "Form BE Guidebook Self Assessment System", contents) lists
// its working sheet HK-3 as "Deleted", which until then was "Tax Deduction under Section 51 of
// Finance Act 2007 (Dividends)" (BE 2012 guidebook), the sheet whose total gross dividend went into
// the return's dividend item; a single-tier dividend "is not required to be declared" (Tan Thai
// Soon, "Dividend Income received", malaysiantaxation.blogspot.com, 2010). A unit trust's
// distribution is other gains (BE 2008 notes: "Dividends received from Unit Trust companies are to
// be declared in C6"), a co-operative's dividend is exempt (Schedule 6 paragraph 12), neither is a
// line of the dividend tab. So from YA 2014 the dividend tab's statutory income and a partner's
// share of his partnership's dividends stay on their records as entered and add nothing.
// Each year: employment 50,000; an other-source record of 10,000 gross dividends, 2,500 tax
// deducted; a partnership share of 2,000 dividends with 500 tax deducted.
//   YA 2013: aggregate 62,000, less the relief of 9,000 and the special relief of 2,000: 51,000,
//            2,850 + 1,000 x 19 % = 3,040.00, less the set-off of 3,000.00: 40.00.
//   YA 2014: aggregate 50,000, less 9,000: 41,000, 1,200 + 6,000 x 11 % = 1,860.00, all payable.
//   YA 2015: aggregate 50,000, less 9,000 and the special relief of 2,000: 39,000,
//            900 + 4,000 x 10 % = 1,300.00.
// A year after the last held one takes the dividends as that year does (its tax without a relief
// of that year alone: FiguresCarriedNoSpecialReliefAfterTheLastHeldYear).
// And a resident of YA 2015 with employment 60,000, with and without a single-tier dividend of
// 5,000: the same tax either way, 60,000 less 9,000 and the special relief of 2,000 (aggregate
// under 96,000 both ways): 49,000, 900 + 14,000 x 10 % = 2,300.00.
TEST_P(LawOfTheYear, SingleTierDividendsAreExemptFromYa2014)
{
    struct Case {
        const char* ya;
        const char* dividend;
        const char* aggregate;
        const char* chargeable;
        const char* tax;
        const char* setOff;
        const char* payable;
    };
    const Case cases[] = {{"2013", "12,000", "62,000", "51,000", "3,040.00", "3,000.00", "40.00"},
                          {"2014", "0", "50,000", "41,000", "1,860.00", "0", "1,860.00"},
                          {"2015", "0", "50,000", "39,000", "1,300.00", "0", "1,300.00"}};
    int n = 0;
    const auto withDividends = [&](const QString& ya) {
        const QString ref = QString::number(7901 + n++);
        addProfile(ref);
        addEmployment(ya, ref, S("50,000"));
        addOtherSource(ya, ref,
                       {{S("OS_DV_REGROSS_X"), S("10,000.00")},
                        {S("OS_DV_REGROSS_Y"), S("2,500.00")},
                        {S("OS_DV_GROSS_DIVIDEND"), S("10,000.00")},
                        {S("OS_DV_STAT_INCOME"), S("10,000.00")},
                        {S("OS_DV_TAX_DEDUCTION"), S("2,500.00")}});
        statutory_test::addPartnership(db(), ya, ref, 1,
                                       {{S("PS_DIVIDEND"), S("2,000")}, {S("PS_DIVIDEND_TAX"), S("500")}});
        return std::pair{ref, update(ya, ref)};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ya);
        const QString ya = S(c.ya);
        const auto [ref, key] = withDividends(ya);
        EXPECT_EQ(stored(key, S("TC_DIVIDEND")), S(c.dividend));
        EXPECT_EQ(stored(key, S("TC_AGGREGATE_INCOME")), S(c.aggregate));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S(c.chargeable));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
        EXPECT_EQ(amount::parse(stored(key, S("TC_SEC110_DIVIDEND"))), amount::parse(S(c.setOff)));
        EXPECT_EQ(stored(key, S("TC_TAX_PAYABLE")), S(c.payable));
        // The record keeps what was entered.
        EXPECT_EQ(
            db().scalar(S("SELECT OS_DV_STAT_INCOME FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = ?"), {ref}).toString(),
            S("10,000.00"));
        const QString print = printed(ref, ya);
        const bool exempt = law::dividendsExempt(ya);
        EXPECT_EQ(print.contains(S("Single-tier: exempt from tax 10,000.00")), exempt) << print.toStdString();
        EXPECT_EQ(print.contains(S("Dividends (single-tier: exempt) 0")), exempt) << print.toStdString();
        EXPECT_EQ(print.contains(S("Dividends 12,000")), !exempt) << print.toStdString();
        EXPECT_TRUE(print.contains(S("Aggregate income %1").arg(S(c.aggregate)))) << print.toStdString();
    }
    {
        SCOPED_TRACE("a year not held");
        const qint64 last = withDividends(lastHeldYa()).second;
        const qint64 later = withDividends(yaNotHeld()).second;
        for (const char* column : {"TC_DIVIDEND", "TC_AGGREGATE_INCOME", "TC_SEC110_DIVIDEND"})
            EXPECT_EQ(stored(later, S(column)), stored(last, S(column))) << column;
    }
    for (const bool withDividend : {false, true}) {
        SCOPED_TRACE(withDividend ? "2015 with a dividend of 5,000" : "2015 without");
        const QString ref = QString::number(7901 + n++);
        addProfile(ref);
        addEmployment(S("2015"), ref, S("60,000"));
        if (withDividend)
            addOtherSource(S("2015"), ref,
                           {{S("OS_DV_GROSS_DIVIDEND"), S("5,000.00")}, {S("OS_DV_STAT_INCOME"), S("5,000.00")}});
        const qint64 key = update(S("2015"), ref);
        EXPECT_EQ(stored(key, S("TC_AGGREGATE_INCOME")), S("60,000"));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("49,000"));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("2,300.00"));
        EXPECT_EQ(stored(key, S("TC_TAX_PAYABLE")), S("2,300.00"));
    }
    // The dividend window suggests no re-gross for a single-tier year, whatever the voucher.
    other_source::DividendLine voucher;
    voucher.company = S("Syarikat");
    voucher.gross = S("1,000.00");
    voucher.tax = S("0.00");
    voucher.rate = S("0");
    EXPECT_EQ(other_source::CheckVoucher(voucher, S("25%"), law::dividendsCarryTaxCredit(S("2014"))),
              other_source::VoucherCheck::Ok);
    EXPECT_EQ(other_source::CheckVoucher(voucher, S("25%"), law::dividendsCarryTaxCredit(S("2013"))),
              other_source::VoucherCheck::SuggestReGross);
}

// A combined assessment in the husband's name, YA 2014: the wife's employment of 20,000 is her
// total income, transferred whole; her single-tier dividends of 5,000 are exempt and go with
// nothing (in YA 2013 the 5,000 went with her income, and showed as her dividends transferred).
// His employment 60,000 with her 20,000, less his relief of 9,000: 71,000 chargeable,
// 6,650 + 1,000 x 24 % = 6,890.00.
TEST_P(LawOfTheYear, AHusbandOrWifesSingleTierDividendsAreExemptToo)
{
    const QString ya = S("2014");
    const QString husband = S("7911");
    const QString wife = S("7912");
    addCombinedCouple(husband, wife);
    addEmployment(ya, wife, S("20,000"));
    addOtherSource(ya, wife, {{S("OS_DV_GROSS_DIVIDEND"), S("5,000.00")}, {S("OS_DV_STAT_INCOME"), S("5,000.00")}});
    addEmployment(ya, husband, S("60,000"));
    const qint64 w = update(ya, wife);
    const qint64 h = update(ya, husband);
    EXPECT_EQ(stored(w, S("TC_DIVIDEND")), S("0"));
    EXPECT_EQ(stored(w, S("TC_INCOME_TRANSFER_TO_HW")), S("20,000"));
    EXPECT_EQ(stored(h, S("TC_HK3_TRANSFER_FROM_HW")), S("0"));
    EXPECT_EQ(stored(h, S("TC_INCOME_TRANSFER_FROM_HW")), S("20,000"));
    EXPECT_EQ(stored(h, S("TC_EXHK3_TRANSFER_FROM_HW")), S("20,000"));
    EXPECT_EQ(stored(h, S("TC_CHARGEABLE_INCOME")), S("71,000"));
    EXPECT_EQ(stored(h, S("TC_TOTAL_INCOME_TAX")), S("6,890.00"));
}

// A relief line the year does not have (YA 2007 has no premium annuity EPF): an amount stored
// for it before is kept and named, and counted in no computation, the first or any after it.
// Employment 30,000 - 8,000 = 22,000: 475 + 2,000 x 7% = 615.00, less the rebate of 350: 265.00
// (with the 150 counted it would have been 604.50 and 254.50).
TEST_P(LawOfTheYear, AStoredReliefLineTheYearDoesNotHaveIsNamedAndNotCounted)
{
    const QString ref = S("8001");
    const qint64 key = taxpayer(ref, S("2007"), S("30,000"));
    addRelief(key, 19, S("150"));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        computation::RecalcComputation(ctx(), S("2007"), S("SG"), ref);
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S("8,000"));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("22,000"));
        EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S("265.00"));
        EXPECT_EQ(
            db().scalar(S("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = 19"), {key}).toString(),
            S("150"));
        EXPECT_EQ(load(key)->text(computation::Fig::lblLawNotice),
                  S("Premium Annuity EPF of 150 is stored, but YA 2007 has no such relief: it is not counted."));
    }
    const QString reliefs = printed(ref, S("2007"), "rptReliefs.rpt");
    EXPECT_TRUE(reliefs.contains(S("Premium Annuity EPF Not a relief of YA 2007: not counted 150")))
        << reliefs.toStdString();
    EXPECT_TRUE(reliefs.contains(S("Total relief 8,000"))) << reliefs.toStdString();
}

// A year after the last whose law the program holds follows that year, never an earlier one, and
// says so on the worksheet and in print; a year held says nothing. YA 2015: a resident with
// 1,191,000 chargeable (1,200,000 less the self relief of 9,000): 84,650 on 400,000 + 791,000 x 25%
// = 282,400.00; a non-resident at the 25% of YA 2015: 25,000.00 on 100,000. The first year not held
// gives the figures of the last year held (an income no relief of that year alone reaches).
TEST_P(LawOfTheYear, AYearAfterTheLastHeldFollowsItAndSaysSo)
{
    const qint64 y2015 = taxpayer(S("8101"), S("2015"), S("1,200,000"));
    EXPECT_EQ(stored(y2015, S("TC_RELIEF")), S("9,000"));
    EXPECT_EQ(stored(y2015, S("TC_CHARGEABLE_INCOME")), S("1,191,000"));
    EXPECT_EQ(stored(y2015, S("TC_TOTAL_INCOME_TAX")), S("282,400.00"));
    EXPECT_EQ(load(y2015)->text(computation::Fig::lblLawNotice), QString());
    EXPECT_FALSE(printed(S("8101"), S("2015")).contains(S("not in this program")));
    const auto nonResident = [&](const QString& ref, const QString& ya) {
        addProfile(ref, {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("SG")}});
        addEmployment(ya, ref, S("100,000"));
        return update(ya, ref);
    };
    EXPECT_EQ(stored(nonResident(S("8102"), S("2015")), S("TC_TOTAL_INCOME_TAX")), S("25,000.00"));

    const QString ya = yaNotHeld();
    const QString notice = noticeOfYaNotHeld(ya);
    const qint64 held = taxpayer(S("8103"), lastHeldYa(), S("1,200,000"));
    const qint64 key = taxpayer(S("8104"), ya, S("1,200,000"));
    for (const char* column : {"TC_RELIEF", "TC_CHARGEABLE_INCOME", "TC_TOTAL_INCOME_TAX"})
        EXPECT_EQ(stored(key, S(column)), stored(held, S(column))) << column;
    EXPECT_EQ(load(key)->text(computation::Fig::lblLawNotice), notice);
    EXPECT_TRUE(printed(S("8104"), ya).contains(notice));
    EXPECT_TRUE(printed(S("8104"), ya, "rptReliefs.rpt").contains(notice));
    EXPECT_TRUE(summary(S("8104"), ya).contains(notice));

    const qint64 laterNonResident = nonResident(S("8105"), ya);
    EXPECT_EQ(stored(laterNonResident, S("TC_TOTAL_INCOME_TAX")),
              stored(nonResident(S("8106"), lastHeldYa()), S("TC_TOTAL_INCOME_TAX")));
    EXPECT_EQ(load(laterNonResident)->text(computation::Fig::lblLawNotice), notice);
}

// A non-resident is taxed at the flat rate of his year: 29 % in YA 2001 (Ministry of Finance,
// Budget 2000 Appendix I: the non-resident individual's rate cut from "a flat rate of 30 %" to 29 %
// with effect from YA 2000, and left so for YA 2001 by the Finance (No. 2) Act 2000), 28 % from YA
// 2002 with the top resident rate (the Inland Revenue Board's table of non-resident rates). He has
// no reliefs: an employment of 60,000 is his chargeable income; YA 2001: 60,000 x 29 % =
// 17,400.00; YA 2002: 60,000 x 28 % = 16,800.00.
TEST_P(LawOfTheYear, OwnFactsANonResidentOfYa2001IsTaxedAt29Percent)
{
    struct Case {
        const char* ref;
        const char* ya;
        const char* tax;
    };
    for (const Case& c : {Case{"8121", "2001", "17,400.00"}, Case{"8122", "2002", "16,800.00"}}) {
        SCOPED_TRACE(c.ya);
        const QString ref = S(c.ref);
        addProfile(ref, {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("SG")}});
        addEmployment(S(c.ya), ref, S("60,000"));
        const qint64 key = update(S(c.ya), ref);
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("60,000"));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
    }
}

// A year after the last held one follows that year's law, but not a relief it gave for itself
// alone: the special relief of 2,000 was given for YA 2013 (Budget 2013) and for YA 2015 alone
// (the recalibrated Budget 2016 of 28 January 2016; Form BE 2016 explanatory notes: "Special
// Relief RM2,000 removed"). YA 2015 itself: employment 60,000 less the self relief of 9,000 and
// the special relief of 2,000: 49,000, 900 + 14,000 x 10 % = 2,300.00. A later year gives no
// special relief: its chargeable income and tax are those of a taxpayer of the last held year
// whose income is that year's special relief more.
TEST_P(LawOfTheYear, FiguresCarriedNoSpecialReliefAfterTheLastHeldYear)
{
    const qint64 y2015 = taxpayer(S("8301"), S("2015"), S("60,000"));
    EXPECT_EQ(stored(y2015, S("TC_SPECIAL_RELIEF")), S("2,000"));
    EXPECT_EQ(stored(y2015, S("TC_CHARGEABLE_INCOME")), S("49,000"));
    EXPECT_EQ(stored(y2015, S("TC_TOTAL_INCOME_TAX")), S("2,300.00"));
    EXPECT_EQ(stored(y2015, S("TC_TAX_PAYABLE")), S("2,300.00"));
    EXPECT_EQ(load(y2015)->text(computation::Fig::lblLawNotice), QString());
    const QString text2015 = printed(S("8301"), S("2015"));
    EXPECT_TRUE(text2015.contains(S("Special relief"))) << text2015.toStdString();
    EXPECT_TRUE(text2015.contains(S("Chargeable income 49,000"))) << text2015.toStdString();

    const qint64 held = taxpayer(S("8302"), lastHeldYa(), S("60,000"));
    const double special = amount::parse(stored(held, S("TC_SPECIAL_RELIEF")));
    const qint64 same = taxpayer(S("8303"), lastHeldYa(), amount::formatWhole(60000 + special));
    int n = 0;
    for (const QString& ya : {yaNotHeld(), yaNotHeld(5)}) {
        SCOPED_TRACE(ya.toStdString());
        const QString ref = QString::number(8304 + n++);
        const qint64 key = taxpayer(ref, ya, S("60,000"));
        EXPECT_EQ(stored(key, S("TC_RELIEF")), stored(held, S("TC_RELIEF")));
        EXPECT_EQ(stored(key, S("TC_SPECIAL_RELIEF")), S("0"));
        for (const char* column : {"TC_CHARGEABLE_INCOME", "TC_TOTAL_INCOME_TAX", "TC_TAX_PAYABLE"})
            EXPECT_EQ(stored(key, S(column)), stored(same, S(column))) << column;
        EXPECT_EQ(load(key)->text(computation::Fig::lblLawNotice), noticeOfYaNotHeld(ya));
        const QString text = printed(ref, ya);
        EXPECT_FALSE(text.contains(S("Special relief"))) << text.toStdString();
        EXPECT_TRUE(text.contains(S("Chargeable income %1").arg(stored(same, S("TC_CHARGEABLE_INCOME")))))
            << text.toStdString();
    }
    // A computation of a year not held that an earlier version stored with the relief gives it up
    // at its next recomputation.
    const qint64 key = keyOf(yaNotHeld(), S("8304"));
    setStored(key, S("TC_SPECIAL_RELIEF"), S("2,000"));
    setStored(key, S("TC_CHARGEABLE_INCOME"), S("49,000"));
    computation::RecalcComputation(ctx(), yaNotHeld(), S("SG"), S("8304"));
    EXPECT_EQ(stored(key, S("TC_SPECIAL_RELIEF")), S("0"));
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), stored(same, S("TC_CHARGEABLE_INCOME")));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), stored(same, S("TC_TOTAL_INCOME_TAX")));
}

// YA 2001 is taxed on the scale the Budget 2000 set from YA 2000 (Ministry of Finance, Budget
// 2000 Appendix I: 0 % on the first 2,500, then 1, 3, 5, 9, 15, 20, 25 and 28 % up to 150,000, and
// 29 % above), which the Finance (No. 2) Act 2000 left as it was; the scale of 1 to 28 % has
// effect from YA 2002 (Finance Act 2002 ss.3(1) and 7; the Inland Revenue Board's "Income Tax
// Rates For Resident Individuals With Effect from Year of Assessment 2002"). Employment less the
// self relief of 8,000:
//   100,000: 92,000; YA 2001: 8,275 + 22,000 x 25 % = 13,775.00; YA 2002: 7,275 + 22,000 x 24 %
//            = 12,555.00.
//   200,000: 192,000; YA 2001: 29,775 + 42,000 x 29 % = 41,955.00; YA 2002: 27,975 + 42,000 x
//            27 % = 39,315.00.
// A database that holds the rows an earlier version stored for YA 2001 (the scale of YA 2002)
// has them replaced by the scale of the year.
TEST_P(LawOfTheYear, FiguresCarriedTheScaleOfYa2001IsTheScaleOfYa2000)
{
    reference::storeTaxScaleYear(
        db(), S("2001"),
        reference::readScaleForYear(files::programPath(S("TaxSchedule.txt")), S("2002")).rowsOrThrow());
    struct Case {
        const char* ya;
        const char* employment;
        const char* chargeable;
        const char* tax;
    };
    const Case cases[] = {{"2001", "100,000", "92,000", "13,775.00"},
                          {"2002", "100,000", "92,000", "12,555.00"},
                          {"2001", "200,000", "192,000", "41,955.00"},
                          {"2002", "200,000", "192,000", "39,315.00"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " " + c.employment);
        const qint64 key = taxpayer(QString::number(8401 + n++), S(c.ya), S(c.employment));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S(c.chargeable));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
    }
    EXPECT_EQ(
        db().scalar(S("SELECT TC_RATE_NEXT FROM TAX_SCHE_TAXCHARGE WHERE TC_YEAR = '2001' AND TC_ROWSTATUS = 'L'"))
            .toDouble(),
        29);
}

// The housing loan interest of a first home bought from 1 June 2003 to 31 May 2004 (s.46A,
// inserted by the Finance Act 2003, Act 631 s.10): at most 5,000 in YA 2003, 3,000 in 2004 and
// 2,000 in 2005, and no such relief before YA 2003. Employment 40,000 in YA 2003 with 6,000 of
// interest typed: 5,000 counts; 40,000 - 8,000 - 5,000 = 27,000, 475 + 7,000 x 7 % = 965.00, less
// the rebate of 350: 615.00. In YA 2002 the line takes nothing: 32,000, 475 + 12,000 x 7 % =
// 1,315.00, less 350: 965.00.
TEST_P(LawOfTheYear, FiguresCarriedHousingLoanInterestOfTheFinanceAct2003)
{
    struct Case {
        const char* ya;
        bool typed;  // the box takes an amount
        const char* counted;
        const char* chargeable;
        const char* charged;
    };
    const Case cases[] = {{"2003", true, "5,000", "27,000", "615.00"}, {"2002", false, "0", "32,000", "965.00"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ya);
        const QString ya = S(c.ya);
        const qint64 key = taxpayer(QString::number(8501 + n++), ya, S("40,000"));
        const auto ws = load(key);
        EXPECT_EQ(enterReliefs(*ws, {{law::kHousingLoanLine, "6,000"}}), false);
        EXPECT_EQ(db().scalar(S("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = ?"),
                              {key, law::kHousingLoanLine + 1})
                      .toString(),
                  S(c.counted));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S(c.chargeable));
        EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S(c.charged));
        EXPECT_EQ(law::hasReliefLine(ya, law::kHousingLoanLine), c.typed);
    }
    EXPECT_EQ(law::reliefLineLimit(S("2001"), law::kHousingLoanLine), 0);
    EXPECT_EQ(law::reliefLineLimit(S("2004"), law::kHousingLoanLine), 3000);
    EXPECT_EQ(law::reliefLineLimit(S("2005"), law::kHousingLoanLine), 2000);
    EXPECT_FALSE(law::hasReliefLine(S("2006"), law::kHousingLoanLine));
}

// Reliefs an older database stored above what the law of YA 2010 gives them are given what the
// reliefs dialog gives, and the worksheet names each: the disabled individual is 6,000 in full
// (s.46(1)(e)), the education fees at most 5,000 (s.46(1)(f)), the full medical check-up at most
// 500 and within the 5,000 of the medical expenses for a serious disease (s.46(1)(g); the revenue
// authority's relief table of YA 2010: "Complete medical examination 500 (Limited)" beside
// "Medical expenses for serious diseases 5,000 (Limited)"). Stored: disabled 5,000, education
// 7,000, medical 4,800, check-up 800; given: 6,000, 5,000, 4,800 and 200. Employment 60,000 less
// 9,000 + 6,000 + 5,000 + 4,800 + 200 = 25,000: 35,000 chargeable, 475 + 15,000 x 7 % = 1,525.00,
// less the rebate of 400: 1,125.00.
TEST_P(LawOfTheYear, HouseKeptAReliefStoredAboveItsLimitIsGivenTheLimitAndNamed)
{
    const QString ref = S("8601");
    const QString ya = S("2010");
    const qint64 key = taxpayer(ref, ya, S("60,000"));
    const std::pair<int, const char*> storedLines[] = {
        {law::kDisabledSelfLine, "5,000"}, {4, "7,000"}, {law::kMedicalLine, "4,800"}, {law::kCheckUpLine, "800"}};
    for (const auto& [line, amount] : storedLines)
        addRelief(key, line + 1, S(amount));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto ws = load(key);
        const QString notice = ws->text(computation::Fig::lblLawNotice);
        if (pass == 0) {
            for (const char* named :
                 {"Disabled Individual of 5,000 is stored, but YA 2010 gives it in full or not at all: 6,000 is given.",
                  "Education Expenditure of 7,000 is stored, above its limit of 5,000 in YA 2010: 5,000 is given.",
                  "Full Medical Check-Up of 800 is stored, but with Medical Expenses of 4,800 it passes their limit of "
                  "5,000 in YA 2010: 200 is given."})
                EXPECT_TRUE(notice.contains(S(named))) << notice.toStdString();
        } else {
            EXPECT_EQ(notice, QString());  // what was given is stored: nothing more to name
        }
        StoredOrThrow(computation::SaveComputation(*ws));
        const std::pair<int, const char*> given[] = {
            {law::kDisabledSelfLine, "6,000"}, {4, "5,000"}, {law::kMedicalLine, "4,800"}, {law::kCheckUpLine, "200"}};
        for (const auto& [line, amount] : given)
            EXPECT_EQ(
                db().scalar(S("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = ?"), {key, line + 1})
                    .toString(),
                S(amount))
                << line;
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S("25,000"));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("35,000"));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("1,525.00"));
        EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S("1,125.00"));
    }
}

// The premium totals (relief rows 17 to 19) and the computer rebate, stored above the limit of
// their year by an older version or an import, are given their limit and named, as every typed
// line is. The limits: life insurance and EPF 5,000 up to YA 2004 and 6,000 from YA 2005 (ITA
// s.49(1), Finance Act 2004; the Inland Revenue Board's "List of Tax Relief for Resident
// Individual 2010": "Life insurance dan EPF 6,000 (Limited)"); education and medical insurance
// 3,000 (s.49(1B); the same list: "Insurance premium for education or medical benefit 3,000
// (Limited)"); the EPF annuity scheme 1,000 up to YA 2005 (s.49(1)(c)); the computer rebate 400
// up to YA 2004 and 500 in YA 2005 and 2006 (s.6A(3)(c), Finance Act 2004 s.4). From YA 2012 the
// deferred annuity has 3,000 of its own with the private retirement scheme (Finance Act 2012,
// Act 742 s.10), and the year's caption names it "PRS and Deferred Annuity".
// Scales: YA 2002 to 2008, 475 on 20,000 and the next 15,000 at 7 %; YA 2009 to 2012, 1,525 on
// 35,000 and the next 15,000 at 12 % (the Board's "Income Tax Rates For Resident Individuals");
// the rebate of 350 to YA 2008 for a chargeable income up to 35,000.
TEST_P(LawOfTheYear, YearsApartEveryPremiumAndRebateLineStoredAboveItsLimitIsGivenItsLimit)
{
    struct Case {
        const char* ref;
        const char* ya;
        const char* employment;
        int line;  // a relief line, or -1 for the computer rebate
        const char* stored;
        const char* given;
        const char* named;
        const char* relief;
        const char* chargeable;
        const char* charged;
    };
    const Case cases[] = {
        // 60,000 - (8,000 + 6,000) = 46,000: 1,525 + 11,000 x 12 % = 2,845.00, no rebate.
        {"9101", "2009", "60,000", law::kLifeLine, "7,000", "6,000",
         "Life Insurance and EPF of 7,000 is stored, above its limit of 6,000 in YA 2009: 6,000 is given.", "14,000",
         "46,000", "2,845.00"},
        // 40,000 - (8,000 + 5,000) = 27,000: 475 + 7,000 x 7 % = 965.00, less 350: 615.00.
        {"9102", "2002", "40,000", law::kLifeLine, "5,800", "5,000",
         "Life Insurance and EPF of 5,800 is stored, above its limit of 5,000 in YA 2002: 5,000 is given.", "13,000",
         "27,000", "615.00"},
        // 40,000 - (8,000 + 3,000) = 29,000: 475 + 9,000 x 7 % = 1,105.00, less 350: 755.00.
        {"9103", "2005", "40,000", law::kEducationInsuranceLine, "3,500", "3,000",
         "Education and Medical Insurance of 3,500 is stored, above its limit of 3,000 in YA 2005: 3,000 is given.",
         "11,000", "29,000", "755.00"},
        // 40,000 - (8,000 + 1,000) = 31,000: 475 + 11,000 x 7 % = 1,245.00, less 350: 895.00.
        {"9104", "2004", "40,000", law::kAnnuityPremiumLine, "1,500", "1,000",
         "Premium Annuity EPF of 1,500 is stored, above its limit of 1,000 in YA 2004: 1,000 is given.", "9,000",
         "31,000", "895.00"},
        // 60,000 - (9,000 + 3,000) = 48,000: 1,525 + 13,000 x 12 % = 3,085.00.
        {"9105", "2012", "60,000", law::kDeferredAnnuityLine, "4,000", "3,000",
         "PRS and Deferred Annuity of 4,000 is stored, above its limit of 3,000 in YA 2012: 3,000 is given.", "12,000",
         "48,000", "3,085.00"},
        // 40,000 - 8,000 = 32,000: 475 + 12,000 x 7 % = 1,315.00, less 350 + 400 = 750.00: 565.00.
        {"9106", "2003", "40,000", -1, "450", "400",
         "The rebate for Purchase of Personal Computer of 450 is stored, above its limit of 400 in YA 2003: 400 is "
         "given.",
         "8,000", "32,000", "565.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        const QString ya = S(c.ya);
        const qint64 key = taxpayer(S(c.ref), ya, S(c.employment));
        const auto storedLine = [&] {
            return c.line >= 0 ? db().scalar(S("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = ?"),
                                             {key, law::reliefRow(c.line)})
                                     .toString()
                               : db().scalar(S("SELECT TCR_AMOUNT FROM TAX_REBATE WHERE TC_KEY = ? AND TCR_KEY = ?"),
                                             {key, computation::kComputerRebateLine})
                                     .toString();
        };
        if (c.line >= 0)
            addRelief(key, law::reliefRow(c.line), S(c.stored));
        else
            db().execute(S("UPDATE TAX_REBATE SET TCR_AMOUNT = ? WHERE TC_KEY = ? AND TCR_KEY = ?"),
                         {S(c.stored), key, computation::kComputerRebateLine});
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            const auto ws = load(key);
            const QString notice = ws->text(computation::Fig::lblLawNotice);
            if (pass == 0)
                EXPECT_TRUE(notice.contains(S(c.named))) << notice.toStdString();
            else
                EXPECT_EQ(notice, QString());  // what was given is stored: nothing more to name
            StoredOrThrow(computation::SaveComputation(*ws));
            EXPECT_EQ(amount::parse(storedLine()), amount::parse(S(c.given)));
            EXPECT_EQ(stored(key, S("TC_RELIEF")), S(c.relief));
            EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S(c.chargeable));
            EXPECT_EQ(stored(key, S("TC_INCOME_TAX_CHARGED")), S(c.charged));
        }
    }
}

// The deferred annuity of YA 2010 and 2011 alone: 1,000 of its own and the rest within the 6,000
// of life insurance and EPF, 7,000 in all (ITA s.49(1A) as the Finance Act 2010 inserted it; the
// Inland Revenue Board's "List of Tax Relief for Resident Individual 2010": "Premium on new
// annuity scheme ... (amount exceeding RM1000 can be claimed together with life insurance
// premium) 1,000 (Limited)"). 5,000 of annuity and no EPF: 1,000 + 4,000 = 5,000 given, typed or
// stored. YA 2010: 60,000 - (9,000 + 5,000) = 46,000: 1,525 + 11,000 x 12 % = 2,845.00.
TEST_P(LawOfTheYear, YearsApartTheDeferredAnnuityOfYa2010WithoutEpfIsGivenUpToSevenThousand)
{
    EXPECT_EQ(law::reliefLineLimit(S("2011"), law::kDeferredAnnuityLine), 7000);
    EXPECT_EQ(law::reliefLineLimit(S("2012"), law::kDeferredAnnuityLine), 3000);
    const qint64 typed = taxpayer(S("9201"), S("2010"), S("60,000"));
    {
        const auto ws = load(typed);
        EXPECT_TRUE(enterReliefs(*ws, {{law::kDeferredAnnuityLine, "5,000"}}));
    }
    const qint64 kept = taxpayer(S("9202"), S("2010"), S("60,000"));
    addRelief(kept, law::reliefRow(law::kDeferredAnnuityLine), S("5,000"));
    StoredOrThrow(computation::SaveComputation(*load(kept)));
    for (const qint64 key : {typed, kept}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(amount::parse(db().scalar(S("SELECT TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? AND TCC_KEY = ?"),
                                            {key, law::reliefRow(law::kDeferredAnnuityLine)})
                                    .toString()),
                  5000);
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S("14,000"));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("46,000"));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("2,845.00"));
    }
}

// The HK-6 working sheet (the section 110 set-off of interest, royalties and other gains) over a
// range of taxpayers looks at every record of the range: a first taxpayer without income that
// carries a set-off does not hide a later one with it; "No Record found !" only when none has.
TEST_P(LawOfTheYear, YearsApartTheSetOffSheetOverARangeLooksAtEveryTaxpayer)
{
    gConnMain.close();
    gConnMain.open(db().dataSource());
    addProfile(S("9301"));
    addProfile(S("9302"));
    addOtherSource(S("2012"), S("9301"), {{S("OS_INT_GROSS_RECEIVED"), S("0")}});
    addOtherSource(S("2012"), S("9302"), {{S("OS_INT_GROSS_RECEIVED"), S("1,000.00")}});
    const reports::Range range{S("9301"), S("9302")};
    const reports::Range ya{S("2012"), S("2012")};
    EXPECT_TRUE(reports::CheckWorkingSheetData(S("HK-6"), range, ya));
    EXPECT_TRUE(reports::CheckWorkingSheetData(S("HK-6"), {S(""), S("ZZZ")}, ya));  // "Print All"
    db().execute(S("UPDATE INCOME_OTHERSOURCE SET OS_INT_GROSS_RECEIVED = '0'"));
    std::vector<msgbox::Box> told;
    EXPECT_FALSE(reports::CheckWorkingSheetData(S("HK-6"), range, ya, [&](const msgbox::Box& box) {
        told.push_back(box);
        return msgbox::vbOK;
    }));
    EXPECT_EQ(told, (std::vector<msgbox::Box>{{S("No Record found !"), msgbox::vbCritical, msgbox::kCaution}}));
    EXPECT_TRUE(boxes->shown.empty());
    gConnMain.close();
}

// A non-resident's printed computation gives his income at each rate with the rate and its tax.
// YA 2012 (flat rate 26 %), a country whose interest and royalty are taxed at 20 % and income
// under section 4A at 10 %: employment 90,000, interest 5,000, royalty 3,000, section 4A 2,000.
// The employment is his chargeable income (a non-resident has no reliefs), 90,000 at 26 % =
// 23,400.00; the rest is taxed gross at its own rate: 2,000 at 10 % = 200.00, 8,000 at 20 % =
// 1,600.00; together 25,200.00.
TEST_P(LawOfTheYear, FiguresCarriedANonResidentsPrintedComputationGivesEachRate)
{
    db().insertRow(S("NON_RESIDENTS_TAX_RATE"), {{S("COUNTRY"), S("Test country")},
                                                 {S("COUNTRY_CODE"), S("T1")},
                                                 {S("INTEREST_RATE"), S("20")},
                                                 {S("ROYALTY_RATE"), S("20")},
                                                 {S("TECHNICAL_SERVICE_RATE"), S("10")},
                                                 {S("SEC_4A_INCOME"), S("10")}});
    const QString ref = S("8701");
    const QString ya = S("2012");
    addProfile(ref, {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("T1")}});
    addEmployment(ya, ref, S("90,000"));
    addOtherSource(ya, ref,
                   {{S("OS_INT_NET_INTEREST"), S("5,000.00")},
                    {S("OS_RY_GROSS_ROYALTY"), S("3,000.00")},
                    {S("OS_RY_ROYALTY_INCOME"), S("3,000.00")},
                    {S("OS_SEC4A"), S("2,000.00")}});
    const qint64 key = update(ya, ref);
    EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("90,000"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("25,200.00"));
    const QString text = printed(ref, ya, "rptIncomeCalculationM.rpt");
    for (const char* line : {"Less: Personal reliefs (none for a non-resident) 0 Chargeable income 90,000",
                             "Income tax Income taxed gross at other rates 10,000 Tax at 26% 90,000 23,400.00 Tax at "
                             "10% 2,000 200.00 Tax at 20% 8,000 1,600.00 Total income tax 25,200.00"})
        EXPECT_TRUE(text.contains(S(line))) << line << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(S("Tax on the balance"))) << text.toStdString();
}

// A non-resident's income taxed under Schedule 1 Part XIV is left out of his rate rows and taxed
// at its own rate instead, never left untaxed, and his printed computation shows it. Income Tax
// Act 1967 Schedule 1 Part XIV para 1 (Finance Act 2010, Act 702): 15 % from YA 2010 on a
// qualified knowledge worker's chargeable income; the Income Tax (Determination of Knowledge
// Worker, Qualified Activity and Specified Region) Rules 2010 (P.U.(A) 344/2010) take Malaysian
// and foreign knowledge workers alike. The non-resident's rate of YA 2012 is 26 % (the Inland
// Revenue Board's table of non-resident rates: 26 % for YA 2010 to 2014). Employment 100,000
// gross, his chargeable income (no reliefs for a non-resident).
TEST_P(LawOfTheYear, FiguresCarriedANonResidentsPartXivIncomeIsTaxedAtItsOwnRate)
{
    struct Case {
        const char* ref;
        const char* schedule1;  // the employment income under Part XIV
        const char* tax;
        const char* printedTax;
    };
    const Case cases[] = {
        // 100,000 at 26 %.
        {"8711", "", "26,000.00", "Tax at 26% 100,000 26,000.00 Total income tax 26,000.00"},
        // 40,000 at 26 % = 10,400.00 and 60,000 at 15 % = 9,000.00.
        {"8712", "60,000", "19,400.00",
         "Tax at 26% 40,000 10,400.00 Tax at 15% (Schedule 1 Part XIV) 60,000 9,000.00 Total income tax 19,400.00"},
        // 100,000 at 15 %.
        {"8713", "100,000", "15,000.00",
         "Tax at 15% (Schedule 1 Part XIV) 100,000 15,000.00 Total income tax 15,000.00"},
    };
    const QString ya = S("2012");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        const QString ref = S(c.ref);
        addProfile(ref, {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("T9")}});
        db().insertWithNewKey(S("INCOME_EMPLOYMENT"), S("EI_KEY"),
                              {{S("EI_YA"), ya},
                               {S("EI_REF_NO"), ref},
                               {S("EI_STATUTORY_INCOME"), S("100,000")},
                               {S("EI_SCHEDULE1"), S(c.schedule1)},
                               {S("EI_GROSS"), S("100,000")}});
        const qint64 key = update(ya, ref);
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("100,000"));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
        const QString text = printed(ref, ya, "rptIncomeCalculationM.rpt");
        EXPECT_TRUE(text.contains(S(c.printedTax))) << c.printedTax << "\n" << text.toStdString();
    }
}

// Under a combined assessment in the husband's name (YA 2013, dividends with a tax credit) the
// wife's dividend of 10,000 gross, 2,500 tax deducted, goes with her income to him: his HK-3
// lists her voucher beside the 2,500.00 his computation sets off, and hers says why it sets off
// nothing.
TEST_P(LawOfTheYear, FiguresCarriedEachHK3SupportsTheSetOffItsComputationClaims)
{
    const QString ya = S("2013");
    const QString husband = S("8801");
    const QString wife = S("8802");
    addCombinedCouple(husband, wife);
    addEmployment(ya, husband, S("60,000"));
    addEmployment(ya, wife, S("20,000"));
    const qint64 os = addOtherSource(ya, wife,
                                     {{S("OS_DV_REGROSS_X"), S("10,000.00")},
                                      {S("OS_DV_REGROSS_Y"), S("2,500.00")},
                                      {S("OS_DV_GROSS_DIVIDEND"), S("10,000.00")},
                                      {S("OS_DV_TAX_DEDUCTION"), S("2,500.00")},
                                      {S("OS_DV_STAT_INCOME"), S("10,000.00")}});
    db().insertRow(S("INCOME_OS_DIVIDEND"), {{S("OS_KEY"), os},
                                             {S("DIV_DIVIDENDKEY"), 1},
                                             {S("DIV_SERIALNO"), S("W-77")},
                                             {S("DIV_COMPANY"), S("MAYBANK BHD")},
                                             {S("DIV_GROSS"), S("10,000.00")},
                                             {S("DIV_TAX"), S("2,500.00")},
                                             {S("DIV_NET"), S("7,500.00")},
                                             {S("DIV_RATE"), 25}});
    const qint64 w = update(ya, wife);
    const qint64 h = update(ya, husband);
    ASSERT_EQ(stored(h, S("TC_SEC110_DIVIDEND")), S("2,500.00"));
    ASSERT_EQ(stored(w, S("TC_SEC110_DIVIDEND")), S("0.00"));
    auto sheet = [&](const QString& ref) {
        report::Request r;
        r.file = S("rptHK3.rpt");
        r.selection = S("{TAX_COMPUTATION.TC_REF_NO} = \"%1\" and {TAX_COMPUTATION.TC_YA} = \"%2\"").arg(ref, ya);
        r.connection = &db();
        r.printDate = QDate(2014, 4, 30);
        return report::build(r).plainText().simplified();
    };
    const QString his = sheet(husband);
    for (const char* line : {"Dividends of the husband or wife", "W-77 MAYBANK BHD 25 10,000.00 2,500.00 7,500.00",
                             "Dividends of the husband or wife in the income transferred to the computation 10,000.00",
                             "Tax deducted under section 110 set off in the computation 2,500.00"})
        EXPECT_TRUE(his.contains(S(line))) << line << "\n" << his.toStdString();
    const QString hers = sheet(wife);
    for (const char* line :
         {"W-77 MAYBANK BHD 25 10,000.00 2,500.00 7,500.00",
          "Tax deducted under section 110 set off in the computation 0.00 The assessment is raised in "
          "the name of the husband or wife: the tax deducted from these dividends is set off in that "
          "computation."})
        EXPECT_TRUE(hers.contains(S(line))) << line << "\n" << hers.toStdString();
    EXPECT_FALSE(hers.contains(S("Dividends of the husband or wife"))) << hers.toStdString();
}

// The printed computation says what the computation gives. YA 2015, a resident with the self
// relief of 9,000, the special relief of 2,000 and the rebate of 400 up to a chargeable income of
// 35,000, which never exceeds the income tax (ITA s.6A):
//   employment 14,000: 3,000 chargeable, no tax: no rebate given, none printed above the 0.00;
//   employment 25,000: 14,000 chargeable, 50 + 4,000 x 1 % = 90.00, of the 400 only 90.00 given.
// A taxpayer without income has a total income of 0, whole ringgit as the column holds it.
TEST_P(LawOfTheYear, FiguresCarriedThePrintedRebatesAreTheRebatesGiven)
{
    const qint64 none = taxpayer(S("8901"), S("2015"), S("14,000"));
    EXPECT_EQ(stored(none, S("TC_CHARGEABLE_INCOME")), S("3,000"));
    EXPECT_EQ(stored(none, S("TC_TOTAL_INCOME_TAX")), S("0.00"));
    EXPECT_EQ(stored(none, S("TC_REBATES")), S("0.00"));
    const QString nothing = printed(S("8901"), S("2015"));
    EXPECT_TRUE(nothing.contains(S("Total income tax 0.00 Less: Rebates 0.00 Income tax charged 0.00")))
        << nothing.toStdString();
    EXPECT_FALSE(nothing.contains(S("400.00"))) << nothing.toStdString();

    const qint64 part = taxpayer(S("8902"), S("2015"), S("25,000"));
    EXPECT_EQ(stored(part, S("TC_CHARGEABLE_INCOME")), S("14,000"));
    EXPECT_EQ(stored(part, S("TC_TOTAL_INCOME_TAX")), S("90.00"));
    EXPECT_EQ(stored(part, S("TC_REBATES")), S("90.00"));
    const QString some = printed(S("8902"), S("2015"));
    EXPECT_TRUE(some.contains(S("Less: Rebates (no more than the income tax) 90.00 Income tax charged 0.00")))
        << some.toStdString();

    const qint64 nil = taxpayer(S("8903"), S("2015"), S("0"));
    EXPECT_EQ(stored(nil, S("TC_TOTAL_INCOME_1")), S("0"));
    EXPECT_EQ(stored(nil, S("TC_CHARGEABLE_INCOME")), S("0"));
}

// What a business source sets off of its reinvestment allowance (Schedule 7A) and its export
// allowance: what it has, the year's own with what earlier years left unabsorbed, within the law's
// restriction; the rest is carried forward to be set off the same way in the later years, also in
// a year without an allowance of its own. Schedule 7A para 3: set off against 70 % of the
// statutory income of the business, the rest carried forward (IRB Public Rulings No. 2/2008 and
// No. 6/2012, "Reinvestment Allowance"). Increased exports of qualifying services (Income Tax
// (Exemption) (No. 9) Order 2002, P.U.(A) 57/2002): an amount of at most 70 % of the statutory
// income, the excess carried forward and set off the same way (ACCA, "The export incentives regime
// in Malaysia", May 2011, part B.1(a)). A rate the user entered holds (the whole of the statutory
// income for a project the Minister certifies). Scale of YA 2007 and 2008: IRB, "Income Tax Rates
// For Resident Individuals With Effect from Year of Assessment 2002": 475 on 20,000, the next
// 15,000 at 7 %, 3,475 on 50,000, the next 20,000 at 19 %, 7,275 on 70,000, the next 30,000 at
// 24 %; the individual's relief 8,000 (ITA 1967 s.46(1)(a)).
class FiguresCarriedByABusiness : public LawOfTheYear {
protected:
    // A business of the taxpayer and year with an adjusted income of 100,000 and no capital
    // allowance; `fields` over it.
    void business(const QString& ref, const QString& ya, const statutory_test::Fields& fields = {})
    {
        statutory_test::addBusinessSource(db(), ya, ref, S("1"), 1, S("Trading"));
        statutory_test::Fields f = {{S("ADJ_TOT_BS_IN"), S("100,000")}, {S("ADJ_INCOME_LOSS"), S("100,000")}};
        for (const auto& [k, v] : fields)
            f[k] = v;
        statutory_test::addAdjusted(db(), ya, ref, S("1-1"), f);
    }
    QString adjusted(const QString& ref, const QString& ya, const char* column)
    {
        return amount::formatWhole(amount::parse(
            db().scalar(S("SELECT %1 FROM INCOME_ADJUSTED WHERE ADJ_REF_NO = ? AND ADJ_YA = ?").arg(S(column)),
                        {ref, ya})
                .toString()));
    }
    QString openingLine(const QString& ref, const QString& ya, int kind)
    {
        db::Recordset rs = db().query(S("SELECT D.OBD_AMOUNT FROM OPENING_BALANCE H, OPENING_BALANCE_DE D WHERE "
                                        "H.OB_KEY = D.OB_KEY AND H.OB_REF_NO = ? AND H.OB_YA = ? AND D.OBD_ID = ?"),
                                      {ref, ya, kind});
        return rs.next() ? amount::formatWhole(amount::parse(rs.text(0))) : S("<none>");
    }
    // The year end of the year with "Update Current Y/A to next year" alone, into a year that
    // holds nothing yet.
    void yearEnd(const QString& ref, const QString& ya)
    {
        yearend::Request r;
        r.refNo = ref;
        r.ya = ya;
        r.options.currentYear = true;
        r.allowed = [](const QString&, const QString&, const QString&) { return true; };
        boxes->queue(msgbox::vbYes);  // "Are you sure you want to update the current year ..."
        ASSERT_EQ(yearendtest::RunAnswered(ctx(), r).outcome, yearend::Outcome::Done);
    }
};

//   YA 2008, 80,000 brought forward and none of the year's own; statutory income 100,000.
//   No rate entered: 70 % of 100,000 = 70,000 set off, 10,000 carried forward; statutory income
//   30,000, chargeable 30,000 - 8,000 = 22,000, tax 475 + 2,000 x 7 % = 615.00. A rate of 100
//   entered: 80,000 set off, nothing carried forward; 20,000, chargeable 12,000, tax 175 + 2,000 x
//   3 % = 235.00. (Earlier nothing was set off: chargeable 92,000, tax 7,275 + 22,000 x 24 % =
//   12,555.00.)
TEST_P(FiguresCarriedByABusiness, WhatItBringsForwardIsSetOffWithoutAnAllowanceOfItsOwn)
{
    struct Case {
        const char* what;
        int line;  // OBD_ID of its opening-balance line
        const char* rateColumn;
        const char* rate;
        const char *utilisedColumn, *carriedColumn, *claimLine;
        const char *setOff, *carried, *business, *chargeable, *tax;
    };
    const Case cases[] = {
        {"Schedule 7A, no rate entered", 3, "ADJSI_7A_REST_RATE", "0", "ADJ_B7A_CURR_CLAIM_UTIL", "ADJ_B7A_CF",
         "Allowance Section 7A", "70,000", "10,000", "30,000", "22,000", "615.00"},
        {"Schedule 7A, the rate entered", 3, "ADJSI_7A_REST_RATE", "100", "ADJ_B7A_CURR_CLAIM_UTIL", "ADJ_B7A_CF",
         "Allowance Section 7A", "80,000", "0", "20,000", "12,000", "235.00"},
        {"export allowance, no rate entered", 8, "ADJSI_EA_RATE2", "0", "ADJ_EA_CURR_CLAIM_UTIL", "ADJ_EA_CF",
         "Increase In Export Allowance", "70,000", "10,000", "30,000", "22,000", "615.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = QString::number(8950 + ++n);
        addProfile(ref);
        business(ref, S("2008"), {{S(c.rateColumn), S(c.rate)}});
        statutory_test::addOpeningBalance(db(), S("2008"), ref, {{c.line, S("1-1"), S("80,000.00")}});
        const qint64 key = update(S("2008"), ref);
        EXPECT_EQ(adjusted(ref, S("2008"), c.utilisedColumn), S(c.setOff));
        EXPECT_EQ(adjusted(ref, S("2008"), c.carriedColumn), S(c.carried));
        EXPECT_EQ(stored(key, S("TC_BUSINESS")), S(c.business));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S(c.chargeable));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
        db::Recordset claim =
            db().query(S("SELECT TIC_CLAIM, TIC_CF FROM TAX_INCENTIVE_CLAIM WHERE TC_KEY = ? AND TIC_TYPE = ?"),
                       {key, S(c.claimLine)});
        ASSERT_TRUE(claim.next());
        EXPECT_EQ(claim.text(0) + S(" / ") + claim.text(1), S(c.setOff) + S(" / ") + S(c.carried));
    }
}

//   YA 2007, statutory income 100,000. Schedule 7A: 50,000 of the year with 30,000 brought
//   forward, the rate 70 entered: 70,000 set off, 10,000 carried forward. Export allowance: 60,000
//   brought forward, the rate 70 entered: within 70,000 and what the Schedule 7A allowance leaves,
//   30,000, it sets off 30,000 and carries 30,000 forward; the statutory income is 0, and so is
//   the tax. (Earlier 60,000 was recorded as utilised, nothing carried forward.)
//   The year end carries 10,000 and 30,000 into YA 2008: with an income of 100,000 and nothing
//   of its own, the business sets off 10,000 and 30,000 (within 70,000 each, the export allowance
//   within the 90,000 the other leaves); statutory income 60,000, chargeable 52,000, tax 3,475 +
//   2,000 x 19 % = 3,855.00. (Earlier nothing: chargeable 92,000, tax 12,555.00.)
TEST_P(FiguresCarriedByABusiness, BothAllowancesSetOffNoMoreThanTheIncomeAndCarryTheRest)
{
    const QString ref = S("8961");
    addProfile(ref);
    business(ref, S("2007"),
             {{S("ADJSI_7A_QUL_CAP_EXP_TOT"), S("50,000")},
              {S("ADJSI_7A_REST_RATE"), S("70")},
              {S("ADJSI_EA_RATE2"), S("70")}});
    statutory_test::addOpeningBalance(db(), S("2007"), ref,
                                      {{3, S("1-1"), S("30,000.00")}, {8, S("1-1"), S("60,000.00")}});
    const qint64 y2007 = update(S("2007"), ref);
    EXPECT_EQ(adjusted(ref, S("2007"), "ADJ_B7A_CURR_CLAIM_UTIL"), S("70,000"));
    EXPECT_EQ(adjusted(ref, S("2007"), "ADJ_B7A_CF"), S("10,000"));
    EXPECT_EQ(adjusted(ref, S("2007"), "ADJSI_EA_ABSORBED"), S("30,000"));
    EXPECT_EQ(adjusted(ref, S("2007"), "ADJ_EA_CURR_CLAIM_UTIL"), S("30,000"));
    EXPECT_EQ(adjusted(ref, S("2007"), "ADJ_EA_CF"), S("30,000"));
    EXPECT_EQ(stored(y2007, S("TC_BUSINESS")), S("0"));
    EXPECT_EQ(stored(y2007, S("TC_TOTAL_INCOME_TAX")), S("0.00"));

    yearEnd(ref, S("2007"));
    EXPECT_EQ(openingLine(ref, S("2008"), 3), S("10,000"));
    EXPECT_EQ(openingLine(ref, S("2008"), 8), S("30,000"));
    statutory_test::addAdjusted(db(), S("2008"), ref, S("1-1"),
                                {{S("ADJ_TOT_BS_IN"), S("100,000")}, {S("ADJ_INCOME_LOSS"), S("100,000")}});
    const qint64 y2008 = update(S("2008"), ref);
    EXPECT_EQ(adjusted(ref, S("2008"), "ADJ_B7A_CURR_CLAIM_UTIL"), S("10,000"));
    EXPECT_EQ(adjusted(ref, S("2008"), "ADJ_B7A_CF"), S("0"));
    EXPECT_EQ(adjusted(ref, S("2008"), "ADJ_EA_CURR_CLAIM_UTIL"), S("30,000"));
    EXPECT_EQ(adjusted(ref, S("2008"), "ADJ_EA_CF"), S("0"));
    EXPECT_EQ(stored(y2008, S("TC_BUSINESS")), S("60,000"));
    EXPECT_EQ(stored(y2008, S("TC_CHARGEABLE_INCOME")), S("52,000"));
    EXPECT_EQ(stored(y2008, S("TC_TOTAL_INCOME_TAX")), S("3,855.00"));
}

MOVREL_ON_BOTH_ENGINES(FiguresCarriedByABusiness);

MOVREL_ON_BOTH_ENGINES(LawOfTheYear);

}  // namespace law_of_the_year_test
