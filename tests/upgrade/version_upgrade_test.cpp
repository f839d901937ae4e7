#include "TestEnvironment.h"

#include "administration/ProgramSetup.h"
#include "upgrade/mduVersionUpgrade.h"
#include "upgrade/upgrade.h"
#include "computation/ComputationContext.h"
#include "computation/save/recompute.h"
#include "platform/amount.h"
#include "session/MainModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/db.h"
#include "platform/db/odbc_dsn.h"

#include <functional>

using namespace testing_support;

namespace {

class VersionUpgradeTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ResetMainModule();
        setEndProgramHook([this](int) { ++endings; });
    }
    void TearDown() override
    {
        setEndProgramHook(nullptr);
        ResetMainModule();
        ProgramFolderTest::TearDown();
    }
    QString file(schema::DataSource ds) const { return setup::databaseFilePath(folder(), schema::dsnName(ds)); }
    int endings = 0;
};

TEST_F(VersionUpgradeTest, ACurrentMainDatabasePassesWithoutAWord)
{
    EXPECT_TRUE(UpgradeMainDatabase(QStringLiteral("  ") + file(schema::DataSource::MovrelB) + QStringLiteral(" "), msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(endings, 0);
}

// A current main database beside a capital-allowance and a rights database that an earlier build
// left without the keys of their rows: the start-up gives them the keys without a question, their
// rows kept.
TEST_F(VersionUpgradeTest, DatabasesBesideACurrentOneGainTheKeysOfTheirRowsWithoutAWord)
{
    const struct {
        schema::DataSource ds;
        const char* create;
        const char* key;
    } beside[] = {
        {schema::DataSource::MovrelCaB, "CREATE TABLE HP (HP_PREFIX VARCHAR(3), HP_REF_NO VARCHAR(20), HP_SCHE_METHOD VARCHAR(50))",
         "HP"},
        {schema::DataSource::Quendaris, "CREATE TABLE SECURITY_ACCESS_B (USERID VARCHAR(50), MODE VARCHAR(1), MODULE INTEGER, "
                                        "YEAROFASSESSMENT VARCHAR(25), REFERENCENO VARCHAR(50), FUNCTION1 VARCHAR(1), "
                                        "FUNCTION2 VARCHAR(1), FUNCTION3 VARCHAR(1), FUNCTION4 VARCHAR(1), FUNCTION5 "
                                        "VARCHAR(1), FUNCTION6 VARCHAR(1), FUNCTION7 VARCHAR(1))",
         "SECURITY_ACCESS_B"},
    };
    for (const auto& b : beside) {
        db::Connection c;
        db::openDatabaseFile(c, file(b.ds));
        c.execute(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(b.key)));
        c.execute(QString::fromLatin1(b.create));
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES ('7001')")
                      .arg(QString::fromLatin1(b.key), b.ds == schema::DataSource::Quendaris ? QStringLiteral("REFERENCENO")
                                                                                             : QStringLiteral("HP_REF_NO")));
    }
    EXPECT_TRUE(UpgradeMainDatabase(file(schema::DataSource::MovrelB), msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().text.toStdString();
    for (const auto& b : beside) {
        db::Connection c;
        db::openDatabaseFile(c, file(b.ds));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE pk > 0"), {QString::fromLatin1(b.key)})
                      .toInt(),
                  1)
            << b.key;
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(b.key))).toInt(), 1);
    }
    db::Connection ca;
    db::openDatabaseFile(ca, file(schema::DataSource::MovrelCaB));
    EXPECT_TRUE(upgrade::isCapitalAllowanceCurrent(ca));
}

// A database stamped current by an earlier build of the program has every table and column but
// not the menu items added since: the start-up adds them without a question, once.
TEST_F(VersionUpgradeTest, ACurrentDatabaseGainsTheMenuItemsAddedSinceOnce)
{
    const QString main = file(schema::DataSource::MovrelB);
    auto count = [](db::Connection& c, const char* sql) { return c.scalar(QString::fromLatin1(sql)).toInt(); };
    int items = 0;
    int groups = 0;
    {
        db::Connection c;
        db::openDatabaseFile(c, main);
        items = count(c, "SELECT COUNT(*) FROM MODULE");
        groups = count(c, "SELECT COUNT(*) FROM TREEVIEW");
        c.execute(QStringLiteral("DELETE FROM MODULE WHERE NO = 216"));
        c.execute(QStringLiteral("DELETE FROM TREEVIEW WHERE NO = 111"));
        c.execute(QStringLiteral("UPDATE MODULE SET MODULENAME = 'Our caption' WHERE NO = 1001"));
        // As the earlier build left it: stamped, never completed by this one.
        c.execute(QStringLiteral("DELETE FROM RNQTAX_VERSIONS WHERE VERSION LIKE 'M%'"));
        ASSERT_TRUE(upgrade::isCurrent(c));
    }
    auto menu = [&main] {
        db::Connection c;
        db::openDatabaseFile(c, main);
        QStringList rows;
        for (const char* sql : {"SELECT NO, CHILD, MODULENAME, IMAGE, STATUS, FLAG FROM MODULE ORDER BY NO",
                                "SELECT NO, PARENT, CHILD, CAPTION, IMAGE FROM TREEVIEW ORDER BY NO",
                                "SELECT VERSION FROM RNQTAX_VERSIONS ORDER BY VERSION"}) {
            db::Recordset rs = c.query(QString::fromLatin1(sql));
            while (rs.next()) {
                QStringList cells;
                for (int i = 0; i < rs.columnCount(); ++i)
                    cells << rs.value(i).toString();
                rows << cells.join(QLatin1Char('|'));
            }
        }
        return rows;
    };
    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty());
    const QStringList once = menu();
    {
        db::Connection c;
        db::openDatabaseFile(c, main);
        EXPECT_EQ(count(c, "SELECT COUNT(*) FROM MODULE"), items);
        EXPECT_EQ(count(c, "SELECT COUNT(*) FROM TREEVIEW"), groups);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT MODULENAME FROM MODULE WHERE NO = 216")).toString(),
                  QStringLiteral("B.3.9   Capital Allowance - Disposal"));
        // A row that was there keeps what it holds.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT MODULENAME FROM MODULE WHERE NO = 1001")).toString(),
                  QStringLiteral("Our caption"));
    }
    // The second start-up finds nothing to add.
    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(menu(), once);
}

TEST_F(VersionUpgradeTest, AMenuThatCannotBeCompletedIsReportedAndTheStartUpGoesOn)
{
    const QString main = file(schema::DataSource::MovrelB);
    {
        db::Connection c;
        db::openDatabaseFile(c, main);
        c.execute(QStringLiteral("DELETE FROM MODULE WHERE NO = 216"));
        c.execute(QStringLiteral("DELETE FROM RNQTAX_VERSIONS WHERE VERSION LIKE 'M%'"));
        // The missing item cannot go back: a row of an index of someone else's that allows one
        // item of its number, and holds one already.
        c.execute(QStringLiteral("INSERT INTO MODULE (NO) VALUES (-216)"));
        c.execute(QStringLiteral("CREATE UNIQUE INDEX no_items ON MODULE ((ABS(NO))) WHERE ABS(NO) = 216"));
    }
    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Exclamation);
    EXPECT_EQ(endings, 0);
    db::Connection c;
    db::openDatabaseFile(c, main);
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT NO FROM MODULE WHERE NO = 216")).isValid());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RNQTAX_VERSIONS WHERE VERSION LIKE 'M%'")).toInt(), 0);
}

// The check says why a database cannot be used and answers that the start-up must end; it
// never ends the program itself.
TEST_F(VersionUpgradeTest, DatabasesThatAreNotCurrentMainDatabasesStopTheStartUp)
{
    struct Case {
        const char* what;
        std::function<QString()> prepare;  // returns the path to check
        std::vector<msgbox::Answer> answers;
        QString lastBox;
        msgbox::Icon icon;
        bool goesOn;
    };
    const std::vector<Case> cases = {
        {"an older main database, upgrade declined",
         [&] {
             connection(schema::DataSource::MovrelB).execute(QStringLiteral("DELETE FROM RNQTAX_VERSIONS"));
             return file(schema::DataSource::MovrelB);
         },
         {msgbox::vbNo},
         QStringLiteral("Movrel Ombri will now exit."),
         msgbox::Icon::Information,
         false},
        {"the partnership database",
         [&] { return file(schema::DataSource::MovrelP); },
         {},
         QStringLiteral("This database is not belong to Movrel Ombri !"),
         msgbox::Icon::Exclamation,
         false},
        {"a database of something else",
         [&] {
             db::Connection c;
             c.open(QStringLiteral("DRIVER={SQLite3};Database=%1").arg(path(QStringLiteral("other.sqlite"))));
             c.execute(QStringLiteral("CREATE TABLE NOTES (N INTEGER)"));
             return path(QStringLiteral("other.sqlite"));
         },
         {},
         QStringLiteral("Invalid Database !"),
         msgbox::Icon::Critical,
         false},
        {"a file that is not there, told to go on",
         [&] { return path(QStringLiteral("missing.sqlite")); },
         {msgbox::vbYes},
         QStringLiteral("Could not find file"),
         msgbox::Icon::Critical,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = c.prepare();
        boxes->shown.clear();
        for (msgbox::Answer a : c.answers)
            boxes->queue(a);
        EXPECT_EQ(UpgradeMainDatabase(target, msgbox::Show), c.goesOn);
        ASSERT_FALSE(boxes->shown.empty());
        EXPECT_TRUE(boxes->shown.back().text.startsWith(c.lastBox)) << boxes->shown.back().text.toStdString();
        EXPECT_EQ(boxes->shown.back().icon, c.icon);
        EXPECT_EQ(endings, 0);
        EXPECT_TRUE(boxes->answers.empty());
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.sqlite"))));
    // Nothing was created in a database that is not a main database.
    db::Connection other;
    db::openDatabaseFile(other, path(QStringLiteral("other.sqlite")));
    EXPECT_EQ(other.tableNames(), QStringList{QStringLiteral("NOTES")});
    EXPECT_FALSE(connection(schema::DataSource::MovrelP).tableExists(QStringLiteral("RNQTAX_VERSIONS")));
}

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A main database stamped current, but missing the columns of its last steps.
void stampedButIncomplete(db::Connection& c)
{
    c.execute(QStringLiteral("DROP TABLE TAX_RELIEF_SEC"));
}

TEST_F(VersionUpgradeTest, AnOlderDatabaseIsUpgradedAfterOneYes)
{
    const QString main = file(schema::DataSource::MovrelB);
    stampedButIncomplete(connection(schema::DataSource::MovrelB));
    // The capital-allowance database beside it is of the same older version.
    connection(schema::DataSource::MovrelCaB).execute(QStringLiteral("ALTER TABLE HP DROP COLUMN HP_SCHE_METHOD"));
    connection(schema::DataSource::MovrelCaB).execute(QStringLiteral("INSERT INTO HP (HP_REF_NO) VALUES ('R1')"));
    boxes->queue(msgbox::vbYes);
    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("Your version of Movrel Ombri database is not updated.\nDo you wish to update your database ?"));
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Critical);  // the version table was there
    EXPECT_EQ(boxes->shown[1].text, QStringLiteral("Database Updated !"));
    EXPECT_TRUE(connection(schema::DataSource::MovrelB).tableExists(QStringLiteral("TAX_RELIEF_SEC")));
    EXPECT_EQ(connection(schema::DataSource::MovrelCaB).scalar(QStringLiteral("SELECT HP_SCHE_METHOD FROM HP")).toString(),
              QStringLiteral("SOD"));

    // The file as it stood is kept beside it, and opens as a main database.
    db::Connection before;
    db::openDatabaseFile(before, automaticBackupPath(main));
    EXPECT_FALSE(before.tableExists(QStringLiteral("TAX_RELIEF_SEC")));
    EXPECT_TRUE(before.tableExists(QStringLiteral("DATABASEID")));

    // Current now: the next start passes without a word.
    boxes->shown.clear();
    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(VersionUpgradeTest, ADeclinedOrFailedUpgradeLeavesTheFileAsItWas)
{
    const QString main = file(schema::DataSource::MovrelB);
    stampedButIncomplete(connection(schema::DataSource::MovrelB));
    connection(schema::DataSource::MovrelB).close();
    const QByteArray original = bytesOf(main);

    boxes->queue(msgbox::vbNo);
    EXPECT_FALSE(UpgradeMainDatabase(main, msgbox::Show));
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Movrel Ombri will now exit."));
    EXPECT_EQ(bytesOf(main), original);
    EXPECT_FALSE(QFileInfo::exists(automaticBackupPath(main)));

    // Yes to the question, then a failure: Yes tries again, No ends; the file never changed.
    boxes->shown.clear();
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbYes);
    boxes->queue(msgbox::vbNo);
    upgrade::Options failing;
    failing.failAtStep = 90;
    int attempts = 0;
    failing.progress = [&](int step) { attempts += step == 1; };
    EXPECT_FALSE(UpgradeMainDatabase(main, msgbox::Show, failing));
    EXPECT_EQ(attempts, 2);
    ASSERT_EQ(boxes->shown.size(), 3u);
    for (int i : {1, 2}) {
        EXPECT_EQ(boxes->shown[i].title, QStringLiteral("Error"));
        EXPECT_TRUE(boxes->shown[i].text.endsWith(QStringLiteral(" !\n\nResume ?"))) << boxes->shown[i].text.toStdString();
    }
    EXPECT_EQ(bytesOf(main), original);
    EXPECT_EQ(endings, 0);
}

// A taxpayer of YA 2014 whose computation was stored by a version that still set dividend tax off
// under section 110 in a year of single-tier dividends: employment 60,000 less the relief of 9,000,
// 51,000 chargeable, taxed 2,850 + 1,000 x 19 % = 3,040.00, stored with a set-off of 1,000.00 and
// 2,040.00 payable. Its key.
qint64 storedUnderAnEarlierLaw(db::Connection& main)
{
    computation::ComputationContext ctx(main);
    main.insertRow(QStringLiteral("TAXP_PROFILE"), {{QStringLiteral("TP_REF_NO_PREFIX"), QStringLiteral("SG")},
                                                    {QStringLiteral("TP_REF_NO1"), QStringLiteral("D1")},
                                                    {QStringLiteral("TP_REF_NO2"), QString()},
                                                    {QStringLiteral("TP_REF_NO3"), QString()},
                                                    {QStringLiteral("TP_NAME"), QStringLiteral("D1")},
                                                    {QStringLiteral("TP_NONRESIDENT"), QStringLiteral("No")},
                                                    {QStringLiteral("TP_COUNTRY"), QString()},
                                                    {QStringLiteral("TP_GENDER"), QStringLiteral("1")},
                                                    {QStringLiteral("TP_STATUS"), QStringLiteral("1")},
                                                    {QStringLiteral("TP_TYPE_ASSESSMENT"), QStringLiteral("3")},
                                                    {QStringLiteral("TP_ASSESSMENTON"), QStringLiteral("0")}});
    main.insertWithNewKey(QStringLiteral("INCOME_EMPLOYMENT"), QStringLiteral("EI_KEY"),
                          {{QStringLiteral("EI_YA"), QStringLiteral("2014")},
                           {QStringLiteral("EI_REF_NO"), QStringLiteral("D1")},
                           {QStringLiteral("EI_STATUTORY_INCOME"), QStringLiteral("60,000")}});
    computation::UpdateComputation(ctx, QStringLiteral("2014"), QStringLiteral("SG"), QStringLiteral("D1"), {},
                                   QStringLiteral("D1"), {});
    const qint64 key =
        main.scalar(QStringLiteral("SELECT TC_KEY FROM TAX_COMPUTATION WHERE TC_REF_NO = 'D1'")).toLongLong();
    main.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_SEC110_DIVIDEND = '1,000.00', TC_TAX_PAYABLE = "
                                "'2,040.00' WHERE TC_KEY = ?"),
                 {key});
    return key;
}

QString taxPayable(db::Connection& main, qint64 key)
{
    return main.scalar(QStringLiteral("SELECT TC_TAX_PAYABLE FROM TAX_COMPUTATION WHERE TC_KEY = ?"), {key}).toString();
}

// The start reads the stored computations only when the law it holds differs from the one the
// database was last checked against: checked once, a computation stored as an earlier version
// left it is no longer looked at (none of the start's statements reads TAX_COMPUTATION); another
// law (another build's mark, or the office's scale of tax changed) checks them all again.
TEST_F(VersionUpgradeTest, OfficeStartChecksTheStoredComputationsOnlyUnderAnotherLaw)
{
    const QString main = file(schema::DataSource::MovrelB);
    db::Connection& conn = connection(schema::DataSource::MovrelB);
    const qint64 key = storedUnderAnEarlierLaw(conn);
    const auto asStoredBefore = [&] {
        conn.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_TAX_PAYABLE = '2,040.00' WHERE TC_KEY = ?"), {key});
        conn.execute(QStringLiteral("UPDATE TAX_COMPUTATION SET TC_SEC110_DIVIDEND = '1,000.00' WHERE TC_KEY = ?"), {key});
    };
    QStringList readComputations;
    db::setStatementObserver([&](const QString& sql) {
        if (sql.contains(QLatin1String("FROM TAX_COMPUTATION")))
            readComputations << sql;
    });

    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_TRUE(boxes->shown[0].text.endsWith(QStringLiteral("\n\nSGD1 2014"))) << boxes->shown[0].text.toStdString();
    EXPECT_EQ(boxes->shown[1].text, QStringLiteral("Database Updated !"));
    EXPECT_EQ(taxPayable(conn, key), QStringLiteral("3,040.00"));
    EXPECT_TRUE(upgrade::checkedAgainstThisLaw(conn));

    asStoredBefore();
    boxes->shown.clear();
    readComputations.clear();
    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(readComputations.isEmpty()) << readComputations.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(taxPayable(conn, key), QStringLiteral("2,040.00"));

    const QString scale = QDir(folder()).filePath(QStringLiteral("TaxSchedule.txt"));
    const struct {
        const char* what;
        std::function<void()> otherLaw;
    } laws[] = {
        {"checked by a build that held another law",
         [&] { conn.execute(QStringLiteral("UPDATE RNQTAX_VERSIONS SET VERSION = 'L00000000' WHERE VERSION LIKE 'L%'")); }},
        {"the office's scale of tax rewritten",
         [&] {
             QFile f(scale);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             const QByteArray lines = f.readAll().replace("\r\n", "\n");
             f.close();
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(lines);
         }},
    };
    for (const auto& law : laws) {
        SCOPED_TRACE(law.what);
        asStoredBefore();
        law.otherLaw();
        EXPECT_FALSE(upgrade::checkedAgainstThisLaw(conn));
        boxes->shown.clear();
        EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
        EXPECT_EQ(boxes->shown.size(), 2u);
        EXPECT_EQ(taxPayable(conn, key), QStringLiteral("3,040.00"));
        EXPECT_TRUE(upgrade::checkedAgainstThisLaw(conn));
        // One mark of the law, beside the structure's and the menu's.
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM RNQTAX_VERSIONS WHERE VERSION LIKE 'L%'")).toInt(), 1);
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM RNQTAX_VERSIONS WHERE VERSION = '2012.4'")).toInt(), 1);
    }
    db::setStatementObserver(nullptr);
}

// A computation the check cannot work out again keeps what it stored and is named at the start that
// found it; the next start, under the same law, says nothing of it again.
TEST_F(VersionUpgradeTest, OfficeStartNamesAComputationItCannotWorkOutOnce)
{
    const QString main = file(schema::DataSource::MovrelB);
    db::Connection& conn = connection(schema::DataSource::MovrelB);
    const qint64 key = storedUnderAnEarlierLaw(conn);
    // The scale of tax of its year cannot be read.
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(QStringLiteral("TaxSchedule.txt"))));

    EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Exclamation);
    EXPECT_TRUE(boxes->shown[0].text.startsWith(QStringLiteral("These computations were left as they were:")));
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("the computation SGD1 2014 could not be worked out again")))
        << boxes->shown[0].text.toStdString();
    EXPECT_EQ(taxPayable(conn, key), QStringLiteral("2,040.00"));

    for (int start = 0; start < 2; ++start) {
        boxes->shown.clear();
        EXPECT_TRUE(UpgradeMainDatabase(main, msgbox::Show));
        EXPECT_TRUE(boxes->shown.empty()) << boxes->shown[0].text.toStdString();
    }
    EXPECT_EQ(taxPayable(conn, key), QStringLiteral("2,040.00"));
}

TEST_F(VersionUpgradeTest, APathThatWouldAddConnectionAttributesIsRefused)
{
    // A first line of MovrelB.ini that names the real database and then an attribute of its own,
    // laid out as folders so that the whole line is also the path of an existing file.
    const QString trace = path(QStringLiteral("trace.log"));
    const QString crafted = file(schema::DataSource::MovrelB) + QStringLiteral(";Tracefile=") + trace;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(crafted).absolutePath()));
    QFile touch(crafted);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();

    // Resuming goes on with the start-up, without the database the line named.
    boxes->queue(msgbox::vbYes);
    EXPECT_TRUE(UpgradeMainDatabase(crafted, msgbox::Show));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("contains \";\""))) << boxes->shown[0].text.toStdString();
    EXPECT_TRUE(boxes->shown[0].text.endsWith(QStringLiteral("Resume ?")));
    EXPECT_EQ(endings, 0);
    // The driver never saw the attribute: nothing was written outside the program folder.
    EXPECT_FALSE(QFileInfo::exists(trace));
}

}  // namespace
