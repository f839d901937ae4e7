#include "income/adjusted/frmAdjustedIncome.h"

#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "income/adjusted/AdjustedIncomeWindow.h"
#include "income/adjusted/adjusted_store.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MduOmbri.h"
#include "shell/MenuWindows.h"
#include "shell/RecordSearch.h"
#include "shell/Security.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/profile.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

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
    lstView->installEventFilter(this);
    lstView->viewport()->installEventFilter(this);

    auto button = [&](const char* name, const char* caption, int left) {
        QPushButton* b = tpui::NewButton(this, QLatin1String(name), QLatin1String(caption));
        forms::placeTwips(b, left, 6180, 1035, 375);
        return b;
    };
    cmdAdd = button("cmdAdd", "&Add", 5940);
    cmdEdit = button("cmdEdit", "&Edit", 7020);
    cmdDelete = button("cmdDelete", "&Delete", 8100);
    cmdPrint = button("cmdPrint", "&Print", 9180);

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
    connect(lstView, &QTreeWidget::itemClicked, this, [this] { lstView_Click(); });
    // Keys move the selection too: the buttons follow whichever row is selected.
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] { showRowRights(); });
    // A double-click edits, as the Edit button would; on an empty list it says so.
    OnDoubleClick(lstView, [this] {
        if (cmdEdit->isEnabled())
            cmdEdit_Click();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmAdjustedIncome::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmAdjustedIncome::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmAdjustedIncome::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAdjustedIncome::cmdPrint_Click);
}

void frmAdjustedIncome::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    if (caller)
        forms::disableCallerWhileOpen(this, caller);
    txtSearch->setText(gCurRefNo.trimmed());
    RefreshAdjustedIncomeList();
    cmdAdd->setEnabled(tpui::Allowed(moduleNo_, QString(), QString(), QStringLiteral("Add")));
    showRowRights();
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
    showRowRights();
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

QString frmAdjustedIncome::selectedCell(int column) const
{
    QTreeWidgetItem* item = lstView->currentItem();
    return item ? item->text(column) : QString();
}

bool frmAdjustedIncome::rowAllows(const QString& function) const
{
    return tpui::Allowed(moduleNo_, selectedCell(3).trimmed(), selectedCell(2).trimmed(), function);
}

void frmAdjustedIncome::showRowRights()
{
    // Without a row the module's rights decide; the Add button is the module's alone.
    cmdEdit->setEnabled(rowAllows(QStringLiteral("Edit")));
    cmdDelete->setEnabled(rowAllows(QStringLiteral("Delete")));
    cmdPrint->setEnabled(rowAllows(QStringLiteral("Print")));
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
    showRowRights();
}

void frmAdjustedIncome::cmdAdd_Click()
{
    frmAdjustedIncomeAdd::Open(this, moduleNo_);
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
        showRowRights();
        taxpayer::NoRightRefusal().show();
        return;
    }
    bool ok = false;
    const qint64 key = selectedCell(0).trimmed().toLongLong(&ok);
    if (ok)
        frmAdjustedIncomeEdit::Open(this, moduleNo_, key);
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
        showRowRights();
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
    gPrintRefNo.clear();
    gPrintYA.clear();
    if (lstView->currentItem()) {
        if (!rowAllows(QStringLiteral("Print"))) {
            showRowRights();
            taxpayer::NoRightRefusal().show();
            return;
        }
        gPrintRefNo = selectedCell(2);
        gPrintYA = selectedCell(3);
    }
    const menu::WindowFactory report = menu::findMenuWindow(QStringLiteral("frmReportIncome"));
    if (!report) {
        menu::SayNotAvailable(QStringLiteral("Report : Adjusted Income"));
        return;
    }
    if (QWidget* w = report()) {
        forms::disableCallerWhileOpen(w, this);
        forms::showModeless(w);
    }
}

bool frmAdjustedIncome::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstView && tpui::IsPlainDeleteKey(event)) {
        if (cmdDelete->isEnabled())
            cmdDelete_Click();
        return true;
    }
    // A click on an empty list says so; a click on a row is the list's own.
    if (watched == lstView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && lstView->topLevelItemCount() == 0)
        lstView_Click();
    return QWidget::eventFilter(watched, event);
}
