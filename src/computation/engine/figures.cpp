// The declaration of the worksheet's figures (figure_catalog.h says what each call states). The
// first stage of a load puts the stored figures of each of its parts back in the order they are
// declared here, and each one put back runs its rules at once: a figure moved here may change
// what a load works out.

#include "computation/engine/chain.h"
#include "computation/engine/figure_catalog.h"

namespace computation {

void declareWorksheetFigures(FigureCatalog& c)
{
    using enum LoadPart;
    using enum StoredForm;

    // Identity of the computation and the labels the loading sets.
    c.declare(Fig::txtYA, "").identity("TC_YA").load(Year);
    c.declare(Fig::lblPrefix, "").identity("TC_PREFIX").load(Identity);
    c.declare(Fig::txtRefNo, "").identity("TC_REF_NO").load(Identity);
    c.declare(Fig::txtFileNo, "").identity("TC_FILENO").load(Identity);
    c.declare(Fig::txtName, "").identity("TC_NAME").load(Identity);
    c.declare(Fig::txtIc, "").identity("TC_IC").load(Identity);
    c.declare(Fig::lblRes, "");
    c.declare(Fig::lblAssessment, "");
    c.declare(Fig::lblLawNotice, "");
    // Who drives the save path: "False" the user, "True" a recomputation.
    c.declare(Fig::txtBtnCheck, "False");

    // Statutory and aggregate income.
    c.declare(Fig::txtStatBusiness, "0").column("TC_BUSINESS").newRow().load(StatutoryIncome);
    c.declare(Fig::txtStatPartnership, "0").column("TC_PARTNERSHIP").newRow().load(StatutoryIncome);
    c.declare(Fig::txtAllStatIn, "0").column("TC_STATUTORY_INCOME").newRow().load(StatutoryIncome);
    c.declare(Fig::txtBsLoss, "0").column("TC_BUSINESSLOSS_BF").newRow().load(StatutoryIncome);
    c.declare(Fig::txtAggregateBusiness, "0").column("TC_AGGREGATE_BUS_INCOME").newRow().load(StatutoryIncome);
    c.declare(Fig::txtEmployment, "0").column("TC_EMPLOYMENT_INCOME").newRow().load(StatutoryIncome);
    // Dividends are shown in whole ringgit, the fraction dropped.
    c.declare(Fig::txtDividend, "0").column("TC_DIVIDEND").newRow().load(OtherSources, WholeTruncated);
    c.declare(Fig::txtInterest, "0").column("TC_INTEREST").newRow().load(OtherSources);
    c.declare(Fig::txtDiscount, "0").column("TC_DISCOUNT").newRow().load(OtherSources);
    c.declare(Fig::txtRentalRoyalty, "0").column("TC_RENTAL_ROYALTY").newRow().load(OtherSources);
    c.declare(Fig::txtPremium, "0").column("TC_PREMIUM").newRow().load(OtherSources);
    c.declare(Fig::txtPension, "0").column("TC_PENSION_AND_ETC").newRow().load(OtherSources);
    c.declare(Fig::txtOtherGain, "0").column("TC_OTHER_GAIN_PROFIT").newRow().load(OtherSources);
    c.declare(Fig::txtSec4A, "0").column("TC_SEC4A").newRow().load(OtherSources);
    c.declare(Fig::txtAddition43, "0").column("TC_ADDITION_43").newRow().load(OtherSources);
    c.declare(Fig::txtAggregateOtherSource, "0").column("TC_AGGREGATE_OTHER_SRC").newRow().load(Deductions);
    c.declare(Fig::txtAggregateIncome_0, "0").column("TC_AGGREGATE_INCOME").newRow().load(Deductions);
    c.declare(Fig::txtAggregateIncome_1, "0").load(Deductions).storedIn(Fig::txtAggregateIncome_0);
    // A non-resident's gross income subject to tax at other rates.
    c.declare(Fig::txtGrossIncome, "0");

    // Current-year loss, Schedule 4 and 4A expenditure, gifts and other deductions.
    c.declare(Fig::txtCurrBsLoss, "0").column("TC_BUSINESSLOSS_CY").newRow().load(Deductions);
    c.declare(Fig::txtAggrLoss, "0").column("TC_TOTAL1").newRow().load(Deductions);
    c.declare(Fig::txtProspecting, "0").column("TC_PROSPECTING").newRow().load(Deductions);
    c.declare(Fig::txtQualifyAgri, "0").column("TC_QUALIFYING_AG_EXP").newRow().load(Deductions);
    c.declare(Fig::txtTotalOthExp, "0").column("TC_TOTAL2").newRow().load(Deductions);
    // The partnerships' part of the three figures the user may type over.
    c.declare(Fig::txtAddition43Partnership, "0").column("TC_PARTNERSHIP_ADDITION_43").load(Deductions).ifStored();
    c.declare(Fig::txtProspectingPartnership, "0").column("TC_PARTNERSHIP_PROSPECTING").load(Deductions).ifStored();
    c.declare(Fig::txtQualifyAgriPartnership, "0").column("TC_PARTNERSHIP_AG_EXP").load(Deductions).ifStored();
    c.declare(Fig::txtApprDonation, "0").column("TC_DONATION_GIFT").newRow().load(Deductions);
    // The gifts of the lines limited to 7 % of the aggregate income above that limit: entered,
    // kept, and not deducted.
    c.declare(Fig::txtGiftsAboveLimit, "0").column("TC_DONATION_GIFT_ABOVE_LIMIT");
    c.declare(Fig::txtOtherDeduction, "0").column("TC_OTHER_DEDUCTION").newRow().load(Deductions);

    // Total income and the husband-and-wife transfers. The total income carried into the
    // husband-and-wife section is always worked out afresh.
    c.declare(Fig::txtTotalIncome_0, "0").column("TC_TOTAL_INCOME_1").newRow().load(Deductions);
    c.declare(Fig::txtTotalIncome_1, "0").column("TC_TOTAL_INCOME_2").newRow();
    c.declare(Fig::txtIncomeTransferTo, "0").column("TC_INCOME_TRANSFER_TO_HW").newRow().load(Deductions);
    c.declare(Fig::txtInstalmentTransferTo, "0").column("TC_TAX_DED_TRANSFER_TO_HW").newRow().load(Deductions);
    c.declare(Fig::txtSelfTotalIncome, "0").column("TC_SELF_TOTAL_INCOME").newRow().load(Deductions);
    c.declare(Fig::txtIncomeTransferFrom, "0").column("TC_INCOME_TRANSFER_FROM_HW").newRow().load(Deductions);
    c.declare(Fig::txtDividendSpouse, "0").column("TC_HK3_TRANSFER_FROM_HW").newRow();
    c.declare(Fig::txtExcludeHK3, "0").column("TC_EXHK3_TRANSFER_FROM_HW").newRow().load(TransferredIn).ifStored();
    c.declare(Fig::txtTotalIncomeAll, "0").column("TC_TOTAL_INCOME_3").newRow().load(Tax).ifStored();

    // Reliefs and chargeable income.
    c.declare(Fig::txtRelief, "0").column("TC_RELIEF").newRow().load(Tax).ifStored();
    // Element 0 is the chargeable income before the special relief; element 1, after it, is the
    // chargeable income of the law: the one taxed, stored and printed.
    c.declare(Fig::txtChargeableIncome_0, "0").load(Tax).ifStored().storedIn(Fig::txtChargeableIncome_1);
    c.declare(Fig::txtChargeableIncome_1, "0.00")
        .column("TC_CHARGEABLE_INCOME")
        .newRow()
        .load(Tax, TwoDecimals)
        .ifStored();
    c.declare(Fig::txtChargeableIncome_2, "0");
    c.declare(Fig::txtAggIncomeSR, "0").column("TC_SPECIAL_RELIEF");

    // Tax charged.
    c.declare(Fig::txtOnTheFirstAmount, "0").column("TC_TAX_FIRST_INCOME").newRow().load(Tax).ifStored();
    c.declare(Fig::txtOnTheFirstTax, "0.00").column("TC_TAX_FIRST_TAX").newRow().load(Tax).ifStored();
    c.declare(Fig::txtOnTheBalAmount, "0").column("TC_TAX_BALANCE_INCOME").newRow().load(Tax).ifStored();
    c.declare(Fig::txtOnTheBalanceRate, "0").column("TC_TAX_BALANCE_RATE").newRow().load(Tax).ifStored();
    c.declare(Fig::txtOnTheBalanceTax, "0.00").column("TC_TAX_BALANCE_TAX").newRow().load(Tax).ifStored();
    c.declare(Fig::txtSch1Amount, "0").column("TC_TAX_SCH1_INCOME");
    c.declare(Fig::txtSch1Rate, "15").column("TC_TAX_SCH1_RATE");
    c.declare(Fig::txtSch1Tax, "0.00").column("TC_TAX_SCH1_TAX");
    c.declare(Fig::txtTotalIncomeTax, "0.00").column("TC_TOTAL_INCOME_TAX").newRow().load(Tax).ifStored();
    c.declare(Fig::txtRebate, "0.00").column("TC_REBATES").newRow().load(Tax).ifStored();
    c.declare(Fig::txtTotalTaxCharged, "0.00").column("TC_INCOME_TAX_CHARGED").newRow().load(Tax).ifStored();

    // Set-offs, tax payable and the balance.
    c.declare(Fig::txtSec110Dividend, "0.00").column("TC_SEC110_DIVIDEND").newRow().load(Tax).ifStored();
    c.declare(Fig::txtSec110Others, "0.00").column("TC_SEC110_OTHERS").newRow().load(Tax).ifStored();
    c.declare(Fig::txtTaxPayable, "0.00").column("TC_TAX_PAYABLE").newRow().load(Tax).ifStored();
    c.declare(Fig::txtTaxRepayment, "0.00").column("TC_TAX_REPAYMENT").newRow().load(Tax).ifStored();
    c.declare(Fig::txtPreferentialTax, "0.00").column("TC_EXPERT_TAX").newRow().load(Tax).ifStored();
    c.declare(Fig::chkPreferential, "0").column("TC_EXPERT_CHECK").newRow().load(Tax, Flag).whenNull("0");
    c.declare(Fig::txtIncomeTaxPayable, "0.00").load(Tax).ifStored().storedIn(Fig::txtTaxPayable);
    c.declare(Fig::txtInstallmentsSelf, "0.00").column("TC_INSTALLMENT_PAYMENT_SELF").newRow().load(Tax).ifStored();
    c.declare(Fig::txtInstallmentsFrom, "0.00").column("TC_INSTALLMENT_PAYMENT_HW").newRow().load(Tax).ifStored();
    c.declare(Fig::txtBalanceTaxPayable, "0.00").column("TC_BALANCE_TAX_PAYABLE").newRow().load(Tax).ifStored();
    c.declare(Fig::txtBalanceTaxOverPaid, "0.00").column("TC_BALANCE_TAX_OVERPAID").newRow().load(Tax).ifStored();
    // Columns a new row leaves unset, each read back with its own starting text: the grand total
    // of a non-resident, the total income before pioneer income, the chargeable pioneer income
    // and the total set-off.
    c.declare(Fig::txtGrandTotalIncome, "0").column("TC_GRANDTOTAL").load(Tax).whenNull("0");
    c.declare(Fig::txtTotal, "0").column("TC_4").load(Tax).whenNull("0.00");
    c.declare(Fig::txtPerintis, "0").column("TC_3").load(Tax, Whole).whenNull("0");
    c.declare(Fig::txtTolakan, "0.00").column("TC_5").load(Tax).whenNull("0");
    // Section 132 relief of a resident (TC_1), section 130 relief of a non-resident (TC_SEC130):
    // the load and the save pick the column by residence.
    c.declare(Fig::txtSec132, "0.00");
    c.declare(Fig::txtSec133, "0.00").column("TC_2").load(SetOffs).whenNull("0.00");
    c.declare(Fig::lbls132, "");
    c.declare(Fig::lbls133, "");

    // Pioneer figures, in whole ringgit.
    c.declare(Fig::txtPioneerLoss, "0").column("TC_PIONEER").load(SetOffs, Whole).whenNull("0");
    c.declare(Fig::txtPioneerLossCF, "0").column("TC_PIONEER_CF").load(SetOffs, Whole).whenNull("0");
    c.declare(Fig::txtPerintis_Exempted, "0").column("TC_PIONEER_EXEMPTED").load(SetOffs, Whole).whenNull("0");

    // The adjusted-loss ledger.
    c.declare(Fig::txtULBalbf, "0").column("TC_AL_BALANCE_BF").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtULUtilised, "0").column("TC_AL_LOSSES_UTIL").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtULBalUtil, "0").column("TC_AL_BAL_UNASORBED_LOSS").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtCYBusinessLoss, "0").column("TC_AL_BL_BUSINESS").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtCYPartnershipLoss, "0").column("TC_AL_BL_PARTNERSHIP").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtCurrentYrLoss, "0").column("TC_AL_BL_TOTAL").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtULUtilisedCurr, "0").column("TC_AL_CY_LOSSESS_UTIL").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtUBL, "0").column("TC_AL_CY_UNASORBED_LOSS").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtULBalcf, "0").column("TC_AL_BALANCE_CF").newRow().load(Ledgers).ifStored();
    // Carry-back losses: the total of TCA_CBL of the adjusted-loss lines.
    c.declare(Fig::txtCBL, "0");

    // Reinvestment allowance (Schedule 7A) of business and of partnership sources.
    c.declare(Fig::txtRABalbf, "0").column("TC_B7A_BF").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRAReinvest, "0").column("TC_B7A_CURR_CLAIM").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRABalReIn, "0").column("TC_B7A_TOTAL").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRAUtilised, "0").column("TC_B7A_CURR_CLAIM_UTIL").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRABalcf, "0").column("TC_B7A_CF").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRABalbf_P, "0").column("TC_P7A_BF").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRAReinvest_P, "0").column("TC_P7A_CURR_CLAIM").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRABalReIn_P, "0").column("TC_P7A_TOTAL").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRAUtilised_P, "0").column("TC_P7A_CURR_CLAIM_UTIL").newRow().load(Ledgers).ifStored();
    c.declare(Fig::txtRABalcf_P, "0").column("TC_P7A_CF").newRow().load(Ledgers).ifStored();
}

}  // namespace computation
