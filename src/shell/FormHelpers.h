#pragma once
// What every window uses: positions in twips, one instance per window kind loaded on first
// use, and the calling window disabled while a window it opened is up.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <typeindex>

namespace forms {

// Twips (1/1440 inch) to pixels at the screen's resolution.
int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
// Places (and sizes) a control at a position given in twips inside its parent.
void placeTwips(QWidget* w, int left, int top, int width, int height);
// Sizes a window's client area in twips.
void sizeTwips(QWidget* w, int width, int height);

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

// Every loaded window, in the order they were loaded.
QList<QWidget*> loadedForms();
// Closes every loaded window but `except`, the most recently loaded first. Returns false when
// one refused to close (its save prompt kept it open).
bool closeAllForms(QWidget* except);

// Disables `caller` until `window` is hidden or destroyed, then enables it again.
void disableCallerWhileOpen(QWidget* window, QWidget* caller);

// Runs `f` once, when `window` is hidden or destroyed.
void whenClosed(QWidget* window, std::function<void()> f);

// Widens every column of the window's lists whose header caption needs more room than the
// column's design width gives it on this display; a column kept at zero width or hidden stays
// so. The design widths were chosen for a narrower font, and a caption cut short is a caption
// the user cannot read.
void fitColumnsToHeaders(QWidget* window);

// Shows a window without making it modal, raising it when it is already shown. Its list
// columns are fitted to their captions first.
void showModeless(QWidget* w);

// The main window's two ways of showing a window of the system: not modal, without an owner.
// ShowMenuForm serves the menu, ShowListForm the list windows' add and edit windows.
void ShowMenuForm(QWidget* w);
void ShowListForm(QWidget* w);

}  // namespace forms
