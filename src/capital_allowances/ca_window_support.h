#pragma once
// What the capital-allowance windows share: their code boxes, their locked display boxes, their
// fixed messages, and the completion of a typed beginning when a code box is left.

#include "income/common/RecordListRights.h"
#include "shell/ComboFillers.h"
#include "shell/MduOmbri.h"
#include "taxpayer/lookups.h"

#include <QPushButton>
#include <QTreeWidget>

#include <initializer_list>

namespace computation {
struct ComputationContext;
}

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace ca_ui {

// An editable combo box that never adds what is typed to its list.
QComboBox* NewCodeCombo(QWidget* parent, const char* name);
// A display box only the window writes.
QLineEdit* LockedBox(QWidget* parent, const char* name);
// A read-only box for a taxpayer's file number, wide enough to show the longest one whole (the
// profile takes 20 characters).
QLineEdit* FileNoBox(QWidget* parent);

void RecordNotFound();
void NoRecordListed();

using DeleteRecord = void (*)(computation::ComputationContext& ctx, qint64 key, const taxpayer::RightCheck& allowed);

// Delete of a record list: a row must be listed, the row's own "Delete" right decides (the
// button may be older than the selection) and the user agrees; then the record goes with the
// computations it touches. Returns whether it was deleted, so that the caller refreshes its list.
bool DeleteListedRecord(QWidget* window, QTreeWidget* list, QPushButton* cmdDelete, income_ui::RecordListRights* rights,
                        qint64 key, DeleteRecord remove);

// Replaces a typed beginning by the first listed value that begins with it. When none does, says
// "Record not found !", gives the box the focus back and returns false; its text stays. An empty
// box passes.
bool CompleteFromList(QComboBox* box, taxpayer::LookupList list);
// The same over the rates the box itself lists (ascending).
bool CompleteRate(QComboBox* box);

// The taxpayer, year and business-source boxes that the recalculation and the schedule windows
// share, with the prefix label beside the reference number.
struct SourceBoxes {
    QLabel* prefix = nullptr;
    QComboBox* refNo = nullptr;
    QComboBox* ya = nullptr;
    QComboBox* source = nullptr;
};
// The prefix label shows the prefix of the taxpayer the box names (blank for none).
void ShowTaxpayerPrefix(const SourceBoxes& b);
// The source list is filled afresh from the taxpayer and year each time the box gets the focus.
void FillSourcesOnFocus(const SourceBoxes& b);
// Leaving the source box: a source the taxpayer lacks in the year says "Record not found !" and
// takes the focus back (the box emptied when `emptyWhenNotFound`); false then.
bool CheckSourceLeft(const SourceBoxes& b, bool emptyWhenNotFound);
// The three search buttons: the lookup of taxpayers, of years, and of the taxpayer's sources in
// the year (which first asks for the reference number and the year).
void SearchTaxpayer(const SourceBoxes& b, const QString& callerTitle);
void SearchYear(const SourceBoxes& b, const QString& callerTitle);
void SearchSource(const SourceBoxes& b, const QString& callerTitle);

// Sets the Tab order of the widgets in the order given, leaving out the ones that take no focus
// (the lookup toolbars, whose buttons are reached with the mouse) and the absent ones.
void TabChain(std::initializer_list<QWidget*> widgets);

// The "New" and "Search" buttons beside the code boxes of the entry windows (opening balances,
// additions). Each first empties a typed text that names nothing stored, without a message; then
// `key` "New" shows the add dialog of the box's table (which refills the box when it stores a
// code) and "Search" the lookup that writes the chosen code into the box.
void TaxpayerButton(QWidget* window, QComboBox* refNo, const QString& year, const QString& key,
                    const QString& callerTitle);
void YearButton(QWidget* window, QComboBox* ya, const QString& key, const QString& callerTitle);
void RateButton(QWidget* window, QComboBox* rate, const QString& key);
// The category's name box is emptied with a code that is not stored.
void CategoryButton(QWidget* window, QComboBox* category, QLineEdit* name, const QString& key);
// The source button first asks for the reference number, then for the year whose sources the
// box holds (`yearMissing` says so); a source the taxpayer lacks that year is emptied. The lookup
// lists the taxpayer's sources of `lookupYear`.
void SourceButton(QWidget* window, QComboBox* refNo, QComboBox* ya, QComboBox* source, const QString& lookupYear,
                  const QString& key, const QString& callerTitle, const QString& yearMissing);

// The "Search" frame of a list window: its option buttons in a row (the first one selected), then
// the search box and its "..." button.
struct SearchOption {
    QRadioButton** button;
    const char* name;
    const char* caption;
};
QGroupBox* NewSearchFrame(QWidget* parent, std::initializer_list<SearchOption> options, QLineEdit*& box,
                          QPushButton*& button);

// The totals strip under a list: one row, no scroll bars of its own. It follows the list sideways
// and keeps its first column as wide as the list's first `fixedColumns` together, each further
// column as wide as the list's column above it, so every total stays under its column.
QTreeWidget* NewTotalsStrip(QWidget* parent, QTreeWidget* list, int fixedColumns);

// The rights, keys and buttons every capital-allowance list window wires the same way: the rights
// follow the selected row, Delete presses "Delete", Enter in the search box searches, a double
// click opens the row, and the four buttons call their handlers.
template <class Window>
income_ui::RecordListRights* WireRecordList(Window* w, int yearColumn, int refNoColumn)
{
    auto* rights = new income_ui::RecordListRights(w->lstView, yearColumn, refNoColumn,
                                                   {w->cmdAdd, w->cmdEdit, w->cmdDelete, w->cmdPrint});
    rights->onClick = [w] { w->lstView_Click(); };
    rights->onDeleteKey = [w] {
        if (w->cmdDelete->isEnabled())
            w->cmdDelete_Click();
    };
    InstallKeyFilter(w->txtSearch, [w](int& key) {
        if (key == 13) {
            key = kRefusedKey;
            w->cmdSearch_Click();
            return;
        }
        FilterTextKey(key);
    });
    QObject::connect(w->cmdSearch, &QPushButton::clicked, w, &Window::cmdSearch_Click);
    QObject::connect(w->lstView, &QTreeWidget::itemDoubleClicked, w, [w] { w->lstView_DblClick(); });
    QObject::connect(w->cmdAdd, &QPushButton::clicked, w, &Window::cmdAdd_Click);
    QObject::connect(w->cmdEdit, &QPushButton::clicked, w, &Window::cmdEdit_Click);
    QObject::connect(w->cmdDelete, &QPushButton::clicked, w, &Window::cmdDelete_Click);
    QObject::connect(w->cmdPrint, &QPushButton::clicked, w, &Window::cmdPrint_Click);
    return rights;
}

}  // namespace ca_ui
