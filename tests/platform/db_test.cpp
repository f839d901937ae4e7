#include "ServerOutage.h"
#include "TestEnvironment.h"

#include "platform/db/db.h"
#include "platform/db/db_trace.h"
#include "platform/db/schema.h"
#include "platform/db/server_session.h"
#include "platform/files.h"
#include "platform/settings.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <clocale>
#include <cstring>
#include <functional>
#include <latch>
#include <set>
#include <thread>

using namespace testing_support;


namespace {

const char* kCreate =
    "CREATE TABLE T_ROWS (R_KEY INTEGER NOT NULL PRIMARY KEY, R_NAME VARCHAR(50), R_AMOUNT TEXT, "
    "R_DATE DATE, R_RATE DOUBLE PRECISION)";

// The same checks against the embedded database and, when one is reachable, PostgreSQL.
class DbBackendTest : public IsolatedTest, public ::testing::WithParamInterface<const char*> {
protected:
    // What the driver itself makes of the same database, through the SQL plug-in on a connection of
    // its own: the connection reaches the embedded file through SQLite's own library (the plug-in's
    // connection opened with `timeoutMs`), the server through its client library.
    QSqlDatabase plugin(int timeoutMs = 5000)
    {
        const QString name = QStringLiteral("movrel-test-plugin-%1").arg(timeoutMs);
        if (!QSqlDatabase::contains(name)) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
            db.setDatabaseName(pg_ ? scratch_->connectionText()
                                   : QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=%2")
                                         .arg(path(QStringLiteral("test.sqlite")))
                                         .arg(timeoutMs));
            EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
            // The server's connection gives up a lock as the file driver does.
            if (pg_)
                QSqlQuery(db).exec(QStringLiteral("SET lock_timeout = %1").arg(timeoutMs));
            pluginNames_ << name;
        }
        return QSqlDatabase::database(name);
    }
    QStringList pluginNames_;

    void SetUp() override
    {
        IsolatedTest::SetUp();
        if (std::string(GetParam()) == "postgresql") {
            pg_ = testPgServer();
            if (!pg_)
                GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
            scratch_ = std::make_unique<PgScratchDatabase>(*pg_);
            dsn_ = scratch_->connectionText();
        } else {
            registerSqliteDsn(QStringLiteral("MOVREL_TEST"), path(QStringLiteral("test.sqlite")));
            // NoCreat refuses a missing file; make an empty database the way set-up does.
            db::Connection make;
            make.open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(QStringLiteral("test.sqlite"))));
            dsn_ = QStringLiteral("MOVREL_TEST");
        }
        conn.open(dsn_);
        conn.execute(QString::fromLatin1(kCreate));
    }
    void TearDown() override
    {
        for (const QString& name : pluginNames_) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
        conn.close();
        scratch_.reset();
        IsolatedTest::TearDown();
    }

    QString dsn_;
    db::Connection conn;
    std::optional<PgServer> pg_;
    std::unique_ptr<PgScratchDatabase> scratch_;
};

TEST_P(DbBackendTest, RowsRoundTripByColumnNameWithNullsAndEmptyTexts)
{
    conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 1},
                                              {QStringLiteral("R_NAME"), QStringLiteral("O'Brien, \"Sons\"")},
                                              {QStringLiteral("R_AMOUNT"), QStringLiteral("1,234.50")},
                                              {QStringLiteral("R_DATE"), QDate(2009, 12, 31)},
                                              {QStringLiteral("R_RATE"), 0.245}});
    conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 2},
                                              {QStringLiteral("R_NAME"), QString()},
                                              {QStringLiteral("R_AMOUNT"), QStringLiteral("")},
                                              {QStringLiteral("R_DATE"), db::Null()}});

    db::Recordset rs = conn.query(QStringLiteral("SELECT * FROM T_ROWS WHERE R_NAME = ? OR R_KEY = ? ORDER BY R_KEY"),
                                  {QStringLiteral("O'Brien, \"Sons\""), 2});
    ASSERT_EQ(rs.recordCount(), 2);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.text(QStringLiteral("r_name")), QStringLiteral("O'Brien, \"Sons\""));  // any letter case
    EXPECT_EQ(rs.text(QStringLiteral("R_AMOUNT")), QStringLiteral("1,234.50"));
    EXPECT_EQ(rs.value(QStringLiteral("R_DATE")).toDate(), QDate(2009, 12, 31));
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("R_RATE")), 0.245);
    ASSERT_TRUE(rs.next());
    // An empty text stays an empty text, not a NULL; a missing value reads as empty text.
    EXPECT_FALSE(rs.isNull(QStringLiteral("R_AMOUNT")));
    EXPECT_FALSE(rs.isNull(QStringLiteral("R_NAME")));
    EXPECT_TRUE(rs.isNull(QStringLiteral("R_DATE")));
    EXPECT_TRUE(rs.isNull(QStringLiteral("R_RATE")));
    EXPECT_EQ(rs.text(QStringLiteral("R_RATE")), QString());
    EXPECT_EQ(rs.integer(QStringLiteral("R_RATE"), -1), -1);
    EXPECT_FALSE(rs.next());
    EXPECT_THROW(rs.value(QStringLiteral("R_NAME")), db::DbError);  // past the last row
    rs.moveFirst();
    EXPECT_THROW(rs.value(QStringLiteral("NO_SUCH_COLUMN")), db::DbError);
}

// The rows handed over one at a time give every cell as the rows read whole give it: each value,
// text, whole number and its kind, on rows of every kind of cell, NULLs among them, and on the
// embedded files the values an older program may have stored in a column of whole numbers (a
// text, a number with decimals, one beyond 32 bits, a hexadecimal text), which the driver reads
// in its own ways. Read first either way round, as a statement is described at its first read.
TEST_P(DbBackendTest, ServerSpeedEachRowGivesEveryCellAsTheRecordsetGivesIt)
{
    conn.execute(QStringLiteral("CREATE TABLE T_CELLS (K INTEGER NOT NULL PRIMARY KEY, I INTEGER, B BIGINT, "
                                "D DOUBLE PRECISION, T VARCHAR(20))"));
    conn.insertRows(QStringLiteral("T_CELLS"),
                    {QStringLiteral("K"), QStringLiteral("I"), QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("T")},
                    {{1, 7, qlonglong(1) << 40, 2.75, QStringLiteral("5,600")},
                     {2, db::Null(), db::Null(), db::Null(), db::Null()},
                     {3, -5, qlonglong(-3), -0.5, QStringLiteral("")},
                     {4, 0, qlonglong(0), 1e15, QStringLiteral("abc")}});
    if (!pg_)
        for (const char* odd : {"(5, '12abc', '77', 3, 'x')", "(6, 2.5, 2.5, '4.5', 12)", "(7, 1099511627776, ' 9', "
                                "'nine', 3.25)", "(8, '0x1F', 'none', NULL, X'4142')"})
            conn.execute(QStringLiteral("INSERT INTO T_CELLS (K, I, B, D, T) VALUES %1").arg(QLatin1String(odd)));
    const QString sql = QStringLiteral("SELECT K, I, B, D, T, I AS I2, T AS T2, I * 2 AS TWICE FROM T_CELLS ORDER BY K");
    for (const bool eachFirst : {true, false}) {
        SCOPED_TRACE(eachFirst);
        // A statement of its own each round, described afresh.
        const QString asked = sql + (eachFirst ? QStringLiteral(" ") : QStringLiteral("  "));
        std::optional<db::Recordset> whole;
        if (!eachFirst)
            whole = conn.query(asked);
        std::vector<std::vector<QVariant>> values;
        std::vector<std::vector<QString>> texts;
        std::vector<std::vector<std::pair<bool, std::optional<qint64>>>> wholes;
        std::vector<std::vector<qint64>> integers;
        conn.eachRow(asked, {}, [&](const db::RowCells& cells) {
            values.emplace_back();
            texts.emplace_back();
            wholes.emplace_back();
            integers.emplace_back();
            for (int c = 0; c < cells.columnCount(); ++c) {
                values.back().push_back(cells.value(c));
                texts.back().push_back(cells.text(c));
                wholes.back().emplace_back(cells.isWhole(c), cells.whole(c));
                integers.back().push_back(cells.integer(c, -99));
            }
        });
        if (eachFirst)
            whole = conn.query(asked);
        ASSERT_EQ(static_cast<int>(values.size()), whole->recordCount());
        ASSERT_EQ(whole->recordCount(), pg_ ? 4 : 8);
        for (int r = 0; whole->next(); ++r) {
            SCOPED_TRACE(r);
            ASSERT_EQ(static_cast<int>(values[r].size()), whole->columnCount());
            for (int c = 0; c < whole->columnCount(); ++c) {
                SCOPED_TRACE(c);
                const QVariant& cell = whole->at(r, c);
                const QVariant& handed = values[r][c];
                EXPECT_EQ(handed.typeId(), cell.typeId());
                EXPECT_EQ(handed.isNull(), cell.isNull());
                EXPECT_EQ(handed, cell);
                EXPECT_EQ(texts[r][c], whole->text(c));
                EXPECT_EQ(texts[r][c].isNull(), whole->text(c).isNull());
                const int type = cell.typeId();
                const bool isWhole = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong ||
                                     type == QMetaType::ULongLong;
                EXPECT_EQ(wholes[r][c].first, isWhole);
                if (isWhole) {
                    EXPECT_EQ(wholes[r][c].second,
                              cell.isNull() ? std::nullopt : std::optional<qint64>(cell.toLongLong()));
                }
                EXPECT_EQ(integers[r][c], whole->integer(whole->columnNames().at(c), -99));
            }
        }
    }
}

// Every kind of cell read without a value made (its text, its whole number, the characters a
// text is stored as) gives what the same cell of the rows read whole gives: texts beyond ASCII,
// empty and NULL, amounts that are none ("12abc", "1e5"), decimals, numbers beyond 32 bits,
// dates, times of day, blobs and truth values. A text's stored characters are given for a text
// alone, and are then the very characters of its text; asked with the cell's nullness at once,
// the two are what they are asked apart.
TEST_P(DbBackendTest, ServerSpeedEachRowReadsEveryKindOfCellAsItsValueGivesIt)
{
    conn.execute(pg_ ? QStringLiteral("CREATE TABLE T_ALL (K INTEGER NOT NULL PRIMARY KEY, T VARCHAR(40), "
                                      "N NUMERIC(14,2), B BIGINT, DT DATE, TS TIMESTAMP, BL BYTEA, TF BOOLEAN, "
                                      "U UUID)")
                     : QStringLiteral("CREATE TABLE T_ALL (K INTEGER NOT NULL PRIMARY KEY, T VARCHAR(40), "
                                      "N NUMERIC(14,2), B BIGINT, DT DATE, TS TIMESTAMP, BL BLOB, TF BOOLEAN, "
                                      "U VARCHAR(36))"));
    const QString uuid = QStringLiteral("0e4a8c1e-55a1-4b8e-9d3a-2f0b7c6d5e4f");
    conn.insertRows(
        QStringLiteral("T_ALL"),
        {QStringLiteral("K"), QStringLiteral("T"), QStringLiteral("N"), QStringLiteral("B"), QStringLiteral("DT"),
         QStringLiteral("TS"), QStringLiteral("BL"), QStringLiteral("TF"), QStringLiteral("U")},
        {{1, QStringLiteral("Jumlah \u00e9\u20ac 5,000.00"), 1234.5, qlonglong(1) << 41, QDate(2009, 12, 31),
          QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5, 600)), QByteArray("\x00\x01\xff", 3), true, uuid},
         {2, db::Null(), db::Null(), db::Null(), db::Null(), db::Null(), db::Null(), db::Null(), db::Null()},
         {3, QStringLiteral(""), -0.5, qlonglong(-7), QDate(2000, 2, 29), QDateTime(QDate(1999, 12, 31), QTime(23, 59)),
          QByteArray(), false, uuid.toUpper()},
         {4, QStringLiteral("12abc"), 0, qlonglong(0), QDate(1970, 1, 1), QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8)),
          QByteArray("AB"), true, db::Null()},
         {5, QStringLiteral("1e5"), 99999999999.99, qlonglong(9007199254740993LL), db::Null(), db::Null(),
          QByteArray("z"), db::Null(), db::Null()}});
    const QString sql = QStringLiteral("SELECT K, T, N, B, DT, TS, BL, TF, U, T AS T2, K * 3 AS K3 FROM T_ALL ORDER BY K");
    const db::Recordset whole = conn.query(sql);
    ASSERT_EQ(whole.recordCount(), 5);
    int r = 0;
    conn.eachRow(sql, {}, [&](const db::RowCells& cells) {
        SCOPED_TRACE(r);
        ASSERT_EQ(cells.columnCount(), whole.columnCount());
        for (int c = 0; c < cells.columnCount(); ++c) {
            SCOPED_TRACE(c);
            const QVariant& cell = whole.at(r, c);
            const QVariant handed = cells.value(c);
            EXPECT_EQ(handed.typeId(), cell.typeId());
            EXPECT_EQ(handed, cell);
            const bool null = cell.isNull();
            EXPECT_EQ(cells.isNull(c), null);
            const QString text = null ? QString() : cell.toString();
            EXPECT_EQ(cells.text(c), text);
            EXPECT_EQ(cells.text(c).isNull(), text.isNull());
            const int type = cell.typeId();
            const bool isWhole = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong ||
                                 type == QMetaType::ULongLong;
            EXPECT_EQ(cells.isWhole(c), isWhole);
            if (isWhole) {
                EXPECT_EQ(cells.whole(c), null ? std::nullopt : std::optional<qint64>(cell.toLongLong()));
            }
            bool ok = false;
            const qint64 n = cell.toLongLong(&ok);
            EXPECT_EQ(cells.integer(c, -99), null ? -99 : ok ? n : static_cast<qint64>(cell.toDouble()));
            const std::optional<QByteArrayView> stored = cells.utf8(c);
            if (stored) {
                EXPECT_EQ(type, QMetaType::QString);
                EXPECT_FALSE(null);
                EXPECT_EQ(QString::fromUtf8(*stored), text);
            }
            // The texts of a column of texts are given as stored, on both engines.
            if ((c == 1 || c == 9) && !null) {
                EXPECT_TRUE(stored.has_value());
            }
            // Asked at once, a cell's stored text and its nullness are what the two say apart.
            QByteArrayView once;
            const db::RowCells::Stored kind = cells.stored(c, once);
            EXPECT_EQ(kind, stored ? db::RowCells::Stored::Text
                            : null ? db::RowCells::Stored::Null
                                   : db::RowCells::Stored::Other);
            if (stored) {
                EXPECT_TRUE(once == *stored && once.data() == stored->data());
            }
        }
        ++r;
    });
    EXPECT_EQ(r, 5);
}

TEST_P(DbBackendTest, UpdateAndDeleteMatchWholeRows)
{
    for (int k = 1; k <= 3; ++k)
        conn.insertRow(QStringLiteral("T_ROWS"),
                       {{QStringLiteral("R_KEY"), k}, {QStringLiteral("R_NAME"), QStringLiteral("n%1").arg(k)}});
    EXPECT_EQ(conn.updateRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_AMOUNT"), QStringLiteral("9")}},
                             {{QStringLiteral("R_NAME"), QStringLiteral("n2")}}),
              1);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT R_AMOUNT FROM T_ROWS WHERE R_KEY = 2")).toString(),
              QStringLiteral("9"));
    EXPECT_EQ(conn.deleteRows(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 3}}), 1);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 2);
    // Names are pasted into SQL, so anything but a plain name is refused before it runs.
    EXPECT_THROW(conn.insertRow(QStringLiteral("T_ROWS; DROP TABLE T_ROWS"), {{QStringLiteral("R_KEY"), 5}}),
                 db::DbError);
    EXPECT_THROW(conn.updateRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_NAME = 'x' --"), 1}}, {}), db::DbError);
    EXPECT_TRUE(conn.tableExists(QStringLiteral("t_rows")));
}

// A column is found by its name in any letter case, also among many whose names begin, end and
// run alike; of two columns of one name the first is found; a name beyond ASCII is found in any
// case too; a name that no column has is found nowhere. A name asked for again (the same text, or
// the same characters anew) finds the same column.
TEST_P(DbBackendTest, ColumnsAreFoundByNameInAnyCaseAmongManyAlike)
{
    QStringList select;
    for (int k = 0; k < 40; ++k)
        select << QStringLiteral("%1 AS TC_%2_AMOUNT").arg(k).arg(QChar(u'A' + k % 26) + QString::number(k / 26));
    select << QStringLiteral("100 AS DUP") << QStringLiteral("101 AS dup") << QStringLiteral("102 AS \"Jumlah_\u00e9\"")
           << QStringLiteral("103 AS X");
    db::Recordset rs = conn.query(QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")));
    ASSERT_TRUE(rs.next());
    const struct {
        QString asked;
        int value;  // -1: no such column
    } cases[] = {
        {QStringLiteral("TC_A0_AMOUNT"), 0},
        {QStringLiteral("tc_b0_amount"), 1},
        {QStringLiteral("Tc_N1_AmOuNt"), 39},
        {QStringLiteral("TC_O1_AMOUNT"), -1},
        {QStringLiteral("TC_A0_AMOUN"), -1},
        {QStringLiteral("dup"), 100},
        {QStringLiteral("DUP"), 100},
        {QStringLiteral("JUMLAH_\u00c9"), 102},
        {QStringLiteral("jumlah_\u00e9"), 102},
        {QStringLiteral("x"), 103},
        {QStringLiteral(""), -1},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.asked.toStdString());
            const QString anew = QString(c.asked.constData(), c.asked.size());
            for (const QString& asked : {c.asked, anew}) {
                if (c.value < 0) {
                    EXPECT_EQ(rs.columnIndex(asked), -1);
                    EXPECT_THROW(rs.value(asked), db::DbError);
                } else {
                    EXPECT_EQ(rs.integer(asked), c.value);
                }
            }
        }
}

// The look-ups by name give what the cell itself says, as QVariant reads it: whether it is null,
// its whole number (a NULL as the number asked for), its text and its number, for every kind of
// cell a row holds; a column not there and a row not there are refused in the same words, the
// column first, however often and by whatever text they are asked for; names made anew for each
// look-up (texts that may come to lie where one asked before lay) find their own columns.
TEST_P(DbBackendTest, SharedSpeedCellsFoundByNameReadAsTheCellsThemselves)
{
    conn.execute(QStringLiteral("CREATE TABLE T_KINDS (K INTEGER NOT NULL PRIMARY KEY, I INTEGER, B BIGINT, "
                                "D DOUBLE PRECISION, T VARCHAR(20), DT DATE)"));
    const std::vector<db::Params> rows = {{1, 7, qlonglong(1) << 40, 2.75, QStringLiteral("12"), QDate(2020, 2, 29)},
                                          {2, db::Null(), db::Null(), db::Null(), db::Null(), db::Null()},
                                          {3, -5, qlonglong(-3), -0.5, QStringLiteral(""), QDate(1999, 1, 1)},
                                          {4, 0, qlonglong(0), 1e15, QStringLiteral("abc"), db::Null()},
                                          {5, 1, qlonglong(9), 7.0, QStringLiteral("3.9"), db::Null()}};
    conn.insertRows(QStringLiteral("T_KINDS"),
                    {QStringLiteral("K"), QStringLiteral("I"), QStringLiteral("B"), QStringLiteral("D"),
                     QStringLiteral("T"), QStringLiteral("DT")},
                    rows);
    db::Recordset rs = conn.query(
        QStringLiteral("SELECT K, I, B, D, T, DT, T AS t2, I * 2 AS TWICE FROM T_KINDS ORDER BY K"));
    const QStringList names = {QStringLiteral("K"),  QStringLiteral("I"),  QStringLiteral("B"),
                               QStringLiteral("d"),  QStringLiteral("T"),  QStringLiteral("Dt"),
                               QStringLiteral("T2"), QStringLiteral("twice")};
    const auto refusal = [](const std::function<void()>& look) {
        try {
            look();
        } catch (const db::DbError& e) {
            return e.message().toStdString();
        }
        return std::string("no refusal");
    };
    const std::string noRow = "Either BOF or EOF is True, or the current record has been deleted.";
    // Before the first row: the column's refusal before the row's.
    EXPECT_EQ(refusal([&] { rs.text(QStringLiteral("NOPE")); }), "Item cannot be found in the collection: NOPE");
    EXPECT_EQ(refusal([&] { rs.isNull(QStringLiteral("K")); }), noRow);
    int row = 0;
    while (rs.next()) {
        SCOPED_TRACE(row);
        for (int round = 0; round < 3; ++round) {
            for (int c = 0; c < names.size(); ++c) {
                // The kept text, then the same characters made anew each time.
                const QString asked = round == 0 ? names[c] : QString(names[c].constData(), names[c].size());
                SCOPED_TRACE(asked.toStdString());
                const QVariant& cell = rs.at(row, c);
                const bool null = !cell.isValid() || cell.isNull();
                EXPECT_EQ(rs.columnIndex(asked), c);
                EXPECT_EQ(rs.isNull(asked), null);
                EXPECT_EQ(rs.text(asked), null ? QString() : cell.toString());
                EXPECT_EQ(rs.text(asked).isNull(), rs.text(c).isNull());
                qint64 whole = -99;
                if (!null) {
                    bool ok = false;
                    whole = cell.toLongLong(&ok);
                    if (!ok)
                        whole = static_cast<qint64>(cell.toDouble());
                }
                EXPECT_EQ(rs.integer(asked, -99), whole);
                const double number = rs.number(asked, -99);
                EXPECT_EQ(number, null ? -99.0 : cell.toDouble());
                EXPECT_EQ(rs.value(asked), cell);
            }
            // A name no column has, asked for again and again, by one text and by new ones.
            const QString nope = QStringLiteral("T3");
            for (const QString& asked : {nope, QString(nope.constData(), nope.size()), nope}) {
                EXPECT_EQ(rs.columnIndex(asked), -1);
                EXPECT_FALSE(rs.hasColumn(asked));
                EXPECT_EQ(refusal([&] { rs.integer(asked); }), "Item cannot be found in the collection: T3");
                EXPECT_EQ(refusal([&] { rs.isNull(asked); }), "Item cannot be found in the collection: T3");
            }
        }
        ++row;
    }
    EXPECT_EQ(row, 5);
    EXPECT_EQ(refusal([&] { rs.number(QStringLiteral("D")); }), noRow);
    EXPECT_EQ(refusal([&] { rs.value(QStringLiteral("d2")); }), "Item cannot be found in the collection: d2");
    // Many names made and let go in turn, each finding its own column or none.
    rs.moveFirst();
    for (int k = 0; k < 500; ++k) {
        const QString made = names[k % names.size()].toLower() + (k % 3 == 2 ? QStringLiteral("x") : QString());
        EXPECT_EQ(rs.columnIndex(made), k % 3 == 2 ? -1 : k % names.size()) << made.toStdString();
    }
}

// Whole rows written to one table under column lists that share their names (the same texts, in
// another order, fewer of them) each go into the columns they name.
TEST_P(DbBackendTest, WholeRowsGoIntoTheColumnsTheirListNames)
{
    const QString key = QStringLiteral("R_KEY");
    const QString name = QStringLiteral("R_NAME");
    const QString amount = QStringLiteral("R_AMOUNT");
    const QString table = QStringLiteral("T_ROWS");
    conn.insertRow(table, {{key, 1}, {name, QStringLiteral("n1")}, {amount, QStringLiteral("a1")}});
    conn.insertRow(table, {{key, 2}, {amount, QStringLiteral("a2")}, {name, QStringLiteral("n2")}});
    conn.insertRow(table, {{key, 3}, {name, QStringLiteral("n3")}});
    conn.insertRow(table, {{key, 4}, {amount, QStringLiteral("a4")}});
    EXPECT_EQ(conn.insertWithNewKey(table, key, {{name, QStringLiteral("n5")}, {amount, QStringLiteral("a5")}}), 5);
    EXPECT_EQ(conn.insertWithNewKey(table, key, {{amount, QStringLiteral("a6")}, {name, QStringLiteral("n6")}}), 6);
    db::Recordset rs = conn.query(QStringLiteral("SELECT R_KEY, R_NAME, R_AMOUNT FROM T_ROWS ORDER BY R_KEY"));
    QStringList stored;
    while (rs.next())
        stored << QStringLiteral("%1 %2 %3").arg(rs.text(0), rs.text(1), rs.text(2));
    EXPECT_EQ(stored, (QStringList{QStringLiteral("1 n1 a1"), QStringLiteral("2 n2 a2"), QStringLiteral("3 n3 "),
                                   QStringLiteral("4  a4"), QStringLiteral("5 n5 a5"), QStringLiteral("6 n6 a6")}));
}

// Many rows go in few statements (at most 999 values each, the embedded engine's old limit), in
// the order given, NULLs and quotes as given; a row of the wrong width is refused before anything
// is written; no rows send nothing.
TEST_P(DbBackendTest, RowsInsertedManyToAStatement)
{
    const QStringList columns = {QStringLiteral("R_KEY"), QStringLiteral("R_NAME"), QStringLiteral("R_AMOUNT")};
    std::vector<db::Params> rows;
    for (int k = 1; k <= 700; ++k)
        rows.push_back(
            {k, k == 2 ? db::Null() : QVariant(QStringLiteral("O'n%1").arg(k)), QStringLiteral("%1.00").arg(k)});
    quint64 before = db::statementCount();
    conn.insertRows(QStringLiteral("T_ROWS"), columns, rows);
    EXPECT_EQ(db::statementCount() - before, 3u);  // 333 rows of 3 values to a statement
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 700);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT R_NAME FROM T_ROWS WHERE R_KEY = 700")).toString(),
              QStringLiteral("O'n700"));
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT R_NAME FROM T_ROWS WHERE R_KEY = 2")).isNull());
    db::Recordset rs = conn.query(QStringLiteral("SELECT R_KEY FROM T_ROWS WHERE R_AMOUNT = '334.00'"));
    EXPECT_EQ(rs.recordCount(), 1);

    before = db::statementCount();
    conn.insertRows(QStringLiteral("T_ROWS"), columns, {});
    EXPECT_EQ(db::statementCount(), before);
    EXPECT_THROW(
        conn.insertRows(QStringLiteral("T_ROWS"), columns, {{801, QStringLiteral("a"), QStringLiteral("1")}, {802}}),
        db::DbError);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS WHERE R_KEY > 800")).toLongLong(), 0);
}

// Rows given as one run of values go in the very statements their rows given one by one take (the
// same texts, as many, the values bound alike): a non-Latin text, an empty text and a null one
// (both stored as ''), a NULL, a fraction, a whole number into a text column, a date. A text
// holding a NUL is refused before anything of its statement is written, and values that do not
// fill their last row are refused.
TEST_P(DbBackendTest, SharedSpeedRowsGivenAsOneRunOfValuesGoInAsTheirRowsOneByOne)
{
    conn.execute(
        QStringLiteral("CREATE TABLE T_RUN (U_KEY INTEGER NOT NULL PRIMARY KEY, U_TEXT VARCHAR(40), "
                       "U_NUM DOUBLE PRECISION, U_DAY DATE)"));
    const QStringList columns = {QStringLiteral("U_KEY"), QStringLiteral("U_TEXT"), QStringLiteral("U_NUM"),
                                 QStringLiteral("U_DAY")};
    const std::vector<std::pair<QVariant, QVariant>> cells = {
        {QStringLiteral("Ng \u00c9mile \u4e2d\u6587"), 1.5},
        {QStringLiteral(""), 0.245},
        {QString(), -3},
        {db::Null(), db::Null()},
        {42, qlonglong(1) << 40},
        {QStringLiteral("1,234.50"), QStringLiteral("7")},
    };
    // Enough rows for two statements (at most 999 values to one).
    auto rowsFrom = [&](int first) {
        std::vector<db::Params> rows;
        for (int k = 0; k < 300; ++k) {
            const auto& [text, number] = cells[static_cast<size_t>(k) % cells.size()];
            rows.push_back({first + k, text, number, k % 2 ? QVariant(QDate(2010, 1, 1 + k % 28)) : db::Null()});
        }
        return rows;
    };
    QStringList sent;
    db::setStatementObserver([&](const QString& sql) { sent << sql; });
    conn.insertRows(QStringLiteral("T_RUN"), columns, rowsFrom(1));
    const QStringList oneByOne = sent;
    sent.clear();
    db::Params values;
    for (const db::Params& row : rowsFrom(1001))
        values += row;
    conn.insertRowValues(QStringLiteral("T_RUN"), columns, values);
    db::setStatementObserver({});
    EXPECT_EQ(sent, oneByOne);
    EXPECT_EQ(sent.size(), 2);

    const QString read = QStringLiteral(
        "SELECT U_TEXT, U_NUM, U_DAY, U_TEXT IS NULL, U_NUM IS NULL, U_DAY IS NULL FROM T_RUN WHERE U_KEY %1 ORDER BY "
        "U_KEY");
    auto stored = [&](const char* which) {
        QStringList out;
        db::Recordset rs = conn.query(read.arg(QLatin1String(which)));
        while (rs.next())
            out << QStringList{rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5)}.join(u'|');
        return out;
    };
    const QStringList first = stored("< 1000");
    EXPECT_EQ(first.size(), 300);
    EXPECT_EQ(stored("> 1000"), first);
    EXPECT_EQ(first.value(0).section(u'|', 0, 0), QStringLiteral("Ng \u00c9mile \u4e2d\u6587"));
    EXPECT_EQ(first.value(2).section(u'|', 0, 0), QString());
    // A null text is stored as '', as an empty one is; a NULL as NULL.
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_RUN WHERE U_TEXT = ''")).toLongLong(), 200);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_RUN WHERE U_TEXT IS NULL")).toLongLong(), 100);

    const quint64 before = db::statementCount();
    db::Params nul = {5001, QString(u'a') + QChar(0) + u'b', 1, db::Null(), 5002, QStringLiteral("b"), 2, db::Null()};
    EXPECT_THROW(conn.insertRowValues(QStringLiteral("T_RUN"), columns, nul), db::DbError);
    EXPECT_THROW(conn.insertRowValues(QStringLiteral("T_RUN"), columns, {6001, QStringLiteral("c"), 3}), db::DbError);
    EXPECT_EQ(db::statementCount(), before);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_RUN WHERE U_KEY > 5000")).toLongLong(), 0);
}

// Several queries sent together give each its own rows, as one query each would: values bound in
// order across them (quotes, a backslash and a ";" in a value stay values), NULLs, an empty
// result, one column or many. On the server they take one round trip.
TEST_P(DbBackendTest, SeveralQueriesSentTogether)
{
    const QString odd = QStringLiteral("O'Brien\\'; DELETE FROM T_ROWS; --");
    conn.insertRows(QStringLiteral("T_ROWS"),
                    {QStringLiteral("R_KEY"), QStringLiteral("R_NAME"), QStringLiteral("R_AMOUNT")},
                    {{1, odd, QStringLiteral("1.00")},
                     {2, db::Null(), QStringLiteral("2.00")},
                     {3, QStringLiteral("c"), QString()}});
    const std::vector<db::Query> queries = {
        {QStringLiteral("SELECT R_KEY, R_NAME FROM T_ROWS WHERE R_NAME = ?"), {odd}},
        {QStringLiteral("SELECT * FROM T_ROWS WHERE R_KEY >= ? ORDER BY R_KEY"), {2}},
        {QStringLiteral("SELECT R_AMOUNT FROM T_ROWS WHERE R_KEY = ? AND R_NAME = ?"), {3, QStringLiteral("none")}},
        {QStringLiteral("SELECT COUNT(*) AS N FROM T_ROWS"), {}}};
    std::vector<db::Recordset> sets = conn.queryMany(queries);
    // Once prepared (the first time), they take one round trip on the server, each counted as the
    // statement it is.
    const quint64 before = db::statementCount();
    const quint64 tripsBefore = db::roundTripCount();
    sets = conn.queryMany(queries);
    EXPECT_EQ(db::statementCount() - before, queries.size());
    EXPECT_EQ(db::roundTripCount() - tripsBefore, std::string(GetParam()) == "postgresql" ? 1u : 0u);
    ASSERT_EQ(sets.size(), queries.size());
    ASSERT_TRUE(sets[0].next());
    EXPECT_EQ(sets[0].integer(QStringLiteral("R_KEY")), 1);
    EXPECT_EQ(sets[0].text(QStringLiteral("R_NAME")), odd);
    EXPECT_FALSE(sets[0].next());
    ASSERT_EQ(sets[1].recordCount(), 2);
    EXPECT_EQ(sets[1].columnCount(), 5);
    sets[1].next();
    EXPECT_TRUE(sets[1].isNull(QStringLiteral("R_NAME")));
    sets[1].next();
    EXPECT_EQ(sets[1].text(QStringLiteral("R_NAME")), QStringLiteral("c"));
    EXPECT_EQ(sets[1].text(QStringLiteral("R_AMOUNT")), QString());
    EXPECT_TRUE(sets[2].isEmpty());
    EXPECT_EQ(sets[2].columnCount(), 1);
    EXPECT_TRUE(sets[2].hasColumn(QStringLiteral("R_AMOUNT")));
    ASSERT_TRUE(sets[3].next());
    EXPECT_EQ(sets[3].integer(QStringLiteral("N")), 3);

    // The same statement again, with other values; one alone; none.
    sets = conn.queryMany({{QStringLiteral("SELECT R_KEY FROM T_ROWS WHERE R_NAME = ?"), {QStringLiteral("c")}},
                           {QStringLiteral("SELECT R_KEY FROM T_ROWS WHERE R_KEY = ?"), {1}}});
    ASSERT_EQ(sets.size(), 2u);
    ASSERT_TRUE(sets[0].next());
    EXPECT_EQ(sets[0].integer(QStringLiteral("R_KEY")), 3);
    ASSERT_TRUE(sets[1].next());
    EXPECT_EQ(sets[1].integer(QStringLiteral("R_KEY")), 1);
    EXPECT_EQ(conn.queryMany({{QStringLiteral("SELECT R_KEY FROM T_ROWS WHERE R_KEY = ?"), {2}}}).at(0).recordCount(),
              1);
    EXPECT_TRUE(conn.queryMany({}).empty());

    // A query first sent inside a transaction that is rolled back still runs afterwards, in one
    // and outside one.
    {
        db::Transaction tx(conn);
        EXPECT_EQ(conn.queryMany({{QStringLiteral("SELECT R_KEY FROM T_ROWS WHERE R_KEY < ? ORDER BY R_KEY"), {3}},
                                  {QStringLiteral("SELECT R_NAME FROM T_ROWS WHERE R_NAME = 'c' AND R_KEY = ?"), {3}}})
                      .at(0)
                      .recordCount(),
                  2);
    }
    sets = conn.queryMany({{QStringLiteral("SELECT R_KEY FROM T_ROWS WHERE R_KEY < ? ORDER BY R_KEY"), {2}},
                           {QStringLiteral("SELECT R_NAME FROM T_ROWS WHERE R_NAME = 'c' AND R_KEY = ?"), {3}}});
    EXPECT_EQ(sets.at(0).recordCount(), 1);
    EXPECT_EQ(sets.at(1).recordCount(), 1);

    // A text that holds a ";" is refused before anything is sent; a failing query fails them all.
    EXPECT_THROW(conn.queryMany({{QStringLiteral("SELECT 1; SELECT 2"), {}}, {QStringLiteral("SELECT 3"), {}}}),
                 db::DbError);
    EXPECT_THROW(conn.queryMany({{QStringLiteral("SELECT R_KEY FROM T_ROWS"), {}},
                                 {QStringLiteral("SELECT NO_SUCH FROM T_ROWS"), {}}}),
                 db::DbError);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 3);
}

std::string everyValue(const db::Recordset& rs);

// Queries sent together again and again, more of them and fewer, the same statement twice, values
// of other kinds and NULLs where others stood, with failures between them (one refused before it
// is sent, one the database refuses): each set of rows is what the same query gives alone.
TEST_P(DbBackendTest, SharedSpeedQueriesSentTogetherAgainGiveWhatEachGivesAlone)
{
    for (int k = 1; k <= 6; ++k)
        conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), k},
                                                  {QStringLiteral("R_NAME"), QStringLiteral("name %1").arg(k)},
                                                  {QStringLiteral("R_AMOUNT"), QString::number(k * 100)}});
    const QString byKey = QStringLiteral("SELECT R_KEY, R_NAME FROM T_ROWS WHERE R_KEY = ? OR R_NAME = ? ORDER BY R_KEY");
    const QString below = QStringLiteral("SELECT R_AMOUNT FROM T_ROWS WHERE R_KEY < ? ORDER BY R_KEY");
    const QString count = QStringLiteral("SELECT COUNT(*) AS N FROM T_ROWS WHERE R_NAME <> ?");
    const QString scaled = QStringLiteral("SELECT R_KEY FROM T_ROWS WHERE R_KEY * 1.5 < ? ORDER BY R_KEY");
    const std::vector<std::vector<db::Query>> rounds = {
        {{byKey, {1, QStringLiteral("name 3")}}, {below, {4}}, {count, {QStringLiteral("x")}}},
        {{below, {2}}},
        {{byKey, {db::Null(), QStringLiteral("name 6")}},
         {byKey, {5, db::Null()}},
         {count, {QStringLiteral("name 1")}},
         {below, {7}},
         {byKey, {QStringLiteral("2"), QStringLiteral("")}}},
        {{count, {QStringLiteral("name 2")}}, {byKey, {4, QStringLiteral("name 4")}}},
        {{below, {qlonglong(-3)}}, {scaled, {4.5}}, {below, {uint(3)}}, {byKey, {qlonglong(-2147483647), QString()}},
         {scaled, {-0.25}}, {scaled, {1234567.0}}},
    };
    const auto alone = [&](const db::Query& q) { return everyValue(conn.query(q.sql, q.params)); };
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t r = 0; r < rounds.size(); ++r) {
            SCOPED_TRACE("pass " + std::to_string(pass) + ", round " + std::to_string(r));
            const std::vector<db::Recordset> sets = conn.queryMany(rounds[r]);
            ASSERT_EQ(sets.size(), rounds[r].size());
            for (size_t q = 0; q < sets.size(); ++q)
                EXPECT_EQ(everyValue(sets[q]), alone(rounds[r][q])) << q;
        }
        EXPECT_THROW(conn.queryMany({{below, {1}}, {QStringLiteral("SELECT 1; SELECT 2"), {}}}), db::DbError);
        EXPECT_THROW(conn.queryMany({{count, {QStringLiteral("a")}}, {below, {2}},
                                     {QStringLiteral("SELECT NO_SUCH FROM T_ROWS WHERE R_KEY = ?"), {1}}}),
                     db::DbError);
    }
}

TEST_P(DbBackendTest, NewKeysAreTheHighestPlusOne)
{
    EXPECT_EQ(conn.nextKey(QStringLiteral("T_ROWS"), QStringLiteral("R_KEY")), 1);
    EXPECT_EQ(conn.insertWithNewKey(QStringLiteral("T_ROWS"), QStringLiteral("R_KEY"),
                                    {{QStringLiteral("R_NAME"), QStringLiteral("a")}}),
              1);
    conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 41}});
    EXPECT_EQ(conn.insertWithNewKey(QStringLiteral("T_ROWS"), QStringLiteral("R_KEY"),
                                    {{QStringLiteral("R_NAME"), QStringLiteral("b")}}),
              42);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT R_NAME FROM T_ROWS WHERE R_KEY = 42")).toString(),
              QStringLiteral("b"));
}

// The next key read from the highest stored key's cell as it lies is the one its value gave: for
// keys held as whole numbers (one beyond 32 bits too), texts and decimals, a table with none and
// one holding a NULL alone.
TEST_P(DbBackendTest, ServerSpeedTheNextKeyIsTheOneTheHighestKeysValueGave)
{
    struct Case {
        const char* type;
        std::vector<QVariant> keys;  // stored one by one, the next key checked after each
    };
    const std::vector<Case> cases = {
        {"INTEGER", {QVariant(), 7, 41, 3}},
        {"BIGINT", {Q_INT64_C(5000000000), 12}},
        {"VARCHAR(20)", {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("12abc")}},
        {"DOUBLE PRECISION", {2.5, 40.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        conn.execute(QStringLiteral("DROP TABLE IF EXISTS T_NEXTKEY"));
        conn.execute(QStringLiteral("CREATE TABLE T_NEXTKEY (K %1, V VARCHAR(10))").arg(QLatin1String(c.type)));
        const auto byValue = [&] {
            const QVariant v = conn.scalar(QStringLiteral("SELECT MAX(K) FROM T_NEXTKEY"));
            return !v.isValid() || v.isNull() ? qint64(1) : v.toLongLong() + 1;
        };
        EXPECT_EQ(conn.nextKey(QStringLiteral("T_NEXTKEY"), QStringLiteral("K")), 1);
        for (const QVariant& key : c.keys) {
            conn.execute(QStringLiteral("INSERT INTO T_NEXTKEY (K, V) VALUES (?, 'v')"), {key});
            EXPECT_EQ(conn.nextKey(QStringLiteral("T_NEXTKEY"), QStringLiteral("K")), byValue()) << key.toString().toStdString();
        }
    }
}

// A new key that another workstation took between the read of the highest key and the insert is
// passed over for the next one, inside the caller's transaction, which goes on and commits; any
// other fault of the row fails the insert as it is.
TEST_P(DbBackendTest, ANewKeyTakenMeanwhileIsPassedOverAndOtherFaultsFail)
{
    // Keys held as text make MAX() see "9" above "10": the key it proposes is taken, as when
    // another workstation inserted between the read and the write.
    conn.execute(QStringLiteral("CREATE TABLE T_TEXTKEY (K VARCHAR(10) NOT NULL PRIMARY KEY, V TEXT)"));
    conn.execute(QStringLiteral("INSERT INTO T_TEXTKEY VALUES ('9', 'a')"));
    conn.execute(QStringLiteral("INSERT INTO T_TEXTKEY VALUES ('10', 'b')"));
    {
        db::Transaction tx(conn);
        conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 1}});
        EXPECT_EQ(conn.insertWithNewKey(QStringLiteral("T_TEXTKEY"), QStringLiteral("K"),
                                        {{QStringLiteral("V"), QStringLiteral("c")}}),
                  11);
        tx.commit();
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT V FROM T_TEXTKEY WHERE K = '11'")).toString(), QStringLiteral("c"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 1);
    EXPECT_THROW(
        conn.insertWithNewKey(QStringLiteral("T_TEXTKEY"), QStringLiteral("K"), {{QStringLiteral("NO_SUCH"), 1}}),
        db::DbError);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_TEXTKEY")).toLongLong(), 3);
}

TEST_P(DbBackendTest, TransactionsRollBackUnlessCommittedAndNest)
{
    auto insert = [&](int k) { conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), k}}); };
    auto count = [&] { return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(); };
    {
        db::Transaction tx(conn);
        insert(1);
    }  // no commit: rolled back
    EXPECT_EQ(count(), 0);

    try {
        db::Transaction tx(conn);
        insert(1);
        insert(1);  // a failing statement ends the whole unit
        tx.commit();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.statement().startsWith(QStringLiteral("INSERT INTO T_ROWS")));
        EXPECT_FALSE(e.driverText().isEmpty());
    }
    EXPECT_EQ(count(), 0);

    {
        db::Transaction outer(conn);
        insert(1);
        {
            db::Transaction inner(conn);
            insert(2);
            inner.commit();  // only the outermost commits
        }
        EXPECT_EQ(conn.transactionDepth(), 1);
        outer.commit();
    }
    EXPECT_EQ(count(), 2);

    {
        db::Transaction outer(conn);
        insert(3);
        {
            db::Transaction inner(conn);
            insert(4);
        }  // inner gave up: the outer unit may not commit half of it
        EXPECT_THROW(outer.commit(), db::DbError);
    }
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(conn.transactionDepth(), 0);
}

// A failed statement rolled back to the caller's savepoint leaves the rest of the transaction in
// place, to go on and commit (a driver that rolled back the whole transaction on the error would
// lose the first row and break the savepoint).
TEST_P(DbBackendTest, AFailedStatementRolledBackToASavepointKeepsTheTransaction)
{
    auto insert = [&](int k) { conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), k}}); };
    {
        db::Transaction tx(conn);
        insert(1);
        conn.execute(QStringLiteral("SAVEPOINT retry"));
        EXPECT_THROW(insert(1), db::DbError);
        conn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT retry"));
        conn.execute(QStringLiteral("RELEASE SAVEPOINT retry"));
        insert(2);
        tx.commit();
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 2);
}
// A part of a transaction (db::Savepoint) is undone alone, also when a failed statement or an
// inner unit that gave up is in it: the transaction keeps its other parts and commits them. A
// part kept stays; a part in which an inner unit gave up is not kept, and says so.
TEST_P(DbBackendTest, APartOfATransactionIsUndoneAloneAndTheRestCommits)
{
    auto insert = [&](int k) { conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), k}}); };
    auto keys = [&] {
        QStringList out;
        const db::Recordset rs = conn.query(QStringLiteral("SELECT R_KEY FROM T_ROWS ORDER BY R_KEY"));
        for (int r = 0; r < rs.recordCount(); ++r)
            out << rs.at(r, 0).toString();
        return out.join(QLatin1Char(' '));
    };
    EXPECT_THROW(db::Savepoint outside(conn), db::DbError);
    {
        db::Transaction tx(conn);
        insert(1);
        try {
            db::Savepoint part(conn);
            insert(2);
            insert(1);  // fails: the part is undone with its first row
            part.release();
        } catch (const db::DbError&) {
        }
        {
            db::Savepoint part(conn);
            insert(3);
            {
                db::Transaction inner(conn);
                insert(4);
            }  // gave up: the part may not be kept half
            EXPECT_THROW(part.release(), db::DbError);
        }
        {
            db::Savepoint part(conn);
            insert(5);
            part.release();
        }
        EXPECT_EQ(conn.transactionDepth(), 1);
        tx.commit();
    }
    EXPECT_EQ(keys(), QStringLiteral("1 5"));
}

// A part of a transaction left unreleased is rolled back when it goes; a rollback that fails there
// (here the part was released behind its back) cannot be thrown on from the destructor, and is
// written to the log instead of vanishing without a word. The transaction around it still ends.
TEST_P(DbBackendTest, HouseFourARollbackThatFailsWhenAPartGoesIsLogged)
{
    const QString folder = files::programFolder();
    const auto back = qScopeGuard([folder] { files::setProgramFolder(folder); });
    files::setProgramFolder(root());
    {
        db::Transaction tx(conn);
        conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 1}});
        {
            db::Savepoint part(conn);
            conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 2}});
            conn.execute(QStringLiteral("RELEASE SAVEPOINT MOVREL_PART_1"));
        }
    }
    EXPECT_EQ(conn.transactionDepth(), 0);
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 0);
    const QStringList log = files::readLines(files::logPath());
    ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log[0].contains(QStringLiteral("A part of a transaction left uncommitted could not be rolled back: ")))
        << log[0].toStdString();
}

// Another workstation's save holds the row (on the embedded database, the whole file) while
// this one saves: this save waits as long as the embedded database's data sources wait, then
// says that the database is busy and stores nothing; once the lock is gone, the same save goes
// through. Without a lock timeout the server lets it wait for ever.
TEST_P(DbBackendTest, StaleSaveBehindAnotherWorkstationsLockIsRefusedAsBusyAndCanBeRetried)
{
    const QString row = QStringLiteral("SELECT R_NAME FROM T_ROWS WHERE R_KEY = 1");
    conn.insertRow(QStringLiteral("T_ROWS"),
                   {{QStringLiteral("R_KEY"), 1}, {QStringLiteral("R_NAME"), QStringLiteral("before")}});
    if (pg_)  // only so that the test ends should the lock timeout be missing
        conn.execute(QStringLiteral("SET statement_timeout = 30000"));
    db::Connection other;
    other.open(dsn_);
    auto held = std::make_unique<db::Transaction>(other);
    other.execute(QStringLiteral("UPDATE T_ROWS SET R_NAME = 'other' WHERE R_KEY = 1"));

    const auto save = [&] {
        db::Transaction tx(conn);
        conn.execute(QStringLiteral("UPDATE T_ROWS SET R_NAME = 'mine' WHERE R_KEY = 1"));
        conn.insertRow(QStringLiteral("T_ROWS"),
                       {{QStringLiteral("R_KEY"), 2}, {QStringLiteral("R_NAME"), QStringLiteral("mine")}});
        tx.commit();
    };
    QElapsedTimer waited;
    waited.start();
    try {
        save();
        ADD_FAILURE() << "saved over another workstation's lock";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(db::kBusyMessage)) << e.description().toStdString();
    }
    // (The embedded database's driver waits its timeout twice over.)
    EXPECT_GE(waited.elapsed(), db::kLockTimeoutMs - 500);
    EXPECT_LT(waited.elapsed(), 2 * db::kLockTimeoutMs + 5000);
    EXPECT_EQ(conn.transactionDepth(), 0);

    held->commit();
    held.reset();
    EXPECT_EQ(conn.scalar(row).toString(), QStringLiteral("other"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 1);  // nothing of it stored
    save();
    EXPECT_EQ(conn.scalar(row).toString(), QStringLiteral("mine"));
}

// Two saves that each hold a row the other needs: the server stops one of them, which rolls
// back whole and says that the database is busy; the other is stored, and the stopped one,
// tried again, is stored after it.
TEST_P(DbBackendTest, StaleSaveStoppedByADeadlockIsRefusedAsBusyAndCanBeRetried)
{
    if (!pg_)
        GTEST_SKIP() << "the embedded database lets one save write at a time: two saves cannot deadlock";
    conn.insertRow(QStringLiteral("T_ROWS"),
                   {{QStringLiteral("R_KEY"), 1}, {QStringLiteral("R_NAME"), QStringLiteral("a")}});
    conn.insertRow(QStringLiteral("T_ROWS"),
                   {{QStringLiteral("R_KEY"), 2}, {QStringLiteral("R_NAME"), QStringLiteral("b")}});
    // Each save writes its first row, waits until the other has written its own, then writes
    // the other's row.
    const auto save = [](db::Connection& c, int first, int second, const QString& name,
                         const std::function<void()>& between) -> QString {
        try {
            db::Transaction tx(c);
            c.execute(QStringLiteral("UPDATE T_ROWS SET R_NAME = ? WHERE R_KEY = ?"), {name, first});
            between();
            c.execute(QStringLiteral("UPDATE T_ROWS SET R_NAME = ? WHERE R_KEY = ?"), {name, second});
            tx.commit();
            return QStringLiteral("saved");
        } catch (const db::DbError& e) {
            return e.message();
        }
    };
    std::latch firstRowsWritten(2);
    const auto meet = [&] { firstRowsWritten.arrive_and_wait(); };
    QString theirs;
    std::thread other([&] {
        db::Connection c;
        c.open(dsn_);
        theirs = save(c, 2, 1, QStringLiteral("theirs"), meet);
        c.close();
    });
    const QString mine = save(conn, 1, 2, QStringLiteral("mine"), meet);
    other.join();
    const QString busy = QString::fromLatin1(db::kBusyMessage);
    ASSERT_EQ((std::multiset<QString>{mine, theirs}), (std::multiset<QString>{QStringLiteral("saved"), busy}));
    const auto rowsNamed = [&](const QString& name) {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS WHERE R_NAME = ?"), {name}).toLongLong();
    };
    EXPECT_EQ(rowsNamed(mine == busy ? QStringLiteral("theirs") : QStringLiteral("mine")), 2);

    // The stopped save, tried again, is stored whole.
    const bool mineStopped = mine == busy;
    EXPECT_EQ(save(conn, mineStopped ? 1 : 2, mineStopped ? 2 : 1, QStringLiteral("retried"), [] {}),
              QStringLiteral("saved"));
    EXPECT_EQ(rowsNamed(QStringLiteral("retried")), 2);
}

// The rows a query gives hold the values the SQL plug-in itself reads, type for type: texts long
// and short (a multi-byte letter across every piece a text is read in), empty and NULL, numbers,
// dates and times, sums and counts, and a column of a type the plug-in alone reads.
TEST_P(DbBackendTest, ValuesReadAsTheSqlPluginReadsThem)
{
    const bool server = std::string(GetParam()) == "postgresql";
    conn.execute(
        QStringLiteral("CREATE TABLE T_KINDS (K_KEY INTEGER NOT NULL PRIMARY KEY, K_BIG BIGINT, K_TEXT TEXT, "
                       "K_SHORT VARCHAR(20), K_REAL DOUBLE PRECISION, K_DEC NUMERIC(12,2), K_DAY DATE, "
                       "K_AT TIMESTAMP)"));
    QString longText;
    for (int i = 0; longText.size() < 70000; ++i)
        longText += i % 7 == 0 ? QStringLiteral("\u00e9\u4e2d") : QStringLiteral("abc");
    const QString letters = QStringLiteral("Ng \u00c9mile \u00fc\u00df \u4e2d\u6587 \U0001F600");
    QString acrossPieces;  // each multi-byte letter in turn across the end of a piece of 511 or 255
    for (int i = 0; i < 600; ++i)
        acrossPieces += i % 3 == 0 ? QStringLiteral("\u20ac") : QStringLiteral("x");
    const std::vector<db::Params> rows = {
        {1, qlonglong(1) << 40, longText, QStringLiteral("short"), 0.245, QStringLiteral("1234.50"),
         QDate(2009, 12, 31), QDateTime(QDate(2010, 1, 2), QTime(13, 14, 15))},
        {2, db::Null(), QStringLiteral(""), db::Null(), db::Null(), db::Null(), db::Null(), db::Null()},
        {3, -7, letters, letters.left(20), -1e15, QStringLiteral("-0.01"), QDate(1999, 1, 1),
         QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))},
        {4, 0, acrossPieces, QStringLiteral(""), 0.0, QStringLiteral("0"), QDate(2026, 12, 19), db::Null()},
    };
    for (const db::Params& row : rows)
        conn.execute(QStringLiteral("INSERT INTO T_KINDS VALUES (?, ?, ?, ?, ?, ?, ?, ?)"), row);
    // Kinds of column the program does not create, each read as the plug-in reads it.
    conn.execute(server ? QStringLiteral("CREATE TABLE T_MORE (M_KEY INTEGER, M_SMALL SMALLINT, M_REAL REAL, "
                                         "M_BYTES BYTEA, M_BOOL BOOLEAN, M_DAYTIME TIME, M_ID UUID)")
                        : QStringLiteral("CREATE TABLE T_MORE (M_KEY INTEGER, M_SMALL SMALLINT, M_TINY TINYINT, "
                                         "M_UNSIGNED INTEGER UNSIGNED, M_BIGU BIGINT UNSIGNED, M_BYTES BLOB, "
                                         "M_BIT BIT, M_DAYTIME TIME)"));
    conn.execute(
        server ? QStringLiteral("INSERT INTO T_MORE VALUES (1, -3, 0.1, 'ab', TRUE, '13:14:15', "
                                "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'), (2, NULL, NULL, NULL, NULL, NULL, NULL)")
               : QStringLiteral("INSERT INTO T_MORE VALUES (1, -3, -4, -5, -6, X'00ff41', 1, '13:14:15'), "
                                "(2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));

    const QStringList queries = {
        QStringLiteral("SELECT * FROM T_KINDS ORDER BY K_KEY"),
        QStringLiteral("SELECT K_TEXT, K_KEY FROM T_KINDS WHERE K_KEY > ? ORDER BY K_KEY"),
        QStringLiteral("SELECT COUNT(*) AS N, SUM(K_KEY) AS S, MAX(K_TEXT) AS M, 'lit' AS L, NULL AS Z FROM T_KINDS"),
        server ? QStringLiteral("SELECT K_KEY, CAST(K_KEY AS SMALLINT) AS SM, CAST(K_REAL AS REAL) AS RE FROM T_KINDS")
               : QStringLiteral("SELECT K_KEY, CAST(K_REAL AS REAL) AS RE, K_KEY * 1.5 AS F FROM T_KINDS"),
        QStringLiteral("SELECT * FROM T_MORE ORDER BY M_KEY"),
        server ? QStringLiteral("SELECT pg_advisory_unlock_all() AS V, CAST(1 AS OID) AS O")
               : QStringLiteral("SELECT X'' AS E, CAST(7 AS BLOB) AS B"),
    };
    for (const QString& sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        const db::Params params = sql.contains(QLatin1Char('?')) ? db::Params{1} : db::Params{};
        const db::Recordset rs = conn.query(sql, params);
        QSqlQuery plugin(this->plugin());
        plugin.setForwardOnly(true);
        ASSERT_TRUE(plugin.prepare(sql));
        for (int i = 0; i < params.size(); ++i)
            plugin.bindValue(i, params[i]);
        ASSERT_TRUE(plugin.exec());
        int row = 0;
        for (; plugin.next(); ++row) {
            ASSERT_LT(row, rs.recordCount());
            for (int c = 0; c < rs.columnCount(); ++c) {
                SCOPED_TRACE("row " + std::to_string(row) + ", column " + rs.columnNames()[c].toStdString());
                const QVariant want = plugin.value(c);
                const QVariant got = rs.at(row, c);
                EXPECT_EQ(got.metaType().id(), want.metaType().id())
                    << got.metaType().name() << " / " << want.metaType().name();
                EXPECT_EQ(got.isNull(), want.isNull());
                EXPECT_EQ(got, want);
                EXPECT_EQ(got.toString(), want.toString());
            }
        }
        EXPECT_EQ(row, rs.recordCount());
    }
    db::Recordset texts = conn.query(QStringLiteral("SELECT K_TEXT FROM T_KINDS ORDER BY K_KEY"));
    ASSERT_EQ(texts.recordCount(), 4);
    EXPECT_EQ(texts.at(0, 0).toString(), longText);
    EXPECT_EQ(texts.at(2, 0).toString(), letters);
    EXPECT_EQ(texts.at(3, 0).toString(), acrossPieces);
}

// Texts read as the plug-in reads them when the same short texts come back rows and statements
// apart, more of them than are kept, beside texts of every length around the short ones' limit,
// with and without letters beyond ASCII, and empty ones; a text read and then changed leaves the
// same text read again as it was stored.
TEST_P(DbBackendTest, SharedSpeedTextsGivenAgainReadAsThePluginReadsThem)
{
    conn.execute(QStringLiteral("CREATE TABLE T_TEXTS (K INTEGER NOT NULL PRIMARY KEY, A VARCHAR(60), B TEXT)"));
    std::vector<db::Params> rows;
    for (int k = 0; k < 2500; ++k) {
        const int n = k % 41;
        QString a = QStringLiteral("c") + QString::number(k * 7919 % 1800);
        QString b = QString(n, QLatin1Char('a' + k % 3));
        if (k % 5 == 4)
            b += QStringLiteral("\u00e9");
        if (k % 11 == 10)
            a = QString();
        rows.push_back({k, a, b});
    }
    conn.insertRows(QStringLiteral("T_TEXTS"), {QStringLiteral("K"), QStringLiteral("A"), QStringLiteral("B")}, rows);
    for (const QString& sql : {QStringLiteral("SELECT K, A, B FROM T_TEXTS ORDER BY K"),
                               QStringLiteral("SELECT B, A, K FROM T_TEXTS ORDER BY A, K")}) {
        SCOPED_TRACE(sql.toStdString());
        for (int again = 0; again < 2; ++again) {
            const db::Recordset rs = conn.query(sql);
            QSqlQuery plugin(this->plugin());
            plugin.setForwardOnly(true);
            ASSERT_TRUE(plugin.exec(sql));
            int row = 0;
            for (; plugin.next(); ++row) {
                ASSERT_LT(row, rs.recordCount());
                for (int c = 0; c < rs.columnCount(); ++c) {
                    const QVariant want = plugin.value(c);
                    const QVariant& got = rs.at(row, c);
                    ASSERT_EQ(got.metaType().id(), want.metaType().id()) << row << " " << c;
                    ASSERT_EQ(got.isNull(), want.isNull()) << row << " " << c;
                    ASSERT_EQ(got.toString(), want.toString()) << row << " " << c;
                }
            }
            EXPECT_EQ(row, rs.recordCount());
        }
    }
    db::Recordset first = conn.query(QStringLiteral("SELECT A FROM T_TEXTS WHERE K = ?"), {1});
    ASSERT_TRUE(first.next());
    QString changed = first.text(0);
    changed[0] = QLatin1Char('z');
    changed += QStringLiteral("changed");
    db::Recordset again = conn.query(QStringLiteral("SELECT A AS A2 FROM T_TEXTS WHERE K = ?"), {1});
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.text(0), QStringLiteral("c719"));
    EXPECT_EQ(first.text(0), again.text(0));
}

namespace {
// The same outcome: on the server a long failure's message is given whole, where its driver cut
// it short or gave its code alone.
std::string sameOutcome(const QString& ours, const QString& theirs)
{
    const QString head = QStringLiteral("failed: ERROR: ");
    if (ours.startsWith(head) && theirs.startsWith(QLatin1String("failed: ")) && ours.toUtf8().size() > 150 &&
        (theirs.contains(QLatin1String("SqlState=")) || ours.startsWith(theirs.left(head.size() + 30))))
        return theirs.toStdString();
    return ours.toStdString();
}

// What a statement run by the SQL plug-in itself came to: its rows' values, or its error's text
// as the connection reports a driver's text.
QString pluginOutcome(QSqlQuery& q, const QString& sql, const db::Params& params)
{
    q.setForwardOnly(true);
    bool ran = q.prepare(sql);
    for (int i = 0; ran && i < params.size(); ++i)
        q.bindValue(i, params[i]);
    ran = ran && q.exec();
    if (!ran) {
        const QString text = q.lastError().databaseText().trimmed();
        return QStringLiteral("failed: ") + (text.isEmpty() ? q.lastError().driverText().trimmed() : text);
    }
    QStringList values;
    while (q.next())
        for (int c = 0; c < q.record().count(); ++c)
            values << QStringLiteral("%1 %2").arg(QString::fromLatin1(q.value(c).metaType().name()),
                                                  q.value(c).toString());
    return values.join(QLatin1String(" | "));
}

QString ownOutcome(db::Connection& conn, const QString& sql, const db::Params& params)
{
    try {
        const db::Recordset rs = conn.query(sql, params);
        QStringList values;
        for (int r = 0; r < rs.recordCount(); ++r)
            for (int c = 0; c < rs.columnCount(); ++c)
                values << QStringLiteral("%1 %2").arg(QString::fromLatin1(rs.at(r, c).metaType().name()),
                                                      rs.at(r, c).toString());
        return values.join(QLatin1String(" | "));
    } catch (const db::DbError& e) {
        return QStringLiteral("failed: ") + e.driverText();
    }
}
}  // namespace

// A database brought from an older program or edited by hand holds values no save of this one
// writes: texts in number and date columns, dates and times written otherwise, binary data, more
// digits than a double keeps. Each reads as the file driver reads it, of the same type and value.
TEST_P(DbBackendTest, StoredValuesOfEveryFormReadAsTheDriverReadsThem)
{
    if (pg_)
        GTEST_SKIP() << "the embedded files' reading";
    conn.execute(QStringLiteral(
        "CREATE TABLE T_ODD (K INTEGER PRIMARY KEY, I INTEGER, U INTEGER UNSIGNED, B BIGINT, D DOUBLE PRECISION, "
        "T TEXT, V VARCHAR(10), DT DATE, TS TIMESTAMP, TM TIME, BL BLOB, BO BOOLEAN, N NUMERIC(12,2), X, L Long)"));
    const char* const rows[] = {
        "1, 5, 7, 12345678901, 1.5, 'a', 'b', '2010-01-02', '2010-01-02 03:04:05.678', '10:11:12', X'0102', 1, 12.5, "
        "'any', 3",
        "2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "3, ' 12abc', '-1', '0x1F', '1e3x', 1.25, 2.5, '2010/02/03', '2010-01-02T03:04:05+08:00', '1:2:3 pm', "
        "'text', 'yes', 'abc', 1.25, 'x'",
        "4, 2147483648, 4294967296, 9007199254740993, 0.30000000000000004, X'41', X'', '03/04/2010', "
        "'20100102030405', '123456', 'X''4142''', 2, 'NaN', X'00ff', 1e20",
        "5, 7.9, 8.5, 'abc', 'inf', '', '', '2010-13-45', '12:00:00 am', '', 1e20, '', '', '', 2.0",
        "6, '', 'x', '-', '', 123456789012345678, 0.1, 'garbage', '2010-01-02', '25:00:00', 'X''41''', 't', -0.5, "
        "3, -7",
    };
    for (const char* row : rows)
        conn.execute(QStringLiteral("INSERT INTO T_ODD VALUES (%1)").arg(QLatin1String(row)));
    for (const QString& sql : {QStringLiteral("SELECT * FROM T_ODD ORDER BY K"),
                               QStringLiteral("SELECT MAX(DT), MIN(TS), SUM(D), COUNT(*), T || V FROM T_ODD"),
                               QStringLiteral("SELECT CASE WHEN K = 1 THEN NULL ELSE K END AS E, X, "
                                              "typeof(X) FROM T_ODD ORDER BY K")}) {
        SCOPED_TRACE(sql.toStdString());
        QSqlQuery q(plugin());
        EXPECT_EQ(ownOutcome(conn, sql, {}), pluginOutcome(q, sql, {}));
    }
}

// Every kind of value the program binds reaches the engines as the SQL plug-in's own binding
// makes it arrive: the same stored value and storage class, the same matches in a comparison,
// the same parameter type on the server, the same refusal.
TEST_P(DbBackendTest, ValuesBoundAsTheSqlPluginBindsThem)
{
    const bool server = std::string(GetParam()) == "postgresql";
    conn.execute(QStringLiteral("CREATE TABLE T_BOUND (B_KEY INTEGER NOT NULL PRIMARY KEY, B_TEXT TEXT, "
                                "B_SHORT VARCHAR(300), B_INT INTEGER, B_BIG BIGINT, B_NUM DOUBLE PRECISION, "
                                "B_DAY DATE, B_AT TIMESTAMP%1)")
                     .arg(server ? QString() : QStringLiteral(", B_ANY")));
    QString longText;
    while (longText.size() < 70000)
        longText += QStringLiteral("ab\u00e9\u4e2d ");
    const QString letters = QStringLiteral("Ng \u00c9mile \u00fc\u00df \u4e2d\u6587 \U0001F600");
    struct Case {
        QVariant value;
        QVariant asPlugin;  // the value the plug-in is given for it (our layer stores a null text as '')
        QStringList columns;
    };
    const QStringList texts = {QStringLiteral("B_TEXT"), QStringLiteral("B_SHORT"), QStringLiteral("B_INT"),
                               QStringLiteral("B_NUM"), QStringLiteral("B_DAY")};
    const QStringList numbers = {QStringLiteral("B_TEXT"), QStringLiteral("B_INT"), QStringLiteral("B_BIG"),
                                 QStringLiteral("B_NUM")};
    const std::vector<Case> cases = {
        {QStringLiteral("Kedai 12"), QStringLiteral("Kedai 12"), texts},
        {QStringLiteral("123"), QStringLiteral("123"), texts},
        {QStringLiteral("2009-12-31"), QStringLiteral("2009-12-31"), texts},
        {QStringLiteral("1234.50"), QStringLiteral("1234.50"), texts},
        {QStringLiteral(""), QStringLiteral(""), texts},
        {QString(), QStringLiteral(""), texts},
        {db::Null(), db::Null(), texts + numbers + QStringList{QStringLiteral("B_AT")}},
        {QVariant(), db::Null(), {QStringLiteral("B_TEXT"), QStringLiteral("B_INT")}},
        {letters, letters, texts},
        // Beyond ASCII only after the first eight characters, and only in the last few.
        {QStringLiteral("Kedai Makan \u00c9mile"), QStringLiteral("Kedai Makan \u00c9mile"), texts},
        {QStringLiteral("ABCDEFGH\u00e9"), QStringLiteral("ABCDEFGH\u00e9"), texts},
        {QString(126, QLatin1Char('x')), QString(126, QLatin1Char('x')), texts},
        {QString(127, QLatin1Char('y')), QString(127, QLatin1Char('y')), texts},
        {QString(200, QChar(0x4e2d)), QString(200, QChar(0x4e2d)), texts},
        {longText, longText, {QStringLiteral("B_TEXT")}},
        {7, 7, numbers},
        {-2147483647 - 1, -2147483647 - 1, numbers},
        {qlonglong(1) << 40, qlonglong(1) << 40, numbers},
        {qlonglong(-5), qlonglong(-5), numbers},
        {0.245, 0.245, numbers},
        {-1e15, -1e15, numbers},
        {true, true, numbers},
        {false, false, numbers},
        {QDate(2009, 12, 31), QDate(2009, 12, 31), {QStringLiteral("B_TEXT"), QStringLiteral("B_DAY")}},
        {QDate(), QDate(), {QStringLiteral("B_DAY")}},
        {QDateTime(QDate(2010, 1, 2), QTime(13, 14, 15, 678)),
         QDateTime(QDate(2010, 1, 2), QTime(13, 14, 15, 678)),
         {QStringLiteral("B_TEXT"), QStringLiteral("B_AT")}},
    };
    QSqlDatabase plugin = this->plugin();
    int key = 0;
    for (const Case& c : cases) {
        QStringList columns = c.columns;
        if (!server)
            columns << QStringLiteral("B_ANY");
        for (const QString& column : columns) {
            SCOPED_TRACE(QStringLiteral("%1 %2 into %3")
                             .arg(QString::fromLatin1(c.value.metaType().name()), c.value.toString().left(40), column)
                             .toStdString());
            const int ours = ++key;
            const int theirs = ++key;
            const QString insert = QStringLiteral("INSERT INTO T_BOUND (B_KEY, %1) VALUES (?, ?)").arg(column);
            QString stored;
            try {
                conn.execute(insert, {ours, c.value});
                stored = QStringLiteral("stored");
            } catch (const db::DbError& e) {
                stored = QStringLiteral("failed: ") + e.driverText();
            }
            QSqlQuery q(plugin);
            const QString outcome = pluginOutcome(q, insert, {theirs, c.asPlugin});
            EXPECT_EQ(sameOutcome(stored, outcome), outcome.isEmpty() ? std::string("stored") : outcome.toStdString());
            const QString read = QStringLiteral("SELECT %1%2 FROM T_BOUND WHERE B_KEY = ?")
                                     .arg(column, server ? QString() : QStringLiteral(", typeof(%1)").arg(column));
            QSqlQuery r(plugin);
            EXPECT_EQ(pluginOutcome(r, read, {ours}), pluginOutcome(r, read, {theirs}));
            const QString match =
                QStringLiteral("SELECT COUNT(*) FROM T_BOUND WHERE B_KEY IN (?, ?) AND %1 = ?").arg(column);
            QSqlQuery m(plugin);
            const QString matched = pluginOutcome(m, match, {ours, theirs, c.asPlugin});
            EXPECT_EQ(sameOutcome(ownOutcome(conn, match, {ours, theirs, c.value}), matched), matched.toStdString());
        }
        const QString kind = server ? QStringLiteral("SELECT pg_typeof(V)::text FROM (SELECT ? AS V) AS P")
                                    : QStringLiteral("SELECT typeof(?)");
        QSqlQuery k(plugin);
        EXPECT_EQ(ownOutcome(conn, kind, {c.value}), pluginOutcome(k, kind, {c.asPlugin}))
            << c.value.metaType().name() << " " << c.value.toString().left(40).toStdString();
    }
}

// A failed statement reports the driver's text as the SQL plug-in does, which is what tells a
// busy database from other faults.
TEST_P(DbBackendTest, FailuresCarryTheDriversText)
{
    const bool server = std::string(GetParam()) == "postgresql";
    conn.execute(QStringLiteral("INSERT INTO T_ROWS (R_KEY, R_NAME) VALUES (1, 'one')"));
    const std::vector<std::pair<QString, db::Params>> failing = {
        {QStringLiteral("SELEC R_KEY FROM T_ROWS"), {}},
        {QStringLiteral("SELECT R_NOPE FROM T_ROWS WHERE R_KEY = ?"), {1}},
        {QStringLiteral("INSERT INTO T_ROWS (R_KEY, R_NAME) VALUES (?, ?)"), {1, QStringLiteral("again")}},
        {QStringLiteral("INSERT INTO T_NOPE (R_KEY) VALUES (?)"), {2}},
    };
    for (const auto& [sql, params] : failing) {
        SCOPED_TRACE(sql.toStdString());
        QSqlQuery q(plugin());
        const QString theirs = pluginOutcome(q, sql, params);
        q.finish();
        const QString ours = ownOutcome(conn, sql, params);
        EXPECT_TRUE(ours.startsWith(QLatin1String("failed: "))) << ours.toStdString();
        EXPECT_EQ(ours.toStdString(), theirs.toStdString());
    }

    // A row another connection holds locked: the same text, which says that the database is busy.
    db::Connection other;
    if (server) {
        other.open(dsn_);
        conn.execute(QStringLiteral("SET lock_timeout = 200"));
    } else {
        const QString file = path(QStringLiteral("test.sqlite"));
        conn.close();
        conn.open(QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=100").arg(file));
        other.open(QStringLiteral("DRIVER={SQLite3};Database=%1;Timeout=100").arg(file));
    }
    db::Transaction hold(other);
    other.execute(QStringLiteral("UPDATE T_ROWS SET R_NAME = ? WHERE R_KEY = ?"), {QStringLiteral("held"), 1});
    const QString update = QStringLiteral("UPDATE T_ROWS SET R_NAME = ? WHERE R_KEY = ?");
    QString ours;
    try {
        conn.execute(update, {QStringLiteral("mine"), 1});
        FAIL() << "wrote a row another connection holds";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(db::kBusyMessage)) << e.description().toStdString();
        ours = QStringLiteral("failed: ") + e.driverText();
    }
    QSqlQuery q(plugin(100));
    EXPECT_EQ(ours, pluginOutcome(q, update, {QStringLiteral("mine"), 1}));
    hold.rollback();
}

// A statement kept prepared describes its rows again when its table changed through this
// connection (which prepares its statements afresh then); after a change through another
// connection it reads what the SQL plug-in's statement prepared as long reads.
TEST_P(DbBackendTest, StatementsSeeAChangedTable)
{
    conn.execute(QStringLiteral("INSERT INTO T_ROWS (R_KEY, R_NAME) VALUES (1, 'one')"));
    const QString all = QStringLiteral("SELECT * FROM T_ROWS WHERE R_KEY = ?");
    EXPECT_EQ(conn.query(all, {1}).columnCount(), 5);
    conn.execute(QStringLiteral("ALTER TABLE T_ROWS ADD COLUMN R_MORE INTEGER"));
    conn.execute(QStringLiteral("UPDATE T_ROWS SET R_MORE = ?"), {42});
    db::Recordset rs = conn.query(all, {1});
    ASSERT_EQ(rs.columnCount(), 6);
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.integer(QStringLiteral("R_MORE")), 42);

    QSqlQuery q(plugin());
    EXPECT_EQ(ownOutcome(conn, all, {1}), pluginOutcome(q, all, {1}));
    db::Connection other;
    other.open(dsn_);
    other.execute(QStringLiteral("ALTER TABLE T_ROWS ADD COLUMN R_LAST TEXT"));
    other.execute(QStringLiteral("UPDATE T_ROWS SET R_LAST = ?"), {QStringLiteral("last")});
    q.bindValue(0, 1);
    QString theirs;
    if (!q.exec()) {
        theirs = QStringLiteral("failed: ") + q.lastError().databaseText().trimmed();
    } else {
        QStringList values;
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                values << QStringLiteral("%1 %2").arg(QString::fromLatin1(q.value(c).metaType().name()),
                                                      q.value(c).toString());
        theirs = values.join(QLatin1String(" | "));
    }
    EXPECT_EQ(ownOutcome(conn, all, {1}), theirs);
}

// A text wider than its column, bound to a plain UPDATE as a store writes what a clerk typed,
// is refused before anything is sent, as a whole-row write refuses it: the embedded engine would
// store it whole, the server refuse it in its own words. Only a marker that is a column's whole
// new value is held to that column; one in an expression or in the WHERE clause is not, and the
// markers are counted past quoted texts and expressions to the column each one writes.
TEST_P(DbBackendTest, AnUpdateRefusesAHostileTextWiderThanItsColumn)
{
    // A table of the catalogue, whose widths are checked: ST_DESC holds 255 characters, CT_CODE
    // 25 (declared here as a text of any width, which either engine would store whole).
    conn.execute(QStringLiteral("CREATE TABLE STATES (CT_CODE TEXT, ST_DESC TEXT)"));
    conn.execute(QStringLiteral("INSERT INTO STATES (CT_CODE, ST_DESC) VALUES ('MY', 'Perak')"));
    const QString wide(256, QLatin1Char('W'));
    const QString code(26, QLatin1Char('C'));
    const struct {
        const char* sql;
        db::Params params;
        const char* refused;  // the column refused, none: stored
    } cases[] = {
        {"UPDATE STATES SET ST_DESC = ? WHERE CT_CODE = ?", {wide, QStringLiteral("MY")}, "ST_DESC"},
        {"  update states set ct_code=?,st_desc =? where ct_code = ?",
         {QStringLiteral("MY"), wide, QStringLiteral("MY")},
         "ST_DESC"},
        {"UPDATE STATES SET ST_DESC = 'Why?', CT_CODE = ? WHERE ST_DESC = ?",
         {code, QStringLiteral("Perak")},
         "CT_CODE"},
        {"UPDATE STATES SET ST_DESC = SUBSTR(?, 1, 5), CT_CODE = ? WHERE CT_CODE = ?",
         {wide, code, QStringLiteral("MY")},
         "CT_CODE"},
        {"UPDATE STATES SET ST_DESC = ? WHERE ST_DESC = ?", {QStringLiteral("Perak"), wide}, nullptr},
        {"UPDATE STATES SET ST_DESC = SUBSTR(?, 1, 5) WHERE CT_CODE = ?", {wide, QStringLiteral("MY")}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString before = conn.scalar(QStringLiteral("SELECT CT_CODE || '|' || ST_DESC FROM STATES")).toString();
        if (!c.refused) {
            EXPECT_NO_THROW(conn.execute(QString::fromLatin1(c.sql), c.params));
            continue;
        }
        try {
            conn.execute(QString::fromLatin1(c.sql), c.params);
            ADD_FAILURE() << "stored";
        } catch (const db::ValueTooLong& e) {
            EXPECT_EQ(e.table(), QStringLiteral("STATES"));
            EXPECT_EQ(e.column(), QString::fromLatin1(c.refused));
            EXPECT_EQ(e.width(), std::string(c.refused) == "CT_CODE" ? 25 : 255);
        }
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT CT_CODE || '|' || ST_DESC FROM STATES")).toString(), before);
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT ST_DESC FROM STATES")).toString(), QStringLiteral("WWWWW"));
    // A whole-row update is held to the same widths.
    EXPECT_THROW(conn.updateRow(QStringLiteral("STATES"), {{QStringLiteral("ST_DESC"), wide}}, {}), db::ValueTooLong);
}

INSTANTIATE_TEST_SUITE_P(Backends, DbBackendTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// ---------------------------------------------------------------------------------------------
// Embedded database only

// A scratch database of the test server with the test table, reached through a relay that the
// test stops and starts as the server would go away and come back.
struct OutageDatabase {
    explicit OutageDatabase(const PgServer& server) : scratch(server), outage(server.host, server.port)
    {
        PgServer through = server;
        through.port = outage.port();
        conn.open(through.connectionText(scratch.name()));
        conn.execute(QString::fromLatin1(kCreate));
    }
    PgScratchDatabase scratch;
    ServerOutage outage;
    db::Connection conn;
};

// The server stopped and started again under an open connection. While it is away a statement says
// so, in words that say what to do (the driver's below a blank line), and stores nothing; once it
// is back the next statement connects again by itself and works. A transaction cut off half-way
// is stored not at all; one whose first statement finds the connection gone simply runs on a new
// one; a commit cut off says that it may or may not have been stored.
TEST(DbServerOutageTest, AConnectionOutlivesARestartOfItsServer_CompletionExact)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    OutageDatabase away(*server);
    ServerOutage& outage = away.outage;
    db::Connection& conn = away.conn;
    PgScratchDatabase& scratch = away.scratch;
    conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 1}});
    db::Connection direct;
    direct.open(scratch.connectionText());
    const auto stored = [&] { return direct.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(); };
    const QString gone = QString::fromLatin1(db::kServerGoneMessage);
    const auto saying = [&](const std::function<void()>& work, const QString& message) {
        try {
            work();
            ADD_FAILURE() << "it worked with the server away";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), message) << e.description().toStdString();
            EXPECT_TRUE(e.description().startsWith(message + QStringLiteral("\n\n"))) << e.description().toStdString();
            // The driver indents its hints with a tab, which a box draws as a wide gap.
            EXPECT_FALSE(e.description().contains(QLatin1Char('\t'))) << e.description().toStdString();
        }
    };
    const auto save = [&](int key) {
        db::Transaction tx(conn);
        conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), key}});
        tx.commit();
    };

    outage.stop();
    saying([&] { conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")); },
           QString::fromLatin1(db::kServerGoneReadMessage));
    saying([&] { save(2); }, gone);
    saying([&] { save(2); }, gone);
    EXPECT_TRUE(conn.isOpen());
    outage.start();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 1);
    save(2);
    EXPECT_EQ(stored(), 2);

    // Restarted between two saves: the second runs on a new connection, unaware.
    outage.stop();
    outage.start();
    save(3);
    EXPECT_EQ(stored(), 3);

    // Cut off after a transaction's first statement: nothing of it is stored.
    saying(
        [&] {
            db::Transaction tx(conn);
            conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 4}});
            outage.stop();
            outage.start();
            conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 5}});
            tx.commit();
        },
        gone);
    EXPECT_EQ(stored(), 3);
    save(4);
    EXPECT_EQ(stored(), 4);

    // Cut off as the commit goes.
    db::setStatementObserver([&](const QString& sql) {
        if (sql == QLatin1String("COMMIT"))
            outage.stop();
    });
    saying([&] { save(6); }, QString::fromLatin1(db::kServerGoneAtCommitMessage));
    db::setStatementObserver(nullptr);
    outage.start();
    EXPECT_EQ(stored(), 4);
    save(6);
    EXPECT_EQ(stored(), 5);
}

// With the server away, a read that was to store nothing (a list, a search, a record opened)
// says that what was asked for could not be read, never that nothing was saved; a change, and a
// read inside a save's transaction, say that nothing was saved. Both as the connection is lost
// and while it stays lost.
TEST(DbServerOutageTest, ClerkRoundAReadThatFindsTheServerAwaySaysNothingOfASave)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    OutageDatabase away(*server);
    ServerOutage& outage = away.outage;
    db::Connection& conn = away.conn;
    const QString read = QString::fromLatin1(db::kServerGoneReadMessage);
    const QString saved = QString::fromLatin1(db::kServerGoneMessage);
    const auto said = [&](const std::function<void()>& work) {
        try {
            work();
        } catch (const db::DbError& e) {
            return e.message();
        }
        return QStringLiteral("it worked with the server away");
    };
    const auto count = [&] { conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")); };
    const auto change = [&] { conn.execute(QStringLiteral("UPDATE T_ROWS SET R_KEY = R_KEY + 1")); };
    const auto readInSave = [&] {
        db::Transaction tx(conn);
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS"));
        tx.commit();
    };
    const struct {
        const char* what;
        std::function<void()> work;
        const QString& message;
    } cases[] = {
        {"a read as the connection is lost", count, read},
        {"a read while it stays lost", count, read},
        {"a change outside a transaction", change, saved},
        {"a read inside a save", readInSave, saved},
        {"a read again", count, read},
    };
    outage.stop();
    for (const auto& c : cases)
        EXPECT_EQ(said(c.work), c.message) << c.what;
    outage.start();
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong(), 0);
}

class DbSqliteTest : public IsolatedTest {};

TEST_F(DbSqliteTest, OpeningFailuresSayWhatIsWrong)
{
    db::Connection c;
    try {
        c.open(QStringLiteral("NO_SUCH_SOURCE"));
        FAIL() << "opened a data source that does not exist";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("NO_SUCH_SOURCE")));
    }

    // A registered data source whose file is gone is not silently re-created empty.
    registerSqliteDsn(QStringLiteral("MOVREL_GONE"), path(QStringLiteral("gone.sqlite")));
    EXPECT_THROW(c.open(QStringLiteral("MOVREL_GONE")), db::DbError);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("gone.sqlite"))));

    // A file that is not a database.
    QFile junk(path(QStringLiteral("junk.sqlite")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    registerSqliteDsn(QStringLiteral("MOVREL_JUNK"), junk.fileName());
    try {
        c.open(QStringLiteral("MOVREL_JUNK"));
        FAIL() << "opened a file that is not a database";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("MOVREL_JUNK")));
    }
    EXPECT_FALSE(c.isOpen());
}

// Each kind of value bound to the embedded files is stored as its kind (a whole number, a real
// number, a text, a date as its text), a value made null of any kind and a value of no type as a
// NULL, a null text as an empty one; a value for a mark the statement lacks is ignored.
TEST_F(DbSqliteTest, SharedSpeedEveryKindOfValueIsBoundAsItsKindAndEveryNullAsNull)
{
    db::Connection c;
    c.open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(QStringLiteral("bound.sqlite"))));
    c.execute(QStringLiteral("CREATE TABLE T_B (N INTEGER, V)"));
    const struct {
        QVariant value;
        const char* type;  // typeof() of the value stored
        const char* text;  // the value stored, as text
    } cases[] = {
        {QVariant(), "null", ""},
        {QVariant(QMetaType::fromType<int>()), "null", ""},
        {QVariant(QMetaType::fromType<qlonglong>()), "null", ""},
        {QVariant(QMetaType::fromType<double>()), "null", ""},
        {QVariant(QMetaType::fromType<QString>()), "null", ""},
        {QVariant(QMetaType::fromType<bool>()), "null", ""},
        {db::Null(), "null", ""},
        {QVariant(-7), "integer", "-7"},
        {QVariant(static_cast<qlonglong>(9007199254740993LL)), "integer", "9007199254740993"},
        {QVariant(2.5), "real", "2.5"},
        {QVariant(true), "integer", "1"},
        {QVariant(QString()), "text", ""},
        {QVariant(QStringLiteral("")), "text", ""},
        {QVariant(QStringLiteral("12,345.60")), "text", "12,345.60"},
        {QVariant(QStringLiteral("Jalan Ampang \u00e9\u4e2d")), "text", "Jalan Ampang \u00e9\u4e2d"},
        {QVariant(QDate(2011, 2, 28)), "text", "2011-02-28"},
    };
    qint64 n = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(n);
        c.execute(QStringLiteral("INSERT INTO T_B (N, V) VALUES (?, ?)"), {++n, k.value});
        const db::Recordset rs = c.query(QStringLiteral("SELECT typeof(V) AS T, COALESCE(CAST(V AS TEXT), '') AS X FROM T_B WHERE N = ?"), {n});
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.at(0, 0).toString().toStdString(), k.type);
        EXPECT_EQ(rs.at(0, 1).toString(), QString::fromUtf8(k.text));
    }
    // One value more than the statement's marks: the last is ignored.
    c.execute(QStringLiteral("INSERT INTO T_B (N, V) VALUES (?, ?)"), {++n, QStringLiteral("kept"), QStringLiteral("more")});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT V FROM T_B WHERE N = ?"), {n}).toString(), QStringLiteral("kept"));
}

// The engine plans a LIKE of an indexed column for the pattern bound to it when it runs: a
// statement run again with a pattern of the same length written over the last one's bytes, or
// with the refused run's text between them, finds the rows of the pattern it is given.
TEST_F(DbSqliteTest, SharedSpeedAPatternBoundAgainIsLookedForAsGiven)
{
    db::Connection c;
    c.open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(QStringLiteral("like.sqlite"))));
    c.execute(QStringLiteral("CREATE TABLE T_L (N INTEGER PRIMARY KEY, NAME TEXT)"));
    c.execute(QStringLiteral("CREATE INDEX T_L_NAME ON T_L (NAME COLLATE NOCASE)"));
    for (const char* name : {"ABLE", "ABBOT", "CDROM", "CEDAR", "XYLO"})
        c.execute(QStringLiteral("INSERT INTO T_L (NAME) VALUES (?)"), {QString::fromLatin1(name)});
    // The engine takes the index for the pattern's fixed start.
    const QString plan = c.query(QStringLiteral("EXPLAIN QUERY PLAN SELECT N FROM T_L WHERE NAME LIKE ? ORDER BY N"),
                                 {QStringLiteral("AB%")})
                             .at(0, 3)
                             .toString();
    EXPECT_TRUE(plan.contains(QStringLiteral("T_L_NAME"))) << plan.toStdString();
    const QString like = QStringLiteral("SELECT NAME FROM T_L WHERE NAME LIKE ? ORDER BY N");
    const struct {
        QString pattern;
        const char* names;  // "!" for a pattern refused
    } runs[] = {
        {QStringLiteral("AB%"), "ABLE ABBOT"}, {QStringLiteral("CD%"), "CDROM"},
        {QStringLiteral("CD%"), "CDROM"},      {QStringLiteral("C") + QChar(0) + QStringLiteral("%"), "!"},
        {QStringLiteral("CE%"), "CEDAR"},      {QStringLiteral("C%"), "CDROM CEDAR"},
        {QStringLiteral("XY%"), "XYLO"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.pattern.toStdString());
        QString names;
        try {
            const db::Recordset rs = c.query(like, {run.pattern});
            for (int r = 0; r < rs.recordCount(); ++r)
                names += (r ? QStringLiteral(" ") : QString()) + rs.at(r, 0).toString();
        } catch (const db::DbError& e) {
            names = QStringLiteral("!");
        }
        EXPECT_EQ(names.toStdString(), run.names);
    }
}

// A statement given a value of a kind the engine cannot take, or fewer values than its marks,
// is counted and fails with the driver's words; one given a text with a NUL as well is refused
// for the NUL, uncounted. Nothing of any of them is stored, and the statement then stores the
// row its next values give.
TEST_F(DbSqliteTest, SharedSpeedAValueThatCannotBeBoundFailsItsStatementAsTheDriverDid)
{
    db::Connection c;
    c.open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(QStringLiteral("unbound.sqlite"))));
    c.execute(QStringLiteral("CREATE TABLE T_U (N INTEGER, A TEXT, B TEXT)"));
    const QString insert = QStringLiteral("INSERT INTO T_U (N, A, B) VALUES (?, ?, ?)");
    const QVariant point = QVariant::fromValue(QPoint(1, 2));
    const QString nul = QStringLiteral("a") + QChar(0);
    const struct {
        db::Params values;
        const char* failure;  // in the driver's text, or the message
        quint64 counted;
    } cases[] = {
        {{1, point, QStringLiteral("b")}, "unsupported parameter type", 1},
        {{2, QStringLiteral("a"), point}, "unsupported parameter type", 1},
        {{3, QStringLiteral("a")}, "unbound parameters in query", 1},
        {{4, point, nul}, "U+0000", 0},
        {{5, nul, point}, "U+0000", 0},
    };
    qint64 good = 100;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.values.at(0).toInt());
        const quint64 before = db::statementCount();
        try {
            c.execute(insert, k.values);
            ADD_FAILURE() << "ran";
        } catch (const db::DbError& e) {
            EXPECT_TRUE((e.message() + e.driverText()).contains(QString::fromLatin1(k.failure)))
                << e.message().toStdString() << " / " << e.driverText().toStdString();
        }
        EXPECT_EQ(db::statementCount() - before, k.counted);
        c.execute(insert, {++good, QStringLiteral("a"), QStringLiteral("b")});
    }
    const db::Recordset rs = c.query(QStringLiteral("SELECT N, A, B FROM T_U ORDER BY N"));
    ASSERT_EQ(rs.recordCount(), 5);
    for (int r = 0; r < rs.recordCount(); ++r) {
        EXPECT_EQ(rs.at(r, 0).toLongLong(), 101 + r);
        EXPECT_EQ(rs.at(r, 1).toString() + rs.at(r, 2).toString(), QStringLiteral("ab"));
    }
}

// A database file deleted while the program has it open: the next save names the file and what
// became of it, where the engine itself only says "readonly".
TEST_F(DbSqliteTest, ASaveToADeletedDatabaseFileNamesTheFile)
{
    const QString file = path(QStringLiteral("deleted.sqlite"));
    db::Connection c;
    c.open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(file));
    c.execute(QStringLiteral("CREATE TABLE T_D (K INTEGER)"));
    c.execute(QStringLiteral("INSERT INTO T_D VALUES (1)"));
    ASSERT_TRUE(QFile::remove(file));
    try {
        db::Transaction tx(c);
        c.execute(QStringLiteral("INSERT INTO T_D VALUES (2)"));
        tx.commit();
        FAIL() << "saved into a deleted file";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(file + QStringLiteral(" has been deleted or moved")))
            << e.description().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("readonly"))) << e.message().toStdString();
    }
}

// A save that finds the disk full says first that nothing was saved and what to do, then the
// engine's words. The engine rolls the whole transaction back by itself: every later statement of
// it fails without running, so that none is stored on its own, and its commit throws. Alike
// whether the file is reached through the engine's own library or through its driver.
TEST_F(DbSqliteTest, ASaveOnAFullDiskSaysNothingWasSavedAndNothingRunsOutsideItsTransaction)
{
    for (const bool throughDriver : {false, true}) {
        SCOPED_TRACE(throughDriver ? "through the driver" : "through the engine's library");
        db::setEmbeddedFilesThroughDriver(throughDriver);
        const auto road = qScopeGuard([] { db::setEmbeddedFilesThroughDriver(false); });
        db::Connection c;
        c.open(QStringLiteral("DRIVER={SQLite3};Database=%1")
                   .arg(path(throughDriver ? QStringLiteral("full-driver.sqlite") : QStringLiteral("full.sqlite"))));
        c.execute(QStringLiteral("CREATE TABLE T_F (K INTEGER, V TEXT)"));
        c.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(c.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()));
        const auto rows = [&] { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM T_F")).toInt(); };
        try {
            db::Transaction tx(c);
            c.execute(QStringLiteral("INSERT INTO T_F VALUES (1, 'small')"));
            try {
                c.execute(QStringLiteral("INSERT INTO T_F VALUES (2, ?)"), {QString(20000, QLatin1Char('x'))});
                FAIL() << "the disk took the row";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.message(), QString::fromLatin1(db::kDiskFullMessage));
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("The database cannot be written: the disk that holds "
                                                                      "it is full. Nothing was saved.")));
                EXPECT_TRUE(e.driverText().contains(QStringLiteral("disk is full"))) << e.driverText().toStdString();
            }
            EXPECT_TRUE(c.transactionEnded());
            EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO T_F VALUES (3, 'after')")), db::DbError);
            tx.commit();
            FAIL() << "committed a transaction the engine had rolled back";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(db::kTransactionEndedMessage));
        }
        EXPECT_EQ(c.transactionDepth(), 0);
        EXPECT_EQ(rows(), 0);
        // The connection goes on: a save with room is stored.
        c.execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        c.execute(QStringLiteral("INSERT INTO T_F VALUES (4, 'room')"));
        EXPECT_EQ(rows(), 1);
    }
}

TEST_F(DbSqliteTest, LockedDatabaseGivesAnErrorAfterItsTimeout)
{
    registerSqliteDsn(QStringLiteral("MOVREL_LOCK"), path(QStringLiteral("lock.sqlite")), 300);
    db::Connection a;
    a.open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(QStringLiteral("lock.sqlite"))));
    a.execute(QStringLiteral("CREATE TABLE T_L (K INTEGER)"));
    db::Connection b;
    b.open(QStringLiteral("MOVREL_LOCK"));
    db::Transaction holding(a);
    a.execute(QStringLiteral("INSERT INTO T_L VALUES (1)"));
    EXPECT_THROW(b.execute(QStringLiteral("INSERT INTO T_L VALUES (2)")), db::DbError);
}

}  // namespace

// Either engine's driver cut a text at a NUL without a word: a row written lost what followed it,
// and a row looked for by such a text could be another's ("ADMIN" for "ADMIN\0X"). The statement
// is refused, naming the character, and nothing changes.
TEST_P(DbBackendTest, HostileRoundATextWithANulIsRefusedNeverCutShort)
{
    conn.execute(QStringLiteral("INSERT INTO T_ROWS (R_KEY, R_NAME) VALUES (1, 'ADMIN')"));
    // The character at the end of a text, and inside a longer one.
    const QStringList nuls = {QStringLiteral("ADMIN") + QChar(0) + QStringLiteral("X"),
                              QStringLiteral("ADMIN") + QChar(0) + QStringLiteral("ISTRATOR OF THE OFFICE")};
    for (const QString& nul : nuls) {
        const std::function<void()> statements[] = {
            [&] { conn.execute(QStringLiteral("INSERT INTO T_ROWS (R_KEY, R_NAME) VALUES (2, ?)"), {nul}); },
            [&] {
                conn.insertRow(QStringLiteral("T_ROWS"),
                               {{QStringLiteral("R_KEY"), 3}, {QStringLiteral("R_NAME"), nul}});
            },
            [&] { conn.execute(QStringLiteral("UPDATE T_ROWS SET R_AMOUNT = '1' WHERE R_NAME = ?"), {nul}); },
            [&] { conn.execute(QStringLiteral("DELETE FROM T_ROWS WHERE R_NAME = ?"), {nul}); },
        };
        for (const auto& run : statements) {
            try {
                run();
                ADD_FAILURE() << "run";
            } catch (const db::DbError& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("U+0000"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QStringLiteral("\"ADMIN\""))) << e.message().toStdString();
            }
        }
    }
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toInt(), 1);
    EXPECT_TRUE(conn.scalar(QStringLiteral("SELECT R_AMOUNT FROM T_ROWS WHERE R_KEY = 1")).isNull());
}

// One statement run again and again, each run's values given as the run before left them, as
// others, or as a text refused for its NUL left them half looked at: every row holds what its
// own run gave, and a query given the texts of a run before finds that run's row. A mark that
// kept a value from the run before and one given another of the same length, a NULL, another
// kind or characters beyond ASCII are all among them.
TEST_P(DbBackendTest, SharedSpeedAStatementRunAgainStoresWhatEachRunGives)
{
    const QString nul = QStringLiteral("AB") + QChar(0);
    const QString accented = QStringLiteral("Jalan \u00e9");
    const struct {
        qint64 key;
        QVariant name, amount, rate;
        bool refused;
    } runs[] = {
        {1, QStringLiteral("ABC"), QStringLiteral("100"), 1.5, false},
        {2, QStringLiteral("ABC"), QStringLiteral("100"), 1.5, false},        // every value again
        {3, QStringLiteral("ABD"), QStringLiteral("100"), 1.5, false},        // a text of the same length
        {4, QVariant(), QStringLiteral("100"), QVariant(), false},            // NULLs
        {5, QStringLiteral("ABD"), QString(), 2.5, false},                    // after a NULL; a null text is ''
        {6, QStringLiteral("XYZ"), nul, 2.5, true},                           // refused after a text looked at
        {7, QStringLiteral("ABD"), QStringLiteral(""), 2.5, false},           // the text before the refused one
        {8, QStringLiteral("XYZ"), QStringLiteral("7"), 2.5, false},          // the refused run's first text
        {9, QStringLiteral("XYZ"), QStringLiteral("7"), QVariant(2), false},  // a whole number in place of a real
        {10, accented, QStringLiteral("7"), 2.0, false},
        {11, accented, QStringLiteral("7"), 2.0, false},                   // beyond ASCII again
        {12, QStringLiteral("Jalan e"), QStringLiteral("7"), 2.0, false},  // as many characters, ASCII
        {13, QStringLiteral("Jalan Ampang 12345"), QStringLiteral("12,345.60"), 0.25, false},  // longer
        {14, QStringLiteral("Jalan Bmpang 12345"), QStringLiteral("12,345.60"), 0.25, false},  // an early byte
        {15, QStringLiteral("Jalan Bmpang 12346"), QStringLiteral("12,345.60"), 0.25, false},  // one past them
        {16, QStringLiteral("ABC"), QStringLiteral("12,345.61"), 0.5, false},
    };
    const QString insert = QStringLiteral("INSERT INTO T_ROWS (R_KEY, R_NAME, R_AMOUNT, R_RATE) VALUES (?, ?, ?, ?)");
    const QString find = QStringLiteral("SELECT R_KEY FROM T_ROWS WHERE R_NAME = ? AND R_AMOUNT = ? ORDER BY R_KEY");
    std::string expected, found;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.key);
        try {
            conn.execute(insert, {run.key, run.name, run.amount, run.rate});
            EXPECT_FALSE(run.refused);
        } catch (const db::DbError& e) {
            EXPECT_TRUE(run.refused) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("U+0000"))) << e.message().toStdString();
            continue;
        }
        const auto text = [](const QVariant& v) { return v.isValid() ? v.toString().toStdString() : "NULL"; };
        expected += std::to_string(run.key) + " " + text(run.name) + " " +
                    (run.amount.isValid() ? run.amount.toString().toStdString() : "NULL") + " " +
                    (run.rate.isValid() ? QString::number(run.rate.toDouble()).toStdString() : "NULL") + "\n";
        // The row of this run, found by its own texts through a query run again as well.
        if (run.name.isValid() && run.amount.isValid()) {
            const db::Recordset rows = conn.query(find, {run.name, run.amount});
            ASSERT_GE(rows.recordCount(), 1);
            EXPECT_EQ(rows.at(rows.recordCount() - 1, 0).toLongLong(), run.key);
        }
    }
    const db::Recordset rs = conn.query(QStringLiteral(
        "SELECT R_KEY, R_NAME, R_AMOUNT, R_RATE, R_NAME IS NULL, R_RATE IS NULL FROM T_ROWS ORDER BY R_KEY"));
    for (int r = 0; r < rs.recordCount(); ++r)
        found += rs.at(r, 0).toString().toStdString() + " " +
                 (rs.at(r, 4).toInt() ? "NULL" : rs.at(r, 1).toString().toStdString()) + " " +
                 rs.at(r, 2).toString().toStdString() + " " +
                 (rs.at(r, 5).toInt() ? "NULL" : QString::number(rs.at(r, 3).toDouble()).toStdString()) + "\n";
    EXPECT_EQ(found, expected);
    // Rows that agree on their texts are told apart by the key bound with them.
    const QString one = QStringLiteral("SELECT COUNT(*) FROM T_ROWS WHERE R_KEY = ? AND R_NAME = ?");
    for (const auto& [key, name, count] : {std::tuple{1, "ABC", 1}, std::tuple{2, "ABC", 1}, std::tuple{2, "ABD", 0},
                                           std::tuple{3, "ABD", 1}, std::tuple{16, "ABC", 1}})
        EXPECT_EQ(conn.scalar(one, {key, QString::fromLatin1(name)}).toInt(), count) << key << name;
}

// ---------------------------------------------------------------------------------------------
// The server reached through its client library and through its ODBC driver

namespace {

// Every value of a result, each with its type and whether it is NULL, as one text.
std::string everyValue(const db::Recordset& rs)
{
    std::string out;
    for (int r = 0; r < rs.recordCount(); ++r) {
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant& v = rs.at(r, c);
            const char* type = v.metaType().name();
            out += rs.columnNames()[c].toStdString() + "=" + (type ? type : "none") + (v.isNull() ? " NULL " : " ") +
                   (v.typeId() == QMetaType::QByteArray ? v.toByteArray().toHex().toStdString()
                                                        : v.toString().toStdString()) +
                   "; ";
        }
        out += "\n";
    }
    return out;
}

// A connection to the scratch database through the driver (true) or the client library.
std::unique_ptr<db::Connection> onRoad(const QString& connectionText, bool throughDriver)
{
    db::setServerThroughDriver(throughDriver);
    const auto back = qScopeGuard([] { db::setServerThroughDriver(false); });
    auto conn = std::make_unique<db::Connection>();
    conn->open(connectionText);
    return conn;
}

// A scratch database on the test server with a connection to it on each road.
struct BothRoads {
    explicit BothRoads(const PgServer& server)
        : scratch(server), driver(onRoad(scratch.connectionText(), true)),
          library(onRoad(scratch.connectionText(), false))
    {
    }
    PgScratchDatabase scratch;
    std::unique_ptr<db::Connection> driver;
    std::unique_ptr<db::Connection> library;
};

// Both roads to a new scratch database; none where the tests have no server.
std::unique_ptr<BothRoads> bothRoads()
{
    const auto server = testPgServer();
    return server ? std::make_unique<BothRoads>(*server) : nullptr;
}

}  // namespace

// Rows of every kind of column, written through either road, read the same through both: the
// same types, values and NULLs, many rows to a statement and several queries sent together alike;
// a failure says the same, and a text with a NUL is refused on both by name, never cut short.
TEST(DbServerRoadsTest, SharedSpeedEveryKindOfColumnWrittenAndReadAlikeThroughBothRoads)
{
    const auto roads = bothRoads();
    if (!roads)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    const auto& driver = roads->driver;
    const auto& library = roads->library;
    driver->execute(QStringLiteral(
        "CREATE TABLE T_ALL (K INTEGER NOT NULL PRIMARY KEY, I INTEGER, S SMALLINT, B BIGINT, T TEXT, V VARCHAR(40), "
        "C CHAR(4), N NUMERIC(14,2), D DOUBLE PRECISION, R REAL, DT DATE, TS TIMESTAMP, TM TIME, BO BOOLEAN, "
        "BY BYTEA)"));
    QString longText;
    while (longText.size() < 20000)
        longText += QStringLiteral("Kedai \u00c9mile \u4e2d\u6587 \U0001F600 ");
    const QStringList columns = {QStringLiteral("K"),  QStringLiteral("I"),  QStringLiteral("S"),  QStringLiteral("B"),
                                 QStringLiteral("T"),  QStringLiteral("V"),  QStringLiteral("C"),  QStringLiteral("N"),
                                 QStringLiteral("D"),  QStringLiteral("R"),  QStringLiteral("DT"), QStringLiteral("TS"),
                                 QStringLiteral("TM"), QStringLiteral("BO")};
    const std::vector<db::Params> rows = {
        {1, 7, 3, qlonglong(1) << 40, QStringLiteral("O'Brien, \"Sons\""), QStringLiteral("Ng \u00c9mile"),
         QStringLiteral("ab"), QStringLiteral("1234.50"), 0.1 + 0.2, 0.25, QDate(2009, 12, 31),
         QDateTime(QDate(2010, 1, 2), QTime(13, 14, 15, 678)), QTime(1, 2, 3), true},
        {2, db::Null(), db::Null(), db::Null(), QStringLiteral(""), QString(), db::Null(), db::Null(), db::Null(),
         db::Null(), QDate(), QDateTime(), QVariant(), db::Null()},
        {3, -2147483647 - 1, -5, qlonglong(-5), longText, QStringLiteral("?;--'"), QStringLiteral("x"), -0.01,
         -1e15, -1.5, QDate(1999, 1, 1), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), QTime(23, 59, 59),
         false},
    };
    // Each road writes the rows under keys of its own: one at a time, then many to a statement.
    int offset = 0;
    for (db::Connection* conn : {driver.get(), library.get()}) {
        offset += 100;
        std::vector<db::Params> many;
        for (db::Params row : rows) {
            row[0] = row[0].toInt() + offset;
            QStringList marks;
            for (qsizetype k = 0; k < row.size(); ++k)
                marks << QStringLiteral("?");
            conn->execute(QStringLiteral("INSERT INTO T_ALL (%1) VALUES (%2)").arg(columns.join(QLatin1String(", ")),
                                                                                   marks.join(QLatin1String(", "))),
                          row);
            row[0] = row[0].toInt() + 50;
            many.push_back(row);
        }
        conn->insertRows(QStringLiteral("T_ALL"), columns, many);
        conn->updateRow(QStringLiteral("T_ALL"), {{QStringLiteral("BY"), QByteArray("a\0b\xff", 4)}},
                        {{QStringLiteral("K"), offset + 1}});
    }
    // The rows each wrote, read through both roads.
    const QString mine = QStringLiteral("SELECT K - ? AS KK, I, S, B, T, V, C, N, D, R, DT, TS, TM, BO, BY FROM T_ALL "
                                        "WHERE K > ? AND K < ? ORDER BY K");
    const std::string written = everyValue(driver->query(mine, {100, 100, 200}));
    for (db::Connection* reader : {driver.get(), library.get()}) {
        EXPECT_EQ(everyValue(reader->query(mine, {100, 100, 200})), written);
        EXPECT_EQ(everyValue(reader->query(mine, {200, 200, 300})), written) << "rows written through the client library";
    }
    // What each road reads of them, column by column, and of expressions over them.
    for (const QString& sql :
         {QStringLiteral("SELECT * FROM T_ALL ORDER BY K"),
          QStringLiteral("SELECT COUNT(*) AS N, SUM(I) AS SI, SUM(N) AS SN, MAX(T) AS MT, 'lit' AS L, NULL AS Z, "
                         "AVG(D) AS A FROM T_ALL"),
          QStringLiteral("SELECT K, I * 1.5 AS F, CAST(K AS NUMERIC(5,1)) AS KN, T || V AS TV FROM T_ALL ORDER BY K")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(everyValue(library->query(sql)), everyValue(driver->query(sql)));
        const std::vector<db::Recordset> both = library->queryMany({{sql, {}}, {mine, {200, 200, 300}}});
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(everyValue(both[0]), everyValue(driver->query(sql)));
        EXPECT_EQ(everyValue(both[1]), written);
    }
    // The same failure in the same words, and the same refusal of a NUL.
    const QString nul = QStringLiteral("ADMIN") + QChar(0) + QStringLiteral("X");
    for (const auto& [sql, params] : std::vector<std::pair<QString, db::Params>>{
             {QStringLiteral("INSERT INTO T_ALL (K) VALUES (?)"), {101}},
             {QStringLiteral("INSERT INTO T_ALL (K, I) VALUES (?, ?)"), {900, QStringLiteral("seven")}},
             {QStringLiteral("SELECT NOPE FROM T_ALL WHERE K = ?"), {1}},
             {QStringLiteral("UPDATE T_ALL SET T = ? WHERE K = ?"), {nul, 101}},
             {QStringLiteral("SELECT K FROM T_ALL WHERE T = ?"), {nul}}}) {
        SCOPED_TRACE(sql.toStdString());
        QStringList said;
        for (db::Connection* conn : {driver.get(), library.get()}) {
            try {
                conn->execute(sql, params);
                said << QStringLiteral("ran");
            } catch (const db::DbError& e) {
                said << e.message() + QStringLiteral(" | ") + e.driverText();
            }
        }
        EXPECT_EQ(said[0].toStdString(), said[1].toStdString());
        EXPECT_NE(said[0], QStringLiteral("ran"));
    }
    EXPECT_EQ(driver->scalar(QStringLiteral("SELECT COUNT(*) FROM T_ALL")).toInt(), 12);
}

namespace {

// Every cell of a set of rows as exactly as it is held: its type, whether it is null, and its value
// to the last bit (a double's bits, a text's UTF-16 units, a date's day and a time's thousandth).
// (An empty text is an empty QString on both roads, the driver's not null, the library's null.)
std::string exactCells(const db::Recordset& rs)
{
    std::string out;
    for (int r = 0; r < rs.recordCount(); ++r) {
        for (int c = 0; c < rs.columnCount(); ++c) {
            const QVariant& v = rs.at(r, c);
            const char* type = v.metaType().name();
            out += rs.columnNames()[c].toStdString() + "=" + (type ? type : "none") + (v.isNull() ? " NULL " : " ");
            if (v.typeId() == QMetaType::Double) {
                const double d = v.toDouble();
                quint64 bits = 0;
                std::memcpy(&bits, &d, sizeof bits);
                out += QByteArray::number(bits, 16).toStdString();
            } else if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString();
                out += QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2).toHex().toStdString();
            } else if (v.typeId() == QMetaType::QByteArray) {
                out += v.toByteArray().toHex().toStdString();
            } else if (v.typeId() == QMetaType::QDateTime) {
                out += v.toDateTime().toString(Qt::ISODateWithMs).toStdString();
            } else {
                out += v.toString().toStdString();
            }
            out += "; ";
        }
        out += "\n";
    }
    return out;
}

}  // namespace

// The server's rows as the client library's road reads them, cell for cell what the driver's road
// reads: a NULL beside an empty text, texts of ASCII alone and with other characters at every place
// of a run of eight, numbers held as texts, whole numbers and decimals at the edges of every way of
// reading them (the plain ones and those of more digits, an exponent, not a number, infinities),
// values that repeat a row or two apart with a NULL between, and rows of many columns.
TEST(DbServerRoadsTest, SharedSpeedEveryCellOfTheServersRowsReadAsTheDriverReadsIt)
{
    const auto roads = bothRoads();
    if (!roads)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    const auto& driver = roads->driver;
    const auto& library = roads->library;
    driver->execute(QStringLiteral(
        "CREATE TABLE T_CELLS (K INTEGER NOT NULL PRIMARY KEY, T TEXT, V VARCHAR(60), I INTEGER, S SMALLINT, "
        "B BIGINT, N NUMERIC(30,10), D DOUBLE PRECISION, R REAL, O OID)"));
    const QString e = QStringLiteral("\u00e9");
    const QStringList texts = {QString(),
                               QStringLiteral(""),
                               QStringLiteral(" "),
                               QStringLiteral("A"),
                               QStringLiteral("1234.50"),
                               QStringLiteral("-0.00"),
                               QStringLiteral("0"),
                               QStringLiteral("abcdefg"),
                               QStringLiteral("abcdefgh"),
                               QStringLiteral("abcdefghijklmnop"),
                               e + QStringLiteral("bcdefghij"),
                               QStringLiteral("abcdefg") + e,
                               QStringLiteral("abcdefgh") + e,
                               QStringLiteral("abcdefghijklmno") + e + QStringLiteral("q"),
                               QStringLiteral("Kedai \u4e2d\u6587 \U0001F600"),
                               QStringLiteral("tab\there\nnew line"),
                               QStringLiteral("\x7f\x01")};
    const QStringList wholes = {QStringLiteral("0"),          QStringLiteral("-1"),         QStringLiteral("7"),
                                QStringLiteral("999999999"),  QStringLiteral("-999999999"), QStringLiteral("1000000000"),
                                QStringLiteral("2147483647"), QStringLiteral("-2147483648")};
    const QStringList bigs = {QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("999999999999999999"),
                              QStringLiteral("-999999999999999999"), QStringLiteral("1000000000000000000"),
                              QStringLiteral("9223372036854775807"), QStringLiteral("-9223372036854775808")};
    const QStringList decimals = {QStringLiteral("0"),
                                  QStringLiteral("-0.00"),
                                  QStringLiteral("0.1"),
                                  QStringLiteral("1234.50"),
                                  QStringLiteral("-1234.5"),
                                  QStringLiteral("0.3333333333"),
                                  QStringLiteral("12345.6789012345"),
                                  QStringLiteral("123456.7890123456"),
                                  QStringLiteral("99999999999999999999.9999999999"),
                                  QStringLiteral("0.0000000001"),
                                  QStringLiteral("NaN")};
    const QStringList doubles = {QStringLiteral("0"),        QStringLiteral("-0"),        QStringLiteral("0.1"),
                                 QStringLiteral("0.30000000000000004"), QStringLiteral("1e300"), QStringLiteral("-1.5"),
                                 QStringLiteral("123456789012345"), QStringLiteral("1234567890123456"),
                                 QStringLiteral("5e-324"),   QStringLiteral("Infinity"),  QStringLiteral("-Infinity"),
                                 QStringLiteral("NaN")};
    const QStringList reals = {QStringLiteral("0.25"), QStringLiteral("-1.5"), QStringLiteral("3.4028235e38"),
                               QStringLiteral("1e-45")};
    const QStringList oids = {QStringLiteral("0"), QStringLiteral("4294967295"), QStringLiteral("123")};
    // Each list walked through at its own pace, a NULL now and then, so that the rows put every
    // value beside every other and a value after itself, after a NULL and after another value.
    const int count = 60;
    for (int k = 0; k < count; ++k) {
        const auto pick = [k](const QStringList& from, int step) -> QVariant {
            if (k % 7 == 6)
                return db::Null();
            return from[(k / step) % from.size()];
        };
        driver->execute(
            QStringLiteral("INSERT INTO T_CELLS (K, T, V, I, S, B, N, D, R, O) VALUES (?, ?, ?, CAST(? AS INTEGER), "
                           "CAST(CAST(? AS INTEGER) % 32768 AS SMALLINT), CAST(? AS BIGINT), CAST(? AS NUMERIC), "
                           "CAST(? AS DOUBLE PRECISION), CAST(? AS REAL), CAST(? AS OID))"),
            {k, k % 7 == 6 ? QVariant(texts[k % texts.size()]) : pick(texts, 1), pick(texts, 2), pick(wholes, 1),
             pick(wholes, 3), pick(bigs, 1), pick(decimals, 1), pick(doubles, 2), pick(reals, 1), pick(oids, 1)});
    }
    // Many columns to a row: the same columns again and again, each under a name of its own.
    QStringList wide;
    for (int k = 0; k < 12; ++k)
        wide << QStringLiteral("T AS T%1, V AS V%1, I AS I%1, N AS N%1, D AS D%1, K * %1 AS K%1").arg(k);
    for (const QString& sql :
         {QStringLiteral("SELECT * FROM T_CELLS ORDER BY K"), QStringLiteral("SELECT * FROM T_CELLS ORDER BY T, K"),
          QStringLiteral("SELECT * FROM T_CELLS ORDER BY K DESC"),
          QStringLiteral("SELECT %1 FROM T_CELLS ORDER BY K").arg(wide.join(QLatin1String(", "))),
          QStringLiteral("SELECT CAST(N AS TEXT) AS NT, CAST(D AS TEXT) AS DT, CAST(I AS TEXT) AS IT, "
                         "CAST(B AS NUMERIC) AS BN, CAST(I AS DOUBLE PRECISION) AS ID FROM T_CELLS ORDER BY K")}) {
        SCOPED_TRACE(sql.left(80).toStdString());
        const std::string expected = exactCells(driver->query(sql));
        EXPECT_EQ(exactCells(library->query(sql)), expected);
        // Read again by the same kept statement, and sent together with another query.
        EXPECT_EQ(exactCells(library->query(sql)), expected);
        const std::vector<db::Recordset> both =
            library->queryMany({{QStringLiteral("SELECT T FROM T_CELLS WHERE K = ?"), {3}}, {sql, {}}});
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(exactCells(both[1]), expected);
    }
    // Many short texts, most of them given again rows apart, beside texts of every length up to
    // beyond the short ones; a text read and then changed leaves the same text read elsewhere as
    // it was.
    const QString many = QStringLiteral(
        "SELECT g AS K, 'k' || CAST(g * 7919 % 2000 AS TEXT) AS T, REPEAT('a', g % 41) AS R, "
        "REPEAT('b', g % 41) || '\u00e9' AS RE FROM generate_series(1, 3000) AS g ORDER BY g");
    const std::string manyExpected = exactCells(driver->query(many));
    EXPECT_EQ(exactCells(library->query(many)), manyExpected);
    EXPECT_EQ(exactCells(library->query(many)), manyExpected);
    {
        db::Recordset first = library->query(many);
        db::Recordset again = library->query(many);
        ASSERT_TRUE(first.next() && again.next());
        QString changed = first.text(QStringLiteral("T"));
        changed += QStringLiteral("changed");
        changed[0] = QLatin1Char('z');
        EXPECT_EQ(again.text(QStringLiteral("T")), QStringLiteral("k1919"));
        EXPECT_EQ(first.text(QStringLiteral("T")), QStringLiteral("k1919"));
    }
    // A NULL text is no value, an empty one an empty text, on both roads and however it is asked for.
    for (db::Connection* conn : {driver.get(), library.get()}) {
        db::Recordset rs = conn->query(QStringLiteral("SELECT T, V FROM T_CELLS WHERE K = ?"), {1});
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.value(0).typeId(), QMetaType::QString);
        EXPECT_FALSE(rs.isNull(QStringLiteral("T")));
        EXPECT_TRUE(rs.text(QStringLiteral("t")).isEmpty());
        rs = conn->query(QStringLiteral("SELECT T, V FROM T_CELLS WHERE K = ?"), {6});
        ASSERT_TRUE(rs.next());
        EXPECT_FALSE(rs.value(1).isValid());
        EXPECT_TRUE(rs.isNull(QStringLiteral("v")));
        EXPECT_TRUE(rs.text(1).isNull());
    }
}

// A connection lost in the middle of a transaction, and as a read finds the server away, says on
// the new road what it said on the old, and stores nothing of the transaction.
TEST(DbServerRoadsTest, SharedSpeedAConnectionLostInTheMiddleIsReportedAsThroughTheDriver)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    QStringList said[2];
    qlonglong stored[2] = {0, 0};
    for (const bool throughDriver : {true, false}) {
        SCOPED_TRACE(throughDriver ? "through the driver" : "through the client library");
        db::setServerThroughDriver(throughDriver);
        const auto back = qScopeGuard([] { db::setServerThroughDriver(false); });
        OutageDatabase away(*server);
        QStringList& messages = said[throughDriver ? 0 : 1];
        const auto attempt = [&](const std::function<void()>& work) {
            try {
                work();
                messages << QStringLiteral("worked");
            } catch (const db::DbError& e) {
                messages << e.message();
            }
        };
        attempt([&] {
            db::Transaction tx(away.conn);
            away.conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 1}});
            away.outage.stop();
            away.outage.start();
            away.conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 2}});
            tx.commit();
        });
        away.outage.stop();
        attempt([&] { away.conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")); });
        attempt([&] { away.conn.execute(QStringLiteral("DELETE FROM T_ROWS WHERE R_KEY = ?"), {1}); });
        away.outage.start();
        attempt([&] {
            db::Transaction tx(away.conn);
            away.conn.insertRow(QStringLiteral("T_ROWS"), {{QStringLiteral("R_KEY"), 3}});
            tx.commit();
        });
        stored[throughDriver ? 0 : 1] = away.conn.scalar(QStringLiteral("SELECT COUNT(*) FROM T_ROWS")).toLongLong();
    }
    EXPECT_EQ(said[1].join(QLatin1String("\n")).toStdString(), said[0].join(QLatin1String("\n")).toStdString());
    EXPECT_EQ(said[1].value(0), QString::fromLatin1(db::kServerGoneMessage));
    EXPECT_EQ(said[1].value(1), QString::fromLatin1(db::kServerGoneReadMessage));
    EXPECT_EQ(said[1].value(3), QStringLiteral("worked"));
    EXPECT_EQ(stored[1], stored[0]);
    EXPECT_EQ(stored[1], 1);
}

// Rows handed over one at a time by a connection lost as they are asked for (the server gone as
// the query goes out, outside a transaction and inside one) say what the rows read whole say, hand
// over none, and the next read connects again, as the rows read whole do.
TEST(DbServerRoadsTest, ServerSpeedRowsHandedOverOnALostConnectionSayWhatRowsReadWholeSay)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    QStringList said[2];
    for (const bool handed : {false, true}) {
        SCOPED_TRACE(handed ? "handed over" : "read whole");
        OutageDatabase away(*server);
        away.conn.insertRows(QStringLiteral("T_ROWS"), {QStringLiteral("R_KEY"), QStringLiteral("R_AMOUNT")},
                             {{1, QStringLiteral("5.00")}, {2, QStringLiteral("7")}});
        const QString sql = QStringLiteral("SELECT R_KEY, R_AMOUNT FROM T_ROWS ORDER BY R_KEY");
        QStringList& out = said[handed ? 1 : 0];
        int rows = 0;
        const auto read = [&] {
            if (handed)
                away.conn.eachRow(sql, {}, [&](const db::RowCells& cells) { rows += cells.text(1).isEmpty() ? 0 : 1; });
            else
                rows += away.conn.query(sql).recordCount();
        };
        const auto lostAsItGoes = [&](const std::function<void()>& work) {
            db::setStatementObserver([&](const QString& text) {
                if (text == sql)
                    away.outage.stop();
            });
            const auto quiet = qScopeGuard([] { db::setStatementObserver(nullptr); });
            try {
                work();
                out << QStringLiteral("worked");
            } catch (const db::DbError& e) {
                out << e.message();
            }
            away.outage.start();
        };
        lostAsItGoes(read);
        lostAsItGoes([&] {
            db::Transaction tx(away.conn);
            away.conn.execute(QStringLiteral("UPDATE T_ROWS SET R_AMOUNT = '9' WHERE R_KEY = 1"));
            read();
            tx.commit();
        });
        out << QString::number(rows);
        // Connected again: every row, and nothing of the transaction cut off.
        read();
        out << QString::number(rows);
        out << away.conn.scalar(QStringLiteral("SELECT R_AMOUNT FROM T_ROWS WHERE R_KEY = 1")).toString();
    }
    EXPECT_EQ(said[1].join(QLatin1String("\n")).toStdString(), said[0].join(QLatin1String("\n")).toStdString());
    EXPECT_EQ(said[1].value(0), QString::fromLatin1(db::kServerGoneReadMessage));
    EXPECT_EQ(said[1].value(1), QString::fromLatin1(db::kServerGoneMessage));
    EXPECT_EQ(said[1].value(2), QStringLiteral("0"));
    EXPECT_EQ(said[1].value(3), QStringLiteral("2"));
    EXPECT_EQ(said[1].value(4), QStringLiteral("5.00"));
}

// A lock on a name travels with the statement after it on the client library's road: the
// server takes it before that statement runs, so a workstation that finds it taken waits and,
// past its lock timeout, is refused at that statement as on the driver's road, with nothing of
// its transaction stored. The name reaches the server as it is (a quote and a backslash in it
// name the same lock on both roads), and another name is not held up.
TEST(DbServerRoadsTest, SharedSpeedALockTakenWithTheNextStatementHoldsAndRefusesAsItsOwnStatementDid)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    const QString name = QStringLiteral("TAXPAYER O'Brien \\\\ 1");
    QStringList said[2];
    for (const bool throughDriver : {true, false}) {
        SCOPED_TRACE(throughDriver ? "through the driver" : "through the client library");
        PgScratchDatabase scratch(*server);
        const std::unique_ptr<db::Connection> holder = onRoad(scratch.connectionText(), throughDriver);
        const std::unique_ptr<db::Connection> other = onRoad(scratch.connectionText(), throughDriver);
        holder->execute(QStringLiteral("CREATE TABLE T_LOCKED (K INTEGER NOT NULL PRIMARY KEY)"));
        holder->execute(QStringLiteral("CREATE SEQUENCE S_LOCKED"));
        other->execute(QStringLiteral("SET lock_timeout = 300"));
        QStringList& out = said[throughDriver ? 0 : 1];
        db::Transaction held(*holder);
        holder->lockName(name);
        holder->insertRow(QStringLiteral("T_LOCKED"), {{QStringLiteral("K"), 1}});
        // After a first statement of its transaction, the lock, then writes whose counts nobody
        // reads (one taking a number of a sequence, which no rollback gives back).
        const auto attempt = [&](const QString& lock, int key) {
            try {
                db::Transaction tx(*other);
                other->scalar(QStringLiteral("SELECT COUNT(*) FROM T_LOCKED"));
                other->lockName(lock);
                other->execute(QStringLiteral("INSERT INTO T_LOCKED (K) VALUES (nextval('S_LOCKED') + 100)"));
                other->insertRow(QStringLiteral("T_LOCKED"), {{QStringLiteral("K"), key}});
                tx.commit();
                out << QStringLiteral("stored %1").arg(key);
            } catch (const db::DbError& e) {
                out << e.message();
            }
            out << QStringLiteral("depth %1").arg(other->transactionDepth());
        };
        attempt(name, 2);
        out << other->scalar(QStringLiteral("SELECT is_called FROM S_LOCKED")).toString();
        attempt(QStringLiteral("TAXPAYER O'Brien \\\\ 2"), 3);
        held.commit();
        const db::Recordset rs = other->query(QStringLiteral("SELECT K FROM T_LOCKED ORDER BY K"));
        QStringList keys;
        for (int r = 0; r < rs.recordCount(); ++r)
            keys << rs.at(r, 0).toString();
        out << keys.join(QLatin1Char(' '));
        attempt(name, 4);
    }
    EXPECT_EQ(said[1].join(QLatin1Char(';')).toStdString(), said[0].join(QLatin1Char(';')).toStdString());
    ASSERT_EQ(said[1].size(), 8) << said[1].join(QLatin1Char(';')).toStdString();
    EXPECT_NE(said[1][0].toStdString(), "stored 2");
    EXPECT_EQ(said[1].mid(1).join(QLatin1Char(';')).toStdString(),
              "depth 0;0;stored 3;depth 0;1 3 101;stored 4;depth 0");
}

// The server lets go of a lock on a name taken inside a part of a transaction when the part is
// rolled back (a taxpayer of a run who failed alone). The same name locked again later in the
// transaction is taken again, on both roads, whether the part had sent its lock or not: another
// workstation is held off until the commit.
TEST(DbServerRoadsTest, ServerSpeedALockOnANameTakenInAPartRolledBackIsTakenAgain)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    const QString name = QStringLiteral("TAXPAYER 7");
    for (const bool throughDriver : {true, false})
        for (const bool partRan : {true, false}) {
            SCOPED_TRACE(std::string(throughDriver ? "through the driver" : "through the client library") +
                         (partRan ? ", the part ran a statement" : ", the part ran nothing"));
            PgScratchDatabase scratch(*server);
            const std::unique_ptr<db::Connection> holder = onRoad(scratch.connectionText(), throughDriver);
            const std::unique_ptr<db::Connection> other = onRoad(scratch.connectionText(), throughDriver);
            const auto othersTake = [&] {
                return other
                    ->scalar(QStringLiteral("SELECT pg_catalog.pg_try_advisory_xact_lock(2, pg_catalog.hashtext(?))"),
                             {name})
                    .toBool();
            };
            db::Transaction tx(*holder);
            holder->scalar(QStringLiteral("SELECT 1"));
            {
                db::Savepoint part(*holder);
                holder->lockName(name);
                if (partRan)
                    holder->scalar(QStringLiteral("SELECT 2"));
            }
            holder->scalar(QStringLiteral("SELECT 3"));
            EXPECT_TRUE(othersTake()) << "the part's lock outlived its rollback";
            holder->lockName(name);
            holder->scalar(QStringLiteral("SELECT 4"));
            EXPECT_FALSE(othersTake()) << "the name locked again after the part was not held";
            tx.commit();
            EXPECT_TRUE(othersTake());
        }
}

// The statement of the locks on names is kept prepared on the client library's road: two names
// locked before one statement, a lock taken again once the connection has given up its prepared
// statements (past the number it keeps), and a lock asked for in a transaction that a failed
// statement spoiled each end as on the driver's road, and the lock still holds another
// workstation off.
TEST(DbServerRoadsTest, SharedSpeedTheKeptLockStatementLocksAsItsOwnTextDid)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    QStringList said[2];
    for (const bool throughDriver : {true, false}) {
        SCOPED_TRACE(throughDriver ? "through the driver" : "through the client library");
        PgScratchDatabase scratch(*server);
        const std::unique_ptr<db::Connection> holder = onRoad(scratch.connectionText(), throughDriver);
        const std::unique_ptr<db::Connection> other = onRoad(scratch.connectionText(), throughDriver);
        other->execute(QStringLiteral("SET lock_timeout = 300"));
        QStringList& out = said[throughDriver ? 0 : 1];
        const auto attempt = [&](const QStringList& names, const QString& sql) {
            try {
                db::Transaction tx(*other);
                for (const QString& name : names)
                    other->lockName(name);
                out << other->scalar(sql).toString();
                tx.commit();
            } catch (const db::DbError& e) {
                out << e.message();
            }
            out << QStringLiteral("depth %1").arg(other->transactionDepth());
        };
        const auto holding = [&](const QString& name, const std::function<void()>& meanwhile) {
            db::Transaction held(*holder);
            holder->lockName(name);
            holder->scalar(QStringLiteral("SELECT 1"));
            meanwhile();
            held.commit();
        };
        attempt({QStringLiteral("TAXPAYER 1"), QStringLiteral("TAXPAYER 2")}, QStringLiteral("SELECT 1"));
        holding(QStringLiteral("TAXPAYER 2"), [&] { attempt({QStringLiteral("TAXPAYER 2")}, QStringLiteral("SELECT 2")); });
        // More texts than a connection keeps prepared: it gives them all up, the lock's too.
        for (int k = 0; k < 600; ++k)
            other->scalar(QStringLiteral("SELECT %1").arg(k));
        attempt({QStringLiteral("TAXPAYER 3")}, QStringLiteral("SELECT 3"));
        holding(QStringLiteral("TAXPAYER 3"), [&] { attempt({QStringLiteral("TAXPAYER 3")}, QStringLiteral("SELECT 4")); });
        try {
            db::Transaction tx(*other);
            other->scalar(QStringLiteral("SELECT 1 / 0"));
        } catch (const db::DbError& e) {
            out << e.message();
        }
        try {
            db::Transaction tx(*other);
            try {
                other->scalar(QStringLiteral("SELECT * FROM T_NOWHERE"));
            } catch (const db::DbError& e) {
                out << e.message();
            }
            other->lockName(QStringLiteral("TAXPAYER 4"));
            out << other->scalar(QStringLiteral("SELECT 5")).toString();
            tx.commit();
        } catch (const db::DbError& e) {
            out << e.message();
        }
        out << QStringLiteral("depth %1").arg(other->transactionDepth());
        attempt({QStringLiteral("TAXPAYER 4")}, QStringLiteral("SELECT 6"));
    }
    EXPECT_EQ(said[1].join(QLatin1Char(';')).toStdString(), said[0].join(QLatin1Char(';')).toStdString());
    ASSERT_EQ(said[1].size(), 14) << said[1].join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(said[1].mid(0, 2).join(QLatin1Char(';')).toStdString(), "1;depth 0");
    EXPECT_NE(said[1][2].toStdString(), "2");
    EXPECT_EQ(said[1].mid(3, 2).join(QLatin1Char(';')).toStdString(), "depth 0;3");
    EXPECT_NE(said[1][6].toStdString(), "4");
    EXPECT_EQ(said[1].mid(12).join(QLatin1Char(';')).toStdString(), "6;depth 0");
}

// The server cuts the connection just as a new row's key is to be taken, in the first round trip
// of the transaction: the transaction begins again on a new connection, and the lock on the
// table's new keys travels again with the statement that takes the key there (what is held back
// goes first in a round trip), whether the key is taken inside the insert (a whole-number key the
// catalogue knows) or read first; the new transaction holds the lock. The row is stored once,
// under the highest key plus one.
TEST(DbServerRoadsTest, ServerSpeedANewKeyTakenOnAConnectionMadeAgainIsTakenUnderItsLock)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    PgScratchDatabase scratch(*server);
    const std::unique_ptr<db::Connection> conn = onRoad(scratch.connectionText(), false);
    db::Connection admin;
    admin.open(scratch.connectionText());
    const schema::Table* opening = schema::registry().find(schema::DataSource::MovrelB, QStringLiteral("OPENING_BALANCE"));
    ASSERT_NE(opening, nullptr);
    conn->execute(schema::createTableSql(*opening, db::Dialect::PostgreSQL));
    conn->execute(QString::fromLatin1(kCreate));
    const auto watched = qScopeGuard([] {
        db::setStatementTracer({});
        db::setRoundTripObserver({});
    });
    const struct {
        const char* table;
        const char* key;
        db::Row row;
        // The round trips that lock or take the key, each with those of its statements.
        const char* trips;
    } cases[] = {
        {"OPENING_BALANCE",
         "OB_KEY",
         {{QStringLiteral("OB_REF_NO"), QStringLiteral("R 1")}, {QStringLiteral("OB_YA"), QStringLiteral("2010")}},
         "INSERT lock; INSERT lock"},
        {"T_ROWS", "R_KEY", {{QStringLiteral("R_NAME"), QStringLiteral("new")}}, "MAX lock; MAX lock; INSERT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString key = QString::fromLatin1(c.key);
        db::Row highest = c.row;
        highest.insert(highest.begin(), {key, 41});
        conn->insertRow(table, highest);
        const QVariant pid = conn->scalar(QStringLiteral("SELECT pg_backend_pid()"));
        QStringList trips, trip;
        bool cut = false;
        db::setStatementTracer([&](db::Connection& from, const QString& sql, const QVariantList&) {
            if (&from != conn.get())
                return;
            if (sql.contains(QLatin1String("pg_advisory_xact_lock"))) {
                trip << QStringLiteral("lock");
                if (!cut) {
                    cut = true;
                    // Waits until the server's process is gone.
                    EXPECT_TRUE(admin.scalar(QStringLiteral("SELECT pg_terminate_backend(?, 5000)"), {pid}).toBool());
                }
            } else if (sql.startsWith(QLatin1String("SELECT MAX("))) {
                trip << QStringLiteral("MAX");
            } else if (sql.startsWith(QLatin1String("INSERT"))) {
                trip << QStringLiteral("INSERT");
            }
        });
        db::setRoundTripObserver([&](db::Connection& from) {
            if (&from != conn.get())
                return;
            if (!trip.isEmpty())
                trips << trip.join(QLatin1Char(' '));
            trip.clear();
        });
        qint64 made = 0;
        {
            db::Transaction tx(*conn);
            made = conn->insertWithNewKey(table, key, c.row);
            db::setStatementTracer({});
            db::setRoundTripObserver({});
            const QVariant now = conn->scalar(QStringLiteral("SELECT pg_backend_pid()"));
            EXPECT_NE(now, pid);
            EXPECT_EQ(admin
                          .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                                                 "granted AND pid = ?"),
                                  {now})
                          .toLongLong(),
                      1);
            tx.commit();
        }
        EXPECT_TRUE(cut);
        EXPECT_EQ(trips.join(QStringLiteral("; ")).toStdString(), c.trips);
        EXPECT_EQ(made, 42);
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong(), 2);
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 42").arg(table, key)).toLongLong(), 1);
    }
}

// A write inside a transaction travels with the statement after it on the client library's road
// (its count unread), yet says what the driver's road says, where the program looks: its failure
// comes before anything after it runs (a sequence's number, which no rollback gives back, is not
// taken) and nothing of the transaction is stored; a count read late is the count; a part of a
// transaction that runs nothing costs nothing, and the parts around it keep their rows.
TEST(DbServerRoadsTest, SharedSpeedAWriteSentAheadFailsWhereItIsLookedAtAndNothingAfterItRuns)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    QStringList said[2];
    quint64 emptyParts[2] = {0, 0};
    for (const bool throughDriver : {true, false}) {
        SCOPED_TRACE(throughDriver ? "through the driver" : "through the client library");
        PgScratchDatabase scratch(*server);
        const std::unique_ptr<db::Connection> conn = onRoad(scratch.connectionText(), throughDriver);
        db::Connection& c = *conn;
        c.execute(QStringLiteral("CREATE TABLE T_SENT (K INTEGER NOT NULL PRIMARY KEY, N VARCHAR(10))"));
        c.execute(QStringLiteral("CREATE SEQUENCE S_SENT"));
        QStringList& out = said[throughDriver ? 0 : 1];
        const auto insert = [&](int k) { c.insertRow(QStringLiteral("T_SENT"), {{QStringLiteral("K"), k}}); };
        const auto attempt = [&](const std::function<void()>& work) {
            try {
                work();
                out << QStringLiteral("done");
            } catch (const db::DbError& e) {
                out << e.message() + QStringLiteral(" | ") + e.statement() + QStringLiteral(" | ") + e.driverText();
            }
            out << QStringLiteral("depth %1").arg(c.transactionDepth());
        };
        const auto stored = [&] {
            QStringList keys;
            const db::Recordset rs = c.query(QStringLiteral("SELECT K, N FROM T_SENT ORDER BY K"));
            for (int r = 0; r < rs.recordCount(); ++r)
                keys << rs.at(r, 0).toString() + rs.at(r, 1).toString();
            return keys.join(QLatin1Char(' '));
        };
        // A failed write, then a statement whose effect would last: it never runs.
        attempt([&] {
            db::Transaction tx(c);
            insert(1);
            insert(1);
            out << c.scalar(QStringLiteral("SELECT nextval('S_SENT')")).toString();
            tx.commit();
        });
        out << stored() << c.scalar(QStringLiteral("SELECT is_called FROM S_SENT")).toString();
        // A failed write whose count is read: the failure is thrown there.
        attempt([&] {
            db::Transaction tx(c);
            insert(1);
            const db::Rows rows = c.execute(QStringLiteral("INSERT INTO T_SENT (K) VALUES (1)"));
            out << QString::number(int(rows));
            tx.commit();
        });
        // A failed write with nothing after it but the commit: nothing is committed, and the
        // connection goes on.
        attempt([&] {
            db::Transaction tx(c);
            insert(10);
            insert(11);
            insert(10);
            tx.commit();
        });
        out << stored();
        // Counts read after later statements are each write's own.
        attempt([&] {
            db::Transaction tx(c);
            insert(1);
            insert(2);
            insert(3);
            const db::Rows some = c.execute(QStringLiteral("UPDATE T_SENT SET N = 'x' WHERE K <= ?"), {2});
            const db::Rows none = c.execute(QStringLiteral("DELETE FROM T_SENT WHERE K = ?"), {9});
            const db::Rows one = c.updateRow(QStringLiteral("T_SENT"), {{QStringLiteral("N"), QStringLiteral("y")}},
                                             {{QStringLiteral("K"), 3}});
            out << c.scalar(QStringLiteral("SELECT COUNT(*) FROM T_SENT")).toString();
            out << QStringLiteral("%1 %2 %3").arg(int(some)).arg(int(none)).arg(int(one));
            tx.commit();
        });
        out << stored();
        // Parts of a transaction: empty ones, one kept, one that failed and is undone alone.
        attempt([&] {
            db::Transaction tx(c);
            insert(20);
            const quint64 before = db::statementCount();
            {
                db::Savepoint part(c);
                part.release();
            }
            { db::Savepoint part(c); }
            emptyParts[throughDriver ? 0 : 1] = db::statementCount() - before;
            {
                db::Savepoint part(c);
                insert(21);
                part.release();
            }
            try {
                db::Savepoint part(c);
                insert(22);
                insert(20);
                part.release();
            } catch (const db::DbError& e) {
                out << e.statement();
            }
            insert(23);
            tx.commit();
        });
        out << stored();
    }
    EXPECT_EQ(said[1].join(QLatin1String("\n")).toStdString(), said[0].join(QLatin1String("\n")).toStdString());
    // The failure named the write that failed, and the sequence was never moved on.
    ASSERT_GE(said[1].size(), 4);
    EXPECT_TRUE(said[1][0].contains(QStringLiteral("INSERT INTO T_SENT"))) << said[1][0].toStdString();
    EXPECT_EQ(said[1][2], QString());
    EXPECT_FALSE(QVariant(said[1][3]).toBool()) << said[1][3].toStdString();
    EXPECT_TRUE(said[1].contains(QStringLiteral("2 0 1")));
    EXPECT_EQ(said[1].last(), QStringLiteral("1x 2x 3y 20 21 23"));
    EXPECT_EQ(emptyParts[1], 0u);
}

// The office's setting sends the server's statements through its ODBC driver again (for a server
// the client library cannot serve); without it they go through the client library. Either way the
// rows are the same.
class DbServerRoadSettingTest : public IsolatedTest {};

TEST_F(DbServerRoadSettingTest, SharedSpeedTheDriversRoadIsKeptBehindASetting)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    PgScratchDatabase scratch(*server);
    QStringList read;
    for (const char* setting : {"1", "0"}) {
        settings::SaveSetting(QStringLiteral("Odbc"), QStringLiteral("ServerThroughDriver"), QLatin1String(setting));
        db::Connection conn;
        conn.open(scratch.connectionText());
        // The driver's road is the SQL plug-in's connection.
        EXPECT_EQ(conn.database().isOpen(), std::string(setting) == "1");
        read << QString::fromStdString(everyValue(conn.query(QStringLiteral("SELECT 1 AS A, 'x' AS B, NULL AS C"))));
    }
    settings::DeleteSetting(QStringLiteral("Odbc"), QStringLiteral("ServerThroughDriver"));
    EXPECT_EQ(read[0], read[1]);
}

// A data source as the set-up registers it carries the driver's pin of the session's search path
// (its "pqopt"): the client library's road pins its own, so such a data source is still reached
// through it, and its session is on the office's path.
TEST_F(DbServerRoadSettingTest, SharedSpeedARegisteredDataSourceWithTheDriversPinTakesTheClientLibrary)
{
    const auto server = testPgServer();
    if (!server)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    PgScratchDatabase scratch(*server);
    const auto [key, value] = db::serverSessionAttribute();
    db::Connection conn;
    conn.open(scratch.connectionText() + QStringLiteral(";%1=%2").arg(key, value));
    EXPECT_FALSE(conn.database().isOpen());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT pg_catalog.current_setting('search_path')")).toString().remove(u' '),
              db::pinnedSearchPath().remove(u' '));
}

// A decimal bound on the server reaches it as the very double it was, whatever the workstation's
// numeric locale: the shortest and the longest decimals, tiny and huge ones, a negative zero. Where
// a locale that writes a comma for the decimal point is installed, the same again under it (printf
// there writes "0,1", which the server refuses or misreads).
TEST(DbServerRoadsTest, SharedSpeedADecimalBoundReachesTheServerAsItsOwnBitsInAnyLocale)
{
    const auto roads = bothRoads();
    if (!roads)
        GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    const auto& library = roads->library;
    library->execute(QStringLiteral("CREATE TABLE T_BOUND (K INTEGER NOT NULL PRIMARY KEY, D DOUBLE PRECISION)"));
    const std::vector<double> values = {0.1,     -0.0,    1234.5,  1.0 / 3.0, 2.0 / 3.0, 123456.78901234567,
                                        1e-300,  4.9e-324, 1.7976931348623157e308, -98765.4321, 1e21, 5e-7};
    const auto bitsOf = [](double d) {
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return bits;
    };
    const auto roundTrip = [&](const char* under) {
        SCOPED_TRACE(under);
        library->execute(QStringLiteral("DELETE FROM T_BOUND"));
        for (size_t i = 0; i < values.size(); ++i)
            library->execute(QStringLiteral("INSERT INTO T_BOUND (K, D) VALUES (?, ?)"),
                             {static_cast<int>(i), QVariant(values[i])});
        db::Recordset rs = library->query(QStringLiteral("SELECT K, D FROM T_BOUND ORDER BY K"));
        for (size_t i = 0; i < values.size(); ++i) {
            ASSERT_TRUE(rs.next());
            EXPECT_EQ(bitsOf(rs.value(1).toDouble()), bitsOf(values[i])) << values[i];
        }
    };
    roundTrip("the C locale");
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, before.c_str()); });
    for (const char* comma : {"de_DE.UTF-8", "fr_FR.UTF-8", "nl_NL.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, comma) && *std::localeconv()->decimal_point == ',') {
            roundTrip(comma);
            return;
        }
    }
}
