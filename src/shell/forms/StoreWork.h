#pragma once
// How a window runs a store's work and shows its answer: one way for every kind of record, for
// a save as for a delete.

#include <functional>
#include <optional>

class QWidget;

namespace store {
class Answer;
}

namespace forms {

// Runs `work` (a store's save or delete) with the wait cursor: its answer, or none when the work
// failed (the database, the computation), the failure reported with the arrow back.
std::optional<store::Answer> RunStore(const std::function<store::Answer()>& work);
// Runs `work`, a step of a save before its store (the checks of what was entered, which may read
// the database): false when it failed, the failure reported as RunStore reports it, so that a
// server gone away says that nothing was saved.
bool RunSaveStep(const std::function<void()>& work);

// Runs a store's delete and shows its answer: a refusal's box, with the focus on the control it
// names in `window`; a record changed since it was read, as a save's. Returns whether the delete
// was done (the record gone, or gone already).
bool RunDelete(QWidget* window, const std::function<store::Answer()>& remove);

}  // namespace forms
