#pragma once
// User accounts (SYSTEMADMIN) and their passwords, with no window: the sign-in, the first
// administrator, and the checks of the account windows. Every operation that writes answers a
// store::Answer; one that refuses answers its refusal (the message the window shows, with the
// control that takes the focus) and writes nothing.
//
// Passwords are stored as "pbkdf2-sha256$<iterations>$<salt>$<key>" (salt and key in base64), a
// new random salt for every write. A stored hash keeps its count of rounds; one with fewer rounds
// than new hashes take is hashed again at its next successful sign-in. A stored value that is in
// no hash form is a plain password kept from an older database: it signs in once, is replaced at
// once by its hash marked "must-change$", and until the user has chosen a new password nothing
// else opens. A password is taken as typed, blanks included, and a new one has at least 8
// characters. Five failed sign-ins of an id in a row make the next try wait, 30 seconds doubling
// with each further failure, across restarts (SIGNIN_FAILURE).
//
// User ids are matched without regard to case, so two ids that differ only in case cannot both
// be made and the sign-in finds the account however its id is typed (a brought database may hold
// two: the one spelled as typed is taken, and the set-up names both). A stored password that is
// empty or only blanks signs in no one. An id holds only the letters
// A to Z, digits, blanks and the signs of the keyboard: what the sign-in can type, and nothing that
// looks like another id (a Cyrillic letter, a zero-width space, a control of the direction).

#include "platform/db/record_version.h"
#include "platform/db/store_answer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace accounts {

// The rounds of PBKDF2 a new hash takes.
inline constexpr int kIterations = 600000;
// What new hashes take now: kIterations, unless a test lowered it (0 restores it).
int hashIterations();
// A stored hash of more rounds than this is not checked (one of 20 million rounds would keep a
// sign-in waiting ten seconds, one of the largest count minutes): the program never writes one,
// so the database was changed outside it. Four times what new hashes take, at least.
int mostStoredIterations();
void setHashIterations(int iterations);

inline constexpr int kMinPasswordLength = 8;
inline constexpr int kFreeFailures = 5;
inline constexpr int kFirstWaitSeconds = 30;
inline constexpr int kLongestWaitSeconds = 24 * 3600;
// The wait before the next try after `failures` failed sign-ins in a row: none before the fifth,
// then 30 seconds, doubling with each further failure (at most a day).
int waitAfterFailures(int failures);
// The clock of the failure record (UTC); tests set their own, an empty function restores it.
void setClock(std::function<QDateTime()> clock);
inline constexpr const char* kAdmin = "Admin";
inline constexpr const char* kUser = "User";

// PBKDF2 with HMAC-SHA256 (RFC 8018), `length` bytes of key.
QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);
// The rounds of PBKDF2 this process has worked so far (what a sign-in costs, for the tests).
quint64 roundsHashed();
// The stored form of a password, with a new random salt (0 rounds: hashIterations()).
QString hashPassword(const QString& password, int iterations = 0);
bool isHashForm(const QString& stored);
// The rounds of a stored hash, 0 for a value that is none.
int iterationsOf(const QString& stored);
// Whether `password` matches the stored value (hash form, or a plain value kept from before).
bool verifyPassword(const QString& password, const QString& stored);

struct Account {
    QString id;
    QString name;
    QString type;  // "Admin", "User", or what an older database holds
    // An older database may spell the type in capitals.
    bool isAdmin() const { return type.trimmed().compare(QLatin1String(kAdmin), Qt::CaseInsensitive) == 0; }
};

// Why an operation was refused: its message, and as its control the objectName of the control
// that takes the focus (empty for none). A mismatch of two passwords warns; the rest inform.
using Refusal = store::Refusal;

// The messages the account operations refuse with.
inline constexpr const char* kInvalidSignIn = "Invalid User ID or Password !";
inline constexpr const char* kPermissionDenied = "Permission denied !";
inline constexpr const char* kLastAdministrator = "The last administrator account cannot be deleted !";
inline constexpr const char* kLastAdministratorType = "The last administrator must stay an administrator !";
inline constexpr const char* kWrongOldPassword = "Old Password is not correct !";
inline constexpr const char* kAdministratorExists = "An administrator account exists already !";
inline constexpr const char* kPasswordTooShort = "A password needs at least 8 characters !";
inline constexpr const char* kSamePassword = "The new password must differ from the old one !";

// The account whose id equals `id` (trimmed) without regard to case; of two a brought database
// holds that differ only in case, the one spelled as `id` is. Throws db::DbError.
std::optional<Account> findAccount(db::Connection& conn, const QString& id);
bool hasAdministrator(db::Connection& conn);

// Whether a stored password signs anyone in: a hash the sign-in checks (not one of more rounds
// than it checks, nor one it cannot read), or a plain password of an older database that is more
// than blanks. NULL, an empty one and one of only blanks sign in no one.
bool storedPasswordSignsIn(const QString& stored);
// The accounts, by id, whose stored password signs in no one: what a set-up of a brought office
// names. Throws db::DbError.
std::vector<Account> accountsThatSignInNoOne(db::Connection& conn);
// Whether any administrator can sign in: an office without one can never be administered, and is
// given one (createFirstAdministrator). Throws db::DbError.
bool administratorCanSignIn(db::Connection& conn);
// The ids of a brought database that differ only in case, each group in the order of the ids:
// what a set-up names (the sign-in takes an id for the one spelled as typed). Throws db::DbError.
std::vector<QStringList> idsDifferingOnlyInCase(db::Connection& conn);

struct SignInOutcome {
    std::optional<Account> account;   // signed in (nothing: refused)
    bool mustChoosePassword = false;  // signed in with an older plain password: a new one first
    int waitSeconds = 0;              // refused unchecked: failures in a row, next try after this
    // Refused because the stored password cannot be checked (its rounds are far beyond what
    // the program writes): what to tell the user instead of kInvalidSignIn.
    QString unusableHash;
    explicit operator bool() const { return account.has_value(); }
};
// Signs `id` in with `password` (as typed). A failure is recorded; after five in a row the id
// is refused unchecked until its wait is over. A success clears the record, and rehashes a
// stored hash of fewer rounds than hashIterations(). An id that no account has costs the same
// hash as one that exists, so that the time a refusal takes tells nothing about which ids
// exist; a stored hash of more than mostStoredIterations() rounds is refused unchecked (and
// logged). The characters a box never takes (text_chars.h) are left out of the id; an id that
// then holds what no id may hold matches no account, whatever the database stores. Throws
// db::DbError.
SignInOutcome signIn(db::Connection& conn, const QString& id, const QString& password);
// The new password that a sign-in with an older plain password requires before anything opens:
// the usual checks of a new password, different from the old one. Throws db::DbError.
store::Answer chooseNewPassword(db::Connection& conn, const QString& id, const QString& oldPassword,
                                const QString& newPassword, const QString& confirm, int iterations = 0);
// Whether a new password is long enough (blanks count), or its refusal focused on `focus`.
std::optional<Refusal> checkNewPassword(const QString& password, const char* focus);

struct NewAccount {
    QString id;
    QString name;
    QString password;
    QString confirm;
    QString type;  // "Admin", "User" or empty (none chosen)
};

// The add window's checks, in their order (the first that fails), then the insert. Only an
// administrator adds accounts. `iterations` is for tests that need fast hashes.
store::Answer addAccount(db::Connection& conn, const Account& actor, const NewAccount& a, int iterations = 0);
// The first administrator of a database that has none who can sign in: the same checks; refused
// when an administrator who can sign in exists by the time it is written (another workstation
// came first). An id that names an administrator whose password signs in no one (a brought
// office's) gives that account the password and the name typed.
store::Answer createFirstAdministrator(db::Connection& conn, NewAccount a, int iterations = 0);

// The version of an account as the edit window shows it: its id, name and type. Its password,
// which the sign-in and the change of password write, is no part of it. Throws db::DbError.
db::RecordVersion accountVersion(db::Connection& conn, const QString& id);
// The edit window's save: the name and, for an administrator, the type (nothing keeps the stored
// type). A user edits only his own account and never its type; the last administrator stays one.
// Given the version the window read, an account changed or deleted since is not overwritten
// (stale or deleted, nothing stored); after the save `version` holds the stored account's.
store::Answer updateAccount(db::Connection& conn, const Account& actor, const QString& id, const QString& name,
                            const std::optional<QString>& type, db::RecordVersion* version = nullptr);
// Whether `actor` may open `id` for editing or deletion.
std::optional<Refusal> mayManage(const Account& actor, const QString& id);
store::Answer deleteAccount(db::Connection& conn, const Account& actor, const QString& id);

// A change of password. One's own password needs the old one; an administrator resets another
// account's without it; a user changes only his own.
store::Answer changePassword(db::Connection& conn, const Account& actor, const QString& id, const QString& oldPassword,
                             const QString& newPassword, const QString& confirm, int iterations = 0);

// The failed sign-ins of an id since its last successful one, and the latest of them (UTC;
// invalid when none). Throws db::DbError.
struct FailedSignIns {
    int count = 0;
    QDateTime last;
};
FailedSignIns failedSignIns(db::Connection& conn, const QString& id);

// The account list: every account in id order (`column` empty), or those whose USERID or
// USERNAME (`column`) begins with `text`, "%" and "_" matched literally.
std::vector<Account> listAccounts(db::Connection& conn, const QString& column = {}, const QString& text = {});

// What the program keeps of a stored password brought from an older database instead of it: a
// plain password becomes its hash marked "must-change$", which signs in once with the same
// password and then asks for a new one (as the sign-in with the plain one would), so that no copy
// of the plain one is kept; a hash, and a value empty after trimming (which signs in no one), stay
// as they are.
QString keptInsteadOfPlain(const QString& stored, int iterations = 0);

}  // namespace accounts
