#include "TestEnvironment.h"

#include "platform/msgbox.h"

#include <gtest/gtest-spi.h>

using namespace testing_support;

namespace {

TEST(MsgBoxStyle, ButtonsIconsAndDefaults)
{
    using namespace msgbox;
    EXPECT_EQ(answersOf(vbYesNoCancel | vbQuestion), (std::vector<Answer>{vbYes, vbNo, vbCancel}));
    EXPECT_EQ(iconOf(vbYesNo | vbExclamation), Icon::Exclamation);
    EXPECT_EQ(iconOf(vbCritical), Icon::Critical);
    EXPECT_EQ(defaultAnswer(vbYesNo | vbDefaultButton2), vbNo);
    EXPECT_EQ(defaultAnswer(vbOKOnly), vbOK);
}

class ScriptedBoxesTest : public IsolatedTest {};

TEST_F(ScriptedBoxesTest, RecordsBoxesAndAnswersFromTheQueue)
{
    boxes->queue(msgbox::vbNo);
    EXPECT_EQ(msgbox::MsgBox(QStringLiteral("Do you want to save changes?"), msgbox::vbYesNoCancel | msgbox::vbQuestion),
              msgbox::vbNo);
    EXPECT_EQ(msgbox::MsgBox(QStringLiteral("Record Saved !"), msgbox::vbInformation, QStringLiteral("Caution")), msgbox::vbOK);
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].title, msgbox::appTitle());
    EXPECT_EQ(boxes->shown[1].title, QStringLiteral("Caution"));
    EXPECT_EQ(boxes->shown[1].icon, msgbox::Icon::Information);

    boxes->queueInput(std::nullopt);
    EXPECT_EQ(msgbox::InputBox(QStringLiteral("Name?")), QString());  // cancelled
}

TEST_F(ScriptedBoxesTest, AChoiceWithoutAQueuedAnswerFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(msgbox::MsgBox(QStringLiteral("Delete ?"), msgbox::vbYesNo), "Delete ?");
}

}  // namespace
