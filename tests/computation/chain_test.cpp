// The chain's steps and recompute rules, driven by writing figures the way the loading and the
// worksheet's user do, on a worksheet of no stored computation.

#include "engine_fixture.h"

#include "law/reliefs.h"

#include "computation/engine/chain.h"
#include "computation/engine/statutory_state.h"

#include <functional>
#include <tuple>

using namespace engine_test;
using computation::Worksheet;

namespace {

using Figures = std::vector<std::pair<computation::Fig, const char*>>;

struct ChainCase {
    const char* what;
    const char* ya;
    std::function<void(Worksheet&)> prepare;  // state the load would have settled
    Figures writes;                           // in order
    Figures expected;
};

void combinedInSpousesName(Worksheet& ws)
{
    ws.AssessmentBasis.IsCombinedAssessment = true;
    ws.AssessmentBasis.AssessedPerson = QString::fromLatin1(computation::kHusbandWife);
}

void combinedInOwnName(Worksheet& ws)
{
    ws.AssessmentBasis.IsCombinedAssessment = true;
    ws.AssessmentBasis.AssessedPerson = QString::fromLatin1(computation::kSelf);
}

void noReliefs(Worksheet& ws)
{
    ws.gCurComputation.ReliefRows[1][computation::ComputationRecord::Amount] = QStringLiteral("0");
}

// A company whose loss the opening balance brings forward: the losses are set off through the
// adjusted-loss rows of the sources.
std::function<void(Worksheet&)> companyLossBroughtForward(const char* amount)
{
    return [amount](Worksheet& ws) {
        computation::BusinessLossRow r;
        r.cells.fill(QStringLiteral("0"));
        r[computation::BusinessLossRow::CompanyCode] = QStringLiteral("1");
        r[computation::BusinessLossRow::BalanceBF] = QString::fromUtf8(amount);
        ws.statutory->lstViewAdjLossBuss.push_back(r);
    };
}

}  // namespace

TEST_F(EngineTest, ChainRulesCarryEveryWriteDownTheChain)
{
    const std::vector<ChainCase> cases = {
        {"empty statutory figures read as 0",
         "2010",
         {},
         {{computation::Fig::txtStatBusiness, ""}},
         {{computation::Fig::txtStatBusiness, "0"},
          {computation::Fig::txtStatPartnership, "0"},
          {computation::Fig::txtAllStatIn, "0"}}},
        {"losses brought forward above statutory income give a negative aggregate",
         "2010",
         {},
         {{computation::Fig::txtStatBusiness, "1,000"}, {computation::Fig::txtBsLoss, "1,500"}},
         {{computation::Fig::txtAggregateBusiness, "-500"},
          {computation::Fig::txtAggregateIncome_0, "-500"},
          {computation::Fig::txtAggregateIncome_1, "-500"},
          {computation::Fig::txtCurrBsLoss, "-500"},
          {computation::Fig::txtAggrLoss, "0"}}},
        {"a current-year loss above aggregate income is set off up to it",
         "2010",
         {},
         {{computation::Fig::txtEmployment, "30,000"}, {computation::Fig::txtCYBusinessLoss, "45,000"}},
         {{computation::Fig::txtCurrentYrLoss, "45,000"},
          {computation::Fig::txtCurrBsLoss, "30,000"},
          {computation::Fig::txtAggrLoss, "0"},
          {computation::Fig::txtULUtilisedCurr, "30,000"},
          {computation::Fig::txtUBL, "15,000"},
          {computation::Fig::txtULBalcf, "15,000"}}},
        {"a smaller current-year loss is set off whole",
         "2010",
         {},
         {{computation::Fig::txtEmployment, "30,000"}, {computation::Fig::txtCYPartnershipLoss, "10,000"}},
         {{computation::Fig::txtCurrBsLoss, "10,000"}, {computation::Fig::txtAggrLoss, "20,000"}}},
        {"an equal loss takes the whole aggregate income",
         "2010",
         {},
         {{computation::Fig::txtEmployment, "30,000"}, {computation::Fig::txtCYBusinessLoss, "30,000"}},
         {{computation::Fig::txtCurrBsLoss, "30,000"}, {computation::Fig::txtAggrLoss, "0"}}},
        {"the unabsorbed loss follows the total loss and the carry-back",
         "2010",
         {},
         {{computation::Fig::txtEmployment, "30,000"},
          {computation::Fig::txtCYBusinessLoss, "45,000"},
          {computation::Fig::txtCBL, "5000"}},
         {{computation::Fig::txtUBL, "10,000"}, {computation::Fig::txtULBalcf, "10,000"}}},
        {"losses brought forward are set off up to the statutory income",
         "2010",
         companyLossBroughtForward("70,000"),
         {{computation::Fig::txtStatBusiness, "50,000"}, {computation::Fig::txtULBalbf, "70,000"}},
         {{computation::Fig::txtBsLoss, "50,000"},
          {computation::Fig::txtULUtilised, "50,000"},
          {computation::Fig::txtULBalUtil, "20,000"},
          {computation::Fig::txtAggregateBusiness, "0"},
          {computation::Fig::txtULBalcf, "20,000"}}},
        {"losses brought forward below the statutory income are used up",
         "2010",
         companyLossBroughtForward("30,000"),
         {{computation::Fig::txtStatBusiness, "80,000"}, {computation::Fig::txtULBalbf, "30,000"}},
         {{computation::Fig::txtBsLoss, "30,000"},
          {computation::Fig::txtULUtilised, "30,000"},
          {computation::Fig::txtULBalUtil, "0"},
          {computation::Fig::txtAggregateBusiness, "50,000"}}},
        {"Schedule 4 expenditure never takes the total below 0",
         "2010",
         {},
         {{computation::Fig::txtEmployment, "10,000"}, {computation::Fig::txtProspecting, "12,000"}},
         // A total income of 0 is whole ringgit as its column holds it (these cases pinned
         // "0.00" until that was mended).
         {{computation::Fig::txtTotalOthExp, "0"},
          {computation::Fig::txtTotal, "0"},
          {computation::Fig::txtTotalIncome_0, "0"}}},
        {"gifts and other deductions never take total income below 0",
         "2010",
         {},
         {{computation::Fig::txtEmployment, "10,000"},
          {computation::Fig::txtApprDonation, "6,000"},
          {computation::Fig::txtOtherDeduction, "5,000"}},
         {{computation::Fig::txtTotalOthExp, "10,000"},
          {computation::Fig::txtTotal, "0"},
          {computation::Fig::txtTotalIncome_0, "0"}}},
        {"a letter in a Schedule 4 box waits for the next run of the step",
         "2010",
         {},
         {{computation::Fig::txtEmployment, "10,000"}, {computation::Fig::txtProspecting, "abc"}},
         {{computation::Fig::txtProspecting, "abc"}, {computation::Fig::txtTotalOthExp, "10,000"}}},
        {"... which replaces it with 0",
         "2010",
         {},
         {{computation::Fig::txtProspecting, "abc"}, {computation::Fig::txtEmployment, "10,000"}},
         {{computation::Fig::txtProspecting, "0"}, {computation::Fig::txtTotalOthExp, "10,000"}}},
        {"pioneer income is added to total income",
         "2010",
         {},
         {{computation::Fig::txtEmployment, "40,000"}, {computation::Fig::txtPerintis, "2,500"}},
         {{computation::Fig::txtTotal, "40,000"},
          {computation::Fig::txtTotalIncome_0, "42,500"},
          {computation::Fig::txtTotalIncome_1, "42,500"}}},
        {"the spouses' dividends are rounded, the rest transferred in truncated",
         "2010",
         {},
         {{computation::Fig::txtDividendSpouse, "1234.9"}, {computation::Fig::txtExcludeHK3, "1234.9"}},
         {{computation::Fig::txtDividendSpouse, "1,235"}, {computation::Fig::txtExcludeHK3, "1,234"}}},
        {"a separate assessment clears what an earlier load transferred",
         "2010",
         {},
         {{computation::Fig::txtIncomeTransferFrom, "5,000"},
          {computation::Fig::txtSelfTotalIncome, "1,000"},
          {computation::Fig::txtEmployment, "25,000"}},
         {{computation::Fig::txtIncomeTransferFrom, "0"},
          {computation::Fig::txtSelfTotalIncome, "0"},
          {computation::Fig::txtTotalIncome_1, "25,000"},
          {computation::Fig::txtTotalIncomeAll, "0"}}},
        {"combined in the spouse's name: income and instalments go to the spouse",
         "2010",
         [](Worksheet& ws) {
             combinedInSpousesName(ws);
             ws.OwnInstalments = 1234.5;
         },
         {{computation::Fig::txtEmployment, "25,000"}},
         {{computation::Fig::txtTotalIncome_1, "0"},
          {computation::Fig::txtIncomeTransferTo, "25,000"},
          {computation::Fig::txtInstalmentTransferTo, "1,234.50"},
          {computation::Fig::txtChargeableIncome_0, "0"}}},
        {"rebates are capped at the tax",
         "2010",
         {},
         {{computation::Fig::txtTotalIncomeTax, "150.00"}, {computation::Fig::txtRebate, "400.00"}},
         {{computation::Fig::txtRebate, "150.00"}, {computation::Fig::txtTotalTaxCharged, "0.00"}}},
        {"set-offs above the tax charged are repayable; instalments are overpaid",
         "2010",
         {},
         {{computation::Fig::txtInstallmentsSelf, "300.00"},
          {computation::Fig::txtTotalIncomeTax, "600.00"},
          {computation::Fig::txtSec110Dividend, "1,000.00"}},
         {{computation::Fig::txtTolakan, "1,000.00"},
          {computation::Fig::txtTaxPayable, "0.00"},
          {computation::Fig::txtTaxRepayment, "400.00"},
          {computation::Fig::txtBalanceTaxPayable, "0.00"},
          {computation::Fig::txtBalanceTaxOverPaid, "300.00"}}},
        {"tax payable equal to the instalments leaves no balance",
         "2010",
         {},
         {{computation::Fig::txtInstallmentsSelf, "600.00"}, {computation::Fig::txtTotalIncomeTax, "600.00"}},
         {{computation::Fig::txtIncomeTaxPayable, "600.00"},
          {computation::Fig::txtBalanceTaxPayable, "0.00"},
          {computation::Fig::txtBalanceTaxOverPaid, "0.00"}}},
        {"a band that starts at 0 taxes the whole amount as the first part",
         "2010",
         noReliefs,
         {{computation::Fig::txtEmployment, "2,500"}},
         {{computation::Fig::txtOnTheFirstAmount, "2500"},
          {computation::Fig::txtOnTheBalAmount, "0"},
          {computation::Fig::txtTotalIncomeTax, "0.00"}}},
        {"a band's first part is its lower limit less 1",
         "2010",
         noReliefs,
         {{computation::Fig::txtEmployment, "10,000"}},
         {{computation::Fig::txtOnTheFirstAmount, "5,000"},
          {computation::Fig::txtOnTheBalAmount, "5,000"},
          {computation::Fig::txtOnTheBalanceRate, "3"},
          {computation::Fig::txtOnTheFirstTax, "25.00"},
          {computation::Fig::txtOnTheBalanceTax, "150.00"},
          {computation::Fig::txtTotalIncomeTax, "175.00"},
          {computation::Fig::txtRebate, "175.00"},
          {computation::Fig::txtTotalTaxCharged, "0.00"}}},
        {"an amount beyond every band keeps the scale figures",
         "2010",
         noReliefs,
         {{computation::Fig::txtEmployment, "-5"}},
         {{computation::Fig::txtOnTheFirstAmount, "0"}, {computation::Fig::txtTotalIncomeTax, "0.00"}}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = blank(QLatin1String(c.ya));
        if (c.prepare)
            c.prepare(*ws);
        for (const auto& [figure, text] : c.writes)
            ws->set(figure, QString::fromUtf8(text));
        for (const auto& [figure, text] : c.expected)
            EXPECT_EQ(ws->text(figure).toStdString(), text) << computation::figureName(figure);
    }
}

// The top band is open-ended: its upper limit only ends the scale's list. An income no band
// takes is an error, never the tax of an earlier figure.
TEST_F(EngineTest, TheTopBandTakesEveryIncomeAboveItAndNoBandIsAnError)
{
    auto ws = blank(QStringLiteral("2010"));
    noReliefs(*ws);
    ws->set(computation::Fig::txtEmployment, QStringLiteral("2,000,000,000"));
    EXPECT_EQ(ws->text(computation::Fig::txtChargeableIncome_1), QStringLiteral("2,000,000,000"));
    EXPECT_EQ(ws->text(computation::Fig::txtOnTheFirstAmount), QStringLiteral("250,000"));
    EXPECT_EQ(ws->text(computation::Fig::txtOnTheBalAmount), QStringLiteral("1,999,750,000"));
    EXPECT_EQ(ws->text(computation::Fig::txtOnTheBalanceRate), QStringLiteral("26"));
    EXPECT_EQ(ws->text(computation::Fig::txtOnTheFirstTax), QStringLiteral("53,325.00"));
    EXPECT_EQ(ws->text(computation::Fig::txtOnTheBalanceTax), QStringLiteral("519,935,000.00"));
    EXPECT_EQ(ws->text(computation::Fig::txtTotalIncomeTax), QStringLiteral("519,988,325.00"));

    // A year before 2009 keeps the rows the table holds, here with a gap between two bands.
    for (const auto& [band, first, next, status] : {std::tuple{1, 0, 2500, ""}, std::tuple{2, 5001, 999999999, "L"}})
        db().insertRow(QStringLiteral("TAX_SCHE_TAXCHARGE"),
                       {{QStringLiteral("TC_YEAR"), QStringLiteral("2005")},
                        {QStringLiteral("TC_BAND_NO"), band},
                        {QStringLiteral("TC_CHARGEABLE_INCOME_FIRST"), first},
                        {QStringLiteral("TC_CHARGEABLE_INCOME_NEXT"), next},
                        {QStringLiteral("TC_RATE_FIRST"), 100},
                        {QStringLiteral("TC_RATE_NEXT"), 1},
                        {QStringLiteral("TC_TAX_FIRST"), 0},
                        {QStringLiteral("TC_ROWSTATUS"), QString::fromLatin1(status)}});
    auto gap = blank(QStringLiteral("2005"));
    noReliefs(*gap);
    gap->set(computation::Fig::txtEmployment, QStringLiteral("2,000"));
    EXPECT_EQ(gap->text(computation::Fig::txtOnTheFirstAmount), QStringLiteral("2000"));
    try {
        gap->set(computation::Fig::txtEmployment, QStringLiteral("3,000"));
        ADD_FAILURE() << "an income in no band was taxed";
    } catch (const computation::ComputationError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("No band"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("3,000"))) << e.description().toStdString();
    }
}

// Special relief for an aggregate income up to RM96,000: a resident's, in YA 2013 and 2015 (Form
// BE 2015 explanatory notes, item A10a "Special Deduction RM2,000").
TEST_F(EngineTest, SpecialReliefOnlyInItsYearsAndForResidents)
{
    struct Case {
        const char* ya;
        bool nonResident;
        const char* employment;
        const char* expectedRelief;  // txtAggIncomeSR, or nullptr when the line stays hidden
        const char* expectedChargeable;
    };
    const Case cases[] = {
        {"2013", false, "96,000", "2,000", "0"},  // chargeable 1,500 less the 2,000
        {"2013", false, "96,001", "0", "1,501"},      {"2015", false, "50,000", "2,000", "40,000"},
        {"2014", false, "50,000", nullptr, "42,000"}, {"2015", true, "50,000", nullptr, "50,000"},
        {"2013", true, "50,000", nullptr, "50,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + (c.nonResident ? " non-resident " : " resident ") + c.employment);
        auto ws = blank(QLatin1String(c.ya));
        ws->IsNonResident = c.nonResident;
        if (QLatin1String(c.employment) != QLatin1String("50,000")) {
            // With the self relief of 8,000, 94,500 of reliefs: the rest on the line of the
            // children below 18, a total of its children that no limit of its own holds (a typed
            // line would be given no more than its limit).
            ws->gCurComputation.ReliefRows[law::kChildBelow18Line + 1][computation::ComputationRecord::Amount] =
                QStringLiteral("86,500");
        }
        ws->set(computation::Fig::txtEmployment, QLatin1String(c.employment));
        EXPECT_EQ(ws->isVisible("txtAggIncomeSR"), c.expectedRelief != nullptr);
        if (c.expectedRelief) {
            EXPECT_EQ(ws->text(computation::Fig::txtAggIncomeSR).toStdString(), c.expectedRelief);
        }
        EXPECT_EQ(ws->text(computation::Fig::txtChargeableIncome_1).toStdString(), c.expectedChargeable);
        EXPECT_EQ(ws->text(computation::Fig::txtChargeableIncome_2), ws->text(computation::Fig::txtChargeableIncome_1));
    }
}

// The individual and husband-or-wife rebates: who gets them, and the amount of the year. The
// rebate for a husband or wife goes with the relief for one (s.6A(2)(b)): none under a separate
// assessment of a wife with income, whatever line 10 holds (s.47(4)), nor to the husband or wife
// whose income a joint assessment raised in the other's name takes (s.45(4)).
TEST_F(EngineTest, RebatesByChargeableIncomeStatusAndYear)
{
    struct Case {
        const char* ya;
        const char* status;
        const char* type;
        bool combinedInSpousesName;
        const char* wifeRelief;  // relief line 10
        const char* chargeable;
        const char* line1;
        const char* line2;
    };
    const Case cases[] = {
        {"2008", "2", "3", false, "0", "20,000", "350", "350"},
        {"2009", "2", "3", false, "0", "20,000", "400", "400"},
        {"2010", "2", "2", false, "0", "20,000", "400", "0"},
        {"2010", "2", "2", false, "3,000", "20,000", "400", "0"},
        {"2010", "2", "1", false, "3,000", "20,000", "400", "400"},
        {"2010", "3", "3", false, "3,000", "20,000", "400", "400"},
        {"2010", "3", "3", false, "0", "20,000", "400", "0"},
        {"2010", "1", "2", false, "0", "35,000", "400", "0"},
        {"2010", "1", "2", false, "0", "35,001", "0", "0"},
        {"2010", "2", "1", true, "3,000", "20,000", "0", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " status " + c.status + " type " + c.type + " chargeable " + c.chargeable);
        auto ws = blank(QLatin1String(c.ya));
        auto& basis = ws->AssessmentBasis;
        basis.MaritalStatus = QLatin1String(c.status);
        basis.AssessmentType = QLatin1String(c.type);
        basis.IsCombinedAssessment = QLatin1String(c.type) == QLatin1String("1");
        basis.AssessedPerson = QLatin1String(c.combinedInSpousesName ? computation::kHusbandWife : computation::kSelf);
        auto& reliefs = ws->gCurComputation.ReliefRows;
        reliefs[1][computation::ComputationRecord::Amount] = QStringLiteral("0");
        reliefs[10][computation::ComputationRecord::Amount] = QLatin1String(c.wifeRelief);
        // Chargeable income = the employment income less the wife's relief.
        ws->set(computation::Fig::txtChargeableIncome_1, QLatin1String(c.chargeable));
        const auto& rebates = ws->gCurComputation.RebateRows;
        EXPECT_EQ(rebates[1][1].toStdString(), c.line1);
        EXPECT_EQ(rebates[2][1].toStdString(), c.line2);
    }
}

// The windows and dialogs reach the figures by their boxes' names: each name finds its own figure
// (an element of a box array by its index), a write by name is the figure's write, and a name
// that is no figure's is refused rather than taken for another.
TEST_F(EngineTest, EveryBoxNameFindsItsOwnFigure)
{
    for (int i = 0; i < computation::kFigureCount; ++i) {
        const auto f = computation::figureNamed(computation::kFigureNames[i]);
        ASSERT_TRUE(f.has_value()) << computation::kFigureNames[i];
        EXPECT_EQ(computation::figureIndex(*f), i) << computation::kFigureNames[i];
    }
    EXPECT_EQ(computation::figureNamed("txtAggregateIncome(1)"), computation::Fig::txtAggregateIncome_1);
    EXPECT_EQ(computation::figureNamed("txtAggregateIncome_1"), std::nullopt);
    EXPECT_EQ(computation::figureNamed("txtaggregateincome(1)"), std::nullopt);

    auto ws = blank(QStringLiteral("2010"));
    noReliefs(*ws);
    ws->setFigure(QStringLiteral("txtEmployment"), QStringLiteral("40,000"));
    EXPECT_EQ(ws->text(computation::Fig::txtEmployment), QStringLiteral("40,000"));
    EXPECT_EQ(ws->figure(QStringLiteral("txtAggregateIncome(1)")), ws->text(computation::Fig::txtAggregateIncome_1));
    EXPECT_EQ(ws->text(computation::Fig::txtAggregateIncome_1), QStringLiteral("40,000"));
    EXPECT_FALSE(ws->hasFigure(QStringLiteral("txtEmploymentt")));
    EXPECT_THROW(ws->setFigure(QStringLiteral("txtEmploymentt"), QStringLiteral("1")), std::logic_error);
}

namespace {

// The writes a deferring stage makes (a stage is a plain function).
const Figures* gStageWrites = nullptr;

void writeStageFigures(Worksheet& ws)
{
    for (const auto& [figure, text] : *gStageWrites)
        ws.set(figure, QString::fromUtf8(text));
}

}  // namespace

// A load stage that gathers the income leaves what lies below the total income to its end: the
// worksheet then holds every figure as if each write had run its rules at once, also where an
// income goes back to what it was or the husband's or wife's assessment takes the income. A stage
// that fails runs none of what it left.
TEST_F(EngineTest, AStageThatDefersItsRulesEndsWithTheFiguresOfItsWrites)
{
    using computation::Fig;
    const struct {
        const char* what;
        std::function<void(Worksheet&)> prepare;
        Figures writes;
    } cases[] = {
        {"sources written one after another",
         noReliefs,
         {{Fig::txtEmployment, "60,000"},
          {Fig::txtDividend, "1,500"},
          {Fig::txtInterest, "2,300"},
          {Fig::txtRentalRoyalty, "12,000"},
          {Fig::txtSec110Dividend, "150.00"}}},
        {"an income written and put back",
         nullptr,
         {{Fig::txtEmployment, "45,000"},
          {Fig::txtInterest, "900"},
          {Fig::txtInterest, "0"},
          {Fig::txtPerintis, "3,000"}}},
        {"combined in the husband's or wife's name",
         combinedInSpousesName,
         {{Fig::txtEmployment, "80,000"}, {Fig::txtOtherGain, "4,000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto direct = blank(QStringLiteral("2010"));
        auto deferred = blank(QStringLiteral("2010"));
        for (Worksheet* ws : {direct.get(), deferred.get()})
            if (c.prepare)
                c.prepare(*ws);
        gStageWrites = &c.writes;
        writeStageFigures(*direct);
        deferred->runDeferring(writeStageFigures);
        for (int i = 0; i < computation::kFigureCount; ++i) {
            const auto f = static_cast<Fig>(i);
            EXPECT_EQ(deferred->text(f).toStdString(), direct->text(f).toStdString()) << computation::figureName(f);
        }
    }

    auto ws = blank(QStringLiteral("2010"));
    noReliefs(*ws);
    const QString chargeable = ws->text(Fig::txtChargeableIncome_1);
    ASSERT_THROW(ws->runDeferring([](Worksheet& w) {
        w.set(Fig::txtEmployment, QStringLiteral("50,000"));
        throw computation::ComputationError(QStringLiteral("the stage failed"));
    }),
                 computation::ComputationError);
    EXPECT_EQ(ws->text(Fig::txtTotalIncome_0), QStringLiteral("50,000"));
    EXPECT_EQ(ws->text(Fig::txtChargeableIncome_1), chargeable);
    // Outside a stage every write runs its rules at once again.
    ws->set(Fig::txtEmployment, QStringLiteral("40,000"));
    EXPECT_EQ(ws->text(Fig::txtChargeableIncome_1), QStringLiteral("40,000"));
}

// The stored figures of a part of a load written together run the rules they share once, at the
// end: the worksheet then holds every figure, relief line and note as if each write had run its
// rules at once, also where a figure goes back to what it was, is no number, or the husband's or
// wife's assessment takes the income. Writes that fail run none of their rules.
TEST_F(EngineTest, SharedSpeedFiguresWrittenTogetherEndAsEachWrittenAlone)
{
    using computation::Fig;
    const struct {
        const char* what;
        const char* ya;
        std::function<void(Worksheet&)> prepare;
        Figures writes;
    } cases[] = {
        {"every other source",
         "2010",
         noReliefs,
         {{Fig::txtDividend, "1,500"},
          {Fig::txtInterest, "2,300"},
          {Fig::txtDiscount, "120"},
          {Fig::txtRentalRoyalty, "12,000"},
          {Fig::txtPremium, "80"},
          {Fig::txtPension, "9,000"},
          {Fig::txtOtherGain, "700"},
          {Fig::txtSec4A, "50"},
          {Fig::txtAddition43, "30"}}},
        {"a source written and put back",
         "2011",
         nullptr,
         {{Fig::txtInterest, "900"}, {Fig::txtRentalRoyalty, "4,000"}, {Fig::txtInterest, "0"}}},
        {"a source that is no number",
         "2010",
         nullptr,
         {{Fig::txtDividend, "2,000"}, {Fig::txtPension, "abc"}}},
        {"combined in the husband's or wife's name",
         "2010",
         combinedInSpousesName,
         {{Fig::txtRentalRoyalty, "30,000"}, {Fig::txtOtherGain, "4,000"}}},
        {"income enough for the tax of the top bands",
         "2013",
         nullptr,
         {{Fig::txtEmployment, "900,000"}, {Fig::txtInterest, "150,000"}, {Fig::txtDividend, "20,000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto alone = blank(QString::fromLatin1(c.ya));
        auto together = blank(QString::fromLatin1(c.ya));
        for (Worksheet* ws : {alone.get(), together.get()})
            if (c.prepare)
                c.prepare(*ws);
        gStageWrites = &c.writes;
        std::string aloneFailure, togetherFailure;
        try {
            writeStageFigures(*alone);
        } catch (const computation::ComputationError& e) {
            aloneFailure = e.description().toStdString();
        }
        try {
            together->setTogether([&] { writeStageFigures(*together); });
        } catch (const computation::ComputationError& e) {
            togetherFailure = e.description().toStdString();
        }
        EXPECT_EQ(togetherFailure, aloneFailure);
        if (!aloneFailure.empty())
            continue;
        for (int i = 0; i < computation::kFigureCount; ++i) {
            const auto f = static_cast<Fig>(i);
            EXPECT_EQ(together->text(f).toStdString(), alone->text(f).toStdString()) << computation::figureName(f);
        }
        for (size_t k = 0; k < alone->gCurComputation.ReliefRows.size(); ++k)
            EXPECT_EQ(together->gCurComputation.ReliefRows[k][computation::ComputationRecord::Amount].toStdString(),
                      alone->gCurComputation.ReliefRows[k][computation::ComputationRecord::Amount].toStdString())
                << "relief line " << k;
        EXPECT_EQ(together->ReliefsGiven.join(QLatin1Char('|')).toStdString(),
                  alone->ReliefsGiven.join(QLatin1Char('|')).toStdString());
    }

    auto ws = blank(QStringLiteral("2010"));
    noReliefs(*ws);
    const QString aggregate = ws->text(Fig::txtAggregateOtherSource);
    ASSERT_THROW(ws->setTogether([&] {
        ws->set(Fig::txtInterest, QStringLiteral("5,000"));
        throw computation::ComputationError(QStringLiteral("the part failed"));
    }),
                 computation::ComputationError);
    EXPECT_EQ(ws->text(Fig::txtInterest), QStringLiteral("5,000"));
    EXPECT_EQ(ws->text(Fig::txtAggregateOtherSource), aggregate);
    // Afterwards every write runs its rules at once again.
    ws->set(Fig::txtInterest, QStringLiteral("4,000"));
    EXPECT_EQ(ws->text(Fig::txtAggregateOtherSource), QStringLiteral("4,000"));
}

// The tax on the chargeable income runs once its three figures are written, from the second of
// them: what it leaves is what a worksheet given the same income at once leaves, whatever the
// figures held before (the special relief taking the chargeable income to 0 and back, a rebate
// above the tax and below it, no income for a while).
TEST_F(EngineTest, SharedSpeedTheTaxFollowsTheChargeableIncomeWhateverItWasBefore)
{
    using computation::Fig;
    using Row = computation::ComputationRecord;
    const struct {
        const char* what;
        const char* ya;
        bool reliefs;
        std::vector<const char*> employment;  // written in turn; the last is the one the other gets
    } cases[] = {
        {"a year of the special relief, below it and above it", "2013", false, {"50,000", "1,500", "90,000", "1,200"}},
        {"the rebate above the tax and below it", "2010", true, {"60,000", "31,000", "35,500", "12,000", "33,000"}},
        {"no income between", "2015", true, {"80,000", "0", "2,500", "0", "500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto walked = blank(QString::fromLatin1(c.ya));
        auto direct = blank(QString::fromLatin1(c.ya));
        for (Worksheet* ws : {walked.get(), direct.get()})
            if (!c.reliefs)
                noReliefs(*ws);
        for (const char* employment : c.employment)
            walked->set(Fig::txtEmployment, QString::fromLatin1(employment));
        direct->set(Fig::txtEmployment, QString::fromLatin1(c.employment.back()));
        for (int i = 0; i < computation::kFigureCount; ++i) {
            const auto f = static_cast<Fig>(i);
            EXPECT_EQ(walked->text(f).toStdString(), direct->text(f).toStdString()) << computation::figureName(f);
        }
        for (size_t k = 1; k < walked->gCurComputation.RebateRows.size(); ++k)
            EXPECT_EQ(walked->gCurComputation.RebateRows[k][Row::RebateAmount].toStdString(),
                      direct->gCurComputation.RebateRows[k][Row::RebateAmount].toStdString())
                << "rebate line " << k;
        EXPECT_EQ(walked->ReliefsGiven.join(QLatin1Char('|')).toStdString(),
                  direct->ReliefsGiven.join(QLatin1Char('|')).toStdString());
    }
}

// The chargeable income is worked out once where a second run would read the same figures; it
// still follows whatever the steps write after its first run: the transfer between husband and
// wife writes the total income after the transfer first and the figures transferred after it,
// and a relief line over its limit is given the limit before the total of the reliefs is taken.
TEST_F(EngineTest, SharedSpeedChargeableIncomeFollowsTheLastWriteOfEveryStep)
{
    using computation::Fig;
    using Row = computation::ComputationRecord;
    struct Case {
        const char* what;
        bool combined;
        const char* assessedPerson;
        const char* medical;  // the parents' medical expenses stored (none when null)
        Figures expected;
        // Worked out first combined in the taxpayer's name from 20,000 of employment income
        // (the basis changed between two runs).
        bool earlierInOwnName = false;
    };
    // YA 2010, no relief but the one a case stores: employment income of 30,000 and 5,000
    // transferred in from the husband or wife before the basis is applied.
    const Case cases[] = {
        {"assessed alone, the transfer in is put back to 0 after the total income",
         false,
         computation::kSelf,
         nullptr,
         {{Fig::txtTotalIncome_1, "30,000"},
          {Fig::txtIncomeTransferFrom, "0"},
          {Fig::txtTotalIncomeAll, "0"},
          {Fig::txtChargeableIncome_0, "30,000"},
          {Fig::txtChargeableIncome_2, "30,000"}}},
        {"combined in the taxpayer's name, the transfer in stays",
         true,
         computation::kSelf,
         nullptr,
         {{Fig::txtTotalIncome_1, "30,000"},
          {Fig::txtSelfTotalIncome, "30,000"},
          {Fig::txtTotalIncomeAll, "35,000"},
          {Fig::txtChargeableIncome_0, "35,000"}}},
        {"combined in the spouse's name, the transfer in goes to 0 after the total income did",
         true,
         computation::kHusbandWife,
         nullptr,
         {{Fig::txtTotalIncome_1, "0"},
          {Fig::txtIncomeTransferTo, "30,000"},
          {Fig::txtIncomeTransferFrom, "0"},
          {Fig::txtChargeableIncome_0, "0"},
          {Fig::txtChargeableIncome_2, "0"},
          {Fig::txtTotalIncomeTax, "0.00"}}},
        {"changed to the spouse's name, the chargeable income follows the transfer in put back to 0",
         true,
         computation::kHusbandWife,
         nullptr,
         {{Fig::txtTotalIncome_1, "0"},
          {Fig::txtSelfTotalIncome, "0"},
          {Fig::txtIncomeTransferFrom, "0"},
          {Fig::txtTotalIncomeAll, "0"},
          {Fig::txtChargeableIncome_0, "0"},
          {Fig::txtChargeableIncome_2, "0"}},
         true},
        // The parents' medical expenses are limited to 5,000 in YA 2010 (Income Tax Act 1967,
        // section 46(1)(c), as in the revenue authority's relief table of YA 2010).
        {"a relief line over its limit is given the limit",
         false,
         computation::kSelf,
         "8,000",
         {{Fig::txtRelief, "5,000"}, {Fig::txtChargeableIncome_0, "25,000"}, {Fig::txtChargeableIncome_2, "25,000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = blank(QStringLiteral("2010"));
        noReliefs(*ws);
        ws->set(Fig::txtIncomeTransferFrom, QStringLiteral("5,000"));
        if (c.earlierInOwnName) {
            combinedInOwnName(*ws);
            ws->set(Fig::txtEmployment, QStringLiteral("20,000"));
            ASSERT_EQ(ws->text(Fig::txtChargeableIncome_0).toStdString(), "25,000");
        }
        ws->AssessmentBasis.IsCombinedAssessment = c.combined;
        ws->AssessmentBasis.AssessedPerson = QString::fromLatin1(c.assessedPerson);
        if (c.medical)
            ws->gCurComputation.ReliefRows[law::reliefRow(law::kMedicalLine)][Row::Amount] =
                QString::fromLatin1(c.medical);
        ws->set(Fig::txtEmployment, QStringLiteral("30,000"));
        for (const auto& [figure, text] : c.expected)
            EXPECT_EQ(ws->text(figure).toStdString(), text) << computation::figureName(figure);
        if (c.medical) {
            // Named once, however often the step looked at the line.
            ASSERT_EQ(ws->ReliefsGiven.size(), 1) << ws->ReliefsGiven.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(law::reliefLineLimit(QStringLiteral("2010"), law::kMedicalLine), 5000);
        }
    }
}
