#pragma once
// Long lists read a page at a time. A list of every record of a large office (a hundred thousand
// rows) shows its first rows at once and reads the others as the user scrolls to them. Each page
// reads only its own keys, in the order of an index that serves the list (keyset paging: the
// next page starts after the last key read, found through the index, never by reading and
// skipping the keys before it); the page then reads the rows of its keys, and asks whether the
// user may see them for those rows only. How many rows a list holds is not known before its last
// page is read: a list says only whether more follow.

#include "platform/db/db.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {

// A term of a list's order: a column of the listed table, ascending, on both engines alike.
struct ListTerm {
    enum Kind {
        Text,      // ordered by its characters' codes (the server told so, whatever its
                   // collation), a NULL as an empty text
        Caseless,  // a text ordered and searched by its capitals
        Number,    // a NULL as 0
        Plain,     // as it is: a key (never NULL), or an expression of the columns
    };
    QString column;
    Kind kind = Text;

    bool operator==(const ListTerm&) const = default;
};

// The SQL of a term on an engine, the column taken from the table `alias` when one is given. A
// statement and the index that serves it write a term the same way, or the index is not used.
QString listTermSql(Dialect dialect, const ListTerm& term, const QString& alias = {});

// What a list reads: the rows of a table that a condition selects, in an order whose last term
// is the row's key (unique to the row, or to the rows a key stands for).
struct ListQuery {
    QString table;
    QString alias;  // the table's name in `where` and the terms ("o"), empty for none
    QString where;  // a condition with its marks, empty for every row
    Params params;  // the values of `where`
    std::vector<ListTerm> order;
    bool nothing = false;  // lists no row (a search without a text)
};

// The condition of a query as an engine is given it.
QString listCondition(Dialect dialect, const ListQuery& query);

// The rows of `all` (in its order without its key, `order`) whose term `searched` begins with
// `text` (taken literally; a caseless term without regard to case): ordered by that term first,
// then by the rest of the list's order and the key. The search finds its rows through an index on
// those terms in that order. An empty text lists nothing.
ListQuery BeginsWith(ListQuery all, const ListTerm& searched, const QString& text);

// The orders a list reads in: every row in `order` then `key`, and each search by a column of
// `searches` in that column, then `order` and `key` (as BeginsWith orders them). An index per
// order serves the list.
struct ListShape {
    QString table;
    std::vector<ListTerm> order;  // the order of every row, without the key
    ListTerm key;
    std::vector<ListTerm> searches;
    // The order of a search when it is not `order` (its column put first all the same).
    std::vector<ListTerm> searchOrder = {};
    // The order of each search (beside `searches`) when the searches differ in theirs.
    std::vector<std::vector<ListTerm>> searchOrders = {};

    // Every order the list reads in, the key last: the order of every row first.
    std::vector<std::vector<ListTerm>> orders() const;
    ListQuery all() const;
    ListQuery search(const ListTerm& searched, const QString& text) const;
};

// The rows of a list, handed out a page at a time.
class RowPages {
public:
    virtual ~RowPages() = default;
    // The next rows the user may see, `count` of them unless the list ends first. Throws
    // DbError.
    virtual std::vector<QStringList> next(int count) = 0;
    // Whether every row has been handed out.
    virtual bool atEnd() const = 0;
    // Whether the search selects any row, those the user may not see included.
    virtual bool anySelected() const = 0;
    // Every row from here to the end of the list.
    std::vector<QStringList> rest();
};

// The rows of a list found by their keys.
class KeyedPages : public RowPages {
public:
    // The cells of the row `row` of a page's recordset, or nothing when the user may not see it.
    using Cells = std::function<std::optional<QStringList>(const Recordset& rs, int row)>;

    // `keys` selects the keys a page at a time (its first key read at once, so that a failure is
    // thrown here). `rowsSql` selects the rows of some keys: "%1" in it stands where the marks of
    // the keys go ("SELECT ... FROM T WHERE T_KEY IN (%1)"), and its column `keyColumn` holds the
    // key as `keys` orders it. A key whose rows are several gives them all where the key comes,
    // in the order the statement gives them (which then takes the search's condition and order
    // too, with their values `rowsParams` before the keys). Throws DbError.
    KeyedPages(Connection& conn, ListQuery keys, QString rowsSql, QString keyColumn, Cells cells);
    KeyedPages(Connection& conn, ListQuery keys, QString rowsSql, Params rowsParams, QString keyColumn, Cells cells);

    std::vector<QStringList> next(int count) override;
    bool atEnd() const override { return ahead_.empty() && keysEnded_; }
    bool anySelected() const override { return anySelected_; }

private:
    // Reads keys after the last one read until `ahead_` holds `count` of them or the keys end.
    void readAhead(size_t count);
    // Reads at most `wanted` keys in their order, those `after` selects (with its `params`) where
    // it is given; answers how many it read.
    size_t readKeys(const QString& after, const Params& params, size_t wanted);

    Connection& conn_;
    ListQuery keys_;
    QStringList terms_;  // the SQL of the order's terms
    QString rowsSql_;
    Params rowsParams_;
    QString keyColumn_;
    Cells cells_;
    // Keys read and not yet handed out, each with the values of its terms.
    std::vector<std::vector<QVariant>> ahead_;
    std::optional<std::vector<QVariant>> last_;  // the terms of the last key read
    QSet<QString> handedOut_;                    // the keys whose rows were handed out
    bool keysEnded_ = false;
    bool anySelected_ = false;
};

}  // namespace db
