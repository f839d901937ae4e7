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

// Runs a list window's delete with the hourglass pointer. A refusal (income::Refused) is shown
// with its focus in `list`; a failure of the database or of the computation is reported; a record
// changed since the list read it (db::RecordChanged) is reported as such. Returns whether the
// delete was done.
bool RunDelete(QWidget* list, const std::function<void()>& remove);

}  // namespace income_ui
