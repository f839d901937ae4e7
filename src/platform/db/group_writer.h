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
// While it holds statements too (holdStatements), the writes a run sends for each of several
// units of work (the taxpayers of a group) are held as well: each statement text once for the whole
// group, every unit's values bound as one array a value, so that a statement of a hundred units
// costs the server one statement. A statement of one unit touches rows of that unit alone (its
// reference number, the keys it was given): the statements of different units are independent of
// each other, and the units' writes are sent statement text by statement text, in the order each
// text was first held. The order of a unit's own writes is kept: a write that meets a table one of
// his later texts wrote (or read) sends everything held first. A read on the connection meets
// everything held: one that names a table with rows or statements held sends them first. The new
// keys it gives then follow the table's highest once every statement held before it is written.
//
// A part of the transaction that is rolled back (db::Savepoint) takes its held rows and changes
// back with it, and the keys it was given. The rows are sent by send(), within the transaction;
// those still held when the writer is detached are dropped (a transaction that is rolled back).

#include "platform/db/db.h"
#include "platform/db/schema.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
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
    // Holds statements too, and has the connection's reads meet what is held (see above); false
    // sends what is held and stops.
    void holdStatements(bool on);
    bool holdsStatements() const { return holdStatements_; }
    // The writes of the next unit of work begin.
    void beginUnit();
    // Holds `single` (a DELETE, an UPDATE or a WITH of DELETEs, its values bound at "?", each one
    // compared with a column of a table it names: "COL = ?") with `values`, to be sent for every
    // unit together. `grouped`, when given, is the same statement for every set of values held
    // (the p-th value of a set read as movrel_u.movrel_pP, the set's place as movrel_u.movrel_n),
    // for a statement whose values are not all so compared. False when it cannot be held (a
    // statement of another shape, or the writer holds no statements): then nothing was done.
    bool hold(const QString& single, Params values, const QString& grouped = QString());
    // A new key for `table` (a registered table of the writer's source, whose one key column is
    // `keyColumn`), the highest plus one as insertWithNewKey gives it: the table's lock taken and
    // its highest key read once (everything held sent first), then one after another.
    qint64 newKey(const QString& table, const QString& keyColumn);
    // The key the next newKey of `table` gives, not given yet: for a caller that reads ahead by the
    // keys its next rows will be given (the lock taken and the highest read as newKey first does).
    qint64 nextNewKey(const QString& table, const QString& keyColumn);
    // Whether `key` is one the writer gave in `keyColumn` (by name) and its rows are still held.
    // A key under which another table held has rows in the database (rows a removed one left
    // behind) is given as any other but not held alone: what names it goes to the database.
    bool gave(const QString& keyColumn, qint64 key) const;
    // Whether the `count` keys `table` is given from its next on (read as nextNewKey reads it) hold
    // nothing in the database, in the other tables held either: what they will hold is the
    // writer's alone.
    bool keysHeldAlone(const QString& table, const QString& keyColumn, qint64 count);
    // The held rows of `table` that `where` picks by a key the writer gave (each column equal to
    // its value), in the order held, as a read of every column gives them; none when `where`
    // picks by no such key.
    std::optional<Recordset> heldRows(const QString& table, const Row& where) const;

    // For the texts a caller makes for all (hold's `grouped`): the p-th value of a unit's set read
    // as the type of `column` ("CAST(movrel_u.movrel_pP AS ...)"), and `text` with each of its
    // "COL = ?" (COL a column of one of `tables`) so read from the p-th value on, `p` moved past
    // them; none when a "?" is no such comparison.
    static QString valueFor(const schema::Column& column, int p);
    static std::optional<QString> eachUnitsValues(const QString& text, const std::vector<const schema::Table*>& tables,
                                                  int& p);
    // The rows held now (and the statements held), and the COPY (or insert) statements sent so far.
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
    // Before a statement of the caller's own: sends the held rows of every table it names (held
    // statements included). `read`: a read, which meets them only while statements are held.
    void beforeStatement(const QString& sql, bool read = false);
    qsizetype mark() const { return static_cast<qsizetype>(journal_.size()); }
    void backTo(qsizetype mark);

private:
    struct Held {
        const schema::Table* table = nullptr;
        std::vector<QVariant> defaults;  // each column's declared default, or NULL
        std::vector<int> widths;
        std::vector<char> readAs;  // the type a read gives each column's values as
        int keyAt = -1;  // the single key column, if any
        std::vector<std::vector<QVariant>> rows;
        std::vector<bool> alive;
        size_t liveRows = 0;
        // New keys: the next one to give, once the highest was read under the table's lock.
        std::optional<qint64> nextKey;
        // The highest plus one as read, and for each range of keys from there looked at, whether no
        // row of the other tables held stands in the database under a key of the range (rows a
        // removed one left behind): then a change or read by a key given there meets the held rows
        // alone.
        qint64 keyBase = 0;
        std::map<qint64, bool> rangesAlone;
        QString keyColumn;
        int channel = -1;            // its place in the order of sending, while it holds rows
        std::vector<QString> named;  // its name in capitals, as the tables a statement names
        // The columns as a read of every column names them, made once for all its rows read back.
        mutable std::shared_ptr<const Recordset::Columns> asRead;
        // Each column's place by the name a write gives it (-1: no such column).
        mutable QHash<QString, int> places;
        // The live rows by their key, for the changes and reads that pick one row by a key the
        // writer gave; made again when a change other than a new row may have moved a row.
        // Unusable (every look-up walks the rows) while a key is no whole number or held twice.
        mutable std::unordered_map<qint64, size_t> rowOfKey;
        mutable bool rowOfKeyMade = false;
        mutable bool rowOfKeyUsable = true;
    };
    // A statement held for every unit: the text of one, the text for all, the tables it names and
    // each unit's values.
    struct HeldStatement {
        QString single, grouped;
        std::vector<QString> tables;  // in capitals
        std::vector<Params> values;
        size_t channel = 0;
    };
    // A place in the order of sending: a table's held rows or a held statement.
    struct Channel {
        Held* rows = nullptr;
        HeldStatement* statement = nullptr;
    };
    struct Entry {
        enum Kind { Added, Changed, Removed, KeyGiven, KeyBase, Statement } kind;
        Held* held;
        size_t row = 0;
        std::vector<QVariant> before = {};
        std::optional<qint64> nextBefore = {};
        bool sent = false;  // its rows went to the database: a rollback there takes them back
        HeldStatement* statement = nullptr;
    };

    Held* find(const QString& table) const;
    // The place of `name` among the columns of `h`'s table (compared without case), none when it
    // has no such column.
    static std::optional<size_t> placeOf(const Held& h, const QString& name);
    // The live held row of `h` whose key is `key`: none when none is; unknown when the rows
    // cannot be looked up by their keys (they are walked then).
    static std::optional<std::optional<size_t>> rowByKey(const Held& h, qint64 key);
    // Puts the held row `r` of `h` into its rows by key (unusable when its key is no whole number
    // or another row holds it).
    static void keyRow(const Held& h, size_t r);
    static void keysMoved(Held& h);
    // The held rows of `h` at `rows`, as a read of every column gives them.
    static Recordset rowsAsRead(const Held& h, const std::vector<size_t>& rows);
    void append(Held& h, std::vector<QVariant> row);
    // The held rows that `where` picks by a key the writer gave, or none when it does not pick
    // by such a key.
    std::optional<std::vector<size_t>> pickedByGivenKey(Held& h, const Row& where) const;
    void sendTable(Held& h);
    void sendByCopy(Held& h);
    void sendByInserts(Held& h);
    void sendStatement(HeldStatement& s);
    // The place of `tables`' next write in the order of sending (`at`, or a new place at the end
    // when negative), everything held sent first when the unit wrote one of them at a later place.
    size_t placeFor(int at, const std::vector<QString>& tables);
    size_t channelOf(Held& h);
    std::vector<QString> tablesNamed(const QString& sql) const;
    qint64 keyFor(Held& h, const QString& keyColumn);
    Held& keyTable(const QString& table);
    void readKeyBase(Held& h, const QString& keyColumn);
    // Whether the `count` keys of `h`'s table from `from` on are held alone (Held::rangesAlone).
    bool keysAloneFrom(Held& h, qint64 from, qint64 count);
    // Whether another table the writer holds has a row in the database under a key from `from` to
    // `to` (not included) in a column named as `h`'s key column.
    bool rowsUnderKeys(const Held& h, qint64 from, qint64 to);

    Connection& conn_;
    schema::DataSource source_;
    bool byCopy_;
    // The tables given new keys whose rows the writer does not hold (copied inside the engine).
    std::map<QString, Held> keyTables_;
    // The text for all of each statement held, as found from its text for one (none: not held).
    std::map<QString, std::optional<QString>> forms_;
    std::map<QString, Held> tables_;  // by the name in capitals
    // The keys given, by the key column's name in capitals.
    std::map<QString, std::set<qint64>> givenKeys_;
    std::vector<Entry> journal_;
    int sent_ = 0;
    bool holdStatements_ = false;
    std::vector<Channel> channels_;                  // the order of sending
    std::map<QString, HeldStatement> statements_;    // by the text for all
    // The places the open unit wrote, with the tables each names.
    std::vector<std::pair<size_t, const std::vector<QString>*>> unitWrote_;
    void noteWrote(size_t place, const std::vector<QString>* tables);
};

}  // namespace db
