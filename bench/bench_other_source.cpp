// The speed of saving an edited other-source record on the generated database of
// bench_computation: ten dividend vouchers and three rented properties with their expenses,
// the lines replaced and the taxpayer's computation worked out again, in one transaction.
//
//   bench_other_source [--taxpayers N]         generate an office of N taxpayers (20,000 when
//                                              not given) and one of 500 in a temporary folder,
//                                              measured side by side in turns
//   bench_other_source --folder DIR            use a program folder made by
//                                              bench_computation --generate DIR (alone)

#include "bench_goals.h"
#include "generated_folder.h"

#include "administration/ProgramSetup.h"
#include "computation/ComputationContext.h"
#include "income/other_source/other_source_rules.h"
#include "income/other_source/other_source_store.h"
#include "platform/db/db.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "session/MainModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace other_source;

namespace {

// A stored record given the lines the benchmark saves: ten vouchers, three properties.
Record withLines(Record r)
{
    r.dividends.clear();
    for (int i = 1; i <= 10; ++i) {
        const QString gross = QString::number(1000 * i) + QStringLiteral(".00");
        const QString tax = QString::number(250 * i) + QStringLiteral(".00");
        const QString net = QString::number(750 * i) + QStringLiteral(".00");
        r.dividends.push_back({QString::number(i), QStringLiteral("15 Mar 2010"), QStringLiteral("W-%1").arg(i),
                               QStringLiteral("Syarikat %1 Berhad").arg(i), gross, tax, net, QStringLiteral("No"),
                               QStringLiteral("0"), gross, tax, net, QStringLiteral("31 Dec 2009"),
                               QStringLiteral("25")});
    }
    r.properties.clear();
    r.expenses.clear();
    for (int p = 1; p <= 3; ++p) {
        const QString no = QString::number(p);
        r.properties.push_back({no, p == 3 ? QStringLiteral("Shop") : QStringLiteral("House"),
                                QStringLiteral("No. %1, Jalan Ampang, Kuala Lumpur").arg(p), QStringLiteral("01 Jan 2010"),
                                QStringLiteral("24,000"), QStringLiteral("3,100"), QStringLiteral("20,900"), p == 3});
        for (int k = 1; k <= kFixedExpenseKinds; ++k)
            r.expenses.push_back({kFixedExpense, QString::number(k), k == 1 ? QStringLiteral("bank loan") : QString(),
                                  QStringLiteral("500"), no});
        r.expenses.push_back({kOtherExpense, QStringLiteral("1"), QStringLiteral("Repainting"), QStringLiteral("100"), no});
    }
    ApplyDividendTotals(r.header, r.dividends);
    ApplyRentalTotals(r.header, r.properties, r.header.ya);
    return r;
}

// The saves of one office: the records of its first 60 taxpayers, each saved once with its lines
// as a user's first save leaves them, then saved again a round at a time.
class Office {
public:
    explicit Office(const QString& folder) : folder_(folder)
    {
        files::setProgramFolder(folder_);
        main_.open(bench::sqliteDataSource(folder_, "MOVREL_B"));
        ca_.open(bench::sqliteDataSource(folder_, "MOVREL_CA_B"));
        ctx_.capitalAllowance = &ca_;
        ctx_.userId = QStringLiteral("ADMIN");
        db::Recordset rs = main_.query(QStringLiteral("SELECT OS_KEY FROM INCOME_OTHERSOURCE ORDER BY OS_KEY"));
        while (rs.next() && records_.size() < 60) {
            std::optional<Record> r = LoadRecord(main_, rs.integer(QStringLiteral("OS_KEY")), false);
            if (!r)
                continue;
            records_.push_back(withLines(*r));
            save(records_.back());
        }
        if (records_.empty())
            throw std::runtime_error("The generated database holds no other-source record.");
        taxpayers_ = main_.scalar(QStringLiteral("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong();
    }
    qint64 taxpayers() const { return taxpayers_; }
    size_t records() const { return records_.size(); }
    void round()
    {
        files::setProgramFolder(folder_);
        for (const Record& r : records_) {
            QElapsedTimer clock;
            clock.start();
            save(r);
            saves.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
    }
    std::vector<double> saves;

private:
    void save(const Record& r)
    {
        if (const store::Answer saved = SaveRecord(ctx_, r, nullptr); !saved)
            throw std::runtime_error(saved.refusal().message.toStdString());
    }
    QString folder_;
    db::Connection main_;
    db::Connection ca_;
    computation::ComputationContext ctx_{main_};
    std::vector<Record> records_;
    qint64 taxpayers_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    if (!bench::onEmbeddedFiles(argc, argv))
        return 1;
    bench::OfficePair offices(argc, argv, root);
    if (!offices.ok())
        return 1;
    msgbox::install(std::make_shared<msgbox::ScriptedProvider>());
    try {
        Office office(offices.large().folder);
        std::unique_ptr<Office> office500 =
            offices.small() ? std::make_unique<Office>(offices.small()->folder) : nullptr;
        // The two offices in turns, so that whatever else the machine does weighs on both alike.
        for (int round = 0; round < 3; ++round) {
            if (office500)
                office500->round();
            office.round();
        }
        const double m = bench::median(office.saves);
        std::printf("%zu other-source records of the generated database, each with 10 vouchers and 3 properties: "
                    "a save median %.2f ms, 90th percentile %.2f ms (%zu saves; limit 40 ms).\n",
                    office.records(), m, bench::percentile(office.saves, 0.9), office.saves.size());
        if (office500)
            bench::officeGoal(QStringLiteral("saving an other-source record"), "ms", office.taxpayers(), m,
                              bench::median(office500->saves));
        return m <= 40 ? 0 : 2;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    } catch (const computation::ComputationError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
