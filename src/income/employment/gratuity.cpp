#include "income/employment/gratuity.h"

#include "law/law.h"
#include "platform/amount.h"

#include <vector>

namespace employment {

namespace yr = law;

ServicePeriod servicePeriod(const QDate& from, const QDate& to)
{
    ServicePeriod p;
    if (!from.isValid() || !to.isValid() || to < from)
        return p;
    // Both days are days of service: a month is complete when the day of the month service began
    // comes round again by the day after the last (1 January 2016 to 31 December 2019 is 48
    // months, 4 years), as the exemption counts completed years of service.
    const QDate end = to.addDays(1);
    int months = (end.year() - from.year()) * 12 + (end.month() - from.month());
    while (months > 0 && from.addMonths(months) > end)
        --months;
    p.years = months / 12;
    p.months = months % 12;
    return p;
}

std::optional<GratuityRefusal> checkGratuity(const QString& totalText, const QDate& from, const QDate& to,
                                             const QString& ya)
{
    bool ok = false;
    const double total = amount::parse(totalText, &ok);
    if (!ok || totalText.trimmed().isEmpty())
        return GratuityRefusal{QStringLiteral("Invalid Total Gratuity amount !"), QStringLiteral("txtTotalGratuity")};
    if (total <= 0)
        return std::nullopt;
    const int year = static_cast<int>(yr::val(ya));
    if (to.year() > year)
        return GratuityRefusal{QStringLiteral("Invalid Period of Service !"), QStringLiteral("dtpPeriodService(1)")};
    if (to.year() != year)
        return GratuityRefusal{QStringLiteral("Year of To Period of Service must be same with Year of Assessment !"),
                               QStringLiteral("dtpPeriodService(1)")};
    if (from.daysTo(to) <= 0)
        return GratuityRefusal{QStringLiteral("Invalid Period of Service !"), QStringLiteral("dtpPeriodService(0)")};
    return std::nullopt;
}

namespace {

// Amounts for the shares (fractions of the total that add up to 1), rounded so that the
// rounded amounts add up to the rounded total: each line takes the rounded running sum less
// what the lines before it took.
std::vector<double> roundedShares(double total, const std::vector<double>& fractions)
{
    std::vector<double> out;
    double running = 0;
    double taken = 0;
    for (double f : fractions) {
        running += total * f;
        const double upTo = amount::round(running);
        out.push_back(upTo - taken);
        taken = upTo;
    }
    return out;
}

// The years of the lines: the earlier years of service from line 1 up, the year of assessment
// on the last line, the lines between them empty (0).
std::array<int, kGratuityLines> lineYears(int firstYear, int year, int lineCount, int lookBack)
{
    std::array<int, kGratuityLines> years{};
    int y = firstYear;
    if (year - y > lookBack)
        y = year - lookBack;
    for (int k = 1; k <= lineCount; ++k) {
        if (y == year) {
            years[lineCount - 1] = year;
            break;
        }
        years[k - 1] = y++;
    }
    return years;
}

// The lines that carry a year, and each one's share of the gratuity: by the days of the service
// from `from` to `to` that fall in its year (`byPeriod`), else an equal share.
struct YearShares {
    std::vector<int> used;  // line indexes that carry a year
    std::vector<double> fractions;
    std::vector<qint64> lineDays;  // by period: the days of each line's year
};

YearShares yearShares(const std::array<int, kGratuityLines>& years, int lineCount, bool byPeriod, const QDate& from,
                      const QDate& to)
{
    const qint64 days = from.daysTo(to) + 1;
    YearShares out;
    for (int k = 0; k < lineCount; ++k) {
        if (years[k] == 0)
            continue;
        out.used.push_back(k);
        if (!byPeriod) {
            out.fractions.push_back(1.0 / lineCount);
            continue;
        }
        const QDate first(years[k], 1, 1);
        const QDate last(years[k], 12, 31);
        const QDate start = from > first ? from : first;
        const QDate end = to < last ? to : last;
        const qint64 d = start.daysTo(end) + 1;
        out.lineDays.push_back(d);
        out.fractions.push_back(static_cast<double>(d) / static_cast<double>(days));
    }
    return out;
}

}  // namespace

QString equalSharesCaption(const QString& ya)
{
    return QStringLiteral("Apportion to %1 years *").arg(yr::gratuityEqualShares(ya));
}

GratuityApportionment BuildGratuityApportionment(const QString& totalText, const QDate& from, const QDate& to,
                                                 const QString& ya)
{
    GratuityApportionment a;
    const double total = amount::parse(totalText);
    if (total <= 0 || !from.isValid() || !to.isValid())
        return a;
    const int year = static_cast<int>(yr::val(ya));
    const int calendarYears = to.year() - from.year() + 1;
    const bool byPeriod = calendarYears <= yr::gratuityPeriodMethodYears(ya);
    a.method = byPeriod ? 1 : 2;
    a.lineCount = byPeriod ? kGratuityLines : yr::gratuityEqualShares(ya);
    const int lookBack = byPeriod ? kGratuityLines - 1 : a.lineCount - 1;

    const std::array<int, kGratuityLines> years = lineYears(from.year(), year, a.lineCount, lookBack);
    const YearShares shares = yearShares(years, a.lineCount, byPeriod, from, to);
    const std::vector<int>& used = shares.used;
    const std::vector<qint64>& lineDays = shares.lineDays;
    if (byPeriod)
        a.completeDays = static_cast<qint32>(from.daysTo(to) + 1);
    const std::vector<double> amounts = roundedShares(total, shares.fractions);

    for (int k = 0; k < a.lineCount; ++k)
        a.lines[k].number = QString::number(k + 1);
    for (size_t i = 0; i < used.size(); ++i) {
        GratuityLine& l = a.lines[used[i]];
        l.year = QString::number(years[used[i]]);
        l.amount = amount::formatWhole(amounts[i]);
        l.ya = l.year;
        if (byPeriod) {
            l.period = QString::number(lineDays[i]);
            l.computation = QStringLiteral("%1 / %2  * %3").arg(lineDays[i]).arg(a.completeDays).arg(totalText);
        } else {
            l.period = QStringLiteral("1");
            l.computation = QStringLiteral("1 / %1 * %2").arg(a.lineCount).arg(totalText);
        }
    }
    // Six equal shares reach back beyond the five preceding years: the first stands for the
    // years before the second's.
    if (!byPeriod && a.lineCount == kGratuityLines && used.size() > 1)
        a.lines[used[0]].ya = a.lines[used[1]].year + QStringLiteral("(PY)");
    if (years[a.lineCount - 1] == year)
        a.yearAmount = a.lines[a.lineCount - 1].amount;
    return a;
}

}  // namespace employment
