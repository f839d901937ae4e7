#include "taxpayer/frmClientFileDetails.h"


#include "platform/msgbox.h"
#include "platform/schema.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MainWindowServices.h"
#include "shell/MduOmbri.h"
#include "shell/MenuWindows.h"
#include "taxpayer/TaxpayerWindows.h"
#include "taxpayer/frmClientFileDetailsAdd.h"
#include "taxpayer/frmClientFileDetailsEdit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace taxpayer;

namespace {

const QString kCaution = QStringLiteral("Caution");

// Restores the pointer however the operation ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

frmClientFileDetails::frmClientFileDetails()
{
    setObjectName(QStringLiteral("frmClientFileDetails"));
    setWindowTitle(QStringLiteral("Profile - Client File Info"));
    forms::sizeTwips(this, 10290, 6660);

    fraSearch = new QGroupBox(QStringLiteral("Search"), this);
    forms::placeTwips(fraSearch, 60, 0, 10155, 555);
    optRefNo = new QRadioButton(QStringLiteral("Reference No"), fraSearch);
    optRefNo->setObjectName(QStringLiteral("optRefNo"));
    forms::placeTwips(optRefNo, 780, 240, 1635, 195);
    optFileNo = new QRadioButton(QStringLiteral("File No"), fraSearch);
    optFileNo->setObjectName(QStringLiteral("optFileNo"));
    forms::placeTwips(optFileNo, 2400, 240, 975, 195);
    optName = new QRadioButton(QStringLiteral("Name"), fraSearch);
    optName->setObjectName(QStringLiteral("optName"));
    forms::placeTwips(optName, 3840, 240, 975, 195);
    optAll = new QRadioButton(QStringLiteral("All Record"), fraSearch);
    optAll->setObjectName(QStringLiteral("optAll"));
    forms::placeTwips(optAll, 5280, 240, 1215, 195);
    optRefNo->setChecked(true);
    txtSearch = tpui::NewBox(fraSearch, QStringLiteral("txtSearch"));
    forms::placeTwips(txtSearch, 7200, 180, 2535, 315);
    cmdSearch = tpui::NewButton(fraSearch, QStringLiteral("cmdSearch"), QStringLiteral("..."));
    forms::placeTwips(cmdSearch, 9780, 180, 315, 315);

    std::vector<int> widths(32, 1440);
    widths[0] = 800;
    lstView = tpui::NewList(this, QStringLiteral("lstView"), ClientFileListHeaders(), widths);
    forms::placeTwips(lstView, 60, 600, 10155, 5535);
    lstView->installEventFilter(this);
    lstView->viewport()->installEventFilter(this);

    cmdAdd = tpui::NewButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    forms::placeTwips(cmdAdd, 5940, 6180, 1035, 375);
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    forms::placeTwips(cmdEdit, 7020, 6180, 1035, 375);
    cmdDelete = tpui::NewButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    forms::placeTwips(cmdDelete, 8100, 6180, 1035, 375);
    cmdPrint = tpui::NewButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    forms::placeTwips(cmdPrint, 9180, 6180, 1035, 375);

    setTabOrder(optRefNo, optFileNo);
    setTabOrder(optFileNo, optName);
    setTabOrder(optName, optAll);
    setTabOrder(optAll, txtSearch);
    setTabOrder(txtSearch, cmdSearch);
    setTabOrder(cmdSearch, lstView);
    setTabOrder(lstView, cmdAdd);
    setTabOrder(cmdAdd, cmdPrint);
    setTabOrder(cmdPrint, cmdEdit);
    setTabOrder(cmdEdit, cmdDelete);

    InstallKeyFilter(txtSearch, [this](int& key) {
        if (key == 13) {
            key = kRefusedKey;
            cmdSearch_Click();
            return;
        }
        FilterTextKey(key);
    });
    connect(cmdSearch, &QPushButton::clicked, this, &frmClientFileDetails::cmdSearch_Click);
    connect(optAll, &QRadioButton::clicked, this, &frmClientFileDetails::optAll_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { lstView_DblClick(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmClientFileDetails::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmClientFileDetails::cmdEdit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmClientFileDetails::cmdPrint_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmClientFileDetails::cmdDelete_Click);
    forms::growWithWindow(this, {lstView});
}

void frmClientFileDetails::Form_Load(QWidget* caller)
{
    moduleNo_ = tpui::ModuleNoText();
    forms::disableCallerWhileOpen(this, caller);
    txtSearch->setText(gCurRefNo.trimmed());
    try {
        RefreshClientFileList(false);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
    applyRights(QString());
}

void frmClientFileDetails::applyRights(const QString& refNo)
{
    cmdAdd->setEnabled(tpui::Allowed(moduleNo_, QString(), refNo, QStringLiteral("Add")));
    cmdEdit->setEnabled(tpui::Allowed(moduleNo_, QString(), refNo, QStringLiteral("Edit")));
    cmdDelete->setEnabled(tpui::Allowed(moduleNo_, QString(), refNo, QStringLiteral("Delete")));
    cmdPrint->setEnabled(tpui::Allowed(moduleNo_, QString(), refNo, QStringLiteral("Print")));
}

void frmClientFileDetails::RefreshClientFileList(bool reportNotFound)
{
    lstView->clear();
    const ClientSearch option = optAll->isChecked()      ? ClientSearch::All
                                : optRefNo->isChecked()  ? ClientSearch::ReferenceNumber
                                : optFileNo->isChecked() ? ClientSearch::FileNumber
                                                         : ClientSearch::Name;
    const ClientFileList found = QueryClientFileList(gConnMain, option, txtSearch->text(), tpui::PayerVisible());
    if (!found.queryFoundRows) {
        // An empty search text asks nothing of the database and says nothing.
        if (reportNotFound && (option == ClientSearch::All || !txtSearch->text().trimmed().isEmpty()))
            msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, kCaution);
        return;
    }
    for (const QStringList& row : found.rows)
        new QTreeWidgetItem(lstView, row);
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

QString frmClientFileDetails::selectedRefNo() const
{
    QTreeWidgetItem* item = lstView->currentItem();
    if (!item && lstView->topLevelItemCount() > 0)
        item = lstView->topLevelItem(0);
    return item ? item->text(1).trimmed() : QString();
}

void frmClientFileDetails::cmdSearch_Click()
{
    const ClientSearch option = optAll->isChecked()      ? ClientSearch::All
                                : optRefNo->isChecked()  ? ClientSearch::ReferenceNumber
                                : optFileNo->isChecked() ? ClientSearch::FileNumber
                                                         : ClientSearch::Name;
    try {
        if (const auto refusal = CheckClientSearch(gConnMain, option, txtSearch->text())) {
            tpui::ShowRefusal(this, *refusal);
            return;
        }
        RefreshClientFileList(option != ClientSearch::All);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

void frmClientFileDetails::optAll_Click()
{
    try {
        RefreshClientFileList(true);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

void frmClientFileDetails::lstView_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    applyRights(selectedRefNo());
}

void frmClientFileDetails::lstView_DblClick()
{
    if (cmdEdit->isEnabled())
        cmdEdit_Click();
}

void frmClientFileDetails::cmdAdd_Click()
{
    gProfileIsNew = true;
    frmClientFileDetailsAdd::Open(this);
}

void frmClientFileDetails::cmdEdit_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    const QString refNo = selectedRefNo();
    // The button's state may be older than the selection: the right of the taxpayer decides.
    if (!tpui::Allowed(moduleNo_, QString(), refNo, QStringLiteral("Edit"))) {
        NoRightRefusal().show();
        return;
    }
    gProfileIsNew = false;
    frmClientFileDetailsEdit::Open(this, refNo);
}

void frmClientFileDetails::cmdPrint_Click()
{
    gPrintRefNo.clear();
    gPrintYA = gCurYA.trimmed();
    if (gPrintYA.isEmpty())
        gPrintYA = QString::number(QDate::currentDate().year() - 1);
    if (lstView->topLevelItemCount() > 0)
        gPrintRefNo = selectedRefNo();
    menu::openReportDialog(this, QStringLiteral("Client File Details"), gPrintRefNo, gPrintYA);
}

void frmClientFileDetails::cmdDelete_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    const QString refNo = selectedRefNo();
    // The delete takes every year of the taxpayer: any lock that covers him refuses it, before
    // the question.
    if (const auto refusal = tpui::WholeTaxpayerRefusal(moduleNo_, refNo, QStringLiteral("Delete"))) {
        refusal->show();
        return;
    }
    TaxpayerStores stores = tpui::Stores();
    try {
        if (TaxpayerHasRecords(stores, refNo)) {
            if (msgbox::MsgBox(QStringLiteral("Delete this record will clear all the transactions of the Tax Payer "
                                              "selected in other module(s) ! \r\rDo you want to continue ? "),
                               msgbox::vbYesNo | msgbox::vbCritical) != msgbox::vbYes)
                return;
        } else if (msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                                  msgbox::vbYesNo | msgbox::vbQuestion, kCaution) != msgbox::vbYes) {
            return;
        }
        StoresOutcome outcome;
        {
            WaitCursor wait;
            outcome = DeleteTaxpayer(stores, refNo, tpui::Rights(moduleNo_));
        }
        if (!outcome.done) {
            tpui::RefusalOfWholeTaxpayer(moduleNo_, refNo, QStringLiteral("Delete")).show();
            return;
        }
        SetCurrentTaxpayer(QString());
        RefreshClientFileList(false);
        msgbox::MsgBox(QStringLiteral("Process Completed !"), msgbox::vbInformation);
        tpui::ReportLeftUndone(outcome);
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
    }
}

void frmClientFileDetails::closeEvent(QCloseEvent* event)
{
    gProfileIsNew = false;
    event->accept();
}

bool frmClientFileDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstView && tpui::IsPlainDeleteKey(event)) {
        if (cmdDelete->isEnabled())
            cmdDelete_Click();
        return true;
    }
    if (watched == lstView->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        lstView_Click();
    return QWidget::eventFilter(watched, event);
}
