// The detail lines of a computation that the save deletes and writes again: the adjusted-loss
// lines, the section 132 and 133 relief lines and the reinvestment-allowance items.

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/save/save_steps.h"
#include "computation/save/worksheet_lists.h"
#include "platform/amount.h"
#include "platform/text_chars.h"
#include "platform/db/db.h"

#include <algorithm>
#include <cstring>
#include <new>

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

db::Recordset storedRows(const Target& t, const QString& sql, const db::Params& params)
{
    return t.ws ? loading::readOnce(*t.ws, sql, params) : t.db.query(sql, params);
}

void deleteStored(const Target& t, const QString& table, const db::Row& where, const QString& loadedSql,
                  const db::Params& params)
{
    if (const auto loaded = t.ws ? loading::readByLoad(*t.ws, loadedSql, params) : std::nullopt;
        loaded && loaded->isEmpty())
        return;
    t.db.deleteRows(table, where);
}

KeptLines::KeptLines(const Target& t, const QString& storedSql, const QString& table, const QString& lineColumn,
                     const QStringList& columns)
    : t_(t), table_(table), lineColumn_(lineColumn), columns_(columns), stored_(storedRows(t, storedSql, {t.key}))
{
    at_.reserve(static_cast<size_t>(columns.size()));
    for (const QString& c : columns) {
        at_.push_back(stored_.columnIndex(c));
        if (at_.back() < 0)
            throw db::DbError(QStringLiteral("The stored lines of %1 lack the column %2").arg(table, c), storedSql);
    }
    const int lineAt = stored_.columnIndex(lineColumn);
    if (lineAt < 0)
        throw db::DbError(QStringLiteral("The stored lines of %1 lack the column %2").arg(table, lineColumn),
                          storedSql);
    // The rows stay where the read keeps them: each line only names its rows.
    lines_.reserve(static_cast<size_t>(stored_.recordCount()));
    for (int r = 0; r < stored_.recordCount(); ++r) {
        bool ok = false;
        const qint64 line = stored_.at(r, lineAt).toLongLong(&ok);
        if (!ok)
            allKnown_ = false;
        lines_.emplace_back(line, r);
    }
    // The load reads them in line order; a line's rows keep the order they were read in.
    if (!std::is_sorted(lines_.begin(), lines_.end()))
        std::sort(lines_.begin(), lines_.end());
}

namespace {
// Whether the text `stored` reads as the whole number `n` does (as QVariant's text of it).
bool textOfNumber(const QString& stored, qint64 n)
{
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    quint64 u = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0)
        *--p = '-';
    return stored == QLatin1String(p, end - p);
}

// Whether writing `wanted` would leave `stored` as it is. Only a stored value that reads back as
// the same text counts; a NULL, or a number the server keeps in another form, is written again.
bool unchanged(const QVariant& stored, const QVariant& wanted)
{
    // What isValid() and isNull() say, read where the QVariant keeps it (a pointer's null is
    // asked of the QVariant itself).
    const QtPrivate::QMetaTypeInterface* storedType = stored.data_ptr().typeInterface();
    if (!storedType || stored.data_ptr().is_null || !wanted.data_ptr().typeInterface())
        return false;
    if ((storedType->flags & QMetaType::IsPointer) && stored.isNull())
        return false;
    const int type = db::typeOf(stored);
    // Two texts are compared as they stand, and two whole numbers or two numbers of the same bits
    // read back as the same text: only the others are made into texts to be compared (each line
    // of a recomputation's save is compared so).
    if (type == QMetaType::QString && db::typeOf(wanted) == QMetaType::QString) {
        // A text the load read and the worksheet kept is written back as it was read: the same
        // characters, seen without reading them.
        return text::sameText(*static_cast<const QString*>(stored.constData()),
                              *static_cast<const QString*>(wanted.constData()));
    }
    if (type == db::typeOf(wanted)) {
        if (const std::optional<bool> equal = loading::equalAsHeld(stored, wanted))
            return *equal;
        if (stored.typeId() == QMetaType::Double &&
            std::memcmp(stored.constData(), wanted.constData(), sizeof(double)) == 0)
            return true;
    }
    // A whole number written into a column the engine reads back as a text (a line number): the
    // stored text against the number's digits, no text made of the number.
    if (type == QMetaType::QString) {
        if (db::typeOf(wanted) == QMetaType::Int)
            return textOfNumber(*static_cast<const QString*>(stored.constData()),
                                *static_cast<const int*>(wanted.constData()));
        if (db::typeOf(wanted) == QMetaType::LongLong)
            return textOfNumber(*static_cast<const QString*>(stored.constData()),
                                *static_cast<const qlonglong*>(wanted.constData()));
    }
    return stored.toString() == wanted.toString();
}
}  // namespace

bool storedAlready(const db::Recordset& stored, const QStringList& columns, const std::vector<db::Params>& rows)
{
    if (stored.recordCount() != static_cast<int>(rows.size()))
        return false;
    std::vector<int> at;
    std::vector<bool> written(static_cast<size_t>(stored.columnCount()), false);
    for (const QString& c : columns) {
        at.push_back(stored.columnIndex(c));
        if (at.back() < 0)
            return false;
        written[static_cast<size_t>(at.back())] = true;
    }
    for (int r = 0; r < stored.recordCount(); ++r) {
        const db::Params& wanted = rows[static_cast<size_t>(r)];
        for (int c = 0; c < stored.columnCount(); ++c)
            if (!written[static_cast<size_t>(c)] && stored.at(r, c).isValid() && !stored.at(r, c).isNull())
                return false;
        for (size_t c = 0; c < at.size(); ++c)
            if (!unchanged(stored.at(r, at[c]), wanted.value(static_cast<qsizetype>(c))))
                return false;
    }
    return true;
}

bool KeptLines::mayHold(qint64 line) const
{
    return !allKnown_ || std::binary_search(lines_.begin(), lines_.end(), std::pair<qint64, int>(line, 0),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
}

void KeptLines::write(qint64 line, std::initializer_list<QVariant> values)
{
    const auto [from, to] = std::equal_range(lines_.begin(), lines_.end(), std::pair<qint64, int>(line, 0),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
    const qsizetype given = static_cast<qsizetype>(values.size());
    if (from != to && std::all_of(from, to, [&](const std::pair<qint64, int>& held) {
            const QVariant* value = values.begin();
            for (qsizetype c = 0; c < given; ++c, ++value)
                if (c >= columns_.size() || !unchanged(stored_.at(held.second, at_[static_cast<size_t>(c)]), *value))
                    return false;
            return true;
        }))
        return;
    // A line with no rows is added (by flush), unless some stored line number could not be read.
    if (from != to || !allKnown_) {
        db::Row row;
        row.reserve(static_cast<size_t>(columns_.size()));
        for (qsizetype c = 0; c < columns_.size(); ++c)
            row.emplace_back(columns_[c], c < given ? values.begin()[c] : QVariant());
        const db::Row keys = {{QStringLiteral("TC_KEY"), t_.key}, {lineColumn_, line}};
        if (t_.db.updateRow(table_, row, keys) > 0)
            return;
    }
    // The values given, and a null one for each column they leave out, after those of the lines
    // added before (with room for as many lines as a computation keeps of one kind).
    if (added_.isEmpty())
        added_.reserve(32 * (2 + columns_.size()));
    // Each value made where its cell lies, over the empty value the block was grown with (a
    // value of no type, which holds nothing to undo).
    const qsizetype at = added_.size();
    added_.resize(at + 2 + columns_.size());
    QVariant* cell = added_.data() + at;
    ::new (static_cast<void*>(cell)) QVariant(t_.key);
    ::new (static_cast<void*>(cell + 1)) QVariant(line);
    const qsizetype kept = std::min(given, columns_.size());
    for (qsizetype c = 0; c < kept; ++c)
        ::new (static_cast<void*>(cell + 2 + c)) QVariant(values.begin()[c]);
}

void KeptLines::flush()
{
    if (added_.isEmpty())
        return;
    QStringList columns;
    columns.reserve(2 + columns_.size());
    columns << QStringLiteral("TC_KEY") << lineColumn_;
    columns += columns_;
    t_.db.insertRowValues(table_, columns, added_);
    added_.clear();
}

void saveAdjustedLosses(const Target& t, const SourceLists& lists)
{
    const QString table = QStringLiteral("TAX_ADJUSTED_LOSS");
    static const QStringList columns = {QStringLiteral("TC_KEY"),
                                        QStringLiteral("TCA_KEY"),
                                        QStringLiteral("TCA_COMPANY"),
                                        QStringLiteral("TCA_SOURCE"),
                                        QStringLiteral("TCA_MODE"),
                                        QStringLiteral("TCA_BALANCE_BF"),
                                        QStringLiteral("TCA_LOSSES_UTIL"),
                                        QStringLiteral("TCA_BAL_UNASORBED_LOSS"),
                                        QStringLiteral("TCA_BL_BUSINESS"),
                                        QStringLiteral("TCA_BL_PARTNERSHIP"),
                                        QStringLiteral("TCA_BL_TOTAL"),
                                        QStringLiteral("TCA_CY_LOSSESS_UTIL"),
                                        QStringLiteral("TCA_CY_UNASORBED_LOSS"),
                                        QStringLiteral("TCA_BALANCE_CF"),
                                        QStringLiteral("TCA_CBL")};
    std::vector<db::Params> rows;
    // Business lines are numbered by their place in the list; the partnership lines follow.
    qint64 line = 0;
    for (const QStringList& r : lists.lstViewAdjLossBuss)
        rows.push_back({t.key, ++line, cellOf(r, 0), 1, QStringLiteral("Business"), cellOf(r, 1), cellOf(r, 2),
                        cellOf(r, 3), cellOf(r, 4), QStringLiteral("0"), cellOf(r, 4), cellOf(r, 5), cellOf(r, 6),
                        cellOf(r, 7), cellOf(r, 8)});
    for (const QStringList& r : lists.lstViewAdjLossPartnership)
        rows.push_back({t.key, ++line, QStringLiteral("P"),
                        wholeNumber(cellOf(r, 0), "The source number of a partnership loss line"),
                        QStringLiteral("Partnership"), cellOf(r, 2), cellOf(r, 3), cellOf(r, 4), QStringLiteral("0"),
                        cellOf(r, 5), cellOf(r, 5), cellOf(r, 6), cellOf(r, 7), cellOf(r, 8), cellOf(r, 9)});
    // Most recomputations leave the losses as they were: then nothing is written.
    if (t.ws && storedAlready(storedRows(t, loading::kAdjustedLossRows, {t.key}), columns, rows))
        return;
    deleteStored(t, table, {{QStringLiteral("TC_KEY"), t.key}}, loading::kAdjustedLossRows, {t.key});
    t.db.insertRows(table, columns, rows);
}

void saveSectionReliefLines(const Target& t, const std::vector<Sec132Line>& s132, const std::vector<Sec133Line>& s133)
{
    const QString table = QStringLiteral("TAX_RELIEF_SEC");
    deleteStored(t, table, {{QStringLiteral("TC_KEY"), t.key}}, loading::kSectionReliefLines, {t.key});
    static const QStringList columns = {QStringLiteral("TC_KEY"),          QStringLiteral("TCS_KEY"),
                                        QStringLiteral("TCS_LINENO"),      QStringLiteral("TCS_TYPE"),
                                        QStringLiteral("TCS_GROSS"),       QStringLiteral("TCS_STATUTORY_INCOME"),
                                        QStringLiteral("TCS_TAX_DEDUCTED")};
    std::vector<db::Params> rows;
    // One line counter across both sections; a line's own running number is not kept.
    qint64 line = 0;
    for (const Sec132Line& l : s132)
        rows.push_back({t.key, wholeNumber(l.code, "The income code of a section 132 line"), ++line,
                        QStringLiteral("S132"), l.gross, l.statutoryIncome, l.taxDeducted});
    for (const Sec133Line& l : s133)
        rows.push_back({t.key, wholeNumber(l.code, "The income code of a section 133 line"), ++line,
                        QStringLiteral("S133"), l.gross, QStringLiteral("0"), l.taxDeducted});
    t.db.insertRows(table, columns, rows);
}

void saveAllowanceItems(const Target& t, const std::vector<WithdrawalItem>& items)
{
    struct Kind {
        const char* mode;
        const char* table;
        const char* prefix;
    };
    // In the order of their ITEM_KIND in the load's read.
    static constexpr Kind kinds[] = {{"WITH", "TAX_WITHDRAWAL_RAITA", "WITH_"},
                                     {"RAW", "TAX_RA_WITHDRAWAL", "RAW_"},
                                     {"RAA", "TAX_RA_ADJUSTMENT", "RAADJ_"}};
    // Which tables hold items of the computation, as far as the load this save follows knows.
    const std::optional<db::Recordset> loaded =
        t.ws ? loading::readByLoad(*t.ws, loading::kAllowanceItems, {t.key, t.key, t.key}) : std::nullopt;
    std::vector<db::Params> rows[std::size(kinds)];
    for (const WithdrawalItem& item : items) {
        // The kind is compared exactly: an item of any other kind belongs to no table.
        size_t kind = std::size(kinds);
        for (size_t k = 0; k < std::size(kinds); ++k)
            if (item.mode == QLatin1String(kinds[k].mode))
                kind = k;
        if (kind == std::size(kinds))
            continue;
        rows[kind].push_back({t.key, item.sourceNo.trimmed(),
                              wholeNumber(item.id, "The number of a reinvestment-allowance item"), item.item.trimmed(),
                              item.amount.trimmed(), item.note.trimmed()});
    }
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const QString table = QLatin1String(kinds[k].table);
        const QString p = QLatin1String(kinds[k].prefix);
        bool held = !loaded;
        for (int r = 0; loaded && r < loaded->recordCount(); ++r)
            held = held || loaded->at(r, 0).toLongLong() == static_cast<qint64>(k);
        if (held)
            t.db.deleteRows(table, {{p + QStringLiteral("KEY"), t.key}});
        t.db.insertRows(table,
                        {p + QStringLiteral("KEY"), p + QStringLiteral("BUSINESS"), p + QStringLiteral("ID"),
                         p + QStringLiteral("ITEM"), p + QStringLiteral("AMOUNT"), p + QStringLiteral("NOTE")},
                        rows[k]);
    }
}

}  // namespace computation::save
