#include "platform/shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace shell {

namespace {

class ProcessStarter : public Starter {
public:
    bool openDocument(const QString& path) override
    {
        if (!QFileInfo::exists(path))
            return false;
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return false;
        return QProcess::startDetached(opener, {path});
    }

    bool start(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }

    int startAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder) override
    {
        QProcess p;
        if (!workingFolder.isEmpty())
            p.setWorkingDirectory(workingFolder);
        p.start(program, arguments);
        if (!p.waitForStarted(10000))
            return -1;
        // Wait in short steps so that the windows keep painting and answering.
        while (!p.waitForFinished(50))
            if (p.state() == QProcess::NotRunning)
                break;
            else
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

std::shared_ptr<Starter>& current()
{
    static std::shared_ptr<Starter> s = std::make_shared<ProcessStarter>();
    return s;
}

}  // namespace

bool OpenDocument(const QString& path)
{
    return current()->openDocument(path);
}

bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    return current()->start(program, arguments, workingFolder);
}

int StartProgramAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    return current()->startAndWait(program, arguments, workingFolder);
}

std::shared_ptr<Starter> install(std::shared_ptr<Starter> starter)
{
    auto previous = current();
    current() = starter ? std::move(starter) : std::make_shared<ProcessStarter>();
    return previous;
}

bool ScriptedStarter::openDocument(const QString& path)
{
    calls.push_back({Call::Document, path, {}, {}});
    return succeed;
}

bool ScriptedStarter::start(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    calls.push_back({Call::Start, program, arguments, workingFolder});
    return succeed;
}

int ScriptedStarter::startAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    calls.push_back({Call::StartAndWait, program, arguments, workingFolder});
    return succeed ? exitCode : -1;
}

}  // namespace shell
