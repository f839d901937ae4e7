#include "computation/engine/rebate_lines.h"

#include "platform/amount.h"

#include <algorithm>

namespace computation {

RebateAmounts RebateLinesAsGiven(const RebateAmounts& entered, double given)
{
    RebateAmounts out{};
    double left = std::max(0.0, given);
    for (int k = 1; k <= kRebateLineCount; ++k) {
        const auto i = static_cast<size_t>(k);
        out[i] = amount::round(std::clamp(entered[i], 0.0, left), 2);
        left = amount::round(left - out[i], 2);
    }
    return out;
}

}  // namespace computation
