// The detail lines of a computation that the save deletes and writes again: the adjusted-loss
// lines, the section 132 and 133 relief lines and the reinvestment-allowance items.

#include "computation/ComputationContext.h"
#include "computation/Worksheet.h"
#include "computation/save_steps.h"
#include "computation/worksheet_lists.h"
#include "platform/amount.h"
#include "platform/db.h"

#include <algorithm>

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

KeptLines::KeptLines(const Target& t, const QString& table, const QString& lineColumn, const QStringList& columns)
    : t_(t), table_(table), lineColumn_(lineColumn), columns_(columns)
{
    // The names are this file's own constants, never typed text.
    db::Recordset rs = t.db.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE TC_KEY = ?")
                                      .arg(lineColumn, columns.join(QLatin1String(", ")), table),
                                  {t.key});
    for (int r = 0; r < rs.recordCount(); ++r) {
        QVariantList row;
        for (int c = 1; c < rs.columnCount(); ++c)
            row.push_back(rs.at(r, c));
        bool ok = false;
        const qint64 line = rs.at(r, 0).toLongLong(&ok);
        if (!ok)
            allKnown_ = false;
        stored_[line].push_back(row);
    }
}

namespace {
// Whether writing `wanted` would leave `stored` as it is. Only a stored value that reads back as
// the same text counts; a NULL, or a number the server keeps in another form, is written again.
bool unchanged(const QVariant& stored, const QVariant& wanted)
{
    return stored.isValid() && !stored.isNull() && wanted.isValid() && stored.toString() == wanted.toString();
}
}  // namespace

void KeptLines::write(qint64 line, const QVariantList& values)
{
    const auto it = stored_.find(line);
    if (it != stored_.end() && std::all_of(it->second.begin(), it->second.end(), [&](const QVariantList& row) {
            for (int c = 0; c < values.size(); ++c)
                if (!unchanged(row.value(c), values[c]))
                    return false;
            return true;
        }))
        return;
    db::Row row;
    for (int c = 0; c < columns_.size(); ++c)
        row.emplace_back(columns_[c], values.value(c));
    const db::Row keys = {{QStringLiteral("TC_KEY"), t_.key}, {lineColumn_, line}};
    // A line with no rows is added at once, unless some stored line number could not be read.
    if ((it != stored_.end() || !allKnown_) && t_.db.updateRow(table_, row, keys) > 0)
        return;
    row.insert(row.begin(), keys.begin(), keys.end());
    t_.db.insertRow(table_, row);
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
