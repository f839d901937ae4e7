#pragma once
// What the data windows whose record has a list of lines share (tax settled, payments to
// non-residents, preceding-year income): the list of lines as the window shows it, the removal
// of a line with its question; and a list window's delete through a store that works out the
// computations again.

#include <QString>
#include <QStringList>

#include <functional>

#include <initializer_list>
#include <vector>

class QTreeWidget;
class QWidget;
namespace computation {
struct ComputationContext;
}
namespace store {
class Answer;
}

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
// "No record is listed !": a line button of an empty list.
void SayNoRecordListed();
// Removing a line the window keeps: "No record is listed !" where nothing is `listed`, else the
// question of every delete (questions::DeleteQuestion); true when the user answered Yes.
bool LineDeleteAsked(bool listed);

// Runs a store's delete in the program's computation context and shows its answer as every list
// window does (forms::RunDelete); true when the record is gone.
bool RunDelete(QWidget* window, const std::function<store::Answer(computation::ComputationContext&)>& remove);

}  // namespace income_ui
