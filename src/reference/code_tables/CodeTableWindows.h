#pragma once
// The family of windows through which every code table is kept: a list window opened from the
// menu (a "Search" frame with one option per searchable column and "All Record", the search box
// and its "..." button, a report-style list, Add, Edit, Delete and, where the table is reloaded
// or restored, a refresh button), an add window and an edit window.
//
// ListWindow and EntryWindow hold the behaviour the families share; a family describes its
// table, columns, searches and messages in a ListFamily. Most families are described whole by
// data (a CodeFamily: the boxes of the add and edit windows with their columns, lengths and
// checks) and their windows are instances of CodeList and CodeWindow; the others override what
// they do their own way (their entry boxes and checks, a delete that checks for use first). The
// windows of a family are types of their own, named after the family, so that each kind has one
// instance and other windows can open and recognise them by name.
//
// Rights are checked where the work happens: the buttons are enabled by the rights of the
// menu item's module, and the add, edit, save, delete and refresh check them again when they
// run. The list window is the shared record list (no Print), its search options those of the
// family followed by "All Record".

#include "platform/amount.h"
#include "platform/db/record_version.h"
#include "platform/msgbox.h"
#include "reference/reloads.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/RecordEntryWindow.h"
#include "shell/forms/RecordListWindow.h"
#include "shell/forms/WidgetsFwd.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include <vector>

namespace db {
class Connection;
}

namespace codetable {

struct CountryBoxes;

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
    std::vector<SearchOption> options;  // in the order they are tested; the first is chosen at opening
    QStringList allOrder;               // ORDER BY terms of "All Record"
    QStringList searchOrder;            // ORDER BY terms of a search; empty: as the database returns them
    bool numberSearch = false;
    SearchStyle searchStyle = SearchStyle::ClearFirst;
    int searchColumns = -1;  // how many columns the window's own search fills; -1: all
    QString emptyTableMessage = QStringLiteral("No record in the database  !");
    QString notFoundMessage = QStringLiteral("Record not found  !");
    QString refresherNotFoundMessage;  // empty: the refresher says nothing
    bool yearRights = false;           // rows are years the rights table may hide
    std::vector<KeyPart> key;
    bool deleteKey = true;  // the Delete key deletes in the list
    // The refresh button; no button when its caption is empty.
    QString refreshCaption;
    QString refreshQuestion = QStringLiteral("Do you really want to refresh records ?");
    int refreshQuestionStyle = 0;  // 0: Yes and No with the question icon
    QString refreshQuestionTitle = msgbox::kCaution;
    // The reload behind the refresh button (the list window shows its failure), and whether the
    // list is refilled after it.
    reference::Reloaded (*reload)(db::Connection&) = nullptr;
    bool listAfterReload = false;
    // Tables whose rows under the key of a deleted row go with it, in one change.
    QStringList deletedWith;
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
// user so. A rights table that cannot answer is told as what it is (the server out of reach),
// never as a refusal, and answers false.
bool permitted(const QString& moduleText, const QString& function, const QString& year = {});
// The same without telling a refusal (the enabled state of a button); a rights table that
// cannot answer is still told, once for the action (RightFailure), and answers Unanswered.
RightAnswer allowedQuietly(const QString& moduleText, const QString& function, const QString& year = {});

// A box with a fixed text: "Caution" warnings and refusals, and the database's own failures.
void warn(const QString& text);
void failed(const QString& description);

// The "New" and "Search" buttons beside a box that a code table fills ("Toolbar1"), as wide as
// they need; a click gives the button's key to `onButton`.
QToolBar* NewCodeToolbar(QWidget* parent, const std::function<void(const QString&)>& onButton);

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
    // Deletes the selected row by the family's key, with its rows in the tables deleted with it.
    // Throws db::DbError.
    virtual void deleteSelected();
    // The reload or restore behind the refresh button, run after the question: the family's.
    virtual void reload();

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
    // A box shown read-only and out of the Tab order.
    QLineEdit* addLockedText(const QString& name, const QString& label);
    // The country combo (at most `maxLength` characters; 0: no limit) with its toolbar, and the
    // locked "Country Code" box after it, which the picker fills from the name; returns the box.
    // Built in CountryPicker.cpp.
    QLineEdit* addCountryBoxes(CountryBoxes& boxes, int maxLength = 0);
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

    // The loaded list window of this window's family (frmBank for frmBankAdd), or nullptr.
    ListWindow* familyList() const;
    // Refills the family's list window when it is loaded; `onlyOpener`: only when it opened
    // this window. Whether it was refilled.
    bool refreshFamilyList(bool onlyOpener) const;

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

// ---------------------------------------------------------------------------------------------
// Families described by data

// One box of a family's add and edit windows.
struct EntryBox {
    enum class Kind { Text, Check, Combo };
    // What the edit window does with the box.
    enum class OnEdit { Edits, Locked, LockedUntabbed, Disabled };
    // How its text is stored; a check box stores "Yes" or "No".
    enum class Stored { AsTyped, Trimmed, TrimmedWhenAdded };

    Kind kind = Kind::Text;
    QString name;
    QString column;
    QString label;      // a check box's caption
    QString editLabel;  // the edit window's label, where it differs
    // At most this many characters (0: no limit). A box locked in the edit window takes no limit
    // there: it shows the stored text whole.
    int maxLength = 0;
    OnEdit onEdit = OnEdit::Edits;
    Stored stored = Stored::AsTyped;
    void (*fill)(QComboBox*) = nullptr;  // a combo's list, filled when the window loads
    // A column stored beside the box's own, worked out from its text (a bank's IRB code).
    QString derivedColumn;
    QString (*derive)(const QString&) = nullptr;

    // A typed code, the key: at most `maxLength` characters when adding, stored trimmed, locked
    // in the edit window (out of the Tab order unless `tabStop`).
    static EntryBox code(QString name, QString column, QString label, int maxLength, bool tabStop);
    static EntryBox text(QString name, QString column, QString label, int maxLength, Stored stored = Stored::AsTyped);
    static EntryBox check(QString name, QString column, QString caption);
    static EntryBox combo(QString name, QString column, QString label, void (*fill)(QComboBox*),
                          Stored stored = Stored::AsTyped);
};

// One check of a save; the checks run in order and the first that fails is said (titled
// "Caution", the focus in the box checked or in `focus`).
struct EntryCheck {
    enum class Kind {
        Given,             // the box holds more than blanks
        Unused,            // no row holds the box's trimmed text (without regard to letter case)
        UnusedUnlessKept,  // the same, unless the box still holds the text it was loaded with
        KeyLeft,           // a new row's key stays within the family's highest key
    };
    Kind kind;
    int box;
    QString message;
    int icon;
    int focus = -1;
};

// A combo of another window that an add window opened from it refills after each save, keeping
// its text.
struct OpenerCombo {
    QStringList openers;  // the opening windows' names; empty: whichever opened it
    QString combo;
    void (*fill)(QComboBox*);
};

struct CodeFamily {
    ListFamily list;
    std::vector<EntryBox> boxes;
    std::vector<EntryCheck> addChecks;
    std::vector<EntryCheck> editChecks;
    // A new row's key: the highest stored plus one, at most `highestKey`. Empty: the key is the
    // box of the list's key column, typed when adding and never rewritten.
    QString newKey;
    qint64 highestKey = 0;
    enum class SelectAll { Never, WhenAdding, Always };
    SelectAll selectAll = SelectAll::Never;  // a text box selects its text when it takes the focus
    bool editCloses = false;                 // the edit window closes after a save
    // The box the edit window opens in; the boxes before it follow it in the Tab order.
    int editFocus = -1;
    std::vector<OpenerCombo> openerCombos;  // the first that names the opener is refilled
};

// The add or edit window of a family described by data. Adding empties the boxes after each
// save and refills the list when it opened the window, else the opener's combo; the edit window
// refills the list when it closes.
class CodeEntry : public EntryWindow {
public:
    CodeEntry(const CodeFamily& family, Mode mode);

    // The family's boxes, in its order.
    QLineEdit* text(int box) const;
    QCheckBox* check(int box) const;
    QComboBox* combo(int box) const;

protected:
    bool load() override;
    bool ValidateEntry() override;
    bool storeEntry() override;
    void afterSave() override;
    void onClose() override;

private:
    // The box's text as shown (a check box's "Yes" or "No"), and as stored.
    QString shown(int box) const;
    QVariant stored(int box) const;
    bool failed(const EntryCheck& check) const;

    const CodeFamily& family_;
    std::vector<QWidget*> boxes_;
    std::vector<QString> loaded_;  // edit: the boxes' texts as loaded
    int keyBox_ = -1;              // the box of a typed key
    qint64 key_ = 0;               // edit: the key of a family whose keys are numbered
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

// A list window whose Add and Edit open the windows of kinds Add and Edit.
template <class Add, class Edit>
class ListOf : public ListWindow {
public:
    using ListWindow::ListWindow;

protected:
    void openAdd() override { ShowEntry<Add>(this); }
    void openEdit() override { ShowEntry<Edit>(this); }
};

// The windows of a family described by data. F names the family's boxes as members (built from
// the entry window that holds them) and gives its description, F::family().
template <class F, Mode M>
class CodeWindow : public CodeEntry, public F {
public:
    CodeWindow() : CodeEntry(F::family(), M), F(static_cast<const CodeEntry&>(*this)) {}
};

template <class F>
class CodeList : public ListOf<CodeWindow<F, Mode::Add>, CodeWindow<F, Mode::Edit>> {
public:
    CodeList() : ListOf<CodeWindow<F, Mode::Add>, CodeWindow<F, Mode::Edit>>(F::family().list) {}
};

}  // namespace codetable
