#pragma once
// What a computation works with: the connections and the user. Passed explicitly, so that the
// engine runs the same from a window, from a recomputation after a save, from a test or from
// the command line.

#include "platform/failure.h"

#include <QString>

namespace db {
class Connection;
}

namespace computation {

struct TaxScalesOfRun;

struct ComputationContext {
    explicit ComputationContext(db::Connection& mainConnection) : main(mainConnection) {}

    // The main database (MOVREL_B): the computation, its detail tables and the source records.
    db::Connection& main;
    // The capital-allowance database (MOVREL_CA_B); none when it is not open.
    db::Connection* capitalAllowance = nullptr;
    // The partnership databases (MOVREL_P, MOVREL_CA_P); none when they are not open.
    db::Connection* partnership = nullptr;
    db::Connection* partnershipCapitalAllowance = nullptr;
    // The current user.
    QString userId;
    // The scale of tax charged of each year as a run of many computations in one transaction
    // found it (the year end): brought up to date and read at its first computation of a year,
    // taken as it stands at the others. None: each computation brings it up to date itself.
    TaxScalesOfRun* taxScalesOfRun = nullptr;
};

// A computation that could not be worked out. The description is what a message box shows.
class ComputationError : public platform::Failure {
public:
    using platform::Failure::Failure;
};

}  // namespace computation
