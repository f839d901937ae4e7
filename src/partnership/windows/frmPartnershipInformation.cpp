#include "partnership/windows/frmPartnershipInformation.h"

#include "partnership/register/partnership_register.h"
#include "partnership/windows/EntryHelpers.h"
#include "partnership/windows/PartnershipProfileWindow.h"
#include "partnership/windows/frmPartnershipReport.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "shell/forms/StoreWork.h"
#include "shell/lookups/MduOmbri.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace partnership;

frmPartnershipInformation::frmPartnershipInformation()
    // No year in a row: the rights (open to everyone) are asked with the number.
    : tpui::RegisterListWindow(QStringLiteral("frmPartnershipInformation"), QStringLiteral("Partnership Information"),
                               forms::RecordListRights::AllowEveryone)
{
    rights_->onClick = nullptr;
    printNeedsRight_ = false;

    placeSearchInTwips({{240, 240, 1635, 255}, {1980, 240, 1095, 255}, {3180, 240, 975, 255}, {4260, 240, 1335, 255}},
                       {5760, 180, 3975, 315});

    std::vector<int> widths(17, 1440);
    widths[0] = 800;
    setColumns(RegisterListHeaders(), widths);
    lstView->headerItem()->setTextAlignment(5, Qt::AlignRight);
    lstView->headerItem()->setTextAlignment(6, Qt::AlignRight);
    lstView->headerItem()->setTextAlignment(7, Qt::AlignHCenter);

    SelectAllOnFocus(txtSearch);
    connect(optAll, &QRadioButton::clicked, this, &frmPartnershipInformation::optAll_Click);
    placeInTwips();
}

void frmPartnershipInformation::Form_Load()
{
    RefreshPartnershipProfileList(false);
}

void frmPartnershipInformation::RefreshPartnershipProfileList(bool reportNotFound)
{
    lstView->clear();
    const RegisterSearch option = chosenSearch();
    // Without a search text (and not "All Record") nothing is looked for, and nothing is said.
    if (option != RegisterSearch::All && txtSearch->text().trimmed().isEmpty())
        return;
    std::vector<QStringList> rows;
    if (!forms::Reported([&] { rows = RegisterRows(gConnP, option, txtSearch->text()); }))
        return;
    if (rows.empty()) {
        if (reportNotFound)
            msgbox::MsgBox(searchNotFound(QStringLiteral("Record not found !")), msgbox::vbExclamation, msgbox::kCaution);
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

void frmPartnershipInformation::refreshListed()
{
    RefreshPartnershipProfileList(false);
}

void frmPartnershipInformation::optAll_Click()
{
    RefreshPartnershipProfileList(true);
}

void frmPartnershipInformation::cmdSearch_Click()
{
    if (HasRecordsToSearch([] { return RegisterEmpty(gConnP) ? 0 : 1; }))
        RefreshPartnershipProfileList(true);
}

void frmPartnershipInformation::addRecord()
{
    const auto shown = [list = QPointer<frmPartnershipInformation>(this)](const QString& refNo) {
        // The register shows the partnership just added when it was searching by number.
        if (list && list->optRefNo->isChecked() && list->txtSearch->text().trimmed().isEmpty())
            list->txtSearch->setText(refNo);
    };
    OpenRefilling<frmPartnershipInformationAdd>(
        this, [&] { return frmPartnershipInformationAdd::Open(this, shown); },
        [this](auto*) { RefreshPartnershipProfileList(false); });
}

void frmPartnershipInformation::editRecord(const Selection& row)
{
    OpenRefilling<frmPartnershipInformationEdit>(
        this, [&] { return frmPartnershipInformationEdit::Open(this, row.key); },
        [this](auto*) { RefreshPartnershipProfileList(false); });
}

bool frmPartnershipInformation::deleteRecord(const Selection& row)
{
    return forms::RunDelete(this, [&] { return DeletePartnership(gConnP, row.key); });
}

void frmPartnershipInformation::printRecords(const std::optional<Selection>& row)
{
    ShowPartnershipReportOf(
        this, row ? std::optional(std::pair(PrintRefNo(row->cells.value(1)), gCurYA.trimmed())) : std::nullopt);
}
