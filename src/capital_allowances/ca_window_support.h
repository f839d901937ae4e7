#pragma once
// What the capital-allowance windows share: their code boxes, their locked display boxes, their
// fixed messages, and the completion of a typed beginning when a code box is left.

#include "shell/NotFound.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/RecordListWindow.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/register/lookups.h"

#include <functional>
#include <initializer_list>
#include <vector>

class QTimer;

namespace computation {
struct ComputationContext;
}
namespace tpui {
class LookupBar;
}

class QComboBox;
class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace ca_ui {

// A date of purchase or disposal outside the basis period of the record's year of assessment is
// asked about before it is stored (a date box starts at today's date, which an entry for an
// earlier year must not take unnoticed). With `onlyLater`, only a date after the period counts
// (the purchase of an asset disposed of may lie years before). True to go on; No gives the date
// box the focus.
bool DateFitsBasisPeriod(QDateTimeEdit* box, const QString& caption, const QString& ya, bool onlyLater = false);

// An editable combo box that never adds what is typed to its list.
QComboBox* NewCodeCombo(QWidget* parent, const char* name);
// A display box only the window writes.
QLineEdit* LockedBox(QWidget* parent, const char* name);
// A read-only box for a taxpayer's file number, wide enough to show the longest one whole (the
// profile takes 20 characters).
QLineEdit* FileNoBox(QWidget* parent);

// "Record not found !", or what a typed text that is not on file is told (notfound::Message).
void RecordNotFound(const QString& message = notfound::kRecordNotFound);
void NoRecordListed();

using DeleteRecord = store::Answer (*)(computation::ComputationContext& ctx, qint64 key,
                                       const taxpayer::RightCheck& allowed);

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

// A window that names a taxpayer, a year and a business source for its work (the recalculation,
// the schedules): the boxes with the taxpayer's prefix beside the number, their Search buttons,
// the source box filled and checked as it gets and leaves the focus, and the button of the work,
// which follows the right `function` for the year and the taxpayer as either box changes.
class SourceChoiceWindow : public QWidget {
public:
    QLabel* lblPrefix = nullptr;
    QComboBox* cboRefNo = nullptr;
    QComboBox* cboYA = nullptr;
    QComboBox* cboSourceNo = nullptr;
    tpui::LookupBar* Toolbar1 = nullptr;  // reference number
    tpui::LookupBar* Toolbar3 = nullptr;  // year
    tpui::LookupBar* Toolbar2 = nullptr;  // business source

protected:
    explicit SourceChoiceWindow(const char* function) : function_(QLatin1String(function)) {}

    // The boxes made in `parent` and laid out in rows 0 to 2 of `grid`: caption, prefix (first
    // row), box, lookup bar.
    void makeSourceBoxes(QWidget* parent, QGridLayout* grid, const QString& refNoCaption);
    // The boxes' rules: the prefix and the right follow the reference number, the right the
    // year; the source box is filled as it gets the focus and checked as it leaves it (emptied
    // when not found, with `emptyUnknownSource`); the bars' Search runs searchClicked.
    void wireSourceBoxes(bool emptyUnknownSource);
    // The module the window works for, and its caller disabled while it is open.
    void beginSourceLoad(QWidget* caller);
    SourceBoxes sourceBoxes() const { return {lblPrefix, cboRefNo, cboYA, cboSourceNo}; }

    // The work's button follows the right for the year and taxpayer; with both boxes empty it
    // keeps its state.
    void applyRight(const QString& ya, const QString& refNo);
    void applyRightIfGiven();
    void refNoChanged();
    // A Search button of a bar; the kind's own bars are its (the three bars of the boxes are the
    // window's, searching for `callerTitle`).
    virtual void searchClicked(tpui::LookupBar* bar) = 0;
    void searchSourceBoxes(tpui::LookupBar* bar, const QString& callerTitle);

    QString moduleNo_;
    QWidget* action_ = nullptr;  // the button of the work
    // A refused year: the source box, left next, does not say it again.
    bool skipSourceCheck_ = false;

private:
    QString function_;
};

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

// A capital-allowance record list: the shared list window with its search over one table, the
// delete of a row with the computations it touches, and the report the Print button opens. The
// search options begin with the reference number, the file number and the year and end with
// "All Record"; the search is the list window's search step over the kind's table.
class RecordList : public forms::RecordListWindow {
public:
    void cmdSearch_Click() override;
    void refreshListed() override;

    QPushButton* cmdIE = nullptr;  // Import/Export, where the kind has it
    QRadioButton* optRefNo = nullptr;
    QRadioButton* optFileNo = nullptr;
    QRadioButton* optYA = nullptr;
    QRadioButton* optAll = nullptr;
    void cmdIE_Click();
    // Reads the rest of the totals of the selection shown now, and shows them.
    void finishTotals();

protected:
    struct Kind {
        const char* table;  // the table a search first counts
        // The message for an empty search text, one per option before "All Record".
        std::initializer_list<const char*> expected;
        bool clearWhenTableEmpty;  // the list (and its totals) emptied with "No record in the database !"
        DeleteRecord remove;
        const char* report;     // the report the Print button opens
        bool reportsSelection;  // the report starts at the selected row's taxpayer and year
    };
    RecordList(const QString& objectName, const QString& caption, const SearchOptionTexts& options, const Kind& kind);

    // Fills the list (and its totals) with the current option and text; false when a search
    // (`searching`) found nothing.
    virtual bool fillList(bool searching) = 0;

    bool holdsNoRecord() override;
    void noRecordShown() override;
    bool listSearched(bool narrowed) override { return fillList(narrowed); }
    bool deleteRecord(const Selection& row) override;
    void printRecords(const std::optional<Selection>& row) override;
    void applyRowRights(const QString& year, const QString& refNo) override;

    // The kind's add window, and its edit window loaded with `args` after this list: each one
    // at a time (OpenAddWindow, OpenEditWindow), and a save in either refills this list.
    template <class Add>
    void openAddWindow();
    template <class Edit, class... Args>
    void openEditWindow(Args... args);
    // The totals strip's one row: its caption, then the figures aligned right.
    void showTotals(const QStringList& cells);
    // The totals of the selection the list shows, worked out a page of rows at a time after its
    // first rows: `read` reads a page (true once the last was read), `cells` gives the row
    // `showTotals` shows then. A page is read at once (a small selection shows its totals with
    // its rows), the others one at a time as the window waits for the user, so that the list of a
    // large office shows its first rows at once and its totals a moment later. A new search, a
    // refill or clearTotals drops a reading not yet finished.
    void sumInTurn(std::function<bool()> read, std::function<QStringList()> cells);
    // Empties the strip, and drops the totals being read.
    void clearTotals();
    // The first row current, when the list has one.
    void selectFirstRow();
    // Add and Edit open these windows, loaded with the list's module (and the selected row).
    template <class Add, class Edit>
    void opensEntryWindows()
    {
        addWindow_ = [this] { openAddWindow<Add>(); };
        editWindow_ = [this](const Selection& row) { openEditWindow<Edit>(row.key, moduleNo()); };
    }
    void addRecord() override { addWindow_(); }
    void editRecord(const Selection& row) override { editWindow_(row); }
    // The Import/Export button (cmdIE), which opens `open` for the list's module.
    void addImportExport(void (*open)(QWidget* opener, const QString& moduleNo));

private:
    const char* table_;
    SearchWords words_;
    bool clearWhenTableEmpty_;
    DeleteRecord remove_;
    QString report_;
    bool reportsSelection_;
    std::function<void()> addWindow_;
    std::function<void(const Selection&)> editWindow_;
    void (*openImportExport_)(QWidget*, const QString&) = nullptr;
    // Reads a page of the totals; shows them, and stops, once they are whole.
    void readTotals();
    std::function<bool()> readTotals_;
    std::function<QStringList()> totalsCells_;
    QTimer* totalsTimer_ = nullptr;
};

// The add and the edit window of a list: one of each at a time. An add window already open is
// shown again; an edit window already open keeps its record. `load` loads a new window and
// returns whether it is to be shown (an edit window whose record is gone is not).
template <class Window, class Load>
void OpenAddWindow(Load load)
{
    if (auto* open = forms::loaded<Window>()) {
        forms::showModeless(open);
        return;
    }
    auto* w = forms::form<Window>();
    load(w);
    forms::ShowListForm(w);
}
template <class Window, class Load>
void OpenEditWindow(Load load)
{
    if (forms::loaded<Window>())
        return;
    auto* w = forms::form<Window>();
    if (load(w))
        forms::ShowListForm(w);
    else
        w->deleteLater();
}

template <class Add>
void RecordList::openAddWindow()
{
    OpenAddWindow<Add>([this](Add* w) {
        forms::RefillOnSave(w, this, [this] { refreshListed(); });
        w->Form_Load(this, moduleNo());
    });
}

template <class Edit, class... Args>
void RecordList::openEditWindow(Args... args)
{
    OpenEditWindow<Edit>([&](Edit* w) {
        forms::RefillOnSave(w, this, [this] { refreshListed(); });
        return w->Form_Load(this, args...);
    });
}

// Refills the list window `List` when it is open.
template <class List>
void RefreshIfOpen()
{
    if (auto* list = forms::loaded<List>())
        list->refreshListed();
}

// The window `Window` as the menu item "CapitalAllowanceForm" `entry` opens it: the one open
// already, or a new one loaded.
template <class Window>
void RegisterComponentWindow(const char* entry)
{
    menu::registerComponentWindow(QStringLiteral("CapitalAllowanceForm"), QLatin1String(entry),
                                  [](const QStringList&) -> QWidget* {
                                      if (auto* open = forms::loaded<Window>())
                                          return open;
                                      auto* w = forms::form<Window>();
                                      w->Form_Load(nullptr);
                                      return w;
                                  });
}

}  // namespace ca_ui
