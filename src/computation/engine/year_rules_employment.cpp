// The year-dependent figures of employment income.

#include "computation/engine/year_rules.h"

namespace computation::year_rules {

double perquisiteAwardLimit(const QString& ya)
{
    return val(ya) >= 2008 ? 2000 : 1000;
}

bool hasInnovationAward(const QString& ya)
{
    return val(ya) >= 2008;
}

bool hasEsosPerquisite(const QString& ya)
{
    return val(ya) >= 2009;
}

QString perquisiteLimitCaption(const QString& ya)
{
    return val(ya) >= 2008 ? QStringLiteral("Exemption limited to RM2000")
                           : QStringLiteral("Exemption limited to RM1000");
}

QString perquisiteSubtotalCaption(const QString& ya)
{
    return val(ya) >= 2008 ? QStringLiteral("Subtotal ( J1+ J2+ J3+ J4 ) (restricted to RM2,000)")
                           : QStringLiteral("Subtotal ( J1+ J2+ J3 ) (restricted to RM1,000)");
}

int gratuityPeriodMethodYears(const QString& ya)
{
    return val(ya) >= 2014 ? 4 : 6;
}

int gratuityEqualShares(const QString& ya)
{
    return val(ya) >= 2014 ? 5 : 6;
}

double compensationExemptionPerYear(const QDate& ceased)
{
    return ceased >= QDate(2008, 7, 1) ? 10000 : 6000;
}

bool hasGovernmentOfficerPost(const QString& ya)
{
    return val(ya) < 2006;
}

}  // namespace computation::year_rules
