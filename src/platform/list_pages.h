#pragma once
// Long lists read a page at a time. A list of every record of a large office (tens of thousands
// of rows) shows its first rows at once and reads the others as the user scrolls to them: the
// keys of its rows are read once, in the list's order, one value each; each page then reads the
// rows of its keys, and asks whether the user may see them for those rows only.

#include "platform/db.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {

// The rows of a list, handed out a page at a time.
class RowPages {
public:
    virtual ~RowPages() = default;
    // The next rows the user may see, `count` of them unless the list ends first. Throws
    // DbError.
    virtual std::vector<QStringList> next(int count) = 0;
    virtual bool atEnd() const = 0;
    // How many rows the search selects, those the user may not see included.
    virtual size_t selected() const = 0;
    // Every row from here to the end of the list.
    std::vector<QStringList> rest();
};

// The rows of a list found by their keys.
class KeyedPages : public RowPages {
public:
    // The cells of the row `row` of a page's recordset, or nothing when the user may not see it.
    using Cells = std::function<std::optional<QStringList>(const Recordset& rs, int row)>;

    // `keysSql` (with `params`) selects the key of each row as its first column, in the list's
    // order; a key met again is left out. `rowsSql` selects the rows of some keys: "%1" in it
    // stands where the marks of the keys go ("SELECT ... FROM T WHERE T_KEY IN (%1)"), and its
    // column `keyColumn` holds the key as the first statement gives it. A key whose rows are
    // several gives them all where the key first comes, in the order the statement gives them
    // (which then takes the search's condition and order too, with their values `rowsParams`
    // before the keys). An empty `keysSql` lists nothing. Throws DbError.
    KeyedPages(Connection& conn, const QString& keysSql, const Params& params, QString rowsSql, QString keyColumn,
               Cells cells);
    KeyedPages(Connection& conn, const QString& keysSql, const Params& params, QString rowsSql, Params rowsParams,
               QString keyColumn, Cells cells);

    std::vector<QStringList> next(int count) override;
    bool atEnd() const override { return next_ >= keys_.size(); }
    size_t selected() const override { return keys_.size(); }

private:
    Connection& conn_;
    QString rowsSql_;
    Params rowsParams_;
    QString keyColumn_;
    Cells cells_;
    std::vector<QVariant> keys_;
    size_t next_ = 0;
};

}  // namespace db
