#include "income/opening_balance/frmOpeningBalance.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/entry_lines.h"
#include "income/opening_balance/frmOpeningBalanceEntry.h"
#include "income/opening_balance/opening_balance.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "session/MainModule.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

using namespace opening_balance;

frmOpeningBalance::frmOpeningBalance()
    : IncomeListWindow(QStringLiteral("frmOpeningBalance"), QStringLiteral("Tax Computation - Opening Balance"),
                       openingBalanceList(), kYaCell, kRefCell)
{
    opensEntryWindows<frmOpeningBalanceAdd, frmOpeningBalanceEdit>();
    printsReport(QStringLiteral("Opening Balance"), false);
}

std::unique_ptr<db::RowPages> frmOpeningBalance::listPages(income::ListSearch search, const QString& text,
                                                           bool searching)
{
    return ListPages(gConnMain, search, text, searching, tpui::YearAndPayerVisible());
}

bool frmOpeningBalance::mayDelete(const Selection& row)
{
    std::optional<taxpayer::Refusal> refused;
    if (!forms::Reported([&] { refused = CanDelete(gConnMain, row.cells.value(kRefCell), row.cells.value(kYaCell)); }))
        return false;
    if (refused) {
        msgbox::ShowAny(refused->box());
        return false;
    }
    return true;
}

bool frmOpeningBalance::deleteRecord(const Selection& row)
{
    return income_ui::RunDelete(
        this, [&](computation::ComputationContext& ctx) { return Delete(ctx, row.key, tpui::Rights(moduleText())); });
}

void registerOpeningBalanceWindows()
{
    menu::registerCallerWindow<frmOpeningBalance>("frmOpeningBalance");
}
