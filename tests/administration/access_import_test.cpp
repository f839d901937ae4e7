// An office brought over from its Access files (tests/administration/data/access/README.md): every
// table of every database equal to the SQLite files the Access files were written from, on the
// embedded files and on a server; an older main database upgraded with every row kept; the plain
// password of an older account signing in once; files that cannot be brought over refused by
// name with nothing made; a set-up killed half-way finished by the same command; a folder whose
// MovrelB.ini names an Access file told how to bring it over.

#include "AccessOffice.h"
#include "TaxpayerDatabases.h"
#include "TestEnvironment.h"
#include "TestText.h"

#include "administration/ProgramSetup.h"
#include "administration/access_import.h"
#include "administration/restore_mark.h"
#include "upgrade/upgrade.h"
#include "platform/access_file.h"
#include "platform/db/odbc_dsn.h"
#include "platform/files.h"
#include "session/accounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

using namespace testing_support;
using schema::DataSource;

namespace {

// Runs once for each engine of the suite. The tests share one path: copy Access files into a
// folder, run the set-up on it, then compare the result with the SQLite files unpacked by
// sourcesOf. The base fixture clears the step hook and the reader at the end of a test, so a test
// that stops early leaves neither to the next one.
class AccessImport : public AccessOfficeTest {
protected:
    // The tag begins the database prefixes on the server: in process 4711 the first test that asks
    // for "office" gets acc_4711_1_office.
    AccessImport() : AccessOfficeTest("acc") {}

    // A folder of Access files: those named, copied from the test data.
    QString accessFolderOfData(const QString& name, const QStringList& files)
    {
        // Only the file name is kept: office/MOVREL_B.mdb lands as MOVREL_B.mdb. Two entries with
        // the same file name would collide, and as QFile::copy never overwrites, the second fails
        // the expectation in accessFolder.
        std::vector<std::pair<QString, QString>> copied;
        for (const QString& f : files)
            copied.emplace_back(QFileInfo(f).fileName(), accessDataOf(f));
        return accessFolder(name, copied);
    }

    // The SQLite files an Access folder of the test data was written from.
    QString sourcesOf(const QString& which)
    {
        const QString dir = path(which + QStringLiteral("-sources"));
        // The folder's existence stands for its having been unpacked, so a second call within a
        // test reuses it.
        if (!QFileInfo::exists(dir)) {
            QDir().mkpath(dir);
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), accessDataOf(which + QStringLiteral("/source-sqlite.zip")),
                                                   QStringLiteral("-d"), dir});
            // False when unzip cannot be started or runs longer than 60 seconds. EXPECT is used
            // because the ASSERT macros return without a value and cannot stand in a function that
            // returns one.
            EXPECT_TRUE(unzip.waitForFinished(60000));
            EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
        }
        return dir;
    }

    static QStringList officeFiles()
    {
        // Built from the list of data sources, so a new data source needs its .mdb in the test
        // data too. The .accdb of QUENDARIS is left out on purpose: two files of one database in a
        // folder are refused.
        QStringList files;
        for (DataSource ds : schema::allDataSources())
            files << QStringLiteral("office/") + schema::dsnName(ds) + QStringLiteral(".mdb");
        return files;
    }

    // Nothing of a set-up: no folder's files, no marker, no databases here or on the server.
    void expectNothingMade(const QString& folder, const std::optional<setup::ServerOptions>& server)
    {
        // These checks hold for a folder that was never made as well: a missing path does not
        // exist, and the listing of a missing folder is empty.
        EXPECT_FALSE(QFileInfo::exists(folder + S("/.setup-incomplete")));
        EXPECT_FALSE(QFileInfo::exists(folder + S("/MovrelB.ini")));
        EXPECT_FALSE(QFileInfo::exists(folder + S("/.access-import")));
        EXPECT_TRUE(QDir(folder + S("/Database")).entryList({S("*.sqlite")}, QDir::Files).isEmpty());
        if (server) {
            db::Connection admin;
            admin.open(server->connectionText(S("postgres")));
            // The prefix is lower-cased because LIKE minds case and PostgreSQL folds unquoted
            // names to lower case. The backslash makes the underscore literal. As a wildcard it
            // would stand for any character, and the pattern for ...bad1 would also count the
            // databases of ...bad10.
            EXPECT_EQ(admin.scalar(S("SELECT COUNT(*) FROM pg_database WHERE datname LIKE ?"), {server->prefix.toLower() + S("\\_%")})
                          .toLongLong(),
                      0);
        }
    }

    // Every table of the databases of `folder` as the SQLite files in `sources` hold it.
    void expectEqualToSources(const QString& folder, const QString& sources, const std::vector<DataSource>& which)
    {
        // The expected side is an SQLite file whichever engine is under test, so on the server
        // this also compares values across the two engines.
        for (DataSource ds : which) {
            db::Connection source;
            db::openDatabaseFile(source, sources + QLatin1Char('/') + schema::fileName(ds));
            for (const schema::Table* t : schema::registry().tables(ds)) {
                SCOPED_TRACE((schema::dsnName(ds) + S(".") + t->name).toStdString());
                // A plain password comes over as its hash, to be changed at the first sign-in:
                // the passwords are looked at by signing in.
                const auto rows = [&](db::Connection& c) {
                    QStringList out = taxpayer_test::snapshot(c, t->name, S("1 = 1"), {});
                    // Cuts the field up to the next bar on both sides: "|PASSWORD=secret99|X=1"
                    // becomes "|X=1". The other columns of the account are still compared.
                    if (t->name == S("SYSTEMADMIN"))
                        out.replaceInStrings(QRegularExpression(S("\\|PASSWORD=[^|]*")), QString());
                    return out;
                };
                // The lists are compared in order, so snapshot has to give the rows of both
                // engines in the same order and the same spelling.
                EXPECT_EQ(rows(open(folder, ds)), rows(source));
            }
        }
    }
};

TEST_P(AccessImport, AnOfficeIsBroughtOverEqualTableByTableToTheDatabasesItWasWrittenFrom)
{
    const QString access = accessFolderOfData(S("access"), officeFiles());
    const QString office = path(S("office"));
    QStringList said;
    // The set-up reports its progress line by line through the callback. The lines are gathered so
    // that the wording can be checked afterwards.
    setup::setUpFromAccessFiles(office, on(GetParam(), "office"), [&](const QString& line) { said << line; }, access);
    std::vector<DataSource> all(schema::allDataSources().begin(), schema::allDataSources().end());
    expectEqualToSources(office, sourcesOf(S("office")), all);
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(S("as the database QUENDARIS"))) << said.join(QLatin1Char('\n')).toStdString();
    // This entry must be gone once the set-up has finished; expectNothingMade looks for the same
    // name after a refusal.
    EXPECT_FALSE(QFileInfo::exists(office + S("/.access-import")));
    // The Access files are only read.
    EXPECT_EQ(files::readBytes(access + S("/MOVREL_B.mdb"), 1 << 23), files::readBytes(accessDataOf(S("office/MOVREL_B.mdb")), 1 << 23));

    // The account kept plain signs in once with it, and chooses a password that is kept hashed.
    db::Connection& main = open(office, DataSource::MovrelB);
    // These sign-ins are the check on the PASSWORD column, which the table comparison leaves out.
    const accounts::SignInOutcome first = accounts::signIn(main, S("CLERK1"), S("secret99"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first.mustChoosePassword);
    EXPECT_TRUE(accounts::chooseNewPassword(main, S("CLERK1"), S("secret99"), S("another-pw7"), S("another-pw7")).isStored());
    // The old password has to fail now. Without this check, a change that left the old password
    // valid beside the new one would go unnoticed.
    EXPECT_FALSE(accounts::signIn(main, S("CLERK1"), S("secret99")));
    const accounts::SignInOutcome again = accounts::signIn(main, S("CLERK1"), S("another-pw7"));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again.mustChoosePassword);
}

TEST_P(AccessImport, AnOlderMainDatabaseIsUpgradedWithEveryRowKept)
{
    // Only the main database is supplied. The set-up has to make the others new and say so, which
    // the MOVREL_P line below checks.
    const QString access = accessFolderOfData(S("older"), {S("older/MOVREL_B.mdb")});
    const QString office = path(S("office"));
    QStringList said;
    setup::setUpFromAccessFiles(office, on(GetParam(), "older"), [&](const QString& line) { said << line; }, access);
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(S("MOVREL_B is of an older structure")));
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(S("holds no Access file of MOVREL_P: it is a new database")));
    db::Connection& main = open(office, DataSource::MovrelB);
    EXPECT_TRUE(upgrade::isCurrent(main));
    EXPECT_TRUE(upgrade::missingStructure(main).isEmpty());
    db::Connection oldest;
    // The counts are taken against the database as it was before the upgrade. The loop goes over
    // its tables, so tables that only the upgrade adds are not looked at.
    db::openDatabaseFile(oldest, sourcesOf(S("older")) + S("/MOVREL_B-oldest.sqlite"));
    // Every row is kept; the menu's tables gain the entries of the windows added since.
    for (const QString& table : oldest.tableNames()) {
        SCOPED_TRACE(table.toStdString());
        const qint64 kept = main.scalar(S("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
        const qint64 held = oldest.scalar(S("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
        // An exact count would break here whenever a window is added to the program, so for these
        // two tables only a loss of rows counts as a failure.
        if (table == S("MODULE") || table == S("TREEVIEW"))
            EXPECT_GE(kept, held);
        else
            EXPECT_EQ(kept, held);
    }
    // A taxpayer's name beyond ASCII, and his employment, as the oldest database held them.
    EXPECT_EQ(main.scalar(S("SELECT COUNT(*) FROM TAXP_PROFILE WHERE TP_NAME = ?"), {S("陳大文")}).toLongLong(),
              oldest.scalar(S("SELECT COUNT(*) FROM TAXP_PROFILE WHERE TP_NAME = ?"), {S("陳大文")}).toLongLong());
}

TEST_P(AccessImport, FilesThatCannotBeBroughtOverAreRefusedByNameWithNothingMade)
{
    const QByteArray main = files::readBytes(accessDataOf(S("office/MOVREL_B.mdb")), 1 << 23);
    QByteArray damaged = main;
    // Overwrites one byte at 4096, 8192 and so on. The first 4096 bytes stay as they were, so the
    // file still begins like an Access database and the damage is met further in.
    for (qsizetype page = 4096; page < damaged.size(); page += 4096)
        damaged[page] = static_cast<char>(0x7f);
    // The accounts' types and an employer's name as the file keeps them (UTF-16), changed in
    // place: no account is an administrator; a name holds a NUL, which no database keeps.
    const auto utf16 = [](const char* text) {
        const QString t = QString::fromLatin1(text);
        // Two bytes for each UTF-16 unit, without a terminator, so the pattern also matches inside
        // longer text. QByteArray copies the bytes, so they outlive the local string.
        return QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
    };
    QByteArray noAdministrator = main;
    // Both words are five characters long, ten bytes in the file, so nothing after them shifts and
    // the file stays readable. The match minds case: the account name ADMIN would not be touched.
    noAdministrator.replace(utf16("Admin"), utf16("Xdmin"));
    QByteArray nul = main;
    const qsizetype employer = nul.indexOf(utf16("Employer of 700004"));
    // indexOf gives -1 when the name is not found; the test must stop here before that is used as
    // an index.
    ASSERT_GT(employer, 0);
    // The E is kept as the bytes 45 00. Clearing the first leaves 00 00, which is U+0000 at the
    // start of the name.
    nul[employer] = 0;
    const QString crashing = path(S("crashing-reader"));
    {
        // The inner block closes the file before it is used. Until then the text may still be
        // buffered, and Linux refuses to run a file that is open for writing.
        QFile f(crashing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nkill -SEGV $$\n");
    }
    QFile::setPermissions(crashing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // `says` is a part of the expected message, not the whole of it. crashReader defaults to
    // false, so only the case that needs the crashing reader names it.
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> files;  // name in the folder, bytes
        const char* says;
        bool crashReader = false;
    };
    const std::vector<Case> cases = {
        {"a main database cut short", {{S("MOVREL_B.mdb"), main.left(main.size() / 3)}}, "MOVREL_B.mdb cannot be read"},
        {"a main database damaged", {{S("MOVREL_B.mdb"), damaged}}, "MOVREL_B.mdb cannot be read"},
        {"no Access file at all", {{S("MOVREL_B.mdb"), QByteArray("TAXPAYER,NAME\n1,Tan\n")}},
         "MOVREL_B.mdb cannot be read: it is not an Access database"},
        {"an Access file of another program under the main database's name",
         {{S("MOVREL_B.mdb"), files::readBytes(QStringLiteral(MOVREL_TEST_DATA_DIR "/../../platform/data/access/testV1997.mdb"), 1 << 22)}},
         "MOVREL_B.mdb cannot be brought over: it bears the name of the database MOVREL_B without its DATABASEID mark"},
        {"no main database", {{S("QUENDARIS.mdb"), files::readBytes(accessDataOf(S("office/QUENDARIS.mdb")), 1 << 22)}},
         "holds no main database"},
        {"two files of one database",
         {{S("MOVREL_B.mdb"), main},
          {S("QUENDARIS.mdb"), files::readBytes(accessDataOf(S("office/QUENDARIS.mdb")), 1 << 22)},
          {S("QUENDARIS.accdb"), files::readBytes(accessDataOf(S("office/QUENDARIS.accdb")), 1 << 22)}},
         "are both the database QUENDARIS"},
        {"a reader that crashes", {{S("MOVREL_B.mdb"), main}}, "MOVREL_B.mdb cannot be read: its reader stopped on SIGSEGV",
         true},
        {"an empty folder", {}, "holds no Access file"},
        {"a main database without an administrator", {{S("MOVREL_B.mdb"), noAdministrator}},
         "MOVREL_B.mdb cannot be brought over: it has no administrator"},
        {"a value no database keeps", {{S("MOVREL_B.mdb"), nul}},
         "MOVREL_B.mdb cannot be brought over: its table INCOME_EMPLOYMENT holds in the column EI_SOURCE of its row 12 "
         "(EI_KEY = 12) a text with the character U+0000 (NUL)"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter keeps the cases apart: the first uses access1, office1 and the prefix name
        // bad1, so nothing left by one case can be taken for the work of another.
        const QString dir = path(S("access%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(dir));
        for (const auto& [name, bytes] : c.files)
            files::writeFile(dir + QLatin1Char('/') + name, bytes, files::Holds::ProgramFile);
        // Set anew in every round, so that the crashing reader does not stay in place for the
        // cases after it.
        accessdb::setReaderForTests(c.crashReader ? crashing : QString());
        const QString office = path(S("office%1").arg(n));
        const auto server = on(GetParam(), qPrintable(S("bad%1").arg(n)));
        try {
            setup::setUpFromAccessFiles(office, server, {}, dir);
            // ADD_FAILURE records the failure and goes on, so the checks below and the remaining
            // cases still run; FAIL would leave the test.
            ADD_FAILURE() << "brought over";
        } catch (const setup::SetupError& e) {
            EXPECT_EQ(e.kind(), setup::SetupError::Refused);
            EXPECT_TRUE(e.message().contains(S(c.says))) << e.message().toStdString();
            EXPECT_TRUE(e.message().endsWith(S("Nothing was made."))) << e.message().toStdString();
        }
        expectNothingMade(office, server);
        // Stricter than the helper: a refusal may not leave even an empty office folder.
        EXPECT_FALSE(QFileInfo::exists(office));
    }
}

TEST_P(AccessImport, ASetUpKilledHalfWayIsFinishedByTheSameCommand)
{
    const QString access = accessFolderOfData(S("access"), officeFiles());
    const QString office = path(S("office"));
    const auto server = on(GetParam(), "killed");
    // The exception stands in for the kill. It is thrown at the step that reports MOVREL_P as
    // made, so the set-up stops with some of its work done.
    setup::setStepHookForTests([](const QString& step) {
        if (step == S("made MOVREL_P"))
            throw std::runtime_error("killed");
    });
    EXPECT_THROW(setup::setUpFromAccessFiles(office, server, {}, access), std::runtime_error);
    // The hook has to go before the second run, which could otherwise be stopped at the same step
    // again.
    setup::setStepHookForTests({});
    // Between the two runs the folder must refuse to start, and the reason must give the command
    // that finishes it.
    const auto why = setup::whyFolderCannotStart(office);
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(why->contains(S("movrel --setup ") + office)) << why->toStdString();

    QStringList said;
    // Office, server options and Access folder are those of the first run. The same prefix leads
    // the second run to the databases already begun.
    setup::setUpFromAccessFiles(office, server, [&](const QString& line) { said << line; }, access);
    EXPECT_TRUE(said.join(QLatin1Char('\n')).contains(S("stopped half-way: finishing it")));
    EXPECT_FALSE(setup::whyFolderCannotStart(office).has_value());
    // Includes MOVREL_P, the database reported just before the stop, so a half-filled copy taken
    // for a finished one would show here.
    expectEqualToSources(office, sourcesOf(S("office")), {DataSource::MovrelB, DataSource::MovrelP, DataSource::Quendaris});
}

// Without this line the TEST_P bodies above would have no engine to run on.
INSTANTIATE_TEST_SUITE_P(Engines, AccessImport, MOVREL_ENGINES);

// Takes no engine: these tests work on embedded files only. It does not derive from
// AccessOfficeTest, so a hook set here is not cleared by that fixture's TearDown.
class AccessImportFolder : public IsolatedTest {};

TEST_F(AccessImportFolder, AnAccessFileOfTheSecondFormatIsTakenByItsNameAndTables)
{
    const QString access = path(S("access"));
    QDir().mkpath(access);
    // QUENDARIS comes only as .accdb here, so its rows can have come from no other file.
    for (const char* name : {"MOVREL_B.mdb", "QUENDARIS.accdb"})
        QFile::copy(accessDataOf(S("office/") + QString::fromLatin1(name)), access + S("/") + QString::fromLatin1(name));
    const QString office = path(S("office"));
    setup::setUpFromAccessFiles(office, std::nullopt, {}, access);
    db::Connection q;
    db::openDatabaseFile(q, setup::databaseFilePath(office, S("QUENDARIS")));
    db::Connection source;
    const QString sources = path(S("sources"));
    QDir().mkpath(sources);
    // Naming the member makes unzip take just that one file out of the archive.
    QProcess::execute(S("unzip"), {S("-q"), accessDataOf(S("office/source-sqlite.zip")), S("QUENDARIS.sqlite"), S("-d"), sources});
    db::openDatabaseFile(source, sources + S("/QUENDARIS.sqlite"));
    for (const schema::Table* t : schema::registry().tables(DataSource::Quendaris))
        EXPECT_EQ(taxpayer_test::snapshot(q, t->name, S("1 = 1"), {}), taxpayer_test::snapshot(source, t->name, S("1 = 1"), {}));
}

// A partnership database brought over whose name the disk refuses to keep is said to have failed
// and is not left in place; with the disk sound again the same file comes over.
TEST_F(AccessImportFolder, APartnershipDatabaseWhoseNameTheDiskCannotKeepIsNotLeftBroughtOver)
{
    const QString folder = path(S("partnership"));
    QDir().mkpath(folder);
    const QString target = folder + S("/MOVREL_P_from_access.sqlite");
    bool failed = false;
    // Fails only the sync of the folder itself; every other path gets 0, no error. On POSIX
    // systems a new file's name is made durable by syncing its folder, so the contents can be
    // written while the name is not kept. Absolute paths are compared because the same folder may
    // be spelled in different ways.
    files::setSyncFaultForTests([&](const QString& p) {
        if (QFileInfo(p).absoluteFilePath() != QFileInfo(folder).absoluteFilePath())
            return 0;
        failed = true;
        return EIO;
    });
    try {
        setup::bringPartnershipDatabaseOver(accessDataOf(S("office/MOVREL_P.mdb")), target);
        ADD_FAILURE() << "brought over on a disk that could not keep it";
    } catch (const setup::SetupError& e) {
        // Failed, not Refused: the Access file is in order and the disk is at fault, as the second
        // attempt shows.
        EXPECT_EQ(e.kind(), setup::SetupError::Failed);
        EXPECT_TRUE(e.message().contains(S("could not be written to the disk"))) << e.message().toStdString();
    }
    // Cleared by hand before the second attempt, which would otherwise meet the same fault.
    files::setSyncFaultForTests({});
    // Shows that the folder was really synced. Without it, an error from elsewhere could pass for
    // the one meant here.
    EXPECT_TRUE(failed);
    EXPECT_FALSE(QFileInfo::exists(target));
    // Uses the same target path, so anything the failed attempt left there would be in its way.
    setup::bringPartnershipDatabaseOver(accessDataOf(S("office/MOVREL_P.mdb")), target);
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(AccessImportFolder, AStartOnAFolderThatNamesAnAccessFileSaysHowToBringItOver)
{
    const QString folder = path(S("brought"));
    QDir().mkpath(folder + S("/Data"));
    QFile::copy(accessDataOf(S("office/MOVREL_B.mdb")), folder + S("/Data/MOVREL_B.mdb"));
    // The first line of the file names the database, here an Access file instead of one the
    // program has set up.
    files::writeLines(folder + S("/MovrelB.ini"), {folder + S("/Data/MOVREL_B.mdb"), QString()});
    const auto why = setup::whyFolderCannotStart(folder);
    ASSERT_TRUE(why.has_value());
    EXPECT_TRUE(why->contains(S("an Access database"))) << why->toStdString();
    // The command has to name the folder that holds the Access file, here Data, and not the file
    // itself. NEWFOLDER appears literally, for the user to replace.
    EXPECT_TRUE(why->contains(S("movrel --setup NEWFOLDER --from-access ") + folder + S("/Data"))) << why->toStdString();
}

}  // namespace
