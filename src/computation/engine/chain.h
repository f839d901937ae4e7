#pragma once
// The steps of the computation chain, from total statutory income to the balance of tax, and
// the recompute rules that run them when a figure changes. Each step reads the figures it
// needs from their current texts and writes its results through Worksheet::set, so a write
// may run further steps before the step goes on.

#include "law/reliefs.h"

#include <array>
#include <functional>
#include <optional>

class QString;
namespace db {
class Recordset;
}

namespace computation {

class FigureCatalog;
class Worksheet;
struct TaxScaleBand;

// The worksheet's figures, with their boxes, stored columns and initial texts.
void declareWorksheetFigures(FigureCatalog& catalog);
// The recompute rules of the chain, in the order each figure runs them.
void registerChainRules(FigureCatalog& catalog);

// From statutory income to total income.
void CalcTotalStatutoryIncome(Worksheet& ws);
void CalcAggregateBusinessIncome(Worksheet& ws);
void CalcAggregateOtherSourceIncome(Worksheet& ws);
void CalcAggregateIncome(Worksheet& ws);
void CalcCurrentYearLoss(Worksheet& ws);
void CalcIncomeAfterCurrentYearLoss(Worksheet& ws);
void CalcIncomeAfterSchedule4Deductions(Worksheet& ws);
// The gifts deducted (txtApprDonation) from the gift lines as entered: every line the year has,
// the lines limited to 7 % of the aggregate income together at most that limit; what they give
// above it goes to txtGiftsAboveLimit and is not deducted.
void CalcGiftsDeduction(Worksheet& ws);
void CalcTotalIncome(Worksheet& ws);
// A non-resident's txtGrandTotalIncome: the gross income at other rates plus total income.
void CalcGrandTotal(Worksheet& ws);
void CalcSpouseTransfer(Worksheet& ws);
void CalcJointTotalIncome(Worksheet& ws);

// The loss set-off rules of the adjusted-loss figures.
void CalcBroughtForwardLossSetOff(Worksheet& ws);    // txtULBalbf changed
void CalcBroughtForwardLossUtilised(Worksheet& ws);  // txtULUtilised changed
void CalcBusinessLossBroughtForward(Worksheet& ws);  // txtBsLoss changed
void CalcLossCarriedForward(Worksheet& ws);          // txtULBalUtil or txtUBL changed
void CalcCurrentYearLossSetOff(Worksheet& ws);       // txtCurrentYrLoss or txtCBL changed
void CalcCurrentYearLossUtilised(Worksheet& ws);     // txtCurrBsLoss changed

// From total income to the balance of tax.
void CalcChargeableIncome(Worksheet& ws);
// The rule of the three chargeable-income figures: the Schedule 1 income, the tax charged and
// the foreign tax reliefs worked out from the second of them (txtChargeableIncome(1)), the only
// one of the three it reads.
void CalcTaxOfChargeableIncome(Worksheet& ws);
// The relief lines whose amount is a total of other figures (the self relief, the children, the
// premiums, the other reliefs): nobody types them.
bool IsReliefTotalLine(int line);
// The relief lines a database stored above what the law of the year gives them (an older
// version took them unchecked) are given what the reliefs dialog gives: a line given in full or
// not at all its amount, another at most its limit, the second of two lines within one limit at
// most what the first leaves. Each line given so is named in ws.ReliefsGiven.
void GiveReliefLimits(Worksheet& ws);
// What the law of the year gives each relief line stored with the amounts `stored` (0 to 24;
// none where a line holds no amount), as GiveReliefLimits gives them: `held` the lines it looks
// at, `changed` those it gives another amount, and why.
struct ReliefsByLaw {
    struct Why {
        enum { None, AllOrNothing, OwnLimit, SharedLimit } kind = None;
        double limit = 0;
        int first = 0;
        double firstGiven = 0;
    };
    std::array<double, law::kReliefLines> given{};
    std::array<bool, law::kReliefLines> held{};
    std::array<bool, law::kReliefLines> changed{};
    std::array<Why, law::kReliefLines> why{};
};
ReliefsByLaw GiveReliefLimitsOf(const QString& ya, const std::array<std::optional<double>, law::kReliefLines>& stored);
// The relief total of the year: the amounts of the lines it has (`amountOf` a line, 0 to 24),
// added; a line the year does not have counts in no total, nor a relief for a husband or wife
// the law does not give the taxpayer of `basis` (law::reliefRefusal). The worksheet and the
// reliefs dialog both count by it.
double ReliefTotal(const QString& ya, const law::SpouseBasis& basis, const std::function<double(int line)>& amountOf);
// The taxpayer of the worksheet to the reliefs for a husband or wife: what the loading read of
// his profile (none without a profile).
law::SpouseBasis ReliefBasisOf(const Worksheet& ws);
// The rebate line of the purchase of a personal computer (the fourth), and what a database
// stored above what the year gives it: its limit (400 up to YA 2004, 500 in 2005 and 2006), or
// nothing in a year without the rebate or for a non-resident. Named in ws.ReliefsGiven.
inline constexpr int kComputerRebateLine = 4;
void GiveComputerRebateLimit(Worksheet& ws);
// What the law of the year gives a computer rebate stored as `stored`.
double ComputerRebateGiven(const QString& ya, bool nonResident, double stored);
// What the worksheet says of the law of its year: that the law of a year after the last one the
// program holds is not in it, and which stored relief lines the year has not and so are not
// counted. Empty when there is nothing to say.
QString LawNotice(const Worksheet& ws);
void CalcIncomeTaxCharged(Worksheet& ws);
void CalcTaxAfterRebates(Worksheet& ws);
void CalcTaxPayable(Worksheet& ws);
void CalcBalanceOfTax(Worksheet& ws);

// A non-resident's employment income after the exemption claim; nothing for a resident.
void CAlEmploymentIncome(Worksheet& ws);

// The band of the scale of tax charged of the worksheet's year that holds x (both limits
// included), the first such band; none when no band holds it. The scale is read once per load.
std::optional<TaxScaleBand> findScaleBand(Worksheet& ws, double x);
// Keeps the bands of `rs` (rows of TAX_SCHE_TAXCHARGE of `year`, in band order) as the scale
// that findScaleBand reads for that year.
void keepScaleBands(Worksheet& ws, db::Recordset& rs, const QString& year);

}  // namespace computation
