#pragma once
// The incentives a taxpayer sets off against his statutory income from a source: the allowance
// under Schedule 7A (reinvestment allowance) and the allowance for increased exports of
// qualifying services, of a business of his own or his share of a partnership's. What he has of
// each (the year's with what earlier years left unabsorbed) is set off against a part of that
// statutory income only; what that part does not take is carried forward to the next year, to be
// set off the same way. A business whose user entered a restriction of his own sets off within
// that one instead.

#include <QString>

namespace law {

enum class PartnerIncentive {
    Schedule7A,        // Income Tax Act 1967, Schedule 7A
    IncreasedExports,  // allowance for increased exports of qualifying services
};

// The part of the statutory income of the source, in percent, that the incentive may take in the
// year of assessment (of lawYear(ya)).
double partnerIncentiveSetOffRate(const QString& ya, PartnerIncentive incentive);

}  // namespace law
