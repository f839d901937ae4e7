// Several workstations on one database at once: worker processes of this same program, each with
// its own ODBC ini and connection, save taxpayers through the profile save, add their employment
// records with the recomputation that save runs, and read the taxpayer list between saves.
// Afterwards every row must be there once under its own key, no worker may have met an error,
// and every computation must hold the figures a single workstation stores for the same data.
// Then two workstations change one taxpayer at the same moment: the later save waits and stores
// all of its own figures, or is refused with a message that says why; never a mix of the two,
// never a computation that misses one of them; and of two that loaded one record, the later save
// stores nothing rather than silently replacing the earlier. On the embedded database (one file that all
// workers open) and on the PostgreSQL test server.

#include "TestText.h"
#include "TestEnvironment.h"
#include "StoreAnswers.h"

#include "capital_allowances/addition_store.h"
#include "capital_allowances/disposal_store.h"
#include "capital_allowances/recalculate.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/adjusted/adjusted_store.h"
#include "income/balance_sheet/bs_store.h"
#include "income/common/record_refused.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/employment_store.h"
#include "income/instalments/instalment_store.h"
#include "income/instalments/non_resident_store.h"
#include "income/opening_balance/opening_balance.h"
#include "income/other_source/other_source_store.h"
#include "income/partnership/partnership_figures.h"
#include "income/partnership/partnership_store.h"
#include "income/preceding_year/preceding_year_store.h"
#include "income/profit_loss/pl_store.h"
#include "partnership/cp30/cp30_statement.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_register.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/db/record_version.h"
#include "reference/code_tables.h"
#include "session/accounts.h"
#include "session/locks.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/register/lookups.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using testing_support::Engine;

namespace {

const char* const kWorkerVar = "MOVREL_WORKSTATION";  // the job, words separated by blanks
const char* const kDbVar = "MOVREL_WORKSTATION_DB";   // SQLite file or PostgreSQL connection text
const char* const kFolderVar = "MOVREL_WORKSTATION_FOLDER";
// How long a worker's statements wait for another's lock, in ms, or "default" for what the
// program itself waits; 20 s when not given, so that the saves of a race wait for each other.
const char* const kTimeoutVar = "MOVREL_WORKSTATION_TIMEOUT";
const QString kYa = S("2013");
const QString kBusy = S("The database is busy");

// --- what a workstation does, through the functions the windows call ------------------------

// A taxpayer as the profile window fills it: the reference number in its three parts, the
// addresses the save requires, a business source and `employers` employment sources.
taxpayer::TaxpayerProfile profileOf(const QString& ref, int employers)
{
    taxpayer::TaxpayerProfile p = taxpayer::TaxpayerProfile::forNewTaxpayer();
    p.name = S("Taxpayer ") + ref;
    p.prefix = S("SG");
    p.refNo1 = ref.left(ref.size() - 2);
    p.refNo2 = ref.mid(ref.size() - 2, 1);
    p.refNo3 = ref.right(1);
    p.fileNo = S("F-") + ref;
    p.correspondence = {S("1 Jalan Satu"), {}, {}, S("50450"), S("Kuala Lumpur"), S("WP Kuala Lumpur")};
    p.residenceAddress = p.correspondence;
    taxpayer::BusinessSourceRow business;
    business.no = S("1");
    business.year = kYa;
    business.companyCode = S("C");
    business.sourceNo = S("1");
    p.sources.business.push_back(business);
    for (int e = 1; e <= employers; ++e) {
        taxpayer::EmploymentSourceRow employment;
        employment.no = QString::number(e);
        employment.year = kYa;
        employment.sourceNo = QString::number(e);
        employment.employerName = S("Employer %1 Sdn Bhd").arg(e);
        p.sources.employment.push_back(employment);
    }
    return p;
}

employment::EmploymentRecord employmentOf(const QString& ref, int source, int cash)
{
    employment::EmploymentRecord r;
    r.ya = kYa;
    r.prefix = S("SG");
    r.refNo = ref;
    r.fileNo = S("F-") + ref;
    r.name = S("Taxpayer ") + ref;
    r.sourceNo = QString::number(source);
    r.source = S("Employer %1 Sdn Bhd").arg(source);
    r.amounts[employment::Amount::CashReceipt] = QString::number(cash);
    r.amounts[employment::Amount::Subscription] = QString::number(cash / 100);
    employment::RecalcTotals(r.amounts);
    return r;
}

// The change a workstation makes to a stored record: new figures in the record's own row and in
// its detail rows, so that a mix of two saves shows.
void edit(employment::EmploymentRecord& r, int cash, const QString& tag)
{
    r.amounts[employment::Amount::CashReceipt] = QString::number(cash);
    r.amounts[employment::Amount::Subscription] = QString::number(cash / 100);
    employment::RecalcTotals(r.amounts);
    r.details.ReceiptItems[0].amount = QString::number(cash);
    r.details.ReceiptItems[0].note = S("saved by ") + tag;
}

// Adds a taxpayer through the profile save and an employment record of each source through the
// employment save (which recomputes). Fails the test on a refusal.
void addTaxpayer(db::Connection& conn, computation::ComputationContext& ctx, const QString& ref, int employers,
                 int cash)
{
    taxpayer::TaxpayerProfile p = profileOf(ref, employers);
    if (const store::Answer saved = taxpayer::SaveNewProfile(conn, p, taxpayer::RightCheck{}); !saved.isStored())
        throw employment::EmploymentError(S("profile refused: ") + saved.refusal().message);
    for (int e = 1; e <= employers; ++e) {
        employment::EmploymentRecord r = employmentOf(ref, e, cash + 1000 * (e - 1));
        if (const store::Answer added = employment::AddEmploymentRecord(ctx, r, {}, {}); !added)
            throw employment::EmploymentError(S("employment refused: ") + added.refusal().message);
    }
}

// The work of one workstation: `count` taxpayers from `firstRef` on. The figures depend on the
// position within the run only, so that two runs over different numbers store the same figures.
void addTaxpayers(db::Connection& conn, int firstRef, int count)
{
    computation::ComputationContext ctx(conn);
    for (int i = 0; i < count; ++i) {
        addTaxpayer(conn, ctx, QString::number(firstRef + i), 1, 36000 + 1000 * i);
        // What the register window shows between saves.
        taxpayer::QueryClientFileList(conn, taxpayer::ClientSearch::All, QString(), {});
    }
}

qint64 employmentKey(db::Connection& conn, const QString& ref, int source)
{
    return conn
        .scalar(S("SELECT EI_KEY FROM INCOME_EMPLOYMENT WHERE EI_YA = ? AND EI_REF_NO = ? AND EI_SOURCE_NO = ?"),
                {kYa, ref, source})
        .toLongLong();
}

// One change of a conflict job, as "saved", "refused: <message>" or "error: <message>". `ready`
// is called once the job has read what it changes, just before it saves.
QString change(db::Connection& conn, const QStringList& job, const std::function<void()>& ready)
{
    computation::ComputationContext ctx(conn);
    const QString& what = job[0];
    const QString ref = job.value(1);
    const int source = job.value(2).toInt();
    std::optional<taxpayer::Refusal> refused;
    try {
        if (what == QLatin1String("edit")) {
            // As the entry window: the version read with the record goes to the save.
            const qint64 key = employmentKey(conn, ref, source);
            db::RecordVersion version = employment::EmploymentVersion(conn, key);
            auto r = employment::LoadEmploymentRecord(conn, key);
            if (!r)
                return S("error: no record to edit");
            edit(*r, job.value(3).toInt(), job.value(4));
            ready();
            StoredOrThrow(employment::UpdateEmploymentRecord(ctx, *r, {}, &version));
        } else if (what == QLatin1String("add")) {
            ready();
            employment::EmploymentRecord r = employmentOf(ref, source, job.value(3).toInt());
            StoredOrThrow(employment::AddEmploymentRecord(ctx, r, {}, {}));
        } else if (what == QLatin1String("delete")) {
            ready();
            const store::Answer deleted = employment::DeleteEmploymentRecord(ctx, employmentKey(conn, ref, source), {});
            if (!deleted)
                refused = deleted.refusal();
        } else if (what == QLatin1String("pl-add")) {
            // A new profit and loss account of the taxpayer's business (company "C").
            ready();
            pl::Account a;
            a.prefix = S("SG");
            a.refNo = ref;
            a.ya = kYa;
            a.name = S("Taxpayer ") + ref;
            a.company = S("C");
            a.mainBusiness = S("C-1");
            StoredOrThrow(pl::SaveNewAccount(ctx, a, {}));
        } else if (what == QLatin1String("profile")) {
            ready();
            taxpayer::TaxpayerProfile p = profileOf(ref, 1);
            p.name = S("Saved by ") + job.value(3);
            if (const store::Answer saved = taxpayer::SaveNewProfile(conn, p, taxpayer::RightCheck{});
                !saved.isStored())
                refused = saved.refusal();
        } else {
            return S("error: unknown job ") + what;
        }
    } catch (const employment::EmploymentError& e) {
        return S("error: ") + e.description();
    } catch (const income::Refused& r) {
        return S("refused: ") + r.refusal().message;
    } catch (const db::RecordChanged& c) {
        return S("refused: ") + c.message();
    } catch (const computation::ComputationError& e) {
        return S("error: ") + e.description();
    } catch (const db::DbError& e) {
        return S("error: ") + e.description();
    }
    return refused ? S("refused: ") + refused->message : S("saved");
}

// The stored computation of a taxpayer as text, without what names the taxpayer or the row: the
// figures of its TAX_COMPUTATION row and how many rows each detail table holds for it.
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
    if (rs.next())
        cells << S("<a second row>");
    rs.moveFirst();
    const qint64 key = rs.integer(S("TC_KEY"));
    for (const char* table : {"CHARGEABLE_INCOME", "TAX_RELIEF", "TAX_RELIEF_CHILD", "TAX_REBATE", "TAX_GIFTS",
                              "TAX_OTHER", "TAX_INCENTIVE_CLAIM", "TAX_ADJUSTED_LOSS"})
        cells << S("%1 rows=%2").arg(QLatin1String(table)).arg(
                     conn.scalar(S("SELECT COUNT(*) FROM %1 WHERE TC_KEY = ?").arg(QLatin1String(table)), {key})
                         .toLongLong());
    return cells.join(QLatin1Char('|'));
}

// A workstation started by the tests below: does its job and fails on the first error. A job of
// two workstations at once says "READY" just before its save and reports how the save ended.
class Workstation : public testing_support::IsolatedTest {};

TEST_F(Workstation, Run)
{
    const QStringList job = qEnvironmentVariable(kWorkerVar).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (job.isEmpty())
        GTEST_SKIP() << "runs only as a worker process of the workstations test";
    files::setProgramFolder(qEnvironmentVariable(kFolderVar));
    const QString target = qEnvironmentVariable(kDbVar);
    const QString timeoutText = qEnvironmentVariable(kTimeoutVar, S("20000"));
    const bool ownTimeout = timeoutText != QLatin1String("default");
    const int timeout = ownTimeout ? timeoutText.toInt() : db::kLockTimeoutMs;
    QString source = target;
    if (!target.startsWith(S("DRIVER="))) {
        // This workstation's own data source, in its own ODBC ini, on the shared file.
        source = S("MOVREL_B");
        testing_support::registerSqliteDsn(source, target, timeout);
    }
    try {
        db::Connection conn;
        conn.open(source);
        if (conn.dialect() == db::Dialect::PostgreSQL && ownTimeout)
            conn.execute(S("SET lock_timeout = %1").arg(timeout));
        if (job[0] == QLatin1String("taxpayers")) {
            addTaxpayers(conn, job.value(1).toInt(), job.value(2).toInt());
            return;
        }
        const QString outcome = change(conn, job, [] {
            std::printf("READY\n");
            std::fflush(stdout);
        });
        std::printf("OUTCOME %s\n", outcome.toUtf8().constData());
        std::fflush(stdout);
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

    bool onServer() const { return GetParam() == Engine::PostgreSQL; }

    std::unique_ptr<QProcess> startWorker(const QString& job, const QString& timeout = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWorkerVar), job);
        env.insert(QString::fromLatin1(kDbVar), target_);
        env.insert(QString::fromLatin1(kFolderVar), folder());
        if (!timeout.isEmpty())
            env.insert(QString::fromLatin1(kTimeoutVar), timeout);
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {S("--gtest_filter=Workstation.Run")});
        return p;
    }

    // Waits for a worker to end; returns what it wrote. A worker that failed fails the test.
    QString finish(QProcess& p, QString out = {})
    {
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "a worker did not finish in time";
        }
        out += QString::fromLocal8Bit(p.readAll());
        EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << out.toStdString();
        return out;
    }

    // Runs one worker process per job at once; returns the seconds they took together.
    double runWorkers(const std::vector<QString>& jobs)
    {
        std::vector<std::unique_ptr<QProcess>> procs;
        QElapsedTimer timer;
        timer.start();
        for (const QString& job : jobs)
            procs.push_back(startWorker(job));
        for (auto& p : procs)
            finish(*p);
        return timer.elapsed() / 1000.0;
    }

    // Two workstations save at the same moment. A third one holds the database meanwhile (the
    // embedded file's write lock; on the server, `table` against writes) until both are about
    // to save, and on the server until both wait for their locks, so that the two saves meet.
    // Returns how each save ended.
    std::pair<QString, QString> race(const QString& table, const QString& jobA, const QString& jobB)
    {
        db::Connection holder;
        holder.open(onServer() ? target_ : schema::dsnName(schema::DataSource::MovrelB));
        auto hold = std::make_unique<db::Transaction>(holder);
        if (onServer())
            holder.execute(S("LOCK TABLE %1 IN SHARE MODE").arg(table));
        std::unique_ptr<QProcess> procs[2] = {startWorker(jobA), startWorker(jobB)};
        QString out[2];
        const QDeadlineTimer deadline(60000);
        const auto ready = [&] {
            for (int w = 0; w < 2; ++w) {
                procs[w]->waitForReadyRead(50);
                out[w] += QString::fromLocal8Bit(procs[w]->readAll());
            }
            return out[0].contains(S("READY")) && out[1].contains(S("READY"));
        };
        while (!ready() && !deadline.hasExpired() && procs[0]->state() != QProcess::NotRunning &&
               procs[1]->state() != QProcess::NotRunning) {
        }
        if (onServer()) {
            const auto waiting = [&] {
                return conn_
                    .scalar(S("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                              "AND wait_event_type = 'Lock'"))
                    .toLongLong();
            };
            while (waiting() < 2 && !deadline.hasExpired())
                QThread::msleep(10);
            EXPECT_EQ(waiting(), 2) << "the two saves never met";
        }
        hold->commit();
        hold.reset();
        std::pair<QString, QString> outcomes;
        for (int w = 0; w < 2; ++w) {
            const QString all = finish(*procs[w], out[w]);
            const qsizetype at = all.indexOf(S("OUTCOME "));
            const QString outcome = at < 0 ? S("<none>") : all.mid(at + 8).section(QLatin1Char('\n'), 0, 0).trimmed();
            (w == 0 ? outcomes.first : outcomes.second) = outcome;
        }
        return outcomes;
    }

    // The taxpayer every conflict works on: two employment records, its computation stored.
    void addTaxpayerWithTwoEmployments(const QString& ref)
    {
        computation::ComputationContext ctx(conn_);
        addTaxpayer(conn_, ctx, ref, 2, 40000);
    }

    // The stored computation must be what a recomputation on one workstation now stores.
    void expectComputationOfASerialRun(const QString& ref)
    {
        const QString stored = computationFigures(conn_, ref);
        computation::ComputationContext ctx(conn_);
        computation::UpdateComputation(ctx, kYa, S("SG"), ref, S("F-") + ref, S("Taxpayer ") + ref, QString());
        EXPECT_EQ(stored, computationFigures(conn_, ref));
    }

    qint64 count(const QString& sql, const db::Params& params = {}) { return conn_.scalar(sql, params).toLongLong(); }

    std::unique_ptr<testing_support::PgScratchDatabase> pg_;
    QString target_;
    db::Connection conn_;
};

INSTANTIATE_TEST_SUITE_P(Engines, Workstations, MOVREL_ENGINES);

TEST_P(Workstations, FourAtOnceStoreEveryTaxpayerOnceWithTheFiguresOfOne)
{
    constexpr int kPerWorker = 100;
    constexpr int kWorkers = 4;
    const double single = runWorkers({QStringLiteral("taxpayers 900000 %1").arg(kPerWorker)});
    std::vector<QString> jobs;
    for (int w = 0; w < kWorkers; ++w)
        jobs.push_back(QStringLiteral("taxpayers %1 %2").arg(800000 + 1000 * w).arg(kPerWorker));
    const double four = runWorkers(jobs);
    if (HasFailure())
        return;
    std::printf("taxpayers saved per second: 1 workstation %.1f, %d workstations %.1f\n", kPerWorker / single,
                kWorkers, kWorkers * kPerWorker / four);

    const qint64 n = kWorkers * kPerWorker;
    const QString mine = S(" WHERE %1 BETWEEN '800000' AND '899999'");
    const QString joined = taxpayer::JoinedRefSql();
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXP_PROFILE") + mine.arg(joined)), n);
    EXPECT_EQ(count(S("SELECT COUNT(DISTINCT %1) FROM TAXP_PROFILE").arg(joined) + mine.arg(joined)), n);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXP_PROFILE2") + mine.arg(S("TP_REF_NO"))), n);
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

TEST_P(Workstations, StaleSaveOfARecordTwoLoadedIsRefusedAndTheFirstKeptWhole)
{
    const QString ref = S("700000");
    addTaxpayerWithTwoEmployments(ref);
    const qint64 key = employmentKey(conn_, ref, 1);
    employment::EmploymentRecord a = *employment::LoadEmploymentRecord(conn_, key);
    employment::EmploymentRecord b = a;
    // Both load the record before either saves; one saves, the other is told and stores nothing.
    const auto outcomes = race(S("INCOME_EMPLOYMENT"), S("edit 700000 1 50000 A"), S("edit 700000 1 70000 B"));
    const QString refusal = S("refused: ") + db::RecordChanged(false).message();
    const std::set<QString> both = {outcomes.first, outcomes.second};
    ASSERT_EQ(both, (std::set<QString>{S("saved"), refusal}));

    // The stored record is the save that was made, in every figure, its own row and its details.
    const auto stored = employment::LoadEmploymentRecord(conn_, key);
    ASSERT_TRUE(stored);
    edit(a, 50000, S("A"));
    edit(b, 70000, S("B"));
    EXPECT_EQ(*stored, outcomes.first == S("saved") ? a : b)
        << stored->amounts[employment::Amount::CashReceipt].toStdString() << " "
        << stored->details.ReceiptItems[0].note.toStdString();
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM INCOME_EMP_RECEIPT WHERE EI_KEY = ?"), {key}), employment::kReceiptTypes);
    expectComputationOfASerialRun(ref);
}

TEST_P(Workstations, SavesOfTwoRecordsOfOneTaxpayerBothReachItsComputation)
{
    const QString ref = S("710000");
    addTaxpayerWithTwoEmployments(ref);
    const auto outcomes = race(S("TAX_COMPUTATION"), S("edit 710000 1 50000 A"), S("edit 710000 2 70000 B"));
    EXPECT_EQ(outcomes.first, S("saved"));
    EXPECT_EQ(outcomes.second, S("saved"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_REF_NO = ?"), {ref}), 1);
    // Both changes, each through its own save's recomputation: 50000 - 500 + 70000 - 700.
    EXPECT_EQ(conn_.scalar(S("SELECT TC_EMPLOYMENT_INCOME FROM TAX_COMPUTATION WHERE TC_REF_NO = ?"), {ref})
                  .toString()
                  .remove(QLatin1Char(',')),
              S("118800"));
    expectComputationOfASerialRun(ref);
}

TEST_P(Workstations, WhatTwoAddAtOnceIsStoredOnceAndTheLaterIsTold)
{
    // The same new employment record: the taxpayer has a second source but no record for it.
    {
        const QString ref = S("720000");
        computation::ComputationContext ctx(conn_);
        taxpayer::TaxpayerProfile p = profileOf(ref, 2);
        ASSERT_TRUE(taxpayer::SaveNewProfile(conn_, p, taxpayer::RightCheck{}).isStored());
        const auto outcomes = race(S("INCOME_EMPLOYMENT"), S("add 720000 2 50000"), S("add 720000 2 50000"));
        const std::set<QString> both = {outcomes.first, outcomes.second};
        EXPECT_EQ(both, (std::set<QString>{S("saved"), S("refused:  Record existed !")}));
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM INCOME_EMPLOYMENT WHERE EI_REF_NO = ?"), {ref}), 1);
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAX_COMPUTATION WHERE TC_REF_NO = ?"), {ref}), 1);
        expectComputationOfASerialRun(ref);
    }
    // The same new taxpayer.
    {
        const QString ref = S("730000");
        const auto outcomes = race(S("TAXP_PROFILE"), S("profile 730000 0 A"), S("profile 730000 0 B"));
        const std::set<QString> both = {outcomes.first, outcomes.second};
        EXPECT_EQ(both, (std::set<QString>{S("saved"), S("refused: Reference No. already exists !")}));
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXP_PROFILE WHERE %1 = ?").arg(taxpayer::JoinedRefSql()), {ref}), 1);
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXP_PROFILE2 WHERE TP_REF_NO = ?"), {ref}), 1);
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXP_EMPLOYMENT WHERE EM_KEY = ?"), {ref}), 1);
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM BUSINESS_SOURCE WHERE BC_KEY = ?"), {ref}), 1);
    }
}

TEST_P(Workstations, TwoAddingOneProfitAndLossAccountStoreItOnce)
{
    // One account per taxpayer, year and company: the later save waits and is told.
    const QString ref = S("740000");
    taxpayer::TaxpayerProfile p = profileOf(ref, 1);
    ASSERT_TRUE(taxpayer::SaveNewProfile(conn_, p, taxpayer::RightCheck{}).isStored());
    const auto outcomes = race(S("PROFIT_LOSS_ACCOUNT"), S("pl-add 740000"), S("pl-add 740000"));
    const std::set<QString> both = {outcomes.first, outcomes.second};
    EXPECT_EQ(both,
              (std::set<QString>{S("saved"), S("refused: Company already existed for the selected Year and Reference No !")}));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ?"), {ref}), 1);
}

TEST_P(Workstations, AnEditOfADeletedRecordIsRefusedAndLeavesNothingBehind)
{
    const QString ref = S("740000");
    addTaxpayerWithTwoEmployments(ref);
    const auto noRowsOf = [&](qint64 key) {
        for (const char* table : {"INCOME_EMPLOYMENT", "INCOME_EMPLOYMENT2", "INCOME_EMP_RECEIPT", "INCOME_EMP_BENEFIT"})
            EXPECT_EQ(count(S("SELECT COUNT(*) FROM %1 WHERE EI_KEY = ?").arg(QLatin1String(table)), {key}), 0)
                << table;
    };
    // The record open in a window here while another workstation deletes it.
    const qint64 first = employmentKey(conn_, ref, 1);
    employment::EmploymentRecord open = *employment::LoadEmploymentRecord(conn_, first);
    runWorkers({S("delete 740000 1")});
    edit(open, 50000, S("here"));
    computation::ComputationContext ctx(conn_);
    const store::Answer refused = employment::UpdateEmploymentRecord(ctx, open, {});
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(refused.refusal().message, S("Record not found !"));
    noRowsOf(first);

    // Both at once: edited and then deleted, or deleted and the edit told so.
    const qint64 second = employmentKey(conn_, ref, 2);
    const auto outcomes = race(S("INCOME_EMPLOYMENT"), S("delete 740000 2"), S("edit 740000 2 50000 B"));
    EXPECT_EQ(outcomes.first, S("saved"));
    EXPECT_TRUE(outcomes.second == S("saved") || outcomes.second == S("refused: ") + db::RecordChanged(true).message())
        << outcomes.second.toStdString();
    noRowsOf(second);
    expectComputationOfASerialRun(ref);
}

// A workstation waits for another's save as long as the program waits for a lock (the embedded
// database's data source timeout; on the server the connection's lock timeout); then it tells
// the user the database is busy and stores nothing.
TEST_P(Workstations, StaleSaveThatWaitsTooLongIsRefusedAsBusyAndStoresNothing)
{
    const QString ref = S("750000");
    addTaxpayerWithTwoEmployments(ref);
    const qint64 key = employmentKey(conn_, ref, 1);
    const auto before = employment::LoadEmploymentRecord(conn_, key);
    const QString figures = computationFigures(conn_, ref);
    QString out;
    QElapsedTimer waited;
    {
        db::Connection holder;
        holder.open(onServer() ? target_ : schema::dsnName(schema::DataSource::MovrelB));
        db::Transaction hold(holder);
        if (onServer())
            holder.execute(S("LOCK TABLE INCOME_EMPLOYMENT IN SHARE MODE"));
        waited.start();
        auto p = startWorker(S("edit 750000 1 50000 A"), S("default"));
        out = finish(*p);
        hold.commit();
    }
    EXPECT_TRUE(out.contains(S("OUTCOME error: ") + kBusy)) << out.toStdString();
    EXPECT_GE(waited.elapsed(), db::kLockTimeoutMs);
    EXPECT_TRUE(employment::LoadEmploymentRecord(conn_, key) == before);
    EXPECT_EQ(computationFigures(conn_, ref), figures);
}

}  // namespace

namespace {

// A save given the version its window read: the window's own saves one after another go through
// (each takes the version it stored), a save after another window or workstation changed the
// record stores nothing, and one after the record was deleted says it was deleted. For each
// store whose windows edit a stored record. Where other saves write figures of their own into
// the record (running totals, recomputed figures, renumbered lines), such a save does not make
// the window's save stale.
struct StaleCase {
    const char* store;
    std::function<void()> setUp;  // stores what the case works on; throws where it cannot
    std::function<db::RecordVersion()> read;
    std::function<void(db::RecordVersion*, const QString& tag)> save;  // null version: another window
    std::function<void()> remove;
    std::function<void()> elsewhere = nullptr;  // a save of other records that writes into this one
};

// What a set-up stored, read back; a record it cannot find again fails its case.
template <class T>
T foundOrThrow(std::optional<T> found, const char* what)
{
    if (!found)
        throw std::runtime_error(std::string(what) + " was not found after its save");
    return std::move(*found);
}

void requireOrThrow(bool holds, const char* what)
{
    if (!holds)
        throw std::runtime_error(what);
}

// A case from its own set-up to the save of its deleted record. A set-up that fails, or a save
// that throws what nobody expects, fails this case alone: the next one still runs.
void checkStaleCase(const StaleCase& c)
{
    try {
        c.setUp();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the set-up failed: " << e.what();
        return;
    }
    try {
        db::RecordVersion mine = c.read();
        ASSERT_TRUE(mine.exists());
        c.save(&mine, S("own one"));
        c.save(&mine, S("own two"));
        EXPECT_EQ(mine, c.read());
        if (c.elsewhere) {
            c.elsewhere();
            EXPECT_NO_THROW(c.save(&mine, S("after a save elsewhere")));
            EXPECT_EQ(mine, c.read());
        }

        c.save(nullptr, S("another window"));
        const db::RecordVersion stored = c.read();
        try {
            c.save(&mine, S("stale"));
            ADD_FAILURE() << "the stale save went through";
        } catch (const db::RecordChanged& e) {
            EXPECT_FALSE(e.deleted());
        }
        EXPECT_EQ(c.read(), stored) << "the refused save stored something";

        mine = c.read();
        c.remove();
        try {
            c.save(&mine, S("deleted"));
            ADD_FAILURE() << "the save of a deleted record went through";
        } catch (const db::RecordChanged& e) {
            EXPECT_TRUE(e.deleted());
        }
        EXPECT_FALSE(c.read().exists());
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the case stopped on " << e.what();
    }
}

TEST_P(Workstations, StaleSaveOfEveryStoreIsRefusedAndStoresNothing)
{
    const QString ref = S("760000");
    addTaxpayerWithTwoEmployments(ref);
    computation::ComputationContext ctx(conn_);

    // The records as each case's set-up stores them, and the keys it stores them under.
    other_source::Record os;
    os.header = other_source::emptyHeader();
    os.header.ya = kYa;
    os.header.prefix = S("SG");
    os.header.refNo = ref;
    os.header.fileNo = S("F-") + ref;
    os.header.name = S("Taxpayer ") + ref;
    os.header.amounts[S("txtInterestLoan")] = S("100");
    pl::Account account;
    account.prefix = S("SG");
    account.refNo = ref;
    account.ya = kYa;
    account.name = S("Taxpayer ") + ref;
    account.company = S("C");
    account.mainBusiness = S("C-1");
    bs::BalanceSheet sheet;
    sheet.prefix = S("SG");
    sheet.refNo = ref;
    sheet.ya = kYa;
    sheet.sourceNo = S("C-1");
    sheet.amounts[S("txtBuilding")] = S("1000");
    bs::ComputeTotals(sheet);
    instalments::InstalmentRecord settled;
    settled.ya = kYa;
    settled.prefix = S("SG");
    settled.refNo = ref;
    settled.payment = S("1200.00");
    preceding_year::PrecedingYearRecord earlier;
    earlier.prefix = S("SG");
    earlier.refNo = ref;
    earlier.ya = kYa;
    preceding_year::IncomeLine bonus;
    bonus.no = S("1");
    bonus.type = S("BONUS");
    bonus.paymentYear = S("2011");
    bonus.amount = S("1500");
    earlier.lines = {bonus};
    non_resident::NonResidentRecord paid;
    paid.ya = kYa;
    paid.prefix = S("SG");
    paid.refNo = ref;
    paid.section = S("1");
    non_resident::PaymentLine fee;
    fee.no = S("1");
    fee.receiptNo = S("R-1");
    fee.date = S("05 Mar 2013");
    fee.gross = S("1,000");
    paid.lines = {fee};
    preceding_year::DisposalRecord declared;
    declared.prefix = S("SG");
    declared.refNo = ref;
    declared.ya = kYa;
    preceding_year::SetAnswers(declared, true, true);
    // Of a year without a balance sheet, which would keep it from being deleted.
    opening_balance::Record brought;
    brought.prefix = S("SG");
    brought.refNo = ref;
    brought.ya = S("2012");
    brought.list(6) = {{S("1"), {}, S("1,000.00")}};
    partnership_income::Record share;
    share.ya = kYa;
    share.prefix = S("SG");
    share.refNo = ref;
    share.sourceNo = 7;
    share.figures.a1 = S("10,000");
    partnership_income::Recalc(share.figures, partnership_income::Box::A1);
    capital_allowances::Addition lorry;
    lorry.prefix = S("SG");
    lorry.refNo = ref;
    lorry.fileNo = S("F-") + ref;
    lorry.ya = kYa;
    lorry.sourceNo = S("C-1");
    lorry.rate = S("20");
    lorry.iaRate = S("20");
    lorry.assets = S("Lorry");
    lorry.purchaseDate = QDate(2012, 3, 1);
    lorry.amount = S("10,000.00");
    lorry.qualifyingCost = S("10,000.00");
    lorry.category = S("C1");
    capital_allowances::OpeningBalance machine;
    machine.prefix = S("SG");
    machine.refNo = ref;
    machine.fileNo = S("F-") + ref;
    machine.purchaseYa = S("2010");
    machine.currentYa = kYa;
    machine.sourceNo = S("C-1");
    machine.rate = S("20");
    machine.category = S("C1");
    machine.assets = S("Machine");
    machine.purchaseCost = S("8,000.00");
    machine.qualifyingCost = S("8,000.00");
    machine.remainingQc = S("8,000.00");
    machine.writtenDownValue = S("4,000.00");
    // A disposal of a van, bought as the lorry was.
    capital_allowances::Disposal sold;
    sold.prefix = S("SG");
    sold.refNo = ref;
    sold.fileNo = S("F-") + ref;
    sold.ya = kYa;
    sold.boughtYa = kYa;
    sold.sourceNo = S("C-1");
    sold.rate = S("20");
    sold.iaRate = S("20");
    sold.assets = S("Van");
    sold.amount = S("2,000.00");
    sold.qualifyingCost = S("2,000.00");
    sold.proceeds = S("1,500.00");
    sold.purchaseDate = QDate(2012, 3, 1);
    sold.disposalDate = QDate(2013, 6, 30);
    sold.within = capital_allowances::Within::Yes;
    sold.table = S("ADD");
    sold.category = S("C1");
    const accounts::Account administrator{S("chief"), S("Chief"), QString::fromLatin1(accounts::kAdmin)};

    qint64 employmentKey1 = 0, osKey = 0, plKey = 0, bsKey = 0, inKey = 0, pyKey = 0, nrKey = 0, dpKey = 0,
           obKey = 0, pnKey = 0, caKey = 0, opnKey = 0, adjKey = 0, firstSale = 0, dispKey = 0;
    adjusted::AdjustedIncomeRecord earlierTrade;
    const auto runningTotal = [&] {
        return conn_.scalar(S("SELECT CA_DISP_CURR_AMT FROM CA_DISPOSAL WHERE CA_DISP_KEY = ?"), {dispKey}).toString();
    };
    // What a window holds open while another deletes the record.
    employment::EmploymentRecord openEmployment;
    other_source::Record openOs;
    pl::Account openAccount;
    bs::BalanceSheet openSheet;
    capital_allowances::OpeningBalance openMachine;
    capital_allowances::Addition openLorry;
    instalments::InstalmentRecord openSettled;
    preceding_year::PrecedingYearRecord openEarlier;
    non_resident::NonResidentRecord openPaid;
    preceding_year::DisposalRecord openDeclared;
    opening_balance::Record openBrought;
    partnership_income::Record openShare;
    taxpayer::TaxpayerProfile openProfile;
    adjusted::AdjustedIncomeRecord openTrade;
    capital_allowances::Disposal openSale;

    // The account, which the adjusted income's case saves too: stored by the first case that asks.
    const auto needAccount = [&] {
        if (plKey == 0) {
            plKey = StoredOrThrow(pl::SaveNewAccount(ctx, account, {}));
            openAccount = foundOrThrow(pl::LoadAccount(conn_, plKey), "the account");
        }
    };

    // The partnership stores, on the partnership database: a partnership of two partners, its
    // Form P record of the year, and a record of the year before whose partners' CP30 rows the
    // statement editor corrects.
    std::unique_ptr<testing_support::PgScratchDatabase> pgPartnership;
    db::Connection pdb;
    qint64 firmKey = 0, formPKey = 0, cp30FormKey = 0;
    partnership::PartnershipRecord openFirm;
    formp::FormPRecord openFigures;
    partnership::CP30Statement openStatement;
    formp::FormPRecord figures;
    figures.refNo = ref;
    figures.ya = kYa;
    figures.amounts[S("P_DIV_MALDIV")] = S("1,000");
    const auto needFirm = [&] {
        if (firmKey != 0)
            return;
        if (!pdb.isOpen()) {
            if (onServer()) {
                pgPartnership = std::make_unique<testing_support::PgScratchDatabase>(*testing_support::testPgServer());
                pdb.open(pgPartnership->connectionText());
                schema::createDatabase(pdb, schema::DataSource::MovrelP);
            } else {
                pdb.open(schema::dsnName(schema::DataSource::MovrelP));
            }
        }
        partnership::PartnershipRecord firm;
        firm.profile.name = S("Firm ") + ref;
        firm.profile.refNo = ref;
        firm.profile.noPartners = S("2");
        for (const char* no : {"1", "2"}) {
            partnership::PartnerRow partner;
            partner.no = S(no);
            partner.name = S("Partner ") + S(no);
            partner.share = S("50");
            firm.partners.push_back(partner);
        }
        firmKey = partnership::InsertPartnership(pdb, firm).key();
        requireOrThrow(firmKey != 0, "the partnership was not stored");
    };

    int saves = 0;  // each save stores figures of its own
    const std::vector<StaleCase> cases = {
        {"employment",
         [&] {
             employmentKey1 = employmentKey(conn_, ref, 1);
             requireOrThrow(employmentKey1 != 0, "the employment was not stored");
             openEmployment = foundOrThrow(employment::LoadEmploymentRecord(conn_, employmentKey1), "the employment");
         },
         [&] { return employment::EmploymentVersion(conn_, employmentKey1); },
         [&](db::RecordVersion* v, const QString& tag) {
             employment::EmploymentRecord r =
                 employment::LoadEmploymentRecord(conn_, employmentKey1).value_or(openEmployment);
             edit(r, 40000 + ++saves, tag);
             StoredOrThrow(employment::UpdateEmploymentRecord(ctx, r, {}, v));
         },
         [&] { ASSERT_TRUE(employment::DeleteEmploymentRecord(ctx, employmentKey1, {})); }},
        {"other source",
         [&] {
             osKey = StoredOrThrow(other_source::SaveNewRecord(ctx, os, {}));
             openOs = foundOrThrow(other_source::LoadRecord(conn_, osKey, false), "the other source");
         },
         [&] { return other_source::RecordVersionOf(conn_, osKey); },
         [&](db::RecordVersion* v, const QString&) {
             other_source::Record r = other_source::LoadRecord(conn_, osKey, false).value_or(openOs);
             r.header.amounts[S("txtInterestLoan")] = QString::number(++saves);
             StoredOrThrow(other_source::SaveRecord(ctx, r, {}, v));
         },
         [&] { StoredOrThrow(other_source::DeleteRecord(ctx, osKey, {})); }},
        // Before the account's own case, which deletes the account.
        {"adjusted income",
         [&] {
             needAccount();
             // An adjusted income with lines of its own in the tables the account's save
             // renumbers, and enough income to use more capital allowance when more is given.
             adjusted::AdjustedIncomeRecord trade = adjusted::NewAdjustedIncome(conn_, ref, kYa, S("C-1"));
             trade.setAdjustments(S("1"), {{S("1"), S("1"), S("Fine"), S("1,000.00")}});
             trade.setAdjustments(S("3"), {{S("3"), S("1"), S("Gain"), S("50,000.00")}});
             adjKey = trade.key = StoredOrThrow(adjusted::SaveNewAdjustedIncome(ctx, trade));
             // The year before's record of the source, its line stored after this one's.
             earlierTrade = adjusted::NewAdjustedIncome(conn_, ref, S("2012"), S("C-1"));
             earlierTrade.setAdjustments(S("1"), {{S("1"), S("1"), S("Penalty"), S("500.00")}});
             earlierTrade.key = StoredOrThrow(adjusted::SaveNewAdjustedIncome(ctx, earlierTrade));
             openTrade = foundOrThrow(adjusted::LoadAdjustedIncome(conn_, adjKey), "the adjusted income");
         },
         [&] { return adjusted::AdjustedIncomeVersion(conn_, adjKey); },
         [&](db::RecordVersion* v, const QString& tag) {
             adjusted::AdjustedIncomeRecord r = adjusted::LoadAdjustedIncome(conn_, adjKey).value_or(openTrade);
             r.setFurtherDeductions({{S("1"), S("C01"), S("Claim"), tag, QString::number(++saves) + S(".00")}});
             StoredOrThrow(adjusted::SaveAdjustedIncome(ctx, r, v));
         },
         [&] { ASSERT_EQ(adjusted::DeleteAdjustedIncome(ctx, adjKey).key(), adjKey); },
         [&] {
             // After a save of the year before's record has stored its line last, a save of the
             // account stores this record's line again under a new key; more capital allowance
             // raises what the recomputation writes back as utilised.
             const auto lineKey = [&] {
                 return conn_
                     .scalar(S("SELECT NL_KEY FROM INCOME_ADJ_NON_ALLOW_LOSS WHERE NL_REF_NO = ? AND "
                               "NL_YA = ?"),
                             {ref, kYa})
                     .toString();
             };
             const auto utilised = [&] {
                 return conn_.scalar(S("SELECT ADJSI_CA_UTILISED FROM INCOME_ADJUSTED WHERE ADJ_KEY = ?"), {adjKey})
                     .toString();
             };
             const QString keyBefore = lineKey();
             const QString utilisedBefore = utilised();
             StoredOrThrow(adjusted::SaveAdjustedIncome(ctx, earlierTrade));
             pl::Account a = *pl::LoadAccount(conn_, plKey);
             a.declareInFormB = !a.declareInFormB;
             StoredOrThrow(pl::SaveAccount(ctx, a, {}));
             capital_allowances::Addition forklift = lorry;
             forklift.assets = S("Forklift");
             StoredOrThrow(capital_allowances::AddAddition(ctx, forklift, {}));
             EXPECT_NE(lineKey(), keyBefore);
             EXPECT_NE(utilised(), utilisedBefore);
         }},
        {"profit and loss",
         [&] {
             needAccount();
         },
         [&] { return pl::AccountVersion(conn_, plKey); },
         [&](db::RecordVersion* v, const QString& tag) {
             pl::Account a = pl::LoadAccount(conn_, plKey).value_or(openAccount);
             a.declareInFormB = !a.declareInFormB;
             a.fileNo = tag;
             StoredOrThrow(pl::SaveAccount(ctx, a, {}, v));
         },
         [&] { StoredOrThrow(pl::DeleteAccount(ctx, plKey, {})); }},
        {"balance sheet",
         [&] {
             bsKey = StoredOrThrow(bs::SaveNewBalanceSheet(conn_, sheet, {}));
             openSheet = foundOrThrow(bs::LoadBalanceSheet(conn_, bsKey), "the balance sheet");
         },
         [&] { return bs::BalanceSheetVersion(conn_, bsKey); },
         [&](db::RecordVersion* v, const QString&) {
             bs::BalanceSheet b = bs::LoadBalanceSheet(conn_, bsKey).value_or(openSheet);
             b.amounts[S("txtMachinery")] = QString::number(++saves);
             bs::ComputeTotals(b);
             StoredOrThrow(bs::SaveBalanceSheet(conn_, b, {}, v));
         },
         [&] { StoredOrThrow(bs::DeleteBalanceSheet(conn_, bsKey, {})); }},
        {"tax settled",
         [&] {
             inKey = StoredOrThrow(instalments::SaveNewInstalment(ctx, settled, {}));
             openSettled = foundOrThrow(instalments::LoadInstalment(conn_, inKey), "the tax settled");
         },
         [&] { return instalments::LoadInstalmentVersion(conn_, inKey); },
         [&](db::RecordVersion* v, const QString&) {
             instalments::InstalmentRecord r = instalments::LoadInstalment(conn_, inKey).value_or(openSettled);
             r.payment = QString::number(1000 + ++saves) + S(".00");
             StoredOrThrow(instalments::SaveInstalment(ctx, r, {}, v));
         },
         [&] { StoredOrThrow(instalments::DeleteInstalment(ctx, inKey, {})); }},
        {"capital allowance addition",
         [&] {
             caKey = StoredOrThrow(capital_allowances::AddAddition(ctx, lorry, {}));
             openLorry = foundOrThrow(capital_allowances::LoadAddition(conn_, caKey), "the addition");
         },
         [&] { return capital_allowances::AdditionVersion(conn_, caKey); },
         [&](db::RecordVersion* v, const QString& tag) {
             capital_allowances::Addition a = capital_allowances::LoadAddition(conn_, caKey).value_or(openLorry);
             a.assets = S("Lorry ") + tag;
             StoredOrThrow(capital_allowances::UpdateAddition(ctx, a, {}, v));
         },
         [&] { StoredOrThrow(capital_allowances::DeleteAddition(ctx, caKey, {})); },
         [&] {
             // A disposal of part of the lorry takes it out of the lorry's current amount.
             const auto current = [&] {
                 return conn_.scalar(S("SELECT CA_ADD_CURR_AMT FROM CA_ADDITION WHERE CA_ADD_KEY = ?"), {caKey})
                     .toString();
             };
             const QString before = current();
             capital_allowances::Disposal part = sold;
             part.assets = S("Lorry");
             part.amount = part.qualifyingCost = S("1,000.00");
             part.assetKey = caKey;
             StoredOrThrow(capital_allowances::RecordDisposal(ctx, part, false, {}));
             capital_allowances::RecalculateCurrentAmounts(conn_, ref, S("C-1"), kYa, {});
             EXPECT_NE(current(), before);
         }},
        {"capital allowance opening balance",
         [&] {
             opnKey = StoredOrThrow(capital_allowances::AddOpeningBalance(ctx, machine, {}));
             openMachine = foundOrThrow(capital_allowances::LoadOpeningBalance(conn_, opnKey), "the opening balance");
         },
         [&] { return capital_allowances::OpeningBalanceVersion(conn_, opnKey); },
         [&](db::RecordVersion* v, const QString& tag) {
             capital_allowances::OpeningBalance b =
                 capital_allowances::LoadOpeningBalance(conn_, opnKey).value_or(openMachine);
             b.assets = S("Machine ") + tag;
             StoredOrThrow(capital_allowances::UpdateOpeningBalance(ctx, b, {}, v));
         },
         [&] { StoredOrThrow(capital_allowances::DeleteOpeningBalance(ctx, opnKey, {})); },
         [&] {
             // An addition to the machine's pool and a disposal of part of the machine write the
             // pool's figures and the machine's remaining cost into its row.
             const auto column = [&](const char* name) {
                 return conn_.scalar(S("SELECT %1 FROM CA_OPENING WHERE CA_OPN_KEY = ?").arg(QLatin1String(name)),
                                     {opnKey})
                     .toString();
             };
             const QStringList before = {column("CA_ADD_AMOUNT"), column("CA_DISP_QC"), column("CA_OPN_CURR_AMT")};
             capital_allowances::Addition press = lorry;
             press.assets = S("Press");
             press.ya = machine.purchaseYa;
             StoredOrThrow(capital_allowances::AddAddition(ctx, press, {}));
             capital_allowances::Disposal part = sold;
             part.assets = S("Machine");
             part.boughtYa = machine.purchaseYa;
             part.purchaseDate.reset();
             part.amount = part.qualifyingCost = S("1,000.00");
             part.table = S("OPN");
             part.assetKey = opnKey;
             StoredOrThrow(capital_allowances::RecordDisposal(ctx, part, false, {}));
             capital_allowances::RecalculateCurrentAmounts(conn_, ref, S("C-1"), kYa, {});
             const QStringList after = {column("CA_ADD_AMOUNT"), column("CA_DISP_QC"), column("CA_OPN_CURR_AMT")};
             for (int i = 0; i < before.size(); ++i)
                 EXPECT_NE(after[i], before[i]) << i;
         }},
        {"preceding year",
         [&] {
             pyKey = StoredOrThrow(preceding_year::SaveNewRecord(conn_, earlier, {}));
             openEarlier = foundOrThrow(preceding_year::LoadRecord(conn_, pyKey), "the preceding year");
         },
         [&] { return preceding_year::RecordVersionOf(conn_, pyKey); },
         [&](db::RecordVersion* v, const QString&) {
             preceding_year::PrecedingYearRecord r = preceding_year::LoadRecord(conn_, pyKey).value_or(openEarlier);
             r.lines[0].amount = QString::number(1000 + ++saves);
             StoredOrThrow(preceding_year::SaveRecord(conn_, r, {}, v));
         },
         [&] { StoredOrThrow(preceding_year::DeleteEnteredLines(conn_, pyKey, {})); }},
        {"payments to non-residents",
         [&] {
             nrKey = StoredOrThrow(non_resident::SaveNewRecord(conn_, paid, {}));
             openPaid = foundOrThrow(non_resident::LoadRecord(conn_, nrKey), "the payments");
         },
         [&] { return non_resident::RecordVersionOf(conn_, nrKey); },
         [&](db::RecordVersion* v, const QString&) {
             non_resident::NonResidentRecord r = non_resident::LoadRecord(conn_, nrKey).value_or(openPaid);
             r.lines[0].gross = QString::number(1000 + ++saves);
             StoredOrThrow(non_resident::SaveRecord(conn_, r, {}, v));
         },
         [&] { StoredOrThrow(non_resident::DeleteRecord(conn_, nrKey, {})); }},
        {"disposal declaration",
         [&] {
             dpKey = StoredOrThrow(preceding_year::SaveNewDisposal(conn_, declared, {}));
             openDeclared = foundOrThrow(preceding_year::LoadDisposal(conn_, dpKey), "the declaration");
         },
         [&] { return preceding_year::DisposalVersionOf(conn_, dpKey); },
         [&](db::RecordVersion* v, const QString&) {
             preceding_year::DisposalRecord r = preceding_year::LoadDisposal(conn_, dpKey).value_or(openDeclared);
             preceding_year::SetAnswers(r, true, ++saves % 2 == 0);
             StoredOrThrow(preceding_year::SaveDisposal(conn_, r, {}, v));
         },
         [&] { StoredOrThrow(preceding_year::DeleteDisposal(conn_, dpKey, {})); }},
        {"opening balance",
         [&] {
             obKey = StoredOrThrow(opening_balance::SaveNew(ctx, brought, {}));
             openBrought = foundOrThrow(opening_balance::Load(conn_, obKey), "the opening balance");
         },
         [&] { return opening_balance::RecordVersionOf(conn_, obKey); },
         [&](db::RecordVersion* v, const QString&) {
             opening_balance::Record r = opening_balance::Load(conn_, obKey).value_or(openBrought);
             r.list(6)[0].amount = QString::number(1000 + ++saves) + S(".00");
             StoredOrThrow(opening_balance::SaveLines(ctx, r, {}, v));
         },
         [&] { StoredOrThrow(opening_balance::Delete(ctx, obKey, {})); }},
        {"partnership income",
         [&] {
             pnKey = StoredOrThrow(partnership_income::SaveNewRecord(ctx, share, {}));
             openShare = foundOrThrow(partnership_income::LoadRecord(conn_, pnKey), "the partnership income");
         },
         [&] { return partnership_income::RecordVersionOf(conn_, pnKey); },
         [&](db::RecordVersion* v, const QString&) {
             partnership_income::Record r = partnership_income::LoadRecord(conn_, pnKey).value_or(openShare);
             r.figures.a1 = QString::number(10000 + ++saves);
             partnership_income::Recalc(r.figures, partnership_income::Box::A1);
             StoredOrThrow(partnership_income::SaveRecord(ctx, r, {}, v));
         },
         [&] { StoredOrThrow(partnership_income::DeleteRecord(ctx, pnKey, {})); }},
        {"capital allowance disposal",
         [&] {
             // Two disposals of one van: deleting the first renumbers the running total of the second.
             capital_allowances::Addition van = lorry;
             van.assets = S("Van");
             capital_allowances::Disposal first = sold;
             first.assetKey = StoredOrThrow(capital_allowances::AddAddition(ctx, van, {}));
             firstSale = StoredOrThrow(capital_allowances::RecordDisposal(ctx, first, false, {}));
             capital_allowances::Disposal second = first;
             second.amount = second.qualifyingCost = S("3,000.00");
             dispKey = StoredOrThrow(capital_allowances::RecordDisposal(ctx, second, false, {}));
             openSale = foundOrThrow(capital_allowances::LoadDisposal(conn_, dispKey), "the disposal");
         },
         [&] { return capital_allowances::DisposalVersion(conn_, dispKey); },
         [&](db::RecordVersion* v, const QString& tag) {
             capital_allowances::Disposal d = capital_allowances::LoadDisposal(conn_, dispKey).value_or(openSale);
             d.assets = S("Van ") + tag;
             StoredOrThrow(capital_allowances::UpdateDisposal(ctx, d, {}, v));
         },
         [&] { StoredOrThrow(capital_allowances::DeleteDisposal(ctx, dispKey, {})); },
         [&] {
             const QString before = runningTotal();
             StoredOrThrow(capital_allowances::DeleteDisposal(ctx, firstSale, {}));
             EXPECT_NE(runningTotal(), before);
         }},
        {"partner's CP30 statement",
         [&] {
             needFirm();
             formp::FormPRecord yearBefore = figures;
             yearBefore.ya = S("2012");
             cp30FormKey = formp::SaveNewFormP(pdb, yearBefore).key();
             requireOrThrow(cp30FormKey != 0, "the Form P of the year before was not stored");
             openStatement = partnership::LoadCP30Statement(pdb, cp30FormKey, 1, ref);
             requireOrThrow(openStatement.found, "the partner's CP30 statement was not found");
         },
         [&] { return partnership::CP30StatementVersion(pdb, cp30FormKey, 1); },
         [&](db::RecordVersion* v, const QString&) {
             partnership::CP30Statement st = partnership::LoadCP30Statement(pdb, cp30FormKey, 1, ref);
             if (!st.found)
                 st = openStatement;
             st.amounts[S("CP_DIV_MALDIV")] = QString::number(++saves);
             StoredOrThrow(partnership::SaveCP30Statement(pdb, cp30FormKey, 1, st, v));
         },
         [&] { formp::DeleteFormP(pdb, cp30FormKey); }},
        {"Form P",
         [&] {
             needFirm();
             formPKey = formp::SaveNewFormP(pdb, figures).key();
             requireOrThrow(formPKey != 0, "the Form P was not stored");
             openFigures = foundOrThrow(formp::LoadFormP(pdb, formPKey), "the Form P");
         },
         [&] { return formp::FormPVersion(pdb, formPKey); },
         [&](db::RecordVersion* v, const QString&) {
             formp::FormPRecord r = formp::LoadFormP(pdb, formPKey).value_or(openFigures);
             r.amounts[S("P_DIV_MALDIV")] = QString::number(++saves);
             formp::ApplyTotals(r.amounts);
             StoredOrThrow(formp::SaveChangedFormP(pdb, r, v));
         },
         [&] { formp::DeleteFormP(pdb, formPKey); }},
        {"partnership",
         [&] {
             needFirm();
             openFirm = partnership::LoadPartnership(pdb, firmKey).record;
         },
         [&] { return partnership::PartnershipVersion(pdb, firmKey); },
         [&](db::RecordVersion* v, const QString& tag) {
             const partnership::LoadedPartnership stored = partnership::LoadPartnership(pdb, firmKey);
             partnership::PartnershipRecord r = stored.profileFound ? stored.record : openFirm;
             r.profile.name = S("Firm ") + tag;
             // A share of its own at every save, the two within the basis of apportionment.
             r.partners[1].share = QString::number(10 + ++saves % 40);
             StoredOrThrow(partnership::UpdatePartnership(pdb, r, v));
         },
         [&] { partnership::DeletePartnership(pdb, firmKey); }},
        {"code table",
         [&] {
             conn_.insertRow(S("COUNTRY"), {{S("CT_CODE"), S("ZZ")}, {S("CT_DESC"), S("Zedland")}});
         },
         [&] {
             return db::RecordVersion::read(conn_,
                                            {reference::CodeRecordRows(S("COUNTRY"), {{S("CT_CODE"), S("zz ")}})});
         },
         [&](db::RecordVersion* v, const QString& tag) {
             StoredOrThrow(reference::SaveCodeRecord(
                 conn_,
                 [&] {
                     return std::vector{reference::CodeRecordRows(S("COUNTRY"), {{S("CT_CODE"), S("ZZ")}})};
                 },
                 v,
                 [&] {
                     return conn_.execute(S("UPDATE COUNTRY SET CT_DESC = ? WHERE CT_CODE = 'ZZ'"),
                                          {S("Zedland ") + tag}) > 0;
                 }));
         },
         [&] { conn_.execute(S("DELETE FROM COUNTRY WHERE CT_CODE = 'ZZ'")); }},
        {"user account",
         [&] {
             const store::Answer added = accounts::addAccount(
                 conn_, administrator,
                 {S("clerk"), S("Clerk"), S("clerk-pw-1"), S("clerk-pw-1"), QString::fromLatin1(accounts::kUser)}, 1000);
             requireOrThrow(static_cast<bool>(added), "the clerk's account was not added");
         },
         [&] { return accounts::accountVersion(conn_, S("CLERK")); },
         [&](db::RecordVersion* v, const QString& tag) {
             StoredOrThrow(
                 accounts::updateAccount(conn_, administrator, S("clerk"), S("Clerk ") + tag, std::nullopt, v));
         },
         [&] { ASSERT_TRUE(accounts::deleteAccount(conn_, administrator, S("clerk"))); }},
        // The locks of a user, scope by scope; another administrator's save of none removes them.
        {"year locks",
         [&] {
             locks::saveYearLocks(conn_, S("clerk"), {S("2010")}, true);
         },
         [&] { return locks::yearLocksVersion(conn_, S("clerk")); },
         [&](db::RecordVersion* v, const QString&) {
             StoredOrThrow(locks::saveYearLocks(conn_, S("clerk"), {QString::number(1990 + ++saves)}, true, v));
         },
         [&] { locks::saveYearLocks(conn_, S("clerk"), {}, true); }},
        {"taxpayer locks",
         [&] {
             locks::saveTaxpayerLocks(conn_, S("clerk"), kYa, {{ref, locks::kAllLocked}}, true);
         },
         [&] { return locks::taxpayerLocksVersion(conn_, S("clerk"), kYa); },
         [&](db::RecordVersion* v, const QString&) {
             StoredOrThrow(locks::saveTaxpayerLocks(conn_, S("clerk"), kYa,
                                                    {{QString::number(++saves), locks::kAllLocked}}, true, v));
         },
         [&] { locks::saveTaxpayerLocks(conn_, S("clerk"), kYa, {}, true); }},
        {"module locks",
         [&] {
             locks::saveModuleLocks(conn_, S("clerk"), ref, kYa, {{S("D.1"), locks::kAllLocked}}, true);
         },
         [&] { return locks::moduleLocksVersion(conn_, S("clerk"), ref, kYa); },
         [&](db::RecordVersion* v, const QString&) {
             StoredOrThrow(locks::saveModuleLocks(conn_, S("clerk"), ref, kYa,
                                                  {{S("D.%1").arg(++saves), locks::kAllLocked}}, true, v));
         },
         [&] { locks::saveModuleLocks(conn_, S("clerk"), ref, kYa, {}, true); }},
        {"taxpayer profile",
         [&] {
             openProfile = foundOrThrow(taxpayer::LoadProfile(conn_, ref), "the profile");
         },
         [&] { return taxpayer::ProfileVersion(conn_, ref); },
         [&](db::RecordVersion* v, const QString& tag) {
             taxpayer::TaxpayerProfile p = taxpayer::LoadProfile(conn_, ref).value_or(openProfile);
             p.name = S("Taxpayer ") + tag;
             StoredOrThrow(taxpayer::SaveEditedProfile(conn_, p, v));
         },
         [&] { conn_.execute(S("DELETE FROM TAXP_PROFILE WHERE %1 = ?").arg(taxpayer::JoinedRefSql()), {ref}); }},
    };

    for (const StaleCase& c : cases) {
        SCOPED_TRACE(c.store);
        checkStaleCase(c);
    }
}

}  // namespace
