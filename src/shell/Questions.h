#pragma once
// The questions every window asks in the same words, so that a clerk meets one wording for one
// decision wherever he takes it.

namespace questions {

// "Do you really want to delete this record ?" under "Caution": true for Yes.
bool DeleteConfirmed();
// "Confirm Printing ?" under "Report Printing": true for Yes.
bool PrintingConfirmed();

}  // namespace questions
