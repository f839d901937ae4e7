// The list of stored computations: the search options and the user's rights.

#include "engine_fixture.h"

#include "computation/save/computation_list.h"

using namespace engine_test;
using computation::ComputationSearch;

using ComputationListTest = BothEnginesTest;

TEST_P(ComputationListTest, SelectsBySearchAndRights)
{
    struct Row {
        const char* ya;
        const char* ref;
        const char* fileNo;
    };
    const Row rows[] = {{"2009", "123", "A1"},
                        {"2001", "124", "B1"},
                        {"2005", "99", "A2"},
                        {"2010", "123", "A1"},
                        {"2008", "12_4", "C1"}};
    for (const Row& r : rows)
        computation::UpdateComputation(ctx(), QLatin1String(r.ya), QStringLiteral("SG"), QLatin1String(r.ref),
                                       QLatin1String(r.fileNo), QStringLiteral("N"), QStringLiteral("I"));
    // The rights deny the user 2005 and everything of reference number 124.
    const computation::ComputationRight rights = [](const QString& ya, const QString& ref) {
        return ya != QLatin1String("2005") && ref != QLatin1String("124");
    };

    struct Case {
        ComputationSearch search;
        const char* text;
        const char* expected;  // reference number/year of each row, in order
    };
    const Case cases[] = {
        {ComputationSearch::All, "", "123/2009 123/2010 12_4/2008"},
        {ComputationSearch::RefNo, "12", "123/2009 123/2010 12_4/2008"},
        {ComputationSearch::RefNo, " 12 ", "123/2009 123/2010 12_4/2008"},
        // A search text is never a pattern.
        {ComputationSearch::RefNo, "12_", "12_4/2008"},
        {ComputationSearch::RefNo, "1%", ""},
        // A search lists by the column searched first.
        {ComputationSearch::YA, "200", "12_4/2008 123/2009"},
        {ComputationSearch::FileNo, "A", "123/2009 123/2010"},
        {ComputationSearch::FileNo, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList got;
        for (const QStringList& cells :
             computation::RefreshComputationList(db(), c.search, QLatin1String(c.text), rights)) {
            ASSERT_EQ(cells.size(), 56);
            got << cells[2] + QLatin1Char('/') + cells[3];
        }
        EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), c.expected);
    }
    const auto all = computation::RefreshComputationList(db(), ComputationSearch::All, {}, {});
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all.front()[0], QString::number(keyOf(QStringLiteral("2009"), QStringLiteral("123"))));
    EXPECT_EQ(all.front()[39], QStringLiteral("0"));  // Total Chargeable Income, as stored
}

// The list of a large office is read a page at a time: the rights are asked for the rows read
// so far only, a page the user may not see in part is filled from the rows after it, and a row
// deleted after the search is left out.
TEST_P(ComputationListTest, PagesReadTheRowsAndRightsOfWhatIsShown)
{
    for (const char* ref : {"101", "102", "103", "104", "105", "106"})
        computation::UpdateComputation(ctx(), QStringLiteral("2010"), QStringLiteral("SG"), QLatin1String(ref),
                                       QStringLiteral("F"), QStringLiteral("N"), QStringLiteral("I"));
    QStringList asked;
    computation::ComputationListPages pages(db(), ComputationSearch::All, {},
                                            [&asked](const QString&, const QString& ref) {
                                                asked << ref;
                                                return ref != QLatin1String("102");
                                            });
    EXPECT_TRUE(pages.anySelected());
    EXPECT_TRUE(asked.isEmpty());
    const auto refsOf = [](const std::vector<QStringList>& rows) {
        QStringList refs;
        for (const QStringList& r : rows)
            refs << r[2];
        return refs;
    };
    EXPECT_EQ(refsOf(pages.next(2)), (QStringList{QStringLiteral("101"), QStringLiteral("103")}));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")}));
    EXPECT_FALSE(pages.atEnd());
    db().execute(QStringLiteral("DELETE FROM TAX_COMPUTATION WHERE TC_REF_NO = '105'"));
    EXPECT_EQ(refsOf(pages.next(10)), (QStringList{QStringLiteral("104"), QStringLiteral("106")}));
    EXPECT_TRUE(pages.atEnd());
    EXPECT_TRUE(pages.next(10).empty());
}

// The list shows every identity number in the one form A.7 shows it, its parts joined by "-":
// a computation made from a record that copied the number without them is stored in that form,
// and a row stored so before is shown in it; another text is shown as it is.
TEST_P(ComputationListTest, ClerkFifthIdentityNumbersShowInOneForm)
{
    const struct {
        const char* ref;
        const char* given;
    } cases[] = {{"201", "650101105555"}, {"202", "650101-10-5555"}, {"203", "A1234567"}, {"204", ""}};
    for (const auto& c : cases)
        computation::UpdateComputation(ctx(), QStringLiteral("2010"), QStringLiteral("SG"), QLatin1String(c.ref),
                                       QStringLiteral("F"), QStringLiteral("N"), QLatin1String(c.given));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TC_IC FROM TAX_COMPUTATION WHERE TC_REF_NO = '201'")).toString(),
              QStringLiteral("650101-10-5555"));
    // A row an older version stored with the digits run together.
    db().execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_IC = '700202105555' WHERE TC_REF_NO = '202'"));
    const std::vector<QStringList> rows = computation::RefreshComputationList(db(), ComputationSearch::All, {}, {});
    ASSERT_EQ(rows.size(), 4u);
    for (const QStringList& r : rows) {
        SCOPED_TRACE(r[2].toStdString());
        ASSERT_EQ(std::string(computation::computationListColumns()[5].column), "TC_IC");
        const QString expected = r[2] == QLatin1String("202") ? QStringLiteral("700202-10-5555")
                                 : r[2] == QLatin1String("201") ? QStringLiteral("650101-10-5555")
                                 : r[2] == QLatin1String("203") ? QStringLiteral("A1234567")
                                                                : QString();
        EXPECT_EQ(r[5], expected);
    }
}

MOVREL_ON_BOTH_ENGINES(ComputationListTest);
