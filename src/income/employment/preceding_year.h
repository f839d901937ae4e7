#pragma once
// The gratuity shares of the years before the year of assessment, kept as the taxpayer's
// preceding-year income of that year: lines of mode "E" under the taxpayer's PRECEDING_YEAR
// header. Each employment record keeps its own lines, marked with the employer number of its
// source (as the employer's statement reads them), so that one record's save or delete leaves
// the lines of the taxpayer's other employments alone. Lines of mode "E" without an employer
// number come from before the lines were marked; the record saved or deleted takes them over.

#include "income/employment/EmploymentRecord.h"

#include <QString>

namespace db {
class Connection;
}

namespace employment {

// The employer number of a taxpayer's employment source in a year: the second and third parts,
// each trimmed, joined (the form the preceding-year lines and the employer's statement use).
QString employerNumber(db::Connection& conn, const QString& refNo, const QString& ya, int sourceNo);

// Rebuilds the record's lines from gratuity lines 1 to 5 (the years before the year of
// assessment): lines without an EPF contribution are written anew, those with one keep it and
// take the new amount (0 when no gratuity line has their year). Creates the header when the
// record has a gratuity and the taxpayer has none. Renumbers the header's lines.
// `blankFileNo` is the file number written into a new header when the record's is blank.
void UpdatePrecedingYearIncome(db::Connection& conn, const EmploymentRecord& record, const QString& employerNo,
                               const QString& blankFileNo = {});

// Removes the record's lines without an EPF contribution and renumbers the header's lines.
void DeleteEmploymentArrears(db::Connection& conn, const QString& refNo, const QString& ya, const QString& employerNo);

// Numbers a header's lines 1, 2, 3 ... in their order.
void ReOrderPrecedingYearIncome(db::Connection& conn, qint64 pyKey);

}  // namespace employment
