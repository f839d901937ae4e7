#include "computation/engine/gift_lines.h"

#include "law/law.h"

#include <algorithm>

namespace computation {

GiftsDeduction DeductionOfGifts(const QString& ya, const GiftAmounts& entered, double aggregateIncome)
{
    // The year's law read once for the nine lines (giftLineApplies and giftLinesWithinLimit
    // read it again for each), the lines added up in the order of their kinds, as the lines of
    // a map of them are.
    const law::YearLaw& year = law::of(ya);
    const bool sportsAndProjects = year.sportsAndNationalProjectGifts;
    const bool government = year.governmentGiftLine;
    const bool institutionsLimited = year.institutionGiftsWithinLimit;
    GiftsDeduction d;
    for (int k = 1; k <= 9; ++k) {
        const std::optional<double>& amount = entered[static_cast<size_t>(k)];
        if (!amount)
            continue;
        const bool applies = k == 7 || k == 8 ? sportsAndProjects : k == 9 ? government : true;
        if (!applies)
            continue;
        (k == 7 || k == 8 || (k == 1 && institutionsLimited) ? d.limited : d.unlimited) += *amount;
    }
    d.allowed = std::min(d.limited, law::giftLimit(aggregateIncome));
    return d;
}

GiftsDeduction DeductionOfGifts(const QString& ya, const std::map<int, double>& entered, double aggregateIncome)
{
    const std::vector<int> limited = law::giftLinesWithinLimit(ya);
    GiftsDeduction d;
    for (const auto& [k, amount] : entered) {
        if (!law::giftLineApplies(ya, k))
            continue;
        (std::find(limited.begin(), limited.end(), k) != limited.end() ? d.limited : d.unlimited) += amount;
    }
    d.allowed = std::min(d.limited, law::giftLimit(aggregateIncome));
    return d;
}

std::map<int, double> GiftLinesAsDeducted(const QString& ya, const std::map<int, double>& entered, double deducted)
{
    const std::vector<int> limited = law::giftLinesWithinLimit(ya);
    const auto isLimited = [&](int k) { return std::find(limited.begin(), limited.end(), k) != limited.end(); };
    std::map<int, double> out;
    double unlimited = 0;
    for (const auto& [k, amount] : entered) {
        const bool applies = law::giftLineApplies(ya, k);
        out[k] = applies && !isLimited(k) ? amount : 0.0;
        if (applies && !isLimited(k))
            unlimited += amount;
    }
    double left = std::max(0.0, deducted - unlimited);
    for (const int k : limited) {
        const auto it = entered.find(k);
        if (it == entered.end() || !law::giftLineApplies(ya, k))
            continue;
        const double share = std::clamp(left, 0.0, std::max(0.0, it->second));
        out[k] = share;
        left -= share;
    }
    return out;
}

}  // namespace computation
