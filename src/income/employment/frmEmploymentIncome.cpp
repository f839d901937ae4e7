#include "income/employment/frmEmploymentIncome.h"

#include "computation/ComputationContext.h"
#include "income/common/entry_lines.h"
#include "income/employment/employment_store.h"
#include "income/employment/frmEmploymentIncomeEntry.h"
#include "platform/msgbox.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/FormHelpers.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QTreeWidget>

namespace {

// Cells of a list row: 0 key, 1 year, 2 prefix, 3 reference number.
constexpr int kYaCell = 1;
constexpr int kRefCell = 3;

template <class W>
void openEntry(frmEmploymentIncome* list, qint64 key)
{
    if (W* open = forms::loaded<W>()) {
        forms::showModeless(open);
        return;
    }
    W* w = forms::form<W>();
    forms::RefillOnSave(w, list, [list] { list->refreshListed(); });
    w->Form_Load(list, key);
    forms::ShowListForm(w);
}

}  // namespace

frmEmploymentIncome::frmEmploymentIncome()
    : IncomeListWindow(QStringLiteral("frmEmploymentIncome"), QStringLiteral("Employment Income"),
                       employment::employmentList(), kYaCell, kRefCell)
{
    // The same printing dialog as the other income lists, preset to the selected row.
    printsReport(QStringLiteral("Employment Income"), true);
}

void frmEmploymentIncome::addRecord()
{
    openEntry<frmEmploymentIncomeAdd>(this, 0);
}

void frmEmploymentIncome::editRecord(const Selection& row)
{
    openEntry<frmEmploymentIncomeEdit>(this, row.key);
}

bool frmEmploymentIncome::deleteRecord(const Selection& row)
{
    return income_ui::RunDelete(this, [&](computation::ComputationContext& ctx) {
        try {
            return employment::DeleteEmploymentRecord(ctx, row.key, tpui::Rights(moduleText()));
        } catch (const employment::EmploymentError& e) {
            throw employment::EmploymentError(
                QStringLiteral("The employment income was not deleted; nothing was changed.\n%1").arg(e.description()));
        }
    });
}

void registerEmploymentWindows()
{
    menu::registerCallerWindow<frmEmploymentIncome>("frmEmploymentIncome");
}
