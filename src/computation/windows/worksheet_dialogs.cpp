// The worksheet's dialogs and views of the reliefs, gifts and rebates and of the business and
// partnership sources, registered for the worksheet's buttons and list double-clicks.

#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCALAdjustedLoss.h"
#include "computation/windows/frmIncomeCALCAComputation.h"
#include "computation/windows/frmIncomeCALDividendIncome.h"
#include "computation/windows/frmIncomeCALPartnershipIncomeView.h"
#include "computation/windows/frmIncomeCALRebateAdd.h"
#include "computation/windows/frmIncomeCALReliefsAdd.h"
#include "computation/windows/frmIncomeCALStatutoryIncome.h"
#include "computation/windows/frmIncomeCALTaxRelief.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "computation/windows/frmRA.h"
#include "shell/forms/FormHelpers.h"

#include <QScopeGuard>
#include <QTreeWidget>

namespace computation {

namespace {

// A dialog of the worksheet that opens it: loaded afresh, with what the worksheet hands over.
template <class Window, class Load>
DialogFactory dialogOf(Load load)
{
    return [load](QWidget* opener, const QVariantHash& settings) -> QWidget* {
        auto* worksheet = qobject_cast<frmIncomeCalculationEdit*>(opener);
        if (!worksheet)
            return nullptr;
        if (Window* open = forms::loaded<Window>())
            return open;
        Window* w = forms::form<Window>();
        // A window that could not be loaded is not kept.
        auto notKept = qScopeGuard([w] { delete w; });
        load(w, worksheet, settings);
        notKept.dismiss();
        return w;
    };
}

QString setting(const QVariantHash& settings, const char* name)
{
    return settings.value(QLatin1String(name)).toString();
}

}  // namespace

void registerWorksheetDialogs()
{
    using S = const QVariantHash&;
    using W = frmIncomeCalculationEdit*;
    registerComputationDialog(QStringLiteral("frmIncomeCALReliefsAdd"),
                              dialogOf<frmIncomeCALReliefsAdd>([](auto* w, W ws, S) { w->Form_Load(ws); }));
    registerComputationDialog(QStringLiteral("frmIncomeCALRebateAdd"),
                              dialogOf<frmIncomeCALRebateAdd>([](auto* w, W ws, S) { w->Form_Load(ws); }));
    registerComputationDialog(QStringLiteral("frmIncomeCALGiftAndDonationAdd"),
                              dialogOf<frmIncomeCALGiftAndDonationAdd>([](auto* w, W ws, S) { w->Form_Load(ws); }));
    registerComputationDialog(QStringLiteral("frmIncomeCALStatutoryIncome"),
                              dialogOf<frmIncomeCALStatutoryIncome>([](auto* w, W ws, S) {
                                  w->Form_Load(ws, dialogs::selectedRowOf(ws, QStringLiteral("lstView")));
                              }));
    registerComputationDialog(
        QStringLiteral("frmIncomeCALCAComputation"),
        dialogOf<frmIncomeCALCAComputation>([](auto* w, W ws, S) { w->Form_Load(ws, gCAComputationKey); }));
    registerComputationDialog(QStringLiteral("frmIncomeCALCAPartnership"),
                              dialogOf<frmIncomeCALCAPartnership>([](auto* w, W ws, S) { w->Form_Load(ws); }));
    registerComputationDialog(QStringLiteral("frmRA"), dialogOf<frmRA>([](auto* w, W ws, S s) {
                                  w->Form_Load(ws, setting(s, "fRAMode"), setting(s, "fCaptionName"));
                              }));
    registerComputationDialog(QStringLiteral("frmEA"),
                              dialogOf<frmEA>([](auto* w, W ws, S s) { w->Form_Load(ws, setting(s, "fEAMode")); }));
    registerComputationDialog(
        QStringLiteral("frmIncomeCALTaxRelief"),
        dialogOf<frmIncomeCALTaxRelief>([](auto* w, W ws, S s) { w->Form_Load(ws, setting(s, "setting1")); }));
    registerComputationDialog(QStringLiteral("frmIncomeCALPartnershipIncomeView"),
                              dialogOf<frmIncomeCALPartnershipIncomeView>([](auto* w, W ws, S) { w->Form_Load(ws); }));
    registerComputationDialog(
        QStringLiteral("frmIncomeCALAdjustedLoss"),
        dialogOf<frmIncomeCALAdjustedLoss>([](auto* w, W ws, S s) { w->Form_Load(ws, setting(s, "LossType")); }));
    registerComputationDialog(
        QStringLiteral("frmIncomeCALDividendIncome"),
        dialogOf<frmIncomeCALDividendIncome>([](auto* w, W ws, S s) { w->Form_Load(ws, setting(s, "SetType")); }));
    registerComputationDialog(
        QStringLiteral("frmIncomeCALRentalIncome"),
        dialogOf<frmIncomeCALRentalIncome>([](auto* w, W ws, S) { w->Form_Load(ws, gRentalViewMode); }));
    registerComputationDialog(QStringLiteral("frmIncomeCalculationGrossIncome"),
                              dialogOf<frmIncomeCalculationGrossIncome>([](auto* w, W ws, S) { w->Form_Load(ws); }));
    registerComputationDialog(QStringLiteral("frmIncomeCALKnowledgeWorker"),
                              dialogOf<frmIncomeCALKnowledgeWorker>([](auto* w, W ws, S) { w->Form_Load(ws); }));
}

}  // namespace computation
