#pragma once
// Amounts as the system stores them: texts in the format of the window that wrote them, read
// as numbers (an empty text is zero, thousands separators allowed, a negative amount may be
// written "-1,234" or "(1,234)"), computed in double precision, and written back in a fixed
// format that never follows the machine's locale.

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace amount {

// No amount the system reads reaches 10^15 ringgit: below it a sum of entered amounts still
// holds its sen, beyond it a text is damaged data rather than a figure.
inline constexpr double kLimit = 1e15;
// An amount typed or pasted into a box has at most twelve whole digits (below 10^12 ringgit),
// more than any box of a return holds, so that the figures worked out from many of them stay
// well inside kLimit.
inline constexpr int kEntryWholeDigits = 12;

// The value of an amount text; an empty or blank text is 0. Sets *ok to false (and returns 0)
// for a text that is not a plain decimal amount: an exponent ("1e5"), "nan", "inf", any other
// letter, a thousands separator anywhere but between groups of three digits ("12,34", "5,00",
// "1,2", "0,500"), or a value of kLimit or more is no amount. An amount may be written as an
// office writes it on paper or in a spreadsheet: after the currency mark "RM" ("RM 5,000.00",
// "-RM500"), which adds nothing to its value.
double parse(const QString& text, bool* ok = nullptr);
// The same reading of a text given as its UTF-8 characters (a stored amount as a database keeps
// it): the value and the verdict parse gives for QString::fromUtf8 of them, the plain amounts read
// without a text being made.
double parseUtf8(QByteArrayView text, bool* ok = nullptr);

// Whether a text holds nothing but white space (an empty text does): what `text.trimmed().isEmpty()`
// says, without the trimmed copy.
inline bool isBlank(const QString& text)
{
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

namespace detail {
// parse read character by character through the reading in full, without the quick readings of
// the commonest texts: the reference those must give the same as, value and refusal alike.
double parseInFull(const QString& text, bool* ok = nullptr);
}  // namespace detail

// The value of an amount text as parse reads it, 0 for a text that is no amount: for figures
// read where a text that is no amount counts as none.
double parseOrZero(const QString& text);
// The value of an amount text as parse reads it; none for a text that is no amount.
std::optional<double> parsed(const QString& text);
// The number a text begins with, as a key, an order or a rate box reads it ("12.5" is 12.5,
// "14abc" 14, "1,000" 1); 0 when it begins with none.
double leadingNumber(const QString& text);

// Whether a text reads as a number (an empty text does not).
bool isNumeric(const QString& text);

// What a box takes besides a positive amount.
struct BoxRule {
    bool negative = false;  // a negative amount (a minus, or brackets)
    bool whole = false;     // nothing but whole numbers (a count of days, a whole-number rate)
};

// The whole text of an amount box read: the one rule for what a box takes, applied when the
// box is left, on Enter and at the save, to what was typed and to what was pasted alike.
// An amount is read as an office writes it: digits with thousands separators between groups of
// three and at most one decimal point, after a currency mark "RM" and the blanks around it, at
// most kEntryWholeDigits whole digits, negative only where the rule takes it. An empty or blank
// text is the amount 0.
struct BoxReading {
    enum Verdict {
        Amount,       // `value` is the amount; `text` is how the box shows it ("RM 5,000.00": "5,000.00")
        NotAnAmount,  // a letter, an exponent, a currency mark alone, a separator out of place, ...
        Negative,     // an amount, but negative where the box takes none
        TooLarge,     // more than kEntryWholeDigits whole digits
        NotWhole,     // an amount with a decimal point where the box takes whole numbers only
        TooPrecise,   // an amount with more decimals than the box keeps ("25,000.50" where it keeps
                      // whole ringgit): it would be stored rounded
    };
    Verdict verdict = NotAnAmount;
    double value = 0.0;
    QString text;  // the amount as written without the currency mark, a negative one with a minus
};
// `decimals` is how many decimals the box keeps (-1: the amount as written): an amount with more,
// other than zeros, is refused, never rounded ("25,000.00" is 25,000 in a box of whole ringgit,
// "25,000.50" is refused there).
BoxReading readBoxAmount(const QString& text, BoxRule rule = {}, int decimals = -1);

// Rounds to `decimals` places; a value exactly halfway goes away from zero. Noise below the
// sixth place of the rounded unit (as in 2.675 held in binary) does not decide the direction.
double round(double value, int decimals = 0);

// "1,234" / "-1,234": whole ringgit with thousands separators, rounded.
QString formatWhole(double value);
// "1,234.50": two decimals with thousands separators, rounded.
QString formatTwo(double value);
// Any number of decimals, with or without thousands separators.
QString format(double value, int decimals, bool separators = true);
// The plain number without separators ("1234.5", "-12", "0"), for texts that a reader parses.
QString plain(double value, int maxDecimals = 2);
// The number's ordinary text as BASIC converts a number to text: up to 15 significant digits,
// no separators, no trailing zeros ("1234.567", "15", "-0.5"). For figures that a step writes
// in plain form without rounding them first.
QString general(double value);

}  // namespace amount
