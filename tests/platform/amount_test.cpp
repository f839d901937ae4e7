#include "platform/amount.h"

#include <gtest/gtest.h>

#include <cmath>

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

TEST(Amount, EntryTakesAmountsAndTheirBeginningsButNothingElse)
{
    using E = amount::Entry;
    struct Case {
        const char* text;
        E entry;
    };
    const Case cases[] = {
        {"", E::Incomplete},
        {"1,", E::Incomplete},
        {"-", E::Incomplete},
        {"12.", E::Amount},
        {"1,234.50", E::Amount},
        {"(1,234)", E::Amount},
        {"1.2.3", E::Incomplete},
        {"999,999,999,999.99", E::Amount},
        {"000999999999999", E::Amount},
        {"1,000,000,000,000", E::TooLarge},
        {"9999999999999", E::TooLarge},
        {"RM 5,000.00", E::Amount},
        {"RM 1,", E::Incomplete},
        {"RM", E::Refused},
        {"RM 1,000,000,000,000", E::TooLarge},
        {"1e308", E::Refused},
        {"nan", E::Refused},
        {"inf", E::Refused},
        {"12a", E::Refused},
        {"1\t2", E::Refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(amount::checkEntry(QString::fromLatin1(c.text)), c.entry) << c.text;
}

TEST(Amount, AnEntryKeepsTheAmountAsWrittenWithoutTheCurrencyMark)
{
    const std::pair<const char*, const char*> cases[] = {
        {" RM 5,000.00 ", "5,000.00"}, {"rm5", "5"},    {"(1,200)", "-1,200"}, {"(RM 1,200)", "-1,200"},
        {"-RM 7", "-7"},               {"RM -7", "-7"}, {"12abc", "12abc"},   {"(-5)", "(-5)"},
        {"1,", "1,"},
    };
    for (const auto& [text, kept] : cases)
        EXPECT_EQ(amount::entryText(QString::fromLatin1(text)), QString::fromLatin1(kept)) << text;
}

// The one rule for the whole text of an amount box, with and without the minus sign.
TEST(Amount, ABoxTextIsReadAsAnOfficeWritesAnAmount)
{
    using V = amount::BoxReading::Verdict;
    const struct {
        const char* text;
        bool takesNegative;
        V verdict;
        double value;
        const char* kept;
    } cases[] = {
        {"", false, V::Amount, 0, ""},
        {"  ", false, V::Amount, 0, ""},
        {"RM 5,000.00", false, V::Amount, 5000, "5,000.00"},
        {" rm1,234.5 ", false, V::Amount, 1234.5, "1,234.5"},
        {"999,999,999,999.99", false, V::Amount, 999999999999.99, "999,999,999,999.99"},
        {"-500", false, V::Negative, 0, "-500"},
        {"(500)", false, V::Negative, 0, "-500"},
        {"RM -500", false, V::Negative, 0, "-500"},
        {"-500", true, V::Amount, -500, "-500"},
        {"(RM 1,200)", true, V::Amount, -1200, "-1,200"},
        {"12abc34", true, V::NotAnAmount, 0, "12abc34"},
        {"1e9", true, V::NotAnAmount, 0, "1e9"},
        {"RM", true, V::NotAnAmount, 0, ""},
        {"5 RM", true, V::NotAnAmount, 0, "5 RM"},
        {"5 000", true, V::NotAnAmount, 0, "5 000"},
        {"1,", true, V::NotAnAmount, 0, "1,"},
        {"-", true, V::NotAnAmount, 0, "-"},
        {"12345678901234567890", true, V::TooLarge, 0, "12345678901234567890"},
        {"RM 1,000,000,000,000", false, V::TooLarge, 0, "1,000,000,000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const amount::BoxReading r = amount::readBoxAmount(QString::fromLatin1(c.text), c.takesNegative);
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
}

}  // namespace
