// The personal reliefs of a computation: the 25 relief lines with the itemised other reliefs,
// the children claimed and the insurance and fund premiums.

#include "computation/ComputationContext.h"
#include "computation/engine/load_reads.h"
#include "computation/save/save_steps.h"
#include "law/reliefs.h"
#include "platform/amount.h"
#include "platform/db/db.h"

namespace computation::save {

namespace {

// A relief line and the table of the lines behind it.
using LineGroup = std::pair<int, const LineTable*>;

// Calls `each` with every line of the groups in turn: its relief line, its number in the group
// (from 1) and its cells.
template <class Each>
void forEachLine(std::initializer_list<LineGroup> groups, Each each)
{
    for (const auto& [reliefLine, lines] : groups)
        for (int i = 1; i <= lines->count(); ++i)
            each(reliefLine, i, (*lines)[i]);
}

}  // namespace

void saveReliefs(const Target& t, const ComputationRecord& rec)
{
    const QString table = QStringLiteral("TAX_RELIEF");
    KeptLines lines(t, loading::kReliefLinesOfComputation, table, QStringLiteral("TCC_KEY"),
                    {QStringLiteral("TCC_LINENO"), QStringLiteral("TCC_TYPE"), QStringLiteral("TCC_NOTE"),
                     QStringLiteral("TCC_AMOUNT"), QStringLiteral("TCC_BY_HAND")});
    for (int r = 1; r <= law::kReliefLines; ++r) {
        // Line 20 is the sum of its itemised lines: only the items are kept, written below.
        if (r == law::reliefRow(law::kOtherReliefsLine))
            continue;
        const NoteAmountLabel& line = rec.ReliefRows[static_cast<size_t>(r)];
        lines.write(r,
                    {1, line[ComputationRecord::Label], line[ComputationRecord::Note], line[ComputationRecord::Amount],
                     rec.ReliefByHand[static_cast<size_t>(r)] ? QStringLiteral("1") : QStringLiteral("0")});
    }
    lines.flush();
    if (lines.mayHold(law::reliefRow(law::kOtherReliefsLine)))
        t.db.deleteRows(table, {{QStringLiteral("TC_KEY"), t.key}, {QStringLiteral("TCC_KEY"), law::reliefRow(law::kOtherReliefsLine)}});
    const QString type = rec.ReliefRows[law::reliefRow(law::kOtherReliefsLine)][ComputationRecord::Label];
    std::vector<db::Params> items;
    for (int i = 1; i <= rec.OtherReliefRows.count(); ++i) {
        const QStringList& item = rec.OtherReliefRows[i];
        items.push_back({t.key, law::reliefRow(law::kOtherReliefsLine), wholeNumber(item.value(1), "The line number of an other relief"), type,
                         item.value(2), item.value(3)});
    }
    t.db.insertRows(table,
                    {QStringLiteral("TC_KEY"), QStringLiteral("TCC_KEY"), QStringLiteral("TCC_LINENO"),
                     QStringLiteral("TCC_TYPE"), QStringLiteral("TCC_NOTE"), QStringLiteral("TCC_AMOUNT")},
                    items);
}

void saveChildReliefs(const Target& t, const ComputationRecord& rec)
{
    const QString table = QStringLiteral("TAX_RELIEF_CHILD");
    deleteStored(t, table, {{QStringLiteral("TC_KEY"), t.key}}, loading::kChildReliefLines, {t.key});
    std::vector<db::Params> rows;
    forEachLine({{law::reliefRow(law::kChildStudyingLine), &rec.ChildStudyingRows},
                 {law::reliefRow(law::kChildBelow18Line), &rec.ChildBelow18Rows},
                 {law::reliefRow(law::kChildDisabledLine), &rec.ChildDisabledRows}},
                [&](int reliefLine, int i, const QStringList& c) {
                    const QString full = c.value(6);
                    const QString half = c.value(7);
                    // A line with the 100 % amount filled in (a "0" counts) is claimed in full;
                    // the full relief of a line claimed at 50 % is twice what is claimed.
                    const bool atFull = !full.isEmpty();
                    const QString claimed = atFull ? full : half;
                    const double fullRelief =
                        amountValue(claimed, "The amount claimed for a child") * (atFull ? 1 : 2);
                    rows.push_back({t.key, reliefLine, i, QStringLiteral("Child"), c.value(0), c.value(1),
                                    c.value(2), c.value(3), c.value(4), c.value(5), full, half,
                                    atFull ? QStringLiteral("1") : QStringLiteral("2"), claimed,
                                    amount::general(fullRelief)});
                });
    t.db.insertRows(
        table,
        {QStringLiteral("TC_KEY"), QStringLiteral("TCC_KEY"), QStringLiteral("TCC_LINENO"), QStringLiteral("TCC_TYPE"),
         QStringLiteral("TCC_NAME"), QStringLiteral("TCC_DOB"), QStringLiteral("TCC_SCHOOL"),
         QStringLiteral("TCC_DATE_MAL"), QStringLiteral("TCC_DATE_OUT_MAL"), QStringLiteral("TCC_AMOUNT_CONT"),
         QStringLiteral("TCC_100"), QStringLiteral("TCC_50"), QStringLiteral("TCC_ELIGIBLE_RATE"),
         QStringLiteral("TCC_RELIEF"), QStringLiteral("TCC_RELIEF_FULL")},
        rows);
}

void savePremiumReliefs(const Target& t, const ComputationRecord& rec)
{
    const QString table = QStringLiteral("TAX_RELIEF_14");
    deleteStored(t, table, {{QStringLiteral("TC_KEY"), t.key}}, loading::kPremiumReliefLines, {t.key});
    // The provident-fund lines (17) carry three columns more than the others; they come first.
    QStringList columns = {QStringLiteral("TC_KEY"),       QStringLiteral("TCR_KEY"),
                           QStringLiteral("TCR_LINE"),     QStringLiteral("TCR_NAME"),
                           QStringLiteral("TCR_POLICYNO"), QStringLiteral("TCR_TYPE"),
                           QStringLiteral("TCR_AMOUNT"),   QStringLiteral("TCR_ACTUALPREMIUMPAID")};
    const QStringList fundColumns =
        columns +
        QStringList{QStringLiteral("TCR_EMP_PREFIX"), QStringLiteral("TCR_EMP_NO"), QStringLiteral("TCR_EMP_EA_SHOW")};
    std::vector<db::Params> fundRows;
    std::vector<db::Params> rows;
    forEachLine({{law::reliefRow(law::kLifeLine), &rec.LifePremiumRows},
                 {law::reliefRow(law::kEducationInsuranceLine), &rec.EducationPremiumRows},
                 {law::reliefRow(law::kAnnuityPremiumLine), &rec.AnnuityPremiumRows}},
                [&](int reliefLine, int i, const QStringList& c) {
                    db::Params row = {t.key,      reliefLine, i, c.value(0), c.value(1),
                                      c.value(2), c.value(3), c.value(4)};
                    // The employer and the Form EA flag belong to the provident-fund lines alone.
                    // A flag that was never set stays unset.
                    if (reliefLine != law::reliefRow(law::kLifeLine)) {
                        rows.push_back(row);
                        return;
                    }
                    const QString flag = c.value(7);
                    row << c.value(5) << c.value(6)
                        << (flag.trimmed().isEmpty() ? db::Null()
                                                     : QVariant(wholeNumber(flag, "The Form EA flag of a premium")));
                    fundRows.push_back(row);
                });
    t.db.insertRows(table, fundColumns, fundRows);
    t.db.insertRows(table, columns, rows);
}

}  // namespace computation::save
