// The office's own user on a server: its name as a statement takes it, and its password kept in
// this workstation's password file, where the server's client library reads it.

#include "administration/office_user.h"

#include "session/ServerOptions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace setup {

// A role's name as a statement takes it, quoted.
QString quotedRoleName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Where the server's client library reads this workstation's passwords: PGPASSFILE, or ~/.pgpass.
QString passwordFilePath()
{
    const QString env = QString::fromLocal8Bit(qgetenv("PGPASSFILE"));
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : env;
}

// Puts the user's password for the server first in the password file, read by the owner alone
// (the client library ignores a file others may read): a line left there for an earlier user of
// that name would otherwise be read before it.
void keepPassword(const ServerOptions& server, const QString& user, const QString& password)
{
    const auto field = [](QString v) {
        return v.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char(':'), QStringLiteral("\\:"));
    };
    const QString path = passwordFilePath();
    QByteArray old;
    if (QFile in(path); in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            throw SetupError(SetupError::Failed, QStringLiteral("Cannot read the password file %1: %2").arg(path, in.errorString()));
        old = in.readAll();
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw SetupError(SetupError::Failed, QStringLiteral("Cannot write the password file %1: %2").arg(path, out.errorString()));
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString line = QStringLiteral("%1:%2:*:%3:%4\n").arg(field(server.host)).arg(server.port).arg(field(user), password);
    out.write(line.toUtf8());
    out.write(old);
    if (!out.commit())
        throw SetupError(SetupError::Failed, QStringLiteral("Cannot write the password file %1: %2").arg(path, out.errorString()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace setup
