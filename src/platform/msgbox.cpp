#include "platform/msgbox.h"

#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace msgbox {

namespace {

class ConsoleProvider : public Provider {
public:
    Answer show(const QString& text, int style, const QString& title) override
    {
        QTextStream err(stderr);
        err << title << ": " << text << Qt::endl;
        return defaultAnswer(style);
    }
    std::optional<QString> input(const QString&, const QString&, const QString& defaultText) override
    {
        return defaultText;
    }
    void beep() override {}
};

std::shared_ptr<Provider>& current()
{
    static std::shared_ptr<Provider> p;
    return p;
}

Provider& provider()
{
    static ConsoleProvider console;
    auto& p = current();
    return p ? *p : static_cast<Provider&>(console);
}

}  // namespace

Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical:
        return Icon::Critical;
    case vbQuestion:
        return Icon::Question;
    case vbExclamation:
        return Icon::Exclamation;
    case vbInformation:
        return Icon::Information;
    default:
        return Icon::None;
    }
}

int buttonsOf(int style)
{
    return style & 0x0F;
}

std::vector<Answer> answersOf(int style)
{
    switch (buttonsOf(style)) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

Answer defaultAnswer(int style)
{
    const auto answers = answersOf(style);
    size_t index = 0;
    if (style & vbDefaultButton3)
        index = 2;
    else if (style & vbDefaultButton2)
        index = 1;
    return answers[std::min(index, answers.size() - 1)];
}

QString appTitle()
{
    return QStringLiteral(MOVREL_APP_TITLE);
}

Answer MsgBox(const QString& text, int style, const QString& title)
{
    return provider().show(text, style, title.isEmpty() ? appTitle() : title);
}

Answer Show(const Box& box)
{
    return MsgBox(box.text, box.style, box.title);
}

std::optional<QString> InputBoxOrCancel(const QString& prompt, const QString& title, const QString& defaultText)
{
    return provider().input(prompt, title.isEmpty() ? appTitle() : title, defaultText);
}

std::optional<QString> ChooseOrCancel(const QString& prompt, const QString& title, const QStringList& choices,
                                      const QString& defaultText)
{
    return provider().choose(prompt, title.isEmpty() ? appTitle() : title, choices, defaultText);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return InputBoxOrCancel(prompt, title, defaultText).value_or(QString());
}

void Beep()
{
    provider().beep();
}

std::shared_ptr<Provider> install(std::shared_ptr<Provider> p)
{
    auto previous = current();
    current() = std::move(p);
    return previous;
}

std::shared_ptr<Provider> installed()
{
    return current();
}

// ---------------------------------------------------------------------------------------------

Answer ScriptedProvider::show(const QString& text, int style, const QString& title)
{
    shown.push_back({text, title, iconOf(style), style});
    const auto buttons = answersOf(style);
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        if (std::find(buttons.begin(), buttons.end(), a) == buttons.end() && onUnexpected)
            onUnexpected(QStringLiteral("answer %1 is not a button of the box \"%2\"").arg(int(a)).arg(text));
        return a;
    }
    if (buttons.size() > 1 && onUnexpected)
        onUnexpected(QStringLiteral("no answer queued for the box \"%1\"").arg(text));
    return defaultAnswer(style);
}

std::optional<QString> ScriptedProvider::input(const QString& prompt, const QString&, const QString& defaultText)
{
    prompts.push_back(prompt);
    if (inputs.empty()) {
        if (onUnexpected)
            onUnexpected(QStringLiteral("no input queued for the prompt \"%1\"").arg(prompt));
        return defaultText;
    }
    auto v = inputs.front();
    inputs.pop_front();
    return v;
}

std::vector<QString> ScriptedProvider::texts() const
{
    std::vector<QString> t;
    for (const auto& s : shown)
        t.push_back(s.text);
    return t;
}

bool ScriptedProvider::sawText(const QString& text) const
{
    for (const auto& s : shown)
        if (s.text == text)
            return true;
    return false;
}

bool ScriptedProvider::sawTextBeginning(const QString& text) const
{
    for (const auto& s : shown)
        if (s.text.startsWith(text))
            return true;
    return false;
}

}  // namespace msgbox
