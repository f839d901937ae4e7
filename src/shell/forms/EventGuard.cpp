#include "shell/forms/EventGuard.h"

#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"

#include <QDir>
#include <QEvent>
#include <QMetaEnum>
#include <QObject>

#include <exception>
#include <new>

namespace event_guard {

namespace {

// Where the event went: the window's name and the receiver's class, for the log.
QString receiverText(QObject* receiver, QEvent* event)
{
    QString where;
    if (receiver) {
        where = QString::fromLatin1(receiver->metaObject()->className());
        if (!receiver->objectName().isEmpty())
            where += QStringLiteral(" \"%1\"").arg(receiver->objectName());
        for (QObject* p = receiver->parent(); p; p = p->parent())
            if (p->isWidgetType() && !p->parent() && !p->objectName().isEmpty())
                where += QStringLiteral(" in %1").arg(p->objectName());
    }
    if (event)
        where += QStringLiteral(", event %1").arg(QString::fromLatin1(
                     QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type())));
    return where;
}

void report(const QString& what, QObject* receiver, QEvent* event, const QString& detail = {})
{
    files::appendToLog(QStringLiteral("Unhandled error (%1): %2").arg(receiverText(receiver, event), what) + detail);
    // An error raised while the box of an earlier one is up is logged only.
    static int showing = 0;
    if (showing > 0)
        return;
    ++showing;
    try {
        msgbox::MsgBox(QStringLiteral("The last action stopped on an error and what it had begun was not saved:\n\n"
                                      "%1\n\nThe program goes on; the error is recorded in %2.")
                           .arg(what, QDir::toNativeSeparators(files::logPath())),
                       msgbox::vbCritical);
    } catch (const std::exception& e) {
        files::appendToLog(QStringLiteral("The box of that error could not be shown: %1").arg(QString::fromUtf8(e.what())));
    }
    --showing;
}

}  // namespace

bool Deliver(QObject* receiver, QEvent* event, const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const db::DbError& e) {
        // The statement goes to the log only: it helps whoever looks after the program.
        report(e.description(), receiver, event,
               e.statement().isEmpty() ? QString() : QStringLiteral(" [statement: %1]").arg(e.statement()));
    } catch (const std::bad_alloc&) {
        report(QStringLiteral("There was not enough memory to finish it (a very large file, perhaps)."), receiver,
               event);
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()), receiver, event);
    } catch (...) {  // the event loop carries no exception: what escapes a window of any kind ends here
        report(QStringLiteral("An error of an unknown kind."), receiver, event);
    }
    return false;
}

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    return Deliver(receiver, event, [&] { return QApplication::notify(receiver, event); });
}

}  // namespace event_guard
