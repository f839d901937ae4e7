#include "platform/amount.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <cstring>

namespace amount {

namespace {

// The powers of ten a double holds exactly.
constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// std::round (halfway away from zero) without the call: below 2^52 a double's whole part is
// its conversion to a whole number and the rest, worked out exactly, says whether to go one up
// (a zero may come out without its sign). Larger numbers are whole already; they, and a number
// that is none, are left to std::round.
inline double roundHalfAway(double x)
{
    if (!(std::fabs(x) < 4503599627370496.0))
        return std::round(x);
    double whole = static_cast<double>(static_cast<qint64>(x));
    if (std::fabs(x - whole) >= 0.5)
        whole += x < 0 ? -1.0 : 1.0;
    return whole;
}

// The digits of a whole number of units, a point before the last `decimals` of them, thousands
// separators when asked, a minus when asked: written from the last digit back, in one pass.
QString unitsText(quint64 units, int decimals, bool separators, bool negative)
{
    char16_t out[48];
    int k = 48;
    int i = 0;      // digits written
    int group = 0;  // whole digits written since the last separator
    do {
        if (i > decimals) {
            if (separators && group == 3) {
                out[--k] = u',';
                group = 0;
            }
            ++group;
        } else if (i == decimals) {
            if (decimals > 0)
                out[--k] = u'.';
            group = 1;
        }
        out[--k] = static_cast<char16_t>(u'0' + units % 10);
        units /= 10;
        ++i;
    } while (units > 0 || i <= decimals);
    if (negative)
        out[--k] = u'-';
    return QString(reinterpret_cast<const QChar*>(out + k), 48 - k);
}

// unitsText, with the texts of the units written last kept: a computation writes the same few
// figures (0 above all) hundreds of times, and a kept text is shared rather than made again.
QString keptUnitsText(quint64 units, int decimals, bool separators, bool negative)
{
    struct Kept {
        quint64 units = 0;
        signed char decimals = -1;
        bool separators = false;
        bool negative = false;
        QString text;
    };
    thread_local std::array<Kept, 256> kept;
    const size_t slot = static_cast<size_t>(((units * 0x9E3779B97F4A7C15ULL) >> 56) ^
                                            static_cast<quint64>(decimals * 2 + (separators ? 1 : 0))) %
                        kept.size();
    Kept& k = kept[slot];
    if (k.units == units && k.decimals == decimals && k.separators == separators && k.negative == negative)
        return k.text;
    k = {units, static_cast<signed char>(decimals), separators, negative,
         unitsText(units, decimals, separators, negative)};
    return k.text;
}

// The text after a leading currency mark "RM" (in any case) and the blanks after it.
QString withoutCurrency(const QString& t)
{
    if (t.size() >= 2 && t.at(0).toUpper() == QLatin1Char('R') && t.at(1).toUpper() == QLatin1Char('M'))
        return t.mid(2).trimmed();
    return t;
}

// An amount text taken apart: its sign, the amount as written without sign and currency mark,
// and its number.
struct Scan {
    bool ok = false;
    bool negative = false;
    QString written;  // "5,000.00" of "RM 5,000.00", "1,200" of "(1,200)"
    double value = 0.0;
    int wholeDigits = 0;  // without leading zeros
    bool point = false;
    int decimals = 0;  // digits after the point, without trailing zeros
};

// Digits with at most one point; thousands separators only between groups of three digits
// before it, the first group of one to three digits not starting with 0 (a clerk who writes a
// decimal comma, "0,500" or "12,34", is refused rather than read as another number).
bool readDigits(const QString& t, Scan& s)
{
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    auto allDigits = [](const QString& x) {
        for (const QChar c : x)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    if (!allDigits(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return false;
    const QStringList groups = whole.split(QLatin1Char(','));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& g = groups[i];
        if (!allDigits(g))
            return false;
        if (groups.size() > 1) {
            const bool first = i == 0;
            if (first ? (g.isEmpty() || g.size() > 3 || g.at(0) == QLatin1Char('0')) : g.size() != 3)
                return false;
        }
    }
    QString digits = groups.join(QString());
    int leading = 0;
    while (leading < digits.size() && digits.at(leading) == QLatin1Char('0'))
        ++leading;
    s.wholeDigits = static_cast<int>(digits.size()) - leading;
    s.point = point >= 0;
    s.decimals = static_cast<int>(fraction.size());
    while (s.decimals > 0 && fraction.at(s.decimals - 1) == QLatin1Char('0'))
        --s.decimals;
    if (s.point)
        digits += QLatin1Char('.') + fraction;
    bool converted = false;
    s.value = digits.toDouble(&converted);  // QString::toDouble ignores the locale
    return converted && std::isfinite(s.value);
}

Scan scan(const QString& text)
{
    Scan s;
    QString t = withoutCurrency(text.trimmed());
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        s.negative = true;
        t = withoutCurrency(t.mid(1, t.size() - 2).trimmed());
        if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
            return s;  // a sign within brackets: "(-5)" is no amount
    }
    if (t.startsWith(QLatin1Char('-'))) {
        s.negative = !s.negative;
        t = withoutCurrency(t.mid(1).trimmed());
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = withoutCurrency(t.mid(1).trimmed());
    }
    s.written = t;
    s.ok = readDigits(t, s);
    return s;
}

// The amounts stored and worked with are nearly all plain ("12,345.67", "-800", "0.00"): read
// those in one pass without the copies the full reading makes, to the same value (a whole
// number of at most 15 digits divided by a power of ten is rounded once, as the conversion of
// the text is). Anything else, and any text that is no amount, is left to the full reading.
// Whether it took the text or not, the value is the one the full reading gives.
// It reads a text's UTF-16 characters or its UTF-8 bytes alike: every character it takes is one of
// ASCII, which both write as the same one unit, and no unit of any other character is one it takes.
template <typename Unit>
bool readPlainUnits(const Unit* p, qsizetype n, double& value)
{
    if (n == 0 || n > 32)
        return false;
    const Unit* const end = p + n;
    const auto isDigit = [](Unit u) { return u >= Unit('0') && u <= Unit('9'); };
    const bool negative = *p == Unit('-');
    if (negative)
        ++p;
    quint64 digits = 0;
    // The whole part: its first group, then groups of three after separators.
    const Unit* const first = p;
    while (p < end && isDigit(*p))
        digits = digits * 10 + (*p++ - Unit('0'));
    int count = static_cast<int>(p - first);
    if (p < end && *p == Unit(',')) {
        if (count == 0 || count > 3 || *first == Unit('0'))
            return false;
        while (p < end && *p == Unit(',')) {
            ++p;
            if (end - p < 3 || !isDigit(p[0]) || !isDigit(p[1]) || !isDigit(p[2]))
                return false;
            digits = ((digits * 10 + (p[0] - Unit('0'))) * 10 + (p[1] - Unit('0'))) * 10 + (p[2] - Unit('0'));
            p += 3;
            count += 3;
        }
        if (p < end && isDigit(*p))
            return false;
    }
    int decimals = 0;
    if (p < end && *p == Unit('.')) {
        const Unit* const fraction = ++p;
        while (p < end && isDigit(*p))
            digits = digits * 10 + (*p++ - Unit('0'));
        decimals = static_cast<int>(p - fraction);
        count += decimals;
    }
    // Anything else after the digits, no digit at all, or more digits than a whole number below
    // 10^15 holds (leading zeros among them, say) is left to the full reading.
    if (p != end || count == 0 || count > 15)
        return false;
    const double v = static_cast<double>(digits) / kTens[decimals];
    if (v >= kLimit)
        return false;
    value = negative ? -v : v;
    return true;
}

bool readPlain(const QString& text, double& value)
{
    return readPlainUnits(reinterpret_cast<const char16_t*>(text.constData()), text.size(), value);
}

}  // namespace

namespace detail {

double parseInFull(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    if (text.trimmed().isEmpty())
        return 0.0;
    const Scan s = scan(text);
    if (!s.ok || s.value >= kLimit) {
        if (ok)
            *ok = false;
        return 0.0;
    }
    return s.negative ? -s.value : s.value;
}

}  // namespace detail

double parse(const QString& text, bool* ok)
{
    // Most texts a computation reads are "0" (nearly two in three), an empty text or another
    // figure of one digit: read at once. The plain amounts ("30,300", "1234.50", "-800") are read
    // in one pass, and only what is left (blanks, brackets, a currency mark, a text that is no
    // amount) goes through the reading in full, which gives the same value for every text.
    const qsizetype n = text.size();
    if (n <= 1) {
        if (n == 0) {
            if (ok)
                *ok = true;
            return 0.0;
        }
        const char16_t u = text.front().unicode();
        if (u >= u'0' && u <= u'9') {
            if (ok)
                *ok = true;
            return static_cast<double>(u - u'0');
        }
    }
    double plain = 0;
    if (readPlain(text, plain)) {
        if (ok)
            *ok = true;
        return plain;
    }
    return detail::parseInFull(text, ok);
}

double parseUtf8(QByteArrayView text, bool* ok)
{
    // Bytes compared as unsigned: a byte of a character beyond ASCII is never a digit or a mark.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const qsizetype n = text.size();
    if (n == 0 || (n == 1 && bytes[0] >= '0' && bytes[0] <= '9')) {
        if (ok)
            *ok = true;
        return n == 0 ? 0.0 : static_cast<double>(bytes[0] - '0');
    }
    double plain = 0;
    if (readPlainUnits(bytes, n, plain)) {
        if (ok)
            *ok = true;
        return plain;
    }
    return parse(QString::fromUtf8(text), ok);
}

BoxReading readBoxAmount(const QString& text, BoxRule rule, int decimals)
{
    BoxReading r;
    if (text.trimmed().isEmpty()) {
        r.verdict = BoxReading::Amount;
        return r;
    }
    const Scan s = scan(text);
    if (!s.ok) {
        r.text = text.trimmed();
        return r;
    }
    r.text = s.negative && s.value != 0 ? QLatin1Char('-') + s.written : s.written;
    if (s.wholeDigits > kEntryWholeDigits)
        r.verdict = BoxReading::TooLarge;
    else if (s.negative && s.value != 0 && !rule.negative)
        r.verdict = BoxReading::Negative;
    else if (s.point && rule.whole)
        r.verdict = BoxReading::NotWhole;
    else if (decimals >= 0 && s.decimals > decimals)
        r.verdict = BoxReading::TooPrecise;
    else
        r.verdict = BoxReading::Amount;
    if (r.verdict == BoxReading::Amount)
        r.value = s.negative && s.value != 0 ? -s.value : s.value;  // "-0" is zero
    return r;
}

double parseOrZero(const QString& text)
{
    bool ok = false;
    const double v = parse(text, &ok);
    return ok ? v : 0.0;
}

std::optional<double> parsed(const QString& text)
{
    bool ok = false;
    const double v = parse(text, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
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
    // The powers of ten a figure is rounded to are exact numbers: taken from the table, not
    // worked out again for every figure.
    const double scale = decimals >= 0 && decimals <= 6 ? kTens[decimals] : std::pow(10.0, decimals);
    double scaled = value * scale;
    scaled = roundHalfAway(scaled * 1e6) / 1e6;
    const double r = roundHalfAway(scaled) / scale;  // halfway away from zero
    return r == 0.0 ? 0.0 : r;                       // no "-0"
}

namespace {

QString formatAnew(double value, int decimals, bool separators)
{
    const double r = round(value, decimals);
    // A rounded figure of fewer than 16 digits is its number of units (sen, or ringgit), which
    // is the text the general conversion gives, without its cost.
    if (decimals >= 0 && decimals <= 6) {
        const double units = std::fabs(r) * kTens[decimals];
        if (units < 1e15)
            return keptUnitsText(static_cast<quint64>(roundHalfAway(units)), decimals, separators, r < 0);
    }
    QString body = QString::number(std::fabs(r), 'f', decimals);
    if (separators) {
        const int point = body.indexOf(QLatin1Char('.'));
        int end = point < 0 ? body.size() : point;
        for (int i = end - 3; i > 0; i -= 3)
            body.insert(i, QLatin1Char(','));
    }
    return r < 0 ? QLatin1Char('-') + body : body;
}

}  // namespace

// The text of a value is what its bits, the decimals and the separators make of it: the texts
// of the values formatted last are kept by those, and the same value asked for again (a
// computation writes the same few figures, 0 above all, hundreds of times) is given the text
// kept, neither rounded nor written again.
QString format(double value, int decimals, bool separators)
{
    // Zero, the figure a computation writes most, whatever its sign: "0", "0.00", ... (a zero has
    // no separators and no minus).
    if (value == 0.0 && decimals >= 0 && decimals <= 6) {
        static const std::array<QString, 7> zeros = [] {
            std::array<QString, 7> z;
            for (int d = 0; d <= 6; ++d)
                z[static_cast<size_t>(d)] = unitsText(0, d, false, false);
            return z;
        }();
        return zeros[static_cast<size_t>(decimals)];
    }
    struct Kept {
        quint64 bits = 0;
        int decimals = -1;
        bool separators = false;
        bool made = false;
        QString text;
    };
    thread_local std::array<Kept, 256> kept;
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    const size_t slot =
        static_cast<size_t>((((bits ^ (bits >> 29)) * 0x9E3779B97F4A7C15ULL) >> 56) ^
                            static_cast<quint64>(static_cast<unsigned>(decimals) * 2U + (separators ? 1U : 0U))) %
        kept.size();
    Kept& k = kept[slot];
    if (k.made && k.bits == bits && k.decimals == decimals && k.separators == separators)
        return k.text;
    k = {bits, decimals, separators, true, formatAnew(value, decimals, separators)};
    return k.text;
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
    // A figure in whole sen (the nearest double to a number of sen) is that number, trailing
    // zeros of its sen left out: what the fifteen significant digits give, without their cost.
    if (std::fabs(value) < 1e13) {
        const qint64 sen = std::llround(value * 100);
        if (static_cast<double>(sen) / 100.0 == value) {
            const quint64 units = static_cast<quint64>(sen < 0 ? -sen : sen);
            if (units % 100 == 0)
                return keptUnitsText(units / 100, 0, false, sen < 0);
            if (units % 10 == 0)
                return keptUnitsText(units / 10, 1, false, sen < 0);
            return keptUnitsText(units, 2, false, sen < 0);
        }
    }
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
