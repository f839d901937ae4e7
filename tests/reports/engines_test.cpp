// The statements of the work-table fills and of the report layer on both database engines: the
// embedded one and PostgreSQL, which enforces types, widths and the standard's joins.

#include "ReportsFixture.h"

#include "platform/files.h"
#include "platform/report/report.h"
#include "reports/ca_schedule.h"
#include "reports/work_tables.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace reports_test {

namespace {

class ReportsOnEngines : public testing_support::FreshMainDatabaseTest {
protected:
    void SetUp() override
    {
        FreshMainDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The shipped definitions, read where they lie in the source tree.
        files::setProgramFolder(QStringLiteral(MOVREL_SOURCE_DATA_DIR));
        seedSampleOffice(conn_);
    }

    QString build(const char* file, const QStringList& parameters, const QString& selection = {})
    {
        report::Request r;
        r.file = QLatin1String(file);
        r.connection = &conn_;
        r.parameterFields = parameters;
        r.selection = selection;
        return report::build(r).plainText();
    }

    qint64 count(const char* table)
    {
        return conn_.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SESSION_ID = ?").arg(QLatin1String(table)),
                            {db::sessionId()})
            .toLongLong();
    }
};

}  // namespace

TEST_P(ReportsOnEngines, WorkTablesFillAndReportsRead)
{
    reports::BuildProfitLossTables(conn_, kResident, QStringLiteral("2008"));
    reports::FillTaxSummaryTables(conn_, kResident, QStringLiteral("2008"));
    reports::FillWorkingSheetAdjustments(conn_, QString(), QStringLiteral("ZZZZ"), QString(), QStringLiteral("ZZZZ"));
    reports::FillCACategoryTemp(conn_, reports::DisposalsInRanges(conn_, kResident, kResident, "2008", "2008"));
    const reports::CAScheduleChoice ca{kResident, QStringLiteral("2008"), QStringLiteral("1-1"), QStringLiteral("SG"),
                                       QStringLiteral("TAN AH KOW"), QStringLiteral("F-1234")};
    const reports::CAScheduleSource source = reports::ClearCAScheduleTables(conn_, ca);
    ASSERT_TRUE(reports::FillCAScheduleRows(conn_, ca, source));
    reports::RunBalanceSteps(conn_, reports::CAScheduleTable::Detail, ca.ya);
    reports::AddMissingCASummaryRows(conn_, ca, source);
    EXPECT_EQ(count("PROFIT_LOSS_TEMP"), 2);
    EXPECT_EQ(count("TAXSUMRPT_BI_TEMP"), 2);
    EXPECT_EQ(count("REPORT_TEMP"), 50);
    EXPECT_EQ(count("CA_CATEGORY_TEMP"), 1);
    EXPECT_GT(count("CA_OPENING_TEMP_DETAIL"), 200);

    // Joins with trim and coalesce, parameters decided before the statement, texts joined.
    EXPECT_THAT(build("CA_Disposal.rpt", {QStringLiteral("Search_CADisp_RefNo;All Records;TRUE"),
                                          QStringLiteral("Search_CADisp_YA;All Records;TRUE")})
                    .toStdString(),
                HasSubstr("Lathe (part)  Plant and Machinery  2003"));
    EXPECT_THAT(build("rptClientFileDetails.rpt", {QStringLiteral("pmYA;2008;TRUE")},
                      QStringLiteral("{TAXP_PROFILE.TP_REF_NO1}+{TAXP_PROFILE.TP_REF_NO2}+{TAXP_PROFILE.TP_REF_NO3} >= "
                                     "\"98765432100\""))
                    .toStdString(),
                HasSubstr("SITI BINTI ALI"));
    EXPECT_THAT(build("rptLampiranH.rpt", {QStringLiteral("RefNo;") + kResident + QStringLiteral(";TRUE")}).toStdString(),
                HasSubstr("PR 2/2006  Public ruling number 2  2 March 2006  X"));
    const QString summary = build("rptCASummary.rpt", {QStringLiteral("PrintYear;2008;TRUE")});
    // Brought forward, added and disposed of, each in its own column: the addition of the year is
    // no written-down value brought forward.
    EXPECT_THAT(summary.toStdString(),
                HasSubstr("TWDV b/f  TWDV added  TWDV disposed  Initial allow.  Annual allow.  TWDV c/f"));
    EXPECT_THAT(summary.toStdString(),
                HasSubstr("14  0.00  5,000.00  0.00  5,000.00  0.00  5,000.00  0.00  1,000.00  700.00  3,300.00"));
    EXPECT_THAT(summary.toStdString(),
                HasSubstr("20  10,000.00  0.00  1,000.00  9,000.00  4,000.00  0.00  500.00  0.00  1,800.00  1,700.00"));
    EXPECT_THAT(build("rptHK1.rpt", {}).toStdString(), HasSubstr("Director's fee  200"));
    // The income calculations over every taxpayer: each prints its own kind of taxpayer.
    const QString residents = build("rptIncomeCalculation.rpt", {});
    EXPECT_THAT(residents.toStdString(), HasSubstr("TAN AH KOW"));
    EXPECT_THAT(residents.toStdString(), testing::Not(HasSubstr("SITI BINTI ALI")));
    const QString nonResidents = build("rptIncomeCalculationM.rpt", {});
    EXPECT_THAT(nonResidents.toStdString(), HasSubstr("SITI BINTI ALI"));
    EXPECT_THAT(nonResidents.toStdString(), testing::Not(HasSubstr("TAN AH KOW")));
    EXPECT_THAT(build("rptHK2.rpt", {}).toStdString(), HasSubstr("Gross Salary  33,000"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportsOnEngines, MOVREL_ENGINES);

}  // namespace reports_test
