// An embedded database file is opened with nothing of its own schema trusted: a view of a file
// brought from elsewhere that reads a virtual table is refused, a CHECK constraint cannot hand
// fts3_tokenizer() a pointer to run (Debian's engine enables that form), and the schema's own
// table is not written around the statements that make the structure; the program's own
// statements work on such a file as on any other.

#include "platform/db/db.h"
#include "platform/db/odbc_dsn.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// A file as another program could have made it, through the engine's own library.
void makeFile(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(DoorsFourSchema, ABroughtFilesSchemaRunsNothingUnsafeAndItsSchemaTableIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brought.sqlite"));
    makeFile(path,
             "CREATE TABLE T (X INTEGER CHECK (fts3_tokenizer('mine', fts3_tokenizer('simple')) IS NOT NULL));"
             "CREATE VIRTUAL TABLE F USING fts4(A);"
             "INSERT INTO F (A) VALUES ('hello');"
             "CREATE VIEW V AS SELECT COUNT(*) AS N FROM F WHERE F MATCH 'hello';");
    db::Connection conn;
    db::openDatabaseFile(conn, path);
    struct Case {
        const char* name;
        QString sql;
        const char* says;
    };
    const Case cases[] = {
        {"a view of a virtual table", QStringLiteral("SELECT N FROM V"), "unsafe use of virtual table"},
        {"a CHECK that hands the tokenizer a pointer", QStringLiteral("INSERT INTO T (X) VALUES (1)"), "fts3tokenize disabled"},
        {"the schema's table written", QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE TABLE T (X INTEGER)' WHERE name = 'T'"),
         "may not be modified"},
    };
    conn.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            if (c.sql.startsWith(QLatin1String("SELECT"))) {
                db::Recordset rs = conn.query(c.sql);
                ADD_FAILURE() << "ran: " << (rs.next() ? rs.text(0).toStdString() : std::string());
            } else {
                conn.execute(c.sql);
                ADD_FAILURE() << "ran";
            }
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(c.says))) << e.description().toStdString();
        }
    }
    // The program's own statements work on such a file as on any other, an index on a term of
    // its own among them.
    conn.execute(QStringLiteral("CREATE TABLE MINE (A INTEGER PRIMARY KEY, B VARCHAR(10))"));
    conn.execute(QStringLiteral("CREATE INDEX MINE_B ON MINE (upper(B))"));
    conn.execute(QStringLiteral("INSERT INTO MINE (A, B) VALUES (1, 'x')"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT B FROM MINE WHERE upper(B) = 'X'")).toString(), QStringLiteral("x"));
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM F WHERE F MATCH 'hello'")).toInt(), 1);
}

}  // namespace
