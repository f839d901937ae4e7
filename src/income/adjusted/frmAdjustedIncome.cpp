#include "income/adjusted/frmAdjustedIncome.h"

#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "income/adjusted/AdjustedIncomeWindow.h"
#include "income/adjusted/adjusted_store.h"
#include "income/common/RecordListRights.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "reports/ReportWindows.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MduOmbri.h"
#include "shell/RecordSearch.h"
#include "shell/Security.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/profile.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// The columns of a row that hold its taxpayer and year.
constexpr int kRefNoColumn = 2;
constexpr int kYearColumn = 3;

const QString kCaution = QStringLiteral("Caution");

void noRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
}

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
{
    setObjectName(QStringLiteral("frmAdjustedIncome"));
    setWindowTitle(QStringLiteral("Adjusted Income"));
    forms::sizeTwips(this, 10290, 6660);

    search_ = search::AddSearchFrame(this);
    Frame1 = search_.Frame1;
    optRefNo = search_.optRefNo;
    optFileNo = search_.optFileNo;
    optYA = search_.optYA;
    optAll = search_.optAll;
    txtSearch = search_.txtSearch;
    cmdSearch = search_.cmdSearch;

    std::vector<int> widths(33, 2540);
    for (int narrow : {0, 1, 3, 6})
        widths[static_cast<size_t>(narrow)] = 1411;
    lstView = tpui::NewList(this, QStringLiteral("lstView"), adjusted::AdjustedIncomeListHeaders(), widths);
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->headerItem()->setTextAlignment(6, Qt::AlignCenter);
    for (int c = 7; c < 33; ++c)
        lstView->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    forms::placeTwips(lstView, 60, 600, 10155, 5535);

    auto button = [&](const char* name, const char* caption, int left) {
        QPushButton* b = tpui::NewButton(this, QLatin1String(name), QLatin1String(caption));
        forms::placeTwips(b, left, 6180, 1035, 375);
        return b;
    };
    cmdAdd = button("cmdAdd", "&Add", 5940);
    cmdEdit = button("cmdEdit", "&Edit", 7020);
    cmdDelete = button("cmdDelete", "&Delete", 8100);
    cmdPrint = button("cmdPrint", "&Print", 9180);
    // The buttons follow the rights of the selected row's year and taxpayer.
    rights_ =
        new income_ui::RecordListRights(lstView, kYearColumn, kRefNoColumn, {cmdAdd, cmdEdit, cmdDelete, cmdPrint});
    rights_->onClick = [this] { lstView_Click(); };
    rights_->onDeleteKey = [this] {
        if (cmdDelete->isEnabled())
            cmdDelete_Click();
    };

    InstallKeyFilter(txtSearch, [this](int& key) {
        if (key == 13) {
            key = kRefusedKey;
            // A search started from the keyboard ends quietly when the database fails.
            try {
                cmdSearch_Click();
            } catch (const db::DbError&) {
            }
            return;
        }
        FilterTextKey(key);
    });
    connect(cmdSearch, &QPushButton::clicked, this, &frmAdjustedIncome::cmdSearch_Click);
    connect(optAll, &QRadioButton::clicked, this, &frmAdjustedIncome::optAll_Click);
    // Keys move the selection too: the buttons follow whichever row is selected.
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] { rights_->applyToSelection(); });
    // A double-click edits, as the Edit button would; on an empty list it says so.
    OnDoubleClick(lstView, [this] {
        if (cmdEdit->isEnabled())
            cmdEdit_Click();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmAdjustedIncome::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAdjustedIncome::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAdjustedIncome::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAdjustedIncome::cmdPrint_Click);
    forms::growWithWindow(this, {lstView});
}

void frmAdjustedIncome::Form_Load(QWidget* caller)
{
    rights_->setModule(tpui::ModuleNoText());
    if (caller)
        forms::disableCallerWhileOpen(this, caller);
    txtSearch->setText(gCurRefNo.trimmed());
    RefreshAdjustedIncomeList();
}

void frmAdjustedIncome::fill(const std::vector<QStringList>& rows)
{
    lstView->clear();
    QList<QTreeWidgetItem*> items;
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(r);
        item->setTextAlignment(6, Qt::AlignCenter);
        for (int c = 7; c < r.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    lstView->addTopLevelItems(items);
    if (!items.isEmpty())
        lstView->setCurrentItem(items.first());
    rights_->applyToSelection();
}

void frmAdjustedIncome::RefreshAdjustedIncomeList()
{
    try {
        fill(adjusted::ListAdjustedIncome(gConnMain, searchOf(search_.option()), txtSearch->text(),
                                          tpui::YearAndPayerVisible())
                 .rows);
    } catch (const db::DbError& e) {
        lstView->clear();
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
}

const QString& frmAdjustedIncome::moduleNo() const
{
    return rights_->moduleNo();
}

QString frmAdjustedIncome::selectedCell(int column) const
{
    const int row = rights_->selectedRow();
    return row < 0 ? QString() : lstView->topLevelItem(row)->text(column);
}

bool frmAdjustedIncome::rowAllows(const QString& function) const
{
    // Asked when the work runs: a button's state can be older than the selection.
    return rights_->allowed(rights_->selectedYear().trimmed(), rights_->selectedRefNo().trimmed(), function);
}

void frmAdjustedIncome::optAll_Click()
{
    RefreshAdjustedIncomeList();
}

void frmAdjustedIncome::cmdSearch_Click()
{
    try {
        if (gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM INCOME_ADJUSTED")).toLongLong() == 0) {
            msgbox::MsgBox(QStringLiteral("No record in the database  !"), msgbox::vbExclamation, kCaution);
            return;
        }
        const adjusted::ListSearch wanted = searchOf(search_.option());
        if (wanted == adjusted::ListSearch::All) {
            RefreshAdjustedIncomeList();
            return;
        }
        if (txtSearch->text().trimmed().isEmpty()) {
            msgbox::MsgBox(search::EmptySearchMessage(search_.option()), msgbox::vbExclamation, kCaution);
            txtSearch->setFocus();
            return;
        }
        const adjusted::AdjustedIncomeList found =
            adjusted::ListAdjustedIncome(gConnMain, wanted, txtSearch->text(), tpui::YearAndPayerVisible());
        if (found.found == 0) {
            msgbox::MsgBox(QStringLiteral("Record not found  !"), msgbox::vbExclamation, kCaution);
            return;
        }
        fill(found.rows);
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
}

void frmAdjustedIncome::lstView_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        noRecordListed();
        return;
    }
    rights_->applyToSelection();
}

void frmAdjustedIncome::cmdAdd_Click()
{
    frmAdjustedIncomeAdd::Open(this, moduleNo());
}

void frmAdjustedIncome::cmdEdit_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        noRecordListed();
        return;
    }
    if (!lstView->currentItem())
        return;
    // The right is that of the row selected now, whatever the button showed.
    if (!rowAllows(QStringLiteral("Edit"))) {
        rights_->applyToSelection();
        taxpayer::NoRightRefusal().show();
        return;
    }
    bool ok = false;
    const qint64 key = selectedCell(0).trimmed().toLongLong(&ok);
    if (ok)
        frmAdjustedIncomeEdit::Open(this, moduleNo(), key);
}

void frmAdjustedIncome::cmdDelete_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        noRecordListed();
        return;
    }
    if (!lstView->currentItem())
        return;
    if (!rowAllows(QStringLiteral("Delete"))) {
        rights_->applyToSelection();
        taxpayer::NoRightRefusal().show();
        return;
    }
    if (msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, kCaution) != msgbox::vbYes)
        return;
    bool ok = false;
    const qint64 key = selectedCell(0).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        computation::ComputationContext ctx = computation::ProgramContext();
        adjusted::DeleteAdjustedIncome(ctx, key);
        QApplication::restoreOverrideCursor();
    } catch (const db::DbError& e) {
        QApplication::restoreOverrideCursor();
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
        return;
    } catch (const computation::ComputationError& e) {
        QApplication::restoreOverrideCursor();
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
        return;
    }
    RefreshAdjustedIncomeList();
}

void frmAdjustedIncome::cmdPrint_Click()
{
    QString refNo;
    QString ya;
    if (lstView->currentItem()) {
        if (!rowAllows(QStringLiteral("Print"))) {
            rights_->applyToSelection();
            taxpayer::NoRightRefusal().show();
            return;
        }
        refNo = selectedCell(kRefNoColumn);
        ya = selectedCell(kYearColumn);
    }
    reports::OpenReportDialog(this, QStringLiteral("Adjusted Income"), refNo, ya);
}

void RefreshAdjustedIncomeList()
{
    if (frmAdjustedIncome* list = forms::loaded<frmAdjustedIncome>())
        list->RefreshAdjustedIncomeList();
}
