// What protects the locked user's data around the database itself: the copy before an upgrade
// (never skipped unless the user says so), the rows whose text a retyped column cannot hold
// (listed), the hidden copies a killed backup leaves (removed at the next start), and the files
// that hold password hashes and taxpayers (their owner's alone). On both engines.

#include "TestText.h"
#include "TestEnvironment.h"

#include "administration/ProgramSetup.h"
#include "upgrade/mduVersionUpgrade.h"
#include "upgrade/upgrade.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/files.h"
#include "platform/db/odbc_dsn.h"
#include "session/MainModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 0777);
}

class LockedUserUpgrade : public EngineProgramFolderTest {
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
    db::Connection& main() { return connection(schema::DataSource::MovrelB); }
    bool current()
    {
        db::Connection c;
        c.open(S("MOVREL_B"));
        return upgrade::isCurrent(c);
    }
};

TEST_P(LockedUserUpgrade, AnUpgradeGoesOnWithoutItsCopyOnlyWhenTheUserSaysSo)
{
    main().execute(S("DROP TABLE TAX_RELIEF_SEC"));  // an older database
    const QString location = mainDatabaseLocation();
    if (GetParam() == Engine::SQLite) {
        main().close();
        // The copy cannot be written: a folder stands where it goes.
        ASSERT_TRUE(QDir().mkpath(automaticBackupPath(location) + S("/in-the-way")));
        boxes->queue(msgbox::vbYes);  // update
        boxes->queue(msgbox::vbNo);   // not without a copy
        EXPECT_FALSE(UpgradeMainDatabase(location, msgbox::Show));
        ASSERT_EQ(boxes->shown.size(), 3u);
        EXPECT_TRUE(boxes->shown[1].text.contains(S("Update the database WITHOUT a copy ?"))) << boxes->shown[1].text.toStdString();
        EXPECT_EQ(boxes->shown[2].text, S("Movrel Ombri will now exit."));
        EXPECT_FALSE(current());

        boxes->shown.clear();
        boxes->queue(msgbox::vbYes);
        boxes->queue(msgbox::vbYes);
        EXPECT_TRUE(UpgradeMainDatabase(location, msgbox::Show));
        EXPECT_EQ(boxes->shown.back().text, S("Database Updated !"));
        EXPECT_TRUE(current());
    } else {
        // A database on a server has no file to copy: its single transaction protects it, and
        // nothing about a copy is asked.
        boxes->queue(msgbox::vbYes);
        EXPECT_TRUE(UpgradeMainDatabase(location, msgbox::Show));
        ASSERT_EQ(boxes->shown.size(), 2u);
        EXPECT_EQ(boxes->shown[1].text, S("Database Updated !"));
        EXPECT_TRUE(current());
    }
}

TEST_P(LockedUserUpgrade, AnAbandonedHiddenCopyIsRemovedAtTheNextStart)
{
    if (GetParam() == Engine::PostgreSQL)
        GTEST_SKIP() << "a database on a server has no folder of its own for the copies to be left in";
    const QString location = mainDatabaseLocation();
    const QString folder = QFileInfo(location).absolutePath();
    // A copy before an upgrade killed half-way, full size, with the journal of its writing.
    const QString abandoned = folder + S("/.") + QFileInfo(location).fileName() + S(".before-2012.4.0123456789ab.partial");
    ASSERT_TRUE(QFile::copy(location, abandoned));
    files::writeText(abandoned + S("-journal"), S("x"));
    // A backup another workstation is writing right now holds its copy locked.
    const QString live = folder + S("/.backup.sqlite.ba9876543210.partial");
    files::writeText(live, S("being written"));
    const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    EXPECT_TRUE(UpgradeMainDatabase(location, msgbox::Show));
    EXPECT_FALSE(QFileInfo::exists(abandoned));
    EXPECT_FALSE(QFileInfo::exists(abandoned + S("-journal")));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(location));
    ::close(fd);
}

// A text column of an older database that holds numbers now.
class LockedUserRetype : public FreshMainDatabaseTest {};

TEST_P(LockedUserRetype, ARowWhoseTextIsNoNumberIsListedWhenItsColumnBecomesANumber)
{
    // A table of a single key whose column of numbers was text in the older database.
    const schema::Table* table = nullptr;
    const schema::Column* numberColumn = nullptr;
    for (const schema::Table* t : schema::registry().tables(schema::DataSource::MovrelB)) {
        if (t->key.size() != 1)
            continue;
        for (const schema::Column& c : t->columns)
            if (c.name != t->key.front() && (c.type == S("INTEGER") || c.type == S("DOUBLE PRECISION"))) {
                table = t;
                numberColumn = &c;
                break;
            }
        if (table)
            break;
    }
    ASSERT_TRUE(table && numberColumn);
    schema::Table older = *table;
    for (schema::Column& c : older.columns)
        if (c.name == numberColumn->name)
            c.type = S("VARCHAR(25)");
    conn_.execute(S("DROP TABLE %1").arg(table->name));
    conn_.execute(schema::createTableSql(older));
    const QString key = table->key.front();
    conn_.insertRow(table->name, {{key, 1}, {numberColumn->name, S("12")}});
    conn_.insertRow(table->name, {{key, 2}, {numberColumn->name, S("twelve")}});

    upgrade::Options o;
    o.evenWhenCurrent = true;
    const upgrade::Outcome out = upgrade::run(conn_, o);
    const QString listed = S("%1: %2 \"twelve\" (%3=2) is no number and is dropped").arg(table->name, numberColumn->name, key);
    const QVariant kept =
        conn_.scalar(S("SELECT %1 FROM %2 WHERE %3 = 2").arg(numberColumn->name, table->name, key));
    // Listed, and dropped on both engines (the embedded one would keep a text no reader takes for
    // a number; a step may give the column its default afterwards).
    EXPECT_TRUE(out.skipped.contains(listed)) << out.skipped.join(S("\n")).toStdString();
    EXPECT_NE(kept.toString(), S("twelve"));
    EXPECT_EQ(conn_.scalar(S("SELECT %1 FROM %2 WHERE %3 = 1").arg(numberColumn->name, table->name, key)).toInt(), 12);
}

// A program folder made by the set-up: what holds hashes and taxpayers is its owner's alone.
class LockedUserFiles : public IsolatedTest, public ::testing::WithParamInterface<Engine> {
protected:
    void TearDown() override
    {
        if (server_) {
            try {
                db::Connection admin;
                admin.open(server_->connectionText(S("postgres")));
                for (schema::DataSource ds : schema::allDataSources())
                    admin.execute(S("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(options_.databaseName(schema::dsnName(ds))));
            } catch (const db::DbError&) {
            }
        }
        IsolatedTest::TearDown();
    }
    std::optional<PgServer> server_;
    setup::ServerOptions options_;
};

TEST_P(LockedUserFiles, TheProgramFolderItsDatabasesAndItsFilesAreTheOwnersAlone)
{
    const QString folder = path(S("office/program"));
    std::optional<setup::ServerOptions> server;
    if (GetParam() == Engine::PostgreSQL) {
        server_ = testPgServer();
        if (!server_)
            GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
        options_.host = server_->host;
        options_.port = server_->port;
        options_.user = server_->user;
        options_.prefix = S("locked_files_%1").arg(::getpid());
        server = options_;
    }
    setup::setUpProgramFolder(folder, server);
    files::setProgramFolder(folder);
    EXPECT_EQ(modeOf(folder), 0700);
    for (const char* ini : {"MovrelB.ini", "MovrelP.ini", "UserId.ini"})
        EXPECT_EQ(modeOf(folder + S("/") + S(ini)), 0600) << ini;
    // A file the program writes later: the working taxpayer.
    files::writeLines(files::programPath(S("DefaultAcc.ini")), {S("700001,2010")});
    EXPECT_EQ(modeOf(files::programPath(S("DefaultAcc.ini"))), 0600);
    // A file an office has opened to a group keeps its mode when the program rewrites it.
    ::chmod(QFile::encodeName(files::programPath(S("DefaultAcc.ini"))).constData(), 0660);
    files::writeLines(files::programPath(S("DefaultAcc.ini")), {QString()});
    EXPECT_EQ(modeOf(files::programPath(S("DefaultAcc.ini"))), 0660);

    if (GetParam() == Engine::SQLite) {
        EXPECT_EQ(modeOf(folder + S("/Database")), 0700);
        const QString main = setup::databaseFilePath(folder, schema::dsnName(schema::DataSource::MovrelB));
        for (schema::DataSource ds : schema::allDataSources())
            EXPECT_EQ(modeOf(setup::databaseFilePath(folder, schema::dsnName(ds))), 0600) << schema::dsnName(ds).toStdString();
        // A backup of it as well.
        const QString copy = path(S("backup.sqlite"));
        db::backupDatabaseFile(main, copy);
        EXPECT_EQ(modeOf(copy), 0600);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LockedUserUpgrade, MOVREL_ENGINES);
INSTANTIATE_TEST_SUITE_P(Engines, LockedUserRetype, MOVREL_ENGINES);
INSTANTIATE_TEST_SUITE_P(Engines, LockedUserFiles, MOVREL_ENGINES);

}  // namespace
