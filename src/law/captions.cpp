#include "law/captions.h"

#include "law/law.h"

#include <cstddef>

namespace law {

namespace {

// The caption of line k (from 1) of a list of captions; "" beyond its lines.
template <std::size_t N>
QString lineCaption(const char* const (&captions)[N], int k)
{
    return k >= 1 && k <= static_cast<int>(N) ? QString::fromLatin1(captions[k - 1]) : QString();
}

// Lines 2 to 9 of the gifts; line 1 is worded as its year words it.
constexpr const char* kGiftLines[] = {
    nullptr,
    "Gifts of Artifacts, Manuscripts of Paintings",
    "Gifts of Money to Library",
    "Gifts of Money or Contributions in kind for Providing Facilities in Public Places for the Benefits of Disabled "
    "Persons",
    "Gifts of Money or Medical Equipment to any Healthcare Facility",
    "Gifts of Paintings to National Art Gallery",
    "Gifts of Money or Contribution in kind for Approved Sports Activity (A)",
    "Gifts of Money or Contribution in kind for Approved Project of National Interest  (B)",
    "Gifts of Money to the Government or Local Authority",
};

constexpr const char* kRebateLines[] = {
    "Tax Rebate Individual (If chargeable income <35,000)",
    "Tax Rebate of Husband/ Wife (If chargeable income <35,000 and claiming Husband/Wife relief)",
    "Zakat or Fitrah",
    "Purchase of Personal Computer",
    "Levy",
};

constexpr const char* kIncentiveClaims[] = {
    "Allowance Section 7A",
    "Increase In Export Allowance",
    "Prospecting - Schedule 4 Expenditure",
    "Qualifying agriculture expenditure - Schedule 4A Expenditure",
    "Pioneer Income",
    "Approved Food Production Project",
};

}  // namespace

QString giftLabel(const QString& ya, int k)
{
    if (k == 1)
        return of(ya).institutionGiftWording
                   ? QStringLiteral("Gifts of Money to Approved Institutions or Organisations (C)")
                   : QStringLiteral("Gifts of Money to the Government, Local Authority or Approved Institutions");
    return lineCaption(kGiftLines, k);
}

QString rebateLabel(int k)
{
    return lineCaption(kRebateLines, k);
}

QString incentiveClaimLabel(int k)
{
    return lineCaption(kIncentiveClaims, k);
}

}  // namespace law
