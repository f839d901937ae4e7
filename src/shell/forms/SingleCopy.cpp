#include "shell/forms/SingleCopy.h"

#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace single_copy {

namespace {

// The channel through which a later copy of the same account asks the owner to come forward:
// named after the folder and the account, so that other accounts never reach it.
QString channelName(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir(folder).absolutePath() : canonical).toUtf8() + '\n' +
                           QByteArray::number(static_cast<qulonglong>(::getuid()));
    return QStringLiteral("movrel-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

const QByteArray kBringForward("bring-forward\n");

// Why the lock file of `folder` could not be made although no copy holds it: the folder is not
// there, or a file cannot be written in it (a full disk, above all). Asks the file system by
// writing a little, as the lock file does.
QString whyNotClaimed(const QString& folder, const QString& shown)
{
    const QString title = QString::fromLatin1(kProductTitle);
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("%1 cannot start: the program folder %2 does not exist.\n\nStart it on the folder "
                              "that holds its databases (--folder DIR), or set up a new program folder there first "
                              "(--setup %2).")
            .arg(title, shown);
    if (!info.isDir())
        return QStringLiteral("%1 cannot start: the program folder %2 is a file, not a folder.\n\nStart it on the "
                              "folder that holds its databases (--folder DIR).")
            .arg(title, shown);
    int error = 0;
    {
        QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".movrel-probe-XXXXXX")));
        errno = 0;
        if (!probe.open()) {
            error = errno;
        } else {
            const QByteArray bytes(4096, '\n');
            if (::write(probe.handle(), bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size() ||
                ::fsync(probe.handle()) != 0)
                error = errno;
        }
    }
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("%1 cannot start: the disk of the program folder %2 is full, so nothing can be saved "
                              "there.\n\nFree some space on that disk (or ask whoever keeps it to), then start "
                              "the program again. Nothing has been changed.")
            .arg(title, shown);
    return QStringLiteral("%1 cannot start: it cannot write its lock file in the program folder %2 (%3).\n\nMake "
                          "sure the folder can be written to, then start the program again.")
        .arg(title, shown,
             error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the cause is not known"));
}

}  // namespace

ProgramFolderClaim::ProgramFolderClaim() = default;

ProgramFolderClaim::~ProgramFolderClaim()
{
    release();
}

QString ProgramFolderClaim::lockPath(const QString& folder)
{
    return QDir(folder).absoluteFilePath(QStringLiteral("Movrel.lock"));
}

void ProgramFolderClaim::release()
{
    if (server_)
        server_->close();
    server_.reset();
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

Start ProgramFolderClaim::claim(const QString& folder, std::function<void()> bringForward)
{
    release();
    auto lock = std::make_unique<QLockFile>(lockPath(folder));
    // Only a copy that still runs holds the folder: a lock left by one that was killed on this
    // workstation is stale at once, and one held from another workstation never goes stale by
    // its age alone (a copy may run for days).
    lock->setStaleLockTime(0);
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    const bool locked = lock->tryLock(0);
    // No copy holds the folder, yet the lock file could not be made: say what failed and end,
    // rather than take it for a copy that runs somewhere.
    if (!locked && lock->error() == QLockFile::UnknownError) {
        msgbox::MsgBox(whyNotClaimed(folder, shown), msgbox::vbCritical);
        return Start::End;
    }
    if (locked || lock->error() == QLockFile::PermissionError) {
        // A folder this account cannot write to cannot be claimed either; the program opens as
        // it always did and reports what it cannot write when it comes to it.
        if (lock->isLocked()) {
            // The lock file names the workstation and the process that holds the folder: it takes
            // the mode of every file the program makes there. The lock makes it with the
            // account's usual mode; what it holds is no secret for the moment before this.
            QFile::setPermissions(lockPath(folder), files::newFileMode(folder));
            lock_ = std::move(lock);
        }
        bringForward_ = std::move(bringForward);
        listen(folder);
        return Start::Owner;
    }

    return anotherCopyHolds(folder, shown, *lock);
}

// Listens for a later copy started on the same folder: one that asks brings this one forward.
void ProgramFolderClaim::listen(const QString& folder)
{
    const QString name = channelName(folder);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);  // left by a copy that was killed
    if (server->listen(name)) {
        QLocalServer* s = server.get();
        QObject::connect(s, &QLocalServer::newConnection, s, [this, s] {
            while (QLocalSocket* peer = s->nextPendingConnection()) {
                QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
                QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                    if (peer->readAll().contains(kBringForward.trimmed()) && bringForward_)
                        bringForward_();
                });
            }
        });
        server_ = std::move(server);
    }
}

// Another copy holds the folder. One of this account on this workstation is asked to come
// forward and this one ends; another account's or workstation's is named, and the user says
// whether this one opens beside it.
Start ProgramFolderClaim::anotherCopyHolds(const QString& folder, const QString& shown, QLockFile& lock)
{
    QLocalSocket peer;
    peer.connectToServer(channelName(folder));
    if (peer.waitForConnected(2000)) {
        const bool forward =
            msgbox::MsgBox(QStringLiteral("%1 is already running on the program folder %2. A second copy would "
                                          "overwrite what the first one keeps there, so this one does not open.\n\n"
                                          "Bring the running copy to the front ?")
                               .arg(QString::fromLatin1(kProductTitle), shown),
                           msgbox::vbYesNo | msgbox::vbInformation) == msgbox::vbYes;
        if (forward) {
            peer.write(kBringForward);
            peer.waitForBytesWritten(2000);
        }
        peer.disconnectFromServer();
        return Start::End;
    }

    qint64 pid = 0;
    QString host;
    QString application;
    lock.getLockInfo(&pid, &host, &application);
    const bool open =
        msgbox::MsgBox(QStringLiteral("%1 is already running on the program folder %2 (on %3, process %4), under "
                                      "another account or on another workstation.\n\nOpen it here as well ? This "
                                      "copy then leaves the working taxpayer files (DefaultAcc.ini, "
                                      "DefaultAccP.ini) to the one that is running.")
                           .arg(QString::fromLatin1(kProductTitle), shown, host.isEmpty() ? QStringLiteral("?") : host)
                           .arg(pid),
                       msgbox::vbYesNo | msgbox::vbQuestion | msgbox::vbDefaultButton2) == msgbox::vbYes;
    return open ? Start::Guest : Start::End;
}

}  // namespace single_copy
