#include "TestEnvironment.h"

#include "shell/forms/FormHelpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>
#include <QHeaderView>

#include <memory>
#include <vector>

namespace {

class Window : public QWidget {};
class OtherWindow : public QWidget {};

TEST(FormHelpers, OneInstancePerWindowKindUntilItCloses)
{
    Window* a = forms::form<Window>();
    EXPECT_EQ(forms::form<Window>(), a);
    EXPECT_FALSE(a->isVisible());  // loaded, not shown
    OtherWindow* b = forms::form<OtherWindow>();
    EXPECT_EQ(forms::loadedForms(), (QList<QWidget*>{a, b}));

    QPointer<Window> gone = a;
    a->close();  // closing unloads
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(forms::loaded<Window>(), nullptr);
    EXPECT_NE(forms::form<Window>(), nullptr);
    forms::closeAllForms(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(forms::loadedForms().isEmpty());
}

TEST(FormHelpers, CallerIsDisabledWhileTheWindowItOpenedIsUp)
{
    QWidget caller;
    caller.show();
    auto* dialog = new QDialog;
    forms::disableCallerWhileOpen(dialog, &caller);
    forms::showModeless(dialog);
    EXPECT_FALSE(caller.isEnabled());
    dialog->hide();
    EXPECT_TRUE(caller.isEnabled());

    auto* second = new QDialog;
    forms::disableCallerWhileOpen(second, &caller);
    EXPECT_FALSE(caller.isEnabled());
    delete second;  // destroyed without being hidden first
    EXPECT_TRUE(caller.isEnabled());
    delete dialog;
}

// The caller closed (Escape, its cross) while the window it opened is up: the window closes
// first, inside the caller's close, and the caller closes after it; what watched the two goes
// once the close is over, not in the middle of it.
TEST(FormHelpers, ACallerClosedWhileItsWindowIsUpClosesThatWindowFirst)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto* caller = new QWidget;
        caller->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<QWidget> callerAlive = caller;
        caller->show();
        auto* dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QPointer<QDialog> dialogAlive = dialog;
        forms::disableCallerWhileOpen(dialog, caller);
        forms::showModeless(dialog);
        ASSERT_FALSE(caller->isEnabled());
        // Memory freed in the middle of the close is taken again at once by what follows.
        EXPECT_TRUE(caller->close());
        std::vector<std::unique_ptr<QObject>> reuse;
        for (int i = 0; i < 64; ++i)
            reuse.push_back(std::make_unique<QObject>());
        EXPECT_TRUE(!dialogAlive || !dialogAlive->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialogAlive.isNull());
        EXPECT_TRUE(callerAlive.isNull());
    }
}

TEST(FormHelpers, TwipsFollowTheScreenResolution)
{
    EXPECT_EQ(forms::twipsToPixels(0), 0);
    EXPECT_NEAR(forms::twipsToPixels(1440), forms::twipsToPixels(720) * 2, 1);
    EXPECT_NEAR(forms::pixelsToTwips(forms::twipsToPixels(8440)), 8440, 20);
}

// A list window laid out at fixed places, as the list windows are: a search frame over the
// list, a row of buttons under it at the right, one button at the left.
struct ListWindow {
    QWidget window;
    QGroupBox* search = new QGroupBox(QStringLiteral("Search"), &window);
    QLineEdit* text = new QLineEdit(search);
    QTreeWidget* list = new QTreeWidget(&window);
    QPushButton* print = new QPushButton(QStringLiteral("Print"), &window);
    QPushButton* add = new QPushButton(QStringLiteral("Add"), &window);
    QPushButton* edit = new QPushButton(QStringLiteral("Edit"), &window);

    ListWindow()
    {
        window.resize(400, 300);
        search->setGeometry(10, 5, 380, 40);
        text->setGeometry(200, 12, 150, 22);
        list->setGeometry(10, 50, 380, 200);
        print->setGeometry(10, 260, 80, 28);
        add->setGeometry(224, 260, 80, 28);
        edit->setGeometry(310, 260, 80, 28);
        forms::growWithWindow(&window, {list});
        window.show();
    }
};

TEST(FormHelpers, AListGrowsWithItsWindowAndItsButtonsKeepTheirPlaces)
{
    ListWindow w;
    QCoreApplication::processEvents();
    // At its design size the window is as it was laid out.
    EXPECT_EQ(w.list->geometry(), QRect(10, 50, 380, 200));
    EXPECT_EQ(w.edit->geometry(), QRect(310, 260, 80, 28));

    // Made larger, the list takes the room; the frame over it widens, the button row under its
    // right edge moves with that edge, the button at the left only moves down.
    w.window.resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.list->geometry(), QRect(10, 50, 780, 500));
    EXPECT_EQ(w.search->geometry(), QRect(10, 5, 780, 40));
    EXPECT_EQ(w.text->geometry(), QRect(200, 12, 150, 22));  // inside the frame, where it was
    EXPECT_EQ(w.edit->geometry(), QRect(710, 560, 80, 28));
    EXPECT_EQ(w.add->geometry(), QRect(624, 560, 80, 28));
    EXPECT_EQ(w.print->geometry(), QRect(10, 560, 80, 28));

    // Never smaller than its design.
    w.window.resize(200, 100);
    QCoreApplication::processEvents();
    EXPECT_GE(w.window.width(), 400);
    EXPECT_GE(w.window.height(), 300);

    // A control the program moves keeps its new place as its design.
    w.window.resize(400, 300);
    QCoreApplication::processEvents();
    w.print->setGeometry(10, 262, 100, 26);
    w.window.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.print->geometry(), QRect(10, 362, 100, 26));
}

TEST(FormHelpers, StackedListsShareWhatTheWindowGainsAndTabsShowWhole)
{
    QWidget window;
    window.resize(400, 300);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(10, 10, 380, 280);
    auto* page = new QWidget;
    for (const char* caption : {"Statutory Income", "Other Source Income", "Total Income", "Chargeable Income",
                                "Income Tax Payable", "Summary", "Adjustment 3 ( Adjusted Loss )"})
        tabs->addTab(caption == QLatin1String("Summary") ? page : new QWidget, QLatin1String(caption));
    auto* upper = new QTreeWidget(page);
    upper->setGeometry(5, 5, 300, 100);
    auto* lower = new QTreeWidget(page);
    lower->setGeometry(5, 120, 300, 100);
    auto* below = new QPushButton(QStringLiteral("Edit"), page);
    below->setGeometry(225, 225, 80, 24);
    forms::growWithWindow(&window, {tabs, upper, lower});
    window.show();
    tabs->setCurrentWidget(page);
    QCoreApplication::processEvents();

    // Every tab shows whole: the window is as wide as the tabs need.
    QTabBar* bar = tabs->tabBar();
    EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width());
    EXPECT_GE(window.width(), bar->sizeHint().width());

    const QRect before = upper->geometry();
    const QRect lowerBefore = lower->geometry();
    const QRect buttonBefore = below->geometry();
    window.resize(window.width() + 200, window.height() + 200);
    QCoreApplication::processEvents();
    // The page grew by 200 each way: the stacked lists share the height, each takes the width.
    EXPECT_EQ(upper->height(), before.height() + 100);
    EXPECT_EQ(lower->y(), lowerBefore.y() + 100);
    EXPECT_EQ(lower->height(), lowerBefore.height() + 100);
    EXPECT_EQ(upper->width(), before.width() + 200);
    EXPECT_EQ(below->geometry(), buttonBefore.translated(200, 200));
}

TEST(FormHelpers, BoxesWidenToShowTheLargestFigureAndPushWhatStandsRightOfThem)
{
    QWidget page;
    auto* caption = new QLabel(QStringLiteral("Aggregate Income"), &page);
    caption->setGeometry(5, 5, 150, 20);
    auto* first = new QLineEdit(&page);
    first->setGeometry(160, 5, 60, 22);
    auto* view = new QPushButton(QStringLiteral("..."), &page);
    view->setGeometry(225, 5, 20, 22);
    auto* second = new QLineEdit(&page);
    second->setGeometry(250, 5, 60, 22);
    const QString figure = QStringLiteral("-999,999,999,999.00");
    forms::widenToShow(&page, {first, second}, figure);
    const int needed = first->fontMetrics().horizontalAdvance(figure);
    EXPECT_GT(first->width(), needed);
    EXPECT_EQ(first->x(), 160);
    EXPECT_EQ(caption->geometry(), QRect(5, 5, 150, 20));
    EXPECT_EQ(view->x() - (first->x() + first->width()), 5);  // it stood 5 pixels right of the box
    EXPECT_EQ(second->x() - (view->x() + view->width()), 5);
    EXPECT_GE(page.minimumWidth(), second->geometry().right());
}

TEST(FormHelpers, AWindowIsWideEnoughForItsTitle)
{
    QWidget w;
    w.setWindowTitle(QStringLiteral("Tax Payer Information - Employment Source - Edit"));
    w.resize(200, 100);
    forms::showModeless(&w);
    QFont bold = w.font();
    bold.setBold(true);
    EXPECT_GT(w.width(), QFontMetrics(bold).horizontalAdvance(w.windowTitle()));
}

}  // namespace

// At 1024 x 768: a window larger than the room is made as large as the room allows, its title bar
// and frame included; one the program placed half off the screen is moved in; one opened from
// another stays above it.
TEST(FormHelpers, AWindowOpensInsideTheScreenAboveItsOpener)
{
    const QRect room(0, 0, 1024, 728);  // a panel of 40 pixels at the bottom
    struct Case {
        const char* what;
        QSize size;
        QPoint placed;  // (-1, -1): not placed by the program
    };
    for (const Case& c : {Case{"tall", QSize(700, 900), QPoint(-1, -1)}, Case{"wide", QSize(1300, 400), QPoint(-1, -1)},
                          Case{"placed low", QSize(600, 500), QPoint(300, 600)},
                          Case{"placed left", QSize(600, 500), QPoint(-200, 10)}}) {
        QWidget w;
        w.resize(c.size);
        if (c.placed.x() != -1)
            w.move(c.placed);
        forms::fitIntoScreen(&w, room);
        const QRect outer(w.pos(), w.size() + QSize(2 * forms::kFrameRoom, forms::kTitleBarRoom + forms::kFrameRoom));
        EXPECT_TRUE(room.contains(outer)) << c.what << ": " << outer.x() << "," << outer.y() << " " << outer.width()
                                          << "x" << outer.height();
        EXPECT_EQ(w.size(), c.size.boundedTo(room.size() - QSize(2 * forms::kFrameRoom,
                                                                  forms::kTitleBarRoom + forms::kFrameRoom)))
            << c.what;
    }
    // A window whose minimum is taller than the room keeps its minimum, at the room's top.
    QWidget big;
    big.setMinimumSize(800, 760);
    forms::fitIntoScreen(&big, room);
    EXPECT_EQ(big.height(), 760);
    EXPECT_EQ(big.pos().y(), room.top());

    QWidget opener;
    opener.show();
    auto* w = new QWidget;
    forms::keepAboveOpener(w, &opener);
    forms::showModeless(w);
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), opener.windowHandle());
    // The opener it was given first holds.
    QWidget other;
    other.show();
    forms::keepAboveOpener(w, &other);
    EXPECT_EQ(w->windowHandle()->transientParent(), opener.windowHandle());
    delete w;
}

// A list's columns of names and amounts take the room the list gains, up to what their text
// needs; made small again, the list gives the room back, down to the columns' own widths.
TEST(FormHelpers, CutColumnsWidenWhenTheListGrows)
{
    QWidget w;
    auto* list = new QTreeWidget(&w);
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Amount")});
    list->header()->setStretchLastSection(false);
    const int design[] = {40, 60, 50};
    for (int c = 0; c < 3; ++c)
        list->setColumnWidth(c, design[c]);
    const QString name = QStringLiteral("AHMAD BIN ABDULLAH TRADING COMPANY");
    const QString figure = QStringLiteral("10,000,000.00");
    new QTreeWidgetItem(list, {QStringLiteral("1"), name, figure});
    list->setGeometry(0, 0, 200, 150);
    w.resize(1000, 150);
    forms::widenColumnsWithRoom(&w);
    w.show();
    const auto within = [&](const char* when) {
        int total = 0;
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(list->columnWidth(c), design[c]) << when << " " << c;
            total += list->columnWidth(c);
        }
        EXPECT_LE(total, list->viewport()->width()) << when;
    };
    QApplication::processEvents();
    within("small");

    list->resize(900, 150);
    QApplication::processEvents();
    EXPECT_EQ(list->columnWidth(0), design[0]);  // its text shows whole already
    EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(name));
    EXPECT_GE(list->columnWidth(2), list->fontMetrics().horizontalAdvance(figure));

    list->resize(200, 150);
    QApplication::processEvents();
    within("small again");

    // Grown, but not enough for every column: the cut ones still show whole, the list scrolls.
    list->resize(260, 150);
    QApplication::processEvents();
    EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(name));
    EXPECT_GE(list->columnWidth(2), list->fontMetrics().horizontalAdvance(figure));

    // A maximised window shows them whole, however little its list gained.
    list->resize(200, 150);
    QApplication::processEvents();
    w.showMaximized();
    QApplication::processEvents();
    EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(name));
}
