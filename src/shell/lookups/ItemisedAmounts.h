#pragma once
// The lines of an itemised amount. A calling window keeps the lines of all its itemised
// amounts in one list; each row carries the item-type code of the amount it belongs to:
//   row text = type, cell 1 = line number, cell 2 = item, cell 3 = amount, cell 4 = tax rate
//   ("0" when unused), cells 5 to 7 on pension lines only: "E", employer number, EA choice.
// The dialog works on the lines of one type: cells 1 item, 2 amount, 3 rate and, on pension
// lines, 4 "E", 5 employer number, 6 EA choice (absent when none was chosen).

#include <QString>
#include <QStringList>

#include <vector>

namespace itemised {

// A row of the caller's list: element 0 is the row text, element i is cell i.
using CallerRow = QStringList;

struct Line {
    QString number;
    QStringList cells;  // cells[0] is cell 1
    bool isPension() const { return cells.size() >= 4; }
};

// The lines of `type` (compared trimmed) in the caller's rows; the rate is read only when the
// rate column is shown, else "0".
std::vector<Line> LinesOfType(const std::vector<CallerRow>& rows, const QString& type, bool rateShown);

// The caller's rows with those of `type` replaced by `lines`, which follow the rows of the
// other types.
std::vector<CallerRow> ReplaceLinesOfType(const std::vector<CallerRow>& rows, const QString& type,
                                          const std::vector<Line>& lines, bool rateShown);

// Sum of the amounts, rounded to two decimals after each addition; "1,234.56", "0.00".
double Total(const std::vector<Line>& lines);
QString TotalText(const std::vector<Line>& lines);

// The decimals of a line's amount: two for types "3" and "5", none (whole ringgit) for the others.
int AmountDecimals(const QString& type);
// An amount box left by the user: in the decimals of its type, with thousands separators;
// `fallback` when the text is not a number.
QString AmountOnLeave(const QString& text, const QString& type, const QString& fallback);

// Whether the rate box takes a negative rate: for type "8" only (the amount box always does).
bool RateTakesNegative(const QString& type);

// Whether the taxpayer with that reference number is a non-resident (main database).
bool IsNonResidentTaxpayer(const QString& refNo);

// Titles that show the optional fields.
inline constexpr const char* kRateTitle = "Any Other Gains or Profits";
inline constexpr const char* kPensionTitle = "Pension, Annuities or Other Periodic Payments";

}  // namespace itemised
