#include "session/ServerOptions.h"

#include "platform/db/db.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"
#include "platform/db/server_session.h"

#include <QUrl>

#include <algorithm>

namespace setup {

SetupError::SetupError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message)
{
}

namespace {

// The address as a message may show it: whatever stands between "://" and the last "@" before
// the host is cut to the user name, so that a password typed into it is never shown.
QString withoutPassword(const QString& url)
{
    const int start = url.indexOf(QStringLiteral("://"));
    if (start < 0)
        return url;
    const int hostStart = start + 3;
    const int slash = url.indexOf(QLatin1Char('/'), hostStart);
    const int at = url.lastIndexOf(QLatin1Char('@'), slash < 0 ? -1 : slash);
    if (at < hostStart)
        return url;
    const int colon = url.indexOf(QLatin1Char(':'), hostStart);
    if (colon < 0 || colon > at)
        return url;
    return url.left(colon) + QStringLiteral(":***") + url.mid(at);
}

}  // namespace

namespace {

// The connection's user when it is a superuser; nothing otherwise.
std::optional<QString> superuserName(db::Connection& conn)
{
    if (conn.dialect() != db::Dialect::PostgreSQL)
        return std::nullopt;
    const db::CatalogPath path(conn);
    const db::Recordset rs = conn.query(QStringLiteral(
        "SELECT r.rolname FROM pg_catalog.pg_roles r WHERE r.rolname OPERATOR(pg_catalog.=) CURRENT_USER AND r.rolsuper"));
    if (rs.isEmpty())
        return std::nullopt;
    return rs.at(0, 0).toString();
}

}  // namespace

bool isSuperuser(db::Connection& conn)
{
    return superuserName(conn).has_value();
}

std::optional<QString> superuserRefusal(db::Connection& conn, const QString& folder)
{
    const std::optional<QString> user = superuserName(conn);
    if (!user)
        return std::nullopt;
    return QStringLiteral(
               "The server's user %1 is a superuser: Movrel Ombri does not work on the office's databases as one, "
               "since whatever a database was made to run (a function, a setting, a library to load) would run with "
               "every right on the server, its files and programs included. Set this workstation up again with the "
               "address of the office's own user, which owns its databases and is no superuser: movrel --setup %2 "
               "--server postgresql://USER@HOST:PORT/PREFIX, with that user's password in ~/.pgpass. A set-up given "
               "a superuser's address makes that user for a new office (README: \"A shared PostgreSQL server\").")
        .arg(*user, folder);
}

ServerOptions ServerOptions::parse(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    auto refuse = [&](const QString& why) {
        throw SetupError(SetupError::Failed,
                         QStringLiteral("Not a usable server address: \"%1\": %2.").arg(withoutPassword(url), why));
    };
    if (!u.isValid() || (u.scheme() != QLatin1String("postgresql") && u.scheme() != QLatin1String("postgres")) ||
        u.host().isEmpty())
        refuse(QStringLiteral("expected postgresql://user@host:port/prefix"));
    if (!u.password().isEmpty())
        throw SetupError(SetupError::Failed,
                         QStringLiteral("Give the server's password in ~/.pgpass, not in the address."));
    // Options after "?" (a password among them) would be silently dropped: say so instead.
    if (u.hasQuery() || u.hasFragment())
        throw SetupError(SetupError::Failed,
                         QStringLiteral("The server address takes no options after \"?\" or \"#\": give the user "
                                        "before \"@\" and the password in ~/.pgpass."));
    ServerOptions o;
    o.host = u.host();
    o.port = u.port(5432);
    o.user = u.userName();
    if (o.port < 1 || o.port > 65535)
        refuse(QStringLiteral("the port must be a number from 1 to 65535"));
    for (const QString& value : {o.host, o.user})
        if (const auto reason = db::unsafeConnectionValue(value))
            refuse(*reason);
    const QString path = u.path().mid(1);
    if (!path.isEmpty())
        o.prefix = path;
    if (!db::isIdentifier(o.prefix))
        throw SetupError(SetupError::Failed, QStringLiteral("The database prefix \"%1\" must be a plain name.").arg(o.prefix));
    if (const auto why = o.unusablePrefix())
        throw SetupError(SetupError::Failed, *why);
    return o;
}

std::optional<QString> ServerOptions::unusablePrefix() const
{
    // The server keeps the first 63 bytes of a name and drops the rest without a word: two
    // databases whose names differ only beyond it would be one (the business and the partnership
    // capital-allowance databases share their tables' names).
    constexpr int kServerNameBytes = 63;
    int longest = 0;
    for (schema::DataSource ds : schema::allDataSources())
        longest = std::max(longest, static_cast<int>(schema::dsnName(ds).toUtf8().size()));
    for (schema::DataSource ds : schema::allDataSources()) {
        const QString name = databaseName(schema::dsnName(ds));
        if (name.toUtf8().size() > kServerNameBytes)
            return QStringLiteral("The database prefix \"%1\" is too long: the server keeps only the first %2 bytes "
                                  "of a database name, and %3 would be cut. Give a prefix of at most %4 characters.")
                .arg(prefix)
                .arg(kServerNameBytes)
                .arg(name)
                .arg(kServerNameBytes - 1 - longest);
    }
    return std::nullopt;
}

QString ServerOptions::url() const
{
    const QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
    return QStringLiteral("postgresql://%1%2:%3/%4").arg(who, host).arg(port).arg(prefix);
}

bool ServerOptions::sameDatabases(const ServerOptions& o) const
{
    return host.compare(o.host, Qt::CaseInsensitive) == 0 && port == o.port && user == o.user &&
           prefix.compare(o.prefix, Qt::CaseInsensitive) == 0;
}

QString ServerOptions::ownerClause() const
{
    if (user.isEmpty())
        return QString();
    return QStringLiteral(" OWNER \"%1\"").arg(QString(user).replace(QLatin1Char('"'), QStringLiteral("\"\"")));
}

QString ServerOptions::databaseName(const QString& dsn) const
{
    return (prefix + QLatin1Char('_') + dsn).toLower();
}

QString ServerOptions::connectionText(const QString& database) const
{
    QString text = QStringLiteral("DRIVER={%1};Servername=%2;Port=%3;Database=%4").arg(driver, host).arg(port).arg(database);
    if (!user.isEmpty())
        text += QStringLiteral(";Username=") + user;
    for (const auto& [key, value] : db::serverDriverSettings())
        text += QLatin1Char(';') + key + QLatin1Char('=') + value;
    return text;
}

QString ServerOptions::location(const QString& database) const
{
    const QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
    return QStringLiteral("postgresql://%1%2:%3/%4").arg(who, host).arg(port).arg(database);
}

std::optional<ServerOptions> ServerOptions::fromLocation(const QString& line, QString* database)
{
    const QString text = line.trimmed();
    if (!text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl u(text, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return std::nullopt;
    ServerOptions o;
    o.host = u.host();
    o.port = u.port(5432);
    o.user = u.userName();
    if (database)
        *database = u.path().mid(1);
    return o;
}

}  // namespace setup
