// The detail lines of a computation that the save deletes and writes again: the adjusted-loss
// lines, the section 132 and 133 relief lines and the reinvestment-allowance items.

#include "computation/ComputationContext.h"
#include "computation/Worksheet.h"
#include "computation/save_steps.h"
#include "computation/worksheet_lists.h"
#include "platform/amount.h"
#include "platform/db.h"

namespace computation::save {

qint64 wholeNumber(const QString& text, const char* what)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw ComputationError(
            QStringLiteral("%1 holds \"%2\", which is not a whole number").arg(QLatin1String(what), text));
    return v;
}

double amountValue(const QString& text, const char* what)
{
    bool ok = false;
    const double v = amount::parse(text, &ok);
    if (!ok)
        throw ComputationError(
            QStringLiteral("%1 holds \"%2\", which is not an amount").arg(QLatin1String(what), text));
    return v;
}

void updateOrAdd(db::Connection& db, const QString& table, const db::Row& keys, const db::Row& values)
{
    if (db.updateRow(table, values, keys) > 0)
        return;
    db::Row row = keys;
    row.insert(row.end(), values.begin(), values.end());
    db.insertRow(table, row);
}

void saveAdjustedLosses(const Target& t, const SourceLists& lists)
{
    const QString table = QStringLiteral("TAX_ADJUSTED_LOSS");
    t.db.deleteRows(table, {{QStringLiteral("TC_KEY"), t.key}});
    // Business lines are numbered by their place in the list; the partnership lines follow.
    qint64 line = 0;
    for (const QStringList& r : lists.lstViewAdjLossBuss) {
        ++line;
        t.db.insertRow(table, {{QStringLiteral("TC_KEY"), t.key},
                               {QStringLiteral("TCA_KEY"), line},
                               {QStringLiteral("TCA_COMPANY"), cellOf(r, 0)},
                               {QStringLiteral("TCA_SOURCE"), 1},
                               {QStringLiteral("TCA_MODE"), QStringLiteral("Business")},
                               {QStringLiteral("TCA_BALANCE_BF"), cellOf(r, 1)},
                               {QStringLiteral("TCA_LOSSES_UTIL"), cellOf(r, 2)},
                               {QStringLiteral("TCA_BAL_UNASORBED_LOSS"), cellOf(r, 3)},
                               {QStringLiteral("TCA_BL_BUSINESS"), cellOf(r, 4)},
                               {QStringLiteral("TCA_BL_PARTNERSHIP"), QStringLiteral("0")},
                               {QStringLiteral("TCA_BL_TOTAL"), cellOf(r, 4)},
                               {QStringLiteral("TCA_CY_LOSSESS_UTIL"), cellOf(r, 5)},
                               {QStringLiteral("TCA_CY_UNASORBED_LOSS"), cellOf(r, 6)},
                               {QStringLiteral("TCA_BALANCE_CF"), cellOf(r, 7)},
                               {QStringLiteral("TCA_CBL"), cellOf(r, 8)}});
    }
    for (const QStringList& r : lists.lstViewAdjLossPartnership) {
        ++line;
        t.db.insertRow(table, {{QStringLiteral("TC_KEY"), t.key},
                               {QStringLiteral("TCA_KEY"), line},
                               {QStringLiteral("TCA_COMPANY"), QStringLiteral("P")},
                               {QStringLiteral("TCA_SOURCE"),
                                wholeNumber(cellOf(r, 0), "The source number of a partnership loss line")},
                               {QStringLiteral("TCA_MODE"), QStringLiteral("Partnership")},
                               {QStringLiteral("TCA_BALANCE_BF"), cellOf(r, 2)},
                               {QStringLiteral("TCA_LOSSES_UTIL"), cellOf(r, 3)},
                               {QStringLiteral("TCA_BAL_UNASORBED_LOSS"), cellOf(r, 4)},
                               {QStringLiteral("TCA_BL_BUSINESS"), QStringLiteral("0")},
                               {QStringLiteral("TCA_BL_PARTNERSHIP"), cellOf(r, 5)},
                               {QStringLiteral("TCA_BL_TOTAL"), cellOf(r, 5)},
                               {QStringLiteral("TCA_CY_LOSSESS_UTIL"), cellOf(r, 6)},
                               {QStringLiteral("TCA_CY_UNASORBED_LOSS"), cellOf(r, 7)},
                               {QStringLiteral("TCA_BALANCE_CF"), cellOf(r, 8)},
                               {QStringLiteral("TCA_CBL"), cellOf(r, 9)}});
    }
}

void saveSectionReliefLines(const Target& t, const std::vector<Sec132Line>& s132, const std::vector<Sec133Line>& s133)
{
    const QString table = QStringLiteral("TAX_RELIEF_SEC");
    t.db.deleteRows(table, {{QStringLiteral("TC_KEY"), t.key}});
    // One line counter across both sections; a line's own running number is not kept.
    qint64 line = 0;
    for (const Sec132Line& l : s132)
        t.db.insertRow(table,
                       {{QStringLiteral("TC_KEY"), t.key},
                        {QStringLiteral("TCS_KEY"), wholeNumber(l.code, "The income code of a section 132 line")},
                        {QStringLiteral("TCS_LINENO"), ++line},
                        {QStringLiteral("TCS_TYPE"), QStringLiteral("S132")},
                        {QStringLiteral("TCS_GROSS"), l.gross},
                        {QStringLiteral("TCS_STATUTORY_INCOME"), l.statutoryIncome},
                        {QStringLiteral("TCS_TAX_DEDUCTED"), l.taxDeducted}});
    for (const Sec133Line& l : s133)
        t.db.insertRow(table,
                       {{QStringLiteral("TC_KEY"), t.key},
                        {QStringLiteral("TCS_KEY"), wholeNumber(l.code, "The income code of a section 133 line")},
                        {QStringLiteral("TCS_LINENO"), ++line},
                        {QStringLiteral("TCS_TYPE"), QStringLiteral("S133")},
                        {QStringLiteral("TCS_GROSS"), l.gross},
                        {QStringLiteral("TCS_STATUTORY_INCOME"), QStringLiteral("0")},
                        {QStringLiteral("TCS_TAX_DEDUCTED"), l.taxDeducted}});
}

void saveAllowanceItems(const Target& t, const std::vector<WithdrawalItem>& items)
{
    struct Kind {
        const char* mode;
        const char* table;
        const char* prefix;
    };
    static constexpr Kind kinds[] = {{"WITH", "TAX_WITHDRAWAL_RAITA", "WITH_"},
                                     {"RAW", "TAX_RA_WITHDRAWAL", "RAW_"},
                                     {"RAA", "TAX_RA_ADJUSTMENT", "RAADJ_"}};
    for (const Kind& k : kinds)
        t.db.deleteRows(QLatin1String(k.table), {{QLatin1String(k.prefix) + QStringLiteral("KEY"), t.key}});
    for (const WithdrawalItem& item : items) {
        // The kind is compared exactly: an item of any other kind belongs to no table.
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (item.mode == QLatin1String(k.mode))
                kind = &k;
        if (!kind)
            continue;
        const QString p = QLatin1String(kind->prefix);
        t.db.insertRow(QLatin1String(kind->table),
                       {{p + QStringLiteral("KEY"), t.key},
                        {p + QStringLiteral("BUSINESS"), item.sourceNo.trimmed()},
                        {p + QStringLiteral("ID"), wholeNumber(item.id, "The number of a reinvestment-allowance item")},
                        {p + QStringLiteral("ITEM"), item.item.trimmed()},
                        {p + QStringLiteral("AMOUNT"), item.amount.trimmed()},
                        {p + QStringLiteral("NOTE"), item.note.trimmed()}});
    }
}

}  // namespace computation::save
