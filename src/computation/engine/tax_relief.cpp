// The foreign tax reliefs under sections 132 and 133, the total income with pioneer income,
// and the tax payable or repayable after the deductions and reliefs.

#include "computation/engine/Worksheet.h"
#include "computation/engine/statutory.h"
#include "platform/amount.h"

#include <cmath>

namespace computation {

namespace {

// The foreign income of a relief's lines and the foreign tax deducted from it, each line's
// amounts rounded to the sen.
struct ForeignLines {
    double income = 0;
    double tax = 0;
};

template <class Line>
ForeignLines foreignLines(const std::vector<Line>& lines, QString Line::*income)
{
    ForeignLines out;
    for (const Line& l : lines) {
        out.income += amount::round(amount::parseOrZero(l.*income), 2);
        out.tax += amount::round(amount::parseOrZero(l.taxDeducted), 2);
    }
    return out;
}

}  // namespace

double ForeignTaxShare(double x, double totalIncome, double taxCharged)
{
    // Without total income there is no tax for the foreign income to bear.
    if (totalIncome == 0)
        return 0;
    return x / totalIncome * taxCharged;
}

double ForeignTaxRelief(double income, double foreignTax, double totalIncome, double taxCharged, bool section133)
{
    const double limit = section133 ? foreignTax / 2 : foreignTax;
    const double u = ForeignTaxShare(income, totalIncome, taxCharged);
    return u > limit ? limit : u;
}

double TotalIncomeForRelief(const Worksheet& ws)
{
    // His total income with what a joint assessment brings over from the spouse: the income the
    // chargeable income is worked out from before the reliefs come off.
    return amount::round(ws.number(Fig::txtTotalIncome_1) + ws.number(Fig::txtIncomeTransferFrom), 2);
}

void ReCalTaxrelief(Worksheet& ws)
{
    const double totalIncome = TotalIncomeForRelief(ws);
    const double taxCharged = amount::round(ws.number(Fig::txtTotalTaxCharged), 2);

    // Section 132: the tax on the foreign statutory income, at most the foreign tax deducted.
    if (!ws.lstviewTax.empty()) {
        const ForeignLines lines = foreignLines(ws.lstviewTax, &Sec132Line::statutoryIncome);
        ws.set(Fig::txtSec132,
               amount::formatTwo(ForeignTaxRelief(lines.income, lines.tax, totalIncome, taxCharged, false)));
        ws.set(Fig::lbls132, ws.text(Fig::txtSec132));
    }
    // Section 133: the tax on the foreign gross income, at most half the foreign tax deducted.
    if (!ws.LstViewtax2.empty()) {
        const ForeignLines lines = foreignLines(ws.LstViewtax2, &Sec133Line::gross);
        ws.set(Fig::txtSec133,
               amount::formatTwo(ForeignTaxRelief(lines.income, lines.tax, totalIncome, taxCharged, true)));
        ws.set(Fig::lbls133, ws.text(Fig::txtSec133));
    }
}

void RefreshData(Worksheet& ws)
{
    // A relief worked out from its lines replaces what the user typed over it.
    if (!ws.lstviewTax.empty())
        ws.set(Fig::txtSec132, ws.text(Fig::lbls132));
    if (!ws.LstViewtax2.empty())
        ws.set(Fig::txtSec133, ws.text(Fig::lbls133));
}

void Calculate_TotalIncomeWithPioneer(Worksheet& ws)
{
    ws.numericGuard(Fig::txtTotal, "0.00");
    ws.numericGuard(Fig::txtPerintis, "0.00");
    // The total income is whole ringgit, and so is its 0 when there is none.
    const double sum = ws.value(Fig::txtPerintis) + ws.value(Fig::txtTotal);
    ws.set(Fig::txtTotalIncome_0, sum > 0 ? amount::formatWhole(sum) : QStringLiteral("0"));
}

void Calculate_TaxPayable(Worksheet& ws)
{
    ws.numericGuard(Fig::txtTolakan, "0.00");
    ws.numericGuard(Fig::txtTotalTaxCharged, "0.00");
    const double d = ws.value(Fig::txtTotalTaxCharged) - ws.value(Fig::txtTolakan);
    if (d > 0) {
        ws.set(Fig::txtTaxPayable, amount::formatTwo(d));
        ws.set(Fig::txtTaxRepayment, QStringLiteral("0.00"));
    } else {
        ws.set(Fig::txtTaxPayable, QStringLiteral("0.00"));
        ws.set(Fig::txtTaxRepayment, amount::formatTwo(std::fabs(d)));
    }
    ws.set(Fig::txtIncomeTaxPayable, ws.text(Fig::txtTaxPayable));
}

}  // namespace computation
