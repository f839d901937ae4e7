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
    // Both sections in one read, each in line order.
    db::Recordset rs = ws.db().query(
        QStringLiteral("SELECT TCS_TYPE, TCS_LINENO, TCS_KEY, TCS_GROSS, TCS_STATUTORY_INCOME, TCS_TAX_DEDUCTED "
                       "FROM TAX_RELIEF_SEC WHERE TC_KEY = ? AND TCS_TYPE IN ('S132', 'S133') ORDER BY TCS_LINENO"),
        {key});
    while (rs.next()) {
        if (rs.text(QStringLiteral("TCS_TYPE")) == QLatin1String("S132"))
            ws.lstviewTax.push_back({cellOf(rs, "TCS_LINENO"), cellOf(rs, "TCS_KEY"), cellOf(rs, "TCS_GROSS"),
                                     cellOf(rs, "TCS_STATUTORY_INCOME"), cellOf(rs, "TCS_TAX_DEDUCTED")});
        else
            ws.LstViewtax2.push_back({cellOf(rs, "TCS_LINENO"), cellOf(rs, "TCS_KEY"), cellOf(rs, "TCS_GROSS"),
                                      cellOf(rs, "TCS_TAX_DEDUCTED")});
    }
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
    // The three tables (one layout, their own column prefixes) in one read: kind by kind, each
    // in the order of its item numbers.
    QString sql;
    db::Params params;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        if (i > 0)
            sql += QStringLiteral(" UNION ALL ");
        // The names are this file's own constants, never typed text.
        sql += QStringLiteral(
                   "SELECT %1 AS ITEM_KIND, %2BUSINESS AS ITEM_BUSINESS, %2ID AS ITEM_ID, %2ITEM AS "
                   "ITEM_ITEM, %2AMOUNT AS ITEM_AMOUNT, %2NOTE AS ITEM_NOTE FROM %3 WHERE %2KEY = ?")
                   .arg(QString::number(i), QLatin1String(kinds[i].prefix), QLatin1String(kinds[i].table));
        params << key;
    }
    db::Recordset rs = ws.db().query(sql + QStringLiteral(" ORDER BY ITEM_KIND, ITEM_ID"), params);
    while (rs.next())
        ws.lvWithdrawal.push_back(
            {rs.text(QStringLiteral("ITEM_ID")).trimmed(), rs.text(QStringLiteral("ITEM_ITEM")).trimmed(),
             rs.text(QStringLiteral("ITEM_AMOUNT")).trimmed(), rs.text(QStringLiteral("ITEM_NOTE")).trimmed(),
             QLatin1String(kinds[static_cast<size_t>(rs.integer(QStringLiteral("ITEM_KIND")))].mode),
             rs.text(QStringLiteral("ITEM_BUSINESS")).trimmed()});
    ws.changed("lvWithdrawal");
}

}  // namespace computation
