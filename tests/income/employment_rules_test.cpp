// The arithmetic of employment records and their item dialogs, without windows: the statutory
// employment income A to M, Schedule 1, living accommodation, gratuity apportionment,
// compensation for loss of employment and the item dialogs' sums and limits.

#include "TestText.h"
#include "income/employment/accommodation.h"
#include "income/employment/compensation.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/gratuity.h"
#include "income/employment/item_rules.h"
#include "platform/amount.h"

#include <gtest/gtest.h>

using namespace employment;

namespace {

}  // namespace

// --- statutory employment income ---------------------------------------------------------------

struct StatutoryCase {
    const char* name;
    std::vector<std::pair<Amount, const char*>> inputs;
    // A4, F, K1(c), K4, K5, L, M
    std::array<const char*, 7> expected;
};

void PrintTo(const StatutoryCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatutoryIncome : public ::testing::TestWithParam<StatutoryCase> {};

TEST_P(StatutoryIncome, TotalsFollowTheirInputs)
{
    const StatutoryCase& c = GetParam();
    Amounts a;
    for (const auto& [which, text] : c.inputs)
        a[which] = S(text);
    RecalcTotals(a);
    const Amount out[] = {
        Amount::Total,  Amount::Gross,          Amount::TotalK, Amount::TotalExpenses, Amount::ExpEligibleToClaim,
        Amount::TotalL, Amount::StatutoryIncome};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a[out[i]], S(c.expected[i])) << field(out[i]).box;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatutoryIncome,
    ::testing::Values(StatutoryCase{"Nothing", {}, {"0", "0", "0", "0", "0", "0", "0"}},
                      StatutoryCase{"EveryLine",
                                    {{Amount::CashReceipt, "50,000"},
                                     {Amount::Gratuity, "10,000"},
                                     {Amount::TaxAllowance, "2,000"},
                                     {Amount::BenefitInKind, "3,000"},
                                     {Amount::ProvidentRefund, "1,000"},
                                     {Amount::LossOfJob, "4,000"},
                                     {Amount::Subscription, "500"},
                                     {Amount::Entertainment, "1,000"},
                                     {Amount::Travelling, "2,000"},
                                     {Amount::HouseHold, "3,000"},
                                     {Amount::BenefitAccom2, "6,000"},
                                     {Amount::HouseRental, "4,000"},
                                     {Amount::QuitRentAndEtc, "1,000"}},
                                    {"62,000", "70,000", "9,000", "5,000", "5,000", "8,500", "61,500"}},
                      // K5 is the lower of K1(c) and K4.
                      StatutoryCase{"AccommodationLower",
                                    {{Amount::HouseHold, "1,000"}, {Amount::HouseRental, "2,000"}},
                                    {"0", "0", "1,000", "2,000", "1,000", "1,000", "-1,000"}},
                      StatutoryCase{"ExpensesLower",
                                    {{Amount::HouseHold, "2,000"}, {Amount::HouseRental, "1,000"}},
                                    {"0", "0", "2,000", "1,000", "1,000", "1,000", "-1,000"}},
                      // A typed amount with decimals counts as typed; each total is rounded where it is written.
                      StatutoryCase{
                          "TypedDecimals",
                          {{Amount::CashReceipt, "100.4"}, {Amount::Gratuity, "100.4"}, {Amount::Travelling, "1234.5"}},
                          {"201", "201", "0", "0", "0", "1,235", "-1,034"}},
                      StatutoryCase{"NegativeIncome",
                                    {{Amount::CashReceipt, "10,000"}, {Amount::Subscription, "12,500"}},
                                    {"10,000", "10,000", "0", "0", "0", "12,500", "-2,500"}}),
    [](const ::testing::TestParamInfo<StatutoryCase>& p) { return std::string(p.param.name); });

TEST(StatutoryIncome, NegativeIncomeIsRefusedAndZeroIsNot)
{
    Amounts a;
    a[Amount::StatutoryIncome] = S("-1");
    EXPECT_EQ(NegativeIncomeRefusal(a), S(kNegativeIncome));
    a[Amount::StatutoryIncome] = S("0");
    EXPECT_FALSE(NegativeIncomeRefusal(a));
}

// --- Schedule 1 -----------------------------------------------------------------------------------

TEST(Schedule1, ValueApportionsTheGrossByDaysOfTheYear)
{
    EXPECT_EQ(Schedule1Value(S("100"), 2011, S("36,500")), S("10,000"));
    EXPECT_EQ(Schedule1Value(S("100"), 2012, S("36,500")), S("9,973"));
    EXPECT_FALSE(Schedule1Value(S(""), 2012, S("36,500")));
    // Days entered for a longer year never give more than the gross.
    EXPECT_EQ(Schedule1Value(S("366"), 2011, S("36,500")), S("36,500"));
}

TEST(Schedule1, DaysBeyondTheYearAreRefused)
{
    EXPECT_FALSE(commencedDaysRefusal(S("366"), 2012));
    EXPECT_EQ(commencedDaysRefusal(S("367"), 2012), S("Number of days commenced cannot more than 366 !"));
    EXPECT_EQ(commencedDaysRefusal(S("366"), 2011), S("Number of days commenced cannot more than 365 !"));
    EXPECT_EQ(commencedDaysRefusal(S("99999999999"), 2011), S("Number of days commenced cannot more than 365 !"));
    EXPECT_EQ(daysInYear(2000), 366);
    EXPECT_EQ(daysInYear(1900), 365);
}

// --- living accommodation ---------------------------------------------------------------------------

struct AccommodationCase {
    const char* caseNo;
    double h1, h2, n, m, f, x, y;
    const char* value;
};

void PrintTo(const AccommodationCase& c, std::ostream* os)
{
    *os << "case " << c.caseNo << " gives " << c.value;
}

class AccommodationValue : public ::testing::TestWithParam<AccommodationCase> {};

TEST_P(AccommodationValue, ByCase)
{
    const AccommodationCase& c = GetParam();
    EXPECT_EQ(LivingAccommodationValue(S(c.caseNo), c.h1, c.h2, c.n, c.m, c.f, c.x, c.y), S(c.value));
}

INSTANTIATE_TEST_SUITE_P(Cases, AccommodationValue,
                         ::testing::Values(AccommodationCase{"1", 15000, 1500, 6, 12, 0, 1, 1, "750"},
                                           AccommodationCase{"2", 30000, 3000, 12, 12, 24000, 1, 1, "24,000"},
                                           AccommodationCase{"2", 30000, 3000, 12, 12, 36000, 1, 1, "30,000"},
                                           AccommodationCase{"3", 30000, 3000, 12, 12, 24000, 1, 2, "12,000"},
                                           AccommodationCase{"3", 30000, 3000, 12, 12, 90000, 1, 2, "30,000"},
                                           AccommodationCase{"4", 30000, 3000, 6, 12, 60000, 1, 2, "15,000"},
                                           AccommodationCase{"5", 0, 0, 3, 0, 1200, 1, 1, "3,600"},
                                           AccommodationCase{"5", 0, 0, 1, 2, 741, 1, 1, "371"},
                                           AccommodationCase{"5", 0, 0, 1, 2, 740.7, 1, 1, "370"},
                                           AccommodationCase{"6", 0, 0, 6, 12, 24000, 1, 3, "4,000"},
                                           AccommodationCase{"6", 0, 0, 6, 12, 24000, 1, 0, "12,000"},
                                           AccommodationCase{"7", 30000, 3000, 12, 12, 24000, 1, 1, "0"},
                                           AccommodationCase{"", 30000, 3000, 12, 12, 24000, 1, 1, "0"}));

TEST(AccommodationCase, DecisionTable)
{
    struct Row {
        int post, type, occupancy;
        const char* caseNo;
    };
    const Row rows[] = {{1, 1, 0, "1"},
                        {1, 2, 3, "1"},
                        {2, 2, 0, "1"},
                        {2, 1, 1, "2"},
                        {2, 1, 2, "3"},
                        {2, 1, 3, "4"},
                        {3, 1, 1, "5"},
                        {3, 1, 2, "6"},
                        {3, 1, 3, ""},
                        {2, 1, 0, ""},
                        {0, 1, 1, ""},
                        {2, 0, 1, ""},
                        // A controlled director in estate premises is valued as the other posts there.
                        {3, 2, 0, "1"}};
    for (const Row& r : rows)
        EXPECT_EQ(SelectAccommodationCase(r.post, r.type, r.occupancy), S(r.caseNo))
            << r.post << "/" << r.type << "/" << r.occupancy;
}

TEST(AccommodationRecalc, ValuesEveryLineOnTheDialogsBase)
{
    // Receipts 100,000 of which 10,000 are share-option perquisites: the accommodation dialog
    // shows G 90,000, H1 27,000, H2 2,700, and the re-valuation uses the same.
    const AccommodationBase base = accommodationBase(100000, S("10,000"));
    EXPECT_EQ(base.received, 90000);
    EXPECT_EQ(base.h1, 27000);
    EXPECT_EQ(base.h2, 2700);

    std::vector<AccommodationLine> lines(4);
    lines[0] = {S("1"), S("2"),  S("1"),  S("1"),     {},          {},     {},
                {},     S("12"), S("12"), S("3,000"), S("36,000"), S("2"), S("0")};
    // Shared with no portion entered: X counts as 0.
    lines[1] = {S("2"), S("2"),  S("1"),  S("2"),     S(""),       S("2"), {},
                {},     S("12"), S("12"), S("1,000"), S("12,000"), S("3"), S("9")};
    // No case: keeps its value and adds nothing.
    lines[2] = {S("3"), S("3"),  S("1"),  S("3"),   {},         {},     S("1"),
                S("2"), S("12"), S("12"), S("500"), S("6,000"), S(" "), S("123")};
    // A company-purpose line with an empty Y: Y counts as 1.
    lines[3] = {S("4"), S("2"), S("1"),  S("3"),     {},          {},     S("1"),
                S(""),  S("6"), S("12"), S("1,000"), S("12,000"), S("4"), S("0")};
    const double total = RecalcAccommodationBenefit(lines, base);
    EXPECT_EQ(lines[0].amount, S("27,000"));
    EXPECT_EQ(lines[1].amount, S("0"));
    EXPECT_EQ(lines[2].amount, S("123"));
    EXPECT_EQ(lines[3].amount, S("6,000"));
    EXPECT_EQ(total, 33000);
}

TEST(AccommodationRecalc, ReceiptsChangeRevaluesAndCarriesIntoTheGross)
{
    Amounts a;
    a[Amount::CashReceipt] = S("100,000");
    std::vector<AccommodationLine> lines = {
        {S("1"), S("2"), S("1"), S("1"), {}, {}, {}, {}, S("12"), S("12"), S("3,000"), S("36,000"), S("2"), S("0")}};
    ReceiptsChanged(a, lines, S("10,000"));
    EXPECT_EQ(a[Amount::Total], S("100,000"));
    EXPECT_EQ(a[Amount::BenefitAccom], S("27,000"));
    EXPECT_EQ(a[Amount::Gross], S("127,000"));
    // Without lines item C is 0.
    std::vector<AccommodationLine> none;
    ReceiptsChanged(a, none, S("0"));
    EXPECT_EQ(a[Amount::BenefitAccom], S("0"));
}

// --- gratuity -----------------------------------------------------------------------------------------

namespace {

double sumOf(const GratuityApportionment& a)
{
    double sum = 0;
    for (const GratuityLine& l : a.lines)
        sum += amount::parse(l.amount);
    return sum;
}

QStringList years(const GratuityApportionment& a)
{
    QStringList out;
    for (int k = 0; k < a.lineCount; ++k)
        out << a.lines[k].year;
    return out;
}

}  // namespace

TEST(Gratuity, ByDaysOfServiceEachYearWithItsRealDays)
{
    const GratuityApportionment a =
        BuildGratuityApportionment(S("100000"), QDate(2008, 7, 1), QDate(2013, 6, 30), S("2013"));
    EXPECT_EQ(a.method, 1);
    EXPECT_EQ(a.completeDays, 1826);
    EXPECT_EQ(years(a), (QStringList{S("2008"), S("2009"), S("2010"), S("2011"), S("2012"), S("2013")}));
    QStringList days;
    QStringList amounts;
    for (const GratuityLine& l : a.lines) {
        days << l.period;
        amounts << l.amount;
    }
    // 2012 is a leap year.
    EXPECT_EQ(days, (QStringList{S("184"), S("365"), S("365"), S("365"), S("366"), S("181")}));
    EXPECT_EQ(amounts, (QStringList{S("10,077"), S("19,989"), S("19,989"), S("19,989"), S("20,044"), S("9,912")}));
    EXPECT_EQ(sumOf(a), 100000);
    EXPECT_EQ(a.yearAmount, S("9,912"));
    EXPECT_EQ(a.lines[0].computation, S("184 / 1826  * 100000"));
}

TEST(Gratuity, ServiceWithinTheYearGivesTheWholeTotalToTheYear)
{
    const GratuityApportionment a =
        BuildGratuityApportionment(S("50000"), QDate(2013, 3, 1), QDate(2013, 6, 30), S("2013"));
    EXPECT_EQ(a.method, 1);
    EXPECT_EQ(a.yearAmount, S("50,000"));
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(a.lines[k].number, QString::number(k + 1));
        EXPECT_TRUE(a.lines[k].year.isEmpty());
    }
    EXPECT_EQ(a.lines[5].period, S("122"));
}

TEST(Gratuity, ThreeYearsFillTheFirstLinesAndTheLast)
{
    const GratuityApportionment a =
        BuildGratuityApportionment(S("30000"), QDate(2011, 7, 1), QDate(2013, 6, 30), S("2013"));
    EXPECT_EQ(years(a), (QStringList{S("2011"), S("2012"), {}, {}, {}, S("2013")}));
    EXPECT_EQ(sumOf(a), 30000);
}

TEST(Gratuity, EqualSharesBeforeAndFrom2014)
{
    // Seven calendar years before 2014: six equal shares ending with the year of assessment.
    GratuityApportionment a = BuildGratuityApportionment(S("100000"), QDate(2007, 1, 1), QDate(2013, 6, 30), S("2013"));
    EXPECT_EQ(a.method, 2);
    EXPECT_EQ(a.lineCount, 6);
    EXPECT_EQ(years(a), (QStringList{S("2008"), S("2009"), S("2010"), S("2011"), S("2012"), S("2013")}));
    EXPECT_EQ(a.lines[0].ya, S("2009(PY)"));
    EXPECT_EQ(a.lines[1].computation, S("1 / 6 * 100000"));
    EXPECT_EQ(sumOf(a), 100000);  // 16,667 and 16,666 so that the shares add up
    // From 2014: four years still by days, five in equal fifths, the fifth being the year.
    a = BuildGratuityApportionment(S("100000"), QDate(2011, 1, 1), QDate(2014, 6, 30), S("2014"));
    EXPECT_EQ(a.method, 1);
    a = BuildGratuityApportionment(S("100000"), QDate(2010, 1, 1), QDate(2014, 6, 30), S("2014"));
    EXPECT_EQ(a.method, 2);
    EXPECT_EQ(a.lineCount, 5);
    EXPECT_EQ(years(a), (QStringList{S("2010"), S("2011"), S("2012"), S("2013"), S("2014")}));
    EXPECT_EQ(a.yearAmount, S("20,000"));
    EXPECT_TRUE(a.lines[5].empty());
    EXPECT_EQ(equalSharesCaption(S("2014")), S("Apportion to 5 years *"));
    EXPECT_EQ(equalSharesCaption(S("2013")), S("Apportion to 6 years *"));
}

TEST(Gratuity, NoGratuityNoLines)
{
    const GratuityApportionment a =
        BuildGratuityApportionment(S("0"), QDate(2013, 1, 1), QDate(2013, 6, 30), S("2013"));
    EXPECT_EQ(a.method, 0);
    EXPECT_EQ(a.yearAmount, S("0"));
}

TEST(Gratuity, Checks)
{
    struct Case {
        const char* total;
        QDate from, to;
        const char* message;
        const char* control;
    };
    const Case cases[] = {
        {"abc", QDate(2013, 1, 1), QDate(2013, 6, 1), "Invalid Total Gratuity amount !", "txtTotalGratuity"},
        {"1000", QDate(2013, 1, 1), QDate(2014, 1, 1), "Invalid Period of Service !", "dtpPeriodService(1)"},
        {"1000", QDate(2011, 1, 1), QDate(2012, 1, 1),
         "Year of To Period of Service must be same with Year of Assessment !", "dtpPeriodService(1)"},
        {"1000", QDate(2013, 6, 1), QDate(2013, 6, 1), "Invalid Period of Service !", "dtpPeriodService(0)"},
    };
    for (const Case& c : cases) {
        const auto refused = checkGratuity(S(c.total), c.from, c.to, S("2013"));
        ASSERT_TRUE(refused) << c.message;
        EXPECT_EQ(refused->message, S(c.message));
        EXPECT_EQ(refused->control, S(c.control));
    }
    // No gratuity needs no period.
    EXPECT_FALSE(checkGratuity(S("0"), QDate(2020, 1, 1), QDate(2001, 1, 1), S("2013")));
}

// The service the gratuity dialog shows is whole months and years, both days served, as the
// exemption of 1,000 for each completed year of service counts them (Schedule 6 paragraph 25D,
// Finance Act 2015 s.26: "one thousand ringgit by the number of completed year of service"):
// 1 January 2016 to 31 December 2019 is 4 years, 3 years 11 months only when counted by month
// boundaries, as this dialog did until that was mended.
TEST(Gratuity, FiguresCarriedServiceInCompletedYearsAndMonths)
{
    struct Case {
        QDate from, to;
        int years, months;
    };
    const Case cases[] = {
        {QDate(2016, 1, 1), QDate(2019, 12, 31), 4, 0},
        {QDate(2008, 7, 1), QDate(2013, 6, 30), 5, 0},
        {QDate(2008, 7, 2), QDate(2013, 6, 30), 4, 11},  // a day short of five years
        {QDate(2015, 3, 15), QDate(2016, 3, 14), 1, 0},
        {QDate(2015, 3, 15), QDate(2016, 3, 13), 0, 11},
        // From 31 January the 31st comes round on the last day of February (29 February 2016):
        // a month of service ends on the 28th.
        {QDate(2016, 1, 31), QDate(2016, 2, 27), 0, 0},
        {QDate(2016, 1, 31), QDate(2016, 2, 28), 0, 1},
        {QDate(2016, 6, 1), QDate(2016, 6, 1), 0, 0},
        {QDate(2016, 6, 2), QDate(2016, 6, 1), 0, 0},  // ends before it starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + c.to.toString(Qt::ISODate).toStdString());
        const ServicePeriod p = servicePeriod(c.from, c.to);
        EXPECT_EQ(p.years, c.years);
        EXPECT_EQ(p.months, c.months);
    }
}

// --- compensation for loss of employment ------------------------------------------------------------

TEST(Compensation, CompletedYearsOfService)
{
    struct Case {
        QDate commenced, ceased;
        int years;
    };
    const Case cases[] = {
        {QDate(2000, 7, 1), QDate(2004, 12, 31), 4}, {QDate(1995, 6, 1), QDate(2004, 1, 15), 8},
        {QDate(2000, 3, 2), QDate(2003, 2, 28), 2},  {QDate(2001, 1, 1), QDate(2003, 12, 31), 3},  // three whole years
        {QDate(2010, 1, 1), QDate(2010, 12, 31), 1}, {QDate(2010, 1, 2), QDate(2010, 12, 31), 0},
        {QDate(2004, 2, 29), QDate(2008, 2, 28), 4}, {QDate(2005, 1, 1), QDate(2004, 1, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompletedYears(c.commenced, c.ceased), c.years)
            << c.commenced.toString(Qt::ISODate).toStdString() << " " << c.ceased.toString(Qt::ISODate).toStdString();
}

TEST(Compensation, ExemptionPerYearByTheDayCeased)
{
    struct Case {
        const char* compensation;
        const char* years;
        QDate ceased;
        bool exception;
        const char* rate;
        const char* exemption;
        const char* taxable;
    };
    const Case cases[] = {
        {"50,000", "3", QDate(2008, 7, 1), false, "10,000", "30,000", "20,000"},
        {"50,000", "3", QDate(2008, 6, 30), false, "6,000", "18,000", "32,000"},
        {"20,000", "3", QDate(2009, 1, 1), false, "10,000", "20,000", "0"},
        {"50,000", "3", QDate(2010, 1, 1), true, "8000", "24,000", "26,000"},
        {"50,000", "0", QDate(2010, 1, 1), false, "10,000", "0", "50,000"},
    };
    for (const Case& c : cases) {
        const CompensationFigures f =
            CalcCompensationExemption(S(c.compensation), S(c.years), c.ceased, c.exception, S("8000"));
        EXPECT_EQ(f.ratePerYear, S(c.rate));
        EXPECT_EQ(f.exemption, S(c.exemption));
        EXPECT_EQ(f.taxable, S(c.taxable));
    }
}

// --- item dialogs ---------------------------------------------------------------------------------

TEST(Perquisites, AwardLimitsByYear)
{
    struct Case {
        const char* ya;
        const char* j;
        const char* j5;
        const char* message;  // nullptr: passes
        int box;
    };
    const Case cases[] = {
        {"2007", "5,000", "1,000", nullptr, 0},
        {"2007", "5,000", "1,001", "J1 + J2 + J3 is restricted to RM1,000!", 2},
        {"2007", "500", "600", "J1 + J2 + J3 must not exceeds Perquisites!", 0},
        {"2008", "5,000", "2,000", nullptr, 0},
        {"2008", "5,000", "2,001", "J1 + J2 + J3 + J4 is restricted to RM2,000!", 2},
        {"2009", "500", "600", "J1 + J2 + J3 + J4 must not exceeds Perquisites!", 0},
        {"2009", "600", "600", nullptr, 0},
    };
    for (const Case& c : cases) {
        const auto refused = checkAwardLimits(S(c.ya), S(c.j), S(c.j5));
        if (!c.message) {
            EXPECT_FALSE(refused) << c.ya << " " << c.j5;
            continue;
        }
        ASSERT_TRUE(refused) << c.ya << " " << c.j5;
        EXPECT_EQ(refused->message, S(c.message));
        EXPECT_EQ(refused->box, c.box);
    }
}

TEST(Perquisites, LineNineIsPerquisitesWithShareOptionsLessAwards)
{
    const PerquisiteFigures f = perquisiteFigures({S("5,000"), S("500"), S("500"), S("300"), S("200"), S("1,000")});
    EXPECT_EQ(f.awards, S("1,500"));
    EXPECT_EQ(f.perquisite, S("4,500"));
    std::array<QString, kReceiptTypes> receipts;
    receipts.fill(S("0"));
    receipts[0] = S("60000");
    receipts[8] = f.perquisite;
    EXPECT_EQ(receiptTotal(receipts), S("64,500"));
}

TEST(Refund, OnlyTheEmployersPartIsIncomeAndNegativesAreRefused)
{
    EXPECT_EQ(refundIncome(S("1,500")), S("1,500"));
    EXPECT_EQ(refundTotal(S("1,500"), S("2,000")), S("3,500"));
    EXPECT_FALSE(refundRefusal(S("999.5")));
    EXPECT_EQ(refundRefusal(S("-500")), S("Negative amount is not allowed !"));
    EXPECT_EQ(refundRefusal(S("(500)")), S("Negative amount is not allowed !"));
    EXPECT_EQ(refundRefusal(S("")), S("Numeric Data expected !"));
    EXPECT_EQ(refundRefusal(S("1.2.3")), S("Numeric Data expected !"));
}

TEST(TaxAllowance, LinesAreRenumberedAndTotalled)
{
    std::vector<TaxAllowanceLine> lines = {{S("2"), S("2006"), S("05 Mar 2008"), S("1,000")},
                                           {S("5"), S("2007"), S("05 Mar 2008"), S("2,500")},
                                           {S("7"), S("2008"), S("05 Mar 2009"), S("300")}};
    EXPECT_EQ(renumberTaxAllowance(lines), S("3,800"));
    EXPECT_EQ(lines[2].number, S("3"));
    lines.erase(lines.begin() + 1);
    EXPECT_EQ(renumberTaxAllowance(lines), S("1,300"));
    EXPECT_TRUE(taxAllowanceYearListed(lines, S(" 2008 ")));
    EXPECT_EQ(taxAllowanceAmountRefusal(S("0")), S("Invalid Tax Allowance / Additional Tax amount !"));
    EXPECT_FALSE(taxAllowanceAmountRefusal(S("-500")));
}
