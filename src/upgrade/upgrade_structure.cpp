// The structure of a database the upgrade brings: the start of an upgrade, which checks what the
// database brought; the tables brought to their registered shape (rebuilt where their columns,
// types or key are not the registry's), their links and indexes; the checks of whether a database
// is current; and the numbered keys of the tables that other programs lay out.

#include "upgrade/upgrade.h"
#include "upgrade/upgrade_internal.h"

#include "platform/db/db_structure.h"
#include "platform/db/schema.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace upgrade {

using namespace detail;

namespace {

// A trigger, a rule, a view or a function of an older database runs or stands inside the
// program: none is its own.
void removeForeignObjects(Ctx& c)
{
    try {
        for (const db::ForeignObject& o : db::dropForeignObjects(c.conn))
            c.out.removed << o.description();
    } catch (const db::SweepError& e) {
        // A failure of the upgrade as any other: rolled back, said, asked again.
        throw db::DbError(e.message(), e.statement(), e.driverText());
    }
}

// The texts of an embedded database that hold a NUL, one line a column: its driver hands each
// over only up to the NUL, so that what follows never shows and is lost at the row's next save.
// Said, never passed over. A server's texts cannot hold one.
void nameTextsCutAtNul(Ctx& c)
{
    if (c.conn.dialect() != db::Dialect::SQLite)
        return;
    // The names come from the database's own catalogue: quoted, never taken as statement text.
    const auto quoted = [](const QString& name) {
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    const QHash<QString, QStringList> tables = db::tableColumns(c.conn);
    QStringList names = tables.keys();
    names.sort();
    for (const QString& table : names) {
        const QStringList& columns = tables[table];
        if (table.startsWith(QLatin1String("SQLITE_")) || columns.isEmpty())
            continue;
        QStringList counts;
        for (const QString& column : columns)
            counts << QStringLiteral("COALESCE(SUM(CASE WHEN instr(CAST(%1 AS BLOB), X'00') > 0 THEN 1 END), 0)")
                          .arg(quoted(column));
        const db::Recordset rs =
            c.conn.query(QStringLiteral("SELECT %1 FROM %2").arg(counts.join(QStringLiteral(", ")), quoted(table)));
        for (qsizetype i = 0; i < columns.size() && rs.recordCount() > 0; ++i)
            if (const qint64 n = rs.at(0, static_cast<int>(i)).toLongLong(); n > 0)
                c.out.skipped << QStringLiteral(
                                     "%1, %2: %3 text(s) hold the character U+0000 (NUL) and show only up to it; what "
                                     "follows it is lost when the row is saved again")
                                     .arg(table, columns[i])
                                     .arg(n);
    }
}

}  // namespace

namespace detail {

// The start of a database's upgrade: what it brought that is not the program's dropped, its texts
// that a NUL cuts short named, and its tables as they stand then.
Ctx startUpgrade(db::Connection& conn, Outcome& out)
{
    Ctx c{conn, out, {}, {}};
    removeForeignObjects(c);
    nameTextsCutAtNul(c);
    for (const QString& t : conn.tableNames())
        c.tables.insert(t.toUpper());
    return c;
}

bool isTextType(const QString& type)
{
    return type.startsWith(QLatin1String("VARCHAR")) || type == QLatin1String("TEXT");
}

bool isNumberType(const QString& type)
{
    return type == QLatin1String("INTEGER") || type == QLatin1String("SMALLINT") || type == QLatin1String("BIGINT") ||
           type == QLatin1String("DOUBLE PRECISION") || type == QLatin1String("REAL") ||
           type.startsWith(QLatin1String("NUMERIC"));
}

}  // namespace detail

namespace {

// The value of an old column as the new type wants it. The embedded engine stores what it is
// given in the column's own affinity; the server needs the conversion spelled out, and a text
// that is no number (or no date) becomes NULL rather than stopping the upgrade.
QString convertedValue(db::Dialect dialect, const QString& column, const QString& from, const QString& to)
{
    if (dialect != db::Dialect::PostgreSQL || from == to)
        return column;
    if (isTextType(to))
        return QStringLiteral("CAST(%1 AS %2)").arg(column, to);
    if (isTextType(from) && isNumberType(to))
        return QStringLiteral("CASE WHEN TRIM(%1) ~ '^[-+]?[0-9]+(\\.[0-9]*)?$' THEN CAST(CAST(TRIM(%1) AS NUMERIC) AS %2) END")
            .arg(column, to);
    if (isTextType(from) && (to == QLatin1String("DATE") || to == QLatin1String("TIMESTAMP")))
        return QStringLiteral("CASE WHEN TRIM(%1) ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}' THEN CAST(SUBSTR(TRIM(%1), 1, 10) AS %2) END")
            .arg(column, to);
    return QStringLiteral("CAST(%1 AS %2)").arg(column, to);
}

// The texts of an old column that its new type cannot hold: a text that is no number, or no
// date, where the column becomes one. Each row is listed among the skipped rows with the value it
// loses and the key that finds it, and the value is dropped on both engines (the server's
// conversion gives NULL; the embedded engine would keep a text that no reader can take for a
// number). Answers the texts lost.
QStringList listLostValues(Ctx& c, const schema::Table& t, const db::TableInfo& have, const QString& column,
                           const QString& from, const QString& to)
{
    if (from == to || !isTextType(from))
        return {};
    QRegularExpression kept;
    QString what;
    if (isNumberType(to)) {
        kept.setPattern(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]*)?$"));
        what = QStringLiteral("no number");
    } else if (to == QLatin1String("DATE") || to == QLatin1String("TIMESTAMP")) {
        kept.setPattern(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}"));
        what = QStringLiteral("no date");
    } else {
        return {};
    }
    QStringList keys;
    for (const QString& k : have.key)
        if (k.compare(column, Qt::CaseInsensitive) != 0)
            keys << k;
    QStringList selected{column};
    selected += keys;
    QStringList lost;
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE COALESCE(TRIM(%3), '') <> ''")
                                        .arg(selected.join(QStringLiteral(", ")), t.name, column));
    while (rs.next()) {
        const QString value = rs.text(0);
        if (kept.match(value.trimmed()).hasMatch())
            continue;
        QStringList where;
        for (int i = 0; i < keys.size(); ++i)
            where << keys[i] + QLatin1Char('=') + rs.text(i + 1).trimmed();
        c.skip(t.name,
               QStringLiteral("%1 \"%2\"%3 is %4 and is dropped")
                   .arg(column, value,
                        where.isEmpty() ? QString()
                                        : QStringLiteral(" (") + where.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        what));
        lost << value;
    }
    return lost;
}

std::vector<const schema::Index*> indexesOf(DataSource source, const QString& table)
{
    std::vector<const schema::Index*> out;
    for (const schema::Index* i : schema::registry().indexes(source))
        if (i->table.compare(table, Qt::CaseInsensitive) == 0)
            out.push_back(i);
    return out;
}

// Whether rows of another table belong to the rows of this one (a link of the registry to it).
bool hasLinkedRows(DataSource source, const QString& table)
{
    for (const schema::Table* t : schema::registry().tables(source))
        for (const schema::ForeignKey& fk : t->foreignKeys)
            if (fk.parent.compare(table, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// A key that an older table lacked, made of columns it has: rows that would break it (one
// without a value of the key, or two of one key) stop the upgrade, named, rather than being
// dropped or merged; the office corrects them and starts again.
void requireKeyHolds(Ctx& c, const schema::Table& t, const db::TableInfo& have)
{
    QStringList wanted;
    for (const QString& k : t.key)
        wanted << k.toUpper();
    if (wanted.isEmpty() || have.key == wanted ||
        !std::all_of(t.key.begin(), t.key.end(), [&](const QString& k) { return have.hasColumn(k); }))
        return;
    const QString columns = t.key.join(QStringLiteral(", "));
    QStringList empty;
    for (const QString& k : t.key)
        empty << k + QStringLiteral(" IS NULL");
    db::Recordset rs = c.conn.query(QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 HAVING COUNT(*) > 1 OR %3")
                                        .arg(columns, t.name, empty.join(QStringLiteral(" OR "))));
    QStringList bad;
    for (int r = 0; r < std::min(rs.recordCount(), 10); ++r) {
        QStringList key;
        for (int k = 0; k < t.key.size(); ++k)
            key << QStringLiteral("%1 = %2").arg(t.key[k], rs.at(r, k).isNull() ? QStringLiteral("(none)")
                                                                                : rs.at(r, k).toString());
        bad << key.join(QStringLiteral(", ")) + QStringLiteral(" (%1 row(s))").arg(rs.at(r, t.key.size()).toString());
    }
    if (!bad.isEmpty())
        throw db::DbError(QStringLiteral("The table %1 cannot be given its key %2: these rows lack it or share it "
                                         "with another: %3%4. Correct them, then start Movrel Ombri again")
                              .arg(t.name, columns, bad.join(QStringLiteral("; ")),
                                   rs.recordCount() > 10 ? QStringLiteral("; ...") : QString()));
}

// A table whose columns are not the registry's, in the registry's order and types, or whose key
// differs, is written anew: a new table in the right shape, the rows copied by column name, the
// old table dropped and the new one renamed. Columns the registry does not know are kept, after
// the others, so that nothing stored is lost.
void rebuild(Ctx& c, const schema::Table& t, const db::TableInfo& have)
{
    // The embedded engine deletes the rows that belong to a table's rows when it drops the table
    // while it keeps the links: such a table is rebuilt only with the links held back.
    const bool embedded = c.conn.dialect() != db::Dialect::PostgreSQL;
    if (embedded && hasLinkedRows(t.source, t.name) && c.conn.scalar(QStringLiteral("PRAGMA foreign_keys")).toInt() != 0)
        throw db::DbError(QStringLiteral("The table %1 cannot be rebuilt within another transaction: the rows that "
                                         "belong to its rows would be deleted with it.")
                              .arg(t.name));
    const QString tmp = t.name + QStringLiteral("_UPGRADE");
    schema::Table shape = t;
    shape.name = tmp;
    for (const db::ColumnInfo& old : have.columns)
        if (!t.column(old.name.toUpper()) && !t.column(old.name))
            shape.columns.push_back({old.name.toUpper(), old.type});
    if (c.has(tmp))
        c.conn.execute(QStringLiteral("DROP TABLE %1").arg(tmp));
    requireKeyHolds(c, t, have);
    c.conn.execute(schema::createTableSql(shape, c.conn.dialect()));

    QStringList into;
    QStringList from;
    std::vector<std::pair<QString, QStringList>> lostByColumn;
    for (const schema::Column& col : shape.columns) {
        const db::ColumnInfo* old = have.column(col.name);
        if (old) {
            into << col.name;
            from << convertedValue(c.conn.dialect(), col.name, old->type, db::normalType(col.type));
            const QStringList lost = listLostValues(c, t, have, col.name, old->type, db::normalType(col.type));
            if (!lost.isEmpty())
                lostByColumn.push_back({col.name, lost});
        } else if (t.key.size() == 1 && t.key.front() == col.name) {
            // A key the old table did not have: the rows are numbered 1, 2, ...
            into << col.name;
            from << QStringLiteral("ROW_NUMBER() OVER ()");
        } else if (col.name == QLatin1String("PL_DEDUCTIBLE")) {
            // The purchase lines' new key column: every older line was deductible.
            into << col.name;
            from << QStringLiteral("'Yes'");
        }
    }
    c.conn.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                       .arg(tmp, into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), t.name));
    if (c.conn.dialect() != db::Dialect::PostgreSQL)
        for (const auto& [column, values] : lostByColumn)
            for (const QString& v : values)
                c.conn.execute(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 = ?").arg(tmp, column), {v});
    // On a server the links of other tables to this one go with it; they are made again once
    // every table has its shape (conformForeignKeys).
    c.conn.execute(QString::fromLatin1(embedded ? "DROP TABLE %1" : "DROP TABLE %1 CASCADE").arg(t.name));
    c.conn.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, t.name));
    if (c.conn.dialect() == db::Dialect::PostgreSQL && !t.key.isEmpty())
        c.conn.execute(QStringLiteral("ALTER INDEX %1_pkey RENAME TO %2_pkey").arg(tmp.toLower(), t.name.toLower()));
    // The rows inserted from now on are numbered after those the copy numbered.
    schema::numberAfterRows(c.conn, t);
}

// The registry's links that the tables of a data source lack, one line each ("TABLE: link").
QStringList missingLinks(const QHash<QString, QStringList>& present, DataSource source)
{
    QStringList missing;
    for (const schema::Table* t : schema::registry().tables(source))
        for (const schema::ForeignKey& fk : t->foreignKeys)
            if (!present.value(t->name.toUpper()).contains(fk.description()))
                missing << t->name + QStringLiteral(": ") + fk.description();
    return missing;
}

// Gives every table the links the registry has for it. The rows of a table that name a row no
// longer there (which the link would refuse, and which nothing reaches) are dropped first and
// listed; on the embedded engine, which cannot add a link to a table, the table is rebuilt.
void conformForeignKeys(Ctx& c, DataSource source)
{
    const QHash<QString, QStringList> present = db::foreignKeys(c.conn);
    for (const schema::Table* t : schema::registry().tables(source)) {
        std::vector<const schema::ForeignKey*> lacking;
        for (const schema::ForeignKey& fk : t->foreignKeys)
            if (!present.value(t->name.toUpper()).contains(fk.description()))
                lacking.push_back(&fk);
        if (lacking.empty())
            continue;
        for (const schema::ForeignKey* fk : lacking) {
            const int dropped = c.conn.execute(
                QStringLiteral("DELETE FROM %1 WHERE %2 IS NOT NULL AND %2 NOT IN (SELECT %3 FROM %4)")
                    .arg(t->name, fk->column, fk->parentColumn, fk->parent));
            if (dropped > 0)
                c.skip(t->name, QStringLiteral("%1 row(s) whose %2 names no row of %3 are dropped")
                                    .arg(dropped)
                                    .arg(fk->column, fk->parent));
        }
        if (c.conn.dialect() == db::Dialect::PostgreSQL) {
            for (const schema::ForeignKey* fk : lacking) {
                c.conn.execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2").arg(t->name, fk->name));
                c.conn.execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5) "
                                              "ON DELETE CASCADE")
                                   .arg(t->name, fk->name, fk->column, fk->parent, fk->parentColumn));
            }
        } else {
            rebuild(c, *t, db::describe(c.conn, t->name));
            for (const schema::Index* i : indexesOf(source, t->name))
                c.conn.execute(schema::createIndexSql(*i, c.conn.dialect()));
        }
    }
}

}  // namespace

namespace detail {

// A declared column of the database whose type (its width or precision with it) is not the one
// the schema declares, or that refuses a NULL the schema lets it hold: a column retyped to
// NUMERIC(12,0) stores 12345.67 as 12346, a NOT NULL refuses the program's own rows. Each said
// as "column C of T is NUMERIC(12,0), declared DOUBLE PRECISION".
QString shapeDifference(const schema::Table& t, const schema::Column& want, const QString& type, bool notNull)
{
    if (type != db::normalType(want.type))
        return QStringLiteral("column %1 of %2 is %3, declared %4")
            .arg(want.name, t.name, type, db::normalType(want.type));
    if (notNull && !t.key.contains(want.name))
        return QStringLiteral("column %1 of %2 refuses an empty value, declared to hold one").arg(want.name, t.name);
    return {};
}

// Brings every table of the registry to its registered shape: missing tables are created (with
// the rows a new database ships in them, where the steps want those), missing trailing columns
// added, tables of another column order, type or key rebuilt, missing indexes created, missing
// links between tables made.
void conformStructure(Ctx& c, DataSource source)
{
    for (const schema::Table* t : schema::registry().tables(source)) {
        const db::TableInfo have = db::describe(c.conn, t->name);
        if (have.columns.empty()) {
            c.conn.execute(schema::createTableSql(*t, c.conn.dialect()));
            c.out.created << t->name;
            c.tables.insert(t->name.toUpper());
        } else {
            bool rewrite = false;
            QStringList haveKey = have.key;
            QStringList wantKey;
            for (const QString& k : t->key)
                wantKey << k.toUpper();
            rewrite = haveKey != wantKey;
            size_t matched = 0;
            for (; matched < have.columns.size() && !rewrite; ++matched) {
                if (matched >= t->columns.size())
                    break;  // columns of its own after the registry's: kept where they are
                const db::ColumnInfo& old = have.columns[matched];
                const schema::Column& want = t->columns[matched];
                rewrite = old.name.compare(want.name, Qt::CaseInsensitive) != 0;
                // Written anew, and said: a column of another type or one that refuses a NULL.
                if (const QString d = rewrite ? QString() : shapeDifference(*t, want, old.type, old.notNull);
                    !d.isEmpty()) {
                    c.out.removed << d + QStringLiteral(" (its table written anew)");
                    rewrite = true;
                }
            }
            if (!rewrite && have.columns.size() < t->columns.size()) {
                for (size_t i = have.columns.size(); i < t->columns.size() && !rewrite; ++i)
                    rewrite = t->key.contains(t->columns[i].name);
            }
            if (rewrite) {
                rebuild(c, *t, have);
            } else {
                for (size_t i = have.columns.size(); i < t->columns.size(); ++i) {
                    const schema::Column& col = t->columns[i];
                    QString def = col.name + QLatin1Char(' ') + col.type;
                    if (!col.defaultValue.isEmpty())
                        def += QStringLiteral(" DEFAULT ") + col.defaultValue;
                    c.conn.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t->name, def));
                }
            }
        }
        // A rebuilt table has lost its indexes; an older one may never have had them.
        const auto wanted = indexesOf(source, t->name);
        const std::vector<QString> dropped = schema::registry().indexesNoLongerMade(source, t->name);
        if (wanted.empty() && dropped.empty())
            continue;
        const QStringList present = db::describe(c.conn, t->name).indexes;
        for (const schema::Index* i : wanted)
            if (!present.contains(i->name.toUpper()))
                c.conn.execute(schema::createIndexSql(*i, c.conn.dialect()));
        // An index that only repeated the table's primary key, or the first columns of another of
        // its indexes, costs every insert and serves nothing: an earlier version made some.
        for (const QString& name : dropped)
            if (present.contains(name.toUpper()))
                c.conn.execute(QStringLiteral("DROP INDEX %1").arg(name));
    }
    conformForeignKeys(c, source);
}

}  // namespace detail

namespace {

bool hasVersionRow(db::Connection& conn, const QHash<QString, QStringList>& catalog, const QString& table, const char* version)
{
    return catalog.contains(table) &&
           conn.scalar(QStringLiteral("SELECT VERSION FROM %1 WHERE VERSION = ?").arg(table), {QString::fromLatin1(version)})
               .isValid();
}

QStringList missingIn(const QHash<QString, QStringList>& catalog, DataSource source = DataSource::MovrelB)
{
    QStringList missing;
    for (const schema::Table* t : schema::registry().tables(source)) {
        const auto it = catalog.constFind(t->name.toUpper());
        if (it == catalog.constEnd()) {
            missing << t->name;
            continue;
        }
        for (const schema::Column& col : t->columns)
            if (!it->contains(col.name.toUpper()))
                missing << t->name + QLatin1Char('.') + col.name;
    }
    return missing;
}

QStringList shapeDifferences(const QHash<QString, std::vector<db::ColumnInfo>>& shapes, DataSource source)
{
    QStringList out;
    for (const schema::Table* t : schema::registry().tables(source)) {
        const auto it = shapes.constFind(t->name.toUpper());
        if (it == shapes.constEnd())
            continue;
        for (const db::ColumnInfo& have : *it)
            if (const schema::Column* want = t->column(have.name))
                if (const QString d = shapeDifference(*t, *want, have.type, have.notNull); !d.isEmpty())
                    out << d;
    }
    return out;
}

// The registry's tables of a data source whose key the database's table lacks (or holds
// another): a change of several databases names the rows of those it writes by their key.
QStringList keysLacking(db::Connection& conn, DataSource source)
{
    const QHash<QString, QStringList> present = db::primaryKeys(conn);
    const auto catalog = db::tableColumns(conn);
    QStringList lacking;
    for (const schema::Table* t : schema::registry().tables(source)) {
        if (!catalog.contains(t->name.toUpper()))
            continue;  // missing whole: missingIn says so
        QStringList wanted;
        for (const QString& k : t->key)
            wanted << k.toUpper();
        if (present.value(t->name.toUpper()) != wanted)
            lacking << t->name;
    }
    return lacking;
}

// Whether every index of the data source's tables is there, and none it no longer has: a database
// of the current version made before an index was added (or dropped) gets it from the upgrade.
bool hasEveryIndex(db::Connection& conn, DataSource source = DataSource::MovrelB)
{
    const QSet<QString> present = db::indexNames(conn);
    for (const schema::Index* i : schema::registry().indexes(source))
        if (!present.contains(i->name.toUpper()))
            return false;
    // Nor one it no longer has.
    for (const schema::Table* t : schema::registry().tables(source))
        for (const QString& name : schema::registry().indexesNoLongerMade(source, t->name))
            if (present.contains(name.toUpper()))
                return false;
    return true;
}

}  // namespace

Kind databaseKind(db::Connection& conn)
{
    if (!conn.tableExists(QStringLiteral("DATABASEID")))
        return Kind::NoKindTable;
    return conn.scalar(QStringLiteral("SELECT DATABASEID FROM DATABASEID WHERE DATABASEID = 'B'")).isValid() ? Kind::Main
                                                                                                            : Kind::Other;
}

QStringList missingStructure(db::Connection& conn)
{
    return missingIn(db::tableColumns(conn));
}

bool isCurrent(db::Connection& conn)
{
    const auto shapes = db::columnShapes(conn);
    const auto catalog = db::columnNames(shapes);
    return hasVersionRow(conn, catalog, kVersionTable, kMainDatabaseVersion) && missingIn(catalog).isEmpty() &&
           hasEveryIndex(conn) && shapeDifferences(shapes, DataSource::MovrelB).isEmpty();
}

bool isCapitalAllowanceCurrent(db::Connection& conn)
{
    const auto shapes = db::columnShapes(conn);
    return missingIn(db::columnNames(shapes), DataSource::MovrelCaB).isEmpty() &&
           hasEveryIndex(conn, DataSource::MovrelCaB) && keysLacking(conn, DataSource::MovrelCaB).isEmpty() &&
           shapeDifferences(shapes, DataSource::MovrelCaB).isEmpty();
}

bool isPartnershipCurrent(db::Connection& conn)
{
    const auto shapes = db::columnShapes(conn);
    const auto catalog = db::columnNames(shapes);
    return hasVersionRow(conn, catalog, QStringLiteral("VERSION"), kPartnershipMarks[1]) &&
           missingIn(catalog, DataSource::MovrelP).isEmpty() &&
           missingLinks(db::foreignKeys(conn), DataSource::MovrelP).isEmpty() &&
           keysLacking(conn, DataSource::MovrelP).isEmpty() && shapeDifferences(shapes, DataSource::MovrelP).isEmpty();
}

namespace {

// The registry's tables of a data source that give their rows a numbered key, which the
// database's table lacks (it has no key at all).
QStringList rowKeysLacking(db::Connection& conn, DataSource source)
{
    const QHash<QString, QStringList> present = db::primaryKeys(conn);
    const auto catalog = db::tableColumns(conn);
    QStringList lacking;
    for (const schema::Table* t : schema::registry().tables(source)) {
        const schema::Column* k = t->key.size() == 1 ? t->column(t->key.front()) : nullptr;
        if (k && k->numbered && catalog.contains(t->name.toUpper()) && !present.contains(t->name.toUpper()))
            lacking << t->name;
    }
    return lacking;
}

}  // namespace

bool lacksRowKeys(db::Connection& conn, DataSource source)
{
    return !rowKeysLacking(conn, source).isEmpty();
}

void giveRowKeys(db::Connection& conn, DataSource source)
{
    Outcome out;
    db::Transaction tx(conn);
    // Two workstations starting at once: the second finds the keys given.
    if (conn.dialect() == db::Dialect::PostgreSQL)
        conn.lockName(QStringLiteral("row keys of ") + schema::dsnName(source));
    const QStringList lacking = rowKeysLacking(conn, source);
    if (lacking.isEmpty()) {
        tx.commit();
        return;
    }
    Ctx c{conn, out, {}, {}};
    for (const QString& t : conn.tableNames())
        c.tables.insert(t.toUpper());
    for (const QString& name : lacking) {
        const schema::Table& registered = *schema::registry().find(source, name);
        const schema::Column& key = *registered.column(registered.key.front());
        const db::TableInfo have = db::describe(conn, name);
        if (have.hasColumn(key.name))
            throw db::DbError(QStringLiteral("The table %1 has a column %2 that is not its key: it cannot be given "
                                             "its key")
                                  .arg(name, key.name));
        if (conn.dialect() == db::Dialect::PostgreSQL) {
            // The server numbers the rows it holds as it adds the column.
            conn.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER GENERATED BY DEFAULT AS IDENTITY "
                                        "PRIMARY KEY")
                             .arg(name, key.name));
            continue;
        }
        // The embedded engine adds no key to a table: it is written anew with every column where
        // it stood, its defaults and indexes as they were, and the key last.
        schema::Table shape;
        shape.source = source;
        shape.name = name;
        db::Recordset defaults =
            conn.query(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?) ORDER BY cid"), {name});
        for (const db::ColumnInfo& col : have.columns) {
            schema::Column column{col.name.toUpper(), col.type};
            for (int r = 0; r < defaults.recordCount(); ++r)
                if (defaults.at(r, 0).toString().compare(col.name, Qt::CaseInsensitive) == 0 &&
                    !defaults.at(r, 1).isNull())
                    column.defaultValue = defaults.at(r, 1).toString();
            shape.columns.push_back(column);
        }
        shape.columns.push_back(key);
        shape.key = {key.name};
        QStringList indexes;
        db::Recordset ix = conn.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = "
                                                     "? COLLATE NOCASE AND sql IS NOT NULL"),
                                      {name});
        while (ix.next())
            indexes << ix.text(0);
        rebuild(c, shape, have);
        for (const QString& sql : indexes)
            conn.execute(sql);
    }
    tx.commit();
}

}  // namespace upgrade
