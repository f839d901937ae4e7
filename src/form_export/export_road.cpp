#include "form_export/export_road.h"
#include "administration/ProgramSetup.h"

#include "computation/save/worksheet_save.h"
#include "form_export/engine/text_rules.h"
#include "income/common/record_store.h"
#include "income/partnership/schema_partnership.h"
#include "law/forms.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace formexport {

using formfill::RequestRoad;

namespace {

const QString kMissingRefYa = QStringLiteral("Please select a Reference No and Year of Assessment to proceed ");

FormProfile individual(FormKind form, const QString& mark)
{
    FormProfile p;
    p.form = form;
    p.templateMark = mark;
    p.missingRefYa = kMissingRefYa;
    p.missingRefYaStyle = msgbox::vbCritical;
    p.badTemplateName = QStringLiteral("Invalid File Name !");
    p.badOutputName = QStringLiteral("Invalid File Name !");
    p.badTemplate = QStringLiteral("Invalid file !");
    p.badTemplateYear = QStringLiteral("Invalid Open file !");
    p.nameChecksFirst = true;
    p.instalmentCheck = true;
    p.declaration = true;
    p.partnerList = false;
    p.postRight = QStringLiteral("Posting");
    p.refreshRight = QStringLiteral("ImportExport");
    const QString name = formfill::FormName(form);
    p.refreshedText = name + QStringLiteral(" has been refreshed!");
    p.notRefreshedText =
        QStringLiteral("%1 was not refreshed! Please close any application opening %1 and try again.").arg(name);
    p.notRefreshedStyle = msgbox::vbOKOnly;
    p.notRefreshedTitle = QString();
    return p;
}

// The file-name messages of the forms that tell the template's from the output's.
void numberedNameMessages(FormProfile& p)
{
    p.badTemplateName = QStringLiteral("Invalid File Name !1");
    p.badOutputName = QStringLiteral("Invalid File Name !2");
}

// A refresh that fails warns, under "Caution".
void warnsWhenNotRefreshed(FormProfile& p)
{
    p.notRefreshedStyle = msgbox::vbExclamation;
    p.notRefreshedTitle = msgbox::kCaution;
}

// A partnership's form: its names are checked after the taxpayer and year, it asks for no
// instalments and no declaration, the Add right posts it and none refreshes it.
FormProfile partnershipForm(FormKind form, const QString& mark)
{
    FormProfile p = individual(form, mark);
    numberedNameMessages(p);
    p.nameChecksFirst = false;
    p.instalmentCheck = false;
    p.declaration = false;
    p.postRight = QStringLiteral("Add");
    p.refreshRight.clear();
    return p;
}

FormProfile makeProfile(FormKind form)
{
    switch (form) {
        case FormKind::B:
            return individual(form, QStringLiteral("FormB"));
        case FormKind::BE: {
            FormProfile p = individual(form, QStringLiteral("FormBE"));
            p.badTemplate = QStringLiteral("Invalid file!");
            p.badTemplateYear = QStringLiteral("Invalid Open File !");
            warnsWhenNotRefreshed(p);
            return p;
        }
        case FormKind::M: {
            FormProfile p = individual(form, QStringLiteral("FormM"));
            numberedNameMessages(p);
            warnsWhenNotRefreshed(p);
            return p;
        }
        case FormKind::CP30: {
            FormProfile p = partnershipForm(form, QStringLiteral("CP30"));
            p.missingRefYa = QStringLiteral("Please select a Reference No and Year of Assessment to proceed !");
            p.missingRefYaStyle = msgbox::vbExclamation;
            p.badTemplateYear = QStringLiteral("Invalid file !");
            p.partnerList = true;
            p.notRefreshedText =
                QStringLiteral("CP30 was not refreshed! Please close any application opening CP30 and try again.");
            return p;
        }
        case FormKind::P:
            return partnershipForm(form, QStringLiteral("FormP"));
    }
    return individual(form, QString());
}

QString templateFile(const FormProfile& p)
{
    return p.form == FormKind::CP30 ? QStringLiteral("CP30") : p.templateMark;
}

// Whether a path (possibly a pattern with * and ?) names at least one existing file.
bool anyFileMatches(const QString& pathOrPattern)
{
    const QFileInfo f(pathOrPattern);
    if (!pathOrPattern.contains(QLatin1Char('*')) && !pathOrPattern.contains(QLatin1Char('?')))
        return f.isFile();
    return !QDir(f.path()).entryList({f.fileName()}, QDir::Files).isEmpty();
}

bool samePath(const QString& a, const QString& b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    const QString ca = fa.exists() ? fa.canonicalFilePath() : fa.absoluteFilePath();
    const QString cb = fb.exists() ? fb.canonicalFilePath() : fb.absoluteFilePath();
    return QDir::cleanPath(ca) == QDir::cleanPath(cb);
}

// Hands the window a box the Post or the Refresh says (its answer is not needed).
void say(const msgbox::Ask& ask, const QString& text, int style, const QString& title = {})
{
    msgbox::Asked(ask, {text, style, title});
}

PostResult refuse(const msgbox::Ask& ask, const QString& text, int style, const QString& title, const QString& focus)
{
    say(ask, text, style, title);
    PostResult r;
    r.outcome = PostResult::Refused;
    r.focus = focus;
    return r;
}

QString companionMessage(CompanionStart started, const QString& program)
{
    if (started == CompanionStart::Missing)
        return QStringLiteral(
                   "The request was written to MovrelOmbri.csv, but the form-filling program MovrelOmbri is "
                   "not in the program folder %1: no form was produced.")
            .arg(QDir::toNativeSeparators(files::programFolder()));
    if (started == CompanionStart::Declined)
        return QStringLiteral(
                   "The request was written to MovrelOmbri.csv; the form-filling program %1 was not "
                   "started: no form was produced.")
            .arg(QDir::toNativeSeparators(program));
    return QStringLiteral(
               "The request was written to MovrelOmbri.csv, but the form-filling program %1 could not be "
               "started: no form was produced.")
        .arg(QDir::toNativeSeparators(program));
}

PostResult requestRoad(const ExportRequest& r, const msgbox::Ask& ask)
{
    if (const std::optional<QString> box = CommaField(r))
        return refuse(ask,
                      QStringLiteral("The form-filling program reads the request's fields by their commas: please "
                                     "remove the comma from \"%1\" !")
                          .arg(*box),
                      msgbox::vbExclamation, msgbox::kCaution, QString());
    try {
        WriteRequestFile(RequestLine(r));
    } catch (const files::FileError& e) {
        say(ask, e.description(), msgbox::vbCritical, msgbox::kError);
        PostResult failed;
        failed.outcome = PostResult::Failed;
        return failed;
    }
    QString program;
    const CompanionStart started = StartCompanion(&program, ask);
    if (started != CompanionStart::Started)
        say(ask, companionMessage(started, program), msgbox::vbExclamation, msgbox::kCaution);
    PostResult done;
    done.outcome = PostResult::Requested;
    return done;
}

PostResult fillRoad(const ExportRequest& r, const msgbox::Ask& ask)
{
    PostResult result;
    const QString blank = r.templatePath.trimmed();
    const bool blankFound = QFileInfo(blank).isFile();
    // The fields that do not fit are told before the form is written, so that No leaves no file.
    result.fill = formfill::RunFill(r, blankFound ? blank : QString(), [&ask](const QStringList& notFit) {
        // A warning that says what the form will hold: a text cut to its boxes is named with what
        // prints of it.
        return msgbox::Asked(ask,
                             {QStringLiteral("The following fields cannot fit into the form: ") +
                                  notFit.join(QLatin1Char(',')) + QLatin1Char('\r') +
                                  QStringLiteral("Do you want to continue ") + QStringLiteral("loading the PDF Form ?"),
                              msgbox::vbYesNo | msgbox::vbExclamation, msgbox::kCaution}) == msgbox::vbYes;
    });
    const formfill::FillOutcome& f = result.fill;
    if (!f.ok) {
        result.outcome = PostResult::Failed;
        QString text = f.section.isEmpty() ? QStringLiteral("Export failed: %1").arg(f.error)
                                           : QStringLiteral("Export failed at %1: %2").arg(f.section, f.error);
        if (!f.output.isEmpty())
            text += QStringLiteral("\rWhat was placed before the failure is in %1.")
                        .arg(QDir::toNativeSeparators(f.output));
        say(ask, text, msgbox::vbCritical, msgbox::kError);
        return result;
    }
    if (f.declined) {
        result.outcome = PostResult::Declined;
        return result;
    }
    result.outcome = PostResult::Filled;
    QString text = QStringLiteral("Export completed ! The form was saved as %1.").arg(QDir::toNativeSeparators(f.output));
    // The value list holds the taxpayer's particulars as the form does: the user is told where
    // it went, so that it is kept, sent or removed as the form is.
    if (!f.valueList.isEmpty())
        text += QStringLiteral(
                    "\r\rThe form's values, with the taxpayer's particulars, were also written beside it as %1 "
                    "(one line, the values separated by \"|\", for a program that reads the form's values): keep it "
                    "as privately as the form.")
                    .arg(QDir::toNativeSeparators(f.valueList));
    if (f.layoutCopy)
        text += QStringLiteral(
                    "\r\rNo official blank form was found at %1: the PDF is a layout copy, not the official "
                    "form.")
                    .arg(QDir::toNativeSeparators(blank));
    for (const QString& w : f.warnings)
        text += QStringLiteral("\r\r") + w;
    say(ask, text, msgbox::vbInformation, msgbox::kProcessCompleted);
    if (!shell::OpenDocument(f.output))
        say(ask,
            QStringLiteral("No PDF viewer is installed on this workstation to show the form. It was saved as %1: "
                           "open it there with a PDF viewer (or on another workstation) to read or print it.")
                .arg(QDir::toNativeSeparators(f.output)),
            msgbox::vbInformation, QStringLiteral("No PDF Viewer"));
    return result;
}

}  // namespace

const FormProfile& Profile(FormKind form)
{
    static const FormProfile profiles[] = {makeProfile(FormKind::B), makeProfile(FormKind::BE),
                                           makeProfile(FormKind::M), makeProfile(FormKind::CP30),
                                           makeProfile(FormKind::P)};
    return profiles[static_cast<int>(form)];
}

namespace {

// The one rule by which a form's template of a year is named: the year's own file for a year
// the companion fills or with a layout of its own, the form's one file for Forms B and BE
// before, none for the others. Open File and Refresh both go by it.
QString templateFileOfYear(FormKind form, const QString& year)
{
    const QString name = templateFile(Profile(form));
    if (RequestRoad(year) || formfill::LayoutOfItsOwn(form, year))
        return QStringLiteral("%1_%2.pdf").arg(name, year);
    if (form == FormKind::B || form == FormKind::BE)
        return name + QStringLiteral(".pdf");
    return {};
}

}  // namespace

QString TemplatePath(FormKind form, const QString& ya)
{
    const QString year = ya.trimmed();
    if (year.isEmpty())
        return {};
    const QString file = templateFileOfYear(form, year);
    return file.isEmpty() ? QString() : files::programPath(QStringLiteral("Template/") + file);
}

RefreshFiles RefreshPaths(FormKind form, const QString& ya)
{
    const QString year = ya.trimmed();
    QString file = templateFileOfYear(form, year);
    // A year no template is opened for still names the form's one file, for the message.
    if (file.isEmpty())
        file = templateFile(Profile(form)) + QStringLiteral(".pdf");
    return {files::programPath(QStringLiteral("Template/Backup/Copy") + file),
            files::programPath(QStringLiteral("Template/") + file)};
}

QString ProposedOutput(FormKind form, const QString& prefix, const QString& refNo, const QString& ya)
{
    return QDir(files::savingFolder())
        .filePath(QStringLiteral("%1%2%3_%4.pdf")
                      .arg(templateFile(Profile(form)), prefix.trimmed(), refNo.trimmed(), ya.trimmed()));
}

QString RequestLine(const ExportRequest& r)
{
    const QString date = r.declarationDate.toString(QStringLiteral("ddMMyyyy"));
    QStringList f;
    switch (r.form) {
        case FormKind::B:
        case FormKind::BE:
        case FormKind::M:
            f << formfill::FormCode(r.form) << r.prefix << r.refNo << r.ya << r.templatePath << r.outputPath << date;
            if (r.declarationKind == 1 || r.declarationKind == 2)
                f << QString::number(r.declarationKind);
            f << r.declarerName << r.declarerIdentity;
            // Form BE's line keeps an empty field where the others carry the record-keeping box.
            f << (r.form == FormKind::BE ? QString() : QString::number(r.keepRecord)) << r.taxAgentKey;
            break;
        case FormKind::CP30:
            f << QStringLiteral("CP30") << r.prefix << r.refNo << r.ya << r.templatePath << r.outputPath
              << r.partnerKey.trimmed() << r.partnerRefNo.trimmed() << r.position;
            break;
        case FormKind::P:
            f << QStringLiteral("P") << r.prefix << r.refNo << r.ya << r.templatePath << r.outputPath << date
              << r.positionAkuan << r.positionFirma << QString::number(r.keepRecord) << r.taxAgentKey;
            break;
    }
    return f.join(QLatin1Char(','));
}

std::optional<QString> CommaField(const ExportRequest& r)
{
    std::vector<std::pair<QString, QString>> boxes = {
        {QStringLiteral("Reference No."), r.prefix + r.refNo}, {QStringLiteral("Year of Assessment"), r.ya},
        {QStringLiteral("Open File"), r.templatePath},         {QStringLiteral("Save As"), r.outputPath},
        {QStringLiteral("Tax Agent"), r.taxAgentKey},
    };
    switch (r.form) {
        case FormKind::B:
        case FormKind::BE:
        case FormKind::M:
            boxes.push_back({QStringLiteral("By"), r.declarerName});
            boxes.push_back({QStringLiteral("Identity"), r.declarerIdentity});
            break;
        case FormKind::CP30:
            boxes.push_back({QStringLiteral("Partner's List"), r.partnerKey + r.partnerRefNo});
            boxes.push_back({QStringLiteral("Position"), r.position});
            break;
        case FormKind::P:
            boxes.push_back({QStringLiteral("Position (Declaration)"), r.positionAkuan});
            boxes.push_back({QStringLiteral("Position (Tax Agent)"), r.positionFirma});
            break;
    }
    for (const auto& [caption, text] : boxes)
        if (text.contains(QLatin1Char(',')))
            return caption;
    return std::nullopt;
}

void WriteRequestFile(const QString& line)
{
    // The request line carries the return's figures.
    files::writeLines(files::programPath(QStringLiteral("MovrelOmbri.csv")), {line}, files::Holds::TaxpayerFigures);
}

QString CompanionProgram()
{
    for (const char* name : {"MovrelOmbri", "MovrelOmbri.exe"}) {
        const QString program = files::programPath(QLatin1String(name));
        if (QFileInfo(program).isFile())
            return program;
    }
    return {};
}

CompanionStart StartCompanion(QString* path, const msgbox::Ask& ask)
{
    const QString found = CompanionProgram();
    const QString program = found.isEmpty() ? files::programPath(QStringLiteral("MovrelOmbri")) : found;
    if (path)
        *path = program;
    if (found.isEmpty())
        return CompanionStart::Missing;
    if (const auto question = shell::StartQuestion(program); question && msgbox::Asked(ask, *question) != msgbox::vbYes)
        return CompanionStart::Declined;
    return shell::StartProgram(program, {}, files::programFolder()) ? CompanionStart::Started : CompanionStart::Failed;
}

Instalments CheckInstalments(db::Connection& main, const QString& refNo, const QString& ya)
{
    db::Recordset rs = main.query(QStringLiteral("SELECT TC_INSTALLMENT_PAYMENT_HW, TC_INSTALLMENT_PAYMENT_SELF FROM "
                                                 "TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ?"),
                                  {refNo, ya});
    if (!rs.next())
        return Instalments::NoComputation;
    // Only a question hangs on it: an instalment that is no amount counts as none paid here, and
    // the form's fill refuses it by name.
    const double paid = amount::parseOrZero(rs.value(0).toString()) + amount::parseOrZero(rs.value(1).toString());
    return amount::round(paid, 2) == 0 ? Instalments::Zero : Instalments::Paid;
}

QString BusinessIncomeRefusal(db::Connection& main, const QString& refNo, const QString& ya)
{
    const auto count = [&](const char* sql) { return main.scalar(QLatin1String(sql), {refNo, ya}).toLongLong(); };
    const qint64 business = count("SELECT COUNT(*) FROM INCOME_ADJUSTED WHERE ADJ_REF_NO = ? AND ADJ_YA = ?") +
                            count("SELECT COUNT(*) FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ?");
    const qint64 partnership =
        income::CountOf(main, income::RecordTable{income_schema::kPartnershipIncome}, ya, refNo);
    if (business == 0 && partnership == 0)
        return {};
    QStringList figures;
    db::Recordset rs = main.query(
        QStringLiteral("SELECT TC_BUSINESS, TC_PARTNERSHIP FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ?"),
        {refNo, ya});
    if (rs.next()) {
        if (business > 0)
            figures << QStringLiteral("business income %1").arg(amount::formatWhole(amount::parseOrZero(rs.value(0).toString())));
        if (partnership > 0)
            figures << QStringLiteral("partnership income %1")
                           .arg(amount::formatWhole(amount::parseOrZero(rs.value(1).toString())));
    } else {
        figures << (business > 0 ? QStringLiteral("a business source") : QStringLiteral("a partnership source"));
    }
    return QStringLiteral("Form BE is the return of an individual who does not carry on business, and %1 has %2 in "
                          "YA %3: his return is Form B (H.1   Form B). Nothing was written.")
        .arg(refNo, figures.join(QStringLiteral(" and ")), ya);
}

namespace {

PostResult ended(PostResult::Outcome outcome, const QString& focus = {})
{
    return {outcome, focus, {}};
}

using Check = std::optional<PostResult>;

// The reference number and year, the partner, the right to export and the declarer.
Check requestRefused(const FormProfile& p, const PostInput& in)
{
    const ExportRequest& r = in.request;
    const QString refNo = r.refNo.trimmed();
    if (r.refNo.isEmpty() || r.ya.isEmpty() || refNo.isEmpty() || r.ya.trimmed().isEmpty())
        return refuse(in.ask, p.missingRefYa, p.missingRefYaStyle, msgbox::kCaution,
                      p.form == FormKind::M && !refNo.isEmpty() ? QStringLiteral("cboYA") : QStringLiteral("cboRefNo"));
    if (p.partnerList && !in.partnerListed)
        return refuse(in.ask, QStringLiteral("Please select a partner from Partner's List to proceed !"),
                      msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("lstView"));
    // The buttons follow the rights of the last change of the boxes; the right counts now.
    const RightAnswer right = in.allowed ? in.allowed() : RightAnswer::Allowed;
    if (right == RightAnswer::Unanswered)
        return PostResult{};
    if (right == RightAnswer::Refused) {
        const QString why = in.whyRefused ? in.whyRefused() : QString();
        return refuse(
            in.ask,
            QStringLiteral("You have no right to export this form for the reference number and year chosen !") +
                (why.isEmpty() ? QString() : QStringLiteral("\r\r") + why),
            msgbox::vbExclamation, msgbox::kCaution, QString());
    }
    if (p.declaration && in.onBehalf) {
        const bool noName = r.declarerName.isEmpty();
        const bool noIdentity = r.declarerIdentity.isEmpty();
        if (noName && !noIdentity)
            return refuse(in.ask, QStringLiteral("Name expected!"), msgbox::vbCritical, msgbox::kCaution,
                          QStringLiteral("txtBy"));
        if (noIdentity && !noName)
            return refuse(in.ask, QStringLiteral("Identity expected!"), msgbox::vbCritical, msgbox::kCaution,
                          QStringLiteral("txtIdentity"));
        if (noName && noIdentity)
            return refuse(in.ask, QStringLiteral("Name and identity are expected!"), msgbox::vbCritical,
                          msgbox::kCaution, QStringLiteral("txtBy"));
    }
    return std::nullopt;
}

// A year this version cannot fill is refused before anything is chosen or written, saying
// which years it fills.
Check yearRefused(const FormProfile& p, const QString& year, bool road2008, const msgbox::Ask& ask)
{
    if (!road2008 && !formfill::HasLayout(p.form, year))
        return refuse(ask,
                      QStringLiteral("There is no %1 layout for YA %2 in this version: nothing was written. %1 is "
                                     "filled here for %3, and from %4 by the form-filling program MovrelOmbri.")
                          .arg(formfill::FormName(p.form), year, formfill::FilledYears(p.form))
                          .arg(law::firstCompanionYear()),
                      msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("cboYA"));
    if (road2008 && CompanionProgram().isEmpty())
        return refuse(ask,
                      QStringLiteral("%1 for YA %2 is produced by the form-filling program MovrelOmbri, which is not "
                                     "in the program folder %3: nothing was written. %1 is filled here for %4.")
                          .arg(formfill::FormName(p.form), year, QDir::toNativeSeparators(files::programFolder()),
                               formfill::FilledYears(p.form)),
                      msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("cboYA"));
    return std::nullopt;
}

// The blank form and the file to produce, as chosen.
Check filesRefused(const FormProfile& p, const QString& templ, const QString& output, bool road2008,
                   const msgbox::Ask& ask)
{
    if (templ.isEmpty())
        return refuse(ask, QStringLiteral("Please select an export file !"), msgbox::vbExclamation, msgbox::kCaution,
                      QStringLiteral("cmdBrowse0"));
    // Before 2008 a missing blank form is no refusal: the engine draws the layout copy.
    if (road2008 && !anyFileMatches(templ))
        return refuse(ask, QStringLiteral("Select file not found !"), msgbox::vbExclamation, msgbox::kCaution,
                      QStringLiteral("cmdBrowse0"));
    if (templ.endsWith(QLatin1String("*.pdf")) || templ.contains(QLatin1Char('*')) || templ.contains(QLatin1Char('?')))
        return refuse(ask, p.badTemplateName, msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("cmdBrowse0"));
    if (output.isEmpty())
        return refuse(ask, QStringLiteral("Please select a Save As file !"), msgbox::vbExclamation, msgbox::kCaution,
                      QStringLiteral("cmdBrowse1"));
    if (!road2008 && !output.endsWith(QLatin1String(".pdf")))
        return refuse(ask, p.badOutputName, msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("cmdBrowse1"));
    return std::nullopt;
}

// The blank form's name: the form's mark, and the year where the year has a layout of its own.
Check templateNameRefused(const FormProfile& p, const QString& templ, const QString& year, const msgbox::Ask& ask)
{
    if (!templ.contains(p.templateMark))
        return refuse(ask, p.badTemplate, msgbox::vbCritical, msgbox::kCaution, QStringLiteral("cmdBrowse0"));
    const bool namedWithYear = RequestRoad(year) || formfill::LayoutOfItsOwn(p.form, year);
    if (namedWithYear && !templ.contains(p.templateMark + QLatin1Char('_') + year))
        return refuse(ask, p.badTemplateYear, msgbox::vbCritical, msgbox::kCaution, QStringLiteral("cmdBrowse0"));
    return std::nullopt;
}

// A form that carries the instalments paid asks before it is made without any.
Check instalmentsDeclined(const FormProfile& p, const PostInput& in, const QString& refNo, const QString& year)
{
    if (!p.instalmentCheck || !in.main)
        return std::nullopt;
    Instalments state = Instalments::Paid;
    try {
        state = CheckInstalments(*in.main, refNo, year);
    } catch (const db::DbError& e) {
        say(in.ask, e.description(), msgbox::vbCritical, msgbox::kError);
        return ended(PostResult::Failed);
    }
    if (state == Instalments::NoComputation) {
        say(in.ask, QStringLiteral("No Record Found!"), msgbox::vbInformation, msgbox::appTitle());
        return ended(PostResult::Declined);
    }
    if (state == Instalments::Zero &&
        msgbox::Asked(in.ask, {computation::ZeroInstalmentsQuestion(QStringLiteral("the form is made")),
                               msgbox::vbQuestion | msgbox::vbYesNo, msgbox::appTitle()}) != msgbox::vbYes)
        return ended(PostResult::Declined);
    return std::nullopt;
}

}  // namespace

PostResult Post(const FormProfile& p, PostInput& in)
{
    ExportRequest& r = in.request;
    r.form = p.form;
    const QString refNo = r.refNo.trimmed();
    const QString year = r.ya.trimmed();
    const bool road2008 = RequestRoad(year);
    const QString templ = r.templatePath.trimmed();
    const QString output = r.outputPath.trimmed();

    if (Check refused = requestRefused(p, in))
        return *refused;
    if (Check refused = yearRefused(p, year, road2008, in.ask))
        return *refused;
    if (Check refused = filesRefused(p, templ, output, road2008, in.ask))
        return *refused;
    if (p.nameChecksFirst)
        if (Check refused = templateNameRefused(p, templ, year, in.ask))
            return *refused;
    // Form BE holds no business income: a taxpayer with any is sent to Form B before anything is
    // asked or written.
    if (p.form == FormKind::BE && in.main) {
        QString refusal;
        try {
            refusal = BusinessIncomeRefusal(*in.main, refNo, year);
        } catch (const db::DbError& e) {
            say(in.ask, e.description(), msgbox::vbCritical, msgbox::kError);
            return ended(PostResult::Failed);
        }
        if (!refusal.isEmpty())
            return refuse(in.ask, refusal, msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("cboRefNo"));
    }
    if (samePath(templ, output))
        return refuse(in.ask,
                      QStringLiteral("The file to produce cannot be the template itself: please choose another Save "
                                     "As file !"),
                      msgbox::vbExclamation, msgbox::kCaution, QStringLiteral("cmdBrowse1"));

    if (msgbox::Asked(in.ask, {QStringLiteral("Export ") + (in.about.isEmpty() ? refNo : in.about) +
                                   QStringLiteral("'s file to PDF ?"),
                               msgbox::vbYesNo | msgbox::vbQuestion,
                               {}}) != msgbox::vbYes)
        return ended(PostResult::Declined);
    if (Check declined = instalmentsDeclined(p, in, refNo, year))
        return *declined;
    if (!p.nameChecksFirst && !road2008)
        if (Check refused = templateNameRefused(p, templ, year, in.ask))
            return *refused;
    if (QFileInfo::exists(output) &&
        msgbox::Asked(
            in.ask,
            {QStringLiteral("%1 already exists.\rDo you want to replace it ?").arg(QDir::toNativeSeparators(output)),
             msgbox::vbYesNo | msgbox::vbQuestion, msgbox::kCaution}) != msgbox::vbYes)
        return ended(PostResult::Declined, QStringLiteral("cmdBrowse1"));
    return road2008 ? requestRoad(r, in.ask) : fillRoad(r, in.ask);
}

namespace {

// Puts the layout files of a form year back as the program installs them, each written whole
// beside its place first.
QString refreshLayout(const FormProfile& p, const QString& year, const QString& layout, const msgbox::Ask& ask)
{
    const QString code = formfill::FormCode(p.form);
    const QString shipped = QDir(setup::shippedDataFolder()).filePath(QStringLiteral("forms/") + code);
    QStringList names = {layout + QStringLiteral(".tsv"), layout + QStringLiteral(".conf")};
    if (QFileInfo::exists(QDir(shipped).filePath(QStringLiteral("captions.tsv"))))
        names << QStringLiteral("captions.tsv");
    for (const QString& name : names) {
        const QString from = QDir(shipped).filePath(name);
        const QString to = files::programPath(QStringLiteral("forms/%1/%2").arg(code, name));
        const QString part = to + QStringLiteral(".part");
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile::remove(part);
        QFile source(from);
        if (!source.copy(part)) {
            say(ask,
                QStringLiteral("%1 was not refreshed: the layout %2 cannot be copied to %3 (%4).")
                    .arg(formfill::FormName(p.form), QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                         source.errorString()),
                msgbox::vbExclamation, msgbox::kCaution);
            return {};
        }
        if (QFileInfo::exists(to))
            QFile(part).setPermissions(QFile(to).permissions());
        if ((QFileInfo::exists(to) && !QFile::remove(to)) || !QFile::rename(part, to)) {
            QFile::remove(part);
            say(ask, p.notRefreshedText, p.notRefreshedStyle, p.notRefreshedTitle);
            return {};
        }
    }
    say(ask,
        QStringLiteral("%1 of YA %2 has been refreshed from the layout the program installs (forms/%3/%4.tsv). "
                       "No blank form is kept to refresh: the official blank form, where the office has one, "
                       "goes to %5.")
            .arg(formfill::FormName(p.form), year, code, layout,
                 QDir::toNativeSeparators(RefreshPaths(p.form, year).target)),
        msgbox::vbInformation);
    return {};
}

}  // namespace

QString Refresh(const FormProfile& p, const QString& ya, const std::function<RightAnswer()>& allowed,
                const msgbox::Ask& ask)
{
    const QString year = ya.trimmed();
    if (year.isEmpty()) {
        say(ask, QStringLiteral("YA of form to refresh expected !"), msgbox::vbCritical);
        return QStringLiteral("cboYA");
    }
    const RightAnswer right = !p.refreshRight.isEmpty() && allowed ? allowed() : RightAnswer::Allowed;
    if (right == RightAnswer::Unanswered)
        return {};
    if (right == RightAnswer::Refused) {
        say(ask, QStringLiteral("You have no right to refresh the templates of this form !"), msgbox::vbExclamation,
            msgbox::kCaution);
        return {};
    }
    const RefreshFiles f = RefreshPaths(p.form, year);
    if (!QFileInfo(f.backup).isFile()) {
        // No copy of a blank form is kept (the program ships none). A year filled here is filled
        // from the layout the program installs: that is what is refreshed.
        if (const std::optional<QString> layout = formfill::LayoutYear(p.form, year))
            return refreshLayout(p, year, *layout, ask);
        say(ask,
            QStringLiteral("%1 of YA %2 was not refreshed: no copy of its blank form is kept in %3 to refresh %4 "
                           "from. The program ships no blank forms; the office puts the official form at %4.")
                .arg(formfill::FormName(p.form), year, QDir::toNativeSeparators(QFileInfo(f.backup).absolutePath()),
                     QDir::toNativeSeparators(f.target)),
            msgbox::vbExclamation, msgbox::kCaution);
        return {};
    }
    // The copy is made beside the template first, so that a failure never leaves it half-written.
    const QString part = f.target + QStringLiteral(".part");
    QFile::remove(part);
    QFile backup(f.backup);
    if (!backup.copy(part)) {
        say(ask,
            QStringLiteral("75 Path/File access error: %1 (%2)")
                .arg(QDir::toNativeSeparators(f.target), backup.errorString()),
            msgbox::vbOKOnly);
        return {};
    }
    if ((QFileInfo::exists(f.target) && !QFile::remove(f.target)) || !QFile::rename(part, f.target)) {
        QFile::remove(part);
        say(ask, p.notRefreshedText, p.notRefreshedStyle, p.notRefreshedTitle);
        return {};
    }
    say(ask, p.refreshedText, msgbox::vbInformation);
    return {};
}

}  // namespace formexport
