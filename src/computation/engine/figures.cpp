#include "computation/engine/Worksheet.h"
#include "computation/engine/chain.h"

namespace computation {

void declareWorksheetFigures(FigureCatalog& c)
{
    // Identity of the computation and the labels the loading sets.
    c.declare("txtYA", "", "TC_YA");
    c.declare("lblPrefix", "", "TC_PREFIX");
    c.declare("txtRefNo", "", "TC_REF_NO");
    c.declare("txtFileNo", "", "TC_FILENO");
    c.declare("txtName", "", "TC_NAME");
    c.declare("txtIc", "", "TC_IC");
    c.declare("lblRes", "");
    c.declare("lblAssessment", "");
    // Who drives the save path: "False" the user, "True" a recomputation.
    c.declare("txtBtnCheck", "False");

    // Statutory and aggregate income.
    c.declare("txtStatBusiness", "0", "TC_BUSINESS");
    c.declare("txtStatPartnership", "0", "TC_PARTNERSHIP");
    c.declare("txtAllStatIn", "0", "TC_STATUTORY_INCOME");
    c.declare("txtBsLoss", "0", "TC_BUSINESSLOSS_BF");
    c.declare("txtAggregateBusiness", "0", "TC_AGGREGATE_BUS_INCOME");
    c.declare("txtEmployment", "0", "TC_EMPLOYMENT_INCOME");
    c.declare("txtDividend", "0", "TC_DIVIDEND");
    c.declare("txtInterest", "0", "TC_INTEREST");
    c.declare("txtDiscount", "0", "TC_DISCOUNT");
    c.declare("txtRentalRoyalty", "0", "TC_RENTAL_ROYALTY");
    c.declare("txtPremium", "0", "TC_PREMIUM");
    c.declare("txtPension", "0", "TC_PENSION_AND_ETC");
    c.declare("txtOtherGain", "0", "TC_OTHER_GAIN_PROFIT");
    c.declare("txtSec4A", "0", "TC_SEC4A");
    c.declare("txtAddition43", "0", "TC_ADDITION_43");
    // The partnerships' part of the three figures the user may type over.
    c.declare("txtAddition43Partnership", "0", "TC_PARTNERSHIP_ADDITION_43");
    c.declare("txtProspectingPartnership", "0", "TC_PARTNERSHIP_PROSPECTING");
    c.declare("txtQualifyAgriPartnership", "0", "TC_PARTNERSHIP_AG_EXP");
    c.declare("txtAggregateOtherSource", "0", "TC_AGGREGATE_OTHER_SRC");
    c.declare("txtAggregateIncome(0)", "0", "TC_AGGREGATE_INCOME");
    c.declare("txtAggregateIncome(1)", "0");
    // A non-resident's gross income subject to tax at other rates.
    c.declare("txtGrossIncome", "0");

    // Current-year loss, Schedule 4 and 4A expenditure, gifts and other deductions.
    c.declare("txtCurrBsLoss", "0", "TC_BUSINESSLOSS_CY");
    c.declare("txtAggrLoss", "0", "TC_TOTAL1");
    c.declare("txtProspecting", "0", "TC_PROSPECTING");
    c.declare("txtQualifyAgri", "0", "TC_QUALIFYING_AG_EXP");
    c.declare("txtTotalOthExp", "0", "TC_TOTAL2");
    c.declare("txtApprDonation", "0", "TC_DONATION_GIFT");
    // The gifts of the lines limited to 7 % of the aggregate income above that limit: entered,
    // kept, and not deducted.
    c.declare("txtGiftsAboveLimit", "0", "TC_DONATION_GIFT_ABOVE_LIMIT");
    c.declare("txtOtherDeduction", "0", "TC_OTHER_DEDUCTION");
    c.declare("txtTotal", "0", "TC_4");
    c.declare("txtPerintis", "0", "TC_3");

    // Total income and the husband-and-wife transfers.
    c.declare("txtTotalIncome(0)", "0", "TC_TOTAL_INCOME_1");
    c.declare("txtTotalIncome(1)", "0", "TC_TOTAL_INCOME_2");
    c.declare("txtGrandTotalIncome", "0", "TC_GRANDTOTAL");
    c.declare("txtIncomeTransferTo", "0", "TC_INCOME_TRANSFER_TO_HW");
    c.declare("txtInstalmentTransferTo", "0", "TC_TAX_DED_TRANSFER_TO_HW");
    c.declare("txtSelfTotalIncome", "0", "TC_SELF_TOTAL_INCOME");
    c.declare("txtIncomeTransferFrom", "0", "TC_INCOME_TRANSFER_FROM_HW");
    c.declare("txtDividendSpouse", "0", "TC_HK3_TRANSFER_FROM_HW");
    c.declare("txtExcludeHK3", "0", "TC_EXHK3_TRANSFER_FROM_HW");
    c.declare("txtTotalIncomeAll", "0", "TC_TOTAL_INCOME_3");

    // Reliefs and chargeable income.
    c.declare("txtRelief", "0", "TC_RELIEF");
    // Element 0 is the chargeable income before the special relief; element 1, after it, is the
    // chargeable income of the law: the one taxed, stored and printed.
    c.declare("txtChargeableIncome(0)", "0");
    c.declare("txtChargeableIncome(1)", "0.00", "TC_CHARGEABLE_INCOME");
    c.declare("txtChargeableIncome(2)", "0");
    c.declare("txtAggIncomeSR", "0", "TC_SPECIAL_RELIEF");

    // Tax charged.
    c.declare("txtOnTheFirstAmount", "0", "TC_TAX_FIRST_INCOME");
    c.declare("txtOnTheFirstTax", "0.00", "TC_TAX_FIRST_TAX");
    c.declare("txtOnTheBalAmount", "0", "TC_TAX_BALANCE_INCOME");
    c.declare("txtOnTheBalanceRate", "0", "TC_TAX_BALANCE_RATE");
    c.declare("txtOnTheBalanceTax", "0.00", "TC_TAX_BALANCE_TAX");
    c.declare("txtSch1Amount", "0", "TC_TAX_SCH1_INCOME");
    c.declare("txtSch1Rate", "15", "TC_TAX_SCH1_RATE");
    c.declare("txtSch1Tax", "0.00", "TC_TAX_SCH1_TAX");
    c.declare("txtTotalIncomeTax", "0.00", "TC_TOTAL_INCOME_TAX");
    c.declare("txtRebate", "0.00", "TC_REBATES");
    c.declare("txtTotalTaxCharged", "0.00", "TC_INCOME_TAX_CHARGED");
    c.declare("chkPreferential", "0", "TC_EXPERT_CHECK");
    c.declare("txtPreferentialTax", "0.00", "TC_EXPERT_TAX");

    // Set-offs, tax payable and the balance.
    c.declare("txtSec110Dividend", "0.00", "TC_SEC110_DIVIDEND");
    c.declare("txtSec110Others", "0.00", "TC_SEC110_OTHERS");
    // Section 132 relief of a resident (TC_1), section 130 relief of a non-resident (TC_SEC130).
    c.declare("txtSec132", "0.00");
    c.declare("txtSec133", "0.00", "TC_2");
    c.declare("lbls132", "");
    c.declare("lbls133", "");
    c.declare("txtTolakan", "0.00", "TC_5");
    c.declare("txtTaxPayable", "0.00", "TC_TAX_PAYABLE");
    c.declare("txtTaxRepayment", "0.00", "TC_TAX_REPAYMENT");
    c.declare("txtIncomeTaxPayable", "0.00");
    c.declare("txtInstallmentsSelf", "0.00", "TC_INSTALLMENT_PAYMENT_SELF");
    c.declare("txtInstallmentsFrom", "0.00", "TC_INSTALLMENT_PAYMENT_HW");
    c.declare("txtBalanceTaxPayable", "0.00", "TC_BALANCE_TAX_PAYABLE");
    c.declare("txtBalanceTaxOverPaid", "0.00", "TC_BALANCE_TAX_OVERPAID");

    // The adjusted-loss ledger.
    c.declare("txtULBalbf", "0", "TC_AL_BALANCE_BF");
    c.declare("txtULUtilised", "0", "TC_AL_LOSSES_UTIL");
    c.declare("txtULBalUtil", "0", "TC_AL_BAL_UNASORBED_LOSS");
    c.declare("txtCYBusinessLoss", "0", "TC_AL_BL_BUSINESS");
    c.declare("txtCYPartnershipLoss", "0", "TC_AL_BL_PARTNERSHIP");
    c.declare("txtCurrentYrLoss", "0", "TC_AL_BL_TOTAL");
    c.declare("txtULUtilisedCurr", "0", "TC_AL_CY_LOSSESS_UTIL");
    c.declare("txtUBL", "0", "TC_AL_CY_UNASORBED_LOSS");
    c.declare("txtULBalcf", "0", "TC_AL_BALANCE_CF");
    // Carry-back losses: the total of TCA_CBL of the adjusted-loss lines.
    c.declare("txtCBL", "0");

    // Reinvestment allowance (Schedule 7A) of business and of partnership sources.
    c.declare("txtRABalbf", "0", "TC_B7A_BF");
    c.declare("txtRAReinvest", "0", "TC_B7A_CURR_CLAIM");
    c.declare("txtRABalReIn", "0", "TC_B7A_TOTAL");
    c.declare("txtRAUtilised", "0", "TC_B7A_CURR_CLAIM_UTIL");
    c.declare("txtRABalcf", "0", "TC_B7A_CF");
    c.declare("txtRABalbf_P", "0", "TC_P7A_BF");
    c.declare("txtRAReinvest_P", "0", "TC_P7A_CURR_CLAIM");
    c.declare("txtRABalReIn_P", "0", "TC_P7A_TOTAL");
    c.declare("txtRAUtilised_P", "0", "TC_P7A_CURR_CLAIM_UTIL");
    c.declare("txtRABalcf_P", "0", "TC_P7A_CF");

    // Pioneer figures.
    c.declare("txtPioneerLoss", "0", "TC_PIONEER");
    c.declare("txtPioneerLossCF", "0", "TC_PIONEER_CF");
    c.declare("txtPerintis_Exempted", "0", "TC_PIONEER_EXEMPTED");
}

}  // namespace computation
