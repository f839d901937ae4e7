// A connection and its dialect: opened by data-source name on the database the program folder
// locates (an embedded file through SQLite's own library, anything else through the ODBC plug-in),
// closed, connected again when a server was lost, and the tables and columns it holds.

#include "platform/db/db.h"
#include "platform/db/db_embedded.h"
#include "platform/db/db_internal.h"
#include "platform/db/db_structure.h"
#include "platform/db/db_trace.h"
#include "platform/db/odbc_ini.h"
#include "platform/db/server_session.h"
#include "platform/settings.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace db {

namespace {

// The connection's ODBC handle, which the driver hands out as an opaque pointer.
SQLHANDLE connectionHandle(const QSqlDatabase& db)
{
    QVariant h = db.driver()->handle();
    if (h.isValid() && (qstrcmp(h.typeName(), "SQLHANDLE") == 0 || qstrcmp(h.typeName(), "void*") == 0))
        return *static_cast<SQLHANDLE*>(h.data());
    return nullptr;
}

Dialect detectDialect(SQLHANDLE hdbc)
{
    SQLCHAR name[128] = {0};
    SQLSMALLINT len = 0;
    if (hdbc && SQL_SUCCEEDED(SQLGetInfoA(hdbc, SQL_DBMS_NAME, name, sizeof(name), &len))) {
        const QString dbms = QString::fromLatin1(reinterpret_cast<const char*>(name)).toLower();
        if (dbms.contains(QLatin1String("sqlite")))
            return Dialect::SQLite;
        if (dbms.contains(QLatin1String("postgres")))
            return Dialect::PostgreSQL;
    }
    return Dialect::Other;
}

QAtomicInt gConnectionSeq;

std::atomic<bool> gEmbeddedThroughDriver{false};

std::atomic<bool> gServerThroughDriver{false};

// A connection text as a message may show it: the value of a password never.
QString shownSource(const QString& dataSource)
{
    if (!dataSource.contains(QLatin1Char('=')))
        return dataSource;
    QStringList parts = dataSource.split(QLatin1Char(';'));
    for (QString& part : parts) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        if (key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
            key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0)
            part = key + QStringLiteral("=...");
    }
    return parts.join(QLatin1Char(';'));
}

// Every connection object of the process (open or not), in the order they were made.
std::mutex gConnectionsLock;

std::vector<Connection*> gConnections;

}  // namespace

namespace detail {

std::function<void(Connection&)> gWriteGate;
std::atomic<bool> gPartWritesAhead{true};
std::atomic<bool> gNewKeysInStatement{true};

}  // namespace detail

Connection::Connection()
    : name_(QStringLiteral("movrel-conn-%1").arg(gConnectionSeq.fetchAndAddRelaxed(1))),
      cache_(std::make_unique<Cache>())
{
    const std::lock_guard<std::mutex> lock(gConnectionsLock);
    gConnections.push_back(this);
}

Connection::~Connection()
{
    {
        const std::lock_guard<std::mutex> lock(gConnectionsLock);
        std::erase(gConnections, this);
    }
    close();
}

void setEmbeddedFilesThroughDriver(bool throughDriver)
{
    gEmbeddedThroughDriver = throughDriver;
}

void setServerThroughDriver(bool throughDriver)
{
    gServerThroughDriver = throughDriver;
}

void setPartWritesSentAhead(bool ahead)
{
    detail::gPartWritesAhead = ahead;
}

void setNewKeysTakenInStatement(bool inStatement)
{
    detail::gNewKeysInStatement = inStatement;
}

void setWriteGate(std::function<void(Connection&)> gate)
{
    detail::gWriteGate = std::move(gate);
}

std::vector<Connection*> openConnections()
{
    std::vector<Connection*> all;
    {
        const std::lock_guard<std::mutex> lock(gConnectionsLock);
        all = gConnections;
    }
    std::erase_if(all, [](const Connection* c) { return !c->isOpen(); });
    return all;
}

namespace {

// What a connection refused says: a library the server lacks, which a setting of the database or
// of the role loads at every session, with what to install or to clear.
QString cannotOpen(const QString& shown, const QString& serverText)
{
    static const QRegularExpression library(QStringLiteral("could not access file \"([^\"]+)\""));
    const QRegularExpressionMatch m = library.match(serverText);
    if (!m.hasMatch())
        return QStringLiteral("Cannot open the data source %1").arg(shown);
    return QStringLiteral("Cannot open the data source %1: the server has no library \"%2\", which a setting of the "
                          "database or of its user loads at every session. Install on the server the package that "
                          "provides \"%2\" for its release of PostgreSQL, or have the setting cleared by the "
                          "server's administrator (ALTER DATABASE ... RESET session_preload_libraries, ALTER ROLE ... "
                          "RESET session_preload_libraries, or local_preload_libraries the same way)")
        .arg(shown, m.captured(1));
}

// A setting of the role the program connects as (ALTER ROLE ... SET, or the server's own
// configuration) that stops the program's work, named with the statement that clears it: every
// session read-only (nothing can be saved), a statement timeout (an upgrade or a restore cut off
// half-way). A database's own settings, and the role's in the database, go with the sweep.
void refuseStoppingSettings(Connection& conn, const QString& shown)
{
    QStringList said;
    {
        const CatalogPath path(conn);
        Recordset rs = conn.query(QStringLiteral(
            "SELECT s.name, s.setting, s.source, CAST(CURRENT_USER AS pg_catalog.text) FROM pg_catalog.pg_settings s "
            "WHERE (s.name OPERATOR(pg_catalog.=) CAST('default_transaction_read_only' AS pg_catalog.text) "
            "AND s.setting OPERATOR(pg_catalog.=) CAST('on' AS pg_catalog.text)) "
            "OR (s.name OPERATOR(pg_catalog.=) CAST('statement_timeout' AS pg_catalog.text) "
            "AND s.setting OPERATOR(pg_catalog.<>) CAST('0' AS pg_catalog.text)) ORDER BY s.name"));
        while (rs.next()) {
            const QString name = rs.text(0);
            const QString source = rs.text(2);
            const QString role = QLatin1Char('"') + QString(rs.text(3)).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                 QLatin1Char('"');
            const QString what = name == QLatin1String("statement_timeout")
                                     ? QStringLiteral("ends every statement after %1 ms (statement_timeout), which "
                                                      "would cut an upgrade or a restore off half-way")
                                           .arg(rs.text(1))
                                     : QStringLiteral("starts every session read-only (default_transaction_read_only), "
                                                      "so that nothing could be saved");
            if (source == QLatin1String("user"))
                said << QStringLiteral("the server's user %1 %2: have it cleared with ALTER ROLE %1 RESET %3")
                            .arg(role, what, name);
            else if (source == QLatin1String("configuration file") || source == QLatin1String("command line") ||
                     source == QLatin1String("environment variable"))
                said << QStringLiteral("the server %1: have it cleared in its configuration (ALTER SYSTEM RESET %2, "
                                       "then SELECT pg_reload_conf())")
                            .arg(what, name);
        }
    }
    if (said.isEmpty())
        return;
    conn.close();
    throw DbError(QStringLiteral("The data source %1 cannot be worked on: %2. Then start again.")
                      .arg(shown, said.join(QStringLiteral("; "))));
}

// Closes the connection just opened and says that `shown` is no database it can use, with what
// the statement that found it out met.
[[noreturn]] void refuseUnusable(Connection& conn, const QString& shown, const DbError& e)
{
    conn.close();
    throw DbError(QStringLiteral("The data source %1 is not a usable database").arg(shown), e.statement(),
                  e.driverText());
}

// A server lets a statement wait for another workstation's lock for ever; give up after the
// time the embedded database waits, so that the user hears the same on both.
void startServerSession(Connection& conn, const QString& dataSource)
{
    // A session that was not started with the office's search path (a data source of another
    // driver's text, statements the driver was told to run once connected) has already run
    // statements with a path that the database's owner or anyone who could write its settings
    // chose: it is closed before the program sends one.
    QString path;
    try {
        path = conn.scalar(QStringLiteral("SELECT pg_catalog.current_setting('search_path')")).toString();
    } catch (const DbError& e) {
        refuseUnusable(conn, dataSource, e);
    }
    if (QString(path).remove(QLatin1Char(' ')) != QString(pinnedSearchPath()).remove(QLatin1Char(' '))) {
        conn.close();
        throw DbError(QStringLiteral("The data source %1 opened a session on the server whose search path is "
                                     "\"%2\", not the office's \"%3\": it is not used. Register the data source "
                                     "again with the set-up (movrel --setup).")
                          .arg(dataSource, path, pinnedSearchPath()));
    }
    try {
        conn.execute(QStringLiteral("SET lock_timeout = %1").arg(kLockTimeoutMs));
    } catch (const DbError& e) {
        refuseUnusable(conn, shownSource(dataSource), e);
    }
    // An older database's tables, still in `public`, are moved to where the path finds them.
    try {
        refuseStoppingSettings(conn, shownSource(dataSource));
        settleOfficeSchema(conn);
    } catch (const DbError&) {
        conn.close();
        throw;
    }
}

}  // namespace

void Connection::open(const QString& dataSource)
{
    close();
    // A data source is opened on the database it stands for in this program folder, as its
    // registration reads now where that leads there (not as the driver manager may remember it
    // from a registration before, re-registered since within this process).
    const std::optional<QString> located =
        dataSource.contains(QLatin1Char('=')) ? std::nullopt : connectionTextOf(dataSource);
    const QString connectionText = located.value_or(dataSource);
    // A file of the file driver is opened through SQLite's own library, as the driver would open it.
    const std::optional<embedded::FileSettings> file =
        gEmbeddedThroughDriver ? std::nullopt : embedded::fileSettings(connectionText, fileDriverName());
    // A database of the server's driver is reached through the server's own client library.
    const std::optional<server::ServerSettings> onServer =
        file || gServerThroughDriver ||
                settings::GetSetting(QStringLiteral("Odbc"), QStringLiteral("ServerThroughDriver"), QStringLiteral("0")) ==
                    QLatin1String("1")
            ? std::nullopt
            : server::serverSettings(connectionText);
    if (file) {
        QString error;
        embedded::open(cache_->file, *file, error);
        if (!cache_->file.db)
            throw DbError(cannotOpen(shownSource(dataSource), error), {}, error);
        dataSource_ = dataSource;
        dialect_ = Dialect::SQLite;
    } else if (onServer) {
        QString error;
        cache_->server = server::connect(*onServer, error);
        if (!cache_->server) {
            // A password refused is no network's fault: the words say which line would give it.
            if (const std::optional<QString> password = passwordRefusal(error, connectionText))
                throw DbError(*password, {}, error);
            if (detail::serverGone(error))
                throw DbError(QString::fromLatin1(kServerGoneReadMessage), {}, error);
            throw DbError(cannotOpen(shownSource(dataSource), error), {}, error);
        }
        dataSource_ = dataSource;
        dialect_ = Dialect::PostgreSQL;
    } else {
        openThroughDriver(dataSource, connectionText);
    }
    if (dialect_ == Dialect::PostgreSQL)
        startServerSession(*this, dataSource);
    // The driver may open a file that is not a database without complaint: ask it something.
    // The embedded engine keeps the links between tables (rows deleted with the row they belong
    // to) only on a connection that asks for them, as a server always does.
    try {
        if (dialect_ == Dialect::SQLite) {
            scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
            execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        } else {
            scalar(QStringLiteral("SELECT 1"));
        }
    } catch (const DbError& e) {
        refuseUnusable(*this, shownSource(dataSource), e);
    }
}

void Connection::openThroughDriver(const QString& dataSource, const QString& connectionText)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
    // A server session starts with the office's search path, before the driver's first
    // statement. A data source named alone (its registration unread) is opened by its name
    // with the pin added: a driver of embedded files passes over an attribute it does not know.
    const auto [pinKey, pinValue] = serverSessionAttribute();
    db.setDatabaseName(connectionText.contains(QLatin1Char('='))
                           ? withPinnedSession(connectionText)
                           : QStringLiteral("DSN=%1;%2=%3").arg(connectionText, pinKey, pinValue));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10;SQL_ATTR_CONNECTION_TIMEOUT=10"));
    if (!db.open()) {
        const QString text = detail::driverText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        if (const std::optional<QString> password = passwordRefusal(text, connectionText))
            throw DbError(*password, {}, text);
        // Connecting stores nothing: a save that needed the connection says so itself
        // (reconnect).
        if (detail::serverGone(text))
            throw DbError(QString::fromLatin1(kServerGoneReadMessage), {}, text);
        throw DbError(cannotOpen(shownSource(dataSource), text), {}, text);
    }
    dataSource_ = dataSource;
    cache_->dbc = connectionHandle(db);
    dialect_ = detectDialect(cache_->dbc);
}

void Connection::close()
{
    lost_ = false;
    recorder_ = nullptr;
    // A write sent ahead and not yet answered is given up with its transaction.
    dropSent(QStringLiteral("The connection was closed before the server answered the statement"));
    cache_->dropStatements();
    cache_->serverNames.clear();
    if (cache_->server) {
        PQfinish(cache_->server);
        cache_->server = nullptr;
    }
    cache_->serverNamesLeft = false;
    cache_->lockStatement.clear();
    cache_->heldBeforeFirst.clear();
    beginPending_ = false;
    cache_->dbc = nullptr;
    cache_->datetimePrecision = -1;
    embedded::close(cache_->file);
    txDepth_ = 0;
    txStatements_ = 0;
    heldNames_.clear();
    txDoomed_ = false;
    txEnded_.clear();
    if (QSqlDatabase::contains(name_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    dataSource_.clear();
    dialect_ = Dialect::Other;
}

bool Connection::isOpen() const
{
    return lost_ || embedded() || serverLibrary() || (QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen());
}

bool Connection::embedded() const
{
    return cache_->file.db != nullptr;
}

bool Connection::serverLibrary() const
{
    return cache_->server != nullptr;
}

void Connection::reconnect(bool read)
{
    const QString source = dataSource_;
    const Dialect dialect = dialect_;
    const int depth = txDepth_;
    StatementLog* recorder = recorder_;
    // A transaction begun again runs nothing yet: the locks it took (and the parts begun) went
    // with its first statement, which is run again, and go again before it, lest a key be taken
    // or a row be written unlocked on the new connection.
    std::vector<Held> again = std::move(cache_->heldBeforeFirst);
    again.insert(again.end(), cache_->held.begin(), cache_->held.end());
    const QStringList names = heldNames_;
    const int parts = cache_->parts;
    close();
    try {
        open(source);
    } catch (const DbError& e) {
        // Still away: the next statement tries again. The transaction guards still open end
        // the transaction.
        dataSource_ = source;
        dialect_ = dialect;
        lost_ = true;
        txDepth_ = depth;
        recorder_ = recorder;
        if (depth > 0) {
            cache_->heldBeforeFirst = std::move(again);
            heldNames_ = names;
            cache_->parts = parts;
        }
        if (e.message() == QLatin1String(kServerGoneReadMessage))
            throw DbError(QString::fromLatin1(serverGoneMessage(read)), e.statement(), e.driverText());
        throw;
    }
    if (depth > 0) {
        // The transaction had run nothing: it begins again on the new connection.
        openTransaction();
        txDepth_ = depth;
        if (serverLibrary()) {
            cache_->held = std::move(again);
            heldNames_ = names;
            cache_->parts = parts;
        }
    }
    recorder_ = recorder;
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name_, false);
}

bool Connection::tableExists(const QString& table)
{
    const QString wanted = table.toUpper();
    for (const QString& t : tableNames())
        if (t.toUpper() == wanted)
            return true;
    return false;
}

QStringList Connection::tableNames()
{
    if (!isOpen())
        throw DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    if (dialect_ == Dialect::SQLite) {
        QStringList names;
        Recordset rs = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (rs.next())
            names << rs.text(0);
        return names;
    }
    if (dialect_ == Dialect::PostgreSQL) {
        QStringList names;
        // From the catalog itself, under its own path, every operator named by its schema: the
        // start reads the table list before it sweeps what the database holds.
        const CatalogPath path(*this);
        Recordset rs = query(QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c "
                                            "JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
                                            "WHERE n.nspname OPERATOR(pg_catalog.=) %1 "
                                            "AND c.relkind OPERATOR(pg_catalog.=) ANY (CAST('{r,p}' AS pg_catalog.\"char\"[])) "
                                            "ORDER BY c.relname")
                                 .arg(officeSchemaLiteral()));
        while (rs.next())
            names << rs.text(0);
        return names;
    }
    return database().tables(QSql::Tables);
}

QStringList Connection::columnNames(const QString& table)
{
    Recordset rs = query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(detail::requireIdentifier(table)));
    return rs.columnNames();
}

}  // namespace db
