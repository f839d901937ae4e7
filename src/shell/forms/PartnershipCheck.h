#pragma once
// The windows' check of the partnership connection before a partnership window or report opens.

#include "platform/msgbox.h"
#include "session/PartnershipConnection.h"

// True when the partnership connection is open; otherwise says so and returns false.
inline bool CheckPartnershipConnection()
{
    if (const std::optional<msgbox::Box> refused = PartnershipNotConnected()) {
        msgbox::Show(*refused);
        return false;
    }
    return true;
}
