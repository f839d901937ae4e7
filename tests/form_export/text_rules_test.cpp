// The shared text rules of the official forms: cutting at word boundaries (nothing ever lost),
// sen digits, whole amounts, the dash of an empty field, addresses and telephone numbers.

#include "TestText.h"
#include "form_export/engine/text_rules.h"
#include "platform/text_chars.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace formfill;

namespace {

const QString kAlphabet = S("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

struct CutCase {
    QString text;
    int width;
    QString first;
    QString rest;
};

}  // namespace

TEST(CutLine, CutsAtWordBoundariesAndKeepsEveryCharacter)
{
    const CutCase cases[] = {
        {S("JALAN BUNGA RAYA"), 8, S("JALAN "), S("BUNGA RAYA")},
        {S("ABC, DEFGH"), 4, S("ABC,"), S("DEFGH")},
        {kAlphabet, 10, S("ABCDEFGHIJ"), S("KLMNOPQRSTUVWXYZ")},
        // A first word longer than the row is cut hard, and the rest keeps everything after it.
        {kAlphabet.left(25) + S(" Z"), 10, S("ABCDEFGHIJ"), S("KLMNOPQRSTUVWXY Z")},
        {kAlphabet + S(" XYZ"), 10, S("ABCDEFGHIJ"), S("KLMNOPQRSTUVWXYZ XYZ")},
        {S("ALPHA BETA GAMMA DELTA EPSILON"), 20, S("ALPHA BETA GAMMA "), S("DELTA EPSILON")},
        {S("  ALPHA BETA GAMMA DELTA  "), 10, S("ALPHA BETA"), S("GAMMA DELTA")},
        {S("BLOCK C, MAIN ROAD"), 7, S("BLOCK C"), S(", MAIN ROAD")},
        {S("JALAN SULTAN ISMAIL KUALA LUMPUR"), 10, S("JALAN "), S("SULTAN ISMAIL KUALA LUMPUR")},
        {S("ALPHA BETA GAMMA TRADING COMPANY"), 26, S("ALPHA BETA GAMMA TRADING "), S("COMPANY")},
        {QString(30, QLatin1Char('A')) + S(" AND SONS"), 26, QString(26, QLatin1Char('A')), S("AAAA AND SONS")},
        {S("SHORT"), 10, S("SHORT"), QString()},
        {S("ANY TEXT"), 0, QString(), S("ANY TEXT")},
    };
    for (const CutCase& c : cases) {
        const Cut cut = CutLine(c.text, c.width);
        EXPECT_EQ(cut.first.toStdString(), c.first.toStdString()) << c.text.toStdString() << " / " << c.width;
        EXPECT_EQ(cut.rest.toStdString(), c.rest.toStdString()) << c.text.toStdString() << " / " << c.width;
    }
}

TEST(SplitRows, FillsTheRowsAndSaysWhenTextIsLeftOver)
{
    RowSplit two = SplitRows(S("ALPHA BETA GAMMA TRADING COMPANY"), 26, 2);
    EXPECT_EQ(two.lines, QStringList({S("ALPHA BETA GAMMA TRADING "), S("COMPANY")}));
    EXPECT_TRUE(two.fits);

    // Sixty characters of short words do not go into two rows of 26.
    const QString longName = S("ALPHA BETA GAMMA DELTA EPSILON ZETA ETA THETA IOTA KAPPA LAMBDA");
    RowSplit cut = SplitRows(longName, 26, 2);
    EXPECT_FALSE(cut.fits);
    EXPECT_EQ(cut.lines.size(), 2);
    EXPECT_LE(cut.lines[1].size(), 26);

    const QString address = S("NO 12 JALAN SULTAN ISMAIL, TAMAN MELAWATI INDAH, 53100 KUALA LUMPUR");
    RowSplit three = SplitRows(address, 26, 3);
    EXPECT_TRUE(three.fits);
    EXPECT_EQ(three.lines.join(QString()).remove(QLatin1Char(' ')), QString(address).remove(QLatin1Char(' ')));
    EXPECT_FALSE(SplitRows(address + S(" WILAYAH PERSEKUTUAN MALAYSIA"), 26, 3).fits);

    RowSplit empty = SplitRows(QString(), 26, 3);
    EXPECT_EQ(empty.lines, QStringList({QString(), QString(), QString()}));
    EXPECT_TRUE(empty.fits);
}

TEST(SenDigits, GivesTheAmountInSenWithinTwelveCharacters)
{
    struct Case {
        QString amount;
        bool absolute;
        std::optional<QString> digits;
    };
    const Case cases[] = {
        {S("1,234.56"), false, S("123456")},
        {S("12"), false, S("1200")},
        {S("0.5"), false, S("050")},
        {S("0.05"), false, S("005")},
        {S("0"), false, S("000")},
        {QString(), false, S("000")},
        {S("2,345.60"), false, S("234560")},
        {S("617.28"), false, S("61728")},
        {S("0.005"), false, S("001")},  // rounded half away from zero
        {S("-5"), false, S("-500")},
        {S("-0.05"), false, S("-005")},
        {S("-5"), true, S("500")},
        {S("9,999,999,999.99"), false, S("999999999999")},
        {S("10,000,000,000.00"), false, std::nullopt},  // thirteen digits: no form has room
        {S("-1,000,000,000.00"), false, std::nullopt},  // the minus sign counts
        {S("12.34.5"), false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SenDigits(c.amount, c.absolute), c.digits) << c.amount.toStdString();
}

TEST(TextRules, WholeAmountsDashesAndDates)
{
    EXPECT_EQ(WholeNumber(1234.5), S("1235"));
    EXPECT_EQ(WholeNumber(-1234.5), S("-1235"));
    EXPECT_EQ(WholeNumber(-0.4), S("0"));
    EXPECT_EQ(TwoDecimals(1234.5), S("1234.50"));

    EXPECT_EQ(DashFill(12), QString(11, QLatin1Char(' ')) + QLatin1Char('-'));
    EXPECT_EQ(DashFill(1), S("-"));
    EXPECT_EQ(DashFill(3.5), S("  -"));  // 2.5 blanks round to even
    EXPECT_TRUE(IsEmptyMark(DashFill(8)));
    EXPECT_TRUE(IsEmptyMark(S("  ")));
    EXPECT_FALSE(IsEmptyMark(S("0")));

    EXPECT_EQ(DdMmYyyy(QDate(2009, 3, 5)), S("05032009"));
    EXPECT_EQ(DdSlashMmYyyy(QDate(2009, 3, 5)), S("05/03/2009"));
    EXPECT_EQ(DdMmYyyy(QDate()), QString());

    EXPECT_EQ(TextOf(QVariant()), QString());
    EXPECT_EQ(TextOf(QVariant(S("  NAME  "))), S("NAME"));
    EXPECT_EQ(AmountOf(QVariant(), S("TC_X")), 0.0);
    EXPECT_EQ(AmountOf(QVariant(S("  ")), S("TC_X")), 0.0);
    EXPECT_EQ(AmountOf(QVariant(S("1,234.50")), S("TC_X")), 1234.5);
}

// An amount a form cannot read is refused, named, as the e-filing data file refuses its item: read
// as 0 it printed a return that was not the computation's.
TEST(TextRules, HouseFourAnAmountThatIsNoNumberIsRefusedNamingItsItem)
{
    for (const char* text : {"not a number", "12a", "1e5", "1,2"}) {
        try {
            AmountOf(QVariant(S(text)), S("TC_DIVIDEND"));
            ADD_FAILURE() << text;
        } catch (const AmountError& e) {
            EXPECT_EQ(e.description(), S("TC_DIVIDEND holds \"%1\", which is not an amount.").arg(S(text)));
        }
    }
}

TEST(TextRules, JoinsAddressesAndTelephoneNumbers)
{
    EXPECT_EQ(JoinAddress(S("NO 1, JALAN A"), S(" TAMAN B "), QString()), S("NO 1, JALAN A, TAMAN B"));
    EXPECT_EQ(JoinAddress(S("LOT 5,"), S("JALAN C"), S("KL")), S("LOT 5, JALAN C, KL"));
    EXPECT_EQ(JoinAddress(QString(), S("JALAN D"), QString()), S("JALAN D"));

    bool fits = false;
    EXPECT_EQ(JoinPhone(S("03"), S("12345678"), &fits), S(" 0312345678"));
    EXPECT_TRUE(fits);
    EXPECT_EQ(JoinPhone(S("012"), S(" 3456789"), &fits), S("0123456789"));
    EXPECT_EQ(JoinPhone(QString(), S("999")), S("999"));
    EXPECT_EQ(JoinPhone(S("03"), QString()), S("03"));
    EXPECT_EQ(JoinPhone(QString(), QString()), S(" "));
    // An area code longer than its three boxes is kept whole and reported, never an error.
    EXPECT_EQ(JoinPhone(S("0123"), S("456"), &fits), S("0123456"));
    EXPECT_FALSE(fits);
}

// A Chinese name may hold characters beyond the basic plane, two units each: a cut after a
// number of units never leaves half of one on either side (the half alone is no character,
// and an e-filing reader refuses the file for it).
TEST(HostileText, ACutNeverSplitsACharacterBeyondTheBasicPlane)
{
    const QString wide = QString::fromUcs4(U"\U00020000\U00020001\U00020002\U00020003");  // 8 units
    const auto whole = [](const QString& piece) { return !text::firstUnwanted(piece, false).has_value(); };
    for (int width = 1; width <= 9; ++width) {
        for (const QString& t : {wide, S("TAN ") + wide, wide + S(" AH KOW")}) {
            const Cut c = CutLine(t, width);
            EXPECT_TRUE(whole(c.first) && whole(c.rest)) << width;
            // At most the width, or one whole character where the row has room for half of it.
            EXPECT_LE(c.first.size(), std::max(width, 2));
            EXPECT_FALSE(c.first.isEmpty()) << "a cut always moves on";
            EXPECT_EQ(QString(c.first + c.rest).remove(QLatin1Char(' ')), QString(t).remove(QLatin1Char(' '))) << width;
            const RowSplit rows = SplitRows(t, width, 2);
            for (const QString& row : rows.lines)
                EXPECT_TRUE(whole(row)) << width;
        }
        EXPECT_TRUE(whole(text::leftWhole(wide, width)));
        EXPECT_TRUE(whole(text::midWhole(wide, width)));
        EXPECT_EQ(text::leftWhole(wide, width) + text::midWhole(wide, width), wide);
    }
    EXPECT_EQ(text::leftWhole(wide, 3), wide.left(2));
}

// Names of tables and columns are matched as Qt matches texts without regard to case, the plain
// letters read at once and every other character as Qt reads it.
TEST(HostileText, TextsTheSameButForCaseAreThoseQtFindsSo)
{
    const std::vector<std::pair<const char16_t*, const char16_t*>> pairs = {
        {u"TC_KEY", u"tc_key"},  {u"TC_KEY", u"TC_KEZ"},   {u"TC_KEY", u"TC_KEY_"}, {u"", u""},
        {u"A_1", u"a_1"},        {u"[", u"{"},             {u"@", u"`"},            {u"Ärger", u"äRGER"},
        {u"ÉTÉ", u"été"},        {u"straße", u"STRASSE"},  {u"Ǆ", u"ǆ"},            {u"İ", u"i"},
        {u"Ωmega", u"ωMEGA"},    {u"KK", u"kk"},      {u"abÉx", u"ABéY"},
    };
    for (const auto& [a, b] : pairs) {
        const QString x = QString::fromUtf16(a);
        const QString y = QString::fromUtf16(b);
        EXPECT_EQ(text::sameButCase(x, y), x.compare(y, Qt::CaseInsensitive) == 0) << qPrintable(x + u'|' + y);
    }
}
