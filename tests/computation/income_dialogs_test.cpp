// The detail dialogs of the business and partnership sources without their windows: the way
// from adjusted income to net statutory income with the Schedule 7A and export allowances, the
// partnership allowances, the current-year loss carried back, the unabsorbed capital
// allowances, the section 132 and 133 reliefs and the knowledge worker's share.

#include "TestText.h"
#include "statutory_fixture.h"

#include "computation/dialog_models/allowance_dialogs.h"
#include "computation/dialog_models/income_dialogs.h"
#include "computation/dialog_models/relief_dialogs.h"
#include "computation/engine/statutory_steps.h"
#include "platform/amount.h"

using namespace computation;
using namespace statutory_test;

namespace {

BusinessRow business(const char* source, const char* adjusted)
{
    BusinessRow r = row<BusinessRow>(
        {source, "Trading", adjusted, "0", "0", adjusted, adjusted, "0", adjusted, "0", adjusted, "0", adjusted});
    return r;
}

CapitalAllowanceRow capital(const char* source, const char* total)
{
    return row<CapitalAllowanceRow>({source, "Trading", "0", "0", "0", "0", "0", "0", "0", total, "0", "0"});
}

}  // namespace

// The balancing charge is added and the capital allowances absorbed against the total; the
// source's allowance row changes only when the dialog is updated.
TEST_F(StatutoryTest, BusinessStatutoryIncomeAbsorbsTheCapitalAllowances)
{
    struct Case {
        const char* caTotal;
        const char* utilised;
        const char* carried;
        const char* statutory;
    };
    const Case cases[] = {
        {"30,000", "25,000", "5,000", "0"}, {"10,000", "10,000", "0", "15,000"}, {"-2,000", "0", "0", "25,000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caTotal);
        auto ws = sheet(S("2010"), S("100"));
        StatutoryState& s = *ws->statutory;
        s.lstView = {business("1-1", "20,000")};
        s.lstViewCA = {capital("1-1", c.caTotal)};
        const CapitalAllowanceRow before = s.lstViewCA[0];
        {
            StatutoryIncomeDialog dlg(*ws, 0);
            dlg.set("txtBalCharge", S("5,000"));
            EXPECT_EQ(dlg.text("txtABIBalCharge"), S("25,000"));
            EXPECT_EQ(dlg.text("txtCapitalAllow"), S(c.utilised));
            EXPECT_EQ(dlg.text("txtStatBsIn"), S(c.statutory));
        }
        EXPECT_EQ(s.lstViewCA[0], before);
        StatutoryIncomeDialog dlg(*ws, 0);
        dlg.set("txtBalCharge", S("5,000"));
        ASSERT_TRUE(dlg.update());
        EXPECT_EQ(s.lstViewCA[0][CapitalAllowanceRow::Utilised], S(c.utilised));
        EXPECT_EQ(s.lstViewCA[0][CapitalAllowanceRow::BalanceCF], S(c.carried));
        EXPECT_EQ(s.lstView[0][BusinessRow::BalancingCharge], S("5,000"));
        EXPECT_EQ(s.lstView[0][BusinessRow::StatutoryBusinessIncome], S(c.statutory));
    }
}

// The reinvestment and export allowances absorbed follow the statutory business income within
// their restriction; the net statutory income is never below 0.
TEST_F(StatutoryTest, AllowancesAbsorbedFollowTheStatutoryIncome)
{
    auto ws = sheet(S("2010"), S("100"));
    StatutoryState& s = *ws->statutory;
    BusinessRow r = business("1-1", "10,000");
    // Schedule 7A: A1 6,000, A2 4,000, restriction 70 %.
    r[BusinessRow::QCExpenditureAmount] = S("6,000");
    r[BusinessRow::BalancingAllowance] = S("4,000");
    r[BusinessRow::RestrictionRate] = S("70");
    r[BusinessRow::RestrictionAmount] = S("7,000");
    // Exports: current 50,000, previous 30,000, rate 10, b/f 1,000, restriction 70 %.
    r[BusinessRow::EABalbf] = S("1,000");
    r[BusinessRow::EACurr] = S("50,000");
    r[BusinessRow::EAPrev] = S("30,000");
    r[BusinessRow::EARate1] = S("10");
    r[BusinessRow::EATotal] = S("3,000");
    r[BusinessRow::EARate2] = S("70");
    s.lstView = {r};
    StatutoryIncomeDialog dlg(*ws, 0);
    EXPECT_EQ(dlg.text("txtRA"), S("7,000"));
    EXPECT_EQ(dlg.ea.allowance, S("2,000"));
    EXPECT_EQ(dlg.text("txtExportAllowance"), S("3,000"));
    EXPECT_EQ(dlg.text("txtNetStat"), S("0"));

    dlg.set("txtBalCharge", S("10,000"));  // statutory income 20,000
    EXPECT_EQ(dlg.text("txtRA"), S("10,000"));
    EXPECT_EQ(dlg.text("txtExportAllowance"), S("3,000"));
    EXPECT_EQ(dlg.text("txtNetStat"), S("7,000"));
    // Statutory income 2,000: the Schedule 7A allowance takes its 70 %, 1,400, and leaves 600 for
    // the export allowance, which is set off after it (earlier 1,400 of it was recorded as
    // utilised, more than the income left); the rest is carried forward.
    dlg.set("txtBalCharge", S("0"));
    dlg.set("txtStatBsIn", S("2,000"));
    EXPECT_EQ(dlg.text("txtRA"), S("1,400"));
    EXPECT_EQ(dlg.text("txtExportAllowance"), S("600"));

    // The exemption ticked takes the whole statutory income; a withdrawal is added back.
    dlg.set("txtBalCharge", S("5,000"));
    dlg.setIncomeExempt(true);
    EXPECT_EQ(dlg.text("txtIncomeExcempt"), dlg.text("txtStatBsIn"));
    dlg.setIncomeExempt(false);
    EXPECT_EQ(dlg.text("txtIncomeExcempt"), S("0"));

    // An allowance typed above the statutory income is put back to it when the box is left.
    auto plain = sheet(S("2010"), S("100"));
    plain->statutory->lstView = {business("1-1", "10,000")};
    StatutoryIncomeDialog typed(*plain, 0);
    typed.set("txtRA", S("12,000"));
    EXPECT_TRUE(typed.leave("txtRA"));
    EXPECT_EQ(typed.boxes().told.boxes.back().text, S("Invalid Reinvestment Allowance (SCH 7A) Utilised Amount !"));
    EXPECT_EQ(typed.text("txtRA"), S("10,000"));
}

// "&Update" writes the row, the source's allowance rows and its withdrawals of RA back into the
// worksheet; the items of other sources and other kinds stay.
TEST_F(StatutoryTest, UpdateWritesTheSourceBack)
{
    auto ws = sheet(S("2010"), S("100"));
    StatutoryState& s = *ws->statutory;
    s.lstView = {business("1-1", "20,000"), business("1-2", "5,000")};
    s.lstRABusiness = {row<RARow>({"1-1", "2,000", "0", "0", "0", "0", "Trading", "0", "0"}),
                       row<RARow>({"1-2", "0", "0", "0", "0", "0", "Trading", "0", "0"})};
    s.lstEABusiness = {row<EARow>({"1-1"}), row<EARow>({"1-2"})};
    ws->lvWithdrawal = {{S("1"), S("Sold plant"), S("800"), {}, S("WITH"), S("1-1")},
                        {S("1"), S("Other"), S("300"), {}, S("WITH"), S("1-2")},
                        {S("1"), S("Adjusted"), S("100"), {}, S("RAA"), S("1-1")}};
    StatutoryIncomeDialog dlg(*ws, 0);
    ASSERT_EQ(dlg.lvWithdrawal.size(), 1u);
    dlg.lvWithdrawal.push_back({S("2"), S("More"), S("200"), {}, S("WITH"), {}});
    dlg.set("txtWithdrawal", S("1,000"));

    // The Schedule 7A computation: 10 % of 100,000 with 5,000 brought forward, restricted to 70 %
    // of the statutory income.
    dlg.prepareSch7A();
    EXPECT_EQ(dlg.raBroughtForward, S("2,000"));
    Sch7ADialog sch(dlg, nullptr);
    sch.set("txtRate1", S("10"));
    sch.set("txtQlfCapExp", S("100,000"));
    sch.set("txtRate2", S("70"));
    EXPECT_EQ(sch.text("txtTotal1"), S("10,000"));
    EXPECT_EQ(sch.text("txtRestriction"), S("14,000"));
    EXPECT_EQ(sch.text("txtSCH7A"), S("10,000"));
    ASSERT_TRUE(sch.update());
    EXPECT_EQ(dlg.text("txtRA"), S("10,000"));

    ASSERT_TRUE(dlg.update());
    EXPECT_EQ(s.lstView[0][BusinessRow::RAUtilised], S("10,000"));
    EXPECT_EQ(s.lstView[0][BusinessRow::QCExpenditureAmount], S("10,000"));
    EXPECT_EQ(s.lstView[0][BusinessRow::NetStatutoryIncome], S("11,000"));
    EXPECT_EQ(s.lstRABusiness[0][RARow::ForTheYear], S("10,000"));
    EXPECT_EQ(s.lstRABusiness[0][RARow::Utilised], S("10,000"));
    EXPECT_EQ(s.lstRABusiness[1][RARow::Utilised], S("0"));
    std::vector<QString> kept;
    for (const WithdrawalItem& w : ws->lvWithdrawal)
        kept.push_back(w.item + S("/") + w.mode + S("/") + w.sourceNo);
    EXPECT_EQ(kept, (std::vector<QString>{S("Other/WITH/1-2"), S("Adjusted/RAA/1-1"), S("Sold plant/WITH/1-1"),
                                          S("More/WITH/1-1")}));
}

// The Schedule 7A and export-allowance computations with their worked examples, and what their
// updates refuse.
TEST_F(StatutoryTest, Schedule7AAndExportAllowanceComputations)
{
    auto ws = sheet(S("2010"), S("100"));
    ws->statutory->lstView = {business("1-1", "20,000")};
    StatutoryIncomeDialog parent(*ws, 0);

    Sch7ADialog sch(parent, nullptr);
    sch.set("txtRate1", S("10"));
    sch.set("txtQlfCapExp", S("100,000"));
    sch.set("txtRate2", S("70"));
    parent.sch7A.broughtForward = S("5,000");
    Sch7ADialog again(parent, nullptr);
    again.set("txtRate1", S("10"));
    again.set("txtQlfCapExp", S("100,000"));
    again.set("txtRate2", S("70"));
    EXPECT_EQ(again.text("txtTotal1"), S("10,000"));
    EXPECT_EQ(again.text("txtTotal2"), S("15,000"));
    EXPECT_EQ(again.text("txtRestriction"), S("14,000"));
    EXPECT_EQ(again.text("txtSCH7A"), S("14,000"));
    EXPECT_EQ(again.text("txtSCH7A_StatutoryIncome"), S("6,000"));
    // Nothing brought forward in the worksheet's list: 10,000 available for a claim of 14,000.
    parent.raBroughtForward = S("0");
    EXPECT_FALSE(again.update());
    EXPECT_EQ(again.boxes().told.boxes.back().text,
              S("Total Reinvestment Allowance SCH 7A available ( RM 10,000 ) is not enough for the total claim "
                "utilised during the year amount ( RM 14,000 ) !"));
    parent.raBroughtForward = S("20,000");
    parent.set("txtIncomeExcempt", S("10,000"));
    EXPECT_FALSE(again.update());
    EXPECT_EQ(again.boxes().told.boxes.back().text,
              S("Reinvestment Allowance SCH 7A cannot be greater than 10,000.00"));
    // A rate above 100 is refused when it is typed and when the box is left.
    again.set("txtRate1", S("120"));
    EXPECT_EQ(again.boxes().told.boxes.back().text, S("Invalid percentage !"));
    EXPECT_EQ(again.text("txtRate1"), QString());
    EXPECT_EQ(again.text("txtTotal1"), S("10,000"));
    again.set("txtRate1", S("12.5"));
    again.leave("txtRate1");
    EXPECT_EQ(again.text("txtRate1"), S("13"));

    parent.set("txtIncomeExcempt", S("0"));
    parent.set("txtStatBsIn", S("10,000"));
    ExportAllowanceDialog ea(parent);
    ea.set("txtRate1", S("10"));
    ea.set("txtCurrentIncome", S("50,000"));
    ea.set("txtPreviousIncome", S("30,000"));
    ea.set("txtRate2", S("70"));
    parent.ea.broughtForward = S("1,000");
    ExportAllowanceDialog eaAgain(parent);
    eaAgain.set("txtRate1", S("10"));
    eaAgain.set("txtCurrentIncome", S("50,000"));
    eaAgain.set("txtPreviousIncome", S("30,000"));
    eaAgain.set("txtRate2", S("70"));
    EXPECT_EQ(eaAgain.text("txtValue1"), S("20,000"));
    EXPECT_EQ(eaAgain.text("txtExportsAllowance"), S("2,000"));
    EXPECT_EQ(eaAgain.text("txtTotal"), S("3,000"));
    EXPECT_EQ(eaAgain.text("txtRestriction"), S("7,000"));
    EXPECT_EQ(eaAgain.text("txtExportsAllowanceAbsorbed"), S("3,000"));
    // With 8,000 of RA utilised only 2,000 of the statutory income is left for the allowance.
    parent.set("txtRA", S("8,000"));
    EXPECT_FALSE(eaAgain.update());
    EXPECT_EQ(eaAgain.boxes().told.boxes.back().text, S("Exports Allowance absorbed cannot be greater than 2,000.00"));
    parent.set("txtRA", S("0"));
    ASSERT_TRUE(eaAgain.update());
    EXPECT_EQ(parent.text("txtExportAllowance"), S("3,000"));
    EXPECT_EQ(parent.ea.allowance, S("2,000"));
    // A fall in exports gives no allowance of the year.
    eaAgain.set("txtCurrentIncome", S("30,000"));
    eaAgain.set("txtPreviousIncome", S("50,000"));
    EXPECT_EQ(eaAgain.text("txtValue1"), S("0"));
    EXPECT_EQ(eaAgain.text("txtExportsAllowance"), S("0"));
}

// A partnership's allowances are held within 70 % of its statutory income and what it has
// available; the view hands the accepted figures to the worksheet when it closes.
TEST_F(StatutoryTest, PartnershipAllowancesWithinTheirLimits)
{
    struct Case {
        const char* what;
        const char* statutory;
        const char* available;
        const char* claimed;
        bool accepted;
        const char* proposal;
        const char* message;
    };
    const Case cases[] = {
        {"above 70 %, much available", "100,000", "200,000", "90,000", false, "70,000",
         "Reinvestment SCH 7A is restrict to 70 % of Statutory Income ( RM 70,000) !"},
        {"above 70 %, little left", "100,000", "120,000", "90,000", false, "30,000",
         "Reinvestment SCH 7A is restrict to 70 % of Statutory Income ( RM 70,000) !"},
        {"above what is available", "100,000", "50,000", "60,000", false, "0",
         "Total Reinvestment Allowance SCH 7A available ( RM 50,000 ) is not enough for the total claim utilised "
         "during the year amount ( RM 60,000 ) !"},
        {"exactly 70 %", "100,000", "200,000", "70,000", true, "70,000", ""},
        {"70 % rounded up", "100,001", "200,000", "70,001", true, "70,001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = sheet(S("2010"), S("100"));
        StatutoryState& s = *ws->statutory;
        PartnershipRow p = row<PartnershipRow>({"1", "3"});
        p[PartnershipRow::StatutoryIncome] = S(c.statutory);
        p[PartnershipRow::StatIncomeAfterAllowances] = S(c.statutory);
        s.lstViewP = {p};
        s.lstRAPartnership = {row<RARow>({"3", c.available, "0"})};
        s.lstEAPartnership = {row<EARow>({"3"})};
        PartnershipIncomeView view(*ws);
        PartnershipIncomeDialog dlg(view, 0);
        EXPECT_EQ(dlg.raAvailable(), amount::parse(S(c.available)));
        dlg.set("txtAllowanceSCH7A", S(c.claimed));
        EXPECT_EQ(dlg.update(), c.accepted);
        EXPECT_EQ(dlg.text("txtAllowanceSCH7A"), S(c.proposal));
        if (!c.accepted) {
            EXPECT_EQ(dlg.boxes().told.boxes.back().text, S(c.message));
            EXPECT_EQ(view.rows[0][PartnershipRow::AllowanceSch7A], S("0"));
            continue;
        }
        EXPECT_EQ(view.rows[0][PartnershipRow::AllowanceSch7A], S(c.proposal));
        view.close();
        EXPECT_EQ(s.lstViewP[0][PartnershipRow::AllowanceSch7A], S(c.proposal));
        EXPECT_EQ(s.lstRAPartnership[0][RARow::Utilised], S(c.proposal));
    }

    // Both allowances above the statutory income leave nothing, not a negative figure.
    auto ws = sheet(S("2010"), S("100"));
    PartnershipRow p = row<PartnershipRow>({"1", "3"});
    p[PartnershipRow::StatutoryIncome] = S("10,000");
    ws->statutory->lstViewP = {p};
    PartnershipIncomeView view(*ws);
    PartnershipIncomeDialog dlg(view, 0);
    dlg.set("txtAllowanceSCH7A", S("7,000"));
    dlg.set("txtExportsAllowance", S("7,000"));
    EXPECT_EQ(dlg.text("txtNetStat"), S("0"));
}

// The current-year loss carried back: at most RM100,000 and at most the loss left.
TEST_F(StatutoryTest, CarryBackOfTheCurrentYearLoss)
{
    struct Case {
        const char* loss;
        const char* utilised;
        const char* carryBack;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"200,000", "0", "100,000", ""},
        {"200,000", "0", "100,001", "Current year losses cannot over restricted amount (RM100,000)"},
        {"50,000", "20,000", "30,000", ""},
        {"50,000", "20,000", "30,001", "Unabsorbed current year losses cannot less than 0"},
        {"200,000", "0", "150,000", "Current year losses cannot over restricted amount (RM100,000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carryBack);
        auto ws = sheet(S("2010"), S("100"));
        ws->statutory->lstViewAdjLossBuss = {row<BusinessLossRow>({"1", "0", "0", "0", c.loss, c.utilised})};
        AdjustedLossDialog dlg(*ws, true, 0);
        dlg.set("txtCBL", S(c.carryBack));
        const std::vector<msgbox::Box>& told = dlg.boxes().told.boxes;
        const size_t before = told.size();
        EXPECT_EQ(dlg.close(), !*c.message);
        if (*c.message) {
            EXPECT_EQ(told.size(), before + 1);
            EXPECT_EQ(told.back().text, S(c.message));
            EXPECT_EQ(ws->statutory->lstViewAdjLossBuss[0][BusinessLossRow::CBL], S("0"));
        }
    }

    // The figures below the carry-back follow it; closing puts the total of both lists into the
    // worksheet's carry-back.
    auto ws = sheet(S("2010"), S("100"));
    StatutoryState& s = *ws->statutory;
    s.lstViewAdjLossBuss = {row<BusinessLossRow>({"1", "0", "0", "10,000", "40,000", "5,000"}),
                            row<BusinessLossRow>({"2", "0", "0", "0", "20,000", "0", "0", "0", "5,000"})};
    s.lstViewAdjLossPartnership = {
        row<PartnershipLossRow>({"3", "REG", "0", "0", "0", "9,000", "0", "0", "0", "2,000"})};
    AdjustedLossDialog dlg(*ws, true, 0);
    dlg.set("txtCBL", S("15,000"));
    EXPECT_EQ(dlg.text("txtUBL"), S("20,000"));
    EXPECT_EQ(dlg.text("txtULBalcf"), S("30,000"));
    dlg.set("txtCBL", S("10,000"));
    ASSERT_TRUE(dlg.close());
    EXPECT_EQ(s.lstViewAdjLossBuss[0][BusinessLossRow::CBL], S("10,000"));
    EXPECT_EQ(ws->text(Fig::txtCBL), S("17,000"));
    AdjustedLossDialog partnership(*ws, false, 0);
    EXPECT_EQ(partnership.caption(), S("Adjusted Loss for Partnership"));
    EXPECT_EQ(partnership.text("txtRegNo"), S("REG"));
    EXPECT_EQ(partnership.text("txtCurrentYrLoss"), S("9,000"));
}

// A partnership source's capital allowance utilised is at most its adjusted income and never
// below 0, so that nothing more than the total is carried forward.
TEST_F(StatutoryTest, PartnershipCapitalAllowanceUtilised)
{
    struct Case {
        const char* what;
        const char* bf;
        const char* year;
        const char* income;
        const char* total;
        const char* utilised;
        const char* carried;
    };
    const Case cases[] = {
        {"income below the total", "2,000", "1,000", "1,800", "3,000", "1,800", "1,200"},
        {"income above the total", "2,000", "1,000", "5,000", "3,000", "3,000", "0"},
        {"an adjusted loss", "2,000", "1,000", "-4,000", "3,000", "0", "3,000"},
        {"a negative total", "1,000", "-3,000", "5,000", "-2,000", "0", "-2,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = sheet(S("2010"), S("100"));
        StatutoryState& s = *ws->statutory;
        s.lstViewCAPI = {row<PartnershipCARow>({"3", "Firm", c.bf, "0", "0", c.income})};
        PartnershipRow p = row<PartnershipRow>({"1", "3"});
        p[PartnershipRow::Total] = S("5,000");
        s.lstViewP = {p};
        CAPartnershipDialog dlg(*ws, 0);
        dlg.set("txtUCAYear", S(c.year));
        EXPECT_EQ(dlg.text("txtUCAYrBalAllow"), S(c.total));
        EXPECT_EQ(dlg.text("txtUCAUtilised"), S(c.utilised));
        EXPECT_EQ(dlg.text("txtUCABalcf"), S(c.carried));
        dlg.save();
        EXPECT_EQ(s.lstViewCAPI[0][PartnershipCARow::Utilised], S(c.utilised));
        EXPECT_EQ(s.lstViewP[0][PartnershipRow::CapitalAllowance], S(c.utilised));
        EXPECT_EQ(ws->text(Fig::txtStatPartnership), s.lstViewP[0][PartnershipRow::StatIncomeAfterAllowances]);
    }
}

// A business source's unabsorbed allowances: set off against the source's income in the
// dialog's own copy of the statutory income, handed to the worksheet (with the notional
// allowance's items) only when saved.
TEST_F(StatutoryTest, BusinessCapitalAllowanceComputation)
{
    auto ws = sheet(S("2010"), S("100"));
    StatutoryState& s = *ws->statutory;
    BusinessRow b = business("1-1", "900");
    s.lstView = {b};
    s.lstViewCA = {row<CapitalAllowanceRow>(
        {"1-1", "Trading", "1,000", "300", "200", "0", "500", "0", "0", "1,500", "900", "600"})};
    const auto before = s.lstView;
    {
        CAComputationDialog dlg(*ws, 0, 77);
        dlg.items = {{S("77"), S("1"), S("Private use"), S("200.00")}};
        dlg.set("txtUCANA", S("200.00"));
        EXPECT_EQ(dlg.text("txtUCAYear"), S("300"));
        EXPECT_EQ(dlg.text("txtUCAYrBalAllow"), S("1,300"));
        EXPECT_EQ(dlg.text("txtUCAUtilised"), S("900"));
        EXPECT_EQ(dlg.text("txtUCABalcf"), S("400"));
    }
    EXPECT_EQ(s.lstView, before);
    EXPECT_TRUE(ws->notionalAllowances.empty());

    CAComputationDialog dlg(*ws, 0, 77);
    dlg.items = {{S("77"), S("1"), S("Private use"), S("200.00")}};
    dlg.set("txtUCANA", S("200.00"));
    dlg.set("txtUCABalAllow", S("700"));
    EXPECT_EQ(dlg.text("txtUCAYear"), S("1,000"));
    EXPECT_EQ(dlg.text("txtUCABalcf"), S("1,100"));
    dlg.save();
    EXPECT_EQ(s.lstViewCA[0][CapitalAllowanceRow::NotionalAllowance], S("200.00"));
    EXPECT_EQ(s.lstViewCA[0][CapitalAllowanceRow::BalanceCF], S("1,100"));
    EXPECT_EQ(s.lstView[0][BusinessRow::CapitalAllowances], S("900"));
    EXPECT_EQ(s.lstView[0][BusinessRow::StatutoryBusinessIncome], S("0"));
    ASSERT_EQ(ws->notionalAllowances.size(), 1u);
    EXPECT_EQ(ws->notionalAllowances[0].adjustedKey, 77);
    EXPECT_EQ(ws->notionalAllowances[0].items[0], (QStringList{S("1"), S("Private use"), S("200.00")}));
    // Opened again, the dialog shows the items it left.
    CAComputationDialog again(*ws, 0, 77);
    ASSERT_EQ(again.items.size(), 1u);
    EXPECT_EQ(again.text("txtUCABalCharge"), S("0"));
}

// A capital allowance saved in the dialog leaves each source's net statutory income as a load
// works it out: less the reinvestment and export allowances absorbed, with the withdrawal of
// reinvestment allowance added back.
TEST_F(StatutoryTest, CapitalAllowanceSavedLeavesTheNetStatutoryIncomeOfALoad)
{
    using Col = BusinessRow;
    auto ws = sheet(S("2007"), S("100"));
    StatutoryState& s = *ws->statutory;
    BusinessRow b = business("1-1", "150,000");
    // Reinvestment allowance of the year 6,000, restricted to 70 % of the statutory income.
    b[Col::QCExpenditureAmount] = S("6,000");
    b[Col::RestrictionRate] = S("70");
    // Export allowance: half the increase of 50,000 over 30,000, restricted to 70 %.
    b[Col::EACurr] = S("50,000");
    b[Col::EAPrev] = S("30,000");
    b[Col::EARate1] = S("50");
    b[Col::EARate2] = S("70");
    b[Col::EATotal] = S("10,000");
    b[Col::WithdrawalRA] = S("500");
    s.lstView = {b};
    s.lstViewCA = {capital("1-1", "0")};

    CAComputationDialog dlg(*ws, 0, 77);
    dlg.set("txtUCABalAllow", S("1,000"));
    EXPECT_EQ(dlg.text("txtUCAUtilised"), S("1,000"));
    dlg.save();
    // 150,000 - 1,000 = 149,000 of statutory income; 149,000 - 6,000 - 10,000 + 500.
    EXPECT_EQ(s.lstView[0][Col::StatutoryBusinessIncome], S("149,000"));
    EXPECT_EQ(s.lstView[0][Col::RAUtilised], S("6,000"));
    EXPECT_EQ(s.lstView[0][Col::EAAbsorbed], S("10,000"));
    EXPECT_EQ(s.lstView[0][Col::NetStatutoryIncome], S("133,500"));
    EXPECT_EQ(ws->text(Fig::txtStatBusiness), S("133,500"));
    // Worked out again as a load does, nothing changes.
    const auto saved = s.lstView;
    Calculate_BusinessSourceIncome(*ws);
    EXPECT_EQ(s.lstView, saved);
}

// The relief for foreign tax is the share of the tax that the foreign income bears (its part of
// his total income: Income Tax Act 1967, Schedule 7 paragraph 5), at most the foreign tax
// (section 132) or half of it (section 133); without total income there is no tax to relieve.
TEST_F(StatutoryTest, SectionReliefsFromTheirLines)
{
    struct Case {
        const char* section;
        const char* totalIncome;
        const char* tax;
        const char* x;
        const char* z;
        const char* u;
        const char* claim;
    };
    const Case cases[] = {
        {"132", "100,000", "20,000.00", "15,000.00", "1,000.00", "3,000.00", "2,000.00"},
        {"133", "100,000", "20,000.00", "15,000.00", "1,000.00", "3,000.00", "1,000.00"},
        {"132", "0", "10.00", "15,000.00", "1,000.00", "0.00", "0.00"},
        {"133", "0", "0.00", "15,000.00", "1,000.00", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.totalIncome);
        auto ws = sheet(S("2010"), S("100"));
        ws->set(Fig::txtTotalIncome_1, S(c.totalIncome));
        ws->set(Fig::txtTotalTaxCharged, S(c.tax));
        const bool s133 = QLatin1String(c.section) == QLatin1String("133");
        TaxReliefList list(*ws, S(c.section));
        // Lines of 10,000 and 5,000 (statutory income or gross), with 1,500 and 500 of tax.
        EXPECT_FALSE(list.saveLine(std::nullopt, {}));
        ASSERT_TRUE(list.refusal);
        EXPECT_EQ(list.refusal->text, S("Income Code expected !"));
        EXPECT_EQ(list.refusal->title, S("Caution"));
        ASSERT_TRUE(list.saveLine(std::nullopt, {S("1"), S("12000"), s133 ? QString() : S("10000"), S("1500")}));
        ASSERT_TRUE(list.saveLine(std::nullopt, {S("5"), S("5000"), S("5000"), S("500")}));
        if (s133) {
            ASSERT_TRUE(list.saveLine(size_t{0}, {S("1"), S("10000"), QString(), S("1500")}));
        }
        EXPECT_EQ(list.x, S(c.x));
        EXPECT_EQ(list.y, S("2,000.00"));
        EXPECT_EQ(list.z, S(c.z));
        EXPECT_EQ(list.u, S(c.u));
        EXPECT_EQ(list.claim, S(c.claim));
        list.close();
        EXPECT_EQ(ws->text(s133 ? Fig::txtSec133 : Fig::txtSec132), S(c.claim));
        if (s133) {
            ASSERT_EQ(ws->LstViewtax2.size(), 2u);
            EXPECT_EQ(ws->LstViewtax2[0].gross, S("10,000.00"));
        } else {
            ASSERT_EQ(ws->lstviewTax.size(), 2u);
            EXPECT_EQ(ws->lstviewTax[1].lineNo, S("2"));
        }
    }

    // Without lines a relief typed into the worksheet stays; deleting the last line clears it.
    auto ws = sheet(S("2010"), S("100"));
    ws->set(Fig::txtSec132, S("123.00"));
    TaxReliefList(*ws, S("132")).close();
    EXPECT_EQ(ws->text(Fig::txtSec132), S("123.00"));
    ws->lstviewTax = {{S("1"), S("1"), S("100.00"), S("100.00"), S("10.00")}};
    TaxReliefList list(*ws, S("132"));
    ASSERT_TRUE(list.deleteLine(0));
    list.close();
    EXPECT_TRUE(ws->lstviewTax.empty());
    EXPECT_EQ(ws->text(Fig::txtSec132), S("0.00"));
    EXPECT_EQ(TaxReliefList::incomeDescription(S("5")), S("Royalty"));
    EXPECT_EQ(TaxReliefList::lineAmount(S("1.2.3")), S("0.00"));
}

TEST_F(StatutoryTest, KnowledgeWorkersShareOfTheChargeableIncome)
{
    struct Case {
        const char* employment;
        const char* total;
        const char* chargeable;
        const char* shown[4];
    };
    const Case cases[] = {{"60000", "80000", "50,000", {"60,000", "80,000", "50,000", "37,500"}},
                          {"10000.4", "30000.4", "20,000", {"10,000", "30,000", "20,000", "6,667"}},
                          {"500", "0", "20,000", {"500", "0", "20,000", "0"}}};
    for (const Case& c : cases) {
        auto ws = sheet(S("2010"), S("100"));
        ws->set(Fig::txtChargeableIncome_1, S(c.chargeable));
        ws->statutory->Sch1EmploymentIncome = S(c.employment);
        ws->statutory->Sch1TotalIncome = S(c.total);
        const KnowledgeWorkerFigures f = KnowledgeWorker(*ws);
        EXPECT_EQ((std::array<QString, 4>{f.employmentIncome, f.totalIncome, f.chargeableIncome, f.sch1Income}),
                  (std::array<QString, 4>{S(c.shown[0]), S(c.shown[1]), S(c.shown[2]), S(c.shown[3])}));
    }
}

// Every dialog works on its own copy of what it shows: closed without its save or update, it
// leaves the worksheet's figures, record and lists as they were.
TEST_F(StatutoryTest, ADialogClosedWithoutConfirmingLeavesTheWorksheetAsItWas)
{
    auto ws = sheet(S("2010"), S("100"));
    StatutoryState& s = *ws->statutory;
    s.lstView = {business("1-1", "20,000")};
    s.lstViewCA = {capital("1-1", "30,000")};
    s.lstRABusiness = {row<RARow>({"1-1", "2,000"})};
    s.lstEABusiness = {row<EARow>({"1-1"})};
    s.lstViewCAPI = {row<PartnershipCARow>({"3", "Firm", "2,000", "0", "0", "1,800"})};
    PartnershipRow p = row<PartnershipRow>({"1", "3"});
    p[PartnershipRow::StatutoryIncome] = S("10,000");
    s.lstViewP = {p};
    s.lstRAPartnership = {row<RARow>({"3", "5,000"})};
    s.lstEAPartnership = {row<EARow>({"3", "Firm", "1,000"})};
    ws->lvWithdrawal = {{S("1"), S("Sold"), S("100"), {}, S("RAW"), S("1-1")}};

    struct State {
        std::vector<QString> figures;
        ComputationRecord record;
        std::vector<BusinessRow> business;
        std::vector<CapitalAllowanceRow> ca;
        std::vector<RARow> ra, raP;
        std::vector<EARow> ea, eaP;
        std::vector<PartnershipRow> partnership;
        std::vector<PartnershipCARow> caP;
        size_t withdrawals;
        bool operator==(const State&) const = default;
    };
    auto state = [&] {
        State st{{},
                 ws->gCurComputation,
                 s.lstView,
                 s.lstViewCA,
                 s.lstRABusiness,
                 s.lstRAPartnership,
                 s.lstEABusiness,
                 s.lstEAPartnership,
                 s.lstViewP,
                 s.lstViewCAPI,
                 ws->lvWithdrawal.size()};
        const FigureCatalog& c = figureCatalog();
        for (int i = 0; i < c.size(); ++i)
            st.figures.push_back(ws->text(static_cast<Fig>(i)));
        return st;
    };
    const State before = state();

    const std::pair<const char*, std::function<void()>> edits[] = {
        {"reliefs", [&] { ReliefsDialog(*ws).set(ReliefsDialog::amountBox(4), S("3,000")); }},
        {"rebates", [&] { RebatesDialog(*ws).set("txtRebateHW", S("400")); }},
        {"gifts", [&] { GiftsDialog(*ws).set(GiftsDialog::amountBox(1), S("900")); }},
        {"statutory income",
         [&] {
             StatutoryIncomeDialog d(*ws, 0);
             d.set("txtBalCharge", S("5,000"));
             d.lvWithdrawal.push_back({S("1"), S("X"), S("5"), {}, S("WITH"), {}});
         }},
        {"business capital allowances", [&] { CAComputationDialog(*ws, 0, 5).set("txtUCABalAllow", S("700")); }},
        {"partnership capital allowances", [&] { CAPartnershipDialog(*ws, 0).set("txtUCAYear", S("900")); }},
        {"partnership allowances",
         [&] {
             PartnershipIncomeView view(*ws);
             PartnershipIncomeDialog d(view, 0);
             d.set("txtAllowanceSCH7A", S("1,000"));
         }},
        {"reinvestment allowance", [&] { RADialog(*ws, S("Business"), S("RA"), 0).set("txtRAWithdraw", S("50")); }},
        {"export allowance", [&] { EADialog(*ws, S("Partnership"), 0).set("txtEAReinvest", S("70")); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        edit();
        EXPECT_TRUE(state() == before);
    }
}
