// The forms' configurations as shipped: every file loads, and each form and year gives the box
// widths, spacings, third-row offsets and value-list slots its layouts rely on.

#include "TestText.h"
#include "form_export/engine/form_year.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace formfill;

namespace {

// Reads the configuration from the source tree, not from an installed copy, and parses it afresh
// on each call, so no row of a table can be affected by an earlier one. A file that fails to load
// throws out of the calling test, which then fails without running its remaining rows.
FormYear shipped(const QString& form, const QString& year)
{
    // The macro has to expand to a string literal, because it is joined to the path at compile
    // time. The two-argument arg() fills %1 and %2 in one pass.
    return FormYear::load(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms/%1/%2.conf").arg(form, year));
}

}  // namespace

// Walks the directories instead of a fixed list, so a newly added form or year is loaded here
// without touching the loop; only the count at the end has to follow.
TEST(FormYear, EveryShippedConfigurationLoads)
{
    const QDir forms(QStringLiteral(MOVREL_SOURCE_DATA_DIR "/forms"));
    int loaded = 0;
    for (const QString& form : forms.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& file : QDir(forms.filePath(form)).entryList({S("*.conf")})) {
            // EXPECT_NO_THROW records a failure and carries on, so one run names all the broken
            // files. The count goes up for a file that failed too: it tells how many were found,
            // not how many loaded.
            EXPECT_NO_THROW(FormYear::load(forms.filePath(form + QLatin1Char('/') + file))) << file.toStdString();
            ++loaded;
        }
    // A mistyped or missing directory gives empty listings and no failure in the loops, so without
    // this count the test would pass having loaded nothing. The sum is 2 x 4 + 3 x 3 = 17.
    EXPECT_EQ(loaded, 17);  // B and BE: four layout years each; M, CP30, P: three
}

TEST(FormYear, BoxWidthsOfEveryFormAndYear)
{
    // One lookup and the width expected of it. The key and the mode count as well as the number of
    // characters: for Form B of 2005, 11 characters of REFNO are 175 wide in mode R2 but 165 in
    // mode R.
    struct Case {
        const char* form;
        const char* year;
        // A double because fractional counts are looked up too. They do not round up to the next
        // count: on Form B of 2006, 0.5 gives 0 where 1 gives 16, and on Form BE of 2006, 3.5
        // gives 40 where 4 gives 64.
        double chars;
        const char* key;
        const char* mode;
        double width;
    };
    // Neighbouring rows often differ in a single argument, so that a wrong width points at the
    // rule that broke. In the rows of Form M from 2006 the points per character are not one
    // constant: 26 characters give 416 (16 each), 10 give 180 (18 each) and 11 give 176 (16 each
    // again).
    const Case cases[] = {
        // Form B: 26 characters are narrower before 2005; ten-box numbers by key and year.
        {"B", "2004", 26, "NAME", "L", 424},
        {"B", "2005", 26, "NAME", "L", 450},
        {"B", "2004", 28, "NAME", "L", 459},
        {"B", "2004", 11, "REFNO", "R2", 165},
        {"B", "2005", 11, "REFNO", "R2", 175},
        {"B", "2005", 11, "REFNO", "R", 165},
        {"B", "2005", 10, "SREFNO", "L", 175},
        {"B", "2006", 10, "IC", "L", 165},
        {"B", "2007", 10, "IC", "L", 170},
        {"B", "2005", 7, "X", "R", 85},
        {"B", "2006", 7, "X", "R", 120},
        {"B", "2006", 3, "X", "R", 54},
        {"B", "2005", 3, "X", "R", 40},
        {"B", "2006", 17, "X", "L", 252},
        {"B", "2007", 17, "X", "L", 255},
        {"B", "2007", 18, "X", "L", 252},
        {"B", "2006", 12, "X", "R", 197},
        {"B", "2006", 1, "X", "L", 16},
        {"B", "2006", 0.5, "X", "L", 0},
        // Form BE: no row for 26; the administrator's name and the three-box field by year.
        {"BE", "2004", 26, "NAME", "L", 388},
        {"BE", "2006", 24, "NAMEP", "L", 420},
        {"BE", "2004", 24, "NAMEP", "L", 388},
        {"BE", "2006", 28, "NAMEP", "L", 459},
        {"BE", "2004", 10, "X", "R", 165},
        {"BE", "2005", 10, "X", "R", 169},
        {"BE", "2004", 7, "X", "R", 85},
        {"BE", "2005", 7, "X", "R", 118},
        {"BE", "2005", 6, "X", "R", 102},
        {"BE", "2004", 4, "X", "R", 63},
        {"BE", "2006", 4, "X", "R", 64},
        {"BE", "2004", 3, "X", "R", 40},
        {"BE", "2007", 3, "X", "R", 52},
        {"BE", "2006", 3.5, "X", "R", 40},
        // Form M: a table in 2005, points per character from 2006.
        {"M", "2005", 28, "NAME", "L", 430},
        {"M", "2005", 26, "NAME", "L", 450},
        {"M", "2005", 11, "SREFNO", "L", 175},
        {"M", "2005", 11, "REFNO", "R", 165},
        {"M", "2005", 11, "REFNO", "R2", 175},
        {"M", "2005", 7, "X", "R", 119},
        {"M", "2005", 3, "X", "R", 55},
        {"M", "2006", 26, "NAME", "L", 416},
        {"M", "2007", 8, "X", "R", 144},
        {"M", "2006", 10, "X", "R", 180},
        {"M", "2006", 11, "X", "R", 176},
        // CP30 and Form P: the widest box is the one for 26 and 27 characters.
        {"CP30", "2005", 26, "NAME", "L", 550},
        {"CP30", "2006", 28, "NAME", "L", 400},
        {"CP30", "2005", 12, "X", "R2", 199},
        {"CP30", "2006", 10, "X", "R2", 165},
        {"CP30", "2007", 10, "X", "R2", 170},
        {"CP30", "2005", 8, "X", "R2", 135},
        {"CP30", "2007", 8, "X", "R2", 140},
        {"CP30", "2005", 1, "X", "L", 16},
        {"P", "2005", 28, "NAME", "L", 459},
        {"P", "2006", 26, "NAME", "L", 550},
        {"P", "2007", 10, "REFNO", "R2", 170},
        {"P", "2005", 8, "X", "R", 135},
        {"P", "2007", 8, "X", "R", 140},
        {"P", "2006", 2, "X", "R", 43},
    };
    for (const Case& c : cases) {
        const FormYear y = shipped(S(c.form), S(c.year));
        // Exact comparison of doubles works here because the expected widths are whole numbers,
        // which a double holds exactly. The streamed text names the row, as the loop goes on after
        // a mismatch.
        EXPECT_EQ(y.boxWidth(c.chars, S(c.key), S(c.mode)), c.width)
            << c.form << ' ' << c.year << ": " << c.chars << " characters, " << c.key << " in " << c.mode;
    }
}

TEST(FormYear, SpacingsFontsAndThirdRowsByYear)
{
    // The spacing depends on the mode and the key together: in mode R2 of Form B for 2005, REBAT
    // is spaced at 8.0 but STAFFNO at 7.0.
    struct Case {
        const char* form;
        const char* year;
        const char* mode;
        const char* key;
        double spacing;
    };
    const Case cases[] = {
        {"B", "2004", "L", "NAME", 8.3},
        {"B", "2005", "L", "NAME", 8.3},
        {"B", "2006", "L", "NAME", 7.5},
        {"B", "2007", "L", "NAME", 8.0},
        {"B", "2006", "R", "REFNO", 8.4},
        {"B", "2004", "R2", "X", 7.0},
        {"B", "2005", "R2", "REBAT", 8.0},
        {"B", "2005", "R2", "STAFFNO", 7.0},
        {"B", "2005", "R2", "KADARCUKAI", 7.0},
        {"B", "2006", "R2", "X", 7.5},
        {"B", "2007", "R2", "X", 8.0},
        {"B", "2007", "R2", "STAFFNO", 7.0},
        {"BE", "2004", "R", "X", 5.8},
        {"BE", "2005", "R", "X", 7.89},
        {"BE", "2006", "R", "X", 7.18},
        {"BE", "2007", "R", "X", 7.83},
        {"BE", "2006", "L", "NAME", 7.6},
        {"BE", "2006", "RB", "REFNO", 8.0},
        {"BE", "2006", "RB", "FINALREFNO", 7.18},
        {"BE", "2004", "RB", "REFNO", 8.4},
        {"M", "2005", "L", "NAME", 6.3},
        {"M", "2006", "L", "NAME", 7.5},
        {"M", "2007", "L", "NAME", 8.125},
        {"M", "2005", "L2", "NAMEF", 7.65},
        {"M", "2006", "L2", "NAME2", 7.75},
        {"M", "2007", "L2", "NAMEF", 8.25},
        {"M", "2006", "R", "X", 6.35},
        {"M", "2007", "R", "REFNO", 8.0},
        {"M", "2007", "R2", "X", 8.2},
        {"CP30", "2006", "L", "NAME", 7.5},
        {"CP30", "2007", "L", "NAME", 8},
        {"CP30", "2006", "R2", "X", 7.6},
        {"P", "2006", "L", "NAME", 7.6},
        {"P", "2007", "R2", "X", 8},
        {"P", "2005", "R", "X", 6.35},
    };
    for (const Case& c : cases) {
        const auto style = shipped(S(c.form), S(c.year)).fieldStyle(S(c.mode), S(c.key));
        // A mode that the year does not define yields no style, so this must come before the
        // dereference below. Being an ASSERT, it leaves the whole test at the first missing style,
        // and the checks after the loop do not run either.
        ASSERT_TRUE(style) << c.form << ' ' << c.year << ' ' << c.mode;
        // Spacings such as 7.89 have no exact binary form, hence the comparison that allows for
        // the last few bits.
        EXPECT_DOUBLE_EQ(style->spacingPt, c.spacing) << c.form << ' ' << c.year << ' ' << c.mode << ' ' << c.key;
    }

    // The offset of the third row belongs to the form as well as the year: for 2006 it is 22 on
    // Form M and 23 on Form B.
    EXPECT_EQ(shipped(S("M"), S("2005")).line3, 19);
    EXPECT_EQ(shipped(S("M"), S("2006")).line3, 22);
    EXPECT_EQ(shipped(S("M"), S("2007")).line3, 23);
    EXPECT_EQ(shipped(S("B"), S("2006")).line3, 23);
    EXPECT_EQ(shipped(S("B"), S("2005")).fontPt, 11.5);
    EXPECT_EQ(shipped(S("B"), S("2006")).fontPt, 11);

    // A style carries more than the spacing checked in the table: the alignment and the margins
    // come from the same lookup.
    const auto cp30Right = shipped(S("CP30"), S("2005")).fieldStyle(S("R2"), S("X"));
    EXPECT_EQ(cp30Right->align, document::Align::Right);
    EXPECT_EQ(cp30Right->margins.left, 3.2);
    // Mode RB, which the table above looks up on Form BE, does not exist on Form B of 2006. The
    // lookup answers with an empty result and does not fall back to another mode.
    EXPECT_FALSE(shipped(S("B"), S("2006")).fieldStyle(S("RB"), S("X")));

    // Held by value because the configuration it is taken from is a temporary that is gone after
    // this statement; a reference into it would dangle. A text kind has its own font size: 9 here,
    // though the form's is 11, while in 2005 both are 11.5.
    const TextKind page06 = shipped(S("B"), S("2006")).texts.at(S("page"));
    EXPECT_EQ(page06.width, 230);
    EXPECT_EQ(page06.height, 21);
    EXPECT_EQ(page06.style.fontPt, 9);
    EXPECT_EQ(shipped(S("B"), S("2005")).texts.at(S("page")).style.fontPt, 11.5);
}

// Slots are numbered from 1, and 0 means that the key has no slot at that row. Rows count from 1
// as well, so row 0 of CHILD_RELIEF gives 0, as does a row past the last one.
TEST(FormYear, ValueListSlotsOfFormsBAndBE)
{
    struct Case {
        const char* form;
        const char* year;
        const char* key;
        int row;
        int slot;
    };
    // A slot cannot be worked out from the first one plus the row. CHILD_RELIEF on Form B of 2006
    // goes from 123 at row 4 to 125 at row 5, and REBAT of 2007 has rows 4 and 5 share slot 160.
    // Keys are case-sensitive: "name" finds nothing where "NAME" finds slot 1.
    const Case cases[] = {
        {"B", "2006", "NAME", 1, 1},
        {"B", "2007", "TODAYDATE2", 1, 305},
        {"B", "2006", "TODAYDATE2", 1, 302},
        {"B", "2006", "REBAT", 5, 157},
        {"B", "2007", "REBAT", 4, 160},
        {"B", "2007", "REBAT", 5, 160},
        {"B", "2006", "HADIAH", 6, 101},
        {"B", "2006", "HADIAH", 7, 0},
        {"B", "2007", "HADIAH", 8, 103},
        {"B", "2006", "PELEPASAN", 21, 0},
        {"B", "2007", "PELEPASAN", 21, 120},
        {"B", "2007", "PELEPASAN", 22, 121},
        {"B", "2006", "PELEPASAN", 9, 0},
        {"B", "2007", "JUMLAHPELEPASAN", 21, 149},
        {"B", "2006", "CHILD_RELIEF", 4, 123},
        {"B", "2006", "CHILD_RELIEF", 5, 125},
        {"B", "2007", "CHILD_RELIEF", 20, 145},
        {"B", "2006", "KODPERNIAGAAN", 3, 71},
        {"B", "2007", "AMAUNPERKONGSIAN3", 3, 78},
        {"B", "2006", "BAYARANTAHUN", 5, 188},
        {"B", "2007", "CARUMAN", 2, 181},
        {"B", "2006", "ELAUNDITUNTUT", 2, 204},
        {"B", "2006", "ELAUNDITUNTUT", 3, 0},
        {"B", "2006", "BAKIM", 1, 232},
        {"B", "2006", "BAKIM", 2, 234},
        {"B", "2007", "BAKIM", 6, 241},
        {"B", "2006", "BAKIM", 7, 0},
        {"B", "2006", "X", 1, 0},
        {"B", "2006", "name", 1, 0},
        {"BE", "2006", "DERMA", 1, 72},
        {"BE", "2007", "DERMA", 1, 0},
        {"BE", "2006", "PELEPASANE15", 1, 132},
        {"BE", "2007", "PELEPASANE15", 1, 0},
        {"BE", "2006", "SYSTEMDATE", 1, 172},
        {"BE", "2007", "SYSTEMDATE", 1, 174},
        {"BE", "2006", "EMPLOYERNO", 1, 22},
        {"BE", "2007", "EMPLOYERNO", 1, 21},
        {"BE", "2006", "NAMEP", 1, 159},
        {"BE", "2007", "NAMEP", 1, 161},
        {"BE", "2006", "REBAT", 4, 124},
        {"BE", "2006", "REBAT", 5, 125},
        {"BE", "2007", "REBAT", 4, 127},
        {"BE", "2007", "REBAT", 5, 127},
        {"BE", "2006", "PELEPASAN", 21, 0},
        {"BE", "2007", "PELEPASAN", 22, 88},
        {"BE", "2006", "CHILD_RELIEF", 0, 0},
        {"BE", "2006", "CHILD_RELIEF", 21, 0},
        {"BE", "2007", "CHILD_RELIEF", 9, 100},
        {"BE", "2006", "HADIAH", 1, 66},
        {"BE", "2007", "HADIAH", 1, 65},
        {"BE", "2007", "BAYARANTAHUN", 1, 142},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shipped(S(c.form), S(c.year)).slot(S(c.key), c.row), c.slot)
            << c.form << ' ' << c.year << ' ' << c.key << " row " << c.row;
    // The size of the list bounds its slots. On Form B, TODAYDATE2 sits in the very last one, 302
    // of 302 and 305 of 305; on Form BE of 2007, SYSTEMDATE is at 174 of 175. A size of 0, as for
    // 2005, means that the year has no value list.
    EXPECT_EQ(shipped(S("B"), S("2006")).valueCount, 302);
    EXPECT_EQ(shipped(S("B"), S("2007")).valueCount, 305);
    EXPECT_EQ(shipped(S("BE"), S("2006")).valueCount, 172);
    EXPECT_EQ(shipped(S("BE"), S("2007")).valueCount, 175);
    EXPECT_EQ(shipped(S("B"), S("2005")).valueCount, 0);
    EXPECT_EQ(shipped(S("B"), S("2006")).slotWidth(S("NAMEF")), 60);
}

// Parses text held in memory; "test.conf" is just the name that the messages must begin with, and
// no such file is opened.
TEST(FormYear, RefusesAFileItCannotUseAndSaysWhere)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    // Where the fault is on a later line, the lines before it are valid, so the line number,
    // counted from 1, is checked too. The misspelt "widht" is the fault under test and must stay.
    // The last row names no line, since its fault is something the whole text lacks.
    const Case cases[] = {
        {"mode L left 7.5\nwidht 10 165\n", "line 2: \"widht\" is not a directive"},
        {"mode L sideways 7.5\n", "line 1: the alignment \"sideways\""},
        {"mode L left wide\n", "line 1: \"wide\" is not a number"},
        {"mode L left 7\nspacing R 8 REFNO\n", "line 2: the mode \"R\" is not defined"},
        {"mode L left 7\nvalues 10\nslot NAME 11\n", "line 3: slot 11 lies outside the value list of 10 slots"},
        {"mode L left 7\nwidth 10 165 colour=red\n", "line 2: \"colour=red\" is not an option"},
        {"pages 3\n", "no placement mode is defined"},
    };
    for (const Case& c : cases) {
        // Written as try and catch because EXPECT_THROW would not let the message be examined.
        // ADD_FAILURE does not end the loop, and an exception of another type is not caught here
        // and fails the test.
        try {
            FormYear::parse(S(c.text), S("test.conf"));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const FormFileError& e) {
            EXPECT_TRUE(e.description().contains(S(c.problem))) << e.description().toStdString();
            EXPECT_TRUE(e.description().startsWith(S("test.conf"))) << e.description().toStdString();
        }
    }
}

// For Forms B and BE the layouts begin with 2004, and an earlier year such as 2001 uses that one.
// Form M has no such fallback: 2004 gives nullopt, as do a year past the layouts (2008 for Form P)
// and an empty year. Spaces around the year are ignored.
TEST(FormYear, LayoutYearsAndRoads)
{
    EXPECT_EQ(LayoutYear(FormKind::B, S("2001")), S("2004"));
    EXPECT_EQ(LayoutYear(FormKind::BE, S("2004")), S("2004"));
    EXPECT_EQ(LayoutYear(FormKind::B, S(" 2006 ")), S("2006"));
    EXPECT_EQ(LayoutYear(FormKind::M, S("2004")), std::nullopt);
    EXPECT_EQ(LayoutYear(FormKind::CP30, S("2007")), S("2007"));
    EXPECT_EQ(LayoutYear(FormKind::P, S("2008")), std::nullopt);
    EXPECT_EQ(LayoutYear(FormKind::B, QString()), std::nullopt);
    // RequestRoad looks at the year alone, without the form: 2010 takes that road, while 2007,
    // which still has a layout of its own above, does not.
    EXPECT_TRUE(RequestRoad(S("2010")));
    EXPECT_FALSE(RequestRoad(S("2007")));
}
