#include "shell/forms/LineDialog.h"

#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordEntryWindow.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

void LineDialog::layOutAboveSave(QLayout* fields, QPushButton* save)
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* v = new QVBoxLayout(this);
    v->addLayout(fields);
    v->addWidget(line);
    v->addWidget(save, 0, Qt::AlignRight);
    connect(save, &QPushButton::clicked, this, &LineDialog::cmdSave_Click);
}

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

}  // namespace forms
