// The stored figures of a few whole computations, against files kept beside the tests: a change
// of any figure shows in the diff. Run with MOVREL_UPDATE_GOLDEN=1 to rewrite the files. The same
// files hold for the embedded database and for PostgreSQL.

#include "TestText.h"
#include "engine_fixture.h"

#include "computation/engine/Worksheet.h"
#include "computation/engine/loading.h"
#include "computation/save/computation_store.h"
#include "computation/save/recompute.h"

#include <QDir>
#include <QFile>

using namespace engine_test;

namespace {

class GoldenTest : public BothEnginesTest {
protected:
    void compare(const QString& name, qint64 key)
    {
        const QString text =
            computation::StoredComputationFigures(db(), key).join(QLatin1Char('\n')) + QLatin1Char('\n');
        const QString path = QStringLiteral(MOVREL_COMPUTATION_GOLDEN_DIR "/") + name + QStringLiteral(".txt");
        QFile file(path);
        if (qEnvironmentVariableIsSet("MOVREL_UPDATE_GOLDEN")) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text.toUtf8());
            return;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), text.toStdString()) << name.toStdString();
    }
};

}  // namespace

// A resident in YA 2010 with employment, dividends, rents, reliefs, a zakat rebate and
// instalments above the tax.
TEST_P(GoldenTest, ResidentWithReliefsRebatesAndInstalments)
{
    const QString ya = S("2010");
    addProfile(S("770101"), {{S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S("3")}});
    addEmployment(ya, S("770101"), S("48,250"));
    addOtherSource(ya, S("770101"),
                   {{S("OS_DV_STAT_INCOME"), S("1,234.99")},
                    {S("OS_DV_TAX_DEDUCTION"), S("308.75")},
                    {S("OS_RT_RENTAL_BF"), S("6,000.50")},
                    {S("OS_RY_GROSS_ROYALTY"), S("0.00")},
                    {S("OS_INT_NET_INTEREST"), S("120.00")}});
    addInstalment(ya, S("770101"), S("4,800.00"));
    const qint64 key = update(ya, S("770101"));
    addRelief(key, 2, S("5,000"));
    addRelief(key, 17, S("6,000"));
    addRelief(key, 21, S("3,000"));
    db().updateRow(S("TAX_REBATE"), {{S("TCR_AMOUNT"), S("120.00")}}, {{S("TC_KEY"), key}, {S("TCR_KEY"), 3}});
    computation::RecalcComputation(ctx(), ya, S("SG"), S("770101"));
    compare(S("resident_2010"), key);
}

// Husband and wife under combined assessment in the husband's name, YA 2013 (special relief),
// and a further wife whose reference number holds a quote.
TEST_P(GoldenTest, CombinedAssessmentInTheHusbandsName)
{
    const QString ya = S("2013");
    addProfile(S("H"), {{S("TP_GENDER"), S("1")},
                        {S("TP_STATUS"), S("2")},
                        {S("TP_TYPE_ASSESSMENT"), S("1")},
                        {S("TP_ASSESSMENTON"), S("1")},
                        {S("TP_HW_REF_NO1"), S("W")}});
    addProfile(S("W"), {{S("TP_GENDER"), S("2")},
                        {S("TP_STATUS"), S("2")},
                        {S("TP_TYPE_ASSESSMENT"), S("1")},
                        {S("TP_ASSESSMENTON"), S("1")},
                        {S("TP_HW_REF_NO1"), S("H")}});
    addEmployment(ya, S("W"), S("30,000"));
    addOtherSource(ya, S("W"),
                   {{S("OS_DV_STAT_INCOME"), S("1,500.60")},
                    {S("OS_DV_TAX_DEDUCTION"), S("375.15")},
                    {S("OS_DV_REGROSS_Y"), S("Y")}});
    addInstalment(ya, S("W"), S("1,250"));
    addEmployment(ya, S("H"), S("52,000"));
    addInstalment(ya, S("H"), S("2,000"));
    addSpouseOther(S("H"), S("O'B"));
    addInstalment(ya, S("O'B"), S("300"));
    addOtherSource(ya, S("O'B"), {{S("OS_DV_TAX_DEDUCTION"), S("20.00")}, {S("OS_DV_REGROSS_Y"), S("Y")}});
    db().insertRow(
        S("TAX_COMPUTATION"),
        {{S("TC_KEY"), 90}, {S("TC_YA"), ya}, {S("TC_REF_NO"), S("O'B")}, {S("TC_INCOME_TRANSFER_TO_HW"), S("4,000")}});
    const qint64 wife = update(ya, S("W"));
    const qint64 husband = update(ya, S("H"));
    compare(S("combined_2013_wife"), wife);
    compare(S("combined_2013_husband"), husband);
}

// A non-resident in YA 2015 with an employment exemption and a section 130 relief.
TEST_P(GoldenTest, NonResidentWithExemption)
{
    const QString ya = S("2015");
    addProfile(S("N1"), {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("GB")}});
    addEmployment(ya, S("N1"), S("180,000"));
    const qint64 key = update(ya, S("N1"));
    setStored(key, S("TC_EXEMPT_CLAIM"), 2);
    setStored(key, S("TC_EXEMPT_COUNTRY"), S("GB"));
    setStored(key, S("TC_EXEMPT_AMOUNT"), S("30,000"));
    setStored(key, S("TC_SEC130"), S("250.00"));
    computation::RecalcComputation(ctx(), ya, S("SG"), S("N1"));
    compare(S("nonresident_2015"), key);
}

// A run over every year of a taxpayer reads each year's row together with that year's records
// (on a server, in one round trip): it stores what each year recomputed alone stores. A load told
// of other texts than its row holds works out what the row holds.
TEST_P(GoldenTest, SharedSpeedEveryYearTogetherStoresWhatEachYearAloneStores)
{
    const QString ref = S("880101");
    addProfile(ref);
    addEmployment(S("2009"), ref, S("52,000"));
    addEmployment(S("2010"), ref, S("61,500"));
    const qint64 key2009 = update(S("2009"), ref);
    const qint64 key2010 = update(S("2010"), ref);
    for (const char* ya : {"2009", "2010"})
        computation::RecalcComputation(ctx(), S(ya), S("SG"), ref);
    const QStringList alone2009 = computation::StoredComputationFigures(db(), key2009);
    const QStringList alone2010 = computation::StoredComputationFigures(db(), key2010);
    db().execute(S("UPDATE TAX_COMPUTATION SET TC_CHARGEABLE_INCOME = '1' WHERE TC_REF_NO = ?"), {ref});

    computation::RecalcAllComputations(ctx(), S("SG"), ref);
    EXPECT_EQ(computation::StoredComputationFigures(db(), key2009), alone2009);
    EXPECT_EQ(computation::StoredComputationFigures(db(), key2010), alone2010);
    // YA 2010: 61,500 less the self relief of 9,000 is 52,500, taxed 3,325 on the first 50,000
    // and 19 % on the 2,500 above (the scale of Schedule 1 for YA 2010).
    EXPECT_EQ(stored(key2010, S("TC_CHARGEABLE_INCOME")), S("52,500"));

    // The 2010 row loaded as if it held 2009: its own year's figures, not 2009's.
    computation::Worksheet told(ctx());
    told.gComputationKey = QString::number(key2010);
    computation::LoadWorksheet(told, nullptr, false, std::nullopt, computation::loading::KnownRowTexts{S("2009"), ref});
    computation::Worksheet plain(ctx());
    plain.gComputationKey = QString::number(key2010);
    computation::LoadWorksheet(plain);
    for (const computation::Fig f : {computation::Fig::txtTotalIncome_0, computation::Fig::txtChargeableIncome_0,
                                     computation::Fig::txtTotalIncomeTax})
        EXPECT_EQ(told.text(f), plain.text(f)) << plain.text(f).toStdString();
    EXPECT_EQ(plain.text(computation::Fig::txtChargeableIncome_0), S("52,500"));
}

MOVREL_ON_BOTH_ENGINES(GoldenTest);
