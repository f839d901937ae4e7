// The program folder a set-up makes, by every road (a new office, a restore, an office brought
// from its Access files), and every folder in it and above it that the set-up made, is its
// owner's alone whatever the process's mask; a file or folder the set-up or the restore could not
// put on the disk (a sync that fails with EIO) fails it as a failed write does, never "ready",
// and the same command finishes it once the disk is sound; and a backup's member that unpacks to
// more than the rows its note lists can take is refused before a byte of it is written.

#include "OfficeFolders.h"
#include "archive_members.h"
#include "TestEnvironment.h"
#include "TestText.h"

#include "administration/ProgramSetup.h"
#include "administration/access_import.h"
#include "platform/db/backup_checks.h"
#include "platform/db/db_backup.h"
#include "platform/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <functional>

using namespace testing_support;
using schema::DataSource;

namespace {

QString accessData(const QString& name)
{
    return QStringLiteral(MOVREL_TEST_DATA_DIR "/access/") + name;
}

int modeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return static_cast<int>(st.st_mode & 07777);
}

class DoorsFourFolders : public OfficeFoldersTest {
protected:
    DoorsFourFolders() : OfficeFoldersTest("dff") {}

    void SetUp() override
    {
        OfficeFoldersTest::SetUp();
        // The mask most accounts have: folders made by mkdir are 0755 under it.
        mask_ = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(mask_);
        files::setSyncFaultForTests({});
        OfficeFoldersTest::TearDown();
    }

    // The office's Access files, as an office keeps them.
    QString accessFolder()
    {
        const QString dir = path(S("access-files"));
        if (!QFileInfo::exists(dir)) {
            EXPECT_TRUE(QDir().mkpath(dir));
            for (DataSource ds : schema::allDataSources()) {
                const QString name = schema::dsnName(ds) + S(".mdb");
                EXPECT_TRUE(QFile::copy(accessData(S("office/") + name), dir + QLatin1Char('/') + name));
            }
        }
        return dir;
    }

    // A backup of an office set up here.
    QString backup()
    {
        const QString office = path(S("backed-up"));
        if (!QFileInfo::exists(office))
            setUpOffice(office, on(GetParam(), "source"));
        const QString archive = path(S("office.zip"));
        if (!QFileInfo::exists(archive))
            db::backupOffice(databasesOf(office), archive);
        return archive;
    }

    // Each way of setting a program folder up, into `folder`, on the server under the prefix `name`.
    void setUp(const std::string& road, const QString& folder, const std::function<void(const QString&)>& say = {},
               const char* name = "new")
    {
        if (road == "set-up")
            setup::setUpProgramFolder(folder, on(GetParam(), name), say);
        else if (road == "restore")
            setup::setUpProgramFolder(folder, on(GetParam(), name), say, backup());
        else
            setup::setUpFromAccessFiles(folder, on(GetParam(), name), say, accessFolder());
    }

    mode_t mask_ = 022;
};

TEST_P(DoorsFourFolders, EveryFolderTheSetUpMakesIsItsOwnersAloneByEveryRoad)
{
    for (const std::string road : {"set-up", "restore", "access"}) {
        SCOPED_TRACE(road);
        // Two folders above the program folder are made with it.
        const QString above = path(QString::fromStdString(road));
        const QString folder = above + S("/office/movrel");
        setUp(road, folder, {}, road == "restore" ? "restored" : road == "access" ? "brought" : "new");
        QStringList folders{above, above + S("/office"), folder};
        QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
        // The shipped data's folders, and the databases' on the embedded files.
        EXPECT_GT(folders.size(), GetParam() == Engine::SQLite ? 4 : 3);
        for (const QString& f : folders)
            EXPECT_EQ(modeOf(f), 0700) << f.toStdString();
    }
}

TEST_P(DoorsFourFolders, AFailedSyncOfAShippedFileOrOfTheProgramFolderFailsTheSetUpUntilItIsFinished)
{
    // A file of the shipped data, wherever it goes in the program folder.
    QDirIterator shipped(setup::shippedDataFolder(), QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(shipped.hasNext());
    const QString shippedFile = QDir(setup::shippedDataFolder()).relativeFilePath(shipped.next());
    const auto shippedFileOf = [&](const QString& folder, const QString& p) {
        return p == folder + QLatin1Char('/') + shippedFile;
    };
    const auto programFolder = [](const QString& folder, const QString& p) { return p == folder; };
    // A restore's databases are put in their folder by the program itself (the engine puts a new
    // one there itself).
    const auto databasesFolder = [](const QString& folder, const QString& p) { return p == folder + S("/Database"); };
    struct Case {
        std::string road;
        const char* name;
        std::function<bool(const QString& folder, const QString& synced)> fails;
    };
    // Each a whole set-up and the one that finishes it (some seconds in all); an office brought
    // from its Access files is restored from the copies it made, as a backup is.
    std::vector<Case> cases = {
        {"set-up", "a shipped file", shippedFileOf},
        {"set-up", "the program folder", programFolder},
    };
    cases.push_back(GetParam() == Engine::SQLite ? Case{"restore", "the databases' folder", databasesFolder}
                                                 : Case{"restore", "the program folder", programFolder});
    int n = 0;
    for (const Case& c : cases) {
        const std::string& road = c.road;
        SCOPED_TRACE(road + ": " + c.name);
        const std::string prefix = "o" + std::to_string(n);
        const QString folder = path(S("office%1").arg(n++));
        bool failedOnce = false;
        files::setSyncFaultForTests([&](const QString& p) {
            if (!c.fails(folder, p))
                return 0;
            failedOnce = true;
            return EIO;
        });
        QStringList said;
        try {
            setUp(road, folder, [&](const QString& line) { said << line; }, prefix.c_str());
            ADD_FAILURE() << "set up: " << said.join(S("\n")).toStdString();
        } catch (const setup::SetupError& e) {
            EXPECT_TRUE(e.message().contains(S("could not be written to the disk"))) << e.message().toStdString();
        }
        EXPECT_TRUE(failedOnce);
        EXPECT_FALSE(said.join(S("\n")).contains(S("is ready"))) << said.join(S("\n")).toStdString();
        // No program starts on it: the set-up stopped before it began, or is to be finished.
        EXPECT_TRUE(setup::whyFolderCannotStart(folder).has_value() || !QFileInfo::exists(folder + S("/MovrelB.ini")));
        // The disk sound again, the same command finishes it.
        files::setSyncFaultForTests({});
        said.clear();
        setup::setUpProgramFolder(folder, on(GetParam(), prefix.c_str()), [&](const QString& line) { said << line; });
        EXPECT_TRUE(said.join(S("\n")).contains(S("is ready"))) << said.join(S("\n")).toStdString();
        EXPECT_FALSE(setup::whyFolderCannotStart(folder).has_value());
    }
}

TEST_P(DoorsFourFolders, ABackupMemberOfMorePagesThanItsRowsTakeIsRefusedBeforeItIsWritten)
{
    const archive_test::Members good = archive_test::readMembers(backup());
    const QStringList note = QString::fromUtf8(good.at(S("BACKUP.txt"))).split(QLatin1Char('\n'));
    // A real office's members are far within what their rows take.
    for (const db::NotedDatabase& d : db::notedDatabases(note)) {
        for (DataSource source : schema::allDataSources()) {
            if (schema::dsnName(source) == d.dsn) {
                EXPECT_LE(good.at(d.member).size(), db::mostBytesOfRows(source, d.rows)) << d.member.toStdString();
            }
        }
    }
    // The e-filing database's member grown by empty pages, its header saying so truly, to a page
    // more than its rows take: stored, not packed, so that it is no archive of nothing but zeros.
    const QString member = S("EFILLINGSYSTEM.sqlite");
    qint64 rows = -1;
    for (const db::NotedDatabase& d : db::notedDatabases(note))
        if (d.member == member)
            rows = d.rows;
    ASSERT_GE(rows, 0);
    QByteArray grown = good.at(member);
    const int pageSize = (static_cast<unsigned char>(grown[16]) << 8) | static_cast<unsigned char>(grown[17]);
    const qint64 most = db::mostBytesOfRows(DataSource::EFilingSystem, rows);
    const qint64 pages = most / pageSize + 1;
    grown.append(QByteArray(static_cast<qsizetype>(pages * pageSize - grown.size()), '\0'));
    for (int i = 0; i < 4; ++i)
        grown[28 + i] = static_cast<char>((pages >> (8 * (3 - i))) & 0xff);
    archive_test::Members bad = good;
    bad[member] = grown;
    const QString archive = path(S("grown.zip"));
    archive_test::writeMembers(archive, bad, {}, member);
    const QString folder = path(S("restored-grown"));
    try {
        setup::setUpProgramFolder(folder, std::nullopt, {}, archive);
        ADD_FAILURE() << "restored";
    } catch (const setup::SetupError& e) {
        EXPECT_TRUE(e.message().contains(S("its member %1 unpacks to %2 MB, and the %3 rows its note lists take %4 MB at the most")
                                             .arg(member)
                                             .arg((pages * pageSize + (1 << 20) - 1) >> 20)
                                             .arg(rows)
                                             .arg(most >> 20)))
            << e.message().toStdString();
    }
    // Nothing of it was taken out.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(root()).entryList({S(".restore*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// The folders and files are this workstation's whichever engine holds the databases, and they are
// made by the same work on both: the embedded files alone, where a set-up takes a second and not
// ten (the program folder on a server holds the shipped data alone, its Database folder aside).
INSTANTIATE_TEST_SUITE_P(Engines, DoorsFourFolders, ::testing::Values(Engine::SQLite), engineName);

}  // namespace
