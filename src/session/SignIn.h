#pragma once
// The sign-in at start-up: after the connections open and before the menu. A database without
// an administrator first asks for one. Then the user id (preset from UserId.ini, which decides
// nothing) and the password are verified against the stored account; three failures or Cancel
// end the program. An id that failed five times in a row must wait before its next try; a user
// who signed in with a plain password of an older database chooses a new one before anything
// opens. The prompts are a provider: the program shows its sign-in windows and the boxes the
// sign-in tells (a refusal, a wait), tests answer from a script and read the boxes told.

#include "platform/msgbox.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace signin {

struct Credentials {
    QString id;
    QString password;
};

struct FirstAdministrator {
    QString id;
    QString name;
    QString password;
    QString confirm;
};

struct NewPassword {
    QString password;
    QString confirm;
};

class Prompt {
public:
    virtual ~Prompt() = default;
    // The user's id and password, or nothing for Cancel.
    virtual std::optional<Credentials> askCredentials(const QString& presetId) = 0;
    // The first administrator's account, or nothing for Cancel.
    virtual std::optional<FirstAdministrator> askFirstAdministrator() = 0;
    // The new password of `id`, whose old one may no longer be used, or nothing for Cancel.
    virtual std::optional<NewPassword> askNewPassword(const QString& id) = 0;
    // What the sign-in tells the user between the prompts (a refusal, the wait after too many
    // failures, the new password it asks for), each in turn; the window shows it.
    virtual void tell(const msgbox::Box& box) = 0;
};

void setPrompt(std::shared_ptr<Prompt> prompt);
std::shared_ptr<Prompt> prompt();

// Answers queued by a test, then the fallback (Cancel when none is set).
class ScriptedPrompt : public Prompt {
public:
    std::deque<std::optional<Credentials>> credentials;
    std::deque<std::optional<FirstAdministrator>> administrators;
    std::deque<std::optional<NewPassword>> newPasswords;
    std::optional<Credentials> fallback;
    QString lastPresetId;
    int credentialRequests = 0;
    int administratorRequests = 0;
    int newPasswordRequests = 0;
    // The boxes told, in turn; each is handed to `onTold` too when it is set.
    std::vector<msgbox::Box> told;
    std::function<void(const msgbox::Box&)> onTold;

    std::optional<Credentials> askCredentials(const QString& presetId) override;
    std::optional<FirstAdministrator> askFirstAdministrator() override;
    std::optional<NewPassword> askNewPassword(const QString& id) override;
    void tell(const msgbox::Box& box) override;
};

inline constexpr int kAttempts = 3;

// Runs the sign-in on the main connection and, on success, sets gUserId, gAdminUserId and
// gAdminUserType. False when the program must end (Cancel, or three failures, each shown).
// Throws db::DbError.
bool SignIn(const QString& presetId);

}  // namespace signin
