// A core file that returns its refusal as a value; the window shows it with msgbox::Show(box)
// (a call named in a comment is no call).
#include "platform/msgbox.h"

#include <optional>

std::optional<msgbox::Box> entryRefused(double amount)
{
    if (amount < 0)
        return msgbox::Box{QStringLiteral("Amount expected !"), msgbox::vbInformation, msgbox::kCaution};
    return std::nullopt;
}
