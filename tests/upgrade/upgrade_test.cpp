#include "HeldYears.h"
#include "TestEnvironment.h"
#include "figure_follow.h"

#include "administration/ProgramSetup.h"
#include "upgrade/mduVersionUpgrade.h"
#include "upgrade/upgrade.h"
#include "computation/ComputationContext.h"
#include "computation/engine/figure_catalog.h"
#include "computation/save/recompute.h"
#include "law/law.h"
#include "law/reliefs.h"
#include "law/year.h"
#include "partnership/form_p/cp30_rows.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partner_years.h"
#include "partnership/register/partnership_register.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/db_structure.h"
#include "platform/files.h"
#include "platform/db/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextStream>

#include <map>
#include <set>
#include <tuple>

using namespace testing_support;

namespace {

// One line of the structure file: what a step of the upgrade adds.
struct Change {
    int step = 0;
    QString op;
    QString table;
    QString column;
    QString oldType;
};

std::vector<Change> readStructureFile(const char* name)
{
    {
        std::vector<Change> out;
        QFile f(QStringLiteral(MOVREL_TEST_DATA_DIR "/") + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            Change c;
            c.step = w.value(0).toInt();
            c.op = w.value(1);
            c.table = w.value(2);
            c.column = w.value(3);
            c.oldType = w.value(4);
            out.push_back(c);
        }
        return out;
    }
}

const std::vector<Change>& structureFile()
{
    static const std::vector<Change> changes = readStructureFile("upgrade_structure.txt");
    return changes;
}

// Tables, columns in order with their types, keys and indexes: what must equal a new database's.
QString structureDump(db::Connection& conn)
{
    QStringList tables;
    for (const QString& t : conn.tableNames())
        tables << t.toUpper();
    tables.sort();
    QStringList lines;
    for (const QString& t : tables) {
        const db::TableInfo info = db::describe(conn, t);
        QStringList cols;
        for (const db::ColumnInfo& c : info.columns)
            cols << c.name.toUpper() + QLatin1Char(' ') + c.type + (c.numbered ? QStringLiteral(" numbered") : QString());
        lines << QStringLiteral("%1 key(%2) ix(%3) fk(%4): %5")
                     .arg(t, info.key.join(QLatin1Char(',')), info.indexes.join(QLatin1Char(',')),
                          info.foreignKeys.join(QLatin1Char(',')), cols.join(QStringLiteral(", ")));
    }
    return lines.join(QLatin1Char('\n'));
}

// Every row of every table, in a stable order: what a second run must leave as it was.
QString dataDump(db::Connection& conn)
{
    QStringList tables = conn.tableNames();
    tables.sort(Qt::CaseInsensitive);
    QStringList out;
    for (const QString& t : tables) {
        db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM %1").arg(t));
        QStringList rows;
        while (rs.next()) {
            QStringList values;
            for (int i = 0; i < rs.columnCount(); ++i)
                values << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.text(i));
            rows << values.join(QLatin1Char('|'));
        }
        rows.sort();
        out << t.toUpper() + QLatin1Char(':') << rows;
    }
    return out.join(QLatin1Char('\n'));
}

// The upgrade run once more, even on a database it finds current, leaves every row as it was.
void expectASecondRunChangesNothing(db::Connection& conn, bool partnership = false)
{
    const QString data = dataDump(conn);
    upgrade::Options again;
    again.evenWhenCurrent = true;
    if (partnership)
        upgrade::runPartnership(conn, again);
    else
        upgrade::run(conn, again);
    EXPECT_EQ(dataDump(conn), data);
}

QString menuDump(db::Connection& conn)
{
    QStringList out;
    for (const char* sql : {"SELECT NO, CHILD, MODULENAME, IMAGE, STATUS, FLAG FROM MODULE ORDER BY NO, CHILD",
                            "SELECT NO, PARENT, CHILD, CAPTION, IMAGE FROM TREEVIEW ORDER BY NO, CHILD"}) {
        db::Recordset rs = conn.query(QString::fromLatin1(sql));
        while (rs.next()) {
            QStringList v;
            for (int i = 0; i < rs.columnCount(); ++i)
                v << rs.text(i);
            out << v.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

// Writes a table anew with the given columns and key, keeping the rows of the columns it keeps.
void rewriteTable(db::Connection& conn, const QString& table, const std::vector<std::pair<QString, QString>>& columns,
                  const QStringList& key)
{
    const db::TableInfo have = db::describe(conn, table);
    const QString tmp = table + QStringLiteral("_OLD");
    QStringList defs;
    QStringList common;
    QStringList values;
    for (const auto& [name, type] : columns) {
        defs << name + QLatin1Char(' ') + type + (key.contains(name) ? QStringLiteral(" NOT NULL") : QString());
        if (have.hasColumn(name)) {
            common << name;
            // The server checks the copy's types even with no rows: a retyped column is cast back.
            values << (conn.dialect() == db::Dialect::PostgreSQL ? QStringLiteral("CAST(%1 AS %2)").arg(name, type) : name);
        }
    }
    if (!key.isEmpty())
        defs << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(QStringLiteral(", ")));
    conn.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(tmp, defs.join(QStringLiteral(", "))));
    conn.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                     .arg(tmp, common.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), table));
    conn.execute(QStringLiteral("DROP TABLE %1").arg(table));
    conn.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, table));
}

// Drops a table; on a server, with the links of other tables to it (the embedded engine keeps
// those as text, and they hold again once the table is made anew).
void dropTable(db::Connection& conn, const QString& table)
{
    conn.execute(QString::fromLatin1(conn.dialect() == db::Dialect::PostgreSQL ? "DROP TABLE %1 CASCADE" : "DROP TABLE %1")
                     .arg(table));
}

// A database as an older version of the system left it: a new one with steps `fromStep` and
// later undone. `stamped` keeps the version row (a database stamped before its last steps ran).
void undoSteps(db::Connection& conn, const std::vector<Change>& file, int fromStep)
{
    QSet<QString> present;
    for (const QString& t : conn.tableNames())
        present.insert(t.toUpper());
    QSet<QString> dropped;
    std::map<QString, std::vector<const Change*>> altered;
    for (const Change& c : file) {
        if (c.step < fromStep)
            continue;
        if (c.op == QLatin1String("create") && present.contains(c.table)) {
            dropTable(conn, c.table);
            dropped.insert(c.table);
        } else if (c.op == QLatin1String("module")) {
            conn.execute(QStringLiteral("DELETE FROM MODULE WHERE NO = ?"), {c.table.toInt()});
        } else if (c.op == QLatin1String("node")) {
            conn.execute(QStringLiteral("DELETE FROM TREEVIEW WHERE NO = ?"), {c.table.toInt()});
        } else if (present.contains(c.table)) {
            altered[c.table].push_back(&c);
        }
    }
    for (const auto& [table, changes] : altered) {
        if (dropped.contains(table))
            continue;
        const db::TableInfo info = db::describe(conn, table);
        std::vector<std::pair<QString, QString>> columns;
        QStringList key = info.key;
        bool keyGiven = false;
        for (const Change* c : changes)
            if (c->op == QLatin1String("key")) {
                key = c->column == QLatin1String("-") ? QStringList() : c->column.split(QLatin1Char(','));
                keyGiven = true;
            }
        for (const db::ColumnInfo& col : info.columns) {
            const QString name = col.name.toUpper();
            QString type = col.type;
            bool removed = false;
            for (const Change* c : changes) {
                if (c->column.toUpper() != name)
                    continue;
                removed = removed || c->op == QLatin1String("add");
                if (c->op == QLatin1String("retype"))
                    type = c->oldType;
            }
            if (removed) {
                if (!keyGiven && key.contains(name))
                    key.clear();
                continue;
            }
            columns.push_back({name, type});
        }
        rewriteTable(conn, table, columns, key);
    }
}

void makeOlder(db::Connection& conn, int fromStep, bool stamped = false)
{
    undoSteps(conn, structureFile(), fromStep);
    // The capital-allowance items that the newer menu no longer has.
    if (fromStep <= 82) {
        const std::pair<int, const char*> old[] = {{211, "B.3.8   ReCalculate after Opening, Addition or Disposal is Edited"},
                                                   {210, "B.3.7   Hire Purchase Report"},
                                                   {209, "B.3.6   Fixed Assets Reconciliation Report"}};
        for (const auto& [no, caption] : old)
            conn.insertRow(QStringLiteral("MODULE"), {{QStringLiteral("CHILD"), QStringLiteral("CapitalAllowances")},
                                                      {QStringLiteral("MODULENAME"), QString::fromLatin1(caption)},
                                                      {QStringLiteral("IMAGE"), QStringLiteral("4")},
                                                      {QStringLiteral("NO"), no},
                                                      {QStringLiteral("STATUS"), QStringLiteral("N")},
                                                      {QStringLiteral("FLAG"), QStringLiteral(" ")}});
    }
    if (!stamped) {
        if (fromStep <= 1)
            conn.execute(QStringLiteral("DROP TABLE RNQTAX_VERSIONS"));
        else
            conn.execute(QStringLiteral("DELETE FROM RNQTAX_VERSIONS"));
    }
}

class UpgradeTest : public FreshMainDatabaseTest {
protected:
    void SetUp() override
    {
        FreshMainDatabaseTest::SetUp();
        // The code lists the upgrade loads are those that ship beside the program.
        previousFolder_ = files::programFolder();
        files::setProgramFolder(setup::shippedDataFolder());
    }
    void TearDown() override
    {
        files::setProgramFolder(previousFolder_);
        FreshMainDatabaseTest::TearDown();
    }
    void recreate(schema::DataSource source = schema::DataSource::MovrelB)
    {
        for (const QString& t : conn_.tableNames())
            dropTable(conn_, t);
        schema::createDatabase(conn_, source);
    }
    QString previousFolder_;
    QString text(const QString& sql, const db::Params& params = {})
    {
        const QVariant v = conn_.scalar(sql, params);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    // A taxpayer assessed alone with one employment of the year, and his computation of it
    // worked out; returns its key.
    qint64 taxpayerOfYear(computation::ComputationContext& ctx, const QString& ref, const QString& ya,
                          const QString& employment, bool nonResident = false)
    {
        conn_.insertRow(QStringLiteral("TAXP_PROFILE"),
                        {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("SG")},
                         {QStringLiteral("TP_REF_NO1"), ref},
                         {QStringLiteral("TP_REF_NO2"), QString()},
                         {QStringLiteral("TP_REF_NO3"), QString()},
                         {QStringLiteral("TP_NAME"), ref},
                         {QStringLiteral("TP_NONRESIDENT"), nonResident ? QStringLiteral("Yes") : QStringLiteral("No")},
                         {QStringLiteral("TP_COUNTRY"), nonResident ? QStringLiteral("SG") : QString()},
                         {QStringLiteral("TP_GENDER"), QStringLiteral("1")},
                         {QStringLiteral("TP_STATUS"), QStringLiteral("1")},
                         {QStringLiteral("TP_TYPE_ASSESSMENT"), QStringLiteral("2")},
                         {QStringLiteral("TP_ASSESSMENTON"), QStringLiteral("0")}});
        conn_.insertWithNewKey(QStringLiteral("INCOME_EMPLOYMENT"), QStringLiteral("EI_KEY"),
                               {{QStringLiteral("EI_YA"), ya},
                                {QStringLiteral("EI_REF_NO"), ref},
                                {QStringLiteral("EI_STATUTORY_INCOME"), employment}});
        computation::UpdateComputation(ctx, ya, QStringLiteral("SG"), ref, ref, ref, ref);
        return conn_
            .scalar(QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ?"), {ref, ya})
            .toLongLong();
    }
    using Columns = std::initializer_list<std::pair<const char*, const char*>>;
    // Columns of a computation as an earlier version stored them.
    void storeAsBefore(qint64 key, Columns columns)
    {
        for (const auto& [column, value] : columns)
            conn_.execute(
                QStringLiteral("UPDATE TAX_COMPUTATION SET %1 = ? WHERE TC_KEY = ?").arg(QLatin1String(column)),
                {QString::fromLatin1(value), key});
    }
    void expectStored(qint64 key, Columns columns)
    {
        for (const auto& [column, value] : columns)
            EXPECT_EQ(text(QStringLiteral("SELECT %1 FROM TAX_COMPUTATION WHERE TC_KEY = ?").arg(QLatin1String(column)),
                           {key}),
                      QString::fromLatin1(value))
                << column;
    }
    // The start's recomputation of what the law of their years changed, in one transaction.
    upgrade::Outcome recomputeWhatTheLawChanged(computation::ComputationContext& ctx)
    {
        upgrade::Outcome out;
        db::Transaction tx(conn_);
        upgrade::recomputeWhatTheLawChanged(ctx, out);
        tx.commit();
        return out;
    }
};

TEST_P(UpgradeTest, EveryOlderGenerationEndsAsANewDatabase)
{
    const QString fresh = structureDump(conn_);
    const QString freshMenu = menuDump(conn_);
    struct Generation {
        int fromStep;
        bool stamped;
    };
    for (const Generation g : {Generation{1, false}, {45, false}, {63, false}, {76, false}, {79, false}, {83, false}, {83, true}}) {
        SCOPED_TRACE(QStringLiteral("older than step %1%2").arg(g.fromStep).arg(g.stamped ? ", stamped" : "").toStdString());
        recreate();
        makeOlder(conn_, g.fromStep, g.stamped);
        ASSERT_FALSE(upgrade::isCurrent(conn_));
        EXPECT_NE(structureDump(conn_), fresh);

        upgrade::run(conn_);
        EXPECT_TRUE(upgrade::isCurrent(conn_));
        EXPECT_EQ(structureDump(conn_), fresh);
        EXPECT_EQ(menuDump(conn_), freshMenu);
        EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM RNQTAX_VERSIONS")), QStringLiteral("1"));

        // A second run of every step changes nothing (the oldest and the stamped generations
        // cover every step's guard between them).
        if (g.fromStep != 1 && !g.stamped)
            continue;
        expectASecondRunChangesNothing(conn_);
        EXPECT_EQ(structureDump(conn_), fresh);
    }
}

// The oldest database, upgraded, holds every column the figures are declared with (the load,
// the save and a new row write and read them there).
TEST_P(UpgradeTest, HouseKeptEveryFigureColumnIsInTheOldestDatabaseUpgraded)
{
    makeOlder(conn_, 1);
    upgrade::run(conn_);
    const QStringList names = db::tableColumns(conn_).value(QStringLiteral("TAX_COMPUTATION"));
    ASSERT_FALSE(names.isEmpty());
    const QSet<QString> columns(names.begin(), names.end());
    EXPECT_EQ(computation::figureCatalog().faults(&columns), QStringList());
}

TEST_P(UpgradeTest, AFailureAtAnyPointLeavesTheDatabaseAsItWas)
{
    makeOlder(conn_, 1);
    const QString before = structureDump(conn_) + dataDump(conn_);
    for (int step : {1, 101}) {
        SCOPED_TRACE(step);
        upgrade::Options o;
        o.failAtStep = step;
        EXPECT_THROW(upgrade::run(conn_, o), db::DbError);
        EXPECT_EQ(structureDump(conn_) + dataDump(conn_), before);
        EXPECT_FALSE(upgrade::isCurrent(conn_));
    }
}

// Rows in the older numbering and layout, and what the upgrade makes of them.
TEST_P(UpgradeTest, TheOldestDataIsConverted)
{
    makeOlder(conn_, 1);
    conn_.insertRow(QStringLiteral("BUSINESS_SOURCE"), {{QStringLiteral("BC_KEY"), QStringLiteral("R1")},
                                                        {QStringLiteral("BC_YA"), QStringLiteral("2008")},
                                                        {QStringLiteral("BC_SOURCENO"), 3}});
    for (const auto& [id, source] : {std::pair<int, int>{2, 7}, {2, 0}, {5, 7}, {6, 4}})
        conn_.insertRow(QStringLiteral("OPENING_BALANCE_DE"),
                        {{QStringLiteral("OB_KEY"), 1}, {QStringLiteral("OBD_ID"), id}, {QStringLiteral("OBD_SOURCENO"), source}});
    conn_.insertRow(QStringLiteral("PL_SALES"), {{QStringLiteral("PL_PLTYPE"), 1}, {QStringLiteral("PL_KEY"), 1},
                                                 {QStringLiteral("PL_PLFCSKEY"), 1}, {QStringLiteral("PL_SOURCENO"), 4}});
    conn_.insertRow(QStringLiteral("PL_PURCHASE"), {{QStringLiteral("PL_PLTYPE"), 1}, {QStringLiteral("PL_KEY"), 1},
                                                    {QStringLiteral("PL_PLFCSKEY"), 1}, {QStringLiteral("PL_SOURCENO"), 2}});

    const upgrade::Outcome o = upgrade::run(conn_);
    EXPECT_TRUE(o.skipped.isEmpty()) << o.skipped.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT BC_COMPANY || '/' || BC_BUSINESSSOURCE FROM BUSINESS_SOURCE")), QStringLiteral("1/1-3"));
    // A balance-sheet line (type 2) belonged to the one business of the older numbering.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM OPENING_BALANCE_DE WHERE OBD_ID = 2 AND OBD_SOURCENO = '1-1'")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM OPENING_BALANCE_DE WHERE OBD_ID = 2 AND OBD_SOURCENO = '0'")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("SELECT OBD_SOURCENO FROM OPENING_BALANCE_DE WHERE OBD_ID = 5")), QStringLiteral("1-7"));
    EXPECT_EQ(text(QStringLiteral("SELECT OBD_SOURCENO FROM OPENING_BALANCE_DE WHERE OBD_ID = 6")), QStringLiteral("1-4"));
    EXPECT_EQ(text(QStringLiteral("SELECT PL_SOURCENO FROM PL_SALES")), QStringLiteral("1-4"));
    // The purchase line gains its deductible flag, now part of its key.
    EXPECT_EQ(text(QStringLiteral("SELECT PL_SOURCENO || '/' || PL_DEDUCTIBLE FROM PL_PURCHASE")), QStringLiteral("1-2/Yes"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM BANK")), QString::number(33));
}

// Rows of a database that already had the business-source identifiers (steps 1 to 44).
TEST_P(UpgradeTest, LaterConversionsTouchOnlyRowsStillInTheirOldState)
{
    makeOlder(conn_, 45);
    auto adjusted = [&](int key, const char* business) {
        conn_.insertRow(QStringLiteral("INCOME_ADJUSTED"), {{QStringLiteral("ADJ_KEY"), key},
                                                            {QStringLiteral("ADJ_REF_NO"), QStringLiteral("R1")},
                                                            {QStringLiteral("ADJ_YA"), QStringLiteral("2010")},
                                                            {QStringLiteral("ADJ_BUSINESS"), QString::fromLatin1(business)}});
    };
    adjusted(1, "1-1");
    adjusted(2, "2-1");
    adjusted(3, "1-10");
    adjusted(4, "1-1-5");
    adjusted(5, "A7");
    conn_.insertRow(QStringLiteral("TAX_COMPUTATION"), {{QStringLiteral("TC_KEY"), 1},
                                                        {QStringLiteral("TC_REF_NO"), QStringLiteral("R1")},
                                                        {QStringLiteral("TC_YA"), QStringLiteral("2010")},
                                                        {QStringLiteral("TC_B7A_BF"), QStringLiteral("100")},
                                                        {QStringLiteral("TC_B7A_CURR_CLAIM"), QStringLiteral("20")},
                                                        {QStringLiteral("TC_B7A_TOTAL"), QStringLiteral("120")},
                                                        {QStringLiteral("TC_B7A_CURR_CLAIM_UTIL"), QStringLiteral("50")},
                                                        {QStringLiteral("TC_B7A_CF"), QStringLiteral("70")},
                                                        {QStringLiteral("TC_AL_BL_PARTNERSHIP"), QStringLiteral("-300")}});
    conn_.insertRow(QStringLiteral("INCOME_PARTNERSHIP"), {{QStringLiteral("PN_KEY"), 1},
                                                           {QStringLiteral("PN_REF_NO"), QStringLiteral("R1")},
                                                           {QStringLiteral("PN_YA"), QStringLiteral("2010")},
                                                           {QStringLiteral("PS_SOURCE"), 1},
                                                           {QStringLiteral("PS_ADJ_INCOME"), QStringLiteral("10,000")},
                                                           {QStringLiteral("PS_BAL_CHARGES"), QStringLiteral("500")},
                                                           {QStringLiteral("PS_CA_BA"), QStringLiteral("3,000")}});
    for (const auto& [key, source] : {std::pair<int, const char*>{1, " 12-4"}, {2, "3-2"}, {3, "A7"}})
        conn_.insertRow(QStringLiteral("CA_ADDITION"), {{QStringLiteral("CA_ADD_KEY"), key},
                                                        {QStringLiteral("CA_ADD_SOURCENO"), QString::fromLatin1(source)}});

    const upgrade::Outcome o = upgrade::run(conn_);
    // The identifier without a hyphen stops nothing; both of its rows are listed.
    ASSERT_EQ(o.skipped.size(), 2) << o.skipped.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(o.skipped[0].startsWith(QStringLiteral("CA_ADDITION: ")));
    EXPECT_TRUE(o.skipped[1].startsWith(QStringLiteral("INCOME_ADJUSTED: ")));

    auto figures = [&](int key) {
        return text(QStringLiteral("SELECT ADJ_B7A_BF || '/' || ADJ_B7A_CURR_CLAIM || '/' || ADJ_B7A_TOTAL || '/' || "
                                   "ADJ_B7A_CURR_CLAIM_UTIL || '/' || ADJ_B7A_CF FROM INCOME_ADJUSTED WHERE ADJ_KEY = ?"),
                    {key});
    };
    EXPECT_EQ(figures(1), QStringLiteral("100/20/120/50/70"));
    EXPECT_EQ(figures(2), QStringLiteral("100/20/120/50/70"));
    EXPECT_EQ(figures(3), QStringLiteral("0/0/0/0/0"));
    EXPECT_EQ(figures(4), QStringLiteral("100/20/120/50/70"));
    EXPECT_EQ(text(QStringLiteral("SELECT CA_ADD_COMPANY FROM CA_ADDITION WHERE CA_ADD_KEY = 1")), QStringLiteral("12"));
    EXPECT_EQ(text(QStringLiteral("SELECT CA_ADD_COMPANY FROM CA_ADDITION WHERE CA_ADD_KEY = 2")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("SELECT CA_ADD_COMPANY FROM CA_ADDITION WHERE CA_ADD_KEY = 3")), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT PS_ADJ_INCOME || '/' || PS_ADJ_LOSS || '/' || PS_TOTAL || '/' || PS_CA_BA || '/' || "
                                  "PS_STAT_INCOME || '/' || PS_SCH_7A || '/' || PS_SCH_7A_STAT_INCOME FROM INCOME_PARTNERSHIP")),
              QStringLiteral("10000/-300/10500/3000/7500/3000/4500"));

    // What the users change afterwards survives a second run: a depreciation rate, a figure.
    conn_.execute(QStringLiteral("UPDATE CA_ADDITION SET CA_ADD_DEP_RATE = 20"));
    conn_.execute(QStringLiteral("UPDATE INCOME_ADJUSTED SET ADJ_B7A_BF = '555' WHERE ADJ_KEY = 1"));
    conn_.execute(QStringLiteral("UPDATE INCOME_PARTNERSHIP SET PS_TOTAL = '1'"));
    expectASecondRunChangesNothing(conn_);
}

// A partnership database of mark "2009.4" reaches the new structure; a failure changes nothing.
TEST_P(UpgradeTest, APartnershipDatabaseOfTheEarlierMarkEndsAsANewOne)
{
    for (const QString& t : conn_.tableNames())
        conn_.execute(QStringLiteral("DROP TABLE %1").arg(t));
    schema::createDatabase(conn_, schema::DataSource::MovrelP);
    const QString fresh = structureDump(conn_);
    static const std::vector<Change> file = readStructureFile("upgrade_structure_partnership.txt");
    undoSteps(conn_, file, 1);
    conn_.execute(QStringLiteral("DELETE FROM VERSION WHERE VERSION = '2015.3'"));
    conn_.insertRow(QStringLiteral("P_PROFIT_AND_LOSS"), {{QStringLiteral("PPL_MAIN_BUSINESS"), QStringLiteral("A")}});
    conn_.insertRow(QStringLiteral("P_PROFIT_AND_LOSS"), {{QStringLiteral("PPL_MAIN_BUSINESS"), QStringLiteral("B")}});
    ASSERT_FALSE(upgrade::isPartnershipCurrent(conn_));

    const QString before = structureDump(conn_) + dataDump(conn_);
    upgrade::Options failing;
    failing.failAtStep = 2;
    EXPECT_THROW(upgrade::runPartnership(conn_, failing), db::DbError);
    EXPECT_EQ(structureDump(conn_) + dataDump(conn_), before);

    upgrade::runPartnership(conn_);
    EXPECT_TRUE(upgrade::isPartnershipCurrent(conn_));
    EXPECT_EQ(structureDump(conn_), fresh);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM VERSION")), QStringLiteral("2"));
    // The two older accounts are numbered, and their new amounts are 0.
    EXPECT_EQ(text(QStringLiteral("SELECT MIN(PPL_KEY) || '-' || MAX(PPL_KEY) FROM P_PROFIT_AND_LOSS")), QStringLiteral("1-2"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM P_PROFIT_AND_LOSS WHERE PPL_EXP_PRO_ADV = '0' AND PPL_CHECK = '0'")),
              QStringLiteral("2"));
    // The reference tables made now get their starting rows: the built-in ones and the code
    // lists that ship beside the program.
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM CA_RATE")), QStringLiteral("12"));
    for (const char* table : {"BUSINESS", "COUNTRY", "CLAIM"})
        EXPECT_GT(text(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toInt(), 0) << table;
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM CLAIM WHERE CL_ACTIVATE <> 'Yes'")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM BUSINESS WHERE BS_CODE = '' OR BS_TYPE = ''")), QStringLiteral("0"));
    EXPECT_TRUE(boxes->shown.empty());

    expectASecondRunChangesNothing(conn_, true);
}

// A partnership database written before each year kept its own shares: every stored year is
// given the shares its CP30 rows were divided at, worked back from them, and a year without
// CP30 figures today's; the upgrade says which. Partnership D8100000001, basis 100, an own
// business of 150,000 in each year: YA 2008 divided at 60/40 (90,000 and 60,000), YA 2009 at
// 62.5/37.5 (93,750 and 56,250), YA 2010 saved at today's 50/50 with its CP30 rows gone since.
// Rebuilt after the upgrade, YA 2008 is divided at 60/40 again, not at today's 50/50.
TEST_P(UpgradeTest, YearsApartStoredYearsGiveBackTheSharesTheyWereDividedAt)
{
    recreate(schema::DataSource::MovrelP);
    const QString firm = QStringLiteral("8100000001");
    partnership::PartnershipRecord r;
    r.profile.name = QStringLiteral("Kongsi Lama");
    r.profile.refNo = firm;
    r.profile.apportionment = QStringLiteral("100");
    for (const char* ref : {"8001", "8002"}) {
        partnership::PartnerRow n;
        n.no = QString::number(r.partners.size() + 1);
        n.name = QString::fromLatin1(ref);
        n.prefix = QStringLiteral("SG");
        n.refNo = QString::fromLatin1(ref);
        r.partners.push_back(n);
    }
    const auto shares = [&](const char* first, const char* second) {
        partnership::LoadedPartnership loaded =
            partnership::LoadPartnership(conn_, partnership::GetPartnershipKey(conn_, firm));
        loaded.record.partners[0].share = QString::fromLatin1(first);
        loaded.record.partners[1].share = QString::fromLatin1(second);
        ASSERT_TRUE(partnership::UpdatePartnership(conn_, loaded.record));
        // As an older version held them: one share a partner, for every year.
        conn_.execute(QStringLiteral("DELETE FROM TAXP_PARTNER_YEAR"));
    };
    const auto formP = [&](const char* ya) {
        formp::FormPRecord f;
        f.refNo = firm;
        f.ya = QString::fromLatin1(ya);
        formp::BusinessLine line;
        line.type = QStringLiteral("Yes");
        line.pioneer = QStringLiteral("0");
        line.refNo = firm;
        line.sourceNo = QStringLiteral("1");
        line.incomeLoss = QStringLiteral("150,000");
        line.benefitTotal = line.balancingCharge = line.balancingAllowance = line.allowance7A = line.exportAllowance =
            QStringLiteral("0");
        line.benefits.fill(QStringLiteral("0"));
        f.business = {line};
        const store::Answer saved = formp::SaveNewFormP(conn_, f);
        EXPECT_TRUE(saved);
        return saved.key();
    };
    partnership::PartnershipRecord first = r;
    first.partners[0].share = QStringLiteral("60");
    first.partners[1].share = QStringLiteral("40");
    ASSERT_TRUE(partnership::InsertPartnership(conn_, first));
    conn_.execute(QStringLiteral("DELETE FROM TAXP_PARTNER_YEAR"));
    const qint64 y2008 = formP("2008");
    shares("62.5", "37.5");
    formP("2009");
    shares("50", "50");
    const qint64 y2010 = formP("2010");
    conn_.execute(QStringLiteral("DELETE FROM CP30 WHERE P_KEY = ?"), {y2010});
    EXPECT_EQ(text(QStringLiteral("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_YA = '2009' AND CP_REF_NO = '8001'")),
              QStringLiteral("93,750"));
    dropTable(conn_, QStringLiteral("TAXP_PARTNER_YEAR"));
    ASSERT_FALSE(upgrade::isPartnershipCurrent(conn_));

    const upgrade::Outcome o = upgrade::runPartnership(conn_);
    EXPECT_TRUE(upgrade::isPartnershipCurrent(conn_));
    EXPECT_EQ(o.yearShares,
              (QStringList{QStringLiteral("D8100000001 Y/A 2008: 60/40 of 100, worked back from its CP30 rows"),
                           QStringLiteral("D8100000001 Y/A 2009: 62.5/37.5 of 100, worked back from its CP30 rows"),
                           QStringLiteral("D8100000001 Y/A 2010: 50/50 of 100, no CP30 figures to work them back "
                                          "from; today's shares")}));
    partnership::GenerateCP30Rows(conn_, y2008, QStringLiteral("2008"), firm);
    EXPECT_EQ(text(QStringLiteral("SELECT CP_B_DIV_INCOME_LOSS FROM CP30 WHERE P_YA = '2008' AND CP_REF_NO = '8001'")),
              QStringLiteral("90,000"));
    EXPECT_EQ(partnership::DescribeShares(partnership::YearShares(conn_, firm, QStringLiteral("2009")).partners),
              QStringLiteral("62.5/37.5 of 100"));

    // A second run finds every year given its shares.
    upgrade::Options again;
    again.evenWhenCurrent = true;
    EXPECT_TRUE(upgrade::runPartnership(conn_, again).yearShares.isEmpty());
}

// The detail lines of the partnership component's items follow their item: deleting an item,
// an approved donation or an interest restriction deletes its lines in the database itself,
// and nothing else is linked so. A database made before the links were declared gets them from
// the upgrade, on both engines; lines whose item was gone already are dropped and listed, the
// others kept.
TEST_P(UpgradeTest, ThePartnershipComponentsDetailLinesAreDeletedWithTheirItem)
{
    recreate(schema::DataSource::MovrelP);
    const QString fresh = structureDump(conn_);
    struct Pair {
        const char* item;
        const char* itemKey;
        const char* detail;
        const char* detailKey;
        bool linked;
    };
    const Pair pairs[] = {
        {"COGS_ITEM", "COGSI_KEY", "COGS_ITEM_DETAIL", "COGSID_KEY", true},
        {"EXPENSES_ITEM", "EXPI_KEY", "EXPENSES_ITEM_DETAIL", "EXPID_KEY", true},
        {"NON_TAX_INC_ITEM", "NTII_KEY", "NON_TAX_INC_ITEM_DETAIL", "NTIID_KEY", true},
        {"OTHER_BUS_INC_ITEM", "OBII_KEY", "OTHER_BUS_INC_ITEM_DETAIL", "OBIID_KEY", true},
        {"OTHER_EXPENSES_ITEM", "OEXPI_KEY", "OTHER_EXPENSES_ITEM_DETAIL", "OEXPID_KEY", true},
        {"OTHER_NON_BUS_INC_ITEM", "ONBII_KEY", "OTHER_NON_BUS_INC_ITEM_DETAIL", "ONBIID_KEY", true},
        {"DONATION_APPROVED", "DA_KEY", "DONATION_APPROVED_DETAIL", "DAD_KEY", true},
        {"INTEREST_RESTRICT", "IR_KEY", "INTEREST_RESTRICT_YEARLY", "IRYEAR_KEY", true},
        {"SALES_TURNOVER", "ST_KEY", "SALES_TURNOVER_DETAIL", "STD_KEY", false},
        {"INTEREST_RESTRICT_REFERENCE", "IRREF_KEY", "INTEREST_RESTRICT_REF_DETAIL", "IRRD_KEY", false},
    };
    const auto lines = [&](const Pair& p, int item) {
        return text(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QString::fromLatin1(p.detail), QString::fromLatin1(p.itemKey)),
                    {item});
    };
    // Items 1 and 2 with two lines each; line 9 of an item 7 that is not there.
    const auto fill = [&](bool orphans) {
        for (const Pair& p : pairs) {
            const QString item = QString::fromLatin1(p.item);
            const QString detail = QString::fromLatin1(p.detail);
            for (int key : {1, 2}) {
                conn_.insertRow(item, {{QString::fromLatin1(p.itemKey), key}});
                for (int line : {1, 2})
                    conn_.insertRow(detail, {{QString::fromLatin1(p.detailKey), key * 10 + line},
                                             {QString::fromLatin1(p.itemKey), key}});
            }
            if (orphans)
                conn_.insertRow(detail, {{QString::fromLatin1(p.detailKey), 9}, {QString::fromLatin1(p.itemKey), 7}});
        }
    };
    const auto deleteItemOne = [&] {
        for (const Pair& p : pairs) {
            SCOPED_TRACE(p.item);
            conn_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 1").arg(QString::fromLatin1(p.item), QString::fromLatin1(p.itemKey)));
            EXPECT_EQ(lines(p, 1), QString::fromLatin1(p.linked ? "0" : "2"));
            EXPECT_EQ(lines(p, 2), QStringLiteral("2"));
        }
    };
    fill(false);
    deleteItemOne();

    // The tables as an earlier version made them: without the links, an orphan line among them.
    recreate(schema::DataSource::MovrelP);
    for (const Pair& p : pairs) {
        if (!p.linked)
            continue;
        schema::Table older = *schema::registry().find(schema::DataSource::MovrelP, QString::fromLatin1(p.detail));
        older.foreignKeys.clear();
        dropTable(conn_, older.name);
        conn_.execute(schema::createTableSql(older));
    }
    fill(true);
    ASSERT_FALSE(upgrade::isPartnershipCurrent(conn_));
    const upgrade::Outcome o = upgrade::runPartnership(conn_);
    EXPECT_TRUE(upgrade::isPartnershipCurrent(conn_));
    EXPECT_EQ(structureDump(conn_), fresh);
    EXPECT_EQ(o.skipped.size(), 8) << o.skipped.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(o.skipped.join(QLatin1Char('\n')).contains(QStringLiteral("COGS_ITEM_DETAIL: 1 row(s) whose COGSI_KEY names no row of COGS_ITEM are dropped")))
        << o.skipped.join(QLatin1Char('\n')).toStdString();
    for (const Pair& p : pairs)
        EXPECT_EQ(lines(p, 7), QString::fromLatin1(p.linked ? "0" : "1")) << p.detail;
    deleteItemOne();
}

// The capital-allowance database beside an older main database: the accelerated flag and the
// schedule method are added with their defaults, the rates keep their values as decimals.
TEST_P(UpgradeTest, TheCapitalAllowanceDatabaseEndsAsANewOne)
{
    recreate(schema::DataSource::MovrelCaB);
    const QString fresh = structureDump(conn_);
    static const std::vector<Change> file = readStructureFile("upgrade_structure_capital_allowance.txt");
    undoSteps(conn_, file, 1);
    for (int key : {1, 2})
        conn_.insertRow(QStringLiteral("CA"), {{QStringLiteral("CA_KEY"), key},
                                               {QStringLiteral("CA_REF_NO"), QStringLiteral("R1")},
                                               {QStringLiteral("CA_RATE_IA"), 20},
                                               {QStringLiteral("CA_RATE_AA"), 14}});
    conn_.insertRow(QStringLiteral("HP"), {{QStringLiteral("HP_REF_NO"), QStringLiteral("R1")}});
    ASSERT_FALSE(upgrade::isCapitalAllowanceCurrent(conn_));

    upgrade::runCapitalAllowance(conn_);
    EXPECT_TRUE(upgrade::isCapitalAllowanceCurrent(conn_));
    EXPECT_EQ(structureDump(conn_), fresh);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM CA WHERE CA_ACCELERATED = 'False' AND CA_RATE_IA = 20 AND CA_RATE_AA = 14")),
              QStringLiteral("2"));
    EXPECT_EQ(text(QStringLiteral("SELECT HP_SCHE_METHOD FROM HP")), QStringLiteral("SOD"));
    // Its hire-purchase rows are numbered, and the component's next one after them.
    conn_.insertRow(QStringLiteral("HP"), {{QStringLiteral("HP_REF_NO"), QStringLiteral("R2")}});
    EXPECT_EQ(text(QStringLiteral("SELECT HP_REF_NO || ':' || HP_ROW_KEY FROM HP ORDER BY HP_ROW_KEY DESC")),
              QStringLiteral("R2:2"));
    conn_.execute(QStringLiteral("DELETE FROM HP WHERE HP_REF_NO = 'R2'"));

    // The rates take decimals now; an empty flag the user left stays empty on a second run.
    conn_.execute(QStringLiteral("UPDATE CA SET CA_RATE_IA = 12.5, CA_ACCELERATED = '' WHERE CA_KEY = 2"));
    const QString data = dataDump(conn_);
    upgrade::runCapitalAllowance(conn_);
    EXPECT_EQ(dataDump(conn_), data);
    EXPECT_EQ(text(QStringLiteral("SELECT CA_RATE_IA * 2 FROM CA WHERE CA_KEY = 2")).toDouble(), 25.0);
}

// The rights database's and the partnership capital-allowance database's tables, whose layout
// other programs keep, as an earlier version left them without a key: each gains the numbered key
// of its rows, last, and ends as a new one; its rows keep what they held and are numbered, and a
// row written later without the key is numbered after them. A table of another program's layout
// keeps its columns where they stand and its own index; one that has a key of its own keeps it.
TEST_P(UpgradeTest, TablesOtherProgramsKeepGainTheKeyOfTheirRows)
{
    for (const schema::DataSource ds : {schema::DataSource::Quendaris, schema::DataSource::MovrelCaP}) {
        SCOPED_TRACE(schema::dsnName(ds).toStdString());
        recreate(ds);
        const QString fresh = structureDump(conn_);
        QStringList numbered;
        for (const schema::Table* t : schema::registry().tables(ds))
            if (t->key.size() == 1 && t->column(t->key.front())->numbered) {
                std::vector<std::pair<QString, QString>> columns;
                for (const schema::Column& c : t->columns)
                    if (!c.numbered)
                        columns.push_back({c.name, c.type});
                rewriteTable(conn_, t->name, columns, {});
                conn_.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('A')").arg(t->name, columns.back().first));
                conn_.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('B')").arg(t->name, columns.back().first));
                numbered << t->name + QLatin1Char('.') + t->key.front() + QLatin1Char('.') + columns.back().first;
            }
        ASSERT_FALSE(numbered.isEmpty());
        ASSERT_TRUE(upgrade::lacksRowKeys(conn_, ds));
        upgrade::giveRowKeys(conn_, ds);
        EXPECT_FALSE(upgrade::lacksRowKeys(conn_, ds));
        EXPECT_EQ(structureDump(conn_), fresh);
        for (const QString& n : numbered) {
            const QStringList part = n.split(QLatin1Char('.'));
            conn_.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('C')").arg(part[0], part[2]));
            db::Recordset rs = conn_.query(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %2").arg(part[2], part[1], part[0]));
            QStringList rows;
            while (rs.next())
                rows << rs.text(0) + QLatin1Char(':') + rs.text(1);
            EXPECT_EQ(rows, (QStringList{QStringLiteral("A:1"), QStringLiteral("B:2"), QStringLiteral("C:3")})) << n.toStdString();
        }
    }

    // The component's own layout of its asset table, without a key, and its hire-purchase table
    // with a key of its own.
    recreate(schema::DataSource::MovrelCaP);
    dropTable(conn_, QStringLiteral("CA"));
    dropTable(conn_, QStringLiteral("HP"));
    conn_.execute(QStringLiteral("CREATE TABLE CA (CA_KEY INTEGER, CA_REF_NO TEXT, CA_COST DOUBLE PRECISION DEFAULT 0)"));
    conn_.execute(QStringLiteral("CREATE INDEX CA_OWN ON CA (CA_KEY)"));
    conn_.execute(QStringLiteral("INSERT INTO CA (CA_KEY, CA_REF_NO, CA_COST) VALUES (7, '1001', 500)"));
    conn_.execute(QStringLiteral("CREATE TABLE HP (HP_CODE INTEGER NOT NULL, HP_REF_NO TEXT, PRIMARY KEY (HP_CODE))"));
    upgrade::giveRowKeys(conn_, schema::DataSource::MovrelCaP);
    const db::TableInfo ca = db::describe(conn_, QStringLiteral("CA"));
    QStringList columns;
    for (const db::ColumnInfo& c : ca.columns)
        columns << c.name.toUpper();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("CA_KEY"), QStringLiteral("CA_REF_NO"), QStringLiteral("CA_COST"), QStringLiteral("CA_ROW_KEY")}));
    EXPECT_EQ(ca.key, QStringList{QStringLiteral("CA_ROW_KEY")});
    EXPECT_EQ(ca.indexes, QStringList{QStringLiteral("CA_OWN")});
    EXPECT_EQ(text(QStringLiteral("SELECT CA_KEY || ':' || CA_REF_NO || ':' || CA_ROW_KEY FROM CA")), QStringLiteral("7:1001:1"));
    conn_.execute(QStringLiteral("INSERT INTO CA (CA_KEY, CA_REF_NO) VALUES (8, '1002')"));
    EXPECT_EQ(text(QStringLiteral("SELECT CA_COST FROM CA WHERE CA_KEY = 8")).toDouble(), 0.0);
    EXPECT_EQ(db::describe(conn_, QStringLiteral("HP")).key, QStringList{QStringLiteral("HP_CODE")});
    EXPECT_FALSE(upgrade::lacksRowKeys(conn_, schema::DataSource::MovrelCaP));
}

// The official bank codes reach a table that has none, and only such a table; the public
// rulings not stored yet are added after the office's own.
TEST_P(UpgradeTest, BankCodesAndPublicRulingsComeFromTheShippedLists)
{
    const auto linesOf = [](const char* name) {
        QFile f(setup::shippedDataFolder() + QLatin1Char('/') + QString::fromLatin1(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        int n = 0;
        while (!f.atEnd())
            n += f.readLine().trimmed().isEmpty() ? 0 : 1;
        return n;
    };
    makeOlder(conn_, 74);
    const upgrade::Outcome o = upgrade::run(conn_);
    EXPECT_TRUE(o.created.contains(QStringLiteral("BANK_CODE"))) << o.created.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM BANK_CODE")), QString::number(linesOf("BANKCODE.txt") / 2));
    EXPECT_EQ(text(QStringLiteral("SELECT BKC_DESC FROM BANK_CODE WHERE BKC_CODE = 'SMBC'")),
              QStringLiteral("SUMITOMO MITSUI BANKING CORPORATION"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM PUBLIC_RULINGS")), QString::number(linesOf("PublicRulings.txt")));
    EXPECT_TRUE(boxes->shown.empty());

    // A database that has its own bank list and rulings, older than the last bank-code change.
    recreate();
    makeOlder(conn_, 83);
    for (const auto& [name, code] : {std::pair<const char*, const char*>{"OUR BANK", "OURB"},
                                     {"SUMITOMO (OLD NAME)", "SMBC"},
                                     {"SUMITOMO (OLDER NAME)", "SMBC"}})
        conn_.insertRow(QStringLiteral("BANK_CODE"),
                        {{QStringLiteral("BKC_DESC"), QString::fromLatin1(name)}, {QStringLiteral("BKC_CODE"), QString::fromLatin1(code)}});
    conn_.insertRow(QStringLiteral("PUBLIC_RULINGS"), {{QStringLiteral("PR_KEY"), 7},
                                                       {QStringLiteral("PR_NO"), QStringLiteral("3/2011")},
                                                       {QStringLiteral("PR_DESC"), QStringLiteral("Our own title")}});
    upgrade::run(conn_);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM BANK_CODE")), QStringLiteral("3"));
    EXPECT_EQ(text(QStringLiteral("SELECT BKC_DESC FROM BANK_CODE WHERE BKC_CODE = 'SMBC'")),
              QStringLiteral("SUMITOMO MITSUI BANKING CORPORATION"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM BANK_CODE WHERE BKC_CODE = 'RJHI'")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("SELECT PR_DESC FROM PUBLIC_RULINGS WHERE PR_NO = '3/2011'")), QStringLiteral("Our own title"));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM PUBLIC_RULINGS")), QString::number(linesOf("PublicRulings.txt")));
    EXPECT_EQ(text(QStringLiteral("SELECT MIN(PR_KEY) FROM PUBLIC_RULINGS WHERE PR_NO <> '3/2011'")), QStringLiteral("8"));

    // Without the lists the upgrade says so, to the window that runs it, and still ends.
    recreate();
    makeOlder(conn_, 74);
    files::setProgramFolder(path(QStringLiteral("no-lists")));
    std::vector<msgbox::Box> told;
    upgrade::Options telling;
    telling.tell = [&](const msgbox::Box& box) { told.push_back(box); };
    upgrade::run(conn_, telling);
    EXPECT_TRUE(upgrade::isCurrent(conn_));
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM BANK_CODE")), QStringLiteral("0"));
    ASSERT_EQ(told.size(), 2u);
    for (const msgbox::Box& box : told) {
        EXPECT_EQ(box.style, msgbox::vbOKOnly | msgbox::vbExclamation);
        EXPECT_EQ(box.title, msgbox::kCaution);
    }
    EXPECT_TRUE(boxes->shown.empty());
}

// Menu items that versions after the steps added reach an older database with its upgrade.
TEST_P(UpgradeTest, MenuItemsAddedSinceReachAnUpgradedDatabase)
{
    const QString freshMenu = menuDump(conn_);
    makeOlder(conn_, 83, true);
    conn_.execute(QStringLiteral("DELETE FROM MODULE WHERE NO = 216"));
    conn_.execute(QStringLiteral("DELETE FROM TREEVIEW WHERE NO = 111"));
    conn_.execute(QStringLiteral("UPDATE MODULE SET MODULENAME = 'Our caption' WHERE NO = 1001"));
    ASSERT_FALSE(upgrade::isCurrent(conn_));
    upgrade::run(conn_);
    EXPECT_TRUE(upgrade::isCurrent(conn_));
    // The rows that were there keep what they hold.
    conn_.execute(QStringLiteral("UPDATE MODULE SET MODULENAME = 'K.1   Backup Database' WHERE NO = 1001"));
    EXPECT_EQ(menuDump(conn_), freshMenu);
}

// A database of the current version made before an index was added gets it at the next start,
// and the taxpayer and year that a save looks its adjusted income up by lose the blanks an older
// version stored around them, so that the lookup finds them through the index.
TEST_P(UpgradeTest, ACurrentDatabaseGetsTheIndexesAddedSinceAndItsLookupColumnsTrimmed)
{
    const QString fresh = structureDump(conn_);
    for (const char* index : {"LX_INCOME_ADJUSTED_1", "IX_CA_TWDV_AA_2", "IX_TAX_RELIEF_2"})
        conn_.execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index)));
    conn_.insertRow(QStringLiteral("INCOME_ADJUSTED"), {{QStringLiteral("ADJ_KEY"), 1},
                                                        {QStringLiteral("ADJ_REF_NO"), QStringLiteral(" 700001 ")},
                                                        {QStringLiteral("ADJ_YA"), QStringLiteral("2009 ")},
                                                        {QStringLiteral("ADJ_BUSINESS"), QStringLiteral("1-1")}});
    ASSERT_FALSE(upgrade::isCurrent(conn_));
    upgrade::run(conn_);
    EXPECT_TRUE(upgrade::isCurrent(conn_));
    EXPECT_EQ(structureDump(conn_), fresh);
    EXPECT_EQ(
        text(QStringLiteral("SELECT ADJ_KEY FROM INCOME_ADJUSTED WHERE ADJ_REF_NO = '700001' AND ADJ_YA = '2009'")),
        QStringLiteral("1"));
}

// The list indexes that only repeated their table's primary key (each the key alone), and the index
// of the relief lines' computation key that the relief lines' later index begins with, are not made
// for a new database, and a database that has them, from an earlier version, loses them at the
// next start: each insert into those tables wrote one index more than it needed.
TEST_P(UpgradeTest, ServerGroupsTheListIndexesThatOnlyRepeatAPrimaryKeyAreDropped)
{
    const QStringList repeated = {QStringLiteral("LX_OPENING_BALANCE_1"), QStringLiteral("LX_INCOME_OTHERSOURCE_1"),
                                  QStringLiteral("LX_BALANCE_SHEET_1"), QStringLiteral("IX_TAX_RELIEF_1")};
    QStringList found;
    for (const schema::Table* t : schema::registry().tables(schema::DataSource::MovrelB))
        for (const QString& name : schema::registry().indexesNoLongerMade(schema::DataSource::MovrelB, t->name))
            found << name.toUpper();
    found.sort();
    QStringList expected = repeated;
    expected.sort();
    EXPECT_EQ(found, expected);
    const QSet<QString> fresh = db::indexNames(conn_);
    for (const QString& name : repeated)
        EXPECT_FALSE(fresh.contains(name)) << name.toStdString();
    // The other list indexes of those tables keep their names.
    EXPECT_TRUE(fresh.contains(QStringLiteral("LX_INCOME_OTHERSOURCE_2")));
    EXPECT_TRUE(fresh.contains(QStringLiteral("IX_TAX_RELIEF_2")));
    const QString structure = structureDump(conn_);
    for (const auto& [index, table, key] : {std::tuple{"LX_OPENING_BALANCE_1", "OPENING_BALANCE", "OB_KEY"},
                                            std::tuple{"LX_INCOME_OTHERSOURCE_1", "INCOME_OTHERSOURCE", "OS_KEY"},
                                            std::tuple{"LX_BALANCE_SHEET_1", "BALANCE_SHEET", "BS_KEY"},
                                            std::tuple{"IX_TAX_RELIEF_1", "TAX_RELIEF", "TC_KEY"}})
        conn_.execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(QLatin1String(index), QLatin1String(table), QLatin1String(key)));
    ASSERT_FALSE(upgrade::isCurrent(conn_));
    upgrade::run(conn_);
    EXPECT_TRUE(upgrade::isCurrent(conn_));
    EXPECT_EQ(structureDump(conn_), structure);
    EXPECT_EQ(db::indexNames(conn_), fresh);
}

// Computations stored before the special relief had a column: their tax was worked out on the
// chargeable income after the relief (YA 2013, a resident, aggregate income at most 96,000), the
// chargeable income stored was the one before it. The upgrade stores the relief and the
// chargeable income the tax was worked out on; a second run changes nothing.
TEST_P(UpgradeTest, LawOfTheYearSpecialReliefOfComputationsStoredBefore)
{
    const QString fresh = structureDump(conn_);
    std::vector<Change> before;
    for (const char* column : {"TC_SPECIAL_RELIEF", "TC_DONATION_GIFT_ABOVE_LIMIT"})
        before.push_back({0, QStringLiteral("add"), QStringLiteral("TAX_COMPUTATION"), QString::fromLatin1(column), {}});
    undoSteps(conn_, before, 0);
    ASSERT_FALSE(upgrade::isCurrent(conn_));
    struct Row {
        const char* ya;
        const char* type;
        const char* aggregate;
        const char* chargeable;
        const char* specialRelief;  // after the upgrade
        const char* chargeableAfter;
    };
    const std::string notHeld = testing_support::yaNotHeld().toStdString();
    const Row rows[] = {
        {"2013", "B", "50,000", "41,000", "2,000", "39,000"},
        {"2013", "B", "96,000", "1,500", "2,000", "0"},
        {"2013", "B", "96,001", "87,001", "0", "87,001"},
        {"2013", "M", "50,000", "50,000", "0", "50,000"},
        {"2012", "B", "50,000", "41,000", "0", "41,000"},
        // A year after the last held one follows that year without a relief of that year alone.
        {notHeld.c_str(), "B", "50,000", "41,000", "0", "41,000"},
    };
    int key = 0;
    for (const Row& r : rows)
        conn_.insertRow(QStringLiteral("TAX_COMPUTATION"), {{QStringLiteral("TC_KEY"), ++key},
                                                            {QStringLiteral("TC_REF_NO"), QStringLiteral("R%1").arg(key)},
                                                            {QStringLiteral("TC_YA"), QString::fromLatin1(r.ya)},
                                                            {QStringLiteral("TC_TYPE"), QString::fromLatin1(r.type)},
                                                            {QStringLiteral("TC_AGGREGATE_INCOME"), QString::fromLatin1(r.aggregate)},
                                                            {QStringLiteral("TC_CHARGEABLE_INCOME"), QString::fromLatin1(r.chargeable)}});

    const upgrade::Outcome o = upgrade::run(conn_);
    EXPECT_TRUE(o.skipped.isEmpty()) << o.skipped.join(QLatin1Char('\n')).toStdString();
    // Their tax is worked out again after the upgrade, with the relief filled in.
    EXPECT_EQ(o.reliefFilled, (std::vector<qint64>{1, 2}));
    EXPECT_EQ(structureDump(conn_), fresh);
    key = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(++key);
        EXPECT_EQ(text(QStringLiteral("SELECT TC_SPECIAL_RELIEF || '/' || TC_CHARGEABLE_INCOME FROM TAX_COMPUTATION "
                                      "WHERE TC_KEY = ?"),
                       {key}),
                  QString::fromLatin1(r.specialRelief) + QLatin1Char('/') + QString::fromLatin1(r.chargeableAfter));
    }

    expectASecondRunChangesNothing(conn_);
}

// YA 2015 computations stored by a version that did not give the special relief of that year
// (2,000 for a resident with an aggregate income up to 96,000: Form BE 2015 explanatory notes,
// item A10a) are worked out again: employment 50,000 - 9,000 - 2,000 = 39,000, taxed 900 on the
// first 35,000 and 4,000 x 10% = 400: 1,300.00, where they stored 41,000 and 1,500.00. A
// non-resident's and a resident's above the limit (96,001 - 9,000 = 87,001: 5,600 + 17,001 x 21%
// = 9,170.21) are not touched, and a second run finds nothing to do.
TEST_P(UpgradeTest, LawOfTheYearSpecialReliefOfYa2015ComputationsStoredBefore)
{
    computation::ComputationContext ctx(conn_);
    auto taxpayer = [&](const QString& ref, const QString& employment, bool nonResident) {
        return taxpayerOfYear(ctx, ref, QStringLiteral("2015"), employment, nonResident);
    };
    const qint64 within = taxpayer(QStringLiteral("R1"), QStringLiteral("50,000"), false);
    const qint64 above = taxpayer(QStringLiteral("R2"), QStringLiteral("96,001"), false);
    const qint64 nonResident = taxpayer(QStringLiteral("N1"), QStringLiteral("50,000"), true);
    // As the earlier version stored the first: no special relief, the tax on 41,000.
    storeAsBefore(within, {{"TC_SPECIAL_RELIEF", "0"},
                           {"TC_CHARGEABLE_INCOME", "41,000"},
                           {"TC_TOTAL_INCOME_TAX", "1,500.00"},
                           {"TC_INCOME_TAX_CHARGED", "1,500.00"},
                           {"TC_TAX_PAYABLE", "1,500.00"},
                           {"TC_BALANCE_TAX_PAYABLE", "1,500.00"}});

    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), std::vector<qint64>{within});
    const upgrade::Outcome out = recomputeWhatTheLawChanged(ctx);
    EXPECT_EQ(out.recomputed, QStringList{QStringLiteral("SGR1 2015")});
    EXPECT_TRUE(out.skipped.isEmpty()) << out.skipped.join(QLatin1Char('\n')).toStdString();
    expectStored(within, {{"TC_SPECIAL_RELIEF", "2,000"},
                          {"TC_CHARGEABLE_INCOME", "39,000"},
                          {"TC_TOTAL_INCOME_TAX", "1,300.00"},
                          {"TC_INCOME_TAX_CHARGED", "1,300.00"},
                          {"TC_BALANCE_TAX_PAYABLE", "1,300.00"}});
    EXPECT_EQ(text(QStringLiteral("SELECT TC_TOTAL_INCOME_TAX FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {above}),
              QStringLiteral("9,170.21"));
    EXPECT_EQ(text(QStringLiteral("SELECT TC_SPECIAL_RELIEF FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {nonResident}),
              QStringLiteral("0"));
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
}

// Each year of the stored computations keeps the mark of the law they were worked out under;
// when the law of a year changes (its scale, its non-resident rate, any figure of its row, or the
// year comes into the law tables), every computation of that year is worked out again and the
// year is named with how many it changed; the computations of the other years are left alone.
// A non-resident of YA 2015 with an employment of 112,000: 112,000 x 25 % = 28,000.00 (the Inland
// Revenue Board's table of non-resident rates: 25 % with effect from YA 2015), kept as 25,000.00
// by a build whose row of YA 2015 gave another figure.
TEST_P(UpgradeTest, YearsApartALawRowChangedUnderStoredComputationsWorksThemOutAgain)
{
    computation::ComputationContext ctx(conn_);
    const qint64 nonResident =
        taxpayerOfYear(ctx, QStringLiteral("N1"), QStringLiteral("2015"), QStringLiteral("112,000"), true);
    const qint64 resident = taxpayerOfYear(ctx, QStringLiteral("R1"), QStringLiteral("2013"), QStringLiteral("60,000"));
    expectStored(nonResident, {{"TC_TOTAL_INCOME_TAX", "28,000.00"}, {"TC_BALANCE_TAX_PAYABLE", "28,000.00"}});
    // Checked before the marks were kept: the years are taken as worked out under their law as it
    // stands, and the check keeps a mark for every year offered.
    EXPECT_TRUE(upgrade::lawYearsChanged(conn_).empty());
    upgrade::markCheckedAgainstThisLaw(conn_);
    EXPECT_TRUE(upgrade::lawYearsChanged(conn_).empty());
    const QString offered = QString::number(law::kLastOfferedYear - law::kFirstOfferedYear + 1);
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM RNQTAX_VERSIONS WHERE VERSION LIKE 'Y%'")), offered);
    EXPECT_EQ(text(QStringLiteral("SELECT VERSION FROM RNQTAX_VERSIONS WHERE VERSION LIKE 'Y2015%'")),
              upgrade::lawYearMark(2015));

    // As a build whose row of YA 2015 was another worked them out; the resident's year kept its law.
    storeAsBefore(nonResident, {{"TC_TOTAL_INCOME_TAX", "25,000.00"},
                                {"TC_INCOME_TAX_CHARGED", "25,000.00"},
                                {"TC_TAX_PAYABLE", "25,000.00"},
                                {"TC_BALANCE_TAX_PAYABLE", "25,000.00"}});
    storeAsBefore(resident, {{"TC_BALANCE_TAX_PAYABLE", "1.00"}});
    conn_.execute(QStringLiteral("UPDATE RNQTAX_VERSIONS SET VERSION = 'Y201500000' WHERE VERSION LIKE 'Y2015%'"));
    EXPECT_EQ(upgrade::lawYearsChanged(conn_), std::set<int>{2015});
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());  // none of the stored figures' kinds
    EXPECT_EQ(upgrade::computationsOfChangedLawYears(conn_), std::vector<qint64>{nonResident});
    const upgrade::Outcome out = recomputeWhatTheLawChanged(ctx);
    EXPECT_EQ(out.recomputed,
              QStringList{QStringLiteral("YA 2015: 1 computation of the year, whose law changed since it was worked out")});
    EXPECT_TRUE(out.skipped.isEmpty()) << out.skipped.join(QLatin1Char('\n')).toStdString();
    expectStored(nonResident, {{"TC_TOTAL_INCOME_TAX", "28,000.00"},
                               {"TC_INCOME_TAX_CHARGED", "28,000.00"},
                               {"TC_BALANCE_TAX_PAYABLE", "28,000.00"}});
    expectStored(resident, {{"TC_BALANCE_TAX_PAYABLE", "1.00"}});
    upgrade::markCheckedAgainstThisLaw(conn_);
    EXPECT_TRUE(upgrade::lawYearsChanged(conn_).empty());
    EXPECT_EQ(text(QStringLiteral("SELECT COUNT(*) FROM RNQTAX_VERSIONS WHERE VERSION LIKE 'Y%'")), offered);

    // A year the tables do not hold has a mark of its own, not the one of the year it follows:
    // the year added to the tables is a change of its law.
    const int last = law::lastHeldYear();
    EXPECT_NE(upgrade::lawYearMark(last + 1), upgrade::lawYearMark(last));
    EXPECT_EQ(upgrade::lawYearMark(2015).size(), 10);
}

// What an older version or an import stored above the limit of its year is found by the start's
// check and worked out again to the limit: life insurance and EPF of 7,000 in YA 2009 (limit
// 6,000, ITA s.49(1); the Inland Revenue Board's relief list: "Life insurance dan EPF 6,000
// (Limited)"): 60,000 - (8,000 + 6,000) = 46,000, 1,525 + 11,000 x 12 % = 2,845.00; a computer
// rebate of 450 in YA 2003 (limit 400 up to YA 2004, s.6A(3)(c)): 40,000 - 8,000 = 32,000, 475 +
// 12,000 x 7 % = 1,315.00, less 350 + 400 = 750.00: 565.00.
TEST_P(UpgradeTest, YearsApartALineStoredAboveItsYearsLimitIsFoundAndGivenTheLimit)
{
    computation::ComputationContext ctx(conn_);
    const qint64 life = taxpayerOfYear(ctx, QStringLiteral("R1"), QStringLiteral("2009"), QStringLiteral("60,000"));
    const qint64 rebate = taxpayerOfYear(ctx, QStringLiteral("R2"), QStringLiteral("2003"), QStringLiteral("40,000"));
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
    conn_.deleteRows(QStringLiteral("TAX_RELIEF"), {{QStringLiteral("TC_KEY"), life}, {QStringLiteral("TCC_KEY"), 17}});
    conn_.insertRow(QStringLiteral("TAX_RELIEF"), {{QStringLiteral("TC_KEY"), life},
                                                   {QStringLiteral("TCC_KEY"), 17},
                                                   {QStringLiteral("TCC_LINENO"), 1},
                                                   {QStringLiteral("TCC_NOTE"), QString()},
                                                   {QStringLiteral("TCC_AMOUNT"), QStringLiteral("7,000")}});
    conn_.execute(QStringLiteral("UPDATE TAX_REBATE SET TCR_AMOUNT = '450' WHERE TC_KEY = ? AND TCR_KEY = 4"), {rebate});
    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), (std::vector<qint64>{life, rebate}));
    const upgrade::Outcome out = recomputeWhatTheLawChanged(ctx);
    EXPECT_EQ(out.recomputed, (QStringList{QStringLiteral("SGR1 2009"), QStringLiteral("SGR2 2003")}));
    EXPECT_TRUE(out.skipped.isEmpty()) << out.skipped.join(QLatin1Char('\n')).toStdString();
    expectStored(life, {{"TC_RELIEF", "14,000"}, {"TC_CHARGEABLE_INCOME", "46,000"}, {"TC_TOTAL_INCOME_TAX", "2,845.00"}});
    expectStored(rebate, {{"TC_REBATES", "750.00"}, {"TC_INCOME_TAX_CHARGED", "565.00"}});
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
}

// A relief for foreign tax stored as a share of the chargeable income, as earlier versions worked
// it out, is found by the start's check and worked out again as the law takes it, the share of
// the total income (Income Tax Act 1967, Schedule 7 paragraph 5; Public Ruling No. 11/2011):
// YA 2010, employment of 109,000, chargeable income 100,000, tax charged 14,325.00; a section 132
// line of 10,000 of foreign statutory income with 3,000 of foreign tax: 10,000 / 109,000 x
// 14,325.00 = 1,314.22 (stored as 10,000 / 100,000 x 14,325.00 = 1,432.50), payable 13,010.78.
TEST_P(UpgradeTest, YearsApartAForeignTaxReliefStoredAsAShareOfTheChargeableIncomeIsWorkedOutAgain)
{
    computation::ComputationContext ctx(conn_);
    const qint64 key = taxpayerOfYear(ctx, QStringLiteral("F1"), QStringLiteral("2010"), QStringLiteral("109,000"));
    conn_.insertRow(QStringLiteral("TAX_RELIEF_SEC"), {{QStringLiteral("TC_KEY"), key},
                                                      {QStringLiteral("TCS_KEY"), 1},
                                                      {QStringLiteral("TCS_LINENO"), 1},
                                                      {QStringLiteral("TCS_TYPE"), QStringLiteral("S132")},
                                                      {QStringLiteral("TCS_GROSS"), QStringLiteral("12,000")},
                                                      {QStringLiteral("TCS_STATUTORY_INCOME"), QStringLiteral("10,000")},
                                                      {QStringLiteral("TCS_TAX_DEDUCTED"), QStringLiteral("3,000")}});
    computation::RecalcComputation(ctx, QStringLiteral("2010"), QStringLiteral("SG"), QStringLiteral("F1"));
    expectStored(key, {{"TC_CHARGEABLE_INCOME", "100,000"}, {"TC_INCOME_TAX_CHARGED", "14,325.00"}, {"TC_1", "1,314.22"},
                       {"TC_TAX_PAYABLE", "13,010.78"}});
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());

    conn_.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_1 = '1,432.50', TC_5 = '1,432.50', "
                                 "TC_TAX_PAYABLE = '12,892.50' WHERE TC_KEY = ?"),
                  {key});
    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), std::vector<qint64>{key});
    const upgrade::Outcome out = recomputeWhatTheLawChanged(ctx);
    EXPECT_EQ(out.recomputed, QStringList{QStringLiteral("SGF1 2010")});
    expectStored(key, {{"TC_1", "1,314.22"}, {"TC_5", "1,314.22"}, {"TC_TAX_PAYABLE", "13,010.78"}});
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
}

// The start's check reads each relief line's first row by its row number whatever order the rows
// were stored in, the engine sorting nothing: life insurance and EPF in YA 2009 (limit 6,000, ITA
// s.49(1)) of 7,000 in a line's second row is left alone when its first row holds 5,000, and found
// when the first holds 7,000; a first row that holds no amount leaves the line unlooked at; and a
// computation that stores the lines of one before gets the same answer.
TEST_P(UpgradeTest, ServerSpeedTheLawCheckTakesEachLinesFirstRowWhateverOrderItWasStoredIn)
{
    computation::ComputationContext ctx(conn_);
    const struct {
        const char* ref;
        const char* second;  // stored first
        const char* first;
        bool found;
    } cases[] = {
        {"R1", "7,000", "5,000", false},
        {"R2", "5,000", "7,000", true},
        {"R3", "7,000", "no amount", false},
        {"R4", "5,000", "7,000", true},
        {"R5", "7,000", "5,000", false},
    };
    std::vector<qint64> found;
    for (const auto& c : cases) {
        const qint64 key = taxpayerOfYear(ctx, QString::fromLatin1(c.ref), QStringLiteral("2009"), QStringLiteral("60,000"));
        conn_.deleteRows(QStringLiteral("TAX_RELIEF"), {{QStringLiteral("TC_KEY"), key}, {QStringLiteral("TCC_KEY"), 17}});
        for (const auto& [lineNo, amount] : {std::pair{2, c.second}, std::pair{1, c.first}})
            conn_.insertRow(QStringLiteral("TAX_RELIEF"), {{QStringLiteral("TC_KEY"), key},
                                                           {QStringLiteral("TCC_KEY"), 17},
                                                           {QStringLiteral("TCC_LINENO"), lineNo},
                                                           {QStringLiteral("TCC_NOTE"), QString()},
                                                           {QStringLiteral("TCC_AMOUNT"), QString::fromLatin1(amount)}});
        if (c.found)
            found.push_back(key);
    }
    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), found);
    // What the engine's own order gives as each line's first row: the same lines.
    const db::Recordset ordered = conn_.query(QStringLiteral(
        "SELECT TC_KEY, TCC_AMOUNT FROM TAX_RELIEF WHERE TCC_KEY = 17 ORDER BY TC_KEY, TCC_KEY, TCC_LINENO"));
    QStringList firsts;
    for (int r = 0; r < ordered.recordCount(); ++r)
        if (r == 0 || ordered.at(r, 0) != ordered.at(r - 1, 0))
            firsts << ordered.at(r, 1).toString();
    EXPECT_EQ(firsts, (QStringList{QStringLiteral("5,000"), QStringLiteral("7,000"), QStringLiteral("no amount"),
                                   QStringLiteral("7,000"), QStringLiteral("5,000")}));
}

// The start's check on computations of years whose law changed since they were worked out, and on
// relief lines of rows read in every way: life insurance and EPF in YA 2009 (limit 6,000, ITA
// s.49(1)) of 7,000 in a row without a number before a row of 5,000 is found on the embedded
// files, which order a row without a number first, and left alone on a server, which orders it
// last; two rows numbered alike of 7,000 are found on both; every computation of YA 2010, whose
// kept mark of its law is not this law's, is worked out again, and those of YA 2009 are not.
TEST_P(UpgradeTest, ServerSpeedTheLawCheckFindsWhatEachEngineOrdersFirstAndTheYearsWhoseLawChanged)
{
    computation::ComputationContext ctx(conn_);
    const qint64 unnumbered = taxpayerOfYear(ctx, QStringLiteral("R1"), QStringLiteral("2009"), QStringLiteral("60,000"));
    const qint64 twice = taxpayerOfYear(ctx, QStringLiteral("R2"), QStringLiteral("2009"), QStringLiteral("60,000"));
    const qint64 ofChangedYear =
        taxpayerOfYear(ctx, QStringLiteral("R3"), QStringLiteral("2010"), QStringLiteral("60,000"));
    const auto lines = [&](qint64 key, std::initializer_list<std::pair<QVariant, const char*>> rows) {
        conn_.deleteRows(QStringLiteral("TAX_RELIEF"), {{QStringLiteral("TC_KEY"), key}, {QStringLiteral("TCC_KEY"), 17}});
        for (const auto& [lineNo, amount] : rows)
            conn_.insertRow(QStringLiteral("TAX_RELIEF"), {{QStringLiteral("TC_KEY"), key},
                                                           {QStringLiteral("TCC_KEY"), 17},
                                                           {QStringLiteral("TCC_LINENO"), lineNo},
                                                           {QStringLiteral("TCC_NOTE"), QString()},
                                                           {QStringLiteral("TCC_AMOUNT"), QString::fromLatin1(amount)}});
    };
    lines(unnumbered, {{db::Null(), "7,000"}, {1, "5,000"}});
    lines(twice, {{1, "7,000"}, {1, "7,000"}});
    const bool server = conn_.dialect() == db::Dialect::PostgreSQL;
    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_),
              server ? std::vector<qint64>{twice} : (std::vector<qint64>{unnumbered, twice}));
    upgrade::markCheckedAgainstThisLaw(conn_);
    EXPECT_TRUE(upgrade::computationsOfChangedLawYears(conn_).empty());
    conn_.execute(QStringLiteral("UPDATE RNQTAX_VERSIONS SET VERSION = 'Y201000000' WHERE VERSION LIKE 'Y2010%'"));
    EXPECT_EQ(upgrade::lawYearsChanged(conn_), std::set<int>{2010});
    EXPECT_EQ(upgrade::computationsOfChangedLawYears(conn_), std::vector<qint64>{ofChangedYear});
}

// The start's check of stored computations gives no year after the last held one YA 2015's
// special relief (given for YA 2015 alone; the Form BE 2016 notes: "Special Relief RM2,000
// removed"): the computations of years not held worked out without it are left alone, one an
// earlier version stored with it (49,000 and 2,300.00, as in YA 2015) is worked out again, to the
// figures of the other.
TEST_P(UpgradeTest, FiguresCarriedTheStartGivesNoLaterYearTheSpecialReliefOfYa2015)
{
    computation::ComputationContext ctx(conn_);
    const QString next = testing_support::yaNotHeld();
    const QString later = testing_support::yaNotHeld(5);
    const qint64 first = taxpayerOfYear(ctx, QStringLiteral("R1"), next, QStringLiteral("60,000"));
    const qint64 laterKey = taxpayerOfYear(ctx, QStringLiteral("R2"), later, QStringLiteral("60,000"));
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
    const auto figures = [&](qint64 key) {
        return text(QStringLiteral("SELECT TC_SPECIAL_RELIEF || '/' || TC_CHARGEABLE_INCOME || '/' || "
                                   "TC_TOTAL_INCOME_TAX || '/' || TC_BALANCE_TAX_PAYABLE FROM TAX_COMPUTATION "
                                   "WHERE TC_KEY = ?"),
                    {key});
    };
    const QString workedOut = figures(first);
    EXPECT_TRUE(workedOut.startsWith(QStringLiteral("0/"))) << workedOut.toStdString();

    storeAsBefore(laterKey, {{"TC_SPECIAL_RELIEF", "2,000"},
                             {"TC_CHARGEABLE_INCOME", "49,000"},
                             {"TC_TOTAL_INCOME_TAX", "2,300.00"},
                             {"TC_INCOME_TAX_CHARGED", "2,300.00"},
                             {"TC_TAX_PAYABLE", "2,300.00"},
                             {"TC_BALANCE_TAX_PAYABLE", "2,300.00"}});
    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), std::vector<qint64>{laterKey});
    EXPECT_EQ(recomputeWhatTheLawChanged(ctx).recomputed, QStringList{QStringLiteral("SGR2 ") + later});
    EXPECT_EQ(figures(laterKey), workedOut);
    EXPECT_EQ(figures(first), workedOut);
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
}

// Computations stored by a version that deducted every gift as it was entered keep no gift
// deduction above the limit of their year: the upgrade's check finds them and works them out
// again. YA 2009, employment 30,000 and a gift of 5,000 to an approved institution, which from YA
// 2009 counts within 7 % of the aggregate income (2,100): stored as 5,000 deducted, 30,000 - 5,000
// - 8,000 = 17,000 chargeable, taxed 175 + 7,000 x 3 % = 385.00 less the rebate of 400: 0.00;
// worked out again, 2,100 deducted and 2,900 not, 30,000 - 2,100 - 8,000 = 19,900 chargeable,
// 175 + 9,900 x 3 % = 472.00 less 400: 72.00. The gift stays as it was entered, the e-filing data
// file claims what is deducted, and a second check finds nothing.
TEST_P(UpgradeTest, FiguresKeptGiftsAboveTheLimitStoredBeforeAreWorkedOutAgain)
{
    computation::ComputationContext ctx(conn_);
    conn_.insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("SG")},
                                                     {QStringLiteral("TP_REF_NO1"), QStringLiteral("G1")},
                                                     {QStringLiteral("TP_REF_NO2"), QString()},
                                                     {QStringLiteral("TP_REF_NO3"), QString()},
                                                     {QStringLiteral("TP_NAME"), QStringLiteral("G1")},
                                                     {QStringLiteral("TP_NONRESIDENT"), QStringLiteral("No")},
                                                     {QStringLiteral("TP_RESIDENCE"), QStringLiteral("1")},
                                                     {QStringLiteral("TP_COUNTRY"), QStringLiteral("MY")},
                                                     {QStringLiteral("TP_HW_REF_NO_PREFIX"), QStringLiteral("SG")},
                                                     {QStringLiteral("TP_CURR_ADD_LINE1"), QStringLiteral("1 Jalan")},
                                                     {QStringLiteral("TP_CURR_POSTCODE"), QStringLiteral("50000")},
                                                     {QStringLiteral("TP_CURR_CITY"), QStringLiteral("KL")},
                                                     {QStringLiteral("TP_REG_ADD_LINE1"), QStringLiteral("1 Jalan")},
                                                     {QStringLiteral("TP_REG_POSTCODE"), QStringLiteral("50000")},
                                                     {QStringLiteral("TP_REG_CITY"), QStringLiteral("KL")},
                                                     {QStringLiteral("TP_BANK_POSTCODE"), QStringLiteral("50200")},
                                                     {QStringLiteral("TP_BANK_CITY"), QStringLiteral("KL")},
                                                     {QStringLiteral("TP_GENDER"), QStringLiteral("1")},
                                                     {QStringLiteral("TP_STATUS"), QStringLiteral("1")},
                                                     {QStringLiteral("TP_TYPE_ASSESSMENT"), QStringLiteral("3")},
                                                     {QStringLiteral("TP_ASSESSMENTON"), QStringLiteral("0")}});
    conn_.insertWithNewKey(QStringLiteral("INCOME_EMPLOYMENT"), QStringLiteral("EI_KEY"),
                           {{QStringLiteral("EI_YA"), QStringLiteral("2009")},
                            {QStringLiteral("EI_REF_NO"), QStringLiteral("G1")},
                            {QStringLiteral("EI_STATUTORY_INCOME"), QStringLiteral("30,000")}});
    computation::UpdateComputation(ctx, QStringLiteral("2009"), QStringLiteral("SG"), QStringLiteral("G1"), {},
                                   QStringLiteral("G1"), {});
    const qint64 key =
        conn_.scalar(QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = 'G1'")).toLongLong();
    const auto column = [&](const char* name) {
        return text(QStringLiteral("SELECT %1 FROM TAX_COMPUTATION WHERE TC_KEY = ?").arg(QLatin1String(name)), {key});
    };
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
    // As the earlier version stored it.
    conn_.execute(QStringLiteral("UPDATE TAX_GIFTS SET TCG_AMOUNT = '5,000' WHERE TC_KEY = ? AND TCG_KEY = 1"), {key});
    for (const auto& [name, value] : {std::pair{"TC_DONATION_GIFT", "5,000"},
                                      {"TC_DONATION_GIFT_ABOVE_LIMIT", "0"},
                                      {"TC_CHARGEABLE_INCOME", "17,000"},
                                      {"TC_TOTAL_INCOME_TAX", "385.00"},
                                      {"TC_INCOME_TAX_CHARGED", "0.00"}})
        conn_.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET %1 = ? WHERE TC_KEY = ?").arg(QLatin1String(name)),
                      {QString::fromLatin1(value), key});

    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), std::vector<qint64>{key});
    upgrade::Outcome out;
    {
        db::Transaction tx(conn_);
        upgrade::recomputeWhatTheLawChanged(ctx, out);
        tx.commit();
    }
    EXPECT_EQ(out.recomputed, QStringList{QStringLiteral("SGG1 2009")});
    EXPECT_EQ(column("TC_DONATION_GIFT"), QStringLiteral("2,100"));
    EXPECT_EQ(column("TC_DONATION_GIFT_ABOVE_LIMIT"), QStringLiteral("2,900"));
    EXPECT_EQ(column("TC_CHARGEABLE_INCOME"), QStringLiteral("19,900"));
    EXPECT_EQ(column("TC_TOTAL_INCOME_TAX"), QStringLiteral("472.00"));
    EXPECT_EQ(column("TC_INCOME_TAX_CHARGED"), QStringLiteral("72.00"));
    EXPECT_EQ(text(QStringLiteral("SELECT TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_KEY = 1"), {key}),
              QStringLiteral("5,000"));
    EXPECT_TRUE(figure_follow::printedComputation(conn_, QStringLiteral("G1"), QStringLiteral("2009"))
                    .contains(QStringLiteral("Less: Gifts and donations 2,100")));
    EXPECT_EQ(
        figure_follow::efilingItem(conn_, true, QStringLiteral("G1"), QStringLiteral("2009"), QStringLiteral("C8")),
        QStringLiteral("2100"));
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
}

// The check reads the computations a page at a time, with the gift lines and the income at other
// rates of each page's computations: what the law changed is found at either end of a page and
// on the last, short one. Under YA 2016: a set-off of dividend tax (single-tier since YA 2014);
// under YA 2009: a gift of 5,000 deducted whole where 7 % of the aggregate income of 30,000 lets
// 2,100 through; a non-resident's income at the flat rate left untaxed.
TEST_P(UpgradeTest, OfficeStartFindsWhatTheLawChangedOnEveryPageOfTheComputations)
{
    const qint64 page = upgrade::kLawCheckPage;
    const qint64 dividendEndOfPage = page, giftStartOfPage = page + 1, untaxedEndOfPage = 2 * page,
                 dividendLast = 2 * page + 100;
    {
        db::Transaction tx(conn_);
        std::vector<db::Params> rows;
        for (qint64 key = 1; key <= dividendLast; ++key)
            rows.push_back(
                {key, QStringLiteral("P%1").arg(key),
                 key == giftStartOfPage ? QStringLiteral("2009") : QStringLiteral("2016"),
                 key == untaxedEndOfPage ? QStringLiteral("M") : QStringLiteral("B"), QStringLiteral("30,000"),
                 QStringLiteral("0"), key == giftStartOfPage ? QStringLiteral("5,000") : QStringLiteral("0"),
                 key == dividendEndOfPage || key == dividendLast ? QStringLiteral("1,000.00") : QStringLiteral("0")});
        conn_.insertRows(
            QStringLiteral("TAX_COMPUTATION"),
            {QStringLiteral("TC_KEY"), QStringLiteral("TC_REF_NO"), QStringLiteral("TC_YA"), QStringLiteral("TC_TYPE"),
             QStringLiteral("TC_AGGREGATE_INCOME"), QStringLiteral("TC_SPECIAL_RELIEF"),
             QStringLiteral("TC_DONATION_GIFT"), QStringLiteral("TC_SEC110_DIVIDEND")},
            rows);
        conn_.insertRow(QStringLiteral("TAX_GIFTS"), {{QStringLiteral("TC_KEY"), giftStartOfPage},
                                                      {QStringLiteral("TCG_KEY"), 1},
                                                      {QStringLiteral("TCG_AMOUNT"), QStringLiteral("5,000")}});
        conn_.insertRow(QStringLiteral("CHARGEABLE_INCOME"), {{QStringLiteral("TC_KEY"), untaxedEndOfPage},
                                                              {QStringLiteral("CHARGEABLE0"), QStringLiteral("10,000")},
                                                              {QStringLiteral("INCOME0"), QStringLiteral("0")}});
        tx.commit();
    }
    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_),
              (std::vector<qint64>{dividendEndOfPage, giftStartOfPage, untaxedEndOfPage, dividendLast}));
}

// The check reads each stored amount and type as the amount reading and the computation read their
// texts, whatever the characters: under YA 2016 (single-tier dividends, no set-off of dividend tax
// since YA 2014) a set-off written with separators, the currency mark or brackets is found, one
// that is blank, missing, zero or no amount at all ("1e5") is none; under YA 2009 a non-resident's
// income at the flat rate left untaxed is found for a type "M" with blanks of any kind around it
// (a no-break space too), and not for another type.
TEST_P(UpgradeTest, ServerSpeedTheLawCheckReadsEveryStoredTextAsTheAmountReadingReadsIt)
{
    const struct {
        QVariant setOff;
        bool found;
    } setOffs[] = {
        {QStringLiteral("1,000.00"), true}, {QStringLiteral("RM 1,000"), true}, {QStringLiteral("(500)"), true},
        {QStringLiteral("1e5"), false},     {QStringLiteral("   "), false},     {db::Null(), false},
        {QStringLiteral("0.00"), false},
    };
    const struct {
        QVariant type;
        bool found;
    } types[] = {
        {QStringLiteral("M"), true},  {QStringLiteral(" M "), true}, {QString::fromUtf8("M\u00A0"), true},
        {QStringLiteral("m"), false}, {QStringLiteral("MM"), false}, {QStringLiteral("B"), false},
        {db::Null(), false},
    };
    std::vector<qint64> found;
    qint64 key = 0;
    const auto computation = [&](const QString& ya, const QVariant& type, const QVariant& setOff) {
        conn_.insertRow(QStringLiteral("TAX_COMPUTATION"),
                        {{QStringLiteral("TC_KEY"), ++key},
                         {QStringLiteral("TC_REF_NO"), QStringLiteral("T%1").arg(key)},
                         {QStringLiteral("TC_YA"), ya},
                         {QStringLiteral("TC_TYPE"), type},
                         {QStringLiteral("TC_AGGREGATE_INCOME"), QStringLiteral("30,000")},
                         {QStringLiteral("TC_SPECIAL_RELIEF"), QStringLiteral("0")},
                         {QStringLiteral("TC_SEC110_DIVIDEND"), setOff}});
    };
    for (const auto& c : setOffs) {
        computation(QStringLiteral("2016"), QStringLiteral("B"), c.setOff);
        if (c.found)
            found.push_back(key);
    }
    for (const auto& c : types) {
        computation(QStringLiteral("2009"), c.type, QStringLiteral("0"));
        conn_.insertRow(QStringLiteral("CHARGEABLE_INCOME"), {{QStringLiteral("TC_KEY"), key},
                                                              {QStringLiteral("CHARGEABLE0"), QStringLiteral("10,000")},
                                                              {QStringLiteral("INCOME0"), QStringLiteral("0")}});
        if (c.found)
            found.push_back(key);
    }
    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), found);
}

// The check of an office's computations in shares side by side, each on a connection of its own,
// finds what the check on one connection finds, whatever the number of shares: over four pages of
// computations of every year, resident and not, whose amounts are written in every way (separators,
// the currency mark, brackets, blanks, NULLs, texts that are no amount, the year's limits and a
// cent either side), with relief lines, gifts and income at other rates. Among them, under YA 2009
// (life insurance and EPF limited to 6,000 together, ITA s.49(1)), a line of 6,000.01 is found
// and one of 6,000.00 is not.
TEST_P(UpgradeTest, ServerSpeedTheLawCheckInSharesFindsWhatOneConnectionFinds)
{
    const qint64 count = 4 * upgrade::kLawCheckPage + 1500;
    const QVariant amounts[] = {QStringLiteral("30,000"), QStringLiteral("96,000.00"), QStringLiteral("96,000.01"),
                                QStringLiteral("RM 95,999.99"), QStringLiteral("(500)"), QStringLiteral("   "),
                                QString(), db::Null(), QStringLiteral("1e5"), QStringLiteral("no amount")};
    const QVariant small[] = {QStringLiteral("0"), QStringLiteral("0.01"), QStringLiteral("2,000"),
                              QStringLiteral("2,500.00"), QStringLiteral(" "), db::Null(), QStringLiteral("x"),
                              QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0")};
    const int years = law::kLastOfferedYear - law::kFirstOfferedYear + 1;
    const auto yearOf = [&](qint64 key) {
        return key % 101 == 0 ? QStringLiteral("20O9") : QString::number(law::kFirstOfferedYear + key % years);
    };
    // Two computations of YA 2009 otherwise clean, one a cent above the line's limit.
    const qint64 aboveByACent = 2 * upgrade::kLawCheckPage + 7, atTheLimit = aboveByACent + 1;
    {
        db::Transaction tx(conn_);
        std::vector<db::Params> rows, reliefs, gifts, chargeable;
        for (qint64 key = 1; key <= count; ++key) {
            const bool clean = key == aboveByACent || key == atTheLimit;
            const QString ya = clean ? QStringLiteral("2009") : yearOf(key);
            const auto pick = [&](const auto& list, qint64 step) {
                return clean ? QVariant(QStringLiteral("0")) : list[static_cast<size_t>((key / step) % 10)];
            };
            rows.push_back({key, QStringLiteral("P%1").arg(key), ya,
                            key % 13 == 0 ? QStringLiteral("M") : (key % 17 == 0 ? QStringLiteral(" M ") : QStringLiteral("B")),
                            clean ? QVariant(QStringLiteral("60,000")) : amounts[static_cast<size_t>(key % 10)],
                            pick(small, 3), pick(small, 7), key % 29 == 0 ? pick(small, 11) : QVariant(QStringLiteral("0")),
                            key % 31 == 0 ? pick(small, 5) : QVariant(QStringLiteral("0")),
                            key % 37 == 0 ? pick(small, 2) : db::Null()});
            if (clean) {
                reliefs.push_back({key, 17, 1, key == aboveByACent ? QStringLiteral("6,000.01") : QStringLiteral("6,000.00")});
            } else if (key % 3 == 0) {
                const int line = static_cast<int>(key / 3 % law::kReliefLines);
                const double limit = law::reliefLimits(ya)[static_cast<size_t>(line)];
                const double cent = static_cast<double>(key / 3 % 3) - 1;  // a cent below, at, a cent above
                reliefs.push_back({key, law::reliefRow(line), 1,
                                   key % 7 == 0 ? amounts[static_cast<size_t>(key / 7 % 10)]
                                                : QVariant(amount::formatTwo((limit > 0 ? limit : 1000) + cent / 100))});
            }
            if (key % 23 == 0)
                gifts.push_back({key, 1, pick(amounts, 1)});
            if (key % 13 == 0)
                chargeable.push_back({key, QStringLiteral("10,000"), key % 2 == 0 ? QVariant(QStringLiteral("0"))
                                                                                  : pick(small, 1)});
        }
        conn_.insertRows(QStringLiteral("TAX_COMPUTATION"),
                         {QStringLiteral("TC_KEY"), QStringLiteral("TC_REF_NO"), QStringLiteral("TC_YA"),
                          QStringLiteral("TC_TYPE"), QStringLiteral("TC_AGGREGATE_INCOME"),
                          QStringLiteral("TC_SPECIAL_RELIEF"), QStringLiteral("TC_DONATION_GIFT"),
                          QStringLiteral("TC_SEC110_DIVIDEND"), QStringLiteral("TC_DIVIDEND"),
                          QStringLiteral("TC_HK3_TRANSFER_FROM_HW")},
                         rows);
        conn_.insertRows(QStringLiteral("TAX_RELIEF"),
                         {QStringLiteral("TC_KEY"), QStringLiteral("TCC_KEY"), QStringLiteral("TCC_LINENO"),
                          QStringLiteral("TCC_AMOUNT")},
                         reliefs);
        conn_.insertRows(QStringLiteral("TAX_GIFTS"),
                         {QStringLiteral("TC_KEY"), QStringLiteral("TCG_KEY"), QStringLiteral("TCG_AMOUNT")}, gifts);
        conn_.insertRows(QStringLiteral("CHARGEABLE_INCOME"),
                         {QStringLiteral("TC_KEY"), QStringLiteral("CHARGEABLE0"), QStringLiteral("INCOME0")},
                         chargeable);
        tx.commit();
    }
    struct SharesBack {
        ~SharesBack() { upgrade::setLawCheckShares(0); }
    } back;
    upgrade::setLawCheckShares(1);
    const std::vector<qint64> alone = upgrade::computationsTheLawChanged(conn_);
    EXPECT_TRUE(std::binary_search(alone.begin(), alone.end(), aboveByACent));
    EXPECT_FALSE(std::binary_search(alone.begin(), alone.end(), atTheLimit));
    // Findings on every page, and rows passed on every page.
    for (qint64 from = 0; from < count; from += upgrade::kLawCheckPage) {
        const auto n = std::count_if(alone.begin(), alone.end(),
                                     [&](qint64 k) { return k > from && k <= from + upgrade::kLawCheckPage; });
        EXPECT_GT(n, 100) << from;
        EXPECT_LT(n, std::min<qint64>(upgrade::kLawCheckPage, count - from) - 100) << from;
    }
    for (const int shares : {2, 3, 4, 7}) {
        upgrade::setLawCheckShares(shares);
        EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), alone) << shares << " shares";
    }
    // Inside a transaction the check stays on its connection, and finds the same.
    upgrade::setLawCheckShares(4);
    db::Transaction tx(conn_);
    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), alone);
}

// The mark of the law the computations were last checked against replaces the one before it and
// leaves the structure's and the menu's marks as they are.
TEST_P(UpgradeTest, OfficeStartTheLawsMarkReplacesTheOneBefore)
{
    EXPECT_FALSE(upgrade::checkedAgainstThisLaw(conn_));
    conn_.insertRow(QStringLiteral("RNQTAX_VERSIONS"), {{QStringLiteral("VERSION"), QStringLiteral("L00000000")}});
    EXPECT_FALSE(upgrade::checkedAgainstThisLaw(conn_));
    const auto marks = [&] {
        QStringList out;
        db::Recordset rs = conn_.query(
            QStringLiteral("SELECT VERSION FROM RNQTAX_VERSIONS WHERE VERSION NOT LIKE 'Y%' ORDER BY VERSION"));
        while (rs.next())
            out << rs.text(0);
        return out;
    };
    QStringList expected = marks();
    expected.removeAll(QStringLiteral("L00000000"));
    expected << upgrade::lawMark();
    expected.sort();
    for (int run = 0; run < 2; ++run) {
        upgrade::markCheckedAgainstThisLaw(conn_);
        EXPECT_TRUE(upgrade::checkedAgainstThisLaw(conn_));
        EXPECT_EQ(marks(), expected);
    }
    EXPECT_TRUE(upgrade::lawMark().startsWith(QLatin1Char('L')));
    EXPECT_EQ(upgrade::lawMark().size(), 9);
}

// Other computations whose stored figures the law of their year no longer gives are found and
// worked out again as well. YA 2014, whose dividends are single-tier (no tax set off under
// section 110): employment 60,000 less the relief of 9,000, 51,000 chargeable, taxed 2,850 +
// 1,000 x 19 % = 3,040.00, stored with a set-off of 1,000.00 and 2,040.00 payable; worked out
// again, nothing is set off and 3,040.00 is payable. YA 2010, a non-resident without a country
// stored with his employment of 100,000 untaxed; worked out again, taxed at the rate of the year,
// 26 %: 26,000.00.
TEST_P(UpgradeTest, FiguresKeptTaxTheLawOfTheYearGivesIsWorkedOutAgain)
{
    computation::ComputationContext ctx(conn_);
    const auto taxpayer = [&](const QString& ref, const QString& ya, const QString& employment, bool nonResident) {
        conn_.insertRow(QStringLiteral("TAXP_PROFILE"),
                        {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("SG")},
                         {QStringLiteral("TP_REF_NO1"), ref},
                         {QStringLiteral("TP_REF_NO2"), QString()},
                         {QStringLiteral("TP_REF_NO3"), QString()},
                         {QStringLiteral("TP_NAME"), ref},
                         {QStringLiteral("TP_NONRESIDENT"), nonResident ? QStringLiteral("Yes") : QStringLiteral("No")},
                         {QStringLiteral("TP_COUNTRY"), QString()},
                         {QStringLiteral("TP_GENDER"), QStringLiteral("1")},
                         {QStringLiteral("TP_STATUS"), QStringLiteral("1")},
                         {QStringLiteral("TP_TYPE_ASSESSMENT"), QStringLiteral("3")},
                         {QStringLiteral("TP_ASSESSMENTON"), QStringLiteral("0")}});
        conn_.insertWithNewKey(QStringLiteral("INCOME_EMPLOYMENT"), QStringLiteral("EI_KEY"),
                               {{QStringLiteral("EI_YA"), ya},
                                {QStringLiteral("EI_REF_NO"), ref},
                                {QStringLiteral("EI_STATUTORY_INCOME"), employment}});
        computation::UpdateComputation(ctx, ya, QStringLiteral("SG"), ref, {}, ref, {});
        return conn_.scalar(QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ?"), {ref}).toLongLong();
    };
    const qint64 resident = taxpayer(QStringLiteral("D1"), QStringLiteral("2014"), QStringLiteral("60,000"), false);
    const qint64 nonResident = taxpayer(QStringLiteral("N1"), QStringLiteral("2010"), QStringLiteral("100,000"), true);
    const auto set = [&](qint64 key, const char* column, const char* value) {
        conn_.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET %1 = ? WHERE TC_KEY = ?").arg(QLatin1String(column)),
                      {QString::fromLatin1(value), key});
    };
    const auto column = [&](qint64 key, const char* name) {
        return text(QStringLiteral("SELECT %1 FROM TAX_COMPUTATION WHERE TC_KEY = ?").arg(QLatin1String(name)), {key});
    };
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
    // As earlier versions stored them.
    set(resident, "TC_SEC110_DIVIDEND", "1,000.00");
    set(resident, "TC_TAX_PAYABLE", "2,040.00");
    for (const char* c : {"TC_TOTAL_INCOME_TAX", "TC_INCOME_TAX_CHARGED", "TC_TAX_PAYABLE"})
        set(nonResident, c, "0.00");
    conn_.execute(QStringLiteral("UPDATE CHARGEABLE_INCOME SET INCOME0 = '0.00' WHERE TC_KEY = ?"), {nonResident});

    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), (std::vector<qint64>{resident, nonResident}));
    upgrade::Outcome out;
    {
        db::Transaction tx(conn_);
        upgrade::recomputeWhatTheLawChanged(ctx, out);
        tx.commit();
    }
    EXPECT_EQ(out.recomputed, (QStringList{QStringLiteral("SGD1 2014"), QStringLiteral("SGN1 2010")}));
    EXPECT_EQ(column(resident, "TC_TOTAL_INCOME_TAX"), QStringLiteral("3,040.00"));
    EXPECT_EQ(amount::parse(column(resident, "TC_SEC110_DIVIDEND")), 0.0);
    EXPECT_EQ(column(resident, "TC_TAX_PAYABLE"), QStringLiteral("3,040.00"));
    EXPECT_EQ(column(nonResident, "TC_CHARGEABLE_INCOME"), QStringLiteral("100,000"));
    EXPECT_EQ(column(nonResident, "TC_TOTAL_INCOME_TAX"), QStringLiteral("26,000.00"));
    EXPECT_EQ(column(nonResident, "TC_TAX_PAYABLE"), QStringLiteral("26,000.00"));
    EXPECT_TRUE(figure_follow::printedComputation(conn_, QStringLiteral("D1"), QStringLiteral("2014"))
                    .contains(QStringLiteral("Tax payable 3,040.00")));
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
}

// Dividends counted as income in a year whose dividends are single-tier, and so exempt (Income Tax
// Act 1967, Schedule 6 paragraph 12B: every dividend paid from 1 January 2014), as an earlier
// version stored them, are worked out again at the start. YA 2014:
//   D2, employment 50,000 and dividends of 10,000: stored with 60,000 aggregate, 51,000
//   chargeable, 2,850 + 1,000 x 19 % = 3,040.00; worked out again 41,000 chargeable,
//   1,200 + 6,000 x 11 % = 1,860.00.
//   A combined assessment in the husband's name (his computation stored first): the wife's
//   employment 20,000 and dividends 5,000, stored as 25,000 transferred to him; his employment
//   60,000, with her 25,000, less 9,000: 76,000, 6,650 + 6,000 x 24 % = 8,090.00. Hers is worked
//   out before his, whatever their order: 20,000 transferred; his 71,000, 6,650 + 1,000 x 24 % =
//   6,890.00.
TEST_P(UpgradeTest, LawOfTheYearSingleTierDividendsStoredAsIncomeAreWorkedOutAgain)
{
    computation::ComputationContext ctx(conn_);
    const auto taxpayer = [&](const QString& ref, const QString& gender, const QString& spouse,
                              const QString& employment, const QString& dividends) {
        conn_.insertRow(
            QStringLiteral("TAXP_PROFILE"),
            {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("SG")},
             {QStringLiteral("TP_REF_NO1"), ref},
             {QStringLiteral("TP_REF_NO2"), QString()},
             {QStringLiteral("TP_REF_NO3"), QString()},
             {QStringLiteral("TP_NAME"), ref},
             {QStringLiteral("TP_NONRESIDENT"), QStringLiteral("No")},
             {QStringLiteral("TP_GENDER"), gender},
             {QStringLiteral("TP_STATUS"), spouse.isEmpty() ? QStringLiteral("1") : QStringLiteral("2")},
             {QStringLiteral("TP_TYPE_ASSESSMENT"), spouse.isEmpty() ? QStringLiteral("3") : QStringLiteral("1")},
             {QStringLiteral("TP_ASSESSMENTON"), spouse.isEmpty() ? QStringLiteral("0") : QStringLiteral("1")},
             {QStringLiteral("TP_HW_REF_NO1"), spouse}});
        conn_.insertWithNewKey(QStringLiteral("INCOME_EMPLOYMENT"), QStringLiteral("EI_KEY"),
                               {{QStringLiteral("EI_YA"), QStringLiteral("2014")},
                                {QStringLiteral("EI_REF_NO"), ref},
                                {QStringLiteral("EI_STATUTORY_INCOME"), employment}});
        if (!dividends.isEmpty())
            conn_.insertWithNewKey(QStringLiteral("INCOME_OTHERSOURCE"), QStringLiteral("OS_KEY"),
                                   {{QStringLiteral("OS_YA"), QStringLiteral("2014")},
                                    {QStringLiteral("OS_REF_NO"), ref},
                                    {QStringLiteral("OS_DV_GROSS_DIVIDEND"), dividends},
                                    {QStringLiteral("OS_DV_STAT_INCOME"), dividends}});
    };
    taxpayer(QStringLiteral("D2"), QStringLiteral("1"), {}, QStringLiteral("50,000"), QStringLiteral("10,000.00"));
    taxpayer(QStringLiteral("H2"), QStringLiteral("1"), QStringLiteral("W2"), QStringLiteral("60,000"), {});
    taxpayer(QStringLiteral("W2"), QStringLiteral("2"), QStringLiteral("H2"), QStringLiteral("20,000"),
             QStringLiteral("5,000.00"));
    const auto key = [&](const char* ref) {
        computation::UpdateComputation(ctx, QStringLiteral("2014"), QStringLiteral("SG"), QLatin1String(ref), {},
                                       QLatin1String(ref), {});
        return conn_
            .scalar(QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = ?"), {QLatin1String(ref)})
            .toLongLong();
    };
    const qint64 single = key("D2");
    const qint64 husband = key("H2");
    const qint64 wife = key("W2");
    const auto set = [&](qint64 k, std::initializer_list<std::pair<const char*, const char*>> columns) {
        for (const auto& [column, value] : columns)
            conn_.execute(
                QStringLiteral("UPDATE TAX_COMPUTATION SET %1 = ? WHERE TC_KEY = ?").arg(QLatin1String(column)),
                {QString::fromLatin1(value), k});
    };
    const auto column = [&](qint64 k, const char* name) {
        return text(QStringLiteral("SELECT %1 FROM TAX_COMPUTATION WHERE TC_KEY = ?").arg(QLatin1String(name)), {k});
    };
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
    // As the earlier version stored them.
    set(single, {{"TC_DIVIDEND", "10,000"},
                 {"TC_AGGREGATE_OTHER_SRC", "60,000"},
                 {"TC_AGGREGATE_INCOME", "60,000"},
                 {"TC_TOTAL1", "60,000"},
                 {"TC_TOTAL2", "60,000"},
                 {"TC_TOTAL_INCOME_1", "60,000"},
                 {"TC_TOTAL_INCOME_2", "60,000"},
                 {"TC_CHARGEABLE_INCOME", "51,000"},
                 {"TC_TOTAL_INCOME_TAX", "3,040.00"},
                 {"TC_INCOME_TAX_CHARGED", "3,040.00"},
                 {"TC_TAX_PAYABLE", "3,040.00"}});
    set(wife, {{"TC_DIVIDEND", "5,000"},
               {"TC_AGGREGATE_OTHER_SRC", "25,000"},
               {"TC_AGGREGATE_INCOME", "25,000"},
               {"TC_TOTAL1", "25,000"},
               {"TC_TOTAL2", "25,000"},
               {"TC_TOTAL_INCOME_1", "25,000"},
               {"TC_INCOME_TRANSFER_TO_HW", "25,000"},
               {"TC_4", "25,000"}});
    set(husband, {{"TC_HK3_TRANSFER_FROM_HW", "5,000"},
                  {"TC_INCOME_TRANSFER_FROM_HW", "25,000"},
                  {"TC_TOTAL_INCOME_3", "85,000"},
                  {"TC_CHARGEABLE_INCOME", "76,000"},
                  {"TC_TOTAL_INCOME_TAX", "8,090.00"},
                  {"TC_INCOME_TAX_CHARGED", "8,090.00"},
                  {"TC_TAX_PAYABLE", "8,090.00"}});

    EXPECT_EQ(upgrade::computationsTheLawChanged(conn_), (std::vector<qint64>{single, husband, wife}));
    upgrade::Outcome out;
    {
        db::Transaction tx(conn_);
        upgrade::recomputeWhatTheLawChanged(ctx, out);
        tx.commit();
    }
    EXPECT_EQ(out.recomputed,
              (QStringList{QStringLiteral("SGW2 2014"), QStringLiteral("SGD2 2014"), QStringLiteral("SGH2 2014")}));
    EXPECT_EQ(column(single, "TC_DIVIDEND"), QStringLiteral("0"));
    EXPECT_EQ(column(single, "TC_AGGREGATE_INCOME"), QStringLiteral("50,000"));
    EXPECT_EQ(column(single, "TC_CHARGEABLE_INCOME"), QStringLiteral("41,000"));
    EXPECT_EQ(column(single, "TC_TOTAL_INCOME_TAX"), QStringLiteral("1,860.00"));
    EXPECT_EQ(column(wife, "TC_INCOME_TRANSFER_TO_HW"), QStringLiteral("20,000"));
    EXPECT_EQ(column(husband, "TC_HK3_TRANSFER_FROM_HW"), QStringLiteral("0"));
    EXPECT_EQ(column(husband, "TC_INCOME_TRANSFER_FROM_HW"), QStringLiteral("20,000"));
    EXPECT_EQ(column(husband, "TC_CHARGEABLE_INCOME"), QStringLiteral("71,000"));
    EXPECT_EQ(column(husband, "TC_TOTAL_INCOME_TAX"), QStringLiteral("6,890.00"));
    // The records keep what was entered.
    EXPECT_EQ(text(QStringLiteral("SELECT OS_DV_STAT_INCOME FROM INCOME_OTHERSOURCE WHERE OS_REF_NO = 'D2'")),
              QStringLiteral("10,000.00"));
    const QString printed = figure_follow::printedComputation(conn_, QStringLiteral("D2"), QStringLiteral("2014"));
    EXPECT_TRUE(printed.contains(QStringLiteral("Single-tier: exempt from tax 10,000.00"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Tax payable 1,860.00"))) << printed.toStdString();
    EXPECT_TRUE(upgrade::computationsTheLawChanged(conn_).empty());
}

// The same office data, as each older generation stored it: source numbers where the
// generation had them, identifiers after; only the columns the generation's tables have.
void seedGeneration(db::Connection& conn)
{
    using Values = std::vector<std::pair<const char*, QVariant>>;
    const std::pair<const char*, Values> rows[] = {
        {"BUSINESS_SOURCE", {{"BC_KEY", "R1"}, {"BC_YA", "2010"}, {"BC_SOURCENO", 3}, {"BC_COMPANY", "2"}}},
        {"BUSINESS_SOURCE", {{"BC_KEY", "R1"}, {"BC_YA", "2010"}, {"BC_SOURCENO", 1}}},
        {"OPENING_BALANCE", {{"OB_KEY", 1}, {"OB_REF_NO", "R1"}, {"OB_YA", "2010"}}},
        {"OPENING_BALANCE_DE", {{"OB_KEY", 1}, {"OBD_ID", 2}, {"OBD_SOURCENO", "1-7"}}},
        {"OPENING_BALANCE_DE", {{"OB_KEY", 1}, {"OBD_ID", 5}, {"OBD_SOURCENO", "1-7"}}},
        {"OPENING_BALANCE_DE", {{"OB_KEY", 1}, {"OBD_ID", 9}, {"OBD_TYPE", "Business Loss"}, {"OBD_SOURCENO", "0"}}},
        {"BALANCE_SHEET", {{"BS_KEY", 1}, {"BS_REF_NO", "R1"}, {"BS_YA", "2010"}}},
        {"PROFIT_LOSS_ACCOUNT", {{"PL_KEY", 1}, {"PL_REF_NO", "R1"}, {"PL_YA", "2010"}, {"PL_MAIN_BUSINESS", "1-2"}}},
        {"PL_SALES", {{"PL_PLTYPE", 1}, {"PL_KEY", 1}, {"PL_PLFCSKEY", 1}, {"PL_SOURCENO", "1-4"}}},
        {"PL_PURCHASE", {{"PL_PLTYPE", 1}, {"PL_KEY", 1}, {"PL_PLFCSKEY", 1}, {"PL_SOURCENO", "1-2"}}},
        {"CA_ADDITION", {{"CA_ADD_KEY", 1}, {"CA_ADD_SOURCENO", "2-3"}}},
        {"CA_DISPOSAL", {{"CA_DISP_KEY", 1}, {"CA_DISP_SOURCENO", "1-5"}}},
        {"INCOME_ADJUSTED",
         {{"ADJ_KEY", 1}, {"ADJ_REF_NO", "R1"}, {"ADJ_YA", "2010"}, {"ADJ_BUSINESS", "1-1"}, {"ADJSI_BALANCING_CHARGES", "1,200"}}},
        {"INCOME_ADJUSTED", {{"ADJ_KEY", 2}, {"ADJ_REF_NO", "R1"}, {"ADJ_YA", "2010"}, {"ADJ_BUSINESS", "1-2"}}},
        {"TAX_COMPUTATION",
         {{"TC_KEY", 1}, {"TC_REF_NO", "R1"}, {"TC_YA", "2010"}, {"TC_B7A_BF", "100"}, {"TC_B7A_CURR_CLAIM", "20"},
          {"TC_B7A_TOTAL", "120"}, {"TC_B7A_CURR_CLAIM_UTIL", "50"}, {"TC_B7A_CF", "70"}, {"TC_P7A_BF", "9"},
          {"TC_P7A_CURR_CLAIM", "8"}, {"TC_P7A_TOTAL", "17"}, {"TC_P7A_CURR_CLAIM_UTIL", "6"}, {"TC_P7A_CF", "11"},
          {"TC_AL_BL_PARTNERSHIP", "-300"}}},
        {"INCOME_PARTNERSHIP",
         {{"PN_KEY", 1}, {"PN_REF_NO", "R1"}, {"PN_YA", "2010"}, {"PS_SOURCE", 1}, {"PS_ADJ_INCOME", "10,000"},
          {"PS_BAL_CHARGES", "500"}, {"PS_CA_BA", "3,000"}}},
    };
    for (const auto& [table, values] : rows) {
        const db::TableInfo info = db::describe(conn, QString::fromLatin1(table));
        db::Row row;
        for (const auto& [column, value] : values) {
            const db::ColumnInfo* col = info.column(QString::fromLatin1(column));
            if (!col)
                continue;
            // A source column of a generation before the identifiers holds the source number.
            QVariant v = value;
            if (!col->type.startsWith(QLatin1String("VARCHAR")) && col->type != QLatin1String("TEXT") && v.typeId() == QMetaType::QString)
                v = v.toString().section(QLatin1Char('-'), -1).toInt();
            row.push_back({QString::fromLatin1(column), v});
        }
        conn.insertRow(QString::fromLatin1(table), row);
    }
}

// The columns the conversions write, of the seeded rows.
QString convertedData(db::Connection& conn)
{
    const char* const queries[] = {
        "SELECT BC_SOURCENO, BC_COMPANY, BC_BUSINESSSOURCE FROM BUSINESS_SOURCE ORDER BY BC_SOURCENO",
        "SELECT OBD_ID, OBD_TYPE, OBD_SOURCENO FROM OPENING_BALANCE_DE ORDER BY OBD_ID",
        "SELECT BS_KEY, BS_SOURCENO, BS_CAPITALACCOUNT FROM BALANCE_SHEET",
        "SELECT PL_KEY, PL_COMPANY, PL_MAIN_BUSINESS, PL_MAINCOMPANY, PL_REP_MAINT, PL_PRO_ADV FROM PROFIT_LOSS_ACCOUNT",
        "SELECT PL_KEY, PL_SOURCENO FROM PL_SALES",
        "SELECT PL_KEY, PL_SOURCENO, PL_DEDUCTIBLE FROM PL_PURCHASE",
        "SELECT CA_ADD_KEY, CA_ADD_SOURCENO, CA_ADD_COMPANY, CA_ADD_NOTE FROM CA_ADDITION",
        "SELECT CA_DISP_KEY, CA_DISP_SOURCENO, CA_DISP_COMPANY, CA_DISP_NOTE FROM CA_DISPOSAL",
        "SELECT ADJ_KEY, ADJ_BUSINESS, ADCA_BC, ADJ_OTHER, ADJ_INCOME_EXCEMPTED, ADJ_B7A_BF, ADJ_B7A_CURR_CLAIM, ADJ_B7A_TOTAL, "
        "ADJ_B7A_CURR_CLAIM_UTIL, ADJ_B7A_CF, ADJ_EA_BF, ADJ_B7A_RA_WITHDRAWAL FROM INCOME_ADJUSTED ORDER BY ADJ_KEY",
        "SELECT TC_KEY, TC_TYPE, TC_SEC130, TC_EXEMPT_COUNTRY, TC_EXEMPT_AMOUNT, TC_TAX_SCH1_INCOME, TC_EXPERT_TAX, "
        "TC_EXPERT_CHECK FROM TAX_COMPUTATION",
        "SELECT PN_KEY, PS_ADJ_INCOME, PS_ADJ_LOSS, PS_TOTAL, PS_CA_BA, PS_STAT_INCOME, PS_SCH_7A, PS_SCH_7A_STAT_INCOME, "
        "PS_P7A_BF, PS_P7A_CURR_CLAIM, PS_P7A_TOTAL, PS_P7A_CURR_CLAIM_UTIL, PS_P7A_CF, PS_EA_BF FROM INCOME_PARTNERSHIP",
    };
    QStringList out;
    for (const char* sql : queries) {
        db::Recordset rs = conn.query(QString::fromLatin1(sql));
        out << QString::fromLatin1(sql).section(QStringLiteral(" FROM "), 1).section(QLatin1Char(' '), 0, 0) + QLatin1Char(':');
        while (rs.next()) {
            QStringList values;
            for (int i = 0; i < rs.columnCount(); ++i)
                values << (rs.value(i).isNull() ? QStringLiteral("<null>") : rs.text(i));
            out << QStringLiteral("  ") + values.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Each older generation's data, upgraded, equals its reviewed golden file on both engines.
TEST_P(UpgradeTest, EachGenerationsDataMatchesItsGoldenFile)
{
    struct Generation {
        int fromStep;
        bool stamped;
    };
    for (const Generation g : {Generation{1, false}, {45, false}, {63, false}, {76, false}, {79, false}, {83, false}, {83, true}}) {
        const QString name = QStringLiteral("upgrade_golden_%1%2.txt").arg(g.fromStep).arg(g.stamped ? "_stamped" : "");
        SCOPED_TRACE(name.toStdString());
        recreate();
        makeOlder(conn_, g.fromStep, g.stamped);
        seedGeneration(conn_);
        const upgrade::Outcome o = upgrade::run(conn_);
        EXPECT_TRUE(o.skipped.isEmpty()) << o.skipped.join(QLatin1Char('\n')).toStdString();
        const QString actual = convertedData(conn_);
        const QString file = QStringLiteral(MOVREL_TEST_DATA_DIR "/") + name;
        if (qEnvironmentVariableIsSet("MOVREL_UPDATE_GOLDEN") && GetParam() == Engine::SQLite) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(actual.toUtf8());
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(actual.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
    }
}

// A text of an older embedded database that holds a NUL is handed over by the driver only up to
// it ("ANN" for "ANN\0 LEE"): the upgrade names the column, as it names every row it cannot carry
// as it was. A server's texts hold none.
TEST_P(UpgradeTest, HostileRoundATextCutShortByANulIsNamedNeverPassedOver)
{
    if (conn_.dialect() != db::Dialect::SQLite)
        GTEST_SKIP() << "a text on a server cannot hold a NUL";
    conn_.execute(QStringLiteral("INSERT INTO SYSTEMADMIN (USERID, USERNAME, PASSWORD, USERTYPE) "
                                 "VALUES ('ANN', CAST(X'414E4E00204C4545' AS TEXT), 'x', 'User')"));
    EXPECT_EQ(text(QStringLiteral("SELECT USERNAME FROM SYSTEMADMIN WHERE USERID = 'ANN'")), QStringLiteral("ANN"));
    upgrade::Options o;
    o.evenWhenCurrent = true;
    const upgrade::Outcome out = upgrade::run(conn_, o);
    const QStringList named = out.skipped.filter(QStringLiteral("U+0000"));
    ASSERT_EQ(named.size(), 1) << out.skipped.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(named.front().startsWith(QStringLiteral("SYSTEMADMIN, USERNAME: 1 text(s)"))) << named.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, UpgradeTest, MOVREL_ENGINES);

TEST(UpgradeConversions, SourceNumbersAndCompanyCodes)
{
    struct Case {
        const char* in;
        std::optional<QString> identifier;
        std::optional<QString> company;
    };
    const Case cases[] = {
        {" 4 ", QStringLiteral("1-4"), std::nullopt},
        {"7", QStringLiteral("1-7"), std::nullopt},
        {"1-3", std::nullopt, QStringLiteral("1")},
        {"12-1", std::nullopt, QStringLiteral("12")},
        {" 12-4", std::nullopt, QStringLiteral("12")},
        {"12 -4", std::nullopt, QStringLiteral("12 ")},
        {"-4", std::nullopt, QString()},
        {"4.5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(upgrade::identifierOfSourceNumber(QString::fromLatin1(c.in)), c.identifier);
        EXPECT_EQ(upgrade::companyOfSource(QString::fromLatin1(c.in)), c.company);
    }
}

TEST(UpgradeConversions, PartnershipIncomeWithABusinessLoss)
{
    struct Case {
        double loss, income, charges, allowance;
        double ai, total, ca, statutory, sch7a, after;
    };
    const Case cases[] = {
        {5000, 8000, 1200, 2000, 0, 1200, 1200, 0, 0, 0},
        {-300, 10000, 500, 3000, 10000, 10500, 3000, 7500, 3000, 4500},
        {-1, 1000, 0, 900, 1000, 1000, 900, 100, 70, 30},
        {0, 1000, 0, 900, 1000, 1000, 900, 100, 70, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loss);
        const auto f = upgrade::partnershipFigures(c.loss, c.income, c.charges, c.allowance);
        EXPECT_EQ(f.adjustedIncome, c.ai);
        EXPECT_EQ(f.total, c.total);
        EXPECT_EQ(f.allowance, c.ca);
        EXPECT_EQ(f.statutory, c.statutory);
        EXPECT_EQ(f.schedule7A, c.sch7a);
        EXPECT_EQ(f.afterSchedule7A, c.after);
    }
}

}  // namespace
