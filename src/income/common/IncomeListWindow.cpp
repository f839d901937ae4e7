#include "income/common/IncomeListWindow.h"

#include "platform/db/db.h"
#include "platform/db/list_pages.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "session/MainModule.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace income {

namespace {

void reportFailure(const db::DbError& e)
{
    tpui::ReportFailure(e.description());
}

}  // namespace

IncomeListWindow::IncomeListWindow(const QString& objectName, const QString& caption, const ListSource& source,
                                   int yaCell, int refCell)
    : TaxpayerYearList(objectName, caption, yaCell, refCell, tpui::AskAllowed),
      source_(source),
      yaCell_(yaCell),
      refCell_(refCell)
{
    placeSearchInTwips({{240, 220, 1800, 255}, {2100, 220, 1200, 255}, {3360, 220, 2300, 255}, {5700, 220, 1450, 255}},
                       {7200, 180, 2535, 315});

    QStringList headers;
    for (const ListColumn& c : source_.columns) {
        headers << QLatin1String(c.header);
    }
    lstView->setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(source_.columns.size()); ++i) {
        const ListColumn& c = source_.columns[static_cast<size_t>(i)];
        lstView->setColumnWidth(i, forms::twipsToPixels(c.width));
        const int a = c.alignment;
        const Qt::Alignment align = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        lstView->headerItem()->setTextAlignment(i, align | Qt::AlignVCenter);
    }
    // The buttons follow the selected row, whether the mouse or a key selected it.
    followCurrentRow();
    placeInTwips();
}

void IncomeListWindow::withoutPrint()
{
    cmdPrint->hide();
    int left = 9180;
    for (QPushButton* b : {cmdDelete, cmdEdit, cmdAdd}) {
        forms::placeTwips(b, left, 6180, 1035, 375);
        left -= 1080;
    }
}

void IncomeListWindow::printsReport(const QString& report, bool trimmed)
{
    report_ = report;
    trimmedReportKey_ = trimmed;
}

void IncomeListWindow::addRecord()
{
    if (openAdd_)
        openAdd_();
}

void IncomeListWindow::editRecord(const Selection& row)
{
    if (openEdit_)
        openEdit_(row.key);
}

void IncomeListWindow::printRecords(const std::optional<Selection>& row)
{
    if (report_.isEmpty())
        return;
    QString refNo;
    QString ya;
    if (row) {
        refNo = row->cells.value(refCell_);
        ya = row->cells.value(yaCell_);
    }
    if (trimmedReportKey_) {
        refNo = refNo.trimmed();
        ya = ya.trimmed();
    }
    reports::OpenReportDialog(this, report_, refNo, ya);
}

void IncomeListWindow::Form_Load(QWidget* caller)
{
    beginLoad(caller, tpui::ModuleNoText());
    forms::Reported([&] { RefreshList(); });
    endLoad();
}

void IncomeListWindow::refill()
{
    forms::Reported([&] { RefreshList(); });
}

ListSearch IncomeListWindow::search() const
{
    if (optAll->isChecked())
        return ListSearch::All;
    if (optFileNo->isChecked())
        return ListSearch::FileNo;
    if (optYA->isChecked())
        return ListSearch::YA;
    return ListSearch::RefNo;
}

void IncomeListWindow::fill(std::unique_ptr<db::RowPages> pages)
{
    // Filled without following each row's rights: the buttons keep their state until a row is
    // chosen (a refill selects the first row again).
    const QSignalBlocker quiet(lstView);
    const std::vector<ListColumn>& columns = source_.columns;
    showPages(std::move(pages), [&columns](QTreeWidgetItem* item) {
        for (int c = 0; c < item->columnCount() && c < static_cast<int>(columns.size()); ++c) {
            const int a = columns[static_cast<size_t>(c)].alignment;
            if (a != 0)
                item->setTextAlignment(c, (a == 1 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
        }
    });
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

std::unique_ptr<db::RowPages> IncomeListWindow::listPages(ListSearch search, const QString& text, bool /*searching*/)
{
    return RecordListPages(gConnMain, source_, search, text, tpui::YearAndPayerVisible());
}

void IncomeListWindow::RefreshList()
{
    fill(listPages(search(), txtSearch->text(), false));
}

void IncomeListWindow::cmdSearch_Click()
{
    try {
        if (const auto refusal = CheckRecordSearch(gConnMain, source_, search(), txtSearch->text())) {
            tpui::ShowRefusal(this, *refusal);
            return;
        }
        if (search() == ListSearch::All) {
            RefreshList();
            return;
        }
        std::unique_ptr<db::RowPages> found = listPages(search(), txtSearch->text(), true);
        if (!found->anySelected()) {
            taxpayer::Refusal r = RecordNotFound(source_);
            r.message = searchNotFound(r.message);
            msgbox::ShowAny(r.box());
            return;
        }
        fill(std::move(found));
    } catch (const db::DbError& e) {
        reportFailure(e);
    }
}

}  // namespace income
