#pragma once
// The list window of a kind of record (income records, capital-allowance balances, additions,
// disposals, ...): the search frame (its option buttons, the search box and its "..." button),
// the list of the records the user may see, an optional totals strip under it, and the buttons
// Add, Edit, Delete and Print.
//
// The buttons follow the rights of the selected row, and Edit, Delete and Print ask for the right
// of the row selected at that moment again before they act, so a stale button state never lets a
// refused action through (RecordListRights). A kind of record derives from this window and
// supplies its columns, its search, its store and what its buttons open.

#include "shell/forms/ListButtons.h"
#include "shell/forms/RecordListRights.h"
#include "shell/forms/WidgetsFwd.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class RowPages;
}

namespace forms {

// A list view in report style: whole rows selected, no tree lines, the given column widths.
QTreeWidget* NewRecordList(QWidget* parent, const QString& name, const QStringList& headers,
                           const std::vector<int>& widthsTwips);

class RecordListWindow : public QWidget, public ListButtons {
public:
    ~RecordListWindow() override;

    // The cells of the selected row (its key in the first), or nothing when the list is empty.
    struct Selection {
        qint64 key = 0;
        QStringList cells;
    };
    struct SearchOption {
        const char* name;
        const char* caption;
    };
    // Search options known only at run time: each option button's name and caption.
    using SearchOptionTexts = std::vector<std::pair<QString, QString>>;
    // "Reference No", "File No", "Year of Assessment" and "All Record" (optRefNo, optFileNo,
    // optYA, optAll): the search of the lists whose rows are a taxpayer's records of a year.
    static const SearchOptionTexts& TaxpayerYearOptions();

    virtual void cmdSearch_Click() = 0;
    void lstView_Click();
    void lstView_DblClick();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();

    std::optional<Selection> selected() const;
    // The key of the current row (0 for an empty list).
    qint64 selectedKey() const;
    // Whether the current user may use `function` on the selected row (on the module as a whole
    // when the list is empty). A refusal is said on `button` (rowRefused); a rights table that
    // could not tell has said so and leaves the button as it was.
    bool rowAllows(QPushButton* button, const QString& function);
    // Which lock or right refuses `function` for the selected row (empty when none is known).
    QString whyRowRefused(const QString& function) const;
    const QString& moduleNo() const { return rights_->moduleNo(); }
    // Refills the list with the current search option and text, reporting a failure.
    virtual void refreshListed() = 0;
    // Refills the list after a record of the taxpayer `refNo` was added from it: a list that
    // searched for no reference number yet (its search box empty) shows that taxpayer's records.
    void showAdded(const QString& refNo);

    QGroupBox* Frame1 = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTreeWidget* lstView = nullptr;
    QTreeWidget* lstView2 = nullptr;  // the totals strip, where the kind has one
    QPushButton* cmdPrint = nullptr;
    // Says, beside the list's horizontal scroll bar, that more records follow than it holds yet:
    // the list and its scroll bar end where the rows read so far end, and the next page is read
    // when the list is scrolled there. Hidden once the last page is read.
    QLabel* lblMoreRows = nullptr;

protected:
    // The search options in the order shown, the first one selected. `yearColumn` and
    // `refNoColumn` are the list columns that hold a row's year and reference number. The
    // controls are made and wired here; placing them is the kind's (placeInColumn or twips).
    RecordListWindow(const QString& objectName, const QString& caption, std::initializer_list<SearchOption> options,
                     int yearColumn, int refNoColumn, RecordListRights::Allow allow);
    RecordListWindow(const QString& objectName, const QString& caption, const SearchOptionTexts& options,
                     int yearColumn, int refNoColumn, RecordListRights::Allow allow);

    // The list's column captions and widths.
    void setColumns(const QStringList& headers, const std::vector<int>& widthsTwips);
    // The search frame's controls in a row, the search box and its button at the right.
    void arrangeSearchInRow();
    // The fixed places of a window of 10,290 by 6,660 twips: the search frame along the top, the
    // list under it growing with the window, Add, Edit, Delete and Print at the bottom right.
    // Called last, once the kind has placed its options and search box inside the frame.
    void placeInTwips();
    // Inside the frame of such a window: the option buttons in their order and the search box at
    // the places given (in twips), the search button at the frame's right end.
    void placeSearchInTwips(std::initializer_list<QRect> options, const QRect& searchBox);
    // The totals strip under the list: one row, no scroll bars of its own. It follows the list
    // sideways and keeps its first column as wide as the list's first `fixedColumns` together,
    // each further column as wide as the list's column above it.
    QTreeWidget* addTotalsStrip(int fixedColumns);
    // The search frame above the list (and its totals strip), the buttons in a row below: `left`
    // at the left, then Add, Edit, Delete and Print at the right followed by `right`.
    void placeInColumn(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right);
    // The buttons follow the current row also when a key moves it.
    void followCurrentRow();

    // The start and the end of a kind's Form_Load: the module the window was opened as, the
    // calling window disabled while this one is open, the search box holding the current
    // taxpayer; after the kind's first fill, the buttons follow the module's rights.
    void beginLoad(QWidget* caller, const QString& moduleNo);
    void endLoad();

    // The words of the search step: the table holds no record at all; the text a narrowed search
    // wants, one message for each option before the last ("All Record"), which needs none; the
    // search found nothing.
    struct SearchWords {
        QString noRecord = QStringLiteral("No record in the database !");
        std::vector<QString> textExpected;
        QString notFound = QStringLiteral("Record not found !");
    };
    // The search step of the search button, as every list runs it: a table without any record
    // says so (then noRecordShown); a narrowed search without a text asks for it and puts the
    // focus into the search box; then listSearched fills the list, and a search that found
    // nothing says so, the list keeping what it showed. Each box is a "Caution"; a failure of
    // the database is reported.
    void runSearch(const SearchWords& words);
    // What a search that found nothing says: `first`, then what the chosen option searched for
    // and the text typed, and how a record of the list is added.
    QString searchNotFound(const QString& first) const;
    // The words of the lists of a taxpayer's records of a year (TaxpayerYearOptions): the
    // reference number, file number or year expected, and their own texts of a table without a
    // record and of a search that found nothing (two blanks before the mark).
    static const SearchWords& TaxpayerYearWords();
    // --- the search step's hooks ---
    // Whether the kind's table holds no record at all (by default it is not asked).
    virtual bool holdsNoRecord() { return false; }
    // After "No record in the database !": what the list shows then (by default it stays).
    virtual void noRecordShown() {}
    // Fills the list with what the option and the text find (`narrowed`: a search by the text,
    // not "All Record"); false when nothing was found and the list shows what it showed.
    virtual bool listSearched(bool /*narrowed*/)
    {
        refreshListed();
        return true;
    }
    // Shows the rows of `pages` in the list, the rows it showed before taken out: the first page
    // at once, each further page when the list is scrolled (or moved with the keys) to its last
    // row, so that a list of thousands of records opens at once. `dress` (when given) sets the
    // alignment of each new row's cells. The first page's failure is thrown (db::DbError); a
    // later one's is said, and the list keeps what it shows.
    void showPages(std::unique_ptr<db::RowPages> pages, std::function<void(QTreeWidgetItem*)> dress = {});

    // The index of the selected search option, and the option button of an index.
    int searchOption() const;
    QRadioButton* option(int index) const { return options_[static_cast<size_t>(index)]; }

    // What the buttons do once the checks have passed. Delete is asked after the user confirmed;
    // it returns whether the list is to be refilled.
    virtual void addRecord() = 0;
    virtual void editRecord(const Selection& row) = 0;
    virtual bool deleteRecord(const Selection& row) = 0;
    virtual void printRecords(const std::optional<Selection>& row) = 0;
    // Enter in the search box: by default the search its button runs.
    virtual void searchOnEnter() { cmdSearch_Click(); }

    // A check before the delete question; false (said so) stops the delete.
    virtual bool mayDelete(const Selection&) { return true; }
    // The delete question; true when the user answered Yes.
    virtual bool confirmDelete(const Selection& row);
    // An action that the selected row's right refuses: by default its button is disabled, and
    // says which lock or right (`why`, empty when it is not known) in its tool tip; a kind may
    // say so in a box instead.
    virtual void rowRefused(QPushButton* button, const QString& why);
    // Edit or Delete (`button`), or a click (no button), on an empty list: by default "No record
    // is listed !".
    virtual void nothingListed(QPushButton* button);
    // Enables the buttons by the rights for a year and taxpayer (a kind with further buttons
    // adds theirs).
    virtual void applyRowRights(const QString& year, const QString& refNo);
    // Whether Print and Delete ask for the selected row's right first (a kind whose delete checks
    // the right itself, or whose report needs none, turns them off).
    bool printNeedsRight_ = true;
    bool deleteNeedsRight_ = true;
    // Whether "No" to the delete question refills the list as a delete does.
    bool refillAfterDeclinedDelete_ = false;
    // A kind without one of the buttons removes it (the pointer becomes null); the others keep
    // their places, and the Delete key still deletes where Delete has no button.
    void removeButton(QPushButton*& button);
    // A double-click anywhere on the list edits, below the last row (and on an empty list) too.
    void editOnDoubleClickAnywhere();

    RecordListRights* rights_ = nullptr;

private:
    void showNextPage();
    // Shows lblMoreRows while pages remain.
    void sayWhetherMoreFollow();

    std::vector<QRadioButton*> options_;
    std::unique_ptr<db::RowPages> pages_;
    std::function<void(QTreeWidgetItem*)> dress_;
    QMetaObject::Connection rowDoubleClick_;
};

}  // namespace forms
