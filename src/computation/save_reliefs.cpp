// The personal reliefs of a computation: the 25 relief lines with the itemised other reliefs,
// the children claimed and the insurance and fund premiums.

#include "computation/ComputationContext.h"
#include "computation/save_steps.h"
#include "platform/amount.h"
#include "platform/db.h"

namespace computation::save {

void saveReliefs(const Target& t, const ComputationRecord& rec)
{
    const QString table = QStringLiteral("TAX_RELIEF");
    KeptLines lines(t, table, QStringLiteral("TCC_KEY"),
                    {QStringLiteral("TCC_LINENO"), QStringLiteral("TCC_TYPE"), QStringLiteral("TCC_NOTE"),
                     QStringLiteral("TCC_AMOUNT")});
    for (int r = 1; r <= 25; ++r) {
        // Line 20 is the sum of its itemised lines: only the items are kept, written below.
        if (r == 20)
            continue;
        const NoteAmountLabel& line = rec.ReliefRows[static_cast<size_t>(r)];
        lines.write(r, {1, line[ComputationRecord::Label], line[ComputationRecord::Note],
                        line[ComputationRecord::Amount]});
    }
    t.db.deleteRows(table, {{QStringLiteral("TC_KEY"), t.key}, {QStringLiteral("TCC_KEY"), 20}});
    const QString type = rec.ReliefRows[20][ComputationRecord::Label];
    for (int i = 1; i <= rec.OtherReliefRows.count(); ++i) {
        const QStringList& item = rec.OtherReliefRows[i];
        t.db.insertRow(
            table, {{QStringLiteral("TC_KEY"), t.key},
                    {QStringLiteral("TCC_KEY"), 20},
                    {QStringLiteral("TCC_LINENO"), wholeNumber(item.value(1), "The line number of an other relief")},
                    {QStringLiteral("TCC_TYPE"), type},
                    {QStringLiteral("TCC_NOTE"), item.value(2)},
                    {QStringLiteral("TCC_AMOUNT"), item.value(3)}});
    }
}

void saveChildReliefs(const Target& t, const ComputationRecord& rec)
{
    const QString table = QStringLiteral("TAX_RELIEF_CHILD");
    t.db.deleteRows(table, {{QStringLiteral("TC_KEY"), t.key}});
    const std::pair<int, const LineTable*> groups[] = {
        {15, &rec.ChildStudyingRows}, {14, &rec.ChildBelow18Rows}, {16, &rec.ChildDisabledRows}};
    for (const auto& [reliefLine, lines] : groups) {
        for (int i = 1; i <= lines->count(); ++i) {
            const QStringList& c = (*lines)[i];
            const QString full = c.value(6);
            const QString half = c.value(7);
            // A line with the 100 % amount filled in (a "0" counts) is claimed in full; the full
            // relief of a line claimed at 50 % is twice what is claimed.
            const bool atFull = !full.isEmpty();
            const QString claimed = atFull ? full : half;
            const double fullRelief = amountValue(claimed, "The amount claimed for a child") * (atFull ? 1 : 2);
            t.db.insertRow(table,
                           {{QStringLiteral("TC_KEY"), t.key},
                            {QStringLiteral("TCC_KEY"), reliefLine},
                            {QStringLiteral("TCC_LINENO"), i},
                            {QStringLiteral("TCC_TYPE"), QStringLiteral("Child")},
                            {QStringLiteral("TCC_NAME"), c.value(0)},
                            {QStringLiteral("TCC_DOB"), c.value(1)},
                            {QStringLiteral("TCC_SCHOOL"), c.value(2)},
                            {QStringLiteral("TCC_DATE_MAL"), c.value(3)},
                            {QStringLiteral("TCC_DATE_OUT_MAL"), c.value(4)},
                            {QStringLiteral("TCC_AMOUNT_CONT"), c.value(5)},
                            {QStringLiteral("TCC_100"), full},
                            {QStringLiteral("TCC_50"), half},
                            {QStringLiteral("TCC_ELIGIBLE_RATE"), atFull ? QStringLiteral("1") : QStringLiteral("2")},
                            {QStringLiteral("TCC_RELIEF"), claimed},
                            {QStringLiteral("TCC_RELIEF_FULL"), amount::general(fullRelief)}});
        }
    }
}

void savePremiumReliefs(const Target& t, const ComputationRecord& rec)
{
    const QString table = QStringLiteral("TAX_RELIEF_14");
    t.db.deleteRows(table, {{QStringLiteral("TC_KEY"), t.key}});
    const std::pair<int, const LineTable*> groups[] = {
        {17, &rec.LifePremiumRows}, {18, &rec.EducationPremiumRows}, {19, &rec.AnnuityPremiumRows}};
    for (const auto& [reliefLine, lines] : groups) {
        for (int i = 1; i <= lines->count(); ++i) {
            const QStringList& c = (*lines)[i];
            db::Row row = {{QStringLiteral("TC_KEY"), t.key},
                           {QStringLiteral("TCR_KEY"), reliefLine},
                           {QStringLiteral("TCR_LINE"), i},
                           {QStringLiteral("TCR_NAME"), c.value(0)},
                           {QStringLiteral("TCR_POLICYNO"), c.value(1)},
                           {QStringLiteral("TCR_TYPE"), c.value(2)},
                           {QStringLiteral("TCR_AMOUNT"), c.value(3)},
                           {QStringLiteral("TCR_ACTUALPREMIUMPAID"), c.value(4)}};
            // The employer and the Form EA flag belong to the provident-fund lines alone. A flag
            // that was never set stays unset.
            if (reliefLine == 17) {
                const QString flag = c.value(7);
                row.emplace_back(QStringLiteral("TCR_EMP_PREFIX"), c.value(5));
                row.emplace_back(QStringLiteral("TCR_EMP_NO"), c.value(6));
                row.emplace_back(QStringLiteral("TCR_EMP_EA_SHOW"),
                                 flag.trimmed().isEmpty()
                                     ? db::Null()
                                     : QVariant(wholeNumber(flag, "The Form EA flag of a premium")));
            }
            t.db.insertRow(table, row);
        }
    }
}

}  // namespace computation::save
