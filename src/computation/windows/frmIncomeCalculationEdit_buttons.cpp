// The worksheet's buttons and list double-clicks: each hands its window the context it needs
// and shows it. The windows of the reliefs, rebates and gifts and the detail dialogs are
// registered by name (worksheet_dialogs.cpp); a name without a window is announced as not
// available.

#include "computation/windows/dialog_widgets.h"
#include "computation/windows/frmIncomeCalculationEdit.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/frmIncomeCALEmpExemption.h"
#include "computation/windows/frmIncomeCALEmploymentIncomeView.h"
#include "computation/windows/frmIncomeCALOtherSourceView.h"
#include "computation/windows/frmIncomeCALcf.h"
#include "computation/windows/frmIncomeCalculationChargeableIncome.h"
#include "platform/msgbox.h"
#include "reference/windows/frmScheduleofTaxCharged.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmNote.h"
#include "shell/dialogs/frmOther.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/Failures.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The dialogs the worksheet opens, each registered by the subsystem that owns it.
const menu::WindowName kEA(menu::WindowName::Registry::Worksheet, "frmEA");
const menu::WindowName kIncomeCALAdjustedLoss(menu::WindowName::Registry::Worksheet, "frmIncomeCALAdjustedLoss");
const menu::WindowName kIncomeCALCAComputation(menu::WindowName::Registry::Worksheet, "frmIncomeCALCAComputation");
const menu::WindowName kIncomeCALCAPartnership(menu::WindowName::Registry::Worksheet, "frmIncomeCALCAPartnership");
const menu::WindowName kIncomeCALDividendIncome(menu::WindowName::Registry::Worksheet, "frmIncomeCALDividendIncome");
const menu::WindowName kIncomeCALGiftAndDonationAdd(menu::WindowName::Registry::Worksheet,
                                                    "frmIncomeCALGiftAndDonationAdd");
const menu::WindowName kIncomeCALKnowledgeWorker(menu::WindowName::Registry::Worksheet, "frmIncomeCALKnowledgeWorker");
const menu::WindowName kIncomeCALPartnershipIncomeView(menu::WindowName::Registry::Worksheet,
                                                       "frmIncomeCALPartnershipIncomeView");
const menu::WindowName kIncomeCALRebateAdd(menu::WindowName::Registry::Worksheet, "frmIncomeCALRebateAdd");
const menu::WindowName kIncomeCALReliefsAdd(menu::WindowName::Registry::Worksheet, "frmIncomeCALReliefsAdd");
const menu::WindowName kIncomeCALRentalIncome(menu::WindowName::Registry::Worksheet, "frmIncomeCALRentalIncome");
const menu::WindowName kIncomeCALStatutoryIncome(menu::WindowName::Registry::Worksheet, "frmIncomeCALStatutoryIncome");
const menu::WindowName kIncomeCALTaxRelief(menu::WindowName::Registry::Worksheet, "frmIncomeCALTaxRelief");
const menu::WindowName kIncomeCalculationGrossIncome(menu::WindowName::Registry::Worksheet,
                                                     "frmIncomeCalculationGrossIncome");
// kRA and kEA each serve two buttons, business and partnership. The settings given to openDialog
// tell the two uses apart, so a new use needs a new setting and not a new name.
const menu::WindowName kRA(menu::WindowName::Registry::Worksheet, "frmRA");

// A null pointer or a widget that is not a tree makes qobject_cast return null, so a list that
// cannot be found counts as empty. Only top-level rows are counted; a true result does not mean
// that a row is selected.
bool hasRows(QWidget* list)
{
    auto* tree = qobject_cast<QTreeWidget*>(list);
    return tree && tree->topLevelItemCount() > 0;
}

}  // namespace

// Run this once, after the controls exist: they are looked up by name, and a second run would
// connect the lambda handlers again, so that one click would open its window twice.
void frmIncomeCalculationEdit::setUpButtons()
{
    // The index is captured by value and becomes the case in cmdView_Click: cmdView(4) calls
    // cmdView_Click(4). A number without a push button is passed over, so gaps in the range do no
    // harm.
    for (int i = 0; i <= 13; ++i)
        if (auto* b = qobject_cast<QPushButton*>(control(QStringLiteral("cmdView(%1)").arg(i))))
            connect(b, &QPushButton::clicked, this, [this, i] { cmdView_Click(i); });
    // Unlike the loop above there is no test here: cmdCF(0) and cmdCF(1) must both exist.
    for (int i = 0; i <= 1; ++i)
        connect(static_cast<QPushButton*>(control(QStringLiteral("cmdCF(%1)").arg(i))), &QPushButton::clicked, this,
                [this, i] { cmdCF_Click(i); });
    // Handlers without an argument can be kept as plain member pointers. The names must match the
    // controls exactly, because the cast below does not check what was found.
    const std::pair<const char*, void (frmIncomeCalculationEdit::*)()> buttons[] = {
        {"cmdNote", &frmIncomeCalculationEdit::cmdNote_Click},
        {"cmdEdit", &frmIncomeCalculationEdit::cmdEdit_Click},
        {"cmdEditCA", &frmIncomeCalculationEdit::cmdEditCA_Click},
        {"cmdEditCA_PI", &frmIncomeCalculationEdit::cmdEditCA_PI_Click},
        {"cmdEditEAB", &frmIncomeCalculationEdit::cmdEditEAB_Click},
        {"cmdEditEAP", &frmIncomeCalculationEdit::cmdEditEAP_Click},
        {"cmdEditRAB", &frmIncomeCalculationEdit::cmdEditRAB_Click},
        {"cmdEditRAP", &frmIncomeCalculationEdit::cmdEditRAP_Click},
        {"cmdExemptionClaim", &frmIncomeCalculationEdit::cmdExemptionClaim_Click},
        {"cmdIncTax", &frmIncomeCalculationEdit::cmdIncTax_Click},
        {"cmdSec132", &frmIncomeCalculationEdit::cmdSec132_Click},
        {"cmdSec133", &frmIncomeCalculationEdit::cmdSec133_Click},
        {"cmdReliefs", &frmIncomeCalculationEdit::cmdReliefs_Click},
        {"cmdRebate", &frmIncomeCalculationEdit::cmdRebate_Click},
        {"cmdDonationGift", &frmIncomeCalculationEdit::cmdDonationGift_Click},
        {"cmdOthers", &frmIncomeCalculationEdit::cmdOthers_Click}};
    for (const auto& [name, handler] : buttons)
        connect(static_cast<QPushButton*>(control(QLatin1String(name))), &QPushButton::clicked, this, handler);

    // A double-click runs the same handler as the matching button, so the row checks are written
    // only once. These are std::function and not member pointers because the two adjusted-loss
    // lists have to pass an index, 10 or 11, to cmdView_Click.
    const std::pair<const char*, std::function<void()>> lists[] = {
        {"lstView", [this] { cmdEdit_Click(); }},
        {"lstViewCA", [this] { cmdEditCA_Click(); }},
        {"lstViewCAPI", [this] { cmdEditCA_PI_Click(); }},
        {"lstEABusiness", [this] { cmdEditEAB_Click(); }},
        {"lstEAPartnership", [this] { cmdEditEAP_Click(); }},
        {"lstRABusiness", [this] { cmdEditRAB_Click(); }},
        {"lstRAPartnership", [this] { cmdEditRAP_Click(); }},
        {"lstViewAdjLossBuss", [this] { cmdView_Click(10); }},
        {"lstViewAdjLossPartnership", [this] { cmdView_Click(11); }}};
    // Anywhere on the list, also on an empty one: the handlers check their lists themselves
    // (the adjusted-loss views say that nothing is selected).
    for (const auto& [name, handler] : lists)
        OnDoubleClick(static_cast<QTreeWidget*>(control(QLatin1String(name))), handler);
}

// Returns false if no factory is registered under the name, if building the window fails or if the
// factory gives back null; otherwise true. The text in what is used only for the not-available
// message. The handlers below ignore the result, so the user has to be told from here.
bool frmIncomeCalculationEdit::openDialog(const menu::WindowName& window, const QString& what,
                                          const QVariantHash& settings, bool modal)
{
    // The lookup happens at each click, so a dialog counts as available if it is registered by
    // then.
    const computation::DialogFactory factory = computation::findComputationDialog(window);
    if (!factory) {
        menu::SayNotAvailable(what);
        return false;
    }
    QWidget* w = nullptr;
    // The order matters: the factory runs inside Reported first, and w is tested only afterwards.
    // If the factory fails, w keeps its initial null.
    if (!forms::Reported([&] { w = factory(this, settings); }) || !w)
        return false;
    // In this branch true is returned after the wait, while the modeless branch below returns as
    // soon as the window is shown.
    if (modal) {
        forms::showModalAndWait(w, this);
        return true;
    }
    // The worksheet is blocked before the window appears, since a modeless window would otherwise
    // leave its buttons usable and let a second click change the shared context under the open
    // dialog.
    forms::disableCallerWhileOpen(w, this);
    forms::showModeless(w);
    return true;
}

// frmIncomeCALcf::Show receives only the worksheet, so the title and index must be in the globals
// before the call. Index 0 gives Schedule 4 with "3"; index 1 gives Schedule 4A with "4".
void frmIncomeCalculationEdit::cmdCF_Click(int index)
{
    gDetailTitle = index == 0 ? QStringLiteral("Prospecting - Schedule 4")
                              : QStringLiteral("Qualifying agriculture expenditure - Schedule 4A");
    gDetailIndex = index == 0 ? QStringLiteral("3") : QStringLiteral("4");
    frmIncomeCALcf::Show(this);
}

// Uses the same two globals as cmdCF_Click. Both are written on each click, because a value left
// out would still be the one from the window opened before.
void frmIncomeCalculationEdit::cmdNote_Click()
{
    gDetailTitle = QStringLiteral("Addition Under paragraph 43 (1) (c)");
    gDetailIndex = QStringLiteral("5");
    frmNote::Show(this);
}

// An empty list is ignored without a message. No row is passed on; the dialog gets the worksheet
// itself as its context.
void frmIncomeCalculationEdit::cmdEdit_Click()
{
    if (hasRows(control(QStringLiteral("lstView"))))
        openDialog(kIncomeCALStatutoryIncome, QStringLiteral("Statutory Business Income"));
}

// The dialog gets no settings, so gCAComputationKey has to be settled before openDialog is called.
void frmIncomeCalculationEdit::cmdEditCA_Click()
{
    auto* ca = static_cast<QTreeWidget*>(control(QStringLiteral("lstViewCA")));
    // This check also protects the fallback below: with no current item the first row is used, and
    // topLevelItem(0) exists only if the list has rows.
    if (!hasRows(ca))
        return;
    // The adjusted-income key of the selected source, found by the source in the statutory
    // income list, not by the row's place there.
    const QString source = ca->currentItem() ? ca->currentItem()->text(0) : ca->topLevelItem(0)->text(0);
    auto* business = static_cast<QTreeWidget*>(control(QStringLiteral("lstView")));
    // Cleared first, so that a source without a match does not inherit the key of an earlier
    // click. The dialog is then still opened, with key 0.
    gCAComputationKey = 0;
    // The first match wins. If the selected source "2" is row 0 in lstViewCA but row 1 in lstView,
    // the key is read from row 1 of lstView.
    for (int i = 0; i < business->topLevelItemCount(); ++i)
        if (business->topLevelItem(i)->text(0) == source) {
            // Column 20, counted from 0, carries the key as text. A blank or non-numeric text
            // converts to 0, the same value as for no match.
            gCAComputationKey = business->topLevelItem(i)->text(20).trimmed().toLongLong();
            break;
        }
    openDialog(kIncomeCALCAComputation, QStringLiteral("Adjustment on Balance of Capital Allowance (Business Income)"));
}

// No key is looked up for a partnership source, and gCAComputationKey keeps whatever value it had.
void frmIncomeCalculationEdit::cmdEditCA_PI_Click()
{
    if (hasRows(control(QStringLiteral("lstViewCAPI"))))
        openDialog(kIncomeCALCAPartnership,
                   QStringLiteral("Adjustment on Balance of Capital Allowance (Partnership Income)"));
}

// The mode has to agree with the list tested here, because frmEA::Form_Load uses its mode to
// choose the list whose selected row it reads.
void frmIncomeCalculationEdit::cmdEditEAB_Click()
{
    if (hasRows(control(QStringLiteral("lstEABusiness"))))
        openDialog(kEA, QStringLiteral("Exports Allowance (Business)"),
                   {{QStringLiteral("fEAMode"), QStringLiteral("Business")}});
}

// frmEA::Form_Load compares the whole word, case included. Any other spelling of "Partnership"
// would make it read the business list.
void frmIncomeCalculationEdit::cmdEditEAP_Click()
{
    if (hasRows(control(QStringLiteral("lstEAPartnership"))))
        openDialog(kEA, QStringLiteral("Exports Allowance (Partnership)"),
                   {{QStringLiteral("fEAMode"), QStringLiteral("Partnership")}});
}

// The mode picks the source list in frmRA::Form_Load, as for the exports allowance, while
// fCaptionName goes to the dialog's model. The title therefore appears twice: once for the
// not-available message and once for the model.
void frmIncomeCalculationEdit::cmdEditRAB_Click()
{
    if (hasRows(control(QStringLiteral("lstRABusiness"))))
        openDialog(kRA, QStringLiteral("Reinvestment Allowance (Business)"),
                   {{QStringLiteral("fRAMode"), QStringLiteral("Business")},
                    {QStringLiteral("fCaptionName"), QStringLiteral("Reinvestment Allowance (Business)")}});
}

void frmIncomeCalculationEdit::cmdEditRAP_Click()
{
    if (hasRows(control(QStringLiteral("lstRAPartnership"))))
        openDialog(kRA, QStringLiteral("Reinvestment Allowance (Partnership)"),
                   {{QStringLiteral("fRAMode"), QStringLiteral("Partnership")},
                    {QStringLiteral("fCaptionName"), QStringLiteral("Reinvestment Allowance (Partnership)")}});
}

// Shown directly instead of through openDialog, so no registration is needed and the not-available
// message cannot appear.
void frmIncomeCalculationEdit::cmdExemptionClaim_Click()
{
    frmIncomeCALEmpExemption::Show(this);
}

void frmIncomeCalculationEdit::cmdIncTax_Click()
{
    frmIncomeCalculationChargeableIncome::Show(this);
}

// The year goes through gScheduleYA, as the text stands in the box, and must be set before the
// form opens: Form_Load is given only the worksheet. Loading runs inside Reported, as building a
// dialog does in openDialog.
void frmIncomeCalculationEdit::cmdSchedule_Click()
{
    gScheduleYA = box(QStringLiteral("txtYA"))->text();
    forms::OpenEntryForm<frmScheduleofTaxCharged>(
        [this](frmScheduleofTaxCharged* w) { forms::Reported([&] { w->Form_Load(this); }); });
}

// Sections 132 and 133 share one dialog; setting1 alone tells it which of the two it was opened
// for.
void frmIncomeCalculationEdit::cmdSec132_Click()
{
    openDialog(kIncomeCALTaxRelief, QStringLiteral("Tax relief S132"),
               {{QStringLiteral("setting1"), QStringLiteral("132")}});
}

void frmIncomeCalculationEdit::cmdSec133_Click()
{
    openDialog(kIncomeCALTaxRelief, QStringLiteral("Tax relief S133"),
               {{QStringLiteral("setting1"), QStringLiteral("133")}});
}

// gDetailTargetBox is shared with the rebate and donation handlers, so each aims it at its own box
// before opening. Without that, opening rebates after reliefs would leave it on txtRelief.
void frmIncomeCalculationEdit::cmdReliefs_Click()
{
    gDetailTargetBox = box(QStringLiteral("txtRelief"));
    openDialog(kIncomeCALReliefsAdd, QStringLiteral("Reliefs"));
}

void frmIncomeCalculationEdit::cmdRebate_Click()
{
    gDetailTargetBox = box(QStringLiteral("txtRebate"));
    openDialog(kIncomeCALRebateAdd, QStringLiteral("Rebates"));
}

void frmIncomeCalculationEdit::cmdDonationGift_Click()
{
    gDetailTargetBox = box(QStringLiteral("txtApprDonation"));
    openDialog(kIncomeCALGiftAndDonationAdd, QStringLiteral("Donation and Gifts"));
}

// This window has its own set of globals, the gItem ones, so the gDetail values stay as they were.
// All three are set before Show, which takes only the worksheet.
void frmIncomeCalculationEdit::cmdOthers_Click()
{
    gItemTitle = QStringLiteral("Income Calculation - Other Deduction");
    gItemType = QStringLiteral("1");
    gItemTargetBox = box(QStringLiteral("txtOtherDeduction"));
    frmOther::Show(this);
}

// The adjusted loss of the selected row of the business or partnership losses.
void frmIncomeCalculationEdit::openAdjustedLoss(bool business)
{
    // This tests for an empty list. The edit handlers above stay silent in that case, but here the
    // user gets an answer, also after a double-click on the empty list.
    if (!hasRows(control(business ? QStringLiteral("lstViewAdjLossBuss") : QStringLiteral("lstViewAdjLossPartnership")))) {
        msgbox::MsgBox(QStringLiteral("No item is selected!"), msgbox::vbCritical, msgbox::appTitle());
        return;
    }
    // One flag chooses the list, the title and LossType, which keeps the three in step.
    openDialog(kIncomeCALAdjustedLoss,
               business ? QStringLiteral("Adjusted Loss for Business") : QStringLiteral("Adjusted Loss for Partnership"),
               {{QStringLiteral("LossType"), business ? QStringLiteral("Business") : QStringLiteral("Partnership")}});
}

// Reached from the cmdView buttons with 0 to 13 and from the two adjusted-loss lists with 10 and
// 11. Any other index does nothing.
void frmIncomeCalculationEdit::cmdView_Click(int index)
{
    // Cases 5, 6, 7 and 9 share this window. Only case 9 passes a setting, and only case 6 can
    // pass an mStatus.
    auto otherSource = [this](const QString& setting, const QString& caption, const QString& mStatus) {
        frmIncomeCALOtherSourceView::Show(this, setting, caption, mStatus);
    };
    switch (index) {
        case 0:
            openDialog(kIncomeCALPartnershipIncomeView, QStringLiteral("Partnership Income"));
            break;
        case 1:
            frmIncomeCALEmploymentIncomeView::Show(this);
            break;
        case 2:
            // The same dialog as in case 13: SetType "0" here, "1" for the spouse's dividends.
            openDialog(kIncomeCALDividendIncome, QStringLiteral("Dividend"),
                       {{QStringLiteral("SetType"), QStringLiteral("0")}});
            break;
        case 3:
            frmIncomeCALInterestIncome::Show(this);
            break;
        case 4:
            // Set before opening, since this call passes no settings that could carry the mode.
            gRentalViewMode = QStringLiteral("N");
            openDialog(kIncomeCALRentalIncome, QStringLiteral("Rental and Royalty"));
            break;
        case 5:
            otherSource(QString(), QStringLiteral("Pension, Annuities or other Periodic Payments"), QString());
            break;
        case 6:
            // Residence is read from the model at the click, so the status then in force decides:
            // "M" is passed for a non-resident.
            otherSource(QString(), QStringLiteral("Any Other Gains and Profits"),
                        model().IsNonResident ? QStringLiteral("M") : QString());
            break;
        case 7:
            otherSource(QString(), QStringLiteral("Sec 4A Income"), QString());
            break;
        case 8:
            openDialog(kIncomeCalculationGrossIncome, QStringLiteral("Gross Income Subject to Tax at Other Rates"));
            break;
        case 9:
            otherSource(QStringLiteral("sec110"), QStringLiteral("Tax Deducted under Section 110 (Others)"), QString());
            break;
        case 10:
        case 11:
            // Both cases share this call: index 10 gives true, the business losses, and 11 gives
            // false, the partnership losses.
            openAdjustedLoss(index == 10);
            break;
        case 12:
            // The only call here that asks for a modal dialog. The empty settings are there to
            // reach the fourth argument.
            openDialog(kIncomeCALKnowledgeWorker, QStringLiteral("Chargeable Income (Sch 1, Part XIV of ITA)"), {},
                       true);
            break;
        case 13:
            openDialog(kIncomeCALDividendIncome, QStringLiteral("Spouse's Total Dividend Income"),
                       {{QStringLiteral("SetType"), QStringLiteral("1")}});
            break;
        default:
            break;
    }
}
