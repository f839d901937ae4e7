#include "taxpayer/windows/frmClientFileDetails.h"

#include "platform/db/list_pages.h"
#include "platform/msgbox.h"
#include "platform/db/schema.h"
#include "session/MainModule.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MainWindowServices.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/StoreWork.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmClientFileDetailsAdd.h"
#include "taxpayer/windows/frmClientFileDetailsEdit.h"

#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace taxpayer;

namespace {

// The buttons follow the rights of the selected taxpayer in any year.
RightAnswer taxpayerAllowed(const QString& moduleNo, const QString&, const QString& refNo, const QString& function)
{
    return tpui::AskAllowed(moduleNo, QString(), refNo.trimmed(), function);
}

}  // namespace

frmClientFileDetails::frmClientFileDetails()
    : tpui::RegisterListWindow(QStringLiteral("frmClientFileDetails"), QStringLiteral("Profile - Client File Info"),
                               taxpayerAllowed)
{
    printNeedsRight_ = false;
    deleteNeedsRight_ = false;

    placeSearchInTwips({{780, 240, 1635, 195}, {2400, 240, 975, 195}, {3840, 240, 975, 195}, {5280, 240, 1215, 195}},
                       {7200, 180, 2535, 315});

    std::vector<int> widths(32, 1440);
    widths[0] = 800;
    setColumns(ClientFileListHeaders(), widths);

    // Print comes before Edit and Delete in the Tab order.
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

    connect(optAll, &QRadioButton::clicked, this, &frmClientFileDetails::optAll_Click);
    placeInTwips();
}

void frmClientFileDetails::Form_Load(QWidget* caller)
{
    beginLoad(caller, tpui::ModuleNoText());
    forms::Reported([&] { RefreshClientFileList(false); });
    endLoad();
}

void frmClientFileDetails::RefreshClientFileList(bool reportNotFound)
{
    lstView->clear();
    const ClientSearch option = chosenSearch();
    std::unique_ptr<db::RowPages> found =
        ClientFileListPages(gConnMain, option, txtSearch->text(), tpui::PayerVisible());
    const bool selected = found->anySelected();
    showPages(std::move(found));
    if (!selected) {
        // An empty search text asks nothing of the database and says nothing.
        if (reportNotFound && (option == ClientSearch::All || !txtSearch->text().trimmed().isEmpty()))
            msgbox::MsgBox(searchNotFound(QStringLiteral("Record not found !")), msgbox::vbExclamation, msgbox::kCaution);
        return;
    }
    if (lstView->topLevelItemCount() > 0)
        lstView->setCurrentItem(lstView->topLevelItem(0));
}

void frmClientFileDetails::refreshListed()
{
    forms::Reported([&] { RefreshClientFileList(false); });
}

QString frmClientFileDetails::selectedRefNo() const
{
    return rights_->selectedRefNo().trimmed();
}

void frmClientFileDetails::cmdSearch_Click()
{
    const ClientSearch option = chosenSearch();
    forms::Reported([&] {
        if (const auto refusal = CheckClientSearch(gConnMain, option, txtSearch->text())) {
            tpui::ShowRefusal(this, *refusal);
            return;
        }
        RefreshClientFileList(option != ClientSearch::All);
    });
}

void frmClientFileDetails::optAll_Click()
{
    forms::Reported([&] { RefreshClientFileList(true); });
}

void frmClientFileDetails::rowRefused(QPushButton*, const QString& why)
{
    msgbox::ShowAny(NoRightRefusal(why).box());
}

void frmClientFileDetails::addRecord()
{
    gProfileIsNew = true;
    const bool open = forms::loaded<frmClientFileDetailsAdd>();
    auto* w = frmClientFileDetailsAdd::Open(this);
    if (!open)
        forms::RefillOnSave(w, this, [this] { refreshListed(); });
}

void frmClientFileDetails::editRecord(const Selection&)
{
    gProfileIsNew = false;
    const bool open = forms::loaded<frmClientFileDetailsEdit>();
    auto* w = frmClientFileDetailsEdit::Open(this, selectedRefNo());
    if (!open)
        forms::RefillOnSave(w, this, [this] { refreshListed(); });
}

bool frmClientFileDetails::mayDelete(const Selection&)
{
    // The delete takes every year of the taxpayer: any lock that covers him refuses it, before
    // the question.
    if (const auto refusal = tpui::WholeTaxpayerRefusal(moduleNo(), selectedRefNo(), QStringLiteral("Delete"))) {
        msgbox::ShowAny(refusal->box());
        return false;
    }
    return true;
}

bool frmClientFileDetails::confirmDelete(const Selection&)
{
    TaxpayerStores stores = tpui::Stores();
    bool records = false;
    if (!forms::Reported([&] { records = TaxpayerHasRecords(stores, selectedRefNo()); }))
        return false;
    if (records)
        return msgbox::MsgBox(QStringLiteral("Delete this record will clear all the transactions of the Tax Payer "
                                             "selected in other module(s) ! \r\rDo you want to continue ? "),
                              msgbox::vbYesNo | msgbox::vbCritical) == msgbox::vbYes;
    return tpui::RegisterListWindow::confirmDelete(Selection{});
}

bool frmClientFileDetails::deleteRecord(const Selection&)
{
    const QString refNo = selectedRefNo();
    LeftUndone undone;
    if (!forms::RunDelete(this, [&] {
            TaxpayerStores stores = tpui::Stores();
            return DeleteTaxpayer(stores, refNo, tpui::Rights(moduleNo()), undone);
        }))
        return false;
    forms::Reported([&] {
        SetCurrentTaxpayer(QString());
        RefreshClientFileList(false);
        msgbox::MsgBox(QStringLiteral("Process Completed !"), msgbox::vbInformation);
        tpui::ReportLeftUndone(undone);
    });
    // Refilled above, before the completion is said.
    return false;
}

void frmClientFileDetails::printRecords(const std::optional<Selection>& row)
{
    gPrintRefNo.clear();
    gPrintYA = gCurYA.trimmed();
    if (gPrintYA.isEmpty())
        gPrintYA = QString::number(QDate::currentDate().year() - 1);
    if (row)
        gPrintRefNo = selectedRefNo();
    menu::openReportDialog(this, QStringLiteral("Client File Details"), gPrintRefNo, gPrintYA);
}

void frmClientFileDetails::closeEvent(QCloseEvent* event)
{
    gProfileIsNew = false;
    event->accept();
}
