#include "shell/forms/LineDialog.h"

#include "platform/msgbox.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/Failures.h"
#include "shell/MainModule.h"
#include "shell/forms/RecordEntryWindow.h"

#include <QCloseEvent>
#include <QPushButton>

namespace forms {

bool LineDialog::saveAllowed() const
{
    const auto* save = findChild<QPushButton*>(QStringLiteral("cmdSave"));
    return !save || save->isEnabled();
}

void LineDialog::cmdSave_Click()
{
    gSaveOK = false;
    if (!saveAllowed() || !AmountBoxesReadable(this))
        return;
    if (const std::optional<store::Refusal> refusal = checkLine()) {
        ShowRefusal(this, *refusal);
        return;
    }
    // Handing back may run the window's own work (a computation): its failure is reported and
    // the dialog stays as it was.
    bool handed = false;
    if (!Reported([&] { handed = handBack(); }) || !handed)
        return;
    gSaveOK = true;
    if (const QString message = handedMessage(); !message.isEmpty())
        msgbox::MsgBox(message, msgbox::vbInformation);
    if (closesAfterHandBack()) {
        SnapshotFormValues(this);
        close();
        return;
    }
    readyForNext();
    SnapshotFormValues(this);
}

void LineDialog::closeEvent(QCloseEvent* event)
{
    if (ConfirmSaveChanges(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace forms
