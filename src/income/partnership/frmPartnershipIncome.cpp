#include "income/partnership/frmPartnershipIncome.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/entry_lines.h"
#include "income/partnership/frmPartnershipIncomeEntry.h"
#include "income/partnership/partnership_store.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "shell/forms/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/TaxpayerWindows.h"


using namespace partnership_income;

frmPartnershipIncome::frmPartnershipIncome()
    : IncomeListWindow(QStringLiteral("frmPartnershipIncome"), QStringLiteral("Tax Computation - Partnership Income"),
                       partnershipList(), kYaCell, kRefCell)
{
}

void frmPartnershipIncome::addRecord()
{
    if (auto* open = forms::loaded<frmPartnershipIncomeAdd>()) {
        forms::showModeless(open);
        return;
    }
    auto* w = forms::form<frmPartnershipIncomeAdd>();
    forms::RefillOnSave(w, this, [this] { refreshListed(); });
    w->Form_Load(this, moduleText());
    forms::ShowListForm(w);
}

void frmPartnershipIncome::editRecord(const Selection& row)
{
    if (forms::loaded<frmPartnershipIncomeEdit>())
        return;
    auto* w = forms::form<frmPartnershipIncomeEdit>();
    forms::RefillOnSave(w, this, [this] { refreshListed(); });
    if (w->Form_Load(this, row.key, moduleText()))
        forms::ShowListForm(w);
}

bool frmPartnershipIncome::deleteRecord(const Selection& row)
{
    return income_ui::RunDelete(this, [&] {
        computation::ComputationContext ctx = computation::ProgramContext();
        DeleteRecord(ctx, row.key, tpui::Rights(moduleText()));
    });
}

void frmPartnershipIncome::printRecords(const std::optional<Selection>& row)
{
    QString refNo;
    QString ya;
    if (row) {
        refNo = row->cells.value(kRefCell);
        ya = row->cells.value(kYaCell);
    }
    reports::OpenReportDialog(this, QStringLiteral("Partnership Income"), refNo, ya);
}

void registerPartnershipIncomeWindows()
{
    menu::registerMenuWindow(QStringLiteral("frmPartnershipIncome"), []() -> QWidget* {
        if (auto* open = forms::loaded<frmPartnershipIncome>())
            return open;
        auto* w = forms::form<frmPartnershipIncome>();
        w->Form_Load(mainwindow::window());
        return w;
    });
}
