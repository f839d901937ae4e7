#include "shell/forms/RecordEntryWindow.h"

#include "session/MainModule.h"
#include "shell/forms/AmountBox.h"
#include "shell/forms/ChangeTracking.h"
#include "shell/forms/ChangedRecord.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/StoreWork.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace forms {

namespace {

// Brings to the front every tab page that holds `w`, from the outermost in.
void bringPagesToFront(QWidget* w)
{
    for (QWidget *child = w, *parent = w->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(parent);
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int page = tabs->indexOf(child);
            if (page >= 0)
                tabs->setCurrentIndex(page);
        }
    }
}

// The box of the window that holds a text too long for its column (as typed, or trimmed as the
// stores write it).
QWidget* boxHolding(QWidget* window, const QString& value)
{
    const QString wanted = value.trimmed();
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        if (box->text().trimmed() == wanted && box->isVisibleTo(window))
            return box;
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        if (box->toPlainText().trimmed() == wanted && box->isVisibleTo(window))
            return box;
    return nullptr;
}

}  // namespace

void ShowRefusal(QWidget* window, const store::Refusal& given)
{
    store::Refusal refusal = given;
    // A text too long for its column is named by the box the user typed it in.
    if (window && !refusal.tooLong.isEmpty() && refusal.control.isEmpty()) {
        if (QWidget* box = boxHolding(window, refusal.tooLong)) {
            QWidget* shown = box;
            if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget()))
                shown = combo;
            refusal.message =
                QStringLiteral("%1 is too long: at most %2 characters !").arg(BoxCaption(shown)).arg(refusal.width);
            msgbox::ShowAny(refusal.box());
            bringPagesToFront(shown);
            shown->setFocus();
            return;
        }
    }
    msgbox::ShowAny(refusal.box());
    if (!window)
        return;
    if (!refusal.control.isEmpty()) {
        if (auto* w = window->findChild<QWidget*>(refusal.control)) {
            bringPagesToFront(w);
            w->setFocus();
        }
        return;
    }
    if (refusal.tab >= 0)
        if (auto* tabs = window->findChild<QTabWidget*>())
            tabs->setCurrentIndex(refusal.tab);
}

bool RecordEntryWindow::saveAllowed() const
{
    const auto* save = findChild<QPushButton*>(QStringLiteral("cmdSave"));
    return !save || save->isEnabled();
}

void RecordEntryWindow::showRefusal(const store::Refusal& refusal)
{
    ShowRefusal(this, refusal);
}

void RecordEntryWindow::cmdSave_Click()
{
    gSaveOK = false;
    if (saving_ || !saveAllowed() || !AmountBoxesReadable(this))
        return;
    std::optional<store::Refusal> refusal;
    if (!RunSaveStep([&] { refusal = checkEntries(); }))
        return;
    if (refusal) {
        showRefusal(*refusal);
        return;
    }
    std::optional<store::Answer> answer;
    {
        // A second click while the store works (the wait cursor shows it) starts no second save.
        saving_ = true;
        struct Done {
            bool& saving;
            ~Done() { saving = false; }
        } done{saving_};
        answer = RunStore([this] { return store(); });
    }
    if (!answer)
        return;
    switch (answer->kind()) {
        case store::Answer::Kind::Refused:
            showRefusal(answer->refusal());
            return;
        case store::Answer::Kind::Stale:
        case store::Answer::Kind::Deleted:
            answerChanged(*answer);
            return;
        case store::Answer::Kind::Stored:
            break;
    }
    recordStored(*answer);
    if (const QString message = storedMessage(); !message.isEmpty())
        msgbox::MsgBox(message, msgbox::vbInformation);
    afterStored();
    const bool closeAfter = closesAfterSave();
    if (!closeAfter)
        readyForNext();
    savedAndStored(closeAfter);
}

void RecordEntryWindow::answerChanged(const store::Answer& answer)
{
    if (answer.kind() == store::Answer::Kind::Deleted) {
        msgbox::Show(ReloadChangedRecordBox(answer));
        return;
    }
    if (msgbox::Show(ReloadChangedRecordBox(answer)) == msgbox::vbYes) {
        reloadStored();
        SnapshotFormValues(this);
    }
}

void RecordEntryWindow::savedAndStored(bool closeAfter)
{
    Q_EMIT saved();
    gSaveOK = true;
    SnapshotFormValues(this);
    if (closeAfter)
        close();
}

}  // namespace forms
