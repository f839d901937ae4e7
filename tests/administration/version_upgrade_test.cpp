#include "TestEnvironment.h"

#include "administration/ProgramSetup.h"
#include "administration/mduVersionUpgrade.h"
#include "shell/MainModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    EXPECT_TRUE(UpgradeMainDatabase(QStringLiteral("  ") + file(schema::DataSource::MovrelB) + QStringLiteral(" ")));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(endings, 0);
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
        {"an older main database, upgrade accepted",
         [&] { return file(schema::DataSource::MovrelB); },
         {msgbox::vbYes},
         QStringLiteral("This version of Movrel Ombri cannot bring"),
         msgbox::Icon::Critical,
         false},
        {"the partnership database",
         [&] { return file(schema::DataSource::MovrelP); },
         {msgbox::vbYes},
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
         {msgbox::vbYes},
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
        EXPECT_EQ(UpgradeMainDatabase(target), c.goesOn);
        ASSERT_FALSE(boxes->shown.empty());
        EXPECT_TRUE(boxes->shown.back().text.startsWith(c.lastBox)) << boxes->shown.back().text.toStdString();
        EXPECT_EQ(boxes->shown.back().icon, c.icon);
        EXPECT_EQ(endings, 0);
        EXPECT_TRUE(boxes->answers.empty());
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing.sqlite"))));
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
    EXPECT_TRUE(UpgradeMainDatabase(crafted));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("contains \";\""))) << boxes->shown[0].text.toStdString();
    EXPECT_TRUE(boxes->shown[0].text.endsWith(QStringLiteral("Resume ?")));
    EXPECT_EQ(endings, 0);
    // The driver never saw the attribute: nothing was written outside the program folder.
    EXPECT_FALSE(QFileInfo::exists(trace));
}

}  // namespace
