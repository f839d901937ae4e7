#pragma once
// Reading and writing the records of payments to non-residents. Each write is one transaction;
// rights are asked where the write happens. These records do not feed the tax computation, so
// no write recomputes one.

#include "income/common/record_list.h"
#include "income/common/record_refused.h"
#include "income/instalments/NonResidentRecord.h"
#include "taxpayer/common.h"

#include <optional>

namespace db {
class Connection;
}

namespace non_resident {

// The list window's table: key, year, prefix, reference number, name, file number, identity
// number, the section's caption and the four totals.
const income::ListSource& nonResidentList();

bool RecordExists(db::Connection& conn, const QString& ya, const QString& refNo, const QString& section);
// A stored record with its lines in line order; none when it is gone.
std::optional<NonResidentRecord> LoadRecord(db::Connection& conn, qint64 key);

// Stores a new record under a new key (the highest plus one) with its lines; its totals are
// the sums of its lines. Refuses (income::Refused) a record without a section or without lines,
// one whose taxpayer, year and section have a record already, and what the user may not add.
qint64 SaveNewRecord(db::Connection& conn, NonResidentRecord record, const taxpayer::RightCheck& allowed);
// Saves an opened record over itself: its totals, and its lines replaced. Refuses a record
// without lines, one that is gone, and what the user may not edit.
void SaveRecord(db::Connection& conn, NonResidentRecord record, const taxpayer::RightCheck& allowed);
// Deletes a record with its lines. Refuses what the user may not delete.
void DeleteRecord(db::Connection& conn, qint64 key, const taxpayer::RightCheck& allowed);

// "Record already existed for the selected Year, Reference No and Section !"
taxpayer::Refusal DuplicateSection();
// "Detail record expected !"
taxpayer::Refusal LinesExpected();

}  // namespace non_resident
