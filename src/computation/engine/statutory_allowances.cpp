// The reinvestment-allowance (Schedule 7A) and export-allowance lists of the business and
// partnership sources: the movement of each source's allowance over the year, the total boxes
// of the reinvestment allowance and the check that stops a save while an allowance is
// over-utilised.

#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "platform/msgbox.h"

namespace computation {

using namespace statutory;

namespace {

// The total boxes of one reinvestment-allowance tab.
struct RABoxes {
    Fig balbf;
    Fig reinvest;
    Fig balReIn;
    Fig utilised;
    Fig balcf;
    Fig withdrawal;
    Fig adjustment;
};
constexpr RABoxes kBusinessBoxes{Fig::txtRABalbf, Fig::txtRAReinvest,   Fig::txtRABalReIn,   Fig::txtRAUtilised,
                                 Fig::txtRABalcf, Fig::txtRAWithdrawal, Fig::txtRAAdjustment};
constexpr RABoxes kPartnershipBoxes{Fig::txtRABalbf_P,     Fig::txtRAReinvest_P, Fig::txtRABalReIn_P,
                                    Fig::txtRAUtilised_P,  Fig::txtRABalcf_P,    Fig::txtRAWithdrawal_P,
                                    Fig::txtRAAdjustment_P};

enum class RARule { Business, Partnership };

// The total of a partnership source's row: brought forward and the year's, less the withdrawal
// whatever its size, never below 0.
double partnershipRATotal(double bf, double year, double withdrawal)
{
    const double total = bf + year - withdrawal;
    return total < 0 ? 0 : total;
}

void refreshRA(Worksheet& ws, std::vector<RARow>& list, const char* name, const RABoxes& boxes, RARule rule)
{
    if (list.empty())
        return;
    double sumBf = 0, sumYear = 0, sumTotal = 0, sumUtilised = 0, sumCf = 0, sumWithdrawal = 0, sumAdjustment = 0;
    for (RARow& r : list) {
        const double bf = num(r[RARow::BalanceBF], name, RARow::BalanceBF);
        const double year = num(r[RARow::ForTheYear], name, RARow::ForTheYear);
        const double utilised = num(r[RARow::Utilised], name, RARow::Utilised);
        const double withdrawal = num(r[RARow::Withdrawal], name, RARow::Withdrawal);
        const double adjustment = num(r[RARow::Adjustment], name, RARow::Adjustment);
        double total = 0;
        double cf = 0;
        if (rule == RARule::Business) {
            // A withdrawal reduces only the balance brought forward, never the year's allowance.
            total = bf - withdrawal > 0 ? bf + year - withdrawal : year;
            cf = total - utilised - adjustment > 0 ? total - utilised - adjustment : 0;
            if (total < 0)
                total = 0;
        } else {
            cf = bf + year - withdrawal - utilised - adjustment;
            total = partnershipRATotal(bf, year, withdrawal);
            if (cf < 0)
                cf = 0;
        }
        r[RARow::ForTheYear] = whole(year);
        r[RARow::Total] = whole(total);
        r[RARow::Utilised] = whole(utilised);
        r[RARow::BalanceCF] = whole(cf);

        sumBf += bf;
        sumYear += year;
        sumTotal += total;
        sumUtilised += utilised;
        sumCf += cf;
        sumWithdrawal += withdrawal;
        sumAdjustment += adjustment;
        // The boxes follow every row; the first four run the balance rule of the tab.
        ws.set(boxes.balbf, whole(sumBf));
        ws.set(boxes.reinvest, whole(sumYear));
        ws.set(boxes.balReIn, whole(sumTotal));
        ws.set(boxes.utilised, whole(sumUtilised));
        ws.set(boxes.balcf, whole(sumCf));
        ws.set(boxes.withdrawal, whole(sumWithdrawal));
        ws.set(boxes.adjustment, whole(sumAdjustment));
    }
    ws.changed(name);
}

void raBalance(Worksheet& ws, const RABoxes& boxes)
{
    for (Fig f : {boxes.balbf, boxes.reinvest, boxes.balReIn, boxes.utilised})
        ws.numericGuard(f);
    ws.set(boxes.balReIn, whole(ws.value(boxes.balbf) + ws.value(boxes.reinvest) - ws.value(boxes.withdrawal)));
    // No floor: an over-utilised allowance shows as a negative balance.
    ws.set(boxes.balcf, whole(ws.value(boxes.balReIn) - ws.value(boxes.utilised) - ws.value(boxes.adjustment)));
}

void refreshEA(Worksheet& ws, std::vector<EARow>& list, const char* name)
{
    for (EARow& r : list) {
        r[EARow::Total] = whole(num(r[EARow::BalanceBF], name, EARow::BalanceBF) +
                                num(r[EARow::ForTheYear], name, EARow::ForTheYear));
        r[EARow::BalanceCF] =
            whole(num(r[EARow::Total], name, EARow::Total) - num(r[EARow::Utilised], name, EARow::Utilised));
        // An over-utilised allowance is refused in the dialog; here it carries nothing forward.
        if (num(r[EARow::BalanceCF], name, EARow::BalanceCF) < 0)
            r[EARow::BalanceCF] = QStringLiteral("0");
    }
    ws.changed(name);
}

}  // namespace

double PartnershipRAAvailable(const RARow& r)
{
    const char* name = "lstRAPartnership";
    const double available = partnershipRATotal(num(r[RARow::BalanceBF], name, RARow::BalanceBF),
                                                num(r[RARow::ForTheYear], name, RARow::ForTheYear),
                                                num(r[RARow::Withdrawal], name, RARow::Withdrawal)) -
                             num(r[RARow::Adjustment], name, RARow::Adjustment);
    return available < 0 ? 0 : available;
}

double PartnershipEAAvailable(const EARow& r)
{
    const char* name = "lstEAPartnership";
    const double available =
        num(r[EARow::BalanceBF], name, EARow::BalanceBF) + num(r[EARow::ForTheYear], name, EARow::ForTheYear);
    return available < 0 ? 0 : available;
}

void RefreshRA_Business(Worksheet& ws)
{
    refreshRA(ws, ws.statutory->lstRABusiness, "lstRABusiness", kBusinessBoxes, RARule::Business);
}

void RefreshRA_Partnership(Worksheet& ws)
{
    refreshRA(ws, ws.statutory->lstRAPartnership, "lstRAPartnership", kPartnershipBoxes, RARule::Partnership);
}

void Calculate_RABalance_Business(Worksheet& ws)
{
    raBalance(ws, kBusinessBoxes);
}

void Calculate_RABalance_Partnership(Worksheet& ws)
{
    raBalance(ws, kPartnershipBoxes);
}

std::optional<msgbox::Box> Check_RAUtilised(const Worksheet& ws)
{
    const auto refusal = [](const QString& text) {
        return msgbox::Box{text, msgbox::vbCritical | msgbox::vbOKOnly, msgbox::appTitle()};
    };
    for (const RARow& r : ws.statutory->lstRABusiness)
        if (lenient(r[RARow::BalanceCF]) < 0)
            return refusal(
                QStringLiteral("The Reinvestment Allowance (Business) Utilised during the year is cannot greater "
                               "than Reinvestment Allowance (Business) Total !"));
    for (const RARow& r : ws.statutory->lstRAPartnership)
        if (lenient(r[RARow::BalanceCF]) < 0)
            return refusal(
                QStringLiteral("The Reinvestment Allowance (Partnership) Utilised during the year is cannot "
                               "greater than Reinvestment Allowance (Partnership) Total !"));
    return std::nullopt;
}

void RefreshEA_Business(Worksheet& ws)
{
    refreshEA(ws, ws.statutory->lstEABusiness, "lstEABusiness");
}

void RefreshEA_Partnership(Worksheet& ws)
{
    refreshEA(ws, ws.statutory->lstEAPartnership, "lstEAPartnership");
}

namespace {

double sumEA(const Worksheet& ws, int column)
{
    double sum = 0;
    for (const EARow& r : ws.statutory->lstEABusiness)
        sum += lenient(r[column]);
    for (const EARow& r : ws.statutory->lstEAPartnership)
        sum += lenient(r[column]);
    return sum;
}

}  // namespace

double Total_EAUtilised(const Worksheet& ws)
{
    return sumEA(ws, EARow::Utilised);
}

double Total_EABalanceCF(const Worksheet& ws)
{
    return sumEA(ws, EARow::BalanceCF);
}

}  // namespace computation
