#pragma once
// User accounts (SYSTEMADMIN) and their passwords, with no window: the sign-in, the first
// administrator, and the checks of the account windows. Every operation that refuses answers a
// Refusal (the message the window shows and the control that takes the focus) and writes nothing.
//
// Passwords are stored as "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key in base64), a
// new random salt for every write. A stored value that is not in that form is an account kept
// from before hashing: it matches when equal to the typed password and is replaced by the hash
// form at its next successful sign-in or password change.
//
// User ids are matched without regard to case, so two ids that differ only in case cannot both
// exist and the sign-in finds the account however its id is typed.

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace accounts {

inline constexpr int kIterations = 100000;
inline constexpr const char* kAdmin = "Admin";
inline constexpr const char* kUser = "User";

// PBKDF2 with HMAC-SHA256 (RFC 8018), `length` bytes of key.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);
// The stored form of a password, with a new random salt.
QString hashPassword(const QString& password, int iterations = kIterations);
bool isHashForm(const QString& stored);
// Whether `password` matches the stored value (hash form, or a plain value kept from before).
bool verifyPassword(const QString& password, const QString& stored);

struct Account {
    QString id;
    QString name;
    QString type;  // "Admin", "User", or what an older database holds
    bool isAdmin() const { return type.trimmed() == QLatin1String(kAdmin); }
};

struct Refusal {
    QString message;
    QString focus;  // objectName of the control that takes the focus, or empty
    bool operator==(const Refusal&) const = default;
};

// The messages the account operations refuse with.
inline constexpr const char* kInvalidSignIn = "Invalid User ID or Password !";
inline constexpr const char* kPermissionDenied = "Permission denied !";
inline constexpr const char* kLastAdministrator = "The last administrator account cannot be deleted !";
inline constexpr const char* kLastAdministratorType = "The last administrator must stay an administrator !";
inline constexpr const char* kWrongOldPassword = "Old Password is not correct !";
inline constexpr const char* kAdministratorExists = "An administrator account exists already !";

// The account whose id equals `id` (trimmed) without regard to case. Throws db::DbError.
std::optional<Account> findAccount(db::Connection& conn, const QString& id);
bool hasAdministrator(db::Connection& conn);

// The account that `id` and `password` sign in, or nothing. A plain stored password that matches
// is rehashed. Throws db::DbError.
std::optional<Account> signIn(db::Connection& conn, const QString& id, const QString& password);

struct NewAccount {
    QString id;
    QString name;
    QString password;
    QString confirm;
    QString type;  // "Admin", "User" or empty (none chosen)
};

// The add window's checks, in their order (the first that fails), then the insert. Only an
// administrator adds accounts. `iterations` is for tests that need fast hashes.
std::optional<Refusal> addAccount(db::Connection& conn, const Account& actor, const NewAccount& a,
                                  int iterations = kIterations);
// The first administrator of a database that has none: the same checks; refused when an
// administrator exists by the time it is written (another workstation came first).
std::optional<Refusal> createFirstAdministrator(db::Connection& conn, NewAccount a, int iterations = kIterations);

// The edit window's save: the name and, for an administrator, the type (nothing keeps the stored
// type). A user edits only his own account and never its type; the last administrator stays one.
std::optional<Refusal> updateAccount(db::Connection& conn, const Account& actor, const QString& id,
                                     const QString& name, const std::optional<QString>& type);
// Whether `actor` may open `id` for editing or deletion.
std::optional<Refusal> mayManage(const Account& actor, const QString& id);
std::optional<Refusal> deleteAccount(db::Connection& conn, const Account& actor, const QString& id);

// A change of password. One's own password needs the old one; an administrator resets another
// account's without it; a user changes only his own.
std::optional<Refusal> changePassword(db::Connection& conn, const Account& actor, const QString& id,
                                      const QString& oldPassword, const QString& newPassword,
                                      const QString& confirm, int iterations = kIterations);

// The account list: every account in id order (`column` empty), or those whose USERID or
// USERNAME (`column`) begins with `text`, "%" and "_" matched literally.
std::vector<Account> listAccounts(db::Connection& conn, const QString& column = {}, const QString& text = {});

}  // namespace accounts
