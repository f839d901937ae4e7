#include "platform/display.h"

#include <QByteArray>

#include <xcb/xcb.h>

namespace platform {

namespace {

const char* const kNeeds =
    "Movrel Ombri is a desktop program: it needs a graphical desktop session (an X11 or Wayland display) "
    "to open its windows, and ";
const char* const kHow =
    " Start it from a terminal of the desktop, or over SSH with the display forwarded (ssh -X); the "
    "set-up of a program folder (movrel --setup DIR) needs none.";

}  // namespace

QString MissingDisplay()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM").trimmed();
    const bool x11 = platform.isEmpty() || platform.startsWith("xcb");
    const bool wayland = platform.startsWith("wayland");
    // Another platform (offscreen, a frame buffer, VNC) is the user's own choice.
    if (!x11 && !wayland)
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    if (wayland || (platform.isEmpty() && !qgetenv("WAYLAND_DISPLAY").isEmpty()))
        return !qgetenv("WAYLAND_DISPLAY").isEmpty() || !display.isEmpty()
                   ? QString()
                   : QString::fromLatin1(kNeeds) + QStringLiteral("none was found (WAYLAND_DISPLAY is not set).") +
                         QString::fromLatin1(kHow);
    if (display.isEmpty())
        return QString::fromLatin1(kNeeds) + QStringLiteral("none was found (DISPLAY is not set).") +
               QString::fromLatin1(kHow);
    // A display named but not answering (a forwarding that ended, a display server stopped).
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    const bool reached = c && xcb_connection_has_error(c) == 0;
    if (c)
        xcb_disconnect(c);
    if (reached)
        return {};
    return QString::fromLatin1(kNeeds) +
           QStringLiteral("the display %1 that DISPLAY names cannot be reached.").arg(QString::fromLocal8Bit(display)) +
           QString::fromLatin1(kHow);
}

}  // namespace platform
