#pragma once
// Storing a worked-out computation: the figures of the worksheet into its TAX_COMPUTATION row.

#include <QStringList>

namespace db {
class Connection;
}

namespace computation {

class Worksheet;

// Writes every figure of the worksheet that TAX_COMPUTATION stores, the child counts and the
// employment exemption of the working record, and the residence type, into the row of the
// worksheet's key, in one transaction. The identity columns are left as they are.
void StoreComputationRecord(Worksheet& ws);

// The stored figures of a computation, one "COLUMN text" line per column of TAX_COMPUTATION in
// the table's order (a NULL shows as "<null>"); empty when there is no such computation.
QStringList StoredComputationFigures(db::Connection& conn, qint64 key);

}  // namespace computation
