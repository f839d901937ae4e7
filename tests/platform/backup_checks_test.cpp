// The values of a backup's database are checked value by value before anything is restored: each
// value that its column cannot take is refused in the same words, naming the first row of the
// table that holds one, whichever thread read the table, and a file's answer is the same read
// alone or beside others.

#include "TestEnvironment.h"
#include "TestText.h"

#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/schema.h"

#include <QFile>

#include <functional>

using namespace testing_support;
using schema::DataSource;

namespace {

struct Place {
    DataSource source = DataSource::MovrelB;
    const schema::Table* table = nullptr;
    const schema::Column* column = nullptr;
};

bool typeIs(const schema::Column& c, const char* type)
{
    return c.type.trimmed().compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

// A literal for the key column `c` of the `n`th row a case writes: one that the engine's quote()
// gives back as it stands.
QString keyLiteral(const schema::Column& c, int n)
{
    if (typeIs(c, "INTEGER") || typeIs(c, "SMALLINT") || typeIs(c, "BIGINT") || typeIs(c, "DOUBLE PRECISION"))
        return QString::number(9000 + n);
    if (typeIs(c, "DATE") || typeIs(c, "TIMESTAMP"))
        return S("'2020-01-%1'").arg(10 + n);
    return S("'k%1'").arg(n);
}

// A table whose rows a case can write (its links not enforced), and the first of
// its other columns that `wanted` takes; a table with a key (`keyed`), of `only` after `after`.
Place placeOf(const std::function<bool(const schema::Column&)>& wanted, bool keyed = false,
              std::optional<DataSource> only = {}, const schema::Table* after = nullptr)
{
    for (DataSource ds : schema::allDataSources()) {
        if (only && ds != *only)
            continue;
        bool past = after == nullptr;
        for (const schema::Table* t : schema::registry().tables(ds)) {
            if (t == after) {
                past = true;
                continue;
            }
            if (!past || (keyed && t->key.isEmpty()))
                continue;
            bool keysPlain = true;
            for (const QString& k : t->key)
                keysPlain = keysPlain && t->column(k) && (t->column(k)->width() == 0 || t->column(k)->width() >= 6);
            if (!keysPlain)
                continue;
            for (const schema::Column& c : t->columns)
                if (!t->key.contains(c.name) && wanted(c))
                    return {ds, t, &c};
        }
    }
    return {};
}

// "INSERT INTO T (KEYS, COLUMN) VALUES (...)" for the `n`th row with `value` (SQL) in the column.
QString insertRow(const Place& p, int n, const QString& value)
{
    QStringList names;
    QStringList values;
    for (const QString& k : p.table->key) {
        names << k;
        values << keyLiteral(*p.table->column(k), n);
    }
    names << p.column->name;
    values << value;
    return S("INSERT INTO %1 (%2) VALUES (%3)").arg(p.table->name, names.join(S(", ")), values.join(S(", ")));
}

// How the check names the `n`th row a case wrote: each value of its key by its first 40
// characters, as a text.
QString rowOf(const Place& p, int n)
{
    QStringList where;
    for (const QString& k : p.table->key) {
        const QString literal = keyLiteral(*p.table->column(k), n);
        where << S("%1 = %2").arg(k, literal.startsWith(QLatin1Char('\'')) ? literal : S("'%1'").arg(literal));
    }
    return where.isEmpty() ? QString() : S(" (in the row %1)").arg(where.join(S(", ")));
}

class SharedSpeedBackupValues : public IsolatedTest {
protected:
    // A new database of `source` at the current structure, with its shipped rows, changed by `sql`.
    QString database(DataSource source, const QStringList& sql, const QString& name = S("db.sqlite"))
    {
        const QString file = path(name);
        QFile::remove(file);
        db::Connection c;
        db::openDatabaseFile(c, file, true);
        schema::createDatabase(c, source);
        c.execute(S("PRAGMA foreign_keys = OFF"));
        for (const QString& s : sql)
            c.execute(s);
        c.close();
        return file;
    }

    // The answer as a text: "(taken)" when there is none.
    std::string answer(DataSource source, const QString& file)
    {
        db::HeldCounts counts;
        return said(db::whyNotRestorable(source, file, std::nullopt, false, counts));
    }
    static std::string said(const std::optional<QString>& why) { return why.value_or(S("(taken)")).toStdString(); }
};

QString repeated(const char* utf8, int times)
{
    return QString::fromUtf8(utf8).repeated(times);
}

TEST_F(SharedSpeedBackupValues, EachValueAColumnCannotTakeIsRefusedInTheSameWords)
{
    const auto smallint = [](const schema::Column& c) { return typeIs(c, "SMALLINT"); };
    const auto integer = [](const schema::Column& c) { return typeIs(c, "INTEGER"); };
    const auto date = [](const schema::Column& c) { return typeIs(c, "DATE"); };
    const auto number = [](const schema::Column& c) { return typeIs(c, "DOUBLE PRECISION"); };
    const auto varchar = [](const schema::Column& c) { return c.width() >= 3 && c.width() <= 100; };
    const auto narrow = [](const schema::Column& c) { return c.width() >= 3 && c.width() <= 17; };
    const auto text = [](const schema::Column& c) { return typeIs(c, "TEXT"); };
    const QString type = S("a value that is not of the column's type %1");
    const QString range = S("a number beyond what the column's type %1 holds");
    const QString noDate = S("a value that is no date");
    const QString width = S("a text longer than the column's %1 characters");
    const QString nul = S("a text with the character U+0000 (NUL), which a database cannot keep: everything after it "
                          "would be lost");
    struct Case {
        const char* what;
        std::function<bool(const schema::Column&)> column;
        // The value, in SQL; %1 stands for the column's width.
        QString value;
        QString says;  // empty: taken; %1 stands for the column's type or width
    };
    const std::vector<Case> cases = {
        {"a text in a SMALLINT", smallint, S("'abc'"), type},
        {"a real in a SMALLINT", smallint, S("1.5"), type},
        {"a blob in a SMALLINT", smallint, S("X'01'"), type},
        {"the largest SMALLINT", smallint, S("32767"), {}},
        {"the smallest SMALLINT", smallint, S("-32768"), {}},
        {"one over the largest SMALLINT", smallint, S("32768"), range},
        {"one under the smallest SMALLINT", smallint, S("-32769"), range},
        {"the largest INTEGER", integer, S("2147483647"), {}},
        {"the smallest INTEGER", integer, S("-2147483648"), {}},
        {"one over the largest INTEGER", integer, S("2147483648"), range},
        {"one under the smallest INTEGER", integer, S("-2147483649"), range},
        {"a text in an INTEGER", integer, S("'12x'"), type},
        {"a NULL in an INTEGER", integer, S("NULL"), {}},
        {"a real in a DOUBLE PRECISION", number, S("1.25"), {}},
        {"an integer in a DOUBLE PRECISION", number, S("7"), {}},
        {"a text in a DOUBLE PRECISION", number, S("'seven'"), type},
        {"a date", date, S("'2021-03-04'"), {}},
        {"a date with its time", date, S("'2021-03-04 10:11:12'"), {}},
        {"a date of 40 characters", date, S("'2021-03-04%1'").arg(QString(30, 'x')), {}},
        {"a date of 41 characters", date, S("'2021-03-04%1'").arg(QString(31, 'x')), noDate},
        {"a text that is no date", date, S("'yesterday'"), noDate},
        {"a date without its leading zero", date, S("'2021-3-04'"), noDate},
        {"a date with a NUL in it", date, S("'2021-0' || char(0) || '3-04'"), noDate},
        {"a number in a DATE", date, S("20210304"), type},
        {"a NULL in a DATE", date, S("NULL"), {}},
        {"an empty text", varchar, S("''"), {}},
        {"a NULL in a VARCHAR", varchar, S("NULL"), {}},
        {"a text exactly at the width", varchar, S("printf('%.*c', %1, 'w')"), {}},
        {"a text one over the width", varchar, S("printf('%.*c', %1 + 1, 'w')"), width},
        {"a non-Latin text exactly at the width", varchar, S("'%1'"), {}},
        {"a non-Latin text one over the width", varchar, S("'%1'"), width},
        // Kept as its text, of one character more than the width.
        {"a number wider than a VARCHAR", narrow, S("1%1"), width},
        {"a blob with a NUL in a VARCHAR", varchar, S("X'410042'"), type},
        {"a NUL in a text", varchar, S("'A' || char(0) || 'B'"), nul},
        {"a NUL in a text over the width", varchar, S("printf('%.*c', %1 + 1, 'w') || char(0)"), width},
        {"a NUL in a text whose characters before it are within the width", varchar,
         S("'w' || char(0) || printf('%.*c', %1 + 1, 'w')"), nul},
        {"a NUL in a TEXT", text, S("'A' || char(0)"), nul},
        {"a blob in a TEXT", text, S("X'00'"), type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Place p = placeOf(c.column);
        // The structure may hold no SMALLINT or TEXT column, whose values then never come to be
        // checked; it holds each of the others.
        const QString what = QString::fromLatin1(c.what);
        if (!p.table && (what.endsWith(S("SMALLINT")) || what.endsWith(S("TEXT"))))
            continue;
        ASSERT_NE(p.table, nullptr);
        const int w = p.column->width();
        QString value = c.value;
        if (value == S("'%1'"))
            value = value.arg(repeated("\xe7\xa8\x8e", QString::fromLatin1(c.what).contains(S("one over")) ? w + 1 : w));
        else if (value.contains(S("%1")))
            value = value.arg(value.startsWith(S("1")) ? QString(w, '0') : QString::number(w));
        const QString file = database(p.source, {insertRow(p, 1, value)});
        const auto why = answer(p.source, file);
        if (c.says.isEmpty()) {
            EXPECT_EQ(why, "(taken)");
            continue;
        }
        const QString verdict = c.says.contains(S("%1")) ? c.says.arg(c.says == width ? QString::number(w) : p.column->type)
                                                         : c.says;
        EXPECT_EQ(why, S("holds %1 in the column %2 of the table %3%4")
                           .arg(verdict, p.column->name, p.table->name, rowOf(p, 1))
                           .toStdString());
    }
}

TEST_F(SharedSpeedBackupValues, OfTwoRowsRefusedTheFirstInTheTablesOrderIsNamed)
{
    const Place p = placeOf([](const schema::Column& c) { return c.width() >= 3; }, true);
    ASSERT_NE(p.table, nullptr);
    // Another column refused in the second row as well: the rows are read in turn, each whole.
    const schema::Column* other = nullptr;
    for (const schema::Column& c : p.table->columns)
        if (&c != p.column && !p.table->key.contains(c.name) && !other && c.width() > 0)
            other = &c;
    QStringList sql = {insertRow(p, 1, S("'A' || char(0)")), insertRow(p, 3, S("'B' || char(0)"))};
    QString expected = S("holds a text with the character U+0000 (NUL), which a database cannot keep: everything after "
                         "it would be lost in the column %1 of the table %2%3")
                           .arg(p.column->name, p.table->name, rowOf(p, 1));
    EXPECT_EQ(answer(p.source, database(p.source, sql)), expected.toStdString());
    if (other) {
        sql << S("UPDATE %1 SET %2 = 'C' || char(0) WHERE %3 = %4")
                   .arg(p.table->name, other->name, p.table->key.front(),
                        keyLiteral(*p.table->column(p.table->key.front()), 3));
        EXPECT_EQ(answer(p.source, database(p.source, sql)), expected.toStdString());
    }
}

TEST_F(SharedSpeedBackupValues, ARefusalReadOnAnotherThreadIsAnsweredInTheTablesOrder)
{
    // A fixture this small is otherwise read on one thread.
    db::setBytesAThreadForTests(1);
    struct Reset {
        ~Reset() { db::setBytesAThreadForTests(std::nullopt); }
    } reset;
    const auto varchar = [](const schema::Column& c) { return c.width() >= 3; };
    const Place first = placeOf(varchar, true);
    ASSERT_NE(first.table, nullptr);
    const Place later = placeOf(varchar, true, first.source, first.table);
    ASSERT_NE(later.table, nullptr);
    // The other table holds its refused value last of many rows, the later one first: the later
    // table's read ends first, and the other table's refusal is still the answer.
    QStringList sql = {S("BEGIN")};
    for (int n = 1; n <= 3000; ++n)
        sql << insertRow(first, 100 + n, S("'fine'"));
    sql << insertRow(first, 5000, S("'A' || char(0)")) << insertRow(later, 1, S("X'00'")) << S("COMMIT");
    const QString both = database(first.source, sql, S("both.sqlite"));
    const QString firstSays = S("holds a text with the character U+0000 (NUL), which a database cannot keep: "
                                "everything after it would be lost in the column %1 of the table %2%3")
                                  .arg(first.column->name, first.table->name, rowOf(first, 5000));
    const QString laterSays = S("holds a value that is not of the column's type %1 in the column %2 of the table %3%4")
                                  .arg(later.column->type, later.column->name, later.table->name, rowOf(later, 1));
    EXPECT_EQ(answer(first.source, both), firstSays.toStdString());
    sql.removeAt(sql.size() - 3);
    const QString laterOnly = database(first.source, sql, S("later.sqlite"));
    EXPECT_EQ(answer(first.source, laterOnly), laterSays.toStdString());

    // Several files read side by side: each answered as it is alone, with its counts.
    const QString good = database(first.source, {}, S("good.sqlite"));
    db::HeldCounts alone;
    ASSERT_EQ(db::whyNotRestorable(first.source, good, std::nullopt, false, alone), std::nullopt);
    EXPECT_GT(alone.tables, 0);
    const std::vector<db::Restorability> answers = db::whyNotRestorable(
        {{first.source, both, std::nullopt, false}, {first.source, good, std::nullopt, false},
         {first.source, laterOnly, std::nullopt, false}, {first.source, path(S("missing.sqlite")), std::nullopt, false}});
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(said(answers[0].why), firstSays.toStdString());
    EXPECT_EQ(said(answers[1].why), "(taken)");
    EXPECT_EQ(answers[1].counts.tables, alone.tables);
    EXPECT_EQ(answers[1].counts.rows, alone.rows);
    EXPECT_EQ(said(answers[2].why), laterSays.toStdString());
    ASSERT_TRUE(answers[3].why.has_value());
    EXPECT_TRUE(answers[3].why->startsWith(S("cannot be read"))) << answers[3].why->toStdString();
}

TEST_F(SharedSpeedBackupValues, TheCountsAreThoseOfEveryRowHeld)
{
    const Place p = placeOf([](const schema::Column& c) { return c.width() >= 3; });
    ASSERT_NE(p.table, nullptr);
    const QString file = database(p.source, {insertRow(p, 1, S("'a'")), insertRow(p, 2, S("'b'")),
                                             S("CREATE TABLE EXTRA_ROWS (A INTEGER)"),
                                             S("INSERT INTO EXTRA_ROWS VALUES (1), (2), (3)")});
    db::Connection c;
    db::openDatabaseFile(c, file);
    qint64 rows = 0;
    int tables = 0;
    for (const QString& t : c.tableNames()) {
        rows += c.scalar(S("SELECT COUNT(*) FROM %1").arg(t)).toLongLong();
        ++tables;
    }
    c.close();
    db::HeldCounts counts;
    ASSERT_EQ(db::whyNotRestorable(p.source, file, std::nullopt, false, counts), std::nullopt);
    EXPECT_EQ(counts.tables, tables);
    EXPECT_EQ(counts.rows, rows);
    // From a server's database, the tables of the structure only.
    ASSERT_EQ(db::whyNotRestorable(p.source, file, std::nullopt, true, counts), std::nullopt);
    EXPECT_EQ(counts.tables, tables - 1);
    EXPECT_EQ(counts.rows, rows - 3);
}

}  // namespace
