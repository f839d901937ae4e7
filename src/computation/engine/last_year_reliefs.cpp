// The reliefs of the same taxpayer's computation of the preceding year of assessment, which the
// relief dialogs offer to carry forward.

#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/statutory.h"
#include "law/reliefs.h"
#include "platform/amount.h"
#include "platform/db/db.h"

namespace computation {

namespace {

// A stored child count; blank, spaces only or no value give "0".
QString count(const db::Recordset& rs, const char* column)
{
    const QString t = rs.text(loading::columnNamed(column));
    return amount::isBlank(t) ? QStringLiteral("0") : t;
}

// The lines of one relief group (rows of `rs` whose `keyColumn` is `code`, in the order read)
// into a line table: row 0 empty, rows 1 to n the lines, each with the columns given; further
// columns of the table stay empty.
void fillLines(db::Recordset& rs, const char* keyColumn, int code, const std::vector<const char*>& columns,
               int tableColumns, LineTable& table)
{
    std::vector<int> rows;
    for (int r = 0; r < rs.recordCount(); ++r) {
        rs.seek(r);
        if (rs.integer(loading::columnNamed(keyColumn), -1) == code)
            rows.push_back(r);
    }
    table.reset(static_cast<int>(rows.size()), tableColumns);
    int line = 0;
    for (const int r : rows) {
        rs.seek(r);
        ++line;
        for (size_t c = 0; c < columns.size(); ++c)
            table.cell(line, static_cast<int>(c)) = rs.text(loading::columnNamed(columns[c]));
    }
}

// The children and premium lines behind the relief lines of the preceding year.
void readChildAndPremiumLines(ComputationRecord& last, db::Recordset& children, db::Recordset& premiums)
{
    const std::vector<const char*> childColumns = {"TCC_NAME",         "TCC_DOB",         "TCC_SCHOOL", "TCC_DATE_MAL",
                                                   "TCC_DATE_OUT_MAL", "TCC_AMOUNT_CONT", "TCC_100",    "TCC_50"};
    fillLines(children, "TCC_KEY", law::reliefRow(law::kChildStudyingLine), childColumns, 8, last.ChildStudyingRows);
    fillLines(children, "TCC_KEY", law::reliefRow(law::kChildBelow18Line), childColumns, 8, last.ChildBelow18Rows);
    fillLines(children, "TCC_KEY", law::reliefRow(law::kChildDisabledLine), childColumns, 8, last.ChildDisabledRows);

    fillLines(premiums, "TCR_KEY", law::reliefRow(law::kLifeLine),
              {"TCR_NAME", "TCR_POLICYNO", "TCR_TYPE", "TCR_AMOUNT", "TCR_ACTUALPREMIUMPAID", "TCR_EMP_PREFIX",
               "TCR_EMP_NO", "TCR_EMP_EA_SHOW"},
              9, last.LifePremiumRows);
    const std::vector<const char*> premiumColumns = {"TCR_NAME", "TCR_POLICYNO", "TCR_TYPE", "TCR_AMOUNT",
                                                     "TCR_ACTUALPREMIUMPAID"};
    fillLines(premiums, "TCR_KEY", law::reliefRow(law::kEducationInsuranceLine), premiumColumns, 5, last.EducationPremiumRows);
    fillLines(premiums, "TCR_KEY", law::reliefRow(law::kAnnuityPremiumLine), premiumColumns, 5, last.AnnuityPremiumRows);
}

// The relief table: note and amount of every stored line; a line without a row keeps the
// reset's. The amount of line 20 is the total of its itemised lines.
void readLastYearReliefLines(ComputationRecord& last, db::Recordset& reliefs, double otherReliefs)
{
    for (int r = 0; r < reliefs.recordCount(); ++r) {
        reliefs.seek(r);
        const qint64 code = reliefs.integer(QStringLiteral("TCC_KEY"), -1);
        if (code < 0 || code > law::kReliefLines)
            continue;
        NoteAmountLabel& row = last.ReliefRows[static_cast<size_t>(code)];
        row[ComputationRecord::Note] = reliefs.text(QStringLiteral("TCC_NOTE"));
        row[ComputationRecord::Amount] = reliefs.text(QStringLiteral("TCC_AMOUNT"));
    }
    last.ReliefRows[law::reliefRow(law::kOtherReliefsLine)][ComputationRecord::Amount] = amount::formatTwo(otherReliefs);
}

}  // namespace

void Load_LastYearReliefs(Worksheet& ws)
{
    ComputationRecord& last = ws.gLastYearComputation;
    const QString ref = ws.text(Fig::txtRefNo);
    const QString preceding = amount::general(law::val(ws.text(Fig::txtYA)) - 1);

    // The preceding year's computation is the first of the year by key; its lines are read by
    // the same reference number and year.
    const db::Params preceding_ = {ref, preceding};
    db::Recordset tc = loading::takeReadAhead(ws, loading::kPrecedingComputation, preceding_);
    const qint64 key = tc.next() ? tc.integer(QStringLiteral("TC_KEY")) : 0;
    // No computation of the preceding year: the record keeps what the reset gave it, and the
    // relief dialogs find nothing to carry forward.
    if (key == 0)
        return;
    last.RefNo = ref;
    last.YA = preceding;
    for (const ChildCount& c : kChildCounts)
        last.*c.count = count(tc, c.column);

    db::Recordset reliefs = loading::takeReadAhead(ws, loading::kPrecedingReliefLines, preceding_);
    // The itemised other reliefs (line 20), in line order, and their total.
    fillLines(reliefs, "TCC_KEY", law::reliefRow(law::kOtherReliefsLine), {"TCC_KEY", "TCC_LINENO", "TCC_NOTE", "TCC_AMOUNT"}, 4, last.OtherReliefRows);
    double otherReliefs = 0;
    for (int r = 1; r <= last.OtherReliefRows.count(); ++r) {
        bool ok = false;
        const double v = amount::parse(last.OtherReliefRows.cell(r, 3), &ok);
        if (ok)
            otherReliefs += v;
    }

    db::Recordset children = loading::takeReadAhead(ws, loading::kPrecedingChildLines, preceding_);
    db::Recordset premiums = loading::takeReadAhead(ws, loading::kPrecedingPremiumLines, preceding_);
    readChildAndPremiumLines(last, children, premiums);
    readLastYearReliefLines(last, reliefs, otherReliefs);
    ws.changed("gLastYearComputation");
}

}  // namespace computation
