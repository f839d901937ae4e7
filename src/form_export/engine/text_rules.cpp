#include "form_export/engine/text_rules.h"

#include "platform/amount.h"
#include "platform/text_chars.h"

#include <algorithm>
#include <cmath>

namespace formfill {

int HalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

namespace {

bool isBreak(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',');
}

QString leftTrimmed(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

}  // namespace

Cut CutLine(const QString& text, int width)
{
    const QString s = text.trimmed();
    if (width < 1)
        return {QString(), s};
    if (s.size() <= width)
        return {s, QString()};
    // Positions count from 1: a = s[width], b = s[width + 1].
    const QChar a = s.at(width - 1);
    const QChar b = s.at(width);
    // A character beyond the basic plane (two units) is never cut in half; a row of one box
    // still takes one whole character, so that a cut always moves on.
    const auto hard = [&]() -> Cut {
        const qsizetype at = std::max<qsizetype>(text::wholeCut(s, width), s.at(0).isHighSurrogate() ? 2 : 1);
        return {s.left(at), leftTrimmed(s.mid(at))};
    };
    if (isBreak(a) || isBreak(b))
        return hard();
    const qsizetype firstBlank = s.indexOf(QLatin1Char(' '));  // 0-based
    if (firstBlank < 0 || firstBlank + 1 >= width)
        return hard();
    // The last blank at or before position `width` (only blanks count here).
    qsizetype q = width - 1;
    while (q >= 0 && s.at(q) != QLatin1Char(' '))
        --q;
    return {s.left(q + 1), leftTrimmed(s.mid(q + 1))};
}

RowSplit SplitRows(const QString& text, int width, int rows)
{
    RowSplit out;
    for (int i = 0; i < rows; ++i)
        out.lines << QString();
    QString rest = text.trimmed();
    for (int i = 0; i < rows && !rest.isEmpty(); ++i) {
        if (rest.size() <= width || i == rows - 1) {
            out.lines[i] = text::leftWhole(rest, width);
            out.fits = rest.size() <= width;
            rest.clear();
            break;
        }
        const Cut c = CutLine(rest, width);
        out.lines[i] = c.first;
        rest = c.rest.trimmed();
    }
    return out;
}

std::optional<QString> SenDigits(double amount, bool absolute, int maxChars)
{
    // Beyond 1e15 no form has room, and the sen would not be exact in a double.
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e15)
        return std::nullopt;
    const double rounded = amount::round(absolute ? std::fabs(amount) : amount, 2);
    const qint64 sen = std::llround(rounded * 100.0);
    const bool negative = sen < 0;
    QString digits = QString::number(negative ? -sen : sen);
    while (digits.size() < 3)
        digits.prepend(QLatin1Char('0'));
    if (negative)
        digits.prepend(QLatin1Char('-'));
    if (digits.size() > maxChars)
        return std::nullopt;
    return digits;
}

std::optional<QString> SenDigits(const QString& amountText, bool absolute, int maxChars)
{
    bool ok = true;
    const double v = amount::parse(amountText, &ok);
    if (!ok)
        return std::nullopt;
    return SenDigits(v, absolute, maxChars);
}

QString WholeNumber(double amount)
{
    return amount::format(amount, 0, false);
}

QString TwoDecimals(double amount)
{
    return amount::format(amount, 2, false);
}

QString DashFill(double width)
{
    const int blanks = HalfEven(width - 1);
    return QString(blanks > 0 ? blanks : 0, QLatin1Char(' ')) + QLatin1Char('-');
}

bool IsEmptyMark(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("-");
}

QString DdMmYyyy(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("ddMMyyyy")) : QString();
}

QString DdSlashMmYyyy(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

IdentityText IdentityBoxes(const QString& stored)
{
    QString digits;
    for (const QChar c : stored) {
        if (c.isDigit())
            digits += c;
        else if (c != QLatin1Char('-') && !c.isSpace())
            return {stored, true};  // a letter or a sign: not an identity card number
    }
    if (digits.isEmpty())
        return {stored, true};
    return {digits, digits.size() == 12};
}

QString TextOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString().trimmed();
}

double AmountOf(const QVariant& value, const QString& item)
{
    if (!value.isValid() || value.isNull())
        return 0;
    const QString text = value.toString();
    bool ok = true;
    const double v = amount::parse(text, &ok);
    if (!ok)
        throw AmountError(QStringLiteral("%1 holds \"%2\", which is not an amount.").arg(item, text));
    return v;
}

QString JoinAddress(const QString& line1, const QString& line2, const QString& line3)
{
    QString t;
    for (const QString& raw : {line1, line2, line3}) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (!t.isEmpty())
            t += t.endsWith(QLatin1Char(',')) ? QStringLiteral(" ") : QStringLiteral(", ");
        t += line;
    }
    return t;
}

QString JoinPhone(const QString& code, const QString& number, bool* codeFits)
{
    if (codeFits)
        *codeFits = true;
    if (code.isNull() && number.isNull())
        return QStringLiteral(" ");
    if (code.isNull())
        return number;
    if (number.isNull())
        return code;
    const QString c = code.trimmed();
    if (c.size() > 3 && codeFits)
        *codeFits = false;
    const qsizetype pad = c.size() < 3 ? 3 - c.size() : 0;
    return QString(pad, QLatin1Char(' ')) + c + number.trimmed();
}

}  // namespace formfill
