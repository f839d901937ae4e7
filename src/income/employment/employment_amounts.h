#pragma once
// The arithmetic of an employment record as the entry window shows it: the totals A4, F, K1(c),
// K4, K5, L and M over the texts of their inputs, each written as whole ringgit where it is
// written (so a total is the sum of its inputs as shown, rounded once), the re-valuation of the
// accommodation lines when the receipts change, and the Schedule 1 apportionment by days.

#include "income/employment/EmploymentRecord.h"

#include <QString>

#include <optional>

namespace employment {

// Works out every total from the inputs now in `a`; C is rewritten as whole ringgit.
void RecalcTotals(Amounts& a);
// A1, A2 or A3 changed: A4 anew, every accommodation line re-valued on the new receipts (less
// the share-option perquisite), C their sum, then every other total.
void ReceiptsChanged(Amounts& a, std::vector<AccommodationLine>& lines, const QString& esosPerquisite);

// The refusal of a negative statutory employment income, or nothing.
std::optional<QString> NegativeIncomeRefusal(const Amounts& a);
inline constexpr const char* kNegativeIncome = "Statutory Employment Income cannot be less than 0 !";

// Whether every amount reads as zero (an empty box counts as zero).
bool amountsAreZero(const Amounts& a);

// --- Schedule 1 -----------------------------------------------------------------------------------

bool IsLeapYear(int year);
int daysInYear(int year);
// The message for a number of days commenced above the days of the year, or nothing (also for
// an empty text).
std::optional<QString> commencedDaysRefusal(const QString& days, int year);
// The apportioned gross income: the days commenced over the days of the year, times the gross,
// as whole ringgit. Days beyond the year count as the whole year, so the value never exceeds the
// gross. Nothing when the days box is empty.
std::optional<QString> Schedule1Value(const QString& days, int year, const QString& gross);

}  // namespace employment
