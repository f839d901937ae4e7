#pragma once
// What the five official-form export windows (Forms B, BE, M, P and the partners' CP30) do when
// the user presses Post or Refresh, without a window: the template each year proposes, the
// checks and questions of a Post in their order, the two roads (from 2008 the request line for
// the companion form-filling program; before it the engine's fill), and the restoring of a
// template from its backup copy. Every message and question comes back to the window as a box
// (msgbox::Ask), in the order it is said; the windows show them, hand in their controls' texts
// and put the focus where a refusal says.
//
// The official forms are PDFs here: a template is the blank form as a PDF, the output a PDF,
// and the value list lies beside it with the same name and ".txt".

#include "form_export/engine/fill_run.h"
#include "platform/msgbox.h"
#include "session/RightAnswer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace formexport {

using formfill::ExportRequest;
using formfill::FormKind;

// What differs between the forms' windows: names, message texts, rights and checks.
struct FormProfile {
    FormKind form;
    QString templateMark;  // the text every template path holds: "FormB", "CP30" ...
    QString missingRefYa;  // Post without a reference number or year
    int missingRefYaStyle;
    QString badTemplateName;  // a template left as the browse dialog's pattern
    QString badOutputName;    // an output that is no PDF, before 2008
    QString badTemplate;      // a template path without the form's mark
    QString badTemplateYear;  // a template of another year
    bool nameChecksFirst;     // the template's name is checked before the question, on both roads
    bool instalmentCheck;     // the tax computation's instalments are asked about
    bool declaration;         // the window has the declaration frame
    bool partnerList;         // the window posts one partner of its list
    QString postRight;
    QString refreshRight;  // empty: Refresh consults no right
    QString refreshedText;
    QString notRefreshedText;  // the template is in use or read-only
    int notRefreshedStyle;
    QString notRefreshedTitle;
};

const FormProfile& Profile(FormKind form);

// The template proposed for a form and year (the program folder's Template folder), empty for
// a year without one: Forms B and BE have "FormB.pdf" for the years before 2005; Forms M, P and
// CP30 none.
QString TemplatePath(FormKind form, const QString& ya);
// Refresh: the backup copy and the template it restores.
struct RefreshFiles {
    QString backup;
    QString target;
};
RefreshFiles RefreshPaths(FormKind form, const QString& ya);
// The output proposed by the Save As browse button: in the folder the user last saved into in this
// run, else his documents folder (files::savingFolder), the form's file prefix ("FormB", "CP30"
// ...), the reference prefix, the reference number, "_", the year and ".pdf".
QString ProposedOutput(FormKind form, const QString& prefix, const QString& refNo, const QString& ya);

// The line the companion form-filling program reads, fields joined by "," as the controls
// show them.
QString RequestLine(const ExportRequest& r);
// The caption of the first box whose text holds a comma (which would shift the line's fields
// for the reader), or nothing.
std::optional<QString> CommaField(const ExportRequest& r);
// Writes MovrelOmbri.csv in the program folder (one line, CR LF). Throws files::FileError.
void WriteRequestFile(const QString& line);

// The companion program of the program folder ("MovrelOmbri", or "MovrelOmbri.exe"); empty
// when neither is there.
QString CompanionProgram();

enum class CompanionStart { Started, Missing, Failed, Declined };
// Starts the companion program of the program folder ("MovrelOmbri", or "MovrelOmbri.exe")
// without waiting for it, once it is safe to start or the user agreed (shell::StartQuestion: in a
// folder that a group may write, another account could have put a program of its own there: the
// question goes to `ask`, and without one the program is not started). `path` receives the
// program looked for.
CompanionStart StartCompanion(QString* path = nullptr, const msgbox::Ask& ask = {});

// The instalments of the return's tax computation: none found, both zero, or some paid.
enum class Instalments { NoComputation, Zero, Paid };
Instalments CheckInstalments(db::Connection& main, const QString& refNo, const QString& ya);

// What a Post is given: the controls' texts as a request, and what the window knows.
struct PostInput {
    ExportRequest request;
    bool onBehalf = false;                // the declaration is made on the taxpayer's behalf
    bool partnerListed = true;            // CP30: the partner list has rows
    QString about;                        // whose file the question names (empty: the reference number)
    // The user's right to post, asked now: Unanswered when the rights table could not tell (that
    // failure has been said), and the Post stops without a word about rights.
    std::function<RightAnswer()> allowed;
    std::function<QString()> whyRefused;  // which lock or right refuses it (empty: not known)
    db::Connection* main = nullptr;       // for the instalment check
    // The window's answer to each box of the Post in turn: the refusals, the questions (the
    // export, the instalments, the file to replace, the fields that do not fit, the start of the
    // form-filling program) and the messages at its end. Without it every question is declined,
    // nothing is written and nothing said.
    msgbox::Ask ask;
};

// Why Form BE is not made for a taxpayer and year: he has a business or partnership source of
// the year (named with its income of the stored computation), and Form B is his return. Empty
// when he has none.
QString BusinessIncomeRefusal(db::Connection& main, const QString& refNo, const QString& ya);

struct PostResult {
    enum Outcome { Refused, Declined, Requested, Filled, Failed } outcome = Refused;
    QString focus;  // the control the window gives the focus to (empty: none)
    formfill::FillOutcome fill;
};

// Runs a Post: the checks and questions in their order, then the request line or the fill, and
// the messages at its end.
PostResult Post(const FormProfile& profile, PostInput& input);

// Restores the year's template from its backup copy, when `allowed` (asked as PostInput's), and
// hands `ask` the box that says how it went. Returns the control to focus.
QString Refresh(const FormProfile& profile, const QString& ya, const std::function<RightAnswer()>& allowed,
                const msgbox::Ask& ask = {});

}  // namespace formexport
