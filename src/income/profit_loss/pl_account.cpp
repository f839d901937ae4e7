#include "income/profit_loss/pl_account.h"

#include "platform/amount.h"

#include <initializer_list>

namespace pl {

namespace {

constexpr ItemClass D = ItemClass::Deductible;
constexpr ItemClass N = ItemClass::NonDeductible;
constexpr ItemClass B = ItemClass::Both;

struct TableOf {
    const char* line;
    const char* detail;
    LineShape shape;
    const char* lineFlag;
    const char* detailFlag;
    bool taxable;
};

// The line table that each item number is stored in.
TableOf tableOf(int n)
{
    if (n == 1) return {"PL_SALES", "PL_SALES_DETAIL", LineShape::PL, nullptr, nullptr, false};
    if (n == 2) return {"PL_OPENSTOCK", "PL_OPENSTOCK_DETAIL", LineShape::PL, nullptr, nullptr, false};
    if (n == 3) return {"PL_PURCHASE", "PL_PURCHASE_DETAIL", LineShape::PL, "PL_DEDUCTIBLE", "PLD_DEDUCTIBLE", false};
    if (n == 5) return {"PL_CLOSESTOCK", "PL_CLOSESTOCK_DETAIL", LineShape::PL, nullptr, nullptr, false};
    if (n == 6)
        return {"PL_INCOME_OTHERBUSINESS", "PL_INCOME_OTHERBUSINESS_DETAIL", LineShape::EXA, "EXA_TAXABLE",
                "EXAD_TAXABLE", true};
    if (n >= 7 && n <= 10)
        return {"PL_INCOME_NONTAXABLE", "PL_INCOME_NONTAXABLE_DETAIL", LineShape::EXA, "EXA_TAXABLE", "EXAD_TAXABLE",
                true};
    if ((n >= 11 && n <= 20) || n == 46 || n == 52 || n == 53)
        return {"PL_EXPENSES", "PL_EXPENSES_DETAIL", LineShape::EXA, "EXA_DEDUCTIBLE", "EXAD_DEDUCTIBLE", false};
    if (n >= 21 && n <= 24)
        return {"PL_EXP_NONALLOWLOSS", "PL_EXP_NONALLOWLOSS_DETAIL", LineShape::EXA, "EXA_DEDUCTIBLE",
                "EXAD_DEDUCTIBLE", false};
    if ((n >= 25 && n <= 35) || n == 42)
        return {"PL_EXP_NONALLOWEXPEND", "PL_EXP_NONALLOWEXPEND_DETAIL", LineShape::EXA, "EXA_DEDUCTIBLE",
                "EXAD_DEDUCTIBLE", false};
    if (n >= 36 && n <= 41)
        return {"PL_EXP_PERSONAL", "PL_EXP_PERSONAL_DETAIL", LineShape::EXA, "EXA_DEDUCTIBLE", "EXAD_DEDUCTIBLE",
                false};
    if (n >= 43 && n <= 45)
        return {"PL_PRODUCTION_COST", "PL_PRODUCTION_COST_DETAIL", LineShape::EXA, "EXA_DEDUCTIBLE",
                "EXAD_DEDUCTIBLE", false};
    return {"PL_INCOME_NONBUSINESS", "PL_INCOME_NONBUSINESS_DETAIL", LineShape::EXA, "EXA_TAXABLE", "EXAD_TAXABLE",
            true};
}

struct Row {
    int n;
    const char* box;
    const char* button;
    const char* column;
    ItemClass c;
};

const Row kRows[] = {
    {1, "txtSales", "cmdSales", "PL_SALES", N},
    {2, "txtOpening", "cmdOpenStock", "PL_OP_STK", N},
    {3, "txtPurchases", "cmdPurchase", "PL_PURCHASES", B},
    {5, "txtClosing", "cmdCloseStock", "PL_CLS_STK", N},
    {6, "txtNonSourceBsIn", "cmdNonSourceBuzIncome", "PL_OTH_BSIN", D},
    {7, "txtGainDisposal", "cmdGainDisposal", "PL_NT_GAIN_DISPOSAL", N},
    {8, "txtGainForExchange", "cmdGainForExchange", "PL_NT_GAIN_FOREXCHANGE", B},
    {9, "txtGainInvestment", "cmdGainInvestment", "PL_NT_GAIN_INVEST", B},
    {10, "txtOtherNonTaxIncome", "cmdOtherNonTaxIncome", "PL_NT_OTHERS", B},
    {11, "txtInterest", "cmdInterest", "PL_EXP_LOANINTEREST", B},
    {12, "txtSalary", "cmdSalary", "PL_EXP_SALARY", B},
    {13, "txtRental", "cmdRent", "PL_EXP_RENTAL", B},
    {14, "txtContract", "cmdContract", "PL_EXP_CONTRACT", B},
    {15, "txtCommission", "cmdCommission", "PL_EXP_COMMISSION", B},
    {16, "txtBadDebts", "cmdBadDebts", "PL_BAD_DEBTS", B},
    {17, "txtTravelling", "cmdTravel", "PL_TRAVEL", B},
    {18, "txtEPFPersonal", "cmdEPFPersonal", "PL_NAE_EPF_PER", N},
    {19, "txtEPFStaff", "cmdEPFStaff", "PL_NAE_EPF_STAFF", B},
    {20, "txtLegalFee", "cmdLegalFee", "PL_NAE_LEGALFEE", B},
    {21, "txtLossDisposalFA", "cmdLossDisposalFA", "PL_NAL_LOSS_DISPOSAL", N},
    {22, "txtLossForExchange", "cmdLossForExchange", "PL_NAL_LOSS_FOREXCHANGE", B},
    {23, "txtLossInvestment", "cmdLossInvestment", "PL_NAL_LOSS_INVEST", B},
    {24, "txtLossOthers", "cmdLossOthers", "PL_NAL_OTHERS", B},
    {25, "txtDepreciation", "cmdDepreciation", "PL_NAE_DEPERECIATION", N},
    {26, "txtEntertainment", "cmdEntertainment", "PL_NAE_ENTERTAINMENT", B},
    {27, "txtGift", "cmdGift", "PL_NAE_GIFT", B},
    {28, "txtDonation", "cmdDonation", "PL_NAE_DONATION", N},
    {29, "txtPenaltyFines", "cmdPenaltyFines", "PL_NAE_PENALTY", N},
    {30, "txtStockDrawing", "cmdStockDrawing", "PL_NAE_STOCKDRAWING", N},
    {31, "txtCashDrawing", "cmdCashDrawing", "PL_NAE_CASHDRAWING", N},
    {32, "txtProvision", "cmdProvision", "PL_NAE_PROVISION", B},
    {33, "txtPeliminaryCessation", "cmdPeliminaryCessation", "PL_NAE_PRELIMINARY", B},
    {34, "txtCapitalExp", "cmdCapitalExp", "PL_NAE_CAPITALEXP", N},
    {35, "txtAssetWrittenOff", "cmdAssetWrittenOff", "PL_NAE_ASSETWOFF", N},
    {36, "txtPerMotorVehicle", "cmdPerMotorVehicle", "PL_NAEP_MOTORVEH", N},
    {37, "txtPerResidential", "cmdPerResidential", "PL_NAEP_RESIDENTIAL", N},
    {38, "txtPerTel", "cmdPerTel", "PL_NAEP_TEL", N},
    {39, "txtPerSubscription", "cmdPerSubscription", "PL_NAEP_SUBSCRIPTION", N},
    {40, "txtPerSeminar", "cmdPerSeminar", "PL_NAEP_SEMILAR", N},
    {41, "txtPerMedicalExp", "cmdPerMedicalExp", "PL_NAEP_MEDICALEXP", N},
    {42, "txtOtherExpenses", "cmdOtherExpense", "PL_NAE_OTHEREXP", N},
    {43, "txtPCDepreciation", "cmdPCDepreciation", "PL_PRO_COST_DPC", N},
    {44, "txtPCAllowExp", "cmdPCAllowExpense", "PL_PRO_COST_OAE", D},
    {45, "txtPCNAllowExp", "cmdNonAllowExpense", "PL_PRO_COST_ONAE", N},
    {46, "txtOtherAllowExp", "cmdOtherAllowExp", "PL_TOTALX", D},
    {47, "txtNBDividend", "cmdNBDividend", "PL_1", N},
    {48, "txtNBRental", "cmdNBRental", "PL_2", N},
    {49, "txtNBRoyalty", "cmdNBRoyalty", "PL_3", N},
    {50, "txtNBInterest", "cmdNBInterest", "PL_4", N},
    {51, "txtNBOther", "cmdNBOther", "PL_5", N},
    {52, "txtRepairMaint", "cmdRepairMaint", "PL_REP_MAINT", B},
    {53, "txtProAdv", "cmdProAdv", "PL_PRO_ADV", B},
};

std::vector<ItemKind> buildKinds()
{
    std::vector<ItemKind> kinds;
    for (const Row& r : kRows) {
        const TableOf t = tableOf(r.n);
        kinds.push_back({r.n, r.box, r.button, r.column, r.c, t.line, t.detail, t.shape, t.lineFlag, t.detailFlag,
                         t.taxable});
    }
    return kinds;
}

// Sums item totals at full precision, then rounds the sum as a total box shows it.
double sumItems(const ItemTotals& items, std::initializer_list<int> numbers)
{
    double s = 0;
    for (int n : numbers) s += items[n];
    return amount::round(s);
}

}  // namespace

const std::vector<ItemKind>& itemKinds()
{
    static const std::vector<ItemKind> kinds = buildKinds();
    return kinds;
}

std::optional<ItemKind> itemKind(int number)
{
    if (number < kFirstItem || number > kLastItem || number == kNoItem) return std::nullopt;
    for (const ItemKind& k : itemKinds())
        if (k.number == number) return k;
    return std::nullopt;
}

const std::vector<LineTable>& lineTables()
{
    static const std::vector<LineTable> tables = [] {
        std::vector<LineTable> out;
        for (const ItemKind& k : itemKinds()) {
            bool seen = false;
            for (const LineTable& t : out) seen = seen || QLatin1String(t.lineTable) == QLatin1String(k.lineTable);
            if (!seen) out.push_back({k.lineTable, k.detailTable, k.shape});
        }
        return out;
    }();
    return tables;
}

QString fixedFlag(ItemClass c)
{
    switch (c) {
    case ItemClass::Deductible: return QStringLiteral("Yes");
    case ItemClass::NonDeductible: return QStringLiteral("No");
    case ItemClass::Both: break;
    }
    return {};
}

SectionTotals computeTotals(const ItemTotals& items)
{
    SectionTotals t;
    t.productionCost = sumItems(items, {43, 44, 45});
    t.purchasesAndProduction = amount::round(items[3] + t.productionCost);
    t.costOfGoodsSold = amount::round(items[2] + t.purchasesAndProduction - items[5]);
    t.grossProfit = amount::round(items[1] - t.costOfGoodsSold);
    t.nonBusinessIncome = sumItems(items, {47, 48, 49, 50, 51});
    t.nonTaxableIncome = sumItems(items, {7, 8, 9, 10});
    t.nonAllowableLoss = sumItems(items, {21, 22, 23, 24});
    t.nonAllowableExpenditure =
        sumItems(items, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42});
    double allowable = 0;
    for (int n : {11, 12, 13, 14, 15, 16, 17, 52, 53, 18, 19, 20, 46}) allowable += items[n];
    t.totalExpenses = amount::round(allowable + t.nonAllowableLoss + t.nonAllowableExpenditure);
    t.netProfitLoss = amount::round(t.grossProfit + items[6] + t.nonBusinessIncome + t.nonTaxableIncome -
                                    t.totalExpenses);
    return t;
}

std::vector<std::pair<QString, QString>> figureColumns(const ItemTotals& items, const SectionTotals& t,
                                                       double disallowed)
{
    std::vector<std::pair<QString, QString>> out;
    auto put = [&out](const char* column, double v) {
        out.emplace_back(QString::fromLatin1(column), amount::formatWhole(v));
    };
    auto item = [&](int n) { put(itemKind(n)->accountColumn, items[n]); };
    auto zero = [&out](const char* column) { out.emplace_back(QString::fromLatin1(column), QStringLiteral("0")); };

    item(1);
    item(2);
    item(3);
    put("PL_PRO_COST", t.productionCost);
    item(43);
    item(44);
    item(45);
    put("PL_PURCHASES_PRO_COST", t.purchasesAndProduction);
    item(5);
    put("PL_COGS", t.costOfGoodsSold);
    put("PL_GROSS_PROFIT", t.grossProfit);
    item(6);
    for (const char* c : {"PL_OTH_IN", "PL_OTH_IN_DIVIDEND", "PL_OTH_IN_INTEREST", "PL_OTH_IN_RENTAL_ROYALTY",
                          "PL_OTH_IN_OTHER"})
        zero(c);
    put("PL_NT_INCOME", t.nonTaxableIncome);
    for (int n = 7; n <= 20; ++n) item(n);
    put("PL_NON_ALLOW_LOSS", t.nonAllowableLoss);
    for (int n = 21; n <= 34; ++n) item(n);
    zero("PL_NAE_INTERESTEXP");
    for (int n = 35; n <= 42; ++n) item(n);
    put("PL_NAE_TOTALEXP", t.nonAllowableExpenditure);
    put("PL_TOT_EXP", t.totalExpenses);
    put("PL_NET_PROFIT_LOSS", t.netProfitLoss);
    // The real disallowed-expense figure, never a constant "0".
    put("PL_DISALLOWED_EXP", disallowed);
    item(46);
    put("PL_TOTALY", t.nonBusinessIncome);
    for (int n = 47; n <= 51; ++n) item(n);
    item(52);
    item(53);
    return out;
}

}  // namespace pl
