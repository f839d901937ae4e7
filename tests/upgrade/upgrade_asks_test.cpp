// The upgrade's questions come back to the window that runs it (the start, the partnership
// configuration) as values: a test reads each question and answers it, and the upgrade goes on
// from the answer; no box is shown below the windows.

#include "AskedBoxes.h"
#include "TestEnvironment.h"
#include "TestText.h"

#include "administration/ProgramSetup.h"
#include "partnership/form_p/MduFormP.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "upgrade/mduVersionUpgrade.h"
#include "upgrade/upgrade.h"

#include <QFile>

#include <deque>

using namespace testing_support;

namespace {

class UpgradeAsks : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ResetMainModule();
        setEndProgramHook([](int) {});
    }
    void TearDown() override
    {
        setEndProgramHook(nullptr);
        ResetMainModule();
        ProgramFolderTest::TearDown();
    }
};

// An older main database: the update question and what follows each answer come back to the
// start in turn, and the upgrade goes on from the answer.
TEST_F(UpgradeAsks, HouseFourTheUpgradeAsksItsQuestionsOfTheStart)
{
    const QString main = setup::databaseFilePath(folder(), S("MOVREL_B"));
    connection(schema::DataSource::MovrelB).close();
    const msgbox::Box question{S("Your version of Movrel Ombri database is not updated.\nDo you wish to update your "
                                 "database ?"),
                               msgbox::vbYesNo | msgbox::vbCritical, QString()};
    const msgbox::Box exits{S("Movrel Ombri will now exit."), msgbox::vbInformation, QString()};
    const msgbox::Box updated{S("Database Updated !"), msgbox::vbInformation, QString()};
    const struct {
        const char* what;
        std::deque<msgbox::Answer> answers;
        int failAtStep;
        bool goesOn;
        size_t boxes;
        msgbox::Box last;
    } cases[] = {
        {"No to the update", {msgbox::vbNo}, 0, false, 2, exits},
        {"a failing run tried again, then stopped", {msgbox::vbYes, msgbox::vbYes, msgbox::vbNo}, 90, false, 3, {}},
        {"Yes", {msgbox::vbYes}, 0, true, 2, updated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            db::Connection older;
            db::openDatabaseFile(older, main);
            if (older.tableExists(S("TAX_RELIEF_SEC")))
                older.execute(S("DROP TABLE TAX_RELIEF_SEC"));
        }
        QFile::remove(automaticBackupPath(main));
        AskedBoxes start;
        start.answers = c.answers;
        upgrade::Options options;
        options.failAtStep = c.failAtStep;
        EXPECT_EQ(UpgradeMainDatabase(main, start.ask(), options), c.goesOn);
        ASSERT_EQ(start.asked.size(), c.boxes) << start.asked.back().text.toStdString();
        EXPECT_EQ(start.asked.front(), question);
        if (c.failAtStep) {
            for (size_t i = 1; i < c.boxes; ++i) {
                EXPECT_TRUE(start.asked[i].text.endsWith(S(" !\n\nResume ?")));
                EXPECT_EQ(start.asked[i].style, msgbox::vbYesNo | msgbox::vbCritical);
                EXPECT_EQ(start.asked[i].title, msgbox::kError);
            }
        } else {
            EXPECT_EQ(start.asked.back(), c.last);
        }
        EXPECT_TRUE(start.answers.empty());
    }
    EXPECT_TRUE(boxes->shown.empty()) << "nothing shown below the start";
}

// An older partnership database declined: the question and the end come back to the window, and
// the partnership side is left closed.
TEST_F(UpgradeAsks, HouseFourThePartnershipUpgradeAsksItsQuestionOfTheWindow)
{
    ASSERT_FALSE(ConnectPartnershipDatabases(S("LOGIN")).has_value());
    gConnP.execute(S("DELETE FROM VERSION"));
    AskedBoxes window;
    window.answers = {msgbox::vbNo};
    EXPECT_FALSE(UpgradePartnershipDatabase(setup::databaseFilePath(folder(), S("MOVREL_P")), window.ask()));
    EXPECT_EQ(window.asked,
              (std::vector<msgbox::Box>{{S("Your version of Partnership database is not updated.\nDo you wish to "
                                           "update your database ?"),
                                         msgbox::vbYesNo | msgbox::vbCritical, QString()},
                                        {S("Movrel Ombri will now exit."), msgbox::vbInformation, QString()}}));
    EXPECT_FALSE(IsPartnershipConnected());
    EXPECT_TRUE(boxes->shown.empty());
}

}  // namespace
