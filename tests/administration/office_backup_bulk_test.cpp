// The rows of an office's databases on a server backed up and restored in bulk (COPY through the
// server's own library): the same rows as the row-by-row copy gave, for every kind of column; a
// value the server cannot hold refused by name; a connection lost in the middle reported, with
// nothing made.

#include "OfficeFolders.h"
#include "archive_members.h"
#include "TestEnvironment.h"
#include "TestText.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "platform/db/db_backup.h"
#include "platform/db/db_backup_internal.h"
#include "platform/db/db_error.h"
#include "platform/db/db_copy.h"
#include "platform/db/odbc_dsn.h"
#include "session/accounts.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <map>

using namespace testing_support;
using schema::DataSource;
namespace bulk = db::bulk;

namespace {

// A new, empty database of `ds` on the server, made through `admin` (left open on the server's
// own database for the test to drop it): its name.
QString freshDatabase(db::Connection& admin, const setup::ServerOptions& server, DataSource ds)
{
    const QString database = server.databaseName(schema::dsnName(ds));
    admin.open(server.connectionText(QStringLiteral("postgres")));
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
    admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(database));
    return database;
}

// What the restore of `copy` into a new database of `ds` on the server says when it refuses it
// (nothing, a failure of the test, when it restores it); the database is left without a table.
QString refusedRestore(const setup::ServerOptions& server, const QString& database, DataSource ds, const QString& copy)
{
    db::Connection target;
    target.open(server.connectionText(database));
    db::Transaction tx(target);
    schema::createDatabase(target, ds);
    try {
        db::restoreRows(target, ds, copy);
    } catch (const db::DbError& e) {
        return e.message();
    }
    ADD_FAILURE() << "restored";
    return {};
}

// How many of the restore's staging schemas the database behind `c` still holds.
qlonglong stagingSchemasIn(db::Connection& c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_namespace WHERE nspname LIKE 'movrel_restore%'"))
        .toLongLong();
}

// A database a refused restore leaves holds no table and no staging schema; it is dropped then.
void expectBareAndDrop(db::Connection& admin, const setup::ServerOptions& server, const QString& database)
{
    db::Connection after;
    after.open(server.connectionText(database));
    EXPECT_TRUE(after.tableNames().isEmpty());
    EXPECT_EQ(stagingSchemasIn(after), 0);
    after.close();
    // No session of the test is left on it. A plain drop waits for the closed one to end and stops
    // the server's own vacuum of the new rows; a forced one would refuse the test's ordinary role
    // for that vacuum, which no role owns.
    admin.execute(QStringLiteral("DROP DATABASE %1").arg(database));
}

// Values that the text form of a bulk copy must carry as they are: its own separators and escape,
// quotes, line ends, letters beyond ASCII and beyond the first 65,536 characters, an empty text
// beside a missing one; numbers that read back exactly only to their last digit; dates and times
// of day to the thousandth of a second.
const QStringList kTexts{S("𠀀 漢字 தமிழ் Tĕst"), S("O'Brien \"quoted\""), S("tab\there"), S("line\nbreak\r\nCRLF"),
                         S("back\\slash \\N \\t"), QString(""), QString()};
const std::vector<double> kNumbers{0.1 + 0.2, -1234.5678, 1e-300, 123456789012.345, 0.0, 1.0 / 3};

bool isKey(const schema::Table& t, const schema::Column& c)
{
    return t.key.contains(c.name);
}

// The value of row `n` of a column.
QVariant trickyValue(const schema::Table& t, const schema::Column& c, int n)
{
    bulk::Kind kind{};
    if (!bulk::kindOfType(c.type, kind))
        return db::Null();
    const bool key = isKey(t, c);
    const bool none = !key && n % 7 == 6;
    switch (kind) {
        case bulk::Kind::Integer: {
            if (key)
                return 700 + n;
            if (none)
                return QVariant(QMetaType::fromType<int>());
            const bool small = c.type.toUpper() == QLatin1String("SMALLINT");
            const int values[] = {0, -1, small ? 32767 : 2147483647, small ? -32768 : -2147483647, 42, 7};
            return values[n % 6];
        }
        case bulk::Kind::Number:
            if (none)
                return QVariant(QMetaType::fromType<double>());
            return kNumbers[static_cast<size_t>(n) % kNumbers.size()] + (key ? n : 0);
        case bulk::Kind::Date:
            if (none)
                return QVariant(QMetaType::fromType<QDate>());
            return QDate(2009, 12, 31).addDays(n * 37);
        case bulk::Kind::Stamp:
            if (none)
                return QVariant(QMetaType::fromType<QDateTime>());
            return QDateTime(QDate(2010, 1, 2).addDays(n), QTime(3, 4, 5, 678));
        case bulk::Kind::Text: {
            const int width = c.width();
            if (key)
                return QString::number(700 + n).right(width > 0 ? width : 3);
            const QString text = kTexts.at(n % kTexts.size());
            if (text.isNull())
                return db::Null();
            if (width > 0 && width < 8)
                return text.isEmpty() ? text : S("x%1").arg(n).left(width);
            return width > 0 ? text.left(width) : text;
        }
    }
    return db::Null();
}

// Rows of every kind in every table that a new database leaves empty; a row that its table's
// keys or links refuse is left out.
int fillTricky(db::Connection& conn, DataSource ds)
{
    int written = 0;
    for (const schema::Table* t : schema::registry().tables(ds)) {
        if (conn.scalar(S("SELECT COUNT(*) FROM %1").arg(t->name)).toLongLong() > 0)
            continue;
        for (int n = 0; n < 7; ++n) {
            db::Row row;
            for (const schema::Column& c : t->columns) {
                QVariant value = trickyValue(*t, c, n);
                for (const schema::ForeignKey& fk : t->foreignKeys)
                    if (fk.column == c.name)
                        value = conn.scalar(S("SELECT %1 FROM %2").arg(fk.parentColumn, fk.parent));
                row.push_back({c.name, value});
            }
            try {
                conn.insertRow(t->name, row);
                ++written;
            } catch (const db::DbError&) {
            }
        }
    }
    return written;
}

// Every row of a table as the engine itself writes each value (its type and exact text), sorted.
// With `fifteenDigits`, a number of a server's is written to fifteen digits, as the row-by-row
// restore read a number of a backup's copy.
QStringList exactRows(db::Connection& conn, const schema::Table& t, bool fifteenDigits = false)
{
    QString sql;
    if (conn.dialect() == db::Dialect::PostgreSQL) {
        conn.execute(S("SET extra_float_digits = %1").arg(fifteenDigits ? 0 : 1));
        sql = S("SELECT x::text FROM %1 x").arg(t.name);
    } else {
        QStringList parts;
        for (const schema::Column& c : t.columns)
            parts << S("typeof(%1) || ':' || quote(%1)").arg(c.name);
        sql = S("SELECT %1 FROM %2").arg(parts.join(S(" || '|' || ")), t.name);
    }
    db::Recordset rs = conn.query(sql);
    QStringList out;
    while (rs.next())
        out << rs.text(0);
    std::sort(out.begin(), out.end());
    return out;
}

using Office = std::map<DataSource, std::map<QString, QStringList>>;

class SharedSpeedBackup : public OfficeFoldersTest {
protected:
    SharedSpeedBackup() : OfficeFoldersTest("bulk") {}

    void SetUp() override
    {
        OfficeFoldersTest::SetUp();
        if (IsSkipped())
            return;
        // The tables of every database stream in their groups side by side, and every copy is
        // packed in many pieces, as a large office's are.
        db::setServerTablesInGroupsFrom(0);
        db::backup_parts::setPackingPieceBytes(16 << 10);
    }
    void TearDown() override
    {
        db::setServerTablesInGroupsFrom(512);
        db::backup_parts::setPackingPieceBytes(db::backup_parts::kPackingPieceBytes);
        db::setServerRowsInBulk(true);
        db::setServerRestoreStaged(false);
        bulk::setProgressObserver({});
        OfficeFoldersTest::TearDown();
    }

    // A new office on the test's engine with every kind of value written into each of its
    // databases, as it reads back.
    Office trickyOffice(const QString& office)
    {
        setUpOffice(office, on(GetParam(), "office"));
        int written = 0;
        for (DataSource ds : schema::allDataSources())
            written += fillTricky(open(office, ds), ds);
        EXPECT_GT(written, 100);
        return exactOffice(office);
    }

    Office exactOffice(const QString& folder, bool fifteenDigits = false)
    {
        Office out;
        for (DataSource ds : schema::allDataSources())
            for (const schema::Table* t : schema::registry().tables(ds))
                out[ds][t->name] = exactRows(open(folder, ds), *t, fifteenDigits);
        return out;
    }

    // Every row of every database file of a backup, as the embedded engine holds it.
    Office exactBackup(const QString& archive, const QString& name)
    {
        const db::OfficeBackup backup(archive, path(name));
        Office out;
        for (DataSource ds : schema::allDataSources()) {
            db::Connection c;
            db::openDatabaseFile(c, backup.fileOf(ds));
            for (const schema::Table* t : schema::registry().tables(ds))
                out[ds][t->name] = exactRows(c, *t);
        }
        return out;
    }

    // What a server's databases of a folder are made of beside their rows: their indexes, their
    // constraints and where each numbered key goes on from, sorted.
    QStringList serverStructure(const QString& folder)
    {
        QStringList out;
        for (DataSource ds : schema::allDataSources()) {
            db::Connection& c = open(folder, ds);
            for (const QString& sql :
                 {S("SELECT indexdef FROM pg_catalog.pg_indexes WHERE schemaname = 'office'"),
                  S("SELECT conrelid::regclass::text || ' ' || pg_catalog.pg_get_constraintdef(oid) "
                    "FROM pg_catalog.pg_constraint WHERE connamespace = 'office'::regnamespace"),
                  S("SELECT sequencename || ' ' || COALESCE(last_value::text, '-') FROM pg_catalog.pg_sequences "
                    "WHERE schemaname = 'office'")}) {
                db::Recordset rs = c.query(sql);
                while (rs.next())
                    out << schema::dsnName(ds) + S(": ") + rs.text(0);
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static void expectSame(const Office& a, const Office& b)
    {
        for (const auto& [ds, tables] : a)
            for (const auto& [table, rows] : tables)
                EXPECT_EQ(rows, b.at(ds).at(table)) << schema::dsnName(ds).toStdString() << "." << table.toStdString();
    }

};

// Each kind of value travels as the row-by-row copy carried it: the backup's copies hold the same
// values of the same types, a restore onto a server writes the same rows (each number to its last
// digit, where the row-by-row restore kept fifteen), and a backup restored on its own engine is
// the office it was made of.
TEST_P(SharedSpeedBackup, EveryKindOfValueComesBackAsTheRowByRowCopyGaveIt)
{
    const QString office = path(S("office"));
    const Office before = trickyOffice(office);

    const QString backup = path(S("bulk.zip"));
    db::backupOffice(databasesOf(office), backup);
    if (GetParam() == Engine::PostgreSQL) {
        SCOPED_TRACE("the backup's copies, in bulk and row by row");
        db::setServerRowsInBulk(false);
        const QString rowByRow = path(S("row-by-row.zip"));
        db::backupOffice(databasesOf(office), rowByRow);
        db::setServerRowsInBulk(true);
        expectSame(exactBackup(rowByRow, S("unpacked-rows")), exactBackup(backup, S("unpacked-bulk")));
    }
    {
        SCOPED_TRACE("restored on the engine it was made on");
        const QString fresh = path(S("fresh"));
        setup::setUpProgramFolder(fresh, on(GetParam(), "fresh"), {}, backup);
        expectSame(before, exactOffice(fresh));
    }
    if (server_) {
        SCOPED_TRACE("restored onto a server, in bulk and row by row");
        const QString bulkFolder = path(S("onto-server-bulk"));
        setup::setUpProgramFolder(bulkFolder, on(Engine::PostgreSQL, "srvbulk"), {}, backup);
        db::setServerRowsInBulk(false);
        const QString rowsFolder = path(S("onto-server-rows"));
        setup::setUpProgramFolder(rowsFolder, on(Engine::PostgreSQL, "srvrows"), {}, backup);
        db::setServerRowsInBulk(true);
        // The row-by-row restore read each number of the copy to fifteen digits; in bulk it
        // travels whole, so that a server's office comes back as it was.
        expectSame(exactOffice(rowsFolder, true), exactOffice(bulkFolder, true));
        if (GetParam() == Engine::PostgreSQL)
            expectSame(before, exactOffice(bulkFolder));
    }
}

// A value of a backup's copy that the server cannot hold, or would hold as another value, stops
// the restore with the table and the column that hold it, and nothing of the database is made.
TEST_P(SharedSpeedBackup, ARestoreRefusesByNameAValueTheServerCannotHold)
{
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "the embedded files take a backup's copy as it is";
    // A table with a text, a whole number, a number and a date, linked to no other.
    DataSource ds = DataSource::MovrelB;
    const schema::Table* table = nullptr;
    std::map<bulk::Kind, QString> columnOf;
    for (DataSource source : schema::allDataSources()) {
        for (const schema::Table* t : schema::registry().tables(source)) {
            std::map<bulk::Kind, QString> found;
            for (const schema::Column& c : t->columns) {
                bulk::Kind kind{};
                if (!isKey(*t, c) && bulk::kindOfType(c.type, kind) && !found.count(kind) &&
                    (kind != bulk::Kind::Text || c.width() == 0 || c.width() >= 10))
                    found[kind] = c.name;
            }
            if (!table && t->foreignKeys.empty() && found.count(bulk::Kind::Text) && found.count(bulk::Kind::Integer) &&
                found.count(bulk::Kind::Number) && found.count(bulk::Kind::Date)) {
                ds = source;
                table = t;
                columnOf = found;
            }
        }
    }
    ASSERT_NE(table, nullptr);

    struct Case {
        const char* what;
        bulk::Kind column;
        QString sql;  // the stored value, as the engine's literal
        const char* said;
    };
    const std::vector<Case> cases{
        {"a NUL in a text", bulk::Kind::Text, S("CAST(X'41004200' AS TEXT)"), "NUL"},
        {"bytes that are no UTF-8", bulk::Kind::Text, S("CAST(X'41FF42' AS TEXT)"), "UTF-8"},
        {"a text in a whole number's column", bulk::Kind::Integer, S("'twelve'"), "whole number"},
        {"a fraction in a whole number's column", bulk::Kind::Integer, S("5.5"), "whole number"},
        {"a text in a number's column", bulk::Kind::Number, S("'1,234.50'"), "number"},
        {"a text in a date's column", bulk::Kind::Date, S("'31/12/2009'"), "date"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString copy = path(S("copy%1.sqlite").arg(++n));
        {
            db::Connection file;
            db::openDatabaseFile(file, copy, true);
            schema::createDatabase(file, ds);
            db::Row row;
            for (const schema::Column& col : table->columns)
                row.push_back({col.name, trickyValue(*table, col, 1)});
            file.insertRow(table->name, row);
            file.execute(S("UPDATE %1 SET %2 = %3").arg(table->name, columnOf.at(c.column), c.sql));
        }
        const auto server = on(Engine::PostgreSQL, "refused");
        db::Connection admin;
        const QString database = freshDatabase(admin, *server, ds);
        const QString said = refusedRestore(*server, database, ds, copy);
        EXPECT_TRUE(said.contains(table->name)) << said.toStdString();
        EXPECT_TRUE(said.contains(columnOf.at(c.column))) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.said))) << said.toStdString();
        expectBareAndDrop(admin, *server, database);
    }
}

// The tables of `ds` linked to no other, with keys of whole numbers or texts, each with a text
// column of ten characters or more that is no key.
std::vector<std::pair<const schema::Table*, QString>> plainTablesWithText(DataSource ds)
{
    std::vector<std::pair<const schema::Table*, QString>> tables;
    for (const schema::Table* t : schema::registry().tables(ds)) {
        if (!t->foreignKeys.empty() || t->key.isEmpty())
            continue;
        bool plainKeys = true;
        for (const QString& k : t->key) {
            const QString type = t->column(k)->type.toUpper();
            plainKeys = plainKeys && (type == S("INTEGER") || t->column(k)->width() >= 8);
        }
        QString text;
        for (const schema::Column& c : t->columns)
            if (!isKey(*t, c) && c.width() >= 10 && text.isEmpty())
                text = c.name;
        if (plainKeys && !text.isEmpty())
            tables.emplace_back(t, text);
    }
    return tables;
}

// The statement that fills `t` with `rows` rows of distinct keys, `column` holding 'fine'.
QString fill(const schema::Table& t, const QString& column, int rows)
{
    QStringList names;
    QStringList values;
    for (const QString& k : t.key) {
        names << k;
        values << (t.column(k)->type.toUpper() == S("INTEGER") ? S("i") : S("'k' || i"));
    }
    return S("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
             "INSERT INTO %2 (%3, %4) SELECT %5, 'fine' FROM n")
        .arg(rows)
        .arg(t.name, names.join(S(", ")), column, values.join(S(", ")));
}

// The tables stream onto the server side by side: of two tables whose values the server cannot
// hold, the first in the structure's order is the one named, though its refused value comes last
// of many rows and the later table's first.
TEST_P(SharedSpeedBackup, OfTwoTablesRefusedByTheServerTheFirstInOrderIsNamed)
{
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "the embedded files take a backup's copy as it is";
    const DataSource ds = DataSource::MovrelB;
    const std::vector<std::pair<const schema::Table*, QString>> tables = plainTablesWithText(ds);
    ASSERT_GE(tables.size(), 2u);
    const auto& [first, firstColumn] = tables.front();
    const auto& [last, lastColumn] = tables.back();
    const QString copy = path(S("copy.sqlite"));
    {
        db::Connection file;
        db::openDatabaseFile(file, copy, true);
        schema::createDatabase(file, ds);
        for (const schema::Table* t : {first, last})
            file.execute(S("DELETE FROM %1").arg(t->name));
        file.execute(fill(*first, firstColumn, 20000));
        file.execute(S("UPDATE %1 SET %2 = CAST(X'41004200' AS TEXT) WHERE rowid = (SELECT MAX(rowid) FROM %1)")
                         .arg(first->name, firstColumn));
        file.execute(fill(*last, lastColumn, 1));
        file.execute(S("UPDATE %1 SET %2 = CAST(X'41004200' AS TEXT)").arg(last->name, lastColumn));
    }
    const auto server = on(Engine::PostgreSQL, "twice");
    db::Connection admin;
    const QString database = freshDatabase(admin, *server, ds);
    const QString said = refusedRestore(*server, database, ds, copy);
    EXPECT_TRUE(said.contains(first->name)) << said.toStdString();
    EXPECT_TRUE(said.contains(firstColumn)) << said.toStdString();
    EXPECT_TRUE(said.contains(S("NUL"))) << said.toStdString();
    expectBareAndDrop(admin, *server, database);
}

// The names of the indexes an embedded database file holds, sorted.
QStringList indexesOfFile(const QString& file)
{
    db::Connection c;
    db::openDatabaseFile(c, file);
    db::Recordset rs = c.query(S("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
    QStringList out;
    while (rs.next())
        out << rs.text(0).toUpper();
    std::sort(out.begin(), out.end());
    return out;
}

// A backup whose tables stream in groups side by side, each database's copy built without a
// journal, its indexes made once its rows are in, quick-checked and packed on a thread of its own:
// every member is deflated and reads back whole by its checksum, each copy holds every index of
// the structure and passes the engine's whole integrity check, and the office restored from it is
// the office it was made of, table by table.
TEST_P(SharedSpeedBackup, ServerSpeedABackupRestoredIsTheOfficeTableByTable)
{
    const QString office = path(S("office"));
    const Office before = trickyOffice(office);

    const QString backup = path(S("packed.zip"));
    const std::vector<db::BackedUpDatabase> held = db::backupOffice(databasesOf(office), backup);
    ASSERT_EQ(held.size(), schema::allDataSources().size());
    {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(backup).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        ASSERT_NE(zip, nullptr);
        EXPECT_EQ(zip_get_num_entries(zip, 0), static_cast<zip_int64_t>(held.size() + 1));
        for (const db::BackedUpDatabase& d : held) {
            const QByteArray name = schema::fileName(d.source).toUtf8();
            zip_stat_t st;
            ASSERT_EQ(zip_stat(zip, name.constData(), 0, &st), 0) << name.constData();
            EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << name.constData();
            EXPECT_LT(st.comp_size, st.size) << name.constData();
            // Read to its end, a member whose bytes do not give its checksum fails.
            zip_file_t* f = zip_fopen(zip, name.constData(), 0);
            ASSERT_NE(f, nullptr);
            QByteArray buffer(1 << 16, Qt::Uninitialized);
            zip_int64_t n = 0;
            zip_uint64_t total = 0;
            while ((n = zip_fread(f, buffer.data(), static_cast<zip_uint64_t>(buffer.size()))) > 0)
                total += static_cast<zip_uint64_t>(n);
            EXPECT_EQ(n, 0) << name.constData() << ": " << zip_file_strerror(f);
            EXPECT_EQ(total, st.size) << name.constData();
            zip_fclose(f);
        }
        zip_discard(zip);
    }
    {
        const db::OfficeBackup unpacked(backup, path(S("unpacked")));
        for (DataSource ds : schema::allDataSources()) {
            SCOPED_TRACE(schema::dsnName(ds).toStdString());
            QStringList structure;
            for (const schema::Index* i : schema::registry().indexes(ds))
                structure << i->name.toUpper();
            std::sort(structure.begin(), structure.end());
            EXPECT_EQ(indexesOfFile(unpacked.fileOf(ds)), structure);
            db::Connection c;
            db::openDatabaseFile(c, unpacked.fileOf(ds));
            EXPECT_EQ(c.scalar(S("PRAGMA integrity_check")).toString(), S("ok"));
        }
    }
    const QString fresh = path(S("fresh"));
    setup::setUpProgramFolder(fresh, on(GetParam(), "fresh"), {}, backup);
    expectSame(before, exactOffice(fresh));
}

// An archive of the same databases written as backups were before, each member packed by the
// archive's writer from the file at its own level (and one of them stored as it is), restores the
// same office.
TEST_P(SharedSpeedBackup, ServerSpeedABackupPackedAsBeforeStillRestores)
{
    const QString office = path(S("office"));
    setUpOffice(office, on(GetParam(), "office"));
    for (DataSource ds : schema::allDataSources())
        fillTricky(open(office, ds), ds);
    const Office before = exactOffice(office);
    const QString backup = path(S("new.zip"));
    db::backupOffice(databasesOf(office), backup);

    const archive_test::Members members = archive_test::readMembers(backup);
    ASSERT_EQ(members.size(), schema::allDataSources().size() + 1);
    const QString older = path(S("older.zip"));
    {
        int error = 0;
        zip_t* zip = zip_open(QFile::encodeName(older).constData(), ZIP_CREATE | ZIP_EXCL, &error);
        ASSERT_NE(zip, nullptr);
        // The note first, then the databases, as the backup always wrote them.
        std::vector<QString> order{QString::fromLatin1(db::kBackupNote)};
        for (DataSource ds : schema::allDataSources())
            order.push_back(schema::fileName(ds));
        for (const QString& name : order) {
            const QByteArray& bytes = members.at(name);
            zip_source_t* src = zip_source_buffer(zip, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
            const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
            ASSERT_GE(index, 0);
            const bool stored = name == schema::fileName(DataSource::MovrelB);
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        }
        ASSERT_EQ(zip_close(zip), 0);
    }
    const QString fresh = path(S("fresh"));
    setup::setUpProgramFolder(fresh, on(GetParam(), "fresh"), {}, older);
    expectSame(before, exactOffice(fresh));
}

// A restore onto a server writes the rows straight into its tables on its own connection: the
// office it makes is the one the restore through a stage of its own made, table by table, with the
// same indexes, links and numbered keys, from a backup of either engine.
TEST_P(SharedSpeedBackup, ServerSpeedARestoreStraightIntoTheTablesIsTheOfficeTheStageMade)
{
    if (!server_)
        GTEST_SKIP() << "no PostgreSQL server for the tests";
    const QString office = path(S("office"));
    const Office before = trickyOffice(office);
    const QString backup = path(S("straight.zip"));
    db::backupOffice(databasesOf(office), backup);

    const QString straight = path(S("straight"));
    setup::setUpProgramFolder(straight, on(Engine::PostgreSQL, "straight"), {}, backup);
    db::setServerRestoreStaged(true);
    const QString staged = path(S("staged"));
    setup::setUpProgramFolder(staged, on(Engine::PostgreSQL, "staged"), {}, backup);
    db::setServerRestoreStaged(false);

    expectSame(exactOffice(staged, true), exactOffice(straight, true));
    if (GetParam() == Engine::PostgreSQL)
        expectSame(before, exactOffice(straight));
    const QStringList structure = serverStructure(straight);
    EXPECT_FALSE(structure.isEmpty());
    EXPECT_EQ(structure, serverStructure(staged));
}

// A value the server cannot hold, met once earlier tables are whole in their real tables or in the
// last row of a long one, stops the restore by name: the transaction holds everything written, so
// that the database is left without a table and the connection goes on to a restore that is whole.
TEST_P(SharedSpeedBackup, ServerSpeedAValueRefusedAfterWholeTablesWentInLeavesNothing)
{
    if (GetParam() == Engine::SQLite)
        GTEST_SKIP() << "the embedded files take a backup's copy as it is";
    const DataSource ds = DataSource::MovrelB;
    const std::vector<std::pair<const schema::Table*, QString>> tables = plainTablesWithText(ds);
    ASSERT_GE(tables.size(), 2u);
    struct Case {
        const char* what;
        bool lastTable;  // the refused value in the last table, every earlier one whole; else the
                         // last row of the first
    };
    int n = 0;
    for (const Case& c : {Case{"in the last table", true}, Case{"in the last row of the first table", false}}) {
        SCOPED_TRACE(c.what);
        const auto& [refused, refusedColumn] = c.lastTable ? tables.back() : tables.front();
        const QString copy = path(S("copy%1.sqlite").arg(++n));
        {
            db::Connection file;
            db::openDatabaseFile(file, copy, true);
            schema::createDatabase(file, ds);
            for (const auto& [t, column] : tables) {
                file.execute(S("DELETE FROM %1").arg(t->name));
                file.execute(fill(*t, column, t == tables.front().first ? 20000 : 50));
            }
            file.execute(S("UPDATE %1 SET %2 = CAST(X'41004200' AS TEXT) WHERE rowid = (SELECT MAX(rowid) FROM %1)")
                             .arg(refused->name, refusedColumn));
        }
        const auto server = on(Engine::PostgreSQL, "refusedlate");
        db::Connection admin;
        const QString database = freshDatabase(admin, *server, ds);
        db::Connection target;
        target.open(server->connectionText(database));
        QString said;
        {
            db::Transaction tx(target);
            schema::createDatabase(target, ds);
            try {
                db::restoreRows(target, ds, copy);
                ADD_FAILURE() << "restored";
            } catch (const db::DbError& e) {
                said = e.message();
            }
        }
        EXPECT_TRUE(said.contains(refused->name)) << said.toStdString();
        EXPECT_TRUE(said.contains(refusedColumn)) << said.toStdString();
        EXPECT_TRUE(said.contains(S("NUL"))) << said.toStdString();
        EXPECT_TRUE(target.tableNames().isEmpty());
        // The same connection restores a good copy whole afterwards.
        {
            db::Connection file;
            db::openDatabaseFile(file, copy);
            file.execute(S("UPDATE %1 SET %2 = 'fine'").arg(refused->name, refusedColumn));
        }
        {
            db::Transaction tx(target);
            schema::createDatabase(target, ds);
            db::restoreRows(target, ds, copy);
            tx.commit();
        }
        EXPECT_EQ(target.scalar(S("SELECT COUNT(*) FROM %1").arg(tables.front().first->name)).toLongLong(), 20000);
        EXPECT_EQ(target.scalar(S("SELECT COUNT(*) FROM %1 WHERE %2 = 'fine'").arg(refused->name, refusedColumn))
                      .toLongLong(),
                  c.lastTable ? 50 : 20000);
        target.close();
        db::Connection check;
        check.open(server->connectionText(database));
        EXPECT_EQ(stagingSchemasIn(check), 0);
        check.close();
        admin.execute(S("DROP DATABASE %1").arg(database));
    }
}

// The server's connection cut while the rows travel: the backup says so and leaves no archive and
// no copy behind; the restore says so and leaves the database without a table.
TEST_P(SharedSpeedBackup, ServerSpeedAConnectionLostInTheMiddleIsReportedAndNothingIsMade)
{
    if (!server_)
        GTEST_SKIP() << "no PostgreSQL server for the tests";
    const QString office = path(S("office"));
    setUpOffice(office, on(GetParam(), "office"));
    for (DataSource ds : schema::allDataSources())
        fillTricky(open(office, ds), ds);
    const QString good = path(S("good.zip"));
    db::backupOffice(databasesOf(office), good);

    db::Connection admin;
    admin.open(server_->connectionText(S("postgres")));
    // The rows of a backup stream in threads of their own: the cut goes through a connection that
    // any thread may use.
    bulk::ServerLink cutter(server_->connectionText(S("postgres")));
    // Only this test's own connections: other programs may be copying on the same server. The
    // backup's streams are its connections of their own; a restore writes on the connection of
    // the database it makes.
    QString ours = S("bulk\\_%1\\_%").arg(::getpid());
    int cuts = 0;
    QString whose;
    const auto cut = [&](const QString&, qint64) {
        if (cuts++ == 3)
            // Only the program's own sessions: the server's autovacuum may be at work in the same
            // databases, and only a superuser may end it.
            cutter.exec(S("SELECT pg_catalog.pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity "
                          "WHERE %1 datname LIKE '%2' AND backend_type = 'client backend' "
                          "AND pid <> pg_catalog.pg_backend_pid()")
                            .arg(whose, ours));
    };
    bulk::setProgressObserver(cut);
    if (GetParam() == Engine::PostgreSQL) {
        SCOPED_TRACE("the backup");
        whose = S("application_name = 'movrel-bulk-copy' AND");
        const QString backup = path(S("cut.zip"));
        try {
            db::backupOffice(databasesOf(office), backup);
            ADD_FAILURE() << "backed up";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(S("lost"))) << e.message().toStdString();
        }
        EXPECT_GT(cuts, 3);
        EXPECT_FALSE(QFileInfo::exists(backup));
        EXPECT_TRUE(QDir(root()).entryList({S(".*.partial")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    }

    for (const bool staged : {false, true}) {
        SCOPED_TRACE(staged ? "the restore through a stage" : "the restore straight into the tables");
        cuts = 0;
        whose = staged ? S("application_name = 'movrel-bulk-copy' AND") : QString();
        db::setServerRestoreStaged(staged);
        bulk::setProgressObserver(cut);
        const QString fresh = path(staged ? S("fresh-staged") : S("fresh"));
        const auto server = on(Engine::PostgreSQL, staged ? "stagedcut" : "straightcut");
        ours = server->prefix.toLower().replace(S("_"), S("\\_")) + S("\\_%");
        try {
            setup::setUpProgramFolder(fresh, server, {}, good);
            ADD_FAILURE() << "restored";
        } catch (const setup::SetupError& e) {
            EXPECT_TRUE(e.message().contains(S("lost"))) << e.message().toStdString();
        }
        EXPECT_GT(cuts, 3);
        // The database the cut fell in holds no table; none holds the rows streamed in.
        int emptyDatabases = 0;
        for (DataSource ds : schema::allDataSources()) {
            const QString database = server->databaseName(schema::dsnName(ds));
            if (admin.scalar(S("SELECT COUNT(*) FROM pg_catalog.pg_database WHERE datname = ?"), {database})
                    .toLongLong() == 0)
                continue;
            db::Connection c;
            c.open(server->connectionText(database));
            emptyDatabases += c.tableNames().isEmpty() ? 1 : 0;
            EXPECT_EQ(stagingSchemasIn(c), 0);
        }
        EXPECT_EQ(emptyDatabases, 1);
        db::setServerRestoreStaged(false);
        // Finished with the same backup, the restore is whole.
        bulk::setProgressObserver({});
        setup::setUpProgramFolder(fresh, server, {}, good);
        if (GetParam() == Engine::PostgreSQL)
            expectSame(exactOffice(office), exactOffice(fresh));
        else
            EXPECT_EQ(open(fresh, DataSource::MovrelB).tableNames().size(),
                      open(office, DataSource::MovrelB).tableNames().size());
    }
    bulk::setProgressObserver({});
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedSpeedBackup, MOVREL_ENGINES);

}  // namespace

// ServerSpeed: each database is packed into an archive of its own, which unpacks whole to the
// copy's checksum, so a packed stream that would not give back the copy (one byte of it changed
// here) is known as such instead of reaching the office as a good backup.
TEST(BackupPacking, ServerSpeedAPackedMemberThatDoesNotUnpackIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(S("MOVREL_B.sqlite"));
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes.append(static_cast<char>((i * 7919) % 251));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const QString packed = copy + S(".zip");
    const db::backup_parts::PackedMember m = db::backup_parts::packMember(S("MOVREL_B.sqlite"), copy, packed);
    EXPECT_EQ(m.size, static_cast<quint64>(bytes.size()));
    EXPECT_NO_THROW(db::backup_parts::checkPackedUnpacks(m.name, packed));

    QFile f(packed);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray zip = f.readAll();
    // The member's packed bytes follow its local header: 30 bytes, its name and its extra field.
    const auto field = [&zip](int at) {
        return static_cast<int>(static_cast<unsigned char>(zip[at])) |
               (static_cast<int>(static_cast<unsigned char>(zip[at + 1])) << 8);
    };
    const int data = 30 + field(26) + field(28);
    const int middle = data + static_cast<int>(m.packedSize / 2);
    ASSERT_LT(middle, zip.size());
    zip[middle] = static_cast<char>(zip[middle] ^ 0x5a);
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(zip), zip.size());
    f.close();
    EXPECT_THROW(db::backup_parts::checkPackedUnpacks(m.name, packed), db::DbError);
}

// ServerSpeed: a copy is deflated in pieces side by side; the pieces, one after the other, are the
// one deflated stream of the member, which the archive's reader and another unzip program both
// unpack to the copy byte for byte. A packed file changed on the disk after its pieces were
// inflated again and compared is refused when the backup's archive takes it.
TEST(BackupPacking, ServerSpeedACopyPackedInPiecesUnpacksAsOneStream)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(S("MOVREL_B.sqlite"));
    // Runs that pack well and runs that do not, across the pieces' edges.
    QByteArray bytes;
    quint32 noise = 12345;
    for (int i = 0; i < 300000; ++i) {
        noise = noise * 1103515245u + 12345u;
        bytes.append((i / 5000) % 2 ? static_cast<char>(noise >> 24) : static_cast<char>('a' + (i % 7)));
    }
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    db::backup_parts::setPackingPieceBytes(4096 + 7);
    const QString packed = copy + S(".zip");
    db::backup_parts::PackedMember m;
    try {
        m = db::backup_parts::packMember(S("MOVREL_B.sqlite"), copy, packed);
    } catch (const db::DbError& e) {
        db::backup_parts::setPackingPieceBytes(db::backup_parts::kPackingPieceBytes);
        FAIL() << e.message().toStdString();
    }
    db::backup_parts::setPackingPieceBytes(db::backup_parts::kPackingPieceBytes);
    EXPECT_EQ(m.size, static_cast<quint64>(bytes.size()));
    EXPECT_LT(m.packedSize, m.size);
    const archive_test::Members members = archive_test::readMembers(packed);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_TRUE(members.at(S("MOVREL_B.sqlite")) == bytes);
    EXPECT_NO_THROW(db::backup_parts::checkPackedUnpacks(m.name, packed));
    const QString unzip = QStandardPaths::findExecutable(S("unzip"));
    if (!unzip.isEmpty()) {
        QProcess p;
        p.start(unzip, {S("-p"), packed, S("MOVREL_B.sqlite")});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(p.readAllStandardOutput() == bytes);
    }

    // One packed byte changed: the archive of the backup refuses the member.
    QFile f(packed);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray zip = f.readAll();
    const int middle = 30 + static_cast<int>(m.name.size()) + static_cast<int>(m.packedSize / 2);
    zip[middle] = static_cast<char>(zip[middle] ^ 0x5a);
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(zip), zip.size());
    f.close();
    const QByteArray note("a note\n");
    EXPECT_THROW(db::backup_parts::writeArchive(dir.filePath(S("backup.zip")), note, {m}), db::DbError);
}
