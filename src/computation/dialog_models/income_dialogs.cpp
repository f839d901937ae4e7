/*
 * Carries the logic behind the worksheet's income dialogs: each one copies the figures of a row
 * into text boxes, reworks them as boxes change, and writes them back on update, save or close. A
 * box declared with a rule runs that rule when it is set, so one changed amount travels on through
 * the boxes that depend on it, and the order of the sets matters. The Schedule 7A and export
 * allowance dialogs hand their result to the open StatutoryIncomeDialog, and
 * PartnershipIncomeDialog edits the rows held by PartnershipIncomeView; neither writes to the
 * worksheet itself. The other dialogs store their row inside ws_.transact, let the worksheet rules
 * work out what follows from it, and name the lists that changed. Amounts live as text, mostly in
 * whole ringgit, and are read through lenient for arithmetic.
 */
#include "computation/dialog_models/income_dialogs.h"

#include "computation/ComputationContext.h"
#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "law/partner_incentives.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/msgbox.h"
#include "shell/Questions.h"

#include <algorithm>
#include <cmath>

namespace computation {

using statutory::companionRow;
using statutory::lenient;

namespace {

// Boxes that the application titles.
const QString kMovrel = msgbox::appTitle();

QString whole(double v)
{
    return amount::formatWhole(v);
}

void critical(const QString& text, const QString& title = {})
{
    msgbox::MsgBox(text, msgbox::vbCritical, title);
}

bool isNum(const QString& text)
{
    return amount::isNumeric(text);
}

// An empty box becomes "0" (which runs its rule again); true when the caller's rule goes on.
bool blankToZero(DialogBoxes& b, std::string_view box)
{
    if (b.text(box).isEmpty()) {
        // Setting the box has already run its rule with "0", so the false returned next tells the
        // outer call to stop rather than do the same work over unfinished figures.
        b.set(box, QStringLiteral("0"));
        return false;
    }
    return true;
}

// A box left: empty or no number becomes "0", then whole ringgit.
void wholeOrZero(DialogBoxes& b, std::string_view box)
{
    if (!isNum(b.text(box)))
        b.set(box, QStringLiteral("0"));
    // Parsing comes after the test above, so it works on a text that is a number. The rewrite goes
    // through set and may therefore run the box's rule.
    b.set(box, whole(amount::parse(b.text(box))));
}

}  // namespace

// --- frmIncomeCALStatutoryIncome ----------------------------------------------------------------

StatutoryIncomeDialog::StatutoryIncomeDialog(Worksheet& ws, size_t row) : ws_(ws), row_(row)
{
    const BusinessRow& r = ws.statutory->lstView.at(row);
    declareBoxes();
    // The source's capital allowances, worked on here until the update.
    const int caRow = statutory::findRow(ws.statutory->lstViewCA, r.item(), true);
    // This must be in place before showRow: setting txtABIBalCharge runs absorbCapitalAllowance,
    // which splits the total of this row. It is a private copy, so closing without an update
    // leaves lstViewCA as it was.
    if (caRow >= 0)
        ca_ = ws.statutory->lstViewCA[static_cast<size_t>(caRow)];
    showRow(r);

    const QString source = r.item().trimmed();
    // Just the "WITH" items of this source are gathered, and a blank source number gathers
    // nothing. The last member is left empty here, because storeWithdrawals fills in the source
    // number when the items go back.
    for (const WithdrawalItem& w : ws.lvWithdrawal)
        if (w.mode.trimmed() == QLatin1String("WITH") && w.sourceNo.trimmed() == source && !source.isEmpty())
            lvWithdrawal.push_back(
                {w.id, w.item.trimmed(), w.amount.trimmed(), w.note.trimmed(), w.mode.trimmed(), QString()});
    // From here on setIncomeExempt moves amounts; until now it merely recorded the flag, so that
    // showing a row could not replace the exempted amount stored with it.
    loading_ = false;
}

// The boxes, and what a change of each works out again.
void StatutoryIncomeDialog::declareBoxes()
{
    auto net = [this] { RecalcNetStatutoryIncome(); };
    // The returned rule captures the bare pointer, not the text, so the name passed in must
    // outlive the dialog. The callers below pass string literals, which do.
    auto netWhenNumber = [this](const char* box) {
        return [this, box] {
            if (blankToZero(boxes_, box) && isNum(text(box)))
                RecalcNetStatutoryIncome();
        };
    };
    for (const char* b : {"txtSourceNo", "txtSource", "txtTotBsIn", "txtAdjustBsIn", "txtAdjustBsExp", "txtAdjustedIn",
                          "txtAdjustedLoss", "txtAdjustedBsIn", "txtCapitalAllow", "txtNetStat"})
        boxes_.declare(b, "0");
    // A change here starts the whole chain. With adjusted income of 50,000 and a charge of 2,000,
    // txtABIBalCharge becomes 52,000; its rule sets a capital allowance of, say, 10,000 against
    // that and gives txtStatBsIn 42,000, whose own rule then renews the allowances and the net
    // income.
    boxes_.declare("txtBalCharge", "0", [this] {
        if (blankToZero(boxes_, "txtBalCharge") && isNum(text("txtBalCharge")))
            set("txtABIBalCharge", whole(boxes_.value("txtAdjustedBsIn") + boxes_.value("txtBalCharge")));
    });
    boxes_.declare("txtABIBalCharge", "0", [this] { absorbCapitalAllowance(); });
    // The three steps run in this order because the export set-off is given txtRA, which the
    // Schedule 7A step has just renewed, and the net income subtracts both.
    boxes_.declare("txtStatBsIn", "0", [this, net] {
        RecalcSch7AUtilised();
        RecalcExportAllowanceAbsorbed();
        net();
    });
    // The export allowance is set off within what the Schedule 7A allowance and the income
    // exempted leave: it follows them.
    auto exportsAndNet = [this](const char* box) {
        return [this, box] {
            if (blankToZero(boxes_, box) && isNum(text(box))) {
                RecalcExportAllowanceAbsorbed();
                RecalcNetStatutoryIncome();
            }
        };
    };
    boxes_.declare("txtIncomeExcempt", "0", exportsAndNet("txtIncomeExcempt"));
    boxes_.declare("txtRA", "0", exportsAndNet("txtRA"));
    boxes_.declare("txtExportAllowance", "0", netWhenNumber("txtExportAllowance"));
    boxes_.declare("txtWithdrawal", "0", netWhenNumber("txtWithdrawal"));
}

// The figures of the source's row, with its Schedule 7A and export allowances.
void StatutoryIncomeDialog::showRow(const BusinessRow& r)
{
    using B = BusinessRow;
    set("txtSourceNo", r.item());
    set("txtSource", r[B::Source]);
    set("txtTotBsIn", r[B::BusinessIncome]);
    set("txtAdjustBsIn", r[B::BusinessIncomeAdjustments]);
    set("txtAdjustBsExp", r[B::BusinessExpenditureAdjustments]);
    // The row keeps income and loss in one signed column, while the dialog has a box for each. A
    // stored -3,000 shows as income 0 and loss 3,000; zero takes the second branch and leaves both
    // at 0.
    if (lenient(r[B::AdjustedIncomeLoss]) > 0) {
        set("txtAdjustedIn", r[B::AdjustedIncomeLoss]);
        set("txtAdjustedLoss", QStringLiteral("0"));
    } else {
        set("txtAdjustedIn", QStringLiteral("0"));
        set("txtAdjustedLoss", whole(std::fabs(lenient(r[B::AdjustedIncomeLoss]))));
    }
    set("txtAdjustedBsIn", r[B::AdjustedBusinessIncome]);
    set("txtBalCharge", r[B::BalancingCharge]);
    set("txtABIBalCharge", r[B::Total]);
    set("txtCapitalAllow", r[B::CapitalAllowances]);
    set("txtStatBsIn", r[B::StatutoryBusinessIncome]);
    set("txtRA", r[B::RAUtilised]);
    set("txtExportAllowance", r[B::EAAbsorbed]);
    set("txtNetStat", r[B::NetStatutoryIncome]);
    set("txtIncomeExcempt", r[B::IncomeExempted]);
    // The flag is not stored with the row: it is read back from the amount, so any exempted amount
    // other than zero means that the income is exempt.
    exempt_ = lenient(text("txtIncomeExcempt")) != 0;

    // The order is that of the members of Sch7AFigures, and storeRow writes them back in the same
    // order. The row's BalancingAllowance column lands in broughtForward, and QCExpenditureAmount
    // in qualifyingAllowance.
    sch7A = {r[B::Rate1],  r[B::QCExpenditure],   r[B::QCExpenditureAmount], r[B::BalancingAllowance],
             r[B::Total1], r[B::RestrictionRate], r[B::RestrictionAmount]};
    // The sets above ran their rules before sch7A held this row's figures, so the set-off is
    // worked out once more now that it does.
    RecalcSch7AUtilised();
    // The export figures are loaded after the Schedule 7A step, since setting txtRA there runs the
    // export rule, which can write into ea. Loading them last puts the row's own figures in place
    // for the calculation below.
    ea = {r[B::EABalbf],     r[B::EACurr],  r[B::EAPrev],  r[B::EARate1],
          r[B::EAAllowance], r[B::EATotal], r[B::EARate2], r[B::EARestrict]};
    RecalcExportAllowanceAbsorbed();
    set("txtWithdrawal", r[B::WithdrawalRA]);
    // A row without an item is no source; update refuses to store anything for it.
    sourceRow_ = !r.item().isEmpty();
}

// Sets the source's capital allowance against its income including the balancing charge, and
// leaves the rest as statutory income. With a total allowance of 10,000 and income of 6,000, 6,000
// is utilised, 4,000 is carried forward and the statutory income is 0; with income of 15,000,
// 10,000 is utilised, nothing is carried forward and 5,000 remains. Without a capital allowance
// row the amount already in txtCapitalAllow is deducted unchanged.
void StatutoryIncomeDialog::absorbCapitalAllowance()
{
    using C = CapitalAllowanceRow;
    const double t = lenient(text("txtABIBalCharge"));
    if (ca_) {
        const double total = lenient((*ca_)[C::Total]);
        // The smaller of income and allowance is taken, and a negative allowance counts as none
        // when the income exceeds it.
        const double utilised = t > total ? (total < 0 ? 0 : total) : t;
        (*ca_)[C::Utilised] = whole(utilised);
        // Read back from the stored text rather than from utilised, so that the balance agrees
        // with the whole amount the row shows.
        const double carried = total - lenient((*ca_)[C::Utilised]);
        (*ca_)[C::BalanceCF] = carried < 0 ? QStringLiteral("0") : whole(carried);
        set("txtCapitalAllow", whole(lenient((*ca_)[C::Utilised])));
    }
    set("txtStatBsIn", whole(t - lenient(text("txtCapitalAllow"))));
}

// Exempting takes the full statutory income of the moment, and lifting the exemption returns the
// amount to 0. The change of txtIncomeExcempt then renews the export allowance and the net income
// through that box's rule.
void StatutoryIncomeDialog::setIncomeExempt(bool exempt)
{
    exempt_ = exempt;
    if (loading_)
        return;
    set("txtIncomeExcempt", exempt ? text("txtStatBsIn") : QStringLiteral("0"));
}

// Three deductions come off the statutory income and the withdrawal is added back: 42,000 less 0
// exempted, 10,000 Schedule 7A and 2,000 exports, plus 500 withdrawn, gives 30,500. The sign is
// tested on the rounded amount, and a result below zero shows as 0.
void StatutoryIncomeDialog::RecalcNetStatutoryIncome()
{
    const double net = lenient(text("txtStatBsIn")) - lenient(text("txtIncomeExcempt")) - lenient(text("txtRA")) -
                       lenient(text("txtExportAllowance")) + lenient(text("txtWithdrawal"));
    set("txtNetStat", amount::round(net, 0) < 0 ? QStringLiteral("0") : whole(net));
}

// When the rule gives no result for the year and figures, txtRA keeps what it holds. When it does,
// setting txtRA carries the change on to the export allowance and the net income.
void StatutoryIncomeDialog::RecalcSch7AUtilised()
{
    // As the computation sets it off (one rule for the worksheet and the recalculation).
    if (const std::optional<double> ra = BusinessSch7ASetOff(
            ws_.gCurComputation.YA.trimmed(), lenient(sch7A.qualifyingAllowance), lenient(sch7A.broughtForward),
            lenient(text("txtStatBsIn")), lenient(sch7A.restrictionRate), lenient(sch7A.restriction)))
        set("txtRA", whole(*ra));
}

void StatutoryIncomeDialog::RecalcExportAllowanceAbsorbed()
{
    // Both the inputs and the totals stored earlier go to the rule, together with the statutory
    // income, the Schedule 7A allowance and the exempted income. That is why this has to run after
    // either of the last two has changed.
    BusinessExportsFigures f;
    f.broughtForward = lenient(ea.broughtForward);
    f.current = lenient(ea.currentIncome);
    f.previous = lenient(ea.previousIncome);
    f.rate1 = lenient(ea.rate1);
    f.rate2 = lenient(ea.restrictionRate);
    f.storedTotal = lenient(ea.total);
    f.storedRestriction = lenient(ea.restriction);
    const std::optional<BusinessExports> e =
        BusinessExportsSetOff(ws_.gCurComputation.YA.trimmed(), f, lenient(text("txtStatBsIn")), lenient(text("txtRA")),
                              lenient(text("txtIncomeExcempt")));
    // No result leaves both the figures in ea and the box as they were.
    if (!e)
        return;
    // These go back into ea so that storeRow saves the allowance, total and restriction that
    // belong to the absorbed amount in the box.
    ea.allowance = whole(e->allowance);
    ea.total = whole(e->total);
    ea.restriction = whole(e->restriction);
    set("txtExportAllowance", whole(e->setOff));
}

// Sch7ADialog::update adds raBroughtForward to the year's allowance to find what may be claimed,
// so this has to run before that dialog is saved. A negative index means that the source has no
// allowance row, and the value then stays as it is.
void StatutoryIncomeDialog::prepareSch7A()
{
    const StatutoryState& s = *ws_.statutory;
    const int ra = companionRow(s.lstView, row_, s.lstRABusiness);
    if (ra >= 0)
        raBroughtForward = s.lstRABusiness[static_cast<size_t>(ra)][RARow::BalanceBF];
}

// The result tells the caller whether the focus should go back to the box: true follows a refused
// amount that has been replaced by the statutory income.
bool StatutoryIncomeDialog::leave(std::string_view box)
{
    // The box took an amount (an emptied box is 0); leaving it writes it in whole ringgit.
    if (box == "txtBalCharge") {
        set(box, whole(lenient(text(box))));
        // A smaller charge lowers the statutory income, so the allowance must not stay above it:
        // with income down to 8,000 and an allowance of 10,000, the allowance becomes 8,000.
        if (lenient(text("txtStatBsIn")) < lenient(text("txtRA")))
            set("txtRA", text("txtStatBsIn"));
        set("txtRA", whole(lenient(text("txtRA"))));
        return false;
    }
    if (box == "txtRA" || box == "txtExportAllowance") {
        const bool ra = box == "txtRA";
        const char* b = ra ? "txtRA" : "txtExportAllowance";
        // The rule is run again on leaving, so where it gives a result its figure replaces the
        // amount typed. The test that follows then applies to whatever the box holds by now.
        if (ra)
            RecalcSch7AUtilised();
        else
            RecalcExportAllowanceAbsorbed();
        // An allowance equal to the statutory income is accepted, since it brings the income down
        // to exactly zero.
        if (lenient(text("txtStatBsIn")) >= lenient(text(b))) {
            set(b, whole(lenient(text(b))));
            return false;
        }
        critical(ra ? QStringLiteral("Invalid Reinvestment Allowance (SCH 7A) Utilised Amount !")
                    : QStringLiteral("Invalid Increased Exports Allowance for Qualifying Services Amount !"),
                 msgbox::kCaution);
        set(b, text("txtStatBsIn"));
        return true;
    }
    if (box == "txtIncomeExcempt") {
        bool refocus = false;
        if (lenient(text("txtIncomeExcempt")) > lenient(text("txtStatBsIn"))) {
            critical(QStringLiteral("Income Exemption for Approved Food Production Project cannot be greater than "
                                    "Statutory Business Income !"),
                     msgbox::kCaution);
            set("txtIncomeExcempt", text("txtStatBsIn"));
            // The amount has been cut to the statutory income, but the user is still sent back to
            // see it; the rounding below happens in either case.
            refocus = true;
        }
        set(box, whole(lenient(text(box))));
        return refocus;
    }
    if (box == "txtWithdrawal")
        set(box, whole(lenient(text(box))));
    return false;
}

// Returns true when the figures have been stored. The refusals come before the transaction, so on
// false the worksheet has not been touched.
bool StatutoryIncomeDialog::update()
{
    if (!sourceRow_)
        return false;
    if (lenient(text("txtNetStat")) < 0) {
        critical(QStringLiteral("Invalid Net Statutory Business Amount !"), msgbox::kCaution);
        set("txtRA", text("txtStatBsIn"));
        return false;
    }
    ws_.transact([&] {
        StatutoryState& s = *ws_.statutory;
        BusinessRow& r = s.lstView.at(row_);
        storeRow(r);
        if (ca_) {
            // The row is looked up again by its item, since the dialog kept a copy of the row and
            // not its position.
            const int caRow = statutory::findRow(s.lstViewCA, r.item(), true);
            if (caRow >= 0)
                s.lstViewCA[static_cast<size_t>(caRow)] = *ca_;
        }
        // This receives nothing but the worksheet, so the source's row and its capital allowance
        // must already have been stored for the new figures to count.
        Calculate_StatutoryIncome_Business(ws_);
        storeAllowanceRows();
        storeWithdrawals();
        // Each list the steps above may have written is named, including those whose rows came out
        // the same.
        for (const char* list : {"lstView", "lstViewCA", "lstRABusiness", "lstEABusiness", "lvWithdrawal"})
            ws_.changed(list);
    });
    return true;
}

// The dialog's figures into the source's row of lstView.
void StatutoryIncomeDialog::storeRow(BusinessRow& r) const
{
    using B = BusinessRow;
    r[B::BalancingCharge] = text("txtBalCharge");
    r[B::Total] = text("txtABIBalCharge");
    r[B::CapitalAllowances] = text("txtCapitalAllow");
    r[B::StatutoryBusinessIncome] = text("txtStatBsIn");
    r[B::RAUtilised] = text("txtRA");
    r[B::NetStatutoryIncome] = text("txtNetStat");
    // The loop relies on seven neighbouring columns starting at Rate1, in exactly this order, and
    // the one further down on eight starting at EABalbf. A new member or a moved column has to be
    // followed here, in showRow and in the dialogs that fill the figures.
    const QString figures7A[] = {
        sch7A.rate1, sch7A.qualifyingExpenditure, sch7A.qualifyingAllowance, sch7A.broughtForward,
        sch7A.total, sch7A.restrictionRate,       sch7A.restriction};
    for (int i = 0; i < 7; ++i)
        r[B::Rate1 + i] = figures7A[i];
    r[B::IncomeExempted] = text("txtIncomeExcempt");
    const QString figuresEA[] = {ea.broughtForward, ea.currentIncome, ea.previousIncome,  ea.rate1,
                                 ea.allowance,      ea.total,         ea.restrictionRate, ea.restriction};
    for (int i = 0; i < 8; ++i)
        r[B::EABalbf + i] = figuresEA[i];
    r[B::EAAbsorbed] = text("txtExportAllowance");
    r[B::WithdrawalRA] = text("txtWithdrawal");
}

// The year's allowances and what the source utilises of them into its allowance rows.
void StatutoryIncomeDialog::storeAllowanceRows()
{
    StatutoryState& s = *ws_.statutory;
    // A source without an allowance row is skipped, yet the refresh below still runs for the list
    // as a whole.
    if (const int ra = companionRow(s.lstView, row_, s.lstRABusiness); ra >= 0) {
        RARow& a = s.lstRABusiness[static_cast<size_t>(ra)];
        a[RARow::ForTheYear] = sch7A.qualifyingAllowance;
        a[RARow::Utilised] = text("txtRA");
    }
    RefreshRA_Business(ws_);
    if (const int e = companionRow(s.lstView, row_, s.lstEABusiness); e >= 0) {
        EARow& x = s.lstEABusiness[static_cast<size_t>(e)];
        x[EARow::ForTheYear] = ea.allowance;
        x[EARow::Utilised] = text("txtExportAllowance");
    }
    // It follows the writes above because it gets only the worksheet and could not otherwise see
    // what this source has utilised.
    RefreshEA_Business(ws_);
}

// The worksheet's withdrawals of this source become the dialog's; those of other sources and
// the other kinds of item stay.
void StatutoryIncomeDialog::storeWithdrawals()
{
    const QString source = text("txtSourceNo").trimmed();
    // The old items are removed before the dialog's are added. An item deleted in the dialog
    // therefore disappears, and one merely edited does not appear twice.
    std::erase_if(ws_.lvWithdrawal, [&](const WithdrawalItem& w) {
        return w.mode.trimmed() == QLatin1String("WITH") && w.sourceNo.trimmed() == source;
    });
    for (const WithdrawalItem& w : lvWithdrawal)
        if (w.mode.trimmed() == QLatin1String("WITH"))
            ws_.lvWithdrawal.push_back(
                {w.id, w.item.trimmed(), w.amount.trimmed(), w.note.trimmed(), w.mode.trimmed(), source});
}

// --- frmIncomeCALStatutoryIncomeSCH7A -----------------------------------------------------------

namespace {

// A percentage typed above 100 is refused; true when the box holds a usable rate.
bool rateAccepted(DialogBoxes& b, const char* box, const QString& refused, std::string& focus)
{
    // A text that is no number is passed over in silence, because the user may still be typing;
    // leaving the box tidies it where the dialog's leave covers it.
    if (!isNum(b.text(box)))
        return false;
    // Exactly 100 is accepted; 101 brings the message.
    if (amount::parse(b.text(box)) > 100) {
        critical(QStringLiteral("Invalid percentage !"));
        // The focus is named before the box is set, because setting it can run the same rate rule
        // again. An empty replacement stops at the number test, whereas "0" is a usable rate and
        // recalculates with it.
        focus = box;
        b.set(box, refused);
        return false;
    }
    return true;
}

}  // namespace

// Opens on the parent's figures and gives them back to it in update. The connection may be null,
// in which case load does nothing and the expenditure is what the parent had or the user types.
Sch7ADialog::Sch7ADialog(StatutoryIncomeDialog& parent, db::Connection* capitalAllowance)
    : parent_(parent), ca_(capitalAllowance)
{
    auto recalcWhenNumber = [this](const char* box) {
        return [this, box] {
            if (isNum(text(box)))
                recalc();
        };
    };
    boxes_.declare("txtRate1", "0", [this] { rateChanged("txtRate1"); });
    boxes_.declare("txtQlfCapExp", "0", recalcWhenNumber("txtQlfCapExp"));
    boxes_.declare("txtTotal1", "0");
    boxes_.declare("txtBalancingAllowance", "0", recalcWhenNumber("txtBalancingAllowance"));
    boxes_.declare("txtTotal2", "0");
    boxes_.declare("txtRate2", "0", [this] { rateChanged("txtRate2"); });
    boxes_.declare("txtStatutoryIncome", "0");
    boxes_.declare("txtRestriction", "0");
    boxes_.declare("txtSCH7A", "0");
    boxes_.declare("txtSCH7A_StatutoryIncome", "0");

    // Each of these sets may run recalc over boxes that are only partly filled, so the totals on
    // the way mean nothing until the call at the end.
    const Sch7AFigures& f = parent.sch7A;
    set("txtRate1", whole(lenient(f.rate1)));
    set("txtQlfCapExp", whole(lenient(f.qualifyingExpenditure)));
    set("txtTotal1", whole(lenient(f.qualifyingAllowance)));
    set("txtBalancingAllowance", whole(lenient(f.broughtForward)));
    set("txtTotal2", whole(lenient(f.total)));
    // Where the user entered no restriction the law's applies, as the computation applies it.
    const bool noneEntered = lenient(f.restrictionRate) == 0 && lenient(f.restriction) == 0;
    set("txtRate2", whole(noneEntered ? law::partnerIncentiveSetOffRate(parent.worksheet().gCurComputation.YA.trimmed(),
                                                                        law::PartnerIncentive::Schedule7A)
                                      : lenient(f.restrictionRate)));
    set("txtRestriction", whole(lenient(f.restriction)));
    set("txtStatutoryIncome", parent.text("txtStatBsIn"));
    set("txtSCH7A", parent.text("txtRA"));
    // With all inputs in place the totals, the restriction and the utilised amount are worked out
    // afresh. They replace the figures just shown, including the amount taken from the parent's
    // txtRA.
    recalc();
    // A stored rate above 100 would have named its box during the sets above; opening the dialog
    // should not move the focus for that.
    focusBox.clear();
}

// A refused rate is emptied here, so the totals stay as they were until a new one is typed.
// ExportAllowanceDialog puts "0" instead.
void Sch7ADialog::rateChanged(const char* box)
{
    if (rateAccepted(boxes_, box, QString(), focusBox))
        recalc();
}

// Every step reads the whole amounts that earlier steps wrote, so the order cannot be changed.
// Expenditure of 100,000 at 60 % gives 60,000, and 5,000 brought forward makes 65,000. Statutory
// income of 80,000 restricted to 70 % allows 56,000; the smaller of the two, 56,000, is utilised
// and 24,000 of the income remains.
void Sch7ADialog::recalc()
{
    auto v = [this](const char* b) { return lenient(text(b)); };
    set("txtTotal1", whole(v("txtQlfCapExp") * v("txtRate1") / 100));
    set("txtTotal2", whole(v("txtTotal1") + v("txtBalancingAllowance")));
    set("txtRestriction", whole(v("txtStatutoryIncome") * v("txtRate2") / 100));
    set("txtSCH7A", v("txtRestriction") > v("txtTotal2") ? text("txtTotal2") : text("txtRestriction"));
    set("txtSCH7A_StatutoryIncome", whole(v("txtStatutoryIncome") - v("txtSCH7A")));
}

bool Sch7ADialog::leave(std::string_view box)
{
    // Cleared first, because the rule that wholeOrZero runs below may name a box here again.
    focusBox.clear();
    for (const char* b : {"txtQlfCapExp", "txtBalancingAllowance", "txtRate1", "txtRate2"}) {
        if (box != b)
            continue;
        // The box becomes a whole number before the percentage test, so the test and the
        // recalculation see the same amount.
        wholeOrZero(boxes_, b);
        if ((box == "txtRate1" || box == "txtRate2") && lenient(text(b)) > 100) {
            critical(QStringLiteral("Invalid percentage !"));
            set(b, QString());
            return true;
        }
    }
    return false;
}

// Fills the qualifying expenditure from the capital allowance records: the year's additions marked
// with the 'RA' incentive that belong to the parent's source. It replaces an amount typed earlier,
// and setting the box recalculates the allowance.
void Sch7ADialog::load()
{
    if (!ca_)
        return;
    const Worksheet& ws = parent_.worksheet();
    const QString source = parent_.text("txtSourceNo").trimmed();
    db::Recordset rs = ca_->query(
        QStringLiteral("SELECT CA_COMPANY_CODE, CA_SOURCENO, CA_TWDV FROM CA WHERE CA_REF_NO = ? AND CA_YA = ? "
                       "AND CA_MODE = 'ADD' AND CA_INCENTIVE = 'RA'"),
        {ws.text(Fig::txtRefNo).trimmed(), ws.text(Fig::txtYA).trimmed()});
    double sum = 0;
    while (rs.next()) {
        // A source number has the form company code, hyphen, number, such as 1-2. The two columns
        // are trimmed before they are joined, so padding in the database does not prevent a match,
        // and that is why the source is compared here and not in the query.
        const QString id = rs.text(QStringLiteral("CA_COMPANY_CODE")).trimmed() + QLatin1Char('-') +
                           rs.text(QStringLiteral("CA_SOURCENO")).trimmed();
        if (id == source)
            sum += rs.number(QStringLiteral("CA_TWDV"));
    }
    set("txtQlfCapExp", sum > 0 ? whole(sum) : QStringLiteral("0"));
}

// Two limits must hold before the parent receives anything: what is available from earlier years
// and this year, and what the income leaves once the exempted part is taken off. With 5,000
// brought forward and 60,000 for the year, a claim of 65,000 passes the first test and 65,001 does
// not.
bool Sch7ADialog::update()
{
    const double c = lenient(text("txtSCH7A"));
    const double available = lenient(parent_.raBroughtForward) + lenient(text("txtTotal1"));
    if (available < c) {
        critical(QStringLiteral("Total Reinvestment Allowance SCH 7A available ( RM ") + whole(available) +
                     QStringLiteral(" ) is not enough for the total claim utilised during the year amount ( RM ") +
                     whole(c) + QStringLiteral(" ) !"),
                 msgbox::kCaution);
        return false;
    }
    // With statutory income of 80,000 and 30,000 of it exempted, no more than 50,000 may be
    // claimed, even if the percentage in the box would allow more.
    const double ceiling = lenient(parent_.text("txtStatBsIn")) - lenient(parent_.text("txtIncomeExcempt"));
    if (ceiling < c) {
        critical(QStringLiteral("Reinvestment Allowance SCH 7A cannot be greater than ") + amount::formatTwo(ceiling));
        return false;
    }
    auto w = [this](const char* b) { return whole(lenient(text(b))); };
    // The figures go over together with the utilised amount, because the parent's own
    // recalculation works from sch7A and would otherwise use the old ones. The worksheet gets them
    // later, from StatutoryIncomeDialog::update.
    parent_.sch7A = {w("txtRate1"),  w("txtQlfCapExp"), w("txtTotal1"),     w("txtBalancingAllowance"),
                     w("txtTotal2"), w("txtRate2"),     w("txtRestriction")};
    parent_.set("txtRA", text("txtSCH7A"));
    msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation);
    return true;
}

// --- frmIncomeCALStatutoryIncomeExportAllowance ---------------------------------------------

ExportAllowanceDialog::ExportAllowanceDialog(StatutoryIncomeDialog& parent) : parent_(parent)
{
    auto income = [this](const char* box) {
        return [this, box] {
            if (blankToZero(boxes_, box) && isNum(text(box)))
                recalc();
        };
    };
    boxes_.declare("txtBalbf", "0");
    boxes_.declare("txtCurrentIncome", "0", income("txtCurrentIncome"));
    boxes_.declare("txtPreviousIncome", "0", income("txtPreviousIncome"));
    boxes_.declare("txtValue1", "0");
    boxes_.declare("txtRate1", "0", [this] { rateChanged("txtRate1"); });
    boxes_.declare("txtValue2", "0");
    boxes_.declare("txtExportsAllowance", "0");
    boxes_.declare("txtTotal", "0");
    boxes_.declare("txtRate2", "0", [this] { rateChanged("txtRate2"); });
    boxes_.declare("txtStatutoryIncome", "0");
    boxes_.declare("txtRestriction", "0");
    boxes_.declare("txtExportsAllowanceAbsorbed", "0");

    const EAFigures& f = parent.ea;
    set("txtBalbf", f.broughtForward);
    set("txtCurrentIncome", f.currentIncome);
    set("txtPreviousIncome", f.previousIncome);
    set("txtRate1", f.rate1);
    // Where the user entered no restriction rate the law's applies, as the computation applies it.
    set("txtRate2", lenient(f.restrictionRate) != 0
                        ? f.restrictionRate
                        : whole(law::partnerIncentiveSetOffRate(parent.worksheet().gCurComputation.YA.trimmed(),
                                                                law::PartnerIncentive::IncreasedExports)));
    set("txtStatutoryIncome", parent.text("txtStatBsIn"));
    // The allowance, total, restriction and absorbed amount are not taken from the parent but
    // worked out here from the inputs just shown.
    recalc();
    focusBox.clear();
}

void ExportAllowanceDialog::rateChanged(const char* box)
{
    if (rateAccepted(boxes_, box, QStringLiteral("0"), focusBox))
        recalc();
}

// Grants a percentage of the growth in export income and absorbs it within the restriction. Income
// of 120,000 after 80,000 grows by 40,000; at 50 % that is 20,000, and 3,000 brought forward makes
// 23,000. Statutory income of 30,000 restricted to 70 % allows 21,000, so 21,000 is absorbed.
// Income that fell counts as no growth, and just the brought forward amount is then available.
void ExportAllowanceDialog::recalc()
{
    auto v = [this](const char* b) { return lenient(text(b)); };
    const double increase = v("txtCurrentIncome") - v("txtPreviousIncome");
    set("txtValue1", amount::round(increase, 0) < 0 ? QStringLiteral("0") : whole(increase));
    set("txtValue2", text("txtValue1"));
    set("txtExportsAllowance", whole(v("txtValue2") * v("txtRate1") / 100));
    set("txtTotal", whole(v("txtBalbf") + v("txtExportsAllowance")));
    set("txtRestriction", whole(v("txtStatutoryIncome") * v("txtRate2") / 100));
    set("txtExportsAllowanceAbsorbed", v("txtRestriction") > v("txtTotal") ? text("txtTotal") : text("txtRestriction"));
}

// The two incomes are the boxes tidied on leaving, and the focus is never held back. A refused
// rate reports itself through focusBox instead.
bool ExportAllowanceDialog::leave(std::string_view box)
{
    focusBox.clear();
    if (box == "txtCurrentIncome" || box == "txtPreviousIncome")
        wholeOrZero(boxes_, box);
    return false;
}

// Stores nothing in the parent until the claim fits both the allowance available and the income
// that is left for it.
bool ExportAllowanceDialog::update()
{
    const double available = lenient(text("txtBalbf")) + lenient(text("txtExportsAllowance"));
    const double c = lenient(text("txtExportsAllowanceAbsorbed"));
    if (c > available) {
        critical(QStringLiteral("Total Exports Allowance available ( RM ") + whole(available) +
                     QStringLiteral(" ) is not enough for the total claim utilised during the year amount ( RM ") +
                     whole(c) + QStringLiteral(" ) !"),
                 msgbox::kCaution);
        return false;
    }
    // The Schedule 7A allowance is set off before this one, so it lowers the ceiling as well:
    // 80,000 less 10,000 exempted and 50,000 Schedule 7A leaves 20,000.
    const double ceiling = lenient(parent_.text("txtStatBsIn")) - lenient(parent_.text("txtIncomeExcempt")) -
                           lenient(parent_.text("txtRA"));
    if (ceiling < c) {
        critical(QStringLiteral("Exports Allowance absorbed cannot be greater than ") + amount::formatTwo(ceiling));
        return false;
    }
    // The members follow the order in which showRow fills them and storeRow writes them to the
    // row's columns.
    parent_.ea = {text("txtBalbf"), text("txtCurrentIncome"),    text("txtPreviousIncome"),
                  text("txtRate1"), text("txtExportsAllowance"), text("txtTotal"),
                  text("txtRate2"), text("txtRestriction")};
    // The rule of this box in the parent works out the net income alone, so the absorbed amount
    // stays as handed over here.
    parent_.set("txtExportAllowance", text("txtExportsAllowanceAbsorbed"));
    msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation);
    return true;
}

// --- frmIncomeCALPartnershipIncomeView -----------------------------------------------------------

PartnershipIncomeView::PartnershipIncomeView(Worksheet& ws) : rows(ws.statutory->lstViewP), ws_(ws) {}

QString PartnershipIncomeView::total() const
{
    double sum = 0;
    for (const PartnershipRow& r : rows)
        sum += lenient(r[PartnershipRow::StatIncomeAfterAllowances]);
    return whole(sum);
}

void PartnershipIncomeView::close()
{
    // Rows only looked at are left as they were: the worksheet has nothing to save then.
    using P = PartnershipRow;
    const std::vector<PartnershipRow>& stored = ws_.statutory->lstViewP;
    std::vector<PartnershipViewRow> back;
    bool same = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each row goes back with its position and the three columns that the dialog can change;
        // the rest of the row is not passed on.
        back.push_back(
            {i, rows[i][P::AllowanceSch7A], rows[i][P::ExportsAllowance], rows[i][P::StatIncomeAfterAllowances]});
        // The texts are compared as they stand, so 100 and 100.00 count as a change. The size test
        // comes before the access, which keeps a row beyond the stored list from being read and
        // counts it as changed.
        same = same && i < stored.size() && stored[i][P::AllowanceSch7A] == rows[i][P::AllowanceSch7A] &&
               stored[i][P::ExportsAllowance] == rows[i][P::ExportsAllowance] &&
               stored[i][P::StatIncomeAfterAllowances] == rows[i][P::StatIncomeAfterAllowances];
    }
    if (same)
        return;
    // When one row differs all rows are passed, not just the one that changed.
    ws_.transact([&] { ApplyPartnershipIncomeView(ws_, back); });
}

// --- frmIncomeCALPartnershipIncome ---------------------------------------------------------------

PartnershipIncomeDialog::PartnershipIncomeDialog(PartnershipIncomeView& view, size_t row) : view_(view), row_(row)
{
    for (const char* b : {"txtSourceNo", "txtSource", "txtFileNo", "txtName", "txtAdjustedBsIn", "txtBalCharge",
                          "txtABIBalCharge", "txtCapitalAllow", "txtStatBsIn", "txtNetStat", "txtAdjustedBsLs",
                          "txtCABroughtForward", "txtCAForTheYear", "txtCAAbsorbed", "txtCACarriedForward",
                          "txtLossBroughtForward", "txtLossAbsorbed", "txtLossCarriedForward"})
        boxes_.declare(b, "0");
    boxes_.declare("txtAllowanceSCH7A", "0", [this] { recalcNet("txtAllowanceSCH7A"); });
    boxes_.declare("txtExportsAllowance", "0", [this] { recalcNet("txtExportsAllowance"); });
    // The row's figures come first; the balances that follow add the limits that update checks the
    // claims against.
    showPartnership(view.rows.at(row));
    showSourceBalances();
}

// The row's figures, with the registered partnership's type, file number and name.
void PartnershipIncomeDialog::showPartnership(const PartnershipRow& r)
{
    using P = PartnershipRow;
    Worksheet& ws = view_.worksheet();
    set("txtSourceNo", r[P::SourceNo]);
    set("txtSource", QString());
    set("txtFileNo", QString());
    set("txtName", QString());
    // The type, file number and name were emptied above, so a source with no registered
    // partnership shows blanks and not "0". A source number that is not a whole number turns into
    // 0 for the query.
    db::Recordset rs = ws.db().query(
        QStringLiteral("SELECT PS_TYPE, PS_FILE_NO1, PS_FILE_NO2, PS_FILE_NO3, PS_COM_REG_NO, PS_COM_NAME "
                       "FROM TAXP_PARTNERSHIP WHERE PS_SOURCENO = ? AND PS_KEY = ? AND PS_YA = ?"),
        {r[P::SourceNo].trimmed().toLongLong(), ws.gCurComputation.RefNo.trimmed(), ws.gCurComputation.YA.trimmed()});
    if (rs.next()) {
        set("txtSource", rs.text(QStringLiteral("PS_TYPE")));
        set("txtFileNo", rs.text(QStringLiteral("PS_FILE_NO1")) + rs.text(QStringLiteral("PS_FILE_NO2")) +
                             rs.text(QStringLiteral("PS_FILE_NO3")));
        // The separator appears only with a registration number: 123 and ABC show as "123 - ABC",
        // while a blank number shows "ABC" alone.
        const QString reg = rs.text(QStringLiteral("PS_COM_REG_NO"));
        set("txtName", reg + (reg.trimmed().isEmpty() ? QString() : QStringLiteral(" - ")) +
                           rs.text(QStringLiteral("PS_COM_NAME")));
    }
    set("txtAdjustedBsIn", r[P::AdjBusinessIncome]);
    set("txtBalCharge", r[P::BalancingCharges]);
    set("txtABIBalCharge", whole(lenient(r[P::Total])));
    set("txtCapitalAllow", r[P::CapitalAllowance]);
    set("txtStatBsIn", r[P::StatutoryIncome]);
    set("txtAllowanceSCH7A", r[P::AllowanceSch7A]);
    set("txtNetStat", r[P::StatIncomeAfterAllowances]);
    set("txtAdjustedBsLs", r[P::AdjustedLoss]);
    set("txtExportsAllowance", r[P::ExportsAllowance]);
}

// What the source has available, from the worksheet's allowance rows of the same source: the
// capital allowance and the loss of the source (brought forward, the year's, what its income
// absorbed and what goes on to the next year) and the allowances it may claim.
void PartnershipIncomeDialog::showSourceBalances()
{
    using P = PartnershipRow;
    Worksheet& ws = view_.worksheet();
    const StatutoryState& s = *ws.statutory;
    const std::vector<PartnershipRow>& list = view_.rows;
    const size_t row = row_;
    const PartnershipRow& r = list.at(row);
    // Each of the four lookups stands by itself: a source without a row in one list keeps the
    // initial values of those boxes or limits, and the others are still filled.
    if (const int c = companionRow(list, row, s.lstViewCAPI, P::SourceNo); c >= 0) {
        using PC = PartnershipCARow;
        const PartnershipCARow& ca = s.lstViewCAPI[static_cast<size_t>(c)];
        // The link brings the partner's share of the year's allowance in with what the years
        // before left (the year's opening balance), and keeps the share apart on his row.
        const double opening = lenient(ca[PC::BalanceBF]);
        // The share is held between zero and the opening balance that contains it; the inner max
        // keeps the upper bound from falling below the lower one, which std::clamp requires. With
        // an opening balance of 10,000, a share of 4,000 and a total of 12,000, 6,000 was brought
        // forward and 4,000 + 12,000 - 10,000 = 6,000 belongs to the year.
        const double share = std::clamp(
            lenient(ws.db()
                        .scalar(QStringLiteral("SELECT PSCA_YEAR_SHARE FROM INCOME_PARTNERSHIP WHERE PN_REF_NO = ? AND "
                                               "PN_YA = ? AND PS_SOURCE = ? ORDER BY PN_KEY"),
                                {ws.gCurComputation.RefNo.trimmed(), ws.gCurComputation.YA.trimmed(),
                                 r[P::SourceNo].trimmed().toLongLong()})
                        .toString()),
            0.0, std::max(0.0, opening));
        set("txtCABroughtForward", whole(opening - share));
        set("txtCAForTheYear", whole(share + lenient(ca[PC::Total]) - opening));
        set("txtCAAbsorbed", whole(lenient(ca[PC::Utilised])));
        set("txtCACarriedForward", whole(lenient(ca[PC::BalanceCF])));
    }
    if (const int l = companionRow(list, row, s.lstViewAdjLossPartnership, P::SourceNo); l >= 0) {
        using L = PartnershipLossRow;
        // Losses absorbed are the sum of two columns: what was used of the losses brought forward
        // and what was used of the current year's loss.
        const PartnershipLossRow& loss = s.lstViewAdjLossPartnership[static_cast<size_t>(l)];
        set("txtLossBroughtForward", whole(lenient(loss[L::BalanceBF])));
        set("txtLossAbsorbed", whole(lenient(loss[L::LossUtilised]) + lenient(loss[L::CurrentYearUtilised])));
        set("txtLossCarriedForward", whole(lenient(loss[L::BalanceCF])));
    }
    if (const int ra = companionRow(list, row, s.lstRAPartnership, P::SourceNo); ra >= 0) {
        const RARow& a = s.lstRAPartnership[static_cast<size_t>(ra)];
        // This is the total that refuseAllowance holds the Schedule 7A claim against; eaAvailable_
        // below does the same for exports.
        raAvailable_ = lenient(a[RARow::BalanceBF]) + lenient(a[RARow::ForTheYear]);
    }
    if (const int e = companionRow(list, row, s.lstEAPartnership, P::SourceNo); e >= 0) {
        const EARow& x = s.lstEAPartnership[static_cast<size_t>(e)];
        eaAvailable_ = lenient(x[EARow::BalanceBF]) + lenient(x[EARow::ForTheYear]);
    }
}

// A text that is no number is replaced by "0", which runs the rule again, so this call ends there.
// Otherwise both allowances come off the statutory income, and a negative result shows as 0:
// 50,000 less 30,000 and 25,000 gives 0, not -5,000.
void PartnershipIncomeDialog::recalcNet(const char* changed)
{
    if (!isNum(text(changed))) {
        set(changed, QStringLiteral("0"));
        return;
    }
    const double net =
        lenient(text("txtStatBsIn")) - lenient(text("txtAllowanceSCH7A")) - lenient(text("txtExportsAllowance"));
    set("txtNetStat", net < 0 ? QStringLiteral("0") : whole(net));
}

void PartnershipIncomeDialog::leave(std::string_view box)
{
    if (box == "txtAllowanceSCH7A" || box == "txtExportsAllowance")
        wholeOrZero(boxes_, box);
}

// Tests one claim against the yearly restriction and then against the amount available. A refusal
// shows the message, puts another amount in the box and names the box for the focus; true means
// refused, and the caller must stop.
bool PartnershipIncomeDialog::refuseAllowance(const char* box, const QString& restricted, const QString& total,
                                              double rate, double available)
{
    const double limit = rate / 100 * lenient(text("txtStatBsIn"));
    const QString limitText = whole(limit);
    const double claimed = lenient(text(box));
    // Setting the box also renews the net income through recalcNet, so the dialog stays consistent
    // after a refusal.
    auto refuse = [&](const QString& message, double proposal) {
        critical(message, msgbox::kCaution);
        set(box, whole(proposal));
        focusBox = box;
        return true;
    };
    // An allowance above the restriction proposes what is left of it, within the restriction.
    if (claimed > amount::parse(limitText)) {
        const double left = std::max(0.0, available - claimed);
        return refuse(restricted + QStringLiteral(" is restrict to %1 % of Statutory Income ( RM ").arg(amount::general(rate)) +
                          limitText + QStringLiteral(") !"),
                      limit >= left ? left : limit);
    }
    // Reached when the claim is within the restriction. With 5,000 available, a claim of 8,000 is
    // refused and the box goes to 0.
    if (claimed > available)
        return refuse(total + QStringLiteral(" available ( RM ") + whole(available) +
                          QStringLiteral(" ) is not enough for the total claim utilised during the year amount ( RM ") +
                          whole(claimed) + QStringLiteral(" ) !"),
                      0);
    return false;
}

// The Schedule 7A claim is tested first and a refusal ends the update, so the user deals with one
// message at a time and the row is written only after both claims pass.
bool PartnershipIncomeDialog::update()
{
    focusBox.clear();
    // The part of the statutory income each allowance may take in the year.
    const QString ya = view_.worksheet().gCurComputation.YA.trimmed();
    if (refuseAllowance("txtAllowanceSCH7A", QStringLiteral("Reinvestment SCH 7A"),
                        QStringLiteral("Total Reinvestment Allowance SCH 7A"),
                        law::partnerIncentiveSetOffRate(ya, law::PartnerIncentive::Schedule7A), raAvailable_))
        return false;
    if (refuseAllowance("txtExportsAllowance", QStringLiteral("Increased Exports Allowance"),
                        QStringLiteral("Total Exports Allowance"),
                        law::partnerIncentiveSetOffRate(ya, law::PartnerIncentive::IncreasedExports), eaAvailable_))
        return false;
    // This is the view's copy of the row; PartnershipIncomeView::close takes it to the worksheet.
    PartnershipRow& r = view_.rows.at(row_);
    r[PartnershipRow::AllowanceSch7A] = text("txtAllowanceSCH7A");
    r[PartnershipRow::StatIncomeAfterAllowances] = text("txtNetStat");
    r[PartnershipRow::ExportsAllowance] = text("txtExportsAllowance");
    msgbox::MsgBox(QStringLiteral("Update Completed !"), msgbox::vbInformation);
    return true;
}

// --- frmIncomeCALAdjustedLoss --------------------------------------------------------------------

namespace {

// The boxes of the amounts of a loss row, in the order of the business row's columns 1 to 8
// (the partnership row has the registration number first).
const char* const kLossBoxes[] = {"txtULBalbf",        "txtULUtilised", "txtULBalUtil", "txtCYLoss",
                                  "txtULUtilisedCurr", "txtUBL",        "txtULBalcf",   "txtCBL"};

}  // namespace

// One dialog serves both kinds of loss: business_ selects the list, the first column and the box
// that receives the year's loss. Opening it reads only; the row is stored in close.
AdjustedLossDialog::AdjustedLossDialog(Worksheet& ws, bool business, size_t row)
    : ws_(ws), business_(business), row_(row)
{
    for (const char* b : {"txtSource", "txtRegNo", "txtULBalbf", "txtULUtilised", "txtULBalUtil", "txtULUtilisedCurr",
                          "txtUBL", "txtULBalcf", "txtCurrentYrLoss"})
        boxes_.declare(b, "0");
    // A dialog fills one of the two loss boxes and the other stays at 0, so the sum is the loss of
    // the row shown.
    auto currentYear = [this] {
        set("txtCurrentYrLoss", whole(lenient(text("txtCYBusinessLoss")) + lenient(text("txtCYPartnershipLoss"))));
    };
    boxes_.declare("txtCYBusinessLoss", "0", currentYear);
    boxes_.declare("txtCYPartnershipLoss", "0", currentYear);
    // What is carried back lowers the loss that goes on to later years. With a loss of 80,000,
    // 10,000 of it utilised and 30,000 carried back, 40,000 stays unabsorbed; 5,000 left from
    // earlier years makes the balance carried forward 45,000.
    boxes_.declare("txtCBL", "0", [this] {
        if (!blankToZero(boxes_, "txtCBL"))
            return;
        set("txtUBL",
            whole(lenient(text("txtCurrentYrLoss")) - lenient(text("txtULUtilisedCurr")) - lenient(text("txtCBL"))));
        set("txtULBalcf", whole(lenient(text("txtULBalUtil")) + lenient(text("txtUBL"))));
    });

    const QString ref = ws.text(Fig::txtRefNo).trimmed();
    const QString ya = ws.text(Fig::txtYA).trimmed();
    auto fill = [this](const QStringList& cells) {
        // The carry-back box is the last in kLossBoxes, so its rule finds the other amounts in
        // place when it runs.
        for (int i = 0; i < 8; ++i) {
            const std::string box = kLossBoxes[i];
            set(box == "txtCYLoss" ? (business_ ? "txtCYBusinessLoss" : "txtCYPartnershipLoss") : box, cells.value(i));
        }
    };
    if (business) {
        const BusinessLossRow& r = ws.statutory->lstViewAdjLossBuss.at(row);
        const QString company = r.item();
        set("txtSource", company);
        set("txtRegNo", QString());
        db::Recordset rs =
            ws.db().query(QStringLiteral("SELECT BC_BUS_REG_NO FROM BUSINESS_SOURCE WHERE BC_KEY = ? AND BC_YA = ? AND "
                                         "BC_COMPANY = ? ORDER BY BC_SOURCENO"),
                          {ref, ya, company});
        // A company may have several sources; the registration number comes from the one with the
        // lowest source number, and the box stays blank if there is none.
        if (rs.next())
            set("txtRegNo", rs.text(QStringLiteral("BC_BUS_REG_NO")));
        QStringList cells;
        for (int c = 1; c <= 8; ++c)
            cells << r[c];
        fill(cells);
        readLossSources(ref, ya, company);
    } else {
        const PartnershipLossRow& r = ws.statutory->lstViewAdjLossPartnership.at(row);
        set("txtSource", r.item());
        set("txtRegNo", r[PartnershipLossRow::BusinessRegNo]);
        QStringList cells;
        // The partnership row has the registration number before the amounts, so its eight cells
        // start one column later than the business row's.
        for (int c = 2; c <= 9; ++c)
            cells << r[c];
        fill(cells);
    }
}

// The company's business sources with a loss of the year, and their losses.
void AdjustedLossDialog::readLossSources(const QString& ref, const QString& ya, const QString& company)
{
    db::Recordset losses = ws_.db().query(
        QStringLiteral("SELECT ADJ_BUSINESS, ADJ_INCOME_LOSS FROM INCOME_ADJUSTED WHERE ADJ_REF_NO = ? AND "
                       "ADJ_YA = ? AND ADJ_02 = ? ORDER BY ADJ_KEY"),
        {ref, ya, company});
    while (losses.next()) {
        const double loss = lenient(losses.text(QStringLiteral("ADJ_INCOME_LOSS")));
        // Losses are stored as negative amounts and listed without their sign; sources with income
        // or with zero are left out.
        if (loss < 0)
            lossSources.push_back({losses.text(QStringLiteral("ADJ_BUSINESS")), whole(std::fabs(loss))});
    }
}

QString AdjustedLossDialog::caption() const
{
    return business_ ? QStringLiteral("Adjusted Loss for Business") : QStringLiteral("Adjusted Loss for Partnership");
}

// The carry-back must stay within kCarryBackLimit and within the loss that is still unused. With a
// loss of 80,000 and 10,000 utilised, 70,000 passes and 70,001 is refused. It changes nothing, so
// both leaveCarryBack and close can call it.
bool AdjustedLossDialog::checkCarryBack() const
{
    const double cbl = lenient(text("txtCBL"));
    if (cbl > kCarryBackLimit) {
        critical(QStringLiteral("Current year losses cannot over restricted amount (RM100,000)"), kMovrel);
        return false;
    }
    if (lenient(text("txtCurrentYrLoss")) - lenient(text("txtULUtilisedCurr")) < cbl) {
        critical(QStringLiteral("Unabsorbed current year losses cannot less than 0"), kMovrel);
        return false;
    }
    return true;
}

// Returns true, to hold the focus, when the text is no number. An amount over a limit brings the
// message but stays in the box as typed; close tests it again before anything is stored.
bool AdjustedLossDialog::leaveCarryBack()
{
    if (!isNum(text("txtCBL"))) {
        critical(QStringLiteral("Numeric Data expected !"), msgbox::kCaution);
        set("txtCBL", QStringLiteral("0"));
        return true;
    }
    if (checkCarryBack())
        set("txtCBL", whole(amount::parse(text("txtCBL"))));
    return false;
}

// Returns false when the carry-back is refused, with nothing stored, and true both after storing
// and when there was nothing to store.
bool AdjustedLossDialog::close()
{
    if (!checkCarryBack())
        return false;
    // A row only looked at is left as it was: the worksheet has nothing to save then.
    {
        const StatutoryState& s = *ws_.statutory;
        const QString cy = text(business_ ? "txtCYBusinessLoss" : "txtCYPartnershipLoss");
        // The registration number is part of the comparison for a partnership alone: the business
        // dialog reads it from the database and does not write it to the row.
        bool same =
            business_ || s.lstViewAdjLossPartnership.at(row_)[PartnershipLossRow::BusinessRegNo] == text("txtRegNo");
        int c = business_ ? 1 : 2;
        for (const char* b : kLossBoxes) {
            const QString shown = std::string_view(b) == "txtCYLoss" ? cy : text(b);
            const QString stored =
                business_ ? s.lstViewAdjLossBuss.at(row_)[c] : s.lstViewAdjLossPartnership.at(row_)[c];
            // Cells are compared as texts, so a rule that merely reformatted an amount also counts
            // as a change.
            same = same && shown == stored;
            ++c;
        }
        if (same)
            return true;
    }
    ws_.transact([&] {
        StatutoryState& s = *ws_.statutory;
        const QString cy = text(business_ ? "txtCYBusinessLoss" : "txtCYPartnershipLoss");
        if (business_) {
            BusinessLossRow& r = s.lstViewAdjLossBuss.at(row_);
            int c = 1;
            for (const char* b : kLossBoxes)
                r[c++] = std::string_view(b) == "txtCYLoss" ? cy : text(b);
        } else {
            PartnershipLossRow& r = s.lstViewAdjLossPartnership.at(row_);
            r[PartnershipLossRow::BusinessRegNo] = text("txtRegNo");
            int c = 2;
            for (const char* b : kLossBoxes)
                r[c++] = std::string_view(b) == "txtCYLoss" ? cy : text(b);
        }
        // The dialog's source and amount go to SetCarryBack after the row has been written, inside
        // the same transaction.
        SetCarryBack(ws_, business_, text("txtSource"), text("txtCBL"));
        // The worksheet's txtCBL is one figure for both kinds of loss, so both lists are summed
        // again instead of adding the difference of this row.
        double total = 0;
        for (const BusinessLossRow& r : s.lstViewAdjLossBuss)
            total += lenient(r[BusinessLossRow::CBL]);
        for (const PartnershipLossRow& r : s.lstViewAdjLossPartnership)
            total += lenient(r[PartnershipLossRow::CBL]);
        ws_.changed(business_ ? "lstViewAdjLossBuss" : "lstViewAdjLossPartnership");
        ws_.set(Fig::txtCBL, whole(total));
    });
    return true;
}

// --- frmIncomeCALCAComputation -------------------------------------------------------------------

CAComputationDialog::CAComputationDialog(Worksheet& ws, size_t row, qint64 adjustedKey)
    : ws_(ws), row_(row), key_(adjustedKey), business_(ws.statutory->lstView)
{
    using C = CapitalAllowanceRow;
    for (const char* b :
         {"txtSourceNo", "txtSource", "txtUCABalbf", "txtUCAAA", "txtUCAIA", "txtUCAYear", "txtUCABalcf"})
        boxes_.declare(b, "0");
    boxes_.declare("txtUCABalAllow", "0", [this] { balancingAllowanceChanged(); });
    boxes_.declare("txtUCABalCharge", "0", [this] { balancingChargeChanged(); });
    boxes_.declare("txtUCANA", "0", [this] { notionalChanged(); });
    boxes_.declare("txtUCAYrBalAllow", "0", [this] { totalChanged(); });
    boxes_.declare("txtUCAUtilised", "0", [this] { carryForward(); });

    // The sets run the rules while the boxes are still filling. The row's own total, utilised
    // amount and balance are set last, so that they stand over what the rules worked out on the
    // way.
    const CapitalAllowanceRow& r = ws.statutory->lstViewCA.at(row);
    set("txtSourceNo", r.item());
    set("txtSource", r[C::SourceDescription]);
    set("txtUCABalbf", r[C::BalanceBF]);
    set("txtUCAAA", r[C::AA]);
    set("txtUCAIA", r[C::IA]);
    set("txtUCANA", r[C::NotionalAllowance]);
    set("txtUCAYear", r[C::CAForTheYear]);
    set("txtUCABalAllow", r[C::BalancingAllowances]);
    set("txtUCABalCharge", QStringLiteral("0"));
    set("txtUCAYrBalAllow", r[C::Total]);
    set("txtUCAUtilised", r[C::Utilised]);
    set("txtUCABalcf", r[C::BalanceCF]);

    // The source's items: those the dialog left earlier in this computation, else the stored.
    const QString source = r.item();
    const QString type = QString::number(adjustedKey);
    bool pending = false;
    for (const NotionalAllowanceItems& n : ws.notionalAllowances) {
        if (n.adjustedKey == adjustedKey && n.source == source) {
            // Set even when the list holds no items: a user who deleted them all earlier must not
            // find the stored ones back on reopening.
            pending = true;
            // Items kept on the worksheet hold id, item and amount; the key goes in front so that
            // they have the same four cells as those read from the database.
            for (const QStringList& i : n.items)
                items.push_back(QStringList{type} + i);
        }
    }
    if (!pending) {
        db::Recordset rs = ws.db().query(
            QStringLiteral("SELECT ADCA_ID, ADCA_ITEM, ADCA_AMOUNT FROM NOTIONAL_ALLOWANCE WHERE ADCA_KEY = ? AND "
                           "ADCA_BUSINESS = ? ORDER BY ADCA_ID"),
            {adjustedKey, source});
        while (rs.next())
            items.push_back({type, rs.text(QStringLiteral("ADCA_ID")), rs.text(QStringLiteral("ADCA_ITEM")),
                             rs.text(QStringLiteral("ADCA_AMOUNT"))});
    }
    loading_ = false;
}

// The year's allowance is AA plus IA plus the balancing allowance less the notional one, and the
// total adds the balance brought forward and takes off the balancing charge. For example 20,000 +
// 5,000 + 1,000 - 2,000 = 24,000, and 6,000 + 24,000 - 3,000 = 27,000. Setting the total runs
// totalChanged, which works out the utilised amount.
void CAComputationDialog::balancingAllowanceChanged()
{
    if (!blankToZero(boxes_, "txtUCABalAllow") || !isNum(text("txtUCABalAllow")))
        return;
    auto v = [this](const char* b) { return lenient(text(b)); };
    set("txtUCAYear", whole(v("txtUCAAA") + v("txtUCAIA") + v("txtUCABalAllow") - v("txtUCANA")));
    set("txtUCAYrBalAllow", whole(v("txtUCABalbf") + v("txtUCAYear") - v("txtUCABalCharge")));
    // Called directly as well, because the balance depends on the total too and applyUtilised sets
    // no utilised amount when the source has no business row.
    carryForward();
}

// The charge is no part of the year's allowance, so just the total and what follows from it are
// worked out again.
void CAComputationDialog::balancingChargeChanged()
{
    if (!blankToZero(boxes_, "txtUCABalCharge") || !isNum(text("txtUCABalCharge")))
        return;
    auto v = [this](const char* b) { return lenient(text(b)); };
    set("txtUCAYrBalAllow", whole(v("txtUCABalbf") + v("txtUCAYear") - v("txtUCABalCharge")));
    carryForward();
}

void CAComputationDialog::notionalChanged()
{
    if (!blankToZero(boxes_, "txtUCANA") || !isNum(text("txtUCANA")))
        return;
    auto v = [this](const char* b) { return lenient(text(b)); };
    // A notional allowance above the other three would make the year negative; it is held at 0, so
    // the balance brought forward is not reduced by it.
    const double year = v("txtUCAAA") + v("txtUCAIA") + v("txtUCABalAllow") - v("txtUCANA");
    set("txtUCAYear", year >= 0 ? whole(year) : QStringLiteral("0"));
    set("txtUCAYrBalAllow", whole(v("txtUCABalbf") + v("txtUCAYear") - v("txtUCABalCharge")));
    applyUtilised();
    carryForward();
}

void CAComputationDialog::totalChanged()
{
    // Setting "0" runs this rule again with a usable total, and that second run applies it; going
    // on here would repeat the work.
    if (lenient(text("txtUCAYrBalAllow")) < 0) {
        set("txtUCAYrBalAllow", QStringLiteral("0"));
        return;
    }
    applyUtilised();
}

void CAComputationDialog::carryForward()
{
    const double left = lenient(text("txtUCAYrBalAllow")) - lenient(text("txtUCAUtilised"));
    set("txtUCABalcf", left >= 0 ? whole(left) : QStringLiteral("0"));
}

// Takes as much of the total allowance as the source's income can bear, then renews the copied
// business rows. With income of 12,000 and a total of 27,000, 12,000 is utilised and carryForward
// leaves 15,000. It works on business_, so the worksheet does not change before save.
void CAComputationDialog::applyUtilised()
{
    using B = BusinessRow;
    if (business_.empty())
        return;
    const int row = statutory::findRow(business_, text("txtSourceNo").trimmed());
    if (row >= 0) {
        BusinessRow& b = business_[static_cast<size_t>(row)];
        // The income that can absorb the allowance includes the balancing charge, and a loss
        // counts as no income, so nothing is utilised against it.
        const double sum = lenient(b[B::AdjustedBusinessIncome]) + lenient(b[B::BalancingCharge]);
        b[B::Total] = sum >= 0 ? whole(sum) : QStringLiteral("0");
        const double total = lenient(text("txtUCAYrBalAllow"));
        const double income = lenient(b[B::Total]);
        const double utilised = income > total ? (total < 0 ? 0 : total) : income;
        set("txtUCAUtilised", whole(utilised));
        b[B::CapitalAllowances] = whole(utilised);
    }
    // Here only the reinvestment allowance comes off the statutory income. These are working
    // figures for the dialog, and save has the worksheet's own rules work the income out again.
    for (BusinessRow& b : business_) {
        b[B::StatutoryBusinessIncome] = whole(lenient(b[B::Total]) - lenient(b[B::CapitalAllowances]));
        b[B::NetStatutoryIncome] = whole(lenient(b[B::StatutoryBusinessIncome]) - lenient(b[B::RAUtilised]));
    }
}

bool CAComputationDialog::leave(std::string_view box)
{
    // The three boxes that take an amount from the user are tidied; the others are given or worked
    // out.
    if (box != "txtUCABalAllow" && box != "txtUCABalCharge" && box != "txtUCANA")
        return false;
    // The box took an amount (an emptied box is 0): it is written in whole ringgit.
    set(box, whole(lenient(text(box))));
    return false;
}

void CAComputationDialog::save()
{
    ws_.transact([&] {
        using C = CapitalAllowanceRow;
        StatutoryState& s = *ws_.statutory;
        CapitalAllowanceRow& r = s.lstViewCA.at(row_);
        r[C::NotionalAllowance] = text("txtUCANA");
        r[C::CAForTheYear] = text("txtUCAYear");
        r[C::BalancingAllowances] = text("txtUCABalAllow");
        r[C::BalancingCharge] = text("txtUCABalCharge");
        r[C::Total] = text("txtUCAYrBalAllow");
        r[C::Utilised] = text("txtUCAUtilised");
        r[C::BalanceCF] = text("txtUCABalcf");
        // The whole list is replaced by the copy taken when the dialog opened, so nothing else may
        // change lstView while it is open.
        s.lstView = business_;

        NotionalAllowanceItems n{key_, text("txtSourceNo"), {}};
        // The first cell is the key, which n already carries, so the stored items start with the
        // second.
        for (const QStringList& i : items)
            n.items.push_back({i.value(1).trimmed(), i.value(2).trimmed(), i.value(3).trimmed()});
        // One entry is kept per key and source: the earlier one goes before the new one is added.
        // The new entry is added even without items, which is how the constructor knows that they
        // were all deleted.
        std::erase_if(ws_.notionalAllowances, [&](const NotionalAllowanceItems& o) {
            return o.adjustedKey == n.adjustedKey && o.source == n.source;
        });
        ws_.notionalAllowances.push_back(n);

        // The sources' statutory income is worked out by the rule a load applies: the export
        // allowance absorbed, the withdrawal of reinvestment allowance and the floor at zero
        // count at once, so that what the worksheet then shows and stores is what it shows
        // when it is opened again.
        Calculate_BusinessSourceIncome(ws_);
        Calculate_StatutoryIncome_Business(ws_);
        ws_.changed("lstViewCA");
        ws_.changed("lstView");
    });
}

// --- frmIncomeCALCAPartnership -------------------------------------------------------------------

CAPartnershipDialog::CAPartnershipDialog(Worksheet& ws, size_t row) : ws_(ws), row_(row)
{
    using C = PartnershipCARow;
    for (const char* b : {"txtSourceNo", "txtSource", "txtUCAYrBalAllow", "txtUCABalcf"})
        boxes_.declare(b, "0");
    // All four boxes share one rule, and loading_ holds it back until the row is shown completely;
    // otherwise the first set would overwrite figures worked out from boxes still at "0".
    for (const char* b : {"txtUCABalbf", "txtUCAYear", "txtUCABalAllow", "txtUCAUtilised"})
        boxes_.declare(b, "0", [this] { recalc(); });
    const PartnershipCARow& r = ws.statutory->lstViewCAPI.at(row);
    set("txtSourceNo", r.item());
    set("txtSource", r[C::SourceDescription]);
    set("txtUCABalbf", r[C::BalanceBF]);
    // The source's adjusted income, kept apart from the boxes, is the limit for what recalc lets
    // the partner utilise.
    limit_ = lenient(r[C::AdjustedIncome]);
    set("txtUCAYear", r[C::CAForTheYear]);
    set("txtUCABalAllow", r[C::BalancingAllowances]);
    set("txtUCAYrBalAllow", r[C::Total]);
    set("txtUCAUtilised", r[C::Utilised]);
    set("txtUCABalcf", r[C::BalanceCF]);
    loading_ = false;
    // The figures follow from what is available and the source's income.
    recalc();
}

void CAPartnershipDialog::recalc()
{
    // The constructor calls this itself once the boxes are filled and the flag is down.
    if (loading_)
        return;
    for (const char* b : {"txtUCABalbf", "txtUCAYear", "txtUCABalAllow", "txtUCAUtilised"}) {
        if (!isNum(text(b))) {
            set(b, QStringLiteral("0"));
            // Setting the box to "0" starts the rule afresh, and that run does the calculation,
            // including the test of the boxes after this one.
            return;
        }
    }
    auto v = [this](const char* b) { return lenient(text(b)); };
    set("txtUCAYrBalAllow", whole(v("txtUCABalbf") + v("txtUCAYear") + v("txtUCABalAllow")));
    // The total is read back from its box, so the utilised amount and the balance follow from the
    // whole figure shown. txtUCAUtilised is a result as well as a box with a rule: an amount typed
    // there is replaced by the one worked out here.
    const double total = v("txtUCAYrBalAllow");
    set("txtUCAUtilised", whole(PartnershipCAUtilised(total, limit_)));
    set("txtUCABalcf", whole(total - v("txtUCAUtilised")));
}

void CAPartnershipDialog::leave(std::string_view box)
{
    if (box == "txtUCAYear" || box == "txtUCABalAllow")
        wholeOrZero(boxes_, box);
}

void CAPartnershipDialog::save()
{
    ws_.transact([&] {
        using C = PartnershipCARow;
        PartnershipCARow& r = ws_.statutory->lstViewCAPI.at(row_);
        r[C::CAForTheYear] = text("txtUCAYear");
        r[C::BalancingAllowances] = text("txtUCABalAllow");
        r[C::Total] = text("txtUCAYrBalAllow");
        r[C::Utilised] = text("txtUCAUtilised");
        r[C::BalanceCF] = text("txtUCABalcf");
        // These calls are given the worksheet and at most the row's position, so the row must be
        // complete before them. The partnership's income rows are reported as changed below
        // together with the allowance row.
        ApplyPartnershipCapitalAllowance(ws_, row_);
        WritePartnershipTotals(ws_);
        ws_.changed("lstViewCAPI");
        ws_.changed("lstViewP");
    });
}

}  // namespace computation
