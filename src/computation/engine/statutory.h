#pragma once
// The steps of the worksheet that bring in the business and partnership sources and the later
// steps of the tax computation (income at other rates, Schedule 1, pioneer income, the tax
// payable, the section 132 and 133 reliefs, the preceding year's reliefs), which the chain and
// the loading call. They work on the same worksheet model as the chain.

#include <string_view>

namespace computation {

class Worksheet;
class FigureCatalog;

// Declares the figures that only these steps use (the reinvestment-allowance withdrawal and
// adjustment boxes, ...). Called once, after the worksheet's own figures are declared.
void declareStatutoryFigures(FigureCatalog& catalog);
// Registers recompute rules beyond those of the chain's rule table. Called once, after the
// chain's rules, so that a rule registered here runs after the chain's rules of the same figure.
void registerStatutoryRules(FigureCatalog& catalog);

// Stage 3 of a load: the business and partnership sources, their capital allowances,
// reinvestment and export allowances, balances brought forward and adjusted losses; fills
// txtStatBusiness, txtStatPartnership, the loss and Schedule 7A figures.
void Load_StatutoryIncome(Worksheet& ws);
// The adjusted-loss lists and the current-year loss figures (rule of txtAllStatIn and of
// txtAggregateIncome, after the chain's step).
void Load_AdjustedLoss(Worksheet& ws);
// The Schedule 7A balance rules of business and of partnership sources (rules of txtRABalbf,
// txtRAReinvest, txtRABalReIn, txtRAUtilised and their _P twins).
void Calculate_RABalance_Business(Worksheet& ws);
void Calculate_RABalance_Partnership(Worksheet& ws);

// A non-resident's income at other rates: OtherRateRows, OtherRateList, OtherRates[6].
void Calculate_IncomeAtOtherRates(Worksheet& ws);
// The gross of the other-source lines of kinds 7 and 8 of record OtherSourceKey, in whole
// ringgit, 0 when there are none.
double Calculate_Sec110OtherGains(Worksheet& ws);
// txtSch1Amount: the Schedule 1 Part XIV share of the chargeable income.
void Calculate_Sch1ChargeableIncome(Worksheet& ws);
// txtTotalIncome(0) from txtTotal and txtPerintis.
void Calculate_TotalIncomeWithPioneer(Worksheet& ws);
// txtTaxPayable, txtTaxRepayment and txtIncomeTaxPayable from txtTotalTaxCharged and txtTolakan.
void Calculate_TaxPayable(Worksheet& ws);
// The share of the tax charged (rounded to two decimals) that falls on foreign income x: the
// tax charged in the proportion that x bears to his total income, x / total income x tax
// charged; 0 without total income. The relief under section 132 is at most the foreign tax
// deducted, under section 133 half of it.
double ForeignTaxShare(double x, double totalIncome, double taxCharged);
// The relief itself: that share of the foreign income, at most the foreign tax deducted from it
// (section 132) or half of it (section 133).
double ForeignTaxRelief(double income, double foreignTax, double totalIncome, double taxCharged, bool section133);
// The total income that share is taken of: txtTotalIncome(1) and txtIncomeTransferFrom, the
// income the chargeable income is worked out from before the reliefs.
double TotalIncomeForRelief(const Worksheet& ws);
// txtSec132 and txtSec133 from the relief lines of lstviewTax and LstViewtax2.
void ReCalTaxrelief(Worksheet& ws);
// Puts the worked-out reliefs (lbls132, lbls133) back into their boxes.
void RefreshData(Worksheet& ws);
// gLastYearComputation: the reliefs of the preceding year's stored computation.
void Load_LastYearReliefs(Worksheet& ws);
// The worksheet laid out for a non-resident, then the tax worked out again.
void Setup_NonResidentLayout(Worksheet& ws);

}  // namespace computation
