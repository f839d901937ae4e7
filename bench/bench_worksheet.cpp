// The speed of the computation worksheet on the generated database of bench_computation, on
// SQLite and on PostgreSQL side by side (the server MOVREL_TEST_PG names, else a throw-away one):
// opening the worksheet of a computation (load, work out, show) and the user's save of it, with
// the statements each sends.
//
//   bench_worksheet                         generate the database in a temporary folder
//   bench_worksheet --folder DIR            use a program folder made by
//                                           bench_computation --generate DIR (SQLite only)

#include "bench_server.h"
#include "generated_folder.h"

#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRuns = 60;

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

struct Figures {
    double open = 0, openStatements = 0;
    double save = 0, saveStatements = 0;
};

// The first 300 computations worked out once, as the data windows leave them; then each
// operation timed on them in turn.
Figures measure(const bench::Engine& engine, const QString& folder)
{
    files::setProgramFolder(folder);
    gConnMain.open(engine.dataSource(folder, "MOVREL_B"));
    gConnCA.open(engine.dataSource(folder, "MOVREL_CA_B"));
    struct Close {
        ~Close()
        {
            gConnCA.close();
            gConnMain.close();
        }
    } close;
    gUserId = QStringLiteral("ADMIN");
    std::vector<qint64> keys;
    {
        computation::ComputationContext ctx(gConnMain);
        ctx.capitalAllowance = &gConnCA;
        db::Recordset rs =
            gConnMain.query(QStringLiteral("SELECT TC_KEY, TC_YA, TC_REF_NO FROM TAX_COMPUTATION ORDER BY TC_KEY"));
        while (rs.next() && keys.size() < 300) {
            computation::RecalcComputation(ctx, rs.text(QStringLiteral("TC_YA")), QString(),
                                           rs.text(QStringLiteral("TC_REF_NO")));
            keys.push_back(rs.integer(QStringLiteral("TC_KEY")));
        }
    }
    Figures f;
    QElapsedTimer clock;
    std::vector<double> opens, saves;
    quint64 openStatements = 0, saveStatements = 0;
    for (int i = 0; i < kRuns; ++i) {
        quint64 before = db::statementCount();
        clock.start();
        frmIncomeCalculationEdit* w = open(keys[static_cast<size_t>(i) % keys.size()]);
        opens.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        openStatements += db::statementCount() - before;
        if (!w)
            throw computation::ComputationError(QStringLiteral("the computation could not be worked out"));
        delete w;
    }
    for (int i = 0; i < kRuns; ++i) {
        frmIncomeCalculationEdit* w = open(keys[static_cast<size_t>(i + kRuns) % keys.size()]);
        if (!w)
            throw computation::ComputationError(QStringLiteral("the computation could not be worked out"));
        const quint64 before = db::statementCount();
        clock.start();
        w->cmdSave_Click();
        saves.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        saveStatements += db::statementCount() - before;
        delete w;
    }
    f.open = bench::median(opens);
    f.save = bench::median(saves);
    f.openStatements = static_cast<double>(openStatements) / kRuns;
    f.saveStatements = static_cast<double>(saveStatements) / kRuns;
    return f;
}

// Generates the database of bench_computation in `folder`, on the engine's server when it has one.
bool generate(const bench::Engine& engine, const QString& folder)
{
    QStringList args = {QStringLiteral("--generate"), folder};
    if (engine.server)
        args << QStringLiteral("--server") << engine.server->url();
    return QProcess::execute(QStringLiteral(MOVREL_BENCH_COMPUTATION), args) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    auto boxes = std::make_shared<msgbox::ScriptedProvider>();
    msgbox::install(boxes);
    std::vector<std::pair<QString, Figures>> runs;
    try {
        bool given = false;
        for (int i = 1; i + 1 < argc; ++i)
            given = given || std::strcmp(argv[i], "--folder") == 0;
        if (given) {
            const QString folder = bench::generatedProgramFolder(argc, argv, root);
            runs.emplace_back(QStringLiteral("SQLite"), measure(bench::Engine{}, folder));
        } else {
            bench::isolate(root.path());
            std::printf("Generating the database with bench_computation on each engine...\n");
            const QString lite = root.path() + QStringLiteral("/program-sqlite");
            if (!generate(bench::Engine{}, lite)) {
                std::fprintf(stderr, "The generator failed.\n");
                return 1;
            }
            runs.emplace_back(QStringLiteral("SQLite"), measure(bench::Engine{}, lite));
            bench::BenchServer pg(root.path());
            bench::measureOnServer(pg, "movrelbenchws", runs, [&](const bench::Engine& engine) {
                const QString folder = root.path() + QStringLiteral("/program-postgresql");
                if (!generate(engine, folder))
                    throw computation::ComputationError(QStringLiteral("the generator failed on the server"));
                return measure(engine, folder);
            });
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const computation::ComputationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    std::printf("The worksheet of the generated computations, %d runs each (limits: open 150 ms, save 40 ms, "
                "medians).\n%-44s",
                kRuns, "");
    for (const auto& [name, f] : runs)
        std::printf(" %16s", qPrintable(name));
    std::printf("\n");
    auto row = [&](const char* caption, double Figures::*field, const char* format) {
        std::printf("%-44s", caption);
        for (const auto& run : runs)
            std::printf(format, run.second.*field);
        std::printf("\n");
    };
    row("Opening the worksheet: median ms", &Figures::open, " %16.2f");
    row("  statements per run", &Figures::openStatements, " %16.1f");
    row("The user's save: median ms", &Figures::save, " %16.2f");
    row("  statements per run", &Figures::saveStatements, " %16.1f");
    if (runs.size() < 2)
        std::printf("(No PostgreSQL server: its column is left out.)\n");
    const Figures& lite = runs.front().second;
    const bool ok = lite.open <= 150 && lite.save <= 40;
    std::printf("%s\n", ok ? "Within the limits." : "OVER A LIMIT.");
    return ok ? 0 : 2;
}
