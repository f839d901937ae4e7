// The capital-allowance schedules: the allowance rule on one asset, and the work tables that the
// summary, the detail and the fixed-assets reconciliation print, brought to the report year.

#include "ReportsFixture.h"

#include "computation/engine/allowance_rule.h"
#include "reports/ca_schedule.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace reports_test {

TEST(AllowanceRule, WrittenDownValueAndAnnualAllowance)
{
    using capital_allowances::YearMovement;
    struct Case {
        const char* what;
        double twdv, rate, cost;
        int from, to;
        std::function<YearMovement(int)> movement;
        double broughtForward;
    };
    const std::vector<Case> cases = {
        {"pool, two years of 20%", 8000, 20, 10000, 2003, 2005, nullptr, 4000},
        {"the allowance stops at the value left", 3000, 20, 10000, 2003, 2006, nullptr, 0},
        {"addition with its initial allowance", 5000, 14, 5000, 2004, 2005,
         [](int y) { return YearMovement{0, 0, y == 2004 ? 1000.0 : 0.0}; }, 3300},
        {"a disposal lowers the cost the rate applies to", 8000, 20, 10000, 2003, 2005,
         [](int y) { return YearMovement{y >= 2004 ? 5000.0 : 0.0, y == 2004 ? 3000.0 : 0.0, 0}; }, 2000},
        {"an asset of the report year keeps its value", 5000, 14, 5000, 2008, 2008, nullptr, 5000},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(capital_allowances::WrittenDownValueBroughtForward(c.twdv, c.rate, c.cost, c.from, c.to, c.movement),
                         c.broughtForward)
            << c.what;
    EXPECT_DOUBLE_EQ(capital_allowances::AnnualAllowance(20, 10000, 4000), 2000);
    EXPECT_DOUBLE_EQ(capital_allowances::AnnualAllowance(20, 10000, 1500), 1500);
    EXPECT_DOUBLE_EQ(capital_allowances::AnnualAllowance(12.5, 333.33, 1000), 41.67);
    // Disposals worth more than the value left: a balancing charge, never a negative allowance.
    EXPECT_DOUBLE_EQ(capital_allowances::AnnualAllowance(20, 10000, -200), 0);
}

namespace {

class CASchedule : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        if (HasFatalFailure())
            return;
        // A pool with nothing left and no description is no asset; one that has a description
        // is copied, then left out of the detail for carrying no amount.
        pool(2, "0.00", "", "HP1");
        pool(3, "0.00", "Fully written off", "HP1");
        pool(4, "2,000.00", "Not on hire purchase", "0");
    }

    void pool(int key, const char* qc, const char* desc, const char* hp)
    {
        insert(main(), QStringLiteral("CA_OPENING"),
               {{"CA_OPN_KEY", key}, {"CA_OPN_REF_NO", kResident}, {"CA_OPN_SOURCENO", "1-1"}, {"CA_OPN_YA", "2005"},
                {"CA_OPN_RATE", 10.0}, {"CA_OPN_QC_BAL", QLatin1String(qc)}, {"CA_OPN_TWDV_BAL", QLatin1String(qc)},
                {"CA_OPN_DESC", QLatin1String(desc)}, {"CA_OPN_CURR_YEAR", "2008"}, {"CA_OPN_CATEGORY_CODE", "1"},
                {"CA_OPN_SUB_CATEGORY_CODE", QLatin1String(hp)}, {"CA_OPN_PURCHASE_COST", QLatin1String(qc)}});
    }

    reports::CAScheduleChoice choice(const char* year = "2008")
    {
        return {kResident, QLatin1String(year), QStringLiteral("1-1"), QStringLiteral("SG"), QStringLiteral("TAN AH KOW"),
                QStringLiteral("F-1234")};
    }

    QStringList rows(const char* table)
    {
        return column(QStringLiteral("SELECT CA_REF_TABLE, CA_OPN_KEY, CA_OPN_QC_BAL, CA_ADD_AMOUNT, CA_DISP_QC, "
                                     "CA_OPN_BAL_CF, CA_TWDV_BAL, CA_TWDV_DISP, CA_TWDV_IA, CA_TWDV_AA, CA_TWDV_BAL_CF "
                                     "FROM %1 WHERE SESSION_ID = ? AND CA_OPN_KEY <> 0 ORDER BY CA_REF_TABLE, CA_OPN_KEY")
                          .arg(QLatin1String(table)),
                      {db::sessionId()});
    }
};

}  // namespace

TEST_F(CASchedule, DetailBroughtToTheReportYear)
{
    const reports::CAScheduleSource source = reports::ClearCAScheduleTables(main(), choice());
    EXPECT_EQ(source.sourceType, QStringLiteral("Retail"));
    EXPECT_EQ(source.businessEntity, QStringLiteral("TAN TRADING"));
    ASSERT_TRUE(reports::FillCAScheduleRows(main(), choice(), source));
    reports::CompleteCADetail(main(), choice());
    // The 2003 pool, stated for 2006, loses 20% for 2006 and 2007 and a disposal in 2008; the
    // 2008 addition takes its initial allowance of 2008 and 14% of its cost.
    EXPECT_THAT(rows("CA_OPENING_TEMP_DETAIL"),
                ElementsAre("CA_ADDITION|1|0.00|5,000.00|0.00|5,000.00|0.00|0.00|1,000.00|700.00|3,300.00",
                            "CA_OPENING|1|10,000.00|0.00|1,000.00|9,000.00|4,000.00|500.00|0.00|1,800.00|1,700.00",
                            "CA_OPENING|4|2,000.00|0.00|0.00|2,000.00|2,000.00|0.00|0.00|200.00|1,800.00"));
    EXPECT_EQ(column(QStringLiteral("SELECT CA_CATEGORY FROM CA_OPENING_TEMP_DETAIL WHERE CA_OPN_KEY = 1")),
              QStringList({"Plant and Machinery", "Plant and Machinery"}));

    // Before the asset's year there is nothing to print.
    const reports::CAScheduleSource early = reports::ClearCAScheduleTables(main(), choice("2002"));
    EXPECT_FALSE(reports::FillCAScheduleRows(main(), choice("2002"), early));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM CA_OPENING_TEMP_DETAIL WHERE SESSION_ID = ?"), {db::sessionId()}),
              QStringList{"0"});
}

TEST_F(CASchedule, SummaryHasALineForEveryYearOfEveryCategoryAndRate)
{
    const reports::CAScheduleSource source = reports::ClearCAScheduleTables(main(), choice());
    ASSERT_TRUE(reports::FillCAScheduleRows(main(), choice(), source));
    reports::CompleteCASummary(main(), choice(), source);
    // Two categories and twelve rates, each with the years 1998 to 2008 and one before them;
    // the pool of 2003 at 20% and the pools of 2005 at 10% stand for their own years.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM CA_OPENING_TEMP_DETAIL WHERE CA_OPN_KEY = 0")),
              QStringList{QString::number(2 * 12 * 12 - 3)});
    EXPECT_THAT(column(QStringLiteral("SELECT CA_OPN_YA FROM CA_OPENING_TEMP_DETAIL WHERE CA_OPN_RATE = 20 AND "
                                      "CA_CATEGORY_CODE = '1' ORDER BY CA_OPN_YA")),
                ElementsAre("1997", "1998", "1999", "2000", "2001", "2002", "2003", "2004", "2005", "2006", "2007", "2008"));
}

TEST_F(CASchedule, ReconciliationCarriesThePurchaseCost)
{
    const reports::CAScheduleSource source = reports::ClearCAScheduleTables(main(), choice());
    ASSERT_TRUE(reports::FillCAReconciliationRows(main(), choice(), source));
    reports::CompleteCAReconciliation(main(), choice());
    // Pools whose hire-purchase code is "0" are not in the reconciliation.
    EXPECT_THAT(column(QStringLiteral("SELECT CA_REF_TABLE, CA_OPN_KEY, CA_SUB_CATEGORY, CA_PURCHASE_COST_BF, "
                                      "CA_PURCHASE_COST_ADD, CA_PURCHASE_COST_AMT, CA_PURCHASE_COST_CF "
                                      "FROM CA_OPENING_TEMP_DETAIL2 ORDER BY CA_REF_TABLE, CA_OPN_KEY")),
                ElementsAre("CA_ADDITION|1|HP2|0.00|5,000.00|0.00|5,000.00",
                            "CA_OPENING|1|HP1|10,000.00|0.00|1,000.00|9,000.00"));
}

}  // namespace reports_test
