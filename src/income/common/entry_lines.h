#pragma once
// What the data windows whose record has a list of lines share (tax settled, payments to
// non-residents, preceding-year income): the list of lines as the window shows it, the removal
// of a line with its question, and the running of a store's save with its refusals and
// failures shown.

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class QPushButton;
class QTreeWidget;
class QWidget;

namespace income_ui {

// Shows the rows (in place, so change tracking follows each row), the cells of `rightColumns`
// right-aligned. The selected row stays selected when it still exists.
void ShowLines(QTreeWidget* list, const std::vector<QStringList>& rows, std::initializer_list<int> rightColumns);
// The line the buttons work on: the selected one, else the first; -1 for an empty list.
int SelectedLine(const QTreeWidget* list);

// Removing the selected line: "No record is listed !" for an empty list, else the question
// "Confirm delete entry ?"; true when the user answered Yes. SayLineDeleted follows the removal.
bool ConfirmLineDelete(const QTreeWidget* list);
void SayLineDeleted();

// Runs a store's save with the hourglass pointer and the Save button disabled meanwhile. A
// refusal (income::Refused) is shown with its focus in `window`; a failure of the database or
// of the computation is reported. Returns whether the save stored the record. A record changed
// since the window read it (db::RecordChanged) is reported with the question whether to load the
// stored record, and `reload` loads it on Yes.
bool RunSave(QWidget* window, QPushButton* saveButton, const std::function<void()>& save,
             const std::function<void()>& reload = {});
// The same for a list window's delete, without a button to hold.
bool RunDelete(QWidget* list, const std::function<void()>& remove);

}  // namespace income_ui
