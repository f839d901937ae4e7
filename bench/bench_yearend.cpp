// The speed of the year-end roll-forward on the generated database of bench_computation
// (500 taxpayers unless told otherwise, years 2008 to 2010): one taxpayer with 5 business sources
// and 3 profit and loss accounts carried from 2009 into 2010 with every option (the run's limit
// is 2 s, the embedded database's lock time-out for the other workstations being 5 s); then the
// whole office carried from 2010 into 2011 in one run, as the window's office-wide year end does,
// each taxpayer's statements replayed after him through SQLite's own library on a copy of the
// databases taken before the run, each statement prepared once: the year end's CPU a taxpayer set
// beside the CPU of its own statements.
//
// Beside the embedded files, the same office is generated on a PostgreSQL server this run starts
// (scripts/test-postgres) and carried there too: first as the embedded run above, each taxpayer's
// statements replayed after him through libpq as the program sent them (the same round trips) on
// copies of the server's databases taken before the run (bench_server_replay.h), then in rounds,
// each the embedded files' run, the server's run with each taxpayer's writes sent together (as the
// program sends them) and the server's run with each write waiting for its answer and each new
// key read before its row is written (as it sent them before), one after the other so that whatever else the machine
// does weighs on all alike; the rounds on the throw-away server (nothing kept through a crash) and then on the same
// server made durable (fsync and synchronous_commit on, as an office's server runs). A later run replaces what the run
// before carried into the next year: every run of the rounds does the same work.
//
//   bench_yearend [--taxpayers N] [--server URL]
//                                 generate an office of N taxpayers in a temporary folder, its
//                                 databases on that PostgreSQL server when given (no replay and no
//                                 second office there)
//   bench_yearend --folder DIR [--server URL]
//                                 use a program folder made by bench_computation --generate DIR
//                                 (its files are copied for the replay, never changed by it)
//   --whole-office yes            the year end of the whole office also above 20,000 taxpayers
//   --per-commit N                taxpayers to a commit in that run (the program's own otherwise)
//   --replay no                   no replay (for a profile of the year end alone)
//   --on-server no                no office on a server beside the embedded files
//   --rounds K                    the rounds on each server (3 when not given)
//   --durable-only yes            every server run on the durable server, the first (with its
//                                 replay) too: no rounds on the throw-away server
//   --old-road no                 no run with each write waiting for its answer in the rounds
//   --reads-ahead-apart yes       a run in each round with each taxpayer's writes sent together but
//                                 nothing read ahead for the taxpayers of a group (as before)
//   --reads-grouped-apart yes     a run in each round with the reads ahead sent as each taxpayer's
//                                 own, not once for the group (as before)
//   --writes-grouped-apart yes    a run in each round with each taxpayer's computation written at
//                                 his turn, not held for his group's writing together (as before)
//   --files-grouped yes           a run in each round on the embedded files with a group's
//                                 computations held and written together, as on a server
//   --fresh-computations yes      each run without the next year's computations, as a first run
//                                 finds it (every computation written anew)
//   --statements-to FILE          the texts of the statements of the first server run, each with
//                                 how many times it ran a taxpayer, most first, written to FILE
//                                 (refused with --server: that office has no such run)
//   (generated_folder.h says more of the options)

#include "bench_goals.h"
#include "bench_server.h"
#include "bench_server_replay.h"
#include "bench_support.h"
#include "generated_folder.h"

#include "administration/ProgramSetup.h"
#include "yearend/yearend.h"
#include "computation/ComputationContext.h"
#include "platform/db/db.h"
#include "platform/db/db_trace.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/db/schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The user answers Yes to every question.
struct AnswerYes : msgbox::Provider {
    msgbox::Answer show(const QString&, int style, const QString&) override
    {
        return msgbox::buttonsOf(style) == msgbox::vbYesNo ? msgbox::vbYes : msgbox::vbOK;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    void beep() override {}
};

QString S(const char* text)
{
    return QString::fromLatin1(text);
}

void insert(db::Connection& conn, const char* table, db::Row row)
{
    conn.insertRow(S(table), row);
}

// Three more business sources (five in all), three accounts with lines, a balance sheet per
// account, for the taxpayer in 2009.
void enlarge(db::Connection& c, const QString& ref)
{
    db::Transaction tx(c);
    for (int n = 3; n <= 5; ++n)
        insert(c, "BUSINESS_SOURCE",
               {{S("BC_KEY"), ref},
                {S("BC_PREFIX"), S("SG")},
                {S("BC_SOURCEKEY"), n},
                {S("BC_YA"), S("2009")},
                {S("BC_SOURCENO"), n},
                {S("BC_COMPANY"), QString::number(n - 1)},
                {S("BC_BUSINESSSOURCE"), QStringLiteral("%1-1").arg(n - 1)}});
    c.execute(S("DELETE FROM PROFIT_LOSS_ACCOUNT WHERE PL_REF_NO = ? AND PL_YA = '2009'"), {ref});
    for (int a = 1; a <= 3; ++a) {
        const qint64 key = c.insertWithNewKey(S("PROFIT_LOSS_ACCOUNT"), S("PL_KEY"),
                                              {{S("PL_KEY"), QVariant()},
                                               {S("PL_REF_NO"), ref},
                                               {S("PL_YA"), S("2009")},
                                               {S("PL_COMPANY"), QString::number(a)},
                                               {S("PL_SALES"), S("100,000")}});
        for (int l = 1; l <= 10; ++l) {
            insert(c, "PL_SALES",
                   {{S("PL_KEY"), key}, {S("PL_PLTYPE"), 1}, {S("PL_PLFCSKEY"), l}, {S("PL_AMOUNT"), S("10,000")}});
            insert(
                c, "PL_SALES_DETAIL",
                {{S("PLD_KEY"), key}, {S("PLD_PLFCSKEY"), l}, {S("PLD_PLFCSDKEY"), 1}, {S("PLD_AMOUNT"), S("10,000")}});
            insert(c, "PL_EXPENSES",
                   {{S("EXA_KEY"), key},
                    {S("EXA_PLTYPE"), 20},
                    {S("EXA_EXAKEY"), l},
                    {S("EXA_AMOUNT"), S("1,000")},
                    {S("EXA_DEDUCTIBLE"), S("Yes")}});
        }
        c.insertWithNewKey(S("BALANCE_SHEET"), S("BS_KEY"),
                           {{S("BS_KEY"), QVariant()},
                            {S("BS_REF_NO"), ref},
                            {S("BS_YA"), S("2009")},
                            {S("BS_SOURCENO"), QStringLiteral("%1-1").arg(a)},
                            {S("BS_CARRIED_FORWARD"), S("12,000")}});
    }
    tx.commit();
}

// The statements a run sends, replayed through SQLite's own library on copies of the databases
// taken before the run: each text prepared once and kept, the same values bound, every row stepped
// to and its values read.
class Replay {
public:
    ~Replay()
    {
        for (auto& [name, file] : files_) {
            for (auto& [sql, stmt] : file.statements)
                sqlite3_finalize(stmt);
            sqlite3_close_v2(file.db);
        }
    }
    // The copy of the database file a connection works on, made now.
    bool copy(db::Connection& conn, const QString& dataSource, const QString& file)
    {
        const QString target = file + QStringLiteral(".replay");
        QFile::remove(target);
        if (!QFile::copy(file, target))
            return false;
        File f;
        if (sqlite3_open_v2(QFile::encodeName(target).constData(), &f.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            return false;
        // Set as the program's connection to the file stands, so that the engine does the same work.
        QByteArray pragmas;
        for (const char* name : {"journal_mode", "synchronous", "foreign_keys", "cache_size"})
            pragmas += QByteArray("PRAGMA ") + name + " = " +
                       conn.scalar(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)))
                           .toString()
                           .toUtf8() +
                       ";";
        sqlite3_exec(f.db, pragmas.constData(), nullptr, nullptr, nullptr);
        files_.emplace(dataSource, f);
        connections_[&conn] = dataSource;
        return true;
    }
    // Records a statement of a connection the replay copied.
    void record(db::Connection& conn, const QString& sql, const QVariantList& params)
    {
        const auto it = connections_.find(&conn);
        if (it != connections_.end())
            pending_.push_back({&files_.at(it->second), sql, params});
    }
    // Runs what was recorded since the last time; returns how many statements.
    size_t run()
    {
        for (const Sent& s : pending_)
            runOne(*s.file, s.sql, s.params);
        const size_t n = pending_.size();
        pending_.clear();
        return n;
    }
    int failures() const { return failures_; }

private:
    struct File {
        sqlite3* db = nullptr;
        std::map<QString, sqlite3_stmt*> statements;
    };
    struct Sent {
        File* file;
        QString sql;
        QVariantList params;
    };
    void runOne(File& f, const QString& sql, const QVariantList& params)
    {
        sqlite3_stmt*& stmt = f.statements[sql];
        if (!stmt) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(f.db, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
                ++failures_;
                return;
            }
        }
        std::vector<QByteArray> texts(static_cast<size_t>(params.size()));
        for (qsizetype i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            const int n = static_cast<int>(i + 1);
            if (v.isNull()) {
                sqlite3_bind_null(stmt, n);
                continue;
            }
            switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Bool:
                case QMetaType::LongLong:
                    sqlite3_bind_int64(stmt, n, v.toLongLong());
                    break;
                case QMetaType::Double:
                    sqlite3_bind_double(stmt, n, v.toDouble());
                    break;
                case QMetaType::QDate:
                    texts[static_cast<size_t>(i)] = v.toDate().toString(Qt::ISODate).toUtf8();
                    sqlite3_bind_text(stmt, n, texts[static_cast<size_t>(i)].constData(), -1, SQLITE_STATIC);
                    break;
                case QMetaType::QDateTime:
                    texts[static_cast<size_t>(i)] =
                        v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
                    sqlite3_bind_text(stmt, n, texts[static_cast<size_t>(i)].constData(), -1, SQLITE_STATIC);
                    break;
                default:
                    texts[static_cast<size_t>(i)] = v.toString().toUtf8();
                    sqlite3_bind_text(stmt, n, texts[static_cast<size_t>(i)].constData(),
                                      static_cast<int>(texts[static_cast<size_t>(i)].size()), SQLITE_STATIC);
                    break;
            }
        }
        int rc;
        qint64 touched = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER:
                        touched += sqlite3_column_int64(stmt, c);
                        break;
                    case SQLITE_FLOAT:
                        touched += static_cast<qint64>(sqlite3_column_double(stmt, c));
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        touched += sqlite3_column_bytes(stmt, c);
                        break;
                }
            }
        }
        if (rc != SQLITE_DONE)
            ++failures_;
        sqlite3_reset(stmt);
        sink_ += touched;
    }
    std::map<QString, File> files_;
    std::map<const db::Connection*, QString> connections_;
    std::vector<Sent> pending_;
    int failures_ = 0;
    qint64 sink_ = 0;
};

// One run of the whole office's year end, 2010 to 2011, as the window runs it.
struct WholeRun {
    double wallMs = 0;
    double cpuMs = 0;
    double statements = 0;
    double roundTrips = 0;
    int total = 0;
    int carried = 0;
    size_t failed = 0;
    double each() const { return std::max(1, total); }
};

// What is done after each taxpayer of a run and is not the run's (a replay of his statements):
// its time and CPU, left out of the run's figures.
struct Between {
    std::function<void()> work;
    double wallMs = 0;
    double cpuMs = 0;
    void operator()()
    {
        if (!work)
            return;
        QElapsedTimer t;
        t.start();
        const double before = bench::processCpuMs();
        work();
        cpuMs += bench::processCpuMs() - before;
        wallMs += static_cast<double>(t.nsecsElapsed()) / 1e6;
    }
};

// With --fresh-computations yes, each run finds no computation of the next year (as a first run
// does), so that it writes every computation anew; otherwise it works out those the run before
// wrote again.
bool gFreshComputations = false;
// Whether the embedded files' runs hold a group's computations to write them together too.
bool gFilesGrouped = false;

// The next year's computations, with their lines, taken out before a run (outside its time).
void dropComputationsOf(db::Connection& c, const QString& year)
{
    const schema::Table* record = schema::registry().find(schema::DataSource::MovrelB, S("TAX_COMPUTATION"));
    db::Transaction tx(c);
    for (const schema::Table::Detail& d : record->details)
        c.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_YA = ?)")
                      .arg(d.table, d.column),
                  {year});
    c.execute(S("DELETE FROM TAX_COMPUTATION WHERE TC_YA = ?"), {year});
    tx.commit();
}

WholeRun wholeOffice(computation::ComputationContext& ctx, int perCommit, bool writesTogether = true,
                     Between* between = nullptr, bool readsAhead = true, bool readsGrouped = true,
                     bool groupWrites = true)
{
    if (gFreshComputations)
        dropComputationsOf(ctx.main, S("2011"));
    yearend::setGroupWritesTogether(groupWrites, groupWrites && gFilesGrouped);
    yearend::setGroupReadsAhead(readsAhead);
    yearend::setGroupReadsTogether(readsGrouped);
    // Each write waiting for its answer, as the run sent them before they travelled together: a new
    // row's key read (under its lock) before the row is written as well.
    db::setPartWritesSentAhead(writesTogether);
    db::setNewKeysTakenInStatement(writesTogether);
    yearend::setDetailsWrittenWithHeader(writesTogether);
    yearend::OfficeRequest whole;
    whole.ya = S("2010");
    whole.options = {true, true, true, true, true, true};
    whole.allowed = [](const QString&, const QString&, const QString&) { return true; };
    if (perCommit > 0)
        whole.taxpayersPerCommit = perCommit;
    if (between)
        whole.progress = [between](const yearend::OfficeProgress&) {
            (*between)();
            return true;
        };
    WholeRun run;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = bench::processCpuMs();
    const quint64 statementsBefore = db::statementCount();
    const quint64 tripsBefore = db::roundTripCount();
    const yearend::OfficeResult result = yearend::runOffice(ctx, whole, yearend::AskOffice(ctx.main, whole));
    if (between)
        (*between)();
    run.wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6 - (between ? between->wallMs : 0);
    run.cpuMs = bench::processCpuMs() - cpuBefore - (between ? between->cpuMs : 0);
    run.total = result.total;
    run.statements = static_cast<double>(db::statementCount() - statementsBefore) / run.each();
    run.roundTrips = static_cast<double>(db::roundTripCount() - tripsBefore) / run.each();
    run.carried = result.carried;
    run.failed = result.failed.size() + (result.stoppedBy.isEmpty() ? 0 : 1);
    db::setPartWritesSentAhead(true);
    db::setNewKeysTakenInStatement(true);
    yearend::setDetailsWrittenWithHeader(true);
    yearend::setGroupReadsAhead(true);
    yearend::setGroupReadsTogether(true);
    yearend::setGroupWritesTogether(true);
    return run;
}

void printRun(const char* what, const WholeRun& r)
{
    std::printf("  %s: %.1f s, %.2f ms each (%.2f ms of this process's CPU, %.0f statements in %.0f round trips), "
                "%d carried, %zu failed\n",
                what, r.wallMs / 1000, r.wallMs / r.each(), r.cpuMs / r.each(), r.statements, r.roundTrips, r.carried,
                r.failed);
}

double medianOf(const std::vector<WholeRun>& runs, double WholeRun::*figure)
{
    std::vector<double> v;
    for (const WholeRun& r : runs)
        v.push_back(r.*figure);
    return bench::median(v);
}

bool carry(computation::ComputationContext& ctx, const QString& ref, const QString& ya)
{
    yearend::Request r;
    r.refNo = ref;
    r.ya = ya;
    r.options = {true, true, true, true, true, true};
    r.allowed = [](const QString&, const QString&, const QString&) { return true; };
    // Every question answered Yes, as the user of a whole run would.
    yearend::Questions asked(ctx.main, r);
    while (asked.next())
        asked.answer(msgbox::vbYes);
    return yearend::run(ctx, r, asked).outcome == yearend::Outcome::Done;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The statements are counted in the run beside the embedded files' only: an office that is
    // itself on the server given has no such run.
    if (!bench::optionValue(argc, argv, "--statements-to").isEmpty() &&
        !bench::optionValue(argc, argv, "--server").isEmpty()) {
        std::fprintf(stderr, "--statements-to counts the run on the server this benchmark starts beside the embedded "
                             "files: leave out --server to count them.\n");
        return 2;
    }
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/movrel-bench-XXXXXX"));
    const bench::GeneratedOffice office(argc, argv, root);
    if (office.folder.isEmpty())
        return 1;
    // The same office on a server this run starts, beside the embedded files.
    std::optional<bench::BenchServer> pg;
    std::unique_ptr<bench::GeneratedOffice> onServer;
    if (!office.engine.server && bench::optionValue(argc, argv, "--on-server") != S("no")) {
        qint64 taxpayers = 0;
        try {
            db::Connection count;
            count.open(office.dataSource("MOVREL_B"));
            taxpayers = count.scalar(S("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong();
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.description()));
            return 1;
        }
        pg.emplace(root.path());
        setup::ServerOptions server = *pg->server();
        server.prefix = S("movrelbenchye") + QString::number(QCoreApplication::applicationPid());
        onServer = std::make_unique<bench::GeneratedOffice>(argc, argv, root, QString::number(taxpayers),
                                                            S("serveroffice"), QString(), server.url());
        if (onServer->folder.isEmpty())
            return 1;
        // The embedded office's files and settings are the program's again.
        qputenv("ODBCINI", office.odbcIni.toLocal8Bit());
        qputenv("MOVREL_SETTINGS_DIR", office.settingsDir.toLocal8Bit());
    }
    // An odd number by default, so that the median is a round's own figure.
    const int rounds = std::max(1, bench::optionValue(argc, argv, "--rounds").isEmpty()
                                       ? 3
                                       : bench::optionValue(argc, argv, "--rounds").toInt());
    gFreshComputations = bench::optionValue(argc, argv, "--fresh-computations") == S("yes");
    msgbox::install(std::make_shared<AnswerYes>());
    files::setProgramFolder(office.folder);
    db::Connection main, ca;
    try {
        main.open(office.dataSource("MOVREL_B"));
        ca.open(office.dataSource("MOVREL_CA_B"));
        computation::ComputationContext ctx(main);
        ctx.capitalAllowance = &ca;
        ctx.userId = S("ADMIN");

        const QString first = main.scalar(S("SELECT MIN(TC_REF_NO) FROM TAX_COMPUTATION")).toString();
        enlarge(main, first);
        std::vector<double> ms;
        std::vector<double> cpu;
        const quint64 statementsBefore = db::statementCount();
        for (int i = 0; i < 15; ++i) {
            QElapsedTimer t;
            t.start();
            const double cpuBefore = bench::processCpuMs();
            if (!carry(ctx, first, S("2009"))) {
                std::fprintf(stderr, "The year end of %s failed.\n", qPrintable(first));
                return 1;
            }
            ms.push_back(t.nsecsElapsed() / 1e6);
            cpu.push_back(bench::processCpuMs() - cpuBefore);
        }
        std::printf(
            "One taxpayer, 5 business sources and 3 accounts (10 lines each), every option, 2009 to 2010: "
            "median %.0f ms (%.0f ms of this process's CPU), worst %.0f ms over %zu runs (limit 2,000 ms), "
            "%.0f statements a run\n",
            bench::median(ms), bench::median(cpu), *std::max_element(ms.begin(), ms.end()), ms.size(),
            static_cast<double>(db::statementCount() - statementsBefore) / static_cast<double>(ms.size()));

        // The year end of the whole office in one run, as the window runs it: several taxpayers to
        // a commit. An office of more than 20,000 taxpayers only when asked (it takes long).
        const qint64 taxpayers = main.scalar(S("SELECT COUNT(*) FROM TAXP_PROFILE")).toLongLong();
        if (taxpayers > 20000 && bench::optionValue(argc, argv, "--whole-office") != S("yes")) {
            std::printf("The whole office in one run: left out above 20,000 taxpayers (--whole-office yes runs it).\n");
            return 0;
        }
        // The replay of its statements, on copies of the databases as they stand before the run.
        Replay replay;
        const bool replaying =
            !office.engine.server && bench::optionValue(argc, argv, "--replay") != S("no") &&
            replay.copy(main, S("MOVREL_B"), setup::databaseFilePath(office.folder, S("MOVREL_B"))) &&
            replay.copy(ca, S("MOVREL_CA_B"), setup::databaseFilePath(office.folder, S("MOVREL_CA_B")));
        if (replaying)
            db::setStatementTracer(
                [&](db::Connection& c, const QString& sql, const QVariantList& params) { replay.record(c, sql, params); });
        yearend::OfficeRequest whole;
        whole.ya = S("2010");
        whole.options = {true, true, true, true, true, true};
        whole.allowed = [](const QString&, const QString&, const QString&) { return true; };
        if (const int perCommit = bench::optionValue(argc, argv, "--per-commit").toInt(); perCommit > 0)
            whole.taxpayersPerCommit = perCommit;
        double replayCpu = 0;
        double replayWall = 0;
        size_t replayed = 0;
        const auto replayNow = [&] {
            if (!replaying)
                return;
            QElapsedTimer t;
            t.start();
            const double before = bench::processCpuMs();
            replayed += replay.run();
            replayCpu += bench::processCpuMs() - before;
            replayWall += t.nsecsElapsed() / 1e6;
        };
        // Each taxpayer's statements are replayed as soon as he is carried: the two take their
        // turns, so that whatever else the machine does weighs on both alike.
        whole.progress = [&](const yearend::OfficeProgress&) {
            replayNow();
            return true;
        };
        QElapsedTimer wholeClock;
        wholeClock.start();
        const double wholeCpuBefore = bench::processCpuMs();
        const quint64 officeStatementsBefore = db::statementCount();
        const yearend::OfficeResult result = yearend::runOffice(ctx, whole, yearend::AskOffice(ctx.main, whole));
        replayNow();
        db::setStatementTracer(nullptr);
        const double wall = wholeClock.nsecsElapsed() / 1e6 - replayWall;
        const double officeCpu = bench::processCpuMs() - wholeCpuBefore - replayCpu;
        const double each = std::max(1, result.total);
        std::printf(
            "The whole office in one run (%d taxpayers, %d to a commit, %s), 2010 to 2011: %.1f s, %.2f ms each "
            "(%.2f ms of this process's CPU, %.0f statements), %d carried, %zu failed\n",
            result.total, whole.taxpayersPerCommit, qPrintable(office.engine.name), wall / 1000, wall / each,
            officeCpu / each, static_cast<double>(db::statementCount() - officeStatementsBefore) / each, result.carried,
            result.failed.size());
        if (replaying) {
            std::printf(
                "Its statements replayed through SQLite's library, each prepared once: %.2f ms of CPU a taxpayer "
                "(%.0f statements a taxpayer, %d refused by the copy)\n",
                replayCpu / each, static_cast<double>(replayed) / each, replay.failures());
            bench::ratioGoal(QStringLiteral("the year end's CPU a taxpayer (%1, %2)")
                                 .arg(bench::atTaxpayers(result.total), office.engine.name),
                             "ms", officeCpu / each, S("in the year end"), replayCpu / each,
                             S("of its statements replayed natively"), 1.3);
        } else if (office.engine.server) {
            std::printf(
                "(No replay on a server: the goal of 1.3 times the replay through SQLite's library is the "
                "embedded database's.)\n");
        } else if (bench::optionValue(argc, argv, "--replay") != S("no")) {
            std::printf(
                "(No replay: the copies of the databases for it could not be made; the goal of 1.3 times the "
                "replay is not measured.)\n");
        } else {
            std::printf(
                "(No replay, as --replay no asks: the year end's CPU is not set beside its statements "
                "replayed natively, and the goal of 1.3 times the replay is not measured.)\n");
        }
        if (office.engine.server)
            std::printf("(The year end of an office of 20,000 taxpayers at this pace: %.0f s; the goal of 90 s is the "
                        "embedded database's.)\n",
                        wall / each * 20000 / 1000);
        else if (result.total == 20000)
            bench::limitGoal(S("the year end of an office of 20,000 taxpayers"), wall / 1000, 90, "s");
        else
            bench::limitGoal(S("the year end of an office of 20,000 taxpayers (at this pace)"), wall / each * 20000 / 1000,
                             90, "s");

        if (onServer) {
            files::setProgramFolder(onServer->folder);
            // Copies of the server's two databases as they stand before its first run, for the
            // replay of that run's statements through libpq.
            std::map<const char*, QString> copies;
            try {
                db::Connection admin;
                admin.open(onServer->engine.server->connectionText(S("postgres")));
                for (const char* dsn : {"MOVREL_B", "MOVREL_CA_B"}) {
                    const QString name = onServer->engine.server->databaseName(QLatin1String(dsn));
                    const QString copy = name + S("_replay");
                    if (!db::isIdentifier(copy))
                        continue;
                    admin.execute(S("DROP DATABASE IF EXISTS ") + copy);
                    admin.execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copy, name));
                    copies[dsn] = onServer->engine.server->connectionText(copy);
                }
            } catch (const db::DbError& e) {
                std::fprintf(stderr, "The server's databases could not be copied for the replay: %s\n",
                             qPrintable(e.description()));
                copies.clear();
            }
            db::Connection serverMain, serverCa;
            serverMain.open(onServer->dataSource("MOVREL_B"));
            serverCa.open(onServer->dataSource("MOVREL_CA_B"));
            computation::ComputationContext serverCtx(serverMain);
            serverCtx.capitalAllowance = &serverCa;
            serverCtx.userId = S("ADMIN");
            const int perCommit = whole.taxpayersPerCommit;
            std::printf("The same office on a PostgreSQL server (%d to a commit), 2010 to 2011:\n", perCommit);
            bench::ServerReplay serverReplay;
            const bool serverReplaying = copies.size() == 2 && serverReplay.copy(serverMain, copies["MOVREL_B"]) &&
                                         serverReplay.copy(serverCa, copies["MOVREL_CA_B"]);
            size_t serverReplayed = 0;
            Between replayServer;
            const bool durableOnly = bench::optionValue(argc, argv, "--durable-only") == S("yes") && pg->started();
            if (durableOnly && !bench::setDurable(pg->superuser(), true)) {
                std::fprintf(stderr, "The benchmark stops: no durable server to measure on.\n");
                return 1;
            }
            // The texts the first run sends, counted, when asked.
            const QString statementsTo = bench::optionValue(argc, argv, "--statements-to");
            std::map<QString, quint64> sentTexts;
            if (serverReplaying || !statementsTo.isEmpty()) {
                db::setStatementTracer([&](db::Connection& c, const QString& sql, const QVariantList& params) {
                    if (!statementsTo.isEmpty())
                        ++sentTexts[sql];
                    if (serverReplaying)
                        serverReplay.record(c, sql, params);
                });
            }
            if (serverReplaying) {
                db::setStatementObserver([&](const QString& sql) { serverReplay.mark(sql); });
                db::setRoundTripObserver([&](db::Connection& c) { serverReplay.roundTrip(c); });
                // Each taxpayer's statements replayed as soon as he is carried, in turns with the run.
                replayServer.work = [&] { serverReplayed += serverReplay.run(); };
            }
            const WholeRun firstOnServer =
                wholeOffice(serverCtx, perCommit, true, serverReplaying ? &replayServer : nullptr);
            db::setStatementTracer(nullptr);
            db::setStatementObserver(nullptr);
            db::setRoundTripObserver(nullptr);
            printRun(durableOnly
                         ? "the first run on the durable server, each taxpayer's writes sent together (the "
                           "embedded run's work above)"
                         : "the first run, each taxpayer's writes sent together (the embedded run's work above)",
                     firstOnServer);
            if (!statementsTo.isEmpty()) {
                std::vector<std::pair<quint64, QString>> byCount;
                for (const auto& [sql, n] : sentTexts)
                    byCount.emplace_back(n, sql);
                std::sort(byCount.begin(), byCount.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
                QFile out(statementsTo);
                if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    for (const auto& [n, sql] : byCount)
                        out.write(QStringLiteral("%1\t%2\n")
                                      .arg(static_cast<double>(n) / firstOnServer.each(), 0, 'f', 2)
                                      .arg(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                                      .toUtf8());
            }
            if (serverReplaying) {
                const double n = firstOnServer.each();
                std::printf("  its statements replayed through libpq as the program sent them (the same round trips, "
                            "each kept prepared): %.2f ms a taxpayer, %.2f ms of this process's CPU (%.0f statements "
                            "in %.0f round trips a taxpayer, %d refused by the copy)\n",
                            replayServer.wallMs / n, replayServer.cpuMs / n, static_cast<double>(serverReplayed) / n,
                            static_cast<double>(serverReplay.roundTrips()) / n, serverReplay.failures());
                bench::ratioGoal(
                    QStringLiteral("the year end a taxpayer on the %1 server (%2)")
                        .arg(durableOnly ? S("durable") : S("throw-away"), bench::atTaxpayers(firstOnServer.total)),
                    "ms", firstOnServer.wallMs / n, S("through the program"), replayServer.wallMs / n,
                    S("of its statements replayed through libpq as sent"), 1.3);
            }
            const bool oldRoad = bench::optionValue(argc, argv, "--old-road") != S("no");
            const bool readsAheadApart = bench::optionValue(argc, argv, "--reads-ahead-apart") == S("yes");
            const bool readsGroupedApart = bench::optionValue(argc, argv, "--reads-grouped-apart") == S("yes");
    const bool writesGroupedApart = bench::optionValue(argc, argv, "--writes-grouped-apart") == S("yes");
    const bool filesGroupedApart = bench::optionValue(argc, argv, "--files-grouped") == S("yes");
            for (const bool durable : {false, true}) {
                if (!durable && durableOnly)
                    continue;
                // A server this run did not start keeps its own settings: no line on it made durable.
                if (durable && !pg->started())
                    break;
                if (durable && !bench::setDurable(pg->superuser(), true)) {
                    std::fprintf(stderr, "The benchmark stops: no durable server to measure on.\n");
                    return 1;
                }
                const char* server = durable ? "on the durable server" : "on the throw-away server";
                std::vector<WholeRun> lite, together, oneAtATime, notAhead, notGrouped, writesApart, liteGrouped;
                std::printf("%d rounds %s, in turns (each run replaces the next year the run before carried):\n",
                            rounds, server);
                for (int k = 0; k < rounds; ++k) {
                    files::setProgramFolder(office.folder);
                    // The embedded files with a group's computations held and written together
                    // too, first in every other round.
                    const auto filesGroupedRun = [&] {
                        gFilesGrouped = true;
                        liteGrouped.push_back(wholeOffice(ctx, perCommit));
                        gFilesGrouped = false;
                        printRun("the embedded files, a group's computations written together", liteGrouped.back());
                    };
                    if (filesGroupedApart && k % 2 == 1)
                        filesGroupedRun();
                    lite.push_back(wholeOffice(ctx, perCommit));
                    printRun("the embedded files", lite.back());
                    if (filesGroupedApart && k % 2 == 0)
                        filesGroupedRun();
                    files::setProgramFolder(onServer->folder);
                    // The reads ahead each taxpayer's own run first in every other round, so that
                    // neither side always follows the embedded files' run.
                    const auto notGroupedRun = [&] {
                        notGrouped.push_back(wholeOffice(serverCtx, perCommit, true, nullptr, true, false));
                        printRun("the server, each taxpayer's writes sent together, his reads ahead his own",
                                 notGrouped.back());
                    };
                    if (readsGroupedApart && k % 2 == 1)
                        notGroupedRun();
                    // The computations written at each taxpayer's turn first in every other round.
                    const auto writesApartRun = [&] {
                        writesApart.push_back(wholeOffice(serverCtx, perCommit, true, nullptr, true, true, false));
                        printRun("the server, each taxpayer's computation written at his turn", writesApart.back());
                    };
                    if (writesGroupedApart && k % 2 == 1)
                        writesApartRun();
                    together.push_back(wholeOffice(serverCtx, perCommit, true));
                    printRun("the server, each taxpayer's writes sent together", together.back());
                    if (readsAheadApart) {
                        notAhead.push_back(wholeOffice(serverCtx, perCommit, true, nullptr, false));
                        printRun("the server, each taxpayer's writes sent together, nothing read ahead",
                                 notAhead.back());
                    }
                    if (readsGroupedApart && k % 2 == 0)
                        notGroupedRun();
                    if (writesGroupedApart && k % 2 == 0)
                        writesApartRun();
                    if (!oldRoad)
                        continue;
                    oneAtATime.push_back(wholeOffice(serverCtx, perCommit, false));
                    printRun("the server, each write waiting for its answer", oneAtATime.back());
                }
                const double n = lite.front().each();
                const QString at = bench::atTaxpayers(lite.front().total);
                bench::ratioGoal(QStringLiteral("the whole office's year end %1 (%2, medians of %3 rounds)")
                                     .arg(QLatin1String(server), at)
                                     .arg(rounds),
                                 "s", medianOf(together, &WholeRun::wallMs) / 1000, S("on the server"),
                                 medianOf(lite, &WholeRun::wallMs) / 1000, S("on the embedded files"), 1.3);
                if (!notAhead.empty())
                    std::printf(
                        "Nothing read ahead %s: %.2f ms a taxpayer against %.2f ms with the reads of a "
                        "group's taxpayers read ahead (%.0f against %.0f statements, %.0f against %.0f round "
                        "trips a taxpayer; %.2f against %.2f ms of this process's CPU).\n",
                        server, medianOf(notAhead, &WholeRun::wallMs) / n, medianOf(together, &WholeRun::wallMs) / n,
                        medianOf(notAhead, &WholeRun::statements), medianOf(together, &WholeRun::statements),
                        medianOf(notAhead, &WholeRun::roundTrips), medianOf(together, &WholeRun::roundTrips),
                        medianOf(notAhead, &WholeRun::cpuMs) / n, medianOf(together, &WholeRun::cpuMs) / n);
                if (!notGrouped.empty())
                    std::printf(
                        "The reads ahead each taxpayer's own %s: %.2f ms a taxpayer against %.2f ms with each sent "
                        "once for the group (%.0f against %.0f statements a taxpayer; %.2f against %.2f ms of this "
                        "process's CPU).\n",
                        server, medianOf(notGrouped, &WholeRun::wallMs) / n, medianOf(together, &WholeRun::wallMs) / n,
                        medianOf(notGrouped, &WholeRun::statements), medianOf(together, &WholeRun::statements),
                        medianOf(notGrouped, &WholeRun::cpuMs) / n, medianOf(together, &WholeRun::cpuMs) / n);
                if (!liteGrouped.empty())
                    std::printf("The embedded files with a group's computations written together: %.2f ms a taxpayer "
                                "against %.2f ms with each at its taxpayer's turn (%.0f against %.0f statements a "
                                "taxpayer).\n",
                                medianOf(liteGrouped, &WholeRun::wallMs) / n, medianOf(lite, &WholeRun::wallMs) / n,
                                medianOf(liteGrouped, &WholeRun::statements), medianOf(lite, &WholeRun::statements));
                if (!writesApart.empty())
                    std::printf(
                        "Each computation written at its taxpayer's turn %s: %.2f ms a taxpayer against %.2f ms with "
                        "a group's written together (%.0f against %.0f statements a taxpayer; %.2f against %.2f ms of "
                        "this process's CPU).\n",
                        server, medianOf(writesApart, &WholeRun::wallMs) / n, medianOf(together, &WholeRun::wallMs) / n,
                        medianOf(writesApart, &WholeRun::statements), medianOf(together, &WholeRun::statements),
                        medianOf(writesApart, &WholeRun::cpuMs) / n, medianOf(together, &WholeRun::cpuMs) / n);
                if (oneAtATime.empty())
                    continue;
                std::printf("Each write waiting for its answer %s: %.2f ms a taxpayer against %.2f ms with his writes "
                            "sent together (%.0f against %.0f round trips a taxpayer; %.2f against %.2f ms of this "
                            "process's CPU).\n",
                            server, medianOf(oneAtATime, &WholeRun::wallMs) / n,
                            medianOf(together, &WholeRun::wallMs) / n, medianOf(oneAtATime, &WholeRun::roundTrips),
                            medianOf(together, &WholeRun::roundTrips), medianOf(oneAtATime, &WholeRun::cpuMs) / n,
                            medianOf(together, &WholeRun::cpuMs) / n);
            }
            if (pg->started())
                bench::setDurable(pg->superuser(), false);
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
