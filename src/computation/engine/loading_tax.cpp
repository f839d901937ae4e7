// Stages 9, 11 and 14 of a load: the instalments paid by the taxpayer and, under a combined
// assessment in the taxpayer's name, by the husband or wives; the rebate lines and their
// details; and the amounts carried forward of two incentive claims.

#include "computation/engine/load_reads.h"
#include "computation/engine/loading.h"
#include "computation/engine/loading_util.h"
#include "computation/schema/instalment_columns.h"

namespace computation {

using namespace loading;

void LoadInstalments(Worksheet& ws)
{
    static const char* const settled =
        source_columns::feeding(source_columns::kInstalment, source_columns::Feeds::TaxSettled).name;
    const schema::RecordColumns& record = source_columns::kInstalment.record;
    const QString ya = ws.text(Fig::txtYA).trimmed();
    const AssessmentBasisState& basis = ws.AssessmentBasis;
    const QString& sql = kInstalmentsOfYear;

    // Only the first instalment record of the taxpayer for the year counts.
    ws.OwnInstalments = 0;
    db::Recordset own = takeReadAhead(ws, sql, {ya, ws.text(Fig::txtRefNo).trimmed()});
    if (own.next())
        if (const auto v = amountOf(own, settled))
            ws.OwnInstalments = *v;
    ws.set(Fig::txtInstalmentTransferTo, amount::formatTwo(ws.OwnInstalments));

    // Under a combined assessment in the spouse's name the instalments pass to the spouse.
    const bool self = basis.AssessedPerson == QLatin1String(kSelf);
    ws.set(Fig::txtInstallmentsSelf, QStringLiteral("0.00"));
    if (!basis.IsCombinedAssessment || self)
        ws.set(Fig::txtInstallmentsSelf, amount::formatTwo(ws.OwnInstalments));
    // The husband's or wife's instalments come in only under a combined assessment in the
    // taxpayer's name (a figure typed for another basis goes with it).
    if (!(basis.IsCombinedAssessment && self)) {
        ws.InstallmentsFrom = {};
        ws.set(Fig::txtInstallmentsFrom, QStringLiteral("0.00"));
        return;
    }
    double fromSpouses = 0;
    const QString spouse = basis.SpouseRefNo.trimmed();
    if (!spouse.isEmpty()) {
        db::Recordset rs = ws.db().query(sql, {ya, spouse});
        if (rs.next())
            if (const auto v = amountOf(rs, settled))
                fromSpouses = *v;
    }
    const QStringList& others = basis.OtherSpouseRefList;
    if (!others.isEmpty()) {
        db::Params params{ya};
        for (const QString& r : others)
            params << r;
        db::Recordset rs = ws.db().query(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 IN (%5)")
                .arg(QLatin1String(settled), QLatin1String(record.table), QLatin1String(record.year),
                     QLatin1String(record.refNo), placeholders(others.size())),
            params);
        while (rs.next())
            if (const auto v = amountOf(rs, settled))
                fromSpouses += *v;
    }
    setGathered(ws, Fig::txtInstallmentsFrom, ws.InstallmentsFrom, fromSpouses, amount::format(fromSpouses, 2, false));
}

void LoadRebates(Worksheet& ws)
{
    const qint64 key = computationKey(ws);
    ComputationRecord& rec = ws.gCurComputation;

    // A non-resident has only the levy.
    db::Recordset rs = readOnce(ws, kRebateLines, {key});
    while (rs.next()) {
        const qint64 line = rs.integer(QStringLiteral("TCR_KEY"), -1);
        if (line < 1 || line > 5 || (ws.IsNonResident && line != 5) || rs.isNull(QStringLiteral("TCR_AMOUNT")))
            continue;
        rec.RebateRows[static_cast<size_t>(line)][ComputationRecord::RebateAmount] =
            rs.text(QStringLiteral("TCR_AMOUNT"));
    }

    // Detail lines of a line outside 1 to 5 are left out.
    db::Recordset details = readOnce(ws, kRebateDetailLines, {key});
    std::vector<QStringList> lines;
    while (details.next()) {
        bool ok = false;
        const int line = details.text(QStringLiteral("TCR_KEY")).trimmed().toInt(&ok);
        if (!ok || line < 1 || line > 5)
            continue;
        lines.push_back({cellOf(details, "TCR_KEY"), cellOf(details, "TCR_LINENO"), cellOf(details, "TCR_NOTE"),
                         cellOf(details, "TCR_AMOUNT")});
    }
    rec.RebateDetailRows.reset(static_cast<int>(lines.size()), 4);
    for (size_t i = 0; i < lines.size(); ++i)
        rec.RebateDetailRows[static_cast<int>(i) + 1] = lines[i];
    ws.changed("gCurComputation");
}

void LoadIncentiveClaimNotes(Worksheet& ws)
{
    // The notes of lines 3 and 4 alone.
    db::Recordset rs = readOnce(ws, kIncentiveClaimLines, {computationKey(ws)});
    while (rs.next())
        if (const qint64 line = rs.integer(QStringLiteral("TIC_KEY"), -1); line == 3 || line == 4)
            ws.lvNote.push_back({cellOf(rs, "TIC_KEY"), cellOf(rs, "TIC_CF")});
    ws.changed("lvNote");
}

}  // namespace computation
