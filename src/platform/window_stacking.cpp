#include "platform/window_stacking.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

namespace platform {

namespace {

// X11's WM_TRANSIENT_FOR of `window`; nothing on another window system or before the window
// exists there.
void writeTransientFor(QWindow* window, QWindow* parent)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !window->handle() || !parent->handle())
        return;
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t parentId = static_cast<xcb_window_t>(parent->winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &parentId);
    xcb_flush(connection);
}

}  // namespace

void setTransientFor(QWindow* window, QWindow* parent)
{
    if (!window || !parent || window == parent)
        return;
    window->setTransientParent(parent);
    // Written once the showing is over: the showing of an ordinary window clears the property.
    auto write = [w = QPointer<QWindow>(window), p = QPointer<QWindow>(parent)] {
        if (w && p && w->isVisible() && w->transientParent() == p)
            writeTransientFor(w, p);
    };
    QObject::connect(window, &QWindow::visibleChanged, window, [write](bool visible) {
        if (visible)
            QMetaObject::invokeMethod(qGuiApp, write, Qt::QueuedConnection);
    });
    if (window->isVisible())
        QMetaObject::invokeMethod(qGuiApp, write, Qt::QueuedConnection);
}

}  // namespace platform
