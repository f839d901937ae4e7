/*
 * Checks how the text files of code lists become rows: the business codes, the lists with two
 * lines to a row, and the public rulings. A parser returns the rows read so far together with the
 * first error, so many tests compare the number of rows kept and the number of the bad line. The
 * rulings take a second step, a plan that drops stored numbers and hands out keys, and that passes
 * on an error of the parse. The last tests go through real files, where decoding and line ends can
 * fail as well.
 */
#include "TestText.h"
#include "reference/code_lists.h"

#include "platform/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace reference;

namespace {

// Each argument is one line in UTF-8 without its line end, so its position in the list, counted
// from 1, is the line number an error reports.
QStringList L(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

}  // namespace

TEST(BusinessCodes, LinesAreCodeTypeCategory)
{
    struct Case {
        const char* what;
        QStringList lines;
        int required;
        int rows;       // rows before the first bad line
        int errorLine;  // 0: the whole file is good
    };
    const QString longCode = QString(26, QLatin1Char('9'));
    const Case cases[] = {
        {"three fields", L({"01111|Growing of maize|AGRICULTURE"}), 3, 1, 0},
        {"a fourth field would shift the columns", L({"01111|Maize|A", "01112|Growing|of maize|AGRICULTURE"}), 3, 1, 2},
        {"so it does in the previous list", L({"01111|Maize|A|x"}), 2, 0, 1},
        {"a blank code", L({"01111|Maize|A", "  |Legumes|A"}), 3, 1, 2},
        {"a short line stops the list, keeping the lines before",
         L({"01111|Maize|A", "01112|Legumes", "01113|Oil seeds|A"}), 3, 1, 2},
        {"an empty line is a short line", L({"01111|Maize|A", "", "01113|Oil seeds|A"}), 3, 1, 2},
        {"a line without separators", L({"01111 Growing of maize"}), 3, 0, 1},
        {"two fields are enough where only code and type are read", L({"01111|Maize", "01112|Legumes|A"}), 2, 2, 0},
        {"an empty line has one field only", L({""}), 2, 0, 1},
        {"a code too long for its column",
         {QStringLiteral("01111|Maize|A"), longCode + QStringLiteral("|T|C")},
         3,
         1,
         2},
        {"an empty file", {}, 3, 0, 0},
    };
    for (const Case& c : cases) {
        const Parsed<BusinessCodeLine> p = parseBusinessCodes(c.lines, QStringLiteral("BUSINESSCODE.txt"), c.required);
        EXPECT_EQ(static_cast<int>(p.rows.size()), c.rows) << c.what;
        EXPECT_EQ(p.error ? p.error->line : 0, c.errorLine) << c.what;
        if (p.error) {
            EXPECT_TRUE(
                p.error->description().startsWith(QStringLiteral("BUSINESSCODE.txt, line %1: ").arg(c.errorLine)))
                << c.what << ": " << p.error->description().toStdString();
        }
    }
}

TEST(BusinessCodes, StoredTrimmedComparedAsTheyStand)
{
    const Parsed<BusinessCodeLine> p =
        parseBusinessCodes(L({" 47111 | Provision stores |  WHOLESALE AND RETAIL TRADE "}), S("BUSINESSCODE.txt"));
    ASSERT_TRUE(p.ok());
    const BusinessCodeLine& l = p.rows.at(0);
    // The type comes before the category in the file.
    EXPECT_EQ(l.code, S("47111"));
    EXPECT_EQ(l.type, S("Provision stores"));
    EXPECT_EQ(l.category, S("WHOLESALE AND RETAIL TRADE"));
    // The raw fields keep the file's blanks beside the trimmed values, because the check of codes
    // in use works on the text as written.
    EXPECT_EQ(l.rawCode, S(" 47111 "));
    EXPECT_EQ(l.rawType, S(" Provision stores "));

    // The check of codes in use compares the fields exactly as the file has them.
    const Parsed<BusinessCodeLine> old =
        parseBusinessCodes(L({"52111|Supermarket|x", "52112 |Mini market|x"}), S("BUSINESSCODE_Old.txt"), 2);
    EXPECT_TRUE(holdsCodeAndType(old.rows, S("52111"), S("Supermarket")));
    EXPECT_FALSE(holdsCodeAndType(old.rows, S("52111"), S("supermarket")));  // letter case counts
    EXPECT_FALSE(holdsCodeAndType(old.rows, S("52112"), S("Mini market")));  // nothing is trimmed
    EXPECT_FALSE(holdsCodeAndType(old.rows, S("52111"), S("Mini market")));  // both fields on one line
}

TEST(PairFiles, TwoLinesMakeOneRow)
{
    struct Case {
        const char* what;
        QStringList lines;
        int rows;
        int errorLine;
    };
    // Short values, so that they fit the narrowest column of the three (a bank code).
    const Case cases[] = {
        {"pairs", L({"A1", "One", "B2", "Two"}), 2, 0},
        {"an odd last line stops after the complete pairs", L({"A1", "One", "B2"}), 1, 3},
        {"a blank code", L({"A1", "One", " ", "Two"}), 1, 3},
        {"a blank name: a blank line would shift every pair after it", L({"A1", "", "One", "B2"}), 0, 2},
        {"an empty file has no bad line (the reload refuses it)", {}, 0, 0},
    };
    for (const Case& c : cases) {
        // The three files share the layout; each must read it the same way.
        const auto countries = parseCountries(c.lines, S("Country.txt"));
        const auto claims = parseClaimCodes(c.lines, S("ClaimCode.txt"));
        const auto banks = parseBankCodes(c.lines, S("BANKCODE.txt"));
        EXPECT_EQ(static_cast<int>(countries.rows.size()), c.rows) << c.what;
        EXPECT_EQ(static_cast<int>(claims.rows.size()), c.rows) << c.what;
        EXPECT_EQ(static_cast<int>(banks.rows.size()), c.rows) << c.what;
        EXPECT_EQ(countries.error ? countries.error->line : 0, c.errorLine) << c.what;
        EXPECT_EQ(claims.error ? claims.error->line : 0, c.errorLine) << c.what;
        EXPECT_EQ(banks.error ? banks.error->line : 0, c.errorLine) << c.what;
    }
}

TEST(PairFiles, ValuesAndTheirOrder)
{
    const auto countries = parseCountries(L({"  MY ", " Malaysia  "}), S("Country.txt"));
    ASSERT_TRUE(countries.ok());
    EXPECT_EQ(countries.rows[0].code, S("MY"));
    EXPECT_EQ(countries.rows[0].name, S("Malaysia"));

    // The bank file has the name first, the claim-code file the code first.
    const auto banks = parseBankCodes(L({"MALAYAN BANKING BERHAD", " MBBE"}), S("BANKCODE.txt"));
    ASSERT_TRUE(banks.ok());
    EXPECT_EQ(banks.rows[0].name, S("MALAYAN BANKING BERHAD"));
    EXPECT_EQ(banks.rows[0].code, S("MBBE"));
    const auto claims = parseClaimCodes(L({"101", "Equipment for disabled employees"}), S("ClaimCode.txt"));
    ASSERT_TRUE(claims.ok());
    EXPECT_EQ(claims.rows[0].code, S("101"));
    EXPECT_EQ(claims.rows[0].description, S("Equipment for disabled employees"));

    // A bank code holds 5 characters: a longer one stops the reload at its line.
    const auto tooLong =
        parseBankCodes(L({"PUBLIC BANK BERHAD", "PBBE", "RHB BANK BERHAD", "RHBBMY"}), S("BANKCODE.txt"));
    EXPECT_EQ(tooLong.rows.size(), 1u);
    ASSERT_TRUE(tooLong.error);
    EXPECT_EQ(tooLong.error->line, 4);
    // rowsOrThrow turns the stored error into an exception, so a caller that needs the whole list
    // cannot go on with the part before the bad line.
    EXPECT_THROW(tooLong.rowsOrThrow(), CodeListError);
}

TEST(PublicRulings, LinesCutAtTheAtSign)
{
    const auto p = parsePublicRulings(
        L({" 1 @ 1/2012 @ Compensation for Loss of Employment @ 27.01.2012 ", "@2/2012@Title only", "x@3/2012"}),
        S("PublicRulings.txt"));
    // The number is the second field. The first is not checked: it is 1, empty and x in these
    // lines, and they all parse. Two fields are enough at this stage.
    ASSERT_TRUE(p.ok());
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0].number, S("1/2012"));
    EXPECT_EQ(p.rows[0].description, S("Compensation for Loss of Employment"));
    EXPECT_EQ(p.rows[0].releaseDate, S("27.01.2012"));
    EXPECT_TRUE(p.rows[0].complete());
    EXPECT_FALSE(p.rows[1].complete());  // three fields: bad only for a new ruling
    EXPECT_EQ(p.rows[2].number, S("3/2012"));

    // A line with no number at all is bad whatever the table holds, and so is one with a fifth
    // field: an "@" in the title that would shift the date.
    for (const QStringList& lines : {L({"1@1/2012@T@D", ""}), L({"1@1/2012@T@D", "no separator here"}),
                                     L({"1@1/2012@T@D", "2@ @T@D"}), L({"1@1/2012@T@D", "2@2/2012@Tax@home@D"})}) {
        const auto bad = parsePublicRulings(lines, S("PublicRulings.txt"));
        EXPECT_EQ(bad.rows.size(), 1u);
        ASSERT_TRUE(bad.error);
        EXPECT_EQ(bad.error->line, 2);
    }
}

TEST(PublicRulings, ImportAddsNewNumbersWithTheNextKeys)
{
    const auto file = parsePublicRulings(L({"1@1/2012@Compensation@27.01.2012",  // stored, other wording
                                            "2@2/2012@Treaty relief",            // stored: short line skipped
                                            "3@3/2012@Appeal@04.05.2012",
                                            "4@3/2012@Appeal again@05.05.2012",  // same new number: added once
                                            "5@4/2012@Loss of cash@01.06.2012"}),
                                         S("PublicRulings.txt"));
    ASSERT_TRUE(file.ok());

    // Stored numbers match without regard to letter case, as the table compares text.
    const auto plan = planPublicRulingsImport(file, {S("1/2012"), S("2/2012")}, 7);
    // The plan takes the parsed file, the numbers already stored and the highest key in use. The
    // line with Treaty relief has three fields, yet gives no error, because its number is stored
    // and nothing is added from it.
    ASSERT_TRUE(plan.ok()) << plan.error->description().toStdString();
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[0].key, 8);  // keys 1, 2 and 7 stored: the next is 8
    EXPECT_EQ(plan.rows[0].number, S("3/2012"));
    EXPECT_EQ(plan.rows[0].description, S("Appeal"));
    EXPECT_EQ(plan.rows[1].key, 9);
    EXPECT_EQ(plan.rows[1].number, S("4/2012"));

    const auto caseFolded = parsePublicRulings(L({"1@PR-A@Title@Date"}), S("PublicRulings.txt"));
    EXPECT_TRUE(planPublicRulingsImport(caseFolded, {S("pr-a")}, 3).rows.empty());

    // An empty table: the first ruling gets the key 1.
    EXPECT_EQ(planPublicRulingsImport(file, {}, 0).rows.at(0).key, 1);
}

TEST(PublicRulings, ImportStopsAtTheFirstLineItCannotAdd)
{
    struct Case {
        const char* what;
        QStringList lines;
        int highestKey;
        int rows;
        int errorLine;
    };
    const QString longTitle = QString(256, QLatin1Char('T'));
    const Case cases[] = {
        {"a new ruling with three fields", L({"1@1/2013@A@D", "2@2/2013@B", "3@3/2013@C@D"}), 0, 1, 2},
        {"a line without a number after good ones", L({"1@1/2013@A@D", "", "3@3/2013@C@D"}), 0, 1, 2},
        {"no key after 32767", L({"1@1/2013@A@D"}), 32767, 0, 1},
        {"the last key still fits", L({"1@1/2013@A@D", "2@2/2013@B@D"}), 32766, 1, 2},
        {"a title too long for its column", {S("1@1/2013@A@D"), S("2@2/2013@") + longTitle + S("@D")}, 0, 1, 2},
    };
    for (const Case& c : cases) {
        // The error can come from either step. A line with three fields parses and is refused by
        // the plan because its number is new; an empty line is refused by the parse, and the plan
        // carries that error on with the row before it.
        const auto plan =
            planPublicRulingsImport(parsePublicRulings(c.lines, S("PublicRulings.txt")), {}, c.highestKey);
        EXPECT_EQ(static_cast<int>(plan.rows.size()), c.rows) << c.what;
        EXPECT_EQ(plan.error ? plan.error->line : 0, c.errorLine) << c.what;
    }
}

TEST(CodeListFiles, WhatNoListHoldsIsRefusedAtItsLine)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int lines;      // lines read before the bad one
        int errorLine;  // 0: the file is good
        // Part of the expected reason, looked for only when there is an error, so the good cases
        // can leave it empty.
        const char* reason;
        const char* lastLine;  // the last line read, when given
    };
    // The byte F4 followed by "te" is not valid UTF-8, so that file is read as Windows-1252, while
    // C3 B4 is read as one character. The literal with the mark is split because the hex escape
    // would take the C of CI as a further digit. The file with a NUL states its length, since
    // QByteArray would otherwise end there: 14 bytes for the first two lines, 4 for SG and 12 for
    // the last make 30.
    const Case cases[] = {
        {"Windows-1252", QByteArray("MY\r\nMalaysia\r\nCI\r\nC\xF4te d'Ivoire\r\n"), 4, 0, "", "C\u00f4te d'Ivoire"},
        {"UTF-8 is read as UTF-8", QByteArray("CI\r\nC\xC3\xB4te d'Ivoire\r\n"), 2, 0, "", "C\u00f4te d'Ivoire"},
        {"UTF-8 with its mark",
         QByteArray("\xEF\xBB\xBF"
                    "CI\nC\xC3\xB4te\n"),
         2, 0, "", "C\u00f4te"},
        {"line ends of one kind or the other", QByteArray("A\nB\r\n"), 2, 0, "", "B"},
        {"an empty file", QByteArray(), 0, 0, "", nullptr},
        {"a byte Windows-1252 lacks", QByteArray("MY\r\nMal\x81ysia\r\n"), 1, 2, "0x81", nullptr},
        {"a NUL, which would cut the value", QByteArray("MY\r\nMalaysia\r\nSG\r\nSing\0apore\r\n", 30), 3, 4, "U+0000",
         nullptr},
        {"a tab", QByteArray("MY\tMalaysia\r\n"), 0, 1, "control character", nullptr},
        {"a control character written in UTF-8", QByteArray("MY\r\nMa\xC2\x85laysia\r\n"), 1, 2, "U+0085", nullptr},
        {"a file cut off in the middle of its last line", QByteArray("MY\r\nMalaysia\r\nSG\r\nSinga"), 3, 4,
         "no line end", nullptr},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Country.txt"));
    for (const Case& c : cases) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        // Closing flushes the buffered bytes; readListLines opens the file by its name and could
        // otherwise see too few of them.
        f.close();
        const ListLines p = readListLines(file, kCountryFile);
        EXPECT_EQ(static_cast<int>(p.lines.size()), c.lines) << c.what;
        EXPECT_EQ(p.error ? p.error->line : 0, c.errorLine) << c.what;
        if (p.error) {
            EXPECT_EQ(p.error->file, S("Country.txt"));
            EXPECT_TRUE(p.error->reason.contains(QLatin1String(c.reason)))
                << c.what << ": " << p.error->reason.toStdString();
        }
        if (c.lastLine) {
            ASSERT_FALSE(p.lines.empty()) << c.what;
            EXPECT_EQ(p.lines.back(), S(c.lastLine)) << c.what;
        }
    }

    // The readers of the lists stop at such a line too.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("MY\r\nMalaysia\r\nSG\r\nSinga");
    f.close();
    const auto countries = readCountries(file);
    EXPECT_EQ(countries.rows.size(), 1u);
    ASSERT_TRUE(countries.error);
    EXPECT_EQ(countries.error->line, 4);
}

TEST(CodeListFiles, AFailureQuotesAValueShort)
{
    // A line of a million characters: the message must stay short enough to show at once.
    const QString huge(1000000, QLatin1Char('X'));
    const auto p = parseBankCodes({S("PUBLIC BANK BERHAD"), huge}, S("BANKCODE.txt"));
    ASSERT_TRUE(p.error);
    // The message gives the length of a long value in place of the whole text; a short value is
    // quoted in full.
    EXPECT_LT(p.error->description().size(), 200);
    EXPECT_TRUE(p.error->description().contains(S("1000000 characters")));
    EXPECT_EQ(quoted(S("short")), S("\"short\""));
}

TEST(CodeListFiles, AMissingFileFailsBeforeAnythingIsRead)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Country.txt"));
    // With no file to read, the readers throw files::FileError; a fault in the content comes back
    // in the error field instead.
    EXPECT_THROW(readCountries(missing), files::FileError);
    EXPECT_THROW(readClaimCodes(missing), files::FileError);
    EXPECT_THROW(readBankCodes(missing), files::FileError);
    EXPECT_THROW(readBusinessCodes(missing), files::FileError);
    EXPECT_THROW(readPublicRulings(missing), files::FileError);

    // The file name, not the whole path, names the file in a failure.
    files::writeLines(missing, {QStringLiteral("MY")});
    const auto p = readCountries(missing);
    // MY alone is a code without its name, which gives the error needed here.
    ASSERT_TRUE(p.error);
    EXPECT_EQ(p.error->file, S("Country.txt"));
}
