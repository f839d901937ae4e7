#pragma once
// Balances brought forward into a capital-allowance pool (CA_OPENING with its written-down-value
// row in CA_TWDV_BALANCE and its annual-allowance row in CA_TWDV_AA): the checks of an entry,
// the save in both modes, the delete, and the pool figures that every row of a pool carries.
//
// A pool is the rows of one reference number, purchase year, rate and business source. Its
// figures are always summed afresh from the tables (balances, additions, disposals, initial
// allowances) and written into every row of the pool, so a save, an amendment or a delete can
// never leave one row of a pool with figures that another row lacks. Each write runs in one
// transaction together with the recomputation of the taxpayer's computations.

#include "capital_allowances/pool.h"
#include "income/common/record_refused.h"
#include "platform/db/record_version.h"
#include "platform/db/store_answer.h"
#include "taxpayer/common.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace db {
class Connection;
class KeyedPages;
class Recordset;
class RowCells;
class RowPages;
struct ListQuery;
struct ListShape;
struct ListTerm;
}  // namespace db
namespace computation {
struct ComputationContext;
}

namespace capital_allowances {

// The rows a totals strip reads at a time.
inline constexpr int kTotalsPage = 500;

// The totals strip of a list: sums of the amounts of the rows of its selection the user may see,
// each amount read as the amount module reads the text it is stored as (a text that is no amount
// adds nothing), read a page of rows at a time. The sums need no order: the pages follow the
// table's integer key `keyColumn` (unique to a row), each one statement that starts after the last
// key read, so that no page reads the list's order or the rows before it. `columns` are the
// columns read (of the table of `keys`, under its alias when it has one): the key, the year and
// the reference number first (those the rights are asked of, read only when `visible` asks);
// `add` adds a visible row's amounts to the sums.
class PagedSums {
public:
    using Add = std::function<void(const db::RowCells& row, std::vector<double>& sums)>;
    // The first page is read at once (a failure thrown here), unless `firstPageNow` is false.
    PagedSums(db::Connection& conn, const db::ListQuery& keys, QStringList columns,
              const taxpayer::VisibleCheck& visible, size_t sums, Add add, bool firstPageNow = true);
    ~PagedSums();
    PagedSums(const PagedSums&) = delete;
    PagedSums& operator=(const PagedSums&) = delete;
    // Reads `rows` more rows (past the first page, every row left where they may be read joined:
    // see joinedRead); true once the last has been read. Throws db::DbError.
    bool read(int rows);
    // Reads every row not read yet in one statement, the amounts added in key order as the pages
    // add them: the same sums to the last bit, without a statement a page. Throws db::DbError
    // (nothing added then).
    void readRest();
    // Says that sum i is the amount of column `first` + i of each row read as a list reads a
    // stored amount (detail::listedAmount), as `add` adds it: then, on the server and with no
    // rights to ask, readRest() has the rows' keys and each column's texts joined into one row
    // (see readJoined).
    void sumsColumnsFrom(int first) { amountsFrom_ = first; }
    // Which sums a row's amount goes to, told by the row's cell `column`: `places[i]` set for each
    // sum i it goes to (the others add 0 for the row).
    using Places = std::function<void(const db::RowCells& row, int column, std::vector<bool>& places)>;
    // Says that each row adds the amount of column `amount`, read as a list reads a stored amount
    // (detail::listedAmount), to the sums that `places` gives for its cell of column `by`, and 0
    // to the others, as `add` adds it: then, on the server and with no rights to ask, readRest()
    // has the rows grouped by that cell, each group's keys and texts joined into one row (see
    // readGrouped), the cell read once a group as the rows road reads it at every row.
    void sumsGroupedBy(int by, int amount, Places places)
    {
        groupBy_ = by;
        groupedAmount_ = amount;
        places_ = std::move(places);
    }
    bool done() const { return done_; }
    // The sums so far, each exact to the amounts' last digit whatever their number.
    std::vector<double> totals() const;

private:
    // Reads the rows of `sql` (a page's statement, `limit` rows or all of them) into the sums;
    // returns how many it read.
    int readFrom(const QString& sql, std::optional<int> limit);
    // readRest() on the server of the sums of sumsColumnsFrom() (or of sumsGroupedBy(), through
    // readGrouped): false, nothing added, when the joined texts cannot be told apart (a stored
    // text holding the mark that parts them).
    bool readJoined();
    // The same for the sums of sumsGroupedBy(): a row a group, each group's amounts put in the
    // places its cell gives, then every row's amounts added in key order.
    bool readGrouped();
    // Whether the rows not read yet may be read joined (readJoined): on the server, for sums of
    // sumsColumnsFrom() or sumsGroupedBy(), with no rights to ask.
    bool joinedRead() const;
    struct Sum {
        double value = 0;
        double lost = 0;  // what the additions lost to rounding, given back at the end
        void add(double x);
    };
    // Adds each row's amounts (`sums.size()` of them from `at` in `amounts`) in the order of its
    // key, whatever order the rows came in.
    static void addInKeyOrder(std::vector<std::pair<qint64, size_t>>& keys, const std::vector<double>& amounts,
                              std::vector<Sum>& sums);
    // The condition's values, and the last key read when a page was.
    db::Params paramsAfterLast() const;
    // The key of a row read (its first column).
    static qint64 keyOf(const db::RowCells& row);
    db::Connection& conn_;
    QString first_;      // the statement of the first page
    QString after_;      // of the next ones: its last mark the last key read
    QString rest_;       // the same without a limit: every row, and every row after the last key
    QString restAfter_;  // read
    QString unordered_;  // and without an order
    QString unorderedAfter_;
    std::vector<QString> columns_;  // as read, under the table's alias
    QString table_;                 // " FROM" the table (and its alias)
    QString where_;                 // the selection's condition ("WHERE ..." or empty)
    QString whereAfter_;            // and its rows after the last key read
    int amountsFrom_ = -1;
    int groupBy_ = -1;
    int groupedAmount_ = -1;
    Places places_;
    QList<QVariant> params_;  // the condition's values
    taxpayer::VisibleCheck visible_;
    Add add_;
    std::optional<qint64> last_;  // the last key read
    std::vector<Sum> sums_;
    std::vector<double> row_;
    bool done_ = false;
};

// On the server the strips' sums read whole have each column's texts joined into one text, the
// rows' keys into one list, so that the server sends one row where it sent a row a disposal (the
// default); false reads the rows one by one as before. The sums are the same to the last bit; the
// switch is for the benchmark and the tests that set the two side by side.
void setTotalsJoinedOnServer(bool joined);

// The list of the balances brought forward (a pool that an addition opened is not one): every
// one when `column` is empty, by reference number, year and rate; else those whose `column`
// (CA_OPN_REF_NO, CA_OPN_FILENO or CA_OPN_YA) begins with `text`, by that column, then by
// reference number, year, source and rate. A page at a time, without the rows `visible(year,
// refNo)` hides; the cells are the list window's thirteen columns. Throws db::DbError.
std::unique_ptr<db::RowPages> OpeningListPages(db::Connection& conn, const QString& column, const QString& text,
                                               const taxpayer::VisibleCheck& visible);
// The orders the list reads in, for the indexes that serve them.
const db::ListShape& OpeningListShape();

// A pool's figures, summed afresh from its rows.
PoolFigures SumPoolFigures(db::Connection& conn, const Pool& pool);
// Sums the pool's figures and writes them into every row of the pool; returns them.
PoolFigures RefreshPoolFigures(db::Connection& conn, const Pool& pool);

enum class EntryMode { Add, Edit };

// A write the store refused before anything was stored: the same refusal the income stores
// raise, so the windows' shared save and delete runners show it.
using Refused = income::Refused;

// The required entries and the order of the two years, in the order of the mode; the refusal
// names the control to focus.
std::optional<taxpayer::Refusal> CheckOpeningEntries(const OpeningBalance& b, EntryMode mode);

// A question put to the user: true for Yes.
using Ask = std::function<bool(const QString& prompt)>;

// The cross-check of an asset bought under hire purchase against the asset's other opening rows
// (all but the one edited) and its additions: a purchase cost that differs from the one already
// recorded, and qualifying costs that together exceed the purchase cost, are asked about. False
// when the user answered No. Code "0" asks nothing and reads nothing.
bool CrossCheckHirePurchase(db::Connection& conn, const OpeningBalance& b, EntryMode mode, const Ask& ask);

// An asset's identity and entered amounts for the same cross-check, from any entry window; the
// row being edited (an opening key or an addition key, 0 for none) is left out of its records.
struct HirePurchaseAsset {
    QString refNo;
    QString sourceNo;
    QString category;
    QString hpCode;
    double rate = 0;
    QString purchaseCost;
    QString qualifyingCost;
    qint64 exceptOpeningKey = 0;
    qint64 exceptAdditionKey = 0;
};
bool CrossCheckHirePurchase(db::Connection& conn, const HirePurchaseAsset& asset, const Ask& ask);
// A balance as such an asset, leaving out the opening row `exceptOpeningKey` (0 for none).
HirePurchaseAsset HirePurchaseAssetOf(const OpeningBalance& b, qint64 exceptOpeningKey);

// Both checks, as the save runs them.
bool ValidateOpeningBalance(db::Connection& conn, const OpeningBalance& b, EntryMode mode, const Ask& ask,
                            taxpayer::Refusal* refusal);

// Stores a new balance with its written-down-value and annual-allowance rows, refreshes its
// pool and recomputes every computation of the taxpayer (a balance brought forward changes every
// year from its purchase year on). Answers stored with the new CA_OPN_KEY, or refused (the
// entry's checks, the Add right); db::DbError and computation::ComputationError are thrown.
// Nothing is stored but on a stored answer.
store::Answer AddOpeningBalance(computation::ComputationContext& ctx, const OpeningBalance& b,
                                const taxpayer::RightCheck& allowed);
// Rewrites the amounts and descriptive fields of a stored balance (b.key); its pool columns,
// prefix, file number and company stay as stored. What its disposals took stays taken: the
// remaining qualifying cost is the amended qualifying cost less every disposal of it, and a
// qualifying cost below what is disposed of already is refused.
// Given the version the window read, a balance changed or deleted since is not overwritten
// (answered stale or deleted, nothing stored); after the save `version` holds the stored
// balance's.
store::Answer UpdateOpeningBalance(computation::ComputationContext& ctx, const OpeningBalance& b,
                                   const taxpayer::RightCheck& allowed, db::RecordVersion* version = nullptr);
// Deletes a balance with its rows and every disposal made of it, takes those disposals back out
// of their pools and recomputes the taxpayer's computations.
store::Answer DeleteOpeningBalance(computation::ComputationContext& ctx, qint64 key,
                                   const taxpayer::RightCheck& allowed);

std::optional<OpeningBalance> LoadOpeningBalance(db::Connection& conn, qint64 key);
// The version of a stored balance's own row, read before it is loaded: what the amendment
// window enters into it. The pool figures that other saves of the pool write into the row and the
// remaining qualifying cost that a disposal or a recalculation rewrites are not part of it.
db::RecordVersion OpeningBalanceVersion(db::Connection& conn, qint64 key);
// The qualifying cost disposed of a stored balance so far (the amendment keeps it taken).
double DisposedOfBalance(db::Connection& conn, qint64 key);

// The name of a capital-allowance category, empty for a blank or unknown code.
QString CACategoryName(db::Connection& conn, const QString& code);

// The business of a taxpayer's source in a year ("code-type", trimmed), found by its
// identifier (company code, hyphen, source number) compared exactly; none when the taxpayer has
// no such source that year.
std::optional<QString> BusinessOfSource(db::Connection& conn, const QString& sourceNo, const QString& refNo,
                                        const QString& ya);

// The leading whole number of a year text ("2008" and " 2008x" give 2008; "x" gives 0).
int YearNumber(const QString& text);

}  // namespace capital_allowances
