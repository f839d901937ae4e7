// The profit and loss windows on a set-up program folder: the list, the entry window in both
// modes with its item breakdowns, line and sub-line dialogs, and the delete.

#include "TaxpayerUiTest.h"
#include "profit_loss_seed.h"

#include "income/balance_sheet/BalanceSheetWindows.h"
#include "income/profit_loss/ProfitLossWindow.h"
#include "income/profit_loss/frmLessGeneral.h"
#include "income/profit_loss/frmProfitLossAccount.h"
#include "shell/ComboFillers.h"
#include "shell/FormHelpers.h"
#include "shell/MainModule.h"
#include "shell/MenuWindows.h"
#include "shell/frmMainMenu.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

    addLines(add, 1, {{QStringLiteral("1-1"), QStringLiteral("10000")}, {QStringLiteral("1-2"), QStringLiteral("2,000")}});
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
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record not found !")));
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
    for (const auto& [amount, yes] : {std::pair{QStringLiteral("1,000"), true}, std::pair{QStringLiteral("250"), false}}) {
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
    editLine->cmdSaveD_Click();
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
    mainDb().insertRow(QStringLiteral("OPENING_BALANCE"),
                       {{QStringLiteral("OB_KEY"), 1}, {QStringLiteral("OB_REF_NO"), kRef}, {QStringLiteral("OB_YA"), kYA}});
    mainDb().insertRow(QStringLiteral("OPENING_BALANCE_DE"),
                       {{QStringLiteral("OB_KEY"), 1}, {QStringLiteral("OBD_ID"), 2},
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
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Assets Not equal to Liability + Capital !\rAssets = 5,000\r"
                                              "Liability + Capital = 4000\r\rDo you want to save the record ?")));
    EXPECT_EQ(count(QStringLiteral("BALANCE_SHEET"), QStringLiteral("1 = 1"), {}), 0);
    type(add, QStringLiteral("txtCapiitalaccount"), QStringLiteral("1,000"));
    add->cmdSave_Click();
    EXPECT_TRUE(boxes->sawText(QStringLiteral("Record Saved !")));
    EXPECT_EQ(count(QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_TOT_ASSETS = '5,000' AND BS_SOURCENO = '1-1'"), {}),
              1);
    add->close();
    processEvents();

    // The opening balance changed since: the edit says so and brings the new amount forward.
    mainDb().execute(QStringLiteral("UPDATE OPENING_BALANCE_DE SET OBD_AMOUNT = '1,500.00'"));
    list->optAll->click();
    list->cmdEdit_Click();
    auto* edit = forms::loaded<frmBalanceSheetEdit>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(boxes->sawText(
        QStringLiteral("Balance b/f for this record has been altered ! Please revise your entries.")));
    EXPECT_EQ(textOf(edit, QStringLiteral("txtTotalLE")), QStringLiteral("1,500"));
    type(edit, QStringLiteral("txtCapiitalaccount"), QStringLiteral("500"));
    edit->cmdSave_Click();
    processEvents();
    EXPECT_EQ(forms::loaded<frmBalanceSheetEdit>(), nullptr);
    EXPECT_EQ(stored(QStringLiteral("BALANCE_SHEET"), QStringLiteral("BS_BROUGHT_FORWARD"), QStringLiteral("1 = 1"), {})
                  .toString(),
              QStringLiteral("1,500"));
}
