#pragma once
// The reference combos of the data-entry windows: each filler empties the combo and fills it
// with the items of RefreshModule.h. They throw db::DbError, leaving the items added before
// the error.

class QComboBox;

void FillCARateCombo(QComboBox* combo);
void FillCountryCombo(QComboBox* combo);
void FillStateCombo(QComboBox* combo);
void FillBankCombo(QComboBox* combo);
void FillCACategoryCombo(QComboBox* combo);
void FillPropertyTypeCombo(QComboBox* combo);
void FillBankCodeCombo(QComboBox* combo);

// Refills a combo with `fill` and puts back the text it showed, trimmed: what a window does to
// the combo of the window that opened it once a new code is stored.
void RefillKeepingText(QComboBox* combo, void (*fill)(QComboBox*));
