#pragma once
// The capital-allowance tables, registered in three groups by the folder's schema function.

namespace schema {
class Registry;
}

namespace capital_allowances {

// Column types shared by the capital-allowance tables. Amounts are held as text in the
// two-decimal format of the entry windows; rates are numbers that may carry decimals.
inline constexpr const char* kRefNo = "VARCHAR(20)";
inline constexpr const char* kPrefix = "VARCHAR(3)";
inline constexpr const char* kYear = "VARCHAR(5)";
inline constexpr const char* kFileNo = "VARCHAR(20)";
inline constexpr const char* kSourceNo = "VARCHAR(12)";
inline constexpr const char* kCompany = "VARCHAR(8)";
inline constexpr const char* kRate = "DOUBLE PRECISION";
inline constexpr const char* kAmount = "TEXT";
inline constexpr const char* kText = "VARCHAR(255)";
inline constexpr const char* kKey = "INTEGER";
inline constexpr const char* kSession = "VARCHAR(50)";

// Pools brought forward, additions and disposals in the main database.
void registerPoolTables(schema::Registry& r);
// The workbook staging tables and the schedule work tables of the main database.
void registerWorkTables(schema::Registry& r);
// The asset register of the capital-allowance database.
void registerComponentTables(schema::Registry& r);

}  // namespace capital_allowances
