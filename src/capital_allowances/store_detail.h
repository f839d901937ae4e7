#pragma once
// Helpers shared by the stores of balances brought forward and of additions.

#include "capital_allowances/pool.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/msgbox.h"
#include "platform/db/record_version.h"
#include "taxpayer/common.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}
namespace computation {
struct ComputationContext;
}

namespace capital_allowances::detail {

taxpayer::Refusal refusal(const char* text, const char* control, int style = msgbox::vbInformation);
bool blank(const QString& s);
// A text the save needs, and what refuses it when it is blank.
struct Required {
    const QString& text;
    const char* message;
    const char* control;
};
// The refusal of the first blank text, in the order given; nothing when every one is filled.
std::optional<taxpayer::Refusal> firstBlank(std::initializer_list<Required> required);
// The numeric rate of a text; a text that holds no number is refused as "Rate expected !".
double rateOf(const QString& text);
// An entered amount: the windows keep numbers only, but a text from elsewhere is checked.
void checkEnteredAmount(const QString& text, const char* control);
// Refuses the write when the rights checker does not allow the function.
void requireRight(const taxpayer::RightCheck& allowed, const QString& year, const QString& refNo, const char* function);
// The amount a text of an amount column writes: 0 for one that is no amount.
double listedAmount(const db::RowCells& row, int column);
// The same of a stored text as the engine keeps it (UTF-8).
double listedAmountText(QByteArrayView text);
// The keys a list reads: every row (`column` empty), or those whose `column` (one of the shape's
// searches) begins with `text`. Throws db::DbError for a column the list is not searched by.
db::ListQuery listKeys(const db::ListShape& shape, const QString& column, const QString& text);
// The list of a table of pooled assets whose columns are named `<prefix>_KEY`, `<prefix>_REF_NO`,
// `<prefix>_YA`, `<prefix>_FILENO`, `<prefix>_SOURCENO` and `<prefix>_RATE` (balances brought
// forward and additions are listed alike): ordered by taxpayer, year and rate, searched by
// reference number, file number and year.
db::ListShape pooledListShape(const QString& table, const QString& prefix);
// A list row's first `count` cells as stored (a NULL empty), the one at `numberColumn` written as
// a number (a NULL one as 0 when `nullNumberIsZero`, else empty), or nothing when `visible` says
// the user may not see the row (its year in cell 4, its reference number in cell 2).
std::optional<QStringList> storedCells(const db::Recordset& rs, int row, int count, int numberColumn,
                                       bool nullNumberIsZero, const taxpayer::VisibleCheck& visible);
// Works out every stored computation of the taxpayer again.
void recomputeAll(computation::ComputationContext& ctx, const QString& prefix, const QString& refNo);

// The stored record a save amends; one deleted meanwhile is refused as "Record not found !".
template <class Record>
Record requireStored(std::optional<Record> stored)
{
    if (!stored)
        throw store::Refused(refusal("Record not found !", "", msgbox::vbExclamation));
    return std::move(*stored);
}

// A new record of `pool`, written by `insert` (which answers its key) in one transaction with the
// pool's figures and the taxpayer's computations worked out again; returns the new key.
qint64 AddToPool(computation::ComputationContext& ctx, const Pool& pool, const QString& prefix,
                 const std::function<qint64(db::Connection&)>& insert);

// The amendment of a stored record whose own rows are `rows`, written by `write` in one
// transaction: given the version the window read, a record changed or deleted since is not
// overwritten (db::RecordChanged); after the write `*version` holds the stored record's.
template <class Write>
void WriteStored(db::Connection& conn, const std::vector<db::RecordRows>& rows, db::RecordVersion* version, Write write)
{
    db::Transaction tx(conn);
    if (version)
        db::checkUnchanged(conn, rows, *version);
    write();
    const db::RecordVersion saved = version ? db::RecordVersion::read(conn, rows) : db::RecordVersion();
    tx.commit();
    if (version)
        *version = saved;
}
// Adds a pool to a list of pools to refresh, once.
void AddPool(std::vector<Pool>& pools, const Pool& p);
// Removes every disposal made of an opening row ("OPN") or an addition ("ADD") with its
// written-down-value rows and the balancing adjustments it gave the stored figures of its year,
// and lists the pools they were taken from.
void RemoveDisposalsOf(db::Connection& conn, const QString& table, qint64 key, std::vector<Pool>& pools);

// What the delete of an asset needs of its stored record: its pool, the year its rights are asked
// on, and the taxpayer whose computations follow.
struct StoredAsset {
    Pool pool;
    QString year;
    QString prefix;
    QString refNo;
};
// Deletes an opening row ("OPN") or an addition ("ADD") in one transaction: the Delete right on the
// stored record (`load`; none when it is gone already), every disposal made of it with what it
// gave its pool, its own rows (`removeRows`), then every pool it touched summed afresh and the
// taxpayer's computations worked out again.
void DeleteAsset(computation::ComputationContext& ctx, const QString& table, qint64 key,
                 const taxpayer::RightCheck& allowed,
                 const std::function<std::optional<StoredAsset>(db::Connection&)>& load,
                 const std::function<void(db::Connection&, const std::optional<StoredAsset>&)>& removeRows);

// The qualifying cost disposed of an opening row ("OPN") or an addition ("ADD"): of every
// disposal, or of those of one year of assessment when `inYa` is given.
double DisposedQualifyingCost(db::Connection& conn, const QString& table, qint64 key, const QString& inYa = {});
// What is left of an amended qualifying cost once its disposals are taken out; an amendment that
// would leave less than nothing is refused (naming the control of the qualifying cost).
double RemainingAfterDisposals(const QString& qualifyingCost, double disposed, const char* control);

// The three rows of a balance brought forward (its pool row, its balance row marked as brought
// forward, its allowance row), without the pool's figures; returns the new CA_OPN_KEY.
qint64 InsertOpeningRows(db::Connection& conn, const OpeningBalance& b);
// Rewrites the amounts and descriptive fields of a stored balance (b.key) and its balance row.
void WriteOpeningAmendment(db::Connection& conn, const OpeningBalance& b);

}  // namespace capital_allowances::detail
