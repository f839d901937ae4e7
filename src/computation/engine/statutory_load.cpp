// The statutory income of the business and partnership sources: the order in which the load
// works it out, the business-source list and the row of section 4(a) rental income.

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/source_amounts.h"
#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "computation/schema/adjusted_columns.h"
#include "platform/db/db.h"

#include <algorithm>
#include <map>

namespace computation {

using namespace statutory;

namespace statutory {

double num(const QString& cell, const char* list, int column)
{
    bool ok = false;
    const double v = amount::parse(cell, &ok);
    if (!ok || amount::isBlank(cell))
        throw ComputationError(QStringLiteral("Type mismatch: column %1 of %2 holds \"%3\", which is not a number")
                                   .arg(column)
                                   .arg(QLatin1String(list), cell));
    return v;
}

QString storedWhole(const db::Recordset& rs, const char* column)
{
    // The column found once for both reads of its cell.
    const int at = loading::columnOf(rs, column);
    const QString t = rs.text(at);
    bool ok = false;
    const double v = amount::parse(t, &ok);
    const bool null = loading::nullAt(rs, at);
    if (null || !ok || amount::isBlank(t))
        throw ComputationError(QStringLiteral("Type mismatch: %1 holds \"%2\", which is not an amount")
                                   .arg(QLatin1String(column), null ? QStringLiteral("Null") : t));
    return whole(v);
}

QString storedWholeOrZero(const db::Recordset& rs, const char* column)
{
    const QString t = rs.text(loading::columnOf(rs, column));
    if (amount::isBlank(t))
        return QStringLiteral("0");
    bool ok = false;
    const double v = amount::parse(t, &ok);
    return ok ? whole(v) : t;
}

QString storedOrZero(const db::Recordset& rs, const char* column)
{
    const QString t = rs.text(loading::columnOf(rs, column));
    return amount::isBlank(t) ? QStringLiteral("0") : t;
}

SourceLosses& sourceLosses(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    if (!s.sourceLosses || s.sourceLosses->ref != refNo(ws) || s.sourceLosses->ya != yearText(ws)) {
        s.sourceLosses = std::make_shared<SourceLosses>();
        s.sourceLosses->ref = refNo(ws);
        s.sourceLosses->ya = yearText(ws);
    }
    return *s.sourceLosses;
}

void readCompanyLosses(SourceLosses& losses, db::Recordset& rs)
{
    SourceAmounts amounts;
    for (const auto& [company, loss] : companyLossesOf(rs, amounts))
        losses.companyLoss[company] += loss;
    amounts.refuseUnreadable();
    losses.businessRead = true;
}

void addPartnershipLoss(SourceLosses& losses, const db::Recordset& rs)
{
    const QString loss = rs.text(QStringLiteral("PS_ADJ_LOSS"));
    losses.partnershipLoss += lenient(loss);
    if (!rs.isNull(QStringLiteral("PS_SOURCE")))
        losses.sourceLoss.try_emplace(rs.integer(QStringLiteral("PS_SOURCE")), loss);
}

void listsChanged(Worksheet& ws)
{
    for (const char* list : {"lstView", "lstViewCA", "lstRABusiness", "lstEABusiness", "lstViewAdjLossBuss", "lstViewP",
                             "lstViewCAPI", "lstRAPartnership", "lstEAPartnership", "lstViewAdjLossPartnership"})
        ws.changed(list);
}

}  // namespace statutory

// The boxes of the reinvestment-allowance tabs that only these steps write, and the captions
// that the non-resident layout changes (an empty caption: the window's own).
void declareStatutoryFigures(FigureCatalog& c)
{
    for (Fig f : {Fig::txtRAWithdrawal, Fig::txtRAAdjustment, Fig::txtRAWithdrawal_P, Fig::txtRAAdjustment_P})
        c.declare(f, "0");
    c.declare(Fig::Label16, "Tax relief S132");
    c.declare(Fig::Label101, "");
}

// The chain's rule table already runs these steps where a figure's change calls for them.
void registerStatutoryRules(FigureCatalog&) {}

void Load_StatutoryIncome(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    s.lstView.clear();
    s.lstViewCA.clear();
    s.lstRABusiness.clear();
    s.lstRAPartnership.clear();
    s.lstViewAdjLossBuss.clear();
    s.lstViewAdjLossPartnership.clear();
    // A worksheet is loaded once; these start empty all the same.
    s.lstEABusiness.clear();
    s.lstEAPartnership.clear();
    s.lstViewP.clear();
    s.lstViewCAPI.clear();

    Load_BusinessSources(ws);
    Load_Sec4ARentalIncome(ws);
    Load_PartnershipSources(ws);
    Set_AdjustedBusinessIncome(ws);
    Calculate_StatutoryIncome_Business(ws);
    Load_BalancesBroughtForward(ws);
    Calculate_AnnualAllowance_Pools(ws);
    Calculate_Allowances_Assets(ws);
    Calculate_BalancingAdjustments_Business(ws);
    Calculate_CAUtilised_Business(ws);
    Calculate_BusinessSourceIncome(ws);
    Calculate_StatutoryIncome_Business(ws);
    Calculate_StatutoryIncome_Partnership(ws);
    listsChanged(ws);
}

namespace {

// The company code of a business source without a BUSINESS_SOURCE row of the year: the part of
// its identifier before the source number.
QString companyOfIdentifier(const QString& identifier)
{
    const int dash = identifier.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? identifier : identifier.left(dash);
}

struct SourceInfo {
    QString type;
    QString company;
};

// The registered business sources of the year, by identifier (company, "-", number).
std::map<QString, SourceInfo> registeredBusinessSources(Worksheet& ws, const QString& ref, const QString& ya)
{
    std::map<QString, SourceInfo> sources;
    db::Recordset bs = loading::takeReadAhead(ws, loading::kBusinessSourcesOfYear, {ref, ya});
    while (bs.next()) {
        const QString company = bs.text(QStringLiteral("BC_COMPANY"));
        const QString id = company + QLatin1Char('-') + bs.text(QStringLiteral("BC_SOURCENO"));
        sources.try_emplace(id, SourceInfo{bs.text(QStringLiteral("BC_TYPE")), company});
    }
    return sources;
}

// The records' positions in ascending order of the identifier compared as text (1-1, 1-10, 1-2),
// whatever the database's collation.
std::vector<int> orderOfIdentifiers(const db::Recordset& rs)
{
    std::vector<int> order(static_cast<size_t>(rs.recordCount()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    const int idColumn = rs.columnIndex(QStringLiteral("ADJ_BUSINESS"));
    auto idOf = [&](int row) {
        const QVariant& v = rs.at(row, idColumn);
        return v.isNull() ? QString() : v.toString();
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return idOf(a) < idOf(b); });
    return order;
}

using B = BusinessRow;
namespace adj = source_columns::adjusted;
constexpr StoredColumn kBusinessColumns[] = {
    {B::BusinessIncome, adj::kBusinessIncome},
    {B::BusinessIncomeAdjustments, adj::kIncomeAdjustments},
    {B::BusinessExpenditureAdjustments, adj::kExpenditureAdjustments},
    {B::AdjustedIncomeLoss, adj::kIncomeLoss},
    {B::AdjustedBusinessIncome, adj::kAdjustedBusinessIncome},
    {B::BalancingCharge, adj::kBalancingCharges},
    {B::Total, adj::kTotal},
    {B::CapitalAllowances, adj::kCapitalAllowances},
    {B::StatutoryBusinessIncome, adj::kStatutoryIncome},
    {B::RAUtilised, adj::kRAUtilised},
    {B::NetStatutoryIncome, adj::kNetStatutoryIncome},
    {B::Rate1, adj::kRARate},
    {B::QCExpenditure, adj::kQCExpenditure},
    {B::QCExpenditureAmount, adj::kQCExpenditureAmount},
    {B::Total1, adj::kRATotal1},
    {B::RestrictionRate, adj::kRARestrictionRate},
    {B::RestrictionAmount, adj::kRARestriction},
    {B::IncomeExempted, adj::kIncomeExempted},
    {B::EACurr, adj::kEACurrent},
    {B::EAPrev, adj::kEAPrevious},
    {B::EARate1, adj::kEARate1},
    {B::EAAllowance, adj::kEAAllowance},
    {B::EATotal, adj::kEATotal},
    {B::EARate2, adj::kEARate2},
    {B::EARestrict, adj::kEARestriction},
    {B::EAAbsorbed, adj::kEAAbsorbed},
    {B::WithdrawalRA, adj::kEAWithdrawal},
};

// The business source's row of lstView as stored (every figure must hold an amount).
BusinessRow businessRowOf(const db::Recordset& rs, const QString& id, const QString& description)
{
    BusinessRow b;
    b[B::BusinessSource] = id;
    b[B::Source] = description;
    readStoredColumns(b, rs, storedWhole, kBusinessColumns);
    // The brought-forward allowances come from the opening balances, not the stored row.
    b[B::BalancingAllowance] = QStringLiteral("0");
    b[B::Key] = rs.text(QStringLiteral("ADJ_KEY"));
    b[B::EABalbf] = QStringLiteral("0");
    return b;
}

CapitalAllowanceRow capitalAllowanceRowOf(const db::Recordset& rs, const QString& id, const QString& description)
{
    CapitalAllowanceRow ca;
    using C = CapitalAllowanceRow;
    ca.cells.fill(QStringLiteral("0"));
    ca[C::BusinessSource] = id;
    ca[C::SourceDescription] = description;
    ca[C::NotionalAllowance] = storedWhole(rs, "ADCA_NA");
    ca[C::BalancingAllowances] = storedWhole(rs, "ADCA_BA");
    return ca;
}

// Every amount of the year's business rows that the lists take, read before any of them is: one
// that is no amount stops the computation, named by its row's key, and none is taken as 0.
void checkBusinessAmounts(db::Recordset& rs)
{
    SourceAmounts amounts;
    while (rs.next()) {
        for (const StoredColumn& c : kBusinessColumns)
            (void)amounts.read(rs, kAdjustedIncomeSource, c.column);
        amounts.check(rs, kAdjustedIncomeSource, {"ADCA_NA", "ADCA_BA"});
        for (const AllowanceColumn& c : kReinvestmentColumns)
            (void)amounts.read(rs, kAdjustedIncomeSource, c.business);
        for (const AllowanceColumn& c : kExportsColumns)
            (void)amounts.read(rs, kAdjustedIncomeSource, c.business);
    }
    rs.seek(-1);
    amounts.refuseUnreadable();
}

}  // namespace

void Load_BusinessSources(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    const QString ref = refNo(ws);
    const QString ya = yearText(ws);
    const std::map<QString, SourceInfo> sources = registeredBusinessSources(ws, ref, ya);

    // Kept for the save that follows a recomputation's load: it writes back only what changed.
    db::Recordset rs = loading::readOnce(ws, loading::kAdjustedIncomeOfYear, {ya, ref});
    const std::vector<int> order = orderOfIdentifiers(rs);
    // The adjusted losses of each company, for the set-off of the year's losses.
    checkBusinessAmounts(rs);
    SourceLosses& losses = sourceLosses(ws);
    losses.companyLoss.clear();
    readCompanyLosses(losses, rs);

    for (const int r : order) {
        rs.seek(r);
        const QString id = rs.text(QStringLiteral("ADJ_BUSINESS"));
        QString description;
        QString company = companyOfIdentifier(id);
        if (const auto it = sources.find(id); it != sources.end()) {
            description = it->second.type;
            company = it->second.company;
        }

        // Every row of the source is read before any joins its list.
        BusinessRow b = businessRowOf(rs, id, description);
        CapitalAllowanceRow ca = capitalAllowanceRowOf(rs, id, description);
        const auto business = &AllowanceColumn::business;
        RARow ra = allowanceRowOf<RARow>(rs, storedWhole, kReinvestmentColumns, business, id, description);
        EARow ea = allowanceRowOf<EARow>(rs, storedWhole, kExportsColumns, business, id, description);

        s.lstView.push_back(std::move(b));
        s.lstViewCA.push_back(std::move(ca));
        s.lstRABusiness.push_back(std::move(ra));
        // The first source of each company code opens the company's adjusted-loss row.
        if (findRow(s.lstViewAdjLossBuss, company) < 0) {
            BusinessLossRow loss;
            loss.cells.fill(QStringLiteral("0"));
            loss[BusinessLossRow::CompanyCode] = company;
            s.lstViewAdjLossBuss.push_back(std::move(loss));
        }
        s.lstEABusiness.push_back(std::move(ea));
    }
}

void Load_Sec4ARentalIncome(Worksheet& ws)
{
    db::Recordset rs = loading::readOnce(ws, loading::kOtherSourceOfYear, {yearText(ws), refNo(ws)});
    double rental = 0;
    if (rs.next() && !rs.isNull(QStringLiteral("OS_RT_SEC4A_RENTAL"))) {
        const QString t = rs.text(QStringLiteral("OS_RT_SEC4A_RENTAL"));
        bool ok = false;
        rental = amount::parse(t, &ok);
        if (!ok)
            throw ComputationError(
                QStringLiteral("Type mismatch: OS_RT_SEC4A_RENTAL holds \"%1\", which is not an amount").arg(t));
    }
    if (rental == 0)
        return;
    // Rental income taxed as business income: a row of its own, with no companion rows and no
    // source identifier, so the save path never stores it.
    BusinessRow b;
    b.cells.fill(QStringLiteral("0"));
    b[BusinessRow::BusinessSource] = QString();
    b[BusinessRow::Source] = QStringLiteral("Sec 4(a) Rental Income");
    b[BusinessRow::AdjustedIncomeLoss] = whole(rental);
    b[BusinessRow::Key] = QString();
    ws.statutory->lstView.push_back(std::move(b));
}

void Set_AdjustedBusinessIncome(Worksheet& ws)
{
    // A loss stays visible as the adjusted income or loss and adds nothing to the year's income.
    for (BusinessRow& b : ws.statutory->lstView) {
        const double adjusted = num(b[BusinessRow::AdjustedIncomeLoss], "lstView", BusinessRow::AdjustedIncomeLoss);
        b[BusinessRow::AdjustedBusinessIncome] = adjusted >= 0 ? whole(adjusted) : QStringLiteral("0");
    }
}

}  // namespace computation
