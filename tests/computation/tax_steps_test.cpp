// The later steps of the tax computation: a non-resident's income at other rates, the foreign
// tax reliefs, total income with pioneer income and the tax payable, the Schedule 1 Part XIV
// share of the chargeable income and the preceding year's reliefs.

#include "TestText.h"
#include "statutory_fixture.h"

#include "computation/engine/load_reads.h"
#include "computation/engine/statutory.h"
#include "platform/db/db.h"

#include <QScopeGuard>

using namespace computation;
using namespace statutory_test;

namespace {

}  // namespace

// Fixture for the later steps, adding two row builders to those of StatutoryTest. The tests work
// in two ways: some run update and read the stored columns back, others take a sheet, fill boxes
// by hand and call one step or let a box's change set it off. Amounts are compared as text, so
// separators and decimals are part of each expectation.
class TaxStepsTest : public StatutoryTest {
protected:
    // Gives a country its own rates for non-residents. The technical service rate is the same 10
    // for each caller, so the cases can differ only in interest, royalty and section 4A. A test
    // that wants a country without rates uses a code that is never passed here, such as T0 or T9.
    void addCountryRates(const char* code, const char* interest, const char* royalty, const char* sec4A)
    {
        db().insertRow(S("NON_RESIDENTS_TAX_RATE"), {{S("COUNTRY"), S("Test country")},
                                                     {S("COUNTRY_CODE"), S(code)},
                                                     {S("INTEREST_RATE"), S(interest)},
                                                     {S("ROYALTY_RATE"), S(royalty)},
                                                     {S("TECHNICAL_SERVICE_RATE"), S("10")},
                                                     {S("SEC_4A_INCOME"), S(sec4A)}});
    }
    // Adds one line of other gains under the other-source row os. The rate travels as text in
    // OSD_1, beside the amount; the caller numbers the lines, so that several can stand under one
    // os.
    void addOtherGain(qint64 os, int line, const char* amountText, const char* rate)
    {
        db().insertRow(S("INCOME_OS_OTHERS"), {{S("OS_KEY"), os},
                                               {S("OSD_KEY"), 3},
                                               {S("OSD_LINENO"), line},
                                               {S("OSD_AMOUNT"), S(amountText)},
                                               {S("OSD_1"), S(rate)}});
    }
};

// Runs the whole update and reads the stored result, where the next test calls a single step. On
// 100,000 the tax shows the rate directly: 28,000.00 is 28 % in 2008, 25,000.00 is 25 % in 2015.
TEST_F(TaxStepsTest, NonResidentsFlatRateByYear)
{
    struct Case {
        const char* ya;
        const char* tax;
    };
    // A non-resident with a country but no income at other rates: the chargeable income is
    // taxed at the flat rate of the year.
    const Case cases[] = {{"2008", "28,000.00"}, {"2009", "27,000.00"}, {"2012", "26,000.00"}, {"2015", "25,000.00"}};
    // One profile serves all four years; only the employment row and the computation are made anew
    // for each. T9 gets no row of rates here, so no other rate can take income away from the flat
    // one.
    addProfile(S("N1"), {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("T9")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ya);
        addEmployment(S(c.ya), S("N1"), S("100,000"));
        const qint64 key = update(S(c.ya), S("N1"));
        EXPECT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("100,000"));
        EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S(c.tax));
        // The relief is stored as 0, which is why the whole 100,000 remains chargeable above.
        EXPECT_EQ(stored(key, S("TC_RELIEF")), S("0"));
    }
}

// Calls the step alone on a prepared sheet. Row 0 holds what is taxed at the flat rate, row 3 the
// section 4A income at 10 %, row 5 the lines at 15 %, and row 6 what is taxed at the remaining
// rates.
TEST_F(TaxStepsTest, NonResidentsIncomeAtOtherRates)
{
    addCountryRates("T1", "20", "20", "10");
    addCountryRates("T2", "20", "18", "10");
    // Equality with the flat rate is what matters here: the 5,000 of interest is then not income
    // at another rate, and has to be counted in row 0 and kept out of row 6.
    addCountryRates("T3", "26", "20", "10");  // interest at the flat rate of 2012
    struct Line {
        const char* amount;
        const char* rate;
    };
    struct Case {
        const char* what;
        const char* country;  // "" none, "T0" a country without rates
        bool otherSource;
        std::vector<Line> lines;
        // Set by hand in the gross income box, not added up from the lines by this test. Where the
        // country has rates it comes off the chargeable income: 100,000 less 10,000 leaves
        // 90,000.00 in row 0.
        const char* gross;  // income at other rates, as the chain gives it
        // chargeable income of rows 0, 3, 5 and 6, the tax of rows 0 and 6, the rate of row 6
        const char* row0;
        const char* row3;
        const char* row5;
        const char* row6;
        const char* tax0;
        const char* tax6;
        // The single rate of row 6, or 0 when no one rate fits. For T1 both interest and royalty
        // are at 20, giving 20; for T2 they are at 20 and 18, giving 0.
        double rate6;
    };
    // Worked from interest 5,000, royalty 3,000 and section 4A 2,000. T1: 8,000 x 20 % = 1,600.00.
    // T2: 5,000 x 20 % + 3,000 x 18 % = 1,540.00. T3: only the royalty leaves at 20 %, 600.00, and
    // row 0 is 100,000 less 2,000 and 3,000, or 95,000.00, taxed at 26 % as 24,700.00. With T1's
    // extra lines, the 500 at rate 0 raises row 6 to 8,500.00 but not its tax, and clears its
    // single rate.
    const Case cases[] = {
        // A non-resident's income is taxed at the rate of the year whatever his country (26 %
        // in YA 2012): without one, as a country without rates of its own.
        {"no country: all at the flat rate of the year",
         "",
         true,
         {},
         "8,000",
         "100,000.00",
         "0.00",
         "0.00",
         "0.00",
         "26,000.00",
         "0.00",
         0},
        {"a country without other-source income",
         "T1",
         false,
         {},
         "0",
         "100,000.00",
         "0.00",
         "0.00",
         "0.00",
         "26,000.00",
         "0.00",
         0},
        {"interest and royalty at one other rate, section 4A at 10",
         "T1",
         true,
         {},
         "10,000",
         "90,000.00",
         "2,000.00",
         "0.00",
         "8,000.00",
         "23,400.00",
         "1,600.00",
         20},
        {"interest and royalty at two other rates",
         "T2",
         true,
         {},
         "10,000",
         "90,000.00",
         "2,000.00",
         "0.00",
         "8,000.00",
         "23,400.00",
         "1,540.00",
         0},
        {"interest at the flat rate stays in row 0",
         "T3",
         true,
         {},
         "10,000",
         "95,000.00",
         "2,000.00",
         "0.00",
         "3,000.00",
         "24,700.00",
         "600.00",
         20},
        {"lines of other gains at their rates",
         "T1",
         true,
         {{"1,000", "15"}, {"500", "0"}},
         "11,500",
         "88,500.00",
         "2,000.00",
         "1,000.00",
         "8,500.00",
         "23,010.00",
         "1,600.00",
         0},
        {"a country without rates: lines move out of row 0",
         "T0",
         true,
         {{"1,000", "15"}, {"400", "30"}, {"500", "0"}},
         "11,900",
         "98600",
         "0.00",
         "1,000.00",
         "900.00",
         "25,636.00",
         "120.00",
         0},
        {"income at other rates above the chargeable income",
         "T1",
         true,
         {},
         "110,000",
         "-10,000.00",
         "2,000.00",
         "0.00",
         "8,000.00",
         "-2,600.00",
         "1,600.00",
         20},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reference for each case keeps its profile and other-source rows apart from those
        // of the cases before, which stay in the database for the whole test.
        const QString ref = QStringLiteral("R%1").arg(++n);
        addProfile(ref, {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S(c.country)}});
        if (c.otherSource) {
            const qint64 os = addOtherSource(S("2012"), ref,
                                             {{S("OS_INT_NET_INTEREST"), S("5,000.00")},
                                              {S("OS_RY_GROSS_ROYALTY"), S("3,000.00")},
                                              {S("OS_SEC4A"), S("2,000.00")}});
            // Restarts for each case, so the lines under each new other-source row are numbered
            // from 1.
            int line = 0;
            for (const Line& l : c.lines)
                addOtherGain(os, ++line, l.amount, l.rate);
        }
        // The rows above must be in place before the step runs, as it finds the interest, royalty
        // and lines through the database; the sheet is given only the gross and the chargeable
        // income.
        auto ws = sheet(S("2012"), ref);
        ws->IsNonResident = true;
        // A leftover rate that no case expects. The check of rate6 therefore shows that the step
        // sets the rate itself, also when the answer is 0.
        ws->gCurComputation.OtherRates[6] = 15;
        // The two boxes the step starts from. In the last case the gross of 110,000 exceeds the
        // 100,000 chargeable, and row 0 is expected as -10,000.00 with a tax of -2,600.00, not
        // held at zero.
        ws->set(Fig::txtGrossIncome, S(c.gross));
        ws->set(Fig::txtChargeableIncome_1, S("100,000.00"));
        Calculate_IncomeAtOtherRates(*ws);
        // A reference into the sheet, so after another run it shows the new rows. The copy taken
        // below for the comparison is a separate object, because plain auto drops the reference.
        const auto& rows = ws->gCurComputation.OtherRateRows;
        EXPECT_EQ(rows[0][ComputationRecord::Chargeable], S(c.row0));
        EXPECT_EQ(rows[3][ComputationRecord::Chargeable], S(c.row3));
        EXPECT_EQ(rows[5][ComputationRecord::Chargeable], S(c.row5));
        EXPECT_EQ(rows[6][ComputationRecord::Chargeable], S(c.row6));
        EXPECT_EQ(rows[0][ComputationRecord::Tax], S(c.tax0));
        EXPECT_EQ(rows[6][ComputationRecord::Tax], S(c.tax6));
        EXPECT_EQ(ws->gCurComputation.OtherRates[6], c.rate6);
        // A second run with the same data gives the same rows.
        const auto first = rows;
        // The step must rebuild its rows instead of adding to them: were the 8,000 of row 6 added
        // to what the first run left, it would come to 16,000.
        Calculate_IncomeAtOtherRates(*ws);
        EXPECT_EQ(ws->gCurComputation.OtherRateRows, first);
    }
}

// The credit is the Malaysian tax in the proportion that the foreign income bears to his total
// income (Income Tax Act 1967, Schedule 7 paragraph 5; the Inland Revenue Board's Public Ruling
// No. 11/2011, "Bilateral Credit and Unilateral Credit"): total income, before the reliefs come
// off, never the chargeable income after them.
TEST_F(TaxStepsTest, ForeignTaxReliefOfSections132And133)
{
    // One line of foreign income is put in both lists, so each case shows the two reliefs side by
    // side. The difference is the limit: section 132 allows up to the whole foreign tax, section
    // 133 up to half of it.
    struct Case {
        const char* what;
        const char* totalIncome;
        const char* fromSpouse;  // the total income a joint assessment brings over
        const char* chargeable;
        const char* taxCharged;
        const char* income;  // statutory income (132) or gross (133) of the line
        const char* foreignTax;
        const char* sec132;
        const char* sec133;
    };
    // In the first case the share is 10,000 / 100,000 x 20,000 = 2,000.00. Section 132 gives that,
    // being below the 3,000 paid abroad; section 133 stops at half, 1,500.00. With 4,000 paid
    // abroad the half equals the share, and both give 2,000.00. The last case has a total income
    // of zero, so the proportion cannot be formed and both reliefs must be 0.00.
    const Case cases[] = {
        {"the share of the tax charged", "100,000", "0", "100,000.00", "20,000.00", "10,000", "3,000", "2,000.00",
         "1,500.00"},
        {"the tax deducted abroad limits it", "100,000", "0", "100,000.00", "20,000.00", "10,000", "1,500", "1,500.00",
         "750.00"},
        {"the share equal to the limit", "100,000", "0", "100,000.00", "20,000.00", "10,000", "4,000", "2,000.00",
         "2,000.00"},
        // YA 2010: total income 65,488, reliefs 17,100, chargeable 48,388, tax charged 3,131.56;
        // 4,000 / 65,488 x 3,131.56 = 191.2754 (not 4,000 / 48,388 x 3,131.56 = 258.87).
        {"a share of the total income, not of the chargeable income", "65,488", "0", "48,388.00", "3,131.56", "4,000",
         "600", "191.28", "191.28"},
        // Joint assessment: 8,000 / (50,000 + 30,000) x 8,000 = 800.00; half of 2,000 is 1,000.
        {"the spouse's total income brought over counts", "50,000", "30,000", "60,000.00", "8,000.00", "8,000",
         "2,000", "800.00", "800.00"},
        {"no total income: no tax to relieve", "0", "0", "0.00", "2.00", "10,000", "30,000", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = sheet(S("2010"), S("100"));
        // The two lists differ in their columns: this one has an extra field before the income, so
        // income and foreign tax stand at 3 and 4 here, but at 2 and 3 in the list for section
        // 133.
        ws->lstviewTax = {{S("1"), S("A"), S("0"), S(c.income), S(c.foreignTax)}};
        ws->LstViewtax2 = {{S("2"), S("B"), S(c.income), S(c.foreignTax)}};
        ws->set(Fig::txtTotalIncome_1, S(c.totalIncome));
        ws->set(Fig::txtIncomeTransferFrom, S(c.fromSpouse));
        // Set to a different amount from the total income in two cases, so that a share taken of
        // the chargeable income by mistake would give another figure.
        ws->set(Fig::txtChargeableIncome_1, S(c.chargeable));
        ws->set(Fig::txtTotalTaxCharged, S(c.taxCharged));
        ReCalTaxrelief(*ws);
        EXPECT_EQ(ws->text(Fig::txtSec132), S(c.sec132));
        EXPECT_EQ(ws->text(Fig::txtSec133), S(c.sec133));
        // The label repeats the relief in the box and has to follow it.
        EXPECT_EQ(ws->text(Fig::lbls132), S(c.sec132));
        // A relief typed over comes back when the box is left.
        ws->set(Fig::txtSec132, S("9.99"));
        // With a line in the list the relief is worked out again, so the 9.99 typed in is
        // replaced.
        RefreshData(*ws);
        EXPECT_EQ(ws->text(Fig::txtSec132), S(c.sec132));
    }

    // Without lines, reliefs entered by hand stay.
    auto ws = sheet(S("2010"), S("100"));
    // With both lists empty there is nothing to work the relief out from. Neither the calculation
    // nor the refresh may then overwrite the box with zero.
    ws->set(Fig::txtSec132, S("123.00"));
    ReCalTaxrelief(*ws);
    RefreshData(*ws);
    EXPECT_EQ(ws->text(Fig::txtSec132), S("123.00"));
}

TEST_F(TaxStepsTest, TotalIncomeWithPioneerIncomeAndTheTaxPayable)
{
    // No step is called in this test: setting a box sets off the figures that depend on it, and
    // they are read straight after.
    auto ws = sheet(S("2010"), S("100"));
    ws->set(Fig::txtTotal, S("40,000"));
    ws->set(Fig::txtPerintis, S("2,500"));
    EXPECT_EQ(ws->text(Fig::txtTotalIncome_0), S("42,500"));
    ws->set(Fig::txtTotal, S("0"));
    ws->set(Fig::txtPerintis, S("0"));
    // Whole ringgit as the column holds it ("0.00" until that was mended).
    EXPECT_EQ(ws->text(Fig::txtTotalIncome_0), S("0"));

    // Payable and repayment are the two sides of one difference, tax charged less deductions, and
    // neither goes below zero: 800.00 less 1,200.50 gives nothing payable and 400.50 to repay.
    struct Case {
        const char* taxCharged;
        const char* deductions;
        const char* payable;
        const char* repayment;
    };
    // The order matters to the end of the test: the last case leaves 1,234.50 as the tax charged,
    // and the check after the loop counts on it.
    const Case cases[] = {
        {"1,000.00", "1,000.00", "0.00", "0.00"},
        {"800.00", "1,200.50", "0.00", "400.50"},
        {"1,234.50", "34.00", "1,200.50", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deductions);
        ws->set(Fig::txtTotalTaxCharged, S(c.taxCharged));
        // The section 110 box is the only deduction filled on this sheet, so the total of
        // deductions must equal it.
        ws->set(Fig::txtSec110Dividend, S(c.deductions));
        EXPECT_EQ(ws->text(Fig::txtTolakan), S(c.deductions));
        EXPECT_EQ(ws->text(Fig::txtTaxPayable), S(c.payable));
        EXPECT_EQ(ws->text(Fig::txtTaxRepayment), S(c.repayment));
        EXPECT_EQ(ws->text(Fig::txtIncomeTaxPayable), S(c.payable));
    }
    // A deductions box without a number counts nothing.
    ws->set(Fig::txtTolakan, S("abc"));
    EXPECT_EQ(ws->text(Fig::txtTolakan), S("0.00"));
    EXPECT_EQ(ws->text(Fig::txtTaxPayable), S("1,234.50"));
}

// The share is chargeable income x Schedule 1 employment income / total income, where the total
// takes gross employment, sales of the first account and dividends.
TEST_F(TaxStepsTest, ScheduleOnePartXivShareOfTheChargeableIncome)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> employments;  // Schedule 1 income, gross
        std::vector<const char*> sales;                                // profit and loss accounts
        const char* dividend;
        const char* chargeable;
        const char* amount;
        const char* employment;
        const char* total;
    };
    // First case: 100,000 x 60,000 / (60,000 + 90,000) = 40,000. Second: 85,431 x 50,000 / 130,000
    // = 32,858.08, stored as 32,858. Third: the total is 60,000 + 10,000 = 70,000, so the share is
    // 60,000; with the second account's 20,000 it would be about 46,667. With no income at all the
    // total is zero and the share must still come out as 0.
    const Case cases[] = {
        {"employment and sales", {{"60,000", "60,000"}}, {"90,000"}, "", "100,000.00", "40,000", "60000", "150000"},
        {"rounded to whole ringgit", {{"50,000", "100,000"}}, {"30,000"}, "", "85,431.00", "32,858", "50000", "130000"},
        {"only the first account's sales",
         {{"60,000", "60,000"}},
         {"10,000", "20,000"},
         "",
         "70,000.00",
         "60,000",
         "60000",
         "70000"},
        {"no Schedule 1 income", {{"", "60,000"}}, {}, "40,000.00", "100,000.00", "0", "0", "100000"},
        {"no income at all", {}, {}, "", "100,000.00", "0", "0", "0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = QStringLiteral("S%1").arg(++n);
        for (const auto& [schedule1, gross] : c.employments)
            db().insertWithNewKey(S("INCOME_EMPLOYMENT"), S("EI_KEY"),
                                  {{S("EI_YA"), S("2010")},
                                   {S("EI_REF_NO"), ref},
                                   {S("EI_SCHEDULE1"), S(schedule1)},
                                   {S("EI_GROSS"), S(gross)}});
        // Inserted in the order of the list, so the first sales figure belongs to the account
        // created first.
        for (const char* sales : c.sales)
            db().insertWithNewKey(S("PROFIT_LOSS_ACCOUNT"), S("PL_KEY"),
                                  {{S("PL_REF_NO"), ref}, {S("PL_YA"), S("2010")}, {S("PL_SALES"), S(sales)}});
        if (*c.dividend)
            addOtherSource(S("2010"), ref, {{S("OS_DV_GROSS_DIVIDEND"), S(c.dividend)}});
        auto ws = sheet(S("2010"), ref);
        // Done last, since this change is what fills the Schedule 1 amount, and the income rows
        // must already be there to be read.
        ws->set(Fig::txtChargeableIncome_1, S(c.chargeable));
        EXPECT_EQ(ws->text(Fig::txtSch1Amount), S(c.amount));
        // The two parts of the fraction are checked as well as the result, so a failure tells
        // which of them is off. Both come as plain digits, without separators.
        EXPECT_EQ(Sch1EmploymentIncome(*ws), S(c.employment));
        EXPECT_EQ(Sch1TotalIncome(*ws), S(c.total));
    }
}

// On the server the load fetches the preceding year's lines ahead, by its reference number and
// year instead of its key: the same lines either way.
class PrecedingYearTest : public TaxStepsTest, public ::testing::WithParamInterface<engine_test::Engine> {
protected:
    // A fatal failure in the base SetUp returns only from that function, so it is checked before
    // going on. The server is tried only for the PostgreSQL parameter; a skip here also keeps the
    // test body from running.
    void SetUp() override
    {
        TaxStepsTest::SetUp();
        if (!HasFatalFailure() && GetParam() == engine_test::Engine::PostgreSQL && !usePostgres())
            GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    }
};
MOVREL_ON_BOTH_ENGINES(PrecedingYearTest);

TEST_P(PrecedingYearTest, ReliefsOfThePrecedingYear)
{
    addProfile(S("100"));

    // A first computation: no preceding year.
    auto first = load(update(S("2013"), S("100")));
    EXPECT_TRUE(first->gLastYearComputation.YA.isEmpty());
    EXPECT_TRUE(first->gLastYearComputation.RefNo.isEmpty());

    // The 2013 computation is given a relief of its own, 7,777, as a decoy: the load for 2015 must
    // take the 9,000 of 2014, not the figure of the older year.
    const qint64 older = keyOf(S("2013"), S("100"));
    addRelief(older, 1, S("7,777"));
    const qint64 last = update(S("2014"), S("100"));
    setStored(last, S("TC_CHILD_BELOW18"), S("2"));
    // A blank in the column, which the record is expected to give as 0.
    setStored(last, S("TC_CHILD_BELOW18_100"), S(" "));
    addRelief(last, 1, S("9,000"), 1, S("self"));
    addRelief(last, 20, S("1,000.00"), 1, S("a"));
    addRelief(last, 20, S("0.00"), 3, S("c"));
    addRelief(last, 20, S("250.50"), 2, S("b"));
    // One child under kind 14, which is expected in the list of children below 18 and not in the
    // list of those studying.
    db().insertRow(S("TAX_RELIEF_CHILD"), {{S("TC_KEY"), last},
                                           {S("TCC_KEY"), 14},
                                           {S("TCC_LINENO"), 1},
                                           {S("TCC_NAME"), S("Ali")},
                                           {S("TCC_100"), S("1,000")}});
    db().insertRow(S("TAX_RELIEF_14"), {{S("TC_KEY"), last},
                                        {S("TCR_KEY"), 17},
                                        {S("TCR_LINE"), 1},
                                        {S("TCR_NAME"), S("Insurer")},
                                        {S("TCR_AMOUNT"), S("3,000")},
                                        {S("TCR_EMP_EA_SHOW"), 1}});

    auto ws = load(update(S("2015"), S("100")));
    // A reference into the sheet, valid only while ws lives.
    const ComputationRecord& r = ws->gLastYearComputation;
    EXPECT_EQ(r.YA, S("2014"));
    EXPECT_EQ(r.RefNo, S("100"));
    EXPECT_EQ(r.ChildBelow18, S("2"));
    EXPECT_EQ(r.ChildBelow18Full, S("0"));
    EXPECT_EQ(r.ReliefRows[1][ComputationRecord::Amount], S("9,000"));
    EXPECT_EQ(r.ReliefRows[1][ComputationRecord::Note], S("self"));
    EXPECT_EQ(r.ReliefRows[2][ComputationRecord::Amount], S("0"));
    // The lines of one relief are added up: 1,000.00 + 0.00 + 250.50.
    EXPECT_EQ(r.ReliefRows[20][ComputationRecord::Amount], S("1,250.50"));
    // The note is that of the highest line number, 3, even though its amount is zero; going by the
    // order of insertion it would be b.
    EXPECT_EQ(r.ReliefRows[20][ComputationRecord::Note], S("c"));
    ASSERT_EQ(r.OtherReliefRows.count(), 3);
    EXPECT_EQ(r.OtherReliefRows[2], (QStringList{S("20"), S("2"), S("b"), S("250.50")}));
    ASSERT_EQ(r.ChildBelow18Rows.count(), 1);
    EXPECT_EQ(r.ChildBelow18Rows.cell(1, 0), S("Ali"));
    EXPECT_EQ(r.ChildBelow18Rows.cell(1, 6), S("1,000"));
    EXPECT_EQ(r.ChildStudyingRows.count(), 0);
    ASSERT_EQ(r.LifePremiumRows.count(), 1);
    EXPECT_EQ(r.LifePremiumRows[1],
              (QStringList{S("Insurer"), S(""), S(""), S("3,000"), S(""), S(""), S(""), S("1"), S("")}));
    // The working computation's own reliefs are not touched.
    EXPECT_EQ(ws->gCurComputation.ReliefRows[20][ComputationRecord::Amount], S("0"));

    // They are only offered to carry forward in the reliefs window: a recomputation without one
    // (a save's, every year's) reads none of them, and stores what it stored before.
    const QString taxBefore = stored(keyOf(S("2015"), S("100")), S("TC_TAX_PAYABLE"));
    // Declared outside the block because the observer writes into it by reference, and so must be
    // gone before this list is.
    QStringList sent;
    {
        // Let go however the runs end: a later test must not meet an observer of this one's.
        const auto forget = qScopeGuard([] { db::setStatementObserver(nullptr); });
        db::setStatementObserver([&](const QString& sql) { sent << sql; });
        computation::RecalcAllComputations(ctx(), S("SG"), S("100"));
        computation::RecomputeComputation(ctx(), keyOf(S("2015"), S("100")));
    }
    // Guards the checks below: it shows that the observer did see the statements of a
    // recomputation, in the same text as these constants. With an empty list, the checks for
    // absence would pass without proving anything.
    EXPECT_TRUE(sent.contains(computation::loading::kReliefLinesOfComputation)) << sent.join(u'\n').toStdString();
    for (const QString* preceding :
         {&computation::loading::kPrecedingComputation, &computation::loading::kPrecedingReliefLines,
          &computation::loading::kPrecedingChildLines, &computation::loading::kPrecedingPremiumLines})
        EXPECT_FALSE(sent.contains(*preceding)) << preceding->toStdString();
    EXPECT_EQ(stored(keyOf(S("2015"), S("100")), S("TC_TAX_PAYABLE")), taxBefore);
    // An ordinary load still brings the preceding year's figures, so leaving them out belongs to
    // the recomputation alone.
    EXPECT_EQ(load(keyOf(S("2015"), S("100")))->gLastYearComputation.ChildBelow18, S("2"));
}

TEST_F(TaxStepsTest, NonResidentLayoutByYearAndOtherGainsWithSection110Deductions)
{
    struct Case {
        const char* ya;
        bool sec133Open;
        bool sec132Open;
    };
    // Of the three years only 2008 has both relief boxes open: 2007 opens section 132 alone, 2009
    // section 133 alone.
    const Case cases[] = {{"2007", false, true}, {"2008", true, true}, {"2009", true, false}};
    addProfile(S("N2"), {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("T9")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ya);
        addEmployment(S(c.ya), S("N2"), S("10,000"));
        const qint64 key = update(S(c.ya), S("N2"));
        // Written into the stored computation after the update, so that the load finds an amount
        // for both reliefs. An open box must show it, and a locked one must show 0 in spite of it.
        setStored(key, S("TC_2"), S("55.00"));
        setStored(key, S("TC_SEC130"), S("66.00"));
        auto ws = load(key);
        EXPECT_EQ(ws->text(Fig::Label16), S("Tax relief S130"));
        EXPECT_EQ(ws->text(Fig::txtRelief), S("0"));
        EXPECT_TRUE(ws->isLocked("txtRelief"));
        EXPECT_FALSE(ws->isVisible("txtOnTheFirstAmount"));
        EXPECT_TRUE(ws->isVisible("txtGrossIncome"));
        EXPECT_EQ(ws->isLocked("txtSec133"), !c.sec133Open);
        EXPECT_EQ(ws->isVisible("cmdSec133"), c.sec133Open);
        EXPECT_EQ(ws->text(Fig::txtSec133), c.sec133Open ? S("55.00") : S("0"));
        EXPECT_EQ(ws->isLocked("txtSec132"), !c.sec132Open);
        EXPECT_EQ(ws->text(Fig::txtSec132), c.sec132Open ? S("66.00") : S("0"));
    }

    // The gross of the other gains that carry section 110 deductions (kinds 7 and 8).
    const qint64 os = addOtherSource(S("2009"), S("N2"), {});
    // Only kinds 7 and 8 count, so the 900 of kind 3 is left out. The sum 1,000.40 + 500.20 =
    // 1,500.60 rounds to 1,501; rounding each line first would give 1,500.
    for (const auto& [kind, gross] :
         std::vector<std::pair<int, const char*>>{{7, "1,000.40"}, {8, "500.20"}, {3, "900"}})
        db().insertRow(S("INCOME_OS_SEC110"), {{S("OS_KEY"), os}, {S("SEC_KEY"), kind}, {S("SEC_GROSS"), S(gross)}});
    auto ws = sheet(S("2009"), S("N2"));
    // The calculation goes by the key held in the sheet, so it is set by hand here.
    ws->OtherSourceKey = os;
    EXPECT_EQ(Calculate_Sec110OtherGains(*ws), 1501);
    // A key under which this test stored no lines: the sum is 0.
    ws->OtherSourceKey = os + 1;
    EXPECT_EQ(Calculate_Sec110OtherGains(*ws), 0);
}
