#pragma once
// Finds the captions that a window shows cut: a label, button, check or option box, frame
// title or column header whose text needs more room than its widget gives it. Every page of
// every tab control is looked at.

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace captions {

struct CutCaption {
    QString window;  // objectName of the window
    QString widget;  // objectName (or class) of the control
    QString text;
    int needed = 0;     // pixels the text needs
    int available = 0;  // pixels the control gives it

    QString describe() const;
};

std::vector<CutCaption> cutCaptions(QWidget* window);

// Runs `open` (a click that may show windows, modal or not) and hands every window that it
// shows, once it is laid out, to `check`; modal ones are closed again so that `open` returns.
// The windows shown modeless stay open.
void whileOpening(const std::function<void()>& open, const std::function<void(QWidget*)>& check);

}  // namespace captions
