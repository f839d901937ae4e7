#pragma once
// What a window says when its save is refused because the record changed since the window
// read it: one wording and one question for every window.

namespace db {
class RecordChanged;
}
namespace store {
class Answer;
}

// Tells the user that nothing was saved and why. For a record changed elsewhere it asks whether
// to load the stored record: true for Yes (the window then loads it, dropping the user's entry);
// false for No (the window keeps the entry) and for a record deleted meanwhile.
bool AskReloadChangedRecord(const db::RecordChanged& changed);
// The same for a store's answer that the record was stale or deleted.
bool AskReloadChangedRecord(const store::Answer& answer);
