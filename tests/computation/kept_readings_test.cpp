// What a load keeps of what it read or worked out once: the rows of its queries by statement and
// values, a stored row's columns by the row's shape, and the amounts of the working record's
// cells by the text they hold.

#include "TestText.h"
#include "engine_fixture.h"

#include "computation/ComputationRecord.h"
#include "computation/engine/figure_catalog.h"
#include "computation/engine/gift_lines.h"
#include "computation/engine/load_reads.h"
#include "computation/engine/loading_util.h"
#include "computation/engine/statutory_util.h"
#include "law/year.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace engine_test;
using computation::loading::QueryKey;
using computation::loading::QueryKeyHash;

// Two reads share their rows only when they are the same query: the same connection, the same
// statement and the same values of the same types (a key 1 and a text "1" are not, nor are a
// NULL and an empty text).
TEST(KeptReadings, AQueryIsTheSameOnlyWithTheSameConnectionStatementAndTypedValues)
{
    db::Connection one;
    db::Connection other;
    const QString sql = S("SELECT * FROM TAX_GIFTS WHERE TC_KEY = ?");
    // The same text held apart from the constant, as a statement made anew would be.
    const QString sameText = QString(sql.constData(), sql.size());
    struct Case {
        const char* what;
        QueryKey a;
        QueryKey b;
        bool same;
    };
    const std::vector<Case> cases = {
        {"the same statement and key", {one, sql, {qint64(7)}}, {one, sameText, {qint64(7)}}, true},
        {"another key", {one, sql, {qint64(7)}}, {one, sql, {qint64(8)}}, false},
        {"a key and its text", {one, sql, {qint64(1)}}, {one, sql, {S("1")}}, false},
        {"a whole number of another width", {one, sql, {1}}, {one, sql, {qint64(1)}}, false},
        {"a NULL and an empty text", {one, sql, {db::Null()}}, {one, sql, {S("")}}, false},
        {"the same texts", {one, sql, {S("2010"), S("A1")}}, {one, sql, {S("2010"), QString(S("A1"))}}, true},
        {"a value fewer", {one, sql, {S("2010"), S("A1")}}, {one, sql, {S("2010")}}, false},
        {"another connection", {one, sql, {qint64(7)}}, {other, sql, {qint64(7)}}, false},
        {"another statement", {one, sql, {qint64(7)}}, {one, sql + S(" ORDER BY TCG_KEY"), {qint64(7)}}, false},
        {"the same number", {one, sql, {1.5}}, {one, sql, {1.5}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.same) << c.what;
        if (c.same) {
            EXPECT_EQ(QueryKeyHash{}(c.a), QueryKeyHash{}(c.b)) << c.what;
        }
    }
}

// A statement's key is found by its text wherever the text lies: the hash of a text is kept by
// where its characters lie, and a text made, dropped and made anew with other characters (as
// often as the kept hashes are many, and more) still finds the keys of its own text, and only
// those; statements that end alike but begin otherwise are different queries.
TEST(KeptReadings, SharedSpeedAStatementsKeyIsFoundByItsTextWhereverTheTextLies)
{
    db::Connection conn;
    for (int i = 0; i < 600; ++i) {
        const QString number = QString::number(i % 50);
        const QString first = S("SELECT * FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_LINENO = ") + number;
        const QString again = S("SELECT * FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_LINENO = ") + number;
        const QString otherStart = S("SELECT * FROM TAX_REBAT WHERE TC_KEY = ? AND TCG_LINENO = ") + number;
        ASSERT_EQ(first.size(), otherStart.size());
        const QueryKey a(conn, first, {qint64(i)});
        const QueryKey b(conn, again, {qint64(i)});
        const QueryKey c(conn, otherStart, {qint64(i)});
        EXPECT_TRUE(a == b) << i;
        EXPECT_EQ(QueryKeyHash{}(a), QueryKeyHash{}(b)) << i;
        EXPECT_FALSE(a == c) << i;
        // A text of the same length, made where a dropped one may have lain.
        const QueryKey d(conn, S("SELECT * FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_LINENO = ") + number,
                         {qint64(i)});
        EXPECT_TRUE(a == d) << i;
        EXPECT_EQ(QueryKeyHash{}(a), QueryKeyHash{}(d)) << i;
    }
    // The same statement found by its constant and by a copy of its characters, with texts bound
    // that are shared or held apart.
    const QString sql = S("SELECT * FROM TAX_RELIEF WHERE TC_KEY = ?");
    const QString year = S("2010");
    const QueryKey constant(conn, sql, {year});
    const QueryKey copy(conn, QString(sql.constData(), sql.size()), {QString(year.constData(), year.size())});
    EXPECT_TRUE(constant == copy);
    EXPECT_EQ(QueryKeyHash{}(constant), QueryKeyHash{}(copy));
    EXPECT_FALSE(constant == QueryKey(conn, sql, {S("2011")}));
}

// Rows of different shapes give each figure the place its column has in them, however the
// shapes follow one another (more of them than are kept at once among them).
TEST_F(EngineTest, AStoredRowsColumnsAreFoundForItsOwnShape)
{
    const qint64 key = update(S("2010"), S("SG1001"));
    const QStringList shapes = {
        S("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY = ?"),
        S("SELECT TC_KEY, TC_YA, TC_REF_NO FROM TAX_COMPUTATION WHERE TC_KEY = ?"),
        S("SELECT TC_REF_NO, TC_YA, TC_KEY FROM TAX_COMPUTATION WHERE TC_KEY = ?"),
        S("SELECT TC_YA FROM TAX_COMPUTATION WHERE TC_KEY = ?"),
        S("SELECT tc_ref_no, TC_KEY FROM TAX_COMPUTATION WHERE TC_KEY = ?"),
        S("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_KEY = ?"),
    };
    const computation::FigureCatalog& catalog = computation::figureCatalog();
    for (int round = 0; round < 2; ++round) {
        for (const QString& sql : shapes) {
            const db::Recordset rs = db().query(sql, {key});
            const std::shared_ptr<const std::vector<int>> at = catalog.columnsIn(rs);
            ASSERT_EQ(static_cast<int>(at->size()), catalog.size()) << qPrintable(sql);
            for (int i = 0; i < catalog.size(); ++i) {
                const QString& column = catalog.at(i).column;
                EXPECT_EQ((*at)[static_cast<size_t>(i)], column.isEmpty() ? -1 : rs.columnIndex(column))
                    << qPrintable(sql) << " " << qPrintable(column);
            }
        }
    }
}

// A cell read as an amount and then changed, in place or by another text, reads as what it holds
// now; a blank or unreadable cell holds no amount.
TEST_F(EngineTest, AWorkingRecordsCellReadsAsTheTextItHoldsNow)
{
    const auto ws = blank(S("2010"));
    QString& cell = ws->gCurComputation.ReliefRows[3][computation::ComputationRecord::Amount];
    cell = S("100");
    EXPECT_EQ(ws->amountOfText(cell), 100.0);
    cell[0] = QLatin1Char('2');
    EXPECT_EQ(ws->amountOfText(cell), 200.0);
    cell.append(QLatin1Char('5'));
    EXPECT_EQ(ws->amountOfText(cell), 2005.0);
    const QString copy = cell;
    EXPECT_EQ(ws->amountOfText(copy), 2005.0);
    cell.chop(1);
    EXPECT_EQ(ws->amountOfText(cell), 200.0);
    EXPECT_EQ(ws->amountOfText(copy), 2005.0);
    for (const char* none : {"", "   ", "abc", "1e5"}) {
        cell = QString::fromLatin1(none);
        EXPECT_FALSE(ws->amountOfText(cell).has_value()) << none;
    }
    cell = S("(1,250.50)");
    EXPECT_EQ(ws->amountOfText(cell), -1250.5);
}

// A cell read by the place of its column, found once for all the rows, reads as the same cell
// read by the column's name: NULL, whole and real numbers, texts that are numbers, that are not,
// and an empty text.
TEST_F(EngineTest, SharedSpeedACellReadByItsPlaceReadsAsByItsName)
{
    struct Case {
        const char* what;
        const char* expression;
    };
    const std::vector<Case> cases = {
        {"NULL", "NULL"},
        {"a whole number", "7"},
        {"a negative whole number", "-12"},
        {"a real number", "2.5"},
        {"a negative real number", "-3.75"},
        {"a text of a whole number", "'12'"},
        {"a text of a number with a fraction", "'12.7'"},
        {"a text that is no number", "'abc'"},
        {"an empty text", "''"},
        {"a text with a thousands separator", "'1,234.50'"},
        {"a text with blanks around a number", "' 42 '"},
        {"a text with an exponent", "'1e5'"},
        {"a text in hexadecimal", "'0x1A'"},
        {"a negative text with a fraction", "'-7.25'"},
    };
    for (const Case& c : cases) {
        db::Recordset rs = db().query(S("SELECT 1 AS FIRST, %1 AS CELL").arg(QLatin1String(c.expression)));
        ASSERT_TRUE(rs.next()) << c.what;
        const int at = computation::loading::requiredColumn(rs, S("CELL"));
        EXPECT_EQ(at, 1) << c.what;
        EXPECT_EQ(computation::loading::integerAt(rs, at), rs.integer(S("CELL"))) << c.what;
        EXPECT_EQ(computation::loading::integerAt(rs, at, -1), rs.integer(S("CELL"), -1)) << c.what;
        EXPECT_EQ(computation::loading::numberAt(rs, at), rs.number(S("CELL"))) << c.what;
        EXPECT_EQ(rs.text(at), rs.text(S("CELL"))) << c.what;
    }
    // A column the rows lack fails as reading it by its name does, and so does a read past the rows.
    db::Recordset rs = db().query(S("SELECT 1 AS FIRST"));
    ASSERT_TRUE(rs.next());
    EXPECT_THROW((void)computation::loading::requiredColumn(rs, S("MISSING")), db::DbError);
    EXPECT_THROW((void)computation::loading::numberAt(rs, 1), db::DbError);
    EXPECT_FALSE(rs.next());
    EXPECT_THROW((void)computation::loading::numberAt(rs, 0), db::DbError);
    EXPECT_THROW((void)computation::loading::integerAt(rs, 0), db::DbError);
}

// A figure reads as its text: blank (empty or nothing but white space) is no number and is what
// the blank guard replaces, a number with blanks around it is a number, a text that is no number
// is none and is left by the blank guard.
TEST_F(EngineTest, SharedSpeedAFigureReadsAsTheTextItHolds)
{
    struct Case {
        const char* text;
        bool number;
        double value;
        bool blank;
    };
    const std::vector<Case> cases = {
        {"", false, 0, true},         {" ", false, 0, true},         {"\t \n", false, 0, true},
        {"0", true, 0, false},        {" 12 ", true, 12, false},     {"1,234.50", true, 1234.5, false},
        {"(500)", true, -500, false}, {"abc", false, 0, false},      {" x ", false, 0, false},
        {"1e5", false, 0, false},     {"-0.25", true, -0.25, false},
    };
    const auto ws = blank(S("2010"));
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        ws->set(computation::Fig::txtSec4A, text);
        EXPECT_EQ(ws->isNumber(computation::Fig::txtSec4A), c.number) << c.text;
        EXPECT_EQ(ws->number(computation::Fig::txtSec4A), c.value) << c.text;
        ws->blankGuard(computation::Fig::txtSec4A);
        EXPECT_EQ(ws->text(computation::Fig::txtSec4A), c.blank ? S("0") : text) << c.text;
    }
}

// The reads of a stored line that find each column once read as the reads by its name did: the
// amount of a column, a line's note and amount, a whole amount that must be one, and the records
// of a group; a column the rows lack, and a read past the rows, fail with the same message, and
// a set of no rows looks for no column.
TEST_F(EngineTest, SharedSpeedAColumnFoundOnceReadsAsTheReadsByItsName)
{
    namespace loading = computation::loading;
    const auto failure = [](const auto& read) -> QString {
        try {
            read();
        } catch (const db::DbError& e) {
            return S("db: ") + e.description();
        } catch (const computation::ComputationError& e) {
            return S("computation: ") + e.description();
        }
        return S("none");
    };
    for (const char* expression : {"NULL", "'0'", "''", "'  '", "'1,234.50'", "'abc'", "'(12)'", "7", "2.5"}) {
        SCOPED_TRACE(expression);
        db::Recordset rs =
            db().query(S("SELECT %1 AS CELL, 'note' AS NOTE, NULL AS NONE").arg(QLatin1String(expression)));
        ASSERT_TRUE(rs.next());
        // By name, as the reads were made before.
        std::optional<double> byName;
        if (!rs.isNull(S("CELL"))) {
            bool ok = false;
            const double v = amount::parse(rs.text(S("CELL")), &ok);
            if (ok && !rs.text(S("CELL")).trimmed().isEmpty())
                byName = v;
        }
        EXPECT_EQ(loading::amountOf(rs, "CELL"), byName);
        computation::NoteAmountLabel row = {S("kept note"), S("kept amount"), S("label")};
        loading::readNoteAndAmount(row, rs, "NONE", "CELL");
        EXPECT_EQ(row[computation::ComputationRecord::Note], S("kept note"));
        EXPECT_EQ(row[computation::ComputationRecord::Amount],
                  rs.isNull(S("CELL")) ? S("kept amount") : rs.text(S("CELL")));
        loading::readNoteAndAmount(row, rs, "NOTE", "NONE");
        EXPECT_EQ(row[computation::ComputationRecord::Note], S("note"));
        QString whole;
        const QString failed = failure([&] { whole = computation::statutory::storedWhole(rs, "CELL"); });
        if (rs.isNull(S("CELL")))
            EXPECT_EQ(failed, S("computation: Type mismatch: CELL holds \"Null\", which is not an amount"));
        else if (byName)
            EXPECT_EQ(whole, amount::formatWhole(*byName));
        else
            EXPECT_EQ(failed,
                      S("computation: Type mismatch: CELL holds \"%1\", which is not an amount").arg(rs.text(S("CELL"))));
        // The same failures as the reads by name.
        const QString missing = failure([&] { (void)rs.isNull(S("MISSING")); });
        EXPECT_NE(missing, S("none"));
        EXPECT_EQ(failure([&] { (void)loading::amountOf(rs, "MISSING"); }), missing);
        EXPECT_EQ(failure([&] { (void)computation::statutory::storedWhole(rs, "MISSING"); }), missing);
        EXPECT_EQ(failure([&] { loading::readNoteAndAmount(row, rs, "MISSING", "CELL"); }), missing);
        // The note is read before the amount's column is found missing.
        row[computation::ComputationRecord::Note] = S("before");
        EXPECT_EQ(failure([&] { loading::readNoteAndAmount(row, rs, "NOTE", "MISSING"); }), missing);
        EXPECT_EQ(row[computation::ComputationRecord::Note], S("note"));
        EXPECT_FALSE(rs.next());
        const QString past = failure([&] { (void)rs.isNull(S("CELL")); });
        EXPECT_NE(past, S("none"));
        EXPECT_EQ(failure([&] { (void)loading::amountOf(rs, "CELL"); }), past);
        EXPECT_EQ(failure([&] { (void)computation::statutory::storedWhole(rs, "CELL"); }), past);
        EXPECT_EQ(failure([&] { loading::readNoteAndAmount(row, rs, "NOTE", "CELL"); }), past);
    }
    // The records of a group: a NULL group or line counts as the reads by name counted it.
    db::Recordset lines = db().query(S("SELECT 1 AS G, 1 AS L UNION ALL SELECT 2, 1 UNION ALL SELECT NULL, 1 "
                                       "UNION ALL SELECT 1, NULL UNION ALL SELECT 1, 3 ORDER BY 1, 2"));
    const loading::GroupRecords one = loading::recordsOfGroup(lines, S("G"), S("L"), 1);
    std::vector<int> rows;
    qint64 counted = 0;
    for (int r = 0; r < lines.recordCount(); ++r) {
        lines.seek(r);
        if (lines.isNull(S("G")) || lines.integer(S("G")) != 1)
            continue;
        rows.push_back(r);
        if (!lines.isNull(S("L")))
            ++counted;
    }
    EXPECT_EQ(one.rows, rows);
    EXPECT_EQ(one.lines, counted);
    EXPECT_EQ(counted, 2);
    // No row of the group: its line column is never looked for; no rows: no column is.
    EXPECT_TRUE(loading::recordsOfGroup(lines, S("G"), S("MISSING"), 9).rows.empty());
    db::Recordset none = db().query(S("SELECT 1 AS G WHERE 1 = 0"));
    EXPECT_TRUE(loading::recordsOfGroup(none, S("MISSING"), S("MISSING"), 1).rows.empty());
    EXPECT_THROW((void)loading::recordsOfGroup(lines, S("MISSING"), S("L"), 1), db::DbError);
}

// The deduction of gifts the worksheet works out from the nine lines' amounts gives what the
// deduction of the same amounts as a map of lines gives: every year the tables hold and the years
// around them, every line alone and the lines together, lines without an amount left out, a
// limit that takes some or none of the lines within it.
TEST(KeptReadings, SharedSpeedTheGiftsOfTheNineLinesAreDeductedAsTheMapOfThemIs)
{
    using computation::DeductionOfGifts;
    using computation::GiftAmounts;
    std::vector<std::map<int, double>> entries;
    for (int k = 1; k <= 9; ++k)
        entries.push_back({{k, 1234.56}});
    entries.push_back(
        {{1, 100.0}, {2, 0.1}, {3, 0.2}, {4, 50.0}, {5, 60.0}, {6, 70.0}, {7, 300.0}, {8, 400.0}, {9, 500.0}});
    entries.push_back({{1, 2500.0}, {7, 0.0}, {8, 1e7}, {9, -40.0}});
    entries.push_back({});
    std::vector<QString> years{S(""), S("abc")};
    for (int y = law::firstHeldYear() - 1; y <= law::lastHeldYear() + 1; ++y)
        years.push_back(QString::number(y));
    for (const QString& ya : years)
        for (const auto& entered : entries)
            for (const double aggregate : {0.0, -500.0, 1000.0, 25000.0, 1e9}) {
                GiftAmounts lines;
                for (const auto& [k, amount] : entered)
                    lines[static_cast<size_t>(k)] = amount;
                const computation::GiftsDeduction byMap = DeductionOfGifts(ya, entered, aggregate);
                const computation::GiftsDeduction byLines = DeductionOfGifts(ya, lines, aggregate);
                SCOPED_TRACE(ya.toStdString() + " lines " + std::to_string(entered.size()) + " aggregate " +
                             std::to_string(aggregate));
                EXPECT_EQ(byLines.unlimited, byMap.unlimited);
                EXPECT_EQ(byLines.limited, byMap.limited);
                EXPECT_EQ(byLines.allowed, byMap.allowed);
            }
}

// The empty rows of the working record's line tables are one list shared by every table of the
// width: a cell written in one row is in that row alone, whichever table, record or width, and a
// table reset empty holds empty rows again.
TEST(KeptReadings, SharedSpeedACellWrittenInAnEmptyLineIsInThatLineAlone)
{
    computation::ComputationRecord a;
    computation::ComputationRecord b;
    a.LifePremiumRows.reset(2, 2);
    b.LifePremiumRows.reset(2, 2);
    a.LifePremiumRows.cell(1, 0) = S("policy");
    a.OtherReliefRows.append()[3] = S("99.00");
    EXPECT_EQ(a.LifePremiumRows.cell(1, 0), S("policy"));
    for (const QString& cell :
         {a.LifePremiumRows.cell(0, 0), a.LifePremiumRows.cell(2, 0), b.LifePremiumRows.cell(1, 0),
          a.EducationPremiumRows.cell(0, 0), a.OtherReliefRows.cell(0, 3), b.OtherReliefRows.cell(0, 3)})
        EXPECT_TRUE(cell.isNull());
    EXPECT_EQ(a.OtherReliefRows.count(), 1);
    EXPECT_EQ(a.OtherReliefRows.cell(1, 3), S("99.00"));
    EXPECT_EQ(b.OtherReliefRows.count(), 0);
    EXPECT_EQ(a.OtherReliefRows[1].size(), 4);
    // A width no list is kept for is made as any other.
    computation::LineTable wide(12);
    wide.append()[11] = S("x");
    EXPECT_EQ(wide[0].size(), 12);
    EXPECT_TRUE(wide.cell(0, 11).isNull());
    EXPECT_EQ(wide.cell(1, 11), S("x"));
    a.LifePremiumRows.reset(2, 2);
    EXPECT_EQ(a.LifePremiumRows, b.LifePremiumRows);
    EXPECT_TRUE(a.LifePremiumRows.cell(1, 0).isNull());
    a.OtherReliefRows.reset(4);
    EXPECT_EQ(a.OtherReliefRows, b.OtherReliefRows);
}

// The computation's key a load keeps is the key its text gives now: a text changed since it was
// kept gives its own key, a text that is no key is refused each time with its words, and a
// worksheet outside a load reads the same keys.
TEST_F(EngineTest, SharedSpeedTheKeyKeptByALoadIsTheKeyOfItsTextNow)
{
    const auto ws = blank(S("2010"));
    struct Case {
        const char* text;
        std::optional<qint64> key;
    };
    const std::vector<Case> cases = {
        {"12", 12}, {"12", 12}, {" 13 ", 13}, {"x", std::nullopt}, {"", std::nullopt}, {"12", 12}, {"-4", -4},
    };
    for (const bool inLoad : {false, true}) {
        ws->loadReads = inLoad ? std::make_shared<computation::loading::LoadReads>() : nullptr;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + (inLoad ? " in a load" : " outside a load"));
            ws->gComputationKey = QString::fromLatin1(c.text);
            if (c.key) {
                EXPECT_EQ(computation::loading::computationKey(*ws), *c.key);
                continue;
            }
            try {
                (void)computation::loading::computationKey(*ws);
                ADD_FAILURE() << "no refusal";
            } catch (const computation::ComputationError& e) {
                EXPECT_EQ(e.description(), S("\"%1\" is not the key of a computation").arg(ws->gComputationKey));
            }
        }
    }
}
