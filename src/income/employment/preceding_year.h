#pragma once
// The gratuity shares of the years before the year of assessment, kept as the taxpayer's
// preceding-year income of that year: lines of mode "E" under the taxpayer's PRECEDING_YEAR
// header. Each line names the employment record it comes from (PY_EI_KEY), so that a record's
// save, re-save or delete touches exactly its own lines, whatever its employer number is now and
// whichever other employment of the taxpayer shares that number. The lines also carry the
// employer number of the record's source as it was at the record's last save (the employer's
// statement reads them by it). Lines of mode "E" that name no record come from before the lines
// were tied to their records: the record whose employer number they carry (or any record, for a
// line without one) takes them over at its next save or delete.

#include "income/employment/EmploymentRecord.h"

#include <QString>

namespace db {
class Connection;
}

namespace employment {

// The employer number of a taxpayer's employment source in a year: the second and third parts,
// each trimmed, joined (the form the preceding-year lines and the employer's statement use).
QString employerNumber(db::Connection& conn, const QString& refNo, const QString& ya, int sourceNo);

// Rebuilds the record's lines (record.key) from gratuity lines 1 to 5 (the years before the
// year of assessment): lines without an EPF contribution are written anew, those with one keep
// it and take the new amount (0 when no gratuity line has their year). Creates the header when
// the record has a gratuity and the taxpayer has none. Renumbers the header's lines.
// `blankFileNo` is the file number written into a new header when the record's is blank.
void UpdatePrecedingYearIncome(db::Connection& conn, const EmploymentRecord& record, const QString& employerNo,
                               const QString& blankFileNo = {});

// Removes the lines of the record `recordKey` without an EPF contribution; those with one stay,
// no longer tied to a record. Renumbers the header's lines.
void DeleteEmploymentArrears(db::Connection& conn, const QString& refNo, const QString& ya, qint64 recordKey,
                             const QString& employerNo);

// Numbers a header's lines 1, 2, 3 ... in their order.
void ReOrderPrecedingYearIncome(db::Connection& conn, qint64 pyKey);

}  // namespace employment
