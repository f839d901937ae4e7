/*
 * Turns rows of FILE_ATTACH into Attachment values and back, and checks an entry before it is
 * written and a path before it is opened. The two saves run ValidateAttachment and then fits
 * inside store::Answered, and leave by throwing store::Refused when either has an objection.
 * Nothing is remembered between calls: a window hands back the Attachment it holds and, for an
 * update, the record version AttachmentVersion gave it when it loaded the row. Opening takes two
 * calls, CheckAttachment for the question and OpenAttachment after the Yes, and both go through
 * attachedFile, so they judge a path by the same rules.
 */
#include "taxpayer/register/file_attach.h"

#include "platform/db/schema.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/text_chars.h"

#include <QDir>
#include <QFileInfo>

#include <variant>

namespace taxpayer {

namespace {
const QString kTable = QStringLiteral("FILE_ATTACH");

// The recordset must already stand on a row, so callers test next() first. Columns are read by
// name, which keeps this right whatever order SELECT * returns them in.
Attachment fromRow(const db::Recordset& rs)
{
    Attachment a;
    a.key = rs.integer(QStringLiteral("FA_KEY"));
    a.year = rs.text(QStringLiteral("FA_YA"));
    a.prefix = rs.text(QStringLiteral("FA_PREFIX"));
    a.refNo = rs.text(QStringLiteral("FA_REF_NO"));
    a.name = rs.text(QStringLiteral("FA_NAME"));
    a.fileNo = rs.text(QStringLiteral("FA_FILENO"));
    a.path = rs.text(QStringLiteral("FA_PATH"));
    a.description = rs.text(QStringLiteral("FA_DESC"));
    return a;
}

// The style stays the default of Refusal; callers that want another box set it on the result. An
// empty message makes the refusal a silent one.
Refusal caution(const QString& message, const QString& control = {})
{
    return {.message = message, .control = control};
}
}  // namespace

namespace {
// Each search of the list: its caption in the "Search by" box, and the column it looks in.
struct SearchBy {
    AttachmentSearch by;
    const char* caption;
    // Null for "- ALL -", which adds no condition and so needs no column.
    const char* column;
};

constexpr SearchBy kSearches[] = {
    {AttachmentSearch::All, "- ALL -", nullptr},
    {AttachmentSearch::ReferenceNumber, "Reference No.", "FA_REF_NO"},
    {AttachmentSearch::Year, "Y/A", "FA_YA"},
    {AttachmentSearch::Name, "Name", "FA_NAME"},
};

// Null for a value that has no line in kSearches, so callers test the result before using it.
const SearchBy* searchOf(AttachmentSearch by)
{
    for (const SearchBy& s : kSearches)
        if (s.by == by)
            return &s;
    return nullptr;
}
}  // namespace

QString AttachmentSearchCaption(AttachmentSearch by)
{
    const SearchBy* s = searchOf(by);
    return s ? QString::fromLatin1(s->caption) : QString();
}

QString AttachmentSearchText(AttachmentSearch by, const QString& defaultRefNo)
{
    return by == AttachmentSearch::ReferenceNumber ? defaultRefNo.trimmed() : QString();
}

AttachmentSearch DefaultAttachmentSearch(const QString& defaultRefNo)
{
    return defaultRefNo.trimmed().isEmpty() ? AttachmentSearch::All : AttachmentSearch::ReferenceNumber;
}

// An empty or blank text finds nothing and does not even query, unlike the search for all rows.
// Otherwise the trimmed text must begin the column: " 20 " searched by year finds 2019 and 2020,
// but not 1920. The user's rights are applied to the rows after they are read, not in the SQL.
std::vector<Attachment> ListAttachments(db::Connection& main, AttachmentSearch by, const QString& text,
                                        const VisibleCheck& visible)
{
    std::vector<Attachment> out;
    QString sql = QStringLiteral("SELECT * FROM FILE_ATTACH");
    db::Params params;
    if (by != AttachmentSearch::All) {
        if (text.trimmed().isEmpty())
            return out;
        const SearchBy* search = searchOf(by);
        // A column name cannot be bound as a parameter, so it is put into the SQL text. That is
        // acceptable because it comes from kSearches or the constant here; what the user typed
        // goes in as a parameter.
        const QString column = QLatin1String(search && search->column ? search->column : "FA_NAME");
        // What the user typed is found as typed: "%" and "_" are no wildcards.
        sql += QStringLiteral(" WHERE UPPER(%1) LIKE UPPER(?) %2").arg(column, QLatin1String(db::kLikeEscape));
        params << db::likeBeginsWith(text.trimmed());
    }
    sql += QStringLiteral(" ORDER BY FA_KEY");
    db::Recordset rs = main.query(sql, params);
    while (rs.next()) {
        Attachment a = fromRow(rs);
        // An empty `visible` lets the row through.
        if (visible && !visible(a.year, a.refNo))
            continue;
        out.push_back(a);
    }
    return out;
}

QStringList AttachmentCells(const Attachment& a)
{
    // The order is that of the list's columns, not of the struct: fileNo comes before name here.
    // Key 12 becomes "   12".
    return {QStringLiteral("   ") + QString::number(a.key),
            a.year,
            a.prefix,
            a.refNo,
            a.fileNo,
            a.name,
            a.description,
            a.path};
}

std::optional<Attachment> LoadAttachment(db::Connection& main, qint64 key)
{
    db::Recordset rs = main.query(QStringLiteral("SELECT * FROM FILE_ATTACH WHERE FA_KEY = ?"), {key});
    if (!rs.next())
        return std::nullopt;
    return fromRow(rs);
}

// The first failed check answers, so the order here is the order in which the user hears of gaps.
// Year and number are required only of a new entry, since an update writes neither of them.
std::optional<Refusal> ValidateAttachment(db::Connection& main, const Attachment& a, bool editing)
{
    if (!editing && a.year.trimmed().isEmpty())
        return caution(QStringLiteral("Y/A expected !"), QStringLiteral("cboYA"));
    if (!editing && a.refNo.trimmed().isEmpty())
        return caution(QStringLiteral("Reference No. expected !"), QStringLiteral("cboRefNo"));
    if (a.path.trimmed().isEmpty())
        return caution(QStringLiteral("File Path expected !"));
    if (a.description.trimmed().isEmpty())
        return caution(QStringLiteral("File Description expected !"));
    // A duplicate is the same path for the same taxpayer and year; the same document may be
    // attached to another year or another taxpayer. Both sides are trimmed because the saves store
    // the values as they were typed, blanks included.
    QString sql = QStringLiteral(
        "SELECT COUNT(*) FROM FILE_ATTACH WHERE TRIM(FA_REF_NO) = ? AND TRIM(FA_YA) = ? AND "
        "TRIM(FA_PATH) = ?");
    db::Params params{a.refNo.trimmed(), a.year.trimmed(), a.path.trimmed()};
    // The row being edited would otherwise count as its own duplicate: saving row 7 with only its
    // description changed would find one row, itself, and be refused.
    if (editing) {
        sql += QStringLiteral(" AND FA_KEY <> ?");
        params << a.key;
    }
    if (main.scalar(sql, params).toLongLong() > 0)
        return caution(QStringLiteral("File Path already exist !"));
    return std::nullopt;
}

namespace {
// Turns the exception for a value longer than its column into a refusal the saves can throw like
// the others. The path is tested first, so when both are too long the message is about the path.
// Other exceptions pass through.
std::optional<Refusal> fits(const Attachment& a)
{
    try {
        const schema::DataSource B = schema::DataSource::MovrelB;
        schema::requireFits(B, kTable, QStringLiteral("FA_PATH"), a.path, QStringLiteral("File Path"));
        schema::requireFits(B, kTable, QStringLiteral("FA_DESC"), a.description, QStringLiteral("File Description"));
    } catch (const schema::ValueTooLong& e) {
        Refusal r = caution(e.message());
        r.style = msgbox::vbExclamation;
        return r;
    }
    return std::nullopt;
}
}  // namespace

// The checks come before the right, so a user without the Add right still hears about a missing
// field, and only a complete entry ends in the silent refusal. An empty `allowed` asks for no
// right.
store::Answer AddAttachment(db::Connection& main, const Attachment& a, const RightCheck& allowed)
{
    return store::Answered([&] {
        if (auto r = ValidateAttachment(main, a, false))
            throw store::Refused(*r);
        if (auto r = fits(a))
            throw store::Refused(*r);
        // Without the Add right the dialog's Save does nothing.
        if (allowed && !allowed(a.year, a.refNo, QStringLiteral("Add")))
            throw store::Refused(caution(QString()));
        // The key in `a` is not used: the row gets a new one, and the lambda returns it so that
        // the answer can carry it.
        return main.insertWithNewKey(kTable, QStringLiteral("FA_KEY"),
                                     {{QStringLiteral("FA_YA"), a.year},
                                      {QStringLiteral("FA_PREFIX"), a.prefix},
                                      {QStringLiteral("FA_REF_NO"), a.refNo},
                                      {QStringLiteral("FA_NAME"), a.name},
                                      {QStringLiteral("FA_FILENO"), a.fileNo},
                                      {QStringLiteral("FA_PATH"), a.path},
                                      {QStringLiteral("FA_DESC"), a.description}});
    });
}

// The table and key named here must be the ones UpdateAttachment names in its check, otherwise the
// two would compare different rows.
db::RecordVersion AttachmentVersion(db::Connection& main, qint64 key)
{
    return db::RecordVersion::read(main, {db::RecordRows{kTable, {{QStringLiteral("FA_KEY"), key}}}});
}

// The comparison with `loaded`, the checks and the write share one transaction. Each refusal is
// thrown before commit, so a refused save leaves the row as it was.
store::Answer UpdateAttachment(db::Connection& main, const Attachment& a, const db::RecordVersion& loaded)
{
    return store::Answered([&] {
        db::Transaction tx(main);
        // Another workstation's change of the row since the window read it is not overwritten.
        db::checkUnchanged(main, {db::RecordRows{kTable, {{QStringLiteral("FA_KEY"), a.key}}}}, loaded);
        if (auto r = ValidateAttachment(main, a, true))
            throw store::Refused(*r);
        if (auto r = fits(a))
            throw store::Refused(*r);
        // Only the path and description are written; year, taxpayer and file number of `a` are
        // ignored here, though the duplicate test does use its year and number.
        const int changed =
            main.updateRow(kTable, {{QStringLiteral("FA_PATH"), a.path}, {QStringLiteral("FA_DESC"), a.description}},
                           {{QStringLiteral("FA_KEY"), a.key}});
        // A `loaded` that was never read gives the check above nothing to compare, so a row
        // already gone shows only here, as an update that changed nothing.
        if (changed == 0) {
            Refusal r = caution(QStringLiteral("Record not found !"));
            r.style = msgbox::vbExclamation;
            throw store::Refused(r);
        }
        tx.commit();
    });
}

store::Answer DeleteAttachments(db::Connection& main, const std::vector<Attachment>& ticked, const RightCheck& allowed)
{
    return store::Answered([&] {
        // The ticked attachments go all together or not at all: skipping those the user may not
        // delete would answer done for a delete left half undone.
        // Each refused one is named, and after them which lock or right refuses them (each
        // reason once), as a refused delete of the taxpayer tells it.
        QStringList refused;
        QStringList reasons;
        for (const Attachment& a : ticked) {
            // Without `allowed` each attachment may be deleted. The loop only asks and collects;
            // no row is touched until all have been asked about.
            const Permission p = allowed ? allowed(a.year, a.refNo, QStringLiteral("Delete")) : Permission(true);
            if (p)
                continue;
            // All values go into one arg call, so a "%1" inside a name or path is not taken for a
            // placeholder. simplified() removes the gap an empty prefix would leave and turns line
            // breaks into blanks, which keeps each attachment on one line of the box.
            refused << QStringLiteral("%1 %2 %3, Y/A %4: %5")
                           .arg(a.prefix, a.refNo, a.name, a.year,
                                a.description.trimmed().isEmpty() ? a.path : a.description)
                           .simplified();
            if (!p.why.isEmpty() && !reasons.contains(p.why))
                reasons << p.why;
        }
        if (!refused.isEmpty()) {
            QString message = QStringLiteral("Nothing was deleted: you may not delete %1\r%2")
                                  .arg(refused.size() == 1 ? QStringLiteral("this attachment:")
                                                           : QStringLiteral("these attachments:"),
                                       refused.join(QLatin1Char('\r')));
            // The reasons follow after a blank line, since one of them may apply to several of the
            // attachments named above.
            if (!reasons.isEmpty())
                message += QStringLiteral("\r\r") + reasons.join(QLatin1Char('\r'));
            throw store::Refused(NoRightRefusal(message));
        }
        // Opened only once no attachment is refused. A database error at the third delete leaves
        // before commit, so the first two are not kept either.
        db::Transaction tx(main);
        for (const Attachment& a : ticked)
            main.deleteRows(kTable, {{QStringLiteral("FA_KEY"), a.key}});
        tx.commit();
    });
}

// An empty path does not exist either and gets the same message.
std::optional<Refusal> CheckChosenFile(const QString& path)
{
    if (QFileInfo(path).exists())
        return std::nullopt;
    return UntitledRefusal(QStringLiteral("Invalid File Path"), msgbox::vbCritical);
}

namespace {

// The document a stored path names, by its whole path, or why it is not opened.
std::variant<QString, Refusal> attachedFile(const QString& path)
{
    // The path is what a database holds, and a database can be brought from elsewhere: it opens
    // only a file named by its whole path (a relative one would be taken from wherever the
    // program happens to run), on one line (what another line says the user would not see).
    const auto refused = [](const QString& message) {
        return Refusal{.message = message, .style = msgbox::vbCritical};
    };
    // Line breaks are shown as the visible characters \n and \r, so the user sees where the path
    // breaks instead of reading it as two lines.
    if (text::firstUnwanted(path, false))
        return refused(QStringLiteral("The stored path of this document holds a line break or another control "
                                      "character, so it is not opened:\n\n%1\n\nAttach the document again with Edit.")
                           .arg(QString(path)
                                    .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
                                    .replace(QLatin1Char('\r'), QStringLiteral("\\r"))));
    if (QDir::isRelativePath(path))
        return refused(QStringLiteral("The stored path \"%1\" is not the whole path of a file of this computer, so it "
                                      "is not opened. Attach the document again with Edit.")
                           .arg(path));
    // Resolves "." and ".." and doubled separators: "/docs/old/../a.xls" becomes "/docs/a.xls".
    // The cleaned path is what the question shows and what is opened, so the two cannot differ in
    // spelling.
    const QString whole = QDir::cleanPath(path);
    if (!QFileInfo(whole).isFile())
        return refused(QStringLiteral("The  File Path Has Been Changed Or Deleted !"));
    return whole;
}

}  // namespace

// Exactly one of the two members is set: the refusal, or the question.
AttachmentCheck CheckAttachment(const QString& path)
{
    const std::variant<QString, Refusal> file = attachedFile(path);
    if (const Refusal* refused = std::get_if<Refusal>(&file))
        return {*refused, std::nullopt};
    // The user sees which file opens, with the program of its kind, before it does.
    return {std::nullopt, msgbox::Box{QStringLiteral("Open this document with the program of its kind ?\n\n%1")
                                          .arg(QDir::toNativeSeparators(std::get<QString>(file))),
                                      msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution}};
}

// The file may have been moved or deleted while the question stood open, so the earlier result is
// not relied on.
std::optional<Refusal> OpenAttachment(const QString& path)
{
    const std::variant<QString, Refusal> file = attachedFile(path);
    if (const Refusal* refused = std::get_if<Refusal>(&file))
        return *refused;
    const QString whole = std::get<QString>(file);
    // Without a program to open it with (no desktop opener installed) the user must hear so
    // rather than see nothing happen.
    if (!shell::OpenDocument(whole)) {
        return Refusal{.message = QStringLiteral("The file \"%1\" cannot be opened.").arg(path),
                       .style = msgbox::vbExclamation};
    }
    return std::nullopt;
}

QString AttachmentFileFilter()
{
    // Two semicolons separate the entries of the filter box, a blank separates the patterns within
    // one. The last entry admits files of other kinds, so the first three are a convenience and
    // not a limit.
    return QStringLiteral(
        "Microsoft Excel Files (*.xls);;Microsoft PowerPoint Presentations (*.ppt *.pps);;"
        "Microsoft Word Files (*.doc);;All Files (*)");
}

}  // namespace taxpayer
