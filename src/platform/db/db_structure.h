#pragma once
// What a database holds, read from its own catalog: the tables, their columns in order with
// their declared types and keys, and the indexes. The upgrade compares it with the schema
// registry; the tests compare two databases by it.

#include "platform/db/db.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace db {

struct ColumnInfo {
    QString name;  // as the catalog spells it (upper case on the embedded engine, lower on a server)
    // In the registry's spelling: INTEGER, VARCHAR(12), DOUBLE PRECISION, ...; whatever else the
    // column was given as its catalog spells it (NUMERIC(12,0)).
    QString type;
    bool primaryKey = false;
    // A key the engine numbers where an insert leaves it out (an identity on a server; on the
    // embedded engine a key that is one INTEGER column by itself).
    bool numbered = false;
    // Whether it refuses a NULL.
    bool notNull = false;
};

struct TableInfo {
    QString name;
    std::vector<ColumnInfo> columns;  // in their stored order
    QStringList key;                  // primary-key columns, upper case, in key order
    QStringList indexes;              // index names, upper case, sorted (the key's own left out)
    // Its links to other tables' keys, each "COLUMN>PARENT(PARENTCOLUMN)", followed by
    // " CASCADE" where deleting the parent row deletes its rows; upper case, sorted.
    QStringList foreignKeys;

    bool hasColumn(const QString& column) const;
    const ColumnInfo* column(const QString& column) const;
};

// A type in one spelling for both engines: upper case, single blanks, no blanks inside the
// brackets, the server's long names mapped to the registry's ("character varying" + 12 ->
// "VARCHAR(12)", "timestamp without time zone" -> "TIMESTAMP").
QString normalType(const QString& type);

// The table's columns, key, indexes and links; a table that is not there has no columns.
TableInfo describe(Connection& conn, const QString& table);

// Every table with its column names, both upper case, in one question to the catalog: what the
// start-up asks to decide whether a database is current.
QHash<QString, QStringList> tableColumns(Connection& conn);

// Every table (upper case) with its columns in their stored order, each with its name (upper
// case), its type and whether it refuses a NULL, in one question to the catalog.
QHash<QString, std::vector<ColumnInfo>> columnShapes(Connection& conn);
// The column names of each table of `shapes`, as tableColumns gives them.
QHash<QString, QStringList> columnNames(const QHash<QString, std::vector<ColumnInfo>>& shapes);

// Every table with a key, with its key columns, both upper case, the columns in key order, in
// one question to the catalog.
QHash<QString, QStringList> primaryKeys(Connection& conn);

// The names of every index made by CREATE INDEX, upper case, in one question to the catalog.
QSet<QString> indexNames(Connection& conn);

// Every table's links to other tables' keys (as TableInfo::foreignKeys), upper case, in one
// question to the catalog.
QHash<QString, QStringList> foreignKeys(Connection& conn);

// What a database holds that runs or rewrites statements, and that the program never makes (the
// schema catalogue holds tables and indexes only): so every one was put there by someone else. A
// trigger or a rule runs statements of its own inside the program's writes (one that set a
// password to a known text signed its author in), a view stands where the program expects a
// table, a function behind a column's default or a check runs at every insert. On the embedded
// files: triggers and views. On a server, in every schema of the database: event triggers,
// triggers, rules, policies and row security, views, materialized views and foreign tables, and
// every function, procedure and aggregate (but what an extension of the server installed).
struct ForeignObject {
    QString kind;            // "trigger", "rule", "view", "materialized view", "function", ...
    QString name;            // as the catalog spells it (a function with its argument types)
    QString table;           // what it hangs on (a trigger's, a rule's, a policy's table)
    QString drop;            // the statement that drops it
    QStringList dependents;  // what goes with a function: "default value for column x of table y"
    QStringList before = {};  // statements that make the drop possible, run before it
    // "trigger X on TABLE", "view Y", "function f() (with what calls it: ...)": what a message
    // names.
    QString description() const;
};
//
// Besides, on a server: tables that inherit from the office's tables or are partitions of them (a
// question of the parent reads their rows too: an account of their own signed in), identity
// columns the schema does not declare (and a declared one the server numbers even where a row
// names its key), collations other than the default on the office's columns (one that takes
// "admin" for "ADMIN" for an account's id);
// the database's own settings and its roles' settings in it (ALTER DATABASE
// / ALTER ROLE ... IN DATABASE ... SET), publications and subscriptions, columns the server works out itself
// (GENERATED ALWAYS AS), checks (the schema declares none), defaults the schema does not declare
// (or declares otherwise), extensions (but the language every database is made with) and what
// was added to that one, operators, and the functions and operators added to the server's own
// catalogs. On the embedded files: worked-out columns, checks and undeclared defaults, which go
// by writing their table anew (`drop` empty).
std::vector<ForeignObject> foreignObjects(Connection& conn);

// A database of the office made before its tables had a schema of their own holds them in
// `public`: they are moved into the office's schema (made for them) as the session starts, in one
// transaction, so that the session finds them on its path. Only where `public` holds a table the
// schema catalogue declares and the office's schema is not there yet, or is there empty and owned
// by the tables' owner; a database with an event trigger (which would run at the move) is refused,
// naming it. A schema `office` that another role than the tables' owner owns is never used: the
// session is refused before anything moves, with the owner and the statement that mends it.
void settleOfficeSchema(Connection& conn);

// A sweep that could not finish: the message names what it could not remove (the server's words
// below it), `left` what it found.
class SweepError : public DbError {
public:
    SweepError(const QString& message, std::vector<ForeignObject> left, const QString& statement = {},
               const QString& driverText = {});
    const std::vector<ForeignObject>& left() const { return left_; }

private:
    std::vector<ForeignObject> left_;
};

// The sweep: drops every one of them, in one transaction (and again for what that uncovered),
// and answers what it dropped. A connection whose database's settings were removed is opened
// again, so that the session works without them. What cannot be removed throws SweepError, with
// nothing removed of that round; the program does not work on the database then. Run before
// anything reads the database's tables: at every start, at a set-up that keeps a server's
// databases, at a restore onto a server.
std::vector<ForeignObject> dropForeignObjects(Connection& conn);

}  // namespace db
