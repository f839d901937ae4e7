// The recomputation triggers: finding or creating the computation, and storing all of it or
// none of it.

#include "TestText.h"
#include "engine_fixture.h"

#include "computation/ComputationContext.h"
#include "session/MainModule.h"

using namespace engine_test;

namespace {

qint64 count(db::Connection& conn, const char* table)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
}

}  // namespace

TEST_F(EngineTest, UpdateComputationFindsOrCreatesTheRow)
{
    addProfile(S("100"));
    computation::UpdateComputation(ctx(), S("2009"), S("SG"), S("100"), S(" F-1 "), S("Ali bin Abu"), S("IC 1"));
    EXPECT_EQ(keyOf(S("2009"), S("100")), 1);
    // The identity as the calling window passed it.
    EXPECT_EQ(stored(1, S("TC_FILENO")), S(" F-1 "));
    EXPECT_EQ(stored(1, S("TC_NAME")), S("Ali bin Abu"));
    EXPECT_EQ(stored(1, S("TC_IC")), S("IC 1"));
    EXPECT_EQ(stored(1, S("TC_PREFIX")), S("SG"));

    // The year and reference number are compared without their blanks: no second row.
    computation::UpdateComputation(ctx(), S(" 2009"), S("SG"), S("100 "), S("F-1"), S("Ali"), S("IC"));
    EXPECT_EQ(count(db(), "TAX_COMPUTATION"), 1);

    // A new key is the highest plus one.
    db().insertRow(S("TAX_COMPUTATION"), {{S("TC_KEY"), 41}, {S("TC_YA"), S("2001")}, {S("TC_REF_NO"), S("X")}});
    EXPECT_EQ(update(S("2010"), S("100")), 42);
}

TEST_F(EngineTest, RecalcComputationWithoutARowDoesNothing)
{
    addProfile(S("100"));
    addEmployment(S("2010"), S("100"), S("50,000"));
    computation::RecalcComputation(ctx(), S("2010"), S("SG"), S("100"));
    EXPECT_EQ(count(db(), "TAX_COMPUTATION"), 0);
}

// A computation that cannot be worked out stores nothing, and the error says which stage
// failed; a new computation is then not created either.
TEST_F(EngineTest, AFailingRecomputationStoresNothing)
{
    addProfile(S("100"));
    addEmployment(S("2010"), S("100"), S("50,000"));
    const qint64 key = update(S("2010"), S("100"));
    ASSERT_EQ(stored(key, S("TC_EMPLOYMENT_INCOME")), S("50,000"));
    const QStringList before = computation::StoredComputationFigures(db(), key);

    addEmployment(S("2010"), S("100"), S("10,000"));
    addRelief(key, 2, S("five hundred"));
    try {
        computation::RecalcComputation(ctx(), S("2010"), S("SG"), S("100"));
        FAIL() << "the recomputation went through";
    } catch (const computation::ComputationError& e) {
        EXPECT_TRUE(e.description().contains(S("Working out the chargeable income failed")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(S("five hundred"))) << e.description().toStdString();
    }
    EXPECT_EQ(computation::StoredComputationFigures(db(), key), before);

    // The relief lines of the next key are waiting for it: the new row is not kept.
    addProfile(S("200"));
    addRelief(key + 1, 2, S("?"));
    EXPECT_THROW(update(S("2010"), S("200")), computation::ComputationError);
    EXPECT_EQ(count(db(), "TAX_COMPUTATION"), 1);
}

// Every year of the taxpayer, in order of year, stored together; a year that fails stops the
// run and stores none of them.
TEST_F(EngineTest, RecalcAllComputationsWorksOutTheYearsInOrder)
{
    addProfile(S("100"));
    for (const char* ya : {"2010", "2008", "2009"})
        update(S(ya), S("100"));
    for (const char* ya : {"2010", "2008", "2009"})
        addEmployment(S(ya), S("100"), S("30,000"));
    addRelief(keyOf(S("2009"), S("100")), 2, S("n/a"));

    try {
        computation::RecalcAllComputations(ctx(), S("SG"), S(" 100 "));
        FAIL() << "the recomputation went through";
    } catch (const computation::ComputationError& e) {
        EXPECT_TRUE(e.description().contains(S("year of assessment 2009"))) << e.description().toStdString();
    }
    for (const char* ya : {"2008", "2009", "2010"})
        EXPECT_EQ(stored(keyOf(S(ya), S("100")), S("TC_EMPLOYMENT_INCOME")), S("0")) << ya;

    db().execute(S("DELETE FROM TAX_RELIEF"));
    computation::RecalcAllComputations(ctx(), S("SG"), S("100"));
    for (const char* ya : {"2008", "2009", "2010"})
        EXPECT_EQ(stored(keyOf(S(ya), S("100")), S("TC_EMPLOYMENT_INCOME")), S("30,000")) << ya;
}

// The triggers of the data windows run on the program's connections and give a failure back to
// their window as a critical box, showing nothing themselves.
TEST_F(EngineTest, ProgramTriggersGiveBackAFailureHouseFour)
{
    ResetMainModule();
    gConnMain.open(S("MOVREL_B"));
    addProfile(S("100"));
    addEmployment(S("2010"), S("100"), S("50,000"));
    EXPECT_TRUE(computation::UpdateComputation(S("2010"), S("SG"), S("100"), S("F"), S("N"), S("I")));
    const qint64 key = keyOf(S("2010"), S("100"));
    EXPECT_EQ(stored(key, S("TC_EMPLOYMENT_INCOME")), S("50,000"));

    addRelief(key, 2, S("x"));
    const computation::Recomputed failed = computation::RecalcComputation(S("2010"), S("SG"), S("100"));
    EXPECT_FALSE(failed);
    ASSERT_TRUE(failed.failure);
    EXPECT_EQ(failed.failure->style, msgbox::vbCritical);
    EXPECT_TRUE(failed.failure->title.isEmpty());
    EXPECT_TRUE(failed.failure->text.contains(S("nothing was stored"))) << failed.failure->text.toStdString();
    EXPECT_FALSE(computation::RecalcAllComputations(S("SG"), S("100")));
    EXPECT_TRUE(boxes->shown.empty());
    ResetMainModule();
}
