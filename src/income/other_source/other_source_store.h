#pragma once
// Reading and writing other-source records: the list window's rows, a record with all its
// lines, and the three writes (a new record, a record saved over itself, a record deleted).
// Each write is one transaction with the recomputation of the taxpayer's tax computation for
// that year: when any statement or the recomputation fails, nothing of it is stored.

#include "income/common/record_list.h"
#include "income/other_source/OtherSourceRecord.h"
#include "platform/db/record_version.h"
#include "platform/db/store_answer.h"
#include "taxpayer/common.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace computation {
struct ComputationContext;
}

namespace other_source {

// --- the list window --------------------------------------------------------------------------

enum class ListSearch { ReferenceNumber, FileNumber, Year, All };

// The fourteen columns of the list: key, prefix, reference number, year, file number, name,
// identity number and the seven section figures, each the stored text (a null as empty).
const QStringList& ListHeaders();
// The rows the user may see, and whether the search found rows, visible or not.
using ListResult = income::ListRows;
// The records whose reference number, file number or year begins with the trimmed search text
// (nothing for an empty text), in the order of that column and then of their keys, or every
// record in key order; without the records that
// `visible(year, refNo)` hides: a page at a time (`visible` asked for the rows read), or all at
// once. Throw db::DbError.
std::unique_ptr<db::RowPages> ListPages(db::Connection& conn, ListSearch option, const QString& searchText,
                                        const taxpayer::VisibleCheck& visible);
// The orders the list reads in (its searches in the order of ListSearch), for the indexes that
// serve them.
const db::ListShape& ListShapeOfList();
ListResult QueryList(db::Connection& conn, ListSearch option, const QString& searchText,
                     const taxpayer::VisibleCheck& visible);
bool TableEmpty(db::Connection& conn);

// --- reading ------------------------------------------------------------------------------

bool RecordExists(db::Connection& conn, const QString& ya, const QString& refNo);
// Whether the taxpayer of that reference number is a non-resident (its other-income lines then
// show their rate).
bool IsNonResident(db::Connection& conn, const QString& refNo);
// A stored record with its lines in the order the windows list them; none when it is gone.
// Without `nonResident` the rate of the other-income lines is left empty; with it, an empty rate
// reads "0".
std::optional<Record> LoadRecord(db::Connection& conn, qint64 key, bool nonResident);
// The version of a stored record (its header and its lines), read before the record is loaded.
db::RecordVersion RecordVersionOf(db::Connection& conn, qint64 key);

// --- writing ------------------------------------------------------------------------------

// A write the store refused before anything was stored (the delete throws it; the saves answer
// it).
using Refused = store::Refused;

// Whether the user may do `function` ("Add", "Edit", "Delete") for a year and taxpayer.
using RightCheck = taxpayer::RightCheck;

// Stores a new record under a new key (the highest plus one) with all its lines and works out
// the taxpayer's computation for the year, and answers the key. Refuses a taxpayer and year that
// have a record already, or that the user may not add. Throws db::DbError or
// computation::ComputationError when the work fails; nothing is then stored.
[[nodiscard]] store::Answer SaveNewRecord(computation::ComputationContext& ctx, const Record& record,
                                          const RightCheck& allowed);
// Saves an opened record over itself: its amounts, and its lines replaced by the record's.
// Refuses a record that is gone, or that the user may not edit. Given the version the window
// read, a record changed or deleted since is not overwritten (the answer is stale or deleted,
// nothing stored); after the save `version` holds the stored record's. Throws as SaveNewRecord.
[[nodiscard]] store::Answer SaveRecord(computation::ComputationContext& ctx, const Record& record,
                                       const RightCheck& allowed, db::RecordVersion* version = nullptr);
// Deletes a record with all its lines and works out the taxpayer's computation for the year
// again when there is one. Refuses what the user may not delete.
store::Answer DeleteRecord(computation::ComputationContext& ctx, qint64 key, const RightCheck& allowed);

}  // namespace other_source
