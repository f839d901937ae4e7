#pragma once
// A write that a record store refused before anything was stored: the taxpayer and year (or
// section) have a record already, the record is gone, or the user may not do it. The window
// shows the refusal; nothing else happens.

#include "platform/store_answer.h"

namespace income {

using Refused = store::Refused;

}  // namespace income
