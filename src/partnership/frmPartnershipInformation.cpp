#include "partnership/frmPartnershipInformation.h"

#include "partnership/PartnershipProfileWindow.h"
#include "partnership/frmPartnershipReport.h"
#include "partnership/partnership_register.h"
#include "platform/msgbox.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MduOmbri.h"
#include "shell/MenuWindows.h"
#include "shell/PartnershipConnection.h"
#include "taxpayer/TaxpayerWindows.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace partnership;

namespace {

const QString kCaution = QStringLiteral("Caution");

}  // namespace

frmPartnershipInformation::frmPartnershipInformation()
{
    setObjectName(QStringLiteral("frmPartnershipInformation"));
    setWindowTitle(QStringLiteral("Partnership Information"));
    forms::sizeTwips(this, 10290, 6660);

    fraSearch = new QGroupBox(QStringLiteral("Search"), this);
    forms::placeTwips(fraSearch, 60, 0, 10155, 555);
    auto option = [this](const char* name, const char* caption, int left, int width) {
        auto* o = new QRadioButton(QString::fromLatin1(caption), fraSearch);
        o->setObjectName(QString::fromLatin1(name));
        forms::placeTwips(o, left, 240, width, 255);
        return o;
    };
    optRefNo = option("optRefNo", "Reference No", 240, 1635);
    optFileNo = option("optFileNo", "File No", 1980, 1095);
    optName = option("optName", "Name", 3180, 975);
    optAll = option("optAll", "All Record", 4260, 1335);
    optRefNo->setChecked(true);
    txtSearch = tpui::NewBox(fraSearch, QStringLiteral("txtSearch"));
    forms::placeTwips(txtSearch, 5760, 180, 3975, 315);
    cmdSearch = tpui::NewButton(fraSearch, QStringLiteral("cmdSearch"), QStringLiteral("..."));
    forms::placeTwips(cmdSearch, 9780, 180, 315, 315);

    std::vector<int> widths(17, 1440);
    widths[0] = 800;
    lstView = tpui::NewList(this, QStringLiteral("lstView"), RegisterListHeaders(), widths);
    forms::placeTwips(lstView, 60, 600, 10155, 5535);
    lstView->headerItem()->setTextAlignment(5, Qt::AlignRight);
    lstView->headerItem()->setTextAlignment(6, Qt::AlignRight);
    lstView->headerItem()->setTextAlignment(7, Qt::AlignHCenter);
    lstView->installEventFilter(this);

    cmdAdd = tpui::NewButton(this, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    forms::placeTwips(cmdAdd, 5940, 6180, 1035, 375);
    cmdEdit = tpui::NewButton(this, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    forms::placeTwips(cmdEdit, 7020, 6180, 1035, 375);
    cmdDelete = tpui::NewButton(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    forms::placeTwips(cmdDelete, 8100, 6180, 1035, 375);
    cmdPrint = tpui::NewButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    forms::placeTwips(cmdPrint, 9180, 6180, 1035, 375);

    InstallKeyFilter(txtSearch, [this](int& key) {
        if (key == 13) {
            key = kRefusedKey;
            cmdSearch_Click();
            return;
        }
        FilterTextKey(key);
    });
    SelectAllOnFocus(txtSearch);
    connect(cmdSearch, &QPushButton::clicked, this, &frmPartnershipInformation::cmdSearch_Click);
    connect(optAll, &QRadioButton::clicked, this, &frmPartnershipInformation::optAll_Click);
    connect(lstView, &QTreeWidget::itemDoubleClicked, this, [this] { cmdEdit_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmPartnershipInformation::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmPartnershipInformation::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmPartnershipInformation::cmdDelete_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPartnershipInformation::cmdPrint_Click);
    forms::growWithWindow(this, {lstView});
}

void frmPartnershipInformation::Form_Load()
{
    RefreshPartnershipProfileList(false);
}

void frmPartnershipInformation::RefreshPartnershipProfileList(bool reportNotFound)
{
    lstView->clear();
    const RegisterSearch option = optAll->isChecked()      ? RegisterSearch::All
                                  : optRefNo->isChecked()  ? RegisterSearch::ReferenceNumber
                                  : optFileNo->isChecked() ? RegisterSearch::FileNumber
                                                           : RegisterSearch::Name;
    // Without a search text (and not "All Record") nothing is looked for, and nothing is said.
    if (option != RegisterSearch::All && txtSearch->text().trimmed().isEmpty())
        return;
    std::vector<QStringList> rows;
    try {
        rows = RegisterRows(gConnP, option, txtSearch->text());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return;
    }
    if (rows.empty()) {
        if (reportNotFound)
            msgbox::MsgBox(QStringLiteral("Record not found !"), msgbox::vbExclamation, kCaution);
        return;
    }
    for (const QStringList& row : rows) {
        auto* item = new QTreeWidgetItem(lstView, row);
        item->setTextAlignment(5, Qt::AlignRight);
        item->setTextAlignment(6, Qt::AlignRight);
        item->setTextAlignment(7, Qt::AlignHCenter);
    }
    lstView->setCurrentItem(lstView->topLevelItem(0));
}

QTreeWidgetItem* frmPartnershipInformation::actionRow() const
{
    if (QTreeWidgetItem* item = lstView->currentItem())
        return item;
    return lstView->topLevelItem(0);
}

qint64 frmPartnershipInformation::selectedKey() const
{
    const QTreeWidgetItem* item = actionRow();
    return item ? item->text(0).trimmed().toLongLong() : 0;
}

void frmPartnershipInformation::optAll_Click()
{
    RefreshPartnershipProfileList(true);
}

void frmPartnershipInformation::cmdSearch_Click()
{
    try {
        if (RegisterEmpty(gConnP)) {
            msgbox::MsgBox(QStringLiteral("No record in the database  !"), msgbox::vbExclamation, kCaution);
            return;
        }
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return;
    }
    RefreshPartnershipProfileList(true);
}

void frmPartnershipInformation::cmdAdd_Click()
{
    frmPartnershipInformationAdd::Open(this, [list = QPointer<frmPartnershipInformation>(this)](const QString& refNo) {
        // The register shows the partnership just added when it was searching by number.
        if (list && list->optRefNo->isChecked() && list->txtSearch->text().trimmed().isEmpty())
            list->txtSearch->setText(refNo);
    });
}

void frmPartnershipInformation::cmdEdit_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    frmPartnershipInformationEdit::Open(this, selectedKey());
}

void frmPartnershipInformation::cmdDelete_Click()
{
    if (lstView->topLevelItemCount() == 0) {
        msgbox::MsgBox(QStringLiteral("No record is listed !"), msgbox::vbCritical);
        return;
    }
    if (msgbox::MsgBox(QStringLiteral("Do you really want to delete this record ?"),
                       msgbox::vbYesNo | msgbox::vbQuestion, kCaution) != msgbox::vbYes)
        return;
    try {
        DeletePartnership(gConnP, selectedKey());
    } catch (const db::DbError& e) {
        tpui::ReportFailure(e.description());
        return;
    }
    RefreshPartnershipProfileList(false);
}

void frmPartnershipInformation::cmdPrint_Click()
{
    gPrintRefNo.clear();
    gPrintYA.clear();
    if (const QTreeWidgetItem* item = actionRow()) {
        gPrintRefNo = PrintRefNo(item->text(1));
        gPrintYA = gCurYA.trimmed();
    }
    ShowPartnershipReport(this);
}

bool frmPartnershipInformation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstView && tpui::IsPlainDeleteKey(event)) {
        cmdDelete_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
