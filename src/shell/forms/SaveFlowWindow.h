#pragma once
// What an entry window and a line dialog have in common as windows: leaving one with unsaved
// changes goes through the question that offers its save, and one that stays open after a save
// shows a Close button beside its Save.

#include <QWidget>

class QCloseEvent;
class QShowEvent;

namespace forms {

class SaveFlowWindow : public QWidget {
public:
    using QWidget::QWidget;

    // Whether the window stays open after a save (an add window): it then has a Close button
    // beside its Save (addCloseBesideSave), added when it is first shown.
    virtual bool staysOpenAfterSave() const = 0;

protected:
    // Closing with unsaved changes asks "Do you want to save changes?" first; Cancel, or Yes
    // whose save did not go through, keeps the window open.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};

}  // namespace forms
