#pragma once
// The steps of the statutory income of business and partnership sources, one by one, and the
// worksheet's public members that its dialogs and its save path call after they change a row
// of the lists (statutory_state.h). Load_StatutoryIncome (statutory.h) runs the steps in order.

#include "platform/msgbox.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace computation {

class Worksheet;
struct RARow;
struct EARow;
struct PartnershipRow;

// --- the order of work of Load_StatutoryIncome --------------------------------------------------

// One lstView row per INCOME_ADJUSTED record of the taxpayer and year, with its rows in
// lstViewCA, lstRABusiness, lstEABusiness and (one per company code) lstViewAdjLossBuss.
void Load_BusinessSources(Worksheet& ws);
// The row of section 4(a) rental income, when there is such income.
void Load_Sec4ARentalIncome(Worksheet& ws);
// One row per partnership income record in lstViewP, lstViewCAPI, lstRAPartnership,
// lstViewAdjLossPartnership and lstEAPartnership.
void Load_PartnershipSources(Worksheet& ws);
// Column "Adjusted Business Income" of every lstView row: the adjusted income, 0 for a loss.
void Set_AdjustedBusinessIncome(Worksheet& ws);
// The opening balances of the year into the lists, and the unabsorbed losses brought forward.
void Load_BalancesBroughtForward(Worksheet& ws);
// The annual allowance of the pools and additions of the main database's allowance tables.
void Calculate_AnnualAllowance_Pools(Worksheet& ws);
// The annual and initial allowances of the asset records of the capital-allowance database.
void Calculate_Allowances_Assets(Worksheet& ws);
// The balancing allowances and charges of the year's disposals, those of the main database's
// allowance tables and those of the capital-allowance database.
void Calculate_BalancingAdjustments_Business(Worksheet& ws);
// Each business source's capital allowance for the year, utilised and carried forward.
void Calculate_CAUtilised_Business(Worksheet& ws);
// The statutory and net statutory income of every lstView row.
void Calculate_BusinessSourceIncome(Worksheet& ws);
// The capital allowance utilised and statutory income of every partnership source, then the
// partnership totals, the reinvestment-allowance balances, the total statutory income and the
// adjusted losses.
void Calculate_StatutoryIncome_Partnership(Worksheet& ws);

// --- members the dialogs and the save path call ------------------------------------------------

// The business totals: txtRAUtilised, txtStatBusiness, txtCYBusinessLoss, txtCurrBsLoss.
void Calculate_StatutoryIncome_Business(Worksheet& ws);
// The shorter rule of the statutory income of every lstView row (after a balance brought
// forward or the capital-allowance dialog changed a row).
void Refresh_StatutoryIncome_Business(Worksheet& ws);
// Every row of lstRABusiness / lstRAPartnership and their total boxes.
void RefreshRA_Business(Worksheet& ws);
void RefreshRA_Partnership(Worksheet& ws);
// Every row of lstEABusiness / lstEAPartnership.
void RefreshEA_Business(Worksheet& ws);
void RefreshEA_Partnership(Worksheet& ws);
// The refusal when a reinvestment allowance is over-utilised (the business tab's first): the
// worksheet's save (by the user) then stores nothing. Nothing when every allowance fits.
std::optional<msgbox::Box> Check_RAUtilised(const Worksheet& ws);
// Sums over lstEABusiness and then lstEAPartnership of "Utilised during the year" and
// "Balance c/f", unrounded.
double Total_EAUtilised(const Worksheet& ws);
double Total_EABalanceCF(const Worksheet& ws);

// The reinvestment allowance that row `row` of lstView may use this year.
double Calculate_Sch7A_Business(const Worksheet& ws, size_t row);
// The export allowance that row `row` of lstView may absorb this year, within what its
// "Reinvestment Allowance Utilised" and income exempted leave of its statutory income; rewrites
// the row's "EAAllowance", "EATotal" and "EARestrict".
double Calculate_EA_Business(Worksheet& ws, size_t row);

// What a business source sets off in year `ya` of its Schedule 7A allowance: what it has (the
// allowance of the year with what it brings forward net of its withdrawal) within its
// restriction. The restriction is the rate the user entered (percent of the statutory income),
// else the restriction amount he entered (never more than the statutory income), else the part
// of the statutory income the law of the year opens to the allowance. Nothing when the source
// has no allowance: none of the year, no restriction entered and nothing brought forward.
std::optional<double> BusinessSch7ASetOff(const QString& ya, double forTheYear, double broughtForward, double statutory,
                                          double rate, double restriction);
// A business source's export allowance in year `ya`: of the year (`rate1` percent of the
// increase in exports), with what it brings forward, its restriction (the rate the user entered,
// else the law's part of the statutory income) and what it sets off: the least of the last two
// and of what the Schedule 7A allowance it sets off (`sch7A`) and its income exempted leave of
// the statutory income. Nothing when the source has no allowance (no total or restriction stored
// and nothing brought forward).
struct BusinessExportsFigures {
    double broughtForward = 0, current = 0, previous = 0, rate1 = 0, rate2 = 0;
    double storedTotal = 0, storedRestriction = 0;
};
struct BusinessExports {
    double allowance = 0, total = 0, restriction = 0, setOff = 0;
};
std::optional<BusinessExports> BusinessExportsSetOff(const QString& ya, const BusinessExportsFigures& f,
                                                     double statutory, double sch7A, double exempted);

// The figures the knowledge-worker dialog shows: the Schedule 1 employment income and the
// total gross income of the last Schedule 1 step, as plain number texts.
QString Sch1EmploymentIncome(const Worksheet& ws);
QString Sch1TotalIncome(const Worksheet& ws);

// The current-year loss a company's business sources (`business`) or a partnership source
// carry back, as the user set it: the adjusted losses worked out again keep it.
void SetCarryBack(Worksheet& ws, bool business, const QString& source, const QString& amount);
// The capital allowance a partnership source utilises: the allowance available (total), at most
// the source's adjusted income, never below 0.
double PartnershipCAUtilised(double total, double adjustedIncome);
// What a partnership source has to set off in the year of its reinvestment allowance (its
// lstRAPartnership row's total less the adjustment) and of its export allowance (its
// lstEAPartnership row's balance brought forward and allowance of the year); never below 0.
double PartnershipRAAvailable(const RARow& r);
double PartnershipEAAvailable(const EARow& r);

// What row `row` of lstViewP sets off of the Schedule 7A and export allowances of its source as
// the law gives them: what the source has of each, within the part of the row's statutory income
// the year's law opens to each (law::partnerIncentiveSetOffRate), the export allowance within
// what the Schedule 7A allowance leaves of it. `sch7A`, when given, is the Schedule 7A allowance
// the row sets off instead of the law's.
struct PartnershipSetOff {
    double sch7A = 0;
    double exports = 0;
};
PartnershipSetOff PartnershipAllowancesSetOff(const Worksheet& ws, size_t row, const double* sch7A = nullptr);
// Row `row` of lstViewCAPI applied to the lstViewP rows of its source: the capital allowance
// utilised, the statutory income, the Schedule 7A and export allowances set off (those of a row
// of the link as the law gives them, unless the user set them himself; the others as they stand)
// with their "Utilised" in the allowance rows of the source, and the statutory income after
// allowances.
void ApplyPartnershipCapitalAllowance(Worksheet& ws, size_t row);
// The statutory partnership income after the allowances of the rows of lstViewP, added up: the
// computation's txtStatPartnership and the worksheet's view of the rows both add it up here, so
// that they never differ. A row's figure that is no amount stops it (ComputationError).
double PartnershipIncomeOf(const std::vector<PartnershipRow>& rows);
// The allowance rows of the partnership sources worked out again from what they set off, then
// the partnership totals: txtStatPartnership (after allowances) and txtRAUtilised_P.
void WritePartnershipTotals(Worksheet& ws);
// Every partnership source worked out again from its rows as they stand (after a dialog changed
// what a source has of an allowance): the allowances set off, the statutory income after them
// and the partnership totals, as the load works them out.
void Refresh_PartnershipSources(Worksheet& ws);

// What the partnership-income view hands back for one row of lstViewP when it closes.
struct PartnershipViewRow {
    size_t row = 0;  // the lstViewP row it was filled from
    QString allowanceSch7A;
    QString exportsAllowance;
    QString statIncomeAfterAllowances;  // as the view shows it; the row works it out again
};
// Writes the view's rows back: "Allowance Sch 7A" and "Exports Allowance" into lstViewP with the
// statutory income after them, and the allowances utilised into the reinvestment- and
// export-allowance rows of the same partnership source (found by source number, not by
// position); then refreshes those lists and the partnership totals. A figure the user changed to
// other than the one the law gives the row is his from then on, and holds through every later
// load; one changed to it follows the law again.
void ApplyPartnershipIncomeView(Worksheet& ws, const std::vector<PartnershipViewRow>& rows);

}  // namespace computation
