// Changes that write several databases, killed between the databases' commits: a child process
// of this program runs the change through the functions the windows call and is killed
// (SIGKILL) at one commit boundary after another, from just before the first commit to just
// before the journal is cleared after the last. The next start (the same recovery the start-up
// runs) must then show the change in every database or in none, with nothing of the unit left
// behind, and nothing stored twice. On the embedded files and on the PostgreSQL test server.

#include "TestText.h"
#include "TaxpayerDatabases.h"

#include "StoreAnswers.h"
#include "YearEndAnswered.h"
#include "administration/ProgramSetup.h"
#include "upgrade/mduVersionUpgrade.h"
#include "upgrade/upgrade.h"
#include "yearend/yearend.h"
#include "capital_allowances/addition_store.h"
#include "capital_allowances/disposal_store.h"
#include "capital_allowances/opening_store.h"
#include "capital_allowances/opening_workbook.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "income/profit_loss/pl_store.h"
#include "partnership/cp30/partnership_link.h"
#include "partnership/form_p/formp_record.h"
#include "partnership/register/partnership_reference.h"
#include "partnership/register/partnership_register.h"
#include "platform/db/db_structure.h"
#include "platform/files.h"
#include "platform/db/transaction_group.h"
#include "platform/workbook.h"
#include "reference/business_codes.h"
#include "reference/code_tables.h"
#include "reference/reloads.h"
#include "session/MainModule.h"
#include "session/Security.h"
#include "taxpayer/profile/profile.h"
#include "taxpayer/register/taxpayer_records.h"
#include "taxpayer/sources/source_lists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <tuple>

#include <csignal>
#include <cstdio>

#include <unistd.h>

using namespace taxpayer_test;
using schema::DataSource;
using testing_support::Engine;

namespace {

const char* const kJobVar = "MOVREL_UNIT_JOB";    // the change, words separated by blanks
const char* const kKillVar = "MOVREL_UNIT_KILL";  // the kill point (see killAt)
// Killed instead at the n-th write (see killAt), or at the first statement that begins with a text.
const char* const kKillWriteVar = "MOVREL_UNIT_KILL_WRITE";
const char* const kKillTextVar = "MOVREL_UNIT_KILL_TEXT";
QString sourceVar(DataSource ds)
{
    return S("MOVREL_UNIT_") + schema::dsnName(ds);
}

// Kill point n: killed just before the first commit (n = 0), or at the first statement sent after
// n commits, be it the next commit or the clearing of the journal. With kKillWriteVar set, killed
// just before the n-th statement that writes (an insert, update or delete, a commit); with
// kKillTextVar, just before the first statement that begins with that text. The child says after
// how many commits it was killed.
void killAt(int point)
{
    const int write = qEnvironmentVariableIntValue(kKillWriteVar);
    const QString text = qEnvironmentVariable(kKillTextVar);
    int commits = 0;
    int writes = 0;
    db::setStatementObserver([=](const QString& sql) mutable {
        const bool commit = sql == QLatin1String("COMMIT");
        const QString head = sql.trimmed().left(6).toUpper();
        const bool writing = commit || head == QLatin1String("INSERT") || head == QLatin1String("UPDATE") ||
                             head == QLatin1String("DELETE");
        writes += writing ? 1 : 0;
        const bool now = !text.isEmpty() ? sql.startsWith(text)
                         : write > 0     ? writing && writes == write
                                         : commits == point && (commit || point > 0);
        if (now) {
            std::printf("KILLED at %d after %d commits\n", point, commits);
            std::fflush(stdout);
            ::kill(::getpid(), SIGKILL);
        }
        if (commit)
            ++commits;
    });
}

// --- the capital-allowance saves of taxpayer 100, source 1-1 -------------------------------------

const char* const kCaRef = "100";

// A balance brought forward into 2009 of plant bought in 2007, at its cost.
capital_allowances::OpeningBalance caBalance(const QString& cost)
{
    capital_allowances::OpeningBalance b;
    b.prefix = S("SG");
    b.refNo = S(kCaRef);
    b.fileNo = S("F100");
    b.purchaseYa = S("2007");
    b.currentYa = S("2009");
    b.sourceNo = S("1-1");
    b.rate = S("20");
    b.category = S("C1");
    b.assets = S("Lathe");
    b.purchaseCost = b.qualifyingCost = b.remainingQc = b.writtenDownValue = cost;
    return b;
}

capital_allowances::Addition caAddition(const QString& cost)
{
    capital_allowances::Addition a;
    a.prefix = S("SG");
    a.refNo = S(kCaRef);
    a.fileNo = S("F100");
    a.ya = S("2009");
    a.sourceNo = S("1-1");
    a.rate = S("20");
    a.iaRate = S("20");
    a.assets = S("Lorry");
    a.purchaseDate = QDate(2009, 3, 1);
    a.amount = a.qualifyingCost = cost;
    a.category = S("C1");
    return a;
}

// The whole of the balance brought forward sold in 2009, more than two years after its purchase,
// with the written-down value and the balancing amount as the entry window shows them.
capital_allowances::Disposal caDisposal(qint64 opening, const QString& proceeds, const QString& balancing)
{
    capital_allowances::Disposal d;
    d.prefix = S("SG");
    d.refNo = S(kCaRef);
    d.fileNo = S("F100");
    d.ya = S("2009");
    d.boughtYa = S("2007");
    d.sourceNo = S("1-1");
    d.rate = S("20");
    d.assets = S("Lathe");
    d.qualifyingCost = d.amount = S("5,000.00");
    d.twdv = S("3,000.00");
    d.proceeds = proceeds;
    d.balancing = balancing;
    d.purchaseDate = QDate(2007, 1, 1);
    d.disposalDate = QDate(2009, 6, 30);
    d.table = S("OPN");
    d.assetKey = opening;
    d.category = S("C1");
    return d;
}

// One save of the chain that the test runs in turn, through the functions the windows call.
void runCapitalAllowanceSave(computation::ComputationContext& ctx, const QString& step, const QString& argument)
{
    using namespace capital_allowances;
    db::Connection& main = ctx.main;
    const auto highest = [&](const char* sql) { return main.scalar(S(sql)).toLongLong(); };
    const qint64 opening = highest("SELECT MIN(CA_OPN_KEY) FROM CA_OPENING WHERE CA_OPN_YA = '2007'");
    const qint64 addition = highest("SELECT MAX(CA_ADD_KEY) FROM CA_ADDITION");
    const qint64 disposal = highest("SELECT MAX(CA_DISP_KEY) FROM CA_DISPOSAL");
    if (step == QLatin1String("opening-add")) {
        StoredOrThrow(AddOpeningBalance(ctx, caBalance(S("10,000.00")), nullptr));
    } else if (step == QLatin1String("opening-edit")) {
        OpeningBalance b = *LoadOpeningBalance(main, opening);
        b.purchaseCost = b.qualifyingCost = b.writtenDownValue = S("5,000.00");
        StoredOrThrow(UpdateOpeningBalance(ctx, b, nullptr));
    } else if (step == QLatin1String("opening-delete")) {
        StoredOrThrow(DeleteOpeningBalance(ctx, opening, nullptr));
    } else if (step == QLatin1String("addition-add")) {
        StoredOrThrow(AddAddition(ctx, caAddition(S("10,000.00")), nullptr));
    } else if (step == QLatin1String("addition-edit")) {
        Addition a = *LoadAddition(main, addition);
        a.amount = a.qualifyingCost = S("5,000.00");
        StoredOrThrow(UpdateAddition(ctx, a, nullptr));
    } else if (step == QLatin1String("addition-delete")) {
        StoredOrThrow(DeleteAddition(ctx, addition, nullptr));
    } else if (step == QLatin1String("disposal-add")) {
        StoredOrThrow(RecordDisposal(ctx, caDisposal(opening, S("3,500.00"), S("500.00")), false, nullptr));
    } else if (step == QLatin1String("disposal-edit")) {
        Disposal d = *LoadDisposal(main, disposal);
        d.proceeds = S("2,500.00");
        d.balancing = S("-500.00");
        StoredOrThrow(UpdateDisposal(ctx, d, nullptr));
    } else if (step == QLatin1String("disposal-delete")) {
        StoredOrThrow(DeleteDisposal(ctx, disposal, nullptr));
    } else if (step == QLatin1String("import")) {
        const OpeningImport done = ImportOpeningWorkbookFile(ctx, argument, [](const QString&) { return true; }, nullptr);
        ASSERT_EQ(done.added, 1) << done.problem.toStdString();
    } else {
        FAIL() << "unknown capital-allowance save " << step.toStdString();
    }
}

// The profit and loss account of taxpayer 100's company 1 in 2009: sales and one expense on source
// 1-1, through the functions its window calls.
pl::Account plAccount(const QString& sales)
{
    pl::Account a;
    a.prefix = S("SG");
    a.refNo = S(kCaRef);
    a.fileNo = S("F100");
    a.name = S("Tan Ah Kow");
    a.ya = S("2009");
    a.company = S("1");
    a.mainBusiness = S("1-1");
    pl::Line line;
    line.source = S("1-1");
    line.description = S("sales");
    line.amount = sales;
    line.flag = S("No");
    a.setLines(1, {line});
    line.description = S("salaries");
    line.amount = S("20,000");
    line.flag = S("Yes");
    a.setLines(12, {line});
    return a;
}

void runProfitLossSave(computation::ComputationContext& ctx, const QString& step)
{
    const auto allowAll = [](const QString&, const QString&, const QString&) { return taxpayer::Permission(true); };
    const qint64 stored = ctx.main.scalar(S("SELECT MAX(PL_KEY) FROM PROFIT_LOSS_ACCOUNT")).toLongLong();
    if (step == QLatin1String("new")) {
        StoredOrThrow(pl::SaveNewAccount(ctx, plAccount(S("80,000")), allowAll));
    } else if (step == QLatin1String("edit")) {
        pl::Account a = plAccount(S("90,000"));
        a.key = stored;
        StoredOrThrow(pl::SaveAccount(ctx, a, allowAll));
    } else if (step == QLatin1String("delete")) {
        ASSERT_EQ(pl::DeleteAccount(ctx, stored, allowAll).key(), stored);
    } else {
        FAIL() << "unknown profit and loss save " << step.toStdString();
    }
}

// --- the Form P of partnership 1001 of 2006 and the CP30 rows its save works out ---------------

// The return with one line of the partnership's own business, whose adjusted income the partners
// share.
formp::FormPRecord formP(qint64 key, const QString& income)
{
    formp::FormPRecord r;
    r.key = key;
    r.refNo = S("1001");
    r.ya = S("2006");
    formp::BusinessLine b;
    b.type = S("Yes");
    b.pioneer = S("0");
    b.refNo = S("1001");
    b.sourceNo = S("1");
    b.incomeLoss = income;
    b.benefitTotal = b.balancingCharge = b.balancingAllowance = b.allowance7A = b.exportAllowance = S("0");
    b.benefits.fill(S("0"));
    r.business = {b};
    return r;
}

// One save of the chain, through the functions the Form P window calls.
void runFormPSave(db::Connection& p, const QString& step)
{
    const qint64 stored = p.scalar(S("SELECT MAX(P_KEY) FROM PARTNERSHIP_INCOME")).toLongLong();
    if (step == QLatin1String("new"))
        ASSERT_TRUE(formp::SaveNewFormP(p, formP(0, S("10,000"))));
    else if (step == QLatin1String("change"))
        ASSERT_TRUE(formp::SaveChangedFormP(p, formP(stored, S("20,000"))));
    else if (step == QLatin1String("delete"))
        formp::DeleteFormP(p, stored);
    else
        FAIL() << "unknown Form P save " << step.toStdString();
}

// --- the child: one change, killed where it is told ---------------------------------------------

TEST(AllOrNothingChild, Run)
{
    const QStringList job = qEnvironmentVariable(kJobVar).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (job.isEmpty())
        GTEST_SKIP() << "runs only as a child process of the all-or-nothing tests";
    std::map<DataSource, std::unique_ptr<db::Connection>> conns;
    auto conn = [&](DataSource ds) -> db::Connection& {
        auto& c = conns[ds];
        if (!c) {
            c = std::make_unique<db::Connection>();
            c->open(qEnvironmentVariable(qPrintable(sourceVar(ds))));
        }
        return *c;
    };
    Security rights;
    try {
        const QString& what = job[0];
        if (what == QLatin1String("upgrade")) {
            auto boxes = std::make_shared<msgbox::ScriptedProvider>();
            boxes->queue(msgbox::vbYes);
            msgbox::install(boxes);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            ASSERT_TRUE(UpgradeMainDatabase(job.value(1), msgbox::Show));
        } else if (what == QLatin1String("delete") || what == QLatin1String("renumber")) {
            taxpayer::TaxpayerStores stores;
            stores.main = &conn(DataSource::MovrelB);
            stores.capitalAllowance = &conn(DataSource::MovrelCaB);
            stores.suite = &conn(DataSource::Quendaris);
            stores.partnership = &conn(DataSource::MovrelP);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            if (what == QLatin1String("delete")) {
                taxpayer::LeftUndone undone;
                ASSERT_TRUE(taxpayer::DeleteTaxpayer(stores, job.value(1), {}, undone).isStored());
            } else {
                const QString n = job.value(2);
                const taxpayer::NewReference e{S("SG"), n.chopped(2), n.right(2).left(1), n.right(1),
                                               S("SG"), n.chopped(2), n.right(2).left(1), n.right(1)};
                ASSERT_TRUE(taxpayer::ChangeReferenceNumber(stores, job.value(1), e, false, {}).done);
            }
        } else if (what == QLatin1String("partnership")) {
            rights.DBF.open(qEnvironmentVariable(qPrintable(sourceVar(DataSource::Quendaris))));
            partnership::PartnershipStores stores{&conn(DataSource::MovrelP), &conn(DataSource::MovrelCaP), &rights};
            killAt(qEnvironmentVariableIntValue(kKillVar));
            ASSERT_TRUE(partnership::ChangePartnershipReference(stores, job.value(1), job.value(2), {}));
        } else if (what == QLatin1String("business-code")) {
            reference::BusinessCodeEdit e;
            e.previousCode = job.value(1);
            e.code = job.value(2);
            e.category = S("Retail");
            e.type = S("Provision shop");
            db::Connection& main = conn(DataSource::MovrelB);
            db::Connection& p = conn(DataSource::MovrelP);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            // As the edit window saves it: within the save of the code's own row.
            ASSERT_TRUE(reference::SaveCodeRecord(
                main, [&] { return std::vector<db::RecordRows>{reference::CodeRecordRows(S("BUSINESS"), {{S("BS_CODE"), e.previousCode}})}; },
                nullptr, [&] {
                    reference::saveBusinessCodeEdit(main, &p, e);
                    return true;
                }));
        } else if (what == QLatin1String("ca")) {
            computation::ComputationContext ctx(conn(DataSource::MovrelB));
            ctx.capitalAllowance = &conn(DataSource::MovrelCaB);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            runCapitalAllowanceSave(ctx, job.value(1), job.value(2));
        } else if (what == QLatin1String("pl")) {
            computation::ComputationContext ctx(conn(DataSource::MovrelB));
            ctx.capitalAllowance = &conn(DataSource::MovrelCaB);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            runProfitLossSave(ctx, job.value(1));
        } else if (what == QLatin1String("formp")) {
            db::Connection& p = conn(DataSource::MovrelP);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            runFormPSave(p, job.value(1));
        } else if (what == QLatin1String("yearend")) {
            // Every question answered Yes, as the user who starts the run answers them.
            auto boxes = std::make_shared<msgbox::ScriptedProvider>();
            for (int i = 0; i < 20; ++i)
                boxes->queue(msgbox::vbYes);
            msgbox::install(boxes);
            computation::ComputationContext ctx(conn(DataSource::MovrelB));
            ctx.capitalAllowance = &conn(DataSource::MovrelCaB);
            yearend::Request r;
            r.refNo = job.value(1);
            r.ya = job.value(2);
            r.options.currentYear = r.options.dividend = r.options.rental = true;
            r.allowed = [](const QString&, const QString&, const QString&) { return true; };
            killAt(qEnvironmentVariableIntValue(kKillVar));
            ASSERT_EQ(yearendtest::RunAnswered(ctx, r).outcome, yearend::Outcome::Done)
                << boxes->texts().back().toStdString();
        } else if (what == QLatin1String("office-yearend")) {
            // The year end of every taxpayer of the year, `job[2]` of them to a commit.
            auto boxes = std::make_shared<msgbox::ScriptedProvider>();
            boxes->queue(msgbox::vbYes);
            msgbox::install(boxes);
            computation::ComputationContext ctx(conn(DataSource::MovrelB));
            ctx.capitalAllowance = &conn(DataSource::MovrelCaB);
            yearend::OfficeRequest r;
            r.ya = job.value(1);
            r.options.currentYear = r.options.employment = true;
            r.taxpayersPerCommit = job.value(2).toInt();
            r.allowed = [](const QString&, const QString&, const QString&) { return true; };
            killAt(qEnvironmentVariableIntValue(kKillVar));
            const yearend::OfficeResult result = yearendtest::RunOfficeAnswered(ctx, r);
            ASSERT_EQ(result.carried, result.total) << boxes->texts().back().toStdString();
        } else if (what == QLatin1String("link")) {
            computation::ComputationContext ctx(conn(DataSource::MovrelB));
            ctx.capitalAllowance = &conn(DataSource::MovrelCaB);
            db::Connection& p = conn(DataSource::MovrelP);
            ctx.partnership = &p;
            partnership::LinkTaxpayer t;
            t.refNo = job.value(1);
            t.prefix = S("SG");
            t.fileNo = S("F100");
            t.name = S("Tan Ah Kow");
            const auto listed = taxpayer::PartnershipSourcesOfClient(p, t.refNo, t.prefix);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            ASSERT_EQ(partnership::LinkPartnership(ctx, p, t, listed, {}).transferred, 1);
        } else if (what == QLatin1String("partnership-upgrade")) {
            db::Connection& p = conn(DataSource::MovrelP);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            upgrade::runPartnership(p);
        } else if (what == QLatin1String("reload-business-codes")) {
            db::Connection& main = conn(DataSource::MovrelB);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            ASSERT_TRUE(reference::ReloadBusinessCodeTable(main));
        } else if (what == QLatin1String("inserts")) {
            // A row in each of three databases, as one unit: stored twice, it would show.
            db::Connection& main = conn(DataSource::MovrelB);
            db::Connection& ca = conn(DataSource::MovrelCaB);
            db::Connection& suite = conn(DataSource::Quendaris);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            db::TransactionGroup unit;
            unit.join(main, S("MOVREL_B")).insertRow(S("SECURITY_ACCESS"), {{S("USERID"), job.value(1)}});
            unit.join(ca, S("MOVREL_CA_B")).insertRow(S("HP"), {{S("HP_REF_NO"), job.value(1)}});
            unit.join(suite, S("QUENDARIS")).insertRow(S("SECURITY_ACCESS_B"), {{S("USERID"), job.value(1)}});
            unit.commitAll();
        } else {
            FAIL() << "unknown job " << what.toStdString();
        }
    } catch (const db::DbError& e) {
        FAIL() << e.description().toStdString() << "\n" << e.statement().toStdString();
    }
    db::setStatementObserver(nullptr);
}

// --- the parent ---------------------------------------------------------------------------------

// How many commits the child last killed had sent.
int gCommitsBeforeKill = 0;

// Runs this program's child test with `env`: true when the child was killed at its kill point,
// false when its change ran to its end.
bool runChild(const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {S("--gtest_filter=AllOrNothingChild.Run")});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "the child did not end";
        return false;
    }
    const QString out = QString::fromLocal8Bit(p.readAll());
    if (out.contains(S("KILLED at"))) {
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << out.toStdString();
        static const QRegularExpression after(S("after (\\d+) commits"));
        gCommitsBeforeKill = after.match(out).captured(1).toInt();
        return true;
    }
    EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << out.toStdString();
    return false;
}

class AllOrNothing : public TaxpayerDatabases {
protected:
    // The databases a test works on (the only ones made, on the server a scratch database each).
    std::vector<DataSource> sources_;
    // The program folder the child works with, when the change reads one of its files.
    QString programFolder_;

    // Runs the job in a child process killed at `point`: true when it was killed there, false
    // when the job ran to its end (the point lies past its last commit).
    bool runKilled(const QString& job, int point, const std::map<QString, QString>& more = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kJobVar), job);
        env.insert(QString::fromLatin1(kKillVar), QString::number(point));
        for (const auto& [name, value] : more)
            env.insert(name, value);
        for (DataSource ds : sources_)
            env.insert(sourceVar(ds), connectionText(ds));
        if (!programFolder_.isEmpty())
            env.insert(S("MOVREL_HOME"), programFolder_);
        return runChild(env);
    }

    // What the next start does: every open database's journal finished.
    db::InterruptedUnits nextStart()
    {
        std::vector<db::Connection*> all;
        for (DataSource ds : sources_)
            all.push_back(&open(ds));
        return db::finishInterruptedUnits(all);
    }

    // A change that one commit of one database stores: killed at that commit, the next start
    // finds nothing of it (`rows` read as before); past it, nothing is sent that a kill could stop.
    void storedByOneCommit(const QString& job, const std::function<std::vector<QStringList>()>& rows)
    {
        const std::vector<QStringList> before = rows();
        ASSERT_TRUE(runKilled(job, 0)) << "nothing was committed";
        EXPECT_EQ(nextStart().finished, 0);
        EXPECT_EQ(rows(), before);
        EXPECT_FALSE(runKilled(job, 1)) << "the change commits more than once";
    }

    // The same, killed before each write of the change in turn: the first, the second, the fourth
    // and so on, doubling, up to its commit. Past the kills it runs to its end once.
    void storedByOneCommitAtEveryWrite(const QString& job, const std::function<std::vector<QStringList>()>& rows)
    {
        const std::vector<QStringList> before = rows();
        ASSERT_TRUE(runKilled(job, 0)) << "nothing was committed";
        int kills = 1;
        for (int write = 1;; write *= 2, ++kills) {
            SCOPED_TRACE("killed before write " + std::to_string(write));
            if (!runKilled(job, 0, {{S(kKillWriteVar), QString::number(write)}}))
                break;
            EXPECT_EQ(gCommitsBeforeKill, 0) << "the change commits more than once";
            EXPECT_EQ(nextStart().finished, 0);
            EXPECT_EQ(rows(), before);
            if (write > 4096 || HasFailure())
                return;
        }
        EXPECT_GT(kills, 2) << "the change writes too little to be probed";
    }

    // Every row of every table of a data source but the unit's own, table by table.
    std::vector<QStringList> everyRow(DataSource ds)
    {
        std::vector<QStringList> out;
        for (const schema::Table* t : schema::registry().tables(ds))
            if (t->name != QLatin1String(db::kUnitJournalTable) && t->name != QLatin1String(db::kUnitDoneTable))
                out.push_back(QStringList{t->name} + taxpayer_test::snapshot(open(ds), t->name, S("1 = 1"), {}));
        return out;
    }

    // Rows of the unit's own tables left in any database.
    qint64 unitRowsLeft()
    {
        qint64 n = 0;
        for (DataSource ds : sources_)
            for (const char* t : {db::kUnitJournalTable, db::kUnitDoneTable})
                n += count(open(ds), QString::fromLatin1(t), S("1 = 1"), {});
        return n;
    }

    // Runs the job at every kill point in turn, with `prepare` and `check` around each: `check`
    // is told whether the change must be there (killed after the lead's commit) or not. Returns
    // how many points killed the child.
    int atEveryBoundary(const std::function<QString(int point)>& prepare,
                        const std::function<void(int point, bool stored)>& check)
    {
        int point = 0;
        for (;; ++point) {
            SCOPED_TRACE("kill point " + std::to_string(point));
            const QString job = prepare(point);
            if (!runKilled(job, point))
                break;
            const db::InterruptedUnits next = nextStart();
            EXPECT_TRUE(next.pending.isEmpty()) << next.pending.join(S("; ")).toStdString();
            EXPECT_EQ(next.finished, point == 0 ? 0 : 1);
            EXPECT_EQ(unitRowsLeft(), 0);
            check(point, point > 0);
            if (point > 8 || HasFailure())
                break;
        }
        check(point, true);  // ran to its end
        EXPECT_EQ(unitRowsLeft(), 0);
        return point;
    }

    // Runs the job killed before its first write, its second, its fourth and so on, doubling, until
    // it runs to its end, with `prepare` and `check` around each: `check` is told whether the
    // change must be there (killed after its first commit, so completed at the next start) or not.
    // Returns how many runs killed the child.
    int atWrites(const std::function<QString(int run)>& prepare, const std::function<void(int run, bool stored)>& check)
    {
        int run = 0;
        for (int write = 1;; write *= 2, ++run) {
            SCOPED_TRACE("killed before write " + std::to_string(write));
            const QString job = prepare(run);
            if (!runKilled(job, 0, {{S(kKillWriteVar), QString::number(write)}}))
                break;
            const bool stored = gCommitsBeforeKill > 0;
            const db::InterruptedUnits next = nextStart();
            EXPECT_TRUE(next.pending.isEmpty()) << next.pending.join(S("; ")).toStdString();
            EXPECT_EQ(unitRowsLeft(), 0);
            check(run, stored);
            if (write > 4096 || HasFailure())
                break;
        }
        check(run, true);
        EXPECT_EQ(unitRowsLeft(), 0);
        return run;
    }

    // Inserts a row, giving the key columns that `row` leaves out values of their own.
    void put(DataSource ds, const QString& table, db::Row row)
    {
        const schema::Table* t = schema::registry().find(ds, table);
        ASSERT_TRUE(t) << table.toStdString();
        for (const QString& k : t->key) {
            const bool given = std::any_of(row.begin(), row.end(), [&](const auto& c) { return c.first == k; });
            if (!given)
                row.push_back({k, t->column(k)->type.startsWith(S("VARCHAR")) || t->column(k)->type == S("TEXT")
                                      ? QVariant(S("k%1").arg(++unique_))
                                      : QVariant(++unique_)});
        }
        open(ds).insertRow(table, row);
    }
    qint64 unique_ = 5000;
};

// The capital-allowance database's commit fails in the running program: its file held by a reader
// for longer than the program waits, or its server connection ended just before the commit with
// the database refusing connections for a while, so that the part cannot be given again at once.
class FailingCommit {
public:
    FailingCommit(bool server, db::Connection& admin, db::Connection& ca, const QString& caText)
        : server_(server), admin_(admin)
    {
        if (!server) {
            reader_.open(caText);
            reader_.execute(S("BEGIN"));
            reader_.query(S("SELECT COUNT(*) FROM HP"));
            return;
        }
        const QVariant pid = ca.scalar(S("SELECT pg_backend_pid()"));
        database_ = ca.scalar(S("SELECT current_database()")).toString();
        db::setStatementObserver([this, pid](const QString& sql) {
            if (ending_ || sql != QLatin1String("COMMIT") || ++commits_ != 2)
                return;
            ending_ = true;
            admin_.execute(S("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(database_));
            admin_.scalar(S("SELECT pg_terminate_backend(?)"), {pid});
            for (int i = 0;
                 i < 500 &&
                 admin_.scalar(S("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toLongLong() > 0;
                 ++i)
                QThread::msleep(10);
            ending_ = false;
        });
    }
    // The database can be written again.
    void end()
    {
        db::setStatementObserver(nullptr);
        if (server_) {
            admin_.execute(S("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(database_));
        } else if (reader_.isOpen()) {
            reader_.execute(S("COMMIT"));
            reader_.close();
        }
    }
    ~FailingCommit() { end(); }

private:
    bool server_;
    db::Connection& admin_;
    db::Connection reader_;
    QString database_;
    bool ending_ = false;
    int commits_ = 0;
};

// --- a taxpayer in every database -------------------------------------------------------------

struct Held {
    DataSource ds;
    const char* table;
    const char* where;  // with one "?" for the number, or for the header key when keyed
    bool byKey;
};
const Held kHeld[] = {
    {DataSource::MovrelB, "TAXP_PROFILE", "COALESCE(TP_REF_NO1, '') || COALESCE(TP_REF_NO2, '') || "
                                          "COALESCE(TP_REF_NO3, '') = ?",
     false},
    {DataSource::MovrelB, "BALANCE_SHEET", "BS_REF_NO = ?", false},
    {DataSource::MovrelB, "TAX_COMPUTATION", "TC_REF_NO = ?", false},
    {DataSource::MovrelB, "TAX_RELIEF", "TC_KEY = ?", true},
    {DataSource::MovrelCaB, "CA", "CA_REF_NO = ?", false},
    {DataSource::MovrelCaB, "CA_DISPOSAL", "CA_KEY = ?", true},
    {DataSource::MovrelCaB, "HP", "HP_REF_NO = ?", false},
    {DataSource::Quendaris, "SECURITY_ACCESS_B", "REFERENCENO = ?", false},
    {DataSource::MovrelP, "TAXP_PARTNERS", "PN_REF_NO = ?", false},
};

class TaxpayerUnits : public AllOrNothing {
protected:
    TaxpayerUnits()
    {
        sources_ = {DataSource::MovrelB, DataSource::MovrelCaB, DataSource::Quendaris, DataSource::MovrelP};
    }

    // Taxpayer n: number 7700n01, header keys 100 + n.
    static QString number(int n) { return S("77") + QString::number(n) + S("001"); }
    static QString renumbered(int n) { return S("99") + QString::number(n) + S("009"); }

    void seedTaxpayer(int n) { seedTaxpayer(number(n), 100 + n); }
    // A taxpayer of number `ref` in every database, his header rows under `key`.
    void seedTaxpayer(const QString& ref, qint64 key)
    {
        put(DataSource::MovrelB, S("TAXP_PROFILE"),
            {{S("TP_REF_NO_PREFIX"), S("OG")}, {S("TP_REF_NO1"), ref.chopped(2)}, {S("TP_REF_NO2"), ref.right(2).left(1)},
             {S("TP_REF_NO3"), ref.right(1)}, {S("TP_NAME"), S("Taxpayer ") + ref}});
        put(DataSource::MovrelB, S("BALANCE_SHEET"), {{S("BS_REF_NO"), ref}, {S("BS_REF_PREFIX"), S("OG")}});
        put(DataSource::MovrelB, S("TAX_COMPUTATION"), {{S("TC_KEY"), key}, {S("TC_REF_NO"), ref}, {S("TC_PREFIX"), S("OG")}});
        put(DataSource::MovrelB, S("TAX_RELIEF"), {{S("TC_KEY"), key}});
        put(DataSource::MovrelCaB, S("CA"), {{S("CA_KEY"), key}, {S("CA_REF_NO"), ref}, {S("CA_PREFIX"), S("OG")}});
        put(DataSource::MovrelCaB, S("CA_DISPOSAL"), {{S("CA_KEY"), key}});
        put(DataSource::MovrelCaB, S("HP"), {{S("HP_REF_NO"), ref}, {S("HP_PREFIX"), S("OG")}});
        put(DataSource::Quendaris, S("SECURITY_ACCESS_B"), {{S("USERID"), S("CLERK")}, {S("MODE"), S("P")}, {S("REFERENCENO"), ref}});
        put(DataSource::MovrelP, S("TAXP_PARTNERS"), {{S("PN_REF_NO"), ref}, {S("PN_PREFIX"), S("OG")}});
    }

    // How many rows of each held table name the number (or carry taxpayer n's header key).
    std::vector<qint64> held(const QString& ref, int n) { return heldAt(ref, 100 + n); }
    std::vector<qint64> heldAt(const QString& ref, qint64 key)
    {
        std::vector<qint64> out;
        for (const Held& h : kHeld)
            out.push_back(count(open(h.ds), QString::fromLatin1(h.table), QString::fromLatin1(h.where),
                                {h.byKey ? QVariant(key) : QVariant(ref)}));
        return out;
    }
};

TEST_P(TaxpayerUnits, ADeleteKilledBetweenCommitsIsWholeAtTheNextStart_AllOrNothing)
{
    const std::vector<qint64> all(std::size(kHeld), 1);
    std::vector<qint64> gone(std::size(kHeld), 0);
    gone.back() = 1;  // a partnership's partner rows stay with the partnership
    const int points = atEveryBoundary(
        [&](int point) {
            seedTaxpayer(point);
            seedTaxpayer(50 + point);  // a bystander
            return S("delete ") + number(point);
        },
        [&](int point, bool stored) {
            EXPECT_EQ(held(number(point), point), stored ? gone : all);
            EXPECT_EQ(held(number(50 + point), 50 + point), all);
        });
    // Main, capital allowance and suite: three commits, then the journal.
    EXPECT_EQ(points, 4);
}

TEST_P(TaxpayerUnits, ARenumberingKilledBetweenCommitsIsWholeAtTheNextStart_AllOrNothing)
{
    // The detail rows, found by their header's key, hold no number and stay where they are.
    const std::vector<qint64> all(std::size(kHeld), 1);
    std::vector<qint64> none;
    for (const Held& h : kHeld)
        none.push_back(h.byKey ? 1 : 0);
    const int points = atEveryBoundary(
        [&](int point) {
            seedTaxpayer(point);
            return S("renumber %1 %2").arg(number(point), renumbered(point));
        },
        [&](int point, bool stored) {
            EXPECT_EQ(held(number(point), point), stored ? none : all);
            EXPECT_EQ(held(renumbered(point), point), stored ? all : none);
        });
    // Main, capital allowance, suite and partnership: four commits, then the journal.
    EXPECT_EQ(points, 5);
}

// Another workstation stores a new taxpayer under the number of a change that was killed after the
// main database's commit (freed by the delete, or left by the new number), in every database,
// before the change is completed. The completion does to the rows of the change's taxpayer what
// the change did when it ran, and touches none of the newcomer's: the rows were named by their
// keys (in a table without a key, by the engine's own identity of the row) when the change ran.
TEST_P(TaxpayerUnits, ACompletionTouchesOnlyTheRowsItsChangeMeant_CompletionExact)
{
    for (const bool renumber : {false, true}) {
        SCOPED_TRACE(renumber ? "new number" : "delete");
        const int n = renumber ? 1 : 0;
        seedTaxpayer(n);
        ASSERT_TRUE(
            runKilled(renumber ? S("renumber %1 %2").arg(number(n), renumbered(n)) : S("delete ") + number(n), 1));
        // The newcomer, as that workstation's windows store him (his number is free in the main
        // database), his header rows under keys of their own.
        seedTaxpayer(number(n), 300 + n);
        const db::InterruptedUnits next = nextStart();
        EXPECT_EQ(next.completed,
                  QStringList{renumber ? S("the change of Reference No. %1 to %2").arg(number(n), renumbered(n))
                                       : S("the delete of taxpayer %1").arg(number(n))});
        EXPECT_EQ(unitRowsLeft(), 0);
        // The newcomer keeps every row; the partnership's partner rows of the first stay with it.
        std::vector<qint64> newcomer(std::size(kHeld), 1);
        if (!renumber)
            newcomer.back() = 2;
        EXPECT_EQ(heldAt(number(n), 300 + n), newcomer);
        // The change's own rows: all under the new number; or gone, the newcomer's alone
        // carrying the number (with the first's partner rows, which stay with the partnership).
        if (renumber)
            EXPECT_EQ(held(renumbered(n), n), std::vector<qint64>(std::size(kHeld), 1));
        else
            EXPECT_EQ(held(number(n), n), (std::vector<qint64>{1, 1, 1, 0, 1, 0, 1, 1, 2}));
    }
}

// A number that a change killed half-way frees or gives is nobody else's until the change is
// stored everywhere: the workstation that would give it to a taxpayer completes the change first,
// and while it cannot (a database out of its reach) it refuses, saying which change and why.
TEST_P(TaxpayerUnits, ANumberOfAChangeNotYetCompleteIsGivenOnlyOnceItIs_CompletionExact)
{
    seedTaxpayer(2);
    ASSERT_TRUE(runKilled(S("delete ") + number(2), 1));

    const QString ref = number(2);
    taxpayer::TaxpayerProfile p = taxpayer::TaxpayerProfile::forNewTaxpayer();
    p.name = S("NEW TAXPAYER");
    p.prefix = S("OG");
    p.refNo1 = ref.chopped(2);
    p.refNo2 = ref.right(2).left(1);
    p.refNo3 = ref.right(1);
    for (taxpayer::Address* a : {&p.correspondence, &p.residenceAddress}) {
        a->line1 = S("1 Jalan Duta");
        a->postcode = S("50480");
        a->city = S("Kuala Lumpur");
    }
    // The second workstation does not reach the suite database.
    db::Connection& suite = open(DataSource::Quendaris);
    const QString suiteText = connectionText(DataSource::Quendaris);
    suite.close();
    const store::Answer refused = taxpayer::SaveNewProfile(main(), p);
    ASSERT_EQ(refused.kind(), store::Answer::Kind::Refused);
    EXPECT_EQ(refused.refusal().message,
              S("Reference No. %1 cannot be given yet: a change that names it is not yet stored in every database:\n\n"
                "the delete of taxpayer %1: QUENDARIS is not connected\n\nIt is completed as soon as Movrel Ombri "
                "reaches those databases; try again then.")
                  .arg(ref));
    EXPECT_EQ(count(main(), S("TAXP_PROFILE"), S("TP_NAME = 'NEW TAXPAYER'"), {}), 0);

    // Within its reach, the change is completed and the number given.
    suite.open(suiteText);
    const store::Answer stored = taxpayer::SaveNewProfile(main(), p);
    ASSERT_TRUE(stored.isStored()) << stored.refusal().message.toStdString();
    std::vector<qint64> gone(std::size(kHeld), 0);
    gone.front() = 1;  // the new profile
    gone.back() = 1;   // a partnership's partner rows stay with the partnership
    EXPECT_EQ(held(ref, 2), gone);
    EXPECT_EQ(unitRowsLeft(), 0);
}

// A change killed half-way is completed by the next program that changes the same databases: here
// another workstation deletes the taxpayer under his new number while his rows of the capital
// allowance and suite databases still carry the old one; the change is completed first, and the
// delete finds them all.
TEST_P(TaxpayerUnits, AChangeOfTheSameDatabasesCompletesAChangeLeftHalfWayFirst_CompletionExact)
{
    seedTaxpayer(5);
    ASSERT_TRUE(runKilled(S("renumber %1 %2").arg(number(5), renumbered(5)), 1));
    taxpayer::TaxpayerStores s = stores();
    taxpayer::LeftUndone undone;
    ASSERT_TRUE(taxpayer::DeleteTaxpayer(s, renumbered(5), {}, undone).isStored());
    EXPECT_EQ(unitRowsLeft(), 0);
    const db::InterruptedUnits next = nextStart();
    EXPECT_EQ(next.finished, 0);
    // Nothing of him is left under either number, but his partner rows in the partnership.
    std::vector<qint64> gone(std::size(kHeld), 0);
    gone.back() = 1;
    EXPECT_EQ(held(renumbered(5), 5), gone);
    gone.back() = 0;
    EXPECT_EQ(held(number(5), 5), gone);
}

// A program whose later commit failed (the capital-allowance database out of its reach at that
// moment) goes on: it completes the change before it writes that database again.
TEST_P(TaxpayerUnits, ALaterCommitThatFailedIsCompletedBeforeItsDatabaseIsWrittenAgain_CompletionExact)
{
    const bool server = GetParam() == Engine::PostgreSQL;
    seedTaxpayer(3);
    QString caText = connectionText(DataSource::MovrelCaB);
    db::Connection ca;
    ca.open(server ? caText : QString(caText).replace(S("Timeout=5000"), S("Timeout=100")));
    taxpayer::TaxpayerStores s = stores();
    s.capitalAllowance = &ca;
    {
        FailingCommit failing(server, open(DataSource::MovrelB), ca, caText);
        try {
            taxpayer::LeftUndone undone;
            taxpayer::DeleteTaxpayer(s, number(3), {}, undone);
            ADD_FAILURE() << "the commit did not fail";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(
                e.message().startsWith(S("The change is stored in MOVREL_B, QUENDARIS but not yet in MOVREL_CA_B.")))
                << e.message().toStdString();
        }
    }
    std::vector<qint64> ca3 = held(number(3), 3);
    EXPECT_EQ(std::vector<qint64>(ca3.begin() + 4, ca3.begin() + 7), (std::vector<qint64>{1, 1, 1}));

    // The program goes on and writes the capital-allowance database: the change is completed
    // first, then what it writes is stored.
    ca.insertRow(S("HP"), {{S("HP_REF_NO"), S("999")}});
    std::vector<qint64> gone(std::size(kHeld), 0);
    gone.back() = 1;
    EXPECT_EQ(held(number(3), 3), gone);
    EXPECT_EQ(count(ca, S("HP"), S("HP_REF_NO = '999'"), {}), 1);
    EXPECT_EQ(unitRowsLeft(), 0);
    const db::InterruptedUnits next = nextStart();
    EXPECT_EQ(next.finished, 0);
    EXPECT_TRUE(next.pending.isEmpty()) << next.pending.join(S("; ")).toStdString();
}

// Killed after the journal was cleared and before the marks of the other databases were: the
// next start finds marks of a change that is complete and removes them.
TEST_P(TaxpayerUnits, MarksLeftByAKillAfterTheJournalWentAreRemoved_CompletionExact)
{
    seedTaxpayer(4);
    ASSERT_TRUE(runKilled(S("delete ") + number(4), 0, {{S(kKillTextVar), S("DELETE FROM UNIT_DONE")}}));
    EXPECT_GT(unitRowsLeft(), 0);
    const db::InterruptedUnits next = nextStart();
    EXPECT_EQ(next.finished, 0);
    EXPECT_TRUE(next.pending.isEmpty()) << next.pending.join(S("; ")).toStdString();
    EXPECT_EQ(unitRowsLeft(), 0);
    std::vector<qint64> gone(std::size(kHeld), 0);
    gone.back() = 1;
    EXPECT_EQ(held(number(4), 4), gone);
}

// The change of a partner's number killed after the main database's commit; another workstation
// then saves partnership 9001, whose partner he is, as its window does (the save writes the
// partner rows anew, after those of a later partnership). The completion finds those rows by
// their partnership and partner numbers: 9001's partner follows to the new number, and a newcomer
// given the old one is nobody's partner.
TEST_P(TaxpayerUnits, ARenumberCompletedAfterAPartnershipSaveRewroteItsPartnerRowsReachesThem_OfficeWhole)
{
    seedTaxpayer(6);
    partnership::PartnershipRecord firm;
    firm.profile.name = S("Tan & Lee");
    firm.profile.refNo = S("9001");
    firm.profile.apportionment = S("100");
    partnership::PartnerRow partner;
    partner.no = S("1");
    partner.name = S("Tan Ah Kow");
    partner.prefix = S("OG");
    partner.refNo = number(6);
    partner.share = S("60");
    partnership::PartnerRow other = partner;
    other.no = S("2");
    other.name = S("Lee Mei Ling");
    other.prefix = S("SG");
    other.refNo = S("880001");
    other.share = S("40");
    firm.partners = {partner, other};
    const store::Answer added = partnership::InsertPartnership(open(DataSource::MovrelP), firm);
    ASSERT_TRUE(added.isStored()) << added.refusal().message.toStdString();
    const qint64 firmKey = added.key();
    // A partnership registered after it, whose partners are stored after 9001's.
    partnership::PartnershipRecord later = firm;
    later.profile.refNo = S("9002");
    later.partners = {other};
    ASSERT_TRUE(partnership::InsertPartnership(open(DataSource::MovrelP), later).isStored());

    ASSERT_TRUE(runKilled(S("renumber %1 %2").arg(number(6), renumbered(6)), 1));
    {
        db::Connection workstation;
        workstation.open(connectionText(DataSource::MovrelP));
        const partnership::LoadedPartnership loaded = partnership::LoadPartnership(workstation, firmKey);
        ASSERT_TRUE(loaded.profileFound);
        ASSERT_TRUE(partnership::UpdatePartnership(workstation, loaded.record).isStored());
    }

    const db::InterruptedUnits next = nextStart();
    EXPECT_EQ(next.completed, QStringList{S("the change of Reference No. %1 to %2").arg(number(6), renumbered(6))});
    EXPECT_TRUE(next.notFound.isEmpty()) << next.notFound.join(S("; ")).toStdString();
    db::Connection& p = open(DataSource::MovrelP);
    const auto partnersOf9001 = [&](const QString& ref) {
        return count(p, S("TAXP_PARTNERS"), S("PT_KEY = ? AND PN_REF_NO = ?"), {firmKey, ref});
    };
    EXPECT_EQ(partnersOf9001(renumbered(6)), 1);
    EXPECT_EQ(partnersOf9001(number(6)), 0);
    EXPECT_EQ(partnersOf9001(S("880001")), 1);
    EXPECT_EQ(unitRowsLeft(), 0);
}

// Rows the database moved before the completion (a row another workstation updated, a table the
// embedded engine or the server packed, as VACUUM does): the completion still finds them by their
// keys, and the delete is complete; a later taxpayer of the number inherits none of them.
TEST_P(TaxpayerUnits, ACompletionFindsTheRowsTheDatabaseMovedSinceTheChangeRan_OfficeWhole)
{
    // Rows of another taxpayer ahead of his, which that taxpayer's own change removes meanwhile.
    put(DataSource::MovrelCaB, S("HP"), {{S("HP_REF_NO"), S("B7")}});
    put(DataSource::Quendaris, S("SECURITY_ACCESS_B"), {{S("USERID"), S("CLERK")}, {S("REFERENCENO"), S("B7")}});
    seedTaxpayer(7);
    ASSERT_TRUE(runKilled(S("delete ") + number(7), 1));

    db::Connection& ca = open(DataSource::MovrelCaB);
    db::Connection& suite = open(DataSource::Quendaris);
    ca.execute(S("DELETE FROM HP WHERE HP_REF_NO = 'B7'"));
    suite.execute(S("DELETE FROM SECURITY_ACCESS_B WHERE REFERENCENO = 'B7'"));
    // Another workstation updates the rights of the user (the server writes the rows anew
    // elsewhere); then both tables are packed.
    suite.execute(S("UPDATE SECURITY_ACCESS_B SET FUNCTION1 = 'X' WHERE USERID = 'CLERK'"));
    const bool server = GetParam() == Engine::PostgreSQL;
    ca.execute(server ? S("VACUUM FULL HP") : S("VACUUM"));
    suite.execute(server ? S("VACUUM FULL SECURITY_ACCESS_B") : S("VACUUM"));

    const db::InterruptedUnits next = nextStart();
    EXPECT_EQ(next.completed, QStringList{S("the delete of taxpayer %1").arg(number(7))});
    EXPECT_TRUE(next.notFound.isEmpty()) << next.notFound.join(S("; ")).toStdString();
    EXPECT_EQ(count(ca, S("HP"), S("HP_REF_NO = ?"), {number(7)}), 0);
    EXPECT_EQ(count(suite, S("SECURITY_ACCESS_B"), S("REFERENCENO = ?"), {number(7)}), 0);

    seedTaxpayer(number(7), 307);
    EXPECT_EQ(count(ca, S("HP"), S("HP_REF_NO = ?"), {number(7)}), 1);
    EXPECT_EQ(count(suite, S("SECURITY_ACCESS_B"), S("REFERENCENO = ?"), {number(7)}), 1);
}

// Rows another workstation deleted, or wrote anew under keys of their own, before the completion:
// the completion stores the rest of the change, names those rows by database, table and key, and
// does not say the change is complete.
TEST_P(TaxpayerUnits, RowsGoneBeforeTheCompletionAreNamedAndTheChangeIsNotSaidComplete_OfficeWhole)
{
    seedTaxpayer(8);
    db::Connection& ca = open(DataSource::MovrelCaB);
    db::Connection& suite = open(DataSource::Quendaris);
    const QString hpKey = ca.scalar(S("SELECT HP_ROW_KEY FROM HP WHERE HP_REF_NO = ?"), {number(8)}).toString();
    const QString rightKey =
        suite.scalar(S("SELECT SA_ROW_KEY FROM SECURITY_ACCESS_B WHERE REFERENCENO = ?"), {number(8)}).toString();
    ASSERT_TRUE(runKilled(S("renumber %1 %2").arg(number(8), renumbered(8)), 1));

    ca.execute(S("DELETE FROM HP WHERE HP_REF_NO = ?"), {number(8)});
    // The suite saves the user's rights: his rows deleted and written again, the engine numbering them.
    suite.execute(S("DELETE FROM SECURITY_ACCESS_B WHERE USERID = 'CLERK'"));
    suite.insertRow(S("SECURITY_ACCESS_B"), {{S("USERID"), S("CLERK")}, {S("MODE"), S("P")}, {S("REFERENCENO"), number(8)}});

    const db::InterruptedUnits next = nextStart();
    EXPECT_TRUE(next.completed.isEmpty()) << next.completed.join(S("; ")).toStdString();
    EXPECT_EQ(next.finished, 0);
    const QString change = S("the change of Reference No. %1 to %2").arg(number(8), renumbered(8));
    EXPECT_EQ(next.notFound,
              (QStringList{S("%1: MOVREL_CA_B: HP: the row with HP_ROW_KEY = %2 is no longer as the change found it")
                               .arg(change, hpKey),
                           S("%1: QUENDARIS: SECURITY_ACCESS_B: the row with SA_ROW_KEY = %2 is no longer as the "
                             "change found it")
                               .arg(change, rightKey)}));
    EXPECT_TRUE(next.pending.isEmpty()) << next.pending.join(S("; ")).toStdString();
    EXPECT_EQ(unitRowsLeft(), 0);
    // The rest of the change is stored: his asset records and partner rows carry the new number.
    EXPECT_EQ(count(ca, S("CA"), S("CA_REF_NO = ?"), {renumbered(8)}), 1);
    EXPECT_EQ(count(open(DataSource::MovrelP), S("TAXP_PARTNERS"), S("PN_REF_NO = ?"), {renumbered(8)}), 1);
    // The rights row written anew is left as it is.
    EXPECT_EQ(count(suite, S("SECURITY_ACCESS_B"), S("REFERENCENO = ?"), {number(8)}), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, TaxpayerUnits, MOVREL_ENGINES);

// --- a partnership's number, a business code ----------------------------------------------------

class OtherUnits : public AllOrNothing {};


TEST_P(OtherUnits, APartnershipRenumberingKilledBetweenCommitsIsWholeAtTheNextStart_AllOrNothing)
{
    sources_ = {DataSource::MovrelP, DataSource::MovrelCaP, DataSource::Quendaris};
    auto holding = [&](const QString& ref) {
        std::vector<qint64> out;
        for (DataSource ds : {DataSource::MovrelP, DataSource::MovrelCaP, DataSource::Quendaris})
            for (const partnership::ReferenceColumn& c : partnership::ReferenceColumns())
                if (c.source == ds && (c.table == S("TAXP_PROFILE") || c.table == S("CA") || c.table == S("HP") ||
                                       c.table == S("SECURITY_ACCESS_B")))
                    out.push_back(count(open(ds), c.table, c.column + S(" = ?"), {ref}));
        return out;
    };
    const std::vector<qint64> all = {1, 1, 1, 1};
    const std::vector<qint64> none = {0, 0, 0, 0};
    const int points = atEveryBoundary(
        [&](int point) {
            const QString ref = S("10") + QString::number(point);
            put(DataSource::MovrelP, S("TAXP_PROFILE"), {{S("PT_REF_NO"), ref}, {S("PT_NAME"), S("Lim & Tan")}});
            put(DataSource::MovrelCaP, S("CA"), {{S("CA_REF_NO"), ref}});
            put(DataSource::MovrelCaP, S("HP"), {{S("HP_REF_NO"), ref}});
            put(DataSource::Quendaris, S("SECURITY_ACCESS_B"), {{S("USERID"), S("CLERK")}, {S("REFERENCENO"), ref}});
            return S("partnership %1 %2").arg(ref, S("20") + QString::number(point));
        },
        [&](int point, bool stored) {
            EXPECT_EQ(holding(S("10") + QString::number(point)), stored ? none : all);
            EXPECT_EQ(holding(S("20") + QString::number(point)), stored ? all : none);
        });
    // Partnership, its capital allowance and the suite: three commits, then the journal.
    EXPECT_EQ(points, 4);
}

// A killed business-code edit; and a database that is not connected at the next start keeps its
// part waiting, said so, until a start that reaches it.
TEST_P(OtherUnits, ABusinessCodeEditKilledBetweenCommitsIsWholeAtTheNextStart_AllOrNothing)
{
    sources_ = {DataSource::MovrelB, DataSource::MovrelP};
    auto codes = [&](int point) {
        const QString old = S("C%1").arg(point);
        const QString now = S("N%1").arg(point);
        return std::vector<qint64>{count(open(DataSource::MovrelB), S("BUSINESS"), S("BS_CODE = ?"), {old}),
                                   count(open(DataSource::MovrelB), S("BUSINESS_SOURCE"), S("BC_CODE = ?"), {old}),
                                   count(open(DataSource::MovrelP), S("TAXP_PSOURCE"), S("PS_CODE = ?"), {old}),
                                   count(open(DataSource::MovrelB), S("BUSINESS"), S("BS_CODE = ?"), {now}),
                                   count(open(DataSource::MovrelB), S("BUSINESS_SOURCE"), S("BC_CODE = ?"), {now}),
                                   count(open(DataSource::MovrelP), S("TAXP_PSOURCE"), S("PS_CODE = ?"), {now})};
    };
    const int points = atEveryBoundary(
        [&](int point) {
            const QString old = S("C%1").arg(point);
            put(DataSource::MovrelB, S("BUSINESS"), {{S("BS_CODE"), old}});
            put(DataSource::MovrelB, S("BUSINESS_SOURCE"), {{S("BC_KEY"), S("7701001")}, {S("BC_CODE"), old}});
            put(DataSource::MovrelP, S("TAXP_PSOURCE"), {{S("PS_REF_NO"), S("1001")}, {S("PS_CODE"), old}});
            return S("business-code %1 N%2").arg(old).arg(point);
        },
        [&](int point, bool stored) {
            EXPECT_EQ(codes(point), stored ? (std::vector<qint64>{0, 0, 0, 1, 1, 1}) : (std::vector<qint64>{1, 1, 1, 0, 0, 0}));
        });
    EXPECT_EQ(points, 3);

    // Killed after the main database's commit; the partnership database is not connected at the
    // next start.
    put(DataSource::MovrelB, S("BUSINESS"), {{S("BS_CODE"), S("C9")}});
    put(DataSource::MovrelP, S("TAXP_PSOURCE"), {{S("PS_REF_NO"), S("1001")}, {S("PS_CODE"), S("C9")}});
    ASSERT_TRUE(runKilled(S("business-code C9 N9"), 1));
    db::InterruptedUnits next = db::finishInterruptedUnits({&open(DataSource::MovrelB)});
    EXPECT_EQ(next.finished, 0);
    EXPECT_EQ(next.pending, QStringList{S("the change of business code C9 to N9: MOVREL_P is not connected")});
    EXPECT_EQ(count(open(DataSource::MovrelP), S("TAXP_PSOURCE"), S("PS_CODE = ?"), {S("C9")}), 1);
    next = nextStart();
    EXPECT_EQ(next.finished, 1);
    EXPECT_EQ(next.completed, QStringList{S("the change of business code C9 to N9")});
    EXPECT_TRUE(next.pending.isEmpty());
    EXPECT_EQ(count(open(DataSource::MovrelP), S("TAXP_PSOURCE"), S("PS_CODE = ?"), {S("N9")}), 1);
    EXPECT_EQ(unitRowsLeft(), 0);
}

// The business code's and the partnership number's changes killed before each of their writes in
// turn (the first, the second, the fourth, ...): whole or not at all at the next start.
TEST_P(OtherUnits, ChangesOfSeveralDatabasesKilledAtEveryWriteAreWholeAtTheNextStart_CompletionExact)
{
    sources_ = {DataSource::MovrelB, DataSource::MovrelP, DataSource::MovrelCaP, DataSource::Quendaris};
    const int codeRuns = atWrites(
        [&](int run) {
            const QString old = S("W%1").arg(run);
            put(DataSource::MovrelB, S("BUSINESS"), {{S("BS_CODE"), old}});
            put(DataSource::MovrelB, S("BUSINESS_SOURCE"), {{S("BC_KEY"), S("7701001")}, {S("BC_CODE"), old}});
            put(DataSource::MovrelP, S("TAXP_PSOURCE"), {{S("PS_REF_NO"), S("1001")}, {S("PS_CODE"), old}});
            return S("business-code %1 X%2").arg(old).arg(run);
        },
        [&](int run, bool stored) {
            const QString old = S("W%1").arg(run), now = S("X%1").arg(run);
            EXPECT_EQ(count(open(DataSource::MovrelP), S("TAXP_PSOURCE"), S("PS_CODE = ?"), {stored ? now : old}), 1);
            EXPECT_EQ(count(open(DataSource::MovrelB), S("BUSINESS_SOURCE"), S("BC_CODE = ?"), {stored ? now : old}),
                      1);
            EXPECT_EQ(count(open(DataSource::MovrelB), S("BUSINESS"), S("BS_CODE = ?"), {stored ? old : now}), 0);
        });
    EXPECT_GT(codeRuns, 2);
    const int partnershipRuns = atWrites(
        [&](int run) {
            const QString ref = S("30") + QString::number(run);
            put(DataSource::MovrelP, S("TAXP_PROFILE"), {{S("PT_REF_NO"), ref}, {S("PT_NAME"), S("Lim & Tan")}});
            put(DataSource::MovrelCaP, S("HP"), {{S("HP_REF_NO"), ref}});
            put(DataSource::Quendaris, S("SECURITY_ACCESS_B"), {{S("USERID"), S("CLERK")}, {S("REFERENCENO"), ref}});
            return S("partnership %1 %2").arg(ref, S("40") + QString::number(run));
        },
        [&](int run, bool stored) {
            const QString ref = (stored ? S("40") : S("30")) + QString::number(run);
            EXPECT_EQ(count(open(DataSource::MovrelP), S("TAXP_PROFILE"), S("PT_REF_NO = ?"), {ref}), 1);
            EXPECT_EQ(count(open(DataSource::MovrelCaP), S("HP"), S("HP_REF_NO = ?"), {ref}), 1);
            EXPECT_EQ(count(open(DataSource::Quendaris), S("SECURITY_ACCESS_B"), S("REFERENCENO = ?"), {ref}), 1);
        });
    EXPECT_GT(partnershipRuns, 2);
}

// A change names every row it changes outside its first database by the row's key: one that
// would change rows of a table without a key is refused, and stores nothing anywhere.
TEST_P(OtherUnits, AChangeThatWouldWriteRowsOfATableWithoutAKeyStoresNothing)
{
    sources_ = {DataSource::MovrelB, DataSource::MovrelCaB};
    db::Connection& main = open(DataSource::MovrelB);
    db::Connection& ca = open(DataSource::MovrelCaB);
    ca.execute(S("CREATE TABLE T_NOKEY (REF VARCHAR(10))"));
    ca.execute(S("INSERT INTO T_NOKEY (REF) VALUES ('R1')"));
    try {
        db::TransactionGroup unit;
        unit.join(main, S("MOVREL_B")).insertRow(S("SECURITY_ACCESS"), {{S("USERID"), S("K1")}});
        unit.join(ca, S("MOVREL_CA_B")).execute(S("UPDATE T_NOKEY SET REF = 'R2' WHERE REF = ?"), {S("R1")});
        unit.commitAll();
        ADD_FAILURE() << "stored";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith(S("The table T_NOKEY has no key of its own"))) << e.message().toStdString();
    }
    EXPECT_EQ(count(main, S("SECURITY_ACCESS"), S("USERID = 'K1'"), {}), 0);
    EXPECT_EQ(count(ca, S("T_NOKEY"), S("REF = 'R1'"), {}), 1);
    EXPECT_EQ(unitRowsLeft(), 0);
}

// Rows inserted in three databases: whatever the kill point, each is there once or nowhere, so a
// part is never stored twice (by its own commit and again from the journal).
TEST_P(OtherUnits, InsertsKilledBetweenCommitsAreStoredOnce_AllOrNothing)
{
    sources_ = {DataSource::MovrelB, DataSource::MovrelCaB, DataSource::Quendaris};
    auto rows = [&](const QString& id) {
        return std::vector<qint64>{count(open(DataSource::MovrelB), S("SECURITY_ACCESS"), S("USERID = ?"), {id}),
                                   count(open(DataSource::MovrelCaB), S("HP"), S("HP_REF_NO = ?"), {id}),
                                   count(open(DataSource::Quendaris), S("SECURITY_ACCESS_B"), S("USERID = ?"), {id})};
    };
    const int points = atEveryBoundary([&](int point) { return S("inserts U%1").arg(point); },
                                       [&](int point, bool stored) {
                                           EXPECT_EQ(rows(S("U%1").arg(point)),
                                                     std::vector<qint64>(3, stored ? 1 : 0));
                                       });
    EXPECT_EQ(points, 4);
}

// A database whose commit fails in the running program is given its part again at once. When that
// fails too, the error says where the change is stored and how the rest follows; the next start
// stores it, once.
TEST_P(OtherUnits, ACommitThatFailsIsCompletedAtTheNextStart_AllOrNothing)
{
    sources_ = {DataSource::MovrelB, DataSource::MovrelCaB};
    const bool server = GetParam() == Engine::PostgreSQL;
    auto quick = [&](DataSource ds) {
        QString text = connectionText(ds);
        return server ? text : text.replace(S("Timeout=5000"), S("Timeout=100"));
    };
    db::Connection main;
    main.open(quick(DataSource::MovrelB));
    db::Connection ca;
    ca.open(quick(DataSource::MovrelCaB));

    FailingCommit failing(server, open(DataSource::MovrelB), ca, connectionText(DataSource::MovrelCaB));
    try {
        db::TransactionGroup unit;
        unit.join(main, S("MOVREL_B")).insertRow(S("SECURITY_ACCESS"), {{S("USERID"), S("F1")}});
        unit.join(ca, S("MOVREL_CA_B")).insertRow(S("HP"), {{S("HP_REF_NO"), S("F1")}});
        unit.commitAll();
        ADD_FAILURE() << "the commit did not fail";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(
            e.message().startsWith(S("The change is stored in MOVREL_B but not yet in MOVREL_CA_B. Movrel Ombri "
                                     "completes it before it saves anything more to that database, or the "
                                     "next time it starts")))
            << e.message().toStdString();
    }
    failing.end();
    EXPECT_EQ(count(open(DataSource::MovrelB), S("SECURITY_ACCESS"), S("USERID = 'F1'"), {}), 1);
    EXPECT_EQ(count(open(DataSource::MovrelCaB), S("HP"), S("HP_REF_NO = 'F1'"), {}), 0);

    const db::InterruptedUnits next = db::finishInterruptedUnits({&main, &ca});
    EXPECT_EQ(next.finished, 1);
    EXPECT_TRUE(next.pending.isEmpty()) << next.pending.join(S("; ")).toStdString();
    EXPECT_EQ(count(open(DataSource::MovrelCaB), S("HP"), S("HP_REF_NO = 'F1'"), {}), 1);
    EXPECT_EQ(unitRowsLeft(), 0);
}

// A change begun within another on the same database is part of it: its databases commit with
// the outer change, and left unfinished it stores nothing of the outer change either.
TEST_P(OtherUnits, AnInnerChangeIsPartOfTheOuterOne_AllOrNothing)
{
    sources_ = {DataSource::MovrelB, DataSource::Quendaris};
    db::Connection& main = open(DataSource::MovrelB);
    db::Connection& suite = open(DataSource::Quendaris);
    for (const bool finished : {true, false}) {
        const QString id = finished ? S("IN1") : S("IN2");
        try {
            db::TransactionGroup outer;
            outer.join(main, S("MOVREL_B")).insertRow(S("SECURITY_ACCESS"), {{S("USERID"), id}});
            {
                db::TransactionGroup inner;
                inner.join(main, S("MOVREL_B"));
                inner.join(suite, S("QUENDARIS")).insertRow(S("SECURITY_ACCESS_B"), {{S("USERID"), id}});
                if (finished)
                    inner.commitAll();
            }
            EXPECT_TRUE(outer.joined(suite));
            outer.commitAll();
            EXPECT_TRUE(finished);
        } catch (const db::DbError& e) {
            EXPECT_FALSE(finished) << e.description().toStdString();
        }
        const qint64 n = finished ? 1 : 0;
        EXPECT_EQ(count(main, S("SECURITY_ACCESS"), S("USERID = ?"), {id}), n);
        EXPECT_EQ(count(suite, S("SECURITY_ACCESS_B"), S("USERID = ?"), {id}), n);
    }
    // A change begun after another has committed, while that one is still in scope, is one of
    // its own.
    {
        db::TransactionGroup first;
        first.join(main, S("MOVREL_B")).insertRow(S("SECURITY_ACCESS"), {{S("USERID"), S("IN3")}});
        first.commitAll();
        db::TransactionGroup second;
        second.join(main, S("MOVREL_B")).insertRow(S("SECURITY_ACCESS"), {{S("USERID"), S("IN4")}});
        second.join(suite, S("QUENDARIS")).insertRow(S("SECURITY_ACCESS_B"), {{S("USERID"), S("IN4")}});
        second.commitAll();
    }
    EXPECT_EQ(count(main, S("SECURITY_ACCESS"), S("USERID IN ('IN3', 'IN4')"), {}), 2);
    EXPECT_EQ(count(suite, S("SECURITY_ACCESS_B"), S("USERID = 'IN4'"), {}), 1);
    EXPECT_EQ(unitRowsLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, OtherUnits, MOVREL_ENGINES);

// --- a capital-allowance save and the recomputation it starts -----------------------------------

// Each save of a balance brought forward, an addition or a disposal, and the import of a workbook
// of balances, changes the taxpayer's capital allowance and so the computation it recomputes. The
// rows and the computation are one commit of the main database: killed at it, the next start
// finds neither; past it, both. A computation never lags behind the rows that reports and forms
// print beside it.
class CapitalAllowanceUnits : public AllOrNothing {
protected:
    CapitalAllowanceUnits() { sources_ = {DataSource::MovrelB, DataSource::MovrelCaB}; }

    void SetUp() override
    {
        AllOrNothing::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The computation reads the scale of tax of its year from the program folder.
        programFolder_ = path(S("program"));
        ASSERT_TRUE(QDir().mkpath(programFolder_));
        ASSERT_TRUE(QFile::copy(setup::shippedDataFolder() + S("/TaxSchedule.txt"), programFolder_ + S("/TaxSchedule.txt")));
        files::setProgramFolder(programFolder_);

        // Taxpayer 100 with one business, source 1-1, whose adjusted income of 2009 is 50,000.
        db::Connection& m = main();
        const QString ref = S(kCaRef);
        put(DataSource::MovrelB, S("TAXP_PROFILE"),
            {{S("TP_REF_NO_PREFIX"), S("SG")}, {S("TP_REF_NO1"), ref}, {S("TP_REF_NO2"), S("")}, {S("TP_REF_NO3"), S("")},
             {S("TP_NAME"), S("Tan Ah Kow")}, {S("TP_FILE_NO"), S("F100")}, {S("TP_NONRESIDENT"), S("No")},
             {S("TP_GENDER"), S("1")}, {S("TP_STATUS"), S("1")}, {S("TP_TYPE_ASSESSMENT"), S("2")},
             {S("TP_ASSESSMENTON"), S("0")}});
        for (const char* ya : {"2007", "2008", "2009"})
            put(DataSource::MovrelB, S("BUSINESS_SOURCE"),
                {{S("BC_KEY"), ref}, {S("BC_YA"), S(ya)}, {S("BC_COMPANY"), S("1")}, {S("BC_SOURCENO"), 1},
                 {S("BC_CODE"), S("B01")}, {S("BC_TYPE"), S("Trading")}});
        put(DataSource::MovrelB, S("CA_CATEGORY"), {{S("CA_CODE"), S("C1")}, {S("CA_CATEGORY"), S("Machinery")}});
        db::Row adjusted{{S("ADJ_YA"), S("2009")}, {S("ADJ_PREFIX"), S("SG")}, {S("ADJ_REF_NO"), ref},
                         {S("ADJ_BUSINESS"), S("1-1")}, {S("ADJ_02"), S("1")}, {S("ADJ_INCOME_LOSS"), S("50,000")}};
        // Every other figure as the adjusted-income window stores it: 0.
        for (const schema::Column& c : schema::registry().find(DataSource::MovrelB, S("INCOME_ADJUSTED"))->columns)
            if ((c.type == S("TEXT") || c.type == S("VARCHAR(25)")) && c.name != S("ADJ_INCOME_LOSS"))
                adjusted.push_back({c.name, S("0")});
        m.insertWithNewKey(S("INCOME_ADJUSTED"), S("ADJ_KEY"), adjusted);
        computation::ComputationContext ctx(m);
        ctx.capitalAllowance = &open(DataSource::MovrelCaB);
        computation::UpdateComputation(ctx, S("2009"), S("SG"), ref, S("F100"), S("Tan Ah Kow"), QString());
    }

    // The statutory income from business that the computation of 2009 holds.
    QString business()
    {
        return main().scalar(S("SELECT TC_BUSINESS FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = '2009'"),
                             {S(kCaRef)})
            .toString();
    }

    // Every row the saves and the recomputation write: the allowance tables, the adjusted income
    // whose allowance figures the recomputation fills in, and the computation.
    std::vector<QStringList> written()
    {
        std::vector<QStringList> out;
        for (const char* table : {"CA_OPENING", "CA_TWDV_BALANCE", "CA_TWDV_AA", "CA_ADDITION", "CA_TWDV_ADDITION",
                                  "CA_TWDV_IA", "CA_DISPOSAL", "CA_TWDV_DISPOSAL", "INCOME_ADJUSTED", "TAX_COMPUTATION"})
            out.push_back(taxpayer_test::snapshot(main(), S(table), S("1 = 1"), {}));
        return out;
    }
};

TEST_P(CapitalAllowanceUnits, ASaveKilledAtItsCommitLeavesTheComputationAsItWas_AllOrNothing)
{
    // A workbook of one balance to import: the plant of the first save once more.
    const QString book = path(S("opening.xlsx"));
    {
        workbook::Workbook wb = capital_allowances::NewOpeningWorkbook();
        capital_allowances::WriteOpeningRows(wb, {{S(""), S("SG"), S(kCaRef), S("2007"), S("1-1"), S("20"), S("2009"),
                                                   S("Lathe"), S("C1"), S("0"), S("10,000.00"), S("10,000.00"),
                                                   S("10,000.00"), S("10,000.00")}});
        wb.saveAs(book);
    }
    // Statutory income from business of 2009: the adjusted income of 50,000 less the year's
    // allowances, plus a balancing charge or less a balancing allowance (worked out below).
    struct Step {
        const char* save;
        const char* business;
    };
    const Step steps[] = {
        // Plant bought in 2007 at 10,000: annual allowance 20%, 2,000.
        {"opening-add", "48,000"},
        // Its cost amended to 5,000: 1,000.
        {"opening-edit", "49,000"},
        // A lorry bought in 2009 at 10,000: initial 20% and annual 20%, 4,000 more.
        {"addition-add", "45,000"},
        // Its cost amended to 5,000: 2,000 with the plant's 1,000.
        {"addition-edit", "47,000"},
        // The plant sold in 2009 for 3,500 against its value of 3,000 (5,000 less the allowances of
        // 2007 and 2008): no annual allowance in the year of its disposal, a balancing charge of 500
        // (50,000 + 500 - 2,000).
        {"disposal-add", "48,500"},
        // Sold for 2,500 instead: a balancing allowance of 500 (50,000 - 2,000 - 500).
        {"disposal-edit", "47,500"},
        // No sale: the plant's 1,000 again with the lorry's 2,000.
        {"disposal-delete", "47,000"},
        {"addition-delete", "49,000"},
        {"opening-delete", "50,000"},
        {"import", "48,000"},
    };
    ASSERT_EQ(business(), S("50,000"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.save);
        storedByOneCommit(S("ca %1 %2").arg(QLatin1String(step.save), book), [&] { return written(); });
        EXPECT_EQ(business(), S(step.business));
        if (HasFailure())
            break;
    }
    EXPECT_EQ(unitRowsLeft(), 0);
}

// A profit and loss account's save posts its figures to the adjusted income, re-saves the adjusted
// income and recomputes the computation; an addition's save recomputes it too. Killed before any
// of their writes, the next start finds each save whole or not at all.
TEST_P(CapitalAllowanceUnits, SavesKilledAtEveryWriteAreWholeOrNotAtAll_CompletionExact)
{
    // Statutory income from business of 2009 after each save: the account's net profit becomes
    // the adjusted income, less the year's allowances.
    const struct {
        const char* save;
        const char* business;
    } steps[] = {
        {"pl new", "60,000"},   // sales 80,000 less salaries 20,000
        {"pl edit", "70,000"},  // sales 90,000
        // The account gone, the adjusted income keeps the figure it was last saved with.
        {"pl delete", "70,000"},
        // A lorry bought in 2009 at 10,000: initial 20% and annual 20%, 4,000.
        {"ca addition-add", "66,000"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.save);
        storedByOneCommitAtEveryWrite(S(step.save), [&] { return everyRow(DataSource::MovrelB); });
        EXPECT_EQ(business(), S(step.business));
        if (HasFailure())
            break;
    }
    EXPECT_EQ(count(main(), S("PROFIT_LOSS_ACCOUNT"), S("1 = 1"), {}), 0);
    EXPECT_EQ(unitRowsLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CapitalAllowanceUnits, MOVREL_ENGINES);

// --- the year end, the link to partnership, the partnership upgrade, a reload of a code list ----

// Each of these writes one database, in one commit: killed at it, the next start finds that
// database as it was, every row of it; past it, the whole change.
class OneCommitUnits : public CapitalAllowanceUnits {
protected:
    OneCommitUnits() { sources_.push_back(DataSource::MovrelP); }

    db::Connection& partnershipDb() { return open(DataSource::MovrelP); }

    // Partnership 1234567801 of taxpayer 100 (60 per cent) and of taxpayer 2002, with its
    // business of 2009: an adjusted income of 10,000, a balancing charge of 500 and capital
    // allowances of 2,500, which its Form P shares out in the partners' CP30 rows.
    void addPartnership()
    {
        partnership::PartnershipRecord r;
        r.profile.name = S("Lim & Tan Trading");
        r.profile.refNo = S("1234567801");
        r.profile.registerNo = S("REG-1234");
        r.profile.apportionment = S("100");
        partnership::SourceRow source;
        source.no = source.sourceNo = S("1");
        source.year = S("2009");
        source.refNo = r.profile.refNo;
        source.code = S("46100");
        source.type = S("Wholesale");
        source.regNo = r.profile.registerNo;
        source.name = r.profile.name;
        r.sources = {source};
        for (const auto& [no, ref, share] : {std::tuple{"1", kCaRef, "60"}, std::tuple{"2", "2002", "40"}}) {
            partnership::PartnerRow n;
            n.no = S(no);
            n.name = S("Partner ") + n.no;
            n.prefix = S("SG");
            n.refNo = S(ref);
            n.share = S(share);
            r.partners.push_back(n);
        }
        ASSERT_TRUE(partnership::InsertPartnership(partnershipDb(), r));
        formp::FormPRecord f;
        f.refNo = r.profile.refNo;
        f.ya = S("2009");
        formp::BusinessLine b;
        b.type = S("Yes");
        b.pioneer = S("0");
        b.refNo = r.profile.refNo;
        b.sourceNo = S("1");
        b.incomeLoss = S("10,000");
        b.balancingCharge = S("500");
        b.balancingAllowance = S("2,500");
        b.benefitTotal = b.allowance7A = b.exportAllowance = S("0");
        b.benefits.fill(S("0"));
        f.business = {b};
        ASSERT_TRUE(formp::SaveNewFormP(partnershipDb(), f));
    }

    QString computed(const char* column, const char* ya)
    {
        return main()
            .scalar(S("SELECT %1 FROM TAX_COMPUTATION WHERE TC_REF_NO = ? AND TC_YA = ?").arg(S(column)),
                    {S(kCaRef), S(ya)})
            .toString();
    }
};

// The year end of 2009 carries the sources into 2010, adds the year and works out its
// computation: all in one commit of the main database.
TEST_P(OneCommitUnits, AYearEndKilledAtItsCommitLeavesTheDatabaseAsItWas_AllOrNothing)
{
    storedByOneCommit(S("yearend %1 2009").arg(S(kCaRef)), [&] { return everyRow(DataSource::MovrelB); });
    EXPECT_EQ(count(main(), S("BUSINESS_SOURCE"), S("BC_KEY = ? AND BC_YA = '2010'"), {S(kCaRef)}), 1);
    EXPECT_EQ(count(main(), S("YEAR_ASSESSMENT"), S("TRIM(YA) = '2010'"), {}), 1);
    EXPECT_EQ(count(main(), S("TAX_COMPUTATION"), S("TC_REF_NO = ? AND TC_YA = '2010'"), {S(kCaRef)}), 1);
    // The year that was carried is as it was.
    EXPECT_EQ(business(), S("50,000"));
    EXPECT_EQ(unitRowsLeft(), 0);
}

// The year end of the whole office, three taxpayers to a commit, killed at each commit: the
// taxpayers of the groups committed before the kill are carried whole (their business source,
// employment and computation of 2010), every other is as he was, none carried in part.
TEST_P(OneCommitUnits, AnOfficeYearEndKilledAtEachCommitKeepsEveryTaxpayerWhole_AllOrNothing)
{
    QStringList refs{S(kCaRef)};
    db::Connection& m = main();
    for (int t = 101; t <= 106; ++t) {
        const QString ref = QString::number(t);
        refs << ref;
        put(DataSource::MovrelB, S("TAXP_PROFILE"),
            {{S("TP_REF_NO_PREFIX"), S("SG")},
             {S("TP_REF_NO1"), ref},
             {S("TP_REF_NO2"), S("")},
             {S("TP_REF_NO3"), S("")},
             {S("TP_NAME"), S("Taxpayer ") + ref},
             {S("TP_NONRESIDENT"), S("No")}});
        put(DataSource::MovrelB, S("BUSINESS_SOURCE"),
            {{S("BC_KEY"), ref}, {S("BC_YA"), S("2009")}, {S("BC_COMPANY"), S("1")}, {S("BC_SOURCENO"), 1}});
        put(DataSource::MovrelB, S("TAXP_EMPLOYMENT"),
            {{S("EM_PREFIX"), S("SG")}, {S("EM_KEY"), ref}, {S("EM_YA"), S("2009")}, {S("EM_SOURCENO"), 1}});
        m.insertWithNewKey(S("INCOME_EMPLOYMENT"), S("EI_KEY"),
                           {{S("EI_KEY"), QVariant()},
                            {S("EI_YA"), S("2009")},
                            {S("EI_REF_PREFIX"), S("SG")},
                            {S("EI_REF_NO"), ref},
                            {S("EI_SOURCE_NO"), 1},
                            {S("EI_GROSS"), S("30,000")},
                            {S("EI_STATUTORY_INCOME"), S("30,000")}});
        computation::ComputationContext ctx(m);
        ctx.capitalAllowance = &open(DataSource::MovrelCaB);
        computation::UpdateComputation(ctx, S("2009"), S("SG"), ref, S("F") + ref, S("Taxpayer ") + ref, QString());
    }
    // Which taxpayers hold the next year's rows of each kind the run writes.
    const auto carried = [&](const char* table, const char* ref, const char* ya) {
        QStringList out;
        for (const QString& r : refs)
            if (count(m, S(table), QStringLiteral("%1 = ? AND %2 = '2010'").arg(S(ref), S(ya)), {r}) > 0)
                out << r;
        return out;
    };
    int point = 0;
    for (;; ++point) {
        SCOPED_TRACE("kill point " + std::to_string(point));
        const bool killed = runKilled(S("office-yearend 2009 3"), point);
        const QStringList sources = carried("BUSINESS_SOURCE", "BC_KEY", "BC_YA");
        // Each kill point lets one more group through (the groups before it were committed by
        // the earlier runs as well): the first three taxpayers for each commit made.
        EXPECT_EQ(sources, killed ? refs.mid(0, 3 * point) : refs);
        // Taxpayer 100 has no employment to carry.
        QStringList employed = sources;
        employed.removeAll(S(kCaRef));
        EXPECT_EQ(carried("INCOME_EMPLOYMENT", "EI_REF_NO", "EI_YA"), employed);
        EXPECT_EQ(carried("TAXP_EMPLOYMENT", "EM_KEY", "EM_YA"), employed);
        EXPECT_EQ(carried("TAX_COMPUTATION", "TC_REF_NO", "TC_YA"), sources);
        if (!killed || point > 4 || HasFailure())
            break;
    }
    EXPECT_EQ(point, 3) << "three commits: two groups of three and the last taxpayer";
    // The year that was carried is as it was.
    EXPECT_EQ(business(), S("50,000"));
}

// The link carries the partner's CP30 share into his partnership source and income of 2009 and
// works out his computation again, in one commit of the main database.
TEST_P(OneCommitUnits, ALinkKilledAtItsCommitLeavesTheDatabaseAsItWas_AllOrNothing)
{
    addPartnership();
    if (HasFatalFailure())
        return;
    const QString before = computed("TC_PARTNERSHIP", "2009");
    storedByOneCommit(S("link %1").arg(S(kCaRef)), [&] { return everyRow(DataSource::MovrelB); });
    EXPECT_NE(before, S("4,800"));
    EXPECT_EQ(count(main(), S("INCOME_PARTNERSHIP"), S("PN_REF_NO = ? AND PN_YA = '2009'"), {S(kCaRef)}), 1);
    // 60% of the adjusted income of 10,000 and of the balancing charge of 500, less 60% of the
    // allowances of 2,500: 6,000 + 300 - 1,500.
    EXPECT_EQ(computed("TC_PARTNERSHIP", "2009"), S("4,800"));
    EXPECT_EQ(unitRowsLeft(), 0);
}

TEST_P(OneCommitUnits, ALinkKilledAtEveryWriteLeavesTheDatabaseAsItWas_CompletionExact)
{
    addPartnership();
    if (HasFatalFailure())
        return;
    storedByOneCommitAtEveryWrite(S("link %1").arg(S(kCaRef)), [&] { return everyRow(DataSource::MovrelB); });
    EXPECT_EQ(computed("TC_PARTNERSHIP", "2009"), S("4,800"));
    EXPECT_EQ(unitRowsLeft(), 0);
}

// The upgrade of a partnership database made before the detail lines of the component's items
// were linked to their item: the links, the lines dropped that belong to no item, in one commit.
TEST_P(OneCommitUnits, APartnershipUpgradeKilledAtItsCommitLeavesTheDatabaseAsItWas_AllOrNothing)
{
    db::Connection& p = partnershipDb();
    schema::Table older = *schema::registry().find(DataSource::MovrelP, S("COGS_ITEM_DETAIL"));
    older.foreignKeys.clear();
    p.execute(S("DROP TABLE COGS_ITEM_DETAIL"));
    p.execute(schema::createTableSql(older));
    p.insertRow(S("COGS_ITEM"), {{S("COGSI_KEY"), 1}});
    p.insertRow(S("COGS_ITEM_DETAIL"), {{S("COGSID_KEY"), 11}, {S("COGSI_KEY"), 1}});
    p.insertRow(S("COGS_ITEM_DETAIL"), {{S("COGSID_KEY"), 19}, {S("COGSI_KEY"), 7}});  // of no item
    ASSERT_FALSE(upgrade::isPartnershipCurrent(p));
    const auto structure = [&] {
        std::vector<QStringList> out = everyRow(DataSource::MovrelP);
        out.push_back(db::foreignKeys(open(DataSource::MovrelP)).value(S("COGS_ITEM_DETAIL")));
        return out;
    };
    const std::vector<QStringList> before = structure();
    ASSERT_TRUE(runKilled(S("partnership-upgrade"), 0));
    EXPECT_EQ(nextStart().finished, 0);
    EXPECT_EQ(structure(), before);
    EXPECT_FALSE(upgrade::isPartnershipCurrent(p));
    // Past its commit the embedded engine's links are asked for again on the connection, which
    // stores nothing: killed there, the upgrade is whole.
    runKilled(S("partnership-upgrade"), 1);
    EXPECT_TRUE(upgrade::isPartnershipCurrent(p));
    EXPECT_EQ(count(p, S("COGS_ITEM_DETAIL"), S("1 = 1"), {}), 1);
    p.execute(S("DELETE FROM COGS_ITEM WHERE COGSI_KEY = 1"));
    EXPECT_EQ(count(p, S("COGS_ITEM_DETAIL"), S("1 = 1"), {}), 0);
    EXPECT_EQ(unitRowsLeft(), 0);
}

// A reload of the business codes from the program folder's list replaces the table whole.
TEST_P(OneCommitUnits, AReloadOfACodeListKilledAtItsCommitLeavesTheTableAsItWas_AllOrNothing)
{
    ASSERT_TRUE(
        QFile::copy(setup::shippedDataFolder() + S("/BUSINESSCODE.txt"), programFolder_ + S("/BUSINESSCODE.txt")));
    main().execute(S("DELETE FROM BUSINESS"));
    main().insertRow(S("BUSINESS"), {{S("BS_CODE"), S("ZZZZZ")}, {S("BS_TYPE"), S("Kept until the reload")}});
    storedByOneCommit(S("reload-business-codes"), [&] { return everyRow(DataSource::MovrelB); });
    EXPECT_EQ(count(main(), S("BUSINESS"), S("BS_CODE = 'ZZZZZ'"), {}), 0);
    EXPECT_GT(count(main(), S("BUSINESS"), S("1 = 1"), {}), 100);
    EXPECT_EQ(unitRowsLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, OneCommitUnits, MOVREL_ENGINES);

// --- a Form P save and the partners' CP30 rows it works out again ------------------------------

// The save of a Form P, a change to it and its delete work out the partners' CP30 shares again;
// the return and the shares are one commit of the partnership database, so that a CP30 never
// shows shares of figures the return no longer holds.
class FormPUnits : public AllOrNothing {
protected:
    FormPUnits() { sources_ = {DataSource::MovrelP}; }

    void SetUp() override
    {
        AllOrNothing::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Partnership 1001 with partners of 60 and 40 per cent and its own source 1 in 2006.
        partnership::PartnershipRecord f;
        f.profile.name = S("Lim & Tan Trading");
        f.profile.refNo = S("1001");
        f.profile.apportionment = S("100");
        partnership::SourceRow source;
        source.no = source.sourceNo = S("1");
        source.year = S("2006");
        source.refNo = S("1001");
        source.code = S("46100");
        f.sources = {source};
        for (const char* share : {"60", "40"}) {
            partnership::PartnerRow n;
            n.no = QString::number(f.partners.size() + 1);
            n.name = S("Partner ") + n.no;
            n.prefix = S("OG");
            n.refNo = S("12345678") + n.no;
            n.share = S(share);
            f.partners.push_back(n);
        }
        ASSERT_TRUE(partnership::InsertPartnership(open(DataSource::MovrelP), f));
    }

    // Each partner's share of the business's adjusted income, in partner order.
    QStringList shares()
    {
        db::Recordset rs = open(DataSource::MovrelP).query(S("SELECT CP_B_ADJ_INCOMELOSS FROM CP30 ORDER BY CP_KEY"));
        QStringList out;
        while (rs.next())
            out << rs.text(0);
        return out;
    }

    std::vector<QStringList> written()
    {
        std::vector<QStringList> out;
        for (const char* table : {"PARTNERSHIP_INCOME", "P_BUSINESS_INCOME", "P_PROFIT_AND_LOSS", "P_BALANCE_SHEET", "CP30"})
            out.push_back(taxpayer_test::snapshot(open(DataSource::MovrelP), S(table), S("1 = 1"), {}));
        return out;
    }
};

TEST_P(FormPUnits, AFormPSaveKilledAtItsCommitLeavesTheSharesAsTheyWere_AllOrNothing)
{
    const struct {
        const char* save;
        QStringList shares;
    } steps[] = {
        {"new", {S("6,000"), S("4,000")}},      // 60 and 40 per cent of 10,000
        {"change", {S("12,000"), S("8,000")}},  // of 20,000
        {"delete", {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.save);
        storedByOneCommit(S("formp ") + S(step.save), [&] { return written(); });
        EXPECT_EQ(shares(), step.shares);
        if (HasFailure())
            break;
    }
    EXPECT_EQ(unitRowsLeft(), 0);
}

TEST_P(FormPUnits, AFormPSaveKilledAtEveryWriteLeavesTheSharesAsTheyWere_CompletionExact)
{
    storedByOneCommitAtEveryWrite(S("formp new"), [&] { return written(); });
    EXPECT_EQ(shares(), (QStringList{S("6,000"), S("4,000")}));
    EXPECT_EQ(unitRowsLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, FormPUnits, MOVREL_ENGINES);

// --- the upgrade of the main database with its capital-allowance partner ------------------------

class UpgradeUnit : public testing_support::EngineProgramFolderTest {
protected:
    void SetUp() override
    {
        EngineProgramFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ResetMainModule();
        setEndProgramHook([](int) {});
    }
    void TearDown() override
    {
        setEndProgramHook(nullptr);
        ResetMainModule();
        EngineProgramFolderTest::TearDown();
    }
    // Both databases of an older structure.
    static void makeOlder()
    {
        db::Connection main;
        main.open(S("MOVREL_B"));
        main.execute(S("DROP TABLE IF EXISTS TAX_RELIEF_SEC"));
        db::Connection ca;
        ca.open(S("MOVREL_CA_B"));
        ca.execute(S("DROP TABLE IF EXISTS HP"));
    }
    // Whether each database is of the current structure: main, capital allowance.
    std::pair<bool, bool> current()
    {
        db::Connection main;
        main.open(S("MOVREL_B"));
        db::Connection ca;
        ca.open(S("MOVREL_CA_B"));
        return {upgrade::isCurrent(main), upgrade::isCapitalAllowanceCurrent(ca)};
    }
};

TEST_P(UpgradeUnit, AnUpgradeKilledBetweenCommitsIsWholeAtTheNextStart_AllOrNothing)
{
    const QString location = mainDatabaseLocation();
    int point = 0;
    for (;; ++point) {
        SCOPED_TRACE("kill point " + std::to_string(point));
        makeOlder();
        QFile::remove(automaticBackupPath(location));
        ASSERT_EQ(current(), std::make_pair(false, false));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kJobVar), S("upgrade ") + location);
        env.insert(QString::fromLatin1(kKillVar), QString::number(point));
        const bool killed = runChild(env);
        if (!killed)
            break;
        if (point == 0) {
            EXPECT_EQ(current(), std::make_pair(false, false));
            continue;
        }
        // The next start: the main database is current, so nothing is asked; the journal
        // brings its partner up to date.
        EXPECT_TRUE(UpgradeMainDatabase(location, msgbox::Show));
        ASSERT_TRUE(OpenMainConnection(msgbox::Show));
        ASSERT_TRUE(OpenCAConnection(msgbox::Show));
        // It says what it completed, in the box the start shows.
        const std::vector<msgbox::Box> told = FinishInterruptedChanges();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told.front().text.contains(
            S("The update of the structure of the main and capital-allowance databases")))
            << told.front().text.toStdString();
        boxes->shown.clear();
        ResetMainModule();
        EXPECT_EQ(current(), std::make_pair(true, true));
        if (point > 4 || HasFailure())
            break;
    }
    EXPECT_EQ(current(), std::make_pair(true, true));
    // Main, then capital allowance: two commits, then the journal.
    EXPECT_EQ(point, 3);
}

// Killed after it cleared its journal and before it cleared the capital-allowance database's mark:
// the next start, which opens the main database by its data source where the upgrade opened it by
// its path, finds that the mark's change is complete and removes it.
TEST_P(UpgradeUnit, AMarkLeftByAnUpgradeKilledAfterItsJournalWentIsRemovedAtTheNextStart_OfficeWhole)
{
    const QString location = mainDatabaseLocation();
    makeOlder();
    const auto unitRows = [] {
        qint64 n = 0;
        for (const char* dsn : {"MOVREL_B", "MOVREL_CA_B"}) {
            db::Connection c;
            c.open(S(dsn));
            for (const char* t : {db::kUnitJournalTable, db::kUnitDoneTable})
                if (c.tableExists(S(t)))
                    n += c.scalar(S("SELECT COUNT(*) FROM %1").arg(S(t))).toLongLong();
        }
        return n;
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kJobVar), S("upgrade ") + location);
    env.insert(QString::fromLatin1(kKillTextVar), S("DELETE FROM UNIT_DONE"));
    ASSERT_TRUE(runChild(env));
    EXPECT_EQ(current(), std::make_pair(true, true));
    ASSERT_GT(unitRows(), 0);

    EXPECT_TRUE(UpgradeMainDatabase(location, msgbox::Show));
    ASSERT_TRUE(OpenMainConnection(msgbox::Show));
    ASSERT_TRUE(OpenCAConnection(msgbox::Show));
    EXPECT_TRUE(FinishInterruptedChanges().empty());
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().text.toStdString();
    ResetMainModule();
    EXPECT_EQ(unitRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, UpgradeUnit, MOVREL_ENGINES);

}  // namespace
