// Whole computations of seeded taxpayers, worked out and stored by the recomputation triggers.

#include "TestText.h"
#include "engine_fixture.h"

#include "computation/ComputationContext.h"

#include <QFile>
#include <QThread>

using namespace engine_test;

namespace {

using Columns = std::vector<std::pair<const char*, const char*>>;

}  // namespace

// The tax of a resident on the scale of the year, with the self relief of the year, the
// special relief of 2013 and the individual rebate up to a chargeable income of 35,000.
TEST_F(EngineTest, ResidentTaxFollowsTheScaleOfTheYear)
{
    struct Case {
        const char* ya;
        const char* employment;
        Columns expected;
    };
    const Case cases[] = {
        {"2008",
         "43,000",
         {{"TC_RELIEF", "8,000"},
          {"TC_CHARGEABLE_INCOME", "35,000"},
          {"TC_TAX_FIRST_INCOME", "20,000"},
          {"TC_TAX_FIRST_TAX", "475.00"},
          {"TC_TAX_BALANCE_INCOME", "15,000"},
          {"TC_TAX_BALANCE_RATE", "7"},
          {"TC_TAX_BALANCE_TAX", "1,050.00"},
          {"TC_TOTAL_INCOME_TAX", "1,525.00"},
          {"TC_REBATES", "350.00"},
          {"TC_INCOME_TAX_CHARGED", "1,175.00"}}},
        {"2008",
         "43,001",
         {{"TC_CHARGEABLE_INCOME", "35,001"},
          {"TC_TAX_BALANCE_RATE", "13"},
          {"TC_TOTAL_INCOME_TAX", "1,525.13"},
          {"TC_REBATES", "0.00"},
          {"TC_INCOME_TAX_CHARGED", "1,525.13"}}},
        // Above 250,000 the YA 2008 scale charges 28%.
        {"2008",
         "308,000",
         {{"TC_CHARGEABLE_INCOME", "300,000"},
          {"TC_TAX_FIRST_TAX", "54,975.00"},
          {"TC_TAX_BALANCE_RATE", "28"},
          {"TC_TOTAL_INCOME_TAX", "68,975.00"}}},
        {"2009",
         "28,000",
         {{"TC_RELIEF", "8,000"},
          {"TC_CHARGEABLE_INCOME", "20,000"},
          {"TC_TOTAL_INCOME_TAX", "475.00"},
          {"TC_REBATES", "400.00"},
          {"TC_INCOME_TAX_CHARGED", "75.00"},
          {"TC_TAX_PAYABLE", "75.00"}}},
        {"2010",
         "60,000",
         {{"TC_RELIEF", "9,000"},
          {"TC_CHARGEABLE_INCOME", "51,000"},
          {"TC_TAX_FIRST_INCOME", "50,000"},
          {"TC_TAX_FIRST_TAX", "3,325.00"},
          {"TC_TAX_BALANCE_TAX", "190.00"},
          {"TC_TOTAL_INCOME_TAX", "3,515.00"},
          {"TC_BALANCE_TAX_PAYABLE", "3,515.00"}}},
        {"2010",
         "11,500",
         {{"TC_CHARGEABLE_INCOME", "2,500"},
          {"TC_TAX_FIRST_INCOME", "2500"},
          {"TC_TAX_BALANCE_INCOME", "0"},
          {"TC_TOTAL_INCOME_TAX", "0.00"},
          {"TC_REBATES", "0.00"},
          {"TC_INCOME_TAX_CHARGED", "0.00"}}},
        // The special relief comes off the chargeable income that is stored and taxed.
        {"2013",
         "50,000",
         {{"TC_SPECIAL_RELIEF", "2,000"},
          {"TC_CHARGEABLE_INCOME", "39,000"},
          {"TC_TOTAL_INCOME_TAX", "1,640.00"},
          {"TC_REBATES", "0.00"}}},
        {"2013",
         "96,001",
         {{"TC_SPECIAL_RELIEF", "0"}, {"TC_CHARGEABLE_INCOME", "87,001"}, {"TC_TOTAL_INCOME_TAX", "10,730.24"}}},
        {"2014", "50,000", {{"TC_CHARGEABLE_INCOME", "41,000"}, {"TC_TOTAL_INCOME_TAX", "1,860.00"}}},
        // YA 2015 has the special relief again (Form BE 2015 explanatory notes, item A10a): 44,000
        // - 9,000 - 2,000 = 33,000: 150 on 20,000 + 13,000 x 5% = 800.00, less the rebate of 400.
        {"2015",
         "44,000",
         {{"TC_SPECIAL_RELIEF", "2,000"},
          {"TC_CHARGEABLE_INCOME", "33,000"},
          {"TC_TOTAL_INCOME_TAX", "800.00"},
          {"TC_REBATES", "400.00"},
          {"TC_INCOME_TAX_CHARGED", "400.00"}}},
        // 50,000 - 9,000 - 2,000 = 39,000: 900 on 35,000 + 4,000 x 10% = 1,300.00.
        {"2015", "50,000", {{"TC_CHARGEABLE_INCOME", "39,000"}, {"TC_TOTAL_INCOME_TAX", "1,300.00"}}},
        {"2015",
         "460,000",
         {{"TC_CHARGEABLE_INCOME", "451,000"}, {"TC_TAX_BALANCE_RATE", "25"}, {"TC_TOTAL_INCOME_TAX", "97,400.00"}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " employment " + c.employment);
        const QString ref = QString::number(++n);
        addProfile(ref);
        addEmployment(S(c.ya), ref, S(c.employment));
        const qint64 key = update(S(c.ya), ref);
        for (const auto& [column, text] : c.expected)
            EXPECT_EQ(stored(key, S(column)).toStdString(), text) << column;
        EXPECT_EQ(stored(key, QStringLiteral("TC_TYPE")).toStdString(), "B");
    }
}

// The relief lines: the stored lines, the fixed amounts of the profile and the year, and the
// lines the year does not have.
TEST_F(EngineTest, ReliefsFollowTheProfileAndTheYear)
{
    struct Line {
        int line;
        const char* amount;
        int lineNo;
    };
    struct Case {
        const char* what;
        const char* ya;
        std::map<QString, QString> profile;  // empty: no profile at all
        std::vector<Line> stored;
        const char* relief;
    };
    const std::map<QString, QString> single = {{S("TP_STATUS"), S("1")}};
    const std::map<QString, QString> married3 = {{S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S("3")}};
    const std::map<QString, QString> married2 = {{S("TP_STATUS"), S("2")}, {S("TP_TYPE_ASSESSMENT"), S("2")}};
    const std::map<QString, QString> wifeCombinedInHusbandsName = {{S("TP_STATUS"), S("2")},
                                                                   {S("TP_GENDER"), S("2")},
                                                                   {S("TP_TYPE_ASSESSMENT"), S("1")},
                                                                   {S("TP_ASSESSMENTON"), S("1")}};
    const Case cases[] = {
        {"self relief of 2010 whatever is stored", "2010", single, {{1, "8,000", 1}, {2, "5,000", 1}}, "14,000"},
        {"self relief of 2009", "2009", single, {{2, "5,000", 1}}, "13,000"},
        {"housing loan interest is withdrawn in 2007", "2007", single, {{9, "1,500", 1}}, "8,000"},
        {"... and back from 2009", "2009", single, {{9, "1,500", 1}}, "9,500"},
        {"other reliefs itemised in 2005", "2005", single, {{20, "10", 1}, {20, "2.5", 2}, {20, "3", 3}}, "8,016"},
        {"lines 11, 12, 19 and 20 are withdrawn from 2009",
         "2010",
         single,
         {{11, "3,000", 1}, {12, "3,000", 1}, {19, "1,000", 1}, {20, "500", 1}},
         "9,000"},
        {"wife without income", "2010", married3, {}, "12,000"},
        // s.47(4): no relief for a wife assessed separately on her own income.
        {"no wife's relief under separate assessment", "2010", married2, {{10, "3,000", 1}}, "9,000"},
        {"no wife's relief for the single", "2010", single, {{10, "3,000", 1}}, "9,000"},
        {"no self relief under combined assessment in the husband's name",
         "2010",
         wifeCombinedInHusbandsName,
         {{2, "5,000", 1}},
         "5,000"},
        {"without a profile the stored self relief stays", "2012", {}, {{1, "8,000", 1}}, "8,000"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = QStringLiteral("R") + QString::number(++n);
        if (!c.profile.empty())
            addProfile(ref, c.profile);
        addEmployment(S(c.ya), ref, QStringLiteral("100,000"));
        const qint64 key = update(S(c.ya), ref);
        for (const Line& l : c.stored)
            addRelief(key, l.line, S(l.amount), l.lineNo);
        computation::RecalcComputation(ctx(), S(c.ya), QStringLiteral("SG"), ref);
        EXPECT_EQ(stored(key, QStringLiteral("TC_RELIEF")).toStdString(), c.relief);
    }
}

// A non-resident: no reliefs, the flat rate of the year on the chargeable income, the
// employment exemption, and the section 130 relief stored apart from a resident's.
TEST_F(EngineTest, NonResidentIsTaxedAtTheFlatRateOfTheYear)
{
    struct Case {
        const char* ya;
        const char* employment;
        const char* exemption;
        const char* employmentIncome;
        const char* tax;
    };
    const Case cases[] = {
        {"2008", "100,000", nullptr, "100,000", "28,000.00"}, {"2009", "100,000", nullptr, "100,000", "27,000.00"},
        {"2012", "100,000", nullptr, "100,000", "26,000.00"}, {"2015", "100,000", nullptr, "100,000", "25,000.00"},
        {"2015", "42,500", "2,500", "40,000", "10,000.00"},   {"2015", "42,500", "50,000", "0", "0.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ya) + " employment " + c.employment);
        const QString ref = QStringLiteral("N") + QString::number(++n);
        addProfile(ref, {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("SG")}});
        addEmployment(S(c.ya), ref, S(c.employment));
        qint64 key = update(S(c.ya), ref);
        setStored(key, QStringLiteral("TC_SEC130"), QStringLiteral("100.00"));
        if (c.exemption) {
            setStored(key, QStringLiteral("TC_EXEMPT_CLAIM"), 1);
            setStored(key, QStringLiteral("TC_EXEMPT_AMOUNT"), S(c.exemption));
        }
        computation::RecalcComputation(ctx(), S(c.ya), QStringLiteral("SG"), ref);
        EXPECT_EQ(stored(key, QStringLiteral("TC_EMPLOYMENT_INCOME")).toStdString(), c.employmentIncome);
        EXPECT_EQ(stored(key, QStringLiteral("TC_RELIEF")).toStdString(), "0");
        EXPECT_EQ(stored(key, QStringLiteral("TC_TOTAL_INCOME_TAX")).toStdString(), c.tax);
        EXPECT_EQ(stored(key, QStringLiteral("TC_TYPE")).toStdString(), "M");
        EXPECT_EQ(stored(key, QStringLiteral("TC_1")).toStdString(), "0");
        if (c.exemption) {
            EXPECT_EQ(stored(key, QStringLiteral("TC_EXEMPT_AMOUNT")), S(c.exemption));
        }
    }
}

// Section 132 and 133 relief lines of a resident: the reliefs are worked out from the lines
// and the tax, and set off against it.
TEST_F(EngineTest, SectionReliefsAreWorkedOutFromTheirLines)
{
    addProfile(QStringLiteral("S1"));
    addEmployment(QStringLiteral("2010"), QStringLiteral("S1"), QStringLiteral("109,000"));
    const qint64 key = update(QStringLiteral("2010"), QStringLiteral("S1"));
    auto line = [&](int lineNo, const char* type, const char* gross, const char* statutory, const char* tax) {
        db().insertRow(QStringLiteral("TAX_RELIEF_SEC"), {{QStringLiteral("TC_KEY"), key},
                                                          {QStringLiteral("TCS_KEY"), 1},
                                                          {QStringLiteral("TCS_LINENO"), lineNo},
                                                          {QStringLiteral("TCS_TYPE"), S(type)},
                                                          {QStringLiteral("TCS_GROSS"), S(gross)},
                                                          {QStringLiteral("TCS_STATUTORY_INCOME"), S(statutory)},
                                                          {QStringLiteral("TCS_TAX_DEDUCTED"), S(tax)}});
    };
    line(2, "S132", "8,000", "6,000", "2,000");
    line(1, "S132", "5,000", "4,000", "1,000");
    line(1, "S133", "10,000", "9,999", "1,000");
    line(1, "S134", "10,000", "10,000", "1,000");
    computation::RecalcComputation(ctx(), QStringLiteral("2010"), QStringLiteral("SG"), QStringLiteral("S1"));

    // Total income 109,000, chargeable income 100,000 and tax 14,325.00: the foreign income's
    // share is its part of the total income (Income Tax Act 1967, Schedule 7 paragraph 5),
    // 10,000 / 109,000 x 14,325.00 = 1,314.22, within the 3,000 deducted abroad; section 133 is
    // limited to half the 1,000. Payable 14,325.00 - 1,814.22 = 12,510.78.
    EXPECT_EQ(stored(key, QStringLiteral("TC_INCOME_TAX_CHARGED")).toStdString(), "14,325.00");
    EXPECT_EQ(stored(key, QStringLiteral("TC_1")).toStdString(), "1,314.22");
    EXPECT_EQ(stored(key, QStringLiteral("TC_SEC130")).toStdString(), "0");
    EXPECT_EQ(stored(key, QStringLiteral("TC_2")).toStdString(), "500.00");
    EXPECT_EQ(stored(key, QStringLiteral("TC_5")).toStdString(), "1,814.22");
    EXPECT_EQ(stored(key, QStringLiteral("TC_TAX_PAYABLE")).toStdString(), "12,510.78");

    const auto ws = load(key);
    ASSERT_EQ(ws->lstviewTax.size(), 2u);
    EXPECT_EQ(ws->lstviewTax[0].lineNo, QStringLiteral("1"));
    EXPECT_EQ(ws->lstviewTax[1].statutoryIncome, QStringLiteral("6,000"));
    ASSERT_EQ(ws->LstViewtax2.size(), 1u);
    EXPECT_EQ(ws->LstViewtax2[0].taxDeducted, QStringLiteral("1,000"));
    EXPECT_EQ(ws->text(computation::Fig::lbls132), QStringLiteral("1,314.22"));
}

// Husband and wife under combined assessment in the husband's name: the wife's income,
// instalments and dividend tax go to him, with those of a further wife whose reference number
// holds a quote.
TEST_F(EngineTest, CombinedAssessmentTransfersTheWivesFiguresToTheHusband)
{
    const QString ya = QStringLiteral("2010");
    const QString husband = QStringLiteral("H1");
    const QString wife = QStringLiteral("W1");
    const QString secondWife = QStringLiteral("O'NEIL");
    addCombinedCouple(husband, wife);
    addSpouseOther(husband, secondWife);

    addEmployment(ya, wife, QStringLiteral("20,000"));
    addOtherSource(ya, wife,
                   {{S("OS_DV_STAT_INCOME"), S("2,000.40")},
                    {S("OS_DV_TAX_DEDUCTION"), S("50.00")},
                    {S("OS_DV_REGROSS_Y"), S("1")}});
    addInstalment(ya, wife, QStringLiteral("1,000"));
    addInstalment(ya, secondWife, QStringLiteral("200"));
    addEmployment(ya, husband, QStringLiteral("60,000"));
    addOtherSource(ya, husband, {{S("OS_DV_TAX_DEDUCTION"), S("100.00")}});
    addInstalment(ya, husband, QStringLiteral("500"));

    const qint64 w = update(ya, wife);
    const Columns wifeExpected = {{"TC_TOTAL_INCOME_1", "22,000"},
                                  {"TC_TOTAL_INCOME_2", "0"},
                                  {"TC_INCOME_TRANSFER_TO_HW", "22,000"},
                                  {"TC_TAX_DED_TRANSFER_TO_HW", "1,000.00"},
                                  {"TC_INSTALLMENT_PAYMENT_SELF", "0.00"},
                                  {"TC_SEC110_DIVIDEND", "0.00"},
                                  {"TC_RELIEF", "0"},
                                  {"TC_CHARGEABLE_INCOME", "0"},
                                  {"TC_TOTAL_INCOME_TAX", "0.00"}};
    for (const auto& [column, text] : wifeExpected)
        EXPECT_EQ(stored(w, S(column)).toStdString(), text) << "wife " << column;

    const qint64 o = update(ya, secondWife);
    setStored(o, QStringLiteral("TC_INCOME_TRANSFER_TO_HW"), QStringLiteral("3,000"));

    // The first computation of the husband already takes the wife's dividends in.
    const qint64 h = update(ya, husband);
    const Columns husbandExpected = {
        {"TC_HK3_TRANSFER_FROM_HW", "2,000"},      {"TC_INCOME_TRANSFER_FROM_HW", "25,000"},
        {"TC_EXHK3_TRANSFER_FROM_HW", "23,000"},   {"TC_SELF_TOTAL_INCOME", "60,000"},
        {"TC_TOTAL_INCOME_3", "85,000"},           {"TC_RELIEF", "9,000"},
        {"TC_CHARGEABLE_INCOME", "76,000"},        {"TC_TOTAL_INCOME_TAX", "8,565.00"},
        {"TC_SEC110_DIVIDEND", "150.00"},          {"TC_TAX_PAYABLE", "8,415.00"},
        {"TC_INSTALLMENT_PAYMENT_SELF", "500.00"}, {"TC_INSTALLMENT_PAYMENT_HW", "1200.00"},
        {"TC_BALANCE_TAX_PAYABLE", "6,715.00"},    {"TC_TAX_DED_TRANSFER_TO_HW", "0"}};
    for (const auto& [column, text] : husbandExpected)
        EXPECT_EQ(stored(h, S(column)).toStdString(), text) << "husband " << column;
}

// The instalments of the taxpayer and the spouses by the basis of assessment.
TEST_F(EngineTest, InstalmentsFollowTheBasisOfAssessment)
{
    const QString ya = QStringLiteral("2010");
    addProfile(QStringLiteral("A"));
    addInstalment(ya, QStringLiteral("A"), QStringLiteral("2,400"));
    addInstalment(ya, QStringLiteral("A"), QStringLiteral("9,999"));  // only the first record counts
    const qint64 a = update(ya, QStringLiteral("A"));
    EXPECT_EQ(stored(a, QStringLiteral("TC_INSTALLMENT_PAYMENT_SELF")), QStringLiteral("2,400.00"));
    EXPECT_EQ(stored(a, QStringLiteral("TC_INSTALLMENT_PAYMENT_HW")), QStringLiteral("0.00"));
    EXPECT_EQ(stored(a, QStringLiteral("TC_TAX_DED_TRANSFER_TO_HW")), QStringLiteral("0"));
    EXPECT_EQ(stored(a, QStringLiteral("TC_BALANCE_TAX_OVERPAID")), QStringLiteral("2,400.00"));

    // In the taxpayer's own name with the named wife's 1,500 and two further wives' 100 and 200.
    addProfile(QStringLiteral("B"),
               {{S("TP_TYPE_ASSESSMENT"), S("1")}, {S("TP_ASSESSMENTON"), S("1")}, {S("TP_HW_REF_NO1"), S("BW")}});
    addSpouseOther(QStringLiteral("B"), QStringLiteral("BX"));
    addSpouseOther(QStringLiteral("B"), QStringLiteral("BY"));
    addInstalment(ya, QStringLiteral("BW"), QStringLiteral("1,500"));
    addInstalment(ya, QStringLiteral("BX"), QStringLiteral("100"));
    addInstalment(ya, QStringLiteral("BY"), QStringLiteral("200"));
    const qint64 b = update(ya, QStringLiteral("B"));
    EXPECT_EQ(stored(b, QStringLiteral("TC_INSTALLMENT_PAYMENT_HW")), QStringLiteral("1800.00"));

    // Without a named spouse and further spouses nothing comes in.
    addProfile(QStringLiteral("C"), {{S("TP_TYPE_ASSESSMENT"), S("1")}, {S("TP_ASSESSMENTON"), S("1")}});
    const qint64 c = update(ya, QStringLiteral("C"));
    EXPECT_EQ(stored(c, QStringLiteral("TC_INSTALLMENT_PAYMENT_HW")), QStringLiteral("0.00"));
}

// Employment and other-source income gathered again at every recomputation.
TEST_F(EngineTest, SourceIncomeIsGatheredAgain)
{
    const QString ya = QStringLiteral("2010");
    const std::map<QString, QString> other = {
        {S("OS_RT_RENTAL_BF"), S("10,000.40")},     {S("OS_RY_GROSS_ROYALTY"), S("2,000.20")},
        {S("OS_DV_STAT_INCOME"), S("999.99")},      {S("OS_INT_NET_INTEREST"), S("1,500.00")},
        {S("OS_OTHER_GAINS_TOTAL"), S("8,000.00")}, {S("OS_SEC4A"), S("700.00")},
        {S("OS_PENSION_AND_ETC"), S("1,200.50")}};
    auto sec110 = [&](qint64 osKey, int kind, const char* gross, const char* amount) {
        db().insertRow(QStringLiteral("INCOME_OS_SEC110"), {{QStringLiteral("OS_KEY"), osKey},
                                                            {QStringLiteral("SEC_KEY"), kind},
                                                            {QStringLiteral("SEC_GROSS"), S(gross)},
                                                            {QStringLiteral("SEC_AMOUNT"), S(amount)}});
    };

    addProfile(QStringLiteral("R"));
    addEmployment(ya, QStringLiteral("R"), QStringLiteral("30,000"));
    addEmployment(ya, QStringLiteral("R"), QStringLiteral("12,500"));
    const qint64 rOs = addOtherSource(ya, QStringLiteral("R"), other);
    sec110(rOs, 3, "1,000.00", "150.50");
    sec110(rOs, 7, "2,000.00", "49.50");
    const qint64 r = update(ya, QStringLiteral("R"));
    const Columns resident = {
        {"TC_EMPLOYMENT_INCOME", "42,500"}, {"TC_RENTAL_ROYALTY", "12,001"},   {"TC_DIVIDEND", "999"},
        {"TC_INTEREST", "1,500"},           {"TC_OTHER_GAIN_PROFIT", "8,000"}, {"TC_SEC4A", "700"},
        {"TC_PENSION_AND_ETC", "1,201"},    {"TC_SEC110_OTHERS", "200.00"},    {"TC_AGGREGATE_OTHER_SRC", "66,901"}};
    for (const auto& [column, text] : resident)
        EXPECT_EQ(stored(r, S(column)).toStdString(), text) << "resident " << column;

    // A non-resident's royalty, interest, section 4A income and the other gains without
    // section 110 lines are income at other rates.
    addProfile(QStringLiteral("N"), {{S("TP_NONRESIDENT"), S("Yes")}, {S("TP_COUNTRY"), S("SG")}});
    const qint64 nOs = addOtherSource(ya, QStringLiteral("N"), other);
    sec110(nOs, 7, "1,000.00", "0");
    sec110(nOs, 8, "2,000.00", "0");
    sec110(nOs, 3, "5,000.00", "0");
    const qint64 n = update(ya, QStringLiteral("N"));
    const Columns nonResident = {{"TC_RENTAL_ROYALTY", "10,000"},
                                 {"TC_INTEREST", "0"},
                                 {"TC_OTHER_GAIN_PROFIT", "3000"},
                                 {"TC_SEC4A", "0"},
                                 {"TC_SEC110_OTHERS", "0"}};
    for (const auto& [column, text] : nonResident)
        EXPECT_EQ(stored(n, S(column)).toStdString(), text) << "non-resident " << column;
    const auto ws = load(n);
    // 700 + (8,000 - 3,000) + (2,000.20 + 1,500)
    EXPECT_EQ(ws->text(computation::Fig::txtGrossIncome), QStringLiteral("9,200"));
}

// What the user enters on the worksheet and no source gives stays as stored through a
// recomputation.
TEST_F(EngineTest, FiguresOnlyTheUserEntersSurviveARecomputation)
{
    const QString ya = QStringLiteral("2010");
    addProfile(QStringLiteral("U"));
    addEmployment(ya, QStringLiteral("U"), QStringLiteral("50,000"));
    const qint64 key = update(ya, QStringLiteral("U"));
    const std::vector<std::pair<const char*, QVariant>> entered = {
        {"TC_DISCOUNT", S("1,000")},    {"TC_PREMIUM", S("2,000")},          {"TC_ADDITION_43", S("500")},
        {"TC_PROSPECTING", S("1,500")}, {"TC_OTHER_DEDUCTION", S("300")},    {"TC_3", S("1,234.5")},
        {"TC_PIONEER", S("12,345.60")}, {"TC_EXPERT_CHECK", S("1")},         {"TC_CHILD_BELOW18", S(" ")},
        {"TC_CHILD_DISABLE", S("2")},   {"TC_ADDITION_43_NOTE", S(" note ")}};
    for (const auto& [column, value] : entered)
        setStored(key, S(column), value);
    // A gift the gifts dialog kept: the deduction follows its line.
    db().execute(S("UPDATE TAX_GIFTS SET TCG_AMOUNT = '700' WHERE TC_KEY = ? AND TCG_KEY = 2"), {key});
    computation::RecalcComputation(ctx(), ya, QStringLiteral("SG"), QStringLiteral("U"));
    const Columns expected = {{"TC_DISCOUNT", "1,000"},    {"TC_PREMIUM", "2,000"},
                              {"TC_ADDITION_43", "500"},   {"TC_AGGREGATE_OTHER_SRC", "53,500"},
                              {"TC_PROSPECTING", "1,500"}, {"TC_TOTAL2", "52,000"},
                              {"TC_DONATION_GIFT", "700"}, {"TC_4", "51,000"},
                              {"TC_3", "1,235"},           {"TC_TOTAL_INCOME_1", "52,235"},
                              {"TC_PIONEER", "12,346"},    {"TC_EXPERT_CHECK", "1"},
                              {"TC_EXPERT_TAX", "0.00"},   {"TC_CHILD_BELOW18", "0"},
                              {"TC_CHILD_DISABLE", "2"},   {"TC_ADDITION_43_NOTE", "note"}};
    for (const auto& [column, text] : expected)
        EXPECT_EQ(stored(key, S(column)).toStdString(), text) << column;
}

// Lines kept with a computation are loaded for the dialogs and the save, in their order.
TEST_F(EngineTest, DetailLinesAreLoadedInTheirOrder)
{
    const QString ya = QStringLiteral("2010");
    addProfile(QStringLiteral("D"));
    const qint64 key = update(ya, QStringLiteral("D"));
    auto insert = [&](const char* table, db::Row row) {
        row.emplace_back(QStringLiteral("TC_KEY"), key);
        db().insertRow(S(table), row);
    };
    insert("TAX_GIFTS", {{S("TCG_KEY"), 5}, {S("TCG_NOTE"), S("hospital")}, {S("TCG_AMOUNT"), S("500")}});
    insert("TAX_GIFTS", {{S("TCG_KEY"), 2}, {S("TCG_NOTE"), S("museum")}, {S("TCG_AMOUNT"), S("200")}});
    for (int lineNo : {3, 1, 2})
        insert("TAX_OTHER", {{S("TCO_KEY"), 1},
                             {S("TCO_LINENO"), lineNo},
                             {S("TCO_NOTE"), S("n")},
                             {S("TCO_AMOUNT"), QString::number(lineNo * 10)}});
    insert("TAX_OTHER", {{S("TCO_KEY"), 2}, {S("TCO_LINENO"), 1}, {S("TCO_AMOUNT"), S("99")}});
    for (int child : {9, 2, 5})
        insert("TAX_RELIEF_CHILD", {{S("TCC_KEY"), 14},
                                    {S("TCC_LINENO"), child},
                                    {S("TCC_NAME"), QString::number(child)},
                                    {S("TCC_50"), S("500")}});
    insert("TAX_RELIEF_14", {{S("TCR_KEY"), 17},
                             {S("TCR_LINE"), 1},
                             {S("TCR_NAME"), S("Fund")},
                             {S("TCR_EMP_PREFIX"), S("E")},
                             {S("TCR_EMP_EA_SHOW"), 0}});
    for (int lineNo : {7, 3})
        insert("TAX_RELIEF_14",
               {{S("TCR_KEY"), 18}, {S("TCR_LINE"), lineNo}, {S("TCR_NAME"), QString::number(lineNo)}});
    const QString longNote = QString(300, QLatin1Char('n'));
    db().insertRow(S("TAX_RA_ADJUSTMENT"), {{S("RAADJ_KEY"), key},
                                            {S("RAADJ_BUSINESS"), S("1-2")},
                                            {S("RAADJ_ID"), 1},
                                            {S("RAADJ_ITEM"), S("adjusted  ")},
                                            {S("RAADJ_AMOUNT"), S("10")}});
    db().insertRow(S("TAX_WITHDRAWAL_RAITA"), {{S("WITH_KEY"), key},
                                               {S("WITH_BUSINESS"), S("1-1")},
                                               {S("WITH_ID"), 2},
                                               {S("WITH_ITEM"), S("b")},
                                               {S("WITH_NOTE"), longNote}});
    db().insertRow(S("TAX_WITHDRAWAL_RAITA"),
                   {{S("WITH_KEY"), key}, {S("WITH_BUSINESS"), S("1-2")}, {S("WITH_ID"), 1}, {S("WITH_ITEM"), S("a")}});
    insert("TAX_REBATE_DETAIL", {{S("TCR_KEY"), S("4")}, {S("TCR_LINENO"), S("1")}, {S("TCR_AMOUNT"), S("300")}});
    insert("TAX_REBATE_DETAIL", {{S("TCR_KEY"), S("3")}, {S("TCR_LINENO"), S("2")}, {S("TCR_AMOUNT"), S("20")}});
    insert("TAX_REBATE_DETAIL", {{S("TCR_KEY"), S("9")}, {S("TCR_LINENO"), S("1")}, {S("TCR_AMOUNT"), S("1")}});
    // The recomputation stored the claims of its own; these take their place.
    db().deleteRows(S("TAX_INCENTIVE_CLAIM"), {{S("TC_KEY"), key}});
    for (int claim = 1; claim <= 6; ++claim)
        insert("TAX_INCENTIVE_CLAIM",
               {{S("TIC_KEY"), claim}, {S("TIC_LINENO"), 1}, {S("TIC_CF"), QString::number(claim * 100)}});
    insert("TAX_ADJUSTED_LOSS", {{S("TCA_KEY"), 1}, {S("TCA_CBL"), S("1000")}});
    insert("TAX_ADJUSTED_LOSS", {{S("TCA_KEY"), 2}, {S("TCA_CBL"), S("0")}});
    insert("TAX_ADJUSTED_LOSS", {{S("TCA_KEY"), 3}, {S("TCA_CBL"), S("2500")}});

    const auto ws = load(key);
    const auto& rec = ws->gCurComputation;
    EXPECT_EQ(rec.GiftRows[2][0], S("museum"));
    EXPECT_EQ(rec.GiftRows[5][1], S("500"));
    EXPECT_EQ(rec.GiftRows[3][1], S("0"));
    ASSERT_EQ(ws->lvOther.size(), 3u);
    EXPECT_EQ(ws->lvOther[0].lineNo + ws->lvOther[1].lineNo + ws->lvOther[2].lineNo, S("123"));
    ASSERT_EQ(rec.ChildBelow18Rows.count(), 3);
    EXPECT_EQ(rec.ChildBelow18Rows[1][0] + rec.ChildBelow18Rows[2][0] + rec.ChildBelow18Rows[3][0], S("259"));
    EXPECT_EQ(rec.ChildBelow18Rows[1][6], QString());
    EXPECT_EQ(rec.ChildBelow18Rows[1][7], S("500"));
    EXPECT_EQ(rec.ChildStudyingRows.count(), 0);
    ASSERT_EQ(rec.LifePremiumRows.count(), 1);
    EXPECT_EQ(rec.LifePremiumRows[1][5], S("E"));
    EXPECT_EQ(rec.LifePremiumRows[1][6], QString());
    EXPECT_EQ(rec.LifePremiumRows[1][7], S("0"));
    ASSERT_EQ(rec.EducationPremiumRows.count(), 2);
    EXPECT_EQ(rec.EducationPremiumRows[1][0], S("3"));
    ASSERT_EQ(ws->lvWithdrawal.size(), 3u);
    EXPECT_EQ(ws->lvWithdrawal[0].id + ws->lvWithdrawal[0].sourceNo, S("11-2"));
    EXPECT_EQ(ws->lvWithdrawal[1].note, longNote);
    EXPECT_EQ(ws->lvWithdrawal[2].mode + ws->lvWithdrawal[2].item, S("RAAadjusted"));
    ASSERT_EQ(rec.RebateDetailRows.count(), 2);
    EXPECT_EQ(rec.RebateDetailRows[1][0] + rec.RebateDetailRows[2][0], S("34"));
    ASSERT_EQ(ws->lvNote.size(), 3u);  // the section 43 note, then claims 3 and 4
    EXPECT_EQ(ws->lvNote[1].key + ws->lvNote[1].value + ws->lvNote[2].key + ws->lvNote[2].value, S("33004400"));
    EXPECT_EQ(ws->text(computation::Fig::txtCBL), S("3500"));
}

// Rebate lines 3 and 5 as stored; a non-resident keeps only the levy. The computer rebate stored
// for YA 2010 counts nothing: it ended with YA 2006 (a relief for the purchase of a personal
// computer took its place from YA 2007, ITA s.46(1)(j)), and a year without it gives none.
TEST_F(EngineTest, StoredRebatesCountAndANonResidentKeepsOnlyTheLevy)
{
    const QString ya = QStringLiteral("2010");
    for (const char* ref : {"RB", "NB"}) {
        const bool nonResident = QLatin1String(ref) == QLatin1String("NB");
        addProfile(S(ref), {{S("TP_NONRESIDENT"), S(nonResident ? "Yes" : "No")}, {S("TP_COUNTRY"), S("SG")}});
        addEmployment(ya, S(ref), S("100,000"));
        const qint64 key = update(ya, S(ref));
        for (const auto& [line, amount] :
             std::vector<std::pair<int, const char*>>{{3, "100.00"}, {4, "40.00"}, {5, "50.00"}})
            db().updateRow(S("TAX_REBATE"), {{S("TCR_AMOUNT"), S(amount)}}, {{S("TC_KEY"), key}, {S("TCR_KEY"), line}});
        computation::RecalcComputation(ctx(), ya, S("SG"), S(ref));
        EXPECT_EQ(stored(key, S("TC_REBATES")), S(nonResident ? "50.00" : "150.00")) << ref;
    }
}

// The scale file is looked at at every computation: a change of it, even one that keeps its
// length, is the scale of the next computation, and the file put back is the scale again; so
// also when the file had been left alone long enough for its bytes to be taken as known.
TEST_F(EngineTest, AChangedScaleFileIsTheScaleOfTheNextComputation)
{
    addProfile(S("77"));
    addEmployment(S("2010"), S("77"), S("40,000"));
    const qint64 key = update(S("2010"), S("77"));
    // 40,000 less the self relief of 9,000: 31,000 chargeable, 11,000 of it in the 7 % band.
    ASSERT_EQ(stored(key, S("TC_CHARGEABLE_INCOME")), S("31,000"));
    EXPECT_EQ(stored(key, S("TC_TAX_BALANCE_RATE")), S("7"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("1,245.00"));

    QFile file(folder() + S("/TaxSchedule.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray shipped = file.readAll();
    file.close();
    const QByteArray band = "2010|5|E|20001|35000|20,000 pertama|15,000 berikutnya|100|7|475|1050|";
    ASSERT_TRUE(shipped.contains(band));
    QByteArray changed = shipped;
    changed.replace(band, "2010|5|E|20001|35000|20,000 pertama|15,000 berikutnya|100|8|475|1050|");
    auto write = [&](const QByteArray& bytes) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
    };
    write(changed);
    update(S("2010"), S("77"));
    EXPECT_EQ(stored(key, S("TC_TAX_BALANCE_RATE")), S("8"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("1,355.00"));

    write(shipped);
    update(S("2010"), S("77"));
    EXPECT_EQ(stored(key, S("TC_TAX_BALANCE_RATE")), S("7"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("1,245.00"));

    // Left alone past the file system's coarse tick, the file is read once and then only looked
    // at; written again (to the same length), it is read again.
    QThread::msleep(2100);
    update(S("2010"), S("77"));
    update(S("2010"), S("77"));
    EXPECT_EQ(stored(key, S("TC_TAX_BALANCE_RATE")), S("7"));
    write(changed);
    update(S("2010"), S("77"));
    EXPECT_EQ(stored(key, S("TC_TAX_BALANCE_RATE")), S("8"));
    EXPECT_EQ(stored(key, S("TC_TOTAL_INCOME_TAX")), S("1,355.00"));
    write(shipped);
}
