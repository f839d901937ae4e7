#pragma once
// The columns of an income source's record table, each declared once with the kind of value it
// holds and the figure of the computation it feeds. The kind's tables, its store and entry
// window, the computation's loading and the worksheet's views of the kind all take their columns
// from its declaration (employment_columns.h and the like), so that a column added, renamed or
// sent to another figure is changed in one place, and the tables the catalogue makes are checked
// against the declarations (a column declared and not made, or made and not declared, fails).

#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace source_columns {

// What a column holds and so how it is read.
enum class Value {
    Key,     // the record's key, a number the store gives
    Number,  // a whole number compared as one (a source number)
    Text,    // a text as typed
    Amount,  // an amount, kept as the text the window showed
    Date,
    Real,      // a number with a fraction (DOUBLE PRECISION)
    LongText,  // a text of no fixed width (TEXT) that is no amount
};

// The figure of the computation of the taxpayer's year that a stored column feeds, one column
// of a kind at the most.
enum class Feeds {
    Nothing,
    EmploymentIncome,     // the statutory employment income: each record's, added up
    GrossIncome,          // the gross income of every source that Schedule 1 shares the tax by
    Schedule1Employment,  // the employment income that Schedule 1 gives its own tax
    TaxSettled,           // the tax the year's deductions, instalments and payments settled
    // The other sources' figures, each the statutory income of its kind of the record.
    Dividends,
    RentalIncome,
    Royalties,
    Interest,
    Pensions,
    OtherGains,
    Sec4AIncome,
    DividendTaxDeducted,  // the tax deducted from the dividends, set off against the tax
    PartnershipIncome,    // the statutory partnership income after the allowances: each record's, added up
    AdjustedLoss,         // the adjusted loss of a business source, added up by company for the set-off
};

struct SourceColumn {
    const char* name;
    Value value;
    // A VARCHAR(width) column; 0 for the kind of value's own type.
    int width = 0;
    Feeds feeds = Feeds::Nothing;
    // The heading of the column in the lists of the kind's records; none for a column no list shows.
    const char* heading = nullptr;
    // The box that shows it, in the entry window and in the worksheet's view of the record alike.
    const char* box = nullptr;
    // What a row gets when an insert leaves the column out, as an SQL literal ("'0'"); none when
    // null.
    const char* defaultValue = nullptr;
    // Where the lists of the kind's records show the column (1 first) and how wide (twips), for a
    // kind whose lists keep an order and widths of their own; 0 for the table's order and the
    // list's own width.
    int listPlace = 0;
    int listWidth = 0;
    // What the column tells the work below the computation that follows a taxpayer through his
    // records (schema::Role), beyond the record's identity; none for most.
    schema::Role role = schema::Role::None;
};

// An income source's record table: its identity (table, key, year, reference number and the
// profile's copies), every column it has, in the table's order, and the database that holds it. A
// table of a record's lines (a detail of the kind) names its table alone, without a key.
struct SourceDeclaration {
    schema::RecordColumns record;
    std::span<const SourceColumn> columns;
    schema::DataSource database = schema::DataSource::MovrelB;
    const char* table() const { return record.table; }
};

// The stored type of a column: INTEGER for a key or a number, TEXT for an amount, VARCHAR(255)
// for a text, DATE, and VARCHAR(width) where the column was made with a width of its own.
QString sqlType(const SourceColumn& column);
// The key the declaration gives the table: its one column, or none for a table of lines.
QStringList keyOf(const SourceDeclaration& source);
// The catalogue's table of the records, in the declared database, its key and columns as the
// declaration gives them.
schema::Table tableOf(const SourceDeclaration& source, int owner);

// The declared column of that name; a name the declaration lacks is a programming error
// (std::logic_error), so that a reader never asks for a column the table does not have.
const SourceColumn& column(const SourceDeclaration& source, const char* name);
// The one column that feeds `figure`; none declared is a programming error (std::logic_error).
const SourceColumn& feeding(const SourceDeclaration& source, Feeds figure);
// The names of the columns that feed a figure, after the key: what the computation reads of a
// record.
QStringList computationColumns(const SourceDeclaration& source);
// The columns a list of the records shows (those with a heading), in the order of their list
// places (the table's order where they have none).
std::vector<const SourceColumn*> listedColumns(const SourceDeclaration& source);

// Where the catalogue and a declaration differ, one line each: a column declared and not in the
// table, one in the table and not declared, one of another type or default. Empty when they
// agree.
QStringList differences(const SourceDeclaration& source, const schema::Table& table);

}  // namespace source_columns
