// The annual allowance of each business source from the main database's own allowance tables:
// the pools brought forward (CA_OPENING) and the additions (CA_ADDITION), with their
// disposals, worked year by year from the year their balances stand at to the year of the
// computation.

#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "law/year.h"
#include "platform/db/db.h"

#include <algorithm>
#include <map>

namespace computation {

using namespace statutory;
using C = CapitalAllowanceRow;

namespace {

// An amount of the allowance tables: a text that holds no number stops the step; an empty one
// counts as 0, as the entry windows never leave an amount empty.
double tableAmount(const db::Recordset& rs, const char* column)
{
    const QString t = rs.text(loading::columnOf(rs, column));
    bool ok = false;
    const double v = amount::parse(t, &ok);
    if (!ok)
        throw ComputationError(
            QStringLiteral("Type mismatch: %1 holds \"%2\", which is not an amount").arg(QLatin1String(column), t));
    return v;
}

struct Disposal {
    double year = 0;   // CA_DISP_YA
    QString boughtIn;  // CA_DISP_BYA, trimmed
    double cost = 0;   // CA_DISP_QC
    double value = 0;  // CA_DISP_TWDV
};

// A pool brought forward, or an addition.
struct Pool {
    qint64 key = 0;
    QString source;
    QString boughtIn;  // CA_OPN_YA / CA_ADD_YA, trimmed
    double year = 0;   // the year the balances stand at (pools) or the year of acquisition
    double rate = 0;
    double cost = 0;
};

// The disposals out of the pools ("OPN") or additions ("ADD") of a taxpayer, by the key of the
// pool or addition, in the order they were entered.
std::map<qint64, std::vector<Disposal>> disposalsByKey(Worksheet& ws, const QString& ref, const char* table)
{
    const bool pools = QLatin1String(table) == QLatin1String("OPN");
    const QString sql = pools
                            ? loading::kPoolDisposalsOfTaxpayer
                            : QStringLiteral(
                                  "SELECT d.CA_OPN_ADD_KEY, d.CA_DISP_YA, d.CA_DISP_BYA, d.CA_DISP_QC, d.CA_DISP_TWDV "
                                  "FROM CA_DISPOSAL d, CA_ADDITION a WHERE d.CA_OPN_ADD_TBL = ? "
                                  "AND d.CA_OPN_ADD_KEY = a.CA_ADD_KEY AND a.CA_ADD_REF_NO = ? ORDER BY d.CA_DISP_KEY");
    db::Recordset rs = loading::readOnceForTaxpayer(ws, ws.db(), sql, {QString::fromLatin1(table), ref});
    std::map<qint64, std::vector<Disposal>> out;
    while (rs.next())
        out[rs.integer(QStringLiteral("CA_OPN_ADD_KEY"))].push_back(
            {law::val(rs.text(QStringLiteral("CA_DISP_YA"))), rs.text(QStringLiteral("CA_DISP_BYA")).trimmed(),
             tableAmount(rs, "CA_DISP_QC"), tableAmount(rs, "CA_DISP_TWDV")});
    return out;
}

// The first value of a written-down-value table for each key of a taxpayer's rows (a key
// without a row has none: 0).
std::map<qint64, double> firstAmounts(Worksheet& ws, const QString& sql, const QString& ref, const char* keyColumn,
                                      const char* column)
{
    db::Recordset rs = loading::readOnceForTaxpayer(ws, ws.db(), sql, {ref});
    std::map<qint64, double> out;
    while (rs.next())
        out.try_emplace(rs.integer(loading::columnNamed(keyColumn)), tableAmount(rs, column));
    return out;
}

double amountOf(const std::map<qint64, double>& amounts, qint64 key)
{
    const auto it = amounts.find(key);
    return it == amounts.end() ? 0.0 : it->second;
}

const std::vector<Disposal>& disposalsOf(const std::map<qint64, std::vector<Disposal>>& disposals, qint64 key)
{
    static const std::vector<Disposal> none;
    const auto it = disposals.find(key);
    return it == disposals.end() ? none : it->second;
}

void byRateAndYear(std::vector<Pool>& pools)
{
    std::stable_sort(pools.begin(), pools.end(), [](const Pool& a, const Pool& b) {
        return a.rate != b.rate ? a.rate < b.rate : a.boughtIn < b.boughtIn;
    });
}

}  // namespace

namespace statutory {

std::map<QString, BalancingAdjustment> MainDatabaseBalancingAdjustments(Worksheet& ws)
{
    const QString ref = ws.gCurComputation.RefNo.trimmed();
    const QString y = ws.gCurComputation.YA.trimmed();
    db::Recordset rs = loading::readOnceForTaxpayer(ws, ws.db(), loading::kBalancingDisposalsOfTaxpayer, {ref});

    std::map<QString, BalancingAdjustment> out;
    // The net adjustment of each hire-purchase code, by source.
    std::map<QString, std::map<QString, double>> agreements;
    while (rs.next()) {
        if (rs.text(QStringLiteral("CA_DISP_YA")).trimmed() != y)
            continue;
        const QString source = rs.text(QStringLiteral("CA_DISP_SOURCENO")).trimmed();
        // The balance of a disposal is its balancing charge (0 or more) or allowance (below 0).
        const double balance = tableAmount(rs, "CA_DISP_BALANCE");
        const bool pool = rs.text(QStringLiteral("CA_OPN_ADD_TBL")).trimmed() == QLatin1String("OPN");
        const QString code =
            rs.text(pool ? QStringLiteral("CA_OPN_SUB_CATEGORY_CODE") : QStringLiteral("CA_ADD_SUB_CATEGORY_CODE"))
                .trimmed();
        BalancingAdjustment& b = out[source];
        if (code.isEmpty() || code == QLatin1String("0")) {
            if (balance >= 0)
                b.charge += balance;
            else
                b.allowance -= balance;
        } else {
            agreements[source][code] += balance;
        }
    }
    for (const auto& [source, codes] : agreements) {
        BalancingAdjustment& b = out[source];
        for (const auto& [code, net] : codes) {
            if (net >= 0)
                b.charge += net;
            else
                b.allowance -= net;
        }
    }
    return out;
}

}  // namespace statutory

namespace {

// The pools or additions of one kind with what their allowance is worked from: the first
// written-down value, the initial allowance (additions only) and the disposals, by key.
struct PoolTables {
    std::vector<Pool> pools;
    std::map<qint64, double> values;
    std::map<qint64, double> initialAllowances;
    std::map<qint64, std::vector<Disposal>> disposals;
};

// The pools of the taxpayer up to the year, and into `sources` every source they name: the rows
// an addition inserts (without the year its balances stand at) name a source but are no pool.
PoolTables poolsOfTaxpayer(Worksheet& ws, const QString& ref, double y, std::vector<QString>& sources)
{
    PoolTables out;
    db::Recordset rs = loading::readOnceForTaxpayer(ws, ws.db(), loading::kPoolsOfTaxpayer, {ref});
    while (rs.next()) {
        if (law::val(rs.text(QStringLiteral("CA_OPN_YA"))) > y)
            continue;
        const QString source = rs.text(QStringLiteral("CA_OPN_SOURCENO"));
        sources.push_back(source);
        if (rs.isNull(QStringLiteral("CA_OPN_CURR_YEAR")))
            continue;
        const double cost = tableAmount(rs, "CA_OPN_QC_BAL");
        if (cost == 0)
            continue;
        out.pools.push_back(
            {rs.integer(QStringLiteral("CA_OPN_KEY")), source, rs.text(QStringLiteral("CA_OPN_YA")).trimmed(),
             law::val(rs.text(QStringLiteral("CA_OPN_CURR_YEAR"))), rs.number(QStringLiteral("CA_OPN_RATE")), cost});
    }
    return out;
}

void readPoolValues(Worksheet& ws, const QString& ref, PoolTables& t)
{
    byRateAndYear(t.pools);
    if (t.pools.empty())
        return;
    t.values = firstAmounts(ws, loading::kPoolBalancesOfTaxpayer, ref, "CA_OPN_KEY", "CA_TWDV_BAL");
    t.disposals = disposalsByKey(ws, ref, "OPN");
}

// The additions of the taxpayer acquired up to the year, with their values.
PoolTables additionsOfTaxpayer(Worksheet& ws, const QString& ref, double y)
{
    PoolTables out;
    db::Recordset adds = loading::readOnceForTaxpayer(ws, ws.db(), loading::kAdditionsOfTaxpayer, {ref});
    while (adds.next()) {
        const double bought = law::val(adds.text(QStringLiteral("CA_ADD_YA")));
        if (bought > y)
            continue;
        out.pools.push_back({adds.integer(QStringLiteral("CA_ADD_KEY")), adds.text(QStringLiteral("CA_ADD_SOURCENO")),
                             adds.text(QStringLiteral("CA_ADD_YA")).trimmed(), bought,
                             adds.number(QStringLiteral("CA_ADD_RATE")), tableAmount(adds, "CA_ADD_QC")});
    }
    byRateAndYear(out.pools);
    if (out.pools.empty())
        return out;
    out.values = firstAmounts(ws,
                              QStringLiteral("SELECT t.CA_ADD_KEY, t.CA_TWDV_ADD FROM CA_TWDV_ADDITION t, CA_ADDITION a "
                                             "WHERE t.CA_ADD_KEY = a.CA_ADD_KEY AND a.CA_ADD_REF_NO = ? "
                                             "ORDER BY t.CA_TWDV_ADD_KEY"),
                              ref, "CA_ADD_KEY", "CA_TWDV_ADD");
    out.initialAllowances = firstAmounts(ws,
                                         QStringLiteral("SELECT t.CA_ADD_KEY, t.CA_TWDV_IA FROM CA_TWDV_IA t, CA_ADDITION a "
                                                        "WHERE t.CA_ADD_KEY = a.CA_ADD_KEY AND a.CA_ADD_REF_NO = ? "
                                                        "ORDER BY t.CA_TWDV_IA_KEY"),
                                         ref, "CA_ADD_KEY", "CA_TWDV_IA");
    out.disposals = disposalsByKey(ws, ref, "ADD");
    return out;
}

// The annual allowance of year `y` of a pool or addition, worked year by year from the year it
// starts at; an addition's initial allowance lowers the written-down value in the year of
// acquisition only (a pool has none).
double annualAllowanceOf(const Pool& pool, const PoolTables& t, double y)
{
    double q = pool.cost;
    double w = amountOf(t.values, pool.key);
    double initial = amountOf(t.initialAllowances, pool.key);
    const std::vector<Disposal>& disposals = disposalsOf(t.disposals, pool.key);
    double aa = 0;
    for (double year = pool.year; year <= y; year += 1) {
        double d = 0;
        for (const Disposal& dp : disposals) {
            if (dp.year == year && dp.boughtIn == pool.boughtIn) {
                q -= dp.cost;
                d += dp.value;
            }
        }
        // An annual allowance is never negative: a disposal that takes more written-down value
        // than the pool has left leaves it at 0 with no allowance, the excess being the
        // disposal's own (its balancing adjustment is worked out on its own written-down value).
        const double a = std::clamp(w - d - initial, 0.0, std::max(0.0, q * pool.rate / 100));
        if (year == y)
            aa += a;
        w = std::max(0.0, w - d - initial - a);
        initial = 0;
    }
    return aa;
}

}  // namespace

void Calculate_AnnualAllowance_Pools(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    const QString ref = ws.gCurComputation.RefNo.trimmed();
    const double y = law::val(ws.gCurComputation.YA);

    std::vector<QString> sources;
    PoolTables pools = poolsOfTaxpayer(ws, ref, y, sources);
    if (sources.empty())
        return;
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    readPoolValues(ws, ref, pools);
    const PoolTables additions = additionsOfTaxpayer(ws, ref, y);

    for (const QString& source : sources) {
        double aa = 0;
        double ia = 0;
        for (const Pool& pool : pools.pools) {
            if (pool.source == source)
                aa += annualAllowanceOf(pool, pools, y);
        }
        for (const Pool& add : additions.pools) {
            if (add.source != source)
                continue;
            // The initial allowance of an asset acquired in the year is that year's allowance.
            if (add.year == y)
                ia += amountOf(additions.initialAllowances, add.key);
            aa += annualAllowanceOf(add, additions, y);
        }

        const int row = findRow(s.lstViewCA, source, true);
        if (row >= 0) {
            s.lstViewCA[static_cast<size_t>(row)][C::AA] = whole(aa);
            s.lstViewCA[static_cast<size_t>(row)][C::IA] = whole(ia);
        }
    }
    ws.changed("lstViewCA");
}

}  // namespace computation
