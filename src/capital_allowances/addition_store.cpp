#include "capital_allowances/addition_store.h"

#include "capital_allowances/store_detail.h"
#include "computation/ComputationContext.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "session/MainModule.h"

#include <QLocale>

namespace capital_allowances {

using namespace detail;

namespace {

void checkAmounts(const Addition& a)
{
    checkEnteredAmount(a.amount, "txtAmount");
    checkEnteredAmount(a.qualifyingCost, "txtQC");
    bool ok = false;
    a.iaRate.trimmed().toDouble(&ok);
    if (!ok)
        throw Refused(refusal("Not a valid number !", "txtIARate", msgbox::vbCritical));
}

db::Params poolParams(const Pool& p)
{
    return {p.refNo, p.ya, p.rate, p.sourceNo};
}

// Opens the pool of an addition when it has no rows yet: a pool row with nothing brought
// forward, a balance row marked as opened by an addition (CA_ADD_KEY 1) and an allowance row.
// The figures are filled in by RefreshPoolFigures.
void openPoolIfMissing(db::Connection& conn, const Addition& a, const Pool& pool, const QString& company)
{
    const bool hasPool =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CA_OPENING WHERE CA_OPN_REF_NO = ? AND CA_OPN_YA = ? AND "
                                   "CA_OPN_RATE = ? AND CA_OPN_SOURCENO = ?"),
                    poolParams(pool))
            .toInt() > 0;
    const QString zero = QStringLiteral("0");
    qint64 poolKey = 0;
    if (!hasPool) {
        poolKey = conn.insertWithNewKey(QStringLiteral("CA_OPENING"), QStringLiteral("CA_OPN_KEY"),
                                        {{QStringLiteral("CA_OPN_REF_NO"), pool.refNo},
                                         {QStringLiteral("CA_OPN_YA"), pool.ya},
                                         {QStringLiteral("CA_OPN_RATE"), pool.rate},
                                         {QStringLiteral("CA_OPN_QC_BAL"), zero},
                                         {QStringLiteral("CA_OPN_TWDV_BAL"), zero},
                                         {QStringLiteral("CA_DISP_QC"), zero},
                                         {QStringLiteral("CA_OPN_CURR_AMT"), zero},
                                         {QStringLiteral("CA_OPN_SOURCENO"), pool.sourceNo},
                                         {QStringLiteral("CA_OPN_PREFIX"), a.prefix.trimmed()},
                                         {QStringLiteral("CA_OPN_FILENO"), a.fileNo.trimmed()},
                                         {QStringLiteral("CA_OPN_NOTE"), a.note.trimmed()},
                                         {QStringLiteral("CA_OPN_COMPANY"), company}});
    } else {
        poolKey = conn.scalar(QStringLiteral("SELECT MIN(CA_OPN_KEY) FROM CA_OPENING WHERE CA_OPN_REF_NO = ? AND "
                                             "CA_OPN_YA = ? AND CA_OPN_RATE = ? AND CA_OPN_SOURCENO = ?"),
                              poolParams(pool))
                      .toLongLong();
    }
    const bool hasBalance =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CA_TWDV_BALANCE WHERE CA_TWDV_BAL_REF_NO = ? AND "
                                   "CA_TWDV_BAL_YA = ? AND CA_TWDV_BAL_RATE = ? AND CA_TWDV_BAL_SOURCENO = ?"),
                    poolParams(pool))
            .toInt() > 0;
    if (!hasBalance)
        conn.insertWithNewKey(QStringLiteral("CA_TWDV_BALANCE"), QStringLiteral("CA_TWDV_BAL_KEY"),
                              {{QStringLiteral("CA_TWDV_BAL_REF_NO"), pool.refNo},
                               {QStringLiteral("CA_TWDV_BAL_YA"), pool.ya},
                               {QStringLiteral("CA_TWDV_BAL_RATE"), pool.rate},
                               {QStringLiteral("CA_TWDV_BAL"), zero},
                               {QStringLiteral("CA_OPN_KEY"), poolKey},
                               {QStringLiteral("CA_TWDV_BAL_SOURCENO"), pool.sourceNo},
                               {QStringLiteral("CA_TWDV_BAL_PREFIX"), a.prefix.trimmed()},
                               {QStringLiteral("CA_TWDV_BAL_FILENO"), a.fileNo.trimmed()},
                               {QStringLiteral("CA_ADD_KEY"), 1},
                               {QStringLiteral("CA_TWDV_BAL_COMPANY"), company}});
    if (!hasPool)
        conn.insertWithNewKey(QStringLiteral("CA_TWDV_AA"), QStringLiteral("CA_TWDV_AA_KEY"),
                              {{QStringLiteral("CA_TWDV_AA_REF_NO"), pool.refNo},
                               {QStringLiteral("CA_TWDV_AA_YA"), pool.ya},
                               {QStringLiteral("CA_TWDV_AA_RATE"), pool.rate},
                               {QStringLiteral("CA_TWDV_AA"), amount::formatTwo(0)},
                               {QStringLiteral("CA_OPN_KEY"), poolKey},
                               {QStringLiteral("CA_TWDV_AA_SOURCENO"), pool.sourceNo},
                               {QStringLiteral("CA_TWDV_AA_PREFIX"), a.prefix.trimmed()},
                               {QStringLiteral("CA_TWDV_AA_FILENO"), a.fileNo.trimmed()},
                               {QStringLiteral("CA_TWDV_AA_COMPANY"), company}});
}

// A pool that additions opened goes with its last addition; a pool entered as a balance brought
// forward stays whatever happens to the additions.
void closePoolIfEmpty(db::Connection& conn, const Pool& pool)
{
    const int additions =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CA_ADDITION WHERE CA_ADD_REF_NO = ? AND CA_ADD_YA = ? AND "
                                   "CA_ADD_RATE = ? AND CA_ADD_SOURCENO = ?"),
                    poolParams(pool))
            .toInt();
    if (additions > 0)
        return;
    db::Recordset opened = conn.query(
        QStringLiteral("SELECT CA_OPN_KEY FROM CA_TWDV_BALANCE WHERE CA_TWDV_BAL_REF_NO = ? AND CA_TWDV_BAL_YA = ? AND "
                       "CA_TWDV_BAL_RATE = ? AND CA_TWDV_BAL_SOURCENO = ? AND CA_ADD_KEY = 1"),
        poolParams(pool));
    std::vector<qint64> keys;
    while (opened.next())
        keys.push_back(opened.value(0).toLongLong());
    for (const qint64 key : keys)
        for (const char* table : {"CA_OPENING", "CA_TWDV_BALANCE", "CA_TWDV_AA"})
            conn.deleteRows(QLatin1String(table), {{QStringLiteral("CA_OPN_KEY"), key}});
}

// The written-down value an addition adds to its pool: its qualifying cost, or nothing when
// neither allowance applies to it.
QString writtenDownValueAdded(const Addition& a)
{
    if (a.rate.trimmed().toDouble() == 0 && a.iaRate.trimmed().toDouble() == 0)
        return QStringLiteral("0");
    return a.qualifyingCost;
}

// The written-down-value and initial-allowance rows of an addition; the initial allowance is
// given on `iaBase`, the qualifying cost less what was disposed of in the addition's own year.
void writeLinkedRows(db::Connection& conn, const Addition& a, const Pool& pool, const QString& company, qint64 key,
                     double iaBase)
{
    const double ia = InitialAllowance(iaBase, a.iaRate.trimmed().toDouble());
    // Both rows name the addition's pool and asset alike, each under its own column prefix.
    const auto insert = [&](const QString& table, const QString& prefix, const QString& column,
                            const QVariant& figure) {
        conn.insertWithNewKey(table, prefix + QStringLiteral("KEY"),
                              {{prefix + QStringLiteral("REF_NO"), pool.refNo},
                               {prefix + QStringLiteral("PREFIX"), a.prefix.trimmed()},
                               {prefix + QStringLiteral("FILENO"), a.fileNo.trimmed()},
                               {prefix + QStringLiteral("YA"), pool.ya},
                               {prefix + QStringLiteral("RATE"), pool.rate},
                               {prefix + QStringLiteral("SOURCENO"), pool.sourceNo},
                               {prefix + QStringLiteral("COMPANY"), company},
                               {prefix + QStringLiteral("DESC"), a.assets},
                               {column, figure},
                               {QStringLiteral("CA_ADD_KEY"), key}});
    };
    insert(QStringLiteral("CA_TWDV_ADDITION"), QStringLiteral("CA_TWDV_ADD_"), QStringLiteral("CA_TWDV_ADD"),
           writtenDownValueAdded(a));
    insert(QStringLiteral("CA_TWDV_IA"), QStringLiteral("CA_TWDV_IA_"), QStringLiteral("CA_TWDV_IA"),
           amount::formatTwo(ia));
}

void removeLinkedRows(db::Connection& conn, qint64 key)
{
    for (const char* table : {"CA_TWDV_ADDITION", "CA_TWDV_IA"})
        conn.deleteRows(QLatin1String(table), {{QStringLiteral("CA_ADD_KEY"), key}});
}

db::Row additionColumns(const Addition& a, const Pool& pool, const QString& company, const QString& currentAmount)
{
    return {{QStringLiteral("CA_ADD_REF_NO"), pool.refNo},
            {QStringLiteral("CA_ADD_PREFIX"), a.prefix.trimmed()},
            {QStringLiteral("CA_ADD_FILENO"), a.fileNo.trimmed()},
            {QStringLiteral("CA_ADD_YA"), pool.ya},
            {QStringLiteral("CA_ADD_SOURCENO"), pool.sourceNo},
            {QStringLiteral("CA_ADD_COMPANY"), company},
            {QStringLiteral("CA_ADD_RATE"), pool.rate},
            {QStringLiteral("CA_ADD_IA_RATE"), a.iaRate.trimmed().toDouble()},
            {QStringLiteral("CA_ADD_ASSET"), a.assets},
            {QStringLiteral("CA_ADD_DATE"), a.purchaseDate},
            {QStringLiteral("CA_ADD_AMOUNT"), a.amount},
            {QStringLiteral("CA_ADD_QC"), a.qualifyingCost},
            {QStringLiteral("CA_ADD_CURR_AMT"), currentAmount},
            {QStringLiteral("CA_ADD_CATEGORY_CODE"), a.category.trimmed()},
            {QStringLiteral("CA_ADD_SUB_CATEGORY_CODE"), a.hpCode.trimmed()},
            {QStringLiteral("CA_ADD_NOTE"), a.note.trimmed()}};
}

}  // namespace

Pool Addition::pool() const
{
    bool ok = false;
    const double r = rate.trimmed().toDouble(&ok);
    return Pool{refNo.trimmed(), ya.trimmed(), ok ? r : 0, sourceNo.trimmed()};
}

double InitialAllowance(double qualifyingCost, double iaRatePercent)
{
    return amount::round(qualifyingCost * iaRatePercent / 100.0, 2);
}

double DefaultInitialAllowanceRate(double annualRatePercent)
{
    if (annualRatePercent == 0)
        return 0;
    // Industrial buildings: 10% initial allowance, whether their annual rate is 2% or 3%.
    if (annualRatePercent == 2 || annualRatePercent == 3)
        return 10;
    return 20;
}

std::optional<taxpayer::Refusal> CheckAdditionEntries(const Addition& a)
{
    return firstBlank({{a.refNo, "Reference No. expected !", "cboRefNo"},
                       {a.ya, "Y/A expected !", "cboYA"},
                       {a.rate, "Rate expected !", "cboRate"},
                       {a.assets, "Assets Description expected !", "txtAssets"},
                       {a.amount, "Amount expected !", "txtAmount"},
                       {a.sourceNo, "Source No. expected !", "cboSourceNo"},
                       {a.category, "Category code for asset expected !", "cboCategory"}});
}

bool ValidateAddition(db::Connection& conn, const Addition& a, const Ask& ask, taxpayer::Refusal* refused)
{
    if (const auto r = CheckAdditionEntries(a)) {
        if (refused)
            *refused = *r;
        return false;
    }
    HirePurchaseAsset asset;
    asset.refNo = a.refNo;
    asset.sourceNo = a.sourceNo;
    asset.category = a.category;
    asset.hpCode = a.hpCode;
    asset.rate = a.rate.trimmed().toDouble();
    asset.purchaseCost = a.amount;
    asset.qualifyingCost = a.qualifyingCost;
    asset.exceptAdditionKey = a.key;
    return CrossCheckHirePurchase(conn, asset, ask);
}

store::Answer AddAddition(computation::ComputationContext& ctx, const Addition& a, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        if (const auto r = CheckAdditionEntries(a))
            throw Refused(*r);
        requireRight(allowed, a.ya, a.refNo, "Add");
        checkAmounts(a);
        rateOf(a.rate);
        const Pool pool = a.pool();
        const QString company = TextBeforeDash(a.sourceNo);
        return AddToPool(ctx, pool, a.prefix, [&](db::Connection& conn) {
            // Nothing of a new addition is disposed of yet.
            db::Row row = additionColumns(a, pool, company, a.qualifyingCost);
            row.push_back({QStringLiteral("CA_ADD_DEP_RATE"), 0});
            const qint64 key = conn.insertWithNewKey(QStringLiteral("CA_ADDITION"), QStringLiteral("CA_ADD_KEY"), row);
            writeLinkedRows(conn, a, pool, company, key, amount::parse(a.qualifyingCost));
            openPoolIfMissing(conn, a, pool, company);
            return key;
        });
    });
}

std::optional<Addition> LoadAddition(db::Connection& conn, qint64 key)
{
    db::Recordset row =
        conn.query(QStringLiteral("SELECT * FROM CA_ADDITION WHERE CA_ADD_KEY = ?"), {static_cast<qlonglong>(key)});
    if (!row.next())
        return std::nullopt;
    const auto t = [&](const char* c) { return row.text(QLatin1String(c)); };
    Addition a;
    a.key = key;
    a.prefix = t("CA_ADD_PREFIX");
    a.refNo = t("CA_ADD_REF_NO");
    a.fileNo = t("CA_ADD_FILENO");
    a.ya = t("CA_ADD_YA");
    a.sourceNo = t("CA_ADD_SOURCENO");
    a.rate = amount::general(row.number(QStringLiteral("CA_ADD_RATE")));
    a.iaRate = amount::general(row.number(QStringLiteral("CA_ADD_IA_RATE")));
    a.assets = t("CA_ADD_ASSET");
    a.purchaseDate = row.value(QStringLiteral("CA_ADD_DATE")).toDate();
    a.amount = t("CA_ADD_AMOUNT");
    a.qualifyingCost = t("CA_ADD_QC");
    a.category = t("CA_ADD_CATEGORY_CODE");
    if (!row.isNull(QStringLiteral("CA_ADD_SUB_CATEGORY_CODE")))
        a.hpCode = t("CA_ADD_SUB_CATEGORY_CODE");
    a.note = t("CA_ADD_NOTE");
    return a;
}

namespace {

// The addition's own row, by what its save writes into it. Its current amount, which a disposal
// of the addition or a recalculation rewrites and which the save works out afresh from the
// disposals, is not part of it.
std::vector<db::RecordRows> enteredRows(qint64 key)
{
    QStringList columns;
    for (const auto& [column, value] : additionColumns(Addition{}, Pool{}, QString(), QString()))
        if (column != QLatin1String("CA_ADD_CURR_AMT"))
            columns << column;
    return {{QStringLiteral("CA_ADDITION"),
             {{QStringLiteral("CA_ADD_KEY"), static_cast<qlonglong>(key)}},
             {},
             {},
             columns}};
}

}  // namespace

db::RecordVersion AdditionVersion(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, enteredRows(key));
}

store::Answer UpdateAddition(computation::ComputationContext& ctx, const Addition& a,
                             const taxpayer::RightCheck& allowed, db::RecordVersion* version)
{
    return store::Answered([&] {
        if (const auto r = CheckAdditionEntries(a))
            throw Refused(*r);
        checkAmounts(a);
        rateOf(a.rate);
        db::Connection& conn = ctx.main;
        WriteStored(conn, enteredRows(a.key), version, [&] {
            const Addition stored = requireStored(LoadAddition(conn, a.key));
            requireRight(allowed, stored.ya, stored.refNo, "Edit");
            const Pool pool = a.pool();
            const QString company = TextBeforeDash(a.sourceNo);
            // What the addition's disposals took stays taken: the current amount and the initial
            // allowance follow the amended cost less what is gone.
            const QString add = QStringLiteral("ADD");
            const double left =
                RemainingAfterDisposals(a.qualifyingCost, DisposedQualifyingCost(conn, add, a.key), "txtQC");
            const double iaBase = amount::parse(a.qualifyingCost) - DisposedQualifyingCost(conn, add, a.key, pool.ya);
            conn.updateRow(QStringLiteral("CA_ADDITION"), additionColumns(a, pool, company, amount::formatTwo(left)),
                           {{QStringLiteral("CA_ADD_KEY"), a.key}});
            removeLinkedRows(conn, a.key);
            writeLinkedRows(conn, a, pool, company, a.key, iaBase);
            openPoolIfMissing(conn, a, pool, company);
            const Pool before = stored.pool();
            closePoolIfEmpty(conn, before);
            std::vector<Pool> pools;
            AddPool(pools, before);
            AddPool(pools, pool);
            for (const Pool& p : pools)
                RefreshPoolFigures(conn, p);
            recomputeAll(ctx, stored.prefix, stored.refNo);
        });
    });
}

store::Answer DeleteAddition(computation::ComputationContext& ctx, qint64 key, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        DeleteAsset(
            ctx, QStringLiteral("ADD"), key, allowed,
            [key](db::Connection& conn) -> std::optional<StoredAsset> {
                const std::optional<Addition> a = LoadAddition(conn, key);
                if (!a)
                    return std::nullopt;
                return StoredAsset{a->pool(), a->ya, a->prefix, a->refNo};
            },
            [key](db::Connection& conn, const std::optional<StoredAsset>& stored) {
                removeLinkedRows(conn, key);
                conn.deleteRows(QStringLiteral("CA_ADDITION"), {{QStringLiteral("CA_ADD_KEY"), key}});
                // A pool that additions opened goes with its last addition.
                if (stored)
                    closePoolIfEmpty(conn, stored->pool);
            });
    });
}

const db::ListShape& AdditionListShape()
{
    static const db::ListShape shape = pooledListShape(QStringLiteral("CA_ADDITION"), QStringLiteral("CA_ADD"));
    return shape;
}

std::unique_ptr<db::RowPages> AdditionListPages(db::Connection& conn, const QString& column, const QString& text,
                                                const taxpayer::VisibleCheck& visible, const std::vector<double>& rates)
{
    const QString rows = QStringLiteral(
        "SELECT CA_ADD_KEY, CA_ADD_PREFIX, CA_ADD_REF_NO, CA_ADD_FILENO, CA_ADD_YA, CA_ADD_SOURCENO, "
        "CA_ADD_IA_RATE, CA_ADD_ASSET, CA_ADD_DATE, CA_ADD_RATE, CA_ADD_QC FROM CA_ADDITION WHERE CA_ADD_KEY IN (%1)");
    auto cells = [visible, rates](const db::Recordset& rs, int r) -> std::optional<QStringList> {
        std::optional<QStringList> out = storedCells(rs, r, 8, 6, false, visible);
        if (!out)
            return out;
        const QVariant date = rs.at(r, 8);
        const QDate d = date.isNull() ? QDate() : date.toDate();
        *out << (d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString());
        const double rate = rs.at(r, 9).toDouble();
        const QString qc = rs.at(r, 10).isNull() ? QString() : rs.at(r, 10).toString();
        for (const double listed : rates)
            *out << (listed == rate ? qc : QString());
        return out;
    };
    return std::make_unique<db::KeyedPages>(conn, listKeys(AdditionListShape(), column, text), rows,
                                            QStringLiteral("CA_ADD_KEY"), cells);
}

namespace {

// The columns of `rates` an addition's rate (the row's cell `column`) is listed in, its rate
// compared as the list compares it.
void rateColumns(const std::vector<double>& rates, const db::RowCells& row, int column, std::vector<bool>& places)
{
    const double rate = row.value(column).toDouble();
    for (size_t i = 0; i < rates.size(); ++i)
        places[i] = rates[i] == rate;
}

std::unique_ptr<PagedSums> additionSums(db::Connection& conn, const QString& column, const QString& text,
                                        const taxpayer::VisibleCheck& visible, const std::vector<double>& rates,
                                        bool firstPageNow)
{
    const QStringList columns = {QStringLiteral("CA_ADD_KEY"), QStringLiteral("CA_ADD_YA"),
                                 QStringLiteral("CA_ADD_REF_NO"), QStringLiteral("CA_ADD_RATE"),
                                 QStringLiteral("CA_ADD_QC")};
    auto sums = std::make_unique<PagedSums>(
        conn, listKeys(AdditionListShape(), column, text), columns, visible, rates.size(),
        [rates, places = std::vector<bool>(rates.size())](const db::RowCells& row,
                                                          std::vector<double>& rowSums) mutable {
            rateColumns(rates, row, 3, places);
            for (size_t i = 0; i < rates.size(); ++i)
                if (places[i])
                    rowSums[i] = listedAmount(row, 4);
        },
        firstPageNow);
    sums->sumsGroupedBy(3, 4, [rates](const db::RowCells& row, int rateColumn, std::vector<bool>& places) {
        rateColumns(rates, row, rateColumn, places);
    });
    return sums;
}

}  // namespace

std::unique_ptr<PagedSums> AdditionTotalsInPages(db::Connection& conn, const QString& column, const QString& text,
                                                 const taxpayer::VisibleCheck& visible,
                                                 const std::vector<double>& rates)
{
    return additionSums(conn, column, text, visible, rates, true);
}

std::vector<double> AdditionTotals(db::Connection& conn, const QString& column, const QString& text,
                                   const taxpayer::VisibleCheck& visible, const std::vector<double>& rates)
{
    // Read whole in one statement: the sums the pages come to, without a statement a page.
    const std::unique_ptr<PagedSums> sums = additionSums(conn, column, text, visible, rates, false);
    sums->readRest();
    return sums->totals();
}

}  // namespace capital_allowances
