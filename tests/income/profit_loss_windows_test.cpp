// The profit and loss windows on a set-up program folder: the list, the entry window in both
// modes with its item breakdowns, line and sub-line dialogs, and the delete.

#include "AmountInput.h"
#include "StoreAnswers.h"
#include "TaxpayerUiTest.h"
#include "profit_loss_seed.h"

#include "app/frmMainMenu.h"
#include "income/balance_sheet/BalanceSheetWindows.h"
#include "income/balance_sheet/bs_store.h"
#include "income/profit_loss/ProfitLossWindow.h"
#include "income/profit_loss/frmLessGeneral.h"
#include "income/profit_loss/frmProfitLossAccount.h"
#include "reference/code_tables/frmYearAssessment.h"
#include "session/MainModule.h"
#include "shell/forms/ComboFillers.h"
#include "shell/forms/FormHelpers.h"
#include "shell/forms/MenuWindows.h"
#include "taxpayer/windows/TaxpayerWindows.h"
#include "taxpayer/windows/frmClientFileDetailsAdd.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace taxpayer_ui;

namespace {

const QString kYA = QStringLiteral("2010");
const QString kRef = QStringLiteral("A100");
const int kModule = 202;

class ProfitLossWindowsTest : public TaxpayerUiTest {
protected:
    void SetUp() override
    {
        TaxpayerUiTest::SetUp();
        if (HasFatalFailure())
            return;
        registerProfitLossWindows();
        registerBalanceSheetWindows();
        openedAs(kModule);
        addTaxpayer(kRef, QString(), QString(), QStringLiteral("Siti Aminah"));
        for (int n = 1; n <= 2; ++n)
            pl_seed::addBusinessSource(mainDb(), kYA, kRef, QStringLiteral("1"), n);
        pl_seed::addBusinessSource(mainDb(), kYA, kRef, QStringLiteral("2"), 1);
        gCurYA = kYA;
        gCurRefNo = kRef;
    }

    frmProfitLossAccount* openList()
    {
        // The window the menu item opens.
        const menu::WindowFactory open = menu::findMenuWindow(QStringLiteral("frmProfitLossAccount"));
        EXPECT_TRUE(open);
        return open ? dynamic_cast<frmProfitLossAccount*>(open()) : nullptr;
    }

    // Adds plain lines to an item through its breakdown and the line dialog, then closes both.
    void addLines(ProfitLossWindow* w, int item, const std::vector<std::pair<QString, QString>>& lines)
    {
        w->itemButton(item)->click();
        auto* breakdown = forms::loaded<frmLessGeneral>();
        ASSERT_NE(breakdown, nullptr);
        EXPECT_FALSE(w->isEnabled());
        breakdown->cmdAdd_Click();
        auto* line = forms::loaded<frmLessGeneralAdd>();
        ASSERT_NE(line, nullptr);
        for (const auto& [source, amount] : lines) {
            line->cboSourceNo->setEditText(source);
            type(line, QStringLiteral("txtDesc"), QStringLiteral("line ") + amount);
            type(line, QStringLiteral("txtAmount"), amount);
            line->cmdSave_Click();
        }
        line->close();
        breakdown->close();
        processEvents();
        EXPECT_TRUE(w->isEnabled());
    }

    QString box(ProfitLossWindow* w, const char* name) { return textOf(w, QLatin1String(name)); }
};

}  // namespace

TEST_F(ProfitLossWindowsTest, EnterBreakDownSaveEditAndDelete)
{
    frmProfitLossAccount* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Profit & Loss Account"));
    EXPECT_EQ(list->lstView->columnCount(), 68);

    list->cmdAdd_Click();
    auto* add = forms::loaded<frmProfitLossAccountAdd>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(textOf(add, QStringLiteral("txtName")), QStringLiteral("Siti Aminah"));

    // A breakdown needs the main business first.
    add->itemButton(1)->click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Main Business Source No. expected !")));
    EXPECT_EQ(forms::loaded<frmLessGeneral>(), nullptr);

    add->cboCompany->setEditText(QStringLiteral("1"));
    add->cboCompany_LostFocus();
    add->cboSourceNo->setEditText(QStringLiteral("1-1"));
    add->cboSourceNo_LostFocus();
    EXPECT_EQ(textOf(add, QStringLiteral("txtSource")), QStringLiteral("46100 - Trading"));

    addLines(add, 1,
             {{QStringLiteral("1-1"), QStringLiteral("10000")}, {QStringLiteral("1-2"), QStringLiteral("2,000")}});
    addLines(add, 12, {{QStringLiteral("1-1"), QStringLiteral("1,500")}});
    EXPECT_EQ(box(add, "txtSales"), QStringLiteral("12,000"));
    EXPECT_EQ(box(add, "txtGrossProfit"), QStringLiteral("12,000"));
    EXPECT_EQ(box(add, "txtTotExp"), QStringLiteral("1,500"));
    EXPECT_EQ(box(add, "txtNetProfitLoss"), QStringLiteral("10,500"));

    // A line of another company's source is refused.
    add->itemButton(6)->click();
    auto* breakdown = forms::loaded<frmLessGeneral>();
    ASSERT_NE(breakdown, nullptr);
    breakdown->cmdAdd_Click();
    auto* line = forms::loaded<frmLessGeneralAdd>();
    ASSERT_NE(line, nullptr);
    line->cboSourceNo->setEditText(QStringLiteral("2-1"));
    type(line, QStringLiteral("txtDesc"), QStringLiteral("elsewhere"));
    type(line, QStringLiteral("txtAmount"), QStringLiteral("5"));
    line->cmdSave_Click();
    EXPECT_TRUE(boxes->sawTextBeginning(QStringLiteral("Record not found !")));
    EXPECT_EQ(breakdown->lines().size(), 0u);
    // Nothing typed is kept when the user says No.
    boxes->queue(msgbox::vbNo);
    line->close();
    breakdown->close();
    processEvents();

    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(count(QStringLiteral("PROFIT_LOSS_ACCOUNT"), QStringLiteral("PL_NET_PROFIT_LOSS = '10,500'"), {}), 1);
    EXPECT_EQ(count(QStringLiteral("PL_SALES"), QStringLiteral("1 = 1"), {}), 2);
    EXPECT_EQ(box(add, "txtSales"), QStringLiteral("0"));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 1);
    add->close();  // saved and empty: nothing to ask
    processEvents();
    EXPECT_TRUE(list->isEnabled());

    // Edit: opened and closed without a change asks nothing.
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmProfitLossAccountEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(textOf(edit, QStringLiteral("txtCompany")), QStringLiteral("1"));
    EXPECT_EQ(box(edit, "txtSales"), QStringLiteral("12,000"));
    edit->itemButton(1)->click();
    forms::loaded<frmLessGeneral>()->close();
    processEvents();
    edit->close();
    processEvents();
    EXPECT_EQ(forms::loaded<frmProfitLossAccountEdit>(), nullptr);

    // Edit a line into one of sub-lines on both sides.
    list->cmdEdit_Click();
    edit = forms::loaded<frmProfitLossAccountEdit>();
    ASSERT_NE(edit, nullptr);
    edit->itemButton(12)->click();
    breakdown = forms::loaded<frmLessGeneral>();
    ASSERT_NE(breakdown, nullptr);
    EXPECT_EQ(rowsOf(breakdown->lstView).size(), 1u);
    breakdown->cmdEdit_Click();
    auto* editLine = forms::loaded<frmLessGeneralEdit>();
    ASSERT_NE(editLine, nullptr);
    editLine->optYesD->setChecked(true);
    editLine->optYesD_Click();
    for (const auto& [amount, yes] :
         {std::pair{QStringLiteral("1,000"), true}, std::pair{QStringLiteral("250"), false}}) {
        editLine->cmdAddD_Click();
        auto* sub = forms::loaded<frmLessGeneralDetailAdd>();
        ASSERT_NE(sub, nullptr);
        type(sub, QStringLiteral("txtDesc"), QStringLiteral("part"));
        type(sub, QStringLiteral("txtAmount"), amount);
        (yes ? sub->optYes : sub->optNo)->setChecked(true);
        sub->cmdSave_Click();
        sub->close();
        processEvents();
    }
    EXPECT_EQ(editLine->txtAmount->text(), QStringLiteral("1,250"));
    editLine->cmdSaveD->click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmLessGeneralEdit>(), nullptr);
    EXPECT_EQ(rowsOf(breakdown->lstView)[0][4], QStringLiteral("Yes/No"));
    breakdown->close();
    processEvents();
    EXPECT_EQ(box(edit, "txtSalary"), QStringLiteral("1,250"));
    edit->cmdSave_Click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Updated !")));
    EXPECT_EQ(forms::loaded<frmProfitLossAccountEdit>(), nullptr);
    EXPECT_EQ(count(QStringLiteral("PL_EXPENSES"), QStringLiteral("EXA_NOTE = '2'"), {}), 2);
    EXPECT_EQ(count(QStringLiteral("PL_EXPENSES_DETAIL"), QStringLiteral("1 = 1"), {}), 2);
    EXPECT_EQ(list->lstView->topLevelItem(0)->text(29), QStringLiteral("1,250"));

    // Delete, after the question, with everything of the account.
    boxes->queue(msgbox::vbYes);
    list->cmdDelete_Click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Deleted !")));
    EXPECT_EQ(list->lstView->topLevelItemCount(), 0);
    EXPECT_EQ(count(QStringLiteral("PL_EXPENSES_DETAIL"), QStringLiteral("1 = 1"), {}), 0);
}

TEST_F(ProfitLossWindowsTest, BalanceSheetChecksTheBalanceAndFollowsTheOpeningBalance)
{
    const menu::WindowFactory open = menu::findMenuWindow(QStringLiteral("frmBalanceSheet"));
    ASSERT_TRUE(open);
    auto* list = dynamic_cast<frmBalanceSheet*>(open());
    ASSERT_NE(list, nullptr);
    mainDb().insertRow(
        QStringLiteral("OPENING_BALANCE"),
        {{QStringLiteral("OB_KEY"), 1}, {QStringLiteral("OB_REF_NO"), kRef}, {QStringLiteral("OB_YA"), kYA}});
    mainDb().insertRow(QStringLiteral("OPENING_BALANCE_DE"),
                       {{QStringLiteral("OB_KEY"), 1},
                        {QStringLiteral("OBD_ID"), 2},
                        {QStringLiteral("OBD_SOURCENO"), QStringLiteral("1-1")},
                        {QStringLiteral("OBD_AMOUNT"), QStringLiteral("1,000.00")}});

    list->cmdAdd_Click();
    auto* add = forms::loaded<frmBalanceSheetAdd>();
    ASSERT_NE(add, nullptr);
    add->cboRefNo_LostFocus();
    add->cboSourceNo->setEditText(QStringLiteral("1-1"));
    add->cboSourceNo_LostFocus();
    EXPECT_EQ(textOf(add, QStringLiteral("txtTotalEquity")), QStringLiteral("1,000"));
    type(add, QStringLiteral("txtBuilding"), QStringLiteral("5,000"));
    type(add, QStringLiteral("txtTradeCreditor"), QStringLiteral("3,000"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtTotalAssets")), QStringLiteral("5,000"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtTotalLE")), QStringLiteral("1,000"));

    // Out of balance by 1,000: No stores nothing, Yes stores the sheet.
    boxes->queue(msgbox::vbNo);
    add->cmdSave_Click();
    EXPECT_TRUE(
        boxes->sawText(QStringLiteral("Assets Not equal to Liability + Capital !\rAssets = 5,000\r"
                                      "Liability + Capital = 4000\r\rDo you want to save the record ?")));
    EXPECT_EQ(count(QStringLiteral("BALANCE_SHEET"), QStringLiteral("1 = 1"), {}), 0);
    type(add, QStringLiteral("txtCapiitalaccount"), QStringLiteral("1,000"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(
        count(QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_TOT_ASSETS = '5,000' AND BS_SOURCENO = '1-1'"), {}),
        1);
    add->close();
    processEvents();

    // The opening balance changed since: the edit says so and brings the new amount forward.
    mainDb().execute(QStringLiteral("UPDATE OPENING_BALANCE_DE SET OBD_AMOUNT = '1,500.00'"));
    list->optAll->click();
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmBalanceSheetEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(
        boxes->sawText(QStringLiteral("Balance b/f for this record has been altered ! Please revise your entries.")));
    EXPECT_EQ(textOf(edit, QStringLiteral("txtTotalLE")), QStringLiteral("1,500"));
    type(edit, QStringLiteral("txtCapiitalaccount"), QStringLiteral("500"));
    edit->cmdSave_Click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmBalanceSheetEdit>(), nullptr);
    EXPECT_EQ(stored(QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_BROUGHT_FORWARD"), QStringLiteral("1 = 1"), {})
                  .toString(),
              QStringLiteral("1,500"));
}

namespace {

// The balance-sheet windows on each engine: the taxpayer A100 with the sources 1-1, 1-2 and 2-1
// in 2010, and A200 with 1-1 in 2011.
class BalanceSheetWindows : public TaxpayerUiBothEnginesTest {
protected:
    void SetUp() override
    {
        TaxpayerUiBothEnginesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerBalanceSheetWindows();
        openedAs(kModule);
        addTaxpayer(kRef, QString(), QString(), QStringLiteral("Siti Aminah"));
        addTaxpayer(QStringLiteral("A200"), QString(), QString(), QStringLiteral("Ahmad"));
        for (int n = 1; n <= 2; ++n)
            pl_seed::addBusinessSource(mainDb(), kYA, kRef, QStringLiteral("1"), n);
        pl_seed::addBusinessSource(mainDb(), kYA, kRef, QStringLiteral("2"), 1);
        pl_seed::addBusinessSource(mainDb(), QStringLiteral("2011"), QStringLiteral("A200"), QStringLiteral("1"), 1);
        gCurYA = kYA;
        gCurRefNo = kRef;
    }

    frmBalanceSheet* openList()
    {
        const menu::WindowFactory open = menu::findMenuWindow(QStringLiteral("frmBalanceSheet"));
        EXPECT_TRUE(open);
        return open ? dynamic_cast<frmBalanceSheet*>(open()) : nullptr;
    }

    frmBalanceSheetAdd* openAdd()
    {
        frmBalanceSheet* list = openList();
        if (!list)
            return nullptr;
        list->cmdAdd_Click();
        return forms::loaded<frmBalanceSheetAdd>();
    }

    // Types into a header combo and leaves it.
    static void choose(frmBalanceSheetAdd* w, const char* combo, const QString& text)
    {
        type(w, QLatin1String(combo), text);
        if (QLatin1String(combo) == QLatin1String("cboYA"))
            w->cboYA_LostFocus();
        else if (QLatin1String(combo) == QLatin1String("cboRefNo"))
            w->cboRefNo_LostFocus();
        else
            w->cboSourceNo_LostFocus();
    }

    qint64 sheets() { return count(QStringLiteral("BALANCE_SHEET"), QStringLiteral("1 = 1"), {}); }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, BalanceSheetWindows, MOVREL_ENGINES);

TEST_P(BalanceSheetWindows, TheHeaderCompletesChecksAndEmptiesWhatNoLongerFits)
{
    frmBalanceSheetAdd* add = openAdd();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(textOf(add, QStringLiteral("cboYA")), kYA);
    EXPECT_EQ(textOf(add, QStringLiteral("txtName")), QStringLiteral("Siti Aminah"));
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QString());

    // A year is completed from the years on record; one that begins no year comes back.
    choose(add, "cboYA", QStringLiteral("20"));
    EXPECT_EQ(textOf(add, QStringLiteral("cboYA")), QStringLiteral("2001"));
    choose(add, "cboYA", QStringLiteral("1899"));
    EXPECT_TRUE(boxes->sawTextBeginning(QStringLiteral("Record not found !")));
    EXPECT_EQ(textOf(add, QStringLiteral("cboYA")), QStringLiteral("2001"));
    choose(add, "cboYA", QStringLiteral("201"));
    EXPECT_EQ(textOf(add, QStringLiteral("cboYA")), kYA);

    // No amount before the key is complete: the message names what is missing.
    EXPECT_FALSE(add->CheckKeyBeforeEntry());
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Please specify the Company Code and Source No for this record first.")));
    choose(add, "cboSourceNo", QStringLiteral("1-"));
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QStringLiteral("1-1"));
    EXPECT_TRUE(add->CheckKeyBeforeEntry());

    // A new year or taxpayer takes the source away; with amounts typed it asks first.
    type(add, QStringLiteral("txtBuilding"), QStringLiteral("5,000"));
    boxes->queue(msgbox::vbNo);
    choose(add, "cboYA", QStringLiteral("2011"));
    EXPECT_TRUE(boxes->sawText(
        QStringLiteral("This action will reset all entries for this record !\rAre you sure you want to proceed ?")));
    EXPECT_EQ(textOf(add, QStringLiteral("cboYA")), kYA);
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QStringLiteral("1-1"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtBuilding")), QStringLiteral("5,000"));
    boxes->queue(msgbox::vbYes);
    choose(add, "cboYA", QStringLiteral("2011"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtBuilding")), QStringLiteral("0"));
    EXPECT_EQ(textOf(add, QStringLiteral("cboRefNo")), QString());
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QString());
    EXPECT_FALSE(add->CheckKeyBeforeEntry());
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Please specify the Reference No. for this record first.")));
    choose(add, "cboRefNo", QStringLiteral("A2"));
    EXPECT_EQ(textOf(add, QStringLiteral("cboRefNo")), QStringLiteral("A200"));
    choose(add, "cboSourceNo", QStringLiteral("1-1"));
    choose(add, "cboRefNo", kRef);
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QString());

    // A source with a balance sheet of the taxpayer and year already is refused.
    choose(add, "cboYA", kYA);
    bs::BalanceSheet stored;
    stored.refNo = kRef;
    stored.ya = kYA;
    stored.sourceNo = QStringLiteral("1-2");
    StoredOrThrow(bs::SaveNewBalanceSheet(mainDb(), stored, {}));
    choose(add, "cboSourceNo", QStringLiteral("1-2"));
    EXPECT_TRUE(boxes->sawText(
        QStringLiteral("Balance sheet already existed for the selected Reference No and Year of Assessment !")));
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QString());

    // The source's buttons need a year and a taxpayer; the year's and taxpayer's offer "New".
    type(add, QStringLiteral("cboYA"), QString());
    add->Toolbar3_ButtonClick(QStringLiteral("Search"));
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Year of Assessment expected !")));
    type(add, QStringLiteral("cboYA"), kYA);
    type(add, QStringLiteral("cboRefNo"), QString());
    add->Toolbar3_ButtonClick(QStringLiteral("Search"));
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Reference No expected !")));
    ASSERT_NE(add->Toolbar1->button(QStringLiteral("New")), nullptr);
    ASSERT_NE(add->Toolbar2->button(QStringLiteral("New")), nullptr);
    add->Toolbar2->click(QStringLiteral("New"));
    EXPECT_NE(forms::loaded<frmYearAssessmentAdd>(), nullptr);
    add->Toolbar1->click(QStringLiteral("New"));
    EXPECT_NE(forms::loaded<frmClientFileDetailsAdd>(), nullptr);
}

TEST_P(BalanceSheetWindows, ASaveStartedBeforeTheBoxesWereLeftStoresNothingThatWasNeverChecked)
{
    frmBalanceSheetAdd* add = openAdd();
    ASSERT_NE(add, nullptr);
    choose(add, "cboSourceNo", QStringLiteral("1-1"));
    type(add, QStringLiteral("txtBuilding"), QStringLiteral("1,000"));
    type(add, QStringLiteral("txtCapiitalaccount"), QStringLiteral("1,000"));

    // A year typed and saved at once (Alt+S) is never completed: its source went with the old
    // year, and the save is refused.
    type(add, QStringLiteral("cboYA"), QStringLiteral("20"));
    add->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Business Source expected !")));
    EXPECT_EQ(sheets(), 0);
    type(add, QStringLiteral("cboYA"), kYA);
    choose(add, "cboSourceNo", QStringLiteral("1-1"));
    type(add, QStringLiteral("txtBuilding"), QStringLiteral("1,000"));

    // A text that is no number, still in its box: the button, and the question on closing.
    add->SSTab1->setCurrentIndex(3);
    type(add, QStringLiteral("txtMachinery"), QStringLiteral("1.2.3"));
    add->cmdSave->click();
    EXPECT_TRUE(sawTextContaining(*boxes, QStringLiteral("Plant & Machinery: \"1.2.3\" is not an amount")));
    EXPECT_EQ(add->SSTab1->currentIndex(), 0);
    EXPECT_EQ(sheets(), 0);
    boxes->queue(msgbox::vbYes);
    add->close();
    processEvents();
    ASSERT_EQ(forms::loaded<frmBalanceSheetAdd>(), add);
    EXPECT_EQ(sheets(), 0);
    EXPECT_EQ(textOf(add, QStringLiteral("txtMachinery")), QStringLiteral("1.2.3"));

    type(add, QStringLiteral("txtMachinery"), QStringLiteral("0"));
    add->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(count(QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_YA = ? AND BS_MACHINERY = '0'"), {kYA}), 1);
}

// Every input of an office in an asset of the balance sheet, typed key by key and pasted: taken
// as the amount written (in whole ringgit) or refused by the box's caption. A sheet saved with an
// amount typed and never left stores it.
TEST_P(BalanceSheetWindows, AmountInputOfTheSheetIsTakenOrRefusedAndSaved)
{
    frmBalanceSheetAdd* add = openAdd();
    ASSERT_NE(add, nullptr);
    choose(add, "cboSourceNo", QStringLiteral("1-1"));
    QLineEdit* building = add->amountBox(QStringLiteral("txtBuilding"));
    testing_support::checkAmountInputs(building, QStringLiteral("Land & Building"), 0, *boxes,
                                       [building] { building->setText(QStringLiteral("0")); });
    testing_support::checkRefusedTextLeavesTheFigures(add, building, QStringLiteral("5,000"), QStringLiteral("12,34"),
                                                      *boxes);
    type(add, QStringLiteral("txtCapiitalaccount"), QStringLiteral("5,000"));
    testing_support::typeInto(building, QStringLiteral("RM 5,000.00"));
    add->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(count(QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_YA = ? AND BS_LAND = '5,000'"), {kYA}), 1);
}

TEST_P(BalanceSheetWindows, TheLiabilityTabHasItsHeading)
{
    frmBalanceSheetAdd* add = openAdd();
    ASSERT_NE(add, nullptr);
    QStringList captions;
    for (const QLabel* l : add->SSTab1->widget(2)->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_EQ(add->SSTab1->tabText(2), QStringLiteral("Balance Sheet 3"));
    EXPECT_TRUE(captions.contains(QStringLiteral("LIABILITY AND OWNERS' EQUITY")))
        << captions.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Liability")));
}

TEST_P(BalanceSheetWindows, AFirstYearsCapitalBroughtForwardIsTyped)
{
    // Source 1-2 has its equity line in the opening balances; 1-1 has none (a new client).
    mainDb().insertRow(
        QStringLiteral("OPENING_BALANCE"),
        {{QStringLiteral("OB_KEY"), 1}, {QStringLiteral("OB_REF_NO"), kRef}, {QStringLiteral("OB_YA"), kYA}});
    mainDb().insertRow(QStringLiteral("OPENING_BALANCE_DE"),
                       {{QStringLiteral("OB_KEY"), 1},
                        {QStringLiteral("OBD_ID"), 2},
                        {QStringLiteral("OBD_SOURCENO"), QStringLiteral("1-2")},
                        {QStringLiteral("OBD_AMOUNT"), QStringLiteral("80,000.00")}});
    frmBalanceSheetAdd* add = openAdd();
    ASSERT_NE(add, nullptr);
    QLineEdit* bf = add->amountBox(QStringLiteral("txtTotalEquity"));
    choose(add, "cboSourceNo", QStringLiteral("1-2"));
    EXPECT_EQ(bf->text(), QStringLiteral("80,000"));
    EXPECT_TRUE(bf->isReadOnly());
    boxes->queue(msgbox::vbYes);  // the brought-forward amount counts as an entry
    choose(add, "cboSourceNo", QStringLiteral("1-1"));
    EXPECT_EQ(bf->text(), QStringLiteral("0"));
    EXPECT_FALSE(bf->isReadOnly());

    // Brought forward 250,000, profit 150,000, drawings 60,000: carried forward 340,000, which
    // with liabilities of 60,000 balances assets of 400,000.
    type(add, QStringLiteral("txtTotalEquity"), QStringLiteral("250,000"));
    type(add, QStringLiteral("txtAppropriation"), QStringLiteral("150,000"));
    type(add, QStringLiteral("txtReserves"), QStringLiteral("60,000"));
    type(add, QStringLiteral("txtBuilding"), QStringLiteral("300,000"));
    type(add, QStringLiteral("txtCashBank"), QStringLiteral("100000"));  // saved before the box is left
    type(add, QStringLiteral("txtTradeCreditor"), QStringLiteral("60,000"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtTotalLE")), QStringLiteral("340,000"));
    add->cmdSave->click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(stored(QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_BROUGHT_FORWARD"), QStringLiteral("1 = 1"), {})
                  .toString(),
              QStringLiteral("250,000"));
    EXPECT_EQ(
        stored(QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_CASH"), QStringLiteral("1 = 1"), {}).toString(),
        QStringLiteral("100,000"));
    add->close();
    processEvents();

    // Reopened: the typed amount stays, without the message of an altered opening balance.
    frmBalanceSheet* list = openList();
    list->optAll->click();
    const std::size_t before = boxes->shown.size();
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmBalanceSheetEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(boxes->shown.size(), before);
    EXPECT_EQ(textOf(edit, QStringLiteral("txtTotalEquity")), QStringLiteral("250,000"));
    EXPECT_FALSE(edit->amountBox(QStringLiteral("txtTotalEquity"))->isReadOnly());
    EXPECT_EQ(textOf(edit, QStringLiteral("txtTotalLE")), QStringLiteral("340,000"));
}

namespace {

// The profit and loss windows on each engine: the taxpayer 7001 with the sources 1-1, 1-2 and
// 2-1 in 2010.
class ProfitLossWindowsOnEngines : public TaxpayerUiBothEnginesTest {
protected:
    void SetUp() override
    {
        TaxpayerUiBothEnginesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        registerProfitLossWindows();
        openedAs(kModule);
        addTaxpayer(QStringLiteral("7001"), QString(), QString(), QStringLiteral("Lim Ah Kow"));
        for (int n = 1; n <= 2; ++n)
            pl_seed::addBusinessSource(mainDb(), kYA, QStringLiteral("7001"), QStringLiteral("1"), n);
        pl_seed::addBusinessSource(mainDb(), kYA, QStringLiteral("7001"), QStringLiteral("2"), 1);
        gCurYA = kYA;
        gCurRefNo = QString();
    }

    frmProfitLossAccount* openList()
    {
        const menu::WindowFactory open = menu::findMenuWindow(QStringLiteral("frmProfitLossAccount"));
        EXPECT_TRUE(open);
        return open ? dynamic_cast<frmProfitLossAccount*>(open()) : nullptr;
    }

    // A new account of taxpayer 7001's source 1-1 with the breakdown of its first item open and,
    // over it, the dialog of a new line described "sales".
    void openLineOfANewAccount(frmLessGeneral*& breakdown, frmLessGeneralAdd*& line)
    {
        frmProfitLossAccountAdd* add = nullptr;
        openLineOfANewAccount(add, 1, QStringLiteral("sales"), breakdown, line);
    }
    // The same with the breakdown of `item` open and the new line described `description`.
    void openLineOfANewAccount(frmProfitLossAccountAdd*& add, int item, const QString& description,
                               frmLessGeneral*& breakdown, frmLessGeneralAdd*& line)
    {
        frmProfitLossAccount* accounts = openList();
        ASSERT_NE(accounts, nullptr);
        accounts->cmdAdd_Click();
        add = forms::loaded<frmProfitLossAccountAdd>();
        ASSERT_NE(add, nullptr);
        type(add, QStringLiteral("cboRefNo"), QStringLiteral("7001"));
        add->cboRefNo_LostFocus();
        type(add, QStringLiteral("cboCompany"), QStringLiteral("1"));
        add->cboCompany_LostFocus();
        type(add, QStringLiteral("cboSourceNo"), QStringLiteral("1-1"));
        add->cboSourceNo_LostFocus();
        add->itemButton(item)->click();
        breakdown = forms::loaded<frmLessGeneral>();
        ASSERT_NE(breakdown, nullptr);
        breakdown->cmdAdd_Click();
        line = forms::loaded<frmLessGeneralAdd>();
        ASSERT_NE(line, nullptr);
        line->cboSourceNo->setEditText(QStringLiteral("1-1"));
        type(line, QStringLiteral("txtDesc"), description);
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ProfitLossWindowsOnEngines, MOVREL_ENGINES);

TEST_P(ProfitLossWindowsOnEngines, TheAddHeaderCompletesAndChecksWhatIsTyped)
{
    pl_seed::addAccount(mainDb(), kYA, QStringLiteral("7001"), QStringLiteral("2"), QStringLiteral("2-1"), {});
    frmProfitLossAccount* list = openList();
    ASSERT_NE(list, nullptr);
    list->cmdAdd_Click();
    auto* add = forms::loaded<frmProfitLossAccountAdd>();
    ASSERT_NE(add, nullptr);

    // The beginning of a reference number becomes the taxpayer's number.
    type(add, QStringLiteral("cboRefNo"), QStringLiteral("70"));
    add->cboRefNo_LostFocus();
    EXPECT_FALSE(boxes->sawTextBeginning(QStringLiteral("Record not found !")));
    EXPECT_EQ(textOf(add, QStringLiteral("cboRefNo")), QStringLiteral("7001"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtName")), QStringLiteral("Lim Ah Kow"));

    // Only a year on record is taken; a beginning is completed.
    type(add, QStringLiteral("cboYA"), QStringLiteral("1899"));
    add->cboYA_LostFocus();
    EXPECT_TRUE(boxes->sawTextBeginning(QStringLiteral("Record not found !")));
    EXPECT_EQ(textOf(add, QStringLiteral("cboYA")), QString());
    type(add, QStringLiteral("cboYA"), QStringLiteral("201"));
    add->cboYA_LostFocus();
    EXPECT_EQ(textOf(add, QStringLiteral("cboYA")), kYA);

    // A company of the taxpayer's sources; one with an account of the year already is refused.
    const std::size_t shown = boxes->shown.size();
    type(add, QStringLiteral("cboCompany"), QStringLiteral("9"));
    add->cboCompany_LostFocus();
    ASSERT_EQ(boxes->shown.size(), shown + 1);
    EXPECT_TRUE(boxes->shown.back().text.startsWith(QStringLiteral("Record not found !")))
        << boxes->shown.back().text.toStdString();
    EXPECT_EQ(textOf(add, QStringLiteral("cboCompany")), QString());
    type(add, QStringLiteral("cboCompany"), QStringLiteral("2"));
    add->cboCompany_LostFocus();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Company already existed for the selected Year and Reference No !")));
    EXPECT_EQ(textOf(add, QStringLiteral("cboCompany")), QString());
    type(add, QStringLiteral("cboCompany"), QStringLiteral("1"));
    add->cboCompany_LostFocus();
    EXPECT_EQ(textOf(add, QStringLiteral("cboCompany")), QStringLiteral("1"));

    // The main business is completed among the company's sources.
    type(add, QStringLiteral("cboSourceNo"), QStringLiteral("1-"));
    add->cboSourceNo_LostFocus();
    EXPECT_EQ(textOf(add, QStringLiteral("cboSourceNo")), QStringLiteral("1-1"));
    EXPECT_EQ(textOf(add, QStringLiteral("txtSource")), QStringLiteral("46100 - Trading"));
}

TEST_P(ProfitLossWindowsOnEngines, AnAccountDeletedMeanwhileGivesTheListBack)
{
    pl_seed::addAccount(mainDb(), kYA, QStringLiteral("7001"), QStringLiteral("1"), QStringLiteral("1-1"), {});
    frmProfitLossAccount* list = openList();
    ASSERT_NE(list, nullptr);
    list->optAll->click();
    ASSERT_EQ(list->lstView->topLevelItemCount(), 1);
    // Another workstation deletes it while the list shows it.
    mainDb().execute(QStringLiteral("DELETE FROM PROFIT_LOSS_ACCOUNT"));
    list->cmdEdit_Click();
    processEvents();
    EXPECT_TRUE(boxes->sawTextBeginning(QStringLiteral("Record not found !")));
    EXPECT_EQ(forms::loaded<frmProfitLossAccountEdit>(), nullptr);
    EXPECT_TRUE(list->isEnabled());

    // The next Edit opens the account it is asked for.
    pl_seed::addAccount(mainDb(), kYA, QStringLiteral("7001"), QStringLiteral("2"), QStringLiteral("2-1"), {});
    list->optAll->click();
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmProfitLossAccountEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(textOf(edit, QStringLiteral("txtCompany")), QStringLiteral("2"));
}

TEST_P(ProfitLossWindowsOnEngines, ALineSavedBeforeItsAmountWasLeftIsChecked)
{
    frmLessGeneral* breakdown = nullptr;
    frmLessGeneralAdd* line = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLineOfANewAccount(breakdown, line));
    type(line, QStringLiteral("txtAmount"), QStringLiteral("1.2.3"));
    line->cmdSave_Click();
    EXPECT_TRUE(sawTextContaining(*boxes, QStringLiteral("\"1.2.3\" is not an amount")));
    EXPECT_EQ(breakdown->lines().size(), 0u);
    type(line, QStringLiteral("txtAmount"), QStringLiteral("1,500"));
    line->cmdSave_Click();
    EXPECT_EQ(breakdown->lines().size(), 1u);
}

// Every input of an office in the amount of a line of the account (the box after its "RM"),
// typed key by key and pasted: taken as the amount written (in whole ringgit) or refused by the
// line's caption, "Amount". The line saved takes the amount typed.
TEST_P(ProfitLossWindowsOnEngines, AmountInputOfALineIsNamedByItsCaptionAndSaved)
{
    frmLessGeneral* breakdown = nullptr;
    frmLessGeneralAdd* line = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLineOfANewAccount(breakdown, line));
    QLineEdit* amountBox = line->txtAmount;
    testing_support::checkAmountInputs(amountBox, QStringLiteral("Amount"), 0, *boxes,
                                       [amountBox] { amountBox->setText(QStringLiteral("0")); });
    // Sen in a line of whole ringgit, saved without leaving the box: refused by the caption and
    // nothing goes to the list; written without sen, the line holds the amount typed.
    boxes->shown.clear();
    testing_support::typeInto(amountBox, QStringLiteral("RM 25,000.50"));
    line->cmdSave_Click();
    ASSERT_FALSE(boxes->shown.empty());
    EXPECT_TRUE(boxes->shown[0].text.startsWith(QStringLiteral("Amount takes whole ringgit")))
        << boxes->shown[0].text.toStdString();
    EXPECT_TRUE(breakdown->lines().empty());
    testing_support::typeInto(amountBox, QStringLiteral("RM 25,000.00"));
    line->cmdSave_Click();
    ASSERT_EQ(breakdown->lines().size(), 1u);
    EXPECT_EQ(breakdown->lines()[0].amount, QStringLiteral("25,000"));
}

// Every input of an office in the amount of a detail of a line, typed key by key and pasted:
// taken as the amount written (in whole ringgit) or refused by its caption, "Amount". The line
// made of its details takes the amount typed.
TEST_P(ProfitLossWindowsOnEngines, AmountInputOfADetailOfALineIsNamedByItsCaptionAndSaved)
{
    frmLessGeneral* breakdown = nullptr;
    frmLessGeneralAdd* line = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLineOfANewAccount(breakdown, line));
    line->optYesD->setChecked(true);
    line->optYesD_Click();
    line->cmdAddD_Click();
    auto* detail = forms::loaded<frmLessGeneralDetailAdd>();
    ASSERT_NE(detail, nullptr);
    type(detail, QStringLiteral("txtDesc"), QStringLiteral("cash sales"));
    QLineEdit* amountBox = detail->txtAmount;
    testing_support::checkAmountInputs(amountBox, QStringLiteral("Amount"), 0, *boxes,
                                       [amountBox] { amountBox->setText(QStringLiteral("0")); });
    testing_support::typeInto(amountBox, QStringLiteral("RM 5,000.00"));
    detail->cmdSave_Click();
    detail->close();
    processEvents();
    EXPECT_EQ(line->txtAmount->text(), QStringLiteral("5,000"));
    line->cmdSaveD->click();
    ASSERT_EQ(breakdown->lines().size(), 1u);
    EXPECT_EQ(breakdown->lines()[0].amount, QStringLiteral("5,000"));
}

// A line typed into its dialog and left there when its list is closed by the title bar is asked
// about before the list goes: Yes takes it into the list and the list into the account, so the
// Opening Stock of 5,000 typed is the account's (stored in PL_OP_STK, the figure Form B's
// "STOKAWALN" prints) and never lost without a word.
TEST_P(ProfitLossWindowsOnEngines, ClerkThirdALineLeftOpenWhenItsListIsClosedIsAskedAboutAndKept)
{
    frmProfitLossAccountAdd* add = nullptr;
    frmLessGeneral* breakdown = nullptr;
    frmLessGeneralAdd* line = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLineOfANewAccount(add, 2, QStringLiteral("stock at 1 January"), breakdown, line));
    type(line, QStringLiteral("txtAmount"), QStringLiteral("5,000"));
    boxes->shown.clear();
    // The title bar's cross of the list: the line dialog asks first. Cancel keeps both open, the
    // line as typed.
    boxes->queue(msgbox::vbCancel);
    breakdown->close();
    processEvents();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Do you want to save changes?")));
    EXPECT_TRUE(breakdown->isVisible());
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->txtAmount->text(), QStringLiteral("5,000"));
    // Yes takes the line into the list, and the list into the account.
    boxes->queue(msgbox::vbYes);
    breakdown->close();
    processEvents();
    EXPECT_EQ(forms::loaded<frmLessGeneralAdd>(), nullptr);
    EXPECT_EQ(forms::loaded<frmLessGeneral>(), nullptr);
    EXPECT_EQ(add->itemBox(2)->text(), QStringLiteral("5,000"));
    EXPECT_TRUE(add->isEnabled());
    add->cmdSave_Click();
    processEvents();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(count(QStringLiteral("PROFIT_LOSS_ACCOUNT"), QStringLiteral("PL_OP_STK = '5,000'"), {}), 1);
}
