// Gift lines, other deductions, the income at other rates and the other-source figures that
// complete it.

#include "computation/ComputationContext.h"
#include "computation/Worksheet.h"
#include "computation/save_steps.h"
#include "platform/amount.h"
#include "platform/db.h"

namespace computation::save {

void saveGifts(const Target& t, const ComputationRecord& rec)
{
    // The nine gift lines are kept whether used or not; rows are changed in place.
    KeptLines lines(t, QStringLiteral("TAX_GIFTS"), QStringLiteral("TCG_KEY"),
                    {QStringLiteral("TCG_LINENO"), QStringLiteral("TCG_TYPE"), QStringLiteral("TCG_NOTE"),
                     QStringLiteral("TCG_AMOUNT")});
    for (int n = 1; n <= 9; ++n) {
        const NoteAmountLabel& g = rec.GiftRows[static_cast<size_t>(n)];
        lines.write(n, {1, g[ComputationRecord::Label], g[ComputationRecord::Note], g[ComputationRecord::Amount]});
    }
}

void saveOtherDeductions(const Target& t, const std::vector<OtherDeductionItem>& items)
{
    t.db.deleteRows(QStringLiteral("TAX_OTHER"), {{QStringLiteral("TC_KEY"), t.key}});
    for (const OtherDeductionItem& item : items) {
        // Only the itemised other deductions (type "1", exactly) are this table's.
        if (item.code != QLatin1String("1"))
            continue;
        t.db.insertRow(
            QStringLiteral("TAX_OTHER"),
            {{QStringLiteral("TC_KEY"), t.key},
             {QStringLiteral("TCO_KEY"), 1},
             {QStringLiteral("TCO_LINENO"), wholeNumber(item.lineNo, "The line number of an other deduction")},
             {QStringLiteral("TCO_TYPE"), QStringLiteral("Other Deductions")},
             {QStringLiteral("TCO_NOTE"), item.note},
             {QStringLiteral("TCO_AMOUNT"), item.amount}});
    }
}

void saveIncomeAtOtherRates(const Target& t, const ComputationRecord& rec, const QString& totalIncomeTax)
{
    t.db.deleteRows(QStringLiteral("CHARGEABLE_INCOME"), {{QStringLiteral("TC_KEY"), t.key}});
    db::Row row = {{QStringLiteral("TC_KEY"), t.key}};
    for (int r = 0; r <= 6; ++r)
        row.emplace_back(QStringLiteral("CHARGEABLE%1").arg(r),
                         rec.OtherRateRows[static_cast<size_t>(r)][ComputationRecord::Chargeable]);
    for (int r = 0; r <= 6; ++r)
        row.emplace_back(QStringLiteral("INCOME%1").arg(r),
                         rec.OtherRateRows[static_cast<size_t>(r)][ComputationRecord::Tax]);
    row.emplace_back(QStringLiteral("TOTALAMOUNT"), totalIncomeTax);
    // The further rate in its plain form (15, 27.5): the column holds five characters.
    row.emplace_back(QStringLiteral("RATE1"), amount::general(rec.OtherRates[6]));
    t.db.insertRow(QStringLiteral("CHARGEABLE_INCOME"), row);
}

void saveOtherSourceFigures(const Target& t, const QString& refNo, const QString& ya, bool nonResident,
                            const QString& otherGain)
{
    db::Recordset os = t.db.query(
        QStringLiteral(
            "SELECT OS_INT_NET_INTEREST, OS_RY_GROSS_ROYALTY, OS_SEC4A, OS_OTHER_GAINS, OS_OTHER_GAINS_TOTAL "
            "FROM INCOME_OTHERSOURCE WHERE OS_YA = ? AND OS_REF_NO = ? ORDER BY OS_KEY"),
        {ya, refNo});
    if (!os.next())
        return;
    // Empty, NULL or unreadable figures count as 0.
    auto number = [&](const char* column) { return amount::parse(os.text(QLatin1String(column))); };
    const double gross = amount::round(number("OS_INT_NET_INTEREST") + number("OS_RY_GROSS_ROYALTY") +
                                       number("OS_SEC4A") + number("OS_OTHER_GAINS"));
    // A non-resident's other gains taxed at the scale are in the worksheet already.
    const QString otherIncome = nonResident
                                    ? amount::formatWhole(number("OS_OTHER_GAINS_TOTAL") - amount::parse(otherGain))
                                    : os.text(QStringLiteral("OS_OTHER_GAINS_TOTAL"));
    t.db.updateRow(QStringLiteral("CHARGEABLE_INCOME"),
                   {{QStringLiteral("INTEREST"), os.text(QStringLiteral("OS_INT_NET_INTEREST"))},
                    {QStringLiteral("ROYALTIES"), os.text(QStringLiteral("OS_RY_GROSS_ROYALTY"))},
                    {QStringLiteral("SECTION4A"), os.text(QStringLiteral("OS_SEC4A"))},
                    {QStringLiteral("OTHERINCOME"), otherIncome},
                    {QStringLiteral("TOTALGROSSINCOME"), amount::formatWhole(gross)}},
                   {{QStringLiteral("TC_KEY"), t.key}});
}

}  // namespace computation::save
