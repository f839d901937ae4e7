#pragma once
// Adjusted-income records in the main database, with no window: starting a record from the
// profit and loss account, loading one (its account figures derived afresh), saving it with its
// lines and the recomputation of the tax computation, re-saving every record of a taxpayer and
// year after their account changed, and deleting one.
//
// A record is one INCOME_ADJUSTED row and its lines: INCOME_ADJ_DETAILS (categories "2", "3",
// "5", "6", "8") and INCOME_ADJ_FURTHER ("7") under its key, and the rows of category "OTHER"
// of INCOME_ADJ_NON_ALLOW_LOSS ("1") and INCOME_ADJ_NON_TAXABLE_INCOME ("4") of its reference
// number, year and source. The rows the profit and loss account posts to those two tables
// ("PNL", "PNLOTHER") belong to the account and are never touched here.
//
// Every save and delete is one transaction, the recomputation included: when any step fails,
// nothing of it is stored. A save answers store::Answer (stored, refused, stale or deleted).
// Failures: db::DbError, computation::ComputationError (the recomputation) and
// AdjustedIncomeError (figures that cannot be derived from the account), each with a
// description for a message box.

#include "income/adjusted/adjusted_income.h"
#include "income/common/record_list.h"
#include "platform/db/store_answer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
class RecordVersion;
class RowPages;
struct ListShape;
}  // namespace db
namespace computation {
struct ComputationContext;
}

namespace adjusted {

// A registered business source of a taxpayer and year, by its identifier (compared trimmed).
struct BusinessSourceDetails {
    QString company;
    QString code;
    QString type;
    QString registrationNo;
    QString entity;
    QString codeAndType() const;   // "code - type"
    QString registration() const;  // "registration number - entity"
};
std::optional<BusinessSourceDetails> FindBusinessSource(db::Connection& conn, const QString& refNo, const QString& ya,
                                                        const QString& sourceId);

// Whether a record exists for the taxpayer, year and source (all compared trimmed); the key of
// another record than `except`.
bool AdjustedIncomeExists(db::Connection& conn, const QString& refNo, const QString& ya, const QString& sourceId,
                          qint64 except = 0);

// Whether the taxpayer and year have a profit and loss account; the years that have one.
bool HasProfitLossAccount(db::Connection& conn, const QString& refNo, const QString& ya);
// The first year (ascending) of an account that begins with the trimmed text; empty for none.
QString FirstProfitLossYearStartingWith(db::Connection& conn, const QString& text);

// The years that have a profit and loss account, newest first; the reference numbers that have
// one in a year, ascending.
QStringList ProfitLossYears(db::Connection& conn);
QStringList ProfitLossRefNos(db::Connection& conn, const QString& ya);

// Claim codes of further deductions (CLAIM). The codes offered for new lines (activated),
// ascending; the description of the code that is exactly `code`, whether activated or not; the
// first code, ascending, that begins with the text (letter case ignored), with its description.
QStringList ActiveClaimCodes(db::Connection& conn);
std::optional<QString> ClaimDescription(db::Connection& conn, const QString& code);
std::optional<std::pair<QString, QString>> FirstClaimStartingWith(db::Connection& conn, const QString& text);

// The next key of the non-allowable loss or non-taxable income lines: the highest plus one, 0
// for an empty table (the lines of both tables have always been numbered from 0).
enum class LineTable { NonAllowableLoss, NonTaxableIncome };
qint64 NextAdjustmentKey(db::Connection& conn, LineTable table);

// A new record of a taxpayer, year and source: the taxpayer's particulars from the register,
// the figures derived from the account, no item line. Not stored.
AdjustedIncomeRecord NewAdjustedIncome(db::Connection& conn, const QString& refNo, const QString& ya,
                                       const QString& sourceId);
// The stored record of a key with its lines, its account figures derived afresh and its totals
// worked out again; nothing when there is no such record.
std::optional<AdjustedIncomeRecord> LoadAdjustedIncome(db::Connection& conn, qint64 key);

// Stores a new record (whatever key it holds) with its lines and the totals worked out from its
// figures, and recomputes the taxpayer's computation of the year: stored with its new key. A
// source that already has a record is refused.
store::Answer SaveNewAdjustedIncome(computation::ComputationContext& ctx, const AdjustedIncomeRecord& record);
// Saves a stored record over itself in the same way; one that is no longer stored is refused.
// Given the version the window read, a record changed or deleted since is not overwritten (stale
// or deleted, nothing stored); after the save `loaded` holds the stored record's.
store::Answer SaveAdjustedIncome(computation::ComputationContext& ctx, const AdjustedIncomeRecord& record,
                                 db::RecordVersion* loaded = nullptr);

// The version of a stored record, read before it is loaded: the statement's figures and the item
// lines its window stores. What other saves write into the record is not part of it: the
// statutory income and the allowance accounts that each recomputation of the computation writes
// back, the company and main business the save looks up, and the keys the shared line tables
// give the record's lines each time a save of its profit and loss account stores them again.
db::RecordVersion AdjustedIncomeVersion(db::Connection& conn, qint64 key);

// Loads and saves again, in one transaction, every record of a taxpayer and year in the order
// of their sources, so that they follow their profit and loss account (the account's save
// calls it), then recomputes the computation once. Returns how many records were saved.
int ResaveAdjustedIncome(computation::ComputationContext& ctx, const QString& refNo, const QString& ya);

// Deletes a record and its lines and recomputes the computation of its taxpayer and year when
// there is one. Answers the key of the record deleted, 0 when there was no record of that key.
store::Answer DeleteAdjustedIncome(computation::ComputationContext& ctx, qint64 key);

// The list of records (the list window's 33 columns, the key first, the amounts as stored; the
// six classes of income that may be empty show "0").
enum class ListSearch { All, RefNo, FileNo, YA };
const QStringList& AdjustedIncomeListHeaders();
// Whether the user may see a year and taxpayer.
using VisibleCheck = std::function<bool(const QString& ya, const QString& refNo)>;
using AdjustedIncomeList = income::ListRows;
// The rows whose reference number, file number or year begins with the trimmed search text,
// without regard to case (an empty text lists nothing), ordered by that column and then as
// every row is: by reference number, year and source. A page at a time (`visible` asked for the
// rows read), or all at once. Throw db::DbError.
std::unique_ptr<db::RowPages> AdjustedIncomePages(db::Connection& conn, ListSearch search, const QString& searchText,
                                                  const VisibleCheck& visible);
// The orders the list reads in (its searches in the order of ListSearch after All), for the
// indexes that serve them.
const db::ListShape& AdjustedIncomeListShape();
AdjustedIncomeList ListAdjustedIncome(db::Connection& conn, ListSearch search, const QString& searchText,
                                      const VisibleCheck& visible);

}  // namespace adjusted
