#pragma once
// The table groups of the computation folder, each registered from its own file.

namespace schema {
class Registry;
}

namespace computation_schema {

// The computation record of a taxpayer and year, and its income at other rates.
void registerRecordTables(schema::Registry& r);
// Reliefs, gifts, other deductions, rebates and incentive claims of a computation.
void registerDeductionTables(schema::Registry& r);
// Adjusted losses, reinvestment-allowance items and notional allowances.
void registerAllowanceTables(schema::Registry& r);
// Indexes for the reads of a recomputation.
void registerEngineIndexes(schema::Registry& r);

}  // namespace computation_schema
