// The default-account dialog: the working taxpayer and year.

#include "ShellFixture.h"

#include "app/frmMainMenu.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/dialogs/frmLoginBy.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace shelltest;

namespace {

class DefaultAccountTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("1"), QStringLiteral("ALI BIN ABU"));
        addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("2"), QStringLiteral("Ali Baba"));
        addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("3"), QStringLiteral("ALIAS HIDDEN"));
        addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("4"), QStringLiteral("O'NEIL"));
        hide(QStringLiteral("1003"));
        Denial closedYear;
        closedYear.mode = QStringLiteral("Y");
        closedYear.year = QStringLiteral("2014");
        closedYear.marks = {{1, QStringLiteral("X")}};
        deny(closedYear);
        main = forms::form<frmMainMenu>();
        ASSERT_TRUE(main->Form_Load());
        main->show();
        dialog = frmLoginBy::Show(main);
    }

    // The taxpayer of that reference number is hidden from the user.
    void hide(const QString& ref)
    {
        Denial hidden;
        hidden.mode = QStringLiteral("P");
        hidden.ref = ref;
        hidden.marks = {{1, QStringLiteral("x")}};
        deny(hidden);
    }

    frmMainMenu* main = nullptr;
    frmLoginBy* dialog = nullptr;
};

TEST_F(DefaultAccountTest, ATypedBeginningIsCompletedAndStored)
{
    EXPECT_FALSE(main->isEnabled());
    dialog->txtCompany->setText(QStringLiteral("ali b"));
    dialog->txtCompany_LostFocus();
    EXPECT_EQ(dialog->txtCompany->text(), QStringLiteral("ALI BIN ABU"));
    EXPECT_EQ(dialog->txtReference->text(), QStringLiteral("1001"));
    dialog->txtYA->setText(QStringLiteral(" 2015 "));
    dialog->txtYA_LostFocus();
    dialog->cmdOk_Click();
    EXPECT_TRUE(boxes->shown.empty()) << boxes->texts().front().toStdString();
    EXPECT_EQ(gCurRefNo, QStringLiteral("1001"));
    EXPECT_EQ(gCurYA, QStringLiteral("2015"));
    EXPECT_EQ(readIni(QStringLiteral("DefaultAcc.ini")), QByteArray("1001, 2015 \r\n"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Movrel Ombri - ALI BIN ABU"));
    processEvents();
    EXPECT_EQ(forms::loaded<frmLoginBy>(), nullptr);
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(DefaultAccountTest, NamesThatFindNothingOrOnlyHiddenTaxpayersAreRefused)
{
    const struct {
        const char* typed;
        msgbox::Icon icon;
    } cases[] = {{"nobody", msgbox::Icon::Critical}, {"alias", msgbox::Icon::Exclamation}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes->shown.clear();
        dialog->txtReference->setText(QStringLiteral("1002"));
        dialog->txtCompany->setText(QString::fromLatin1(c.typed));
        dialog->txtCompany_LostFocus();
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.startsWith(QStringLiteral("Record not found !")))
            << boxes->shown[0].text.toStdString();
        EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Caution"));
        EXPECT_EQ(boxes->shown[0].icon, c.icon);
        EXPECT_TRUE(dialog->txtCompany->text().isEmpty());
        EXPECT_TRUE(dialog->txtReference->text().isEmpty());
    }
}

TEST_F(DefaultAccountTest, EnterRunsOkWithAPartialName)
{
    dialog->txtCompany->setText(QStringLiteral("o'ne"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(dialog->txtCompany, &enter);
    EXPECT_EQ(gCurRefNo, QStringLiteral("1004"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Movrel Ombri - O'NEIL"));

    // A partial name whose first taxpayer is hidden is refused; nothing is stored.
    processEvents();
    dialog = frmLoginBy::Show(main);
    dialog->txtCompany->setText(QStringLiteral("alias"));
    dialog->cmdOk_Click();
    EXPECT_TRUE(boxes->shown.back().text.startsWith(QStringLiteral("Record not found !")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(gCurRefNo, QStringLiteral("1004"));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(DefaultAccountTest, AHiddenNamesakeNeitherStopsNorReceivesTheChoice)
{
    // Two taxpayers of one name: the first in the database's order is hidden from the user.
    addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("5"), QStringLiteral("TAN AH KOW"));
    addTaxpayer(QStringLiteral("1"), QStringLiteral("00"), QStringLiteral("6"), QStringLiteral("TAN AH KOW"));
    hide(QStringLiteral("1005"));

    for (const char* typed : {"tan ah", "TAN AH KOW"}) {
        SCOPED_TRACE(typed);
        gCurRefNo.clear();
        dialog->txtCompany->setText(QString::fromLatin1(typed));
        dialog->cmdOk_Click();
        EXPECT_TRUE(boxes->shown.empty()) << boxes->texts().front().toStdString();
        EXPECT_EQ(gCurRefNo, QStringLiteral("1006"));
        processEvents();
        dialog = frmLoginBy::Show(main);
    }

    // Leaving the box completes to the visible one as well.
    dialog->txtCompany->setText(QStringLiteral("tan"));
    dialog->txtCompany_LostFocus();
    EXPECT_EQ(dialog->txtCompany->text(), QStringLiteral("TAN AH KOW"));
    EXPECT_EQ(dialog->txtReference->text(), QStringLiteral("1006"));
}

TEST_F(DefaultAccountTest, WildcardsTypedInTheNameAreTakenAsTheyStand)
{
    for (const char* typed : {"%", "_LI", "A%"}) {
        SCOPED_TRACE(typed);
        boxes->shown.clear();
        dialog->txtCompany->setText(QString::fromLatin1(typed));
        dialog->txtCompany_LostFocus();
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.startsWith(QStringLiteral("Record not found !")))
            << boxes->shown[0].text.toStdString();
        EXPECT_TRUE(dialog->txtReference->text().isEmpty());
    }
}

TEST_F(DefaultAccountTest, AClosedYearIsRefusedOnLeavingAndAtOk)
{
    dialog->txtYA->setText(QStringLiteral("2014"));
    dialog->txtYA_LostFocus();
    EXPECT_TRUE(boxes->shown.back().text.startsWith(QStringLiteral("Record not found !")))
        << boxes->shown.back().text.toStdString();
    EXPECT_TRUE(dialog->txtYA->text().isEmpty());
    gCurYA = QStringLiteral("2013");
    for (const char* year : {"2014", "1899"}) {
        dialog->txtYA->setText(QString::fromLatin1(year));
        dialog->cmdOk_Click();
        EXPECT_EQ(gCurYA, QStringLiteral("2013"));
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(boxes->shown.size(), 3u);
}

// Emptying the boxes clears the working taxpayer, only when the user says so.
TEST_F(DefaultAccountTest, OkWithBothBoxesEmptyClearsTheWorkingTaxpayerWhenTheUserSaysSo)
{
    gCurRefNo = QStringLiteral("1001");
    gCurYA = QStringLiteral("2015");
    boxes->queue(msgbox::vbNo);
    dialog->cmdOk_Click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("No taxpayer is named. Clear the working taxpayer \"ALI BIN ABU\" ?"));
    EXPECT_EQ(gCurRefNo, QStringLiteral("1001"));
    EXPECT_EQ(forms::loaded<frmLoginBy>(), dialog);
    boxes->queue(msgbox::vbYes);
    dialog->cmdOk_Click();
    EXPECT_TRUE(gCurRefNo.isEmpty());
    EXPECT_TRUE(gCurYA.isEmpty());
    EXPECT_EQ(readIni(QStringLiteral("DefaultAcc.ini")), QByteArray(",\r\n"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Movrel Ombri"));
}

// A name that OK resolved and the user then emptied names nobody: the working taxpayer and the
// caption agree.
TEST_F(DefaultAccountTest, ANameEmptiedAfterAFailedOkLeavesNoWorkingTaxpayer)
{
    dialog->txtCompany->setText(QStringLiteral("Ali Baba"));
    dialog->txtYA->setText(QStringLiteral("2014"));  // closed: OK stops after the name was resolved
    dialog->cmdOk_Click();
    EXPECT_TRUE(boxes->shown.back().text.startsWith(QStringLiteral("Record not found !")))
        << boxes->shown.back().text.toStdString();
    dialog->txtCompany->clear();
    dialog->txtYA->setText(QStringLiteral("2015"));
    dialog->cmdOk_Click();
    EXPECT_EQ(gCurRefNo, QString());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Movrel Ombri"));
}

// The dialog opens on the working taxpayer and year, so that OK keeps them.
TEST_F(DefaultAccountTest, TheDialogOpensOnTheWorkingTaxpayerAndYear)
{
    dialog->close();
    processEvents();
    gCurRefNo = QStringLiteral("1002");
    gCurYA = QStringLiteral("2015");
    dialog = frmLoginBy::Show(main);
    EXPECT_EQ(dialog->txtCompany->text(), QStringLiteral("Ali Baba"));
    EXPECT_EQ(dialog->txtYA->text(), QStringLiteral("2015"));
    dialog->cmdOk_Click();
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(gCurRefNo, QStringLiteral("1002"));
    EXPECT_EQ(gCurYA, QStringLiteral("2015"));
}

TEST_F(DefaultAccountTest, ATaxpayerChosenInTheLookupShowsItsName)
{
    dialog->txtReference->setText(QStringLiteral("1002"));
    EXPECT_EQ(dialog->txtCompany->text(), QStringLiteral("Ali Baba"));
    dialog->txtCompany_LostFocus();
    EXPECT_EQ(dialog->txtReference->text(), QStringLiteral("1002"));  // kept: it names that taxpayer
}

}  // namespace
