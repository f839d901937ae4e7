#pragma once
// The program folder, the system's text files (Windows-1252, CR LF) and file dialogs.

#include "platform/failure.h"
#include "platform/msgbox.h"

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace files {

class FileError : public platform::DescribedError {
public:
    using DescribedError::DescribedError;
};

// The program folder: the folder named by --folder, else $MOVREL_HOME, else
// ~/.local/share/movrel. `setProgramFolder` fixes it for the run (main and the tests call it).
QString defaultProgramFolder();
QString resolveProgramFolder(const QString& commandLineFolder);
void setProgramFolder(const QString& folder);
QString programFolder();
// A file of the program folder.
QString programPath(const QString& name);

// The folder a file the user saves (a form, a data file, a statement, a report as PDF) is
// proposed in: the folder the last one went into in this run, else the user's documents folder
// where there is one, else the home folder; never the program folder, which holds the office's
// databases. `rememberSavingFolder` takes the file just saved (or chosen to save), whose folder
// the next one is proposed in; `setSavingFolder` sets that folder itself (the tests' own).
QString savingFolder();
void rememberSavingFolder(const QString& savedFile);
void setSavingFolder(const QString& folder);

// Windows-1252, the code page of every text file the system reads and writes.
QString fromCp1252(const QByteArray& bytes);
QByteArray toCp1252(const QString& text);

// Every file the program reads whole (a code list, a scale, a report layout, an ini file, an
// e-filing template) is far smaller than this: a larger one is refused with a message rather than
// read into memory, where a file of gigabytes would end the program.
inline constexpr qint64 kReadLimit = 64 * 1024 * 1024;
// The bytes of a file. Throws FileError when it is missing, cannot be read or holds more than
// `limit` bytes.
QByteArray readBytes(const QString& path, qint64 limit = kReadLimit);

// Lines of a text file, without their line ends (CR LF or LF). Throws FileError, also for a
// file of more than `limit` bytes: a reader passes the limit that fits its kind of file.
QStringList readLines(const QString& path, qint64 limit = kReadLimit);
QString readText(const QString& path, qint64 limit = kReadLimit);
// The ini files (MovrelB.ini, UserId.ini, the default accounts, ...) hold a line or a few: one
// far larger is no ini file of the program, and is not read whole to find its first line.
inline constexpr qint64 kLineFileLimit = 1024 * 1024;
// The first line; throws FileError when the file is missing, unreadable, larger than
// kLineFileLimit or holds no line.
QString readFirstLine(const QString& path);
// The last line (an empty text when the file ends with a blank line); throws as above.
QString readLastLine(const QString& path);
// The mode of a file the program makes anew in `folder`: its owner's alone (0600), or its owner's
// and its group's (0660) in a folder the group may write (an office that shares the folder).
QFileDevice::Permissions newFileMode(const QString& folder);

// What a file the program writes holds decides its mode.
enum class Holds {
    // The program's own files (its ini files, the request line): a file made anew takes
    // newFileMode, one that exists keeps the mode it has.
    ProgramFile,
    // A taxpayer's figures (a workbook, a PDF, a value list, an e-filing file): always
    // newFileMode of its folder, never readable by other accounts, whatever mode a file it
    // replaces had.
    TaxpayerFigures,
};

// A file written whole or not at all. What is written goes to a temporary file beside it;
// commit() puts the bytes on the disk and moves the file over the old one in one step, so that a
// program killed at any moment leaves either the old file whole or the new one. Without
// commit() the temporary file is removed. Throws FileError.
class NewFile {
public:
    NewFile(const QString& path, Holds holds);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // The device to write to, open.
    QFileDevice& device();
    // The temporary file's path, for a writer that writes a file of its own name (a library):
    // it may write there, or replace that file, before commit().
    QString temporaryPath() const;
    void commit();

private:
    QString path_;
    Holds holds_;
    std::unique_ptr<QFile> temp_;
    bool committed_ = false;
};

// A failure of the disk made on purpose: tests answer an error number (EIO, ENOSPC) for the paths
// whose writes are to fail as the disk would fail them, 0 for the others. Every writer of the
// office's files (NewFile, the backup's and the restore's copies) asks it before it writes.
using WriteFault = std::function<int(const QString& path)>;
void setWriteFaultForTests(WriteFault fault);
int writeFaultFor(const QString& path);

// A sync that fails as the disk would fail it, as WriteFault: asked before each file or folder the
// program puts on the disk (NewFile, syncFile, syncFolder) with the path it syncs.
void setSyncFaultForTests(WriteFault fault);
int syncFaultFor(const QString& path);

// Puts the file's bytes on the disk. Throws FileError when the disk cannot.
void syncFile(const QString& path);
// Puts what the folder holds (the names of its files and folders) on the disk, so that a file
// made, renamed or removed in it stays so after a crash of the machine. Throws FileError when the
// disk cannot.
void syncFolder(const QString& folder);

// Makes the folder `path` and every folder above it that is missing, whatever the process's mask,
// each its owner's alone (0700), or its owner's and its group's (2770) in a folder an office
// shares with its group (README): the program folder holds the accounts and the taxpayers. Each
// folder made is on the disk before it answers. Answers the folders made, the outermost first.
// Throws FileError.
QStringList makeFolders(const QString& path);

// Writes the bytes through a NewFile. Throws FileError.
void writeFile(const QString& path, const QByteArray& bytes, Holds holds);
// Writes the lines, each ended by CR LF, in the system's code page, through a NewFile. Throws
// FileError.
void writeLines(const QString& path, const QStringList& lines, Holds holds = Holds::ProgramFile);
// Writes the text as it stands (line ends as given), as writeLines. Throws FileError.
void writeText(const QString& path, const QString& text, Holds holds = Holds::ProgramFile);

// A file name made of `base` and `suffix` (".pdf") that the file system takes: the base cut, at
// the end of a whole character, so that the name, and the working copy a NewFile writes beside
// it first, hold at most 255 bytes as the file system stores them (a taxpayer's name of 255
// characters made a proposed name the save dialog could not save). Blanks left at the cut go.
QString fittingFileName(const QString& base, const QString& suffix);

// Why another account could change the file (a program to start, or the file that names one):
// it belongs to another account, or its group or everyone may write it or the folder it lies
// in. Nothing when only this account (or the system) can.
std::optional<QString> othersMayChange(const QString& path);

// The program folder's log, Movrel.log: what went wrong and where, for whoever looks after the
// program. Each entry is one line (the time, then the text with its line breaks as " / ");
// once the file passes a megabyte it is kept as Movrel.log.old and a new one begun. It is made
// with newFileMode (it names accounts). Writing it never fails its caller: a log that cannot be
// written is left out.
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
// The question whether the existing file `path` is to be replaced ("... already exists. Do you
// want to replace it?", No the default, titled "Confirm Save As"): the question the save dialog
// asks, and a window asks for a name typed elsewhere.
msgbox::Box ReplaceQuestion(const QString& path);
// The name the user chose to save to, with `suffix` (".pdf") added when it lacks it. A file of
// that name that exists is replaced only when `answer` says Yes to its ReplaceQuestion (the
// question comes after the suffix is added; the window shows it); No, or no `answer`, shows the
// dialog again.
std::optional<QString> getSaveFileName(const QString& caption, const QString& folder, const QString& filter,
                                       const QString& suffix, const msgbox::Ask& answer);
std::optional<QString> getExistingDirectory(const QString& caption, const QString& folder = {});

std::shared_ptr<DialogProvider> installDialogs(std::shared_ptr<DialogProvider> provider);

class ScriptedDialogs : public DialogProvider {
public:
    std::optional<QString> choose(const DialogRequest& request) override;
    std::vector<DialogRequest> requests;
    std::deque<std::optional<QString>> answers;  // empty queue: cancel
};

}  // namespace files
