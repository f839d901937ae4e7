#pragma once
// Documents attached to a taxpayer and year: the rows of FILE_ATTACH and the handling of the
// documents themselves. The system stores a document's path and description, never a copy;
// the document is opened with the program the desktop associates with it.

#include "platform/db/db.h"
#include "platform/db/record_version.h"
#include "taxpayer/common.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace taxpayer {

struct Attachment {
    qint64 key = 0;       // FA_KEY
    QString year;         // FA_YA
    QString prefix;       // FA_PREFIX
    QString refNo;        // FA_REF_NO
    QString name;         // FA_NAME
    QString fileNo;       // FA_FILENO
    QString path;         // FA_PATH
    QString description;  // FA_DESC, empty for NULL

    bool operator==(const Attachment&) const = default;
};

// The list's search ("Search By"), numbered as the entries' item data.
enum class AttachmentSearch { All = 1, ReferenceNumber = 2, Year = 3, Name = 4 };
QString AttachmentSearchCaption(AttachmentSearch by);  // "- ALL -", "Reference No.", "Y/A", "Name"

// The search text that goes with a chosen entry: the default taxpayer's number for "Reference
// No.", empty for the others.
QString AttachmentSearchText(AttachmentSearch by, const QString& defaultRefNo);
// The list's default search: "Reference No." with the default taxpayer, else "- ALL -".
AttachmentSearch DefaultAttachmentSearch(const QString& defaultRefNo);

// The attachments found by a search (every row for "- ALL -"; rows whose column begins with the
// trimmed text otherwise; nothing for an empty text) that `visible(year, number)` lets the user
// see, in key order.
std::vector<Attachment> ListAttachments(db::Connection& main, AttachmentSearch by, const QString& text,
                                        const VisibleCheck& visible);
// The list's cells: "No" (three blanks and the key), "Y/A", "OG/SG", "Reference No.", "File No",
// "Name", "File Description", "File Path".
QStringList AttachmentCells(const Attachment& a);
std::optional<Attachment> LoadAttachment(db::Connection& main, qint64 key);

// The dialog's checks before a save (`editing`: the row's own number and year, its own key
// excluded from the duplicate test).
std::optional<Refusal> ValidateAttachment(db::Connection& main, const Attachment& a, bool editing);
// Adds the document under a new key after the checks and the Add right for its year and
// taxpayer (without it, a silent refusal); answers stored with the new key, or refused. A path
// too long for its column is refused by name. Throws db::DbError.
store::Answer AddAttachment(db::Connection& main, const Attachment& a, const RightCheck& allowed);
// What a window read of a stored attachment: its save stores nothing when another window or
// workstation changed or deleted the row since. Throws db::DbError.
db::RecordVersion AttachmentVersion(db::Connection& main, qint64 key);
// Changes the path and description of a stored attachment after the checks; answers stale or
// deleted when the row is not what `loaded` read (a version not read checks nothing), and
// refuses a row deleted before it was read as "Record not found !". Throws db::DbError.
store::Answer UpdateAttachment(db::Connection& main, const Attachment& a, const db::RecordVersion& loaded = {});
// Deletes the ticked attachments (the documents stay where they are), in one transaction: done
// (rows gone already count as deleted), or refused where the user lacks the Delete right for the
// year and taxpayer of any of them, with the box that names each such attachment (taxpayer, year,
// description); nothing is deleted then. Throws db::DbError.
store::Answer DeleteAttachments(db::Connection& main, const std::vector<Attachment>& ticked, const RightCheck& allowed);

// The file chosen in the dialog must exist: "Invalid File Path" otherwise.
std::optional<Refusal> CheckChosenFile(const QString& path);
// Before a listed document opens: a stored path that is not a whole path or holds a line break
// (or another control character) is refused with a message, a file that is no longer there (or
// a folder) is reported instead ("The  File Path Has Been Changed Or Deleted !"); otherwise the
// question that shows the user which file opens, whose Yes opens it (OpenAttachment).
struct AttachmentCheck {
    std::optional<Refusal> refusal;
    std::optional<msgbox::Box> question;
};
AttachmentCheck CheckAttachment(const QString& path);
// Opens a listed document with the desktop's viewer, by its whole path, once the user has seen
// which and answered Yes: refused as CheckAttachment refuses (the path is checked again), and
// reported when no program opens it.
std::optional<Refusal> OpenAttachment(const QString& path);

// The file dialog's filter.
QString AttachmentFileFilter();

}  // namespace taxpayer
