// A core file that shows its refusal itself: the check names it.
#include "platform/msgbox.h"

bool entryFits(double amount)
{
    if (amount < 0) {
        msgbox::MsgBox(QStringLiteral("Amount expected !"), msgbox::vbInformation, msgbox::kCaution);
        return false;
    }
    return true;
}
