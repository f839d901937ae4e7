// The worksheet's save as a whole: the checks and the question before a user's save, the
// steps in their order inside one transaction, and what a save driven by the program hands on.

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/statutory_steps.h"
#include "computation/save/computation_store.h"
#include "computation/save/save_steps.h"
#include "computation/save/worksheet_lists.h"
#include "computation/save/worksheet_save.h"
#include "law/captions.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "platform/db/record_version.h"
#include "taxpayer/common.h"

namespace computation {

bool gPLSaving = false;

namespace {

std::function<void(const QString&)>& profitLossReceiver()
{
    static std::function<void(const QString&)> receiver;
    return receiver;
}

QString whole(const Worksheet& ws, Fig figure)
{
    return amount::formatWhole(save::amountValue(ws.text(figure), figureName(figure).data()));
}

}  // namespace

void setProfitLossReceiver(std::function<void(const QString&)> receiver)
{
    profitLossReceiver() = std::move(receiver);
}

bool IsUserSave(const Worksheet& ws)
{
    return ws.text(Fig::txtBtnCheck) == QLatin1String("False");
}

QString ZeroInstalmentsQuestion(const QString& goesOn)
{
    return QStringLiteral(
               "Is your instalment made figure equal to RM 0.00 ?\n\n"
               "No instalment or deduction paid is entered for this year of assessment.\n"
               "Yes: none was paid; %1.\n"
               "No: nothing is done; enter what was paid in \"G.1   Deduction / Tax Instalment "
               "Settled\" first.")
        .arg(goesOn);
}

WorksheetSaveCheck ConfirmWorksheetSave(const Worksheet& ws)
{
    WorksheetSaveCheck check;
    if (!ws.gSilentRecalc) {
        check.refusal = Check_RAUtilised(ws);
        if (check.refusal)
            return check;
    }
    if (IsUserSave(ws)) {
        const double instalments = amount::parse(ws.text(Fig::txtInstallmentsSelf).trimmed()) +
                                   amount::parse(ws.text(Fig::txtInstallmentsFrom).trimmed());
        if (instalments == 0)
            check.question = msgbox::Box{ZeroInstalmentsQuestion(QStringLiteral("saves the computation as it stands")),
                                         msgbox::vbYesNo | msgbox::vbQuestion, msgbox::appTitle()};
    }
    return check;
}

namespace {

// The carry-forward notes of the incentive lines; a later note of a line replaces an earlier
// one. Notes of no line (other than the section 43 note) are not kept.
save::IncentiveClaims incentiveNotes(const Worksheet& ws)
{
    save::IncentiveClaims claims{};
    for (const NoteItem& n : ws.lvNote) {
        if (n.key == QLatin1String("5"))
            continue;
        bool ok = false;
        const int line = n.key.trimmed().toInt(&ok);
        if (ok && line >= 1 && line <= 6)
            claims[static_cast<size_t>(line)].carriedForward = n.value;
    }
    return claims;
}

// The claims and balances of the incentive lines as the worksheet shows them; `exempted` is
// what the source records exempt.
void fillIncentiveClaims(const Worksheet& ws, save::IncentiveClaims& claims, double exempted)
{
    for (int n = 1; n <= 6; ++n)
        claims[static_cast<size_t>(n)].type = law::incentiveClaimLabel(n);
    claims[1].claim = amount::formatWhole(save::amountValue(ws.text(Fig::txtRAUtilised), "txtRAUtilised") +
                                          save::amountValue(ws.text(Fig::txtRAUtilised_P), "txtRAUtilised_P"));
    claims[1].carriedForward = amount::formatWhole(save::amountValue(ws.text(Fig::txtRABalcf), "txtRABalcf") +
                                                   save::amountValue(ws.text(Fig::txtRABalcf_P), "txtRABalcf_P"));
    claims[2].claim = amount::formatWhole(Total_EAUtilised(ws));
    claims[2].carriedForward = amount::formatWhole(Total_EABalanceCF(ws));
    claims[3].claim = whole(ws, Fig::txtProspecting);
    claims[4].claim = whole(ws, Fig::txtQualifyAgri);
    claims[5].claim.clear();
    claims[5].carriedForward = whole(ws, Fig::txtPerintis_Exempted);
    claims[6].claim.clear();
    claims[6].carriedForward = amount::formatWhole(exempted);
}

// The stored row of the computation, read inside the save's transaction with the taxpayer
// locked, and checked against the version the worksheet was loaded from.
db::Recordset lockedStoredRow(Worksheet& ws, const save::Target& t, const db::RecordVersion* loaded)
{
    db::Recordset stored = loading::storedComputationRow(ws, t.key);
    if (!stored.next())
        throw ComputationError(QStringLiteral("The computation %1 no longer exists; nothing was stored.").arg(t.key));
    // One save of a taxpayer's computation at a time, as the recomputations run.
    taxpayer::LockTaxpayer(t.db, stored.text(QStringLiteral("TC_REF_NO")));
    // A window's worksheet holds figures read when it was loaded: a computation that changed
    // since is not overwritten with them.
    if (loaded && loaded->isRead())
        db::checkUnchanged(t.db, ComputationRows(t.key), *loaded);
    return stored;
}

// The lines of the computation's deductions, reliefs and rebates.
void saveDeductionLines(Worksheet& ws, const save::Target& t, const QString& refNo, const QString& ya)
{
    const ComputationRecord& rec = ws.gCurComputation;
    save::saveGifts(t, rec);
    save::saveOtherDeductions(t, ws.lvOther);
    save::saveIncomeAtOtherRates(t, rec, ws.text(Fig::txtTotalIncomeTax), refNo, ya, ws.IsNonResident,
                                 ws.text(Fig::txtOtherGain));
    save::saveReliefs(t, rec);
    save::saveChildReliefs(t, rec);
    save::savePremiumReliefs(t, rec);
    save::saveRebates(t, rec);
    save::saveRebateDetails(t, rec);
}

}  // namespace

store::Answer SaveComputation(Worksheet& ws, db::RecordVersion* loaded)
{
    return store::Answered([&] {
        db::Connection& db = ws.db();
        const save::Target t{db, loading::computationKey(ws), &ws};
        const QString refNo = ws.text(Fig::txtRefNo).trimmed();
        const QString ya = ws.text(Fig::txtYA).trimmed();
        const SourceLists lists = sourceListsOf(ws);
        save::IncentiveClaims claims = incentiveNotes(ws);

        db::Transaction tx(db);
        db::Recordset stored = lockedStoredRow(ws, t, loaded);
        // A save that follows its load in one transaction, with the taxpayer locked before the
        // load read the row, compares with that row and writes only what changed.
        StoreComputationRecord(ws, ws.loadReads ? &stored : nullptr);
        save::saveAdjustedLosses(t, lists);
        save::saveSectionReliefLines(t, ws.lstviewTax, ws.LstViewtax2);
        save::saveAllowanceItems(t, ws.lvWithdrawal);
        const std::optional<db::Recordset> adjusted =
            loading::readByLoad(ws, loading::kAdjustedIncomeOfYear, {ya, refNo});
        const double exempted = save::writeBackSourceRecords(db, refNo, ya, lists, adjusted ? &*adjusted : nullptr);
        save::saveNotionalAllowances(db, ws.notionalAllowances);
        saveDeductionLines(ws, t, refNo, ya);
        fillIncentiveClaims(ws, claims, exempted);
        save::saveIncentiveClaims(t, claims);
        const db::RecordVersion saved =
            loaded && loaded->isRead() ? ComputationVersion(db, t.key) : db::RecordVersion();
        tx.commit();
        if (loaded)
            *loaded = saved;
    });
}

void ToUpdate_IncomeCalc(Worksheet& ws)
{
    // Without a version read nothing can be stale: the answer is stored, or the failure thrown.
    SaveComputation(ws);
    if (gPLSaving && profitLossReceiver())
        profitLossReceiver()(DisallowedExpenses(sourceListsOf(ws)));
}

store::Answer DeleteComputation(db::Connection& conn, qint64 key)
{
    return store::Answered([&] {
        db::Transaction tx(conn);
        // Its own row first, as a save takes it first: a save of the same computation on another
        // workstation waits for the delete instead of holding lines the delete needs.
        for (const db::RecordRows& part : ComputationRows(key))
            conn.deleteRows(part.table, part.match);
        tx.commit();
    });
}

}  // namespace computation
