#include "platform/db/db_structure.h"

#include "platform/db/schema.h"
#include "platform/db/server_session.h"

#include <QRegularExpression>

#include <algorithm>

// Every question below to a server's catalog runs under the catalog's own search path
// (CatalogPath) and names each operator, function and type by the catalog's schema, each literal
// with its type: nothing the database holds can be chosen in their place.
#define EQ " OPERATOR(pg_catalog.=) "
#define NE " OPERATOR(pg_catalog.<>) "

namespace db {

namespace {

// The links of one table, or of every table (an empty name), by table.
QHash<QString, QStringList> linksOf(Connection& conn, const QString& table)
{
    QHash<QString, QStringList> out;
    if (conn.dialect() == Dialect::PostgreSQL) {
        Recordset rs = conn.query(
            QStringLiteral("SELECT t.relname AS child, a.attname AS child_column, p.relname AS parent, "
                           "pa.attname AS parent_column, CAST(c.confdeltype AS pg_catalog.text) AS on_delete "
                           "FROM pg_catalog.pg_constraint c "
                           "JOIN pg_catalog.pg_class t ON t.oid" EQ "c.conrelid "
                           "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "t.relnamespace "
                           "JOIN pg_catalog.pg_class p ON p.oid" EQ "c.confrelid "
                           "JOIN pg_catalog.pg_attribute a ON a.attrelid" EQ "c.conrelid AND a.attnum" EQ "c.conkey[1] "
                           "JOIN pg_catalog.pg_attribute pa ON pa.attrelid" EQ "c.confrelid AND pa.attnum" EQ
                           "c.confkey[1] WHERE c.contype" EQ "CAST('f' AS pg_catalog.\"char\") AND n.nspname" EQ "%1 "
                           "AND (CAST(? AS pg_catalog.text)" EQ "CAST('' AS pg_catalog.text) OR t.relname" EQ
                           "CAST(? AS pg_catalog.name))")
                .arg(officeSchemaLiteral()),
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
    // Made once: the start reads the type of every column of every table. A type without
    // parentheses or commas has no blanks around them to take out.
    static const QRegularExpression openParen(QStringLiteral("\\s*\\(\\s*"));
    static const QRegularExpression closeParen(QStringLiteral("\\s*\\)"));
    static const QRegularExpression commaBlanks(QStringLiteral("\\s*,\\s*"));
    if (t.contains(QLatin1Char('(')) || t.contains(QLatin1Char(')')) || t.contains(QLatin1Char(','))) {
        t.replace(openParen, QStringLiteral("("));
        t.replace(closeParen, QStringLiteral(")"));
        t.replace(commaBlanks, QStringLiteral(","));
    }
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

namespace {

// The first column of every row of `rs`, in capitals.
QStringList namesIn(Recordset& rs)
{
    QStringList names;
    while (rs.next())
        names << rs.text(0).toUpper();
    return names;
}

// The columns, the key and the indexes of a table on the server, as its catalog lists them.
void describeServerTable(Connection& conn, const QString& table, TableInfo& info)
{
    const QString name = table.toLower();
    // The type with its width or precision, as the catalog spells it.
    Recordset rs = conn.query(
        QStringLiteral("SELECT a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                       "a.attidentity" NE "CAST('' AS pg_catalog.\"char\") "
                       "FROM pg_catalog.pg_attribute a "
                       "JOIN pg_catalog.pg_class c ON c.oid" EQ "a.attrelid "
                       "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
                       "WHERE n.nspname" EQ "%1 AND c.relname" EQ "CAST(? AS pg_catalog.name) "
                       "AND c.relkind" EQ "ANY (CAST('{r,p}' AS pg_catalog.\"char\"[])) "
                       "AND a.attnum OPERATOR(pg_catalog.>) CAST(0 AS pg_catalog.int2) AND NOT a.attisdropped "
                       "ORDER BY a.attnum")
            .arg(officeSchemaLiteral()),
        {name});
    while (rs.next())
        info.columns.push_back({rs.text(0), normalType(rs.text(1)), false, rs.value(3).toBool(), rs.value(2).toBool()});
    Recordset keys = conn.query(
        QStringLiteral("SELECT a.attname FROM pg_catalog.pg_index x "
                       "JOIN pg_catalog.pg_class t ON t.oid" EQ "x.indrelid "
                       "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "t.relnamespace "
                       "JOIN pg_catalog.pg_attribute a ON a.attrelid" EQ "x.indrelid AND a.attnum" EQ "ANY (x.indkey) "
                       "WHERE x.indisprimary AND n.nspname" EQ "%1 AND t.relname" EQ "CAST(? AS pg_catalog.name) "
                       "ORDER BY pg_catalog.array_position(CAST(x.indkey AS pg_catalog.int2[]), a.attnum)")
            .arg(officeSchemaLiteral()),
        {name});
    info.key << namesIn(keys);
    Recordset ix = conn.query(QStringLiteral("SELECT i.relname FROM pg_catalog.pg_index x "
                                             "JOIN pg_catalog.pg_class i ON i.oid" EQ "x.indexrelid "
                                             "JOIN pg_catalog.pg_class t ON t.oid" EQ "x.indrelid "
                                             "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "t.relnamespace "
                                             "WHERE n.nspname" EQ "%1 AND t.relname" EQ "CAST(? AS pg_catalog.name) "
                                             "AND NOT x.indisprimary")
                                  .arg(officeSchemaLiteral()),
                              {name});
    info.indexes << namesIn(ix);
}

// The same of a table of an embedded file.
void describeFileTable(Connection& conn, const QString& table, TableInfo& info)
{
    Recordset rs =
        conn.query(QStringLiteral("SELECT name, type, pk, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"), {table});
    std::vector<std::pair<int, QString>> keyOrder;
    while (rs.next()) {
        const int pk = static_cast<int>(rs.integer(QStringLiteral("pk")));
        info.columns.push_back({rs.text(0), normalType(rs.text(1)), pk > 0, false, rs.value(3).toLongLong() != 0});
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
    info.indexes << namesIn(ix);
}

}  // namespace

TableInfo describe(Connection& conn, const QString& table)
{
    if (!isIdentifier(table))
        throw DbError(QStringLiteral("\"%1\" is not a table name").arg(table));
    const CatalogPath path(conn);
    TableInfo info;
    info.name = table;
    if (conn.dialect() == Dialect::PostgreSQL)
        describeServerTable(conn, table, info);
    else
        describeFileTable(conn, table, info);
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
    const CatalogPath path(conn);
    QHash<QString, QStringList> out;
    Recordset rs;
    if (conn.dialect() == Dialect::PostgreSQL)
        rs = conn.query(
            QStringLiteral("SELECT t.relname, a.attname FROM pg_catalog.pg_index x "
                           "JOIN pg_catalog.pg_class t ON t.oid" EQ "x.indrelid "
                           "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "t.relnamespace "
                           "JOIN pg_catalog.pg_attribute a ON a.attrelid" EQ "x.indrelid AND a.attnum" EQ "ANY (x.indkey) "
                           "WHERE x.indisprimary AND n.nspname" EQ "%1 "
                           "ORDER BY t.relname, pg_catalog.array_position(CAST(x.indkey AS pg_catalog.int2[]), a.attnum)")
                .arg(officeSchemaLiteral()));
    else
        rs = conn.query(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                       "WHERE m.type = 'table' AND p.pk > 0 ORDER BY m.name, p.pk"));
    while (rs.next())
        out[rs.text(0).toUpper()] << rs.text(1).toUpper();
    return out;
}

QHash<QString, std::vector<ColumnInfo>> columnShapes(Connection& conn)
{
    const CatalogPath path(conn);
    QHash<QString, std::vector<ColumnInfo>> out;
    Recordset rs = conn.dialect() == Dialect::PostgreSQL
                       ? conn.query(QStringLiteral("SELECT c.relname, a.attname, "
                                                   "pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull "
                                                   "FROM pg_catalog.pg_attribute a "
                                                   "JOIN pg_catalog.pg_class c ON c.oid" EQ "a.attrelid "
                                                   "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
                                                   "WHERE n.nspname" EQ "%1 "
                                                   "AND c.relkind" EQ "ANY (CAST('{r,p}' AS pg_catalog.\"char\"[])) "
                                                   "AND a.attnum OPERATOR(pg_catalog.>) CAST(0 AS pg_catalog.int2) "
                                                   "AND NOT a.attisdropped ORDER BY c.relname, a.attnum")
                                        .arg(officeSchemaLiteral()))
                       : conn.query(QStringLiteral("SELECT m.name, p.name, p.type, p.\"notnull\" FROM sqlite_master m, "
                                                   "pragma_table_info(m.name) p WHERE m.type = 'table' ORDER BY m.name, p.cid"));
    while (rs.next()) {
        ColumnInfo c;
        c.name = rs.text(1).toUpper();
        c.type = normalType(rs.text(2));
        c.notNull = rs.value(3).toBool() || rs.value(3).toLongLong() != 0;
        out[rs.text(0).toUpper()].push_back(std::move(c));
    }
    return out;
}

QHash<QString, QStringList> tableColumns(Connection& conn)
{
    return columnNames(columnShapes(conn));
}

QHash<QString, QStringList> columnNames(const QHash<QString, std::vector<ColumnInfo>>& shapes)
{
    QHash<QString, QStringList> out;
    for (auto it = shapes.constBegin(); it != shapes.constEnd(); ++it) {
        QStringList& names = out[it.key()];
        for (const ColumnInfo& c : it.value())
            names << c.name;
    }
    return out;
}

QSet<QString> indexNames(Connection& conn)
{
    const CatalogPath path(conn);
    const Recordset rs =
        conn.dialect() == Dialect::PostgreSQL
            ? conn.query(QStringLiteral("SELECT i.relname FROM pg_catalog.pg_index x "
                                        "JOIN pg_catalog.pg_class i ON i.oid" EQ "x.indexrelid "
                                        "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "i.relnamespace "
                                        "WHERE n.nspname" EQ "%1 AND NOT x.indisprimary")
                             .arg(officeSchemaLiteral()))
            : conn.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
    QSet<QString> out;
    for (int r = 0; r < rs.recordCount(); ++r)
        out.insert(rs.at(r, 0).toString().toUpper());
    return out;
}

QHash<QString, QStringList> foreignKeys(Connection& conn)
{
    const CatalogPath path(conn);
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
const char* const kUserSchemas =
    "n.nspname" NE "CAST('information_schema' AS pg_catalog.name) "
    "AND n.nspname OPERATOR(pg_catalog.!~) CAST('^pg_' AS pg_catalog.text)";
// The same with what was added to the server's own catalogs after the server was made (the
// catalogs' own objects are numbered below 16384): a function there under a built-in's name but
// of other argument types stands in the built-in's place wherever its types fit better, with the
// catalog searched first.
const char* const kUserSchemasAndCatalogAdditions =
    "((n.nspname" NE "CAST('information_schema' AS pg_catalog.name) "
    "AND n.nspname OPERATOR(pg_catalog.!~) CAST('^pg_' AS pg_catalog.text)) OR "
    "(n.nspname" EQ "ANY (CAST('{pg_catalog,information_schema}' AS pg_catalog.name[])) "
    "AND %1 OPERATOR(pg_catalog.>=) CAST(16384 AS pg_catalog.oid)))";

// The default a column is declared with, by table and column (upper case), over every data
// source: a table of the same name in two databases is declared alike.
const QHash<QString, QStringList>& declaredDefaults()
{
    static const QHash<QString, QStringList> defaults = [] {
        QHash<QString, QStringList> out;
        for (schema::DataSource source : schema::allDataSources())
            for (const schema::Table* t : schema::registry().tables(source))
                for (const schema::Column& c : t->columns)
                    if (!c.defaultValue.isEmpty())
                        out[t->name.toUpper() + QLatin1Char('.') + c.name.toUpper()] << c.defaultValue;
        return out;
    }();
    return defaults;
}

// The columns the schema declares, by table and column (upper case), over every data source.
const QHash<QString, const schema::Column*>& declaredColumns()
{
    static const QHash<QString, const schema::Column*> columns = [] {
        QHash<QString, const schema::Column*> out;
        for (schema::DataSource source : schema::allDataSources())
            for (const schema::Table* t : schema::registry().tables(source))
                for (const schema::Column& c : t->columns)
                    out.insert(t->name.toUpper() + QLatin1Char('.') + c.name.toUpper(), &c);
        return out;
    }();
    return columns;
}

// A default's expression without the casts and brackets an engine adds when it keeps it
// ("'N'::character varying", "(-1)"): what the schema declares it as.
QString bareDefault(QString expression)
{
    static const QRegularExpression cast(QStringLiteral("::[a-z ]+(\\([0-9, ]*\\))?$"));
    expression = expression.trimmed();
    for (;;) {
        const QString before = expression;
        expression.remove(cast);
        expression = expression.trimmed();
        if (expression.startsWith(QLatin1Char('(')) && expression.endsWith(QLatin1Char(')')))
            expression = expression.mid(1, expression.size() - 2).trimmed();
        if (expression == before)
            return expression;
    }
}

// Whether a column's default is the one the schema declares for it; `declared` gets that one
// (empty when the schema declares none).
bool defaultIsDeclared(const QString& table, const QString& column, const QString& expression, QString* declared)
{
    const QStringList wanted = declaredDefaults().value(table.toUpper() + QLatin1Char('.') + column.toUpper());
    if (declared)
        *declared = wanted.value(0);
    for (const QString& w : wanted)
        if (bareDefault(w) == bareDefault(expression))
            return true;
    return false;
}

// An object an extension installed belongs to the server's software, not to the database brought
// in: it cannot be dropped on its own, and the extension is the server administrator's affair.
QString notOfAnExtension(const char* catalog, const char* oid)
{
    return QStringLiteral(
               "NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend e WHERE e.classid" EQ
               "CAST('pg_catalog.%1' AS pg_catalog.regclass) "
               "AND e.objid" EQ "%2 AND e.deptype" EQ "CAST('e' AS pg_catalog.\"char\"))")
        .arg(QLatin1String(catalog), QLatin1String(oid));
}

// The server database's objects found so far, in the order they are dropped, and how a message
// names the table one hangs on.
struct ServerObjects {
    explicit ServerObjects(Connection& c) : conn(c) {}

    Connection& conn;
    // The schema the program works in (under the catalog's path the current one is the catalog).
    QString current = QString::fromLatin1(kOfficeSchema);
    QString schemas = QString::fromLatin1(kUserSchemas);
    std::vector<ForeignObject> out;

    // A table of the schema the program works in by its name alone, as a message names it; one
    // of another schema with that schema before it.
    QString shown(const QString& schemaName, const QString& name) const
    {
        return schemaName == current ? name : schemaName + QLatin1Char('.') + name;
    }
    static QString qualified(const QString& schemaName, const QString& name)
    {
        return quotedName(schemaName) + QLatin1Char('.') + quotedName(name);
    }

    // What hangs on a table, from its catalog (its row there named o): its name, its table's
    // schema and name; `drop` drops it by its name and its table.
    void onTables(const char* kind, const char* catalog, const char* name, const char* table, const char* only,
                  const char* drop)
    {
        Recordset rs = conn.query(QStringLiteral("SELECT o.%2, n.nspname, c.relname FROM pg_catalog.%1 o "
                                                 "JOIN pg_catalog.pg_class c ON c.oid" EQ "o.%3 "
                                                 "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
                                                 "WHERE %4 AND %5 AND %6 ORDER BY n.nspname, o.%2")
                                      .arg(QLatin1String(catalog), QLatin1String(name), QLatin1String(table),
                                           QLatin1String(only), schemas, notOfAnExtension(catalog, "o.oid")));
        while (rs.next())
            out.push_back({QString::fromLatin1(kind),
                           rs.text(0),
                           shown(rs.text(1), rs.text(2)),
                           QString::fromLatin1(drop).arg(quotedName(rs.text(0)), qualified(rs.text(1), rs.text(2))),
                           {}});
    }

    // An object known by its name alone, the first column of `sql`'s rows; `drop` drops it by
    // that name.
    void byName(const char* kind, const QString& sql, const char* drop)
    {
        Recordset rs = conn.query(sql);
        while (rs.next())
            out.push_back(
                {QString::fromLatin1(kind), rs.text(0), {}, QString::fromLatin1(drop).arg(quotedName(rs.text(0))), {}});
    }

    // What works on the whole database: event triggers, settings, publications, subscriptions.
    void findDatabaseWide()
    {
        // An event trigger runs at every change of the structure of the whole database, the sweep's
        // own among them: every one goes first, one an extension was given as well (taken out of
        // it in the same step), so that none is left to run at the sweep's later statements.
        Recordset events = conn.query(QStringLiteral(
            "SELECT t.evtname, x.extname FROM pg_catalog.pg_event_trigger t "
            "LEFT JOIN pg_catalog.pg_depend e ON e.classid" EQ "CAST('pg_catalog.pg_event_trigger' AS pg_catalog.regclass) "
            "AND e.objid" EQ "t.oid AND e.deptype" EQ "CAST('e' AS pg_catalog.\"char\") "
            "LEFT JOIN pg_catalog.pg_extension x ON x.oid" EQ "e.refobjid ORDER BY t.evtname"));
        while (events.next()) {
            const QString name = quotedName(events.text(0));
            ForeignObject o{QStringLiteral("event trigger"), events.text(0), {},
                            QStringLiteral("DROP EVENT TRIGGER IF EXISTS %1").arg(name), {}};
            if (!events.text(1).isEmpty())
                o.before << QStringLiteral("ALTER EXTENSION %1 DROP EVENT TRIGGER %2").arg(quotedName(events.text(1)), name);
            out.push_back(std::move(o));
        }

        // The database's own settings and its roles' settings in it (ALTER DATABASE ... SET, ALTER ROLE
        // ... IN DATABASE ... SET) apply to every session that starts on it: a search path, a library
        // to load, a role to become. The program's sessions pin their search path over them
        // (server_session.h); the rest goes.
        const QString database = conn.scalar(QStringLiteral("SELECT pg_catalog.current_database()")).toString();
        Recordset settings =
            conn.query(QStringLiteral("SELECT s.setrole, r.rolname, "
                                      "pg_catalog.array_to_string(s.setconfig, CAST(', ' AS pg_catalog.text)) "
                                      "FROM pg_catalog.pg_db_role_setting s "
                                      "JOIN pg_catalog.pg_database d ON d.oid" EQ "s.setdatabase "
                                      "LEFT JOIN pg_catalog.pg_roles r ON r.oid" EQ "s.setrole "
                                      "WHERE d.datname" EQ "pg_catalog.current_database() ORDER BY s.setrole"));
        while (settings.next()) {
            const bool ofDatabase = settings.value(0).toLongLong() == 0;
            out.push_back({ofDatabase ? QStringLiteral("database setting") : QStringLiteral("role setting"),
                           ofDatabase ? settings.text(2) : settings.text(1) + QStringLiteral(": ") + settings.text(2),
                           {},
                           ofDatabase ? QStringLiteral("ALTER DATABASE %1 RESET ALL").arg(quotedName(database))
                                      : QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET ALL")
                                            .arg(quotedName(settings.text(1)), quotedName(database)),
                           {}});
        }

        // A publication sends the tables' changes elsewhere, and one of every table makes each delete
        // on a table without a key fail.
        byName("publication", QStringLiteral("SELECT p.pubname FROM pg_catalog.pg_publication p ORDER BY p.pubname"),
               "DROP PUBLICATION IF EXISTS %1");

        // A subscription writes rows from another server into the tables. It is let go of its slot
        // there first (which is the other server's to remove), so that it goes without reaching it.
        Recordset subscriptions = conn.query(QStringLiteral(
            "SELECT s.subname FROM pg_catalog.pg_subscription s JOIN pg_catalog.pg_database d ON d.oid" EQ "s.subdbid "
            "WHERE d.datname" EQ "pg_catalog.current_database() ORDER BY s.subname"));
        while (subscriptions.next()) {
            const QString name = quotedName(subscriptions.text(0));
            out.push_back({QStringLiteral("subscription"),
                           subscriptions.text(0),
                           {},
                           QStringLiteral("DROP SUBSCRIPTION IF EXISTS %1").arg(name),
                           {},
                           {QStringLiteral("ALTER SUBSCRIPTION %1 DISABLE").arg(name),
                            QStringLiteral("ALTER SUBSCRIPTION %1 SET (slot_name = NONE)").arg(name)}});
        }
    }

    // What hangs on a table and changes what a statement on it does or may write.
    void findOnTables()
    {
        // The server's own triggers (those that keep the links between tables) are internal.
        onTables("trigger", "pg_trigger", "tgname", "tgrelid", "NOT o.tgisinternal", "DROP TRIGGER IF EXISTS %1 ON %2");
        // A rule rewrites a statement on a table into others (ON INSERT ... DO ALSO UPDATE ...); the
        // rule that makes a view what it is is not listed here, and goes with its view.
        onTables("rule", "pg_rewrite", "rulename", "ev_class", "o.rulename" NE "CAST('_RETURN' AS pg_catalog.name)",
                 "DROP RULE IF EXISTS %1 ON %2");
        // A policy adds its own conditions to every statement on its table; row security, switched
        // on without one, hides every row from whoever does not own the table.
        onTables("policy", "pg_policy", "polname", "polrelid", "TRUE", "DROP POLICY IF EXISTS %1 ON %2");
        Recordset secured = conn.query(QStringLiteral("SELECT c.relname, n.nspname FROM pg_catalog.pg_class c "
                                                      "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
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
    }

    // The rows of `sql`, a query of the tables of the database's own schemas (those two
    // conditions its %1 and %2), none of an extension.
    Recordset ofOwnTables(const char* sql) const
    {
        return conn.query(QString::fromLatin1(sql).arg(schemas, notOfAnExtension("pg_class", "c.oid")));
    }

    // The rows of `sql`, a query of a catalog's objects of the database's own (its %1 what the
    // database added, by the object's `oid`, and %2 none of an extension).
    Recordset ofOwnObjects(const char* sql, const char* catalog, const char* oid) const
    {
        return conn.query(
            QString::fromLatin1(sql).arg(QString::fromLatin1(kUserSchemasAndCatalogAdditions).arg(QLatin1String(oid)),
                                         notOfAnExtension(catalog, oid)));
    }

    // A part of a table its row names (its second and third columns the table's schema and
    // name), which `change` of the table removes or sets back.
    void onTable(const QString& kind, const QString& name, const Recordset& rs, const QString& change)
    {
        out.push_back({kind,
                       name,
                       shown(rs.text(1), rs.text(2)),
                       QStringLiteral("ALTER TABLE ") + qualified(rs.text(1), rs.text(2)) + QLatin1Char(' ') + change,
                       {}});
    }

    // Tables that hang on the office's own: a child of one (INHERITS), whose rows a question of
    // the parent reads as its own, and a partition of one; each let go of its parent and kept
    // on its own, where the program never reads it.
    void findInheritingTables()
    {
        Recordset rs = conn.query(
            QStringLiteral("SELECT c.relname, cn.nspname, p.relname, c.relispartition FROM pg_catalog.pg_inherits i "
                           "JOIN pg_catalog.pg_class c ON c.oid" EQ "i.inhrelid "
                           "JOIN pg_catalog.pg_namespace cn ON cn.oid" EQ "c.relnamespace "
                           "JOIN pg_catalog.pg_class p ON p.oid" EQ "i.inhparent "
                           "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "p.relnamespace "
                           "WHERE n.nspname" EQ "%1 AND c.relkind" EQ "ANY (CAST('{r,p,f}' AS pg_catalog.\"char\"[])) "
                           "ORDER BY p.relname, cn.nspname, c.relname")
                .arg(officeSchemaLiteral()));
        while (rs.next()) {
            const bool partition = rs.value(3).toBool();
            const QString child = qualified(rs.text(1), rs.text(0));
            const QString parent = qualified(current, rs.text(2));
            out.push_back({partition ? QStringLiteral("partition") : QStringLiteral("table inheriting"),
                           shown(rs.text(1), rs.text(0)),
                           rs.text(2),
                           partition ? QStringLiteral("ALTER TABLE %1 DETACH PARTITION %2").arg(parent, child)
                                     : QStringLiteral("ALTER TABLE %1 NO INHERIT %2").arg(child, parent),
                           {}});
        }
    }

    // What the office's columns were given besides their type: an identity the schema does not
    // declare (or one that refuses a row's own key), a collation other than the default.
    void findColumnParts()
    {
        Recordset identities = conn.query(
            QStringLiteral("SELECT a.attname, n.nspname, c.relname, CAST(a.attidentity AS pg_catalog.text) "
                           "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_class c ON c.oid" EQ "a.attrelid "
                           "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
                           "WHERE n.nspname" EQ "%1 AND a.attidentity" NE "CAST('' AS pg_catalog.\"char\") "
                           "AND a.attnum OPERATOR(pg_catalog.>) CAST(0 AS pg_catalog.int2) AND NOT a.attisdropped "
                           "ORDER BY c.relname, a.attnum")
                .arg(officeSchemaLiteral()));
        while (identities.next()) {
            const schema::Column* declared =
                declaredColumns().value(identities.text(2).toUpper() + QLatin1Char('.') + identities.text(0).toUpper());
            const bool numbered = declared && declared->numbered;
            if (numbered && identities.text(3) == QLatin1String("d"))
                continue;
            const QString column = quotedName(identities.text(0));
            onTable(numbered ? QStringLiteral("identity that refuses a row's own key")
                             : QStringLiteral("identity column"),
                    identities.text(0), identities,
                    numbered ? QStringLiteral("ALTER COLUMN %1 SET GENERATED BY DEFAULT").arg(column)
                             : QStringLiteral("ALTER COLUMN %1 DROP IDENTITY IF EXISTS").arg(column));
        }
        Recordset collations = conn.query(
            QStringLiteral("SELECT a.attname, n.nspname, c.relname, pg_catalog.format_type(a.atttypid, a.atttypmod), "
                           "co.collname FROM pg_catalog.pg_attribute a "
                           "JOIN pg_catalog.pg_class c ON c.oid" EQ "a.attrelid "
                           "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
                           "JOIN pg_catalog.pg_type t ON t.oid" EQ "a.atttypid "
                           "JOIN pg_catalog.pg_collation co ON co.oid" EQ "a.attcollation "
                           "WHERE n.nspname" EQ "%1 AND a.attcollation" NE "t.typcollation "
                           "AND c.relkind" EQ "ANY (CAST('{r,p}' AS pg_catalog.\"char\"[])) "
                           "AND a.attnum OPERATOR(pg_catalog.>) CAST(0 AS pg_catalog.int2) AND NOT a.attisdropped "
                           "ORDER BY c.relname, a.attnum")
                .arg(officeSchemaLiteral()));
        while (collations.next())
            onTable(QStringLiteral("collation"),
                    QStringLiteral("%1 of column %2").arg(collations.text(4), collations.text(0)), collations,
                    QStringLiteral("ALTER COLUMN %1 TYPE %2 COLLATE pg_catalog.\"default\"")
                        .arg(quotedName(collations.text(0)), collations.text(3)));
    }

    // What the server does to a column's values: works them out, checks them, fills them in.
    void findColumnRules()
    {
        // A column the server works out itself (GENERATED ALWAYS AS ...) cannot be written: a
        // password kept in one can never be changed. It keeps the values it holds and is written as
        // any other from now on.
        Recordset generated = ofOwnTables(
            "SELECT a.attname, n.nspname, c.relname FROM pg_catalog.pg_attribute a "
            "JOIN pg_catalog.pg_class c ON c.oid" EQ "a.attrelid "
            "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
            "WHERE a.attgenerated" NE "CAST('' AS pg_catalog.\"char\") "
            "AND a.attnum OPERATOR(pg_catalog.>) CAST(0 AS pg_catalog.int2) AND NOT a.attisdropped "
            "AND c.relkind" EQ "ANY (CAST('{r,p}' AS pg_catalog.\"char\"[])) AND %1 AND %2 "
            "ORDER BY n.nspname, c.relname, a.attnum");
        while (generated.next())
            onTable(QStringLiteral("generated column"), generated.text(0), generated,
                    QStringLiteral("ALTER COLUMN %1 DROP EXPRESSION IF EXISTS").arg(quotedName(generated.text(0))));

        // The schema declares no check: one refuses the program's own writes (a password that can
        // never be changed again), or calls a function at every write.
        Recordset checks = ofOwnTables(
            "SELECT o.conname, n.nspname, c.relname, "
            "pg_catalog.pg_get_constraintdef(o.oid) FROM pg_catalog.pg_constraint o "
            "JOIN pg_catalog.pg_class c ON c.oid" EQ "o.conrelid "
            "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
            "WHERE o.contype" EQ "CAST('c' AS pg_catalog.\"char\") AND %1 AND %2 "
            "ORDER BY n.nspname, c.relname, o.conname");
        while (checks.next())
            onTable(QStringLiteral("check constraint"), QStringLiteral("%1 %2").arg(checks.text(0), checks.text(3)),
                    checks, QStringLiteral("DROP CONSTRAINT IF EXISTS %1").arg(quotedName(checks.text(0))));
    }

    // The columns' defaults.
    void findDefaults()
    {
        // A default the schema does not declare runs at every insert that leaves its column out (a
        // function's call above all); one it declares otherwise is set back to the declared one.
        Recordset defaults = ofOwnTables(
            "SELECT a.attname, n.nspname, c.relname, "
            "pg_catalog.pg_get_expr(d.adbin, d.adrelid) FROM pg_catalog.pg_attrdef d "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid" EQ "d.adrelid AND a.attnum" EQ "d.adnum "
            "JOIN pg_catalog.pg_class c ON c.oid" EQ "d.adrelid "
            "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
            "WHERE a.attgenerated" EQ "CAST('' AS pg_catalog.\"char\") AND NOT a.attisdropped AND %1 AND %2 "
            "ORDER BY n.nspname, c.relname, a.attnum");
        while (defaults.next()) {
            QString declared;
            const bool ours = defaults.text(1) == QLatin1String(kOfficeSchema) || defaults.text(1) == current;
            if (ours && defaultIsDeclared(defaults.text(2), defaults.text(0), defaults.text(3), &declared))
                continue;
            if (!ours)
                declared.clear();
            onTable(
                QStringLiteral("default"), QStringLiteral("%1 of column %2").arg(defaults.text(3), defaults.text(0)),
                defaults,
                QStringLiteral("ALTER COLUMN %1 %2")
                    .arg(quotedName(defaults.text(0)), declared.isEmpty() ? QStringLiteral("DROP DEFAULT")
                                                                          : QStringLiteral("SET DEFAULT ") + declared));
        }
    }

    // Views of every kind, the extensions and what was added to the server's own.
    void findViewsAndExtensions()
    {
        // Views of every kind stand where the program expects a table: a view, a materialized view
        // (whose refresh runs its query), a foreign table (read from somewhere else).
        Recordset views = ofOwnTables(
            "SELECT c.relname, n.nspname, CAST(c.relkind AS pg_catalog.text) "
            "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
            "WHERE c.relkind" EQ "ANY (CAST('{v,m,f}' AS pg_catalog.\"char\"[])) AND %1 AND %2 "
            "ORDER BY n.nspname, c.relname");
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

        // The database's extensions: the program makes none, and what an extension holds is passed
        // over below, so that one is a place to keep anything out of sight. The language the server
        // makes every database with stays, with its own three functions; anything added to it
        // (ALTER EXTENSION ... ADD) is taken out of it and goes with the rest.
        byName("extension",
               QStringLiteral("SELECT x.extname FROM pg_catalog.pg_extension x "
                              "WHERE x.extname" NE "CAST('plpgsql' AS pg_catalog.name) ORDER BY x.extname"),
               "DROP EXTENSION IF EXISTS %1");
        Recordset added = conn.query(QStringLiteral(
            "SELECT i.type, i.identity, x.extname FROM pg_catalog.pg_depend e "
            "JOIN pg_catalog.pg_extension x ON x.oid" EQ "e.refobjid "
            "CROSS JOIN LATERAL pg_catalog.pg_identify_object(e.classid, e.objid, e.objsubid) i "
            "WHERE e.refclassid" EQ "CAST('pg_catalog.pg_extension' AS pg_catalog.regclass) "
            "AND e.deptype" EQ "CAST('e' AS pg_catalog.\"char\") "
            "AND x.extname" EQ "CAST('plpgsql' AS pg_catalog.name) "
            "AND NOT (e.classid" EQ "ANY (CAST('{pg_catalog.pg_language,pg_catalog.pg_event_trigger}' "
            "AS pg_catalog.regclass[]))) "
            "AND NOT (e.classid" EQ "CAST('pg_catalog.pg_proc' AS pg_catalog.regclass) AND e.objid" EQ "ANY "
            "(SELECT p.oid FROM pg_catalog.pg_proc p WHERE p.pronamespace" EQ
            "CAST('pg_catalog' AS pg_catalog.regnamespace) AND p.proname" EQ "ANY (CAST("
            "'{plpgsql_call_handler,plpgsql_inline_handler,plpgsql_validator}' AS pg_catalog.name[])))) ORDER BY 1, "
            "2"));
        while (added.next())
            out.push_back({added.text(0) + QStringLiteral(" added to the extension ") + added.text(2),
                           added.text(1),
                           {},
                           QStringLiteral("ALTER EXTENSION %1 DROP %2 %3")
                               .arg(quotedName(added.text(2)), added.text(0).toUpper(), added.text(1)),
                           {}});
    }

    // The operators and routines of the database's own, with what calls each.
    void findRoutines()
    {
        // An operator of the database's own stands in the place of the server's wherever its types
        // fit better (a text compared by a function of someone's choosing).
        Recordset operators = ofOwnObjects(
            "SELECT CAST(CAST(o.oid AS pg_catalog.regoperator) AS pg_catalog.text) "
            "FROM pg_catalog.pg_operator o "
            "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "o.oprnamespace "
            "WHERE %1 AND %2 ORDER BY 1",
            "pg_operator", "o.oid");
        while (operators.next())
            out.push_back({QStringLiteral("operator"),
                           operators.text(0),
                           {},
                           QStringLiteral("DROP OPERATOR IF EXISTS %1 CASCADE").arg(operators.text(0)),
                           {}});

        // Every function, procedure and aggregate of the database's schemas: the program makes none,
        // and one behind a column's default, a check, an index or an operator runs inside the
        // program's own statements (one named like a built-in function can stand in its place).
        Recordset routines = ofOwnObjects(
            "SELECT p.oid, CAST(CAST(p.oid AS pg_catalog.regprocedure) AS pg_catalog.text), "
            "CAST(p.prokind AS pg_catalog.text) FROM pg_catalog.pg_proc p "
            "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "p.pronamespace "
            "WHERE %1 AND %2 ORDER BY n.nspname, p.proname, p.oid",
            "pg_proc", "p.oid");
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
            Recordset uses = conn.query(
                QStringLiteral("SELECT DISTINCT pg_catalog.pg_describe_object(d.classid, d.objid, d.objsubid) "
                               "FROM pg_catalog.pg_depend d WHERE d.refclassid" EQ
                               "CAST('pg_catalog.pg_proc' AS pg_catalog.regclass) "
                               "AND d.refobjid" EQ "CAST(CAST(? AS pg_catalog.int8) AS pg_catalog.oid) "
                               "AND d.deptype" EQ "CAST('n' AS pg_catalog.\"char\") "
                               "AND NOT (d.classid" EQ "ANY (CAST('{pg_catalog.pg_proc,pg_catalog.pg_trigger,"
                               "pg_catalog.pg_rewrite,pg_catalog.pg_policy,pg_catalog.pg_event_trigger}' "
                               "AS pg_catalog.regclass[]))) ORDER BY 1"),
                {routines.value(0).toLongLong()});
            while (uses.next())
                o.dependents << uses.text(0);
            out.push_back(std::move(o));
        }
    }
};

// What a server database holds that runs or rewrites statements, in the order it is dropped:
// event triggers first (they would run at the drops themselves), then what hangs on tables, then
// views, and the functions last, once nothing of the program's still names them.
std::vector<ForeignObject> serverObjects(Connection& conn)
{
    ServerObjects found(conn);
    found.findDatabaseWide();
    found.findOnTables();
    found.findInheritingTables();
    found.findColumnParts();
    found.findColumnRules();
    found.findDefaults();
    found.findViewsAndExtensions();
    found.findRoutines();
    return std::move(found.out);
}

// What a table of an embedded file holds beyond what the schema makes: a column the engine works
// out itself (it cannot be written, and a copy of the table by its listed columns leaves it out),
// a check (the schema declares none), a default the schema does not declare. The engine cannot
// take one away from a table: the table is written anew (rebuildWithoutForeignParts), as `drop`
// being empty says.
std::vector<ForeignObject> embeddedTableParts(Connection& conn)
{
    std::vector<ForeignObject> out;
    Recordset generated = conn.query(QStringLiteral("SELECT m.name, x.name FROM sqlite_master m, pragma_table_xinfo(m.name) x "
                                                    "WHERE m.type = 'table' AND x.hidden IN (2, 3) ORDER BY m.name, x.cid"));
    while (generated.next())
        out.push_back({QStringLiteral("generated column"), generated.text(1), generated.text(0), {}, {}});
    static const QRegularExpression check(QStringLiteral("\\bCHECK\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    Recordset tables = conn.query(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    // A collation of a column of its own (NOCASE takes "admin" for "ADMIN") goes the same way: the
    // table written anew declares each column by its type alone.
    static const QRegularExpression collate(QStringLiteral("\\bCOLLATE\\b"), QRegularExpression::CaseInsensitiveOption);
    while (tables.next()) {
        if (check.match(tables.text(1)).hasMatch())
            out.push_back({QStringLiteral("check constraint"), {}, tables.text(0), {}, {}});
        if (collate.match(tables.text(1)).hasMatch())
            out.push_back({QStringLiteral("collation"), {}, tables.text(0), {}, {}});
    }
    Recordset defaults = conn.query(QStringLiteral("SELECT m.name, p.name, p.dflt_value FROM sqlite_master m, "
                                                   "pragma_table_info(m.name) p WHERE m.type = 'table' "
                                                   "AND p.dflt_value IS NOT NULL ORDER BY m.name, p.cid"));
    while (defaults.next())
        if (!defaultIsDeclared(defaults.text(0), defaults.text(1), defaults.text(2), nullptr))
            out.push_back({QStringLiteral("default"),
                           QStringLiteral("%1 of column %2").arg(defaults.text(2), defaults.text(1)),
                           defaults.text(0),
                           {},
                           {}});
    return out;
}

// Writes a table of an embedded file anew without what embeddedTableParts finds: every column
// where it stood, with its type and its declared default, a worked-out column as a plain one
// with the values it showed, the key, the links and the indexes as they were, every row. The
// caller holds the transaction, with the engine's links switched off (a dropped table's rows
// would take the rows that belong to them along).
void rebuildWithoutForeignParts(Connection& conn, const QString& table)
{
    const QString fresh = table + QStringLiteral("__SWEPT");
    QStringList columns;
    QStringList definitions;
    std::vector<std::pair<int, QString>> key;
    Recordset cols = conn.query(QStringLiteral("SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?) "
                                               "ORDER BY cid"),
                                {table});
    while (cols.next()) {
        if (cols.value(4).toLongLong() == 1)
            continue;
        const QString name = cols.text(0);
        QString definition = quotedName(name) + QLatin1Char(' ') + cols.text(1);
        if (cols.value(2).toLongLong() != 0)
            definition += QStringLiteral(" NOT NULL");
        QString declared;
        defaultIsDeclared(table, name, QString(), &declared);
        if (!declared.isEmpty())
            definition += QStringLiteral(" DEFAULT ") + declared;
        definitions << definition;
        columns << quotedName(name);
        if (cols.value(3).toLongLong() > 0)
            key.emplace_back(static_cast<int>(cols.value(3).toLongLong()), quotedName(name));
    }
    std::sort(key.begin(), key.end());
    if (!key.empty()) {
        QStringList names;
        for (const auto& [order, name] : key)
            names << name;
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(names.join(QStringLiteral(", ")));
    }
    Recordset links = conn.query(QStringLiteral("SELECT \"from\", \"table\", \"to\", on_delete FROM "
                                                "pragma_foreign_key_list(?) ORDER BY id, seq"),
                                 {table});
    while (links.next()) {
        QString link = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                           .arg(quotedName(links.text(0)), quotedName(links.text(1)), quotedName(links.text(2)));
        if (links.text(3).compare(QLatin1String("CASCADE"), Qt::CaseInsensitive) == 0)
            link += QStringLiteral(" ON DELETE CASCADE");
        definitions << link;
    }
    QStringList indexes;
    Recordset ix = conn.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                             "AND sql IS NOT NULL"),
                              {table});
    while (ix.next())
        indexes << ix.text(0);
    conn.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quotedName(fresh)));
    conn.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(fresh), definitions.join(QStringLiteral(", "))));
    conn.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                     .arg(quotedName(fresh), columns.join(QStringLiteral(", ")), quotedName(table)));
    conn.execute(QStringLiteral("DROP TABLE %1").arg(quotedName(table)));
    conn.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedName(fresh), quotedName(table)));
    for (const QString& sql : indexes)
        conn.execute(sql);
}

}  // namespace

std::vector<ForeignObject> foreignObjects(Connection& conn)
{
    const CatalogPath path(conn);
    if (conn.dialect() == Dialect::PostgreSQL)
        return serverObjects(conn);
    std::vector<ForeignObject> out = embeddedTableParts(conn);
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

SweepError::SweepError(const QString& message, std::vector<ForeignObject> left, const QString& statement,
                       const QString& driverText)
    : DbError(message, statement, driverText), left_(std::move(left))
{
}

namespace {

// The engine's links switched off on a connection to an embedded file while it lives (the engine
// takes the switch only outside a transaction), when `on`.
struct LinksOff {
    Connection& conn;
    bool on;
    ~LinksOff()
    {
        if (on) {
            try {
                conn.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            } catch (const DbError&) {
            }
        }
    }
};

// Drops one object found, or writes its table anew (once: `rebuilt` names the tables written so).
void dropForeignObject(Connection& conn, const ForeignObject& o, QSet<QString>& rebuilt,
                       const std::vector<ForeignObject>& found)
{
    try {
        if (o.drop.isEmpty()) {
            if (!rebuilt.contains(o.table.toUpper()))
                rebuildWithoutForeignParts(conn, o.table);
            rebuilt.insert(o.table.toUpper());
        } else {
            for (const QString& sql : o.before)
                conn.execute(sql);
            conn.execute(o.drop);
        }
    } catch (const DbError& e) {
        throw SweepError(
            QStringLiteral("The database holds %1, which Movrel Ombri does not make: it could not be removed, "
                           "and Movrel Ombri does not work on the database while it is there. Have it "
                           "removed (%2) by whoever may, then start again.")
                .arg(o.description(), o.drop.isEmpty() ? QStringLiteral("the table written anew") : o.drop),
            found, e.statement(), e.driverText());
    }
}

}  // namespace

std::vector<ForeignObject> dropForeignObjects(Connection& conn)
{
    std::vector<ForeignObject> removed;
    // What was taken out of an extension shows, as what it is, only once it is out: a second
    // round drops it. A third finds nothing, or the sweep cannot finish.
    for (int round = 0; round < 3; ++round) {
        bool settings = false;
        {
            // The finding and the drops run under the catalog's path: a statement of the sweep's
            // own (a default set back, say) chooses nothing of what it sweeps either.
            const CatalogPath path(conn);
            const std::vector<ForeignObject> found = foreignObjects(conn);
            if (found.empty())
                return removed;
            // A table of an embedded file written anew is dropped: with the engine's links on, the
            // rows that belong to its rows would go with it. They are switched off around the
            // transaction (the engine takes the switch only outside one).
            const bool rebuilds =
                std::any_of(found.begin(), found.end(), [](const ForeignObject& o) { return o.drop.isEmpty(); });
            const LinksOff linksOff{conn, rebuilds && conn.dialect() == Dialect::SQLite};
            if (linksOff.on)
                conn.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
            QSet<QString> rebuilt;
            {
                Transaction tx(conn);
                for (const ForeignObject& o : found) {
                    dropForeignObject(conn, o, rebuilt, found);
                    settings = settings || o.kind.endsWith(QLatin1String(" setting"));
                }
                tx.commit();
            }
            removed.insert(removed.end(), found.begin(), found.end());
        }
        // This session took the settings as it started: it starts again without them (a caller's
        // transaction keeps it; the settings are gone for every session after it).
        if (settings && conn.transactionDepth() == 0)
            conn.open(QString(conn.dataSource()));
    }
    const std::vector<ForeignObject> left = foreignObjects(conn);
    if (left.empty())
        return removed;
    QStringList names;
    for (const ForeignObject& o : left)
        names << o.description();
    throw SweepError(QStringLiteral("The database still holds what Movrel Ombri does not make after it was removed "
                                    "twice: %1. Movrel Ombri does not work on the database while it is there.")
                         .arg(names.join(QStringLiteral("; "))),
                     left);
}

}  // namespace db
