/*
 * Works out one year's allowance on the cost still held, capped at the value left, and repeats it
 * year by year to carry a written-down value forward.
 */
#include "computation/engine/allowance_rule.h"

#include "platform/amount.h"

#include <algorithm>

namespace capital_allowances {

double AnnualAllowance(double ratePercent, double costHeld, double writtenDownValueLeft)
{
    double a = amount::round(ratePercent / 100.0 * costHeld, 2);
    if (writtenDownValueLeft < a)
        a = writtenDownValueLeft;
    // Disposals worth more than what was left give a balancing charge, never a negative allowance.
    return std::max(0.0, amount::round(a, 2));
}

double WrittenDownValueBroughtForward(double twdv, double ratePercent, double cost, int fromYear, int reportYear,
                                      const std::function<YearMovement(int year)>& movementOf)
{
    double t = twdv;
    // The report year itself is excluded: 1000 at 20 percent on a cost of 1000, from 2001 to 2003
    // without movements, gives 800, then 600.
    for (int year = fromYear; year < reportYear; ++year) {
        const YearMovement m = movementOf ? movementOf(year) : YearMovement{};
        const double left = t - m.valueDisposed - m.initialAllowance;
        const double a = AnnualAllowance(ratePercent, cost - m.costDisposedToDate, left);
        t = amount::round(left - a, 2);
        // A year that disposes of more than was left also ends here, as 0.
        if (t <= 0)
            return 0;
    }
    return t;
}

}  // namespace capital_allowances
