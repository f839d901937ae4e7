#pragma once
// Amounts as the system stores them: texts in the format of the window that wrote them, read
// as numbers (an empty text is zero, thousands separators allowed, a negative amount may be
// written "-1,234" or "(1,234)"), computed in double precision, and written back in a fixed
// format that never follows the machine's locale.

#include <QString>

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
// letter, or a value of kLimit or more is no amount. An amount may be written as an office
// writes it on paper or in a spreadsheet: after the currency mark "RM" ("RM 5,000.00",
// "-RM500"), which adds nothing to its value.
double parse(const QString& text, bool* ok = nullptr);

// Whether a text reads as a number (an empty text does not).
bool isNumeric(const QString& text);

// What an amount box makes of the whole text it would hold after a key, a paste or a drop.
enum class Entry {
    Amount,      // an amount within the entry limit
    Incomplete,  // not an amount yet, but typing can make it one ("", "1,", "-", "12.")
    Refused,     // can never become one: a character no amount has
    TooLarge,    // more than kEntryWholeDigits whole digits
};
Entry checkEntry(const QString& text);

// The text an amount box keeps of what was typed or pasted: the amount as it is written,
// without the currency mark and the blanks around it, a negative amount in brackets written
// with a minus ("RM 5,000.00" keeps "5,000.00", "(1,200)" keeps "-1,200"). A text that is no
// amount comes back trimmed only.
QString entryText(const QString& text);

// Whether the whole text of an amount box is an amount: the one rule for what a box takes,
// which the box applies to what is typed or pasted and a save can apply to what the box holds.
// An amount is read as an office writes it: digits with thousands separators and at most one
// decimal point, after a currency mark "RM" and the blanks around it, at most kEntryWholeDigits
// whole digits, and negative (a minus, or brackets) only where the box takes a negative amount
// (`takesNegative`). An empty or blank text is the amount 0.
struct BoxReading {
    enum Verdict {
        Amount,       // `value` is the amount; `text` is what the box keeps ("RM 5,000.00": "5,000.00")
        NotAnAmount,  // a letter, an exponent, a currency mark alone, a separator out of place, ...
        Negative,     // an amount, but negative where the box takes none
        TooLarge,     // more than kEntryWholeDigits whole digits
    };
    Verdict verdict = NotAnAmount;
    double value = 0.0;
    QString text;
};
BoxReading readBoxAmount(const QString& text, bool takesNegative);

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
