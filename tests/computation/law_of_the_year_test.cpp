// The law of each year where it differs from one year to the next: which gifts are limited to
// 7 % of the aggregate income, and the special relief. The expected figures are worked out by
// hand from the law of the year (the comments beside each case), on both engines.
//
// The scale of tax charged on a resident individual:
//   YA 2008 and 2009: first 2,500 nil; next 2,500 at 1% (25); next 5,000 at 3% (175 on
//   10,000); next 10,000 at 3% (475 on 20,000); next 15,000 at 7% (1,525 on 35,000).
//   YA 2013: first 5,000 nil; next 5,000 at 2% (100); next 10,000 at 2% (300 on 20,000); next
//   15,000 at 6% (1,200 on 35,000); next 15,000 at 11% (2,850 on 50,000); next 20,000 at 19%
//   (6,650 on 70,000); next 30,000 at 24%.
// The individual's own relief: 8,000 up to YA 2009, 9,000 from YA 2010. The individual's rebate
// where the chargeable income is at most 35,000: 350 up to YA 2008, 400 from YA 2009.

#include "engine_fixture.h"

#include "computation/dialog_models/relief_dialogs.h"
#include "computation/save/recompute.h"
#include "computation/save/worksheet_save.h"
#include "platform/db.h"
#include "platform/report/report.h"
#include "reports/report_runs.h"
#include "reports/work_tables.h"

#include <map>

namespace law_of_the_year_test {

using namespace engine_test;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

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
        db().execute(s("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = ? WHERE EI_REF_NO = ? AND EI_YA = ?"),
                     {employment, ref, ya});
        computation::RecalcComputation(ctx(), ya, s("SG"), ref);
    }
    // Types the gifts into the gifts dialog of the worksheet and saves both, as the user does.
    void enterGifts(qint64 key, const std::map<int, const char*>& lines)
    {
        const auto ws = load(key);
        computation::GiftsDialog dialog(*ws);
        for (const auto& [line, amount] : lines)
            dialog.set(computation::GiftsDialog::amountBox(line - 1), s(amount));
        dialog.save();
        computation::SaveComputation(*ws);
    }
    QString giftLine(qint64 key, int line)
    {
        return db()
            .scalar(s("SELECT TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_KEY = ?"), {key, line})
            .toString();
    }
    // The income calculation of one taxpayer and year, or the reliefs report printed with it.
    QString printed(const QString& ref, const QString& ya, const char* file = "rptIncomeCalculation.rpt")
    {
        reports::IncomeCalculationChoice choice;
        report::Request r;
        r.file = s(file);
        r.parameterFields = reports::IncomeCalculationParameters(choice);
        r.selection = s("{TAX_COMPUTATION.TC_REF_NO} = \"%1\" and {TAX_COMPUTATION.TC_YA} = \"%2\"").arg(ref, ya);
        r.connection = &db();
        r.printDate = QDate(2014, 4, 30);
        return report::build(r).plainText().simplified();
    }
    // The tax computation summary of one taxpayer and year, as the reports window prints it.
    QString summary(const QString& ref, const QString& ya, bool nonResident = false)
    {
        reports::FillTaxSummaryTables(db(), ref, ya);
        report::Request r;
        r.file = s("rptTaxComputationSummary.rpt");
        r.parameterFields = {s("Search_ReferenceNo;%1;TRUE").arg(ref), s("SearchYA;%1;TRUE").arg(ya),
                             s("Resident_Type;%1;TRUE").arg(nonResident ? 1 : 0)};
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
        const QString ya = s(c.ya);
        const qint64 key = taxpayer(ref, ya, s(c.incomeAtEntry));
        const size_t shown = boxes->shown.size();
        enterGifts(key, c.gifts);
        // Only the dialog's own confirmation: no amount was refused.
        EXPECT_EQ(boxes->shown.size(), shown + 1) << boxes->shown.back().text.toStdString();
        setEmployment(ref, ya, s(c.income));

        EXPECT_EQ(stored(key, s("TC_AGGREGATE_INCOME")), s(c.income));
        EXPECT_EQ(stored(key, s("TC_DONATION_GIFT")), s(c.deducted));
        EXPECT_EQ(stored(key, s("TC_DONATION_GIFT_ABOVE_LIMIT")), s(c.aboveLimit));
        EXPECT_EQ(stored(key, s("TC_CHARGEABLE_INCOME")), s(c.chargeable));
        EXPECT_EQ(stored(key, s("TC_TOTAL_INCOME_TAX")), s(c.tax));
        EXPECT_EQ(stored(key, s("TC_INCOME_TAX_CHARGED")), s(c.charged));
        for (const auto& [line, amount] : c.gifts)
            EXPECT_EQ(giftLine(key, line), s(amount)) << "gift line " << line;
    }

    // The printed computation lists the gifts as given and says what was not deducted.
    const QString text = printed(s("6002"), s("2009"));
    EXPECT_TRUE(
        text.contains(s("Approved gifts above 7% of aggregate income, not deductible 3,900 "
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
        const qint64 key = taxpayer(ref, s("2013"), s(c.employment));
        EXPECT_EQ(stored(key, s("TC_RELIEF")), s("9,000"));
        EXPECT_EQ(stored(key, s("TC_SPECIAL_RELIEF")), s(c.specialRelief));
        EXPECT_EQ(stored(key, s("TC_CHARGEABLE_INCOME")), s(c.chargeable));
        EXPECT_EQ(stored(key, s("TC_TOTAL_INCOME_TAX")), s(c.tax));
        // A worksheet loaded again shows the same.
        const auto ws = load(key);
        EXPECT_EQ(ws->text(computation::Fig::txtAggIncomeSR), s(c.specialRelief));
        EXPECT_EQ(ws->text(computation::Fig::txtChargeableIncome_1), s(c.chargeable));
    }

    // The income calculation and the tax computation summary print the relief as a line of its
    // own, and the chargeable income after it beside the tax worked out on it.
    const QString text = printed(s("7001"), s("2013"));
    EXPECT_TRUE(text.contains(s("Less: Personal reliefs 9,000 Less: Special relief 2,000 Chargeable income 39,000")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(s("Total income tax 1,640.00"))) << text.toStdString();
    EXPECT_FALSE(printed(s("7003"), s("2013")).contains(s("Special relief")));
    const QString reliefs = printed(s("7001"), s("2013"), "rptReliefs.rpt");
    EXPECT_TRUE(reliefs.contains(s("Total relief 9,000 Special relief (aggregate income up to RM96,000) 2,000")))
        << reliefs.toStdString();
    EXPECT_FALSE(printed(s("7003"), s("2013"), "rptReliefs.rpt").contains(s("Special relief")));
    const QString brief = summary(s("7001"), s("2013"));
    EXPECT_TRUE(
        brief.contains(s("Statutory income from employment 50,000 Statutory income from other sources 0 "
                         "Aggregate income 50,000")))
        << brief.toStdString();
    EXPECT_TRUE(
        brief.contains(s("Less: Personal reliefs 9,000 Less: Special relief 2,000 Chargeable income 39,000 "
                         "Income tax 1,640.00")))
        << brief.toStdString();
    EXPECT_FALSE(summary(s("7003"), s("2013")).contains(s("Special relief")));
}

// A taxpayer of YA 2013 given the special relief as a resident, then found to be a non-resident:
// a non-resident has no special relief (nor personal reliefs), and none stays stored or printed.
// His 50,000 is chargeable whole, at the rate of YA 2013 for a non-resident, 26%: 13,000.00.
TEST_P(LawOfTheYear, NoSpecialReliefStaysWithANonResident)
{
    const QString ref = s("7101");
    const qint64 key = taxpayer(ref, s("2013"), s("50,000"));
    ASSERT_EQ(stored(key, s("TC_SPECIAL_RELIEF")), s("2,000"));
    db().execute(s("UPDATE TAXP_PROFILE SET TP_NONRESIDENT = 'Yes', TP_COUNTRY = 'SG' WHERE TP_REF_NO1 = ?"), {ref});
    computation::RecalcComputation(ctx(), s("2013"), s("SG"), ref);

    EXPECT_EQ(stored(key, s("TC_RELIEF")), s("0"));
    EXPECT_EQ(stored(key, s("TC_SPECIAL_RELIEF")), s("0"));
    EXPECT_EQ(stored(key, s("TC_CHARGEABLE_INCOME")), s("50,000"));
    EXPECT_EQ(stored(key, s("TC_TOTAL_INCOME_TAX")), s("13,000.00"));
    const QString brief = summary(ref, s("2013"), true);
    EXPECT_FALSE(brief.contains(s("Special relief"))) << brief.toStdString();
    EXPECT_TRUE(brief.contains(s("Chargeable income 50,000 Income tax 13,000.00"))) << brief.toStdString();
}

MOVREL_ON_BOTH_ENGINES(LawOfTheYear);

}  // namespace law_of_the_year_test
