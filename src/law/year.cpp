#include "law/year.h"

#include "platform/amount.h"

#include <algorithm>
#include <cmath>

namespace law {

double val(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    int start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit())
            ++i;
    }
    // Mostly a year or a rate, read as an amount is; what an amount cannot be (a number of 1e15
    // or more) by the general conversion.
    const QString number = text.mid(start, i - start);
    bool plain = false;
    const double amount = amount::parse(number, &plain);
    if (plain)
        return amount;
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

int yearOf(const QString& ya)
{
    // A year as it is nearly always written, four plain digits and nothing else, is read at once
    // (a computation asks for the law of its year some hundreds of times).
    if (ya.size() == 4) {
        int year = 0;
        bool digits = true;
        for (const QChar c : ya) {
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
            year = year * 10 + (c.unicode() - u'0');
        }
        if (digits)
            return year;
    }
    const double v = val(ya);
    // A text that holds no year, or a number no year could be, is no year at all.
    if (!(v > 0 && v < 10000))
        return 0;
    return static_cast<int>(std::floor(v));
}

bool isHeld(int year)
{
    return year >= firstHeldYear() && year <= lastHeldYear();
}

bool isHeld(const QString& ya)
{
    return isHeld(yearOf(ya));
}

int lawYear(int year)
{
    return std::clamp(year, firstHeldYear(), lastHeldYear());
}

int lawYear(const QString& ya)
{
    return lawYear(yearOf(ya));
}

QString notice(const QString& ya)
{
    const int year = yearOf(ya);
    if (isHeld(year))
        return {};
    const QString shown = year > 0 ? QString::number(year) : ya.trimmed();
    return QStringLiteral("The law of YA %1 is not in this program: figures follow YA %2; check them.")
        .arg(shown)
        .arg(lawYear(year));
}

int basisYear(int year)
{
    // Income was assessed on the preceding year's until the current-year basis of YA 2000.
    return year >= 2000 ? year : year - 1;
}

std::optional<DatePeriod> basisPeriodDates(const QString& ya)
{
    const int year = static_cast<int>(val(ya));
    if (year < 1900 || year > 9999)
        return std::nullopt;
    const int basis = basisYear(year);
    return DatePeriod{QDate(basis - 1, 1, 1), QDate(basis, 12, 31)};
}

std::optional<DatePeriod> basisYearDates(const QString& ya)
{
    const std::optional<DatePeriod> accounts = basisPeriodDates(ya);
    if (!accounts)
        return std::nullopt;
    return DatePeriod{QDate(accounts->to.year(), 1, 1), accounts->to};
}

}  // namespace law
