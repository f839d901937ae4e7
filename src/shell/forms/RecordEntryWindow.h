#pragma once
// The entry window of a kind of record (its add and its edit mode) and the one way it saves:
// the Save button, its mnemonic and Yes to the question on closing all run cmdSave_Click, which
// reads the amount boxes, runs the kind's checks, hands what was entered with the version the
// window loaded to the kind's store and reports the store's answer (stored, refused with its
// message, stale: the question whether to load the stored record, deleted meanwhile). After a
// save that stored, the list window that opened it is told ("saved") without either knowing the
// other's class, and the window closes (edit) or is made ready for the next record (add). A kind
// derives from this window and supplies what differs, as the hooks below.

#include "platform/db/store_answer.h"
#include "shell/forms/SaveFlowWindow.h"

#include <optional>

namespace forms {

class RecordEntryWindow : public SaveFlowWindow {
    Q_OBJECT

public:
    using SaveFlowWindow::SaveFlowWindow;

    // The save. Nothing happens while a save runs, or while the kind does not allow one.
    void cmdSave_Click();
    // Whether the window stays open after a save that stored (an add window).
    bool staysOpenAfterSave() const override { return !closesAfterSave(); }

Q_SIGNALS:
    // A save stored the record: a list showing it refills.
    void saved();

protected:
    // --- what a kind supplies ---
    // Whether the window edits a stored record; else it adds new records.
    virtual bool editsStored() const = 0;
    // Whether a save may run now, asked first: by default, while the window's Save button
    // (cmdSave) is enabled, which the kind's rights and locks keep disabled. A kind that asks the
    // rights here says a refusal itself.
    virtual bool saveAllowed() const;
    // The kind's checks of the entry before its store, in order; the first that fails answers
    // its refusal (a silent refusal stops the save without a box: a question answered No).
    virtual std::optional<store::Refusal> checkEntries() { return std::nullopt; }
    // Hands what was entered, with the version the window loaded, to the kind's store and
    // answers its answer. Failures of the work are thrown (platform::Failure) and reported.
    virtual store::Answer store() = 0;
    // A save answered stale and the user chose to see the stored record: it replaces the entry.
    virtual void reloadStored() {}
    // A save stored: the window takes what the answer says (a new key, the stored state).
    virtual void recordStored(const store::Answer&) {}
    // What the user is told after a save that stored; empty: nothing.
    virtual QString storedMessage() const { return QStringLiteral("Record Saved !"); }
    // After the message, in either mode: what a stored save changes elsewhere (a combo of the
    // opener refilled, a warning of what could not be reached).
    virtual void afterStored() {}
    // Whether the window closes after a save that stored; by default an edit window does.
    virtual bool closesAfterSave() const { return editsStored(); }
    // A window that stays open after a save that stored: its entry made ready for the next
    // record (after the message).
    virtual void readyForNext() {}
    // Shows a refusal: its box, then the page that holds its control brought to the front and
    // the focus put into it (or, without a control, the refusal's page of the window's tabs).
    virtual void showRefusal(const store::Refusal& refusal);

    // After a save that stored: the list is told, gSaveOK is set and the stored state is the
    // window's clean state; with `closeAfter` (an edit window) the window then closes.
    void savedAndStored(bool closeAfter);
    // Tells the user that the record changed or was deleted since the window read it (a stale or
    // deleted answer) and, where he asks for it, loads the stored record: as a save answered so
    // does, for a kind whose checks find it out before they ask anything.
    void answerChanged(const store::Answer& answer);

private:
    bool saving_ = false;
};

// Shows `refusal` for `window` as RecordEntryWindow::showRefusal does.
void ShowRefusal(QWidget* window, const store::Refusal& refusal);

// Connects an entry window's "saved" to `refill` of the window that opened it, for as long as
// both are open. Does nothing for a window that is no record entry window.
template <class Receiver, class Refill>
void RefillOnSave(QWidget* entry, Receiver* opener, Refill refill)
{
    if (auto* e = qobject_cast<RecordEntryWindow*>(entry))
        QObject::connect(e, &RecordEntryWindow::saved, opener, refill);
}

}  // namespace forms
