#pragma once
// The windows of the tax computation that the menu and the worksheet open, and the way other
// subsystems hand the worksheet their dialogs: the worksheet's buttons and list double-clicks
// open windows of the reliefs, gifts and rebates and of the detail dialogs, registered here by
// the subsystems that own them; a window not registered yet is announced as not available.

#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

// Shared variables of the worksheet's dialogs, set by the worksheet before it opens one.
// The worksheet box that receives the total of a relief, rebate or gift dialog; the dialog
// clears it when it closes.
extern QPointer<QLineEdit> gDetailTargetBox;
// The adjusted-income key of the business source whose capital allowance is edited.
extern qint64 gCAComputationKey;
// "N" when the rental view is opened from the worksheet.
extern QString gRentalViewMode;

namespace computation {

// Returns the window to show, loaded for `opener` (the worksheet or the computation list), or
// nullptr to show nothing. `settings` carries what the opener sets on the window before it
// loads ("setting1", "fEAMode", "LossType", ...).
using DialogFactory = std::function<QWidget*(QWidget* opener, const QVariantHash& settings)>;

void registerComputationDialog(const QString& window, DialogFactory factory);
DialogFactory findComputationDialog(const QString& window);
void clearComputationDialogs();

// Registers the computation list with the menu ("F.1   Income Calculation") and the worksheet's
// dialogs.
void registerComputationWindows();
// The worksheet's dialogs and views of the reliefs, gifts, rebates and sources.
void registerWorksheetDialogs();

}  // namespace computation
