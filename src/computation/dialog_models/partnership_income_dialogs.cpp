// The models of the partnership income list and of a partnership source's dialog.

#include "computation/dialog_models/income_dialogs.h"
#include "computation/dialog_models/income_dialog_boxes.h"

#include "computation/ComputationContext.h"
#include "computation/engine/statutory.h"
#include "computation/engine/statutory_steps.h"
#include "computation/engine/statutory_util.h"
#include "computation/schema/partnership_columns.h"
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

// --- frmIncomeCALPartnershipIncomeView -----------------------------------------------------------

PartnershipIncomeView::PartnershipIncomeView(Worksheet& ws) : rows(ws.statutory->lstViewP), ws_(ws) {}

QString PartnershipIncomeView::total() const
{
    return whole(PartnershipIncomeOf(rows));
}

void PartnershipIncomeView::close()
{
    // Rows only looked at are left as they were: the worksheet has nothing to save then.
    using P = PartnershipRow;
    const std::vector<PartnershipRow>& stored = ws_.statutory->lstViewP;
    std::vector<PartnershipViewRow> back;
    bool same = true;
    for (size_t i = 0; i < rows.size(); ++i) {
        back.push_back(
            {i, rows[i][P::AllowanceSch7A], rows[i][P::ExportsAllowance], rows[i][P::StatIncomeAfterAllowances]});
        same = same && i < stored.size() && stored[i][P::AllowanceSch7A] == rows[i][P::AllowanceSch7A] &&
               stored[i][P::ExportsAllowance] == rows[i][P::ExportsAllowance] &&
               stored[i][P::StatIncomeAfterAllowances] == rows[i][P::StatIncomeAfterAllowances];
    }
    if (same)
        return;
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
    db::Recordset rs = ws.db().query(
        QStringLiteral("SELECT PS_TYPE, PS_FILE_NO1, PS_FILE_NO2, PS_FILE_NO3, PS_COM_REG_NO, PS_COM_NAME "
                       "FROM TAXP_PARTNERSHIP WHERE PS_SOURCENO = ? AND PS_KEY = ? AND PS_YA = ?"),
        {r[P::SourceNo].trimmed().toLongLong(), ws.gCurComputation.RefNo.trimmed(), ws.gCurComputation.YA.trimmed()});
    if (rs.next()) {
        set("txtSource", rs.text(QStringLiteral("PS_TYPE")));
        set("txtFileNo", rs.text(QStringLiteral("PS_FILE_NO1")) + rs.text(QStringLiteral("PS_FILE_NO2")) +
                             rs.text(QStringLiteral("PS_FILE_NO3")));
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
    if (const int c = companionRow(list, row, s.lstViewCAPI, P::SourceNo); c >= 0) {
        using PC = PartnershipCARow;
        const PartnershipCARow& ca = s.lstViewCAPI[static_cast<size_t>(c)];
        // The link brings the partner's share of the year's allowance in with what the years
        // before left (the year's opening balance), and keeps the share apart on his row.
        const double opening = lenient(ca[PC::BalanceBF]);
        const double share =
            std::clamp(lenient(ws.db()
                                   .scalar(QStringLiteral("SELECT PSCA_YEAR_SHARE FROM %1 WHERE PN_REF_NO = ? AND "
                                                          "PN_YA = ? AND PS_SOURCE = ? ORDER BY PN_KEY")
                                               .arg(source_columns::partnershipTable()),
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
        const PartnershipLossRow& loss = s.lstViewAdjLossPartnership[static_cast<size_t>(l)];
        set("txtLossBroughtForward", whole(lenient(loss[L::BalanceBF])));
        set("txtLossAbsorbed", whole(lenient(loss[L::LossUtilised]) + lenient(loss[L::CurrentYearUtilised])));
        set("txtLossCarriedForward", whole(lenient(loss[L::BalanceCF])));
    }
    if (const int ra = companionRow(list, row, s.lstRAPartnership, P::SourceNo); ra >= 0) {
        const RARow& a = s.lstRAPartnership[static_cast<size_t>(ra)];
        raAvailable_ = lenient(a[RARow::BalanceBF]) + lenient(a[RARow::ForTheYear]);
    }
    if (const int e = companionRow(list, row, s.lstEAPartnership, P::SourceNo); e >= 0) {
        const EARow& x = s.lstEAPartnership[static_cast<size_t>(e)];
        eaAvailable_ = lenient(x[EARow::BalanceBF]) + lenient(x[EARow::ForTheYear]);
    }
}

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

bool PartnershipIncomeDialog::refuseAllowance(const char* box, const QString& restricted, const QString& total,
                                              double rate, double available)
{
    const double limit = rate / 100 * lenient(text("txtStatBsIn"));
    const QString limitText = whole(limit);
    const double claimed = lenient(text(box));
    auto refuse = [&](const QString& message, double proposal) {
        critical(boxes_, message, msgbox::kCaution);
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
    if (claimed > available)
        return refuse(total + QStringLiteral(" available ( RM ") + whole(available) +
                          QStringLiteral(" ) is not enough for the total claim utilised during the year amount ( RM ") +
                          whole(claimed) + QStringLiteral(" ) !"),
                      0);
    return false;
}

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
    PartnershipRow& r = view_.rows.at(row_);
    r[PartnershipRow::AllowanceSch7A] = text("txtAllowanceSCH7A");
    r[PartnershipRow::StatIncomeAfterAllowances] = text("txtNetStat");
    r[PartnershipRow::ExportsAllowance] = text("txtExportsAllowance");
    boxes_.told({QStringLiteral("Update Completed !"), msgbox::vbInformation, {}});
    return true;
}

}  // namespace computation
