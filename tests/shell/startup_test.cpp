// Start-up from the configuration files, the caption, the window placement and the three ways
// the program ends.

#include "ShellFixture.h"

#include "administration/DataSources.h"
#include "app/frmMainMenu.h"
#include "income/profit_loss/ProfitLossItemNames.h"
#include "platform/files.h"
#include "platform/db/odbc_dsn.h"
#include "platform/settings.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"

#include <QAction>
#include <QCoreApplication>
#include <QScreen>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// Puts configuration files, stored settings and databases in place, runs Form_Load() on the main
// window and checks the window, the connection globals, the recorded message boxes and the count
// in endings. The inputs have to be there before Form_Load(), which acts on them. A second start
// within one test calls ResetMainModule() first, because the session lives in globals such as
// gConnMain. The last tests close or quit a started window and check what each way of ending
// leaves in the files and settings.
class StartupTest : public ShellTest {
protected:
    // Repeated calls give the same window until it is deleted; the next call after that gives a
    // new one, which the tests with a second start depend on.
    frmMainMenu* main() { return forms::form<frmMainMenu>(); }
    // Geometry in twips, to 1 pixel.
    static void expectTwips(int pixels, double twips) { EXPECT_NEAR(forms::pixelsToTwips(pixels), twips, 16); }
};

TEST_F(StartupTest, TheMainWindowStartsWithItsCaptionTreeAndDefaults)
{
    // The node is added before Form_Load(), which fills the tree from the database; it is looked
    // for below as the first child of the first top-level item.
    addNode(mainDb(), QStringLiteral("RNQTAX"), QStringLiteral("MasterData"), QStringLiteral("A.   Master Data"), 2,
            100);
    frmMainMenu* w = main();
    ASSERT_TRUE(w->Form_Load());
    // The streamed text is evaluated only when the expectation fails, so front() is not called
    // while no box has been shown.
    EXPECT_TRUE(boxes->shown.empty()) << boxes->texts().front().toStdString();
    EXPECT_EQ(endings, 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Movrel Ombri"));
    EXPECT_EQ(gUserId, QStringLiteral("ADMIN"));
    EXPECT_TRUE(gConnMain.isOpen());
    EXPECT_TRUE(gConnCA.isOpen());
    EXPECT_TRUE(gSecurity.DBF.isOpen());
    EXPECT_TRUE(IsPartnershipConnected());
    // The toolbar is hidden from the start, the status bar shown with the clock.
    EXPECT_FALSE(w->mnuViewToolbar->isChecked());
    EXPECT_TRUE(w->mnuViewStatusBar->isChecked());
    EXPECT_EQ(w->sbPanel[0]->text(), QStringLiteral("Ready"));
    EXPECT_FALSE(w->sbPanel[2]->text().isEmpty());
    // No stored placement: three quarters of the screen's width and four fifths of its height,
    // in its middle.
    const QRect area = w->screen()->availableGeometry();
    const QRect g = w->geometry();
    // Both sizes use integer division, as the expected placement does: an available area of 1024 x
    // 768 gives 768 x 614, the 0.4 pixel of the height being dropped.
    EXPECT_EQ(g.width(), area.width() * 3 / 4);
    EXPECT_EQ(g.height(), area.height() * 4 / 5);
    // Centring halves the free space, and an odd number of pixels cannot be split evenly, hence
    // the tolerance of 1.
    EXPECT_NEAR(g.center().x(), area.center().x(), 1);
    EXPECT_NEAR(g.center().y(), area.center().y(), 1);
    // The whole tree is open; the item list waits for a click.
    ASSERT_EQ(w->tvTreeView->topLevelItemCount(), 2);
    EXPECT_EQ(w->tvTreeView->topLevelItem(0)->text(0), QStringLiteral("Sole Proprietor/ Employment"));
    EXPECT_TRUE(w->tvTreeView->topLevelItem(0)->isExpanded());
    EXPECT_EQ(w->tvTreeView->topLevelItem(0)->child(0)->text(0), QStringLiteral("A.   Master Data"));
    EXPECT_EQ(w->lvListView->topLevelItemCount(), 0);
    EXPECT_EQ(w->ModuleNo, 0);
    // The size is asserted first because the checks below index the list directly, up to 53, the
    // last of 54 entries. Entry 4 is present but empty, so the names after it keep their numbers.
    ASSERT_EQ(gPLLineNames.size(), 54);
    EXPECT_EQ(gPLLineNames[1], QStringLiteral("Sales / Turnover"));
    EXPECT_EQ(gPLLineNames[4], QString());
    EXPECT_EQ(gPLLineNames[53], QStringLiteral("Promotion and Advertisement"));
}

TEST_F(StartupTest, TheCaptionNamesTheDefaultAgentAndTheWorkingTaxpayer)
{
    // The blanks around the agent's name must not reach the caption; the ones inside it stay.
    setDefaultAgent(QStringLiteral("  Acme Tax Services  "));
    addTaxpayer(QStringLiteral("123"), QStringLiteral("45"), QStringLiteral("6"), QStringLiteral("ALI BIN ABU"));
    frmMainMenu* w = main();
    ASSERT_TRUE(w->Form_Load());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Acme Tax Services - Movrel Ombri"));
    // The reference is the three parts of the taxpayer's number joined, 123 + 45 + 6, and is found
    // in spite of the blanks around it.
    gCurRefNo = QStringLiteral(" 123456 ");
    w->RefreshFormCaption();
    w->RefreshFormCaption();  // rebuilt from the agent each time: names never pile up
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Acme Tax Services - Movrel Ombri - ALI BIN ABU"));
    // No taxpayer has this number, so the name shown before has to go and the caption falls back
    // to agent and program.
    gCurRefNo = QStringLiteral("999");
    w->RefreshFormCaption();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Acme Tax Services - Movrel Ombri"));
}

// An override of the direction in the tax agent's name turned the rest of the title round (and
// the taxpayer's after it): the title holds the names without it.
TEST_F(StartupTest, HostileRoundADirectionControlInANameTurnsNoTitleRound)
{
    // U+202E opens a right-to-left override and U+202C ends it; U+2067 in the taxpayer's name
    // opens an isolate that nothing in the name ends. Only these characters are dropped: the
    // letters and blanks around them stay, so TAN, KOW and the rest keep their spacing.
    setDefaultAgent(QStringLiteral("TAN \u202EKOW\u202C & CO"));
    addTaxpayer(QStringLiteral("123"), QStringLiteral("45"), QStringLiteral("6"), QStringLiteral("ALI \u2067BIN ABU"));
    frmMainMenu* w = main();
    ASSERT_TRUE(w->Form_Load());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TAN KOW & CO - Movrel Ombri"));
    gCurRefNo = QStringLiteral("123456");
    w->RefreshFormCaption();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TAN KOW & CO - Movrel Ombri - ALI BIN ABU"));
}

TEST_F(StartupTest, ABadConfigurationEndsTheStartUpWithItsMessage)
{
    // One row of the table: the file to spoil, its new content, the answers queued for the
    // questions on the way, and the box that has to come last. Earlier boxes are not compared, so
    // a row with answers checks the outcome and not the wording of the question.
    struct Case {
        const char* what;
        QString file;
        QByteArray content;  // "<remove>" deletes the file
        std::vector<msgbox::Answer> answers;
        QString message;  // the last box shown (a beginning of it)
        QString title;
    };
    const QString partnershipFile = folder() + QStringLiteral("/Database/MOVREL_P.sqlite");
    const QString failed = QString::fromLatin1(kConnectionFailed);
    const std::vector<Case> cases = {
        {"a blank main database line", QStringLiteral("MovrelB.ini"), "   \r\n", {}, failed, QStringLiteral("Movrel Ombri")},
        {"no user id file",
         QStringLiteral("UserId.ini"),
         "<remove>",
         {},
         QStringLiteral("File not found"),
         msgbox::appTitle()},
        {"an empty partnership file",
         QStringLiteral("MovrelP.ini"),
         "",
         {},
         QStringLiteral("Input past end of file"),
         msgbox::appTitle()},
        // A main database line that names another file than the data sources lead to asks
        // first whether to point them there (the first answer).
        {"a main database file that is not there",
         QStringLiteral("MovrelB.ini"),
         "/nowhere/MOVREL_B.sqlite\r\n",
         {msgbox::vbYes, msgbox::vbNo},
         QStringLiteral("Could not find file"),
         QStringLiteral("Error")},
        // Refused before the upgrade question: nothing is offered for a database of another kind.
        {"the partnership database named as the main one",
         QStringLiteral("MovrelB.ini"),
         partnershipFile.toUtf8() + "\r\n",
         {msgbox::vbYes},
         QStringLiteral("This database is not belong to Movrel Ombri !"),
         QStringLiteral("Caution")},
        {"data sources kept on another folder's databases",
         QStringLiteral("MovrelB.ini"),
         partnershipFile.toUtf8() + "\r\n",
         {msgbox::vbNo},
         QStringLiteral("The data sources of this account do not lead"),
         QStringLiteral("Caution")},
    };
    // The good contents are read before the first case spoils anything; the loop writes them back
    // each time, so a case meets one bad file and not those of the cases before it.
    const QByteArray goodMain = readIni(QStringLiteral("MovrelB.ini"));
    const QByteArray goodUser = readIni(QStringLiteral("UserId.ini"));
    const QByteArray goodPartnership = readIni(QStringLiteral("MovrelP.ini"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(QStringLiteral("MovrelB.ini"), goodMain);
        writeIni(QStringLiteral("UserId.ini"), goodUser);
        writeIni(QStringLiteral("MovrelP.ini"), goodPartnership);
        // A case that answers Yes may have pointed the data sources at another file, so they are
        // registered for this folder again before the next one.
        for (const setup::DataSourceBinding& b : setup::folderBindings(folder()))
            setup::registerDataSource(b);
        if (c.content == "<remove>")
            QFile::remove(folder() + QLatin1Char('/') + c.file);
        else
            writeIni(c.file, c.content);
        boxes->shown.clear();
        for (msgbox::Answer a : c.answers)
            boxes->queue(a);
        // The count and the boxes start afresh for each case; otherwise the single ending expected
        // below would add up over the loop.
        endings = 0;
        ResetMainModule();
        setEndProgramHook([this](int) { ++endings; });
        // A window on the stack gives each case its own, destroyed at the end of the round, where
        // main() would hand back the one already loaded.
        frmMainMenu w;
        EXPECT_FALSE(w.Form_Load());
        EXPECT_EQ(endings, 1);
        // Asserted because back() on an empty list is undefined. A failure here leaves the whole
        // test, so the remaining cases are not run.
        ASSERT_FALSE(boxes->shown.empty());
        EXPECT_TRUE(boxes->shown.back().text.startsWith(c.message)) << boxes->shown.back().text.toStdString();
        EXPECT_EQ(boxes->shown.back().title, c.title);
        EXPECT_FALSE(gConnMain.isOpen());
    }
}

TEST_F(StartupTest, APartnershipDatabaseThatCannotBeOpenedLeavesThePartnershipSideClosed)
{
    removeDatabaseOf(QStringLiteral("MOVREL_P"));
    frmMainMenu* w = main();
    ASSERT_TRUE(w->Form_Load());
    // A missing partnership database is reported once and the start goes on: Form_Load() succeeds
    // and endings stays 0, unlike the main database cases above.
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("Connection to Partnership database need to be re-configure !"));
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Information);
    EXPECT_FALSE(IsPartnershipConnected());
    EXPECT_EQ(endings, 0);
}

TEST_F(StartupTest, AnOutdatedPartnershipDatabaseIsUpgradedAfterOneYes)
{
    // Without a row in VERSION the partnership database counts as outdated, which brings up the
    // upgrade question.
    partnershipDb().execute(QStringLiteral("DELETE FROM VERSION"));
    boxes->queue(msgbox::vbYes);
    ASSERT_TRUE(main()->Form_Load());
    // Two boxes for one queued answer: the question, which takes the Yes, and then the notice that
    // the upgrade is done.
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Critical);
    EXPECT_TRUE(
        boxes->shown[0].text.startsWith(QStringLiteral("Your version of Partnership database is not updated.")));
    EXPECT_EQ(boxes->shown[1].text, QStringLiteral("Database Updated !"));
    EXPECT_TRUE(IsPartnershipConnected());
    EXPECT_TRUE(gConnMain.isOpen());

    // Declining the upgrade ends the program.
    partnershipDb().execute(QStringLiteral("DELETE FROM VERSION"));
    // The first start left its connections open and its state in the globals, so the module is
    // reset before another window starts. The row is deleted again above because the upgrade had
    // made the database current.
    ResetMainModule();
    boxes->shown.clear();
    boxes->queue(msgbox::vbNo);
    frmMainMenu again;
    EXPECT_FALSE(again.Form_Load());
    EXPECT_EQ(boxes->shown.back().text, QStringLiteral("Movrel Ombri will now exit."));
    EXPECT_EQ(endings, 1);
}

// The rights checker reports a rights database it cannot open; the start-up ends the program.
TEST_F(StartupTest, ARightsDatabaseThatCannotBeOpenedEndsTheStartUp)
{
    removeDatabaseOf(QStringLiteral("QUENDARIS"));
    EXPECT_FALSE(main()->Form_Load());
    EXPECT_EQ(endings, 1);
    // Exactly one box: the failure is reported by the rights checker and not a second time by the
    // start-up that gives up on it.
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, QString::fromLatin1(kConnectionFailed));
    EXPECT_FALSE(gConnMain.isOpen());
}

// At the end every connection of the run is closed, its statements finished first, without a
// complaint of the driver.
TEST_F(StartupTest, TheConnectionsCloseCleanlyAtTheEnd)
{
    ASSERT_TRUE(main()->Form_Load());
    ASSERT_TRUE(IsPartnershipConnected());
    // Static because a message handler is a plain function pointer: the lambda cannot capture a
    // local, but it can use a static one. The list outlives the test, so it is cleared for a
    // repeated run.
    static QStringList complaints;
    complaints.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        complaints << m;
    });
    CloseConnections();
    // The former handler is put back before the expectations, so that their own output and later
    // messages do not end up in the list.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join(QLatin1Char('\n')).toStdString();
    // All five connections are checked, the two of the partnership side included; that is why the
    // test first asserts that this side is connected.
    for (const db::Connection* c : {&gConnMain, &gConnCA, &gSecurity.DBF, &gConnP, &gConnCAP})
        EXPECT_FALSE(c->isOpen());
}

TEST_F(StartupTest, AMainDatabaseLineWithBlanksStillStarts)
{
    const QByteArray line = readIni(QStringLiteral("MovrelB.ini")).trimmed();
    writeIni(QStringLiteral("MovrelB.ini"), "  " + line + "  \r\n");
    ASSERT_TRUE(main()->Form_Load());
    // Only the line end is taken off: gDbPath keeps the two blanks on either side, although the
    // database is opened without trouble from them.
    EXPECT_EQ(gDbPath, QStringLiteral("  ") + QString::fromUtf8(line) + QStringLiteral("  "));
}

TEST_F(StartupTest, ThePlacementIsRestoredAndSavedUnlessMinimised)
{
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("1500"));
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("750"));
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("9000"));
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainHeight"), QStringLiteral("not a number"));
    frmMainMenu* w = main();
    ASSERT_TRUE(w->Form_Load());
    // The stored values are twips and the window is placed in pixels, so each may be off by the
    // rounding of one pixel; at 96 dpi a pixel is 15 twips and 1500 twips are 100 pixels.
    expectTwips(w->geometry().x(), 1500);
    expectTwips(w->geometry().y(), 750);
    expectTwips(w->geometry().width(), 9000);
    // A stored value that is not a number: that of a first start.
    EXPECT_EQ(w->geometry().height(), w->screen()->availableGeometry().height() * 4 / 5);

    w->show();
    // Moved before it is minimised, so that a save would show: MainLeft would then read about 3000
    // and not the 1500 stored at the beginning.
    w->setGeometry(forms::twipsToPixels(3000), forms::twipsToPixels(2000), forms::twipsToPixels(8000),
                   forms::twipsToPixels(7000));
    w->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(w->close());
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft")), QStringLiteral("1500"));
}

// The window comes back where it was left, but always on the screen, and maximised when it was
// closed maximised.
TEST_F(StartupTest, ThePlacementStaysOnTheScreenAndAMaximisedWindowComesBackMaximised)
{
    // This first window serves only to find the screen's area. It is deleted so that the start
    // under test gets a window created after the settings below are stored.
    const QRect area = main()->screen()->availableGeometry();
    delete main();
    // Each value but the height breaks the screen's bounds: at 96 dpi 900000 twips are 60000
    // pixels, and a top of -5000 lies about 333 pixels above the edge.
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), QStringLiteral("900000"));
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainTop"), QStringLiteral("-5000"));
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QStringLiteral("900000"));
    settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainHeight"), QStringLiteral("3000"));
    frmMainMenu* w = main();
    ASSERT_TRUE(w->Form_Load());
    EXPECT_TRUE(area.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().width();
    EXPECT_GT(w->geometry().width(), area.width() * 9 / 10);  // as wide as the screen and its frame let it
    EXPECT_GT(w->geometry().top(), area.top());             // the title bar above it stays on the screen
    EXPECT_FALSE(w->windowState() & Qt::WindowMaximized);

    w->show();
    w->showMaximized();
    processEvents();
    ASSERT_TRUE(w->close());
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("MainMaximised")), QStringLiteral("1"));
    // Carries out any deletion the close has put off, so that main() below gives a new window and
    // not the closed one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ResetMainModule();
    frmMainMenu* again = main();
    ASSERT_TRUE(again->Form_Load());
    EXPECT_TRUE(again->windowState() & Qt::WindowMaximized);
}

TEST_F(StartupTest, ThePanesFollowThePlacementFromTheStartAndShowEveryTreeCaption)
{
    // Two long captions, added before the start so that the tree's width has to be worked out with
    // them in it.
    addNode(mainDb(), QStringLiteral("RNQTAX"), QStringLiteral("EmploymentOtherIncome"),
            QStringLiteral("D.   Employment and Other Source Income"), 6, 130);
    addNode(mainDb(), QStringLiteral("RNQTAX"), QStringLiteral("PrecedingYear"),
            QStringLiteral("E.   Preceding Years and Disposals"), 8, 140);
    // At the first start's placement and at a larger stored one: the panes are laid out at
    // start as a resize lays them out, the tree as wide as its widest caption needs.
    for (const char* width : {"", "16000"}) {
        SCOPED_TRACE(width);
        // Tests the first character, so the empty string stores nothing and stands for a first
        // start. That round has to come first, as a stored MainWidth would remain for the next.
        if (*width)
            settings::SaveSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth"), QString::fromLatin1(width));
        ResetMainModule();
        frmMainMenu* w = main();
        ASSERT_TRUE(w->Form_Load());
        w->show();
        processEvents();
        // The panes as the start laid them out; running Form_Resize() again at the same window
        // size must not move them by a pixel.
        const QRect tree = w->tvTreeView->geometry();
        const QRect list = w->lvListView->geometry();
        // The list ends 100 twips short of the client area's right edge, at either window width.
        expectTwips(list.x() + list.width(), w->clientWidthTwips() - 100);
        w->Form_Resize();
        EXPECT_EQ(w->tvTreeView->geometry(), tree);
        EXPECT_EQ(w->lvListView->geometry(), list);

        // No caption is cut short: the tree's column fits in its pane, and each caption is its
        // own tooltip.
        for (const char* caption : {"D.   Employment and Other Source Income", "E.   Preceding Years and Disposals"}) {
            // The search is recursive because the captions sit below the top-level items. value(0)
            // yields a null pointer when nothing matches, which the assertion then catches.
            QTreeWidgetItem* item =
                w->tvTreeView->findItems(QString::fromLatin1(caption), Qt::MatchExactly | Qt::MatchRecursive).value(0);
            ASSERT_NE(item, nullptr);
            const QRect cell = w->tvTreeView->visualItemRect(item);
            // The cell has to hold the icon and the full text side by side, and its right edge has
            // to lie within the visible part of the tree.
            EXPECT_GE(cell.width(), w->tvTreeView->iconSize().width() +
                                        w->tvTreeView->fontMetrics().horizontalAdvance(item->text(0)));
            EXPECT_LE(cell.right(), w->tvTreeView->viewport()->width());
            EXPECT_EQ(item->toolTip(0), item->text(0));
        }
        // The tree is never narrower than 3500 twips, about 233 pixels at 96 dpi; the 1 allows for
        // rounding.
        EXPECT_GE(tree.width(), forms::twipsToPixels(3500) - 1);
        // Deleted and not closed: closing stores a placement, and the next round would start from
        // it.
        delete w;
    }
}

TEST_F(StartupTest, ClosingSavesThePlacement)
{
    frmMainMenu* w = main();
    ASSERT_TRUE(w->Form_Load());
    w->show();
    w->setGeometry(forms::twipsToPixels(3000), forms::twipsToPixels(2000), forms::twipsToPixels(8000),
                   forms::twipsToPixels(7000));
    ASSERT_TRUE(w->close());
    // Saved in twips after a trip through whole pixels, so the value may differ from 8000 by about
    // a pixel.
    EXPECT_NEAR(settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("MainWidth")).toDouble(), 8000, 16);
    EXPECT_NEAR(settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft")).toDouble(), 3000, 16);
    EXPECT_EQ(endings, 1);
}

TEST_F(StartupTest, TheEBorangPathIsTheLastLineCutTo100Characters)
{
    const QByteArray first = readIni(QStringLiteral("MovrelB.ini")).trimmed();
    // Shows that the cut comes before the trimming: the first 100 characters are 2 blanks and 98
    // times p, and trimming leaves 98. Trimmed first, the line would give 100.
    const QByteArray longLine = "  " + QByteArray(110, 'p') + "q    ";
    const struct {
        const char* what;
        QByteArray content;
        QString expected;
    } cases[] = {
        {"one line is both paths", first + "\r\n", QString::fromUtf8(first)},
        {"a long last line", first + "\r\n" + longLine + "\r\n", QString(98, QLatin1Char('p'))},
        {"an empty last line", first + "\r\n\r\n", QString()},
        {"a path with blanks around it", first + "\r\n  C:/Borang/eBorangC.exe  \r\n",
         QStringLiteral("C:/Borang/eBorangC.exe")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(QStringLiteral("MovrelB.ini"), c.content);
        // The path is read straight from the file, without starting the main window; msgbox::Show
        // is passed in to report problems, and none of these contents may cause one.
        ReadEBorangPath(msgbox::Show);
        EXPECT_EQ(gEBorangPath, c.expected);
    }
    EXPECT_TRUE(boxes->shown.empty());
}

// -------------------------------------------------------------------------------------------
// The ends of the program

class ShutdownTest : public StartupTest {
protected:
    // Loads and shows the main window for the tests of its ending. It uses EXPECT because the
    // ASSERT macros return without a value and do not compile in a function that returns one.
    frmMainMenu* started()
    {
        frmMainMenu* w = main();
        EXPECT_TRUE(w->Form_Load());
        w->show();
        return w;
    }
};

TEST_F(ShutdownTest, CancelAtASaveQuestionKeepsTheProgramOpenWithThatWindow)
{
    frmMainMenu* w = started();
    // A known content to watch: an ending by close() blanks this file to a bare line end, so its
    // survival shows that the cancelled close stopped before that step.
    writeIni(QStringLiteral("DefaultAcc.ini"), "OG123,2015\r\n");
    auto* probe = forms::form<TrackedProbe>();
    probe->show();
    probe->txtName->setText(QStringLiteral("typed"));

    boxes->queue(msgbox::vbCancel);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(probe->isVisible());
    EXPECT_EQ(probe->txtName->text(), QStringLiteral("typed"));
    EXPECT_EQ(endings, 0);
    EXPECT_EQ(readIni(QStringLiteral("DefaultAcc.ini")), QByteArray("OG123,2015\r\n"));

    // No drops the typed text and lets the close go through, so the program ends and the default
    // account is blanked.
    boxes->queue(msgbox::vbNo);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(readIni(QStringLiteral("DefaultAcc.ini")), QByteArray("\r\n"));
    EXPECT_EQ(readIni(QStringLiteral("DefaultAccP.ini")), QByteArray("<missing>"));  // a missing file stays missing
}

TEST_F(ShutdownTest, QuitEndsAtOnceButAsksFirstWhenWorkIsUnsaved)
{
    frmMainMenu* w = started();
    writeIni(QStringLiteral("DefaultAcc.ini"), "OG123,2015\r\n");
    writeIni(QStringLiteral("DefaultAccP.ini"), "D100,2015\r\n");
    auto* probe = forms::form<TrackedProbe>();
    probe->show();
    probe->txtName->setText(QStringLiteral("typed"));

    // Quit asks one question of its own. No leaves everything running, and the typed text is still
    // there for the second attempt.
    boxes->queue(msgbox::vbNo);
    w->Quit_Click();
    EXPECT_EQ(endings, 0);
    EXPECT_EQ(boxes->shown.back().title, QStringLiteral("Caution"));

    boxes->queue(msgbox::vbYes);
    w->Quit_Click();
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(probe->saves, 0);  // no save question: the work is dropped as the user confirmed
    // Quit blanks only the partnership default: DefaultAcc.ini keeps its line and no placement is
    // stored, whereas close() blanks DefaultAcc.ini and saves the placement.
    EXPECT_EQ(readIni(QStringLiteral("DefaultAccP.ini")), QByteArray("\r\n"));
    EXPECT_EQ(readIni(QStringLiteral("DefaultAcc.ini")), QByteArray("OG123,2015\r\n"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft")), QString());
}

TEST_F(ShutdownTest, QuitWithNothingUnsavedAsksNothing)
{
    frmMainMenu* w = started();
    // The probe is open but nothing is typed into it: an open window alone is no reason to ask.
    forms::form<TrackedProbe>()->show();
    w->Quit_Click();
    EXPECT_EQ(endings, 1);
    EXPECT_TRUE(boxes->shown.empty());
}

}  // namespace
