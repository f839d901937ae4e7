#include "TestEnvironment.h"

#include <QDate>

using namespace testing_support;

namespace {

class TaxpayerTables : public FreshMainDatabaseTest {};

// The taxpayer list reads residence, date of marriage and date of divorce by their position in
// the profile row, and finds a taxpayer by the three parts of the number joined.
TEST_P(TaxpayerTables, TaxpayerListReadsTheProfileByPosition)
{
    conn_.insertRow(QStringLiteral("TAXP_PROFILE"),
                    {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("OG")},
                     {QStringLiteral("TP_REF_NO1"), QStringLiteral("12345678901234567")},
                     {QStringLiteral("TP_REF_NO2"), QStringLiteral("08")},
                     {QStringLiteral("TP_REF_NO3"), QStringLiteral("9")},
                     {QStringLiteral("TP_NAME"), QStringLiteral("Tan Ah Kow")},
                     {QStringLiteral("TP_RESIDENCE"), QStringLiteral("2")},
                     {QStringLiteral("TP_COUNTRY"), QStringLiteral("SG")},
                     {QStringLiteral("TP_DATE_MARRIAGE"), QDate(1998, 3, 5)},
                     {QStringLiteral("TP_DATE_DIVORCE"), QDate(2003, 11, 30)},
                     {QStringLiteral("TP_5"), QStringLiteral("12345678901234567089")}});

    db::Recordset rs =
        conn_.query(QStringLiteral("SELECT * FROM TAXP_PROFILE WHERE TP_REF_NO1 || TP_REF_NO2 || TP_REF_NO3 = ?"),
                    {QStringLiteral("12345678901234567089")});
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.text(13), QStringLiteral("2"));
    EXPECT_EQ(rs.value(17).toDate(), QDate(1998, 3, 5));
    EXPECT_EQ(rs.value(18).toDate(), QDate(2003, 11, 30));
}

// Sources are looked up by their source number as a number, and the number reads back as plain
// digits: a business source's identifier is the company code, "-" and that text ("1-10").
TEST_P(TaxpayerTables, SourceNumbersCompareAsNumbers)
{
    struct Case {
        const char* table;
        const char* taxpayer;
        const char* year;
        const char* sourceNo;
    };
    const Case cases[] = {{"BUSINESS_SOURCE", "BC_KEY", "BC_YA", "BC_SOURCENO"},
                          {"TAXP_EMPLOYMENT", "EM_KEY", "EM_YA", "EM_SOURCENO"},
                          {"TAXP_PARTNERSHIP", "PS_KEY", "PS_YA", "PS_SOURCENO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        for (int sourceNo : {2, 10})
            conn_.insertRow(table, {{QString::fromLatin1(c.taxpayer), QStringLiteral("770123")},
                                    {QString::fromLatin1(c.year), QStringLiteral("2012")},
                                    {QString::fromLatin1(c.sourceNo), sourceNo}});
        db::Recordset rs =
            conn_.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND %1 = ? ORDER BY %1")
                            .arg(QString::fromLatin1(c.sourceNo), table, QString::fromLatin1(c.taxpayer),
                                 QString::fromLatin1(c.year)),
                        {QStringLiteral("770123"), QStringLiteral("2012"), 10});
        ASSERT_TRUE(rs.next());
        EXPECT_EQ(rs.text(0), QStringLiteral("10"));
        EXPECT_FALSE(rs.next());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TaxpayerTables, MOVREL_ENGINES);

}  // namespace
