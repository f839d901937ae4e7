// The partnership sources of the computation: the taxpayer's share of each partnership's
// income, its capital allowance (set only against that source's own income) and its
// statutory income.

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "platform/db.h"

#include <map>

namespace computation {

using namespace statutory;
using P = PartnershipRow;
using PC = PartnershipCARow;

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

    // The registered partnership sources of the year, by source number (the first of each).
    struct Registered {
        QString type;
        QString regNo;
    };
    std::map<qint64, Registered> registered;
    {
        db::Recordset ps =
            ws.db().query(QStringLiteral("SELECT PS_SOURCENO, PS_TYPE, PS_COM_REG_NO FROM TAXP_PARTNERSHIP "
                                         "WHERE PS_KEY = ? AND PS_YA = ? ORDER BY PS_SOURCENO"),
                          {ref, ya});
        while (ps.next()) {
            if (ps.isNull(QStringLiteral("PS_SOURCENO")))
                continue;
            registered.try_emplace(
                ps.integer(QStringLiteral("PS_SOURCENO")),
                Registered{ps.text(QStringLiteral("PS_TYPE")), ps.text(QStringLiteral("PS_COM_REG_NO"))});
        }
    }

    while (rs.next()) {
        // The share of the partnership's other income, tax deducted and gifts, which the later
        // stages add to the figures of their kinds. An amount left empty or null counts as 0.
        Worksheet::PartnershipShares& o = ws.PartnershipOtherIncome;
        o.dividend += lenient(rs.text(QStringLiteral("PS_DIVIDEND")));
        o.dividendTax += lenient(rs.text(QStringLiteral("PS_DIVIDEND_TAX")));
        o.interest += lenient(rs.text(QStringLiteral("PS_INTEREST")));
        o.rentRoyalty += lenient(rs.text(QStringLiteral("PS_RENT_ROYALTY")));
        o.otherIncome += lenient(rs.text(QStringLiteral("PS_OTHER_INCOME")));
        o.sec110Tax += lenient(rs.text(QStringLiteral("PS_SEC110_TAX")));
        o.addition43 += lenient(rs.text(QStringLiteral("PS_ADDITION_43")));
        o.prospecting += lenient(rs.text(QStringLiteral("PS_PROSPECTING")));
        o.agriculture += lenient(rs.text(QStringLiteral("PS_AGRICULTURE")));
        for (int k = 1; k <= 6; ++k)
            o.gifts[static_cast<size_t>(k)] += lenient(rs.text(QStringLiteral("PS_GIFT_%1").arg(k)));

        // The year's loss of each source (of its first record) and of all of them.
        const QString yearLoss = rs.text(QStringLiteral("PS_ADJ_LOSS"));
        losses.partnershipLoss += lenient(yearLoss);
        if (!rs.isNull(QStringLiteral("PS_SOURCE")))
            losses.sourceLoss.try_emplace(rs.integer(QStringLiteral("PS_SOURCE")), yearLoss);

        QString description;
        QString regNo;
        const QString source = rs.text(QStringLiteral("PS_SOURCE"));
        if (!rs.isNull(QStringLiteral("PS_SOURCE"))) {
            if (const auto it = registered.find(rs.integer(QStringLiteral("PS_SOURCE"))); it != registered.end()) {
                description = it->second.type;
                regNo = it->second.regNo;
            }
        }

        // The partnership-income windows write every amount, "0" where nothing is entered; an
        // amount left empty counts as "0" here too.
        PartnershipRow p;
        p[P::No] = rs.text(QStringLiteral("PN_KEY"));
        p[P::SourceNo] = source;
        p[P::ReferenceNo] = rs.text(QStringLiteral("PN_PREFIX")) + rs.text(QStringLiteral("PN_REF_NO"));
        p[P::YA] = rs.text(QStringLiteral("PN_YA"));
        p[P::Name] = rs.text(QStringLiteral("PN_NAME"));
        p[P::FileNo] = rs.text(QStringLiteral("PN_FILENO"));
        p[P::BusinessType] = rs.text(QStringLiteral("PS_TYPE"));
        p[P::BusinessRegNo] = rs.text(QStringLiteral("PS_REG_NO"));
        p[P::PartnershipFileNo] = QLatin1Char('D') + rs.text(QStringLiteral("PS_PFILENO"));
        p[P::AdjBusinessIncome] = storedOrZero(rs, "PS_ADJ_INCOME");
        p[P::BalancingCharges] = storedOrZero(rs, "PS_BAL_CHARGES");
        p[P::Total] = storedOrZero(rs, "PS_TOTAL");
        p[P::CapitalAllowance] = storedOrZero(rs, "PS_CA_BA");
        p[P::StatutoryIncome] = storedOrZero(rs, "PS_STAT_INCOME");
        p[P::AllowanceSch7A] = storedOrZero(rs, "PS_SCH_7A");
        p[P::StatIncomeAfterAllowances] = storedOrZero(rs, "PS_SCH_7A_STAT_INCOME");
        p[P::AdjustedLoss] = storedOrZero(rs, "PS_ADJ_LOSS");
        p[P::ExportsAllowance] = storedOrZero(rs, "PS_ESA");

        PartnershipCARow ca;
        ca[PC::SourceNo] = source;
        ca[PC::SourceDescription] = description;
        ca[PC::BalanceBF] = QStringLiteral("0");
        ca[PC::AA] = QStringLiteral("0");
        ca[PC::IA] = QStringLiteral("0");
        ca[PC::AdjustedIncome] = storedWholeOrZero(rs, "PS_TOTAL");
        ca[PC::CAForTheYear] = storedWholeOrZero(rs, "PSCA_CA_CURR");
        ca[PC::BalancingAllowances] = storedWholeOrZero(rs, "PSCA_BA");
        ca[PC::Total] = storedWholeOrZero(rs, "PSCA_CURR_BA");
        ca[PC::Utilised] = storedWholeOrZero(rs, "PSCA_UTIL");
        ca[PC::BalanceCF] = storedWholeOrZero(rs, "PSCA_BAL_CF");

        RARow ra;
        ra[RARow::No] = source;
        ra[RARow::BalanceBF] = QStringLiteral("0");
        ra[RARow::ForTheYear] = storedWholeOrZero(rs, "PS_P7A_CURR_CLAIM");
        ra[RARow::Total] = storedWholeOrZero(rs, "PS_P7A_TOTAL");
        ra[RARow::Utilised] = storedWholeOrZero(rs, "PS_P7A_CURR_CLAIM_UTIL");
        ra[RARow::BalanceCF] = storedWholeOrZero(rs, "PS_P7A_CF");
        ra[RARow::SourceDescription] = description;
        ra[RARow::Withdrawal] = storedWholeOrZero(rs, "PS_P7A_RA_WITHDRAWAL");
        ra[RARow::Adjustment] = storedWholeOrZero(rs, "PS_P7A_RA_ADJUSTMENT");

        PartnershipLossRow loss;
        loss.cells.fill(QStringLiteral("0"));
        loss[PartnershipLossRow::SourceNo] = source;
        loss[PartnershipLossRow::BusinessRegNo] = regNo;

        EARow ea;
        ea[EARow::SourceNo] = source;
        ea[EARow::SourceDescription] = description;
        ea[EARow::BalanceBF] = QStringLiteral("0");
        ea[EARow::ForTheYear] = storedWholeOrZero(rs, "PS_EA_CURR_CLAIM");
        ea[EARow::Total] = storedWholeOrZero(rs, "PS_EA_TOTAL");
        ea[EARow::Utilised] = storedWholeOrZero(rs, "PS_EA_CURR_CLAIM_UTIL");
        ea[EARow::BalanceCF] = storedWholeOrZero(rs, "PS_EA_CF");

        s.lstViewP.push_back(std::move(p));
        s.lstViewCAPI.push_back(std::move(ca));
        s.lstRAPartnership.push_back(std::move(ra));
        s.lstViewAdjLossPartnership.push_back(std::move(loss));
        s.lstEAPartnership.push_back(std::move(ea));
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

// The two partnership totals: the statutory income after allowances (whose change handling
// runs whether or not the text changed) and the reinvestment allowance utilised.
void WritePartnershipTotals(Worksheet& ws)
{
    double statutory = 0;
    double sch7A = 0;
    for (const PartnershipRow& p : ws.statutory->lstViewP) {
        statutory += cellP(p, P::StatIncomeAfterAllowances);
        sch7A += cellP(p, P::AllowanceSch7A);
    }
    ws.set(Fig::txtStatPartnership, whole(statutory));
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

void ApplyPartnershipCapitalAllowance(Worksheet& ws, size_t row)
{
    StatutoryState& s = *ws.statutory;
    const PartnershipCARow& ca = s.lstViewCAPI.at(row);
    for (PartnershipRow& p : s.lstViewP) {
        if (p[P::SourceNo].trimmed() != ca.item().trimmed())
            continue;
        p[P::CapitalAllowance] = ca[PC::Utilised];
        const double statutory = cellP(p, P::Total) - cellP(p, P::CapitalAllowance);
        p[P::StatutoryIncome] = statutory < 0 ? QStringLiteral("0") : whole(statutory);
        const double after = cellP(p, P::StatutoryIncome) - cellP(p, P::AllowanceSch7A) - cellP(p, P::ExportsAllowance);
        p[P::StatIncomeAfterAllowances] = after < 0 ? QStringLiteral("0") : whole(after);
    }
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
        p[P::AllowanceSch7A] = v.allowanceSch7A;
        p[P::ExportsAllowance] = v.exportsAllowance;
        p[P::StatIncomeAfterAllowances] = v.statIncomeAfterAllowances;
        // The allowance rows of the same source, by its number: the lists need not stand in
        // the order of lstViewP.
        if (const int r = companionRow(s.lstViewP, v.row, s.lstRAPartnership, P::SourceNo); r >= 0)
            s.lstRAPartnership[static_cast<size_t>(r)][RARow::Utilised] = v.allowanceSch7A;
        if (const int e = companionRow(s.lstViewP, v.row, s.lstEAPartnership, P::SourceNo); e >= 0)
            s.lstEAPartnership[static_cast<size_t>(e)][EARow::Utilised] = v.exportsAllowance;
    }
    RefreshRA_Partnership(ws);
    RefreshEA_Partnership(ws);
    WritePartnershipTotals(ws);
    ws.changed("lstViewP");
}

}  // namespace computation
