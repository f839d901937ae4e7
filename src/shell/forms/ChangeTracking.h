#pragma once
// Whether the user changed a data-entry window since it loaded or last saved, and the question
// "Do you want to save changes?" when such a window closes.
//
// Protocol of a window that takes part: SnapshotFormValues as the last step of its load and
// again after each stored save; its save handler sets gSaveOK once the record is stored; its
// close handler ignores the close when ConfirmSaveChanges answers true.
//
// Tracked: text boxes and combo boxes (text without surrounding blanks; an amount box by the
// amount it reads as, so that tidying "12345" to "12,345" changes nothing), option buttons and
// check boxes (selected or ticked), date pickers (the date as ddMMyy) and list views (the text
// of every row and cell). The snapshot of a control is kept on the control itself, that of a
// list row on the row, so rows keep theirs when other rows are removed.

#include <QString>

class QWidget;

void SnapshotFormValues(QWidget* window);
bool IsFormDirty(QWidget* window);
// Marks a change that no control shows (the lines behind a total that an item dialog kept the
// same); the window counts as changed until its next snapshot.
void MarkFormChanged(QWidget* window);
// Whether the window ever took a snapshot.
bool IsTracked(QWidget* window);

// For a window whose close code has nothing to do with the question: from now on, closing it
// with unsaved changes (once it took its snapshot) asks the question first; Cancel, or Yes whose
// save did not store, keeps it open.
void AskBeforeClosing(QWidget* window);
// After a save that stored: gSaveOK is set and the stored state is the window's clean state.
void MarkFormSaved(QWidget* window);

// The prompt. Returns true to keep the window open: Cancel, or Yes whose save did not store.
// Yes presses the window's save button by its name: cmdSave; for ConfirmSaveChangesDetail
// cmdSaveD when the mode is exactly "DETAIL"; for ConfirmSaveChangesConfirm cmdConfirm.
bool ConfirmSaveChanges(QWidget* window);
bool ConfirmSaveChangesDetail(QWidget* window, const QString& mode);
bool ConfirmSaveChangesConfirm(QWidget* window);
