#include "TestText.h"
#include "HeldYears.h"

#include "reference/tax_scale.h"

#include "platform/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace reference;

namespace {

// A small file: the scales in mixed order, an old scale that no year takes, and a short line of
// a scale other than the ones loaded.
const QStringList kFixture = {
    S("2015|2|B|5001|999999999|5,000 pertama|Setiap ringgit berikutnya|100|1|0|0|L"),
    S("2005|1|A|0|999999999||Semua|0|9|0|0|L"),
    S("2010|1|A|0|2500||2,500 pertama|0|0|0|0|"),
    S("2010|2| B |2501|999999999| 2,500 pertama |Setiap ringgit berikutnya|100|24.5|0|0| L |extra"),
    S("2013|1|A|0|5000"),
    S("2015|1|A|0|5000||5,000 pertama|0|0|0|0|"),
};

}  // namespace

TEST(TaxScale, YearsTakeTheScaleInForce)
{
    struct Case {
        const char* year;
        std::optional<int> scale;
    };
    // clang-format off
    const Case cases[] = {
        {"2001", 2001}, {"2002", 2008}, {"2008", 2008}, {"2009", 2009}, {"2010", 2010}, {"2011", 2010},
        {"2012", 2010}, {"2013", 2013}, {"2014", 2013}, {"2015", 2015},
        {"2011 ", 2010},           // the box's blanks
        {"2009.5", std::nullopt},  // between two scales
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(scaleForYear(S(c.year)), c.scale) << c.year;
    // A year whose law is not held takes the scale of the last year held.
    EXPECT_EQ(scaleForYear(testing_support::yaNotHeld(5)), scaleForYear(testing_support::lastHeldYa()));

    // Only the years of the scale of YA 2002 to 2008 keep what the table holds; YA 2001, whose
    // rows earlier versions stored with that scale, is read from the file again.
    EXPECT_TRUE(keepsStoredScale(S("2008")));
    EXPECT_TRUE(keepsStoredScale(S("2002")));
    EXPECT_FALSE(keepsStoredScale(S("2001")));
    EXPECT_FALSE(keepsStoredScale(S("2009")));
    EXPECT_FALSE(keepsStoredScale(S("2015")));
}

TEST(TaxScale, ALoadTakesTheLinesOfTheYearsScaleUnderTheYear)
{
    const Parsed<TaxBand> y2011 = loadScaleForYear(kFixture, S("2011"));
    ASSERT_TRUE(y2011.ok()) << y2011.error->description().toStdString();
    ASSERT_EQ(y2011.rows.size(), 2u);
    const TaxBand& b = y2011.rows[1];
    EXPECT_EQ(b.TC_YEAR, S("2011"));  // the year loaded, not the scale's first year
    EXPECT_EQ(b.line, 4);
    EXPECT_EQ(b.TC_BAND_NO, 2);
    EXPECT_EQ(b.TC_CATEGORY, S(" B "));  // texts as they stand
    EXPECT_EQ(b.TC_CHARGEABLE_INCOME_FIRST, 2501);
    EXPECT_EQ(b.TC_CHARGEABLE_INCOME_NEXT, 999999999);
    EXPECT_EQ(b.TC_DESC_FIRST, S(" 2,500 pertama "));
    EXPECT_EQ(b.TC_DESC_NEXT, S("Setiap ringgit berikutnya"));
    EXPECT_EQ(b.TC_RATE_FIRST, 100);
    EXPECT_EQ(b.TC_RATE_NEXT, 24.5);
    EXPECT_EQ(b.TC_ROWSTATUS, S(" L "));
    EXPECT_TRUE(b.isLast());
    EXPECT_FALSE(y2011.rows[0].isLast());

    // The 2015 scale, whose lines stand apart in the file; the 2005 line is never taken, so a
    // year before 2009 gets the 2008 scale, which this file lacks: no band, and no failure.
    EXPECT_EQ(loadScaleForYear(kFixture, S("2015")).rows.size(), 2u);
    const Parsed<TaxBand> y2005 = loadScaleForYear(kFixture, S("2005"));
    EXPECT_TRUE(y2005.ok());
    EXPECT_TRUE(y2005.rows.empty());
}

TEST(TaxScale, ABadLineStopsTheLoad)
{
    struct Case {
        const char* what;
        QStringList lines;
        const char* year;
        int bands;  // bands of the lines before the bad one
        int errorLine;
    };
    const Case cases[] = {
        {"a short line of the scale loaded", kFixture, "2014", 0, 5},
        {"a blank line, whatever the year", QStringList(kFixture) << S("") << kFixture[0], "2015", 2, 7},
        {"a line that does not begin with a year, in another scale",
         QStringList{kFixture[0], S("Scale 2010|1|A|0|2500||x|0|0|0|0|"), kFixture[5]}, "2015", 1, 2},
        {"a number field that is not a number", QStringList{kFixture[5], S("2015|2|B|5,001|999999999|x|y|100|1|0|0|L")},
         "2015", 1, 2},
    };
    for (const Case& c : cases) {
        const Parsed<TaxBand> p = loadScaleForYear(c.lines, S(c.year));
        EXPECT_EQ(static_cast<int>(p.rows.size()), c.bands) << c.what;
        EXPECT_EQ(p.error ? p.error->line : 0, c.errorLine) << c.what;
    }
}

TEST(TaxScale, AScaleThatCannotChargeEveryIncomeOnceIsRefusedAtItsLine)
{
    const QString low = S("2015|1|A|0|5000||5,000 pertama|0|0|0|0|");
    const QString top = S("2015|2|B|5001|999999999|5,000 pertama|Setiap ringgit berikutnya|100|1|0|0|L");
    struct Case {
        const char* what;
        QStringList lines;
        int errorLine;
        const char* reason;
    };
    const Case cases[] = {
        {"a good scale", {low, top}, 0, ""},
        {"nan", {low, S("2015|2|B|5001|999999999|x|y|100|nan|0|0|L")}, 2, "TC_RATE_NEXT"},
        {"inf", {S("2015|1|A|0|inf||x|0|0|0|0|"), top}, 1, "TC_CHARGEABLE_INCOME_NEXT"},
        {"an exponent", {low, S("2015|2|B|5001|1e9|x|y|100|1|0|0|L")}, 2, "TC_CHARGEABLE_INCOME_NEXT"},
        {"a negative rate", {low, S("2015|2|B|5001|999999999|x|y|100|-5|0|0|L")}, 2, "TC_RATE_NEXT"},
        {"a rate above 100", {low, S("2015|2|B|5001|999999999|x|y|150|1|0|0|L")}, 2, "above 100"},
        {"a band number twice", {low, top, S("2015|2|C|1000000000|1000000001|x|y|100|1|0|0|")}, 3, "twice"},
        {"overlapping bands", {S("2015|1|A|0|6000||x|0|0|0|0|"), top}, 2, "inside band 1"},
        {"a band that ends before it starts", {S("2015|1|A|5000|0||x|0|0|0|0|"), top}, 1, "above its end"},
        {"no last band", {low, S("2015|2|B|5001|999999999|x|y|100|1|0|0|")}, 2, "not marked \"L\""},
        {"the last band below another", {S("2015|1|A|0|5000||x|0|0|0|0|L"), top}, 1, "only the highest"},
        {"another scale's fault does not count",
         {low, top, S("2010|1|A|0|nan||x|0|0|0|0|"), S("2010|1|A|0|5|x|y|100|1|0|0|")},
         0,
         ""},
    };
    for (const Case& c : cases) {
        const Parsed<TaxBand> p = loadScaleForYear(c.lines, S("2015"));
        EXPECT_EQ(p.error ? p.error->line : 0, c.errorLine) << c.what;
        if (p.error) {
            EXPECT_TRUE(p.error->reason.contains(QLatin1String(c.reason)))
                << c.what << ": " << p.error->reason.toStdString();
        }
    }
    // A value is quoted short, however long the field.
    const QString huge = S("2015|1|A|0|") + QString(100000, QLatin1Char('9')) + S("x||x|0|0|0|0|");
    const Parsed<TaxBand> p = loadScaleForYear({huge, top}, S("2015"));
    ASSERT_TRUE(p.error);
    EXPECT_LT(p.error->description().size(), 200);
}

TEST(TaxScale, TaxOnAnAmountFromTheBandThatHoldsIt)
{
    // Listed out of band order: the lowest band number is looked at first.
    const std::vector<TaxBand> bands = [] {
        std::vector<TaxBand> b(3);
        b[0] = {};
        b[0].TC_BAND_NO = 2;
        b[0].TC_CHARGEABLE_INCOME_FIRST = 5001;
        b[0].TC_CHARGEABLE_INCOME_NEXT = 20000;
        b[0].TC_RATE_FIRST = 100;
        b[0].TC_RATE_NEXT = 24.5;
        b[0].TC_TAX_FIRST = 10.005;
        b[1].TC_BAND_NO = 1;
        b[1].TC_CHARGEABLE_INCOME_FIRST = 0;
        b[1].TC_CHARGEABLE_INCOME_NEXT = 5000;
        b[1].TC_RATE_NEXT = 0;
        b[2].TC_BAND_NO = 3;  // overlaps band 2: never reached for its amounts
        b[2].TC_CHARGEABLE_INCOME_FIRST = 5001;
        b[2].TC_CHARGEABLE_INCOME_NEXT = 999999999;
        b[2].TC_RATE_FIRST = 100;
        b[2].TC_RATE_NEXT = 50;
        b[2].TC_ROWSTATUS = S("L");
        return b;
    }();

    struct Case {
        double x;
        int band;  // 0: none
        double firstIncome, balanceIncome, firstTax, balanceTax;
    };
    const Case cases[] = {
        {2500, 1, 2500, 0, 0, 0},         // a band from 0: the whole amount is "on the first"
        {5000, 1, 5000, 0, 0, 0},         // the upper limit is in the band
        {5001, 2, 5000, 1, 10.01, 0.25},  // 10.005 and 0.245 round half away from zero
        {20000, 2, 5000, 15000, 10.01, 3675},
        {20001, 3, 5000, 15001, 0, 7500.5},
        // The last band has no upper limit: its 999,999,999 only ends the list's line.
        {5e9, 3, 5000, 5e9 - 5000, 0, 2499997500},
        {5000.5, 0, 0, 0, 0, 0},  // between two bands
        {-1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<ScaleTax> t = taxOnScale(bands, c.x);
        if (c.band == 0) {
            EXPECT_FALSE(t) << c.x;
            continue;
        }
        ASSERT_TRUE(t) << c.x;
        EXPECT_EQ(t->band->TC_BAND_NO, c.band) << c.x;
        EXPECT_DOUBLE_EQ(t->firstIncome, c.firstIncome) << c.x;
        EXPECT_DOUBLE_EQ(t->balanceIncome, c.balanceIncome) << c.x;
        EXPECT_DOUBLE_EQ(t->firstTax, c.firstTax) << c.x;
        EXPECT_DOUBLE_EQ(t->balanceTax, c.balanceTax) << c.x;
        EXPECT_DOUBLE_EQ(t->total(), c.firstTax + c.balanceTax) << c.x;
    }
}

// The file as an office's editor may save it: line ends of either kind, with or without the
// byte-order mark of UTF-8, read alike.
TEST(TaxScale, LineEndsAndAByteOrderMarkReadAlike)
{
    QTemporaryDir dir;
    const QByteArray lines[] = {"2015|1|A|0|5000||5,000 pertama|0|0|0|0|",
                                "2015|2|B|5001|999999999|5,000 pertama|Setiap ringgit berikutnya|100|1|0|0|L"};
    struct Case {
        const char* what;
        QByteArray head;
        QByteArray end;
    };
    const Case cases[] = {{"LF", "", "\n"}, {"CRLF", "", "\r\n"}, {"CRLF and a BOM", "\xEF\xBB\xBF", "\r\n"},
                          {"LF and a BOM", "\xEF\xBB\xBF", "\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(S("TaxSchedule.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.head + lines[0] + c.end + lines[1] + c.end);
        f.close();
        const Parsed<TaxBand> p = readScaleForYear(path, S("2015"));
        ASSERT_TRUE(p.ok()) << p.error->description().toStdString();
        ASSERT_EQ(p.rows.size(), 2u);
        EXPECT_TRUE(p.rows[1].isLast());
        EXPECT_EQ(p.rows[1].TC_ROWSTATUS, S("L"));
        const auto tax = taxOnScale(p.rows, 6000);
        ASSERT_TRUE(tax.has_value());
        EXPECT_EQ(tax->total(), 10);
    }
}

// A 63 MB code list took 622 MB to read, a 63 MB tax scale 626 MB and 11.5 s, and gave 759,313
// bands for one year without a word. Each kind of file is refused by name beyond what its kind
// holds (in bytes or in lines), before its lines are read; a scale's bands that the table would
// store as one band number twice are refused at their line.
TEST(TaxScale, HostileRoundEachKindOfFileHasALimitThatFitsIt)
{
    QTemporaryDir dir;
    const auto put = [&](const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return p;
    };
    // A scale of many bands, each rising above the one before, as a generated file gives them.
    const auto bands = [](int n) {
        QByteArray b;
        for (int i = 1; i <= n; ++i)
            b += "2015|" + QByteArray::number(i) + "|A|" + QByteArray::number(i * 10) + "|" +
                 QByteArray::number(i * 10 + 9) + "||x|0|1|0|0|" + (i == n ? "L" : "") + "\r\n";
        return b;
    };
    const struct {
        const char* file;
        QByteArray bytes;
        std::function<std::optional<LineError>(const QString&)> read;
        int line;  // of the error, 0: the file as a whole
        const char* says;
    } cases[] = {
        {"TaxSchedule.txt", bands(kTaxScaleFile.lines + 1),
         [](const QString& p) { return readScaleForYear(p, S("2015")).error; }, 0, "more than 2000 lines"},
        {"TaxSchedule.txt", bands(40) + QByteArray(kTaxScaleFile.bytes, '\n'),
         [](const QString& p) { return readScaleForYear(p, S("2015")).error; }, 0, "256 KB"},
        {"TaxSchedule.txt", "2015|1|A|0|5000||x|0|0|0|0|\r\n2015|1.5|A|5001|6000||x|0|0|0|0|\r\n",
         [](const QString& p) { return readScaleForYear(p, S("2015")).error; }, 2, "not a whole band number"},
        {"BUSINESSCODE.txt", QByteArray("1|A|B\r\n").repeated(kBusinessCodeFile.lines + 1),
         [](const QString& p) { return readBusinessCodes(p).error; }, 0, "far more than a list of business codes"},
        {"Country.txt", QByteArray("MY\r\nMalaysia\r\n").repeated(kCountryFile.lines / 2 + 1),
         [](const QString& p) { return readCountries(p).error; }, 0, "far more than a list of countries"},
        {"ClaimCode.txt", QByteArray("\r\n").repeated(kClaimCodeFile.lines + 1),
         [](const QString& p) { return readClaimCodes(p).error; }, 0, "claim codes"},
        {"BANKCODE.txt", QByteArray("PUBLIC BANK\r\n35\r\n").repeated(kBankCodeFile.lines / 2 + 1),
         [](const QString& p) { return readBankCodes(p).error; }, 0, "bank codes"},
        {"PublicRulings.txt", QByteArray("@1@T@D\r\n").repeated(kPublicRulingFile.lines + 1),
         [](const QString& p) { return readPublicRulings(p).error; }, 0, "public rulings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString p = put(c.file, c.bytes);
        std::optional<LineError> error;
        try {
            error = c.read(p);
        } catch (const files::FileError& e) {
            // Larger than its kind in bytes: refused before it is read, naming the file.
            EXPECT_EQ(c.line, 0);
            EXPECT_TRUE(e.description().contains(p)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QLatin1String(c.says))) << e.description().toStdString();
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->file, QString::fromLatin1(c.file));
        EXPECT_EQ(error->line, c.line);
        EXPECT_TRUE(error->reason.contains(QLatin1String(c.says))) << error->reason.toStdString();
    }
    // Within its limit a file is read whole.
    const Parsed<TaxBand> many = readScaleForYear(put("TaxSchedule.txt", bands(kTaxScaleFile.lines)), S("2015"));
    EXPECT_TRUE(many.ok()) << many.error->description().toStdString();
    EXPECT_EQ(many.rows.size(), static_cast<size_t>(kTaxScaleFile.lines));
}
