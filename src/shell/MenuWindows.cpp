#include "shell/MenuWindows.h"

#include "platform/msgbox.h"
#include "shell/FormHelpers.h"

#include <QHash>
#include <QPointer>

#include <map>

namespace menu {

namespace {

QHash<QString, WindowFactory>& windows()
{
    static QHash<QString, WindowFactory> w;
    return w;
}

QHash<QString, ComponentWindowFactory>& componentWindows()
{
    static QHash<QString, ComponentWindowFactory> w;
    return w;
}

QString componentKey(const QString& cls, const QString& entry)
{
    return cls + QLatin1Char('/') + entry;
}

}  // namespace

void registerMenuWindow(const QString& window, WindowFactory factory)
{
    windows().insert(window, std::move(factory));
}

WindowFactory findMenuWindow(const QString& window)
{
    return windows().value(window);
}

void registerComponentWindow(const QString& componentClass, const QString& entry, ComponentWindowFactory factory)
{
    componentWindows().insert(componentKey(componentClass, entry), std::move(factory));
}

ComponentWindowFactory findComponentWindow(const QString& componentClass, const QString& entry)
{
    return componentWindows().value(componentKey(componentClass, entry));
}

QStringList registeredMenuWindows()
{
    QStringList names = windows().keys();
    names.sort();
    return names;
}

QStringList registeredComponentWindows()
{
    QStringList keys = componentWindows().keys();
    keys.sort();
    return keys;
}

void clearRegistrations()
{
    windows().clear();
    componentWindows().clear();
}

namespace {

std::map<WindowName::Registry, QStringList>& declared()
{
    static std::map<WindowName::Registry, QStringList> names;
    return names;
}

}  // namespace

WindowName::WindowName(Registry registry, const char* name) : name_(QString::fromLatin1(name))
{
    QStringList& names = declared()[registry];
    if (!names.contains(name_))
        names << name_;
}

QStringList declaredWindowNames(WindowName::Registry registry)
{
    QStringList names = declared()[registry];
    names.sort();
    return names;
}

void SayNotAvailable(const QString& what)
{
    msgbox::MsgBox(QStringLiteral("\"%1\" is not available in this version of Movrel Ombri yet.").arg(what),
                   msgbox::vbInformation);
}

Component::Component(QString componentClass, QString title)
    : class_(std::move(componentClass)), title_(std::move(title))
{
}

void Component::OpenModule(const QStringList& arguments)
{
    arguments_ = arguments;
}

void Component::ShowForm(int)
{
    const ComponentWindowFactory factory = findComponentWindow(class_, arguments_.value(0));
    if (!factory) {
        SayNotAvailable(title_);
        return;
    }
    QWidget* w = factory(arguments_);
    if (!w)
        return;
    Q_EMIT EnableParent(false);
    QPointer<Component> self = this;
    forms::whenClosed(w, [self] {
        if (self)
            Q_EMIT self->EnableParent(true);
    });
    forms::showModeless(w);
}

}  // namespace menu
