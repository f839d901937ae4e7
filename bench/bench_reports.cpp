// The speed of the reports on the generated database of bench_computation: the income calculation
// of one taxpayer and year from the dialog's Print button to its preview window showing the first
// page, on the office asked for and on one of 500 taxpayers in turns; and the client file details
// and the employment income of all the taxpayers of each office the same way, with the most
// memory the process held while it printed them.
//
//   bench_reports [--taxpayers N] [--server URL]
//                                         generate an office of N taxpayers (20,000 when not
//                                         given) and one of 500 in a temporary folder, their
//                                         databases on that PostgreSQL server when given
//   bench_reports --folder DIR [--server URL]
//                                         use a program folder made by
//                                         bench_computation --generate DIR (alone, unless
//                                         --beside-folder DIR names the office beside it)
//   --beside M                            the office beside it of M taxpayers, not 500
//                                         ("--taxpayers 100000 --beside 20000")
//   The memory of the two offices side by side is measured each in a process of its own
//   (bench_reports --memory-of DIR, which prints it).
//   (generated_folder.h says more of the options)

#include "bench_goals.h"
#include "generated_folder.h"

#include "administration/ProgramSetup.h"
#include "law/report_functions.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/report/report_render.h"
#include "reports/frmReportIncome.h"
#include "reports/frmReportIncomeCalculation.h"
#include "reports/frmReportPrinter.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::shared_ptr<msgbox::ScriptedProvider> gBoxes;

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

// From the dialog's Print button (after its confirmation) to the preview on the screen, in ms.
template <class Dialog>
double printToPreview(const std::function<void(Dialog*)>& load)
{
    auto* w = new Dialog;
    load(w);
    gBoxes->queue(msgbox::vbYes);
    QElapsedTimer clock;
    clock.start();
    w->cmdPrint_Click();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (gPreviews->shown.size() != 1)
        throw std::runtime_error("no preview");
    gPreviews->closeAll();
    delete w;
    return ms;
}

// The reports of one office: the program's connections opened on it while it is measured.
struct Office {
    bench::GeneratedOffice* office;
    explicit Office(bench::GeneratedOffice* o) : office(o) {}
    QString refNo;
    QString ya;
    qint64 taxpayers = 0;
    std::vector<double> incomeCalculations;

    void enter()
    {
        files::setProgramFolder(office->folder);
        gConnMain.open(office->dataSource("MOVREL_B"));
        gSecurity.DBF.open(office->dataSource("QUENDARIS"));
        gUserId = QStringLiteral("ADMIN");
        if (!refNo.isEmpty())
            return;
        const db::Recordset rs = gConnMain.query(
            QStringLiteral("SELECT TC_REF_NO, TC_YA FROM TAX_COMPUTATION ORDER BY TC_YA DESC, TC_REF_NO"));
        if (rs.isEmpty())
            throw std::runtime_error("The generated database holds no computation.");
        refNo = rs.at(0, 0).toString();
        ya = rs.at(0, 1).toString();
        taxpayers = gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong();
    }
    void leave()
    {
        gSecurity.DBF.close();
        gConnMain.close();
    }
    // One taxpayer's income calculation printed `count` times (a first one untimed).
    void round(int count)
    {
        enter();
        for (int i = -1; i < count; ++i) {
            const double ms = printToPreview<frmReportIncomeCalculation>([this](frmReportIncomeCalculation* w) {
                gPrintRefNo = refNo;
                gPrintYA = ya;
                w->Form_Load(nullptr);
            });
            if (i >= 0)
                incomeCalculations.push_back(ms);
        }
        leave();
    }
};

// The two reports of every taxpayer, the client files and the employment income.
double clientFilesToPreview()
{
    return printToPreview<frmReportPrinter>(
        [](frmReportPrinter* w) { w->Form_Load(nullptr, QStringLiteral("Profile - Client File Info")); });
}

double employmentToPreview()
{
    return printToPreview<frmReportIncome>(
        [](frmReportIncome* w) { w->Form_Load(nullptr, QStringLiteral("frmEmploymentIncome")); });
}

// The most memory a process of its own held while it printed each report of every taxpayer of the
// office in `folder` once (after a first print of each, unmeasured), as "MEMORY <client files MB>
// <employment income MB>": an office measured beside another in one process would be measured
// with what the other left.
int memoryOfOfficeAlone(int argc, char** argv, const QTemporaryDir& root, const QString& folder)
{
    bench::GeneratedOffice generated(argc, argv, root, QString(), QStringLiteral("alone"), folder);
    if (generated.folder.isEmpty())
        return 1;
    gBoxes = std::make_shared<msgbox::ScriptedProvider>();
    msgbox::install(gBoxes);
    gPreviews = std::make_shared<Previews>();
    report::installPresenter(gPreviews);
    law::registerReportFunctions();
    Office office(&generated);
    double peaks[2] = {-1, -1};
    try {
        int k = 0;
        for (const auto print : {&clientFilesToPreview, &employmentToPreview}) {
            office.enter();
            gPrintRefNo.clear();
            gPrintYA = office.ya;
            print();
            const bool restarted = bench::restartPeakMemory();
            print();
            peaks[k++] = restarted ? bench::peakMegabytesSinceRestart() : -1;
            office.leave();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    report::installPresenter(nullptr);
    std::printf("MEMORY %.1f %.1f\n", peaks[0], peaks[1]);
    return 0;
}

// The figures of memoryOfOfficeAlone for the office in `folder`, from a process of its own; none
// where it failed or the system does not say.
std::optional<std::pair<double, double>> memoryInAProcessOfItsOwn(int argc, char** argv, const QString& folder)
{
    QStringList args{QStringLiteral("--memory-of"), folder};
    if (const QString server = bench::optionValue(argc, argv, "--server"); !server.isEmpty())
        args << QStringLiteral("--server") << server;
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return std::nullopt;
    const QStringList words =
        QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1).split(
            QLatin1Char(' '));
    if (words.size() != 3 || words[0] != QLatin1String("MEMORY") || words[1].toDouble() < 0 ||
        words[2].toDouble() < 0)
        return std::nullopt;
    return std::pair{words[1].toDouble(), words[2].toDouble()};
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    if (const QString alone = bench::optionValue(argc, argv, "--memory-of"); !alone.isEmpty())
        return memoryOfOfficeAlone(argc, argv, root, alone);
    bench::OfficePair offices(argc, argv, root);
    if (!offices.ok())
        return 1;
    gBoxes = std::make_shared<msgbox::ScriptedProvider>();
    msgbox::install(gBoxes);
    gPreviews = std::make_shared<Previews>();
    report::installPresenter(gPreviews);
    law::registerReportFunctions();
    Office office(&offices.large());
    std::optional<Office> office500;
    if (offices.small())
        office500.emplace(offices.small());
    // A report of every taxpayer of an office to the preview: the time of each print and the most
    // memory this process held during it (its peak started afresh before it, where the system
    // allows; otherwise the peak of the whole run so far).
    struct WholeOffice {
        std::vector<double> ms;
        double peakMb = -1;
        bool ownPeak = true;
    };
    const auto printWholeOffice = [](Office& o, WholeOffice& into, auto print) {
        o.enter();
        gPrintRefNo.clear();
        gPrintYA = o.ya;
        const bool restarted = bench::restartPeakMemory();
        into.ms.push_back(print());
        const double peak = restarted ? bench::peakMegabytesSinceRestart() : -1;
        into.ownPeak = into.ownPeak && peak >= 0;
        into.peakMb = std::max(into.peakMb, peak >= 0 ? peak : bench::peakMegabytes());
        o.leave();
    };
    WholeOffice clientFiles;
    WholeOffice clientFiles500;
    WholeOffice employment;
    WholeOffice employment500;
    try {
        // The two offices in turns, so that whatever else the machine does weighs on both alike.
        for (int round = 0; round < 4; ++round) {
            if (office500)
                office500->round(5);
            office.round(5);
        }
        // The client files and the employment income of every taxpayer, of the office beside
        // first, in turns.
        for (int i = 0; i < 3; ++i) {
            if (office500)
                printWholeOffice(*office500, clientFiles500, clientFilesToPreview);
            printWholeOffice(office, clientFiles, clientFilesToPreview);
        }
        for (int i = 0; i < 2; ++i) {
            if (office500)
                printWholeOffice(*office500, employment500, employmentToPreview);
            printWholeOffice(office, employment, employmentToPreview);
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf(
        "Income calculation of %s for %s (%s): median %.2f ms over %zu prints (limit 300 ms); the client files "
        "of the %lld taxpayers: median %.0f ms over %zu prints, at most %.1f MB.\n",
        qPrintable(office.refNo), qPrintable(office.ya), qPrintable(offices.large().engine.name),
        bench::median(office.incomeCalculations), office.incomeCalculations.size(), office.taxpayers,
        bench::median(clientFiles.ms), clientFiles.ms.size(), clientFiles.peakMb);
    std::printf("The employment income of the %lld taxpayers: median %.0f ms over %zu prints, at most %.1f MB.\n",
                office.taxpayers, bench::median(employment.ms), employment.ms.size(), employment.peakMb);
    if (office500)
        std::printf(
            "The office of %lld taxpayers beside it: its client files median %.0f ms, at most %.1f MB; its "
            "employment income median %.0f ms, at most %.1f MB.\n",
            office500->taxpayers, bench::median(clientFiles500.ms), clientFiles500.peakMb,
            bench::median(employment500.ms), employment500.peakMb);
    if (office500)
        bench::officeGoal(QStringLiteral("one taxpayer's income calculation to its preview"), "ms", office.taxpayers,
                          bench::median(office.incomeCalculations), office500->taxpayers,
                          bench::median(office500->incomeCalculations));
    // 3 s for every 20,000 taxpayers, and memory bounded whatever the office's size.
    const double limit = 3000.0 * std::max<qint64>(office.taxpayers, 20000) / 20000.0;
    bench::limitGoal(QStringLiteral("the client files of all %1 taxpayers to the preview")
                         .arg(QLocale::c().toString(office.taxpayers)),
                     bench::median(clientFiles.ms), limit, "ms");
    for (const auto& [name, large] : {std::pair<const char*, const WholeOffice*>{"the client files", &clientFiles},
                                      {"the employment income", &employment}}) {
        const QString peakOf = large->ownPeak ? QStringLiteral(
                                                    "the peak memory of this process while it printed %1 of every "
                                                    "taxpayer to the preview")
                                              : QStringLiteral(
                                                    "the peak memory of this process so far, with %1 of every "
                                                    "taxpayer to the preview");
        bench::limitGoal(QStringLiteral("%1 (%2; the goal is that of 100,000 taxpayers)")
                             .arg(peakOf.arg(QLatin1String(name)), bench::atTaxpayers(office.taxpayers)),
                         large->peakMb, 100, "MB");
    }
    // Side by side, each office in a process of its own: in this one the office beside would be
    // measured with what the larger left.
    if (office500) {
        const auto large = memoryInAProcessOfItsOwn(argc, argv, offices.large().folder);
        const auto small = memoryInAProcessOfItsOwn(argc, argv, offices.small()->folder);
        if (!large || !small) {
            std::printf("The memory of each office in a process of its own could not be measured.\n");
        } else {
            std::printf("Each office in a process of its own: the client files at most %.1f MB (%lld taxpayers) and "
                        "%.1f MB (%lld); the employment income %.1f MB and %.1f MB.\n",
                        large->first, office.taxpayers, small->first, office500->taxpayers, large->second,
                        small->second);
            for (const auto& [name, big, little] :
                 {std::tuple<const char*, double, double>{"the client files", large->first, small->first},
                  {"the employment income", large->second, small->second}})
                bench::officeGoal(QStringLiteral("the peak memory of a process of its own while it printed %1 of "
                                                 "every taxpayer to the preview")
                                      .arg(QLatin1String(name)),
                                  "MB", office.taxpayers, big, office500->taxpayers, little);
        }
    }
    for (const msgbox::ScriptedProvider::Shown& shown : gBoxes->shown)
        if (shown.text != QLatin1String("Confirm Printing ?"))
            std::fprintf(stderr, "box: %s\n", qPrintable(shown.text));
    report::installPresenter(nullptr);
    return 0;
}
