#include "capital_allowances/disposal_store.h"
#include "capital_allowances/addition_store.h"
#include "capital_allowances/store_detail.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/failure.h"
#include "platform/db/list_pages.h"
#include "reports/ca_schedule.h"
#include "session/MainModule.h"

#include <algorithm>
#include <cmath>

namespace capital_allowances {

using detail::firstBlank;
using detail::refusal;

namespace {

const QString kOpn = QStringLiteral("OPN");
const QString kAdd = QStringLiteral("ADD");

double num(const QString& text)
{
    return amount::parse(text);
}

QString two(double v)
{
    return amount::formatTwo(amount::round(v, 2));
}

QVariant dateValue(const std::optional<QDate>& d)
{
    return d && d->isValid() ? QVariant(*d) : QVariant(QMetaType(QMetaType::QDate));
}

qlonglong k(qint64 v)
{
    return static_cast<qlonglong>(v);
}

// The columns of an asset row in its own table.
struct AssetTable {
    const char* table;
    const char* key;
    const char* ya;
    const char* rate;
    const char* sourceNo;
    const char* desc;
    const char* current;
    const char* purchase;
    const char* category;
    const char* hpCode;
    const char* refNo;
};
constexpr AssetTable kOpening{"CA_OPENING",
                              "CA_OPN_KEY",
                              "CA_OPN_YA",
                              "CA_OPN_RATE",
                              "CA_OPN_SOURCENO",
                              "CA_OPN_DESC",
                              "CA_OPN_CURR_AMT",
                              "CA_OPN_PURCHASE_COST",
                              "CA_OPN_CATEGORY_CODE",
                              "CA_OPN_SUB_CATEGORY_CODE",
                              "CA_OPN_REF_NO"};
constexpr AssetTable kAddition{
    "CA_ADDITION",  "CA_ADD_KEY",      "CA_ADD_YA",     "CA_ADD_RATE",          "CA_ADD_SOURCENO",
    "CA_ADD_ASSET", "CA_ADD_CURR_AMT", "CA_ADD_AMOUNT", "CA_ADD_CATEGORY_CODE", "CA_ADD_SUB_CATEGORY_CODE",
    "CA_ADD_REF_NO"};

const AssetTable* tableOf(const QString& code)
{
    const QString c = code.trimmed();
    return c == kOpn ? &kOpening : c == kAdd ? &kAddition : nullptr;
}

db::Recordset assetRow(db::Connection& conn, const AssetTable& t, qint64 key)
{
    return conn.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(QLatin1String(t.table), QLatin1String(t.key)),
                      {k(key)});
}

// The purchase amounts of the disposals already made of an asset.
double disposedPurchaseAmount(db::Connection& conn, const QString& table, qint64 key)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT CA_DISP_AMOUNT FROM CA_DISPOSAL WHERE CA_OPN_ADD_TBL = ? AND CA_OPN_ADD_KEY = ?"),
        {table, k(key)});
    double s = 0;
    for (int i = 0; i < rs.recordCount(); ++i)
        s += num(rs.at(i, 0).toString());
    return s;
}

// Every disposal of an asset carries the qualifying cost disposed of the asset up to and
// including itself, in key order.
void renumberRunningTotals(db::Connection& conn, const QString& table, qint64 key)
{
    const db::Recordset rs =
        conn.query(QStringLiteral("SELECT CA_DISP_KEY, CA_DISP_QC FROM CA_DISPOSAL WHERE "
                                  "CA_OPN_ADD_TBL = ? AND CA_OPN_ADD_KEY = ? ORDER BY CA_DISP_KEY"),
                   {table, k(key)});
    double total = 0;
    for (int i = 0; i < rs.recordCount(); ++i) {
        total += num(rs.at(i, 1).toString());
        conn.updateRow(QStringLiteral("CA_DISPOSAL"), {{QStringLiteral("CA_DISP_CURR_AMT"), two(total)}},
                       {{QStringLiteral("CA_DISP_KEY"), rs.at(i, 0)}});
    }
}

// The initial allowance of an addition disposed of in its own year is given on what its
// disposals of that year leave of it (the rule an amendment of the addition follows too).
void setInitialAllowance(db::Connection& conn, const Disposal& d)
{
    if (d.table.trimmed() != kAdd || d.ya.trimmed() != d.boughtYa.trimmed())
        return;
    db::Recordset asset = conn.query(
        QStringLiteral("SELECT CA_ADD_QC, CA_ADD_IA_RATE FROM CA_ADDITION WHERE CA_ADD_KEY = ?"), {k(d.assetKey)});
    const QVariant first =
        conn.scalar(QStringLiteral("SELECT MIN(CA_TWDV_IA_KEY) FROM CA_TWDV_IA WHERE CA_ADD_KEY = ?"), {k(d.assetKey)});
    if (!asset.next() || first.isNull())
        return;
    const double left = num(asset.text(0)) - detail::DisposedQualifyingCost(conn, kAdd, d.assetKey, d.boughtYa);
    conn.updateRow(
        QStringLiteral("CA_TWDV_IA"),
        {{QStringLiteral("CA_TWDV_IA"), two(InitialAllowance(left, asset.number(QStringLiteral("CA_ADD_IA_RATE"))))}},
        {{QStringLiteral("CA_TWDV_IA_KEY"), first}});
}

double currentAmount(db::Connection& conn, const AssetTable& t, qint64 key)
{
    return num(conn.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(QLatin1String(t.current), QLatin1String(t.table), QLatin1String(t.key)),
                           {k(key)})
                   .toString());
}

void setCurrentAmount(db::Connection& conn, const AssetTable& t, qint64 key, double value)
{
    conn.updateRow(QLatin1String(t.table), {{QLatin1String(t.current), two(value)}}, {{QLatin1String(t.key), k(key)}});
}

// The two rows of one disposal; returns its key.
qint64 insertDisposalRows(db::Connection& conn, const Disposal& d)
{
    const double rate = detail::rateOf(d.rate);
    const QString company = TextBeforeDash(d.sourceNo);
    const qint64 key = conn.insertWithNewKey(QStringLiteral("CA_DISPOSAL"), QStringLiteral("CA_DISP_KEY"),
                                             {{QStringLiteral("CA_DISP_REF_NO"), d.refNo.trimmed()},
                                              {QStringLiteral("CA_DISP_YA"), d.ya.trimmed()},
                                              {QStringLiteral("CA_DISP_BYA"), d.boughtYa.trimmed()},
                                              {QStringLiteral("CA_DISP_RATE"), rate},
                                              {QStringLiteral("CA_DISP_ASSET"), d.assets},
                                              {QStringLiteral("CA_DISP_QC"), d.qualifyingCost},
                                              {QStringLiteral("CA_DISP_TWDV"), d.twdv},
                                              {QStringLiteral("CA_DISP_PROCEEDS"), d.proceeds},
                                              {QStringLiteral("CA_DISP_BALANCE"), d.balancing},
                                              {QStringLiteral("CA_DISP_SOURCENO"), d.sourceNo.trimmed()},
                                              {QStringLiteral("CA_DISP_IA_RATE"), num(d.iaRate)},
                                              {QStringLiteral("CA_DISP_PC_DATE"), dateValue(d.purchaseDate)},
                                              {QStringLiteral("CA_DISP_DATE"), dateValue(d.disposalDate)},
                                              {QStringLiteral("CA_DISP_WITHIN"), WithinText(d.within)},
                                              {QStringLiteral("CA_DISP_AMOUNT"), d.amount},
                                              {QStringLiteral("CA_DISP_CURR_AMT"), d.qualifyingCost},
                                              {QStringLiteral("CA_OPN_ADD_KEY"), k(d.assetKey)},
                                              {QStringLiteral("CA_OPN_ADD_TBL"), d.table.trimmed()},
                                              {QStringLiteral("CA_DISP_PREFIX"), d.prefix.trimmed()},
                                              {QStringLiteral("CA_DISP_FILENO"), d.fileNo.trimmed()},
                                              {QStringLiteral("CA_DISP_NOTE"), d.note.trimmed()},
                                              {QStringLiteral("CA_DISP_COMPANY"), company}});
    conn.insertWithNewKey(QStringLiteral("CA_TWDV_DISPOSAL"), QStringLiteral("CA_TWDV_DISP_KEY"),
                          {{QStringLiteral("CA_TWDV_DISP_REF_NO"), d.refNo.trimmed()},
                           {QStringLiteral("CA_TWDV_DISP_YA"), d.ya.trimmed()},
                           {QStringLiteral("CA_TWDV_DISP_BYA"), d.boughtYa.trimmed()},
                           {QStringLiteral("CA_TWDV_DISP_RATE"), rate},
                           {QStringLiteral("CA_TWDV_DISP_DESC"), d.assets},
                           {QStringLiteral("CA_TWDV_DISP"), d.twdv},
                           {QStringLiteral("CA_DISP_KEY"), k(key)},
                           {QStringLiteral("CA_TWDV_DISP_SOURCENO"), d.sourceNo.trimmed()},
                           {QStringLiteral("CA_TWDV_DISP_PREFIX"), d.prefix.trimmed()},
                           {QStringLiteral("CA_TWDV_DISP_FILENO"), d.fileNo.trimmed()},
                           {QStringLiteral("CA_TWDV_DISP_COMPANY"), company}});
    return key;
}

// Stores one disposal and brings its asset, its pool and its running totals up to date.
qint64 storeDisposal(db::Connection& conn, const Disposal& d)
{
    const AssetTable* t = tableOf(d.table);
    if (!t)
        throw Refused(refusal("Please select an item to dispose !", "cboRefNo", msgbox::vbExclamation));
    const double held = currentAmount(conn, *t, d.assetKey);
    const double qc = num(d.qualifyingCost);
    if (amount::round(qc, 2) > amount::round(held, 2))
        throw Refused(refusal("QC is greater than Remaining QC !", "txtQC", msgbox::vbOKOnly));
    const qint64 key = insertDisposalRows(conn, d);
    setCurrentAmount(conn, *t, d.assetKey, held - qc);
    setInitialAllowance(conn, d);
    RefreshPoolFigures(conn, d.pool());
    renumberRunningTotals(conn, d.table.trimmed(), d.assetKey);
    return key;
}

void requireAmounts(const Disposal& d)
{
    detail::checkEnteredAmount(d.qualifyingCost, "txtQC");
    detail::checkEnteredAmount(d.twdv, "txtTWDV");
    detail::checkEnteredAmount(d.proceeds, "txtProceeds");
    detail::checkEnteredAmount(d.balancing, "txtBalancing");
    detail::checkEnteredAmount(d.amount, "txtAmount");
}

std::optional<taxpayer::Refusal> checkDates(const Disposal& d)
{
    if (d.purchaseDate && d.purchaseDate->isValid() && d.disposalDate.isValid() && d.disposalDate < *d.purchaseDate)
        return refusal("Date of Disposal cannot be earlier than Date of Purchase !", "DTPDateDisposal");
    return std::nullopt;
}

}  // namespace

QString WithinText(Within w)
{
    return w == Within::Yes ? QStringLiteral("Yes") : w == Within::No ? QStringLiteral("No") : QString();
}

Within WithinOf(const QString& text)
{
    return text == QLatin1String("Yes") ? Within::Yes : text == QLatin1String("No") ? Within::No : Within::Unset;
}

Within WithinTwoYears(const QDate& purchase, const QDate& disposal)
{
    const int years = disposal.year() - purchase.year();
    if (years < 2)
        return Within::Yes;
    if (years > 2)
        return Within::No;
    if (disposal.month() != purchase.month())
        return disposal.month() < purchase.month() ? Within::Yes : Within::No;
    return disposal.day() < purchase.day() ? Within::Yes : Within::No;
}

std::optional<double> BalancingAmount(Within within, double qualifyingCost, double purchaseAmount, double twdv,
                                      double proceeds)
{
    if (within == Within::Unset)
        return std::nullopt;
    const double cap = qualifyingCost - twdv;
    if (within == Within::Yes)
        return amount::round(cap, 2);
    double attributable = proceeds;
    if (qualifyingCost != purchaseAmount)
        attributable = purchaseAmount == 0 ? 0 : proceeds * (qualifyingCost / purchaseAmount);
    const double d = attributable - twdv;
    if (d < 0)
        return amount::round(d, 2);
    return amount::round(cap <= d ? cap : d, 2);
}

std::optional<QDate> PoolPurchaseDate(const QString& ya)
{
    const int year = YearNumber(ya);
    if (ya.trimmed().isEmpty() || year <= 0)
        return std::nullopt;
    return QDate(year, 1, 1);
}

Pool Disposal::pool() const
{
    bool ok = false;
    const double r = rate.trimmed().toDouble(&ok);
    return Pool{refNo.trimmed(), boughtYa.trimmed(), ok ? r : 0, sourceNo.trimmed()};
}

std::vector<DisposableAsset> AssetsToDispose(db::Connection& conn, const QString& refNo)
{
    std::vector<DisposableAsset> out;
    const QString ref = refNo.trimmed();
    for (const AssetTable* t : {&kOpening, &kAddition}) {
        const db::Recordset rs = conn.query(
            QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 = ? ORDER BY %2, %3, %4, %1")
                .arg(QLatin1String(t->key), QLatin1String(t->ya), QLatin1String(t->sourceNo), QLatin1String(t->rate),
                     QLatin1String(t->desc), QLatin1String(t == &kOpening ? "CA_OPN_QC_BAL" : "CA_ADD_QC"),
                     QLatin1String(t->current), QLatin1String(t->table), QLatin1String(t->refNo)),
            {ref});
        for (int i = 0; i < rs.recordCount(); ++i) {
            if (num(rs.at(i, 6).toString()) <= 0)
                continue;
            DisposableAsset a;
            a.table = t == &kOpening ? kOpn : kAdd;
            a.key = rs.at(i, 0).toLongLong();
            a.ya = rs.at(i, 1).toString();
            a.sourceNo = rs.at(i, 2).toString();
            a.rate = amount::general(rs.at(i, 3).toDouble());
            a.description = rs.at(i, 4).toString();
            a.qualifyingCost = rs.at(i, 5).toString();
            out.push_back(std::move(a));
        }
    }
    return out;
}

std::optional<AssetFigures> LoadAssetFigures(db::Connection& conn, const QString& table, qint64 key)
{
    const AssetTable* t = tableOf(table);
    if (!t)
        return std::nullopt;
    db::Recordset rs = assetRow(conn, *t, key);
    if (!rs.next())
        return std::nullopt;
    const auto text = [&](const char* c) { return rs.text(QLatin1String(c)); };
    AssetFigures f;
    f.table = table.trimmed();
    f.key = key;
    f.rate = amount::general(rs.number(QLatin1String(t->rate)));
    f.iaRate = t == &kOpening ? QStringLiteral("0") : amount::general(rs.number(QStringLiteral("CA_ADD_IA_RATE")));
    f.boughtYa = text(t->ya);
    f.sourceNo = text(t->sourceNo);
    f.description = text(t->desc);
    if (t == &kOpening) {
        f.purchaseDate = PoolPurchaseDate(f.boughtYa);
    } else if (!rs.isNull(QStringLiteral("CA_ADD_DATE"))) {
        const QDate d = rs.value(QStringLiteral("CA_ADD_DATE")).toDate();
        if (d.isValid())
            f.purchaseDate = d;
    }
    f.purchaseAmountLeft = num(text(t->purchase)) - disposedPurchaseAmount(conn, f.table, key);
    f.currentAmount = num(text(t->current));
    f.category = text(t->category);
    f.hpCode = text(t->hpCode);
    f.categoryName = CACategoryName(conn, f.category);
    return f;
}

std::optional<taxpayer::Refusal> CheckDisposalEntries(db::Connection& conn, const Disposal& d)
{
    if (const auto r = firstBlank({{d.refNo, "Reference No. expected !", "cboRefNo"},
                                   {d.ya, "Y/A expected !", "cboYA"},
                                   {d.sourceNo, "Source No. expected !", "txtSourceNo"},
                                   {d.rate, "AA Rate expected !", "txtRate"},
                                   {d.assets, "Assets Description expected !", "txtAssets"},
                                   {d.qualifyingCost, "Qualifying Cost expected !", "txtQC"}}))
        return r;
    const int year = YearNumber(d.ya);
    if (d.table.trimmed() == kOpn) {
        const QVariant current = conn.scalar(
            QStringLiteral("SELECT CA_OPN_CURR_YEAR FROM CA_OPENING WHERE CA_OPN_KEY = ? AND CA_OPN_REF_NO = ?"),
            {k(d.assetKey), d.refNo.trimmed()});
        if (!current.isNull() && year < YearNumber(current.toString()))
            return refusal(
                "Disposal Year of Assessment cannot less than the Year of Assessment where the Year of "
                "Assessment is the record update in Opening!",
                "");
    } else if (d.table.trimmed() == kAdd) {
        const QVariant bought =
            conn.scalar(QStringLiteral("SELECT CA_ADD_YA FROM CA_ADDITION WHERE CA_ADD_KEY = ?"), {k(d.assetKey)});
        if (!bought.isNull() && year < YearNumber(bought.toString()))
            return refusal(
                "Disposal Year of Assessment cannot less than the Year of Assessment where the Year of "
                "Assessment is the record update in Addition!",
                "");
    }
    return checkDates(d);
}

std::optional<taxpayer::Refusal> CheckDisposalAmendment(const Disposal& d)
{
    if (const auto r = firstBlank({{d.assets, "Asset Description expected !", "txtAssets"},
                                   {d.qualifyingCost, "Qualifying Cost expected !", "txtQC"}}))
        return r;
    return checkDates(d);
}

std::optional<double> DisposedWrittenDownValue(db::Connection& conn, const ValueRequest& r)
{
    reports::CAScheduleChoice choice{r.refNo, r.ya, r.sourceNo, r.prefix, QString(), r.fileNo};
    reports::CAScheduleFilter filter;
    filter.categoryCode = r.category.trimmed();
    if (amount::isNumeric(r.rate) && !r.rate.trimmed().isEmpty())
        filter.rate = num(r.rate);
    const reports::CAScheduleSource source = reports::ClearCAScheduleTables(conn, choice);
    if (!reports::FillCAScheduleRows(conn, choice, source, filter))
        return std::nullopt;
    reports::RunBalanceSteps(conn, reports::CAScheduleTable::Detail, r.ya);
    const bool addition = r.table.trimmed() == kAdd;
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT CA_TWDV_BAL, CA_TWDV_ADD, CA_TWDV_DISP, CA_CURR_YA FROM CA_OPENING_TEMP_DETAIL WHERE "
                       "SESSION_ID = ? AND CA_OPN_KEY = ? AND CA_REF_TABLE = ?"),
        {db::sessionId(), k(r.key), addition ? QStringLiteral("CA_ADDITION") : QStringLiteral("CA_OPENING")});
    if (rs.isEmpty())
        return std::nullopt;
    if (addition && num(r.rate) == 0 && num(r.iaRate) == 0)
        return 0.0;
    if (r.qc + r.remainingQc == 0)
        throw platform::Failure(
            QStringLiteral("The written-down value cannot be shared out: the qualifying cost and "
                           "the remaining qualifying cost are both 0."));
    const bool ownYear = addition && YearNumber(rs.at(0, 3).toString()) == YearNumber(r.ya);
    // What is left of the asset at the disposal: its value in the year, less what the year's earlier
    // disposals of it took.
    const double value = num(rs.at(0, ownYear ? 1 : 0).toString()) - num(rs.at(0, 2).toString());
    return amount::round(std::max(0.0, value) * (r.qc / (r.qc + r.remainingQc)), 2);
}

std::vector<HirePurchaseSibling> HirePurchaseSiblings(db::Connection& conn, const Disposal& d)
{
    std::vector<HirePurchaseSibling> out;
    const QString code = d.hpCode.trimmed();
    if (code.isEmpty() || code == QLatin1String("0"))
        return out;
    for (const AssetTable* t : {&kOpening, &kAddition}) {
        const QString table = t == &kOpening ? kOpn : kAdd;
        const db::Recordset rs =
            conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %5 = ? AND %6 = ? AND %7 = ? "
                                      "ORDER BY %1")
                           .arg(QLatin1String(t->key), QLatin1String(t->table), QLatin1String(t->refNo),
                                QLatin1String(t->sourceNo), QLatin1String(t->rate), QLatin1String(t->category),
                                QLatin1String(t->hpCode)),
                       {d.refNo.trimmed(), d.sourceNo.trimmed(), num(d.rate), d.category.trimmed(), code});
        for (int i = 0; i < rs.recordCount(); ++i) {
            const qint64 key = rs.at(i, 0).toLongLong();
            if (table == d.table.trimmed() && key == d.assetKey)
                continue;
            HirePurchaseSibling s{table, key, false};
            s.disposed = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CA_DISPOSAL WHERE CA_OPN_ADD_TBL = ? AND "
                                                    "CA_OPN_ADD_KEY = ?"),
                                     {table, k(key)})
                             .toLongLong() > 0;
            out.push_back(s);
        }
    }
    return out;
}

namespace {

// The hire-purchase siblings of the asset not yet disposed of, each disposed of whole with it.
void addSiblings(db::Connection& conn, const Disposal& d, std::vector<Disposal>& all)
{
    for (const HirePurchaseSibling& s : HirePurchaseSiblings(conn, d)) {
        if (s.disposed)
            continue;
        const auto f = LoadAssetFigures(conn, s.table, s.key);
        if (!f)
            continue;
        Disposal c = d;
        c.table = s.table;
        c.assetKey = s.key;
        c.boughtYa = f->boughtYa.trimmed();
        c.rate = f->rate;
        c.sourceNo = f->sourceNo.trimmed();
        c.assets = f->description;
        c.qualifyingCost = two(f->currentAmount);
        c.amount = two(f->purchaseAmountLeft);
        c.purchaseDate = f->purchaseDate;
        c.within = f->purchaseDate ? WithinTwoYears(*f->purchaseDate, d.disposalDate) : d.within;
        c.twdv = QStringLiteral("0.00");
        all.push_back(std::move(c));
    }
}

// The sale price covers everything disposed of together: each asset takes the share of its
// purchase amount, the last one the rest, so the shares add up to the price.
void shareProceeds(const Disposal& d, std::vector<Disposal>& all)
{
    if (all.size() <= 1)
        return;
    const double price = num(d.proceeds);
    double weights = 0;
    for (const Disposal& x : all)
        weights += std::max(0.0, num(x.amount));
    double given = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const double share = i + 1 == all.size()
                                 ? price - given
                                 : amount::round(weights > 0 ? price * std::max(0.0, num(all[i].amount)) / weights
                                                             : price / static_cast<double>(all.size()),
                                                 2);
        given += share;
        all[i].proceeds = two(share);
    }
    // The balancing amount of the asset itself follows its share of the price.
    if (const auto b =
            BalancingAmount(d.within, num(d.qualifyingCost), num(d.amount), num(d.twdv), num(all[0].proceeds)))
        all[0].balancing = two(*b);
}

// The siblings stored after the asset itself, each worked out once the earlier disposals are
// stored, so that their values are taken out first.
void storeSiblings(db::Connection& conn, const Disposal& d, std::vector<Disposal>& all)
{
    for (size_t i = 1; i < all.size(); ++i) {
        Disposal& c = all[i];
        ValueRequest r{c.refNo,
                       c.prefix,
                       c.fileNo,
                       c.sourceNo,
                       c.ya,
                       c.table,
                       c.assetKey,
                       d.category,
                       c.rate,
                       c.iaRate,
                       num(c.qualifyingCost),
                       0};
        c.twdv = two(DisposedWrittenDownValue(conn, r).value_or(0));
        const auto b = BalancingAmount(d.within, num(c.qualifyingCost), num(c.amount), num(c.twdv), num(c.proceeds));
        c.balancing = two(b.value_or(0));
        storeDisposal(conn, c);
    }
}

}  // namespace

store::Answer RecordDisposal(computation::ComputationContext& ctx, const Disposal& d, bool carryOver,
                             const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        if (const auto r = CheckDisposalEntries(conn, d))
            throw Refused(*r);
        requireAmounts(d);
        detail::requireRight(allowed, d.ya, d.refNo, "Add");
        db::Transaction tx(conn);

        // The disposals made together: the asset itself and each sibling not yet disposed of, the
        // whole of it.
        std::vector<Disposal> all{d};
        if (carryOver)
            addSiblings(conn, d, all);
        shareProceeds(d, all);

        const qint64 key = storeDisposal(conn, all[0]);
        storeSiblings(conn, d, all);
        detail::recomputeAll(ctx, d.prefix, d.refNo);
        tx.commit();
        return key;
    });
}

std::optional<Disposal> LoadDisposal(db::Connection& conn, qint64 key)
{
    db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM CA_DISPOSAL WHERE CA_DISP_KEY = ?"), {k(key)});
    if (!rs.next())
        return std::nullopt;
    const auto t = [&](const char* c) { return rs.text(QLatin1String(c)); };
    Disposal d;
    d.key = key;
    d.prefix = t("CA_DISP_PREFIX");
    d.refNo = t("CA_DISP_REF_NO");
    d.fileNo = t("CA_DISP_FILENO");
    d.ya = t("CA_DISP_YA");
    d.boughtYa = t("CA_DISP_BYA");
    d.sourceNo = t("CA_DISP_SOURCENO");
    d.rate = amount::general(rs.number(QStringLiteral("CA_DISP_RATE")));
    d.iaRate = amount::general(rs.number(QStringLiteral("CA_DISP_IA_RATE")));
    d.assets = t("CA_DISP_ASSET");
    d.qualifyingCost = t("CA_DISP_QC");
    d.twdv = t("CA_DISP_TWDV");
    d.proceeds = t("CA_DISP_PROCEEDS");
    d.balancing = t("CA_DISP_BALANCE");
    d.amount = t("CA_DISP_AMOUNT");
    if (!rs.isNull(QStringLiteral("CA_DISP_PC_DATE")))
        d.purchaseDate = rs.value(QStringLiteral("CA_DISP_PC_DATE")).toDate();
    if (!rs.isNull(QStringLiteral("CA_DISP_DATE")))
        d.disposalDate = rs.value(QStringLiteral("CA_DISP_DATE")).toDate();
    d.within = WithinOf(t("CA_DISP_WITHIN").trimmed());
    d.note = t("CA_DISP_NOTE");
    d.table = t("CA_OPN_ADD_TBL").trimmed();
    d.assetKey = rs.integer(QStringLiteral("CA_OPN_ADD_KEY"));
    if (const AssetTable* a = tableOf(d.table)) {
        db::Recordset asset = assetRow(conn, *a, d.assetKey);
        if (asset.next()) {
            d.category = asset.text(QLatin1String(a->category));
            d.hpCode = asset.text(QLatin1String(a->hpCode));
        }
    }
    return d;
}

namespace {

// The disposal's own row, by what the amendment window enters into it.
std::vector<db::RecordRows> enteredRows(qint64 key)
{
    return {{QStringLiteral("CA_DISPOSAL"),
             {{QStringLiteral("CA_DISP_KEY"), k(key)}},
             {},
             {},
             {QStringLiteral("CA_DISP_ASSET"), QStringLiteral("CA_DISP_TWDV"), QStringLiteral("CA_DISP_PROCEEDS"),
              QStringLiteral("CA_DISP_BALANCE"), QStringLiteral("CA_DISP_PC_DATE"), QStringLiteral("CA_DISP_DATE"),
              QStringLiteral("CA_DISP_WITHIN"), QStringLiteral("CA_DISP_NOTE"), QStringLiteral("CA_DISP_AMOUNT")}}};
}

}  // namespace

db::RecordVersion DisposalVersion(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, enteredRows(key));
}

store::Answer UpdateDisposal(computation::ComputationContext& ctx, const Disposal& d,
                             const taxpayer::RightCheck& allowed, db::RecordVersion* version)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        if (const auto r = CheckDisposalAmendment(d))
            throw Refused(*r);
        requireAmounts(d);
        detail::WriteStored(conn, enteredRows(d.key), version, [&] {
            const Disposal stored = detail::requireStored(LoadDisposal(conn, d.key));
            detail::requireRight(allowed, stored.ya, stored.refNo, "Edit");
            db::Row values{{QStringLiteral("CA_DISP_ASSET"), d.assets},
                           {QStringLiteral("CA_DISP_TWDV"), d.twdv},
                           {QStringLiteral("CA_DISP_PROCEEDS"), d.proceeds},
                           {QStringLiteral("CA_DISP_BALANCE"), d.balancing},
                           {QStringLiteral("CA_DISP_PC_DATE"), dateValue(d.purchaseDate)},
                           {QStringLiteral("CA_DISP_DATE"), dateValue(d.disposalDate)},
                           {QStringLiteral("CA_DISP_NOTE"), d.note.trimmed()},
                           {QStringLiteral("CA_DISP_AMOUNT"), d.amount}};
            // A flag that is neither "Yes" nor "No" stays as stored until an option is chosen.
            if (d.within != Within::Unset)
                values.emplace_back(QStringLiteral("CA_DISP_WITHIN"), WithinText(d.within));
            conn.updateRow(QStringLiteral("CA_DISPOSAL"), values, {{QStringLiteral("CA_DISP_KEY"), k(d.key)}});
            conn.updateRow(QStringLiteral("CA_TWDV_DISPOSAL"),
                           {{QStringLiteral("CA_TWDV_DISP_DESC"), d.assets}, {QStringLiteral("CA_TWDV_DISP"), d.twdv}},
                           {{QStringLiteral("CA_DISP_KEY"), k(d.key)}});
            setInitialAllowance(conn, stored);
            RefreshPoolFigures(conn, stored.pool());
            renumberRunningTotals(conn, stored.table, stored.assetKey);
            detail::recomputeAll(ctx, stored.prefix, stored.refNo);
        });
    });
}

store::Answer DeleteDisposal(computation::ComputationContext& ctx, qint64 key, const taxpayer::RightCheck& allowed)
{
    return store::Answered([&] {
        db::Connection& conn = ctx.main;
        db::Transaction tx(conn);
        const std::optional<Disposal> stored = LoadDisposal(conn, key);
        if (!stored)
            return;
        detail::requireRight(allowed, stored->ya, stored->refNo, "Delete");
        conn.deleteRows(QStringLiteral("CA_TWDV_DISPOSAL"), {{QStringLiteral("CA_DISP_KEY"), k(key)}});
        conn.deleteRows(QStringLiteral("CA_DISPOSAL"), {{QStringLiteral("CA_DISP_KEY"), k(key)}});
        computation::ForgetBalancingAdjustments(conn, stored->refNo, stored->ya, stored->sourceNo);
        if (const AssetTable* t = tableOf(stored->table)) {
            if (!assetRow(conn, *t, stored->assetKey).isEmpty()) {
                const double restored = currentAmount(conn, *t, stored->assetKey) + num(stored->qualifyingCost);
                setCurrentAmount(conn, *t, stored->assetKey, restored);
                setInitialAllowance(conn, *stored);
            }
        }
        RefreshPoolFigures(conn, stored->pool());
        renumberRunningTotals(conn, stored->table, stored->assetKey);
        detail::recomputeAll(ctx, stored->prefix, stored->refNo);
        tx.commit();
    });
}

namespace {

QString searchedColumn(DisposalSearch search)
{
    switch (search) {
        case DisposalSearch::All:
            break;
        case DisposalSearch::RefNo:
            return QStringLiteral("CA_DISP_REF_NO");
        case DisposalSearch::FileNo:
            return QStringLiteral("CA_DISP_FILENO");
        case DisposalSearch::YA:
            return QStringLiteral("CA_DISP_YA");
        case DisposalSearch::BoughtYA:
            return QStringLiteral("CA_DISP_BYA");
    }
    return {};
}

}  // namespace

const db::ListShape& DisposalListShape()
{
    static const db::ListShape shape = [] {
        const db::ListTerm refNo{QStringLiteral("CA_DISP_REF_NO")};
        const db::ListTerm ya{QStringLiteral("CA_DISP_YA")};
        const db::ListTerm boughtYa{QStringLiteral("CA_DISP_BYA")};
        const db::ListTerm source{QStringLiteral("CA_DISP_SOURCENO")};
        const db::ListTerm rate{QStringLiteral("CA_DISP_RATE"), db::ListTerm::Number};
        db::ListShape s{QStringLiteral("CA_DISPOSAL"),
                        {refNo},
                        {QStringLiteral("CA_DISP_KEY"), db::ListTerm::Plain},
                        {refNo, {QStringLiteral("CA_DISP_FILENO")}, ya, boughtYa}};
        const std::vector<db::ListTerm> byYear = {refNo, ya, source, rate};
        s.searchOrders = {byYear, byYear, byYear, {refNo, ya, boughtYa, source, rate}};
        return s;
    }();
    return shape;
}

std::unique_ptr<db::RowPages> DisposalListPages(db::Connection& conn, DisposalSearch search, const QString& text,
                                                const taxpayer::VisibleCheck& visible)
{
    const QString rows = QStringLiteral(
        "SELECT CA_DISP_KEY, CA_DISP_PREFIX, CA_DISP_REF_NO, CA_DISP_FILENO, CA_DISP_YA, CA_DISP_SOURCENO, "
        "CA_DISP_BYA, CA_DISP_RATE, CA_DISP_ASSET, CA_DISP_QC, CA_DISP_TWDV, CA_DISP_PROCEEDS, CA_DISP_BALANCE "
        "FROM CA_DISPOSAL WHERE CA_DISP_KEY IN (%1)");
    auto cells = [visible](const db::Recordset& rs, int r) { return detail::storedCells(rs, r, 13, 7, true, visible); };
    return std::make_unique<db::KeyedPages>(
        conn, detail::listKeys(DisposalListShape(), searchedColumn(search), text.trimmed()), rows,
        QStringLiteral("CA_DISP_KEY"), cells);
}

namespace {

std::unique_ptr<PagedSums> disposalSums(db::Connection& conn, DisposalSearch search, const QString& text,
                                        const taxpayer::VisibleCheck& visible, bool firstPageNow)
{
    const QStringList columns = {QStringLiteral("CA_DISP_KEY"),    QStringLiteral("CA_DISP_YA"),
                                 QStringLiteral("CA_DISP_REF_NO"), QStringLiteral("CA_DISP_QC"),
                                 QStringLiteral("CA_DISP_TWDV"),   QStringLiteral("CA_DISP_PROCEEDS"),
                                 QStringLiteral("CA_DISP_BALANCE")};
    auto sums = std::make_unique<PagedSums>(
        conn, detail::listKeys(DisposalListShape(), searchedColumn(search), text.trimmed()), columns, visible, 4,
        [](const db::RowCells& row, std::vector<double>& rowSums) {
            for (int c = 0; c < 4; ++c)
                rowSums[static_cast<size_t>(c)] = detail::listedAmount(row, 3 + c);
        },
        firstPageNow);
    sums->sumsColumnsFrom(3);
    return sums;
}

}  // namespace

std::unique_ptr<PagedSums> DisposalTotalsInPages(db::Connection& conn, DisposalSearch search, const QString& text,
                                                 const taxpayer::VisibleCheck& visible)
{
    return disposalSums(conn, search, text, visible, true);
}

DisposalTotals DisposalTotalsOf(const PagedSums& sums)
{
    const std::vector<double> t = sums.totals();
    return {t[0], t[1], t[2], t[3]};
}

DisposalTotals SumDisposals(db::Connection& conn, DisposalSearch search, const QString& text,
                            const taxpayer::VisibleCheck& visible)
{
    // Read whole in one statement: the sums the pages come to, without a statement a page.
    const std::unique_ptr<PagedSums> sums = disposalSums(conn, search, text, visible, false);
    sums->readRest();
    return DisposalTotalsOf(*sums);
}

}  // namespace capital_allowances
