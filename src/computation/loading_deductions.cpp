// Stage 6 of a load (total income carried forward, gift and other-deduction lines) and the
// first parts of stage 7 (section 132 and 133 relief lines, reinvestment-allowance withdrawal
// and adjustment items). Loading works nothing out from the lines: the deduction and relief
// figures stay as stored until the lines are edited.

#include "computation/chain.h"
#include "computation/loading.h"
#include "computation/loading_util.h"

namespace computation {

using namespace loading;

void LoadGiftsAndOtherDeductions(Worksheet& ws)
{
    const qint64 key = computationKey(ws);

    if (ws.IsNonResident) {
        if (ws.isNumber("txtGrossIncome") && ws.isNumber("txtTotalIncome(0)"))
            ws.set("txtGrandTotalIncome",
                   amount::formatWhole(ws.value("txtGrossIncome") + ws.value("txtTotalIncome(0)")));
        ws.set("txtTotalIncome(1)", ws.text("txtGrandTotalIncome"));
    } else {
        ws.set("txtTotalIncome(1)", ws.text("txtTotalIncome(0)"));
    }

    ComputationRecord& rec = ws.gCurComputation;
    db::Recordset gifts = ws.db().query(
        QStringLiteral("SELECT TCG_KEY, TCG_NOTE, TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY = ? ORDER BY TCG_KEY"), {key});
    while (gifts.next()) {
        const qint64 kind = gifts.integer(QStringLiteral("TCG_KEY"), -1);
        if (kind < 0 || kind > 9)
            continue;
        auto& row = rec.GiftRows[static_cast<size_t>(kind)];
        if (!gifts.isNull(QStringLiteral("TCG_NOTE")))
            row[ComputationRecord::Note] = gifts.text(QStringLiteral("TCG_NOTE"));
        if (!gifts.isNull(QStringLiteral("TCG_AMOUNT")))
            row[ComputationRecord::Amount] = gifts.text(QStringLiteral("TCG_AMOUNT"));
    }

    db::Recordset other = ws.db().query(
        QStringLiteral(
            "SELECT TCO_KEY, TCO_LINENO, TCO_NOTE, TCO_AMOUNT FROM TAX_OTHER WHERE TC_KEY = ? AND TCO_KEY = 1 "
            "ORDER BY TC_KEY, TCO_KEY, TCO_LINENO"),
        {key});
    while (other.next())
        ws.lvOther.push_back({cellOf(other, "TCO_KEY"), cellOf(other, "TCO_LINENO"), cellOf(other, "TCO_NOTE"),
                              cellOf(other, "TCO_AMOUNT")});
    ws.changed("lvOther");
    ws.changed("gCurComputation");

    CalcTotalIncome(ws);
}

void LoadSectionReliefLines(Worksheet& ws)
{
    const qint64 key = computationKey(ws);
    const QString sql = QStringLiteral(
        "SELECT TCS_LINENO, TCS_KEY, TCS_GROSS, TCS_STATUTORY_INCOME, TCS_TAX_DEDUCTED FROM TAX_RELIEF_SEC "
        "WHERE TC_KEY = ? AND TCS_TYPE = ? ORDER BY TCS_LINENO");
    db::Recordset s132 = ws.db().query(sql, {key, QStringLiteral("S132")});
    while (s132.next())
        ws.lstviewTax.push_back({cellOf(s132, "TCS_LINENO"), cellOf(s132, "TCS_KEY"), cellOf(s132, "TCS_GROSS"),
                                 cellOf(s132, "TCS_STATUTORY_INCOME"), cellOf(s132, "TCS_TAX_DEDUCTED")});
    db::Recordset s133 = ws.db().query(sql, {key, QStringLiteral("S133")});
    while (s133.next())
        ws.LstViewtax2.push_back({cellOf(s133, "TCS_LINENO"), cellOf(s133, "TCS_KEY"), cellOf(s133, "TCS_GROSS"),
                                  cellOf(s133, "TCS_TAX_DEDUCTED")});
    ws.changed("lstviewTax");
    ws.changed("LstViewtax2");
    // The reliefs as loaded, which the relief boxes get back when the user types over them.
    ws.set("lbls132", ws.text("txtSec132"));
    ws.set("lbls133", ws.text("txtSec133"));
}

void LoadWithdrawalItems(Worksheet& ws)
{
    const qint64 key = computationKey(ws);
    struct Kind {
        const char* table;
        const char* prefix;
        const char* mode;
    };
    static constexpr Kind kinds[] = {{"TAX_WITHDRAWAL_RAITA", "WITH_", "WITH"},
                                     {"TAX_RA_WITHDRAWAL", "RAW_", "RAW"},
                                     {"TAX_RA_ADJUSTMENT", "RAADJ_", "RAA"}};
    for (const Kind& k : kinds) {
        const QString p = QLatin1String(k.prefix);
        db::Recordset rs = ws.db().query(QStringLiteral("SELECT %1BUSINESS, %1ID, %1ITEM, %1AMOUNT, %1NOTE FROM %2 "
                                                        "WHERE %1KEY = ? ORDER BY %1ID")
                                             .arg(p, QLatin1String(k.table)),
                                         {key});
        while (rs.next())
            ws.lvWithdrawal.push_back(
                {rs.text(p + QStringLiteral("ID")).trimmed(), rs.text(p + QStringLiteral("ITEM")).trimmed(),
                 rs.text(p + QStringLiteral("AMOUNT")).trimmed(), rs.text(p + QStringLiteral("NOTE")).trimmed(),
                 QLatin1String(k.mode), rs.text(p + QStringLiteral("BUSINESS")).trimmed()});
    }
    ws.changed("lvWithdrawal");
}

}  // namespace computation
