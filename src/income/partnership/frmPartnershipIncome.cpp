/*
 * Fills in the shared income list window for partnership records: the constructor passes it the
 * list and the cells that hold year and reference number, and deletion goes through the
 * partnership store.
 */
#include "income/partnership/frmPartnershipIncome.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/entry_lines.h"
#include "income/partnership/frmPartnershipIncomeEntry.h"
#include "income/partnership/partnership_store.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

using namespace partnership_income;

frmPartnershipIncome::frmPartnershipIncome()
    : IncomeListWindow(QStringLiteral("frmPartnershipIncome"), QStringLiteral("Tax Computation - Partnership Income"),
                       partnershipList(), kYaCell, kRefCell)
{
    opensEntryWindows<frmPartnershipIncomeAdd, frmPartnershipIncomeEdit>();
    printsReport(QStringLiteral("Partnership Income"), false);
}

bool frmPartnershipIncome::deleteRecord(const Selection& row)
{
    // The lambda captures by reference, so it has to run before this method returns. The rights
    // handed to the store are those for this window's module text.
    return income_ui::RunDelete(this, [&](computation::ComputationContext& ctx) {
        return DeleteRecord(ctx, row.key, tpui::Rights(moduleText()));
    });
}

void registerPartnershipIncomeWindows()
{
    menu::registerCallerWindow<frmPartnershipIncome>("frmPartnershipIncome");
}
