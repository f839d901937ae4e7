// The models of a business source's statutory income dialog and of its two detail dialogs: the
// Schedule 7A allowance and the export allowance.

#include "computation/dialog_models/income_dialogs.h"
#include "computation/dialog_models/income_dialog_boxes.h"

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
using namespace income_boxes;

// --- frmIncomeCALStatutoryIncome ----------------------------------------------------------------

StatutoryIncomeDialog::StatutoryIncomeDialog(Worksheet& ws, size_t row) : ws_(ws), row_(row)
{
    const BusinessRow& r = ws.statutory->lstView.at(row);
    declareBoxes();
    // The source's capital allowances, worked on here until the update.
    const int caRow = statutory::findRow(ws.statutory->lstViewCA, r.item(), true);
    if (caRow >= 0)
        ca_ = ws.statutory->lstViewCA[static_cast<size_t>(caRow)];
    showRow(r);

    const QString source = r.item().trimmed();
    for (const WithdrawalItem& w : ws.lvWithdrawal)
        if (w.mode.trimmed() == QLatin1String("WITH") && w.sourceNo.trimmed() == source && !source.isEmpty())
            lvWithdrawal.push_back(
                {w.id, w.item.trimmed(), w.amount.trimmed(), w.note.trimmed(), w.mode.trimmed(), QString()});
    loading_ = false;
}

// The boxes, and what a change of each works out again.
void StatutoryIncomeDialog::declareBoxes()
{
    auto net = [this] { RecalcNetStatutoryIncome(); };
    auto netWhenNumber = [this](const char* box) {
        return [this, box] {
            if (blankToZero(boxes_, box) && isNum(text(box)))
                RecalcNetStatutoryIncome();
        };
    };
    for (const char* b : {"txtSourceNo", "txtSource", "txtTotBsIn", "txtAdjustBsIn", "txtAdjustBsExp", "txtAdjustedIn",
                          "txtAdjustedLoss", "txtAdjustedBsIn", "txtCapitalAllow", "txtNetStat"})
        boxes_.declare(b, "0");
    boxes_.declare("txtBalCharge", "0", [this] {
        if (blankToZero(boxes_, "txtBalCharge") && isNum(text("txtBalCharge")))
            set("txtABIBalCharge", whole(boxes_.value("txtAdjustedBsIn") + boxes_.value("txtBalCharge")));
    });
    boxes_.declare("txtABIBalCharge", "0", [this] { absorbCapitalAllowance(); });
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
    exempt_ = lenient(text("txtIncomeExcempt")) != 0;

    sch7A = {r[B::Rate1],  r[B::QCExpenditure],   r[B::QCExpenditureAmount], r[B::BalancingAllowance],
             r[B::Total1], r[B::RestrictionRate], r[B::RestrictionAmount]};
    RecalcSch7AUtilised();
    ea = {r[B::EABalbf],     r[B::EACurr],  r[B::EAPrev],  r[B::EARate1],
          r[B::EAAllowance], r[B::EATotal], r[B::EARate2], r[B::EARestrict]};
    RecalcExportAllowanceAbsorbed();
    set("txtWithdrawal", r[B::WithdrawalRA]);
    sourceRow_ = !r.item().isEmpty();
}

void StatutoryIncomeDialog::absorbCapitalAllowance()
{
    using C = CapitalAllowanceRow;
    const double t = lenient(text("txtABIBalCharge"));
    if (ca_) {
        const double total = lenient((*ca_)[C::Total]);
        const double utilised = t > total ? (total < 0 ? 0 : total) : t;
        (*ca_)[C::Utilised] = whole(utilised);
        const double carried = total - lenient((*ca_)[C::Utilised]);
        (*ca_)[C::BalanceCF] = carried < 0 ? QStringLiteral("0") : whole(carried);
        set("txtCapitalAllow", whole(lenient((*ca_)[C::Utilised])));
    }
    set("txtStatBsIn", whole(t - lenient(text("txtCapitalAllow"))));
}

void StatutoryIncomeDialog::setIncomeExempt(bool exempt)
{
    exempt_ = exempt;
    if (loading_)
        return;
    set("txtIncomeExcempt", exempt ? text("txtStatBsIn") : QStringLiteral("0"));
}

void StatutoryIncomeDialog::RecalcNetStatutoryIncome()
{
    const double net = lenient(text("txtStatBsIn")) - lenient(text("txtIncomeExcempt")) - lenient(text("txtRA")) -
                       lenient(text("txtExportAllowance")) + lenient(text("txtWithdrawal"));
    set("txtNetStat", amount::round(net, 0) < 0 ? QStringLiteral("0") : whole(net));
}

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
    if (!e)
        return;
    ea.allowance = whole(e->allowance);
    ea.total = whole(e->total);
    ea.restriction = whole(e->restriction);
    set("txtExportAllowance", whole(e->setOff));
}

void StatutoryIncomeDialog::prepareSch7A()
{
    const StatutoryState& s = *ws_.statutory;
    const int ra = companionRow(s.lstView, row_, s.lstRABusiness);
    if (ra >= 0)
        raBroughtForward = s.lstRABusiness[static_cast<size_t>(ra)][RARow::BalanceBF];
}

bool StatutoryIncomeDialog::leave(std::string_view box)
{
    // The box took an amount (an emptied box is 0); leaving it writes it in whole ringgit.
    if (box == "txtBalCharge") {
        set(box, whole(lenient(text(box))));
        if (lenient(text("txtStatBsIn")) < lenient(text("txtRA")))
            set("txtRA", text("txtStatBsIn"));
        set("txtRA", whole(lenient(text("txtRA"))));
        return false;
    }
    if (box == "txtRA" || box == "txtExportAllowance") {
        const bool ra = box == "txtRA";
        const char* b = ra ? "txtRA" : "txtExportAllowance";
        if (ra)
            RecalcSch7AUtilised();
        else
            RecalcExportAllowanceAbsorbed();
        if (lenient(text("txtStatBsIn")) >= lenient(text(b))) {
            set(b, whole(lenient(text(b))));
            return false;
        }
        critical(boxes_,
                 ra ? QStringLiteral("Invalid Reinvestment Allowance (SCH 7A) Utilised Amount !")
                    : QStringLiteral("Invalid Increased Exports Allowance for Qualifying Services Amount !"),
                 msgbox::kCaution);
        set(b, text("txtStatBsIn"));
        return true;
    }
    if (box == "txtIncomeExcempt") {
        bool refocus = false;
        if (lenient(text("txtIncomeExcempt")) > lenient(text("txtStatBsIn"))) {
            critical(boxes_,
                     QStringLiteral("Income Exemption for Approved Food Production Project cannot be greater than "
                                    "Statutory Business Income !"),
                     msgbox::kCaution);
            set("txtIncomeExcempt", text("txtStatBsIn"));
            refocus = true;
        }
        set(box, whole(lenient(text(box))));
        return refocus;
    }
    if (box == "txtWithdrawal")
        set(box, whole(lenient(text(box))));
    return false;
}

bool StatutoryIncomeDialog::update()
{
    if (!sourceRow_)
        return false;
    if (lenient(text("txtNetStat")) < 0) {
        critical(boxes_, QStringLiteral("Invalid Net Statutory Business Amount !"), msgbox::kCaution);
        set("txtRA", text("txtStatBsIn"));
        return false;
    }
    ws_.transact([&] {
        StatutoryState& s = *ws_.statutory;
        BusinessRow& r = s.lstView.at(row_);
        storeRow(r);
        if (ca_) {
            const int caRow = statutory::findRow(s.lstViewCA, r.item(), true);
            if (caRow >= 0)
                s.lstViewCA[static_cast<size_t>(caRow)] = *ca_;
        }
        Calculate_StatutoryIncome_Business(ws_);
        storeAllowanceRows();
        storeWithdrawals();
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
    RefreshEA_Business(ws_);
}

// The worksheet's withdrawals of this source become the dialog's; those of other sources and
// the other kinds of item stay.
void StatutoryIncomeDialog::storeWithdrawals()
{
    const QString source = text("txtSourceNo").trimmed();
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
    if (!isNum(b.text(box)))
        return false;
    if (amount::parse(b.text(box)) > 100) {
        critical(b, QStringLiteral("Invalid percentage !"));
        focus = box;
        b.set(box, refused);
        return false;
    }
    return true;
}

}  // namespace

void StatutoryAllowanceDialog::rateChanged(const char* box)
{
    if (rateAccepted(boxes_, box, refusedRate_, focusBox))
        recalc();
}

Sch7ADialog::Sch7ADialog(StatutoryIncomeDialog& parent, db::Connection* capitalAllowance)
    : StatutoryAllowanceDialog(parent, QString()), ca_(capitalAllowance)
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
    recalc();
    focusBox.clear();
}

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
    focusBox.clear();
    for (const char* b : {"txtQlfCapExp", "txtBalancingAllowance", "txtRate1", "txtRate2"}) {
        if (box != b)
            continue;
        wholeOrZero(boxes_, b);
        if ((box == "txtRate1" || box == "txtRate2") && lenient(text(b)) > 100) {
            critical(boxes_, QStringLiteral("Invalid percentage !"));
            set(b, QString());
            return true;
        }
    }
    return false;
}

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
        const QString id = rs.text(QStringLiteral("CA_COMPANY_CODE")).trimmed() + QLatin1Char('-') +
                           rs.text(QStringLiteral("CA_SOURCENO")).trimmed();
        if (id == source)
            sum += rs.number(QStringLiteral("CA_TWDV"));
    }
    set("txtQlfCapExp", sum > 0 ? whole(sum) : QStringLiteral("0"));
}

bool Sch7ADialog::update()
{
    const double c = lenient(text("txtSCH7A"));
    const double available = lenient(parent_.raBroughtForward) + lenient(text("txtTotal1"));
    if (available < c) {
        critical(boxes_,
                 QStringLiteral("Total Reinvestment Allowance SCH 7A available ( RM ") + whole(available) +
                     QStringLiteral(" ) is not enough for the total claim utilised during the year amount ( RM ") +
                     whole(c) + QStringLiteral(" ) !"),
                 msgbox::kCaution);
        return false;
    }
    const double ceiling = lenient(parent_.text("txtStatBsIn")) - lenient(parent_.text("txtIncomeExcempt"));
    if (ceiling < c) {
        critical(boxes_,
                 QStringLiteral("Reinvestment Allowance SCH 7A cannot be greater than ") + amount::formatTwo(ceiling));
        return false;
    }
    auto w = [this](const char* b) { return whole(lenient(text(b))); };
    parent_.sch7A = {w("txtRate1"),  w("txtQlfCapExp"), w("txtTotal1"),     w("txtBalancingAllowance"),
                     w("txtTotal2"), w("txtRate2"),     w("txtRestriction")};
    parent_.set("txtRA", text("txtSCH7A"));
    boxes_.told({QStringLiteral("Record Saved !"), msgbox::vbInformation, {}});
    return true;
}

// --- frmIncomeCALStatutoryIncomeExportAllowance ---------------------------------------------

ExportAllowanceDialog::ExportAllowanceDialog(StatutoryIncomeDialog& parent)
    : StatutoryAllowanceDialog(parent, QStringLiteral("0"))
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
    recalc();
    focusBox.clear();
}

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

bool ExportAllowanceDialog::leave(std::string_view box)
{
    focusBox.clear();
    if (box == "txtCurrentIncome" || box == "txtPreviousIncome")
        wholeOrZero(boxes_, box);
    return false;
}

bool ExportAllowanceDialog::update()
{
    const double available = lenient(text("txtBalbf")) + lenient(text("txtExportsAllowance"));
    const double c = lenient(text("txtExportsAllowanceAbsorbed"));
    if (c > available) {
        critical(boxes_,
                 QStringLiteral("Total Exports Allowance available ( RM ") + whole(available) +
                     QStringLiteral(" ) is not enough for the total claim utilised during the year amount ( RM ") +
                     whole(c) + QStringLiteral(" ) !"),
                 msgbox::kCaution);
        return false;
    }
    const double ceiling = lenient(parent_.text("txtStatBsIn")) - lenient(parent_.text("txtIncomeExcempt")) -
                           lenient(parent_.text("txtRA"));
    if (ceiling < c) {
        critical(boxes_,
                 QStringLiteral("Exports Allowance absorbed cannot be greater than ") + amount::formatTwo(ceiling));
        return false;
    }
    parent_.ea = {text("txtBalbf"), text("txtCurrentIncome"),    text("txtPreviousIncome"),
                  text("txtRate1"), text("txtExportsAllowance"), text("txtTotal"),
                  text("txtRate2"), text("txtRestriction")};
    parent_.set("txtExportAllowance", text("txtExportsAllowanceAbsorbed"));
    boxes_.told({QStringLiteral("Record Saved !"), msgbox::vbInformation, {}});
    return true;
}

}  // namespace computation
