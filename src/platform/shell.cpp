#include "platform/shell.h"

#include "platform/files.h"
#include "platform/msgbox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace shell {

namespace {

std::function<void(const QString&)>& lateFailure()
{
    static std::function<void(const QString&)> handler;
    return handler;
}

// The exit code the opener's shell left in `status`, once it is there; the file is removed.
std::optional<QByteArray> exitCode(const QString& status)
{
    QFile f(status);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray code = f.readAll().trimmed();
    f.close();
    f.remove();
    return code;
}

// Looks for the opener's answer twice a second for a minute; a failure goes to the handler.
void watchLate(const QString& status, const QString& path)
{
    auto* timer = new QTimer(QCoreApplication::instance());
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, status, path] {
        const auto code = exitCode(status);
        if (code || ++*tries >= 120) {
            timer->stop();
            timer->deleteLater();
            if (code && *code != "0" && lateFailure())
                lateFailure()(path);
        }
    });
    timer->start(500);
}

class ProcessStarter : public Starter {
public:
    bool openDocument(const QString& path) override
    {
        if (!QFileInfo::exists(path))
            return false;
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return false;
        // The desktop's opener reports a document that nothing on the desktop opens (no web
        // browser, no viewer) by its exit code, on its own terminal only. It runs detached, so
        // that the viewer outlives this program; a small shell around it leaves the exit code in
        // a file. A quick answer is awaited here; a later one (a loaded machine, a slow desktop)
        // reaches the late-failure handler. An opener still running after a minute has started a
        // viewer that keeps it busy. The shell lets go of this program's terminal at once: it
        // outlives the program by two minutes and would keep whatever reads the program's output
        // waiting that long.
        const QString status = QDir::temp().filePath(QStringLiteral("movrel-open-%1")
                                                         .arg(QUuid::createUuid().toString(QUuid::Id128)));
        const QString script = QStringLiteral(
            "exec </dev/null >/dev/null 2>&1; \"$0\" \"$1\"; echo $? > \"$2.part\"; mv -f \"$2.part\" \"$2\"; "
            "sleep 120; rm -f \"$2\"");
        if (!QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, opener, path, status}))
            return false;
        const QDeadlineTimer deadline(2000);
        while (!deadline.hasExpired()) {
            if (const auto code = exitCode(status))
                return *code == "0";
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
            QThread::msleep(20);
        }
        watchLate(status, path);
        return true;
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

std::optional<msgbox::Box> StartQuestion(const QString& program, const QString& namedIn)
{
    std::optional<QString> why = namedIn.isEmpty() ? std::nullopt : files::othersMayChange(namedIn);
    if (!why)
        why = files::othersMayChange(program);
    if (!why)
        return std::nullopt;
    return msgbox::Box{QStringLiteral("The program %1 is not safe to start: %2, so another account may have put a "
                                      "program of its own in its place.\n\nStart it all the same?")
                           .arg(QDir::toNativeSeparators(program), *why),
                       msgbox::vbYesNo | msgbox::vbExclamation | msgbox::vbDefaultButton2, msgbox::kCaution};
}

void setLateFailureHandler(std::function<void(const QString& path)> handler)
{
    lateFailure() = std::move(handler);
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
