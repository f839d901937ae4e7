// A backup is checked whole before the restore makes anything from it: every kind of bad backup
// is refused by name (which member, which check), and leaves nothing registered and nothing
// behind, on either engine.

#include "TestEnvironment.h"
#include "archive_members.h"
#include "TestText.h"

#include "administration/DataSources.h"
#include "administration/ProgramSetup.h"
#include "administration/restore_mark.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db.h"
#include "platform/db/db_backup.h"
#include "platform/db/odbc_dsn.h"
#include "platform/db/server_session.h"
#include "session/accounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <unistd.h>

#include <cerrno>

#include <functional>
#include <future>
#include <map>
#include <thread>

using namespace testing_support;
using schema::DataSource;

namespace {

using archive_test::Members;
using archive_test::readMembers;
using archive_test::writeMembers;

// A member's database changed by `sql`, its bytes again.
QByteArray changed(const QString& work, const QByteArray& database, const QStringList& sql)
{
    const QString file = work + S("/changed.sqlite");
    QFile::remove(file);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(database);
    f.close();
    {
        db::Connection c;
        db::openDatabaseFile(c, file);
        for (const QString& s : sql)
            c.execute(s);
    }
    QFile back(file);
    EXPECT_TRUE(back.open(QIODevice::ReadOnly));
    return back.readAll();
}

// The note with the rows of one member's line changed.
QByteArray noteWithRows(const QByteArray& note, const QString& member, qint64 rows)
{
    QStringList lines = QString::fromUtf8(note).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.startsWith(member + S(": ")))
            l.replace(QRegularExpression(S(", \\d+ rows,")), S(", %1 rows,").arg(rows));
    return lines.join(QLatin1Char('\n')).toUtf8();
}

class DoorsCheckedBackup : public IsolatedTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        server_ = testPgServer();
        if (GetParam() == Engine::PostgreSQL && !server_)
            GTEST_SKIP() << "no PostgreSQL server for the tests (set MOVREL_TEST_PG; scripts/test does)";
    }
    void TearDown() override
    {
        db::setFreeSpaceForTests(std::nullopt);
        files::setWriteFaultForTests({});
        setup::setStepHookForTests({});
        if (server_ && GetParam() == Engine::PostgreSQL) {
            try {
                db::Connection admin;
                admin.open(server_->connectionText(S("postgres")));
                for (const QString& name : prefixDatabases(*fresh()))
                    admin.execute(S("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            } catch (const db::DbError&) {
            }
        }
        IsolatedTest::TearDown();
    }

    std::optional<setup::ServerOptions> fresh()
    {
        if (GetParam() == Engine::SQLite)
            return std::nullopt;
        setup::ServerOptions o;
        o.host = server_->host;
        o.port = server_->port;
        o.user = server_->user;
        o.prefix = S("dcb_%1").arg(::getpid());
        return o;
    }

    QStringList prefixDatabases(const setup::ServerOptions& o)
    {
        db::Connection admin;
        admin.open(server_->connectionText(S("postgres")));
        QStringList names;
        db::Recordset rs = admin.query(S("SELECT datname FROM pg_database WHERE datname LIKE ? ORDER BY 1"),
                                       {o.prefix + S("%")});
        while (rs.next())
            names << rs.text(0);
        return names;
    }

    // A backup of an office on the embedded files, with its administrator: the good one that each
    // case spoils.
    Members goodBackup()
    {
        const QString office = path(S("office"));
        setup::setUpProgramFolder(office, std::nullopt);
        std::vector<db::OfficeDatabase> databases;
        for (const setup::DataSourceBinding& b : setup::officeDatabases(office))
            for (DataSource ds : schema::allDataSources())
                if (schema::dsnName(ds) == b.dsn)
                    databases.push_back({ds, setup::connectionText(b), b.describe()});
        {
            db::Connection main;
            main.open(*setup::folderConnectionText(office, S("MOVREL_B")));
            EXPECT_TRUE(accounts::createFirstAdministrator(
                main, {S("ADMIN"), S("Admin"), S("admin-pw1"), S("admin-pw1"), S("")}, 1000));
        }
        {
            db::Connection rights;
            rights.open(*setup::folderConnectionText(office, S("QUENDARIS")));
            for (const char* ref : {"7001", "7002", "7003"})
                rights.insertRow(S("SECURITY_ACCESS_B"), {{S("REFERENCENO"), S(ref)}});
        }
        const QString backup = goodPath();
        db::backupOffice(databases, backup);
        return readMembers(backup);
    }

    QString goodPath() { return path(S("good.zip")); }

    std::optional<PgServer> server_;
};

TEST_P(DoorsCheckedBackup, EveryKindOfBadBackupIsRefusedByNameAndLeavesNothing)
{
    const Members good = goodBackup();
    const QString main = S("MOVREL_B.sqlite");
    const QByteArray& mainDb = good.at(main);
    const QString work = root();
    const auto registered = db::readDsnValue(S("MOVREL_B"), S("Database"));

    // A table of the main database without rows that the restore reads, rebuilt with one of its
    // columns computed by a formula that makes a value of 900 MB at every read.
    const schema::Table* computedTable = schema::registry().find(DataSource::MovrelB, S("TAXP_PROFILE"));
    ASSERT_NE(computedTable, nullptr);
    QStringList definitions;
    for (const schema::Column& c : computedTable->columns)
        definitions << (&c == &computedTable->columns.back()
                            ? S("%1 TEXT GENERATED ALWAYS AS (printf('%.*c', 900000000, 'x')) VIRTUAL").arg(c.name)
                            : S("%1 %2").arg(c.name, c.type));
    const QString narrow = [&] {
        for (const schema::Column& c : schema::registry().find(DataSource::MovrelB, S("SYSTEMADMIN"))->columns)
            if (c.width() > 0 && c.name == S("USERNAME"))
                return c.name;
        return QString();
    }();
    ASSERT_FALSE(narrow.isEmpty());
    const int width = schema::registry().find(DataSource::MovrelB, S("SYSTEMADMIN"))->column(narrow)->width();

    struct Case {
        const char* what;
        std::function<void(Members&)> spoil;
        QStringList says;
        QString encrypted = {};
        std::optional<qint64> freeSpace = {};
    };
    const std::vector<Case> cases = {
        {"a member that unpacks to more than the disk holds",
         [&](Members& m) { m[main] = QByteArray(16 << 20, '\0'); },
         {S("its member MOVREL_B.sqlite to 16 MB"), S("8 MB free"), S("Nothing was restored")}, {}, qint64(8) << 20},
        {"a member of zeros that unpacks to a thousand times its size",
         [&](Members& m) { m[main] = QByteArray(80 << 20, '\0'); },
         {S("its member MOVREL_B.sqlite unpacks to 80 MB from"), S("made to fill the disk")}},
        {"the main member missing though the note lists it", [&](Members& m) { m.erase(main); },
         {S("lists MOVREL_B.sqlite with"), S("holds no such member")}},
        {"an empty main member", [&](Members& m) { m[main] = QByteArray(); }, {S("MOVREL_B.sqlite is empty")}},
        {"a main member of another program",
         [&](Members& m) { m[main] = changed(work, QByteArray(), {S("CREATE TABLE FOO (A INTEGER)")}); },
         {S("MOVREL_B.sqlite is not a database of Movrel Ombri")}},
        {"a main member of the wrong shape",
         [&](Members& m) { m[main] = changed(work, mainDb, {S("ALTER TABLE SYSTEMADMIN DROP COLUMN USERNAME")}); },
         {S("MOVREL_B.sqlite lacks the column USERNAME of the table SYSTEMADMIN")}},
        {"an encrypted main member", [&](Members&) {}, {S("MOVREL_B.sqlite is encrypted")}, main},
        {"counts that differ from the note's",
         [&](Members& m) { m[S("BACKUP.txt")] = noteWithRows(m[S("BACKUP.txt")], main, 3); },
         {S("MOVREL_B.sqlite holds"), S("its note BACKUP.txt says"), S("and 3 rows")}},
        {"a text with a NUL",
         [&](Members& m) {
             m[main] = changed(work, mainDb, {S("UPDATE SYSTEMADMIN SET USERNAME = 'Ad' || char(0) || 'min'")});
         },
         {S("MOVREL_B.sqlite holds a text with the character U+0000 (NUL)"), S("in the column USERNAME of the table SYSTEMADMIN (in the row USERID = 'ADMIN')")}},
        {"a text wider than its column",
         [&](Members& m) {
             m[main] = changed(work, mainDb, {S("UPDATE SYSTEMADMIN SET USERNAME = '%1'").arg(QString(width + 1, 'w'))});
         },
         {S("MOVREL_B.sqlite holds a text longer than the column's %1 characters in the column USERNAME of the "
           "table SYSTEMADMIN")
              .arg(width)}},
        {"a value of megabytes where a short text belongs",
         [&](Members& m) {
             m[main] = changed(work, mainDb, {S("UPDATE SYSTEMADMIN SET USERNAME = printf('%.*c', 3000000, 'x')")});
         },
         {S("MOVREL_B.sqlite holds a value of more than"), S("in the column USERNAME of the table SYSTEMADMIN")}},
        {"a column that a formula computes",
         [&](Members& m) {
             m[main] = changed(work, mainDb,
                               {S("DROP TABLE %1").arg(computedTable->name),
                                S("CREATE TABLE %1 (%2)").arg(computedTable->name, definitions.join(S(", ")))});
         },
         {S("MOVREL_B.sqlite holds the column"), S("of the table TAXP_PROFILE as one whose values a formula computes")}},
        {"a main database without an administrator",
         [&](Members& m) {
             m[main] = changed(work, mainDb, {S("UPDATE SYSTEMADMIN SET USERTYPE = 'User'")});
         },
         {S("has no administrator")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Members spoilt = good;
        c.spoil(spoilt);
        const QString backup = path(S("bad.zip"));
        writeMembers(backup, spoilt, c.encrypted);
        db::setFreeSpaceForTests(c.freeSpace);
        const QString folder = path(S("restored"));
        const auto server = fresh();
        try {
            setup::setUpProgramFolder(folder, server, {}, backup);
            ADD_FAILURE() << "restored";
        } catch (const setup::SetupError& e) {
            EXPECT_EQ(e.kind(), setup::SetupError::Refused);
            for (const QString& says : c.says)
                EXPECT_TRUE(e.message().contains(says)) << e.message().toStdString();
        }
        db::setFreeSpaceForTests(std::nullopt);
        // Nothing made, nothing registered.
        EXPECT_FALSE(QFileInfo::exists(folder));
        EXPECT_EQ(db::readDsnValue(S("MOVREL_B"), S("Database")), registered);
        if (server) {
            EXPECT_TRUE(prefixDatabases(*server).isEmpty()) << prefixDatabases(*server).join(S(" ")).toStdString();
        }
    }
}

// On a full disk the restore says that the disk is full, what was made and what to do: before it
// has made anything, that nothing was restored; once it has begun, the command that finishes it,
// which then does. The backup says the same, and leaves no backup behind.
TEST_P(DoorsCheckedBackup, AFullDiskIsSaidWithWhatWasMadeAndWhatToDo)
{
    goodBackup();
    const QString backup = goodPath();
    const QString folder = path(S("restored"));
    const auto full = [](const char* where) {
        return [where](const QString& p) { return p.contains(QLatin1String(where)) ? ENOSPC : 0; };
    };

    // The backup's databases are taken out onto this workstation's disk on either engine.
    files::setWriteFaultForTests(full(".restore."));
    try {
        setup::setUpProgramFolder(folder, fresh(), {}, backup);
        ADD_FAILURE() << "restored";
    } catch (const setup::SetupError& e) {
        EXPECT_TRUE(e.message().contains(S("the disk that holds it is full. Nothing was restored. Make room on that "
                                           "disk, then restore again.")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_TRUE(prefixDatabases(*fresh()).isEmpty());
        return;
    }

    files::setWriteFaultForTests(full(".restoring"));
    try {
        setup::setUpProgramFolder(folder, std::nullopt, {}, backup);
        ADD_FAILURE() << "restored";
    } catch (const setup::SetupError& e) {
        EXPECT_TRUE(e.message().contains(S("stopped: the disk that holds its databases is full")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(S("finish the restore with: movrel --setup %1").arg(folder)))
            << e.message().toStdString();
    }
    files::setWriteFaultForTests({});
    QStringList said;
    setup::setUpProgramFolder(folder, std::nullopt, [&](const QString& l) { said << l; });
    EXPECT_TRUE(said.join(S("\n")).contains(S("is ready"))) << said.join(S("\n")).toStdString();

    // The backup of that office onto a full disk.
    std::vector<db::OfficeDatabase> databases;
    for (const setup::DataSourceBinding& b : setup::officeDatabases(folder))
        for (DataSource ds : schema::allDataSources())
            if (schema::dsnName(ds) == b.dsn)
                databases.push_back({ds, setup::connectionText(b), b.describe()});
    files::setWriteFaultForTests(full(".partial/"));
    const QString again = path(S("again.zip"));
    try {
        db::backupOffice(databases, again);
        ADD_FAILURE() << "backed up";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().startsWith(S("The backup cannot be written: the disk that holds %1 is full. No backup "
                                             "was made")
                                               .arg(root())))
            << e.message().toStdString();
    }
    files::setWriteFaultForTests({});
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_TRUE(QDir(root()).entryList({S(".*.partial")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A restore killed half-way (after four databases) is taken for what it is by every workstation.
// On the server the next workstation's set-up and start refuse the office and say how to finish
// it; given the same backup, that workstation finishes it, and the first one's set-up then shares
// what was finished rather than making it again. On the embedded files the start on the folder
// removes what the restore left and says the command that finishes it, which then does.
TEST_P(DoorsCheckedBackup, ARestoreKilledHalfWayIsFinishedOrRefusedFromAnotherWorkstation)
{
    goodBackup();
    const QString backup = goodPath();
    struct Killed {};
    int made = 0;
    setup::setStepHookForTests([&](const QString& step) {
        if (step.startsWith(S("made ")) && ++made == 4)
            throw Killed{};
    });
    const QString ws1 = path(S("ws1"));
    const auto server = fresh();
    EXPECT_THROW(setup::setUpProgramFolder(ws1, server, {}, backup), Killed);
    setup::setStepHookForTests({});
    const auto rights = [&](const QString& folder) {
        db::Connection c;
        c.open(*setup::folderConnectionText(folder, S("QUENDARIS")));
        return c.scalar(S("SELECT COUNT(*) FROM SECURITY_ACCESS_B")).toLongLong();
    };
    const qint64 officeRights = rights(path(S("office")));
    ASSERT_GT(officeRights, 0);

    if (!server) {
        // As a kill leaves it: the databases taken out of the backup, in a hidden folder.
        const QString left = ws1 + S("/.restore.0123456789ab.partial");
        ASSERT_TRUE(QDir().mkpath(left));
        files::writeText(left + S("/MOVREL_B.sqlite"), S("a whole copy"));
        const auto why = setup::whyFolderCannotStart(ws1);
        ASSERT_TRUE(why.has_value());
        EXPECT_TRUE(why->contains(S("The restore of the backup %1 into %2 stopped before it was finished").arg(backup, ws1)))
            << why->toStdString();
        EXPECT_TRUE(why->contains(S("Finish the restore with: movrel --setup %1").arg(ws1))) << why->toStdString();
        EXPECT_FALSE(QFileInfo::exists(left));
        QStringList said;
        setup::setUpProgramFolder(ws1, std::nullopt, [&](const QString& l) { said << l; });
        EXPECT_TRUE(said.join(S("\n")).contains(S("is ready")));
        EXPECT_FALSE(setup::whyFolderCannotStart(ws1).has_value());
        EXPECT_EQ(rights(ws1), officeRights);
        return;
    }

    const QStringList halfMade = prefixDatabases(*server);
    EXPECT_TRUE(halfMade.contains(setup::restoreMarkDatabase(*server))) << halfMade.join(S(" ")).toStdString();
    // Another workstation's set-up without the backup: refused, nothing made.
    const QString ws2 = path(S("ws2"));
    try {
        setup::setUpProgramFolder(ws2, server);
        ADD_FAILURE() << "set up on a half-restored office";
    } catch (const setup::SetupError& e) {
        EXPECT_EQ(e.kind(), setup::SetupError::Refused);
        EXPECT_TRUE(e.message().contains(S("A restore of the backup %1 onto the server").arg(backup)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(S("Finish it on that workstation with: movrel --setup %1").arg(ws1)))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(S("--restore %1").arg(backup))) << e.message().toStdString();
    }
    EXPECT_EQ(prefixDatabases(*server), halfMade);
    EXPECT_FALSE(QFileInfo::exists(ws2 + S("/MovrelB.ini")));
    // A workstation already set up on that server does not start.
    const QString ws3 = path(S("ws3"));
    ASSERT_TRUE(QDir().mkpath(ws3));
    files::writeLines(ws3 + S("/MovrelB.ini"), {server->location(server->databaseName(S("MOVREL_B"))), QString()});
    const auto why = setup::whyFolderCannotStart(ws3);
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(why->contains(S("has not finished"))) << why->toStdString();

    // Given the same backup, the other workstation finishes it.
    QStringList said;
    setup::setUpProgramFolder(ws2, server, [&](const QString& l) { said << l; }, backup);
    EXPECT_TRUE(said.join(S("\n")).contains(S("Finishing the restore onto the server"))) << said.join(S("\n")).toStdString();
    EXPECT_TRUE(said.join(S("\n")).contains(S("is ready")));
    EXPECT_FALSE(prefixDatabases(*server).contains(setup::restoreMarkDatabase(*server)));
    EXPECT_FALSE(setup::whyFolderCannotStart(ws3).has_value());
    EXPECT_EQ(rights(ws2), officeRights);

    // The first workstation's set-up then shares the office as it stands now.
    {
        db::Connection c;
        c.open(*setup::folderConnectionText(ws2, S("QUENDARIS")));
        c.execute(S("DELETE FROM SECURITY_ACCESS_B WHERE SA_ROW_KEY = (SELECT MIN(SA_ROW_KEY) FROM SECURITY_ACCESS_B)"));
    }
    said.clear();
    setup::setUpProgramFolder(ws1, std::nullopt, [&](const QString& l) { said << l; });
    EXPECT_TRUE(said.join(S("\n")).contains(S("was finished from another workstation"))) << said.join(S("\n")).toStdString();
    EXPECT_TRUE(said.join(S("\n")).contains(S("is ready")));
    EXPECT_EQ(rights(ws1), officeRights - 1);
}

// A write of a configuration file that fails (the disk reports an error) leaves the file as it
// was and is reported; the set-up says it is ready only once every file reads back, and keeps
// another program's entries in the ODBC file.
class DoorsCheckedWrites : public IsolatedTest {
protected:
    void TearDown() override
    {
        files::setWriteFaultForTests({});
        IsolatedTest::TearDown();
    }
};

TEST_F(DoorsCheckedWrites, AFailedWriteOfEveryConfigurationFileLeavesItAsItWasAndIsReported)
{
    const QString odbc = db::userOdbcIniPath();
    files::writeText(odbc, S("[Other program]\nDriver=Elsewhere\nDatabase=/srv/other.db\n"));
    setup::setUpProgramFolder(path(S("office")), std::nullopt);
    const QByteArray odbcBefore = files::readBytes(odbc);
    const auto failing = [](const QString& file) {
        return [file](const QString& p) { return p == file ? EIO : 0; };
    };
    const auto run = [](const QString& folder, QStringList& said) {
        said.clear();
        try {
            setup::setUpProgramFolder(folder, std::nullopt, [&](const QString& l) { said << l; });
            return QString();
        } catch (const setup::SetupError& e) {
            return e.message();
        }
    };

    // The ODBC file: the set-up of another folder cannot register its data sources.
    {
        SCOPED_TRACE("the ODBC file");
        const QString folder = path(S("odbc/fresh"));
        files::setWriteFaultForTests(failing(odbc));
        QStringList said;
        const QString error = run(folder, said);
        EXPECT_TRUE(error.contains(S("Cannot register the data sources MOVREL_B, ")) &&
                    error.contains(S(": Cannot write %1: Input/output error").arg(odbc)))
            << error.toStdString();
        EXPECT_FALSE(said.join(S("\n")).contains(S("is ready")));
        EXPECT_EQ(files::readBytes(odbc), odbcBefore);
        files::setWriteFaultForTests({});
        EXPECT_TRUE(run(folder, said).isEmpty());
        EXPECT_EQ(db::readDsnValue(S("MOVREL_B"), S("Database")), setup::databaseFilePath(folder, S("MOVREL_B")));
        EXPECT_EQ(db::readDsnValue(S("Other program"), S("Database")), S("/srv/other.db"));
    }
    // The program folder's own files, and Quenda.ini above it: each new, then each rewritten by
    // the set-up that finishes the one that failed.
    for (const char* name : {"MovrelB.ini", "MovrelP.ini", "UserId.ini", "../Quenda.ini"}) {
        SCOPED_TRACE(name);
        const QString folder = path(S("w_%1/fresh").arg(QString::fromLatin1(name).remove(S("../"))));
        const QString file = QFileInfo(folder + S("/") + S(name)).absoluteFilePath();
        files::setWriteFaultForTests(failing(file));
        QStringList said;
        QString error = run(folder, said);
        EXPECT_TRUE(error.contains(S("Cannot write %1: Input/output error").arg(file))) << error.toStdString();
        EXPECT_FALSE(said.join(S("\n")).contains(S("is ready")));
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(QFileInfo::exists(folder + S("/.setup-incomplete")));
        if (!QString::fromLatin1(name).startsWith(S(".."))) {
            files::setWriteFaultForTests({});
            files::writeLines(file, {S("as it was")});
            files::setWriteFaultForTests(failing(file));
            error = run(folder, said);
            EXPECT_TRUE(error.contains(S("Cannot write %1").arg(file))) << error.toStdString();
            EXPECT_EQ(files::readLines(file), QStringList{S("as it was")});
        }
        files::setWriteFaultForTests({});
        error = run(folder, said);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(said.join(S("\n")).contains(S("is ready")));
        EXPECT_NE(files::readLines(file), QStringList{S("as it was")});
    }
    EXPECT_EQ(db::readDsnValue(S("Other program"), S("Driver")), S("Elsewhere"));
}

// What a backup's note says is shown with its control characters made visible: a terminal's
// escape sequence in it is never printed as it stands.
TEST(DoorsCheckedNote, ControlCharactersOfTheNoteAreShownVisible)
{
    EXPECT_EQ(db::visibleText(S("Made \x1b[2J\x1b]0;owned\x07 today.")),
              S("Made <U+001B>[2J<U+001B>]0;owned<U+0007> today."));
    EXPECT_EQ(db::visibleText(S("Tĕst 漢字")), S("Tĕst 漢字"));
    EXPECT_EQ(db::visibleText(QString(QChar(0x9B)) + S("31m") + QChar(0x202E)), S("<U+009B>31m<U+202E>"));
}

// The restore's mark goes at the restore's very end even while a process that the office's role
// may not signal is on the mark's database for a moment, as the server's autovacuum worker is now
// and then: DROP ... WITH (FORCE) alone refuses then, and the restore failed at its last step. A
// superuser's session that leaves half a second later stands in for that worker.
TEST(DoorsCheckedMark, ServerSpeedTheMarkGoesWhileAProcessItMayNotSignalLeavesItsDatabase)
{
    MOVREL_REQUIRE_PG(pg);
    MOVREL_REQUIRE_PG_SUPERUSER(superuser);
    setup::ServerOptions server;
    server.host = pg.host;
    server.port = pg.port;
    server.user = pg.user;
    server.prefix = S("dcm_%1").arg(::getpid());
    db::Connection admin;
    admin.open(pg.connectionText(S("postgres")));
    const QString mark = setup::restoreMarkDatabase(server);
    setup::writeRestoreMark(admin, server, {S("id"), S("hash"), S("BACKUP.zip"), S("/office"), S("ws"), S("now")});
    ASSERT_TRUE(db::serverHasDatabase(admin, mark));

    std::promise<void> connected;
    std::thread visitor([&] {
        db::Connection c;
        bool told = false;
        try {
            c.open(superuser.connectionText(mark));
            connected.set_value();
            told = true;
            c.scalar(S("SELECT pg_catalog.pg_sleep(0.5)"));
        } catch (const db::DbError&) {
            if (!told)
                connected.set_value();
        }
    });
    connected.get_future().wait();
    EXPECT_NO_THROW(setup::removeRestoreMark(admin, server));
    visitor.join();
    EXPECT_FALSE(db::serverHasDatabase(admin, mark));
    admin.execute(S("DROP DATABASE IF EXISTS %1").arg(mark));
}

INSTANTIATE_TEST_SUITE_P(Engines, DoorsCheckedBackup, MOVREL_ENGINES);

}  // namespace
