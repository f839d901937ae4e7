#include "computation/frmIncomeCalculation.h"

#include "computation/WorksheetWindows.h"
#include "computation/computation_list.h"
#include "computation/frmIncomeCalculationEdit.h"
#include "computation/worksheet_save.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "reference/frmScheduleofTaxCharged.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MainWindowServices.h"
#include "shell/MenuWindows.h"
#include "shell/RecordSearch.h"
#include "shell/Security.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// The Print button's dialog, registered by the reports.
const menu::WindowName kReportIncomeCalculation(menu::WindowName::Registry::Worksheet, "frmReportIncomeCalculation");

QString caution()
{
    return QStringLiteral("Caution");
}

void noRecordListed()
{
    msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
}

computation::ComputationSearch searchOf(search::Option option)
{
    switch (option) {
        case search::Option::All:
            return computation::ComputationSearch::All;
        case search::Option::FileNo:
            return computation::ComputationSearch::FileNo;
        case search::Option::YA:
            return computation::ComputationSearch::YA;
        case search::Option::RefNo:
            break;
    }
    return computation::ComputationSearch::RefNo;
}

// A rights question that cannot be answered refuses, after telling why.
bool mayView(const QString& ya, const QString& refNo)
{
    try {
        return gSecurity.SecListView(gUserId, ya, refNo);
    } catch (const db::DbError& e) {
        return DeniedAfterFailure(e);
    }
}

}  // namespace

frmIncomeCalculation::frmIncomeCalculation()
{
    setObjectName(QStringLiteral("frmIncomeCalculation"));
    setWindowTitle(QStringLiteral("Tax Computation - Income Calculation"));
    forms::sizeTwips(this, 10290, 6660);

    search_ = search::AddSearchFrame(this);
    Frame1 = search_.Frame1;
    optRefNo = search_.optRefNo;
    optFileNo = search_.optFileNo;
    optYA = search_.optYA;
    optAll = search_.optAll;
    txtSearch = search_.txtSearch;
    cmdSearch = search_.cmdSearch;
    txtSearch->installEventFilter(this);

    lstView = new QTreeWidget(this);
    lstView->setObjectName(QStringLiteral("lstView"));
    forms::placeTwips(lstView, 60, 600, 10155, 5535);
    lstView->setRootIsDecorated(false);
    lstView->setAllColumnsShowFocus(true);
    lstView->setSelectionMode(QAbstractItemView::SingleSelection);
    lstView->installEventFilter(this);
    lstView->viewport()->installEventFilter(this);
    const auto& columns = computation::computationListColumns();
    QStringList headers;
    for (const auto& c : columns)
        headers << QLatin1String(c.header);
    lstView->setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        lstView->setColumnWidth(i, forms::twipsToPixels(i == 0 || i == 1 || i == 3 ? 800 : 1440));
        if (i >= 7)
            lstView->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }

    auto button = [&](const char* name, const char* caption, int left, int width) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        forms::placeTwips(b, left, 6180, width, 375);
        return b;
    };
    cmdSchedule = button("cmdSchedule", "Schedule Of Tax Charged On Income", 60, 3480);
    cmdEdit = button("cmdEdit", "&Edit", 8100, 1035);
    cmdPrint = button("cmdPrint", "&Print", 9180, 1035);

    connect(cmdSearch, &QPushButton::clicked, this, &frmIncomeCalculation::cmdSearch_Click);
    connect(optAll, &QRadioButton::clicked, this, &frmIncomeCalculation::optAll_Click);
    connect(lstView, &QTreeWidget::itemClicked, this, [this] { lstView_Click(); });
    // Keys move the selection too: the buttons follow whichever row is selected.
    connect(lstView, &QTreeWidget::currentItemChanged, this, [this] { showRowRights(); });
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    connect(cmdEdit, &QPushButton::clicked, this, &frmIncomeCalculation::cmdEdit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmIncomeCalculation::cmdPrint_Click);
    connect(cmdSchedule, &QPushButton::clicked, this, &frmIncomeCalculation::cmdSchedule_Click);
    forms::growWithWindow(this, {lstView});
}

void frmIncomeCalculation::Form_Load()
{
    QWidget* mainMenu = mainwindow::window();
    module_ = QString::number(mainwindow::moduleNo());
    QWidget* caller = QApplication::activeWindow();
    if (!caller || caller == this)
        caller = mainMenu;
    if (caller)
        forms::disableCallerWhileOpen(this, caller);
    txtSearch->setText(gCurRefNo.trimmed());
    RefreshComputationList();
    cmdEdit->setEnabled(selectedRowAllows("Edit"));
    cmdPrint->setEnabled(selectedRowAllows("Print"));
}

void frmIncomeCalculation::fill(const std::vector<QStringList>& rows)
{
    lstView->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const QStringList& r : rows) {
        auto* item = new QTreeWidgetItem(r);
        for (int c = 7; c < r.size(); ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    lstView->addTopLevelItems(items);
    if (!items.isEmpty())
        lstView->setCurrentItem(items.first());
}

void frmIncomeCalculation::RefreshComputationList()
{
    fill(computation::RefreshComputationList(gConnMain, searchOf(search_.option()), txtSearch->text(), mayView));
}

void frmIncomeCalculation::optAll_Click()
{
    try {
        RefreshComputationList();
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
}

void frmIncomeCalculation::cmdSearch_Click()
{
    try {
        search();
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
}

void frmIncomeCalculation::search()
{
    if (gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM TAX_COMPUTATION")).toLongLong() == 0) {
        msgbox::MsgBox(QStringLiteral("No record in the database !"), msgbox::vbExclamation, caution());
        return;
    }
    const computation::ComputationSearch search = searchOf(search_.option());
    if (search == computation::ComputationSearch::All) {
        RefreshComputationList();
        return;
    }
    if (txtSearch->text().trimmed().isEmpty()) {
        msgbox::MsgBox(search::EmptySearchMessage(search_.option()), msgbox::vbExclamation, caution());
        txtSearch->setFocus();
        return;
    }
    int read = 0;
    const auto rows = computation::RefreshComputationList(gConnMain, search, txtSearch->text(),
                                                          [&read](const QString& ya, const QString& refNo) {
                                                              ++read;
                                                              return mayView(ya, refNo);
                                                          });
    if (read == 0) {
        msgbox::MsgBox(QStringLiteral("Record not found  !"), msgbox::vbExclamation, caution());
        return;
    }
    fill(rows);
}

QString frmIncomeCalculation::selectedCell(int column) const
{
    QTreeWidgetItem* item = lstView->currentItem();
    return item ? item->text(column) : QString();
}

bool frmIncomeCalculation::selectedRowAllows(const char* function) const
{
    try {
        return gSecurity.SecAll(gUserId, selectedCell(3), selectedCell(2), module_, QLatin1String(function));
    } catch (const db::DbError& e) {
        return DeniedAfterFailure(e);
    }
}

void frmIncomeCalculation::showRowRights()
{
    if (lstView->topLevelItemCount() == 0)
        return;
    cmdEdit->setEnabled(selectedRowAllows("Edit"));
    cmdPrint->setEnabled(selectedRowAllows("Print"));
}

void frmIncomeCalculation::lstView_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        noRecordListed();
        return;
    }
    showRowRights();
}

void frmIncomeCalculation::lstView_DblClick()
{
    if (cmdEdit->isEnabled())
        cmdEdit_Click();
}

void frmIncomeCalculation::cmdEdit_Click()
{
    if (lstView->topLevelItemCount() == 0 || !lstView->currentItem()) {
        noRecordListed();
        return;
    }
    // The right is that of the row selected now.
    if (!selectedRowAllows("Edit")) {
        cmdEdit->setEnabled(false);
        return;
    }
    bool ok = false;
    const qint64 key = selectedCell(0).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    if (frmIncomeCalculationEdit* open = forms::loaded<frmIncomeCalculationEdit>()) {
        if (open->isVisible()) {
            forms::showModeless(open);
            return;
        }
        delete open;  // one that could not be loaded, on its way out
    }
    frmIncomeCalculationEdit* w = forms::form<frmIncomeCalculationEdit>();
    if (w->Form_Load(key, this))
        forms::ShowListForm(w);
}

void frmIncomeCalculation::cmdPrint_Click()
{
    gPrintRefNo.clear();
    gPrintYA.clear();
    if (lstView->topLevelItemCount() > 0) {
        if (!selectedRowAllows("Print")) {
            cmdPrint->setEnabled(false);
            return;
        }
        gPrintRefNo = selectedCell(2);
        gPrintYA = selectedCell(3);
    }
    const computation::DialogFactory factory = computation::findComputationDialog(kReportIncomeCalculation);
    if (!factory) {
        menu::SayNotAvailable(QStringLiteral("Report : Income Calculation"));
        return;
    }
    if (QWidget* w = factory(this, {})) {
        forms::disableCallerWhileOpen(w, this);
        forms::showModeless(w);
    }
}

void frmIncomeCalculation::cmdSchedule_Click()
{
    gScheduleYA = gCurYA;
    if (frmScheduleofTaxCharged* open = forms::loaded<frmScheduleofTaxCharged>()) {
        forms::showModeless(open);
        return;
    }
    frmScheduleofTaxCharged* w = forms::form<frmScheduleofTaxCharged>();
    try {
        w->Form_Load(this);
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
    forms::showModeless(w);
}

void frmIncomeCalculation::DeleteSelectedComputation()
{
    if (lstView->topLevelItemCount() == 0 || !lstView->currentItem()) {
        noRecordListed();
        return;
    }
    if (!selectedRowAllows("Delete"))
        return;
    if (msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, caution()) != msgbox::vbYes)
        return;
    bool ok = false;
    const qint64 key = selectedCell(0).trimmed().toLongLong(&ok);
    if (!ok)
        return;
    try {
        computation::DeleteComputation(gConnMain, key);
        RefreshComputationList();
    } catch (const db::DbError& e) {
        msgbox::MsgBox(e.description(), msgbox::vbCritical);
    }
}

bool frmIncomeCalculation::eventFilter(QObject* watched, QEvent* event)
{
    // A click on an empty list says so; a click on a row is the list's own.
    if (watched == lstView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        lstView->topLevelItemCount() == 0) {
        lstView_Click();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == lstView && key->key() == Qt::Key_Delete &&
            (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
            DeleteSelectedComputation();
            return true;
        }
        if (watched == txtSearch) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A search started from the keyboard ends quietly when it fails.
                try {
                    search();
                } catch (const db::DbError&) {
                }
                return true;
            }
            const QString typed = key->text();
            if (typed == QLatin1String("'") || typed == QLatin1String(",") || typed == QLatin1String("\"")) {
                msgbox::Beep();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
