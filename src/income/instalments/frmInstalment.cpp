#include "income/instalments/frmInstalment.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/common/entry_lines.h"
#include "income/common/record_windows.h"
#include "income/instalments/frmInstalmentEntry.h"
#include "income/instalments/frmNonResidentPaymentEntry.h"
#include "income/instalments/instalment_store.h"
#include "income/instalments/non_resident_store.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "shell/forms/CallerWindow.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/StoreWork.h"
#include "taxpayer/windows/TaxpayerWindows.h"

namespace {

// Cells of an instalment row: 0 key, 1 prefix, 2 reference number, 3 year.
constexpr int kInstalmentYa = 3;
constexpr int kInstalmentRef = 2;
// Cells of a payment row: 0 key, 1 year, 2 prefix, 3 reference number.
constexpr int kPaymentYa = 1;
constexpr int kPaymentRef = 3;

}  // namespace

frmInstalment::frmInstalment()
    : IncomeListWindow(QStringLiteral("frmInstalment"), QStringLiteral("Deduction / Tax Instalment Settled"),
                       instalments::instalmentList(), kInstalmentYa, kInstalmentRef)
{
    withoutPrint();
    opensRecordWindows<frmInstalmentAdd, frmInstalmentEdit>();
}

bool frmInstalment::deleteRecord(const Selection& row)
{
    if (!income_ui::RunDelete(this, [&](computation::ComputationContext& ctx) {
            return instalments::DeleteInstalment(ctx, row.key, tpui::Rights(moduleText()));
        }))
        return false;
    msgbox::MsgBox(QStringLiteral("Record Deleted !"), msgbox::vbInformation);
    return true;
}

frmNonResidentPayment::frmNonResidentPayment()
    : IncomeListWindow(QStringLiteral("frmNonResidentPayment"),
                       QStringLiteral("Basis Year Payment to Non-Resident (Withholding Tax) "),
                       non_resident::nonResidentList(), kPaymentYa, kPaymentRef)
{
    withoutPrint();
    opensRecordWindows<frmNonResidentPaymentAdd, frmNonResidentPaymentEdit>();
}

bool frmNonResidentPayment::deleteRecord(const Selection& row)
{
    return forms::RunDelete(this,
                            [&] { return non_resident::DeleteRecord(gConnMain, row.key, tpui::Rights(moduleText())); });
}

void registerInstalmentWindows()
{
    menu::registerCallerWindow<frmInstalment>("frmInstalment");
    menu::registerCallerWindow<frmNonResidentPayment>("frmNonResidentPayment");
}
