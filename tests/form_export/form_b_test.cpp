// Form B up to YA 2007 on the form-fill engine: the placements and value lists of a full return
// for each layout year against golden files, the figures the form works out (the other
// businesses' trading profit, the profit and loss account), and the rules that keep the form
// right where the data is unusual.

#include "TestText.h"
#include "FormBFixture.h"
#include "golden.h"

#include "form_export/engine/text_rules.h"
#include "form_export/form_b/FillFormB.h"
#include "platform/document.h"
#include "shell/lookups/MduOmbri.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using formfill::FormFill;

namespace {

// The boxes of a page whose text, trimmed, is `text`.
std::vector<document::TextBox> boxesWith(const FormFill& f, int page, const QString& text)
{
    std::vector<document::TextBox> out;
    for (const document::TextBox& b : f.document().boxes())
        if (b.page == page && b.text.trimmed() == text)
            out.push_back(b);
    return out;
}

// The text of the box at a position of a page (empty when there is none).
QString textAt(const FormFill& f, int page, double left, double top)
{
    for (const document::TextBox& b : f.document().boxes())
        if (b.page == page && b.rect.left() == left && b.rect.top() == top)
            return b.text;
    return QStringLiteral("<none>");
}

class FormBTest : public FormBFixture {};

}  // namespace

// -- The whole return, year by year --------------------------------------------------------------

class FormBYearTest : public FormBFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FormBYearTest, FullReturnMatchesItsGoldenPlacementsAndValueList)
{
    const QString ya = S(GetParam());
    seedReturn(ya);
    const auto f = fill(ya);
    ExpectGolden(QStringLiteral("form_b_%1_placements.txt").arg(ya), f->document().dump());
    QString notFit = f->notFit().text();
    if (f->config().valueCount > 0) {
        const QString line = f->values().line();
        EXPECT_EQ(line.count(QLatin1Char('|')) + 1, f->config().valueCount);
        // One slot a line, numbered, so that a reviewer reads the slots against the form's items.
        QString slots;
        for (int i = 1; i <= f->values().count(); ++i)
            slots += QStringLiteral("%1|%2\n").arg(i).arg(f->values().at(i));
        ExpectGolden(QStringLiteral("form_b_%1_values.txt").arg(ya), slots);
    }
    // The return has more further deductions than the form's four boxes.
    EXPECT_TRUE(notFit.contains(S("Further Deductions"))) << notFit.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Years, FormBYearTest, ::testing::Values("2004", "2005", "2006", "2007"));

// -- Figures the form works out ------------------------------------------------------------------

TEST_F(FormBTest, OtherBusinessesTradingProfitAddsThePositiveGrossProfitsOfOtherCompanies)
{
    // Account 5 of taxpayer R in 2005; company 1 is the main company.
    add("BUSINESS_SOURCE", {{"BC_KEY", "R"}, {"BC_YA", "2005"}, {"BC_COMPANY", "1"}, {"BC_BUSINESSSOURCE", "1-1"}});
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 6>> sources;  // company, source, sales, opening, purchases, production
        std::vector<std::pair<const char*, const char*>> closing;
        double expected;
    };
    const Case cases[] = {
        {"only the main company", {}, {}, 0},
        {"one other source", {{"2", "2-1", "10,000", "2,000", "5,000", "1,000"}}, {{"2-1", "3,000"}}, 5000},
        {"a gross loss adds nothing",
         {{"2", "2-1", "10,000", "2,000", "5,000", "1,000"}, {"3", "3-1", "1,000", "0", "3,000", "0"}},
         {{"2-1", "3,000"}},
         5000},
        {"a source without lines", {{"2", "2-1", "10,000", "2,000", "5,000", "1,000"}, {"3", "3-1", "", "", "", ""}},
         {{"2-1", "3,000"}},
         5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"PL_SALES", "PL_OPENSTOCK", "PL_PURCHASE", "PL_CLOSESTOCK"})
            remove(table, "PL_KEY", 5);
        remove("PL_PRODUCTION_COST", "EXA_KEY", 5);
        db.execute(S("DELETE FROM BUSINESS_SOURCE WHERE BC_COMPANY <> '1'"));
        // The main company's own lines in this account never count.
        AddTradingLine(db, "PL_SALES", 5, "1-1", "99,000");
        for (const auto& src : c.sources) {
            add("BUSINESS_SOURCE",
                {{"BC_KEY", "R"}, {"BC_YA", "2005"}, {"BC_COMPANY", src[0]}, {"BC_BUSINESSSOURCE", src[1]}});
            if (QByteArray(src[2]).isEmpty())
                continue;
            AddTradingLine(db, "PL_SALES", 5, src[1], src[2]);
            AddTradingLine(db, "PL_OPENSTOCK", 5, src[1], src[3]);
            AddTradingLine(db, "PL_PURCHASE", 5, src[1], src[4]);
            add("PL_PRODUCTION_COST", {{"EXA_KEY", 5}, {"EXA_SOURCENO", src[1]}, {"EXA_AMOUNT", src[5]}});
        }
        for (const auto& [source, amount] : c.closing)
            AddTradingLine(db, "PL_CLOSESTOCK", 5, source, amount);
        EXPECT_DOUBLE_EQ(SumOtherSourcesPL(db, 5, S(" 1 "), S("1-1"), S("R"), S("2005")), c.expected);
    }
}

// The worked example of the account: sales 100,000, opening stock 20,000, purchases 60,000 and
// closing stock 10,000; other business income 5,000, dividends 1,000, rents 2,000 and other
// income 500; loan interest 1,000, salaries 20,000 and other expenses 3,000; and a second
// account of the year whose other company trades at a gross profit of 7,000.
TEST_F(FormBTest, ProfitAndLossWorkedExampleGivesTheSameFiguresInEveryStyle)
{
    add("PROFIT_LOSS_ACCOUNT", {{"PL_KEY", 1}, {"PL_REF_NO", "R"}, {"PL_YA", "2005"}, {"PL_MAINCOMPANY", "1"},
                                {"PL_MAIN_BUSINESS", "1-1"}, {"PL_SALES", "100,000"}, {"PL_OP_STK", "20,000"},
                                {"PL_PURCHASES_PRO_COST", "60,000"}, {"PL_CLS_STK", "10,000"},
                                {"PL_GROSS_PROFIT", "30,000"}});
    add("PROFIT_LOSS_ACCOUNT", {{"PL_KEY", 2}, {"PL_REF_NO", "R"}, {"PL_YA", "2005"}, {"PL_MAINCOMPANY", "0"},
                                {"PL_MAIN_BUSINESS", "2-1"}, {"PL_GROSS_PROFIT", "7,000"}});
    add("BUSINESS_SOURCE",
        {{"BC_KEY", "R"}, {"BC_YA", "2005"}, {"BC_COMPANY", "1"}, {"BC_BUSINESSSOURCE", "1-1"}, {"BC_CODE", "46101"}});
    add("BUSINESS_SOURCE", {{"BC_KEY", "R"}, {"BC_YA", "2005"}, {"BC_COMPANY", "2"}, {"BC_BUSINESSSOURCE", "2-1"}});
    const std::pair<const char*, const char*> trading[] = {
        {"PL_SALES", "100,000"}, {"PL_OPENSTOCK", "20,000"}, {"PL_PURCHASE", "60,000"}, {"PL_CLOSESTOCK", "10,000"}};
    for (const auto& [table, amount] : trading)
        AddTradingLine(db, table, 1, "1-1", amount);
    AddTradingLine(db, "PL_SALES", 2, "2-1", "9,000");
    AddTradingLine(db, "PL_PURCHASE", 2, "2-1", "2,000");
    const std::tuple<const char*, int, const char*> items[] = {
        {"PL_INCOME_OTHERBUSINESS", 6, "5,000"}, {"PL_INCOME_NONBUSINESS", 47, "1,000"},
        {"PL_INCOME_NONBUSINESS", 48, "2,000"},  {"PL_INCOME_NONBUSINESS", 51, "500"},
        {"PL_EXPENSES", 11, "1,000"},           {"PL_EXPENSES", 12, "20,000"},
        {"PL_EXPENSES", 46, "3,000"}};
    for (const auto& [table, type, amount] : items)
        add(table, {{"EXA_KEY", 1}, {"EXA_PLTYPE", type}, {"EXA_AMOUNT", amount}});

    for (const formb::AccountStyle style : {formb::AccountStyle{true, false}, formb::AccountStyle{false, false},
                                            formb::AccountStyle{false, true}}) {
        SCOPED_TRACE(style.storedTrading ? "stored trading figures" : "summed lines");
        const formb::ProfitLoss pl = formb::ReadProfitLoss(db, S("R"), S("2005"), style);
        ASSERT_TRUE(pl.found);
        EXPECT_EQ(pl.businessCode, S("46101"));
        const std::pair<const char*, double> expected[] = {
            {"KOSJUALAN", 70000},       {"UNTUNGKASARN", 30000},      {"PERNIAGAANLAINN", 12000},
            {"JUMLAHN", 15500},         {"JUMLAHPERBELANJAANN", 24000}, {"UNTUNGRUGIBERSIHN", 14500},
            {"PERBELANJAANLAINN", 3000}, {"TAKDIBENARKANN", 0}};
        for (const auto& [key, value] : expected)
            EXPECT_DOUBLE_EQ(pl.lines.at(S(key)), value) << key;
    }
}

// -- Rules that keep the form right ---------------------------------------------------------------

TEST_F(FormBTest, ClosingPageBalanceIsTheSenDigitsOfTheAmount)
{
    seedReturn(S("2006"));
    const std::pair<const char*, const char*> cases[] = {{"1,234", "123400"}, {"1,234.50", "123450"}, {"0", "000"}};
    for (const auto& [stored, digits] : cases) {
        set("TAX_COMPUTATION", {{"TC_BALANCE_TAX_PAYABLE", stored}}, "TC_KEY", 7);
        EXPECT_EQ(textAt(*fill(S("2006")), 11, 368, 659), S(digits)) << stored;
    }
    set("TAX_COMPUTATION", {{"TC_BALANCE_TAX_PAYABLE", " "}}, "TC_KEY", 7);
    EXPECT_EQ(textAt(*fill(S("2006")), 11, 368, 659), S("<none>"));
}

TEST_F(FormBTest, ChildrenStudyingBeyondTheRowsAreReportedAndTheReliefTotalIsTheComputations)
{
    seedReturn(S("2004"));
    for (int k = 4; k <= 6; ++k)
        add("TAX_RELIEF_CHILD", {{"TC_KEY", 7}, {"TCC_KEY", 15}, {"TCC_LINENO", k}, {"TCC_100", "1000"}, {"TCC_50", " "}});
    const auto f = fill(S("2004"));
    // Five children at the full rate: four rows on the form, the fifth reported.
    const char* rows[] = {"1000", "4000", "1000", "1000"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(textAt(*f, 4, 229, 494 + 23 * i), S(rows[i])) << i;
    EXPECT_EQ(textAt(*f, 4, 229, 586), S("<none>"));
    EXPECT_TRUE(f->notFit().captions().contains(S("Children Studying")));
    // The relief of children studying counts every child (five at 1000, one at 500); the total
    // relief is the computation's.
    EXPECT_EQ(textAt(*f, 4, 477, 563), S("5500"));
    EXPECT_EQ(textAt(*f, 4, 429, 760), S("27250"));
}

// The 2004 layout serves YA 2001 to 2004; the relief its rows of children studying count for is
// the ordinary child relief of the return's year for each child at the full rate, half of it at
// half the rate: 800 up to YA 2003 (ITA s.48(2)(a), Finance Act 1991 s.15), 1,000 from YA 2004
// (the Budget 2004 raised it; YA 2004 is the test above). Three children at the full rate and one
// at half in YA 2003: 3 x 800 + 400 = 2,800 (the 1,000 a child of YA 2004 would make it 3,500).
TEST_F(FormBTest, FiguresCarriedChildrenStudyingCountTheChildReliefOfTheirYear)
{
    seedReturn(S("2003"));
    add("TAX_RELIEF_CHILD", {{"TC_KEY", 7}, {"TCC_KEY", 15}, {"TCC_LINENO", 4}, {"TCC_100", "800"}, {"TCC_50", " "}});
    EXPECT_EQ(textAt(*fill(S("2003")), 4, 477, 563), S("2800"));
}

TEST_F(FormBTest, Reliefs21And22KeepTheirZeroSlotsAndTheTotalItsOwn)
{
    seedReturn(S("2007"));
    remove("TAX_RELIEF", "TCC_KEY", 22);
    const auto f = fill(S("2007"));
    EXPECT_EQ(textAt(*f, 5, 488, 737), S("300"));  // relief 21 as stored
    EXPECT_EQ(textAt(*f, 5, 488, 760), S("0"));    // relief 22 missing: zero in its box
    EXPECT_EQ(f->values().at(120), S("0"));
    EXPECT_EQ(f->values().at(121), S("0"));
    EXPECT_EQ(f->values().at(149), S("27250"));
}

TEST_F(FormBTest, GiftsBeyondTheFormsRowsNeverTakeTheGiftTotalsSlot)
{
    seedReturn(S("2006"));
    set("TAX_GIFTS", {{"TCG_AMOUNT", "750"}}, "TCG_KEY", 7);
    const auto f = fill(S("2006"));
    EXPECT_EQ(f->values().at(96), S("500"));
    EXPECT_EQ(f->values().at(98), S("1000"));
    EXPECT_EQ(f->values().at(102), S("1500"));
    // Line 7 (an approved sports activity) has no gifts before YA 2007: the computation deducts
    // nothing of it and the return claims nothing, so nothing is left out of the form either.
    EXPECT_FALSE(f->notFit().captions().contains(S("Gifts")));
}

TEST_F(FormBTest, EachLineKeepsItsOwnBoxWhenAnEarlierLineIsMissing)
{
    seedReturn(S("2006"));
    remove("TAX_GIFTS", "TCG_KEY", 2);
    remove("TAX_REBATE", "TCR_KEY", 1);
    const auto f = fill(S("2006"));
    EXPECT_EQ(textAt(*f, 5, 352, 244), S("1000"));  // gift 3 in the third row
    EXPECT_EQ(textAt(*f, 6, 384, 522), S("15050"));  // zakat on the second rebate line
    EXPECT_EQ(f->values().at(98), S("1000"));
}

TEST_F(FormBTest, WithoutATaxAgentThe2007FormStillHasItsClosingPage)
{
    seedReturn(S("2007"));
    formfill::ExportRequest r = request(S("2007"));
    r.taxAgentKey.clear();
    const auto f = fill(r);
    EXPECT_TRUE(boxesWith(*f, 10, S("TETUAN AUDIT BERSATU & RAKAN-RAKAN")).empty());
    EXPECT_EQ(textAt(*f, 11, 50, 646), S("OG1234567890"));
    EXPECT_EQ(textAt(*f, 11, 368, 674), S("123400"));
}

TEST_F(FormBTest, EveryPrecedingYearLineWritesItsTypeOfIncome)
{
    seedReturn(S("2005"));
    const auto f = fill(S("2005"));
    EXPECT_EQ(textAt(*f, 6, 100, 633), S("GRATUITY"));
    EXPECT_EQ(textAt(*f, 6, 100, 655), S("BONUS"));
    EXPECT_EQ(textAt(*f, 6, 202, 655), S("   -"));  // a blank payment year shows the dash
}

TEST_F(FormBTest, AReturnOfEmptyColumnsIsFilledWithBlanksAndZerosOnFormsBAndBE)
{
    add("TAXP_PROFILE", {{"TP_REF_NO1", "12345678"}, {"TP_REF_NO2", "90"}});
    int key = 1;
    for (const char* ya : {"2004", "2005", "2006", "2007"}) {
        SCOPED_TRACE(ya);
        add("TAX_COMPUTATION", {{"TC_KEY", key}, {"TC_REF_NO", kRef}, {"TC_YA", ya}});
        add("TAX_RELIEF", {{"TC_KEY", key}, {"TCC_KEY", 2}});
        add("TAX_REBATE", {{"TC_KEY", key}, {"TCR_KEY", 1}});
        add("PRECEDING_YEAR", {{"PY_KEY", key}, {"PY_REF_NO", kRef}, {"PY_YA", ya}});
        add("PRECEDING_YEAR_DETAIL", {{"PY_KEY", key}, {"PY_DKEY", 1}});
        add("INCOME_ADJUSTED", {{"ADJ_KEY", key}, {"ADJ_REF_NO", kRef}, {"ADJ_YA", ya}});
        add("INCOME_ADJ_FURTHER", {{"ADJ_KEY", key}, {"ADJD_ID", "1"}});
        add("PROFIT_LOSS_ACCOUNT", {{"PL_KEY", key}, {"PL_REF_NO", kRef}, {"PL_YA", ya}});
        add("BALANCE_SHEET", {{"BS_KEY", key}, {"BS_REF_NO", kRef}, {"BS_YA", ya}, {"BS_SOURCENO", ""}});
        ++key;
        const auto f = fill(S(ya));
        EXPECT_GT(f->document().boxes().size(), 150u);
        EXPECT_TRUE(f->notFit().empty()) << f->notFit().text().toStdString();
        // Form BE of the same return: its own layout over the rows it shares with Form B.
        formfill::ExportRequest be = request(S(ya));
        be.form = formfill::FormKind::BE;
        const auto fbe = fill(be);
        EXPECT_GT(fbe->document().boxes().size(), 100u);
        EXPECT_TRUE(fbe->notFit().empty()) << fbe->notFit().text().toStdString();
        // A preceding-year line without its year of payment shows the dash there.
        EXPECT_NE(fbe->document().dump().indexOf(S("|   -|")), -1);
    }
}

// A stored amount that is no number stops the form, naming its column (with its table where the
// form sums lines of several) and what it holds, as the e-filing data file refuses its item:
// counted as 0 it printed a return that was not the computation's. A box of the computation, the
// gift lines as deducted, the child relief grid, the business lines, the account's expense lines,
// the balance sheet; Form BE reads the computation's amounts the same way.
TEST_F(FormBTest, HouseFourAStoredAmountThatIsNoNumberStopsTheFormNamingIt)
{
    seedReturn(S("2007"));
    struct Case {
        const char* table;
        const char* column;
        const char* whereColumn;
        QVariant where;
        const char* named;
    };
    const Case cases[] = {
        {"TAX_COMPUTATION", "TC_DIVIDEND", "TC_KEY", 7, "TC_DIVIDEND"},
        {"TAX_GIFTS", "TCG_AMOUNT", "TCG_KEY", 1, "TCG_AMOUNT"},
        {"TAX_RELIEF_CHILD", "TCC_100", "TCC_KEY", 14, "TCC_100"},
        {"INCOME_ADJUSTED", "ADJSI_NET_STAT_INCOME", "ADJ_REF_NO", kRef, "ADJSI_NET_STAT_INCOME"},
        {"PL_EXPENSES", "EXA_AMOUNT", "EXA_PLTYPE", 12, "PL_EXPENSES.EXA_AMOUNT"},
        {"BALANCE_SHEET", "BS_LAND", "BS_KEY", 1, "BS_LAND"},
    };
    const auto refusal = [&](const formfill::ExportRequest& r) -> QString {
        try {
            fill(r);
        } catch (const formfill::AmountError& e) {
            return e.description();
        }
        return S("<filled>");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const QVariant was = db.scalar(
            S("SELECT %1 FROM %2 WHERE %3 = ?").arg(S(c.column), S(c.table), S(c.whereColumn)), {c.where});
        set(c.table, {{c.column, "12a"}}, c.whereColumn, c.where);
        const QString says = S("%1 holds \"12a\", which is not an amount.").arg(S(c.named));
        EXPECT_EQ(refusal(request(S("2007"))), says);
        if (QByteArray(c.table) == "TAX_COMPUTATION") {
            formfill::ExportRequest be = request(S("2007"));
            be.form = formfill::FormKind::BE;
            EXPECT_EQ(refusal(be), says);
        }
        set(c.table, {{c.column, was}}, c.whereColumn, c.where);
    }
    EXPECT_EQ(refusal(request(S("2007"))), S("<filled>"));
}
