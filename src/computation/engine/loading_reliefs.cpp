// Part of stage 7 of a load: the relief lines with the amounts that follow from the profile and
// the year, the itemised other reliefs, and the children and premium lines behind some relief
// lines. A line the year of assessment does not have keeps what was stored for it: the
// chargeable income does not count it, and the worksheet names it (LawNotice).

#include "computation/engine/chain.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading.h"
#include "computation/engine/loading_util.h"
#include "law/reliefs.h"

namespace computation {

using namespace loading;

namespace {

// Reads the lines of one group of a detail table into a line table: as many lines as the group
// has line numbers, in line-number order. The table is read once per load (`sql`, every line of
// the computation ordered by group and line), and each group takes its part.
void loadGroup(Worksheet& ws, LineTable& table, int columns, const QString& sql, const QString& groupColumn,
               const QString& lineColumn, int group, const std::vector<const char*>& cells)
{
    db::Recordset rs = readOnce(ws, sql, {computationKey(ws)});
    const GroupRecords records = recordsOfGroup(rs, groupColumn, lineColumn, group);
    table.reset(static_cast<int>(records.lines), columns);
    for (int row = 1; row <= records.lines; ++row) {
        rs.seek(records.rows[static_cast<size_t>(row - 1)]);
        for (size_t c = 0; c < cells.size(); ++c)
            table.cell(row, static_cast<int>(c)) = cellOf(rs, cells[c]);
    }
}

// The stored relief lines: their notes and amounts, and whether the user set each himself.
void readReliefLines(ComputationRecord& rec, db::Recordset& rs)
{
    // Each column found once for all the lines (a computation has two dozen), at the first line
    // that reads it, as its read by name would find it there.
    struct Column {
        const char* name;
        int at = -2;
        int in(const db::Recordset& rows)
        {
            if (at == -2)
                at = requiredColumn(rows, columnNamed(name));
            return at;
        }
    };
    Column key{"TCC_KEY"}, note{"TCC_NOTE"}, amount{"TCC_AMOUNT"}, byHand{"TCC_BY_HAND"};
    while (rs.next()) {
        const qint64 line = integerAt(rs, key.in(rs), -1);
        if (line < 0 || line > law::kReliefLines)
            continue;
        // The note and the amount as readNoteAndAmount reads them: a NULL keeps what the row holds.
        NoteAmountLabel& row = rec.ReliefRows[static_cast<size_t>(line)];
        if (const int at = note.in(rs); !nullAt(rs, at))
            row[ComputationRecord::Note] = rs.text(at);
        if (const int at = amount.in(rs); !nullAt(rs, at))
            row[ComputationRecord::Amount] = rs.text(at);
        if (line != law::reliefRow(law::kOtherReliefsLine))
            rec.ReliefByHand[static_cast<size_t>(line)] = rs.text(byHand.in(rs)).trimmed() == QLatin1String("1");
    }
}

// The relief lines that follow from the profile: the self relief of the year, unless the
// assessment is raised in the spouse's name; for a married taxpayer whose husband or wife has no
// income (assessment type "3") the relief of 3,000 for them (s.47(1)(a) and (5), s.45A), unless
// the user set the line himself. A relief for a husband or wife the law does not give the
// taxpayer keeps what was stored for it: the chargeable income does not count it, and the
// worksheet names it (LawNotice); it is never set to another figure here, so that nothing the
// user typed is lost without a word.
void reliefsOfTheBasis(Worksheet& ws)
{
    ComputationRecord& rec = ws.gCurComputation;
    const AssessmentBasisState& basis = ws.AssessmentBasis;
    auto amount = [&rec](int line) -> QString& {
        return rec.ReliefRows[static_cast<size_t>(law::reliefRow(line))][ComputationRecord::Amount];
    };
    if (basis.AssessedPerson == QLatin1String(kSelf))
        amount(law::kSelfLine) = law::selfReliefAmount(ws.text(Fig::txtYA));
    else if (basis.AssessedPerson == QLatin1String(kHusbandWife))
        amount(law::kSelfLine) = QStringLiteral("0");

    if (basis.MaritalStatus != QLatin1String("2") || basis.AssessmentType != QLatin1String("3"))
        return;
    const QString ya = ws.text(Fig::txtYA);
    const law::SpouseBasis spouse = ReliefBasisOf(ws);
    const int line = law::spouseReliefLine(ya, spouse);
    if (!rec.ReliefByHand[static_cast<size_t>(law::reliefRow(line))])
        amount(line) = QString::fromLatin1(law::kWifeReliefNoIncome);
    // Up to YA 2005 a woman's relief for her husband has a line of its own: the wife's line holds
    // what an earlier version of this rule put there, unless the user set it.
    if (line != law::kWifeLine && !rec.ReliefByHand[static_cast<size_t>(law::reliefRow(law::kWifeLine))])
        amount(law::kWifeLine) = QStringLiteral("0");
}

// The itemised other reliefs, which make up line 20.
void readOtherReliefItems(ComputationRecord& rec, db::Recordset& rs)
{
    const GroupRecords items = recordsOfGroup(rs, QStringLiteral("TCC_KEY"), QStringLiteral("TCC_LINENO"),
                                              law::reliefRow(law::kOtherReliefsLine));
    rec.OtherReliefRows.reset(static_cast<int>(items.lines), 4);
    double total = 0;
    int i = 0;
    for (const int r : items.rows) {
        rs.seek(r);
        ++i;
        if (i <= items.lines) {
            QStringList& row = rec.OtherReliefRows[i];
            row[0] = cellOf(rs, "TCC_KEY");
            row[1] = cellOf(rs, "TCC_LINENO");
            row[2] = cellOf(rs, "TCC_NOTE");
            row[3] = cellOf(rs, "TCC_AMOUNT");
        }
        if (const auto v = amountOf(rs, "TCC_AMOUNT"))
            total += *v;
    }
    rec.ReliefRows[law::reliefRow(law::kOtherReliefsLine)][ComputationRecord::Amount] = amount::general(total);
}

}  // namespace

void LoadPersonalReliefs(Worksheet& ws)
{
    // One read of the lines: the relief lines, and the itemised lines of line 20 in line order.
    db::Recordset rs = readOnce(ws, kReliefLinesOfComputation, {computationKey(ws)});
    readReliefLines(ws.gCurComputation, rs);
    reliefsOfTheBasis(ws);
    readOtherReliefItems(ws.gCurComputation, rs);
    ws.changed("gCurComputation");
}

namespace {

// One group of a detail table and the line table that takes its lines.
struct LineGroup {
    LineTable& table;
    int columns;
    int group;
    const std::vector<const char*>& cells;
};

void loadGroups(Worksheet& ws, const QString& sql, const char* groupColumn, const char* lineColumn,
                std::initializer_list<LineGroup> groups)
{
    for (const LineGroup& g : groups)
        loadGroup(ws, g.table, g.columns, sql, QLatin1String(groupColumn), QLatin1String(lineColumn), g.group,
                  g.cells);
    ws.changed("gCurComputation");
}

}  // namespace

void LoadChildReliefs(Worksheet& ws)
{
    ComputationRecord& rec = ws.gCurComputation;
    const std::vector<const char*> cells = {"TCC_NAME",         "TCC_DOB",         "TCC_SCHOOL", "TCC_DATE_MAL",
                                            "TCC_DATE_OUT_MAL", "TCC_AMOUNT_CONT", "TCC_100",    "TCC_50"};
    loadGroups(ws, kChildReliefLines, "TCC_KEY", "TCC_LINENO",
               {{rec.ChildStudyingRows, 8, law::reliefRow(law::kChildStudyingLine), cells},
                {rec.ChildBelow18Rows, 8, law::reliefRow(law::kChildBelow18Line), cells},
                {rec.ChildDisabledRows, 8, law::reliefRow(law::kChildDisabledLine), cells}});
}

void LoadPremiumReliefs(Worksheet& ws)
{
    ComputationRecord& rec = ws.gCurComputation;
    const std::vector<const char*> life = {"TCR_NAME",   "TCR_POLICYNO",          "TCR_TYPE",
                                           "TCR_AMOUNT", "TCR_ACTUALPREMIUMPAID", "TCR_EMP_PREFIX",
                                           "TCR_EMP_NO", "TCR_EMP_EA_SHOW"};
    const std::vector<const char*> other(life.begin(), life.begin() + 5);
    // The life-insurance lines keep a ninth column that nothing loads.
    loadGroups(ws, kPremiumReliefLines, "TCR_KEY", "TCR_LINE",
               {{rec.LifePremiumRows, 9, law::reliefRow(law::kLifeLine), life},
                {rec.EducationPremiumRows, 5, law::reliefRow(law::kEducationInsuranceLine), other},
                {rec.AnnuityPremiumRows, 5, law::reliefRow(law::kAnnuityPremiumLine), other}});
}

}  // namespace computation
