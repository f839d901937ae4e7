#include "capital_allowances/pool.h"

#include "computation/engine/allowance_rule.h"

namespace capital_allowances {

double PoolFigures::annualAllowance(double rate) const
{
    return AnnualAllowance(rate, qualifyingExpenditure(), residualValue());
}

Pool OpeningBalance::pool() const
{
    bool ok = false;
    const double r = rate.trimmed().toDouble(&ok);
    return Pool{refNo.trimmed(), purchaseYa.trimmed(), ok ? r : 0, sourceNo.trimmed()};
}

}  // namespace capital_allowances
