// The reliefs, rebates and gifts dialogs without their windows: the checks of the amounts
// against the year's limits, the children and premium lists, the carrying forward of last
// year's reliefs, and what a save hands the worksheet (and what closing without it does not).

#include "TestText.h"
#include "engine_fixture.h"

#include "HeldYears.h"

#include "computation/dialog_models/relief_dialogs.h"

using namespace computation;
using namespace engine_test;

namespace {

// The windows show what a dialog tells as the rule gives it (its boxes are bound with msgbox::Show):
// so do these tests, through the scripted boxes, and read the boxes shown.
template <class Dialog>
Dialog& shownAsTheWindowShows(Dialog& dialog)
{
    dialog.boxes().told.show = [](const msgbox::Box& box) { msgbox::Show(box); };
    return dialog;
}

Told shownTold()
{
    Told told;
    told.show = [](const msgbox::Box& box) { msgbox::Show(box); };
    return told;
}

std::optional<QStringList> ChildCells(const ChildEntry& entry)
{
    Told told = shownTold();
    return computation::ChildCells(entry, told);
}

bool PremiumLineLeave(QString& restriction, QString& annual, bool leavingAnnual, double room = -1)
{
    Told told = shownTold();
    return computation::PremiumLineLeave(told, restriction, annual, leavingAnnual, room);
}

class ReliefDialogsTest : public EngineTest {
protected:
    std::unique_ptr<Worksheet> sheet(const char* ya)
    {
        auto ws = blank(S(ya));
        ws->gCurComputation.RefNo = S("700");
        // The self relief of the year, as a load gives it.
        ws->gCurComputation.ReliefRows[1][ComputationRecord::Amount] = law::selfReliefAmount(S(ya));
        return ws;
    }
};

}  // namespace

// Leaving a relief box checks its amount against the limit of the computation's year: cut to
// the limit, set to the fixed amount, or to what the other line leaves when a joint limit is
// passed; the message names the caption the year gives the line.
TEST_F(ReliefDialogsTest, ClerkThirdAReliefAmountIsCheckedAgainstTheLimitOfItsYearAndNoticedAsWhatItIs)
{
    struct Case {
        const char* ya;
        int line;
        const char* typed;
        std::vector<std::pair<int, const char*>> others;
        const char* result;
        const char* message;  // empty: accepted without a message
    };
    const Case cases[] = {
        {"2010", 1, "5,000", {}, "5,000", ""},
        {"2010",
         1,
         "5000.40",
         {},
         "5,000",
         "Amount of Medical Expenses for Parents on Treatment Certified by Medical Practitioner is limited to RM "
         "5,000 only !"},
        {"2008",
         6,
         "800",
         {},
         "500",
         "Amount of Full Medical Check-Up for Self, Husband/Wife or Child  is limited to RM 500 only !"},
        {"2014",
         5,
         "4,800",
         {{6, "500"}},
         "4,500",
         "Amount of Medical Expenses for Serious Disease for Self, Husband/Wife or Child + Full Medical Check-Up for "
         "Self, Husband/Wife or Child  is limited to RM 5,000 only !"},
        {"2015", 5, "4,800", {{6, "500"}}, "4,800", ""},
        {"2010", 3, "3,000", {}, "6,000", "Amount of RM 6,000 is given to Disabled Individual !"},
        {"2010", 3, "0", {}, "0", ""},
        {"2004", 3, "3,000", {}, "5,000", "Amount of RM 5,000 is given to Disabled Individual !"},
        {"2004", 12, "3,500", {}, "2,500", "Amount of RM 2,500 is given to Husband /Wife who is Disabled !"},
        {"2015", 12, "2,500", {}, "3,500", "Amount of RM 3,500 is given to Husband /Wife who is Disabled !"},
        {"2005",
         9,
         "2,000",
         {{10, "1,500"}},
         "1,500",
         "Amount of Wife + Alimony Payment to Previous Wife is limited to RM 3,000 only !"},
        // Above its own limit and beside the alimony: what the joint limit leaves, not the 3,000
        // that together with the alimony passed it (as this check gave until that was mended).
        {"2005",
         9,
         "3,500",
         {{10, "500"}},
         "2,500",
         "Amount of Wife + Alimony Payment to Previous Wife is limited to RM 3,000 only !"},
        {"2011",
         24,
         "1,500",
         {{16, "6,000"}},
         "1,000",
         "Amount of Life Insurance and EPF + Deferred Annuity is limited to RM 7,000 only !"},
        {"2011", 24, "1,000", {{16, "6,000"}}, "1,000", ""},
        // In YA 2010 too the deferred annuity counts within 7,000 with the life insurance and EPF.
        {"2010",
         24,
         "1,500",
         {{16, "6,000"}},
         "1,000",
         "Amount of Life Insurance and EPF + Deferred Annuity is limited to RM 7,000 only !"},
        {"2012", 24, "3,500", {}, "3,000", "Amount of PRS and Deferred Annuity  is limited to RM 3,000 only !"},
        {"2005", 8, "2,500", {}, "2,000", "Amount of Housing Loan Interest is limited to RM 2,000 only !"},
        // YA 2006 to 2008 have no housing loan interest at all.
        {"2008",
         8,
         "2,500",
         {},
         "0",
         "Housing Loan Interest is not a relief of YA 2008: it takes no amount. An amount stored for it before can "
         "only be kept or cleared (0)."},
        {"2009", 8, "10,000", {}, "10,000", ""},
        {"2010", 23, "600", {}, "500", "Amount of Broadband Subscription fees is limited to RM 500 only !"},
        {"2010", 2, "12a", {}, "0", "Numeric Data expected !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " line " + std::to_string(c.line) + " " + c.typed);
        auto ws = sheet(c.ya);
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        for (const auto& [line, amount] : c.others)
            dlg.set(ReliefsDialog::amountBox(line), S(amount));
        const size_t before = boxes->shown.size();
        dlg.set(ReliefsDialog::amountBox(c.line), S(c.typed));
        const bool refocus = dlg.leaveAmount(c.line);
        EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(c.line)), S(c.result));
        if (*c.message) {
            ASSERT_GT(boxes->shown.size(), before);
            EXPECT_EQ(boxes->shown[before].text.section(QLatin1Char('\n'), 0, 0), S(c.message));
            EXPECT_EQ(boxes->shown[before].title, S("Caution"));
            // ClerkThird: a limit notice is no error: it informs of a relief given in full and
            // warns of one cut to its limit.
            if (S(c.message).contains(S(" is given to "))) {
                EXPECT_EQ(boxes->shown[before].icon, msgbox::Icon::Information);
            } else if (S(c.message).contains(S(" is limited to "))) {
                EXPECT_EQ(boxes->shown[before].icon, msgbox::Icon::Exclamation);
            }
            EXPECT_TRUE(refocus);
        } else {
            EXPECT_EQ(boxes->shown.size(), before);
            EXPECT_FALSE(refocus);
        }
    }
    // A year whose law is not held takes the limits of the last year held, never those before 2005
    // (2,500 for a disabled husband or wife).
    const auto disabledSpouse = [&](const QString& ya) {
        auto ws = sheet(ya.toLatin1().constData());
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        dlg.set(ReliefsDialog::amountBox(12), S("2,500"));
        dlg.leaveAmount(12);
        return dlg.text(ReliefsDialog::amountBox(12));
    };
    EXPECT_EQ(disabledSpouse(testing_support::yaNotHeld()), disabledSpouse(testing_support::lastHeldYa()));
}

// One relief at its limit in each group of years, and one ringgit above it: books 500 up to YA
// 2004, 700 in 2005 and 2006, 1,000 from 2007; the personal computer 3,000 from 2007; the
// deferred annuity within 7,000 with life insurance and EPF in 2010 and 2011, 3,000 of its own
// from 2012; basic supporting equipment 6,000 from 2015 (the revenue authority's relief tables by
// year of assessment; ITA s.49 as the Finance Act 2012 s.10 amended it).
TEST_F(ReliefDialogsTest, LawOfTheYearEachGroupOfYearsTakesItsLimit)
{
    struct Case {
        const char* ya;
        int line;
        std::vector<std::pair<int, const char*>> others;
        const char* limit;
        const char* above;  // typed one above the limit
        const char* cutTo;  // what the box then holds
    };
    const Case cases[] = {
        {"2004", 7, {}, "500", "501", "500"},        {"2006", 7, {}, "700", "701", "700"},
        {"2008", 20, {}, "3,000", "3,001", "3,000"}, {"2011", 24, {{16, "6,000"}}, "1,000", "1,001", "1,000"},
        {"2013", 24, {}, "3,000", "3,001", "3,000"}, {"2015", 2, {}, "6,000", "6,001", "6,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " line " + std::to_string(c.line));
        auto ws = sheet(c.ya);
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        for (const auto& [line, amount] : c.others)
            dlg.set(ReliefsDialog::amountBox(line), S(amount));
        const size_t before = boxes->shown.size();
        dlg.set(ReliefsDialog::amountBox(c.line), S(c.limit));
        EXPECT_FALSE(dlg.leaveAmount(c.line));
        EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(c.line)), S(c.limit));
        EXPECT_EQ(boxes->shown.size(), before);
        dlg.set(ReliefsDialog::amountBox(c.line), S(c.above));
        EXPECT_TRUE(dlg.leaveAmount(c.line));
        EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(c.line)), S(c.cutTo));
        EXPECT_EQ(boxes->shown.size(), before + 1);
    }
}

// A save started without leaving the box typed in (a key) checks the limits all the same: a
// full medical check-up of YA 2008 (limit 500) or one that passes the 5,000 it shares with the
// serious diseases in YA 2014 is refused, nothing is stored, and the box holds the portion that
// counts, which the next save takes.
TEST_F(ReliefDialogsTest, TheSaveChecksTheLimitsOfAnAmountNeverLeft)
{
    struct Case {
        const char* ya;
        int line;
        const char* typed;
        std::vector<std::pair<int, const char*>> others;
        const char* counts;
    };
    const Case cases[] = {
        {"2008", 6, "800", {}, "500"},
        {"2014", 5, "4,800", {{6, "500"}}, "4,500"},
        {"2010", 1, "4,999.60", {}, "4,999.60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " line " + std::to_string(c.line));
        auto ws = sheet(c.ya);
        const ComputationRecord before = ws->gCurComputation;
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        for (const auto& [line, amount] : c.others)
            dlg.set(ReliefsDialog::amountBox(line), S(amount));
        dlg.set(ReliefsDialog::amountBox(c.line), S(c.typed));
        if (std::string_view(c.typed) != c.counts) {
            EXPECT_FALSE(dlg.save());
            EXPECT_EQ(boxes->shown.back().title, S("Caution"));
            EXPECT_EQ(dlg.focusBox, ReliefsDialog::amountBox(c.line));
            EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(c.line)), S(c.counts));
            EXPECT_EQ(ws->gCurComputation, before);
        }
        EXPECT_TRUE(dlg.save());
        EXPECT_EQ(ws->gCurComputation.ReliefRows[static_cast<size_t>(c.line + 1)][ComputationRecord::Amount],
                  S(c.counts));
    }
}

// The total follows every box at once; an emptied box is 0.
TEST_F(ReliefDialogsTest, TheTotalFollowsTheBoxes)
{
    auto ws = sheet("2010");
    ReliefsDialog dlg(*ws);
    shownAsTheWindowShows(dlg);
    EXPECT_EQ(dlg.text("txtTotal"), S("9,000"));  // the self relief of the year
    dlg.set(ReliefsDialog::amountBox(4), S("2500"));
    EXPECT_EQ(dlg.text("txtTotal"), S("11,500"));
    dlg.set(ReliefsDialog::amountBox(4), QString());
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(4)), S("0"));
    EXPECT_EQ(dlg.text("txtTotal"), S("9,000"));
}

// The children lists make up their relief lines and counts; a child's entry needs a name and a
// date of birth, and an edited child keeps the relief it was given.
TEST_F(ReliefDialogsTest, ChildrenMakeUpTheirLinesAndCounts)
{
    auto ws = sheet("2015");
    ReliefsDialog dlg(*ws);
    shownAsTheWindowShows(dlg);
    ChildEntry below;
    below.name = S("Ali");
    below.dateOfBirth = QDate(2005, 3, 1);
    below.choice = S("1,000");
    dlg.addChild(ChildKind::Below18, *ChildCells(below));
    below.name = S("Abu");
    below.fullRate = false;
    dlg.addChild(ChildKind::Below18, *ChildCells(below));
    EXPECT_EQ(dlg.text("txtNoBelow18"), S("2"));
    EXPECT_EQ(dlg.text("txtNoBelow18_100"), S("1"));
    EXPECT_EQ(dlg.text("txtNoBelow18_50"), S("1"));
    EXPECT_EQ(dlg.text("txtQAmtBelow18_100"), S("1,000"));
    EXPECT_EQ(dlg.text("txtQAmtBelow18_50"), S("500"));
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(13)), S("1,500"));
    EXPECT_EQ(dlg.children(ChildKind::Below18)[1][2], S("01-Mar-2005"));

    // A disabled child in full at 12,000 in YA 2015: the line takes the claim, the count the
    // year's 6,000 a disabled child.
    ChildEntry disabled;
    disabled.name = S("Siti");
    disabled.dateOfBirth = QDate(1999, 1, 2);
    disabled.choice = S("12,000");
    dlg.addChild(ChildKind::Disabled, *ChildCells(disabled));
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(15)), S("12,000"));
    EXPECT_EQ(dlg.text("txtQAmtDisable_100"), S("6,000"));

    // A child claimed at half keeps the choice it was given: twice its claim, in the form the
    // amounts are offered in, even when the year no longer offers it.
    ChildEntry studying;
    studying.name = S("Aminah");
    studying.dateOfBirth = QDate(1995, 6, 30);
    studying.choice = S("4,000");
    studying.fullRate = false;
    dlg.addChild(ChildKind::Studying, *ChildCells(studying));
    const ChildEntry back = ChildEntryOf(dlg.children(ChildKind::Studying)[0]);
    EXPECT_FALSE(back.fullRate);
    EXPECT_EQ(back.choice, S("4,000"));
    dlg.replaceChild(ChildKind::Studying, 0, *ChildCells(back));
    EXPECT_EQ(dlg.children(ChildKind::Studying)[0][8], S("2,000"));
    EXPECT_EQ(dlg.children(ChildKind::Studying)[0][7], QString());
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(14)), S("2,000"));

    // Deleting renumbers and recounts; an emptied list leaves zeros.
    dlg.deleteChild(ChildKind::Below18, 0);
    EXPECT_EQ(dlg.children(ChildKind::Below18)[0][0], S("1"));
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(13)), S("500"));
    dlg.deleteChild(ChildKind::Below18, 0);
    EXPECT_EQ(dlg.text("txtNoBelow18"), S("0"));
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(13)), S("0"));

    // What a child's entry refuses.
    const struct {
        const char* what;
        ChildEntry entry;
        const char* message;
    } refused[] = {
        {"no name", ChildEntry{S("  "), QDate(2000, 1, 1), {}, {}, {}, S("0"), S("1,000"), true}, "Name expected !"},
        {"no date of birth", ChildEntry{S("Ali"), std::nullopt, {}, {}, {}, S("0"), S("1,000"), true},
         "Date of Birth expected !"},
        {"an amount contributed that is no number",
         ChildEntry{S("Ali"), QDate(2000, 1, 1), {}, {}, {}, S("1.2.3"), S("1,000"), true}, "Numeric Data expected !"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(ChildCells(r.entry));
        EXPECT_EQ(boxes->shown.back().text, S(r.message));
    }
}

// Saving hands the lines, lists and counts to the worksheet's record and the total to its
// total relief; a dialog closed without saving leaves the record as it was.
TEST_F(ReliefDialogsTest, SaveHandsTheReliefsToTheWorksheetAndNothingElseDoes)
{
    // YA 2005, which still has the other reliefs.
    auto ws = sheet("2005");
    const ComputationRecord before = ws->gCurComputation;
    auto edit = [](ReliefsDialog& dlg) {
        dlg.set(ReliefsDialog::amountBox(4), S("3,000"));
        ChildEntry child{S("Ali"), QDate(2001, 2, 3), {}, {}, {}, S("0"), S("1,000"), true};
        dlg.addChild(ChildKind::Below18, *ChildCells(child));
        dlg.otherReliefs = {{S("20"), S("1"), S("Zakat perniagaan"), S("150.00")}};
        dlg.set(ReliefsDialog::amountBox(19), S("150.00"));
    };
    {
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        edit(dlg);
    }
    EXPECT_EQ(ws->gCurComputation, before);
    EXPECT_EQ(ws->text(Fig::txtRelief), S("0"));

    ReliefsDialog dlg(*ws);
    shownAsTheWindowShows(dlg);

    edit(dlg);
    EXPECT_TRUE(dlg.save());
    EXPECT_EQ(boxes->shown.back().text, S("Record updated !"));
    const ComputationRecord& rec = ws->gCurComputation;
    EXPECT_EQ(rec.ReliefRows[5][ComputationRecord::Amount], S("3,000"));
    EXPECT_EQ(rec.ReliefRows[14][ComputationRecord::Amount], S("1,000"));
    EXPECT_EQ(rec.ChildBelow18, S("1"));
    ASSERT_EQ(rec.ChildBelow18Rows.count(), 1);
    EXPECT_EQ(rec.ChildBelow18Rows[1][0], S("Ali"));
    ASSERT_EQ(rec.OtherReliefRows.count(), 1);
    EXPECT_EQ(rec.OtherReliefRows[1][2], S("Zakat perniagaan"));
    EXPECT_EQ(ws->text(Fig::txtRelief), S("12,150"));
}

// A line the year does not have takes no amount (YA 2007 has no housing loan interest, premium
// annuity EPF nor other reliefs; YA 2012 no other reliefs): one typed for it is refused by name
// at the leave and at the save, and nothing reaches the worksheet. What was stored for such a line
// before may stay as it is, or be cleared.
TEST_F(ReliefDialogsTest, LawOfTheYearALineTheYearDoesNotHaveTakesNoAmount)
{
    struct Case {
        const char* ya;
        std::vector<std::pair<int, const char*>> amounts;
        const char* refused;  // empty: saved
    };
    const Case cases[] = {
        {"2005", {{8, "1,000"}, {18, "500"}}, ""},
        {"2007",
         {{8, "1,000"}, {18, "0"}, {19, "250"}},
         "Housing Loan Interest is not a relief of YA 2007: it takes no amount. An amount stored for it before can "
         "only be kept or cleared (0)."},
        {"2010", {{8, "5,000"}}, ""},
        {"2012",
         {{19, "300"}},
         "Other Reliefs is not a relief of YA 2012: it takes no amount. An amount stored for it before can only be "
         "kept or cleared (0)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ya);
        auto ws = sheet(c.ya);
        const ComputationRecord before = ws->gCurComputation;
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        for (const auto& [line, amount] : c.amounts)
            dlg.set(ReliefsDialog::amountBox(line), S(amount));
        if (*c.refused) {
            EXPECT_FALSE(dlg.save());
            EXPECT_EQ(boxes->shown.back().text, S(c.refused));
            EXPECT_EQ(ws->gCurComputation, before);
            // Leaving a typed box refuses it too, and gives back what was stored (the other
            // reliefs are the total of their list).
            const int line = c.amounts.front().first;
            if (ReliefsDialog::isComputedLine(line))
                continue;
            EXPECT_TRUE(dlg.leaveAmount(line));
            EXPECT_EQ(boxes->shown.back().text, S(c.refused));
            EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(line)), S("0"));
            continue;
        }
        EXPECT_TRUE(dlg.save());
        EXPECT_EQ(ws->gCurComputation.ReliefRows[static_cast<size_t>(c.amounts[0].first + 1)][1],
                  S(c.amounts[0].second));
    }

    // Stored before for YA 2007: the dialog shows it, the total leaves it out, the save keeps it
    // or, cleared, clears it.
    auto ws = sheet("2007");
    ws->gCurComputation.ReliefRows[19][ComputationRecord::Amount] = S("150");
    ReliefsDialog kept(*ws);
    shownAsTheWindowShows(kept);
    EXPECT_EQ(kept.text(ReliefsDialog::amountBox(18)), S("150"));
    EXPECT_EQ(kept.text("txtTotal"), S("8,000"));
    EXPECT_TRUE(kept.save());
    EXPECT_EQ(ws->gCurComputation.ReliefRows[19][ComputationRecord::Amount], S("150"));
    ReliefsDialog cleared(*ws);
    shownAsTheWindowShows(cleared);
    cleared.set(ReliefsDialog::amountBox(18), S("0"));
    EXPECT_FALSE(cleared.leaveAmount(18));
    EXPECT_TRUE(cleared.save());
    EXPECT_EQ(ws->gCurComputation.ReliefRows[19][ComputationRecord::Amount], S("0"));
}

// Last year's reliefs are carried forward as they were, with the child reliefs of YA 2012
// raised to those of 2013; the premium lists come along and the save takes them.
TEST_F(ReliefDialogsTest, LastYearsReliefsAreCarriedForward)
{
    auto ws = sheet("2013");
    ReliefsDialog none(*ws);
    shownAsTheWindowShows(none);
    EXPECT_FALSE(none.carryForward());
    // ClerkFourth: the notice names the year that holds no computation.
    EXPECT_TRUE(boxes->shown.back().text.startsWith(S("No Record Found!"))) << boxes->shown.back().text.toStdString();
    EXPECT_TRUE(boxes->shown.back().text.contains(S("no computation of Y/A 2012 for")))
        << boxes->shown.back().text.toStdString();

    ComputationRecord& last = ws->gLastYearComputation;
    last.YA = S("2012");
    last.RefNo = S("700");
    last.ReliefRows[5][1] = S("2,000");
    last.ReliefRows[24][1] = S("500");  // broadband, which ended with 2012
    last.ChildBelow18Full = S("2");
    last.ChildStudyingRows.reset(2, 8);
    last.ChildStudyingRows[1] = {S("A"), S("01-Jan-1990"), {}, {}, {}, S("0"), S("4,000"), {}};
    last.ChildStudyingRows[2] = {S("B"), S("01-Jan-1991"), {}, {}, {}, S("0"), S("1,000"), {}};
    last.ChildDisabledRows.reset(1, 8);
    last.ChildDisabledRows[1] = {S("C"), S("01-Jan-1992"), {}, {}, {}, S("0"), {}, S("4,500")};
    last.LifePremiumRows.reset(1, 8);
    last.LifePremiumRows[1] = {S("Insurer"), S("P1"), S("Own"), S("2,400"), S("2,400"), S("E"), S("123"), S("1")};

    ReliefsDialog dlg(*ws);
    shownAsTheWindowShows(dlg);

    ASSERT_TRUE(dlg.carryForward());
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(4)), S("2,000"));
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(23)), S("0"));
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(0)), S("9,000"));  // the year's own
    EXPECT_EQ(dlg.children(ChildKind::Studying)[0][7], S("6,000"));
    EXPECT_EQ(dlg.children(ChildKind::Studying)[1][7], S("1,000"));
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(14)), S("7,000"));
    EXPECT_EQ(dlg.children(ChildKind::Disabled)[0][8], S("5,500"));
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(15)), S("5,500"));
    EXPECT_EQ(dlg.text("txtQAmtBelow18_100"), S("2,000"));
    ASSERT_TRUE(dlg.save());
    ASSERT_EQ(ws->gCurComputation.LifePremiumRows.count(), 1);
    EXPECT_EQ(ws->gCurComputation.LifePremiumRows[1][6], S("123"));
    EXPECT_EQ(ws->gLastYearComputation.LifePremiumRows.count(), 1);
}

// A premium list keeps its total within the limit of its line: the life insurance within what
// the deferred annuity leaves of the joint limit.
TEST_F(ReliefDialogsTest, PremiumLinesStayWithinTheirLimit)
{
    struct Limit {
        const char* ya;
        PremiumKind kind;
        const char* annuity;
        double limit;
    };
    const Limit limits[] = {{"2013", PremiumKind::Life, "4,000", 5000},  {"2013", PremiumKind::Life, "0", 6000},
                            {"2015", PremiumKind::Life, "1,000", 6000},  {"2004", PremiumKind::Life, "0", 5000},
                            {"2010", PremiumKind::Education, "0", 3000}, {"2005", PremiumKind::Annuity, "0", 1000},
                            {"2011", PremiumKind::Life, "8,000", -1000}};
    for (const Limit& l : limits) {
        auto ws = sheet(l.ya);
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        dlg.set(ReliefsDialog::amountBox(24), S(l.annuity));
        EXPECT_EQ(PremiumList(dlg, l.kind).limit(), l.limit) << l.ya << " " << static_cast<int>(l.kind);
    }

    auto ws = sheet("2010");
    ReliefsDialog dlg(*ws);
    shownAsTheWindowShows(dlg);
    PremiumList list(dlg, PremiumKind::Life);
    auto line = [](const char* name, const char* restriction) {
        PremiumList::Line l;
        l.name = S(name);
        l.restriction = S(restriction);
        l.annual = S(restriction);
        l.employerNo = S("9876");
        l.showOnEA = true;
        return l;
    };
    EXPECT_TRUE(list.saveLine(std::nullopt, line("A", "3,000")));
    EXPECT_TRUE(list.saveLine(std::nullopt, line("B", "3,000")));
    EXPECT_FALSE(list.saveLine(std::nullopt, line("C", "1")));
    EXPECT_EQ(boxes->shown.back().text.section(QLatin1Char('\n'), 0, 0),
              S("The total amount of premium is limited to RM 6,000 only !"));
    // A changed line is tested against the others only.
    EXPECT_TRUE(list.saveLine(size_t{1}, line("B", "2,500")));
    EXPECT_FALSE(list.saveLine(size_t{1}, line("B", "3,001")));
    EXPECT_FALSE(list.saveLine(std::nullopt, line("", "0")));
    EXPECT_EQ(boxes->shown.back().text, S("Name of Insurance Company expected !"));
    EXPECT_EQ(list.total(), S("5,500"));
    EXPECT_EQ(list.rows()[0], (QStringList{S("A"), {}, {}, S("3,000"), S("3,000"), S("E"), S("9876"), S("1")}));
    list.close();
    EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(16)), S("5,500"));
    EXPECT_EQ(dlg.premiums(PremiumKind::Life).count(), 2);
    // The worksheet's record is changed only by the reliefs dialog's save.
    EXPECT_EQ(ws->gCurComputation.LifePremiumRows.count(), 0);

    // Leaving the annual premium starts the restriction portion at it.
    QString restriction = S("0");
    QString annual = S("1500");
    EXPECT_TRUE(PremiumLineLeave(restriction, annual, true));
    EXPECT_EQ(annual, S("1,500"));
    EXPECT_EQ(restriction, S("1,500"));
    restriction = S("abc");
    EXPECT_FALSE(PremiumLineLeave(restriction, annual, false));
    EXPECT_EQ(restriction, S("0"));
}

// A limit refused is no sum for the clerk to work out: the box is given the portion that counts,
// and the message says how much that is, what took the rest, and that he may type less.
TEST_F(ReliefDialogsTest, ClerkDayARefusedLimitOffersThePortionThatCounts)
{
    {
        auto ws = sheet("2014");
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        dlg.set(ReliefsDialog::amountBox(6), S("500"));
        dlg.set(ReliefsDialog::amountBox(5), S("4,800"));
        dlg.leaveAmount(5);
        EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(5)), S("4,500"));
        const QString said = boxes->shown.back().text;
        EXPECT_TRUE(
            said.contains(S("Full Medical Check-Up for Self, Husband/Wife or Child  takes RM 500 of it, so RM "
                            "4,500 of Medical Expenses for Serious Disease for Self, Husband/Wife or Child "
                            "counts, and the box now holds RM 4,500. Type less if less was spent.")))
            << said.toStdString();
    }
    {
        auto ws = sheet("2005");
        ReliefsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        dlg.set(ReliefsDialog::amountBox(8), S("2,500"));
        dlg.leaveAmount(8);
        EXPECT_EQ(dlg.text(ReliefsDialog::amountBox(8)), S("2,000"));
        EXPECT_TRUE(boxes->shown.back().text.endsWith(
            S("RM 2,000 of it counts, and the box now holds RM 2,000. Type less if less was spent.")));
    }
    // A premium line: its restriction portion starts at what the limit leaves it, and a save over
    // the limit puts that portion in the box. YA 2012: life insurance and EPF together RM 6,000
    // (the revenue authority's individual reliefs up to YA 2018, as summarised by mypf.my, "Life
    // insurance tax relief", 2018, and finposts.com, "How to file your insurance tax relief", 2019).
    auto ws = sheet("2012");
    ReliefsDialog dlg(*ws);
    shownAsTheWindowShows(dlg);
    PremiumList list(dlg, PremiumKind::Life);
    PremiumList::Line first;
    first.name = S("A");
    first.restriction = first.annual = S("2,400");
    ASSERT_TRUE(list.saveLine(std::nullopt, first));
    QString restriction = S("0");
    QString annual = S("8000");
    EXPECT_TRUE(PremiumLineLeave(restriction, annual, true, list.room(std::nullopt)));
    EXPECT_EQ(annual, S("8,000"));
    EXPECT_EQ(restriction, S("3,600"));
    PremiumList::Line second;
    second.name = S("B");
    second.restriction = second.annual = S("8,000");
    QString counts;
    EXPECT_FALSE(list.saveLine(std::nullopt, second, &counts));
    EXPECT_EQ(counts, S("3,600"));
    EXPECT_TRUE(boxes->shown.back().text.contains(
        S("The other lines take RM 2,400 of it, so RM 3,600 of this premium counts: the restriction portion now holds "
          "RM 3,600. Save again to take it, or type less.")));
    second.restriction = counts;
    EXPECT_TRUE(list.saveLine(std::nullopt, second));
    EXPECT_EQ(list.total(), S("6,000"));
}

// The rebates: the computer's limit of the year on save; a line the year or the taxpayer does
// not have shows 0 and keeps no items.
TEST_F(ReliefDialogsTest, RebatesByYearAndTaxpayer)
{
    struct Case {
        const char* ya;
        const char* computer;
        bool saves;
        const char* message;
    };
    const Case cases[] = {
        {"2004", "400.00", true, ""},
        {"2004", "400.01", false, "Rebate of Purchase of Personal Computer is limited to RM400.00 only !"},
        {"2006", "500.00", true, ""},
        {"2006", "500.01", false, "Rebate of Purchase of Personal Computer is limited to RM500.00 only !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " " + c.computer);
        auto ws = sheet(c.ya);
        RebatesDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        EXPECT_TRUE(dlg.computerOpen());
        dlg.items = {{S("4"), S("1"), S("Notebook"), S(c.computer)}};
        dlg.set("txtPurPerComputer", S(c.computer));
        EXPECT_EQ(dlg.save(), c.saves);
        if (!c.saves)
            EXPECT_EQ(boxes->shown.back().text, S(c.message));
        else
            EXPECT_EQ(ws->gCurComputation.RebateDetailRows.count(), 1);
    }

    // From YA 2007 the computer line takes nothing, and its stored items go with it; from 2011
    // the levy likewise.
    auto ws = sheet("2011");
    ComputationRecord& rec = ws->gCurComputation;
    rec.RebateRows[3][1] = S("100.00");
    rec.RebateRows[4][1] = S("300.00");
    rec.RebateRows[5][1] = S("50.00");
    rec.RebateDetailRows.reset(3, 4);
    rec.RebateDetailRows[1] = {S("3"), S("1"), S("Zakat"), S("100.00")};
    rec.RebateDetailRows[2] = {S("4"), S("1"), S("Computer"), S("300.00")};
    rec.RebateDetailRows[3] = {S("5"), S("1"), S("Levy"), S("50.00")};
    RebatesDialog dlg(*ws);
    shownAsTheWindowShows(dlg);
    EXPECT_FALSE(dlg.computerOpen());
    EXPECT_FALSE(dlg.levyOpen());
    EXPECT_EQ(dlg.text("txtPurPerComputer"), S("0"));
    EXPECT_EQ(dlg.text("txtTotal"), S("100.00"));
    EXPECT_EQ(dlg.items.size(), 1u);
    // The rebate for a husband or wife is the computation's (s.6A(2)(b), given with the relief for
    // one): a figure typed over it is refused, since the next computation would put its own back.
    ASSERT_EQ(rec.RebateRows[2][1], S("0"));
    dlg.set("txtRebateHW", S("1234.6"));
    EXPECT_TRUE(dlg.leaveTyped("txtRebateHW"));
    EXPECT_TRUE(boxes->shown.back().text.startsWith(S("The rebate for a husband or wife is not typed: the computation "
                                                      "gives RM 400 with the relief for a husband or wife")))
        << boxes->shown.back().text.toStdString();
    EXPECT_TRUE(boxes->shown.back().text.contains(S("RM 1,235 typed here")));
    EXPECT_EQ(dlg.text("txtRebateHW"), S("0"));
    EXPECT_TRUE(dlg.save());
    EXPECT_EQ(boxes->shown.back().text, S("Record Updated !"));
    EXPECT_EQ(rec.RebateDetailRows.count(), 1);
    EXPECT_EQ(rec.RebateRows[4][1], S("0"));
    EXPECT_EQ(rec.RebateRows[2][1], S("0"));

    // A non-resident has no rebates but the levy.
    auto nr = sheet("2009");
    nr->IsNonResident = true;
    nr->gCurComputation.RebateRows[1][1] = S("400");
    nr->gCurComputation.RebateRows[5][1] = S("20.00");
    RebatesDialog nonResident(*nr);
    shownAsTheWindowShows(nonResident);
    EXPECT_FALSE(nonResident.zakatOpen());
    EXPECT_FALSE(nonResident.computerOpen());
    EXPECT_TRUE(nonResident.levyOpen());
    EXPECT_EQ(nonResident.text("txtRebateIndividual"), S("0"));
    EXPECT_EQ(nonResident.text("txtTotal"), S("20.00"));
}

// The approved gifts stay within 7 % of the aggregate income as the user enters them; a stored
// computation is opened as stored; lines the year does not have count in no total.
TEST_F(ReliefDialogsTest, GiftsWithinSevenPercentOfTheAggregateIncome)
{
    struct Case {
        const char* ya;
        const char* aggregate;
        std::vector<std::pair<int, const char*>> typed;  // line, amount, in order
        int last;                                        // the line typed last
        const char* result;
        const char* message;
    };
    const Case cases[] = {
        {"2009", "100,000", {{7, "3,000"}, {8, "2,000"}, {1, "2,000"}}, 1, "2,000", ""},
        {"2009",
         "100,000",
         {{7, "3,000"}, {8, "2,000"}, {1, "2,001"}},
         1,
         "0",
         "Total amount of (A)+(B)+(C) must not exceed 7% of aggregate income (RM7,000) !"},
        {"2007", "100,000", {{7, "3,000"}, {8, "2,000"}, {1, "9,000"}}, 1, "9,000", ""},
        // YA 2008 holds (A)+(B) alone, though line 1 carries the letter (C) already.
        {"2008", "48,000", {{1, "5,000"}}, 1, "5,000", ""},
        {"2008",
         "48,000",
         {{1, "5,000"}, {7, "3,000"}, {8, "361"}},
         8,
         "0",
         "Total amount of (A)+(B) must not exceed 7% of aggregate income (RM3,360) !"},
        {"2007",
         "100,000",
         {{7, "3,000"}, {8, "4,001"}},
         8,
         "0",
         "Total amount of (A)+(B) must not exceed 7% of aggregate income (RM7,000) !"},
        {"2009",
         "99,999",
         {{7, "7,000"}},
         7,
         "0",
         "Total amount of (A)+(B)+(C) must not exceed 7% of aggregate income (RM6,999) !"},
        {"2009", "0", {{7, "50,000"}}, 7, "50,000", ""},
        {"2009", "-5,000", {{7, "50,000"}}, 7, "50,000", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " " + c.aggregate);
        auto ws = sheet(c.ya);
        ws->set(Fig::txtAggregateIncome_1, S(c.aggregate));
        GiftsDialog dlg(*ws);
        shownAsTheWindowShows(dlg);
        const size_t before = boxes->shown.size();
        for (const auto& [line, amount] : c.typed)
            dlg.set(GiftsDialog::amountBox(line - 1), S(amount));
        EXPECT_EQ(dlg.text(GiftsDialog::amountBox(c.last - 1)), S(c.result));
        if (*c.message)
            EXPECT_EQ(boxes->shown.back().text, S(c.message));
        else
            EXPECT_EQ(boxes->shown.size(), before);
    }

    // Gifts stored when the aggregate income was higher come in untouched, and a save keeps them;
    // the worksheet deducts the limited lines only up to the limit.
    auto ws = sheet("2009");
    ws->set(Fig::txtAggregateIncome_1, S("10,000"));
    ComputationRecord& rec = ws->gCurComputation;
    rec.GiftRows[1][1] = S("5,000");
    rec.GiftRows[7][1] = S("3,000");
    rec.GiftRows[4][0] = S("Wheelchair ramp");
    const size_t before = boxes->shown.size();
    GiftsDialog dlg(*ws);
    shownAsTheWindowShows(dlg);
    EXPECT_EQ(dlg.text(GiftsDialog::amountBox(0)), S("5,000"));
    EXPECT_EQ(dlg.text("txtTotal"), S("8,000"));
    EXPECT_EQ(boxes->shown.size(), before);
    dlg.save();
    EXPECT_EQ(rec.GiftRows[1][1], S("5,000"));
    EXPECT_EQ(rec.GiftRows[4][0], S("Wheelchair ramp"));
    EXPECT_EQ(ws->text(Fig::txtApprDonation), S("700"));
    EXPECT_EQ(ws->text(Fig::txtGiftsAboveLimit), S("7,300"));

    // YA 2006 has no lines 7 to 9: an amount stored there counts in no total.
    auto old = sheet("2006");
    old->gCurComputation.GiftRows[2][1] = S("700");
    old->gCurComputation.GiftRows[8][1] = S("900");
    GiftsDialog gifts(*old);
    shownAsTheWindowShows(gifts);
    EXPECT_FALSE(gifts.lineApplies(8));
    EXPECT_EQ(gifts.text("txtTotal"), S("700"));
    EXPECT_EQ(gifts.caption(1), S("Gifts of Money to the Government, Local Authority or Approved Institutions"));
}

// A gifts box left empty shows 0, and one holding a number shows it in whole ringgit; neither
// takes the focus back. (A text that is no number is set back to 0 as it is typed.)
TEST_F(ReliefDialogsTest, AGiftsBoxLeftShowsAWholeAmount)
{
    auto ws = sheet("2009");
    ws->set(Fig::txtAggregateIncome_1, S("100,000"));
    GiftsDialog dlg(*ws);
    shownAsTheWindowShows(dlg);
    const std::string box = GiftsDialog::amountBox(0);
    dlg.set(box, S(" "));
    EXPECT_FALSE(dlg.leaveAmount(0));
    EXPECT_EQ(dlg.text(box), S("0"));
    dlg.set(box, S("12x"));
    EXPECT_EQ(dlg.text(box), S("0"));
    dlg.set(box, S("1234.4"));
    EXPECT_FALSE(dlg.leaveAmount(0));
    EXPECT_EQ(dlg.text(box), S("1,234"));
}

// The reliefs, rebates and gifts dialogs show no box: each refusal, limit and notice is handed to
// the dialog's boxes as it is given (the window shows it there), titles, icons and all. A refusal
// of a save leaves the worksheet as it was.
TEST_F(ReliefDialogsTest, HouseFourTheReliefDialogsTellTheirBoxesAsValues)
{
    struct Done {
        bool saved;
        std::vector<msgbox::Box> told;
    };
    const msgbox::Box numeric{S("Numeric Data expected !"), msgbox::vbCritical, msgbox::kCaution};
    const struct {
        const char* what;
        std::function<Done(Worksheet&)> act;
        std::vector<msgbox::Box> told;
        bool saved;
    } cases[] = {
        {"a relief that is no number",
         [](Worksheet& ws) {
             ReliefsDialog dlg(ws);
             dlg.set(ReliefsDialog::amountBox(4), S("abc"));
             const bool saved = dlg.save();
             return Done{saved, dlg.boxes().told.boxes};
         },
         {numeric},
         false},
        {"reliefs saved",
         [](Worksheet& ws) {
             ReliefsDialog dlg(ws);
             const bool saved = dlg.save();
             return Done{saved, dlg.boxes().told.boxes};
         },
         {{S("Record updated !"), msgbox::vbInformation, {}}},
         true},
        {"a computer above its limit",
         [](Worksheet& ws) {
             RebatesDialog dlg(ws);
             dlg.set("txtPurPerComputer", S("500.01"));
             const bool saved = dlg.save();
             return Done{saved, dlg.boxes().told.boxes};
         },
         {{S("Rebate of Purchase of Personal Computer is limited to RM500.00 only !"), msgbox::vbExclamation,
           msgbox::kCaution}},
         false},
        {"rebates saved",
         [](Worksheet& ws) {
             RebatesDialog dlg(ws);
             const bool saved = dlg.save();
             return Done{saved, dlg.boxes().told.boxes};
         },
         {{S("Record Updated !"), msgbox::vbInformation, {}}},
         true},
        {"gifts saved",
         [](Worksheet& ws) {
             GiftsDialog dlg(ws);
             dlg.save();
             return Done{true, dlg.boxes().told.boxes};
         },
         {{S("Record updated !"), msgbox::vbInformation, {}}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = sheet("2006");
        const ComputationRecord before = ws->gCurComputation;
        const Done done = c.act(*ws);
        EXPECT_EQ(done.saved, c.saved);
        EXPECT_EQ(done.told, c.told);
        if (!c.saved) {
            EXPECT_EQ(ws->gCurComputation, before);
        }
    }

    // The premium list tells the reliefs dialog's boxes; the child entry and the premium line
    // the boxes they are given.
    auto ws = sheet("2006");
    ReliefsDialog dlg(*ws);
    PremiumList list(dlg, PremiumKind::Life);
    EXPECT_FALSE(list.saveLine(std::nullopt, PremiumList::Line{}));
    Told child;
    EXPECT_FALSE(computation::ChildCells(ChildEntry{}, child));
    Told line;
    QString restriction = S("x");
    QString annual = S("100");
    EXPECT_FALSE(computation::PremiumLineLeave(line, restriction, annual, false));
    EXPECT_EQ(
        dlg.boxes().told.boxes,
        (std::vector<msgbox::Box>{{S("Name of Insurance Company expected !"), msgbox::vbCritical, msgbox::kCaution}}));
    EXPECT_EQ(child.boxes, (std::vector<msgbox::Box>{{S("Name expected !"), msgbox::vbExclamation, msgbox::kCaution}}));
    EXPECT_EQ(line.boxes, std::vector<msgbox::Box>{numeric});
    EXPECT_TRUE(boxes->shown.empty()) << "the core showed a box itself";
}
