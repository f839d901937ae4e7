// Gift lines, other deductions, the income at other rates and the other-source figures that
// complete it.

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/save/save_steps.h"
#include "platform/amount.h"
#include "platform/db/db.h"

#include <array>

namespace computation::save {

void saveGifts(const Target& t, const ComputationRecord& rec)
{
    // The nine gift lines are kept whether used or not; rows are changed in place.
    KeptLines lines(t, loading::kGiftLines, QStringLiteral("TAX_GIFTS"), QStringLiteral("TCG_KEY"),
                    {QStringLiteral("TCG_LINENO"), QStringLiteral("TCG_TYPE"), QStringLiteral("TCG_NOTE"),
                     QStringLiteral("TCG_AMOUNT"), QStringLiteral("TCG_PARTNERSHIP")});
    for (int n = 1; n <= 9; ++n) {
        const NoteAmountLabel& g = rec.GiftRows[static_cast<size_t>(n)];
        // The amount is all the gifts of the kind (what the return shows); the partnerships'
        // share of it is kept beside, for the next computation to replace.
        lines.write(n, {1, g[ComputationRecord::Label], g[ComputationRecord::Note], g[ComputationRecord::Amount],
                        amount::general(rec.PartnershipGifts[static_cast<size_t>(n)])});
    }
    lines.flush();
}

void saveOtherDeductions(const Target& t, const std::vector<OtherDeductionItem>& items)
{
    const QString table = QStringLiteral("TAX_OTHER");
    deleteStored(t, table, {{QStringLiteral("TC_KEY"), t.key}}, loading::kOtherDeductionLines, {t.key});
    std::vector<db::Params> rows;
    for (const OtherDeductionItem& item : items) {
        // Only the itemised other deductions (type "1", exactly) are this table's.
        if (item.code != QLatin1String("1"))
            continue;
        rows.push_back({t.key, 1, wholeNumber(item.lineNo, "The line number of an other deduction"),
                        QStringLiteral("Other Deductions"), item.note, item.amount});
    }
    t.db.insertRows(table,
                    {QStringLiteral("TC_KEY"), QStringLiteral("TCO_KEY"), QStringLiteral("TCO_LINENO"),
                     QStringLiteral("TCO_TYPE"), QStringLiteral("TCO_NOTE"), QStringLiteral("TCO_AMOUNT")},
                    rows);
}

namespace {

// The row of the income at other rates: the chargeable income and tax of the seven rates, the
// total and the further rate.
db::Row rateRow(qint64 key, const ComputationRecord& rec, const QString& totalIncomeTax)
{
    // The columns of the seven rates, named once.
    static const std::array<QString, 7> chargeable = [] {
        std::array<QString, 7> names;
        for (int r = 0; r <= 6; ++r)
            names[static_cast<size_t>(r)] = QStringLiteral("CHARGEABLE%1").arg(r);
        return names;
    }();
    static const std::array<QString, 7> income = [] {
        std::array<QString, 7> names;
        for (int r = 0; r <= 6; ++r)
            names[static_cast<size_t>(r)] = QStringLiteral("INCOME%1").arg(r);
        return names;
    }();
    db::Row row = {{QStringLiteral("TC_KEY"), key}};
    row.reserve(22);
    for (size_t r = 0; r <= 6; ++r)
        row.emplace_back(chargeable[r], rec.OtherRateRows[r][ComputationRecord::Chargeable]);
    for (size_t r = 0; r <= 6; ++r)
        row.emplace_back(income[r], rec.OtherRateRows[r][ComputationRecord::Tax]);
    row.emplace_back(QStringLiteral("TOTALAMOUNT"), totalIncomeTax);
    // The further rate in its plain form (15, 27.5): the column holds five characters.
    row.emplace_back(QStringLiteral("RATE1"), amount::general(rec.OtherRates[6]));
    return row;
}

// The other-source figures of the taxpayer and year (its first record), when there is one.
void addOtherSourceFigures(const Target& t, db::Row& row, const QString& refNo, const QString& ya, bool nonResident,
                           const QString& otherGain)
{
    db::Recordset os = storedRows(t, loading::kOtherSourceOfYear, {ya, refNo});
    if (!os.next())
        return;
    // Empty, NULL or unreadable figures count as 0.
    auto number = [&](const char* column) { return amount::parse(os.text(loading::columnNamed(column))); };
    const double gross = amount::round(number("OS_INT_NET_INTEREST") + number("OS_RY_GROSS_ROYALTY") +
                                       number("OS_SEC4A") + number("OS_OTHER_GAINS"));
    // A non-resident's other gains taxed at the scale are in the worksheet already.
    const QString otherIncome = nonResident
                                    ? amount::formatWhole(number("OS_OTHER_GAINS_TOTAL") - amount::parse(otherGain))
                                    : os.text(QStringLiteral("OS_OTHER_GAINS_TOTAL"));
    row.emplace_back(QStringLiteral("INTEREST"), os.text(QStringLiteral("OS_INT_NET_INTEREST")));
    row.emplace_back(QStringLiteral("ROYALTIES"), os.text(QStringLiteral("OS_RY_GROSS_ROYALTY")));
    row.emplace_back(QStringLiteral("SECTION4A"), os.text(QStringLiteral("OS_SEC4A")));
    row.emplace_back(QStringLiteral("OTHERINCOME"), otherIncome);
    row.emplace_back(QStringLiteral("TOTALGROSSINCOME"), amount::formatWhole(gross));
}

// A worksheet's save writes the row only when it changes, and then over the stored one when
// that is the only row and holds nothing the new row leaves out. True when nothing is left to
// write.
bool keptOrWrittenOver(const Target& t, const QString& table, const db::Row& row)
{
    QStringList columns;
    db::Params values;
    columns.reserve(static_cast<qsizetype>(row.size()));
    values.reserve(static_cast<qsizetype>(row.size()));
    for (const auto& [column, value] : row) {
        columns << column;
        values << value;
    }
    const db::Recordset stored = storedRows(t, loading::kChargeableIncomeRows, {t.key});
    if (storedAlready(stored, columns, {values}))
        return true;
    if (stored.recordCount() != 1)
        return false;
    // The stored columns the row writes (a table's columns are named apart, in any case), and
    // whether any other holds a value.
    std::vector<bool> written(static_cast<size_t>(stored.columnCount()), false);
    for (const QString& column : columns)
        if (const int at = stored.columnIndex(column); at >= 0)
            written[static_cast<size_t>(at)] = true;
    for (int c = 0; c < stored.columnCount(); ++c)
        if (!written[static_cast<size_t>(c)] && stored.at(0, c).isValid() && !stored.at(0, c).isNull())
            return false;
    // The row's own key stays; its figures are written over.
    t.db.updateRow(table, db::Row(row.begin() + 1, row.end()), {{QStringLiteral("TC_KEY"), t.key}});
    return true;
}

}  // namespace

void saveIncomeAtOtherRates(const Target& t, const ComputationRecord& rec, const QString& totalIncomeTax,
                            const QString& refNo, const QString& ya, bool nonResident, const QString& otherGain)
{
    db::Row row = rateRow(t.key, rec, totalIncomeTax);
    addOtherSourceFigures(t, row, refNo, ya, nonResident, otherGain);
    const QString table = QStringLiteral("CHARGEABLE_INCOME");
    if (t.ws && keptOrWrittenOver(t, table, row))
        return;
    deleteStored(t, table, {{QStringLiteral("TC_KEY"), t.key}}, loading::kChargeableIncomeRows, {t.key});
    t.db.insertRow(table, row);
}

}  // namespace computation::save
