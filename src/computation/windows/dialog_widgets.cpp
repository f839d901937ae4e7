/*
 * Builds the boxes, labels, lists and button rows that the tax computation's dialogs are put
 * together from, and ties a window's line edits to the text boxes of its model. A window first
 * creates its widgets under fixed object names; bindBoxes then looks them up by those names, so a
 * box made after the binding stays unconnected. From there text runs both ways: typing goes to the
 * model, and what the model writes comes back through its observer, with a shared flag stopping
 * the echo. Lists carry plain text rows, which fillList writes and rowsOf reads back.
 */
#include "computation/windows/dialog_widgets.h"

#include "computation/dialog_models/allowance_dialogs.h"
#include "computation/windows/WorksheetWindows.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmOther.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace dialogs {

// Starts as "0" even when it is meant for a name or a number, until the caller or bindBoxes writes
// the real text. It is a plain QLineEdit and no AmountBox, which decides how bindBoxes connects
// it.
QLineEdit* shownBox(QWidget* parent, const QString& name, bool left)
{
    auto* b = new QLineEdit(QStringLiteral("0"), parent);
    b->setObjectName(name);
    b->setAlignment((left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    b->setMinimumWidth(110);
    setLocked(b, true);
    return b;
}

AmountBox* amountBox(QWidget* parent, const QString& name, bool minus, bool whole)
{
    auto* b = new AmountBox(parent, name, {minus, whole});
    b->setText(QStringLiteral("0"));
    b->setMinimumWidth(110);
    return b;
}

QLineEdit* textBox(QWidget* parent, const QString& name)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    SelectAllOnFocus(b);
    return b;
}

void setLocked(QLineEdit* b, bool locked)
{
    forms::setReadOnlyBox(b, locked);
}

// Accepts without calling the base class's closeEvent, so none of the line dialog's own closing
// steps run for these windows.
void EntryLineDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
}

void makeBold(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// The label sits 30 twips below the given top: a caption asked for at 600 is placed at 630. The
// caption is read as Latin-1, so UTF-8 text beyond ASCII would show wrongly.
QLabel* placedLabel(QWidget* parent, const char* caption, int left, int top, int width, bool bold)
{
    auto* l = new QLabel(QLatin1String(caption), parent);
    if (bold)
        makeBold(l);
    forms::placeTwips(l, left, top + 30, width, 255);
    return l;
}

QLabel* label(QWidget* parent, const QString& text, bool wrap, const QString& name)
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setWordWrap(wrap);
    return l;
}

QWidget* separator(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QTreeWidget* list(QWidget* parent, const QString& name, const QStringList& headers, int rightFrom)
{
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setRootIsDecorated(false);
    t->setAllColumnsShowFocus(true);
    t->setHeaderLabels(headers);
    t->header()->setStretchLastSection(false);
    for (int c = rightFrom; c < headers.size(); ++c)
        t->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // A column is as wide as its caption plus 24 pixels, but at least 60: a caption of 30 pixels
    // gives max(60, 54) = 60, one of 100 gives 124. The cells are not measured, so a window with
    // longer texts sets its own widths.
    for (int c = 0; c < headers.size(); ++c)
        t->setColumnWidth(c, std::max(60, t->fontMetrics().horizontalAdvance(headers[c]) + 24));
    return t;
}

void fillList(QTreeWidget* t, const std::vector<QStringList>& rows, int rightFrom)
{
    // Read before clear(), which takes the current item away.
    const int selected = selectedRow(t);
    t->clear();
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(t, r);
        for (int c = rightFrom; c < r.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Keeps the position, not the content: with row 4 selected and three new rows, clamp(4, 0, 2)
    // selects row 2. With no selection before, -1 becomes 0 and the first row is selected. An
    // empty list is left out because clamp needs an upper bound that is not below the lower one.
    if (t->topLevelItemCount() > 0)
        t->setCurrentItem(t->topLevelItem(std::clamp(selected, 0, t->topLevelItemCount() - 1)));
}

int selectedRow(const QTreeWidget* t)
{
    return t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
}

std::vector<QStringList> rowsOf(const QTreeWidget* t)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QStringList r;
        const QTreeWidgetItem* item = t->topLevelItem(i);
        // Counts the item's own cells, not the headers, so a row filled with fewer cells comes
        // back as short as it went in.
        for (int c = 0; c < item->columnCount(); ++c)
            r << item->text(c);
        rows.push_back(r);
    }
    return rows;
}

// A missing list, an empty list and no selection all give 0, the same as the first row, so the
// answer is no proof that a row 0 exists.
size_t selectedRowOf(const QWidget* window, const QString& listName)
{
    const auto* t = window->findChild<QTreeWidget*>(listName);
    const int row = t ? selectedRow(t) : -1;
    return row < 0 ? 0 : static_cast<size_t>(row);
}

// The grid must already be installed on its widget, because add() makes each caption a child of
// the grid's parentWidget().
Rows::Rows(QGridLayout* grid, int captionWidth) : grid_(grid), captionWidth_(captionWidth) {}

QLabel* Rows::add(const QString& caption, std::initializer_list<QWidget*> widgets)
{
    auto* l = new QLabel(caption, grid_->parentWidget());
    l->setWordWrap(true);
    if (captionWidth_ > 0) {
        l->setMinimumWidth(captionWidth_);
        // A caption that wraps at the column's width keeps the height of all its lines: the grid
        // would otherwise give its row the height of the box beside it and cut the caption.
        l->setMinimumHeight(std::max(l->sizeHint().height(), l->heightForWidth(captionWidth_)));
    }
    grid_->addWidget(l, row_, 0);
    // Widget columns count from 1. A nullptr places nothing but still uses up its column:
    // {nullptr, box} puts the box in column 2, and {box, nullptr, button} fills columns 1 and 3.
    int c = 1;
    for (QWidget* w : widgets) {
        if (w)
            grid_->addWidget(w, row_, c);
        ++c;
    }
    ++row_;
    return l;
}

void Rows::addAt(int column, std::initializer_list<QWidget*> widgets)
{
    int c = column;
    for (QWidget* w : widgets) {
        if (w)
            grid_->addWidget(w, row_, c);
        ++c;
    }
    ++row_;
}

QWidget* taxpayerHeader(QWidget* parent, const Taxpayer& t, const QString& icName)
{
    auto* w = new QWidget(parent);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    auto shown = [w](const char* name, const QString& text) {
        QLineEdit* b = shownBox(w, QLatin1String(name), true);
        b->setText(text);
        return b;
    };
    g->addWidget(label(w, QStringLiteral("Year of Assessment")), 0, 0);
    g->addWidget(shown("txtYA", t.ya), 0, 2);
    g->addWidget(label(w, QStringLiteral("Reference No")), 1, 0);
    g->addWidget(label(w, t.prefix, false, QStringLiteral("lblPrefix")), 1, 1);
    g->addWidget(shown("txtRefNo", t.refNo), 1, 2);
    // From here the rows depend on the file number: IC No and Name take rows 3 and 4 with one,
    // rows 2 and 3 without.
    int row = 2;
    if (t.fileNo) {
        g->addWidget(label(w, QStringLiteral("File No")), row, 0);
        g->addWidget(shown("txtFileNo", *t.fileNo), row++, 2);
    }
    g->addWidget(label(w, QStringLiteral("IC No")), row, 0);
    QLineEdit* ic = shownBox(w, icName, true);
    ic->setText(t.ic);
    g->addWidget(ic, row++, 2);
    g->addWidget(label(w, QStringLiteral("Name")), row, 0);
    QLineEdit* name = shown("txtName", t.name);
    name->setMinimumWidth(320);
    g->addWidget(name, row, 2, 1, 2);
    g->setColumnStretch(3, 1);
    return w;
}

// `boxes` is captured by reference, so the model must live as long as the window's connections.
// Bind a window once: a second call would connect its boxes twice, while the model's single
// observer is merely replaced.
void bindBoxes(QWidget* window, computation::DialogBoxes& boxes, std::function<bool(const std::string&)> leave)
{
    // Shared, because the lambdas below go on using the map and the flag after this function has
    // returned. The map holds QPointers, so a box deleted meanwhile reads as null in the observer.
    auto shown = std::make_shared<std::map<std::string, QPointer<QLineEdit>>>();
    auto syncing = std::make_shared<bool>(false);
    boxes.told.show = [](const msgbox::Box& box) { msgbox::Show(box); };
    for (const std::string& name : boxes.names()) {
        QLineEdit* e = window->findChild<QLineEdit*>(QString::fromStdString(name));
        // A model box without a line edit in the window is skipped and keeps its text in the model
        // only.
        if (!e)
            continue;
        (*shown)[name] = e;
        // Set before the signals are connected, so that filling the box is not taken for typing
        // and written back.
        e->setText(boxes.text(name));
        if (auto* a = qobject_cast<AmountBox*>(e)) {
            // An amount goes to the model once it is one: on leaving, Enter, the save, and
            // after each key that leaves a whole amount, so that the totals follow the typing.
            a->setFollowsKeys(true);
            QObject::connect(a, &AmountBox::figureEntered, window, [&boxes, name, syncing](const QString& text) {
                if (!*syncing)
                    boxes.set(name, text);
            });
        } else {
            // textChanged also fires for text set by code, so a total written into a bound box
            // from outside, as editItems arranges, reaches the model too.
            QObject::connect(e, &QLineEdit::textChanged, window, [&boxes, name, e, syncing] {
                if (!*syncing)
                    boxes.set(name, e->text());
            });
        }
        if (leave)
            OnLostFocus(e, [name, e, leave] {
                if (e->isReadOnly())
                    return;
                // The focus is still moving to another widget while this runs; asking for it back
                // from the event loop lets that change finish first. With `e` as the context, the
                // call is dropped if the box is deleted before then.
                if (leave(name))
                    QTimer::singleShot(0, e, [e] { e->setFocus(); });
            });
    }
    // Typing in one box can make the model write others: the key sets box A, the model works out
    // box B and reports it here, and the flag keeps B's change from going back into boxes.set.
    boxes.observer = [shown, syncing](const std::string& name, const QString& text) {
        const auto it = shown->find(name);
        if (it == shown->end() || !it->second)
            return;
        // The earlier value is put back rather than false, so a nested call does not clear the
        // flag while the outer one is still writing.
        const bool before = *syncing;
        *syncing = true;
        // A plain box that already shows the text is left alone, since setText would move the
        // cursor to the end while the user types.
        if (auto* a = qobject_cast<AmountBox*>(it->second.data()))
            a->showFigure(text);
        else if (it->second->text() != text)
            it->second->setText(text);
        *syncing = before;
    };
}

AmountBox* wholeRinggitBox(QWidget* parent, const QString& name, bool minus)
{
    AmountBox* b = amountBox(parent, name, minus);
    b->setShownDecimals(0);
    return b;
}

// Makes the two boxes but does not fill them; the texts come from bindBoxes, which has to run
// afterwards.
void sourceRows(QWidget* window, Rows& rows, const QString& caption, const QString& descriptionCaption)
{
    QLineEdit* source = shownBox(window, QStringLiteral("txtSourceNo"));
    source->setAlignment(Qt::AlignCenter);
    rows.add(caption, {source});
    rows.add(descriptionCaption, {shownBox(window, QStringLiteral("txtSource"), true)});
}

// `leave` is called without a check and must not be empty. The wrapper answers false each time, so
// a box is never given the focus back here.
QPushButton* saveRowAndBind(forms::LineDialog* window, QGridLayout* grid, int row, const QString& caption,
                            computation::DialogBoxes& boxes, std::function<void(const std::string& name)> leave)
{
    QPushButton* save = tpui::NewButton(window, QStringLiteral("cmdSave"), caption);
    grid->addWidget(save, row, 1, Qt::AlignRight);
    QObject::connect(save, &QPushButton::clicked, window, &forms::LineDialog::cmdSave_Click);
    bindBoxes(window, boxes, [leave = std::move(leave)](const std::string& name) {
        leave(name);
        return false;
    });
    // Taken last, once bindBoxes has written the model's figures; earlier it would remember the
    // "0" the boxes start with.
    SnapshotFormValues(window);
    return save;
}

void setUpWindow(QWidget* window, const QString& name, const QString& title)
{
    window->setObjectName(name);
    // Qt::Dialog includes the window flag, so a widget with a parent still opens as a window of
    // its own.
    window->setWindowFlag(Qt::Dialog);
    if (!title.isEmpty())
        window->setWindowTitle(title);
}

LineButtons lineButtons(QWidget* window, QBoxLayout* layout, bool mnemonics, std::function<void()> onAdd,
                        std::function<void()> onEdit, std::function<void()> onDelete)
{
    const QString mnemonic = mnemonics ? QStringLiteral("&") : QString();
    LineButtons b{tpui::NewButton(window, QStringLiteral("cmdAdd"), mnemonic + QStringLiteral("Add")),
                  tpui::NewButton(window, QStringLiteral("cmdEdit"), mnemonic + QStringLiteral("Edit")),
                  tpui::NewButton(window, QStringLiteral("cmdDelete"), mnemonic + QStringLiteral("Delete"))};
    for (QPushButton* p : {b.add, b.edit, b.remove})
        layout->addWidget(p);
    QObject::connect(b.add, &QPushButton::clicked, window, std::move(onAdd));
    QObject::connect(b.edit, &QPushButton::clicked, window, std::move(onEdit));
    QObject::connect(b.remove, &QPushButton::clicked, window, std::move(onDelete));
    return b;
}

void editItems(QWidget* window, QTreeWidget* items, const QString& title, const QString& type, QLineEdit* total,
               std::function<void(std::vector<QStringList>)> keep)
{
    // Shared by the whole program: they must be set before the item dialog is shown, and another
    // call replaces them.
    gItemTitle = title;
    gItemType = type;
    gItemTargetBox = total;
    frmOther* dialog = frmOther::Show(window);
    forms::whenClosed(dialog, [window = QPointer<QWidget>(window), items, keep = std::move(keep)] {
        // `items` is a plain pointer to a list of the window, so it may be read only once the
        // window is known to exist.
        if (!window)
            return;
        std::vector<QStringList> rows;
        for (const QStringList& r : rowsOf(items))
            rows.push_back(r.mid(0, 4));
        keep(std::move(rows));
    });
}

void focusBox(QWidget* window, const std::string& name)
{
    if (name.empty())
        return;
    if (QLineEdit* e = window->findChild<QLineEdit*>(QString::fromStdString(name)))
        e->setFocus();
}

}  // namespace dialogs
