// The stored figures of a computation with business sources (capital allowances from both
// databases, a balancing charge, reinvestment and export allowances), a partnership source,
// balances brought forward and losses, checked against a golden file, on the embedded
// database and on PostgreSQL.
//
// MOVREL_UPDATE_GOLDEN=1 rewrites the golden file from the embedded database's figures.

#include "statutory_fixture.h"

#include "computation/save/recompute.h"
#include "platform/db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace computation;
using namespace statutory_test;

namespace {

const QString kRef = QStringLiteral("900");
const QString kYear = QStringLiteral("2010");

QString q(const char* s)
{
    return QString::fromUtf8(s);
}

// The business and partnership sources of the taxpayer.
void seedSources(db::Connection& main, db::Connection& ca)
{
    addBusinessSource(main, kYear, kRef, q("1"), 1, q("Trading"));
    addBusinessSource(main, kYear, kRef, q("2"), 1, q("Retail"));
    addAdjusted(main, kYear, kRef, q("1-1"),
                {{q("ADJ_TOT_BS_IN"), q("120,000")},
                 {q("ADJ_INCOME_LOSS"), q("80,000")},
                 {q("ADJSI_7A_QUL_CAP_EXP_TOT"), q("10,000")},
                 {q("ADJSI_7A_REST_RATE"), q("70")},
                 {q("ADJSI_7A_RESTRICT"), q("1")},
                 {q("ADJSI_EA_CURR"), q("500,000")},
                 {q("ADJSI_EA_PREVIOUS"), q("400,000")},
                 {q("ADJSI_EA_RATE1"), q("10")},
                 {q("ADJSI_EA_TOTAL"), q("1")},
                 {q("ADJSI_EA_RATE2"), q("70")}});
    addAdjusted(main, kYear, kRef, q("2-1"), {{q("ADJ_INCOME_LOSS"), q("-15,000")}});
    main.insertWithNewKey(q("PROFIT_LOSS_ACCOUNT"), q("PL_KEY"),
                          {{q("PL_REF_NO"), kRef},
                           {q("PL_YA"), kYear},
                           {q("PL_COMPANY"), q("1")},
                           {q("PL_MAINCOMPANY"), q("1")},
                           {q("PL_SALES"), q("0")}});

    // Source 1-1: a pool of the main database's allowance tables.
    const qint64 pool = main.insertWithNewKey(q("CA_OPENING"), q("CA_OPN_KEY"),
                                              {{q("CA_OPN_REF_NO"), kRef},
                                               {q("CA_OPN_YA"), q("2008")},
                                               {q("CA_OPN_SOURCENO"), q("1-1")},
                                               {q("CA_OPN_RATE"), 20.0},
                                               {q("CA_OPN_QC_BAL"), q("50,000.00")},
                                               {q("CA_OPN_CURR_YEAR"), kYear}});
    main.insertWithNewKey(q("CA_TWDV_BALANCE"), q("CA_TWDV_BAL_KEY"),
                          {{q("CA_OPN_KEY"), pool}, {q("CA_TWDV_BAL"), q("30,000.00")}});
    // Source 2-1: asset records of the capital-allowance database, one bought in the year and
    // one disposed of with a balancing charge.
    addAsset(ca, kRef, q("2"), 1, kYear, kYear, 20000, 20000, 20, 14);
    const qint64 old = addAsset(ca, kRef, q("2"), 1, q("2008"), q("2008"), 10000, 10000, 20, 14);
    addAssetDisposal(ca, old, kYear, 10000, 5200, 2000, 2000);

    addPartnership(main, kYear, kRef, 5,
                   {{q("PS_TOTAL"), q("30,000")},
                    {q("PSCA_CA_CURR"), q("8,000")},
                    {q("PS_SCH_7A"), q("3,000")},
                    {q("PS_P7A_CURR_CLAIM"), q("3,000")},
                    {q("PS_P7A_CURR_CLAIM_UTIL"), q("3,000")}});

    addOpeningBalance(main, kYear, kRef,
                      {{1, q("1"), q("20,000")},
                       {7, q("5"), q("4,000")},
                       {3, q("1-1"), q("2,000")},
                       {4, q("5"), q("1,000")},
                       {5, q("1-1"), q("5,000")},
                       {6, q("5"), q("2,000")},
                       {8, q("1-1"), q("1,000")}});
}

// Every column of the stored computation but its key, one "COLUMN=text" a line.
QString dump(db::Connection& main, qint64 key)
{
    db::Recordset rs = main.query(q("SELECT * FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {key});
    if (!rs.next())
        return q("<no computation>");
    QString out;
    for (int c = 0; c < rs.columnCount(); ++c) {
        const QString name = rs.columnNames()[c].toUpper();
        if (name == QLatin1String("TC_KEY"))
            continue;
        out += name + QLatin1Char('=') + (rs.value(c).isNull() ? q("(null)") : rs.text(c)) + QLatin1Char('\n');
    }
    return out;
}

QString goldenPath()
{
    return QStringLiteral(MOVREL_COMPUTATION_GOLDEN_DIR "/statutory_2010.txt");
}

void compareWithGolden(const QString& figures, bool mayUpdate)
{
    QFile f(goldenPath());
    if (mayUpdate && qEnvironmentVariableIsSet("MOVREL_UPDATE_GOLDEN")) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(figures.toUtf8());
        return;
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << goldenPath().toStdString();
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList actual = figures.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(expected.size(), actual.size()); ++i)
        EXPECT_EQ(i < actual.size() ? actual[i] : QString(), i < expected.size() ? expected[i] : QString())
            << "line " << i + 1;
}

void copyTable(db::Connection& from, db::Connection& to, const QString& table)
{
    db::Recordset rs = from.query(q("SELECT * FROM ") + table);
    while (rs.next()) {
        db::Row row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row.emplace_back(rs.columnNames()[c].toUpper(), rs.value(c).isNull() ? db::Null() : rs.value(c));
        to.insertRow(table, row);
    }
}

}  // namespace

class StatutoryGoldenTest : public StatutoryTest {
protected:
    void SetUp() override
    {
        StatutoryTest::SetUp();
        if (HasFatalFailure())
            return;
        // What the engine's own helpers seed: the profile, an employment and the instalments.
        addProfile(kRef);
        addEmployment(kYear, kRef, q("30,000"));
        addInstalment(kYear, kRef, q("1,000.00"));
    }
};

TEST_F(StatutoryGoldenTest, StoredFiguresOfABusinessAndPartnershipComputation)
{
    seedSources(db(), caDb());
    const qint64 key = update(kYear, kRef);
    const QString first = dump(db(), key);
    update(kYear, kRef);
    EXPECT_EQ(dump(db(), key).toStdString(), first.toStdString());
    compareWithGolden(first, true);
}

TEST_F(StatutoryGoldenTest, SameFiguresOnPostgreSQL)
{
    MOVREL_REQUIRE_PG(server);
    testing_support::PgScratchDatabase mainDb(server);
    testing_support::PgScratchDatabase caScratch(server);
    {
        db::Connection main;
        db::Connection ca;
        main.open(mainDb.connectionText());
        ca.open(caScratch.connectionText());
        schema::createDatabase(main, schema::DataSource::MovrelB);
        schema::createDatabase(ca, schema::DataSource::MovrelCaB);
        for (const char* t : {"TAXP_PROFILE", "INCOME_EMPLOYMENT", "TAX_INSTALMENT"})
            copyTable(db(), main, q(t));
        seedSources(main, ca);

        ComputationContext pg{main};
        pg.capitalAllowance = &ca;
        UpdateComputation(pg, kYear, q("SG"), kRef, q("F-") + kRef, q("Taxpayer ") + kRef, q("IC-") + kRef);
        const qint64 key =
            main.scalar(q("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_YA = ? AND TC_REF_NO = ?"), {kYear, kRef})
                .toLongLong();
        compareWithGolden(dump(main, key), false);
    }
}
