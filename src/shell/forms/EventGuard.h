#pragma once
// The top of the event loop. Every event handler of every window runs below it: an exception
// that leaves a handler (a database error before a save's transaction began, memory that ran
// out on a very large file) would otherwise end the program and lose every open window's
// unsaved work. Here it is reported in a box, written to the program folder's log, and the
// program goes on. What the handler had begun is undone on the way up: its transactions roll
// back as their guards are left, so nothing half-done is stored.

#include <QApplication>

#include <functional>

class QEvent;
class QObject;

namespace event_guard {

// Delivers one event through `deliver` and answers its result; when an exception leaves it,
// reports and logs it and answers false (the event counts as not handled).
bool Deliver(QObject* receiver, QEvent* event, const std::function<bool()>& deliver);

// The program's application object: every event passes through Deliver.
class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace event_guard
