#pragma once
// The program folder, the system's text files (Windows-1252, CR LF) and file dialogs.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace files {

class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& description);
    const QString& description() const { return description_; }

private:
    QString description_;
};

// The program folder: the folder named by --folder, else $MOVREL_HOME, else
// ~/.local/share/movrel. `setProgramFolder` fixes it for the run (main and the tests call it).
QString defaultProgramFolder();
QString resolveProgramFolder(const QString& commandLineFolder);
void setProgramFolder(const QString& folder);
QString programFolder();
// A file of the program folder.
QString programPath(const QString& name);

// Windows-1252, the code page of every text file the system reads and writes.
QString fromCp1252(const QByteArray& bytes);
QByteArray toCp1252(const QString& text);

// Lines of a text file, without their line ends (CR LF or LF). Throws FileError.
QStringList readLines(const QString& path);
QString readText(const QString& path);
// The first line; throws FileError when the file is missing, unreadable or holds no line.
QString readFirstLine(const QString& path);
// The last line (an empty text when the file ends with a blank line); throws as above.
QString readLastLine(const QString& path);
// The mode of a file the program makes anew in `folder`: its owner's alone (0600), or its owner's
// and its group's (0660) in a folder the group may write (an office that shares the folder).
QFileDevice::Permissions newFileMode(const QString& folder);

// Writes the lines, each ended by CR LF. A file made anew takes newFileMode; one that exists
// keeps its mode. Throws FileError.
void writeLines(const QString& path, const QStringList& lines);
// Writes the text as it stands (line ends as given), as writeLines. Throws FileError.
void writeText(const QString& path, const QString& text);

// The program folder's log, Movrel.log: what went wrong and where, for whoever looks after the
// program. Each entry is one line (the time, then the text with its line breaks as " / ");
// once the file passes a megabyte it is kept as Movrel.log.old and a new one begun. Writing it
// never fails its caller: a log that cannot be written is left out.
QString logPath();
void appendToLog(const QString& text);

// File dialogs: the program shows real ones, tests answer from a queue.
struct DialogRequest {
    enum Kind { Open, Save, Folder } kind = Open;
    QString caption;
    QString folder;
    QString filter;
};

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    // The chosen path, or std::nullopt when the user cancels.
    virtual std::optional<QString> choose(const DialogRequest& request) = 0;
};

std::optional<QString> getOpenFileName(const QString& caption, const QString& folder = {}, const QString& filter = {});
std::optional<QString> getSaveFileName(const QString& caption, const QString& folder = {}, const QString& filter = {});
std::optional<QString> getExistingDirectory(const QString& caption, const QString& folder = {});

std::shared_ptr<DialogProvider> installDialogs(std::shared_ptr<DialogProvider> provider);

class ScriptedDialogs : public DialogProvider {
public:
    std::optional<QString> choose(const DialogRequest& request) override;
    std::vector<DialogRequest> requests;
    std::deque<std::optional<QString>> answers;  // empty queue: cancel
};

}  // namespace files
