#pragma once
// What the capital-allowance windows share: their code boxes, their locked display boxes, their
// fixed messages, and the completion of a typed beginning when a code box is left.

#include "taxpayer/lookups.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace ca_ui {

// An editable combo box that never adds what is typed to its list.
QComboBox* NewCodeCombo(QWidget* parent, const char* name);
// A display box only the window writes.
QLineEdit* LockedBox(QWidget* parent, const char* name);

void RecordNotFound();
void NoRecordListed();

// Replaces a typed beginning by the first listed value that begins with it. When none does, says
// "Record not found !", gives the box the focus back and returns false; its text stays. An empty
// box passes.
bool CompleteFromList(QComboBox* box, taxpayer::LookupList list);
// The same over the rates the box itself lists (ascending).
bool CompleteRate(QComboBox* box);

}  // namespace ca_ui
