// Stand-ins for the steps of the business and partnership sources and the later tax steps,
// until their full versions replace this file: the sources add nothing, a non-resident's
// income at other rates is all taxed at the flat rate of the year, and no income is taxed
// under Schedule 1; the small steps are complete.

#include "computation/ComputationContext.h"
#include "computation/Worksheet.h"
#include "computation/chain.h"
#include "computation/statutory.h"
#include "computation/year_rules.h"
#include "platform/amount.h"
#include "platform/db.h"

#include <cmath>

namespace computation {

void declareStatutoryFigures(FigureCatalog& c)
{
    for (const char* f : {"txtRAWithdrawal", "txtRAAdjustment", "txtRAWithdrawal_P", "txtRAAdjustment_P"})
        c.declare(f, "0");
}

void registerStatutoryRules(FigureCatalog&) {}

void Load_StatutoryIncome(Worksheet&) {}

void Load_AdjustedLoss(Worksheet&) {}

void Calculate_RABalance_Business(Worksheet&) {}

void Calculate_RABalance_Partnership(Worksheet&) {}

void Calculate_IncomeAtOtherRates(Worksheet& ws)
{
    ComputationRecord& rec = ws.gCurComputation;
    for (RateRow& row : rec.OtherRateRows) {
        row[ComputationRecord::Chargeable] = QStringLiteral("0.00");
        row[ComputationRecord::Tax] = QStringLiteral("0.00");
    }
    rec.OtherRateList.clear();
    rec.OtherRateCount = 0;
    const double row0 = ws.number("txtChargeableIncome(1)") - ws.number("txtGrossIncome") - ws.number("txtSch1Amount");
    rec.OtherRateRows[0][ComputationRecord::Chargeable] = amount::formatTwo(row0);
    rec.OtherRateRows[0][ComputationRecord::Tax] = amount::formatTwo(row0 * rec.OtherRates[0] / 100);
    rec.OtherRates[6] = 0;
}

double Calculate_Sec110OtherGains(Worksheet& ws)
{
    db::Recordset rs =
        ws.db().query(QStringLiteral("SELECT SEC_GROSS FROM INCOME_OS_SEC110 WHERE OS_KEY = ? AND SEC_KEY IN (7, 8)"),
                      {ws.OtherSourceKey});
    double sum = 0;
    while (rs.next())
        sum += amount::parse(rs.text(QStringLiteral("SEC_GROSS")));
    return amount::round(sum, 0);
}

void Calculate_Sch1ChargeableIncome(Worksheet& ws)
{
    ws.set("txtSch1Amount", QStringLiteral("0"));
}

void Calculate_TotalIncomeWithPioneer(Worksheet& ws)
{
    ws.numericGuard("txtTotal", "0.00");
    ws.numericGuard("txtPerintis", "0.00");
    const double sum = ws.value("txtPerintis") + ws.value("txtTotal");
    ws.set("txtTotalIncome(0)", sum > 0 ? amount::formatWhole(sum) : QStringLiteral("0.00"));
}

void Calculate_TaxPayable(Worksheet& ws)
{
    ws.numericGuard("txtTolakan", "0.00");
    ws.numericGuard("txtTotalTaxCharged", "0.00");
    const double d = ws.value("txtTotalTaxCharged") - ws.value("txtTolakan");
    if (d > 0) {
        ws.set("txtTaxPayable", amount::formatTwo(d));
        ws.set("txtTaxRepayment", QStringLiteral("0.00"));
    } else {
        ws.set("txtTaxPayable", QStringLiteral("0.00"));
        ws.set("txtTaxRepayment", amount::formatTwo(std::abs(d)));
    }
    ws.set("txtIncomeTaxPayable", ws.text("txtTaxPayable"));
}

void ReCalTaxrelief(Worksheet& ws)
{
    const double ci = amount::round(ws.number("txtChargeableIncome(1)"), 2);
    const double ttc = amount::round(ws.number("txtTotalTaxCharged"), 2);
    auto share = [&](double x) {
        if (x == 0 && ci == 0 && ttc == 0)
            return 0.0;
        return ci != 0 ? x / ci * ttc : x * ttc;
    };
    if (!ws.lstviewTax.empty()) {
        double x = 0, y = 0;
        for (const Sec132Line& l : ws.lstviewTax) {
            x += amount::round(amount::parse(l.statutoryIncome), 2);
            y += amount::round(amount::parse(l.taxDeducted), 2);
        }
        const double u = share(x);
        ws.set("txtSec132", amount::formatTwo(u > y ? y : u));
        ws.set("lbls132", ws.text("txtSec132"));
    }
    if (!ws.LstViewtax2.empty()) {
        double x = 0, y = 0;
        for (const Sec133Line& l : ws.LstViewtax2) {
            x += amount::round(amount::parse(l.gross), 2);
            y += amount::round(amount::parse(l.taxDeducted), 2);
        }
        const double z = y / 2;
        const double u = share(x);
        ws.set("txtSec133", amount::formatTwo(u > z ? z : u));
        ws.set("lbls133", ws.text("txtSec133"));
    }
}

void RefreshData(Worksheet& ws)
{
    if (!ws.lstviewTax.empty())
        ws.set("txtSec132", ws.text("lbls132"));
    if (!ws.LstViewtax2.empty())
        ws.set("txtSec133", ws.text("lbls133"));
}

void Load_LastYearReliefs(Worksheet&) {}

void Setup_NonResidentLayout(Worksheet& ws)
{
    ws.set("txtRelief", QStringLiteral("0"));
    const double year = year_rules::val(ws.text("txtYA"));
    if (year < 2008) {
        ws.set("txtSec133", QStringLiteral("0"));
        ws.setLocked("txtSec133", true);
    }
    if (year >= 2009) {
        ws.set("txtSec132", QStringLiteral("0"));
        ws.setLocked("txtSec132", true);
    }
    CalcIncomeTaxCharged(ws);
}

}  // namespace computation
