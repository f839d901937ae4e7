#include "reference/code_tables/CodeTableWindows.h"

#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "reference/ReferenceCombos.h"
#include "reference/RefreshModule.h"
#include "reference/code_tables.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "session/Security.h"
#include "shell/dialogs/mduFinderB.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ChangedRecord.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/WhyDisabled.h"
#include "shell/lookups/MduOmbri.h"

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

bool secAll(const QString& moduleText, const QString& function, const QString& year)
{
    return gSecurity.SecAll(gUserId, year, QString(), moduleText, function);
}

}  // namespace

QString currentModuleText()
{
    return QString::number(mainwindow::moduleNo());
}

namespace {

// The name of the list window of a family's window: "frmCountryCode" for "frmCountryCodeAdd".
QString listNameOf(const QString& windowName)
{
    QString list = windowName;
    for (const QLatin1String suffix : {QLatin1String("Add"), QLatin1String("Edit")}) {
        if (list.endsWith(suffix)) {
            list.chop(suffix.size());
            break;
        }
    }
    return list;
}

}  // namespace

QString tableModuleText(const QString& windowName)
{
    const QString list = listNameOf(windowName);
    try {
        if (const std::optional<int> no = menu::ModuleNoOfWindow(gConnMain, list); no && *no != 0)
            return QString::number(*no);
    } catch (const db::DbError&) {
        return QString();  // no module to check: every right is refused
    }
    return currentModuleText();
}

RightAnswer allowedQuietly(const QString& moduleText, const QString& function, const QString& year)
{
    return forms::Shown(AskRight([&] { return secAll(moduleText, function, year); }));
}

bool permitted(const QString& moduleText, const QString& function, const QString& year)
{
    const RightAnswer answer = allowedQuietly(moduleText, function, year);
    if (answer != RightAnswer::Refused)
        return answer == RightAnswer::Allowed;
    msgbox::MsgBox(QStringLiteral("You have no right to access to this module !"), msgbox::vbExclamation, msgbox::kCaution);
    return false;
}

void warn(const QString& text)
{
    msgbox::MsgBox(text, msgbox::vbExclamation, msgbox::kCaution);
}

void failed(const QString& description)
{
    msgbox::MsgBox(description, msgbox::vbCritical);
}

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

namespace {

RightAnswer allowCodeTable(const QString& moduleNo, const QString& year, const QString&, const QString& function)
{
    return allowedQuietly(moduleNo, function, year);
}

forms::RecordListWindow::SearchOptionTexts optionsOf(const ListFamily& family)
{
    forms::RecordListWindow::SearchOptionTexts options;
    for (const SearchOption& o : family.options)
        options.emplace_back(o.name, o.caption);
    options.emplace_back(QStringLiteral("optAll"), QStringLiteral("All Record"));
    return options;
}

}  // namespace

ListWindow::ListWindow(ListFamily family)
    : RecordListWindow(family.name, family.caption, optionsOf(family), family.yearRights ? 0 : -1, -1, &allowCodeTable),
      family_(std::move(family))
{
    setWindowFlag(Qt::Window);
    forms::sizeTwips(this, family_.widthTwips, 6600);
    Frame1->setObjectName(QStringLiteral("fraSearch"));
    optAll = RecordListWindow::option(int(family_.options.size()));
    if (QRadioButton* initial = option(family_.options.front().name))
        initial->setChecked(true);
    removeButton(cmdPrint);

    QStringList headers;
    std::vector<int> widths;
    for (const Column& c : family_.columns) {
        headers << c.header;
        widths.push_back(c.widthTwips);
    }
    setColumns(headers, widths);
    for (int i = 0; i < int(family_.columns.size()); ++i)
        lstView->setColumnHidden(i, family_.columns[size_t(i)].widthTwips == 0);

    // The options in a row above the search box and its button; Add, Edit and Delete at the
    // left under the list, the refresh button at the right.
    auto* options = new QHBoxLayout;
    for (int i = 0; i <= int(family_.options.size()); ++i)
        options->addWidget(RecordListWindow::option(i));
    options->addStretch();
    cmdSearch->setFixedWidth(forms::twipsToPixels(450));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(txtSearch);
    searchRow->addWidget(cmdSearch);
    auto* frame = new QVBoxLayout(Frame1);
    frame->addLayout(options);
    frame->addLayout(searchRow);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdEdit);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    if (!family_.refreshCaption.isEmpty()) {
        cmdRefresh = forms::namedChild<QPushButton>(this, QStringLiteral("cmdRefresh"), family_.refreshCaption);
        buttons->addWidget(cmdRefresh);
        connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(lstView, 1);
    layout->addLayout(buttons);

    connect(optAll, &QRadioButton::clicked, this, [this] { optAll_Click(); });
    rights_->onDeleteKey = [this] { lstView_KeyDown(Qt::Key_Delete, Qt::NoModifier); };
}

void ListWindow::Form_Load()
{
    rights_->setModule(tableModuleText(objectName()));
    forms::disableCallerWhileOpen(this, mainwindow::window());
    afterLoad();
    endLoad();
}

void ListWindow::applyRowRights(const QString& year, const QString& refNo)
{
    RecordListWindow::applyRowRights(year, refNo);
    if (cmdRefresh)
        forms::EnableByRight(cmdRefresh, allowedQuietly(moduleNo(), QStringLiteral("ImportExport")), moduleNo(),
                             QString(), QString(), QStringLiteral("ImportExport"));
}

void ListWindow::rowRefused(QPushButton*, const QString& why)
{
    const QString text = QStringLiteral("You have no right to access to this module !");
    msgbox::MsgBox(why.isEmpty() ? text : text + QStringLiteral("\r\r") + why, msgbox::vbExclamation, msgbox::kCaution);
}

void ListWindow::nothingListed(QPushButton* button)
{
    // A click on an empty list says nothing; Edit and Delete say that no record is listed.
    if (button)
        RecordListWindow::nothingListed(button);
}

QRadioButton* ListWindow::option(const QString& name) const
{
    return name.isEmpty() ? nullptr : Frame1->findChild<QRadioButton*>(name);
}

const SearchOption* ListWindow::chosenOption() const
{
    const int chosen = searchOption();
    return RecordListWindow::option(chosen)->isChecked() && chosen < int(family_.options.size())
               ? &family_.options[size_t(chosen)]
               : nullptr;
}

QString ListWindow::selectedCell(int cell) const
{
    const int row = rights_->selectedRow();
    return row < 0 ? QString() : lstView->topLevelItem(row)->text(cell).trimmed();
}

void ListWindow::showRows(const std::vector<QStringList>& rows, int columns)
{
    lstView->clear();
    for (const QStringList& row : rows) {
        if (family_.yearRights && !gSecurity.SecListViewMaster(gUserId, row.value(0), QString()))
            continue;
        auto* item = new QTreeWidgetItem(lstView);
        const int n = columns < 0 ? int(row.size()) : std::min(columns, int(row.size()));
        for (int i = 0; i < n; ++i)
            item->setText(i, row[i]);
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

void ListWindow::RefreshList()
{
    lstView->clear();
    reference::ListQuery q;
    q.table = family_.table;
    for (const Column& c : family_.columns)
        q.columns << c.column;
    q.numberSearch = family_.numberSearch;
    if (optAll->isChecked()) {
        q.order = family_.allOrder;
    } else {
        const codetable::SearchOption* o = chosenOption();
        q.searchText = txtSearch->text().trimmed();
        if (!o || q.searchText.isEmpty())
            return;
        q.searchColumn = o->column;
        q.order = o->order.isEmpty() ? family_.searchOrder : o->order;
    }
    try {
        const std::vector<QStringList> rows = reference::listRows(gConnMain, q);
        if (rows.empty()) {
            if (!q.searchColumn.isEmpty() && !family_.refresherNotFoundMessage.isEmpty())
                warn(searchNotFound(family_.refresherNotFoundMessage));
            return;
        }
        showRows(rows);
    } catch (const db::DbError& e) {
        warn(e.description());
    }
}

void ListWindow::cmdSearch_Click()
{
    search(false);
}

void ListWindow::search(bool quiet)
{
    if (family_.searchStyle == SearchStyle::ClearFirst)
        lstView->clear();
    try {
        if (!reference::tableHasRows(gConnMain, family_.table)) {
            warn(family_.emptyTableMessage);
            return;
        }
        if (optAll->isChecked()) {
            RefreshList();
            return;
        }
        const codetable::SearchOption* o = chosenOption();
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
            warn(searchNotFound(family_.notFoundMessage));
            return;
        }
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

void ListWindow::addRecord()
{
    if (!permitted(moduleNo(), QStringLiteral("Add")))
        return;
    openAdd();
}

bool ListWindow::mayDelete(const Selection&)
{
    try {
        return canDelete();
    } catch (const db::DbError& e) {
        failed(e.description());
        return false;
    }
}

bool ListWindow::deleteRecord(const Selection&)
{
    if (!forms::Reported([&] { deleteSelected(); }))
        return false;
    return true;
}

db::RecordRows ListWindow::selectedRecord() const
{
    std::vector<reference::CodeKey> key;
    for (const KeyPart& k : family_.key) {
        const QString cell = selectedCell(k.cell);
        key.push_back({k.column, k.number ? QVariant(amount::leadingNumber(cell)) : QVariant(cell), k.number});
    }
    return reference::CodeRecordRows(family_.table, key);
}

void ListWindow::deleteSelected()
{
    const db::RecordRows row = selectedRecord();
    db::Transaction tx(gConnMain);
    for (const QString& table : family_.deletedWith)
        gConnMain.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, row.condition), row.params);
    gConnMain.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(row.table, row.condition), row.params);
    tx.commit();
}

void ListWindow::reload()
{
    if (!family_.reload)
        return;
    if (const reference::Reloaded reloaded = family_.reload(gConnMain); !reloaded)
        msgbox::Show(*reloaded.failure);
    // After a failure the list shows the rows the table kept.
    if (family_.listAfterReload)
        RefreshList();
}

void ListWindow::cmdRefresh_Click()
{
    if (!permitted(moduleNo(), QStringLiteral("ImportExport")))
        return;
    const int style =
        family_.refreshQuestionStyle ? family_.refreshQuestionStyle : msgbox::vbYesNo | msgbox::vbQuestion;
    if (msgbox::MsgBox(family_.refreshQuestion, style, family_.refreshQuestionTitle) != msgbox::vbYes)
        return;
    reload();
}

void ListWindow::lstView_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool shifted = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Delete && !shifted && family_.deleteKey && cmdDelete->isEnabled())
        cmdDelete_Click();
}

// ---------------------------------------------------------------------------------------------
// Add and edit windows

EntryWindow::EntryWindow(const QString& name, const QString& caption, Mode mode) : mode_(mode)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::Window);
    forms::sizeTwips(this, 6600, 2600);
    savedMessage = adding() ? QStringLiteral("Record Saved !") : QStringLiteral("Record Updated !");
    form_ = new QFormLayout;
    cmdSave = forms::namedChild<QPushButton>(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
}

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

QLineEdit* EntryWindow::addText(const QString& name, const QString& label, int maxLength, const QString& suffix)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    return placeBox(box, label, maxLength, suffix);
}

AmountBox* EntryWindow::addNumber(const QString& name, const QString& label, amount::BoxRule rule, int maxLength,
                                  const QString& suffix)
{
    auto* box = new AmountBox(this, name, rule);
    placeBox(box, label, maxLength, suffix);
    return box;
}

QLineEdit* EntryWindow::placeBox(QLineEdit* box, const QString& label, int maxLength, const QString& suffix)
{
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

QDateEdit* EntryWindow::addYearPicker(const QString& name, const QString& label)
{
    auto* picker = new QDateEdit(this);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("yyyy"));
    picker->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    addRow(label, picker);
    return picker;
}

QToolBar* NewCodeToolbar(QWidget* parent, const std::function<void(const QString&)>& onButton)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    for (const char* key : {"New", "Search"}) {
        QAction* a = bar->addAction(QString::fromLatin1(key));
        a->setObjectName(QString::fromLatin1(key));
        const QString k = QString::fromLatin1(key);
        QObject::connect(a, &QAction::triggered, bar, [onButton, k] { onButton(k); });
    }
    bar->setMinimumWidth(bar->sizeHint().width());
    return bar;
}

QToolBar* EntryWindow::addToolbar(QWidget* parent, const std::function<void(const QString&)>& onButton)
{
    QToolBar* bar = NewCodeToolbar(parent, onButton);
    if (!parent->layout()) {
        auto* h = new QHBoxLayout(parent);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(bar);
    }
    return bar;
}

QLineEdit* EntryWindow::addLockedText(const QString& name, const QString& label)
{
    QLineEdit* box = addText(name, label);
    lock(box, false);
    return box;
}

void EntryWindow::lock(QLineEdit* box, bool tabStop)
{
    forms::setReadOnlyBox(box);
    if (tabStop)
        box->setFocusPolicy(Qt::StrongFocus);
}

bool EntryWindow::Form_Load(QWidget* caller)
{
    opener = caller;
    // The table's own rights: a profile that opens the country add window must not lend it the
    // rights of the profile's menu item.
    moduleText = tableModuleText(objectName());
    forms::disableCallerWhileOpen(this, caller);
    bool found = false;
    forms::Reported([&] { found = readStored(); });
    SnapshotFormValues(this);
    if (!found)
        warn(QStringLiteral("Record not found !"));
    return found;
}

std::vector<db::RecordRows> EntryWindow::storedRecord() const
{
    const auto* list = dynamic_cast<const ListWindow*>(opener.data());
    if (adding() || !list)
        return {};
    return {list->selectedRecord()};
}

bool EntryWindow::readStored()
{
    // What the window shows and the version its save checks come from one read of the stored
    // row, never from the cells of the list that opened it, which may be older.
    stored_ = db::Recordset();
    if (!adding())
        version_ = db::RecordVersion::read(gConnMain, storedRecord(), &stored_);
    return load();
}

bool EntryWindow::refuse(QWidget* focus, const QString& text, int icon)
{
    msgbox::MsgBox(text, icon, msgbox::kCaution);
    if (focus)
        focus->setFocus();
    return false;
}

bool EntryWindow::saveAllowed() const
{
    return permitted(moduleText, adding() ? QStringLiteral("Add") : QStringLiteral("Edit"), rightsYear());
}

std::optional<store::Refusal> EntryWindow::checkEntries()
{
    // The kind's checks say their own refusal.
    if (ValidateEntry())
        return std::nullopt;
    return store::Refusal{};
}

store::Answer EntryWindow::store()
{
    if (adding())
        return storeEntry() ? store::Answer::stored() : store::Answer::refused(reference::RecordNotFound());
    return reference::SaveCodeRecord(
        gConnMain, [this] { return storedRecord(); }, &version_, [this] { return storeEntry(); });
}

void EntryWindow::reloadStored()
{
    // The stored record in place of the entry; the window stays open on it.
    forms::Reported([&] {
        if (!readStored())
            warn(QStringLiteral("Record not found !"));
    });
}

void EntryWindow::afterStored()
{
    afterSave();
    if (onSaved)
        onSaved();
}

void EntryWindow::closeEvent(QCloseEvent* event)
{
    RecordEntryWindow::closeEvent(event);
    if (event->isAccepted())
        onClose();
}

ListWindow* EntryWindow::familyList() const
{
    const QString name = listNameOf(objectName());
    for (QWidget* w : forms::loadedForms())
        if (w->objectName() == name)
            return dynamic_cast<ListWindow*>(w);
    return nullptr;
}

bool EntryWindow::refreshFamilyList(bool onlyOpener) const
{
    ListWindow* list = familyList();
    if (!list || (onlyOpener && opener != list))
        return false;
    list->RefreshList();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Families described by data

EntryBox EntryBox::code(QString name, QString column, QString label, int maxLength, bool tabStop)
{
    EntryBox b = text(std::move(name), std::move(column), std::move(label), maxLength, Stored::Trimmed);
    b.onEdit = tabStop ? OnEdit::Locked : OnEdit::LockedUntabbed;
    return b;
}

EntryBox EntryBox::text(QString name, QString column, QString label, int maxLength, Stored stored)
{
    EntryBox b;
    b.name = std::move(name);
    b.column = std::move(column);
    b.label = std::move(label);
    b.maxLength = maxLength;
    b.stored = stored;
    return b;
}

EntryBox EntryBox::check(QString name, QString column, QString caption)
{
    EntryBox b = text(std::move(name), std::move(column), std::move(caption), 0);
    b.kind = Kind::Check;
    return b;
}

EntryBox EntryBox::combo(QString name, QString column, QString label, void (*fill)(QComboBox*), Stored stored)
{
    EntryBox b = text(std::move(name), std::move(column), std::move(label), 0, stored);
    b.kind = Kind::Combo;
    b.fill = fill;
    return b;
}

CodeEntry::CodeEntry(const CodeFamily& family, Mode mode)
    : EntryWindow(family.list.name + (mode == Mode::Add ? QStringLiteral("Add") : QStringLiteral("Edit")),
                  family.list.caption + (mode == Mode::Add ? QStringLiteral(" - Add") : QStringLiteral(" - Edit")),
                  mode),
      family_(family)
{
    for (const EntryBox& b : family_.boxes) {
        const bool locked =
            !adding() && (b.onEdit == EntryBox::OnEdit::Locked || b.onEdit == EntryBox::OnEdit::LockedUntabbed);
        const QString label = adding() || b.editLabel.isEmpty() ? b.label : b.editLabel;
        QWidget* box = nullptr;
        switch (b.kind) {
            case EntryBox::Kind::Text: {
                QLineEdit* line = addText(b.name, label, locked ? 0 : b.maxLength);
                const bool selects = family_.selectAll == CodeFamily::SelectAll::Always ||
                                     (family_.selectAll == CodeFamily::SelectAll::WhenAdding && adding());
                if (selects)
                    SelectAllOnFocus(line);
                if (locked)
                    lock(line, b.onEdit == EntryBox::OnEdit::Locked);
                box = line;
                break;
            }
            case EntryBox::Kind::Check:
                box = addCheck(b.name, b.label);
                break;
            case EntryBox::Kind::Combo:
                box = addCombo(b.name, label);
                break;
        }
        if (!adding() && b.onEdit == EntryBox::OnEdit::Disabled)
            box->setEnabled(false);
        if (family_.newKey.isEmpty() && b.column == family_.list.key.front().column)
            keyBox_ = int(boxes_.size());
        boxes_.push_back(box);
    }
    if (!adding() && family_.editFocus > 0) {
        QWidget* last = boxes_[size_t(family_.editFocus)];
        for (int i = 0; i < family_.editFocus; ++i) {
            setTabOrder(last, boxes_[size_t(i)]);
            last = boxes_[size_t(i)];
        }
    }
    closeAfterSave = !adding() && family_.editCloses;
    finishLayout();
}

QLineEdit* CodeEntry::text(int box) const
{
    return qobject_cast<QLineEdit*>(boxes_[size_t(box)]);
}

QCheckBox* CodeEntry::check(int box) const
{
    return qobject_cast<QCheckBox*>(boxes_[size_t(box)]);
}

QComboBox* CodeEntry::combo(int box) const
{
    return qobject_cast<QComboBox*>(boxes_[size_t(box)]);
}

QString CodeEntry::shown(int box) const
{
    if (QCheckBox* c = check(box))
        return c->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No");
    if (QComboBox* c = combo(box))
        return c->currentText();
    return text(box)->text();
}

QVariant CodeEntry::stored(int box) const
{
    const QString value = shown(box);
    switch (family_.boxes[size_t(box)].stored) {
        case EntryBox::Stored::AsTyped:
            return value;
        case EntryBox::Stored::Trimmed:
            return value.trimmed();
        case EntryBox::Stored::TrimmedWhenAdded:
            return adding() ? value.trimmed() : value;
    }
    return value;
}

bool CodeEntry::load()
{
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (QComboBox* c = combo(int(i)); c && family_.boxes[i].fill) {
            family_.boxes[i].fill(c);
            c->setCurrentText(QString());
        }
    }
    if (adding())
        return true;
    db::Recordset rs = storedRow();
    if (!rs.next())
        return false;
    if (!family_.newKey.isEmpty())
        key_ = rs.integer(family_.newKey);
    loaded_.clear();
    for (int i = 0; i < int(boxes_.size()); ++i) {
        const QString& column = family_.boxes[size_t(i)].column;
        switch (family_.boxes[size_t(i)].kind) {
            case EntryBox::Kind::Text:
                text(i)->setText(rs.text(column));
                break;
            case EntryBox::Kind::Check:
                check(i)->setChecked(rs.text(column) == QLatin1String("Yes"));
                break;
            case EntryBox::Kind::Combo:
                if (!rs.isNull(column))
                    combo(i)->setCurrentText(rs.text(column));
                break;
        }
        loaded_.push_back(shown(i));
    }
    if (family_.editFocus >= 0)
        boxes_[size_t(family_.editFocus)]->setFocus();
    return true;
}

bool CodeEntry::failed(const EntryCheck& c) const
{
    const auto used = [&] {
        return reference::textRowExists(gConnMain, family_.list.table,
                                        {{family_.boxes[size_t(c.box)].column, shown(c.box).trimmed()}});
    };
    switch (c.kind) {
        case EntryCheck::Kind::Given:
            return shown(c.box).trimmed().isEmpty();
        case EntryCheck::Kind::Unused:
            return used();
        case EntryCheck::Kind::UnusedUnlessKept:
            // An unchanged text is not tested again, even when another row holds it too.
            return (adding() || shown(c.box) != loaded_[size_t(c.box)]) && used();
        case EntryCheck::Kind::KeyLeft:
            return gConnMain.nextKey(family_.list.table, family_.newKey) > family_.highestKey;
    }
    return false;
}

bool CodeEntry::ValidateEntry()
{
    for (const EntryCheck& c : adding() ? family_.addChecks : family_.editChecks)
        if (failed(c))
            return refuse(boxes_[size_t(c.focus < 0 ? c.box : c.focus)], c.message, c.icon);
    return true;
}

bool CodeEntry::storeEntry()
{
    // A typed key is stored without surrounding blanks: the list, the edit window and the delete
    // find a code by its trimmed text. The edit window never rewrites it.
    db::Row values;
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (!adding() && int(i) == keyBox_)
            continue;
        const EntryBox& b = family_.boxes[i];
        values.push_back({b.column, stored(int(i))});
        if (b.derive)
            values.push_back({b.derivedColumn, b.derive(shown(int(i)))});
    }
    const QString& table = family_.list.table;
    if (adding()) {
        if (family_.newKey.isEmpty())
            gConnMain.insertRow(table, values);
        else
            gConnMain.insertWithNewKey(table, family_.newKey, values);
        return true;
    }
    if (!family_.newKey.isEmpty())
        return gConnMain.updateRow(table, values, {{family_.newKey, key_}}) > 0;
    QStringList sets;
    db::Params params;
    for (const auto& [column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    params << shown(keyBox_).trimmed();
    const QString& keyColumn = family_.boxes[size_t(keyBox_)].column;
    return gConnMain.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                 .arg(table, sets.join(QStringLiteral(", ")), reference::sameTrimmedText(keyColumn)),
                             params) > 0;
}

void CodeEntry::afterSave()
{
    if (!adding())
        return;
    for (int i = 0; i < int(boxes_.size()); ++i) {
        switch (family_.boxes[size_t(i)].kind) {
            case EntryBox::Kind::Text:
                text(i)->clear();
                break;
            case EntryBox::Kind::Check:
                check(i)->setChecked(false);
                break;
            case EntryBox::Kind::Combo:
                combo(i)->setCurrentText(QString());
                break;
        }
    }
    if (refreshFamilyList(true))
        return;
    for (const OpenerCombo& c : family_.openerCombos) {
        if (c.openers.isEmpty() || (opener && c.openers.contains(opener->objectName()))) {
            RefillKeepingText(openerCombo(opener, c.combo), c.fill);
            return;
        }
    }
}

void CodeEntry::onClose()
{
    if (!adding())
        refreshFamilyList(false);
}

}  // namespace codetable
