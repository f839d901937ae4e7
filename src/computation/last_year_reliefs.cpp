// The reliefs of the same taxpayer's computation of the preceding year of assessment, which the
// relief dialogs offer to carry forward.

#include "computation/Worksheet.h"
#include "computation/statutory.h"
#include "computation/year_rules.h"
#include "platform/amount.h"
#include "platform/db.h"

namespace computation {

namespace {

// A stored child count; blank, spaces only or no value give "0".
QString count(const db::Recordset& rs, const char* column)
{
    const QString t = rs.text(QLatin1String(column));
    return t.trimmed().isEmpty() ? QStringLiteral("0") : t;
}

// Lines of a relief group into a line table (row 0 empty, rows 1 to n in line order), each
// line's columns in the order given; columns beyond them stay empty.
void readLines(db::Connection& db, const QString& sql, const db::Params& params,
               const std::vector<const char*>& columns, int tableColumns, LineTable& table)
{
    db::Recordset rs = db.query(sql, params);
    table.reset(rs.recordCount(), tableColumns);
    int row = 0;
    while (rs.next()) {
        ++row;
        for (size_t c = 0; c < columns.size(); ++c)
            table.cell(row, static_cast<int>(c)) = rs.text(QLatin1String(columns[c]));
    }
}

}  // namespace

void Load_LastYearReliefs(Worksheet& ws)
{
    ComputationRecord& last = ws.gLastYearComputation;
    db::Connection& db = ws.db();
    const QString ref = ws.text("txtRefNo");
    const QString preceding = amount::general(year_rules::val(ws.text("txtYA")) - 1);

    qint64 key = 0;
    {
        db::Recordset rs = db.query(
            QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ? ORDER BY TC_KEY"),
            {ref, preceding});
        if (rs.next())
            key = rs.integer(QStringLiteral("TC_KEY"));
    }
    // No computation of the preceding year: the record keeps what the reset gave it, and the
    // relief dialogs find nothing to carry forward.
    if (key == 0)
        return;
    last.RefNo = ref;
    last.YA = preceding;

    {
        db::Recordset rs =
            db.query(QStringLiteral("SELECT TC_CHILD_BELOW18, TC_CHILD_BELOW18_100, TC_CHILD_BELOW18_50, "
                                    "TC_CHILD_DISABLE, TC_CHILD_DISABLE_100, TC_CHILD_DISABLE_50 "
                                    "FROM TAX_COMPUTATION WHERE TC_KEY = ?"),
                     {key});
        if (rs.next()) {
            last.ChildBelow18 = count(rs, "TC_CHILD_BELOW18");
            last.ChildBelow18Full = count(rs, "TC_CHILD_BELOW18_100");
            last.ChildBelow18Half = count(rs, "TC_CHILD_BELOW18_50");
            last.ChildDisable = count(rs, "TC_CHILD_DISABLE");
            last.ChildDisableFull = count(rs, "TC_CHILD_DISABLE_100");
            last.ChildDisableHalf = count(rs, "TC_CHILD_DISABLE_50");
        }
    }

    // The itemised other reliefs (line 20) and their total.
    readLines(db,
              QStringLiteral("SELECT TCC_KEY, TCC_LINENO, TCC_NOTE, TCC_AMOUNT FROM TAX_RELIEF "
                             "WHERE TC_KEY = ? AND TCC_KEY = 20 ORDER BY TCC_LINENO"),
              {key}, {"TCC_KEY", "TCC_LINENO", "TCC_NOTE", "TCC_AMOUNT"}, 4, last.OtherReliefRows);
    double otherReliefs = 0;
    for (int r = 1; r <= last.OtherReliefRows.count(); ++r) {
        bool ok = false;
        const double v = amount::parse(last.OtherReliefRows.cell(r, 3), &ok);
        if (ok)
            otherReliefs += v;
    }

    const std::vector<const char*> childColumns = {"TCC_NAME",         "TCC_DOB",         "TCC_SCHOOL", "TCC_DATE_MAL",
                                                   "TCC_DATE_OUT_MAL", "TCC_AMOUNT_CONT", "TCC_100",    "TCC_50"};
    const QString childSql = QStringLiteral(
        "SELECT TCC_NAME, TCC_DOB, TCC_SCHOOL, TCC_DATE_MAL, TCC_DATE_OUT_MAL, TCC_AMOUNT_CONT, TCC_100, TCC_50 "
        "FROM TAX_RELIEF_CHILD WHERE TC_KEY = ? AND TCC_KEY = ? ORDER BY TCC_LINENO");
    readLines(db, childSql, {key, 15}, childColumns, 8, last.ChildStudyingRows);
    readLines(db, childSql, {key, 14}, childColumns, 8, last.ChildBelow18Rows);
    readLines(db, childSql, {key, 16}, childColumns, 8, last.ChildDisabledRows);

    const QString premiumSql = QStringLiteral(
        "SELECT TCR_NAME, TCR_POLICYNO, TCR_TYPE, TCR_AMOUNT, TCR_ACTUALPREMIUMPAID, TCR_EMP_PREFIX, TCR_EMP_NO, "
        "TCR_EMP_EA_SHOW FROM TAX_RELIEF_14 WHERE TC_KEY = ? AND TCR_KEY = ? ORDER BY TCR_LINE");
    readLines(db, premiumSql, {key, 17},
              {"TCR_NAME", "TCR_POLICYNO", "TCR_TYPE", "TCR_AMOUNT", "TCR_ACTUALPREMIUMPAID", "TCR_EMP_PREFIX",
               "TCR_EMP_NO", "TCR_EMP_EA_SHOW"},
              9, last.LifePremiumRows);
    const std::vector<const char*> premiumColumns = {"TCR_NAME", "TCR_POLICYNO", "TCR_TYPE", "TCR_AMOUNT",
                                                     "TCR_ACTUALPREMIUMPAID"};
    readLines(db, premiumSql, {key, 18}, premiumColumns, 5, last.EducationPremiumRows);
    readLines(db, premiumSql, {key, 19}, premiumColumns, 5, last.AnnuityPremiumRows);

    // The relief table: note and amount of every stored line; a line without a row keeps the
    // reset's. The amount of line 20 is the total of its itemised lines.
    {
        db::Recordset rs = db.query(
            QStringLiteral(
                "SELECT TCC_KEY, TCC_NOTE, TCC_AMOUNT FROM TAX_RELIEF WHERE TC_KEY = ? ORDER BY TCC_KEY, TCC_LINENO"),
            {key});
        while (rs.next()) {
            const qint64 code = rs.integer(QStringLiteral("TCC_KEY"), -1);
            if (code < 0 || code > 25)
                continue;
            NoteAmountLabel& row = last.ReliefRows[static_cast<size_t>(code)];
            row[ComputationRecord::Note] = rs.text(QStringLiteral("TCC_NOTE"));
            row[ComputationRecord::Amount] = rs.text(QStringLiteral("TCC_AMOUNT"));
        }
    }
    last.ReliefRows[20][ComputationRecord::Amount] = amount::formatTwo(otherReliefs);
    ws.changed("gLastYearComputation");
}

}  // namespace computation
