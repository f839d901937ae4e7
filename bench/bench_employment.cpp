// The speed of the employment entry window on the generated database of bench_computation:
// opening the window on a stored record, and saving an edited record with the recomputation of
// the taxpayer's computation that the save runs.
//
//   bench_employment [--taxpayers N] [--server URL]
//                                           generate an office of N taxpayers (20,000 when not
//                                           given) and one of 500 in a temporary folder, their
//                                           databases on that PostgreSQL server when given,
//                                           measured side by side in turns
//   bench_employment --folder DIR [--server URL]
//                                           use a program folder made by
//                                           bench_computation --generate DIR (alone)
//   (generated_folder.h says more of the options)

#include "bench_goals.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "generated_folder.h"
#include "income/employment/frmEmploymentIncomeEntry.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"
#include "session/Security.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

frmEmploymentIncomeEdit* open(qint64 key)
{
    auto* w = new frmEmploymentIncomeEdit;
    w->Form_Load(nullptr, key);
    w->show();
    QApplication::processEvents();
    return w;
}

// The employment records of one office the window opens and saves: 300 spread over it, each
// taxpayer's computation worked out once as earlier saves leave it.
struct Office {
    bench::GeneratedOffice* office;
    explicit Office(bench::GeneratedOffice* o) : office(o) {}
    std::vector<qint64> keys;
    qint64 taxpayers = 0;
    std::vector<double> opens;
    std::vector<double> saves;
    int expenses = 100;

    // The program's connections opened on the office.
    void enter()
    {
        files::setProgramFolder(office->folder);
        gConnMain.open(office->dataSource("MOVREL_B"));
        gConnCA.open(office->dataSource("MOVREL_CA_B"));
        gSecurity.DBF.open(office->dataSource("QUENDARIS"));
        gUserId = QStringLiteral("ADMIN");
        if (!keys.empty())
            return;
        computation::ComputationContext ctx(gConnMain);
        ctx.capitalAllowance = &gConnCA;
        db::Recordset rs =
            gConnMain.query(QStringLiteral("SELECT EI_KEY, EI_YA, EI_REF_NO FROM INCOME_EMPLOYMENT ORDER BY EI_KEY"));
        const int step = std::max(1, rs.recordCount() / 300);
        for (int r = 0; r < rs.recordCount() && keys.size() < 300; r += step) {
            rs.seek(r);
            computation::UpdateComputation(ctx, rs.text(QStringLiteral("EI_YA")), QStringLiteral("SG"),
                                           rs.text(QStringLiteral("EI_REF_NO")), QString(), QString(), QString());
            keys.push_back(rs.integer(QStringLiteral("EI_KEY")));
        }
        taxpayers = gConnMain.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong();
    }
    void leave()
    {
        gSecurity.DBF.close();
        gConnCA.close();
        gConnMain.close();
    }
    // Opens and saves `count` records in turn, the first of each untimed (the statements prepared).
    void round(size_t& next, int count)
    {
        enter();
        for (int i = -1; i < count; ++i) {
            const qint64 key = keys[next++ % keys.size()];
            QElapsedTimer clock;
            clock.start();
            frmEmploymentIncomeEdit* w = open(key);
            const double opened = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            // The record changes, so the computation has something to work out again.
            w->amountBox(employment::Amount::Subscription)->setText(QString::number(expenses++));
            clock.start();
            w->cmdSave_Click();
            const double saved = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            if (w->isVisible())
                throw std::runtime_error("the record was not saved");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (i >= 0) {
                opens.push_back(opened);
                saves.push_back(saved);
            }
        }
        leave();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    bench::OfficePair offices(argc, argv, root);
    if (!offices.ok())
        return 1;
    auto boxes = std::make_shared<msgbox::ScriptedProvider>();
    msgbox::install(boxes);
    Office office(&offices.large());
    std::optional<Office> office500;
    if (offices.small())
        office500.emplace(offices.small());
    try {
        // The two offices in turns, so that whatever else the machine does weighs on both alike.
        size_t next = 0, next500 = 0;
        for (int round = 0; round < 6; ++round) {
            if (office500)
                office500->round(next500, 10);
            office.round(next, 10);
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const computation::ComputationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%zu employment records of the generated database (%s): opening the window median %.2f ms (limit 60 "
                "ms), saving an edited record median %.2f ms (limit 40 ms), %zu of each.\n",
                office.keys.size(), qPrintable(offices.large().engine.name), bench::median(office.opens),
                bench::median(office.saves), office.saves.size());
    if (office500) {
        bench::officeGoal(QStringLiteral("opening the employment window"), "ms", office.taxpayers,
                          bench::median(office.opens), bench::median(office500->opens));
        bench::officeGoal(QStringLiteral("saving an employment record"), "ms", office.taxpayers,
                          bench::median(office.saves), bench::median(office500->saves));
    }
    return 0;
}
