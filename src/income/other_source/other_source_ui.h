#pragma once
// Small pieces the other-source windows share: amount boxes, date pickers and the texts of
// their dates, and the key filter of amount boxes.

#include <QDate>
#include <QString>

#include <optional>

class QDateEdit;
class QLineEdit;
class QWidget;

namespace osui {

// A right-aligned amount box; a locked one is read-only, grey and skipped by the Tab key.
QLineEdit* NewAmountBox(QWidget* parent, const QString& name, bool locked);
void SetLocked(QLineEdit* box, bool locked);
// A date picker showing "dd MMM yyyy" with English month names.
QDateEdit* NewDatePicker(QWidget* parent, const QString& name);

// Dates as the lists hold them: "dd MMM yyyy".
QString DateText(const QDate& date);
std::optional<QDate> DateOf(const QString& text);

// An amount box takes digits, comma, point and backspace, not the minus sign, however the text
// arrives (typed or pasted); a refused key beeps.
void AmountKeys(QLineEdit* box);

}  // namespace osui
