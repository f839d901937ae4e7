// The figures that change with the year of assessment.

#include "computation/year_rules.h"

#include <gtest/gtest.h>

namespace yr = computation::year_rules;

// The rows sit mostly where a figure changes, so a neighbouring pair pins the year of the change:
// 2008 to 2009 moves the rebate from 350 to 400 and the rate from 28 to 27. 2006, 2011 and 2012
// have no row, so a wrong figure there would pass this test.
TEST(YearRules, RebatesRatesAndReliefsByYear)
{
    struct Case {
        const char* ya;
        int rebate;
        // Compared with the first element of the rates alone, and exactly, which holds because
        // whole numbers have exact double values.
        double flatRate;
        // Text with its thousands comma, not a number: "8000" would fail.
        const char* selfRelief;
        std::vector<int> withdrawn;
        bool specialRelief;
    };
    const Case cases[] = {
        {"2005", 350, 28, "8,000", {}, false},
        {"2007", 350, 28, "8,000", {9, 11, 12, 19, 20}, false},
        {"2008", 350, 28, "8,000", {9, 11, 12, 19, 20}, false},
        {"2009", 400, 27, "8,000", {11, 12, 19, 20}, false},
        {"2010", 400, 26, "9,000", {11, 12, 19, 20}, false},
        {"2013", 400, 26, "9,000", {11, 12, 19, 20}, true},
        {"2014", 400, 26, "9,000", {11, 12, 19, 20}, false},
        {"2015", 400, 25, "9,000", {11, 12, 19, 20}, false},
        {"2016", 400, 25, "9,000", {11, 12, 19, 20}, false},
    };
    for (const Case& c : cases) {
        // The expectations below do not stop the loop, so the trace tells which year a failure
        // belongs to.
        SCOPED_TRACE(c.ya);
        const QString ya = QLatin1String(c.ya);
        EXPECT_EQ(yr::rebateAmount(ya), c.rebate);
        EXPECT_EQ(yr::otherRates(ya)[0], c.flatRate);
        EXPECT_EQ(yr::selfReliefAmount(ya).toStdString(), c.selfRelief);
        EXPECT_EQ(yr::withdrawnReliefLines(ya), c.withdrawn);
        EXPECT_EQ(yr::hasSpecialRelief(ya), c.specialRelief);
    }
    // The parentheses round the array keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(yr::otherRates(QStringLiteral("2010")), (std::array<double, 7>{26, 5, 8, 10, 12, 15, 0}));
}

// The captions the relief, gift and rebate dialogs give the lines, and the relief limits.
TEST(YearRules, CaptionsAndLimitsOfTheDialogs)
{
    EXPECT_EQ(yr::giftLabel(QStringLiteral("2007"), 1),
              QStringLiteral("Gifts of Money to the Government, Local Authority or Approved Institutions"));
    EXPECT_EQ(yr::giftLabel(QStringLiteral("2008"), 1),
              QStringLiteral("Gifts of Money to Approved Institutions or Organisations (C)"));
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2005"), 15),
              QStringLiteral("Children 18 years & above and still studying"));
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2005"), 11), QStringLiteral("Alimony Payment to Previous Wife"));
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2006"), 10),
              QStringLiteral("Husband / Wife / Payment of Alimony to former Wife"));
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2006"), 11), QString());
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2009"), 9),
              QStringLiteral("Housing Load Interest (Both husband and wife amount for combine assessment)"));
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2009"), 25), QString());
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2010"), 25), QStringLiteral("Deferred Annuity"));
    // The comparison is exact, so the blank at the end belongs to the expected caption.
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2012"), 25), QStringLiteral("PRS and Deferred Annuity "));
    EXPECT_EQ(yr::reliefLabel(QStringLiteral("2008"), 7),
              QStringLiteral("Full Medical Check-Up for Self, Husband/Wife or Child "));
    EXPECT_EQ(
        yr::rebateLabel(2),
        QStringLiteral("Tax Rebate of Husband/ Wife (If chargeable income <35,000 and claiming Husband/Wife relief)"));

    // Slots: 0 self, 3 disabled individual, 7 books, 8 housing loan, 12 disabled spouse,
    // 14 deferred annuity, 16 life insurance, 21 savings, 24 life insurance with annuity.
    struct Case {
        const char* ya;
        std::vector<std::pair<int, double>> slots;
    };
    const Case cases[] = {
        {"2004", {{0, 8000}, {3, 5000}, {7, 500}, {8, 3000}, {12, 2500}, {16, 5000}, {20, 0}}},
        {"2005", {{7, 700}, {8, 2000}, {20, 0}, {22, 0}, {24, 7000}}},
        {"2009", {{0, 8000}, {7, 1000}, {8, 10000}, {22, 300}}},
        {"2012", {{0, 9000}, {21, 6000}, {24, 9000}, {14, 3000}}},
        {"2015", {{2, 6000}, {5, 6000}, {24, 6000}}},
        {"2016", {{0, 8000}, {3, 5000}, {8, 10000}, {12, 2500}, {21, 6000}, {24, 7000}}},
    };
    for (const Case& c : cases) {
        const auto limits = yr::reliefLimits(QLatin1String(c.ya));
        for (const auto& [slot, limit] : c.slots)
            EXPECT_EQ(limits[static_cast<size_t>(slot)], limit) << c.ya << " slot " << slot;
    }
}
