#include "computation/windows/WorksheetWindows.h"

QPointer<QLineEdit> gDetailTargetBox;
qint64 gCAComputationKey = 0;
QString gRentalViewMode;

namespace computation {

namespace {

QHash<QString, DialogFactory>& dialogs()
{
    static QHash<QString, DialogFactory> d;
    return d;
}

}  // namespace

void registerComputationDialog(const QString& window, DialogFactory factory)
{
    dialogs().insert(window, std::move(factory));
}

DialogFactory findComputationDialog(const QString& window)
{
    return dialogs().value(window);
}

void clearComputationDialogs()
{
    dialogs().clear();
}

}  // namespace computation
