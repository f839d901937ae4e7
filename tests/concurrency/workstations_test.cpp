// Several workstations on one database at once: worker processes of this same program, each with
// its own ODBC ini and connection, add taxpayers with their sources, an employment record and the
// recomputation its save runs, while reading the taxpayer list. Afterwards every row must be there
// once under its own key, no worker may have met an error, and every computation must hold the
// figures a single workstation stores for the same data. On the embedded database (one file that
// all workers open) and on the PostgreSQL test server.

#include "TestEnvironment.h"

#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/employment_store.h"
#include "platform/db.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <vector>

using testing_support::Engine;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

const char* const kWorkerVar = "MOVREL_WORKSTATION";  // "<first ref>:<count>"
const char* const kDbVar = "MOVREL_WORKSTATION_DB";   // SQLite file or PostgreSQL connection text
const char* const kFolderVar = "MOVREL_WORKSTATION_FOLDER";
const QString kYa = S("2013");

// The work of one workstation: `count` taxpayers from `firstRef` on. The figures depend on the
// position within the run only, so that two runs over different numbers store the same figures.
void addTaxpayers(db::Connection& conn, int firstRef, int count)
{
    computation::ComputationContext ctx(conn);
    for (int i = 0; i < count; ++i) {
        const QString ref = QString::number(firstRef + i);
        {
            db::Transaction tx(conn);
            conn.insertRow(S("TAXP_PROFILE"), {{S("TP_REF_NO_PREFIX"), S("SG")},
                                               {S("TP_REF_NO1"), ref},
                                               {S("TP_REF_NO2"), QString()},
                                               {S("TP_REF_NO3"), QString()},
                                               {S("TP_NAME"), S("Taxpayer ") + ref},
                                               {S("TP_NONRESIDENT"), S("No")},
                                               {S("TP_GENDER"), S("1")},
                                               {S("TP_STATUS"), S("1")},
                                               {S("TP_TYPE_ASSESSMENT"), S("3")},
                                               {S("TP_ASSESSMENTON"), S("0")}});
            conn.insertRow(S("BUSINESS_SOURCE"), {{S("BC_PREFIX"), S("SG")},
                                                  {S("BC_KEY"), ref},
                                                  {S("BC_SOURCEKEY"), 1},
                                                  {S("BC_YA"), kYa},
                                                  {S("BC_COMPANY"), S("C")},
                                                  {S("BC_SOURCENO"), 1},
                                                  {S("BC_BUSINESSSOURCE"), S("C-1")}});
            conn.insertRow(S("TAXP_EMPLOYMENT"), {{S("EM_PREFIX"), S("SG")},
                                                  {S("EM_KEY"), ref},
                                                  {S("EM_YA"), kYa},
                                                  {S("EM_SOURCENO"), 1},
                                                  {S("EM_SOURCEKEY"), 1},
                                                  {S("EM_EMP_NAME"), S("Alpha Sdn Bhd")},
                                                  {S("EM_EMP_NO1"), S("E")},
                                                  {S("EM_EMP_NO2"), S("1234")},
                                                  {S("EM_EMP_NO3"), S("5678")}});
            tx.commit();
        }
        employment::EmploymentRecord r;
        r.ya = kYa;
        r.prefix = S("SG");
        r.refNo = ref;
        r.fileNo = S("F-") + ref;
        r.name = S("Taxpayer ") + ref;
        r.sourceNo = S("1");
        r.source = S("Alpha Sdn Bhd");
        r.amounts[employment::Amount::CashReceipt] = QString::number(36000 + 1000 * i);
        r.amounts[employment::Amount::Subscription] = QString::number(100 + i);
        employment::RecalcTotals(r.amounts);
        const auto recompute = [&](const employment::EmploymentRecord& rec) {
            computation::UpdateComputation(ctx, rec.ya, rec.prefix, rec.refNo, rec.fileNo, rec.name, rec.ic);
        };
        const auto refused = employment::AddEmploymentRecord(conn, r, {}, {}, recompute);
        if (refused)
            throw employment::EmploymentError(refused->message);
        // What the list window shows between saves.
        conn.query(S("SELECT TP_REF_NO1, TP_NAME FROM TAXP_PROFILE ORDER BY TP_REF_NO1"));
    }
}

// The stored computation of a taxpayer as text, without what names the taxpayer or the row.
QString computationFigures(db::Connection& conn, const QString& ref)
{
    db::Recordset rs = conn.query(S("SELECT * FROM TAX_COMPUTATION WHERE TC_YA = ? AND TC_REF_NO = ?"), {kYa, ref});
    if (!rs.next())
        return S("<none>");
    QStringList cells;
    for (int c = 0; c < rs.columnCount(); ++c) {
        const QString name = rs.columnNames()[c].toUpper();
        const QVariant v = rs.value(c);
        if (name == QLatin1String("TC_KEY") || v.typeId() == QMetaType::QDate ||
            v.typeId() == QMetaType::QDateTime || v.toString().contains(ref))
            continue;
        cells << name + QLatin1Char('=') + (v.isNull() ? S("<null>") : v.toString());
    }
    return cells.join(QLatin1Char('|'));
}

// A workstation started by the test below: does its work and fails on the first error.
class Workstation : public testing_support::IsolatedTest {};

TEST_F(Workstation, Run)
{
    const QString job = qEnvironmentVariable(kWorkerVar);
    if (job.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of the workstations test";
    files::setProgramFolder(qEnvironmentVariable(kFolderVar));
    const QString target = qEnvironmentVariable(kDbVar);
    QString source = target;
    if (!target.startsWith(S("DRIVER="))) {
        // This workstation's own data source, in its own ODBC ini, on the shared file.
        source = S("MOVREL_B");
        testing_support::registerSqliteDsn(source, target, 20000);
    }
    try {
        db::Connection conn;
        conn.open(source);
        addTaxpayers(conn, job.section(QLatin1Char(':'), 0, 0).toInt(), job.section(QLatin1Char(':'), 1, 1).toInt());
    } catch (const db::DbError& e) {
        FAIL() << e.description().toStdString() << "\n" << e.statement().toStdString();
    } catch (const computation::ComputationError& e) {
        FAIL() << e.description().toStdString();
    } catch (const employment::EmploymentError& e) {
        FAIL() << e.description().toStdString();
    }
}

class Workstations : public testing_support::ProgramFolderTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        if (GetParam() == Engine::PostgreSQL) {
            const auto server = testing_support::testPgServer();
            if (!server)
                GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
            pg_ = std::make_unique<testing_support::PgScratchDatabase>(*server);
            target_ = pg_->connectionText();
            conn_.open(target_);
            schema::createDatabase(conn_, schema::DataSource::MovrelB);
        } else {
            conn_.open(schema::dsnName(schema::DataSource::MovrelB));
            target_ = conn_.scalar(S("SELECT file FROM pragma_database_list WHERE name = 'main'")).toString();
        }
    }
    void TearDown() override
    {
        conn_.close();
        pg_.reset();
        ProgramFolderTest::TearDown();
    }

    // Runs one worker process per job at once; returns the seconds they took together.
    double runWorkers(const std::vector<QString>& jobs)
    {
        std::vector<std::unique_ptr<QProcess>> procs;
        QElapsedTimer timer;
        timer.start();
        for (size_t w = 0; w < jobs.size(); ++w) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kWorkerVar), jobs[w]);
            env.insert(QString::fromLatin1(kDbVar), target_);
            env.insert(QString::fromLatin1(kFolderVar), folder());
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(), {S("--gtest_filter=Workstation.Run")});
            procs.push_back(std::move(p));
        }
        for (auto& p : procs) {
            if (!p->waitForFinished(120000)) {
                p->kill();
                p->waitForFinished();
                ADD_FAILURE() << "a worker did not finish in time";
            }
            const QString out = QString::fromLocal8Bit(p->readAll());
            EXPECT_TRUE(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0) << out.toStdString();
        }
        return timer.elapsed() / 1000.0;
    }

    qint64 count(const QString& sql) { return conn_.scalar(sql).toLongLong(); }

    std::unique_ptr<testing_support::PgScratchDatabase> pg_;
    QString target_;
    db::Connection conn_;
};

INSTANTIATE_TEST_SUITE_P(Engines, Workstations, MOVREL_ENGINES);

TEST_P(Workstations, FourAtOnceStoreEveryTaxpayerOnceWithTheFiguresOfOne)
{
    constexpr int kPerWorker = 100;
    constexpr int kWorkers = 4;
    const double single = runWorkers({QStringLiteral("900000:%1").arg(kPerWorker)});
    std::vector<QString> jobs;
    for (int w = 0; w < kWorkers; ++w)
        jobs.push_back(QStringLiteral("%1:%2").arg(800000 + 1000 * w).arg(kPerWorker));
    const double four = runWorkers(jobs);
    if (HasFailure())
        return;
    std::printf("taxpayers saved per second: 1 workstation %.1f, %d workstations %.1f\n", kPerWorker / single,
                kWorkers, kWorkers * kPerWorker / four);

    const qint64 n = kWorkers * kPerWorker;
    const QString mine = S(" WHERE %1 BETWEEN '800000' AND '899999'");
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXP_PROFILE") + mine.arg(S("TP_REF_NO1"))), n);
    EXPECT_EQ(count(S("SELECT COUNT(DISTINCT TP_REF_NO1) FROM TAXP_PROFILE") + mine.arg(S("TP_REF_NO1"))), n);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM BUSINESS_SOURCE") + mine.arg(S("BC_KEY"))), n);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXP_EMPLOYMENT") + mine.arg(S("EM_KEY"))), n);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM INCOME_EMPLOYMENT") + mine.arg(S("EI_REF_NO"))), n);
    EXPECT_EQ(count(S("SELECT COUNT(DISTINCT EI_REF_NO) FROM INCOME_EMPLOYMENT") + mine.arg(S("EI_REF_NO"))), n);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAX_COMPUTATION") + mine.arg(S("TC_REF_NO"))), n);
    EXPECT_EQ(count(S("SELECT COUNT(DISTINCT TC_REF_NO) FROM TAX_COMPUTATION") + mine.arg(S("TC_REF_NO"))), n);
    // No key shared: every key names one row.
    EXPECT_EQ(count(S("SELECT COUNT(*) - COUNT(DISTINCT EI_KEY) FROM INCOME_EMPLOYMENT")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) - COUNT(DISTINCT TC_KEY) FROM TAX_COMPUTATION")), 0);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM INCOME_EMPLOYMENT")), n + kPerWorker);

    for (int w = 0; w < kWorkers; ++w)
        for (int i = 0; i < kPerWorker; ++i) {
            const QString expected = computationFigures(conn_, QString::number(900000 + i));
            ASSERT_NE(expected, S("<none>"));
            EXPECT_EQ(computationFigures(conn_, QString::number(800000 + 1000 * w + i)), expected)
                << "workstation " << w << ", taxpayer " << i;
        }
}

}  // namespace
