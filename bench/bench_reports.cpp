// The speed of the reports on the generated database of bench_computation (500 taxpayers unless
// told otherwise): the income calculation of one taxpayer and year from the dialog's Print button
// to its preview window showing the first page, and the client file details of all the taxpayers
// the same way.
//
//   bench_reports [--taxpayers N] [--server URL] [benchmark options]
//                                         generate an office of N taxpayers in a temporary
//                                         folder, its databases on that PostgreSQL server when
//                                         given
//   bench_reports --folder DIR [--server URL] [...]
//                                         use a program folder made by
//                                         bench_computation --generate DIR
//   (generated_folder.h says more of the options)

#include "bench_reporter.h"
#include "generated_folder.h"

#include "administration/ProgramSetup.h"
#include "law/report_functions.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/report/report_render.h"
#include "reports/frmReportIncomeCalculation.h"
#include "reports/frmReportPrinter.h"
#include "shell/MainModule.h"
#include "shell/Security.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

std::shared_ptr<msgbox::ScriptedProvider> gBoxes;
QString gRefNo;
QString gYa;
qint64 gTaxpayers = 0;

// The program's presenter, remembering the preview windows it opened so that each run can
// close them once the first page is on the screen.
class Previews : public report::Presenter {
public:
    void present(const report::Document& document, const report::Request&) override
    {
        shown.push_back(report::openPreview(document));
        QApplication::processEvents();
    }
    void closeAll()
    {
        for (QWidget* d : shown)
            delete d;
        shown.clear();
    }
    std::vector<QWidget*> shown;
};

std::shared_ptr<Previews> gPreviews;

// From the dialog's Print button (after its confirmation) to the preview on the screen.
template <class Dialog>
void PrintToPreview(benchmark::State& state, const std::function<void(Dialog*)>& load)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new Dialog;
        load(w);
        gBoxes->queue(msgbox::vbYes);
        state.ResumeTiming();
        w->cmdPrint_Click();
        state.PauseTiming();
        if (gPreviews->shown.size() != 1)
            state.SkipWithError("no preview");
        gPreviews->closeAll();
        delete w;
        state.ResumeTiming();
    }
}

void IncomeCalculationToPreview(benchmark::State& state)
{
    PrintToPreview<frmReportIncomeCalculation>(state, [](frmReportIncomeCalculation* w) {
        gPrintRefNo = gRefNo;
        gPrintYA = gYa;
        w->Form_Load(nullptr);
    });
}

void ClientFileDetailsOfAllToPreview(benchmark::State& state)
{
    PrintToPreview<frmReportPrinter>(state, [](frmReportPrinter* w) {
        gPrintRefNo.clear();
        gPrintYA = gYa;
        w->Form_Load(nullptr, QStringLiteral("Profile - Client File Info"));
    });
}

}  // namespace

BENCHMARK(IncomeCalculationToPreview)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true);
BENCHMARK(ClientFileDetailsOfAllToPreview)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    const bench::GeneratedOffice office(argc, argv, root);
    if (office.folder.isEmpty())
        return 1;
    gBoxes = std::make_shared<msgbox::ScriptedProvider>();
    msgbox::install(gBoxes);
    files::setProgramFolder(office.folder);
    gPreviews = std::make_shared<Previews>();
    report::installPresenter(gPreviews);
    law::registerReportFunctions();
    try {
        gConnMain.open(office.dataSource("MOVREL_B"));
        gSecurity.DBF.open(office.dataSource("QUENDARIS"));
        gUserId = QStringLiteral("ADMIN");
        const db::Recordset rs = gConnMain.query(
            QStringLiteral("SELECT TC_REF_NO, TC_YA FROM TAX_COMPUTATION ORDER BY TC_YA DESC, TC_REF_NO"));
        if (rs.isEmpty()) {
            std::fprintf(stderr, "The generated database holds no computation.\n");
            return 1;
        }
        gRefNo = rs.at(0, 0).toString();
        gYa = rs.at(0, 1).toString();
        gTaxpayers = gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    std::printf("Income calculation of %s for %s (%s); limits: 300 ms, and 3 s for the client files of the %lld "
                "taxpayers.\n",
                qPrintable(gRefNo), qPrintable(gYa), qPrintable(office.engine.name), gTaxpayers);
    benchmark::Initialize(&argc, argv);
    bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (const double ms = reporter.median("IncomeCalculationToPreview"); ms >= 0)
        bench::oneTaxpayerGoal(QStringLiteral("one taxpayer's income calculation to its preview"), office.engine.name,
                               gTaxpayers, ms);
    if (const double ms = reporter.median("ClientFileDetailsOfAllToPreview"); ms >= 0) {
        // 3 s for every 20,000 taxpayers, and memory bounded whatever the office's size.
        const double limit = 3000.0 * std::max<qint64>(gTaxpayers, 20000) / 20000.0;
        bench::limitGoal(QStringLiteral("the client files of all %1 taxpayers to the preview")
                             .arg(QLocale::c().toString(gTaxpayers)),
                         ms, limit, "ms");
        bench::limitGoal(QStringLiteral("the peak memory of this process with them (at 100,000 taxpayers)"),
                         bench::peakMegabytes(), 150, "MB");
    }
    for (const msgbox::ScriptedProvider::Shown& s : gBoxes->shown)
        if (s.text != QLatin1String("Confirm Printing ?"))
            std::fprintf(stderr, "box: %s\n", qPrintable(s.text));
    report::installPresenter(nullptr);
    gSecurity.DBF.close();
    gConnMain.close();
    return 0;
}
