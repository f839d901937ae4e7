#pragma once
// The rebate lines of a computation as its rebates give them, for everything that prints or files
// a rebate line (the returns, the e-filing data file): the rebates never exceed the income tax
// charged (Income Tax Act 1967 s.6A(4), and s.6C's proviso for the fees), so where the lines
// entered add up to more, each line shows what was given of it, and the lines add up to the
// total given.

#include <array>

namespace computation {

// The rebate lines, in the order the law gives them: the individual's own rebate (s.6A(2)(a)),
// the rebate for a husband or wife (s.6A(2)(b)), zakat and fitrah (s.6A(3)), the purchase of a
// personal computer (s.6A(3A), up to YA 2006) and the fees for a foreign worker's pass (s.6C).
// Section 6A(1) rebates the tax "in accordance with subsections (2), (3) and (3A)", in that
// order, and the Inland Revenue Board's explanatory notes of Forms B and BE list the boxes so
// (individual, husband or wife, zakat and fitrah, computer, levy), the zakat and the levy
// "subject to the maximum of tax charged": what the tax leaves after the earlier lines.
inline constexpr int kRebateLineCount = 5;
// Amounts of lines 1 to 5; element 0 unused.
using RebateAmounts = std::array<double, kRebateLineCount + 1>;

// The part of each line given, out of `given` (the computation's total of rebates given,
// TC_REBATES): each line in turn up to its amount, until the total is used. A line entered at 0
// or less gives nothing.
RebateAmounts RebateLinesAsGiven(const RebateAmounts& entered, double given);

}  // namespace computation
