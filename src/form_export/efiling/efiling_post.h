#pragma once
// What the e-filing windows (Forms B and BE) do on Post, without a window: the checks of the
// choices and of the data file (its name, its year, the items it lacks) before any question,
// then the questions, the template patched and saved, and the message at the end. The window
// answers the questions, shows the message the result carries, hands in its boxes' texts and
// puts the focus where a refusal says.

#include "form_export/efiling/DataFileItems.h"

#include <QString>
#include <QStringList>

#include "law/forms.h"
#include "platform/msgbox.h"

#include <functional>
#include <optional>

namespace efiling {

enum class Form { B, BE };

// The one year of assessment whose data file the authority issued and the items follow.
inline const QString kEFilingYear = law::eFilingYear();

struct PostInput {
    Form form = Form::B;
    QString prefix;
    QString refNo;         // as the combo shows it
    QString ya;            // as the combo shows it
    QString templatePath;  // the template box
    QString savePath;      // the save-as box
    QString taxAgentKey;
    std::function<bool()> allowed;  // the user's right to post, asked now
    // The window's answer to each question before the file is written, asked in order; without
    // it every question is declined and nothing is written.
    std::function<msgbox::Answer(const msgbox::Box&)> ask;
};

struct PostResult {
    enum Outcome { Refused, Declined, Written, Failed } outcome = Refused;
    QString focus;  // the control the window gives the focus to (empty: none)
    // The box the window shows with the outcome: the refusal, the failure or the export
    // completed (none when the user declined).
    std::optional<msgbox::Box> told;
};

PostResult Post(db::Connection& main, const PostInput& input);

// The items of a return of either form.
Result ReturnItems(db::Connection& main, Form form, const Request& request, const Progress& progress = {});

// The items' codes that the template lacks, in the items' order. Throws xmldata::XmlDataError
// when the template does not read.
QStringList MissingItems(const QString& templatePath, const Items& items);

// Patches the template with the items and saves it: refuses a template that lacks any of them
// (naming them all) and a save over the template itself; nothing is written on a failure.
// Throws xmldata::XmlDataError.
void WriteDataFile(const QString& templatePath, const QString& savePath, const Items& items);

}  // namespace efiling
