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

// What a business row sets off of its reinvestment allowance (Schedule 7A) and its export
// allowance: what it has, within its restriction. An allowance that earlier years left
// unabsorbed is set off in the later years within the same restriction, also in a year without
// an allowance of its own; where the user entered no restriction, the law's 70 % of the
// statutory income applies (Schedule 7A para 3, IRB Public Rulings No. 2/2008 and No. 6/2012
// "Reinvestment Allowance"; increased exports of qualifying services: ACCA, "The export
// incentives regime in Malaysia", May 2011, part B.1(a)). The export allowance is set off within
// what the Schedule 7A allowance leaves of the statutory income.
TEST_F(StatutoryTest, ReinvestmentAndExportAllowanceRestriction)
{
    struct Sch7A {
        const char* what;
        const char* forYear;
        const char* broughtForward;
        const char* statutory;
        const char* rate;
        const char* restriction;
        double expected;
    };
    const Sch7A ra[] = {
        {"restricted", "50,000", "10,000", "40,000", "70", "0", 28000},
        {"the allowance available", "5,000", "0", "40,000", "70", "0", 5000},
        // Earlier the row used nothing without an allowance of the year or a restriction amount.
        {"none of the year's own: what it brings forward", "0", "8,000", "40,000", "70", "0", 8000},
        {"no rate entered: the law's 70 %", "0", "50,000", "40,000", "0", "0", 28000},
        {"the rate the user entered holds", "0", "50,000", "40,000", "100", "0", 40000},
        {"the restriction amount he entered holds", "0", "50,000", "40,000", "0", "10,000", 10000},
        {"nothing at all", "0", "0", "40,000", "0", "0", 0},
        {"withdrawal above the amount brought forward", "100,000", "-20,000", "200,000", "70", "0", 80000},
    };
    for (const Sch7A& c : ra) {
        SCOPED_TRACE(c.what);
        auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
        BusinessRow b = row<B>({"1-1"});
        b[B::QCExpenditureAmount] = QLatin1String(c.forYear);
        b[B::BalancingAllowance] = QLatin1String(c.broughtForward);
        b[B::StatutoryBusinessIncome] = QLatin1String(c.statutory);
        b[B::RestrictionRate] = QLatin1String(c.rate);
        b[B::RestrictionAmount] = QLatin1String(c.restriction);
        ws->statutory->lstView.push_back(b);
        EXPECT_EQ(Calculate_Sch7A_Business(*ws, 0), c.expected);
    }

    struct Export {
        const char* what;
        const char* current;
        const char* previous;
        const char* broughtForward;
        const char* rate2;
        const char* storedTotal;
        const char* raUtilised;
        double expected;
        const char* allowance;
        const char* total;
        const char* restrict;
    };
    const Export ea[] = {
        {"restricted at the rate entered", "900,000", "600,000", "5,000", "70", "1", "0", 35000, "30,000", "35,000",
         "70,000"},
        {"exports fell", "500,000", "600,000", "5,000", "70", "1", "0", 5000, "0", "5,000", "70,000"},
        // Earlier a row whose stored total and restriction were 0 used nothing it brought forward.
        {"nothing stored, something brought forward", "900,000", "600,000", "5,000", "70", "0", "0", 35000, "30,000",
         "35,000", "70,000"},
        {"nothing stored or brought forward: left alone", "900,000", "600,000", "0", "70", "0", "0", 0, "9", "0", "0"},
        {"no rate entered: the law's 70 %", "900,000", "600,000", "80,000", "0", "0", "0", 70000, "30,000", "110,000",
         "70,000"},
        // Statutory income 100,000 less the Schedule 7A allowance of 80,000 leaves 20,000.
        {"within what the Schedule 7A allowance leaves", "900,000", "600,000", "5,000", "70", "1", "80,000", 20000,
         "30,000", "35,000", "70,000"},
    };
    for (const Export& c : ea) {
        SCOPED_TRACE(c.what);
        auto ws = sheet(QStringLiteral("2010"), QStringLiteral("100"));
        BusinessRow b = row<B>({"1-1"});
        b[B::EACurr] = QLatin1String(c.current);
        b[B::EAPrev] = QLatin1String(c.previous);
        b[B::EARate1] = QStringLiteral("10");
        b[B::EABalbf] = QLatin1String(c.broughtForward);
        b[B::StatutoryBusinessIncome] = QStringLiteral("100,000");
        b[B::RAUtilised] = QLatin1String(c.raUtilised);
        b[B::EARate2] = QLatin1String(c.rate2);
        b[B::EATotal] = QLatin1String(c.storedTotal);
        b[B::EAAllowance] = QStringLiteral("9");
        ws->statutory->lstView.push_back(b);
        EXPECT_EQ(Calculate_EA_Business(*ws, 0), c.expected);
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

    // None of the year's own: what it brings forward is set off all the same (earlier the cell
    // was left as it was).
    ws->statutory->lstView[0][B::QCExpenditureAmount] = QStringLiteral("0");
    ws->statutory->lstView[0][B::RAUtilised] = QStringLiteral("123");
    Refresh_StatutoryIncome_Business(*ws);
    EXPECT_EQ(ws->statutory->lstView[0][B::RAUtilised], QStringLiteral("5,000"));
    // Nothing of its own and nothing brought forward: the cell is left as it was.
    ws->statutory->lstView[0][B::BalancingAllowance] = QStringLiteral("0");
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
