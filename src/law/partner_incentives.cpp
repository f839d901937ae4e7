#include "law/partner_incentives.h"

#include "law/year.h"

namespace law {

namespace {

struct IncentivePeriod {
    PartnerIncentive incentive;
    int from, to;
    double rate;
};

// Schedule 7A (paragraphs 1 to 3 of the Schedule; the allowance of a person rearing chickens and
// ducks, paragraph 1C, is the one a partnership claims, Form P item A6): the allowance is set off
// against 70 % of the statutory income of the business of the year, and what remains is carried
// forward to the following years (IRB Public Rulings No. 2/2008 and No. 6/2012, "Reinvestment
// Allowance"). The whole of the statutory income is open to it only for a project that the
// Minister certifies (a promoted area, a level of productivity); such a claim is entered by hand.
//
// Increased exports of qualifying services (Income Tax (Exemption) (No. 2) Order 2001 for YA 2001,
// Income Tax (Exemption) (No. 9) Order 2002 [P.U.(A) 57/2002] from YA 2002, paragraph 4; Form P
// item A7): the amount exempted is set off against at most 70 % of the statutory income of the
// business, the excess carried forward and set off the same way in later years (ACCA, "The
// export incentives regime in Malaysia", May 2011, part B.1(a)).
//
// Both hold in every year the tables hold: the periods' ends are open (the year asked is always a
// year held, lawYear), so that a new year of law takes them as they are without a word here.
constexpr int kFromTheFirst = 0;
constexpr int kToTheLast = 9999;
constexpr IncentivePeriod kIncentivePeriods[] = {
    {PartnerIncentive::Schedule7A, kFromTheFirst, kToTheLast, 70},
    {PartnerIncentive::IncreasedExports, kFromTheFirst, kToTheLast, 70},
};

}  // namespace

double partnerIncentiveSetOffRate(const QString& ya, PartnerIncentive incentive)
{
    const int year = lawYear(ya);
    for (const IncentivePeriod& p : kIncentivePeriods) {
        if (p.incentive == incentive && year >= p.from && year <= p.to)
            return p.rate;
    }
    return 0;
}

}  // namespace law
