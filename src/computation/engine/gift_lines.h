#pragma once
// The gift lines of a computation as its deduction of gifts takes them, for everything that
// prints or files a gift line (the returns, the e-filing data file): a line limited to 7 % of the
// aggregate income shows what the computation deducted of it, never more than it allowed.

#include <QString>

#include <array>
#include <map>
#include <optional>

namespace computation {

// The gifts of a computation as its deduction takes them: what the lines the year has give
// outside the limit, and within it, the part of those within it the limit of 7 % of the
// aggregate income lets through, and what it does not (shown, never deducted).
struct GiftsDeduction {
    double unlimited = 0;
    double limited = 0;
    double allowed = 0;  // of `limited`
    double deducted() const { return unlimited + allowed; }
    double aboveLimit() const { return limited - allowed; }
};
GiftsDeduction DeductionOfGifts(const QString& ya, const std::map<int, double>& entered, double aggregateIncome);
// The same, of the amounts entered on the gift lines 1 to 9 (none where a line holds no amount;
// element 0 unused): the worksheet works it out at every change of the aggregate income.
using GiftAmounts = std::array<std::optional<double>, 10>;
GiftsDeduction DeductionOfGifts(const QString& ya, const GiftAmounts& entered, double aggregateIncome);

// The deduction of each gift line (1 to 9), given the amounts entered and what the computation
// deducted of the gifts in all (TC_DONATION_GIFT). A line the year does not have deducts 0; a
// line outside the limit deducts its amount; the lines within the limit share what the
// deduction leaves for them, in the order the law lists them (the approved sports activity (A),
// the projects of national interest (B), then from YA 2009 the approved institutions (C)),
// each up to its amount.
std::map<int, double> GiftLinesAsDeducted(const QString& ya, const std::map<int, double>& entered, double deducted);

}  // namespace computation
