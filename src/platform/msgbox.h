#pragma once
// Message boxes, the input box and the beep. The windows' rules are written in terms of the
// classic buttons (OK, Cancel, Yes, No, Retry), icons and answers, so the boxes keep them.
// Core code calls these functions; the program installs a provider that shows real boxes,
// tests install a scripted one, and without either the boxes go to standard error.

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace msgbox {

// Buttons (low bits), icons and default button, combined with |.
enum Style : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum Answer : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

enum class Icon { None, Critical, Question, Exclamation, Information };

Icon iconOf(int style);
int buttonsOf(int style);
// The answers a box of this style can give, in button order.
std::vector<Answer> answersOf(int style);
// The answer of the default button (what Enter gives).
Answer defaultAnswer(int style);

// The application's title: titles every box that names none.
QString appTitle();

// The titles the boxes share, each written here alone.
// Every box that refuses an entry or warns before a change.
inline const QString kCaution = QStringLiteral("Caution");
// A step that failed: a database not reached, a file not read or written, an export stopped.
inline const QString kError = QStringLiteral("Error");
// The question before a report is printed.
inline const QString kReportPrinting = QStringLiteral("Report Printing");
// The end of a form's export.
inline const QString kProcessCompleted = QStringLiteral("Process Completed");

class Provider {
public:
    virtual ~Provider() = default;
    virtual Answer show(const QString& text, int style, const QString& title) = 0;
    // Returns std::nullopt when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // The input box with a list to choose from (a year among those kept), which also takes a text
    // typed; by default the plain input box. Returns std::nullopt when the user cancels.
    virtual std::optional<QString> choose(const QString& prompt, const QString& title, const QStringList& choices,
                                          const QString& defaultText)
    {
        (void)choices;
        return input(prompt, title, defaultText);
    }
    virtual void beep() = 0;
};

// Shows a box; an empty title becomes the application's title.
Answer MsgBox(const QString& text, int style = vbOKOnly, const QString& title = {});

// A box as a value: its words, its buttons, icon and default button (a style as MsgBox takes
// it) and its title (empty: the application's title). The code below the windows returns its
// refusals and questions as such values, so that a test reads them; the window shows them.
struct Box {
    QString text;
    int style = vbOKOnly;
    QString title;
    bool operator==(const Box&) const = default;
};
Answer Show(const Box& box);
// Shows the box where there is one (a silent refusal has none).
inline void ShowAny(const std::optional<Box>& box)
{
    if (box)
        Show(*box);
}
// The window's answer to a box the core gives it in the middle of its work: a question whose
// answer the work goes on from, or a notice (answered OK) before the work goes on. The core hands
// the box; the window shows it (`msgbox::Show`) and a test reads it. A work given no Ask declines
// every question and says nothing.
using Ask = std::function<Answer(const Box&)>;
// What an Ask answers, or No when there is none: a question not asked is declined.
inline Answer Asked(const Ask& ask, const Box& box)
{
    return ask ? ask(box) : vbNo;
}
// The input box: the text typed, or an empty text when cancelled (the callers treat a cancel
// as an empty answer; InputBoxOrCancel tells the two apart).
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
std::optional<QString> InputBoxOrCancel(const QString& prompt, const QString& title = {}, const QString& defaultText = {});
// The input box offering `choices` in a list (a text typed is taken as well); `defaultText` is
// chosen first.
std::optional<QString> ChooseOrCancel(const QString& prompt, const QString& title, const QStringList& choices,
                                      const QString& defaultText);
void Beep();

// Installs a provider; returns the one it replaces (nullptr: the standard-error default).
std::shared_ptr<Provider> install(std::shared_ptr<Provider> provider);
std::shared_ptr<Provider> installed();

// A provider for tests: records every box, answers from a queue. A box that offers a choice
// and finds no queued answer is reported through `onUnexpected` (tests make it a failure) and
// answered with its default button; a box with the OK button alone needs no queued answer.
class ScriptedProvider : public Provider {
public:
    struct Shown {
        QString text;
        QString title;
        Icon icon = Icon::None;
        int style = 0;
    };

    Answer show(const QString& text, int style, const QString& title) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    // Records the list offered, then answers as the input box does.
    std::optional<QString> choose(const QString& prompt, const QString& title, const QStringList& offered,
                                  const QString& defaultText) override
    {
        choices.push_back(offered);
        return input(prompt, title, defaultText);
    }
    void beep() override { ++beeps; }

    void queue(Answer a) { answers.push_back(a); }
    void queueInput(std::optional<QString> text) { inputs.push_back(std::move(text)); }

    std::vector<Shown> shown;
    std::vector<QString> prompts;
    std::vector<QStringList> choices;
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    int beeps = 0;
    std::function<void(const QString&)> onUnexpected;

    // Texts of the boxes shown so far.
    std::vector<QString> texts() const;
    bool sawText(const QString& text) const;
    // Whether a box shown so far begins with the text (the fixed words before what follows them).
    bool sawTextBeginning(const QString& text) const;
};

}  // namespace msgbox
