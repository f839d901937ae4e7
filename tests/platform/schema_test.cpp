#include "TestEnvironment.h"

#include "platform/schema.h"

using namespace testing_support;

namespace {

TEST(SchemaRegistry, RefusesDefinitionsThatCannotBeCreatedEverywhere)
{
    schema::Registry r;
    r.table(schema::DataSource::MovrelB, 1, QStringLiteral("T_OK"), QStringLiteral("K"), {{"K", "INTEGER"}, {"V", "VARCHAR(5)"}});
    EXPECT_THROW(r.table(schema::DataSource::MovrelB, 1, QStringLiteral("T_OK"), {}, {{"K", "INTEGER"}}), std::logic_error);
    EXPECT_THROW(r.table(schema::DataSource::MovrelB, 1, QStringLiteral("T_MEMO"), {}, {{"K", "MEMO"}}), std::logic_error);
    EXPECT_THROW(r.table(schema::DataSource::MovrelB, 1, QStringLiteral("T_KEY"), QStringLiteral("X"), {{"K", "INTEGER"}}), std::logic_error);
    // The same name in another data source is another table.
    r.table(schema::DataSource::MovrelP, 36, QStringLiteral("T_OK"), {}, {{"K", "INTEGER"}});
    EXPECT_EQ(r.find(schema::DataSource::MovrelB, QStringLiteral("t_ok"))->column(QStringLiteral("V"))->width(), 5);
    EXPECT_EQ(schema::createTableSql(*r.find(schema::DataSource::MovrelB, QStringLiteral("T_OK"))),
              QStringLiteral("CREATE TABLE T_OK (K INTEGER NOT NULL, V VARCHAR(5), PRIMARY KEY (K))"));
}

// Every data source's tables and shipped rows, created on the database kind given.
void expectWholeSchema(const std::function<QString(schema::DataSource)>& connectionText)
{
    for (schema::DataSource ds : schema::allDataSources()) {
        SCOPED_TRACE(schema::dsnName(ds).toStdString());
        db::Connection conn;
        conn.open(connectionText(ds));
        schema::createDatabase(conn, ds);
        QStringList present;
        for (const QString& t : conn.tableNames())
            present << t.toUpper();
        for (const schema::Table* t : schema::registry().tables(ds)) {
            EXPECT_TRUE(present.contains(t->name)) << t->name.toStdString();
            QStringList columns;
            for (const QString& c : conn.columnNames(t->name))
                columns << c.toUpper();
            QStringList expected;
            for (const schema::Column& c : t->columns)
                expected << c.name;
            EXPECT_EQ(columns, expected) << t->name.toStdString();  // order matters to readers by position
        }
    }
}

class SchemaTest : public IsolatedTest {};

TEST_F(SchemaTest, EveryDataSourceIsCreatedOnTheEmbeddedDatabase)
{
    expectWholeSchema([&](schema::DataSource ds) {
        return QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(schema::fileName(ds)));
    });
}

TEST_F(SchemaTest, EveryDataSourceIsCreatedOnPostgreSQL)
{
    MOVREL_REQUIRE_PG(server);
    std::vector<std::unique_ptr<PgScratchDatabase>> dbs;
    expectWholeSchema([&](schema::DataSource) {
        dbs.push_back(std::make_unique<PgScratchDatabase>(server));
        return dbs.back()->connectionText();
    });
}

}  // namespace
