// The stored figures of a few whole computations, against files kept beside the tests: a change
// of any figure shows in the diff. Run with MOVREL_UPDATE_GOLDEN=1 to rewrite the files. The same
// files hold for the embedded database and for PostgreSQL.

#include "engine_fixture.h"

#include "computation/save/computation_store.h"

#include <QDir>
#include <QFile>

using namespace engine_test;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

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
    const QString ya = s("2010");
    addProfile(s("770101"), {{s("TP_STATUS"), s("2")}, {s("TP_TYPE_ASSESSMENT"), s("3")}});
    addEmployment(ya, s("770101"), s("48,250"));
    addOtherSource(ya, s("770101"),
                   {{s("OS_DV_STAT_INCOME"), s("1,234.99")},
                    {s("OS_DV_TAX_DEDUCTION"), s("308.75")},
                    {s("OS_RT_RENTAL_BF"), s("6,000.50")},
                    {s("OS_RY_GROSS_ROYALTY"), s("0.00")},
                    {s("OS_INT_NET_INTEREST"), s("120.00")}});
    addInstalment(ya, s("770101"), s("4,800.00"));
    const qint64 key = update(ya, s("770101"));
    addRelief(key, 2, s("5,000"));
    addRelief(key, 17, s("6,000"));
    addRelief(key, 21, s("3,000"));
    db().updateRow(s("TAX_REBATE"), {{s("TCR_AMOUNT"), s("120.00")}}, {{s("TC_KEY"), key}, {s("TCR_KEY"), 3}});
    computation::RecalcComputation(ctx(), ya, s("SG"), s("770101"));
    compare(s("resident_2010"), key);
}

// Husband and wife under combined assessment in the husband's name, YA 2013 (special relief),
// and a further wife whose reference number holds a quote.
TEST_P(GoldenTest, CombinedAssessmentInTheHusbandsName)
{
    const QString ya = s("2013");
    addProfile(s("H"), {{s("TP_GENDER"), s("1")},
                        {s("TP_STATUS"), s("2")},
                        {s("TP_TYPE_ASSESSMENT"), s("1")},
                        {s("TP_ASSESSMENTON"), s("1")},
                        {s("TP_HW_REF_NO1"), s("W")}});
    addProfile(s("W"), {{s("TP_GENDER"), s("2")},
                        {s("TP_STATUS"), s("2")},
                        {s("TP_TYPE_ASSESSMENT"), s("1")},
                        {s("TP_ASSESSMENTON"), s("1")},
                        {s("TP_HW_REF_NO1"), s("H")}});
    addEmployment(ya, s("W"), s("30,000"));
    addOtherSource(ya, s("W"),
                   {{s("OS_DV_STAT_INCOME"), s("1,500.60")},
                    {s("OS_DV_TAX_DEDUCTION"), s("375.15")},
                    {s("OS_DV_REGROSS_Y"), s("Y")}});
    addInstalment(ya, s("W"), s("1,250"));
    addEmployment(ya, s("H"), s("52,000"));
    addInstalment(ya, s("H"), s("2,000"));
    addSpouseOther(s("H"), s("O'B"));
    addInstalment(ya, s("O'B"), s("300"));
    addOtherSource(ya, s("O'B"), {{s("OS_DV_TAX_DEDUCTION"), s("20.00")}, {s("OS_DV_REGROSS_Y"), s("Y")}});
    db().insertRow(
        s("TAX_COMPUTATION"),
        {{s("TC_KEY"), 90}, {s("TC_YA"), ya}, {s("TC_REF_NO"), s("O'B")}, {s("TC_INCOME_TRANSFER_TO_HW"), s("4,000")}});
    const qint64 wife = update(ya, s("W"));
    const qint64 husband = update(ya, s("H"));
    compare(s("combined_2013_wife"), wife);
    compare(s("combined_2013_husband"), husband);
}

// A non-resident in YA 2015 with an employment exemption and a section 130 relief.
TEST_P(GoldenTest, NonResidentWithExemption)
{
    const QString ya = s("2015");
    addProfile(s("N1"), {{s("TP_NONRESIDENT"), s("Yes")}, {s("TP_COUNTRY"), s("GB")}});
    addEmployment(ya, s("N1"), s("180,000"));
    const qint64 key = update(ya, s("N1"));
    setStored(key, s("TC_EXEMPT_CLAIM"), 2);
    setStored(key, s("TC_EXEMPT_COUNTRY"), s("GB"));
    setStored(key, s("TC_EXEMPT_AMOUNT"), s("30,000"));
    setStored(key, s("TC_SEC130"), s("250.00"));
    computation::RecalcComputation(ctx(), ya, s("SG"), s("N1"));
    compare(s("nonresident_2015"), key);
}

MOVREL_ON_BOTH_ENGINES(GoldenTest);
