/*
 * Keeps the fill procedures by form and layout year, and runs one export from the request to the
 * files on disk. RunFill looks the procedure up, loads the year's configuration and layout into a
 * FormFill, lets the procedure place the fields, then saves the PDF and after it the value list.
 * The steps share one FillOutcome, passed by reference, which takes their results and failures.
 */
#include "form_export/engine/fill_run.h"

#include "form_export/engine/layout_file.h"
#include "form_export/engine/text_rules.h"
#include "form_export/engine/value_list.h"
#include "platform/db/db.h"
#include "platform/document.h"
#include "platform/files.h"
#include "shell/Progress.h"

#include <QFileInfo>

#include <map>
#include <utility>

namespace formfill {

namespace {

std::map<std::pair<FormKind, QString>, FillProcedure>& registry()
{
    // Built on the first call, so a registration made while other statics are still being
    // initialised finds the table ready.
    static std::map<std::pair<FormKind, QString>, FillProcedure> r;
    return r;
}

// The fill of every layout year of a form is registered under an empty year.
const FillProcedure* procedureFor(FormKind form, const QString& layoutYear)
{
    // The year's own entry is tried before the general one, so a fill registered for "2006" wins
    // over one for every year. An empty function counts as no entry. The pointer returned leads
    // into the table, so the table must not be cleared while that fill runs.
    for (const QString& year : {layoutYear, QString()}) {
        auto it = registry().find({form, year});
        if (it != registry().end() && it->second)
            return &it->second;
    }
    return nullptr;
}

QString formFile(FormKind form, const QString& layoutYear, const char* extension)
{
    return files::programPath(
        QStringLiteral("forms/%1/%2.%3").arg(FormCode(form), layoutYear, QLatin1String(extension)));
}

}  // namespace

void RegisterFill(FormKind form, const QString& layoutYear, FillProcedure fill)
{
    registry()[{form, layoutYear}] = std::move(fill);
}

void RegisterFill(FormKind form, FillProcedure fill)
{
    registry()[{form, QString()}] = std::move(fill);
}

void RegisterFill(FormKind form, DatabaseFill fill, db::Connection& conn)
{
    RegisterFill(form, [fill, &conn](FormFill& f, const ExportRequest& request) {
        fill(f, request, conn, QDate::currentDate());
    });
}

void ClearFills()
{
    registry().clear();
}

QString ConfigPath(FormKind form, const QString& layoutYear)
{
    return formFile(form, layoutYear, "conf");
}

QString LayoutPath(FormKind form, const QString& layoutYear)
{
    return formFile(form, layoutYear, "tsv");
}

bool HasLayout(FormKind form, const QString& ya)
{
    const std::optional<QString> year = LayoutYear(form, ya);
    // The year is tested first because the later terms dereference it. The files are only looked
    // for, not parsed: one with a faulty line still gives true, and RunFill reports the fault.
    return year && procedureFor(form, *year) && QFileInfo::exists(ConfigPath(form, *year)) &&
           QFileInfo::exists(LayoutPath(form, *year));
}

namespace {

// Loads the year's configuration and layout into `fill` and runs the fill; a failure is kept in
// `out.error`.
void runProcedure(const FillProcedure& procedure, const ExportRequest& request, const QString& year,
                  std::optional<FormFill>& fill, FillOutcome& out)
{
    try {
        const FormYear config = FormYear::load(ConfigPath(request.form, year));
        const Layout layout = Layout::load(LayoutPath(request.form, year), config);
        // Reached only when both files have loaded. If a load throws, `fill` stays empty and
        // RunFill has no document to save; if the procedure throws, `fill` keeps what was placed
        // up to then.
        fill.emplace(config, layout);
        procedure(*fill, request);
    } catch (const FormFileError& e) {
        out.error = e.description();
    } catch (const db::DbError& e) {
        out.error = e.description();
    } catch (const document::DocumentError& e) {
        out.error = e.description();
    } catch (const files::FileError& e) {
        out.error = e.description();
    } catch (const AmountError& e) {
        out.error = e.description();
    } catch (const std::exception& e) {
        out.error = QString::fromLocal8Bit(e.what());
    }
}

// Saves the document, on the blank form when there is one; a fill that `failed` is saved beside
// the output as "_incomplete.pdf". Returns whether the export failed, before or now.
bool saveDocument(const FormFill& fill, const ExportRequest& request, const QString& blank, bool failed,
                  FillOutcome& out)
{
    const QString path =
        failed ? SiblingPath(request.outputPath, QStringLiteral("_incomplete.pdf")) : request.outputPath;
    const bool withBlank = !blank.isEmpty() && QFileInfo(blank).isFile();
    progress::SetValue(90);
    try {
        const document::SaveResult saved = document::Save(fill.document(), path, withBlank ? blank : QString());
        out.output = path;
        out.warnings = saved.warnings;
        out.layoutCopy = saved.layoutCopy;
    } catch (const document::DocumentError& e) {
        // After a failed fill the first error is kept, as it tells why the run stopped; the save's
        // own error is dropped.
        if (!failed) {
            out.section = QStringLiteral("writing the PDF");
            out.error = e.description();
        }
        failed = true;
    }
    return failed;
}

// Writes the value list beside the output; false when it could not be written.
bool writeValueList(const FormFill& fill, const ExportRequest& request, FillOutcome& out)
{
    const QString list = ValueListPath(request.outputPath);
    try {
        fill.values().write(list);
        // Set only after the write succeeded. When it fails, the PDF is already on disk and
        // `out.output` still names it, though the outcome is not ok.
        out.valueList = list;
        return true;
    } catch (const files::FileError& e) {
        out.section = QStringLiteral("writing the value list");
        out.error = e.description();
        return false;
    }
}

}  // namespace

FillOutcome RunFill(const ExportRequest& request, const QString& blank, const WriteAnyway& writeAnyway)
{
    FillOutcome out;
    const std::optional<QString> year = LayoutYear(request.form, request.ya);
    const FillProcedure* procedure = year ? procedureFor(request.form, *year) : nullptr;
    if (!procedure) {
        out.error = QStringLiteral("There is no %1 layout for YA %2.").arg(FormName(request.form), request.yaTrimmed());
        return out;
    }

    progress::Show(QStringLiteral("Exporting %1 to PDF...").arg(FormName(request.form)));
    progress::SetValue(0);
    std::optional<FormFill> fill;
    runProcedure(*procedure, request, *year, fill, out);
    bool failed = !out.error.isEmpty();
    if (fill) {
        out.section = failed ? fill->currentSection() : QString();
        out.notFit = fill->notFit().captions();
        // What did not fit is asked about while nothing is on disk yet: No leaves no file.
        if (!failed && !out.notFit.isEmpty() && writeAnyway) {
            // The dialog is closed while the question is open and shown again after a yes; after a
            // no it is already closed, so the early return leaves none behind.
            progress::Close();
            if (!writeAnyway(fill->notFit().described())) {
                out.ok = true;
                out.declined = true;
                return out;
            }
            progress::Show(QStringLiteral("Exporting %1 to PDF...").arg(FormName(request.form)));
        }
        failed = saveDocument(*fill, request, blank, failed, out);
        // `failed` stays true after an incomplete PDF was saved, so a value list is only written
        // beside a complete one.
        if (!failed && fill->config().valueCount > 0)
            failed = !writeValueList(*fill, request, out);
    }
    progress::SetValue(100);
    progress::Close();
    out.ok = !failed;
    return out;
}

}  // namespace formfill
