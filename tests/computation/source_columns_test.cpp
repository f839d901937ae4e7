// Each kind of income source declares the columns of its record table once: the catalogue makes
// the table from the declaration, and a database made from the catalogue holds the declared
// columns in their order and types, no more and no fewer, on both engines. A column declared and
// not in the table, or in the table and not declared, is named by the check.

#include "TestEnvironment.h"
#include "TestText.h"

#include "computation/schema/employment_columns.h"
#include "computation/schema/partnership_columns.h"
#include "computation/schema/source_columns.h"
#include "computation/schema/source_kinds.h"
#include "platform/db/db_structure.h"
#include "platform/db/schema.h"

#include <QSet>

#include <functional>
#include <vector>

using namespace testing_support;

namespace {

const schema::Table& catalogued(const source_columns::SourceDeclaration& d)
{
    const schema::Table* t = schema::registry().find(schema::DataSource::MovrelB, QLatin1String(d.table()));
    if (!t)
        throw std::logic_error(std::string("the catalogue has no table ") + d.table());
    return *t;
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
    for (const source_columns::SourceDeclaration* d : source_columns::declarations()) {
        SCOPED_TRACE(d->table());
        const db::TableInfo made = db::describe(conn_, QLatin1String(d->table()));
        QStringList declared, held;
        for (const source_columns::SourceColumn& c : d->columns)
            declared << QStringLiteral("%1 %2").arg(QLatin1String(c.name), db::normalType(source_columns::sqlType(c)));
        for (const db::ColumnInfo& c : made.columns)
            held << QStringLiteral("%1 %2").arg(c.name.toUpper(), c.type);
        EXPECT_EQ(held, declared);
        EXPECT_EQ(made.key, source_columns::keyOf(*d));
        // A row given its first column alone holds each declared default in the others.
        const QString first = QLatin1String(d->columns.front().name);
        conn_.insertRow(QLatin1String(d->table()), {{first, 1}});
        for (const source_columns::SourceColumn& c : d->columns) {
            if (!c.defaultValue)
                continue;
            const QString stored = conn_
                                       .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 1")
                                                   .arg(QLatin1String(c.name), QLatin1String(d->table()), first))
                                       .toString();
            EXPECT_EQ(QStringLiteral("'%1'").arg(stored), QLatin1String(c.defaultValue)) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SourceColumnsMade, MOVREL_ENGINES);

}  // namespace
