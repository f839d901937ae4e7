#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace files {

FileError::FileError(const QString& description)
    : std::runtime_error(description.toStdString()), description_(description)
{
}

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

// ---------------------------------------------------------------------------------------------
// Windows-1252

namespace {
// 0x80..0x9F; 0 marks the five bytes that the code page leaves undefined.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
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

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!QFileInfo::exists(path))
        throw FileError(QStringLiteral("File not found: %1").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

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

QString readText(const QString& path)
{
    return fromCp1252(readAll(path));
}

QStringList readLines(const QString& path)
{
    return splitLines(readText(path));
}

QString readFirstLine(const QString& path)
{
    const QStringList lines = readLines(path);
    if (lines.isEmpty())
        throw FileError(QStringLiteral("Input past end of file: %1").arg(path));
    return lines.first();
}

QString readLastLine(const QString& path)
{
    const QString text = readText(path);
    const QStringList lines = splitLines(text);
    if (lines.isEmpty()) {
        if (text.isEmpty())
            throw FileError(QStringLiteral("Input past end of file: %1").arg(path));
        return QString();
    }
    return lines.last();
}

QFileDevice::Permissions newFileMode(const QString& folder)
{
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (QFileInfo(folder).permission(QFileDevice::WriteGroup))
        mode |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    return mode;
}

void writeText(const QString& path, const QString& text)
{
    // The program's text files name its databases, users and taxpayers: a new one is readable by
    // its owner only. One that exists keeps the mode it has (an office that shares the folder
    // with a group has given its files to the group).
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
    if (isNew)
        f.setPermissions(newFileMode(QFileInfo(path).absolutePath()));
    f.write(toCp1252(text));
    if (!f.commit())
        throw FileError(QStringLiteral("Cannot write %1: %2").arg(path, f.errorString()));
}

void writeLines(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    writeText(path, text);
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

std::optional<QString> getSaveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return ask({DialogRequest::Save, caption, folder, filter});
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
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" / ")).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    f.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line).toUtf8() + "\n");
}

}  // namespace files
