// Changes that write several databases, killed between the databases' commits: a child process
// of this program runs the change through the functions the windows call and is killed
// (SIGKILL) at one commit boundary after another, from just before the first commit to just
// before the journal is cleared after the last. The next start (the same recovery the start-up
// runs) must then show the change in every database or in none, with nothing of the unit left
// behind, and nothing stored twice. On the embedded files and on the PostgreSQL test server.

#include "TaxpayerDatabases.h"

#include "administration/mduVersionUpgrade.h"
#include "administration/upgrade.h"
#include "partnership/partnership_reference.h"
#include "platform/transaction_group.h"
#include "reference/business_codes.h"
#include "reference/code_tables.h"
#include "shell/MainModule.h"
#include "shell/Security.h"
#include "taxpayer/taxpayer_records.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <cstdio>

#include <unistd.h>

using namespace taxpayer_test;
using schema::DataSource;
using testing_support::Engine;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

const char* const kJobVar = "MOVREL_UNIT_JOB";    // the change, words separated by blanks
const char* const kKillVar = "MOVREL_UNIT_KILL";  // the kill point (see killAt)
QString sourceVar(DataSource ds)
{
    return S("MOVREL_UNIT_") + schema::dsnName(ds);
}


// Kill point n: killed just before the first commit (n = 0), or at the first statement sent after
// n commits, be it the next commit or the clearing of the journal.
void killAt(int point)
{
    int commits = 0;
    db::setStatementObserver([point, commits](const QString& sql) mutable {
        const bool commit = sql == QLatin1String("COMMIT");
        if (commits == point && (commit || point > 0)) {
            std::printf("KILLED at %d\n", point);
            std::fflush(stdout);
            ::kill(::getpid(), SIGKILL);
        }
        if (commit)
            ++commits;
    });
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
            ASSERT_TRUE(UpgradeMainDatabase(job.value(1)));
        } else if (what == QLatin1String("delete") || what == QLatin1String("renumber")) {
            taxpayer::TaxpayerStores stores;
            stores.main = &conn(DataSource::MovrelB);
            stores.capitalAllowance = &conn(DataSource::MovrelCaB);
            stores.suite = &conn(DataSource::Quendaris);
            stores.partnership = &conn(DataSource::MovrelP);
            killAt(qEnvironmentVariableIntValue(kKillVar));
            if (what == QLatin1String("delete")) {
                ASSERT_TRUE(taxpayer::DeleteTaxpayer(stores, job.value(1), {}).done);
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
            ASSERT_FALSE(partnership::ChangePartnershipReference(stores, job.value(1), job.value(2), {}));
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
        return true;
    }
    EXPECT_TRUE(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) << out.toStdString();
    return false;
}

class AllOrNothing : public TaxpayerDatabases {
protected:
    // The databases a test works on (the only ones made, on the server a scratch database each).
    std::vector<DataSource> sources_;

    // Runs the job in a child process killed at `point`: true when it was killed there, false
    // when the job ran to its end (the point lies past its last commit).
    bool runKilled(const QString& job, int point)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kJobVar), job);
        env.insert(QString::fromLatin1(kKillVar), QString::number(point));
        for (DataSource ds : sources_)
            env.insert(sourceVar(ds), connectionText(ds));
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

    void seedTaxpayer(int n)
    {
        const QString ref = number(n);
        const qint64 key = 100 + n;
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
    std::vector<qint64> held(const QString& ref, int n)
    {
        std::vector<qint64> out;
        for (const Held& h : kHeld)
            out.push_back(count(open(h.ds), QString::fromLatin1(h.table), QString::fromLatin1(h.where),
                                {h.byKey ? QVariant(100 + n) : QVariant(ref)}));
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
    EXPECT_EQ(next.pending, QStringList{S("MOVREL_P: the database is not connected")});
    EXPECT_EQ(count(open(DataSource::MovrelP), S("TAXP_PSOURCE"), S("PS_CODE = ?"), {S("C9")}), 1);
    next = nextStart();
    EXPECT_EQ(next.finished, 1);
    EXPECT_TRUE(next.pending.isEmpty());
    EXPECT_EQ(count(open(DataSource::MovrelP), S("TAXP_PSOURCE"), S("PS_CODE = ?"), {S("N9")}), 1);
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

// A database whose commit fails in the running program (its file held by a reader for longer than
// the program waits; its server connection gone) is given its part again at once. When that
// fails too, the error says where the change is stored and that the rest follows at the next
// start, which stores it, once.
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

    db::Connection reader;
    bool terminating = false;
    int commits = 0;
    if (server) {
        // The capital-allowance connection is ended by the server just before its commit.
        const QVariant pid = ca.scalar(S("SELECT pg_backend_pid()"));
        db::setStatementObserver([&, pid](const QString& sql) {
            if (terminating || sql != QLatin1String("COMMIT") || ++commits != 2)
                return;
            terminating = true;
            db::Connection& admin = open(DataSource::MovrelB);
            admin.scalar(S("SELECT pg_terminate_backend(?)"), {pid});
            for (int i = 0; i < 500 && admin.scalar(S("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {pid})
                                               .toLongLong() > 0;
                 ++i)
                QThread::msleep(10);
            terminating = false;
        });
    } else {
        // A reader keeps the capital-allowance file from being written.
        reader.open(connectionText(DataSource::MovrelCaB));
        reader.execute(S("BEGIN"));
        reader.query(S("SELECT COUNT(*) FROM HP"));
    }
    try {
        db::TransactionGroup unit;
        unit.join(main, S("MOVREL_B")).insertRow(S("SECURITY_ACCESS"), {{S("USERID"), S("F1")}});
        unit.join(ca, S("MOVREL_CA_B")).insertRow(S("HP"), {{S("HP_REF_NO"), S("F1")}});
        unit.commitAll();
        ADD_FAILURE() << "the commit did not fail";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith(S("The change is stored in MOVREL_B but not yet in MOVREL_CA_B: it is completed "
                                               "the next time Movrel Ombri starts")))
            << e.message().toStdString();
    }
    db::setStatementObserver(nullptr);
    if (server) {
        ca.close();
        ca.open(quick(DataSource::MovrelCaB));
    } else {
        reader.execute(S("COMMIT"));
        reader.close();
    }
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
        {
            // Both databases of an older structure.
            db::Connection main;
            main.open(S("MOVREL_B"));
            main.execute(S("DROP TABLE IF EXISTS TAX_RELIEF_SEC"));
            db::Connection ca;
            ca.open(S("MOVREL_CA_B"));
            ca.execute(S("DROP TABLE IF EXISTS HP"));
        }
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
        EXPECT_TRUE(UpgradeMainDatabase(location));
        ASSERT_TRUE(OpenMainConnection());
        ASSERT_TRUE(OpenCAConnection());
        FinishInterruptedChanges();
        EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().text.toStdString();
        ResetMainModule();
        EXPECT_EQ(current(), std::make_pair(true, true));
        if (point > 4 || HasFailure())
            break;
    }
    EXPECT_EQ(current(), std::make_pair(true, true));
    // Main, then capital allowance: two commits, then the journal.
    EXPECT_EQ(point, 3);
}

INSTANTIATE_TEST_SUITE_P(Engines, UpgradeUnit, MOVREL_ENGINES);

}  // namespace
