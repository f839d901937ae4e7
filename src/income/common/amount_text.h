#pragma once
// The text an amount box shows once it is left: the number in the box's format, or zero in that
// format for an empty text or one that is no number.

#include <QString>

namespace income {

// Two decimals with thousands separators ("1,234.50"); "0.00" for no number.
QString TwoDecimals(const QString& text);
// Whole ringgit with thousands separators, halves away from zero ("1,235"); "0" for no number.
QString WholeRinggit(const QString& text);

}  // namespace income
