/*
 * Works out the adjusted-income statement and keeps its boxes in step with the item lines behind
 * them. Figures come in from the account through ApplyDerivation or from entered lines through the
 * record's two setters, and both routes leave the totals as they were, so WorkOutTotals has to run
 * after the last of them. The box texts are the only state: a sum parses them and writes text
 * back, so what a box shows is also what the next sum reads.
 */
#include "income/adjusted/adjusted_income.h"

#include "platform/amount.h"
#include "shell/lookups/ItemisedAmounts.h"

namespace adjusted {

namespace {

// Indexed by the numeric value of Box, so the names must stand in the order of the enum. The array
// size rejects a surplus name, but a missing one would compile and leave a null pointer at the
// end.
const char* const kBoxNames[kBoxCount] = {"txtBalProfit",
                                          "txtBalLoss",
                                          "txtNBDividend",
                                          "txtNBRental",
                                          "txtNBRoyalty",
                                          "txtNBInterest",
                                          "txtNBOther",
                                          "txtTotNonBs",
                                          "txtOtherSourceIncome",
                                          "txtOtherBusinessIncome",
                                          "txtTotBsIncome",
                                          "txtTotBsLoss",
                                          "txtNALoss",
                                          "txtNALossOther",
                                          "txtSurplusMiningAllowance",
                                          "txtTaxableIncomeNotInPL",
                                          "txtTotalNonAllowable",
                                          "txtNTaxIn",
                                          "txtNTaxInOther",
                                          "txtTotBIProfit",
                                          "txtTotBILoss",
                                          "txtBusinessIncomeProfit",
                                          "txtBusinessIncomeLoss",
                                          "txtNonAllowExpCharges",
                                          "txtOtherAdj",
                                          "txtMiningAllowing",
                                          "txtAddMiningExp",
                                          "txtFurtherDeduct",
                                          "txtTotBSExp",
                                          "txtTotalAdjustExpAdd",
                                          "txtTotalAdjustExpLess",
                                          "txtAdIn",
                                          "txtAdLoss"};

double value(const Statement& s, Box b)
{
    return amount::parse(s[b]);  // no number counts as zero
}

// A one-box total: the rounded sum in whole ringgit.
void writeSum(Statement& s, Box target, double raw)
{
    s[target] = amount::formatWhole(raw);
}

}  // namespace

QString BoxName(Box b)
{
    return QLatin1String(kBoxNames[static_cast<int>(b)]);
}

// The cases must match the boxes WorkOutTotals writes, both sides of a pair included. A total
// added there needs its case here too, because the default quietly answers false.
bool IsTotal(Box b)
{
    switch (b) {
        case Box::TotNonBs:
        case Box::TotBsIncome:
        case Box::TotBsLoss:
        case Box::TotalNonAllowable:
        case Box::TotBIProfit:
        case Box::TotBILoss:
        case Box::BusinessIncomeProfit:
        case Box::BusinessIncomeLoss:
        case Box::TotBSExp:
        case Box::TotalAdjustExpAdd:
        case Box::TotalAdjustExpLess:
        case Box::AdIn:
        case Box::AdLoss:
            return true;
        default:
            return false;
    }
}

// Not the opposite of IsTotal: NALoss comes from the account and NALossOther from its item lines,
// so both functions answer false for them.
bool IsTypeable(Box b)
{
    switch (b) {
        case Box::BalProfit:
        case Box::BalLoss:
        case Box::NBDividend:
        case Box::NBRental:
        case Box::NBRoyalty:
        case Box::NBInterest:
        case Box::NBOther:
            return true;
        default:
            return false;
    }
}

Statement::Statement()
{
    boxes_.fill(QStringLiteral("0"));
}

// Writes both boxes each time, so a side left over from an earlier sign is cleared: -1250 puts "0"
// in the plus box and 1250, formatted, in the minus box.
void Statement::setPair(Box plus, Box minus, double v)
{
    const double x = amount::round(v);
    (*this)[plus] = x > 0 ? amount::formatWhole(x) : QStringLiteral("0");
    (*this)[minus] = x < 0 ? amount::formatWhole(-x) : QStringLiteral("0");
}

// Undoes setPair for whole figures: "0" in the plus box and "1,250" in the minus box give -1250.
double Statement::net(Box plus, Box minus) const
{
    return amount::round(value(*this, plus) - value(*this, minus));
}

// The order of the calls is the calculation: B is written before C reads it, D4 before D6, C and
// D6 before E, F5 before F6, and E and F6 before G/H. With a balance of 1,000, rental of 200 and
// nothing else, B is 200, C and E are 800, and AdIn ends at 800.
void WorkOutTotals(Statement& s)
{
    using B = Box;
    writeSum(s, B::TotNonBs,
             value(s, B::NBDividend) + value(s, B::NBRental) + value(s, B::NBRoyalty) + value(s, B::NBInterest) +
                 value(s, B::NBOther));
    // C = A - B - the other sources' income
    s.setPair(B::TotBsIncome, B::TotBsLoss,
              value(s, B::BalProfit) - value(s, B::BalLoss) - value(s, B::TotNonBs) - value(s, B::OtherSourceIncome) -
                  value(s, B::OtherBusinessIncome));
    // D4, D6 = D4 - D5
    writeSum(s, B::TotalNonAllowable,
             value(s, B::NALoss) + value(s, B::NALossOther) + value(s, B::SurplusMiningAllowance) +
                 value(s, B::TaxableIncomeNotInPL));
    // With D4 at 300 and D5 at 500 the net is -200, so TotBIProfit shows "0" and TotBILoss "200".
    s.setPair(B::TotBIProfit, B::TotBILoss,
              value(s, B::TotalNonAllowable) - value(s, B::NTaxIn) - value(s, B::NTaxInOther));
    // E = C + D6
    s.setPair(B::BusinessIncomeProfit, B::BusinessIncomeLoss,
              value(s, B::TotBsIncome) + value(s, B::TotBIProfit) - value(s, B::TotBsLoss) - value(s, B::TotBILoss));
    // F5, F6 = F1 + F1.1 - F5
    writeSum(s, B::TotBSExp, value(s, B::MiningAllowing) + value(s, B::AddMiningExp) + value(s, B::FurtherDeduct));
    // OtherAdj keeps the two decimals of its line total, so its cents count until setPair rounds
    // the net: 100 and 50.60 with no F5 give 150.60, shown as 151.
    s.setPair(B::TotalAdjustExpAdd, B::TotalAdjustExpLess,
              value(s, B::NonAllowExpCharges) + value(s, B::OtherAdj) - value(s, B::TotBSExp));
    // G or H = E + F6
    s.setPair(B::AdIn, B::AdLoss,
              value(s, B::BusinessIncomeProfit) + value(s, B::TotalAdjustExpAdd) - value(s, B::BusinessIncomeLoss) -
                  value(s, B::TotalAdjustExpLess));
}

const std::vector<Category>& Categories()
{
    // Built on the first call and never changed, so references and pointers into it stay valid
    // while the program runs. The stored name of "3" differs from its title in one capital letter,
    // so one text cannot stand in for the other.
    static const std::vector<Category> categories = {
        {QStringLiteral("1"), QStringLiteral("Other Non-allowable loss"), QString(), Box::NALossOther},
        {QStringLiteral("2"), QStringLiteral("Surplus Recovered Mining Expenditure"),
         QStringLiteral("Surplus Recovered Mining Expenditure"), Box::SurplusMiningAllowance},
        {QStringLiteral("3"), QStringLiteral("Taxable Income gain not taken up in P/L"),
         QStringLiteral("Taxable Income Gain not taken up in P/L"), Box::TaxableIncomeNotInPL},
        {QStringLiteral("4"), QStringLiteral("Other Non-taxable income/gain taken up in Profit and Loss Account"),
         QString(), Box::NTaxInOther},
        {QStringLiteral("5"), QStringLiteral("Mining Allowance"), QStringLiteral("Mining Allowance"),
         Box::MiningAllowing},
        {QStringLiteral("6"), QStringLiteral("Surplus Mining Expenses"), QStringLiteral("Surplus Mining Expenses"),
         Box::AddMiningExp},
        {QStringLiteral("7"), QStringLiteral("Further Deductions"), QString(), Box::FurtherDeduct},
        {QStringLiteral("8"), QStringLiteral("Other Adjustment"), QStringLiteral("Other Adjustment"), Box::OtherAdj},
    };
    return categories;
}

// The pointer leads into the static table: a caller may keep it and must not delete it.
const Category* CategoryOf(const QString& code)
{
    const QString c = code.trimmed();
    for (const Category& cat : Categories())
        if (cat.code == c)
            return &cat;
    return nullptr;
}

// An amount that holds no number adds nothing to the total.
double FurtherDeductionTotal(const std::vector<FurtherDeduction>& lines)
{
    double total = 0;
    for (const FurtherDeduction& l : lines)
        total += amount::parse(l.amount.trimmed());
    return total;
}

QString FurtherDeductionTotalText(const std::vector<FurtherDeduction>& lines)
{
    return amount::formatWhole(FurtherDeductionTotal(lines));
}

// Lines of other categories are passed over, so a record's whole adjustment list can be given, as
// setAdjustments does.
QString AdjustmentTotalText(const std::vector<AdjustmentLine>& lines, const QString& category)
{
    // The same total the itemised-amount dialog writes when it closes.
    std::vector<itemised::Line> ofCategory;
    for (const AdjustmentLine& l : lines)
        if (l.category.trimmed() == category.trimmed())
            ofCategory.push_back({l.number, {l.item, l.amount}});
    return itemised::TotalText(ofCategory);
}

// Overwrites what the boxes held, typed figures included. Apart from the balance the figures are
// written even without an account, and then take whatever f holds, which is zero by default.
void ApplyDerivation(Statement& s, const ProfitLossFigures& f)
{
    using B = Box;
    if (f.accountFound)
        s.setPair(B::BalProfit, B::BalLoss, f.balance);
    s[B::NBDividend] = amount::formatWhole(f.dividend);
    s[B::NBRental] = amount::formatWhole(f.rental);
    s[B::NBRoyalty] = amount::formatWhole(f.royalty);
    s[B::NBInterest] = amount::formatWhole(f.interest);
    s[B::NBOther] = amount::formatWhole(f.otherNonBusiness);
    s[B::OtherSourceIncome] = amount::formatWhole(f.otherSourceIncome);
    s[B::OtherBusinessIncome] = amount::formatWhole(f.otherBusinessIncome);
    s[B::NALoss] = amount::formatWhole(f.nonAllowableLoss);
    s[B::NTaxIn] = amount::formatWhole(f.nonTaxableIncome);
    s[B::NonAllowExpCharges] = amount::formatWhole(f.nonAllowableExpenditure);
}

// Rebuilds the list as the lines of the other categories followed by the new ones, so an empty
// `lines` removes the category's lines. The statement's totals still need workOut afterwards. Not
// for "7": CategoryOf knows that code as well, and the box of the further deductions would get a
// total that ignores furtherDeductions.
void AdjustedIncomeRecord::setAdjustments(const QString& category, const std::vector<AdjustmentLine>& lines)
{
    const Category* cat = CategoryOf(category);
    std::vector<AdjustmentLine> kept;
    for (const AdjustmentLine& l : adjustments)
        if (l.category.trimmed() != category.trimmed())
            kept.push_back(l);
    // Copied because the category is stamped on each line, whatever the caller left in it;
    // otherwise the total below could miss the line.
    for (AdjustmentLine l : lines) {
        l.category = category.trimmed();
        kept.push_back(l);
    }
    adjustments = std::move(kept);
    // Lines of an unknown code are kept but have no box to show a total in.
    if (cat)
        statement[cat->box] = AdjustmentTotalText(adjustments, category);
}

void AdjustedIncomeRecord::setFurtherDeductions(const std::vector<FurtherDeduction>& lines)
{
    furtherDeductions = lines;
    statement[Box::FurtherDeduct] = FurtherDeductionTotalText(lines);
}

// The figures and the lines they came from are replaced together, so the list shown always belongs
// to the boxes. Call workOut afterwards.
void AdjustedIncomeRecord::applyDerivation(const ProfitLossFigures& f)
{
    ApplyDerivation(statement, f);
    takenUp = f.takenUp;
}

}  // namespace adjusted
