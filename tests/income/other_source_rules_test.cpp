// The arithmetic of an other-source record: re-gross figures, the rate file and the basis year,
// the rental computation by type, the interest with its section 110 lines, line numbers and the
// checks before a save.

#include "TestText.h"
#include "income/other_source/other_source_rules.h"

#include "platform/amount.h"
#include "platform/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace other_source;

namespace {

QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

// The rate list as the shipped file holds it, newest first.
std::vector<TaxRateRow> shippedRates()
{
    // EXPECT only records a failure and lets the function go on. ASSERT could not be used here
    // because it returns without a value. After a read error the callers therefore still get the
    // rows read up to it.
    const TaxRateList l = ReadTaxRateFile(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/TaxRate.txt"));
    EXPECT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    return l.rows;
}

// The total comes before rent and expenses here but after them in the struct, so the initializer
// reorders them. It is stored as given and not worked out: a row made with the total 5,000 alone
// has rent 0 and expenses 0, so only figures built from totals can be tested with it.
RentalProperty property(const char* no, const char* type, const char* total, bool sec4a = false,
                        const char* rent = "0", const char* expenses = "0")
{
    return {S(no), S(type), S("Jalan 1"), QString(), S(rent), S(expenses), S(total), sec4a};
}

}  // namespace

TEST(OtherSourceDividends, ReGrossFromTheNetAtTheRate)
{
    // The second case shows the rounding chain: 75.00 / 0.72 gives 104.17, 28% of that is 29.17,
    // and 104.17 - 29.17 is 75.00 again. The stated tax of 25.00 plays no part once the box is
    // ticked. At 100% the divisor 1 - rate would be zero, so every figure comes back as 0.00, even
    // with a net of 100.00.
    struct Case {
        bool ticked;
        const char* rate;
        const char* gross;
        const char* tax;
        const char* net;
        ReGrossFigures want;
    } cases[] = {
        {true, "28", "1,000.00", "280.00", "720.00", {S("28"), S("1,000.00"), S("280.00"), S("720.00")}},
        // Each figure from the two-decimal one before it.
        {true, "28", "100.00", "25.00", "75.00", {S("28"), S("104.17"), S("29.17"), S("75.00")}},
        {true, "100", "100.00", "0.00", "100.00", {S("100"), S("0.00"), S("0.00"), S("0.00")}},
        // Not ticked: the rate is cleared and the voucher's own figures are taken.
        {false, "25", "1,000", "250", "750", {S("0"), S("1,000.00"), S("250.00"), S("750.00")}},
    };
    for (const Case& c : cases) {
        const ReGrossFigures f = ReGross(c.ticked, S(c.rate), S(c.gross), S(c.tax), S(c.net));
        EXPECT_EQ(f.rate, c.want.rate) << c.net;
        EXPECT_EQ(f.dividend, c.want.dividend) << c.net;
        EXPECT_EQ(f.tax, c.want.tax) << c.net;
        EXPECT_EQ(f.net, c.want.net) << c.net;
    }
    // The voucher's own rate is tax over gross, 250 / 1,000 = 25, written without the percent sign
    // that the rate file carries. A gross of zero gives 0 instead of a division by zero.
    EXPECT_EQ(VoucherRate(S("1,000.00"), S("250.00")), S("25"));
    EXPECT_EQ(VoucherRate(S("0.00"), S("0.00")), S("0"));
}

TEST(OtherSourceDividends, TickingReGrossProposesTheRateOfTheCompanysYear)
{
    const std::vector<TaxRateRow> rates = shippedRates();
    // The year end decides which line of the file applies. A payment in March 2008 takes 26 with a
    // December year end, but with a January year end it falls into basis 2009 and takes 25. The
    // proposed rate has no percent sign, unlike the "26%" held in the file.
    struct Case {
        QDate payment;
        QDate yearEnd;
        const char* rate;
    } cases[] = {
        {D(2010, 3, 15), D(2009, 12, 31), "25"},  // basis 2010
        {D(2008, 3, 15), D(2007, 12, 31), "26"},  // basis 2008
        {D(2008, 3, 15), D(2008, 1, 31), "25"},   // year end before the payment month: basis 2009
        {D(2007, 6, 1), D(2007, 12, 31), "27"},
        {D(2006, 6, 1), D(2006, 6, 30), "28"},
        {D(2016, 6, 1), D(2016, 6, 30), "24"},
        {D(2030, 6, 1), D(2030, 6, 30), "24"},  // beyond the file: its newest rate
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedReGrossRate(rates, c.payment, c.yearEnd), S(c.rate)) << c.payment.toString().toStdString();
    // Without a rate file the resident company rate of the year stands in.
    EXPECT_EQ(ProposedReGrossRate({}, D(2008, 3, 15), D(2007, 12, 31)), S("26"));
    // Payment in March 2012 with a December 2011 year end gives basis 2012, whose built-in rate is
    // 25. The empty list must not lead to an empty proposal.
    EXPECT_EQ(ProposedReGrossRate({}, D(2012, 3, 15), D(2011, 12, 31)), S("25"));

    // Re-grossed at the proposed rate, the voucher saves without the question.
    DividendLine l;
    l.company = S("Syarikat A");
    l.gross = S("1,000.00");
    l.tax = S("250.00");
    // This is the rate the voucher was taxed at, 25, while the year expects 26%. The difference is
    // what makes the check below depend on the re-gross rate.
    l.rate = VoucherRate(l.gross, l.tax);
    // The proposal is "26" and the expected rate "26%", so the check passes only if the two forms
    // are compared as the same rate.
    l.reGrossRate = ProposedReGrossRate(rates, D(2008, 3, 15), D(2007, 12, 31));
    EXPECT_EQ(CheckVoucher(l, ExpectedRate(rates, D(2008, 3, 15), D(2007, 12, 31))), VoucherCheck::Ok);
    // A re-gross rate of 0 stands for a voucher that is not re-grossed. Its own 25 is then held
    // against the expected 26%, and the question is raised.
    l.reGrossRate = S("0");
    EXPECT_EQ(CheckVoucher(l, ExpectedRate(rates, D(2008, 3, 15), D(2007, 12, 31))), VoucherCheck::SuggestReGross);
}

TEST(OtherSourceDividends, BasisYearFromThePaymentDateAndTheYearEnd)
{
    // A fixed list keeps these cases apart from the shipped file. It has to hold both 2010 and
    // 2011, since a payment in 2010 can fall into either basis year.
    const std::vector<TaxRateRow> rates{{S("2011"), S("25%")}, {S("2010"), S("25%")}, {S("2009"), S("25%")}};
    // The months are compared, not the days: a year end of 1 March still covers a payment on 15
    // March. A January year end has passed by March, so the basis moves on to 2011. A year end two
    // years after the payment gives no basis year, shown as an empty text.
    struct Case {
        QDate payment;
        QDate yearEnd;
        const char* basis;
    } cases[] = {
        {D(2010, 3, 15), D(2009, 12, 31), "2010"},
        {D(2010, 3, 15), D(2010, 12, 31), "2010"},
        {D(2010, 3, 15), D(2010, 1, 31), "2011"},
        {D(2010, 3, 15), D(2010, 3, 1), "2010"},  // the same month
        {D(2010, 3, 15), D(2011, 6, 30), "2011"},
        {D(2010, 3, 15), D(2012, 6, 30), ""},
        {D(2008, 3, 15), D(2007, 12, 31), ""},  // no line for the payment year
    };
    for (const Case& c : cases)
        EXPECT_EQ(BasisYear(rates, c.payment, c.yearEnd), S(c.basis)) << c.yearEnd.toString().toStdString();
}

TEST(OtherSourceDividends, ExpectedRateFallsBackOnTheNewestLineForLaterYearsOnly)
{
    // The list leaves out 2009 on purpose. A basis year missing between two lines must stay
    // without a rate, while one above the newest line, 2010, borrows that line's rate.
    const std::vector<TaxRateRow> rates{{S("2010"), S("25%")}, {S("2008"), S("26%")}};
    // The rate is returned as the file writes it, percent sign included, which differs from the
    // plain number of ProposedReGrossRate.
    EXPECT_EQ(ExpectedRate(rates, D(2010, 3, 1), D(2009, 12, 31)), S("25%"));
    EXPECT_EQ(ExpectedRate(rates, D(2010, 3, 1), D(2010, 1, 31)), S("25%"));  // basis 2011: the newest line
    EXPECT_EQ(ExpectedRate(rates, D(2008, 3, 1), D(2008, 1, 31)), QString());  // basis 2009: no line, older
    EXPECT_EQ(ExpectedRate(rates, D(2012, 3, 1), D(2011, 12, 31)), S("25%"));  // payment year above the newest
    EXPECT_EQ(ExpectedRate(rates, D(2005, 3, 1), D(2004, 12, 31)), QString());
    EXPECT_EQ(ExpectedRate({}, D(2010, 3, 1), D(2009, 12, 31)), QString());
}

TEST(OtherSourceDividends, VoucherChecksInOrder)
{
    // Builds a voucher that is not re-grossed, with its rate derived from gross and tax as in the
    // tests above. The net stays unset, so the expected results must not depend on it.
    auto voucher = [](const char* company, const char* gross, const char* tax) {
        DividendLine l;
        l.company = S(company);
        l.gross = S(gross);
        l.tax = S(tax);
        l.rate = VoucherRate(l.gross, l.tax);
        l.reGrossRate = S("0");
        return l;
    };
    // Several rows break more than one rule, which fixes the order. The blank company also has a
    // 10% rate against 25%, yet the missing name is reported. A gross of -100 with tax 0 has tax
    // above gross too, but the negative amount comes first. With no expected rate at all, a
    // voucher taxed at 25% still gets the suggestion.
    struct Case {
        DividendLine line;
        const char* expected;
        VoucherCheck want;
    } cases[] = {
        {voucher("   ", "100", "10"), "25%", VoucherCheck::CompanyMissing},
        {voucher("A", "-100", "0"), "25%", VoucherCheck::NegativeAmount},
        {voucher("A", "0.00", "0"), "25%", VoucherCheck::NoDividend},
        {voucher("A", "100", "100.01"), "25%", VoucherCheck::TaxAboveGross},
        {voucher("A", "100", "100"), "100%", VoucherCheck::Ok},  // tax equal to gross passes
        {voucher("A", "1,000.00", "250.00"), "25%", VoucherCheck::Ok},
        {voucher("A", "1,000.00", "250.00"), "", VoucherCheck::SuggestReGross},
        {voucher("A", "1,000.00", "0.00"), "0%", VoucherCheck::Ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckVoucher(c.line, S(c.expected)), c.want) << c.line.gross.toStdString();
    // The whole text is compared, including the CR LF breaks and the trailing wording. The
    // expected rate is inserted with its own percent sign, so passing a bare number would change
    // the question.
    EXPECT_EQ(ReGrossQuestion(S("25%")),
              S("Suggest to re-gross the dividend income to 25%. Do you want to re-gross the dividend ?\r\n\r\n"
                "Click \"Yes\" to re-gross the dividend (recommended)\r\nClick \"No\" to continue save the record"));
}

TEST(OtherSourceDividends, TotalsOfTheListGoIntoTheStatutoryDividendIncome)
{
    Header h = emptyHeader();
    // The interest is deducted from the re-grossed total: 1,104.17 - 4.17 = 1,100.00. It has to be
    // in the header before the totals are applied.
    h.amounts[S("txtDividendInterest")] = S("4.17");
    std::vector<DividendLine> lines(2);
    lines[0].gross = S("100.00");
    lines[0].tax = S("25.00");
    lines[0].net = S("75.00");
    lines[0].reGrossDividend = S("104.17");
    lines[0].reGrossTax = S("29.17");
    lines[0].reGrossNet = S("75.00");
    lines[1].gross = S("1,000.00");
    // An empty tax counts as zero, so the tax total stays at the 25.00 of the first line.
    lines[1].tax = S("");
    lines[1].net = S("1,000.00");
    lines[1].reGrossDividend = S("1,000.00");
    lines[1].reGrossTax = S("0.00");
    lines[1].reGrossNet = S("1,000.00");
    ApplyDividendTotals(h, lines);
    EXPECT_EQ(h.amount(S("txtTotalX")), S("1,100.00"));
    EXPECT_EQ(h.amount(S("txtTotalY")), S("25.00"));
    EXPECT_EQ(h.amount(S("txtReGrossDividend")), S("1,104.17"));
    // The gross dividend follows the re-grossed sum of 104.17 + 1,000.00, not the 1,100.00 of the
    // vouchers' own gross amounts.
    EXPECT_EQ(h.amount(S("txtDividendGross")), S("1,104.17"));
    EXPECT_EQ(h.amount(S("txtDividendIncome")), S("1,100.00"));
    // Removing the last voucher brings the gross to zero but leaves the interest in the header.
    // The result is -4.17 and is not raised to zero here; the check before a save is what refuses
    // a negative statutory dividend.
    ApplyDividendTotals(h, {});
    EXPECT_EQ(h.amount(S("txtDividendIncome")), S("-4.17"));
}

TEST(OtherSourceRateFile, ReadsUpToTheFirstBadLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TaxRate.txt"));
    // A bad line sets the error but keeps the rows read before it, so the row count and the error
    // have to be checked together. Fields after the second are ignored.
    struct Case {
        QStringList lines;
        int rows;
        bool error;
    } cases[] = {
        {{S("2010, 25% ,ignored"), S("2009,25%")}, 2, false},
        {{S("2010,25%"), S(""), S("2008,26%")}, 1, true},  // an empty line ends the reading
        {{S("2010,25%"), S("2009")}, 1, true},
        {{S("2010,25%"), S("")}, 1, true},  // a trailing empty line too
    };
    for (const Case& c : cases) {
        files::writeLines(path, c.lines);
        const TaxRateList l = ReadTaxRateFile(path);
        EXPECT_EQ(static_cast<int>(l.rows.size()), c.rows) << c.lines.join('|').toStdString();
        EXPECT_EQ(!l.error.isEmpty(), c.error) << c.lines.join('|').toStdString();
    }
    // The blanks around the rate must be gone from the stored text, since later comparisons use
    // values such as "25%".
    files::writeLines(path, {S("2010, 25% ,x")});
    EXPECT_EQ(ReadTaxRateFile(path).rows.front().rate, S("25%"));
    // A file that cannot be found gives no rows and an error text, so a caller can tell it from a
    // list that was read without trouble.
    const TaxRateList missing = ReadTaxRateFile(dir.filePath(QStringLiteral("none.txt")));
    EXPECT_TRUE(missing.rows.empty());
    EXPECT_FALSE(missing.error.isEmpty());
}

// The rate file is read as the other lists of the program folder are: a byte-order mark and CR
// LF line ends are no part of a year or a rate, and a field that is no year or no whole
// percentage stops the reading at its line, which the message names.
TEST(OtherSourceRateFile, ReadAsTheOtherListsAreWithABadFieldNamedByItsLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TaxRate.txt"));
    // The first literal is split after the byte-order mark because a hex escape takes in every hex
    // digit that follows it, and the 2 of 2026 would become part of it. That file also ends in CR
    // LF, which closes the last line and does not count as an empty one.
    struct Case {
        QByteArray file;
        int rows;
        const char* error;  // empty: read whole
    } cases[] = {
        {"\xEF\xBB\xBF" "2026,24%\r\n2025,24%\r\n", 2, ""},
        {"2026,24%\r\n2025,abc%\r\n2024,24%\r\n", 1, "TaxRate.txt, line 2: the rate \"abc%\" is not a whole percentage"},
        {"2026,24\r\n", 0, "TaxRate.txt, line 1: the rate \"24\""},
        {"2026,24.5%\r\n", 0, "line 1: the rate \"24.5%\""},
        {"2026,24%\r\n20X5,24%\r\n", 1, "TaxRate.txt, line 2: the year of assessment \"20X5\" is not a year of four digits"},
        {"2026,24%\r\n2025,\x81%\r\n", 1, "TaxRate.txt, line 2: the byte 0x81"},
    };
    for (const Case& c : cases) {
        QFile f(path);
        // The file is opened without the text flag, so the bytes reach the disk as written in the
        // case, with no line-end conversion and no change to the invalid byte.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        // Closing flushes the buffered bytes; the reader opens the file by its path and could
        // otherwise find it empty or cut short.
        f.close();
        const TaxRateList l = ReadTaxRateFile(path);
        EXPECT_EQ(static_cast<int>(l.rows.size()), c.rows) << c.file.toStdString();
        // A case may give only part of the message, as the "24.5%" row does. An empty expectation
        // is handled apart, because every text contains the empty one and the test would pass
        // whatever the error.
        EXPECT_TRUE(*c.error ? l.error.contains(S(c.error)) : l.error.isEmpty()) << l.error.toStdString();
        // Two cases may leave few or no rows, and front() on an empty vector is undefined.
        // Comparing the first year exactly also shows that no byte-order mark is left in front of
        // it.
        if (!l.rows.empty()) {
            EXPECT_EQ(l.rows.front().year, S("2026"));
        }
    }
}

TEST(OtherSourceRateFile, ShippedFileHoldsTheResidentCompanyRateOfEveryYearNewestFirst)
{
    const std::vector<TaxRateRow> rows = shippedRates();
    // Stops the test before front() and back() are used on a short list. With 26 strictly falling
    // years from 2026 down to 2001 no year can be missing or repeated. A new year's line in the
    // file means changing this count and the first year below.
    ASSERT_EQ(rows.size(), 26u);
    // Starts above any year in the file so that the first row passes the falling-order check.
    int previous = 9999;
    for (const TaxRateRow& r : rows) {
        const int y = r.year.toInt();
        EXPECT_LT(y, previous);
        previous = y;
        const int want = y <= 2006 ? 28 : y == 2007 ? 27 : y == 2008 ? 26 : y <= 2015 ? 25 : 24;
        EXPECT_EQ(r.rate, QString::number(want) + QLatin1Char('%')) << y;
    }
    EXPECT_EQ(rows.front().year, S("2026"));
    EXPECT_EQ(rows.back().year, S("2001"));
}

TEST(OtherSourceRentals, StatutoryIncomeByTypeWithLossesBeforeAndAfter2011)
{
    // In the three-row case type A sums to 5,000 - 8,000 = -3,000 and B to 4,000. For 2010 A
    // counts as 0 and the result is 4,000; for 2011 the loss is set off and leaves 1,000. With A
    // alone in 2011 the overall figure stops at 0. The section 4(a) total keeps its sign. In the
    // last case 2,000 + 1,234.50 = 3,234.50 is shown as 3,235, the half rounded up.
    struct Case {
        const char* ya;
        std::vector<RentalProperty> properties;
        const char* rent;
        const char* expenses;
        const char* statutory;
        const char* sec4a;
    } cases[] = {
        {"2010", {}, "0", "0", "0", "0"},
        {"2010", {property("1", "House", "9,500", false, "12,000", "2,500")}, "12,000", "2,500", "9,500", "0"},
        {"2010", {property("1", "House", "9,500", true, "12,000", "2,500")}, "0", "0", "0", "9,500"},
        {"2010", {property("1", "House", "-700", true)}, "0", "0", "0", "-700"},
        // A type's loss is nothing before 2011 and reduces the other types from 2011.
        {"2010",
         {property("1", "A", "5,000"), property("2", "A", "-8,000"), property("3", "B", "4,000")},
         "0",
         "0",
         "4,000",
         "0"},
        {"2011",
         {property("1", "A", "5,000"), property("2", "A", "-8,000"), property("3", "B", "4,000")},
         "0",
         "0",
         "1,000",
         "0"},
        {"2011", {property("1", "A", "5,000"), property("2", "A", "-8,000")}, "0", "0", "0", "0"},
        // Types compare without surrounding blanks; a blank type takes no part.
        {"2010",
         {property("1", "House", "3,000"), property("2", "House ", "-1,000"), property("3", "Shop", "-500"),
          property("4", "  ", "700")},
         "0",
         "0",
         "2,000",
         "0"},
        {"2011",
         {property("1", "House", "3,000"), property("2", "House ", "-1,000"), property("3", "Shop", "-500")},
         "0",
         "0",
         "1,500",
         "0"},
        // Ticked rows leave their type's total, in both rules.
        {"2011",
         {property("1", "A", "-3,000", true), property("2", "A", "2,000"), property("3", "B", "1,234.50")},
         "0",
         "0",
         "3,235",
         "-3,000"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh header, so no figure can be carried over from the case
        // before.
        Header h = emptyHeader();
        ApplyRentalTotals(h, c.properties, S(c.ya));
        const std::string label = std::string(c.ya) + " with " + std::to_string(c.properties.size());
        EXPECT_EQ(h.amount(S("txtRentReceived")), S(c.rent)) << label;
        EXPECT_EQ(h.amount(S("txtDirectExpenses")), S(c.expenses)) << label;
        EXPECT_EQ(h.amount(S("txtRentalIncome")), S(c.statutory)) << label;
        EXPECT_EQ(h.amount(S("txtSec4A")), S(c.sec4a)) << label;
    }
}

TEST(OtherSourceRentals, BreakdownFollowsTheRulesOfTheRecord)
{
    // House has one ordinary and one ticked property, so its total must be 2,000 and not 2,500.
    // Land has only a ticked one and gets no row.
    const std::vector<RentalProperty> list{property("1", "House", "2,000"), property("2", "House", "500", true),
                                           property("3", "Shop", "-700"), property("4", "Land", "-100", true)};
    auto rows = RentalBreakdown(list, S("2010"));
    // Guards the indexing below. The rows come in the order in which the types first appear in the
    // list.
    ASSERT_EQ(rows.size(), 2u);  // a type with only section 4(a) properties has no statutory income
    EXPECT_EQ(rows[0].type, S("House"));
    EXPECT_EQ(rows[0].total, S("2,000"));
    EXPECT_EQ(rows[0].statutory, S("2,000"));
    // The total shows the loss in either year; only the statutory column applies the rule of the
    // year, 0 for 2010 and -700 for 2011.
    EXPECT_EQ(rows[1].total, S("-700"));
    EXPECT_EQ(rows[1].statutory, S("0"));
    rows = RentalBreakdown(list, S("2011"));
    EXPECT_EQ(rows[1].statutory, S("-700"));
}

TEST(OtherSourceRentals, DeletingRenumbersAndEveryExpenseFollowsItsProperty)
{
    // Property 1 was edited and stands last: the rows are not in number order.
    std::vector<RentalProperty> props{property("2", "A", "0"), property("3", "B", "0"), property("1", "C", "0")};
    // The last field is the number of the property the expense belongs to; the second is the
    // expense's own number.
    std::vector<RentalExpense> expenses{{kFixedExpense, S("1"), S(""), S("10"), S("1")},
                                        {kFixedExpense, S("1"), S(""), S("20"), S("2")},
                                        {kOtherExpense, S("1"), S("Paint"), S("30"), S("3")}};
    // The index is a position, not a property number: position 0 holds number 2, type A. Its
    // expense of 20 goes with it, B changes from 3 to 1 and C from 1 to 2. The expenses must be
    // mapped from old to new numbers in one go. Changing 3 to 1 first and then 1 to 2 would hand
    // B's line to C.
    DeleteProperty(props, expenses, 0);
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0].type, S("B"));
    EXPECT_EQ(props[0].no, S("1"));
    EXPECT_EQ(props[1].type, S("C"));
    EXPECT_EQ(props[1].no, S("2"));
    ASSERT_EQ(expenses.size(), 2u);
    EXPECT_EQ(expenses[0].amount, S("10"));  // property C's
    EXPECT_EQ(expenses[0].rentId, S("2"));
    EXPECT_EQ(expenses[1].amount, S("30"));  // property B's
    EXPECT_EQ(expenses[1].rentId, S("1"));

    // An edited property keeps its place and takes its new lines.
    RentalProperty edited = props[0];
    edited.type = S("Shop");
    // The new line arrives without a property number and is given that of the edited property. It
    // replaces the old 30 for paint, so property 1 again has one expense, and property 2 keeps its
    // own.
    PutProperty(props, expenses, edited, {{kFixedExpense, S("2"), S("note"), S("5"), QString()}});
    EXPECT_EQ(props[0].type, S("Shop"));
    EXPECT_EQ(ExpensesOf(expenses, S("1")).size(), 1u);
    EXPECT_EQ(ExpensesOf(expenses, S("1"))[0].rentId, S("1"));
    EXPECT_EQ(ExpensesOf(expenses, S("2")).size(), 1u);
}

TEST(OtherSourceRentals, PropertyDialogFigures)
{
    // The expenses add up to 1,300.40, with the empty box as zero. The other expenses of 199.50
    // make 1,499.90, shown as 1,500 in whole units, and 12,000 less that is 10,500.
    const PropertyFigures f =
        PropertyTotals(S("12,000"), {S("100"), S("200.4"), S("0"), S(""), S("1,000"), S("0")}, S("199.50"));
    EXPECT_EQ(f.totalExpenses, S("1,500"));
    EXPECT_EQ(f.net, S("10,500"));
    // Expenses above the rent give a negative net, which is kept because a property's loss matters
    // for the total of its type.
    EXPECT_EQ(PropertyTotals(S("100"), {S("300")}, S("0")).net, S("-200"));
}

TEST(OtherSourceLines, NewNumberIsTheHighestPlusOne)
{
    EXPECT_EQ(NextNumber(QStringList{}), S("1"));
    EXPECT_EQ(NextNumber(QStringList{S("1"), S("2"), S("3")}), S("4"));
    // After a gap the count plus one would repeat a number in use.
    EXPECT_EQ(NextNumber(QStringList{S("1"), S("3")}), S("4"));
    // Blanks around a number are ignored and a text that is no number is passed over, so the
    // highest is 7 and the next 8.
    EXPECT_EQ(NextNumber(QStringList{S(" 7 "), S("x")}), S("8"));
}

TEST(OtherSourceInterest, StatutoryInterestWithSection110Lines)
{
    // The first field is the kind of line. The 9,999.00 stands under code 5 and must stay out of
    // the totals for code 3, which are 1,000.00 + 250.50 = 1,250.50 gross and 50 + 12.53 = 62.53
    // tax.
    const std::vector<Sec110Line> lines{{S("3"), S("1"), S("Bank A"), S("R1"), S("05 Jan 2008"), S("1,000.00"), S("50")},
                                        {S("5"), S("1"), S("Pub"), S("R2"), S(""), S("9,999.00"), S("0")},
                                        {S("3"), S("2"), S("Bank B"), S("R3"), S(""), S("250.50"), S("12.53")}};
    // Gross is loan interest less expenses, and income adds the section 110 gross: 5,000 - 1,000 =
    // 4,000, plus 1,250.50 makes 5,250.50. A negative gross is carried on, so -500.00 gives
    // 750.50. An empty expenses box counts as zero.
    struct Case {
        const char* loan;
        const char* expenses;
        const char* gross;
        const char* income;
    } cases[] = {
        {"5,000.00", "1,000.00", "4,000.00", "5,250.50"},
        {"1,000.00", "1,500.00", "-500.00", "750.50"},
        {"0", "", "0.00", "1,250.50"},
    };
    for (const Case& c : cases) {
        Header h = emptyHeader();
        h.amounts[S("txtInterestLoan")] = S(c.loan);
        h.amounts[S("txtInterestExpenses")] = S(c.expenses);
        // The section 110 total has to be in the header before ApplyInterest runs, since that call
        // works from the header alone and never sees the lines.
        h.amounts[S("txtInterestGrossInterest100")] = TotalsOf(LinesOfCode(lines, S("3"))).gross;
        ApplyInterest(h);
        EXPECT_EQ(h.amount(S("txtInterestGrossInterest100")), S("1,250.50"));
        EXPECT_EQ(h.amount(S("txtInterestGross")), S(c.gross)) << c.loan;
        EXPECT_EQ(h.amount(S("txtInterestIncome")), S(c.income)) << c.loan;
    }
    EXPECT_EQ(TotalsOf(LinesOfCode(lines, S("3"))).tax, S("62.53"));

    // A box that holds no number leaves the figures as they were.
    Header h = emptyHeader();
    h.amounts[S("txtInterestGross")] = S("7.00");
    // Unlike an empty box, a text that cannot be read as a number is not taken as zero; the
    // calculation leaves the 7.00 standing.
    h.amounts[S("txtInterestLoan")] = S("1.2.3");
    ApplyInterest(h);
    EXPECT_EQ(h.amount(S("txtInterestGross")), S("7.00"));

    // Replacing one kind's lines keeps the others in place and puts the kind last.
    const auto replaced = ReplaceLinesOfCode(lines, S("3"), {lines[0]});
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0].code, S("5"));
    EXPECT_EQ(replaced[1].payer, S("Bank A"));
}

TEST(OtherSourceRecord, RoyaltyAndOtherGains)
{
    // Royalty is 2,000 + 500 = 2,500 and the other gains are 100 + 200 + 300 = 600. The trust
    // amount is given without decimals to show that the total is formatted whatever the form of
    // its parts.
    Header h = emptyHeader();
    h.amounts[S("txtRoyaltyGross")] = S("2,000.00");
    h.amounts[S("txtRoyalty110")] = S("500.00");
    h.amounts[S("txtOtherGainProfit")] = S("100.00");
    h.amounts[S("txtOtherGainProfit110")] = S("200.00");
    h.amounts[S("txtIncomeTrust110")] = S("300");
    ApplyRoyalty(h);
    ApplyOtherGains(h);
    EXPECT_EQ(h.amount(S("txtRoyaltyIncome")), S("2,500.00"));
    EXPECT_EQ(h.amount(S("txtOtherGainsProfitTotal")), S("600.00"));
}

TEST(OtherSourceRecord, StoredHeaderMadeReadyForEditing)
{
    // The stored total and its parts are compared as amounts, not as texts, so "1000" agrees with
    // "1,000" and keeps its form. In the second case 500 + 400 is 900, and the total is replaced
    // by "900.00".
    struct Case {
        const char* total;
        const char* gains;
        const char* gains110;
        const char* trust;
        const char* shown;
    } cases[] = {
        {"1000", "1,000", "0", "0", "1000"},  // agrees with its parts: kept as stored
        {"1000", "500", "400", "0", "900.00"},
        {"0", "0", "0", "0", "0"},
    };
    for (const Case& c : cases) {
        Header h = emptyHeader();
        h.amounts[S("txtOtherGainsProfitTotal")] = S(c.total);
        h.amounts[S("txtOtherGainProfit")] = S(c.gains);
        h.amounts[S("txtOtherGainProfit110")] = S(c.gains110);
        h.amounts[S("txtIncomeTrust110")] = S(c.trust);
        h.amounts[S("txtDividendGross")] = S("300");
        h.amounts[S("txtDividendInterest")] = S("500.00");
        h.amounts[S("txtDividendIncome")] = S("999");
        // The flag says that the record has vouchers. Only then is the stored 999 dropped for 300
        // - 500.00 = -200.00.
        PrepareForEdit(h, true);
        EXPECT_EQ(h.amount(S("txtOtherGainsProfitTotal")), S(c.shown)) << c.total;
        EXPECT_EQ(h.amount(S("txtIncomeTrust110")), amount::formatTwo(amount::parse(S(c.trust))));
        // The statutory dividend income follows the gross and the interest, whatever was stored.
        EXPECT_EQ(h.amount(S("txtDividendIncome")), S("-200.00"));
    }
}

// A record without vouchers (one brought from another office holds its statutory dividend
// income alone, the gross 0) keeps the figure it stores; with vouchers it is worked out.
TEST(OtherSourceRecord, HouseFourARecordWithoutVouchersKeepsItsStoredStatutoryDividend)
{
    // Without vouchers the stored text comes back unchanged, comma or not, even when a gross of
    // 500 is present. With vouchers the figure follows the gross, so a gross of 0 turns a stored
    // 1201.00 into 0.00.
    struct Case {
        bool vouchers;
        const char* gross;
        const char* stored;
        const char* shown;
    } cases[] = {
        {false, "0", "1201.00", "1201.00"},
        {false, "", "1,201.00", "1,201.00"},
        {false, "500", "450.00", "450.00"},
        {true, "0", "1201.00", "0.00"},
        {true, "1,500.00", "1201.00", "1,500.00"},
    };
    for (const Case& c : cases) {
        Header h = emptyHeader();
        h.amounts[S("txtDividendGross")] = S(c.gross);
        h.amounts[S("txtDividendIncome")] = S(c.stored);
        PrepareForEdit(h, c.vouchers);
        EXPECT_EQ(h.amount(S("txtDividendIncome")), S(c.shown)) << c.vouchers << " " << c.gross;
    }
}

TEST(OtherSourceRecord, ChecksBeforeSaveInOrder)
{
    // Where two figures are wrong the first check wins: a negative dividend on tab 0 hides the
    // negative rent on tab 1, and gross interest is reported before net. The tab is -1 for
    // messages about the reference or the year, which belong to no tab. Zero passes, and only
    // amounts below it are refused.
    struct Case {
        std::vector<std::pair<const char*, const char*>> amounts;
        const char* prefix;
        const char* ya;
        const char* message;  // empty: passes
        int tab;
    } cases[] = {
        {{}, "SG", "2010", "", -1},
        {{}, " ", "2010", "Reference No. expected !", -1},
        {{}, "SG", "", "Year of Assessement expected !", -1},
        {{{"txtDividendIncome", "-0.01"}, {"txtRentalIncome", "-1"}}, "SG", "2010",
         "Statutory Dividend Income cannot be less than 0 !", 0},
        {{{"txtRentalIncome", "-1"}}, "SG", "2010", "Net Rental Income cannot be less than 0 !", 1},
        {{{"txtInterestGross", "-500.00"}, {"txtInterestIncome", "-500.00"}}, "SG", "2010",
         "Gross Interest Income cannot be less than 0 !", 2},
        {{{"txtInterestIncome", "-1.00"}}, "SG", "2010", "Net Interest Income cannot be less than 0 !", 2},
        {{{"txtDividendIncome", "0.00"}, {"txtInterestIncome", "0"}}, "SG", "2010", "", -1},
        // A negative amount typed into a box and saved without leaving it.
        {{{"txtRoyaltyGross", "-1.00"}, {"txtRoyaltyIncome", "-1.00"}}, "SG", "2010", "Not a valid number !", 3},
        {{{"txtDividendInterest", "-5"}}, "SG", "2010", "Not a valid number !", 0},
    };
    for (const Case& c : cases) {
        Header h = emptyHeader();
        h.prefix = S(c.prefix);
        // The number is filled in every case, so the blank prefix alone brings up the message
        // about the reference.
        h.refNo = S("123");
        h.ya = S(c.ya);
        // The figures are set directly and not calculated, so a case can hold one negative result
        // without the inputs that would lead to it.
        for (const auto& [box, value] : c.amounts)
            h.amounts[S(box)] = S(value);
        const auto r = CheckNewRecord(h);
        // A record that passes returns no result, which is turned into an empty text so that it
        // can be compared with the empty message of the case.
        EXPECT_EQ(r ? r->message : QString(), S(c.message));
        if (r) {
            EXPECT_EQ(r->tab, c.tab) << c.message;
        }
    }
}
