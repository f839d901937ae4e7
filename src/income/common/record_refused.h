#pragma once
// A write that a record store refused before anything was stored: the taxpayer and year (or
// section) have a record already, the record is gone, or the user may not do it. The window
// shows the refusal; nothing else happens.

#include "platform/db/store_answer.h"
#include "platform/msgbox.h"

namespace income {

using Refused = store::Refused;

// The box of a refusal: `message` in `style`, under `title` (empty: the application's title),
// the focus then on `control` (none when empty).
inline store::Refusal RefusalBox(const QString& message, int style = msgbox::vbCritical, const QString& control = {},
                                 const QString& title = msgbox::kCaution)
{
    return {.message = message, .style = style, .title = title, .control = control};
}

}  // namespace income
