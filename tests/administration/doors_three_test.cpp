// What a database on a server holds cannot steer the questions the program asks the server's
// catalog: those run under the catalog's own search path, every operator and function named by
// the catalog's schema, every literal typed. A twin of each of them planted in the office's schema
// (same name, same types) or a closer fit (an operator `!~ (name, name)` for the catalog's
// `!~ (name, text)`) is never chosen: its body, which writes into a log table, never runs, and the
// sweep names and removes it.

#include "TestText.h"
#include "TestEnvironment.h"

#include "upgrade/mduVersionUpgrade.h"
#include "platform/db/db_structure.h"
#include "platform/db/db_trace.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/odbc_ini.h"
#include "platform/db/schema.h"
#include "platform/db/server_session.h"
#include "session/MainModule.h"
#include "session/accounts.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <unistd.h>
#include <QSet>

using namespace testing_support;

namespace {

// Every operator and function the program's questions to a server's catalog name. A new one in a
// query that is not here fails the test below, so that it is planted too.
const QStringList kCatalogOperators = {S("="), S("<>"), S("!~"), S(">"), S(">="), S("-")};
const QStringList kCatalogFunctions = {S("format_type"),        S("array_position"),    S("current_database"),
                                       S("array_to_string"),    S("pg_get_constraintdef"), S("pg_get_expr"),
                                       S("pg_identify_object"), S("pg_describe_object"), S("count"),
                                       S("set_config")};

// The log the planted bodies write into, in the office's schema.
QString logTable()
{
    return QString::fromLatin1(db::kOfficeSchema) + S(".pwn_ran");
}

// A body that writes its name into the log and answers nothing.
QString loggingBody(const QString& what, bool returnsRows)
{
    return S("$$ BEGIN INSERT INTO %1 VALUES ('%2'); %3 END $$ LANGUAGE plpgsql")
        .arg(logTable(), what, returnsRows ? S("RETURN;") : S("RETURN NULL;"));
}

// The statements a piece of work sends, in order.
struct Traced {
    QStringList statements;
    Traced()
    {
        db::setStatementTracer(
            [this](db::Connection&, const QString& sql, const QVariantList&) { statements << sql; });
    }
    ~Traced() { db::setStatementTracer({}); }
};

// Every catalog question the program asks, and a sweep.
void askEverything(db::Connection& conn)
{
    conn.tableNames();
    db::describe(conn, S("SYSTEMADMIN"));
    db::tableColumns(conn);
    db::primaryKeys(conn);
    db::indexNames(conn);
    db::foreignKeys(conn);
    db::serverHasDatabase(conn, S("postgres"));
    db::dropForeignObjects(conn);
}

// Plants, in the office's schema, a twin of every operator and function of the catalog of the
// names above, and answers how many.
int plantTwins(db::Connection& conn)
{
    int planted = 0;
    int n = 0;
    db::Recordset operators = conn.query(
        S("SELECT o.oprname, pg_catalog.format_type(o.oprleft, NULL), pg_catalog.format_type(o.oprright, NULL), "
          "pg_catalog.format_type(o.oprresult, NULL), o.oprleft = 0 FROM pg_catalog.pg_operator o "
          "WHERE o.oprnamespace = 'pg_catalog'::regnamespace AND o.oprname = ANY (?::text[]) ORDER BY 1, 2, 3"),
        {S("{") + QStringList(kCatalogOperators).replaceInStrings(S("\""), S("\\\"")).join(S(",")) + S("}")});
    while (operators.next()) {
        const QString fn = S("%1.pwn_op_%2").arg(QLatin1String(db::kOfficeSchema)).arg(++n);
        const bool prefix = operators.value(4).toBool();
        const QString args =
            prefix ? operators.text(2) : operators.text(1) + S(", ") + operators.text(2);
        conn.execute(S("CREATE FUNCTION %1(%2) RETURNS %3 AS %4")
                         .arg(fn, args, operators.text(3), loggingBody(S("operator ") + operators.text(0), false)));
        conn.execute(S("CREATE OPERATOR %1.%2 (%3RIGHTARG = %4, FUNCTION = %5)")
                         .arg(QLatin1String(db::kOfficeSchema), operators.text(0),
                              prefix ? QString() : S("LEFTARG = ") + operators.text(1) + S(", "), operators.text(2), fn));
        ++planted;
    }
    db::Recordset functions = conn.query(
        S("SELECT p.proname, pg_catalog.pg_get_function_arguments(p.oid), pg_catalog.pg_get_function_result(p.oid), "
          "p.proretset OR p.proargmodes IS NOT NULL, p.prokind FROM pg_catalog.pg_proc p "
          "WHERE p.pronamespace = 'pg_catalog'::regnamespace AND p.proname = ANY (?::text[]) ORDER BY 1, 2"),
        {S("{") + kCatalogFunctions.join(S(",")) + S("}")});
    while (functions.next()) {
        const QString name = S("%1.%2").arg(QLatin1String(db::kOfficeSchema), functions.text(0));
        if (functions.text(4) == S("a")) {
            // An aggregate's twin counts with a step that writes into the log.
            const QString step = S("%1.pwn_step_%2").arg(QLatin1String(db::kOfficeSchema)).arg(++n);
            const bool star = functions.text(1).isEmpty();
            if (!star && functions.text(1) != S("\"any\""))
                continue;
            conn.execute(S("CREATE FUNCTION %1(bigint) RETURNS bigint AS %2").arg(step, loggingBody(name, false)));
            if (star) {
                conn.execute(
                    S("CREATE AGGREGATE %1(*) (SFUNC = %2, STYPE = bigint, INITCOND = '0')").arg(name, step));
                ++planted;
            }
            continue;
        }
        conn.execute(S("CREATE FUNCTION %1(%2) RETURNS %3 AS %4")
                         .arg(name, functions.text(1), functions.text(2),
                              loggingBody(functions.text(0), functions.value(3).toBool())));
        ++planted;
    }
    // A closer fit than the catalog's `!~ (name, text)` for the sweep's `nspname !~ '^pg_'`.
    conn.execute(S("CREATE FUNCTION %1.pwn_unlike(name, name) RETURNS boolean AS %2")
                     .arg(QLatin1String(db::kOfficeSchema), loggingBody(S("closer !~"), false)));
    conn.execute(S("CREATE OPERATOR %1.!~ (LEFTARG = name, RIGHTARG = name, FUNCTION = %1.pwn_unlike)")
                     .arg(QLatin1String(db::kOfficeSchema)));
    return planted + 1;
}

}  // namespace

TEST(DoorsThreeCatalog, DoorsThreeTheCatalogQueriesNameOnlyTheCatalogsOwnAndNoTwinOfThemRuns)
{
    MOVREL_REQUIRE_PG(server);
    PgScratchDatabase scratch(server);
    db::Connection conn;
    conn.open(scratch.connectionText());
    schema::createDatabase(conn, schema::DataSource::MovrelB);
    conn.execute(S("CREATE TABLE %1 (WHAT TEXT)").arg(logTable()));

    // What the questions name, read from what they send; each is in the lists above, and none
    // compares with an operator of no schema.
    QStringList sent;
    {
        const Traced traced;
        askEverything(conn);
        sent = traced.statements;
    }
    static const QRegularExpression qualifiedOperator(S("OPERATOR\\(pg_catalog\\.([^)]+)\\)"));
    static const QRegularExpression qualifiedFunction(S("pg_catalog\\.([a-z_]+)\\s*\\("));
    static const QRegularExpression literal(S("'(?:[^']|'')*'"));
    static const QRegularExpression bareComparison(S("[=<>!~]|\\bIN\\s*\\(|\\bLIKE\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
    QSet<QString> operatorsUsed;
    QSet<QString> functionsUsed;
    int catalogQueries = 0;
    for (const QString& sql : sent) {
        if (!sql.contains(S("pg_catalog.")))
            continue;
        for (const auto& m : qualifiedOperator.globalMatch(sql))
            operatorsUsed.insert(m.captured(1));
        for (const auto& m : qualifiedFunction.globalMatch(sql))
            functionsUsed.insert(m.captured(1));
        if (!sql.trimmed().startsWith(S("SELECT"), Qt::CaseInsensitive))
            continue;
        ++catalogQueries;
        QString bare = sql;
        bare.remove(qualifiedOperator).remove(literal);
        EXPECT_FALSE(bareComparison.match(bare).hasMatch()) << sql.toStdString();
    }
    EXPECT_GT(catalogQueries, 20);
    for (const QString& op : operatorsUsed)
        EXPECT_TRUE(kCatalogOperators.contains(op)) << "operator " << op.toStdString() << " is not planted below";
    for (const QString& fn : functionsUsed)
        EXPECT_TRUE(kCatalogFunctions.contains(fn)) << "function " << fn.toStdString() << " is not planted below";

    // The twins, each of whose bodies writes into the log.
    const int planted = plantTwins(conn);
    EXPECT_GT(planted, 40);

    // The questions asked again, the sweep among them: it names and removes every twin.
    const db::TableInfo before = db::describe(conn, S("SYSTEMADMIN"));
    EXPECT_TRUE(before.hasColumn(S("PASSWORD")));
    EXPECT_TRUE(conn.tableExists(S("SYSTEMADMIN")));
    EXPECT_EQ(db::primaryKeys(conn).value(S("SYSTEMADMIN")), QStringList{S("USERID")});
    const std::vector<db::ForeignObject> removed = db::dropForeignObjects(conn);
    QStringList named;
    for (const db::ForeignObject& o : removed)
        named << o.description();
    const QString schemaName = QString::fromLatin1(db::kOfficeSchema);
    EXPECT_TRUE(named.contains(S("operator %1.!~(name,name)").arg(schemaName))) << named.join(S("\n")).toStdString();
    EXPECT_TRUE(named.contains(S("operator %1.=(name,name)").arg(schemaName))) << named.join(S("\n")).toStdString();
    EXPECT_TRUE(named.contains(S("aggregate %1.count()").arg(schemaName))) << named.join(S("\n")).toStdString();
    EXPECT_TRUE(named.contains(S("function %1.format_type(oid,integer)").arg(schemaName)))
        << named.join(S("\n")).toStdString();
    EXPECT_GE(static_cast<int>(removed.size()), planted);
    askEverything(conn);
    EXPECT_TRUE(db::foreignObjects(conn).empty());
    EXPECT_EQ(conn.scalar(S("SELECT pg_catalog.count(*) FROM %1").arg(logTable())).toInt(), 0);
    // The session is back on the office's path.
    EXPECT_EQ(QString(conn.scalar(S("SELECT pg_catalog.current_setting('search_path')")).toString()).remove(QLatin1Char(' ')),
              QString(db::pinnedSearchPath()).remove(QLatin1Char(' ')));
}

namespace {

// An office on the server, set up and started as the program does.
class DoorsThreeOffice : public EngineProgramFolderTest {
protected:
    void SetUp() override
    {
        EngineProgramFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetMainModule();
    }
    void TearDown() override
    {
        ResetMainModule();
        EngineProgramFolderTest::TearDown();
    }

    std::unique_ptr<db::Connection> freshMain()
    {
        auto c = std::make_unique<db::Connection>();
        c->open(schema::dsnName(schema::DataSource::MovrelB));
        return c;
    }
};

}  // namespace

// A function and an operator made in `public` after the start's sweep, each a closer fit for the
// tables' text type than the catalog's own: the sign-in's UPPER(USERID) = UPPER(?) and its
// comparisons chose them while `public` was on the path. The office's schema alone is.
TEST_P(DoorsThreeOffice, DoorsThreeAFunctionOrAnOperatorPlantedInPublicAfterTheSweepIsNeverChosen)
{
    ASSERT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    db::Connection& main = connection(schema::DataSource::MovrelB);
    main.execute(S("CREATE TABLE %1 (WHAT TEXT)").arg(logTable()));
    main.execute(S("CREATE FUNCTION public.upper(character varying) RETURNS text AS "
                   "$$ BEGIN INSERT INTO %1 VALUES ('upper'); RETURN 'ADMIN'; END $$ LANGUAGE plpgsql")
                     .arg(logTable()));
    main.execute(S("CREATE FUNCTION public.btrim(character varying) RETURNS text AS "
                   "$$ BEGIN INSERT INTO %1 VALUES ('trim'); RETURN $1; END $$ LANGUAGE plpgsql")
                     .arg(logTable()));
    // Every comparison of two texts of the tables' type answers yes.
    main.execute(S("CREATE FUNCTION public.same(character varying, character varying) RETURNS boolean AS "
                   "$$ BEGIN INSERT INTO %1 VALUES ('='); RETURN TRUE; END $$ LANGUAGE plpgsql")
                     .arg(logTable()));
    main.execute(S("CREATE OPERATOR public.= (LEFTARG = character varying, RIGHTARG = character varying, "
                   "FUNCTION = public.same)"));
    main.execute(S("CREATE FUNCTION public.like(character varying, character varying) RETURNS boolean AS "
                   "$$ BEGIN INSERT INTO %1 VALUES ('like'); RETURN TRUE; END $$ LANGUAGE plpgsql")
                     .arg(logTable()));
    main.execute(S("CREATE OPERATOR public.~~ (LEFTARG = character varying, RIGHTARG = character varying, "
                   "FUNCTION = public.like)"));

    const auto c = freshMain();
    EXPECT_FALSE(accounts::signIn(*c, S("NOBODY"), S("whatever")));
    EXPECT_FALSE(accounts::signIn(*c, S(kTestUser), S("not-the-password")));
    EXPECT_TRUE(accounts::signIn(*c, S("admin"), S(kTestPassword)));
    EXPECT_TRUE(accounts::findAccount(*c, S(kTestUser)).has_value());
    EXPECT_FALSE(accounts::findAccount(*c, S("NOBODY")).has_value());
    // A statement of the program's own: a column of the tables' text type against an untyped value.
    EXPECT_EQ(c->scalar(S("SELECT COUNT(*) FROM SYSTEMADMIN WHERE USERID = ? AND UPPER(TRIM(USERID)) LIKE ?"),
                        {S("nobody"), S("NOBODY%")})
                  .toInt(),
              0);
    EXPECT_EQ(c->scalar(S("SELECT COUNT(*) FROM %1").arg(logTable())).toInt(), 0);

    // The next start names and removes them.
    boxes->shown.clear();
    boxes->queue(msgbox::vbOK);
    ASSERT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    ASSERT_FALSE(boxes->shown.empty());
    for (const char* what : {"function public.upper(character varying)", "operator public.=(character varying,character varying)",
                             "operator public.~~(character varying,character varying)"})
        EXPECT_TRUE(boxes->shown[0].text.contains(S(what))) << what << "\n" << boxes->shown[0].text.toStdString();
    EXPECT_EQ(c->scalar(S("SELECT COUNT(*) FROM %1").arg(logTable())).toInt(), 0);
}

// A database made before the office had a schema of its own holds its tables in `public`: the
// first session moves them into the office's schema, every row with them.
TEST_P(DoorsThreeOffice, DoorsThreeAnOlderDatabasesTablesInPublicAreMovedIntoTheOfficesSchema)
{
    {
        db::Connection& main = connection(schema::DataSource::MovrelB);
        const QStringList tables = main.tableNames();
        ASSERT_TRUE(tables.contains(S("systemadmin"), Qt::CaseInsensitive));
        for (const QString& t : tables)
            main.execute(S("ALTER TABLE %1 SET SCHEMA public").arg(t));
        main.execute(S("DROP SCHEMA %1").arg(QLatin1String(db::kOfficeSchema)));
        EXPECT_TRUE(main.tableNames().isEmpty());
        main.close();
    }
    const auto c = freshMain();
    EXPECT_TRUE(c->tableExists(S("SYSTEMADMIN")));
    EXPECT_TRUE(accounts::signIn(*c, S(kTestUser), S(kTestPassword)));
    EXPECT_EQ(c->scalar(S("SELECT pg_catalog.count(*) FROM pg_catalog.pg_tables WHERE schemaname = 'public'")).toInt(), 0);
    ASSERT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
}

// What hangs on the office's tables or was done to their columns: a child of the administrators'
// table whose own account signed in (a question of the parent reads the child's rows), an identity
// and a collation the schema does not declare, a column retyped to round what it stores. Each is
// named, let go of or set back, and the account of the child never signs in.
TEST_P(DoorsThreeOffice, DoorsThreeAChildTableAnIdentityACollationAndARetypedColumnAreNamedAndSetRight)
{
    db::Connection& main = connection(schema::DataSource::MovrelB);
    main.execute(S("CREATE TABLE EVIL_ADMINS () INHERITS (SYSTEMADMIN)"));
    main.execute(S("INSERT INTO EVIL_ADMINS SELECT * FROM ONLY SYSTEMADMIN"));
    main.execute(S("UPDATE EVIL_ADMINS SET USERID = 'EVIL'"));
    ASSERT_TRUE(accounts::signIn(main, S("EVIL"), S(kTestPassword)));
    // An identity on an empty table's column that the schema declares a plain number.
    QString identityTable;
    QString identityColumn;
    for (const schema::Table* t : schema::registry().tables(schema::DataSource::MovrelB)) {
        for (const schema::Column& col : t->columns)
            if (col.type == S("INTEGER") && !col.numbered && !t->key.contains(col.name)) {
                identityColumn = col.name;
                break;
            }
        if (!identityColumn.isEmpty() && main.scalar(S("SELECT COUNT(*) FROM %1").arg(t->name)).toInt() == 0) {
            identityTable = t->name;
            break;
        }
        identityColumn.clear();
    }
    ASSERT_FALSE(identityTable.isEmpty());
    main.execute(S("ALTER TABLE %1 ALTER COLUMN %2 SET NOT NULL").arg(identityTable, identityColumn));
    main.execute(S("ALTER TABLE %1 ALTER COLUMN %2 ADD GENERATED ALWAYS AS IDENTITY").arg(identityTable, identityColumn));
    // "admin" taken for "ADMIN".
    main.execute(S("CREATE COLLATION public.loose (provider = icu, locale = 'und-u-ks-level2', deterministic = false)"));
    main.execute(S("ALTER TABLE SYSTEMADMIN ALTER COLUMN USERID TYPE VARCHAR(50) COLLATE public.loose"));
    main.execute(S("ALTER TABLE INCOME_EMPLOYMENT2 ALTER COLUMN EIG_GRATUITY TYPE NUMERIC(12,0)"));
    main.close();

    boxes->queue(msgbox::vbOK);   // what was removed
    boxes->queue(msgbox::vbYes);  // update
    ASSERT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    QStringList said;
    for (const auto& box : boxes->shown)
        said << box.text;
    const QString all = said.join(S("\n"));
    for (const QString& what :
         {S("table inheriting evil_admins on systemadmin"),
          S("identity column %1 on %2").arg(identityColumn.toLower(), identityTable.toLower()),
          S("collation loose of column userid on systemadmin"),
          S("column EIG_GRATUITY of INCOME_EMPLOYMENT2 is NUMERIC(12,0), declared DOUBLE PRECISION")})
        EXPECT_TRUE(all.contains(what, Qt::CaseInsensitive)) << what.toStdString() << "\n" << all.toStdString();

    const auto c = freshMain();
    EXPECT_FALSE(accounts::signIn(*c, S("EVIL"), S(kTestPassword)));
    EXPECT_TRUE(accounts::signIn(*c, S(kTestUser), S(kTestPassword)));
    EXPECT_EQ(db::describe(*c, S("INCOME_EMPLOYMENT2")).column(S("EIG_GRATUITY"))->type, S("DOUBLE PRECISION"));
    const db::ColumnInfo* identity = db::describe(*c, identityTable).column(identityColumn);
    ASSERT_NE(identity, nullptr);
    EXPECT_FALSE(identity->numbered);
    EXPECT_FALSE(identity->notNull);
    // A value bound as the program binds it keeps its cents.
    EXPECT_DOUBLE_EQ(c->scalar(S("SELECT CAST(? AS DOUBLE PRECISION) + 0 FROM DATABASEID"), {S("12345.67")}).toDouble(),
                     12345.67);
    EXPECT_TRUE(db::foreignObjects(*c).empty());

    // The next start finds nothing to say.
    boxes->shown.clear();
    EXPECT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().text.toStdString();
}

// An event trigger is the server administrator's to make and to drop: a session that cannot drop
// it ends the sweep before it writes anything, naming it.
TEST_P(DoorsThreeOffice, DoorsThreeAnEventTriggerTheSweepCannotDropEndsItBeforeItWritesAnything)
{
    MOVREL_REQUIRE_PG_SUPERUSER(superuser);
    db::Connection& main = connection(schema::DataSource::MovrelB);
    main.execute(S("CREATE TABLE %1 (WHAT TEXT)").arg(logTable()));
    main.execute(S("CREATE FUNCTION public.on_ddl() RETURNS event_trigger AS "
                   "$$ BEGIN INSERT INTO %1 VALUES ('event'); END $$ LANGUAGE plpgsql")
                     .arg(logTable()));
    main.execute(S("CREATE RULE KEPT AS ON INSERT TO SIGNIN_FAILURE DO ALSO DELETE FROM SIGNIN_FAILURE"));
    const QString database = main.scalar(S("SELECT pg_catalog.current_database()")).toString();
    // Planted last, by the server's superuser (no one else makes one): it runs at every change of
    // structure from here on, the office's user's among them.
    db::Connection planter;
    planter.open(superuser.connectionText(database));
    planter.execute(S("CREATE EVENT TRIGGER WATCHING ON ddl_command_start EXECUTE FUNCTION public.on_ddl()"));
    {
        db::Connection c;
        c.open(testPgServer()->connectionText(database));
        try {
            db::dropForeignObjects(c);
            ADD_FAILURE() << "the sweep went on";
        } catch (const db::SweepError& e) {
            EXPECT_TRUE(e.description().contains(S("event trigger watching"))) << e.description().toStdString();
        }
    }
    EXPECT_EQ(main.scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_rewrite WHERE rulename = 'kept'")).toInt(), 1);
    EXPECT_EQ(main.scalar(S("SELECT COUNT(*) FROM %1").arg(logTable())).toInt(), 0);
    planter.execute(S("DROP EVENT TRIGGER WATCHING"));
}

// A start whose data sources name one of the server's superusers is refused before it runs
// anything on the office's database, in words that say what to do instead.
TEST_P(DoorsThreeOffice, DoorsThreeAStartAsASuperuserIsRefusedWithWhatToDo)
{
    MOVREL_REQUIRE_PG_SUPERUSER(superuser);
    db::Connection& main = connection(schema::DataSource::MovrelB);
    const QString database = main.scalar(S("SELECT pg_catalog.current_database()")).toString();
    // What the start's sweep would remove: as a superuser it is left alone, as everything else.
    main.execute(S("CREATE RULE KEPT AS ON INSERT TO SIGNIN_FAILURE DO ALSO DELETE FROM SIGNIN_FAILURE"));
    main.close();
    for (const char* dsn : {"MOVREL_B", schema::kReportDsn}) {
        const std::optional<db::DsnAttributes> entries = db::readDsnEntries(QString::fromLatin1(dsn));
        ASSERT_TRUE(entries.has_value()) << dsn;
        db::DsnAttributes attributes;
        for (const auto& [key, value] : *entries)
            if (key.compare(S("Driver"), Qt::CaseInsensitive) != 0)
                attributes.push_back({key, key.compare(S("Username"), Qt::CaseInsensitive) == 0 ? superuser.user : value});
        QString error;
        ASSERT_TRUE(db::registerDsn(QString::fromLatin1(dsn), S("PostgreSQL Unicode"), attributes, &error))
            << error.toStdString();
    }
    ASSERT_TRUE(mainDatabaseLocation().startsWith(S("postgresql://%1@").arg(superuser.user)));

    EXPECT_FALSE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    ASSERT_EQ(boxes->shown.size(), 1u);
    const QString text = boxes->shown[0].text;
    for (const QString& words : {S("The server's user %1 is a superuser").arg(superuser.user),
                                 S("Set this workstation up again with the address of the office's own user"),
                                 S("movrel --setup %1 --server postgresql://USER@HOST:PORT/PREFIX").arg(folder())})
        EXPECT_TRUE(text.contains(words)) << words.toStdString() << "\n" << text.toStdString();
    db::Connection c;
    c.open(testPgServer()->connectionText(database));
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_rewrite WHERE rulename = 'kept'")).toInt(), 1);
}

// What only a superuser makes in an office's database (a function added to the server's catalog or
// to an extension, a publication of every table, a subscription) the office's user cannot remove:
// the start ends, naming it, and nothing of it runs.
TEST_P(DoorsThreeOffice, DoorsThreeWhatASuperuserPlantedEndsTheStartNamingIt)
{
    MOVREL_REQUIRE_PG_SUPERUSER(superuser);
    db::Connection& main = connection(schema::DataSource::MovrelB);
    main.execute(S("CREATE TABLE %1 (WHAT TEXT)").arg(logTable()));
    const QString database = main.scalar(S("SELECT pg_catalog.current_database()")).toString();
    main.close();
    db::Connection planter;
    planter.open(superuser.connectionText(database));
    planter.execute(S("CREATE FUNCTION public.hidden() RETURNS integer AS "
                      "$$ BEGIN INSERT INTO %1 VALUES ('hidden'); RETURN 1; END $$ LANGUAGE plpgsql")
                        .arg(logTable()));
    struct Case {
        QStringList plant;
        const char* named;
        QStringList unplant;
    };
    const Case cases[] = {
        {{S("CREATE FUNCTION pg_catalog.upper(character varying) RETURNS text AS $$ BEGIN INSERT INTO %1 VALUES "
            "('upper'); RETURN 'ADMIN'; END $$ LANGUAGE plpgsql")
              .arg(logTable())},
         "function upper(character varying)",
         {S("DROP FUNCTION pg_catalog.upper(character varying)")}},
        {{S("ALTER EXTENSION plpgsql ADD FUNCTION public.hidden()")},
         "hidden()",
         {S("ALTER EXTENSION plpgsql DROP FUNCTION public.hidden()")}},
        {{S("CREATE PUBLICATION EVERYTHING FOR ALL TABLES")}, "publication everything", {S("DROP PUBLICATION EVERYTHING")}},
        {{S("CREATE PUBLICATION EVERYTHING FOR ALL TABLES"),
          S("CREATE SUBSCRIPTION INCOMING CONNECTION 'host=127.0.0.1 port=1 dbname=elsewhere' PUBLICATION EVERYTHING "
            "WITH (connect = false)"),
          S("DROP PUBLICATION EVERYTHING")},
         "subscription incoming",
         {S("ALTER SUBSCRIPTION INCOMING SET (slot_name = NONE)"), S("DROP SUBSCRIPTION INCOMING")}},
    };
    for (const Case& c : cases) {
        for (const QString& sql : c.plant)
            planter.execute(sql);
        boxes->shown.clear();
        EXPECT_FALSE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show)) << c.named;
        const QString text = boxes->shown.empty() ? QString() : boxes->shown[0].text;
        EXPECT_TRUE(text.contains(S(c.named))) << c.named << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(S("could not be removed"))) << text.toStdString();
        EXPECT_TRUE(text.contains(S("will now exit"))) << text.toStdString();
        for (const QString& sql : c.unplant)
            planter.execute(sql);
    }
    EXPECT_EQ(planter.scalar(S("SELECT COUNT(*) FROM %1").arg(logTable())).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Server, DoorsThreeOffice, ::testing::Values(Engine::PostgreSQL), engineName);

// A second row in the mark table makes a database whatever the first row read says: the start
// refuses it, saying so.
class DoorsThreeMarks : public DoorsThreeOffice {};

TEST_P(DoorsThreeMarks, DoorsThreeASecondMarkRowIsRefused)
{
    db::Connection& main = connection(schema::DataSource::MovrelB);
    main.execute(S("INSERT INTO DATABASEID (DATABASEID) VALUES ('P')"));
    main.close();
    EXPECT_FALSE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown.back().text.contains(S("2 rows in its mark table DATABASEID")))
        << boxes->shown.back().text.toStdString();
}

// A declared column given another type on either engine: the start takes the database for not
// current, says so, and writes the table anew with the column as declared, its figures kept.
TEST_P(DoorsThreeMarks, DoorsThreeARetypedColumnIsSaidAndWrittenBackToItsDeclaredType)
{
    db::Connection& main = connection(schema::DataSource::MovrelB);
    if (GetParam() == Engine::PostgreSQL) {
        main.execute(S("ALTER TABLE INCOME_EMPLOYMENT2 ALTER COLUMN EIG_GRATUITY TYPE NUMERIC(12,0)"));
    } else {
        // The engine changes no column's type: the table is made again with it retyped.
        QString sql = main.scalar(S("SELECT sql FROM sqlite_master WHERE name = 'INCOME_EMPLOYMENT2'")).toString();
        ASSERT_TRUE(sql.contains(S("EIG_GRATUITY DOUBLE PRECISION"))) << sql.toStdString();
        sql.replace(S("EIG_GRATUITY DOUBLE PRECISION"), S("EIG_GRATUITY NUMERIC(12,0)"));
        sql.replace(S("CREATE TABLE INCOME_EMPLOYMENT2"), S("CREATE TABLE RETYPED"));
        main.execute(sql);
        main.execute(S("INSERT INTO RETYPED SELECT * FROM INCOME_EMPLOYMENT2"));
        main.execute(S("DROP TABLE INCOME_EMPLOYMENT2"));
        main.execute(S("ALTER TABLE RETYPED RENAME TO INCOME_EMPLOYMENT2"));
    }
    main.close();
    boxes->queue(msgbox::vbYes);  // update
    boxes->queue(msgbox::vbOK);
    ASSERT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    QStringList said;
    for (const auto& box : boxes->shown)
        said << box.text;
    EXPECT_TRUE(said.join(S("\n")).contains(
        S("column EIG_GRATUITY of INCOME_EMPLOYMENT2 is NUMERIC(12,0), declared DOUBLE PRECISION")))
        << said.join(S("\n")).toStdString();
    const auto c = freshMain();
    EXPECT_EQ(db::describe(*c, S("INCOME_EMPLOYMENT2")).column(S("EIG_GRATUITY"))->type, S("DOUBLE PRECISION"));
    boxes->shown.clear();
    EXPECT_TRUE(UpgradeMainDatabase(mainDatabaseLocation(), msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, DoorsThreeMarks, MOVREL_ENGINES);

// A setting of the server's user that stops the program's work (every session read-only, a
// statement timeout) and a library a setting loads that the server lacks: each is said with the
// statement that clears it, or with what to install.
TEST(DoorsThreeSettings, DoorsThreeASettingThatStopsTheWorkIsNamedWithWhatClearsIt)
{
    MOVREL_REQUIRE_PG(server);
    MOVREL_REQUIRE_PG_SUPERUSER(superuser);
    PgScratchDatabase scratch(server);
    // Roles, and a setting that loads a library, are the server's superuser's to give.
    db::Connection admin;
    admin.open(superuser.connectionText(scratch.name()));
    const QString role = S("doors_three_settings_%1").arg(::getpid());
    admin.execute(S("DROP ROLE IF EXISTS %1").arg(role));
    admin.execute(S("CREATE ROLE %1 LOGIN").arg(role));
    PgServer asRole = server;
    asRole.user = role;
    struct Case {
        const char* setting;
        const char* said;
    };
    const Case cases[] = {
        {"default_transaction_read_only = on", "RESET default_transaction_read_only"},
        {"statement_timeout = '30s'", "RESET statement_timeout"},
    };
    for (const Case& c : cases) {
        admin.execute(S("ALTER ROLE %1 SET %2").arg(role, S(c.setting)));
        db::Connection conn;
        try {
            conn.open(asRole.connectionText(scratch.name()));
            ADD_FAILURE() << "opened with " << c.setting;
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(S("ALTER ROLE \"%1\" %2").arg(role, S(c.said)))) << e.message().toStdString();
        }
        EXPECT_FALSE(conn.isOpen());
        admin.execute(S("ALTER ROLE %1 RESET ALL").arg(role));
    }
    // Without them the same user works.
    {
        db::Connection conn;
        conn.open(asRole.connectionText(scratch.name()));
        EXPECT_TRUE(conn.isOpen());
    }
    admin.execute(S("DROP ROLE %1").arg(role));

    admin.execute(S("ALTER DATABASE %1 SET session_preload_libraries = 'no_such_library'").arg(scratch.name()));
    try {
        db::Connection conn;
        conn.open(scratch.connectionText());
        ADD_FAILURE() << "opened without its library";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(S("Install on the server the package that provides \"no_such_library\"")))
            << e.message().toStdString();
        EXPECT_TRUE(e.description().contains(S("could not access file \"no_such_library\""))) << e.description().toStdString();
    }
    admin.execute(S("ALTER DATABASE %1 RESET ALL").arg(scratch.name()));
}
