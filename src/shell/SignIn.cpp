#include "shell/SignIn.h"

#include "administration/accounts.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/MainModule.h"

namespace signin {

namespace {

std::shared_ptr<Prompt>& current()
{
    static std::shared_ptr<Prompt> p;
    return p;
}

template <typename T>
std::optional<T> nextOf(std::deque<std::optional<T>>& queue, const std::optional<T>& fallback)
{
    if (queue.empty())
        return fallback;
    std::optional<T> v = queue.front();
    queue.pop_front();
    return v;
}

// A database without an administrator gets one before anyone signs in. False on Cancel.
bool ensureAdministrator()
{
    while (!accounts::hasAdministrator(gConnMain)) {
        const std::optional<FirstAdministrator> a = current() ? current()->askFirstAdministrator() : std::nullopt;
        if (!a)
            return false;
        const auto refusal = accounts::createFirstAdministrator(
            gConnMain, {a->id, a->name, a->password, a->confirm, QString::fromLatin1(accounts::kAdmin)});
        if (refusal)
            msgbox::MsgBox(refusal->message, msgbox::vbExclamation, QStringLiteral("Caution"));
    }
    return true;
}

}  // namespace

void setPrompt(std::shared_ptr<Prompt> prompt)
{
    current() = std::move(prompt);
}

std::shared_ptr<Prompt> prompt()
{
    return current();
}

std::optional<Credentials> ScriptedPrompt::askCredentials(const QString& presetId)
{
    ++credentialRequests;
    lastPresetId = presetId;
    return nextOf(credentials, fallback);
}

std::optional<FirstAdministrator> ScriptedPrompt::askFirstAdministrator()
{
    ++administratorRequests;
    return nextOf(administrators, std::optional<FirstAdministrator>{});
}

bool SignIn(const QString& presetId)
{
    if (!ensureAdministrator())
        return false;
    QString preset = presetId.trimmed();
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::optional<Credentials> c = current() ? current()->askCredentials(preset) : std::nullopt;
        if (!c)
            return false;
        if (const std::optional<accounts::Account> a = accounts::signIn(gConnMain, c->id, c->password)) {
            gUserId = a->id;
            gAdminUserId = a->id;
            gAdminUserType = a->type.trimmed();
            return true;
        }
        msgbox::MsgBox(QString::fromLatin1(accounts::kInvalidSignIn), msgbox::vbCritical, QStringLiteral("Caution"));
        preset = c->id.trimmed();
    }
    return false;
}

}  // namespace signin
