#pragma once
// The entry window of a kind of record (its add and its edit mode): the question on closing with
// unsaved changes, and the step after a save that stored, which tells the list window that
// opened it ("saved") without either knowing the other's class. A kind derives from this window
// and supplies its boxes, its checks and its save.

#include <QWidget>

class QCloseEvent;

namespace forms {

class RecordEntryWindow : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

Q_SIGNALS:
    // A save stored the record: a list showing it refills.
    void saved();

protected:
    // After a save that stored: the list is told, gSaveOK is set and the stored state is the
    // window's clean state; with `closeAfter` (an edit window) the window then closes.
    void savedAndStored(bool closeAfter);
    // Closing with unsaved changes asks "Do you want to save changes?" first; Cancel, or Yes
    // whose save did not store, keeps the window open.
    void closeEvent(QCloseEvent* event) override;
};

// Connects an entry window's "saved" to `refill` of the window that opened it, for as long as
// both are open. Does nothing for a window that is no record entry window.
template <class Receiver, class Refill>
void RefillOnSave(QWidget* entry, Receiver* opener, Refill refill)
{
    if (auto* e = qobject_cast<RecordEntryWindow*>(entry))
        QObject::connect(e, &RecordEntryWindow::saved, opener, refill);
}

}  // namespace forms
