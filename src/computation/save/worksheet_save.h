#pragma once
// Storing a worked-out computation: the worksheet's figures into its TAX_COMPUTATION row, the
// detail lines into the computation's detail tables, and the allowance figures back into the
// business and partnership source records. One save path serves the user's Save, the
// recomputation after another window saved source data, and the recomputation that the
// profit-and-loss window drives while it re-saves its adjusted income; the three write the
// same rows.
//
// The whole save is one transaction: a save that fails leaves the stored computation, its
// detail lines and the source records as they were.

#include "platform/db/store_answer.h"

#include <QString>

#include <functional>
#include <optional>

namespace db {
class Connection;
class RecordVersion;
}  // namespace db

namespace computation {

class Worksheet;
struct SourceLists;

// True while the profit-and-loss window re-saves the adjusted income of its business sources;
// each re-save recomputes the computation, and the save hands the profit-and-loss window the
// disallowed expenses the computation took.
extern bool gPLSaving;
// The profit-and-loss window's receiver of that figure (none while that window is not open).
void setProfitLossReceiver(std::function<void(const QString& disallowedExpenses)> receiver);

// Whether the save is the user's, which alone is checked and asked: the worksheet's
// txtBtnCheck holds exactly "False" (a recomputation puts "True" there).
bool IsUserSave(const Worksheet& ws);

// The checks and the question that come before a save, as the boxes the window shows: the
// reinvestment-allowance check unless the program drives the worksheet (a refusal: the save does
// not go on), then for the user's save the question whether instalments of RM 0.00 are right
// when both instalment boxes add up to 0 (Yes alone lets the save go on). Neither: it goes on.
struct WorksheetSaveCheck {
    std::optional<msgbox::Box> refusal;
    std::optional<msgbox::Box> question;
};
WorksheetSaveCheck ConfirmWorksheetSave(const Worksheet& ws);
// The question asked when a computation holds no instalments paid, saying what each answer does:
// Yes goes on (`goesOn`: "saves the computation"), No goes back to enter the instalments first.
QString ZeroInstalmentsQuestion(const QString& goesOn);

// Writes the computation of the worksheet's key, all of it or nothing, and answers stored; with
// `loaded` read (the version a window read before it loaded the worksheet), a computation that
// changed since answers stale and nothing is stored, and after a save *loaded is the version
// stored. A recomputation, which works on what is stored, passes none. Failures are thrown:
// ComputationError (a figure or line the tables cannot take, a computation that no longer
// exists) or db::DbError.
store::Answer SaveComputation(Worksheet& ws, db::RecordVersion* loaded = nullptr);

// The save of a worksheet that the program drives (a recomputation): no check and no
// question; with gPLSaving the disallowed expenses then go to the profit-and-loss window.
void ToUpdate_IncomeCalc(Worksheet& ws);

// The disallowed expenses of the computation: the business expenditure adjustments of its
// business sources, in whole ringgit with thousands separators.
QString DisallowedExpenses(const SourceLists& lists);

// Deletes a computation with every detail line kept under its key, in one transaction, so
// that a later computation that takes the same key starts without them.
store::Answer DeleteComputation(db::Connection& conn, qint64 key);

}  // namespace computation
