/*
 * Fills a list window with adjusted-income records and turns its buttons into add, edit, delete
 * and print actions. The search option and text select pages of rows from the store, and every
 * refill ends by selecting the first row and setting the buttons by the rights on it. Actions read
 * the row's cells: the first holds the record's key, two others its taxpayer and year. Add and
 * edit dialogs are tied back to the list so that a save refills it.
 */
#include "income/adjusted/frmAdjustedIncome.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/adjusted/AdjustedIncomeWindow.h"
#include "income/adjusted/adjusted_store.h"
#include "income/common/entry_lines.h"
#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/RecordSearch.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// The columns of a row that hold its taxpayer and year.
constexpr int kRefNoColumn = 2;
// Both positions count from 0. They serve the rights check set up in the constructor and the
// report's starting values in printRecords, so they must move together with the column headers.
constexpr int kYearColumn = 3;

// The rights of a row's year and taxpayer, asked with the cells' text trimmed.
RightAnswer adjustedRowAllowed(const QString& moduleNo, const QString& year, const QString& refNo,
                               const QString& function)
{
    return tpui::AskAllowed(moduleNo, year.trimmed(), refNo.trimmed(), function);
}

// The key of a listed record, from its first cell; none when the cell holds no number.
std::optional<qint64> keyOf(const forms::RecordListWindow::Selection& row)
{
    // The flag is needed because toLongLong gives 0 for unreadable text, which would look like a
    // key: " 12 " gives 12, while an empty cell gives none.
    bool ok = false;
    const qint64 key = row.cells.value(0).trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return key;
}

// RefNo leaves the switch by break, so the return at the end serves it and also any option the
// switch does not name.
adjusted::ListSearch searchOf(search::Option option)
{
    switch (option) {
        case search::Option::All:
            return adjusted::ListSearch::All;
        case search::Option::FileNo:
            return adjusted::ListSearch::FileNo;
        case search::Option::YA:
            return adjusted::ListSearch::YA;
        case search::Option::RefNo:
            break;
    }
    return adjusted::ListSearch::RefNo;
}

}  // namespace

frmAdjustedIncome::frmAdjustedIncome()
    : TaxpayerYearList(QStringLiteral("frmAdjustedIncome"), QStringLiteral("Adjusted Income"), kYearColumn,
                       kRefNoColumn, adjustedRowAllowed)
{
    search_ = {Frame1, optRefNo, optFileNo, optYA, optAll, txtSearch, cmdSearch};
    placeSearchInTwips({{660, 200, 1560, 255}, {2280, 200, 1100, 255}, {3420, 200, 2300, 255}, {5760, 200, 1400, 255}},
                       {7200, 180, 2535, 315});

    // There are 33 columns, 0 to 32. The count recurs in the header loop below, and a change to
    // the headers has to be followed in both places.
    std::vector<int> widths(33, 2540);
    for (int narrow : {0, 1, 3, 6})
        widths[static_cast<size_t>(narrow)] = 1411;
    setColumns(adjusted::AdjustedIncomeListHeaders(), widths);
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->headerItem()->setTextAlignment(6, Qt::AlignCenter);
    // Headers from column 7 on are right-aligned to stand over their cells, which fill aligns the
    // same way row by row.
    for (int c = 7; c < 33; ++c)
        lstView->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);

    // Keys move the selection too: the buttons follow whichever row is selected.
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] { rights_->applyToSelection(); });
    // A double-click edits, as the Edit button would; on an empty list it says so.
    editOnDoubleClickAnywhere();
    placeInTwips();
}

void frmAdjustedIncome::Form_Load(QWidget* caller)
{
    // The first fill sets the buttons by the first row's rights.
    beginLoad(caller, tpui::ModuleNoText());
    RefreshAdjustedIncomeList();
}

void frmAdjustedIncome::fill(std::unique_ptr<db::RowPages> pages)
{
    showPages(std::move(pages), [](QTreeWidgetItem* item) {
        item->setTextAlignment(6, Qt::AlignCenter);
        for (int c = 7; c < item->columnCount(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    });
    // An empty list has no row to make current, so the buttons are set explicitly afterwards and
    // not left to the selection signal.
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
    rights_->applyToSelection();
}

void frmAdjustedIncome::RefreshAdjustedIncomeList()
{
    try {
        fill(adjusted::AdjustedIncomePages(gConnMain, searchOf(search_.option()), txtSearch->text(),
                                           tpui::YearAndPayerVisible()));
    } catch (const platform::Failure& f) {
        // Rows of an earlier search are removed on failure, so that they are not taken for the
        // result of this one.
        lstView->clear();
        forms::ReportFailure(f);
    }
}

bool frmAdjustedIncome::holdsNoRecord()
{
    // Asks about the whole table, without the user's visible years and taxpayers, so the answer
    // can be false while the user's own list is empty.
    return gConnMain.query(QStringLiteral("SELECT 1 FROM INCOME_ADJUSTED LIMIT 1")).isEmpty();
}

bool frmAdjustedIncome::listSearched(bool)
{
    const adjusted::ListSearch wanted = searchOf(search_.option());
    // Listing all counts as found even when no row comes back; the other options must select
    // something.
    if (wanted == adjusted::ListSearch::All) {
        RefreshAdjustedIncomeList();
        return true;
    }
    std::unique_ptr<db::RowPages> found =
        adjusted::AdjustedIncomePages(gConnMain, wanted, txtSearch->text(), tpui::YearAndPayerVisible());
    // The pages are tested before anything is shown, so a search without a match leaves the
    // present rows and selection in place.
    if (!found->anySelected())
        return false;
    fill(std::move(found));
    return true;
}

void frmAdjustedIncome::rowRefused(QPushButton*, const QString& why)
{
    rights_->applyToSelection();
    msgbox::ShowAny(taxpayer::NoRightRefusal(why).box());
}

void frmAdjustedIncome::addRecord()
{
    // Asked before Open, which would make the answer true. Only a newly opened dialog is tied to
    // the refill; one already open has its tie, and a second would refill the list twice for one
    // save.
    const bool open = forms::loaded<frmAdjustedIncomeAdd>();
    auto* w = frmAdjustedIncomeAdd::Open(this, moduleNo());
    if (!open)
        forms::RefillOnSave(w, this, [this] { RefreshAdjustedIncomeList(); });
}

void frmAdjustedIncome::editRecord(const Selection& row)
{
    const std::optional<qint64> key = keyOf(row);
    if (!key)
        return;
    const bool open = forms::loaded<frmAdjustedIncomeEdit>();
    auto* w = frmAdjustedIncomeEdit::Open(this, moduleNo(), *key);
    if (!open)
        forms::RefillOnSave(w, this, [this] { RefreshAdjustedIncomeList(); });
}

bool frmAdjustedIncome::deleteRecord(const Selection& row)
{
    const std::optional<qint64> key = keyOf(row);
    if (!key)
        return false;
    return income_ui::RunDelete(
        this, [&](computation::ComputationContext& ctx) { return adjusted::DeleteAdjustedIncome(ctx, *key); });
}

void frmAdjustedIncome::printRecords(const std::optional<Selection>& row)
{
    // Both stay empty when no row is given, and the report dialog then opens without a taxpayer or
    // year from the list.
    QString refNo;
    QString ya;
    if (row) {
        refNo = row->cells.value(kRefNoColumn);
        ya = row->cells.value(kYearColumn);
    }
    reports::OpenReportDialog(this, QStringLiteral("Adjusted Income"), refNo, ya);
}
