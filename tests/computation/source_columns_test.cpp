// Each kind of income source declares the columns of its record table once: the catalogue makes
// the table from the declaration, and a database made from the catalogue holds the declared
// columns in their order and types, no more and no fewer, on both engines. A column declared and
// not in the table, or in the table and not declared, is named by the check.

#include "TestEnvironment.h"
#include "TestText.h"

#include "computation/schema/adjusted_columns.h"
#include "computation/schema/employment_columns.h"
#include "computation/schema/source_columns.h"
#include "computation/schema/source_kinds.h"
#include "computation/schema/source_lines.h"
#include "platform/db/db_structure.h"
#include "platform/db/schema.h"

#include <QSet>

#include <functional>
#include <span>
#include <vector>

using namespace testing_support;

namespace {

const schema::Table& catalogued(const char* table)
{
    const schema::Table* t = schema::registry().find(schema::DataSource::MovrelB, QLatin1String(table));
    if (!t)
        throw std::logic_error(std::string("the catalogue has no table ") + table);
    return *t;
}

const schema::Table& catalogued(const source_columns::SourceDeclaration& d)
{
    return catalogued(d.table());
}

// Every declared table, a record's or a line table's: its name, key and columns.
struct Declared {
    const char* table;
    const char* key;  // none for a line table
    std::span<const source_columns::SourceColumn> columns;
};

std::vector<Declared> everyDeclaredTable()
{
    std::vector<Declared> all;
    for (const source_columns::SourceDeclaration* d : source_columns::declarations())
        all.push_back({d->table(), d->record.key, d->columns});
    for (const source_columns::LineDeclaration* d : source_columns::lineDeclarations())
        all.push_back({d->table, nullptr, d->columns});
    return all;
}

TEST(SourceColumns, HouseFourEveryKindsDeclarationIsItsTableInTheCatalogue)
{
    ASSERT_FALSE(source_columns::declarations().empty());
    for (const source_columns::SourceDeclaration* d : source_columns::declarations()) {
        const QStringList found = source_columns::differences(*d, catalogued(*d));
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
        // Every figure a column feeds is fed by one column of the kind.
        QSet<int> fed;
        for (const source_columns::SourceColumn& c : d->columns)
            if (c.feeds != source_columns::Feeds::Nothing) {
                EXPECT_FALSE(fed.contains(int(c.feeds)))
                    << d->table() << " feeds a figure twice, again from " << c.name;
                fed.insert(int(c.feeds));
            }
    }
    for (const source_columns::LineDeclaration* d : source_columns::lineDeclarations()) {
        const QStringList found = source_columns::differences(*d, catalogued(d->table));
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

// The kinds whose columns are declared, each checked against the catalogue above: a kind that
// loses its declaration (or a table that loses its kind's) fails here by name.
TEST(SourceColumns, HouseFourTheIncomeKindsTablesAreDeclared)
{
    QStringList declared;
    for (const Declared& d : everyDeclaredTable())
        declared << QLatin1String(d.table);
    for (const char* table :
         {"INCOME_EMPLOYMENT", "TAX_INSTALMENT", "NON_RESIDENT", "INCOME_ADJUSTED", "INCOME_ADJ_NON_ALLOW_LOSS",
          "INCOME_ADJ_NON_TAXABLE_INCOME", "INCOME_ADJ_DETAILS", "INCOME_ADJ_FURTHER", "PROFIT_LOSS_ACCOUNT",
          "BALANCE_SHEET", "OPENING_BALANCE", "OPENING_BALANCE_DE"})
        EXPECT_TRUE(declared.contains(QLatin1String(table))) << table << " has no declaration of its columns";
    EXPECT_EQ(declared.removeDuplicates(), 0) << "a table declared twice";
}

// The check of a line table: it has no key of its own and carries its record's key.
TEST(SourceColumns, HouseFourALineTableThatDiffersFromItsDeclarationIsNamed)
{
    const source_columns::LineDeclaration& lines = source_columns::kFurtherDeductionLines;
    struct Case {
        const char* what;
        std::function<void(schema::Table&)> change;
        QStringList named;
    };
    const std::vector<Case> cases = {
        {"as declared", [](schema::Table&) {}, {}},
        {"a key of its own",
         [](schema::Table& t) { t.key = {S("ADJD_ID")}; },
         {S("INCOME_ADJ_FURTHER is declared without a key of its own, and the table is keyed by ADJD_ID")}},
        {"without the record's key",
         [](schema::Table& t) {
             std::erase_if(t.columns, [](const schema::Column& c) { return c.name == S("ADJ_KEY"); });
         },
         {S("INCOME_ADJ_FURTHER.ADJ_KEY is declared, and the table has no such column")}},
        {"an amount of another type",
         [](schema::Table& t) {
             for (schema::Column& c : t.columns)
                 if (c.name == S("ADJD_AMOUNT"))
                     c.type = S("VARCHAR(25)");
         },
         {S("INCOME_ADJ_FURTHER.ADJD_AMOUNT is declared as TEXT, and the table makes it VARCHAR(25)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schema::Table table = catalogued(lines.table);
        c.change(table);
        const QStringList found = source_columns::differences(lines, table);
        EXPECT_EQ(found, c.named) << found.join(QLatin1Char('\n')).toStdString();
    }
    // A declaration that forgets the column of its record's key.
    const std::vector<source_columns::SourceColumn> withoutParent(lines.columns.begin() + 1, lines.columns.end());
    source_columns::LineDeclaration forgetful = lines;
    forgetful.columns = withoutParent;
    EXPECT_TRUE(source_columns::differences(forgetful, catalogued(lines.table))
                    .contains(S("INCOME_ADJ_FURTHER declares no column ADJ_KEY for its record's key")));
}

// The check against a table that differs from the declaration by one column, each way.
TEST(SourceColumns, HouseFourAColumnDeclaredInOneAndNotTheOtherIsNamed)
{
    const source_columns::SourceDeclaration& employment = source_columns::kEmployment;
    const std::vector<source_columns::SourceColumn> declaredWithout(employment.columns.begin(),
                                                                    employment.columns.end() - 1);
    struct Case {
        const char* what;
        std::function<void(schema::Table&)> change;
        bool lastUndeclared;  // the declaration without its last column
        QString named;
    };
    const std::vector<Case> cases = {
        {"the table without a declared column",
         [](schema::Table& t) {
             std::erase_if(t.columns, [](const schema::Column& c) { return c.name == S("EI_GROSS"); });
         },
         false, S("INCOME_EMPLOYMENT.EI_GROSS is declared, and the table has no such column")},
        {"a column in the table the declaration lacks",
         [](schema::Table& t) {
             t.columns.push_back({S("EI_BONUS"), S("TEXT")});
         },
         false, S("INCOME_EMPLOYMENT.EI_BONUS is in the table, and not declared")},
        {"the declaration without a column of the table", [](schema::Table&) {}, true,
         S("INCOME_EMPLOYMENT.EI_YE_DATE is in the table, and not declared")},
        {"a column of another type",
         [](schema::Table& t) {
             for (schema::Column& c : t.columns)
                 if (c.name == S("EI_SCHEDULE1"))
                     c.type = S("TEXT");
         },
         false, S("INCOME_EMPLOYMENT.EI_SCHEDULE1 is declared as VARCHAR(25), and the table makes it TEXT")},
        {"another key", [](schema::Table& t) { t.key = {S("EI_YA")}; }, false,
         S("INCOME_EMPLOYMENT is declared keyed by EI_KEY, and the table is keyed by EI_YA")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schema::Table table = catalogued(employment);
        c.change(table);
        source_columns::SourceDeclaration declared = employment;
        if (c.lastUndeclared)
            declared.columns = declaredWithout;
        const QStringList found = source_columns::differences(declared, table);
        EXPECT_EQ(found, QStringList{c.named}) << found.join(QLatin1Char('\n')).toStdString();
    }
}

class SourceColumnsMade : public FreshMainDatabaseTest {};

TEST_P(SourceColumnsMade, HouseFourAMadeDatabaseHoldsEveryDeclaredColumnAndNoOther)
{
    for (const Declared& d : everyDeclaredTable()) {
        SCOPED_TRACE(d.table);
        const db::TableInfo made = db::describe(conn_, QLatin1String(d.table));
        QStringList declared, held;
        for (const source_columns::SourceColumn& c : d.columns)
            declared << QStringLiteral("%1 %2").arg(QLatin1String(c.name), db::normalType(source_columns::sqlType(c)));
        for (const db::ColumnInfo& c : made.columns)
            held << QStringLiteral("%1 %2").arg(c.name.toUpper(), c.type);
        EXPECT_EQ(held, declared);
        EXPECT_EQ(made.key, d.key ? QStringList{QLatin1String(d.key)} : QStringList{});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SourceColumnsMade, MOVREL_ENGINES);

}  // namespace
