// The chain from total statutory income to the joint total income, and the loss set-off rules.

#include "computation/engine/Worksheet.h"
#include "computation/engine/chain.h"
#include "computation/engine/gift_lines.h"
#include "law/law.h"
#include "platform/amount.h"

#include <algorithm>

namespace computation {

namespace {

QString whole(double v)
{
    return amount::formatWhole(v);
}

const QString kZero = QStringLiteral("0");

}  // namespace

void CalcTotalStatutoryIncome(Worksheet& ws)
{
    ws.blankGuard(Fig::txtStatBusiness);
    ws.blankGuard(Fig::txtStatPartnership);
    ws.set(Fig::txtAllStatIn, whole(ws.value(Fig::txtStatBusiness) + ws.value(Fig::txtStatPartnership)));
}

// No floor: losses brought forward above the statutory income give a negative aggregate.
void CalcAggregateBusinessIncome(Worksheet& ws)
{
    ws.blankGuard(Fig::txtAllStatIn);
    ws.blankGuard(Fig::txtBsLoss);
    ws.set(Fig::txtAggregateBusiness, whole(ws.value(Fig::txtAllStatIn) - ws.value(Fig::txtBsLoss)));
}

void CalcAggregateOtherSourceIncome(Worksheet& ws)
{
    static constexpr Fig guarded[] = {Fig::txtEmployment,    Fig::txtDividend,  Fig::txtInterest, Fig::txtDiscount,
                                      Fig::txtRentalRoyalty, Fig::txtPremium,   Fig::txtPension,  Fig::txtOtherGain,
                                      Fig::txtSec4A,         Fig::txtAddition43};
    for (Fig f : guarded)
        ws.blankGuard(f);
    // The additions under section 43 are added before the section 4A income.
    static constexpr Fig added[] = {Fig::txtEmployment,    Fig::txtDividend, Fig::txtInterest, Fig::txtDiscount,
                                    Fig::txtRentalRoyalty, Fig::txtPremium,  Fig::txtPension,  Fig::txtOtherGain,
                                    Fig::txtAddition43,    Fig::txtSec4A};
    double sum = 0;
    for (Fig f : added)
        sum += ws.value(f);
    ws.set(Fig::txtAggregateOtherSource, whole(sum));
}

void CalcAggregateIncome(Worksheet& ws)
{
    ws.set(Fig::txtAggregateIncome_0,
           whole(ws.value(Fig::txtAggregateBusiness) + ws.value(Fig::txtAggregateOtherSource)));
    ws.set(Fig::txtAggregateIncome_1, ws.text(Fig::txtAggregateIncome_0));
}

void CalcCurrentYearLoss(Worksheet& ws)
{
    ws.blankGuard(Fig::txtCYBusinessLoss);
    ws.blankGuard(Fig::txtCYPartnershipLoss);
    ws.set(Fig::txtCurrentYrLoss, whole(ws.value(Fig::txtCYBusinessLoss) + ws.value(Fig::txtCYPartnershipLoss)));
}

// The loss set off is the smaller of the aggregate income and the current-year loss; a
// negative aggregate income is "set off" as it is, leaving a total of 0.
void CalcIncomeAfterCurrentYearLoss(Worksheet& ws)
{
    const double a = ws.value(Fig::txtAggregateIncome_1);
    const double l = ws.value(Fig::txtCurrentYrLoss);
    ws.set(Fig::txtCurrBsLoss, whole(a <= l ? a : l));
    ws.set(Fig::txtAggrLoss, whole(a - ws.value(Fig::txtCurrBsLoss)));
}

void CalcIncomeAfterSchedule4Deductions(Worksheet& ws)
{
    ws.numericGuard(Fig::txtAggrLoss);
    ws.numericGuard(Fig::txtProspecting);
    ws.numericGuard(Fig::txtQualifyAgri);
    ws.set(Fig::txtTotalOthExp,
           whole(ws.value(Fig::txtAggrLoss) - ws.value(Fig::txtProspecting) - ws.value(Fig::txtQualifyAgri)));
    if (ws.value(Fig::txtTotalOthExp) < 0)
        ws.set(Fig::txtTotalOthExp, kZero);
}

void CalcGiftsDeduction(Worksheet& ws)
{
    const QString ya = ws.text(Fig::txtYA);
    GiftAmounts entered;
    for (int k = 1; k <= 9; ++k) {
        bool ok = false;
        const double a =
            amount::parse(ws.gCurComputation.GiftRows[static_cast<size_t>(k)][ComputationRecord::Amount], &ok);
        if (ok)
            entered[static_cast<size_t>(k)] = a;
    }
    const GiftsDeduction d = DeductionOfGifts(ya, entered, ws.value(Fig::txtAggregateIncome_1));
    ws.set(Fig::txtGiftsAboveLimit, whole(d.aboveLimit()));
    ws.set(Fig::txtApprDonation, whole(d.deducted()));
}

void CalcTotalIncome(Worksheet& ws)
{
    ws.numericGuard(Fig::txtTotalOthExp);
    ws.numericGuard(Fig::txtApprDonation);
    ws.numericGuard(Fig::txtOtherDeduction);
    ws.set(Fig::txtTotal,
           whole(ws.value(Fig::txtTotalOthExp) - ws.value(Fig::txtApprDonation) - ws.value(Fig::txtOtherDeduction)));
    if (ws.value(Fig::txtTotal) < 0)
        ws.set(Fig::txtTotal, kZero);
}

void CalcGrandTotal(Worksheet& ws)
{
    ws.set(Fig::txtGrandTotalIncome, whole(ws.value(Fig::txtGrossIncome) + ws.value(Fig::txtTotalIncome_0)));
}

void CalcSpouseTransfer(Worksheet& ws)
{
    const Fig own = ws.IsNonResident ? Fig::txtGrandTotalIncome : Fig::txtTotalIncome_0;
    const AssessmentBasisState& basis = ws.AssessmentBasis;
    if (!basis.IsCombinedAssessment) {
        for (Fig f : {Fig::txtIncomeTransferTo, Fig::txtInstalmentTransferTo, Fig::txtSelfTotalIncome,
                      Fig::txtIncomeTransferFrom, Fig::txtDividendSpouse, Fig::txtExcludeHK3})
            ws.set(f, kZero);
        ws.setEnabled("cmdView(13)", false);
        ws.set(Fig::txtTotalIncome_1, ws.text(own));
    } else if (basis.AssessedPerson == QLatin1String(kSelf)) {
        // The husband's or wife's income comes to the taxpayer; what is transferred in stays.
        ws.set(Fig::txtTotalIncome_1, ws.text(own));
        ws.set(Fig::txtSelfTotalIncome, ws.text(own));
        ws.set(Fig::txtIncomeTransferTo, kZero);
        ws.set(Fig::txtInstalmentTransferTo, kZero);
    } else if (basis.AssessedPerson == QLatin1String(kHusbandWife)) {
        // The taxpayer's income and instalments go to the husband or wife.
        ws.set(Fig::txtTotalIncome_1, kZero);
        ws.set(Fig::txtIncomeTransferTo, ws.text(own));
        ws.set(Fig::txtInstalmentTransferTo, amount::formatTwo(ws.OwnInstalments));
        for (Fig f : {Fig::txtSelfTotalIncome, Fig::txtIncomeTransferFrom, Fig::txtDividendSpouse, Fig::txtExcludeHK3})
            ws.set(f, kZero);
        ws.setEnabled("cmdView(13)", false);
    }
}

void CalcJointTotalIncome(Worksheet& ws)
{
    ws.numericGuard(Fig::txtSelfTotalIncome);
    ws.numericGuard(Fig::txtIncomeTransferFrom);
    ws.set(Fig::txtTotalIncomeAll, whole(ws.value(Fig::txtSelfTotalIncome) + ws.value(Fig::txtIncomeTransferFrom)));
}

// --- loss set-off ------------------------------------------------------------------------------

// Losses brought forward are set against the statutory income up to its amount.
void CalcBroughtForwardLossSetOff(Worksheet& ws)
{
    const double bf = ws.value(Fig::txtULBalbf);
    ws.set(Fig::txtBsLoss, whole(std::min(bf, ws.value(Fig::txtAllStatIn))));
    ws.set(Fig::txtULUtilised, whole(std::min(ws.value(Fig::txtULBalbf), ws.value(Fig::txtBsLoss))));
    ws.set(Fig::txtULBalUtil, whole(ws.value(Fig::txtULBalbf) - ws.value(Fig::txtULUtilised)));
}

void CalcBroughtForwardLossUtilised(Worksheet& ws)
{
    ws.set(Fig::txtULBalUtil, whole(ws.value(Fig::txtULBalbf) - ws.value(Fig::txtULUtilised)));
    ws.set(Fig::txtBsLoss, ws.text(Fig::txtULUtilised));
}

void CalcBusinessLossBroughtForward(Worksheet& ws)
{
    ws.set(Fig::txtULUtilised, whole(std::min(ws.value(Fig::txtULBalbf), ws.value(Fig::txtBsLoss))));
    CalcAggregateBusinessIncome(ws);
}

void CalcLossCarriedForward(Worksheet& ws)
{
    ws.set(Fig::txtULBalcf, whole(ws.value(Fig::txtULBalUtil) + ws.value(Fig::txtUBL)));
}

// What the current-year loss leaves unabsorbed is carried forward, less what is carried back.
void CalcCurrentYearLossSetOff(Worksheet& ws)
{
    ws.set(Fig::txtULUtilisedCurr, whole(std::min(ws.value(Fig::txtCurrentYrLoss), ws.value(Fig::txtCurrBsLoss))));
    ws.set(Fig::txtUBL,
           whole(ws.value(Fig::txtCurrentYrLoss) - ws.value(Fig::txtULUtilisedCurr) - ws.value(Fig::txtCBL)));
    CalcIncomeAfterCurrentYearLoss(ws);
}

// The unabsorbed current-year loss follows the loss set off as well: left alone, it would keep
// the figure of an earlier aggregate income (the stored one, early in a load).
void CalcCurrentYearLossUtilised(Worksheet& ws)
{
    ws.set(Fig::txtULUtilisedCurr, whole(std::min(ws.value(Fig::txtCurrBsLoss), ws.value(Fig::txtCurrentYrLoss))));
    ws.set(Fig::txtUBL,
           whole(ws.value(Fig::txtCurrentYrLoss) - ws.value(Fig::txtULUtilisedCurr) - ws.value(Fig::txtCBL)));
    CalcIncomeAfterCurrentYearLoss(ws);
}

}  // namespace computation
