#pragma once
// Controls that the headers of the income entry windows share: an editable combo box that
// lists its choices when it drops down, and a box with its lookup toolbar beside it.

#include <QString>

class DropDownCombo;
class QWidget;

namespace income_ui {

// An editable combo box that never adds what is typed to its list.
DropDownCombo* NewEntryCombo(QWidget* parent, const QString& name);
// `box` with `bar` at its right, in one widget of `parent`.
QWidget* WithLookupBar(QWidget* parent, QWidget* box, QWidget* bar);

}  // namespace income_ui
