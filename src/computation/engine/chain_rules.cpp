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
void onProspectingOrAgriculture(Worksheet& ws, FigureName figure)
{
    if (ws.text(figure).trimmed().isEmpty())
        ws.set(figure, QStringLiteral("0"));
    if (ws.isNumber(figure))
        CalcIncomeAfterSchedule4Deductions(ws);
}

void onPioneerIncome(Worksheet& ws)
{
    if (ws.text("txtPerintis").trimmed().isEmpty())
        ws.set("txtPerintis", QStringLiteral("0"));
    if (ws.isNumber("txtPerintis"))
        Calculate_TotalIncomeWithPioneer(ws);
}

void onTotalIncome(Worksheet& ws, bool ownIncome)
{
    if (ws.IsNonResident)
        CalcGrandTotal(ws);
    if (ownIncome)
        CalcSpouseTransfer(ws);
    CalcChargeableIncome(ws);
}

void onChargeableIncome(Worksheet& ws)
{
    Calculate_Sch1ChargeableIncome(ws);
    CalcIncomeTaxCharged(ws);
    if (!ws.IsNonResident)
        ReCalTaxrelief(ws);
}

}  // namespace

void registerChainRules(FigureCatalog& c)
{
    c.onChange("txtStatBusiness", CalcTotalStatutoryIncome);
    c.onChange("txtStatPartnership", CalcTotalStatutoryIncome);

    c.onChange("txtAllStatIn", CalcAggregateBusinessIncome);
    c.onChange("txtAllStatIn", Load_AdjustedLoss);

    c.onChange("txtBsLoss", CalcBusinessLossBroughtForward);

    c.onChange("txtAggregateBusiness", CalcAggregateIncome);
    c.onChange("txtAggregateOtherSource", CalcAggregateIncome);

    // TC_SEC4A has no rule: the next run of the step takes a change of it up.
    for (const char* f : {"txtEmployment", "txtDividend", "txtInterest", "txtDiscount", "txtRentalRoyalty",
                          "txtPremium", "txtPension", "txtOtherGain", "txtAddition43"})
        c.onChange(f, CalcAggregateOtherSourceIncome);

    for (const char* f : {"txtAggregateIncome(0)", "txtAggregateIncome(1)"}) {
        c.onChange(f, CalcIncomeAfterCurrentYearLoss);
        c.onChange(f, Load_AdjustedLoss);
    }
    // The limit of the gifts follows the aggregate income, whatever changed it.
    c.onChange("txtAggregateIncome(1)", CalcGiftsDeduction);

    c.onChange("txtCYBusinessLoss", CalcCurrentYearLoss);
    c.onChange("txtCYPartnershipLoss", CalcCurrentYearLoss);

    c.onChange("txtULBalbf", CalcBroughtForwardLossSetOff);
    c.onChange("txtULUtilised", CalcBroughtForwardLossUtilised);
    c.onChange("txtULBalUtil", CalcLossCarriedForward);
    c.onChange("txtUBL", CalcLossCarriedForward);
    c.onChange("txtCurrentYrLoss", CalcCurrentYearLossSetOff);
    c.onChange("txtCBL", CalcCurrentYearLossSetOff);
    c.onChange("txtCurrBsLoss", CalcCurrentYearLossUtilised);

    c.onChange("txtAggrLoss", CalcIncomeAfterSchedule4Deductions);
    c.onChange("txtProspecting", [](Worksheet& ws) { onProspectingOrAgriculture(ws, "txtProspecting"); });
    c.onChange("txtQualifyAgri", [](Worksheet& ws) { onProspectingOrAgriculture(ws, "txtQualifyAgri"); });

    for (const char* f : {"txtTotalOthExp", "txtApprDonation", "txtOtherDeduction"})
        c.onChange(f, CalcTotalIncome);

    c.onChange("txtTotal", Calculate_TotalIncomeWithPioneer);
    c.onChange("txtPerintis", onPioneerIncome);

    c.onChange("txtTotalIncome(0)", [](Worksheet& ws) { onTotalIncome(ws, true); });
    c.onChange("txtTotalIncome(1)", [](Worksheet& ws) { onTotalIncome(ws, false); });

    c.onChange("txtSelfTotalIncome", CalcJointTotalIncome);
    c.onChange("txtIncomeTransferFrom", CalcJointTotalIncome);

    // The spouses' dividends are shown in whole ringgit, rounded; the rest of the income
    // transferred in is shown with the fraction dropped.
    c.onChange("txtDividendSpouse",
               [](Worksheet& ws) { ws.set("txtDividendSpouse", amount::formatWhole(ws.value("txtDividendSpouse"))); });
    c.onChange("txtExcludeHK3", [](Worksheet& ws) {
        ws.set("txtExcludeHK3", amount::formatWhole(std::trunc(ws.value("txtExcludeHK3"))));
    });

    c.onChange("txtTotalIncomeAll", CalcChargeableIncome);
    c.onChange("txtRelief", CalcChargeableIncome);

    for (const char* f : {"txtChargeableIncome(0)", "txtChargeableIncome(1)", "txtChargeableIncome(2)"})
        c.onChange(f, onChargeableIncome);

    c.onChange("txtTotalIncomeTax", [](Worksheet& ws) {
        CalcTaxAfterRebates(ws);
        if (!ws.IsNonResident)
            ReCalTaxrelief(ws);
    });
    c.onChange("txtRebate", CalcTaxAfterRebates);
    c.onChange("txtTotalTaxCharged", [](Worksheet& ws) {
        CalcTaxPayable(ws);
        if (!ws.IsNonResident)
            ReCalTaxrelief(ws);
    });
    for (const char* f : {"txtSec110Dividend", "txtSec110Others", "txtSec132", "txtSec133"})
        c.onChange(f, CalcTaxPayable);
    c.onChange("txtTolakan", Calculate_TaxPayable);
    for (const char* f : {"txtIncomeTaxPayable", "txtInstallmentsSelf", "txtInstallmentsFrom"})
        c.onChange(f, CalcBalanceOfTax);

    for (const char* f : {"txtRABalbf", "txtRAReinvest", "txtRABalReIn", "txtRAUtilised"})
        c.onChange(f, Calculate_RABalance_Business);
    for (const char* f : {"txtRABalbf_P", "txtRAReinvest_P", "txtRABalReIn_P", "txtRAUtilised_P"})
        c.onChange(f, Calculate_RABalance_Partnership);
}

}  // namespace computation
