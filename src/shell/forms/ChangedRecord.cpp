#include "shell/forms/ChangedRecord.h"

#include "platform/msgbox.h"
#include "platform/db/record_version.h"
#include "platform/db/store_answer.h"

namespace {

msgbox::Box reloadBox(bool deleted, const QString& message)
{
    if (deleted)
        return msgbox::Box{message, msgbox::vbExclamation, msgbox::kCaution};
    const QString text = message + QStringLiteral(
                                       "\n\nLoad the stored record into this window? Yes shows what is stored now "
                                       "and drops what you entered here; No keeps your entry in the window.");
    return msgbox::Box{text, msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution};
}

}  // namespace

msgbox::Box ReloadChangedRecordBox(const db::RecordChanged& changed)
{
    return reloadBox(changed.deleted(), changed.message());
}

msgbox::Box ReloadChangedRecordBox(const store::Answer& answer)
{
    return reloadBox(answer.kind() == store::Answer::Kind::Deleted, answer.refusal().message);
}
