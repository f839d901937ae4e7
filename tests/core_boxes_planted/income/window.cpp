// A window shows what the core returned.
#include "platform/msgbox.h"

#include <optional>

std::optional<msgbox::Box> entryRefused(double amount);

bool saveClicked(double amount)
{
    if (const auto box = entryRefused(amount)) {
        msgbox::Show(*box);
        return false;
    }
    return true;
}
