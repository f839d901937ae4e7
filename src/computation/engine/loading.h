#pragma once
// Loading a computation: the year's settings, then the sixteen stages that read the stored
// record and the source records and work the whole computation out through the chain.
//
// A stage is a plain function of the worksheet; the list of stages, in order, is
// loadStages(). A stage that fails stops the load: the error (ComputationError, naming the
// stage) reaches the caller, and nothing of a half-worked computation is stored.

#include "computation/engine/load_reads.h"
#include "platform/db/db.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace computation {

class Worksheet;

// The whole load of the worksheet: the year settings, the sixteen stages, and for a
// non-resident the non-resident layout, which works the tax out once more. The records that
// several stages read are read once for the load (load_reads.h); a run over several years of
// one taxpayer passes the same `taxpayer` reads to each year's load.
// With `keepReads`, what the load read stays with the worksheet after it (ws.loadReads) for a save
// that follows at once, in the same transaction, and drops it; else it is dropped at the end.
// `storedRow`, when given, is the stored TAX_COMPUTATION row of the worksheet's key as the caller
// has just read it (every column), which the load then does not read again; `known`, what the
// caller read of the row's year and reference number, so that on a server the row is read
// together with the rest.
void LoadWorksheet(Worksheet& ws, std::shared_ptr<loading::TaxpayerReads> taxpayer = nullptr, bool keepReads = false,
                   std::optional<db::Recordset> storedRow = std::nullopt,
                   std::optional<loading::KnownRowTexts> known = std::nullopt);

// Resets the working records for the computation's year (labels, limits, rebates, rates).
void LoadComputationYearSettings(Worksheet& ws);
// Runs the sixteen stages in order.
void LoadAndComputeComputation(Worksheet& ws);

struct LoadStage {
    const char* name;
    void (*run)(Worksheet&);
    // Whether the stage runs deferring (Worksheet::runDeferring): only a stage that neither
    // writes nor reads a figure below the total income.
    bool deferring = false;
    // Whether what the stage loads is only offered in the computation's windows (the preceding
    // year's reliefs, to carry forward), never taken by a figure or the save: a recomputation
    // without a window (gSilentRecalc) leaves the stage and its reads out.
    bool offeredOnly = false;
};
const std::vector<LoadStage>& loadStages();

// The stages of this engine; stage 3 is Load_StatutoryIncome (statutory.h) and stage 8
// Load_LastYearReliefs.
void LoadStoredComputation(Worksheet& ws);                   // 1: the stored record
void SettleResidenceAndBasis(Worksheet& ws);                 // 2
void GatherEmploymentAndOtherSourceIncome(Worksheet& ws);    // 4
void WorkOutAggregateIncome(Worksheet& ws);                  // 5
void LoadGiftsAndOtherDeductions(Worksheet& ws);             // 6
void LoadReliefsAndTransfers(Worksheet& ws);                 // 7
void LoadInstalments(Worksheet& ws);                         // 9
void WorkOutChargeableIncome(Worksheet& ws);                 // 10
void LoadRebates(Worksheet& ws);                             // 11
void WorkOutIncomeAtOtherRates(Worksheet& ws);               // 12
void WorkOutTax(Worksheet& ws);                              // 13
void LoadIncentiveClaimNotes(Worksheet& ws);                 // 14
void WorkOutCurrentYearLoss(Worksheet& ws);                  // 15
void SetIncomeTransferredExcludingDividends(Worksheet& ws);  // 16

// The parts of stage 7, in the order it runs them.
void LoadSectionReliefLines(Worksheet& ws);
void LoadWithdrawalItems(Worksheet& ws);
void LoadSpouseTransfers(Worksheet& ws);
void LoadPersonalReliefs(Worksheet& ws);
void LoadChildReliefs(Worksheet& ws);
void LoadPremiumReliefs(Worksheet& ws);

// Brings the scale of tax charged of a year up to date in TAX_SCHE_TAXCHARGE.
void MakeTaxScaleCurrent(Worksheet& ws, const QString& year);

}  // namespace computation
