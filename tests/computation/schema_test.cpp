#include "TestEnvironment.h"

#include "computation/engine/figure_catalog.h"
#include "platform/db_structure.h"

#include <QSet>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace testing_support;

namespace {

class ComputationTables : public FreshMainDatabaseTest {};

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Lines of a computation as the worksheet's save writes them, found again the way their
// readers look for them: by the computation key and line codes compared as numbers, in
// line-number order, with the whole of a long note.
TEST_P(ComputationTables, DetailLinesAreFoundAsTheirReadersLookForThem)
{
    const QString longNote = QString(300, QLatin1Char('n')) + QStringLiteral(" end");
    struct Case {
        const char* what;
        QString table;
        std::vector<db::Row> rows;
        QString select;
        db::Params params;
        QStringList expected;  // first column of the rows found, in order
    };
    const std::vector<Case> cases = {
        {"a partnership's carry-back loss, by mode and source number",
         s("TAX_ADJUSTED_LOSS"),
         {{{s("TC_KEY"), 7},
           {s("TCA_KEY"), 1},
           {s("TCA_COMPANY"), s("1")},
           {s("TCA_SOURCE"), 1},
           {s("TCA_MODE"), s("Business")},
           {s("TCA_CBL"), s("1,200")}},
          {{s("TC_KEY"), 7},
           {s("TCA_KEY"), 2},
           {s("TCA_COMPANY"), s("P")},
           {s("TCA_SOURCE"), 3},
           {s("TCA_MODE"), s("Partnership")},
           {s("TCA_CBL"), s("500")}}},
         s("SELECT TCA_CBL FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = ? AND TCA_MODE = ? AND TCA_SOURCE = ?"),
         {7, s("Partnership"), 3},
         {s("500")}},
        {"other deductions in line-number order",
         s("TAX_OTHER"),
         {{{s("TC_KEY"), 7},
           {s("TCO_KEY"), 1},
           {s("TCO_LINENO"), 10},
           {s("TCO_TYPE"), s("Other Deductions")},
           {s("TCO_AMOUNT"), s("50")}},
          {{s("TC_KEY"), 7},
           {s("TCO_KEY"), 1},
           {s("TCO_LINENO"), 2},
           {s("TCO_TYPE"), s("Other Deductions")},
           {s("TCO_AMOUNT"), s("20")}},
          {{s("TC_KEY"), 8},
           {s("TCO_KEY"), 1},
           {s("TCO_LINENO"), 1},
           {s("TCO_TYPE"), s("Other Deductions")},
           {s("TCO_AMOUNT"), s("99")}}},
         s("SELECT TCO_AMOUNT FROM TAX_OTHER WHERE TC_KEY = ? AND TCO_KEY = ? ORDER BY TC_KEY, TCO_KEY, TCO_LINENO"),
         {7, 1},
         {s("20"), s("50")}},
        {"the provident-fund line shown on an employer's statement",
         s("TAX_RELIEF_14"),
         {{{s("TC_KEY"), 7},
           {s("TCR_KEY"), 17},
           {s("TCR_LINE"), 1},
           {s("TCR_NAME"), s("KWSP")},
           {s("TCR_AMOUNT"), s("6,000")},
           {s("TCR_EMP_PREFIX"), s("E")},
           {s("TCR_EMP_NO"), s("1234567-08")},
           {s("TCR_EMP_EA_SHOW"), 1}},
          {{s("TC_KEY"), 7},
           {s("TCR_KEY"), 18},
           {s("TCR_LINE"), 1},
           {s("TCR_NAME"), s("Insurer")},
           {s("TCR_AMOUNT"), s("3,000")}}},
         s("SELECT TCR_NAME FROM TAX_RELIEF_14 WHERE TC_KEY = ? AND TCR_EMP_EA_SHOW = ? AND TCR_EMP_NO = ?"),
         {7, 1, s("1234567-08")},
         {s("KWSP")}},
        {"a gift line by its kind",
         s("TAX_GIFTS"),
         {{{s("TC_KEY"), 7},
           {s("TCG_KEY"), 3},
           {s("TCG_LINENO"), 1},
           {s("TCG_TYPE"), s("Gifts of Money to Library")},
           {s("TCG_AMOUNT"), s("1,000")}}},
         s("SELECT TCG_AMOUNT FROM TAX_GIFTS WHERE TC_KEY = ? AND TCG_KEY = ?"),
         {7, 3},
         {s("1,000")}},
        {"a withdrawal item keeps a note longer than a text column",
         s("TAX_WITHDRAWAL_RAITA"),
         {{{s("WITH_KEY"), 7},
           {s("WITH_BUSINESS"), s("12345678-123")},
           {s("WITH_ID"), 1},
           {s("WITH_ITEM"), s("Disposal")},
           {s("WITH_AMOUNT"), s("-1,234,567")},
           {s("WITH_NOTE"), longNote}}},
         s("SELECT WITH_NOTE FROM TAX_WITHDRAWAL_RAITA WHERE WITH_KEY = ? AND WITH_BUSINESS = ?"),
         {7, s("12345678-123")},
         {longNote}},
        {"notional-allowance items of a source",
         s("NOTIONAL_ALLOWANCE"),
         {{{s("ADCA_KEY"), 4},
           {s("ADCA_BUSINESS"), s("1-2")},
           {s("ADCA_ID"), 2},
           {s("ADCA_ITEM"), s("Private use")},
           {s("ADCA_AMOUNT"), s("1,234.00")}},
          {{s("ADCA_KEY"), 4},
           {s("ADCA_BUSINESS"), s("1-2")},
           {s("ADCA_ID"), 1},
           {s("ADCA_ITEM"), s("Motor car")},
           {s("ADCA_AMOUNT"), s("500.00")}}},
         s("SELECT ADCA_ITEM FROM NOTIONAL_ALLOWANCE WHERE ADCA_KEY = ? AND ADCA_BUSINESS = ? ORDER BY ADCA_ID"),
         {4, s("1-2")},
         {s("Motor car"), s("Private use")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const db::Row& row : c.rows)
            conn_.insertRow(c.table, row);
        db::Recordset rs = conn_.query(c.select, c.params);
        QStringList found;
        while (rs.next())
            found << rs.text(0);
        EXPECT_EQ(found, c.expected);
    }
}

// A computation record holds the widest figures the worksheet writes, and the exemption basis
// and the computation key are numbers that the engine compares as such.
TEST_P(ComputationTables, ComputationRecordHoldsTheWorksheetFigures)
{
    conn_.insertRow(s("TAX_COMPUTATION"), {{s("TC_KEY"), 12},
                                           {s("TC_YA"), s("2012")},
                                           {s("TC_PREFIX"), s("SG")},
                                           {s("TC_REF_NO"), s("12345678901234567089")},
                                           {s("TC_NAME"), QString(255, QLatin1Char('x'))},
                                           {s("TC_BALANCE_TAX_OVERPAID"), s("-123,456,789,012.00")},
                                           {s("TC_TAX_SCH1_RATE"), s("15")},
                                           {s("TC_TYPE"), s("M")},
                                           {s("TC_EXEMPT_CLAIM"), 2},
                                           {s("TC_EXEMPT_COUNTRY"), s("SG")}});
    EXPECT_THROW(conn_.insertRow(s("TAX_COMPUTATION"), {{s("TC_KEY"), 12}, {s("TC_YA"), s("2013")}}), db::DbError);

    db::Recordset rs = conn_.query(s("SELECT TC_BALANCE_TAX_OVERPAID, TC_EXEMPT_COUNTRY FROM TAX_COMPUTATION "
                                     "WHERE TC_KEY = ? AND TC_EXEMPT_CLAIM = ?"),
                                   {12, 2});
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.text(0), s("-123,456,789,012.00"));
    EXPECT_EQ(rs.text(1), s("SG"));
    EXPECT_EQ(conn_.nextKey(s("TAX_COMPUTATION"), s("TC_KEY")), 13);
}

// Every column the figures are declared with is a column of the computation table of a new
// database (an upgraded one: UpgradeTest's HouseKept test), so that neither the load, the save
// nor a new row names a column that is not there.
TEST_P(ComputationTables, HouseKeptEveryFigureIsDeclaredWithAColumnTheTableHas)
{
    const QStringList names = db::tableColumns(conn_).value(s("TAX_COMPUTATION"));
    ASSERT_FALSE(names.isEmpty());
    const QSet<QString> columns(names.begin(), names.end());
    EXPECT_EQ(computation::figureCatalog().faults(&columns), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, ComputationTables, MOVREL_ENGINES);

// What the checks of the declarations find in a catalogue with one fault: each is a figure the
// load, the save or a new row would get wrong.
TEST(FigureDeclarations, HouseKeptAFaultyDeclarationIsNamed)
{
    using computation::Fig;
    using computation::FigureCatalog;
    using computation::LoadPart;
    const QSet<QString> columns = {s("TC_YA"), s("TC_BUSINESS"), s("TC_GRANDTOTAL"), s("TC_AGGREGATE_INCOME")};
    struct Case {
        const char* what;
        std::function<void(FigureCatalog&)> declare;
        const char* fault;
        // Found in the declarations alone: the catalogue refuses to be built with it.
        bool withoutTheTable = true;
    };
    const std::vector<Case> cases = {
        {"a column the table lacks",
         [](FigureCatalog& c) { c.declare(Fig::txtStatBusiness, "0").column("TC_BUSINES").newRow(); },
         "txtStatBusiness is stored in TC_BUSINES, which TAX_COMPUTATION lacks", false},
        {"a figure read back without a column",
         [](FigureCatalog& c) { c.declare(Fig::txtStatBusiness, "0").load(LoadPart::StatutoryIncome); },
         "txtStatBusiness is loaded but has no column"},
        {"a second box read back from a figure without a column",
         [](FigureCatalog& c) {
             c.declare(Fig::txtAggregateIncome_0, "0");
             c.declare(Fig::txtAggregateIncome_1, "0").load(LoadPart::Deductions).storedIn(Fig::txtAggregateIncome_0);
         },
         "txtAggregateIncome(1) is loaded but has no column"},
        {"a NULL that fails the load of every new row",
         [](FigureCatalog& c) { c.declare(Fig::txtGrandTotalIncome, "0").column("TC_GRANDTOTAL").load(LoadPart::Tax); },
         "txtGrandTotalIncome fails the load on a NULL in TC_GRANDTOTAL, which a new row leaves unset"},
        {"two figures saved in one column",
         [](FigureCatalog& c) {
             c.declare(Fig::txtAggregateIncome_0, "0").column("TC_AGGREGATE_INCOME").newRow();
             c.declare(Fig::txtAggregateIncome_1, "0").column("TC_AGGREGATE_INCOME");
         },
         "txtAggregateIncome(0) and txtAggregateIncome(1) are both saved in TC_AGGREGATE_INCOME"},
        {"a new row's zero without a column", [](FigureCatalog& c) { c.declare(Fig::txtStatBusiness, "0").newRow(); },
         "txtStatBusiness is set by a new row but has no column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigureCatalog catalog;
        c.declare(catalog);
        // The rest of the figures, without a column.
        for (int i = 0; i < catalog.size(); ++i)
            if (!catalog.at(i).declared)
                catalog.declare(static_cast<Fig>(i), "");
        EXPECT_EQ(catalog.faults(&columns), QStringList{s(c.fault)});
        if (c.withoutTheTable)
            EXPECT_THROW(catalog.checkComplete(), std::logic_error);
        else
            EXPECT_NO_THROW(catalog.checkComplete());
    }
}

}  // namespace
