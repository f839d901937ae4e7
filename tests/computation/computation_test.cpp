// Whole computations of seeded taxpayers, worked out and stored by the recomputation triggers.

#include "engine_fixture.h"

#include "computation/ComputationContext.h"

#include <QFile>

using namespace engine_test;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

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
        addEmployment(s(c.ya), ref, s(c.employment));
        const qint64 key = update(s(c.ya), ref);
        for (const auto& [column, text] : c.expected)
            EXPECT_EQ(stored(key, s(column)).toStdString(), text) << column;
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
    const std::map<QString, QString> single = {{s("TP_STATUS"), s("1")}};
    const std::map<QString, QString> married3 = {{s("TP_STATUS"), s("2")}, {s("TP_TYPE_ASSESSMENT"), s("3")}};
    const std::map<QString, QString> married2 = {{s("TP_STATUS"), s("2")}, {s("TP_TYPE_ASSESSMENT"), s("2")}};
    const std::map<QString, QString> wifeCombinedInHusbandsName = {{s("TP_STATUS"), s("2")},
                                                                   {s("TP_GENDER"), s("2")},
                                                                   {s("TP_TYPE_ASSESSMENT"), s("1")},
                                                                   {s("TP_ASSESSMENTON"), s("1")}};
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
        {"wife's relief as stored under separate assessment", "2010", married2, {{10, "3,000", 1}}, "12,000"},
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
        addEmployment(s(c.ya), ref, QStringLiteral("100,000"));
        const qint64 key = update(s(c.ya), ref);
        for (const Line& l : c.stored)
            addRelief(key, l.line, s(l.amount), l.lineNo);
        computation::RecalcComputation(ctx(), s(c.ya), QStringLiteral("SG"), ref);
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
        addProfile(ref, {{s("TP_NONRESIDENT"), s("Yes")}, {s("TP_COUNTRY"), s("SG")}});
        addEmployment(s(c.ya), ref, s(c.employment));
        qint64 key = update(s(c.ya), ref);
        setStored(key, QStringLiteral("TC_SEC130"), QStringLiteral("100.00"));
        if (c.exemption) {
            setStored(key, QStringLiteral("TC_EXEMPT_CLAIM"), 1);
            setStored(key, QStringLiteral("TC_EXEMPT_AMOUNT"), s(c.exemption));
        }
        computation::RecalcComputation(ctx(), s(c.ya), QStringLiteral("SG"), ref);
        EXPECT_EQ(stored(key, QStringLiteral("TC_EMPLOYMENT_INCOME")).toStdString(), c.employmentIncome);
        EXPECT_EQ(stored(key, QStringLiteral("TC_RELIEF")).toStdString(), "0");
        EXPECT_EQ(stored(key, QStringLiteral("TC_TOTAL_INCOME_TAX")).toStdString(), c.tax);
        EXPECT_EQ(stored(key, QStringLiteral("TC_TYPE")).toStdString(), "M");
        EXPECT_EQ(stored(key, QStringLiteral("TC_1")).toStdString(), "0");
        if (c.exemption) {
            EXPECT_EQ(stored(key, QStringLiteral("TC_EXEMPT_AMOUNT")), s(c.exemption));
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
                                                          {QStringLiteral("TCS_TYPE"), s(type)},
                                                          {QStringLiteral("TCS_GROSS"), s(gross)},
                                                          {QStringLiteral("TCS_STATUTORY_INCOME"), s(statutory)},
                                                          {QStringLiteral("TCS_TAX_DEDUCTED"), s(tax)}});
    };
    line(2, "S132", "8,000", "6,000", "2,000");
    line(1, "S132", "5,000", "4,000", "1,000");
    line(1, "S133", "10,000", "9,999", "1,000");
    line(1, "S134", "10,000", "10,000", "1,000");
    computation::RecalcComputation(ctx(), QStringLiteral("2010"), QStringLiteral("SG"), QStringLiteral("S1"));

    // Chargeable income 100,000 and tax 14,325.00: the foreign income's share is 1,432.50,
    // within the 3,000 deducted abroad; section 133 is limited to half the 1,000.
    EXPECT_EQ(stored(key, QStringLiteral("TC_INCOME_TAX_CHARGED")).toStdString(), "14,325.00");
    EXPECT_EQ(stored(key, QStringLiteral("TC_1")).toStdString(), "1,432.50");
    EXPECT_EQ(stored(key, QStringLiteral("TC_SEC130")).toStdString(), "0");
    EXPECT_EQ(stored(key, QStringLiteral("TC_2")).toStdString(), "500.00");
    EXPECT_EQ(stored(key, QStringLiteral("TC_5")).toStdString(), "1,932.50");
    EXPECT_EQ(stored(key, QStringLiteral("TC_TAX_PAYABLE")).toStdString(), "12,392.50");

    const auto ws = load(key);
    ASSERT_EQ(ws->lstviewTax.size(), 2u);
    EXPECT_EQ(ws->lstviewTax[0].lineNo, QStringLiteral("1"));
    EXPECT_EQ(ws->lstviewTax[1].statutoryIncome, QStringLiteral("6,000"));
    ASSERT_EQ(ws->LstViewtax2.size(), 1u);
    EXPECT_EQ(ws->LstViewtax2[0].taxDeducted, QStringLiteral("1,000"));
    EXPECT_EQ(ws->text(computation::Fig::lbls132), QStringLiteral("1,432.50"));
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
                   {{s("OS_DV_STAT_INCOME"), s("2,000.40")},
                    {s("OS_DV_TAX_DEDUCTION"), s("50.00")},
                    {s("OS_DV_REGROSS_Y"), s("1")}});
    addInstalment(ya, wife, QStringLiteral("1,000"));
    addInstalment(ya, secondWife, QStringLiteral("200"));
    addEmployment(ya, husband, QStringLiteral("60,000"));
    addOtherSource(ya, husband, {{s("OS_DV_TAX_DEDUCTION"), s("100.00")}});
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
        EXPECT_EQ(stored(w, s(column)).toStdString(), text) << "wife " << column;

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
        EXPECT_EQ(stored(h, s(column)).toStdString(), text) << "husband " << column;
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
               {{s("TP_TYPE_ASSESSMENT"), s("1")}, {s("TP_ASSESSMENTON"), s("1")}, {s("TP_HW_REF_NO1"), s("BW")}});
    addSpouseOther(QStringLiteral("B"), QStringLiteral("BX"));
    addSpouseOther(QStringLiteral("B"), QStringLiteral("BY"));
    addInstalment(ya, QStringLiteral("BW"), QStringLiteral("1,500"));
    addInstalment(ya, QStringLiteral("BX"), QStringLiteral("100"));
    addInstalment(ya, QStringLiteral("BY"), QStringLiteral("200"));
    const qint64 b = update(ya, QStringLiteral("B"));
    EXPECT_EQ(stored(b, QStringLiteral("TC_INSTALLMENT_PAYMENT_HW")), QStringLiteral("1800.00"));

    // Without a named spouse and further spouses nothing comes in.
    addProfile(QStringLiteral("C"), {{s("TP_TYPE_ASSESSMENT"), s("1")}, {s("TP_ASSESSMENTON"), s("1")}});
    const qint64 c = update(ya, QStringLiteral("C"));
    EXPECT_EQ(stored(c, QStringLiteral("TC_INSTALLMENT_PAYMENT_HW")), QStringLiteral("0.00"));
}

// Employment and other-source income gathered again at every recomputation.
TEST_F(EngineTest, SourceIncomeIsGatheredAgain)
{
    const QString ya = QStringLiteral("2010");
    const std::map<QString, QString> other = {
        {s("OS_RT_RENTAL_BF"), s("10,000.40")},     {s("OS_RY_GROSS_ROYALTY"), s("2,000.20")},
        {s("OS_DV_STAT_INCOME"), s("999.99")},      {s("OS_INT_NET_INTEREST"), s("1,500.00")},
        {s("OS_OTHER_GAINS_TOTAL"), s("8,000.00")}, {s("OS_SEC4A"), s("700.00")},
        {s("OS_PENSION_AND_ETC"), s("1,200.50")}};
    auto sec110 = [&](qint64 osKey, int kind, const char* gross, const char* amount) {
        db().insertRow(QStringLiteral("INCOME_OS_SEC110"), {{QStringLiteral("OS_KEY"), osKey},
                                                            {QStringLiteral("SEC_KEY"), kind},
                                                            {QStringLiteral("SEC_GROSS"), s(gross)},
                                                            {QStringLiteral("SEC_AMOUNT"), s(amount)}});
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
        EXPECT_EQ(stored(r, s(column)).toStdString(), text) << "resident " << column;

    // A non-resident's royalty, interest, section 4A income and the other gains without
    // section 110 lines are income at other rates.
    addProfile(QStringLiteral("N"), {{s("TP_NONRESIDENT"), s("Yes")}, {s("TP_COUNTRY"), s("SG")}});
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
        EXPECT_EQ(stored(n, s(column)).toStdString(), text) << "non-resident " << column;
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
        {"TC_DISCOUNT", s("1,000")},    {"TC_PREMIUM", s("2,000")},          {"TC_ADDITION_43", s("500")},
        {"TC_PROSPECTING", s("1,500")}, {"TC_OTHER_DEDUCTION", s("300")},    {"TC_3", s("1,234.5")},
        {"TC_PIONEER", s("12,345.60")}, {"TC_EXPERT_CHECK", s("1")},         {"TC_CHILD_BELOW18", s(" ")},
        {"TC_CHILD_DISABLE", s("2")},   {"TC_ADDITION_43_NOTE", s(" note ")}};
    for (const auto& [column, value] : entered)
        setStored(key, s(column), value);
    // A gift the gifts dialog kept: the deduction follows its line.
    db().execute(s("UPDATE TAX_GIFTS SET TCG_AMOUNT = '700' WHERE TC_KEY = ? AND TCG_KEY = 2"), {key});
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
        EXPECT_EQ(stored(key, s(column)).toStdString(), text) << column;
}

// Lines kept with a computation are loaded for the dialogs and the save, in their order.
TEST_F(EngineTest, DetailLinesAreLoadedInTheirOrder)
{
    const QString ya = QStringLiteral("2010");
    addProfile(QStringLiteral("D"));
    const qint64 key = update(ya, QStringLiteral("D"));
    auto insert = [&](const char* table, db::Row row) {
        row.emplace_back(QStringLiteral("TC_KEY"), key);
        db().insertRow(s(table), row);
    };
    insert("TAX_GIFTS", {{s("TCG_KEY"), 5}, {s("TCG_NOTE"), s("hospital")}, {s("TCG_AMOUNT"), s("500")}});
    insert("TAX_GIFTS", {{s("TCG_KEY"), 2}, {s("TCG_NOTE"), s("museum")}, {s("TCG_AMOUNT"), s("200")}});
    for (int lineNo : {3, 1, 2})
        insert("TAX_OTHER", {{s("TCO_KEY"), 1},
                             {s("TCO_LINENO"), lineNo},
                             {s("TCO_NOTE"), s("n")},
                             {s("TCO_AMOUNT"), QString::number(lineNo * 10)}});
    insert("TAX_OTHER", {{s("TCO_KEY"), 2}, {s("TCO_LINENO"), 1}, {s("TCO_AMOUNT"), s("99")}});
    for (int child : {9, 2, 5})
        insert("TAX_RELIEF_CHILD", {{s("TCC_KEY"), 14},
                                    {s("TCC_LINENO"), child},
                                    {s("TCC_NAME"), QString::number(child)},
                                    {s("TCC_50"), s("500")}});
    insert("TAX_RELIEF_14", {{s("TCR_KEY"), 17},
                             {s("TCR_LINE"), 1},
                             {s("TCR_NAME"), s("Fund")},
                             {s("TCR_EMP_PREFIX"), s("E")},
                             {s("TCR_EMP_EA_SHOW"), 0}});
    for (int lineNo : {7, 3})
        insert("TAX_RELIEF_14",
               {{s("TCR_KEY"), 18}, {s("TCR_LINE"), lineNo}, {s("TCR_NAME"), QString::number(lineNo)}});
    const QString longNote = QString(300, QLatin1Char('n'));
    db().insertRow(s("TAX_RA_ADJUSTMENT"), {{s("RAADJ_KEY"), key},
                                            {s("RAADJ_BUSINESS"), s("1-2")},
                                            {s("RAADJ_ID"), 1},
                                            {s("RAADJ_ITEM"), s("adjusted  ")},
                                            {s("RAADJ_AMOUNT"), s("10")}});
    db().insertRow(s("TAX_WITHDRAWAL_RAITA"), {{s("WITH_KEY"), key},
                                               {s("WITH_BUSINESS"), s("1-1")},
                                               {s("WITH_ID"), 2},
                                               {s("WITH_ITEM"), s("b")},
                                               {s("WITH_NOTE"), longNote}});
    db().insertRow(s("TAX_WITHDRAWAL_RAITA"),
                   {{s("WITH_KEY"), key}, {s("WITH_BUSINESS"), s("1-2")}, {s("WITH_ID"), 1}, {s("WITH_ITEM"), s("a")}});
    insert("TAX_REBATE_DETAIL", {{s("TCR_KEY"), s("4")}, {s("TCR_LINENO"), s("1")}, {s("TCR_AMOUNT"), s("300")}});
    insert("TAX_REBATE_DETAIL", {{s("TCR_KEY"), s("3")}, {s("TCR_LINENO"), s("2")}, {s("TCR_AMOUNT"), s("20")}});
    insert("TAX_REBATE_DETAIL", {{s("TCR_KEY"), s("9")}, {s("TCR_LINENO"), s("1")}, {s("TCR_AMOUNT"), s("1")}});
    // The recomputation stored the claims of its own; these take their place.
    db().deleteRows(s("TAX_INCENTIVE_CLAIM"), {{s("TC_KEY"), key}});
    for (int claim = 1; claim <= 6; ++claim)
        insert("TAX_INCENTIVE_CLAIM",
               {{s("TIC_KEY"), claim}, {s("TIC_LINENO"), 1}, {s("TIC_CF"), QString::number(claim * 100)}});
    insert("TAX_ADJUSTED_LOSS", {{s("TCA_KEY"), 1}, {s("TCA_CBL"), s("1000")}});
    insert("TAX_ADJUSTED_LOSS", {{s("TCA_KEY"), 2}, {s("TCA_CBL"), s("0")}});
    insert("TAX_ADJUSTED_LOSS", {{s("TCA_KEY"), 3}, {s("TCA_CBL"), s("2500")}});

    const auto ws = load(key);
    const auto& rec = ws->gCurComputation;
    EXPECT_EQ(rec.GiftRows[2][0], s("museum"));
    EXPECT_EQ(rec.GiftRows[5][1], s("500"));
    EXPECT_EQ(rec.GiftRows[3][1], s("0"));
    ASSERT_EQ(ws->lvOther.size(), 3u);
    EXPECT_EQ(ws->lvOther[0].lineNo + ws->lvOther[1].lineNo + ws->lvOther[2].lineNo, s("123"));
    ASSERT_EQ(rec.ChildBelow18Rows.count(), 3);
    EXPECT_EQ(rec.ChildBelow18Rows[1][0] + rec.ChildBelow18Rows[2][0] + rec.ChildBelow18Rows[3][0], s("259"));
    EXPECT_EQ(rec.ChildBelow18Rows[1][6], QString());
    EXPECT_EQ(rec.ChildBelow18Rows[1][7], s("500"));
    EXPECT_EQ(rec.ChildStudyingRows.count(), 0);
    ASSERT_EQ(rec.LifePremiumRows.count(), 1);
    EXPECT_EQ(rec.LifePremiumRows[1][5], s("E"));
    EXPECT_EQ(rec.LifePremiumRows[1][6], QString());
    EXPECT_EQ(rec.LifePremiumRows[1][7], s("0"));
    ASSERT_EQ(rec.EducationPremiumRows.count(), 2);
    EXPECT_EQ(rec.EducationPremiumRows[1][0], s("3"));
    ASSERT_EQ(ws->lvWithdrawal.size(), 3u);
    EXPECT_EQ(ws->lvWithdrawal[0].id + ws->lvWithdrawal[0].sourceNo, s("11-2"));
    EXPECT_EQ(ws->lvWithdrawal[1].note, longNote);
    EXPECT_EQ(ws->lvWithdrawal[2].mode + ws->lvWithdrawal[2].item, s("RAAadjusted"));
    ASSERT_EQ(rec.RebateDetailRows.count(), 2);
    EXPECT_EQ(rec.RebateDetailRows[1][0] + rec.RebateDetailRows[2][0], s("34"));
    ASSERT_EQ(ws->lvNote.size(), 3u);  // the section 43 note, then claims 3 and 4
    EXPECT_EQ(ws->lvNote[1].key + ws->lvNote[1].value + ws->lvNote[2].key + ws->lvNote[2].value, s("33004400"));
    EXPECT_EQ(ws->text(computation::Fig::txtCBL), s("3500"));
}

// Rebate lines 3 to 5 as stored; a non-resident keeps only the levy.
TEST_F(EngineTest, StoredRebatesCountAndANonResidentKeepsOnlyTheLevy)
{
    const QString ya = QStringLiteral("2010");
    for (const char* ref : {"RB", "NB"}) {
        const bool nonResident = QLatin1String(ref) == QLatin1String("NB");
        addProfile(s(ref), {{s("TP_NONRESIDENT"), s(nonResident ? "Yes" : "No")}, {s("TP_COUNTRY"), s("SG")}});
        addEmployment(ya, s(ref), s("100,000"));
        const qint64 key = update(ya, s(ref));
        for (const auto& [line, amount] :
             std::vector<std::pair<int, const char*>>{{3, "100.00"}, {4, "40.00"}, {5, "50.00"}})
            db().updateRow(s("TAX_REBATE"), {{s("TCR_AMOUNT"), s(amount)}}, {{s("TC_KEY"), key}, {s("TCR_KEY"), line}});
        computation::RecalcComputation(ctx(), ya, s("SG"), s(ref));
        EXPECT_EQ(stored(key, s("TC_REBATES")), s(nonResident ? "50.00" : "190.00")) << ref;
    }
}

// The scale file is read at every computation: a change of it, even one that keeps its length,
// is the scale of the next computation, and the file put back is the scale again.
TEST_F(EngineTest, AChangedScaleFileIsTheScaleOfTheNextComputation)
{
    addProfile(s("77"));
    addEmployment(s("2010"), s("77"), s("40,000"));
    const qint64 key = update(s("2010"), s("77"));
    // 40,000 less the self relief of 9,000: 31,000 chargeable, 11,000 of it in the 7 % band.
    ASSERT_EQ(stored(key, s("TC_CHARGEABLE_INCOME")), s("31,000"));
    EXPECT_EQ(stored(key, s("TC_TAX_BALANCE_RATE")), s("7"));
    EXPECT_EQ(stored(key, s("TC_TOTAL_INCOME_TAX")), s("1,245.00"));

    QFile file(folder() + s("/TaxSchedule.txt"));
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
    update(s("2010"), s("77"));
    EXPECT_EQ(stored(key, s("TC_TAX_BALANCE_RATE")), s("8"));
    EXPECT_EQ(stored(key, s("TC_TOTAL_INCOME_TAX")), s("1,355.00"));

    write(shipped);
    update(s("2010"), s("77"));
    EXPECT_EQ(stored(key, s("TC_TAX_BALANCE_RATE")), s("7"));
    EXPECT_EQ(stored(key, s("TC_TOTAL_INCOME_TAX")), s("1,245.00"));
}
