// The speed of the record lists of a large office on the generated database of bench_computation:
// "All Record" of the taxpayer register ("Profile - Client File Info"), of the employment income,
// other-source income and adjusted income lists and of the capital allowances' opening balances,
// additions and disposals (one addition and one disposal a taxpayer added to the generated office
// when it holds none), from the choice to the first rows on the screen; and, for the two lists
// with a totals strip, to their totals, which follow the first rows.
//
//   bench_record_lists [--taxpayers N[,M...]] [--server URL] [benchmark options]
//                                           generate an office of N taxpayers (20,000 when not
//                                           given) in a temporary folder, its databases on that
//                                           PostgreSQL server when given, and measure it; then
//                                           the same for M ("--taxpayers 20000,100000")
//   bench_record_lists --folder DIR [--server URL] [...]
//                                           use a program folder made by
//                                           bench_computation --generate DIR
//   --pairs N                               each strip (the additions', the disposals') and its
//                                           GROUP BY measured in N pairs taken in turns (11 when
//                                           not given): the goal line is the median of the
//                                           pairs' ratios
//   (generated_folder.h says more of the options)

#include "bench_goals.h"
#include "bench_reporter.h"
#include "generated_folder.h"

#include "capital_allowances/addition_store.h"
#include "capital_allowances/disposal_store.h"
#include "capital_allowances/frmCapitalAllowancesAddition.h"
#include "capital_allowances/frmCapitalAllowancesDisposal.h"
#include "capital_allowances/frmCapitalAllowancesOpening.h"
#include "income/adjusted/frmAdjustedIncome.h"
#include "income/employment/frmEmploymentIncome.h"
#include "income/other_source/frmOtherSourceIncome.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmClientFileDetails.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

frmClientFileDetails* gRegister = nullptr;
frmEmploymentIncome* gEmployment = nullptr;
frmOtherSourceIncome* gOtherSource = nullptr;
frmAdjustedIncome* gAdjusted = nullptr;
frmCapitalAllowancesOpening* gOpenings = nullptr;
frmCapitalAllowancesAddition* gAdditions = nullptr;
frmCapitalAllowancesDisposal* gDisposals = nullptr;

// From the choice of "All Record" to the first rows on the screen; the list is turned back to the
// search by reference number between the runs.
template <class List>
void AllRecordToFirstRows(benchmark::State& state, List* list)
{
    for (auto _ : state) {
        list->optAll->setChecked(true);
        list->refreshListed();
        QApplication::processEvents();
        state.PauseTiming();
        if (list->lstView->topLevelItemCount() == 0)
            state.SkipWithError("no rows listed");
        list->optRefNo->setChecked(true);
        state.ResumeTiming();
    }
}

void RegisterAllRecord(benchmark::State& state)
{
    AllRecordToFirstRows(state, gRegister);
}

void EmploymentAllRecord(benchmark::State& state)
{
    AllRecordToFirstRows(state, gEmployment);
}

void OtherSourceAllRecord(benchmark::State& state)
{
    AllRecordToFirstRows(state, gOtherSource);
}

void AdjustedIncomeAllRecord(benchmark::State& state)
{
    AllRecordToFirstRows(state, gAdjusted);
}

void OpeningBalancesAllRecord(benchmark::State& state)
{
    AllRecordToFirstRows(state, gOpenings);
}

void AdditionsAllRecord(benchmark::State& state)
{
    AllRecordToFirstRows(state, gAdditions);
}

void DisposalsAllRecord(benchmark::State& state)
{
    AllRecordToFirstRows(state, gDisposals);
}

// From the choice of "All Record" to the totals strip of the whole selection.
template <class List>
void AllRecordToTotals(benchmark::State& state, List* list)
{
    for (auto _ : state) {
        list->optAll->setChecked(true);
        list->refreshListed();
        list->finishTotals();
        QApplication::processEvents();
        state.PauseTiming();
        if (list->lstView2->topLevelItemCount() != 1)
            state.SkipWithError("no totals");
        list->optRefNo->setChecked(true);
        state.ResumeTiming();
    }
}

void AdditionsAllRecordTotals(benchmark::State& state)
{
    AllRecordToTotals(state, gAdditions);
}

void DisposalsAllRecordTotals(benchmark::State& state)
{
    AllRecordToTotals(state, gDisposals);
}

// The rates the additions' list has a column for.
std::vector<double> listedRates()
{
    std::vector<double> rates;
    db::Recordset rs = gConnMain.query(QStringLiteral("SELECT CA_RATE FROM CA_RATE ORDER BY CA_RATE"));
    while (rs.next())
        rates.push_back(rs.number(QStringLiteral("CA_RATE")));
    return rates;
}

// The sums of a totals strip of every row (the rights of each taxpayer asked once, as the list asks
// them), read whole in one statement (AdditionTotals, SumDisposals).
void AdditionsTotalsRead(benchmark::State& state)
{
    const std::vector<double> rates = listedRates();
    for (auto _ : state) {
        const Security::AnswersKept kept(gSecurity);
        benchmark::DoNotOptimize(
            capital_allowances::AdditionTotals(gConnMain, {}, {}, tpui::YearAndPayerVisibleUnlessAll(), rates));
    }
}

void DisposalsTotalsRead(benchmark::State& state)
{
    for (auto _ : state) {
        const Security::AnswersKept kept(gSecurity);
        benchmark::DoNotOptimize(capital_allowances::SumDisposals(gConnMain, capital_allowances::DisposalSearch::All,
                                                                  {}, tpui::YearAndPayerVisibleUnlessAll()));
    }
}

// An amount stored as text ("5,000.00") as a number, in the engine's SQL.
QString sqlAmount(const char* column)
{
    const QString plain = QStringLiteral("REPLACE(%1, ',', '')").arg(QLatin1String(column));
    return gConnMain.dialect() == db::Dialect::PostgreSQL
               ? QStringLiteral("CAST(NULLIF(%1, '') AS DOUBLE PRECISION)").arg(plain)
               : QStringLiteral("CAST(%1 AS REAL)").arg(plain);
}

// The same amounts as a totals strip sums, summed by the engine in one statement: what the strip
// is set beside.
void EngineSum(benchmark::State& state, const QString& sql)
{
    for (auto _ : state) {
        const db::Recordset rs = gConnMain.query(sql);
        if (rs.isEmpty())
            state.SkipWithError("no sums");
        benchmark::DoNotOptimize(rs.at(0, 0));
    }
}

QString additionsGroupBy()
{
    return QStringLiteral("SELECT CA_ADD_RATE, SUM(%1) FROM CA_ADDITION GROUP BY CA_ADD_RATE")
        .arg(sqlAmount("CA_ADD_QC"));
}

QString disposalsGroupBy()
{
    return QStringLiteral("SELECT SUM(%1), SUM(%2), SUM(%3), SUM(%4) FROM CA_DISPOSAL")
        .arg(sqlAmount("CA_DISP_QC"), sqlAmount("CA_DISP_TWDV"), sqlAmount("CA_DISP_PROCEEDS"),
             sqlAmount("CA_DISP_BALANCE"));
}

void AdditionsGroupBySum(benchmark::State& state)
{
    EngineSum(state, additionsGroupBy());
}

void DisposalsGroupBySum(benchmark::State& state)
{
    EngineSum(state, disposalsGroupBy());
}

// A strip and its GROUP BY measured in pairs, each pair one after the other in turns (the strip
// first in one pair, the GROUP BY first in the next), so that a loaded machine slows both sides of
// a pair alike: the ratio of each pair is kept. Beside each pair, the same sums read as the list
// reads them, a page at a time.
struct Pair {
    double strip = 0;
    double groupBy = 0;
    double pages = 0;
    double rows = -1;  // on the server: the strip's rows read one by one (its texts not joined)
};
std::vector<Pair> gAdditionPairs;
std::vector<Pair> gDisposalPairs;
int gPairs = 11;

using Read = std::function<void()>;

std::vector<Pair> inPairs(const Read& strip, const QString& groupBy, const Read& pages)
{
    const auto ms = [](auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const auto engine = [&groupBy] { benchmark::DoNotOptimize(gConnMain.query(groupBy).at(0, 0)); };
    const bool server = gConnMain.dialect() == db::Dialect::PostgreSQL;
    std::vector<Pair> pairs;
    for (int i = 0; i < gPairs; ++i) {
        Pair p;
        if (i % 2 == 0) {
            p.strip = ms(strip);
            p.groupBy = ms(engine);
        } else {
            p.groupBy = ms(engine);
            p.strip = ms(strip);
        }
        p.pages = ms(pages);
        if (server) {
            capital_allowances::setTotalsJoinedOnServer(false);
            p.rows = ms(strip);
            capital_allowances::setTotalsJoinedOnServer(true);
        }
        pairs.push_back(p);
    }
    return pairs;
}

void AdditionsTotalsBesideGroupBy(benchmark::State& state)
{
    const std::vector<double> rates = listedRates();
    const auto strip = [&rates] {
        const Security::AnswersKept kept(gSecurity);
        benchmark::DoNotOptimize(
            capital_allowances::AdditionTotals(gConnMain, {}, {}, tpui::YearAndPayerVisibleUnlessAll(), rates));
    };
    const auto pages = [&rates] {
        const Security::AnswersKept kept(gSecurity);
        const std::unique_ptr<capital_allowances::PagedSums> sums = capital_allowances::AdditionTotalsInPages(
            gConnMain, {}, {}, tpui::YearAndPayerVisibleUnlessAll(), rates);
        while (!sums->read(capital_allowances::kTotalsPage)) {
        }
        benchmark::DoNotOptimize(sums->totals());
    };
    for (auto _ : state)
        gAdditionPairs = inPairs(strip, additionsGroupBy(), pages);
}

void DisposalsTotalsBesideGroupBy(benchmark::State& state)
{
    const auto strip = [] {
        const Security::AnswersKept kept(gSecurity);
        benchmark::DoNotOptimize(capital_allowances::SumDisposals(gConnMain, capital_allowances::DisposalSearch::All,
                                                                  {}, tpui::YearAndPayerVisibleUnlessAll()));
    };
    const auto pages = [] {
        const Security::AnswersKept kept(gSecurity);
        const std::unique_ptr<capital_allowances::PagedSums> sums = capital_allowances::DisposalTotalsInPages(
            gConnMain, capital_allowances::DisposalSearch::All, {}, tpui::YearAndPayerVisibleUnlessAll());
        while (!sums->read(capital_allowances::kTotalsPage)) {
        }
        benchmark::DoNotOptimize(capital_allowances::DisposalTotalsOf(*sums));
    };
    for (auto _ : state)
        gDisposalPairs = inPairs(strip, disposalsGroupBy(), pages);
}

// The goal line of a strip measured in pairs (`read` the road that is measured), and beside it
// the window's road and, on the server, the rows road.
void reportPairs(const std::vector<Pair>& pairs, const char* strip, const QString& count, const char* read)
{
    if (pairs.empty())
        return;
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    // The ratio of each pair, and of each pair its figures.
    const auto of = [&](auto&& figure) {
        std::vector<double> v;
        for (const Pair& p : pairs)
            v.push_back(figure(p));
        return v;
    };
    const auto range = [](const std::vector<double>& v) {
        return QStringLiteral("%1 to %2")
            .arg(*std::min_element(v.begin(), v.end()), 0, 'f', 2)
            .arg(*std::max_element(v.begin(), v.end()), 0, 'f', 2);
    };
    const std::vector<double> ratios = of([](const Pair& p) { return p.groupBy > 0 ? p.strip / p.groupBy : 0; });
    const double ratio = median(ratios);
    const double worst = *std::max_element(ratios.begin(), ratios.end());
    std::printf("Goal: the totals strip of the capital allowances' %s (every row at %s taxpayers, read whole: %s) "
                "within 2.0 times one GROUP BY SUM of the same amounts by the engine, in %zu pairs taken in turns "
                "(the strip first in one pair, the GROUP BY first in the next): the strip median %.2f ms, the GROUP "
                "BY median %.2f ms; the median of the pairs' ratios %.2f times (ratios %s, %s pair within 2.0): %s.\n",
                strip, qPrintable(count), read, ratios.size(), median(of([](const Pair& p) { return p.strip; })),
                median(of([](const Pair& p) { return p.groupBy; })), ratio, qPrintable(range(ratios)),
                worst <= 2.0 ? "every" : "not every", ratio <= 2.0 ? "met" : "not met");
    const std::vector<double> pageRatios = of([](const Pair& p) { return p.groupBy > 0 ? p.pages / p.groupBy : 0; });
    std::printf("(The same sums read as the list reads them, a page of %d at a time, beside each pair: median %.2f "
                "ms, %.2f times the GROUP BY of its pair, ratios %s.)\n",
                capital_allowances::kTotalsPage, median(of([](const Pair& p) { return p.pages; })),
                median(pageRatios), qPrintable(range(pageRatios)));
    if (pairs.front().rows >= 0) {
        const std::vector<double> rowRatios = of([](const Pair& p) { return p.groupBy > 0 ? p.rows / p.groupBy : 0; });
        std::printf("(The strip read whole with its rows sent one by one, as before its texts were joined, beside "
                    "each pair: median %.2f ms, %.2f times the GROUP BY of its pair, ratios %s.)\n",
                    median(of([](const Pair& p) { return p.rows; })), median(rowRatios), qPrintable(range(rowRatios)));
    }
}

// An addition of each taxpayer, half of them disposed of, when the office has none.
void seedAdditions(db::Connection& main)
{
    if (main.scalar(QStringLiteral("SELECT COUNT(*) FROM CA_ADDITION")).toLongLong() > 0)
        return;
    const db::Recordset refs =
        main.query(QStringLiteral("SELECT TP_REF_NO1, TP_REF_NO2, TP_REF_NO3 FROM TAXP_PROFILE"));
    db::Transaction tx(main);
    qint64 key = 0;
    for (int r = 0; r < refs.recordCount(); ++r) {
        const QString ref = refs.at(r, 0).toString().trimmed() + refs.at(r, 1).toString().trimmed() +
                            refs.at(r, 2).toString().trimmed();
        ++key;
        main.insertRow(QStringLiteral("CA_ADDITION"),
                       {{QStringLiteral("CA_ADD_KEY"), key},
                        {QStringLiteral("CA_ADD_REF_NO"), ref},
                        {QStringLiteral("CA_ADD_YA"), QStringLiteral("2009")},
                        {QStringLiteral("CA_ADD_RATE"), 20.0},
                        {QStringLiteral("CA_ADD_SOURCENO"), QStringLiteral("1-1")},
                        {QStringLiteral("CA_ADD_ASSET"), QStringLiteral("Lorry")},
                        {QStringLiteral("CA_ADD_QC"), QStringLiteral("5,000.00")},
                        {QStringLiteral("CA_ADD_CURR_AMT"), QStringLiteral("5,000.00")}});
        if (r % 2 == 0)
            main.insertRow(QStringLiteral("CA_DISPOSAL"), {{QStringLiteral("CA_DISP_KEY"), key},
                                                           {QStringLiteral("CA_DISP_REF_NO"), ref},
                                                           {QStringLiteral("CA_DISP_YA"), QStringLiteral("2010")},
                                                           {QStringLiteral("CA_DISP_BYA"), QStringLiteral("2009")},
                                                           {QStringLiteral("CA_DISP_RATE"), 20.0},
                                                           {QStringLiteral("CA_DISP_QC"), QStringLiteral("2,500.00")},
                                                           {QStringLiteral("CA_OPN_ADD_KEY"), key},
                                                           {QStringLiteral("CA_OPN_ADD_TBL"), QStringLiteral("ADD")}});
    }
    tx.commit();
}

template <class List>
List* shown(List* list)
{
    list->resize(1000, 700);
    list->show();
    QApplication::processEvents();
    return list;
}

}  // namespace

BENCHMARK(RegisterAllRecord)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EmploymentAllRecord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(OtherSourceAllRecord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(AdjustedIncomeAllRecord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(OpeningBalancesAllRecord)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(AdditionsAllRecord)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DisposalsAllRecord)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AdditionsAllRecordTotals)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(DisposalsAllRecordTotals)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(AdditionsTotalsRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(AdditionsTotalsBesideGroupBy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(AdditionsGroupBySum)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DisposalsTotalsRead)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DisposalsTotalsBesideGroupBy)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);
BENCHMARK(DisposalsGroupBySum)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Measures the lists on an office of `taxpayers` (the --folder one when given) and says where
// each stands against its goal; false when it could not be measured.
bool measure(int argc, char** argv, const QString& taxpayersText)
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    const bench::GeneratedOffice office(argc, argv, root, taxpayersText, QStringLiteral("program"),
                                        bench::optionValue(argc, argv, "--folder"));
    if (office.folder.isEmpty())
        return false;
    files::setProgramFolder(office.folder);
    qint64 taxpayers = 0;
    qint64 employments = 0;
    try {
        gConnMain.open(office.dataSource("MOVREL_B"));
        gSecurity.DBF.open(office.dataSource("QUENDARIS"));
        gUserId = QStringLiteral("ADMIN");
        taxpayers = gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong();
        employments = gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM INCOME_EMPLOYMENT")).toLongLong();
        seedAdditions(gConnMain);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return false;
    }
    std::printf(
        "%lld taxpayers and %lld employment records of the generated database (%s); goal: the first rows of "
        "\"All Record\" of every list under 100 ms at 20,000 and at 100,000 taxpayers.\n",
        taxpayers, employments, qPrintable(office.engine.name));
    std::fflush(stdout);
    gRegister = shown(new frmClientFileDetails);
    gEmployment = shown(new frmEmploymentIncome);
    gOtherSource = shown(new frmOtherSourceIncome);
    gAdjusted = shown(new frmAdjustedIncome);
    gOpenings = shown(new frmCapitalAllowancesOpening);
    gAdditions = shown(new frmCapitalAllowancesAddition);
    gDisposals = shown(new frmCapitalAllowancesDisposal);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const QString count = QLocale::c().toString(taxpayers);
    for (const auto& [name, list] : std::initializer_list<std::pair<const char*, const char*>>{
             {"RegisterAllRecord", "the taxpayer register"},
             {"EmploymentAllRecord", "the employment list"},
             {"OtherSourceAllRecord", "the other-source list"},
             {"AdjustedIncomeAllRecord", "the adjusted income list"},
             {"OpeningBalancesAllRecord", "the capital allowances' opening balances"},
             {"AdditionsAllRecord", "the capital allowances' additions"},
             {"DisposalsAllRecord", "the capital allowances' disposals"}})
        if (const double ms = reporter.median(name); ms >= 0)
            bench::limitGoal(QStringLiteral("\"All Record\" of %1 to its first rows at %2 taxpayers")
                                 .arg(QLatin1String(list), count),
                             ms, 100, "ms");
    for (const auto& [name, list] : std::initializer_list<std::pair<const char*, const char*>>{
             {"AdditionsAllRecordTotals", "the capital allowances' additions"},
             {"DisposalsAllRecordTotals", "the capital allowances' disposals"}})
        if (const double ms = reporter.median(name); ms >= 0)
            std::printf("(\"All Record\" of %s to its totals, read after its first rows: %.0f ms at %s taxpayers.)\n",
                        list, ms, qPrintable(count));
    // The goals are the pairs' below; these were measured apart, one after the other.
    if (const double ms = reporter.median("AdditionsTotalsRead"), sum = reporter.median("AdditionsGroupBySum");
        ms >= 0 && sum >= 0)
        std::printf("(The additions' strip read whole (AdditionTotals), 5 runs: median %.2f ms; then 5 runs of its "
                    "GROUP BY SUM: median %.2f ms; %.2f times, not in pairs.)\n",
                    ms, sum, sum > 0 ? ms / sum : 0);
    if (const double ms = reporter.median("DisposalsTotalsRead"), sum = reporter.median("DisposalsGroupBySum");
        ms >= 0 && sum >= 0)
        std::printf("(The disposals' strip read whole (SumDisposals), 5 runs: median %.2f ms; then 5 runs of its "
                    "GROUP BY SUM: median %.2f ms; %.2f times, not in pairs.)\n",
                    ms, sum, sum > 0 ? ms / sum : 0);
    reportPairs(gAdditionPairs, "additions", count, "AdditionTotals");
    reportPairs(gDisposalPairs, "disposals", count, "SumDisposals");
    delete gDisposals;
    delete gAdditions;
    delete gOpenings;
    delete gAdjusted;
    delete gOtherSource;
    delete gEmployment;
    delete gRegister;
    gSecurity.DBF.close();
    gConnMain.close();
    return true;
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    msgbox::install(std::make_shared<msgbox::ScriptedProvider>());
    if (const QString pairs = bench::optionValue(argc, argv, "--pairs"); !pairs.isEmpty())
        gPairs = std::max(1, pairs.toInt());
    QString sizes = bench::optionValue(argc, argv, "--taxpayers");
    if (sizes.isEmpty())
        sizes = QStringLiteral("20000");
    // The benchmark library takes the options it knows and leaves the others.
    benchmark::Initialize(&argc, argv);
    for (const QString& size : sizes.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!measure(argc, argv, size.trimmed()))
            return 1;
    benchmark::Shutdown();
    return 0;
}
