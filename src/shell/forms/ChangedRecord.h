#pragma once
// What a window says when its save is refused because the record changed since the window
// read it: one wording and one question for every window.

#include "platform/msgbox.h"

namespace db {
class RecordChanged;
}
namespace store {
class Answer;
}

// The box that tells the user that nothing was saved and why. For a record changed elsewhere it
// asks whether to load the stored record: Yes (the window then loads it, dropping the user's
// entry) or No (the window keeps the entry); for a record deleted meanwhile it says so (OK).
msgbox::Box ReloadChangedRecordBox(const db::RecordChanged& changed);
// The same for a store's answer that the record was stale or deleted.
msgbox::Box ReloadChangedRecordBox(const store::Answer& answer);
