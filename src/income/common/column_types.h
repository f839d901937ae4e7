#pragma once
// The column types of the income tables, which each kind of record declares in its own folder
// (employment/schema_employment.h and the like).
//
// Column types follow one convention throughout: record keys, line numbers and codes that are
// compared as numbers are INTEGER; amounts are text exactly as the writing window shows them,
// TEXT where no width is fixed and VARCHAR(25) where the column was added with that width;
// other texts without a fixed width are VARCHAR(255), the widest text a column of the shared
// database ever held.

namespace income_schema {

inline constexpr const char* kKey = "INTEGER";
inline constexpr const char* kNumber = "INTEGER";
inline constexpr const char* kAmount = "TEXT";
inline constexpr const char* kText = "VARCHAR(255)";
inline constexpr const char* kAmount25 = "VARCHAR(25)";
inline constexpr const char* kDate = "DATE";

}  // namespace income_schema
