#pragma once
// One employment for Form EA seeded straight into the tables the statement reads: a resident
// with a branch, an employment with its address and dates, receipts in all three groups
// (items 8 to 14 adding up to 100.5, a gratuity of 50), benefits, the employer's fund relief,
// pension and annuity lines posted to the form, instalments through the employer and three
// preceding-year payments. Used by the tests and the benchmark.

#include <QString>

namespace db {
class Connection;
}

inline constexpr const char* kEARef = "1234567890";
inline constexpr const char* kEAYear = "2010";
inline constexpr const char* kEAEmployer = "1234567";  // EM_EMP_NO2 "12345" + EM_EMP_NO3 "67"

void SeedFormEA(db::Connection& db);
