#include "law/fingerprint.h"

#include "law/law.h"
#include "law/partner_incentives.h"
#include "law/reliefs.h"

#include <QStringList>

namespace law {

namespace {

// A field added to a year's law must reach the text below: the size of the row stands guard.
static_assert(sizeof(YearLaw) == 96, "every field of YearLaw is written into the fingerprint");

QString number(double v)
{
    return QString::number(v, 'g', 17);
}

QString yes(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

void addYear(QStringList& out, int year)
{
    const QString ya = QString::number(year);
    const YearLaw& y = of(year);
    out << QStringLiteral("%1 scale kept %2%3").arg(ya, yes(y.scaleKept), yes(keepsStoredScale(ya)));
    out << QStringLiteral("%1 law %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(ya, QString::number(y.year), QString::number(y.scale), QString::number(y.rebate),
                    yes(y.computerRebate), number(y.computerRebateLimit), yes(y.levyRebate), number(y.specialRelief),
                    number(y.nonResidentRate));
    out << QStringLiteral("%1 flags %2%3%4%5%6%7%8%9")
               .arg(ya, yes(y.dividendTaxCredit), yes(y.dividendsExempt), yes(y.sportsAndNationalProjectGifts),
                    yes(y.governmentGiftLine), yes(y.institutionGiftWording), yes(y.institutionGiftsWithinLimit),
                    yes(y.innovationAward), yes(y.esosPerquisite));
    out << QStringLiteral("%1 employment %2 %3 %4 %5")
               .arg(ya, number(y.perquisiteAwardLimit), QString::number(y.gratuityPeriodYears),
                    QString::number(y.gratuityEqualShares), yes(y.governmentOfficerPost));
    out << QStringLiteral("%1 more %2%3%4%5%6%7")
               .arg(ya, yes(y.noIncomeSpouseCaption), yes(y.nonResidentSection132), yes(y.nonResidentSection133),
                    yes(y.rentalLossesAcrossTypes), yes(y.childEducationLevel), yes(hasSpecialRelief(ya)));
    const ReliefYear reliefs = reliefYear(ya);
    for (int line = 0; line < kReliefLines; ++line) {
        const ReliefLine& l = reliefs.lines[static_cast<size_t>(line)];
        out << QStringLiteral("%1 relief %2 %3%4%5 %6 %7 %8")
                   .arg(ya, QString::number(line), yes(l.shown), yes(l.inYear), yes(hasReliefLine(ya, line)),
                        number(reliefs.limits[static_cast<size_t>(line)]),
                        number(reliefLimits(ya)[static_cast<size_t>(line)]), l.caption + QLatin1Char('|') + l.limitLabel);
        out << QStringLiteral("%1 relief alone %2 %3 %4")
                   .arg(ya, QString::number(line), number(reliefLineLimit(ya, line)), yes(reliefAllOrNothing(line)));
    }
    // The reliefs for a husband or wife each basis of assessment is given, and the line of the
    // relief for one without income; the rebate for a husband or wife follows the relief given.
    QString spouse;
    for (const char* gender : {"", "1", "2"})
        for (const char* status : {"1", "2", "3", "4"})
            for (const char* type : {"1", "2", "3"})
                for (const char* on : {"1", "2"}) {
                    const SpouseBasis b = spouseBasis(QString::fromLatin1(gender), QString::fromLatin1(status),
                                                      QString::fromLatin1(type), QString::fromLatin1(on));
                    spouse += QString::number(spouseReliefLine(ya, b));
                    for (const int line : {kWifeLine, kAlimonyLine, kHusbandLine, kDisabledSpouseLine})
                        spouse += yes(reliefRefusal(ya, line, b).isEmpty());
                }
    out << QStringLiteral("%1 spouse %2 rebate with the relief given").arg(ya, spouse);
    for (const SharedReliefLimit& shared : sharedReliefLimits(ya))
        out << QStringLiteral("%1 shared %2 %3 %4")
                   .arg(ya, QString::number(shared.first), QString::number(shared.second), number(shared.limit));
    out << QStringLiteral("%1 incentives %2 %3")
               .arg(ya, number(partnerIncentiveSetOffRate(ya, PartnerIncentive::Schedule7A)),
                    number(partnerIncentiveSetOffRate(ya, PartnerIncentive::IncreasedExports)));
    out << QStringLiteral("%1 joint %2 %3 %4")
               .arg(ya, yes(lifeAndAnnuityShareLimit(ya)), reliefs.jointLimitLabel, selfReliefAmount(ya));
    for (int kind = 0; kind < 3; ++kind)
        out << QStringLiteral("%1 children %2 %3 %4")
                   .arg(ya, QString::number(kind), childReliefAmounts(kind, ya).join(QLatin1Char('/')),
                        number(childReliefPerChild(kind, ya)));
    QString gifts;
    for (int k = 1; k <= 9; ++k)
        gifts += yes(giftLineApplies(ya, k));
    QString within;
    for (const int k : giftLinesWithinLimit(ya))
        within += QString::number(k) + QLatin1Char(',');
    out << QStringLiteral("%1 gifts %2 %3").arg(ya, gifts, within);
    QString rates;
    for (const double r : otherRates(ya))
        rates += number(r) + QLatin1Char(',');
    out << QStringLiteral("%1 rates %2 %3 %4").arg(ya, rates, QString::number(residentCompanyRate(year)),
                                                   QString::number(scaleStart(ya)));
}

QString limitsLine()
{
    return QStringLiteral("limits %1 %2 %3")
        .arg(number(kRebateIncomeLimit), number(kSpecialReliefIncomeLimit), number(kGiftLimitRate));
}

}  // namespace

QByteArray yearFingerprint(int year)
{
    QStringList out;
    out << limitsLine();
    out << QStringLiteral("%1 held %2 follows %3").arg(year).arg(yes(isHeld(year))).arg(lawYear(year));
    addYear(out, year);
    return out.join(QLatin1Char('\n')).toUtf8();
}

QByteArray fingerprint()
{
    QStringList out;
    out << limitsLine();
    for (int year = firstHeldYear(); year <= lastHeldYear() + 1; ++year)
        addYear(out, year);
    return out.join(QLatin1Char('\n')).toUtf8();
}

}  // namespace law
