#include "platform/db/odbc_dsn.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/db/server_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>


namespace db {

QString readDsnValue(const QString& dsnName, const QString& key)
{
    const std::optional<DsnAttributes> entries = readDsnEntries(dsnName);
    if (!entries)
        return {};
    if (key.isEmpty())
        return QStringLiteral("[section]");
    for (const auto& [name, value] : *entries)
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool dsnExists(const QString& dsnName)
{
    return !readDsnValue(dsnName, QString()).isEmpty();
}

namespace {

// The user's ODBC file as lines, each section (a data source, or the driver manager's own) with
// the lines under it; what stands before the first section is kept with an empty name.
struct IniSection {
    QString name;
    QList<QByteArray> lines;  // the header first, for a named section
};

std::vector<IniSection> iniSections(const QByteArray& bytes)
{
    std::vector<IniSection> sections(1);
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QByteArray& line : lines) {
        const QByteArray t = line.trimmed();
        if (t.startsWith('[') && t.endsWith(']')) {
            sections.push_back({QString::fromLocal8Bit(t.mid(1, t.size() - 2)).trimmed(), {line}});
            continue;
        }
        sections.back().lines << line;
    }
    return sections;
}

QByteArray iniBytes(const std::vector<IniSection>& sections)
{
    QByteArray out;
    for (const IniSection& s : sections)
        for (const QByteArray& line : s.lines)
            out += line + '\n';
    return out;
}

// Rewrites the user's ODBC file with the data source `dsnName` replaced by `section` (removed,
// when it is empty), every other program's entry kept as it stands. The file is written whole
// beside itself and renamed over the old one: a write that fails leaves the file as it was.
bool rewriteUserIni(const std::vector<std::pair<QString, QList<QByteArray>>>& replacements, QString* error)
{
    QString path = userOdbcIniPath();
    // A link is followed: the file it names is the one rewritten, the link stays.
    if (const QString target = QFileInfo(path).canonicalFilePath(); !target.isEmpty())
        path = target;
    try {
        std::vector<IniSection> sections = iniSections(QFileInfo::exists(path) ? files::readBytes(path) : QByteArray());
        for (const auto& [dsnName, section] : replacements) {
            std::vector<IniSection> kept;
            bool placed = false;
            for (IniSection& s : sections) {
                if (!s.name.isNull() && !kept.empty() && s.name.compare(dsnName, Qt::CaseInsensitive) == 0) {
                    if (!placed && !section.isEmpty())
                        kept.push_back({dsnName, section});
                    placed = true;
                    continue;
                }
                kept.push_back(std::move(s));
            }
            if (!placed && !section.isEmpty()) {
                // A blank line between the sections, as the driver manager writes them.
                if (kept.size() > 1 || !kept.front().lines.isEmpty())
                    if (!kept.back().lines.isEmpty() && !kept.back().lines.last().trimmed().isEmpty())
                        kept.back().lines << QByteArray();
                kept.push_back({dsnName, section});
            }
            sections = std::move(kept);
        }
        files::writeFile(path, iniBytes(sections), files::Holds::ProgramFile);
    } catch (const files::FileError& e) {
        if (error)
            *error = e.description();
        return false;
    }
    return true;
}

}  // namespace

bool registerDsns(const std::vector<DsnRegistration>& registrations, QString* error)
{
    std::vector<std::pair<QString, QList<QByteArray>>> sections;
    std::vector<DsnAttributes> written;
    for (const DsnRegistration& r : registrations) {
        // A line end in a value would write a broken ini file (or an entry of its own choosing).
        QStringList values{r.dsn, r.driver};
        for (const auto& [key, v] : r.attributes)
            values << key << v;
        for (const QString& value : values) {
            if (const auto reason = unsafeConnectionValue(value)) {
                if (error)
                    *error = *reason;
                return false;
            }
        }
        DsnAttributes entries{{QStringLiteral("Driver"), r.driver}};
        entries.insert(entries.end(), r.attributes.begin(), r.attributes.end());
        QList<QByteArray> section{'[' + r.dsn.toLocal8Bit() + ']'};
        for (const auto& [key, value] : entries)
            section << key.toLocal8Bit() + '=' + value.toLocal8Bit();
        section << QByteArray();
        sections.emplace_back(r.dsn, section);
        written.push_back(std::move(entries));
    }
    if (!rewriteUserIni(sections, error))
        return false;
    // What was written is what the file reads now, or the data sources are not registered.
    for (size_t i = 0; i < registrations.size(); ++i) {
        if (readDsnEntries(registrations[i].dsn) != std::optional<DsnAttributes>(written[i])) {
            if (error)
                *error = QStringLiteral("the ODBC file %1 does not read back as it was written").arg(userOdbcIniPath());
            return false;
        }
    }
    return true;
}

bool registerDsn(const QString& dsnName, const QString& driverName, const DsnAttributes& attributes, QString* error)
{
    return registerDsns({{dsnName, driverName, attributes}}, error);
}

bool removeDsn(const QString& dsnName, QString* error)
{
    return rewriteUserIni({{dsnName, {}}}, error) && !dsnExists(dsnName);
}

DsnAttributes fileDsnAttributes(const QString& databasePath)
{
    // Without a time-out a locked database file waits for minutes; without NoCreat a missing
    // file would silently become a new, empty database.
    return {{QStringLiteral("Database"), databasePath},
            {QStringLiteral("Timeout"), QString::number(kLockTimeoutMs)},
            {QStringLiteral("NoCreat"), QStringLiteral("1")}};
}

void openDatabaseFile(Connection& conn, const QString& path, bool create)
{
    if (const auto reason = unsafeConnectionValue(path))
        throw DbError(QStringLiteral("The database path cannot be used: %1").arg(*reason));
    // A new database file holds password hashes and taxpayers: it is its owner's alone, and the
    // engine gives its journal and log files the same mode.
    if (create && !QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("Cannot create the database file %1: %2").arg(path, f.errorString()));
        f.close();
        f.setPermissions(files::newFileMode(QFileInfo(path).absolutePath()));
    }
    conn.open(databaseFileConnectionText(path, create));
}

QString databaseFileConnectionText(const QString& path, bool create)
{
    return QStringLiteral("DRIVER={%1};Database=%2;Timeout=%3;NoCreat=%4")
        .arg(fileDriverName(), fileDatabaseText(path), QString::number(kLockTimeoutMs),
             create ? QStringLiteral("0") : QStringLiteral("1"));
}

const DsnAttributes& serverDriverSettings()
{
    static const DsnAttributes settings{{QStringLiteral("Protocol"), QStringLiteral("7.4-0")}, serverSessionAttribute()};
    return settings;
}

std::optional<msgbox::Box> RegisterAccessDsn(const QString& dsnName, const QString& driverName,
                                             const QString& databasePath, int request)
{
    const QString registered = readDsnValue(dsnName, QStringLiteral("Database"));
    const bool act = (request == ODBC_REMOVE_DSN_REQUEST && !registered.isEmpty()) ||
                     (request == ODBC_ADD_DSN_REQUEST && registered.isEmpty()) ||
                     (request == ODBC_ADD_DSN_REQUEST && databasePath.trimmed() != registered.trimmed());
    if (!act)
        return std::nullopt;
    // Removing a registration needs no file: it is most often removed because the file is gone.
    if (request == ODBC_ADD_DSN_REQUEST && !QFileInfo(databasePath).isFile())
        return msgbox::Box{QStringLiteral("Database file doesn't exist !"), msgbox::vbCritical | msgbox::vbOKOnly,
                           QString()};
    QString error;
    const bool done = request == ODBC_ADD_DSN_REQUEST
                          ? registerDsn(dsnName, driverName, fileDsnAttributes(databasePath), &error)
                          : removeDsn(dsnName, &error);
    if (!done) {
        if (error.isEmpty())
            error = QStringLiteral("the ODBC file %1 could not be written").arg(userOdbcIniPath());
        return msgbox::Box{
            QStringLiteral("The data source %1 could not be %2: %3")
                .arg(dsnName,
                     request == ODBC_ADD_DSN_REQUEST ? QStringLiteral("registered") : QStringLiteral("removed"), error),
            msgbox::vbCritical | msgbox::vbOKOnly, QString()};
    }
    return std::nullopt;
}

}  // namespace db
