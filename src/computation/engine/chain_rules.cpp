// The recompute rules of the worksheet: which steps a change of each figure runs, in order.

#include "computation/engine/Worksheet.h"
#include "computation/engine/chain.h"
#include "computation/engine/statutory.h"
#include "platform/amount.h"

#include <cmath>

namespace computation {

namespace {

// An emptied Schedule 4 or 4A box first becomes "0"; a box that holds no number (a letter
// typed into it) runs nothing until the next run of the step replaces it.
void onProspectingOrAgriculture(Worksheet& ws, Fig figure)
{
    if (amount::isBlank(ws.text(figure)))
        ws.set(figure, QStringLiteral("0"));
    if (ws.isNumber(figure))
        CalcIncomeAfterSchedule4Deductions(ws);
}

void onPioneerIncome(Worksheet& ws)
{
    if (amount::isBlank(ws.text(Fig::txtPerintis)))
        ws.set(Fig::txtPerintis, QStringLiteral("0"));
    if (ws.isNumber(Fig::txtPerintis))
        Calculate_TotalIncomeWithPioneer(ws);
}

void onTotalIncome(Worksheet& ws, bool ownIncome)
{
    if (ws.IsNonResident)
        CalcGrandTotal(ws);
    if (ownIncome) {
        const std::uint64_t runsBefore = ws.lastChargeableRun.runs;
        CalcSpouseTransfer(ws);
        // The transfer's writes (the total income after it first) mostly work the chargeable
        // income out themselves; once they have, and nothing changed after that run, another
        // would read the same figures and relief lines and give the same.
        const Worksheet::ChargeableRun& last = ws.lastChargeableRun;
        if (last.runs != runsBefore && last.linesSettled && last.atChange == ws.figureChanges())
            return;
    }
    CalcChargeableIncome(ws);
}

}  // namespace

void CalcTaxOfChargeableIncome(Worksheet& ws)
{
    Calculate_Sch1ChargeableIncome(ws);
    CalcIncomeTaxCharged(ws);
    if (!ws.IsNonResident)
        ReCalTaxrelief(ws);
}

void registerChainRules(FigureCatalog& c)
{
    c.onChange(Fig::txtStatBusiness, CalcTotalStatutoryIncome);
    c.onChange(Fig::txtStatPartnership, CalcTotalStatutoryIncome);

    c.onChange(Fig::txtAllStatIn, CalcAggregateBusinessIncome);
    c.onChange(Fig::txtAllStatIn, Load_AdjustedLoss);

    c.onChange(Fig::txtBsLoss, CalcBusinessLossBroughtForward);

    c.onChange(Fig::txtAggregateBusiness, CalcAggregateIncome);
    c.onChange(Fig::txtAggregateOtherSource, CalcAggregateIncome);

    // TC_SEC4A has no rule: the next run of the step takes a change of it up.
    for (Fig f : {Fig::txtEmployment, Fig::txtDividend, Fig::txtInterest, Fig::txtDiscount, Fig::txtRentalRoyalty,
                  Fig::txtPremium, Fig::txtPension, Fig::txtOtherGain, Fig::txtAddition43})
        c.onChange(f, CalcAggregateOtherSourceIncome);

    for (Fig f : {Fig::txtAggregateIncome_0, Fig::txtAggregateIncome_1}) {
        c.onChange(f, CalcIncomeAfterCurrentYearLoss);
        c.onChange(f, Load_AdjustedLoss);
    }
    // The limit of the gifts follows the aggregate income, whatever changed it.
    c.onChange(Fig::txtAggregateIncome_1, CalcGiftsDeduction);

    c.onChange(Fig::txtCYBusinessLoss, CalcCurrentYearLoss);
    c.onChange(Fig::txtCYPartnershipLoss, CalcCurrentYearLoss);

    c.onChange(Fig::txtULBalbf, CalcBroughtForwardLossSetOff);
    c.onChange(Fig::txtULUtilised, CalcBroughtForwardLossUtilised);
    c.onChange(Fig::txtULBalUtil, CalcLossCarriedForward);
    c.onChange(Fig::txtUBL, CalcLossCarriedForward);
    c.onChange(Fig::txtCurrentYrLoss, CalcCurrentYearLossSetOff);
    c.onChange(Fig::txtCBL, CalcCurrentYearLossSetOff);
    c.onChange(Fig::txtCurrBsLoss, CalcCurrentYearLossUtilised);

    c.onChange(Fig::txtAggrLoss, CalcIncomeAfterSchedule4Deductions);
    c.onChange(Fig::txtProspecting, [](Worksheet& ws) { onProspectingOrAgriculture(ws, Fig::txtProspecting); });
    c.onChange(Fig::txtQualifyAgri, [](Worksheet& ws) { onProspectingOrAgriculture(ws, Fig::txtQualifyAgri); });

    for (Fig f : {Fig::txtTotalOthExp, Fig::txtApprDonation, Fig::txtOtherDeduction})
        c.onChange(f, CalcTotalIncome);

    c.onChange(Fig::txtTotal, Calculate_TotalIncomeWithPioneer);
    c.onChange(Fig::txtPerintis, onPioneerIncome);

    c.onChange(Fig::txtTotalIncome_0, [](Worksheet& ws) { onTotalIncome(ws, true); });
    c.onChange(Fig::txtTotalIncome_1, [](Worksheet& ws) { onTotalIncome(ws, false); });
    // Everything below the total income (the transfer between husband and wife, the chargeable
    // income, the tax) is worked out afresh from the figures above it, so a stage that gathers
    // the income may leave it to the end: every source it sets would work it all out again.
    c.deferInLoad(Fig::txtTotalIncome_0);
    c.deferInLoad(Fig::txtTotalIncome_1);

    c.onChange(Fig::txtSelfTotalIncome, CalcJointTotalIncome);
    c.onChange(Fig::txtIncomeTransferFrom, CalcJointTotalIncome);

    // The spouses' dividends are shown in whole ringgit, rounded; the rest of the income
    // transferred in is shown with the fraction dropped.
    c.onChange(Fig::txtDividendSpouse, [](Worksheet& ws) {
        ws.set(Fig::txtDividendSpouse, amount::formatWhole(ws.value(Fig::txtDividendSpouse)));
    });
    c.onChange(Fig::txtExcludeHK3, [](Worksheet& ws) {
        ws.set(Fig::txtExcludeHK3, amount::formatWhole(std::trunc(ws.value(Fig::txtExcludeHK3))));
    });

    c.onChange(Fig::txtTotalIncomeAll, CalcChargeableIncome);
    c.onChange(Fig::txtRelief, CalcChargeableIncome);

    for (Fig f : {Fig::txtChargeableIncome_0, Fig::txtChargeableIncome_1, Fig::txtChargeableIncome_2})
        c.onChange(f, CalcTaxOfChargeableIncome);

    c.onChange(Fig::txtTotalIncomeTax, [](Worksheet& ws) {
        CalcTaxAfterRebates(ws);
        if (!ws.IsNonResident)
            ReCalTaxrelief(ws);
    });
    c.onChange(Fig::txtRebate, CalcTaxAfterRebates);
    c.onChange(Fig::txtTotalTaxCharged, [](Worksheet& ws) {
        CalcTaxPayable(ws);
        if (!ws.IsNonResident)
            ReCalTaxrelief(ws);
    });
    for (Fig f : {Fig::txtSec110Dividend, Fig::txtSec110Others, Fig::txtSec132, Fig::txtSec133})
        c.onChange(f, CalcTaxPayable);
    c.onChange(Fig::txtTolakan, Calculate_TaxPayable);
    for (Fig f : {Fig::txtIncomeTaxPayable, Fig::txtInstallmentsSelf, Fig::txtInstallmentsFrom})
        c.onChange(f, CalcBalanceOfTax);

    for (Fig f : {Fig::txtRABalbf, Fig::txtRAReinvest, Fig::txtRABalReIn, Fig::txtRAUtilised})
        c.onChange(f, Calculate_RABalance_Business);
    for (Fig f : {Fig::txtRABalbf_P, Fig::txtRAReinvest_P, Fig::txtRABalReIn_P, Fig::txtRAUtilised_P})
        c.onChange(f, Calculate_RABalance_Partnership);
}

}  // namespace computation
