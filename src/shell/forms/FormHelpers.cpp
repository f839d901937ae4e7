#include "shell/forms/FormHelpers.h"

#include "platform/window_stacking.h"
#include "shell/forms/DesignLayout.h"
#include "shell/forms/LayoutHolding.h"
#include "shell/forms/TabRows.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace forms {

namespace {

double dpi()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->logicalDotsPerInchX();
    return 96.0;
}

struct Registry {
    std::map<std::type_index, QPointer<QWidget>> byKind;
    std::vector<QPointer<QWidget>> order;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Runs a function once when the window it watches is hidden or destroyed.
class CloseWatch : public QObject {
public:
    CloseWatch(QWidget* window, std::function<void()> f) : QObject(window), f_(std::move(f))
    {
        window->installEventFilter(this);
    }
    ~CloseWatch() override { fire(); }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && !e->spontaneous())
            fire();
        return false;
    }

private:
    void fire()
    {
        if (auto f = std::exchange(f_, nullptr))
            f();
    }
    std::function<void()> f_;
};

// A window closed while a window it opened is still up (by the title bar's cross, which a
// disabled window still has) closes that window first, so that what was typed there is asked
// about while the window it belongs to can still take it; kept open, it keeps its opener open.
class ClosesFirst : public QObject {
public:
    ClosesFirst(QWidget* window, QWidget* caller) : QObject(window), window_(window)
    {
        caller->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Close || !window_ || !window_->isVisible())
            return false;
        if (window_->close() && !window_->isVisible())
            return false;
        e->ignore();
        return true;
    }

private:
    QPointer<QWidget> window_;
};

}  // namespace

int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips * dpi() / 1440.0));
}

int pixelsToTwips(int pixels)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi()));
}

void placeTwips(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

void sizeTwips(QWidget* w, int width, int height)
{
    w->resize(twipsToPixels(width), twipsToPixels(height));
}

QLabel* labelTwips(QWidget* parent, const QString& text, const QRect& twips)
{
    auto* label = new QLabel(text, parent);
    placeTwips(label, twips.x(), twips.y(), twips.width(), twips.height());
    return label;
}

void setUpDialog(QWidget* w, const QString& name, const QString& title)
{
    w->setObjectName(name);
    w->setWindowFlag(Qt::Dialog);
    if (!title.isNull())
        w->setWindowTitle(title);
}

void setUpDialog(QWidget* w, const QString& name, const QString& title, int width, int height)
{
    setUpDialog(w, name, title);
    sizeTwips(w, width, height);
}

QWidget* detail::find(std::type_index kind)
{
    auto& r = registry();
    auto it = r.byKind.find(kind);
    if (it == r.byKind.end())
        return nullptr;
    // A closed window waits for its deletion without the attribute: it is no longer loaded, and
    // the next use loads a fresh one.
    if (!it->second || !it->second->testAttribute(Qt::WA_DeleteOnClose)) {
        r.byKind.erase(it);
        return nullptr;
    }
    return it->second.data();
}

void detail::add(std::type_index kind, QWidget* w)
{
    auto& r = registry();
    r.byKind[kind] = w;
    r.order.emplace_back(w);
}

QList<QWidget*> loadedForms()
{
    QList<QWidget*> out;
    auto& r = registry();
    std::erase_if(r.order,
                  [](const QPointer<QWidget>& p) { return p.isNull() || !p->testAttribute(Qt::WA_DeleteOnClose); });
    for (const auto& p : r.order)
        out << p.data();
    return out;
}

bool closeAllForms(QWidget* except)
{
    bool all = true;
    QList<QWidget*> list = loadedForms();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        QPointer<QWidget> w = *it;
        if (!w || w == except)
            continue;
        if (!w->close())
            all = false;
    }
    return all;
}

void disableCallerWhileOpen(QWidget* window, QWidget* caller)
{
    if (!window || !caller || window == caller)
        return;
    caller->setEnabled(false);
    const QPointer<QObject> first = new ClosesFirst(window, caller);
    // Enabled again when the window it waits for is hidden or destroyed. A window the user
    // minimises is hidden by the window system, not closed: that keeps the caller disabled.
    // The watch fires while the window closes, which may be inside the filter's own call (the
    // caller closed, the filter closing the window first): the filter goes once that call is over.
    new CloseWatch(window, [caller = QPointer<QWidget>(caller), first] {
        if (caller)
            caller->setEnabled(true);
        if (first)
            first->deleteLater();
    });
    // The disabled caller must never come up over the window it waits for.
    keepAboveOpener(window, caller);
}

void whenClosed(QWidget* window, std::function<void()> f)
{
    if (window)
        new CloseWatch(window, std::move(f));
}

void ShowMenuForm(QWidget* w)
{
    showModeless(w);
}

void ShowListForm(QWidget* w)
{
    showModeless(w);
}

void addGridRow(QGridLayout* grid, int row, std::initializer_list<QWidget*> cells)
{
    int column = 0;
    for (QWidget* cell : cells) {
        if (cell)
            grid->addWidget(cell, row, column);
        ++column;
    }
}

void setReadOnlyBox(QLineEdit* box, bool readOnly)
{
    box->setReadOnly(readOnly);
    box->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    const QPalette shown = QApplication::palette(box);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, shown.color(readOnly ? QPalette::Button : QPalette::Base));
    box->setPalette(p);
}

namespace {

bool leaves(const QPushButton* b)
{
    static const QRegularExpression out(QStringLiteral("^(Close|Cancel|OK|Exit|Quit|Done)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return out.match(b->text().remove(QLatin1Char('&')).trimmed()).hasMatch();
}

QPushButton* saveButtonOf(QWidget* window)
{
    if (auto* b = window->findChild<QPushButton*>(QStringLiteral("cmdSave")))
        return b;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')).trimmed() == QLatin1String("Save"))
            return b;
    return nullptr;
}

// Save and Close side by side where Save stood alone: at the right unless Save stood at the left.
QHBoxLayout* pairOf(QPushButton* save, QPushButton* close, Qt::Alignment saveAlignment)
{
    auto* pair = new QHBoxLayout;
    pair->setContentsMargins(0, 0, 0, 0);
    if (!(saveAlignment & Qt::AlignLeft))
        pair->addStretch(1);
    pair->addWidget(save);
    pair->addWidget(close);
    if (saveAlignment & Qt::AlignLeft)
        pair->addStretch(1);
    return pair;
}

bool placeInLayout(QPushButton* save, QPushButton* close)
{
    int index = -1;
    QLayout* holder = layoutHolding(save, &index);
    if (auto* box = qobject_cast<QBoxLayout*>(holder)) {
        if (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft) {
            box->insertWidget(index + 1, close);
            return true;
        }
        const Qt::Alignment alignment = box->itemAt(index)->alignment();
        delete box->takeAt(index);
        box->insertLayout(index, pairOf(save, close, alignment));
        return true;
    }
    if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int row = 0, column = 0, rows = 1, columns = 1;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        const Qt::Alignment alignment = grid->itemAt(index)->alignment();
        delete grid->takeAt(index);
        grid->addLayout(pairOf(save, close, alignment), row, column, rows, columns);
        return true;
    }
    return false;
}

// In a window laid out at fixed places: right of Save, else left of it, where no other control
// stands; else under it, the container made taller for it.
void placeBeside(QPushButton* save, QPushButton* close)
{
    QWidget* parent = save->parentWidget();
    const int gap = twipsToPixels(120);
    close->resize(std::max(save->width(), close->sizeHint().width()), save->height());
    const QRect s = save->geometry();
    const auto free = [&](const QRect& r) {
        if (r.left() < 0 || r.right() >= parent->width())
            return false;
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != close && other != save && !other->isHidden() && other->geometry().intersects(r))
                return false;
        return true;
    };
    const int w = close->width();
    for (const QRect& r :
         {QRect(s.right() + 1 + gap, s.top(), w, s.height()), QRect(s.left() - gap - w, s.top(), w, s.height())})
        if (free(r)) {
            close->setGeometry(r);
            return;
        }
    // Else in the same row, left of the buttons that stand beside Save.
    for (int x = s.left(); x > 0;) {
        const QRect r(x - gap - w, s.top(), w, s.height());
        if (free(r)) {
            close->setGeometry(r);
            return;
        }
        int next = x;
        for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (other != close && !other->isHidden() && other->geometry().intersects(r) &&
                qobject_cast<QPushButton*>(other) && other->geometry().top() == s.top())
                next = std::min(next, other->geometry().left());
        if (next == x)
            break;
        x = next;
    }
    const QRect under(s.right() + 1 - w, s.bottom() + 1 + gap, w, s.height());
    close->setGeometry(under);
    const int grow = under.bottom() + 1 + gap - parent->height();
    for (QWidget* p = parent; grow > 0 && p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        if (p->minimumHeight() == p->maximumHeight())
            p->setFixedHeight(p->height() + grow);
        else
            p->resize(p->width(), p->height() + grow);
    }
}

// The window's controls placed by hand move as it grows: the Close placed among them moves too.
void adoptPlaced(QPushButton* close)
{
    if (auto* d = dynamic_cast<DesignLayout*>(close->parentWidget()->layout()))
        d->adopt(close);
}

}  // namespace

// The layouts from `w` up to its window work out their sizes again.
static void invalidateUp(QWidget* w)
{
    for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        p->updateGeometry();
        if (QLayout* l = p->layout())
            l->invalidate();
    }
}

namespace {

// Escape that no box of a window took for itself (a list's editor, an open drop-down, a
// completer) closes the window, as its Close button or title bar's cross does: an entry window
// asks first about what was typed, a dialog answers as its Cancel. The main window and Qt's own
// message boxes keep their own ways.
class EscapeCloses : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !ClosesOnEscape(w))
            return false;
        w->close();
        return true;
    }
};

void installEscapeCloses()
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(new EscapeCloses(app));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installEscapeCloses)

bool ClosesOnEscape(const QWidget* window)
{
    if (!window || !window->isWindow() || (window->windowFlags() & Qt::Popup) == Qt::Popup ||
        qobject_cast<const QMainWindow*>(window) || qobject_cast<const QMessageBox*>(window) ||
        window->property(kKeepsOnEscape).toBool())
        return false;
    // A dialog of Qt's own (a file dialog) answers Escape as Qt made it.
    if (qobject_cast<const QDialog*>(window) && window->metaObject()->className()[0] == 'Q')
        return false;
    return true;
}

bool hasWayOut(const QWidget* window)
{
    for (const QPushButton* b : window->findChildren<QPushButton*>())
        if (!b->isHidden() && leaves(b))
            return true;
    return false;
}

namespace {

// A Close button in `parent` that closes `window`.
QPushButton* newClose(QWidget* window, QWidget* parent)
{
    auto* close = forms::namedChild<QPushButton>(parent, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, window, [window] { window->close(); });
    return close;
}

// The Close beside the button `anchor`, after it in the tab order.
void placeBesideButton(QPushButton* anchor, QPushButton* close)
{
    if (!placeInLayout(anchor, close)) {
        placeBeside(anchor, close);
        adoptPlaced(close);
    }
    QWidget::setTabOrder(anchor, close);
}

}  // namespace

QPushButton* addCloseBesideSave(QWidget* window)
{
    QPushButton* save = saveButtonOf(window);
    if (!save || hasWayOut(window))
        return nullptr;
    QPushButton* close = newClose(window, save->parentWidget());
    placeBesideButton(save, close);
    close->show();
    return close;
}

namespace {

// Beside the lowest, rightmost button of the window itself (not one on a tab page or in a
// list), where the window's own buttons stand; an entry window's Close stands beside its Save.
QPushButton* closeAnchor(QWidget* window)
{
    QPushButton* anchor = nullptr;
    QPoint best(-1, -1);
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(window))
            continue;
        bool inside = false;
        for (QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QTabWidget*>(p) || qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QGroupBox*>(p))
                inside = true;
        if (inside)
            continue;
        const QPoint at = b->mapTo(window, QPoint(b->width(), b->height()));
        if (at.y() > best.y() || (at.y() == best.y() && at.x() > best.x())) {
            best = at;
            anchor = b;
        }
    }
    if (QPushButton* save = saveButtonOf(window); save && save->isVisibleTo(window))
        anchor = save;
    return anchor;
}

// Places the Close beside its anchor, else at the end of the window's layout, else at the foot
// of a window laid out at fixed places, on the right (the window grows to take it).
void placeClose(QWidget* window, QPushButton* anchor, QPushButton* close)
{
    if (anchor) {
        placeBesideButton(anchor, close);
    } else if (auto* box = qobject_cast<QBoxLayout*>(window->layout())) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(close);
        box->addLayout(row);
    } else if (auto* grid = qobject_cast<QGridLayout*>(window->layout())) {
        grid->addWidget(close, grid->rowCount(), std::max(0, grid->columnCount() - 1), Qt::AlignRight);
    } else {
        const int gap = twipsToPixels(120);
        const QSize size = close->sizeHint().expandedTo(QSize(twipsToPixels(1035), twipsToPixels(375)));
        QRect room = window->childrenRect();
        const int top = std::max(room.bottom(), 0) + gap;
        close->setGeometry(std::max(0, window->width() - size.width() - gap), top, size.width(), size.height());
        const int grow = top + size.height() + gap - window->height();
        if (grow > 0) {
            if (window->minimumHeight() == window->maximumHeight())
                window->setFixedHeight(window->height() + grow);
            else
                window->resize(window->width(), window->height() + grow);
        }
    }
}

}  // namespace

QPushButton* addCloseIfNone(QWidget* window)
{
    static const char* const kChecked = "movrelCloseChecked";
    if (!window || window->property(kChecked).toBool())
        return nullptr;
    window->setProperty(kChecked, true);
    if (!ClosesOnEscape(window))
        return nullptr;
    for (const QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisibleTo(window) && b->isEnabled() && leaves(b))
            return nullptr;
    window->ensurePolished();
    if (QLayout* l = window->layout())
        l->activate();
    QPushButton* anchor = closeAnchor(window);
    QPushButton* close = newClose(window, anchor ? anchor->parentWidget() : window);
    placeClose(window, anchor, close);
    close->show();
    return close;
}

void fitColumnsToHeaders(QWidget* window)
{
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
        if (h->orientation() != Qt::Horizontal || !h->model())
            continue;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const int mark =
            h->isSortIndicatorShown() ? h->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, h) + margin : 0;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            // A caption of several lines needs the room of its longest.
            int needed = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                needed = std::max(needed, h->fontMetrics().horizontalAdvance(line));
            needed += 2 * margin + mark;
            if (!text.isEmpty() && h->sectionSize(i) < needed)
                h->resizeSection(i, needed);
        }
    }
}

void growWithWindow(QWidget* window, std::initializer_list<Growing> growing)
{
    growWithWindow(window, QList<Growing>(growing));
}

void growWithWindow(QWidget* window, const QList<Growing>& growing)
{
    showWholeTabs(window);
    if (!placedByHand(window))
        return;  // a window laid out by Qt grows by itself
    for (const Growing& g : growing) {
        QWidget* child = g.widget;
        while (child && child != window) {
            QWidget* parent = child->parentWidget();
            if (!parent)
                break;
            // A tab control, or a layout of Qt's own, sizes the child from here on; the control
            // that holds them still has to grow in its own parent.
            if (placedByHand(parent))
                designLayoutOf(parent)->setGrowing(child, g.directions);
            child = parent;
        }
    }
    designLayoutOf(window);
}

void widenToShow(QWidget* container, const QList<QLineEdit*>& boxes, const QString& sample)
{
    constexpr int tol = 2;
    // Each box's right edge and what it gains, in the container's coordinates.
    std::vector<std::pair<int, int>> gains;
    for (QLineEdit* b : boxes) {
        if (!b || b->parentWidget() != container)
            continue;
        const QMargins text = b->textMargins();
        const int needed = b->fontMetrics().horizontalAdvance(sample) + text.left() + text.right() + 12;
        if (needed > b->width())
            gains.emplace_back(b->geometry().right(), needed - b->width());
    }
    if (gains.empty())
        return;
    // Boxes of one column gain alike: the column's widest need.
    std::map<int, int> columns;
    for (const auto& [right, gain] : gains)
        columns[right] = std::max(columns[right], gain);
    QRect bounds;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow())
            continue;
        int shift = 0;
        for (const auto& [right, gain] : columns)
            if (w->x() >= right - tol)
                shift += gain;
        QRect g = w->geometry().translated(shift, 0);
        auto* box = qobject_cast<QLineEdit*>(w);
        if (box && boxes.contains(box) && columns.count(w->geometry().right()))
            g.setWidth(g.width() + columns[w->geometry().right()]);
        w->setGeometry(g);
        if (w->isVisibleTo(container))
            bounds |= g;
    }
    container->setMinimumSize(container->minimumSize().expandedTo(
        QSize(bounds.right() + 1 + std::max(0, bounds.left()), bounds.bottom() + 1 + std::max(0, bounds.top()))));
}

void showWholeTabs(QWidget* window)
{
    for (QTabWidget* t : window->findChildren<QTabWidget*>()) {
        if (t->tabBar()->isHidden())
            continue;  // its tabs are shown otherwise (showTabsInRows)
        t->setUsesScrollButtons(false);
        t->setElideMode(Qt::ElideNone);
        t->tabBar()->setUsesScrollButtons(false);
        t->tabBar()->setElideMode(Qt::ElideNone);
    }
}

void fitTabsIntoWidth(QWidget* window, int width)
{
    if (placedByHand(window))
        return;  // growWithWindow shows its tabs whole
    for (QTabWidget* t : window->findChildren<QTabWidget*>()) {
        QTabBar* bar = t->tabBar();
        if (bar->isHidden() || t->count() < 2)
            continue;
        // What the window needs beside the tabs, with the tabs behind scroll arrows (as now).
        window->ensurePolished();
        if (QLayout* l = window->layout())
            l->activate();
        const int beside = std::max(0, window->minimumSizeHint().width() - t->minimumSizeHint().width());
        const int room = width - beside;
        const int margin = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar) + 8;
        QList<int> need;
        for (int i = 0; i < t->count(); ++i)
            need << bar->fontMetrics().size(Qt::TextShowMnemonic, t->tabText(i)).width() + margin;
        if (bar->sizeHint().width() <= room) {
            t->setUsesScrollButtons(false);
            t->setElideMode(Qt::ElideNone);
            bar->setUsesScrollButtons(false);
            bar->setElideMode(Qt::ElideNone);
            invalidateUp(t);
            continue;
        }
        // The most tabs a row takes with every row within the room.
        int perRow = t->count() - 1;
        for (; perRow > 1; --perRow) {
            bool fits = true;
            for (int first = 0; first < t->count() && fits; first += perRow) {
                int row = 0;
                for (int i = first; i < std::min(first + perRow, static_cast<int>(t->count())); ++i)
                    row += need[i];
                fits = row <= room;
            }
            if (fits)
                break;
        }
        showTabsInRows(t, perRow);
        invalidateUp(t);
    }
}

void fitTitle(QWidget* window)
{
    if (window->minimumWidth() == window->maximumWidth())
        return;  // a window of fixed size keeps it
    QFont f = window->font();
    f.setBold(true);
    // The title bar also holds the window's icon and its three buttons.
    const int needed = QFontMetrics(f).horizontalAdvance(window->windowTitle()) + 160;
    // A window never sized yet is shown at its layout's size, not at the width it has now.
    QSize size = window->size();
    if (!window->testAttribute(Qt::WA_Resized)) {
        window->ensurePolished();
        if (QLayout* l = window->layout())
            l->activate();
        size = window->sizeHint().expandedTo(window->minimumSizeHint());
    }
    if (size.width() < needed)
        window->resize(needed, size.height());
}

QWidget* openerOf(QWidget* w)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != w && active->isVisible())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w && top->isVisible() && qobject_cast<QMainWindow*>(top))
            return top;
    return nullptr;
}

namespace {

// Links a window to its opener's window-system window when it is shown: made, not yet mapped.
class TransientLink : public QObject {
public:
    TransientLink(QWidget* window, QWidget* opener) : QObject(window), window_(window), opener_(opener)
    {
        window->installEventFilter(this);
        if (window->isVisible())
            link();
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            link();
        return false;
    }

private:
    void link()
    {
        QWindow* own = window_->windowHandle();
        if (!own || own->transientParent() || !opener_ || !opener_->isVisible())
            return;
        if (QWindow* other = opener_->windowHandle())
            platform::setTransientFor(own, other);
    }

    QWidget* window_;
    QPointer<QWidget> opener_;
};

}  // namespace

void keepAboveOpener(QWidget* w, QWidget* opener)
{
    if (!w || !opener || !w->isWindow())
        return;
    opener = opener->window();
    static const char* const linked = "movrelKeptAboveOpener";
    if (opener == w || w->property(linked).toBool())
        return;
    w->setProperty(linked, true);
    new TransientLink(w, opener);
}

QRect availableRoom(const QWidget* w)
{
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void fitIntoScreen(QWidget* w, const QRect& available, const QWidget* over)
{
    const QSize decoration(2 * kFrameRoom, kTitleBarRoom + kFrameRoom);
    fitTabsIntoWidth(w, available.width() - decoration.width());
    w->ensurePolished();
    // The size the window will show at: its layout's least size applied now, not at the showing.
    if (QLayout* layout = w->layout())
        layout->activate();
    if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
    w->resize(w->size().expandedTo(w->minimumSizeHint()));
    const QSize room = available.size() - decoration;
    if (w->width() > room.width() || w->height() > room.height())
        w->resize(w->size().boundedTo(room).expandedTo(w->minimumSize()));
    // Frame coordinates: what move() places is the window's outer corner.
    const QSize outer = w->size() + decoration;
    QPoint corner = w->pos();
    if (!w->testAttribute(Qt::WA_Moved)) {
        const QRect around = over ? over->frameGeometry() : available;
        corner = around.center() - QPoint(outer.width() / 2, outer.height() / 2);
    }
    corner.setX(std::max(available.left(), std::min(corner.x(), available.left() + available.width() - outer.width())));
    corner.setY(std::max(available.top(), std::min(corner.y(), available.top() + available.height() - outer.height())));
    w->move(corner);
}

namespace {

// Gives a list's spare width to its cut columns (widenColumnsWithRoom).
class ColumnRoom : public QObject {
public:
    explicit ColumnRoom(QAbstractItemView* view, QHeaderView* header) : QObject(view), view_(view), header_(header)
    {
        view->viewport()->installEventFilter(this);
        view->window()->installEventFilter(this);
        connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
            // A width the user or the program sets is the column's own from then on (the last
            // column of a list that stretches it follows the others).
            if (!applying_ && column >= 0 && column < static_cast<int>(own_.size()) && column != stretched())
                own_[static_cast<size_t>(column)] = size;
        });
        if (QAbstractItemModel* model = view->model()) {
            for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
                connect(model, signal, this, &ColumnRoom::later);
            connect(model, &QAbstractItemModel::modelReset, this, &ColumnRoom::later);
            connect(model, &QAbstractItemModel::dataChanged, this, &ColumnRoom::later);
        }
    }

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::WindowStateChange)
            later();
        return false;
    }

private:
    void later()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(this, &ColumnRoom::apply, Qt::QueuedConnection);
    }

    int contentWidth(int column) const
    {
        return std::max(view_->sizeHintForColumn(column), header_->sectionSizeHint(column));
    }

    // The last column of a list that stretches it, which takes whatever is left; -1 for none.
    int stretched() const
    {
        return header_->stretchLastSection() && header_->count() > 0 ? header_->logicalIndex(header_->count() - 1) : -1;
    }

    void apply()
    {
        pending_ = false;
        const int n = header_->count();
        if (static_cast<int>(own_.size()) != n) {
            own_.clear();
            for (int c = 0; c < n; ++c)
                own_.push_back(header_->sectionSize(c));
        }
        const int last = stretched();
        int used = 0;
        std::vector<int> want(static_cast<size_t>(n), 0);
        int wanted = 0;
        for (int c = 0; c < n; ++c) {
            if (header_->isSectionHidden(c) || own_[static_cast<size_t>(c)] <= 0)
                continue;
            if (c == last) {
                used += std::min(own_[static_cast<size_t>(c)], contentWidth(c));
                continue;
            }
            used += own_[static_cast<size_t>(c)];
            want[static_cast<size_t>(c)] = std::max(0, contentWidth(c) - own_[static_cast<size_t>(c)]);
            wanted += want[static_cast<size_t>(c)];
        }
        // A list grown beyond its first width (a maximised window) shows every cut text whole,
        // scrolling sideways where it must; otherwise the cut columns share the spare room.
        const int width = view_->viewport()->width();
        if (firstWidth_ < 0)
            firstWidth_ = width;
        const bool grown = width > firstWidth_ + 8 || view_->window()->isMaximized();
        const int spare = grown ? wanted : std::max(0, width - used);
        applying_ = true;
        for (int c = 0; c < n; ++c) {
            if (c == last || header_->isSectionHidden(c) || own_[static_cast<size_t>(c)] <= 0)
                continue;
            const int gain = wanted <= spare ? want[static_cast<size_t>(c)]
                                             : static_cast<int>(static_cast<long long>(want[static_cast<size_t>(c)]) *
                                                                spare / std::max(1, wanted));
            if (header_->sectionSize(c) != own_[static_cast<size_t>(c)] + gain)
                header_->resizeSection(c, own_[static_cast<size_t>(c)] + gain);
        }
        applying_ = false;
    }

    QAbstractItemView* view_;
    QHeaderView* header_;
    std::vector<int> own_;
    int firstWidth_ = -1;  // the list's width when it was first laid out
    bool pending_ = false;
    bool applying_ = false;
};

}  // namespace

void widenColumnsWithRoom(QWidget* window)
{
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        static const char* const watched = "movrelColumnsWidenWithRoom";
        if (view->property(kColumnsFollowAnother).toBool() || view->property(watched).toBool())
            continue;
        QHeaderView* header = nullptr;
        if (auto* tree = qobject_cast<QTreeView*>(view))
            header = tree->header();
        else if (auto* table = qobject_cast<QTableView*>(view))
            header = table->horizontalHeader();
        if (header && !header->isHidden() && header->model()) {
            view->setProperty(watched, true);
            new ColumnRoom(view, header);
        }
    }
}

void showModalAndWait(QWidget* w, QWidget* opener)
{
    QEventLoop loop;
    whenClosed(w, [&loop] { loop.quit(); });
    addCloseIfNone(w);
    fitColumnsToHeaders(w);
    fitTitle(w);
    keepAboveOpener(w, opener);
    fitIntoScreen(w, availableRoom(opener ? opener : w), opener);
    widenColumnsWithRoom(w);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    loop.exec();
}

void showModeless(QWidget* w)
{
    if (!w->isVisible())
        addCloseIfNone(w);
    fitColumnsToHeaders(w);
    fitTitle(w);
    w->setWindowModality(Qt::NonModal);
    if (!w->isVisible()) {
        QWidget* opener = openerOf(w);
        keepAboveOpener(w, opener);
        fitIntoScreen(w, availableRoom(opener ? opener : w), opener);
        widenColumnsWithRoom(w);
    }
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace forms
