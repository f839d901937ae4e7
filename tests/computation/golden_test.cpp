// The stored figures of a few whole computations, against files kept beside the tests: a change
// of any figure shows in the diff. Run with MOVREL_UPDATE_GOLDEN=1 to rewrite the files. The same
// files hold for the embedded database and for PostgreSQL.

#include "TestText.h"
#include "engine_fixture.h"

#include "computation/save/computation_store.h"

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

MOVREL_ON_BOTH_ENGINES(GoldenTest);
