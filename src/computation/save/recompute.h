#pragma once
// The recomputation triggers: every window that saves or deletes source data of a taxpayer
// calls one of them, and the taxpayer's computation is worked out again and stored, with no
// window shown.
//
// A recomputation that cannot be worked out stores nothing: the error (ComputationError, its
// description ready for a message box) reaches the caller, and the stored computation stays
// as it was.

#include "platform/msgbox.h"

#include <QString>

#include <memory>
#include <optional>

namespace db {
class Connection;
}

namespace computation {

struct ComputationContext;
namespace loading {
struct TaxpayerReads;
}

// Finds the computation of a taxpayer and year (year and reference number compared trimmed),
// creating its TAX_COMPUTATION row with the identity as passed when there is none, and
// recomputes it. The new row and the recomputed figures are stored together or not at all.
// `taxpayer`, when given, holds what was read of the taxpayer's own records for the load ahead of
// it (loading::ReadAssetsAhead).
void UpdateComputation(ComputationContext& ctx, const QString& ya, const QString& prefix, const QString& refNo,
                       const QString& fileNo, const QString& name, const QString& ic,
                       std::shared_ptr<loading::TaxpayerReads> taxpayer = nullptr);
// Recomputes the computation of a taxpayer and year when there is one; nothing otherwise.
void RecalcComputation(ComputationContext& ctx, const QString& ya, const QString& prefix, const QString& refNo);
// Recomputes every computation of a taxpayer, in ascending order of year, and stores them
// together: a year that fails stops the run and none of the years is stored.
void RecalcAllComputations(ComputationContext& ctx, const QString& prefix, const QString& refNo);

// Whether RecalcAllComputations on a server reads what the loads of the taxpayer's years read of
// their own computation and year for all of them in one round trip (the default), or each load
// reads its own at its turn, as on the embedded files: for the tests and the benchmark.
void setYearsReadAhead(bool on);

// Works out the computation of a key with no window and stores it (the recompute of a
// trigger; the opening-balance windows call it with a key of their own).
void RecomputeComputation(ComputationContext& ctx, qint64 key);

// Takes back the balancing charge and allowance that a business source's disposals gave the
// stored figures of a year, before the recomputation that follows a delete of disposals. The
// recomputation works them out again from the disposals the source still has in the year; a
// source left without any keeps its stored figures (the user may have typed them), which would
// otherwise be those of the disposals that are gone.
void ForgetBalancingAdjustments(db::Connection& main, const QString& refNo, const QString& ya,
                                const QString& sourceNo);

// The program's connections and user, for data windows that run a trigger inside a save of
// their own.
ComputationContext ProgramContext();

// What a trigger run on the program's connections gives its window: true when the
// computation was stored (or, for RecalcComputation, when nothing failed); a failure's
// description as the box the window shows (no title, a critical icon).
struct Recomputed {
    std::optional<msgbox::Box> failure;
    explicit operator bool() const { return !failure; }
};

// The same triggers for the data windows, on the program's connections and user; nothing is
// shown.
Recomputed UpdateComputation(const QString& ya, const QString& prefix, const QString& refNo, const QString& fileNo,
                             const QString& name, const QString& ic);
Recomputed RecalcComputation(const QString& ya, const QString& prefix, const QString& refNo);
Recomputed RecalcAllComputations(const QString& prefix, const QString& refNo);

}  // namespace computation
