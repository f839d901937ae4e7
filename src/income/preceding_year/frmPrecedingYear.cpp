#include "income/preceding_year/frmPrecedingYear.h"

#include "income/common/entry_lines.h"
#include "income/common/record_windows.h"
#include "income/preceding_year/frmDisposalEntry.h"
#include "income/preceding_year/frmPrecedingYearEntry.h"
#include "income/preceding_year/preceding_year_store.h"
#include "platform/db/db.h"
#include "session/MainModule.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/StoreWork.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QRadioButton>

namespace {

// Cells of a preceding-year row: 0 key, 1 prefix, 2 reference number, 3 file number, 4 year.
constexpr int kIncomeYa = 4;
// Cells of a disposal row: 0 key, 1 prefix, 2 reference number, 3 year, 4 file number.
constexpr int kDisposalYa = 3;
constexpr int kRef = 2;

}  // namespace

frmPrecedingYear::frmPrecedingYear()
    : IncomeListWindow(QStringLiteral("frmPrecedingYear"), QStringLiteral("Preceding Year's Income "),
                       preceding_year::precedingYearList(), kIncomeYa, kRef)
{
    withoutPrint();
    opensRecordWindows<frmPrecedingYearAdd, frmPrecedingYearEdit>();
}

bool frmPrecedingYear::deleteRecord(const Selection& row)
{
    return forms::RunDelete(
        this, [&] { return preceding_year::DeleteEnteredLines(gConnMain, row.key, tpui::Rights(moduleText())); });
}

frmDisposal::frmDisposal()
    : IncomeListWindow(QStringLiteral("frmDisposal"),
                       QStringLiteral("Tax Computation - Disposal of Shares or Real Property"),
                       preceding_year::disposalList(), kDisposalYa, kRef)
{
    optRefNo->setText(QStringLiteral("Reference No."));
    withoutPrint();
    opensRecordWindows<frmDisposalAdd, frmDisposalEdit>();
}

bool frmDisposal::deleteRecord(const Selection& row)
{
    return forms::RunDelete(
        this, [&] { return preceding_year::DeleteDisposal(gConnMain, row.key, tpui::Rights(moduleText())); });
}

void registerPrecedingYearWindows()
{
    menu::registerCallerWindow<frmPrecedingYear>("frmPrecedingYear");
    menu::registerCallerWindow<frmDisposal>("frmDisposal");
}
