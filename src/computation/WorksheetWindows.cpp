#include "computation/WorksheetWindows.h"

#include "computation/frmIncomeCalculation.h"
#include "shell/FormHelpers.h"
#include "shell/MenuWindows.h"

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

void registerComputationWindows()
{
    menu::registerMenuWindow(QStringLiteral("frmIncomeCalculation"), []() -> QWidget* {
        if (frmIncomeCalculation* open = forms::loaded<frmIncomeCalculation>())
            return open;
        frmIncomeCalculation* w = forms::form<frmIncomeCalculation>();
        w->Form_Load();
        return w;
    });
    registerWorksheetDialogs();
}

}  // namespace computation
