/*
 * Adds up a year's gifts into limited and unlimited sums, and splits a deducted total back over
 * the lines. The map overload only repacks its entries for the array overload, which does the
 * sums. GiftLinesAsDeducted works from the total its caller passes and calls neither.
 */
#include "computation/engine/gift_lines.h"

#include "law/law.h"

#include <algorithm>

namespace computation {

GiftsDeduction DeductionOfGifts(const QString& ya, const GiftAmounts& entered, double aggregateIncome)
{
    // The year's law read once for the nine lines, which are added up in the order of their
    // numbers.
    const law::YearLaw& year = law::of(ya);
    GiftsDeduction d;
    for (int k = 1; k <= 9; ++k) {
        const std::optional<double>& amount = entered[static_cast<size_t>(k)];
        if (!amount || !law::giftLineApplies(year, k))
            continue;
        (law::giftLineWithinLimit(year, k) ? d.limited : d.unlimited) += *amount;
    }
    d.allowed = std::min(d.limited, law::giftLimit(aggregateIncome));
    return d;
}

GiftsDeduction DeductionOfGifts(const QString& ya, const std::map<int, double>& entered, double aggregateIncome)
{
    // A line outside 1 to 9 applies in no year.
    GiftAmounts lines;
    for (const auto& [k, amount] : entered)
        if (k >= 1 && k <= 9)
            lines[static_cast<size_t>(k)] = amount;
    return DeductionOfGifts(ya, lines, aggregateIncome);
}

std::map<int, double> GiftLinesAsDeducted(const QString& ya, const std::map<int, double>& entered, double deducted)
{
    const std::vector<int> limited = law::giftLinesWithinLimit(ya);
    const auto isLimited = [&](int k) { return std::find(limited.begin(), limited.end(), k) != limited.end(); };
    std::map<int, double> out;
    double unlimited = 0;
    for (const auto& [k, amount] : entered) {
        const bool applies = law::giftLineApplies(ya, k);
        // A limited line holds 0 here until the loop below sets its share, so each entered line
        // has an entry.
        out[k] = applies && !isLimited(k) ? amount : 0.0;
        if (applies && !isLimited(k))
            unlimited += amount;
    }
    // Unlimited gifts come off first; a deduction below their sum leaves 0, not a negative
    // remainder.
    double left = std::max(0.0, deducted - unlimited);
    for (const int k : limited) {
        const auto it = entered.find(k);
        if (it == entered.end() || !law::giftLineApplies(ya, k))
            continue;
        // With 700 left and limited lines of 500 and 400, the shares are 500 and 200. A negative
        // amount takes 0, so it cannot increase what is left.
        const double share = std::clamp(left, 0.0, std::max(0.0, it->second));
        out[k] = share;
        left -= share;
    }
    return out;
}

}  // namespace computation
