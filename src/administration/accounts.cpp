#include "administration/accounts.h"

#include "platform/db.h"

#include <QRandomGenerator>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace accounts {

namespace {

const QString kTable = QStringLiteral("SYSTEMADMIN");
const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

Refusal refuse(const char* message, const char* focus = "")
{
    return {QString::fromLatin1(message), QString::fromLatin1(focus)};
}

Account accountOf(const db::Recordset& rs)
{
    return {rs.text(QStringLiteral("USERID")), rs.text(QStringLiteral("USERNAME")),
            rs.text(QStringLiteral("USERTYPE"))};
}

bool sameId(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Stored ids are matched without regard to case; the statement keeps the id as a value.
const QString kIdMatch = QStringLiteral("UPPER(USERID) = UPPER(?)");

void storePassword(db::Connection& conn, const QString& storedId, const QString& password, int iterations)
{
    conn.execute(QStringLiteral("UPDATE SYSTEMADMIN SET PASSWORD = ? WHERE USERID = ?"),
                 {hashPassword(password, iterations), storedId});
}

int administratorCount(db::Connection& conn)
{
    return static_cast<int>(
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SYSTEMADMIN WHERE TRIM(USERTYPE) = ?"), {QString::fromLatin1(kAdmin)})
            .toLongLong());
}

// Checks 1 to 7 of the add window, in their order.
std::optional<Refusal> checkNewAccount(db::Connection& conn, const NewAccount& a)
{
    if (a.id.trimmed().isEmpty())
        return refuse("User ID expected !", "txtUSERID");
    if (a.name.trimmed().isEmpty())
        return refuse("User Name expected !", "txtUserName");
    if (a.password.trimmed().isEmpty())
        return refuse("Password expected !", "txtPassword");
    if (a.confirm.trimmed().isEmpty())
        return refuse("Please Confirm Password .", "txtConfirmPassword");
    if (a.type != QLatin1String(kAdmin) && a.type != QLatin1String(kUser))
        return refuse("Please select a User Type !", "optUser");
    if (findAccount(conn, a.id))
        return refuse("User ID already exists !", "txtUSERID");
    if (a.password.trimmed() != a.confirm.trimmed())
        return refuse("Password does not match !", "txtConfirmPassword");
    return std::nullopt;
}

void insertAccount(db::Connection& conn, const NewAccount& a, int iterations)
{
    conn.insertRow(kTable, {{QStringLiteral("USERID"), a.id.trimmed()},
                            {QStringLiteral("USERNAME"), a.name.trimmed()},
                            {QStringLiteral("PASSWORD"), hashPassword(a.password.trimmed(), iterations)},
                            {QStringLiteral("USERTYPE"), a.type}});
}

}  // namespace

QByteArray pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    QByteArray key(length, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), length, reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return key;
}

QString hashPassword(const QString& password, int iterations)
{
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

bool verifyPassword(const QString& password, const QString& stored)
{
    if (!isHashForm(stored))
        return !stored.isEmpty() && stored == password;
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    if (salt.isEmpty() || expected.isEmpty())
        return false;
    const QByteArray key = pbkdf2Sha256(password.toUtf8(), salt, iterations, static_cast<int>(expected.size()));
    return CRYPTO_memcmp(key.constData(), expected.constData(), static_cast<size_t>(key.size())) == 0;
}

std::optional<Account> findAccount(db::Connection& conn, const QString& id)
{
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT USERID, USERNAME, USERTYPE FROM SYSTEMADMIN WHERE %1").arg(kIdMatch), {id.trimmed()});
    if (!rs.next())
        return std::nullopt;
    return accountOf(rs);
}

bool hasAdministrator(db::Connection& conn)
{
    return administratorCount(conn) > 0;
}

std::optional<Account> signIn(db::Connection& conn, const QString& id, const QString& password)
{
    if (id.trimmed().isEmpty())
        return std::nullopt;
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT USERID, USERNAME, USERTYPE, PASSWORD FROM SYSTEMADMIN WHERE %1").arg(kIdMatch),
                   {id.trimmed()});
    if (!rs.next())
        return std::nullopt;
    const QString stored = rs.text(QStringLiteral("PASSWORD"));
    const QString typed = password.trimmed();
    if (!verifyPassword(typed, stored))
        return std::nullopt;
    Account a = accountOf(rs);
    if (!isHashForm(stored))
        storePassword(conn, a.id, typed, kIterations);
    return a;
}

std::optional<Refusal> addAccount(db::Connection& conn, const Account& actor, const NewAccount& a, int iterations)
{
    if (!actor.isAdmin())
        return refuse(kPermissionDenied);
    db::Transaction tx(conn);
    if (auto r = checkNewAccount(conn, a))
        return r;
    insertAccount(conn, a, iterations);
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> createFirstAdministrator(db::Connection& conn, NewAccount a, int iterations)
{
    a.type = QString::fromLatin1(kAdmin);
    db::Transaction tx(conn);
    if (hasAdministrator(conn))
        return refuse(kAdministratorExists);
    if (auto r = checkNewAccount(conn, a))
        return r;
    insertAccount(conn, a, iterations);
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> mayManage(const Account& actor, const QString& id)
{
    if (!actor.isAdmin() && !sameId(actor.id, id))
        return refuse(kPermissionDenied);
    return std::nullopt;
}

std::optional<Refusal> updateAccount(db::Connection& conn, const Account& actor, const QString& id,
                                     const QString& name, const std::optional<QString>& type)
{
    if (name.trimmed().isEmpty())
        return refuse("User Name expected !", "txtUserName");
    if (auto r = mayManage(actor, id))
        return r;
    db::Transaction tx(conn);
    const std::optional<Account> stored = findAccount(conn, id);
    if (!stored)
        return refuse("Record not found !");
    db::Row values{{QStringLiteral("USERNAME"), name.trimmed()}};
    if (type && actor.isAdmin() && *type != stored->type.trimmed()) {
        if (stored->isAdmin() && administratorCount(conn) <= 1)
            return refuse(kLastAdministratorType);
        values.push_back({QStringLiteral("USERTYPE"), *type});
    }
    conn.updateRow(kTable, values, {{QStringLiteral("USERID"), stored->id}});
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> deleteAccount(db::Connection& conn, const Account& actor, const QString& id)
{
    if (auto r = mayManage(actor, id))
        return r;
    db::Transaction tx(conn);
    const std::optional<Account> stored = findAccount(conn, id);
    if (!stored)
        return std::nullopt;
    if (stored->isAdmin() && administratorCount(conn) <= 1)
        return refuse(kLastAdministrator);
    conn.deleteRows(kTable, {{QStringLiteral("USERID"), stored->id}});
    tx.commit();
    return std::nullopt;
}

std::optional<Refusal> changePassword(db::Connection& conn, const Account& actor, const QString& id,
                                      const QString& oldPassword, const QString& newPassword,
                                      const QString& confirm, int iterations)
{
    if (newPassword.trimmed().isEmpty())
        return refuse("New Password expected  !", "txtNewPassword");
    if (confirm.trimmed().isEmpty())
        return refuse("Confirm New Password expected  !", "txtConfirmNewPassword");
    if (newPassword.trimmed() != confirm.trimmed())
        return refuse("Password does not match !", "txtConfirmNewPassword");
    if (auto r = mayManage(actor, id))
        return r;
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT USERID, PASSWORD FROM SYSTEMADMIN WHERE %1").arg(kIdMatch), {id.trimmed()});
    if (!rs.next())
        return refuse("Record not found !");
    if (sameId(actor.id, id) && !verifyPassword(oldPassword.trimmed(), rs.text(QStringLiteral("PASSWORD"))))
        return refuse(kWrongOldPassword, "txtPassword");
    storePassword(conn, rs.text(QStringLiteral("USERID")), newPassword.trimmed(), iterations);
    return std::nullopt;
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

}  // namespace accounts
