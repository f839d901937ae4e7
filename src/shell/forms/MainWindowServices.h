#pragma once
// What the windows below the main menu ask of the main window: the window itself (the caller
// of a window opened from the menu), the module number of the item last opened, and its
// caption. The main menu provides them when it is created; until then the answers are those
// of a program without a main window.

#include <QString>

#include <functional>

class QWidget;

namespace mainwindow {

struct Services {
    // The loaded main window, or nullptr.
    std::function<QWidget*()> window;
    // The module number of the item last double-clicked in the menu.
    std::function<int()> moduleNo;
    // Redraws the caption from the default tax agent and the working taxpayer.
    std::function<void()> refreshCaption;
    // Shows a text in the status line ("Ready" again for an empty text).
    std::function<void(const QString&)> showStatus = {};
};

// Called by the main menu; replaces what an earlier call provided.
void provide(Services services);

// The loaded main window, or nullptr.
QWidget* window();
// The module number of the item last double-clicked; 0 without a main window.
int moduleNo();
// Redraws the main window's caption; nothing without a main window.
void refreshCaption();
// Shows a text in the main window's status line; an empty text shows its resting text again.
void showStatus(const QString& text);

}  // namespace mainwindow

// Makes `refNo` (trimmed; empty for none) the working taxpayer and shows its name in the main
// window's caption, so that the caption and the windows that preset the working taxpayer always
// name the same one.
void SetCurrentTaxpayer(const QString& refNo);
