// The statutory income of each business source and the business totals of the computation,
// with the reinvestment allowance (Schedule 7A) and the export allowance each source may use.

#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"

#include <algorithm>
#include <cmath>

namespace computation {

using namespace statutory;
using B = BusinessRow;

namespace {

double cell(const BusinessRow& b, int column)
{
    return num(b[column], "lstView", column);
}

}  // namespace

double Calculate_Sch7A_Business(const Worksheet& ws, size_t row)
{
    const BusinessRow& b = ws.statutory->lstView.at(row);
    // A row whose stored allowance for the year and restriction are both 0 uses none this
    // year, even with an allowance brought forward.
    if (cell(b, B::QCExpenditureAmount) == 0 && cell(b, B::RestrictionAmount) == 0)
        return 0;
    const double available = wholeValue(cell(b, B::QCExpenditureAmount) + cell(b, B::BalancingAllowance));
    const double restriction = wholeValue(cell(b, B::StatutoryBusinessIncome) * (cell(b, B::RestrictionRate) / 100));
    return restriction > available ? available : restriction;
}

double Calculate_EA_Business(Worksheet& ws, size_t row)
{
    BusinessRow& b = ws.statutory->lstView.at(row);
    if (cell(b, B::EATotal) == 0 && cell(b, B::EARestrict) == 0)
        return 0;
    const double increase = cell(b, B::EACurr) - cell(b, B::EAPrev);
    b[B::EAAllowance] = increase < 0 ? QStringLiteral("0") : whole(increase * (cell(b, B::EARate1) / 100));
    b[B::EATotal] = whole(cell(b, B::EABalbf) + cell(b, B::EAAllowance));
    b[B::EARestrict] = whole(cell(b, B::StatutoryBusinessIncome) * (cell(b, B::EARate2) / 100));
    const double restrict = cell(b, B::EARestrict);
    const double total = cell(b, B::EATotal);
    return restrict <= total ? restrict : total;
}

void Calculate_BusinessSourceIncome(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    for (size_t i = 0; i < s.lstView.size(); ++i) {
        {
            BusinessRow& b = s.lstView[i];
            b[B::Total] = whole(cell(b, B::AdjustedBusinessIncome) + cell(b, B::BalancingCharge));
            b[B::StatutoryBusinessIncome] = whole(cell(b, B::Total) - cell(b, B::CapitalAllowances));
        }
        const double ra = Calculate_Sch7A_Business(ws, i);
        s.lstView[i][B::RAUtilised] = whole(ra);
        const double ea = Calculate_EA_Business(ws, i);
        s.lstView[i][B::EAAbsorbed] = whole(ea);

        // The source's rows of the allowance lists take the year's allowances and the amounts
        // utilised (the section 4(a) row has none).
        if (!s.lstView[i].item().isEmpty()) {
            const int r = companionRow(s.lstView, i, s.lstRABusiness);
            if (r >= 0) {
                s.lstRABusiness[static_cast<size_t>(r)][RARow::ForTheYear] = s.lstView[i][B::QCExpenditureAmount];
                s.lstRABusiness[static_cast<size_t>(r)][RARow::Utilised] = s.lstView[i][B::RAUtilised];
                RefreshRA_Business(ws);
            }
            const int e = companionRow(s.lstView, i, s.lstEABusiness);
            if (e >= 0) {
                s.lstEABusiness[static_cast<size_t>(e)][EARow::ForTheYear] = s.lstView[i][B::EAAllowance];
                s.lstEABusiness[static_cast<size_t>(e)][EARow::Utilised] = s.lstView[i][B::EAAbsorbed];
                RefreshEA_Business(ws);
            }
        }

        // Net statutory income: the withdrawal of reinvestment allowance is added back even
        // where the allowances absorb the whole statutory income.
        BusinessRow& b = s.lstView[i];
        double statutory = cell(b, B::StatutoryBusinessIncome);
        const double r = cell(b, B::RAUtilised);
        double exempted = cell(b, B::IncomeExempted);
        const double e = cell(b, B::EAAbsorbed);
        const double w = cell(b, B::WithdrawalRA);
        if (r + exempted + e >= statutory) {
            if (exempted > statutory) {
                b[B::IncomeExempted] = b[B::StatutoryBusinessIncome];
                exempted = statutory;
            }
            const double net = statutory - r - exempted - e + w;
            b[B::NetStatutoryIncome] = net < 0 ? QStringLiteral("0") : whole(net);
        } else {
            b[B::NetStatutoryIncome] = whole(statutory - r - exempted - e + w);
        }
    }
}

void Calculate_StatutoryIncome_Business(Worksheet& ws)
{
    double currentYearLoss = 0;
    double raTotal = 0;
    double netTotal = 0;
    for (const BusinessRow& b : ws.statutory->lstView) {
        if (isNum(b[B::AdjustedIncomeLoss])) {
            const double v = lenient(b[B::AdjustedIncomeLoss]);
            if (v < 0)
                currentYearLoss = wholeValue(currentYearLoss + std::fabs(v));
        }
        if (isNum(b[B::RAUtilised]))
            raTotal += lenient(b[B::RAUtilised]);
        if (isNum(b[B::NetStatutoryIncome]))
            netTotal = wholeValue(netTotal + lenient(b[B::NetStatutoryIncome]));
    }
    ws.set(Fig::txtRAUtilised, whole(raTotal));
    ws.set(Fig::txtStatBusiness, whole(netTotal));
    ws.set(Fig::txtCYBusinessLoss, whole(currentYearLoss));
    const double aggregate = ws.value(Fig::txtAggregateIncome_1);
    const double loss = ws.value(Fig::txtCurrentYrLoss);
    ws.set(Fig::txtCurrBsLoss, whole(std::min(aggregate, loss)));
    ws.changed("lstView");
}

void Refresh_StatutoryIncome_Business(Worksheet& ws)
{
    // The shorter rule: no export allowance, no withdrawal, no cut of the income exempted and
    // no floor; the full rule of the next load overtakes it.
    for (BusinessRow& b : ws.statutory->lstView) {
        b[B::Total] = whole(cell(b, B::AdjustedBusinessIncome) + cell(b, B::BalancingCharge));
        b[B::StatutoryBusinessIncome] = whole(cell(b, B::Total) - cell(b, B::CapitalAllowances));
        if (cell(b, B::QCExpenditureAmount) != 0 || cell(b, B::RestrictionAmount) != 0) {
            const double available = wholeValue(cell(b, B::QCExpenditureAmount) + cell(b, B::BalancingAllowance));
            const double restriction =
                wholeValue(cell(b, B::StatutoryBusinessIncome) * cell(b, B::RestrictionRate) / 100);
            b[B::RAUtilised] = whole(std::min(available, restriction));
        }
        b[B::NetStatutoryIncome] =
            whole(cell(b, B::StatutoryBusinessIncome) - cell(b, B::RAUtilised) - cell(b, B::IncomeExempted));
    }
    ws.changed("lstView");
}

}  // namespace computation
