#pragma once
// Storing a worked-out computation: the figures of the worksheet into its TAX_COMPUTATION row.

namespace computation {

class Worksheet;

// Writes every figure of the worksheet that TAX_COMPUTATION stores, the child counts and the
// employment exemption of the working record, and the residence type, into the row of the
// worksheet's key, in one transaction. The identity columns are left as they are.
void StoreComputationRecord(Worksheet& ws);

}  // namespace computation
