#pragma once
// The text rules that every official form's fields share: cutting a text into rows of character
// boxes at word boundaries without losing any of it, the sen digits of an amount, whole
// amounts, the dash that marks an empty field, dates, and the joining of addresses and
// telephone numbers. Plain functions, no database, no drawing.

#include "platform/failure.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace formfill {

// A whole number rounded half to even, as the forms' layouts round characters per row.
int HalfEven(double value);

// A text cut for a row of `width` characters.
struct Cut {
    QString first;  // fits the row; may end with the blank it was cut after
    QString rest;   // everything after it, without leading blanks
};

// Cuts the trimmed text so that the first piece fits a row of `width` characters, at a word
// boundary where there is one:
// - when the character at `width` or the one after it is a blank or a comma, the cut falls
//   there: the first `width` characters, and the rest;
// - when the text has no blank, or its first word is longer than the row, the cut is hard after
//   `width` characters and the rest is everything after them;
// - otherwise the first piece ends with the last blank at or before `width`.
// Nothing of the text is ever dropped: first + rest hold every word. A text that fits whole
// comes back as the first piece; a width below 1 leaves everything in the rest.
Cut CutLine(const QString& text, int width);

// A text laid into `rows` rows of `width` characters (2 or 3 rows), cut with CutLine. `fits` is
// false when some of it is left after the last row (those characters are not in `lines`).
struct RowSplit {
    QStringList lines;  // `rows` entries, the unused ones empty
    bool fits = true;
};
RowSplit SplitRows(const QString& text, int width, int rows);

// The amount in sen as digits without a decimal point, at least three of them: 1,234.56 gives
// "123456", 12 gives "1200", 0.05 gives "005", 0 gives "000". A negative amount keeps its minus
// sign ("-500"); `absolute` drops it. Rounded half away from zero to the sen. Nothing when the
// digits (with the minus sign) need more than `maxChars` characters.
std::optional<QString> SenDigits(double amount, bool absolute = false, int maxChars = 12);
// The same for an amount text as stored (empty is 0); nothing when it is not a number.
std::optional<QString> SenDigits(const QString& amountText, bool absolute = false, int maxChars = 12);

// Whole ringgit without separators, rounded half away from zero, "-" before a negative amount.
QString WholeNumber(double amount);
// Two decimals without separators ("1234.50"), as the value lists hold sen amounts.
QString TwoDecimals(double amount);

// A dash in the last box of a row of `width` boxes: width - 1 blanks, then "-". The blanks are
// rounded half to even when the width is not whole; a width below 1 gives "-".
QString DashFill(double width);
// Whether a text marks an empty field: blank, or a dash alone after trimming.
bool IsEmptyMark(const QString& text);

// Dates on the forms: "ddmmyyyy" in the boxes, "dd/mm/yyyy" in the value lists; empty for none.
QString DdMmYyyy(const QDate& date);
QString DdSlashMmYyyy(const QDate& date);

// An identity number as its boxes take it. An identity card number (digits, typed with or
// without dashes or blanks) lies as its digits ("650312-10-5533" gives "650312105533") and is
// well formed when there are twelve of them; a passport or registration number (anything with
// a letter) stays as it was typed. A NULL stays a null text.
struct IdentityText {
    QString text;
    bool wellFormed = true;
};
IdentityText IdentityBoxes(const QString& stored);

// A column's value as text: a NULL or missing value is empty, the text is trimmed. The forms'
// fields never stop at a NULL.
QString TextOf(const QVariant& value);
// A stored amount a form cannot read. The form is not filled rather than print 0 for it, as the
// e-filing data file refuses the item: the text names the item and what it holds.
class AmountError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

// A column's amount: NULL or blank counts 0 (a form never stops at a missing amount); a text
// that is not an amount throws AmountError naming `item` (the column, or the field it fills).
double AmountOf(const QVariant& value, const QString& item);

// An address as the forms print it: the three lines trimmed, joined by ", " (by a blank alone
// after a line that ends with a comma), empty lines left out.
QString JoinAddress(const QString& line1, const QString& line2, const QString& line3);

// A telephone number from its area code (or mobile prefix) and number: the code right-aligned
// in the first three characters, then the number. Either part alone is the result as it stands;
// neither gives a blank. A code longer than three characters is kept whole and `codeFits` set
// false, so that the caller can report the field.
QString JoinPhone(const QString& code, const QString& number, bool* codeFits = nullptr);

}  // namespace formfill
