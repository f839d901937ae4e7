// The main window's frame: pane layout, the splitter, the view toggles, and a picture of the
// window as it paints (kept in the build folder for a reviewer; not compared).

#include "ShellFixture.h"

#include "app/frmMainMenu.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

using namespace shelltest;

namespace {

// Drives the main window through the handlers its menus and splitter use, then measures where the
// panes end up. Each test gets its window from shownAt(), which loads, shows and sizes it; sizes
// are asked for in twips and tw() turns the resulting pixels back, so expectations stay in twips
// whatever the screen resolution. Tests that need tree nodes write them to the database before
// that call.
class FrameTest : public ShellTest {
protected:
    // The resize comes after show(), and the events are run before returning, so callers measure
    // panes already laid out for the new size. A failed Form_Load is reported, but the test goes
    // on.
    frmMainMenu* shownAt(int widthTwips, int heightTwips = 6500)
    {
        frmMainMenu* w = forms::form<frmMainMenu>();
        EXPECT_TRUE(w->Form_Load());
        w->show();
        w->resize(forms::twipsToPixels(widthTwips), forms::twipsToPixels(heightTwips));
        processEvents();
        return w;
    }
    static double tw(int pixels) { return forms::pixelsToTwips(pixels); }
    // One pixel of tolerance.
    static constexpr double near = 16;
};

TEST_F(FrameTest, SizeControlsKeepsTheSplitAwayFromBothEdges)
{
    frmMainMenu* w = shownAt(9000);
    const double width = w->clientWidthTwips();
    const struct {
        // The tree keeps at least 1500 twips on either side: 800 is raised to 1500, 4000 stays,
        // and 1000 short of the right edge becomes 1500 short.
        double asked, tree;
    } cases[] = {{800, 1500}, {4000, 4000}, {width - 1000, width - 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        w->SizeControls(c.asked);
        EXPECT_NEAR(tw(w->tvTreeView->width()), c.tree, near);
        EXPECT_NEAR(tw(w->lvListView->x()), c.tree + 40, near);
        // The list starts 40 twips after the tree and stops 100 before the right edge. With a
        // width of 9000 and a tree of 4000 it runs from 4040 to 8900.
        EXPECT_NEAR(tw(w->lvListView->width()), width - (c.tree + 140), near);
        EXPECT_EQ(w->lvListView->y(), w->tvTreeView->y());
    }
}

TEST_F(FrameTest, DraggingTheSplitterStopsAt3500FromEitherEdge)
{
    const struct {
        const char* what;
        int window;
        // The left limit is tested first and only one limit applies. At 5000 wide, 3000 is under
        // 3500 and becomes 3500, though that is past the right limit of 5000 - 3500 = 1500;
        // exactly 3500 passes the left test and falls back to 1500.
        double dragTo, bar;
    } cases[] = {
        {"close to the left edge", 9000, 1000, 3500},
        {"close to the right edge", 9000, 7000, 5500},
        {"in between", 9000, 4200, 4200},
        {"a narrow window, left of 3500", 5000, 3000, 3500},
        {"a narrow window, at 3500", 5000, 3500, 1500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmMainMenu* w = shownAt(c.window);
        ASSERT_NEAR(w->clientWidthTwips(), c.window, near);
        w->imgSplitter_MouseDown();
        EXPECT_TRUE(w->picSplitter->isVisible());
        // The handler takes an offset from the splitter's own left edge, so the wanted position is
        // made relative first.
        w->imgSplitter_MouseMove(c.dragTo - w->splitterLeft());
        EXPECT_NEAR(w->splitterBarLeft(), c.bar, near);
        w->imgSplitter_MouseUp();
        EXPECT_FALSE(w->picSplitter->isVisible());
        // On release the bar's place goes through the 1500 limits of SizeControls as well.
        EXPECT_NEAR(tw(w->tvTreeView->width()), std::max(1500.0, std::min(c.bar, w->clientWidthTwips() - 1500.0)),
                    near);
        // form() hands back the same window while one is loaded, so this one must be gone before
        // the next case asks for its own width.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
        ResetMainModule();
    }
}

// After a drag the next resize keeps the split; the one after goes back to the split that shows
// every caption of the tree whole (3500 twips at least).
TEST_F(FrameTest, AResizeKeepsTheDraggedSplitOnceThenGoesBackToTheWholeTree)
{
    frmMainMenu* w = shownAt(12000);
    w->imgSplitter_MouseDown();
    w->imgSplitter_MouseMove(7000 - w->splitterLeft());
    w->imgSplitter_MouseUp();
    EXPECT_NEAR(tw(w->tvTreeView->width()), 7000, near);
    // Each resize asks for a different width, since Qt sends no resize event when the size stays
    // the same.
    w->resize(forms::twipsToPixels(12500), w->height());
    processEvents();
    EXPECT_NEAR(tw(w->tvTreeView->width()), 7000, near);
    w->resize(forms::twipsToPixels(13000), w->height());
    processEvents();
    EXPECT_LT(tw(w->tvTreeView->width()), 7000 - near);
    EXPECT_GE(tw(w->tvTreeView->width()), 3500 - near);
    EXPECT_LE(w->tvTreeView->columnWidth(0), w->tvTreeView->viewport()->width());
}

TEST_F(FrameTest, TheWindowIsNeverNarrowerThan3000)
{
    frmMainMenu* w = shownAt(2000);
    EXPECT_NEAR(tw(w->width()), 3000, near);
}

TEST_F(FrameTest, TheViewTogglesMoveThePanes)
{
    frmMainMenu* w = shownAt(9000);
    const int top = w->tvTreeView->y();
    const int height = w->tvTreeView->height();

    // The status bar starts shown and the toolbar hidden, so the first click on each does the
    // opposite.
    w->mnuViewStatusBar_Click();
    EXPECT_FALSE(w->mnuViewStatusBar->isChecked());
    EXPECT_FALSE(w->sbStatusBar->isVisible());
    EXPECT_EQ(w->tvTreeView->y(), top);
    EXPECT_NEAR(w->tvTreeView->height(), height + w->sbStatusBar->sizeHint().height(), 1);
    w->mnuViewStatusBar_Click();
    EXPECT_EQ(w->tvTreeView->height(), height);

    w->mnuViewToolbar_Click();
    EXPECT_TRUE(w->mnuViewToolbar->isChecked());
    EXPECT_TRUE(w->tbToolBar->isVisible());
    const int toolbar = w->tbToolBar->sizeHint().height();
    EXPECT_NEAR(w->tvTreeView->y(), top + toolbar, 1);
    EXPECT_NEAR(w->tvTreeView->height(), height - toolbar, 1);
    EXPECT_EQ(w->lvListView->y(), w->tvTreeView->y());
}

TEST_F(FrameTest, TheMainWindowPaintsItsMenuTree)
{
    addNode(mainDb(), QStringLiteral("RNQTAX"), QStringLiteral("MasterData"), QStringLiteral("A.   Master Data"), 2,
            100);
    addNode(mainDb(), QStringLiteral("FORMP"), QStringLiteral("IntegrationP"), QStringLiteral("D.   Integration"), 10,
            206);
    addItem(mainDb(), QStringLiteral("MasterData"), QStringLiteral("A.1   Year of Assessment"), 2, 101);
    addItem(mainDb(), QStringLiteral("MasterData"), QStringLiteral("A.2   State"), 2, 102);
    frmMainMenu* w = shownAt(12000, 7000);
    // first() needs a match, so the node must have been loaded into the tree from the rows added
    // above.
    w->tvTreeView_NodeClick(
        w->tvTreeView->findItems(QStringLiteral("A.   Master Data"), Qt::MatchExactly | Qt::MatchRecursive).first());
    processEvents();

    const QImage picture = w->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/artifacts");
    QDir().mkpath(out);
    EXPECT_TRUE(picture.save(out + QStringLiteral("/main_window.png")));
    // The tree pane shows text and pictures, not a blank area.
    const QRect tree = w->tvTreeView->geometry().translated(w->centralWidget()->pos());
    QSet<QRgb> colours;
    for (int y = tree.top(); y < tree.bottom(); y += 2)
        for (int x = tree.left(); x < tree.right(); x += 2)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    EXPECT_EQ(w->lvListView->topLevelItemCount(), 2);
}

}  // namespace
