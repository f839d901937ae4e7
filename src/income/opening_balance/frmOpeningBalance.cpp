#include "income/opening_balance/frmOpeningBalance.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/entry_lines.h"
#include "income/opening_balance/frmOpeningBalanceEntry.h"
#include "income/opening_balance/opening_balance.h"
#include "platform/db.h"
#include "platform/list_pages.h"
#include "reports/ReportWindows.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/TaxpayerWindows.h"

using namespace opening_balance;

frmOpeningBalance::frmOpeningBalance()
    : IncomeListWindow(QStringLiteral("frmOpeningBalance"), QStringLiteral("Tax Computation - Opening Balance"),
                       openingBalanceList(), kYaCell, kRefCell)
{
}

std::unique_ptr<db::RowPages> frmOpeningBalance::listPages(income::ListSearch search, const QString& text,
                                                           bool searching)
{
    return ListPages(gConnMain, search, text, searching, tpui::YearAndPayerVisible());
}

void frmOpeningBalance::addRecord()
{
    if (auto* open = forms::loaded<frmOpeningBalanceAdd>()) {
        forms::showModeless(open);
        return;
    }
    auto* w = forms::form<frmOpeningBalanceAdd>();
    forms::RefillOnSave(w, this, [this] { refreshListed(); });
    w->Form_Load(this, moduleText());
    forms::ShowListForm(w);
}

void frmOpeningBalance::editRecord(const Selection& row)
{
    if (forms::loaded<frmOpeningBalanceEdit>())
        return;
    auto* w = forms::form<frmOpeningBalanceEdit>();
    forms::RefillOnSave(w, this, [this] { refreshListed(); });
    if (w->Form_Load(this, row.key, moduleText()))
        forms::ShowListForm(w);
}

bool frmOpeningBalance::mayDelete(const Selection& row)
{
    std::optional<taxpayer::Refusal> refused;
    if (!forms::Reported([&] { refused = CanDelete(gConnMain, row.cells.value(kRefCell), row.cells.value(kYaCell)); }))
        return false;
    if (refused) {
        refused->show();
        return false;
    }
    return true;
}

bool frmOpeningBalance::deleteRecord(const Selection& row)
{
    return income_ui::RunDelete(this, [&] {
        computation::ComputationContext ctx = computation::ProgramContext();
        Delete(ctx, row.key, tpui::Rights(moduleText()));
    });
}

void frmOpeningBalance::printRecords(const std::optional<Selection>& row)
{
    QString refNo;
    QString ya;
    if (row) {
        refNo = row->cells.value(kRefCell);
        ya = row->cells.value(kYaCell);
    }
    reports::OpenReportDialog(this, QStringLiteral("Opening Balance"), refNo, ya);
}

void registerOpeningBalanceWindows()
{
    menu::registerMenuWindow(QStringLiteral("frmOpeningBalance"), []() -> QWidget* {
        if (auto* open = forms::loaded<frmOpeningBalance>())
            return open;
        auto* w = forms::form<frmOpeningBalance>();
        w->Form_Load(mainwindow::window());
        return w;
    });
}
