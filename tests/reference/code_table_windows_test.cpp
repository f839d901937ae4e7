// The windows of the reference tables: the shared list, add and edit family driven through one
// table with the rights denied and allowed, the family's refresh buttons, and the windows whose
// saves were mended (years in use, the tax agent's key and default, business codes carried to
// their sources).

#include "TestText.h"
#include "ShellFixture.h"
#include "TypeKeys.h"

#include "app/frmMainMenu.h"
#include "platform/files.h"
#include "reference/code_tables/CodeFamilies.h"
#include "reference/code_tables/frmBusinessCode.h"
#include "reference/code_tables/frmCapitalAllowancesRate.h"
#include "reference/code_tables/frmNonResidentTaxRate.h"
#include "reference/code_tables/frmState.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "reference/windows/ReferenceWindows.h"
#include "reference/windows/frmScheduleofTaxCharged.h"
#include "reference/windows/frmTaxAgentDetails.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "session/PartnershipConnection.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace shelltest;

namespace {

const QString kNoRight = QStringLiteral("You have no right to access to this module !");
// The same refusal of a listed row, with the right that refuses it.
QString noRight(const char* why)
{
    return kNoRight + QStringLiteral("\r\r") + QString::fromUtf8(why);
}

class ReferenceWindowsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        openShared();
        main = forms::form<frmMainMenu>();
    }

    void TearDown() override
    {
        gConnP.close();
        ShellTest::TearDown();
    }

    // What the user of module `module` is denied: the functions by their FUNCTIONn numbers
    // (Add 2, Edit 3, Delete 4, Print 5, ImportExport 6).
    void denyFunctions(int module, std::initializer_list<int> functions)
    {
        Denial d;
        d.mode = S("M");
        d.module = module;
        for (int f : functions)
            d.marks[f] = S("x");
        deny(d);
    }
    void allowEverything() { suiteDb().execute(S("DELETE FROM SECURITY_ACCESS_B")); }

    static QStringList rows(QTreeWidget* list, int column = 0)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(column);
        return out;
    }
    static void select(QTreeWidget* list, const QString& text)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == text)
                list->setCurrentItem(list->topLevelItem(i));
    }
    // The texts of the boxes shown since the last call.
    std::vector<QString> shown()
    {
        std::vector<QString> texts = boxes->texts();
        boxes->shown.clear();
        return texts;
    }
    int count(const QString& sql) { return mainDb().scalar(sql).toInt(); }

    frmMainMenu* main = nullptr;
};

using Texts = std::vector<QString>;

TEST_F(ReferenceWindowsTest, AListAddEditDeleteRoundTripFollowsTheRights)
{
    main->ModuleNo = 105;
    mainDb().execute(S("DELETE FROM CLAIM"));
    mainDb().insertRow(S("CLAIM"),
                       {{S("CL_CODE"), S("101")}, {S("CL_DESC"), S("Disabled staff")}, {S("CL_ACTIVATE"), S("Yes")}});

    // Denied: the buttons are off, and the work refuses even when it is reached another way.
    denyFunctions(105, {2, 3, 4, 6});
    frmClaimCode* list = codetable::ShowList<frmClaimCode>();
    EXPECT_FALSE(main->isEnabled());
    EXPECT_TRUE(list->option(S("optClaimCode"))->isChecked());
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    for (QPushButton* b : {list->cmdAdd, list->cmdEdit, list->cmdDelete, list->cmdRefresh})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    list->optAll->setChecked(true);
    list->optAll_Click();
    EXPECT_EQ(rows(list->lstView), QStringList{S("101")});
    list->cmdAdd_Click();
    list->cmdDelete_Click();
    list->lstView_KeyDown(Qt::Key_Delete, Qt::NoModifier);  // a disabled Delete: no box at all
    EXPECT_EQ(shown(), (Texts{kNoRight, noRight("Not allowed: your rights in this module do not allow Delete.")}));
    EXPECT_EQ(forms::loaded<frmClaimCodeAdd>(), nullptr);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM CLAIM")), 1);

    // Allowed: add, refused twice, then stored.
    allowEverything();
    list->cmdAdd_Click();
    frmClaimCodeAdd* add = forms::loaded<frmClaimCodeAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(list->isEnabled());
    add->txtClaimCode->setText(S("101"));
    add->txtClaim->setText(S("Again"));
    add->cmdSave->click();
    add->txtClaimCode->setText(S("A9"));
    add->txtClaim->setText(S("   "));
    add->cmdSave->click();
    EXPECT_EQ(shown(), (Texts{S("Claim Code already exists !"), S("Claim expected !")}));
    add->txtClaim->setText(S("Research on O'Brien's idea"));
    add->chkActivated->setChecked(true);
    gSaveOK = false;
    add->cmdSave->click();
    EXPECT_EQ(shown(), Texts{S("Record Saved !")});
    EXPECT_TRUE(gSaveOK);
    EXPECT_TRUE(add->txtClaimCode->text().isEmpty());
    EXPECT_EQ(rows(list->lstView), (QStringList{S("101"), S("A9")}));  // the list under "All Record"

    // The rights are read again when the save runs.
    denyFunctions(105, {2});
    add->txtClaimCode->setText(S("B1"));
    add->txtClaim->setText(S("Refused"));
    add->cmdSave->click();
    EXPECT_EQ(shown(), Texts{kNoRight});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM CLAIM WHERE CL_CODE = 'B1'")), 0);
    allowEverything();
    add->txtClaimCode->clear();
    add->txtClaim->clear();
    add->close();
    processEvents();
    EXPECT_TRUE(list->isEnabled());

    // A search by code, typed in lower case; the search box takes no comma, but an apostrophe
    // (names such as O'Brien are searched).
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, Qt::NoModifier, S(","));
    QApplication::sendEvent(list->txtSearch, &comma);
    EXPECT_TRUE(list->txtSearch->text().isEmpty());
    EXPECT_EQ(boxes->beeps, 1);
    QKeyEvent apostrophe(QEvent::KeyPress, Qt::Key_Apostrophe, Qt::NoModifier, S("'"));
    QApplication::sendEvent(list->txtSearch, &apostrophe);
    EXPECT_EQ(list->txtSearch->text(), S("'"));
    EXPECT_EQ(boxes->beeps, 1);
    list->option(S("optClaimCode"))->setChecked(true);
    list->txtSearch->setText(S(" a "));
    list->cmdSearch_Click();
    EXPECT_EQ(rows(list->lstView), QStringList{S("A9")});
    EXPECT_EQ(rows(list->lstView, 2), QStringList{QString()});  // the search leaves "Activated" empty

    // Edit: the description changes, the code stays; closing refills the list whole. (The
    // buttons keep the state they took when the window opened.)
    list->cmdEdit_Click();
    frmClaimCodeEdit* edit = forms::loaded<frmClaimCodeEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->txtClaimCode->text(), S("A9"));
    EXPECT_TRUE(edit->txtClaimCode->isReadOnly());
    EXPECT_TRUE(edit->chkActivated->isChecked());
    edit->txtClaim->setText(S("Research"));
    edit->chkActivated->setChecked(false);
    edit->cmdSave->click();
    processEvents();
    EXPECT_EQ(shown(), Texts{S("Record Updated !")});
    EXPECT_EQ(forms::loaded<frmClaimCodeEdit>(), nullptr);
    EXPECT_EQ(mainDb().scalar(S("SELECT CL_DESC FROM CLAIM WHERE CL_CODE = 'A9'")).toString(), S("Research"));
    EXPECT_EQ(rows(list->lstView, 2), QStringList{S("No")});

    // Delete after the question; the list is refilled under the same search.
    boxes->queue(msgbox::vbYes);
    list->cmdDelete_Click();
    EXPECT_EQ(shown(), Texts{S("Do you really want to delete this record ?")});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM CLAIM")), 1);
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    list->cmdEdit_Click();
    EXPECT_EQ(shown(), Texts{S("No record is listed !")});

    list->close();
    processEvents();
    EXPECT_TRUE(main->isEnabled());
}

TEST_F(ReferenceWindowsTest, RefreshButtonsAskForTheImportRightWhereTheyRun)
{
    struct Case {
        const char* window;
        codetable::ListWindow* (*show)();
        int module;
    };
    const Case cases[] = {
        {"frmClaimCode", []() -> codetable::ListWindow* { return codetable::ShowList<frmClaimCode>(); }, 105},
        {"frmBank", []() -> codetable::ListWindow* { return codetable::ShowList<frmBank>(); }, 115},
        {"frmBusinessCode", []() -> codetable::ListWindow* { return codetable::ShowList<frmBusinessCode>(); }, 104},
        {"frmCountryCode", []() -> codetable::ListWindow* { return codetable::ShowList<frmCountryCode>(); }, 103},
        {"frmState", []() -> codetable::ListWindow* { return codetable::ShowList<frmState>(); }, 102},
        {"frmNonResidentTaxRate",
         []() -> codetable::ListWindow* { return codetable::ShowList<frmNonResidentTaxRate>(); }, 114},
    };
    mainDb().execute(S("DELETE FROM BANK_CODE"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        main->ModuleNo = c.module;
        denyFunctions(c.module, {6});
        codetable::ListWindow* list = c.show();
        EXPECT_FALSE(list->cmdRefresh->isEnabled());
        list->cmdRefresh_Click();
        EXPECT_EQ(shown(), Texts{kNoRight});  // refused before any question
        list->close();
        processEvents();
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM BANK_CODE")), 0);

    // Allowed, the bank codes reload from the shipped file.
    allowEverything();
    main->ModuleNo = 115;
    frmBank* banks = codetable::ShowList<frmBank>();
    EXPECT_TRUE(banks->cmdRefresh->isEnabled());
    boxes->queue(msgbox::vbYes);
    banks->cmdRefresh_Click();
    EXPECT_EQ(shown(), Texts{S("Do you really want to refresh records ?")});
    EXPECT_GT(count(S("SELECT COUNT(*) FROM BANK_CODE")), 40);
}

TEST_F(ReferenceWindowsTest, AFailedReloadLeavesTheStoredRowsListed)
{
    struct Case {
        const char* file;
        codetable::ListWindow* (*show)();
        int module;
    };
    const Case cases[] = {
        {"ClaimCode.txt", []() -> codetable::ListWindow* { return codetable::ShowList<frmClaimCode>(); }, 105},
        {"Country.txt", []() -> codetable::ListWindow* { return codetable::ShowList<frmCountryCode>(); }, 103},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        main->ModuleNo = c.module;
        codetable::ListWindow* list = c.show();
        list->optAll->setChecked(true);
        list->optAll_Click();
        const int listed = list->lstView->topLevelItemCount();
        ASSERT_GT(listed, 0);
        // A file cut off in its last line.
        QFile cut(files::programPath(S(c.file)));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cut.write("A1\r\nOne\r\nB2");
        cut.close();
        boxes->queue(msgbox::vbYes);
        list->cmdRefresh_Click();
        const Texts texts = shown();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_TRUE(texts[1].startsWith(S(c.file) + S(", line 3: "))) << texts[1].toStdString();
        EXPECT_EQ(list->lstView->topLevelItemCount(), listed);
        list->close();
        processEvents();
    }
}

TEST_F(ReferenceWindowsTest, TheRateBoxTakesOnlyARateHoweverItIsEntered)
{
    main->ModuleNo = 108;
    mainDb().execute(S("DELETE FROM CA_RATE"));
    QWidget opener;
    auto* add = codetable::ShowEntry<frmCapitalAllowancesRateAdd>(&opener);
    ASSERT_NE(add, nullptr);
    QLineEdit* rate = add->txtRate;
    QApplication::setActiveWindow(add);
    rate->setFocus();

    // What is pasted stays as pasted; leaving the box, and the save, refuse what is no rate by
    // the box's caption, and nothing is stored.
    for (const char* given : {"nan", "inf", "-5", "1e308", "(5)", "12a", "1.2.3", "5,00"}) {
        testing_support::pasteInto(rate, S(given));
        EXPECT_EQ(rate->text(), S(given));
        testing_support::leaveBox(rate);
        Texts said = shown();
        ASSERT_EQ(said.size(), 1u) << given;
        EXPECT_TRUE(said[0].startsWith(S("Rate")) && said[0].contains(S(given))) << said[0].toStdString();
        add->cmdSave->click();
        said = shown();
        ASSERT_EQ(said.size(), 1u) << given;
        EXPECT_TRUE(said[0].startsWith(S("Rate")) && said[0].contains(S(given))) << said[0].toStdString();
    }
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM CA_RATE")), 0);
    testing_support::pasteInto(rate, S("12.5"));
    add->cmdSave->click();
    EXPECT_EQ(shown(), Texts{S("Record Saved !")});
    EXPECT_EQ(mainDb().scalar(S("SELECT CA_RATE FROM CA_RATE")).toDouble(), 12.5);
    add->close();
    processEvents();
}

TEST_F(ReferenceWindowsTest, AnAddWindowOpenedFromAnotherWindowChecksItsTablesOwnRights)
{
    // The profile's item was opened last; its window offers the country add window.
    addItem(mainDb(), S("MasterData"), S("A.3   Country Code"), 2, 103);
    main->ModuleNo = 107;
    QWidget profile;
    auto* add = codetable::ShowEntry<frmCountryCodeAdd>(&profile);
    ASSERT_NE(add, nullptr);
    auto enter = [&](const char* code) {
        add->txtCountryCode->setText(S(code));
        add->txtCountryDesc->setText(S("Atlantis"));
        add->cmdSave->click();
    };
    denyFunctions(103, {2});
    enter("QX");
    EXPECT_EQ(shown(), Texts{kNoRight});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM COUNTRY WHERE CT_CODE = 'QX'")), 0);

    // The profile's own rights do not matter to the country table.
    allowEverything();
    denyFunctions(107, {2});
    enter("QX");
    EXPECT_EQ(shown(), Texts{S("Record Saved !")});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM COUNTRY WHERE CT_CODE = 'QX'")), 1);
}

TEST_F(ReferenceWindowsTest, AYearThatRecordsCarryIsNeitherRenamedNorDeleted)
{
    gConnP.open(S("MOVREL_P"));
    main->ModuleNo = 101;
    gCurYA = S("2015");
    mainDb().insertWithNewKey(S("TAX_COMPUTATION"), S("TC_KEY"), {{S("TC_YA"), S("2015")}});

    frmYearAssessment* list = codetable::ShowList<frmYearAssessment>();
    EXPECT_EQ(rows(list->lstView), QStringList{S("2015")});  // opens on the working year
    const QString inUse =
        S("Not allow to edit ! The selected Year of Assessment is using in other modules in the "
          "system !");

    // Renaming the year in use is refused: its records would keep a year no combo offers.
    list->cmdEdit_Click();
    frmYearAssessmentEdit* edit = forms::loaded<frmYearAssessmentEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->pickedYear(), S("2015"));
    edit->dtpYA->setDate(QDate(2040, 1, 1));
    edit->cmdSave->click();
    EXPECT_EQ(shown(), Texts{inUse});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA IN ('2015', '2040')")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = '2015'")), 1);
    edit->dtpYA->setDate(QDate(2015, 1, 1));
    edit->close();
    processEvents();

    // So is deleting it, without the question.
    list->cmdDelete_Click();
    EXPECT_EQ(shown(), Texts{S("Not allow to delete ! The selected Year of Assessment is using in other modules in "
                               "the system !")});

    // A year nothing carries is renamed.
    list->txtSearch->setText(S("2016"));
    list->cmdSearch_Click();
    list->cmdEdit_Click();
    edit = forms::loaded<frmYearAssessmentEdit>();
    ASSERT_NE(edit, nullptr);
    edit->dtpYA->setDate(QDate(2041, 6, 30));
    edit->cmdSave->click();
    processEvents();
    EXPECT_EQ(shown(), Texts{S("Record Saved !")});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = '2041'")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = '2016'")), 0);

    // Without the partnership database the use of a year cannot be known: nothing is deleted.
    gConnP.close();
    list->txtSearch->setText(S("2017"));
    list->cmdSearch_Click();
    list->cmdDelete_Click();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(shown()[0].contains(S("partnership database is not connected")));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = '2017'")), 1);
}

// Two windows on one row of a code table: the edit window's save of a row changed since it opened
// stores nothing and asks; No keeps the entry, Yes shows the stored row, whose save then goes
// through. The state window stays open after a save that renames its row and saves it again.
TEST_F(ReferenceWindowsTest, StaleSaveOfACodeTableRowKeepsTheEntryOrShowsTheStoredRow)
{
    const QString changed =
        S("This record was changed at another workstation or in another window after it was "
          "opened here. Nothing was saved.");
    main->ModuleNo = 103;
    mainDb().insertRow(S("COUNTRY"), {{S("CT_CODE"), S("ZZ")}, {S("CT_DESC"), S("Zedland")}});
    frmCountryCode* countries = codetable::ShowList<frmCountryCode>();
    countries->optAll->click();
    select(countries->lstView, S("ZZ"));
    countries->cmdEdit_Click();
    auto* country = forms::loaded<frmCountryCodeEdit>();
    ASSERT_NE(country, nullptr);
    mainDb().execute(S("UPDATE COUNTRY SET CT_DESC = 'Zedland Republic' WHERE CT_CODE = 'ZZ'"));
    country->txtCountryDesc->setText(S("Zed Land"));
    boxes->queue(msgbox::vbNo);
    country->cmdSave->click();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(country->txtCountryDesc->text(), S("Zed Land"));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM COUNTRY WHERE CT_DESC = 'Zedland Republic'")), 1);
    boxes->queue(msgbox::vbYes);
    country->cmdSave->click();
    EXPECT_TRUE(shown()[0].startsWith(changed));
    EXPECT_EQ(country->txtCountryDesc->text(), S("Zedland Republic"));
    for (const char* name : {"Zed Land", "Zed Land Two"}) {
        country->txtCountryDesc->setText(S(name));
        country->cmdSave->click();
        EXPECT_EQ(shown(), Texts{S("Record Updated !")});
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM COUNTRY WHERE CT_CODE = 'ZZ' AND CT_DESC = '%1'").arg(S(name))), 1);
    }
    country->close();
    countries->close();
    processEvents();

    main->ModuleNo = 102;
    mainDb().insertRow(S("STATES"), {{S("CT_CODE"), S("ZZ")}, {S("ST_DESC"), S("North")}});
    frmState* states = codetable::ShowList<frmState>();
    states->optAll->click();
    select(states->lstView, S("ZZ"));
    states->cmdEdit_Click();
    auto* state = forms::loaded<frmStateEdit>();
    ASSERT_NE(state, nullptr);
    for (const char* name : {"Northern", "Far North"}) {
        state->txtState->setText(S(name));
        state->cmdSave->click();
        EXPECT_EQ(shown(), Texts{S("Record Updated !")});
        EXPECT_EQ(count(S("SELECT COUNT(*) FROM STATES WHERE CT_CODE = 'ZZ' AND ST_DESC = '%1'").arg(S(name))), 1);
    }
    // Renamed meanwhile in another window: gone under the name this one holds.
    mainDb().execute(S("UPDATE STATES SET ST_DESC = 'Up North' WHERE CT_CODE = 'ZZ'"));
    state->txtState->setText(S("North"));
    state->cmdSave->click();
    EXPECT_EQ(shown().back(), S("This record was deleted at another workstation or in another window after it was "
                                "opened here. Nothing was saved."));
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM STATES WHERE CT_CODE = 'ZZ' AND ST_DESC = 'Up North'")), 1);
}

// Without a working year the window lists every year rather than opening empty.
TEST_F(ReferenceWindowsTest, TheYearListOpensOnEveryYearWithoutAWorkingYear)
{
    main->ModuleNo = 101;
    gCurYA.clear();
    frmYearAssessment* list = codetable::ShowList<frmYearAssessment>();
    EXPECT_TRUE(list->optAll->isChecked());
    EXPECT_EQ(list->lstView->topLevelItemCount(), count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT")));
    EXPECT_GE(list->lstView->topLevelItemCount(), 26);  // 2001 to 2026 ship with the database
    EXPECT_TRUE(shown().empty());
}

// The year list's rights are those of the selected year: a click on a row sets Edit and Delete by
// its year, and they ask again when they run, so a button set for another year refuses (said so).
// A click on an empty list says nothing.
TEST_F(ReferenceWindowsTest, TheYearListFollowsTheRightsOfTheSelectedYear)
{
    main->ModuleNo = 101;
    gCurYA.clear();
    Denial closed;
    closed.mode = S("Y");
    closed.year = S("2016");
    closed.marks = {{3, S("x")}, {4, S("x")}};
    deny(closed);
    frmYearAssessment* list = codetable::ShowList<frmYearAssessment>();
    auto click = [&] {
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), list->lstView->viewport()->mapToGlobal(QPointF(5, 5)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->lstView->viewport(), &up);
    };

    select(list->lstView, S("2017"));
    click();
    EXPECT_TRUE(list->cmdEdit->isEnabled());
    EXPECT_TRUE(list->cmdDelete->isEnabled());
    select(list->lstView, S("2016"));
    list->cmdEdit_Click();  // the button was set for 2017
    list->cmdDelete_Click();
    EXPECT_EQ(shown(), (Texts{noRight("Not allowed: your rights in Y/A 2016 do not allow Edit."),
                              noRight("Not allowed: your rights in Y/A 2016 do not allow Delete.")}));
    EXPECT_EQ(forms::loaded<frmYearAssessmentEdit>(), nullptr);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = '2016'")), 1);
    click();
    EXPECT_FALSE(list->cmdEdit->isEnabled());
    EXPECT_FALSE(list->cmdDelete->isEnabled());
    EXPECT_TRUE(list->cmdAdd->isEnabled());

    list->lstView->clear();
    click();
    list->cmdEdit_Click();
    EXPECT_EQ(shown(), Texts{S("No record is listed !")});
}

// A year is four digits: a year typed short is refused, and stays in the picker as typed (the
// picker would fall back on the year it showed before) until the user completes it.
TEST_F(ReferenceWindowsTest, AYearTypedShortIsRefusedAndNothingIsStored)
{
    main->ModuleNo = 101;
    frmYearAssessment* list = codetable::ShowList<frmYearAssessment>();
    list->cmdAdd_Click();
    frmYearAssessmentAdd* add = forms::loaded<frmYearAssessmentAdd>();
    ASSERT_NE(add, nullptr);
    const int years = count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT"));
    auto typeYear = [&](const char* digits) {
        add->dtpYA->selectAll();
        for (const char* d = digits; *d; ++d) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (*d - '0'), Qt::NoModifier, QString(QLatin1Char(*d)));
            QApplication::sendEvent(add->dtpYA, &key);
        }
    };
    typeYear("205");
    EXPECT_EQ(add->dtpYA->text(), S("205"));
    QFocusEvent leave(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(add->dtpYA, &leave);
    EXPECT_EQ(add->dtpYA->text(), S("205"));
    add->cmdSave->click();
    EXPECT_EQ(shown(), Texts{S("Not a valid year !")});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT")), years);

    typeYear("2051");
    add->cmdSave->click();
    EXPECT_EQ(shown(), Texts{S("Record Saved !")});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT WHERE YA = '2051'")), 1);
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM YEAR_ASSESSMENT")), years + 1);
}

TEST_F(ReferenceWindowsTest, TheFirstTaxAgentIsStoredUnderAKeyAsTheDefaultAgent)
{
    main->ModuleNo = 106;
    denyFunctions(106, {3});
    auto open = [&] {
        frmTaxAgentDetails* w = forms::form<frmTaxAgentDetails>();
        w->Form_Load(main);
        return w;
    };
    frmTaxAgentDetails* w = open();
    EXPECT_FALSE(w->cmdSave->isEnabled());
    w->txtFirm->setText(S("Tan & Partners"));
    w->cmdSave_Click();
    EXPECT_EQ(shown(), Texts{kNoRight});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXA_PROFILE")), 0);
    // What was typed is not dropped without a word: Cancel keeps the window, No drops it.
    boxes->queue(msgbox::vbCancel);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(shown(), Texts{S("Do you want to save changes?")});
    EXPECT_TRUE(w->isVisible() || forms::loaded<frmTaxAgentDetails>() == w);
    boxes->queue(msgbox::vbNo);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(shown(), Texts{S("Do you want to save changes?")});
    processEvents();

    allowEverything();
    w = open();
    w->txtFirm->setText(S("Tan & Partners"));
    w->cboState->setCurrentText(S("  Selangor "));
    w->cmdSave_Click();
    EXPECT_EQ(shown(), Texts{S("Record Saved !")});
    db::Recordset rs = mainDb().query(S("SELECT TA_KEY, TA_DEFAULT, TA_ADD_STATE FROM TAXA_PROFILE"));
    ASSERT_TRUE(rs.next());
    EXPECT_EQ(rs.integer(S("TA_KEY")), 1);
    EXPECT_EQ(rs.text(S("TA_DEFAULT")), S("1"));
    EXPECT_EQ(rs.text(S("TA_ADD_STATE")), S("Selangor"));
    // The caption rule of the main window finds the new agent as the default one.
    EXPECT_EQ(MainCaption(gConnMain), S("Tan & Partners - Movrel Ombri"));
    EXPECT_EQ(main->windowTitle(), S("Tan & Partners - Movrel Ombri"));

    // A second save updates the same agent; Yes on the question when closing saves too.
    w->txtFirm->setText(S("Tan & Lim"));
    w->cmdSave_Click();
    EXPECT_EQ(shown(), Texts{S("Record Updated !")});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM TAXA_PROFILE")), 1);
    EXPECT_EQ(mainDb().scalar(S("SELECT TA_CO_NAME FROM TAXA_PROFILE WHERE TA_KEY = 1")).toString(), S("Tan & Lim"));
    EXPECT_TRUE(w->close());  // saved: nothing to ask
    EXPECT_EQ(shown(), Texts{});
    processEvents();
    w = open();
    w->txtTel->setText(S("03-1234 5678"));
    boxes->queue(msgbox::vbYes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(shown(), (Texts{S("Do you want to save changes?"), S("Record Updated !")}));
    EXPECT_EQ(mainDb().scalar(S("SELECT TA_TEL_NO FROM TAXA_PROFILE WHERE TA_KEY = 1")).toString(), S("03-1234 5678"));
}

TEST_F(ReferenceWindowsTest, AnEditedBusinessCodeReachesTheSourcesOfBothDatabases)
{
    gConnP.open(S("MOVREL_P"));
    main->ModuleNo = 104;
    db::Connection& p = partnershipDb();
    mainDb().execute(S("DELETE FROM BUSINESS"));
    mainDb().insertRow(S("BUSINESS"),
                       {{S("BS_CODE"), S("52111")}, {S("BS_CATEGORY"), S("RETAIL")}, {S("BS_TYPE"), S("Supermarket")}});
    mainDb().insertRow(S("BUSINESS_SOURCE"),
                       {{S("BC_KEY"), S("1")}, {S("BC_CODE"), S("52111")}, {S("BC_TYPE"), S("Supermarket")}});
    p.insertRow(S("TAXP_PSOURCE"),
                {{S("PT_KEY"), 1}, {S("PS_KEY"), 1}, {S("PS_CODE"), S("52111")}, {S("PS_TYPE"), S("Supermarket")}});

    frmBusinessCode* list = codetable::ShowList<frmBusinessCode>();
    list->optAll->setChecked(true);
    list->optAll_Click();
    list->cmdEdit_Click();
    frmBusinessCodeEdit* edit = forms::loaded<frmBusinessCodeEdit>();
    ASSERT_NE(edit, nullptr);
    edit->txtBusinessCode->setText(S("99111"));
    edit->txtBusinessType->setText(S("Retail sale in non-specialised stores"));
    edit->cmdSave->click();
    processEvents();
    EXPECT_EQ(shown(), Texts{S("Record Updated !")});
    EXPECT_EQ(mainDb().scalar(S("SELECT BS_CODE FROM BUSINESS")).toString(), S("99111"));
    EXPECT_EQ(mainDb().scalar(S("SELECT BC_CODE FROM BUSINESS_SOURCE")).toString(), S("99111"));
    EXPECT_EQ(p.scalar(S("SELECT PS_CODE || '/' || PS_TYPE FROM TAXP_PSOURCE")).toString(),
              S("99111/Retail sale in non-specialised stores"));
    EXPECT_EQ(rows(list->lstView), QStringList{S("99111")});

    // The reload asks about a code in use that the new list dropped: No leaves the table as it
    // is, Cancel passes over the code and reloads.
    files::writeLines(files::programPath(S("BUSINESSCODE_Old.txt")),
                      {S("99111|Retail sale in non-specialised stores|RETAIL")});
    const QString question = S("Business Code 99111 is changed! Modify it? ");
    boxes->queue(msgbox::vbNo);
    list->cmdRefresh_Click();
    EXPECT_EQ(shown(), Texts{question});
    EXPECT_EQ(count(S("SELECT COUNT(*) FROM BUSINESS")), 1);
    boxes->queue(msgbox::vbCancel);
    list->cmdRefresh_Click();
    EXPECT_EQ(shown(), (Texts{question, S("Refresh Complete !")}));
    EXPECT_GT(count(S("SELECT COUNT(*) FROM BUSINESS")), 1000);
    EXPECT_EQ(list->lstView->topLevelItemCount(), count(S("SELECT COUNT(*) FROM BUSINESS")));
}

TEST_F(ReferenceWindowsTest, TheScaleWindowListsTheYearItOpensOn)
{
    gScheduleYA = S("2014");
    frmScheduleofTaxCharged* w = forms::form<frmScheduleofTaxCharged>();
    w->Form_Load(main);
    EXPECT_FALSE(main->isEnabled());
    ASSERT_GT(w->lstView->topLevelItemCount(), 3);
    QTreeWidgetItem* first = w->lstView->topLevelItem(0);
    EXPECT_EQ(first->text(0), S("A"));
    EXPECT_EQ(first->text(1), S("0 - 5,000"));
    QTreeWidgetItem* last = w->lstView->topLevelItem(w->lstView->topLevelItemCount() - 1);
    EXPECT_EQ(last->text(4), S("........."));
    EXPECT_EQ(w->lstView->topLevelItem(w->lstView->topLevelItemCount() - 2)->text(1), S("Lebih 100,000"));

    // A typed beginning completes to the earliest year; one that begins none is refused.
    w->cboYA->setCurrentText(S("99"));
    w->cboYA_LostFocus();
    const Texts refused = shown();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_TRUE(refused.front().startsWith(S("Record not found !"))) << refused.front().toStdString();
    EXPECT_TRUE(w->cboYA->currentText().isEmpty());
    w->cboYA->setCurrentText(S("201"));
    w->cboYA_LostFocus();
    EXPECT_EQ(w->cboYA->currentText(), S("2010"));
    EXPECT_EQ(w->lstView->topLevelItem(w->lstView->topLevelItemCount() - 2)->text(1), S("Lebih 250,000"));
    EXPECT_TRUE(shown().empty());
}

TEST_F(ReferenceWindowsTest, EveryMenuItemOfTheReferenceTablesOpensItsWindow)
{
    registerReferenceWindows();
    const char* const captions[] = {
        "A.1   Year of Assessment",
        "A.2   State",
        "A.3   Country Code",
        "A.4   Business Code",
        "A.5   Claim Code",
        "A.8   Capital Allowance Rate",
        "A.9   Capital Allowance Category",
        "A.10   Rental - Property Type",
        "A.13   Schedule Of Tax Charged On Income",
        "A.14   Non-Residents Tax Rate",
        "A.15   Bank",
        "A.16   Public Rulings",
    };
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        const menu::MenuEntry* entry = menu::FindCaption(S(caption));
        ASSERT_NE(entry, nullptr);
        const menu::WindowFactory factory = menu::findMenuWindow(entry->name);
        ASSERT_TRUE(factory);
        QWidget* w = factory();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), entry->name);
        w->close();
        processEvents();
    }
    // The tax-agent item opens the details window in place of the outside program.
    const menu::WindowFactory agent = menu::findMenuWindow(S("frmTaxAgentDetails"));
    ASSERT_TRUE(agent);
    EXPECT_EQ(agent()->objectName(), S("frmTaxAgentDetails"));
    EXPECT_TRUE(shown().empty());
}

}  // namespace
