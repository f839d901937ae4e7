// Each kind of income source declares the columns of its record table once: the catalogue makes
// the table from the declaration, and a database made from the catalogue holds the declared
// columns in their order and types, no more and no fewer, on both engines. A column declared and
// not in the table, or in the table and not declared, is named by the check.

#include "TestEnvironment.h"
#include "TestText.h"

#include "computation/schema/adjusted_columns.h"
#include "computation/schema/employment_columns.h"
#include "computation/schema/partnership_columns.h"
#include "computation/schema/line_columns.h"
#include "computation/schema/line_kinds.h"
#include "computation/schema/other_source_columns.h"
#include "computation/schema/source_columns.h"
#include "computation/schema/source_kinds.h"
#include "platform/db/db_structure.h"
#include "platform/db/schema.h"

#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace testing_support;

namespace {

const schema::Table& catalogued(const char* table,
                                schema::DataSource database = schema::DataSource::MovrelB)
{
    const schema::Table* t = schema::registry().find(database, QLatin1String(table));
    if (!t)
        throw std::logic_error(std::string("the catalogue has no table ") + table + " in " +
                               schema::dsnName(database).toStdString());
    return *t;
}

// The table in the database the declaration names.
const schema::Table& catalogued(const source_columns::SourceDeclaration& d)
{
    return catalogued(d.table(), d.database);
}

// What the check of a declaration against the catalogue finds, the declaration found by its
// table among the records' and the lines' declarations; none when no kind declares the table.
std::optional<QStringList> checked(const char* table)
{
    for (const source_columns::SourceDeclaration* d : source_columns::declarations())
        if (qstrcmp(d->table(), table) == 0)
            return source_columns::differences(*d, catalogued(*d));
    for (const source_columns::LineDeclaration* l : source_columns::lineDeclarations())
        if (qstrcmp(l->table, table) == 0)
            return source_columns::differences(*l, catalogued(table, l->parent->database));
    return std::nullopt;
}

// Each kind of record and each table of its lines whose columns are declared: the catalogue
// makes it as the declaration says.
TEST(SourceColumns, HouseFourEachDeclaredTableIsItsTableInTheCatalogue)
{
    const char* const tables[] = {"INCOME_EMPLOYMENT",      "TAX_INSTALMENT",
                                  "NON_RESIDENT",           "INCOME_OTHERSOURCE",
                                  "INCOME_OS_DIVIDEND",     "INCOME_OS_OTHERS",
                                  "INCOME_OS_RENTAL",       "INCOME_OS_RENTAL_DE",
                                  "INCOME_OS_SEC110",       "INCOME_EMPLOYMENT2",
                                  "INCOME_EMP_RECEIPT",     "INCOME_EMP_RECEIPT_DET",
                                  "INCOME_EMP_GRATUITY",    "INCOME_EMP_TA",
                                  "INCOME_EMP_BENEFIT",     "INCOME_EMP_BENEFIT_DET",
                                  "INCOME_EMP_ACCOM",       "INCOME_PARTNERSHIP",
                                  "INCOME_PARTNERSHIP_CLAIM", "INCOME_ADJUSTED",
                                  "INCOME_ADJ_NON_ALLOW_LOSS", "INCOME_ADJ_NON_TAXABLE_INCOME",
                                  "INCOME_ADJ_DETAILS",     "INCOME_ADJ_FURTHER",
                                  "PROFIT_LOSS_ACCOUNT",    "BALANCE_SHEET",
                                  "OPENING_BALANCE",        "OPENING_BALANCE_DE",
                                  "P_BALANCE_SHEET"};
    for (const char* table : tables) {
        SCOPED_TRACE(table);
        const std::optional<QStringList> found = checked(table);
        ASSERT_TRUE(found) << "no declaration of " << table;
        EXPECT_TRUE(found->isEmpty()) << found->join(QLatin1Char('\n')).toStdString();
    }
    QStringList declared;
    for (const source_columns::SourceDeclaration* d : source_columns::declarations())
        declared << QLatin1String(d->table());
    for (const source_columns::LineDeclaration* l : source_columns::lineDeclarations())
        declared << QLatin1String(l->table);
    EXPECT_EQ(declared.removeDuplicates(), 0) << "a table declared twice";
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
                    .contains(S("INCOME_ADJ_FURTHER is declared without the key of its record, ADJ_KEY, first")));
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

// The check of a table of lines: a column missing either way, another width, and a key of its own.
TEST(SourceColumns, HouseFourALineColumnDeclaredInOneAndNotTheOtherIsNamed)
{
    const source_columns::LineDeclaration& vouchers = source_columns::kOtherSourceSec110;
    struct Case {
        const char* what;
        std::function<void(schema::Table&)> change;
        QString named;
    };
    const std::vector<Case> cases = {
        {"the table without a declared column",
         [](schema::Table& t) {
             std::erase_if(t.columns, [](const schema::Column& c) { return c.name == S("SEC_GROSS"); });
         },
         S("INCOME_OS_SEC110.SEC_GROSS is declared, and the table has no such column")},
        {"a column in the table the declaration lacks",
         [](schema::Table& t) {
             t.columns.push_back({S("SEC_NOTE"), S("TEXT")});
         },
         S("INCOME_OS_SEC110.SEC_NOTE is in the table, and not declared")},
        {"another width",
         [](schema::Table& t) {
             for (schema::Column& c : t.columns)
                 if (c.name == S("SEC_RECEIPTNO"))
                     c.type = S("VARCHAR(255)");
         },
         S("INCOME_OS_SEC110.SEC_RECEIPTNO is declared as VARCHAR(30), and the table makes it VARCHAR(255)")},
        {"a key of its own", [](schema::Table& t) { t.key = {S("SEC_KEY")}; },
         S("INCOME_OS_SEC110 is declared without a key of its own, and the table is keyed by SEC_KEY")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schema::Table table = catalogued(vouchers.table);
        c.change(table);
        const QStringList found = source_columns::differences(vouchers, table);
        EXPECT_EQ(found, QStringList{c.named}) << found.join(QLatin1Char('\n')).toStdString();
    }
}

// The other-source columns that the computation and the forms name apart from the declaration's
// figures are columns the declaration has.
TEST(SourceColumns, HouseFourTheOtherSourceColumnsNamedApartAreDeclared)
{
    std::vector<const char*> named(std::begin(source_columns::kOtherSourceGrossColumns),
                                   std::end(source_columns::kOtherSourceGrossColumns));
    named.push_back(source_columns::os::kGrossDividend);
    named.push_back(source_columns::os::kSec4ARental);
    for (const char* name : named)
        EXPECT_NO_THROW((void)source_columns::column(source_columns::kOtherSource, name)) << name;
}

// The partnership record and its claims against their tables, changed one way each: a column
// declared and not made, a default the table does not give, and the claims given a key.
TEST(SourceColumns, HouseFourThePartnershipDeclarationsAreCheckedAgainstTheirTables)
{
    struct Case {
        const char* what;
        const source_columns::SourceDeclaration& declared;
        std::function<void(schema::Table&)> change;
        QString named;
    };
    const std::vector<Case> cases = {
        {"a declared column not made", source_columns::kPartnership,
         [](schema::Table& t) {
             std::erase_if(t.columns, [](const schema::Column& c) { return c.name == S("PS_EA_YEAR_SHARE"); });
         },
         S("INCOME_PARTNERSHIP.PS_EA_YEAR_SHARE is declared, and the table has no such column")},
        {"a default the table does not give", source_columns::kPartnership,
         [](schema::Table& t) {
             for (schema::Column& c : t.columns)
                 if (c.name == S("PS_GIFT_3"))
                     c.defaultValue.clear();
         },
         S("INCOME_PARTNERSHIP.PS_GIFT_3 is declared with the default '0', and the table gives it none")},
        {"a default the declaration lacks", source_columns::kPartnership,
         [](schema::Table& t) {
             for (schema::Column& c : t.columns)
                 if (c.name == S("PS_LINKED_CP30"))
                     c.defaultValue = S("''");
         },
         S("INCOME_PARTNERSHIP.PS_LINKED_CP30 is declared with the default none, and the table gives it ''")},
        {"a claim column not declared", source_columns::kPartnershipClaim,
         [](schema::Table& t) {
             t.columns.push_back({S("PNC_NOTE"), S("VARCHAR(255)")});
         },
         S("INCOME_PARTNERSHIP_CLAIM.PNC_NOTE is in the table, and not declared")},
        {"the claims keyed", source_columns::kPartnershipClaim, [](schema::Table& t) { t.key = {S("PNC_LINE")}; },
         S("INCOME_PARTNERSHIP_CLAIM is declared keyed by nothing, and the table is keyed by PNC_LINE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schema::Table table = catalogued(c.declared);
        EXPECT_TRUE(source_columns::differences(c.declared, table).isEmpty());
        c.change(table);
        const QStringList found = source_columns::differences(c.declared, table);
        EXPECT_EQ(found, QStringList{c.named}) << found.join(QLatin1Char('\n')).toStdString();
    }
}

class SourceColumnsMade : public FreshMainDatabaseTest {};

TEST_P(SourceColumnsMade, HouseFourAMadeDatabaseHoldsEveryDeclaredColumnAndNoOther)
{
    // A fresh database of each other data source a declaration names (the partnership
    // database's balance sheet), made as the main one is.
    std::vector<std::unique_ptr<PgScratchDatabase>> scratch;  // outlive their connections
    std::map<schema::DataSource, std::unique_ptr<db::Connection>> others;
    const auto databaseOf = [&](schema::DataSource ds) -> db::Connection& {
        if (ds == schema::DataSource::MovrelB)
            return conn_;
        std::unique_ptr<db::Connection>& c = others[ds];
        if (!c) {
            c = std::make_unique<db::Connection>();
            if (GetParam() == Engine::PostgreSQL) {
                scratch.push_back(std::make_unique<PgScratchDatabase>(*testPgServer()));
                c->open(scratch.back()->connectionText());
            } else {
                c->open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(schema::fileName(ds))));
            }
            schema::createDatabase(*c, ds);
        }
        return *c;
    };
    // The table of that name holds the columns in their order and types, keyed by `key` (none
    // for a table of lines).
    const auto expectMade = [&](schema::DataSource ds, const char* table,
                                std::span<const source_columns::SourceColumn> columns, const QStringList& key) {
        SCOPED_TRACE(table);
        db::Connection& conn = databaseOf(ds);
        const db::TableInfo made = db::describe(conn, QLatin1String(table));
        QStringList declared, held;
        for (const source_columns::SourceColumn& c : columns)
            declared << QStringLiteral("%1 %2").arg(QLatin1String(c.name), db::normalType(source_columns::sqlType(c)));
        for (const db::ColumnInfo& c : made.columns)
            held << QStringLiteral("%1 %2").arg(c.name.toUpper(), c.type);
        EXPECT_EQ(held, declared);
        EXPECT_EQ(made.key, key);
        // A row given its first column (and its key, where that stands elsewhere) alone holds each
        // declared default in the others.
        const QString first = QLatin1String(columns.front().name);
        db::Row row{{first, 1}};
        if (!key.isEmpty() && key.front() != first)
            row.push_back({key.front(), 1});
        conn.insertRow(QLatin1String(table), row);
        for (const source_columns::SourceColumn& c : columns) {
            if (!c.defaultValue)
                continue;
            const QString stored = conn
                                       .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
                                                   .arg(QLatin1String(c.name), QLatin1String(table), first))
                                       .toString();
            EXPECT_EQ(QStringLiteral("'%1'").arg(stored), QLatin1String(c.defaultValue)) << c.name;
        }
    };
    for (const source_columns::SourceDeclaration* d : source_columns::declarations())
        expectMade(d->database, d->table(), d->columns, source_columns::keyOf(*d));
    for (const source_columns::LineDeclaration* l : source_columns::lineDeclarations())
        expectMade(l->parent->database, l->table, l->columns, {});
}

INSTANTIATE_TEST_SUITE_P(Engines, SourceColumnsMade, MOVREL_ENGINES);

}  // namespace
