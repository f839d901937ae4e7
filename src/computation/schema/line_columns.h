#pragma once
// The columns of a table of lines that belong to an income source's record (the dividend
// vouchers of an other-source record, the receipts of an employment and the like): keyed by no
// column of its own, each line carries the key of its record first. The table is made from the
// declaration and checked against it as a record table is (source_columns.h).

#include "computation/schema/source_columns.h"

#include <QString>
#include <QStringList>

#include <span>

namespace source_columns {

struct LineDeclaration {
    const char* table;
    // The record the lines belong to; its key is the lines' first column.
    const SourceDeclaration* parent;
    std::span<const SourceColumn> columns;
    const char* parentKey() const { return parent->record.key; }
};

// The catalogue's table of the lines: no key, the columns as declared.
schema::Table tableOf(const LineDeclaration& lines, schema::DataSource dataSource, int owner);
// The declared column of that name; a name the declaration lacks is a programming error.
const SourceColumn& column(const LineDeclaration& lines, const char* name);
// Where the catalogue and the declaration differ, one line each (as for a record table), and
// a table keyed by a column of its own or whose first column is not the record's key.
QStringList differences(const LineDeclaration& lines, const schema::Table& table);
// "SELECT * FROM <table> WHERE <record's key> = ?", and " ORDER BY `order`" when given.
QString linesOfRecord(const LineDeclaration& lines, const char* order = nullptr);

// Every table of lines whose columns are declared, for the checks that go through them all.
std::span<const LineDeclaration* const> lineDeclarations();

}  // namespace source_columns
