// The worksheet's save path: every detail table written from the loaded worksheet, the same
// rows whichever way the save is driven, nothing stored when any part fails, and the delete of
// a computation with its detail lines.

#include "TestText.h"
#include "engine_fixture.h"
#include "save_dump.h"

#include "StoreAnswers.h"

#include "computation/ComputationContext.h"
#include "computation/save/save_steps.h"
#include "computation/save/worksheet_lists.h"
#include "computation/save/worksheet_save.h"
#include "platform/db/db.h"
#include "platform/db/record_version.h"

using namespace engine_test;

namespace {

// A resident with employment and other-source income, instalments, and at least one line in
// every detail table the worksheet keeps.
class SaveTest : public BothEnginesTest {
protected:
    qint64 seed(const QString& ref = S("880808"))
    {
        const QString ya = S("2010");
        addProfile(ref, {{S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S("2")}});
        addEmployment(ya, ref, S("60,000"));
        addOtherSource(ya, ref,
                       {{S("OS_INT_NET_INTEREST"), S("1,200.40")},
                        {S("OS_RY_GROSS_ROYALTY"), S("0.00")},
                        {S("OS_SEC4A"), S("0.00")},
                        {S("OS_OTHER_GAINS"), S("300.30")},
                        {S("OS_OTHER_GAINS_TOTAL"), S("500.00")}});
        addInstalment(ya, ref, S("2,400.00"));
        const qint64 key = update(ya, ref);
        addRelief(key, 2, S("1,000"), 1, S("parents"));
        addRelief(key, 20, S("300"), 1, S("first"));
        addRelief(key, 20, S("200"), 2, S("second"));
        auto row = [&](const char* table, db::Row r) {
            r.emplace_back(S("TC_KEY"), key);
            db().insertRow(S(table), r);
        };
        row("TAX_RELIEF_CHILD",
            {{S("TCC_KEY"), 14}, {S("TCC_LINENO"), 1}, {S("TCC_NAME"), S("Aminah")}, {S("TCC_100"), S("1,000")}});
        row("TAX_RELIEF_CHILD",
            {{S("TCC_KEY"), 15}, {S("TCC_LINENO"), 1}, {S("TCC_NAME"), S("Badrul")}, {S("TCC_50"), S("500")}});
        row("TAX_RELIEF_14", {{S("TCR_KEY"), 17},
                              {S("TCR_LINE"), 1},
                              {S("TCR_NAME"), S("EPF")},
                              {S("TCR_AMOUNT"), S("3,000")},
                              {S("TCR_EMP_PREFIX"), S("E")},
                              {S("TCR_EMP_NO"), S("123")},
                              {S("TCR_EMP_EA_SHOW"), 1}});
        row("TAX_RELIEF_14", {{S("TCR_KEY"), 18},
                              {S("TCR_LINE"), 1},
                              {
                                  S("TCR_NAME"),
                                  S("Medical"),
                              },
                              {S("TCR_AMOUNT"), S("900")}});
        row("TAX_OTHER", {{S("TCO_KEY"), 1},
                          {S("TCO_LINENO"), 1},
                          {S("TCO_NOTE"), S("Subscription")},
                          {S("TCO_AMOUNT"), S("150.00")}});
        row("TAX_RELIEF_SEC", {{S("TCS_KEY"), 2},
                               {S("TCS_LINENO"), 7},
                               {S("TCS_TYPE"), S("S133")},
                               {S("TCS_GROSS"), S("1,000.00")},
                               {S("TCS_TAX_DEDUCTED"), S("100.00")}});
        row("TAX_RELIEF_SEC", {{S("TCS_KEY"), 1},
                               {S("TCS_LINENO"), 9},
                               {S("TCS_TYPE"), S("S132")},
                               {S("TCS_GROSS"), S("2,000.00")},
                               {S("TCS_STATUTORY_INCOME"), S("1,500.00")},
                               {S("TCS_TAX_DEDUCTED"), S("90.00")}});
        row("TAX_REBATE_DETAIL", {{S("TCR_KEY"), S("3")},
                                  {S("TCR_LINENO"), S("1")},
                                  {S("TCR_NOTE"), S("Zakat")},
                                  {S("TCR_AMOUNT"), S("120.00")}});
        db().updateRow(S("TAX_REBATE"), {{S("TCR_AMOUNT"), S("120.00")}}, {{S("TC_KEY"), key}, {S("TCR_KEY"), 3}});
        db().updateRow(S("TAX_GIFTS"), {{S("TCG_AMOUNT"), S("250")}, {S("TCG_NOTE"), S("mosque")}},
                       {{S("TC_KEY"), key}, {S("TCG_KEY"), 2}});
        db().insertRow(S("TAX_RA_WITHDRAWAL"), {{S("RAW_KEY"), key},
                                                {S("RAW_BUSINESS"), S("1-1")},
                                                {S("RAW_ID"), 1},
                                                {S("RAW_ITEM"), S("machine")},
                                                {S("RAW_AMOUNT"), S("700")}});
        db().updateRow(S("TAX_INCENTIVE_CLAIM"), {{S("TIC_CF"), S("4,500")}}, {{S("TC_KEY"), key}, {S("TIC_KEY"), 3}});
        db().updateRow(S("TAX_COMPUTATION"),
                       {{S("TC_ADDITION_43_NOTE"), S("paragraph 43 note")}, {S("TC_DISCOUNT"), S("800")}},
                       {{S("TC_KEY"), key}});
        return key;
    }

    QStringList dump(qint64 key) { return savetest::dumpComputation(db(), key); }

    // Loads the computation and saves it as the user does (the question answered Yes).
    void userSave(qint64 key)
    {
        auto ws = load(key);
        ASSERT_EQ(ws->text(computation::Fig::txtBtnCheck), S("False"));
        ASSERT_FALSE(computation::ConfirmWorksheetSave(*ws).refusal);
        StoredOrThrow(computation::SaveComputation(*ws));
    }
};

}  // namespace

// Whatever was stored comes back on the next load and is stored again unchanged.
TEST_P(SaveTest, ALoadAndSaveLeavesEveryRowAsItWas)
{
    const qint64 key = seed();
    computation::RecomputeComputation(ctx(), key);
    const QStringList first = dump(key);
    userSave(key);
    EXPECT_EQ(dump(key), first);

    // What the seeded lines became: read back as the next load reads them.
    auto has = [&](const char* line) { return first.contains(S(line)); };
    // An itemised line of line 20 is not a line the user sets over a rule: no by-hand mark.
    EXPECT_TRUE(
        has("TAX_RELIEF|TCC_KEY=20|TCC_LINENO=2|TCC_TYPE=Other Reliefs|TCC_NOTE=second|TCC_AMOUNT=200|"
            "TCC_BY_HAND=<null>"));
    EXPECT_TRUE(
        has("TAX_RELIEF_SEC|TCS_KEY=1|TCS_LINENO=1|TCS_TYPE=S132|TCS_GROSS=2,000.00|TCS_STATUTORY_INCOME=1,500.00|"
            "TCS_TAX_DEDUCTED=90.00"));
    EXPECT_TRUE(
        has("TAX_RELIEF_SEC|TCS_KEY=2|TCS_LINENO=2|TCS_TYPE=S133|TCS_GROSS=1,000.00|TCS_STATUTORY_INCOME=0|"
            "TCS_TAX_DEDUCTED=100.00"));
    EXPECT_TRUE(
        has("TAX_INCENTIVE_CLAIM|TIC_KEY=3|TIC_LINENO=1|TIC_TYPE=Prospecting - Schedule 4 Expenditure|TIC_NOTE=|"
            "TIC_CLAIM=0|TIC_CF=4,500"));
    EXPECT_TRUE(has("TAX_RA_WITHDRAWAL|RAW_BUSINESS=1-1|RAW_ID=1|RAW_ITEM=machine|RAW_AMOUNT=700|RAW_NOTE="));
    EXPECT_TRUE(
        has("TAX_RELIEF_CHILD|TCC_KEY=15|TCC_LINENO=1|TCC_TYPE=Child|TCC_100=|TCC_50=500|TCC_NAME=Badrul|"
            "TCC_DOB=|TCC_SCHOOL=|TCC_DATE_MAL=|TCC_DATE_OUT_MAL=|TCC_AMOUNT_CONT=|TCC_RELIEF_FULL=1000|"
            "TCC_ELIGIBLE_RATE=2|TCC_RELIEF=500"));
    EXPECT_TRUE(
        has("TAX_RELIEF_14|TCR_KEY=17|TCR_LINE=1|TCR_NAME=EPF|TCR_POLICYNO=|TCR_TYPE=|TCR_AMOUNT=3,000|"
            "TCR_ACTUALPREMIUMPAID=|TCR_EMP_PREFIX=E|TCR_EMP_NO=123|TCR_EMP_EA_SHOW=1"));
    EXPECT_EQ(stored(key, S("TC_ADDITION_43_NOTE")), S("paragraph 43 note"));
    EXPECT_EQ(stored(key, S("TC_DISCOUNT")), S("800"));
}

// The user's save, a recomputation after a source was saved, and one that the profit-and-loss
// window drives all store the same rows; the last also hands that window its figure.
TEST_P(SaveTest, TheThreeWaysOfSavingStoreTheSameRows)
{
    const qint64 key = seed();
    computation::RecomputeComputation(ctx(), key);
    userSave(key);
    const QStringList byUser = dump(key);

    computation::RecalcComputation(ctx(), S("2010"), S("SG"), S("880808"));
    EXPECT_EQ(dump(key), byUser);

    QStringList received;
    computation::setProfitLossReceiver([&](const QString& figure) { received << figure; });
    computation::gPLSaving = true;
    computation::UpdateComputation(ctx(), S("2010"), S("SG"), S("880808"), S("F"), S("N"), S("I"));
    computation::gPLSaving = false;
    computation::setProfitLossReceiver(nullptr);
    EXPECT_EQ(dump(key), byUser);
    EXPECT_EQ(received, QStringList{S("0")});
    EXPECT_TRUE(boxes->shown.empty());
}

// The instalment question comes only with the user's save, and only when the instalments add
// up to nothing; a recomputation asks nothing.
TEST_P(SaveTest, OnlyTheUsersSaveAsksAboutInstalmentsOfNothing)
{
    addProfile(S("1"));
    const qint64 key = update(S("2010"), S("1"));
    auto ws = load(key);
    ws->set(computation::Fig::txtInstallmentsSelf, S(""));
    ws->set(computation::Fig::txtInstallmentsFrom, S("0"));
    const computation::WorksheetSaveCheck asked = computation::ConfirmWorksheetSave(*ws);
    EXPECT_FALSE(asked.refusal);
    ASSERT_TRUE(asked.question);
    EXPECT_TRUE(asked.question->text.startsWith(S("Is your instalment made figure equal to RM 0.00 ?")));
    EXPECT_EQ(asked.question->title, S("Movrel Ombri"));
    EXPECT_EQ(asked.question->style, msgbox::vbYesNo | msgbox::vbQuestion);
    // The question is the window's to ask: the check itself shows nothing.
    EXPECT_TRUE(boxes->shown.empty());

    ws->set(computation::Fig::txtInstallmentsFrom, S("0.01"));
    EXPECT_FALSE(computation::ConfirmWorksheetSave(*ws).question);
    ws->set(computation::Fig::txtInstallmentsFrom, S("0"));
    ws->set(computation::Fig::txtBtnCheck, S("True"));
    ws->gSilentRecalc = true;
    const computation::WorksheetSaveCheck program = computation::ConfirmWorksheetSave(*ws);
    EXPECT_FALSE(program.refusal);
    EXPECT_FALSE(program.question);
}

// The question says what each answer does and where the instalments are entered, so that the
// clerk who has them still to enter knows to answer No and where to go.
TEST_P(SaveTest, ClerkDayTheInstalmentsQuestionSaysWhatEachAnswerDoes)
{
    addProfile(S("1"));
    auto ws = load(update(S("2010"), S("1")));
    ws->set(computation::Fig::txtInstallmentsSelf, S("0"));
    ws->set(computation::Fig::txtInstallmentsFrom, S("0"));
    const std::optional<msgbox::Box> asked = computation::ConfirmWorksheetSave(*ws).question;
    ASSERT_TRUE(asked);
    const QString q = asked->text;
    EXPECT_TRUE(q.contains(S("Yes: none was paid; saves the computation"))) << q.toStdString();
    EXPECT_TRUE(
        q.contains(S("No: nothing is done; enter what was paid in \"G.1   Deduction / Tax Instalment Settled\"")))
        << q.toStdString();
}

// A line that its table cannot take stops the save, and the stored computation, its lines and
// the other tables stay as they were.
TEST_P(SaveTest, ASaveThatFailsStoresNothing)
{
    const qint64 key = seed();
    computation::RecomputeComputation(ctx(), key);
    const QStringList before = dump(key);

    auto ws = load(key);
    ws->set(computation::Fig::txtDiscount, S("9,999"));
    ws->lvWithdrawal.push_back({S("two"), S("item"), S("1"), S(""), S("RAA"), S("1-1")});
    try {
        StoredOrThrow(computation::SaveComputation(*ws));
        FAIL() << "the save went through";
    } catch (const computation::ComputationError& e) {
        EXPECT_TRUE(e.description().contains(S("\"two\""))) << e.description().toStdString();
    }
    EXPECT_EQ(dump(key), before);

    // A computation deleted meanwhile is not written again.
    auto gone = load(key);
    computation::DeleteComputation(db(), key);
    EXPECT_THROW(StoredOrThrow(computation::SaveComputation(*gone)), computation::ComputationError);
    EXPECT_TRUE(dump(key).isEmpty());
}

// A worksheet opened before another window's save recomputed its computation holds figures read
// earlier: its save stores nothing. A worksheet's own save takes the stored version, so that its
// next save is not refused, and a recomputation that changes nothing refuses nothing.
TEST_P(SaveTest, StaleSaveOfAWorksheetOpenedBeforeARecomputationStoresNothing)
{
    const qint64 key = seed();
    computation::RecomputeComputation(ctx(), key);
    // A worksheet with the version read before it was loaded, as a window opens it.
    struct Opened {
        db::RecordVersion version;
        std::unique_ptr<computation::Worksheet> ws;
    };
    const auto open = [&] {
        Opened o;
        o.version = computation::ComputationVersion(db(), key);
        o.ws = load(key);
        return o;
    };

    Opened unchanged = open();
    computation::RecalcComputation(ctx(), S("2010"), S("SG"), S("880808"));
    unchanged.ws->set(computation::Fig::txtDiscount, S("1,000"));
    StoredOrThrow(computation::SaveComputation(*unchanged.ws, &unchanged.version));
    unchanged.ws->set(computation::Fig::txtDiscount, S("2,000"));
    StoredOrThrow(computation::SaveComputation(*unchanged.ws, &unchanged.version));
    EXPECT_EQ(stored(key, S("TC_DISCOUNT")), S("2,000"));

    Opened stale = open();
    db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = '90,000' WHERE EI_REF_NO = '880808'"));
    computation::RecalcComputation(ctx(), S("2010"), S("SG"), S("880808"));
    const QStringList recomputed = dump(key);
    stale.ws->set(computation::Fig::txtDiscount, S("9,999"));
    try {
        StoredOrThrow(computation::SaveComputation(*stale.ws, &stale.version));
        FAIL() << "the stale worksheet was saved";
    } catch (const db::RecordChanged& e) {
        EXPECT_FALSE(e.deleted());
    }
    EXPECT_EQ(dump(key), recomputed);
    EXPECT_EQ(stored(key, S("TC_EMPLOYMENT_INCOME")), S("90,000"));
}

// Deleting a computation takes its detail lines with it, so the next computation given the
// same key does not inherit them.
TEST_P(SaveTest, DeletingAComputationDeletesItsDetailLines)
{
    const qint64 key = seed();
    computation::RecomputeComputation(ctx(), key);
    const qint64 other = seed(S("990909"));
    computation::RecomputeComputation(ctx(), other);
    const QStringList kept = dump(other);
    ASSERT_GT(dump(key).size(), 20);

    computation::DeleteComputation(db(), other);
    EXPECT_TRUE(dump(other).isEmpty());
    EXPECT_FALSE(dump(key).isEmpty());

    addProfile(S("5"));
    ASSERT_EQ(update(S("2010"), S("5")), other);
    for (const char* table :
         {"TAX_OTHER", "TAX_RELIEF_CHILD", "TAX_RELIEF_14", "TAX_RELIEF_SEC", "TAX_RA_WITHDRAWAL", "TAX_REBATE_DETAIL"})
        for (const QString& line : dump(other))
            EXPECT_FALSE(line.startsWith(S(table) + QLatin1Char('|'))) << line.toStdString();
    EXPECT_EQ(stored(other, S("TC_ADDITION_43_NOTE")), QString());
}
MOVREL_ON_BOTH_ENGINES(SaveTest);
