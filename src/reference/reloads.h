#pragma once
// The reference tables that follow the code-list files of the program folder, and the tax scale
// of a year, written from those files.
//
// A reload reads and checks its whole file first and then replaces the rows in one
// transaction: a missing, unreadable, malformed or empty file, or a statement the database
// refuses, leaves the table as it was. Each answers whether the table now follows its file, and
// when it does not, the failure's description as the warning box titled "Caution" that the
// window (or the set-up, or the upgrade) shows; a reload shows nothing itself.

#include "platform/msgbox.h"
#include "reference/tax_scale.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace reference {

struct Reloaded {
    std::optional<msgbox::Box> failure;
    explicit operator bool() const { return !failure; }
};

// CLAIM from ClaimCode.txt: every code active ("Yes").
Reloaded ReloadClaimCodes(db::Connection& conn);

// BANK_CODE from BANKCODE.txt. The banks linked to a code keep the description and code they
// were saved with.
Reloaded ReloadBankCodes(db::Connection& conn);

// COUNTRY from Country.txt.
Reloaded ReloadCountries(db::Connection& conn);

// Adds to PUBLIC_RULINGS every ruling of PublicRulings.txt whose number is not stored yet, each
// under the highest key plus one. Stored rulings are never changed or deleted.
Reloaded ImportPublicRulings(db::Connection& conn);

// The business codes in use (BUSINESS rows whose code a business source names) whose code and
// type stand in BUSINESSCODE_Old.txt but no longer in BUSINESSCODE.txt: the user decides about
// each before the table is reloaded. Pairs of (code, type), in the order the database returns
// them. Throws files::FileError or reference::CodeListError when a list cannot be read, and
// db::DbError.
std::vector<std::pair<QString, QString>> changedBusinessCodesInUse(db::Connection& conn);

// BUSINESS from BUSINESSCODE.txt, each field trimmed.
Reloaded ReloadBusinessCodeTable(db::Connection& conn);

// The built-in lists, written in one transaction; nothing is shown, a database failure throws
// db::DbError and leaves the table as it was.
// The states of Malaysia ("MY") replaced by the 17 built-in names; other countries' states stay.
void ReloadMalaysianStates(db::Connection& conn);
// NON_RESIDENTS_TAX_RATE replaced by the built-in rows.
void ResetNonResidentTaxRates(db::Connection& conn);
// The built-in withholding rates, every one, added to NON_RESIDENTS_TAX_RATE as they are.
void InsertBuiltInNonResidentTaxRates(db::Connection& conn);

// Brings the scale of a year in TAX_SCHE_TAXCHARGE up to date from TaxSchedule.txt; an empty
// year text stands for the calendar year before the current one. A year before 2009 that the
// table holds keeps its rows and the file is not read. Any other year's rows are replaced by
// the lines of its scale, in one transaction: a missing file, a bad line, a file that holds no
// band of the year's scale or a database failure leaves the year's rows as they were and throws
// (files::FileError, reference::CodeListError, db::DbError); nothing is shown.
void loadTaxScaleYear(db::Connection& conn, const QString& yearText);
// Replaces the year's rows by these bands (read from the file already), in one transaction; no
// band throws reference::CodeListError and leaves the rows as they were.
void storeTaxScaleYear(db::Connection& conn, const QString& year, const std::vector<TaxBand>& bands);

// The bands that TAX_SCHE_TAXCHARGE holds for a year, by band number. Throws db::DbError.
std::vector<TaxBand> storedTaxScale(db::Connection& conn, const QString& year);

}  // namespace reference
