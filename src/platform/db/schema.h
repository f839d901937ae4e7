#pragma once
// The tables of every data source, registered by the subsystem that owns their rows, and the
// rows a new database ships with.

#include "platform/db/db.h"
#include "platform/db/list_pages.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace db {
struct RecordRows;  // platform/db/record_version.h
}

namespace schema {

enum class DataSource { MovrelB, MovrelCaB, MovrelP, MovrelCaP, Quendaris, EFilingSystem };

// The ODBC data-source name ("MOVREL_B", "MOVREL_CA_B", ...).
QString dsnName(DataSource ds);
// The file name of the embedded database in the program folder's database folder.
QString fileName(DataSource ds);
const std::vector<DataSource>& allDataSources();
// What the windows call a database of the office in a list ("Main database") and what a message
// calls it in a sentence ("the main database").
QString databaseTitle(DataSource ds);
QString databaseNamed(DataSource ds);
// The same for a data-source name; a name that is none of the office's is given back as it is.
QString databaseNamed(const QString& dsn);

// The report data source that shares the main database's file.
inline constexpr const char* kReportDsn = "TAXSYSTEM";

// What a column tells of its row to the work that follows a taxpayer or a year through every
// table (the delete of a taxpayer, the change of his number, the copy of his profile into his
// records, the check of a year in use): his reference number (joined, "7701001"; the profile
// keeps it in three parts), its prefix, the year of assessment, and the copies of the profile's
// file number, name and identity card that a record keeps. A table's key is its `key`. And in a
// record of his share of a partnership's income: the partnership source of his profile it is the
// share of, and the copies of that source's file number, business type and registration number
// that the profile's save keeps up to date.
enum class Role {
    None,
    RefNo,
    RefNoPart,
    Prefix,
    Year,
    FileNo,
    Name,
    IdentityCard,
    PartnershipSource,
    PartnershipFileNo,
    PartnershipType,
    PartnershipRegNo,
};

// What a table's rows are to the taxpayer whose number they carry.
enum class TaxpayerRows {
    None,       // no taxpayer's rows (numbers that name another are left alone by the taxpayer floor)
    Records,    // his records: deleted with him; the stronger warning before a delete counts them
    Own,        // his profile, sources, answers, rights and locks: deleted with him
    AsPartner,  // a partnership's rows that name him as a partner, under an individual's prefix
                // only: a new number follows into them, his delete leaves them
};

// The columns of a table of records that say which record a row is and whose: its key, the
// taxpayer's year and reference number and, where the table keeps them, the prefix and the
// copies of the profile's file number, name and identity card. Plain constant data, so that a
// store can read its own table's columns while the catalogue is still being built (its building
// reads the stores' lists), and the catalogue declares the same roles from it
// (Registry::taxpayerRows): each column's role is written once.
struct RecordColumns {
    const char* table;
    const char* key;
    const char* year;
    const char* refNo;
    const char* prefix = nullptr;
    const char* fileNo = nullptr;
    const char* name = nullptr;
    const char* identityCard = nullptr;
};

struct Column {
    QString name;
    // Portable SQL type: INTEGER, SMALLINT, DOUBLE PRECISION, VARCHAR(n), TEXT, DATE, TIMESTAMP.
    QString type;
    // Value a row gets when an insert leaves the column out, as an SQL literal (a number or a
    // single-quoted text); empty for none.
    QString defaultValue = {};
    Role role = Role::None;
    // An INTEGER key that the engine numbers when an insert leaves it out (Registry::numberRows).
    bool numbered = false;
    // Width of a VARCHAR(n) column, 0 for the others.
    int width() const;
};

// Rows of one table that belong to a row of another: `column` holds the key (`parentColumn`) of
// a row of `parent`, and deleting that row deletes them with it (ON DELETE CASCADE), in the
// database itself.
struct ForeignKey {
    QString column;
    QString parent;
    QString parentColumn;
    QString name;  // the constraint's name

    // As the catalog describes one (db::TableInfo::foreignKeys): "COLUMN>PARENT(PARENTCOLUMN)
    // CASCADE", upper case.
    QString description() const;
};

struct Table {
    DataSource source = DataSource::MovrelB;
    QString name;
    // The key column(s): the primary key. Empty for a table without one.
    QStringList key;
    std::vector<Column> columns;
    // The subsystem that owns the rows (for the table map; 0 when shared).
    int owner = 0;
    // Its links to the tables whose rows its rows belong to (registered before it).
    std::vector<ForeignKey> foreignKeys = {};
    // Whose rows it holds, and the tables whose rows belong to one of its rows (a detail table's
    // `column` holds this table's key), deleted with it: also the tables that only some readers
    // know, since an orphan detail row would turn up under a new record that reuses the key.
    TaxpayerRows taxpayerRows = TaxpayerRows::None;
    struct Detail {
        QString table;
        QString column;
    };
    std::vector<Detail> details = {};
    // For a table without a key: an expression of its columns, served by one of its indexes, that
    // tells its rows apart and stays as it is while a row's other columns change (what a read of
    // the table in batches finds each row by). Empty when nothing does.
    QString identity = {};

    const Column* column(const QString& name) const;
    // The (first) column of a role; empty when the table has none.
    QString columnOf(Role role) const;
};

// An index of a table, for the lookups that select its rows by these columns, or by expressions
// of them.
struct Index {
    DataSource source = DataSource::MovrelB;
    QString table;
    QStringList columns;  // the indexed columns; with expressions, the columns they read
    QString name;         // IX_<table>_<n>
    // The indexed terms when they are not the columns alone, in order: each a column or an
    // expression of the table's columns. A lookup finds its rows through the index only when it
    // compares the same expression (as the statement writes it, TRIM(X) for TRIM(X)).
    QStringList expressions = {};
    // The terms written for each engine as db::listTermSql writes them: a list's order, when the
    // index serves one (its name LX_<table>_<n>), or the groups and sums of a list's totals.
    std::vector<db::ListTerm> listTerms = {};
};

// A block of rows that a new database ships with, inserted after every table exists, in
// ascending `order` (equal orders in registration order).
struct Seed {
    DataSource source = DataSource::MovrelB;
    int order = 0;
    QString name;
    std::function<void(db::Connection&)> insert;
};

class Registry {
public:
    // Adds a table. `key` names its key column(s), comma-separated ("" for none).
    void table(DataSource source, int owner, const QString& name, const QString& key,
               std::initializer_list<Column> columns);
    void add(Table t);
    // Declares what the rows of a registered table are to a taxpayer, with its detail tables
    // (registered before or after it; registry() checks that they and their columns exist).
    // `roles` gives columns of the table their role.
    using Roles = std::initializer_list<std::pair<Role, const char*>>;
    void taxpayerRows(DataSource source, const QString& table, TaxpayerRows rows, Roles roles,
                      std::vector<Table::Detail> details = {});
    // The same for detail tables that all carry the header's key under one name.
    void taxpayerRows(DataSource source, const QString& table, TaxpayerRows rows, Roles roles,
                      const QString& detailColumn, std::initializer_list<const char*> detailTables);
    // The same for a table of records whose columns `columns` names, its key among them (which
    // must be the table's key).
    void taxpayerRows(DataSource source, const RecordColumns& columns, TaxpayerRows rows,
                      std::vector<Table::Detail> details = {});
    void taxpayerRows(DataSource source, const RecordColumns& columns, TaxpayerRows rows, const QString& detailColumn,
                      std::initializer_list<const char*> detailTables);
    // Stops on a declaration that cannot stand: a taxpayer's rows without a column of his number
    // (or a number on rows declared as no taxpayer's), a detail table or column that does not
    // exist, a header without a key of one column.
    void checkRoles() const;
    void seed(DataSource source, int order, const QString& name, std::function<void(db::Connection&)> insert);
    // Adds an index on columns of a table (registered before or after it). The name numbers the
    // indexes of a table in the order they are registered: a new index of a table goes after
    // those it has, so that an older database's indexes keep their names and meaning.
    void index(DataSource source, const QString& table, const QStringList& columns);
    // An index an earlier version made on `columns` that the table no longer has: an index of its
    // first columns that a later one of the table repeats, each insert writing both. Its name stays
    // taken, so that the later ones keep theirs; an upgrade drops it where it is.
    void retiredIndex(DataSource source, const QString& table, const QStringList& columns);
    // Adds an index on terms that are expressions of a table's columns (or columns), `columns`
    // being the columns they read.
    void expressionIndex(DataSource source, const QString& table, const QStringList& expressions,
                         const QStringList& columns);
    // Adds an index on terms written for each engine as db::listTermSql writes them (amounts kept
    // as text among them), for statements that write the same terms: a sum grouped by the
    // index's first terms reads its figures from the index instead of working every row out.
    void termIndex(DataSource source, const QString& table, const std::vector<db::ListTerm>& terms);
    // Names the identity of a table without a key (Table::identity): an expression that one of its
    // indexes registered before holds.
    void identify(DataSource source, const QString& table, const QString& expression);
    // Gives a registered table without a key one of its own: an INTEGER column `column`, appended
    // last, that the engine numbers where an insert leaves it out. For the tables whose rows
    // other programs write as well (the suite's rights, the capital-allowance component's), so
    // that a change of several databases can name every row it changes by its key.
    void numberRows(DataSource source, const QString& table, const QString& column);

    // A column of a table as a term of a list's order: a number column orders as a number, the
    // table's own key as it is, any other as a text.
    db::ListTerm listTerm(DataSource source, const QString& table, const QString& column) const;
    // Adds an index for each order a list reads in (db::ListShape::orders), each once. Their
    // names (LX_<table>_<n>) are numbered apart from the other indexes of the table.
    void listIndexes(DataSource source, const db::ListShape& list);
    // The names of the indexes a table no longer has (an upgrade drops them where an earlier
    // version made them): the list indexes of an order by its key alone, which its primary key
    // serves, and the retired ones.
    std::vector<QString> indexesNoLongerMade(DataSource source, const QString& table) const;

    std::vector<const Table*> tables(DataSource source) const;
    const Table* find(DataSource source, const QString& name) const;
    std::vector<const Seed*> seeds(DataSource source) const;
    // The indexes of a data source; an index of a table or column that no table has is a
    // programming error (std::logic_error).
    std::vector<const Index*> indexes(DataSource source) const;

private:
    Table& rowsOf(DataSource source, const QString& table);
    std::vector<Table> tables_;
    std::vector<Seed> seeds_;
    std::vector<Index> indexes_;
    std::vector<Index> noLongerMade_;  // see indexesNoLongerMade
};

// The registry with every subsystem's tables (filled on first use).
const Registry& registry();

// The rows that make up a record of `table` (of `source`, declared with its detail tables): its
// own row by the table's key, then the rows under `key` of each declared detail table, as
// declared. A store deletes a record and reads its version over these rows, so that a detail
// table declared later goes with the record without the store naming it. The own row comes
// first: a save and a delete of one record then both lock that row first, and on PostgreSQL the
// one waits for the other where another order would deadlock. A table without a key of one
// column is a programming error (std::logic_error).
std::vector<db::RecordRows> RecordRowsOf(DataSource source, const QString& table, const QVariant& key);

// A text longer than the column meant to hold it (db.h): every whole-row write checks its texts
// against the widths of this catalogue; a store that checks before it writes throws the same.
using ValueTooLong = db::ValueTooLong;

// The declared width of a column (VARCHAR(n)), 0 when it has none or the column is unknown.
int columnWidth(DataSource source, const QString& table, const QString& column);
// Throws ValueTooLong, naming `field` (the column's name when empty), when `value` is longer
// than the column's declared width.
void requireFits(DataSource source, const QString& table, const QString& column, const QString& value,
                 const QString& field = {});
// The same for every text of a whole row; `fieldOf` gives the caption of a column (empty: the
// column's own name).
void requireRowFits(DataSource source, const QString& table, const db::Row& row,
                    const std::function<QString(const QString& column)>& fieldOf = {});

// The CREATE TABLE statement of a table, as `dialect` writes it: a numbered key numbers itself
// on a server only when written for one.
QString createTableSql(const Table& table, db::Dialect dialect = db::Dialect::Other);

// After rows were written into `table` with its numbered key given (Registry::numberRows: a copy
// of a table, a restore), the server numbers the next rows after the highest; nothing else needs
// it. Run as a statement of its own, so that a change that repeats the writes repeats it too.
void numberAfterRows(db::Connection& conn, const Table& table);

// The CREATE INDEX statement of an index on an engine.
QString createIndexSql(const Index& index, db::Dialect dialect);

// Creates every current table of `source` in an empty database, with its indexes, and inserts
// its shipped rows, in one transaction. Throws db::DbError; on failure nothing is left half-made.
void createDatabase(db::Connection& conn, DataSource source);

}  // namespace schema
