#include "form_export/efiling/efiling_post.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "platform/xmldata.h"
#include "shell/Progress.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace efiling {

namespace {

const QString kCaution = QStringLiteral("Caution");

// The number a text begins with (a thousands separator ends it); 0 when it begins with none.
double leadingNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = re.match(text.trimmed());
    return m.hasMatch() ? m.captured(0).toDouble() : 0;
}

PostResult refuse(const QString& text, int style, const QString& title, const QString& focus)
{
    msgbox::MsgBox(text, style, title);
    return {PostResult::Refused, focus};
}

}  // namespace

Result ReturnItems(db::Connection& main, Form form, const Request& request, const Progress& progress)
{
    return form == Form::B ? FormBItems(main, request, progress) : FormBEItems(main, request, progress);
}

void WriteDataFile(const QString& templatePath, const QString& savePath, const Items& items)
{
    xmldata::XmlDataFile doc = xmldata::XmlDataFile::load(templatePath);
    QStringList codes;
    for (const Item& i : items)
        codes << i.code;
    codes.removeDuplicates();
    const QStringList missing = doc.missing(codes);
    if (!missing.isEmpty())
        throw xmldata::XmlDataError(
            QStringLiteral("The data file %1 lacks these items of the form: %2. Choose the official data file of "
                           "the form.")
                .arg(QFileInfo(templatePath).fileName(), missing.join(QStringLiteral(", "))));
    for (const Item& i : items)
        doc.set(i.code, i.value);
    doc.saveAs(savePath);
}

PostResult Post(db::Connection& main, const PostInput& in)
{
    const bool b = in.form == Form::B;
    const QString mark = b ? QStringLiteral("BorangB") : QStringLiteral("BorangBE");

    // An instalment figure of zero is asked about before anything else.
    {
        db::Recordset rs = main.query(QStringLiteral("SELECT TC_INSTALLMENT_PAYMENT_HW FROM TAX_COMPUTATION WHERE "
                                                     "TC_REF_NO = ? AND TC_YA = ?"),
                                      {in.refNo, in.ya});
        const QString paid = rs.next() ? rs.text(QStringLiteral("TC_INSTALLMENT_PAYMENT_HW")) : QString();
        if (leadingNumber(paid) == 0
            && msgbox::MsgBox(QStringLiteral("Is your Installment made figure equal to RM 0.00?"),
                              msgbox::vbYesNo | msgbox::vbInformation, msgbox::appTitle()) != msgbox::vbYes)
            return {PostResult::Declined, {}};
    }
    if (in.refNo.isEmpty() || in.ya.isEmpty())
        return refuse(QStringLiteral("Please select a Reference No and Year of Assessment to proceed "),
                      msgbox::vbOKOnly, QString(), QString());
    const QString refNo = in.refNo.trimmed();
    const QString ya = in.ya.trimmed();

    const QString open = in.templatePath.trimmed();
    const QString save = in.savePath.trimmed();
    const QString browse0 = QStringLiteral("cmdBrowse0");
    const QString browse1 = QStringLiteral("cmdBrowse1");
    if (open.isEmpty())
        return refuse(QStringLiteral("Please select an export file !"), msgbox::vbExclamation, kCaution, browse0);
    // Plain existence: a pattern left by a cancelled dialog names no file.
    if (!QFileInfo(in.templatePath).isFile())
        return refuse(QStringLiteral("Select file not found !"), msgbox::vbExclamation, kCaution, browse0);
    if (open.endsWith(QStringLiteral("*.xml")))
        return refuse(QStringLiteral("Invalid File Name !1"), msgbox::vbExclamation, kCaution, browse0);
    if (save.isEmpty())
        return refuse(QStringLiteral("Please select a Save As file !"), msgbox::vbExclamation, kCaution, browse1);
    if (!save.endsWith(QStringLiteral(".xml")))
        return refuse(QStringLiteral("Invalid File Name !2"), msgbox::vbExclamation, kCaution, browse1);
    // The official template must stay as it was issued.
    if (QFileInfo(save).exists() && QFileInfo(save).canonicalFilePath() == QFileInfo(open).canonicalFilePath())
        return refuse(QStringLiteral("The Save As file cannot be the data file chosen to fill !"),
                      msgbox::vbExclamation, kCaution, browse1);

    if (msgbox::MsgBox(QStringLiteral("Export %1's file to XML ?").arg(refNo), msgbox::vbYesNo | msgbox::vbQuestion)
        != msgbox::vbYes)
        return {PostResult::Declined, {}};

    if (!open.contains(mark) || (in.ya == u"2005" && !open.contains(mark + in.ya + QStringLiteral("_Data"))))
        return refuse(QStringLiteral("Invalid file !"), msgbox::vbCritical, kCaution, browse0);
    if (in.ya != u"2005") {
        msgbox::MsgBox(QStringLiteral("e-Filing unable for year %1!").arg(in.ya), msgbox::vbCritical, kCaution);
        return {PostResult::Refused, {}};
    }
    if (QFileInfo(save).exists()
        && msgbox::MsgBox(QStringLiteral("The file %1 already exists.\nDo you want to replace it ?").arg(save),
                          msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2, kCaution)
               != msgbox::vbYes)
        return {PostResult::Declined, browse1};

    Result items;
    progress::Show(QStringLiteral("Exporting Form %1 %2 to XML format...").arg(b ? "B" : "BE", in.ya));
    try {
        const Request rq{in.prefix.trimmed(), refNo, ya, in.taxAgentKey, QDate::currentDate()};
        items = ReturnItems(main, in.form, rq, [](int percent) { progress::SetValue(percent); });
        WriteDataFile(open, save, items.items);
        progress::SetValue(100);
        progress::Close();
    } catch (const ItemError& e) {
        progress::Close();
        msgbox::MsgBox(e.description(), msgbox::vbCritical, QStringLiteral("Error"));
        return {PostResult::Failed, {}};
    } catch (const xmldata::XmlDataError& e) {
        progress::Close();
        msgbox::MsgBox(e.description(), msgbox::vbCritical, QStringLiteral("Error"));
        return {PostResult::Failed, {}};
    } catch (const db::DbError& e) {
        progress::Close();
        msgbox::MsgBox(e.description(), msgbox::vbCritical, QStringLiteral("Error"));
        return {PostResult::Failed, {}};
    }
    QString done = QStringLiteral("Export completed !");
    if (!items.cut.isEmpty())
        done += QStringLiteral("\n\nThese items were cut to fit the form: ") + items.cut.join(QStringLiteral(", "));
    msgbox::MsgBox(done, msgbox::vbInformation, QStringLiteral("Process Completed"));
    return {PostResult::Written, {}};
}

}  // namespace efiling
