#include "platform/amount.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(Amount, ReadsEveryStoredForm)
{
    struct Case {
        const char* text;
        double value;
        bool ok;
    };
    const Case cases[] = {
        {"", 0, true},
        {"   ", 0, true},
        {"0.00", 0, true},
        {"1234", 1234, true},
        {"1,234", 1234, true},
        {"1234.5", 1234.5, true},
        {"1,234.50", 1234.5, true},
        {"-1,234", -1234, true},
        {"(1,234)", -1234, true},
        {" 12 ", 12, true},
        {"1,234,567.89", 1234567.89, true},
        {"abc", 0, false},
        {"1,,234", 0, false},
        {",5", 0, false},
        {"1.2.3", 0, false},
        {"12-", 0, false},
        {"1.234,5", 0, false},
        {"12,34", 0, false},
        {"1,2", 0, false},
        {"0,500", 0, false},
        // Texts the number reader would take but no amount is.
        {"1e308", 0, false},
        {"1E5", 0, false},
        {"nan", 0, false},
        {"inf", 0, false},
        {"-inf", 0, false},
        {"infinity", 0, false},
        {"0x10", 0, false},
        {".", 0, false},
        {"-", 0, false},
        {"1 000", 0, false},
        // Beyond what any figure can be.
        {"999,999,999,999,999", 999999999999999, true},
        {"1,000,000,000,000,000", 0, false},
        {"-1000000000000000", 0, false},
        {"00000000000000000000001", 1, true},
        {".5", 0.5, true},
        {"5.", 5, true},
        {"-.5", -0.5, true},
        {"1,234.", 1234, true},
        {"1,234,", 0, false},
        {"1,2345", 0, false},
        {"--5", 0, false},
        {"1-5", 0, false},
        {"123,456,789.123456", 123456789.123456, true},
        {"0.000000000000000000000000001", 1e-27, true},
        // As an office writes an amount: after the currency mark.
        {"RM 5,000.00", 5000, true},
        {"rm5000", 5000, true},
        {"-RM 1,200", -1200, true},
        {"RM -1,200", -1200, true},
        {"(RM 1,200)", -1200, true},
        {"RM", 0, false},
        {"RMX5", 0, false},
        {"5 RM", 0, false},
        {"MYR 5", 0, false},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_DOUBLE_EQ(amount::parse(QString::fromLatin1(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    EXPECT_FALSE(amount::isNumeric(QString()));
    EXPECT_TRUE(amount::isNumeric(QStringLiteral("1,000")));
}

// An amount is the number its digits write, to the last bit, whatever the number of decimals
// and thousands separators: the same as the conversion of the plain digits.
TEST(Amount, APlainAmountIsTheNumberItsDigitsWrite)
{
    quint64 seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    for (int i = 0; i < 20000; ++i) {
        const int wholeDigits = 1 + static_cast<int>(next() % 13);
        const int decimals = static_cast<int>(next() % 5);
        QString whole = QString::number(1 + next() % 9);
        while (whole.size() < wholeDigits)
            whole += QChar(u'0' + static_cast<char16_t>(next() % 10));
        QString fraction;
        while (fraction.size() < decimals)
            fraction += QChar(u'0' + static_cast<char16_t>(next() % 10));
        const bool negative = next() % 4 == 0;
        const QString plain =
            (negative ? QStringLiteral("-") : QString()) + whole + (decimals ? QLatin1Char('.') + fraction : QString());
        QString grouped = whole;
        for (qsizetype at = grouped.size() - 3; at > 0; at -= 3)
            grouped.insert(at, QLatin1Char(','));
        grouped = (negative ? QStringLiteral("-") : QString()) + grouped +
                  (decimals ? QLatin1Char('.') + fraction : QString());
        bool ok = false;
        const double expected = plain.toDouble(&ok);
        ASSERT_TRUE(ok);
        for (const QString& text : {plain, grouped}) {
            bool read = false;
            const double got = amount::parse(text, &read);
            ASSERT_TRUE(read) << text.toStdString();
            ASSERT_EQ(got, expected) << text.toStdString();
        }
    }
}

// The quick readings of the commonest texts ("0", a digit, an empty text, plain amounts) give
// what the reading in full gives, to the last bit of the value and its sign, and refuse what
// it refuses: a table of the forms, then every short text of the characters amounts are written
// with.
namespace {

// The texts the quick readings are held to: every stored form and every refusal, characters no
// quick reading takes, every short text of the marks an amount is made of, and many longer ones.
std::vector<QString> quickReadingTexts()
{
    std::vector<QString> all;
    for (const char* text :
         {"", "0", "1", "9", "-", "+", ".", ",", " ", "a", "O", "00", "0.", ".0", "-0", "+0", "-0.00", "0.00",
          "00.50", "1234.50", "-1234.50", "1,234.50", "12,34", "1,2", "0,500", "5,00", ",5", "5,", "1,,000",
          "1,000,", "1.2.3", "1e5", "1E5", "nan", "inf", "-inf", " 0", "0 ", " 0 ", "\t5", "5\n", "(5)", "(-5)",
          "-(5)", "--5", "+-5", "-+5", "RM5", "rm 5", "RM", "-RM5", "(RM 1,200)", "1 000", "30,300", "20000.00",
          "2008", "999999999999999", "1000000000000000", "999,999,999,999,999", "1,000,000,000,000,000",
          "0.000000000000000000000000001", "123456789012345.6", "1234567890123456", "-9999999999999.99",
          "0000000000000000000001", "\xa0" "5", "12abc"})
        all.push_back(QString::fromLatin1(text));
    // Characters no quick reading takes: other digits, a figure space, a full-width digit.
    for (const char16_t* text : {u"\u0665", u"\u2007" u"5", u"\uff15", u"5\u00a0", u"\u3000", u"\u00e95", u"1\u20ac"})
        all.push_back(QString::fromUtf16(text));
    // Every text of up to four characters of these, and longer ones of digits and separators.
    const QString alphabet = QStringLiteral("01-.,( )R5");
    std::vector<QString> texts{QString()};
    for (int length = 1; length <= 4; ++length) {
        std::vector<QString> longer;
        for (const QString& t : texts)
            if (t.size() == length - 1)
                for (const QChar c : alphabet)
                    longer.push_back(t + c);
        texts.insert(texts.end(), longer.begin(), longer.end());
    }
    all.insert(all.end(), texts.begin(), texts.end());
    quint64 seed = 98;
    for (int i = 0; i < 20000; ++i) {
        QString t;
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const int length = 1 + static_cast<int>((seed >> 33) % 20);
        for (int k = 0; k < length; ++k) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            t += QStringLiteral("0123456789012345678901234,.-")[static_cast<int>((seed >> 33) % 28)];
        }
        all.push_back(t);
    }
    return all;
}

}  // namespace

TEST(Amount, SharedSpeedQuickReadingsGiveWhatTheReadingInFullGives)
{
    for (const QString& text : quickReadingTexts()) {
        bool quickOk = false;
        bool fullOk = true;
        const double quick = amount::parse(text, &quickOk);
        const double full = amount::detail::parseInFull(text, &fullOk);
        EXPECT_EQ(quickOk, fullOk) << text.toStdString();
        EXPECT_EQ(std::signbit(quick), std::signbit(full)) << text.toStdString();
        EXPECT_EQ(quick, full) << text.toStdString();
        EXPECT_EQ(amount::parse(text), full) << text.toStdString();
    }
}

// An amount read from the characters a database stores it as (UTF-8) is read as its text is: the
// same value, sign and verdict for every text, "12abc", "1e5" and "12,34" refused alike, and
// characters beyond ASCII (written in two bytes or three) never taken for digits or marks.
TEST(Amount, ServerSpeedAStoredAmountsCharactersAreReadAsItsText)
{
    for (const QString& text : quickReadingTexts()) {
        const QByteArray stored = text.toUtf8();
        bool asText = false;
        bool asStored = true;
        const double fromText = amount::parse(text, &asText);
        const double fromStored = amount::parseUtf8(stored, &asStored);
        EXPECT_EQ(asStored, asText) << text.toStdString();
        EXPECT_EQ(std::signbit(fromStored), std::signbit(fromText)) << text.toStdString();
        EXPECT_EQ(fromStored, fromText) << text.toStdString();
        EXPECT_EQ(amount::parseUtf8(stored), fromText) << text.toStdString();
    }
    bool ok = true;
    EXPECT_EQ(amount::parseUtf8(QByteArrayView("12abc"), &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(amount::parseUtf8(QByteArrayView("1e5"), &ok), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(amount::parseUtf8(QByteArrayView("-1,234.50"), &ok), -1234.5);
    EXPECT_TRUE(ok);
}

// Whether a text is blank is what its trimmed copy says, for every kind of white space.
TEST(Amount, SharedSpeedABlankTextIsOneWhoseTrimmedCopyIsEmpty)
{
    for (const char16_t* text : {u"", u" ", u"\t\n\r\v\f", u"  0 ", u"\u00a0", u"\u2003\u3000", u"\u0085",
                                 u"\u200b", u"x", u" x", u"x ", u"\u2028"}) {
        const QString t = QString::fromUtf16(text);
        EXPECT_EQ(amount::isBlank(t), t.trimmed().isEmpty()) << t.toStdString();
    }
    EXPECT_TRUE(amount::isBlank(QString()));
}

// The one rule for the whole text of an amount box: what an office types or pastes is read as
// the amount it writes, or refused, never read as another number.
TEST(Amount, ABoxTextIsReadAsAnOfficeWritesAnAmount)
{
    using V = amount::BoxReading::Verdict;
    constexpr amount::BoxRule plain{};
    constexpr amount::BoxRule signedBox{true, false};
    constexpr amount::BoxRule whole{false, true};
    const struct {
        const char* text;
        amount::BoxRule rule;
        V verdict;
        double value;
        const char* kept;
        int decimals = -1;  // the decimals the box keeps
    } cases[] = {
        {"", plain, V::Amount, 0, ""},
        {"  ", plain, V::Amount, 0, ""},
        {"5,000", plain, V::Amount, 5000, "5,000"},
        {"25,000.50", plain, V::Amount, 25000.5, "25,000.50"},
        {"1234.56", plain, V::Amount, 1234.56, "1234.56"},
        {"1,234,567", plain, V::Amount, 1234567, "1,234,567"},
        {"12.", plain, V::Amount, 12, "12."},
        {".5", plain, V::Amount, 0.5, ".5"},
        {"RM 5,000.00", plain, V::Amount, 5000, "5,000.00"},
        {" rm1,234.5 ", plain, V::Amount, 1234.5, "1,234.5"},
        {"999,999,999,999.99", plain, V::Amount, 999999999999.99, "999,999,999,999.99"},
        {"000999999999999", plain, V::Amount, 999999999999, "000999999999999"},
        {"-0", plain, V::Amount, 0, "0"},
        // A separator anywhere but between groups of three digits: a decimal comma, a slip.
        {"12,34", plain, V::NotAnAmount, 0, "12,34"},
        {"5,00", plain, V::NotAnAmount, 0, "5,00"},
        {"1,2", plain, V::NotAnAmount, 0, "1,2"},
        {"1,2.50", plain, V::NotAnAmount, 0, "1,2.50"},
        {"0,500", plain, V::NotAnAmount, 0, "0,500"},
        {"1234,567", plain, V::NotAnAmount, 0, "1234,567"},
        {"1,234.567,8", plain, V::NotAnAmount, 0, "1,234.567,8"},
        {"1,", plain, V::NotAnAmount, 0, "1,"},
        {",500", plain, V::NotAnAmount, 0, ",500"},
        {"1.2.3", plain, V::NotAnAmount, 0, "1.2.3"},
        {"1e9", signedBox, V::NotAnAmount, 0, "1e9"},
        {"12abc34", signedBox, V::NotAnAmount, 0, "12abc34"},
        {"nan", signedBox, V::NotAnAmount, 0, "nan"},
        {"RM", signedBox, V::NotAnAmount, 0, "RM"},
        {"5 RM", signedBox, V::NotAnAmount, 0, "5 RM"},
        {"5 000", signedBox, V::NotAnAmount, 0, "5 000"},
        {"-", signedBox, V::NotAnAmount, 0, "-"},
        {"(-5)", signedBox, V::NotAnAmount, 0, "(-5)"},
        // Signs: where the box takes them, and where it does not.
        {"-500", plain, V::Negative, 0, "-500"},
        {"(500)", plain, V::Negative, 0, "-500"},
        {"RM -500", plain, V::Negative, 0, "-500"},
        {"-500", signedBox, V::Amount, -500, "-500"},
        {"(RM 1,200)", signedBox, V::Amount, -1200, "-1,200"},
        {"-RM 7", signedBox, V::Amount, -7, "-7"},
        // Size, and boxes of whole numbers.
        {"12345678901234567890", signedBox, V::TooLarge, 0, "12345678901234567890"},
        {"RM 1,000,000,000,000", plain, V::TooLarge, 0, "1,000,000,000,000"},
        {"30", whole, V::Amount, 30, "30"},
        {"30.5", whole, V::NotWhole, 0, "30.5"},
        // Boxes that keep whole ringgit, or two decimals: an amount with more is refused rather
        // than stored rounded; zeros after the point add nothing.
        {"25,000.50", plain, V::TooPrecise, 0, "25,000.50", 0},
        {"RM 1,234.5", plain, V::TooPrecise, 0, "1,234.5", 0},
        {"(1,200.50)", signedBox, V::TooPrecise, 0, "-1,200.50", 0},
        {"0.01", plain, V::TooPrecise, 0, "0.01", 0},
        {"25,000.00", plain, V::Amount, 25000, "25,000.00", 0},
        {"25,000", plain, V::Amount, 25000, "25,000", 0},
        {"25,000.", plain, V::Amount, 25000, "25,000.", 0},
        {"-0.50", signedBox, V::TooPrecise, 0, "-0.50", 0},
        {"-0.00", plain, V::Amount, 0, "0.00", 0},
        {"1234.567", plain, V::TooPrecise, 0, "1234.567", 2},
        {"1234.560", plain, V::Amount, 1234.56, "1234.560", 2},
        {"25,000.50", plain, V::Amount, 25000.5, "25,000.50", 2},
        {"1234.567", plain, V::Amount, 1234.567, "1234.567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const amount::BoxReading r = amount::readBoxAmount(QString::fromLatin1(c.text), c.rule, c.decimals);
        EXPECT_EQ(r.verdict, c.verdict);
        EXPECT_DOUBLE_EQ(r.value, c.value);
        EXPECT_EQ(r.text, QString::fromLatin1(c.kept));
    }
}

TEST(Amount, RoundsHalfAwayFromZeroDespiteBinaryNoise)
{
    EXPECT_EQ(amount::round(2.5), 3);
    EXPECT_EQ(amount::round(-2.5), -3);
    EXPECT_EQ(amount::round(2.675, 2), 2.68);  // 2.67499999... in binary
    EXPECT_EQ(amount::round(1.005, 2), 1.01);
    EXPECT_EQ(amount::round(0.4999), 0);
    EXPECT_FALSE(std::signbit(amount::round(-0.2)));
}

// The rounding works as std::round does, halfway away from zero, with the binary noise of the
// sixth decimal taken off first: every half and its neighbours, negative numbers, numbers near
// where a double holds no fraction any more and beyond, and what is no number.
TEST(Amount, SharedSpeedRoundsAsTheStandardRoundingDoes)
{
    const auto byStandard = [](double value, int decimals) {
        const double scale = std::pow(10.0, decimals);
        double scaled = value * scale;
        scaled = std::round(scaled * 1e6) / 1e6;
        const double r = std::round(scaled) / scale;
        return r == 0.0 ? 0.0 : r;
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  1.5,
                                  -1.5,
                                  2.5,
                                  0.49999999999999994,
                                  -0.49999999999999994,
                                  0.3,
                                  -0.3,
                                  0.7,
                                  -0.7,
                                  2.675,
                                  1.005,
                                  -1.005,
                                  1234567.5,
                                  -999.5,
                                  0.004,
                                  -0.004,
                                  0.005,
                                  -0.005,
                                  123456789012.345,
                                  -123456789012.345,
                                  4503599627370495.5,
                                  4503599627370496.0,
                                  -4503599627370497.0,
                                  9007199254740993.0,
                                  1e15,
                                  -1e15,
                                  1e300,
                                  -1e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::denorm_min()};
    for (int k = -2000; k <= 2000; ++k)
        values.push_back(k / 8.0 + (k % 3) * 1e-9);
    for (const double v : values) {
        for (const int decimals : {0, 1, 2, 3, 6}) {
            SCOPED_TRACE(testing::Message() << v << " to " << decimals);
            const double expected = byStandard(v, decimals);
            const double got = amount::round(v, decimals);
            EXPECT_EQ(got, expected);
            EXPECT_EQ(std::signbit(got), std::signbit(expected));
        }
    }
    EXPECT_TRUE(std::isnan(amount::round(std::numeric_limits<double>::quiet_NaN(), 2)));
    // The units written are the units rounded.
    EXPECT_EQ(amount::formatTwo(0.125), QStringLiteral("0.13"));
    EXPECT_EQ(amount::formatTwo(-0.125), QStringLiteral("-0.13"));
    EXPECT_EQ(amount::formatWhole(-0.5), QStringLiteral("-1"));
    EXPECT_EQ(amount::formatWhole(-0.4), QStringLiteral("0"));
    EXPECT_EQ(amount::format(999999999999999.4, 0, false), QStringLiteral("999999999999999"));
}

// The texts of the values written last are kept by the value's bits, the decimals and the
// separators: a value written again, for other decimals or separators, or after many others
// (its kept text long since replaced), is the text the general conversion gives; and so is a
// zero of either sign, written at once.
TEST(Amount, SharedSpeedAValueWrittenAgainIsTheTextOfItsOwnDecimalsAndSeparators)
{
    const auto byConversion = [](double value, int decimals, bool separators) {
        const double r = amount::round(value, decimals);
        QString body = QString::number(std::fabs(r), 'f', decimals);
        if (separators) {
            const qsizetype point = body.indexOf(QLatin1Char('.'));
            for (qsizetype i = (point < 0 ? body.size() : point) - 3; i > 0; i -= 3)
                body.insert(i, QLatin1Char(','));
        }
        return r < 0 ? QLatin1Char('-') + body : body;
    };
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 0.004, -0.004, 0.005, 2.675, 1.005, -999.5, 1234567.5,
                                  999999999999999.4, 1e15, -1e15, 123456789012.345, 1e20, -1e20};
    for (int k = -3000; k <= 3000; ++k)
        values.push_back(k * 37.25 + (k % 7) * 1e-7);
    struct Asked {
        double value;
        int decimals;
        bool separators;
    };
    std::vector<Asked> asked;
    for (const double v : values)
        for (const int decimals : {0, 1, 2, 3, 6})
            for (const bool separators : {true, false})
                asked.push_back({v, decimals, separators});
    // In order, backwards (each text asked again after all the others), and every value with
    // each of its decimals and separators in turn.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < asked.size(); ++i) {
            const Asked& a = asked[pass == 0 ? i : asked.size() - 1 - i];
            SCOPED_TRACE(testing::Message() << a.value << " to " << a.decimals << (a.separators ? " with" : " without")
                                            << " separators, pass " << pass);
            EXPECT_EQ(amount::format(a.value, a.decimals, a.separators),
                      byConversion(a.value, a.decimals, a.separators));
        }
    }
    EXPECT_EQ(amount::formatWhole(-0.0), QStringLiteral("0"));
    EXPECT_EQ(amount::formatTwo(-0.0), QStringLiteral("0.00"));
    EXPECT_EQ(amount::format(1234.5, 2, false), QStringLiteral("1234.50"));
    EXPECT_EQ(amount::format(1234.5, 2, true), QStringLiteral("1,234.50"));
    EXPECT_EQ(amount::format(1234.5, 0, true), QStringLiteral("1,235"));
    EXPECT_EQ(amount::format(1234.5, 2, false), QStringLiteral("1234.50"));
}

TEST(Amount, WritesAFixedFormat)
{
    EXPECT_EQ(amount::formatWhole(1234567.5), QStringLiteral("1,234,568"));
    EXPECT_EQ(amount::formatWhole(-999.5), QStringLiteral("-1,000"));
    EXPECT_EQ(amount::formatWhole(0.4), QStringLiteral("0"));
    EXPECT_EQ(amount::formatTwo(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(amount::formatTwo(-0.004), QStringLiteral("0.00"));
    EXPECT_EQ(amount::format(100, 0, false), QStringLiteral("100"));
    EXPECT_EQ(amount::plain(1234.50), QStringLiteral("1234.5"));
    EXPECT_EQ(amount::plain(-0.001), QStringLiteral("0"));
    // The plain form of a number that is not rounded first.
    EXPECT_EQ(amount::general(1234.567), QStringLiteral("1234.567"));
    EXPECT_EQ(amount::general(15), QStringLiteral("15"));
    EXPECT_EQ(amount::general(-0.5), QStringLiteral("-0.5"));
    EXPECT_EQ(amount::general(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(amount::general(-1234567.05), QStringLiteral("-1234567.05"));
    EXPECT_EQ(amount::general(0.05), QStringLiteral("0.05"));
    EXPECT_EQ(amount::format(0.05, 2, true), QStringLiteral("0.05"));
    EXPECT_EQ(amount::format(-123456789012.345, 2, true), QStringLiteral("-123,456,789,012.35"));
    EXPECT_EQ(amount::format(999999.9999, 3, true), QStringLiteral("1,000,000.000"));
    EXPECT_EQ(amount::format(5e12, 2, false), QStringLiteral("5000000000000.00"));
}

// Every figure is written as the general conversion of its rounded number writes it, digit for
// digit: whole ringgit, sen, more decimals, large and small, negative, with and without
// thousands separators; and the plain text of a number as its fifteen significant digits
// (numbers that those would write with an exponent are written otherwise).
TEST(Amount, AFigureIsWrittenAsItsNumberReads)
{
    quint64 seed = 987654321;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 11;
    };
    auto grouped = [](QString body) {
        const qsizetype point = body.indexOf(QLatin1Char('.'));
        for (qsizetype i = (point < 0 ? body.size() : point) - 3; i > 0; i -= 3)
            body.insert(i, QLatin1Char(','));
        return body;
    };
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, static_cast<double>(next() % 16) - 3);
        double value = static_cast<double>(next() % 1000000007) / 1000000007.0 * magnitude;
        if (next() % 3 == 0)
            value = std::round(value * 100) / 100;  // a figure in sen
        if (next() % 4 == 0)
            value = -value;
        const int decimals = static_cast<int>(next() % 4);
        const double r = amount::round(value, decimals);
        const QString body = QString::number(std::fabs(r), 'f', decimals);
        const QString sign = r < 0 ? QStringLiteral("-") : QString();
        ASSERT_EQ(amount::format(value, decimals, false), sign + body) << value << " " << decimals;
        ASSERT_EQ(amount::format(value, decimals, true), sign + grouped(body)) << value << " " << decimals;
        const QString general = QString::number(value, 'g', 15);
        if (!general.contains(QLatin1Char('e'))) {
            ASSERT_EQ(amount::general(value), general) << value;
        }
    }
}

}  // namespace
