#pragma once
// Shared fillers, look-ups, key filters and small text procedures of the data-entry windows.
// The fillers hand each item to `add` in the order the statement gives them; those that list
// taxpayers or years offer only what the rights checker lets the current user see. Each reads
// the database afresh and throws db::DbError, leaving the items added before the error.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

using AddItem = std::function<void(const QString&)>;

// Taxpayer reference numbers (main database), ordered by reference number.
void RefNoItems(const AddItem& add);
void ResidentRefNoItems(const AddItem& add);     // TP_NONRESIDENT 'No'
void NonResidentRefNoItems(const AddItem& add);  // TP_NONRESIDENT 'Yes'
// Years of assessment, newest first, trimmed.
void YearItems(const AddItem& add);
// "OG" and "SG".
QStringList RefPrefixItems();
// Business-source identifiers (company "-" source number) of a taxpayer and year, ordered as
// text; only those of `company` when it is not empty. No rights check.
void BusinessSourceItems(const QString& ya, const QString& refNo, const QString& company, const AddItem& add);
// The distinct company codes of a taxpayer's sources in a year.
void BusinessCompanyItems(const QString& ya, const QString& refNo, const AddItem& add);
// Employer numbers of a taxpayer's employments in a year, as ShownEmployerNo shows them, from the
// second and third part (trimmed).
void EmployerNoItems(const QString& refNo, const QString& ya, const AddItem& add);
// An employer's number as A.7 shows it beside its "E": the number, "-" and the two characters
// after the dash ("12345678-09"). The records store it without the dash ("1234567809"), which is
// how they are compared: a stored number is shown with its dash where it is one of the
// taxpayer's employers of the year (as stored, where it is none, or the employers cannot be
// read: the list says so when it drops down), and a number shown or typed is stored with its
// dashes taken out.
QString ShownEmployerNo(const QString& refNo, const QString& ya, const QString& stored);
QString StoredEmployerNo(const QString& shown);
// Partnership reference numbers (partnership database), ordered; no rights check.
void PartnershipRefNoItems(const AddItem& add);

// The prefix ("OG"/"SG") of the taxpayer with that reference number (compared as given).
std::optional<QString> RefPrefixOf(const QString& refNo);
bool IsRefPrefix(const QString& prefix);
// The first state name, in alphabetical order, that begins with the trimmed text.
std::optional<QString> FirstStateStartingWith(const QString& text);
bool IsMalaysianState(const QString& name);
// The same on another connection.
bool IsMalaysianState(db::Connection& conn, const QString& name);
// The other businesses' part of a profit and loss account: over the taxpayer's business sources
// of the year whose company is not `company` (compared trimmed), the trading (gross) profit of
// each source within the account `plKey` (sales less opening stock, purchases and production
// cost, plus closing stock, each over the account's lines of that source), the positive ones
// added up; 0 when no such source exists. `mainBusiness` does not take part. The stored
// amounts are texts: they are summed here, never by the database.
double SumOtherSourcesPL(db::Connection& conn, qint64 plKey, const QString& company, const QString& mainBusiness,
                         const QString& refNo, const QString& ya);
// Upper-case country name of a state, empty when unknown.
QString GetCountryOfState(const QString& name);
// The highest key of a partnership-database table plus one (1 on an empty table).
int NextPartnershipKey(const QString& table, const QString& keyColumn);

// The text up to its first blank.
QString GetFirstWord(const QString& text);

// The key filter of search and text boxes, for key-press handlers: the comma and the double
// quote become 3 (which types nothing) and the program beeps. The apostrophe passes: names such
// as O'Neil are typed and searched, and every typed value is bound as a parameter.
void FilterTextKey(int& keyAscii);
// The key filter of a box of a number that is no amount (a source number): digits, the point
// and backspace pass, any other key is refused.
void FilterDigitKey(int& keyAscii);
inline constexpr int kRefusedKey = 3;
