#include "platform/db/db.h"
#include "platform/db/db_structure.h"
#include "platform/db/schema.h"
#include "platform/db/server_session.h"

#include <QSet>
#include <QStringList>

#include <vector>

// The catalog's own equality, whatever the path shows.
#define EQ " OPERATOR(pg_catalog.=) "

namespace db {

namespace {

// Where a server database holds the office's tables, who owns them and the schema, and what the
// session's role may do about it.
struct OfficeTables {
    struct Table {
        QString name;
        QString owner;
        bool ours = false;  // the session may act as its owner
    };
    QString role;
    QString database;
    bool schemaExists = false;
    QString schemaOwner;
    bool schemaUsable = false;
    std::vector<Table> inPublic;
    QStringList declaredInPublic;
    bool declaredInOffice = false;
    QString tablesOwner;

    bool toMove() const { return !declaredInPublic.isEmpty() && !declaredInOffice; }
    bool schemaAstray() const { return schemaExists && !tablesOwner.isEmpty() && schemaOwner != tablesOwner; }
};

OfficeTables readOfficeTables(Connection& conn)
{
    QSet<QString> known{QString::fromLatin1(kRestoreMarkTable)};
    for (schema::DataSource source : schema::allDataSources())
        for (const schema::Table* t : schema::registry().tables(source))
            known.insert(t->name.toUpper());
    OfficeTables out;
    const CatalogPath path(conn);
    Recordset who = conn.query(QStringLiteral(
        "SELECT CAST(CURRENT_USER AS pg_catalog.text), pg_catalog.current_database(), "
        "n.nspname IS NOT NULL, pg_catalog.pg_get_userbyid(n.nspowner), "
        "pg_catalog.has_schema_privilege(n.oid, CAST('USAGE' AS pg_catalog.text)) "
        "FROM (SELECT 1) one LEFT JOIN pg_catalog.pg_namespace n ON n.nspname" EQ "%1")
                                   .arg(officeSchemaLiteral()));
    who.next();
    out.role = who.text(0);
    out.database = who.text(1);
    out.schemaExists = who.value(2).toBool();
    out.schemaOwner = who.text(3);
    out.schemaUsable = who.value(4).toBool();
    Recordset rs = conn.query(
        QStringLiteral("SELECT n.nspname" EQ "%1, c.relname, pg_catalog.pg_get_userbyid(c.relowner), "
                       "pg_catalog.pg_has_role(c.relowner, CAST('USAGE' AS pg_catalog.text)) "
                       "FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace "
                       "WHERE n.nspname" EQ "ANY (CAST('{public,%2}' AS pg_catalog.name[])) "
                       "AND c.relkind" EQ "ANY (CAST('{r,p}' AS pg_catalog.\"char\"[])) ORDER BY 1 DESC, 2")
            .arg(officeSchemaLiteral(), QLatin1String(kOfficeSchema)));
    // The tables' owner: the one of the database's mark where it is, else of the first declared one,
    // in the office's schema before public.
    bool ownerByMark = false;
    while (rs.next()) {
        const bool inOffice = rs.value(0).toBool();
        const QString name = rs.text(1);
        const bool declared = known.contains(name.toUpper());
        if (declared && !ownerByMark && (out.tablesOwner.isEmpty() || name.compare(QLatin1String("DATABASEID"), Qt::CaseInsensitive) == 0)) {
            if (inOffice || !out.declaredInOffice) {
                out.tablesOwner = rs.text(2);
                ownerByMark = name.compare(QLatin1String("DATABASEID"), Qt::CaseInsensitive) == 0;
            }
        }
        if (inOffice) {
            out.declaredInOffice = out.declaredInOffice || declared;
            continue;
        }
        out.inPublic.push_back({name, rs.text(2), rs.value(3).toBool()});
        if (declared)
            out.declaredInPublic << name;
    }
    return out;
}

// The refusal of a schema another role than the tables' owns: never used, whoever may use it (its
// owner may drop the office's tables in it, and put what runs as the office's role beside them),
// and said with the statement that gives the office a schema of its own. Of the owner's schema
// that the session's role may not use: the grant that lets it in.
DbError astraySchema(const OfficeTables& t)
{
    if (t.schemaOwner != t.tablesOwner && t.toMove())
        return DbError(QStringLiteral("The database %1 holds a schema %2 that the role %3 owns, not the role %4 that "
                                      "owns the office's tables, which are still in the schema public (where they "
                                      "were made before the office had a schema of its own): Movrel Ombri moves them "
                                      "only into a schema of their owner's, and moved nothing. Have the server's "
                                      "administrator run in that database: DROP SCHEMA %2 CASCADE (it holds nothing "
                                      "of the office's; what it holds goes with it), then start again.")
                           .arg(t.database, QLatin1String(kOfficeSchema), t.schemaOwner, t.tablesOwner));
    if (t.schemaOwner != t.tablesOwner)
        return DbError(QStringLiteral("The schema %1 of the database %2, which holds the office's tables, is owned by "
                                      "the role %3, not by %4, which owns the tables: Movrel Ombri works only in a "
                                      "schema of the office's own role, since the schema's owner may drop the tables "
                                      "in it and put beside them what runs as the office's role. Have the server's "
                                      "administrator run in that database: ALTER SCHEMA %1 OWNER TO %5; REVOKE ALL ON "
                                      "SCHEMA %1 FROM PUBLIC, then start again.")
                           .arg(QLatin1String(kOfficeSchema), t.database, t.schemaOwner, t.tablesOwner,
                                quotedIdentifier(t.tablesOwner)));
    return DbError(QStringLiteral("The role %1 this workstation signs in as may not use the schema %2 of the database "
                                  "%3, which holds the office's tables. Have the role %4, which owns them, run in that "
                                  "database: GRANT USAGE ON SCHEMA %2 TO %5, then start again.")
                       .arg(t.role, QLatin1String(kOfficeSchema), t.database, t.schemaOwner, quotedIdentifier(t.role)));
}

}  // namespace

void settleOfficeSchema(Connection& conn)
{
    if (conn.dialect() != Dialect::PostgreSQL)
        return;
    OfficeTables t = readOfficeTables(conn);
    // A schema of another role's is refused before anything moves.
    if (t.schemaAstray())
        throw astraySchema(t);
    if (!t.toMove()) {
        // A session the path cannot lead into the schema would not find the tables, and would make
        // a table it finds missing a temporary one.
        if (t.schemaExists && !t.schemaUsable && t.declaredInOffice)
            throw astraySchema(t);
        return;
    }
    QStringList eventTriggers;
    {
        const CatalogPath path(conn);
        Recordset triggers = conn.query(
            QStringLiteral("SELECT t.evtname FROM pg_catalog.pg_event_trigger t ORDER BY t.evtname"));
        while (triggers.next())
            eventTriggers << QStringLiteral("event trigger ") + triggers.text(0);
    }
    if (!eventTriggers.isEmpty())
        throw DbError(QStringLiteral("The database holds %1, which Movrel Ombri does not make and which would run "
                                     "at its own statements: Movrel Ombri does not work on the database while it is "
                                     "there. Have it removed (DROP EVENT TRIGGER) by the server's administrator, "
                                     "then start again.")
                          .arg(eventTriggers.join(QStringLiteral(", "))));
    Transaction tx(conn);
    // Another workstation may be moving them at this moment: what is to do is read again once it is done.
    lockOfficeSchema(conn);
    t = readOfficeTables(conn);
    if (t.schemaAstray())
        throw astraySchema(t);
    if (t.toMove()) {
        QStringList notOurs;
        QStringList owners;
        for (const OfficeTables::Table& table : t.inPublic)
            if (!table.ours && t.declaredInPublic.contains(table.name)) {
                notOurs << table.name;
                if (!owners.contains(table.owner))
                    owners << table.owner;
            }
        if (!notOurs.isEmpty())
            throw DbError(QStringLiteral("The office's tables in the database %1 are still in the schema public, where "
                                         "they were made before the office had a schema of its own, and the role %2 "
                                         "this workstation signs in as does not own %3, so it cannot move them into "
                                         "the schema %4. Start the program once as the role %5, which owns them: it "
                                         "moves them, and every workstation then works as before.")
                              .arg(t.database, t.role, notOurs.join(QStringLiteral(", ")), QLatin1String(kOfficeSchema),
                                   owners.join(QStringLiteral(", "))));
        if (!t.schemaExists)
            createOfficeSchema(conn, t.tablesOwner);
        else if (!t.schemaUsable)
            throw astraySchema(t);
        // What the role cannot move and the office does not declare stays in public, off every path.
        for (const OfficeTables::Table& table : t.inPublic)
            if (table.ours)
                conn.execute(QStringLiteral("ALTER TABLE public.%1 SET SCHEMA %2")
                                 .arg(quotedIdentifier(table.name), QLatin1String(kOfficeSchema)));
    }
    tx.commit();
}

}  // namespace db

#undef EQ
