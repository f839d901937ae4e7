#pragma once
// The steps of the worksheet's save, each over the part of the worksheet it stores (not part of
// the engine's interface). Each runs inside the save's transaction and throws ComputationError
// for a text that its column cannot take, or db::DbError.

#include "computation/ComputationRecord.h"
#include "platform/db/db.h"

#include <QString>

#include <array>
#include <initializer_list>
#include <map>
#include <vector>

namespace computation {

struct SourceLists;
struct Sec132Line;
struct Sec133Line;
struct WithdrawalItem;
struct OtherDeductionItem;
struct NotionalAllowanceItems;
struct NoteItem;
class Worksheet;

namespace save {

// The computation being stored: the main connection, its key, and the worksheet saved (none when
// a step runs alone). When the save follows its load straight away (a recomputation, in one
// transaction with the taxpayer locked), the worksheet still holds what the load read of the
// stored lines, and the steps use that instead of reading it again.
struct Target {
    db::Connection& db;
    qint64 key;
    Worksheet* ws = nullptr;
};

// The rows of `sql` (one of the load's queries) with these values bound: what the load this save
// follows read, else read now.
db::Recordset storedRows(const Target& t, const QString& sql, const db::Params& params);
// Deletes the rows of `table` that `where` matches, unless the load this save follows read those
// rows by `loadedSql` with `params` and found none.
void deleteStored(const Target& t, const QString& table, const db::Row& where, const QString& loadedSql,
                  const db::Params& params);

// Whether the rows of `stored` (every column of a table's rows of a key) are already `rows` of
// `columns`, in that order, with no value in any other column: then writing them again would
// leave the table as it is.
bool storedAlready(const db::Recordset& stored, const QStringList& columns, const std::vector<db::Params>& rows);

// A text stored in a whole-number column: blanks around it are allowed, nothing else.
qint64 wholeNumber(const QString& text, const char* what);
// An amount that a step adds up: an empty text is 0, a text that is no number a failure.
double amountValue(const QString& text, const char* what);

// TAX_ADJUSTED_LOSS: the business lines numbered 1 to n, then the partnership lines.
void saveAdjustedLosses(const Target& t, const SourceLists& lists);
// TAX_RELIEF_SEC: the section 132 lines, then the section 133 lines, numbered on across both.
void saveSectionReliefLines(const Target& t, const std::vector<Sec132Line>& s132, const std::vector<Sec133Line>& s133);
// TAX_WITHDRAWAL_RAITA, TAX_RA_WITHDRAWAL, TAX_RA_ADJUSTMENT: one row per item of its kind.
void saveAllowanceItems(const Target& t, const std::vector<WithdrawalItem>& items);

// The allowance figures of the lists written back into INCOME_ADJUSTED and the partnership
// income records.
// Returns the exempted income of the business sources (approved food production).
// `loaded`, when given, is the load's read of the year's INCOME_ADJUSTED rows (by
// loading::kAdjustedIncomeOfYear): a business whose rows already hold what would be written is
// not written again.
double writeBackSourceRecords(db::Connection& db, const QString& refNo, const QString& ya, const SourceLists& lists,
                              const db::Recordset* loaded = nullptr);

// NOTIONAL_ALLOWANCE: the items of each source the capital-allowance dialog changed replace
// that source's stored items.
void saveNotionalAllowances(db::Connection& db, const std::vector<NotionalAllowanceItems>& sources);

void saveGifts(const Target& t, const ComputationRecord& rec);
void saveOtherDeductions(const Target& t, const std::vector<OtherDeductionItem>& items);
// CHARGEABLE_INCOME: the income at other rates, the total income tax, and the other-source
// figures of the taxpayer and year.
void saveIncomeAtOtherRates(const Target& t, const ComputationRecord& rec, const QString& totalIncomeTax,
                            const QString& refNo, const QString& ya, bool nonResident, const QString& otherGain);

void saveReliefs(const Target& t, const ComputationRecord& rec);
void saveChildReliefs(const Target& t, const ComputationRecord& rec);
void savePremiumReliefs(const Target& t, const ComputationRecord& rec);

void saveRebates(const Target& t, const ComputationRecord& rec);
void saveRebateDetails(const Target& t, const ComputationRecord& rec);

// One incentive-claim line (TAX_INCENTIVE_CLAIM): description, claim and carry-forward.
struct IncentiveClaim {
    QString type;
    QString claim;
    QString carriedForward;
};
// Lines 1 to 6 (line 0 unused).
using IncentiveClaims = std::array<IncentiveClaim, 7>;
void saveIncentiveClaims(const Target& t, const IncentiveClaims& claims);

// The lines of a computation kept per line number (the relief, gift, rebate and incentive-claim
// lines): a line's rows are changed in place, or one row is added when the line has none. The
// stored lines are read once, and a line whose rows already hold the values to write is left
// alone: a recomputation changes few of them, and on a server every statement is a round trip.
class KeptLines {
public:
    // `storedSql` is the load's read of the table's rows of the key, with the line column and
    // the columns given.
    KeptLines(const Target& t, const QString& storedSql, const QString& table, const QString& lineColumn,
              const QStringList& columns);
    // Writes `values`, one for each of the columns given above, to every row of `line`; a line
    // without rows is added by flush(), together with the others added (one statement for all).
    void write(qint64 line, std::initializer_list<QVariant> values);
    // Adds the lines written that had no rows. Call it once all lines are written.
    void flush();
    // Whether the table may hold rows of `line` (false only when it surely holds none).
    bool mayHold(qint64 line) const;

private:
    Target t_;
    QString table_;
    QString lineColumn_;
    QStringList columns_;
    // The rows read, the column of each of `columns_` in them, and each row's line number beside
    // its place (in line order).
    db::Recordset stored_;
    std::vector<int> at_;
    std::vector<std::pair<qint64, int>> lines_;
    bool allKnown_ = true;
    db::Params added_;  // of each line added: TC_KEY, the line number, then the columns
};

}  // namespace save
}  // namespace computation
