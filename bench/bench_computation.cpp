// The speed of the recomputation triggers on a generated database, and a command-line check of
// one computation.
//
//   bench_computation [--taxpayers N] [--pg-settings K=V;..] [--sqlite-only]
//                                           generate N taxpayers (500 when not given) in a
//                                           temporary program folder and time UpdateComputation
//                                           and RecalcAllComputations (of 500 of them at most,
//                                           spread over the office, one at a time, and all in turn
//                                           in three rounds on each engine by turns),
//                                           on SQLite and on PostgreSQL (the server MOVREL_TEST_PG
//                                           names, else a throw-away one), in turns (a twentieth
//                                           of the runs at a time on each), then again on SQLite
//                                           and on that server made durable (fsync and
//                                           synchronous_commit on, as an office runs it; a server
//                                           this run started only), side by side with the
//                                           statements per run and where the time of one
//                                           UpdateComputation goes (this process's CPU, the local
//                                           server's CPU, the round trips); --pg-settings appends
//                                           driver settings to measure their effect;
//                                           --sqlite-only leaves the server out
//   bench_computation --trace [--taxpayers N] [--server-only] [--runs N] [--pause S]
//                                           print each statement of an UpdateComputation after a
//                                           change and of a RecalcAllComputations, on both engines
//                                           (the server's alone with --server-only, for a profile
//                                           of it), with the median time from each to the next
//                                           (over N runs of each, 40 and 20 when not given) and
//                                           the CPU time of a run, this process's and the server's;
//                                           --pause names the server's processes and waits S
//                                           seconds before the runs of each (to start a profile)
//   bench_computation --generate DIR [--taxpayers N] [--server postgresql://USER@HOST:PORT/PREFIX]
//                                           set up DIR as a program folder with that database (its
//                                           databases on that server when given)
//   bench_computation --folder DIR --ref REFNO --ya YEAR
//                                           recompute one computation of the program folder DIR and
//                                           print its stored TAX_COMPUTATION figures, column and
//                                           text one a line

#include "bench_goals.h"
#include "bench_server.h"
#include "bench_server_replay.h"
#include "bench_support.h"
#include "generated_office.h"

#include "administration/ProgramSetup.h"
#include "computation/ComputationContext.h"
#include "computation/save/computation_store.h"
#include "computation/save/recompute.h"
#include "platform/amount.h"
#include "platform/db/db.h"
#include "platform/db/db_server.h"
#include "platform/db/db_trace.h"
#include "platform/files.h"
#include "platform/db/schema.h"
#include "session/accounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <libpq-fe.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using bench::BenchServer;
using bench::ServerReplay;
using bench::dropDatabases;
using bench::isolate;
using bench::median;
using bench::percentile;

// The taxpayers generated: 500 unless --taxpayers says otherwise.
int gTaxpayers = 500;
// The runs of each operation --trace times: 40 and 20 unless --runs says.
int gTraceRuns = 0;
// The seconds --trace waits before the runs of each operation (--pause), after it has said
// which server processes serve it: time to attach a profiler to them, or to reset its counts.
int gTracePause = 0;
const auto& kYears = office::kYears;
// The rounds of the office's recomputation on each engine: an odd number, for a true median.
constexpr int kOfficeRounds = 3;

void generate(const QString& folder, const bench::Engine& engine = {})
{
    setup::setUpProgramFolder(folder, engine.server);
    db::Connection main;
    main.open(engine.dataSource(folder, "MOVREL_B"));
    db::Connection ca;
    ca.open(engine.dataSource(folder, "MOVREL_CA_B"));
    office::generate(main, ca, gTaxpayers);
    // An office in use has its administrator (the first start asks for one, and a restore refuses
    // a backup without). Nobody signs in to a generated office: its password is made and forgotten.
    const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const store::Answer admin =
        accounts::createFirstAdministrator(main, {QStringLiteral("ADMIN"), QStringLiteral("Administrator"), password, password, {}});
    if (!admin)
        throw std::runtime_error("the generated office's administrator: " + admin.refusal().message.toStdString());
    // A server's autovacuum gathers the statistics of a table once some fifty rows of it have
    // changed, within a minute or so; the office is measured at once, so the tables that hold
    // that many are given theirs as in an office in use. Without, the planner takes the
    // computation table for one of ten pages, and a lookup by reference number and year walks it
    // whole; an empty table is left as autovacuum leaves it (analysed empty, the planner would
    // read it whole, with every row the runs add, until autovacuum came round to it again).
    if (engine.server)
        for (db::Connection* c : {&main, &ca}) {
            db::Recordset tables = c->query(QStringLiteral(
                "SELECT c.relname FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                "WHERE c.relkind = 'r' AND n.nspname = 'office' ORDER BY c.relname"));
            QStringList names;
            while (tables.next())
                names << tables.text(QStringLiteral("relname"));
            for (const QString& name : std::as_const(names)) {
                if (!db::isIdentifier(name))
                    continue;
                db::Recordset many = c->query(QStringLiteral("SELECT 1 FROM %1 OFFSET 49 LIMIT 1").arg(name));
                if (many.next())
                    c->execute(QStringLiteral("ANALYZE ") + name);
            }
        }
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The CPU time a server process on this machine has used (its user and system time), or a
// negative figure when it cannot be read: the server's share of a run.
double serverProcessCpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name (which may hold blanks) in parentheses; user and system
    // time are the 14th and 15th fields of the line, counted in clock ticks.
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int check(const QString& folder, const QString& ref, const QString& ya)
{
    files::setProgramFolder(folder);
    db::Connection main;
    main.open(bench::sqliteDataSource(folder, "MOVREL_B"));
    computation::ComputationContext ctx(main);
    db::Connection ca;
    if (QFile::exists(setup::databaseFilePath(folder, QStringLiteral("MOVREL_CA_B")))) {
        ca.open(bench::sqliteDataSource(folder, "MOVREL_CA_B"));
        ctx.capitalAllowance = &ca;
    }
    const QVariant key =
        main.scalar(QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_YA = ? AND TC_REF_NO = ?"),
                    {ya.trimmed(), ref.trimmed()});
    if (!key.isValid() || key.isNull()) {
        std::fprintf(stderr, "No computation of %s for the year of assessment %s.\n", qPrintable(ref), qPrintable(ya));
        return 1;
    }
    try {
        computation::RecalcComputation(ctx, ya, QString(), ref);
    } catch (const computation::ComputationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    for (const QString& line : computation::StoredComputationFigures(main, key.toLongLong()))
        std::printf("%s\n", qPrintable(line));
    return 0;
}

// Puts this process, and the server's processes that serve it, on one core: the terms the
// embedded engine works on, in the program's own process.
void onOneCore(const std::vector<qint64>& serverPids)
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0)
        return;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &mask))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    sched_setaffinity(0, sizeof one, &one);
    for (const qint64 pid : serverPids)
        sched_setaffinity(static_cast<pid_t>(pid), sizeof one, &one);
}

// The generated program folder's two databases, opened as the program's own, and the context of
// its computations.
struct Opened {
    Opened(const bench::Engine& engine, const QString& folder)
    {
        files::setProgramFolder(folder);
        main.open(engine.dataSource(folder, "MOVREL_B"));
        ca.open(engine.dataSource(folder, "MOVREL_CA_B"));
        ctx.capitalAllowance = &ca;
    }
    db::Connection main;
    db::Connection ca;
    computation::ComputationContext ctx{main};
};

// The figures of one engine.
struct Figures {
    double generateSeconds = 0;
    double commit = 0;
    double first = 0, firstP90 = 0, firstStatements = 0, firstTrips = 0;
    double update = 0, updateP90 = 0, updateStatements = 0, updateTrips = 0;
    // The same runs without their commits (from the start of each COMMIT to the next statement or
    // the end of the run): the work of the statements, apart from the disk's flush.
    double updateWithoutCommit = 0, updateCommitMean = 0;
    double all = 0, allStatements = 0, allWithoutCommit = 0, allTrips = 0;
    size_t updateRuns = 0, allRuns = 0;
    // Where the time of an UpdateComputation after a change goes, as means per run: the CPU
    // time of this process and of the server's processes that serve its two connections (a
    // server on this machine only, else negative); and the median of one trivial query.
    double updateMean = 0, updateClientCpu = 0, updateClientSystemCpu = 0, updateServerCpu = -1;
    double roundTrip = 0;
    // RecalcAllComputations of every measured taxpayer in turn: seconds (the median of the
    // rounds), and how many.
    double officeSeconds = 0;
    int officeTaxpayers = 0;
    // The CPU time a taxpayer of it took, this process's and the server's (a server on this
    // machine only, else negative), ms: medians of the rounds.
    double officeClientCpu = 0, officeServerCpu = -1;
    // On the server: the same statements replayed through libpq as the program sent them (the
    // same round trips), each kept prepared, in turns with the runs (medians of the same runs),
    // and the statements of it that failed.
    bool replayed = false;
    double firstReplay = 0, updateReplay = 0, allReplay = 0, officeReplay = 0;
    int replayFailures = 0;
};

// The measured runs of one engine, in steps: each step runs a part of the taxpayers, so that
// the engines' runs can be made in turns (a change of the machine's load between them then
// weighs on both sides of a ratio alike).
class EngineRun {
public:
    EngineRun(const bench::Engine& engine, const QString& root)
        : engine_(engine), folder_(root + QStringLiteral("/program-%1").arg(++runsMade_))
    {
        clock_.start();
        generate(folder_, engine_);
        f_.generateSeconds = static_cast<double>(clock_.elapsed()) / 1000.0;
        // The office just written is still being flushed to the disk by the system: every commit
        // measured meanwhile would wait for that flush too (hundreds of megabytes for a large
        // office), which no workstation of an office meets in its day's work.
        ::sync();

        // On the server, copies of its two databases as they stand now, for the replay.
        std::map<const char*, QString> copies;
        if (engine_.server) {
            db::Connection admin;
            admin.open(engine_.server->connectionText(QStringLiteral("postgres")));
            for (const char* dsn : {"MOVREL_B", "MOVREL_CA_B"}) {
                const QString name = engine_.server->databaseName(QLatin1String(dsn));
                const QString copy = name + QStringLiteral("_replay");
                if (!db::isIdentifier(copy))
                    continue;
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + copy);
                admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copy, name));
                copies[dsn] = engine_.server->connectionText(copy);
            }
        }
        opened_.emplace(engine_, folder_);
        if (copies.size() == 2) {
            replay_.emplace();
            if (!replay_->copy(opened_->main, copies["MOVREL_B"]) || !replay_->copy(opened_->ca, copies["MOVREL_CA_B"]))
                replay_.reset();
        }
        db::Connection& main = opened_->main;

        // What one write transaction costs: most of a recomputation when the disk is slow to flush.
        std::vector<double> commits;
        for (int i = 0; i < 200; ++i) {
            clock_.restart();
            db::Transaction tx(main);
            main.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_NAME = ? WHERE TC_KEY = 1"),
                         {QStringLiteral("Taxpayer %1").arg(i)});
            tx.commit();
            commits.push_back(static_cast<double>(clock_.nsecsElapsed()) / 1e6);
        }
        f_.commit = median(commits);

        // One trivial query: the least a statement costs, the round trip on a server.
        std::vector<double> trips;
        for (int i = 0; i < 1000; ++i) {
            clock_.restart();
            main.scalar(QStringLiteral("SELECT 1"));
            trips.push_back(static_cast<double>(clock_.nsecsElapsed()) / 1e6);
        }
        f_.roundTrip = median(trips);
        if (engine_.server)
            for (db::Connection* conn : {&main, &opened_->ca})
                serverPids_.push_back(conn->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
    }

    // The server's processes of this run (its replay's too), for putting them on one core.
    std::vector<qint64> processes()
    {
        std::vector<qint64> pids = serverPids_;
        if (replay_)
            for (db::Connection* conn : {&opened_->main, &opened_->ca})
                pids.push_back(replay_->backendPid(*conn));
        return pids;
    }

    // The first computation of these taxpayers' rows.
    void firsts(const std::vector<int>& taxpayers)
    {
        const quint64 trips = db::roundTripCount();
        firstStatements_ += updateAll(taxpayers, firsts_, nullptr, &firstReplays_);
        firstTrips_ += static_cast<double>(db::roundTripCount() - trips);
    }

    // As after a data window's save, the recomputation once the source data changed (a
    // computation whose figures do not change writes nothing and would flatter the figure).
    void changeIncome()
    {
        files::setProgramFolder(folder_);
        observeMarks();
        opened_->main.execute(QStringLiteral("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = '50,000'"));
        db::setStatementObserver({});
    }

    // The recomputation of these taxpayers' rows after the change, with where its time goes.
    void updates(const std::vector<int>& taxpayers)
    {
        const double clientBefore = bench::processCpuMs() - replayCpu_;
        const double clientSystemBefore = bench::processSystemCpuMs() - replaySystemCpu_;
        const double serverBefore = serverCpu();
        const quint64 trips = db::roundTripCount();
        updateStatements_ += updateAll(taxpayers, updates_, &commitTimes_, &updateReplays_);
        updateTrips_ += static_cast<double>(db::roundTripCount() - trips);
        clientCpu_ += bench::processCpuMs() - replayCpu_ - clientBefore;
        clientSystemCpu_ += bench::processSystemCpuMs() - replaySystemCpu_ - clientSystemBefore;
        const double serverAfter = serverCpu();
        if (serverBefore >= 0 && serverAfter >= 0)
            serverCpuSum_ += serverAfter - serverBefore;
        else
            serverCpuKnown_ = false;
    }

    // RecalcAllComputations of these taxpayers, each after a change of his instalments.
    void recalcs(const std::vector<int>& taxpayers)
    {
        files::setProgramFolder(folder_);
        db::Connection& main = opened_->main;
        double commitStart = -1;
        double inCommits = 0;
        db::setStatementObserver([&](const QString& sql) {
            if (replay_)
                replay_->mark(sql);
            const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            if (commitStart >= 0)
                inCommits += now - commitStart;
            commitStart = sql.startsWith(QLatin1String("COMMIT")) ? now : -1;
        });
        setTracer();
        for (int t : taxpayers) {
            const QString ref = office::refNo(t);
            main.execute(QStringLiteral("UPDATE TAX_INSTALMENT SET IN_GRAND_TOTAL = '3,000.00' WHERE IN_REF_NO = ?"),
                         {ref});
            replayNow(nullptr);
            const quint64 before = db::statementCount();
            const quint64 trips = db::roundTripCount();
            clock_.restart();
            commitStart = -1;
            inCommits = 0;
            computation::RecalcAllComputations(opened_->ctx, QStringLiteral("SG"), ref);
            const double ms = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            alls_.push_back(ms);
            allsWithoutCommits_.push_back(ms - inCommits - (commitStart >= 0 ? ms - commitStart : 0));
            allStatements_ += db::statementCount() - before;
            allTrips_ += static_cast<double>(db::roundTripCount() - trips);
            replayNow(&allReplays_);
        }
        db::setStatementObserver({});
        db::setStatementTracer({});
        db::setRoundTripObserver({});
    }

    // The office's recomputation: every measured taxpayer's three years, one after another,
    // after a change of data that reaches all of them. Each round changes it to another figure,
    // so that every round writes as much as the first.
    void office(const std::vector<int>& taxpayers, int round)
    {
        files::setProgramFolder(folder_);
        opened_->main.execute(QStringLiteral("UPDATE TAX_INSTALMENT SET IN_GRAND_TOTAL = ?"),
                              {QStringLiteral("3,%1.00").arg(500 + 100 * round)});
        setTracer();
        observeMarks();
        const double clientBefore = bench::processCpuMs();
        const double serverBefore = serverCpu();
        clock_.restart();
        for (int t : taxpayers)
            computation::RecalcAllComputations(opened_->ctx, QStringLiteral("SG"), office::refNo(t));
        offices_.push_back(static_cast<double>(clock_.nsecsElapsed()) / 1e9);
        const double each = static_cast<double>(taxpayers.size());
        officeClientCpu_.push_back((bench::processCpuMs() - clientBefore) / each);
        if (const double serverAfter = serverCpu(); serverBefore >= 0 && serverAfter >= 0)
            officeServerCpu_.push_back((serverAfter - serverBefore) / each);
        db::setStatementObserver({});
        db::setStatementTracer({});
        db::setRoundTripObserver({});
        // The office's statements replayed at once, in turn with it.
        std::vector<double> replayMs;
        replayNow(&replayMs);
        if (!replayMs.empty())
            officeReplays_.push_back(replayMs.front() / 1e3);
        f_.officeTaxpayers = static_cast<int>(taxpayers.size());
    }

    Figures figures()
    {
        Figures f = f_;
        if (replay_) {
            f.replayed = true;
            f.firstReplay = median(firstReplays_);
            f.updateReplay = median(updateReplays_);
            f.allReplay = median(allReplays_);
            f.officeReplay = median(officeReplays_);
            f.replayFailures = replay_->failures();
        }
        f.officeSeconds = median(offices_);
        f.officeClientCpu = median(officeClientCpu_);
        f.officeServerCpu = officeServerCpu_.size() == offices_.size() ? median(officeServerCpu_) : -1;
        f.first = median(firsts_);
        f.firstP90 = percentile(firsts_, 0.9);
        f.firstStatements = firsts_.empty() ? 0 : firstStatements_ / static_cast<double>(firsts_.size());
        f.firstTrips = firsts_.empty() ? 0 : firstTrips_ / static_cast<double>(firsts_.size());
        f.update = median(updates_);
        f.updateP90 = percentile(updates_, 0.9);
        f.updateRuns = updates_.size();
        const double runs = static_cast<double>(updates_.size());
        f.updateStatements = updateStatements_ / runs;
        f.updateTrips = updateTrips_ / runs;
        f.updateClientCpu = clientCpu_ / runs;
        f.updateClientSystemCpu = clientSystemCpu_ / runs;
        f.updateServerCpu = serverPids_.empty() || !serverCpuKnown_ ? -1 : serverCpuSum_ / runs;
        double sum = 0;
        double commitSum = 0;
        std::vector<double> withoutCommits;
        for (size_t i = 0; i < updates_.size(); ++i) {
            sum += updates_[i];
            withoutCommits.push_back(updates_[i] - commitTimes_[i]);
            commitSum += commitTimes_[i];
        }
        f.updateMean = sum / runs;
        f.updateWithoutCommit = median(withoutCommits);
        f.updateCommitMean = commitSum / runs;
        f.all = median(alls_);
        f.allWithoutCommit = median(allsWithoutCommits_);
        f.allRuns = alls_.size();
        f.allStatements = static_cast<double>(allStatements_) / static_cast<double>(alls_.size());
        f.allTrips = allTrips_ / static_cast<double>(alls_.size());
        return f;
    }

private:
    void observeMarks()
    {
        db::setStatementObserver([this](const QString& sql) {
            if (replay_)
                replay_->mark(sql);
        });
    }
    void setTracer()
    {
        if (!replay_)
            return;
        db::setStatementTracer([this](db::Connection& c, const QString& sql, const QVariantList& params) {
            replay_->record(c, sql, params);
        });
        db::setRoundTripObserver([this](db::Connection& c) { replay_->roundTrip(c); });
    }
    // Runs the replay of what was sent since the last time; with `times`, timed.
    void replayNow(std::vector<double>* times)
    {
        if (!replay_)
            return;
        const double cpu = bench::processCpuMs();
        const double system = bench::processSystemCpuMs();
        QElapsedTimer replayClock;
        replayClock.start();
        replay_->run();
        if (times)
            times->push_back(static_cast<double>(replayClock.nsecsElapsed()) / 1e6);
        // The CPU time of this process the replay took, which the program's own figures leave out.
        replayCpu_ += bench::processCpuMs() - cpu;
        replaySystemCpu_ += bench::processSystemCpuMs() - system;
    }
    double serverCpu() const
    {
        double sum = serverPids_.empty() ? -1 : 0;
        for (qint64 pid : serverPids_) {
            const double ms = serverProcessCpuMs(pid);
            if (ms < 0)
                return -1.0;
            sum += ms;
        }
        return sum;
    }
    // Runs an UpdateComputation once per taxpayer-year and returns the statements it sent; with
    // `inCommitsOfRuns`, the time each run spent in its commits as well.
    double updateAll(const std::vector<int>& taxpayers, std::vector<double>& runs,
                     std::vector<double>* inCommitsOfRuns, std::vector<double>* replays)
    {
        files::setProgramFolder(folder_);
        setTracer();
        replayNow(nullptr);
        const quint64 before = db::statementCount();
        // The start of the COMMIT being sent, if any, and the time the run's commits took so far.
        double commitStart = -1;
        double inCommits = 0;
        db::setStatementObserver([&](const QString& sql) {
            if (replay_)
                replay_->mark(sql);
            if (!inCommitsOfRuns)
                return;
            const double now = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
            if (commitStart >= 0)
                inCommits += now - commitStart;
            commitStart = sql.startsWith(QLatin1String("COMMIT")) ? now : -1;
        });
        quint64 replayStatements = 0;
        for (int t : taxpayers) {
            const QString ref = office::refNo(t);
            for (const char* ya : kYears) {
                commitStart = -1;
                inCommits = 0;
                clock_.restart();
                computation::UpdateComputation(opened_->ctx, QLatin1String(ya), QStringLiteral("SG"), ref,
                                               QStringLiteral("F") + ref, QStringLiteral("Taxpayer"),
                                               QStringLiteral("IC") + ref);
                const double ms = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
                runs.push_back(ms);
                if (inCommitsOfRuns)
                    inCommitsOfRuns->push_back(inCommits + (commitStart >= 0 ? ms - commitStart : 0));
                // Its statements replayed at once, in turn with it (not counted as the run's).
                const quint64 sent = db::statementCount();
                replayNow(replays);
                replayStatements += db::statementCount() - sent;
            }
        }
        db::setStatementObserver({});
        db::setStatementTracer({});
        db::setRoundTripObserver({});
        return static_cast<double>(db::statementCount() - before - replayStatements);
    }

    static inline int runsMade_ = 0;  // each run's program folder is its own
    bench::Engine engine_;
    QString folder_;
    QElapsedTimer clock_;
    Figures f_;
    std::optional<ServerReplay> replay_;
    std::optional<Opened> opened_;
    std::vector<qint64> serverPids_;
    double replayCpu_ = 0, replaySystemCpu_ = 0;
    std::vector<double> firsts_, firstReplays_, updates_, commitTimes_, updateReplays_;
    std::vector<double> offices_, officeReplays_, officeClientCpu_, officeServerCpu_;
    std::vector<double> alls_, allsWithoutCommits_, allReplays_;
    double firstStatements_ = 0, updateStatements_ = 0;
    // The round trips to the server of those runs (none on the embedded files).
    double firstTrips_ = 0, updateTrips_ = 0, allTrips_ = 0;
    quint64 allStatements_ = 0;
    double clientCpu_ = 0, clientSystemCpu_ = 0, serverCpuSum_ = 0;
    bool serverCpuKnown_ = true;
};

// Measures every engine's runs in turns, a part of the taxpayers at a time, with every process
// on one core (the embedded engine works in the program's own process).
std::vector<Figures> measureInTurns(std::vector<std::unique_ptr<EngineRun>>& engines)
{
    std::vector<qint64> pids;
    for (auto& run : engines)
        for (qint64 pid : run->processes())
            pids.push_back(pid);
    onOneCore(pids);
    // The taxpayers measured: all of an office of 500 or fewer, else 500 spread evenly over it,
    // so that one taxpayer's figure is measured over the same number of runs at every size.
    std::vector<int> measured;
    for (int i = 0, n = std::min(gTaxpayers, 500); i < n; ++i)
        measured.push_back(1 + static_cast<int>(static_cast<qint64>(i) * gTaxpayers / n));
    // Twenty turns for each kind of run.
    const size_t part = std::max<size_t>(1, (measured.size() + 19) / 20);
    const auto inTurns = [&](const std::vector<int>& taxpayers, size_t size, auto step) {
        for (size_t from = 0; from < taxpayers.size(); from += size) {
            const std::vector<int> some(taxpayers.begin() + static_cast<std::ptrdiff_t>(from),
                                        taxpayers.begin() + static_cast<std::ptrdiff_t>(std::min(from + size, taxpayers.size())));
            for (auto& run : engines)
                step(*run, some);
        }
    };
    inTurns(measured, part, [](EngineRun& run, const std::vector<int>& some) { run.firsts(some); });
    for (auto& run : engines)
        run->changeIncome();
    inTurns(measured, part, [](EngineRun& run, const std::vector<int>& some) { run.updates(some); });
    std::vector<int> everyFifth;
    for (size_t i = 0; i < measured.size(); i += 5)
        everyFifth.push_back(measured[i]);
    inTurns(everyFifth, std::max<size_t>(1, (everyFifth.size() + 19) / 20),
            [](EngineRun& run, const std::vector<int>& some) { run.recalcs(some); });
    // The office's recomputation, a round on each engine in turn, the first of each round taken by
    // turns too: a single run of each, one after the other, weighs a change of the machine's load
    // on one side of the ratio alone.
    for (int round = 0; round < kOfficeRounds; ++round)
        for (size_t e = 0; e < engines.size(); ++e)
            engines[round % 2 ? engines.size() - 1 - e : e]->office(measured, round);
    std::vector<Figures> figures;
    for (auto& run : engines)
        figures.push_back(run->figures());
    return figures;
}

// Prints each statement that `work` sends, in order, with the median time from its start to the
// start of the next (the statement, and the client's work up to the next one) over `reps` runs,
// each after `change`: where the time of an operation goes.
void printStatements(const QString& caption, int reps, const std::function<void(int rep)>& change,
                     const std::function<void()>& work, const std::vector<qint64>& serverPids)
{
    std::vector<QString> texts;
    std::vector<std::vector<double>> times;
    std::vector<double> totals;
    QElapsedTimer clock;
    // The CPU time of this process and of the server's processes that serve it, over the runs
    // alone (the changes before them left out).
    const auto ownCpuMs = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
    };
    const auto serverCpuMs = [&] {
        double sum = 0;
        for (const qint64 pid : serverPids)
            sum += std::max(0.0, serverProcessCpuMs(pid));
        return sum;
    };
    double ownCpu = 0, serverCpu = 0;
    if (gTracePause > 0) {
        std::printf("The server's processes:");
        for (const qint64 pid : serverPids)
            std::printf(" %lld", static_cast<long long>(pid));
        std::printf("; the runs start in %d s\n", gTracePause);
        std::fflush(stdout);
        ::sleep(static_cast<unsigned>(gTracePause));
    }
    for (int rep = 0; rep < reps; ++rep) {
        change(rep);
        const double ownBefore = ownCpuMs(), serverBefore = serverCpuMs();
        std::vector<QString> sent;
        std::vector<double> starts{0};
        db::setStatementObserver([&](const QString& sql) {
            sent.push_back(sql.simplified().left(150));
            starts.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        });
        clock.start();
        work();
        starts.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        db::setStatementObserver({});
        ownCpu += ownCpuMs() - ownBefore;
        serverCpu += serverCpuMs() - serverBefore;
        totals.push_back(starts.back());
        if (rep == 0) {
            texts = sent;
            times.resize(sent.size() + 1);
        }
        if (sent != texts)
            continue;
        for (size_t i = 0; i + 1 < starts.size(); ++i)
            times[i].push_back(starts[i + 1] - starts[i]);
    }
    std::printf("%s: median %.2f ms over %d runs; per statement, the median ms to the next one\n", qPrintable(caption),
                median(totals), reps);
    std::printf("CPU per run: this process %.3f ms", ownCpu / reps);
    if (!serverPids.empty())
        std::printf(", the server's processes that serve it %.3f ms (counted in the system's ticks)", serverCpu / reps);
    std::printf("\n");
    std::printf("%4d %7.3f (before the first statement)\n", 0, median(times[0]));
    for (size_t i = 0; i < texts.size(); ++i)
        std::printf("%4zu %7.3f %s\n", i + 1, median(times[i + 1]), qPrintable(texts[i]));
}

// Prints each statement that an UpdateComputation after a change and a RecalcAllComputations
// send, in order, with their times, on the generated database: where the round trips of an
// operation go.
void trace(const bench::Engine& engine, const QString& root)
{
    const QString folder = root + QStringLiteral("/trace-") + engine.name.toLower();
    generate(folder, engine);
    Opened opened(engine, folder);
    db::Connection& main = opened.main;
    computation::ComputationContext& ctx = opened.ctx;
    std::vector<qint64> serverPids;
    if (engine.server)
        for (db::Connection* conn : {&opened.main, &opened.ca})
            serverPids.push_back(conn->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
    const QString ref = QStringLiteral("700003");
    auto update = [&](const char* ya) {
        computation::UpdateComputation(ctx, QLatin1String(ya), QStringLiteral("SG"), ref, QStringLiteral("F") + ref,
                                       QStringLiteral("Taxpayer"), QStringLiteral("IC") + ref);
    };
    for (const char* ya : kYears)
        update(ya);
    // Each run after a change of the figures, so that each writes what a data window's save does.
    auto changeIncome = [&](int rep) {
        main.execute(QStringLiteral("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = ? WHERE EI_REF_NO = ?"),
                     {amount::formatWhole(50000 + rep), ref});
    };
    printStatements(engine.name + QStringLiteral(": UpdateComputation of ") + ref +
                        QStringLiteral(", 2009, after a change of its employment income"),
                    gTraceRuns > 0 ? gTraceRuns : 40, changeIncome, [&] { update("2009"); }, serverPids);
    auto changeInstalments = [&](int rep) {
        main.execute(QStringLiteral("UPDATE TAX_INSTALMENT SET IN_GRAND_TOTAL = ? WHERE IN_REF_NO = ?"),
                     {amount::formatTwo(3000 + rep), ref});
    };
    printStatements(engine.name + QStringLiteral(": RecalcAllComputations of ") + ref +
                        QStringLiteral(" after a change of its instalments"),
                    gTraceRuns > 0 ? gTraceRuns : 20, changeInstalments, [&] { computation::RecalcAllComputations(ctx, QStringLiteral("SG"), ref); },
                    serverPids);
}

int measureAll(const QString& pgSettings, bool tracing, bool embeddedOnly, bool serverOnly)
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    isolate(root.path());
    std::vector<std::pair<bench::Engine, Figures>> runs;
    // The embedded files' runs each server's run was measured in turns with, by its place in runs.
    std::map<size_t, size_t> besideOf;
    if (tracing) {
        if (!serverOnly)
            trace(bench::Engine{}, root.path());
    }
    std::optional<BenchServer> pg;
    if (!embeddedOnly)
        pg.emplace(root.path());
    std::optional<bench::Engine> onServer;
    std::optional<bench::Engine> onDurable;
    if (pg && pg->server()) {
        onServer.emplace();
        onServer->name = QStringLiteral("PostgreSQL");
        onServer->server = pg->server();
        onServer->server->prefix = QStringLiteral("movrelbench%1").arg(QCoreApplication::applicationPid());
        onServer->extraSettings = pgSettings;
        // The same again on the server made durable, as an office runs it (a server this run
        // started: another's settings are its own).
        if (pg->started()) {
            onDurable = *onServer;
            onDurable->name = QStringLiteral("PG durable");
            onDurable->server->prefix = QStringLiteral("movrelbenchd%1").arg(QCoreApplication::applicationPid());
        }
    }
    const auto dropAll = [&] {
        for (const std::optional<bench::Engine>& e : {onServer, onDurable})
            if (e)
                dropDatabases(*e->server);
    };
    try {
        if (tracing) {
            if (onServer)
                trace(*onServer, root.path());
        } else {
            // The embedded files and the throw-away server in turns; then the embedded files and the
            // durable server in turns.
            for (const bool durable : {false, true}) {
                const std::optional<bench::Engine>& server = durable ? onDurable : onServer;
                if (durable && !onDurable)
                    break;
                if (durable && !bench::setDurable(pg->superuser(), true)) {
                    std::fprintf(stderr, "The benchmark stops: no durable server to measure on.\n");
                    dropAll();
                    return 1;
                }
                std::vector<bench::Engine> engines{bench::Engine{}};
                if (server)
                    engines.push_back(*server);
                std::vector<std::unique_ptr<EngineRun>> measuring;
                for (const bench::Engine& engine : engines)
                    measuring.push_back(std::make_unique<EngineRun>(engine, root.path()));
                const std::vector<Figures> figures = measureInTurns(measuring);
                // Their connections closed before the server's databases are dropped.
                measuring.clear();
                const size_t lite = runs.size();
                for (size_t i = 0; i < engines.size(); ++i)
                    runs.push_back({engines[i], figures[i]});
                if (server)
                    besideOf[runs.size() - 1] = lite;
            }
            if (onDurable)
                bench::setDurable(pg->superuser(), false);
        }
    } catch (...) {
        dropAll();
        throw;
    }
    dropAll();
    if (tracing)
        return 0;
    std::printf(
        "Generated %d taxpayers x %zu years on each engine (two business sources with capital allowances, "
        "one employment, one other-source record, reliefs and instalments each).\n",
        gTaxpayers, std::size(kYears));
    if (!pgSettings.isEmpty())
        std::printf("PostgreSQL with the further driver settings %s\n", qPrintable(pgSettings));
    std::printf("%-64s", "");
    for (const auto& [engine, f] : runs)
        std::printf(" %16s", qPrintable(engine.name));
    std::printf("\n");
    auto row = [&](const char* caption, auto field, const char* format) {
        std::printf("%-64s", caption);
        // A negative figure is one the engine cannot give.
        for (const auto& run : runs)
            if (field(run.second) < 0)
                std::printf(" %16s", "-");
            else
                std::printf(format, field(run.second));
        std::printf("\n");
    };
    row(
        "Generation, s", [](const Figures& f) { return f.generateSeconds; }, " %16.1f");
    row(
        "UpdateComputation, first computation of the row: median ms", [](const Figures& f) { return f.first; },
        " %16.2f");
    row(
        "  90th percentile ms", [](const Figures& f) { return f.firstP90; }, " %16.2f");
    row(
        "  statements per run", [](const Figures& f) { return f.firstStatements; }, " %16.1f");
    row(
        "  round trips to the server per run", [](const Figures& f) { return f.firstTrips; }, " %16.1f");
    row(
        "UpdateComputation after a change of its data: median ms", [](const Figures& f) { return f.update; },
        " %16.2f");
    row(
        "  90th percentile ms", [](const Figures& f) { return f.updateP90; }, " %16.2f");
    row(
        "  statements per run", [](const Figures& f) { return f.updateStatements; }, " %16.1f");
    row(
        "  round trips to the server per run", [](const Figures& f) { return f.updateTrips; }, " %16.1f");
    row(
        "  median ms without the commits", [](const Figures& f) { return f.updateWithoutCommit; }, " %16.2f");
    row(
        "  mean ms", [](const Figures& f) { return f.updateMean; }, " %16.2f");
    row(
        "  of which the commits, ms", [](const Figures& f) { return f.updateCommitMean; }, " %16.2f");
    row(
        "  of which CPU of this process, ms", [](const Figures& f) { return f.updateClientCpu; }, " %16.2f");
    row(
        "    of it in the system's calls (files, locks, flushes), ms",
        [](const Figures& f) { return f.updateClientSystemCpu; }, " %16.2f");
    row(
        "  of which CPU of the server (on this machine), ms", [](const Figures& f) { return f.updateServerCpu; },
        " %16.2f");
    row(
        "  round trips x one trivial query, ms", [](const Figures& f) { return f.updateTrips * f.roundTrip; },
        " %16.2f");
    row(
        "RecalcAllComputations of one taxpayer (3 years): median ms", [](const Figures& f) { return f.all; },
        " %16.2f");
    row(
        "  statements per run", [](const Figures& f) { return f.allStatements; }, " %16.1f");
    row(
        "  round trips to the server per run", [](const Figures& f) { return f.allTrips; }, " %16.1f");
    row(
        "  median ms without the commits", [](const Figures& f) { return f.allWithoutCommit; }, " %16.2f");
    const int officeSize = runs.front().second.officeTaxpayers;
    // Within the captions' 64 columns, so that its figures stand under their engines.
    const std::string officeCaption = "RecalcAllComputations of " + std::to_string(officeSize) +
                                      " taxpayers x 3 years, median of " + std::to_string(kOfficeRounds) + ": s";
    row(
        officeCaption.c_str(), [](const Figures& f) { return f.officeSeconds; }, " %16.2f");
    row(
        "  of which CPU of this process, ms a taxpayer", [](const Figures& f) { return f.officeClientCpu; }, " %16.2f");
    row(
        "  of which CPU of the server (on this machine), ms a taxpayer",
        [](const Figures& f) { return f.officeServerCpu; }, " %16.2f");
    row(
        "One trivial query (SELECT 1): median ms", [](const Figures& f) { return f.roundTrip; }, " %16.3f");
    row(
        "One write transaction of one row: median ms", [](const Figures& f) { return f.commit; }, " %16.2f");
    const Figures& lite = runs.front().second;
    const double peak = peakMegabytes();
    std::printf("Peak memory of the run: %.1f MB (limit 200 MB)\n", peak);
    bool ok = lite.update <= 25 && lite.all <= 80 && peak < 200;
    std::printf("SQLite limits (UpdateComputation 25 ms, RecalcAllComputations 80 ms): %s\n",
                lite.update <= 25 && lite.all <= 80 ? "within" : "OVER");
    // The recomputation's goals: close to the cost of the one write transaction it ends with.
    const double officeOf500 = lite.officeTaxpayers > 0 ? lite.officeSeconds * 500.0 / lite.officeTaxpayers : 0;
    std::printf(
        "SQLite goals: UpdateComputation at most 2.5 x one write transaction = %.2f ms (%.2f ms): %s; "
        "its CPU under 1 ms (%.2f ms): %s; RecalcAllComputations under 6 ms (%.2f ms): %s; an office of 500 "
        "under 3 s (%.2f s): %s\n",
        2.5 * lite.commit, lite.update, lite.update <= 2.5 * lite.commit ? "within" : "not yet", lite.updateClientCpu,
        lite.updateClientCpu < 1 ? "within" : "not yet", lite.all, lite.all < 6 ? "within" : "not yet", officeOf500,
        officeOf500 < 3 ? "within" : "not yet");
    for (const auto& [at, liteAt] : besideOf) {
        const Figures& server = runs[at].second;
        const Figures& beside = runs[liteAt].second;
        const bool durable = runs[at].first.name == QLatin1String("PG durable");
        std::printf("%s:\n", durable ? "On the durable server (fsync and synchronous_commit on, as an office runs it), "
                                       "beside the embedded files measured in turns with it"
                                     : "On the throw-away server (fsync and synchronous_commit off), beside the "
                                       "embedded files measured in turns with it");
        // Server and client on one core, as the embedded engine has: the same work on both.
        const QString serverSide = durable ? QStringLiteral("on a durable PostgreSQL through libpq (server and client on one core)")
                                           : QStringLiteral("on PostgreSQL through libpq (server and client on one core)");
        const QString onFiles = QStringLiteral("on the embedded files (one core)");
        bench::ratioGoal(QStringLiteral("UpdateComputation, first computation of the row, on the server"), "ms",
                         server.first, serverSide, beside.first, onFiles, 1.5);
        bench::ratioGoal(QStringLiteral("UpdateComputation after a change (a save's recomputation) on the server"),
                         "ms", server.update, serverSide, beside.update, onFiles, 1.5);
        bench::ratioGoal(QStringLiteral("RecalcAllComputations of one taxpayer on the server"), "ms", server.all,
                         serverSide, beside.all, onFiles, 1.5);
        bench::ratioGoal(QStringLiteral("RecalcAllComputations of the office on the server"), "s", server.officeSeconds,
                         serverSide, beside.officeSeconds, onFiles, 1.3);
        // The same without the commits: the embedded files' flush to the disk weighs on their
        // side alone (the benchmark's server does not flush), and the disk is shared.
        bench::ratioGoal(QStringLiteral("UpdateComputation after a change on the server, without the commits"), "ms",
                         server.updateWithoutCommit, serverSide, beside.updateWithoutCommit, onFiles, 1.5);
        bench::ratioGoal(QStringLiteral("RecalcAllComputations of one taxpayer on the server, without the commits"),
                         "ms", server.allWithoutCommit, serverSide, beside.allWithoutCommit, onFiles, 1.5);
        if (server.replayed) {
            const QString program = QStringLiteral("through the program");
            const QString replayed =
                QStringLiteral("its statements replayed through libpq as the program sends them (the same round trips)");
            bench::ratioGoal(QStringLiteral("UpdateComputation, first computation of the row, on the server"), "ms",
                             server.first, program, server.firstReplay, replayed);
            bench::ratioGoal(QStringLiteral("UpdateComputation after a change on the server"), "ms", server.update,
                             program, server.updateReplay, replayed);
            bench::ratioGoal(QStringLiteral("RecalcAllComputations of one taxpayer on the server"), "ms", server.all,
                             program, server.allReplay, replayed);
            bench::ratioGoal(QStringLiteral("RecalcAllComputations of the office on the server"), "s",
                             server.officeSeconds, program, server.officeReplay, replayed);
            std::printf("(Replayed in turns with the runs, on copies of the databases; %d of its statements failed.)\n",
                        server.replayFailures);
        } else {
            std::printf("(No replay: the server's databases could not be copied.)\n");
        }
        std::printf(
            "PostgreSQL goals (UpdateComputation at most 1.3 x SQLite = %.2f ms, RecalcAllComputations 40 ms): "
            "%s\n",
            1.3 * beside.update, server.update <= 1.3 * beside.update && server.all <= 40 ? "within" : "not yet");
    }
    if (besideOf.empty())
        std::printf("(No PostgreSQL server: its column is left out.)\n");
    std::printf("%s\n", ok ? "Within the limits." : "OVER A LIMIT.");
    return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // An option it does not know (a misspelt --taxpayers, say) would otherwise run the whole
    // benchmark on its defaults: it is refused, and --help gives the usage.
    static const char* const kUsage =
        "usage: bench_computation [--taxpayers N] [--pg-settings K=V;..] [--sqlite-only]\n"
        "       bench_computation --trace [--taxpayers N] [--server-only] [--runs N] [--pause S]\n"
        "       bench_computation --generate DIR [--taxpayers N] [--server postgresql://USER@HOST:PORT/PREFIX]\n"
        "       bench_computation --folder DIR --ref REFNO --ya YEAR\n";
    {
        const QStringList withValue{QStringLiteral("--taxpayers"), QStringLiteral("--runs"),
                                    QStringLiteral("--pause"), QStringLiteral("--generate"),
                                    QStringLiteral("--server"), QStringLiteral("--folder"),
                                    QStringLiteral("--ref"), QStringLiteral("--ya"),
                                    QStringLiteral("--pg-settings")};
        const QStringList flags{QStringLiteral("--trace"), QStringLiteral("--sqlite-only"),
                                QStringLiteral("--server-only")};
        for (qsizetype i = 1; i < args.size(); ++i) {
            const QString& a = args[i];
            if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
                std::fputs(kUsage, stdout);
                return 0;
            }
            if (withValue.contains(a) && i + 1 < args.size()) {
                ++i;
                continue;
            }
            if (flags.contains(a))
                continue;
            std::fprintf(stderr, "bench_computation: %s %s\n%s", qPrintable(a),
                         withValue.contains(a) ? "needs a value" : "is no option of this benchmark", kUsage);
            return 2;
        }
    }
    auto option = [&](const char* name) {
        const int i = static_cast<int>(args.indexOf(QLatin1String(name)));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    if (!option("--taxpayers").isEmpty()) {
        bool ok = false;
        gTaxpayers = option("--taxpayers").toInt(&ok);
        if (!ok || gTaxpayers < 1) {
            std::fprintf(stderr, "--taxpayers takes a number of taxpayers, 1 or more.\n");
            return 1;
        }
    }
    gTraceRuns = option("--runs").toInt();
    gTracePause = option("--pause").toInt();
    try {
        if (!option("--generate").isEmpty()) {
            const QString folder = QDir(option("--generate")).absolutePath();
            isolate(folder + QStringLiteral("-odbc"));
            bench::Engine engine;
            if (!option("--server").isEmpty()) {
                engine.name = QStringLiteral("PostgreSQL");
                engine.server = setup::ServerOptions::parse(option("--server"));
            }
            generate(folder, engine);
            return 0;
        }
        if (!option("--folder").isEmpty())
            return check(QDir(option("--folder")).absolutePath(), option("--ref"), option("--ya"));
        return measureAll(option("--pg-settings"), args.contains(QLatin1String("--trace")),
                          args.contains(QLatin1String("--sqlite-only")), args.contains(QLatin1String("--server-only")));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    } catch (const setup::SetupError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    } catch (const computation::ComputationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    }
    return 1;
}
