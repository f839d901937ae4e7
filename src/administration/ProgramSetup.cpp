#include "administration/ProgramSetup.h"

#include "platform/db.h"
#include "platform/files.h"
#include "platform/odbc_dsn.h"
#include "platform/schema.h"
#include "reference/reloads.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace setup {

namespace {

constexpr const char* kIncompleteMarker = ".setup-incomplete";

QString markerPath(const QString& folder)
{
    return folder + QLatin1Char('/') + QLatin1String(kIncompleteMarker);
}

[[noreturn]] void fail(const QString& message)
{
    throw SetupError(SetupError::Failed, message);
}

void copyTree(const QString& from, const QString& to)
{
    QDir source(from);
    if (!source.exists())
        fail(QStringLiteral("The shipped data folder %1 does not exist.").arg(from));
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = source.relativeFilePath(path);
        if (QFileInfo(rel).fileName().startsWith(QLatin1Char('.')))
            continue;
        const QString target = to + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(path, target))
            fail(QStringLiteral("Cannot copy %1 to %2.").arg(path, target));
    }
}

void writeOneLine(const QString& path, const QString& line)
{
    try {
        files::writeLines(path, {line});
    } catch (const files::FileError& e) {
        fail(e.description());
    }
}

// A new database gets the code lists that ship beside the program, as an upgraded one got them
// from its upgrade: the combos and look-ups are usable from the first start.
void loadCodeLists(db::Connection& conn, schema::DataSource source, const QString& folder)
{
    using Reload = bool (*)(db::Connection&);
    std::vector<Reload> reloads;
    if (source == schema::DataSource::MovrelB)
        reloads = {reference::ReloadBusinessCodeTable, reference::ReloadCountries, reference::ReloadClaimCodes,
                   reference::ReloadBankCodes, reference::ImportPublicRulings};
    else if (source == schema::DataSource::MovrelP)
        reloads = {reference::ReloadBusinessCodeTable, reference::ReloadCountries, reference::ReloadClaimCodes};
    if (reloads.empty())
        return;
    // The lists are read from the program folder being set up.
    struct FolderScope {
        QString previous = files::programFolder();
        explicit FolderScope(const QString& f) { files::setProgramFolder(f); }
        ~FolderScope() { files::setProgramFolder(previous); }
    } scope(folder);
    db::Transaction tx(conn);
    bool complete = true;
    for (Reload reload : reloads)
        complete = reload(conn) && complete;
    tx.commit();
    if (!complete)
        fail(QStringLiteral("The code lists in %1 could not all be loaded.").arg(folder));
}

// The folder's path goes into connection texts and into the ODBC ini file, each database's
// path beside it: characters that cannot travel there are refused before anything is made.
std::optional<QString> unusableFolder(const QString& folder)
{
    const auto refusal = [&](const QString& why) {
        return QStringLiteral(
                   "The folder %1 cannot be a program folder: %2. Choose a folder whose name has no "
                   "\";\", \"{\", \"}\", line end or letters beyond Western European ones.")
            .arg(folder, why);
    };
    if (const auto reason = db::unsafeConnectionValue(folder))
        return refusal(*reason);
    // MovrelB.ini, which names the main database for every start, is a Windows-1252 file: a
    // folder it cannot spell would set up a program that never starts.
    if (files::fromCp1252(files::toCp1252(folder)) != folder)
        return refusal(QStringLiteral("its name has characters outside the Windows-1252 code page, in which the "
                                      "program's own files are written"));
    return std::nullopt;
}

struct Target {
    schema::DataSource source;
    QString dsn;
    QString location;  // file path, or database name on the server
};

}  // namespace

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
    return o;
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
    return text;
}

QString shippedDataFolder()
{
    const QString env = QString::fromLocal8Bit(qgetenv("MOVREL_DATA_DIR"));
    if (!env.isEmpty())
        return env;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
        if (QFileInfo(beside).isDir())
            return beside;
    }
    return QStringLiteral(MOVREL_SOURCE_DATA_DIR);
}

QString databaseFilePath(const QString& folder, const QString& dsn)
{
    return folder + QStringLiteral("/Database/") + dsn + QStringLiteral(".sqlite");
}

void setUpProgramFolder(const QString& folderArg, const std::optional<ServerOptions>& server,
                        const std::function<void(const QString&)>& log)
{
    auto say = [&](const QString& line) {
        if (log)
            log(line);
    };
    const QString folder = QDir(folderArg).absolutePath();
    if (const auto reason = unusableFolder(folder))
        throw SetupError(SetupError::Refused, *reason);
    const bool repairing = QFileInfo::exists(markerPath(folder));

    std::vector<Target> targets;
    for (schema::DataSource ds : schema::allDataSources()) {
        const QString dsn = schema::dsnName(ds);
        targets.push_back({ds, dsn, server ? server->databaseName(dsn) : databaseFilePath(folder, dsn)});
    }

    // Never overwrite databases that a finished set-up made.
    if (!repairing && !server) {
        for (const Target& t : targets)
            if (QFileInfo::exists(t.location))
                throw SetupError(SetupError::Refused,
                                 QStringLiteral("%1 already holds the database %2; set-up leaves existing databases alone.")
                                     .arg(folder, t.location));
    }

    if (!QDir().mkpath(folder) || !QDir().mkpath(folder + QStringLiteral("/Database")))
        fail(QStringLiteral("Cannot create the program folder %1.").arg(folder));
    {
        QFile marker(markerPath(folder));
        if (!marker.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Cannot write in the program folder %1: %2").arg(folder, marker.errorString()));
    }
    if (repairing)
        say(QStringLiteral("An earlier set-up of %1 stopped half-way: doing it again.").arg(folder));

    say(QStringLiteral("Copying the shipped data from %1").arg(shippedDataFolder()));
    copyTree(shippedDataFolder(), folder);

    if (server) {
        db::Connection admin;
        try {
            admin.open(server->connectionText(QStringLiteral("postgres")));
        } catch (const db::DbError& e) {
            fail(QStringLiteral("Cannot reach the PostgreSQL server %1:%2: %3").arg(server->host).arg(server->port).arg(e.description()));
        }
        for (const Target& t : targets) {
            const bool exists =
                admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {t.location}).toLongLong() > 0;
            if (exists && !repairing)
                throw SetupError(SetupError::Refused,
                                 QStringLiteral("The server already holds the database %1; set-up leaves existing databases alone.")
                                     .arg(t.location));
            try {
                if (exists)
                    admin.execute(QStringLiteral("DROP DATABASE %1").arg(t.location));
                admin.execute(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8'").arg(t.location));
            } catch (const db::DbError& e) {
                fail(QStringLiteral("Cannot create the database %1: %2").arg(t.location, e.description()));
            }
        }
    }

    for (const Target& t : targets) {
        say(QStringLiteral("Creating %1 (%2)").arg(t.dsn, t.location));
        db::Connection conn;
        try {
            if (server) {
                conn.open(server->connectionText(t.location));
            } else {
                QFile::remove(t.location);
                db::openDatabaseFile(conn, t.location, true);
            }
            schema::createDatabase(conn, t.source);
            loadCodeLists(conn, t.source, folder);
        } catch (const db::DbError& e) {
            fail(QStringLiteral("Cannot create the database %1: %2").arg(t.location, e.description()));
        }
    }

    say(QStringLiteral("Registering the ODBC data sources in %1").arg(db::userOdbcIniPath()));
    auto registerOne = [&](const QString& dsn, const QString& location) {
        QString error;
        db::DsnAttributes attributes;
        QString driver;
        if (server) {
            driver = server->driver;
            attributes = {{QStringLiteral("Servername"), server->host},
                          {QStringLiteral("Port"), QString::number(server->port)},
                          {QStringLiteral("Database"), location}};
            if (!server->user.isEmpty())
                attributes.push_back({QStringLiteral("Username"), server->user});
        } else {
            driver = db::fileDriverName();
            attributes = db::fileDsnAttributes(location);
        }
        if (!db::registerDsn(dsn, driver, attributes, &error))
            fail(QStringLiteral("Cannot register the data source %1: %2").arg(dsn, error));
    };
    for (const Target& t : targets)
        registerOne(t.dsn, t.location);
    registerOne(QString::fromLatin1(schema::kReportDsn), targets.front().location);

    auto mainLocation = [&](schema::DataSource ds) {
        for (const Target& t : targets)
            if (t.source == ds)
                return server ? QStringLiteral("postgresql://%1:%2/%3").arg(server->host).arg(server->port).arg(t.location)
                              : t.location;
        return QString();
    };
    writeOneLine(folder + QStringLiteral("/MovrelB.ini"), mainLocation(schema::DataSource::MovrelB));
    writeOneLine(folder + QStringLiteral("/MovrelP.ini"), mainLocation(schema::DataSource::MovrelP));
    writeOneLine(folder + QStringLiteral("/UserId.ini"), QString::fromLatin1(kFirstUserId));

    // The rights checker's set-up reads Quenda.ini in the folder above the program folder; it
    // may be shared by several program folders, so an existing one is kept.
    const QString quenda = QFileInfo(folder + QStringLiteral("/../Quenda.ini")).absoluteFilePath();
    if (!QFileInfo::exists(quenda)) {
        writeOneLine(quenda, QStringLiteral("QUENDARIS"));
        say(QStringLiteral("Wrote %1 (read by the rights checker).").arg(quenda));
    }

    if (!QFile::remove(markerPath(folder)))
        fail(QStringLiteral("Cannot finish the set-up of %1.").arg(folder));
    say(QStringLiteral("Program folder %1 is ready; user id %2.").arg(folder, QString::fromLatin1(kFirstUserId)));
}

}  // namespace setup
