#pragma once
// Storing a worked-out computation: the figures of the worksheet into its TAX_COMPUTATION row.

#include <QStringList>

#include <vector>

namespace db {
class Connection;
class Recordset;
class RecordVersion;
struct RecordRows;
}  // namespace db

namespace computation {

class Worksheet;

// Writes every figure of the worksheet that TAX_COMPUTATION stores, the child counts and the
// employment exemption of the working record, and the residence type, into the row of the
// worksheet's key, in one transaction. The identity columns are left as they are.
// `stored`, when given, is the row as it stands now (every column, its cursor on the row): only
// the columns whose values differ from it are written, and nothing when none does.
void StoreComputationRecord(Worksheet& ws, const db::Recordset* stored = nullptr);

// The rows that make up a stored computation: its TAX_COMPUTATION row first, then those of the
// detail tables the catalogue declares for it (schema::RecordRowsOf).
std::vector<db::RecordRows> ComputationRows(qint64 key);
// The version of a stored computation, read over ComputationRows.
db::RecordVersion ComputationVersion(db::Connection& conn, qint64 key);

// The stored figures of a computation, one "COLUMN text" line per column of TAX_COMPUTATION in
// the table's order (a NULL shows as "<null>"); empty when there is no such computation.
QStringList StoredComputationFigures(db::Connection& conn, qint64 key);

}  // namespace computation
