// The chain from total statutory income to the joint total income, and the loss set-off rules.

#include "computation/engine/Worksheet.h"
#include "computation/engine/chain.h"
#include "computation/engine/year_rules.h"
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
    ws.blankGuard("txtStatBusiness");
    ws.blankGuard("txtStatPartnership");
    ws.set("txtAllStatIn", whole(ws.value("txtStatBusiness") + ws.value("txtStatPartnership")));
}

// No floor: losses brought forward above the statutory income give a negative aggregate.
void CalcAggregateBusinessIncome(Worksheet& ws)
{
    ws.blankGuard("txtAllStatIn");
    ws.blankGuard("txtBsLoss");
    ws.set("txtAggregateBusiness", whole(ws.value("txtAllStatIn") - ws.value("txtBsLoss")));
}

void CalcAggregateOtherSourceIncome(Worksheet& ws)
{
    static constexpr const char* guarded[] = {"txtEmployment",    "txtDividend",  "txtInterest", "txtDiscount",
                                              "txtRentalRoyalty", "txtPremium",   "txtPension",  "txtOtherGain",
                                              "txtSec4A",         "txtAddition43"};
    for (const char* f : guarded)
        ws.blankGuard(f);
    // The additions under section 43 are added before the section 4A income.
    static constexpr const char* added[] = {"txtEmployment",    "txtDividend", "txtInterest", "txtDiscount",
                                            "txtRentalRoyalty", "txtPremium",  "txtPension",  "txtOtherGain",
                                            "txtAddition43",    "txtSec4A"};
    double sum = 0;
    for (const char* f : added)
        sum += ws.value(f);
    ws.set("txtAggregateOtherSource", whole(sum));
}

void CalcAggregateIncome(Worksheet& ws)
{
    ws.set("txtAggregateIncome(0)", whole(ws.value("txtAggregateBusiness") + ws.value("txtAggregateOtherSource")));
    ws.set("txtAggregateIncome(1)", ws.text("txtAggregateIncome(0)"));
}

void CalcCurrentYearLoss(Worksheet& ws)
{
    ws.blankGuard("txtCYBusinessLoss");
    ws.blankGuard("txtCYPartnershipLoss");
    ws.set("txtCurrentYrLoss", whole(ws.value("txtCYBusinessLoss") + ws.value("txtCYPartnershipLoss")));
}

// The loss set off is the smaller of the aggregate income and the current-year loss; a
// negative aggregate income is "set off" as it is, leaving a total of 0.
void CalcIncomeAfterCurrentYearLoss(Worksheet& ws)
{
    const double a = ws.value("txtAggregateIncome(1)");
    const double l = ws.value("txtCurrentYrLoss");
    ws.set("txtCurrBsLoss", whole(a <= l ? a : l));
    ws.set("txtAggrLoss", whole(a - ws.value("txtCurrBsLoss")));
}

void CalcIncomeAfterSchedule4Deductions(Worksheet& ws)
{
    ws.numericGuard("txtAggrLoss");
    ws.numericGuard("txtProspecting");
    ws.numericGuard("txtQualifyAgri");
    ws.set("txtTotalOthExp", whole(ws.value("txtAggrLoss") - ws.value("txtProspecting") - ws.value("txtQualifyAgri")));
    if (ws.value("txtTotalOthExp") < 0)
        ws.set("txtTotalOthExp", kZero);
}

void CalcGiftsDeduction(Worksheet& ws)
{
    const QString ya = ws.text("txtYA");
    const std::vector<int> limited = year_rules::giftLinesWithinLimit(ya);
    double unlimitedSum = 0;
    double limitedSum = 0;
    for (int k = 1; k <= 9; ++k) {
        if (!year_rules::giftLineApplies(ya, k))
            continue;
        bool ok = false;
        const double a = amount::parse(ws.gCurComputation.GiftRows[static_cast<size_t>(k)][ComputationRecord::Amount], &ok);
        if (!ok)
            continue;
        (std::find(limited.begin(), limited.end(), k) != limited.end() ? limitedSum : unlimitedSum) += a;
    }
    const double allowed = std::min(limitedSum, year_rules::giftLimit(ws.value("txtAggregateIncome(1)")));
    ws.set("txtGiftsAboveLimit", whole(limitedSum - allowed));
    ws.set("txtApprDonation", whole(unlimitedSum + allowed));
}

void CalcTotalIncome(Worksheet& ws)
{
    ws.numericGuard("txtTotalOthExp");
    ws.numericGuard("txtApprDonation");
    ws.numericGuard("txtOtherDeduction");
    ws.set("txtTotal", whole(ws.value("txtTotalOthExp") - ws.value("txtApprDonation") - ws.value("txtOtherDeduction")));
    if (ws.value("txtTotal") < 0)
        ws.set("txtTotal", kZero);
}

void CalcGrandTotal(Worksheet& ws)
{
    ws.set("txtGrandTotalIncome", whole(ws.value("txtGrossIncome") + ws.value("txtTotalIncome(0)")));
}

void CalcSpouseTransfer(Worksheet& ws)
{
    const char* own = ws.IsNonResident ? "txtGrandTotalIncome" : "txtTotalIncome(0)";
    const AssessmentBasisState& basis = ws.AssessmentBasis;
    if (!basis.IsCombinedAssessment) {
        for (const char* f : {"txtIncomeTransferTo", "txtInstalmentTransferTo", "txtSelfTotalIncome",
                              "txtIncomeTransferFrom", "txtDividendSpouse", "txtExcludeHK3"})
            ws.set(f, kZero);
        ws.setEnabled("cmdView(13)", false);
        ws.set("txtTotalIncome(1)", ws.text(own));
    } else if (basis.AssessedPerson == QLatin1String(kSelf)) {
        // The husband's or wife's income comes to the taxpayer; what is transferred in stays.
        ws.set("txtTotalIncome(1)", ws.text(own));
        ws.set("txtSelfTotalIncome", ws.text(own));
        ws.set("txtIncomeTransferTo", kZero);
        ws.set("txtInstalmentTransferTo", kZero);
    } else if (basis.AssessedPerson == QLatin1String(kHusbandWife)) {
        // The taxpayer's income and instalments go to the husband or wife.
        ws.set("txtTotalIncome(1)", kZero);
        ws.set("txtIncomeTransferTo", ws.text(own));
        ws.set("txtInstalmentTransferTo", amount::formatTwo(ws.OwnInstalments));
        for (const char* f : {"txtSelfTotalIncome", "txtIncomeTransferFrom", "txtDividendSpouse", "txtExcludeHK3"})
            ws.set(f, kZero);
        ws.setEnabled("cmdView(13)", false);
    }
}

void CalcJointTotalIncome(Worksheet& ws)
{
    ws.numericGuard("txtSelfTotalIncome");
    ws.numericGuard("txtIncomeTransferFrom");
    ws.set("txtTotalIncomeAll", whole(ws.value("txtSelfTotalIncome") + ws.value("txtIncomeTransferFrom")));
}

// --- loss set-off ------------------------------------------------------------------------------

// Losses brought forward are set against the statutory income up to its amount.
void CalcBroughtForwardLossSetOff(Worksheet& ws)
{
    const double bf = ws.value("txtULBalbf");
    ws.set("txtBsLoss", whole(std::min(bf, ws.value("txtAllStatIn"))));
    ws.set("txtULUtilised", whole(std::min(ws.value("txtULBalbf"), ws.value("txtBsLoss"))));
    ws.set("txtULBalUtil", whole(ws.value("txtULBalbf") - ws.value("txtULUtilised")));
}

void CalcBroughtForwardLossUtilised(Worksheet& ws)
{
    ws.set("txtULBalUtil", whole(ws.value("txtULBalbf") - ws.value("txtULUtilised")));
    ws.set("txtBsLoss", ws.text("txtULUtilised"));
}

void CalcBusinessLossBroughtForward(Worksheet& ws)
{
    ws.set("txtULUtilised", whole(std::min(ws.value("txtULBalbf"), ws.value("txtBsLoss"))));
    CalcAggregateBusinessIncome(ws);
}

void CalcLossCarriedForward(Worksheet& ws)
{
    ws.set("txtULBalcf", whole(ws.value("txtULBalUtil") + ws.value("txtUBL")));
}

// What the current-year loss leaves unabsorbed is carried forward, less what is carried back.
void CalcCurrentYearLossSetOff(Worksheet& ws)
{
    ws.set("txtULUtilisedCurr", whole(std::min(ws.value("txtCurrentYrLoss"), ws.value("txtCurrBsLoss"))));
    ws.set("txtUBL", whole(ws.value("txtCurrentYrLoss") - ws.value("txtULUtilisedCurr") - ws.value("txtCBL")));
    CalcIncomeAfterCurrentYearLoss(ws);
}

// The unabsorbed current-year loss follows the loss set off as well: left alone, it would keep
// the figure of an earlier aggregate income (the stored one, early in a load).
void CalcCurrentYearLossUtilised(Worksheet& ws)
{
    ws.set("txtULUtilisedCurr", whole(std::min(ws.value("txtCurrBsLoss"), ws.value("txtCurrentYrLoss"))));
    ws.set("txtUBL", whole(ws.value("txtCurrentYrLoss") - ws.value("txtULUtilisedCurr") - ws.value("txtCBL")));
    CalcIncomeAfterCurrentYearLoss(ws);
}

}  // namespace computation
