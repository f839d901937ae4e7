#include "capital_allowances/recalculate.h"

#include "capital_allowances/store_detail.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <QHash>

#include <functional>
#include <stdexcept>

namespace capital_allowances {

namespace {

double storedNumber(const QString& text, const char* what)
{
    // An empty amount is not a figure the run can trust: it stops the run rather than count as 0.
    bool ok = false;
    const double v = amount::parse(text, &ok);
    if (!ok || text.trimmed().isEmpty())
        throw std::runtime_error(
            QStringLiteral("%1 \"%2\" is not a number").arg(QLatin1String(what), text).toStdString());
    return v;
}

// The qualifying cost disposed of, per disposed asset, of the assets that `keys` selects.
QHash<qint64, double> disposedPerAsset(db::Connection& conn, const QString& table, const QString& keys,
                                       const db::Params& params)
{
    QHash<qint64, double> disposed;
    db::Recordset rs = conn.query(QStringLiteral("SELECT CA_OPN_ADD_KEY, CA_DISP_QC FROM CA_DISPOSAL WHERE "
                                                 "CA_OPN_ADD_TBL = ? AND CA_OPN_ADD_KEY IN (%1)")
                                      .arg(keys),
                                  db::Params{table} + params);
    while (rs.next())
        disposed[rs.value(0).toLongLong()] += storedNumber(rs.text(1), "A disposed qualifying cost");
    return disposed;
}

// The rows of one kind of asset whose remaining qualifying cost the run works out afresh.
struct AssetRows {
    const char* tag;  // CA_OPN_ADD_TBL of its disposals
    const char* table;
    const char* key;
    const char* qualifyingCost;
    const char* current;  // the remaining qualifying cost
    const char* where;    // the asset's reference number, source (and year) as `params` gives them
    const char* order;
    const char* what;  // how a message names the qualifying cost
};
const AssetRows kOpenings{"OPN",
                          "CA_OPENING",
                          "CA_OPN_KEY",
                          "CA_OPN_QC_BAL",
                          "CA_OPN_CURR_AMT",
                          "CA_OPN_REF_NO = ? AND CA_OPN_SOURCENO = ?",
                          "CA_OPN_SOURCENO, CA_OPN_YA, CA_OPN_RATE",
                          "A qualifying cost brought forward"};
const AssetRows kAdditions{"ADD",
                           "CA_ADDITION",
                           "CA_ADD_KEY",
                           "CA_ADD_QC",
                           "CA_ADD_CURR_AMT",
                           "CA_ADD_REF_NO = ? AND CA_ADD_YA = ? AND CA_ADD_SOURCENO = ?",
                           "CA_ADD_SOURCENO, CA_ADD_YA, CA_ADD_RATE",
                           "A qualifying cost"};

// Sets each row's remaining qualifying cost to its qualifying cost less what its disposals
// took; `found` is told when there are rows. The count of rows.
int recalculateRows(db::Connection& conn, const AssetRows& k, const db::Params& params,
                    const std::function<void()>& found)
{
    const QString where = QString::fromLatin1(k.where);
    const QHash<qint64, double> disposed = disposedPerAsset(
        conn, QString::fromLatin1(k.tag),
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(QLatin1String(k.key), QLatin1String(k.table), where), params);
    db::Recordset rows = conn.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY %5")
                                        .arg(QLatin1String(k.key), QLatin1String(k.qualifyingCost),
                                             QLatin1String(k.table), where, QLatin1String(k.order)),
                                    params);
    if (!rows.isEmpty())
        found();
    int count = 0;
    while (rows.next()) {
        const qint64 key = rows.value(0).toLongLong();
        const double current = storedNumber(rows.text(1), k.what) - disposed.value(key, 0.0);
        conn.updateRow(QString::fromLatin1(k.table), {{QString::fromLatin1(k.current), amount::formatTwo(current)}},
                       {{QString::fromLatin1(k.key), key}});
        ++count;
    }
    return count;
}

}  // namespace

RecalculationCount RecalculateCurrentAmounts(db::Connection& conn, const QString& refNo, const QString& sourceNo,
                                             const QString& ya, const taxpayer::RightCheck& allowed,
                                             const std::function<void(int)>& progress)
{
    const auto step = [&](int p) {
        if (progress)
            progress(p);
    };
    const QString ref = refNo.trimmed();
    const QString source = sourceNo.trimmed();
    const QString year = ya.trimmed();
    detail::requireRight(allowed, year, ref, "Posting");
    RecalculationCount count;
    db::Transaction tx(conn);
    step(10);
    count.openings = recalculateRows(conn, kOpenings, {ref, source}, [&] { step(20); });
    step(40);
    count.additions = recalculateRows(conn, kAdditions, {ref, year, source}, [&] { step(50); });
    step(70);
    tx.commit();
    for (const int p : {80, 90, 100})
        step(p);
    return count;
}

}  // namespace capital_allowances
