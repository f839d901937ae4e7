#include "shell/forms/MainWindowServices.h"

#include "session/MainModule.h"

namespace mainwindow {

namespace {

Services& provided()
{
    static Services services;
    return services;
}

}  // namespace

void provide(Services services)
{
    provided() = std::move(services);
}

QWidget* window()
{
    const Services& s = provided();
    return s.window ? s.window() : nullptr;
}

int moduleNo()
{
    const Services& s = provided();
    return s.moduleNo ? s.moduleNo() : 0;
}

void refreshCaption()
{
    const Services& s = provided();
    if (s.refreshCaption)
        s.refreshCaption();
}

void showStatus(const QString& text)
{
    const Services& s = provided();
    if (s.showStatus)
        s.showStatus(text);
}

}  // namespace mainwindow

void SetCurrentTaxpayer(const QString& refNo)
{
    gCurRefNo = refNo.trimmed();
    mainwindow::refreshCaption();
}
