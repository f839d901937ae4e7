// The register's windows as a user drives them: the taxpayer list's search and delete under the
// rights of each taxpayer, the change of a reference number with its question, a source dialog
// opened from an income window, and a document attached and opened.

#include "TaxpayerUiTest.h"

#include "app/frmMainMenu.h"
#include "session/MainModule.h"
#include "session/PartnershipConnection.h"
#include "session/Security.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmChangeRefNo.h"
#include "taxpayer/windows/frmClientFileDetails.h"
#include "taxpayer/windows/frmClientFileEmployment.h"
#include "taxpayer/windows/frmFileAttach.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace taxpayer_ui;

namespace {

// Looks up the creating function that the menu keeps under this name, calls it, and shows the
// result through ShowMenuForm as a menu click would. The cast is unchecked, so W must be the class
// that the name creates; a mismatch compiles and then reads the wrong object.
template <class W>
W* openMenuWindow(const char* window)
{
    QWidget* w = menu::findMenuWindow(QLatin1String(window))();
    forms::ShowMenuForm(w);
    return static_cast<W*>(w);
}

// Column 1 of each row in the order shown, so a comparison checks order as well as content. A row
// with fewer columns yields an empty string, because QStringList::value does not fail on a missing
// index.
QStringList listedNumbers(const QTreeWidget* list)
{
    QStringList out;
    for (const QStringList& row : rowsOf(list))
        out << row.value(1);
    return out;
}

// Makes the row with this number current. It does not run the window's click handler, so a test
// that needs the buttons worked out again calls lstView_Click() itself. An unknown number leaves
// the current row as it was.
void select(QTreeWidget* list, const QString& refNo)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == refNo)
            list->setCurrentItem(list->topLevelItem(i));
}

using RegisterWindows = TaxpayerUiTest;

// Three taxpayers, one of them hidden by a denied right, are sought first through "All Record",
// then by name, then by number. The hidden one must stay out of each result.
TEST_F(RegisterWindows, TheListShowsOnlyTheTaxpayersTheUserMaySee)
{
    // The three parts run together make the reference number that the list shows: "120", "01" and
    // "1" become "120011".
    addTaxpayer(QStringLiteral("120"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Ali"));
    addTaxpayer(QStringLiteral("121"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Abu"));
    addTaxpayer(QStringLiteral("300"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Chong"));
    // An entry for right 1 on a taxpayer's number takes that taxpayer out of the lists, while
    // 120011 and 300011 have no such entry and remain.
    deny({QStringLiteral("P"), {}, {}, QStringLiteral("121011"), {{1, QStringLiteral("x")}}});
    openedAs(107);
    auto* list = openMenuWindow<frmClientFileDetails>("frmClientFileDetails");

    // No working taxpayer: an empty list under "Reference No", and nothing said.
    EXPECT_TRUE(list->optRefNo->isChecked());
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    EXPECT_FALSE(mainWindow->isEnabled());

    // click() emits the clicked signal as a user's press does, so the list is filled. The
    // setChecked() calls further down change the choice without a click, and the search that
    // follows does the reading.
    list->optAll->click();
    EXPECT_EQ(listedNumbers(list->lstView), (QStringList{QStringLiteral("120011"), QStringLiteral("300011")}));

    list->optName->setChecked(true);
    // Blanks alone count as no name. The search is refused before the list is touched, so the two
    // rows of "All Record" are still there.
    list->txtSearch->setText(QStringLiteral("  "));
    list->cmdSearch->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Name expected !"));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 2);

    list->optRefNo->setChecked(true);
    // "12" begins both 120011 and 121011, but the second is hidden, so one row is left.
    list->txtSearch->setText(QStringLiteral("12"));
    list->cmdSearch->click();
    EXPECT_EQ(listedNumbers(list->lstView), QStringList{QStringLiteral("120011")});

    // A search that finds only a hidden taxpayer shows nothing and says nothing.
    const size_t said = boxes->shown.size();
    list->txtSearch->setText(QStringLiteral("121"));
    list->cmdSearch->click();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    EXPECT_EQ(boxes->shown.size(), said);
    // No number here matches "9", so the user is told. A hidden match stays silent and a missing
    // one speaks; the two cases must not be merged into one test for an empty list.
    list->txtSearch->setText(QStringLiteral("9"));
    list->cmdSearch->click();
    EXPECT_TRUE(boxes->texts().back().startsWith(QStringLiteral("Record not found !")))
        << boxes->texts().back().toStdString();

    // The main window was disabled while the list was open. It is checked after the waiting events
    // have run, so that work put off by the close is done by then.
    list->close();
    processEvents();
    EXPECT_TRUE(mainWindow->isEnabled());
}

// A rights database that cannot answer denies, and says why once for each action rather than
// leaving an empty list and grey buttons without a word.
// "All Record" in a large office shows a first page at once and reads the next taxpayers, with
// their rights, as the list is scrolled to its end; until the last is read the list says that
// more follow.
TEST_F(RegisterWindows, TheListOfAllTaxpayersReadsMoreAsItIsScrolled)
{
    // The numbers run from 501011 for i = 1 to 750011 for i = 250. The denied 740011 is i = 240,
    // beyond the first 200 rows, so its right matters when the later page is read.
    for (int i = 1; i <= 250; ++i)
        addTaxpayer(QString::number(500 + i), QStringLiteral("01"), QStringLiteral("1"),
                    QStringLiteral("Taxpayer %1").arg(i));
    deny({QStringLiteral("P"), {}, {}, QStringLiteral("740011"), {{1, QStringLiteral("x")}}});
    openedAs(107);
    auto* list = openMenuWindow<frmClientFileDetails>("frmClientFileDetails");
    // A fixed height far below that of 200 rows gives the scroll bar a range. Without one, moving
    // it to its maximum would change nothing and the next page would not be asked for.
    list->resize(800, 500);
    list->optAll->click();
    QApplication::processEvents();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 200);
    EXPECT_EQ(listedNumbers(list->lstView).front(), QStringLiteral("501011"));
    EXPECT_TRUE(list->lblMoreRows->isVisible());
    QScrollBar* bar = list->lstView->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Setting the value emits the bar's signal, and the list is compared straight afterwards with
    // no events run between. The next rows must therefore be read within this call.
    bar->setValue(bar->maximum());
    const QStringList all = listedNumbers(list->lstView);
    EXPECT_FALSE(list->lblMoreRows->isVisible());
    // 250 taxpayers less the denied one. The last number is checked too, so a list that stopped
    // short could not pass by its count alone.
    EXPECT_EQ(all.size(), 249);
    EXPECT_EQ(all.back(), QStringLiteral("750011"));
    EXPECT_FALSE(all.contains(QStringLiteral("740011")));
}

// Two taxpayers are in question at once, so a message for each row rather than for each action
// would show up as a second box.
TEST_F(RegisterWindows, ARightsDatabaseThatCannotAnswerIsToldOnceAndDenies)
{
    addTaxpayer(QStringLiteral("120"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Ali"));
    addTaxpayer(QStringLiteral("121"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Abu"));
    // "12" begins both numbers. It is set before the window opens, because the window starts its
    // list from the working taxpayer.
    gCurRefNo = QStringLiteral("12");
    // Closed before the window is opened, so the very first question about a right already fails.
    gSecurity.DBF.close();
    openedAs(107);
    auto* list = openMenuWindow<frmClientFileDetails>("frmClientFileDetails");
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].icon, msgbox::Icon::Critical);
    EXPECT_TRUE(boxes->shown[0].text.contains(QStringLiteral("closed"))) << boxes->shown[0].text.toStdString();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    // A failure is no refusal: the buttons keep their state, and the action asks again.
    for (const QPushButton* b : {list->cmdAdd, list->cmdEdit, list->cmdDelete, list->cmdPrint})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // The next action says it again, once, and never as a missing right.
    processEvents();
    // A second action after the waiting events have run: the total goes from one box to two.
    // Staying at one would mean the failure was swallowed, and more than two that it was repeated
    // for the rows.
    list->optAll->click();
    EXPECT_EQ(boxes->shown.size(), 2u);
    for (const QString& t : boxes->texts())
        EXPECT_FALSE(t.contains(QStringLiteral("no right"))) << t.toStdString();
}

// A name with an apostrophe is typed into the search box and found; "%" and "_" are letters.
TEST_F(RegisterWindows, TheSearchBoxTakesAnApostropheAndMatchesWhatIsTyped)
{
    addTaxpayer(QStringLiteral("120"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("O'Neil"));
    addTaxpayer(QStringLiteral("130"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Ong"));
    openedAs(107);
    auto* list = openMenuWindow<frmClientFileDetails>("frmClientFileDetails");
    list->optName->setChecked(true);
    // Sends a key press straight to the search box, so the text passes through its key handling,
    // which setText() would bypass. sendEvent returns after the event is handled, which lets the
    // event live on the stack.
    auto typeKey = [&](int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(list->txtSearch, &press);
    };
    // The key code is 0 because the box inserts the event's text, and the code does not matter for
    // a printable character.
    for (const char* c : {"o", "'", "n"})
        typeKey(0, QLatin1String(c));
    EXPECT_EQ(list->txtSearch->text(), QStringLiteral("o'n"));
    // Return starts the search without the button. "o'n" finds "O'Neil" whatever the case, and
    // "Ong" fails at the apostrophe.
    typeKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(listedNumbers(list->lstView), QStringList{QStringLiteral("120011")});

    list->optRefNo->setChecked(true);
    // As a wildcard, "_" would match both 120011 and 130011. Taken as a character it matches
    // neither, so the search reports nothing found.
    list->txtSearch->setText(QStringLiteral("1_0"));
    list->cmdSearch->click();
    EXPECT_TRUE(boxes->texts().back().startsWith(QStringLiteral("Record not found !")))
        << boxes->texts().back().toStdString();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
}

// Deleting is tried three ways on a taxpayer whose right is denied and one whose right is not: by
// the Delete key, by the handler itself and by the button. The row counts in the database, not the
// button's look, decide whether a refusal held.
TEST_F(RegisterWindows, DeleteFollowsTheRightsOfTheTaxpayerItDeletes)
{
    addTaxpayer(QStringLiteral("120"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Ali"));
    addTaxpayer(QStringLiteral("300"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Chong"));
    // A row in a second table makes 300011 more than a bare profile. That brings up the stronger
    // warning and shows that the deletion reaches other tables.
    mainDb().insertRow(QStringLiteral("FILE_ATTACH"), {{QStringLiteral("FA_KEY"), 1},
                                                       {QStringLiteral("FA_YA"), QStringLiteral("2021")},
                                                       {QStringLiteral("FA_REF_NO"), QStringLiteral("300011")},
                                                       {QStringLiteral("FA_PATH"), QStringLiteral("/x.doc")}});
    // Ali may not be deleted; the module may.
    deny({QStringLiteral("P"), {}, {}, QStringLiteral("120011"), {{4, QStringLiteral("x")}}});
    // Chong becomes the working taxpayer, so that deleting him later must also clear gCurRefNo and
    // the name in the caption.
    SetCurrentTaxpayer(QStringLiteral("300011"));
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Movrel Ombri - Chong"));
    openedAs(107);
    auto* list = openMenuWindow<frmClientFileDetails>("frmClientFileDetails");
    list->optAll->click();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 2);
    EXPECT_TRUE(list->cmdDelete->isEnabled());

    select(list->lstView, QStringLiteral("120011"));
    list->lstView_Click();
    EXPECT_FALSE(list->cmdDelete->isEnabled());
    // The Delete key is a second way to the same action and does not pass through the disabled
    // button, so it has to be refused on its own.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(list->lstView, &del);
    EXPECT_EQ(count(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO1 = '120'"), {}), 1);

    // A button left enabled by another row's click: the right of the taxpayer still decides.
    select(list->lstView, QStringLiteral("300011"));
    list->lstView_Click();
    select(list->lstView, QStringLiteral("120011"));
    // Emptied so that the next comparison covers each box of this action. One text in the list
    // proves that no question came before the refusal.
    boxes->shown.clear();
    // Called directly, so the handler's own check of the right is what is tested, whatever state
    // the button has.
    list->cmdDelete_Click();
    EXPECT_EQ(boxes->texts(), std::vector<QString>{QStringLiteral("You have no right to access to this module !\r\rNot "
                                                                  "allowed: your rights on Reference No. 120011 do "
                                                                  "not allow Delete.")})
        << "refused before the question, naming the right";
    EXPECT_EQ(count(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO1 = '120'"), {}), 1);

    // Chong has a record beyond the profile: the stronger warning, then everything goes.
    select(list->lstView, QStringLiteral("300011"));
    list->lstView_Click();
    // The answer is queued first because the question is asked and answered inside click().
    boxes->queue(msgbox::vbYes);
    list->cmdDelete->click();
    // The deletion shows the warning and then "Process Completed !", so the warning is the last
    // box but one.
    const auto& warning = boxes->shown[boxes->shown.size() - 2];
    EXPECT_TRUE(warning.text.startsWith(QStringLiteral("Delete this record will clear all the transactions")));
    EXPECT_EQ(warning.icon, msgbox::Icon::Critical);
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Process Completed !"));
    EXPECT_EQ(count(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO1 = '300'"), {}), 0);
    EXPECT_EQ(count(QStringLiteral("FILE_ATTACH"), QStringLiteral("FA_REF_NO = '300011'"), {}), 0);
    // Nobody is the working taxpayer any more, and the caption names nobody.
    EXPECT_EQ(gCurRefNo, QString());
    EXPECT_EQ(mainWindow->windowTitle(), QStringLiteral("Movrel Ombri"));
    // The window reads its list again after the deletion, with no click from the test.
    EXPECT_EQ(listedNumbers(list->lstView), QStringList{QStringLiteral("120011")});
}

// The same taxpayer goes through three saves: the prefix change declined, the prefix change
// accepted, and a move to a free number. The profile and a business source are both checked, since
// the number and prefix are stored in each.
TEST_F(RegisterWindows, AChangeToATakenNumberAsksBeforeItChangesOnlyThePrefix)
{
    addTaxpayer(QStringLiteral("111"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Ali"));
    mainDb().insertRow(QStringLiteral("BUSINESS_SOURCE"), {{QStringLiteral("BC_KEY"), QStringLiteral("111011")},
                                                           {QStringLiteral("BC_PREFIX"), QStringLiteral("OG")},
                                                           {QStringLiteral("BC_YA"), QStringLiteral("2021")},
                                                           {QStringLiteral("BC_SOURCENO"), 1}});
    gCurRefNo = QStringLiteral("111011");
    // The change reaches every database that holds the taxpayer's rows.
    gConnP.open(QStringLiteral("MOVREL_P"));
    openedAs(112);
    auto* w = openMenuWindow<frmChangeRefNo>("frmChangeRefNo");
    EXPECT_EQ(w->lblPrefixOld->text(), QStringLiteral("OG"));
    EXPECT_TRUE(w->cmdSave->isEnabled());

    // Fills the new number and its confirmation alike, so that a save is not stopped by a
    // difference between them. parts must hold three strings, one for each box.
    auto enter = [&](const QString& prefix, const QStringList& parts) {
        w->cboPrefixNew->setEditText(prefix);
        w->cboPrefixConfirm->setEditText(prefix);
        for (int i = 0; i < 3; ++i) {
            w->txtNewRefNo[i]->setText(parts[i]);
            w->txtConfirmNewRefNo[i]->setText(parts[i]);
        }
    };
    // The same number under the other prefix is the taxpayer's own: only the prefix may change.
    enter(QStringLiteral("SG"), {QStringLiteral("111"), QStringLiteral("01"), QStringLiteral("1")});
    // "No" must leave the stored prefix at OG; the same window then stays open for the second try.
    boxes->queue(msgbox::vbNo);
    w->cmdSave->click();
    EXPECT_TRUE(boxes->texts().back().startsWith(QStringLiteral("New Reference No is existed ! Continue will only")));
    EXPECT_EQ(stored(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO_PREFIX"),
                     QStringLiteral("TP_REF_NO1 = '111'"), {})
                  .toString(),
              QStringLiteral("OG"));

    boxes->queue(msgbox::vbYes);
    w->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Updated !"));
    EXPECT_EQ(stored(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO_PREFIX"),
                     QStringLiteral("TP_REF_NO1 = '111'"), {})
                  .toString(),
              QStringLiteral("SG"));
    EXPECT_EQ(
        stored(QStringLiteral("BUSINESS_SOURCE"), QStringLiteral("BC_PREFIX"), QStringLiteral("BC_KEY = '111011'"), {})
            .toString(),
        QStringLiteral("SG"));
    // The window unloads itself after a successful save. From here w no longer points to a window
    // that may be used, until it is assigned again below.
    processEvents();
    EXPECT_EQ(forms::loaded<frmChangeRefNo>(), nullptr);
    EXPECT_TRUE(mainWindow->isEnabled());

    // A new number moves the taxpayer, and the working taxpayer with it.
    w = openMenuWindow<frmChangeRefNo>("frmChangeRefNo");
    // 333, 03 and 3 make 333033, which no taxpayer here holds, so no answer is queued for this
    // save.
    enter(QStringLiteral("SG"), {QStringLiteral("333"), QStringLiteral("03"), QStringLiteral("3")});
    w->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Updated !"));
    // The number is stored in parts and also joined in TP_5, and both must change together.
    EXPECT_EQ(count(QStringLiteral("TAXP_PROFILE"), QStringLiteral("TP_REF_NO1 = '333' AND TP_5 = '333033'"), {}), 1);
    EXPECT_EQ(count(QStringLiteral("BUSINESS_SOURCE"), QStringLiteral("BC_KEY = '333033'"), {}), 1);
    EXPECT_EQ(gCurRefNo, QStringLiteral("333033"));
    // The connection is global and would otherwise stay open for the tests that run after this
    // one.
    gConnP.close();
}

TEST_F(RegisterWindows, AnIncomeWindowsSourceDialogStoresTheSourcesAtOnce)
{
    addTaxpayer(QStringLiteral("111"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Ali"));
    // The employment income window as the dialog sees it: its taxpayer and prefix.
    QWidget income;
    // The dialog finds its caller's fields by object name, so these names must match those of the
    // real window. The children belong to income and are destroyed with it.
    income.setObjectName(QStringLiteral("frmEmploymentIncomeAdd"));
    auto* refNo = new QComboBox(&income);
    refNo->setObjectName(QStringLiteral("cboRefNo"));
    refNo->setEditable(true);
    // The trailing blank is deliberate: the rows are looked for below under '111011', so the
    // dialog has to trim what it takes over.
    refNo->setEditText(QStringLiteral("111011 "));
    auto* prefix = new QLabel(QStringLiteral("OG"), &income);
    prefix->setObjectName(QStringLiteral("lblPrefix"));
    income.show();

    OpenEmploymentSourceAdd(&income);
    auto* w = forms::loaded<frmClientFileEmploymentAdd>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(income.isEnabled());
    // Kept as a function because a successful save empties the dialog, and the same entry is
    // needed again for the duplicate.
    auto enter = [&] {
        tick(w->lstView, {QStringLiteral("2020"), QStringLiteral("2021")});
        type(w, QStringLiteral("txtSourceNo"), QStringLiteral("1"));
        type(w, QStringLiteral("txtEmpName"), QStringLiteral("Syarikat Maju"));
        type(w, QStringLiteral("txtEmpNo1"), QStringLiteral("55"));
    };
    enter();
    w->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Added !"));
    // One source number with two ticked years makes two rows, one for each year.
    EXPECT_EQ(
        count(QStringLiteral("TAXP_EMPLOYMENT"),
              QStringLiteral("EM_KEY = '111011' AND EM_PREFIX = 'OG' AND EM_SOURCENO = 1 AND EM_SOURCEKEY = 1"), {}),
        2);
    EXPECT_EQ(textOf(w, QStringLiteral("txtEmpName")), QString());
    EXPECT_TRUE(tpui::TickedYears(w->lstView).isEmpty());

    // The same source again: refused for the first year that holds it, nothing stored.
    enter();
    w->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Source No. already exists for the year 2020 !"));
    EXPECT_EQ(count(QStringLiteral("TAXP_EMPLOYMENT"), QStringLiteral("EM_KEY = '111011'"), {}), 2);

    // Queued before close(), since the window asks about the unsaved entry while it is closing.
    boxes->queue(msgbox::vbNo);  // the entry typed in vain is not saved
    w->close();
    processEvents();
    EXPECT_TRUE(income.isEnabled());
}

// Follows one document from the file on disk to a stored row, to being opened, and to the removal
// of the row. The starter records what would have been opened, so no outside program runs.
TEST_F(RegisterWindows, ADocumentIsAttachedOpenedAndDetached)
{
    addTaxpayer(QStringLiteral("111"), QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("Ali"));
    const QString document = path(QStringLiteral("letter.doc"));
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("engagement");
    }
    // Both are set before the window opens: the list starts its search from the working taxpayer,
    // and the Add window takes over the number's owner and the year.
    gCurRefNo = QStringLiteral("111011");
    gCurYA = QStringLiteral("2021");
    openedAs(704);
    auto* list = openMenuWindow<frmFileAttach>("frmFileAttach");
    EXPECT_EQ(list->cboSearchBy->currentText(), QStringLiteral("Reference No."));
    EXPECT_EQ(list->txtSearch->text(), QStringLiteral("111011"));

    list->cmdAdd->click();
    auto* add = forms::loaded<frmFileAttachAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(add->lblPrefix->text(), QStringLiteral("OG"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtCompany")), QStringLiteral("Ali"));
    EXPECT_EQ(textOf(add, QStringLiteral("cboYA")), QStringLiteral("2021"));
    // The file dialog is scripted. Its answer must be waiting before Browse is clicked.
    dialogs->answers.push_back(document);
    add->cmdBrowse->click();
    EXPECT_EQ(textOf(add, QStringLiteral("txtPath")), document);
    type(add, QStringLiteral("txtDescription"), QStringLiteral("Engagement letter"));
    add->cmdSave->click();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("Record Saved !"));
    // The path differs from machine to machine, so it is bound as a value while the rest of the
    // condition is written out.
    EXPECT_EQ(count(QStringLiteral("FILE_ATTACH"),
                    QStringLiteral("FA_REF_NO = '111011' AND FA_YA = '2021' AND FA_PREFIX = 'OG' AND FA_NAME = 'Ali' "
                                   "AND FA_PATH = ? AND FA_DESC = 'Engagement letter'"),
                    {document}),
              1);
    add->close();
    processEvents();
    EXPECT_TRUE(list->isEnabled());
    ASSERT_EQ(list->ListView->topLevelItemCount(), 1);

    list->ListView->setCurrentItem(list->ListView->topLevelItem(0));
    boxes->queue(msgbox::vbYes);  // the document it opens, shown first
    // The handler asks first and then starts the document. The queued "Yes" is used up here.
    list->ListView_DblClick();
    ASSERT_EQ(starter->calls.size(), 1u);
    EXPECT_EQ(starter->calls[0].kind, shell::ScriptedStarter::Call::Document);
    EXPECT_EQ(starter->calls[0].target, document);

    // A document moved away is reported, not opened.
    QFile::remove(document);
    list->ListView_DblClick();
    EXPECT_EQ(boxes->texts().back(), QStringLiteral("The  File Path Has Been Changed Or Deleted !"));
    // Still the one call from before: the missing file is noticed before anything is started.
    EXPECT_EQ(starter->calls.size(), 1u);

    // Delete works from the tick in column 0. The document itself is already gone, and the row can
    // still be removed.
    list->ListView->topLevelItem(0)->setCheckState(0, Qt::Checked);
    boxes->queue(msgbox::vbYes);
    list->cmdDelete->click();
    EXPECT_EQ(count(QStringLiteral("FILE_ATTACH"), QStringLiteral("FA_REF_NO = '111011'"), {}), 0);
    EXPECT_EQ(list->ListView->topLevelItemCount(), 0);
}

}  // namespace
