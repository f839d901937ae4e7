#pragma once
// Characters that no text of the program may hold, and cuts of a text that never split a
// character.
//
// A text typed or pasted into a box, or written into a file another program reads (an e-filing
// data file), holds no control character but tab and line breaks where lines are allowed, and
// no non-character: an XML reader refuses a whole file for one of them, and an account id that
// holds one can never be typed again. Nor does it hold a control of the writing direction (an
// embedding, an override or an isolate): the order of every script's letters follows from the
// letters themselves, and an override that a name carried reversed the title of the main window
// and the line of the e-filing file it stood in.
//
// Characters beyond the Basic Multilingual Plane (some Chinese names) take two UTF-16 units, a
// surrogate pair: a cut after a number of units steps back before a pair it would split.

#include <QString>

#include <optional>

namespace text {

// Whether two texts hold the same characters: one text shared by both (the same characters at the
// same place) at once, without reading them; figures and statements written again from a kept
// text are mostly such.
inline bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// A control character (U+0000 to U+001F, U+007F to U+009F) other than the line breaks and tab
// that `lines` allows, a non-character (U+FDD0 to U+FDEF, and the last two code points of every
// plane, U+FFFE and U+FFFF among them), a surrogate that stands alone, or a direction control.
bool isUnwanted(char32_t c, bool lines);
// An embedding, override or isolate of the writing direction, or the end of one (U+202A to
// U+202E, U+2066 to U+2069). The marks U+200E, U+200F and U+061C are none: they only lean the
// blanks and signs beside them, and reverse nothing.
bool isDirectionControl(char32_t c);
// The first unwanted character of a text, if any.
std::optional<char32_t> firstUnwanted(const QString& text, bool lines);
// The text without its unwanted characters.
QString withoutUnwanted(const QString& text, bool lines);
// "U+000B", as a message names a character.
QString codeOf(char32_t c);

// Where a cut after at most `n` UTF-16 units falls: `n`, or `n - 1` when unit n - 1 opens a pair.
qsizetype wholeCut(const QString& text, qsizetype n);
// The first units of the text up to the cut, and the rest from it.
QString leftWhole(const QString& text, qsizetype n);
QString midWhole(const QString& text, qsizetype n);

// Whether two texts are the same but for letter case, as QString::compare with
// Qt::CaseInsensitive finds them: the names of tables and columns are looked up so thousands of
// times a run, and most differ from the one sought at their first few plain letters.
inline bool sameButCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const QChar* x = a.data();
    const QChar* y = b.data();
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t p = x[i].unicode();
        char16_t q = y[i].unicode();
        if (p == q)
            continue;
        if (p >= 0x80 || q >= 0x80)
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
        if (p >= u'A' && p <= u'Z')
            p = static_cast<char16_t>(p + 32);
        if (q >= u'A' && q <= u'Z')
            q = static_cast<char16_t>(q + 32);
        if (p != q)
            return false;
    }
    return true;
}

}  // namespace text
