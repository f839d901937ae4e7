// Stage 6 of a load (total income carried forward, gift and other-deduction lines) and the
// first parts of stage 7 (section 132 and 133 relief lines, reinvestment-allowance withdrawal
// and adjustment items). The gifts deducted are worked out afresh from the gift lines; the
// other deduction and relief figures stay as stored until their lines are edited.

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading.h"
#include "computation/engine/loading_util.h"

namespace computation {

using namespace loading;

void LoadGiftsAndOtherDeductions(Worksheet& ws)
{
    const qint64 key = computationKey(ws);

    if (ws.IsNonResident) {
        if (ws.isNumber(Fig::txtGrossIncome) && ws.isNumber(Fig::txtTotalIncome_0))
            ws.set(Fig::txtGrandTotalIncome,
                   amount::formatWhole(ws.value(Fig::txtGrossIncome) + ws.value(Fig::txtTotalIncome_0)));
        ws.set(Fig::txtTotalIncome_1, ws.text(Fig::txtGrandTotalIncome));
    } else {
        ws.set(Fig::txtTotalIncome_1, ws.text(Fig::txtTotalIncome_0));
    }

    ComputationRecord& rec = ws.gCurComputation;
    // A gift line holds the taxpayer's own gifts and his share of his partnerships' gifts of that
    // kind; the line keeps which part was the partnerships' when it was stored, so that the
    // share found now takes its place and the user's own part stays as it was.
    std::array<double, 10> storedShares{};
    db::Recordset gifts = readOnce(ws, kGiftLines, {key});
    while (gifts.next()) {
        const qint64 kind = gifts.integer(QStringLiteral("TCG_KEY"), -1);
        if (kind < 0 || kind > 9)
            continue;
        readNoteAndAmount(rec.GiftRows[static_cast<size_t>(kind)], gifts, "TCG_NOTE", "TCG_AMOUNT");
        if (const auto share = amountOf(gifts, "TCG_PARTNERSHIP"))
            storedShares[static_cast<size_t>(kind)] = *share;
    }
    for (size_t k = 1; k <= 9; ++k) {
        const double now = ws.PartnershipOtherIncome.gifts[k];
        rec.PartnershipGifts[k] = now;
        if (now == storedShares[k])
            continue;
        auto& amountText = rec.GiftRows[k][ComputationRecord::Amount];
        const double own = amount::parse(amountText) - storedShares[k];
        amountText = amount::formatWhole(own + now);
    }
    // The deduction follows the lines as they stand now, within the limit of this year's
    // aggregate income, however high it was when they were entered.
    CalcGiftsDeduction(ws);

    // Only the itemised other deductions (TCO_KEY 1) are listed.
    db::Recordset other = readOnce(ws, kOtherDeductionLines, {key});
    while (other.next())
        if (!other.isNull(QStringLiteral("TCO_KEY")) && other.integer(QStringLiteral("TCO_KEY")) == 1)
            ws.lvOther.push_back({cellOf(other, "TCO_KEY"), cellOf(other, "TCO_LINENO"), cellOf(other, "TCO_NOTE"),
                                  cellOf(other, "TCO_AMOUNT")});
    ws.changed("lvOther");
    ws.changed("gCurComputation");

    CalcTotalIncome(ws);
}

void LoadSectionReliefLines(Worksheet& ws)
{
    const qint64 key = computationKey(ws);
    // Both sections in one read, each in line order.
    db::Recordset rs = readOnce(ws, kSectionReliefLines, {key});
    while (rs.next()) {
        const QString type = rs.text(QStringLiteral("TCS_TYPE"));
        if (type == QLatin1String("S132"))
            ws.lstviewTax.push_back({cellOf(rs, "TCS_LINENO"), cellOf(rs, "TCS_KEY"), cellOf(rs, "TCS_GROSS"),
                                     cellOf(rs, "TCS_STATUTORY_INCOME"), cellOf(rs, "TCS_TAX_DEDUCTED")});
        else if (type == QLatin1String("S133"))
            ws.LstViewtax2.push_back({cellOf(rs, "TCS_LINENO"), cellOf(rs, "TCS_KEY"), cellOf(rs, "TCS_GROSS"),
                                      cellOf(rs, "TCS_TAX_DEDUCTED")});
    }
    ws.changed("lstviewTax");
    ws.changed("LstViewtax2");
    // The reliefs as loaded, which the relief boxes get back when the user types over them.
    ws.set(Fig::lbls132, ws.text(Fig::txtSec132));
    ws.set(Fig::lbls133, ws.text(Fig::txtSec133));
}

void LoadWithdrawalItems(Worksheet& ws)
{
    const qint64 key = computationKey(ws);
    // The item kinds of TAX_WITHDRAWAL_RAITA, TAX_RA_WITHDRAWAL and TAX_RA_ADJUSTMENT.
    static constexpr const char* kinds[] = {"WITH", "RAW", "RAA"};
    // The three tables (one layout, their own column prefixes) in one read: kind by kind, each
    // in the order of its item numbers.
    db::Recordset rs = readOnce(ws, kAllowanceItems, {key, key, key});
    while (rs.next())
        ws.lvWithdrawal.push_back(
            {rs.text(QStringLiteral("ITEM_ID")).trimmed(), rs.text(QStringLiteral("ITEM_ITEM")).trimmed(),
             rs.text(QStringLiteral("ITEM_AMOUNT")).trimmed(), rs.text(QStringLiteral("ITEM_NOTE")).trimmed(),
             QLatin1String(kinds[static_cast<size_t>(rs.integer(QStringLiteral("ITEM_KIND")))]),
             rs.text(QStringLiteral("ITEM_BUSINESS")).trimmed()});
    ws.changed("lvWithdrawal");
}

}  // namespace computation
