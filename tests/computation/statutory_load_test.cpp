// Loading the business and partnership sources of a computation from the database: their
// rows, the balances brought forward, the partnership statutory income and the adjusted
// losses, as a recomputation works them out.

#include "statutory_fixture.h"

#include "computation/ComputationContext.h"
#include "platform/db/db.h"

using namespace computation;
using namespace statutory_test;
using B = BusinessRow;

namespace {

const QString kRef = QStringLiteral("100");
const QString kYear = QStringLiteral("2010");

template <class Row>
std::vector<QString> items(const std::vector<Row>& list)
{
    std::vector<QString> out;
    for (const Row& r : list)
        out.push_back(r.item());
    return out;
}

}  // namespace

class StatutoryLoadTest : public StatutoryTest {
protected:
    void SetUp() override
    {
        StatutoryTest::SetUp();
        if (HasFatalFailure())
            return;
        addProfile(kRef);
    }
};

TEST_F(StatutoryLoadTest, BusinessSourcesAreListedInTextOrderWithTheirCompanionRows)
{
    addBusinessSource(kYear, kRef, QStringLiteral("1"), 1, QStringLiteral("Trading"));
    addBusinessSource(kYear, kRef, QStringLiteral("1"), 2, QStringLiteral("Retail"));
    addBusinessSource(kYear, kRef, QStringLiteral("1"), 10, QStringLiteral("Services"));
    const qint64 first = addAdjusted(kYear, kRef, QStringLiteral("1-1"),
                                     {{QStringLiteral("ADJ_INCOME_LOSS"), QStringLiteral("1000.40")},
                                      {QStringLiteral("ADJSI_7A_REST_RATE"), QStringLiteral("62.6")},
                                      {QStringLiteral("ADJSI_7A_BAL_ALLOWANCE"), QStringLiteral("4,000")},
                                      {QStringLiteral("ADJSI_EA_BAL_BF"), QStringLiteral("300")}});
    addAdjusted(kYear, kRef, QStringLiteral("1-2"),
                {{QStringLiteral("ADJ_INCOME_LOSS"), QStringLiteral("-12000")},
                 {QStringLiteral("ADJSI_ADJUSTED_BUS_INCOME"), QStringLiteral("5,000")}});
    addAdjusted(kYear, kRef, QStringLiteral("1-10"));
    addAdjusted(kYear, kRef, QStringLiteral("2-1"));  // no registered source for the year
    addAdjusted(QStringLiteral("2009"), kRef, QStringLiteral("1-3"));

    auto ws = load(update(kYear, kRef));
    const StatutoryState& s = *ws->statutory;
    const std::vector<QString> order = {"1-1", "1-10", "1-2", "2-1"};
    EXPECT_EQ(items(s.lstView), order);
    EXPECT_EQ(items(s.lstViewCA), order);
    EXPECT_EQ(items(s.lstRABusiness), order);
    EXPECT_EQ(items(s.lstEABusiness), order);
    EXPECT_EQ(items(s.lstViewAdjLossBuss), (std::vector<QString>{"1", "2"}));

    EXPECT_EQ(s.lstView[0][B::Source], QStringLiteral("Trading"));
    EXPECT_EQ(s.lstView[3][B::Source], QString());
    EXPECT_EQ(s.lstEABusiness[3][EARow::SourceDescription], QString());
    EXPECT_EQ(s.lstView[0][B::Key], QString::number(first));
    EXPECT_EQ(s.lstView[0][B::AdjustedIncomeLoss], QStringLiteral("1,000"));
    EXPECT_EQ(s.lstView[0][B::RestrictionRate], QStringLiteral("63"));
    // The balances brought forward come from the opening balances alone.
    EXPECT_EQ(s.lstView[0][B::BalancingAllowance], QStringLiteral("0"));
    EXPECT_EQ(s.lstView[0][B::EABalbf], QStringLiteral("0"));
    // A loss shows as the adjusted income or loss and adds nothing to the year's income.
    EXPECT_EQ(s.lstView[2][B::AdjustedIncomeLoss], QStringLiteral("-12,000"));
    EXPECT_EQ(s.lstView[2][B::AdjustedBusinessIncome], QStringLiteral("0"));
    EXPECT_EQ(ws->text(Fig::txtStatBusiness), QStringLiteral("1,000"));
    EXPECT_EQ(ws->text(Fig::txtCYBusinessLoss), QStringLiteral("12,000"));
}

TEST_F(StatutoryLoadTest, SectionFourARentalIncomeHasARowOfItsOwn)
{
    struct Case {
        const char* what;
        QVariant rental;
        bool row;
        const char* adjusted;
        const char* statutory;
    };
    const Case cases[] = {
        {"a rental loss", QStringLiteral("-500.00"), true, "-500", "0"},
        {"a rental income", QStringLiteral("8,000.00"), true, "8,000", "8,000"},
        {"nothing", QStringLiteral("0.00"), false, "", "0"},
        {"no value", QVariant(), false, "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute(QStringLiteral("DELETE FROM INCOME_OTHERSOURCE"));
        const qint64 os = addOtherSource(kYear, kRef, {});
        db().updateRow(QStringLiteral("INCOME_OTHERSOURCE"),
                       {{QStringLiteral("OS_RT_SEC4A_RENTAL"), c.rental.isNull() ? db::Null() : c.rental}},
                       {{QStringLiteral("OS_KEY"), os}});
        auto ws = load(update(kYear, kRef));
        const StatutoryState& s = *ws->statutory;
        ASSERT_EQ(s.lstView.size(), c.row ? 1u : 0u);
        if (c.row) {
            EXPECT_EQ(s.lstView[0].item(), QString());
            EXPECT_EQ(s.lstView[0][B::Source], QStringLiteral("Sec 4(a) Rental Income"));
            EXPECT_EQ(s.lstView[0][B::AdjustedIncomeLoss], QLatin1String(c.adjusted));
            EXPECT_EQ(s.lstView[0][B::NetStatutoryIncome], QLatin1String(c.statutory));
        }
        EXPECT_TRUE(s.lstViewCA.empty() && s.lstRABusiness.empty() && s.lstEABusiness.empty() &&
                    s.lstViewAdjLossBuss.empty());
        EXPECT_EQ(ws->text(Fig::txtStatBusiness), QLatin1String(c.statutory));
    }
}

TEST_F(StatutoryLoadTest, PartnershipSourcesAndTheirStatutoryIncome)
{
    // Source 10 is listed after source 2 and has no registered source for the year.
    addPartnership(kYear, kRef, 10,
                   {{QStringLiteral("PS_TOTAL"), QStringLiteral("20,000")},
                    {QStringLiteral("PSCA_CA_CURR"), QStringLiteral("20,000")},
                    {QStringLiteral("PSCA_BA"), QStringLiteral("5,000")},
                    {QStringLiteral("PS_SCH_7A"), QStringLiteral("4,000")},
                    {QStringLiteral("PS_ESA"), QStringLiteral("1,000")}},
                   false);
    addPartnership(kYear, kRef, 2,
                   {{QStringLiteral("PS_TOTAL"), QStringLiteral("50000")},
                    {QStringLiteral("PSCA_CA_CURR"), QStringLiteral("19,999.60")},
                    {QStringLiteral("PSCA_BA"), QStringLiteral("5,000")},
                    {QStringLiteral("PS_SCH_7A"), QStringLiteral("4,000")},
                    {QStringLiteral("PS_ESA"), QStringLiteral("1,000")}});
    addOpeningBalance(
        kYear, kRef,
        {{6, QStringLiteral("2"), QStringLiteral("10,000")}, {6, QStringLiteral("10"), QStringLiteral("10,000")}});

    const qint64 key = update(kYear, kRef);
    auto ws = load(key);
    const StatutoryState& s = *ws->statutory;
    ASSERT_EQ(s.lstViewP.size(), 2u);
    EXPECT_EQ(items(s.lstViewCAPI), (std::vector<QString>{"2", "10"}));
    EXPECT_EQ(items(s.lstViewAdjLossPartnership), (std::vector<QString>{"2", "10"}));

    const PartnershipRow& p = s.lstViewP[0];
    EXPECT_EQ(p[PartnershipRow::SourceNo], QStringLiteral("2"));
    EXPECT_EQ(p[PartnershipRow::ReferenceNo], QStringLiteral("SG100"));
    EXPECT_EQ(p[PartnershipRow::PartnershipFileNo], QStringLiteral("D1002"));
    EXPECT_EQ(p[PartnershipRow::Total], QStringLiteral("50000"));
    EXPECT_EQ(s.lstViewCAPI[0][PartnershipCARow::AdjustedIncome], QStringLiteral("50,000"));
    EXPECT_EQ(s.lstViewCAPI[0][PartnershipCARow::SourceDescription], QStringLiteral("Partnership 2"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[0][PartnershipLossRow::BusinessRegNo], QStringLiteral("P-REG-2"));
    EXPECT_EQ(s.lstViewCAPI[1][PartnershipCARow::SourceDescription], QString());

    // The allowance is set against the source's own income only.
    const char* expected[][6] = {
        // total, utilised, carried forward, capital allowance, statutory income, after allowances
        {"35,000", "35,000", "0", "35,000", "15,000", "10,000"},
        {"35,000", "20,000", "15,000", "20,000", "0", "0"},
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.lstViewCAPI[i][PartnershipCARow::Total], QLatin1String(expected[i][0]));
        EXPECT_EQ(s.lstViewCAPI[i][PartnershipCARow::Utilised], QLatin1String(expected[i][1]));
        EXPECT_EQ(s.lstViewCAPI[i][PartnershipCARow::BalanceCF], QLatin1String(expected[i][2]));
        EXPECT_EQ(s.lstViewP[i][PartnershipRow::CapitalAllowance], QLatin1String(expected[i][3]));
        EXPECT_EQ(s.lstViewP[i][PartnershipRow::StatutoryIncome], QLatin1String(expected[i][4]));
        EXPECT_EQ(s.lstViewP[i][PartnershipRow::StatIncomeAfterAllowances], QLatin1String(expected[i][5]));
    }
    // The allowance under Schedule 7A counts as utilised even where nothing was left for it.
    EXPECT_EQ(ws->text(Fig::txtRAUtilised_P), QStringLiteral("8,000"));
    EXPECT_EQ(stored(key, QStringLiteral("TC_PARTNERSHIP")), QStringLiteral("10,000"));
    EXPECT_EQ(stored(key, QStringLiteral("TC_STATUTORY_INCOME")), QStringLiteral("10,000"));
}

TEST_F(StatutoryLoadTest, PartnershipViewWritesBackBySourceNumber)
{
    addPartnership(kYear, kRef, 2, {{QStringLiteral("PS_TOTAL"), QStringLiteral("10,000")}});
    addPartnership(kYear, kRef, 3, {{QStringLiteral("PS_TOTAL"), QStringLiteral("20,000")}});
    auto ws = load(update(kYear, kRef));
    StatutoryState& s = *ws->statutory;
    // The allowance lists need not stand in the order of the partnership list.
    std::swap(s.lstRAPartnership[0], s.lstRAPartnership[1]);
    std::swap(s.lstEAPartnership[0], s.lstEAPartnership[1]);
    ApplyPartnershipIncomeView(*ws, {{0, QStringLiteral("1,000"), QStringLiteral("500"), QStringLiteral("8,500")},
                                     {1, QStringLiteral("2,000"), QStringLiteral("0"), QStringLiteral("18,000")}});
    EXPECT_EQ(s.lstRAPartnership[1].item(), QStringLiteral("2"));
    EXPECT_EQ(s.lstRAPartnership[1][RARow::Utilised], QStringLiteral("1,000"));
    EXPECT_EQ(s.lstRAPartnership[0][RARow::Utilised], QStringLiteral("2,000"));
    EXPECT_EQ(s.lstEAPartnership[1][EARow::Utilised], QStringLiteral("500"));
    EXPECT_EQ(ws->text(Fig::txtRAUtilised_P), QStringLiteral("3,000"));
    EXPECT_EQ(ws->text(Fig::txtStatPartnership), QStringLiteral("26,500"));
}

// On the server the load fetches the opening balance's lines ahead, by the reference number and
// year rather than by the header's key: the lines of the same, first, header either way.
class BalancesBroughtForwardTest : public StatutoryTest, public ::testing::WithParamInterface<engine_test::Engine> {
protected:
    void SetUp() override
    {
        StatutoryTest::SetUp();
        if (!HasFatalFailure() && GetParam() == engine_test::Engine::PostgreSQL && !usePostgres())
            GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
        if (!HasFatalFailure() && !IsSkipped())
            addProfile(kRef);
    }
};
MOVREL_ON_BOTH_ENGINES(BalancesBroughtForwardTest);

TEST_P(BalancesBroughtForwardTest, GoToTheRowsOfTheirSources)
{
    // Nor those of another year or taxpayer, whose keys come first.
    addOpeningBalance(QStringLiteral("2009"), kRef, {{1, QStringLiteral("1"), QStringLiteral("88,888")}});
    addOpeningBalance(kYear, QStringLiteral("101"), {{1, QStringLiteral("1"), QStringLiteral("77,777")}});
    addAdjusted(kYear, kRef, QStringLiteral("1-1"));
    addAdjusted(kYear, kRef, QStringLiteral("1-2"),
                {{QStringLiteral("ADJ_B7A_RA_WITHDRAWAL"), QStringLiteral("1,200")}});
    addPartnership(kYear, kRef, 2);
    addOpeningBalance(kYear, kRef,
                      {{3, QStringLiteral("1-2"), QStringLiteral("5,000")},
                       {1, QStringLiteral("1"), QStringLiteral("30,000")},
                       // A loss is kept by company code; a line of a business without a row
                       // this year still counts, in a row of its own.
                       {1, QStringLiteral("1-1"), QStringLiteral("999")},
                       {7, QStringLiteral("2"), QStringLiteral("1,000")},
                       {7, QStringLiteral("2"), QStringLiteral("2,000")},
                       {2, QStringLiteral("1-1"), QStringLiteral("777")},
                       {8, QStringLiteral("1-1"), QStringLiteral("800")},
                       {4, QStringLiteral("2"), QStringLiteral("600")},
                       {5, QStringLiteral("1-1"), QStringLiteral("1,500")},
                       {6, QStringLiteral("2"), QStringLiteral("400")},
                       {9, QStringLiteral("2"), QStringLiteral("250")}});
    // A second opening balance of the same year is not read.
    addOpeningBalance(kYear, kRef, {{1, QStringLiteral("1"), QStringLiteral("99,999")}});

    const qint64 key = update(kYear, kRef);
    auto ws = load(key);
    const StatutoryState& s = *ws->statutory;
    EXPECT_EQ(s.lstRABusiness[1][RARow::BalanceBF], QStringLiteral("5,000"));
    EXPECT_EQ(s.lstRABusiness[1][RARow::Total], QStringLiteral("3,800"));
    EXPECT_EQ(s.lstView[1][B::BalancingAllowance], QStringLiteral("3,800"));
    EXPECT_EQ(s.lstViewAdjLossBuss[0][BusinessLossRow::BalanceBF], QStringLiteral("30,000"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[0][PartnershipLossRow::BalanceBF], QStringLiteral("2,000"));
    EXPECT_EQ(s.lstEABusiness[0][EARow::BalanceBF], QStringLiteral("800"));
    EXPECT_EQ(s.lstEABusiness[0][EARow::BalanceCF], QStringLiteral("800"));
    EXPECT_EQ(s.lstView[0][B::EABalbf], QStringLiteral("800"));
    EXPECT_EQ(s.lstRAPartnership[0][RARow::BalanceBF], QStringLiteral("600"));
    EXPECT_EQ(s.lstViewCA[0][CapitalAllowanceRow::BalanceBF], QStringLiteral("1,500"));
    EXPECT_EQ(s.lstViewCAPI[0][PartnershipCARow::BalanceBF], QStringLiteral("400"));
    EXPECT_EQ(s.lstEAPartnership[0][EARow::BalanceBF], QStringLiteral("250"));
    EXPECT_EQ(items(s.lstViewAdjLossBuss), (std::vector<QString>{"1", "1-1"}));
    EXPECT_EQ(s.lstViewAdjLossBuss[1][BusinessLossRow::BalanceBF], QStringLiteral("999"));
    // Each loss line counts in the total brought forward: 30,000 + 999 + 1,000 + 2,000.
    EXPECT_EQ(stored(key, QStringLiteral("TC_AL_BALANCE_BF")), QStringLiteral("33,999"));
    EXPECT_EQ(stored(key, QStringLiteral("TC_B7A_BF")), QStringLiteral("5,000"));
    EXPECT_EQ(stored(key, QStringLiteral("TC_P7A_BF")), QStringLiteral("600"));
}

TEST_F(StatutoryLoadTest, AdjustedLossesSetOffMainCompanyFirstAndCarryBackBySource)
{
    addAdjusted(kYear, kRef, QStringLiteral("1-1"), {{QStringLiteral("ADJ_INCOME_LOSS"), QStringLiteral("25,000")}});
    addAdjusted(kYear, kRef, QStringLiteral("2-1"), {{QStringLiteral("ADJ_INCOME_LOSS"), QStringLiteral("5,000")}});
    addAdjusted(kYear, kRef, QStringLiteral("2-2"), {{QStringLiteral("ADJ_INCOME_LOSS"), QStringLiteral("-12,000")}});
    addPartnership(kYear, kRef, 3, {{QStringLiteral("PS_ADJ_LOSS"), QStringLiteral("8,000")}});
    addPartnership(kYear, kRef, 4, {{QStringLiteral("PS_ADJ_LOSS"), QStringLiteral("1,000")}});
    // The main company's account is not the first entered.
    for (const char* company : {"1", "2"})
        db().insertWithNewKey(QStringLiteral("PROFIT_LOSS_ACCOUNT"), QStringLiteral("PL_KEY"),
                              {{QStringLiteral("PL_REF_NO"), kRef},
                               {QStringLiteral("PL_YA"), kYear},
                               {QStringLiteral("PL_COMPANY"), QLatin1String(company)},
                               {QStringLiteral("PL_MAINCOMPANY"), QLatin1String(company[0] == '2' ? "1" : "0")}});
    addOpeningBalance(kYear, kRef,
                      {{1, QStringLiteral("1"), QStringLiteral("10,000")},
                       {1, QStringLiteral("2"), QStringLiteral("25,000")},
                       {7, QStringLiteral("3"), QStringLiteral("5,000")}});
    const qint64 key = update(kYear, kRef);
    // Carry-back amounts stored when the companies stood in the other order: each goes with
    // its company or partnership source, wherever its row now stands. They replace the lines
    // the recomputation stored.
    db().deleteRows(QStringLiteral("TAX_ADJUSTED_LOSS"), {{QStringLiteral("TC_KEY"), key}});
    auto cbl = [&](int line, const char* company, int source, const char* mode, const char* amountText) {
        db().insertRow(QStringLiteral("TAX_ADJUSTED_LOSS"), {{QStringLiteral("TC_KEY"), key},
                                                             {QStringLiteral("TCA_KEY"), line},
                                                             {QStringLiteral("TCA_COMPANY"), QLatin1String(company)},
                                                             {QStringLiteral("TCA_SOURCE"), source},
                                                             {QStringLiteral("TCA_MODE"), QLatin1String(mode)},
                                                             {QStringLiteral("TCA_CBL"), QLatin1String(amountText)}});
    };
    cbl(1, "2", 1, "Business", "1,000");
    cbl(2, "1", 1, "Business", "0");
    cbl(3, "P", 3, "Partnership", "500");

    auto ws = load(key);
    const StatutoryState& s = *ws->statutory;
    ASSERT_EQ(items(s.lstViewAdjLossBuss), (std::vector<QString>{"1", "2"}));
    using BL = BusinessLossRow;
    using PL = PartnershipLossRow;
    // Company 2, the main company, takes 25,000 of the 30,000 first; company 1 the rest.
    EXPECT_EQ(s.lstViewAdjLossBuss[1][BL::LossUtilised], QStringLiteral("25,000"));
    EXPECT_EQ(s.lstViewAdjLossBuss[0][BL::LossUtilised], QStringLiteral("5,000"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[0][PL::LossUtilised], QStringLiteral("0"));
    EXPECT_EQ(s.lstViewAdjLossBuss[0][BL::BalanceUnabsorbed], QStringLiteral("5,000"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[0][PL::BalanceUnabsorbed], QStringLiteral("5,000"));
    EXPECT_EQ(ws->text(Fig::txtULUtilised), QStringLiteral("30,000"));
    // The year's losses: a company's positive incomes do not reduce its loss.
    EXPECT_EQ(s.lstViewAdjLossBuss[1][BL::CurrentYearLoss], QStringLiteral("12,000"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[0][PL::CurrentYearLoss], QStringLiteral("8,000"));
    EXPECT_EQ(ws->text(Fig::txtCYPartnershipLoss), QStringLiteral("9,000"));
    EXPECT_EQ(ws->text(Fig::txtCurrentYrLoss), QStringLiteral("21,000"));
    // Carry-back and balances carried forward.
    EXPECT_EQ(s.lstViewAdjLossBuss[1][BL::CBL], QStringLiteral("1,000"));
    EXPECT_EQ(s.lstViewAdjLossBuss[1][BL::UnabsorbedCurrentYear], QStringLiteral("11,000"));
    EXPECT_EQ(s.lstViewAdjLossBuss[1][BL::BalanceCF], QStringLiteral("11,000"));
    EXPECT_EQ(s.lstViewAdjLossBuss[0][BL::CBL], QStringLiteral("0"));
    EXPECT_EQ(s.lstViewAdjLossBuss[0][BL::BalanceCF], QStringLiteral("5,000"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[0][PL::CBL], QStringLiteral("500"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[0][PL::UnabsorbedCurrentYear], QStringLiteral("7,500"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[0][PL::BalanceCF], QStringLiteral("12,500"));
    EXPECT_EQ(s.lstViewAdjLossPartnership[1][PL::BalanceCF], QStringLiteral("1,000"));
}

TEST_F(StatutoryLoadTest, AStoredAmountWithoutAValueStopsTheRecomputation)
{
    addAdjusted(kYear, kRef, QStringLiteral("1-1"), {{QStringLiteral("ADJ_INCOME_LOSS"), QStringLiteral("40,000")}});
    const qint64 key = update(kYear, kRef);
    ASSERT_EQ(stored(key, QStringLiteral("TC_BUSINESS")), QStringLiteral("40,000"));

    // A figure that cannot be read stops the recomputation; nothing half-worked is stored.
    db().execute(QStringLiteral("UPDATE INCOME_ADJUSTED SET ADJ_INCOME_LOSS = '55,000', ADJ_TOT_BS_IN = NULL"));
    try {
        RecalcComputation(ctx(), kYear, QStringLiteral("SG"), kRef);
        FAIL() << "the recomputation went on";
    } catch (const ComputationError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("ADJ_TOT_BS_IN"))) << e.description().toStdString();
    }
    EXPECT_EQ(stored(key, QStringLiteral("TC_BUSINESS")), QStringLiteral("40,000"));
    // A new computation is not created either.
    addAdjusted(QStringLiteral("2011"), kRef, QStringLiteral("1-1"));
    db().execute(QStringLiteral("UPDATE INCOME_ADJUSTED SET ADJ_TOT_BS_IN = NULL WHERE ADJ_YA = '2011'"));
    EXPECT_THROW(update(QStringLiteral("2011"), kRef), ComputationError);
    EXPECT_EQ(keyOf(QStringLiteral("2011"), kRef), 0);
}
