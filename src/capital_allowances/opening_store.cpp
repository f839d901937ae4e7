#include "capital_allowances/opening_store.h"
#include "capital_allowances/store_detail.h"

#include "computation/ComputationContext.h"
#include "computation/engine/allowance_rule.h"
#include "computation/save/recompute.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "session/MainModule.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace capital_allowances {

namespace {

// The pool columns of one table.
struct PoolTable {
    const char* table;
    const char* refNo;
    const char* ya;
    const char* rate;
    const char* sourceNo;
};

constexpr PoolTable kOpening{"CA_OPENING", "CA_OPN_REF_NO", "CA_OPN_YA", "CA_OPN_RATE", "CA_OPN_SOURCENO"};
constexpr PoolTable kBalance{"CA_TWDV_BALANCE", "CA_TWDV_BAL_REF_NO", "CA_TWDV_BAL_YA", "CA_TWDV_BAL_RATE",
                             "CA_TWDV_BAL_SOURCENO"};
constexpr PoolTable kAllowance{"CA_TWDV_AA", "CA_TWDV_AA_REF_NO", "CA_TWDV_AA_YA", "CA_TWDV_AA_RATE",
                               "CA_TWDV_AA_SOURCENO"};
constexpr PoolTable kAddition{"CA_ADDITION", "CA_ADD_REF_NO", "CA_ADD_YA", "CA_ADD_RATE", "CA_ADD_SOURCENO"};
constexpr PoolTable kTwdvAddition{"CA_TWDV_ADDITION", "CA_TWDV_ADD_REF_NO", "CA_TWDV_ADD_YA", "CA_TWDV_ADD_RATE",
                                  "CA_TWDV_ADD_SOURCENO"};
constexpr PoolTable kInitial{"CA_TWDV_IA", "CA_TWDV_IA_REF_NO", "CA_TWDV_IA_YA", "CA_TWDV_IA_RATE",
                             "CA_TWDV_IA_SOURCENO"};
constexpr PoolTable kDisposal{"CA_DISPOSAL", "CA_DISP_REF_NO", "CA_DISP_BYA", "CA_DISP_RATE", "CA_DISP_SOURCENO"};
constexpr PoolTable kTwdvDisposal{"CA_TWDV_DISPOSAL", "CA_TWDV_DISP_REF_NO", "CA_TWDV_DISP_BYA", "CA_TWDV_DISP_RATE",
                                  "CA_TWDV_DISP_SOURCENO"};

QString poolWhere(const PoolTable& t)
{
    return QStringLiteral("%1 = ? AND %2 = ? AND %3 = ? AND %4 = ?")
        .arg(QLatin1String(t.refNo), QLatin1String(t.ya), QLatin1String(t.rate), QLatin1String(t.sourceNo));
}

db::Params poolParams(const Pool& p)
{
    return {p.refNo.trimmed(), p.ya.trimmed(), p.rate, p.sourceNo.trimmed()};
}

// A stored amount: empty counts as 0; a text that holds no number stops the work.
double storedAmount(const QString& text, const char* column)
{
    bool ok = false;
    const double v = amount::parse(text, &ok);
    if (!ok)
        throw db::DbError(
            QStringLiteral("Type mismatch: %1 holds \"%2\", which is not an amount").arg(QLatin1String(column), text));
    return v;
}

double sumPool(db::Connection& conn, const PoolTable& t, const char* column, const Pool& p)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(QLatin1String(column), QLatin1String(t.table), poolWhere(t)),
        poolParams(p));
    double total = 0;
    for (int r = 0; r < rs.recordCount(); ++r)
        total += storedAmount(rs.at(r, 0).toString(), column);
    // Summed once and rounded once: rounding row by row drifts by a sen per row.
    return amount::round(total, 2);
}

void setPool(db::Connection& conn, const PoolTable& t, const std::vector<std::pair<const char*, double>>& values,
             const Pool& p)
{
    QStringList sets;
    db::Params params;
    for (const auto& [column, value] : values) {
        sets << QStringLiteral("%1 = ?").arg(QLatin1String(column));
        params << amount::formatTwo(value);
    }
    params << poolParams(p);
    conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                     .arg(QLatin1String(t.table), sets.join(QStringLiteral(", ")), poolWhere(t)),
                 params);
}

}  // namespace

namespace detail {

taxpayer::Refusal refusal(const char* text, const char* control, int style)
{
    taxpayer::Refusal r;
    r.message = QLatin1String(text);
    r.control = QLatin1String(control);
    r.style = style;
    return r;
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

std::optional<taxpayer::Refusal> firstBlank(std::initializer_list<Required> required)
{
    for (const Required& r : required)
        if (blank(r.text))
            return refusal(r.message, r.control);
    return std::nullopt;
}

double rateOf(const QString& text)
{
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (!ok)
        throw Refused(refusal("Rate expected !", "cboRate"));
    return rate;
}

void checkEnteredAmount(const QString& text, const char* control)
{
    bool ok = false;
    amount::parse(text, &ok);
    if (!ok)
        throw Refused(refusal("Not a valid number !", control, msgbox::vbCritical));
}

void checkAmounts(const OpeningBalance& b)
{
    checkEnteredAmount(b.purchaseCost, "txtPurCost");
    checkEnteredAmount(b.qualifyingCost, "txtQCBal");
    checkEnteredAmount(b.writtenDownValue, "txtTWDVBal");
}

void requireRight(const taxpayer::RightCheck& allowed, const QString& year, const QString& refNo, const char* function)
{
    if (allowed && !allowed(year.trimmed(), refNo.trimmed(), QLatin1String(function)))
        throw Refused(refusal("You have no right to access to this function !", "", msgbox::vbExclamation));
}

void recomputeAll(computation::ComputationContext& ctx, const QString& prefix, const QString& refNo)
{
    computation::RecalcAllComputations(ctx, prefix.trimmed(), refNo.trimmed());
}

qint64 AddToPool(computation::ComputationContext& ctx, const Pool& pool, const QString& prefix,
                 const std::function<qint64(db::Connection&)>& insert)
{
    db::Connection& conn = ctx.main;
    db::Transaction tx(conn);
    const qint64 key = insert(conn);
    RefreshPoolFigures(conn, pool);
    recomputeAll(ctx, prefix, pool.refNo);
    tx.commit();
    return key;
}

Pool poolOfRow(const db::Recordset& rs, const PoolTable& t)
{
    return Pool{rs.text(QLatin1String(t.refNo)).trimmed(), rs.text(QLatin1String(t.ya)).trimmed(),
                rs.number(QLatin1String(t.rate)), rs.text(QLatin1String(t.sourceNo)).trimmed()};
}

bool samePool(const Pool& a, const Pool& b)
{
    return a.refNo == b.refNo && a.ya == b.ya && a.rate == b.rate && a.sourceNo == b.sourceNo;
}

void AddPool(std::vector<Pool>& pools, const Pool& p)
{
    if (std::none_of(pools.begin(), pools.end(), [&](const Pool& q) { return samePool(p, q); }))
        pools.push_back(p);
}

void RemoveDisposalsOf(db::Connection& conn, const QString& table, qint64 key, std::vector<Pool>& pools)
{
    db::Recordset d =
        conn.query(QStringLiteral("SELECT * FROM CA_DISPOSAL WHERE CA_OPN_ADD_TBL = ? AND CA_OPN_ADD_KEY = ?"),
                   {table, static_cast<qlonglong>(key)});
    while (d.next()) {
        AddPool(pools, poolOfRow(d, kDisposal));
        conn.deleteRows(QStringLiteral("CA_TWDV_DISPOSAL"),
                        {{QStringLiteral("CA_DISP_KEY"), d.integer(QStringLiteral("CA_DISP_KEY"))}});
        computation::ForgetBalancingAdjustments(conn, d.text(QStringLiteral("CA_DISP_REF_NO")),
                                                d.text(QStringLiteral("CA_DISP_YA")),
                                                d.text(QStringLiteral("CA_DISP_SOURCENO")));
    }
    conn.execute(QStringLiteral("DELETE FROM CA_DISPOSAL WHERE CA_OPN_ADD_TBL = ? AND CA_OPN_ADD_KEY = ?"),
                 {table, static_cast<qlonglong>(key)});
}

void DeleteAsset(computation::ComputationContext& ctx, const QString& table, qint64 key,
                 const taxpayer::RightCheck& allowed,
                 const std::function<std::optional<StoredAsset>(db::Connection&)>& load,
                 const std::function<void(db::Connection&, const std::optional<StoredAsset>&)>& removeRows)
{
    db::Connection& conn = ctx.main;
    db::Transaction tx(conn);
    const std::optional<StoredAsset> stored = load(conn);
    if (stored)
        requireRight(allowed, stored->year, stored->refNo, "Delete");
    // Every disposal made of the asset goes with it, and each one's pool loses it.
    std::vector<Pool> pools;
    RemoveDisposalsOf(conn, table, key, pools);
    removeRows(conn, stored);
    if (stored)
        AddPool(pools, stored->pool);
    for (const Pool& p : pools)
        RefreshPoolFigures(conn, p);
    if (stored)
        recomputeAll(ctx, stored->prefix, stored->refNo);
    tx.commit();
}

double DisposedQualifyingCost(db::Connection& conn, const QString& table, qint64 key, const QString& inYa)
{
    QString sql = QStringLiteral("SELECT CA_DISP_QC FROM CA_DISPOSAL WHERE CA_OPN_ADD_TBL = ? AND CA_OPN_ADD_KEY = ?");
    db::Params params{table, static_cast<qlonglong>(key)};
    if (!inYa.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CA_DISP_YA = ?");
        params << inYa.trimmed();
    }
    const db::Recordset rs = conn.query(sql, params);
    double total = 0;
    for (int r = 0; r < rs.recordCount(); ++r)
        total += storedAmount(rs.at(r, 0).toString(), "CA_DISP_QC");
    return amount::round(total, 2);
}

double RemainingAfterDisposals(const QString& qualifyingCost, double disposed, const char* control)
{
    const double left = amount::round(amount::parse(qualifyingCost) - disposed, 2);
    if (left < 0) {
        taxpayer::Refusal r = refusal("", control, msgbox::vbExclamation);
        r.message = QStringLiteral("Qualifying Cost cannot be less than the %1 already disposed of !")
                        .arg(amount::formatTwo(disposed));
        throw Refused(r);
    }
    return left;
}

qint64 InsertOpeningRows(db::Connection& conn, const OpeningBalance& b)
{
    const double rate = rateOf(b.rate);
    const Pool pool = b.pool();
    const QString company = TextBeforeDash(b.sourceNo);
    const qint64 key = conn.insertWithNewKey(QStringLiteral("CA_OPENING"), QStringLiteral("CA_OPN_KEY"),
                                             {{QStringLiteral("CA_OPN_REF_NO"), pool.refNo},
                                              {QStringLiteral("CA_OPN_YA"), pool.ya},
                                              {QStringLiteral("CA_OPN_RATE"), rate},
                                              {QStringLiteral("CA_OPN_QC_BAL"), b.qualifyingCost},
                                              {QStringLiteral("CA_OPN_TWDV_BAL"), b.writtenDownValue},
                                              {QStringLiteral("CA_OPN_DESC"), b.assets},
                                              {QStringLiteral("CA_OPN_SOURCENO"), pool.sourceNo},
                                              {QStringLiteral("CA_OPN_CURR_AMT"), b.remainingQc},
                                              {QStringLiteral("CA_OPN_CURR_YEAR"), b.currentYa.trimmed()},
                                              {QStringLiteral("CA_OPN_CATEGORY_CODE"), b.category.trimmed()},
                                              {QStringLiteral("CA_OPN_SUB_CATEGORY_CODE"), b.hpCode.trimmed()},
                                              {QStringLiteral("CA_OPN_PURCHASE_COST"), b.purchaseCost},
                                              {QStringLiteral("CA_OPN_PREFIX"), b.prefix.trimmed()},
                                              {QStringLiteral("CA_OPN_FILENO"), b.fileNo.trimmed()},
                                              {QStringLiteral("CA_OPN_NOTE"), b.note.trimmed()},
                                              {QStringLiteral("CA_OPN_COMPANY"), company}});
    conn.insertWithNewKey(QStringLiteral("CA_TWDV_BALANCE"), QStringLiteral("CA_TWDV_BAL_KEY"),
                          {{QStringLiteral("CA_TWDV_BAL_REF_NO"), pool.refNo},
                           {QStringLiteral("CA_TWDV_BAL_YA"), pool.ya},
                           {QStringLiteral("CA_TWDV_BAL_RATE"), rate},
                           {QStringLiteral("CA_TWDV_BAL"), b.writtenDownValue},
                           {QStringLiteral("CA_TWDV_BAL_DESC"), b.assets},
                           {QStringLiteral("CA_OPN_KEY"), key},
                           {QStringLiteral("CA_TWDV_BAL_SOURCENO"), pool.sourceNo},
                           {QStringLiteral("CA_TWDV_BAL_PREFIX"), b.prefix.trimmed()},
                           {QStringLiteral("CA_TWDV_BAL_FILENO"), b.fileNo.trimmed()},
                           {QStringLiteral("CA_ADD_KEY"), 0},
                           {QStringLiteral("CA_TWDV_BAL_COMPANY"), company}});
    conn.insertWithNewKey(QStringLiteral("CA_TWDV_AA"), QStringLiteral("CA_TWDV_AA_KEY"),
                          {{QStringLiteral("CA_TWDV_AA_REF_NO"), pool.refNo},
                           {QStringLiteral("CA_TWDV_AA_YA"), pool.ya},
                           {QStringLiteral("CA_TWDV_AA_RATE"), rate},
                           {QStringLiteral("CA_TWDV_AA"), amount::formatTwo(0)},
                           {QStringLiteral("CA_OPN_KEY"), key},
                           {QStringLiteral("CA_TWDV_AA_SOURCENO"), pool.sourceNo},
                           {QStringLiteral("CA_TWDV_AA_PREFIX"), b.prefix.trimmed()},
                           {QStringLiteral("CA_TWDV_AA_FILENO"), b.fileNo.trimmed()},
                           {QStringLiteral("CA_TWDV_AA_COMPANY"), company}});
    return key;
}

void WriteOpeningAmendment(db::Connection& conn, const OpeningBalance& b)
{
    conn.updateRow(QStringLiteral("CA_OPENING"),
                   {{QStringLiteral("CA_OPN_QC_BAL"), b.qualifyingCost},
                    {QStringLiteral("CA_OPN_TWDV_BAL"), b.writtenDownValue},
                    {QStringLiteral("CA_OPN_DESC"), b.assets},
                    {QStringLiteral("CA_OPN_CURR_AMT"), b.remainingQc},
                    {QStringLiteral("CA_OPN_CURR_YEAR"), b.currentYa},
                    {QStringLiteral("CA_OPN_CATEGORY_CODE"), b.category.trimmed()},
                    {QStringLiteral("CA_OPN_SUB_CATEGORY_CODE"), b.hpCode.trimmed()},
                    {QStringLiteral("CA_OPN_PURCHASE_COST"), b.purchaseCost},
                    {QStringLiteral("CA_OPN_NOTE"), b.note.trimmed()}},
                   {{QStringLiteral("CA_OPN_KEY"), b.key}});
    conn.updateRow(
        QStringLiteral("CA_TWDV_BALANCE"),
        {{QStringLiteral("CA_TWDV_BAL"), b.writtenDownValue}, {QStringLiteral("CA_TWDV_BAL_DESC"), b.assets}},
        {{QStringLiteral("CA_OPN_KEY"), b.key}});
}

double listedAmountText(QByteArrayView text)
{
    bool ok = false;
    const double v = amount::parseUtf8(text, &ok);
    return ok ? v : 0;
}

double listedAmount(const db::RowCells& row, int column)
{
    // A text as the engine keeps it is read where it lies; any other cell as its text.
    QByteArrayView stored;
    switch (row.stored(column, stored)) {
        case db::RowCells::Stored::Text:
            return listedAmountText(stored);
        case db::RowCells::Stored::Null:
            return 0;
        case db::RowCells::Stored::Other:
            break;
    }
    bool ok = false;
    const double v = amount::parse(row.value(column).toString(), &ok);
    return ok ? v : 0;
}

db::ListQuery listKeys(const db::ListShape& shape, const QString& column, const QString& text)
{
    if (column.isEmpty())
        return shape.all();
    const auto searched = std::find_if(shape.searches.begin(), shape.searches.end(),
                                       [&column](const db::ListTerm& t) { return t.column == column; });
    if (searched == shape.searches.end())
        throw db::DbError(QStringLiteral("The list of %1 is not searched by %2").arg(shape.table, column));
    return shape.search(*searched, text);
}

db::ListShape pooledListShape(const QString& table, const QString& prefix)
{
    const auto col = [&prefix](const char* name) { return prefix + QLatin1String(name); };
    const db::ListTerm refNo{col("_REF_NO")};
    const db::ListTerm ya{col("_YA")};
    const db::ListTerm rate{col("_RATE"), db::ListTerm::Number};
    return db::ListShape{table,
                         {refNo, ya, rate},
                         {col("_KEY"), db::ListTerm::Plain},
                         {refNo, {col("_FILENO")}, ya},
                         {refNo, ya, {col("_SOURCENO")}, rate}};
}

std::optional<QStringList> storedCells(const db::Recordset& rs, int row, int count, int numberColumn,
                                       bool nullNumberIsZero, const taxpayer::VisibleCheck& visible)
{
    const auto stored = [&rs, row](int c) {
        const QVariant& v = rs.at(row, c);
        return v.isNull() ? QString() : v.toString();
    };
    if (visible && !visible(stored(4), stored(2)))
        return std::nullopt;
    QStringList out;
    for (int c = 0; c < count; ++c)
        out << (c == numberColumn && (nullNumberIsZero || !rs.at(row, c).isNull())
                    ? amount::general(rs.at(row, c).toDouble())
                    : stored(c));
    return out;
}

}  // namespace detail

using namespace detail;

namespace {

bool gJoined = true;

// The mark between the texts of a column joined into one: a control character that no amount
// holds (a text that holds it is found out by the count of the parts).
constexpr char kJoinMark = '\x1f';

// The keys of the server's text of an array of whole numbers ("{3,1,2}"), false when it is not
// one.
bool readKeyList(QByteArrayView text, std::vector<qint64>& keys)
{
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        return false;
    const char* p = text.data() + 1;
    const char* const end = text.data() + text.size() - 1;
    while (p < end) {
        qint64 key = 0;
        const auto [next, error] = std::from_chars(p, end, key);
        if (error != std::errc() || (next < end && *next != ','))
            return false;
        keys.push_back(key);
        p = next < end ? next + 1 : next;
    }
    return true;
}

// The `n` parts of a column's joined text, each read as an amount into amounts[i * width + c]
// (`amounts` holds them all); false when the text has not `n` parts.
bool readParts(QByteArrayView text, size_t n, size_t width, size_t c, std::vector<double>& amounts)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    size_t i = 0;
    for (;;) {
        const auto* mark = static_cast<const char*>(std::memchr(p, kJoinMark, static_cast<size_t>(end - p)));
        const char* const partEnd = mark ? mark : end;
        if (i == n)
            return false;
        amounts[i * width + c] = listedAmountText(QByteArrayView(p, partEnd - p));
        ++i;
        if (!mark)
            break;
        p = mark + 1;
    }
    return i == n;
}

}  // namespace

void PagedSums::Sum::add(double x)
{
    // Neumaier's summation: the low digits each addition drops are kept apart.
    const double t = value + x;
    lost += std::fabs(value) >= std::fabs(x) ? (value - t) + x : (x - t) + value;
    value = t;
}

PagedSums::PagedSums(db::Connection& conn, const db::ListQuery& keys, QStringList columns,
                     const taxpayer::VisibleCheck& visible, size_t sums, Add add, bool firstPageNow)
    : conn_(conn), params_(keys.params), visible_(visible), add_(std::move(add)), sums_(sums), row_(sums)
{
    if (keys.nothing) {
        done_ = true;
        return;
    }
    const QString alias = keys.alias.isEmpty() ? QString() : keys.alias + QLatin1Char('.');
    const QString key = alias + columns.front();
    for (qsizetype c = 0; c < columns.size(); ++c)
        // Without rights to ask, the year and the reference number are not read (their places kept).
        columns[c] = !visible && (c == 1 || c == 2) ? QStringLiteral("NULL") : alias + columns[c];
    columns_.assign(columns.begin(), columns.end());
    table_ = QStringLiteral(" FROM ") + keys.table + (keys.alias.isEmpty() ? QString() : QLatin1Char(' ') + keys.alias);
    const QString from = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + table_;
    const QString condition = db::listCondition(conn.dialect(), keys);
    const QString order = QStringLiteral(" ORDER BY ") + key;
    where_ = condition.isEmpty() ? QString() : QStringLiteral(" WHERE (") + condition + QLatin1Char(')');
    whereAfter_ = QStringLiteral(" WHERE ") +
                  (condition.isEmpty() ? QString() : QLatin1Char('(') + condition + QStringLiteral(") AND ")) + key +
                  QStringLiteral(" > ?");
    unordered_ = from + where_;
    unorderedAfter_ = from + whereAfter_;
    rest_ = unordered_ + order;
    restAfter_ = unorderedAfter_ + order;
    first_ = rest_ + QStringLiteral(" LIMIT ?");
    after_ = restAfter_ + QStringLiteral(" LIMIT ?");
    // The first page at once, so that a failure is thrown here.
    if (firstPageNow)
        read(kTotalsPage);
}

PagedSums::~PagedSums() = default;

bool PagedSums::read(int rows)
{
    if (done_)
        return true;
    // Past the first page, the rest comes joined in one statement where readRest() would take it
    // so (the server, no rights to ask): the window's strip then waits for two statements, not one
    // a page, and what the rest adds is what its pages add.
    if (last_ && joinedRead() && readJoined())
        return true;
    rows = std::max(rows, 1);
    done_ = readFrom(last_ ? after_ : first_, rows) < rows;
    return done_;
}

void PagedSums::readRest()
{
    if (done_)
        return;
    // An embedded file keeps its rows in key order (the key is the row's own number): read so, and
    // summed as they come.
    if (conn_.dialect() != db::Dialect::PostgreSQL) {
        readFrom(last_ ? restAfter_ : rest_, std::nullopt);
        done_ = true;
        return;
    }
    if (joinedRead() && readJoined())
        return;
    // The server reads the rows as they lie faster than it walks the key's index: each visible
    // row's amounts are kept beside its key and added in the keys' order (unique to a row), which
    // is how they lie as a rule.
    std::vector<std::pair<qint64, size_t>> keys;
    std::vector<double> amounts;
    conn_.eachRow(last_ ? unorderedAfter_ : unordered_, paramsAfterLast(), [&](const db::RowCells& row) {
        const qint64 key = keyOf(row);
        if (visible_ && !visible_(row.text(1), row.text(2)))
            return;
        std::fill(row_.begin(), row_.end(), 0.0);
        add_(row, row_);
        keys.emplace_back(key, amounts.size());
        amounts.insert(amounts.end(), row_.begin(), row_.end());
    });
    addInKeyOrder(keys, amounts, sums_);
    done_ = true;
}

void PagedSums::addInKeyOrder(std::vector<std::pair<qint64, size_t>>& keys, const std::vector<double>& amounts,
                              std::vector<Sum>& sums)
{
    // The keys are unique to a row: in their order the additions are those of the pages.
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    for (const auto& [key, at] : keys)
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i].add(amounts[at + i]);
}

db::Params PagedSums::paramsAfterLast() const
{
    db::Params params = params_;
    if (last_)
        params.push_back(*last_);
    return params;
}

qint64 PagedSums::keyOf(const db::RowCells& row)
{
    return row.isWhole(0) ? row.whole(0).value_or(0) : row.value(0).toLongLong();
}

bool PagedSums::joinedRead() const
{
    return conn_.dialect() == db::Dialect::PostgreSQL && (amountsFrom_ >= 0 || groupBy_ >= 0) && !visible_ &&
           gJoined;
}

void setTotalsJoinedOnServer(bool joined)
{
    gJoined = joined;
}

// The server sends every row of a result as a message of its own, each cell with its length, and
// the client reads each row's cells one at a time: at 10,000 disposals about 500 KB, and the
// client's work for them more than the server's scan. Joined by the server (ARRAY_AGG of the keys,
// STRING_AGG of each column's texts, a NULL as an empty text, which reads as the same 0) they
// come as one row of four texts and a list of keys, the rows' texts in one order for all (the
// aggregates of one statement take the rows as they come, one by one). Each text is then read as
// the rows road reads it, and the amounts added in key order, so the sums are those of the pages
// to the last bit. A stored text holding the mark gives a column more parts than keys: the rows
// road reads them then.
bool PagedSums::readJoined()
{
    if (groupBy_ >= 0)
        return readGrouped();
    const size_t width = sums_.size();
    QString sql = QStringLiteral("SELECT pg_catalog.ARRAY_AGG(") + columns_.front() + QLatin1Char(')');
    for (size_t i = 0; i < width; ++i)
        sql += QStringLiteral(", pg_catalog.STRING_AGG(COALESCE(") + columns_.at(static_cast<size_t>(amountsFrom_) + i) +
               QStringLiteral(", ''), pg_catalog.CHR(31))");
    sql += table_ + (last_ ? whereAfter_ : where_);
    bool parted = true;
    std::vector<Sum> sums = sums_;
    conn_.eachRow(sql, paramsAfterLast(), [&](const db::RowCells& row) {
        QByteArrayView keyText;
        if (row.stored(0, keyText) != db::RowCells::Stored::Text)
            return;  // no row selected
        std::vector<qint64> keys;
        if (!readKeyList(keyText, keys)) {
            parted = false;
            return;
        }
        const size_t n = keys.size();
        std::vector<double> amounts(n * width);
        for (size_t c = 0; c < width && parted; ++c) {
            QByteArrayView text;
            if (row.stored(static_cast<int>(c) + 1, text) != db::RowCells::Stored::Text ||
                !readParts(text, n, width, c, amounts))
                parted = false;
        }
        if (!parted)
            return;
        std::vector<std::pair<qint64, size_t>> order;
        order.reserve(n);
        for (size_t i = 0; i < n; ++i)
            order.emplace_back(keys[i], i * width);
        addInKeyOrder(order, amounts, sums);
    });
    if (!parted)
        return false;
    sums_ = std::move(sums);
    done_ = true;
    return true;
}

// Grouped by the cell that places each row's amount (an addition's rate), the server sends a row a
// group: the cell, the group's keys and its amounts' texts joined. The cell comes as the rows road
// reads it at every row, in the same column type and through the same reading, so each group's
// places are those its rows' cells give: the server groups by equality of its type, a NULL with
// the NULLs, every NaN with the NaNs and 0 with -0, none of which the places can tell apart
// either. Each row is then given the amounts the rows road gives it (its amount in its places, 0
// in the others) and every row's amounts are added in key order, so the sums are the pages' to the
// last bit.
bool PagedSums::readGrouped()
{
    const size_t width = sums_.size();
    const QString by = columns_.at(static_cast<size_t>(groupBy_));
    const QString sql = QStringLiteral("SELECT ") + by + QStringLiteral(", pg_catalog.ARRAY_AGG(") + columns_.front() +
                        QStringLiteral("), pg_catalog.STRING_AGG(COALESCE(") +
                        columns_.at(static_cast<size_t>(groupedAmount_)) +
                        QStringLiteral(", ''), pg_catalog.CHR(31))") + table_ + (last_ ? whereAfter_ : where_) +
                        QStringLiteral(" GROUP BY ") + by;
    bool parted = true;
    std::vector<std::pair<qint64, size_t>> order;  // each row's key and its place in `amounts`
    std::vector<double> amounts;                   // each row's amount
    std::vector<size_t> groupOf;                   // and its group
    std::vector<std::vector<bool>> places;         // each group's places
    std::vector<size_t> groupsFrom;                // where each group's rows begin in `order`
    conn_.eachRow(sql, paramsAfterLast(), [&](const db::RowCells& row) {
        if (!parted)
            return;
        QByteArrayView keyText;
        QByteArrayView text;
        std::vector<qint64> keys;
        if (row.stored(1, keyText) != db::RowCells::Stored::Text || !readKeyList(keyText, keys) ||
            row.stored(2, text) != db::RowCells::Stored::Text) {
            parted = false;
            return;
        }
        const size_t n = keys.size();
        const size_t from = amounts.size();
        amounts.resize(from + n);
        if (!readParts(text, n, 1, from, amounts)) {
            parted = false;
            return;
        }
        places.emplace_back(width, false);
        places_(row, 0, places.back());
        groupsFrom.push_back(order.size());
        groupOf.resize(from + n, places.size() - 1);
        for (size_t i = 0; i < n; ++i)
            order.emplace_back(keys[i], from + i);
    });
    if (!parted)
        return false;
    // Each group's keys come as a rule in order; merged, the rows come in key order without a sort
    // of them all.
    for (size_t g = 0; g < groupsFrom.size(); ++g) {
        const auto from = order.begin() + static_cast<std::ptrdiff_t>(groupsFrom[g]);
        const auto to = g + 1 < groupsFrom.size() ? order.begin() + static_cast<std::ptrdiff_t>(groupsFrom[g + 1])
                                                  : order.end();
        if (!std::is_sorted(from, to))
            std::sort(from, to);
        if (g > 0)
            std::inplace_merge(order.begin(), from, to);
    }
    // The rows road adds every row's amount to its places and 0 to the other sums. Adding a zero
    // (of either sign) to a sum whose value and lost part are finite leaves both as they are, bit
    // for bit (a sum is never -0: it starts at +0, and only -0 + -0 gives -0), so the zeros are
    // added only to a sum that has overflowed or met a NaN, where they may not be.
    std::vector<Sum> sums = sums_;
    for (const auto& [key, at] : order) {
        const std::vector<bool>& in = places[groupOf[at]];
        for (size_t s = 0; s < width; ++s) {
            if (in[s])
                sums[s].add(amounts[at]);
            else if (!std::isfinite(sums[s].value) || !std::isfinite(sums[s].lost))
                sums[s].add(0.0);
        }
    }
    sums_ = std::move(sums);
    done_ = true;
    return true;
}

int PagedSums::readFrom(const QString& sql, std::optional<int> limit)
{
    db::Params params = paramsAfterLast();
    if (limit)
        params.push_back(*limit);
    // Each row's cells read where the engine keeps them, none made into a value that is not asked
    // for; the page's sums kept apart until its last row has been read, so that a page that fails
    // part way adds nothing and can be read again.
    int read = 0;
    std::optional<qint64> last;
    std::vector<Sum> sums = sums_;
    conn_.eachRow(sql, params, [&](const db::RowCells& row) {
        ++read;
        last = keyOf(row);
        if (visible_ && !visible_(row.text(1), row.text(2)))
            return;
        std::fill(row_.begin(), row_.end(), 0.0);
        add_(row, row_);
        for (size_t i = 0; i < sums.size(); ++i)
            sums[i].add(row_[i]);
    });
    sums_ = std::move(sums);
    if (last)
        last_ = last;
    return read;
}

std::vector<double> PagedSums::totals() const
{
    std::vector<double> out;
    out.reserve(sums_.size());
    for (const Sum& s : sums_)
        out.push_back(s.value + s.lost);
    return out;
}


PoolFigures SumPoolFigures(db::Connection& conn, const Pool& pool)
{
    PoolFigures f;
    f.qcb = sumPool(conn, kOpening, "CA_OPN_QC_BAL", pool);
    f.aqc = sumPool(conn, kAddition, "CA_ADD_QC", pool);
    f.dqc = sumPool(conn, kDisposal, "CA_DISP_QC", pool);
    f.twb = sumPool(conn, kBalance, "CA_TWDV_BAL", pool);
    f.twa = sumPool(conn, kTwdvAddition, "CA_TWDV_ADD", pool);
    f.twd = sumPool(conn, kTwdvDisposal, "CA_TWDV_DISP", pool);
    f.ia = sumPool(conn, kInitial, "CA_TWDV_IA", pool);
    return f;
}

PoolFigures RefreshPoolFigures(db::Connection& conn, const Pool& pool)
{
    const PoolFigures f = SumPoolFigures(conn, pool);
    const double aa = f.annualAllowance(pool.rate);
    setPool(conn, kOpening, {{"CA_ADD_AMOUNT", f.aqc}, {"CA_DISP_QC", f.dqc}}, pool);
    setPool(conn, kBalance, {{"CA_TWDV_AA", aa}, {"CA_TWDV_ADD", f.twa}, {"CA_TWDV_DISP", f.twd}, {"CA_TWDV_IA", f.ia}},
            pool);
    setPool(conn, kAllowance, {{"CA_TWDV_AA", aa}}, pool);
    return f;
}

int YearNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t.at(n).isDigit())
        ++n;
    return n == 0 ? 0 : t.left(n).toInt();
}

std::optional<taxpayer::Refusal> CheckOpeningEntries(const OpeningBalance& b, EntryMode mode)
{
    const bool lateYear = YearNumber(b.purchaseYa) > YearNumber(b.currentYa);
    const Required currentYa{b.currentYa, "Current Y/A expected !", "cboCurrYA"};
    const Required category{b.category, "Category code for asset expected !", "cboCategory"};
    const Required qualifyingCost{b.qualifyingCost, "Qualifying Cost Balance b/f expected !", "txtQCBal"};
    const Required writtenDownValue{b.writtenDownValue, "TWDV Balance b/f expected !", "txtTWDVBal"};
    if (mode == EntryMode::Add) {
        if (const auto r = firstBlank({{b.refNo, "Reference No. expected !", "cboRefNo"},
                                       {b.purchaseYa, "Purchase Y/A expected !", "cboYA"},
                                       currentYa}))
            return r;
        if (lateYear)
            return refusal("Purchase Y/A cannot be later than Current Y/A !", "cboYA");
        return firstBlank({category,
                           {b.rate, "Rate expected !", "cboRate"},
                           {b.purchaseCost, "Purchase Cost Balance b/f expected !", "txtPurCost"},
                           qualifyingCost,
                           writtenDownValue,
                           {b.sourceNo, "Source No. expected !", "cboSourceNo"}});
    }
    if (const auto r = firstBlank({qualifyingCost, writtenDownValue, currentYa}))
        return r;
    if (lateYear)
        return refusal("Purchase Y/A cannot be later than Current Y/A !", "cboCurrYA");
    return firstBlank({category});
}

HirePurchaseAsset HirePurchaseAssetOf(const OpeningBalance& b, qint64 exceptOpeningKey)
{
    HirePurchaseAsset a;
    a.refNo = b.refNo;
    a.sourceNo = b.sourceNo;
    a.category = b.category;
    a.hpCode = b.hpCode;
    a.rate = b.rate.trimmed().toDouble();
    a.purchaseCost = b.purchaseCost;
    a.qualifyingCost = b.qualifyingCost;
    a.exceptOpeningKey = exceptOpeningKey;
    return a;
}

bool CrossCheckHirePurchase(db::Connection& conn, const OpeningBalance& b, EntryMode mode, const Ask& ask)
{
    return CrossCheckHirePurchase(conn, HirePurchaseAssetOf(b, mode == EntryMode::Edit ? b.key : 0), ask);
}

namespace {

// The rows of one asset that `sql` selects, less the one an entry replaces (`exceptKey`, 0 for
// none), in key order: "the last row" is the asset's latest record.
db::Recordset assetRows(db::Connection& conn, QString sql, db::Params params, const QString& keyColumn,
                        qint64 exceptKey)
{
    if (exceptKey != 0) {
        sql += QStringLiteral(" AND ") + keyColumn + QStringLiteral(" <> ?");
        params << exceptKey;
    }
    return conn.query(sql + QStringLiteral(" ORDER BY ") + keyColumn, params);
}

}  // namespace

bool CrossCheckHirePurchase(db::Connection& conn, const HirePurchaseAsset& b, const Ask& ask)
{
    const QString code = b.hpCode.trimmed();
    if (code == QLatin1String("0"))
        return true;
    db::Params asset{b.refNo.trimmed(), b.sourceNo.trimmed(), b.category.trimmed(), code, b.rate};
    const db::Recordset openings = assetRows(
        conn,
        QStringLiteral("SELECT CA_OPN_PURCHASE_COST, CA_OPN_QC_BAL FROM CA_OPENING WHERE CA_OPN_REF_NO = ? AND "
                       "CA_OPN_SOURCENO = ? AND CA_OPN_CATEGORY_CODE = ? AND CA_OPN_SUB_CATEGORY_CODE = ? AND "
                       "CA_OPN_RATE = ?"),
        asset, QStringLiteral("CA_OPN_KEY"), b.exceptOpeningKey);
    const db::Recordset additions = assetRows(
        conn,
        QStringLiteral("SELECT CA_ADD_AMOUNT, CA_ADD_QC FROM CA_ADDITION WHERE CA_ADD_REF_NO = ? AND "
                       "CA_ADD_SOURCENO = ? AND CA_ADD_CATEGORY_CODE = ? AND CA_ADD_SUB_CATEGORY_CODE = ? AND "
                       "CA_ADD_RATE = ?"),
        asset, QStringLiteral("CA_ADD_KEY"), b.exceptAdditionKey);

    const double purchaseCost = amount::parse(b.purchaseCost);
    const QString costPrompt = QStringLiteral(
        "You have input different Purchase Costs\rfor the same asset in different additions !\rDo you wish to "
        "continue ?");
    // Column 0 of both statements is the purchase cost, column 1 the qualifying cost.
    const auto lastAmount = [](const db::Recordset& rs, const char* column) {
        return storedAmount(rs.at(rs.recordCount() - 1, 0).toString(), column);
    };
    bool asked = false;
    if (!openings.isEmpty() && lastAmount(openings, "CA_OPN_PURCHASE_COST") != purchaseCost) {
        if (!ask(costPrompt))
            return false;
        asked = true;
    }
    if (!asked && !additions.isEmpty() && lastAmount(additions, "CA_ADD_AMOUNT") != purchaseCost) {
        if (!ask(costPrompt))
            return false;
    }

    if (openings.isEmpty() && additions.isEmpty())
        return true;
    double total = amount::parse(b.qualifyingCost);
    for (int r = 0; r < additions.recordCount(); ++r)
        total += storedAmount(additions.at(r, 1).toString(), "CA_ADD_QC");
    for (int r = 0; r < openings.recordCount(); ++r)
        total += storedAmount(openings.at(r, 1).toString(), "CA_OPN_QC_BAL");
    if (purchaseCost < amount::round(total, 2)) {
        if (!ask(QStringLiteral("The total of qualifying cost of this asset\rhas exceeded the purchase cost !\rDo you "
                                "wish to continue ?")))
            return false;
    }
    return true;
}

bool ValidateOpeningBalance(db::Connection& conn, const OpeningBalance& b, EntryMode mode, const Ask& ask,
                            taxpayer::Refusal* refused)
{
    if (const auto r = CheckOpeningEntries(b, mode)) {
        if (refused)
            *refused = *r;
        return false;
    }
    return CrossCheckHirePurchase(conn, b, mode, ask);
}

store::Answer AddOpeningBalance(computation::ComputationContext& ctx, const OpeningBalance& b,
                                const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        if (const auto r = CheckOpeningEntries(b, EntryMode::Add))
            throw Refused(*r);
        requireRight(allowed, b.currentYa, b.refNo, "Add");
        checkAmounts(b);
        rateOf(b.rate);
        return AddToPool(ctx, b.pool(), b.prefix, [&](db::Connection& conn) { return InsertOpeningRows(conn, b); });
    });
}

std::optional<OpeningBalance> LoadOpeningBalance(db::Connection& conn, qint64 key)
{
    db::Recordset row =
        conn.query(QStringLiteral("SELECT * FROM CA_OPENING WHERE CA_OPN_KEY = ?"), {static_cast<qlonglong>(key)});
    if (!row.next())
        return std::nullopt;
    const auto t = [&](const char* c) { return row.text(QLatin1String(c)); };
    OpeningBalance b;
    b.key = key;
    b.prefix = t("CA_OPN_PREFIX");
    b.refNo = t("CA_OPN_REF_NO");
    b.fileNo = t("CA_OPN_FILENO");
    b.purchaseYa = t("CA_OPN_YA");
    b.currentYa = t("CA_OPN_CURR_YEAR");
    b.sourceNo = t("CA_OPN_SOURCENO");
    b.rate = amount::general(row.number(QStringLiteral("CA_OPN_RATE")));
    b.category = t("CA_OPN_CATEGORY_CODE");
    if (!row.isNull(QStringLiteral("CA_OPN_SUB_CATEGORY_CODE")))
        b.hpCode = t("CA_OPN_SUB_CATEGORY_CODE");
    b.assets = t("CA_OPN_DESC");
    b.note = t("CA_OPN_NOTE");
    b.purchaseCost = t("CA_OPN_PURCHASE_COST");
    b.qualifyingCost = t("CA_OPN_QC_BAL");
    b.remainingQc = t("CA_OPN_CURR_AMT");
    b.writtenDownValue = t("CA_OPN_TWDV_BAL");
    return b;
}

double DisposedOfBalance(db::Connection& conn, qint64 key)
{
    return DisposedQualifyingCost(conn, QStringLiteral("OPN"), key);
}

namespace {

// The balance's own row, by what the amendment window enters into it. The pool figures that the
// save of another balance, addition or disposal of the pool writes into every row of the pool
// (CA_ADD_AMOUNT, CA_DISP_QC), and the remaining qualifying cost that a disposal of the balance
// or a recalculation rewrites and that the amendment works out afresh, are not part of it.
std::vector<db::RecordRows> enteredRows(qint64 key)
{
    return {{QStringLiteral("CA_OPENING"),
             {{QStringLiteral("CA_OPN_KEY"), static_cast<qlonglong>(key)}},
             {},
             {},
             {QStringLiteral("CA_OPN_QC_BAL"), QStringLiteral("CA_OPN_TWDV_BAL"), QStringLiteral("CA_OPN_DESC"),
              QStringLiteral("CA_OPN_CURR_YEAR"), QStringLiteral("CA_OPN_CATEGORY_CODE"),
              QStringLiteral("CA_OPN_SUB_CATEGORY_CODE"), QStringLiteral("CA_OPN_PURCHASE_COST"),
              QStringLiteral("CA_OPN_NOTE")}}};
}

}  // namespace

db::RecordVersion OpeningBalanceVersion(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, enteredRows(key));
}

store::Answer UpdateOpeningBalance(computation::ComputationContext& ctx, const OpeningBalance& b,
                                   const taxpayer::RightCheck& allowed, db::RecordVersion* version)
{
    return store::Answered([&] {
        if (const auto r = CheckOpeningEntries(b, EntryMode::Edit))
            throw Refused(*r);
        checkAmounts(b);
        db::Connection& conn = ctx.main;
        WriteStored(conn, enteredRows(b.key), version, [&] {
            const OpeningBalance stored = requireStored(LoadOpeningBalance(conn, b.key));
            requireRight(allowed, stored.currentYa, stored.refNo, "Edit");
            OpeningBalance amended = b;
            // What the balance's disposals took stays taken: a second disposal can never take more
            // than is left.
            amended.remainingQc = amount::formatTwo(RemainingAfterDisposals(
                b.qualifyingCost, DisposedQualifyingCost(conn, QStringLiteral("OPN"), b.key), "txtQCBal"));
            WriteOpeningAmendment(conn, amended);
            RefreshPoolFigures(conn, stored.pool());
            recomputeAll(ctx, stored.prefix, stored.refNo);
        });
    });
}

store::Answer DeleteOpeningBalance(computation::ComputationContext& ctx, qint64 key,
                                   const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        DeleteAsset(
            ctx, QStringLiteral("OPN"), key, allowed,
            [key](db::Connection& conn) -> std::optional<StoredAsset> {
                const std::optional<OpeningBalance> b = LoadOpeningBalance(conn, key);
                if (!b)
                    return std::nullopt;
                return StoredAsset{b->pool(), b->currentYa, b->prefix, b->refNo};
            },
            [key](db::Connection& conn, const std::optional<StoredAsset>&) {
                for (const char* table : {"CA_OPENING", "CA_TWDV_BALANCE", "CA_TWDV_AA"})
                    conn.deleteRows(QLatin1String(table), {{QStringLiteral("CA_OPN_KEY"), key}});
            });
    });
}

QString CACategoryName(db::Connection& conn, const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return {};
    return conn.scalar(QStringLiteral("SELECT CA_CATEGORY FROM CA_CATEGORY WHERE CA_CODE = ?"), {c})
        .toString()
        .trimmed();
}

std::optional<QString> BusinessOfSource(db::Connection& conn, const QString& sourceNo, const QString& refNo,
                                        const QString& ya)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT BC_COMPANY, BC_SOURCENO, BC_CODE, BC_TYPE FROM "
                                                 "BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?"),
                                  {refNo.trimmed(), ya.trimmed()});
    const QString wanted = sourceNo.trimmed();
    while (rs.next()) {
        if (rs.text(0) + QLatin1Char('-') + rs.text(1) == wanted)
            return (rs.text(2).trimmed() + QLatin1Char('-') + rs.text(3).trimmed()).trimmed();
    }
    return std::nullopt;
}

const db::ListShape& OpeningListShape()
{
    static const db::ListShape shape = pooledListShape(QStringLiteral("CA_OPENING"), QStringLiteral("CA_OPN"));
    return shape;
}

std::unique_ptr<db::RowPages> OpeningListPages(db::Connection& conn, const QString& column, const QString& text,
                                               const taxpayer::VisibleCheck& visible)
{
    const db::ListShape& shape = OpeningListShape();
    db::ListQuery keys = listKeys(shape, column, text);
    // A balance brought forward has its written-down-value row of a balance (CA_ADD_KEY 0): the
    // rows of a page are read so. A search asks it of its keys too, so that it knows whether it
    // found any; every balance's keys are read in the index's order alone, a page's rows then
    // leaving out the pools an addition opened.
    keys.alias = QStringLiteral("o");
    if (!column.isEmpty())
        keys.where = QStringLiteral(
                         "EXISTS (SELECT 1 FROM CA_TWDV_BALANCE b WHERE b.CA_OPN_KEY = o.CA_OPN_KEY AND "
                         "b.CA_ADD_KEY = 0) AND ") +
                     keys.where;
    const QString rows = QStringLiteral(
        "SELECT o.CA_OPN_KEY, o.CA_OPN_PREFIX, o.CA_OPN_REF_NO, o.CA_OPN_FILENO, o.CA_OPN_CURR_YEAR, o.CA_OPN_YA, "
        "o.CA_OPN_SOURCENO, o.CA_OPN_RATE, o.CA_OPN_DESC, o.CA_OPN_PURCHASE_COST, o.CA_OPN_QC_BAL, "
        "o.CA_OPN_CURR_AMT, o.CA_OPN_TWDV_BAL FROM CA_OPENING o INNER JOIN CA_TWDV_BALANCE b "
        "ON o.CA_OPN_KEY = b.CA_OPN_KEY WHERE b.CA_ADD_KEY = 0 AND o.CA_OPN_KEY IN (%1)");
    auto cells = [visible](const db::Recordset& rs, int r) { return storedCells(rs, r, 13, 7, true, visible); };
    return std::make_unique<db::KeyedPages>(conn, keys, rows, QStringLiteral("CA_OPN_KEY"), cells);
}

}  // namespace capital_allowances
