#include "platform/amount.h"

#include <cmath>

namespace amount {

namespace {

// The text after a leading currency mark "RM" (in any case) and the blanks after it.
QString withoutCurrency(const QString& t)
{
    if (t.size() >= 2 && t.at(0).toUpper() == QLatin1Char('R') && t.at(1).toUpper() == QLatin1Char('M'))
        return t.mid(2).trimmed();
    return t;
}

}  // namespace

double parse(const QString& text, bool* ok)
{
    auto refuse = [ok] {
        if (ok)
            *ok = false;
        return 0.0;
    };
    if (ok)
        *ok = true;
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool negative = false;
    t = withoutCurrency(t);
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = withoutCurrency(t.mid(1, t.size() - 2).trimmed());
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = withoutCurrency(t.mid(1).trimmed());
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = withoutCurrency(t.mid(1).trimmed());
    }
    // Digits with at most one point; thousands separators are allowed between digits before it.
    // Nothing else: the number reader would take exponents, "inf" and "nan" as well.
    QString digits;
    digits.reserve(t.size());
    bool seenPoint = false;
    bool seenDigit = false;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char(',')) {
            const bool between = i > 0 && i + 1 < t.size() && t[i - 1].isDigit() && t[i + 1].isDigit() && !seenPoint;
            if (!between)
                return refuse();
            continue;
        }
        if (c == QLatin1Char('.')) {
            if (seenPoint)
                return refuse();
            seenPoint = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            seenDigit = true;
        } else {
            return refuse();
        }
        digits += c;
    }
    bool converted = false;
    const double v = digits.toDouble(&converted);  // QString::toDouble ignores the locale
    if (!seenDigit || !converted || !std::isfinite(v) || v >= kLimit)
        return refuse();
    return negative ? -v : v;
}

Entry checkEntry(const QString& text)
{
    int wholeDigits = 0;
    bool seenPoint = false;
    const QString t = entryText(text);
    // A currency mark alone is no beginning of an amount that typing could finish.
    if (t.isEmpty() && !text.trimmed().isEmpty())
        return Entry::Refused;
    for (const QChar c : t) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Leading zeros add nothing to the size of the amount.
            if (!seenPoint && (wholeDigits > 0 || c != QLatin1Char('0')))
                ++wholeDigits;
        } else if (c == QLatin1Char('.')) {
            seenPoint = true;
        } else if (c != QLatin1Char(',') && c != QLatin1Char('-') && c != QLatin1Char('+') && c != QLatin1Char('(') &&
                   c != QLatin1Char(')') && c != QLatin1Char(' ')) {
            return Entry::Refused;
        }
    }
    if (wholeDigits > kEntryWholeDigits)
        return Entry::TooLarge;
    return !t.isEmpty() && isNumeric(t) ? Entry::Amount : Entry::Incomplete;
}

QString entryText(const QString& text)
{
    const QString t = text.trimmed();
    QString bare = withoutCurrency(t);
    if (bare.startsWith(QLatin1Char('-')))
        bare = QLatin1Char('-') + withoutCurrency(bare.mid(1).trimmed());
    if (bare.startsWith(QLatin1Char('(')) && bare.endsWith(QLatin1Char(')'))) {
        const QString inner = withoutCurrency(bare.mid(1, bare.size() - 2).trimmed());
        if (isNumeric(inner) && !inner.startsWith(QLatin1Char('-')) && !inner.startsWith(QLatin1Char('+')))
            bare = QLatin1Char('-') + inner;
    }
    return bare;
}

BoxReading readBoxAmount(const QString& text, bool takesNegative)
{
    BoxReading r;
    r.text = entryText(text);
    if (text.trimmed().isEmpty()) {
        r.verdict = BoxReading::Amount;
        return r;
    }
    switch (checkEntry(text)) {
        case Entry::TooLarge:
            r.verdict = BoxReading::TooLarge;
            return r;
        case Entry::Refused:
        case Entry::Incomplete:
            r.verdict = BoxReading::NotAnAmount;
            return r;
        case Entry::Amount:
            break;
    }
    bool ok = false;
    const double value = parse(r.text, &ok);
    if (!ok) {
        r.verdict = BoxReading::NotAnAmount;
        return r;
    }
    if (!takesNegative && r.text.startsWith(QLatin1Char('-'))) {
        r.verdict = BoxReading::Negative;
        return r;
    }
    r.verdict = BoxReading::Amount;
    r.value = value;
    return r;
}

bool isNumeric(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    bool ok = false;
    parse(text, &ok);
    return ok;
}

double round(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    scaled = std::round(scaled * 1e6) / 1e6;
    const double r = std::round(scaled) / scale;  // std::round: halfway away from zero
    return r == 0.0 ? 0.0 : r;                    // no "-0"
}

QString format(double value, int decimals, bool separators)
{
    const double r = round(value, decimals);
    QString body = QString::number(std::fabs(r), 'f', decimals);
    if (separators) {
        const int point = body.indexOf(QLatin1Char('.'));
        int end = point < 0 ? body.size() : point;
        for (int i = end - 3; i > 0; i -= 3)
            body.insert(i, QLatin1Char(','));
    }
    return r < 0 ? QLatin1Char('-') + body : body;
}

QString formatWhole(double value)
{
    return format(value, 0, true);
}

QString formatTwo(double value)
{
    return format(value, 2, true);
}

QString plain(double value, int maxDecimals)
{
    QString s = format(value, maxDecimals, false);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString general(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // Only amounts beyond any figure's range get here; keep them readable as numbers.
        s = QString::number(value, 'f', 6);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

}  // namespace amount
