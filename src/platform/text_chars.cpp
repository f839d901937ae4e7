/*
 * Walks UTF-16 text by code point to find, drop or name unwanted characters, and cuts text without
 * splitting a surrogate pair. One walker feeds both the search and the filter, and both judge by
 * the same test, so filtered text has nothing left for the search to find under the same line
 * setting.
 */
#include "platform/text_chars.h"

namespace text {

bool isDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isUnwanted(char32_t c, bool lines)
{
    if (c == U'\t' || c == U'\n' || c == U'\r')
        return !lines;
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    if (isDirectionControl(c))
        return true;
    // The walker joins valid pairs into values from 0x10000 up, so only a lone half lands in this
    // range.
    if (c >= 0xD800 && c < 0xE000)
        return true;
    if (c >= 0xFDD0 && c <= 0xFDEF)
        return true;
    // The mask ignores the lowest bit and the plane: 0x1FFFE and 0x1FFFF both give 0xFFFE.
    return (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF;
}

namespace {

// Each code point of the text with the units it takes; a lone surrogate is a code point of its
// own.
template <class Visit>
void eachCodePoint(const QString& text, Visit visit)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            if (!visit(QChar::surrogateToUcs4(c, text.at(i + 1)), i, 2))
                return;
            i += 2;
        } else {
            if (!visit(static_cast<char32_t>(c.unicode()), i, 1))
                return;
            ++i;
        }
    }
}

}  // namespace

std::optional<char32_t> firstUnwanted(const QString& text, bool lines)
{
    std::optional<char32_t> found;
    eachCodePoint(text, [&](char32_t c, qsizetype, int) {
        if (isUnwanted(c, lines))
            found = c;
        // False ends the walk, so a later match cannot replace the first.
        return !found;
    });
    return found;
}

QString withoutUnwanted(const QString& text, bool lines)
{
    // Unchanged text goes back sharing its characters, which sameText recognises without reading
    // them.
    if (!firstUnwanted(text, lines))
        return text;
    QString out;
    out.reserve(text.size());
    eachCodePoint(text, [&](char32_t c, qsizetype at, int units) {
        if (!isUnwanted(c, lines))
            out += text.mid(at, units);
        return true;
    });
    return out;
}

QString codeOf(char32_t c)
{
    return QStringLiteral("U+%1").arg(
        QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

qsizetype wholeCut(const QString& text, qsizetype n)
{
    if (n <= 0)
        return 0;
    if (n >= text.size())
        return text.size();
    // Here 0 < n < size, so both indexes are valid. With "a" and one pair, n = 2 gives 1.
    return text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate() ? n - 1 : n;
}

QString leftWhole(const QString& text, qsizetype n)
{
    return text.left(wholeCut(text, n));
}

QString midWhole(const QString& text, qsizetype n)
{
    return text.mid(wholeCut(text, n));
}

}  // namespace text
