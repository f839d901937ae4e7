#include "form_export/efiling/efiling_post.h"

#include "computation/save/worksheet_save.h"
#include "form_export/engine/text_rules.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "platform/xmldata.h"
#include "shell/Progress.h"

#include <QFileInfo>

#include <optional>

namespace efiling {

namespace {

PostResult refuse(const QString& text, int style, const QString& title, const QString& focus)
{
    return {PostResult::Refused, focus, msgbox::Box{text, style, title}};
}

PostResult failed(const QString& description)
{
    return {PostResult::Failed, {}, msgbox::Box{description, msgbox::vbCritical, msgbox::kError}};
}

// A question put to the window; without one to answer, the user is taken to decline.
bool agreed(const PostInput& in, const msgbox::Box& question)
{
    return in.ask && in.ask(question) == msgbox::vbYes;
}

// Every code the items write, once each.
QStringList codesOf(const Items& items)
{
    return Result{items, {}}.codes();
}

}  // namespace

Result ReturnItems(db::Connection& main, Form form, const Request& request, const Progress& progress)
{
    return form == Form::B ? FormBItems(main, request, progress) : FormBEItems(main, request, progress);
}

QStringList MissingItems(const QString& templatePath, const Items& items)
{
    return xmldata::XmlDataFile::load(templatePath).missing(codesOf(items));
}

void WriteDataFile(const QString& templatePath, const QString& savePath, const Items& items)
{
    xmldata::XmlDataFile doc = xmldata::XmlDataFile::load(templatePath);
    const QStringList missing = doc.missing(codesOf(items));
    if (!missing.isEmpty())
        throw xmldata::XmlDataError(
            QStringLiteral("The data file %1 lacks these items of the form: %2. Choose the official data file of "
                           "the form.")
                .arg(QFileInfo(templatePath).fileName(), missing.join(QStringLiteral(", "))));
    for (const Item& i : items)
        doc.set(i.code, i.value);
    doc.saveAs(savePath);
}

namespace {

using Check = std::optional<PostResult>;

QString formLetters(Form form)
{
    return form == Form::B ? QStringLiteral("B") : QStringLiteral("BE");
}

// The data file chosen and the file to save, as names: both chosen, XML files, not the same one.
Check filesRefused(const PostInput& in, const QString& open, const QString& save)
{
    const QString browse0 = QStringLiteral("cmdBrowse0");
    const QString browse1 = QStringLiteral("cmdBrowse1");
    if (open.isEmpty())
        return refuse(QStringLiteral("Please select an export file !"), msgbox::vbExclamation, msgbox::kCaution, browse0);
    // Plain existence: a pattern left by a cancelled dialog names no file.
    if (!QFileInfo(in.templatePath).isFile())
        return refuse(QStringLiteral("Select file not found !"), msgbox::vbExclamation, msgbox::kCaution, browse0);
    if (open.endsWith(QStringLiteral("*.xml")))
        return refuse(QStringLiteral("Invalid File Name !1"), msgbox::vbExclamation, msgbox::kCaution, browse0);
    if (save.isEmpty())
        return refuse(QStringLiteral("Please select a Save As file !"), msgbox::vbExclamation, msgbox::kCaution, browse1);
    if (!save.endsWith(QStringLiteral(".xml")))
        return refuse(QStringLiteral("Invalid File Name !2"), msgbox::vbExclamation, msgbox::kCaution, browse1);
    // The official template must stay as it was issued.
    if (QFileInfo(save).exists() && QFileInfo(save).canonicalFilePath() == QFileInfo(open).canonicalFilePath())
        return refuse(QStringLiteral("The Save As file cannot be the data file chosen to fill !"),
                      msgbox::vbExclamation, msgbox::kCaution, browse1);
    return std::nullopt;
}

// The data file is the form's, of the one year the e-filing data files are filled for.
Check dataFileRefused(const PostInput& in, const QString& open)
{
    const QString mark = in.form == Form::B ? QStringLiteral("BorangB") : QStringLiteral("BorangBE");
    const QString expected = mark + kEFilingYear + QStringLiteral("_Data.xml");
    if (!open.contains(mark) || (in.ya == kEFilingYear && !open.contains(mark + in.ya + QStringLiteral("_Data"))))
        return refuse(QStringLiteral("Invalid file ! The e-filing data file of Form %1 is the tax authority's %2; "
                                     "%3 is not it.")
                          .arg(formLetters(in.form), expected, QFileInfo(open).fileName()),
                      msgbox::vbCritical, msgbox::kCaution, QStringLiteral("cmdBrowse0"));
    if (in.ya != kEFilingYear)
        return refuse(QStringLiteral("e-Filing unable for year %1! The e-filing data file of Form %2 is filled for "
                                     "the year of assessment %3 only.")
                          .arg(in.ya, formLetters(in.form), kEFilingYear),
                      msgbox::vbCritical, msgbox::kCaution, QString());
    return std::nullopt;
}

// The data file as an XML reader takes it (one that is not well-formed is refused before the
// return is worked out), then the items of the return and its room for every one of them.
Check readItems(db::Connection& main, const PostInput& in, const QString& open, Result& items)
{
    const QString browse0 = QStringLiteral("cmdBrowse0");
    try {
        const xmldata::XmlDataFile chosen = xmldata::XmlDataFile::load(open);
        const Request rq{in.prefix.trimmed(), in.refNo.trimmed(), in.ya.trimmed(), in.taxAgentKey,
                         QDate::currentDate()};
        items = ReturnItems(main, in.form, rq);
        const QStringList lacking = chosen.missing(items.codes());
        if (!lacking.isEmpty())
            return refuse(QStringLiteral("The data file %1 lacks these items of Form %2: %3. Choose the official data "
                                         "file of the form.")
                              .arg(QFileInfo(open).fileName(), formLetters(in.form),
                                   lacking.join(QStringLiteral(", "))),
                          msgbox::vbCritical, msgbox::kCaution, browse0);
    } catch (const ItemError& e) {
        return failed(e.description());
    } catch (const formfill::AmountError& e) {
        // A sum of stored lines (an account's, the allowances') that holds one that is no amount.
        return failed(e.description());
    } catch (const xmldata::XmlDataError& e) {
        return refuse(e.description(), msgbox::vbCritical, msgbox::kCaution, browse0);
    } catch (const db::DbError& e) {
        return failed(e.description());
    }
    return std::nullopt;
}

// The questions before the file is written: an instalment figure of zero, the export itself,
// and a file to replace.
Check questionsDeclined(db::Connection& main, const PostInput& in, const QString& save)
{
    db::Recordset rs = main.query(QStringLiteral("SELECT TC_INSTALLMENT_PAYMENT_HW FROM TAX_COMPUTATION WHERE "
                                                 "TC_REF_NO = ? AND TC_YA = ?"),
                                  {in.refNo, in.ya});
    const QString paid = rs.next() ? rs.text(QStringLiteral("TC_INSTALLMENT_PAYMENT_HW")) : QString();
    if (amount::leadingNumber(paid) == 0 &&
        !agreed(in, {computation::ZeroInstalmentsQuestion(QStringLiteral("the data file is filled")),
                     msgbox::vbYesNo | msgbox::vbQuestion, msgbox::appTitle()}))
        return PostResult{PostResult::Declined, {}, std::nullopt};
    if (!agreed(in, {QStringLiteral("Export %1's file to XML ?").arg(in.refNo.trimmed()),
                     msgbox::vbYesNo | msgbox::vbQuestion, {}}))
        return PostResult{PostResult::Declined, {}, std::nullopt};
    if (QFileInfo(save).exists() &&
        !agreed(in, {QStringLiteral("The file %1 already exists.\nDo you want to replace it ?").arg(save),
                     msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2, msgbox::kCaution}))
        return PostResult{PostResult::Declined, QStringLiteral("cmdBrowse1"), std::nullopt};
    return std::nullopt;
}

// Writes the data file under the progress window, and says what was cut to fit.
PostResult writeItems(const PostInput& in, const QString& open, const QString& save, const Result& items)
{
    progress::Show(
        QStringLiteral("Exporting Form %1 %2 to XML format...").arg(in.form == Form::B ? "B" : "BE", in.ya));
    try {
        progress::SetValue(50);
        WriteDataFile(open, save, items.items);
        progress::SetValue(100);
        progress::Close();
    } catch (const xmldata::XmlDataError& e) {
        progress::Close();
        return failed(e.description());
    }
    QString done = QStringLiteral("Export completed !");
    if (!items.cut.isEmpty())
        done += QStringLiteral("\n\nThese items were cut to fit the form: ") + items.cut.join(QStringLiteral(", "));
    return {PostResult::Written, {}, msgbox::Box{done, msgbox::vbInformation, msgbox::kProcessCompleted}};
}

}  // namespace

PostResult Post(db::Connection& main, const PostInput& in)
{
    // Everything about the choices and the data file is checked before any question is asked,
    // so that a wrong file is named at once rather than after the questions.
    if (in.refNo.isEmpty() || in.ya.isEmpty())
        return refuse(QStringLiteral("Please select a Reference No and Year of Assessment to proceed "),
                      msgbox::vbOKOnly, QString(), QString());
    const QString open = in.templatePath.trimmed();
    const QString save = in.savePath.trimmed();
    if (Check refused = filesRefused(in, open, save))
        return *refused;
    if (Check refused = dataFileRefused(in, open))
        return *refused;
    Result items;
    if (Check refused = readItems(main, in, open, items))
        return *refused;
    if (Check declined = questionsDeclined(main, in, save))
        return *declined;
    return writeItems(in, open, save, items);
}

}  // namespace efiling
