#include "income/common/IncomeListWindow.h"

#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MduOmbri.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace income {

namespace {

void noRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
}

void reportFailure(const db::DbError& e)
{
    tpui::ReportFailure(e.description());
}

}  // namespace

IncomeListWindow::IncomeListWindow(const QString& objectName, const QString& caption, const ListSource& source,
                                   int yaCell, int refCell)
    : source_(source)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    forms::sizeTwips(this, 10290, 6660);

    Frame1 = new QGroupBox(QStringLiteral("Search"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    forms::placeTwips(Frame1, 60, 0, 10155, 555);
    auto option = [&](const char* name, const char* text, int left, int width) {
        auto* o = new QRadioButton(QLatin1String(text), Frame1);
        o->setObjectName(QLatin1String(name));
        forms::placeTwips(o, left, 220, width, 255);
        return o;
    };
    optRefNo = option("optRefNo", "Reference No", 240, 1800);
    optFileNo = option("optFileNo", "File No", 2100, 1200);
    optYA = option("optYA", "Year of Assessment", 3360, 2300);
    optAll = option("optAll", "All Record", 5700, 1450);
    optRefNo->setChecked(true);
    txtSearch = tpui::NewBox(Frame1, QStringLiteral("txtSearch"));
    forms::placeTwips(txtSearch, 7200, 180, 2535, 315);
    cmdSearch = tpui::NewButton(Frame1, QStringLiteral("cmdSearch"), QStringLiteral("..."));
    forms::placeTwips(cmdSearch, 9780, 180, 315, 315);

    QStringList headers;
    std::vector<int> widths;
    for (const ListColumn& c : source_.columns) {
        headers << QLatin1String(c.header);
        widths.push_back(c.width);
    }
    lstView = tpui::NewList(this, QStringLiteral("lstView"), headers, widths);
    for (int i = 0; i < static_cast<int>(source_.columns.size()); ++i) {
        const int a = source_.columns[static_cast<size_t>(i)].alignment;
        const Qt::Alignment align = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        lstView->headerItem()->setTextAlignment(i, align | Qt::AlignVCenter);
    }
    forms::placeTwips(lstView, 60, 600, 10155, 5535);

    auto button = [&](const char* name, const char* text, int left) {
        QPushButton* b = tpui::NewButton(this, QLatin1String(name), QLatin1String(text));
        forms::placeTwips(b, left, 6180, 1035, 375);
        return b;
    };
    cmdAdd = button("cmdAdd", "&Add", 5940);
    cmdEdit = button("cmdEdit", "&Edit", 7020);
    cmdDelete = button("cmdDelete", "&Delete", 8100);
    cmdPrint = button("cmdPrint", "&Print", 9180);
    rights_ = new income_ui::RecordListRights(lstView, yaCell, refCell, {cmdAdd, cmdEdit, cmdDelete, cmdPrint});
    rights_->onClick = [this] { lstView_Click(); };
    rights_->onDeleteKey = [this] {
        if (cmdDelete->isEnabled())
            cmdDelete_Click();
    };

    InstallKeyFilter(txtSearch, [this](int& key) {
        if (key == 13) {
            key = kRefusedKey;
            cmdSearch_Click();
            return;
        }
        FilterTextKey(key);
    });
    connect(cmdSearch, &QPushButton::clicked, this, &IncomeListWindow::cmdSearch_Click);
    connect(optAll, &QRadioButton::clicked, this, &IncomeListWindow::optAll_Click);
    // The buttons follow the selected row, whether the mouse or a key selected it.
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] { showRowRights(); });
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    connect(cmdAdd, &QPushButton::clicked, this, &IncomeListWindow::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &IncomeListWindow::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &IncomeListWindow::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &IncomeListWindow::cmdPrint_Click);
    forms::growWithWindow(this, {lstView});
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

void IncomeListWindow::Form_Load(QWidget* caller)
{
    rights_->setModule(tpui::ModuleNoText());
    if (caller)
        forms::disableCallerWhileOpen(this, caller);
    txtSearch->setText(gCurRefNo.trimmed());
    try {
        RefreshList();
    } catch (const db::DbError& e) {
        reportFailure(e);
    }
    rights_->apply(QString(), QString());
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

void IncomeListWindow::fill(const std::vector<QStringList>& rows)
{
    // Filled without following each row's rights: the buttons keep their state until a row is
    // chosen (a refill selects the first row again).
    const QSignalBlocker quiet(lstView);
    lstView->clear();
    QList<QTreeWidgetItem*> items;
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(r);
        for (int c = 0; c < r.size() && c < static_cast<int>(source_.columns.size()); ++c) {
            const int a = source_.columns[static_cast<size_t>(c)].alignment;
            if (a != 0)
                item->setTextAlignment(c, (a == 1 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
        }
        items << item;
    }
    lstView->addTopLevelItems(items);
    if (!items.isEmpty())
        lstView->setCurrentItem(items.first());
}

ListRows IncomeListWindow::listRows(ListSearch search, const QString& text, bool /*searching*/)
{
    return QueryRecordList(gConnMain, source_, search, text, tpui::YearAndPayerVisible());
}

void IncomeListWindow::RefreshList()
{
    fill(listRows(search(), txtSearch->text(), false).rows);
}

void IncomeListWindow::optAll_Click()
{
    try {
        RefreshList();
    } catch (const db::DbError& e) {
        reportFailure(e);
    }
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
        const ListRows found = listRows(search(), txtSearch->text(), true);
        if (!found.found) {
            RecordNotFound(source_).show();
            return;
        }
        fill(found.rows);
    } catch (const db::DbError& e) {
        reportFailure(e);
    }
}

std::optional<IncomeListWindow::Selection> IncomeListWindow::selected() const
{
    const int row = rights_->selectedRow();
    if (row < 0)
        return std::nullopt;
    Selection s;
    QTreeWidgetItem* item = lstView->topLevelItem(row);
    for (int c = 0; c < lstView->columnCount(); ++c)
        s.cells << item->text(c);
    s.key = item->text(0).trimmed().toLongLong();
    return s;
}

bool IncomeListWindow::selectedRowAllows(const QString& function) const
{
    return rights_->allowed(rights_->selectedYear(), rights_->selectedRefNo(), function);
}

void IncomeListWindow::showRowRights()
{
    if (lstView->topLevelItemCount() > 0)
        rights_->applyToSelection();
}

void IncomeListWindow::lstView_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        noRecordListed();
        return;
    }
    showRowRights();
}

void IncomeListWindow::lstView_DblClick()
{
    if (cmdEdit->isEnabled())
        cmdEdit_Click();
}

void IncomeListWindow::cmdAdd_Click()
{
    addRecord();
}

void IncomeListWindow::cmdEdit_Click()
{
    const auto row = selected();
    if (!row) {
        noRecordListed();
        return;
    }
    if (!selectedRowAllows(QStringLiteral("Edit"))) {
        cmdEdit->setEnabled(false);
        return;
    }
    editRecord(*row);
}

void IncomeListWindow::cmdDelete_Click()
{
    const auto row = selected();
    if (!row) {
        noRecordListed();
        return;
    }
    if (!selectedRowAllows(QStringLiteral("Delete"))) {
        cmdDelete->setEnabled(false);
        return;
    }
    if (!mayDelete(*row))
        return;
    if (msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, QStringLiteral("Caution")) != msgbox::vbYes)
        return;
    if (!deleteRecord(*row))
        return;
    try {
        RefreshList();
    } catch (const db::DbError& e) {
        reportFailure(e);
    }
}

void IncomeListWindow::cmdPrint_Click()
{
    const auto row = selected();
    if (row && !selectedRowAllows(QStringLiteral("Print"))) {
        cmdPrint->setEnabled(false);
        return;
    }
    printRecords(row);
}

}  // namespace income
