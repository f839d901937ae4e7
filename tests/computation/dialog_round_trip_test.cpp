// A computation edited through every kind of line of the worksheet's dialogs, saved and opened
// again: what the dialogs handed the worksheet is what its save stored and its load reads back.

#include "statutory_fixture.h"

#include "computation/dialog_models/income_dialogs.h"
#include "computation/dialog_models/relief_dialogs.h"
#include "computation/save/worksheet_save.h"

using namespace computation;
using namespace engine_test;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

class DialogRoundTripTest : public BothEnginesTest {};

}  // namespace

TEST_P(DialogRoundTripTest, EveryKindOfLineIsStoredAndReadBack)
{
    const QString ref = q("RT1");
    addProfile(ref);
    // The business loss is more than the employment income, so that some of it is left to carry back.
    addEmployment(q("2005"), ref, q("10,000"));
    statutory_test::addBusinessSource(db(), q("2005"), ref, q("1"), 1, q("Trading"));
    const qint64 adjusted = statutory_test::addAdjusted(
        db(), q("2005"), ref, q("1-1"),
        {{q("ADJ_INCOME_LOSS"), q("-20,000")}, {q("ADJ_TOT_BS_IN"), q("10,000")}, {q("ADCA_BAL_BF"), q("3,000")}});
    const qint64 key = update(q("2005"), ref);
    ASSERT_GT(key, 0);

    {
        auto ws = load(key);
        // Reliefs: a typed line, a child, a premium and an other relief.
        ReliefsDialog reliefs(*ws);
        reliefs.set(ReliefsDialog::amountBox(4), q("2,500"));
        ChildEntry child{q("Ali bin Abu"), QDate(2000, 5, 6), q("SK Taman"), {}, {}, q("1,200"), q("1,000"), true};
        reliefs.addChild(ChildKind::Below18, *ChildCells(child));
        {
            PremiumList life(reliefs, PremiumKind::Life);
            PremiumList::Line l;
            l.name = q("Insurer Bhd");
            l.policyNo = q("P-77");
            l.type = q("Own");
            l.restriction = q("1,800");
            l.annual = q("2,000");
            l.employerNo = q("1234567");
            l.showOnEA = true;
            ASSERT_TRUE(life.saveLine(std::nullopt, l));
            life.close();
        }
        reliefs.otherReliefs = {{q("20"), q("1"), q("Approved fund"), q("400.00")}};
        reliefs.set(ReliefsDialog::amountBox(19), q("400.00"));
        ASSERT_TRUE(reliefs.save());

        RebatesDialog rebates(*ws);
        rebates.items = {{q("3"), q("1"), q("Zakat fitrah"), q("250.00")}};
        rebates.set("txtZakatFitrah", q("250.00"));
        ASSERT_TRUE(rebates.save());

        GiftsDialog gifts(*ws);
        gifts.set(GiftsDialog::amountBox(1), q("1,000"));
        gifts.notes[2] = q("Painting");
        gifts.save();

        TaxReliefList s132(*ws, q("132"));
        ASSERT_TRUE(s132.saveLine(std::nullopt, {q("2"), q("4000"), q("3000"), q("300")}));
        s132.close();

        ASSERT_EQ(ws->statutory->lstViewCA.size(), 1u);
        CAComputationDialog ca(*ws, 0, adjusted);
        ca.items = {{QString::number(adjusted), q("1"), q("Private use"), q("500.00")}};
        ca.set("txtUCANA", q("500.00"));
        ca.save();

        ASSERT_EQ(ws->statutory->lstViewAdjLossBuss.size(), 1u);
        AdjustedLossDialog loss(*ws, true, 0);
        loss.set("txtCBL", q("5,000"));
        ASSERT_TRUE(loss.close());
        EXPECT_EQ(ws->text(Fig::txtCBL), q("5,000"));

        SaveComputation(*ws);
    }

    auto again = load(key);
    const ComputationRecord& rec = again->gCurComputation;
    EXPECT_EQ(rec.ReliefRows[5][ComputationRecord::Amount], q("2,500"));
    ASSERT_EQ(rec.ChildBelow18Rows.count(), 1);
    EXPECT_EQ(rec.ChildBelow18Rows[1][0], q("Ali bin Abu"));
    EXPECT_EQ(rec.ChildBelow18Rows[1][1], q("06-May-2000"));
    EXPECT_EQ(rec.ChildBelow18Rows[1][6], q("1,000"));
    EXPECT_EQ(rec.ChildBelow18, q("1"));
    ASSERT_EQ(rec.LifePremiumRows.count(), 1);
    EXPECT_EQ(rec.LifePremiumRows[1].mid(0, 8), (QStringList{q("Insurer Bhd"), q("P-77"), q("Own"), q("1,800"),
                                                             q("2,000"), q("E"), q("1234567"), q("1")}));
    EXPECT_EQ(rec.ReliefRows[17][ComputationRecord::Amount], q("1,800"));
    ASSERT_EQ(rec.OtherReliefRows.count(), 1);
    EXPECT_EQ(rec.OtherReliefRows[1][3], q("400.00"));
    EXPECT_EQ(rec.RebateRows[3][ComputationRecord::RebateAmount], q("250.00"));
    ASSERT_EQ(rec.RebateDetailRows.count(), 1);
    EXPECT_EQ(rec.RebateDetailRows[1][2], q("Zakat fitrah"));
    EXPECT_EQ(rec.GiftRows[2][ComputationRecord::Amount], q("1,000"));
    EXPECT_EQ(rec.GiftRows[2][ComputationRecord::Note], q("Painting"));
    ASSERT_EQ(again->lstviewTax.size(), 1u);
    EXPECT_EQ(again->lstviewTax[0].statutoryIncome, q("3,000.00"));
    // No chargeable income is left, so there is no tax to relieve.
    EXPECT_EQ(again->text(Fig::txtSec132), q("0.00"));
    EXPECT_EQ(again->statutory->lstViewCA[0][CapitalAllowanceRow::NotionalAllowance], q("500"));
    EXPECT_EQ(db().scalar(q("SELECT ADCA_ITEM FROM NOTIONAL_ALLOWANCE WHERE ADCA_KEY = ? AND ADCA_BUSINESS = ?"),
                          {adjusted, q("1-1")})
                  .toString(),
              q("Private use"));
    EXPECT_EQ(again->statutory->lstViewAdjLossBuss[0][BusinessLossRow::CBL], q("5,000"));
    // The total relief the worksheet stores is that of the lines it reads back.
    EXPECT_EQ(again->text(Fig::txtRelief), q("13,700"));
}

MOVREL_ON_BOTH_ENGINES(DialogRoundTripTest);
