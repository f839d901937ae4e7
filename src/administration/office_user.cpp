// The office's own user on a server: its name as a statement takes it, and its password kept in
// this workstation's password file, where the server's client library reads it.

#include "administration/office_user.h"

#include "session/ServerOptions.h"

#include "platform/db/db.h"
#include "platform/db/server_session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace setup {

// A role's name as a statement takes it, quoted.
QString quotedRoleName(const QString& name)
{
    return db::quotedIdentifier(name);
}

// Where the server's client library reads this workstation's passwords: PGPASSFILE, or ~/.pgpass.
QString passwordFilePath()
{
    return db::passwordFilePath();
}

namespace {

// The password file's line, its fields escaped as the client library reads them.
QString passwordLine(const ServerOptions& server, const QString& user, const QString& password)
{
    const auto field = [](QString v) {
        return v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char(':'), QStringLiteral("\\:"));
    };
    return QStringLiteral("%1:%2:*:%3:%4").arg(field(server.host)).arg(server.port).arg(field(user), password);
}

// The file's contents, or nothing where it is not there yet.
QByteArray readPasswordFile(const QString& path)
{
    QFile in(path);
    if (!in.exists())
        return {};
    if (!in.open(QIODevice::ReadOnly))
        throw SetupError(SetupError::Failed, QStringLiteral("Cannot read the password file %1: %2").arg(path, in.errorString()));
    return in.readAll();
}

// Writes the file whole (beside itself, then renamed over it), read by its owner alone: the client
// library ignores a file that others may read.
void writePasswordFile(const QString& path, const QByteArray& contents)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw SetupError(SetupError::Failed, QStringLiteral("Cannot write the password file %1: %2").arg(path, out.errorString()));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(contents);
    if (!out.commit())
        throw SetupError(SetupError::Failed, QStringLiteral("Cannot write the password file %1: %2").arg(path, out.errorString()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void refuseUnwritablePasswordFile()
{
    if (const std::optional<QString> why = whyPasswordFileCannotBeWritten())
        throw SetupError(SetupError::Refused, *why);
}

}  // namespace

std::optional<QString> whyPasswordFileCannotBeWritten()
{
    const QString path = passwordFilePath();
    const auto refusal = [&](const QString& why) {
        return QStringLiteral("The password file %1, where the server's client library reads this workstation's "
                              "passwords, %2. The set-up keeps the office's own password there; nothing was made. "
                              "Make %1 a plain file of this account's own (mode 600), or name another with "
                              "PGPASSFILE, then set up again.")
            .arg(path, why);
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        // Followed, it would have the office's password written into whatever file it names.
        if (S_ISLNK(st.st_mode))
            return refusal(QStringLiteral("is a symbolic link (to %1), which the set-up does not write through")
                               .arg(QFileInfo(path).symLinkTarget()));
        if (!S_ISREG(st.st_mode))
            return refusal(QStringLiteral("is no plain file (a folder, say), which the client library does not read"));
        if (st.st_uid != ::geteuid()) {
            const struct passwd* pw = ::getpwuid(st.st_uid);
            return refusal(QStringLiteral("belongs to another user (%1), not to this account")
                               .arg(pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(st.st_uid)));
        }
        if (::access(name.constData(), R_OK | W_OK) != 0)
            return refusal(QStringLiteral("cannot be read and written: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    } else if (errno != ENOENT) {
        return refusal(QStringLiteral("cannot be looked at: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    }
    // The file is written beside itself and renamed over it: its folder takes a new file.
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return refusal(QStringLiteral("cannot be written: %1").arg(probe.errorString()));
    probe.cancelWriting();
    return std::nullopt;
}

// Puts the user's password for the server first in the password file: a line left there for an
// earlier user of that name would otherwise be read before it.
QString keepPassword(const ServerOptions& server, const QString& user, const QString& password)
{
    refuseUnwritablePasswordFile();
    const QString path = passwordFilePath();
    const QByteArray old = readPasswordFile(path);
    const QString line = passwordLine(server, user, password);
    writePasswordFile(path, (line + QLatin1Char('\n')).toUtf8() + old);
    return line;
}

void forgetPassword(const QString& line)
{
    refuseUnwritablePasswordFile();
    const QString path = passwordFilePath();
    QList<QByteArray> lines = readPasswordFile(path).split('\n');
    const qsizetype at = lines.indexOf(line.toUtf8());
    if (at < 0)
        return;
    lines.removeAt(at);
    writePasswordFile(path, lines.join('\n'));
}

void closeDatabaseToOthers(db::Connection& admin, const QString& database, const QString& role)
{
    admin.execute(QStringLiteral("REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC").arg(database));
    admin.execute(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(database, quotedRoleName(role)));
}

}  // namespace setup
