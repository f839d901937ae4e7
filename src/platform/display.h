#pragma once
// Whether this session has a graphical desktop to open the program's windows on, found out before
// anything else is asked or opened: without one the toolkit would stop the program with words of
// its own (and an abort), after the set-up's questions had been answered for nothing.

#include <QString>

namespace platform {

// Empty when the windows can be opened: an X11 display that answers, a Wayland session, or a
// platform named in QT_QPA_PLATFORM that needs no display (the tests' offscreen one). Otherwise
// what the program says, in its own words: that it needs a graphical desktop session, why none
// is there, and how to start it on one.
QString MissingDisplay();

}  // namespace platform
