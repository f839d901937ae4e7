/*
 * Shows the message of a changed record. For a deleted one there is nothing to load, so the answer
 * is false without a question; otherwise true means Yes, and the loading is left to the caller.
 */
#include "shell/ChangedRecord.h"

#include "platform/msgbox.h"
#include "platform/record_version.h"

bool AskReloadChangedRecord(const db::RecordChanged& changed)
{
    if (changed.deleted()) {
        msgbox::MsgBox(changed.message(), msgbox::vbExclamation, QStringLiteral("Caution"));
        return false;
    }
    const QString text =
        changed.message() + QStringLiteral(
                                "\n\nLoad the stored record into this window? Yes shows what is stored now "
                                "and drops what you entered here; No keeps your entry in the window.");
    return msgbox::MsgBox(text, msgbox::vbYesNo | msgbox::vbQuestion, QStringLiteral("Caution")) == msgbox::vbYes;
}
