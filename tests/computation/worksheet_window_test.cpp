// The computation list and the worksheet as the user drives them: the list's search and the
// rights of its rows, the delete, an edit of the worksheet carried down the chain, its save and
// its reopening, the boxes' entry rules, and the small dialogs the worksheet opens itself.

#include "TestText.h"

#include <algorithm>
#include "engine_fixture.h"
#include "save_dump.h"
#include "window_fixture.h"

#include "AmountInput.h"
#include "TypeKeys.h"

#include "computation/ComputationContext.h"
#include "computation/engine/Worksheet.h"
#include "computation/save/worksheet_save.h"
#include "computation/windows/WorksheetWindows.h"
#include "computation/windows/frmIncomeCALEmpExemption.h"
#include "computation/windows/frmIncomeCALEmploymentIncomeView.h"
#include "computation/windows/frmIncomeCALcf.h"
#include "computation/windows/frmIncomeCalculation.h"
#include "computation/windows/frmIncomeCalculationChargeableIncome.h"
#include "computation/windows/frmIncomeCalculationEdit.h"
#include "session/MainModule.h"
#include "shell/MenuData.h"
#include "session/Security.h"
#include "shell/dialogs/frmOther.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

using namespace engine_test;
using testing_support::leaveBox;
using testing_support::pasteInto;
using testing_support::typeInto;

namespace {

class WorksheetWindowTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure())
            return;
        window_test::StartWindows(*boxes);
    }

    void TearDown() override
    {
        window_test::EndWindows();
        EngineTest::TearDown();
    }

    // What the user is denied: mode "M", "Y" or "P"; `function` 1 (all) to 7.
    void deny(const char* mode, const QString& value, int function)
    {
        db::Row row = {
            {S("USERID"), S("ADMIN")}, {S("MODE"), S(mode)}, {QStringLiteral("FUNCTION%1").arg(function), S("x")}};
        if (QLatin1String(mode) == QLatin1String("Y"))
            row.emplace_back(S("YEAROFASSESSMENT"), value);
        else if (QLatin1String(mode) == QLatin1String("P"))
            row.emplace_back(S("REFERENCENO"), value);
        else
            row.emplace_back(S("MODULE"), value.toInt());
        connection(schema::DataSource::Quendaris).insertRow(S("SECURITY_ACCESS_B"), row);
    }

    frmIncomeCalculation* openList()
    {
        QWidget* w = menu::findMenuWindow(menu::FindCaption(S("F.1   Income Calculation"))->name)();
        return qobject_cast<frmIncomeCalculation*>(w);
    }

    static QStringList keys(const QTreeWidget* list)
    {
        QStringList k;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            k << list->topLevelItem(i)->text(2) + QLatin1Char('/') + list->topLevelItem(i)->text(3);
        return k;
    }

    static void select(QTreeWidget* list, const QString& refAndYear)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(2) + QLatin1Char('/') + list->topLevelItem(i)->text(3) == refAndYear)
                list->setCurrentItem(list->topLevelItem(i));
    }

    static void press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(w, &event);
    }

    // A resident with employment income and instalments in YA 2010; returns the key.
    qint64 resident(const QString& ref, const QString& employment = S("60,000"))
    {
        addProfile(ref);
        addEmployment(S("2010"), ref, employment);
        addInstalment(S("2010"), ref, S("1,200.00"));
        return update(S("2010"), ref);
    }

    frmIncomeCalculationEdit* openWorksheet(frmIncomeCalculation* list, const QString& refAndYear)
    {
        select(list->lstView, refAndYear);
        list->cmdEdit_Click();
        return forms::loaded<frmIncomeCalculationEdit>();
    }
};

}  // namespace

// The list shows what the user may see, ordered by reference number and year; a search keeps
// the list when it finds nothing; the Edit and Print buttons follow whichever row is selected,
// and Edit checks the selected row's right again when it is pressed.
TEST_F(WorksheetWindowTest, TheListSearchesAndFollowsTheRightsOfTheSelectedRow)
{
    for (const char* ref : {"1201", "1202", "3400"})
        addProfile(S(ref));
    update(S("2010"), S("1201"));
    update(S("2009"), S("1201"));
    update(S("2010"), S("1202"));
    update(S("2010"), S("3400"));
    deny("P", S("1202"), 1);  // 1202 is not to be seen at all
    deny("Y", S("2009"), 3);  // no editing of 2009
    gCurRefNo = S(" 12 ");

    frmIncomeCalculation* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->txtSearch->text(), S("12"));
    EXPECT_EQ(keys(list->lstView), (QStringList{S("1201/2009"), S("1201/2010")}));
    EXPECT_FALSE(list->cmdEdit->isEnabled());  // the first row, 2009, is selected
    select(list->lstView, S("1201/2010"));     // by keyboard: no click
    EXPECT_TRUE(list->cmdEdit->isEnabled());
    EXPECT_TRUE(list->cmdPrint->isEnabled());

    // A button left enabled by another row does not open a row the user may not edit.
    list->lstView->blockSignals(true);
    select(list->lstView, S("1201/2009"));
    list->lstView->blockSignals(false);
    ASSERT_TRUE(list->cmdEdit->isEnabled());
    list->cmdEdit_Click();
    EXPECT_FALSE(forms::loaded<frmIncomeCalculationEdit>());
    EXPECT_FALSE(list->cmdEdit->isEnabled());

    list->optYA->setChecked(true);
    list->txtSearch->setText(S("2010"));
    list->cmdSearch_Click();
    EXPECT_EQ(keys(list->lstView), (QStringList{S("1201/2010"), S("3400/2010")}));
    list->txtSearch->setText(S("1999"));
    list->cmdSearch_Click();
    EXPECT_TRUE(boxes->sawTextBeginning(S("Record not found  !")));
    EXPECT_EQ(keys(list->lstView).size(), 2);
    list->txtSearch->setText(S(" "));
    list->cmdSearch_Click();
    EXPECT_TRUE(boxes->sawText(S("Year of Assessment expected !")));
    list->optAll->click();
    EXPECT_EQ(keys(list->lstView), (QStringList{S("1201/2009"), S("1201/2010"), S("3400/2010")}));

    // The search box refuses the characters that would end a quoted text.
    list->txtSearch->setText(S("12"));
    press(list->txtSearch, Qt::Key_Apostrophe, Qt::NoModifier, S("'"));
    EXPECT_EQ(list->txtSearch->text(), S("12"));
    EXPECT_EQ(boxes->beeps, 1);

    // Windows of other subsystems are announced until they exist.
    list->cmdPrint_Click();
    EXPECT_TRUE(boxes->texts().back().contains(S("Report : Income Calculation")));
    EXPECT_EQ(gPrintRefNo, S("1201"));
}

// "All Record" in a large office shows a first page at once and reads the next rows, with their
// rights, as the list is scrolled to its end.
TEST_F(WorksheetWindowTest, TheListOfAllRecordsReadsMoreAsItIsScrolled)
{
    for (int i = 1; i <= 250; ++i)
        db().insertRow(S("TAX_COMPUTATION"), {{S("TC_KEY"), i},
                                              {S("TC_YA"), S("2010")},
                                              {S("TC_PREFIX"), S("SG")},
                                              {S("TC_REF_NO"), QString::number(10000 + i)}});
    deny("P", S("10240"), 1);
    frmIncomeCalculation* list = openList();
    ASSERT_TRUE(list);
    list->resize(800, 500);
    list->optAll->click();
    QApplication::processEvents();
    EXPECT_EQ(list->lstView->topLevelItemCount(), 200);
    EXPECT_EQ(keys(list->lstView).front(), S("10001/2010"));
    QScrollBar* bar = list->lstView->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    const QStringList all = keys(list->lstView);
    EXPECT_EQ(all.size(), 249);
    EXPECT_EQ(all.back(), S("10250/2010"));
    EXPECT_FALSE(all.contains(S("10240/2010")));
}

// A database that stops answering is reported by the search and by "All Record", as by every
// other button; the list stays as it was.
TEST_F(WorksheetWindowTest, TheListReportsADatabaseThatStopsAnswering)
{
    addProfile(S("1301"));
    update(S("2010"), S("1301"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    ASSERT_EQ(keys(list->lstView), QStringList{S("1301/2010")});
    boxes->shown.clear();

    gConnMain.close();
    EXPECT_NO_THROW(list->cmdSearch->click());
    EXPECT_NO_THROW(list->optAll->click());
    list->optRefNo->setChecked(true);
    list->txtSearch->setText(S("1301"));
    EXPECT_NO_THROW(list->cmdSearch->click());
    ASSERT_EQ(boxes->shown.size(), 3u);
    for (const auto& box : boxes->shown) {
        EXPECT_TRUE(box.text.contains(S("closed"))) << box.text.toStdString();
        EXPECT_EQ(box.icon, msgbox::Icon::Critical);
    }
    EXPECT_EQ(keys(list->lstView), QStringList{S("1301/2010")});
}

// The Delete key asks, then deletes the computation with its detail lines; Shift+Delete, No and
// a missing right leave it.
TEST_F(WorksheetWindowTest, TheDeleteKeyDeletesTheComputationWithItsLines)
{
    const qint64 kept = resident(S("500"));
    const qint64 gone = resident(S("501"));
    deny("P", S("500"), 4);
    ASSERT_FALSE(savetest::dumpComputation(db(), gone).isEmpty());
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    // The key is the only way to delete: the list shows no Add or Delete button.
    EXPECT_FALSE(list->findChild<QPushButton*>(S("cmdAdd")));
    EXPECT_FALSE(list->findChild<QPushButton*>(S("cmdDelete")));

    select(list->lstView, S("501/2010"));
    press(list->lstView, Qt::Key_Delete, Qt::ShiftModifier);
    boxes->queue(msgbox::vbNo);
    press(list->lstView, Qt::Key_Delete);
    select(list->lstView, S("500/2010"));
    press(list->lstView, Qt::Key_Delete);  // denied: nothing is asked
    EXPECT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(keys(list->lstView).size(), 2);

    select(list->lstView, S("501/2010"));
    boxes->queue(msgbox::vbYes);
    press(list->lstView, Qt::Key_Delete);
    EXPECT_EQ(boxes->shown.back().text, S("Do you really want to delete this record ?"));
    EXPECT_EQ(keys(list->lstView), QStringList{S("500/2010")});
    EXPECT_TRUE(savetest::dumpComputation(db(), gone).isEmpty());
    EXPECT_FALSE(savetest::dumpComputation(db(), kept).isEmpty());
    EXPECT_EQ(db().scalar(S("SELECT COUNT(*) FROM TAX_RELIEF WHERE TC_KEY = ?"), {gone}).toInt(), 0);
}

// Typing into an amount box carries the change down to the balance of tax at once, as the
// engine works it out; Save stores it, and the worksheet opens again with the same figures.
TEST_F(WorksheetWindowTest, AnEditRunsTheChainAndTheSavedWorksheetReopensUnchanged)
{
    const qint64 key = resident(S("700"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("700/2010"));
    ASSERT_TRUE(ws);
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(ws->box(S("txtEmployment"))->text(), S("60,000"));
    const QString before = ws->box(S("txtBalanceTaxPayable"))->text();

    // What the chain makes of the same edit, with no window.
    auto expected = load(key);
    expected->set(computation::Fig::txtDiscount, S("5000"));

    QLineEdit* discount = ws->box(S("txtDiscount"));
    discount->setText(S("5000"));
    EXPECT_EQ(ws->box(S("txtAggregateOtherSource"))->text(), S("65,000"));
    EXPECT_EQ(ws->box(S("txtAggregateIncome(1)"))->text(), S("65,000"));
    EXPECT_EQ(ws->box(S("txtTotalIncomeTax"))->text(), expected->text(computation::Fig::txtTotalIncomeTax));
    EXPECT_EQ(ws->box(S("txtBalanceTaxPayable"))->text(), expected->text(computation::Fig::txtBalanceTaxPayable));
    EXPECT_NE(ws->box(S("txtBalanceTaxPayable"))->text(), before);
    ws->box_LostFocus(discount);
    EXPECT_EQ(discount->text(), S("5,000"));

    ws->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Saved !"));
    QApplication::processEvents();
    EXPECT_FALSE(forms::loaded<frmIncomeCalculationEdit>());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(stored(key, S("TC_DISCOUNT")), S("5,000"));
    EXPECT_EQ(stored(key, S("TC_BALANCE_TAX_PAYABLE")), expected->text(computation::Fig::txtBalanceTaxPayable));
    const QStringList saved = savetest::dumpComputation(db(), key);
    // The list shows the stored figures.
    select(list->lstView, S("700/2010"));
    EXPECT_EQ(list->lstView->currentItem()->text(54), expected->text(computation::Fig::txtBalanceTaxPayable));

    ws = openWorksheet(list, S("700/2010"));
    ASSERT_TRUE(ws);
    EXPECT_EQ(ws->box(S("txtDiscount"))->text(), S("5,000"));
    EXPECT_EQ(ws->box(S("txtBalanceTaxPayable"))->text(), expected->text(computation::Fig::txtBalanceTaxPayable));
    // Reopened and closed with nothing changed, it asks nothing.
    const size_t shown = boxes->shown.size();
    ws->close();
    QApplication::processEvents();
    EXPECT_EQ(boxes->shown.size(), shown);
    EXPECT_FALSE(forms::loaded<frmIncomeCalculationEdit>());
    EXPECT_EQ(savetest::dumpComputation(db(), key), saved);
}

// A worksheet that was only opened closes without a question, a resident's as a non-resident's
// (whose layout is laid over the figures after they load); once the user changed a figure,
// closing asks, and No stores nothing.
TEST_F(WorksheetWindowTest, ClosingAsksWhetherToSaveOnlyAfterAChange)
{
    const qint64 residentKey = resident(S("830"));
    addProfile(S("831"), {{S("TP_NONRESIDENT"), S("Yes")}});
    addEmployment(S("2010"), S("831"), S("40,000"));
    const qint64 nonResidentKey = update(S("2010"), S("831"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    for (const auto& [refAndYear, key] :
         {std::pair{S("830/2010"), residentKey}, std::pair{S("831/2010"), nonResidentKey}}) {
        SCOPED_TRACE(refAndYear.toStdString());
        const QStringList before = savetest::dumpComputation(db(), key);
        frmIncomeCalculationEdit* ws = openWorksheet(list, refAndYear);
        ASSERT_TRUE(ws);
        QApplication::processEvents();
        boxes->shown.clear();
        ws->close();
        QApplication::processEvents();
        EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().text.toStdString();
        EXPECT_FALSE(forms::loaded<frmIncomeCalculationEdit>());

        ws = openWorksheet(list, refAndYear);
        ASSERT_TRUE(ws);
        typeInto(ws->box(S("txtDiscount")), S("700"));
        leaveBox(ws->box(S("txtDiscount")));
        boxes->queue(msgbox::vbNo);
        ws->close();
        QApplication::processEvents();
        ASSERT_FALSE(boxes->shown.empty());
        EXPECT_EQ(boxes->shown.back().text, S("Do you want to save changes?"));
        EXPECT_FALSE(forms::loaded<frmIncomeCalculationEdit>());
        EXPECT_EQ(savetest::dumpComputation(db(), key), before);
    }
}

// A non-resident's worksheet shows the Schedule 1 caption whole, on a line of its own above its
// boxes: beside them it was cut to three clipped lines.
TEST_F(WorksheetWindowTest, ClerkRoundANonResidentsScheduleOneCaptionStandsWhole)
{
    addProfile(S("832"), {{S("TP_NONRESIDENT"), S("Yes")}});
    addEmployment(S("2010"), S("832"), S("40,000"));
    update(S("2010"), S("832"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("832/2010"));
    ASSERT_TRUE(ws);
    ws->show();
    QApplication::processEvents();
    auto* caption = qobject_cast<QLabel*>(ws->control(S("Label36")));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), S("Chargeable Income (Sch 1, Part XIV of ITA)"));
    EXPECT_FALSE(caption->isHidden());
    EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()), caption->contentsRect().width());
    EXPECT_LE(caption->fontMetrics().height(), caption->contentsRect().height());
    // Its boxes stand below it, not beside it.
    EXPECT_GE(ws->control(S("txtSch1Amount"))->geometry().top(), caption->geometry().bottom());
    ws->close();
    QApplication::processEvents();
}

// A worksheet opened before another window's save recomputed the computation: its save stores
// nothing and asks whether to load the stored computation. No keeps the entry; Yes shows what is
// stored now, and that worksheet then saves.
TEST_F(WorksheetWindowTest, StaleSaveOfTheWorksheetAsksToReloadTheStoredComputation)
{
    const qint64 key = resident(S("710"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("710/2010"));
    ASSERT_TRUE(ws);
    db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = '90,000' WHERE EI_REF_NO = '710'"));
    update(S("2010"), S("710"));
    const QStringList recomputed = savetest::dumpComputation(db(), key);
    ws->box(S("txtDiscount"))->setText(S("5000"));

    boxes->queue(msgbox::vbNo);
    ws->cmdSave_Click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown.back().text.startsWith(
        S("This record was changed at another workstation or in another window after it was opened here. "
          "Nothing was saved.")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Question);
    EXPECT_EQ(savetest::dumpComputation(db(), key), recomputed);
    ASSERT_EQ(forms::loaded<frmIncomeCalculationEdit>(), ws);
    EXPECT_EQ(ws->box(S("txtDiscount"))->text(), S("5000"));
    EXPECT_EQ(ws->box(S("txtEmployment"))->text(), S("60,000"));

    boxes->queue(msgbox::vbYes);
    ws->cmdSave_Click();
    EXPECT_EQ(savetest::dumpComputation(db(), key), recomputed);
    ASSERT_EQ(forms::loaded<frmIncomeCalculationEdit>(), ws);
    EXPECT_EQ(ws->box(S("txtEmployment"))->text(), S("90,000"));
    EXPECT_EQ(ws->box(S("txtDiscount"))->text(), S("0"));

    ws->box(S("txtDiscount"))->setText(S("5000"));
    ws->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Saved !"));
    EXPECT_EQ(stored(key, S("TC_DISCOUNT")), S("5000"));
    EXPECT_EQ(stored(key, S("TC_EMPLOYMENT_INCOME")), S("90,000"));
    QApplication::processEvents();
    EXPECT_TRUE(list->isEnabled());
}

// PartnersWhole: a worksheet of a year without instalments, opened before a recomputation
// elsewhere, asks nothing about instalments of a save that cannot go ahead: it says at once that
// nothing was saved and offers the stored computation. Loaded again, its save asks the question
// and stores.
TEST_F(WorksheetWindowTest, PartnersWholeAStaleWorksheetSaysSoBeforeItAsksOfInstalments)
{
    addProfile(S("711"));
    addEmployment(S("2010"), S("711"), S("60,000"));
    const qint64 key = update(S("2010"), S("711"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("711/2010"));
    ASSERT_TRUE(ws);
    db().execute(S("UPDATE INCOME_EMPLOYMENT SET EI_STATUTORY_INCOME = '90,000' WHERE EI_REF_NO = '711'"));
    update(S("2010"), S("711"));
    ws->box(S("txtDiscount"))->setText(S("5000"));

    const size_t before = boxes->shown.size();
    boxes->queue(msgbox::vbYes);
    ws->cmdSave_Click();
    ASSERT_EQ(boxes->shown.size(), before + 1);
    EXPECT_TRUE(boxes->shown.back().text.startsWith(S("This record was changed at another workstation")))
        << boxes->shown.back().text.toStdString();
    const auto asked = [&] {
        return std::any_of(boxes->shown.begin(), boxes->shown.end(),
                           [](const auto& b) { return b.text.contains(S("instalment made figure")); });
    };
    EXPECT_FALSE(asked());
    EXPECT_EQ(stored(key, S("TC_DISCOUNT")), S("0"));
    ASSERT_EQ(forms::loaded<frmIncomeCalculationEdit>(), ws);
    EXPECT_EQ(ws->box(S("txtEmployment"))->text(), S("90,000"));

    ws->box(S("txtDiscount"))->setText(S("5000"));
    boxes->queue(msgbox::vbYes);
    ws->cmdSave_Click();
    EXPECT_TRUE(asked());
    EXPECT_EQ(boxes->shown.back().text, S("Record Saved !"));
    EXPECT_EQ(stored(key, S("TC_DISCOUNT")), S("5000"));
    QApplication::processEvents();
}

// A computation that cannot be worked out is reported and its worksheet not opened; the list
// is usable again.
TEST_F(WorksheetWindowTest, AComputationThatCannotBeWorkedOutIsReported)
{
    const qint64 key = resident(S("600"));
    addRelief(key, 2, S("five hundred"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    EXPECT_FALSE(openWorksheet(list, S("600/2010")));
    EXPECT_TRUE(boxes->shown.back().text.contains(S("five hundred")));
    EXPECT_EQ(boxes->shown.back().icon, msgbox::Icon::Critical);
    QApplication::processEvents();
    EXPECT_TRUE(list->isEnabled());
    // Once the computation can be worked out, it opens.
    db().updateRow(S("TAX_RELIEF"), {{S("TCC_AMOUNT"), S("500")}}, {{S("TC_KEY"), key}, {S("TCC_KEY"), 2}});
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("600/2010"));
    ASSERT_TRUE(ws);
    EXPECT_TRUE(ws->isVisible());
    boxes->queue(msgbox::vbNo);
    ws->close();
}

// The boxes the user types into: what is typed or pasted stays as it is until the box is left;
// then each box takes the amount and writes it in its format, or refuses the text by its caption
// and the computation keeps its figures.
TEST_F(WorksheetWindowTest, AmountBoxesTakeWhatIsTypedWhenTheyAreLeft)
{
    resident(S("800"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("800/2010"));
    ASSERT_TRUE(ws);

    struct Case {
        const char* box;
        const char* given;
        bool pasted;
        const char* shown;    // after leaving, when taken (also the model's figure)
        const char* refusal;  // the start of the message, when refused
    };
    const Case cases[] = {
        {"txtPremium", "1234", false, "1,234", nullptr},
        {"txtAddition43", "", false, "0", nullptr},
        {"txtPioneerLoss", "", false, "0", nullptr},
        {"txtPerintis", "1,234.00", false, "1,234", nullptr},
        {"txtPerintis", "1234.6", false, nullptr, "Add : Chargeable Pioneer Income takes whole ringgit"},
        {"txtInstallmentsFrom", "1500.125", true, nullptr, "Tax Instalments Payment / Deductions transfer from"},
        {"txtInstallmentsFrom", "1500", false, "1,500.00", nullptr},
        {"txtInstallmentsFrom", "", false, "0.00", nullptr},
        {"txtPremium", "999,999,999,999", true, "999,999,999,999", nullptr},
        {"txtInstallmentsFrom", "1.2.3", false, nullptr, "Tax Instalments Payment / Deductions transfer from"},
        {"txtSec133", "abc", false, nullptr, "Tax relief S133: \"abc\" is not an amount"},
        {"txtPremium", "-500", true, nullptr, "Premium for leasing business takes no negative amount"},
        {"txtPremium", "(500)", true, nullptr, "Premium for leasing business takes no negative amount"},
        {"txtPremium", "1e308", true, nullptr, "Premium for leasing business: \"1e308\" is not an amount"},
        {"txtPremium", "nan", true, nullptr, "Premium for leasing business: \"nan\" is not an amount"},
        {"txtPremium", "1,000,000,000,000", true, nullptr, "Premium for leasing business: \"1,000,000,000,000\" has"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.given);
        QLineEdit* b = ws->box(S(c.box));
        const std::string name = b->objectName().toStdString();
        const QString before = ws->model().figure(QString::fromStdString(name));
        const QString tax = ws->box(S("txtTotalIncomeTax"))->text();
        boxes->shown.clear();
        if (c.pasted)
            pasteInto(b, S(c.given));
        else
            typeInto(b, S(c.given), [b](const QString& soFar) { EXPECT_EQ(b->text(), soFar); });
        leaveBox(b);
        if (c.shown) {
            EXPECT_EQ(b->text(), S(c.shown));
            EXPECT_EQ(ws->model().figure(QString::fromStdString(name)), S(c.shown));
            EXPECT_TRUE(boxes->shown.empty());
        } else {
            EXPECT_EQ(b->text(), S(c.given));
            EXPECT_EQ(ws->model().figure(QString::fromStdString(name)), before);
            EXPECT_EQ(ws->box(S("txtTotalIncomeTax"))->text(), tax);
            ASSERT_EQ(boxes->shown.size(), 1u);
            EXPECT_TRUE(boxes->shown[0].text.startsWith(S(c.refusal))) << boxes->shown[0].text.toStdString();
            b->setText(before);
        }
    }
    boxes->queue(msgbox::vbNo);
    ws->close();
}

// A save started while the focus is still in an amount box (Alt+S, the question on closing)
// comes before the box's own check: the save looks at every amount box first and stores nothing
// while one holds what is no amount.
TEST_F(WorksheetWindowTest, ASaveChecksEveryAmountBoxFirst)
{
    const qint64 key = resident(S("820"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("820/2010"));
    ASSERT_TRUE(ws);
    const QStringList before = savetest::dumpComputation(db(), key);
    ws->box(S("txtPremium"))->setText(S("1.2.3"));
    ws->cmdSave_Click();
    QApplication::processEvents();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown.back().text.startsWith(S("Premium for leasing business: \"1.2.3\" is not an amount")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(forms::loaded<frmIncomeCalculationEdit>(), ws);
    EXPECT_EQ(savetest::dumpComputation(db(), key), before);
    boxes->queue(msgbox::vbNo);
    ws->close();
}

// The worksheet's own dialogs write into the loaded computation; the dialogs of other
// subsystems are opened through their registration, with the worksheet disabled meanwhile.
TEST_F(WorksheetWindowTest, TheWorksheetsDialogsWorkOnTheLoadedComputation)
{
    const qint64 key = resident(S("900"));
    db().insertRow(S("TAX_OTHER"), {{S("TC_KEY"), key},
                                    {S("TCO_KEY"), 1},
                                    {S("TCO_LINENO"), 1},
                                    {S("TCO_NOTE"), S("Subscription")},
                                    {S("TCO_AMOUNT"), S("150.00")}});
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("900/2010"));
    ASSERT_TRUE(ws);

    // The itemised other deductions: the dialog takes the worksheet's lines and hands back
    // their total, which the chain carries on.
    ws->cmdOthers_Click();
    auto* items = forms::loaded<frmOther>();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->lstView->topLevelItemCount(), 1);
    const QString totalBefore = ws->box(S("txtTotal"))->text();
    items->close();
    QApplication::processEvents();
    EXPECT_EQ(ws->box(S("txtOtherDeduction"))->text(), S("150.00"));
    EXPECT_EQ(ws->model().text(computation::Fig::txtOtherDeduction), S("150.00"));
    EXPECT_NE(ws->box(S("txtTotal"))->text(), totalBefore);
    ASSERT_EQ(ws->model().lvOther.size(), 1u);
    EXPECT_EQ(ws->model().lvOther[0].note, S("Subscription"));

    // The carry-forward of the Schedule 4A expenditure: a note the save stores with line 4.
    ws->cmdCF_Click(1);
    auto* cf = forms::loaded<frmIncomeCALcf>();
    ASSERT_TRUE(cf);
    EXPECT_EQ(cf->windowTitle(), S("Qualifying agriculture expenditure - Schedule 4A"));
    // The computation's save keeps a line 4, with no note yet.
    EXPECT_EQ(cf->txtDesc->text(), QString());
    EXPECT_FALSE(ws->isEnabled());
    typeInto(cf->txtDesc, S("12500"));
    leaveBox(cf->txtDesc);
    cf->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Added !"));
    QApplication::processEvents();
    EXPECT_TRUE(ws->isEnabled());
    ASSERT_FALSE(ws->model().lvNote.empty());
    EXPECT_EQ(ws->model().lvNote.back().key + ws->model().lvNote.back().value, S("412,500"));

    // A window registered by name gets what the worksheet hands over.
    QVariantHash received;
    QWidget* relief = nullptr;
    computation::registerComputationDialog(S("frmIncomeCALTaxRelief"),
                                           [&](QWidget* opener, const QVariantHash& settings) {
                                               received = settings;
                                               EXPECT_EQ(opener, ws);
                                               relief = new QWidget;
                                               relief->setAttribute(Qt::WA_DeleteOnClose);
                                               return relief;
                                           });
    ws->cmdSec133_Click();
    EXPECT_EQ(received.value(S("setting1")).toString(), S("133"));
    EXPECT_FALSE(ws->isEnabled());
    ASSERT_TRUE(relief);
    relief->close();
    QApplication::processEvents();
    EXPECT_TRUE(ws->isEnabled());
    ws->cmdView_Click(10);
    EXPECT_EQ(boxes->shown.back().text, S("No item is selected!"));

    // The income at other rates: a row's tax is its income at the row's rate.
    auto* rates = frmIncomeCalculationChargeableIncome::Show(ws);
    typeInto(rates->txtChargeable[3], S("1,234.50"));
    EXPECT_EQ(rates->txtIncome[3]->text(), S("123.45"));
    typeInto(rates->txtOtherRate, S("12.5"));
    typeInto(rates->txtChargeable[6], S("2,000"));
    EXPECT_EQ(rates->txtIncome[6]->text(), S("250.00"));
    leaveBox(rates->txtChargeable[6]);
    EXPECT_EQ(rates->txtTotalIncomeTax->text(), S("373.45"));
    // A text that is no amount yet is never rewritten; the tax stays that of the last amount
    // typed on the way ("2"), and leaving the box refuses it by name and puts the tax back to
    // that of the income taken before.
    typeInto(rates->txtChargeable[6], S("2,0"));
    EXPECT_EQ(rates->txtChargeable[6]->text(), S("2,0"));
    EXPECT_EQ(rates->txtIncome[6]->text(), S("0.25"));
    leaveBox(rates->txtChargeable[6]);
    EXPECT_TRUE(boxes->shown.back().text.contains(S("\"2,0\" is not an amount")));
    EXPECT_EQ(rates->txtIncome[6]->text(), S("250.00"));
    EXPECT_EQ(rates->txtTotalIncomeTax->text(), S("373.45"));
    boxes->queue(msgbox::vbNo);  // leave the rows as they were
    rates->close();
    QApplication::processEvents();

    gSaveOK = false;
    ws->cmdSave_Click();
    EXPECT_EQ(
        db().scalar(S("SELECT TIC_CF FROM TAX_INCENTIVE_CLAIM WHERE TC_KEY = ? AND TIC_KEY = 4"), {key}).toString(),
        S("12,500"));
    EXPECT_EQ(stored(key, S("TC_OTHER_DEDUCTION")), S("150.00"));
    EXPECT_EQ(db().scalar(S("SELECT TCO_NOTE FROM TAX_OTHER WHERE TC_KEY = ?"), {key}).toString(), S("Subscription"));
}

// The employment view lists the taxpayer's records of the year with their total; the
// exemption dialog keeps its claim in the computation.
TEST_F(WorksheetWindowTest, TheEmploymentViewAndTheExemption)
{
    addProfile(S("950"), {{S("TP_NONRESIDENT"), S("Yes")}});
    addEmployment(S("2010"), S("950"), S("40,000"));
    addEmployment(S("2010"), S("950"), S("2,500"));
    addEmployment(S("2009"), S("950"), S("9,999"));
    addInstalment(S("2010"), S("950"), S("100.00"));
    update(S("2010"), S("950"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("950/2010"));
    ASSERT_TRUE(ws);
    EXPECT_FALSE(ws->control(S("cmdExemptionClaim"))->isHidden());
    EXPECT_TRUE(ws->control(S("cmdReliefs"))->isHidden());

    ws->cmdView_Click(1);
    auto* view = forms::loaded<frmIncomeCALEmploymentIncomeView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->lstView->topLevelItemCount(), 2);
    EXPECT_EQ(view->txtStatutoryIncome->text(), S("42,500"));
    EXPECT_EQ(view->txtRefNo->text(), S("950"));
    // The list heads its 29 columns after the hidden key in the view's words, and a record opens
    // with each amount in its box.
    const QTreeWidgetItem* heading = view->lstView->headerItem();
    ASSERT_EQ(heading->columnCount(), 30);
    EXPECT_EQ(heading->text(1), S("Source No"));
    EXPECT_EQ(heading->text(3), S("Ref. Prefix"));
    EXPECT_EQ(heading->text(8), S("Desc"));
    EXPECT_EQ(heading->text(9), S("Cash Receipt"));
    EXPECT_EQ(heading->text(29), S("Statutory Employment Income"));
    const QString shownIncome = view->lstView->currentItem()->text(29);
    EXPECT_TRUE(shownIncome == S("40,000") || shownIncome == S("2,500")) << shownIncome.toStdString();
    view->lstView_DblClick();
    auto* record = forms::loaded<frmIncomeCALEmploymentIncome>();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->amountBox(S("txtStatutoryIncome"))->text(), shownIncome);
    record->close();
    QApplication::processEvents();
    view->close();
    QApplication::processEvents();

    ws->cmdExemptionClaim_Click();
    auto* exemption = forms::loaded<frmIncomeCALEmpExemption>();
    ASSERT_TRUE(exemption);
    EXPECT_TRUE(exemption->optUnder[0]->isChecked());
    EXPECT_FALSE(exemption->txtAmount->isEnabled());
    exemption->optUnder[1]->click();
    EXPECT_TRUE(exemption->txtAmount->isEnabled());
    EXPECT_FALSE(exemption->cboCountry->isEnabled());
    typeInto(exemption->txtAmount, S("50000"));
    leaveBox(exemption->txtAmount);
    exemption->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(ws->model().gCurComputation.EmpExemptionBasis, 1);
    EXPECT_EQ(ws->model().gCurComputation.EmpExemptionAmount, S("50,000"));
    // An exemption above the income leaves no employment income, not a negative one.
    EXPECT_EQ(ws->box(S("txtEmployment"))->text(), S("0"));
    boxes->queue(msgbox::vbNo);
    ws->close();
}

// The special relief's line shows, with its figure, in the years that have it (YA 2013 and 2015,
// Form BE 2015 explanatory notes, item A10a); in other years it stays hidden.
TEST_F(WorksheetWindowTest, TheSpecialReliefLineShowsInItsYear)
{
    const struct {
        const char* ya;
        bool shown;
    } cases[] = {{"2013", true}, {"2014", false}, {"2015", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ya);
        const QString ref = S("SR") + S(c.ya);
        addProfile(ref);
        addEmployment(S(c.ya), ref, S("50,000"));
        update(S(c.ya), ref);
        frmIncomeCalculation* list = openList();
        list->optAll->click();
        frmIncomeCalculationEdit* ws = openWorksheet(list, ref + QLatin1Char('/') + S(c.ya));
        ASSERT_TRUE(ws);
        EXPECT_EQ(!ws->control(S("txtAggIncomeSR"))->isHidden(), c.shown);
        EXPECT_EQ(!ws->control(S("Label11"))->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(ws->box(S("txtAggIncomeSR"))->text(), S("2,000"));
        }
        boxes->queue(msgbox::vbNo);
        ws->close();
        list->close();
        QApplication::processEvents();
    }
}

// A double-click on an empty adjusted-loss list says so, as its View button does.
TEST_F(WorksheetWindowTest, ADoubleClickOnAnEmptyLossListSaysNothingIsSelected)
{
    resident(S("810"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("810/2010"));
    ASSERT_TRUE(ws);
    for (const char* name : {"lstViewAdjLossBuss", "lstViewAdjLossPartnership"}) {
        SCOPED_TRACE(name);
        auto* losses = qobject_cast<QTreeWidget*>(ws->control(S(name)));
        ASSERT_TRUE(losses);
        ASSERT_EQ(losses->topLevelItemCount(), 0);
        const size_t before = boxes->shown.size();
        QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), losses->viewport()->mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(losses->viewport(), &twice);
        ASSERT_EQ(boxes->shown.size(), before + 1);
        EXPECT_EQ(boxes->shown.back().text, S("No item is selected!"));
    }
    boxes->queue(msgbox::vbNo);
    ws->close();
}

// The income at other rates is handed to the worksheet whole or not at all: when the worksheet
// cannot take the total, the dialog says why, stays open with the rows as typed, and the
// worksheet keeps its figures and rows.
TEST_F(WorksheetWindowTest, TheIncomeAtOtherRatesIsSavedWholeOrNotAtAll)
{
    addProfile(S("960"), {{S("TP_NONRESIDENT"), S("Yes")}});
    addEmployment(S("2010"), S("960"), S("40,000"));
    update(S("2010"), S("960"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("960/2010"));
    ASSERT_TRUE(ws);
    const QString taxBefore = ws->model().text(computation::Fig::txtTotalIncomeTax);
    const QString chargedBefore = ws->model().text(computation::Fig::txtTotalTaxCharged);
    const auto rowsBefore = ws->model().gCurComputation.OtherRateRows;

    // A step further down the chain fails once.
    bool failed = false;
    ws->model().addObserver([&](std::string_view name) {
        if (name == "txtTotalTaxCharged" && !failed) {
            failed = true;
            throw computation::ComputationError(S("Type mismatch: the tax charged could not be worked out"));
        }
    });
    auto* rates = frmIncomeCalculationChargeableIncome::Show(ws);
    rates->txtChargeable[3]->setText(S("1,000"));
    rates->cmdSave_Click();
    ASSERT_TRUE(failed);
    EXPECT_EQ(boxes->shown.back().text, S("Type mismatch: the tax charged could not be worked out"));
    const std::vector<QString> shown = boxes->texts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), S("Record Saved !")), 0);
    QApplication::processEvents();
    EXPECT_EQ(forms::loaded<frmIncomeCalculationChargeableIncome>(), rates);
    EXPECT_EQ(rates->txtChargeable[3]->text(), S("1,000"));
    EXPECT_EQ(ws->model().text(computation::Fig::txtTotalIncomeTax), taxBefore);
    EXPECT_EQ(ws->box(S("txtTotalIncomeTax"))->text(), taxBefore);
    EXPECT_EQ(ws->model().text(computation::Fig::txtTotalTaxCharged), chargedBefore);
    EXPECT_EQ(ws->model().gCurComputation.OtherRateRows, rowsBefore);

    // Once the worksheet takes it, the dialog saves and closes.
    rates->cmdSave_Click();
    EXPECT_EQ(boxes->shown.back().text, S("Record Saved !"));
    QApplication::processEvents();
    EXPECT_FALSE(forms::loaded<frmIncomeCalculationChargeableIncome>());
    EXPECT_EQ(ws->model().gCurComputation.OtherRateRows[3][computation::ComputationRecord::Chargeable], S("1,000"));
    EXPECT_NE(ws->model().text(computation::Fig::txtTotalIncomeTax), taxBefore);
    boxes->queue(msgbox::vbNo);
    ws->close();
}

// The worksheet fits what it shows: every tab whole at its first size, the largest figure whole
// in every box; made larger, the lists and tab pages grow and the buttons keep their places.
TEST_F(WorksheetWindowTest, TheWorksheetShowsEveryTabAndFigureWholeAndGrowsWithItsWindow)
{
    resident(S("820"), S("987,654,321,098"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("820/2010"));
    ASSERT_TRUE(ws);
    QApplication::processEvents();
    // The twelve tabs stand in two rows of six, each caption whole, and choose the page.
    QWidget* rows = ws->findChild<QWidget*>(S("SSTab1Rows"));
    ASSERT_TRUE(rows);
    const QList<QPushButton*> tabs = rows->findChildren<QPushButton*>();
    ASSERT_EQ(tabs.size(), 12);
    for (QPushButton* tab : tabs) {
        SCOPED_TRACE(tab->text().toStdString());
        EXPECT_GE(tab->width(), tab->fontMetrics().horizontalAdvance(tab->text()));
        EXPECT_LE(tab->mapTo(ws, QPoint(tab->width(), 0)).x(), ws->width());
    }
    EXPECT_EQ(tabs[0]->y(), tabs[5]->y());
    EXPECT_GT(tabs[6]->y(), tabs[5]->y());
    tabs[7]->click();
    EXPECT_EQ(ws->SSTab1->currentIndex(), 7);
    ws->SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(tabs[0]->isChecked());
    EXPECT_LE(ws->SSTab1->geometry().right(), ws->width());
    // It fits a screen of 1366 by 768.
    EXPECT_LE(ws->minimumSizeHint().width(), 1366);
    EXPECT_LE(ws->minimumSizeHint().height(), 700);
    for (QLineEdit* b : ws->SSTab1->findChildren<QLineEdit*>()) {
        if (b->isHidden() || !(b->alignment() & Qt::AlignRight) || b->width() < 80)
            continue;
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_GT(b->width(), b->fontMetrics().horizontalAdvance(S("-999,999,999,999.00")));
    }
    QLineEdit* employment = ws->box(S("txtEmployment"));
    EXPECT_EQ(employment->text(), S("987,654,321,098"));
    EXPECT_GT(employment->width(), employment->fontMetrics().horizontalAdvance(employment->text()));

    auto* lstView = ws->findChild<QTreeWidget*>(S("lstView"));
    ASSERT_TRUE(lstView);
    const QSize pages = ws->SSTab1->size();
    const QSize listSize = lstView->size();
    const int saveFromRight = ws->width() - ws->cmdSave->geometry().right();
    const int saveFromBottom = ws->height() - ws->cmdSave->geometry().bottom();
    const QPoint schedule = ws->cmdSchedule->pos();
    ws->resize(ws->width() + 300, ws->height() + 200);
    QApplication::processEvents();
    EXPECT_EQ(ws->SSTab1->size(), pages + QSize(300, 200));
    EXPECT_EQ(lstView->width(), listSize.width() + 300);
    EXPECT_GT(lstView->height(), listSize.height());
    EXPECT_EQ(ws->width() - ws->cmdSave->geometry().right(), saveFromRight);
    EXPECT_EQ(ws->height() - ws->cmdSave->geometry().bottom(), saveFromBottom);
    EXPECT_EQ(ws->cmdSchedule->pos(), schedule + QPoint(0, 200));
    boxes->queue(msgbox::vbNo);
    ws->close();
}

// Every input of an office, typed key by key and pasted, in the worksheet's set-off under
// section 110: taken as the amount written or refused by the box's caption. A figure typed
// reaches the stored computation and the tax: for YA 2010 an employment income of 60,000 less
// the self relief of 9,000 leaves 51,000 chargeable, taxed 3,325 on the first 50,000 and 19 %
// on the next 1,000 (3,515 in all); the set-off and the instalments of 1,200 come off it ringgit
// for ringgit. A text that is no amount, saved while still in its box, stores nothing.
TEST_F(WorksheetWindowTest, AmountInputReachesTheStoredComputationAndTheTax)
{
    const qint64 key = resident(S("830"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("830/2010"));
    ASSERT_TRUE(ws);
    EXPECT_EQ(stored(key, S("TC_BALANCE_TAX_PAYABLE")), S("2,315.00"));
    QLineEdit* setOff = ws->box(S("txtSec110Others"));
    testing_support::checkAmountInputs(setOff, S("Sec 110 Set-Off (others)"), 2, *boxes,
                                       [setOff] { setOff->setText(S("0.00")); });
    testing_support::checkRefusedTextLeavesTheFigures(ws, setOff, S("1,000"), S("12,34"), *boxes);
    setOff->setText(S("0.00"));
    EXPECT_EQ(ws->box(S("txtBalanceTaxPayable"))->text(), S("2,315.00"));

    // Typed and saved without leaving the box (Alt+S): the save takes it as leaving would.
    typeInto(setOff, S("RM 1,234.56"));
    ws->cmdSave_Click();
    QApplication::processEvents();
    EXPECT_EQ(stored(key, S("TC_SEC110_OTHERS")), S("1,234.56"));
    EXPECT_EQ(stored(key, S("TC_BALANCE_TAX_PAYABLE")), S("1,080.44"));
}

// A text that is no amount, saved while still in its box: the save names the box and stores
// nothing, and the worksheet's figures stay those of the last amount.
TEST_F(WorksheetWindowTest, AmountInputThatIsNoAmountIsNeverSaved)
{
    const qint64 key = resident(S("831"));
    frmIncomeCalculation* list = openList();
    list->optAll->click();
    frmIncomeCalculationEdit* ws = openWorksheet(list, S("831/2010"));
    ASSERT_TRUE(ws);
    const QStringList before = savetest::dumpComputation(db(), key);
    QLineEdit* setOff = ws->box(S("txtSec110Others"));
    typeInto(setOff, S("25,000,50"));
    ws->cmdSave_Click();
    QApplication::processEvents();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown.back().text.startsWith(S("Sec 110 Set-Off (others): \"25,000,50\" is not an amount")));
    EXPECT_EQ(savetest::dumpComputation(db(), key), before);
    EXPECT_EQ(ws->box(S("txtBalanceTaxPayable"))->text(), S("2,315.00"));
    boxes->queue(msgbox::vbNo);
    ws->close();
}
