#pragma once
// Dates of record lines: the windows hold them as "dd MMM yyyy" texts (empty for none), the
// tables as dates (null for none).

#include <QString>
#include <QVariant>

namespace income {

// A stored date as a line shows it; empty for a null.
QString StoredDateText(const QVariant& stored);
// A line's date text as the value to store; null when blank or no date.
QVariant DateValue(const QString& text);

}  // namespace income
