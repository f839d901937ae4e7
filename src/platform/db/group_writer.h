#pragma once
// The new rows of a group of work (the taxpayers of one commit), held on the client and written
// together: on a server each table's rows in one COPY, on the embedded files in as few multi-row
// inserts as the engine takes. A statement costs the server about as much whatever it writes, so
// a hundred taxpayers' rows of a table in one go cost a fraction of a statement each.
//
// While a writer is attached to a connection, the whole-row inserts of that connection into the
// tables the writer takes (insertRow, insertRows, insertRowValues, insertWithNewKey) are held in
// place of being sent. Each table's rows are kept in the order of the columns its one declaration
// in the catalogue gives, a column an insert leaves out holding its declared default, so that what
// is stored is what the inserts would have stored. A new key is the highest of the table plus
// one, as insertWithNewKey takes it: the table's lock on its new keys is taken and its highest key
// read once, then the keys follow on in the order they are asked for.
//
// A row inserted and then changed in the same group is written once, in its final form: an
// updateRow or deleteRows whose condition names a key the writer gave (in the table itself, or in
// a column of that name of another table it takes) acts on the held rows alone, as no stored row
// can hold such a key. Any other write of a table with rows held (an updateRow or deleteRows by
// other columns, a statement that names the table) first sends every held row, so that it meets
// them where it would have; the keys given before are then no longer held alone. Reads are not looked at: the caller sees to it that nothing reads
// a held row before it is sent (sendIfHeld gives a read the held rows it may meet).
//
// A part of the transaction that is rolled back (db::Savepoint) takes its held rows and changes
// back with it, and the keys it was given. The rows are sent by send(), within the transaction;
// those still held when the writer is detached are dropped (a transaction that is rolled back).

#include "platform/db/db.h"
#include "platform/db/schema.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace db {

class GroupWriter {
public:
    // Attaches to `conn` (which must have none attached), holding the inserts into `tables`
    // (registered tables of `source`). With `byCopy` false the rows go as multi-row inserts on a
    // server too.
    GroupWriter(Connection& conn, schema::DataSource source, const QStringList& tables, bool byCopy = true);
    // Detaches; rows not sent are dropped.
    ~GroupWriter();
    GroupWriter(const GroupWriter&) = delete;
    GroupWriter& operator=(const GroupWriter&) = delete;

    // Sends every held row, table by table in the order each table's first row was held. Throws
    // DbError (a COPY refused spoils the server's transaction, as a refused insert does).
    void send();
    // Sends the held rows when a row of `table` holds one of `values` (compared trimmed) in
    // `column`: for a read that may meet them.
    void sendIfHeld(const QString& table, const QString& column, const QStringList& values);
    // The rows held now, and the COPY (or insert) statements sent so far.
    size_t held() const;
    int statementsSent() const { return sent_; }
    // The row of `table` held under `key` in its key column, as a read of every column of it gives
    // it: each value of the type its declared column reads as. None when none is held.
    std::optional<Recordset> heldRow(const QString& table, qint64 key) const;

    // For Connection and Savepoint.
    bool takes(const QString& table) const { return find(table) != nullptr; }
    void add(const QString& table, const QStringList& columns, const QVariant* values, size_t rows);
    void add(const QString& table, const Row& row);
    std::optional<qint64> addWithNewKey(const QString& table, const QString& keyColumn, Row row);
    // The rows an update or delete changed among the held ones, when it acts on them alone.
    std::optional<int> update(const QString& table, const Row& values, const Row& where);
    std::optional<int> remove(const QString& table, const Row& where);
    // Before a statement of the caller's own: sends the held rows of every table it names.
    void beforeStatement(const QString& sql);
    qsizetype mark() const { return static_cast<qsizetype>(journal_.size()); }
    void backTo(qsizetype mark);

private:
    struct Held {
        const schema::Table* table = nullptr;
        std::vector<QVariant> defaults;  // each column's declared default, or NULL
        std::vector<int> widths;
        int keyAt = -1;  // the single key column, if any
        std::vector<std::vector<QVariant>> rows;
        std::vector<bool> alive;
        size_t liveRows = 0;
        // New keys: the next one to give, once the highest was read under the table's lock.
        std::optional<qint64> nextKey;
        QString keyColumn;
        size_t order = 0;  // when its first row was held (send order)
        bool inOrder = false;
    };
    struct Entry {
        enum Kind { Added, Changed, Removed, KeyGiven, KeyBase } kind;
        Held* held;
        size_t row = 0;
        std::vector<QVariant> before = {};
        std::optional<qint64> nextBefore = {};
        bool sent = false;  // its rows went to the database: a rollback there takes them back
    };

    Held* find(const QString& table) const;
    void append(Held& h, std::vector<QVariant> row);
    // The held rows that `where` picks by a key the writer gave, or none when it does not pick
    // by such a key.
    std::optional<std::vector<size_t>> pickedByGivenKey(Held& h, const Row& where) const;
    void sendTable(Held& h);
    void sendByCopy(Held& h);
    void sendByInserts(Held& h);

    Connection& conn_;
    bool byCopy_;
    std::map<QString, Held> tables_;  // by the name in capitals
    // The keys given, by the key column's name in capitals.
    std::map<QString, std::set<qint64>> givenKeys_;
    std::vector<Entry> journal_;
    size_t firstHeld_ = 0;
    int sent_ = 0;
};

}  // namespace db
