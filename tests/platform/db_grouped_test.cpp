#include "TestEnvironment.h"

#include "platform/db/db.h"
#include "platform/db/odbc_dsn.h"

#include <QDate>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

#define S QStringLiteral

// Every column's name and every value of a result, each with its type and whether it is NULL.
std::string everyValue(const db::Recordset& rs)
{
    std::string out = std::to_string(rs.recordCount()) + " rows:";
    for (const QString& name : rs.columnNames())
        out += " " + name.toStdString();
    out += "\n";
    for (int r = 0; r < rs.recordCount(); ++r) {
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant& v = rs.at(r, c);
            const char* type = v.metaType().name();
            out += std::string(type ? type : "none") + (v.isNull() ? " NULL" : " [" + v.toString().toStdString() + "]") +
                   "; ";
        }
        out += "\n";
    }
    return out;
}

// Rows of reference numbers that differ only by blanks, case, quotes, braces and backslashes, a
// reference whose rows are many and one with none, NULLs in every other column, two years.
void seedRows(db::Connection& c)
{
    c.execute(S("CREATE TABLE T_G (G_KEY INTEGER NOT NULL PRIMARY KEY, G_REF VARCHAR(20), G_YA VARCHAR(4), "
                "G_AMOUNT TEXT, G_RATE DOUBLE PRECISION, G_DATE DATE)"));
    const std::vector<db::Params> rows = {
        {1, S("A1"), S("2009"), S("1,000.00"), 0.1, QDate(2009, 12, 31)},
        {2, S(" A1"), S("2009"), S("2"), db::Null(), QDate()},
        {3, S("A1 "), S("2009"), db::Null(), 2.5, QDate(2010, 1, 1)},
        {4, S("a1"), S("2009"), S(""), 0.0, QDate()},
        {5, S("A1"), S("2010"), S("5"), 1e300, QDate(2010, 6, 30)},
        {6, S("B2"), S("2009"), S("6"), -0.5, QDate()},
        {7, S("B2"), S("2009"), S("7"), db::Null(), QDate(2009, 1, 1)},
        {8, S("B2"), S("2009"), S("8"), 3.0, QDate()},
        {9, S("A1"), S("2009"), S("9"), 4.0, QDate()},
        {10, db::Null(), S("2009"), S("10"), 5.0, QDate()},
        {11, S(""), S("2009"), S("11"), 6.0, QDate()},
        {12, S("O\"B,{x}\\"), S("2009"), S("12"), 7.0, QDate()},
        {13, S("it's"), S("2010"), S("13"), 8.0, QDate()},
    };
    c.insertRows(S("T_G"), {S("G_KEY"), S("G_REF"), S("G_YA"), S("G_AMOUNT"), S("G_RATE"), S("G_DATE")}, rows);
}

// The keys of a group: blanks around a key, a key given twice, one without rows, an empty one.
const QStringList kKeys = {S("A1"), S(" A1"), S("A1 "), S("NONE"), S("B2"), S("A1"), S(""), S("O\"B,{x}\\"),
                           S("it's"), S("a1")};

// The reads, each made for one key: the key bound once or twice, beside values bound once for all
// and a "?" inside quotes; rows in the read's own order, one row of aggregates, a join whose columns
// share names, and a read of no rows for most keys.
std::vector<db::Query> readsOf(const QString& key)
{
    return {
        {S("SELECT G_KEY, G_AMOUNT, G_RATE, G_DATE FROM T_G WHERE G_REF = ? AND G_YA = ? ORDER BY G_KEY"),
         {key, S("2009")}},
        {S("SELECT * FROM T_G WHERE TRIM(G_REF) = ? ORDER BY G_KEY DESC"), {key}},
        {S("SELECT COUNT(*) AS N, MAX(G_RATE), MIN(G_AMOUNT) FROM T_G WHERE G_REF = ?"), {key}},
        {S("SELECT (SELECT G_KEY FROM T_G WHERE G_REF = ? AND G_YA = ? ORDER BY G_KEY LIMIT 1), "
           "(SELECT G_KEY FROM T_G WHERE G_REF = ? AND G_YA = ? ORDER BY G_KEY LIMIT 1)"),
         {key, S("2009"), key, S("2010")}},
        {S("SELECT * FROM T_G A, T_G B WHERE A.G_KEY = B.G_KEY AND A.G_REF = ? ORDER BY A.G_KEY"), {key}},
        {S("SELECT G_KEY, '?' AS MARK, G_REF FROM T_G WHERE G_REF = ? AND G_AMOUNT <> ? ORDER BY G_KEY"),
         {key, S("9")}},
        {S("SELECT G_KEY FROM T_G WHERE G_REF = ? AND G_YA = '2011'"), {key}},
    };
}

// Each read of each key, grouped, against that key's own read: the same columns, values, types
// and order, and on the server each group one statement.
void expectEachKeysOwnRows(db::Connection& c, const char* road, bool countStatements = true)
{
    SCOPED_TRACE(road);
    const size_t readCount = readsOf(S("x")).size();
    std::vector<db::GroupedQuery> groups(readCount);
    for (const QString& key : kKeys) {
        const std::vector<db::Query> reads = readsOf(key);
        for (size_t j = 0; j < readCount; ++j) {
            groups[j].each.push_back(reads[j]);
            groups[j].keys.push_back(key);
        }
    }
    // A group whose other values differ from key to key, and one of a single key: each its own.
    db::GroupedQuery years;
    for (const QString& ya : {S("2009"), S("2010")}) {
        years.each.push_back({S("SELECT G_KEY FROM T_G WHERE G_REF = ? AND G_YA = ? ORDER BY G_KEY"), {S("A1"), ya}});
        years.keys.push_back(S("A1"));
    }
    groups.push_back(years);
    groups.push_back({{{S("SELECT G_KEY FROM T_G WHERE G_REF = ? ORDER BY G_KEY"), {S("B2")}}}, {S("B2")}});

    const quint64 before = db::statementCount();
    const std::vector<std::vector<db::Recordset>> grouped = c.queryGrouped(groups);
    const quint64 sent = db::statementCount() - before;
    if (!countStatements)
        ;  // the driver's road counts what travels in one text as one
    else if (c.dialect() == db::Dialect::PostgreSQL)
        EXPECT_EQ(sent, readCount + years.each.size() + 1);
    else
        EXPECT_EQ(sent, readCount * static_cast<size_t>(kKeys.size()) + years.each.size() + 1);
    ASSERT_EQ(grouped.size(), groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        ASSERT_EQ(grouped[g].size(), groups[g].each.size()) << g;
        for (size_t i = 0; i < groups[g].each.size(); ++i) {
            const db::Query& q = groups[g].each[i];
            db::Recordset own = c.query(q.sql, q.params);
            db::Recordset cut = grouped[g][i];
            EXPECT_EQ(everyValue(cut), everyValue(own)) << q.sql.toStdString() << " for [" << groups[g].keys[int(i)].toStdString() << "]";
            // Read by name as the callers read it.
            if (own.hasColumn(S("G_KEY")))
                while (own.next() && cut.next()) {
                    EXPECT_EQ(cut.text(S("g_key")), own.text(S("G_KEY")));
                }
            EXPECT_FALSE(cut.hasColumn(S("movrel_n")));
        }
    }
}

}  // namespace

// One read sent once for a group of reference numbers gives each of them exactly the rows of his
// own read, through the server's client library and its driver and on the embedded files.
TEST(DbGroupedTest, ServerSpeedAGroupedReadGivesEachKeyTheRowsOfItsOwnRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        db::Connection file;
        db::openDatabaseFile(file, dir.filePath(S("grouped.mdb")), true);
        seedRows(file);
        expectEachKeysOwnRows(file, "embedded files");
    }
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    PgScratchDatabase scratch(*server);
    for (const bool throughDriver : {false, true}) {
        db::setServerThroughDriver(throughDriver);
        const auto back = qScopeGuard([] { db::setServerThroughDriver(false); });
        db::Connection c;
        c.open(scratch.connectionText());
        if (!throughDriver)
            seedRows(c);
        expectEachKeysOwnRows(c, throughDriver ? "server, driver" : "server, client library", !throughDriver);
        // Inside a transaction too (its BEGIN sent first).
        db::Transaction tx(c);
        c.scalar(S("SELECT 1"));
        expectEachKeysOwnRows(c, throughDriver ? "driver, in a transaction" : "client library, in a transaction",
                              !throughDriver);
        tx.rollback();
    }
}

// A read bound by a whole number that is the key (a computation's key, say) goes once for a group
// of such keys as a read bound by a text does: each key the rows of its own read, a key of no rows
// none, the number bound in several places. A number that is the key for some and not for others,
// and a key bound as a number for one and as a text for another, leave the group read key by key,
// with the same rows.
TEST(DbGroupedTest, ServerGroupsAReadByAWholeNumberKeyGivesEachKeyTheRowsOfItsOwnRead)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    PgScratchDatabase scratch(*server);
    db::Connection c;
    c.open(scratch.connectionText());
    seedRows(c);
    const QString byKey = S("SELECT G_KEY, G_REF, G_AMOUNT FROM T_G WHERE G_KEY = ? ORDER BY G_KEY");
    const QString twice =
        S("SELECT G_KEY, G_REF FROM T_G WHERE (G_KEY = ? OR G_KEY = ? + 1) AND G_YA = ? ORDER BY G_KEY DESC");
    const std::vector<qint64> keys = {3, 1, 12, 99, 8, -4};
    db::GroupedQuery one, two, mixed, someNot;
    for (const qint64 k : keys) {
        const QString key = QString::number(k);
        one.each.push_back({byKey, {k}});
        one.keys.push_back(key);
        two.each.push_back({twice, {k, k, S("2009")}});
        two.keys.push_back(key);
        // The second key's value bound as a text.
        mixed.each.push_back({byKey, {k == 1 ? QVariant(key) : QVariant(k)}});
        mixed.keys.push_back(key);
        // The first key's value is not its key.
        someNot.each.push_back({byKey, {k == 3 ? qint64(4) : k}});
        someNot.keys.push_back(key);
    }
    const std::vector<db::GroupedQuery> groups = {one, two, mixed, someNot};
    const quint64 before = db::statementCount();
    const std::vector<std::vector<db::Recordset>> grouped = c.queryGrouped(groups);
    EXPECT_EQ(db::statementCount() - before, 2 + 2 * keys.size()) << "the first two groups one statement each";
    ASSERT_EQ(grouped.size(), groups.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        ASSERT_EQ(grouped[g].size(), keys.size()) << g;
        for (size_t i = 0; i < keys.size(); ++i) {
            const db::Query& q = groups[g].each[i];
            EXPECT_EQ(everyValue(grouped[g][i]), everyValue(c.query(q.sql, q.params)))
                << "group " << g << ", key " << keys[i];
        }
    }
    EXPECT_EQ(grouped[0][3].recordCount(), 0);
    EXPECT_EQ(grouped[1][0].recordCount(), 2) << "3 and 4, both of 2009";
}

// The locks on names taken for a group in one statement are held by the transaction: another
// connection cannot take them until it ends, and the connection told of them sends nothing more
// for them; a part rolled back lets them go and forgets them.
TEST(DbGroupedTest, ServerSpeedNameLocksTakenForAGroupAreHeldAndToldOnce)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    PgScratchDatabase scratch(*server);
    db::Connection c;
    c.open(scratch.connectionText());
    db::Connection other;
    other.open(scratch.connectionText());
    const QString lock = S("SELECT pg_catalog.pg_advisory_xact_lock(2, pg_catalog.hashtext(?))");
    const QString tryLock = S("SELECT pg_catalog.pg_try_advisory_xact_lock(2, pg_catalog.hashtext(?))");
    const QStringList names = {S("TAXPAYER 1"), S("TAXPAYER 2"), S("TAXPAYER 3")};
    const auto othersGet = [&](const QString& name) {
        db::Transaction t(other);
        const bool got = other.scalar(tryLock, {name}).toBool();
        t.rollback();
        return got;
    };
    for (const bool inPart : {false, true}) {
        SCOPED_TRACE(inPart ? "in a part rolled back" : "in the transaction");
        db::Transaction tx(c);
        c.scalar(S("SELECT 1"));
        std::optional<db::Savepoint> part;
        if (inPart) {
            part.emplace(c);
            c.scalar(S("SELECT 1"));
        }
        db::GroupedQuery g;
        for (const QString& name : names) {
            g.each.push_back({lock, {name}});
            g.keys.push_back(name);
        }
        const quint64 before = db::statementCount();
        const auto read = c.queryGrouped({g});
        EXPECT_EQ(db::statementCount() - before, 1u);
        ASSERT_EQ(read.size(), 1u);
        ASSERT_EQ(read[0].size(), names.size());
        for (const QString& name : names)
            c.tookNameLock(name);
        for (const QString& name : names)
            EXPECT_FALSE(othersGet(name)) << name.toStdString();
        const quint64 locked = db::statementCount();
        for (const QString& name : names)
            c.lockName(name);
        c.scalar(S("SELECT 1"));
        EXPECT_EQ(db::statementCount() - locked, 1u) << "a lock told to the connection was sent again";
        if (inPart) {
            part.reset();
            for (const QString& name : names)
                EXPECT_TRUE(othersGet(name)) << name.toStdString();
            // Forgotten with the part: taken again when asked for.
            c.lockName(names[0]);
            c.scalar(S("SELECT 1"));
            EXPECT_FALSE(othersGet(names[0]));
        }
        tx.commit();
        for (const QString& name : names)
            EXPECT_TRUE(othersGet(name)) << name.toStdString();
    }
}
