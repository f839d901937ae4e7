// The speed of the computation list ("F.1   Income Calculation") on the generated database of
// bench_computation: "All Record" from the click to the first rows on the screen, and the next
// rows read when the list is scrolled to its end.
//
//   bench_computation_list [--taxpayers N] [--server URL] [benchmark options]
//                                           generate an office of N taxpayers (500 when not
//                                           given) in a temporary folder, its databases on that
//                                           PostgreSQL server when given
//   bench_computation_list --folder DIR [--server URL] [...]
//                                           use a program folder made by
//                                           bench_computation --generate DIR
//   (generated_folder.h says more of the options)

#include "bench_reporter.h"
#include "generated_folder.h"

#include "computation/windows/frmIncomeCalculation.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/Security.h"

#include <QApplication>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

frmIncomeCalculation* gList = nullptr;

void AllRecordToFirstRows(benchmark::State& state)
{
    for (auto _ : state) {
        gList->optAll->click();
        QApplication::processEvents();
        state.PauseTiming();
        if (gList->lstView->topLevelItemCount() == 0)
            state.SkipWithError("no rows listed");
        gList->optRefNo->setChecked(true);
        state.ResumeTiming();
    }
}

void ScrollToTheNextRows(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        gList->optAll->click();
        QApplication::processEvents();
        const int before = gList->lstView->topLevelItemCount();
        state.ResumeTiming();
        QScrollBar* bar = gList->lstView->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        state.PauseTiming();
        if (gList->lstView->topLevelItemCount() <= before)
            state.SkipWithError("no further rows read");
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(AllRecordToFirstRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(ScrollToTheNextRows)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    const bench::GeneratedOffice office(argc, argv, root);
    if (office.folder.isEmpty())
        return 1;
    msgbox::install(std::make_shared<msgbox::ScriptedProvider>());
    files::setProgramFolder(office.folder);
    qint64 computations = 0;
    try {
        gConnMain.open(office.dataSource("MOVREL_B"));
        gSecurity.DBF.open(office.dataSource("QUENDARIS"));
        gUserId = QStringLiteral("ADMIN");
        computations = gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM TAX_COMPUTATION")).toLongLong();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    std::printf(
        "%lld computations of the generated database (%s); goal: the first rows of \"All Record\" under "
        "100 ms at 100,000 taxpayers.\n",
        computations, qPrintable(office.engine.name));
    gList = new frmIncomeCalculation;
    gList->resize(1000, 700);
    gList->show();
    QApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const QString taxpayers =
        QLocale::c().toString(gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong());
    for (const auto& [name, what] : std::initializer_list<std::pair<const char*, const char*>>{
             {"AllRecordToFirstRows", "\"All Record\" of the computation list to its first rows"},
             {"ScrollToTheNextRows", "the computation list's next rows"}})
        if (const double ms = reporter.median(name); ms >= 0)
            bench::limitGoal(QStringLiteral("%1 at %2 taxpayers").arg(QLatin1String(what), taxpayers), ms, 100, "ms");
    delete gList;
    gSecurity.DBF.close();
    gConnMain.close();
    return 0;
}
