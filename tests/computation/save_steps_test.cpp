// The steps of the save that store the lists of the business and partnership sources and the
// lines derived on the way, over lists made up for each case.

#include "TestText.h"
#include "engine_fixture.h"
#include "save_dump.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/engine/load_reads.h"
#include "computation/save/save_steps.h"
#include "computation/save/worksheet_lists.h"
#include "computation/save/worksheet_save.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"

#include <limits>

using namespace engine_test;
using computation::ListRows;
using computation::SourceLists;

namespace {

// A list row of `n` cells, cell i holding "<tag>i", with the given cells set.
QStringList row(int n, const QString& tag, std::initializer_list<std::pair<int, const char*>> cells)
{
    QStringList r;
    for (int i = 0; i < n; ++i)
        r << tag + QString::number(i);
    for (const auto& [i, text] : cells)
        r[i] = S(text);
    return r;
}

class SaveStepsTest : public BothEnginesTest {
protected:
    QString text(const char* sql, const db::Params& params = {}) { return db().scalar(S(sql), params).toString(); }
};

}  // namespace

// Each list writes its own columns of the source's record; the business source is matched as
// the list shows it, the partnership source as a number; records of other taxpayers, years or
// sources are not touched.
TEST_P(SaveStepsTest, TheListsAreWrittenBackIntoTheSourceRecords)
{
    for (const char* business : {"1-1", "1-2"})
        db().insertWithNewKey(S("INCOME_ADJUSTED"), S("ADJ_KEY"),
                              {{S("ADJ_REF_NO"), S("77")},
                               {S("ADJ_YA"), S("2010")},
                               {S("ADJ_BUSINESS"), S(business)},
                               {S("ADCA_NA"), S("old")},
                               {S("ADJ_INCOME_EXCEMPTED"), S("old")}});
    db().insertWithNewKey(S("INCOME_ADJUSTED"), S("ADJ_KEY"),
                          {{S("ADJ_REF_NO"), S("77")},
                           {S("ADJ_YA"), S("2009")},
                           {S("ADJ_BUSINESS"), S("1-1")},
                           {S("ADCA_NA"), S("old")}});
    db().insertWithNewKey(S("INCOME_PARTNERSHIP"), S("PN_KEY"),
                          {{S("PN_REF_NO"), S("77")},
                           {S("PN_YA"), S("2010")},
                           {S("PS_SOURCE"), 2},
                           {S("PSCA_NA"), S("0")},
                           {S("PS_STAT_INCOME"), S("old")}});

    SourceLists l;
    l.lstView = {row(32, S("a"), {{0, "1-1"}, {7, "1,000"}, {21, "10,000"}, {31, "it's"}}),
                 row(32, S("b"), {{0, " 1-2"}, {21, "5,000"}}),  // shown with a blank: no record matches
                 row(32, S("c"), {{0, "  "}, {21, "7,000"}})};   // the rental row: no record at all
    l.lstViewCA = {row(12, S("d"), {{0, "1-2"}, {5, "250"}})};
    l.lstRABusiness = {row(9, S("e"), {{0, "1-1"}})};
    l.lstEABusiness = {row(7, S("f"), {{0, "1-1"}})};
    l.lstViewCAPI = {row(11, S("g"), {{0, "2"}, {5, "84,000"}})};
    l.lstViewP = {row(18, S("h"), {{0, "9"}, {1, "2"}})};
    l.lstRAPartnership = {row(9, S("i"), {{0, "2.0"}})};
    l.lstEAPartnership = {row(7, S("j"), {{0, "x"}})};

    const double exempted = computation::save::writeBackSourceRecords(db(), S("77"), S("2010"), l);
    // The rental row adds nothing; the row of " 1-2" counts though no record matched it.
    EXPECT_EQ(exempted, 15000);

    const char* adjusted = "SELECT %1 FROM INCOME_ADJUSTED WHERE ADJ_YA = ? AND ADJ_BUSINESS = ?";
    auto adj = [&](const char* column, const char* ya, const char* business) {
        return db().scalar(S(adjusted).arg(S(column)), {S(ya), S(business)}).toString();
    };
    EXPECT_EQ(adj("ADJSI_BALANCING_CHARGES", "2010", "1-1"), S("1,000"));
    EXPECT_EQ(adj("ADJ_INCOME_EXCEMPTED", "2010", "1-1"), S("10,000"));
    EXPECT_EQ(adj("ADJSI_EA_WITHDRAWAL", "2010", "1-1"), S("it's"));
    EXPECT_EQ(adj("ADJ_B7A_RA_ADJUSTMENT", "2010", "1-1"), S("e8"));
    EXPECT_EQ(adj("ADJ_EA_CF", "2010", "1-1"), S("f6"));
    EXPECT_EQ(adj("ADJ_INCOME_EXCEMPTED", "2010", "1-2"), S("old"));
    EXPECT_EQ(adj("ADCA_NA", "2010", "1-2"), S("250"));
    EXPECT_EQ(adj("ADCA_BAL_CF", "2010", "1-2"), S("d11"));
    EXPECT_EQ(adj("ADCA_NA", "2009", "1-1"), S("old"));

    auto ps = [&](const char* column) {
        return db().scalar(S("SELECT %1 FROM INCOME_PARTNERSHIP WHERE PN_REF_NO = '77'").arg(S(column))).toString();
    };
    EXPECT_EQ(ps("PSCA_BAL_BF"), S("g2"));
    EXPECT_EQ(ps("PSCA_BAL_CF"), S("g10"));
    // The adjusted income that limits the allowance is no notional allowance.
    EXPECT_EQ(ps("PSCA_NA"), S("0"));
    EXPECT_EQ(ps("PS_STAT_INCOME"), S("h13"));
    EXPECT_EQ(ps("PS_ESA"), S("h17"));
    EXPECT_EQ(ps("PS_P7A_CF"), S("i5"));
    EXPECT_EQ(ps("PS_EA_CF"), QString());
}

// The business lines are numbered 1 to n in their order, the partnership lines on from there;
// each line's current-year loss goes to its kind's column and to the total.
TEST_P(SaveStepsTest, AdjustedLossLinesAreNumberedAcrossBothLists)
{
    SourceLists l;
    l.lstViewAdjLossBuss = {row(9, S("a"), {{0, "1"}, {4, "3,000"}}), row(9, S("b"), {{0, "2"}})};
    l.lstViewAdjLossPartnership = {row(10, S("p"), {{0, "4"}, {5, "700"}})};
    computation::save::saveAdjustedLosses({db(), 5}, l);
    db::Recordset rs = db().query(S("SELECT * FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = 5 ORDER BY TCA_KEY"));
    QStringList lines;
    while (rs.next())
        lines << QStringList{rs.text(S("TCA_KEY")),         rs.text(S("TCA_COMPANY")),
                             rs.text(S("TCA_SOURCE")),      rs.text(S("TCA_MODE")),
                             rs.text(S("TCA_BL_BUSINESS")), rs.text(S("TCA_BL_PARTNERSHIP")),
                             rs.text(S("TCA_BL_TOTAL")),    rs.text(S("TCA_CBL"))}
                     .join(QLatin1Char(' '));
    EXPECT_EQ(lines, (QStringList{S("1 1 1 Business 3,000 0 3,000 a8"), S("2 2 1 Business b4 0 b4 b8"),
                                  S("3 P 4 Partnership 0 700 700 p9")}));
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
        rec.ChildBelow18Rows.cell(i + 1, 6) = S(cases[i].full);
        rec.ChildBelow18Rows.cell(i + 1, 7) = S(cases[i].half);
    }
    computation::save::saveChildReliefs({db(), 3}, rec);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        db::Recordset rs = db().query(S("SELECT * FROM TAX_RELIEF_CHILD WHERE TC_KEY = 3 AND TCC_LINENO = ?"), {i + 1});
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.text(S("TCC_KEY")), S("14"));
        EXPECT_EQ(rs.text(S("TCC_ELIGIBLE_RATE")), S(cases[i].rate)) << i;
        EXPECT_EQ(rs.text(S("TCC_RELIEF")), S(cases[i].relief)) << i;
        EXPECT_EQ(rs.text(S("TCC_RELIEF_FULL")), S(cases[i].fullRelief)) << i;
    }
}

// Items go to the table of their kind, compared exactly; blanks around the texts go.
TEST_P(SaveStepsTest, AllowanceItemsGoToTheTableOfTheirKind)
{
    const std::vector<computation::WithdrawalItem> items = {
        {S(" 1 "), S(" plant "), S(" 1,000 "), S(""), S("WITH"), S(" 1-1 ")},
        {S("1"), S("land"), S("200"), S("n"), S("RAW"), S("1-2")},
        {S("1"), S("same number, other source"), S("300"), S(""), S("RAW"), S("1-1")},
        {S("2"), S("adjusted"), S("50"), S(""), S("RAA"), S("3")},
        {S("9"), S("wrong case"), S("1"), S(""), S("raw"), S("1-1")},
        {S("9"), S("trailing blank"), S("1"), S(""), S("RAW "), S("1-1")}};
    computation::save::saveAllowanceItems({db(), 8}, items);
    EXPECT_EQ(text("SELECT WITH_BUSINESS || '/' || WITH_ID || '/' || WITH_ITEM || '/' || WITH_AMOUNT FROM "
                   "TAX_WITHDRAWAL_RAITA"),
              S("1-1/1/plant/1,000"));
    EXPECT_EQ(text("SELECT COUNT(*) FROM TAX_RA_WITHDRAWAL WHERE RAW_KEY = 8"), S("2"));
    EXPECT_EQ(text("SELECT RAADJ_ITEM FROM TAX_RA_ADJUSTMENT WHERE RAADJ_KEY = 8"), S("adjusted"));
}

// The other-source figures complete the row of the income at other rates; a non-resident's
// other income leaves out the other gains the worksheet taxes at the scale. A reference number
// with an apostrophe finds its record like any other.
TEST_P(SaveStepsTest, OtherSourceFiguresCompleteTheIncomeAtOtherRates)
{
    addOtherSource(S("2010"), S("O'B"),
                   {{S("OS_INT_NET_INTEREST"), S("1,200.40")},
                    {S("OS_RY_GROSS_ROYALTY"), S("0.00")},
                    {S("OS_OTHER_GAINS"), S("300.30")},
                    {S("OS_OTHER_GAINS_TOTAL"), S("500.00")}});
    computation::ComputationRecord rec;
    for (const bool nonResident : {false, true}) {
        computation::save::saveIncomeAtOtherRates({db(), 4}, rec, S("12.50"), S("O'B"), S("2010"), nonResident,
                                                  S("800"));
        EXPECT_EQ(text("SELECT TOTALGROSSINCOME FROM CHARGEABLE_INCOME WHERE TC_KEY = 4"), S("1,501"));
        EXPECT_EQ(text("SELECT SECTION4A FROM CHARGEABLE_INCOME WHERE TC_KEY = 4"), QString());
        EXPECT_EQ(text("SELECT OTHERINCOME FROM CHARGEABLE_INCOME WHERE TC_KEY = 4"),
                  S(nonResident ? "-300" : "500.00"));
        EXPECT_EQ(text("SELECT COUNT(*) FROM CHARGEABLE_INCOME WHERE TC_KEY = 4"), S("1"));
    }
    // No other-source record: the figures stay unset.
    computation::save::saveIncomeAtOtherRates({db(), 4}, rec, S("0.00"), S("78"), S("2010"), false, S("0"));
    EXPECT_TRUE(db().scalar(S("SELECT TOTALGROSSINCOME FROM CHARGEABLE_INCOME WHERE TC_KEY = 4")).isNull());
}

// The lines kept per line number are read once: a line already holding the values costs no
// statement, a line that differs has all its rows changed, a stored NULL is written over, a
// missing line is added; another computation's lines are not touched.
TEST_P(SaveStepsTest, KeptLinesWriteOnlyTheLinesThatDiffer)
{
    auto add = [&](qint64 computation, int line, int lineNo, const QVariant& amount) {
        db().insertRow(S("TAX_GIFTS"), {{S("TC_KEY"), computation},
                                        {S("TCG_KEY"), line},
                                        {S("TCG_LINENO"), lineNo},
                                        {S("TCG_TYPE"), S("Gift")},
                                        {S("TCG_NOTE"), S("")},
                                        {S("TCG_AMOUNT"), amount}});
    };
    add(6, 1, 1, S("1,000"));
    add(6, 2, 1, S("1,000"));
    add(6, 3, 1, S("300"));
    add(6, 3, 2, S("400"));
    add(6, 4, 1, QVariant());
    add(7, 5, 1, S("other"));

    computation::save::KeptLines lines({db(), 6}, computation::loading::kGiftLines, S("TAX_GIFTS"), S("TCG_KEY"),
                                       {S("TCG_LINENO"), S("TCG_TYPE"), S("TCG_NOTE"), S("TCG_AMOUNT")});
    const quint64 before = db::statementCount();
    lines.write(1, {1, S("Gift"), S(""), S("1,000")});
    EXPECT_EQ(db::statementCount(), before);
    lines.write(2, {1, S("Gift"), S(""), S("2,000")});
    lines.write(3, {1, S("Gift"), S(""), S("300")});
    lines.write(4, {1, S("Gift"), S(""), S("0")});
    lines.write(5, {1, S("Gift"), S("new"), S("50")});
    lines.write(8, {1, S("Gift"), S(""), S("80")});
    // The lines without rows go in together, when the writing is done.
    const quint64 beforeAdding = db::statementCount();
    lines.flush();
    EXPECT_EQ(db::statementCount() - beforeAdding, 1u);

    db::Recordset rs =
        db().query(S("SELECT TC_KEY, TCG_KEY, TCG_LINENO, TCG_NOTE, TCG_AMOUNT FROM TAX_GIFTS ORDER BY TC_KEY, "
                     "TCG_KEY, TCG_AMOUNT"));
    QStringList stored;
    while (rs.next())
        stored << QStringList{rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)}.join(QLatin1Char(' '));
    EXPECT_EQ(stored, (QStringList{S("6 1 1  1,000"), S("6 2 1  2,000"), S("6 3 1  300"), S("6 3 1  300"),
                                   S("6 4 1  0"), S("6 5 1 new 50"), S("6 8 1  80"), S("7 5 1  other")}));
}

// A whole number written into a text column is compared with the stored text as its digits read:
// only the very same text leaves the line alone, a NULL or any other spelling of the number
// (a nought before it, a blank, a sign, a fraction) is written over with the number.
TEST_P(SaveStepsTest, SharedSpeedAWholeNumberIsComparedWithTheStoredTextAsItsDigitsRead)
{
    struct Case {
        QVariant stored;
        QVariant written;
        bool unchanged;
    };
    const Case cases[] = {{S("7"), 7, true},
                          {S("07"), 7, false},
                          {S(" 7"), 7, false},
                          {S("7.0"), 7, false},
                          {S("-7"), -7, true},
                          {S("-7"), 7, false},
                          {S("0"), 0, true},
                          {S(""), 0, false},
                          {QVariant(), 0, false},
                          {S("9000000000"), qlonglong(9000000000LL), true},
                          {S("-9223372036854775808"), qlonglong(std::numeric_limits<qint64>::min()), true},
                          {S("9000000001"), qlonglong(9000000000LL), false}};
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        db().insertRow(S("TAX_GIFTS"), {{S("TC_KEY"), 9},
                                        {S("TCG_KEY"), i + 1},
                                        {S("TCG_LINENO"), 1},
                                        {S("TCG_NOTE"), cases[i].stored.isValid() ? cases[i].stored : db::Null()}});
    }
    computation::save::KeptLines lines({db(), 9}, computation::loading::kGiftLines, S("TAX_GIFTS"), S("TCG_KEY"),
                                       {S("TCG_NOTE")});
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const quint64 before = db::statementCount();
        lines.write(i + 1, {cases[i].written});
        EXPECT_EQ(db::statementCount() == before, cases[i].unchanged) << i;
        EXPECT_EQ(db().scalar(S("SELECT TCG_NOTE FROM TAX_GIFTS WHERE TC_KEY = 9 AND TCG_KEY = ?"), {i + 1}).toString(),
                  cases[i].unchanged ? cases[i].stored.toString() : cases[i].written.toString())
            << i;
    }
    lines.flush();
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_GIFTS WHERE TC_KEY = 9")).toLongLong(),
              static_cast<qint64>(std::size(cases)));
}

// A recomputation whose figures did not change writes neither the computation's row nor the
// adjusted-loss lines, the income at other rates or the sources' adjusted income again; when they
// change, it stores what writing everything afresh stores, also a figure changed behind its back.
TEST_P(SaveStepsTest, ARecomputationWritesOnlyWhatChanged)
{
    addProfile(S("88"));
    addEmployment(S("2010"), S("88"), S("40,000"));
    addOtherSource(S("2010"), S("88"), {{S("OS_INT_NET_INTEREST"), S("100.00")}});
    for (const char* source : {"1", "2"}) {
        db().insertRow(S("BUSINESS_SOURCE"), {{S("BC_KEY"), S("88")},
                                              {S("BC_PREFIX"), S("SG")},
                                              {S("BC_SOURCEKEY"), S(source).toInt()},
                                              {S("BC_YA"), S("2010")},
                                              {S("BC_SOURCENO"), S(source).toInt()},
                                              {S("BC_TYPE"), S("Trading")},
                                              {S("BC_COMPANY"), S("1")},
                                              {S("BC_BUSINESSSOURCE"), S("1-") + S(source)}});
        // Every amount "0", as the adjusted-income window leaves what it was not given.
        const std::map<QString, QString> given = {
            {S("ADJ_REF_NO"), S("88")},
            {S("ADJ_YA"), S("2010")},
            {S("ADJ_BUSINESS"), S("1-") + S(source)},
            {S("ADJ_02"), S("1")},
            {S("ADJ_INCOME_LOSS"), S(*source == '1' ? "12,000.00" : "-8,000.00")}};
        db::Row adjusted;
        for (const schema::Column& c :
             schema::registry().find(schema::DataSource::MovrelB, S("INCOME_ADJUSTED"))->columns) {
            if (c.name == S("ADJ_KEY"))
                continue;
            if (given.count(c.name))
                adjusted.emplace_back(c.name, given.at(c.name));
            else if (c.type.startsWith(S("VARCHAR")) || c.type == S("TEXT"))
                adjusted.emplace_back(c.name, S("0"));
        }
        db().insertWithNewKey(S("INCOME_ADJUSTED"), S("ADJ_KEY"), adjusted);
    }
    const qint64 key = update(S("2010"), S("88"));
    ASSERT_GT(db().scalar(S("SELECT COUNT(*) FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = ?"), {key}).toLongLong(), 0);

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
        update(S("2010"), S("88"));
        db::setStatementObserver({});
    };
    recompute();
    EXPECT_EQ(writes, QStringList());

    db().execute(S("UPDATE INCOME_ADJUSTED SET ADJ_INCOME_LOSS = '5,000.00' WHERE ADJ_BUSINESS = '1-2'"));
    db().execute(S("UPDATE INCOME_OTHERSOURCE SET OS_INT_NET_INTEREST = '250.00'"));
    recompute();
    EXPECT_TRUE(writes.contains(S("UPDATE INCOME_ADJUSTED"))) << writes.join(S(", ")).toStdString();
    EXPECT_TRUE(writes.contains(S("UPDATE TAX_COMPUTATION"))) << writes.join(S(", ")).toStdString();
    const QStringList changed = savetest::dumpComputation(db(), key);
    db().execute(S("DELETE FROM TAX_ADJUSTED_LOSS WHERE TC_KEY = ?"), {key});
    db().execute(S("DELETE FROM CHARGEABLE_INCOME WHERE TC_KEY = ?"), {key});
    db().execute(S("UPDATE TAX_COMPUTATION SET TC_TAX_PAYABLE = '1.00', TC_EXEMPT_COUNTRY = NULL WHERE TC_KEY = ?"),
                 {key});
    recompute();
    EXPECT_EQ(savetest::dumpComputation(db(), key), changed);
}

MOVREL_ON_BOTH_ENGINES(SaveStepsTest);
