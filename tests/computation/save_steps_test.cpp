// The steps of the save that store the lists of the business and partnership sources and the
// lines derived on the way, over lists made up for each case.

#include "engine_fixture.h"
#include "save_dump.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/save/save_steps.h"
#include "computation/save/worksheet_lists.h"
#include "computation/save/worksheet_save.h"
#include "platform/db.h"
#include "platform/schema.h"

using namespace engine_test;
using computation::ListRows;
using computation::SourceLists;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// A list row of `n` cells, cell i holding "<tag>i", with the given cells set.
QStringList row(int n, const QString& tag, std::initializer_list<std::pair<int, const char*>> cells)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << tag + QString::number(i);
    for (const auto& [i, text] : cells)
        r[i] = s(text);
    return r;
}

class SaveStepsTest : public BothEnginesTest {
protected:
    QString text(const char* sql, const db::Params& params = {}) { return db().scalar(s(sql), params).toString(); }
};

}  // namespace

// Each list writes its own columns of the source's record; the business source is matched as
// the list shows it, the partnership source as a number; records of other taxpayers, years or
// sources are not touched.
TEST_P(SaveStepsTest, TheListsAreWrittenBackIntoTheSourceRecords)
{
    for (const char* business : {"1-1", "1-2"})
        db().insertWithNewKey(s("INCOME_ADJUSTED"), s("ADJ_KEY"),
                              {{s("ADJ_REF_NO"), s("77")},
                               {s("ADJ_YA"), s("2010")},
                               {s("ADJ_BUSINESS"), s(business)},
                               {s("ADCA_NA"), s("old")},
                               {s("ADJ_INCOME_EXCEMPTED"), s("old")}});
    db().insertWithNewKey(s("INCOME_ADJUSTED"), s("ADJ_KEY"),
                          {{s("ADJ_REF_NO"), s("77")},
                           {s("ADJ_YA"), s("2009")},
                           {s("ADJ_BUSINESS"), s("1-1")},
                           {s("ADCA_NA"), s("old")}});
    db().insertWithNewKey(s("INCOME_PARTNERSHIP"), s("PN_KEY"),
                          {{s("PN_REF_NO"), s("77")},
                           {s("PN_YA"), s("2010")},
                           {s("PS_SOURCE"), 2},
                           {s("PSCA_NA"), s("0")},
                           {s("PS_STAT_INCOME"), s("old")}});

    SourceLists l;
    l.lstView = {row(32, s("a"), {{0, "1-1"}, {7, "1,000"}, {21, "10,000"}, {31, "it's"}}),
                 row(32, s("b"), {{0, " 1-2"}, {21, "5,000"}}),  // shown with a blank: no record matches
                 row(32, s("c"), {{0, "  "}, {21, "7,000"}})};   // the rental row: no record at all
    l.lstViewCA = {row(12, s("d"), {{0, "1-2"}, {5, "250"}})};
    l.lstRABusiness = {row(9, s("e"), {{0, "1-1"}})};
    l.lstEABusiness = {row(7, s("f"), {{0, "1-1"}})};
    l.lstViewCAPI = {row(11, s("g"), {{0, "2"}, {5, "84,000"}})};
    l.lstViewP = {row(18, s("h"), {{0, "9"}, {1, "2"}})};
    l.lstRAPartnership = {row(9, s("i"), {{0, "2.0"}})};
    l.lstEAPartnership = {row(7, s("j"), {{0, "x"}})};

    const double exempted = computation::save::writeBackSourceRecords(db(), s("77"), s("2010"), l);
    // The rental row adds nothing; the row of " 1-2" counts though no record matched it.
    EXPECT_EQ(exempted, 15000);

    const char* adjusted = "SELECT %1 FROM INCOME_ADJUSTED WHERE ADJ_YA = ? AND ADJ_BUSINESS = ?";
    auto adj = [&](const char* column, const char* ya, const char* business) {
        return db().scalar(s(adjusted).arg(s(column)), {s(ya), s(business)}).toString();
    };
    EXPECT_EQ(adj("ADJSI_BALANCING_CHARGES", "2010", "1-1"), s("1,000"));
    EXPECT_EQ(adj("ADJ_INCOME_EXCEMPTED", "2010", "1-1"), s("10,000"));
    EXPECT_EQ(adj("ADJSI_EA_WITHDRAWAL", "2010", "1-1"), s("it's"));
    EXPECT_EQ(adj("ADJ_B7A_RA_ADJUSTMENT", "2010", "1-1"), s("e8"));
    EXPECT_EQ(adj("ADJ_EA_CF", "2010", "1-1"), s("f6"));
    EXPECT_EQ(adj("ADJ_INCOME_EXCEMPTED", "2010", "1-2"), s("old"));
    EXPECT_EQ(adj("ADCA_NA", "2010", "1-2"), s("250"));
    EXPECT_EQ(adj("ADCA_BAL_CF", "2010", "1-2"), s("d11"));
    EXPECT_EQ(adj("ADCA_NA", "2009", "1-1"), s("old"));

    auto ps = [&](const char* column) {
        return db().scalar(s("SELECT %1 FROM INCOME_PARTNERSHIP WHERE PN_REF_NO = '77'").arg(s(column))).toString();
    };
    EXPECT_EQ(ps("PSCA_BAL_BF"), s("g2"));
    EXPECT_EQ(ps("PSCA_BAL_CF"), s("g10"));
    // The adjusted income that limits the allowance is no notional allowance.
    EXPECT_EQ(ps("PSCA_NA"), s("0"));
    EXPECT_EQ(ps("PS_STAT_INCOME"), s("h13"));
    EXPECT_EQ(ps("PS_ESA"), s("h17"));
    EXPECT_EQ(ps("PS_P7A_CF"), s("i5"));
    EXPECT_EQ(ps("PS_EA_CF"), QString());
}

// The business lines are numbered 1 to n in their order, the partnership lines on from there;
// each line's current-year loss goes to its kind's column and to the total.
TEST_P(SaveStepsTest, AdjustedLossLinesAreNumberedAcrossBothLists)
{
    SourceLists l;
    l.lstViewAdjLossBuss = {row(9, s("a"), {{0, "1"}, {4, "3,000"}}), row(9, s("b"), {{0, "2"}})};
    l.lstViewAdjLossPartnership = {row(10, s("p"), {{0, "4"}, {5, "700"}})};
    computation::save::saveAdjustedLosses({db(), 5}, l);
    db::Recordset rs = db().query(s("SELECT * FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = 5 ORDER BY TCA_KEY"));
    QStringList lines;
    while (rs.next())
        lines << QStringList{rs.text(s("TCA_KEY")),         rs.text(s("TCA_COMPANY")),
                             rs.text(s("TCA_SOURCE")),      rs.text(s("TCA_MODE")),
                             rs.text(s("TCA_BL_BUSINESS")), rs.text(s("TCA_BL_PARTNERSHIP")),
                             rs.text(s("TCA_BL_TOTAL")),    rs.text(s("TCA_CBL"))}
                     .join(QLatin1Char(' '));
    EXPECT_EQ(lines, (QStringList{s("1 1 1 Business 3,000 0 3,000 a8"), s("2 2 1 Business b4 0 b4 b8"),
                                  s("3 P 4 Partnership 0 700 700 p9")}));
}

// A child claimed at 100 % has its claim as full relief, one claimed at 50 % twice its claim.
TEST_P(SaveStepsTest, ChildReliefIsStoredWithItsRateAndFullRelief)
{
    struct Case {
        const char* full;
        const char* half;
        const char* rate;
        const char* relief;
        const char* fullRelief;
    };
    const Case cases[] = {{"1,000", "", "1", "1,000", "1000"},
                          {"", "500", "2", "500", "1000"},
                          {"1,000", "500", "1", "1,000", "1000"},
                          {"0", "", "1", "0", "0"},
                          {"", "", "2", "", "0"}};
    computation::ComputationRecord rec;
    rec.ChildBelow18Rows.reset(static_cast<int>(std::size(cases)), 8);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        rec.ChildBelow18Rows.cell(i + 1, 6) = s(cases[i].full);
        rec.ChildBelow18Rows.cell(i + 1, 7) = s(cases[i].half);
    }
    computation::save::saveChildReliefs({db(), 3}, rec);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        db::Recordset rs = db().query(s("SELECT * FROM TAX_RELIEF_CHILD WHERE TC_KEY = 3 AND TCC_LINENO = ?"), {i + 1});
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.text(s("TCC_KEY")), s("14"));
        EXPECT_EQ(rs.text(s("TCC_ELIGIBLE_RATE")), s(cases[i].rate)) << i;
        EXPECT_EQ(rs.text(s("TCC_RELIEF")), s(cases[i].relief)) << i;
        EXPECT_EQ(rs.text(s("TCC_RELIEF_FULL")), s(cases[i].fullRelief)) << i;
    }
}

// Items go to the table of their kind, compared exactly; blanks around the texts go.
TEST_P(SaveStepsTest, AllowanceItemsGoToTheTableOfTheirKind)
{
    const std::vector<computation::WithdrawalItem> items = {
        {s(" 1 "), s(" plant "), s(" 1,000 "), s(""), s("WITH"), s(" 1-1 ")},
        {s("1"), s("land"), s("200"), s("n"), s("RAW"), s("1-2")},
        {s("1"), s("same number, other source"), s("300"), s(""), s("RAW"), s("1-1")},
        {s("2"), s("adjusted"), s("50"), s(""), s("RAA"), s("3")},
        {s("9"), s("wrong case"), s("1"), s(""), s("raw"), s("1-1")},
        {s("9"), s("trailing blank"), s("1"), s(""), s("RAW "), s("1-1")}};
    computation::save::saveAllowanceItems({db(), 8}, items);
    EXPECT_EQ(text("SELECT WITH_BUSINESS || '/' || WITH_ID || '/' || WITH_ITEM || '/' || WITH_AMOUNT FROM "
                   "TAX_WITHDRAWAL_RAITA"),
              s("1-1/1/plant/1,000"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM TAX_RA_WITHDRAWAL WHERE RAW_KEY = 8"), s("2"));
    EXPECT_EQ(text("SELECT RAADJ_ITEM FROM TAX_RA_ADJUSTMENT WHERE RAADJ_KEY = 8"), s("adjusted"));
}

// The other-source figures complete the row of the income at other rates; a non-resident's
// other income leaves out the other gains the worksheet taxes at the scale. A reference number
// with an apostrophe finds its record like any other.
TEST_P(SaveStepsTest, OtherSourceFiguresCompleteTheIncomeAtOtherRates)
{
    addOtherSource(s("2010"), s("O'B"),
                   {{s("OS_INT_NET_INTEREST"), s("1,200.40")},
                    {s("OS_RY_GROSS_ROYALTY"), s("0.00")},
                    {s("OS_OTHER_GAINS"), s("300.30")},
                    {s("OS_OTHER_GAINS_TOTAL"), s("500.00")}});
    computation::ComputationRecord rec;
    for (const bool nonResident : {false, true}) {
        computation::save::saveIncomeAtOtherRates({db(), 4}, rec, s("12.50"), s("O'B"), s("2010"), nonResident,
                                                  s("800"));
        EXPECT_EQ(text("SELECT TOTALGROSSINCOME FROM CHARGEABLE_INCOME WHERE TC_KEY = 4"), s("1,501"));
        EXPECT_EQ(text("SELECT SECTION4A FROM CHARGEABLE_INCOME WHERE TC_KEY = 4"), QString());
        EXPECT_EQ(text("SELECT OTHERINCOME FROM CHARGEABLE_INCOME WHERE TC_KEY = 4"),
                  s(nonResident ? "-300" : "500.00"));
        EXPECT_EQ(text("SELECT COUNT(*) FROM CHARGEABLE_INCOME WHERE TC_KEY = 4"), s("1"));
    }
    // No other-source record: the figures stay unset.
    computation::save::saveIncomeAtOtherRates({db(), 4}, rec, s("0.00"), s("78"), s("2010"), false, s("0"));
    EXPECT_TRUE(db().scalar(s("SELECT TOTALGROSSINCOME FROM CHARGEABLE_INCOME WHERE TC_KEY = 4")).isNull());
}

// The lines kept per line number are read once: a line already holding the values costs no
// statement, a line that differs has all its rows changed, a stored NULL is written over, a
// missing line is added; another computation's lines are not touched.
TEST_P(SaveStepsTest, KeptLinesWriteOnlyTheLinesThatDiffer)
{
    auto add = [&](qint64 computation, int line, int lineNo, const QVariant& amount) {
        db().insertRow(s("TAX_GIFTS"), {{s("TC_KEY"), computation},
                                        {s("TCG_KEY"), line},
                                        {s("TCG_LINENO"), lineNo},
                                        {s("TCG_TYPE"), s("Gift")},
                                        {s("TCG_NOTE"), s("")},
                                        {s("TCG_AMOUNT"), amount}});
    };
    add(6, 1, 1, s("1,000"));
    add(6, 2, 1, s("1,000"));
    add(6, 3, 1, s("300"));
    add(6, 3, 2, s("400"));
    add(6, 4, 1, QVariant());
    add(7, 5, 1, s("other"));

    computation::save::KeptLines lines({db(), 6}, computation::loading::kGiftLines, s("TAX_GIFTS"), s("TCG_KEY"),
                                       {s("TCG_LINENO"), s("TCG_TYPE"), s("TCG_NOTE"), s("TCG_AMOUNT")});
    const quint64 before = db::statementCount();
    lines.write(1, {1, s("Gift"), s(""), s("1,000")});
    EXPECT_EQ(db::statementCount(), before);
    lines.write(2, {1, s("Gift"), s(""), s("2,000")});
    lines.write(3, {1, s("Gift"), s(""), s("300")});
    lines.write(4, {1, s("Gift"), s(""), s("0")});
    lines.write(5, {1, s("Gift"), s("new"), s("50")});
    lines.write(8, {1, s("Gift"), s(""), s("80")});
    // The lines without rows go in together, when the writing is done.
    const quint64 beforeAdding = db::statementCount();
    lines.flush();
    EXPECT_EQ(db::statementCount() - beforeAdding, 1u);

    db::Recordset rs =
        db().query(s("SELECT TC_KEY, TCG_KEY, TCG_LINENO, TCG_NOTE, TCG_AMOUNT FROM TAX_GIFTS ORDER BY TC_KEY, "
                     "TCG_KEY, TCG_AMOUNT"));
    QStringList stored;
    while (rs.next())
        stored << QStringList{rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)}.join(QLatin1Char(' '));
    EXPECT_EQ(stored, (QStringList{s("6 1 1  1,000"), s("6 2 1  2,000"), s("6 3 1  300"), s("6 3 1  300"),
                                   s("6 4 1  0"), s("6 5 1 new 50"), s("6 8 1  80"), s("7 5 1  other")}));
}

// A recomputation whose figures did not change writes neither the computation's row nor the
// adjusted-loss lines, the income at other rates or the sources' adjusted income again; when they
// change, it stores what writing everything afresh stores, also a figure changed behind its back.
TEST_P(SaveStepsTest, ARecomputationWritesOnlyWhatChanged)
{
    addProfile(s("88"));
    addEmployment(s("2010"), s("88"), s("40,000"));
    addOtherSource(s("2010"), s("88"), {{s("OS_INT_NET_INTEREST"), s("100.00")}});
    for (const char* source : {"1", "2"}) {
        db().insertRow(s("BUSINESS_SOURCE"), {{s("BC_KEY"), s("88")},
                                              {s("BC_PREFIX"), s("SG")},
                                              {s("BC_SOURCEKEY"), s(source).toInt()},
                                              {s("BC_YA"), s("2010")},
                                              {s("BC_SOURCENO"), s(source).toInt()},
                                              {s("BC_TYPE"), s("Trading")},
                                              {s("BC_COMPANY"), s("1")},
                                              {s("BC_BUSINESSSOURCE"), s("1-") + s(source)}});
        // Every amount "0", as the adjusted-income window leaves what it was not given.
        const std::map<QString, QString> given = {
            {s("ADJ_REF_NO"), s("88")},
            {s("ADJ_YA"), s("2010")},
            {s("ADJ_BUSINESS"), s("1-") + s(source)},
            {s("ADJ_02"), s("1")},
            {s("ADJ_INCOME_LOSS"), s(*source == '1' ? "12,000.00" : "-8,000.00")}};
        db::Row adjusted;
        for (const schema::Column& c :
             schema::registry().find(schema::DataSource::MovrelB, s("INCOME_ADJUSTED"))->columns) {
            if (c.name == s("ADJ_KEY"))
                continue;
            if (given.count(c.name))
                adjusted.emplace_back(c.name, given.at(c.name));
            else if (c.type.startsWith(s("VARCHAR")) || c.type == s("TEXT"))
                adjusted.emplace_back(c.name, s("0"));
        }
        db().insertWithNewKey(s("INCOME_ADJUSTED"), s("ADJ_KEY"), adjusted);
    }
    const qint64 key = update(s("2010"), s("88"));
    ASSERT_GT(db().scalar(s("SELECT COUNT(*) FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = ?"), {key}).toLongLong(), 0);

    // The statements that write one of the four tables, by the table's name.
    QStringList writes;
    auto recompute = [&] {
        writes.clear();
        db::setStatementObserver([&](const QString& sql) {
            for (const char* table : {"TAX_COMPUTATION", "TAX_ADJUSTED_LOSS", "CHARGEABLE_INCOME", "INCOME_ADJUSTED"})
                for (const char* verb : {"UPDATE ", "DELETE FROM ", "INSERT INTO "})
                    if (sql.startsWith(QLatin1String(verb) + QLatin1String(table) + QLatin1Char(' ')))
                        writes << QLatin1String(verb) + QLatin1String(table);
        });
        update(s("2010"), s("88"));
        db::setStatementObserver({});
    };
    recompute();
    EXPECT_EQ(writes, QStringList());

    db().execute(s("UPDATE INCOME_ADJUSTED SET ADJ_INCOME_LOSS = '5,000.00' WHERE ADJ_BUSINESS = '1-2'"));
    db().execute(s("UPDATE INCOME_OTHERSOURCE SET OS_INT_NET_INTEREST = '250.00'"));
    recompute();
    EXPECT_TRUE(writes.contains(s("UPDATE INCOME_ADJUSTED"))) << writes.join(s(", ")).toStdString();
    EXPECT_TRUE(writes.contains(s("UPDATE TAX_COMPUTATION"))) << writes.join(s(", ")).toStdString();
    const QStringList changed = savetest::dumpComputation(db(), key);
    db().execute(s("DELETE FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = ?"), {key});
    db().execute(s("DELETE FROM CHARGEABLE_INCOME WHERE TC_KEY = ?"), {key});
    db().execute(s("UPDATE TAX_COMPUTATION SET TC_TAX_PAYABLE = '1.00', TC_EXEMPT_COUNTRY = NULL WHERE TC_KEY = ?"),
                 {key});
    recompute();
    EXPECT_EQ(savetest::dumpComputation(db(), key), changed);
}

MOVREL_ON_BOTH_ENGINES(SaveStepsTest);
