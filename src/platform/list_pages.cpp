#include "platform/list_pages.h"

#include <QHash>

#include <algorithm>

namespace db {

namespace {

// The keys of one statement: as many as the engines take as values of one statement with room.
constexpr size_t kKeysPerStatement = 200;

}  // namespace

std::vector<QStringList> RowPages::rest()
{
    std::vector<QStringList> rows;
    while (!atEnd())
        for (QStringList& r : next(500))
            rows.push_back(std::move(r));
    return rows;
}

KeyedPages::KeyedPages(Connection& conn, const QString& keysSql, const Params& params, QString rowsSql,
                       QString keyColumn, Cells cells)
    : KeyedPages(conn, keysSql, params, std::move(rowsSql), {}, std::move(keyColumn), std::move(cells))
{
}

KeyedPages::KeyedPages(Connection& conn, const QString& keysSql, const Params& params, QString rowsSql,
                       Params rowsParams, QString keyColumn, Cells cells)
    : conn_(conn),
      rowsSql_(std::move(rowsSql)),
      rowsParams_(std::move(rowsParams)),
      keyColumn_(std::move(keyColumn)),
      cells_(std::move(cells))
{
    if (keysSql.isEmpty())
        return;
    const Recordset rs = conn_.query(keysSql, params);
    keys_.reserve(static_cast<size_t>(rs.recordCount()));
    QSet<QString> seen;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QVariant& key = rs.at(r, 0);
        const QString text = key.toString();
        if (seen.contains(text))
            continue;
        seen.insert(text);
        keys_.push_back(key);
    }
}

std::vector<QStringList> KeyedPages::next(int count)
{
    std::vector<QStringList> rows;
    // A page whose rows the user may not see reads the next.
    while (static_cast<int>(rows.size()) < count && !atEnd()) {
        const size_t n = std::min({keys_.size() - next_, static_cast<size_t>(count) - rows.size(), kKeysPerStatement});
        QString marks = QStringLiteral("?");
        Params params = rowsParams_;
        params << keys_[next_];
        for (size_t i = 1; i < n; ++i) {
            marks += QStringLiteral(", ?");
            params << keys_[next_ + i];
        }
        const Recordset rs = conn_.query(rowsSql_.arg(marks), params);
        const int keyColumn = rs.columnIndex(keyColumn_);
        if (keyColumn < 0)
            throw DbError(QStringLiteral("The rows of the list hold no column %1").arg(keyColumn_), rowsSql_);
        QHash<QString, std::vector<int>> rowsOf;
        for (int r = 0; r < rs.recordCount(); ++r)
            rowsOf[rs.at(r, keyColumn).toString()].push_back(r);
        for (size_t i = 0; i < n; ++i) {
            // A row deleted since its key was read is left out.
            const auto found = rowsOf.constFind(keys_[next_ + i].toString());
            if (found == rowsOf.constEnd())
                continue;
            for (int r : *found)
                if (std::optional<QStringList> cells = cells_(rs, r))
                    rows.push_back(std::move(*cells));
        }
        next_ += n;
    }
    return rows;
}

}  // namespace db
