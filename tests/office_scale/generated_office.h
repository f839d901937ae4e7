#pragma once
// A generated office: taxpayers with a computation for each of three years and the records that
// feed it (two business sources with their adjusted income and capital-allowance pools, an
// employment with its item lines, an other-source record, instalments and reliefs). The
// benchmarks measure the program on it; the office-scale tests look at the plans of the
// statements that one taxpayer's work sends to it.

#include <QString>

namespace db {
class Connection;
}

namespace office {

// The years of assessment of every taxpayer's records.
inline constexpr const char* kYears[] = {"2008", "2009", "2010"};

// The reference number of the t-th taxpayer (t from 1): "700001", "700002", ...
QString refNo(int t);

// Adds `taxpayers` taxpayers to the main and capital-allowance databases. Each batch of
// taxpayers is written in a transaction of its own, as a run of saves would leave them. Throws
// db::DbError.
void generate(db::Connection& main, db::Connection& ca, int taxpayers);

}  // namespace office
