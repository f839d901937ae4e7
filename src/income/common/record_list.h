#pragma once
// The list of an income window's records (employment, other source, ...): one row per record of
// a table that a search by reference number, file number or year of assessment selects, or every
// record, without the rows the user may not see. Each cell is the stored text unchanged.

#include "taxpayer/common.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class RowPages;
struct ListShape;
}  // namespace db
namespace schema {
class Registry;
}

namespace income {

enum class ListSearch { RefNo, FileNo, YA, All };

struct ListColumn {
    const char* header;
    const char* column;
    int width;      // twips
    int alignment;  // 0 left, 1 right, 2 centred
    // What the cell shows of the stored text (the stored text itself when null).
    QString (*shown)(const QString& stored) = nullptr;
};

// What a list shows of a table. Its first column is the record's key.
struct ListSource {
    QString table;
    QString refNoColumn;
    QString fileNoColumn;
    QString yaColumn;
    QString orderBy;  // column names, comma-separated
    std::vector<ListColumn> columns;
    // The order of "All Record" when it differs from a search's.
    QString allOrderBy;
    // What the search button says of an empty reference number and of an empty table.
    const char* refNoExpected = "Reference No. expected !";
    const char* fileNoExpected = "File No expected !";
    const char* yaExpected = "Year of Assessment expected !";
    const char* emptyTable = "No record in the database  !";
    // What a search that matched nothing says.
    const char* notFound = "Record not found  !";
};

struct ListRows {
    std::vector<QStringList> rows;  // the cells of each visible row, in the columns' order
    bool found = false;             // whether the search matched rows, visible or not
};
// The rows a search's pages hold from here to the end, and whether the search matched any.
ListRows RowsOf(db::RowPages& pages);

// The rows of a search, read a page at a time. With a search by reference number, file number or
// year, the rows whose column begins with the trimmed text (taken literally); an empty text lists
// nothing. `visible` is asked with the year and reference number of each row read. Throws
// db::DbError.
// The orders a list reads in (ListSearch's searches in their order), its terms typed as the
// columns of `registry` are: for the list's statements and for the indexes that serve them.
db::ListShape ListShapeOf(const ListSource& source, const schema::Registry& registry);
std::unique_ptr<db::RowPages> RecordListPages(db::Connection& conn, const ListSource& source, ListSearch search,
                                              const QString& searchText, const taxpayer::VisibleCheck& visible);
// Every row of a search at once.
ListRows QueryRecordList(db::Connection& conn, const ListSource& source, ListSearch search, const QString& searchText,
                         const taxpayer::VisibleCheck& visible);

// The search button's own checks: an empty table, then an empty search text.
std::optional<taxpayer::Refusal> CheckRecordSearch(db::Connection& conn, const ListSource& source, ListSearch search,
                                                   const QString& searchText);
// What a search that matched nothing says.
taxpayer::Refusal RecordNotFound(const ListSource& source);

}  // namespace income
