#include "income/other_source/frmOtherSourceIncome.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/entry_boxes.h"
#include "income/common/entry_lines.h"
#include "income/common/record_windows.h"
#include "income/other_source/frmOtherSourceIncomeEntry.h"
#include "income/other_source/other_source_store.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace other_source;

namespace {

constexpr int kRefNoColumn = 2;
constexpr int kYearColumn = 3;

}  // namespace

frmOtherSourceIncome::frmOtherSourceIncome()
    : TaxpayerYearList(QStringLiteral("frmOtherSourceIncome"), QStringLiteral("Tax Computation - Other Source Income"),
                       kYearColumn, kRefNoColumn, tpui::AskAllowed)
{
    arrangeSearchInRow();
    printNeedsRight_ = false;
    deleteNeedsRight_ = false;
    refillAfterDeclinedDelete_ = true;

    const std::vector<int> widths{700, 700, 1500, 700, 1500, 3000, 1600, 1500, 1500, 1500, 1500, 1600, 1500, 1600};
    setColumns(ListHeaders(), widths);
    for (int c = 7; c < 14; ++c)
        lstView->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    forms::fitColumnsToHeaders(lstView);

    placeInColumn({}, {});
    resize(forms::twipsToPixels(13200), forms::twipsToPixels(6600));
}

void frmOtherSourceIncome::Form_Load(QWidget* caller)
{
    beginLoad(caller, tpui::ModuleNoText());
    RefreshOtherSourceIncomeList();
    endLoad();
}

void frmOtherSourceIncome::RefreshOtherSourceIncomeList()
{
    const ListSearch option = optAll->isChecked()      ? ListSearch::All
                              : optRefNo->isChecked()  ? ListSearch::ReferenceNumber
                              : optFileNo->isChecked() ? ListSearch::FileNumber
                                                       : ListSearch::Year;
    lstView->clear();
    forms::Reported([&] {
        showPages(ListPages(gConnMain, option, txtSearch->text(), tpui::YearAndPayerVisible()),
                  [](QTreeWidgetItem* item) {
                      for (int c = 7; c < 14; ++c)
                          item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
                  });
    });
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

bool frmOtherSourceIncome::holdsNoRecord()
{
    return TableEmpty(gConnMain);
}

bool frmOtherSourceIncome::listSearched(bool narrowed)
{
    if (narrowed) {
        const ListSearch option = optRefNo->isChecked()    ? ListSearch::ReferenceNumber
                                  : optFileNo->isChecked() ? ListSearch::FileNumber
                                                           : ListSearch::Year;
        if (!ListPages(gConnMain, option, txtSearch->text(), tpui::YearAndPayerVisible())->anySelected())
            return false;
    }
    RefreshOtherSourceIncomeList();
    return true;
}

void frmOtherSourceIncome::rowRefused(QPushButton*, const QString& why)
{
    msgbox::ShowAny(taxpayer::NoRightRefusal(why).box());
}

void frmOtherSourceIncome::addRecord()
{
    income_ui::OpenAddWindow<frmOtherSourceIncomeAdd>(this, moduleNo());
}

void frmOtherSourceIncome::editRecord(const Selection& row)
{
    income_ui::OpenEditWindow<frmOtherSourceIncomeEdit>(this, row.key, moduleNo());
}

bool frmOtherSourceIncome::deleteRecord(const Selection& row)
{
    income_ui::RunDelete(this, [&](computation::ComputationContext& ctx) {
        return DeleteRecord(ctx, row.key, tpui::Rights(moduleNo()));
    });
    // Refilled whatever the outcome.
    return true;
}

void frmOtherSourceIncome::printRecords(const std::optional<Selection>& row)
{
    // The selected record's taxpayer and year; none from an empty list.
    QString refNo;
    QString ya;
    if (row) {
        refNo = rights_->selectedRefNo();
        ya = rights_->selectedYear();
    }
    reports::OpenReportDialog(this, QStringLiteral("Other Source Income"), refNo, ya);
}

void registerOtherSourceWindows()
{
    menu::registerCallerWindow<frmOtherSourceIncome>("frmOtherSourceIncome");
}
