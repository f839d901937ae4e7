#include "shell/RecordEntryWindow.h"

#include "shell/ChangeTracking.h"
#include "shell/MainModule.h"

#include <QCloseEvent>

namespace forms {

void RecordEntryWindow::savedAndStored(bool closeAfter)
{
    Q_EMIT saved();
    gSaveOK = true;
    SnapshotFormValues(this);
    if (closeAfter)
        close();
}

void RecordEntryWindow::closeEvent(QCloseEvent* event)
{
    if (ConfirmSaveChanges(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace forms
