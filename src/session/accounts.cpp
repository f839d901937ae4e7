#include "session/accounts.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/db/schema.h"
#include "platform/text_chars.h"

#include <QRandomGenerator>
#include <QHash>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace accounts {

namespace {

const QString kTable = QStringLiteral("SYSTEMADMIN");
const QString kFailures = QStringLiteral("SIGNIN_FAILURE");
const QString kPrefix = QStringLiteral("pbkdf2-sha256");
// A plain password of an older database, hashed at its one sign-in: it signs in until the user
// has chosen a new one, and nothing opens before he has.
const QString kMustChange = QStringLiteral("must-change$");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
constexpr int kMaxSaltBytes = 1024;

int& iterationSetting()
{
    static int n = kIterations;
    return n;
}

std::function<QDateTime()>& clockSetting()
{
    static std::function<QDateTime()> c;
    return c;
}

QDateTime now()
{
    return clockSetting() ? clockSetting()().toUTC() : QDateTime::currentDateTimeUtc();
}

// The key the failures of an id are recorded under: an id longer than any account's (typed at
// the sign-in, where nothing limits it) is recorded as far as the column holds it.
QString failureKey(const QString& id)
{
    static const int width = schema::columnWidth(schema::DataSource::MovrelB, kFailures, QStringLiteral("USERID"));
    return text::leftWhole(id.trimmed().toUpper(), width > 0 ? width : id.size());
}

QDateTime utcOf(const QVariant& v)
{
    QDateTime t = v.toDateTime();
    if (!t.isValid())
        t = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
    if (!t.isValid())
        t = QDateTime::fromString(v.toString().trimmed().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (t.isValid())
        t = QDateTime(t.date(), t.time(), Qt::UTC);
    return t;
}

FailedSignIns failuresOf(db::Connection& conn, const QString& id)
{
    FailedSignIns r;
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT FAILED_AT FROM SIGNIN_FAILURE WHERE USERID = ?"), {failureKey(id)});
    while (rs.next()) {
        ++r.count;
        const QDateTime t = utcOf(rs.value(0));
        if (t.isValid() && (!r.last.isValid() || t > r.last))
            r.last = t;
    }
    return r;
}

Refusal refuse(const char* message, const char* focus = "", int style = msgbox::vbInformation)
{
    return {.message = QString::fromLatin1(message), .style = style, .control = QString::fromLatin1(focus)};
}

const char* const kMismatch = "Password does not match !";

// Within a store's work: a check that failed ends it, nothing written.
void throwIf(const std::optional<Refusal>& refusal)
{
    if (refusal)
        throw store::Refused(*refusal);
}

[[noreturn]] void refused(const char* message, const char* focus = "", int style = msgbox::vbInformation)
{
    throw store::Refused(refuse(message, focus, style));
}

Account accountOf(const db::Recordset& rs)
{
    Account a;
    a.id = rs.text(QStringLiteral("USERID"));
    a.name = rs.text(QStringLiteral("USERNAME"));
    a.type = rs.text(QStringLiteral("USERTYPE"));
    return a;
}

bool sameId(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Stored ids are matched without regard to case; the statement keeps the id as a value.
const QString kIdMatch = QStringLiteral("UPPER(USERID) = UPPER(?)");
// The same where two accounts of a brought database differ only in case: the one spelled as typed
// is the one meant, the other only after it (bound: the id twice).
const QString kIdMatchSpelledFirst =
    QStringLiteral("UPPER(USERID) = UPPER(?) ORDER BY CASE WHEN TRIM(USERID) = ? THEN 0 ELSE 1 END, USERID");

void storePassword(db::Connection& conn, const QString& storedId, const QString& password, int iterations,
                   const QString& mark = {})
{
    conn.execute(QStringLiteral("UPDATE SYSTEMADMIN SET PASSWORD = ? WHERE USERID = ?"),
                 {mark + hashPassword(password, iterations), storedId});
}

// An older database may spell the type in capitals: its administrator stays one.
int administratorCount(db::Connection& conn)
{
    return static_cast<int>(
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSTEMADMIN WHERE UPPER(TRIM(USERTYPE)) = ?"),
                    {QString::fromLatin1(kAdmin).toUpper()})
            .toLongLong());
}

// A password is taken as typed: blanks are part of it. One of nothing but blanks is none.
bool blank(const QString& password)
{
    return password.trimmed().isEmpty();
}

// A character no box takes (a control character, which could never be typed at the sign-in).
std::optional<Refusal> unwantedIn(const QString& text, const char* what, const char* focus)
{
    const auto c = text::firstUnwanted(text, false);
    if (!c)
        return std::nullopt;
    Refusal r = refuse("", focus);
    r.message = QStringLiteral("%1 holds the character %2, which cannot be typed: take it out !")
                    .arg(QString::fromLatin1(what), text::codeOf(*c));
    return r;
}

// The first character of an id that an id may not hold: anything but the letters A to Z, the
// digits, the blank and the signs of the keyboard. A letter of another alphabet that looks like
// a Latin one (the Cyrillic "А"), a character that shows nothing (a zero-width space) or one that
// turns the letters round would let an account pass for another in every list and lock that
// names it, and could not be typed at the sign-in.
std::optional<char32_t> untypableInId(const QString& id)
{
    for (const char32_t c : id.toUcs4())
        if (c < 0x20 || c > 0x7E)
            return c;
    return std::nullopt;
}

// Checks 1 to 7 of the add window, in their order.
std::optional<Refusal> checkNewAccount(db::Connection& conn, const NewAccount& a)
{
    if (a.id.trimmed().isEmpty())
        return refuse("User ID expected !", "txtUSERID");
    if (auto r = unwantedIn(a.id, "The User ID", "txtUSERID"))
        return r;
    if (const auto c = untypableInId(a.id.trimmed())) {
        Refusal r = refuse("", "txtUSERID");
        r.message = QStringLiteral(
                        "A User ID holds only the letters A to Z, digits, blanks and the signs of the keyboard: "
                        "%1 is none of them !")
                        .arg(text::codeOf(*c));
        return r;
    }
    if (a.name.trimmed().isEmpty())
        return refuse("User Name expected !", "txtUserName");
    if (auto r = unwantedIn(a.name, "The User Name", "txtUserName"))
        return r;
    if (blank(a.password))
        return refuse("Password expected !", "txtPassword");
    if (blank(a.confirm))
        return refuse("Please Confirm Password .", "txtConfirmPassword");
    if (a.type != QLatin1String(kAdmin) && a.type != QLatin1String(kUser))
        return refuse("Please select a User Type !", "optUser");
    if (findAccount(conn, a.id))
        return refuse("User ID already exists !", "txtUSERID");
    if (a.password != a.confirm)
        return refuse(kMismatch, "txtConfirmPassword", msgbox::vbExclamation);
    if (auto r = checkNewPassword(a.password, "txtPassword"))
        return r;
    return std::nullopt;
}

// What the account windows call the columns, for a text too long for its column.
QString fieldName(const QString&, const QString& column)
{
    if (column == QLatin1String("USERID"))
        return QStringLiteral("User ID");
    if (column == QLatin1String("USERNAME"))
        return QStringLiteral("User Name");
    return {};
}

void insertAccount(db::Connection& conn, const NewAccount& a, int iterations)
{
    const db::FieldNames names(fieldName);
    conn.insertRow(kTable, {{QStringLiteral("USERID"), a.id.trimmed()},
                            {QStringLiteral("USERNAME"), a.name.trimmed()},
                            {QStringLiteral("PASSWORD"), hashPassword(a.password, iterations)},
                            {QStringLiteral("USERTYPE"), a.type}});
}

}  // namespace

int hashIterations()
{
    return iterationSetting();
}

int mostStoredIterations()
{
    return 4 * std::max(kIterations, hashIterations());
}

void setHashIterations(int iterations)
{
    iterationSetting() = iterations > 0 ? iterations : kIterations;
}

void setClock(std::function<QDateTime()> clock)
{
    clockSetting() = std::move(clock);
}

int waitAfterFailures(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    qint64 wait = kFirstWaitSeconds;
    for (int n = kFreeFailures; n < failures && wait < kLongestWaitSeconds; ++n)
        wait *= 2;
    return static_cast<int>(std::min<qint64>(wait, kLongestWaitSeconds));
}

std::optional<Refusal> checkNewPassword(const QString& password, const char* focus)
{
    if (password.size() < kMinPasswordLength)
        return refuse(kPasswordTooShort, focus);
    return std::nullopt;
}

namespace {
std::atomic<quint64> gRoundsHashed{0};
}  // namespace

quint64 roundsHashed()
{
    return gRoundsHashed.load();
}

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    gRoundsHashed += static_cast<quint64>(iterations) * static_cast<quint64>((length + 31) / 32);
    QByteArray key(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), length, reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return key;
}

QString hashPassword(const QString& password, int iterations)
{
    if (iterations <= 0)
        iterations = hashIterations();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + salt.size()));
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, kKeyBytes);
    return QStringList{kPrefix, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

bool isHashForm(const QString& stored)
{
    return stored.startsWith(kPrefix + QLatin1Char('$'));
}

int iterationsOf(const QString& stored)
{
    const QString hash = stored.startsWith(kMustChange) ? stored.mid(kMustChange.size()) : stored;
    if (!isHashForm(hash))
        return 0;
    return hash.section(QLatin1Char('$'), 1, 1).toInt();
}

namespace {

// A stored hash as the sign-in checks it: its rounds, salt and key, each within what the sign-in
// takes. Nothing for a hash it does not check (more rounds than it checks, a part it cannot read).
struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

std::optional<StoredHash> checkedHash(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4)
        return std::nullopt;
    bool ok = false;
    StoredHash h;
    h.iterations = parts[1].toInt(&ok);
    if (!ok || h.iterations < 1 || h.iterations > mostStoredIterations())
        return std::nullopt;
    h.salt = QByteArray::fromBase64(parts[2].toLatin1());
    h.key = QByteArray::fromBase64(parts[3].toLatin1());
    // The key's length is a cost too (each 32 bytes more are the rounds once more): the program
    // writes 32.
    if (h.salt.isEmpty() || h.salt.size() > kMaxSaltBytes || h.key.isEmpty() || h.key.size() > kKeyBytes)
        return std::nullopt;
    return h;
}

}  // namespace

bool verifyPassword(const QString& password, const QString& storedValue)
{
    const QString stored = storedValue.startsWith(kMustChange) ? storedValue.mid(kMustChange.size()) : storedValue;
    // A plain password of nothing but blanks is none (a password typed so is refused everywhere).
    if (!isHashForm(stored))
        return !blank(stored) && stored == password;
    const std::optional<StoredHash> h = checkedHash(stored);
    if (!h)
        return false;
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), h->salt, h->iterations, static_cast<int>(h->key.size()));
    return CRYPTO_memcmp(key.constData(), h->key.constData(), static_cast<size_t>(key.size())) == 0;
}

std::optional<Account> findAccount(db::Connection& conn, const QString& id)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT USERID, USERNAME, USERTYPE FROM SYSTEMADMIN WHERE %1").arg(kIdMatchSpelledFirst),
        {id.trimmed(), id.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return accountOf(rs);
}

bool hasAdministrator(db::Connection& conn)
{
    return administratorCount(conn) > 0;
}

bool storedPasswordSignsIn(const QString& storedValue)
{
    const QString stored = storedValue.startsWith(kMustChange) ? storedValue.mid(kMustChange.size()) : storedValue;
    if (!isHashForm(stored))
        return !blank(stored);
    return checkedHash(stored).has_value();
}

std::vector<Account> accountsThatSignInNoOne(db::Connection& conn)
{
    std::vector<Account> out;
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT USERID, USERNAME, USERTYPE, PASSWORD FROM SYSTEMADMIN ORDER BY USERID"));
    while (rs.next())
        if (rs.value(QStringLiteral("PASSWORD")).isNull() || !storedPasswordSignsIn(rs.text(QStringLiteral("PASSWORD"))))
            out.push_back(accountOf(rs));
    return out;
}

bool administratorCanSignIn(db::Connection& conn)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT PASSWORD FROM SYSTEMADMIN WHERE UPPER(TRIM(USERTYPE)) = ? AND PASSWORD IS NOT NULL"),
        {QString::fromLatin1(kAdmin).toUpper()});
    while (rs.next())
        if (storedPasswordSignsIn(rs.text(0)))
            return true;
    return false;
}

std::vector<QStringList> idsDifferingOnlyInCase(db::Connection& conn)
{
    std::vector<QStringList> out;
    QHash<QString, qsizetype> at;
    db::Recordset rs = conn.query(QStringLiteral("SELECT USERID FROM SYSTEMADMIN ORDER BY USERID"));
    std::vector<QStringList> groups;
    while (rs.next()) {
        const QString id = rs.text(0);
        const QString key = id.trimmed().toUpper();
        if (const auto found = at.constFind(key); found != at.constEnd()) {
            groups[static_cast<size_t>(*found)] << id;
        } else {
            at.insert(key, static_cast<qsizetype>(groups.size()));
            groups.push_back({id});
        }
    }
    for (QStringList& g : groups)
        if (g.size() > 1)
            out.push_back(std::move(g));
    return out;
}

namespace {

// The check of a typed password against the account's stored one: the account it signs in as
// (none: refused), what is stored, and the rounds of hashing the check cost.
struct PasswordCheck {
    std::optional<Account> account;
    QString stored;
    quint64 spent = 0;
    QString unusableHash;  // the stored password could not be checked: why
};

// An id that failed five times in a row waits, before anything is checked: the seconds left of
// its wait (0: none).
int secondsToWait(db::Connection& conn, const QString& id)
{
    const FailedSignIns failed = failuresOf(conn, id);
    if (const int wait = waitAfterFailures(failed.count); wait > 0 && failed.last.isValid()) {
        const qint64 left = now().secsTo(failed.last.addSecs(wait));
        if (left > 0)
            return static_cast<int>(left);
    }
    return 0;
}

PasswordCheck checkPassword(db::Connection& conn, const QString& id, const QString& password)
{
    PasswordCheck c;
    // An id that holds what no id may hold is no account's, whatever a database brought from
    // elsewhere stores: it never signs in as the account it looks like.
    db::Recordset rs;
    if (!untypableInId(id.trimmed()))
        rs = conn.query(
            QStringLiteral("SELECT USERID, USERNAME, USERTYPE, PASSWORD FROM SYSTEMADMIN WHERE %1").arg(kIdMatchSpelledFirst),
            {id.trimmed(), id.trimmed()});
    if (rs.next()) {
        c.stored = rs.text(QStringLiteral("PASSWORD"));
        const int rounds = iterationsOf(c.stored);
        if (rounds > mostStoredIterations()) {
            c.unusableHash = QStringLiteral(
                                 "The password of %1 is stored with %2 rounds of hashing, far more than this program "
                                 "ever writes (%3): it was not checked. An administrator sets a new password for "
                                 "the account in User Accounts.")
                                 .arg(rs.text(QStringLiteral("USERID")))
                                 .arg(rounds)
                                 .arg(hashIterations());
            files::appendToLog(QStringLiteral("Sign-in of %1 refused: its stored password hash takes %2 rounds, "
                                              "more than %3")
                                   .arg(rs.text(QStringLiteral("USERID")))
                                   .arg(rounds)
                                   .arg(mostStoredIterations()));
        } else {
            const quint64 before = roundsHashed();
            if (verifyPassword(password, c.stored))
                c.account = accountOf(rs);
            c.spent = roundsHashed() - before;
        }
    }
    return c;
}

// After a sign-in: a plain password of an older database leaves it (a new one is chosen next),
// a hash of fewer rounds than now is written again. Whether the user must choose a new password.
bool renewStoredPassword(db::Connection& conn, const Account& a, const QString& password, const QString& stored)
{
    bool mustChoose = false;
    if (stored.startsWith(kMustChange)) {
        mustChoose = true;
    } else if (!isHashForm(stored)) {
        // The plain password leaves the database now; it signs in until a new one is chosen.
        storePassword(conn, a.id, password, 0, kMustChange);
        mustChoose = true;
    } else if (iterationsOf(stored) < hashIterations()) {
        storePassword(conn, a.id, password, 0);
    }
    return mustChoose;
}

}  // namespace

SignInOutcome signIn(db::Connection& conn, const QString& typedId, const QString& password)
{
    SignInOutcome out;
    const QString id = text::withoutUnwanted(typedId, false);
    if (id.trimmed().isEmpty())
        return out;
    // A guess made during the wait tells nothing and counts for nothing.
    if (const int left = secondsToWait(conn, id); left > 0) {
        out.waitSeconds = left;
        return out;
    }
    const PasswordCheck c = checkPassword(conn, id, password);
    out.unusableHash = c.unusableHash;
    // An unknown id, a plain password of an older database, a hash of fewer rounds or a refused
    // one cost what a current hash costs: the time of a refusal does not tell which ids exist.
    if (const auto full = static_cast<quint64>(hashIterations()); c.spent < full)
        pbkdf2Sha256(password.toUtf8(), QByteArrayLiteral("movrel-no-account"), static_cast<int>(full - c.spent),
                     kKeyBytes);
    db::Transaction tx(conn);
    if (!c.account) {
        conn.insertRow(kFailures, {{QStringLiteral("USERID"), failureKey(id)}, {QStringLiteral("FAILED_AT"), now()}});
        tx.commit();
        return out;
    }
    conn.execute(QStringLiteral("DELETE FROM SIGNIN_FAILURE WHERE USERID = ?"), {failureKey(id)});
    out.mustChoosePassword = renewStoredPassword(conn, *c.account, password, c.stored);
    tx.commit();
    out.account = c.account;
    return out;
}

store::Answer chooseNewPassword(db::Connection& conn, const QString& id, const QString& oldPassword,
                                const QString& newPassword, const QString& confirm, int iterations)
{
    return store::Answered([&] {
        if (blank(newPassword))
            refused("New Password expected  !", "txtNewPassword");
        if (newPassword != confirm)
            refused(kMismatch, "txtConfirmNewPassword", msgbox::vbExclamation);
        throwIf(checkNewPassword(newPassword, "txtNewPassword"));
        if (newPassword == oldPassword)
            refused(kSamePassword, "txtNewPassword");
        db::Transaction tx(conn);
        db::Recordset rs = conn.query(QStringLiteral("SELECT USERID, PASSWORD FROM SYSTEMADMIN WHERE %1").arg(kIdMatchSpelledFirst),
                                      {id.trimmed(), id.trimmed()});
        if (!rs.next())
            refused("Record not found !");
        if (!verifyPassword(oldPassword, rs.text(QStringLiteral("PASSWORD"))))
            refused(kWrongOldPassword, "txtPassword");
        storePassword(conn, rs.text(QStringLiteral("USERID")), newPassword, iterations);
        tx.commit();
    });
}

store::Answer addAccount(db::Connection& conn, const Account& actor, const NewAccount& a, int iterations)
{
    return store::Answered([&] {
        if (!actor.isAdmin())
            refused(kPermissionDenied);
        db::Transaction tx(conn);
        throwIf(checkNewAccount(conn, a));
        insertAccount(conn, a, iterations);
        tx.commit();
    });
}

store::Answer createFirstAdministrator(db::Connection& conn, NewAccount a, int iterations)
{
    a.type = QString::fromLatin1(kAdmin);
    return store::Answered([&] {
        db::Transaction tx(conn);
        if (administratorCanSignIn(conn))
            refused(kAdministratorExists);
        // An administrator of a brought database whose password signs in no one is given the one
        // typed, under the checks of a new account's.
        if (const std::optional<Account> stored = findAccount(conn, a.id); stored && stored->isAdmin()) {
            if (a.name.trimmed().isEmpty())
                refused("User Name expected !", "txtUserName");
            throwIf(unwantedIn(a.name, "The User Name", "txtUserName"));
            if (blank(a.password))
                refused("Password expected !", "txtPassword");
            if (blank(a.confirm))
                refused("Please Confirm Password .", "txtConfirmPassword");
            if (a.password != a.confirm)
                refused(kMismatch, "txtConfirmPassword", msgbox::vbExclamation);
            throwIf(checkNewPassword(a.password, "txtPassword"));
            storePassword(conn, stored->id, a.password, iterations);
            conn.updateRow(kTable, {{QStringLiteral("USERNAME"), a.name.trimmed()}},
                           {{QStringLiteral("USERID"), stored->id}});
            conn.execute(QStringLiteral("DELETE FROM SIGNIN_FAILURE WHERE USERID = ?"), {failureKey(stored->id)});
        } else {
            throwIf(checkNewAccount(conn, a));
            insertAccount(conn, a, iterations);
        }
        tx.commit();
    });
}

std::optional<Refusal> mayManage(const Account& actor, const QString& id)
{
    if (!actor.isAdmin() && !sameId(actor.id, id))
        return refuse(kPermissionDenied);
    return std::nullopt;
}

namespace {

std::vector<db::RecordRows> accountRows(const QString& id)
{
    return {{kTable,
             {},
             kIdMatch,
             {id.trimmed()},
             {QStringLiteral("USERID"), QStringLiteral("USERNAME"), QStringLiteral("USERTYPE")}}};
}

}  // namespace

db::RecordVersion accountVersion(db::Connection& conn, const QString& id)
{
    return db::RecordVersion::read(conn, accountRows(id));
}

store::Answer updateAccount(db::Connection& conn, const Account& actor, const QString& id, const QString& name,
                            const std::optional<QString>& type, db::RecordVersion* version)
{
    return store::Answered([&] {
        if (name.trimmed().isEmpty())
            refused("User Name expected !", "txtUserName");
        throwIf(unwantedIn(name, "The User Name", "txtUserName"));
        throwIf(mayManage(actor, id));
        db::Transaction tx(conn);
        if (version)
            db::checkUnchanged(conn, accountRows(id), *version);
        const std::optional<Account> stored = findAccount(conn, id);
        if (!stored)
            refused("Record not found !");
        db::Row values{{QStringLiteral("USERNAME"), name.trimmed()}};
        if (type && actor.isAdmin() && *type != stored->type.trimmed()) {
            if (stored->isAdmin() && administratorCount(conn) <= 1)
                refused(kLastAdministratorType);
            values.push_back({QStringLiteral("USERTYPE"), *type});
        }
        const db::FieldNames names(fieldName);
        conn.updateRow(kTable, values, {{QStringLiteral("USERID"), stored->id}});
        const db::RecordVersion saved = version ? accountVersion(conn, id) : db::RecordVersion();
        tx.commit();
        if (version)
            *version = saved;
    });
}

store::Answer deleteAccount(db::Connection& conn, const Account& actor, const QString& id)
{
    return store::Answered([&] {
        throwIf(mayManage(actor, id));
        db::Transaction tx(conn);
        const std::optional<Account> stored = findAccount(conn, id);
        if (!stored)
            return;
        if (stored->isAdmin() && administratorCount(conn) <= 1)
            refused(kLastAdministrator);
        conn.deleteRows(kTable, {{QStringLiteral("USERID"), stored->id}});
        tx.commit();
    });
}

store::Answer changePassword(db::Connection& conn, const Account& actor, const QString& id, const QString& oldPassword,
                             const QString& newPassword, const QString& confirm, int iterations)
{
    return store::Answered([&] {
        if (blank(newPassword))
            refused("New Password expected  !", "txtNewPassword");
        if (blank(confirm))
            refused("Confirm New Password expected  !", "txtConfirmNewPassword");
        if (newPassword != confirm)
            refused(kMismatch, "txtConfirmNewPassword", msgbox::vbExclamation);
        throwIf(checkNewPassword(newPassword, "txtNewPassword"));
        throwIf(mayManage(actor, id));
        db::Recordset rs = conn.query(QStringLiteral("SELECT USERID, PASSWORD FROM SYSTEMADMIN WHERE %1").arg(kIdMatchSpelledFirst),
                                      {id.trimmed(), id.trimmed()});
        if (!rs.next())
            refused("Record not found !");
        if (sameId(actor.id, id) && !verifyPassword(oldPassword, rs.text(QStringLiteral("PASSWORD"))))
            refused(kWrongOldPassword, "txtPassword");
        const QString storedId = rs.text(QStringLiteral("USERID"));
        rs = db::Recordset();
        db::Transaction tx(conn);
        storePassword(conn, storedId, newPassword, iterations);
        // A new password set by hand ends the wait of the failures before it.
        conn.execute(QStringLiteral("DELETE FROM SIGNIN_FAILURE WHERE USERID = ?"), {failureKey(storedId)});
        tx.commit();
    });
}

std::vector<Account> listAccounts(db::Connection& conn, const QString& column, const QString& text)
{
    db::Recordset rs;
    if (column.isEmpty()) {
        rs = conn.query(QStringLiteral("SELECT USERID, USERNAME, USERTYPE FROM SYSTEMADMIN ORDER BY USERID"));
    } else {
        if (column != QLatin1String("USERID") && column != QLatin1String("USERNAME"))
            throw std::invalid_argument("listAccounts: unknown column");
        rs = conn.query(QStringLiteral("SELECT USERID, USERNAME, USERTYPE FROM SYSTEMADMIN WHERE %1 LIKE ? %2 "
                                       "ORDER BY USERID")
                            .arg(column, QString::fromLatin1(db::kLikeEscape)),
                        {db::likeBeginsWith(text.trimmed())});
    }
    std::vector<Account> out;
    while (rs.next())
        out.push_back(accountOf(rs));
    return out;
}

FailedSignIns failedSignIns(db::Connection& conn, const QString& id)
{
    return failuresOf(conn, id);
}

QString keptInsteadOfPlain(const QString& stored, int iterations)
{
    if (stored.trimmed().isEmpty() || isHashForm(stored) || stored.startsWith(kMustChange))
        return stored;
    return kMustChange + hashPassword(stored, iterations);
}

}  // namespace accounts
