#pragma once
// The current amounts (the qualifying cost not yet disposed of) of a taxpayer's assets set afresh
// from their qualifying cost and their disposals: every balance brought forward of the business
// source, whatever its year, and the source's additions of one year. Nothing else changes: the
// pools' figures and the computations do not read the current amounts.

#include "taxpayer/common.h"

#include <QString>

#include <functional>

namespace db {
class Connection;
}

namespace capital_allowances {

struct RecalculationCount {
    int openings = 0;
    int additions = 0;
};

// Runs in one transaction: either every current amount is rewritten or none. `progress` hears
// the steps of the run (0 to 100). Throws Refused (no "Posting" right), db::DbError, or
// std::runtime_error for a stored amount that is not a number.
RecalculationCount RecalculateCurrentAmounts(db::Connection& conn, const QString& refNo, const QString& sourceNo,
                                             const QString& ya, const taxpayer::RightCheck& allowed,
                                             const std::function<void(int)>& progress = {});

}  // namespace capital_allowances
