#include "administration/DataSources.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"

#include <QDir>
#include <QFileInfo>

namespace setup {

namespace {

using schema::DataSource;

QString comparablePath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The database a line of MovrelB.ini or MovrelP.ini names, as a binding of `dsn`.
DataSourceBinding bindingOfLine(const QString& dsn, const QString& line)
{
    DataSourceBinding b;
    b.dsn = dsn;
    QString database;
    if (auto server = ServerOptions::fromLocation(line, &database)) {
        b.server = server;
        b.location = database;
    } else {
        b.location = line.trimmed();
    }
    return b;
}

// The database of `dsn` that belongs with `anchor` (the binding of `anchorDsn`): the file of
// that name in the same folder, or the database of the same prefix on the same server.
std::optional<DataSourceBinding> besides(const DataSourceBinding& anchor, const QString& anchorDsn, const QString& dsn)
{
    DataSourceBinding b;
    b.dsn = dsn;
    b.server = anchor.server;
    if (!anchor.server) {
        b.location = QFileInfo(anchor.location).absolutePath() + QLatin1Char('/') + dsn + QStringLiteral(".sqlite");
        return b;
    }
    const QString suffix = QLatin1Char('_') + anchorDsn.toLower();
    if (!anchor.location.toLower().endsWith(suffix))
        return std::nullopt;  // not named by the set-up: its neighbours cannot be told
    ServerOptions server = *anchor.server;
    server.prefix = anchor.location.left(anchor.location.size() - suffix.size());
    b.server = server;
    b.location = server.databaseName(dsn);
    return b;
}

std::optional<QString> firstLine(const QString& path)
{
    try {
        const QString line = files::readFirstLine(path).trimmed();
        if (!line.isEmpty())
            return line;
    } catch (const files::FileError&) {
    }
    return std::nullopt;
}

}  // namespace

QString DataSourceBinding::describe() const
{
    return server ? server->location(location) : location;
}

namespace {

db::DsnRegistration registrationOf(const DataSourceBinding& b)
{
    db::DsnRegistration r;
    r.dsn = b.dsn;
    if (b.server) {
        r.driver = b.server->driver;
        r.attributes = {{QStringLiteral("Servername"), b.server->host},
                        {QStringLiteral("Port"), QString::number(b.server->port)},
                        {QStringLiteral("Database"), b.location}};
        if (!b.server->user.isEmpty())
            r.attributes.push_back({QStringLiteral("Username"), b.server->user});
        for (const auto& setting : db::serverDriverSettings())
            r.attributes.push_back(setting);
    } else {
        r.driver = db::fileDriverName();
        r.attributes = db::fileDsnAttributes(b.location);
    }
    return r;
}

}  // namespace

void registerDataSource(const DataSourceBinding& b)
{
    registerDataSources({b});
}

void registerDataSources(const std::vector<DataSourceBinding>& bindings)
{
    // A re-registration replaces the entry whole, in one write of the file: a server's keys must
    // not linger on a data source that now leads to a file, nor the other way round. Several are
    // written in the same one, so that the account's data sources never lead partly elsewhere.
    std::vector<db::DsnRegistration> registrations;
    QStringList names;
    for (const DataSourceBinding& b : bindings) {
        registrations.push_back(registrationOf(b));
        names << b.dsn;
    }
    QString error;
    if (!db::registerDsns(registrations, &error))
        throw SetupError(SetupError::Failed, QStringLiteral("Cannot register the data source%1 %2: %3")
                                                 .arg(names.size() > 1 ? QStringLiteral("s") : QString(),
                                                      names.join(QStringLiteral(", ")), error));
}

namespace {

QString entry(const db::DsnAttributes& entries, const char* key)
{
    for (const auto& [name, value] : entries)
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// Where a registration, as its entries read, leads when that is not the binding's database.
std::optional<QString> leadsElsewhere(const DataSourceBinding& b, const db::DsnAttributes& entries)
{
    const QString database = entry(entries, "Database");
    const QString host = entry(entries, "Servername");
    if (host.isEmpty()) {
        if (!b.server && comparablePath(database) == comparablePath(b.location))
            return std::nullopt;
        return database.isEmpty() ? QStringLiteral("no database") : database;
    }
    ServerOptions registered;
    registered.host = host;
    registered.port = entry(entries, "Port").toInt();
    if (registered.port == 0)
        registered.port = 5432;
    registered.user = entry(entries, "Username");
    const bool same = b.server && registered.host.compare(b.server->host, Qt::CaseInsensitive) == 0 &&
                      registered.port == b.server->port && database.compare(b.location, Qt::CaseInsensitive) == 0 &&
                      (b.server->user.isEmpty() || registered.user == b.server->user);
    if (same)
        return std::nullopt;
    return registered.location(database);
}

}  // namespace

std::optional<QString> registeredElsewhere(const DataSourceBinding& b)
{
    const std::optional<db::DsnAttributes> entries = db::readDsnEntries(b.dsn);
    if (!entries)
        return QStringLiteral("not registered");
    return leadsElsewhere(b, *entries);
}

QString connectionText(const DataSourceBinding& b)
{
    const QStringList values =
        b.server ? QStringList{b.location, b.server->host, b.server->user} : QStringList{b.location};
    for (const QString& value : values)
        if (const auto reason = db::unsafeConnectionValue(value))
            throw db::DbError(QStringLiteral("The database %1 of the data source %2 cannot be opened: %3")
                                  .arg(b.describe(), b.dsn, *reason));
    if (b.server)
        return b.server->connectionText(b.location);
    QStringList parts{QStringLiteral("DRIVER={%1}").arg(db::fileDriverName())};
    for (const auto& [key, value] : db::fileDsnAttributes(b.location))
        parts << key + QLatin1Char('=') + (key == QLatin1String("Database") ? db::fileDatabaseText(value) : value);
    return parts.join(QLatin1Char(';'));
}

std::vector<DataSourceBinding> folderBindings(const QString& folder)
{
    std::vector<DataSourceBinding> out;
    const QString b = schema::dsnName(DataSource::MovrelB);
    const QString p = schema::dsnName(DataSource::MovrelP);
    if (const auto line = firstLine(folder + QStringLiteral("/MovrelB.ini"))) {
        const DataSourceBinding main = bindingOfLine(b, *line);
        out.push_back(main);
        DataSourceBinding report = main;
        report.dsn = QString::fromLatin1(schema::kReportDsn);
        out.push_back(report);
        for (DataSource ds : {DataSource::MovrelCaB, DataSource::Quendaris, DataSource::EFilingSystem})
            if (auto other = besides(main, b, schema::dsnName(ds)))
                out.push_back(*other);
    }
    if (const auto line = firstLine(folder + QStringLiteral("/MovrelP.ini"))) {
        const DataSourceBinding partnership = bindingOfLine(p, *line);
        out.push_back(partnership);
        if (auto other = besides(partnership, p, schema::dsnName(DataSource::MovrelCaP)))
            out.push_back(*other);
    }
    return out;
}

std::vector<DataSourceBinding> officeDatabases(const QString& folder)
{
    const std::vector<DataSourceBinding> bindings = folderBindings(folder);
    std::vector<DataSourceBinding> out;
    for (DataSource ds : schema::allDataSources())
        for (const DataSourceBinding& b : bindings)
            if (b.dsn == schema::dsnName(ds))
                out.push_back(b);
    return out;
}

std::optional<QString> folderConnectionText(const QString& folder, const QString& dsn)
{
    for (const DataSourceBinding& b : folderBindings(folder)) {
        if (b.dsn.compare(dsn, Qt::CaseInsensitive) != 0)
            continue;
        // The registration, read once, is taken as it stands where it leads to the folder's own
        // database (it may carry settings of the office's own); elsewhere, the folder's database
        // is opened without it.
        const std::optional<db::DsnAttributes> entries = db::readDsnEntries(b.dsn);
        if (entries && !leadsElsewhere(b, *entries))
            if (std::optional<QString> registered = db::registeredConnectionText(b.dsn))
                return registered;
        return connectionText(b);
    }
    return std::nullopt;
}

std::vector<MisdirectedSource> misdirectedSources(const std::vector<DataSourceBinding>& bindings)
{
    std::vector<MisdirectedSource> out;
    for (const DataSourceBinding& b : bindings) {
        // A data source that is not registered leads to no one's data; the start-up's own
        // messages tell about it when it is needed.
        if (!db::dsnExists(b.dsn))
            continue;
        if (auto elsewhere = registeredElsewhere(b))
            out.push_back({b, *elsewhere});
    }
    return out;
}

}  // namespace setup

bool CheckProgramFolderDataSources(const msgbox::Ask& ask)
{
    const QString folder = files::programFolder();
    const std::vector<setup::MisdirectedSource> wrong = setup::misdirectedSources(setup::folderBindings(folder));
    if (wrong.empty())
        return true;
    QString list;
    for (const setup::MisdirectedSource& m : wrong)
        list += QStringLiteral("%1 leads to %2\n    this folder's: %3\n").arg(m.binding.dsn, m.registered, m.binding.describe());
    const QString question =
        QStringLiteral("The data sources of this account do not lead to the databases of the program folder %1 "
                       "(ODBC file %2):\n\n%3\nPoint these data sources at this folder's databases?\n"
                       "No ends Movrel Ombri without opening any database.")
            .arg(folder, db::userOdbcIniPath(), list);
    if (ask({question, msgbox::vbYesNo | msgbox::vbExclamation | msgbox::vbDefaultButton2, msgbox::kCaution}) !=
        msgbox::vbYes)
        return false;
    try {
        for (const setup::MisdirectedSource& m : wrong)
            setup::registerDataSource(m.binding);
    } catch (const setup::SetupError& e) {
        ask({e.message() + QStringLiteral("\n\nMovrel Ombri will now exit."), msgbox::vbCritical, QString()});
        return false;
    }
    return true;
}

void LeadConnectionsToProgramFolder()
{
    db::setDataSourceLocator(
        [](const QString& dsn) { return setup::folderConnectionText(files::programFolder(), dsn); });
}
