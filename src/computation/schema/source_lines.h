#pragma once
// The columns of a table of a record's lines, declared once as a record's are (source_columns.h):
// a line table has no key of its own; each of its rows carries the key of the record it belongs
// to, under the column `parentKey`, and the record's table deletes them with it.

#include "computation/schema/source_columns.h"

#include <span>

namespace source_columns {

struct LineDeclaration {
    const char* table;
    // The column that holds the record's key.
    const char* parentKey;
    std::span<const SourceColumn> columns;
};

// The catalogue's table of the lines: no key, its columns as the declaration gives them.
schema::Table tableOf(const LineDeclaration& lines, schema::DataSource dataSource, int owner);
// The declared column of that name; a name the declaration lacks is a programming error.
const SourceColumn& column(const LineDeclaration& lines, const char* name);
// Where the catalogue and a declaration differ, one line each, as for a record; a line table
// that the catalogue gives a key of its own, or that lacks its record's key, is named too.
QStringList differences(const LineDeclaration& lines, const schema::Table& table);

}  // namespace source_columns
