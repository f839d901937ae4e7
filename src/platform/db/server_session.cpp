#include "platform/db/server_session.h"

#include "platform/db/db.h"
#include "platform/db/odbc_ini.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include <set>

namespace db {

QString pinnedSearchPath()
{
    return QString::fromLatin1(kOfficeSchema) + QStringLiteral(", pg_temp");
}

QString catalogSearchPath()
{
    return QStringLiteral("pg_catalog, pg_temp");
}

QString officeSchemaLiteral()
{
    return QStringLiteral("CAST('%1' AS pg_catalog.name)").arg(QLatin1String(kOfficeSchema));
}

namespace {

// The connections that run under the catalog's path now (a thread works one connection at a time).
thread_local std::set<const Connection*> tCatalogSessions;

}  // namespace

CatalogPath::CatalogPath(Connection& conn) : conn_(conn)
{
    if (conn.dialect() != Dialect::PostgreSQL || tCatalogSessions.count(&conn) > 0)
        return;
    // A question, answered before anything else is sent (a statement sent ahead of its answer
    // would let the next one run before the path is set).
    conn.scalar(QStringLiteral("SELECT pg_catalog.set_config(CAST('search_path' AS pg_catalog.text), "
                               "CAST(? AS pg_catalog.text), false)"),
                {catalogSearchPath()});
    tCatalogSessions.insert(&conn);
    set_ = true;
}

CatalogPath::~CatalogPath()
{
    if (!set_)
        return;
    tCatalogSessions.erase(&conn_);
    try {
        if (conn_.isOpen() && conn_.dialect() == Dialect::PostgreSQL)
            // As the connection's options gave it, letter for letter.
            conn_.scalar(QStringLiteral("SELECT pg_catalog.set_config(CAST('search_path' AS pg_catalog.text), "
                                        "CAST(? AS pg_catalog.text), false)"),
                         {QString(pinnedSearchPath()).remove(QLatin1Char(' '))});
    } catch (const DbError&) {
        // The transaction it was set in failed: its end sets the path back to the one it began with.
    }
}

void lockOfficeSchema(Connection& conn)
{
    // Two sessions making the schema at once would both find it missing, and the second fail on
    // the catalog's unique name; the lock is held to the end of the transaction.
    if (conn.dialect() == Dialect::PostgreSQL)
        conn.scalar(QStringLiteral("SELECT pg_catalog.pg_advisory_xact_lock(CAST(%1 AS pg_catalog.int8))")
                        .arg(kOfficeSchemaLock));
}

QString quotedIdentifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void createOfficeSchema(Connection& conn, const QString& owner)
{
    if (conn.dialect() != Dialect::PostgreSQL)
        return;
    lockOfficeSchema(conn);
    QString role;
    QString database;
    {
        const CatalogPath path(conn);
        Recordset rs = conn.query(
            QStringLiteral("SELECT CAST(CURRENT_USER AS pg_catalog.text), pg_catalog.current_database(), "
                           "pg_catalog.has_database_privilege(pg_catalog.current_database(), "
                           "CAST('CREATE' AS pg_catalog.text)), n.nspname IS NOT NULL, "
                           "pg_catalog.pg_get_userbyid(n.nspowner), "
                           "pg_catalog.has_schema_privilege(n.oid, CAST('USAGE' AS pg_catalog.text)) AND "
                           "pg_catalog.has_schema_privilege(n.oid, CAST('CREATE' AS pg_catalog.text)) "
                           "FROM (SELECT 1) one LEFT JOIN pg_catalog.pg_namespace n "
                           "ON n.nspname OPERATOR(pg_catalog.=) %1")
                .arg(officeSchemaLiteral()));
        rs.next();
        role = rs.text(0);
        database = rs.text(1);
        if (rs.value(3).toBool()) {
            // Another role's schema is never used: its owner may drop what is made in it, and put
            // beside it what runs as the office's role.
            const QString wanted = owner.isEmpty() ? role : owner;
            if (rs.text(4) != wanted)
                throw DbError(QStringLiteral("The schema %1 of the database %2 is owned by the role %3, not by %4, "
                                             "which is to own the office's tables: Movrel Ombri makes them only in a "
                                             "schema of their owner's. Have the server's administrator run in that "
                                             "database: DROP SCHEMA %1 CASCADE (what it holds goes with it), or, "
                                             "where it holds the office's tables already, ALTER SCHEMA %1 OWNER TO "
                                             "%5; REVOKE ALL ON SCHEMA %1 FROM PUBLIC; then try again.")
                                  .arg(QLatin1String(kOfficeSchema), database, rs.text(4), wanted, quotedIdentifier(wanted)));
            // A table made without a schema goes to the first schema of the path the session may
            // use: were it not this one, the table would be a temporary one, gone at the session's end.
            if (!rs.value(5).toBool())
                throw DbError(QStringLiteral("The role %1 may not make tables in the schema %2 of the database %3, "
                                             "which the role %4 owns. Have the server's administrator run in that "
                                             "database: ALTER SCHEMA %2 OWNER TO %5, then start again.")
                                  .arg(role, QLatin1String(kOfficeSchema), database, rs.text(4), quotedIdentifier(role)));
            return;
        }
        // The server checks the right to make a schema before it looks whether it is there.
        if (!rs.value(2).toBool())
            throw DbError(QStringLiteral("The role %1 may not make the schema %2 in the database %3. Have the server's "
                                         "administrator run in that database: CREATE SCHEMA %2 AUTHORIZATION %4, then "
                                         "start again.")
                              .arg(role, QLatin1String(kOfficeSchema), database,
                                   quotedIdentifier(owner.isEmpty() ? role : owner)));
    }
    conn.execute(QStringLiteral("CREATE SCHEMA %1%2")
                     .arg(QLatin1String(kOfficeSchema),
                          owner.isEmpty() ? QString() : QStringLiteral(" AUTHORIZATION ") + quotedIdentifier(owner)));
}

QString passwordFilePath()
{
    const QString env = QString::fromLocal8Bit(qgetenv("PGPASSFILE"));
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : env;
}

namespace {

// The client library's words when it had no password to give, and the server's when it refused
// the one given.
bool noPasswordGiven(const QString& text)
{
    return text.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive);
}

bool passwordRefused(const QString& text)
{
    return text.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive);
}

}  // namespace

bool isPasswordRefusal(const QString& driverText)
{
    return noPasswordGiven(driverText) || passwordRefused(driverText);
}

std::optional<QString> passwordRefusal(const QString& driverText, const QString& connectionText)
{
    if (!isPasswordRefusal(driverText))
        return std::nullopt;
    QString host = QStringLiteral("localhost");
    QString port = QStringLiteral("5432");
    QString user = QString::fromLocal8Bit(qgetenv("USER"));
    for (const auto& [key, value] : connectionEntries(connectionText)) {
        const QString k = key.toUpper();
        if (k == QLatin1String("SERVERNAME") || k == QLatin1String("SERVER"))
            host = value;
        else if (k == QLatin1String("PORT"))
            port = value;
        else if (k == QLatin1String("USERNAME") || k == QLatin1String("UID"))
            user = value;
    }
    const QString file = passwordFilePath();
    QString why;
    if (passwordRefused(driverText)) {
        why = QStringLiteral("refused the password this workstation gave (from %1)").arg(file);
    } else if (struct stat st {}; ::stat(QFile::encodeName(file).constData(), &st) != 0) {
        why = QStringLiteral("this workstation gave none: there is no password file %1").arg(file);
    } else if (!S_ISREG(st.st_mode)) {
        why = QStringLiteral("this workstation gave none: %1 is no plain file, and the server's client library does "
                             "not read it")
                  .arg(file);
    } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        why = QStringLiteral("this workstation gave none: the server's client library does not read the password "
                             "file %1, which others than its owner may read (mode %2)")
                  .arg(file, QString::number(st.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')));
    } else {
        why = QStringLiteral("this workstation gave none: the password file %1 holds no line for that user on that "
                             "server")
                  .arg(file);
    }
    return QStringLiteral("The PostgreSQL server %1:%2 asks for the password of its user %3, and %4. Put the line "
                          "%1:%2:*:%3:PASSWORD (with that user's password in place of PASSWORD) first in %5, and make "
                          "the file readable by this account alone (chmod 600 %5), then try again.")
        .arg(host, port, user, why, file);
}

bool serverHasDatabase(Connection& conn, const QString& name)
{
    const CatalogPath path(conn);
    return conn.scalar(QStringLiteral("SELECT pg_catalog.count(*) FROM pg_catalog.pg_database "
                                      "WHERE datname OPERATOR(pg_catalog.=) CAST(? AS pg_catalog.name)"),
                       {name})
               .toLongLong() > 0;
}

QString serverSessionOptions()
{
    // No blank: the driver's text and the client library's parameter list both end a value at one.
    return QStringLiteral("-csearch_path=") + QString(pinnedSearchPath()).remove(QLatin1Char(' '));
}

std::pair<QString, QString> serverSessionAttribute()
{
    return {QStringLiteral("pqopt"), QStringLiteral("options=") + serverSessionOptions()};
}

namespace {

// The driver's own name of a server driver, as a connection text names it: by its registered
// name ("PostgreSQL Unicode") or by its library's path.
bool namesServerDriver(const QString& driver)
{
    return driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive) ||
           driver.contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
}

}  // namespace

QString withPinnedSession(const QString& text)
{
    // A text is "KEY=VALUE;KEY={VALUE};..."; only the values the program writes (without "{}")
    // are split here: a text that quotes a value with braces keeps its parts whole.
    QStringList kept;
    bool server = false;
    int at = 0;
    while (at < text.size()) {
        int end = at;
        bool braced = false;
        while (end < text.size() && (braced || text.at(end) != QLatin1Char(';'))) {
            if (text.at(end) == QLatin1Char('{'))
                braced = true;
            else if (text.at(end) == QLatin1Char('}'))
                braced = false;
            ++end;
        }
        const QString part = text.mid(at, end - at);
        at = end + 1;
        if (part.trimmed().isEmpty())
            continue;
        const int eq = part.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? part : part.left(eq)).trimmed();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0 && namesServerDriver(value))
            server = true;
        if (key.compare(QLatin1String("Servername"), Qt::CaseInsensitive) == 0)
            server = true;
        // The driver's long and short names of its client-library options and of the statements
        // it sends once connected ("D5", "A6"): the last one given is the one it takes.
        static const char* const dropped[] = {"pqopt", "D5", "ConnSettings", "A6"};
        bool drop = false;
        for (const char* name : dropped)
            drop = drop || key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
        if (!drop)
            kept << part;
    }
    if (!server)
        return text;
    const auto [key, value] = serverSessionAttribute();
    kept << key + QLatin1Char('=') + value;
    return kept.join(QLatin1Char(';'));
}

}  // namespace db
