#pragma once
// What every window uses: positions in twips, one instance per window kind loaded on first
// use, and the calling window disabled while a window it opened is up.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QGridLayout;

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <typeindex>
#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {

// Twips (1/1440 inch) to pixels at the screen's resolution.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
// Places (and sizes) a control at a position given in twips inside its parent.
void placeTwips(QWidget* w, int left, int top, int width, int height);
// Sizes a window's client area in twips.
void sizeTwips(QWidget* w, int width, int height);
// Makes `w` a dialog window named `name`, with the caption `title` (none when null), and with
// its client area sized in twips.
void setUpDialog(QWidget* w, const QString& name, const QString& title);
void setUpDialog(QWidget* w, const QString& name, const QString& title, int width, int height);
// A new control of `parent` (made with `args` before the parent, as Qt's constructors take
// them), named `name`.
template <class W, class... Args>
W* namedChild(QWidget* parent, const QString& name, Args&&... args)
{
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(name);
    return w;
}
// The same, placed at `twips` (left, top, width, height).
template <class W, class... Args>
W* placedTwips(QWidget* parent, const QString& name, const QRect& twips, Args&&... args)
{
    W* w = namedChild<W>(parent, name, std::forward<Args>(args)...);
    placeTwips(w, twips.x(), twips.y(), twips.width(), twips.height());
    return w;
}

// A label without a name of its own, placed at `twips` (left, top, width, height).
QLabel* labelTwips(QWidget* parent, const QString& text, const QRect& twips);

// A box the user reads but does not type into (a name the window was opened for, a total it
// works out): read-only, drawn in the colour of a button face so that it does not look like a
// box to type in, and still taking the focus when it is clicked, so that what is typed next goes
// nowhere rather than into the box left before; Tab passes it by. With `readOnly` false it is a
// box to type in again, drawn as one.
void setReadOnlyBox(QLineEdit* box, bool readOnly = true);

// Puts `cells` into `row` of the grid, one column each from the first; a null cell leaves its
// column empty.
void addGridRow(QGridLayout* grid, int row, std::initializer_list<QWidget*> cells);

// Whether the window has a button that leaves it (Close, Cancel, OK, Exit).
bool hasWayOut(const QWidget* window);
// Whether Escape closes the window (as its Close does, asking first about what was typed): every
// window of the program but the main window and Qt's own message and file dialogs. Escape that
// a box of the window takes for itself (an open drop-down, a list's editor) does not close it.
// A window that stands while a piece of work goes on sets kKeepsOnEscape.
bool ClosesOnEscape(const QWidget* window);
inline constexpr const char* kKeepsOnEscape = "movrelKeepsOnEscape";
// A window that stays open after its save (an add window, a dialog that takes one line after
// another) has a Close button beside its Save, so that the title bar's cross is not the only way
// out: one named cmdClose is added after the Save button (cmdSave, else the button captioned
// "Save") in the row or cell that holds it, or, in a window laid out at fixed places, beside it
// where nothing else stands. Close closes the window as its cross does (unsaved changes are asked
// about). Nothing is added to a window that has a way out already, or no Save; the answer is the
// button added, else nullptr.
QPushButton* addCloseBesideSave(QWidget* window);
// A window shown by showModeless or showModalAndWait without an enabled button that leaves it
// gets a Close (cmdClose) beside its lowest, rightmost button (or at its foot), the first time
// it is shown; the main window, Qt's own dialogs and a window that keeps on Escape get none.
QPushButton* addCloseIfNone(QWidget* window);

namespace detail {
QWidget* find(std::type_index kind);
void add(std::type_index kind, QWidget* w);
}  // namespace detail

// The loaded instance of window kind T, or nullptr.
template <class T>
T* loaded()
{
    return static_cast<T*>(detail::find(typeid(T)));
}

// The one instance of window kind T: loaded (created, hidden) on first use. Closing the window
// unloads it, so the next use loads a fresh one.
template <class T>
T* form()
{
    if (T* w = loaded<T>())
        return w;
    auto* w = new T();
    w->setAttribute(Qt::WA_DeleteOnClose);
    detail::add(typeid(T), w);
    return w;
}

// The loaded window of kind T, or one loaded now with `load(window)` and not shown yet: what a
// menu item's registration answers (the dispatcher shows it).
template <class T, class Load>
T* loadedOr(Load load)
{
    if (T* open = loaded<T>())
        return open;
    T* w = form<T>();
    load(w);
    return w;
}

// Every loaded window, in the order they were loaded.
QList<QWidget*> loadedForms();
// Closes every loaded window but `except`, the most recently loaded first. Returns false when
// one refused to close (its save prompt kept it open).
bool closeAllForms(QWidget* except);

// Disables `caller` until `window` is hidden or destroyed, then enables it again; `window` is
// kept above `caller` meanwhile (keepAboveOpener). Without a caller nothing is disabled.
void disableCallerWhileOpen(QWidget* window, QWidget* caller);

// Runs `f` once, when `window` is hidden or destroyed.
void whenClosed(QWidget* window, std::function<void()> f);

// Growing with the window, for a window whose controls stand at fixed places (placeTwips).
// At its design size the window looks as designed. Made larger (or maximised), each widget
// named grows by what the window gains, in the directions given, and every other widget keeps
// its place beside the growing ones: one to the right of a growing widget, or lined up with its
// right edge (a button under a list, at its right), moves right with it; one below it, or lined
// up with its bottom, moves down; one spanning the same width (a search frame over a list)
// grows with it. Growing widgets stacked one over the other share what the window gains. The
// frames and tab pages between a growing widget and the window grow with it. The window is
// never smaller than its design size, nor than its growing widgets need (a tab control shows
// every tab whole, showWholeTabs). A widget that the program moves later keeps the new place
// as its design.
struct Growing {
    Growing(QWidget* w, Qt::Orientations o = Qt::Horizontal | Qt::Vertical) : widget(w), directions(o) {}
    QWidget* widget;
    Qt::Orientations directions;
};
void growWithWindow(QWidget* window, std::initializer_list<Growing> growing);
void growWithWindow(QWidget* window, const QList<Growing>& growing);

// Widens the boxes of a container laid out at fixed places until each shows `sample` whole (the
// largest figure it may hold); whatever stands to the right of a widened box moves right by as
// much, so that columns keep their order and captions their boxes. The container is given the
// room its controls then take as its minimum size.
void widenToShow(QWidget* container, const QList<QLineEdit*>& boxes, const QString& sample);

// Every tab control of the window shows all its tabs whole, side by side, without scroll
// arrows: the window is made as wide as its tabs need.
void showWholeTabs(QWidget* window);
// The same for a window that Qt lays out, within `width` (the room of the screen): a tab control
// whose tabs, side by side, would make the window wider than that shows them in rows instead
// (showTabsInRows), as few rows as fit. Scroll arrows never hide a tab, and no caption is cut.
void fitTabsIntoWidth(QWidget* window, int width);

// Widens every column of the window's lists whose header caption needs more room than the
// column's design width gives it on this display; a column kept at zero width or hidden stays
// so. The design widths were chosen for a narrower font, and a caption cut short is a caption
// the user cannot read.
void fitColumnsToHeaders(QWidget* window);

// Makes a window wide enough for its title bar to show its whole title (the title, the window's
// icon and its buttons); a window of fixed size keeps its size.
void fitTitle(QWidget* window);

// Shows a window without making it modal, raising it when it is already shown. Its list
// columns are fitted to their captions and its width to its title first; it is kept above the
// window that opened it (keepAboveOpener), placed inside the screen (fitIntoScreen), and its
// lists widen their cut columns as they grow (widenColumnsWithRoom).
void showModeless(QWidget* w);

// Shows a window that takes every other window's input until it closes, over `opener`, as
// showModeless fits and places it; returns once it is closed.
void showModalAndWait(QWidget* w, QWidget* opener);

// The window the user opened `w` from: the active window, else the main window; nullptr when
// there is none but `w` itself.
QWidget* openerOf(QWidget* w);
// Makes `w` a transient window of `opener` (and of its window system's window), so that the
// window manager keeps it above its opener and with it; `w` keeps its own lifetime. A window that
// has an opener already keeps it.
void keepAboveOpener(QWidget* w, QWidget* opener);

// Sizes and places a window that is about to be shown inside `available` (the screen's room
// without its panels), its title bar and frame included: larger than the room, it is made as
// large as the room (never below its minimum size); a window that was not placed yet is centred
// over `over` (else the room); then it is moved wholly into the room.
void fitIntoScreen(QWidget* w, const QRect& available, const QWidget* over = nullptr);
// The room of the screen a window opens on.
QRect availableRoom(const QWidget* w);
// What the window manager adds around a window: the title bar above, the frame's sides.
inline constexpr int kTitleBarRoom = 32;
inline constexpr int kFrameRoom = 6;

// The lists of a window (QTreeView, QTableView) give the room they have beyond their columns to
// the columns whose text is cut (names, amounts), each up to the width its text needs; grown
// beyond their first width, or in a maximised window, they show every cut text whole, scrolling
// sideways where they must. Made smaller again, they give the room back, down to the columns'
// own widths.
// A list whose columns follow another's (kColumnsFollowAnother set) is left alone.
void widenColumnsWithRoom(QWidget* window);
inline constexpr const char* kColumnsFollowAnother = "movrelColumnsFollowAnother";

// The main window's two ways of showing a window of the system: not modal, without an owner.
// ShowMenuForm serves the menu, ShowListForm the list windows' add and edit windows.
void ShowMenuForm(QWidget* w);
void ShowListForm(QWidget* w);

// Shows the loaded window of kind T, raised, or loads one with `load(window)` and shows it as the
// list windows show their add and edit windows. A load that returns false (after telling why)
// leaves the window never shown: it goes without the question on closing, its opener is enabled
// again, and the answer is nullptr.
template <class T, class Load>
T* OpenEntryForm(Load load)
{
    if (T* open = loaded<T>()) {
        showModeless(open);
        return open;
    }
    T* w = form<T>();
    if constexpr (std::is_void_v<std::invoke_result_t<Load, T*>>) {
        load(w);
    } else if (!load(w)) {
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->deleteLater();
        return nullptr;
    }
    ShowListForm(w);
    return w;
}

// OpenEntryForm for a window whose Form_Load takes the window that opens it.
template <class T, class Caller>
T* OpenEntryFormFor(Caller* caller)
{
    return OpenEntryForm<T>([&](T* w) { w->Form_Load(caller); });
}

}  // namespace forms
