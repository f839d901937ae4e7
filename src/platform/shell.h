#pragma once
// Opening documents with the desktop's viewer and starting programs.

#include "platform/msgbox.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace shell {

class Starter {
public:
    virtual ~Starter() = default;
    // Opens a document with the desktop's viewer; false when it cannot be opened: the file is
    // missing, or the desktop has no program that opens it (no web browser for a page).
    virtual bool openDocument(const QString& path) = 0;
    // Starts a program without waiting; false when it cannot be started.
    virtual bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
    // Starts a program and waits for it to end, keeping the windows painted meanwhile.
    // Returns its exit code, or -1 when it could not be started.
    virtual int startAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

bool OpenDocument(const QString& path);
// Called with the path when a document that OpenDocument reported as opening turns out not to
// open after all: the desktop's opener gave up after the caller went on.
void setLateFailureHandler(std::function<void(const QString& path)> handler);
bool StartProgram(const QString& program, const QStringList& arguments = {}, const QString& workingFolder = {});
int StartProgramAndWait(const QString& program, const QStringList& arguments = {}, const QString& workingFolder = {});

// Whether to start a program that the program folder names (its path read from `namedIn`, or a
// program that lies in the folder): nothing to ask when no other account can change the program,
// its folder or the file that names it; otherwise the question the window asks, which tells
// which other accounts could have put a program of their own there (No by default): Yes alone
// starts it.
std::optional<msgbox::Box> StartQuestion(const QString& program, const QString& namedIn = {});

std::shared_ptr<Starter> install(std::shared_ptr<Starter> starter);

// For tests: records every request and starts nothing.
class ScriptedStarter : public Starter {
public:
    struct Call {
        enum Kind { Document, Start, StartAndWait } kind;
        QString target;
        QStringList arguments;
        QString workingFolder;
    };
    bool openDocument(const QString& path) override;
    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    int startAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder) override;

    std::vector<Call> calls;
    bool succeed = true;
    int exitCode = 0;
};

}  // namespace shell
