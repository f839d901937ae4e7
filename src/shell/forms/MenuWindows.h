#pragma once
// The windows that the main menu opens, registered by the subsystems that own them, and the
// components through which the capital-allowance and partnership windows are opened.
//
// Each subsystem registers its windows once at start-up, from one function of its own that
// src/app/main.cpp calls (static libraries drop objects that would register themselves):
//
//     void registerReferenceWindows()
//     {
//         menu::registerMenuWindow(QStringLiteral("frmYearAssessment"),
//                                  [] { return forms::form<frmYearAssessment>(); });
//     }
//
// The dispatcher knows which window each menu caption opens (MenuData.h); a caption whose
// window is not registered yet tells the user so. Windows that a component stands for are
// registered per component class and entry (the first argument of OpenModule, "" for a
// component started without one); the window comes up with the main window disabled, which is
// enabled again when the window closes.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace menu {

// Returns the window to show (the loaded one when it is open), or nullptr to show nothing.
using WindowFactory = std::function<QWidget*()>;
using ComponentWindowFactory = std::function<QWidget*(const QStringList& openModuleArguments)>;

void registerMenuWindow(const QString& window, WindowFactory factory);
WindowFactory findMenuWindow(const QString& window);

void registerComponentWindow(const QString& componentClass, const QString& entry, ComponentWindowFactory factory);
ComponentWindowFactory findComponentWindow(const QString& componentClass, const QString& entry);

// The names of the registered windows, and the component classes and entries ("class/entry"),
// sorted: what a walk over every window the menu can open goes through.
QStringList registeredMenuWindows();
QStringList registeredComponentWindows();

// Forgets every registration (tests).
void clearRegistrations();

// The name of a window that code opens through a registry: a window of the menu's
// (findMenuWindow) or a dialog of the computation worksheet's (registered by the subsystem that
// owns it). Each name is declared once, at namespace scope beside the code that opens it, so that
// every name the program looks up can be listed and checked against what is registered: a name
// that nothing registers is a window the user can never reach.
class WindowName {
public:
    enum class Registry { Menu, Worksheet };
    WindowName(Registry registry, const char* name);
    const QString& name() const { return name_; }
    operator const QString&() const { return name_; }

private:
    QString name_;
};
// Every name declared for a registry, sorted.
QStringList declaredWindowNames(WindowName::Registry registry);

// Says that a menu item opens nothing: for an item of a companion program that this system
// does not include, which program it belongs to and this system's own window for the same
// work; for any other, that it is not available in this version yet.
void SayNotAvailable(const QString& what);
// The first of those messages, or empty text when the caption is no companion program's item.
QString CompanionNotice(const QString& caption);

// The print dialog of a list window's report ("Client File Details", ...), opened over `opener`
// for a reference number and year. The reports register the one opener at start-up, so that a
// window below them can print without including them; without it the report is not available.
using ReportDialogOpener =
    std::function<QWidget*(QWidget* opener, const QString& report, const QString& refNo, const QString& ya)>;
void registerReportDialogOpener(ReportDialogOpener open);
QWidget* openReportDialog(QWidget* opener, const QString& report, const QString& refNo, const QString& ya);

// A capital-allowance or partnership component as the main window drives it: OpenModule with
// its arguments (where the component is started that way), then ShowForm(0). It raises
// EnableParent(false) when its window comes up and EnableParent(true) when it closes.
class Component : public QObject {
    Q_OBJECT
public:
    Component(QString componentClass, QString title);
    void OpenModule(const QStringList& arguments);
    void ShowForm(int mode);
    const QString& componentClass() const { return class_; }
    const QStringList& arguments() const { return arguments_; }

Q_SIGNALS:
    void EnableParent(bool enabled);

private:
    QString class_;
    QString title_;
    QStringList arguments_;
};

// The shell's own registrations (the partnership default account).
void registerShellWindows();

}  // namespace menu
