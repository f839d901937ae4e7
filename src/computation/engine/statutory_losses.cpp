// The adjusted losses of the business companies and partnership sources: losses brought
// forward set off against the total statutory income, the year's own losses set off against
// the aggregate income (the main company's first), the carry-back amounts and the balances
// carried forward.

#include "computation/engine/load_reads.h"
#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "computation/schema/partnership_columns.h"
#include "platform/db/db.h"

#include <cmath>
#include <map>

namespace computation {

using namespace statutory;
using BL = BusinessLossRow;
using PL = PartnershipLossRow;

namespace statutory {

// What the set-off reads from the database. Nothing writes these records while a computation
// is loaded, so they are read once per worksheet.
struct LossRecords {
    QString ref, ya;      // the taxpayer and year they were read for
    QString mainCompany;  // PL_COMPANY of the main company's account
    bool hasMainCompany = false;
    std::map<QString, double> companyLoss;     // sum of the adjusted losses, by company code
    std::map<qint64, QString> sourceLoss;      // PS_ADJ_LOSS of the first record of a source
    double partnershipLoss = 0;                // PS_ADJ_LOSS of every record
    std::map<QString, QString> businessCBL;    // TCA_CBL by company code
    std::map<qint64, QString> partnershipCBL;  // TCA_CBL by source number
};

}  // namespace statutory

namespace {

// The carry-back amounts the last save stored, by company code and by source number.
void readCarryBacks(Worksheet& ws, LossRecords& r)
{
    bool ok = false;
    const qint64 key = ws.gComputationKey.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    db::Recordset cbl = loading::readOnce(ws, loading::kAdjustedLossRows, {key});
    while (cbl.next()) {
        const QString mode = cbl.text(QStringLiteral("TCA_MODE"));
        const QString amountText = storedOrZero(cbl, "TCA_CBL");
        if (mode == QLatin1String("Business"))
            r.businessCBL.try_emplace(cbl.text(QStringLiteral("TCA_COMPANY")).trimmed(), amountText);
        else if (mode == QLatin1String("Partnership") && !cbl.isNull(QStringLiteral("TCA_SOURCE")))
            r.partnershipCBL.try_emplace(cbl.integer(QStringLiteral("TCA_SOURCE")), amountText);
    }
}

LossRecords readLossRecords(Worksheet& ws)
{
    LossRecords r;
    const QString ref = refNo(ws);
    const QString ya = yearText(ws);
    r.ref = ref;
    r.ya = ya;
    db::Connection& db = ws.db();

    db::Recordset pl = loading::readOnce(ws, loading::kProfitLossOfYear, {ref, ya});
    while (pl.next())
        if (pl.text(QStringLiteral("PL_MAINCOMPANY")) == QLatin1String("1")) {
            r.hasMainCompany = true;
            r.mainCompany = pl.text(QStringLiteral("PL_COMPANY"));
            break;
        }

    // The year's own losses of the sources, as the load read them; read here when the load has
    // not (a run before the sources were loaded).
    SourceLosses& losses = sourceLosses(ws);
    if (!losses.businessRead) {
        db::Recordset adj = db.query(loading::kCompanyLossesOfYear, {ref, ya});
        readCompanyLosses(losses, adj);
    }
    if (!losses.partnershipRead) {
        db::Recordset pn = db.query(QStringLiteral("SELECT PS_SOURCE, PS_ADJ_LOSS FROM %1 "
                                                   "WHERE PN_REF_NO = ? AND PN_YA = ? ORDER BY PS_SOURCE, PN_KEY")
                                        .arg(source_columns::partnershipTable()),
                                    {ref, ya});
        while (pn.next())
            addPartnershipLoss(losses, pn);
        losses.partnershipRead = true;
    }
    r.companyLoss = losses.companyLoss;
    r.sourceLoss = losses.sourceLoss;
    r.partnershipLoss = losses.partnershipLoss;
    readCarryBacks(ws, r);
    return r;
}

// Sets an amount off against the loss column of the business rows (in set-off order) and then
// of the partnership rows (in list order): each row takes what it can until the amount is used
// up; the rows after that keep "0".
void setOff(double amountLeft, std::vector<BusinessLossRow>& business, const std::vector<size_t>& order, int lossColumn,
            int utilisedColumn, std::vector<PartnershipLossRow>& partnership, int pLossColumn, int pUtilisedColumn)
{
    for (const size_t i : order) {
        const double loss = lenient(business[i][lossColumn]);
        if (loss >= amountLeft) {
            business[i][utilisedColumn] = whole(amountLeft);
            return;
        }
        business[i][utilisedColumn] = whole(loss);
        amountLeft -= loss;
    }
    for (PartnershipLossRow& p : partnership) {
        const double loss = lenient(p[pLossColumn]);
        if (loss >= amountLeft) {
            p[pUtilisedColumn] = whole(amountLeft);
            return;
        }
        p[pUtilisedColumn] = whole(loss);
        amountLeft -= loss;
    }
}

qint64 sourceNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : -1;
}

}  // namespace

void SetCarryBack(Worksheet& ws, bool business, const QString& source, const QString& amount)
{
    StatutoryState& s = *ws.statutory;
    auto records = std::make_shared<LossRecords>(
        s.lossRecords && s.lossRecords->ref == refNo(ws) && s.lossRecords->ya == yearText(ws) ? *s.lossRecords
                                                                                              : readLossRecords(ws));
    if (business)
        records->businessCBL[source.trimmed()] = amount;
    else
        records->partnershipCBL[sourceNumber(source)] = amount;
    s.lossRecords = records;
}

namespace {

template <class Row>
void clearSetOffs(std::vector<Row>& rows)
{
    for (Row& r : rows) {
        for (int c = Row::LossUtilised; c <= Row::CBL; ++c)
            r[c] = QStringLiteral("0");
    }
}

// The order in which the business rows take a set-off: the main company's row first, then the
// others in list order.
std::vector<size_t> setOffOrder(const std::vector<BusinessLossRow>& business, const LossRecords& rec)
{
    std::vector<size_t> order;
    if (rec.hasMainCompany) {
        for (size_t i = 0; i < business.size(); ++i) {
            if (business[i].item().trimmed() == rec.mainCompany.trimmed()) {
                order.push_back(i);
                break;
            }
        }
    }
    for (size_t i = 0; i < business.size(); ++i) {
        if (order.empty() || order.front() != i)
            order.push_back(i);
    }
    return order;
}

// What each row leaves unabsorbed of its loss brought forward; adds what it utilised.
template <class Row>
void leaveUnabsorbed(std::vector<Row>& rows, double& utilised)
{
    for (Row& r : rows) {
        r[Row::BalanceUnabsorbed] = whole(lenient(r[Row::BalanceBF]) - lenient(r[Row::LossUtilised]));
        utilised += lenient(r[Row::LossUtilised]);
    }
}

// The year's own loss of each company and partnership source, and of all partnership sources.
void currentYearLosses(Worksheet& ws, const LossRecords& rec)
{
    StatutoryState& s = *ws.statutory;
    for (BusinessLossRow& b : s.lstViewAdjLossBuss) {
        const auto it = rec.companyLoss.find(b.item());
        b[BL::CurrentYearLoss] = it == rec.companyLoss.end() ? QStringLiteral("0") : whole(std::fabs(it->second));
    }
    for (PartnershipLossRow& p : s.lstViewAdjLossPartnership) {
        const auto it = rec.sourceLoss.find(sourceNumber(p.item()));
        p[PL::CurrentYearLoss] = it == rec.sourceLoss.end() ? QStringLiteral("0") : whole(lenient(it->second));
    }
    ws.set(Fig::txtCYPartnershipLoss,
           s.lstViewAdjLossPartnership.empty() ? QStringLiteral("0") : whole(rec.partnershipLoss));
}

// Each row's carry-back amount (`carryBackOf`) and the balances it carries forward. No figure is
// held at zero.
template <class Row, class CarryBack>
void carryForward(std::vector<Row>& rows, CarryBack carryBackOf)
{
    for (Row& r : rows) {
        r[Row::CBL] = carryBackOf(r);
        r[Row::UnabsorbedCurrentYear] =
            whole(lenient(r[Row::CurrentYearLoss]) - lenient(r[Row::CurrentYearUtilised]) - lenient(r[Row::CBL]));
        r[Row::BalanceCF] = whole(lenient(r[Row::BalanceUnabsorbed]) + lenient(r[Row::UnabsorbedCurrentYear]));
    }
}

template <class Map, class Key>
QString amountOrZero(const Map& amounts, const Key& key)
{
    const auto it = amounts.find(key);
    return it == amounts.end() ? QStringLiteral("0") : it->second;
}

}  // namespace

void Load_AdjustedLoss(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    std::vector<BusinessLossRow>& business = s.lstViewAdjLossBuss;
    std::vector<PartnershipLossRow>& partnership = s.lstViewAdjLossPartnership;

    const double statutoryIncome = ws.number(Fig::txtAllStatIn);
    clearSetOffs(business);
    clearSetOffs(partnership);
    if (business.empty() && partnership.empty()) {
        ws.set(Fig::txtULUtilised, QStringLiteral("0"));
        ws.set(Fig::txtCYPartnershipLoss, QStringLiteral("0"));
        return;
    }
    if (!s.lossRecords || s.lossRecords->ref != refNo(ws) || s.lossRecords->ya != yearText(ws))
        s.lossRecords = std::make_shared<LossRecords>(readLossRecords(ws));
    const std::shared_ptr<const LossRecords> records = s.lossRecords;  // a nested run keeps it alive
    const LossRecords& rec = *records;
    const std::vector<size_t> order = setOffOrder(business, rec);

    // Losses brought forward against the total statutory income.
    setOff(statutoryIncome, business, order, BL::BalanceBF, BL::LossUtilised, partnership, PL::BalanceBF,
           PL::LossUtilised);
    double utilised = 0;
    leaveUnabsorbed(business, utilised);
    leaveUnabsorbed(partnership, utilised);
    // Its change carries the losses utilised into the aggregate income before the year's own
    // losses are set off against it.
    ws.set(Fig::txtULUtilised, whole(utilised));

    // The year's own losses, against the aggregate income as it now stands.
    currentYearLosses(ws, rec);
    const double aggregate = ws.number(Fig::txtAggregateIncome_1);
    setOff(aggregate, business, order, BL::CurrentYearLoss, BL::CurrentYearUtilised, partnership, PL::CurrentYearLoss,
           PL::CurrentYearUtilised);

    // Carry-back amounts as the last save stored them for the same company or source.
    carryForward(business, [&](const BusinessLossRow& b) { return amountOrZero(rec.businessCBL, b.item().trimmed()); });
    carryForward(partnership,
                 [&](const PartnershipLossRow& p) { return amountOrZero(rec.partnershipCBL, sourceNumber(p.item())); });
    ws.changed("lstViewAdjLossBuss");
    ws.changed("lstViewAdjLossPartnership");
}

}  // namespace computation
