#pragma once
// The family of windows through which every code table is kept: a list window opened from the
// menu (a "Search" frame with one option per searchable column and "All Record", the search box
// and its "..." button, a report-style list, Add, Edit, Delete and, where the table is reloaded
// or restored, a refresh button), an add window and an edit window.
//
// ListWindow and EntryWindow hold the behaviour the families share; a family describes its
// table, columns, searches and messages in a ListFamily and overrides what it does its own way
// (its entry boxes and checks, its reload, a delete that checks for use first). The windows of a
// family are classes of their own, named after the family, so that each kind has one instance
// and other windows can open and recognise them by name.
//
// Rights are checked where the work happens: the buttons are enabled by the rights of the
// menu item's module, and the add, edit, save, delete and refresh check them again when they
// run. The list window is the shared record list (no Print), its search options those of the
// family followed by "All Record".

#include "platform/amount.h"
#include "platform/record_version.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/RecordListWindow.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace codetable {

struct Column {
    QString header;
    QString column;
    int widthTwips = 1800;
};

struct SearchOption {
    SearchOption(QString name_, QString caption_, QString column_, QString emptyMessage_, QStringList order_ = {})
        : name(std::move(name_)),
          caption(std::move(caption_)),
          column(std::move(column_)),
          emptyMessage(std::move(emptyMessage_)),
          order(std::move(order_))
    {
    }
    QString name;     // the option button's name, such as optClaimCode
    QString caption;  // its caption
    QString column;   // the column it searches
    QString emptyMessage;
    QStringList order;  // ORDER BY terms of a search on this column; empty: the family's
};

// How the window's own search treats the list.
enum class SearchStyle {
    ClearFirst,        // emptied before the checks; a search without a match leaves it empty
    KeepUnlessFound,   // changed only when the search finds rows
    ThroughRefresher,  // the refresher lists the rows and says when none matches
};

// A column that identifies a row, matched against a cell of the selected list row (trimmed).
struct KeyPart {
    KeyPart(QString column_, int cell_, bool number_ = false) : column(std::move(column_)), cell(cell_), number(number_)
    {
    }
    QString column;
    int cell = 0;
    bool number = false;  // compared as a number (the cell's leading numeric part)
};

struct ListFamily {
    QString name;  // the list window's name
    QString caption;
    QString table;
    std::vector<Column> columns;
    std::vector<SearchOption> options;  // in the order they are tested
    QString initialOption;
    QStringList allOrder;     // ORDER BY terms of "All Record"
    QStringList searchOrder;  // ORDER BY terms of a search; empty: as the database returns them
    bool numberSearch = false;
    SearchStyle searchStyle = SearchStyle::ClearFirst;
    int searchColumns = -1;  // how many columns the window's own search fills; -1: all
    QString emptyTableMessage;
    QString notFoundMessage;
    QString refresherNotFoundMessage;  // empty: the refresher says nothing
    bool yearRights = false;           // rows are years the rights table may hide
    std::vector<KeyPart> key;
    bool deleteKey = true;  // the Delete key deletes in the list
    // The refresh button; no button when its caption is empty.
    QString refreshCaption;
    QString refreshQuestion = QStringLiteral("Do you really want to refresh records ?");
    int refreshQuestionStyle = 0;  // 0: Yes and No with the question icon
    QString refreshQuestionTitle = QStringLiteral("Caution");
    int widthTwips = 9000;
};

// The module number of the menu item last opened, as text (0 when the main window is not up).
QString currentModuleText();
// The module number, as text, of the menu item of the code table whose list, add or edit window
// has that name ("frmCountryCodeAdd": the item that opens frmCountryCode): the rights of a
// table's windows are that item's, whichever window opened them. The last opened item's when no
// item opens the list; empty (every right refused) when the menu tables cannot be read.
QString tableModuleText(const QString& windowName);
// Whether the current user may use the function of the module (and year); a refusal tells the
// user so, and so does a rights table that cannot answer.
bool permitted(const QString& moduleText, const QString& function, const QString& year = {});
// The same without telling a refusal (the enabled state of a button); a rights table that
// cannot answer is still told, once for the action (DeniedAfterFailure).
bool allowedQuietly(const QString& moduleText, const QString& function, const QString& year = {});

// A box with a fixed text: "Caution" warnings and refusals, and the database's own failures.
void warn(const QString& text);
void failed(const QString& description);

class ListWindow : public forms::RecordListWindow {
public:
    explicit ListWindow(ListFamily family);

    const ListFamily& family() const { return family_; }

    // Keeps the module number, disables the main window while open and sets the buttons.
    void Form_Load();

    virtual void cmdRefresh_Click();
    void cmdSearch_Click() override;
    void optAll_Click();
    void lstView_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The family's list refresher (RefreshClaimCodeList and the others): every row under
    // "All Record", else the rows whose searched column begins with the trimmed search text
    // (none for an empty text).
    void RefreshList();
    void refreshListed() override { RefreshList(); }

    // The selected row's cell, trimmed (the list keeps a row selected while it has rows).
    QString selectedCell(int cell) const;
    // The stored rows of the selected row: the family's table under its key.
    db::RecordRows selectedRecord() const;
    // The option button of that name ("optAll" is "All Record", always the last option).
    QRadioButton* option(const QString& name) const;

    QRadioButton* optAll = nullptr;
    QPushButton* cmdRefresh = nullptr;

protected:
    virtual void afterLoad() {}
    virtual void openAdd() = 0;
    virtual void openEdit() = 0;
    // Whether the selected row may go; when not, the refusal has been shown. Throws db::DbError.
    virtual bool canDelete() { return true; }
    // Deletes the selected row by the family's key. Throws db::DbError.
    virtual void deleteSelected();
    // The reload or restore behind the refresh button, run after the question.
    virtual void reload() {}

    // Replaces the list by the rows, `columns` cells each (-1: all), years the user may not
    // see left out; the first row is selected.
    void showRows(const std::vector<QStringList>& rows, int columns = -1);

private:
    // The menu item's rights: Add and the refresh are asked once they are pressed, Edit and
    // Delete for the year of the selected row in the year lists; a refusal is said.
    void addRecord() override;
    void editRecord(const Selection&) override { openEdit(); }
    bool mayDelete(const Selection&) override;
    bool deleteRecord(const Selection&) override;
    void printRecords(const std::optional<Selection>&) override {}
    void rowRefused(QPushButton* button, const QString& why) override;
    void nothingListed(QPushButton* button) override;
    void applyRowRights(const QString& year, const QString& refNo) override;
    void searchOnEnter() override { search(true); }

    // A search started by Enter in the search box ends silently when the database fails.
    void search(bool quiet);
    const codetable::SearchOption* chosenOption() const;

    ListFamily family_;
};

enum class Mode { Add, Edit };

class EntryWindow : public forms::RecordEntryWindow {
public:
    EntryWindow(const QString& name, const QString& caption, Mode mode);

    bool adding() const { return mode_ == Mode::Add; }

    // Keeps the window that opened it (disabled until this window closes) and the module
    // number, loads the record to edit and takes the change-tracking snapshot. False when the
    // record to edit is gone (the user was told).
    bool Form_Load(QWidget* opener);

    QPointer<QWidget> opener;
    QString moduleText;
    QPushButton* cmdSave = nullptr;
    // Run after each stored save, once the window has refreshed what it knows of its opener:
    // an opener of another subsystem refreshes its own controls here (the business-code combo
    // of a business source).
    std::function<void()> onSaved;

protected:
    // Building the window: a labelled row of the form, with an optional text after the field.
    QLineEdit* addText(const QString& name, const QString& label, int maxLength = 0, const QString& suffix = {});
    // A box of a figure (a rate), read and checked as an amount box is.
    AmountBox* addNumber(const QString& name, const QString& label, amount::BoxRule rule, int maxLength = 0,
                         const QString& suffix = {});
    QCheckBox* addCheck(const QString& name, const QString& caption);
    QComboBox* addCombo(const QString& name, const QString& label, QWidget* beside = nullptr);
    QDateEdit* addYearPicker(const QString& name, const QString& label);
    QToolBar* addToolbar(QWidget* parent, const std::function<void(const QString&)>& onButton);
    void addRow(const QString& label, QWidget* field);
    // Read-only on the button-face background; `tabStop` false takes it out of the Tab order.
    static void lock(QLineEdit* box, bool tabStop);
    void finishLayout();

    // Fills the boxes: with the record to edit from its stored row (storedRow()), false when it
    // is gone. Throws db::DbError.
    virtual bool load() { return true; }
    // The stored row of the record being edited, as read with the version the save checks
    // (before its first row: `if (!rs.next())` tells that it is gone); empty when adding.
    db::Recordset storedRow() const { return stored_; }
    // The stored rows of the record being edited, which a save must find as the window read them:
    // the row of the list that opened the window; none when adding.
    virtual std::vector<db::RecordRows> storedRecord() const;
    virtual bool ValidateEntry() = 0;
    // Stores the entry; false when the record to update is gone. Throws db::DbError.
    virtual bool storeEntry() = 0;
    // After a stored save, before the snapshot: empty the boxes, refresh what shows the table.
    virtual void afterSave() {}

    // The save's hooks: the table's own rights, the kind's checks (which say their refusal),
    // the store, the stored record shown again after a stale save, and what follows a save.
    bool editsStored() const override { return !adding(); }
    bool saveAllowed() const override;
    std::optional<store::Refusal> checkEntries() override;
    store::Answer store() override;
    void reloadStored() override;
    QString storedMessage() const override { return savedMessage; }
    void afterStored() override;
    bool closesAfterSave() const override { return closeAfterSave; }
    // When the window closes (the close was not cancelled).
    virtual void onClose() {}
    virtual QString rightsYear() const { return {}; }

    // Shows a refusal of the entry check titled "Caution", puts the focus in the box, returns
    // false.
    bool refuse(QWidget* focus, const QString& text, int icon);

    QString savedMessage;  // "Record Saved !" or "Record Updated !"
    bool closeAfterSave = false;

    void closeEvent(QCloseEvent* event) override;

private:
    // The record's version, then load(). Throws db::DbError.
    bool readStored();
    QLineEdit* placeBox(QLineEdit* box, const QString& label, int maxLength, const QString& suffix);

    Mode mode_;
    QFormLayout* form_ = nullptr;
    db::RecordVersion version_;  // edit: of the record as loaded, or as this window last saved it
    db::Recordset stored_;       // edit: its own row as loaded
};

// The one list window of kind W, loaded (the menu dispatcher shows it), or loaded and shown
// without being modal.
template <class W>
W* LoadList();
template <class W>
W* ShowList();
// The one add or edit window of kind W for the window that opens it; nullptr when the record
// to edit is gone.
template <class W>
W* ShowEntry(QWidget* opener);

// The first text of the list that the opener of an add window keeps in its combo of that name,
// refilled after a save.
QComboBox* openerCombo(QWidget* opener, const QString& name);
bool openedBy(QWidget* opener, const char* name);

}  // namespace codetable

#include "shell/forms/FormHelpers.h"

namespace codetable {

template <class W>
W* LoadList()
{
    const bool fresh = forms::loaded<W>() == nullptr;
    W* w = forms::form<W>();
    if (fresh)
        w->Form_Load();
    return w;
}

template <class W>
W* ShowList()
{
    W* w = LoadList<W>();
    forms::showModeless(w);
    return w;
}

template <class W>
W* ShowEntry(QWidget* opener)
{
    if (W* open = forms::loaded<W>()) {
        forms::showModeless(open);
        return open;
    }
    W* w = forms::form<W>();
    if (!w->Form_Load(opener)) {
        w->close();
        return nullptr;
    }
    forms::showModeless(w);
    return w;
}

}  // namespace codetable
