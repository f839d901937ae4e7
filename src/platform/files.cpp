#include "platform/files.h"
#include "platform/files_leftovers.h"

#include "platform/msgbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace files {

// ---------------------------------------------------------------------------------------------
// Program folder

namespace {
QString& folderSlot()
{
    static QString folder;
    return folder;
}
}  // namespace

QString defaultProgramFolder()
{
    return QDir::homePath() + QStringLiteral("/.local/share/movrel");
}

QString resolveProgramFolder(const QString& commandLineFolder)
{
    if (!commandLineFolder.isEmpty())
        return QDir(commandLineFolder).absolutePath();
    const QString env = QString::fromLocal8Bit(qgetenv("MOVREL_HOME"));
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return defaultProgramFolder();
}

void setProgramFolder(const QString& folder)
{
    folderSlot() = QDir(folder).absolutePath();
}

QString programFolder()
{
    if (folderSlot().isEmpty())
        folderSlot() = resolveProgramFolder({});
    return folderSlot();
}

QString programPath(const QString& name)
{
    return programFolder() + QLatin1Char('/') + name;
}

namespace {

QString& savingFolderOfTheRun()
{
    static QString folder;
    return folder;
}

}  // namespace

QString savingFolder()
{
    QString& folder = savingFolderOfTheRun();
    if (folder.isEmpty()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        folder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    }
    return folder;
}

void rememberSavingFolder(const QString& savedFile)
{
    if (!savedFile.trimmed().isEmpty())
        savingFolderOfTheRun() = QFileInfo(QDir::fromNativeSeparators(savedFile.trimmed())).absolutePath();
}

void setSavingFolder(const QString& folder)
{
    savingFolderOfTheRun() = folder;
}

// ---------------------------------------------------------------------------------------------
// Windows-1252

namespace {
// 0x80..0x9F; 0 marks the five bytes that the code page leaves undefined.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

QString fromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            out += QChar(kHigh[b - 0x80]);
        else
            out += QChar(b);  // Latin-1 agrees elsewhere; the undefined bytes map through as is
    }
    return out;
}

QByteArray toCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] == u && u != 0) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Text files

QByteArray readBytes(const QString& path, qint64 limit)
{
    QFile f(path);
    if (!QFileInfo::exists(path))
        throw FileError(QStringLiteral("File not found: %1").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    const auto tooLarge = [&](qint64 size) {
        return FileError(
            QStringLiteral("%1 was not read: it holds %2 bytes or more, and no file of its kind holds more "
                           "than %3. Put the file the program shipped back in its place.")
                .arg(QDir::toNativeSeparators(path))
                .arg(size)
                .arg(limit % (1024 * 1024) == 0 ? QStringLiteral("%1 MB").arg(limit / (1024 * 1024))
                                                : QStringLiteral("%1 KB").arg(limit / 1024)));
    };
    // The size the file system gives first; a file that grows while it is read (or a device,
    // which has no size) is stopped at the limit all the same.
    if (f.size() > limit)
        throw tooLarge(f.size());
    QByteArray bytes = f.read(limit + 1);
    if (bytes.size() > limit)
        throw tooLarge(bytes.size());
    return bytes;
}

namespace {
QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A final line end closes the last line rather than opening an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty() && text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    if (text.isEmpty())
        lines.clear();
    return lines;
}
}  // namespace

QString readText(const QString& path, qint64 limit)
{
    return fromCp1252(readBytes(path, limit));
}

QStringList readLines(const QString& path, qint64 limit)
{
    return splitLines(readText(path, limit));
}

QString readFirstLine(const QString& path)
{
    const QStringList lines = readLines(path, kLineFileLimit);
    if (lines.isEmpty())
        throw FileError(QStringLiteral("Input past end of file: %1").arg(path));
    return lines.first();
}

QString readLastLine(const QString& path)
{
    const QString text = readText(path, kLineFileLimit);
    const QStringList lines = splitLines(text);
    if (lines.isEmpty()) {
        if (text.isEmpty())
            throw FileError(QStringLiteral("Input past end of file: %1").arg(path));
        return QString();
    }
    return lines.last();
}

QString fittingFileName(const QString& base, const QString& suffix)
{
    // NAME_MAX of the file systems of Linux, less what the working copy a NewFile writes first
    // beside it adds to the name ("." before it, ".XXXXXX" after it).
    constexpr qsizetype kMostNameBytes = 255 - 8;
    const qsizetype room = kMostNameBytes - QFile::encodeName(suffix).size();
    if (QFile::encodeName(base).size() <= room)
        return base + suffix;
    // Whole characters (a letter with its marks, a pair of surrogates) up to the room left.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, base);
    qsizetype cut = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        if (QFile::encodeName(base.left(at)).size() > room)
            break;
        cut = at;
    }
    return base.left(cut).trimmed() + suffix;
}

QFileDevice::Permissions newFileMode(const QString& folder)
{
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFileInfo(folder).permission(QFileDevice::WriteGroup))
        mode |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return mode;
}

// ---------------------------------------------------------------------------------------------
// Writing whole files

namespace {

QString described(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// What a file holds as its mode, and the folder's new-file mode when nothing says otherwise.
QFileDevice::Permissions modeFor(const QString& path, Holds holds)
{
    const QFileInfo target(path);
    if (holds == Holds::ProgramFile && target.exists())
        return QFile::permissions(path);
    return newFileMode(target.absolutePath());
}


QString canonicalTarget(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

msgbox::Box ReplaceQuestion(const QString& path)
{
    return {QStringLiteral("%1 already exists.\nDo you want to replace it?")
                .arg(described(QFileInfo(path).absoluteFilePath())),
            msgbox::vbYesNo | msgbox::vbExclamation | msgbox::vbDefaultButton2, QStringLiteral("Confirm Save As")};
}

NewFile::NewFile(const QString& path, Holds holds) : path_(QFileInfo(path).absoluteFilePath()), holds_(holds)
{
    const QFileInfo target(path_);
    if (target.isDir())
        throw FileError(QStringLiteral("Cannot write %1: it is a folder.").arg(described(path_)));
    auto temp = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                                 QStringLiteral(".XXXXXX"));
    temp->setAutoRemove(false);
    if (!temp->open())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(described(path_), temp->errorString()));
    // Locked while this program writes it: one that no program holds was left by a killed one.
    ::flock(temp->handle(), LOCK_EX | LOCK_NB);
    temp_ = std::move(temp);
}

QStringList removeAbandonedWorkingCopies(const QString& path)
{
    const QFileInfo target(QFileInfo(path).absoluteFilePath());
    const QString prefix = QStringLiteral(".") + target.fileName() + QLatin1Char('.');
    const QDir folder(target.absolutePath());
    QStringList removed;
    for (const QFileInfo& e : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = e.fileName();
        // QTemporaryFile's six letters and digits after the name.
        if (!name.startsWith(prefix) || name.size() != prefix.size() + 6 || e.isSymLink())
            continue;
        bool named = true;
        for (const QChar c : name.mid(prefix.size()))
            named = named && c.unicode() < 128 && c.isLetterOrNumber();
        if (!named)
            continue;
        const QByteArray file = QFile::encodeName(e.absoluteFilePath());
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(file.constData()) == 0)
            removed << name;
        ::close(fd);
    }
    return removed;
}

NewFile::~NewFile()
{
    if (!committed_ && temp_) {
        const QString name = temp_->fileName();
        temp_->close();
        QFile::remove(name);
    }
}

QFileDevice& NewFile::device()
{
    return *temp_;
}

QString NewFile::temporaryPath() const
{
    return temp_->fileName();
}

namespace {
WriteFault& writeFault()
{
    static WriteFault fault;
    return fault;
}
}  // namespace

void setWriteFaultForTests(WriteFault fault)
{
    writeFault() = std::move(fault);
}

int writeFaultFor(const QString& path)
{
    return writeFault() ? writeFault()(path) : 0;
}

namespace {
WriteFault& syncFault()
{
    static WriteFault fault;
    return fault;
}
}  // namespace

void setSyncFaultForTests(WriteFault fault)
{
    syncFault() = std::move(fault);
}

int syncFaultFor(const QString& path)
{
    return syncFault() ? syncFault()(path) : 0;
}

void syncFile(const QString& path)
{
    const auto failed = [&](int err) {
        return FileError(QStringLiteral("Cannot write %1: it could not be written to the disk (%2)")
                             .arg(described(path), QString::fromLocal8Bit(strerror(err))));
    };
    if (const int err = syncFaultFor(path))
        throw failed(err);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw failed(errno);
    const int synced = ::fdatasync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (synced)
        throw failed(synced);
}

void syncFolder(const QString& folder)
{
    const auto failed = [&](int err) {
        return FileError(QStringLiteral("Cannot write in the folder %1: what it holds could not be written to the disk (%2)")
                             .arg(described(folder), QString::fromLocal8Bit(strerror(err))));
    };
    if (const int err = syncFaultFor(folder))
        throw failed(err);
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw failed(errno);
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // A file system that keeps no folder apart from its files (some network and user-space
    // ones) refuses the call: there is nothing of the folder's own to write.
    if (synced && synced != EINVAL && synced != EOPNOTSUPP)
        throw failed(synced);
}

QStringList makeFolders(const QString& path)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    for (QString at = folder; !QFileInfo::exists(at) && !QFileInfo(at).isSymLink(); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QFileInfo(at).isRoot())
            break;
    }
    QStringList made;
    for (const QString& f : missing) {
        const QString parent = QFileInfo(f).absolutePath();
        // Its owner's alone; in a folder that an office shares with its group (the group may write
        // it, its new folders take its group, others may not write it), the group's as well.
        struct stat in {};
        const bool shared = ::stat(QFile::encodeName(parent).constData(), &in) == 0 && (in.st_mode & S_IWGRP) &&
                            (in.st_mode & S_ISGID) && !(in.st_mode & S_IWOTH);
        const mode_t mode = shared ? 02770 : 0700;
        const QByteArray name = QFile::encodeName(f);
        if (::mkdir(name.constData(), mode) != 0) {
            if (errno == EEXIST && QFileInfo(f).isDir())
                continue;
            throw FileError(QStringLiteral("Cannot create the folder %1: %2").arg(described(f), QString::fromLocal8Bit(strerror(errno))));
        }
        // The process's mask does not narrow it.
        if (::chmod(name.constData(), mode) != 0)
            throw FileError(QStringLiteral("Cannot create the folder %1: its mode cannot be set (%2)")
                                .arg(described(f), QString::fromLocal8Bit(strerror(errno))));
        made << f;
        syncFolder(parent);
    }
    if (!QFileInfo(folder).isDir())
        throw FileError(QStringLiteral("Cannot create the folder %1: a file of that name is there").arg(described(folder)));
    return made;
}

void NewFile::commit()
{
    const QString temp = temp_->fileName();
    const auto failed = [&](const QString& why) {
        return FileError(QStringLiteral("Cannot write %1: %2").arg(described(path_), why));
    };
    if (const int err = writeFaultFor(path_))
        throw failed(QString::fromLocal8Bit(strerror(err)));
    if (!temp_->flush())
        throw failed(temp_->errorString());
    temp_->close();
    // A writer of its own may have replaced the temporary file: what is there now goes to the
    // disk before it takes the name, so that a crash of the machine cannot leave an empty file.
    {
        const int fd = ::open(QFile::encodeName(temp).constData(), O_RDONLY);
        if (fd < 0)
            throw failed(QStringLiteral("the file written has gone"));
        const int err = syncFaultFor(path_);
        const bool synced = !err && ::fsync(fd) == 0;
        ::close(fd);
        if (!synced)
            throw failed(QStringLiteral("it could not be written to the disk"));
    }
    if (!QFile::setPermissions(temp, modeFor(path_, holds_)))
        throw failed(QStringLiteral("its mode could not be set"));
    // rename() replaces the old file in one step: it is either the old one or the new one.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path_).constData()) != 0)
        throw failed(QStringLiteral("it may be open in another program, or the folder cannot be written"));
    committed_ = true;
    // Its new name is on the disk only once its folder is.
    syncFolder(QFileInfo(path_).absolutePath());
}

void writeFile(const QString& path, const QByteArray& bytes, Holds holds)
{
    NewFile f(path, holds);
    if (f.device().write(bytes) != bytes.size())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(described(path), f.device().errorString()));
    f.commit();
}

void writeText(const QString& path, const QString& text, Holds holds)
{
    // The program's text files name its databases, users and taxpayers: a new one is readable by
    // its owner only. One that exists keeps the mode it has (an office that shares the folder
    // with a group has given its files to the group).
    writeFile(path, toCp1252(text), holds);
}

void writeLines(const QString& path, const QStringList& lines, Holds holds)
{
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    writeText(path, text, holds);
}

std::optional<QString> othersMayChange(const QString& path)
{
    const QFileInfo info(path);
    const QString file = canonicalTarget(path);
    const uid_t me = ::getuid();
    const auto owner = [](uid_t uid) {
        const struct passwd* pw = ::getpwuid(uid);
        return pw ? QString::fromLocal8Bit(pw->pw_name) : QString::number(uid);
    };
    const auto groupName = [](gid_t gid) {
        const struct group* gr = ::getgrgid(gid);
        return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid);
    };
    const auto check = [&](const QString& p, bool folder) -> std::optional<QString> {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0)
            return std::nullopt;
        const QString what = folder ? QStringLiteral("the folder %1").arg(described(p)) : described(p);
        if (st.st_uid != me && st.st_uid != 0)
            return QStringLiteral("%1 belongs to the account %2").arg(what, owner(st.st_uid));
        // In a folder with the sticky bit only a file's owner may replace it.
        if (folder && (st.st_mode & S_ISVTX))
            return std::nullopt;
        if (st.st_mode & S_IWOTH)
            return QStringLiteral("every account may change %1").arg(what);
        if (st.st_mode & S_IWGRP)
            return QStringLiteral("the accounts of the group %1 may change %2").arg(groupName(st.st_gid), what);
        return std::nullopt;
    };
    if (!info.exists())
        return std::nullopt;
    if (auto why = check(file, false))
        return why;
    return check(QFileInfo(file).absolutePath(), true);
}

// ---------------------------------------------------------------------------------------------
// Dialogs

namespace {
std::shared_ptr<DialogProvider>& dialogs()
{
    static std::shared_ptr<DialogProvider> d;
    return d;
}

std::optional<QString> ask(const DialogRequest& r)
{
    if (!dialogs())
        return std::nullopt;  // no one to ask: as if cancelled
    return dialogs()->choose(r);
}
}  // namespace

std::optional<QString> getOpenFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return ask({DialogRequest::Open, caption, folder, filter});
}

std::optional<QString> getSaveFileName(const QString& caption, const QString& folder, const QString& filter,
                                       const QString& suffix, const msgbox::Ask& answer)
{
    QString start = folder;
    for (;;) {
        std::optional<QString> chosen = ask({DialogRequest::Save, caption, start, filter});
        if (!chosen || chosen->trimmed().isEmpty())
            return chosen;
        QString name = *chosen;
        if (!suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
            name += suffix;
        // The dialogs ask nothing themselves: the question comes once, for the name that is
        // written, suffix included.
        if (!QFileInfo::exists(name))
            return name;
        if (msgbox::Asked(answer, ReplaceQuestion(name)) == msgbox::vbYes)
            return name;
        start = name;
    }
}

std::optional<QString> getExistingDirectory(const QString& caption, const QString& folder)
{
    return ask({DialogRequest::Folder, caption, folder, {}});
}

std::shared_ptr<DialogProvider> installDialogs(std::shared_ptr<DialogProvider> provider)
{
    auto previous = dialogs();
    dialogs() = std::move(provider);
    return previous;
}

std::optional<QString> ScriptedDialogs::choose(const DialogRequest& request)
{
    requests.push_back(request);
    if (answers.empty())
        return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
}

// ---------------------------------------------------------------------------------------------
// The log

QString logPath()
{
    return programPath(QStringLiteral("Movrel.log"));
}

void appendToLog(const QString& text)
{
    const QString path = logPath();
    constexpr qint64 kKeep = 1024 * 1024;
    if (QFileInfo(path).size() > kKeep) {
        QFile::remove(path + QStringLiteral(".old"));
        QFile::rename(path, path + QStringLiteral(".old"));
    }
    // The log names accounts (a refused sign-in) and what was dropped from a database: it is made
    // with the mode of the folder's other files from its first byte, and one that an older version
    // left readable by every account loses that.
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool created = fd >= 0;
    if (!created)
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (created)
        ::fchmod(fd, newFileMode(QFileInfo(path).absolutePath()).testFlag(QFileDevice::WriteGroup) ? 0660 : 0600);
    else if (::fstat(fd, &st) == 0 && (st.st_mode & 0007) != 0)
        ::fchmod(fd, st.st_mode & 07770);
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" / ")).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    const QByteArray entry =
        (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line).toUtf8() + "\n";
    // What cannot be written is left out (see the header).
    [[maybe_unused]] const ssize_t written = ::write(fd, entry.constData(), static_cast<size_t>(entry.size()));
    ::close(fd);
}

}  // namespace files
