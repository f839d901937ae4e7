#include "session/SignIn.h"

#include "platform/db/db.h"
#include "session/MainModule.h"
#include "session/accounts.h"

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

// What the sign-in tells the user goes to its prompt, whose window shows it.
void tell(const msgbox::Box& box)
{
    if (current())
        current()->tell(box);
}

// A database without an administrator who can sign in gets one before anyone signs in (one
// brought over whose administrators have no password: the one typed gets it). False on Cancel.
bool ensureAdministrator()
{
    if (!accounts::administratorCanSignIn(gConnMain) && accounts::hasAdministrator(gConnMain)) {
        QStringList without;
        for (const accounts::Account& a : accounts::accountsThatSignInNoOne(gConnMain))
            if (a.isAdmin())
                without << a.id;
        tell({QStringLiteral("No administrator of this office can sign in: the password stored for %1 signs in no "
                             "one. Give one of them a password now (its User ID, with the password it is to have), or "
                             "make a new administrator.")
                  .arg(without.join(QStringLiteral(", "))),
              msgbox::vbInformation, QStringLiteral("Create the first administrator")});
    }
    while (!accounts::administratorCanSignIn(gConnMain)) {
        const std::optional<FirstAdministrator> a = current() ? current()->askFirstAdministrator() : std::nullopt;
        if (!a)
            return false;
        const store::Answer created = accounts::createFirstAdministrator(
            gConnMain, {a->id, a->name, a->password, a->confirm, QString::fromLatin1(accounts::kAdmin)});
        if (!created)
            tell({created.refusal().message, msgbox::vbExclamation, msgbox::kCaution});
    }
    return true;
}

// The old password of an older database signed the user in once: he chooses a new one before
// anything opens. False on Cancel (the program ends; the old password still leads here).
bool choosePassword(const QString& id, const QString& oldPassword)
{
    tell({QStringLiteral("Your password was kept from an older version and may not be used any longer. "
                         "Please choose a new password of at least %1 characters.")
              .arg(accounts::kMinPasswordLength),
          msgbox::vbInformation, QStringLiteral("Change Password")});
    for (;;) {
        const std::optional<NewPassword> p = current() ? current()->askNewPassword(id) : std::nullopt;
        if (!p)
            return false;
        const store::Answer chosen = accounts::chooseNewPassword(gConnMain, id, oldPassword, p->password, p->confirm);
        if (chosen)
            return true;
        tell({chosen.refusal().message, msgbox::vbExclamation, msgbox::kCaution});
    }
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

std::optional<NewPassword> ScriptedPrompt::askNewPassword(const QString&)
{
    ++newPasswordRequests;
    return nextOf(newPasswords, std::optional<NewPassword>{});
}

void ScriptedPrompt::tell(const msgbox::Box& box)
{
    told.push_back(box);
    if (onTold)
        onTold(box);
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
        const accounts::SignInOutcome out = accounts::signIn(gConnMain, c->id, c->password);
        preset = c->id.trimmed();
        // The last refusal says that the program ends with it, so that its closing is no surprise.
        const QString ends = attempt == kAttempts ? QStringLiteral("\r\rThat was the last of %1 tries: the program "
                                                                   "ends. Start it again to sign in.")
                                                        .arg(kAttempts)
                                                  : QString();
        if (out.waitSeconds > 0) {
            tell({QStringLiteral("Too many failed sign-ins for %1: try again in %2 second(s).")
                          .arg(c->id.trimmed())
                          .arg(out.waitSeconds) +
                      ends,
                  msgbox::vbCritical, msgbox::kCaution});
            continue;
        }
        if (const std::optional<accounts::Account>& a = out.account) {
            if (out.mustChoosePassword && !choosePassword(a->id, c->password))
                return false;
            gUserId = a->id;
            gAdminUserId = a->id;
            gAdminUserType = a->isAdmin() ? QString::fromLatin1(accounts::kAdmin) : a->type.trimmed();
            return true;
        }
        tell({(out.unusableHash.isEmpty() ? QString::fromLatin1(accounts::kInvalidSignIn) : out.unusableHash) + ends,
              msgbox::vbCritical, msgbox::kCaution});
    }
    return false;
}

}  // namespace signin
