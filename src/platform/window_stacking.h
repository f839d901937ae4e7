#pragma once
// Keeping a window above the window it was opened from, through the window system.

class QWindow;

namespace platform {

// Makes `window` a transient window of `parent`: the window manager keeps it above `parent`,
// with it on the same desktop. Qt itself tells an X11 window manager so only for dialogs and
// tools; for an ordinary window (one that may be maximised) the X11 property is written here,
// again each time the window is shown, since every showing clears it. Elsewhere (Wayland, the
// offscreen platform of the tests) Qt's own transient parent is all there is.
void setTransientFor(QWindow* window, QWindow* parent);

}  // namespace platform
