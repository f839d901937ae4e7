#include "shell/forms/WhyDisabled.h"

#include "session/MainModule.h"
#include "shell/forms/MainWindowServices.h"
#include "session/Security.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace forms {

namespace {

const char* const kOwnToolTip = "movrelOwnToolTip";

// Puts the control's reason into the main window's status line while the pointer rests on it
// (a disabled control gets no status-tip events of its own); once the control is enabled again,
// the reason no longer holds and goes.
class StatusWhileHovered : public QObject {
public:
    explicit StatusWhileHovered(QWidget* control) : QObject(control) { setObjectName(QStringLiteral("whyDisabled")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* control = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Enter && !control->isEnabled() && !control->statusTip().isEmpty()) {
            mainwindow::showStatus(control->statusTip());
            shown_ = true;
        } else if ((event->type() == QEvent::Leave || event->type() == QEvent::EnabledChange) && shown_) {
            mainwindow::showStatus(QString());
            shown_ = false;
        }
        if (event->type() == QEvent::EnabledChange && control->isEnabled() && !control->statusTip().isEmpty())
            SayWhyDisabled(control, QString());
        return false;
    }

private:
    bool shown_ = false;
};

}  // namespace

void SayWhyDisabled(QWidget* control, const QString& why)
{
    if (!control)
        return;
    if (!control->property(kOwnToolTip).isValid())
        control->setProperty(kOwnToolTip, control->toolTip());
    control->setToolTip(why.isEmpty() ? control->property(kOwnToolTip).toString() : why);
    control->setStatusTip(why);
    if (!why.isEmpty() && !control->findChild<StatusWhileHovered*>(QString(), Qt::FindDirectChildrenOnly))
        control->installEventFilter(new StatusWhileHovered(control));
}

QString WhyRefused(const QString& moduleNo, const QString& year, const QString& refNo, const QString& function)
{
    try {
        return gSecurity.WhyRefused(gUserId, year, refNo, moduleNo, function).value_or(QString());
    } catch (const db::DbError&) {
        return {};
    }
}

void EnableByRight(QWidget* control, bool allowed, const QString& moduleNo, const QString& year, const QString& refNo,
                   const QString& function)
{
    if (!control)
        return;
    control->setEnabled(allowed);
    SayWhyDisabled(control, allowed ? QString() : WhyRefused(moduleNo, year, refNo, function));
}

void EnableByRight(QWidget* control, RightAnswer answer, const QString& moduleNo, const QString& year,
                   const QString& refNo, const QString& function)
{
    if (answer != RightAnswer::Unanswered)
        EnableByRight(control, answer == RightAnswer::Allowed, moduleNo, year, refNo, function);
}

RightAnswer Shown(const RightAsked& asked)
{
    msgbox::ShowAny(asked.failure);
    return asked.answer;
}

bool DeniedShown(const db::DbError& e)
{
    msgbox::ShowAny(RightFailure(e));
    return false;
}

}  // namespace forms
