// The statutory income of each business source and the business totals of the computation,
// with the reinvestment allowance (Schedule 7A) and the export allowance each source may use.

#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "law/partner_incentives.h"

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

QString yearOf(const Worksheet& ws)
{
    return ws.gCurComputation.YA.trimmed();
}

}  // namespace

std::optional<double> BusinessSch7ASetOff(const QString& ya, double forTheYear, double broughtForward, double statutory,
                                          double rate, double restriction)
{
    // An allowance brought forward that earlier years left unabsorbed is set off in the later
    // years within the same restriction, whether or not the year has one of its own.
    if (forTheYear == 0 && restriction == 0 && broughtForward <= 0)
        return std::nullopt;
    const double available = wholeValue(forTheYear + broughtForward);
    double limit = 0;
    if (rate != 0)
        limit = wholeValue(statutory * (rate / 100));
    else if (restriction != 0)
        limit = std::min(restriction, std::max(0.0, statutory));
    else
        limit = wholeValue(statutory * (law::partnerIncentiveSetOffRate(ya, law::PartnerIncentive::Schedule7A) / 100));
    return limit > available ? available : limit;
}

std::optional<BusinessExports> BusinessExportsSetOff(const QString& ya, const BusinessExportsFigures& f,
                                                     double statutory, double sch7A, double exempted)
{
    if (f.storedTotal == 0 && f.storedRestriction == 0 && f.broughtForward <= 0)
        return std::nullopt;
    BusinessExports e;
    const double increase = f.current - f.previous;
    e.allowance = increase < 0 ? 0 : wholeValue(increase * (f.rate1 / 100));
    e.total = wholeValue(f.broughtForward + e.allowance);
    const double rate =
        f.rate2 != 0 ? f.rate2 : law::partnerIncentiveSetOffRate(ya, law::PartnerIncentive::IncreasedExports);
    e.restriction = wholeValue(statutory * (rate / 100));
    // Set off after the Schedule 7A allowance (and the income exempted), within what they leave of
    // the statutory income: the rest is carried forward, not recorded as utilised.
    const double left = statutory - std::max(0.0, sch7A) - std::min(std::max(0.0, exempted), std::max(0.0, statutory));
    e.setOff = std::min(e.restriction <= e.total ? e.restriction : e.total, std::max(0.0, left));
    return e;
}

double Calculate_Sch7A_Business(const Worksheet& ws, size_t row)
{
    const BusinessRow& b = ws.statutory->lstView.at(row);
    return BusinessSch7ASetOff(yearOf(ws), cell(b, B::QCExpenditureAmount), cell(b, B::BalancingAllowance),
                               cell(b, B::StatutoryBusinessIncome), cell(b, B::RestrictionRate),
                               cell(b, B::RestrictionAmount))
        .value_or(0);
}

double Calculate_EA_Business(Worksheet& ws, size_t row)
{
    BusinessRow& b = ws.statutory->lstView.at(row);
    BusinessExportsFigures f;
    f.broughtForward = cell(b, B::EABalbf);
    f.current = cell(b, B::EACurr);
    f.previous = cell(b, B::EAPrev);
    f.rate1 = cell(b, B::EARate1);
    f.rate2 = cell(b, B::EARate2);
    f.storedTotal = cell(b, B::EATotal);
    f.storedRestriction = cell(b, B::EARestrict);
    const std::optional<BusinessExports> e = BusinessExportsSetOff(yearOf(ws), f, cell(b, B::StatutoryBusinessIncome),
                                                                   cell(b, B::RAUtilised), cell(b, B::IncomeExempted));
    if (!e)
        return 0;
    b[B::EAAllowance] = whole(e->allowance);
    b[B::EATotal] = whole(e->total);
    b[B::EARestrict] = whole(e->restriction);
    return e->setOff;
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
        if (const std::optional<double> ra = BusinessSch7ASetOff(
                yearOf(ws), cell(b, B::QCExpenditureAmount), cell(b, B::BalancingAllowance),
                cell(b, B::StatutoryBusinessIncome), cell(b, B::RestrictionRate), cell(b, B::RestrictionAmount)))
            b[B::RAUtilised] = whole(*ra);
        b[B::NetStatutoryIncome] =
            whole(cell(b, B::StatutoryBusinessIncome) - cell(b, B::RAUtilised) - cell(b, B::IncomeExempted));
    }
    ws.changed("lstView");
}

}  // namespace computation
