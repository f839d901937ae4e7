#pragma once
// The reference tables that follow the code-list files of the program folder, and the tax scale
// of a year, written from those files.
//
// A reload opens its file before it deletes anything, so a missing or unreadable file leaves
// the table as it was. Then it replaces the rows line by line; at the first line it cannot use
// it stops, the rows stored before that line stay, and the failure's description is shown in a
// warning box titled "Caution". The same box reports a database failure. Each returns whether it
// went through to the end of its file.

#include <QString>

#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace reference {

// CLAIM from ClaimCode.txt: every code active ("Yes").
bool ReloadClaimCodes(db::Connection& conn);

// BANK_CODE from BANKCODE.txt. The banks linked to a code keep the description and code they
// were saved with.
bool ReloadBankCodes(db::Connection& conn);

// COUNTRY from Country.txt.
bool ReloadCountries(db::Connection& conn);

// Adds to PUBLIC_RULINGS every ruling of PublicRulings.txt whose number is not stored yet, each
// under the highest key plus one. Stored rulings are never changed or deleted.
bool ImportPublicRulings(db::Connection& conn);

// The business codes in use (BUSINESS rows whose code a business source names) whose code and
// type stand in BUSINESSCODE_Old.txt but no longer in BUSINESSCODE.txt: the user decides about
// each before the table is reloaded. Pairs of (code, type), in the order the database returns
// them. Throws files::FileError or reference::CodeListError when a list cannot be read, and
// db::DbError.
std::vector<std::pair<QString, QString>> changedBusinessCodesInUse(db::Connection& conn);

// BUSINESS from BUSINESSCODE.txt, each field trimmed.
bool ReloadBusinessCodeTable(db::Connection& conn);

// Brings the scale of a year in TAX_SCHE_TAXCHARGE up to date from TaxSchedule.txt; an empty
// year text stands for the calendar year before the current one. A year before 2009 that the
// table holds keeps its rows and the file is not read. Any other year's rows are replaced by
// the lines of its scale, in one transaction: a missing file, a bad line or a database failure
// leaves the year's rows as they were and throws (files::FileError, reference::CodeListError,
// db::DbError); nothing is shown.
void loadTaxScaleYear(db::Connection& conn, const QString& yearText);

}  // namespace reference
