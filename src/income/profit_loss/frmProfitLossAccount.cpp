#include "income/profit_loss/frmProfitLossAccount.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/adjusted/adjusted_income.h"
#include "income/common/entry_lines.h"
#include "income/common/record_windows.h"
#include "income/profit_loss/ProfitLossWindow.h"
#include "income/profit_loss/pl_store.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "shell/forms/CallerWindow.h"
#include "taxpayer/windows/TaxpayerWindows.h"

namespace {

// Cells of a row: 0 key, 2 reference number, 5 year.
constexpr int kRefCell = 2;
constexpr int kYaCell = 5;

}  // namespace

frmProfitLossAccount::frmProfitLossAccount()
    : IncomeListWindow(QStringLiteral("frmProfitLossAccount"), QStringLiteral("Profit & Loss Account"),
                       pl::AccountListSource(), kYaCell, kRefCell)
{
    opensRecordWindows<frmProfitLossAccountAdd, frmProfitLossAccountEdit>();
    printsReport(QStringLiteral("Profit And Loss"), true);
}

bool frmProfitLossAccount::deleteRecord(const Selection& row)
{
    if (!income_ui::RunDelete(this, [&](computation::ComputationContext& ctx) {
            try {
                return pl::DeleteAccount(ctx, row.key, tpui::Rights(moduleText()));
            } catch (const adjusted::AdjustedIncomeError& e) {
                throw db::DbError(e.description());
            }
        }))
        return false;
    msgbox::MsgBox(QStringLiteral("Record Deleted !"), msgbox::vbInformation);
    return true;
}

void RefreshProfitLossList()
{
    income_ui::RefreshIfOpen<frmProfitLossAccount>();
}

void registerProfitLossWindows()
{
    menu::registerCallerWindow<frmProfitLossAccount>("frmProfitLossAccount");
}
