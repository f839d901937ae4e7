#pragma once
// The boxes of one address in a profile window (a taxpayer's or a partnership's): its three
// lines, postcode, city and state, and the lookup bar beside them.
#include "shell/forms/WidgetsFwd.h"

namespace tpui {
class LookupBar;

struct AddressBoxes {
    QLineEdit* line1 = nullptr;
    QLineEdit* line2 = nullptr;
    QLineEdit* line3 = nullptr;
    QLineEdit* postcode = nullptr;
    QLineEdit* city = nullptr;
    DropDownCombo* state = nullptr;
    LookupBar* toolbar = nullptr;
};
}  // namespace tpui
