// The speed of the computation worksheet on the generated database of bench_computation:
// opening the worksheet of a computation (load, work out, show) and the user's save of it.
//
//   bench_worksheet [benchmark options]     generate the database in a temporary folder
//   bench_worksheet --folder DIR [...]      use a program folder made by
//                                           bench_computation --generate DIR

#include "computation/ComputationContext.h"
#include "computation/MduOmbri.h"
#include "computation/frmIncomeCalculationEdit.h"
#include "generated_folder.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "shell/MainModule.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

std::vector<qint64> gKeys;

frmIncomeCalculationEdit* open(qint64 key)
{
    auto* w = new frmIncomeCalculationEdit;
    if (!w->Form_Load(key, nullptr)) {
        delete w;
        return nullptr;
    }
    w->show();
    QApplication::processEvents();
    return w;
}

void OpenWorksheet(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        frmIncomeCalculationEdit* w = open(gKeys[i++ % gKeys.size()]);
        state.PauseTiming();
        if (!w)
            state.SkipWithError("the computation could not be worked out");
        delete w;
        state.ResumeTiming();
    }
}

void UserSave(benchmark::State& state)
{
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frmIncomeCalculationEdit* w = open(gKeys[i++ % gKeys.size()]);
        if (!w) {
            state.SkipWithError("the computation could not be worked out");
            break;
        }
        state.ResumeTiming();
        w->cmdSave_Click();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(OpenWorksheet)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(60)->ReportAggregatesOnly(true);
BENCHMARK(UserSave)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(60)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    const QString folder = bench::generatedProgramFolder(argc, argv, root);
    if (folder.isEmpty())
        return 1;
    auto boxes = std::make_shared<msgbox::ScriptedProvider>();
    msgbox::install(boxes);
    files::setProgramFolder(folder);
    try {
        gConnMain.open(bench::sqliteDataSource(folder, "MOVREL_B"));
        gConnCA.open(bench::sqliteDataSource(folder, "MOVREL_CA_B"));
        gUserId = QStringLiteral("ADMIN");
        // The first 100 taxpayers' computations worked out once, as the data windows leave them.
        computation::ComputationContext ctx(gConnMain);
        ctx.capitalAllowance = &gConnCA;
        db::Recordset rs =
            gConnMain.query(QStringLiteral("SELECT TC_KEY, TC_YA, TC_REF_NO FROM TAX_COMPUTATION ORDER BY TC_KEY"));
        while (rs.next() && gKeys.size() < 300) {
            computation::RecalcComputation(ctx, rs.text(QStringLiteral("TC_YA")), QString(),
                                           rs.text(QStringLiteral("TC_REF_NO")));
            gKeys.push_back(rs.integer(QStringLiteral("TC_KEY")));
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const computation::ComputationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    std::printf("%zu computations of the generated database; limits: open 150 ms median, save 40 ms median.\n",
                gKeys.size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gConnCA.close();
    gConnMain.close();
    return 0;
}
