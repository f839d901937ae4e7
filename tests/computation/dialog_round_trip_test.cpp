// A computation edited through every kind of line of the worksheet's dialogs, saved and opened
// again: what the dialogs handed the worksheet is what its save stored and its load reads back.

#include "TestText.h"
#include "statutory_fixture.h"

#include "computation/dialog_models/income_dialogs.h"
#include "computation/dialog_models/relief_dialogs.h"
#include "computation/save/worksheet_save.h"

using namespace computation;
using namespace engine_test;

namespace {

class DialogRoundTripTest : public BothEnginesTest {};

}  // namespace

TEST_P(DialogRoundTripTest, EveryKindOfLineIsStoredAndReadBack)
{
    const QString ref = S("RT1");
    addProfile(ref);
    // The business loss is more than the employment income, so that some of it is left to carry back.
    addEmployment(S("2005"), ref, S("10,000"));
    statutory_test::addBusinessSource(db(), S("2005"), ref, S("1"), 1, S("Trading"));
    const qint64 adjusted = statutory_test::addAdjusted(
        db(), S("2005"), ref, S("1-1"),
        {{S("ADJ_INCOME_LOSS"), S("-20,000")}, {S("ADJ_TOT_BS_IN"), S("10,000")}, {S("ADCA_BAL_BF"), S("3,000")}});
    const qint64 key = update(S("2005"), ref);
    ASSERT_GT(key, 0);

    {
        auto ws = load(key);
        // Reliefs: a typed line, a child, a premium and an other relief.
        ReliefsDialog reliefs(*ws);
        reliefs.set(ReliefsDialog::amountBox(4), S("2,500"));
        ChildEntry child{S("Ali bin Abu"), QDate(2000, 5, 6), S("SK Taman"), {}, {}, S("1,200"), S("1,000"), true};
        reliefs.addChild(ChildKind::Below18, *ChildCells(child, reliefs.boxes().told));
        {
            PremiumList life(reliefs, PremiumKind::Life);
            PremiumList::Line l;
            l.name = S("Insurer Bhd");
            l.policyNo = S("P-77");
            l.type = S("Own");
            l.restriction = S("1,800");
            l.annual = S("2,000");
            l.employerNo = S("1234567");
            l.showOnEA = true;
            ASSERT_TRUE(life.saveLine(std::nullopt, l));
            life.close();
        }
        reliefs.otherReliefs = {{S("20"), S("1"), S("Approved fund"), S("400.00")}};
        reliefs.set(ReliefsDialog::amountBox(19), S("400.00"));
        ASSERT_TRUE(reliefs.save());

        RebatesDialog rebates(*ws);
        rebates.items = {{S("3"), S("1"), S("Zakat fitrah"), S("250.00")}};
        rebates.set("txtZakatFitrah", S("250.00"));
        ASSERT_TRUE(rebates.save());

        GiftsDialog gifts(*ws);
        gifts.set(GiftsDialog::amountBox(1), S("1,000"));
        gifts.notes[2] = S("Painting");
        gifts.save();

        TaxReliefList s132(*ws, S("132"));
        ASSERT_TRUE(s132.saveLine(std::nullopt, {S("2"), S("4000"), S("3000"), S("300")}));
        s132.close();

        ASSERT_EQ(ws->statutory->lstViewCA.size(), 1u);
        CAComputationDialog ca(*ws, 0, adjusted);
        ca.items = {{QString::number(adjusted), S("1"), S("Private use"), S("500.00")}};
        ca.set("txtUCANA", S("500.00"));
        ca.save();

        ASSERT_EQ(ws->statutory->lstViewAdjLossBuss.size(), 1u);
        AdjustedLossDialog loss(*ws, true, 0);
        loss.set("txtCBL", S("5,000"));
        ASSERT_TRUE(loss.close());
        EXPECT_EQ(ws->text(Fig::txtCBL), S("5,000"));

        SaveComputation(*ws);
    }

    auto again = load(key);
    const ComputationRecord& rec = again->gCurComputation;
    EXPECT_EQ(rec.ReliefRows[5][ComputationRecord::Amount], S("2,500"));
    ASSERT_EQ(rec.ChildBelow18Rows.count(), 1);
    EXPECT_EQ(rec.ChildBelow18Rows[1][0], S("Ali bin Abu"));
    EXPECT_EQ(rec.ChildBelow18Rows[1][1], S("06-May-2000"));
    EXPECT_EQ(rec.ChildBelow18Rows[1][6], S("1,000"));
    EXPECT_EQ(rec.ChildBelow18, S("1"));
    ASSERT_EQ(rec.LifePremiumRows.count(), 1);
    EXPECT_EQ(rec.LifePremiumRows[1].mid(0, 8), (QStringList{S("Insurer Bhd"), S("P-77"), S("Own"), S("1,800"),
                                                             S("2,000"), S("E"), S("1234567"), S("1")}));
    EXPECT_EQ(rec.ReliefRows[17][ComputationRecord::Amount], S("1,800"));
    ASSERT_EQ(rec.OtherReliefRows.count(), 1);
    EXPECT_EQ(rec.OtherReliefRows[1][3], S("400.00"));
    EXPECT_EQ(rec.RebateRows[3][ComputationRecord::RebateAmount], S("250.00"));
    ASSERT_EQ(rec.RebateDetailRows.count(), 1);
    EXPECT_EQ(rec.RebateDetailRows[1][2], S("Zakat fitrah"));
    EXPECT_EQ(rec.GiftRows[2][ComputationRecord::Amount], S("1,000"));
    EXPECT_EQ(rec.GiftRows[2][ComputationRecord::Note], S("Painting"));
    ASSERT_EQ(again->lstviewTax.size(), 1u);
    EXPECT_EQ(again->lstviewTax[0].statutoryIncome, S("3,000.00"));
    // No chargeable income is left, so there is no tax to relieve.
    EXPECT_EQ(again->text(Fig::txtSec132), S("0.00"));
    EXPECT_EQ(again->statutory->lstViewCA[0][CapitalAllowanceRow::NotionalAllowance], S("500"));
    EXPECT_EQ(db().scalar(S("SELECT ADCA_ITEM FROM NOTIONAL_ALLOWANCE WHERE ADCA_KEY = ? AND ADCA_BUSINESS = ?"),
                          {adjusted, S("1-1")})
                  .toString(),
              S("Private use"));
    EXPECT_EQ(again->statutory->lstViewAdjLossBuss[0][BusinessLossRow::CBL], S("5,000"));
    // The total relief the worksheet stores is that of the lines it reads back.
    EXPECT_EQ(again->text(Fig::txtRelief), S("13,700"));
}

MOVREL_ON_BOTH_ENGINES(DialogRoundTripTest);
