#pragma once
// The rights of a record list window: its Add, Edit, Delete and Print buttons follow the rights of
// the selected row's year and taxpayer, and every action asks again when it runs, since a
// button's state can be older than the selection. The module number is the one the window was
// opened as; the check itself is handed in by the floor that knows the rights of a year and a
// taxpayer.

#include "session/RightAnswer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QPushButton;
class QTreeWidget;

namespace forms {

// The Delete key pressed without Shift, Ctrl or Alt.
bool IsPlainDeleteKey(QEvent* event);
// Calls `onDelete` when that key is pressed on the list.
void OnDeleteKey(QTreeWidget* list, std::function<void()> onDelete);

class RecordListRights : public QObject {
public:
    struct Buttons {
        QPushButton* add = nullptr;
        QPushButton* edit = nullptr;
        QPushButton* remove = nullptr;
        QPushButton* print = nullptr;
    };
    // Whether the current user may use `function` of module `moduleNo` for a year and taxpayer;
    // Unanswered when the rights table could not tell (that failure has been said).
    using Allow = RightAnswer (*)(const QString& moduleNo, const QString& year, const QString& refNo,
                                  const QString& function);
    // For a list whose records carry no rights of their own (every action open to every user).
    static RightAnswer AllowEveryone(const QString&, const QString&, const QString&, const QString&)
    {
        return RightAnswer::Allowed;
    }

    // `yearColumn` and `refNoColumn` are the list columns that hold a row's year and
    // reference number.
    RecordListRights(QTreeWidget* list, int yearColumn, int refNoColumn, Buttons buttons, Allow allow);

    // Keeps the module number of the menu item the window was opened as.
    void setModule(const QString& moduleNo) { moduleNo_ = moduleNo; }
    const QString& moduleNo() const { return moduleNo_; }

    // Enables each button exactly when the user may do its function for that year and taxpayer; a
    // button whose right could not be told keeps its state.
    void apply(const QString& year, const QString& refNo);
    // The same for the selected row (the first row when none is selected).
    void applyToSelection();

    // The selected row's year and reference number (empty for an empty list).
    QString selectedYear() const;
    QString selectedRefNo() const;
    // The row the actions work on: the selected one, else the first; -1 for an empty list.
    int selectedRow() const;

    RightAnswer allowed(const QString& year, const QString& refNo, const QString& function) const;
    // A button the window no longer has is no longer enabled or disabled.
    void forget(const QPushButton* button);

    // A left click on a row (the list's own click handler), and the Delete key pressed on the
    // list without Shift, Ctrl or Alt.
    std::function<void()> onClick;
    std::function<void()> onDeleteKey;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTreeWidget> list_;
    // The list and its viewport as the event filter compares them: plain addresses, since the
    // filter also hears the events of a list that is being destroyed, whose widget parts may
    // already be gone.
    QObject* listObject_ = nullptr;
    QObject* viewportObject_ = nullptr;
    int yearColumn_;
    int refNoColumn_;
    Buttons buttons_;
    Allow allow_;
    QString moduleNo_;
};

}  // namespace forms
