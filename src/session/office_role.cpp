#include "session/office_role.h"

#include "platform/db/db.h"
#include "platform/db/server_session.h"
#include "session/ServerOptions.h"

// The catalog's own equality, whatever the path shows.
#define EQ " OPERATOR(pg_catalog.=) "

namespace setup {

namespace {

// The server's own roles that reach beyond an office's databases, with what each lets its
// members do.
struct ServerRole {
    const char* name;
    const char* does;
};
constexpr ServerRole kServerRoles[] = {
    {"pg_execute_server_program", "runs programs on the server's machine"},
    {"pg_read_server_files", "reads the files of the server's machine"},
    {"pg_write_server_files", "writes the files of the server's machine"},
    {"pg_read_all_data", "reads every table of every database on the server"},
    {"pg_write_all_data", "writes every table of every database on the server"},
};

QString serverRoleList()
{
    QStringList names;
    for (const ServerRole& r : kServerRoles)
        names << QString::fromLatin1(r.name);
    return QStringLiteral("{%1}").arg(names.join(QLatin1Char(',')));
}

// What a role's attributes let it do beyond an office, in words; `super` the superuser's own.
QStringList attributesInWords(bool super, bool createRole, bool bypassRls, bool replication)
{
    QStringList out;
    if (super)
        out << QStringLiteral("is a superuser");
    if (createRole)
        out << QStringLiteral("makes and changes roles (CREATEROLE)");
    if (bypassRls)
        out << QStringLiteral("passes by every row security policy (BYPASSRLS)");
    if (replication)
        out << QStringLiteral("streams out everything the server holds (REPLICATION)");
    return out;
}

}  // namespace

RoleStanding standingOf(db::Connection& conn, const QString& roleArg)
{
    RoleStanding s;
    const db::CatalogPath path(conn);
    const db::Recordset who = conn.query(
        QStringLiteral("SELECT CAST(r.oid AS pg_catalog.int8), CAST(r.rolname AS pg_catalog.text), "
                       "CAST(r.rolsuper AS pg_catalog.int4), CAST(r.rolcreaterole AS pg_catalog.int4), "
                       "CAST(r.rolbypassrls AS pg_catalog.int4), CAST(r.rolreplication AS pg_catalog.int4), "
                       "CAST(r.rolcreatedb AS pg_catalog.int4) FROM pg_catalog.pg_roles r WHERE r.rolname" EQ
                       "%1")
            .arg(roleArg.isEmpty() ? QStringLiteral("CURRENT_USER") : QStringLiteral("CAST(? AS pg_catalog.name)")),
        roleArg.isEmpty() ? QVariantList{} : QVariantList{roleArg});
    s.role = roleArg;
    if (who.isEmpty())
        return s;
    s.exists = true;
    const qint64 oid = who.at(0, 0).toLongLong();
    s.role = who.at(0, 1).toString();
    s.superuser = who.at(0, 2).toInt() != 0;
    s.mayCreateDatabases = who.at(0, 6).toInt() != 0;
    for (const QString& words :
         attributesInWords(false, who.at(0, 3).toInt() != 0, who.at(0, 4).toInt() != 0, who.at(0, 5).toInt() != 0))
        s.rights << QStringLiteral("it ") + words;
    if (who.at(0, 3).toInt() != 0)
        s.mending << QStringLiteral("ALTER ROLE %1 NOCREATEROLE").arg(db::quotedIdentifier(s.role));
    if (who.at(0, 4).toInt() != 0)
        s.mending << QStringLiteral("ALTER ROLE %1 NOBYPASSRLS").arg(db::quotedIdentifier(s.role));
    if (who.at(0, 5).toInt() != 0)
        s.mending << QStringLiteral("ALTER ROLE %1 NOREPLICATION").arg(db::quotedIdentifier(s.role));

    // The roles it is a member of, directly or through others, that reach beyond the office; each
    // with the role it was granted that leads there.
    db::Recordset reached = conn.query(
        QStringLiteral(
            "SELECT CAST(g.rolname AS pg_catalog.text), CAST(g.rolsuper AS pg_catalog.int4), "
            "CAST(g.rolcreaterole AS pg_catalog.int4), CAST(g.rolbypassrls AS pg_catalog.int4), "
            "CAST(g.rolreplication AS pg_catalog.int4), (SELECT CAST(p.rolname AS pg_catalog.text) FROM "
            "pg_catalog.pg_auth_members a JOIN pg_catalog.pg_roles p ON p.oid" EQ "a.roleid WHERE a.member" EQ
            "CAST(? AS pg_catalog.oid) AND pg_catalog.pg_has_role(p.oid, g.oid, CAST('MEMBER' AS pg_catalog.text)) "
            "ORDER BY p.rolname LIMIT 1) FROM pg_catalog.pg_roles g WHERE g.oid OPERATOR(pg_catalog.<>) CAST(? AS "
            "pg_catalog.oid) AND pg_catalog.pg_has_role(CAST(? AS pg_catalog.oid), g.oid, CAST('MEMBER' AS "
            "pg_catalog.text)) AND (g.rolsuper OR g.rolcreaterole OR g.rolbypassrls OR g.rolreplication OR "
            "g.rolname" EQ "ANY (CAST(? AS pg_catalog.name[]))) ORDER BY g.rolname"),
        {oid, oid, oid, serverRoleList()});
    QStringList revoked;
    while (reached.next()) {
        const QString g = reached.text(0);
        const QString through = reached.text(5);
        QString does;
        for (const ServerRole& r : kServerRoles)
            if (g == QLatin1String(r.name))
                does = QString::fromLatin1(r.does);
        if (does.isEmpty())
            does = attributesInWords(reached.value(1).toInt() != 0, reached.value(2).toInt() != 0,
                                     reached.value(3).toInt() != 0, reached.value(4).toInt() != 0)
                       .join(QStringLiteral(" and "));
        s.rights << QStringLiteral("it is a member of %1%2, which %3")
                        .arg(g, through.isEmpty() || through == g ? QString() : QStringLiteral(" (through %1)").arg(through),
                             does);
        const QString granted = through.isEmpty() ? g : through;
        if (!revoked.contains(granted)) {
            revoked << granted;
            s.mending << QStringLiteral("REVOKE %1 FROM %2").arg(db::quotedIdentifier(granted), db::quotedIdentifier(s.role));
        }
    }

    db::Recordset members =
        conn.query(QStringLiteral("SELECT CAST(m.rolname AS pg_catalog.text) FROM pg_catalog.pg_auth_members a JOIN "
                                  "pg_catalog.pg_roles m ON m.oid" EQ "a.member WHERE a.roleid" EQ
                                  "CAST(? AS pg_catalog.oid) ORDER BY m.rolname"),
                   {oid});
    while (members.next())
        s.members << members.text(0);
    return s;
}

QString rightsInWords(const RoleStanding& s)
{
    QString text = s.rights.join(QStringLiteral("; "));
    if (!s.mending.isEmpty())
        text += QStringLiteral(" (taken away by: %1)").arg(s.mending.join(QStringLiteral("; ")));
    return text;
}

std::optional<QString> notOwnedBySession(db::Connection& conn, QString* ownerOut)
{
    if (conn.dialect() != db::Dialect::PostgreSQL)
        return std::nullopt;
    const db::CatalogPath path(conn);
    const db::Recordset schema = conn.query(
        QStringLiteral("SELECT CAST(pg_catalog.pg_get_userbyid(n.nspowner) AS pg_catalog.text), "
                       "CAST(n.nspowner" EQ "(SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname" EQ
                       "CURRENT_USER) AS pg_catalog.int4), pg_catalog.current_database(), "
                       "CAST(CURRENT_USER AS pg_catalog.text) FROM pg_catalog.pg_namespace n WHERE n.nspname" EQ "%1")
            .arg(db::officeSchemaLiteral()));
    if (schema.isEmpty())
        return std::nullopt;
    const QString database = schema.at(0, 2).toString();
    const QString role = schema.at(0, 3).toString();
    QStringList owners;
    if (schema.at(0, 1).toInt() == 0)
        owners << schema.at(0, 0).toString();
    db::Recordset tables = conn.query(
        QStringLiteral("SELECT DISTINCT CAST(pg_catalog.pg_get_userbyid(c.relowner) AS pg_catalog.text) FROM "
                       "pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid" EQ "c.relnamespace WHERE "
                       "n.nspname" EQ "%1 AND c.relkind" EQ "ANY (CAST('{r,p}' AS pg_catalog.\"char\"[])) AND "
                       "c.relowner OPERATOR(pg_catalog.<>) (SELECT r.oid FROM pg_catalog.pg_roles r WHERE r.rolname" EQ
                       "CURRENT_USER) ORDER BY 1")
            .arg(db::officeSchemaLiteral()));
    const bool tablesOfOthers = !tables.isEmpty();
    while (tables.next())
        if (!owners.contains(tables.text(0)))
            owners << tables.text(0);
    if (owners.isEmpty())
        return std::nullopt;
    if (ownerOut)
        *ownerOut = owners.front();
    const QString what = schema.at(0, 1).toInt() == 0
                             ? (tablesOfOthers ? QStringLiteral("the schema %1 of the database %2 and tables in it")
                                               : QStringLiteral("the schema %1 of the database %2"))
                             : QStringLiteral("tables in the schema %1 of the database %2");
    return QStringLiteral("%1 belong to %2, not to %3")
        .arg(what.arg(QLatin1String(db::kOfficeSchema), database),
             owners.size() == 1 ? QStringLiteral("the role %1").arg(owners.front())
                                : QStringLiteral("the roles %1").arg(owners.join(QStringLiteral(", "))),
             role);
}

std::optional<QString> officeRoleRefusal(db::Connection& conn, const QString& folder)
{
    if (conn.dialect() != db::Dialect::PostgreSQL)
        return std::nullopt;
    if (auto superuser = superuserRefusal(conn, folder))
        return superuser;
    const RoleStanding standing = standingOf(conn);
    QString owner;
    const std::optional<QString> notOwned = notOwnedBySession(conn, &owner);
    if (standing.holdsNoMoreThanTheOffice() && !notOwned)
        return std::nullopt;
    QString text = QStringLiteral("This workstation works on the office's databases on the server as the role %1, ")
                       .arg(standing.role);
    if (notOwned)
        text += QStringLiteral("which is not the office's own: %1.").arg(*notOwned);
    else
        text += QStringLiteral("which holds rights beyond the office's: %1.").arg(rightsInWords(standing));
    if (notOwned && !standing.rights.isEmpty())
        text += QStringLiteral(" Besides, %1.").arg(rightsInWords(standing));
    text += QStringLiteral(
        " Movrel Ombri works on an office's databases only as the role that owns them and holds no right beyond "
        "them: whatever a database was made to run would run with every right of the role working on it.");
    if (notOwned)
        text += QStringLiteral(" Set this workstation up again with the address of the office's own role %1: movrel "
                               "--setup %2 --server postgresql://%1@HOST:PORT/PREFIX, with its password in ~/.pgpass "
                               "(mode 600).")
                    .arg(owner, folder);
    else
        text += QStringLiteral(" Have the server's administrator take those rights from it (the statements named), or "
                               "set this workstation up again with the address of a role of the office's own that "
                               "holds none of them: movrel --setup %1 --server postgresql://USER@HOST:PORT/PREFIX. A "
                               "set-up given the address of the server's administrator makes one for a new office "
                               "(README: \"A shared PostgreSQL server\").")
                    .arg(folder);
    return text;
}

}  // namespace setup

#undef EQ
