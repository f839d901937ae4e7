#include "computation/save/computation_store.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/loading_util.h"
#include "platform/amount.h"
#include "platform/db/record_version.h"
#include "platform/db/schema.h"

#include <algorithm>

namespace computation {

std::vector<db::RecordRows> ComputationRows(qint64 key)
{
    return schema::RecordRowsOf(schema::DataSource::MovrelB, QStringLiteral("TAX_COMPUTATION"), key);
}

db::RecordVersion ComputationVersion(db::Connection& conn, qint64 key)
{
    return db::RecordVersion::read(conn, ComputationRows(key));
}

namespace {

// Whether writing `value` into `column` would leave the stored row as it is: the same text, or
// NULL on both sides (a null text is written as an empty one, not as NULL). A column the row
// lacks is written.
bool storedAs(const db::Recordset& stored, int i, const QVariant& value)
{
    if (i < 0)
        return false;
    const QVariant now = stored.value(i);
    const bool nullNow = now.isNull();
    if (nullNow || value.isNull())
        return nullNow && value.isNull();
    // Most figures are texts on both sides: compared as they stand, not made into texts again.
    if (now.typeId() == QMetaType::QString && value.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(now.constData()) == *static_cast<const QString*>(value.constData());
    return now.toString() == value.toString();
}

// The same for a text (a figure of the worksheet), compared with the stored cell where it lies:
// what the QVariant of the text would give, without one made or the cell copied.
bool storedAsText(const db::Recordset& stored, int i, const QString& text)
{
    if (i < 0)
        return false;
    if (stored.eof() || i >= stored.columnCount())
        return storedAs(stored, i, text);  // throws as a read of the cell does
    const QVariant& now = stored.at(stored.position(), i);
    // A text's QVariant is never null, not even that of a null text.
    if (now.isNull())
        return false;
    if (now.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(now.constData()) == text;
    return now.toString() == text;
}

// The worksheet's figures that the record stores, each in its column; with the stored row, only
// those whose column holds another text.
db::Row figureColumns(const Worksheet& ws, const db::Recordset* stored)
{
    const FigureCatalog& catalog = figureCatalog();
    const std::shared_ptr<const std::vector<int>> storedAt = stored ? catalog.columnsIn(*stored) : nullptr;
    db::Row row;
    for (int i = 0; i < catalog.size(); ++i) {
        const FigureCatalog::Figure& f = catalog.at(i);
        if (!f.saved())
            continue;
        const QString& text = ws.text(static_cast<Fig>(i));
        if (storedAt && storedAsText(*stored, (*storedAt)[static_cast<size_t>(i)], text))
            continue;
        row.emplace_back(f.column, text);
    }
    return row;
}

// The columns of the record that no single figure fills: the relief box, the type, the note of
// section 43, the children counts and the exemption claim.
void addRecordColumns(const Worksheet& ws, db::Row& row)
{
    // One relief box: section 132 of a resident, section 130 of a non-resident; the other
    // column holds 0.
    const QString relief = ws.text(Fig::txtSec132);
    row.emplace_back(QStringLiteral("TC_1"), ws.IsNonResident ? QStringLiteral("0") : relief);
    row.emplace_back(QStringLiteral("TC_SEC130"), ws.IsNonResident ? relief : QStringLiteral("0"));
    row.emplace_back(QStringLiteral("TC_TYPE"), ws.IsNonResident ? QStringLiteral("M") : QStringLiteral("B"));

    // The note of the addition under section 43: the last note "5" stands.
    QString note;
    for (const NoteItem& n : ws.lvNote)
        if (n.key == QLatin1String("5"))
            note = n.value.trimmed();
    row.emplace_back(QStringLiteral("TC_ADDITION_43_NOTE"), note);

    const ComputationRecord& rec = ws.gCurComputation;
    row.emplace_back(QStringLiteral("TC_CHILD_BELOW18"), rec.ChildBelow18);
    row.emplace_back(QStringLiteral("TC_CHILD_BELOW18_100"), rec.ChildBelow18Full);
    row.emplace_back(QStringLiteral("TC_CHILD_BELOW18_50"), rec.ChildBelow18Half);
    row.emplace_back(QStringLiteral("TC_CHILD_DISABLE"), rec.ChildDisable);
    row.emplace_back(QStringLiteral("TC_CHILD_DISABLE_100"), rec.ChildDisableFull);
    row.emplace_back(QStringLiteral("TC_CHILD_DISABLE_50"), rec.ChildDisableHalf);
    row.emplace_back(QStringLiteral("TC_EXEMPT_CLAIM"), rec.EmpExemptionBasis);
    row.emplace_back(QStringLiteral("TC_EXEMPT_COUNTRY"), rec.EmpExemptionCountry);
    row.emplace_back(QStringLiteral("TC_EXEMPT_AMOUNT"), rec.EmpExemptionAmount);
}

// Whether the user typed over each figure the records give: the next computation keeps a figure
// of his own; one typed equal to the records' follows them again.
void addByHandColumns(const Worksheet& ws, db::Row& row)
{
    const bool setOffByHand =
        amount::round(ws.number(Fig::txtSec110Others), 2) != amount::round(ws.Sec110OthersTotal, 2);
    row.emplace_back(QStringLiteral("TC_SEC110_OTHERS_BY_HAND"),
                     setOffByHand ? QStringLiteral("1") : QStringLiteral("0"));
    // So with the dividend set-off and the figures transferred from the husband or wife.
    const auto typedOver = [&](Fig figure, const Worksheet::GatheredFigure& held, int decimals) {
        return amount::round(ws.number(figure), decimals) != amount::round(held.gathered, decimals)
                   ? QStringLiteral("1")
                   : QStringLiteral("0");
    };
    row.emplace_back(QStringLiteral("TC_SEC110_DIVIDEND_BY_HAND"),
                     typedOver(Fig::txtSec110Dividend, ws.Sec110Dividend, 2));
    row.emplace_back(QStringLiteral("TC_INCOME_TRANSFER_FROM_HW_BY_HAND"),
                     typedOver(Fig::txtIncomeTransferFrom, ws.IncomeTransferFrom, 0));
    row.emplace_back(QStringLiteral("TC_INSTALLMENT_PAYMENT_HW_BY_HAND"),
                     typedOver(Fig::txtInstallmentsFrom, ws.InstallmentsFrom, 2));
}

}  // namespace

void StoreComputationRecord(Worksheet& ws, const db::Recordset* stored)
{
    const qint64 key = loading::computationKey(ws);
    // A recomputation changes few of the figures, and one that changes none writes nothing: a
    // figure's column is written only when the stored row holds another text.
    db::Row row = figureColumns(ws, stored);
    const auto ownColumns = static_cast<std::ptrdiff_t>(row.size());
    addRecordColumns(ws, row);
    addByHandColumns(ws, row);

    // The record's own columns likewise.
    if (stored)
        row.erase(std::remove_if(row.begin() + ownColumns, row.end(),
                                 [&](const auto& column) {
                                     return storedAs(*stored, stored->columnIndex(column.first), column.second);
                                 }),
                  row.end());
    if (row.empty())
        return;
    db::Transaction tx(ws.db());
    ws.db().updateRow(QStringLiteral("TAX_COMPUTATION"), row, {{QStringLiteral("TC_KEY"), key}});
    tx.commit();
}

QStringList StoredComputationFigures(db::Connection& conn, qint64 key)
{
    QStringList lines;
    const schema::Table* table =
        schema::registry().find(schema::DataSource::MovrelB, QStringLiteral("TAX_COMPUTATION"));
    db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {key});
    if (!table || !rs.next())
        return lines;
    for (const schema::Column& c : table->columns)
        lines << c.name + QLatin1Char(' ') + (rs.isNull(c.name) ? QStringLiteral("<null>") : rs.text(c.name));
    return lines;
}

}  // namespace computation
