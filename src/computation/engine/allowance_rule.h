#pragma once
// The capital-allowance rule as the schedules apply it to one asset (a pool brought forward or
// an addition): the annual allowance of a year and the tax written-down value carried from the
// asset's own year into a later year. Figures are ringgit with sen; every allowance is rounded
// to sen, a value exactly halfway away from zero.

#include <functional>

namespace capital_allowances {

// What happened to an asset in one year of assessment.
struct YearMovement {
    double costDisposedToDate = 0;  // qualifying cost disposed of up to and including the year
    double valueDisposed = 0;       // written-down value of the year's disposals
    double initialAllowance = 0;    // initial allowance of the year (an addition's own year)
};

// The annual allowance of a year: `ratePercent` of the qualifying cost still held, at most the
// written-down value left after the year's disposals and initial allowance, never below zero.
double AnnualAllowance(double ratePercent, double costHeld, double writtenDownValueLeft);

// The written-down value brought into `reportYear`: from `twdv` in `fromYear`, each year up to
// the one before `reportYear` takes off that year's disposals, initial allowance and annual
// allowance (on `cost` less the cost disposed of to date); the value never falls below zero.
// A `fromYear` at or after `reportYear` leaves the value as it is.
double WrittenDownValueBroughtForward(double twdv, double ratePercent, double cost, int fromYear, int reportYear,
                                      const std::function<YearMovement(int year)>& movementOf);

}  // namespace capital_allowances
