#pragma once
// The columns of a table of lines that belong to an income source's record (the dividend
// vouchers of an other-source record, the receipts of an employment and the like): keyed by no
// column of its own, each line carries the key of its record first. The table is made from the
// declaration and checked against it as a record table is (source_columns.h).

#include "computation/schema/source_columns.h"
#include "platform/db/db.h"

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

// The catalogue's table of the lines, in their record's database: no key, the columns as declared.
schema::Table tableOf(const LineDeclaration& lines, int owner);
// The declared column of that name; a name the declaration lacks is a programming error.
const SourceColumn& column(const LineDeclaration& lines, const char* name);
// Where the catalogue and the declaration differ, one line each (as for a record table), and
// a table keyed by a column of its own or whose first column is not the record's key.
QStringList differences(const LineDeclaration& lines, const schema::Table& table);
// A line to store: the record's key, then `values` for the declared columns after it in their
// order; a count of values other than the declaration's is a programming error.
db::Row lineRow(const LineDeclaration& lines, const QVariant& key, std::initializer_list<QVariant> values);
// Stores the line lineRow() makes.
void insertLine(db::Connection& conn, const LineDeclaration& lines, const QVariant& key,
                std::initializer_list<QVariant> values);
// "SELECT <columns> FROM <table> WHERE <record's key> = ?", then " AND <condition>" and
// " ORDER BY <order>" where given: the lines of one record.
struct LineQuery {
    const char* columns = "*";
    const char* condition = nullptr;
    const char* order = nullptr;
};
QString linesOfRecord(const LineDeclaration& lines, const LineQuery& query);
// All the columns of the record's lines, in `order` when given.
QString linesOfRecord(const LineDeclaration& lines, const char* order = nullptr);

// "SELECT <columns> FROM <table> WHERE <year> = ? AND <reference number> = ? ORDER BY <key>": the
// records of a taxpayer and year, the first entered first.
QString recordsOfYear(const SourceDeclaration& source, const char* columns = "*");

// Registers the record's table and the tables of its lines as declared, in the record's
// database, the lines' tables in `order`, and `details` as the tables of lines whose rows go with
// a record (in the order the taxpayer's rows are gone through).
void registerWithLines(schema::Registry& r, const SourceDeclaration& record,
                       std::span<const LineDeclaration* const> details, std::span<const LineDeclaration* const> order,
                       int owner);

}  // namespace source_columns
