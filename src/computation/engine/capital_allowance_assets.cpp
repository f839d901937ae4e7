// Capital allowances from the asset register of the capital-allowance database (annual and
// initial allowances, balancing adjustments of the year's disposals, hire-purchase groups) and
// the capital allowance each business source utilises against its own income.

#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "law/year.h"
#include "platform/db/db.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace computation {

using namespace statutory;
using C = CapitalAllowanceRow;
using B = BusinessRow;

namespace statutory {

struct Asset {
    qint64 key = 0;
    QString source;  // company code, "-", source number
    double sourceNo = 0;
    double ya = 0;  // CA_YA
    QString yaText;
    double purchaseYear = 0;
    double cost = 0;
    double writtenDown = 0;
    double rateIA = 0;
    double rateAA = 0;
    bool hpCodeNull = false;
    QString hpCode;
};

struct AssetDisposal {
    qint64 asset = 0;
    QString year;  // CA_DISP_YA, trimmed
    double cost = 0;
    double value = 0;
    double balance = 0;
    double adjustment = 0;  // CA_DISP_BABC, signed
};

// The asset records of a taxpayer in the capital-allowance database, and their disposals.
struct AssetRegister {
    QString ref;  // the taxpayer they were read for
    std::vector<Asset> assets;
    std::vector<AssetDisposal> disposals;
};

}  // namespace statutory

namespace {

// The year as the digits of its number, as a disposal's year is matched against it.
QString yearDigits(double year)
{
    return amount::general(year);
}

using Register = AssetRegister;

Register readRegister(Worksheet& ws, db::Connection& ca, const QString& ref)
{
    Register r;
    r.ref = ref;
    using loading::integerAt;
    using loading::numberAt;
    using loading::requiredColumn;
    db::Recordset rs = loading::readOnceForTaxpayer(ws, ca, loading::kAssetsOfTaxpayer, {ref});
    if (rs.next()) {
        // Each column found once for every record, in the order they were read by name.
        const int key = requiredColumn(rs, QStringLiteral("CA_KEY"));
        const int company = requiredColumn(rs, QStringLiteral("CA_COMPANY_CODE"));
        const int sourceNo = requiredColumn(rs, QStringLiteral("CA_SOURCENO"));
        const int ya = requiredColumn(rs, QStringLiteral("CA_YA"));
        const int purchaseYear = requiredColumn(rs, QStringLiteral("CA_PURCHASE_YEAR"));
        const int cost = requiredColumn(rs, QStringLiteral("CA_QUALIFYING_COST"));
        const int writtenDown = requiredColumn(rs, QStringLiteral("CA_TWDV"));
        const int rateIA = requiredColumn(rs, QStringLiteral("CA_RATE_IA"));
        const int rateAA = requiredColumn(rs, QStringLiteral("CA_RATE_AA"));
        const int hpCode = requiredColumn(rs, QStringLiteral("HP_CODE"));
        do {
            Asset a;
            a.key = integerAt(rs, key);
            a.source = rs.text(company) + QLatin1Char('-') + rs.text(sourceNo);
            a.sourceNo = numberAt(rs, sourceNo);
            a.yaText = rs.text(ya);
            a.ya = law::val(a.yaText);
            a.purchaseYear = law::val(rs.text(purchaseYear));
            a.cost = numberAt(rs, cost);
            a.writtenDown = numberAt(rs, writtenDown);
            a.rateIA = numberAt(rs, rateIA);
            a.rateAA = numberAt(rs, rateAA);
            const QVariant& hp = rs.at(rs.position(), hpCode);
            a.hpCodeNull = !hp.isValid() || hp.isNull();
            a.hpCode = rs.text(hpCode);
            r.assets.push_back(std::move(a));
        } while (rs.next());
    }
    if (r.assets.empty())
        return r;
    db::Recordset ds = loading::readOnceForTaxpayer(ws, ca, loading::kAssetDisposalsOfTaxpayer, {ref});
    if (ds.next()) {
        const int key = requiredColumn(ds, QStringLiteral("CA_KEY"));
        const int year = requiredColumn(ds, QStringLiteral("CA_DISP_YA"));
        const int cost = requiredColumn(ds, QStringLiteral("CA_DISP_QC"));
        const int value = requiredColumn(ds, QStringLiteral("CA_DISP_TWDV"));
        const int balance = requiredColumn(ds, QStringLiteral("CA_DISP_BALANCE"));
        const int adjustment = requiredColumn(ds, QStringLiteral("CA_DISP_BABC"));
        do
            r.disposals.push_back({integerAt(ds, key), ds.text(year).trimmed(), numberAt(ds, cost), numberAt(ds, value),
                                   numberAt(ds, balance), numberAt(ds, adjustment)});
        while (ds.next());
    }
    return r;
}

// The count and the totals of cost and value disposed of an asset in one year.
struct DisposedInYear {
    int count = 0;
    double cost = 0;
    double value = 0;
};

DisposedInYear disposedIn(const Register& r, qint64 asset, const QString& year)
{
    DisposedInYear d;
    for (const AssetDisposal& x : r.disposals) {
        if (x.asset == asset && x.year == year) {
            ++d.count;
            d.cost += x.cost;
            d.value += x.value;
        }
    }
    return d;
}

// The sources in the order of their source numbers, each once.
std::vector<QString> sourcesOf(std::vector<const Asset*> assets)
{
    std::stable_sort(assets.begin(), assets.end(),
                     [](const Asset* a, const Asset* b) { return a->sourceNo < b->sourceNo; });
    std::vector<QString> sources;
    for (const Asset* a : assets) {
        if (sources.empty() || sources.back() != a->source)
            sources.push_back(a->source);
    }
    return sources;
}

// The register of the worksheet's taxpayer: the allowances and the balancing adjustments both
// read it, and nothing writes it while a computation is loaded.
std::shared_ptr<const Register> registerOf(Worksheet& ws, db::Connection& ca)
{
    StatutoryState& s = *ws.statutory;
    const QString ref = ws.gCurComputation.RefNo.trimmed();
    if (!s.assetRegister || s.assetRegister->ref != ref)
        s.assetRegister = std::make_shared<Register>(readRegister(ws, ca, ref));
    return s.assetRegister;
}

// The asset records up to the year, by source number, year and rate of initial allowance.
std::vector<const Asset*> assetsUpToYear(const Register& reg, double y)
{
    std::vector<const Asset*> upToYear;
    for (const Asset& a : reg.assets) {
        if (a.ya <= y)
            upToYear.push_back(&a);
    }
    std::stable_sort(upToYear.begin(), upToYear.end(), [](const Asset* a, const Asset* b) {
        if (a->sourceNo != b->sourceNo)
            return a->sourceNo < b->sourceNo;
        if (a->yaText != b->yaText)
            return a->yaText < b->yaText;
        return a->rateIA < b->rateIA;
    });
    return upToYear;
}

// The initial and annual allowance of one asset record in year `y`.
struct AssetAllowances {
    double initial = 0;
    double annual = 0;
};

AssetAllowances allowancesOf(const Register& reg, const Asset& a, double y)
{
    double q = a.cost;
    double w = a.writtenDown;
    double iCur = 0;

    // Initial allowance, on the cost left after the disposals of the year of purchase.
    const DisposedInYear inPurchaseYear = disposedIn(reg, a.key, yearDigits(a.purchaseYear));
    const double initial = amount::round(a.rateIA / 100 * (inPurchaseYear.count > 0 ? q - inPurchaseYear.cost : q), 2);

    if (y == a.purchaseYear) {
        iCur = initial;
    } else {
        // The value at the start of the year: the initial allowance, then each earlier year's
        // disposals and annual allowance come off.
        w -= initial;
        for (double t = a.ya; t <= y - 1; t += 1) {
            const DisposedInYear d = disposedIn(reg, a.key, yearDigits(t));
            if (d.count > 0) {
                q -= d.cost;
                w -= d.value;
            }
            w -= amount::round(a.rateAA / 100 * q, 2);
        }
        if (w < 0)
            w = 0;
    }

    const DisposedInYear thisYear = disposedIn(reg, a.key, yearDigits(y));
    double annual = amount::round(a.rateAA / 100 * (q - thisYear.cost), 2);
    if (w - thisYear.value < annual)
        annual = w - thisYear.value;
    // Never negative: a disposal taking more than the value left is the disposal's own.
    annual = std::max(0.0, annual);
    // An asset wholly disposed of in the year gets no initial allowance.
    if (q - thisYear.cost <= 0)
        iCur = 0;
    // A record whose cost went in the disposals of earlier years adds nothing.
    if (q <= 0)
        return {};
    return {iCur, annual};
}

// The assets with a disposal in year `y`, one entry per disposal.
std::vector<const Asset*> disposedInYear(const Register& reg, const std::map<qint64, const Asset*>& byKey,
                                         const QString& y)
{
    std::vector<const Asset*> disposed;
    for (const AssetDisposal& d : reg.disposals) {
        if (d.year == y) {
            if (const auto it = byKey.find(d.asset); it != byKey.end())
                disposed.push_back(it->second);
        }
    }
    return disposed;
}

// A source's balancing allowance and charge of year `y` in the capital-allowance database, each
// as the signed sum of its adjustments. Assets not on hire purchase count one disposal at a
// time, by the sign of its balance; assets on hire purchase one net adjustment per agreement,
// by the sign of the net.
BalancingAdjustment signedAdjustmentsOf(const Register& reg, const std::map<qint64, const Asset*>& byKey,
                                        const QString& y, const QString& source)
{
    BalancingAdjustment out;
    std::map<QString, double> agreements;
    for (const AssetDisposal& d : reg.disposals) {
        if (d.year != y)
            continue;
        const auto it = byKey.find(d.asset);
        if (it == byKey.end() || it->second->source.trimmed() != source.trimmed() || it->second->hpCodeNull)
            continue;
        if (it->second->hpCode.isEmpty()) {
            if (d.balance >= 0)
                out.charge += d.adjustment;
            else
                out.allowance += d.adjustment;
        } else {
            agreements[it->second->hpCode] += d.adjustment;
        }
    }
    for (const auto& [code, net] : agreements) {
        if (net >= 0)
            out.charge += net;
        else
            out.allowance += net;
    }
    return out;
}

}  // namespace

void Calculate_Allowances_Assets(Worksheet& ws)
{
    db::Connection* ca = ws.context().capitalAllowance;
    // Without a capital-allowance database, or without an asset record up to the year, the
    // allowances worked out from the main database's tables stand.
    if (!ca)
        return;
    StatutoryState& s = *ws.statutory;
    const double y = law::val(ws.text(Fig::txtYA));
    const std::shared_ptr<const Register> held = registerOf(ws, *ca);
    const Register& reg = *held;
    const std::vector<const Asset*> upToYear = assetsUpToYear(reg, y);

    for (const QString& source : sourcesOf(upToYear)) {
        double aa = 0;
        double ia = 0;
        for (const Asset* a : upToYear) {
            if (a->source.trimmed() != source.trimmed())
                continue;
            const AssetAllowances given = allowancesOf(reg, *a, y);
            ia += given.initial;
            aa += given.annual;
        }
        const int row = findRow(s.lstViewCA, source, true);
        if (row < 0)
            continue;
        s.lstViewCA[static_cast<size_t>(row)][C::AA] = aa > 0 ? whole(aa) : QStringLiteral("0");
        s.lstViewCA[static_cast<size_t>(row)][C::IA] = ia > 0 ? whole(ia) : QStringLiteral("0");
    }
    ws.changed("lstViewCA");
}

void Calculate_BalancingAdjustments_Business(Worksheet& ws)
{
    // The year's balancing adjustments apply alike whether the worksheet is opened or
    // recomputed in the background, from both registers of assets: the disposals the disposal
    // windows store in the main database's allowance tables, and those of the capital-allowance
    // database. Sources without a disposal in the year keep the figures their rows were loaded
    // with (or that the capital-allowance dialog gave them).
    StatutoryState& s = *ws.statutory;
    std::map<QString, BalancingAdjustment> adjustments = MainDatabaseBalancingAdjustments(ws);

    if (db::Connection* ca = ws.context().capitalAllowance) {
        const QString y = ws.gCurComputation.YA.trimmed();
        const std::shared_ptr<const Register> held = registerOf(ws, *ca);
        const Register& reg = *held;
        std::map<qint64, const Asset*> byKey;
        for (const Asset& a : reg.assets)
            byKey.emplace(a.key, &a);
        for (const QString& source : sourcesOf(disposedInYear(reg, byKey, y))) {
            const BalancingAdjustment signedSums = signedAdjustmentsOf(reg, byKey, y, source);
            BalancingAdjustment& b = adjustments[source.trimmed()];
            b.allowance += std::fabs(signedSums.allowance);
            b.charge += std::fabs(signedSums.charge);
        }
    }

    for (const auto& [source, b] : adjustments) {
        if (const int row = findRow(s.lstViewCA, source, true); row >= 0) {
            s.lstViewCA[static_cast<size_t>(row)][C::BalancingAllowances] = whole(b.allowance);
            s.lstViewCA[static_cast<size_t>(row)][C::BalancingCharge] = QStringLiteral("0");
        }
        if (const int row = findRow(s.lstView, source, true); row >= 0)
            s.lstView[static_cast<size_t>(row)][B::BalancingCharge] = whole(b.charge);
    }
    ws.changed("lstViewCA");
    ws.changed("lstView");
}

void Calculate_CAUtilised_Business(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    auto cellB = [](const BusinessRow& b, int column) { return num(b[column], "lstView", column); };
    auto cellC = [](const CapitalAllowanceRow& c, int column) { return num(c[column], "lstViewCA", column); };

    for (BusinessRow& b : s.lstView)
        b[B::Total] = whole(cellB(b, B::AdjustedBusinessIncome) + cellB(b, B::BalancingCharge));

    // The allowance of a source is set only against that source's own business total; what is
    // not utilised is carried forward.
    for (size_t i = 0; i < s.lstViewCA.size(); ++i) {
        CapitalAllowanceRow& c = s.lstViewCA[i];
        const int row = companionRow(s.lstViewCA, i, s.lstView);
        if (row < 0)
            continue;
        BusinessRow& b = s.lstView[static_cast<size_t>(row)];
        const double business = cellB(b, B::Total);
        c[C::CAForTheYear] = whole(cellC(c, C::AA) + cellC(c, C::IA) + cellC(c, C::BalancingAllowances) -
                                   cellC(c, C::NotionalAllowance));
        const double total = cellC(c, C::BalanceBF) + cellC(c, C::CAForTheYear) - cellC(c, C::BalancingCharge);
        c[C::Total] = total < 0 ? QStringLiteral("0") : whole(total);
        const double available = cellC(c, C::Total);
        c[C::Utilised] = business > available ? c[C::Total] : whole(business);
        const double carried = cellC(c, C::Total) - cellC(c, C::Utilised);
        c[C::BalanceCF] = carried < 0 ? QStringLiteral("0") : whole(carried);
        b[B::CapitalAllowances] = business > available ? whole(available) : whole(business);
    }
    ws.changed("lstViewCA");
    ws.changed("lstView");
}

}  // namespace computation
