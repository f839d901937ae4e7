#include "platform/db_structure.h"

#include <QRegularExpression>

#include <algorithm>

namespace db {

namespace {

// The links of one table, or of every table (an empty name), by table.
QHash<QString, QStringList> linksOf(Connection& conn, const QString& table)
{
    QHash<QString, QStringList> out;
    if (conn.dialect() == Dialect::PostgreSQL) {
        Recordset rs = conn.query(
            QStringLiteral("SELECT t.relname AS child, a.attname AS child_column, p.relname AS parent, "
                           "pa.attname AS parent_column, CAST(c.confdeltype AS VARCHAR(1)) AS on_delete "
                           "FROM pg_constraint c "
                           "JOIN pg_class t ON t.oid = c.conrelid "
                           "JOIN pg_namespace n ON n.oid = t.relnamespace "
                           "JOIN pg_class p ON p.oid = c.confrelid "
                           "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
                           "JOIN pg_attribute pa ON pa.attrelid = c.confrelid AND pa.attnum = c.confkey[1] "
                           "WHERE c.contype = 'f' AND n.nspname = current_schema() AND (? = '' OR t.relname = ?)"),
            {table.toLower(), table.toLower()});
        while (rs.next())
            out[rs.text(0).toUpper()] << QStringLiteral("%1>%2(%3)%4")
                                             .arg(rs.text(1), rs.text(2), rs.text(3),
                                                  rs.text(4) == QLatin1String("c") ? QStringLiteral(" CASCADE")
                                                                                   : QString())
                                             .toUpper();
    } else {
        Recordset rs = conn.query(QStringLiteral("SELECT m.name AS child, f.* FROM sqlite_master m, "
                                                 "pragma_foreign_key_list(m.name) f WHERE m.type = 'table' "
                                                 "AND (? = '' OR m.name = ? COLLATE NOCASE)"),
                                  {table, table});
        while (rs.next())
            out[rs.text(QStringLiteral("child")).toUpper()]
                << QStringLiteral("%1>%2(%3)%4")
                       .arg(rs.text(QStringLiteral("from")), rs.text(QStringLiteral("table")), rs.text(QStringLiteral("to")),
                            rs.text(QStringLiteral("on_delete")).compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral(" CASCADE")
                                : QString())
                       .toUpper();
    }
    for (QStringList& links : out)
        links.sort();
    return out;
}

}  // namespace

bool TableInfo::hasColumn(const QString& c) const
{
    return column(c) != nullptr;
}

const ColumnInfo* TableInfo::column(const QString& c) const
{
    for (const ColumnInfo& info : columns)
        if (info.name.compare(c, Qt::CaseInsensitive) == 0)
            return &info;
    return nullptr;
}

QString normalType(const QString& typeArg)
{
    QString t = typeArg.simplified().toUpper();
    t.replace(QRegularExpression(QStringLiteral("\\s*\\(\\s*")), QStringLiteral("("));
    t.replace(QRegularExpression(QStringLiteral("\\s*\\)")), QStringLiteral(")"));
    t.replace(QRegularExpression(QStringLiteral("\\s*,\\s*")), QStringLiteral(","));
    if (t.startsWith(QLatin1String("CHARACTER VARYING")))
        t = QStringLiteral("VARCHAR") + t.mid(17);
    else if (t == QLatin1String("TIMESTAMP WITHOUT TIME ZONE"))
        t = QStringLiteral("TIMESTAMP");
    else if (t == QLatin1String("INT") || t == QLatin1String("INT4"))
        t = QStringLiteral("INTEGER");
    else if (t == QLatin1String("INT2"))
        t = QStringLiteral("SMALLINT");
    else if (t == QLatin1String("FLOAT8") || t == QLatin1String("DOUBLE"))
        t = QStringLiteral("DOUBLE PRECISION");
    return t;
}

TableInfo describe(Connection& conn, const QString& table)
{
    if (!isIdentifier(table))
        throw DbError(QStringLiteral("\"%1\" is not a table name").arg(table));
    TableInfo info;
    info.name = table;
    if (conn.dialect() == Dialect::PostgreSQL) {
        const QString name = table.toLower();
        Recordset rs = conn.query(QStringLiteral("SELECT column_name, data_type, character_maximum_length, is_identity "
                                                 "FROM information_schema.columns "
                                                 "WHERE table_schema = current_schema() AND table_name = ? "
                                                 "ORDER BY ordinal_position"),
                                  {name});
        while (rs.next()) {
            QString type = rs.text(1);
            if (!rs.isNull(QStringLiteral("character_maximum_length")))
                type += QStringLiteral("(%1)").arg(rs.text(2));
            info.columns.push_back({rs.text(0), normalType(type), false, rs.text(3) == QLatin1String("YES")});
        }
        Recordset keys = conn.query(QStringLiteral("SELECT kcu.column_name FROM information_schema.table_constraints tc "
                                                   "JOIN information_schema.key_column_usage kcu "
                                                   "ON kcu.constraint_name = tc.constraint_name "
                                                   "AND kcu.table_schema = tc.table_schema "
                                                   "WHERE tc.table_schema = current_schema() AND tc.table_name = ? "
                                                   "AND tc.constraint_type = 'PRIMARY KEY' ORDER BY kcu.ordinal_position"),
                                    {name});
        while (keys.next())
            info.key << keys.text(0).toUpper();
        Recordset ix = conn.query(QStringLiteral("SELECT i.relname FROM pg_index x "
                                                 "JOIN pg_class i ON i.oid = x.indexrelid "
                                                 "JOIN pg_class t ON t.oid = x.indrelid "
                                                 "JOIN pg_namespace n ON n.oid = t.relnamespace "
                                                 "WHERE n.nspname = current_schema() AND t.relname = ? "
                                                 "AND NOT x.indisprimary"),
                                  {name});
        while (ix.next())
            info.indexes << ix.text(0).toUpper();
    } else {
        Recordset rs = conn.query(
            QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
        std::vector<std::pair<int, QString>> keyOrder;
        while (rs.next()) {
            const int pk = static_cast<int>(rs.integer(QStringLiteral("pk")));
            info.columns.push_back({rs.text(0), normalType(rs.text(1)), pk > 0});
            if (pk > 0)
                keyOrder.emplace_back(pk, rs.text(0).toUpper());
        }
        std::sort(keyOrder.begin(), keyOrder.end());
        for (const auto& [order, name] : keyOrder)
            info.key << name;
        // Only the indexes made by CREATE INDEX: the engine's own (for a key) have no statement.
        Recordset ix = conn.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                 "AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"),
                                  {table});
        while (ix.next())
            info.indexes << ix.text(0).toUpper();
    }
    for (ColumnInfo& c : info.columns) {
        c.primaryKey = c.primaryKey || info.key.contains(c.name.toUpper());
        if (conn.dialect() != Dialect::PostgreSQL)
            c.numbered = info.key.size() == 1 && c.primaryKey && c.type == QLatin1String("INTEGER");
    }
    info.indexes.sort();
    info.foreignKeys = linksOf(conn, table).value(table.toUpper());
    return info;
}

QHash<QString, QStringList> primaryKeys(Connection& conn)
{
    QHash<QString, QStringList> out;
    Recordset rs;
    if (conn.dialect() == Dialect::PostgreSQL)
        rs = conn.query(QStringLiteral("SELECT t.relname, a.attname FROM pg_index x "
                                       "JOIN pg_class t ON t.oid = x.indrelid "
                                       "JOIN pg_namespace n ON n.oid = t.relnamespace "
                                       "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = ANY(x.indkey) "
                                       "WHERE x.indisprimary AND n.nspname = current_schema() "
                                       "ORDER BY t.relname, array_position(x.indkey::int2[], a.attnum)"));
    else
        rs = conn.query(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                       "WHERE m.type = 'table' AND p.pk > 0 ORDER BY m.name, p.pk"));
    while (rs.next())
        out[rs.text(0).toUpper()] << rs.text(1).toUpper();
    return out;
}

QHash<QString, QStringList> tableColumns(Connection& conn)
{
    QHash<QString, QStringList> out;
    Recordset rs = conn.dialect() == Dialect::PostgreSQL
                       ? conn.query(QStringLiteral("SELECT c.table_name, c.column_name FROM information_schema.columns c "
                                                   "JOIN information_schema.tables t ON t.table_schema = c.table_schema "
                                                   "AND t.table_name = c.table_name AND t.table_type = 'BASE TABLE' "
                                                   "WHERE c.table_schema = current_schema()"))
                       : conn.query(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                                   "WHERE m.type = 'table'"));
    for (int r = 0; r < rs.recordCount(); ++r)
        out[rs.at(r, 0).toString().toUpper()] << rs.at(r, 1).toString().toUpper();
    return out;
}

QSet<QString> indexNames(Connection& conn)
{
    const Recordset rs =
        conn.dialect() == Dialect::PostgreSQL
            ? conn.query(QStringLiteral("SELECT i.relname FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                                        "JOIN pg_namespace n ON n.oid = i.relnamespace "
                                        "WHERE n.nspname = current_schema() AND NOT x.indisprimary"))
            : conn.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
    QSet<QString> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.insert(rs.at(r, 0).toString().toUpper());
    return out;
}

QHash<QString, QStringList> foreignKeys(Connection& conn)
{
    return linksOf(conn, QString());
}

QString ForeignObject::description() const
{
    QString text = name.isEmpty() ? kind : kind + QLatin1Char(' ') + name;
    if (!table.isEmpty())
        text += QStringLiteral(" on ") + table;
    if (!dependents.isEmpty())
        text += QStringLiteral(" (with what calls it: %1)").arg(dependents.join(QStringLiteral("; ")));
    return text;
}

namespace {

// A name read from the database, as an identifier of a statement: in double quotes, a quote
// inside doubled, whatever it holds.
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The schemas of a server database that hold what its owners made: every one but the server's
// own catalogs and the temporary schemas of other sessions.
const char* const kUserSchemas = "n.nspname <> 'information_schema' AND n.nspname !~ '^pg_'";

// An object an extension installed belongs to the server's software, not to the database brought
// in: it cannot be dropped on its own, and the extension is the server administrator's affair.
QString notOfAnExtension(const char* catalog, const char* oid)
{
    return QStringLiteral(
               "NOT EXISTS (SELECT 1 FROM pg_depend e WHERE e.classid = '%1'::regclass "
               "AND e.objid = %2 AND e.deptype = 'e')")
        .arg(QLatin1String(catalog), QLatin1String(oid));
}

// What a server database holds that runs or rewrites statements, in the order it is dropped:
// event triggers first (they would run at the drops themselves), then what hangs on tables, then
// views, and the functions last, once nothing of the program's still names them.
std::vector<ForeignObject> serverObjects(Connection& conn)
{
    std::vector<ForeignObject> out;
    const QString current = conn.scalar(QStringLiteral("SELECT current_schema()")).toString();
    // A table of the schema the program works in by its name alone, as a message names it; one
    // of another schema with that schema before it.
    const auto shown = [&](const QString& schemaName, const QString& name) {
        return schemaName == current ? name : schemaName + QLatin1Char('.') + name;
    };
    const auto qualified = [](const QString& schemaName, const QString& name) {
        return quotedName(schemaName) + QLatin1Char('.') + quotedName(name);
    };
    const QString schemas = QString::fromLatin1(kUserSchemas);
    // What hangs on a table, from its catalog (its row there named o): its name, its table's
    // schema and name; `drop` drops it by its name and its table.
    const auto onTables = [&](const char* kind, const char* catalog, const char* name, const char* table,
                              const char* only, const char* drop) {
        Recordset rs = conn.query(QStringLiteral("SELECT o.%2, n.nspname, c.relname FROM %1 o "
                                                 "JOIN pg_class c ON c.oid = o.%3 "
                                                 "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                 "WHERE %4 AND %5 AND %6 ORDER BY n.nspname, o.%2")
                                      .arg(QLatin1String(catalog), QLatin1String(name), QLatin1String(table),
                                           QLatin1String(only), schemas, notOfAnExtension(catalog, "o.oid")));
        while (rs.next())
            out.push_back({QString::fromLatin1(kind),
                           rs.text(0),
                           shown(rs.text(1), rs.text(2)),
                           QString::fromLatin1(drop).arg(quotedName(rs.text(0)), qualified(rs.text(1), rs.text(2))),
                           {}});
    };

    // An event trigger runs at every change of the structure of the whole database.
    Recordset events = conn.query(QStringLiteral("SELECT t.evtname FROM pg_event_trigger t WHERE %1 ORDER BY t.evtname")
                                      .arg(notOfAnExtension("pg_event_trigger", "t.oid")));
    while (events.next())
        out.push_back({QStringLiteral("event trigger"),
                       events.text(0),
                       {},
                       QStringLiteral("DROP EVENT TRIGGER IF EXISTS %1").arg(quotedName(events.text(0))),
                       {}});

    // The server's own triggers (those that keep the links between tables) are internal.
    onTables("trigger", "pg_trigger", "tgname", "tgrelid", "NOT o.tgisinternal", "DROP TRIGGER IF EXISTS %1 ON %2");
    // A rule rewrites a statement on a table into others (ON INSERT ... DO ALSO UPDATE ...); the
    // rule that makes a view what it is is not listed here, and goes with its view.
    onTables("rule", "pg_rewrite", "rulename", "ev_class", "o.rulename <> '_RETURN'", "DROP RULE IF EXISTS %1 ON %2");
    // A policy adds its own conditions to every statement on its table; row security, switched
    // on without one, hides every row from whoever does not own the table.
    onTables("policy", "pg_policy", "polname", "polrelid", "TRUE", "DROP POLICY IF EXISTS %1 ON %2");
    Recordset secured = conn.query(QStringLiteral("SELECT c.relname, n.nspname FROM pg_class c "
                                                  "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                  "WHERE (c.relrowsecurity OR c.relforcerowsecurity) AND %1 "
                                                  "ORDER BY n.nspname, c.relname")
                                       .arg(schemas));
    while (secured.next())
        out.push_back({QStringLiteral("row security"),
                       {},
                       shown(secured.text(1), secured.text(0)),
                       QStringLiteral("ALTER TABLE %1 NO FORCE ROW LEVEL SECURITY, DISABLE ROW LEVEL SECURITY")
                           .arg(qualified(secured.text(1), secured.text(0))),
                       {}});

    // Views of every kind stand where the program expects a table: a view, a materialized view
    // (whose refresh runs its query), a foreign table (read from somewhere else).
    Recordset views = conn.query(QStringLiteral("SELECT c.relname, n.nspname, CAST(c.relkind AS VARCHAR(1)) "
                                                "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                "WHERE c.relkind IN ('v', 'm', 'f') AND %1 AND %2 "
                                                "ORDER BY n.nspname, c.relname")
                                     .arg(schemas, notOfAnExtension("pg_class", "c.oid")));
    while (views.next()) {
        const QString kind = views.text(2) == QLatin1String("m")   ? QStringLiteral("materialized view")
                             : views.text(2) == QLatin1String("f") ? QStringLiteral("foreign table")
                                                                   : QStringLiteral("view");
        // CASCADE: a view built on this one goes with it (and is listed, and passed over, itself).
        out.push_back({kind,
                       shown(views.text(1), views.text(0)),
                       {},
                       QStringLiteral("DROP %1 IF EXISTS %2 CASCADE")
                           .arg(kind.toUpper(), qualified(views.text(1), views.text(0))),
                       {}});
    }

    // Every function, procedure and aggregate of the database's schemas: the program makes none,
    // and one behind a column's default, a check, an index or an operator runs inside the
    // program's own statements (one named like a built-in function can stand in its place).
    Recordset routines = conn.query(QStringLiteral("SELECT p.oid, CAST(CAST(p.oid AS regprocedure) AS TEXT), "
                                                   "CAST(p.prokind AS VARCHAR(1)) FROM pg_proc p "
                                                   "JOIN pg_namespace n ON n.oid = p.pronamespace "
                                                   "WHERE %1 AND %2 ORDER BY n.nspname, p.proname, p.oid")
                                        .arg(schemas, notOfAnExtension("pg_proc", "p.oid")));
    while (routines.next()) {
        const QString kind = routines.text(2);
        // The signature as the server spells it (its names quoted where they need it, with their
        // schema where the search path would not find them) names it in the drop; CASCADE drops
        // what calls it with it.
        ForeignObject o{kind == QLatin1String("p")   ? QStringLiteral("procedure")
                        : kind == QLatin1String("a") ? QStringLiteral("aggregate")
                                                     : QStringLiteral("function"),
                        routines.text(1),
                        {},
                        QStringLiteral("DROP ROUTINE IF EXISTS %1 CASCADE").arg(routines.text(1)),
                        {}};
        // What goes with it, named: a default, a check, an index, an operator that calls it (the
        // triggers, rules and views that call it are named on their own).
        Recordset uses = conn.query(QStringLiteral("SELECT DISTINCT pg_describe_object(d.classid, d.objid, d.objsubid) "
                                                   "FROM pg_depend d WHERE d.refclassid = 'pg_proc'::regclass "
                                                   "AND d.refobjid = ? AND d.deptype = 'n' "
                                                   "AND d.classid NOT IN ('pg_proc'::regclass, 'pg_trigger'::regclass, "
                                                   "'pg_rewrite'::regclass, 'pg_policy'::regclass, "
                                                   "'pg_event_trigger'::regclass) ORDER BY 1"),
                                    {routines.value(0).toLongLong()});
        while (uses.next())
            o.dependents << uses.text(0);
        out.push_back(std::move(o));
    }
    return out;
}

}  // namespace

std::vector<ForeignObject> foreignObjects(Connection& conn)
{
    if (conn.dialect() == Dialect::PostgreSQL)
        return serverObjects(conn);
    std::vector<ForeignObject> out;
    Recordset rs =
        conn.query(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master "
                                  "WHERE type IN ('trigger', 'view') ORDER BY type, name"));
    while (rs.next()) {
        const bool trigger = rs.text(0) == QLatin1String("trigger");
        out.push_back({trigger ? QStringLiteral("trigger") : QStringLiteral("view"),
                       rs.text(1),
                       trigger ? rs.text(2) : QString(),
                       QStringLiteral("DROP %1 IF EXISTS %2").arg(trigger ? "TRIGGER" : "VIEW", quotedName(rs.text(1))),
                       {}});
    }
    return out;
}

std::vector<ForeignObject> dropForeignObjects(Connection& conn)
{
    const std::vector<ForeignObject> found = foreignObjects(conn);
    if (found.empty())
        return found;
    Transaction tx(conn);
    for (const ForeignObject& o : found)
        conn.execute(o.drop);
    tx.commit();
    return found;
}

}  // namespace db
