// The speed of the recomputation triggers on a generated database, and a command-line check of
// one computation.
//
//   bench_computation [--pg-settings K=V;..]
//                                           generate 500 taxpayers in a temporary program folder
//                                           and time UpdateComputation and RecalcAllComputations,
//                                           on SQLite and on PostgreSQL (the server MOVREL_TEST_PG
//                                           names, else a throw-away one), side by side with the
//                                           statements per run and where the time of one
//                                           UpdateComputation goes (this process's CPU, the local
//                                           server's CPU, the round trips); --pg-settings appends
//                                           driver settings to measure their effect
//   bench_computation --trace               print each statement of an UpdateComputation after a
//                                           change and of a RecalcAllComputations, on both engines,
//                                           with the median time from each to the next
//   bench_computation --generate DIR [--server postgresql://USER@HOST:PORT/PREFIX]
//                                           set up DIR as a program folder with that database (its
//                                           databases on that server when given)
//   bench_computation --folder DIR --ref REFNO --ya YEAR
//                                           recompute one computation of the program folder DIR and
//                                           print its stored TAX_COMPUTATION figures, column and
//                                           text one a line

#include "bench_server.h"
#include "bench_support.h"

#include "administration/ProgramSetup.h"
#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "computation/computation_store.h"
#include "income/employment/employment_amounts.h"
#include "income/employment/employment_store.h"
#include "platform/amount.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using bench::BenchServer;
using bench::dropDatabases;
using bench::isolate;
using bench::median;
using bench::percentile;

constexpr int kTaxpayers = 500;
const char* const kYears[] = {"2008", "2009", "2010"};

// A whole row: the given values, and "0" in every other text column (as the data windows leave
// the amounts they were not given).
void insert(db::Connection& conn, schema::DataSource ds, const char* table, const std::map<QString, QVariant>& given)
{
    const schema::Table* t = schema::registry().find(ds, QLatin1String(table));
    db::Row row;
    for (const schema::Column& c : t->columns) {
        const auto it = given.find(c.name);
        if (it != given.end())
            row.emplace_back(c.name, it->second);
        else if (c.type.startsWith(QLatin1String("VARCHAR")) || c.type == QLatin1String("TEXT"))
            row.emplace_back(c.name, QStringLiteral("0"));
    }
    conn.insertRow(QLatin1String(table), row);
}

QString money(int v)
{
    return QStringLiteral("%1.00").arg(v);
}

// One employer of the taxpayer in the year and its employment record as the entry window
// stores it: cash receipts with their lines, a benefit in kind with a line, a tax-allowance line,
// one accommodation line; the statutory employment income 36,000 + 37 t.
void addEmployment(db::Connection& main, const QString& ref, const QString& ya, int t)
{
    main.insertRow(QStringLiteral("TAXP_EMPLOYMENT"),
                   {{QStringLiteral("EM_PREFIX"), QStringLiteral("SG")},
                    {QStringLiteral("EM_KEY"), ref},
                    {QStringLiteral("EM_YA"), ya},
                    {QStringLiteral("EM_SOURCENO"), 1},
                    {QStringLiteral("EM_SOURCEKEY"), 1},
                    {QStringLiteral("EM_EMP_NAME"), QStringLiteral("Employer of ") + ref},
                    {QStringLiteral("EM_EMP_NO1"), QStringLiteral("E")},
                    {QStringLiteral("EM_EMP_NO2"), ref},
                    {QStringLiteral("EM_EMP_NO3"), QStringLiteral("01")}});
    using employment::Amount;
    employment::EmploymentRecord r;
    r.ya = ya;
    r.prefix = QStringLiteral("SG");
    r.refNo = ref;
    r.fileNo = QStringLiteral("F") + ref;
    r.name = QStringLiteral("Taxpayer %1").arg(t);
    r.ic = QStringLiteral("IC") + ref;
    r.sourceNo = QStringLiteral("1");
    r.source = QStringLiteral("Employer of ") + ref;
    const double income = 36000 + 37 * t;
    r.details.ReceiptItems[0].amount = amount::formatWhole(income - 6000);
    r.details.ReceiptItems[6].amount = QStringLiteral("3,000");
    r.details.TaxAllowanceLines = {
        {QStringLiteral("1"), QString::number(ya.toInt() - 1), QStringLiteral("05 Mar 2008"), QStringLiteral("1,200")}};
    r.details.BenefitItems[0].amount = QStringLiteral("1,200.00");
    r.details.BenefitDetailLines = {
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Car"), QStringLiteral("1,200.00"), {}, {}, {}, {}}};
    r.accommodation = {{QStringLiteral("1"),
                        QStringLiteral("2"),
                        QStringLiteral("1"),
                        QStringLiteral("1"),
                        {},
                        {},
                        {},
                        {},
                        QStringLiteral("12"),
                        QStringLiteral("12"),
                        QStringLiteral("50"),
                        QStringLiteral("600"),
                        QStringLiteral("2"),
                        QStringLiteral("600")}};
    r.amounts[Amount::CashReceipt] = amount::formatWhole(income);
    r.amounts[Amount::TaxAllowance] = QStringLiteral("1,200");
    r.amounts[Amount::BenefitInKind] = QStringLiteral("1,200");
    r.amounts[Amount::BenefitAccom] = QStringLiteral("600");
    r.amounts[Amount::Travelling] = QStringLiteral("3,000");
    employment::RecalcTotals(r.amounts);
    if (const auto refused = employment::AddEmploymentRecord(main, r, {}, {}, {}))
        throw db::DbError(refused->message);
}

void generate(const QString& folder, const bench::Engine& engine = {})
{
    setup::setUpProgramFolder(folder, engine.server);
    db::Connection main;
    main.open(engine.dataSource(folder, "MOVREL_B"));
    db::Connection ca;
    ca.open(engine.dataSource(folder, "MOVREL_CA_B"));
    const auto B = schema::DataSource::MovrelB;
    db::Transaction tx(main);
    db::Transaction txCa(ca);
    qint64 key = 0;
    for (int t = 1; t <= kTaxpayers; ++t) {
        const QString ref = QStringLiteral("%1").arg(700000 + t);
        const bool married = t % 3 == 0;
        insert(main, B, "TAXP_PROFILE",
               {{"TP_REF_NO_PREFIX", "SG"},
                {"TP_REF_NO1", ref},
                {"TP_REF_NO2", ""},
                {"TP_REF_NO3", ""},
                {"TP_NAME", QStringLiteral("Taxpayer %1").arg(t)},
                {"TP_NONRESIDENT", t % 25 == 0 ? "Yes" : "No"},
                {"TP_COUNTRY", "GB"},
                {"TP_GENDER", t % 2 ? "1" : "2"},
                {"TP_STATUS", married ? "2" : "1"},
                {"TP_TYPE_ASSESSMENT", married ? "3" : "2"},
                {"TP_ASSESSMENTON", "0"},
                {"TP_HW_REF_NO1", ""}});
        for (const char* yaText : kYears) {
            const QString ya = QLatin1String(yaText);
            const int y = ya.toInt() - 2007;
            ++key;
            insert(main, B, "TAX_COMPUTATION",
                   {{"TC_KEY", key},
                    {"TC_YA", ya},
                    {"TC_PREFIX", "SG"},
                    {"TC_REF_NO", ref},
                    {"TC_FILENO", "F" + ref},
                    {"TC_NAME", QStringLiteral("Taxpayer %1").arg(t)},
                    {"TC_IC", "IC" + ref},
                    {"TC_ADDITION_43_NOTE", ""},
                    {"TC_EXEMPT_CLAIM", 0},
                    {"TC_EXEMPT_COUNTRY", ""}});
            for (int source = 1; source <= 2; ++source) {
                const QString id = QStringLiteral("1-%1").arg(source);
                insert(main, B, "BUSINESS_SOURCE",
                       {{"BC_KEY", ref},
                        {"BC_PREFIX", "SG"},
                        {"BC_SOURCEKEY", source},
                        {"BC_YA", ya},
                        {"BC_SOURCENO", source},
                        {"BC_CODE", "46100"},
                        {"BC_TYPE", "Trading"},
                        {"BC_COMPANY", "1"},
                        {"BC_BUSINESSSOURCE", id}});
                insert(main, B, "INCOME_ADJUSTED",
                       {{"ADJ_KEY", main.nextKey(QStringLiteral("INCOME_ADJUSTED"), QStringLiteral("ADJ_KEY"))},
                        {"ADJ_YA", ya},
                        {"ADJ_PREFIX", "SG"},
                        {"ADJ_REF_NO", ref},
                        {"ADJ_BUSINESS", id},
                        {"ADJ_02", "1"},
                        {"ADJ_TOT_BS_IN", money(40000 + 1000 * t % 9000 + 500 * y)},
                        {"ADJ_INCOME_LOSS", money(source == 2 && t % 7 == 0 ? -8000 : 30000 + 100 * t % 5000)}});
                const qint64 pool = main.nextKey(QStringLiteral("CA_OPENING"), QStringLiteral("CA_OPN_KEY"));
                insert(main, B, "CA_OPENING",
                       {{"CA_OPN_KEY", pool},
                        {"CA_OPN_REF_NO", ref},
                        {"CA_OPN_YA", "2007"},
                        {"CA_OPN_RATE", "10"},
                        {"CA_OPN_QC_BAL", money(20000)},
                        {"CA_OPN_SOURCENO", id},
                        {"CA_OPN_CURR_YEAR", ya}});
                insert(main, B, "CA_TWDV_BALANCE",
                       {{"CA_TWDV_BAL_KEY",
                         main.nextKey(QStringLiteral("CA_TWDV_BALANCE"), QStringLiteral("CA_TWDV_BAL_KEY"))},
                        {"CA_TWDV_BAL_REF_NO", ref},
                        {"CA_TWDV_BAL_YA", ya},
                        {"CA_TWDV_BAL_RATE", "10"},
                        {"CA_TWDV_BAL", money(20000 - 2000 * y)},
                        {"CA_OPN_KEY", pool},
                        {"CA_TWDV_BAL_SOURCENO", id},
                        {"CA_ADD_KEY", 0}});
                insert(ca, schema::DataSource::MovrelCaB, "CA",
                       {{"CA_KEY", ca.nextKey(QStringLiteral("CA"), QStringLiteral("CA_KEY"))},
                        {"CA_PREFIX", "SG"},
                        {"CA_REF_NO", ref},
                        {"CA_COMPANY_CODE", "1"},
                        {"CA_SOURCENO", source},
                        {"CA_YA", ya},
                        {"CA_PURCHASE_YEAR", "2008"},
                        {"CA_QUALIFYING_COST", 50000.0},
                        {"CA_TWDV", 50000.0},
                        {"CA_RATE_IA", 20.0},
                        {"CA_RATE_AA", 14.0}});
            }
            addEmployment(main, ref, ya, t);
            const qint64 os = main.nextKey(QStringLiteral("INCOME_OTHERSOURCE"), QStringLiteral("OS_KEY"));
            insert(main, B, "INCOME_OTHERSOURCE",
                   {{"OS_KEY", os},
                    {"OS_YA", ya},
                    {"OS_REF_NO", ref},
                    {"OS_DV_STAT_INCOME", money(1200 + t)},
                    {"OS_DV_TAX_DEDUCTION", money(300)},
                    {"OS_INT_NET_INTEREST", money(450)},
                    {"OS_RT_RENTAL_BF", money(9600)},
                    {"OS_RT_SEC4A_RENTAL", money(0)}});
            insert(main, B, "INCOME_OS_SEC110",
                   {{"OS_KEY", os}, {"SEC_KEY", 3}, {"SEC_GROSS", money(500)}, {"SEC_AMOUNT", money(25)}});
            insert(main, B, "TAX_INSTALMENT",
                   {{"IN_KEY", main.nextKey(QStringLiteral("TAX_INSTALMENT"), QStringLiteral("IN_KEY"))},
                    {"IN_YA", ya},
                    {"IN_REF_NO", ref},
                    {"IN_GRAND_TOTAL", money(2400)}});
            for (const auto& [line, amount] :
                 std::vector<std::pair<int, const char*>>{{2, "2,000"}, {6, "500"}, {17, "5,600"}})
                insert(
                    main, B, "TAX_RELIEF",
                    {{"TC_KEY", key}, {"TCC_KEY", line}, {"TCC_LINENO", 1}, {"TCC_NOTE", ""}, {"TCC_AMOUNT", amount}});
        }
    }
    txCa.commit();
    tx.commit();
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The CPU time this process has used, over all its threads: the client's share of a run.
double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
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
    double first = 0, firstP90 = 0, firstStatements = 0;
    double update = 0, updateP90 = 0, updateStatements = 0;
    double all = 0, allStatements = 0;
    size_t updateRuns = 0, allRuns = 0;
    // Where the time of an UpdateComputation after a change goes, as means per run: the CPU
    // time of this process and of the server's processes that serve its two connections (a
    // server on this machine only, else negative); and the median of one trivial query.
    double updateMean = 0, updateClientCpu = 0, updateServerCpu = -1;
    double roundTrip = 0;
};

Figures measure(const bench::Engine& engine, const QString& root)
{
    Figures f;
    const QString folder = root + QStringLiteral("/program-") + engine.name.toLower();
    QElapsedTimer clock;
    clock.start();
    generate(folder, engine);
    f.generateSeconds = static_cast<double>(clock.elapsed()) / 1000.0;

    Opened opened(engine, folder);
    db::Connection& main = opened.main;
    computation::ComputationContext& ctx = opened.ctx;

    // What one write transaction costs: most of a recomputation when the disk is slow to flush.
    std::vector<double> commits;
    for (int i = 0; i < 200; ++i) {
        clock.restart();
        db::Transaction tx(main);
        main.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_NAME = ? WHERE TC_KEY = 1"),
                     {QStringLiteral("Taxpayer %1").arg(i)});
        tx.commit();
        commits.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    f.commit = median(commits);

    // One trivial query: the least a statement costs, the round trip on a server.
    std::vector<double> trips;
    for (int i = 0; i < 1000; ++i) {
        clock.restart();
        main.scalar(QStringLiteral("SELECT 1"));
        trips.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    f.roundTrip = median(trips);
    std::vector<qint64> serverPids;
    if (engine.server)
        for (db::Connection* conn : {&main, &opened.ca})
            serverPids.push_back(conn->scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
    auto serverCpu = [&] {
        double sum = serverPids.empty() ? -1 : 0;
        for (qint64 pid : serverPids) {
            const double ms = serverProcessCpuMs(pid);
            if (ms < 0)
                return -1.0;
            sum += ms;
        }
        return sum;
    };

    // Runs `work` once per taxpayer-year and returns the statements it sent per run.
    auto updateAll = [&](std::vector<double>& runs) {
        const quint64 before = db::statementCount();
        for (int t = 1; t <= kTaxpayers; ++t) {
            const QString ref = QString::number(700000 + t);
            for (const char* ya : kYears) {
                clock.restart();
                computation::UpdateComputation(ctx, QLatin1String(ya), QStringLiteral("SG"), ref,
                                               QStringLiteral("F") + ref, QStringLiteral("Taxpayer"),
                                               QStringLiteral("IC") + ref);
                runs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
        }
        return static_cast<double>(db::statementCount() - before) / static_cast<double>(runs.size());
    };
    // The first computation of every generated row; then, as after a data window's save, the
    // recomputation once the source data changed (a computation whose figures do not change
    // writes nothing and would flatter the figure).
    std::vector<double> firsts;
    f.firstStatements = updateAll(firsts);
    main.execute(QStringLiteral("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = '50,000'"));
    std::vector<double> updates;
    const double clientBefore = processCpuMs();
    const double serverBefore = serverCpu();
    f.updateStatements = updateAll(updates);
    const double runs = static_cast<double>(updates.size());
    f.updateClientCpu = (processCpuMs() - clientBefore) / runs;
    if (serverBefore >= 0 && serverCpu() >= 0)
        f.updateServerCpu = (serverCpu() - serverBefore) / runs;
    double sum = 0;
    for (double ms : updates)
        sum += ms;
    f.updateMean = sum / runs;
    std::vector<double> alls;
    quint64 allStatements = 0;
    for (int t = 1; t <= kTaxpayers; t += 5) {
        const QString ref = QString::number(700000 + t);
        main.execute(QStringLiteral("UPDATE TAX_INSTALMENT SET IN_GRAND_TOTAL = '3,000.00' WHERE IN_REF_NO = ?"),
                     {ref});
        const quint64 before = db::statementCount();
        clock.restart();
        computation::RecalcAllComputations(ctx, QStringLiteral("SG"), ref);
        alls.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        allStatements += db::statementCount() - before;
    }
    f.first = median(firsts);
    f.firstP90 = percentile(firsts, 0.9);
    f.update = median(updates);
    f.updateP90 = percentile(updates, 0.9);
    f.updateRuns = updates.size();
    f.all = median(alls);
    f.allRuns = alls.size();
    f.allStatements = static_cast<double>(allStatements) / static_cast<double>(alls.size());
    return f;
}

// Prints each statement that `work` sends, in order, with the median time from its start to the
// start of the next (the statement, and the client's work up to the next one) over `reps` runs,
// each after `change`: where the time of an operation goes.
void printStatements(const QString& caption, int reps, const std::function<void(int rep)>& change,
                     const std::function<void()>& work)
{
    std::vector<QString> texts;
    std::vector<std::vector<double>> times;
    std::vector<double> totals;
    QElapsedTimer clock;
    for (int rep = 0; rep < reps; ++rep) {
        change(rep);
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
                    40, changeIncome, [&] { update("2009"); });
    auto changeInstalments = [&](int rep) {
        main.execute(QStringLiteral("UPDATE TAX_INSTALMENT SET IN_GRAND_TOTAL = ? WHERE IN_REF_NO = ?"),
                     {amount::formatTwo(3000 + rep), ref});
    };
    printStatements(engine.name + QStringLiteral(": RecalcAllComputations of ") + ref +
                        QStringLiteral(" after a change of its instalments"),
                    20, changeInstalments, [&] { computation::RecalcAllComputations(ctx, QStringLiteral("SG"), ref); });
}

int measureAll(const QString& pgSettings, bool tracing)
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    isolate(root.path());
    std::vector<std::pair<bench::Engine, Figures>> runs;
    if (tracing) {
        trace(bench::Engine{}, root.path());
    } else {
        runs.push_back({bench::Engine{}, measure(bench::Engine{}, root.path())});
    }
    BenchServer pg(root.path());
    if (pg.server()) {
        bench::Engine engine;
        engine.name = QStringLiteral("PostgreSQL");
        engine.server = pg.server();
        engine.server->prefix = QStringLiteral("movrelbench%1").arg(QCoreApplication::applicationPid());
        engine.extraSettings = pgSettings;
        try {
            if (tracing)
                trace(engine, root.path());
            else
                runs.push_back({engine, measure(engine, root.path())});
        } catch (...) {
            dropDatabases(*engine.server);
            throw;
        }
        dropDatabases(*engine.server);
    }
    if (tracing)
        return 0;
    std::printf("Generated %d taxpayers x %zu years on each engine (two business sources with capital allowances, "
                "one employment, one other-source record, reliefs and instalments each).\n",
                kTaxpayers, std::size(kYears));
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
    row("Generation, s", [](const Figures& f) { return f.generateSeconds; }, " %16.1f");
    row("UpdateComputation, first computation of the row: median ms", [](const Figures& f) { return f.first; },
        " %16.2f");
    row("  90th percentile ms", [](const Figures& f) { return f.firstP90; }, " %16.2f");
    row("  statements per run", [](const Figures& f) { return f.firstStatements; }, " %16.1f");
    row("UpdateComputation after a change of its data: median ms", [](const Figures& f) { return f.update; },
        " %16.2f");
    row("  90th percentile ms", [](const Figures& f) { return f.updateP90; }, " %16.2f");
    row("  statements per run", [](const Figures& f) { return f.updateStatements; }, " %16.1f");
    row("  mean ms", [](const Figures& f) { return f.updateMean; }, " %16.2f");
    row("  of which CPU of this process, ms", [](const Figures& f) { return f.updateClientCpu; }, " %16.2f");
    row("  of which CPU of the server (on this machine), ms", [](const Figures& f) { return f.updateServerCpu; },
        " %16.2f");
    row("  statements x one trivial query, ms",
        [](const Figures& f) { return f.updateStatements * f.roundTrip; }, " %16.2f");
    row("RecalcAllComputations of one taxpayer (3 years): median ms", [](const Figures& f) { return f.all; },
        " %16.2f");
    row("  statements per run", [](const Figures& f) { return f.allStatements; }, " %16.1f");
    row("One trivial query (SELECT 1): median ms", [](const Figures& f) { return f.roundTrip; }, " %16.3f");
    row("One write transaction of one row: median ms", [](const Figures& f) { return f.commit; }, " %16.2f");
    const Figures& lite = runs.front().second;
    const double peak = peakMegabytes();
    std::printf("Peak memory of the run: %.1f MB (limit 200 MB)\n", peak);
    bool ok = lite.update <= 25 && lite.all <= 80 && peak < 200;
    std::printf("SQLite limits (UpdateComputation 25 ms, RecalcAllComputations 80 ms): %s\n",
                lite.update <= 25 && lite.all <= 80 ? "within" : "OVER");
    if (runs.size() > 1) {
        const Figures& server = runs.back().second;
        std::printf("PostgreSQL goals (UpdateComputation at most 1.5 x SQLite = %.2f ms, RecalcAllComputations 40 ms): "
                    "%s\n",
                    1.5 * lite.update, server.update <= 1.5 * lite.update && server.all <= 40 ? "within" : "not yet");
    } else {
        std::printf("(No PostgreSQL server: its column is left out.)\n");
    }
    std::printf("%s\n", ok ? "Within the limits." : "OVER A LIMIT.");
    return ok ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const char* name) {
        const int i = static_cast<int>(args.indexOf(QLatin1String(name)));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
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
        return measureAll(option("--pg-settings"), args.contains(QLatin1String("--trace")));
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    } catch (const setup::SetupError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    } catch (const computation::ComputationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    }
    return 1;
}
