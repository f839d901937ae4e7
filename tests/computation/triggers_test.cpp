// The recomputation triggers: finding or creating the computation, and storing all of it or
// none of it.

#include "engine_fixture.h"

#include "computation/ComputationContext.h"
#include "shell/MainModule.h"

using namespace engine_test;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

qint64 count(db::Connection& conn, const char* table)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
}

}  // namespace

TEST_F(EngineTest, UpdateComputationFindsOrCreatesTheRow)
{
    addProfile(s("100"));
    computation::UpdateComputation(ctx(), s("2009"), s("SG"), s("100"), s(" F-1 "), s("Ali bin Abu"), s("IC 1"));
    EXPECT_EQ(keyOf(s("2009"), s("100")), 1);
    // The identity as the calling window passed it.
    EXPECT_EQ(stored(1, s("TC_FILENO")), s(" F-1 "));
    EXPECT_EQ(stored(1, s("TC_NAME")), s("Ali bin Abu"));
    EXPECT_EQ(stored(1, s("TC_IC")), s("IC 1"));
    EXPECT_EQ(stored(1, s("TC_PREFIX")), s("SG"));

    // The year and reference number are compared without their blanks: no second row.
    computation::UpdateComputation(ctx(), s(" 2009"), s("SG"), s("100 "), s("F-1"), s("Ali"), s("IC"));
    EXPECT_EQ(count(db(), "TAX_COMPUTATION"), 1);

    // A new key is the highest plus one.
    db().insertRow(s("TAX_COMPUTATION"), {{s("TC_KEY"), 41}, {s("TC_YA"), s("2001")}, {s("TC_REF_NO"), s("X")}});
    EXPECT_EQ(update(s("2010"), s("100")), 42);
}

TEST_F(EngineTest, RecalcComputationWithoutARowDoesNothing)
{
    addProfile(s("100"));
    addEmployment(s("2010"), s("100"), s("50,000"));
    computation::RecalcComputation(ctx(), s("2010"), s("SG"), s("100"));
    EXPECT_EQ(count(db(), "TAX_COMPUTATION"), 0);
}

// A computation that cannot be worked out stores nothing, and the error says which stage
// failed; a new computation is then not created either.
TEST_F(EngineTest, AFailingRecomputationStoresNothing)
{
    addProfile(s("100"));
    addEmployment(s("2010"), s("100"), s("50,000"));
    const qint64 key = update(s("2010"), s("100"));
    ASSERT_EQ(stored(key, s("TC_EMPLOYMENT_INCOME")), s("50,000"));
    const QStringList before = computation::StoredComputationFigures(db(), key);

    addEmployment(s("2010"), s("100"), s("10,000"));
    addRelief(key, 2, s("five hundred"));
    try {
        computation::RecalcComputation(ctx(), s("2010"), s("SG"), s("100"));
        FAIL() << "the recomputation went through";
    } catch (const computation::ComputationError& e) {
        EXPECT_TRUE(e.description().contains(s("Working out the chargeable income failed")))
            << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(s("five hundred"))) << e.description().toStdString();
    }
    EXPECT_EQ(computation::StoredComputationFigures(db(), key), before);

    // The relief lines of the next key are waiting for it: the new row is not kept.
    addProfile(s("200"));
    addRelief(key + 1, 2, s("?"));
    EXPECT_THROW(update(s("2010"), s("200")), computation::ComputationError);
    EXPECT_EQ(count(db(), "TAX_COMPUTATION"), 1);
}

// Every year of the taxpayer, in order of year, stored together; a year that fails stops the
// run and stores none of them.
TEST_F(EngineTest, RecalcAllComputationsWorksOutTheYearsInOrder)
{
    addProfile(s("100"));
    for (const char* ya : {"2010", "2008", "2009"})
        update(s(ya), s("100"));
    for (const char* ya : {"2010", "2008", "2009"})
        addEmployment(s(ya), s("100"), s("30,000"));
    addRelief(keyOf(s("2009"), s("100")), 2, s("n/a"));

    try {
        computation::RecalcAllComputations(ctx(), s("SG"), s(" 100 "));
        FAIL() << "the recomputation went through";
    } catch (const computation::ComputationError& e) {
        EXPECT_TRUE(e.description().contains(s("year of assessment 2009"))) << e.description().toStdString();
    }
    for (const char* ya : {"2008", "2009", "2010"})
        EXPECT_EQ(stored(keyOf(s(ya), s("100")), s("TC_EMPLOYMENT_INCOME")), s("0")) << ya;

    db().execute(s("DELETE FROM TAX_RELIEF"));
    computation::RecalcAllComputations(ctx(), s("SG"), s("100"));
    for (const char* ya : {"2008", "2009", "2010"})
        EXPECT_EQ(stored(keyOf(s(ya), s("100")), s("TC_EMPLOYMENT_INCOME")), s("30,000")) << ya;
}

// The triggers of the data windows run on the program's connections and show a failure.
TEST_F(EngineTest, ProgramTriggersShowAFailure)
{
    ResetMainModule();
    gConnMain.open(s("MOVREL_B"));
    addProfile(s("100"));
    addEmployment(s("2010"), s("100"), s("50,000"));
    EXPECT_TRUE(computation::UpdateComputation(s("2010"), s("SG"), s("100"), s("F"), s("N"), s("I")));
    const qint64 key = keyOf(s("2010"), s("100"));
    EXPECT_EQ(stored(key, s("TC_EMPLOYMENT_INCOME")), s("50,000"));

    addRelief(key, 2, s("x"));
    EXPECT_FALSE(computation::RecalcComputation(s("2010"), s("SG"), s("100")));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Critical);
    EXPECT_TRUE(boxes->shown[0].text.contains(s("nothing was stored"))) << boxes->shown[0].text.toStdString();
    EXPECT_FALSE(computation::RecalcAllComputations(s("SG"), s("100")));
    ResetMainModule();
}
