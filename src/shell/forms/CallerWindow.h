#pragma once
// Registers a menu window that loads with the main window as its caller: the menu shows the
// loaded instance when there is one, else loads one (W::Form_Load(QWidget* caller)).

#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"

namespace menu {

template <class W>
void registerCallerWindow(const char* name)
{
    registerMenuWindow(QString::fromLatin1(name),
                       [] { return forms::loadedOr<W>([](W* w) { w->Form_Load(mainwindow::window()); }); });
}

}  // namespace menu
