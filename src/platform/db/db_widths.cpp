// Texts checked against the widths of their columns before anything is sent: a whole-row write's
// and each column an UPDATE sets as a bound value, refused as too long in the field's own name.

#include "platform/db/db.h"
#include "platform/db/db_internal.h"

#include <array>
#include <atomic>
#include <unordered_map>

namespace db {

namespace detail {

ColumnWidthOf& columnWidths()
{
    static ColumnWidthOf widths;
    return widths;
}

std::atomic<quint64> gWidthsGeneration{1};

}  // namespace detail

void setColumnWidths(ColumnWidthOf widthOf)
{
    detail::columnWidths() = std::move(widthOf);
    ++detail::gWidthsGeneration;
}

namespace {

bool identifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether the word at `at` of `sql` is `word` (any case), standing alone.
bool wordAt(const QString& sql, qsizetype at, QLatin1String word)
{
    if (at > 0 && identifierChar(sql.at(at - 1)))
        return false;
    const qsizetype end = at + word.size();
    return end <= sql.size() && QStringView(sql).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
           (end == sql.size() || !identifierChar(sql.at(end)));
}

// The table of an "UPDATE <table> SET a = ?, b = ? WHERE ..." and, for each marker of its SET
// list that is a column's whole new value, the marker's number and the column: the texts that
// the statement writes as they were bound. A marker inside an expression (COALESCE(?, A)), or
// after the SET list, writes no column as it stands. Nothing for any other statement.
struct UpdatedColumns {
    QString table;
    std::vector<std::pair<qsizetype, QString>> markers;
    // The widths of the marked columns in the data source last asked about, as the catalogue
    // given last gave them.
    QString widthsSource;
    quint64 widthsGeneration = 0;
    std::vector<int> widths;
};

// An UPDATE statement's text read from its start: its table, then its SET list assignment by
// assignment, the markers passed counted.
struct SetList {
    const QString& sql;
    qsizetype i = 0;
    qsizetype marker = 0;

    explicit SetList(const QString& text) : sql(text) {}

    bool at(char c) const { return i < sql.size() && sql.at(i) == QLatin1Char(c); }
    bool atWord(const char* word) const { return wordAt(sql, i, QLatin1String(word)); }

    void skipBlanks()
    {
        while (i < sql.size() && sql.at(i).isSpace())
            ++i;
    }

    QString identifier()
    {
        const qsizetype from = i;
        while (i < sql.size() && identifierChar(sql.at(i)))
            ++i;
        return sql.mid(from, i - from);
    }

    // Whether an assignment ends here: a comma, the clause after the SET list, the end.
    bool atAssignmentEnd() const
    {
        return i == sql.size() || at(',') || atWord("WHERE") || atWord("FROM") || atWord("RETURNING");
    }

    // To the end of the assignment, outside brackets and quoted texts.
    void toAssignmentEnd()
    {
        int depth = 0;
        QChar quote;  // the quote a text or a name is open with (a doubled one closes and opens)
        for (; i < sql.size(); ++i) {
            const QChar c = sql.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                quote = c;
            else if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            else if (c == QLatin1Char('?'))
                ++marker;
            else if (depth == 0 && atAssignmentEnd())
                break;
        }
    }
};

UpdatedColumns updatedColumns(const QString& sql)
{
    UpdatedColumns out;
    SetList s(sql);
    s.skipBlanks();
    if (!s.atWord("UPDATE"))
        return out;
    s.i += 6;
    s.skipBlanks();
    const QString table = s.identifier();
    s.skipBlanks();
    if (table.isEmpty() || !s.atWord("SET"))
        return out;
    s.i += 3;
    out.table = table;
    for (;;) {
        // One assignment: "column = ?" as it stands, or anything else, whose markers are counted.
        s.skipBlanks();
        const QString column = s.identifier();
        s.skipBlanks();
        if (!column.isEmpty() && s.at('=')) {
            ++s.i;
            s.skipBlanks();
            if (s.at('?')) {
                ++s.i;
                s.skipBlanks();
                if (s.atAssignmentEnd())
                    out.markers.emplace_back(s.marker, column);
                ++s.marker;
            }
        }
        s.toAssignmentEnd();
        if (!s.at(','))
            return out;
        ++s.i;
    }
}

}  // namespace

void Connection::requireUpdateFits(const QString& sql, const Params& params) const
{
    if (!detail::columnWidths())
        return;
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    // Most statements are no UPDATE: told by their first letter.
    if (start >= sql.size() || (sql.at(start).unicode() | 0x20) != u'u' ||
        !QStringView(sql).mid(start).startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive))
        return;
    // Most statements bind no text longer than the narrowest column: no need to read them.
    if (std::none_of(params.begin(), params.end(), [](const QVariant& v) {
            return typeOf(v) == QMetaType::QString && static_cast<const QString*>(v.constData())->size() > 1;
        }))
        return;
    // A save runs the same few texts again and again: each is read once.
    thread_local std::unordered_map<QString, UpdatedColumns> known;
    // The text a whole-row write makes once is the same text each time: found again by where its
    // characters lie, without them being hashed (an update of many columns is a long text). Each
    // entry keeps its text, so that no other text can come to stand where it stood.
    struct Recent {
        QString sql;
        UpdatedColumns* updated = nullptr;
    };
    thread_local std::array<Recent, 16> recent;
    Recent& slot = recent[detail::slotOf(sql.constData(), recent.size())];
    UpdatedColumns* found = nullptr;
    if (slot.updated && slot.sql.constData() == sql.constData() && slot.sql.size() == sql.size()) {
        found = slot.updated;
    } else {
        auto it = known.find(sql);
        if (it == known.end()) {
            if (known.size() >= 512) {
                known.clear();
                recent.fill(Recent{});
            }
            it = known.emplace(sql, updatedColumns(sql)).first;
        }
        found = &it->second;
        slot = {sql, found};
    }
    UpdatedColumns& updated = *found;
    if (updated.widthsGeneration != detail::gWidthsGeneration || updated.widthsSource != dataSource_) {
        updated.widths.clear();
        for (const auto& [marker, column] : updated.markers)
            updated.widths.push_back(detail::columnWidths()(dataSource_, updated.table, column));
        updated.widthsSource = dataSource_;
        updated.widthsGeneration = detail::gWidthsGeneration;
    }
    for (size_t m = 0; m < updated.markers.size(); ++m) {
        const auto& [marker, column] = updated.markers[m];
        if (marker >= params.size())
            continue;
        const QVariant& value = params.at(marker);
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString& text = *static_cast<const QString*>(value.constData());
        const int width = updated.widths[m];
        if (width > 0 && text.size() > width)
            throw ValueTooLong(updated.table.toUpper(), column.toUpper(), QString(), width, text);
    }
}

void Connection::requireFits(const QString& table, const QString& column, const QVariant& value) const
{
    if (!detail::columnWidths() || value.typeId() != QMetaType::QString)
        return;
    const QString text = value.toString();
    // A text no longer than the narrowest column the program has needs no look-up.
    if (text.size() <= 1)
        return;
    const int width = detail::columnWidths()(dataSource_, table, column);
    if (width > 0 && text.size() > width)
        throw ValueTooLong(table.toUpper(), column.toUpper(), QString(), width, text);
}

}  // namespace db
