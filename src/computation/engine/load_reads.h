#pragma once
// The records that several stages of a load read: read once and handed from stage to stage,
// not read again by each stage that needs them (on a server every read is a round trip).
//
// A load holds them only while it runs (LoadWorksheet), so that whatever runs afterwards (the
// user's changes in the worksheet, the next load) reads afresh. A recomputation of every year
// of one taxpayer hands each year's load the same taxpayer records: a recomputation never
// writes them, and it runs with the taxpayer locked.

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace computation {

class Worksheet;
struct TaxScalesOfRun;

namespace loading {

// A query told apart by its connection, its text and the values bound with their types (a key
// 1 and a text "1" are different queries, and so are a NULL and an empty text). It holds its
// text and values themselves (shared, not copied), so that a load's hundreds of look-ups build
// no text of their own to be found by.
struct QueryKey {
    QueryKey(const db::Connection& conn, const QString& sql, const db::Params& params);
    const db::Connection* conn = nullptr;
    QString sql;
    db::Params params;
    // Worked out once, when the key is made: the table asks for it at every step of a look-up.
    size_t hash = 0;
    bool operator==(const QueryKey& other) const;
};
struct QueryKeyHash {
    size_t operator()(const QueryKey& key) const noexcept { return key.hash; }
};
// The rows of queries by their keys.
using QueryRows = std::unordered_map<QueryKey, db::Recordset, QueryKeyHash>;

// The columns of a TAXP_PROFILE row that a computation reads.
struct ProfileRow {
    QString gender;            // TP_GENDER
    QString assessmentType;    // TP_TYPE_ASSESSMENT
    QString assessmentOn;      // TP_ASSESSMENTON
    QString spouseRef;         // TP_HW_REF_NO1
    QString status;            // TP_STATUS
    QString country;           // TP_COUNTRY
    bool nonResident = false;  // TP_NONRESIDENT is exactly "Yes"
};

// The taxpayer's records that every year's load reads the same: the profiles (the taxpayer's
// and the husband's or wives'), the further husbands or wives, and the records read through
// readOnceForTaxpayer.
struct TaxpayerReads {
    // By the reference number as it was compared (the profile's parts joined).
    std::map<QString, std::vector<ProfileRow>> profiles;
    // TAXP_PROFILE_HW_OTHERS by TP_REF_NO as it was compared.
    std::map<QString, QStringList> furtherSpouses;
    // The rows of the queries run through readOnceForTaxpayer.
    QueryRows queries;
    // What a run over several taxpayers read ahead for this one's next load (ReadLoadsAhead): that
    // load takes them as its own read-ahead's (ReadAheadForLoad), and nothing is kept after it.
    QueryRows nextLoad;
};

// What one load has read.
// The year and reference number that a computation's row holds as stored (TC_YA, TC_REF_NO), as
// its caller read them before the load.
struct KnownRowTexts {
    QString ya;
    QString ref;
};

struct LoadReads {
    std::shared_ptr<TaxpayerReads> taxpayer = std::make_shared<TaxpayerReads>();
    // The rows of the queries run through readOnce, by the statement and the values bound.
    QueryRows queries;
    // What the row is known to hold, when its caller knows: the read-ahead then sends the row's
    // read together with the reads bound by them.
    std::optional<KnownRowTexts> known;
    // The computation's key as read from the worksheet's text of it, and that text: the load's
    // stages and the save ask for it a dozen times.
    bool keyRead = false;
    QString keyText;
    qint64 key = 0;
};

// The text of a column's name written as a literal ("OS_SEC4A"): the same text for the same name
// each time, so that a set of rows finds the column again without reading its name through.
QString columnNamed(const char* column);

// Whether two values of one type are equal, for the types that compare as they are held (a text
// and a whole number); nothing for the others, which compare by the text they give.
std::optional<bool> equalAsHeld(const QVariant& a, const QVariant& b);

// The profiles whose joined reference number equals `ref` (compared as given), in the order the
// database gives them.
std::vector<ProfileRow> profilesOf(Worksheet& ws, const QString& ref);
// The first of them, or none.
std::optional<ProfileRow> profileOf(Worksheet& ws, const QString& ref);
// Whether a profile of `ref` marks the taxpayer non-resident.
bool profileMarksNonResident(Worksheet& ws, const QString& ref);
// The further husbands or wives of `refNo` (TAXP_PROFILE_HW_OTHERS), compared as given.
QStringList furtherSpousesOf(Worksheet& ws, const QString& refNo);
// The stored TAX_COMPUTATION row (every column) of the key; empty when there is none.
db::Recordset storedComputationRow(Worksheet& ws, qint64 key);
// Keeps `row` (that row, read by the caller) as the load's read of it.
void keepStoredComputationRow(Worksheet& ws, qint64 key, db::Recordset row);
// The rows of `sql` (a query of the engine's own text) with these values bound: during a load
// run once and shared by every stage that runs the same query with the same values (the
// records a load reads do not change while it runs); outside a load read every time. The
// cursor stands before the first row.
db::Recordset readOnce(Worksheet& ws, const QString& sql, const db::Params& params);

// The rows a load has read for `sql` with these values, without reading: none outside a load, or
// when the load did not run that query.
std::optional<db::Recordset> readByLoad(Worksheet& ws, const QString& sql, const db::Params& params);

// The rows of `sql` with these values that the read-ahead of this load fetched, taken out of what
// the load keeps (a later read of the same query reads afresh), or else read now: for a read
// whose rows the load itself may rewrite.
db::Recordset takeReadAhead(Worksheet& ws, const QString& sql, const db::Params& params);
// The same rows when the read-ahead fetched them, taken out as above; none otherwise.
std::optional<db::Recordset> takeIfReadAhead(Worksheet& ws, const QString& sql, const db::Params& params);

// Fetches together, before the stages run, what the stages of this load read by the
// computation's key, year and reference number (the stored row already read), and keeps the
// rows as readOnce, readOnceForTaxpayer, profilesOf and furtherSpousesOf keep theirs: on a
// server one round trip per connection instead of one a query. Each stage still asks for its
// rows as before and reads them itself when the read-ahead did not fetch them (a year or
// reference number stored with blanks around it, say), so that it only ever saves round trips.
// With the row's texts known (LoadReads::known) and the row not yet read, the row goes in the
// same round trip; should it hold other texts, what it holds is read in a second.
// Only on a server: the embedded engine has no round trips to save.
void ReadAheadForLoad(Worksheet& ws);

// The computation of a year whose load a run reads ahead (ReadLoadsAhead): its key (the key its new
// row will be given, for one not yet made), its year and reference number as its row holds them,
// and the reads of its taxpayer, which keep what is read. `newKey` says that nothing holds the key
// yet, the computation's lines included: the run gives it to the row it is about to make.
struct LoadAhead {
    qint64 key = 0;
    QString ya, ref;
    TaxpayerReads* taxpayer = nullptr;
    bool newKey = false;
    // Where the reads of the computation and its year are kept, when not in the taxpayer's next
    // load: a run over one taxpayer's years keeps each year's apart until that year's load.
    QueryRows* into = nullptr;
    // The computation's stored row too (by its key), kept as its load's read of it.
    bool readsRow = false;
    // An earlier load of the same run reads the taxpayer's own records (his profiles, his further
    // husbands or wives, his allowance pools): not read again for this one.
    bool taxpayerReadElsewhere = false;
};

// What the loads a run reads ahead differ by: each is another taxpayer's, or each another year of
// one taxpayer's.
enum class LoadsDiffer { ByTaxpayer, ByYear };

// For a run over several recomputations (without a window) in one transaction, each of whose
// loads reads rows that no other one's computation writes: what ReadAheadForLoad would fetch for
// each of them, fetched for all of them in one round trip, each read whose rows come in an order
// of their own (ordered by a key, or by the line's group and number, or one row) sent once for all
// of them (db::Connection::queryGrouped), the others each one's own. The rows are kept in each
// one's TaxpayerReads::nextLoad, or in LoadAhead::into.
//  - ByTaxpayer: a run over several taxpayers, each load reading rows of that taxpayer alone; a
//    read goes once for all of them where it differs by the taxpayer (or the computation) alone.
//    The scale of tax charged is left to each load (a load may store its year's scale).
//  - ByYear: a run over one taxpayer's years, each of a year of its own, whose computations store
//    nothing another year's load reads; a read goes once for all the years where it differs by the
//    year (or the computation) alone, each year's scale of tax charged with them.
// Only on a server. Throws db::DbError.
void ReadLoadsAhead(db::Connection& main, const std::vector<LoadAhead>& loads, const TaxScalesOfRun* scales,
                    LoadsDiffer differ = LoadsDiffer::ByTaxpayer);

// The first computation of a year and reference number (bound trimmed, in that order), every
// column, as a recomputation finds it before its load.
extern const QString kFirstComputationOfYear;
// The rows of `sql` with these values that a run read ahead for the taxpayer's next load, taken
// out of what is kept; none when it did not read them.
std::optional<db::Recordset> takeReadForNextLoad(TaxpayerReads* taxpayer, const db::Connection& conn,
                                                 const QString& sql, const db::Params& params);

// The capital-allowance records of several taxpayers that each one's load reads (his assets and
// their disposals, by the reference number trimmed as the load binds it), read together in one
// round trip on `ca` and kept in each one's reads for his load to take; `grouped`, the assets and
// the disposals read once for all of them (db::Connection::queryGrouped), else each taxpayer's
// own. Throws db::DbError.
void ReadAssetsAhead(db::Connection& ca, const std::vector<std::pair<QString, TaxpayerReads*>>& taxpayers,
                     bool grouped = true);

// The reads of the taxpayer's capital-allowance pools, additions and disposals on the main
// database that each of his loads makes by his reference number alone (trimmed, as the load binds
// it), for a run that reads them ahead for several taxpayers; KeepForTaxpayer keeps the rows of one
// of them (read on `conn`) in his reads for his load to take, as its own read would.
std::vector<db::Query> PoolReadsOfTaxpayer(const QString& ref);
void KeepForTaxpayer(TaxpayerReads& reads, const db::Connection& conn, const db::Query& read, db::Recordset rows);

// The same for the taxpayer's records that no recomputation writes (the capital-allowance
// pools, additions, disposals and asset register, read by reference number alone), on the
// connection given: shared also by the loads of every year in a run over the taxpayer's years.
db::Recordset readOnceForTaxpayer(Worksheet& ws, db::Connection& conn, const QString& sql, const db::Params& params);

// Queries that several stages run through readOnce.
// The other-source records of a year and reference number (bound in that order).
extern const QString kOtherSourceOfYear;
// The employment records of a year and reference number (bound in that order).
extern const QString kEmploymentOfYear;
// Every column of the adjusted-loss lines (in line order) and of the income at other rates of a
// computation key: what the load reads, and the save compares with what it would write.
extern const QString kAdjustedLossRows;
extern const QString kChargeableIncomeRows;

// The detail lines of a computation key that the load reads and the save, straight after the
// load, compares with what it writes (each every row of the key: the save knows from an empty
// read that it has nothing to delete).
// The gift lines: line, then TCG_LINENO, TCG_TYPE, TCG_NOTE, TCG_AMOUNT.
extern const QString kGiftLines;
// The relief lines (TAX_RELIEF): line, then TCC_LINENO, TCC_TYPE, TCC_NOTE, TCC_AMOUNT, TCC_BY_HAND.
// (The number of relief lines a year may have is law::kReliefLines.)
extern const QString kReliefLinesOfComputation;
// The rebate lines: line, then TCR_LINENO, TCR_TYPE, TCR_NOTE, TCR_AMOUNT.
extern const QString kRebateLines;
// The incentive-claim lines: line, then TIC_LINENO, TIC_TYPE, TIC_NOTE, TIC_CLAIM, TIC_CF.
extern const QString kIncentiveClaimLines;
extern const QString kOtherDeductionLines;
extern const QString kSectionReliefLines;
extern const QString kRebateDetailLines;
extern const QString kChildReliefLines;
extern const QString kPremiumReliefLines;
// The queries of a year and reference number that one stage each runs (bound as each says).
// The scale of tax charged of a year (the year).
extern const QString kTaxScaleOfYear;
// The business sources (reference number, year).
extern const QString kBusinessSourcesOfYear;
// The adjusted income of the business sources (year, reference number).
extern const QString kAdjustedIncomeOfYear;
// Their keys, company codes and adjusted incomes or losses (reference number, year).
extern const QString kCompanyLossesOfYear;
// The partnership income (year, reference number).
extern const QString kPartnershipOfYear;
// The opening balances (reference number, year).
extern const QString kOpeningBalanceOfYear;
// The lines of the first of them, read ahead by those two values (reference number, year).
extern const QString kOpeningBalanceLinesOfYear;
// The profit and loss accounts' sales, company and whether it is the main company, in the
// order entered (reference number, year).
extern const QString kProfitLossOfYear;
// The instalments (year, reference number).
extern const QString kInstalmentsOfYear;
// The section 110 deductions of the first other-source record (year, reference number).
extern const QString kSec110OfYear;
// The preceding year's computation (reference number, that year), and its relief, child and
// premium lines by the same two values.
extern const QString kPrecedingComputation;
extern const QString kPrecedingReliefLines;
extern const QString kPrecedingChildLines;
extern const QString kPrecedingPremiumLines;
// The taxpayer's capital-allowance records by reference number: the pools, their balances, the
// disposals of the pools (bound "OPN", then the reference number), the additions; and of the
// capital-allowance database the asset register and its disposals.
extern const QString kPoolsOfTaxpayer;
extern const QString kPoolBalancesOfTaxpayer;
extern const QString kPoolDisposalsOfTaxpayer;
extern const QString kAdditionsOfTaxpayer;
// Every disposal of the main database's allowance tables of a reference number, with the
// hire-purchase code of the pool or addition it disposed of.
extern const QString kBalancingDisposalsOfTaxpayer;
extern const QString kAssetsOfTaxpayer;
extern const QString kAssetDisposalsOfTaxpayer;

// The reinvestment-allowance items of the three tables in one read (the key bound three times):
// ITEM_KIND 0, 1, 2 for TAX_WITHDRAWAL_RAITA, TAX_RA_WITHDRAWAL, TAX_RA_ADJUSTMENT.
extern const QString kAllowanceItems;

}  // namespace loading
}  // namespace computation
