// The menu tree and item list built from TREEVIEW and MODULE, and the dispatcher behind a
// double-click on an item.

#include "ShellFixture.h"

#include "app/frmMainMenu.h"
#include "platform/files.h"
#include "shell/forms/FormHelpers.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "shell/forms/MenuWindows.h"
#include "session/PartnershipConnection.h"
#include "shell/dialogs/frmPartnershipDefaultAccount.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <sys/stat.h>

using namespace shelltest;

namespace {

// Tests share one seeded main database: SetUp writes the tree and item rows, started() loads the
// main window, open() selects a group so that its items are listed, and doubleClick() runs the
// dispatcher on a listed item. That is also the order a test has to call them in, because
// doubleClick() looks for its caption in the list that open() filled. Message boxes and program
// starts are recorded in boxes and starter, where tests read what the user would have seen and
// what would have run.
class MenuTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // seeding would go on with a fixture that is half built.
        if (HasFatalFailure())
            return;
        db::Connection& m = mainDb();
        addNode(m, QStringLiteral("RNQTAX"), QStringLiteral("MasterData"), QStringLiteral("A.   Master Data"), 2, 100);
        // The apostrophe is part of the key that the item query uses when this group is opened, so
        // a query that pasted the key into its SQL text unescaped would break on it.
        addNode(m, QStringLiteral("RNQTAX"), QStringLiteral("Owner's"), QStringLiteral("X.   Group with an apostrophe"),
                3, 105);
        addNode(m, QStringLiteral("RNQTAX"), QStringLiteral("PrecedingYear"), QStringLiteral("E.   Preceding Years"), 8,
                140);
        addNode(m, QStringLiteral("RNQTAX"), QStringLiteral("SystemAdmin"),
                QStringLiteral("K.   System Administration"), 9, 190);
        // The null parent puts this row under neither side of the menu. Its number 195 falls
        // between two shown rows, 190 and 200, so the tree has to skip it and still carry on with
        // the rows after it.
        addNode(m, QVariant(), QStringLiteral("Orphan"), QStringLiteral("Never shown"), 1, 195);
        addNode(m, QStringLiteral("FORMP"), QStringLiteral("PartnershipInformation"),
                QStringLiteral("A.   Partnership Master Data"), 2, 200);
        addNode(m, QStringLiteral("FORMP"), QStringLiteral("TaxComputationP"), QStringLiteral("C.   Tax Computation"),
                4, 202);
        // A node below the second level. Its number 203 comes after its parent's 202, since rows
        // are added in number order and a parent has to be in the tree before its children.
        addNode(m, QStringLiteral("TaxComputationP"), QStringLiteral("CapitalAllowancesP"),
                QStringLiteral("C.1   Capital Allowances"), 4, 203);

        // The items of this group go in as 113, 101, 106 and 190, so a list that came back in
        // insertion order would fail the test that reads it.
        addItem(m, QStringLiteral("MasterData"), QStringLiteral("A.13   Schedule Of Tax Charged On Income"), 2, 113);
        // The trailing spaces have to be gone in the list: doubleClick() finds this item by an
        // exact match on the caption without them.
        addItem(m, QStringLiteral("MasterData"), QStringLiteral("A.1   Year of Assessment  "), 2, 101);
        addItem(m, QStringLiteral("MasterData"), QStringLiteral("A.6   Tax Agent Information"), 2, 106);
        // A caption the dispatcher's table does not hold. It is listed like its neighbours but has
        // nothing to open.
        addItem(m, QStringLiteral("MasterData"), QStringLiteral("Z.9   Not a menu caption"), 2, 190);
        addItem(m, QStringLiteral("Owner's"), QStringLiteral("B.3.1   Capital Allowance"), 5, 204);
        addItem(m, QStringLiteral("Owner's"), QStringLiteral("B.3.2   Hire Purchase Schedule"), 5, 205);
        addItem(m, QStringLiteral("PrecedingYear"), QStringLiteral("E.1   Preceding Years' Income"), 8, 501);
        addItem(m, QStringLiteral("SystemAdmin"), QStringLiteral("K.1   Backup Database"), 9, 1001);
        // This caption and the next differ by a single space, three after "K.2" here and two
        // there. The list leaves out the first and keeps the second, so the exclusion goes by the
        // exact caption and not by its words.
        addItem(m, QStringLiteral("SystemAdmin"), QStringLiteral("K.2   System Security"), 9, 1004);
        addItem(m, QStringLiteral("SystemAdmin"), QStringLiteral("K.2  System Security"), 9, 1005);
        addItem(m, QStringLiteral("SystemAdmin"), QStringLiteral("e-Borang C"), 10, 1107);
        addItem(m, QStringLiteral("PartnershipInformation"), QStringLiteral("A.1   Partnership Information"), 2, 2001);
        addItem(m, QStringLiteral("PartnershipInformation"), QStringLiteral("D.1   Form P"), 10, 2014);
    }

    // Loads and shows the main window. The check is an EXPECT because a fatal ASSERT can't be used
    // in a function that returns a value, so a failed load is reported and the test goes on with
    // the window.
    frmMainMenu* started()
    {
        frmMainMenu* w = forms::form<frmMainMenu>();
        EXPECT_TRUE(w->Form_Load());
        w->show();
        return w;
    }

    // Looks through every level of the tree, not just the roots, and compares the whole text of
    // the first column. Gives null when nothing matches, so callers test the result before using
    // it.
    static QTreeWidgetItem* findNode(QTreeWidget* tree, const QString& text)
    {
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // The captions in the order they are shown, so that comparing with an expected list checks the
    // order and the content together.
    static QStringList listed(frmMainMenu* w)
    {
        QStringList items;
        for (int i = 0; i < w->lvListView->topLevelItemCount(); ++i)
            items << w->lvListView->topLevelItem(i)->text(0);
        return items;
    }

    // Calls the click handler directly instead of sending a mouse event. A missing node ends this
    // helper alone: the failure is recorded, but the test that called it continues.
    void open(frmMainMenu* w, const QString& group)
    {
        QTreeWidgetItem* node = findNode(w->tvTreeView, group);
        ASSERT_NE(node, nullptr) << group.toStdString();
        w->tvTreeView_NodeClick(node);
    }

    // Needs exactly one item with this caption in the list, so the right group must be open first.
    // As in open(), a failed assertion leaves the helper and not the test.
    void doubleClick(frmMainMenu* w, const QString& caption)
    {
        const auto found = w->lvListView->findItems(caption, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        // The handler takes no argument and reads the choice from the list, so the item has to be
        // both current and selected before the call.
        w->lvListView->setCurrentItem(found.first());
        found.first()->setSelected(true);
        w->lvListView_DblClick();
    }
};

// Each node is written as "parent>key", so a root, whose parent is empty, becomes ">RNQTAX". The
// expected list shows the whole of one side before the root of the other, and each child after its
// parent.
TEST_F(MenuTest, TheTreeHoldsBothSidesInTheirOrder)
{
    // No main window is started in this test, so the connection is opened by hand.
    gConnMain.open(QStringLiteral("MOVREL_B"));
    QStringList shape;
    for (const menu::TreeNode& n : menu::LoadMenuTree(gConnMain))
        shape << n.parent + QStringLiteral(">") + n.key;
    EXPECT_EQ(shape, (QStringList{">RNQTAX", "RNQTAX>MasterData", "RNQTAX>Owner's", "RNQTAX>PrecedingYear",
                                  "RNQTAX>SystemAdmin", ">FORMP", "FORMP>PartnershipInformation",
                                  "FORMP>TaxComputationP", "TaxComputationP>CapitalAllowancesP"}));
}

// A bad row is an error for the whole tree, not something to skip. The first part checks that the
// loader throws for three kinds of bad row, the second that the start-up turns such an error into
// a message and an ending.
TEST_F(MenuTest, ABrokenTreeRowStopsTheBuildAndTheStartUp)
{
    const struct {
        const char* what;
        QString parent, child;
        int image, no;
    } cases[] = {
        {"a parent that comes later", QStringLiteral("Later"), QStringLiteral("Early"), 1, 50},
        {"a key the tree holds already", QStringLiteral("RNQTAX"), QStringLiteral("FORMP"), 1, 150},
        {"a picture outside the image list", QStringLiteral("RNQTAX"), QStringLiteral("Pictureless"), 13, 160},
    };
    gConnMain.open(QStringLiteral("MOVREL_B"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addNode(mainDb(), c.parent, c.child, QStringLiteral("Broken"), c.image, c.no);
        // The parent does exist in the first case, but with number 60 against the child's 50, so
        // it is not yet in the tree when the child is reached. It is the order that is wrong, not
        // a missing row.
        if (c.parent == QLatin1String("Later"))
            addNode(mainDb(), QStringLiteral("RNQTAX"), QStringLiteral("Later"), QStringLiteral("Later"), 1, 60);
        EXPECT_THROW(menu::LoadMenuTree(gConnMain), menu::MenuError);
        // Takes the bad row out again so that the next case fails for its own reason alone. Naming
        // "Later" as well does no harm in the cases that did not add it.
        mainDb().execute(QStringLiteral("DELETE FROM TREEVIEW WHERE CHILD IN (?, ?)"),
                         {c.child, QStringLiteral("Later")});
    }
    // Picture 0 is the other end of the range: the loop had 13 refused, and here 0 is refused too.
    addNode(mainDb(), QStringLiteral("RNQTAX"), QStringLiteral("Pictureless"), QStringLiteral("Broken"), 0, 160);
    // Closed again so that the start-up runs from a closed connection and not from the one this
    // test opened.
    gConnMain.close();
    frmMainMenu w;
    EXPECT_FALSE(w.Form_Load());
    // The refused start raises the count of endings to exactly one, and its single message names
    // the key of the bad row so that it can be found in the table.
    EXPECT_EQ(endings, 1);
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("Pictureless")));
}

TEST_F(MenuTest, AGroupListsItsItemsButNeverSystemSecurity)
{
    frmMainMenu* w = started();
    EXPECT_EQ(findNode(w->tvTreeView, QStringLiteral("Never shown")), nullptr);
    QTreeWidgetItem* member = findNode(w->tvTreeView, QStringLiteral("C.1   Capital Allowances"));
    ASSERT_NE(member, nullptr);
    // Two levels up from the item's node is the root: "C.1" lies under "C.   Tax Computation",
    // which lies under "Partnership".
    EXPECT_EQ(member->parent()->parent()->text(0), QStringLiteral("Partnership"));

    open(w, QStringLiteral("K.   System Administration"));
    // Number 1004, with three spaces after "K.2", is missing between 1001 and 1005, while its near
    // twin with two spaces stays.
    EXPECT_EQ(listed(w), (QStringList{"K.1   Backup Database", "K.2  System Security", "e-Borang C"}));
    EXPECT_EQ(w->lblTitle[0]->text(), QStringLiteral("K.   System Administration"));
    EXPECT_EQ(gMenuNodeKey, QStringLiteral("SystemAdmin"));

    open(w, QStringLiteral("A.   Master Data"));  // by NO, trimmed
    // The order follows the numbers 101, 106, 113 and 190. Sorted as text, "A.13" would come
    // before "A.6".
    EXPECT_EQ(listed(w), (QStringList{"A.1   Year of Assessment", "A.6   Tax Agent Information",
                                      "A.13   Schedule Of Tax Charged On Income", "Z.9   Not a menu caption"}));
    open(w, QStringLiteral("X.   Group with an apostrophe"));
    EXPECT_EQ(listed(w), (QStringList{"B.3.1   Capital Allowance", "B.3.2   Hire Purchase Schedule"}));
    // A root has no items of its own. Clicking it still has to empty the list of the group shown
    // before and change the title, or the old items would stand under the new heading.
    open(w, QStringLiteral("Sole Proprietor/ Employment"));
    EXPECT_TRUE(listed(w).isEmpty());
    EXPECT_EQ(w->lblTitle[0]->text(), QStringLiteral("Sole Proprietor/ Employment"));
}

// The refusal must come before the window is made: the registered function counts its calls, and
// the count has to stay at 0. It can return null because a passing test doesn't reach it.
TEST_F(MenuTest, AnItemThatIsRefusedOpensNothing)
{
    int opened = 0;
    menu::registerMenuWindow(QStringLiteral("frmScheduleofTaxCharged"), [&]() -> QWidget* {
        ++opened;
        return nullptr;
    });
    Denial d;
    d.mode = QStringLiteral("M");
    // 113 is the number SetUp gave to the item "A.13", which is how the denial and the
    // double-click meet.
    d.module = 113;
    d.marks = {{1, QStringLiteral("X")}};
    deny(d);
    frmMainMenu* w = started();
    gCurYA = QStringLiteral("2015");
    open(w, QStringLiteral("A.   Master Data"));
    doubleClick(w, QStringLiteral("A.13   Schedule Of Tax Charged On Income"));
    EXPECT_EQ(opened, 0);
    // The number of the chosen item is stored even though the item is then refused.
    EXPECT_EQ(w->ModuleNo, 113);
    EXPECT_EQ(gScheduleYA, QStringLiteral("2015"));  // set before the rights check
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("You have no right to access to this module !"));
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Caution"));
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Exclamation);
}

// Without the rights checker's file every check fails: the refusal of each menu item says which
// file is missing and where, not that the user lacks the right.
TEST_F(MenuTest, WithoutTheRightsFileEveryRefusalNamesItsCauseAndPath)
{
    int opened = 0;
    menu::registerMenuWindow(QStringLiteral("frmYearAssessment"), [&]() -> QWidget* {
        ++opened;
        return nullptr;
    });
    // The file lies one folder above the program folder. cleanPath folds the "..", so
    // "/a/b/../Quenda.ini" becomes "/a/Quenda.ini", the form in which the messages are expected to
    // name it.
    const QString quenda = QDir::cleanPath(folder() + QStringLiteral("/../Quenda.ini"));
    // Removed before the start-up, which has to notice the missing file by itself and report it
    // once.
    ASSERT_TRUE(QFile::remove(quenda));
    frmMainMenu* w = started();
    ASSERT_EQ(boxes->shown.size(), 1u);  // the start-up's own report
    EXPECT_TRUE(boxes->shown[0].text.contains(quenda)) << boxes->shown[0].text.toStdString();
    open(w, QStringLiteral("A.   Master Data"));
    // The second attempt shows that the cause is named again each time and does not turn into a
    // plain refusal after the first message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        boxes->shown.clear();
        doubleClick(w, QStringLiteral("A.1   Year of Assessment"));
        ASSERT_EQ(boxes->shown.size(), 1u);
        const QString text = boxes->shown[0].text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(quenda) + QStringLiteral(" is missing"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("no right"))) << text.toStdString();
    }
    EXPECT_EQ(opened, 0);
}

// Opening the same item twice has to bring back the window that is already loaded instead of
// making a second one.
TEST_F(MenuTest, AnAllowedItemOpensItsWindowOnce)
{
    int loads = 0;
    menu::registerMenuWindow(QStringLiteral("frmYearAssessment"), [&]() -> QWidget* {
        // The function may run at each double-click, so it counts just the calls that find no
        // window loaded. Two double-clicks therefore have to give a count of 1.
        if (!forms::loaded<TrackedProbe>())
            ++loads;
        return forms::form<TrackedProbe>();
    });
    frmMainMenu* w = started();
    open(w, QStringLiteral("A.   Master Data"));
    doubleClick(w, QStringLiteral("A.1   Year of Assessment"));
    EXPECT_EQ(w->ModuleNo, 101);
    ASSERT_NE(forms::loaded<TrackedProbe>(), nullptr);
    EXPECT_TRUE(forms::loaded<TrackedProbe>()->isVisible());
    doubleClick(w, QStringLiteral("A.1   Year of Assessment"));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(MenuTest, CaptionsOutsideTheTableOrWithoutAWindowSaySoOrNothing)
{
    frmMainMenu* w = started();
    open(w, QStringLiteral("A.   Master Data"));
    // 77 belongs to no seeded item, so finding it unchanged afterwards proves that the handler
    // returned before it stored a number.
    w->ModuleNo = 77;
    w->lvListView->clearSelection();
    w->lvListView->setCurrentItem(nullptr);
    w->lvListView_DblClick();  // nothing selected
    EXPECT_EQ(w->ModuleNo, 77);

    // A caption outside the table still has its number stored, 190, but opens nothing and shows no
    // message.
    doubleClick(w, QStringLiteral("Z.9   Not a menu caption"));
    EXPECT_EQ(w->ModuleNo, 190);
    EXPECT_TRUE(boxes->shown.empty());

    doubleClick(w, QStringLiteral("A.1   Year of Assessment"));  // no window registered yet
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("\"A.1   Year of Assessment\" is not available")));
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Information);

    open(w, QStringLiteral("E.   Preceding Years"));
    // The apostrophe is now in the item's caption and not in its group's key. The stored number
    // 501 shows that the item was still found.
    doubleClick(w, QStringLiteral("E.1   Preceding Years' Income"));
    EXPECT_EQ(w->ModuleNo, 501);
}

// The same denied item is opened with and without the partnership connection. The denial stays in
// force throughout, so the change of message shows that the connection is checked before the
// rights.
TEST_F(MenuTest, PartnershipItemsNeedThePartnershipConnectionFirst)
{
    Denial d;
    d.mode = QStringLiteral("M");
    d.module = 2014;
    // A small "x" here and a capital "X" in the other denials: both forms of the mark refuse the
    // item.
    d.marks = {{1, QStringLiteral("x")}};
    deny(d);
    frmMainMenu* w = started();
    open(w, QStringLiteral("A.   Partnership Master Data"));
    doubleClick(w, QStringLiteral("D.1   Form P"));  // connected: refused by its rights
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("You have no right to access to this module !"));

    gConnP.close();
    boxes->shown.clear();
    doubleClick(w, QStringLiteral("D.1   Form P"));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text,
              QStringLiteral("Connection error to Partnership (Form P) Database, please re-configure !"));
    EXPECT_EQ(boxes->shown[0].title, QStringLiteral("Error"));
}

// The denial for 1107, this item's number, is in force for the whole test, and the program is
// started all the same. What can stop it is the path in MovrelB.ini.
TEST_F(MenuTest, EBorangCStartsItsProgramForEveryUser)
{
    Denial d;
    d.mode = QStringLiteral("M");
    d.module = 1107;
    d.marks = {{1, QStringLiteral("X")}};
    deny(d);
    // Trimmed so that the line ends appended below are the only ones after it. The contents then
    // differ exactly in what follows this first entry.
    const QByteArray first = readIni(QStringLiteral("MovrelB.ini")).trimmed();
    const QString program = folder() + QStringLiteral("/eBorangC.exe");
    // An empty file is enough: the path has to name an existing file, and the starter records the
    // call without running anything.
    QFile(program).open(QIODevice::WriteOnly);
    writeIni(QStringLiteral("MovrelB.ini"), first + "\r\n" + program.toUtf8() + "\r\n");
    frmMainMenu* w = started();
    open(w, QStringLiteral("K.   System Administration"));
    doubleClick(w, QStringLiteral("e-Borang C"));
    EXPECT_TRUE(boxes->shown.empty());
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].kind, shell::ScriptedStarter::Call::Start);
    EXPECT_EQ(starter->calls[0].target, program);

    // Nothing is started for a path that names no program: none configured (the set-up's
    // empty last line), a file that is missing, or the main database of a one-line file.
    const struct {
        QByteArray content;
        const char* says;
    } cases[] = {
        {first + "\r\n\r\n", "No e-Borang C program is configured"},
        {first + "\r\n" + folder().toUtf8() + "/missing.exe\r\n", "cannot be found"},
        {first + "\r\n", "is not an e-Borang C program"},
    };
    for (const auto& c : cases) {
        boxes->shown.clear();
        // The file is rewritten while the window stays open, so the path has to be read again at
        // each double-click for these cases to give different messages.
        writeIni(QStringLiteral("MovrelB.ini"), c.content);
        doubleClick(w, QStringLiteral("e-Borang C"));
        // The one call is the successful start from above. None of these cases may add another.
        EXPECT_EQ(starter->calls.size(), 1u) << c.says;
        ASSERT_EQ(boxes->shown.size(), 1u) << c.says;
        EXPECT_TRUE(boxes->shown[0].text.contains(QLatin1String(c.says))) << boxes->shown[0].text.toStdString();
    }
}

// In a program folder a group shares, any member could change MovrelB.ini's last line (or the
// program it names) and so choose what the menu starts for another member: such a program is
// started only when the user agrees.
TEST_F(MenuTest, HostileProgramPathsAreStartedOnlyWhenTheUserAgrees)
{
    const QByteArray first = readIni(QStringLiteral("MovrelB.ini")).trimmed();
    const QString program = folder() + QStringLiteral("/eBorangC.exe");
    QFile(program).open(QIODevice::WriteOnly);
    writeIni(QStringLiteral("MovrelB.ini"), first + "\r\n" + program.toUtf8() + "\r\n");
    const QString ini = folder() + QStringLiteral("/MovrelB.ini");
    frmMainMenu* w = started();
    open(w, QStringLiteral("K.   System Administration"));
    // Each pair loosens one file and keeps the other to its owner: first the group may write
    // MovrelB.ini, then everyone may write the program. Either one alone has to bring up the
    // question.
    const mode_t modes[][2] = {{0660, 0700}, {0600, 0777}};  // MovrelB.ini, the program's
    for (const auto& [iniMode, programMode] : modes) {
        ::chmod(QFile::encodeName(ini).constData(), iniMode);
        ::chmod(QFile::encodeName(program).constData(), programMode);
        boxes->shown.clear();
        // The answer is queued before the double-click because the question is asked and answered
        // inside that call.
        boxes->queue(msgbox::vbNo);
        doubleClick(w, QStringLiteral("e-Borang C"));
        EXPECT_TRUE(starter->calls.empty());
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_TRUE(boxes->shown[0].text.startsWith(QStringLiteral("The program %1 is not safe to start").arg(program)))
            << boxes->shown[0].text.toStdString();
    }
    // The modes of the last pass still hold, with the program at 0777, so the question comes up
    // again and this time the answer is yes.
    boxes->queue(msgbox::vbYes);
    doubleClick(w, QStringLiteral("e-Borang C"));
    ASSERT_EQ(starter->calls.size(), 1u);
    // Only its owner can change either: no question.
    ::chmod(QFile::encodeName(ini).constData(), 0600);
    ::chmod(QFile::encodeName(program).constData(), 0700);
    boxes->shown.clear();
    doubleClick(w, QStringLiteral("e-Borang C"));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_EQ(starter->calls.size(), 2u);
}

TEST_F(MenuTest, HelpOpensTheShippedUserGuideAndItsChapterOnTheStepsOfAReturn)
{
    frmMainMenu* w = started();
    w->mnuHelpSearchForHelpOn->trigger();
    w->mmuRSteps->trigger();
    EXPECT_TRUE(boxes->shown.empty());
    ASSERT_EQ(starter->calls.size(), 2u);
    EXPECT_EQ(starter->calls[0].kind, shell::ScriptedStarter::Call::Document);
    EXPECT_EQ(starter->calls[0].target, folder() + QStringLiteral("/Help/index.html"));
    EXPECT_EQ(starter->calls[1].target, folder() + QStringLiteral("/Help/steps-of-a-return.html"));

    // The guide holds together: every page it links to is shipped, and the index reaches
    // every chapter.
    const QDir help(folder() + QStringLiteral("/Help"));
    const QString index = files::readText(help.filePath(QStringLiteral("index.html")));
    // Takes the file part of a link: "page.html#top" gives "page.html", and "#top" alone gives no
    // match. Of a link with a scheme it takes just the scheme, which the check below then reports
    // as a missing file, so the pages may link only to files shipped with them.
    static const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)"));
    for (const QString& page : help.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        SCOPED_TRACE(page.toStdString());
        if (page != QLatin1String("index.html")) {
            // The closing quote is part of what is looked for, so the index needs a link to the
            // page itself. A link to a place inside the page does not count.
            EXPECT_TRUE(index.contains(QStringLiteral("href=\"%1\"").arg(page)));
        }
        auto it = link.globalMatch(files::readText(help.filePath(page)));
        while (it.hasNext()) {
            const QString target = it.next().captured(1);
            // Targets are resolved from the Help folder, where the pages themselves lie.
            EXPECT_TRUE(QFileInfo::exists(help.filePath(target))) << target.toStdString();
        }
    }
}

// Without a web browser the guide is not lost: the message names the file to open.
TEST_F(MenuTest, HelpThatCannotBeOpenedNamesTheFileToOpen)
{
    frmMainMenu* w = started();
    // Set after the start-up, so that the two help commands are what fails. Each must give a
    // message of its own, naming the page it would have opened.
    starter->succeed = false;
    w->mnuHelpSearchForHelpOn->trigger();
    w->mmuRSteps->trigger();
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("no web browser")));
    EXPECT_TRUE(boxes->shown[0].text.contains(folder() + QStringLiteral("/Help/index.html")));
    EXPECT_TRUE(boxes->shown[1].text.contains(folder() + QStringLiteral("/Help/steps-of-a-return.html")));
}

// The toolbar's buttons are the menu's most used commands, each with its tooltip.
TEST_F(MenuTest, TheToolbarButtonsCarryCommandsAndTooltips)
{
    frmMainMenu* w = started();
    const QList<QAction*> buttons = w->tbToolBar->actions();
    // Fatal, because the buttons are picked by position below and a shorter toolbar would be
    // indexed past its end.
    ASSERT_EQ(buttons.size(), 3);
    for (QAction* a : buttons) {
        EXPECT_FALSE(a->toolTip().isEmpty());
        EXPECT_FALSE(a->icon().isNull());
    }
    EXPECT_EQ(buttons[0]->toolTip(), QStringLiteral("Default Account (F3)"));
    // The third button has to open the same page as the help menu's search command.
    buttons[2]->trigger();
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].target, folder() + QStringLiteral("/Help/index.html"));
}

// The items of the companion programs say whose they are and which window of this system does
// the same work; every window they name is an item of the menu.
TEST_F(MenuTest, ACompanionProgramsItemNamesThisSystemsOwnWindow)
{
    const char* const companions[] = {"B.3.1   Capital Allowance",
                                      "B.3.2   Hire Purchase Schedule",
                                      "B.3.3   Disposal",
                                      "B.3.4   Report",
                                      "B.3.5   Migration - Import from Old Database",
                                      "A.2   Interest Restrict References - Monthly",
                                      "A.3   Capital Allowance Category",
                                      "A.4   Capital Allowance Rate",
                                      "A.6   Year of Assessment",
                                      "B.1   Partnership Balance Sheet",
                                      "B.2   Partnership Profit And Loss",
                                      "C.1.1   Partnership Capital Allowance",
                                      "C.1.2   Partnership Hire Purchase Schedule",
                                      "C.1.3   Partnership Disposal",
                                      "C.1.4   Partnership Report",
                                      "C.2.1   Partnership Adjusted Income",
                                      "E.1   Year End Processing"};
    // Captions are recognised in a notice by their double quotes. A notice may therefore quote
    // nothing but captions, or the lookup below fails on the other text.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    for (const char* caption : companions) {
        SCOPED_TRACE(caption);
        const QString notice = menu::CompanionNotice(QString::fromLatin1(caption));
        EXPECT_TRUE(notice.contains(QStringLiteral("which this system does not include"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("yet")));
        auto named = quoted.globalMatch(notice);
        ASSERT_TRUE(named.hasNext());
        // The first quoted text must be the item's own caption, and each one after it a window to
        // use instead. For "B.3.1   Capital Allowance" the second is "B.3.6   Capital Allowance -
        // Opening".
        EXPECT_EQ(named.next().captured(1), QString::fromLatin1(caption));
        while (named.hasNext()) {
            const QString window = named.next().captured(1);
            EXPECT_NE(menu::FindCaption(window), nullptr) << window.toStdString();
        }
    }
    EXPECT_TRUE(menu::CompanionNotice(QStringLiteral("B.3.1   Capital Allowance"))
                    .contains(QStringLiteral("\"B.3.6   Capital Allowance - Opening\"")));

    // The dispatcher says it when the item is opened.
    frmMainMenu* w = started();
    open(w, QStringLiteral("X.   Group with an apostrophe"));
    // No component window is registered in this test, so the dispatcher falls back on the notice.
    // Once one is registered for an item, the window opens instead.
    doubleClick(w, QStringLiteral("B.3.2   Hire Purchase Schedule"));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].text, menu::CompanionNotice(QStringLiteral("B.3.2   Hire Purchase Schedule")));
}

// The main window's caption is rebuilt after the program has been waited for, since the program
// may have changed what the caption shows. A failed start leaves the caption as it was.
TEST_F(MenuTest, TheTaxAgentProgramIsWaitedForAndTheCaptionRebuilt)
{
    addTaxpayer(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("SITI AMINAH"));
    frmMainMenu* w = started();
    // The reference number is the taxpayer's three parts joined: "1", "2" and "3" give "123". It
    // is set after the start-up, so the caption has no name in it until it is rebuilt.
    gCurRefNo = QStringLiteral("123");
    open(w, QStringLiteral("A.   Master Data"));

    starter->succeed = false;
    doubleClick(w, QStringLiteral("A.6   Tax Agent Information"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Movrel Ombri"));
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("Dormick.exe")));
    // The main window must not stay disabled when the start fails, or the user could no longer
    // reach the menu.
    EXPECT_TRUE(w->isEnabled());

    starter->succeed = true;
    doubleClick(w, QStringLiteral("A.6   Tax Agent Information"));
    ASSERT_EQ(starter->calls.size(), 2u);
    EXPECT_EQ(starter->calls[1].kind, shell::ScriptedStarter::Call::StartAndWait);
    EXPECT_EQ(starter->calls[1].target, QStringLiteral("Dormick.exe"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Movrel Ombri - SITI AMINAH"));
    EXPECT_TRUE(w->isEnabled());
}

// With a window registered for the item, the external program is not started at all. The main
// window is disabled until that window closes, which stands in for waiting on the program.
TEST_F(MenuTest, TheTaxAgentWindowTakesThePlaceOfTheProgramOnceRegistered)
{
    addTaxpayer(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("SITI AMINAH"));
    menu::registerMenuWindow(QStringLiteral("frmTaxAgentDetails"), [] { return forms::form<TrackedProbe>(); });
    frmMainMenu* w = started();
    gCurRefNo = QStringLiteral("123");
    open(w, QStringLiteral("A.   Master Data"));
    doubleClick(w, QStringLiteral("A.6   Tax Agent Information"));
    EXPECT_TRUE(starter->calls.empty());
    EXPECT_FALSE(w->isEnabled());
    // Changed while the window is still up. The new agent can appear in the caption only if the
    // caption is rebuilt on closing and not on opening.
    setDefaultAgent(QStringLiteral("New Agent"));  // what the user keyed in meanwhile
    forms::loaded<TrackedProbe>()->close();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("New Agent - Movrel Ombri - SITI AMINAH"));
}

// The component is registered under a form name and a code, and it receives that code as its first
// argument. The items for "CA" and "HP" differ in this code, while the two arguments after it are
// the same for both.
TEST_F(MenuTest, AComponentDisablesTheMainWindowWhileItsWindowIsUp)
{
    QStringList arguments;
    menu::registerComponentWindow(QStringLiteral("CapitalAllowanceForm"), QStringLiteral("CA"),
                                  [&](const QStringList& a) -> QWidget* {
                                      arguments = a;
                                      return forms::form<TrackedProbe>();
                                  });
    frmMainMenu* w = started();
    open(w, QStringLiteral("X.   Group with an apostrophe"));
    doubleClick(w, QStringLiteral("B.3.1   Capital Allowance"));
    EXPECT_EQ(arguments, (QStringList{"CA", "OMBRI", "ADMIN"}));
    EXPECT_FALSE(w->isEnabled());
    // Kept just to compare addresses. The second double-click replaces the object, so this pointer
    // must not be followed after that.
    menu::Component* first = w->frmMain.get();
    ASSERT_NE(first, nullptr);
    forms::loaded<TrackedProbe>()->close();
    EXPECT_TRUE(w->isEnabled());

    doubleClick(w, QStringLiteral("B.3.2   Hire Purchase Schedule"));  // no window for it yet
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("B.3.2   Hire Purchase Schedule")));
    EXPECT_NE(w->frmMain.get(), first);  // a new instance replaced the first
    EXPECT_EQ(w->frmMain->arguments(), (QStringList{"HP", "OMBRI", "ADMIN"}));
    // With no window to close, nothing would enable the main window again later, so it has to be
    // enabled once the message has been shown.
    EXPECT_TRUE(w->isEnabled());
}

// Follows the default account from the dialog's two lists to the line in DefaultAccP.ini. Both
// tables are emptied first so that the lists hold the rows added here: references D101 and D102,
// years 2014 and 2015.
TEST_F(MenuTest, ThePartnershipDefaultAccountIsWrittenForTheFormExports)
{
    ensurePartnershipTables(partnershipDb());
    partnershipDb().execute(QStringLiteral("DELETE FROM TAXP_PROFILE"));
    partnershipDb().execute(QStringLiteral("DELETE FROM YEAR_ASSESSMENT"));
    for (int i = 1; i <= 2; ++i)
        partnershipDb().insertRow(
            QStringLiteral("TAXP_PROFILE"),
            {{QStringLiteral("PT_KEY"), i}, {QStringLiteral("PT_REF_NO"), QStringLiteral("D10%1").arg(i)}});
    for (const char* ya : {"2014", "2015"})
        partnershipDb().insertRow(QStringLiteral("YEAR_ASSESSMENT"), {{QStringLiteral("YA"), QString::fromLatin1(ya)}});
    // Registers the shell's real windows, so this test works with the dialog itself and not with a
    // probe in its place.
    menu::registerShellWindows();
    frmMainMenu* w = started();
    w->mnuLogInPartnership_Click();
    auto* dialog = forms::loaded<frmPartnershipDefaultAccount>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(w->isEnabled());
    // The latest year comes first although 2014 was inserted before 2015.
    EXPECT_EQ(dialog->cboYA->itemText(0), QStringLiteral("2015"));
    // The second reference and the older year are picked, so a file written from the first entries
    // of the lists would not match "D102,2014".
    dialog->cboRefNo->setCurrentIndex(dialog->cboRefNo->findText(QStringLiteral("D102")));
    dialog->cboYA->setCurrentIndex(dialog->cboYA->findText(QStringLiteral("2014")));
    dialog->cmdOk->click();
    EXPECT_EQ(readIni(QStringLiteral("DefaultAccP.ini")), QByteArray("D102,2014\r\n"));
    EXPECT_TRUE(w->isEnabled());
}

}  // namespace
