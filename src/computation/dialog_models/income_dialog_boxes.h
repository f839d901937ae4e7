#pragma once
// What the income dialogs' models share and nothing else includes: the whole-ringgit text of a
// figure, the box that stops a dialog, and the rules of a box left empty or without a number.

#include "computation/dialog_models/allowance_dialogs.h"
#include "platform/amount.h"
#include "platform/msgbox.h"

#include <QString>

#include <string_view>

namespace computation::income_boxes {

inline QString whole(double v)
{
    return amount::formatWhole(v);
}

// A refusal the dialog tells its window, with the critical icon.
inline void critical(const DialogBoxes& b, const QString& text, const QString& title = {})
{
    b.told({text, msgbox::vbCritical, title});
}

inline bool isNum(const QString& text)
{
    return amount::isNumeric(text);
}

// An empty box becomes "0" (which runs its rule again); true when the caller's rule goes on.
inline bool blankToZero(DialogBoxes& b, std::string_view box)
{
    if (b.text(box).isEmpty()) {
        b.set(box, QStringLiteral("0"));
        return false;
    }
    return true;
}

// A box left: empty or no number becomes "0", then whole ringgit.
inline void wholeOrZero(DialogBoxes& b, std::string_view box)
{
    if (!isNum(b.text(box)))
        b.set(box, QStringLiteral("0"));
    b.set(box, whole(amount::parse(b.text(box))));
}

}  // namespace computation::income_boxes
