// The partnership sources of the computation: the taxpayer's share of each partnership's
// income, its capital allowance (set only against that source's own income) and its
// statutory income.

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/source_amounts.h"
#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "computation/schema/partnership_columns.h"
#include "law/partner_incentives.h"
#include "platform/db/db.h"

#include <algorithm>
#include <map>

namespace computation {

using namespace statutory;
using P = PartnershipRow;
using PC = PartnershipCARow;
namespace column = source_columns::partnership;

namespace {

// The registered partnership sources of the year, by source number (the first of each).
struct Registered {
    QString type;
    QString regNo;
};

std::map<qint64, Registered> registeredPartnershipSources(Worksheet& ws, const QString& ref, const QString& ya)
{
    std::map<qint64, Registered> registered;
    db::Recordset ps =
        ws.db().query(QStringLiteral("SELECT PS_SOURCENO, PS_TYPE, PS_COM_REG_NO FROM TAXP_PARTNERSHIP "
                                     "WHERE PS_KEY = ? AND PS_YA = ? ORDER BY PS_SOURCENO"),
                      {ref, ya});
    while (ps.next()) {
        if (ps.isNull(QStringLiteral("PS_SOURCENO")))
            continue;
        registered.try_emplace(ps.integer(QStringLiteral("PS_SOURCENO")),
                               Registered{ps.text(QStringLiteral("PS_TYPE")), ps.text(QStringLiteral("PS_COM_REG_NO"))});
    }
    return registered;
}

// Adds the record's share of the partnership's other income, tax deducted and gifts, which the
// later stages add to the figures of their kinds. An amount left empty or null counts as 0.
// The shares of the partnership's other income, tax deducted and gifts, each with the figure of
// its kind it adds to.
struct OtherIncomeShare {
    const char* column;
    double Worksheet::PartnershipShares::*figure;
};
using Shares = Worksheet::PartnershipShares;
constexpr OtherIncomeShare kOtherIncomeShares[] = {
    {column::kDividend, &Shares::dividend},       {column::kDividendTax, &Shares::dividendTax},
    {column::kInterest, &Shares::interest},       {column::kRentRoyalty, &Shares::rentRoyalty},
    {column::kOtherIncome, &Shares::otherIncome}, {column::kSec110Tax, &Shares::sec110Tax},
    {column::kAddition43, &Shares::addition43},   {column::kProspecting, &Shares::prospecting},
    {column::kAgriculture, &Shares::agriculture},
};

void addOtherIncomeShares(Worksheet::PartnershipShares& o, const db::Recordset& rs)
{
    for (const OtherIncomeShare& share : kOtherIncomeShares)
        o.*share.figure += lenient(rs.text(QLatin1String(share.column)));
    for (size_t k = 1; k <= std::size(column::kGifts); ++k)
        o.gifts[k] += lenient(rs.text(QLatin1String(column::kGifts[k - 1])));
}

constexpr StoredColumn kPartnershipColumns[] = {
    {P::AdjBusinessIncome, column::kAdjIncome},
    {P::BalancingCharges, column::kBalCharges},
    {P::Total, column::kTotal},
    {P::CapitalAllowance, column::kCapitalAllowance},
    {P::StatutoryIncome, column::kStatIncome},
    {P::AllowanceSch7A, column::kSch7A},
    {P::StatIncomeAfterAllowances, column::kSch7AStatIncome},
    {P::AdjustedLoss, column::kAdjLoss},
    {P::ExportsAllowance, column::kExports},
};

// The source's row of lstViewP. The partnership-income windows write every amount, "0" where
// nothing is entered; an amount left empty counts as "0" here too.
PartnershipRow partnershipRowOf(const db::Recordset& rs, const QString& source)
{
    PartnershipRow p;
    const schema::RecordColumns& record = source_columns::kPartnership.record;
    const auto text = [&](const char* column) { return rs.text(QLatin1String(column)); };
    p[P::No] = text(record.key);
    p[P::SourceNo] = source;
    p[P::ReferenceNo] = text(record.prefix) + text(record.refNo);
    p[P::YA] = text(record.year);
    p[P::Name] = text(record.name);
    p[P::FileNo] = text(record.fileNo);
    p[P::BusinessType] = text(column::kType);
    p[P::BusinessRegNo] = text(column::kRegNo);
    p[P::PartnershipFileNo] = QLatin1Char('D') + text(column::kPFileNo);
    readStoredColumns(p, rs, storedOrZero, kPartnershipColumns);
    const auto flag = [&](const char* column) {
        return rs.text(loading::columnNamed(column)).trimmed() == QLatin1String("1") ? QStringLiteral("1")
                                                                              : QStringLiteral("0");
    };
    p[P::Sch7ASetByHand] = flag(column::kSch7AByHand);
    p[P::ExportsSetByHand] = flag(column::kExportsByHand);
    p[P::Linked] = text(column::kLinkedCp30).trimmed().isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    return p;
}

constexpr StoredColumn kPartnershipCAColumns[] = {
    {PC::AdjustedIncome, column::kTotal},            {PC::CAForTheYear, column::kCAForTheYear},
    {PC::BalancingAllowances, column::kCABalancing}, {PC::Total, column::kCATotal},
    {PC::Utilised, column::kCAUtilised},             {PC::BalanceCF, column::kCABalanceCF},
};

PartnershipCARow partnershipCARowOf(const db::Recordset& rs, const QString& source, const QString& description)
{
    PartnershipCARow ca;
    ca[PC::SourceNo] = source;
    ca[PC::SourceDescription] = description;
    ca[PC::BalanceBF] = QStringLiteral("0");
    ca[PC::AA] = QStringLiteral("0");
    ca[PC::IA] = QStringLiteral("0");
    readStoredColumns(ca, rs, storedWholeOrZero, kPartnershipCAColumns);
    return ca;
}

// Every amount of the year's partnership-income rows that the shares and lists take, read
// before any of them is: one that is no amount stops the computation, named by its row's key,
// and none is taken as 0.
void checkPartnershipAmounts(db::Recordset& rs)
{
    SourceAmounts amounts;
    while (rs.next()) {
        for (const OtherIncomeShare& share : kOtherIncomeShares)
            (void)amounts.read(rs, kPartnershipIncomeSource, share.column);
        for (const char* gift : column::kGifts)
            (void)amounts.read(rs, kPartnershipIncomeSource, gift);
        for (const StoredColumn& c : kPartnershipColumns)
            (void)amounts.read(rs, kPartnershipIncomeSource, c.column);
        for (const StoredColumn& c : kPartnershipCAColumns)
            (void)amounts.read(rs, kPartnershipIncomeSource, c.column);
        for (const AllowanceColumn& c : kReinvestmentColumns)
            (void)amounts.read(rs, kPartnershipIncomeSource, c.partnership);
        for (const AllowanceColumn& c : kExportsColumns)
            (void)amounts.read(rs, kPartnershipIncomeSource, c.partnership);
    }
    rs.seek(-1);
    amounts.refuseUnreadable();
}

}  // namespace

void Load_PartnershipSources(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    const QString ref = refNo(ws);
    const QString ya = yearText(ws);

    db::Recordset rs = loading::takeReadAhead(ws, loading::kPartnershipOfYear, {ya, ref});
    ws.PartnershipOtherIncome = {};
    SourceLosses& losses = sourceLosses(ws);
    losses.sourceLoss.clear();
    losses.partnershipLoss = 0;
    losses.partnershipRead = true;
    if (rs.isEmpty())
        return;
    const std::map<qint64, Registered> registered = registeredPartnershipSources(ws, ref, ya);
    checkPartnershipAmounts(rs);

    while (rs.next()) {
        addOtherIncomeShares(ws.PartnershipOtherIncome, rs);

        // The year's loss of each source (of its first record) and of all of them.
        addPartnershipLoss(losses, rs);

        QString description;
        QString regNo;
        const QString sourceColumn = QLatin1String(column::kSource);
        const QString source = rs.text(sourceColumn);
        if (!rs.isNull(sourceColumn)) {
            if (const auto it = registered.find(rs.integer(sourceColumn)); it != registered.end()) {
                description = it->second.type;
                regNo = it->second.regNo;
            }
        }

        PartnershipLossRow loss;
        loss.cells.fill(QStringLiteral("0"));
        loss[PartnershipLossRow::SourceNo] = source;
        loss[PartnershipLossRow::BusinessRegNo] = regNo;

        PartnershipRow row = partnershipRowOf(rs, source);
        // An income row stored without the registration number shows the one its source holds.
        if (row[P::BusinessRegNo].trimmed().isEmpty())
            row[P::BusinessRegNo] = regNo;
        s.lstViewP.push_back(std::move(row));
        s.lstViewCAPI.push_back(partnershipCARowOf(rs, source, description));
        const auto partnership = &AllowanceColumn::partnership;
        s.lstRAPartnership.push_back(
            allowanceRowOf<RARow>(rs, storedWholeOrZero, kReinvestmentColumns, partnership, source, description));
        s.lstViewAdjLossPartnership.push_back(std::move(loss));
        s.lstEAPartnership.push_back(
            allowanceRowOf<EARow>(rs, storedWholeOrZero, kExportsColumns, partnership, source, description));
    }
}

namespace {

double cellP(const PartnershipRow& p, int column)
{
    return num(p[column], "lstViewP", column);
}

double cellCA(const PartnershipCARow& c, int column)
{
    return num(c[column], "lstViewCAPI", column);
}

}  // namespace

double PartnershipIncomeOf(const std::vector<PartnershipRow>& rows)
{
    double sum = 0;
    for (const PartnershipRow& p : rows)
        sum += cellP(p, P::StatIncomeAfterAllowances);
    return sum;
}

// The allowance rows of the sources carry forward what is left once the year's set-off is
// utilised; then the two partnership totals: the statutory income after allowances (whose change
// handling runs whether or not the text changed) and the reinvestment allowance utilised.
void WritePartnershipTotals(Worksheet& ws)
{
    RefreshRA_Partnership(ws);
    RefreshEA_Partnership(ws);
    double sch7A = 0;
    for (const PartnershipRow& p : ws.statutory->lstViewP)
        sch7A += cellP(p, P::AllowanceSch7A);
    ws.set(Fig::txtStatPartnership, whole(PartnershipIncomeOf(ws.statutory->lstViewP)));
    CalcTotalStatutoryIncome(ws);
    ws.set(Fig::txtRAUtilised_P, whole(sch7A));
}

double PartnershipCAUtilised(double total, double adjustedIncome)
{
    // The allowance is set only against the source's own adjusted income: never more than
    // that income or than the allowance available, and never below nothing.
    const double utilised = adjustedIncome < total ? adjustedIncome : total;
    return utilised > 0 ? utilised : 0;
}

PartnershipSetOff PartnershipAllowancesSetOff(const Worksheet& ws, size_t row, const double* sch7A)
{
    const StatutoryState& s = *ws.statutory;
    const PartnershipRow& p = s.lstViewP.at(row);
    const QString ya = ws.gCurComputation.YA.trimmed();
    const double statutory = std::max(0.0, cellP(p, P::StatutoryIncome));
    // The part of the statutory income each allowance may take; the rest of the allowance is
    // carried forward.
    const auto restriction = [&](law::PartnerIncentive incentive) {
        return wholeValue(statutory * law::partnerIncentiveSetOffRate(ya, incentive) / 100);
    };
    PartnershipSetOff out;
    if (sch7A) {
        out.sch7A = *sch7A;
    } else {
        const int r = companionRow(s.lstViewP, row, s.lstRAPartnership, P::SourceNo);
        const double available = r < 0 ? 0 : PartnershipRAAvailable(s.lstRAPartnership[static_cast<size_t>(r)]);
        out.sch7A = wholeValue(std::min(available, restriction(law::PartnerIncentive::Schedule7A)));
    }
    // Both allowances together never take more than the statutory income.
    const int e = companionRow(s.lstViewP, row, s.lstEAPartnership, P::SourceNo);
    const double available = e < 0 ? 0 : PartnershipEAAvailable(s.lstEAPartnership[static_cast<size_t>(e)]);
    out.exports = wholeValue(std::max(
        0.0, std::min({available, restriction(law::PartnerIncentive::IncreasedExports), statutory - out.sch7A})));
    return out;
}

namespace {

// The Schedule 7A and export allowances row `row` of lstViewP sets off, and what its source's
// allowance rows utilise of them. A row of the link sets off what the law gives it, unless the
// user set the figure himself; a row entered by hand sets off what was entered.
void setOffPartnershipAllowances(Worksheet& ws, size_t row)
{
    StatutoryState& s = *ws.statutory;
    PartnershipRow& p = s.lstViewP.at(row);
    if (p[P::Linked] == QLatin1String("1")) {
        const bool own7A = p[P::Sch7ASetByHand] == QLatin1String("1");
        const double kept = cellP(p, P::AllowanceSch7A);
        const PartnershipSetOff given = PartnershipAllowancesSetOff(ws, row, own7A ? &kept : nullptr);
        p[P::AllowanceSch7A] = whole(given.sch7A);
        if (p[P::ExportsSetByHand] != QLatin1String("1"))
            p[P::ExportsAllowance] = whole(given.exports);
    }
    // What the row sets off is what its source utilises: the rest is carried forward.
    if (const int r = companionRow(s.lstViewP, row, s.lstRAPartnership, P::SourceNo); r >= 0)
        s.lstRAPartnership[static_cast<size_t>(r)][RARow::Utilised] = whole(cellP(p, P::AllowanceSch7A));
    if (const int e = companionRow(s.lstViewP, row, s.lstEAPartnership, P::SourceNo); e >= 0)
        s.lstEAPartnership[static_cast<size_t>(e)][EARow::Utilised] = whole(cellP(p, P::ExportsAllowance));
}

}  // namespace

void ApplyPartnershipCapitalAllowance(Worksheet& ws, size_t row)
{
    StatutoryState& s = *ws.statutory;
    const PartnershipCARow& ca = s.lstViewCAPI.at(row);
    for (size_t i = 0; i < s.lstViewP.size(); ++i) {
        PartnershipRow& p = s.lstViewP[i];
        if (p[P::SourceNo].trimmed() != ca.item().trimmed())
            continue;
        p[P::CapitalAllowance] = ca[PC::Utilised];
        const double statutory = cellP(p, P::Total) - cellP(p, P::CapitalAllowance);
        p[P::StatutoryIncome] = statutory < 0 ? QStringLiteral("0") : whole(statutory);
        setOffPartnershipAllowances(ws, i);
        const double after = cellP(p, P::StatutoryIncome) - cellP(p, P::AllowanceSch7A) - cellP(p, P::ExportsAllowance);
        p[P::StatIncomeAfterAllowances] = after < 0 ? QStringLiteral("0") : whole(after);
    }
}

void Refresh_PartnershipSources(Worksheet& ws)
{
    for (size_t i = 0; i < ws.statutory->lstViewCAPI.size(); ++i)
        ApplyPartnershipCapitalAllowance(ws, i);
    WritePartnershipTotals(ws);
    ws.changed("lstViewP");
}

void Calculate_StatutoryIncome_Partnership(Worksheet& ws)
{
    StatutoryState& s = *ws.statutory;
    for (size_t i = 0; i < s.lstViewCAPI.size(); ++i) {
        PartnershipCARow& ca = s.lstViewCAPI[i];
        ca[PC::Total] =
            whole(cellCA(ca, PC::BalanceBF) + cellCA(ca, PC::CAForTheYear) + cellCA(ca, PC::BalancingAllowances));
        ca[PC::Utilised] = whole(PartnershipCAUtilised(cellCA(ca, PC::Total), cellCA(ca, PC::AdjustedIncome)));
        ApplyPartnershipCapitalAllowance(ws, i);
        ca[PC::BalanceCF] = whole(cellCA(ca, PC::Total) - cellCA(ca, PC::Utilised));
    }

    WritePartnershipTotals(ws);
    Calculate_RABalance_Business(ws);
    Calculate_RABalance_Partnership(ws);
    CalcTotalStatutoryIncome(ws);
    CalcAggregateBusinessIncome(ws);
    Load_AdjustedLoss(ws);
    ws.changed("lstViewP");
    ws.changed("lstViewCAPI");
}

void ApplyPartnershipIncomeView(Worksheet& ws, const std::vector<PartnershipViewRow>& rows)
{
    StatutoryState& s = *ws.statutory;
    for (const PartnershipViewRow& v : rows) {
        if (v.row >= s.lstViewP.size())
            continue;
        PartnershipRow& p = s.lstViewP[v.row];
        const double sch7A = num(v.allowanceSch7A, "lstViewP", P::AllowanceSch7A);
        const double exports = num(v.exportsAllowance, "lstViewP", P::ExportsAllowance);
        // A figure the user changed to other than the law's is his from now on; one he changed
        // to the law's follows the law again; one he left keeps what it was.
        if (sch7A != cellP(p, P::AllowanceSch7A))
            p[P::Sch7ASetByHand] =
                sch7A != PartnershipAllowancesSetOff(ws, v.row).sch7A ? QStringLiteral("1") : QStringLiteral("0");
        if (exports != cellP(p, P::ExportsAllowance))
            p[P::ExportsSetByHand] = exports != PartnershipAllowancesSetOff(ws, v.row, &sch7A).exports
                                         ? QStringLiteral("1")
                                         : QStringLiteral("0");
        p[P::AllowanceSch7A] = v.allowanceSch7A;
        p[P::ExportsAllowance] = v.exportsAllowance;
        // What the law gives a figure the user did not set follows his other figure; the rows of
        // the source's allowances (found by its number: the lists need not stand in the order of
        // lstViewP) utilise what the row sets off.
        setOffPartnershipAllowances(ws, v.row);
        const double after = cellP(p, P::StatutoryIncome) - cellP(p, P::AllowanceSch7A) - cellP(p, P::ExportsAllowance);
        p[P::StatIncomeAfterAllowances] = after < 0 ? QStringLiteral("0") : whole(after);
    }
    WritePartnershipTotals(ws);
    ws.changed("lstViewP");
}

}  // namespace computation
