#include "partnership/windows/ProfileFields.h"

#include "platform/msgbox.h"
#include "shell/lookups/MduOmbri.h"

namespace partnership {

void FilterRefNoKey(int& key)
{
    if (key == '\'' || key == ',' || key == '"' || key == '(' || key == ')' || key == '-') {
        key = kRefusedKey;
        msgbox::Beep();
    }
}

void FilterCountKey(int& key)
{
    if (!((key >= '0' && key <= '9') || key == ',' || key == '.' || key == 8)) {
        key = kRefusedKey;
        msgbox::Beep();
    }
}

}  // namespace partnership
