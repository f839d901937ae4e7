/*
 * Runs the browse, add and edit windows of the code tables. A ListFamily describes one table's
 * columns, searches, messages and key, and ListWindow builds its widgets and its queries from that
 * description. EntryWindow gives add and edit windows a common form and one save sequence, calling
 * load, ValidateEntry and store at fixed points. Both find the module for their rights checks in
 * Form_Load, which therefore has to run before a button is used. An edit window takes its record
 * key from the current row of the list that opened it, so the list's selection is state the two
 * share.
 */
#include "reference/CodeTableWindows.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/RefreshModule.h"
#include "reference/code_tables.h"
#include "shell/ChangeTracking.h"
#include "shell/ChangedRecord.h"
#include "shell/ComboFillers.h"
#include "shell/MainModule.h"
#include "shell/MainWindowServices.h"
#include "shell/MduOmbri.h"
#include "shell/MenuData.h"
#include "shell/Security.h"
#include "shell/mduFinderB.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace codetable {

namespace {

const QString kCaution = QStringLiteral("Caution");

// Asks about the user in gUserId with the argument after the year left empty. A db::DbError raised
// here is handled in allowedQuietly, so go through that function and not straight to this one.
bool secAll(const QString& moduleText, const QString& function, const QString& year)
{
    return gSecurity.SecAll(gUserId, year, QString(), moduleText, function);
}

}  // namespace

QString currentModuleText()
{
    return QString::number(mainwindow::moduleNo());
}

// Add and edit windows check the rights of their list window: the suffix is cut from the name
// before the menu lookup, so "CountryAdd" and "CountryEdit" both look up "Country". A window with
// no module number, or with number 0, falls back to the module now current in the main window.
QString tableModuleText(const QString& windowName)
{
    QString list = windowName;
    for (const QLatin1String suffix : {QLatin1String("Add"), QLatin1String("Edit")}) {
        if (list.endsWith(suffix)) {
            list.chop(suffix.size());
            // Stops after one suffix. Without it a name ending in "EditAdd" would lose both parts
            // and look up another window.
            break;
        }
    }
    try {
        if (const std::optional<int> no = menu::ModuleNoOfWindow(gConnMain, list); no && *no != 0)
            return QString::number(*no);
    } catch (const db::DbError&) {
        return QString();  // no module to check: every right is refused
    }
    return currentModuleText();
}

// Leaves out the "no right" message, which makes it fit for setting the enabled state of buttons.
// permitted is the variant for a click.
bool allowedQuietly(const QString& moduleText, const QString& function, const QString& year)
{
    try {
        return secAll(moduleText, function, year);
    } catch (const db::DbError& e) {
        return DeniedAfterFailure(e);  // a rights table that cannot answer refuses, and says why
    }
}

// Click handlers ask again through this even though their button was enabled, because the answer
// at load time may be out of date and the year can differ by row.
bool permitted(const QString& moduleText, const QString& function, const QString& year)
{
    if (allowedQuietly(moduleText, function, year))
        return true;
    msgbox::MsgBox(QStringLiteral("You have no right to access to this module !"), msgbox::vbExclamation, kCaution);
    return false;
}

void warn(const QString& text)
{
    msgbox::MsgBox(text, msgbox::vbExclamation, kCaution);
}

void failed(const QString& description)
{
    msgbox::MsgBox(description, msgbox::vbCritical);
}

// Finds the combo at any depth below the opener. Gives null for a null opener, an unknown name or
// a child of that name that is not a combo box, so test the result before use.
QComboBox* openerCombo(QWidget* opener, const QString& name)
{
    return opener ? opener->findChild<QComboBox*>(name) : nullptr;
}

bool openedBy(QWidget* opener, const char* name)
{
    return opener && opener->objectName() == QLatin1String(name);
}

// ---------------------------------------------------------------------------------------------
// List window

ListWindow::ListWindow(ListFamily family) : family_(std::move(family))
{
    // The object name is more than a label: Form_Load passes it to tableModuleText, so it decides
    // which module's rights apply.
    setObjectName(family_.name);
    setWindowTitle(family_.caption);
    setWindowFlag(Qt::Window);
    forms::sizeTwips(this, family_.widthTwips, 6600);

    fraSearch = new QGroupBox(QStringLiteral("Search"), this);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    auto* options = new QHBoxLayout;
    // The radio buttons share fraSearch as parent, which makes them, optAll included, exclude one
    // another.
    for (const SearchOption& o : family_.options) {
        auto* b = new QRadioButton(o.caption, fraSearch);
        b->setObjectName(o.name);
        b->setChecked(o.name == family_.initialOption);
        options->addWidget(b);
        // searchOptions must keep the order and length of family_.options, because chosenOption
        // uses one index for both. optAll stays out of it for that reason.
        searchOptions.push_back(b);
    }
    optAll = new QRadioButton(QStringLiteral("All Record"), fraSearch);
    optAll->setObjectName(QStringLiteral("optAll"));
    options->addWidget(optAll);
    options->addStretch();
    txtSearch = new QLineEdit(fraSearch);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    cmdSearch = new QPushButton(QStringLiteral("..."), fraSearch);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setFixedWidth(forms::twipsToPixels(450));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(txtSearch);
    searchRow->addWidget(cmdSearch);
    auto* frame = new QVBoxLayout(fraSearch);
    frame->addLayout(options);
    frame->addLayout(searchRow);

    lstView = new QTreeWidget(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    lstView->setRootIsDecorated(false);
    lstView->setAllColumnsShowFocus(true);
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList headers;
    for (const Column& c : family_.columns)
        headers << c.header;
    lstView->setHeaderLabels(headers);
    // A width of 0 hides the column but keeps it in the query and in the rows, so a key value can
    // sit in a cell the user doesn't see.
    for (int i = 0; i < int(family_.columns.size()); ++i) {
        const int width = family_.columns[size_t(i)].widthTwips;
        if (width == 0)
            lstView->setColumnHidden(i, true);
        else
            lstView->setColumnWidth(i, forms::twipsToPixels(width));
    }
    lstView->installEventFilter(this);

    auto makeButton = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    cmdAdd = makeButton(QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    cmdEdit = makeButton(QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    cmdDelete = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    // The button exists only for families with a caption for it, hence the pointer test in
    // setButtonsByRights.
    if (!family_.refreshCaption.isEmpty()) {
        cmdRefresh = makeButton(QStringLiteral("cmdRefresh"), family_.refreshCaption);
        buttons->addWidget(cmdRefresh);
        connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraSearch);
    layout->addWidget(lstView, 1);
    layout->addLayout(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // clicked, unlike toggled, is not emitted by setChecked, so code can select this option
    // without starting a query.
    connect(optAll, &QRadioButton::clicked, this, [this] { optAll_Click(); });
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    connect(lstView, &QTreeWidget::itemClicked, this, [this] { lstView_Click(); });
    // The test for 13 (Enter) comes after FilterTextKey and sees the key as the filter left it.
    // Enter searches with quiet set, so a database error caught in cmdSearch_Click itself is not
    // shown.
    InstallKeyFilter(txtSearch, [this](int& key) {
        FilterTextKey(key);
        if (key == 13)
            cmdSearch_Click(true);
    });
}

// moduleText has to be set before setButtonsByRights reads it. The rights come last, so they
// override any enabled state that afterLoad gives these buttons.
void ListWindow::Form_Load()
{
    moduleText = tableModuleText(objectName());
    forms::disableCallerWhileOpen(this, mainwindow::window());
    afterLoad();
    setButtonsByRights(QString());
}

// The year narrows Add, Edit and Delete; the refresh button is checked without one, as its click
// handler does.
void ListWindow::setButtonsByRights(const QString& year)
{
    cmdAdd->setEnabled(allowedQuietly(moduleText, QStringLiteral("Add"), year));
    cmdEdit->setEnabled(allowedQuietly(moduleText, QStringLiteral("Edit"), year));
    cmdDelete->setEnabled(allowedQuietly(moduleText, QStringLiteral("Delete"), year));
    if (cmdRefresh)
        cmdRefresh->setEnabled(allowedQuietly(moduleText, QStringLiteral("ImportExport")));
}

QRadioButton* ListWindow::option(const QString& name) const
{
    for (QRadioButton* b : searchOptions)
        if (b->objectName() == name)
            return b;
    return name == QLatin1String("optAll") ? optAll : nullptr;
}

// Null when optAll is checked or nothing is. The pointer leads into family_.options and holds only
// while that vector is left unchanged.
const SearchOption* ListWindow::chosenOption() const
{
    for (size_t i = 0; i < searchOptions.size(); ++i)
        if (searchOptions[i]->isChecked())
            return &family_.options[i];
    return nullptr;
}

// With no current row the first one stands in, and an empty list gives an empty string. Cells come
// back trimmed, so keys built from them carry no outer spaces.
QString ListWindow::selectedCell(int cell) const
{
    QTreeWidgetItem* item = lstView->currentItem();
    if (!item)
        item = lstView->topLevelItem(0);
    return item ? item->text(cell).trimmed() : QString();
}

// A negative count fills every cell of a row. Otherwise the smaller of count and row size applies:
// with columns = 2 and a row of 5 cells, cells 0 and 1 are filled and the rest stay blank.
void ListWindow::showRows(const std::vector<QStringList>& rows, int columns)
{
    lstView->clear();
    for (const QStringList& row : rows) {
        // For families with yearRights, cell 0 is what the rights check receives, so the first
        // column must hold that value. Refused rows are dropped without a message, and the list
        // can end up empty although the query found rows.
        if (family_.yearRights && !gSecurity.SecListViewMaster(gUserId, row.value(0), QString()))
            continue;
        auto* item = new QTreeWidgetItem(lstView);
        const int n = columns < 0 ? int(row.size()) : std::min(columns, int(row.size()));
        for (int i = 0; i < n; ++i)
            item->setText(i, row[i]);
    }
    // Makes the first row current, so that Edit and Delete have a visible target at once.
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

// Fills the list from the present state of the search options. The list is cleared first, so every
// early return leaves it empty.
void ListWindow::RefreshList()
{
    lstView->clear();
    reference::ListQuery q;
    q.table = family_.table;
    for (const Column& c : family_.columns)
        q.columns << c.column;
    q.numberSearch = family_.numberSearch;
    // In this branch searchColumn stays empty, which asks for all rows and also keeps the
    // not-found message below from appearing.
    if (optAll->isChecked()) {
        q.order = family_.allOrder;
    } else {
        const SearchOption* o = chosenOption();
        q.searchText = txtSearch->text().trimmed();
        // Returns without a message: a user who clicks Search with no text has already been warned
        // by cmdSearch_Click.
        if (!o || q.searchText.isEmpty())
            return;
        q.searchColumn = o->column;
        // An option's own order wins; the family's searchOrder is used when it has none.
        q.order = o->order.isEmpty() ? family_.searchOrder : o->order;
    }
    try {
        const std::vector<QStringList> rows = reference::listRows(gConnMain, q);
        if (rows.empty()) {
            if (!q.searchColumn.isEmpty() && !family_.refresherNotFoundMessage.isEmpty())
                warn(family_.refresherNotFoundMessage);
            return;
        }
        showRows(rows);
    } catch (const db::DbError& e) {
        warn(e.description());
    }
}

// The search style decides what the user sees. ClearFirst empties the list before anything is
// checked; ThroughRefresher hands over to RefreshList, which shows all columns and has its own
// not-found message; otherwise the old rows stay until showRows replaces them.
void ListWindow::cmdSearch_Click(bool quiet)
{
    if (family_.searchStyle == SearchStyle::ClearFirst)
        lstView->clear();
    try {
        // Checked before the search text, so an empty table gives its own message whichever option
        // is chosen.
        if (!reference::tableHasRows(gConnMain, family_.table)) {
            warn(family_.emptyTableMessage);
            return;
        }
        if (optAll->isChecked()) {
            RefreshList();
            return;
        }
        const SearchOption* o = chosenOption();
        if (!o)
            return;
        const QString text = txtSearch->text().trimmed();
        if (text.isEmpty()) {
            warn(o->emptyMessage);
            txtSearch->setFocus();
            return;
        }
        if (family_.searchStyle == SearchStyle::ThroughRefresher) {
            RefreshList();
            return;
        }
        reference::ListQuery q;
        q.table = family_.table;
        for (const Column& c : family_.columns)
            q.columns << c.column;
        q.searchColumn = o->column;
        q.searchText = text;
        q.numberSearch = family_.numberSearch;
        q.order = o->order.isEmpty() ? family_.searchOrder : o->order;
        const std::vector<QStringList> rows = reference::listRows(gConnMain, q);
        if (rows.empty()) {
            warn(family_.notFoundMessage);
            return;
        }
        // Only the first searchColumns cells are filled here. That count has to reach every cell
        // named in family_.key, or selectedRecord would build its key from blanks.
        showRows(rows, family_.searchColumns);
    } catch (const db::DbError& e) {
        if (!quiet)
            warn(e.description());
    }
}

void ListWindow::optAll_Click()
{
    RefreshList();
}

void ListWindow::cmdAdd_Click()
{
    if (!permitted(moduleText, QStringLiteral("Add")))
        return;
    openAdd();
}

void ListWindow::cmdEdit_Click()
{
    // Tested before the rights, since rightsYear and the edit window may depend on a selected row.
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    if (!permitted(moduleText, QStringLiteral("Edit"), rightsYear()))
        return;
    openEdit();
}

void ListWindow::cmdDelete_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    if (!permitted(moduleText, QStringLiteral("Delete"), rightsYear()))
        return;
    // canDelete runs inside the try as well, so a database error in its checks is reported like
    // one in the delete itself. It comes before the question, so the user isn't asked to confirm a
    // delete that would be refused.
    try {
        if (!canDelete())
            return;
        if (msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                           msgbox::vbYesNo | msgbox::vbQuestion, kCaution) != msgbox::vbYes)
            return;
        deleteSelected();
    } catch (const db::DbError& e) {
        failed(e.description());
        return;
    }
    // Repeats the search as the options and text stand now, which need not be the query that
    // filled the list. After a failed delete this is skipped and the rows stay.
    RefreshList();
}

// Identifies the current row by the family's key parts. Each part names a table column and the
// list cell holding its value; numeric parts are converted by leadingNumber and flagged as
// numbers. Delete, the version read and the save of an edit all rely on this one key.
db::RecordRows ListWindow::selectedRecord() const
{
    std::vector<reference::CodeKey> key;
    for (const KeyPart& k : family_.key) {
        const QString cell = selectedCell(k.cell);
        key.push_back({k.column, k.number ? QVariant(reference::leadingNumber(cell)) : QVariant(cell), k.number});
    }
    return reference::CodeRecordRows(family_.table, key);
}

void ListWindow::deleteSelected()
{
    const db::RecordRows row = selectedRecord();
    // Cell values go in through params and not through the statement text. The two-argument arg
    // fills both places in one pass, so a "%1" inside the condition's text would not be replaced
    // again.
    gConnMain.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(row.table, row.condition), row.params);
}

void ListWindow::cmdRefresh_Click()
{
    if (!permitted(moduleText, QStringLiteral("ImportExport")))
        return;
    // A style of 0 in the family means the plain Yes/No question. A custom style must still offer
    // Yes, as any other answer cancels.
    const int style =
        family_.refreshQuestionStyle ? family_.refreshQuestionStyle : msgbox::vbYesNo | msgbox::vbQuestion;
    if (msgbox::MsgBox(family_.refreshQuestion, style, family_.refreshQuestionTitle) != msgbox::vbYes)
        return;
    reload();
}

void ListWindow::lstView_DblClick()
{
    // A double click does nothing where the Edit button is disabled, instead of bringing up the
    // refusal message.
    if (cmdEdit->isEnabled())
        cmdEdit_Click();
}

void ListWindow::lstView_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift, Ctrl or Alt turns the shortcut off. The keypad modifier isn't among them, so Delete
    // on the number pad works too.
    const bool shifted = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Delete && !shifted && family_.deleteKey && cmdDelete->isEnabled())
        cmdDelete_Click();
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstView && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Delete) {
            lstView_KeyDown(k->key(), k->modifiers());
            // Delete is consumed even if lstView_KeyDown chose to do nothing; other keys go on to
            // the tree, which needs them for moving the selection.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Add and edit windows

EntryWindow::EntryWindow(const QString& name, const QString& caption, Mode mode) : mode_(mode)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::Window);
    forms::sizeTwips(this, 6600, 2600);
    // Depends on mode_, which the initializer list has already set. A derived window can replace
    // the text later, as it is read only on saving.
    savedMessage = adding() ? QStringLiteral("Record Saved !") : QStringLiteral("Record Updated !");
    form_ = new QFormLayout;
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
}

// form_ belongs to no widget until this puts it into the window's layout, so a derived window has
// to call it once. The stretch keeps the rows at the top and the Save button at the bottom.
void EntryWindow::finishLayout()
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addStretch();
    layout->addLayout(buttons);
}

void EntryWindow::addRow(const QString& label, QWidget* field)
{
    form_->addRow(label, field);
}

// Returns the edit box itself even when a suffix wraps it in a row widget, so callers needn't know
// of the row. A maxLength of 0 or less keeps Qt's default limit.
QLineEdit* EntryWindow::addText(const QString& name, const QString& label, int maxLength, const QString& suffix)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (suffix.isEmpty()) {
        addRow(label, box);
    } else {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        box->setParent(row);
        h->addWidget(box);
        h->addWidget(new QLabel(suffix, row));
        addRow(label, row);
    }
    return box;
}

QCheckBox* EntryWindow::addCheck(const QString& name, const QString& caption)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    addRow(QString(), box);
    return box;
}

QComboBox* EntryWindow::addCombo(const QString& name, const QString& label, QWidget* beside)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Text typed into the combo is not added to its list on Enter, so the list holds only what the
    // code put there.
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (!beside) {
        addRow(label, combo);
        return combo;
    }
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(combo, 1);
    h->addWidget(beside);
    addRow(label, row);
    return combo;
}

// Only the year is shown, but the widget still holds a full date: read date().year() and don't
// rely on its month and day. Dates outside 1900 to 9999 are brought into that range.
QDateEdit* EntryWindow::addYearPicker(const QString& name, const QString& label)
{
    auto* picker = new QDateEdit(this);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("yyyy"));
    picker->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    addRow(label, picker);
    return picker;
}

QToolBar* EntryWindow::addToolbar(QWidget* parent, const std::function<void(const QString&)>& onButton)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    // The bar is placed only in a parent without a layout. A parent that has one must add the
    // returned bar itself.
    if (!parent->layout()) {
        auto* h = new QHBoxLayout(parent);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(bar);
    }
    for (const char* key : {"New", "Search"}) {
        QAction* a = bar->addAction(QString::fromLatin1(key));
        a->setObjectName(QString::fromLatin1(key));
        // Captured by value, along with a copy of onButton, because the lambda runs long after
        // this function has returned. The callback receives "New" or "Search".
        const QString k = QString::fromLatin1(key);
        connect(a, &QAction::triggered, this, [onButton, k] { onButton(k); });
    }
    // Below its size hint a QToolBar moves buttons into an extension menu; the minimum width keeps
    // both in view.
    bar->setMinimumWidth(bar->sizeHint().width());
    return bar;
}

// The box can still be filled with setText. Without a tab stop it takes no focus by mouse either,
// so its text cannot be selected for copying.
void EntryWindow::lock(QLineEdit* box, bool tabStop)
{
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    box->setPalette(p);
    if (!tabStop)
        box->setFocusPolicy(Qt::NoFocus);
}

bool EntryWindow::Form_Load(QWidget* caller)
{
    // Set before readStored, because storedRecord and listCell reach the list through it.
    opener = caller;
    // The table's own rights: a profile that opens the country add window must not lend it the
    // rights of the profile's menu item.
    moduleText = tableModuleText(objectName());
    forms::disableCallerWhileOpen(this, caller);
    bool found = false;
    try {
        found = readStored();
    } catch (const db::DbError& e) {
        failed(e.description());
    }
    // Taken after loading, so that the values just read are the ones recorded and not the blank
    // form. False is returned both for a missing record and for a failed read.
    SnapshotFormValues(this);
    if (!found)
        warn(QStringLiteral("Record not found !"));
    return found;
}

// Empty for an add window, or when the opener is gone or is no ListWindow. The key is read from
// the list's current row at each call, not remembered from opening, so that selection must not
// move while the window is open.
std::vector<db::RecordRows> EntryWindow::storedRecord() const
{
    const auto* list = dynamic_cast<const ListWindow*>(opener.data());
    if (adding() || !list)
        return {};
    return {list->selectedRecord()};
}

bool EntryWindow::readStored()
{
    // The version is read before the values. If another user saves in between, the version is the
    // older one and the later save notices the change; the other way round, old values would be
    // paired with a new version and that change overwritten.
    if (!adding())
        version_ = db::RecordVersion::read(gConnMain, storedRecord());
    return load();
}

QString EntryWindow::listCell(int cell) const
{
    const auto* list = dynamic_cast<const ListWindow*>(opener.data());
    return list ? list->selectedCell(cell) : QString();
}

// The result is false by design, so that a check can show its message, move the focus and fail in
// one return statement. The focus is set after the message box has closed, so it lands on the
// field.
bool EntryWindow::refuse(QWidget* focus, const QString& text, int icon)
{
    msgbox::MsgBox(text, icon, QStringLiteral("Caution"));
    if (focus)
        focus->setFocus();
    return false;
}

// Order matters: rights, then validation, then the write, then the message and the callbacks. Each
// path that stores nothing returns early and leaves the window open with the entry intact, unless
// the user chooses to reload.
void EntryWindow::cmdSave_Click()
{
    if (!permitted(moduleText, adding() ? QStringLiteral("Add") : QStringLiteral("Edit"), rightsYear()))
        return;
    try {
        if (!ValidateEntry())
            return;
        // An edit goes through SaveCodeRecord with the key, the version from readStored and the
        // write as a callback; this is the path that compares versions. A new record has no
        // earlier version and is stored directly.
        const bool stored =
            adding() ? store()
                     : reference::SaveCodeRecord(
                           gConnMain, [this] { return storedRecord(); }, &version_, [this] { return store(); });
        if (!stored) {
            warn(QStringLiteral("Record not found !"));
            return;
        }
        msgbox::MsgBox(savedMessage, msgbox::vbInformation);
        afterSave();
        if (onSaved)
            onSaved();
    } catch (const db::RecordChanged& changed) {
        // Yes: the stored record in place of the entry; the window stays open on it.
        if (!AskReloadChangedRecord(changed))
            return;
        // Needs its own try: an exception thrown inside a catch block is not caught by the
        // handlers beside it. readStored also renews version_, so the next save is compared with
        // the record now on screen.
        try {
            if (!readStored())
                warn(QStringLiteral("Record not found !"));
        } catch (const db::DbError& e) {
            failed(e.description());
        }
        SnapshotFormValues(this);
        return;
    } catch (const db::DbError& e) {
        failed(e.description());
        return;
    }
    // Reached only after a successful store, since every other path has returned.
    savedAndStored(closeAfterSave);
}

void EntryWindow::closeEvent(QCloseEvent* event)
{
    RecordEntryWindow::closeEvent(event);
    // The base class may keep the window open by ignoring the event, so onClose waits for its
    // decision and runs only for a close that goes ahead.
    if (event->isAccepted())
        onClose();
}

}  // namespace codetable
