// The statutory income of a business row: capital allowance, reinvestment and export
// allowances, income exempted, withdrawal, and the business totals of the computation.

#include "statutory_fixture.h"

#include "platform/amount.h"

using namespace computation;
using namespace statutory_test;
using B = BusinessRow;

namespace {

// A business row whose statutory income is `statutory` (adjusted income, no capital
// allowance) and whose reinvestment and export allowances come out as `ra` and `ea`: the
// allowance for the year and the amount brought forward restricted at 100 per cent of the
// statutory income.
BusinessRow businessRow(const char* source, double statutory, double ra, double ea, double exempted, double withdrawal)
{
    BusinessRow b = row<BusinessRow>({source, "Trading"});
    b[B::AdjustedBusinessIncome] = amount::formatWhole(statutory);
    b[B::QCExpenditureAmount] = amount::formatWhole(ra);
    b[B::RestrictionRate] = QStringLiteral("100");
    b[B::EABalbf] = amount::formatWhole(ea);
    b[B::EATotal] = amount::formatWhole(ea);
    b[B::EARate2] = QStringLiteral("100");
    b[B::IncomeExempted] = amount::formatWhole(exempted);
    b[B::WithdrawalRA] = amount::formatWhole(withdrawal);
    return b;
}

void addSource(StatutoryState& s, const BusinessRow& b)
{
    s.lstView.push_back(b);
    s.lstRABusiness.push_back(row<RARow>({b.item().toUtf8().constData()}));
    s.lstEABusiness.push_back(row<EARow>({b.item().toUtf8().constData(), ""}));
}

}  // namespace

TEST_F(StatutoryTest, NetStatutoryIncomeOfABusinessRow)
{
    struct Case {
        const char* what;
        double statutory, ra, ea, exempted, withdrawal;
        const char* net;
        const char* exemptedAfter;
    };
    const Case cases[] = {
        {"allowances below the statutory income", 10000, 3000, 2000, 0, 0, "5,000", "0"},
        {"allowances and exemption above it: no negative net", 10000, 7000, 0, 4000, 0, "0", "4,000"},
        {"exemption above it is cut down", 10000, 0, 0, 12000, 0, "0", "10,000"},
        {"a withdrawal is added back after the allowances absorb all", 10000, 10000, 0, 0, 500, "500", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
        addSource(*ws->statutory, businessRow("1-1", c.statutory, c.ra, c.ea, c.exempted, c.withdrawal));
        Calculate_BusinessSourceIncome(*ws);
        const BusinessRow& b = ws->statutory->lstView[0];
        EXPECT_EQ(b[B::StatutoryBusinessIncome], QStringLiteral("10,000"));
        EXPECT_EQ(b[B::NetStatutoryIncome], QLatin1String(c.net));
        EXPECT_EQ(b[B::IncomeExempted], QLatin1String(c.exemptedAfter));
        // The source's allowance rows take the amounts utilised.
        EXPECT_EQ(ws->statutory->lstRABusiness[0][RARow::Utilised], b[B::RAUtilised]);
        EXPECT_EQ(ws->statutory->lstEABusiness[0][EARow::Utilised], b[B::EAAbsorbed]);
    }
}

TEST_F(StatutoryTest, RentalRowAndTwoRecordsOfOneSourceKeepTheirOwnAllowanceRows)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    StatutoryState& s = *ws->statutory;
    // Two adjusted-income records of one source: each has its own rows in the allowance lists.
    addSource(s, businessRow("1-1", 10000, 1000, 0, 0, 0));
    addSource(s, businessRow("1-1", 20000, 3000, 0, 0, 0));
    BusinessRow rental = row<B>({"", "Sec 4(a) Rental Income"});
    rental[B::AdjustedBusinessIncome] = QStringLiteral("8,000");
    s.lstView.push_back(rental);

    Calculate_BusinessSourceIncome(*ws);
    EXPECT_EQ(s.lstRABusiness[0][RARow::Utilised], QStringLiteral("1,000"));
    EXPECT_EQ(s.lstRABusiness[1][RARow::Utilised], QStringLiteral("3,000"));
    EXPECT_EQ(s.lstView[2][B::NetStatutoryIncome], QStringLiteral("8,000"));
    EXPECT_EQ(s.lstRABusiness.size(), 2u);

    Calculate_StatutoryIncome_Business(*ws);
    EXPECT_EQ(ws->text(Fig::txtStatBusiness), QStringLiteral("34,000"));
    EXPECT_EQ(ws->text(Fig::txtRAUtilised), QStringLiteral("4,000"));
}

TEST_F(StatutoryTest, ReinvestmentAndExportAllowanceRestriction)
{
    struct Sch7A {
        const char* forYear;
        const char* broughtForward;
        const char* statutory;
        const char* rate;
        const char* restriction;
        double expected;
    };
    const Sch7A ra[] = {
        {"50,000", "10,000", "40,000", "70", "0", 28000},     // restricted
        {"5,000", "0", "40,000", "70", "0", 5000},            // the allowance available
        {"0", "8,000", "40,000", "70", "0", 0},               // nothing stored for the year: none used
        {"100,000", "-20,000", "200,000", "70", "0", 80000},  // withdrawal above the amount brought forward
    };
    for (const Sch7A& c : ra) {
        auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
        BusinessRow b = row<B>({"1-1"});
        b[B::QCExpenditureAmount] = QLatin1String(c.forYear);
        b[B::BalancingAllowance] = QLatin1String(c.broughtForward);
        b[B::StatutoryBusinessIncome] = QLatin1String(c.statutory);
        b[B::RestrictionRate] = QLatin1String(c.rate);
        b[B::RestrictionAmount] = QLatin1String(c.restriction);
        ws->statutory->lstView.push_back(b);
        EXPECT_EQ(Calculate_Sch7A_Business(*ws, 0), c.expected) << c.forYear << " " << c.broughtForward;
    }

    struct Export {
        const char* current;
        const char* previous;
        const char* storedTotal;
        double expected;
        const char* allowance;
        const char* total;
        const char* restrict;
    };
    const Export ea[] = {
        {"900,000", "600,000", "1", 35000, "30,000", "35,000", "70,000"},
        {"500,000", "600,000", "1", 5000, "0", "5,000", "70,000"},  // exports fell
        {"900,000", "600,000", "0", 0, "9", "0", "0"},              // nothing stored: left alone
    };
    for (const Export& c : ea) {
        auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
        BusinessRow b = row<B>({"1-1"});
        b[B::EACurr] = QLatin1String(c.current);
        b[B::EAPrev] = QLatin1String(c.previous);
        b[B::EARate1] = QStringLiteral("10");
        b[B::EABalbf] = QStringLiteral("5,000");
        b[B::StatutoryBusinessIncome] = QStringLiteral("100,000");
        b[B::EARate2] = QStringLiteral("70");
        b[B::EATotal] = QLatin1String(c.storedTotal);
        b[B::EAAllowance] = QStringLiteral("9");
        ws->statutory->lstView.push_back(b);
        EXPECT_EQ(Calculate_EA_Business(*ws, 0), c.expected) << c.current;
        const BusinessRow& after = ws->statutory->lstView[0];
        EXPECT_EQ(after[B::EAAllowance], QLatin1String(c.allowance));
        EXPECT_EQ(after[B::EATotal], QLatin1String(c.total));
        EXPECT_EQ(after[B::EARestrict], QLatin1String(c.restrict));
    }
}

TEST_F(StatutoryTest, BusinessTotalsAndTheCurrentYearLossSetOff)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    StatutoryState& s = *ws->statutory;
    BusinessRow a = row<B>({"1-1"});
    a[B::AdjustedIncomeLoss] = QStringLiteral("-1,200");
    BusinessRow b = row<B>({"1-2"});
    b[B::AdjustedIncomeLoss] = QStringLiteral("-301");
    BusinessRow c = row<B>({"2-1"});
    c[B::AdjustedIncomeLoss] = QStringLiteral("7,000");
    c[B::NetStatutoryIncome] = QStringLiteral("7,000");
    c[B::RAUtilised] = QString();  // a cell without a number is passed over
    s.lstView = {a, b, c};

    Calculate_StatutoryIncome_Business(*ws);
    EXPECT_EQ(ws->text(Fig::txtCYBusinessLoss), QStringLiteral("1,501"));
    EXPECT_EQ(ws->text(Fig::txtStatBusiness), QStringLiteral("7,000"));
    EXPECT_EQ(ws->text(Fig::txtRAUtilised), QStringLiteral("0"));
    // The chain carries the statutory income into the aggregate income; the current-year loss
    // set off is the lower of the two.
    EXPECT_EQ(ws->text(Fig::txtAggregateIncome_1), QStringLiteral("7,000"));
    EXPECT_EQ(ws->text(Fig::txtCurrentYrLoss), QStringLiteral("1,501"));
    EXPECT_EQ(ws->text(Fig::txtCurrBsLoss), QStringLiteral("1,501"));
    s.lstView[2][B::NetStatutoryIncome] = QStringLiteral("1,000");
    Calculate_StatutoryIncome_Business(*ws);
    EXPECT_EQ(ws->text(Fig::txtCurrBsLoss), QStringLiteral("1,000"));

    s.lstView.clear();
    Calculate_StatutoryIncome_Business(*ws);
    EXPECT_EQ(ws->text(Fig::txtStatBusiness), QStringLiteral("0"));
    EXPECT_EQ(ws->text(Fig::txtCYBusinessLoss), QStringLiteral("0"));
}

TEST_F(StatutoryTest, ShorterRuleAfterTheCapitalAllowanceDialog)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    BusinessRow b = row<B>({"1-1"});
    b[B::AdjustedBusinessIncome] = QStringLiteral("30,000");
    b[B::QCExpenditureAmount] = QStringLiteral("20,000");
    b[B::BalancingAllowance] = QStringLiteral("5,000");
    b[B::RestrictionRate] = QStringLiteral("70");
    b[B::RAUtilised] = QStringLiteral("123");
    b[B::IncomeExempted] = QStringLiteral("40,000");
    ws->statutory->lstView.push_back(b);
    Refresh_StatutoryIncome_Business(*ws);
    EXPECT_EQ(ws->statutory->lstView[0][B::RAUtilised], QStringLiteral("21,000"));
    // Neither floored nor cut down by this rule.
    EXPECT_EQ(ws->statutory->lstView[0][B::NetStatutoryIncome], QStringLiteral("-31,000"));

    ws->statutory->lstView[0][B::QCExpenditureAmount] = QStringLiteral("0");
    ws->statutory->lstView[0][B::RAUtilised] = QStringLiteral("123");
    Refresh_StatutoryIncome_Business(*ws);
    EXPECT_EQ(ws->statutory->lstView[0][B::RAUtilised], QStringLiteral("123"));
}

TEST_F(StatutoryTest, ACellWithoutANumberStopsTheStep)
{
    auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
    BusinessRow b = row<B>({"1-1"});
    b[B::BalancingCharge] = QString();
    ws->statutory->lstView.push_back(b);
    EXPECT_THROW(Calculate_BusinessSourceIncome(*ws), ComputationError);
}
